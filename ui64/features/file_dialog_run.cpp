// Running the file dialogs: setting a dialog up for its kind, showing it,
// checking the choice, and the hooks (see file_dialogs.h).
#include <cstring>
#include <initializer_list>
#include <utility>

#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/context/registry.h"
#include "common/context/strings.h"
#include "common/persist/settings_files.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/dialog_proc.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/messages.h"
#include "ui64/engine/page_hooks.h"
#include "ui64/features/file_dialogs.h"
#include "ui64/features/settings_files_ui.h"
#include "ui64/install/scenario_export.h"
#include "ui64/module_services.h"
#include "ui64/printer_data_values.h"

namespace ui {

namespace {

namespace sid = core::sid;

// Strings of the resource library: filters and titles.
constexpr uint16_t kFilterSettings = 376;
constexpr uint16_t kFilterBitmap = 377;
constexpr uint16_t kFilterOverlay = 433;
constexpr uint16_t kTitleProfile = 917;
constexpr uint16_t kFilterProfile = 918;
constexpr uint16_t kFilterAll = 920;
constexpr uint16_t kTitleOpenSettings = 5002;
// The title of the settings-file dialogs of the Others page (Save... and
// Restore...) and of the preset save: one title for an open and a save
// dialog, so it names the file, not what is done with it.
constexpr uint16_t kTitleSettingsFile = 5003;
constexpr uint16_t kTitleBitmap = 5004;
constexpr uint16_t kTitleSaveOverlay = 5008;
constexpr uint16_t kTitleOpenOverlay = 5009;
constexpr uint16_t kTitleSaveSettingsAs = 5010;

// The notification of an accepted choice (CDN_FILEOK).
constexpr UINT kNotifyFileOk = 0u - 606u;
// The settings file saved from the save page reports why a save failed.
constexpr uint16_t kPageSaveSettingsAs = 4009;
// Flags of a settings file restored or rewritten for inspection: the preset
// part, with the driver-name probe.
constexpr uint32_t kInspectFlags = 0x20004;

// Name of the spool-folder value, kept both in the driver's registry (the all-printers folder) and
// in this printer's data; PrepareFolderDialog reads it and StoreSpoolFolder writes it.
constexpr WCHAR kSpoolValue[] = TEXT("SpoolDirectory");
// Reads pass two bytes less than this so the buffer's last WCHAR stays a terminator. The
// chosen-file copy moves all of these bytes, so a multi-file list with embedded terminators
// survives whole.
constexpr int kBufferBytes = kFileDialogChars * 2;  // 2,050

// Replacement open and save procedures shared by every context; a null member makes RunOpen or
// RunSave fall back to the common dialog call.
FileDialogProcs g_procs{nullptr, nullptr};

BOOL RunOpen(LPOPENFILENAMEW ofn) { return g_procs.open ? g_procs.open(ofn) : GetOpenFileNameW(ofn); }
BOOL RunSave(LPOPENFILENAMEW ofn) { return g_procs.save ? g_procs.save(ofn) : GetSaveFileNameW(ofn); }

// Appends one null-terminated string to the filter list at *at; 0 when it
// does not fit with the list's closing empty string.
int AppendFilter(WCHAR* filter, int* at, const WCHAR* text) {
    const int n = lstrlenW(text);
    // The 2 covers this string's terminator and the list's closing empty string: appending "*.bmp"
    // (5 chars) at position 0 needs 7 slots and leaves *at at 6, with slots 5 and 6 both zero.
    if (*at + n + 2 > kFileDialogChars) return 0;
    std::memcpy(filter + *at, text, size_t(n) * sizeof(WCHAR));
    *at += n;
    filter[(*at)++] = 0;
    // Written each time so the list stays double-terminated after every append; the next append
    // starts on this slot and overwrites it.
    filter[*at] = 0;
    return 1;
}

// The filter: pairs of a text of the resource library and its pattern.
void BuildFilter(core::PrinterContext* ctx, WCHAR* filter,
                 std::initializer_list<std::pair<uint16_t, const WCHAR*>> pairs) {
    // Zeroing first means a filter with no pairs, or one cut short, still reads as a list ending
    // in an empty string.
    std::memset(filter, 0, sizeof(WCHAR) * kFileDialogChars);
    int at = 0;
    for (const auto& [textId, pattern] : pairs) {
        WCHAR text[256] = {};
        core::LoadResourceString(ctx, textId, text, 256, 1);
        // An empty text would end the list: the pattern stands in for it.
        if (!text[0]) lstrcpynW(text, pattern, 256);
        // The first text or pattern that does not fit ends the filter; the pairs after it are
        // dropped.
        if (!AppendFilter(filter, &at, text) || !AppendFilter(filter, &at, pattern)) return;
    }
}

void LoadTitle(core::PrinterContext* ctx, uint16_t id, WCHAR* title) {
    core::LoadResourceString(ctx, id, title, kFileDialogChars, 1);
}

// The user's documents folder (Windows Vista and later), else the system
// folder.
void DocumentsFolder(WCHAR* buffer, UINT capacity) {
    buffer[0] = 0;
    // SHGetFolderPathW writes into a buffer of at least MAX_PATH characters, hence the capacity
    // check before it is called.
    if (IsVistaOrLater() && capacity >= MAX_PATH && SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, buffer)))
        return;
    // GetSystemDirectoryW answers the size it would need when the buffer is too small, so an
    // answer not below capacity means nothing usable was written.
    if (GetSystemDirectoryW(buffer, capacity) >= capacity) buffer[0] = 0;
}

