// Lookup of a control's kind and the dispatchers that reach the kinds'
// handlers (see control_kinds.h).
#include "ui64/engine/control_kinds.h"

#include "ui64/engine/control_state.h"

namespace ui {

namespace {

// These are the rows every lookup searches. They start as the module's table and are swapped by
// UseControlKindTable.
ControlKindRows g_rows{kControlKinds, kControlKindCount};

}  // namespace

ControlKindRows UseControlKindTable(ControlKindRows rows) {
    const ControlKindRows previous = g_rows;
    // A null rows pointer brings back the module's table; otherwise the given count is used as it
    // stands.
    g_rows = rows.rows ? rows : ControlKindRows{kControlKinds, kControlKindCount};
    return previous;
}

const ControlKind* FindControlKind(uint16_t kind) {
    // This is a linear search, so when kinds repeat the first row wins.
    for (size_t i = 0; i < g_rows.count; ++i)
        if (g_rows.rows[i].kind == kind) return &g_rows.rows[i];
    return nullptr;
}

LRESULT InitControl(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    if (!control) return 0;
    // Only an answer of exactly 1 skips subclassing and Init. Any other nonzero chain answer is
    // ignored and setup goes on.
    if (DispatchControlEvent(ctx, page, control, WM_INITDIALOG, 0, 0) == 1) return 0;
    const ControlKind* row = FindControlKind(control->kind);
    if (!row) return 0;
    // A saved procedure marks the window as already subclassed, so a second InitControl does not
    // chain the kind's procedure onto itself.
    if (row->subclass && !control->savedWindowProc && control->window) {
        HWND window = WindowOf(control);
        // The row is in place before the first message reaches the new procedure.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
        const LONG_PTR previous = SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(row->subclass));
        control->savedWindowProc = reinterpret_cast<void*>(previous);
    }
    return row->init ? row->init(ctx, page, control) : 0;
}

void RefreshControl(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    if (!control) return;
    if (DispatchControlEvent(ctx, page, control, WM_PAINT, 0, 0) == 1) return;
    const ControlKind* row = FindControlKind(control->kind);
    if (row && row->refresh) row->refresh(ctx, page, control);
}

LRESULT CommandControl(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
                       LPARAM lParam) {
    if (!control) return 0;
    const ControlKind* row = FindControlKind(control->kind);
    return row && row->command ? row->command(ctx, page, control, wParam, lParam) : 0;
}

LRESULT CommandPageControl(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
                           LPARAM lParam) {
    if (!control) return 0;
    LRESULT result = DispatchControlEvent(ctx, page, control, WM_COMMAND, wParam, lParam);
    // The id check keeps a control's kind handler from running on a command that names another
    // control.
    if (result == 0 && control->controlId == LOWORD(wParam)) result = CommandControl(ctx, page, control, wParam, lParam);
    if (result != 0) RepaintPage(page);
    return result;
}

LRESULT MessageControl(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                       WPARAM wParam, LPARAM lParam) {
    if (!control) return 0;
    // The owner-painted scroll bar starts its press in its own window
    // procedure, which knows where the click fell.
    if (message == WM_LBUTTONDOWN && control->kind == kKindOwnerScroll) return 0;
    const ControlKind* row = FindControlKind(control->kind);
    return row && row->message ? row->message(ctx, page, control, message, wParam, lParam) : 0;
}

LRESULT MessagePageControl(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                           WPARAM wParam, LPARAM lParam) {
    if (!control) return 0;
    // Right-clicks on the preset icon list reach neither the chain nor the kind handler.
    if (message == WM_RBUTTONDOWN && control->controlId == cid::kPresetIconList) return 0;
    // A control its rule hides takes no messages at all.
    if (HideState(control) == 1) return 0;
    LRESULT result = DispatchControlEvent(ctx, page, control, message, wParam, lParam);
    if (result == 0) result = MessageControl(ctx, page, control, message, wParam, lParam);
    // These drawing and colour messages arrive while painting and answer nonzero as a matter of
    // course, so they post no repaint.
    if (result != 0 && message != WM_DRAWITEM && message != WM_CTLCOLORLISTBOX && message != WM_CTLCOLORSCROLLBAR)
        RepaintPage(page);
    return result;
}

LRESULT SelectComboItemByData(PrinterContext* ctx, PageDescriptor* page, uint16_t controlId, LPARAM value) {
    ControlDescriptor* control =
        core::FindControl(ctx ? ctx->pageTable : nullptr, page, static_cast<int16_t>(controlId));
    if (!control) return 0;
    HWND combo = WindowOf(control);
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // The whole item data is compared against value.
        if (SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0) != value) continue;
        SendMessageW(combo, CB_SETCURSEL, WPARAM(i), 0);
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the Command handler is run here as if the user
        // had chosen. MAKELONG(0, CBN_SELCHANGE) puts 0 in the low word as the id.
        return CommandControl(ctx, page, control, MAKELONG(0, CBN_SELCHANGE), 0);
    }
    // An empty combo also answers 0 here, the same as a missing control.
    return count;
}

}  // namespace ui
