// The dialog procedure of the engine's pages and dialogs: initialisation and
// layout, painting (which drives the page refresh), the close buttons (whose
// page-specific checks are the feature modules'), the preset registration
// buttons (registered by the presets module), the property sheet's
// notifications, context help, the hint timer, the deferred rule message and
// the routing of every other message to the page's controls.
#include "ui64/device_properties.h"
#include "ui64/engine/dialog_proc.h"

#include <algorithm>
#include <cstring>

#include "common/context/environment.h"
#include "common/context/library_procs.h"
#include "common/context/locks.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/persist/admin_locks.h"
#include "common/persist/user_lists.h"
#include "common/rulemods/limitation_lock_module.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "ui64/engine/control_hints.h"
#include "ui64/engine/control_kinds.h"
#include "ui64/engine/control_state.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/drawing_helpers.h"
#include "ui64/engine/messages.h"
#include "ui64/engine/page_hooks.h"
#include "ui64/engine/page_refresh.h"
#include "ui64/engine/sub_dialog.h"
#include "ui64/engine/ui_start.h"
#include "ui64/engine/value_change.h"
#include "ui64/module_services.h"
#include "ui64/paths_language.h"
#include "ui64/printer_data_values.h"

namespace ui {

namespace sid = core::sid;

namespace {

// EngineDialogProc is the one dialog procedure for both stand-alone dialogs and property-sheet
// pages. It finds the context in DWLP_USER, which it stores at WM_INITDIALOG. It lets module
// control events claim each message first, handles its own messages, and passes the rest to
// ControlLoop, which offers them to the page's control rows in order. PageDialogProc wraps it for
// sheet pages: it takes the context from the PROPSHEETPAGEW, prepares the preset buttons and hides
// every child. InitDialogWindow then disables the window and posts kMsgLayoutPage, and
// LayoutDialog scales the children, shows them, re-enables the window, clears the change marks and
// refreshes. EngineState's hint, help-menu, layout and apply fields and the work area's
// dialogAccepted flag are shared by all of these paths.
constexpr uint32_t kEventDocumentApplied = 28;
constexpr uint16_t kActionSheetApply = 326;
constexpr UINT kHtmlHelpDisplayTopic = 0;  // HH_DISPLAY_TOPIC

// A null context gives a null work area instead of a dereference.
core::ContextWorkArea* Work(PrinterContext* ctx) { return ctx ? ctx->workArea : nullptr; }

// This is the pointer EngineDialogProc stores under DWLP_USER when WM_INITDIALOG arrives.
PrinterContext* ContextOf(HWND window) {
    return reinterpret_cast<PrinterContext*>(GetWindowLongPtrW(window, DWLP_USER));
}

// ---- small services -------------------------------------------------------------------

// The help id of a page is kept in the page row's template-id slot.
uint16_t PageHelpId(const PageDescriptor* page) { return page ? uint16_t(page->dialogTemplateId) : 0; }

// Opens the topic of a help id in the HTML help file ("file::/topic").
void OpenHelpTopic(PrinterContext* ctx, HWND window, uint16_t helpId) {
    // Nothing opens when either path is missing or the help file path is empty.
    const WCHAR* topic = GetHelpTopicPath(helpId);
    const WCHAR* file = GetHelpFilePath(ctx);
    if (!topic || !file || !file[0]) return;
    WCHAR target[2 * MAX_PATH + 8];
    const size_t fileLength = core::WideLength(file);
    const size_t topicLength = core::WideLength(topic);
    // The 4 extra characters are the three of "::/" plus the terminator. With the buffer's
    // 2*MAX_PATH+8 = 528 characters, a 300-character file and a 225-character topic need 529, so
    // the call returns without help.
    if (fileLength + topicLength + 4 > sizeof target / sizeof target[0]) return;
    std::memcpy(target, file, fileLength * sizeof(WCHAR));
    target[fileLength] = ':';
    target[fileLength + 1] = ':';
    target[fileLength + 2] = '/';
    std::memcpy(target + fileLength + 3, topic, topicLength * sizeof(WCHAR));
    target[fileLength + 3 + topicLength] = 0;
    // The HTML help viewer is reached by name: a system without it shows no help.
    static HMODULE viewer = LoadLibraryW(TEXT("hhctrl.ocx"));
    // The load is attempted once per process because the handle is static. A failed load is
    // remembered, and no help is shown afterwards.
    if (!viewer) return;
    using HtmlHelpProc = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
    // The entry point is looked up on every call. A viewer without HtmlHelpW shows nothing.
    auto proc = core::LibraryProc<HtmlHelpProc>(viewer, "HtmlHelpW");
    if (proc) proc(window, target, kHtmlHelpDisplayTopic, 0);
}

// The page's help id comes from PageHelpId. HTML help needs a nonzero id, while the WinHelp branch
// passes the id even when it is zero.
void ShowPageHelp(PrinterContext* ctx, PageDescriptor* page, HWND window) {
    if (!page) return;
    const uint16_t helpId = PageHelpId(page);
    if (UseHtmlHelp(ctx)) {
        if (helpId) OpenHelpTopic(ctx, window, helpId);
        return;
    }
    const WCHAR* file = GetHelpFilePath(ctx);
    // WinHelp opens the context of the page's id in the help file.
    if (file && file[0]) WinHelpW(window, file, HELP_CONTEXT, helpId);
}

// The id is narrowed to int16_t for the lookup. A null page gives a null row.
ControlDescriptor* RowOf(PageDescriptor* page, int id) {
    return page ? core::FindControl(nullptr, page, int16_t(id)) : nullptr;
}

// ---- the control loop and the command follow-up -----------------------------------

LRESULT CommandFollowUp(PrinterContext* ctx, PageDescriptor* page, HWND window, ControlDescriptor* control) {
    // On the preset page, every command except one from the preset-name edit reloads the selected
    // preset.
    if (page->pageId == pid::kPreset && control->controlId != cid::kPresetEditPresetName) {
        ControlDescriptor* presetList = RowOf(page, cid::kPresetIconList);
        // The slot is the option value minus the first preset option. A value below the first
        // option wraps around as uint16_t and fails the limit test. For example, first option + 2
        // gives slot 2.
        const uint16_t slot = uint16_t(core::GetSettingOptionValue(ctx, sid::rdmPresetNo) - core::kFirstPresetOption);
        if (presetList && slot < core::kPresetListLimit) {
            // The chosen preset is loaded again over the change, keeping the
            // paper source, media, output tray and colour chosen now.
            static constexpr uint16_t kKept[] = {sid::dmDefaultSource, sid::rdmMediaType, sid::rdmOutputTrayID,
                                                 sid::dmColor, sid::rdmColor};
            // The five saved values line up by index with the five ids of kKept.
            core::SettingWord kept[5];
            for (int i = 0; i < 5; ++i) kept[i] = core::GetSettingOptionValue(ctx, kKept[i]);
            RequestPresetLoad(ctx, slot);
            // Only a value the preset changed is written back: a write marks
            // the setting changed, and the page refresh takes a changed
            // setting for a change by hand that ends the preset.
            for (int i = 0; i < 5; ++i)
                if (core::GetSettingOptionValue(ctx, kKept[i]) != kept[i])
                    core::SetSettingOptionValue(ctx, kKept[i], kept[i]);
            // The preset list's rule is run after the reload so its conflicts are reported.
            OpenRuleDialog(ctx, page, presetList->ruleNode, presetList->kindParameter);
        }
    }
    // PSM_CHANGED enables the sheet's Apply button only when some setting carries a change mark.
    if (AnySettingChanged(ctx)) SendMessageW(GetParent(window), PSM_CHANGED, WPARAM(window), 0);
    // Every command that a row answered ends with a refresh and counts as handled.
    RefreshPage(ctx, page, 0);
    return 1;
}

// The first row that answers nonzero ends the loop. Later rows never see that message.
INT_PTR ControlLoop(PrinterContext* ctx, PageDescriptor* page, HWND window, UINT message, WPARAM wParam,
                    LPARAM lParam) {
    if (!page) return 0;
    // For measure and draw messages, wParam carries the control id, so only the row with that id
    // is asked.
    const bool byItem = message == WM_MEASUREITEM || message == WM_DRAWITEM;
    for (int i = 0; i < page->controlCount; ++i) {
        ControlDescriptor* c = &page->controls[i];
        // WM_MEASUREITEM also reaches rows without a window, because rows get their windows only
        // in InitDialogWindow.
        if (message != WM_MEASUREITEM && !c->window) continue;
        if (byItem && c->controlId != LOWORD(wParam)) continue;
        const LRESULT answer = message == WM_COMMAND ? CommandPageControl(ctx, page, c, wParam, lParam)
                                                     : MessagePageControl(ctx, page, c, message, wParam, lParam);
        if (!answer) continue;
        // A command answered by a row goes through the follow-up, which returns 1.
        if (message == WM_COMMAND) return CommandFollowUp(ctx, page, window, c);
        // These colour messages answer with a brush, so the procedure returns whatever
        // DWLP_MSGRESULT holds rather than 1.
        if (message == WM_CTLCOLORSCROLLBAR || message == WM_CTLCOLORLISTBOX)
            return GetWindowLongPtrW(window, DWLP_MSGRESULT);
        return 1;
    }
    // No row answered, so the message gets the default dialog processing.
    return 0;
}

// ---- close buttons -------------------------------------------------------------------

INT_PTR CloseButton(PrinterContext* ctx, PageDescriptor* page, HWND window, UINT command) {
    core::ContextWorkArea* w = Work(ctx);
    ControlDescriptor* row = RowOf(page, int(command));
    // On the option dialog with the bidirectional setting equal to 1, the OK row's rule is used
    // for whichever button closed it.
    if (page && page->pageId == pid::kDialogOption && GetBiDirectSetting(ctx) == 1) row = RowOf(page, IDOK);
    if (command == IDOK) {
        // Moving focus to OK first lets an edit that loses focus post its deferred message.
        // PM_NOREMOVE leaves that message queued so it is handled, and the dialog stays open.
        SetFocus(GetDlgItem(window, IDOK));
        // A rule message deferred from a numeric edit is shown first.
        MSG pending;
        if (PeekMessageW(&pending, window, kMsgDeferredRuleMessage, kMsgDeferredRuleMessage, PM_NOREMOVE)) return 0;
    }
    // A nonzero answer from applying the row's value keeps the dialog open and refreshes the page
    // instead of closing.
    if (row && ApplyControlValue(ctx, page, row, 0, 0)) {
        RefreshPage(ctx, page, 0);
        return 0;
    }
    // Cancel and No mark the dialog as not accepted. OK, Yes and Close mark it accepted.
    w->dialogAccepted = (command == IDCANCEL || command == IDNO) ? 0 : 1;
    // The feature module of the dialog closes it, or the event tells the
    // modules that a dialog closed.
    CloseButtonRequest request{command, row, window, 0, 0};
    // When a module claims the close event and sets keepOpen, its result is returned and the
    // dialog stays. A claim without keepOpen still closes below.
    if (DispatchControlEvent(ctx, page, nullptr, kMsgCloseButton, command, reinterpret_cast<LPARAM>(&request))) {
        if (request.keepOpen) return request.result;
    } else {
        PageClosedEvent closed{page, row, int64_t(command)};
        core::DispatchModuleEvent(ctx, kEventPageClosed, &closed);
    }
    // The page and its rows drop their window handles so later lookups never reach the closing
    // windows.
    if (page) {
        page->window = nullptr;
        for (int i = 0; i < page->controlCount; ++i) page->controls[i].window = nullptr;
    }
    // A rule message deferred from this dialog's numeric edit has no page left.
    ForgetDeferredRuleMessages(ctx);
    // File-dialog pages are not ended here and answer 0.
    if (!IsFileDialogPage(page)) {
        EndDialog(window, INT_PTR(command));
        return 1;
    }
    return 0;
}

// ---- preset registration ----------------------------------------------------------------

// Registration of the nested preset sheet's settings (commands 11111 and
// 22222): the presets module registers them (kMsgRegisterPreset).
INT_PTR RegisterPreset(PrinterContext* ctx, PageDescriptor* page, HWND window, UINT command) {
    // The result stays 0 unless a handler of kMsgRegisterPreset fills it in.
    RegisterPresetRequest request{command, window, 0};
    DispatchControlEvent(ctx, page, nullptr, kMsgRegisterPreset, command, reinterpret_cast<LPARAM>(&request));
    return request.result;
}

// ---- the sheet's apply ---------------------------------------------------------------------

void SheetLevelApply(PrinterContext* ctx, PageDescriptor* page, HWND window) {
    EngineState* w = EngineStateOf(ctx);
    const bool document = page->flags & kPageDocumentSheet;
    const bool device = page->flags & kPageDeviceSheet;
    // The administrator-lock steps run only where the admin-locks function is available.
    const bool buildTwo = core::IsFunctionAvailable(ctx, core::kFunctionAdminLocks);
    if (document && buildTwo) core::DispatchModuleAction(ctx, kActionSheetApply);
    // Device page locks are applied only while lock data is pending and the lock-info setting is
    // 0.
    if (device && buildTwo && w->lockDataPending && core::GetSettingValue(ctx, sid::rdmLockInfoLockInfo) == 0)
        ApplyDevicePageLocks(ctx, core::GetTraySubstituteMap());
    // On Windows 2000 or later, the sheet is told it is unchanged, and wdmUIStart is 0 only while
    // the settings are stored, then set back to 1. Earlier systems only clear it.
    if (core::IsWindows2000OrLater()) {
        SendMessageW(GetParent(window), PSM_UNCHANGED, WPARAM(window), 0);
        core::SetSettingValue(ctx, sid::wdmUIStart, 0);
        // Either sheet stores its settings here: the document sheet writes
        // the caller's device mode and the user's settings, the device sheet
        // the printer-level settings.
        ApplyDeviceSettings(ctx);
        core::SetSettingValue(ctx, sid::wdmUIStart, 1);
    } else {
        core::SetSettingValue(ctx, sid::wdmUIStart, 0);
    }
    // Clearing the marks before the refresh makes AnySettingChanged read 0 until the next change.
    ClearChangeMarks(ctx);
    RefreshPage(ctx, page, 1);
    if (document) core::DispatchModuleEvent(ctx, kEventDocumentApplied, page);
    // The locks accepted in the limitation dialog go into the user's files,
    // the locked defaults and stamps and the printer's data once, at the
    // apply that follows; an apply without accepted locks leaves the locked
    // stamps and defaults as the administrator accepted them.
    if (device && buildTwo && w->lockDataPending && core::GetSettingValue(ctx, sid::rdmLockInfoLockInfo) == 0) {
        core::DispatchModuleEvent(ctx, core::kEventWriteResolutionLock, nullptr);
        core::DispatchModuleEvent(ctx, core::kEventWriteLocksToFiles, nullptr);
        if (core::IsDefaultLocked(ctx)) {
            core::WriteLockDefaultData(ctx->printer, ctx);
            core::SaveDefaultSection(ctx);
            core::DispatchModuleEvent(ctx, kEventStoreLockedStamps, nullptr);
        } else {
            core::DispatchModuleEvent(ctx, kEventRemoveLockedStamps, nullptr);
        }
        if (!core::IsRemotePrinter(ctx)) SaveAdminLocks(ctx->printer, ctx);
        // Clearing the pending flag keeps a later apply from writing the locks a second time.
        w->lockDataPending = 0;
    }
}

// PSN_APPLY: 1 when the answer is final (the page stays), 0 when the
// notification goes on to the control loop.
int ApplyPage(PrinterContext* ctx, PageDescriptor* page, HWND window) {
    core::ContextWorkArea* w = Work(ctx);
    EngineState* state = EngineStateOf(ctx);
    // Every return path below resets applyInProgress to 0.
    state->applyInProgress = 1;
    HWND sheet = GetParent(window);
    // On the nested preset sheet, the page refuses the change and posts the overwrite command if
    // the sheet has that button, else the register command. Posting makes it run after this
    // notification has returned.
    if (core::GetChangeFlags(ctx) & kChangePresetSheet) {
        // The nested preset sheet registers instead of applying.
        SetWindowLongPtrW(window, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
        const UINT command = GetDlgItem(sheet, kCmdOverwritePreset) ? kCmdOverwritePreset : kCmdRegisterPreset;
        PostMessageW(window, WM_COMMAND, command, 0);
        state->applyInProgress = 0;
        return 1;
    }
    if (PageRuleRefuses(ctx, page)) {
        // The sheet's current page is refreshed, which may differ from the page receiving the
        // notification.
        HWND current = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        RefreshPage(ctx, FindPageByWindow(ctx, current), 1);
        SetWindowLongPtrW(window, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
        state->applyInProgress = 0;
        return 1;
    }
    // Reaching this point means the rule accepted the page, so the apply succeeds.
    SetWindowLongPtrW(window, DWLP_MSGRESULT, PSNRET_NOERROR);
    w->dialogAccepted = 1;
    // Only the root dialog's page stores the sheet's settings. That happens for a document or
    // device sheet, or for a preset sheet whose present UI mode is not 1.
    if (page && page->pageId == state->rootDialogId &&
        ((page->flags & (kPageDocumentSheet | kPageDeviceSheet)) ||
         ((page->flags & kPagePresetSheet) && core::GetSettingValue(ctx, sid::rdmPresentUIMode) != 1)))
        SheetLevelApply(ctx, page, window);
    state->applyInProgress = 0;
    // Answering 0 lets the notification go on to the control loop.
    return 0;
}

// ---- hint timer and help menu --------------------------------------------------------------

// True when the pointer is over the hint's control (or its dropped list).
bool PointerOverHintOwner(EngineState* w, PageDescriptor* page) {
    HWND target = w->hintOwner;
    // There is no hint to keep without both an owner and a popup window.
    if (!target || !w->hintWindow) return false;
    POINT cursor;
    if (!GetCursorPos(&cursor)) return false;
    RECT area;
    if (!GetWindowRect(target, &area)) return false;
    if (ControlDescriptor* row = RowOf(page, w->hintControlId)) {
        // For a combo whose list is dropped, the dropped list's screen rectangle replaces the
        // control's rectangle.
        if ((row->kind == kKindCombo || row->kind == kKindComboLabel || row->kind == kKindOwnerCombo) &&
            SendMessageW(target, CB_GETDROPPEDSTATE, 0, 0))
            SendMessageW(target, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&area));
    }
    // All four edges count as inside here.
    return cursor.x >= area.left && cursor.x <= area.right && cursor.y >= area.top && cursor.y <= area.bottom;
}

void HintTimer(PrinterContext* ctx, PageDescriptor* page, HWND window, UINT_PTR timer) {
    EngineState* w = EngineStateOf(ctx);
    // The watch timer only checks whether the popup should go. The other timer is the delay before
    // showing it.
    if (timer == kHintWatchTimerId) {
        // A shown popup whose pointer left its control goes, wherever the
        // pointer went.
        if (!w->hintWindow || !IsWindowVisible(w->hintWindow) || !PointerOverHintOwner(w, page)) EndHint(ctx, window);
        return;
    }
    // The show timer is one-shot: it is killed at its first tick.
    if (w->hintTimer) {
        KillTimer(window, w->hintTimer);
        w->hintTimer = 0;
    }
    HWND target = w->hintOwner;
    if (!PointerOverHintOwner(w, page)) return;
    HWND parent = GetParent(GetFocus());
    // The hint shows only when the focused control's parent is the owner's parent or grandparent,
    // so focus in another window shows no hint.
    if (parent != GetParent(target) && parent != GetParent(GetParent(target))) return;
    // SW_SHOWNOACTIVATE keeps the focus where it is.
    ShowWindow(w->hintWindow, SW_SHOWNOACTIVATE);
    PaintHintPopup(ctx);
    // The watch timer then ends the hint once the pointer leaves the owner.
    w->hintWatchTimer = SetTimer(window, kHintWatchTimerId, kHintWatchMs, nullptr);
}

// Opens the help menu for a child when it is a shown control row with a help id.
void OfferHelpMenu(PrinterContext* ctx, PageDescriptor* page, HWND window, HWND child, int x, int y) {
    EngineState* w = EngineStateOf(ctx);
    ControlDescriptor* row = FindControlByWindow(ctx, page, child);
    // A hidden row, a row without a help string id, or a missing menu offers no menu.
    if (!row || HideState(row) || !row->stringId || !w->helpMenu) return;
    // The child is remembered so that kCmdHelpItem later shows help for it.
    w->helpMenuWindow = child;
    TrackPopupMenu(w->helpMenu, TPM_RIGHTBUTTON, x, y, 0, window, nullptr);
}

void ContextMenu(PrinterContext* ctx, PageDescriptor* page, HWND window, WPARAM wParam, LPARAM lParam) {
    // Casting to short keeps negative screen coordinates on monitors left of or above the primary
    // one.
    const int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
    HWND child = reinterpret_cast<HWND>(wParam);
    // When the dialog itself is named, the visible row under the point is used instead. Rows
    // flagged kCtlFlagNoContextHelp give no help.
    if (child == window) {
        ControlDescriptor* row = ControlAtPoint(page, x, y);
        if (!row || (row->flags & kCtlFlagNoContextHelp)) return;
        child = static_cast<HWND>(row->window);
    }
    // WinHelp shows the control's help directly. HTML help first offers the one-item help menu.
    if (!UseHtmlHelp(ctx))
        ShowControlHelp(window, child, WM_CONTEXTMENU);
    else
        OfferHelpMenu(ctx, page, window, child, x, y);
}

void InitDialogWindow(PrinterContext* ctx, PageDescriptor* page, HWND window) {
    EngineState* w = EngineStateOf(ctx);
    // The help menu is made once per engine state. Its single item has the text of the resource
    // string loaded here.
    if (UseHtmlHelp(ctx) && !w->helpMenu) {
        w->helpMenu = CreatePopupMenu();
        WCHAR text[256];
        core::LoadResourceString(ctx, 13775, text, 256, 1);
        if (w->helpMenu) AppendMenuW(w->helpMenu, MF_STRING, kCmdHelpItem, text);
    }
    if (!page) return;
    // layoutPhase stays 1, and the window stays disabled, until LayoutDialog runs.
    w->layoutPhase = 1;
    EnableWindow(window, FALSE);
    // On Vista and later, the title bar's context-help button is removed.
    if (IsVistaOrLater())
        SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_CONTEXTHELP));
    // A dialog without a title takes the printer's name.
    if (GetWindowTextLengthW(window) == 0) SetWindowTextW(window, core::GetPrinterName(ctx));
    InitUiContext(ctx, page);
    RestoreHostWindowProcs(ctx, window);
    for (int i = 0; i < page->controlCount; ++i) {
        ControlDescriptor* c = &page->controls[i];
        // Each row gets its window by control id. Its saved window procedure is cleared before
        // InitControl runs.
        c->window = GetDlgItem(window, c->controlId);
        c->savedWindowProc = nullptr;
        InitControl(ctx, page, c);
    }
    // Layout is posted so it runs after WM_INITDIALOG has returned.
    PostMessageW(window, kMsgLayoutPage, 0, 0);
}

// The mouse messages go to the control that holds the capture, else the one
// under the pointer.
INT_PTR MouseMessage(PrinterContext* ctx, PageDescriptor* page, HWND window, UINT message, WPARAM wParam,
                     LPARAM lParam) {
    EngineState* w = EngineStateOf(ctx);
    ControlDescriptor* row = nullptr;
    // The row holding the mouse capture takes the message even when the pointer is outside it.
    if (HWND capture = GetCapture()) row = FindControlByWindow(ctx, page, capture);
    if (!row) {
        // lParam is in client coordinates, while ControlAtPoint compares screen rectangles.
        POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
        ClientToScreen(window, &p);
        row = ControlAtPoint(page, p.x, p.y);
    }
    if (row) {
        // A row answering 1 consumes the message.
        if (MessagePageControl(ctx, page, row, message, wParam, lParam) == 1) return 0;
        // Moving over the hint's own control keeps the hint up.
        if (row->controlId == w->hintControlId && w->hintControlId) return 0;
    }
    // Any other mouse move ends the hint.
    if (message == WM_MOUSEMOVE) EndHint(ctx, window);
    return 0;
}

// Widens the sheet's OK button and gives the sheet the preset buttons that
// the presets module asked for (change bits 31 and 30).
void PreparePresetButtons(PrinterContext* ctx, HWND page) {
    const uint32_t change = core::GetChangeFlags(ctx);
    HWND sheet = GetParent(page);
    HWND ok = GetDlgItem(sheet, IDOK);
    // Nothing changes unless a preset-button flag is set and the sheet has an OK button.
    if (!(change & (kChangeNewPresetButton | kChangeOverwriteButton)) || !ok) return;
    RECT r;
    GetWindowRect(ok, &r);
    // The rectangle is mapped from screen to the sheet's client coordinates.
    MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&r), 2);
    const int height = r.bottom - r.top;
    // The button grows by a third while keeping its right edge. For example, an OK at 300–375 (75
    // wide) becomes 100 wide at left 275.
    const int width = (r.right - r.left) * 4 / 3;
    const int left = r.right - width;
    MoveWindow(ok, left, r.top, width, height, TRUE);
    RECT cancel = r;
    if (HWND cancelButton = GetDlgItem(sheet, IDCANCEL)) {
        GetWindowRect(cancelButton, &cancel);
        MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&cancel), 2);
    }
    // The new button sits as far left of the widened OK as Cancel sits right of it. Without a
    // Cancel, OK's old rectangle stands in its place.
    const int x = 2 * left - cancel.left;
    const int y = cancel.top;
    WCHAR text[256];
    // With both flags set, a new register button is made in OK's image, without the default style.
    // Then the new-preset flag is cleared so OK becomes the overwrite button below.
    if ((change & kChangeNewPresetButton) && (change & kChangeOverwriteButton)) {
        core::LoadResourceString(ctx, 372, text, 256, 1);
        const LONG_PTR style = GetWindowLongPtrW(ok, GWL_STYLE) & ~LONG_PTR(BS_DEFPUSHBUTTON);
        HWND button = CreateWindowExW(DWORD(GetWindowLongPtrW(ok, GWL_EXSTYLE)), TEXT("BUTTON"), text, DWORD(style),
                                      x, y, width, height, sheet, reinterpret_cast<HMENU>(UINT_PTR(kCmdRegisterPreset)),
                                      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(ok, GWLP_HINSTANCE)), nullptr);
        if (button) {
            SetWindowLongPtrW(button, GWLP_WNDPROC, GetWindowLongPtrW(ok, GWLP_WNDPROC));
            SetWindowLongPtrW(button, GWLP_USERDATA, GetWindowLongPtrW(ok, GWLP_USERDATA));
            SendMessageW(button, WM_SETFONT, WPARAM(SendMessageW(ok, WM_GETFONT, 0, 0)), TRUE);
        }
        core::ClearChangeFlags(ctx, kChangeNewPresetButton);
    }
    // The flags are read again because the branch above may have cleared one.
    const uint32_t now = core::GetChangeFlags(ctx);
    // With only the new-preset flag, OK itself becomes the register button.
    if (now & kChangeNewPresetButton) {
        core::LoadResourceString(ctx, 372, text, 256, 1);
        SetWindowTextW(ok, text);
        SetWindowLongPtrW(ok, GWLP_ID, kCmdRegisterPreset);
        core::ClearChangeFlags(ctx, kChangeNewPresetButton);
    } else if (now & kChangeOverwriteButton) {
        core::LoadResourceString(ctx, 373, text, 256, 1);
        SetWindowTextW(ok, text);
        SetWindowLongPtrW(ok, GWLP_ID, kCmdOverwritePreset);
        core::ClearChangeFlags(ctx, kChangeOverwriteButton);
    }
    // This flag makes ApplyPage register the preset instead of applying.
    core::RaiseChangeFlags(ctx, kChangePresetSheet);
    RestoreHostWindowProcs(ctx, sheet);
}

}  // namespace

