// Number conversion on wide text, wsprintf-style formatting and the safe
// string helpers (StringCch*).
//
// One formatter serves every printf-style entry point, for wide and 8-bit
// output. It takes the Windows sizes: %d, %ld and %u read 32 bits (LONG is
// 32-bit), %lld/%I64d 64 bits, %Id pointer-sized. In the wide functions %s
// and %c are wide and %hs/%S/%hc/%C 8-bit (converted with the ANSI code
// page); in the 8-bit functions the other way round.
#include <climits>
#include <cstring>
#include <string>
#include <type_traits>

#include "../include/kernel32_text.h"
#include "../machine/internal.h"

namespace {

// Blanks are the space and the control characters tab through carriage return (0x09 to 0x0D), so
// line feeds, vertical tabs and form feeds are skipped as well.
bool IsBlank(char16_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Leading blanks, a sign, decimal digits; clamps to [lo, hi] on overflow.
long long ParseDecimal(const WCHAR* s, long long lo, long long hi) {
    // A null string reads as 0, the same as text without digits.
    if (!s) return 0;
    while (IsBlank(*s)) ++s;
    bool neg = false;
    // At most one sign is taken; "+-5" stops at the second sign and gives 0.
    if (*s == '+' || *s == '-') neg = (*s++ == '-');
    long long v = 0;
    bool overflow = false;
    for (; *s >= '0' && *s <= '9'; ++s) {
        if (!overflow) {
            v = v * 10 + (*s - '0');
            // Once overflow is seen, digits are still consumed but no longer added, so v never
            // grows past (hi + 1) * 10 + 9. For INT_MAX, "2147483648" is hi + 1 and is not flagged
            // here: negated it is exactly INT_MIN and is returned, while unnegated it fails v > hi
            // below and clamps to INT_MAX.
            if (v > hi + 1) overflow = true;  // hi + 1 still fits: the magnitude of lo
        }
    }
    if (neg) v = -v;
    // An overflowed or too-large value clamps by its sign: "-99999999999" gives lo and
    // "99999999999" gives hi.
    if (overflow || v > hi) return neg ? lo : hi;
    if (v < lo) return lo;
    return v;
}

// Digits of v in base radix (2..36, lower-case letters), no sign.
template <class C>
std::basic_string<C> Digits(unsigned long long v, unsigned radix, bool upper) {
    // Digits are prepended one by one from the least significant. The do/while makes 0 come out as
    // "0" rather than empty; 255 in radix 16 gives "ff", or "FF" with upper.
    const char* set = upper ? "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" : "0123456789abcdefghijklmnopqrstuvwxyz";
    std::basic_string<C> out;
    do {
        out.insert(out.begin(), static_cast<C>(set[v % radix]));
        v /= radix;
    } while (v);
    return out;
}

// Negative decimal values are written from VALUE with a minus sign. Every other case writes the
// caller's UNSIGNEDVALUE with no sign, so the caller chooses the bit width that a negative number
// shows in other radices. An out-of-range radix leaves an empty string.
WCHAR* IntToWide(long long value, bool isSigned, unsigned long long unsignedValue, WCHAR* buffer, int radix) {
    if (!buffer) return nullptr;
    if (radix < 2 || radix > 36) {
        buffer[0] = 0;
        return buffer;
    }
    std::u16string text;
    if (isSigned && radix == 10 && value < 0) {
        // The magnitude is taken as -(value + 1) + 1 in unsigned arithmetic, so the most negative
        // value never has to be negated in signed form.
        text = Digits<char16_t>(static_cast<unsigned long long>(-(value + 1)) + 1, 10, false);
        text.insert(text.begin(), u'-');
    } else
        text = Digits<char16_t>(unsignedValue, static_cast<unsigned>(radix), false);
    // The terminator is copied too; the buffer must hold the digits, any minus sign and the
    // terminator.
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return buffer;
}

// ---- the formatter ------------------------------------------------------------------

template <class C>
struct Sink {
    std::basic_string<C> text;
    // Output stops at this many characters, so FormatInto's buffer needs cap + 1 units.
    size_t cap;         // characters that fit, without the terminator
    bool full = false;  // something was cut
    // A character past the cap is dropped and only marks the sink full. Formatting goes on, so
    // later arguments are still read from the va_list.
    void Put(C c) {
        if (text.size() < cap)
            text += c;
        else
            full = true;
    }
    void Put(const std::basic_string<C>& s) {
        for (C c : s) Put(c);
    }
    void Pad(C c, size_t n) {
        for (size_t i = 0; i < n; ++i) Put(c);
    }
};

struct Conversion {
    bool left = false, zero = false, alt = false, plus = false, space = false;
    size_t width = 0;
    // -1 means no precision was given; a bare '.' sets it to 0.
    long precision = -1;
    enum { kDefault, kShort, kLong, kLongLong, kPointer } size = kDefault;
};

// Text of the other width, converted with the ANSI code page.
template <class C>
std::basic_string<C> Convert(const std::string& s) {
    if constexpr (std::is_same_v<C, char>)
        return s;
    else
        return vx::AnsiToWide(s);
}
template <class C>
std::basic_string<C> Convert(const std::u16string& s) {
    if constexpr (std::is_same_v<C, char16_t>)
        return s;
    else
        return vx::WideToAnsi(s);
}

// Reads a string argument of either width, at most `limit` units when a
// precision is given (the text need not be terminated then).
template <class T>
std::basic_string<T> ReadString(const T* p, long limit) {
    std::basic_string<T> s;
    // A negative limit reads up to the terminator; otherwise at most LIMIT units are read, and
    // reading stops early at a terminator.
    for (size_t i = 0; (limit < 0 || static_cast<long>(i) < limit) && p[i]; ++i) s += p[i];
    return s;
}

template <class C>
void PutField(Sink<C>& out, const Conversion& conv, const std::basic_string<C>& body) {
    // Space padding up to WIDTH goes before the body, or after it when '-' was given; a body wider
    // than WIDTH is never cut here.
    size_t pad = conv.width > body.size() ? conv.width - body.size() : 0;
    if (!conv.left) out.Pad(C(' '), pad);
    out.Put(body);
    if (conv.left) out.Pad(C(' '), pad);
}

template <class C>
void PutNumber(Sink<C>& out, const Conversion& conv, bool negative, unsigned long long magnitude, unsigned radix,
               bool upper, const char* prefix) {
    std::basic_string<C> digits;
    // Printf rule: zero printed with precision 0 gives no digits at all, so "%.0d" of 0 prints
    // nothing but padding.
    if (!(conv.precision == 0 && magnitude == 0)) digits = Digits<C>(magnitude, radix, upper);
    // The precision is a minimum digit count; 42 with precision 5 becomes "00042".
    if (conv.precision > 0 && digits.size() < static_cast<size_t>(conv.precision))
        digits.insert(0, static_cast<size_t>(conv.precision) - digits.size(), C('0'));
    std::basic_string<C> head;
    if (negative)
        head += C('-');
    else if (conv.plus)
        head += C('+');
    else if (conv.space)
        head += C(' ');
    // The radix prefix follows the sign, so zero padding lands between the prefix and the digits.
    for (const char* p = prefix; p && *p; ++p) head += C(*p);
    size_t len = head.size() + digits.size();
    // Zero padding applies only without '-' and without a precision. "%05d" of -42 has head "-"
    // and len 3, so two zeros go in: "-0042".
    if (conv.zero && !conv.left && conv.precision < 0 && conv.width > len) {
        out.Put(head);
        out.Pad(C('0'), conv.width - len);
        out.Put(digits);
        return;
    }
    PutField(out, conv, head + digits);
}

template <class C>
void Format(Sink<C>& out, const C* fmt, va_list args) {
    constexpr bool kWide = std::is_same_v<C, char16_t>;
    while (*fmt) {
        if (*fmt != C('%')) {
            out.Put(*fmt++);
            continue;
        }
        ++fmt;
        // Each conversion starts from default flags, width and precision; flags may come in any
        // order and may repeat.
        Conversion conv;
        for (;; ++fmt) {
            if (*fmt == C('-'))
                conv.left = true;
            else if (*fmt == C('0'))
                conv.zero = true;
            else if (*fmt == C('#'))
                conv.alt = true;
            else if (*fmt == C('+'))
                conv.plus = true;
            else if (*fmt == C(' '))
                conv.space = true;
            else
                break;
        }
        if (*fmt == C('*')) {
            int w = va_arg(args, int);
            if (w < 0) {
                conv.left = true;
                // A negative '*' width means left-justified with its magnitude; the form -(w + 1)
                // + 1 keeps INT_MIN from being negated directly.
                w = -(w + 1) + 1;
            }
            conv.width = static_cast<size_t>(w);
            ++fmt;
        } else {
            // Written widths and precisions are capped at 100000 so that a long digit run cannot
            // overflow.
            for (; *fmt >= C('0') && *fmt <= C('9'); ++fmt)
                conv.width = std::min<size_t>(conv.width * 10 + static_cast<size_t>(*fmt - C('0')), 100000);
        }
        if (*fmt == C('.')) {
            ++fmt;
            conv.precision = 0;
            if (*fmt == C('*')) {
                int p = va_arg(args, int);
                // A negative '*' precision counts as no precision.
                conv.precision = p < 0 ? -1 : p;
                ++fmt;
            } else {
                for (; *fmt >= C('0') && *fmt <= C('9'); ++fmt)
                    conv.precision = std::min<long>(conv.precision * 10 + (*fmt - C('0')), 100000);
            }
        }
        // Size prefix; 'w' is the wide prefix of the Microsoft run time.
        if (*fmt == C('h')) {
            conv.size = Conversion::kShort;
            ++fmt;
        } else if (*fmt == C('l') || *fmt == C('w')) {
            conv.size = Conversion::kLong;
            ++fmt;
            // Only "ll" makes 64 bits; "wl" stays kLong.
            if (fmt[-1] == C('l') && *fmt == C('l')) {
                conv.size = Conversion::kLongLong;
                ++fmt;
            }
        } else if (*fmt == C('I')) {
            if (fmt[1] == C('6') && fmt[2] == C('4')) {
                conv.size = Conversion::kLongLong;
                fmt += 3;
            } else if (fmt[1] == C('3') && fmt[2] == C('2')) {
                conv.size = Conversion::kLong;
                fmt += 3;
            } else {
                // A bare 'I' is pointer-sized and, through BIG below, is read as 64 bits, like
                // "I64".
                conv.size = Conversion::kPointer;
                ++fmt;
            }
        }
        C type = *fmt;
        // A format that ends inside a conversion ends the output there, without reading an
        // argument.
        if (!type) break;
        ++fmt;
        bool big = conv.size == Conversion::kLongLong || conv.size == Conversion::kPointer;
        switch (type) {
        case C('d'):
        case C('i'): {
            long long v = big ? va_arg(args, long long) : va_arg(args, int);
            // With 'h' the value is cut to 16 bits and sign-extended, so 70000 prints as 4464.
            if (conv.size == Conversion::kShort) v = static_cast<short>(v);
            unsigned long long mag = v < 0 ? static_cast<unsigned long long>(-(v + 1)) + 1 : static_cast<unsigned long long>(v);
            PutNumber(out, conv, v < 0, mag, 10, false, nullptr);
            break;
        }
        case C('u'):
        case C('x'):
        case C('X'):
        case C('o'): {
            unsigned long long v = big ? va_arg(args, unsigned long long) : va_arg(args, unsigned int);
            if (conv.size == Conversion::kShort) v = static_cast<unsigned short>(v);
            Conversion s = conv;
            // '+' and ' ' have no effect on unsigned conversions.
            s.plus = s.space = false;
            unsigned radix = type == C('u') ? 10 : (type == C('o') ? 8 : 16);
            const char* prefix = nullptr;
            // The '#' prefix is only added for non-zero values and never for 'u'; "%#x" of 0
            // prints "0".
            if (conv.alt && v != 0) prefix = type == C('x') ? "0x" : (type == C('X') ? "0X" : (type == C('o') ? "0" : nullptr));
            PutNumber(out, s, false, v, radix, type == C('X'), prefix);
            break;
        }
        case C('p'): {
            Conversion s;
            // A pointer always shows 16 upper-case hex digits (a null pointer prints sixteen
            // zeros), keeping only the width and the '-' flag.
            s.precision = 16;
            s.width = conv.width;
            s.left = conv.left;
            PutNumber(out, s, false, reinterpret_cast<ULONG_PTR>(va_arg(args, void*)), 16, true, nullptr);
            break;
        }
        case C('c'):
        case C('C'):
        case C('s'):
        case C('S'): {
            // Lower case: the output's own width unless 'h' (wide output) or
            // 'l'/'w' (8-bit output) says otherwise; upper case: the other width.
            bool argWide = (type == C('c') || type == C('s')) ? (kWide ? conv.size != Conversion::kShort : conv.size == Conversion::kLong)
                                                             : (kWide ? conv.size == Conversion::kLong : conv.size != Conversion::kShort);
            std::basic_string<C> body;
            if (type == C('c') || type == C('C')) {
                // A character argument is promoted to int, then narrowed to one unit of its stated
                // width before conversion.
                int v = va_arg(args, int);
                if (argWide)
                    body = Convert<C>(std::u16string(1, static_cast<char16_t>(v)));
                else
                    body = Convert<C>(std::string(1, static_cast<char>(v)));
            } else {
                const void* p = va_arg(args, const void*);
                if (!p) {
                    // A null string prints "(null)" at either width, and the precision still cuts
                    // it; "%.3s" gives "(nu".
                    for (const char* n = "(null)"; *n; ++n) body += static_cast<C>(*n);
                } else if (argWide) {
                    body = Convert<C>(ReadString(static_cast<const char16_t*>(p), conv.precision));
                } else {
                    body = Convert<C>(ReadString(static_cast<const char*>(p), conv.precision));
                }
                // A second cut is needed because conversion between widths can change the number
                // of units; one double-byte character becomes two bytes.
                if (conv.precision >= 0 && body.size() > static_cast<size_t>(conv.precision))
                    body.resize(static_cast<size_t>(conv.precision));
            }
            PutField(out, conv, body);
            break;
        }
        default:
            // '%%' and any character that is not a conversion stand for themselves.
            out.Put(type);
            break;
        }
    }
}

template <class C>
int FormatInto(C* buffer, size_t cap, const C* format, va_list args, bool* cut) {
    Sink<C> out;
    out.cap = cap;
    Format(out, format, args);
    // out.text never exceeds cap, so cap + 1 units of BUFFER are enough. The return value is the
    // number of units written, not counting the terminator.
    std::memcpy(buffer, out.text.data(), out.text.size() * sizeof(C));
    buffer[out.text.size()] = 0;
    if (cut) *cut = out.full;
    return static_cast<int>(out.text.size());
}

}  // namespace

// ---- numbers ----------------------------------------------------------------------

WINBASEAPI int __cdecl _wtoi(const WCHAR* str) { return static_cast<int>(ParseDecimal(str, INT_MIN, INT_MAX)); }

WINBASEAPI LONG __cdecl _wtol(const WCHAR* str) {
    // LONG is 32 bits, so this clamps to the same range as _wtoi.
    return static_cast<LONG>(ParseDecimal(str, INT32_MIN, INT32_MAX));
}

WINBASEAPI WCHAR* __cdecl _itow(int value, WCHAR* buffer, int radix) {
    // The unsigned copy is 32 bits, so _itow(-1, buf, 16) gives "ffffffff" while radix 10 gives
    // "-1".
    return IntToWide(value, true, static_cast<unsigned int>(value), buffer, radix);
}

WINBASEAPI WCHAR* __cdecl _ltow(LONG value, WCHAR* buffer, int radix) {
    return IntToWide(value, true, static_cast<ULONG>(value), buffer, radix);
}

WINBASEAPI WCHAR* __cdecl _ultow(ULONG value, WCHAR* buffer, int radix) {
    // With isSigned false, the value is always written unsigned, in every radix.
    return IntToWide(0, false, value, buffer, radix);
}

// ---- wsprintf ------------------------------------------------------------------------

WINBASEAPI int WINAPI wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args) {
    // With a null buffer or format nothing is written and 0 is returned.
    if (!buffer || !format) return 0;
    // At most WSPRINTF_MAX_OUTPUT - 1 characters plus the terminator are written; longer output is
    // cut without any report.
    return FormatInto<char16_t>(buffer, WSPRINTF_MAX_OUTPUT - 1, format, args, nullptr);
}