// The initial name from a control's text, or the pattern when it is empty.
void NameFromControl(core::PrinterContext* ctx, uint16_t controlId, const WCHAR* pattern, WCHAR* name) {
    // Cleared first so a control without text (or a failed read) falls through to the pattern.
    name[0] = 0;
    GetControlText(ctx, controlId, name, kFileDialogChars);
    if (!name[0]) lstrcpynW(name, pattern, kFileDialogChars);
}

// The folder part of a name: up to its last backslash, which a drive root
// keeps ("C:\"); a name without a backslash after its first character whole.
void FolderOfName(const WCHAR* name, WCHAR* folder) {
    const int length = lstrlenW(name);
    int last = -1;
    // The scan starts at index 1, so a backslash in the first position never counts.
    for (int i = 1; i < length; ++i)
        if (name[i] == TEXT('\\')) last = i;
    if (last < 0) {
        lstrcpynW(folder, name, kFileDialogChars);
        return;
    }
    // A last backslash at index 2 is the root of a drive: "C:\a.bmp" keeps three characters,
    // "C:\", while "C:\dir\a.bmp" keeps six, "C:\dir". The +1 is lstrcpynW's room for the
    // terminator.
    const int keep = last == 2 ? 3 : last;
    lstrcpynW(folder, name, keep + 1 < kFileDialogChars ? keep + 1 : kFileDialogChars);
}

// The folder dialog's start: the stored folder of all printers, else this
// printer's, else the default one. A value that cannot be read is created
// empty.
void PrepareFolderDialog(core::PrinterContext* ctx, FileDialogBlock* block) {
    // The all-printers setting starts at 0 and becomes 1 only when the driver's registry holds a
    // non-empty folder; the dialog's check box and StoreSpoolFolder go by it.
    core::SetSettingValue(ctx, sid::wdmSpoolDirectoryAll, 0);
    WCHAR* folder = block->initialFolder;
    std::memset(folder, 0, sizeof block->initialFolder);
    // The last character stays a terminator, whatever the value holds.
    if (!core::ReadDriverRegistryText(kSpoolValue, reinterpret_cast<BYTE*>(folder), kBufferBytes - 2))
        WriteDriverRegistry(kSpoolValue, TEXT(""), sizeof(WCHAR));
    if (folder[0]) {
        core::SetSettingValue(ctx, sid::wdmSpoolDirectoryAll, 1);
    } else if (!core::ReadPrinterDataText(ctx->printer, reinterpret_cast<BYTE*>(folder), kBufferBytes - 2, kSpoolValue)) {
        static const WCHAR kEmpty[] = TEXT("");
        core::WritePrinterDataTyped(ctx->printer, reinterpret_cast<const BYTE*>(kEmpty), sizeof(WCHAR), REG_SZ,
                                    kSpoolValue);
    }
    // With neither value set, the dialog starts in the default folder (the Windows "temp" folder,
    // or the Windows folder itself).
    if (!folder[0]) DefaultSpoolFolder(folder, kFileDialogChars);
    // Undoes what InitFileDialogBlock set: the folder dialog runs with an empty name, no filter
    // and no default extension.
    block->fileName[0] = 0;
    block->ofn.lpstrFilter = nullptr;
    block->ofn.nFilterIndex = 0;
    block->ofn.lpstrCustomFilter = nullptr;
    block->ofn.lpstrDefExt = nullptr;
}

