// The file dialogs of the user interface: which kind of dialog a page asks
// for, its pattern and flags, the checks a chosen file must pass, and the
// folder last chosen in each kind, kept in the printer section of the data
// initialisation file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/context/context.h"
#include "common/settings/setting_table.h"
#include "platform/win32.h"

namespace ui {

using core::PageDescriptor;

// The kinds, bits of a page's flag word. The profile kind is the bitmap page
// with 0x4000 added while the quality module asks for it, so it is tested
// before the bitmap kind.
inline constexpr uint16_t kFileOpenSettings = 0x100;   // settings files to restore or take as presets
inline constexpr uint16_t kFileSaveSettings = 0x200;   // settings file to save into
inline constexpr uint16_t kFileBitmap = 0x400;         // stamp image
inline constexpr uint16_t kFileSaveOverlay = 0x800;    // overlay file to create
inline constexpr uint16_t kFileOpenOverlay = 0x1000;   // overlay file to use
inline constexpr uint16_t kFileSaveSettingsAs = 0x2000; // settings file to save into (save page)
inline constexpr uint16_t kFileProfile = 0x4000;       // colour profile
inline constexpr uint16_t kFileFolder = 0x8000;        // folder for intermediate files

// Characters of each buffer of the block, terminator included.
inline constexpr int kFileDialogChars = 1025;

// One dialog's record and buffers, allocated zero-filled per dialog.
struct FileDialogBlock {
    OPENFILENAMEW ofn;
    WCHAR fileName[kFileDialogChars];
    WCHAR initialFolder[kFileDialogChars];
    WCHAR title[kFileDialogChars];
    WCHAR filter[kFileDialogChars];
};
static_assert(sizeof(OPENFILENAMEW) == 152);
static_assert(sizeof(FileDialogBlock) == 8352);

// Pending outcomes of a file dialog, acted on once the dialog has returned.
inline constexpr uint32_t kFileOutcomeNone = 0;
inline constexpr uint32_t kFileOutcomeSave = 5001;
inline constexpr uint32_t kFileOutcomeRestore = 5002;
inline constexpr uint32_t kFileOutcomeDelete = 5003;  // delete the chosen file and its scenario

// Longest name a settings file to save may have (characters); one more is
// refused with kMessageNameTooLong.
inline constexpr size_t kLongestSaveName = 258;
// Messages of the checks (string ids of the resource library). A name that is
// too long has a text of its own, apart from the read-only preset's.
inline constexpr uint16_t kMessageNameTooLong = 10026;
inline constexpr uint16_t kMessageReadOnlyFile = 374;
inline constexpr uint16_t kMessageNotAProfile = 10077;
inline constexpr uint16_t kMessageNotABitmap = 10043;

// The kind bit of a page (the first of the bits above that its flags hold,
// in the order 0x100, 0x200, 0x4000, 0x400, 0x800, 0x1000, 0x2000, 0x8000);
// 0 for a page of no kind.
uint16_t FileDialogKindOf(const PageDescriptor* page);
// "*.zcm", "*.bmp", "*.rpo" (overlay kinds and the overlay dialog) or "*.rst".
const WCHAR* GetFileDialogPattern(const PageDescriptor* page);
// ending: the last four characters of a name. 1 when the page's pattern is
// "*.*", or ending is "." and the pattern's three letters in either case.
int MatchesFileDialogPattern(const PageDescriptor* page, const WCHAR* ending);
// OPENFILENAMEW flags for the page and the last command.
DWORD FileDialogFlags(const PageDescriptor* page, uint32_t lastCommand);

// The data-ini key of the kind's remembered folder; null for the overlay
// save and folder kinds.
const WCHAR* GetFolderKeyOfPage(const PageDescriptor* page);
// The remembered folder into buffer (capacity characters, "" when none);
// its length.
DWORD GetRememberedFolder(core::PrinterContext* ctx, const PageDescriptor* page, WCHAR* buffer, DWORD capacity);
// Remembers the folder of name, whose file name starts at fileOffset: the
// characters before the closing backslash, or the drive root with its
// backslash ("C:\") for offset 3. Nothing for an empty name, offset 0 or a
// page without a key.
void RememberFileDialogFolder(core::PrinterContext* ctx, const PageDescriptor* page, int fileOffset,
                              const WCHAR* name);

// Checks of a chosen name, 1 to accept. Each refusal with a message shows it
// over owner (caption the printer's name, warning icon).
int CheckSaveSettingsChoice(HWND owner, core::PrinterContext* ctx, const WCHAR* name);
int CheckFileSaveChoice(HWND owner, core::PrinterContext* ctx, const WCHAR* name);
int CheckNameGiven(const WCHAR* name);

// The names of a multiple selection: the folder, then each name, as
// null-terminated strings ended by an empty one; a single choice is the
// whole path as the first string. The number of files chosen.
int CountChosenFiles(const WCHAR* list, int capacity);
// The path of chosen file index (from 0) into out (capacity characters): the
// first string for a single choice, else the folder, a backslash when it has
// none at its end, and the name. 0 when there is no such file or it does not fit.
int ChosenFilePath(const WCHAR* list, int capacity, int index, WCHAR* out, int outCapacity);

}  // namespace ui

