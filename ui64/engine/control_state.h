// Control rows and the rules: whether the rules hide, disable or lock a
// control, whether that state may have changed since the last refresh, the
// control-event chain every control message passes first, the lookups of
// page and control rows by window, the alerts a change raises and the
// answer the user gave, and the mark that lets a signed length carry a sign.
#pragma once

#include <cstdint>

#include "common/model/model_records.h"
#include "common/rules/evaluator.h"
#include "ui64/engine/engine.h"

namespace ui {

using core::AlertActionEntry;
using core::AlertEntry;
using core::ConditionCell;
using core::ExclusiveItem;
using core::ExclusiveRow;
using core::FeatureNode;

// The control whose rule node always hides it while it is bound (the
// rdmExtOutputEMFSpool check box of the Others tab).
inline constexpr uint16_t kAlwaysHiddenControl = core::cid::kOthersChoiceEmfSpool;

// Every message or event of a control passes here before the control kind's
// handler sees it: the page hook first, then the message procedures of the
// context's feature modules in table order. The first nonzero answer is
// returned; 0 when nobody answered.
LRESULT DispatchControlEvent(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT event,
                             WPARAM wParam, LPARAM lParam);

// Asks the feature modules to load a preset (kMsgLoadPreset): slot n's
// (any n outside 0-15 clears the preset name and comment), or the key's
// when key is given; textOnly loads only the name and comment. 1 when a
// module loaded it.
int RequestPresetLoad(PrinterContext* ctx, int slot, const WCHAR* key = nullptr, int textOnly = 0);

// The value of an option node as the controls use it: the option value of a
// pick-one or pick-many feature, the first 16-bit word of a String feature's
// node, 0 for any other type. items (optional) receives the Item list of the
// feature's Exclusive row when the value is nonzero and the row has one, else
// null; only a caller that received a list asks whether the option is hidden.
uint16_t GetControlItemValue(const FeatureNode* feature, const void* optionNode, const ExclusiveItem** items);

// Hide state of a control by the rules (nonzero: hidden): 0 without a
// feature; kAlwaysHiddenControl is hidden whenever it has one; else the
// feature's hide condition, and for a pick list the hide condition of the
// option whose value is the control id.
int EvaluateControlRule(PrinterContext* ctx, const FeatureNode* feature, uint16_t controlId);

// Disable state of a control (nonzero: disabled). The feature modules are
// asked first (module event 3 with a StateQuery); a module that decides
// leaves its answer in the control's state bits 2-3. Otherwise the feature's
// disable condition, and for a pick list that of the option whose value is
// the control id. The control's state bits are as they were on entry when the
// call returns: the caller stores the result.
int GetControlDisabledState(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);

// 1 when the condition pushes a setting whose descriptor carries change mark
// 1; 0 otherwise (also for null cells).
int ConditionUsesChangedSetting(PrinterContext* ctx, const ConditionCell* condition);

// 1 when a control's disable (hide) state may have changed since it was
// stored: the state differs from the rules' answer now, or a disable (hide)
// condition of the control's row or of one of its Item entries reads a
// changed setting.
int IsDisableStateStale(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
int IsHideStateStale(PrinterContext* ctx, ControlDescriptor* control);

// Rows by window handle, in page-table order; null when none matches (and
// for a null window).
PageDescriptor* FindPageByWindow(PrinterContext* ctx, HWND window);
// The rows of page, or of every page when page is null.
ControlDescriptor* FindControlByWindow(PrinterContext* ctx, PageDescriptor* page, HWND window);

// 1 when an administrator lock applies to a control that can show one (its
// lock item is nonzero, build function 2 available): the lock condition of
// the row's Item entry for the control id, else of the row, else whether the
// lock of the lock-bit setting holds (core::IsLockHolding).
int IsControlLockedByRule(PrinterContext* ctx, ControlDescriptor* control);
// The lock condition of the feature's row for option (0: the row's own).
int EvaluateFeatureLockRule(const FeatureNode* feature, uint16_t option, PrinterContext* ctx);
// The row's third condition for option 0, else that of the row's Item entry
// for the option; 0 without a row or an entry.
int EvaluateLockCondition(const ExclusiveRow* row, uint16_t option, PrinterContext* ctx);

// The first entry of an Alert list whose condition holds, or null (the
// rules' own walk).
using core::FindActiveAlert;

// Carries out the user's answer to an alert: the answer entry for the
// message-box result runs its Transact list, then the control it names on
// the page it names gets the keyboard focus. Returns the setting id of an
// action of kind 1 that ended the run, else 0; without an entry for the
// answer nothing runs and 0 is returned.
uint16_t RunAlertAnswer(const AlertEntry* alert, int answer, PrinterContext* ctx);
// The same for a control's feature (which it does not need).
uint16_t ResolveAlertAnswer(const FeatureNode* feature, const AlertEntry* alert, int answer, PrinterContext* ctx);

// Settings whose numeric edits take a minus sign: rdmAjstPosVer,
// rdmAjstPosHor and rdmCutPosAdjst. Marking a control bound to one of them
// stores its id in the engine's state (AllowsNegativeNumbers answers nonzero
// then); any other control leaves the mark as it is.
void MarkSignedLengthSetting(PrinterContext* ctx, const ControlDescriptor* control);
void ClearSignedLengthSetting(PrinterContext* ctx);
// Nonzero while the numeric edit of a signed length setting is handled (a
// signed length setting is marked).
int AllowsNegativeNumbers(const PrinterContext* ctx);

// The one window call of this area: gives the keyboard focus to the control
// with the id on the page's dialog window (nothing without a window).
void FocusPageControl(PageDescriptor* page, uint16_t controlId);

}  // namespace ui
