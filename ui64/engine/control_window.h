// The window procedure installed on every subclassed control (the buttons of
// kinds 21 and 24 have their own, which forwards to this one). It runs
// before the control's own procedure (the row's saved procedure) and adds
// what the standard controls lack: the control-event chain, typing and
// pasting limits of text settings, the character filter and arrow-key
// stepping of numeric edits, the auto-repeat loop of repeat buttons, hand
// cursors and click forwarding for pictures, and background filling of
// owner-drawn lists.
#pragma once

#include "ui64/engine/engine.h"

namespace ui {

// The timer of a repeat button's auto-repeat loop, and its period.
inline constexpr UINT_PTR kRepeatTimerId = 2;
inline constexpr UINT kRepeatTimerMs = 100;

LRESULT CALLBACK CtlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// 1 when the character (the low byte of the code) may be typed into a
// numeric edit: digits and backspace; the decimal separator of the language
// (',' with a decimal-comma language, else '.'); '-' only while a signed
// length setting is marked. The control characters of Ctrl+C, Ctrl+V and
// Ctrl+X (by their whole code) pass too: the edit turns them into copy,
// paste and cut, and a paste is typed through this filter.
int NumericCharAllowed(PrinterContext* ctx, WPARAM character);
// The characters a paste of text types into a numeric edit: those a key
// could type there (NumericCharAllowed), without control characters, at
// most capacity - 1 of them, into out. Answers their count.
int NumericPasteText(PrinterContext* ctx, const WCHAR* text, WCHAR* out, int capacity);

// The cursor to remember when the hand cursor replaces the current one: the
// thread's cursor, or the arrow while the thread has none (the pointer came
// from outside its windows). The remembered cursor is shown again when the
// pointer leaves the hot part; without one the hand would stay.
HCURSOR CursorBeforeHand();

}  // namespace ui
