// MulDiv and FormatMessageW (see include/kernel32_system.h).
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "../include/kernel32_system.h"
#include "../include/winerror.h"

// Multiplies in 64 bits, where two ints cannot overflow, then divides the magnitudes and rounds
// half away from zero. MulDiv(7, 1, 2) gives (7 + 1) / 2 = 4 and MulDiv(-7, 1, 2) gives -4. A zero
// denominator answers -1.
WINBASEAPI int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator) {
    if (nDenominator == 0) return -1;
    int64_t product = int64_t(nNumber) * nNumerator;
    const int64_t d = nDenominator;
    // Rounded half away from zero.
    const bool negative = (product < 0) != (d < 0);
    // The product's magnitude is at most 2^62, so negating it in int64_t cannot overflow.
    const uint64_t n = product < 0 ? uint64_t(-product) : uint64_t(product);
    const uint64_t m = d < 0 ? uint64_t(-d) : uint64_t(d);
    uint64_t q = (n + m / 2) / m;
    // A negative result may reach INT_MAX + 1, since it becomes INT_MIN. Any larger quotient
    // answers -1.
    if (q > uint64_t(INT_MAX) + (negative ? 1 : 0)) return -1;
    return negative ? int(-int64_t(q)) : int(q);
}

namespace {

// The value of insert `index` (1-based) from the argument array or list.
DWORD_PTR InsertArgument(DWORD flags, va_list* args, unsigned index) {
    // With FORMAT_MESSAGE_ARGUMENT_ARRAY, args is read as an array of DWORD_PTR, and insert 1 is
    // element 0. Otherwise a copy of the list is walked index times, so the caller's list is not
    // used up and inserts can be read in any order.
    if (flags & FORMAT_MESSAGE_ARGUMENT_ARRAY) return reinterpret_cast<const DWORD_PTR*>(args)[index - 1];
    va_list copy;
    va_copy(copy, *args);
    DWORD_PTR value = 0;
    for (unsigned i = 0; i < index; ++i) value = va_arg(copy, DWORD_PTR);
    va_end(copy);
    return value;
}

// Formats one number insert with a printf-style conversion (d, i, u, x, X)
// and its size prefix; false for any other format.
bool FormatNumber(const std::u16string& format, DWORD_PTR value, std::u16string* out) {
    // Any non-ASCII character in the format rejects it.
    std::string f;
    for (char16_t c : format) {
        if (c > 0x7f) return false;
        f += char(c);
    }
    if (f.empty()) return false;
    const char conv = f.back();
    if (conv != 'd' && conv != 'i' && conv != 'u' && conv != 'x' && conv != 'X') return false;
    std::string prefix = f.substr(0, f.size() - 1);
    bool wide = false;
    // "I64" selects a 64-bit argument. A trailing 'l' or 'h' is dropped and the value is passed as
    // a 32-bit int.
    if (prefix.size() >= 3 && prefix.compare(prefix.size() - 3, 3, "I64") == 0) {
        wide = true;
        prefix.resize(prefix.size() - 3);
    } else if (!prefix.empty() && (prefix.back() == 'l' || prefix.back() == 'h')) {
        prefix.resize(prefix.size() - 1);
    }
    // Flags, width and precision only.
    for (char c : prefix)
        if (!(c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '.' || (c >= '1' && c <= '9')))
            return false;
    char buf[96];
    // For example, "08lX" gives "%08X", and "I64u" gives "%llu".
    const std::string spec = "%" + prefix + (wide ? "ll" : "") + conv;
    // Without I64 the value is cut to 32 bits, so 0xFFFFFFFF with "d" prints -1.
    if (conv == 'd' || conv == 'i') {
        if (wide)
            snprintf(buf, sizeof buf, spec.c_str(), static_cast<long long>(value));
        else
            snprintf(buf, sizeof buf, spec.c_str(), static_cast<int>(value));
    } else {
        if (wide)
            snprintf(buf, sizeof buf, spec.c_str(), static_cast<unsigned long long>(value));
        else
            snprintf(buf, sizeof buf, spec.c_str(), static_cast<unsigned>(value));
    }
    for (const char* p = buf; *p; ++p) *out += char16_t(*p);
    return true;
}

}  // namespace

