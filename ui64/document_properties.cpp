// The document settings of a printer as the print subsystem and applications
// reach them: the printing-preferences sheet (also called without a sheet to
// fill a device mode silently), DrvDocumentProperties and
// DrvAdvancedDocumentProperties.
#include <cstring>

#include "common/context/block_refs.h"
#include "common/context/build_switches.h"
#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/locks.h"
#include "common/context/strings.h"
#include "common/devcomm/bidi_files.h"
#include "common/devcomm/job_control.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/devmode/public_fields.h"
#include "common/devmode/upgrade.h"
#include "common/devmode/validation.h"
#include "common/persist/printer_data_store.h"
#include "common/persist/section_transfer.h"
#include "common/settings/setting_helpers.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "ui64/bidi_options.h"
#include "ui64/convert_devmode.h"
#include "ui64/devmode_requests.h"
#include "ui64/document_properties.h"
#include "ui64/engine/control_values.h"
#include "ui64/features/settings_files_ui.h"
#include "ui64/install/first_use.h"
#include "ui64/install/preset_refresh.h"
#include "ui64/install/printer_initialisation.h"
#include "ui64/install/server_sync.h"
#include "ui64/install/user_data_check.h"
#include "ui64/job_control_ui.h"
#include "ui64/module_services.h"
#include "ui64/printer_data_values.h"
#include "ui64/sheet_hosting.h"
#include "ui64/ui_context.h"

