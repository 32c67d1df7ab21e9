// The print-type and miscellaneous module.
#include "ui64/features/print_type_module.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "common/context/build_switches.h"
#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/context/strings.h"
#include "common/devcomm/device_query.h"
#include "common/devcomm/job_control.h"
#include "common/devmode/merge.h"
#include "common/persist/user_lists.h"
#include "common/rulemods/print_type_module.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_tables.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "ui64/bidi_options.h"
#include "ui64/engine/control_kinds.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/dialog_proc.h"
#include "ui64/engine/messages.h"
#include "ui64/engine/page_hooks.h"
#include "ui64/engine/page_refresh.h"
#include "ui64/engine/sub_dialog.h"
#include "ui64/engine/value_change.h"
#include "ui64/features/settings_summary.h"
#include "ui64/features/stamp_module.h"
#include "ui64/job_control_ui.h"

namespace ui {

namespace {

namespace sid = core::sid;
namespace pid = core::pid;
namespace cid = core::cid;

constexpr uint32_t kCharBackspace = 8;
// Backspace (8) and delete (127) are the only control codes the strict billing-code check lets
// through, besides letters, digits and the hyphen.
constexpr uint32_t kCharDelete = 127;
// PrintTypeModuleAction answers this action by reading the device's options, with the active
// page's window as the owner of the please-wait dialog.
constexpr uint16_t kActionDeviceOptions = 250;
// PrintTypeModuleAction answers this action by resolving the rule conflict of the control named by
// the engine's last command on the active page.
constexpr uint16_t kActionRuleMessage = 324;
// Print method 1, Secure Print, and the message-table entry of its empty
// password (ZKT_SecurityPasswordNullMessage).
constexpr core::SettingWord kMethodSecure = 1;
// Used only when the rule of the print-type dialog's password edit has no active alert; the
// fallback then shows it with a stop icon and an OK button.
constexpr uint16_t kMsgSecurityPasswordNull = 431;
// The version dialog's settings summary.
// The messages (resource strings) about the user ID: the focus goes back to
// it after them.
constexpr uint16_t kUserIdMessages[] = {10003, 10004, 12025, 12026, 12031};
// The device-mode settings of the printer configuration, and the
// user-information item (4, mask bit 0x8) of its user ID.
constexpr uint16_t kConfigurationSettings[] = {sid::rdmExtPrintArea, sid::rdmUIModeChange, sid::rdmUserID};
// StorePrinterConfiguration passes this mask to StoreUserInfoItems, and only after a successful
// write that changed rdmUserID.
constexpr uint32_t kUserIdItem = 0x8;

INT_PTR OpenWithEngine(PrinterContext* ctx, uint16_t pageId, HWND owner) {
    // The default opener, which SetSubDialogOpener puts back when it is given a null opener.
    return OpenSubDialog(ctx, 0, pageId, owner);
}
// Every confirmation and sub-dialog of this file opens through this pointer: password input,
// authentication and network-key confirmations, disk limit, hidden functions and the user-code
// confirmation. SetSubDialogOpener can therefore replace how they open.
SubDialogOpener g_opener = OpenWithEngine;

bool IsAsciiAlnum(uint32_t c) {
    // Only plain ASCII letters and digits pass. Accented letters, full-width digits and all
    // punctuation are refused.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The names whose double quote is refused.
bool IsNameControl(uint16_t control) {
    // PrintTypeCharAccepted and PrintTypePasteAccepted consult this list after the user ID and
    // before the billing code.
    switch (control) {
        case cid::kPrintTypeEditOwner:
        case cid::kPrintTypeEditDocument:
        case cid::kPrintTypeEditName:
        case kCtlDocumentName8:
        case kCtlDocumentName9:
        case kCtlDocumentName10: return true;
        default: return false;
    }
}

// Wipes a text buffer that held a password.
void Wipe(WCHAR* text, size_t chars) {
    // Writing through a volatile pointer keeps the zeroing from being dropped as a dead store,
    // even though the buffer usually goes out of scope right after.
    volatile WCHAR* p = text;
    for (size_t i = 0; i < chars; ++i) p[i] = 0;
}

// Null when there is no page or no window yet. Every caller tests the handle, so the same code
// runs on a page that has no window.
HWND DialogItem(PageDescriptor* page, uint16_t id) { return page && page->window ? GetDlgItem(page->window, id) : nullptr; }

void EmptyAndFocus(PrinterContext* ctx, PageDescriptor* page, uint16_t control) {
    // Both the engine's copy of the text and the window's text are emptied. Without a window only
    // the engine's copy changes and focus stays where it is.
    SetControlText(ctx, control, TEXT(""));
    if (HWND w = DialogItem(page, control)) {
        SetWindowTextW(w, TEXT(""));
        SetFocus(w);
    }
}

void Warn(PrinterContext* ctx, PageDescriptor* page, uint16_t stringId) {
    // The warning icon and an OK button, owned by the page's window, or by no window when the page
    // has none.
    ShowMessageStyled(ctx, page ? page->window : nullptr, stringId, MB_ICONWARNING, MB_OK);
}

// A paste of the clipboard's text: the check of the control, or accepted
// when the clipboard holds no text.
bool ClipboardPasteAccepted(PageDescriptor* page, uint16_t control) {
    // A password edit refuses every paste, even one from an empty clipboard.
    if (IsPasswordControl(control)) return false;
    // A clipboard that cannot be opened does not block the paste here. UserCodePasteAccepted
    // refuses in that case.
    if (!OpenClipboard(page ? page->window : nullptr)) return true;
    bool accepted = true;
    // CF_TEXT yields ANSI bytes, so the check reads bytes and takes the length from strlen.
    // Clipboard data that is not text leaves the paste accepted.
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* text = static_cast<const char*>(GlobalLock(data))) {
            accepted = PrintTypePasteAccepted(control, text, std::strlen(text), core::IsFeatureEnabled(
                                                                                  core::kSwitchPlainBillingCode));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return accepted;
}

// A paste into the user code: the clipboard's text must be digits.
bool UserCodePasteAccepted(PageDescriptor* page) {
    // Unlike ClipboardPasteAccepted, a clipboard that cannot be opened refuses the paste here; a
    // clipboard without text still accepts it.
    if (!OpenClipboard(page ? page->window : nullptr)) return false;
    bool accepted = true;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* text = static_cast<const char*>(GlobalLock(data))) {
            // The ANSI text is checked whole by core::IsDigits. Any character that is not a digit
            // refuses the paste.
            accepted = core::IsDigits(std::string_view(text));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return accepted;
}

// Secure Print holds the job on the device until its password is typed
// there: without a password the job could never be printed. The password
// the print type needs (rdmJOBPassword of print method 1) is empty.
bool SecureJobWithoutPassword(PrinterContext* ctx) {
    // Only print method 1 needs the check; every other method answers false before the password is
    // read.
    if (core::GetSettingValue(ctx, sid::rdmPrnMethod) != kMethodSecure) return false;
    WCHAR password[kJobPasswordChars + 1] = {};
    // The text is cut to kJobPasswordChars characters, and the buffer keeps room for the
    // terminator.
    ReadSettingTextCut(ctx, core::FindContextSetting(ctx, sid::rdmJOBPassword), password, kJobPasswordChars + 1);
    const bool empty = password[0] == 0;
    // The copy is wiped before returning, so only the boolean leaves this function.
    Wipe(password, kJobPasswordChars + 1);
    return empty;
}

// The document sheet's OK or Apply with Secure Print and no password: the
// model's message for it (the rule of the print-type dialog's password,
// else the message table's entry) and the sheet stays open. The root page
// answers for the sheet, as the engine applies the sheet there; the nested
// preset sheet's apply registers a preset and is not refused.
int RefuseSecureJobWithoutPassword(PrinterContext* ctx, PageDescriptor* page, LPARAM lParam) {
    // Only PSN_APPLY is examined. A null lParam or any other notification returns 0 and leaves the
    // message to the other handlers.
    if (!lParam || int(reinterpret_cast<const NMHDR*>(lParam)->code) != int(PSN_APPLY)) return 0;
    const EngineState* state = EngineStateOf(ctx);
    // The refusal needs all of these: the engine's state, the root page, the document-sheet flag,
    // no preset-sheet change in progress, and a Secure Print job with an empty password.
    if (!state || page->pageId != state->rootDialogId || !(page->flags & core::kPageDocumentSheet) ||
        (core::GetChangeFlags(ctx) & kChangePresetSheet) || !SecureJobWithoutPassword(ctx))
        return 0;
    // The password edit is looked up in the page table's description of the print-type dialog, so
    // its rule is found even while that dialog is closed.
    const ControlDescriptor* password = core::FindControl(
        ctx->pageTable, core::FindPage(ctx->pageTable, int16_t(pid::kDialogPrintType)), cid::kPrintTypeEditPassword);
    const core::FeatureNode* node = password ? password->ruleNode : nullptr;
    // The rule row's alert target is searched for an alert active in the current context. With no
    // rule node or no row, the fallback below is used.
    const core::AlertEntry* alert =
        node && node->ruleRow
            ? core::FindActiveAlert(static_cast<const core::AlertEntry*>(node->ruleRow->alert.target), ctx)
            : nullptr;
    // A zero-initialised entry filled with the message-table id, a stop icon and OK. It lives on
    // the stack only for the ShowRuleMessage call.
    core::AlertEntry fallback{};
    if (!alert) {
        fallback.messageId = kMsgSecurityPasswordNull;
        fallback.icon = int16_t(MB_ICONSTOP);
        fallback.buttons = int16_t(MB_OK);
        alert = &fallback;
    }
    ShowRuleMessage(ctx, alert, page->window);
    // PSNRET_INVALID_NOCHANGEPAGE keeps the property sheet open on this page, so the apply does
    // not happen.
    if (page->window) SetWindowLongPtrW(page->window, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
    // Returning 1 makes PrintTypeModuleMessage return 1 at once, ahead of the page's own handling.
    return 1;
}

// The print-type dialog's messages.
int PrintTypeDialogMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                           WPARAM wParam, LPARAM lParam) {
    if (!control) {
        // Before the engine fills the fields from the settings.
        if (msg == WM_INITDIALOG) ShowPrinterUserInfo(ctx, page);
        // Apart from the WM_INITDIALOG step above, the dialog itself only handles OK and Cancel
        // commands.
        if (msg != WM_COMMAND) return 0;
        // A nonzero result from PrintTypeDialogOk (a failed confirmation, an existing file name, a
        // refused OK control) is returned as the handled answer.
        if (LOWORD(wParam) == IDOK) return PrintTypeDialogOk(ctx, page);
        // Cancel drops the edited mark, so a later OK does not ask to confirm a password that was
        // discarded.
        if (LOWORD(wParam) == IDCANCEL) core::ClearChangeFlags(ctx, kChangeJobPasswordEdited);
        return 0;
    }
    const uint16_t id = control->controlId;
    switch (msg) {
        case WM_CHAR:
            // 0 lets the typed character reach the edit, 1 swallows it. The billing code's rule
            // depends on the plain-billing-code switch.
            return PrintTypeCharAccepted(id, WCHAR(wParam), core::IsFeatureEnabled(core::kSwitchPlainBillingCode))
                       ? 0
                       : 1;
        case WM_PASTE: return ClipboardPasteAccepted(page, id) ? 0 : 1;
        case WM_COMMAND:
            // Only a click of the default button on its own notification is handled; its command
            // runs first so the printer's user information can overwrite the defaults.
            if (id == cid::kPrintTypeButtonDefault && LOWORD(wParam) == id && HIWORD(wParam) == BN_CLICKED) {
                // The defaults the button sets give way to the printer's values.
                CommandControl(ctx, page, control, wParam, lParam);
                ShowPrinterUserInfo(ctx, page);
                return 1;
            }
            // Past this point only the password edits' own change and update notifications are
            // handled.
            if (!IsPasswordControl(id) || LOWORD(wParam) != id) return 0;
            if (HIWORD(wParam) != EN_CHANGE && HIWORD(wParam) != EN_UPDATE) return 0;
            CommandControl(ctx, page, control, wParam, lParam);
            // The edited mark is raised only for a setting that carries the change-mark flag, and
            // only while the control's disable state is 0. PrintTypeDialogOk later asks for the
            // confirmation.
            if (control->setting && (control->setting->flags & core::kFlagChangeMark) && DisableState(control) == 0)
                core::RaiseChangeFlags(ctx, kChangeJobPasswordEdited);
            return 1;
        default: return 0;
    }
}

// Focus after a refused or resolved change on the print-type dialog: the
// user ID for the user-ID messages, else the method's password emptied.
int FocusAfterRefusal(PrinterContext* ctx, PageDescriptor* page, WPARAM wParam) {
    // wParam is a message-table id. Its string id is compared with the user-ID messages, and an
    // unknown id counts as string 0.
    const core::MessageEntry* entry = core::FindMessage(uint16_t(wParam));
    const uint16_t message = entry ? entry->stringId : 0;
    for (uint16_t userIdMessage : kUserIdMessages) {
        if (message == userIdMessage) {
            if (HWND w = DialogItem(page, cid::kPrintTypeEditUserId)) SetFocus(w);
            return 1;
        }
    }
    // Any other message, including an unknown id, empties and focuses the password edit of the
    // current method. Methods other than 1, 3 and 9 map to the method-10 edit.
    EmptyAndFocus(ctx, page, PasswordControlOfMethod(int(core::GetSettingValue(ctx, sid::rdmPrnMethod))));
    return 1;
}

// The driver version a version dialog replaces while it shows ("DummyVersion"
// of the driver ini), kept in the engine's state until the dialog's OK.
void VersionDialogInit(PrinterContext* ctx, EngineState* kept) {
    // Room for 8 characters plus the terminator. A missing entry or an empty value leaves the
    // version alone.
    WCHAR dummy[9] = {};
    core::IniReadString(TEXT("common"), TEXT("DummyVersion"), TEXT(""), dummy, 9, core::GetDriverIniPath(ctx));
    core::SettingDescriptor* d = core::FindContextSetting(ctx, sid::wdmDriverVersion);
    if (!d) return;
    // The current version, cut to 8 characters, is kept in the engine's state before the dummy
    // text replaces it. The dialog's OK writes it back.
    if (dummy[0]) {
        WCHAR current[kTextChars] = {};
        ReadSettingTextCut(ctx, d, current, 9);
        lstrcpynW(kept->keptDriverVersion, current, 9);
        core::SetSettingText(ctx, d, dummy);
    } else {
        // An empty kept version tells the OK handler there is nothing to restore.
        kept->keptDriverVersion[0] = 0;
    }
}

int AuthenticationMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                          WPARAM wParam) {
    // Without the job-control function the three authentication dialogs get no checks at all.
    if (!core::IsFunctionAvailable(ctx, core::kFunctionJobControl)) return 0;
    if (!control) {
        // Only the authentication dialog's own OK runs AuthenticationOk; the two confirmation
        // dialogs close without it.
        if (page->pageId == pid::kDialogAuthentication && msg == WM_COMMAND && LOWORD(wParam) == IDOK)
            return AuthenticationOk(ctx, page);
        return 0;
    }
    const uint16_t id = control->controlId;
    // Typed characters are checked on all three dialogs; AuthenticationCharAccepted knows which
    // edits hold user names, passwords and network keys.
    if (msg == WM_CHAR) return AuthenticationCharAccepted(id, WCHAR(wParam)) ? 0 : 1;
    if (msg == WM_PASTE && page->pageId == pid::kDialogAuthentication) {
        // The password edit refuses every paste, and so does the user edit when the clipboard
        // cannot be opened.
        if (id == cid::kAuthenticationEditPassword) return 1;
        if (id != cid::kAuthenticationEditUser || !OpenClipboard(page->window)) return 0;
        bool accepted = true;
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            if (const char* text = static_cast<const char*>(GlobalLock(data))) {
                // At most the first 128 bytes are checked. Any DBCS lead byte, or a byte that is
                // not a valid class-1 name character, refuses the whole paste.
                for (size_t i = 0; i < 128 && text[i]; ++i)
                    if (IsDBCSLeadByte(BYTE(text[i])) || !core::IsValidNameChar(BYTE(text[i]), 1)) accepted = false;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
        return accepted ? 0 : 1;
    }
    return 0;
}

// The device's answers read with the please-wait dialog over owner (the
// versions emptied when the device does not answer), then the job-control
// items of mask 1: action 250 and the printer-configuration dialog's options
// button.
void ReadDeviceOptions(PrinterContext* ctx, HWND owner) {
    // The device's answers come first. Only then are the job-control items of mask 1 read.
    QueryDeviceOptions(ctx, owner);
    core::ReadJobControlItems(ctx, 1);
}

// A check box whose command runs only when its state differs from its
// setting's value: 1 when it ran.
int CheckBoxChanged(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
                    LPARAM lParam) {
    HWND box = DialogItem(page, control->controlId);
    // A missing window counts as unchecked.
    const bool checked = box && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    // When the box's state equals the setting's value, the click changed nothing and the command
    // is not run (0).
    if (checked == (GetControlValue(ctx, control) != 0)) return 0;
    CommandControl(ctx, page, control, wParam, lParam);
    return 1;
}

// The advanced page: the network key's edit, the two check boxes and the
// sheet's apply and reset.
int AdvancedPageMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                        WPARAM wParam, LPARAM lParam) {
    // Without the job-control function the advanced page is left entirely to the engine.
    if (!core::IsFunctionAvailable(ctx, core::kFunctionJobControl)) return 0;
    if (!control) {
        // For the page itself only WM_NOTIFY with a header is examined.
        if (msg != WM_NOTIFY || !lParam) return 0;
        const int code = int(reinterpret_cast<const NMHDR*>(lParam)->code);
        // Reset drops the edited mark, so the next apply does not confirm a key that was
        // discarded.
        if (code == int(PSN_RESET)) core::ClearChangeFlags(ctx, kChangeNetworkKeyEdited);
        // Apply checks the key only when it was edited; otherwise the engine applies as usual.
        if (code != int(PSN_APPLY) || !(core::GetChangeFlags(ctx) & kChangeNetworkKeyEdited)) return 0;
        const LONG_PTR answer = NetworkKeyApply(ctx, page);
        // An accepted key leaves the apply to the engine.
        if (answer == PSNRET_NOERROR) return 0;
        // A refusal from NetworkKeyApply goes back to the sheet as the page's result, and the
        // message counts as handled.
        if (page->window) SetWindowLongPtrW(page->window, DWLP_MSGRESULT, answer);
        return 1;
    }
    const uint16_t id = control->controlId;
    if (id == cid::kAdvancedEditNetworkKey) {
        switch (msg) {
            // Focusing the key edit marks it as edited, so an apply asks for confirmation even if
            // nothing was typed; returning 0 keeps the normal focus handling.
            case WM_SETFOCUS: core::RaiseChangeFlags(ctx, kChangeNetworkKeyEdited); return 0;
            case WM_CHAR: return AuthenticationCharAccepted(id, WCHAR(wParam)) ? 0 : 1;
            // The network key can only be typed, never pasted.
            case WM_PASTE: return 1;
            case WM_COMMAND:
                // Only the edit's own change and update notifications run its command.
                if (LOWORD(wParam) != id || (HIWORD(wParam) != EN_CHANGE && HIWORD(wParam) != EN_UPDATE)) return 0;
                CommandControl(ctx, page, control, wParam, lParam);
                return 1;
            default: return 0;
        }
    }
    // The two check boxes run their commands only when their state differs from their settings.
    if ((id == cid::kAdvancedChoiceAuthentication || id == cid::kAdvancedChoiceNetwork) && msg == WM_COMMAND && LOWORD(wParam) == id)
        return CheckBoxChanged(ctx, page, control, wParam, lParam);
    return 0;
}

// The printer-configuration dialog's controls.
int PrinterConfigMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                         WPARAM wParam) {
    if (!control) {
        // For the shared-bypass model class, the manual-tray label is moved onto the rectangle of
        // the multi-tray label.
        if (msg == WM_INITDIALOG && core::DefaultNumber(ctx, core::kDefModelClass) == kModelClassSharedBypass) {
            HWND manual = DialogItem(page, cid::kInitStaticManualTray), multi = DialogItem(page, cid::kInitStaticMultiTray);
            RECT r{};
            if (manual && multi && GetWindowRect(multi, &r)) {
                // GetWindowRect gives screen coordinates. Mapping the RECT's two corner points
                // turns them into the page's client coordinates for MoveWindow.
                MapWindowPoints(nullptr, page->window, reinterpret_cast<POINT*>(&r), 2);
                MoveWindow(manual, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
            }
        }
        return 0;
    }
    const uint16_t id = control->controlId;
    // A WM_COMMAND is handled only by the control it names; other messages go on to the switch.
    if (msg == WM_COMMAND && LOWORD(wParam) != id) return 0;
    switch (id) {
        case cid::kInitChoicePrintArea:
            if (msg == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
                HWND combo = DialogItem(page, id);
                const LRESULT row = combo ? SendMessageW(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
                // The item data of the selected row is the option value. With no selection or no
                // combo box it stays CB_ERR and no warning is shown.
                const LRESULT data = row >= 0 ? SendMessageW(combo, CB_GETITEMDATA, WPARAM(row), 0) : CB_ERR;
                // The warning comes only when the selection differs from the control's value;
                // returning 0 lets the engine still record the change.
                if (data != CB_ERR && uint32_t(data) != GetControlValue(ctx, control))
                    Warn(ctx, page, kMsgPrintAreaChanged);
            }
            return 0;
        case cid::kInitButtonAction:
            if (msg != WM_COMMAND) return 0;
            // When the state query returns false, rdmBiDirect is set to 1 and the progress dialog
            // opens over the page; the command counts as handled in both cases.
            if (!core::QueryDeviceConfigForState(ctx, nullptr)) {
                core::SetSettingValue(ctx, sid::rdmBiDirect, 1);
                ShowBidiProgress(ctx, page->window);
            }
            return 1;
        case cid::kInitButtonOption:
            if (msg != WM_COMMAND) return 0;
            // Returning 0 after the read leaves the engine's own command handling for the options
            // button.
            ReadDeviceOptions(ctx, static_cast<HWND>(page->window));
            return 0;
        case cid::kInitButtonUserCode:
            if (msg != WM_COMMAND) return 0;
            // Connect, set the language, disconnect: the language is set within one connection.
            JobControlConnect(ctx);
            JobControlSetLanguage(ctx);
            JobControlDisconnect(ctx);
            return 0;
        case cid::kInitChoiceA4Fit:
            // On paint the box's label follows the region: letter-on-A4 for a letter region,
            // A4-on-letter otherwise.
            if (msg == WM_PAINT) {
                HWND box = DialogItem(page, id);
                WCHAR text[kTextChars] = {};
                // The string is loaded only while the box is visible, so a hidden box keeps its
                // text.
                if (box && IsWindowVisible(box)) core::LoadResourceString(ctx, PaperFitString(ctx), text, kTextChars, 0);
                if (text[0]) {
                    WCHAR shown[kTextChars] = {};
                    GetWindowTextW(box, shown, kTextChars);
                    // The text is set only when it differs, so painting does not keep setting the
                    // same text.
                    if (lstrcmpW(shown, text) != 0) SetWindowTextW(box, text);
                }
            }
            return 0;
        case cid::kPrintTypeEditUserId:
            // The user ID takes what it takes on the print-type dialog.
            if (msg == WM_CHAR) return UserIdCharAccepted(WCHAR(wParam)) ? 0 : 1;
            // Pastes into the user ID go through the same clipboard check as on the print-type
            // dialog, with the 8-byte limit and the ASCII letters and digits.
            return msg == WM_PASTE ? (ClipboardPasteAccepted(page, id) ? 0 : 1) : 0;
        default:
            // The tray labels (and whatever else the page holds) paint the
            // trays' paper as the summary does.
            return int(PaintSummaryLabels(ctx, page, control, msg));
    }
}

// The print-post tray names: the focused edit's tray is the one the
// picture shows.
int PrintPostMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                     WPARAM wParam, LPARAM lParam) {
    // Tray 0 marks controls that are not a tray-name edit, and those are not handled here.
    const int tray = control ? PrintPostTrayOfControl(control->controlId) : 0;
    if (!tray) return 0;
    switch (msg) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Gaining focus shows that tray's number, losing focus shows 0. The page refresh then
            // redraws the picture for the new tray.
            core::SetSettingOptionValue(ctx, sid::wdmPrintPostTrayNo, msg == WM_SETFOCUS ? uint32_t(tray) : 0u);
            RefreshPage(ctx, page, 0);
            return 1;
        case WM_COMMAND:
            // Only the edit's own EN_CHANGE runs its command, and then import group C is
            // refreshed.
            if (LOWORD(wParam) != control->controlId || HIWORD(wParam) != EN_CHANGE) return 0;
            CommandControl(ctx, page, control, wParam, lParam);
            RefreshImportGroupC(ctx);
            return 1;
        default: return 0;
    }
}

// The finishing page's button: under the default lock, the staple and punch
// lists' transactions run again after its command.
int FinishingButton(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                    WPARAM wParam, LPARAM lParam) {
    // Only the folding button's own command is handled, and only while the admin-locks function is
    // available.
    if (!control || control->controlId != cid::kFinishButtonFolding || msg != WM_COMMAND ||
        LOWORD(wParam) != cid::kFinishButtonFolding || !core::IsFunctionAvailable(ctx, core::kFunctionAdminLocks))
        return 0;
    // The button's command runs first, so the transactions below see the values it set.
    CommandControl(ctx, page, control, wParam, lParam);
    if (core::IsDefaultLocked(ctx)) {
        // Each pair is a list control and the function setting that must be nonzero for its
        // transactions to run again.
        const std::pair<uint16_t, uint16_t> lists[] = {{cid::kFinishChoiceStapleType, sid::rdmFuncSelectStaple},
                                                       {cid::kFinishChoicePunchType, sid::rdmFuncSelectPunch}};
        for (const auto& [list, on] : lists) {
            // A list missing from the page, or one without a rule node, is skipped.
            ControlDescriptor* row = core::FindControl(ctx->pageTable, page, int16_t(list));
            if (row && row->ruleNode && core::GetSettingValue(ctx, on) != 0)
                core::ApplyFeatureTransacts(row->ruleNode, ctx);
        }
    }
    return 1;
}

}  // namespace

