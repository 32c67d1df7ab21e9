// The custom paper size rules: the event procedure of the custom-paper-size
// row of the feature-module table (the user-interface module uses the same
// event procedure; the row's action procedure is the empty one). They give
// the permitted range of every custom width and length control, from the
// custom paper range table by tray, orientation, platform and unit system,
// and, while the custom paper is entered in inches, keep the inch values
// rdmPaperINCHLength and rdmPaperINCHWidth (hundredths of an inch) in step
// with the controls, the device mode and the ranges, so that a size typed in
// inches keeps its exact inch value.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/settings/page_table.h"

namespace core {

struct ControlDescriptor;
struct PageDescriptor;
struct FeatureNode;
struct FreeSizeRangeEntry;

// Module events this row answers.
inline constexpr uint32_t kEventNumberToShow = 38;
inline constexpr uint32_t kEventNumberTyped = 39;
inline constexpr uint32_t kEventNumberToShowAgain = 40;
inline constexpr uint32_t kEventNumberDots = 41;
inline constexpr uint32_t kEventControlApplied = 42;
inline constexpr uint32_t kEventSpinMoved = 43;
inline constexpr uint32_t kEventFreeSizeFromDevmode = 44;  // parameter: the public device mode
inline constexpr uint32_t kEventFreeSizeToDevmode = 45;    // parameter: PaperSizeEvent
inline constexpr uint32_t kEventSpinRange = 46;
inline constexpr uint32_t kEventControlRules = 47;
inline constexpr uint32_t kEventShowsHundredths = 51;
inline constexpr uint32_t kEventNumberArrowDots = 55;

// Parameter of events 38-41, 43, 51 and 55: the control and a value (41 and
// 55: signed 32-bit dots in the low half; 51: the answer).
struct ControlValueEvent {
    ControlDescriptor* control;
    int64_t value;
};
// Parameter of event 46: the spin control; its range and flag are answered.
struct SpinRangeEvent {
    ControlDescriptor* control;
    int64_t maximum;
    int64_t minimum;
    int64_t flag;
};
// Parameter of event 47: the page and the feature node of the control whose
// rules are about to run.
struct ControlRulesEvent {
    PageDescriptor* page;
    const FeatureNode* feature;
};

// Range of a custom-size control in 1200-dpi dots: 1 when the control has
// one (a length or width control of page 1017 or 1041, the active dialog).
int GetFreeSizeControlRange(PrinterContext* ctx, const ControlDescriptor* control, int32_t* maximum, int32_t* minimum);
// The same for a control of the given page (1017 or 1041), whichever dialog
// is active.
int GetFreeSizeControlRangeOnPage(PrinterContext* ctx, uint16_t pageId, const ControlDescriptor* control,
                                  int32_t* maximum, int32_t* minimum);
// The side a lengthFlag names: the length or the width of a custom size.
inline constexpr int kFreeSizeWidth = 0;
inline constexpr int kFreeSizeLength = 1;
// Range of a tray and orientation for the length (lengthFlag 1) or width (0)
// in the display unit system, in dots moved inward to values the display unit
// can show; 1 when the range table has a row.
int GetFreeSizeRange(PrinterContext* ctx, int tray, int orientation, int32_t* maximum, int32_t* minimum,
                     int lengthFlag);
// The range table of the context's driver model, or null (the default table
// then serves).
const FreeSizeRangeEntry* SelectModelFreeSizeRangeTable(PrinterContext* ctx);
// The first edit control of the lengths (flag 1) or widths (0) on the page
// that is neither hidden nor locked; null when none.
ControlDescriptor* FindFreeSizeControl(PrinterContext* ctx, PageDescriptor* page, int lengthFlag);
// Keeps the inch values inside the ranges of the usable controls.
void ClampFreeSizeInch(PrinterContext* ctx);

int FreeSizeRulesEvent(PrinterContext* ctx, uint32_t event, void* param, void* priv);

}  // namespace core
