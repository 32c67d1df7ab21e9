// Resource strings, text conversion and number formatting.
#include "common/context/strings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "platform/win32.h"

namespace core {

namespace {

size_t Len(const WCHAR* s) {
    size_t n = 0;
    if (s)
        while (s[n]) ++n;
    return n;
}

void AppendText(WCHAR* buffer, int size, const WCHAR* text) {
    if (!buffer || size <= 0 || !text) return;
    size_t n = Len(buffer);
    while (*text && n + 1 < size_t(size)) buffer[n++] = *text++;
    buffer[n] = 0;
}

void AppendAscii(std::u16string& out, const char* s) {
    while (*s) out.push_back(char16_t(*s++));
}

// Decoration table kinds.
int DecorationKind(uint32_t id, uint16_t* setting) {
    *setting = 0;
    struct Run {
        uint32_t first, last;
    };
    static constexpr Run kTrayNameRuns[] = {{29, 37}, {813, 821}, {50017, 50025}};
    for (const Run& r : kTrayNameRuns)
        if (id >= r.first && id <= r.last) {
            *setting = uint16_t(1496 + (id - r.first));
            return 1;
        }
    if ((id >= 109 && id <= 118) || id == 752 || id == 13379 || id == 753 || id == 13383) return 2;
    if (id == 153 || id == 154) return 3;
    if (id >= 565 && id <= 580) return 4;
    if (id >= 13273 && id <= 13276) return 5;
    if (id >= 13708 && id <= 13723) {
        *setting = uint16_t(1555 + (id - 13708));
        return 6;
    }
    return 0;
}

}  // namespace

HMODULE LoadResourceDll(PrinterContext* ctx) {
    if (!ctx) return nullptr;
    if (!ctx->resourceModule) {
        const WCHAR* path = GetLocalizedResourcePath(ctx);
        if (path && path[0]) ctx->resourceModule = LoadLibraryW(path);
    }
    return ctx->resourceModule;
}

void FreeResourceDlls(PrinterContext* ctx) {
    if (!ctx) return;
    if (ctx->resourceModule) FreeLibrary(ctx->resourceModule);
    if (ctx->secondResourceModule) FreeLibrary(ctx->secondResourceModule);
    ctx->resourceModule = nullptr;
    ctx->secondResourceModule = nullptr;
}

void LoadResourceString(PrinterContext* ctx, uint32_t id, WCHAR* buffer, int size, int decorate) {
    if (!buffer || size <= 0) return;
    buffer[0] = 0;
    HMODULE lib = LoadResourceDll(ctx);
    if (!lib) return;
    LoadStringW(lib, id, buffer, size);
    if (decorate) DecorateResourceString(ctx, id, buffer, size);
}

void DecorateResourceString(PrinterContext* ctx, uint32_t id, WCHAR* buffer, int size) {
    if (!ctx || !buffer || size <= 0) return;
    uint16_t setting = 0;
    switch (DecorationKind(id, &setting)) {
        case 1: {
            WCHAR text[1025] = {};
            SettingDescriptor* d = FindContextSetting(ctx, setting);
            if (!d || !GetSettingText(ctx, d, text)) return;
            AppendText(buffer, size, u":");
            AppendText(buffer, size, text);
            return;
        }
        case 3: LoadResourceString(ctx, IsMetricUnit(ctx) ? 153 : 154, buffer, size < 16 ? size : 16, 0); return;
        case 4: {
            DecorateStringEvent ev{int64_t(id), buffer};
            DispatchModuleEvent(ctx, kEventDecorateString, &ev);
            return;
        }
        default:
            // Custom sizes, size ranges and custom media names are decorated
            // once the custom-size rules and the custom media list exist.
            return;
    }
}

WCHAR* AnsiToWide(WCHAR* buffer, const char* text, int capacity) {
    if (!buffer || !text) return buffer;
    if (capacity < 1) capacity = int(std::strlen(text)) + 1;
    int srcLen = int(std::strlen(text)) + 1;
    int n = MultiByteToWideChar(CP_ACP, 0, text, srcLen, buffer, capacity);
    if (n == 0) {
        // The whole text did not fit: convert the part that does.
        int cut = srcLen - 1;
        while (cut > 0 && (n = MultiByteToWideChar(CP_ACP, 0, text, cut, buffer, capacity - 1)) == 0) --cut;
    }
    if (n >= 0 && n < capacity) buffer[n] = 0;
    buffer[capacity - 1] = 0;
    return buffer;
}

char* WideToAnsi(char* buffer, const WCHAR* text, int capacity) {
    if (!buffer || !text) return buffer;
    if (capacity <= 0) capacity = int(Len(text)) + 1;
    std::memset(buffer, 0, size_t(capacity));
    int srcLen = int(Len(text));
    // Cut the text (never a character in half) until it fits with its terminator.
    while (srcLen > 0) {
        int need = WideCharToMultiByte(CP_ACP, 0, text, srcLen, nullptr, 0, nullptr, nullptr);
        if (need > 0 && need < capacity) {
            WideCharToMultiByte(CP_ACP, 0, text, srcLen, buffer, capacity - 1, nullptr, nullptr);
            break;
        }
        --srcLen;
    }
    buffer[capacity - 1] = 0;
    return buffer;
}

void FixDecimalSeparator(WCHAR* text) {
    if (!text) return;
    for (size_t i = Len(text); i-- > 0;) {
        if (text[i] == u'(') return;
        if (text[i] == u'.') text[i] = u',';
    }
}

void FormatFixedPoint(WCHAR* buffer, uint32_t scale, int32_t value, PrinterContext* ctx) {
    if (!buffer) return;
    bool negative = value < 0;
    // The magnitude is formatted in every case; the sign only where allowed.
    uint32_t magnitude = negative ? 0u - uint32_t(value) : uint32_t(value);
    int decimals = 0;
    for (uint32_t s = scale; s > 1 && decimals < 4; s /= 10) ++decimals;
    char text[32];
    static constexpr uint32_t kPow[] = {1, 10, 100, 1000, 10000};
    if (decimals == 0) std::snprintf(text, sizeof text, "%u", magnitude);
    else
        std::snprintf(text, sizeof text, "%u.%0*u", magnitude / kPow[decimals], decimals, magnitude % kPow[decimals]);
    std::u16string out;
    if (negative && AllowsNegativeNumbers(ctx)) out.push_back(u'-');
    AppendAscii(out, text);
    std::memcpy(buffer, out.c_str(), (out.size() + 1) * sizeof(WCHAR));
    if (IsDecimalCommaLanguage(ctx)) FixDecimalSeparator(buffer + (out[0] == u'-' ? 1 : 0));
}

int GetUserCountryGroup(PrinterContext*) {
    WCHAR country[7] = {};
    if (!GetLocaleInfoW(GetUserDefaultLCID(), LOCALE_ICOUNTRY, country, 7)) return 0;
    if (country[0] == u'1') return 1;
    if (country[0] == u'2') return 2;
    if (country[0] == u'5') return 5;
    return 0;
}

void ApplyRegionalDefaults(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return;
    ContextWorkArea* w = ctx->workArea;
    int group = GetUserCountryGroup(ctx);
    if (group == 1 || group == 2 || group == 5) {
        w->countryGroup = uint16_t(group);
        w->regionalFlag = 1;
        w->regionalPaper = 1;
    } else {
        w->countryGroup = 0;
        w->regionalFlag = 0;
        w->regionalPaper = 9;
    }
    SetSettingValue(ctx, 172, w->countryGroup);
}

int OpenBitmapFile(const WCHAR* path, int* file) {
    if (!path || !file) return 0;
    char narrow[260];
    WideToAnsi(narrow, path, sizeof narrow);
    HFILE h = _lopen(narrow, OF_READ);
    *file = h;
    if (h == HFILE_ERROR) return 0;
    uint32_t size = 0;
    if (_llseek(h, 14, 0) == 14 && _lread(h, &size, 4) == 4 && size == 40) return 1;
    _lclose(h);
    *file = HFILE_ERROR;
    return 0;
}

}  // namespace core