// ---- pure parts ----------------------------------------------------------------------------

uint16_t PasswordControlOfMethod(int method) {
    // Methods 1, 3 and 9 have their own password edits. Method 10 and every other method,
    // including 0, map to the method-10 edit.
    switch (method) {
        case 1: return cid::kPrintTypeEditPassword;
        case 3: return cid::kPrintTypeEditPasswordStored;
        case 9: return kCtlStoredPassword9;
        default: return kCtlStoredPassword10;
    }
}

int IsPasswordControl(uint16_t control) {
    // 1 for any of the four password edits, else 0.
    return control == cid::kPrintTypeEditPassword || control == cid::kPrintTypeEditPasswordStored || control == kCtlStoredPassword9 ||
           control == kCtlStoredPassword10;
}

bool IsUserIdChar(uint32_t c) { return IsAsciiAlnum(c); }

// Codes below 32 (backspace and the editing shortcuts) always pass; everything else must be an
// ASCII letter or digit.
bool UserIdCharAccepted(WCHAR c) { return uint32_t(c) < 32 || IsUserIdChar(uint32_t(c)); }

bool PrintTypeCharAccepted(uint16_t control, WCHAR c, bool strictBilling) {
    const uint32_t ch = uint32_t(c);
    // The user ID is tested before the name list, and the name list before the billing code.
    if (control == cid::kPrintTypeEditUserId) return UserIdCharAccepted(c);
    if (IsNameControl(control)) return ch != '"';
    if (control == cid::kPrintTypeEditBillingCode) {
        // Strict billing: letters, digits, hyphen, backspace and delete. For example 'é' (0xE9) is
        // refused here but accepted by the loose rule below.
        if (strictBilling) return IsAsciiAlnum(ch) || ch == kCharBackspace || ch == '-' || ch == kCharDelete;
        if (ch == kCharBackspace) return true;
        // Loose billing: any code from 32 to 255 except the double quote. Other control codes and
        // characters above 255, such as '€' (0x20AC), are refused.
        return ch >= 32 && ch <= 255 && ch != '"';
    }
    return true;
}