namespace ui {

namespace sid = core::sid;
namespace pub = core::dmo;
using core::PrinterContext;

namespace {

constexpr DWORD kDmAdvanced = 0x10;
constexpr DWORD kDmNoPermission = 0x20;
constexpr DWORD kDmUserDefault = 0x40;
constexpr DWORD kDmWantOutput = DM_UPDATE | DM_OUT_BUFFER;
constexpr LONG kIdOk = 1;
constexpr LONG kIdCancel = 2;
constexpr uint32_t kSheetMergeTag = 0x2000000u;
// Job-control items of the document sheet's OK: written first, then the
// user's item read back; the password item written again once emptied.
constexpr uint32_t kCloseWriteItems = 16542;
constexpr uint32_t kCloseReadItems = 1;
constexpr uint32_t kPasswordItem = 4096;
// Job-control items of the document sheet's apply: written, then the
// user's item read back.
constexpr uint32_t kApplyWriteItems = 22686;
constexpr uint32_t kApplyReadItems = 1;
// The plug-in's notification that the sign-in name is gone.
constexpr DWORD kNotifyNoUserName = 9;
// Bits of the user-information presence: the sign-in name, the password.
constexpr uint32_t kPresenceUserName = 1;
constexpr uint32_t kPresencePassword = 2;

// The sheet state of a document context between INIT and DESTROY.
struct DocumentSheet {
    PrinterContext* ctx;
    DOCUMENTPROPERTYHEADER* header;
    PropSheetUiInfo* info;
    LONG_PTR result;
    int accepted;  // set when the user accepts the sheet with OK
    // The output device mode as the merged input made it at INIT (DM_OUT_BUFFER
    // only): what Cancel leaves in the caller's output, so the buffer holds a
    // valid device mode whatever the window system answers the application.
    BYTE* cancelOutput;
    // The device's tray defaults were taken into this sheet's settings for
    // the first time (bidirectional data present, "BidiExFlag" not set): the
    // settings as they were then, kept so that a cancelled sheet still
    // stores them once.
    int traysApplied;
    BYTE* traySettings;
};

// The answer of a sheet DocumentPropertiesCore shows on this thread: the
// sheet's own result (1 accepted with OK, 0 cancelled), written when the sheet
// is destroyed. The common library's result word is not the answer: it does
// not tell Cancel from OK on every system.
struct SheetOutcome {
    const DOCUMENTPROPERTYHEADER* header;
    LONG result;
};
thread_local SheetOutcome* t_sheetOutcome = nullptr;

uint16_t Size16(const BYTE* dm) { return core::ReadLe16(dm + pub::Size); }
uint16_t Extra16(const BYTE* dm) { return core::ReadLe16(dm + pub::DriverExtra); }

// The size a caller's device mode claims; 0 when it is too small to be one.
size_t ClaimedSize(const BYTE* dm) {
    if (!dm) return 0;
    const size_t size = size_t(Size16(dm)) + Extra16(dm);
    return Size16(dm) < core::kDevmodeMinPublicSize ? 0 : size;
}

void SetEnvironmentBytes(PrinterContext* ctx, DWORD fMode) {
    // A 64-bit system is always Windows 2000 or later and never one of its
    // early service packs.
    core::SetSettingValue(ctx, sid::rdmCallSrc, (fMode & kDmUserDefault) ? 1 : 0);
    core::SetSettingValue(ctx, sid::rdmOSKind, 2);
    core::SetSettingValue(ctx, sid::rdmNoPermission, (fMode & kDmNoPermission) ? 1 : 0);
}

// Companion bytes and the user-code request, kept across a merge.
struct KeptBytes {
    core::SettingWord bn, kv, userCodeGet;
};
KeptBytes KeepBytes(PrinterContext* ctx) {
    return {core::GetSettingValue(ctx, sid::rdmBNInstalled), core::GetSettingValue(ctx, sid::rdmKVInstalled),
            core::GetSettingValue(ctx, sid::rdmUserCodeGet)};
}
void PutBackBytes(PrinterContext* ctx, const KeptBytes& kept) {
    core::SetSettingValue(ctx, sid::rdmBNInstalled, kept.bn);
    core::SetSettingValue(ctx, sid::rdmKVInstalled, kept.kv);
    const core::SettingWord code = kept.userCodeGet == 1 ? 1 : 0;
    core::SetSettingValue(ctx, sid::rdmUserCodeGet, code);
    core::SetSettingValue(ctx, sid::rdmUserCodeDLL, code);
}

// The bidirectional state when the sheet opens; true when the device's tray
// defaults are to be taken into the settings for the first time (they then
// are, once before the merge of the input and once after it).
bool OpenBidiState(PrinterContext* ctx) {
    const bool client = core::GetSettingValue(ctx, sid::rdmServerClientMode) == 1;
    if (!client && core::IsBidiFileFlagOn(ctx)) core::LoadBidiSettingsFile(ctx);
    RefreshBidiOnOpen(ctx, 0);
    const bool traysDone = IsBidiExFlagSet(ctx) != 0;
    const bool bidiOn = !client && core::HasBidiFileFlag(ctx) ? core::IsBidiFileFlagOn(ctx) != 0
                                                               : core::IsBidiFlagOn(ctx->printer, ctx) != 0;
    if (!bidiOn || traysDone) return false;
    ApplyDeviceTrayDefaultsOnce(ctx);
    return true;
}

void SetCollate(BYTE* dm, PrinterContext* ctx) {
    core::ApplyCollatePolicy(dm, ctx, nullptr, core::CollateTake::kOnOff);
}

void EmptySettingText(PrinterContext* ctx, uint16_t id) {
    if (core::SettingDescriptor* d = core::FindContextSetting(ctx, id)) core::SetSettingText(ctx, d, TEXT(""));
}

// The user-information and job-control steps of the document sheet's OK:
// the plug-in gets the document's items; a sign-in name or password the user
// left empty (both while the authentication mode is off) is emptied in the
// settings too: the plug-in is told the name is gone and is given the emptied
// password; then the user's item is read back.
void CloseUserInfo(PrinterContext* ctx) {
    JobControlConnect(ctx);
    JobControlWriteItems(ctx, kCloseWriteItems);
    const uint32_t presence = GetUserInfoPresence(ctx, kPresenceUserName | kPresencePassword);
    if (!(presence & kPresenceUserName)) {
        JobControlNotify(ctx, kNotifyNoUserName);
        EmptySettingText(ctx, sid::wdmAuthenticationUserName);
    }
    if (!(presence & kPresencePassword)) {
        EmptySettingText(ctx, sid::wdmAuthenticationPassword);
        JobControlWriteItems(ctx, kPasswordItem);
    }
    JobControlReadItems(ctx, kCloseReadItems);
    JobControlDisconnect(ctx);
}

}  // namespace

BYTE* RunOpeningChecks(HANDLE printer, int* client) {
    BYTE* block = core::GetPrinterInfo(printer, 2);
    if (!block) return nullptr;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(block);
    const int isClient = IsClientPrinter(printer, info);
    if (!isClient && !CheckUserData(printer, kCheckConnection, info)) {
        core::FreeMemory(block);
        return nullptr;
    }
    if (client) *client = isClient;
    return block;
}

int OpenUserData(PrinterContext* ctx, const PRINTER_INFO_2W* info, int client, bool serverLists) {
    // A renamed or copied printer is repaired before its user's copy of the
    // printer's data is checked.
    if (client) RepairRenamedPrinter(ctx);
    if (serverLists && core::IsFeatureEnabled(core::kSwitchPendraPortMonitor)) TakeOverServerUserLists(ctx);
    if (client && info && !CheckUserData(ctx->printer, kCheckConnection, info)) return 0;
    return 1;
}

void SetSheetOpeningValues(PrinterContext* ctx) {
    ApplySheetFirstUseValues(ctx);
    core::SetSettingValue(ctx, sid::rdmTSE, core::IsTerminalServerCached(ctx->printer) ? 1 : 0);
    core::SetSettingValue(ctx, sid::rdmAdmin, core::IsAdminForContext(ctx) ? 1 : 0);
}

void SaveCustomSetup(PrinterContext* ctx) {
    if (!IsSaveDeviceSetupOn(ctx)) return;
    CopyDefaultItemRanges(ctx);
    core::SettingsFilesLockScope lock(ctx);
    core::WritePrinterSettingsText(nullptr, core::kSettingsLanguage, ctx);
}

int MergeInputDevmode(PrinterContext* ctx, const DEVMODEW* input, uint32_t flags) {
    const BYTE* dm = reinterpret_cast<const BYTE*>(input);
    if (dm && ClaimedSize(dm) == 0) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    return core::MergeDevmode(ctx, dm, ClaimedSize(dm), flags);
}

void CheckDevmodeState(PrinterContext* ctx) {
    BYTE* dm = ctx->devmode;
    if (!dm) return;
    bool reset = size_t(Size16(dm)) + Extra16(dm) != core::kDevmodeTotalSize;
    if (!reset && !core::IsDevmodeCurrent(dm)) {
        if (core::IsDevmodeCompatible(dm) && core::CompareDevmodeVersion(dm) == 1)
            core::UpgradeDevmodeVersion(dm, ctx);
        else
            reset = true;
    }
    if (reset) {
        core::InitDefaultSettings(ctx);
        core::FreeFontLists(ctx);
        core::LoadPrinterSettings(ctx);
    }
}

void CopyContextDevmode(PrinterContext* ctx, const BYTE* input, BYTE* output) {
    const BYTE* own = ctx->devmode;
    if (!input) {
        std::memcpy(output, own, size_t(Size16(own)) + Extra16(own));
        return;
    }
    const BYTE* bySize = Size16(input) < Size16(own) ? input : own;
    const BYTE* byExtra = Extra16(input) < Extra16(own) ? input : own;
    core::WriteLe16(output + pub::SpecVersion, core::ReadLe16(bySize + pub::SpecVersion));
    core::WriteLe16(output + pub::Size, Size16(bySize));
    core::WriteLe16(output + pub::DriverVersion, core::ReadLe16(byExtra + pub::DriverVersion));
    core::WriteLe16(output + pub::DriverExtra, Extra16(byExtra));
    core::CopyDevmodeAcrossVersions(own, output);
}

// The context's whole device mode (this driver's public size, private part and
// driver version, whatever the caller's input had) into a caller's output,
// named for the printer as Windows names every device mode it hands out.
void CopyWholeDevmode(PrinterContext* ctx, BYTE* output) {
    CopyContextDevmode(ctx, nullptr, output);
    WCHAR* name = core::GetPrinterNameOfHandle(ctx->printer);
    core::PutDevmodeDeviceName(output, name);
    core::FreeMemory(name);
}

void WriteOutputDevmode(PrinterContext* ctx, BYTE* output, DWORD fMode) {
    // Collation is what the sheet shows: the Collate box writes the sort
    // setting, and the public field follows it, in the context's device mode
    // and so in every output copied from it. A field kept from an
    // application's input would undo the user's choice, since a later merge
    // of the output takes the sort setting from it.
    SetCollate(ctx->devmode, ctx);
    if (!(fMode & kDmWantOutput)) return;
    if (fMode & DM_OUT_BUFFER) WriteCapabilityReport(ctx);
    // The user information the printer's data keeps (the installation's
    // owner, user and document names) travels in every device mode handed out.
    LoadUserInfoItems(ctx, core::kJobUserInfoItems);
    if (output) CopyWholeDevmode(ctx, output);
}

namespace {

// The document's settings into the context's device mode (sync kind 3 at
// OK, 4 at an apply), the caller's output and the user's stored settings.
void StoreDocument(PrinterContext* ctx, BYTE* output, DWORD fMode, int syncKind) {
    // The N-up kind the sheet shows in words is the one the job prints: a
    // page order of another kind left behind (a rule's action that set the
    // kind alone) follows it, so that the device mode handed back passes the
    // check of its order unchanged when the application merges it again.
    core::MatchNupKindAndOrder(ctx, core::NupLead::kKind);
    core::SyncDevmodeFromSettings(ctx->devmode, ctx, syncKind);
    WriteOutputDevmode(ctx, output, fMode);
    core::SaveDocumentSettings(ctx->printer, ctx);
}

LONG SilentPath(DOCUMENTPROPERTYHEADER* header, const PRINTER_INFO_2W* info, int client) {
    header->cbOut = core::kDevmodeTotalSize;
    const DWORD fMode = header->fMode;
    if (fMode == 0 || !header->pdmOut) return LONG(core::kDevmodeTotalSize);
    PrinterContext* ctx = CreateContextWithDevmode(header->hPrinter, nullptr, nullptr, core::kOwnerSilentDevmode,
                                                   int(fMode), info);
    if (!ctx) return -1;
    if (!ctx->modelImage || !ctx->devmode) {
        DestroyContext(ctx);
        return -1;
    }
    CheckDevmodeState(ctx);
    if (!OpenUserData(ctx, info, client, true)) {
        DestroyContext(ctx);
        return -1;
    }
    SetEnvironmentBytes(ctx, fMode);
    core::SetSettingValue(ctx, sid::rdmServerClientMode, core::IsRemotePrinter(ctx) == 1 ? 1 : 0);
    const KeptBytes kept = KeepBytes(ctx);
    if ((fMode & DM_IN_BUFFER) && header->pdmIn) {
        if (!MergeInputDevmode(ctx, header->pdmIn, fMode | 0x22000008u)) {
            DestroyContext(ctx);
            return -1;
        }
        PutBackBytes(ctx, kept);
    }
    WriteOutputDevmode(ctx, reinterpret_cast<BYTE*>(header->pdmOut), fMode);
    DestroyContext(ctx);
    return 1;
}

LONG SheetInit(PropSheetUiInfo* info, DOCUMENTPROPERTYHEADER* header, const PRINTER_INFO_2W* printerInfo,
               int client) {
    PrinterContext* ctx = CreateContextWithInfo(header->hPrinter, nullptr, nullptr, core::kOwnerUserInterface,
                                                printerInfo);
    if (!ctx) return -1;
    auto* sheet = static_cast<DocumentSheet*>(core::AllocZeroed(sizeof(DocumentSheet)));
    if (!ctx->modelImage || !ctx->devmode || !sheet) {
        core::FreeMemory(sheet);
        DestroyContext(ctx);
        return -1;
    }
    auto fail = [&] {
        core::FreeMemory(sheet->traySettings);
        core::FreeMemory(sheet->cancelOutput);
        core::FreeMemory(sheet);
        DestroyContext(ctx);
        return LONG(-1);
    };
    CheckDevmodeState(ctx);
    if (!OpenUserData(ctx, printerInfo, client, true)) return fail();
    SetSheetOpeningValues(ctx);
    SetEnvironmentBytes(ctx, header->fMode);
    core::SetSettingValue(ctx, sid::rdmPropertyType, 0);
    if (OpenBidiState(ctx)) {
        sheet->traysApplied = 1;
        sheet->traySettings = static_cast<BYTE*>(core::AllocZeroed(core::kDevmodeWorkSize));
        if (!sheet->traySettings) return fail();
    }
    const KeptBytes kept = KeepBytes(ctx);
    // The printer's own printing preferences (not an application's) with the
    // right to change them refresh the preset list once after installation.
    if (core::GetSettingValue(ctx, sid::rdmCallSrc) == 1 && core::GetSettingValue(ctx, sid::rdmNoPermission) == 0)
        RefreshPresetsAfterInstall(ctx, kPresetRefreshDocumentSheet);
    // Where job notification is offered and the sheet is no present-only
    // view, the notification library's switches are asked now and kept over
    // those the incoming device mode brings.
    uint32_t mergeTag = kSheetMergeTag;
    if (core::IsFunctionAvailable(ctx, core::kFunctionJobNotification) &&
        core::GetSettingValue(ctx, sid::rdmPresentUIMode) == 0) {
        core::QueryPrintNotification(ctx, 1);
        mergeTag |= core::kMergeFlagKeepJobSupport;
    }
    if (!MergeInputDevmode(ctx, header->pdmIn, mergeTag | header->fMode)) return fail();
    PutBackBytes(ctx, kept);
    if ((header->fMode & DM_OUT_BUFFER) && header->pdmOut) {
        sheet->cancelOutput = static_cast<BYTE*>(core::AllocZeroed(core::kDevmodeTotalSize));
        if (!sheet->cancelOutput) return fail();
        WriteOutputDevmode(ctx, sheet->cancelOutput, DM_OUT_BUFFER);
    }
    // The user's region as it is now, not as the stored or incoming device
    // mode remembers it (a Cancel hands back the merged input as it was).
    core::ApplyRegionalDefaults(ctx);
    if (sheet->traysApplied) {
        ApplyDeviceTrayDefaultsOnce(ctx);
        std::memcpy(sheet->traySettings, ctx->devmode, core::kDevmodeWorkSize);
    }
    sheet->ctx = ctx;
    sheet->header = header;
    sheet->info = info;
    ctx->workArea->sheetModeFlags = header->fMode;
    if (SheetHost* host = SheetHostOf(ctx)) {
        host->sheetKind = kDocumentSheet;
        host->permission = 1;
        host->applied = 0;
        host->callback = info->pfnComPropSheet;
        host->handle = info->hComPropSheet;
        host->document = header;
    }
    info->UserData = reinterpret_cast<ULONG_PTR>(sheet);
    // The count does not decide: the sheet opens with the pages the host took.
    AddSheetPages(ctx, kDocumentSheet, info->pfnComPropSheet, info->hComPropSheet);
    return 1;
}

LONG SheetDestroy(PropSheetUiInfo* info, DocumentSheet* sheet) {
    PrinterContext* ctx = sheet->ctx;
    // OK of the sheet (its apply) left the accepted flag set; Cancel cleared it.
    sheet->accepted = ctx->workArea && ctx->workArea->dialogAccepted ? 1 : 0;
    if (sheet->accepted) {
        const DOCUMENTPROPERTYHEADER* header = sheet->header;
        CloseUserInfo(ctx);
        if (header->fMode & kDmWantOutput)
            StoreDocument(ctx, reinterpret_cast<BYTE*>(header->pdmOut), header->fMode, 3);
        if (sheet->traysApplied) SetBidiExFlag(ctx);
        SaveCustomSetup(ctx);
        sheet->result = 1;
    } else if (SheetHost* host = SheetHostOf(ctx); host && host->applied) {
        // Cancel after an apply: the applied settings were written and
        // stored then and stay; the sheet answers OK, as the caller's output
        // holds the applied device mode.
        if (sheet->traysApplied) SetBidiExFlag(ctx);
        sheet->result = 1;
    } else {
        if (sheet->cancelOutput)
            std::memcpy(sheet->header->pdmOut, sheet->cancelOutput, core::kDevmodeTotalSize);
        // The device's tray defaults taken at the opening are kept once even
        // when the sheet is cancelled; the sheet still answers Cancel.
        if (sheet->traysApplied) {
            std::memcpy(ctx->devmode, sheet->traySettings, core::kDevmodeWorkSize);
            core::SyncDevmodeFromSettings(ctx->devmode, ctx, 3);
            core::SaveDocumentSettings(ctx->printer, ctx);
            SetBidiExFlag(ctx);
        }
        sheet->result = 0;
    }
    // The host learns the sheet's result (CPSUI_OK or CPSUI_CANCEL) from this
    // sheet itself, Cancel included: a host that starts from OK would answer
    // OK for a cancelled sheet otherwise.
    if (info->pfnComPropSheet)
        info->pfnComPropSheet(info->hComPropSheet, kCpsSetResult, reinterpret_cast<LPARAM>(info->hComPropSheet),
                              sheet->result);
    if (t_sheetOutcome && t_sheetOutcome->header == sheet->header) t_sheetOutcome->result = LONG(sheet->result);
    DestroyContext(ctx);
    core::FreeMemory(sheet->cancelOutput);
    core::FreeMemory(sheet->traySettings);
    core::FreeMemory(sheet);
    info->UserData = 0;
    return 1;
}

}  // namespace

void ApplyDocumentSettings(PrinterContext* ctx) {
    JobControlConnect(ctx);
    JobControlWriteItems(ctx, kApplyWriteItems);
    JobControlReadItems(ctx, kApplyReadItems);
    JobControlDisconnect(ctx);
    const SheetHost* host = SheetHostOf(ctx);
    const DOCUMENTPROPERTYHEADER* header = host ? host->document : nullptr;
    if (!header) return;
    StoreDocument(ctx, reinterpret_cast<BYTE*>(header->pdmOut), header->fMode, 4);
}

LONG DocumentPropertiesCore(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output, DEVMODEW* input,
                            DWORD fMode) {
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer;
    header.pszPrinterName = deviceName;
    header.pdmIn = input;
    header.pdmOut = output;
    header.fMode = fMode;
    if (fMode & DM_IN_PROMPT) {
        // A sheet that never reaches its end (no INIT) counts as cancelled.
        SheetOutcome outcome{&header, 0};
        SheetOutcome* const outer = t_sheetOutcome;
        t_sheetOutcome = &outcome;
        DWORD result = 0;
        const LONG answer = RunCommonPropertySheet(
            window, reinterpret_cast<PropSheetUiProc>(&DrvDocumentPropertySheets), reinterpret_cast<LPARAM>(&header),
            &result);
        t_sheetOutcome = outer;
        return answer < 0 ? answer : outcome.result;
    }
    // An application's call: no printer information, the renamed-printer
    // repair runs (it finds nothing to do for a current name).
    return SilentPath(&header, nullptr, 1);
}

}  // namespace ui