// ---- public operations --------------------------------------------------------------------

void ApplyDevicePageLocks(PrinterContext* ctx, const core::TraySubstitute* map) {
    if (!ctx) return;
    // Without a tray lock, the small-paper-tray lock is cleared.
    if (!core::IsTrayLocked(ctx)) {
        core::SetSettingValue(ctx, sid::rdmLockInfoLockSmallPaperTray, 0);
        return;
    }
    // Trays the printer's data already has locked keep the decision made
    // when they were locked.
    BYTE stored = 0;
    GetLockInfoBits(ctx->printer, &stored, sid::rdmLock000InfoBitDefault);
    // When bit 0x2 of the stored byte is set, the setting is left as it is.
    if (stored & 0x2) return;
    core::SettingDescriptor* source = core::FindContextSetting(ctx, sid::dmDefaultSource);
    const uint32_t locked = uint32_t(core::GetSettingValue(ctx, sid::wdmLock001Info));
    // The map ends at an entry whose tray is 0. A null map checks nothing.
    for (const core::TraySubstitute* m = map; m && m->tray != 0; ++m) {
        // Without a source setting, the map's tray is compared as it stands.
        const uint32_t tray = source ? core::OptionToStoredValue(ctx, source, m->tray) : m->tray;
        // When no entry matches, the setting keeps whatever value it had.
        if (tray == locked && m->lockSetting != 0) {
            core::SetSettingValue(ctx, sid::rdmLockInfoLockSmallPaperTray, 1);
            return;
        }
    }
}

