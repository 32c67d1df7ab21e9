// Code pages: MultiByteToWideChar / WideCharToMultiByte and their queries.
//
// Each 8-bit code page is held as a pair of tables built once per process:
// byte (or lead/trail pair) to UTF-16 and UTF-16 to byte(s). Windows-1252 is
// written out here; Windows-31J (932) and the other single-byte code pages
// take their character sets from the host's iconv converters and their
// Windows-specific corners (undefined bytes, duplicate codes) from here.
// UTF-8 is converted directly.
#include <iconv.h>

#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "../include/kernel32_system.h"
#include "../include/kernel32_text.h"
#include "../machine/internal.h"

namespace {

constexpr uint16_t kUnmapped = 0xFFFF;

struct CodePage {
    UINT id = 0;
    bool dbcs = false;
    std::array<char16_t, 256> single{};  // single bytes (lead bytes: unused)
    std::array<bool, 256> lead{};
    std::array<BYTE, MAX_LEADBYTES> leadRanges{};
    // Double-byte characters: index (lead << 8) | trail, 0 when undefined.
    std::vector<char16_t> pairs;
    // UTF-16 code unit to bytes: a single byte, or (lead << 8) | trail;
    // kUnmapped when the code page has no character for it.
    std::vector<uint16_t> fromWide;
    char16_t wideDefault = u'?';  // what an undefined byte sequence becomes
};

// Windows-1252: the 0x80-0x9F block; the five undefined bytes stand for the
// control code points of the same value, as Windows maps them.
constexpr char16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Decodes one byte sequence with iconv into a single UTF-16 unit; 0 when the
// converter has no single BMP character for it.
char16_t IconvOne(iconv_t cd, const char* bytes, size_t n) {
    char in[4];
    std::memcpy(in, bytes, n);
    char out[8];
    char* ip = in;
    char* op = out;
    size_t il = n, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return 0;
    if (sizeof out - ol != 2) return 0;
    return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
}

void AddReverse(CodePage& cp, char16_t wc, uint16_t code) {
    if (cp.fromWide[wc] == kUnmapped) cp.fromWide[wc] = code;
}

bool BuildSingleByte(CodePage& cp) {
    if (cp.id == 1252) {
        for (int b = 0; b < 256; ++b) cp.single[b] = static_cast<char16_t>(b);
        for (int b = 0; b < 32; ++b) cp.single[0x80 + b] = k1252High[b];
    } else {
        std::string name = "CP" + std::to_string(cp.id);
        iconv_t cd = iconv_open("UTF-16LE", name.c_str());
        if (cd == reinterpret_cast<iconv_t>(-1)) return false;
        for (int b = 0; b < 256; ++b) {
            char c = static_cast<char>(b);
            char16_t w = IconvOne(cd, &c, 1);
            // Bytes the character set leaves undefined map to the code point
            // of the same value (0 itself is always NUL).
            cp.single[b] = (w || b == 0) ? w : static_cast<char16_t>(b);
        }
        iconv_close(cd);
    }
    for (int b = 0; b < 256; ++b) AddReverse(cp, cp.single[b], static_cast<uint16_t>(b));
    return true;
}

bool IsTrail932(BYTE t) { return t >= 0x40 && t <= 0xFC && t != 0x7F; }

bool Build932(CodePage& cp) {
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    cp.dbcs = true;
    cp.wideDefault = 0x30FB;  // KATAKANA MIDDLE DOT, the code page's default
    for (int b = 0; b < 0x80; ++b) cp.single[b] = static_cast<char16_t>(b);
    for (int b = 0xA1; b <= 0xDF; ++b) cp.single[b] = static_cast<char16_t>(0xFF61 + (b - 0xA1));
    // Bytes outside the character set that Windows still maps.
    cp.single[0x80] = 0x0080;
    cp.single[0xA0] = 0xF8F0;
    cp.single[0xFD] = 0xF8F1;
    cp.single[0xFE] = 0xF8F2;
    cp.single[0xFF] = 0xF8F3;
    for (int b = 0x81; b <= 0x9F; ++b) cp.lead[b] = true;
    for (int b = 0xE0; b <= 0xFC; ++b) cp.lead[b] = true;
    cp.leadRanges = {0x81, 0x9F, 0xE0, 0xFC};
    cp.pairs.assign(0x10000, 0);
    for (int l = 0; l < 256; ++l) {
        if (!cp.lead[l]) continue;
        for (int t = 0x40; t <= 0xFC; ++t) {
            if (!IsTrail932(static_cast<BYTE>(t))) continue;
            char two[2] = {static_cast<char>(l), static_cast<char>(t)};
            cp.pairs[(l << 8) | t] = IconvOne(cd, two, 2);
        }
    }
    iconv_close(cd);
    for (int b = 0; b < 256; ++b)
        if (!cp.lead[b]) AddReverse(cp, cp.single[b], static_cast<uint16_t>(b));
    // Characters with two codes: the NEC-selected IBM extensions (lead bytes
    // 0xED and 0xEE) lose to every other code; otherwise the first code wins.
    auto addLead = [&](int l) {
        for (int t = 0x40; t <= 0xFC; ++t) {
            char16_t w = cp.pairs[(l << 8) | t];
            if (w) AddReverse(cp, w, static_cast<uint16_t>((l << 8) | t));
        }
    };
    for (int l = 0x81; l <= 0xFC; ++l)
        if (cp.lead[l] && l != 0xED && l != 0xEE) addLead(l);
    addLead(0xED);
    addLead(0xEE);
    return true;
}

// The code page's tables, or null when it is not known here. CP_UTF8 has none.
const CodePage* FindCodePage(UINT id) {
    static std::mutex lock;
    static std::map<UINT, std::unique_ptr<CodePage>> cache;
    std::lock_guard<std::mutex> g(lock);
    auto it = cache.find(id);
    if (it != cache.end()) return it->second.get();
    auto cp = std::make_unique<CodePage>();
    cp->id = id;
    cp->fromWide.assign(0x10000, kUnmapped);
    bool ok = false;
    if (id == 932) {
        ok = Build932(*cp);
    } else if (id == 1252 || id == 437 || id == 850 || id == 852 || id == 866 || id == 874 ||
               (id >= 1250 && id <= 1258)) {
        ok = BuildSingleByte(*cp);
    }
    if (!ok) cp.reset();
    const CodePage* result = cp.get();
    cache[id] = std::move(cp);
    return result;
}

UINT ResolveCodePage(UINT cp) {
    switch (cp) {
    case CP_ACP:
    case CP_THREAD_ACP:
        return vx::ActiveCodePage();
    case CP_OEMCP:
        return GetOEMCP();
    default:
        return cp;
    }
}

// ---- UTF-8 ----------------------------------------------------------------------

// Decodes UTF-8. Every ill-formed sequence becomes one U+FFFD per maximal
// subpart (the longest prefix of a well-formed sequence), the practice the
// Unicode standard recommends and current Windows versions follow;
// sets *invalid when any was met.
std::u16string DecodeUtf8(const unsigned char* s, size_t n, bool* invalid) {
    std::u16string out;
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        }
        size_t need;
        uint32_t c;
        unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            c = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;  // no overlong forms
            if (b == 0xED) hi = 0x9F;  // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            c = b & 0x07;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
        } else {
            out += u'\xFFFD';
            *invalid = true;
            ++i;
            continue;
        }
        size_t k = 1;
        bool ok = true;
        for (; k <= need; ++k) {
            if (i + k >= n) {
                ok = false;
                break;
            }
            unsigned char cb = s[i + k];
            unsigned char l = (k == 1) ? lo : 0x80, h = (k == 1) ? hi : 0xBF;
            if (cb < l || cb > h) {
                ok = false;
                break;
            }
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            out += u'\xFFFD';
            *invalid = true;
            i += k;  // the lead and the continuation bytes that fitted
            continue;
        }
        i += need + 1;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// Encodes UTF-16 as UTF-8; a lone surrogate becomes U+FFFD and sets *invalid.
