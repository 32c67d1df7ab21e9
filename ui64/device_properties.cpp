// The printer properties (see device_properties.h).
#include "ui64/device_properties.h"

#include "common/context/strings.h"
#include "common/devcomm/bidi_files.h"
#include "common/devcomm/job_control.h"
#include "common/devmode/public_fields.h"
#include "common/persist/printer_data_store.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "ui64/bidi_options.h"
#include "ui64/document_properties.h"
#include "ui64/engine/control_values.h"
#include "ui64/features/font_tables.h"
#include "ui64/features/print_type_module.h"
#include "ui64/install/preset_refresh.h"
#include "ui64/job_control_ui.h"
#include "ui64/ui_context.h"

namespace ui {

namespace sid = core::sid;
namespace pid = core::pid;
namespace cid = core::cid;
using core::PrinterContext;

namespace {

// The device sheet's merge: DM_IN_BUFFER | DM_OUT_BUFFER with the device
// sheet's tag.
constexpr uint32_t kDeviceSheetMerge = 0x400000Au;
// Job-control items of the device sheet: read at INIT, written at apply.
constexpr uint32_t kDeviceItems = 8192;
// The network-key bit of the user-information presence.
constexpr uint32_t kPresenceNetworkKey = 4;

int NoPermission(const DEVICEPROPERTYHEADER* header) { return (header->Flags & DPS_NOPERMISSION) ? 1 : 0; }

void SetSheetEnvironment(PrinterContext* ctx, const DEVICEPROPERTYHEADER* header) {
    // A 64-bit system is always Windows 2000 or later.
    core::SetSettingValue(ctx, sid::rdmOSKind, 2);
    core::SetSettingValue(ctx, sid::rdmCallSrc, 1);
    core::SetSettingValue(ctx, sid::rdmPropertyType, 1);
    core::SetSettingValue(ctx, sid::rdmNoPermission, NoPermission(header));
}

// The user-information and job-control steps of the device sheet's apply and
// OK: the plug-in gets the device items; a network key the user did not
// enter is emptied; without an authentication mode there is no secure mode.
void ApplyDeviceUserInfo(PrinterContext* ctx) {
    const uint32_t presence = GetUserInfoPresence(ctx, kPresenceNetworkKey);
    JobControlConnect(ctx);
    if (!(presence & kPresenceNetworkKey)) {
        if (core::SettingDescriptor* d = core::FindContextSetting(ctx, sid::wdmAuthenticationNetworkKey))
            core::SetSettingText(ctx, d, TEXT(""));
        // The key is a secret: it stays neither in the setting readers'
        // scratch nor in the Advanced page's box.
        if (ctx->workArea) core::WipeBytes(ctx->workArea->textScratch, sizeof ctx->workArea->textScratch);
        const core::PageDescriptor* page = core::FindPage(ctx->pageTable, int16_t(pid::kAdvanced));
        if (page && page->window)
            SetDlgItemTextW(static_cast<HWND>(page->window), cid::kAdvancedEditNetworkKey, TEXT(""));
    }
    JobControlWriteItems(ctx, kDeviceItems);
    if (core::GetSettingValue(ctx, sid::rdmPrnFuncAuthenticationMode) == 0)
        core::SetSettingValue(ctx, sid::rdmPrnFuncAuthenticationSecureMode, 0);
    JobControlDisconnect(ctx);
}

void SetHostResult(const SheetHost* host, LONG_PTR result) {
    if (host && host->callback && host->handle)
        host->callback(host->handle, kCpsSetResult, reinterpret_cast<LPARAM>(host->handle), result);
}

LONG DeviceSheetInit(PropSheetUiInfo* info, DEVICEPROPERTYHEADER* header, const PRINTER_INFO_2W* printerInfo,
                     int client) {
    PrinterContext* ctx = CreateContextWithInfo(header->hPrinter, nullptr, nullptr, core::kOwnerUserInterface,
                                                printerInfo);
    if (!ctx) return -1;
    auto* sheet = static_cast<DeviceSheet*>(core::AllocZeroed(sizeof(DeviceSheet)));
    SheetHost* host = SheetHostOf(ctx);
    if (!ctx->modelImage || !ctx->devmode || !sheet || !host) {
        core::FreeMemory(sheet);
        DestroyContext(ctx);
        return -1;
    }
    CheckDevmodeState(ctx);
    // The device sheet runs no print-server configuration sync.
    if (!OpenUserData(ctx, printerInfo, client, false)) {
        core::FreeMemory(sheet);
        DestroyContext(ctx);
        return -1;
    }
    SetSheetOpeningValues(ctx);
    if (core::GetSettingValue(ctx, sid::rdmServerClientMode) != 1 && core::IsBidiFileFlagOn(ctx))
        core::LoadBidiSettingsFile(ctx);
    DispatchBidiRefreshEvent(ctx, 0);
    SetSheetEnvironment(ctx, header);
    core::ReadJobControlItems(ctx, kDeviceItems);
    // Once after installation a user with the right to change the printer
    // is asked for its options (unless the device answers) and the preset
    // list is brought up to date.
    if (core::GetSettingValue(ctx, sid::rdmNoPermission) == 0 && core::GetSettingValue(ctx, sid::rdmBiDirect) == 0)
        RefreshPresetsAfterInstall(ctx, kPresetRefreshDeviceSheet);
    if (!MergeInputDevmode(ctx, nullptr, kDeviceSheetMerge)) {
        core::FreeMemory(sheet);
        DestroyContext(ctx);
        return -1;
    }
    sheet->ctx = ctx;
    sheet->header = header;
    info->UserData = reinterpret_cast<ULONG_PTR>(sheet);
    RequestDirectoryUpdate(header->hPrinter);
    // The user's region as it is now, not as the stored settings remember it.
    core::ApplyRegionalDefaults(ctx);
    SetSheetEnvironment(ctx, header);
    host->sheetKind = kDeviceSheet;
    host->permission = NoPermission(header) ? 0 : 1;
    host->applied = 0;
    host->callback = info->pfnComPropSheet;
    host->handle = info->hComPropSheet;
    // The count does not decide: the sheet opens with the pages the host took.
    AddSheetPages(ctx, kDeviceSheet, info->pfnComPropSheet, info->hComPropSheet);
    return 1;
}

// The accepted mark of the device sheet PrinterProperties runs on this
// thread: the answer does not depend on the common library passing the
// sheet's set result back (Wine's hands back 0).
thread_local LONG_PTR* t_deviceAccepted = nullptr;

LONG DeviceSheetDestroy(PropSheetUiInfo* info, DeviceSheet* sheet) {
    PrinterContext* ctx = sheet->ctx;
    if (ctx->workArea && ctx->workArea->dialogAccepted == 1) {
        ApplyDeviceUserInfo(ctx);
        StorePrinterSettings(ctx);
        SaveCustomSetup(ctx);
        // The saved printer-level settings decide which presets apply.
        RefreshPresetsAfterInstall(ctx, kPresetRefreshDeviceSaved);
        if (core::IsPrinterDataWritable(ctx)) core::ClearBidiSettingsFile(ctx);
        sheet->result = 1;
        if (t_deviceAccepted) *t_deviceAccepted = 1;
        if (info->pfnComPropSheet)
            info->pfnComPropSheet(info->hComPropSheet, kCpsSetResult, reinterpret_cast<LPARAM>(info->hComPropSheet),
                                  1);
    } else {
        sheet->result = 0;
    }
    // The sheet's context is not parked for the next opening on this handle:
    // it holds the sheet's own environment and whatever the user threw away
    // or could not store, which the printer does not have.
    DestroyContextCore(ctx, core::kReleaseDestroy);
    core::FreeMemory(sheet);
    info->UserData = 0;
    return 1;
}

}  // namespace

void StorePrinterSettings(PrinterContext* ctx) {
    core::SyncDevmodeFromSettings(ctx->devmode, ctx, 3);
    SavePrinterSettingsData(ctx->printer, ctx);
    StorePrinterConfiguration(ctx);
}

int ApplyDeviceSettings(PrinterContext* ctx) {
    SheetHost* host = SheetHostOf(ctx);
    if (!ctx || !host) return 0;
    const core::SettingWord presentMode = core::GetSettingValue(ctx, sid::rdmPresentUIMode);
    host->applied = 1;
    if (host->sheetKind == kDeviceSheet) {
        ApplyDeviceUserInfo(ctx);
        RefreshPresetsAfterInstall(ctx, kPresetRefreshDeviceSaved);
        StorePrinterSettings(ctx);
    } else {
        ApplyDocumentSettings(ctx);
    }
    core::FreeSnapshotLists(ctx);
    core::SnapshotSettings(ctx);
    core::ReadJobControlItems(ctx, core::kJobUserInfoItems);
    core::SetSettingValue(ctx, sid::rdmPresentUIMode, presentMode);
    if (host->callback && host->sheetKind == kDeviceSheet) {
        RequestDirectoryUpdate(ctx->printer);
        SetHostResult(host, 1);
    } else if (host->callback && host->document && (host->document->fMode & (DM_UPDATE | DM_OUT_BUFFER))) {
        // The applied device mode is the caller's now, whatever follows.
        SetHostResult(host, 1);
    }
    return 1;
}

int ProbePrinterPermission(HANDLE printer) {
    DWORD one = 1;
    return SetPrinterDataW(printer, const_cast<LPWSTR>(TEXT("Permission")), REG_DWORD, reinterpret_cast<BYTE*>(&one),
                           sizeof one) == ERROR_SUCCESS
               ? 1
               : 0;
}

void RequestDirectoryUpdate(HANDLE printer) {
    PRINTER_INFO_7W update{};
    update.pszObjectGUID = nullptr;
    update.dwAction = DSPRINT_UPDATE;
    SetPrinterW(printer, 7, reinterpret_cast<BYTE*>(&update), 0);
}

}  // namespace ui