// Answers 1 when any setting carries the change mark. A missing context or table counts as no
// change.
int AnySettingChanged(PrinterContext* ctx) {
    if (!ctx || !ctx->settingTable || !ctx->settingTable->items) return 0;
    for (int i = 0; i < ctx->settingTable->count; ++i)
        if (ctx->settingTable->items[i].flags & core::kFlagChangeMark) return 1;
    return 0;
}

void ClearChangeMarks(PrinterContext* ctx) {
    if (!ctx || !ctx->settingTable || !ctx->settingTable->items) return;
    for (int i = 0; i < ctx->settingTable->count; ++i) ctx->settingTable->items[i].flags &= ~core::kFlagChangeMark;
}

// A null page is not a file-dialog page.
int IsFileDialogPage(const PageDescriptor* page) {
    return page && (page->flags & kPageFileDialogs) ? 1 : 0;
}

void ClearConflictOnClose(PrinterContext* ctx, UINT message, WPARAM wParam, LPARAM lParam, int force) {
    EngineState* state = EngineStateOf(ctx);
    if (!state) return;
    // Closing commands, PSN_APPLY, PSN_RESET or force clear the rule-dialog state. The procedure
    // calls this with force 0 for every message.
    bool clear = force != 0;
    if (message == WM_COMMAND) {
        const UINT id = LOWORD(wParam);
        clear = clear || id == IDOK || id == IDCANCEL || id == IDYES || id == IDNO || id == IDCLOSE;
    } else if (message == WM_NOTIFY && lParam) {
        const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
        clear = clear || int(code) == int(PSN_APPLY) || int(code) == int(PSN_RESET);
    }
    if (!clear) return;
    state->ruleDialogInProgress = 0;
    state->ruleDialogNode = nullptr;
}

