// Device-mode version upgrade and stored defaults (see upgrade.h).
#include "common/devmode/upgrade.h"

#include <cstring>

#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/context/printer_data.h"
#include "common/devmode/devmode_buffer.h"
#include "common/persist/admin_locks.h"
#include "platform/win32.h"
#include "common/devmode/validation.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"

namespace core {
namespace {

// The private settings of the device mode, the printer-level settings and the
// printer-level work values, as the printer defaults re-validate them.
constexpr uint16_t kFirstPrivateSetting = sid::rdmMachineID, kLastPrivateSetting = sid::rdmIniFileName - 1;
// Each pair bounds an inclusive id range. RevalidateSettingRange visits every id in it and skips
// ids that have no descriptor, so gaps in the numbering are harmless.
constexpr uint16_t kFirstPrinterSetting = sid::rdmServerLogCode, kLastPrinterSetting = sid::rdmLockDstResolutionBoth;
constexpr uint16_t kFirstPrinterWorkValue = sid::wdmPrintPostTray1Name, kLastPrinterWorkValue = sid::wdmMedia16NameCharSet;

// Where the driver device-mode version lies: behind the device mode's own public part.
size_t VersionOffset(const BYTE* devmode) { return ReadLe16(devmode + dmo::Size) + kPrivateVersionOffset; }
// The offset comes from the device mode's own dmSize, so the buffer must hold at least dmSize +
// 141 bytes for this read.
uint32_t VersionOf(const BYTE* devmode) { return ReadLe32(devmode + VersionOffset(devmode)); }

}  // namespace

// A null on either side counts as a different layout. Otherwise the two dmSize bytes and the
// header bytes from Area1Offset up to Reserved must match byte for byte.
int IsSameSettingsLayout(const BYTE* a, const BYTE* b) {
    if (!a || !b) return 0;
    return std::memcmp(a + dmo::Size, b + dmo::Size, 2) == 0 &&
           std::memcmp(a + pho::Area1Offset, b + pho::Area1Offset, pho::Reserved - pho::Area1Offset) == 0;
}

// Worked cases: (305, 312) has equal majors and minor 5 below 12, so upgrade. (212, 250) has both
// majors below 3, so replace even though the majors are equal. (250, 332) has the lower major, so
// replace. (312, 305) gives use.
int CompareVersionNumbers(uint32_t a, uint32_t b) {
    const uint32_t majorA = a / 100, minorA = a % 100;
    const uint32_t majorB = b / 100, minorB = b % 100;
    if (majorA < 3 && majorB < 3) return kVersionReplace;
    if (majorA == majorB) return minorA < minorB ? kVersionUpgrade : kVersionUse;
    return majorA > majorB ? kVersionUse : kVersionReplace;
}

int IsForeignDevmodeVersion(uint32_t version) {
    // Only the majors are compared. Against a template version of 332, a version of 400 gives 4
    // against 3 and so counts as foreign, while 305 does not.
    const uint32_t ours = uint32_t(DefaultNumber(GetContextTemplate(), kDefPrivateVersion));
    return version / 100 != ours / 100 ? 1 : 0;
}

int CompareDevmodeVersion(const BYTE* devmode) {
    if (!devmode) return -1;
    return CompareVersionNumbers(VersionOf(devmode), uint32_t(DefaultNumber(GetContextTemplate(), kDefPrivateVersion)));
}

int RunConvertDevmodeSteps(uint32_t oldVersion, uint32_t newVersion, PrinterContext* ctx) {
    const SymbolEntry* symbol = FindSymbolByName("ZKT_ConvertDevmode");
    if (!symbol || symbol->symbol == 0 || !ctx) return 0;
    if (!FindExclusiveRow(int16_t(symbol->symbol), ctx)) return 0;
    // With old 305 and new 308 the rules run for 306, 307 and 308. A rule that sets
    // wdmConvertVersion to 308 or more ends the loop early. When old is not below new, no step
    // runs and the result is still 1.
    for (uint32_t v = oldVersion + 1; v <= newVersion; ++v) {
        SetSettingValue(ctx, kConvertVersionSetting, v);
        ApplyExclusiveTransacts(int16_t(symbol->symbol), 0, ctx);
        if (uint32_t(GetSettingValue(ctx, kConvertVersionSetting)) >= newVersion) break;
    }
    return 1;
}

int UpgradeDevmodeVersion(BYTE* devmode, PrinterContext* ctx) {
    // The version is read from devmode, but the new version is written into the context's device
    // mode whether or not any rule ran, so a later comparison of that buffer gives use.
    if (!ctx || CompareDevmodeVersion(devmode) != kVersionUpgrade) return 0;
    const uint32_t oldVersion = VersionOf(devmode);
    const uint32_t newVersion = uint32_t(DefaultNumber(ctx, kDefPrivateVersion));
    const int ran = RunConvertDevmodeSteps(oldVersion, newVersion, ctx);
    if (ctx->devmode) WriteLe32(ctx->devmode + VersionOffset(ctx->devmode), newVersion);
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
    // The context buffer is the work space, because validation reads and resets settings through
    // the context. saved keeps the caller's settings for the restore at the end. The lock image
    // stays in the work area across calls.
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
    if (!IsSameSettingsLayout(w->lockDefaultImage, ctx->devmode)) std::memcpy(w->lockDefaultImage, ctx->devmode, kDevmodeWorkSize);

    // On this path the lock image is copied into the context buffer, and the three ranges are
    // validated there in place, so refused values are repaired through the context.
    if (!LoadDefaultSection(ctx)) {
        // A missing value, or one of another size or layout, leaves the
        // printer-defaults copy as it was.
        ReadLockDefaultData(ctx->printer, ctx);
        std::memcpy(ctx->devmode, w->lockDefaultImage, kDevmodeWorkSize);
        RevalidateSettingRange(ctx, kFirstPrivateSetting, kLastPrivateSetting);
        RevalidateSettingRange(ctx, kFirstPrinterSetting, kLastPrinterSetting);
        RevalidateSettingRange(ctx, kFirstPrinterWorkValue, kLastPrinterWorkValue);
    }
    // Whichever path ran, the context buffer now holds the defaults. They are copied into the lock
    // image before both stores.
    std::memcpy(w->lockDefaultImage, ctx->devmode, kDevmodeWorkSize);
    WriteLockDefaultData(ctx->printer, ctx);
    // The printer defaults also become the stored default section of the
    // data file.
    SaveDefaultSection(ctx);

    std::memcpy(ctx->devmode, saved, kDevmodeWorkSize);
    FreeMemory(saved);
    return 1;
}

}  // namespace core
