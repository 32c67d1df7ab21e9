// The sub-dialog launcher: every dialog other than the pages of the document
// and device sheets is opened here by page id, bracketed by a settings-history
// entry, so that Cancel brings every setting back to its state before the
// dialog and OK keeps the changes and tells the caller's sheet.
#pragma once

#include <cstdint>

#include "ui64/engine/engine.h"

namespace ui {

// Opens the dialog of pageId: a file dialog for a file-dialog page, a nested
// property sheet of every page of the tab group (tab flags 0x10-0x80, or a
// page with flag 0x20), else a modal dialog from the resource library run by
// EngineDialogProc. -1 without a resource library (nothing pushed), 0 when no
// page has the id; else the dialog's result (IDOK, IDCANCEL, the sheet's
// result). The accepted flag the dialog leaves decides whether the settings
// stay (module event 35, PSM_CHANGED to the caller's sheet, the caller's page
// refreshed) or are rolled back (event 34).
INT_PTR OpenSubDialog(PrinterContext* ctx, uint32_t tabFlags, uint16_t pageId, HWND owner);

// The pages of a nested sheet for a tab mask: their positions in the page
// table, in table order, without the pages with flag 0x20 whose guarding
// setting the model disables. Returns how many were written (at most
// capacity); *start is the position of pageId among them, 0 when the asked
// page is not among them.
int CollectNestedSheetPages(PrinterContext* ctx, uint16_t tabMask, uint16_t pageId, int* positions, int capacity,
                            int* start);

// Where a dialog of the given size goes to lie centred over its owner's
// window: the top left corner, moved as little as needed to keep the dialog
// inside the work area (its top left corner inside it when the dialog is
// larger than the area).
POINT CentredOver(RECT owner, SIZE dialog, RECT workArea);

// Places a modal dialog centred over its owner's top-level window, within
// the screen; a dialog without an owner stays where it is.
void CentreOverOwner(HWND dialog);

// 1 when the page's guarding setting (its symbol) is disabled by the model.
int IsPageGuardDisabled(PrinterContext* ctx, const PageDescriptor* page);

}  // namespace ui