int PageRuleRefuses(PrinterContext* ctx, PageDescriptor* page) {
    core::ContextWorkArea* w = Work(ctx);
    // A page without a symbol, or whose symbol names no feature, has no rule and never refuses.
    if (!w || !page || !page->symbol) return 0;
    core::FeatureNode* node = core::FindFeatureBySymbol(int16_t(page->symbol), ctx);
    if (!node) return 0;
    // dialogAccepted is set to 1 for the check and restored afterwards. A rule that clears it
    // counts as a refusal.
    const uint32_t saved = w->dialogAccepted;
    w->dialogAccepted = 1;
    // A control row that carries only the page's rule.
    ControlDescriptor rule{};
    rule.ruleNode = node;
    const int refused = ApplyControlValue(ctx, page, &rule, 0, 0) == 1 || w->dialogAccepted == 0;
    w->dialogAccepted = saved;
    return refused;
}

ControlDescriptor* ControlAtPoint(PageDescriptor* page, int x, int y) {
    if (!page) return nullptr;
    // Rows are scanned last to first, so a later row wins where rectangles overlap. Right and
    // bottom edges are exclusive.
    for (int i = page->controlCount - 1; i >= 0; --i) {
        ControlDescriptor* c = &page->controls[i];
        if (!c->window || HideState(c)) continue;
        RECT r;
        if (!GetWindowRect(static_cast<HWND>(c->window), &r)) continue;
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return c;
    }
    return nullptr;
}

