// Version, locale and identity answers, taken from the machine's configuration.
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "../include/kernel32_system.h"
#include "../include/kernel32_text.h"
#include "../machine/internal.h"

namespace {

// Any configured number is truncated to its low 32 bits.
DWORD ConfigDword(const char* key) { return static_cast<DWORD>(vx::ConfigNumber(key)); }

WORD SuiteMask() {
    // Exactly one of the two suite bits is ever reported, chosen by whether the "terminalserver"
    // setting is nonzero.
    return vx::ConfigNumber("terminalserver") ? VER_SUITE_TERMINAL : VER_SUITE_SINGLEUSERTS;
}

}  // namespace

// ---- version ------------------------------------------------------------------------

WINBASEAPI BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW lpVersionInformation) {
    if (!lpVersionInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD size = lpVersionInformation->dwOSVersionInfoSize;
    // Only the two structure sizes are accepted, because the size also decides how many bytes are
    // copied back to the caller.
    if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // The answer is built in the full extended structure and then only the first size bytes are
    // copied out, so a caller with a plain OSVERSIONINFOW gets just its prefix.
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = size;
    info.dwMajorVersion = ConfigDword("version.major");
    info.dwMinorVersion = ConfigDword("version.minor");
    info.dwBuildNumber = ConfigDword("version.build");
    info.dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::u16string csd = vx::FromUtf8(vx::ConfigValue("version.csd"));
    // szCSDVersion holds 128 WCHARs, so at most 127 characters are kept, which leaves room for the
    // terminator that the memcpy copies along with them.
    if (csd.size() > 127) csd.resize(127);
    std::memcpy(info.szCSDVersion, csd.c_str(), (csd.size() + 1) * sizeof(WCHAR));
    info.wServicePackMajor = static_cast<WORD>(vx::ConfigNumber("version.servicepack"));
    info.wServicePackMinor = 0;
    info.wSuiteMask = SuiteMask();
    info.wProductType = static_cast<BYTE>(vx::ConfigNumber("version.producttype"));
    info.wReserved = 0;
    std::memcpy(lpVersionInformation, &info, size);
    return TRUE;
}

// With major 6, minor 1 and build 7601 (0x1DB1), the result is 0x1DB10106. The build is masked to
// 15 bits, so bit 31 always stays clear.
WINBASEAPI DWORD WINAPI GetVersion(void) {
    // Low word: major, minor; high word: the build number (bit 31 clear: NT).
    return (ConfigDword("version.major") & 0xFF) | ((ConfigDword("version.minor") & 0xFF) << 8) |
           ((ConfigDword("version.build") & 0x7FFF) << 16);
}

WINBASEAPI ULONGLONG WINAPI VerSetConditionMask(ULONGLONG ConditionMask, DWORD TypeMask, BYTE Condition) {
    // A zero type mask or a zero condition leaves the mask unchanged.
    if (!TypeMask || !Condition) return ConditionMask;
    for (int bit = 0; bit < 8; ++bit) {
        if (!(TypeMask & (1u << bit))) continue;
        // Each of the eight type bits owns a 3-bit field at bit*3. The old field is cleared before
        // the new one is ORed in, so a later call replaces an earlier condition. For example, type
        // bit 1 with condition 3 sets bits 3 to 5 to 011.
        ConditionMask &= ~(ULONGLONG(7) << (bit * 3));
        ConditionMask |= ULONGLONG(Condition & 7) << (bit * 3);
    }
    return ConditionMask;
}

namespace {

// Here type must be a single bit. A combined mask, or a bit above 7, matches no field and gives 0,
// which means no condition.
BYTE ConditionOf(ULONGLONG mask, DWORD type) {
    for (int bit = 0; bit < 8; ++bit)
        if (type == (1u << bit)) return static_cast<BYTE>((mask >> (bit * 3)) & 7);
    return 0;
}

// Applies a comparison condition to the three-way result of actual vs wanted.
bool Holds(BYTE condition, int cmp) {
    // Any condition outside the five comparisons, including VER_AND and VER_OR, yields false.
    switch (condition) {
    case VER_EQUAL:
        return cmp == 0;
    case VER_GREATER:
        return cmp > 0;
    case VER_GREATER_EQUAL:
        return cmp >= 0;
    case VER_LESS:
        return cmp < 0;
    case VER_LESS_EQUAL:
        return cmp <= 0;
    default:
        return false;
    }
}

int Compare(DWORD a, DWORD b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

// The live version comes from GetVersionExW, so it answers from the same configuration. Failure
// sets ERROR_BAD_ARGUMENTS for a malformed request and ERROR_OLD_WIN_VERSION when a check does not
// hold.
WINBASEAPI BOOL WINAPI VerifyVersionInfoW(LPOSVERSIONINFOEXW lpVersionInformation, DWORD dwTypeMask,
                                          ULONGLONG dwlConditionMask) {
    const DWORD known = VER_MINORVERSION | VER_MAJORVERSION | VER_BUILDNUMBER | VER_PLATFORMID |
                        VER_SERVICEPACKMINOR | VER_SERVICEPACKMAJOR | VER_SUITENAME | VER_PRODUCT_TYPE;
    // Type bits outside the eight known ones, or an empty mask or condition mask, make the whole
    // request invalid before any comparison.
    if (!lpVersionInformation || !dwTypeMask || (dwTypeMask & ~known) || !dwlConditionMask) {
        SetLastError(ERROR_BAD_ARGUMENTS);
        return FALSE;
    }
    // Every requested type must have a nonzero condition of its own in the mask, even though the
    // later version parts are judged under the first one's condition.
    for (int bit = 0; bit < 8; ++bit)
        if ((dwTypeMask & (1u << bit)) && ConditionOf(dwlConditionMask, 1u << bit) == 0) {
            SetLastError(ERROR_BAD_ARGUMENTS);
            return FALSE;
        }
    OSVERSIONINFOEXW sys{};
    sys.dwOSVersionInfoSize = sizeof sys;
    // The full extended size is passed in, so all the fields read below are filled.
    GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&sys));
    const OSVERSIONINFOEXW& want = *lpVersionInformation;
    bool ok = true;

    // Major, minor, service-pack major and minor form one version number,
    // compared as a whole under the condition of its most significant member.
    struct Part {
        DWORD type, actual, wanted;
    } parts[] = {
        {VER_MAJORVERSION, sys.dwMajorVersion, want.dwMajorVersion},
        {VER_MINORVERSION, sys.dwMinorVersion, want.dwMinorVersion},
        {VER_SERVICEPACKMAJOR, sys.wServicePackMajor, want.wServicePackMajor},
        {VER_SERVICEPACKMINOR, sys.wServicePackMinor, want.wServicePackMinor},
    };
    BYTE versionCondition = 0;
    int cmp = 0;
    // Parts run from most to least significant. The condition is taken from the first requested
    // part, and cmp from the first requested part that differs. For example, asking major>=6 with
    // minor>=1 against a system at 10.0 gives cmp 1 from the majors, so the minors are never
    // compared and the check holds.
    for (const Part& p : parts) {
        if (!(dwTypeMask & p.type)) continue;
        if (!versionCondition) versionCondition = ConditionOf(dwlConditionMask, p.type);
        if (cmp == 0) cmp = Compare(p.actual, p.wanted);
    }
    // When none of the four version parts is requested, versionCondition stays 0 and this check is
    // skipped.
    if (versionCondition) ok = ok && Holds(versionCondition, cmp);

    if (dwTypeMask & VER_BUILDNUMBER)
        ok = ok && Holds(ConditionOf(dwlConditionMask, VER_BUILDNUMBER), Compare(sys.dwBuildNumber, want.dwBuildNumber));
    if (dwTypeMask & VER_PLATFORMID)
        ok = ok && Holds(ConditionOf(dwlConditionMask, VER_PLATFORMID), Compare(sys.dwPlatformId, want.dwPlatformId));
    if (dwTypeMask & VER_PRODUCT_TYPE)
        ok = ok && Holds(ConditionOf(dwlConditionMask, VER_PRODUCT_TYPE), Compare(sys.wProductType, want.wProductType));
    if (dwTypeMask & VER_SUITENAME) {
        BYTE c = ConditionOf(dwlConditionMask, VER_SUITENAME);
        WORD have = sys.wSuiteMask, asked = want.wSuiteMask;
        // VER_AND needs every requested suite bit to be present, while VER_OR needs any one of
        // them. An empty request passes VER_OR. Any other condition compares the two masks as
        // plain numbers.
        if (c == VER_AND)
            ok = ok && (have & asked) == asked;
        else if (c == VER_OR)
            ok = ok && (asked == 0 || (have & asked) != 0);
        else
            ok = ok && Holds(c, Compare(have, asked));
    }
    if (!ok) {
        SetLastError(ERROR_OLD_WIN_VERSION);
        return FALSE;
    }
    return TRUE;
}

// ---- locale ---------------------------------------------------------------------------

namespace {

// Each row holds what GetLocaleInfoW reports for one language. The name field is always of the
// form "ll-CC", which the ISO name queries slice.
struct LocaleRow {
    LANGID lang;
    const char16_t* name;      // LOCALE_SNAME
    const char16_t* language;  // LOCALE_SLANGUAGE / SENGLANGUAGE
    const char16_t* country;   // LOCALE_SCOUNTRY / SENGCOUNTRY
    const char16_t* abbrevLang;
    const char16_t* abbrevCtry;
    int countryCode;
    int ansiCp, oemCp;
    const char16_t* decimal;
    const char16_t* thousand;
    const char16_t* list;
    const char16_t* shortDate;
};

// The table is looked up by LANGID alone (FindLocale scans it in order), so the sort bits of an
// LCID never affect which row is chosen.
constexpr LocaleRow kLocales[] = {
    {0x0409, u"en-US", u"English", u"United States", u"ENU", u"USA", 1, 1252, 437, u".", u",", u",", u"M/d/yyyy"},
    {0x0809, u"en-GB", u"English", u"United Kingdom", u"ENG", u"GBR", 44, 1252, 850, u".", u",", u",", u"dd/MM/yyyy"},
    {0x1009, u"en-CA", u"English", u"Canada", u"ENC", u"CAN", 2, 1252, 850, u".", u",", u",", u"yyyy-MM-dd"},
    {0x0411, u"ja-JP", u"Japanese", u"Japan", u"JPN", u"JPN", 81, 932, 932, u".", u",", u",", u"yyyy/MM/dd"},
    {0x0407, u"de-DE", u"German", u"Germany", u"DEU", u"DEU", 49, 1252, 850, u",", u".", u";", u"dd.MM.yyyy"},
    {0x040C, u"fr-FR", u"French", u"France", u"FRA", u"FRA", 33, 1252, 850, u",", u"\u00A0", u";", u"dd/MM/yyyy"},
    {0x0410, u"it-IT", u"Italian", u"Italy", u"ITA", u"ITA", 39, 1252, 850, u",", u".", u";", u"dd/MM/yyyy"},
    {0x0C0A, u"es-ES", u"Spanish", u"Spain", u"ESN", u"ESP", 34, 1252, 850, u",", u".", u";", u"dd/MM/yyyy"},
    {0x0413, u"nl-NL", u"Dutch", u"Netherlands", u"NLD", u"NLD", 31, 1252, 850, u",", u".", u";", u"d-M-yyyy"},
    {0x0415, u"pl-PL", u"Polish", u"Poland", u"PLK", u"POL", 48, 1250, 852, u",", u"\u00A0", u";", u"dd.MM.yyyy"},
    {0x0419, u"ru-RU", u"Russian", u"Russia", u"RUS", u"RUS", 7, 1251, 866, u",", u"\u00A0", u";", u"dd.MM.yyyy"},
    {0x0804, u"zh-CN", u"Chinese", u"China", u"CHS", u"CHN", 86, 936, 936, u".", u",", u",", u"yyyy/M/d"},
    {0x0404, u"zh-TW", u"Chinese", u"Taiwan", u"CHT", u"TWN", 886, 950, 950, u".", u",", u",", u"yyyy/M/d"},
    {0x0412, u"ko-KR", u"Korean", u"Korea", u"KOR", u"KOR", 82, 949, 949, u".", u",", u",", u"yyyy-MM-dd"},
};

LCID ConfiguredLcid() {
    long v = vx::ConfigNumber("lcid");
    // A missing, zero or negative "lcid" setting falls back to 0x0409, which is the first row of
    // the table.
    return v > 0 ? static_cast<LCID>(v) : 0x0409;
}

// The value is per thread, so SetThreadLocale on one thread leaves the others following the
// configuration.
thread_local LCID t_threadLocale = 0;  // 0: follow the configured locale

const LocaleRow* FindLocale(LANGID lang) {
    for (const auto& r : kLocales)
        if (r.lang == lang) return &r;
    return nullptr;
}

}  // namespace

WINBASEAPI LCID WINAPI GetUserDefaultLCID(void) { return ConfiguredLcid(); }
WINBASEAPI LCID WINAPI GetSystemDefaultLCID(void) { return ConfiguredLcid(); }
WINBASEAPI LANGID WINAPI GetUserDefaultLangID(void) { return LANGIDFROMLCID(ConfiguredLcid()); }
WINBASEAPI LANGID WINAPI GetSystemDefaultLangID(void) { return LANGIDFROMLCID(ConfiguredLcid()); }
WINBASEAPI LANGID WINAPI GetUserDefaultUILanguage(void) { return LANGIDFROMLCID(ConfiguredLcid()); }
WINBASEAPI LANGID WINAPI GetSystemDefaultUILanguage(void) { return LANGIDFROMLCID(ConfiguredLcid()); }
WINBASEAPI LCID WINAPI GetThreadLocale(void) { return t_threadLocale ? t_threadLocale : ConfiguredLcid(); }

WINBASEAPI BOOL WINAPI SetThreadLocale(LCID Locale) {
    // Only languages listed in the table are accepted. The full LCID, including its sort bits, is
    // stored as given.
    if (!FindLocale(LANGIDFROMLCID(Locale))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    t_threadLocale = Locale;
    return TRUE;
}

WINBASEAPI int WINAPI GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData) {
    if (cchData < 0 || (cchData > 0 && !lpLCData)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The default locales, and the configured one named explicitly, answer
    // the configured country and code pages.
    LCID lcid = Locale;
    // These predefined default identifiers are turned into the configured LCID before lookup, so
    // they follow the same rules as naming it directly.
    if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT || lcid == LOCALE_NEUTRAL ||
        lcid == LOCALE_CUSTOM_DEFAULT || lcid == LOCALE_CUSTOM_UI_DEFAULT || lcid == LOCALE_CUSTOM_UNSPECIFIED)
        lcid = ConfiguredLcid();
    // Only the language parts are compared, so any LCID with the configured language counts as the
    // configured locale.
    bool configured = LANGIDFROMLCID(lcid) == LANGIDFROMLCID(ConfiguredLcid());
    const LocaleRow* row = FindLocale(LANGIDFROMLCID(lcid));
    // An unlisted configured language borrows the en-US row for its names and formats. The country
    // and code pages still come from the configuration, as set just below.
    if (!row && configured) row = FindLocale(0x0409);  // an unlisted configured locale
    if (!row) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The configured locale reports the "country" setting and the process code pages. Every other
    // row reports its own table values.
    int country = configured ? static_cast<int>(vx::ConfigNumber("country")) : row->countryCode;
    int ansiCp = configured ? static_cast<int>(GetACP()) : row->ansiCp;
    int oemCp = configured ? static_cast<int>(GetOEMCP()) : row->oemCp;

    bool numeric = true;
    DWORD number = 0;
    std::u16string text;
    auto hex4 = [](DWORD v) {
        const char* d = "0123456789abcdef";
        std::u16string s;
        for (int shift = 12; shift >= 0; shift -= 4) s += static_cast<char16_t>(d[(v >> shift) & 0xF]);
        return s;
    };
    // The modifier flags are stripped before the query is identified. LOCALE_RETURN_NUMBER is
    // still read from the original LCType further down.
    DWORD type = LCType & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
    switch (type) {
    case LOCALE_ILANGUAGE:
    case LOCALE_IDEFAULTLANGUAGE:
        number = LANGIDFROMLCID(lcid);
        // The value is four lowercase hex digits, so 0x0409 becomes "0409". Because text is
        // already set, the decimal conversion below leaves it alone, although LOCALE_RETURN_NUMBER
        // still returns the raw number.
        text = hex4(number);  // hexadecimal, unlike every other I* value
        break;
    case LOCALE_ICOUNTRY:
    case LOCALE_IDEFAULTCOUNTRY:
        number = static_cast<DWORD>(country);
        break;
    case LOCALE_IDEFAULTANSICODEPAGE:
        number = static_cast<DWORD>(ansiCp);
        break;
    case LOCALE_IDEFAULTCODEPAGE:
        number = static_cast<DWORD>(oemCp);
        break;
    case LOCALE_IMEASURE:
        // Only the United States and Canada measure in inches.
        number = (country == 1 || country == 2) ? 1 : 0;
        break;
    case LOCALE_IPAPERSIZE:
        number = (country == 1 || country == 2) ? 1 : 9;  // Letter, else A4
        break;
    case LOCALE_IDIGITS:
        number = 2;
        break;
    case LOCALE_ILZERO:
        number = 1;
        break;
    default:
        numeric = false;
        switch (type) {
        case LOCALE_SLANGUAGE:
            text = std::u16string(row->language) + u" (" + row->country + u")";
            break;
        case LOCALE_SENGLANGUAGE:
        case LOCALE_SNATIVELANGNAME:
            text = row->language;
            break;
        case LOCALE_SCOUNTRY:
        case LOCALE_SENGCOUNTRY:
        case LOCALE_SNATIVECTRYNAME:
            text = row->country;
            break;
        case LOCALE_SABBREVLANGNAME:
            text = row->abbrevLang;
            break;
        case LOCALE_SABBREVCTRYNAME:
            text = row->abbrevCtry;
            break;
        case LOCALE_SNAME:
            text = row->name;
            break;
        case LOCALE_SISO639LANGNAME:
            // Every table name has five characters, so "en-US" gives "en" here and "US" below.
            text = std::u16string(row->name).substr(0, 2);
            break;
        case LOCALE_SISO3166CTRYNAME:
            text = std::u16string(row->name).substr(3, 2);
            break;
        case LOCALE_SDECIMAL:
            text = row->decimal;
            break;
        case LOCALE_STHOUSAND:
            text = row->thousand;
            break;
        case LOCALE_SLIST:
            text = row->list;
            break;
        case LOCALE_SGROUPING:
            text = u"3;0";
            break;
        case LOCALE_SSHORTDATE:
            text = row->shortDate;
            break;
        case LOCALE_SDATE: {
            std::u16string d = row->shortDate;
            // The separator is the first character that is not a date letter. "dd.MM.yyyy" gives
            // ".", "d-M-yyyy" gives "-", and a format made only of letters falls back to "/".
            size_t i = d.find_first_not_of(u"dMy");
            text = i == std::u16string::npos ? u"/" : d.substr(i, 1);
            break;
        }
        case LOCALE_STIME:
            text = u":";
            break;
        default:
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
    }
    if (LCType & LOCALE_RETURN_NUMBER) {
        // The raw DWORD is returned in the space of two WCHARs, so sizes are counted in WCHARs
        // even here.
        const int need = sizeof(DWORD) / sizeof(WCHAR);
        if (!numeric) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
        // A zero cchData asks only for the size needed and writes nothing.
        if (cchData == 0) return need;
        if (cchData < need) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(lpLCData, &number, sizeof number);
        return need;
    }
    // Numbers without preset text are written in decimal, so a country code of 44 becomes "44",
    // which needs 3 WCHARs including the terminator.
    if (numeric && text.empty()) text = vx::FromUtf8(std::to_string(number));
    int need = static_cast<int>(text.size()) + 1;
    if (cchData == 0) return need;
    if (cchData < need) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpLCData, text.c_str(), static_cast<size_t>(need) * sizeof(WCHAR));
    return need;
}

WINBASEAPI int WINAPI GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData) {
    if (cchData < 0 || (cchData > 0 && !lpLCData)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (LCType & LOCALE_RETURN_NUMBER)
        return GetLocaleInfoW(Locale, LCType, reinterpret_cast<LPWSTR>(lpLCData), cchData / 2) * 2;
    WCHAR wide[128];
    // The wide answer is fetched into a fixed 128-WCHAR buffer and converted to the ANSI code
    // page. The size reported back is then counted in ANSI bytes, terminator included.
    if (!GetLocaleInfoW(Locale, LCType, wide, 128)) return 0;
    std::string text = vx::WideToAnsi(wide);
    int need = static_cast<int>(text.size()) + 1;
    if (cchData == 0) return need;
    if (cchData < need) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpLCData, text.c_str(), static_cast<size_t>(need));
    return need;
}

