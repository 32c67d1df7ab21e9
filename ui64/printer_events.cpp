// Printer events, driver upgrade, document events, the job query and the
// document-start text table (see printer_events.h).
#include "ui64/printer_events.h"

#include <cstring>
#include <initializer_list>

#include "common/context/environment.h"
#include "common/context/ini.h"
#include "common/context/library_procs.h"
#include "common/context/locks.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "ui64/document_properties.h"
#include "ui64/engine/page_hooks.h"
#include "ui64/install/batch_install.h"
#include "ui64/install/install_files.h"
#include "ui64/install/printer_initialisation.h"
#include "ui64/install/server_sync.h"
#include "ui64/install/user_data_check.h"
#include "ui64/job_control_ui.h"
#include "ui64/paths_language.h"
#include "ui64/printer_data_values.h"
#include "ui64/ui_context.h"

namespace ui {

namespace {

namespace sid = core::sid;

// Room for "HelpFileName" as read (bytes).
constexpr DWORD kHelpNameBytes = (MAX_PATH + 1) * sizeof(WCHAR);
// The document-start event of the page hook.
constexpr UINT kPageEventStartDoc = 101;
// The device-mode merge of a queued job: the job check and the caller's bits.
constexpr uint32_t kJobQueryMergeFlags = 0x8000008;
// Notifications of the job-control plug-in when a connection goes away, and
// when the printer itself is deleted.
constexpr DWORD kConnectionRemovedCodes[] = {2, 3, 4, 5, 8, 9, 10};
constexpr DWORD kPrinterRemovedCodes[] = {256, 257, 258};

// The escape's table: filled at every document start.
core::EscapeTextTable g_escapeTexts = core::kEscapeTextRows;

HANDLE OpenWithAccess(LPWSTR name, ACCESS_MASK access) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    return OpenPrinterW(name, &printer, &defaults) ? printer : nullptr;
}

// The first of the access rights that opens the printer, or null.
HANDLE OpenFirst(LPWSTR name, std::initializer_list<ACCESS_MASK> rights) {
    for (ACCESS_MASK access : rights)
        if (HANDLE printer = OpenWithAccess(name, access)) return printer;
    return nullptr;
}

// The spooler's identity calls live in the spooler's own library, which is
// only there inside the spooler: looked up by name, absent elsewhere (then
// the work runs as the caller).
HANDLE RevertToSpoolerIdentity() {
    HMODULE spooler = GetModuleHandleW(TEXT("spoolss.dll"));
    if (!spooler) return nullptr;
    using RevertFn = HANDLE(WINAPI*)();
    auto revert = core::LibraryProc<RevertFn>(spooler, "RevertToPrinterSelf");
    return revert ? revert() : nullptr;
}

void ResumeClientIdentity(HANDLE token) {
    if (!token) return;
    HMODULE spooler = GetModuleHandleW(TEXT("spoolss.dll"));
    if (!spooler) return;
    using ImpersonateFn = BOOL(WINAPI*)(HANDLE);
    auto impersonate = core::LibraryProc<ImpersonateFn>(spooler, "ImpersonatePrinterClient");
    if (impersonate) impersonate(token);
}

// The work of an event as the spooler's own identity; the client's identity
// comes back afterwards.
template <class Work>
BOOL AsSpooler(Work&& work) {
    HANDLE token = RevertToSpoolerIdentity();
    const BOOL result = work();
    ResumeClientIdentity(token);
    return result;
}

// A printer that goes takes its sections of the shared files with it (its
// lists, its bidirectional state, its first-use values and user code): no
// code outlives its printer, and a later printer of the same name starts
// afresh. Other printers' sections stay.
void ForgetPrinterSections(HANDLE printer) {
    WCHAR name[MAX_PATH + 1] = {};
    if (!GetPrinterNameOfPrinter(printer, name, MAX_PATH) || !name[0]) return;
    core::SettingsFilesLockScope lock(nullptr);
    WCHAR folder[MAX_PATH + 1] = {};
    if (core::GetDataDirOfPrinter(folder, MAX_PATH, printer)) RemovePrinterSections(folder, name);
    WCHAR user[MAX_PATH + 1] = {};
    if (core::GetUserDataDirOfPrinter(user, MAX_PATH, printer) && lstrcmpiW(user, folder) != 0)
        RemovePrinterSections(user, name);
}

BOOL AddConnection(LPWSTR name) {
    HANDLE printer = OpenFirst(name, {PRINTER_ALL_ACCESS, PRINTER_READ});
    if (!printer) return FALSE;
    BOOL result = FALSE;
    {
        PrinterInitialisationScope scope;
        result = InitializePrinter(printer, nullptr, kInitConnection) ? TRUE : FALSE;
    }
    // The user's own copy of the new connection's data, each step only
    // after the one before succeeded.
    if (!StampInstall(printer, kStampPrinterEvent, kStampMachine)) result = FALSE;
    if (result && (!CopyListFilesToUserFolder(printer) || !RefreshUserData(printer, 1) ||
                   CopyBatchInstallToUser(printer, nullptr) != 0))
        result = FALSE;
    ClosePrinter(printer);
    return result;
}

// Connection and printer removal: the job-control plug-in is told, under any
// access the user has (a user who may only print still reaches it).
void RemovePrinterOrConnection(LPWSTR name, bool connection) {
    HANDLE printer = OpenFirst(name, {PRINTER_ALL_ACCESS, SERVER_ALL_ACCESS, PRINTER_ACCESS_USE});
    if (!printer) return;
    if (core::PrinterContext* ctx = CreateContextMode(printer, nullptr, nullptr, 0, core::kOwnerUserInterface)) {
        JobControlConnect(ctx);
        if (connection) {
            if (core::SettingDescriptor* d = core::FindContextSetting(ctx, sid::rdmUserCode))
                core::SetSettingText(ctx, d, TEXT(""));
            JobControlWriteItems(ctx, 0x1);
            for (DWORD code : kConnectionRemovedCodes) JobControlNotify(ctx, code);
        } else {
            for (DWORD code : kPrinterRemovedCodes) JobControlNotify(ctx, code);
        }
        JobControlDisconnect(ctx);
        if (!connection) ForgetPrinterSections(printer);
        if (connection) {
            const WCHAR* dataIni = core::GetDataIniPath(ctx);
            const WCHAR* section = core::GetPrinterName(ctx);
            MarkBatchInstallDone(dataIni, section, 0, 0, printer);
            if (dataIni && section) core::IniWriteString(section, TEXT("DrvInstVersion"), TEXT(""), dataIni);
        }
        DestroyContext(ctx);
    }
    ClosePrinter(printer);
}

// What the initialise event does for a printer.
enum class InitialiseWork { kNothing, kInitialise, kSyncOnly };

InitialiseWork WorkOf(HANDLE printer) {
    if (IsBatchInstallDoneInPrinterData(printer))
        return IsServerSyncDue(printer) ? InitialiseWork::kSyncOnly : InitialiseWork::kNothing;
    // A printer with batch settings in the installation ini is left to the
    // driver's default device mode, which runs the batch installation and
    // answers the device mode it sets.
    if (HasBatchSettingsForPrinterHandle(printer)) return InitialiseWork::kNothing;
    return InitialiseWork::kInitialise;
}

BOOL InitializeOnThisMachine(LPWSTR name) {
    HANDLE printer = OpenWithAccess(name, PRINTER_ALL_ACCESS);
    if (!printer) return FALSE;
    HANDLE token = RevertToSpoolerIdentity();
    BOOL result = TRUE;
    if (WorkOf(printer) != InitialiseWork::kNothing) {
        bool initialised = false;
        {
            PrinterInitialisationScope scope;
            // The driver's default conversion may have done the first use
            // while this process waited for the lock.
            const InitialiseWork work = WorkOf(printer);
            if (work == InitialiseWork::kInitialise) {
                initialised = InitializePrinter(printer, nullptr, kInitMachine) != 0;
                if (!initialised) result = FALSE;
            } else if (work == InitialiseWork::kSyncOnly) {
                // A sync that failed before is tried again; its failure
                // leaves the printer as it was and is tried at the next event.
                SyncInitialisedPrinter(printer);
            }
        }
        if (initialised && !StampInstall(printer, kStampPrinterEvent, kStampMachine)) result = FALSE;
    }
    ResumeClientIdentity(token);
    ClosePrinter(printer);
    return result;
}

}  // namespace

