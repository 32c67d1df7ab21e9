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
// What the user interface keeps in a context's work area, released when the
// context is really destroyed (the core's destroy step, after the
// feature-module list is freed): the two brushes and the chapter buffer.
void ReleaseUiContextState(core::PrinterContext* ctx);

}  // namespace ui