// The folder the folder dialog shows: item 0 of its folder list, then the
// items down to the selection, joined by backslashes.
void FolderOfList(HWND window, WCHAR* folder) {
    folder[0] = 0;
    // LB_ERR (-1) and a selection of 0 both yield item 0 alone.
    const LRESULT selection = SendDlgItemMessageW(window, kFolderList, LB_GETCURSEL, 0, 0);
    WCHAR item[MAX_PATH + 1];
    int used = 0;
    for (LRESULT i = 0; i <= (selection > 0 ? selection : 0); ++i) {
        const LRESULT length = SendDlgItemMessageW(window, kFolderList, LB_GETTEXTLEN, WPARAM(i), 0);
        // Items longer than the MAX_PATH + 1 buffer, or an LB_ERR length, end the walk with the
        // folder built so far.
        if (length < 0 || length > MAX_PATH) break;
        item[0] = 0;
        SendDlgItemMessageW(window, kFolderList, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item));
        const int n = lstrlenW(item);
        // The 2 leaves room for the separator and the terminator.
        if (used + n + 2 > kFileDialogChars) break;
        std::memcpy(folder + used, item, size_t(n) * sizeof(WCHAR));
        used += n;
        // Item 0 gets no separator after it; each later item does. With items "C:\", "Windows",
        // "temp" and selection 2, this builds "C:\Windows\temp\", and the trailing backslash is
        // then cut.
        if (i > 0) folder[used++] = TEXT('\\');
        folder[used] = 0;
    }
    // Only a path built past item 0 loses its trailing backslash, so a lone root item keeps its
    // own.
    if (selection >= 1 && used > 0 && folder[used - 1] == TEXT('\\')) folder[--used] = 0;
}

// Stores the chosen folder where the all-printers setting says; the default
// folder is stored as an empty value.
void StoreSpoolFolder(core::PrinterContext* ctx, const WCHAR* folder) {
    WCHAR fallback[kFileDialogChars];
    DefaultSpoolFolder(fallback, kFileDialogChars);
    // The comparison ignores case. Storing the default folder as an empty value sends later reads
    // back to DefaultSpoolFolder instead of a fixed path.
    const WCHAR* value = lstrcmpiW(folder, fallback) == 0 ? TEXT("") : folder;
    // The byte count includes the terminator, so an empty value is stored as one zero WCHAR.
    const DWORD bytes = DWORD(lstrlenW(value) + 1) * sizeof(WCHAR);
    if (core::GetSettingValue(ctx, sid::wdmSpoolDirectoryAll) == 1)
        WriteDriverRegistry(kSpoolValue, value, bytes);
    else
        core::WritePrinterDataTyped(ctx->printer, reinterpret_cast<const BYTE*>(value), bytes, REG_SZ, kSpoolValue);
}

core::PrinterContext* HookContext(HWND window) {
    // The context is stored by CommonHookMessage at WM_INITDIALOG; before that this answers null,
    // and every caller checks for it.
    return reinterpret_cast<core::PrinterContext*>(GetWindowLongPtrW(window, DWLP_USER));
}

// What both hooks do with the first message, the notifications, help and
// the context menu; 1 when the message was one of them (*answer holds the
// hook's answer).
int CommonHookMessage(HWND window, UINT message, LPARAM lParam, UINT_PTR* answer) {
    switch (message) {
    case WM_INITDIALOG: {
        const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lParam);
        // lParam of WM_INITDIALOG is the OPENFILENAMEW, whose lCustData InitFileDialogBlock set to
        // the context.
        auto* ctx = ofn ? reinterpret_cast<core::PrinterContext*>(ofn->lCustData) : nullptr;
        SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
        // On Vista and later the title bar's context-help button is removed by clearing
        // WS_EX_CONTEXTHELP.
        if (IsVistaOrLater())
            SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_CONTEXTHELP));
        if (ctx) RestoreHostWindowProcs(ctx, window);
        *answer = TRUE;
        return 1;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        core::PrinterContext* ctx = HookContext(window);
        // This flag is what RunFileDialogChecked requires, together with the kind's own check,
        // before it treats a choice as accepted.
        if (header && header->code == kNotifyFileOk && ctx && ctx->workArea) ctx->workArea->dialogAccepted = 1;
        *answer = TRUE;
        return 1;
    }
    // Help and the context menu are answered and go no further.
    case WM_HELP:
    case WM_CONTEXTMENU:
        *answer = TRUE;
        return 1;
    default:
        return 0;
    }
}

