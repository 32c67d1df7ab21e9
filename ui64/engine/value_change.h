// Value change and rule conflicts: a control's new value is written into its
// bound setting, the alerts of the control's rule node are tested, and the
// change is either kept (the rule's transacts, the control's refresh kind and
// any dialog the rule names follow) or, by the alert's style and the button
// the user pressed, rolled back. Also the message box of an alert, the
// opening of a dialog a rule names and the refresh kinds of the controls.
#pragma once

#include <cstdint>

#include "common/model/model_records.h"
#include "common/settings/values.h"
#include "ui64/engine/engine.h"

namespace ui {

// Writes value into the control's setting when write is 1 (with write 0 only
// the rule is tested: the page apply and close paths pass a zeroed row that
// carries only the page's rule node), then resolves the rule. The feature
// modules bring settings paired with the control's in line with the write
// (kMsgChoiceWritten: the N-up kind and its page order); a value they name
// another control as governing meets that control's rules (an option it
// disables or hides is refused, its question is asked and answered as
// there). Returns 1 when a conflict rolled the change back (the caller stays
// where it is), else 0. A rollback restores the control's value, the paired
// settings that moved with it, and every setting the alert's actions wrote. For a numeric edit (kind 63) the box is
// deferred: the value stays for now, kMsgDeferredRuleMessage is posted to the
// page (wParam the control id, lParam the alert entry) and
// ShowDeferredRuleMessage decides.
int ApplyControlValue(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t value,
                      int write);
// ApplyControlValue with write 1.
int ChangeControlValue(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t value);

// The kMsgDeferredRuleMessage handler's operation: shows the alert's box
// deferred from a numeric edit and applies the answer as ApplyControlValue
// does for a box shown at once (keep: the answer's actions and the preset
// follow-up; otherwise the value and every setting the actions wrote are
// restored, module event 42 and control event kEventRolledBack follow).
// Returns 1 when the change was rolled back, 0 when it stays or nothing was
// pending for the control (then only the box is shown and the answer's
// actions run).
int ShowDeferredRuleMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control,
                            const core::AlertEntry* alert);
// Drops the deferred conflicts of a context (its page closes or the context
// goes away) without showing them.
void ForgetDeferredRuleMessages(PrinterContext* ctx);

// The alert's box: MessageBoxW(owner, message, caption, buttons | icon). 0
// when the alert's message symbol has no message entry.
int ShowRuleMessage(PrinterContext* ctx, const core::AlertEntry* alert, HWND owner);

// Shows the first active alert of the node and runs the actions of the
// pressed button; when they name a dialog and a page is given, opens it.
// Returns the button pressed (1 OK, 2 Cancel, 6 Yes, 7 No), 0 when no alert
// of the node is active.
int ResolveRuleConflict(PrinterContext* ctx, PageDescriptor* page, core::FeatureNode* node);

// Sends module event 47, runs the node's transacts, the refresh kind, and
// opens the dialog the transacts name when a page is given. 1 when a dialog
// was opened. Nothing while the dialog this node opened is still open.
int OpenRuleDialog(PrinterContext* ctx, PageDescriptor* page, core::FeatureNode* node, int16_t refreshKind);

// Kinds 1, 3 and 4 recompute paper and scale, kind 2 raises change bit
// 0x10000000, any other kind (0 included) goes to the modules as an action.
void RefreshByKind(PrinterContext* ctx, int16_t kind);

// Parameter of module event 47.
struct RuleDialogEvent {
    PageDescriptor* page;
    core::FeatureNode* node;
};

inline constexpr uint32_t kEventRolledBackToModules = 42;
inline constexpr uint32_t kEventRuleDialog = 47;

}  // namespace ui
