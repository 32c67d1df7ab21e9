// The preset list refreshed after an installation (see preset_refresh.h).
#include "ui64/install/preset_refresh.h"

#include "common/context/environment.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/persist/preset_install.h"
#include "common/persist/printer_data_store.h"
#include "common/persist/user_lists.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/messages.h"
#include "ui64/engine/sub_dialog.h"

namespace ui {

using core::PrinterContext;

namespace {

// The modal form of the sub-dialog launcher.
constexpr uint32_t kModalDialog = 4;

int LowByteOfKey(PrinterContext* ctx, const WCHAR* key) {
    const WCHAR* ini = core::GetDataIniPath(ctx);
    if (!ini) return 0;
    return int(core::IniReadInt(core::GetPrinterSection(ctx), key, 0, ini) & 0xFF);
}

void MarkRefreshed(PrinterContext* ctx) { core::MarkPresetRefresh(ctx); }

// The refresh ran before: its mark in the data ini, or in the printer's data,
// which keeps it also where the data ini could not be written (its folder
// missing) and which the printer's default keys carry back into the ini.
bool Refreshed(PrinterContext* ctx) {
    if (LowByteOfKey(ctx, TEXT("PresetRefresh")) != 0) return true;
    BYTE mark[4] = {};
    return core::ReadPrinterDataValue(ctx->printer, mark, sizeof mark, TEXT("PresetRefresh")) &&
           (mark[0] | mark[1] | mark[2] | mark[3]) != 0;
}

bool ConfirmDrop(PrinterContext* ctx) { return AskOkCancel(ctx, nullptr, kMessageConfirmPresetDrop) == IDOK; }

void AskForOptions(PrinterContext* ctx) {
    ShowMessageStyled(ctx, nullptr, kMessageAskInstallableOptions, MB_ICONINFORMATION, MB_OK);
}

}  // namespace

int ImportPresetList(PrinterContext* ctx, int ask) {
    if (!ctx) return 0;
    return core::RefreshPresetList(ctx, ask ? ConfirmDrop : nullptr);
}

int RefreshPresetsAfterInstall(PrinterContext* ctx, int kind) {
    if (!ctx || !ctx->workArea) return 1;
    const int pack = LowByteOfKey(ctx, TEXT("PackInstallDone"));
    if (kind == kPresetRefreshDeviceSheet && pack == 1) return 1;
    if (kind == kPresetRefreshDocumentSheet && (core::GetSettingValue(ctx, core::sid::rdmBiDirect) == 1 || pack == 1))
        kind = kPresetRefreshDeviceSaved;
    if (Refreshed(ctx)) return 1;
    const bool terminalServer = core::IsTerminalServer(ctx->printer) != 0;
    if (kind == kPresetRefreshDocumentSheet) {
        if (terminalServer) return 1;
        EngineState* state = EngineStateOf(ctx);
        if (state) state->hideOptionsCancel = 1;
        AskForOptions(ctx);
        ctx->workArea->dialogAccepted = 0;
        OpenSubDialog(ctx, kModalDialog, core::pid::kDialogOption, nullptr);
        if (state) state->hideOptionsCancel = 0;
        if (ctx->workArea->dialogAccepted != 1) return 1;
        core::SaveSettingsToStore(ctx->printer, ctx, 2, 0);
    } else if (kind == kPresetRefreshDeviceSheet) {
        if (terminalServer) return 1;
        AskForOptions(ctx);
    }
    ImportPresetList(ctx, 0);
    MarkRefreshed(ctx);
    return 1;
}

}  // namespace ui