std::string EncodeUtf8(const char16_t* s, size_t n, bool* invalid) {
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
            *invalid = true;
        }
        vx::AppendUtf8(out, c);
    }
    return out;
}

// ---- 8-bit code pages ---------------------------------------------------------------

std::u16string DecodeBytes(const CodePage& cp, const unsigned char* s, size_t n, bool* invalid) {
    std::u16string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        unsigned char b = s[i];
        if (!cp.lead[b]) {
            out += cp.single[b];
            continue;
        }
        if (i + 1 < n && IsTrail932(s[i + 1])) {
            char16_t w = cp.pairs[(b << 8) | s[i + 1]];
            ++i;
            if (w) {
                out += w;
                continue;
            }
        }
        // An undefined pair, a lead byte without a trail byte (the byte after
        // it is read again on its own) or one at the end of the text.
        out += cp.wideDefault;
        *invalid = true;
    }
    return out;
}

// Encodes UTF-16 text; unmappable characters become defChar (one or two
// bytes) and set *usedDefault. A surrogate pair is one unmappable character.
std::string EncodeBytes(const CodePage& cp, const char16_t* s, size_t n, const std::string& defChar,
                        bool* usedDefault) {
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        uint16_t code = cp.fromWide[s[i]];
        if (code == kUnmapped) {
            if (s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) ++i;
            out += defChar;
            *usedDefault = true;
        } else if (code > 0xFF) {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        } else {
            out += static_cast<char>(code);
        }
    }
    return out;
}

