// The print-type and miscellaneous module (row 10 of the feature-module
// table): the print-type dialog (user ID, job passwords confirmed in a second
// dialog, owner and document names, the job file of a stored job), the
// hidden-function and disk-limit dialogs, the version dialogs, the preset and
// basic pages' paper lists, and the rule actions and engine events no other
// module carries out. The settings side of its actions and events (clamps,
// separation-sheet cycle, colour-matching selections, default answers) is the
// core's print-type row, whose answers this row repeats.
//
// Passwords typed here live only in the device-mode fields the job needs
// (rdmJOBPassword, rdmStoredPassword); a confirmation is compared with its own
// entry and then wiped, and no password is ever logged, shown again or
// written to a file or the printer's data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui64/engine/engine.h"

namespace ui {

// The row's procedures.
int PrintTypeModuleAction(PrinterContext* ctx, uint16_t action, void* priv);
int PrintTypeModuleMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                           WPARAM wParam, LPARAM lParam, void* priv);
int PrintTypeModuleEvent(PrinterContext* ctx, uint32_t event, void* param, void* priv);

// Dialog and page ids of the module not in the engine's list.
// Controls of the print-type dialog.
inline constexpr uint16_t kCtlStoredPassword9 = 3060;
inline constexpr uint16_t kCtlStoredPassword10 = 3108;
inline constexpr uint16_t kCtlDocumentName8 = 3058;   // of print methods 8, 9 and 10
inline constexpr uint16_t kCtlDocumentName9 = 3059;
inline constexpr uint16_t kCtlDocumentName10 = 3107;
// Warnings of the module (resource strings).
inline constexpr uint16_t kMsgPasswordsDiffer = 10034;
inline constexpr uint16_t kMsgJobFileExists = 10050;
inline constexpr uint16_t kMsgJobFileBadName = 10051;
// Change-word bit of an edited job password.
inline constexpr uint32_t kChangeJobPasswordEdited = 0x8000000u;
// Job passwords: 8 characters.
inline constexpr int kJobPasswordChars = 8;

// The password control of a print method (rdmPrnMethod).
uint16_t PasswordControlOfMethod(int method);
// 1 for the four password controls of the print-type dialog.
int IsPasswordControl(uint16_t control);
// A character of a user ID (rdmUserID): an ASCII letter or digit, the one
// rule of the user ID edit (2241) of the print-type dialog and of the
// printer-configuration dialog, for what is typed and what is pasted.
bool IsUserIdChar(uint32_t c);
// Whether a character typed into the user ID edit is taken: a user-ID
// character, or a control character (backspace, the editing shortcuts),
// which inserts no text.
bool UserIdCharAccepted(WCHAR c);
// Whether a typed character is taken by a control of the print-type dialog
// (strictBilling: feature switch 22, the billing code takes only letters,
// digits, backspace, '-' and DEL; the user ID as UserIdCharAccepted).
bool PrintTypeCharAccepted(uint16_t control, WCHAR c, bool strictBilling);
// Whether a paste of the clipboard's 8-bit text (len bytes, the ANSI code
// page) is taken by a control of the print-type dialog: the first n bytes of
// the text are checked (8 for the user ID, 16 for the owner and document
// names, 65 for the job file, 32 for the billing code); a paste into a
// password control is always refused. Other controls take any paste.
bool PrintTypePasteAccepted(uint16_t control, const char* text, size_t len, bool strictBilling);
// The folder of the stored job files from the data ini's "DrvDefJobMergePath"
// (default "<OS>\Temp\Zmp"): "<OS>" is the Windows directory, "<OSDRIVE>"
// its drive. Cut to size characters.
void ExpandJobFolder(const WCHAR* folder, WCHAR* out, size_t size);
// The check of a stored job's file name: 0, kMsgJobFileBadName for a name
// with \ / : ; , * ? " < > |, kMsgJobFileExists when the file is in the job
// folder. An empty name passes.
uint16_t CheckJobFileName(PrinterContext* ctx, const WCHAR* name);

// OK of the print-type dialog: the confirmation of an edited job password,
// the job file of a stored job and the character set of the names. 1 when
// the dialog stays open (a message was shown or the confirmation cancelled),
// 0 when it may close.
int PrintTypeDialogOk(PrinterContext* ctx, PageDescriptor* page);
// OK of the hidden-function dialog: "ZMFSave" and "ZDFSave" written (nonzero
// REG_DWORD) or deleted from the printer's data, then the disk-limit dialog
// when rdmHidden2Func5 is on. 1 when the dialog stays (that dialog cancelled).
int HiddenFunctionOk(PrinterContext* ctx, PageDescriptor* page);
// OK of the disk-limit dialog: 1 (stays) while rdmDiskSpace is -1, else
// "DiskLimit" written as REG_DWORD and 0.
int DiskLimitOk(PrinterContext* ctx, PageDescriptor* page);

