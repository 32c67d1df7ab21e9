// The control-kind table and its dispatchers. Every control row carries a
// kind; what a control does when it is initialised, refreshed, clicked, sent
// a command or sent a window message is looked up in one constant table of
// kinds (kind_table.cpp), each row with up to five handlers and the window
// procedure that subclasses controls of that kind.
//
// The dispatchers that take a page (InitControl, RefreshControl,
// CommandPageControl, MessagePageControl) first offer the event to the
// control-event chain (the page hook, then the feature modules' message
// procedures); a chain answer of 1 means the event was handled and the
// kind's handler does not run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui64/engine/engine.h"

namespace ui {

// The module's table of control kinds, in table order.
inline constexpr size_t kControlKindCount = 34;
extern const ControlKind kControlKinds[kControlKindCount];

// The rows the dispatchers search: the module's own table unless another
// was put in place. UseControlKindTable puts rows in place (null: the
// module's table again) and answers the rows that were in place before, so a
// caller can restore them.
struct ControlKindRows {
    const ControlKind* rows;
    size_t count;
};
ControlKindRows UseControlKindTable(ControlKindRows rows);

// The first row of the kind, searched in table order; null when none.
const ControlKind* FindControlKind(uint16_t kind);

// Offers WM_INITDIALOG (wParam and lParam 0) to the chain; unless it answers
// 1, subclasses the control's window with its kind's procedure when the
// control has no saved procedure yet (the previous procedure is kept in the
// row, the row's address becomes the window's GWLP_USERDATA), then runs the
// Init handler. Answers the Init handler's result; 0 when the chain took the
// event, the kind is unknown or it has no Init handler. A control is
// subclassed once: a later call only runs the Init handler again.
LRESULT InitControl(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);

// Offers WM_PAINT (wParam and lParam 0) to the chain; unless it answers 1,
// runs the kind's Refresh handler when there is one.
void RefreshControl(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);

// The kind's Command handler's result; 0 without a kind or handler. No chain.
LRESULT CommandControl(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
                       LPARAM lParam);

// Offers WM_COMMAND to the chain; when it answers 0 and the command's id (low
// 16 bits of wParam) is the control's, runs CommandControl. A nonzero result
// posts WM_PAINT to the page's window, so the page refresh runs.
LRESULT CommandPageControl(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
                           LPARAM lParam);

// The kind's Message handler's result; 0 without a kind or handler, and for
// WM_LBUTTONDOWN to an owner-painted scroll bar (kind 84). No chain.
LRESULT MessageControl(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                       WPARAM wParam, LPARAM lParam);

// 0 for WM_RBUTTONDOWN to the preset list and for any message to a control
// its rule hides (state bits 0-1 exactly 1). Otherwise offers the message to
// the chain and, when it answers 0, runs MessageControl. A nonzero result
// posts WM_PAINT to the page's window, except after WM_DRAWITEM,
// WM_CTLCOLORLISTBOX and WM_CTLCOLORSCROLLBAR.
LRESULT MessagePageControl(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                           WPARAM wParam, LPARAM lParam);

// Selects the first item of the page's combo box controlId whose item data
// is value (CB_SETCURSEL, which sends no notification) and runs the
// control's Command handler as for CBN_SELCHANGE (wParam 0x10000, lParam 0),
// answering its result. Answers the item count when no item matches, 0 when
// the page has no such control.
LRESULT SelectComboItemByData(PrinterContext* ctx, PageDescriptor* page, uint16_t controlId, LPARAM value);

}  // namespace ui