// ---- document-start text table ------------------------------------------------------------

int BuildLanguageDllPath(HANDLE printer, WCHAR* buffer) {
    if (!buffer) return 0;
    buffer[0] = 0;
    WCHAR help[MAX_PATH + 2] = {};
    GetHelpFileNameData(help, kHelpNameBytes, printer);
    help[MAX_PATH] = 0;
    for (const WCHAR* p = help; *p; ++p)
        if (*p == TEXT('\\') || *p == TEXT('/') || *p == TEXT(':')) return 0;
    if (lstrcmpW(help, TEXT("..")) == 0) return 0;
    WCHAR path[MAX_PATH + 1] = {};
    core::GetDriverDirectoryOfPrinter(printer, path);
    path[MAX_PATH] = 0;
    const size_t dirLength = size_t(lstrlenW(path));
    const size_t helpLength = size_t(lstrlenW(help));
    if (dirLength + helpLength + 4 > MAX_PATH) return 0;
    std::memcpy(path + dirLength, help, helpLength * sizeof(WCHAR));
    path[dirLength + helpLength] = 0;
    // The text after the last dot of the file name, or the whole name without one.
    const WCHAR* extension = core::FindExtension(path, nullptr);
    if (!extension) return 0;
    const size_t at = size_t(extension - path);
    if (at + 4 > MAX_PATH) return 0;
    lstrcpynW(path + at, TEXT("dll"), 4);
    std::memcpy(buffer, path, sizeof path);
    return 1;
}