// ---- running a dialog -------------------------------------------------------------------

namespace ui {

// The procedures that show the common open and save dialogs:
// GetOpenFileNameW and GetSaveFileNameW unless a test replaced them (a
// machine without a window system cannot show one).
using FileNameDialogProc = BOOL(WINAPI*)(LPOPENFILENAMEW);
struct FileDialogProcs {
    FileNameDialogProc open;
    FileNameDialogProc save;
};
// Replaces the procedures (a null member puts the system's back); returns
// the ones it replaced.
FileDialogProcs SetFileDialogProcs(FileDialogProcs procs);

// The fixed fields of a dialog's record: size, owner, the resource library
// as instance, the block's buffers, filter index 1, the default extension
// (the page's pattern from its third character), the context as custom
// data, FileDialogHook and the page id as template.
void InitFileDialogBlock(core::PrinterContext* ctx, PageDescriptor* page, FileDialogBlock* block, HWND owner,
                         HINSTANCE library);
// Fills flags, title, filter, initial name and initial folder for the page's
// kind; for the folder kind reads (creating them empty when missing) the
// "SpoolDirectory" values and sets wdmSpoolDirectoryAll by where a folder
// was found.
void PrepareFileDialog(core::PrinterContext* ctx, PageDescriptor* page, FileDialogBlock* block);
// Runs the dialog of the page's kind and checks the choice; nonzero when a
// file was chosen, passed the check of its kind and the hook saw OK. Then
// the folder is remembered and the names are kept for the presets module;
// otherwise the dialog-accepted flag is cleared. The pending outcome is set
// from the last command first (3242 restore, 3241 and 2705 save).
int RunFileDialogChecked(HWND owner, core::PrinterContext* ctx, PageDescriptor* page, FileDialogBlock* block,
                         WCHAR* fileName);
// A file-dialog page opened by the sub-dialog launcher (kMsgRunFileDialog):
// the common dialog of the page's kind, checked, then what the chosen file
// is for once it has been accepted: stored (SaveChosenSettingsFile), read
// into the context (the pages that show its settings follow) or deleted
// with its scenario. The dialog's result, or the save's.
INT_PTR RunFileDialogPage(core::PrinterContext* ctx, PageDescriptor* page, HWND owner);
// The store outcome (kFileOutcomeSave) done with the chosen file once its
// dialog has returned: the installation scenario beside the file
// (SaveScenarioForChosenFile), then the whole settings file with its
// settings text (StoreSettingsFile). A failed save from the save page (4009)
// shows the system text of the load status, without an owner. The save's
// result.
int SaveChosenSettingsFile(core::PrinterContext* ctx, const PageDescriptor* page, const WCHAR* path);
// The hook of the dialogs: keeps the context (WM_INITDIALOG's custom data)
// as the window's DWLP_USER value, sets the accepted flag at CDN_FILEOK,
// and handles OK, Cancel, the default-folder button and the all-printers box
// of the folder dialog.
UINT_PTR CALLBACK FileDialogHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The colour-profile dialog's hook: the same without the folder dialog's
// commands.
UINT_PTR CALLBACK ProfileFileDialogHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The settings files chosen to restore or take as presets: each is restored
// into the context for inspection (and rewritten in the current form when
// the printer is not named as its driver), the settings coming back
// afterwards; 0 at the first refused file, whose followers are not read.
int CheckChosenSettingsFiles(HWND owner, core::PrinterContext* ctx, PageDescriptor* page, const WCHAR* list);
// A colour profile's header carries the printer maker's signatures, the
// printer device class, the RGB colour space and the profile signature.
int CheckColorProfileFile(const WCHAR* path);
int CheckProfileChoice(HWND owner, core::PrinterContext* ctx, const WCHAR* name);
// The file opens as a bitmap (a 40-byte information header).
int CheckBitmapChoice(HWND owner, core::PrinterContext* ctx, const WCHAR* name);

// The intermediate-files folder when none is stored: the Windows folder's
// "temp", or the Windows folder itself when that does not exist.
void DefaultSpoolFolder(WCHAR* buffer, UINT capacity);

// The names of the last accepted dialog (1025 characters): one path, or the
// folder followed by each name (CountChosenFiles, ChosenFilePath).
WCHAR* GetChosenFileBuffer(core::PrinterContext* ctx);

// The folder dialog's page (its template in the resource library) and its
// controls: the name field, the folder list, the default-folder button and
// the all-printers box.
inline constexpr uint16_t kPageFolderDialog = 4015;
inline constexpr int kFolderNameField = 1152;
inline constexpr int kFolderList = 1121;
inline constexpr int kFolderDefaultButton = 2887;
inline constexpr int kFolderAllPrintersBox = 2897;

}  // namespace ui