bool UserCodeCharAccepted(WCHAR c) {
    // Control characters (backspace, the editing shortcuts) insert no text.
    return uint32_t(c) < 32 || core::IsDigits(std::basic_string_view<WCHAR>(&c, 1));
}

bool PrintTypePasteAccepted(uint16_t control, const char* text, size_t len, bool strictBilling) {
    // Password edits refuse every paste; controls not named below accept any paste.
    if (IsPasswordControl(control)) return false;
    size_t n;
    // Only the first n bytes are checked: 8 for the user ID, 65 for the job name, 32 for the
    // billing code, and 16 for the other name edits.
    if (control == cid::kPrintTypeEditUserId) n = 8;
    else if (control == cid::kPrintTypeEditName) n = 65;
    else if (control == cid::kPrintTypeEditBillingCode) n = 32;
    else if (IsNameControl(control)) n = 16;
    else return true;
    // A null text, with the control known, is accepted.
    if (!text) return true;
    // Bytes past the limit are not checked. For example, a quote at byte 20 of a paste into the
    // owner edit (limit 16) does not refuse it.
    if (len > n) len = n;
    for (size_t i = 0; i < len; ++i) {
        const BYTE b = BYTE(text[i]);
        if (control == cid::kPrintTypeEditUserId) {
            // The user ID refuses any DBCS lead byte and any byte that is not an ASCII letter or
            // digit.
            if (IsDBCSLeadByte(b) || !IsUserIdChar(b)) return false;
        } else if (control == cid::kPrintTypeEditBillingCode) {
            if (IsDBCSLeadByte(b)) return false;
            // Strict billing takes only letters, digits and hyphens; loose billing refuses only
            // the quote. Both refuse DBCS lead bytes.
            if (strictBilling ? !(IsAsciiAlnum(b) || b == '-') : b == '"') return false;
        } else {
            if (IsDBCSLeadByte(b)) {
                // Skipping the trail byte keeps it from being read as a quote. A lead byte in the
                // last checked position still moves past the limit and ends the loop.
                ++i;  // the trail byte is part of the character
                continue;
            }
            if (b == '"') return false;
        }
    }
    return true;
}

