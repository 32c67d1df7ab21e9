// The stamps module of the user interface (see stamp_module.h).
#include "ui64/features/stamp_module.h"

#include <algorithm>

#include "common/context/build_switches.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/persist/user_lists.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "ui64/engine/control_kinds.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/dialog_proc.h"
#include "ui64/engine/messages.h"
#include "ui64/engine/page_refresh.h"
#include "ui64/engine/picture_area.h"
#include "ui64/engine/previews.h"
#include "ui64/engine/sub_dialog.h"
#include "ui64/engine/value_change.h"
#include "ui64/features/feature_modules.h"
#include "ui64/features/file_dialogs.h"
#include "ui64/features/font_faces.h"
#include "ui64/features/user_lists_ui.h"

namespace ui {

namespace sid = core::sid;
namespace pid = core::pid;
using core::ControlDescriptor;
using core::PageDescriptor;
using core::PrinterContext;

namespace {

// Controls of the Layout tab and the stamp dialogs.
// The margin dialog and the copy-protect dialog.
// Numeric edits of the margin dialog and of the perfect-binding dialog.
constexpr uint16_t kMarginEdits[] = {2352, 2355, 2396, 2605, 3273, 3275, 3278, 3280, 3282, 3284, 3287};
// The edge, corner and creep groups the compact margin layout folds away.
constexpr uint16_t kFoldedControls[] = {3181, 3182, 3183, 3184, 3185, 3186, 3187, 3188, 3189,
                                        3190, 3191, 3192, 3193, 3194, 3195, 3198, 3209};
// Messages.
constexpr uint16_t kMsgFixedStamp = 10041;
constexpr uint16_t kMsgDeleteStamp = 10029;
constexpr uint16_t kMsgDeleteLockedOverlay = 10063;
// Tab flags of the stamp dialogs.
constexpr uint32_t kStampDialogTabs = 4;

// Returns null when the context has no page table, so every caller must check the result before
// using it.
ControlDescriptor* ControlOf(PrinterContext* ctx, PageDescriptor* page, uint16_t id) {
    return ctx->pageTable ? core::FindControl(ctx->pageTable, page, int16_t(id)) : nullptr;
}

// Only kill-focus and change notifications count as edits, so a numeric edit's other notices (such
// as set-focus) fall through as unhandled.
bool IsEditNotice(WPARAM wParam) { return HIWORD(wParam) == EN_KILLFOCUS || HIWORD(wParam) == EN_CHANGE; }

// Disable state 1 is the state that StampModuleEvent reports as decided for the delete and
// new-stamp buttons.
void SetRuleDisabled(ControlDescriptor* control) {
    SetDisableState(control, 1);
}

// WCHAR and char16_t are both 16-bit on Windows, so the text is reinterpreted, not converted, up
// to its terminating zero.
std::u16string Text16(const WCHAR* text) { return std::u16string(reinterpret_cast<const char16_t*>(text)); }

// The zeroed buffer makes the result an empty string when the setting is not found. The 600
// characters are the room GetSettingText is given.
std::u16string SettingText(PrinterContext* ctx, uint16_t id) {
    WCHAR buffer[600] = {};
    if (core::SettingDescriptor* d = core::FindContextSetting(ctx, id)) core::GetSettingText(ctx, d, buffer);
    return Text16(buffer);
}

void PutSettingText(PrinterContext* ctx, uint16_t id, const std::u16string& text) {
    if (core::SettingDescriptor* d = core::FindContextSetting(ctx, id))
        core::SetSettingText(ctx, d, reinterpret_cast<const WCHAR*>(text.c_str()));
}

// Returns one string per combo row, in row order, so an index into the result matches a combo row.
// A row whose length is an error or longer than LF_FACESIZE becomes an empty string instead of
// being skipped, which keeps that alignment. A null window gives an empty vector.
std::vector<std::u16string> ComboRows(HWND list) {
    std::vector<std::u16string> rows;
    if (!list) return rows;
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        WCHAR text[LF_FACESIZE + 1] = {};
        const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, WPARAM(i), 0);
        if (length < 0 || length > LF_FACESIZE) {
            rows.emplace_back();
            continue;
        }
        SendMessageW(list, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        rows.push_back(Text16(text));
    }
    return rows;
}

// The font list's selection and value become the row.
void SelectFontRow(PrinterContext* ctx, ControlDescriptor* list, HWND window, int row) {
    // A negative row, such as -1 for an empty list, leaves both the combo selection and the
    // control value unchanged.
    if (row < 0) return;
    if (window) SendMessageW(window, CB_SETCURSEL, WPARAM(row), 0);
    SetControlValue(ctx, list, uint32_t(row));
}

// The item data of every row of the stamp list is its index.
void RenumberRows(HWND list) {
    // Item data is rewritten after rows are inserted or deleted, so that row i always carries i.
    // For example, after row 6 of 8 is deleted, the old row 7 becomes row 6 with data 6.
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) SendMessageW(list, CB_SETITEMDATA, WPARAM(i), LPARAM(i));
}

