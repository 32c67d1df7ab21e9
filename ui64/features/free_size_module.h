// The custom paper size module of the user interface (row 4 of the module's
// feature-module table): the list of ten named custom sizes a user keeps
// (page 1017), the custom-size input dialog (1041) and the unit dialog
// (1013), whose OK converts the custom paper size between its two stored
// forms (1200-dpi dots and hundredths of an inch). The event procedure of
// the row is the core's FreeSizeRulesEvent.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/settings/setting_table.h"

namespace ui {

// The row's actions (codes of the model's rules).
inline constexpr uint16_t kActionBindPaperSizeInput = 200;     // the input dialog edits the paper size
inline constexpr uint16_t kActionBindPrintSizeInput = 201;     // the input dialog edits the print size
inline constexpr uint16_t kActionOrderLengthAndWidth = 202;    // the longer side becomes the length
inline constexpr uint16_t kActionSelectPaperSizeTray = 203;    // the custom paper's tray (dmPaperSize)
inline constexpr uint16_t kActionSelectOutPaperSizeTray = 204; // the custom paper's tray (rdmOutPaperSize)
inline constexpr uint16_t kActionStoreFreeSizeSlot = 205;      // the edited entry into the selected slot

// Actions 200-205: 200/201 bind the input dialog's controls to the paper
// size or the print size, 202 puts the longer side into the length in the
// edited entry, the paper size and the print size (and the inch pair of an
// inch-entered paper size), 203/204 choose the tray of the selected custom
// paper (dmPaperSize, rdmOutPaperSize) and make it the default source, 205
// stores the edited entry into the selected slot. 1 for these codes, 0 for
// every other. 203 run by the OK of the input dialog leaves the source as it
// is when the dialog changed nothing (its controls' settings, the inch pair
// and the paper hold what they held when it opened): an untouched OK hands
// the settings back as they came.
int FreeSizeModuleAction(core::PrinterContext* ctx, uint16_t code, void* priv);

// What SelectFreeSizeTray does with the tray of a custom paper's slot.
enum class FreeSizeTrayMode : int {
    kAnswer = 0,      // the slot's tray answered, nothing written
    kMakeSource = 1,  // the tray made dmDefaultSource (answers 1)
};
// The tray of a custom paper's slot (actions 203/204). 0 for a paper id that
// is not a custom one (256, 384-393, 448) and for any other mode.
uint16_t SelectFreeSizeTray(core::PrinterContext* ctx, uint32_t paperId, FreeSizeTrayMode mode);

// Messages of pages 1017, 1041 and 1013; 0 for every other page. The input
// dialog's OK (WM_COMMAND IDOK without a control, seen before the engine
// runs the OK's rule), while the dialog edits the paper size in inches and
// the paper is not yet the custom size, takes the inch pair from the dots as
// the unit dialog's OK does, and answers 0.
int FreeSizeModuleMessage(core::PrinterContext* ctx, core::PageDescriptor* page, core::ControlDescriptor* control,
                          uint32_t msg, WPARAM wParam, LPARAM lParam, void* priv);

// The custom-size range in dots of a length or width control of page 1017
// or 1041, by the tray and orientation that page edits: 1 when the range
// table answers, 0 for other pages and controls.
int GetFreeSizeEditLimits(core::PrinterContext* ctx, const core::PageDescriptor* page,
                          const core::ControlDescriptor* control, int32_t* maximum, int32_t* minimum);
// The range of a length or width control in the display unit: the limits
// above converted and rounded inward, else the numeric range of the
// control's feature rounded inward; the outputs stay as they were without
// either.
void GetFreeSizeEditRange(core::PrinterContext* ctx, const core::PageDescriptor* page,
                          core::ControlDescriptor* control, int32_t* minimum, int32_t* maximum);
// 1 when the first usable length (lengthFlag 1) or width (0) control of page
// 1041 exists and value is the default of its numeric feature.
int IsFreeSizeDefault(core::PrinterContext* ctx, int32_t value, int lengthFlag);

// The unit dialog's OK: nothing when wdmDspUnit already is rdmDspUnit;
// otherwise wdmDspUnit follows and, while the input dialog edits the paper
// size, the inch pair is derived from the dots (unit now inches) or the dots
// from the inch pair (unit now millimetres).
void ConvertFreeSizeUnit(core::PrinterContext* ctx);

// The free-size dialog's OK: the ten custom-size slots of the work area, as
// the dialog left them, go into their sections of the data initialisation
// file under one hold of the settings-file lock; the current settings are
// the same afterwards. 1 when every section was written, 0 when one was not
// (or without a context).
int RefreshFreeSizeList(core::PrinterContext* ctx);

// The slot the free-size list has selected (0-9); 0 without a context.
int GetSelectedFreeSizeSlot(const core::PrinterContext* ctx);
void SetSelectedFreeSizeSlot(core::PrinterContext* ctx, int slot);

}  // namespace ui
