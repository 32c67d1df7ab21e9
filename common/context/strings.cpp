// Resource strings, text conversion and number formatting.
#include "common/context/strings.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/rulemods/free_size_module.h"
#include "common/model/loading.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "platform/win32.h"

namespace core {

namespace {

// Appends after the text already in buffer and stops one character short of size, so the
// terminator always fits and the rest of text is dropped. For example, size 8 holding "abc" takes
// at most four more characters.
void AppendText(WCHAR* buffer, int size, const WCHAR* text) {
    if (!buffer || size <= 0 || !text) return;
    size_t n = WideLength(buffer);
    while (*text && n + 1 < size_t(size)) buffer[n++] = *text++;
    buffer[n] = 0;
}

// Each byte becomes one WCHAR of the same value; here it carries snprintf output, which is ASCII.
void AppendAscii(std::basic_string<WCHAR>& out, const char* s) {
    while (*s) out.push_back(WCHAR(*s++));
}

// Decoration table kinds.
int DecorationKind(uint32_t id, uint16_t* setting) {
    *setting = 0;
    struct Run {
        uint32_t first, last;
    };
    // Each of the three runs of nine ids maps, in order, onto the post-tray name settings that
    // start at wdmPrintPostTray1Name. For example, id 815 gives wdmPrintPostTray1Name + 2.
    static constexpr Run kTrayNameRuns[] = {{29, 37}, {813, 821}, {50017, 50025}};
    for (const Run& r : kTrayNameRuns)
        if (id >= r.first && id <= r.last) {
            *setting = uint16_t(sid::wdmPrintPostTray1Name + (id - r.first));
            return 1;
        }
    if ((id >= 109 && id <= 118) || id == 752 || id == 13379 || id == 753 || id == 13383) return 2;
    if (id == 153 || id == 154) return 3;
    if (id >= 565 && id <= 580) return 4;
    if (id >= 13273 && id <= 13276) return 5;
    // The sixteen ids map in order onto the custom media name settings: id 13710 gives
    // wdmCustomMedia1Name + 2.
    if (id >= 13708 && id <= 13723) {
        *setting = uint16_t(sid::wdmCustomMedia1Name + (id - 13708));
        return 6;
    }
    // Kind 0 leaves the loaded string as it is, and *setting stays 0.
    return 0;
}

// The Shift JIS lead byte ranges, checked whatever the active code page is.
bool IsShiftJisLeadByte(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Appends " (w x l<unit>)" without the blank: "(%ld.%01d x %ld.%01d" in 0.1 mm
// or "(%ld.%02d x %ld.%02d" in 0.01 inch, then the unit name and ")".
void AppendSize(PrinterContext* ctx, WCHAR* buffer, int size, int32_t width, int32_t length) {
    bool metric = IsMetricUnit(ctx) != 0;
    int32_t div = metric ? 10 : 100;
    // Splits a value into whole and fraction by div (10 for 0.1 mm, 100 for 0.01 inch). For
    // example, 2105 metric gives "210.5". A negative value below one unit has no sign in whole, so
    // it is added: -5 gives "-0.5". For -15, whole is -1 and already prints its sign: "-1.5".
    auto part = [&](int32_t v, char* out, size_t cap) {
        int32_t whole = v / div;
        int32_t frac = v % div;
        if (frac < 0) frac = -frac;
        const char* sign = (v < 0 && whole == 0) ? "-" : "";
        std::snprintf(out, cap, metric ? "%s%ld.%01ld" : "%s%ld.%02ld", sign, long(whole), long(frac));
    };
    char w[24], l[24], text[64];
    part(width, w, sizeof w);
    part(length, l, sizeof l);
    std::snprintf(text, sizeof text, "(%s x %s", w, l);
    std::basic_string<WCHAR> wide;
    AppendAscii(wide, text);
    AppendText(buffer, size, wide.c_str());
    WCHAR unit[16] = {};
    // The unit name is loaded without decoration; ids 153 and 154 are kind 3 themselves, and
    // decorating them would recurse.
    LoadResourceString(ctx, metric ? 153 : 154, unit, 16, 0);
    AppendText(buffer, size, unit);
    AppendText(buffer, size, TEXT(")"));
    // FixDecimalSeparator works back from the end only as far as the last "(", so periods in the
    // text before the size stay.
    if (IsDecimalCommaLanguage(ctx)) FixDecimalSeparator(buffer);
}

// hi is applied before lo, so when lo exceeds hi the result is lo.
void Clamp(int32_t* v, int32_t lo, int32_t hi) {
    if (*v > hi) *v = hi;
    if (*v < lo) *v = lo;
}

// Kind 2: a user custom size slot (ids 109-118) or the device mode's custom
// paper and print sizes (752/13379 and 753/13383).
void DecorateCustomSize(PrinterContext* ctx, uint32_t id, WCHAR* buffer, int size) {
    int32_t width, length;
    // Ids 109-118 index slots 0-9 of the work area. Without a work area the loaded text is left
    // unchanged.
    if (id >= 109 && id <= 118) {
        if (!ctx->workArea) return;
        const FreeSizeSlot& slot = ctx->workArea->freeSizeSlots[id - 109];
        width = slot.width;
        length = slot.length;
        int32_t lo = 0, hi = 0;
        // Each dimension is clamped only when its range can be read; the last argument is 0 for
        // the width and 1 for the length.
        if (GetFreeSizeRange(ctx, slot.tray, slot.orientation, &hi, &lo, 0)) Clamp(&width, lo, hi);
        if (GetFreeSizeRange(ctx, slot.tray, slot.orientation, &hi, &lo, 1)) Clamp(&length, lo, hi);
        // The name is 8-bit text of at most 64 characters, maybe without its terminator.
        char name[65] = {};
        std::memcpy(name, slot.userName, sizeof slot.userName);
        // The slot's name replaces the loaded text, limited to 64 characters and the terminator,
        // and the size is appended to it.
        AnsiToWide(buffer, name, size < 65 ? size : 65);
    } else {
        // For these ids the loaded text stays and only the size is appended. Ids 752 and 13379
        // read the paper size, and 753 and 13383 the print size; each value is narrowed through
        // uint32_t to int32_t.
        bool paper = id == 752 || id == 13379;
        width = int32_t(uint32_t(GetSettingOptionValue(ctx, paper ? sid::rdmPaperFreeSizeWidth : sid::rdmPrintFreeSizeWidth)));
        length =
            int32_t(uint32_t(GetSettingOptionValue(ctx, paper ? sid::rdmPaperFreeSizeLength : sid::rdmPrintFreeSizeLength)));
    }
    // Both dimensions are converted into the user's unit before AppendSize splits them by 10 or
    // 100.
    width = GetLengthInUserUnit(ctx, 0, width);
    length = GetLengthInUserUnit(ctx, 0, length);
    AppendSize(ctx, buffer, size, width, length);
}

// Kind 5: the loaded text is a format with two text placeholders, filled with
// the minimum and maximum of the custom paper range of the dialog's tray and
// orientation (ids 13273, 13274: length; 13275, 13276: width).
void DecorateSizeRange(PrinterContext* ctx, uint32_t id, WCHAR* buffer, int size) {
    bool metric = IsMetricUnit(ctx) != 0;
    // The loaded text is kept as the format, because buffer is then overwritten with the filled
    // result.
    std::basic_string<WCHAR> format(buffer);
    uint16_t traySetting = 0, orientSetting = 0;
    // The tray and orientation settings follow the active dialog. The free-size dialog has its own
    // pair. The input dialog takes the paper pair when wdmInputFreeSizeType is 1 and the print
    // pair otherwise.
    if (ctx->activeDialogId == pid::kDialogFreeSize) {
        traySetting = sid::wdmFreeSizeTray;
        orientSetting = sid::wdmFreeSizeOrient;
    } else if (ctx->activeDialogId == pid::kDialogFreeSizeInput) {
        bool paper = uint32_t(GetSettingValue(ctx, sid::wdmInputFreeSizeType)) == 1;
        traySetting = paper ? sid::rdmPaperFreeSizeTray : sid::rdmPrintFreeSizeTray;
        orientSetting = paper ? sid::rdmPaperFreeSizeOrient : sid::rdmPrintFreeSizeOrient;
    }
    WCHAR lowText[32] = {}, highText[32] = {};
    // Under any other dialog both limits are shown as zero: "0" in metric and "0.00" otherwise.
    if (!traySetting) {
        const WCHAR* zero = metric ? TEXT("0") : TEXT("0.00");
        FillTwoPlaceholders(buffer, size, format.c_str(), zero, zero);
        return;
    }
    int tray = int(int32_t(uint32_t(GetSettingValue(ctx, traySetting))));
    int orientation = int(int32_t(uint32_t(GetSettingValue(ctx, orientSetting))));
    int lengthFlag = (id == 13273 || id == 13274) ? 1 : 0;
    int32_t lo = 0, hi = 0;
    GetFreeSizeRange(ctx, tray, orientation, &hi, &lo, lengthFlag);
    lo = GetLengthInUserUnit(ctx, 0, lo);
    hi = GetLengthInUserUnit(ctx, 0, hi);
    // A paper size limit is a length: it never carries a sign.
    for (auto [value, text] : {std::pair{lo, lowText}, std::pair{hi, highText}}) {
        FormatFixedPoint(text, metric ? 10 : 100, value, false, ctx);
        // With scale 10, a value of 2970 formats to "297.0" and is cut to "297"; 2975 stays
        // "297.5". The cut removes the separator whichever character it is.
        size_t n = WideLength(text);
        // In 0.1 mm a whole number is shown without its ".0".
        if (metric && n >= 2 && text[n - 1] == TEXT('0')) text[n - 2] = 0;
    }
    FillTwoPlaceholders(buffer, size, format.c_str(), lowText, highText);
}

// Kind 6: the custom media name of the setting replaces the loaded text when
// the custom media feature is on and the name is not empty (never in this
// build: kSwitchCustomMedia is off).
void DecorateCustomMediaName(PrinterContext* ctx, uint16_t setting, WCHAR* buffer, int size) {
    if (!IsCustomMediaInUse(ctx)) return;
    SettingDescriptor* d = FindContextSetting(ctx, setting);
    if (!d || !IsTextType(SettingTypeOf(d->typeWord))) return;
    unsigned bytes = SettingSizeOf(d->typeWord);
    // GetSettingText writes up to the setting's size in characters.
    std::basic_string<WCHAR> name(size_t(bytes) + 2, TEXT('\0'));
    if (!GetSettingText(ctx, d, name.data())) return;
    name.resize(WideLength(name.c_str()));
    // At most 256 characters go on, and WideToAnsi then keeps only whole characters within 256
    // bytes and the terminator.
    if (name.size() > 256) name.resize(256);
    // An empty custom name leaves the loaded text in place.
    if (name.empty()) return;
    char narrow[257];
    WideToAnsi(narrow, name.c_str(), sizeof narrow);
    // A name of size bytes or more is cut to size-1 bytes on a character boundary, so the widened
    // name fits buffer.
    if (int(std::strlen(narrow)) >= size) CutDoubleByteText(narrow, size);
    AnsiToWide(buffer, narrow, size);
}

}  // namespace

size_t WideLength(const WCHAR* s) {
    size_t n = 0;
    if (s)
        while (s[n]) ++n;
    return n;
}

namespace {

// Only a-z are shifted, by 32; every other character, including non-ASCII letters, comes back
// unchanged.
template <class C>
C UpperAscii(C c) {
    return (c >= C('a') && c <= C('z')) ? C(c - 32) : c;
}

template <class C>
bool SameChars(const C* a, const C* b) {
    if (!a || !b) return false;
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

template <class C>
bool StartsWithoutCase(const C* s, const C* prefix) {
    if (!s || !prefix) return false;
    // The loop walks the prefix, and an s that ends first fails. An empty prefix matches any
    // non-null s.
    for (; *prefix; ++s, ++prefix)
        if (!*s || UpperAscii(*s) != UpperAscii(*prefix)) return false;
    return true;
}

template <typename C>
bool DigitsOnly(std::basic_string_view<C> text) {
    if (text.empty()) return false;
    for (C c : text)
        if (c < C('0') || c > C('9')) return false;
    return true;
}

}  // namespace

bool IsDigits(std::string_view text) { return DigitsOnly(text); }
bool IsDigits(std::basic_string_view<WCHAR> text) { return DigitsOnly(text); }
bool SameText(const WCHAR* a, const WCHAR* b) { return SameChars(a, b); }
bool SameText(const char* a, const char* b) { return SameChars(a, b); }
bool StartsNoCase(const WCHAR* s, const WCHAR* prefix) { return StartsWithoutCase(s, prefix); }
bool StartsNoCase(const char* s, const char* prefix) { return StartsWithoutCase(s, prefix); }

HMODULE LoadResourceDll(PrinterContext* ctx) {
    if (!ctx) return nullptr;
    // Once loaded, the library stays cached in the context until FreeResourceDlls.
    if (ctx->resourceModule) return ctx->resourceModule;
    // Without a name in the model description there is nothing to load.
    if (!ctx->workArea || !GetUIResDLLName(ctx)) return nullptr;
    // One attempt per library: the driver directory and the model's name stay
    // for the life of the context, so the language code tells the libraries
    // apart. A library that is missing stays missing for the context, and
    // every string of that language then comes back empty at once.
    ContextWorkArea* w = ctx->workArea;
    const WCHAR* code = GetLanguageCode(ctx);
    // Only the first two characters of the language code are stored and compared, so codes that
    // share them count as the same language. A zero first character means no failure has been
    // recorded.
    if (w->failedResourceLanguage[0] && code && w->failedResourceLanguage[0] == code[0] &&
        w->failedResourceLanguage[1] == code[1])
        return nullptr;
    const WCHAR* path = GetLocalizedResourcePath(ctx);
    if (path && path[0]) ctx->resourceModule = LoadLibraryW(path);
    // A failure is recorded only for a code of at least two characters; with a shorter or missing
    // code every call tries again.
    if (!ctx->resourceModule && code && code[0] && code[1]) {
        w->failedResourceLanguage[0] = code[0];
        w->failedResourceLanguage[1] = code[1];
    }
    return ctx->resourceModule;
}

// Both handles are cleared, so the next LoadResourceDll loads the library again. The
// failed-language mark in the work area is not touched.
void FreeResourceDlls(PrinterContext* ctx) {
    if (!ctx) return;
    if (ctx->resourceModule) FreeLibrary(ctx->resourceModule);
    if (ctx->secondResourceModule) FreeLibrary(ctx->secondResourceModule);
    ctx->resourceModule = nullptr;
    ctx->secondResourceModule = nullptr;
}

void LoadResourceString(PrinterContext* ctx, uint32_t id, WCHAR* buffer, int size, int decorate) {
    if (!buffer || size <= 0) return;
    // The buffer is emptied first, so without a library the caller gets an empty string.
    buffer[0] = 0;
    HMODULE lib = LoadResourceDll(ctx);
    if (!lib) return;
    LoadStringW(lib, id, buffer, size);
    // Decoration runs even when LoadStringW found nothing, so kind 2 can append a size to an empty
    // text.
    if (decorate) DecorateResourceString(ctx, id, buffer, size);
}

void DecorateResourceString(PrinterContext* ctx, uint32_t id, WCHAR* buffer, int size) {
    if (!ctx || !buffer || size <= 0) return;
    uint16_t setting = 0;
    switch (DecorationKind(id, &setting)) {
        case 1: {
            // The setting's text is read into a 1025-character buffer and appended after ":"
            // within size.
            WCHAR text[1025] = {};
            SettingDescriptor* d = FindContextSetting(ctx, setting);
            if (!d || !GetSettingText(ctx, d, text)) return;
            AppendText(buffer, size, TEXT(":"));
            AppendText(buffer, size, text);
            return;
        }
        case 2: DecorateCustomSize(ctx, id, buffer, size); return;
        // The unit name replaces the loaded text and is limited to 15 characters.
        case 3: LoadResourceString(ctx, IsMetricUnit(ctx) ? 153 : 154, buffer, size < 16 ? size : 16, 0); return;
        case 4: {
            // Kind 4 is left to modules: the id, buffer and size go out with kEventDecorateString.
            DecorateStringEvent ev{int64_t(id), buffer, size};
            DispatchModuleEvent(ctx, kEventDecorateString, &ev);
            return;
        }
        case 5: DecorateSizeRange(ctx, id, buffer, size); return;
        case 6: DecorateCustomMediaName(ctx, setting, buffer, size); return;
        default: return;
    }
}

int CutDoubleByteText(char* text, int size) {
    if (!text) return 0;
    // A size below 1 leaves the text whole and only reports its length.
    if (size < 1) {
        return int(std::strlen(text));
    }
    int limit = size - 1;
    int n = 0;
    // With size 4, the text "a", lead, trail, "b" keeps three bytes. The text "ab", lead, trail
    // keeps two, because the pair would pass limit 3.
    while (text[n] && n < limit) {
        if (IsShiftJisLeadByte(BYTE(text[n]))) {
            // A lead byte takes its second byte with it; one that would leave
            // no room for it (or has none) ends the text.
            if (n + 1 >= limit || !text[n + 1]) break;
            n += 2;
        } else {
            ++n;
        }
    }
    text[n] = 0;
    return n;
}

int FillTwoPlaceholders(WCHAR* buffer, int size, const WCHAR* format, const WCHAR* first, const WCHAR* second) {
    if (!buffer || size <= 0) return 0;
    std::basic_string<WCHAR> out;
    int filled = 0;
    for (const WCHAR* p = format ? format : TEXT(""); *p; ++p) {
        // Only the first two "%s" are filled; later ones and any other % sequence are copied as
        // they stand. A null insert drops its placeholder but still counts. For example, "%s - %s"
        // with "10" and "20" gives "10 - 20" and returns 2.
        if (filled < 2 && p[0] == TEXT('%') && p[1] == TEXT('s')) {
            const WCHAR* insert = filled == 0 ? first : second;
            if (insert) out += insert;
            ++filled;
            ++p;
            continue;
        }
        out.push_back(*p);
    }
    // The result is cut to size-1 characters.
    size_t n = out.size() < size_t(size) ? out.size() : size_t(size) - 1;
    std::memcpy(buffer, out.data(), n * sizeof(WCHAR));
    buffer[n] = 0;
    return filled;
}

WCHAR* AnsiToWide(WCHAR* buffer, const char* text, int capacity) {
    if (!buffer || !text) return buffer;
    const size_t length = std::strlen(text);
    // A length beyond the int range yields an empty result.
    if (length >= 0x7FFFFFFF) {
        if (capacity > 0) buffer[0] = 0;
        return buffer;
    }
    const int srcLen = int(length);
    // A capacity below 1 makes the caller's buffer answer for the whole text and its terminator.
    if (capacity < 1) capacity = srcLen + 1;
    buffer[0] = 0;
    if (srcLen == 0) return buffer;
    // One conversion of the whole text; when it does not fit, the longest run
    // of whole characters that does is kept (a surrogate pair is never cut).
    const int need = MultiByteToWideChar(CP_ACP, 0, text, srcLen, nullptr, 0);
    if (need <= 0) return buffer;
    // When the whole text fits with its terminator it is converted straight into buffer.
    if (need < capacity) {
        const int n = MultiByteToWideChar(CP_ACP, 0, text, srcLen, buffer, capacity - 1);
        buffer[n > 0 ? n : 0] = 0;
        return buffer;
    }
    std::basic_string<WCHAR> wide(size_t(need), TEXT('\0'));
    const int n = MultiByteToWideChar(CP_ACP, 0, text, srcLen, wide.data(), need);
    // Otherwise the full conversion goes to a temporary and the first capacity-1 characters are
    // kept, one fewer if the last is a high surrogate. With capacity 5 and need 8 that is 4, or 3
    // when wide[3] is a high surrogate.
    size_t keep = n > 0 ? size_t(capacity - 1) : 0;
    if (keep > 0 && wide[keep - 1] >= 0xD800 && wide[keep - 1] <= 0xDBFF) --keep;
    std::memcpy(buffer, wide.data(), keep * sizeof(WCHAR));
    buffer[keep] = 0;
    return buffer;
}

char* WideToAnsi(char* buffer, const WCHAR* text, int capacity) {
    if (!buffer || !text) return buffer;
    const size_t length = WideLength(text);
    if (length >= 0x7FFFFFFF) {
        if (capacity > 0) buffer[0] = 0;
        return buffer;
    }
    const int srcLen = int(length);
    if (capacity <= 0) capacity = srcLen + 1;
    // The whole buffer is zeroed first, so the output is terminated wherever the conversion stops.
    std::memset(buffer, 0, size_t(capacity));
    if (srcLen == 0) return buffer;
    // The whole text when it fits with its terminator (one conversion);
    // otherwise the longest run of whole characters that fits, measured one
    // character at a time from the start, so the work grows with the text and
    // never a character (or a surrogate pair) is cut in half.
    int fits = srcLen;
    const int need = WideCharToMultiByte(CP_ACP, 0, text, srcLen, nullptr, 0, nullptr, nullptr);
    if (need <= 0 || need >= capacity) {
        fits = 0;
        int used = 0;
        while (fits < srcLen) {
            const bool pair = text[fits] >= 0xD800 && text[fits] <= 0xDBFF && fits + 1 < srcLen &&
                              text[fits + 1] >= 0xDC00 && text[fits + 1] <= 0xDFFF;
            const int step = pair ? 2 : 1;
            const int bytes = WideCharToMultiByte(CP_ACP, 0, text + fits, step, nullptr, 0, nullptr, nullptr);
            // Each character's byte count is measured alone. With capacity 5 and two-byte
            // characters, used reaches 2 and then 4, and a third character would need 6 > 4, so
            // two characters are kept.
            if (bytes <= 0 || used + bytes > capacity - 1) break;
            used += bytes;
            fits += step;
        }
    }
    if (fits > 0) WideCharToMultiByte(CP_ACP, 0, text, fits, buffer, capacity - 1, nullptr, nullptr);
    buffer[capacity - 1] = 0;
    return buffer;
}

std::string WideToAnsiString(std::basic_string_view<WCHAR> text, int capacity) {
    size_t length = 0;
    while (length < text.size() && text[length]) ++length;
    if (length == 0 || length >= 0x7FFFFFFF) return std::string();
    const std::basic_string<WCHAR> terminated(text.substr(0, length));
    if (capacity < 1) {
        const int need = WideCharToMultiByte(CP_ACP, 0, terminated.c_str(), int(length), nullptr, 0, nullptr, nullptr);
        if (need <= 0) return std::string();
        // With no capacity given, the buffer is sized to the measured conversion plus one, so the
        // whole text is kept.
        capacity = need + 1;
    }
    std::string out(size_t(capacity), '\0');
    WideToAnsi(out.data(), terminated.c_str(), capacity);
    // The string is trimmed to the converted bytes; the padding zeros go.
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::basic_string<WCHAR> WidenBytes(std::string_view text) {
    std::basic_string<WCHAR> out;
    out.reserve(text.size());
    // Each byte is read as unsigned char, so bytes 0x80-0xFF become U+0080-U+00FF instead of being
    // sign-extended.
    for (char c : text) out.push_back(WCHAR(static_cast<unsigned char>(c)));
    return out;
}

std::basic_string<WCHAR> DecimalText(long long value) { return WidenBytes(std::to_string(value)); }

void FixDecimalSeparator(WCHAR* text) {
    if (!text) return;
    // The scan runs back from the end, turning every "." into ",", and stops at the first "(" it
    // meets. A text without "(" is changed throughout.
    for (size_t i = WideLength(text); i-- > 0;) {
        if (text[i] == TEXT('(')) return;
        if (text[i] == TEXT('.')) text[i] = TEXT(',');
    }
}

void FormatFixedPoint(WCHAR* buffer, uint32_t scale, int32_t value, bool withSign, PrinterContext* ctx) {
    if (!buffer) return;
    bool negative = value < 0;
    // The magnitude is formatted in every case; the sign only where allowed.
    uint32_t magnitude = negative ? 0u - uint32_t(value) : uint32_t(value);
    int decimals = 0;
    // The number of decimals is how many times scale divides by 10 while above 1, at most 4. Scale
    // 10 gives 1, 100 gives 2, 1000 gives 3, and 1 or 0 gives none.
    for (uint32_t s = scale; s > 1 && decimals < 4; s /= 10) ++decimals;
    // At most ten digits, the point and four decimals.
    char text[32];
    static constexpr uint32_t kPow[] = {1, 10, 100, 1000, 10000};
    int n = std::snprintf(text, sizeof text, "%u", magnitude / kPow[decimals]);
    if (decimals > 0) {
        text[n++] = '.';
        uint32_t fraction = magnitude % kPow[decimals];
        // Fraction digits are written right to left with leading zeros. With scale 100, 1205 gives
        // "12.05", and -1234 gives "12.34", or "-12.34" with withSign.
        for (int i = decimals - 1; i >= 0; --i, fraction /= 10) text[n + i] = char('0' + fraction % 10);
        n += decimals;
        text[n] = 0;
    }
    std::basic_string<WCHAR> out;
    if (negative && withSign) out.push_back(TEXT('-'));
    AppendAscii(out, text);
    std::memcpy(buffer, out.c_str(), (out.size() + 1) * sizeof(WCHAR));
    if (IsDecimalCommaLanguage(ctx)) FixDecimalSeparator(buffer + (out[0] == TEXT('-') ? 1 : 0));
}

int GetUserCountryGroup(PrinterContext*) {
    WCHAR country[7] = {};
    // The first digit of the user's LOCALE_ICOUNTRY code picks group 1, 2 or 5. Any other digit,
    // or a failed lookup, gives 0.
    if (!GetLocaleInfoW(GetUserDefaultLCID(), LOCALE_ICOUNTRY, country, 7)) return 0;
    if (country[0] == TEXT('1')) return 1;
    if (country[0] == TEXT('2')) return 2;
    if (country[0] == TEXT('5')) return 5;
    return 0;
}

void ApplyRegionalDefaults(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return;
    ContextWorkArea* w = ctx->workArea;
    int group = GetUserCountryGroup(ctx);
    // Groups 1, 2 and 5 set the regional flag and regionalPaper 1. Anything else clears both group
    // and flag and sets regionalPaper 9. In both cases the group is then stored in rdmLocaleID.
    if (group == 1 || group == 2 || group == 5) {
        w->countryGroup = uint16_t(group);
        w->regionalFlag = 1;
        w->regionalPaper = 1;
    } else {
        w->countryGroup = 0;
        w->regionalFlag = 0;
        w->regionalPaper = 9;
    }
    SetSettingValue(ctx, sid::rdmLocaleID, w->countryGroup);
}

int OpenBitmapFile(const WCHAR* path, int* file) {
    if (!path || !file) return 0;
    char narrow[260];
    // The path goes to the ANSI code page within 259 bytes, because _lopen takes 8-bit text.
    WideToAnsi(narrow, path, sizeof narrow);
    HFILE h = _lopen(narrow, OF_READ);
    *file = h;
    if (h == HFILE_ERROR) return 0;
    uint32_t size = 0;
    // Past the 14-byte BITMAPFILEHEADER lies the info header's size, and only 40, the size of
    // BITMAPINFOHEADER, is accepted. On success *file stays open at offset 18 for the caller; on
    // failure the file is closed and *file is HFILE_ERROR.
    if (_llseek(h, 14, 0) == 14 && _lread(h, &size, 4) == 4 && size == 40) return 1;
    _lclose(h);
    *file = HFILE_ERROR;
    return 0;
}

DWORD PutText(WCHAR* buffer, DWORD size, std::basic_string_view<WCHAR> text) {
    if (!buffer || size == 0) return 0;
    // Nothing is cut: a text that does not fit whole leaves an empty buffer and 0, the same result
    // as an empty text.
    if (text.size() + 1 > size) {
        buffer[0] = 0;
        return 0;
    }
    std::memcpy(buffer, text.data(), text.size() * sizeof(WCHAR));
    buffer[text.size()] = 0;
    return DWORD(text.size());
}

}  // namespace core