void ExpandJobFolder(const WCHAR* folder, WCHAR* out, size_t size) {
    // The output starts empty, so a null folder yields an empty path.
    if (!out || size == 0) return;
    out[0] = 0;
    if (!folder) return;
    WCHAR windows[MAX_PATH] = {};
    // Returns the marker's length when the folder starts with it, else 0. A shorter folder stops
    // at its terminator, which never equals a marker character.
    const auto startsWith = [&](const WCHAR* marker) {
        const int n = lstrlenW(marker);
        for (int i = 0; i < n; ++i)
            if (folder[i] != marker[i]) return 0;
        return n;
    };
    if (const int n = startsWith(TEXT("<OSDRIVE>"))) {
        GetSystemWindowsDirectoryW(windows, MAX_PATH);
        // Keeping the first two characters leaves the drive. For example, with the Windows folder
        // C:\Windows, "<OSDRIVE>\Jobs" becomes "C:\Jobs".
        windows[2] = 0;
        lstrcpynW(out, windows, int(size));
        const int used = lstrlenW(out);
        // The rest of the folder is appended in the room left; lstrcpynW cuts it to fit size and
        // keeps the terminator.
        lstrcpynW(out + used, folder + n, int(size) - used);
    } else if (const int m = startsWith(TEXT("<OS>"))) {
        GetSystemWindowsDirectoryW(windows, MAX_PATH);
        // "<OS>" becomes the whole Windows folder, so the default "<OS>\Temp\Zmp" becomes
        // C:\Windows\Temp\Zmp.
        lstrcpynW(out, windows, int(size));
        const int used = lstrlenW(out);
        lstrcpynW(out + used, folder + m, int(size) - used);
    } else {
        lstrcpynW(out, folder, int(size));
    }
}