// ---- identity ------------------------------------------------------------------------------

WINBASEAPI BOOL WINAPI GetComputerNameW(LPWSTR lpBuffer, LPDWORD nSize) {
    if (!nSize || (*nSize > 0 && !lpBuffer)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string name = vx::FromUtf8(vx::ConfigValue("computer"));
    // A buffer is too small unless it has room for the terminator too. On failure *nSize reports
    // the length plus the terminator, and on success it reports the length alone. For the name
    // "HOST", a size of 4 fails and sets 5, while a size of 5 succeeds and sets 4.
    if (*nSize <= name.size()) {
        *nSize = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::memcpy(lpBuffer, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    *nSize = static_cast<DWORD>(name.size());
    return TRUE;
}

WINBASEAPI DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(vx::ProcessId()); }

namespace vx {
namespace {
// 0 until the thread first asks; a fork child forgets its parent thread's id.
thread_local DWORD t_threadId = 0;
void ForgetThreadIdInChild() { t_threadId = 0; }
// 0 until the process first asks; a fork child forgets its parent's id.
std::atomic<pid_t> g_processId{0};
void ForgetProcessIdInChild() { g_processId.store(0, std::memory_order_relaxed); }
}  // namespace

pid_t ProcessId() {
    pid_t id = g_processId.load(std::memory_order_relaxed);
    if (id == 0) {
        // The fork handler is registered once, on the first uncached call, because initialization
        // of a function-local static runs only once.
        static const int registered = ::pthread_atfork(nullptr, nullptr, ForgetProcessIdInChild);
        (void)registered;
        id = ::getpid();
        // Relaxed ordering is enough here: racing first callers all store the same getpid value.
        g_processId.store(id, std::memory_order_relaxed);
    }
    return id;
}

DWORD ThreadId() {
    if (t_threadId == 0) {
        // In a fork child only the forking thread exists and the handler runs on it, so resetting
        // that thread's cache covers the whole child.
        static const int registered = ::pthread_atfork(nullptr, nullptr, ForgetThreadIdInChild);
        (void)registered;
        // The kernel thread id is fetched through syscall, and each thread caches its own copy.
        t_threadId = static_cast<DWORD>(::syscall(SYS_gettid));
    }
    return t_threadId;
}
}  // namespace vx

WINBASEAPI DWORD WINAPI GetCurrentThreadId(void) { return vx::ThreadId(); }

// ---- system message texts ------------------------------------------------------------

namespace {

struct SystemMessageText {
    DWORD code;
    const char16_t* text;
};

// The documented texts of the codes the driver reports to the user.
constexpr SystemMessageText kSystemMessages[] = {
    {ERROR_SUCCESS, u"The operation completed successfully.\r\n"},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified.\r\n"},
    {ERROR_ACCESS_DENIED, u"Access is denied.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory resources are available to process this command.\r\n"},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect.\r\n"},
    {ERROR_DISK_FULL, u"There is not enough space on the disk.\r\n"},
};

}  // namespace

// The FORMAT_MESSAGE_FROM_SYSTEM form of FormatMessageW (message_text.cpp).
DWORD FormatSystemMessageW(DWORD dwFlags, DWORD dwMessageId, LPWSTR lpBuffer, DWORD nSize) {
    // lpBuffer must be non-null in both modes. With FORMAT_MESSAGE_ALLOCATE_BUFFER it is the
    // address that receives the pointer to the new buffer.
    if (!(dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) || (dwFlags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE)) ||
        !lpBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char16_t* text = nullptr;
    for (const SystemMessageText& m : kSystemMessages)
        if (m.code == dwMessageId) text = m.text;
    if (!text) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    const size_t length = std::char_traits<char16_t>::length(text);
    WCHAR* out = lpBuffer;
    if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        // nSize acts as a minimum allocation in WCHARs. For "Access is denied.\r\n", which is 19
        // characters, an nSize of 0 allocates 20.
        const size_t chars = length + 1 > nSize ? length + 1 : nSize;
        // The LocalAlloc block passes to the caller, who releases it through the pointer stored in
        // lpBuffer.
        out = static_cast<WCHAR*>(LocalAlloc(LMEM_FIXED, chars * sizeof(WCHAR)));
        if (!out) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        *reinterpret_cast<WCHAR**>(lpBuffer) = out;
    } else if (nSize <= length) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, text, (length + 1) * sizeof(WCHAR));
    // The returned count excludes the terminator.
    return static_cast<DWORD>(length);
}