// ---- the font list messages shared by three dialogs

int FontListMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                    WPARAM wParam, LPARAM lParam, uint16_t faceSetting) {
    // The list is emptied before it is filled, so a repeated initialisation does not append the
    // faces a second time. It is then refreshed to show the selected row.
    if (msg == WM_INITDIALOG) {
        if (HWND window = PageItem(page, control->controlId)) SendMessageW(window, CB_RESETCONTENT, 0, 0);
        FillFontList(ctx, page, control, faceSetting);
        RefreshControl(ctx, page, control);
        return 1;
    }
    // Every WM_COMMAND reaching here is taken as a new choice, whatever its notification code; the
    // callers have already checked that the command's id is this control's.
    if (msg == WM_COMMAND) {
        TakeFontChoice(ctx, page, control, faceSetting);
        (void)wParam;
        (void)lParam;
        return 1;
    }
    return 0;
}

}  // namespace

// Returns 0 for a null argument and for any message it does not handle, leaving that message to
// the default processing.
int MarginDialogControlMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                               WPARAM wParam, LPARAM lParam) {
    if (!ctx || !page || !control) return 0;
    const uint16_t id = control->controlId;
    // A linear search of the 11 numeric-edit ids; these ids are handled before any other check.
    if (std::find(std::begin(kMarginEdits), std::end(kMarginEdits), id) != std::end(kMarginEdits)) {
        if (msg != WM_COMMAND || !IsEditNotice(wParam)) return 0;
        CommandControl(ctx, page, control, wParam, lParam);
        // The page is refreshed after the command, so controls that depend on the edited value
        // show its new state.
        RefreshPage(ctx, page, 1);
        return 1;
    }
    if (id == cid::kMarginButtonDefault && msg == WM_COMMAND) {
        ResetFontChoice(ctx, page, control, wParam, lParam, sid::rdmHFFontName, cid::kHfChoiceFont);
        return 1;
    }
    if (id == cid::kHfChoiceFont) return FontListMessage(ctx, page, control, msg, wParam, lParam, sid::rdmHFFontName);
    return 0;
}

namespace {

// The control is not checked for null here; StampModuleMessage returns before calling this when
// there is no control.
int CopyProtectDialogControlMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control,
                                    uint32_t msg, WPARAM wParam, LPARAM lParam) {
    const uint16_t id = control->controlId;
    if (id == cid::kIllegalCopyProtectButtonDefault && msg == WM_COMMAND) {
        ResetFontChoice(ctx, page, control, wParam, lParam, sid::rdmCopyProtectFontName, cid::kIllegalCopyProtectChoiceFont);
        return 1;
    }
    if (id == cid::kIllegalCopyProtectChoiceFont)
        return FontListMessage(ctx, page, control, msg, wParam, lParam, sid::rdmCopyProtectFontName);
    return 0;
}

// ---- the margin dialog's compact layout