using ui::PropSheetUiInfo;

extern "C" LONG WINAPI DrvDocumentPropertySheets(PropSheetUiInfo* info, LPARAM lParam) {
    auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info ? info->lParamInit : lParam);
    if (!header) return -1;
    // A caller without a printer handle names the printer (Wine's spooler
    // asks a new printer's default device mode so): it is opened for the
    // call, after its first use if the spooler never sent the initialise event.
    if (const LONG answer = info ? 0 : ui::AnswerDefaultDevmodeByName(header)) return answer;
    ui::NamedPrinterForCall named(&header->hPrinter, header->pszPrinterName);
    // DESTROY releases the sheet's context whatever the printer answers now.
    if (info && info->Reason == ui::kReasonDestroy) {
        if (!info->UserData) return -1;
        return ui::SheetDestroy(info, reinterpret_cast<ui::DocumentSheet*>(info->UserData));
    }
    BYTE* printerInfo = nullptr;
    int client = 0;
    if (info || (header->fMode != 0 && header->pdmOut)) {
        printerInfo = ui::RunOpeningChecks(header->hPrinter, &client);
        if (!printerInfo) return -1;
    }
    const auto* pi2 = reinterpret_cast<const PRINTER_INFO_2W*>(printerInfo);
    LONG answer;
    if (!info) {
        answer = ui::SilentPath(header, pi2, client);
    } else if (info->Reason == ui::kReasonInit) {
        answer = ui::SheetInit(info, header, pi2, client);
    } else if (!info->UserData) {
        answer = -1;
    } else {
        auto* sheet = reinterpret_cast<ui::DocumentSheet*>(info->UserData);
        answer = ui::AnswerCommonReason(info, lParam, header->pszPrinterName, &sheet->result);
    }
    core::FreeMemory(printerInfo);
    return answer;
}

extern "C" LONG WINAPI DrvDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                                             DEVMODEW* input, DWORD fMode) {
    // The size query; a prompting call without an output buffer still shows
    // the sheet (the output is only needed with DM_OUT_BUFFER).
    if (fMode == 0 || (!output && !(fMode & DM_IN_PROMPT))) return LONG(core::kDevmodeTotalSize);
    // The user's copy of the printer's data is brought up to date first; the
    // sheet and the silent path make their own checks.
    ui::CheckUserDataForPrinter(printer);
    const LONG result = ui::DocumentPropertiesCore(window, printer, deviceName, output, input, fMode);
    if (result > 0) return ui::kIdOk;
    if (result == 0) return ui::kIdCancel;
    return result;
}

extern "C" LONG WINAPI DrvAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName,
                                                     DEVMODEW* output, DEVMODEW* input) {
    if (!output) return LONG(core::kDevmodeTotalSize);
    ui::CheckUserDataForPrinter(printer);
    const DWORD fMode = ui::kDmAdvanced | DM_IN_PROMPT | DM_OUT_BUFFER;
    return ui::DocumentPropertiesCore(window, printer, deviceName, output, input, fMode) > 0 ? 1 : 0;
}
