// Hint popups: a borderless yellow text box shown one second after the
// pointer comes to rest over a control that has a hint text, over a combo
// item or over a preset of the preset list, placed so that it stays on the
// screen and off the taskbar. One popup per context, on the dialog's
// user-interface thread.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/settings/setting_table.h"
#include "platform/win32.h"

namespace ui {

// The dialog timer that shows a prepared popup, and its delay.
inline constexpr UINT_PTR kHintTimerId = 1;
inline constexpr UINT kHintDelayMs = 1000;
// The dialog timer that watches a shown popup's pointer, and its period: the
// popup closes once the pointer is off its control, wherever it went (over
// another window, off the sheet), not only when the page sees it move.
inline constexpr UINT_PTR kHintWatchTimerId = 2;
inline constexpr UINT kHintWatchMs = 250;
// The popup's colours: pale yellow (0x00BBGGRR) behind black text.
inline constexpr COLORREF kHintBackColor = 0xD8FFFF;

// Replaces the hint state for a control and the pointer at (x, y) in the
// dialog's client coordinates. item is a combo item index, or -1 for the
// current selection. A new control or key closes the old popup and prepares
// a hidden one with timer kHintTimerId on the dialog; a null control closes
// a shown popup.
void ShowControlHint(core::PrinterContext* ctx, core::ControlDescriptor* control, HWND dialog, int x, int y,
                     int item);
// ShowControlHint with the current selection.
void UpdateItemHint(core::PrinterContext* ctx, core::ControlDescriptor* control, HWND dialog, int x, int y);
// Closes a shown hint popup of the dialog: a repaint, a menu or help request
// ends what the hint described. A popup still waiting for its timer stays
// (the timer shows it only while the pointer is over its control).
void HideHint(core::PrinterContext* ctx, HWND dialog);
// Closes the dialog's hint popup, shown or still waiting for its timer: a
// command, a press or the pointer moving over the page off the hint's
// control ends what it was going to describe.
void EndHint(core::PrinterContext* ctx, HWND dialog);
// A combo box's list closed (a choice made, or the list left): no hint is
// prepared for any control until the pointer moves from where it is now, so
// the control the list covered under the pointer shows none.
void HoldHintsAtPointer(core::PrinterContext* ctx);
// Closes the popup of control controlId, shown or still waiting for its
// timer; a popup of another control stays. A combo box's item hint closes
// with its list.
void CloseControlHint(core::PrinterContext* ctx, uint16_t controlId, HWND dialog);
// Paints the popup (yellow, black text inset by 2) and validates it; the
// dialog calls it right after showing the popup, and starts the watch timer.
void PaintHintPopup(core::PrinterContext* ctx);
// The font height the popup uses for a font of the given height: unchanged.
int ScaleFontHeight(HDC dc, int height);

// ---- the window-free pieces -----------------------------------------------------------

// The key that tells two hover spots of one control apart: y for the printer
// pictures (their trays lie one above the other), else x.
int HintCoordinateKey(uint16_t controlId, int x, int y);
// True when a control's hint is anchored at the pointer (the preset list, whose
// hint moves to the preset's column). A printer picture's hint sits at the
// tray area under the pointer (the subclass procedure's hit test); any other
// hint is anchored 4 pixels below the control's bottom-left corner.
bool HintFollowsPointer(const core::ControlDescriptor* control);

// Where a popup may lie: the screen less a taskbar (null when there is none).
// A taskbar whose left edge lies right of the screen's middle sets the right
// limit, one whose right edge lies left of it the left limit; likewise for
// top and bottom.
RECT HintScreenLimits(int screenWidth, int screenHeight, const RECT* taskbar);
// The popup's top-left corner for a text of size text at the anchor (screen
// coordinates): moved left or up to end 16 or 12 pixels before the limits,
// never closer than that to the left or top limit.
POINT PlaceHintPopup(const RECT& limits, POINT anchor, SIZE text);

}  // namespace ui