bool IsLeadIn(const CodePage* cp, BYTE b) { return cp && cp->lead[b]; }

}  // namespace

namespace vx {

// Every ANSI conversion asks for the code page. It is fixed for the life of
// the process, as on Windows: read from the configuration once and kept while
// the configuration epoch stays the same (one atomic load per question).
UINT ActiveCodePage() {
    // The epoch's low 32 bits above the code page (epochs start at 1).
    static std::atomic<uint64_t> cached{0};
    const uint64_t epoch = ConfigEpoch() & 0xFFFFFFFFu;
    const uint64_t seen = cached.load(std::memory_order_acquire);
    if (seen && (seen >> 32) == epoch) return static_cast<UINT>(seen & 0xFFFFFFFFu);
    long cp = ConfigNumber("acp");
    UINT result = cp > 0 ? static_cast<UINT>(cp) : 1252u;
    cached.store((epoch << 32) | result, std::memory_order_release);
    return result;
}

std::u16string AnsiToWide(std::string_view s, UINT cp) {
    UINT id = ResolveCodePage(cp);
    bool invalid = false;
    auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
    if (id == CP_UTF8) return DecodeUtf8(bytes, s.size(), &invalid);
    const CodePage* page = FindCodePage(id);
    if (!page) page = FindCodePage(1252);
    return DecodeBytes(*page, bytes, s.size(), &invalid);
}

std::string WideToAnsi(std::u16string_view s, UINT cp) {
    UINT id = ResolveCodePage(cp);
    bool invalid = false;
    if (id == CP_UTF8) return EncodeUtf8(s.data(), s.size(), &invalid);
    const CodePage* page = FindCodePage(id);
    if (!page) page = FindCodePage(1252);
    return EncodeBytes(*page, s.data(), s.size(), "?", &invalid);
}

}  // namespace vx

// ---- the Windows services ------------------------------------------------------

