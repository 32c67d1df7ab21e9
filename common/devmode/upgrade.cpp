// Device-mode version upgrade and stored defaults (see upgrade.h).
#include "common/devmode/upgrade.h"

#include <cstring>

#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/context/printer_data.h"
#include "platform/win32.h"
#include "common/devmode/validation.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"

namespace core {
namespace {

uint32_t LoadLe32(const BYTE* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void StoreLe32(BYTE* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = BYTE(v >> (8 * i));
}
uint16_t PublicSizeOf(const BYTE* devmode) { return uint16_t(devmode[68] | devmode[69] << 8); }

// A stored buffer is only taken when it has the current buffer's layout:
// the same dmSize and the same three area offsets.
bool SameLayout(const BYTE* a, const BYTE* b) {
    return std::memcmp(a + 68, b + 68, 2) == 0 && std::memcmp(a + 361, b + 361, 6) == 0;
}

// "LockDefaultData" of the printer into buffer: 1 when the value is a whole
// settings buffer of the current layout.
int ReadLockDefaultData(PrinterContext* ctx, BYTE* buffer) {
    DWORD type = 0, needed = 0;
    DWORD rc = GetPrinterDataW(ctx->printer, const_cast<LPWSTR>(kLockDefaultDataName), &type, buffer,
                               kDevmodeWorkSize, &needed);
    if (rc != ERROR_SUCCESS || type != REG_BINARY || needed != kDevmodeWorkSize) return 0;
    return SameLayout(buffer, ctx->devmode) ? 1 : 0;
}

}  // namespace

int CompareVersionNumbers(uint32_t a, uint32_t b) {
    const uint32_t majorA = a / 100, minorA = a % 100;
    const uint32_t majorB = b / 100, minorB = b % 100;
    if (majorA < 3 && majorB < 3) return kVersionReplace;
    if (majorA == majorB) return minorA < minorB ? kVersionUpgrade : kVersionUse;
    return majorA > majorB ? kVersionUse : kVersionReplace;
}

int IsForeignDevmodeVersion(uint32_t version) {
    const uint32_t ours = uint32_t(DefaultNumber(GetContextTemplate(), kDefPrivateVersion));
    return version / 100 != ours / 100 ? 1 : 0;
}

int CompareDevmodeVersion(const BYTE* devmode) {
    if (!devmode) return -1;
    const uint32_t version = LoadLe32(devmode + PublicSizeOf(devmode) + kPrivateVersionOffset);
    return CompareVersionNumbers(version, uint32_t(DefaultNumber(GetContextTemplate(), kDefPrivateVersion)));
}

int RunConvertDevmodeSteps(uint32_t oldVersion, uint32_t newVersion, PrinterContext* ctx) {
    const SymbolEntry* symbol = FindSymbolByName("ZKT_ConvertDevmode");
    if (!symbol || symbol->symbol == 0 || !ctx) return 0;
    if (!FindExclusiveRow(int16_t(symbol->symbol), ctx)) return 0;
    for (uint32_t v = oldVersion + 1; v <= newVersion; ++v) {
        SetSettingValue(ctx, kConvertVersionSetting, v);
        ApplyExclusiveTransacts(int16_t(symbol->symbol), 0, ctx);
        if (uint32_t(GetSettingValue(ctx, kConvertVersionSetting)) >= newVersion) break;
    }
    return 1;
}

int UpgradeDevmodeVersion(BYTE* devmode, PrinterContext* ctx) {
    if (!ctx || CompareDevmodeVersion(devmode) != kVersionUpgrade) return 0;
    const uint32_t oldVersion = LoadLe32(devmode + PublicSizeOf(devmode) + kPrivateVersionOffset);
    const uint32_t newVersion = uint32_t(DefaultNumber(ctx, kDefPrivateVersion));
    const int ran = RunConvertDevmodeSteps(oldVersion, newVersion, ctx);
    if (ctx->devmode) StoreLe32(ctx->devmode + PublicSizeOf(ctx->devmode) + kPrivateVersionOffset, newVersion);
    return ran;
}

void RevalidateSettingRange(PrinterContext* ctx, uint16_t first, uint16_t last) {
    if (!ctx) return;
    for (uint32_t id = first; id <= last; ++id) {
        SettingDescriptor* d = FindContextSetting(ctx, uint16_t(id));
        if (!d) continue;
        ValidateSettingValue(uint16_t(id), int32_t(uint32_t(ReadSettingValue(ctx, d))), ctx);
    }
}

int EstablishPrinterDefaults(PrinterContext* ctx) {
    if (!ctx || !ctx->devmode || !ctx->workArea) return 0;
    ContextWorkArea* w = ctx->workArea;
    BYTE* saved = static_cast<BYTE*>(AllocZeroed(kDevmodeWorkSize));
    if (!saved) return 0;
    if (!w->lockDefaultImage) {
        w->lockDefaultImage = static_cast<BYTE*>(AllocZeroed(kDevmodeWorkSize));
        if (!w->lockDefaultImage) {
            FreeMemory(saved);
            return 0;
        }
    }
    std::memcpy(saved, ctx->devmode, kDevmodeWorkSize);
    // A copy that was never filled starts from the current settings.
    if (!SameLayout(w->lockDefaultImage, ctx->devmode)) std::memcpy(w->lockDefaultImage, ctx->devmode, kDevmodeWorkSize);

    if (!LoadDefaultSection(ctx)) {
        // A missing or short value leaves the printer-defaults copy as it was.
        BYTE* stored = static_cast<BYTE*>(AllocZeroed(kDevmodeWorkSize));
        if (stored && ReadLockDefaultData(ctx, stored))
            std::memcpy(w->lockDefaultImage, stored, kDevmodeWorkSize);
        FreeMemory(stored);
        std::memcpy(ctx->devmode, w->lockDefaultImage, kDevmodeWorkSize);
        RevalidateSettingRange(ctx, 35, 717);
        RevalidateSettingRange(ctx, 10001, 10442);
        RevalidateSettingRange(ctx, 1496, 1586);
    }
    std::memcpy(w->lockDefaultImage, ctx->devmode, kDevmodeWorkSize);
    WritePrinterDataBinary(ctx->printer, w->lockDefaultImage, kDevmodeWorkSize, kLockDefaultDataName);
    // The default section is written by the settings-file section transfer,
    // which answers "not available" until the settings-file format lands.
    SaveDefaultSection(ctx);

    std::memcpy(ctx->devmode, saved, kDevmodeWorkSize);
    FreeMemory(saved);
    return 1;
}

}  // namespace core