// The folder dialog's commands.
UINT_PTR FolderCommand(HWND window, core::PrinterContext* ctx, WPARAM wParam, LPARAM lParam) {
    EngineState* state = EngineStateOf(ctx);
    switch (LOWORD(wParam)) {
    case IDOK: {
        ClearConflictOnClose(ctx, WM_COMMAND, wParam, lParam, 0);
        if (!state) return FALSE;
        state->folderName[0] = 0;
        GetDlgItemTextW(window, kFolderNameField, state->folderName, kTextChars);
        // "*.*" in the name field counts as no typed folder and is cleared from the field.
        if (lstrcmpW(state->folderName, TEXT("*.*")) == 0) {
            state->folderName[0] = 0;
            SetDlgItemTextW(window, kFolderNameField, TEXT(""));
        }
        if (state->folderName[0]) return FALSE;  // the dialog changes into the typed folder
        WCHAR folder[kFileDialogChars];
        FolderOfList(window, folder);
        // The folder built from the list is stored immediately, where wdmSpoolDirectoryAll says,
        // before the dialog is closed.
        StoreSpoolFolder(ctx, folder);
        // The folder dialog always ends as cancelled: its result is the
        // stored value.
        SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    case IDCANCEL:
        ClearConflictOnClose(ctx, WM_COMMAND, wParam, lParam, 0);
        if (ctx && ctx->workArea) ctx->workArea->dialogAccepted = 0;
        return FALSE;
    // Routed through IDOK with a non-empty name field, so the branch that leaves a typed folder to
    // the common dialog takes it. If the default folder comes back empty, the list's folder is
    // stored instead.
    case kFolderDefaultButton: {
        WCHAR folder[kFileDialogChars];
        DefaultSpoolFolder(folder, kFileDialogChars);
        SetDlgItemTextW(window, kFolderNameField, folder);
        if (ctx && ctx->workArea) ctx->workArea->dialogAccepted = 0;
        SendMessageW(window, WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    // The box writes the setting at once, so a folder stored later goes to the place the box
    // shows.
    case kFolderAllPrintersBox:
        if (ctx)
            core::SetSettingValue(ctx, sid::wdmSpoolDirectoryAll,
                                  IsDlgButtonChecked(window, kFolderAllPrintersBox) == BST_CHECKED ? 1 : 0);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

FileDialogProcs SetFileDialogProcs(FileDialogProcs procs) {
    // The previous pair is returned so a caller can put it back.
    const FileDialogProcs old = g_procs;
    g_procs = procs;
    return old;
}

WCHAR* GetChosenFileBuffer(core::PrinterContext* ctx) {
    EngineState* state = EngineStateOf(ctx);
    return state ? state->chosenFiles : nullptr;
}

void DefaultSpoolFolder(WCHAR* buffer, UINT capacity) {
    if (!buffer || capacity == 0) return;
    buffer[0] = 0;
    const UINT n = GetSystemWindowsDirectoryW(buffer, capacity);
    // GetSystemWindowsDirectoryW answers the size it needs when the buffer is too small, and 0 on
    // failure; both leave an empty folder.
    if (n == 0 || n >= capacity) {
        buffer[0] = 0;
        return;
    }
    static const WCHAR kTemp[] = TEXT("\\temp");
    // Counts the terminator: six characters.
    const UINT tempChars = UINT(sizeof kTemp / sizeof(WCHAR));
    // "C:\Windows" (n = 10) needs 16 slots. Without them the Windows folder is returned alone.
    if (n + tempChars > capacity) return;
    std::memcpy(buffer + n, kTemp, sizeof kTemp);
    // A missing "temp" folder cuts the text back to the Windows folder.
    if (GetFileAttributesW(buffer) == INVALID_FILE_ATTRIBUTES) buffer[n] = 0;
}

void InitFileDialogBlock(core::PrinterContext* ctx, PageDescriptor* page, FileDialogBlock* block, HWND owner,
                         HINSTANCE library) {
    if (!block) return;
    OPENFILENAMEW& ofn = block->ofn;
    ofn.lStructSize = sizeof(OPENFILENAMEW);
    ofn.hwndOwner = owner;
    ofn.hInstance = library;
    ofn.lpstrFilter = block->filter;
    ofn.lpstrCustomFilter = nullptr;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = block->fileName;
    ofn.nMaxFile = kFileDialogChars;
    ofn.lpstrFileTitle = nullptr;
    ofn.lpstrInitialDir = block->initialFolder;
    ofn.lpstrTitle = block->title;
    // Skips the pattern's first two characters, so "*.rpo" gives the default extension "rpo"; the
    // pattern must have at least two characters.
    ofn.lpstrDefExt = GetFileDialogPattern(page) + 2;
    // Carries the context to the hooks, which keep it in DWLP_USER.
    ofn.lCustData = reinterpret_cast<LPARAM>(ctx);
    ofn.lpfnHook = FileDialogHook;
    // Flags are left to PrepareFileDialog, which must run after this.
    ofn.lpTemplateName = page ? MAKEINTRESOURCEW(page->pageId) : nullptr;
}

void PrepareFileDialog(core::PrinterContext* ctx, PageDescriptor* page, FileDialogBlock* block) {
    EngineState* state = EngineStateOf(ctx);
    if (!ctx || !page || !block) return;
    const uint32_t lastCommand = state ? state->lastCommand : 0;
    block->ofn.Flags = FileDialogFlags(page, lastCommand);
    block->title[0] = 0;
    const WCHAR* pattern = GetFileDialogPattern(page);
    WCHAR* name = block->fileName;
    bool nameFromSettings = false;
    switch (FileDialogKindOf(page)) {
    case kFileOpenSettings:
    case kFileSaveSettings:
    case kFileSaveSettingsAs: {
        const uint16_t kind = FileDialogKindOf(page);
        lstrcpynW(name, pattern, kFileDialogChars);
        BuildFilter(ctx, block->filter, {{kFilterSettings, pattern}});
        // Save uses the settings-file title and Save As its own; an open started by the Others
        // page's Restore... button shares the settings-file title, and any other open gets the
        // open title.
        const uint16_t title = kind == kFileSaveSettings     ? kTitleSettingsFile
                               : kind == kFileSaveSettingsAs ? kTitleSaveSettingsAs
                               : lastCommand == cid::kOthersButtonRestore ? kTitleSettingsFile
                                                                : kTitleOpenSettings;
        LoadTitle(ctx, title, block->title);
        break;
    }
    case kFileProfile:
        NameFromControl(ctx, cid::kCmmEditFile, TEXT("*.zcm"), name);
        BuildFilter(ctx, block->filter, {{kFilterProfile, TEXT("*.zcm")}, {kFilterAll, TEXT("*.*")}});
        LoadTitle(ctx, kTitleProfile, block->title);
        // The profile dialog takes the hook without the folder commands.
        block->ofn.lpfnHook = ProfileFileDialogHook;
        break;
    case kFileBitmap:
        NameFromControl(ctx, cid::kStampImageEditFile, TEXT("*.bmp"), name);
        BuildFilter(ctx, block->filter, {{kFilterBitmap, TEXT("*.bmp")}});
        LoadTitle(ctx, kTitleBitmap, block->title);
        break;
    case kFileSaveOverlay: {
        name[0] = 0;
        if (core::SettingDescriptor* d = core::FindContextSetting(ctx, sid::wdmOvlPath)) {
            // Room for the setting's text by its type word, plus eight spare characters.
            const size_t room = size_t(core::SettingSizeOf(d->typeWord)) + 8;
            auto* text = static_cast<WCHAR*>(core::AllocZeroed(room * sizeof(WCHAR)));
            if (text) {
                core::GetSettingText(ctx, d, text);
                lstrcpynW(name, text, kFileDialogChars);
                core::FreeMemory(text);
            }
        }
        // A stored overlay path gives its folder even when no file exists there yet, as this is a
        // save.
        nameFromSettings = name[0] != 0;
        if (!name[0]) lstrcpynW(name, TEXT("*.rpo"), kFileDialogChars);
        BuildFilter(ctx, block->filter, {{kFilterOverlay, TEXT("*.rpo")}});
        LoadTitle(ctx, kTitleSaveOverlay, block->title);
        break;
    }
    case kFileOpenOverlay:
        NameFromControl(ctx, cid::kOverlayEditFile, TEXT("*.rpo"), name);
        BuildFilter(ctx, block->filter, {{kFilterOverlay, TEXT("*.rpo")}});
        LoadTitle(ctx, kTitleOpenOverlay, block->title);
        break;
    case kFileFolder:
        // The folder dialog sets its own start folder and skips the choice of folder below.
        PrepareFolderDialog(ctx, block);
        return;
    default:
        return;
    }
    WCHAR* folder = block->initialFolder;
    folder[0] = 0;
    // A name still equal to the pattern means no file was named: the page's remembered folder,
    // else the documents folder.
    if (lstrcmpW(name, pattern) == 0) {
        GetRememberedFolder(ctx, page, folder, kFileDialogChars);
        if (!folder[0]) DocumentsFolder(folder, kFileDialogChars);
    } else if (nameFromSettings || core::CheckFileExists(name)) {
        FolderOfName(name, folder);
    } else {
        DocumentsFolder(folder, kFileDialogChars);
    }
}

int RunFileDialogChecked(HWND owner, core::PrinterContext* ctx, PageDescriptor* page, FileDialogBlock* block,
                         WCHAR* fileName) {
    EngineState* state = EngineStateOf(ctx);
    if (!ctx || !ctx->workArea || !page || !block || !fileName) return 0;
    const uint32_t lastCommand = state ? state->lastCommand : 0;
    // The outcome is set only for the Restore, Save and preset-save commands; otherwise it keeps
    // what the caller set.
    if (state) {
        if (lastCommand == cid::kOthersButtonRestore)
            state->fileDialogOutcome = kFileOutcomeRestore;
        else if (lastCommand == cid::kOthersButtonSave || lastCommand == cid::kMaintenanceButtonPresetSave)
            state->fileDialogOutcome = kFileOutcomeSave;
    }
    OPENFILENAMEW* ofn = &block->ofn;
    int result = 0;
    switch (FileDialogKindOf(page)) {
    case kFileOpenSettings:
        // The && means the check runs only after the dialog itself reported a choice.
        result = RunOpen(ofn) && CheckChosenSettingsFiles(owner, ctx, page, fileName);
        break;
    case kFileSaveSettings:
        result = RunSave(ofn) && CheckSaveSettingsChoice(owner, ctx, fileName);
        break;
    case kFileProfile:
        result = RunOpen(ofn) && CheckProfileChoice(owner, ctx, fileName);
        if (result) SetControlText(ctx, cid::kCmmEditFile, fileName);
        break;
    case kFileBitmap:
        result = RunOpen(ofn) && CheckBitmapChoice(owner, ctx, fileName);
        if (result) SetControlText(ctx, cid::kStampImageEditFile, fileName);
        break;
    case kFileSaveOverlay:
        result = RunSave(ofn) && CheckNameGiven(fileName);
        if (result)
            if (core::SettingDescriptor* d = core::FindContextSetting(ctx, sid::wdmOvlPath))
                core::SetSettingText(ctx, d, fileName);
        break;
    case kFileSaveSettingsAs:
        result = RunSave(ofn) && CheckFileSaveChoice(owner, ctx, fileName);
        break;
    // Returns the dialog's own answer, skipping the acceptance test and the cleanup below;
    // FolderCommand stores the folder and ends the dialog as cancelled.
    case kFileFolder: {
        const BOOL shown = RunOpen(ofn);
        CommDlgExtendedError();
        return shown;
    }
    // Kinds without a case, the overlay open among them, take only a non-empty name and show it in
    // the overlay edit control.
    default:
        result = RunOpen(ofn) && CheckNameGiven(fileName);
        if (result) SetControlText(ctx, cid::kOverlayEditFile, fileName);
        break;
    }
    // Read after every dialog, so an error never lingers for the next.
    CommDlgExtendedError();
    // Both the kind's check and the hook's CDN_FILEOK flag are required; either missing makes the
    // whole run count as declined.
    if (result && ctx->workArea->dialogAccepted) {
        RememberFileDialogFolder(ctx, page, ofn->nFileOffset, fileName);
        // A byte copy of the full buffer, so a list of several chosen files keeps every name past
        // the first terminator.
        if (WCHAR* chosen = GetChosenFileBuffer(ctx)) std::memcpy(chosen, fileName, kBufferBytes);
    } else {
        result = 0;
        // Cleared so later code sees no acceptance from a declined or failed choice.
        ctx->workArea->dialogAccepted = 0;
    }
    ClearConflictOnClose(ctx, 0, 0, 0, 1);
    return result;
}

int SaveChosenSettingsFile(core::PrinterContext* ctx, const PageDescriptor* page, const WCHAR* path) {
    if (!ctx) return 0;
    // The scenario is written before the settings file.
    SaveScenarioForChosenFile(path, ctx);
    const int saved = StoreSettingsFile(ctx->printer, path, ctx);
    // Only the save-as page shows the load status as a system error; other pages just get the 0.
    if (!saved && page && page->pageId == kPageSaveSettingsAs)
        ShowSystemError(ctx, core::GetLoadStatus(ctx), nullptr);
    return saved;
}

UINT_PTR CALLBACK FileDialogHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    UINT_PTR answer = FALSE;
    if (CommonHookMessage(window, message, lParam, &answer)) {
        if (message == WM_INITDIALOG) {
            core::PrinterContext* ctx = HookContext(window);
            // The folder dialog's box starts from the setting PrepareFolderDialog derived from the
            // registry.
            if (ctx && ctx->activeDialogId == kPageFolderDialog)
                CheckDlgButton(window, kFolderAllPrintersBox,
                               core::GetSettingValue(ctx, sid::wdmSpoolDirectoryAll) == 1 ? BST_CHECKED : BST_UNCHECKED);
        }
        return answer;
    }
    // Every other command of a dialog using this hook goes to FolderCommand.
    if (message == WM_COMMAND) return FolderCommand(window, HookContext(window), wParam, lParam);
    return FALSE;
}

UINT_PTR CALLBACK ProfileFileDialogHook(HWND window, UINT message, WPARAM, LPARAM lParam) {
    UINT_PTR answer = FALSE;
    // Common messages only; commands are left to the common dialog.
    return CommonHookMessage(window, message, lParam, &answer) ? answer : FALSE;
}

int CheckChosenSettingsFiles(HWND owner, core::PrinterContext* ctx, PageDescriptor* page, const WCHAR* list) {
    (void)owner, (void)page;
    if (!ctx || !list || !list[0]) return 0;
    const int count = CountChosenFiles(list, kFileDialogChars);
    const WCHAR* printerName = core::GetPrinterName(ctx);
    const WCHAR* driverName = core::GetDriverName(ctx);
    // Either name missing counts as differing. A differing pair makes each file that loads cleanly
    // be rewritten with the same inspection flags.
    const bool foreignName = !printerName || !driverName || lstrcmpW(printerName, driverName) != 0;
    int result = 0;
    for (int i = 0; i < count; ++i) {
        WCHAR path[kFileDialogChars];
        // The first path that cannot be taken from the list fails the whole check.
        if (!ChosenFilePath(list, kFileDialogChars, i, path, kFileDialogChars)) return 0;
        // Each file is looked at from the settings the dialog started with,
        // and those come back afterwards: one history entry per file.
        core::PushSettingsHistory(ctx);
        core::SetLoadStatus(ctx, 0);
        UiRestoreSettingsFile(ctx->printer, path, kInspectFlags, ctx);
        const uint32_t status = core::GetLoadStatus(ctx);
        if (foreignName && status == 0) core::SaveSettingsFile(ctx->printer, path, kInspectFlags, ctx);
        core::PopSettingsHistory(ctx, 1);
        result = 1;
        // The first file with a nonzero load status fails the check; files before it have already
        // been restored and possibly rewritten. An empty list answers 0.
        if (status != 0) return 0;
    }
    return result;
}

int CheckColorProfileFile(const WCHAR* path) {
    if (!path || !path[0]) return 0;
    // The maker's colour-management-module and manufacturer signatures.
    struct Field {
        LONG offset;
        char bytes[4];
    } static const kFields[] = {
        {4, {'K', 'A', 'V', 'R'}}, {12, {'p', 'r', 't', 'r'}}, {20, {'R', 'G', 'B', ' '}},
        {36, {'a', 'c', 's', 'p'}}, {48, {'K', 'A', 'V', 'R'}},
    };
    char narrow[MAX_PATH] = {};
    // The path goes through the ANSI code page; one that does not fit in MAX_PATH bytes fails the
    // conversion and the check.
    if (!WideCharToMultiByte(CP_ACP, 0, path, -1, narrow, MAX_PATH, nullptr, nullptr)) return 0;
    const HFILE file = _lopen(narrow, OF_READ);
    if (file == HFILE_ERROR) return 0;
    int ok = 1;
    for (const Field& f : kFields) {
        char read[4] = {};
        // A failed seek, a short read (a file shorter than a field) or any differing byte rejects
        // the file.
        if (_llseek(file, f.offset, 0) != f.offset || _lread(file, read, 4) != 4 ||
            std::memcmp(read, f.bytes, 4) != 0) {
            ok = 0;
            break;
        }
    }
    _lclose(file);
    return ok;
}

int CheckProfileChoice(HWND owner, core::PrinterContext* ctx, const WCHAR* name) {
    if (!name || !name[0]) return 0;
    if (!CheckColorProfileFile(name)) {
        ShowMessage(ctx, owner, kMessageNotAProfile);
        return 0;
    }
    return 1;
}

int CheckBitmapChoice(HWND owner, core::PrinterContext* ctx, const WCHAR* name) {
    if (!name || !name[0]) return 0;
    // The handle is only proof that the file opened as a bitmap and is closed at once.
    int file = HFILE_ERROR;
    if (!core::OpenBitmapFile(name, &file)) {
        ShowMessage(ctx, owner, kMessageNotABitmap);
        return 0;
    }
    _lclose(HFILE(file));
    return 1;
}

namespace {

// What an accepted file dialog asked for, done with the chosen file. The
// result of a save is the result of the launcher.
INT_PTR ActOnChosenFile(core::PrinterContext* ctx, PageDescriptor* page, const WCHAR* path, INT_PTR result) {
    EngineState* state = EngineStateOf(ctx);
    // Without engine state nothing is done and the launcher's result stands.
    switch (state ? state->fileDialogOutcome : 0) {
    case kFileOutcomeSave:
        return SaveChosenSettingsFile(ctx, page, path);
    case kFileOutcomeRestore: {
        // Restored with flags 0, unlike the inspection of CheckChosenSettingsFiles; the selectors
        // and groups are then refreshed to show the new settings.
        UiRestoreSettingsFile(ctx->printer, path, 0, ctx);
        RefreshStampSelector(ctx);
        RefreshLayoutGroup(ctx);
        RefreshImportGroupA(ctx);
        RefreshPresetSelectors(ctx);
        RefreshImportGroupC(ctx);
        RefreshImportGroupB(ctx);
        // The billing code the file brought shows on the basic page.
        ShowBillingCode(ctx, core::FindPage(ctx->pageTable, int16_t(pid::kBasic)), cid::kBasicStatusBillingCode);
        return result;
    }
    case kFileOutcomeDelete:
        DeleteSettingsFileAndScenario(path, ctx);
        return result;
    default:
        return result;
    }
}

}  // namespace

// A file-dialog page: the common dialog of its kind, and what the chosen
// file is for once it has been accepted.
INT_PTR RunFileDialogPage(core::PrinterContext* ctx, PageDescriptor* page, HWND owner) {
    HMODULE library = core::LoadResourceDll(ctx);
    // A zeroed block gives every field InitFileDialogBlock and PrepareFileDialog leave alone an
    // empty start; a failed allocation answers 0 with no dialog shown.
    auto* block = static_cast<FileDialogBlock*>(core::AllocZeroed(sizeof(FileDialogBlock)));
    if (!block) return 0;
    InitFileDialogBlock(ctx, page, block, owner, library);
    PrepareFileDialog(ctx, page, block);
    // Reset before the run so only a save or restore command sets an outcome; any other command
    // leaves none.
    if (EngineState* state = EngineStateOf(ctx)) state->fileDialogOutcome = kFileOutcomeNone;
    INT_PTR result = RunFileDialogChecked(owner, ctx, page, block, block->fileName);
    // The chosen file is acted on only after an accepted, checked choice.
    if (result) result = ActOnChosenFile(ctx, page, block->fileName, result);
    core::FreeMemory(block);
    return result;
}

}  // namespace ui
