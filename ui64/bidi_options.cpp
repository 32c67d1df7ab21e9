// The device's options through the bidirectional channel (see
// bidi_options.h).
#include "ui64/bidi_options.h"

#include "common/context/environment.h"
#include "common/context/ini.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/devcomm/bidi_files.h"
#include "common/devcomm/device_query.h"
#include "common/devmode/private_fields.h"
#include "common/persist/preset_install.h"
#include "common/persist/printer_data_store.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "ui64/engine/messages.h"

namespace ui {

namespace sid = core::sid;
using core::PrinterContext;

namespace {

// A client connection is recognised only by rdmServerClientMode being exactly 1; any other value
// counts as not a client.
bool IsClientConnection(PrinterContext* ctx) { return core::GetSettingValue(ctx, sid::rdmServerClientMode) == 1; }

// The bidi file's copy of the flag is used only when this is not a client connection and the file
// carries the flag; otherwise the printer data is read and written.
bool UseFileExFlag(PrinterContext* ctx) { return !IsClientConnection(ctx) && core::HasBidiExFileFlag(ctx); }

// The flag as stored: the file's value or bit 0 of the printer data.
bool ExFlagStored(PrinterContext* ctx) {
    return UseFileExFlag(ctx) ? core::IsBidiExFileFlagOn(ctx) != 0 : core::IsBidiExFlagOn(ctx->printer, ctx) != 0;
}

// Once the flag is stored, the tray setting keeps its current value and the device's default is
// not copied.
void SetTrayUnlessExFlag(PrinterContext* ctx, uint16_t id, core::SettingWord value) {
    if (!ExFlagStored(ctx)) core::SetSettingValue(ctx, id, value);
}

void EmptyText(PrinterContext* ctx, uint16_t id) {
    // A setting the context does not have is left alone without an error.
    if (core::SettingDescriptor* d = core::FindContextSetting(ctx, id)) core::SetSettingText(ctx, d, TEXT(""));
}

}  // namespace

int RunBidiQuery(int, uint16_t flags, PrinterContext* ctx) {
    // The first argument is ignored; a null context or one without a work area answers 0 without
    // touching the device.
    if (!ctx || !ctx->workArea) return 0;
    return core::RunDeviceQuery(flags, ctx, true);
}

int QueryDeviceConfigQuiet(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    return core::QueryDeviceConfigEx(ctx, nullptr, core::kQueryQuiet);
}

HWND ShowBidiWaitDialog(PrinterContext* ctx, HWND owner) { return ShowWaitDialog(ctx, owner, kStringBidiWait); }

void CloseBidiWaitDialog(HWND owner, HWND dialog) { CloseWaitDialog(owner, dialog); }

int ShowBidiProgress(PrinterContext* ctx, HWND owner) {
    return ShowMessageStyled(ctx, owner, kStringBidiFailed, MB_ICONEXCLAMATION, MB_OK);
}

int QueryDeviceOptions(PrinterContext* ctx, HWND owner) {
    if (!ctx || !ctx->workArea) return 0;
    // A driver without bidirectional support counts as a success, so its version strings are kept.
    if (!core::IsBidiSupportedByDriver(ctx)) return 1;
    int result = 0;
    if (core::IsBidiEnabledPrinter(ctx) && core::IsBidiDeviceReachable(ctx, core::kQueryVersionsOnly)) {
        HWND wait = ShowBidiWaitDialog(ctx, owner);
        result = RunBidiQuery(0, core::kQueryVersionsOnly, ctx);
        CloseBidiWaitDialog(owner, wait);
    }
    // A printer that is not bidi-enabled or not reachable also ends here with result 0, so the
    // version strings are emptied and none from an earlier query remain.
    if (!result) {
        EmptyText(ctx, sid::rdmSystemVersion);
        EmptyText(ctx, sid::rdmEmulationVersion);
    }
    return result;
}

int DispatchBidiRefreshEvent(PrinterContext* ctx, int64_t data) {
    // The answer starts at 0, so when no module fills it in the event returns 0.
    BidiRefreshEvent e{data, 0};
    core::DispatchModuleEvent(ctx, kEventBidiRefresh, &e);
    return int(e.answer);
}

int AskModulesForDeviceQuery(PrinterContext* ctx) {
    uint64_t value = 0;
    core::DispatchModuleEvent(ctx, kEventAskDeviceQuery, &value);
    // Only the low 32 bits count: a module writing 0x100000000 gives 0, read as no query asked.
    return int(uint32_t(value));
}

int RefreshBidiOnOpen(PrinterContext* ctx, int64_t data) {
    if (!ctx || !core::IsBidiSupportedByDriver(ctx)) return 1;
    // The bidi file takes precedence over the printer data, and this path returns 1 whatever the
    // event answers.
    if (!IsClientConnection(ctx) && core::HasBidiFileFlag(ctx)) {
        if (core::IsBidiFileFlagOn(ctx)) core::UpdateBidiAvailability(ctx);
        else DispatchBidiRefreshEvent(ctx, data);
        return 1;
    }
    if (core::IsBidiFlagOn(ctx->printer, ctx) && !AskModulesForDeviceQuery(ctx)) {
        core::UpdateBidiAvailability(ctx);
        BYTE func = 0;
        // A missing or unreadable BidiFunc value stores 0 as the context's function.
        if (!core::ReadPrinterDataValue(ctx->printer, &func, 1, TEXT("BidiFunc"))) func = 0;
        core::SetCtxBidiFunc(ctx, func);
        return 1;
    }
    return DispatchBidiRefreshEvent(ctx, data);
}

int IsBidiExFlagSet(PrinterContext* ctx) {
    if (!ctx) return 0;
    if (ExFlagStored(ctx)) return 1;
    // With no flag stored, a printer whose data cannot be written reports the flag as set, so
    // ApplyDeviceTrayDefaultsOnce does nothing for it.
    return core::IsPrinterDataWritable(ctx) ? 0 : 1;
}

int SetBidiExFlag(PrinterContext* ctx) {
    if (!ctx) return 0;
    // Writes to the same place ExFlagStored reads, so a later IsBidiExFlagSet reports 1.
    if (UseFileExFlag(ctx)) return core::WriteBidiExFlagToFile(ctx, 1);
    return core::WriteBidiExFlag(ctx->printer, 1, ctx);
}

int ApplyDeviceTrayDefaultsOnce(PrinterContext* ctx) {
    // Nothing is changed and 0 returned for a null context, a set flag, or a batch installation's
    // settings.
    if (!ctx || IsBidiExFlagSet(ctx) || core::HasBatchInstRst(ctx)) return 0;
    const core::SettingWord cover = core::GetSettingValue(ctx, sid::rdmCoverDefTray);
    SetTrayUnlessExFlag(ctx, sid::rdmCoverInputTray, cover);
    SetTrayUnlessExFlag(ctx, sid::rdmBackCoverInputTray, cover);
    SetTrayUnlessExFlag(ctx, sid::rdmMPInputTray, core::GetSettingValue(ctx, sid::rdmMPDefTray));
    SetTrayUnlessExFlag(ctx, sid::rdmReverseCoverInputTray, core::GetSettingValue(ctx, sid::rdmReverseCoverDefTray));
    const core::SettingWord chapter = core::GetSettingValue(ctx, sid::rdmChapterDefTray1);
    // The chapter tray is set without the per-setting flag check.
    core::SetSettingValue(ctx, sid::wdmChapterTray, chapter);
    const WCHAR* ini = core::GetDataIniPath(ctx);
    const WCHAR* key = ctx->settingTable ? core::GetSettingKeyName(ctx->settingTable, sid::wdmChapterTray) : nullptr;
    if (ini && key) {
        WCHAR text[16];
        // An unsigned value has at most 10 digits, so 16 characters suffice; a chapter tray of 3
        // is written as "3".
        wsprintfW(text, TEXT("%u"), unsigned(chapter));
        // The printer's name is the ini section, so each printer keeps its own chapter tray;
        // without an ini path or key name only the setting changes.
        core::IniWriteString(core::GetPrinterName(ctx), key, text, ini);
    }
    // This does not set the flag; SetBidiExFlag has to be called for the copy to happen only once.
    return 1;
}

}  // namespace ui
