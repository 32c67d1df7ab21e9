// The limitation-locks module (row 9 of the feature-module table): the
// administrator's limitation dialog, the actions that put locked values and
// locked stamps back, and the events that carry the accepted locks into the
// user's saved presets, quality files, stamps and exported scenario files.
// The settings side shared with the settings-rules module (the lock copies,
// the re-applied locked defaults, the header and footer font, the lock marks
// of the listed preset and quality files) is the core's limitation row,
// which this row calls for those codes.
#pragma once

#include <cstdint>

#include "ui64/engine/dialog_proc.h"
#include "ui64/engine/engine.h"

namespace ui {

// The row's procedures.
int LimitationModuleAction(PrinterContext* ctx, uint16_t action, void* priv);
int LimitationModuleMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                            WPARAM wParam, LPARAM lParam, void* priv);
int LimitationModuleEvent(PrinterContext* ctx, uint32_t event, void* param, void* priv);

// Controls of the limitation dialog (page 4031).
// The N-up kind box of the Edit tab, whose options the all-kinds lock lists.
// The confirmation of the dialog's OK (resource string).
inline constexpr uint16_t kMsgConfirmLocks = 12034;

// Actions and events of the row.
inline constexpr uint16_t kActionRestoreLockedStamp0 = 318;  // to 322: stamps 0-4
inline constexpr uint16_t kActionResetToStoredSettings = 323;
inline constexpr uint16_t kActionRememberPrintMethod = 326;
// Events kEventStoreLockedStamps and kEventRemoveLockedStamps: the engine's
// (ui64/engine/dialog_proc.h).

// The text of the N-up lock: under the lock for all kinds the names of the
// N-up kinds the rules show, one a line (CR LF between them); otherwise the
// name of the locked kind (wdmLock003Info). out holds size characters.
void BuildNupLockText(PrinterContext* ctx, WCHAR* out, int size);
// The name of a locked value: the stored value of work value `from` taken as
// a value of setting `as`, the option's resource string.
void LockedValueName(PrinterContext* ctx, uint16_t from, uint16_t as, WCHAR* out, int size);

// Command of the all-kinds N-up box with the box's check state: when it and
// rdmLock000InfoBitNupKindAll disagree the bit turns over, the N-up text is
// built again and the page refreshed (1); when they agree 0.
int ToggleNupAllLock(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, int ticked,
                     WPARAM wParam, LPARAM lParam);
// OK of the dialog: the confirmation 12034 (OK and Cancel). Cancel answers 1
// and the dialog stays with nothing changed; OK keeps the locked resolution
// in wdmLock007Info, marks the locks accepted for the next apply of the
// device sheet and answers 0.
int ConfirmLimitations(PrinterContext* ctx, PageDescriptor* page);

// The enable-state query of the dialog's duplex lock box: on a printer whose
// data says the duplex unit is absent every job prints one-sided, so the box
// is greyed while unticked and no duplex lock can be accepted there; a lock
// set before the unit went leaves it ticked and usable, so it can be cleared
// (both decided, 1). Any other control, or the box with the unit installed,
// is left to the rules (0).
int DuplexLockBoxState(PrinterContext* ctx, core::StateQuery* query);

// Action 326: rdmLockPrnMethod := rdmPrnMethod unless the method is 2, 5 or 7.
void RememberPrintMethod(PrinterContext* ctx);
// Event 61: every stamp below "StampCount" of the user's own sections into
// its locked section; the settings are put back afterwards. Event 62: the
// locked sections of those stamps removed. Both under the settings-file lock.
int StoreLockedStamps(PrinterContext* ctx);
int RemoveLockedStamps(PrinterContext* ctx);
// Actions 318-322: the locked section of stamp n read into the settings
// (a missing section reads nothing), rdmWmID := n.
int RestoreLockedStamp(PrinterContext* ctx, int n);
// Events 63 and 64: the lock marks taken out of the language section of the
// exported preset files (index 0 .. "Count"-1, extension "rsd") or quality
// files (the counter advanced once, index 0 .. "QualityCount"-1, "rsq"). The
// pattern is a file name whose fifth character from the end is the index
// and whose six characters before it are the base-36 counter; a shorter one
// changes nothing. 1.
int RemoveExportedLockMarks(PrinterContext* ctx, const WCHAR* pattern, int quality);
// The index character of an exported file: 0-9, then A, B, ...
WCHAR ExportIndexChar(int index);

}  // namespace ui