void LayOutMarginDialog(PageDescriptor* page) {
    // The static marker is the anchor of the compact layout. Without the dialog or the marker,
    // nothing is moved.
    HWND dialog = page->window;
    HWND marker = PageItem(page, cid::kMarginStaticPoint);
    if (!dialog || !marker) return;
    RECT mark{};
    GetWindowRect(marker, &mark);
    // The marker's bottom is kept in screen coordinates, because the dialog's height below is
    // computed from screen rectangles.
    const LONG markerBottom = mark.bottom;
    ScreenRectToClient(dialog, &mark);
    for (uint16_t id : kFoldedControls)
        if (HWND w = PageItem(page, id)) MoveWindow(w, mark.left, mark.top, 1, 1, TRUE);
    LONG okTop = 0, okHeight = 0;
    for (uint16_t id : {uint16_t(IDOK), uint16_t(IDCANCEL), uint16_t(9), cid::kMarginButtonDefault}) {
        HWND w = PageItem(page, id);
        if (!w) continue;
        RECT r{};
        GetWindowRect(w, &r);
        // The OK button's top and height are read in screen coordinates before conversion, for the
        // height computation at the end.
        if (id == IDOK) {
            okTop = r.top;
            okHeight = r.bottom - r.top;
        }
        ScreenRectToClient(dialog, &r);
        // Each button keeps its x position and size but moves up to the marker's top row.
        MoveWindow(w, r.left, mark.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    // The unit button is aligned with the top of the width-range static, and only when both
    // controls exist.
    if (HWND unit = PageItem(page, cid::kMarginButtonUnit); unit && PageItem(page, cid::kMarginStaticMarginWidthRange)) {
        RECT r{}, anchor{};
        GetWindowRect(unit, &r);
        GetWindowRect(PageItem(page, cid::kMarginStaticMarginWidthRange), &anchor);
        ScreenRectToClient(dialog, &r);
        ScreenRectToClient(dialog, &anchor);
        MoveWindow(unit, r.left, anchor.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    RECT self{}, parent{};
    GetWindowRect(dialog, &self);
    HWND owner = GetParent(dialog);
    if (owner) GetWindowRect(owner, &parent);
    const LONG top = parent.top + okHeight;
    // The new height keeps the part of the dialog above the marker's bottom plus the part from the
    // OK button's top down. For example, with a dialog from 100 to 560, the marker's bottom at 300
    // and OK's top at 500, the height is 200 + 60 = 260.
    const LONG height = (markerBottom - self.top) + (self.bottom - okTop);
    MoveWindow(dialog, parent.left, top, self.right - self.left, height, TRUE);
}

// ---- the stamp list and its buttons

HWND OwnerWindow(const PageDescriptor* page) { return page ? page->window : nullptr; }

// A list that already has rows is left as it is, so a repeated initialisation adds no duplicates.
int InitStampList(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    HWND list = PageItem(page, control->controlId);
    if (list && SendMessageW(list, CB_GETCOUNT, 0, 0) > 0) return 1;
    // LoadStampDisplayName loads each stamp into the current settings, so the loop is placed
    // between a push and a pop of the settings history.
    core::PushSettingsHistory(ctx);
    const int count = core::GetStampCount(ctx);
    for (int n = 0; n < count; ++n) {
        const std::u16string name = LoadStampDisplayName(ctx, n);
        SetControlValue(ctx, control, uint32_t(n));
        if (list) {
            const LRESULT row = SendMessageW(list, CB_ADDSTRING, 0, LPARAM(name.c_str()));
            if (row >= 0) SendMessageW(list, CB_SETITEMDATA, WPARAM(row), LPARAM(row));
        }
    }
    core::PopSettingsHistory(ctx, 1);
    // The selection comes from the control's value as read after the pop.
    if (list) SendMessageW(list, CB_SETCURSEL, WPARAM(GetControlValue(ctx, control)), 0);
    return 1;
}

// Returns 0 when the check box already agrees with the control's value (nonzero meaning on), so
// only a real change runs the command.
int StampOnOff(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
               LPARAM lParam) {
    HWND box = PageItem(page, control->controlId);
    const bool checked = box && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    const uint32_t value = GetControlValue(ctx, control);
    if (checked == (value != 0)) return 0;
    if (checked) {
        HWND list = PageItem(page, cid::kEditStampSelector);
        const LRESULT row = list ? SendMessageW(list, CB_GETCURSEL, 0, 0) : CB_ERR;
        // CB_ERR is negative, so with no selected row no stamp is loaded, but the on/off command
        // still runs.
        if (row >= 0) {
            core::LoadStamp(ctx, int(row));
            core::SetSettingOptionValue(ctx, sid::rdmWmID, uint32_t(row));
        }
    }
    CommandControl(ctx, page, control, wParam, lParam);
    return 1;
}

int DeleteStamp(PrinterContext* ctx, PageDescriptor* page) {
    HWND list = PageItem(page, cid::kEditStampSelector);
    if (!list) return 1;
    const LRESULT row = SendMessageW(list, CB_GETCURSEL, 0, 0);
    // Rows 0 to 4 are fixed and cannot be deleted. CB_ERR (-1) is also below 5, so having no
    // selection gets the same message.
    if (row < kFixedStamps) {
        ShowMessage(ctx, OwnerWindow(page), kMsgFixedStamp);
        return 1;
    }
    const ControlDescriptor* overlay = ControlOf(ctx, page, cid::kEditButtonOverlay);
    // A locked overlay (hide state 1) changes only which confirmation is asked, not whether
    // deletion is allowed.
    const bool overlayLocked = overlay && core::HideState(overlay) == 1;
    if (AskOkCancel(ctx, OwnerWindow(page), overlayLocked ? kMsgDeleteLockedOverlay : kMsgDeleteStamp) != IDOK)
        return 1;
    // The combo row is removed before the stored entry, and renumbering follows both, so item data
    // matches the new positions.
    SendMessageW(list, CB_DELETESTRING, WPARAM(row), 0);
    DeleteStampEntry(ctx, int(row));
    RenumberRows(list);
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    int n = int(uint32_t(core::ReadSettingOptionValue(ctx, core::FindContextSetting(ctx, sid::rdmWmID))));
    // A stored stamp id that no longer fits the list falls back to 0. For example, if the id was 6
    // and deleting from 7 rows leaves 6, stamp 0 is loaded.
    if (n < 0 || n >= count) n = 0;
    core::LoadStamp(ctx, n);
    core::SetSettingOptionValue(ctx, sid::rdmWmID, uint32_t(n));
    SendMessageW(list, CB_SETCURSEL, WPARAM(n), 0);
    InvalidateRect(list, nullptr, TRUE);
    PageDescriptor* layout = ctx->pageTable ? core::FindPage(ctx->pageTable, int16_t(pid::kEdit)) : nullptr;
    // The stamp on/off choice of the pid::kEdit page is switched off after every deletion, whether
    // or not the deleted stamp was in use.
    if (ControlDescriptor* onOff = layout ? ControlOf(ctx, layout, cid::kEditChoiceStamp) : nullptr) SetControlValue(ctx, onOff, 0);
    return 1;
}

std::u16string ControlText(PrinterContext* ctx, uint16_t id) {
    WCHAR buffer[600] = {};
    GetControlText(ctx, id, buffer, 600);
    return Text16(buffer);
}

// Always returns 1. The edit button reopens the current stamp's dialog; the three new buttons open
// a new stamp of kind 1, 2 or 3.
int EditOrNewStamp(PrinterContext* ctx, PageDescriptor* page, uint16_t id) {
    HWND list = PageItem(page, cid::kEditStampSelector);
    if (!list) return 1;
    LRESULT row = SendMessageW(list, CB_GETCURSEL, 0, 0);
    LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    bool accepted = false;
    if (id == cid::kEditButtonStamp) {
        if (count <= 0) return 1;
        core::SetSettingValue(ctx, sid::wdmWorkFuncValidDefaultStamp, 1);
        const int kind = int(uint32_t(core::GetSettingOptionValue(ctx, sid::rdmWmKind)));
        if (const uint16_t dialog = StampDialogOfKind(kind)) {
            // The low word of the change flags carries the title string id, which InitStampDialog
            // consumes to set the dialog's title.
            core::RaiseChangeFlags(ctx, kRequestEditStamp | StampTitleOfKind(kind));
            OpenSubDialog(ctx, kStampDialogTabs, dialog, OwnerWindow(page));
            // The name and the accepted flag are read after OpenSubDialog returns, from the name
            // control and from the work area.
            const std::u16string name = ControlText(ctx, StampNameControlOfKind(kind));
            accepted = ctx->workArea->dialogAccepted != 0;
            if (accepted && row >= 0) {
                // Inserting at the row and then deleting the row below replaces the text in place,
                // because the old text has moved to row + 1.
                SendMessageW(list, CB_INSERTSTRING, WPARAM(row), LPARAM(name.c_str()));
                SendMessageW(list, CB_DELETESTRING, WPARAM(row + 1), 0);
            }
        } else {
            // An unknown kind has no dialog, so the accepted flag is cleared and nothing below
            // saves.
            ctx->workArea->dialogAccepted = 0;
        }
    } else {
        // Any id other than the character and image buttons is treated as the overlay button, kind
        // 3.
        const int kind = id == cid::kEditButtonCharStamp ? 1 : id == cid::kEditButtonImageStamp ? 2 : 3;
        if (kind == 1) core::SetSettingValue(ctx, sid::wdmWorkFuncValidDefaultStamp, 0);
        // The low word carries the kind's defaults-button id, which InitStampDialog uses to open
        // that button's rule dialog.
        core::RaiseChangeFlags(ctx, kRequestNewStamp | StampDefaultsButtonOfKind(kind));
        OpenSubDialog(ctx, kStampDialogTabs, StampDialogOfKind(kind), OwnerWindow(page));
        accepted = ctx->workArea->dialogAccepted != 0;
        if (accepted) {
            core::SetSettingOptionValue(ctx, sid::rdmWmKind, uint32_t(kind));
            const std::u16string name = ControlText(ctx, StampNameControlOfKind(kind));
            row = SendMessageW(list, CB_ADDSTRING, 0, LPARAM(name.c_str()));
            SendMessageW(list, CB_SETCURSEL, WPARAM(row), 0);
            ++count;
        }
    }
    // Only an accepted dialog with a valid row saves. The row becomes the stored stamp id, is
    // selected, and is written by SaveStamp before the rows are renumbered.
    if (count > 0 && accepted && row >= 0) {
        core::SetSettingOptionValue(ctx, sid::rdmWmID, uint32_t(row));
        SendMessageW(list, CB_SETCURSEL, WPARAM(row), 0);
        core::SaveStamp(ctx, int(row));
        RenumberRows(list);
    }
    // The buttons are repainted so that their state reflects the list's new count and selection.
    for (uint16_t button : {cid::kEditButtonStamp, cid::kEditButtonCharStamp, cid::kEditButtonImageStamp, cid::kEditButtonOverlay})
        if (HWND w = PageItem(page, button)) InvalidateRect(w, nullptr, TRUE);
    return 1;
}

// The dialog message of a stamp page at its initialisation.
void InitStampDialog(PrinterContext* ctx, PageDescriptor* page) {
    // The change word is read once; its low 16 bits hold either a button id or a title string id,
    // depending on which request bit is set.
    const uint32_t word = core::GetChangeFlags(ctx);
    if (word & kRequestNewStamp) {
        // Each request bit is cleared as soon as it is seen, so the request acts on only one
        // initialisation.
        core::ClearChangeFlags(ctx, kRequestNewStamp);
        if (ControlDescriptor* button = ControlOf(ctx, nullptr, uint16_t(word & 0xFFFF)))
            OpenRuleDialog(ctx, page, button->ruleNode, button->kindParameter);
        // A new stamp starts with empty name, character and file fields in all three stamp
        // dialogs.
        for (uint16_t id : {cid::kStampCharEditName, cid::kStampImageEditName, cid::kOverlayEditName, cid::kStampCharEditChar, cid::kStampImageEditFile, cid::kOverlayEditFile})
            SetControlText(ctx, id, TEXT(""));
        LOGFONTW font{};
        HFONT handle = page->window ? HFONT(SendMessageW(page->window, WM_GETFONT, 0, 0)) : nullptr;
        if (handle && GetObjectW(handle, sizeof font, &font)) {
            // The last character is forced to zero, so the face name read from the font is always
            // terminated before it becomes the stamp's font setting.
            font.lfFaceName[LF_FACESIZE - 1] = 0;
            PutSettingText(ctx, sid::wdmWmFontName, Text16(font.lfFaceName));
        }
    }
    if (word & kRequestEditStamp) {
        core::ClearChangeFlags(ctx, kRequestEditStamp);
        WCHAR title[260] = {};
        core::LoadResourceString(ctx, word & 0xFFFF, title, 260, 0);
        // An empty string (for example, title id 0) leaves the dialog's own title.
        if (title[0] && page->window) SetWindowTextW(page->window, title);
    }
    const uint32_t kind = page->pageId == pid::kDialogStampChar    ? 1
                          : page->pageId == pid::kDialogStampImage ? 2
                          : page->pageId == pid::kDialogOverlay           ? 3
                                                                   : 0;
    // The pid::kEdit page maps to kind 0 and leaves the stored kind unchanged.
    if (kind) core::SetSettingOptionValue(ctx, sid::rdmWmKind, kind);
}

int StampDialogMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                       WPARAM wParam, LPARAM lParam) {
    // A message without a control is page-level; only WM_INITDIALOG acts on it, and 0 is always
    // returned for it.
    if (!control) {
        if (msg == WM_INITDIALOG) InitStampDialog(ctx, page);
        return 0;
    }
    const uint16_t id = control->controlId;
    // A WM_COMMAND is handled only by the control it names, so the other controls of the page
    // ignore it.
    if (msg == WM_COMMAND && LOWORD(wParam) != id) return 0;
    switch (id) {
        case cid::kEditStampSelector:
            if (msg == WM_INITDIALOG) return InitStampList(ctx, page, control);
            if (msg == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
                HWND list = PageItem(page, id);
                const LRESULT row = list ? SendMessageW(list, CB_GETCURSEL, 0, 0) : CB_ERR;
                // The stamp is loaded before the control takes the row, so the command runs with
                // that stamp's settings.
                if (row >= 0) {
                    core::LoadStamp(ctx, int(row));
                    SetControlValue(ctx, control, uint32_t(row));
                }
                CommandControl(ctx, page, control, wParam, lParam);
                return 1;
            }
            return 0;
        case cid::kEditChoiceStamp: return msg == WM_COMMAND ? StampOnOff(ctx, page, control, wParam, lParam) : 0;
        case cid::kEditButtonDefault:
            if (msg != WM_COMMAND) return 0;
            CommandControl(ctx, page, control, wParam, lParam);
            // After the defaults command, the stored stamp id is reloaded, bringing back that
            // stamp's settings.
            core::LoadStamp(ctx, int(uint32_t(core::GetSettingOptionValue(ctx, sid::rdmWmID))));
            return 1;
        case cid::kEditButtonStampDel: return msg == WM_COMMAND ? DeleteStamp(ctx, page) : 0;
        case cid::kEditButtonStamp: case cid::kEditButtonCharStamp: case cid::kEditButtonImageStamp: case cid::kEditButtonOverlay:
            return msg == WM_COMMAND ? EditOrNewStamp(ctx, page, id) : 0;
        case cid::kStampCharChoiceFont: return FontListMessage(ctx, page, control, msg, wParam, lParam, sid::wdmWmFontName);
        case cid::kStampCharButtonDefault:
            if (msg != WM_COMMAND) return 0;
            ResetFontChoice(ctx, page, control, wParam, lParam, sid::wdmWmFontName, cid::kStampCharChoiceFont);
            return 1;
        default: return 0;
    }
}

// The message that a chosen file cannot be used.
constexpr uint16_t kMessageUnusableFile = 10043;

// The path of a dialog control into path (kTextChars characters).
void ControlPath(HWND window, int id, WCHAR* path) {
    // The path is emptied first, so a missing control yields an empty string rather than stale
    // contents.
    path[0] = 0;
    GetDlgItemTextW(window, id, path, kTextChars);
}

// 1 when the file named by the control opens as a bitmap.
int NamesBitmap(HWND window, int controlId) {
    WCHAR path[kTextChars];
    ControlPath(window, controlId, path);
    int file = HFILE_ERROR;
    // An empty path or a file that does not open as a bitmap gives 0. The handle opened for the
    // test is closed again.
    if (!path[0] || !core::OpenBitmapFile(path, &file)) return 0;
    if (file != HFILE_ERROR) _lclose(HFILE(file));
    return 1;
}

// 1 when the control names an existing file whose name ends in the overlay
// pattern's extension (".rpo", in either case).
int NamesOverlay(const PageDescriptor* page, HWND window, int controlId) {
    WCHAR path[kTextChars];
    ControlPath(window, controlId, path);
    const int length = lstrlenW(path);
    // The last four characters are compared, or the whole path if it is four characters or
    // shorter. For example, "a.rpo" (5 characters) compares ".rpo".
    const WCHAR* ending = path + (length > 4 ? length - 4 : 0);
    return path[0] && core::CheckFileExists(path) && MatchesFileDialogPattern(page, ending) ? 1 : 0;
}

// OK of the stamp-image and overlay dialogs: a file that cannot be used is
// refused with a message and keeps the dialog open.
int CloseStampFileDialog(PrinterContext* ctx, PageDescriptor* page, CloseButtonRequest* request) {
    // Returns 0 for pages other than the image and overlay dialogs, so they are not handled here.
    // Commands other than OK pass with 1.
    if (page->pageId != pid::kDialogStampImage && page->pageId != pid::kDialogOverlay) return 0;
    if (request->command != IDOK) return 1;
    HWND window = request->window;
    const int usable = page->pageId == pid::kDialogStampImage ? NamesBitmap(window, cid::kStampImageEditFile)
                                                              : NamesOverlay(page, window, cid::kOverlayEditFile);
    if (usable) return 1;
    ShowMessageStyled(ctx, window, kMessageUnusableFile, MB_ICONWARNING, MB_OK);
    // A refused file clears the accepted flag and keeps the dialog open with result 0, so
    // EditOrNewStamp saves nothing.
    ctx->workArea->dialogAccepted = 0;
    request->keepOpen = 1;
    request->result = 0;
    return 1;
}

}  // namespace

// A selection of -1 to 4 gives 1 (disabled); 5 and above give 0.
int StampDeleteDisabled(int selectedRow) { return selectedRow < kFixedStamps ? 1 : 0; }
// 31 rows gives 0; from 32 rows on, the new-stamp buttons are disabled.
int StampNewDisabled(int rowCount) { return rowCount >= kMostStamps ? 1 : 0; }

uint16_t StampDialogOfKind(int kind) {
    switch (kind) {
        case 1: return pid::kDialogStampChar;
        case 2: return pid::kDialogStampImage;
        case 3: return pid::kDialogOverlay;
        default: return 0;
    }
}
uint16_t StampDefaultsButtonOfKind(int kind) {
    return kind == 1 ? cid::kStampCharButtonDefault : kind == 2 ? cid::kStampImageButtonDefault : kind == 3 ? cid::kOverlayButtonDefault : 0;
}
// The stamp dialogs' titles are strings 5005-5007 ("Edit text stamp", "Edit
// image stamp", "Edit overlay"), by kind.
constexpr uint16_t kStringEditTextStamp = 5005;
// For example, kind 2 gives 5005 + 2 - 1 = 5006.
uint16_t StampTitleOfKind(int kind) { return kind >= 1 && kind <= 3 ? uint16_t(kStringEditTextStamp + kind - 1) : 0; }
uint16_t StampNameControlOfKind(int kind) {
    return kind == 1 ? cid::kStampCharEditName : kind == 2 ? cid::kStampImageEditName : kind == 3 ? cid::kOverlayEditName : 0;
}

// Stamp n becomes the current settings as a side effect. Kinds 2 and 3 both take their name from
// the image-name setting.
std::u16string LoadStampDisplayName(PrinterContext* ctx, int n) {
    if (!ctx) return u"read error";
    core::LoadStamp(ctx, n);
    const int kind = int(uint32_t(core::GetSettingOptionValue(ctx, sid::rdmWmKind)));
    if (kind == 1) return SettingText(ctx, sid::wdmWmCharName);
    if (kind == 2 || kind == 3) return SettingText(ctx, sid::wdmWmImageName);
    return u"read error";
}

// Returns -1 when there is no context. The setting is written only when the chosen face differs
// from what it already holds.
int ChooseFontFace(PrinterContext* ctx, const std::vector<std::u16string>& rows, uint16_t faceSetting) {
    if (!ctx) return -1;
    WCHAR fallback[LF_FACESIZE + 1] = {};
    core::GetDefaultFontFace(ctx, fallback);
    std::u16string chosen;
    const int row = ChooseFontRow(rows, SettingText(ctx, faceSetting), Text16(fallback), &chosen);
    if (row >= 0 && chosen != SettingText(ctx, faceSetting)) PutSettingText(ctx, faceSetting, chosen);
    return row;
}

// Locked defaults are checked first. In that case the header and footer lock is not consulted, and
// the character-stamp button still gets the default face. The kept faces are cut to 32 characters.
std::u16string DefaultsFontFace(PrinterContext* ctx, uint16_t defaultsButton) {
    WCHAR face[LF_FACESIZE + 1] = {};
    core::GetDefaultFontFace(ctx, face);
    const bool margin = defaultsButton == cid::kMarginButtonDefault;
    const bool copyProtect = defaultsButton == cid::kIllegalCopyProtectButtonDefault;
    if (core::IsDefaultLocked(ctx)) {
        if (margin) return SettingText(ctx, sid::rdmHFFontName).substr(0, 32);
        if (copyProtect) return SettingText(ctx, sid::rdmCopyProtectFontName).substr(0, 32);
    } else if (margin && core::IsHeaderFooterLocked(ctx)) {
        return SettingText(ctx, sid::rdmHFFontName).substr(0, 32);
    }
    return Text16(face);
}

// Returns 0 without a context or list; otherwise the number of faces gathered into rows. The rows
// are renumbered before the row is selected.
int FillFontList(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* list, uint16_t faceSetting) {
    if (!ctx || !list) return 0;
    HWND window = PageItem(page, list->controlId);
    std::vector<std::u16string> rows;
    FontFaceTarget target;
    target.window = window;
    target.combo = 1;
    target.faces = &rows;
    EnumScreenTrueTypeFaces(&target);
    if (window) RenumberRows(window);
    SelectFontRow(ctx, list, window, ChooseFontFace(ctx, rows, faceSetting));
    return int(rows.size());
}

// The text is read back from the combo box after the value is set. A row the read-back does not
// cover leaves the setting unchanged.
void TakeFontChoice(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* list, uint16_t faceSetting) {
    HWND window = PageItem(page, list->controlId);
    if (!window) return;
    const LRESULT row = SendMessageW(window, CB_GETCURSEL, 0, 0);
    if (row < 0) return;
    SetControlValue(ctx, list, uint32_t(row));
    const std::vector<std::u16string> rows = ComboRows(window);
    if (size_t(row) < rows.size()) PutSettingText(ctx, faceSetting, rows[size_t(row)]);
}

void ResetFontChoice(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* button, WPARAM wParam,
                     LPARAM lParam, uint16_t faceSetting, uint16_t listId) {
    // The defaults command runs first, and the face is worked out after it.
    CommandControl(ctx, page, button, wParam, lParam);
    const std::u16string face = DefaultsFontFace(ctx, button->controlId);
    HWND window = PageItem(page, listId);
    const std::vector<std::u16string> rows = ComboRows(window);
    std::u16string chosen = face;
    // The defaults face serves as both the wanted face and the fallback.
    const int row = ChooseFontRow(rows, face, face, &chosen);
    if (ControlDescriptor* list = ControlOf(ctx, page, listId)) SelectFontRow(ctx, list, window, row);
    // The setting is written even when the list or its descriptor is missing; SelectFontRow
    // ignores a negative row.
    PutSettingText(ctx, faceSetting, chosen);
}

// Returns 1 even for a null rectangle. The two corners are converted separately, so the width and
// height are kept.
int ScreenRectToClient(HWND window, RECT* rect) {
    if (!rect) return 1;
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ScreenToClient(window, &a);
    ScreenToClient(window, &b);
    *rect = RECT{a.x, a.y, b.x, b.y};
    return 1;
}

int StampModuleMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                       WPARAM wParam, LPARAM lParam, void*) {
    if (!ctx || !page) return 0;
    // Close-button requests are handled first for every page. CloseStampFileDialog returns 0 for
    // pages that are not its own.
    if (msg == kMsgCloseButton && lParam)
        return CloseStampFileDialog(ctx, page, reinterpret_cast<CloseButtonRequest*>(lParam));
    switch (page->pageId) {
        case pid::kEdit: case pid::kDialogStampChar: case pid::kDialogStampImage: case pid::kDialogOverlay:
            return StampDialogMessage(ctx, page, control, msg, wParam, lParam);
        case pid::kDialogMargin:
            if (!control) {
                // The compact layout applies only when the overlay-caption switch is off.
                if (msg == WM_INITDIALOG && !core::IsFeatureEnabled(core::kSwitchOverlayCaption))
                    LayOutMarginDialog(page);
                return 0;
            }
            if (msg == WM_COMMAND && LOWORD(wParam) != control->controlId) return 0;
            return MarginDialogControlMessage(ctx, page, control, msg, wParam, lParam);
        case pid::kDialogIllegalCopyProtect:
            if (!control || (msg == WM_COMMAND && LOWORD(wParam) != control->controlId)) return 0;
            // Any result other than 1 is reported as 0.
            return CopyProtectDialogControlMessage(ctx, page, control, msg, wParam, lParam) == 1 ? 1 : 0;
        default: return 0;
    }
}

int StampModuleEvent(PrinterContext* ctx, uint32_t event, void* param, void*) {
    if (!ctx || !param) return 0;
    if (event == kEventPagePreview) {
        // The page-picture area's record: its sizes are pointer-sized words.
        auto* e = static_cast<PagePreviewEvent*>(param);
        // The preview's width and height are narrowed to int before being passed to both drawing
        // calls.
        const int width = int(e->width), height = int(e->height);
        // The watermark preview is drawn before the stamp preview, so the stamp is painted over
        // it.
        DrawWatermarkPreview(ctx, e->control, width, height, e->dc, e->rect);
        DrawStampPreview(ctx, e->control, width, height, e->dc, e->rect);
        return 1;
    }
    if (event != core::kEventControlEnableState) return 0;
    auto* query = static_cast<core::StateQuery*>(param);
    ControlDescriptor* control = query->control;
    if (!control) return 0;
    const uint16_t id = control->controlId;
    if (id == cid::kEditStampSelector) {
        // The stamp to print means nothing while "Stamp or overlay" is off.
        // The list has no rule of the model, so this answer decides either
        // way (the refresh still greys it while it is empty).
        const bool off = core::GetSettingValue(ctx, sid::rdmFuncSelectWaterMark) == 0;
        SetDisableState(control, off ? 1 : 0);
        // The selector is always decided here, whether it ends up enabled or disabled.
        query->decided = 1;
        return 1;
    }
    // The edit button (kEditButtonStamp) is not among these four, so its state is left to its
    // rule.
    if (id != cid::kEditButtonStampDel && id != cid::kEditButtonCharStamp && id != cid::kEditButtonImageStamp && id != cid::kEditButtonOverlay) return 0;
    HWND list = PageItem(query->page, cid::kEditStampSelector);
    int disabled;
    if (id == cid::kEditButtonStampDel) {
        const LRESULT row = list ? SendMessageW(list, CB_GETCURSEL, 0, 0) : CB_ERR;
        // CB_ERR becomes -1, so with no selection the delete button is disabled.
        disabled = StampDeleteDisabled(row < 0 ? -1 : int(row));
    } else {
        const LRESULT count = list ? SendMessageW(list, CB_GETCOUNT, 0, 0) : 0;
        disabled = StampNewDisabled(count < 0 ? 0 : int(count));
    }
    if (disabled) {
        SetRuleDisabled(control);
        // The query is marked decided only when a button is disabled; otherwise it is left to the
        // button's rule, though 1 is still returned.
        query->decided = 1;
    }
    return 1;
}

}  // namespace ui
