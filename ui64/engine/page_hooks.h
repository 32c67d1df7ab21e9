// The page-specific code of the user-interface module: the page hook that runs
// first in every control-event chain, the re-initialisation of fixed groups
// of controls after a settings import or a preset change, the table of the
// printer-configuration summary labels, and the one-time fix-up of a
// context's setting and control records.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/settings/setting_table.h"
#include "platform/win32.h"

namespace ui {

// First handler of the control-event chain, also called with event 101 at the
// start of a document. Acts only on WM_INITDIALOG without a control: relabels
// or fills controls of the Presets, Basic, Layout and Finishing tabs and the
// options dialog. Always 0 (the chain goes on).
LRESULT PageInitHook(core::PrinterContext* ctx, core::PageDescriptor* page, core::ControlDescriptor* control,
                     UINT event, WPARAM wParam, LPARAM lParam);

// A (page id, control id) pair of a control group; page id 0 ends a list.
struct PageControlPair {
    uint16_t pageId;
    uint16_t controlId;
};
// InitControl of each listed control whose page has a window.
void RefreshControlGroup(core::PrinterContext* ctx, const PageControlPair* pairs);
// The groups re-initialised after a settings import or a preset change.
void RefreshImportGroupA(core::PrinterContext* ctx);  // paper source
void RefreshImportGroupB(core::PrinterContext* ctx);  // custom paper sizes
void RefreshImportGroupC(core::PrinterContext* ctx);
void RefreshLayoutGroup(core::PrinterContext* ctx);
// The billing code (wdmBillingCode) as the text of a control of the page
// while the page is shown.
void ShowBillingCode(core::PrinterContext* ctx, core::PageDescriptor* page, uint16_t controlId);
// The preset selectors and preset-name edits of every page (the maintenance
// list and the presets page's icon list first). A selector of those two
// whose value names a preset beyond the printer's list is set to the first
// preset (119); "no preset" (118) stays. Then each is initialised again.
void RefreshPresetSelectors(core::PrinterContext* ctx);

// A row of the printer-configuration summary: a label control and the tray
// index whose paper, orientation and media it shows.
struct SummaryLabelRow {
    uint16_t controlId;  // 0 ends the table
    uint16_t trayIndex;
};
inline constexpr int kSummaryLabelRows = 58;
// Owner paint of a value label (events WM_ERASEBKGND: post WM_PAINT; WM_PAINT:
// paint; others: 0). The label's value names a resource string; mode 0 and 1
// add the tray's paper name (from the page's paper list 2168), its
// orientation picture and, mode 0 only, "/" and its media name (from the
// media list 2170); mode 2 shows the value's text alone. Trays 29-31 show
// their paper name only.
LRESULT PaintValueLabelMode(core::PrinterContext* ctx, core::PageDescriptor* page, core::ControlDescriptor* control,
                            UINT event, int trayIndex, int mode);
LRESULT PaintValueLabel(core::PrinterContext* ctx, core::PageDescriptor* page, core::ControlDescriptor* control,
                        UINT event, int trayIndex);
LRESULT PaintValueLabelNoSlash(core::PrinterContext* ctx, core::PageDescriptor* page,
                               core::ControlDescriptor* control, UINT event, int trayIndex);
LRESULT PaintValueLabelPlain(core::PrinterContext* ctx, core::PageDescriptor* page, core::ControlDescriptor* control,
                             UINT event, int trayIndex);
// Owner paint of the summary labels: a label of the table painted with its
// tray; without a control, WM_ERASEBKGND paints the first shown label.
LRESULT PaintSummaryLabels(core::PrinterContext* ctx, core::PageDescriptor* page, core::ControlDescriptor* control,
                           UINT event);
// The stamp selector of the layout page emptied and filled again, when a
// stamp is selected.
void RefreshStampSelector(core::PrinterContext* ctx);
// The 58 rows and the terminator.
const SummaryLabelRow* GetSummaryLabelTable();
// The row of a control id; null when the control is not a summary label.
const SummaryLabelRow* FindSummaryLabel(uint16_t controlId);

// The fix-up of the context's setting and control records, run once when the
// user interface of a context starts: behaviour bits of settings and
// controls, controls bound to a shared setting, work values aliased onto
// device-mode settings, and the typed extra data of the colour-balance and
// watermark-preview pictures translated to setting ids.
void FixUpUiModel(core::PrinterContext* ctx);

// The context's translated copies of the two pictures' extra data (9 and 15
// words), rebuilt by every fix-up of the context from the module's own rows;
// null before the first (or for a context without the engine's block).
// Each context holds its own, so two sheets on two threads never race.
const uint16_t* ColorBalanceExtra(const core::PrinterContext* ctx);
const uint16_t* WatermarkPreviewExtra(const core::PrinterContext* ctx);

}  // namespace ui