WINBASEAPI int __cdecl wsprintfW(LPWSTR buffer, LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    int n = wvsprintfW(buffer, format, args);
    va_end(args);
    return n;
}

WINBASEAPI int WINAPI wvsprintfA(LPSTR buffer, LPCSTR format, va_list args) {
    if (!buffer || !format) return 0;
    return FormatInto<char>(buffer, WSPRINTF_MAX_OUTPUT - 1, format, args, nullptr);
}

WINBASEAPI int __cdecl wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    int n = wvsprintfA(buffer, format, args);
    va_end(args);
    return n;
}

// ---- safe strings ----------------------------------------------------------------------

WINBASEAPI HRESULT WINAPI StringCchLengthW(LPCWSTR psz, size_t cchMax, size_t* pcchLength) {
    size_t n = 0;
    HRESULT hr = S_OK;
    if (!psz || cchMax > STRSAFE_MAX_CCH) {
        hr = STRSAFE_E_INVALID_PARAMETER;
    } else {
        while (n < cchMax && psz[n]) ++n;
        // No terminator within cchMax is an error: "abc" with cchMax 3 fails, while with cchMax 4
        // it gives 3. On failure the reported length is 0.
        if (n == cchMax) hr = STRSAFE_E_INVALID_PARAMETER;
    }
    if (pcchLength) *pcchLength = SUCCEEDED(hr) ? n : 0;
    return hr;
}

