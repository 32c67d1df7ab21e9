// The device mode through the application interface: driver defaults,
// printer defaults, the handle's current settings after a rules pass, or the
// caller's device mode merged into the handle. Every request rewrites the
// handle's settings before the device mode is copied out.
#include <cstring>

#include "common/context/block_refs.h"
#include "common/context/context.h"
#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/settings/setting_helpers.h"
#include "common/persist/preset_install.h"
#include "common/persist/printer_data_store.h"
#include "common/context/strings.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/devmode/private_fields.h"
#include "common/devmode/public_fields.h"
#include "common/devmode/upgrade.h"
#include "common/devcomm/bidi_files.h"
#include "common/devcomm/device_query.h"
#include "common/devcomm/job_control.h"
#include "common/rules/capability_queries.h"
#include "common/rules/evaluator.h"
#include "common/rules/named_conditions.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "common/persist/user_lists.h"
#include "exclude/api.h"
#include "platform/win32.h"

namespace vimbar {

using namespace core::sid;

namespace {

// Request bits of VDLXDrvGetDevmode. GetDevmodeOfContext tests driver defaults, then printer
// defaults, then current settings, so the first set bit wins when several are given. kMerge is
// taken only by VDLXDrvGetDevmodeEx, and only when it is the whole flags value.
constexpr int32_t kDriverDefaults = 0x1, kPrinterDefaults = 0x2, kCurrent = 0x4, kMerge = 0x8;

void SetOsKind(PrinterContext* ctx) {
    // Every Windows this driver runs on is Windows 2000 or later.
    core::SetCtxOSKind(ctx, 2);
}

int IsPageWithinDotLimits(PrinterContext* ctx) {
    // The paper dimensions are re-derived first so the dot-limit checks see the current paper. A
    // print quality of 600 passes without the checks; otherwise both the destination page and the
    // source page must be within their limits.
    RederivePaperDims(ctx);
    if (core::GetSettingValue(ctx, dmPrintQuality) == 600) return 1;
    return core::IsDstPageWithinDotLimit(ctx) && core::IsSrcPageWithinDotLimit(ctx) ? 1 : 0;
}

int NeedsResolutionFallback(PrinterContext* ctx) {
    // Only machine id 130 can need the fallback. It needs it when the page is beyond the dot
    // limits, or when duplex exists and is selected, resolution-both is 4 and the printer memory
    // equals 160 (CF unit supported and selected) or 32 (otherwise). Example: CF unit off, memory
    // 32, duplex on, resolution 4 gives 1.
    if (core::GetSettingValue(ctx, rdmMachineID) != 130) return 0;
    if (!IsPageWithinDotLimits(ctx)) return 1;
    const bool cfUnit = core::GetSettingValue(ctx, rdmOutOptionSupportCFUnit) != 0 &&
                        core::GetSettingValue(ctx, rdmOutputOptionTypeCFUnit) != 0;
    const core::SettingWord memory = cfUnit ? 160 : 32;
    return core::HasDuplexOption(ctx) && core::GetSettingValue(ctx, rdmFuncSelectDuplex) != 0 &&
                   core::GetSettingValue(ctx, rdmPrinterMemory) == memory &&
                   core::GetSettingValue(ctx, rdmDstResolutionBoth) == 4
               ? 1
               : 0;
}

void ApplyUserQualityPlanes(PrinterContext* ctx) {
    const uint32_t macro = uint32_t(core::GetSettingValue(ctx, rdmUserPrintMacro));
    // Only user macros 32 to 39 carry quality planes; macro 35 loads quality index 3.
    if (core::GetSettingValue(ctx, rdmUseUserMacro) != 1 || macro < 32 || macro > 39) return;
    const uint16_t planes[] = {rdmPlaneUseCMYKCyan, rdmPlaneUseCMYKMagenta, rdmPlaneUseCMYKYellow,
                               rdmPlaneUseCMYKBlack};
    core::SettingWord values[4];
    // The quality is loaded over a pushed settings copy, and its four plane values are read before
    // the pop restores the handle's settings. Only those four planes are then written over the
    // current settings.
    core::PushSettingsHistory(ctx);
    core::LoadQualityByIndex(ctx, int(macro - 32));
    for (int i = 0; i < 4; ++i) values[i] = core::GetSettingValue(ctx, planes[i]);
    core::PopSettingsHistory(ctx, 1);
    for (int i = 0; i < 4; ++i) core::SetSettingValue(ctx, planes[i], values[i]);
}

// Modifier bits: the notification query needs level 10 or more, the preset check level 11 or more.
constexpr int32_t kBidiRefresh = 0x10, kNotificationQuery = 0x20, kPresetCheck = 0x40;

// The modifiers of a defaults request (bidi: 0x10 counts) or of the
// current-settings request (0x10 has no effect there).
void ApplyModifiers(PrinterContext* ctx, int32_t flags, bool bidi) {
    if (bidi && (flags & kBidiRefresh)) {
        // The per-user bidirectional settings, then the trays the device
        // reports as its defaults.
        if (core::IsBidiFileFlagOn(ctx)) core::LoadBidiSettingsFile(ctx);
        if (core::QueryDeviceConfig(ctx)) core::ApplyBidiTrayDefaults(ctx);
    }
    if ((flags & kNotificationQuery) && GetApiLevel() >= 10) core::QueryPrintNotification(ctx, 1);
    if ((flags & kPresetCheck) && GetApiLevel() >= 11) core::RefreshPresetList(ctx);
}

int32_t CopyOut(PrinterContext* ctx, void* buffer) {
    // A null buffer copies nothing, but the full device-mode size is still returned, so a caller
    // can ask for the size first.
    if (buffer) std::memcpy(buffer, ctx->devmode, core::kDevmodeTotalSize);
    return core::kDevmodeTotalSize;
}

}  // namespace

void RunResolutionRules(PrinterContext* ctx) {
    // The work prompt is raised only while the resolution rules run and is put back to 0
    // afterwards.
    core::SetSettingValue(ctx, wdmCtrlWorkPrompt, 1);
    core::ApplyFeatureTransacts(FindControlFeatureNode(ctx, rdmDstResolutionBoth), ctx);
    core::SetSettingValue(ctx, wdmCtrlWorkPrompt, 0);
}

uint32_t ReadApiJobControlItems(PrinterContext* ctx, uint32_t mask) { return core::ReadJobControlItems(ctx, mask); }
uint32_t WriteApiJobControlItems(PrinterContext* ctx, uint32_t mask) { return core::WriteJobControlItems(ctx, mask); }

void PrepareDevmodeRequest(PrinterContext* ctx, int32_t flags) {
    // UI mode and change flags are cleared for every request. Driver defaults drop the user macro,
    // printer defaults below level 6 take the user macro's planes, and current-settings requests
    // do neither.
    core::SetSettingValue(ctx, rdmUIModeChange, 0);
    core::SetSettingValue(ctx, rdmPresentUIMode, 0);
    core::ClearChangeFlags(ctx, 0x4000000);
    if (!(flags & kCurrent)) {
        if (flags & kDriverDefaults) {
            core::SetSettingValue(ctx, rdmUseUserMacro, 0);
            core::SetSettingValue(ctx, rdmUserPrintMacro, 0);
        } else if ((flags & kPrinterDefaults) && GetApiLevel() < 6) {
            ApplyUserQualityPlanes(ctx);
        }
    }
    // A size given by length and width alone (DM_PAPERSIZE clear, as a
    // caller's device mode leaves it after the merge) is the paper: the
    // re-derivation from dmPaperSize would put the listed paper's size back
    // over it. It is kept, and the source paper follows it.
    BYTE* dm = ctx->devmode;
    const uint32_t fields = core::ReadLe32(dm + core::dmo::Fields);
    const uint16_t width = core::ReadLe16(dm + core::dmo::PaperWidth);
    const uint16_t length = core::ReadLe16(dm + core::dmo::PaperLength);
    // Example: fields with length and width set, paper size clear, and both values nonzero keep
    // the caller's size; any zero value or a set DM_PAPERSIZE lets the recomputation stand.
    const bool callersSize = (fields & (core::kDmPaperLength | core::kDmPaperWidth | core::kDmPaperSize)) ==
                                 (core::kDmPaperLength | core::kDmPaperWidth) &&
                             width && length;
    core::RecomputePaperAndScale(ctx, 1);
    // The recomputation rewrites the fields and both dimensions, so the saved values are written
    // back afterwards, and the derived dimensions are rebuilt from them.
    if (callersSize) {
        core::WriteLe32(dm + core::dmo::Fields, fields);
        core::WriteLe16(dm + core::dmo::PaperWidth, width);
        core::WriteLe16(dm + core::dmo::PaperLength, length);
        RederivePaperDims(ctx);
    }
}

}  // namespace vimbar

