// The control kinds through which the user types or slides a value: the
// text edit (kind 61) and password edit (62), the numeric edit (63), the
// scroll-bar spinners (23, 81), the scroll bars (82 and the unthemed
// owner-painted 84) and the trackbar (85); and the number text they share.
#pragma once

#include <cstdint>

#include "common/model/model_records.h"
#include "common/settings/picture_extras.h"
#include "ui64/engine/engine.h"

namespace ui {

using core::NumericValueBlock;
using core::StringValueBlock;

// Typed extra record tag 3: the steps of a scroll bar or spinner and the
// picture of an owner-painted bar's track (the static page table's records).
using core::ScrollStepExtra;
inline constexpr uint16_t kScrollStepTag = ScrollStepExtra::kTag;
inline constexpr uint16_t kChoiceRefusalTag = 4;

// ---- number text (no window) -------------------------------------------------------
// Decimals shown for a display scale: 10 gives 1, 100 gives 2, 0 or 1 none.
int DecimalsOfScale(int32_t scale);
// A typed number with the given decimal separator: '-' before the first
// digit makes it negative, other characters before it are skipped; up to the
// scale's decimals after the separator count, a missing decimal place counts
// as 0; characters after the number are ignored. No digit gives 0.
int32_t ParseNumberText(const WCHAR* text, int32_t scale, WCHAR separator);
// The same with the session's separator (',' in a decimal-comma language).
int32_t ParseDisplayNumber(const WCHAR* text, int32_t scale, PrinterContext* ctx);
// The largest integer part a length may be typed with: the dots value stays
// within 32 bits (0.1 mm: 45,455,070; 0.01 inch: 1,789,569).
inline constexpr int32_t kMaxMetricLengthInteger = 45455070;
inline constexpr int32_t kMaxInchLengthInteger = 1789569;
// Whether a typed length is refused: above the 16-bit range of its storage
// type (code 2: 32,767, code 5: 65,535) or negative without signed lengths,
// above 32,767 / 65,535 with them, and in every case when its integer part
// exceeds the unit's limit.
bool IsTypedLengthRefused(int32_t dots, int32_t integerPart, unsigned typeCode, bool signedAllowed, bool metric);
// Text of a multi-line edit: a stored backslash-n is a line break (CR LF) on
// screen and back. Both write into out (capacity characters with the
// terminator).
void StoredToEditText(const WCHAR* stored, WCHAR* out, int capacity);
void EditToStoredText(const WCHAR* shown, WCHAR* out, int capacity);
// What a text setting of settingSize bytes keeps of an edit's text: the text
// through the ANSI code page, at most settingSize - 1 bytes of it (never half
// a character), widened again into out (capacity characters with the
// terminator).
void EditTextKept(const WCHAR* text, int settingSize, WCHAR* out, int capacity);
// Removes leading and trailing blanks in place; true when the text changed.
bool TrimSpaces(WCHAR* text);

// ---- the control's data ------------------------------------------------------------
bool IsLengthControl(const ControlDescriptor* control);
// The value blocks of the control's rule node (null when it has none of that
// type).
const NumericValueBlock* NumericBlockOf(const ControlDescriptor* control);
const StringValueBlock* StringBlockOf(const ControlDescriptor* control);
// The range of a number control: its own value block, else the numeric value
// block of the model's feature of its setting (the model may describe the
// setting under another control's symbol: the Basic page's copies are the
// Presets page's copies, the text stamp's size bar shares its edit's
// feature). Only the range is taken from it: the edit's width, unit and
// decimals stay the control's own. Null when neither gives one.
const NumericValueBlock* RangeBlockOf(PrinterContext* ctx, const ControlDescriptor* control);
const ScrollStepExtra* ScrollStepsOf(const ControlDescriptor* control);
// Display scale: 10 (metric) or 100 (inch) for a length control, else the
// value block's scale (0 without one).
int32_t DisplayScale(PrinterContext* ctx, const ControlDescriptor* control);
// The text a number control shows for a value of its setting (a length's
// dots in the display unit; a length control bound to a setting shows the
// dots the setting holds, as the refresh does), with the display scale and
// the unit of the control's own value block, within capacity characters.
// The edit shows it when the focus leaves, whatever was typed.
void FormatControlNumber(PrinterContext* ctx, ControlDescriptor* control, int32_t value, WCHAR* out,
                         int capacity);

// ---- the handlers of the control-kind table -----------------------------------------
LRESULT CtlEditInit(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
void CtlEditRefresh(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
LRESULT CtlEditCommand(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
                       LPARAM lParam);

LRESULT CtlNumberInit(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
void CtlNumberRefresh(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
LRESULT CtlNumericCommand(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
                          LPARAM lParam);
LRESULT CtlNumberMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                         WPARAM wParam, LPARAM lParam);

LRESULT CtlSpinInit(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
void CtlSpinRefresh(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
LRESULT CtlSpinMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                       WPARAM wParam, LPARAM lParam);

LRESULT CtlScrollInit(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
void CtlScrollRefresh(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
void CtlScrollRefreshReversible(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
LRESULT CtlScrollMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                         WPARAM wParam, LPARAM lParam);
// The system's horizontal scroll arrow width (SM_CXHSCROLL).
int GetScrollArrowSize();
// Whether a feature module runs the bar mirrored (module event 58 answered
// with a nonzero first value): it then shows maximum - value and writes
// maximum - position.
bool IsScrollBarMirrored(PrinterContext* ctx, ControlDescriptor* control);
// The owner-painted bar (kind 84) drawn into dc (null: the bar's own window
// DC): two arrows with a minus on the left and a plus on the right (swapped
// by the mirrored form), the track, and the thumb, pressed and focused while
// the bar has the keyboard focus. A bar with an empty range is not drawn.
void DrawOwnerScrollBar(PrinterContext* ctx, ControlDescriptor* control, HDC dc);
void DrawOwnerScrollBarMirrored(PrinterContext* ctx, ControlDescriptor* control, HDC dc);

// Geometry of an owner-painted bar of the given client width: the arrows are
// one arrow width wide at both ends (never more than half the bar); the
// thumb, one arrow width wide, moves over the track between them.
struct OwnerScrollGeometry {
    RECT left;
    RECT right;
    RECT track;
    RECT thumb;
};
// False when the range (maximum - minimum) is empty: nothing is drawn then.
bool OwnerScrollLayout(RECT client, int arrow, int32_t position, int32_t minimum, int32_t maximum,
                       OwnerScrollGeometry* out);

LRESULT CtlTrackbarInit(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
void CtlTrackbarRefresh(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
LRESULT CtlTrackbarMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                           WPARAM wParam, LPARAM lParam);

// A numeric value within the value block's range: below the minimum the
// minimum, above the maximum the maximum (a block whose minimum exceeds its
// maximum bounds nothing).
int32_t BoundToBlock(int32_t value, const NumericValueBlock* block);

// Scroll-bar arithmetic (no window): the position after a scroll code, clamped
// to the range. SB_LEFT and SB_RIGHT step by 1, the thumb codes take the
// signed high word of wParam, other codes keep the position.
int32_t ScrollPositionAfter(int32_t position, WPARAM wParam, int32_t lineStep, int32_t pageStep, int32_t minimum,
                            int32_t maximum);
// The spinner's (vertical) form: up adds, down subtracts.
int32_t SpinPositionAfter(int32_t position, WPARAM wParam, int32_t pageStep, int32_t minimum, int32_t maximum);

}  // namespace ui