WINBASEAPI int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                                          LPWSTR lpWideCharStr, int cchWideChar) {
    if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
        (cchWideChar > 0 && !lpWideCharStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    UINT id = ResolveCodePage(CodePage);
    const DWORD known = MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
    if ((dwFlags & ~known) || ((dwFlags & MB_PRECOMPOSED) && (dwFlags & MB_COMPOSITE)) ||
        (id == CP_UTF8 && (dwFlags & ~DWORD(MB_ERR_INVALID_CHARS)))) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    size_t n = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    auto* bytes = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
    bool invalid = false;
    std::u16string wide;
    if (id == CP_UTF8) {
        wide = DecodeUtf8(bytes, n, &invalid);
    } else {
        const ::CodePage* page = FindCodePage(id);
        if (!page) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        wide = DecodeBytes(*page, bytes, n, &invalid);
    }
    if (invalid && (dwFlags & MB_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (wide.size() > 0x7FFFFFFF) {
        SetLastError(ERROR_ARITHMETIC_OVERFLOW);
        return 0;
    }
    int needed = static_cast<int>(wide.size());
    if (cchWideChar == 0) return needed;
    if (needed > cchWideChar) {
        std::memcpy(lpWideCharStr, wide.data(), static_cast<size_t>(cchWideChar) * sizeof(WCHAR));
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpWideCharStr, wide.data(), wide.size() * sizeof(WCHAR));
    return needed;
}

WINBASEAPI int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                                          LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                                          LPBOOL lpUsedDefaultChar) {
    if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && !lpMultiByteStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    UINT id = ResolveCodePage(CodePage);
    size_t n = cchWideChar == -1 ? vx::WideLength(lpWideCharStr) + 1 : static_cast<size_t>(cchWideChar);
    std::string bytes;
    if (id == CP_UTF8) {
        if (lpDefaultChar || lpUsedDefaultChar) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if (dwFlags & ~DWORD(WC_ERR_INVALID_CHARS)) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
        bool invalid = false;
        bytes = EncodeUtf8(lpWideCharStr, n, &invalid);
        if (invalid && (dwFlags & WC_ERR_INVALID_CHARS)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else {
        const DWORD known = WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_NO_BEST_FIT_CHARS;
        if (dwFlags & ~known) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
        const ::CodePage* page = FindCodePage(id);
        if (!page) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        std::string defChar = "?";
        if (lpDefaultChar && lpDefaultChar[0]) {
            defChar.assign(1, lpDefaultChar[0]);
            if (page->lead[static_cast<BYTE>(lpDefaultChar[0])] && lpDefaultChar[1]) defChar += lpDefaultChar[1];
        }
        bool used = false;
        bytes = EncodeBytes(*page, lpWideCharStr, n, defChar, &used);
        if (lpUsedDefaultChar) *lpUsedDefaultChar = used ? TRUE : FALSE;
    }
    if (bytes.size() > 0x7FFFFFFF) {
        SetLastError(ERROR_ARITHMETIC_OVERFLOW);
        return 0;
    }
    int needed = static_cast<int>(bytes.size());
    if (cbMultiByte == 0) return needed;
    if (needed > cbMultiByte) {
        std::memcpy(lpMultiByteStr, bytes.data(), static_cast<size_t>(cbMultiByte));
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpMultiByteStr, bytes.data(), bytes.size());
    return needed;
}

WINBASEAPI UINT WINAPI GetACP(void) { return vx::ActiveCodePage(); }

WINBASEAPI UINT WINAPI GetOEMCP(void) {
    long cp = vx::ConfigNumber("oemcp");
    return cp > 0 ? static_cast<UINT>(cp) : 437u;
}

WINBASEAPI BOOL WINAPI IsValidCodePage(UINT CodePage) {
    return (CodePage == CP_UTF8 || (CodePage > CP_THREAD_ACP && FindCodePage(CodePage))) ? TRUE : FALSE;
}

WINBASEAPI BOOL WINAPI GetCPInfo(UINT CodePage, LPCPINFO lpCPInfo) {
    if (!lpCPInfo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UINT id = ResolveCodePage(CodePage);
    CPINFO info{};
    info.DefaultChar[0] = '?';
    if (id == CP_UTF8) {
        info.MaxCharSize = 4;
    } else {
        const ::CodePage* page = FindCodePage(id);
        if (!page) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        info.MaxCharSize = page->dbcs ? 2 : 1;
        std::memcpy(info.LeadByte, page->leadRanges.data(), MAX_LEADBYTES);
    }
    *lpCPInfo = info;
    return TRUE;
}

WINBASEAPI BOOL WINAPI IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar) {
    UINT id = ResolveCodePage(CodePage);
    if (id == CP_UTF8) return FALSE;
    const ::CodePage* page = FindCodePage(id);
    if (!page) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return IsLeadIn(page, TestChar) ? TRUE : FALSE;
}

WINBASEAPI BOOL WINAPI IsDBCSLeadByte(BYTE TestChar) { return IsDBCSLeadByteEx(CP_ACP, TestChar); }

WINBASEAPI NTSTATUS WINAPI RtlMultiByteToUnicodeN(PWCHAR UnicodeString, ULONG MaxBytesInUnicodeString,
                                                  PULONG BytesInUnicodeString, const CHAR* MultiByteString,
                                                  ULONG BytesInMultiByteString) {
    std::u16string wide = MultiByteString ? vx::AnsiToWide(std::string_view(MultiByteString, BytesInMultiByteString))
                                          : std::u16string();
    size_t chars = std::min<size_t>(wide.size(), MaxBytesInUnicodeString / sizeof(WCHAR));
    if (chars && UnicodeString) std::memcpy(UnicodeString, wide.data(), chars * sizeof(WCHAR));
    if (BytesInUnicodeString) *BytesInUnicodeString = static_cast<ULONG>((UnicodeString ? chars : 0) * sizeof(WCHAR));
    return STATUS_SUCCESS;
}

WINBASEAPI NTSTATUS WINAPI RtlUnicodeToMultiByteN(PCHAR MultiByteString, ULONG MaxBytesInMultiByteString,
                                                  PULONG BytesInMultiByteString, const WCHAR* UnicodeString,
                                                  ULONG BytesInUnicodeString) {
    size_t done = 0;
    if (UnicodeString && MultiByteString) {
        // Character by character, so a double-byte character is never split.
        for (size_t i = 0; i < BytesInUnicodeString / sizeof(WCHAR); ++i) {
            std::string one = vx::WideToAnsi(std::u16string_view(UnicodeString + i, 1));
            if (done + one.size() > MaxBytesInMultiByteString) break;
            std::memcpy(MultiByteString + done, one.data(), one.size());
            done += one.size();
        }
    }
    if (BytesInMultiByteString) *BytesInMultiByteString = static_cast<ULONG>(done);
    return STATUS_SUCCESS;
}

// ---- character sets -----------------------------------------------------------------

namespace {
struct CharsetRow {
    UINT charset;
    UINT codePage;
    int csbBit;  // bit of FONTSIGNATURE.fsCsb[0]
};
constexpr CharsetRow kCharsets[] = {
    {ANSI_CHARSET, 1252, 0},         {EASTEUROPE_CHARSET, 1250, 1},   {RUSSIAN_CHARSET, 1251, 2},
    {GREEK_CHARSET, 1253, 3},        {TURKISH_CHARSET, 1254, 4},      {HEBREW_CHARSET, 1255, 5},
    {ARABIC_CHARSET, 1256, 6},       {BALTIC_CHARSET, 1257, 7},       {VIETNAMESE_CHARSET, 1258, 8},
    {THAI_CHARSET, 874, 16},         {SHIFTJIS_CHARSET, 932, 17},     {GB2312_CHARSET, 936, 18},
    {HANGEUL_CHARSET, 949, 19},      {CHINESEBIG5_CHARSET, 950, 20},  {JOHAB_CHARSET, 1361, 21},
    {SYMBOL_CHARSET, CP_SYMBOL, 31},
};
}  // namespace

WINBASEAPI BOOL WINAPI TranslateCharsetInfo(DWORD* lpSrc, LPCHARSETINFO lpCs, DWORD dwFlags) {
    if (!lpCs) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto value = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpSrc));
    const CharsetRow* row = nullptr;
    switch (dwFlags) {
    case TCI_SRCCHARSET:
        for (const auto& r : kCharsets)
            if (r.charset == value) row = &r;
        break;
    case TCI_SRCCODEPAGE:
        for (const auto& r : kCharsets)
            if (r.codePage == value) row = &r;
        break;
    case TCI_SRCLOCALE: {
        DWORD acp = 0;
        if (GetLocaleInfoW(value, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&acp),
                           sizeof acp / sizeof(WCHAR)))
            for (const auto& r : kCharsets)
                if (r.codePage == acp) row = &r;
        break;
    }
    case TCI_SRCFONTSIG:
        if (!lpSrc) break;
        for (const auto& r : kCharsets)
            if (!row && (lpSrc[0] >> r.csbBit) & 1u) row = &r;
        break;
    default:
        SetLastError(ERROR_INVALID_FLAGS);
        return FALSE;
    }
    if (!row) return FALSE;
    CHARSETINFO info{};
    info.ciCharset = row->charset;
    info.ciACP = row->codePage;
    info.fs.fsCsb[0] = 1u << row->csbBit;
    *lpCs = info;
    return TRUE;
}