void LoadLanguageDll(HANDLE printer, HMODULE* library) {
    if (!library || *library) return;
    WCHAR path[MAX_PATH + 1] = {};
    if (BuildLanguageDllPath(printer, path)) *library = LoadLibraryW(path);
}

void LoadLanguageString(HANDLE printer, HMODULE* library, UINT stringId, WCHAR* text, int capacity) {
    if (!text || capacity < 1) return;
    text[0] = 0;
    LoadLanguageDll(printer, library);
    if (library && *library) LoadStringW(*library, stringId, text, capacity);
    text[capacity - 1] = 0;
}

void FreeLibraryIfLoaded(HMODULE library) {
    if (library) FreeLibrary(library);
}

void FillEscapeTextTable(HANDLE printer, core::EscapeTextTable* table) {
    if (!table) return;
    HMODULE library = nullptr;
    for (core::EscapeTextEntry& row : *table) {
        if (row.valueId == 0) break;
        LoadLanguageString(printer, &library, row.stringId, row.text, core::kEscapeTextChars);
    }
    FreeLibraryIfLoaded(library);
}

void SendStringTableToGraphics(HANDLE printer, HDC dc) {
    FillEscapeTextTable(printer, &g_escapeTexts);
    ExtEscape(dc, core::kEscapeTextTable, int(sizeof g_escapeTexts), reinterpret_cast<LPCSTR>(g_escapeTexts.data()),
              0, nullptr);
}

}  // namespace ui

// ---- entry points --------------------------------------------------------------------------------

extern "C" BOOL WINAPI DrvPrinterEvent(LPWSTR printerName, INT event, DWORD flags, LPARAM lParam) {
    (void)flags;
    (void)lParam;
    switch (event) {
    case PRINTER_EVENT_ADD_CONNECTION:
        return ui::AsSpooler([&] { return ui::AddConnection(printerName); });
    case PRINTER_EVENT_DELETE_CONNECTION:
        ui::AsSpooler([&] {
            ui::RemovePrinterOrConnection(printerName, true);
            return TRUE;
        });
        return TRUE;
    case PRINTER_EVENT_INITIALIZE:
        return ui::InitializeOnThisMachine(printerName);
    case PRINTER_EVENT_DELETE:
        ui::RemovePrinterOrConnection(printerName, false);
        return TRUE;
    default:
        return TRUE;
    }
}

extern "C" BOOL WINAPI DrvUpgradePrinter(DWORD level, LPBYTE info) {
    const auto* upgrade = reinterpret_cast<const DRIVER_UPGRADE_INFO_1*>(info);
    HANDLE printer = level == 1 && upgrade && upgrade->pPrinterName
                         ? ui::OpenWithAccess(upgrade->pPrinterName, PRINTER_ALL_ACCESS)
                         : nullptr;
    if (!printer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BOOL result = FALSE;
    if (!ui::CheckUserDataForPrinter(printer)) {
        ClosePrinter(printer);
        return FALSE;
    }
    if (core::PrinterContext* ctx =
            ui::CreateContextMode(printer, nullptr, nullptr, 0, core::kOwnerUserInterface)) {
        result = ui::WriteDriverFileNames(printer, ctx);
        ui::DestroyContext(ctx);
    }
    ClosePrinter(printer);
    return result;
}

extern "C" INT WINAPI DrvDocumentEvent(HANDLE printer, HDC dc, INT escape, ULONG inputSize, PVOID input,
                                       ULONG outputSize, PVOID output) {
    (void)inputSize, (void)input, (void)outputSize, (void)output;
    switch (escape & 0xFFFF) {
    case DOCUMENTEVENT_CREATEDCPRE:
    case DOCUMENTEVENT_CREATEDCPOST:
        return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_STARTDOC:
        // The check's answer does not stop the document.
        ui::CheckUserDataForPrinter(printer);
        ui::SendStringTableToGraphics(printer, dc);
        return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_STARTPAGE:
        ui::CheckUserDataForPrinter(printer);
        return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_STARTDOCPOST:
        ui::PageInitHook(nullptr, nullptr, nullptr, ui::kPageEventStartDoc, reinterpret_cast<WPARAM>(printer),
                         reinterpret_cast<LPARAM>(dc));
        return DOCUMENTEVENT_SUCCESS;
    default:
        return DOCUMENTEVENT_UNSUPPORTED;
    }
}

extern "C" BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO info) {
    if (!info) return FALSE;
    if (!info->pDevMode) return TRUE;
    // The job's form never decides: no job is refused for its form.
    // A user whose data cannot be brought up to date still prints.
    if (!ui::CheckUserDataForPrinter(info->hPrinter)) return TRUE;
    core::PrinterContext* ctx = ui::CreateContextMode(info->hPrinter, nullptr, nullptr, 0, core::kOwnerUserInterface);
    if (!ctx) return FALSE;
    const int merged = ui::MergeInputDevmode(ctx, info->pDevMode, ui::kJobQueryMergeFlags);
    ui::DestroyContext(ctx);
    return merged ? TRUE : FALSE;
}