using ui::PropSheetUiInfo;

extern "C" LONG WINAPI DrvDevicePropertySheets(PropSheetUiInfo* info, LPARAM lParam) {
    if (!info) return -1;
    auto* header = reinterpret_cast<DEVICEPROPERTYHEADER*>(info->lParamInit);
    if (!header) return -1;
    if (info->Reason == ui::kReasonDestroy) {
        if (!info->UserData) return -1;
        return ui::DeviceSheetDestroy(info, reinterpret_cast<ui::DeviceSheet*>(info->UserData));
    }
    // The opening checks of every other reason.
    int client = 0;
    BYTE* printerInfo = ui::RunOpeningChecks(header->hPrinter, &client);
    if (!printerInfo) return -1;
    LONG answer;
    if (info->Reason == ui::kReasonInit) {
        answer = ui::DeviceSheetInit(info, header, reinterpret_cast<const PRINTER_INFO_2W*>(printerInfo), client);
    } else if (!info->UserData) {
        answer = -1;
    } else {
        auto* sheet = reinterpret_cast<ui::DeviceSheet*>(info->UserData);
        ui::RequestDirectoryUpdate(header->hPrinter);
        answer = ui::AnswerCommonReason(info, lParam, header->pszPrinterName, &sheet->result);
    }
    core::FreeMemory(printerInfo);
    return answer;
}

extern "C" BOOL WINAPI PrinterProperties(HWND window, HANDLE printer) {
    DEVICEPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer;
    header.pszPrinterName = nullptr;
    if (!ui::ProbePrinterPermission(printer)) header.Flags |= DPS_NOPERMISSION;
    DWORD result = 1;
    LONG_PTR accepted = 0;
    LONG_PTR* const outer = ui::t_deviceAccepted;
    ui::t_deviceAccepted = &accepted;
    ui::RunCommonPropertySheet(window, reinterpret_cast<ui::PropSheetUiProc>(&DrvDevicePropertySheets),
                               reinterpret_cast<LPARAM>(&header), &result);
    ui::t_deviceAccepted = outer;
    return result != 0 || accepted != 0 ? TRUE : FALSE;
}