WINBASEAPI DWORD WINAPI FormatMessageW(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                                       LPWSTR lpBuffer, DWORD nSize, va_list* Arguments) {
    (void)dwMessageId, (void)dwLanguageId;
    // Only FORMAT_MESSAGE_FROM_STRING is handled. Lookups from the system or a module answer
    // ERROR_MR_MID_NOT_FOUND.
    if (!(dwFlags & FORMAT_MESSAGE_FROM_STRING)) {
        SetLastError((dwFlags & (FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_FROM_HMODULE)) ? ERROR_MR_MID_NOT_FOUND
                                                                                           : ERROR_INVALID_PARAMETER);
        return 0;
    }
    const WCHAR* text = static_cast<const WCHAR*>(lpSource);
    if (!text || !lpBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const bool ignoreInserts = (dwFlags & FORMAT_MESSAGE_IGNORE_INSERTS) != 0;
    std::u16string out;
    const WCHAR* p = text;
    while (*p) {
        if (*p != u'%') {
            out += *p++;
            continue;
        }
        // start is kept so that, when inserts are ignored, the whole insert text can be copied as
        // written.
        const WCHAR* start = p++;
        const WCHAR c = *p;
        if (c == 0) break;
        // %0 ends the message, and any text after it is dropped.
        if (c == u'0') break;
        if (c == u'n') { out += u"\r\n"; ++p; continue; }
        if (c == u'r') { out += u'\r'; ++p; continue; }
        if (c == u't') { out += u'\t'; ++p; continue; }
        if (c < u'1' || c > u'9') {
            // %%, %., %!, %space and any other character stand for themselves.
            out += c;
            ++p;
            continue;
        }
        // An insert number has at most two digits: "%123" is insert 12 followed by a literal '3'.
        unsigned index = unsigned(c - u'0');
        ++p;
        if (*p >= u'0' && *p <= u'9') index = index * 10 + unsigned(*p++ - u'0');
        std::u16string format;
        // A format sits between '!' marks, as in "%1!d!". A missing closing '!' fails the whole
        // call.
        if (*p == u'!') {
            const WCHAR* q = p + 1;
            while (*q && *q != u'!') format += *q++;
            if (!*q) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            p = q + 1;
        }
        if (ignoreInserts) {
            out.append(reinterpret_cast<const char16_t*>(start), size_t(p - start));
            continue;
        }
        if (!Arguments) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        const DWORD_PTR value = InsertArgument(dwFlags, Arguments, index);
        // With no format, or an s, ls or ws format, the value is taken as a pointer to a wide
        // string.
        if (format.empty() || format == u"s" || format == u"ls" || format == u"ws") {
            const WCHAR* s = reinterpret_cast<const WCHAR*>(value);
            if (!s) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            while (*s) out += *s++;
        } else if (!FormatNumber(format, value, &out)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    }
    const size_t chars = out.size();
    // Here nSize is the smallest number of characters to allocate: 5 characters with nSize 0 give
    // a 6-character block. The block comes from LocalAlloc, and its address is stored through
    // lpBuffer.
    if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        const size_t cap = chars + 1 > nSize ? chars + 1 : nSize;
        WCHAR* block = static_cast<WCHAR*>(LocalAlloc(LMEM_FIXED, cap * sizeof(WCHAR)));
        if (!block) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        for (size_t i = 0; i < chars; ++i) block[i] = WCHAR(out[i]);
        block[chars] = 0;
        *reinterpret_cast<WCHAR**>(lpBuffer) = block;
        return DWORD(chars);
    }
    // The terminator needs room too, so 5 characters need nSize of at least 6. The count returned
    // leaves the terminator out.
    if (chars + 1 > nSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (size_t i = 0; i < chars; ++i) lpBuffer[i] = WCHAR(out[i]);
    lpBuffer[chars] = 0;
    return DWORD(chars);
}