void ShowControlHelp(HWND dialog, HWND control, UINT message) {
    if (!dialog || !control) return;
    // The context comes from the dialog's DWLP_USER slot, so the control must belong to an engine
    // dialog.
    PrinterContext* ctx = ContextOf(dialog);
    if (!ctx) return;
    ControlDescriptor* row = FindControlByWindow(ctx, FindPageByWindow(ctx, dialog), control);
    if (!row || HideState(row)) return;
    // For a context menu, a value-label row's help targets the dialog window. For WM_HELP it
    // targets the control.
    HWND target = (message != WM_HELP && row->kind == kKindValueLabel) ? dialog : control;
    if (UseHtmlHelp(ctx)) {
        if (row->stringId) OpenHelpTopic(ctx, target, row->stringId);
        return;
    }
    const WCHAR* file = GetHelpFilePath(ctx);
    if (!file || !file[0]) return;
    // WinHelp reads these as control-id and help-id pairs ending in a zero pair.
    DWORD pairs[4] = {row->controlId, row->stringId, 0, 0};
    WinHelpW(target, file, message == WM_HELP ? HELP_WM_HELP : HELP_CONTEXTMENU, ULONG_PTR(pairs));
}

void LayoutDialog(PrinterContext* ctx, HWND window) {
    RECT client;
    GetClientRect(window, &client);
    // A 3-pixel margin is kept inside the client area.
    const int width = client.right - 3, height = client.bottom - 3;
    int right = width, bottom = height;
    // right and bottom start at the client size, so the extents never fall below it and scaling
    // only shrinks.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        right = std::max(right, int(r.right));
        bottom = std::max(bottom, int(r.bottom));
    }
    // Children are scaled only when some child extends past the margin. For example, with width
    // 397 and right 450, a child at left 90 moves to MulDiv(90,397,450) = 79.
    if (right != width || bottom != height) {
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT r;
            GetWindowRect(child, &r);
            MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
            const int left = MulDiv(r.left, width, right), top = MulDiv(r.top, height, bottom);
            MoveWindow(child, left, top, MulDiv(r.right, width, right) - left, MulDiv(r.bottom, height, bottom) - top,
                       TRUE);
        }
    }
    PageDescriptor* page = FindPageByWindow(ctx, window);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (!FindControlByWindow(ctx, page, child)) ShowWindow(child, SW_SHOW);
    EnableWindow(window, TRUE);
    // Layout is over, so layoutPhase returns to 0.
    if (EngineState* state = EngineStateOf(ctx)) state->layoutPhase = 0;
    ClearChangeMarks(ctx);
    RefreshPage(ctx, page, 1);
}

