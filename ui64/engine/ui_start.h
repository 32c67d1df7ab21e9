// The user-interface start of a context: run by every WM_INITDIALOG of the
// engine's dialogs, it binds the control rows of the context's page table to
// their settings and rule nodes (once per context), loads the cursors and
// brushes of the controls and restores the start state of the preset, stamp
// and quality selections.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/settings/setting_table.h"

namespace ui {

// The resource library's cursors over controls a click acts on: the hand, and
// the hand while the button is down.
inline constexpr int kHandCursorId = 8000;
inline constexpr int kPressedHandCursorId = 8001;

// page: the page being initialised, or null for the first page of the page
// table. When the rows are already bound (a context prepared before, or taken
// back from the cache; every bound row carries its control id), answers the
// page's control count and does nothing else, so a later page never restores
// the start states or pushes the history again; otherwise prepares the
// context and answers 1 once the settings history holds the start state. 0
// without a context or page table.
int InitUiContext(core::PrinterContext* ctx, core::PageDescriptor* page);

// Deletes the two brushes of the user interface when present.
void ReleaseUiBrushes(core::PrinterContext* ctx);
// What the user interface keeps for a context, released when the context is
// really destroyed (the core's destroy step, after the feature-module list is
// freed and before the engine's block is): the two brushes, the help menu,
// the hint window, the saved printer-level values and the rule messages
// still deferred for the context; the first-start flag is cleared. The
// cursors are shared ones of the resource library and stay; the hint timer
// went with the dialog it ran on. Each object is released once: its handle
// is cleared, so a second call releases nothing.
void ReleaseUiContextState(core::PrinterContext* ctx);
// Frees the printer-level values the maintenance dialog saved (the engine's
// block keeps them; ui64/features/preset_module.h saves and restores them).
void FreePrinterLevelValues(core::PrinterContext* ctx);

}  // namespace ui
