// The page refresh: brings every control of a page into line with the
// settings and the rules. It resets the preset selection after changes by
// hand, re-fills list controls whose contents depend on changed settings,
// computes each control's hide and disable state, enables, shows and hides
// the control windows, places or removes the lock icons beside locked
// controls, refreshes the shown controls, clears the change marks and keeps
// the keyboard focus on an enabled window.
#pragma once

#include <cstdint>

#include "ui64/engine/engine.h"

namespace ui {

// allChanged 1 treats every control as changed (after an import, a rule
// dialog, a tab change); 0 for an ordinary repaint. Nothing while the page
// is being laid out or a refresh of the context runs.
void RefreshPage(PrinterContext* ctx, PageDescriptor* page, int allChanged);

// ---- parts of the refresh that need no window

// rdmPresetNo := 118 (no preset) when a preset is selected and a setting
// other than the exempt ones (wdmPresetName, rdmUIModeChange, rdmLogCode,
// wdmChapterNum and the setting of the maintenance page's preset comment,
// cid::kMaintenanceEditHelp) carries a change mark. Never on the maintenance
// page and the save-preset dialog. 1 when the preset was reset.
int ResetPresetAfterChange(PrinterContext* ctx, PageDescriptor* page);
// 1 when a setting the control depends on (its extra data's lists, the
// copy-protect and free-size groups, the toner-save and lock settings of
// their pages) carries a change mark.
int HasChangedDependency(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
// The hide state the refresh stores: the rule's, then hidden when the
// control sits under a tab other than the selected one of the page's tab
// control, or is the hidden Cancel button of the options dialog
// (pid::kDialogOption).
uint16_t ComputeHideState(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);

// ---- lock icons

inline constexpr DWORD kLockIconStyle = 0x5081000E;  // WS_CHILD|WS_VISIBLE|WS_BORDER|WS_TABSTOP|SS_BITMAP
inline constexpr int kLockIconSize = 20;

// The lock icon of a control: a child of the page whose user data is the
// control row and whose dialog id is not the control's. Null when none.
HWND FindLockIcon(PageDescriptor* page, ControlDescriptor* control);
// Creates the control's lock icon unless it has one: 20 by 20 pixels, 20
// pixels left of the control, at its top (at its bottom minus 20 when the
// control is at most 20 pixels high), directly after it in z-order,
// subclassed with LockIconWndProc. Returns the icon.
HWND CreateLockIcon(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
// Destroys the control's (first) lock icon; 1 when one was destroyed.
int RemoveLockIcon(PageDescriptor* page, ControlDescriptor* control);

// The lock icons' window procedure: messages it does not handle go to the
// STATIC class procedure the icon had (LockIconSavedProc).
LRESULT CALLBACK LockIconWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WNDPROC LockIconSavedProc();

}  // namespace ui
