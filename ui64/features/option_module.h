// The installable-options module (row 6 of the feature-module table): the
// options dialog (page 1011) with its owner-drawn check list of installable
// options, the list view of the trays and the per-tray controls below it
// (paper size, paper type, orientation, lock), and the option-rule table
// that says which setting each option of the check list switches. The
// settings summary reads the same table for its option lines.
#pragma once

#include <cstdint>

#include "ui64/engine/engine.h"
#include "ui64/engine/pictures.h"

namespace ui {

// ---- the option-rule table --------------------------------------------------------

// A setting with a value: a lock condition, or an entry of a switch list
// (setting 0 ends a list).
struct OptionSettingValue {
    uint16_t setting;
    int32_t value;
};
// An entry of a requires-one-of list: a nonzero marker and the key of an
// option row (a zero marker ends the list).
struct OptionRequirement {
    uint16_t marker;
    uint16_t key;
};
// One row of the option-rule table; a row whose key is 0 ends the table.
// The option is on when setting 1 has the option value 1 and setting 2 is 0
// or has the option value 2; it is locked when the lock condition's setting
// has the condition's value.
struct OptionRuleRow {
    uint16_t key;  // the option value of the check-list row the rule governs
    uint16_t setting1;
    int32_t value1;
    uint16_t setting2;  // 0: none
    int32_t value2;
    const OptionSettingValue* lockCondition;      // or null
    const OptionRequirement* requiresOneOf;       // or null
    const OptionSettingValue* switchOnList;       // applied when switched on, or null
    const OptionSettingValue* switchOffList;      // applied when switched off, or null
    int32_t rebuildTrays;                         // nonzero: the tray list is rebuilt after a change
    int32_t repaintOptions;                       // nonzero: the option list is repainted after a change
};

// The table for a model class (DriverDefaults slot 36); every class gets the
// same table. Ostrel's has one row: key 144, rdmSourceOptionTypeBank = 1, no
// second setting, no lock condition and no lists, both flags set.
const OptionRuleRow* GetOptionRuleTable(int modelClass);
// Puts other rows in place of the module's table (null: the module's table
// again) and answers the rows in place before, so a caller can restore them.
const OptionRuleRow* UseOptionRuleTable(const OptionRuleRow* rows);
// The row of the key (compared in 16 bits), or null.
const OptionRuleRow* FindOptionRule(uint16_t key, int modelClass);
// The model class of the context (DriverDefaults slot 36).
int OptionModelClass(PrinterContext* ctx);

int IsOptionRuleOn(PrinterContext* ctx, const OptionRuleRow* rule);
int IsOptionRuleLocked(PrinterContext* ctx, const OptionRuleRow* rule);

// Bits of ApplyRequiredOptions' answer and ToggleOptionRule's.
inline constexpr uint32_t kOptionRebuildTrays = 1;
inline constexpr uint32_t kOptionRepaintOptions = 2;

// For every row that is on and has a requires-one-of list none of whose rows
// is on (a key without a row is skipped): switches on the row of the first
// entry, or of the second when the first names the changed row or no row.
// Answers the rebuild and repaint bits of the rows it switched on.
uint32_t ApplyRequiredOptions(PrinterContext* ctx, const OptionRuleRow* changed);

// The settings side of a click on the option row key: nothing when the row
// has no rule, the list's rule state (bits 2-3 of its state word) is not 0 or
// the rule is locked. Otherwise an option that is off is switched on
// (setting 1, and setting 2 when present, get their values; the switch-on
// list applies), one that is on is switched off (setting 1 := 1 - value 1;
// the switch-off list applies), then ApplyRequiredOptions runs. Answers the
// rule's own flags and the required options' bits (kOptionRebuildTrays,
// kOptionRepaintOptions); 0 when nothing was switched.
uint32_t ToggleOptionRule(PrinterContext* ctx, uint16_t key, uint16_t ruleState);

// How an option row is drawn: disabled (the list's rule state is not 0, its
// rule is locked, or, for a row without rule of options 285-288, while
// rdmOutputOptionTypeRemote is 0) and its check picture (7003 on, 7001 off;
// 7004 and 7002 when disabled; a row without rule is never on).
struct OptionRowLook {
    bool disabled;
    uint16_t picture;
};
OptionRowLook GetOptionRowLook(PrinterContext* ctx, const ControlDescriptor* list, uint16_t value);

// ---- the trays ------------------------------------------------------------------------

// The per-tray printer-level settings of tray index n (0-31).
inline uint16_t TrayFieldSetting(int n) { return uint16_t(10111 + n); }
inline uint16_t TrayOrientSetting(int n) { return uint16_t(10143 + n); }
inline uint16_t TrayPaperSetting(int n) { return uint16_t(10175 + n); }
inline uint16_t TrayMediaSetting(int n) { return uint16_t(10207 + n); }
inline uint16_t TrayLockSetting(int n) { return uint16_t(10239 + n); }

// Filling the tray list (page 1011's list view, bound to the tray setting):
// nothing when the view has items already or a page refresh runs. Otherwise
// the four columns, then the bound setting starts at tray 2 and every tray
// the model shows is listed (the first shown tray becomes current; its field
// setting becomes 1), a hidden tray's field setting follows whether a
// substitute tray keeps it available, and the per-tray controls show the
// current tray. Without a window only the settings are written.
void FillTrayList(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* trayList);
// The per-tray controls (paper size, paper type, orientation, lock) show
// the settings of the current tray.
void ShowTraySettings(PrinterContext* ctx, PageDescriptor* page);
// The tray index of the tray list's current tray.
int CurrentTrayIndex(PrinterContext* ctx, PageDescriptor* page);
// The orientation picture of a tray row: with rdmMachineTypeFeed 1, 6193 for
// orientation 0 and 6194 otherwise; the other way round for any other feed.
uint16_t TrayOrientationPicture(PrinterContext* ctx, int n);
// The text of a tray's paper size (column 1) or paper type (column 3): the
// option value of the tray's setting read through the value map of the
// setting of the dialog's paper size or paper type box, as a resource string.
void TrayValueText(PrinterContext* ctx, PageDescriptor* page, int n, bool paperType, WCHAR* out, int size);

// ---- the row's procedure ----------------------------------------------------------------

int OptionModuleMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                        WPARAM wParam, LPARAM lParam, void* priv);

// Column captions (the pictures are in ui64/engine/pictures.h).
inline constexpr uint16_t kTrayColumnCaptions[4] = {6001, 6002, 6003, 6004};

}  // namespace ui
