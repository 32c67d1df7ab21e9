// The dialog procedure of every page and dialog the engine shows: property
// pages of the document, device and nested sheets (through PageDialogProc)
// and the modal dialogs of the sub-dialog launcher (directly).
#pragma once

#include <cstdint>

#include "common/context/hooks.h"
#include "ui64/engine/engine.h"

namespace ui {

// Module event 14: Ctrl+Shift and a right double click on a control that
// shows no context help (the hidden functions).
inline constexpr uint32_t kEventDebugDump = 14;
struct PageControlEvent {
    PageDescriptor* page;
    ControlDescriptor* control;
};
// A close button pressed (OK, Cancel, Yes, No, Close) whose control value
// was taken: offered to the message procedures of the feature-module table
// (control null, wParam the command, lParam the CloseButtonRequest) before
// the dialog's windows are forgotten, with the context's dialog-accepted flag
// set by the command (0 for Cancel and No). A row that closes the page
// answers 1 and may keep the dialog open (keepOpen, with the dialog
// procedure's answer in result). row is the control row of the command (on
// the options dialog while the printer is asked, its OK).
inline constexpr UINT kMsgCloseButton = 0x8000 + 8;  // WM_APP+8, never posted
struct CloseButtonRequest {
    UINT command;
    ControlDescriptor* row;
    HWND window;  // the dialog's window
    int keepOpen;
    INT_PTR result;
};
// Module event 25: a dialog closed by a button (command: the button's id),
// before its windows are forgotten; sent when no message procedure closed
// the page (kMsgCloseButton).
inline constexpr uint32_t kEventPageClosed = 25;
struct PageClosedEvent {
    PageDescriptor* page;
    ControlDescriptor* control;
    int64_t command;
};
// The registration of the nested preset sheet's settings (commands
// kCmdRegisterPreset and kCmdOverwritePreset): offered to the message
// procedures (control null, wParam the command, lParam the
// RegisterPresetRequest); the row that registers answers 1 with the dialog
// procedure's answer in result.
inline constexpr UINT kMsgRegisterPreset = 0x8000 + 9;  // WM_APP+9, never posted
struct RegisterPresetRequest {
    UINT command;
    HWND window;  // the page's window
    INT_PTR result;
};
// A file-dialog page opened by the sub-dialog launcher: offered to the
// message procedures (control null, wParam the owner window, lParam an
// INT_PTR that receives the launcher's result); the row that runs the
// dialog answers 1.
inline constexpr UINT kMsgRunFileDialog = 0x8000 + 10;  // WM_APP+10, never posted
// Module events of the device sheet's apply with accepted limitation locks:
// the locked stamps stored (the defaults are locked) or removed.
inline constexpr uint32_t kEventStoreLockedStamps = 61;
inline constexpr uint32_t kEventRemoveLockedStamps = 62;

// The dialog procedure of modal dialogs and, through PageDialogProc, of
// property pages. The context is the window's DWLP_USER value; at
// WM_INITDIALOG lParam is the context and the page is the context's active
// page id.
INT_PTR CALLBACK EngineDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog procedure of a property page: lParam at WM_INITDIALOG is the
// PROPSHEETPAGEW whose lParam holds the context and whose template id is the
// page id. Prepares the sheet's preset buttons, then forwards every message
// to EngineDialogProc.
INT_PTR CALLBACK PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The layout message of a page: the children are scaled into the client
// area (less 3 pixels each way) when they reach beyond it, the children that
// are no control row are shown, the window is enabled and the page gets its
// first full refresh.
void LayoutDialog(PrinterContext* ctx, HWND window);
// Context help of one control of a dialog (WM_HELP, WM_CONTEXTMENU or the
// help menu's item).
void ShowControlHelp(HWND dialog, HWND control, UINT message);
// The last shown control row of the page whose window rectangle holds the
// screen point (left and top inclusive); null when none.
ControlDescriptor* ControlAtPoint(PageDescriptor* page, int x, int y);
// 1 when any setting of the context carries a change mark.
int AnySettingChanged(PrinterContext* ctx);
// Clears the change marks of every setting.
void ClearChangeMarks(PrinterContext* ctx);

// 1 for the file-dialog pages (flags 0x100-0x2000 and 0x8000; 0x4000 alone
// is none).
int IsFileDialogPage(const PageDescriptor* page);
// Clears the rule-dialog marker (and its node) when the message closes a
// dialog: WM_COMMAND 1, 2, 6, 7 or 8, PSN_APPLY or PSN_RESET; or when force is
// nonzero. Nothing without a context.
void ClearConflictOnClose(PrinterContext* ctx, UINT message, WPARAM wParam, LPARAM lParam, int force);
// The device sheet's small-paper tray lock at its apply (the sheet's lock
// settings changed, the printer without administrator lock information):
// rdmLockInfoLockSmallPaperTray is cleared while the trays are not locked;
// while they are, and the printer's stored lock bits (GetLockInfoBits) do not
// lock them yet, it is set when the locked tray (wdmLock001Info, a stored
// value of dmDefaultSource) is the tray of a row of the substitute map that
// names a lock setting. The module's map (core::GetTraySubstituteMap) is
// empty, so the apply sets it only through a map a caller passes.
void ApplyDevicePageLocks(PrinterContext* ctx, const core::TraySubstitute* map);
// The page's own rule (the model node of its symbol) checked as OK would
// check it: 1 when the rule refuses.
int PageRuleRefuses(PrinterContext* ctx, PageDescriptor* page);

}  // namespace ui