uint16_t CheckJobFileName(PrinterContext* ctx, const WCHAR* name) {
    // An empty or null name is not checked and returns 0 (accepted).
    if (!name || !name[0]) return 0;
    for (const WCHAR* p = name; *p; ++p)
        switch (*p) {
            // Any of these path or reserved characters anywhere in the name gives the bad-name
            // message before the file system is asked.
            case '\\': case '/': case ':': case ';': case ',': case '*': case '?': case '"': case '<': case '>':
            case '|': return kMsgJobFileBadName;
            default: break;
        }
    WCHAR folder[MAX_PATH] = {}, expanded[MAX_PATH] = {}, ext[MAX_PATH] = {};
    const WCHAR* ini = core::GetDataIniPath(ctx);
    const WCHAR* section = core::GetPrinterSection(ctx);
    // The folder and extension come from the data ini's printer section, with these defaults when
    // the entries are missing.
    core::IniReadString(section, TEXT("DrvDefJobMergePath"), TEXT("<OS>\\Temp\\Zmp"), folder, MAX_PATH, ini);
    core::IniReadString(section, TEXT("DrvDefJobMergeFileExt"), TEXT("zmp"), ext, MAX_PATH, ini);
    ExpandJobFolder(folder, expanded, MAX_PATH);
    WCHAR path[3 * MAX_PATH + 4] = {};
    // The path is folder\name.ext. The buffer is sized for three MAX_PATH parts plus the
    // separators and the terminator.
    wsprintfW(path, TEXT("%s\\%s.%s"), expanded, name, ext);
    // An existing file refuses the name; PrintTypeDialogOk shows the message and focuses the name
    // edit.
    return core::CheckFileExists(path) ? kMsgJobFileExists : 0;
}

bool AuthenticationCharAccepted(uint16_t control, WCHAR c) {
    switch (control) {
        // User names use name-character class 1, the two password edits class 2.
        case cid::kAuthenticationEditUser: return core::IsValidNameChar(uint16_t(c), 1) != 0;
        case cid::kAuthenticationEditPassword:
        case cid::kAtPasswordInputEditPassword: return core::IsValidNameChar(uint16_t(c), 2) != 0;
        case cid::kAdvancedEditNetworkKey:
        // Network keys take backspace or printable ASCII (32 to 126), so wide characters and other
        // control codes are refused.
        case cid::kNetworkKeyInputEditKey: return uint32_t(c) == kCharBackspace || (c >= 32 && c <= 126);
        default: return true;
    }
}

int PrintPostTrayOfControl(uint16_t control) {
    // The tray-name edits sit at every second id from the first. For example, first+4 gives offset
    // 4 and tray 3, while first+3 is odd and gives 0.
    const int offset = int(control) - int(cid::kPrintPostEditTrayName1);
    // Offsets below zero, odd offsets, or offsets beyond kPrintPostTrays return 0 (not a tray).
    if (offset < 0 || offset % 2 || offset / 2 >= kPrintPostTrays) return 0;
    return offset / 2 + 1;
}

uint16_t PaperFitString(PrinterContext* ctx) {
    return core::IsLetterRegion(ctx) ? kStringFitLetterOnA4 : kStringFitA4OnLetter;
}

bool HoldPrinterUserInfo(PrinterContext* ctx, core::StateQuery* query) {
    // Only controls on the print-type dialog are decided here; anything else returns false and is
    // decided elsewhere.
    if (!ctx || !query || !query->control || !query->page || query->page->pageId != pid::kDialogPrintType)
        return false;
    const core::SettingDescriptor* d = query->control->setting;
    // A control whose setting holds a printer user-information item is disabled (state 1), and the
    // query is marked decided so no other handler changes it.
    if (!d || !HoldsPrinterUserInfoItem(ctx, uint16_t(d->id))) return false;
    SetDisableState(query->control, 1);
    query->decided = 1;
    return true;
}

void ShowPrinterUserInfo(PrinterContext* ctx, const PageDescriptor* page) {
    if (!ctx || !page || page->pageId != pid::kDialogPrintType) return;
    // Every control with a setting loads that setting's printer user-information item, if it has
    // one.
    for (int i = 0; i < page->controlCount; ++i)
        if (const core::SettingDescriptor* d = page->controls[i].setting) LoadPrinterUserInfoItem(ctx, uint16_t(d->id));
}