WINBASEAPI HRESULT WINAPI StringCchCopyNW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszSrc, size_t cchToCopy) {
    // These errors leave the destination untouched; the one below empties it.
    if (!pszDest || cchDest == 0 || cchDest > STRSAFE_MAX_CCH) return STRSAFE_E_INVALID_PARAMETER;
    if (cchToCopy > STRSAFE_MAX_CCH) {
        pszDest[0] = 0;
        return STRSAFE_E_INVALID_PARAMETER;
    }
    // A null source copies as an empty string.
    if (!pszSrc) pszSrc = u"";
    size_t i = 0;
    for (; i < cchToCopy && pszSrc[i]; ++i) {
        // A character with no room before the terminator cuts the copy there: "hello" into 4 units
        // leaves "hel" and fails, while "hel" itself fits and returns S_OK.
        if (i == cchDest - 1) {
            pszDest[i] = 0;
            return STRSAFE_E_INSUFFICIENT_BUFFER;
        }
        pszDest[i] = pszSrc[i];
    }
    pszDest[i] = 0;
    return S_OK;
}

WINBASEAPI HRESULT WINAPI StringCchCopyW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszSrc) {
    return StringCchCopyNW(pszDest, cchDest, pszSrc, STRSAFE_MAX_CCH);
}

WINBASEAPI HRESULT WINAPI StringCchCatW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszSrc) {
    if (!pszDest || cchDest == 0 || cchDest > STRSAFE_MAX_CCH) return STRSAFE_E_INVALID_PARAMETER;
    size_t len = 0;
    // The destination must already be terminated within cchDest. LEN is then below cchDest, so at
    // least one unit remains for the copy.
    if (FAILED(StringCchLengthW(pszDest, cchDest, &len))) return STRSAFE_E_INVALID_PARAMETER;
    return StringCchCopyW(pszDest + len, cchDest - len, pszSrc);
}

WINBASEAPI HRESULT WINAPI StringCchVPrintfW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszFormat, va_list args) {
    if (!pszDest || cchDest == 0 || cchDest > STRSAFE_MAX_CCH) return STRSAFE_E_INVALID_PARAMETER;
    if (!pszFormat) {
        pszDest[0] = 0;
        return STRSAFE_E_INVALID_PARAMETER;
    }
    bool cut = false;
    // One unit is kept for the terminator. Truncated output is still terminated, and it is
    // returned with STRSAFE_E_INSUFFICIENT_BUFFER.
    FormatInto<char16_t>(pszDest, cchDest - 1, pszFormat, args, &cut);
    return cut ? STRSAFE_E_INSUFFICIENT_BUFFER : S_OK;
}

WINBASEAPI HRESULT __cdecl StringCchPrintfW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    HRESULT hr = StringCchVPrintfW(pszDest, cchDest, pszFormat, args);
    va_end(args);
    return hr;
}