using namespace vimbar;

extern "C" int32_t WINAPI VDLXDrvGetDevmode(int32_t handle, int32_t flags, void* devmode) {
    PrinterContext* ctx = ContextOfHandle(handle);
    // A zero, stale or forged handle gives -1 and sets no error, since there is no state to keep
    // it.
    if (!ctx) return -1;
    return GetDevmodeOfContext(ctx, flags, devmode);
}

// Also serves contexts without a handle (the option-command interface): the
// last error is then simply not kept.
int32_t vimbar::GetDevmodeOfContext(PrinterContext* ctx, int32_t flags, void* devmode) {
    if (!ctx || !ctx->workArea) return -1;
    // Access 0 takes the printer held for a run of calls when there is one. CallPrinter closes a
    // printer it opened on every return path below.
    CallPrinter printer(ctx, 0);
    if (!printer.ok()) {
        SetApiError(ctx, VDLX_ERR_GENERAL);
        return -1;
    }
    // PrepareDevmodeRequest zeroes rdmUIModeChange; the caller's value is put back before the
    // copy-out.
    const core::SettingWord uiModeChange = core::GetSettingValue(ctx, rdmUIModeChange);
    ctx->workArea->chapterState = 0;
    if (flags & kDriverDefaults) {
        SetApiError(ctx, VDLX_ERR_NONE);
        const bool locked = core::IsDefaultLocked(ctx) != 0;
        // Under a default lock the printer defaults stand in for the driver defaults. The stored
        // settings, job-control items and regional defaults are then not loaded.
        if (locked) {
            core::EstablishPrinterDefaults(ctx);
        } else {
            core::InitDefaultSettings(ctx);
            SetOsKind(ctx);
            PrepareDevmodeRequest(ctx, flags);
            core::FreeFontLists(ctx);
            core::LoadPrinterSettings(ctx);
        }
        ApplyModifiers(ctx, flags, true);
        if (!locked) {
            core::LoadStoredSettings(ctx->printer, 1, ctx);
            ReadApiJobControlItems(ctx, kApiJobControlItems);
            core::ApplyRegionalDefaults(ctx);
            // A model of kind 1 with a regional paper starts from that paper size.
            if (core::DefaultNumber(ctx, core::kDefModelKind) == 1 && ctx->workArea->regionalPaper)
                core::SetSettingValue(ctx, dmPaperSize, ctx->workArea->regionalPaper);
            ReapplyDevmode(ctx, nullptr);
        }
    } else if (flags & kPrinterDefaults) {
        SetApiError(ctx, VDLX_ERR_NONE);
        core::FreeFontLists(ctx);
        // The old device mode is freed only after the fresh one is built; on failure the handle
        // keeps its settings and the error is general.
        BYTE* fresh = core::BuildDevmode(ctx, 0);
        if (!fresh) {
            SetApiError(ctx, VDLX_ERR_GENERAL);
            return -1;
        }
        core::FreeMemory(ctx->devmode);
        ctx->devmode = fresh;
        core::LoadPrinterSettings(ctx);
        PrepareDevmodeRequest(ctx, flags);
        ApplyModifiers(ctx, flags, true);
        ResetShiftMarginIfUnsupported(ctx);
        // With the margin function off, the shift and the creep are reset as well.
        if (core::GetSettingValue(ctx, rdmFuncSelectMargin) == 0) ResetShiftAndCreep(ctx);
        ReadApiJobControlItems(ctx, kApiJobControlItems);
        core::SetCtxTSE(ctx, core::IsTerminalServer(ctx->printer) ? 1 : 0);
        core::SetCtxAdmin(ctx, core::IsAdministrator() ? 1 : 0);
        ReapplyDevmode(ctx, nullptr);
    } else if (flags & kCurrent) {
        PrepareDevmodeRequest(ctx, flags);
        ApplyModifiers(ctx, flags, false);
        if (GetResolutionItemMode(ctx) == 1) RunResolutionRules(ctx);
        // The fallback sets 600 by 600 with resolution-both 3 and syncs it into the device mode
        // before the locks are reapplied.
        if (NeedsResolutionFallback(ctx)) {
            core::SetSettingValue(ctx, rdmDstResolutionW, 600);
            core::SetSettingValue(ctx, rdmDstResolutionH, 600);
            core::SetSettingValue(ctx, rdmDstResolutionBoth, 3);
            core::SyncDevmodeFromSettings(ctx->devmode, ctx, 3);
        }
        ReapplyDevmode(ctx, nullptr);
    } else {
        // Flags with none of the three request bits, kMerge alone among them, are refused here.
        SetApiError(ctx, VDLX_ERR_BAD_FLAG);
        return -1;
    }
    core::SetSettingValue(ctx, rdmUIModeChange, uiModeChange);
    return CopyOut(ctx, devmode);
}