// Authentication dialog (4022) and its confirmation (4020).
inline constexpr uint16_t kMsgAuthPasswordsDiffer = 12013;
// The refusals that send the focus back to the user name and the password.
inline constexpr uint16_t kMsgAuthUserNameRefused = 12015;
inline constexpr uint16_t kMsgAuthPasswordRefused = 12016;
// Authentication texts: 192 characters.
inline constexpr int kAuthTextChars = 192;
// Whether a typed character is taken by a control of the authentication
// dialogs: the user name (kind 1 of the name check), the password and its
// confirmation (kind 2), the network key's confirmation (32-126 and
// backspace). Other controls take anything.
bool AuthenticationCharAccepted(uint16_t control, WCHAR c);
// OK of the authentication dialog (with the job-control function): an
// authentication password is confirmed in dialog 4020 (12013 when the two
// differ; a difference or Cancel empties it and keeps the dialog open, 1);
// then the user information goes to the job-control plug-in on a session of
// its own: the user name (item mask 0x800, its character set stored) or, when
// empty, notice 9; the password (mask 0x1000, its character set stored) or,
// when empty, the emptied password item (mask 0x1000). 0: the dialog closes.
int AuthenticationOk(PrinterContext* ctx, PageDescriptor* page);

// The advanced page (4019) of the device sheet: its network key, confirmed
// in dialog 4021 when the sheet applies.
inline constexpr uint16_t kMsgNetworkKeysDiffer = 12014;
// Change-word bit of an edited network key (from its edit's focus to the
// sheet's apply or reset).
inline constexpr uint32_t kChangeNetworkKeyEdited = 0x400000u;
inline constexpr int kNetworkKeyChars = 32;
// The apply of the advanced page with an edited network key: the page's rule
// check, then, with authentication and its secure mode on and a key typed,
// the key confirmed in dialog 4021 (12014 when the two differ). A refusal, a
// cancelled confirmation or a difference empties the key and keeps the sheet
// open (PSNRET_INVALID_NOCHANGEPAGE); otherwise PSNRET_NOERROR. The edited
// bit is cleared either way, and the confirmation never stays in the
// settings.
LONG_PTR NetworkKeyApply(PrinterContext* ctx, PageDescriptor* page);

// The printer-configuration dialog (1010).
inline constexpr uint16_t kMsgPrintAreaChanged = 10056;
inline constexpr uint16_t kStringFitA4OnLetter = 10100;
inline constexpr uint16_t kStringFitLetterOnA4 = 10101;
// The model class whose manual-tray label takes the multi-purpose tray's place.
inline constexpr int64_t kModelClassSharedBypass = 140;
// The text of the paper-fit check box: Letter on A4 in a Letter region.
uint16_t PaperFitString(PrinterContext* ctx);
// The enable state of a print-type dialog field of the user information
// (user ID, owner, document name): while the printer's data holds its value
// (an installation's, or the user ID of the printer configuration), every
// device mode handed out takes that value, so the field is greyed instead of
// taking a value that would never reach a job. True when it decided so (the
// query is answered); the answer changes no setting.
bool HoldPrinterUserInfo(PrinterContext* ctx, core::StateQuery* query);
// The values the printer's data holds of the print-type dialog's fields,
// loaded into their settings so that the greyed fields show them: when the
// dialog opens (before its fields are filled) and after its Defaults button.
// Nothing for another page.
void ShowPrinterUserInfo(PrinterContext* ctx, const PageDescriptor* page);
// What the configuration sets belongs to the printer, not to one sheet: when
// the printer sheet is applied or accepted, the print area, the view the
// printing preferences open in and the user ID go into the printer's stored
// device mode (SetPrinterW level 8; the model defaults when none is stored
// yet), which every new context of the printer starts from, and the user ID
// also into its user-information value of the printer's data, which every
// device mode handed out takes. Nothing is written while the three equal
// the stored ones; a printer the user may not change keeps what it had.
// 1 when they are stored (or already were).
int StorePrinterConfiguration(PrinterContext* ctx);

// The print-post tray names (1015): edits 2193, 2195, ... 2209.
inline constexpr int kPrintPostTrays = 9;
// The tray (1-9) of a tray-name edit; 0 for any other control, the labels
// between the edits too.
int PrintPostTrayOfControl(uint16_t control);

// The finishing page's button whose command runs the staple and punch
// transactions again under the administrator's default lock.
// The user code typed (1027) and its Yes/No confirmation (1028).
// The perfect-binding dialog, whose controls the stamps module's margin
// handling serves.

// Whether a character typed into the user code (1027) is taken: digits, and
// the control characters (backspace, the editing shortcuts), which insert no
// text. A paste is taken only when the clipboard's text is digits.
bool UserCodeCharAccepted(WCHAR c);

// How the module opens a dialog of its own (OpenSubDialog); tests replace
// it. Returns the one it replaced; null puts OpenSubDialog back.
using SubDialogOpener = INT_PTR (*)(PrinterContext* ctx, uint16_t pageId, HWND owner);
SubDialogOpener SetSubDialogOpener(SubDialogOpener opener);
// The entry typed into the password-input dialog, kept from its OK until
// the print-type dialog compared it (wiped then).
WCHAR* ConfirmationEntry(PrinterContext* ctx);

}  // namespace ui