INT_PTR CALLBACK EngineDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MEASUREITEM) {
        // Modules get the measure message first, without a context.
        if (DispatchControlEvent(nullptr, nullptr, nullptr, message, wParam, lParam) == 1) return 1;
        // Owner-drawn lists measure their items while the dialog is being
        // created, before it has a context: the item size of a control comes
        // from the fixed item-geometry table (the picture lists' items are
        // their pictures' size). A control without a row keeps the size the
        // control gives its items.
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // The item-geometry table is keyed by the control id. Only positive sizes are written.
        if (const ItemGeometryRow* row = measure ? FindItemGeometry(uint16_t(measure->CtlID)) : nullptr) {
            if (row->width > 0) measure->itemWidth = UINT(row->width);
            if (row->height > 0) measure->itemHeight = UINT(row->height);
            return 1;
        }
    }
    PrinterContext* ctx;
    PageDescriptor* page;
    if (message == WM_INITDIALOG) {
        ctx = reinterpret_cast<PrinterContext*>(lParam);
        // The context arrives as lParam and is kept for every later message.
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        EngineState* state = EngineStateOf(ctx);
        // Without engine state, nothing else is set up.
        if (!state) return 1;
        page = core::FindPage(ctx->pageTable, int16_t(ctx->activeDialogId));
        if (page) page->window = window;
        // A dialog of its own (not a page of a sheet) opens over the window it
        // was opened from.
        if (!(GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)) CentreOverOwner(window);
        // The first dialog opened becomes the root that later stores the sheet's settings.
        if (state->rootDialogId == 0) state->rootDialogId = uint16_t(ctx->activeDialogId);
        InitUiContext(ctx, nullptr);
    } else {
        ctx = ContextOf(window);
        // Messages that arrive before the context exists, or without engine state, get default
        // processing.
        if (!EngineStateOf(ctx)) return 0;
        page = FindPageByWindow(ctx, window);
    }
    core::ContextWorkArea* w = ctx->workArea;
    EngineState* state = EngineStateOf(ctx);
    if (message == WM_COMMAND) state->lastCommand = LOWORD(wParam);
    // Closing commands and notifications drop any pending rule-dialog state.
    ClearConflictOnClose(ctx, message, wParam, lParam, 0);
    // When a module claims the message, the page is refreshed. WM_PAINT still answers 0, which
    // leaves the painting to default processing.
    if (DispatchControlEvent(ctx, page, nullptr, message, wParam, lParam)) {
        RefreshPage(ctx, page, 0);
        return message == WM_PAINT ? 0 : 1;
    }
    switch (message) {
    case WM_TIMER:
        HintTimer(ctx, page, window, UINT_PTR(wParam));
        return 0;
    case WM_INITDIALOG:
        InitDialogWindow(ctx, page, window);
        return 1;
    // Answering 0 leaves non-client painting to default processing.
    case WM_NCPAINT:
        return 0;
    case WM_PAINT:
        if (page && page->window) {
            // A refresh that leaves marks behind must not bring the paint
            // message back at once: the update region is validated either way.
            const bool changed = AnySettingChanged(ctx);
            if (changed) RefreshPage(ctx, page, 0);
            PAINTSTRUCT ps;
            BeginPaint(window, &ps);
            if (!changed && !IsRectEmpty(&ps.rcPaint)) RefreshPage(ctx, page, 0);
            EndPaint(window, &ps);
        }
        return 0;
    case WM_ERASEBKGND:
        // The hint is hidden before the background is erased. Answering 0 lets default processing
        // erase it.
        HideHint(ctx, window);
        if (page && page->window) RefreshPage(ctx, page, 0);
        return 0;
    case WM_COMMAND: {
        // Any command ends a shown hint.
        EndHint(ctx, window);
        const UINT id = LOWORD(wParam);
        ControlDescriptor* row = RowOf(page, int(id));
        // Rows flagged kCtlFlagSendsRegister act as the register-preset command.
        const UINT command = (row && (row->flags & kCtlFlagSendsRegister)) ? kCmdRegisterPreset : id;
        if (core::IsFeatureEnabled(core::kSwitchVerifyingFileDialogs)) state->lastCommandMapped = command;
        switch (command) {
        case IDHELP:
            ShowPageHelp(ctx, page, window);
            return 0;
        case kCmdHelpItem:
            ShowControlHelp(window, state->helpMenuWindow, WM_CONTEXTMENU);
            return 0;
        case kCmdPressOk:
            // kCmdPressOk presses the sheet's own OK button.
            PostMessageW(GetParent(window), PSM_PRESSBUTTON, PSBTN_OK, 0);
            return 0;
        case kCmdRegisterPreset:
        case kCmdOverwritePreset:
            return RegisterPreset(ctx, page, window, command);
        case IDOK:
        case IDCANCEL:
        case IDYES:
        case IDNO:
        case IDCLOSE:
            return CloseButton(ctx, page, window, command);
        default:
            break;
        }
        // Other commands go on to the control loop.
        break;
    }
    case WM_CONTEXTMENU:
        HideHint(ctx, window);
        ContextMenu(ctx, page, window, wParam, lParam);
        return 1;
    case WM_HELP: {
        HideHint(ctx, window);
        const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
        if (info) ShowControlHelp(window, static_cast<HWND>(info->hItemHandle), WM_HELP);
        return 1;
    }
    case WM_NOTIFY: {
        HideHint(ctx, window);
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header) break;
        // The notification codes are negative numbers in an unsigned field.
        const int code = int(header->code);
        if (code == int(PSN_HELP)) {
            ShowPageHelp(ctx, page, window);
        } else if (code == int(PSN_RESET)) {
            // After a reset marks the dialog not accepted, the notification goes on to the control
            // loop.
            w->dialogAccepted = 0;
        } else if (code == int(PSN_SETACTIVE)) {
            if (page) {
                // Each page that becomes active becomes the active dialog and is refreshed.
                ctx->activeDialogId = page->pageId;
                RefreshPage(ctx, page, 1);
            }
        } else if (code == int(PSN_APPLY)) {
            if (ApplyPage(ctx, page, window)) return 1;
        }
        break;
    }
    case WM_RBUTTONDBLCLK:
        // Ctrl+Shift with a right double-click on a row flagged kCtlFlagNoContextHelp sends the
        // row to the modules' debug-dump event.
        if ((wParam & MK_CONTROL) && (wParam & MK_SHIFT)) {
            POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
            ClientToScreen(window, &p);
            ControlDescriptor* row = ControlAtPoint(page, p.x, p.y);
            if (row && (row->flags & kCtlFlagNoContextHelp)) {
                PageControlEvent event{page, row};
                core::DispatchModuleEvent(ctx, kEventDebugDump, &event);
            }
        }
        return 0;
    case kMsgDeferredRuleMessage: {
        ControlDescriptor* row = RowOf(page, int(wParam));
        // wParam names the row by control id, and lParam points to its alert entry. Focus returns
        // to the row after the message.
        if (row && lParam) {
            ShowDeferredRuleMessage(ctx, page, row, reinterpret_cast<const core::AlertEntry*>(lParam));
            SetFocus(static_cast<HWND>(row->window));
        }
        return 0;
    }
    case kMsgLayoutPage:
        LayoutDialog(ctx, window);
        return 0;
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_RBUTTONUP:
        return MouseMessage(ctx, page, window, message, wParam, lParam);
    // A left double-click is swallowed and never reaches the rows.
    case WM_LBUTTONDBLCLK:
        return 0;
    default:
        break;
    }
    // Every remaining message is offered to the control rows.
    return ControlLoop(ctx, page, window, message, wParam, lParam);
}

INT_PTR CALLBACK PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only WM_INITDIALOG needs the sheet page's data. Every other message goes straight to the
    // engine procedure.
    if (message != WM_INITDIALOG) return EngineDialogProc(window, message, wParam, lParam);
    const auto* sheetPage = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    PrinterContext* ctx = sheetPage ? reinterpret_cast<PrinterContext*>(sheetPage->lParam) : nullptr;
    if (ctx) {
        // The page's template is a resource id, whose low 16 bits name the active dialog.
        ctx->activeDialogId = uint16_t(reinterpret_cast<ULONG_PTR>(sheetPage->pszTemplate));
        PreparePresetButtons(ctx, window);
    }
    // Every child starts hidden. LayoutDialog shows them once the layout has run.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ShowWindow(child, SW_HIDE);
    // The context is passed as lParam, so EngineDialogProc initialises sheet pages as it does
    // stand-alone dialogs.
    return EngineDialogProc(window, message, wParam, reinterpret_cast<LPARAM>(ctx));
}

}  // namespace ui