int StorePrinterConfiguration(PrinterContext* ctx) {
    // The configuration is stored as a fresh devmode built from the context; it is freed on every
    // path after this one.
    if (!ctx || !ctx->devmode) return 0;
    BYTE* stored = core::BuildDevmode(ctx, 0);
    if (!stored) return 0;
    const size_t size = size_t(core::kDevmodeTotalSize);
    bool changed = false, userIdChanged = false;
    for (uint16_t id : kConfigurationSettings) {
        const core::SettingDescriptor* d = core::FindContextSetting(ctx, id);
        const BYTE* from = d ? core::GetSettingAddress(ctx->devmode, size, d) : nullptr;
        BYTE* to = d ? core::GetSettingAddress(stored, size, d) : nullptr;
        if (!from || !to) continue;
        // Each setting is compared in the width of its type. Only differing bytes are copied into
        // the built devmode and marked changed.
        const size_t bytes = core::SettingSizeOf(d->typeWord);
        if (std::memcmp(from, to, bytes) == 0) continue;
        std::memcpy(to, from, bytes);
        changed = true;
        userIdChanged = userIdChanged || id == sid::rdmUserID;
    }
    // With nothing changed the printer is not written and the result is 1.
    int result = 1;
    if (changed) {
        PRINTER_INFO_8W info{};
        info.pDevMode = reinterpret_cast<DEVMODEW*>(stored);
        // PRINTER_INFO_8 carries the printer's global default devmode. A failed SetPrinterW gives
        // 0 and skips the user-information store.
        result = SetPrinterW(ctx->printer, 8, reinterpret_cast<BYTE*>(&info), 0) ? 1 : 0;
        // The user-ID item is stored only when the write succeeded and rdmUserID was among the
        // changed settings.
        if (result && userIdChanged) StoreUserInfoItems(ctx, kUserIdItem);
    }
    core::FreeMemory(stored);
    return result;
}

SubDialogOpener SetSubDialogOpener(SubDialogOpener opener) {
    // The previous opener is returned so the caller can put it back; a null opener restores
    // OpenWithEngine.
    SubDialogOpener previous = g_opener;
    g_opener = opener ? opener : OpenWithEngine;
    return previous;
}

WCHAR* ConfirmationEntry(PrinterContext* ctx) {
    EngineState* state = EngineStateOf(ctx);
    // The engine's buffer for the typed confirmation, or null without engine state, in which case
    // no confirmation is asked.
    return state ? state->confirmEntry : nullptr;
}

// ---- dialogs --------------------------------------------------------------------------------

int PrintTypeDialogOk(PrinterContext* ctx, PageDescriptor* page) {
    // The confirmation is asked only when a password edit was changed since the dialog opened or
    // since the last Cancel.
    if (core::GetChangeFlags(ctx) & kChangeJobPasswordEdited) {
        ControlDescriptor* ok = page ? core::FindControl(ctx->pageTable, page, IDOK) : nullptr;
        // When the OK control's own apply returns nonzero, that refusal ends the OK with 1 before
        // any confirmation.
        if (ok && ApplyControlValue(ctx, page, ok, 0, 0)) return 1;
        const uint16_t passwordControl =
            PasswordControlOfMethod(int(core::GetSettingValue(ctx, sid::rdmPrnMethod)));
        WCHAR password[kJobPasswordChars + 1] = {};
        GetControlText(ctx, passwordControl, password, kJobPasswordChars + 1);
        WCHAR* entry = ConfirmationEntry(ctx);
        // An empty password, or no confirmation buffer, skips the confirmation; the mark is still
        // cleared below.
        if (password[0] && entry) {
            // The entry is wiped before the dialog, so an old confirmation cannot match, and wiped
            // again after the comparison.
            Wipe(entry, 193);
            const INT_PTR answer = g_opener(ctx, pid::kDialogPasswordInput, page ? page->window : nullptr);
            const bool same = answer == IDOK && lstrcmpW(password, entry) == 0;
            Wipe(entry, 193);
            // Cancel empties the password without a warning. An OK with a different text warns
            // first; in both cases the dialog stays open.
            if (answer != IDOK || !same) {
                Wipe(password, kJobPasswordChars + 1);
                if (answer == IDOK) Warn(ctx, page, kMsgPasswordsDiffer);
                EmptyAndFocus(ctx, page, passwordControl);
                return 1;
            }
        }
        Wipe(password, kJobPasswordChars + 1);
        core::ClearChangeFlags(ctx, kChangeJobPasswordEdited);
    }
    const int method = int(core::GetSettingValue(ctx, sid::rdmPrnMethod));
    // Method 5 names a job file. A bad or existing name warns, focuses the name edit and keeps the
    // dialog open.
    if (method == 5) {
        WCHAR name[kTextChars] = {};
        GetControlText(ctx, cid::kPrintTypeEditName, name, kTextChars);
        if (const uint16_t message = CheckJobFileName(ctx, name)) {
            Warn(ctx, page, message);
            if (HWND w = DialogItem(page, cid::kPrintTypeEditName)) SetFocus(w);
            return 1;
        }
    }
    // Names typed for the job: their character set is the ANSI code page's.
    struct MethodNames {
        int method;
        uint16_t controls[2];
    };
    // The name edits of each method. Method 3 has two; zero ends a shorter row.
    static const MethodNames kNames[] = {{3, {cid::kPrintTypeEditOwner, cid::kPrintTypeEditDocument}}, {5, {cid::kPrintTypeEditName, 0}},
                                         {8, {kCtlDocumentName8, 0}},             {9, {kCtlDocumentName9, 0}},
                                         {10, {kCtlDocumentName10, 0}}};
    for (const MethodNames& row : kNames) {
        if (row.method != method) continue;
        for (uint16_t control : row.controls) {
            if (!control) continue;
            WCHAR text[kTextChars] = {};
            GetControlText(ctx, control, text, kTextChars);
            // The first non-empty name stores the ANSI charset code and leaves its row. Only one
            // row can match the method.
            if (text[0]) {
                core::StoreAnsiCharsetCode(ctx, sid::rdmCharSet);
                break;
            }
        }
    }
    // 0 lets the engine finish the OK.
    return 0;
}

int AuthenticationOk(PrinterContext* ctx, PageDescriptor* page) {
    ControlDescriptor* ok = page && ctx->pageTable ? core::FindControl(ctx->pageTable, page, IDOK) : nullptr;
    // A nonzero apply of the OK control ends here with 1, before any password work.
    if (ok && ApplyControlValue(ctx, page, ok, 0, 0)) return 1;
    core::SettingDescriptor* password = core::FindContextSetting(ctx, sid::wdmAuthenticationPassword);
    core::SettingDescriptor* check = core::FindContextSetting(ctx, sid::wdmChkAuthenticationPassword);
    // Without the password setting the OK goes ahead unchecked.
    if (!password) return 0;
    WCHAR first[kAuthTextChars + 1] = {};
    ReadSettingTextCut(ctx, password, first, kAuthTextChars + 1);
    // A confirmation is asked only with authentication mode on, a non-empty password and the
    // confirmation setting present.
    if (core::GetSettingValue(ctx, sid::rdmPrnFuncAuthenticationMode) != 0 && first[0] && check) {
        // The confirmation setting is emptied before the dialog, so a value left from earlier
        // cannot match.
        core::SetSettingText(ctx, check, TEXT(""));
        const INT_PTR answer = g_opener(ctx, pid::kDialogAtPasswordInput, page ? page->window : nullptr);
        WCHAR second[kAuthTextChars + 1] = {};
        ReadSettingTextCut(ctx, check, second, kAuthTextChars + 1);
        const bool same = answer == IDOK && lstrcmpW(first, second) == 0;
        // The confirmation is only compared: it does not stay in the settings.
        core::SetSettingText(ctx, check, TEXT(""));
        Wipe(second, kAuthTextChars + 1);
        // A cancel or a mismatch empties the password setting and edit and keeps the dialog open;
        // only a mismatched OK warns.
        if (!same) {
            Wipe(first, kAuthTextChars + 1);
            if (answer == IDOK) Warn(ctx, page, kMsgAuthPasswordsDiffer);
            core::SetSettingText(ctx, password, TEXT(""));
            if (HWND w = DialogItem(page, cid::kAuthenticationEditPassword)) {
                SetWindowTextW(w, TEXT(""));
                SetFocus(w);
            }
            return 1;
        }
    }
    Wipe(first, kAuthTextChars + 1);
    // Bit 1 of the presence mask selects the user-name branch, bit 2 the password branch. Both
    // writes run inside one connection.
    const uint32_t present = GetUserInfoPresence(ctx, 3);
    JobControlConnect(ctx);
    if (present & 1) {
        JobControlWriteItems(ctx, 0x800);
        core::SetAuthCharsetSettings(ctx, 1);
    } else {
        // Without bit 1 the device gets notification 9 and the user-name setting is emptied.
        JobControlNotify(ctx, 9);
        if (core::SettingDescriptor* name = core::FindContextSetting(ctx, sid::wdmAuthenticationUserName))
            core::SetSettingText(ctx, name, TEXT(""));
    }
    if (present & 2) {
        JobControlWriteItems(ctx, 0x1000);
        core::SetAuthCharsetSettings(ctx, 2);
    } else {
        // Without bit 2 the password is emptied before item 0x1000 is written, so the device gets
        // the empty text.
        core::SetSettingText(ctx, password, TEXT(""));
        JobControlWriteItems(ctx, 0x1000);
    }
    JobControlDisconnect(ctx);
    return 0;
}

