// Control rows and the rules: hide, disable and lock state, staleness of the
// stored state, the control-event chain, lookups by window, alert answers and
// the signed-length mark.
#include "ui64/engine/control_state.h"

#include "common/context/modules.h"
#include "common/model/loaded.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "ui64/engine/page_hooks.h"

namespace ui {

namespace {

// This reads a rule reference's target as a sequence of condition cells.
const ConditionCell* CellsOf(const core::RuleRef& ref) { return static_cast<const ConditionCell*>(ref.target); }

bool IsPickList(const FeatureNode* feature) {
    // A low byte of 1 or 2 marks a pick list. Its controls are checked twice: once for the feature
    // as a whole (option 0), and once with the control's id standing as an option value.
    const unsigned low = feature->type & 0xFFu;
    return low == 1 || low == 2;
}

const ExclusiveItem* FirstItem(const ExclusiveRow* row) {
    return row ? static_cast<const ExclusiveItem*>(row->item.target) : nullptr;
}

// The hide (which 0) or disable (which 1) condition of a row or an Item.
template <typename Rule>
const ConditionCell* StateCondition(const Rule* rule, int which) {
    // which 0 reads hideJudge; any other value reads disableJudge.
    return CellsOf(which ? rule->disableJudge : rule->hideJudge);
}

// 1 when the row's condition of the kind, or that of any of its Item entries,
// reads a changed setting.
int RowUsesChangedSetting(PrinterContext* ctx, const ExclusiveRow* row, int which) {
    if (!row) return 0;
    if (ConditionUsesChangedSetting(ctx, StateCondition(row, which))) return 1;
    for (const ExclusiveItem* item = FirstItem(row); item; item = item->next)
        if (ConditionUsesChangedSetting(ctx, StateCondition(item, which))) return 1;
    return 0;
}

}  // namespace

LRESULT DispatchControlEvent(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT event,
                             WPARAM wParam, LPARAM lParam) {
    // Without a context or work area nothing is offered and the answer is 0.
    if (!ctx || !ctx->workArea) return 0;
    // The page hook answers first. Any nonzero answer, from the hook or from a module below in
    // list order, ends the chain.
    if (LRESULT answer = PageInitHook(ctx, page, control, event, wParam, lParam)) return answer;
    const core::FeatureModuleList* list = ctx->workArea->moduleList;
    if (!list || !list->rows) return 0;
    for (int i = 0; i < list->count; ++i) {
        const core::FeatureModuleEntry& row = list->rows[i];
        if (!row.messageProc) continue;
        if (int answer = row.messageProc(ctx, page, control, event, wParam, lParam, row.privateBlock)) return answer;
    }
    return 0;
}

int RequestPresetLoad(PrinterContext* ctx, int slot, const WCHAR* key, int textOnly) {
    LoadPresetRequest request{slot, key, textOnly};
    // The request lives in this call's stack frame. Only a chain answer of exactly 1 counts as a
    // load.
    return DispatchControlEvent(ctx, nullptr, nullptr, kMsgLoadPreset, 0, reinterpret_cast<LPARAM>(&request)) == 1;
}

uint16_t GetControlItemValue(const FeatureNode* feature, const void* optionNode, const ExclusiveItem** items) {
    uint16_t value = 0;
    if (feature && optionNode) {
        const unsigned low = feature->type & 0xFFu;
        // Pick lists read the entry's option field, and string features read the node's first 16
        // bits. Any other type gives 0.
        if (low == 1 || low == 2) value = static_cast<const core::OptionEntry*>(optionNode)->option;
        else if (low == core::kTypeString) value = *static_cast<const uint16_t*>(optionNode);
    }
    if (items) {
        // The Item list is given only for a nonzero value; 0 is the end marker at which
        // ForEachOption stops.
        const ExclusiveItem* list = (value && feature) ? FirstItem(feature->ruleRow) : nullptr;
        *items = list;
    }
    return value;
}

int EvaluateControlRule(PrinterContext* ctx, const FeatureNode* feature, uint16_t controlId) {
    if (!feature) return 0;
    // kAlwaysHiddenControl is hidden without consulting the rules.
    if (controlId == kAlwaysHiddenControl) return 1;
    // A hidden feature hides every control it feeds. For a pick list, the control's own option
    // rule can also hide it.
    if (core::IsOptionHidden(feature, 0, ctx)) return 1;
    return IsPickList(feature) ? core::IsOptionHidden(feature, controlId, ctx) : 0;
}

int GetControlDisabledState(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    if (!control) return 0;
    // The query's answer is read, not kept: the row's disable state is the
    // refresh's to set.
    const uint16_t saved = DisableState(control);
    // decided starts at 0. A module that sets it answers through the row's disable state, which is
    // read here before the saved value is put back.
    StateQuery query{control, page, 0};
    core::DispatchModuleEvent(ctx, core::kEventControlEnableState, &query);
    int result;
    const FeatureNode* feature = control->ruleNode;
    if (query.decided || !feature) {
        result = DisableState(control);
    } else {
        result = core::IsOptionDisabled(feature, 0, ctx);
        if (!result && IsPickList(feature)) result = core::IsOptionDisabled(feature, control->controlId, ctx);
    }
    SetDisableState(control, saved);
    return result;
}

int ConditionUsesChangedSetting(PrinterContext* ctx, const ConditionCell* condition) {
    if (!ctx || !condition) return 0;
    // Cells are walked until an end marker appears, either as an op or as an operator cell's
    // operand. Only setting pushes are examined.
    for (const ConditionCell* c = condition;; ++c) {
        if (c->op == core::kOpEnd) return 0;
        if (c->op == core::kCellOperator && c->operand == core::kOpEnd) return 0;
        if (c->op != core::kCellPushSetting) continue;
        const core::SettingDescriptor* d = core::FindContextSetting(ctx, c->operand);
        if (d && (d->flags & core::kFlagChangeMark) == 1) return 1;
    }
}

int IsDisableStateStale(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    if (!control) return 0;
    // The state is stale when it differs from a fresh evaluation, or when any disable condition
    // reads a changed setting. In that case it counts as stale even though it matches now.
    if (DisableState(control) != GetControlDisabledState(ctx, page, control)) return 1;
    const FeatureNode* feature = control->ruleNode;
    return feature ? RowUsesChangedSetting(ctx, feature->ruleRow, 1) : 0;
}

int IsHideStateStale(PrinterContext* ctx, ControlDescriptor* control) {
    if (!control) return 0;
    const FeatureNode* feature = control->ruleNode;
    // The same test applies to hide state, using the hide conditions.
    if (HideState(control) != EvaluateControlRule(ctx, feature, control->controlId)) return 1;
    return feature ? RowUsesChangedSetting(ctx, feature->ruleRow, 0) : 0;
}

PageDescriptor* FindPageByWindow(PrinterContext* ctx, HWND window) {
    if (!ctx || !ctx->pageTable || !ctx->pageTable->items || !window) return nullptr;
    // Pages are searched by window in table order, and the first match wins.
    for (int i = 0; i < ctx->pageTable->count; ++i)
        if (ctx->pageTable->items[i].window == window) return &ctx->pageTable->items[i];
    return nullptr;
}

ControlDescriptor* FindControlByWindow(PrinterContext* ctx, PageDescriptor* page, HWND window) {
    if (!window) return nullptr;
    auto search = [window](PageDescriptor* p) -> ControlDescriptor* {
        if (!p->controls) return nullptr;
        for (int i = 0; i < p->controlCount; ++i)
            if (p->controls[i].window == window) return &p->controls[i];
        return nullptr;
    };
    // With a page, only that page is searched; without one, every page in table order.
    if (page) return search(page);
    if (!ctx || !ctx->pageTable || !ctx->pageTable->items) return nullptr;
    for (int i = 0; i < ctx->pageTable->count; ++i)
        if (ControlDescriptor* c = search(&ctx->pageTable->items[i])) return c;
    return nullptr;
}

int IsControlLockedByRule(PrinterContext* ctx, ControlDescriptor* control) {
    // With no lock item, or with admin locks unavailable, the control is unlocked before any rule
    // is looked at.
    if (!control || !control->lockItem || !core::IsFunctionAvailable(ctx, core::kFunctionAdminLocks)) return 0;
    const FeatureNode* feature = control->ruleNode;
    if (feature && feature->ruleRow) {
        const ExclusiveRow* row = feature->ruleRow;
        const ExclusiveItem* item = core::FindExclusiveItem(row, int16_t(control->controlId));
        // A lock condition on the Item entry for this control's id beats the row's. The row's
        // condition is used only when that Item has none.
        if (item && CellsOf(item->thirdJudge)) return EvaluateFeatureLockRule(feature, control->controlId, ctx);
        if (CellsOf(row->thirdJudge)) return EvaluateFeatureLockRule(feature, 0, ctx);
    }
    // Whether the lock holds, not whether its bit is set: a duplex lock kept
    // from before the duplex unit went holds nothing, and shows no lock.
    if (control->lockBitItem && core::IsLockHolding(ctx, uint16_t(control->lockBitItem))) return 1;
    return 0;
}

int EvaluateFeatureLockRule(const FeatureNode* feature, uint16_t option, PrinterContext* ctx) {
    return feature ? EvaluateLockCondition(feature->ruleRow, option, ctx) : 0;
}

int EvaluateLockCondition(const ExclusiveRow* row, uint16_t option, PrinterContext* ctx) {
    if (!row) return 0;
    // Option 0 evaluates the row's own lock condition. Other values use the matching Item's
    // condition, or answer 0 when no Item matches.
    if (option == 0) return core::EvaluateCondition(CellsOf(row->thirdJudge), ctx) != 0;
    const ExclusiveItem* item = core::FindExclusiveItem(row, int16_t(option));
    return item ? core::EvaluateCondition(CellsOf(item->thirdJudge), ctx) != 0 : 0;
}

uint16_t RunAlertAnswer(const AlertEntry* alert, int answer, PrinterContext* ctx) {
    if (!alert) return 0;
    const AlertActionEntry* entry = static_cast<const AlertActionEntry*>(alert->alertAction.target);
    while (entry && int(entry->symbol) != answer) entry = entry->next;
    if (!entry) return 0;
    const auto* transacts = static_cast<const core::TransactEntry*>(entry->transact.target);
    // Through the context's forms, whose run of a Transact chain
    // (RunRuleActions) takes actions on wdmBuiltInFunc as refresh requests
    // instead of setting a value.
    const uint16_t result = core::RunTransacts(transacts, ctx);
    // After the actions run, focus moves to the named control when the entry's page is found in
    // the page table.
    if (ctx && entry->pageId)
        if (PageDescriptor* page = core::FindPage(ctx->pageTable, int16_t(entry->pageId)))
            FocusPageControl(page, entry->controlId);
    return result;
}

// The feature argument is not used.
uint16_t ResolveAlertAnswer(const FeatureNode*, const AlertEntry* alert, int answer, PrinterContext* ctx) {
    return RunAlertAnswer(alert, answer, ctx);
}

void MarkSignedLengthSetting(PrinterContext* ctx, const ControlDescriptor* control) {
    EngineState* state = EngineStateOf(ctx);
    if (!state || !control || !control->setting) return;
    const auto id = uint16_t(control->setting->id);
    // Only these three adjustment settings set the mark; any other control leaves it as it was.
    if (id == core::sid::rdmAjstPosVer || id == core::sid::rdmAjstPosHor || id == core::sid::rdmCutPosAdjst)
        state->signedLengthSetting = id;
}

void ClearSignedLengthSetting(PrinterContext* ctx) {
    if (EngineState* state = EngineStateOf(ctx)) state->signedLengthSetting = 0;
}

int AllowsNegativeNumbers(const PrinterContext* ctx) {
    const EngineState* state = EngineStateOf(ctx);
    // This answers 1 from the time a mark is set until ClearSignedLengthSetting resets it.
    return state && state->signedLengthSetting ? 1 : 0;
}

void FocusPageControl(PageDescriptor* page, uint16_t controlId) {
    if (!page || !page->window) return;
    // The control is found by id among the page window's children.
    SetFocus(GetDlgItem(page->window, controlId));
}

}  // namespace ui
