// The print-type rules: the procedures of the print-type row, the last row of
// the feature-module table of the settings-rules module (the rendering module
// uses the same action procedure). Being last, the row answers the events no
// other module answered: the default answers of several queries (regional
// paper, full tray reading, hidden resolutions, the default of a refused
// value), the device query for a device-mode state and the locks of the Edit
// page's copy-guard and stamp controls. It also clamps the adjustment
// positions, derives the separation-sheet cycle from the copy count, answers
// the separation-sheet judge hook, and restores or forgets the colour-matching
// selections remembered while a user-quality sub-dialog is open.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/settings/page_table.h"

namespace core {

struct PageDescriptor;
struct ControlDescriptor;

// Page flag of the user-quality sub-dialogs.
inline constexpr uint16_t kPageFlagUserQuality = 0x20;

// Module events this row answers.
inline constexpr uint32_t kEventDeviceConfigForState = 17;
inline constexpr uint32_t kEventSubDialogCancelled = 34;
inline constexpr uint32_t kEventSubDialogAccepted = 35;
inline constexpr uint32_t kEventControlRefreshed = 66;
inline constexpr uint32_t kEventListChangedByUser = 67;
// Parameter of event 17: the device-mode state; the query's result.
struct DeviceConfigEvent {
    void* state;
    int64_t answer;
};
// Parameter of event 66.
struct ControlRefreshEvent {
    PageDescriptor* page;
    ControlDescriptor* control;
};

// Clamps the setting's raw value (signed 16-bit) into every row of the adjust
// range table for it, in the display unit's pair.
void ClampAdjustPosition(PrinterContext* ctx, uint16_t settingId);
// rdmSeparationSheetCycle := dmCopies when dmCopies is positive.
void SetSeparationCycleFromCopies(PrinterContext* ctx);
// Judge hooks 1447-1462: 1447 is 1 while dmCopies is below
// rdmSeparationSheetCycle; others 0.
int JudgeSeparationSheetHook(PrinterContext* ctx, uint16_t settingId);
// On a user-quality sub-dialog: the remembered colour-matching selections go
// back into their settings (then forgotten); or only forgotten.
void RestoreColorMatchingSelections(PrinterContext* ctx, PageDescriptor* page);
void ClearColorMatchingSelections(PrinterContext* ctx, PageDescriptor* page);

// Actions 329-331 and 901; 1 for those, else 0.
int PrintTypeRulesAction(PrinterContext* ctx, uint16_t action, void* priv);
// Events 17, 21, 30, 32, 34, 35, 54, 66 and 67.
int PrintTypeRulesEvent(PrinterContext* ctx, uint32_t event, void* param, void* priv);

}  // namespace core