LONG_PTR NetworkKeyApply(PrinterContext* ctx, PageDescriptor* page) {
    // A page rule's refusal drops the edited mark and refreshes the page before the password work
    // is reached.
    if (PageRuleRefuses(ctx, page)) {
        core::ClearChangeFlags(ctx, kChangeNetworkKeyEdited);
        RefreshPage(ctx, page, 1);
        return PSNRET_INVALID_NOCHANGEPAGE;
    }
    core::SettingDescriptor* key = core::FindContextSetting(ctx, sid::wdmAuthenticationNetworkKey);
    core::SettingDescriptor* check = core::FindContextSetting(ctx, sid::wdmChkAuthenticationNetworkKey);
    LONG_PTR answer = PSNRET_NOERROR;
    // The key is confirmed only when both the authentication mode and its secure mode are nonzero
    // and both settings exist.
    if (key && check && core::GetSettingValue(ctx, sid::rdmPrnFuncAuthenticationMode) != 0 &&
        core::GetSettingValue(ctx, sid::rdmPrnFuncAuthenticationSecureMode) != 0) {
        WCHAR first[kNetworkKeyChars + 1] = {};
        ReadSettingTextCut(ctx, key, first, kNetworkKeyChars + 1);
        if (first[0]) {
            // The confirmation setting is emptied first, so only what is typed in the dialog is
            // compared.
            core::SetSettingText(ctx, check, TEXT(""));
            const INT_PTR confirmed = g_opener(ctx, pid::kDialogNetworkKeyInput, page ? page->window : nullptr);
            WCHAR second[kNetworkKeyChars + 1] = {};
            ReadSettingTextCut(ctx, check, second, kNetworkKeyChars + 1);
            const bool same = confirmed == IDOK && lstrcmpW(first, second) == 0;
            // The confirmation is only compared: it does not stay in the settings.
            core::SetSettingText(ctx, check, TEXT(""));
            Wipe(second, kNetworkKeyChars + 1);
            if (!same) {
                if (confirmed == IDOK) Warn(ctx, page, kMsgNetworkKeysDiffer);
                core::SetSettingText(ctx, key, TEXT(""));
                HWND sheet = page && page->window ? GetParent(page->window) : nullptr;
                // The focus moves to the emptied edit only when this page is the sheet's current
                // page.
                HWND current = sheet ? reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0))
                                     : nullptr;
                if (HWND edit = DialogItem(page, cid::kAdvancedEditNetworkKey)) {
                    SetWindowTextW(edit, TEXT(""));
                    if (current && current == page->window) SetFocus(edit);
                }
                RefreshPage(ctx, page, 1);
                // A mismatch or cancel keeps the sheet on this page; AdvancedPageMessage stores
                // this answer as the page's result.
                answer = PSNRET_INVALID_NOCHANGEPAGE;
            }
        }
        Wipe(first, kNetworkKeyChars + 1);
    }
    // Every path past the rule check clears the edited mark, whether the key was accepted or
    // refused.
    core::ClearChangeFlags(ctx, kChangeNetworkKeyEdited);
    return answer;
}

int HiddenFunctionOk(PrinterContext* ctx, PageDescriptor* page) {
    struct Value {
        uint16_t setting;
        const WCHAR* name;
    };
    static const Value kValues[] = {{sid::rdmHidden2Func3, TEXT("ZMFSave")}, {sid::rdmHidden2Func4, TEXT("ZDFSave")}};
    for (const Value& v : kValues) {
        const DWORD value = DWORD(core::GetSettingValue(ctx, v.setting));
        // A nonzero value is written as a DWORD under the value's name; zero deletes the value
        // from the printer data.
        if (value != 0) {
            core::WritePrinterDataTyped(ctx->printer, reinterpret_cast<const BYTE*>(&value), sizeof value, REG_DWORD,
                                        v.name);
        } else {
            core::DeletePrinterDataValue(ctx->printer, v.name);
        }
    }
    // With hidden function 5 on, the disk-limit dialog must close with OK. Otherwise the page is
    // refreshed and this OK is refused (1).
    if (core::GetSettingValue(ctx, sid::rdmHidden2Func5) != 0 &&
        g_opener(ctx, pid::kDialogDiskLimit, page ? page->window : nullptr) != IDOK) {
        RefreshPage(ctx, page, 1);
        return 1;
    }
    return 0;
}

int DiskLimitOk(PrinterContext* ctx, PageDescriptor* page) {
    const int32_t value = int32_t(uint32_t(core::GetSettingValue(ctx, sid::rdmDiskSpace)));
    // -1 is treated as no valid value: the edit is focused and the dialog stays open.
    if (value == -1) {
        if (HWND w = DialogItem(page, cid::kDiskLimitEditDiskLimit)) SetFocus(w);
        return 1;
    }
    const DWORD data = DWORD(value);
    // The limit is written as a DWORD printer-data value named DiskLimit.
    core::WritePrinterDataTyped(ctx->printer, reinterpret_cast<const BYTE*>(&data), sizeof data, REG_DWORD,
                                TEXT("DiskLimit"));
    return 0;
}

// ---- the row's procedures ------------------------------------------------------------------

int PrintTypeModuleAction(PrinterContext* ctx, uint16_t action, void* priv) {
    if (!ctx) return 0;
    // The active page is looked up by the context's active dialog id; it may be null, and the
    // actions below allow for that.
    PageDescriptor* active = ctx->pageTable ? core::FindPage(ctx->pageTable, int16_t(ctx->activeDialogId)) : nullptr;
    switch (action) {
        case kActionDeviceOptions:
            ReadDeviceOptions(ctx, active ? static_cast<HWND>(active->window) : nullptr);
            return 1;
        case kActionRuleMessage: {
            EngineState* state = EngineStateOf(ctx);
            ControlDescriptor* control =
                active && state ? core::FindControl(ctx->pageTable, active, int16_t(state->lastCommand)) : nullptr;
            if (control && control->ruleNode) ResolveRuleConflict(ctx, active, control->ruleNode);
            return 1;
        }
        // Every other action goes to the print-type rule module.
        default: return core::PrintTypeRulesAction(ctx, action, priv);
    }
}

int PrintTypeModuleMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                           WPARAM wParam, LPARAM lParam, void*) {
    if (!ctx || !page) return 0;
    // The close-button message is answered (1) only for the print-type dialog; other pages return
    // 0.
    if (msg == kMsgCloseButton && lParam) {
        if (page->pageId != pid::kDialogPrintType) return 0;
        // The billing code chosen shows on the presets and basic pages.
        if (reinterpret_cast<const CloseButtonRequest*>(lParam)->command == IDOK) {
            ShowBillingCode(ctx, core::FindPage(ctx->pageTable, int16_t(pid::kPreset)), cid::kPresetStatusBillingCode);
            ShowBillingCode(ctx, core::FindPage(ctx->pageTable, int16_t(pid::kBasic)), cid::kBasicStatusBillingCode);
        }
        return 1;
    }
    const uint16_t id = control ? control->controlId : 0;
    // After a rolled-back change the focus goes to the edit the refusing message is about, on
    // either dialog.
    if (msg == kEventRolledBack) {
        if (page->pageId == pid::kDialogPrintType) return FocusAfterRefusal(ctx, page, wParam);
        if (page->pageId == pid::kDialogAuthentication) {
            const core::MessageEntry* entry = core::FindMessage(uint16_t(wParam));
            const uint16_t message = entry ? entry->stringId : 0;
            // The authentication dialog maps the user-name and password refusals to their edits;
            // any other message moves no focus but still returns 1.
            const uint16_t target = message == kMsgAuthUserNameRefused   ? cid::kAuthenticationEditUser
                                    : message == kMsgAuthPasswordRefused ? cid::kAuthenticationEditPassword
                                                                         : 0;
            if (HWND w = target ? DialogItem(page, target) : nullptr) SetFocus(w);
            return 1;
        }
        return 0;
    }
    // The Secure Print check runs before the per-page dispatch for page-level notifications on any
    // page; it then limits itself to the root document sheet.
    if (!control && msg == WM_NOTIFY && RefuseSecureJobWithoutPassword(ctx, page, lParam)) return 1;
    switch (page->pageId) {
        case pid::kDialogPrintType: return PrintTypeDialogMessage(ctx, page, control, msg, wParam, lParam);
        case pid::kDialogPasswordInput:
            // The confirmation is kept for the print-type dialog's comparison.
            if (!control && msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
                // The confirmation is copied into the engine's buffer at OK, so the print-type
                // dialog can compare it after this dialog closes.
                if (WCHAR* entry = ConfirmationEntry(ctx))
                    GetDlgItemTextW(page->window, cid::kPasswordInputEditPassword, entry, kJobPasswordChars + 1);
            }
            return 0;
        case pid::kDialogAuthentication:
        case pid::kDialogAtPasswordInput:
        case pid::kDialogNetworkKeyInput: return AuthenticationMessage(ctx, page, control, msg, wParam);
        case pid::kDialogHiddenFunc:
            if (!control && msg == WM_COMMAND && LOWORD(wParam) == IDOK) return HiddenFunctionOk(ctx, page);
            return 0;
        case pid::kDialogDiskLimit:
            if (control && id == cid::kDiskLimitEditDiskLimit && msg == WM_PASTE) return 1;
            if (!control && msg == WM_COMMAND && LOWORD(wParam) == IDOK) return DiskLimitOk(ctx, page);
            return 0;
        case pid::kDialogVersion:
        case pid::kDialogVersion2: {
            EngineState* state = EngineStateOf(ctx);
            // The settings summary is built on each paint of the status list of the second version
            // dialog only.
            if (control && msg == WM_PAINT && id == cid::kVersion2StatusList && page->pageId == pid::kDialogVersion2)
                BuildSettingsSummary(ctx, page, control);
            // Control messages and a missing engine state stop here; the driver-version swap needs
            // the state.
            if (!state || control) return 0;
            if (msg == WM_INITDIALOG) VersionDialogInit(ctx, state);
            // OK writes the kept driver version back and empties the kept copy, so a second OK
            // restores nothing.
            if (msg == WM_COMMAND && LOWORD(wParam) == IDOK && state->keptDriverVersion[0]) {
                if (core::SettingDescriptor* d = core::FindContextSetting(ctx, sid::wdmDriverVersion))
                    core::SetSettingText(ctx, d, state->keptDriverVersion);
                state->keptDriverVersion[0] = 0;
            }
            return 0;
        }
        case pid::kAdvanced: return AdvancedPageMessage(ctx, page, control, msg, wParam, lParam);
        case pid::kDialogInit: return PrinterConfigMessage(ctx, page, control, msg, wParam);
        case pid::kDialogPrintPost: return PrintPostMessage(ctx, page, control, msg, wParam, lParam);
        case pid::kFinish: return FinishingButton(ctx, page, control, msg, wParam, lParam);
        case pid::kDialogUserCodeInput:
            // A No to the confirmation keeps the input open.
            if (!control && msg == WM_COMMAND && LOWORD(wParam) == IDOK)
                return g_opener(ctx, pid::kDialogUserCodeConfirmation, page->window) == IDNO ? 1 : 0;
            // The user code is digits (the model's Numeric text): a letter
            // typed or pasted never reaches it.
            if (control && control->kind == core::kKindEdit) {
                // Typed characters other than digits or control codes never reach the edit.
                if (msg == WM_CHAR) return UserCodeCharAccepted(WCHAR(wParam)) ? 0 : 1;
                if (msg == WM_PASTE) return UserCodePasteAccepted(page) ? 0 : 1;
            }
            return 0;
        case pid::kDialogPerfectBind:
            // The perfect-bind dialog's controls go to the margin handler; only its answer 1
            // counts as handled.
            if (!control || (msg == WM_COMMAND && LOWORD(wParam) != id)) return 0;
            return MarginDialogControlMessage(ctx, page, control, msg, wParam, lParam) == 1 ? 1 : 0;
        case pid::kPreset:
        case pid::kBasic:
            // A selection change in these lists runs its command, marks the sheet changed for
            // Apply and refreshes the page.
            if (control && msg == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE && LOWORD(wParam) == id &&
                (id == cid::kPresetChoiceSourceTray || id == cid::kPresetChoicePaperSize || id == cid::kPresetChoicePrintSize ||
                 id == cid::kBasicChoicePrintSize || id == cid::kBasicChoiceScaleType)) {
                CommandControl(ctx, page, control, wParam, lParam);
                // PSM_CHANGED enables the sheet's Apply button for this page.
                if (page->window) SendMessageW(GetParent(page->window), PSM_CHANGED, WPARAM(page->window), 0);
                RefreshPage(ctx, page, 1);
                return 1;
            }
            return 0;
        default: return 0;
    }
}

int PrintTypeModuleEvent(PrinterContext* ctx, uint32_t event, void* param, void* priv) {
    if (!ctx) return 0;
    // The printer user-information controls of the print-type dialog are disabled before the rule
    // module is asked.
    if (event == core::kEventControlEnableState && HoldPrinterUserInfo(ctx, static_cast<core::StateQuery*>(param)))
        return 1;
    if (event == kEventDebugDump) {
        auto* e = static_cast<PageControlEvent*>(param);
        // The debug-dump event opens the hidden-function dialog only when rdmCallSrc is 1. The
        // event is answered (1) in any case.
        if (core::GetSettingValue(ctx, sid::rdmCallSrc) == 1) {
            PageDescriptor* page = e ? e->page : nullptr;
            HWND owner = page ? page->window : nullptr;
            g_opener(ctx, pid::kDialogHiddenFunc, owner);
            // When the dialog reports acceptance (dialogAccepted 1) and the page has a window, the
            // sheet is marked changed.
            if (ctx->workArea->dialogAccepted == 1 && owner)
                SendMessageW(GetParent(owner), PSM_CHANGED, WPARAM(owner), 0);
        }
        return 1;
    }
    // Every other event goes to the print-type rule module.
    return core::PrintTypeRulesEvent(ctx, event, param, priv);
}

}  // namespace ui