extern "C" int32_t WINAPI VDLXDrvGetDevmodeEx(int32_t handle, int32_t flags, void* devmode, const void* callerDevmode) {
    // Any of the three request bits sends the call to VDLXDrvGetDevmode, and the caller's device
    // mode is then ignored.
    if (flags & (kDriverDefaults | kPrinterDefaults | kCurrent)) return VDLXDrvGetDevmode(handle, flags, devmode);
    PrinterContext* ctx = ContextOfHandle(handle);
    if (!ctx) return -1;
    CallPrinter printer(ctx, 0);
    if (!printer.ok()) {
        SetApiError(ctx, VDLX_ERR_GENERAL);
        return -1;
    }
    ctx->workArea->chapterState = 0;
    // Only kMerge exactly is accepted: kMerge with a modifier bit such as 0x10 is refused.
    if (flags != kMerge) {
        SetApiError(ctx, VDLX_ERR_BAD_FLAG);
        return -1;
    }
    if (!callerDevmode) {
        SetApiError(ctx, VDLX_ERR_NO_RECORD);
        return -1;
    }
    // The caller's device mode is outside input: the merge checks its sizes
    // against the bytes its own header claims.
    ReapplyDevmode(ctx, static_cast<const BYTE*>(callerDevmode));
    // Read after the merge, so the value restored at the end is the merged one, not the handle's
    // earlier value.
    const core::SettingWord uiModeChange = core::GetSettingValue(ctx, rdmUIModeChange);
    PrepareDevmodeRequest(ctx, kMerge);
    ResetShiftMarginIfUnsupported(ctx);
    if (core::GetSettingValue(ctx, rdmFuncSelectMargin) == 0) ResetShiftAndCreep(ctx);
    ReadApiJobControlItems(ctx, kApiJobControlItems);
    // Reapplied once more after the job-control items are read, so the copied device mode carries
    // them under the locks.
    ReapplyDevmode(ctx, nullptr);
    core::SetSettingValue(ctx, rdmUIModeChange, uiModeChange);
    return CopyOut(ctx, devmode);
}
