// Condition evaluator, option state, alerts and transacts.
#include "common/rules/evaluator.h"

#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/model/image.h"
#include "common/model/loaded.h"
#include "common/rules/named_conditions.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"

namespace core {

namespace {

// Every stack operation finds the block through this helper, so a context without a work area or
// without an allocated stack makes pushes and pops fail instead of touching memory.
EvalStack* StackOf(const PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return nullptr;
    return static_cast<EvalStack*>(ctx->workArea->evaluationStack);
}

// The lookups start their walks here; a context with no loaded model image yields null, and each
// lookup then answers null.
const ModelImageHeader* HeaderOf(const PrinterContext* ctx) {
    return ctx && ctx->modelImage ? &ctx->modelImage->header : nullptr;
}

// A rule reference's target is taken as the first cell of a compiled condition; a null target
// gives null cells, which EvaluateCondition answers with 0.
const ConditionCell* CellsOf(const RuleRef& r) { return static_cast<const ConditionCell*>(r.target); }

// Settings of these storage types hold text, so a condition sees the length of their text rather
// than an option value.
bool IsTextStorage(unsigned code) {
    return code == 7 || code == 8 || code == 10 || code == 11 || code == 13 || code == 14 || code == 15;
}

// Number of characters of a text setting's current text.
std::int32_t TextSettingLength(PrinterContext* ctx, const SettingDescriptor* d) {
    // The buffer has one character more than the capacity and is zeroed, so the text stays
    // terminated even when it fills every character. Counting also stops at the capacity. Without
    // memory the length reads as 0, the same as an empty text.
    const std::size_t capacity = SettingSizeOf(d->typeWord);
    auto* buffer = static_cast<WCHAR*>(AllocZeroed((capacity + 1) * sizeof(WCHAR)));
    if (!buffer) return 0;
    GetSettingText(ctx, d, buffer);
    std::int32_t n = 0;
    while (std::size_t(n) < capacity && buffer[n]) ++n;
    FreeMemory(buffer);
    return n;
}

// Value that an op-1 cell pushes; false for a setting the context lacks.
bool SettingOperand(PrinterContext* ctx, std::uint16_t id, std::int32_t* value) {
    // The lookup only decides whether the setting exists. Which value the cell pushes is then
    // chosen by id range before the storage type is checked, so an id inside a judge range is
    // computed and its stored value is never read.
    SettingDescriptor* d = ctx->settingTable ? FindSetting(ctx->settingTable, id) : nullptr;
    if (!d) return false;
    if (id >= kFirstBuiltInJudge && id <= kLastBuiltInJudge) *value = EvaluateBuiltInJudge(ctx, id);
    else if (id >= 1303 && id <= 1462) *value = EvaluateJudgeHook(ctx, id);
    else if (id >= 1463 && id <= 1494) *value = JudgePreviewPrint(ctx, id);
    else if (IsTextStorage(SettingTypeOf(d->typeWord))) *value = TextSettingLength(ctx, d);
    else *value = std::int32_t(std::uint32_t(GetSettingOptionValue(ctx, id)));
    // In the last branch the option value is passed through uint32 into int32, which keeps the bit
    // pattern: an option word 0xFFFFFFFF is pushed as -1.
    return true;
}

// Equality and the logical operators compare the signed values, but the ordering operators compare
// them as unsigned 32-bit. A negative value therefore ranks above every positive one: l = -1 and r
// = 5 give 1 for Greater. Every result is 0 or 1.
std::int32_t Apply(std::uint16_t op, std::int32_t l, std::int32_t r) {
    const auto ul = std::uint32_t(l), ur = std::uint32_t(r);
    switch (op) {
    case kOpEqual: return l == r;
    case kOpNotEqual: return l != r;
    case kOpAnd: return l != 0 && r != 0;
    case kOpOr: return l != 0 || r != 0;
    case kOpGreater: return ul > ur;
    case kOpLess: return ul < ur;
    case kOpGreaterEqual: return ul >= ur;
    // Any operator value without its own case is treated as less-or-equal.
    default: return ul <= ur;  // kOpLessEqual
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Stack.

int AllocEvalStack(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return -1;
    // Any earlier stack is released first, so calling this again does not leave a block behind.
    // The new block is zeroed, so top starts at 0, an empty stack.
    FreeEvalStack(ctx);
    auto* stack = static_cast<EvalStack*>(AllocZeroed(sizeof(EvalStack)));
    if (!stack) return -1;
    ctx->workArea->evaluationStack = stack;
    return 0;
}

void FreeEvalStack(PrinterContext* ctx) {
    // The pointer is cleared after the free, so later stack calls find no stack and fail.
    if (!ctx || !ctx->workArea) return;
    FreeMemory(ctx->workArea->evaluationStack);
    ctx->workArea->evaluationStack = nullptr;
}

bool PushEvalValue(PrinterContext* ctx, std::int32_t value) {
    EvalStack* s = StackOf(ctx);
    // A negative top counts as an unusable stack, and a top of kEvalStackEntries means full: 256
    // pushes succeed and the 257th fails.
    if (!s || s->top < 0 || s->top >= kEvalStackEntries) return false;
    s->values[s->top++] = value;
    return true;
}

bool PopEvalValue(PrinterContext* ctx, std::int32_t* value) {
    *value = 0;
    EvalStack* s = StackOf(ctx);
    if (!s || s->top <= 0 || s->top > kEvalStackEntries) return false;
    *value = s->values[--s->top];
    return true;
}

int EvalStackTop(const PrinterContext* ctx) {
    const EvalStack* s = StackOf(ctx);
    // -1 tells a missing stack apart from an empty one, whose top is 0.
    return s ? s->top : -1;
}

// ---------------------------------------------------------------------------
// Evaluation.

std::int32_t EvaluateCondition(const ConditionCell* cells, PrinterContext* ctx) {
    // The cells are in postfix order and are read until an End operator or a failure. For example,
    // with setting A equal to 3, the cells push A, push constant 3, Equal, End run as follows.
    // Push 3, push 3. Equal pops r = 3 and l = 3 and pushes 1. End pops 1 as the result. A cell
    // whose kind is none of the three is passed over.
    EvalStack* stack = StackOf(ctx);
    if (!cells || !stack) return 0;
    // Judges and hooks may evaluate conditions of their own on this stack, so
    // the top is saved here and put back on every way out.
    const std::int16_t entry = stack->top;
    // The last setting read is cached, so a repeated id does not call its judge again. Only the
    // most recent id is kept: reading A, A, B, A computes A twice.
    bool haveLast = false;
    std::uint16_t lastId = 0;
    std::int32_t lastValue = 0;
    std::int32_t result = 0;
    for (const ConditionCell* c = cells;; ++c) {
        if (c->op == kCellPushSetting) {
            std::int32_t v = 0;
            if (haveLast && c->operand == lastId) {
                v = lastValue;
            } else {
                // A setting the context does not have ends the evaluation, and the result stays 0.
                if (!SettingOperand(ctx, c->operand, &v)) break;
                haveLast = true;
                lastId = c->operand;
                lastValue = v;
            }
            if (!PushEvalValue(ctx, v)) break;
        } else if (c->op == kCellPushConstant) {
            // The operand is an unsigned 16-bit field, so constants run from 0 to 65535 and are
            // never negative.
            if (!PushEvalValue(ctx, std::int32_t(c->operand))) break;
        } else if (c->op == kCellOperator) {
            const std::uint16_t op = c->operand;
            // Operator codes outside 1 to 10 are skipped and are not treated as an error.
            if (op < 1 || op > 10) continue;
            // Never pop values that were on the stack before this call.
            const int need = (op == kOpNot || op == kOpEnd) ? 1 : 2;
            // Only entries pushed by this call count. With an entry top of 4 and a current top of
            // 5, a binary operator needs 2 but finds 1, so evaluation ends with 0.
            if (stack->top - entry < need) break;
            std::int32_t r = 0, l = 0;
            PopEvalValue(ctx, &r);
            // End takes the top value as the result. Any values still above the entry top are
            // dropped when the top is restored below.
            if (op == kOpEnd) {
                result = r;
                break;
            }
            if (op == kOpNot) {
                // Not turns zero into 1 and anything else into 0. The push cannot fail, because
                // the pop just freed a slot.
                PushEvalValue(ctx, r == 0);
                continue;
            }
            // l is the deeper value, so the cells A, B, Greater compute A > B.
            PopEvalValue(ctx, &l);
            PushEvalValue(ctx, Apply(op, l, r));
        }
    }
    // Restoring the top drops any leftovers. After any failure, result is still the 0 it started
    // with.
    stack->top = entry;
    return result;
}

std::int32_t JudgePreviewPrint(PrinterContext* ctx, std::uint16_t settingId) {
    // Only id 1463 is computed; every other id of the range answers 0.
    if (settingId != 1463 || !ctx) return 0;
    const auto front = std::uint32_t(GetSettingValue(ctx, sid::rdmFrontFunc));
    const auto api = std::uint32_t(GetSettingValue(ctx, sid::rdmAPIUseFlag));
    const auto binding = std::uint32_t(GetSettingValue(ctx, sid::rdmBinstro));
    const auto preview = std::uint32_t(GetSettingValue(ctx, sid::rdmPreviewPrint));
    const auto installed = std::uint32_t(GetSettingValue(ctx, sid::rdmKVInstalled));
    // All five tests must pass: bit 0x100 of the front function is set, the API flag is exactly 0,
    // the low bit of the binding is clear, and the low bytes of the preview and installed values
    // are nonzero. For example, binding 2 gives 1, but binding 3 gives 0.
    return (front & 0x100) && api == 0 && !(binding & 1) && (preview & 0xFF) && (installed & 0xFF) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Lookups.

FeatureNode* FindFeatureBySymbol(std::int16_t symbol, const PrinterContext* ctx) {
    return FindFeatureBySymbolVariant(symbol, kAnyVariant, ctx);
}

FeatureNode* FindFeatureBySymbolVariant(std::int16_t symbol, std::int32_t variant, const PrinterContext* ctx) {
    const ModelImageHeader* h = HeaderOf(ctx);
    if (!h) return nullptr;
    for (FeatureNode* n = HeaderFeatureList(h); n; n = n->next) {
        if (n->symbol != symbol) continue;
        // A node whose type has the Identity bit matches any requested variant. The first match in
        // list order wins, so such a node shadows any exact-variant node later in the list.
        if (variant == kAnyVariant || n->variant == variant || (n->type & kTypeIdentity)) return n;
    }
    return nullptr;
}

FeatureNode* GetFeatureBySymbol(std::int16_t symbol, const PrinterContext* ctx) {
    return FindFeatureBySymbol(symbol, ctx);
}

FeatureNode* GetFeatureByIndex(PrinterContext* ctx, int index) {
    // The index is checked against the table's count, and the item id is passed to GetFeature
    // narrowed to 16 bits.
    if (!ctx || !ctx->settingTable || index < 0 || index >= ctx->settingTable->count) return nullptr;
    return GetFeature(std::uint16_t(ctx->settingTable->items[index].id), ctx);
}

ExclusiveRow* FindExclusiveRow(std::int16_t symbol, const PrinterContext* ctx) {
    const ModelImageHeader* h = HeaderOf(ctx);
    if (!h) return nullptr;
    // The rows are chained from a header slot, and the first row with the symbol is returned.
    for (auto* row = static_cast<ExclusiveRow*>(h->slot[kSlotFirstExclusiveRow]); row; row = row->next)
        if (row->symbol == symbol) return row;
    return nullptr;
}

ExclusiveItem* FindExclusiveItem(const ExclusiveRow* row, std::int16_t option) {
    if (!row) return nullptr;
    // Both sides are compared as signed 16-bit values, so the option 0xFFFF matches an item whose
    // option reads -1.
    for (auto* item = static_cast<ExclusiveItem*>(const_cast<void*>(row->item.target)); item; item = item->next)
        if (std::int16_t(item->option) == option) return item;
    return nullptr;
}

int CountChain(const void* first) {
    int n = 0;
    // Each record's first pointer-sized field is read as the link to the next record, so the chain
    // must end in null.
    for (const void* p = first; p; p = *static_cast<void* const*>(p)) ++n;
    return n;
}

// ---------------------------------------------------------------------------
// Option state.

int IsRowOptionHidden(const ExclusiveRow* row, std::uint16_t option, PrinterContext* ctx) {
    if (!row) return 0;
    // Option 0 asks the row's own judge; any other option asks the judge of its Item entry. The
    // value is reduced to 0 or 1.
    if (option == 0) return EvaluateCondition(CellsOf(row->hideJudge), ctx) != 0;
    const ExclusiveItem* item = FindExclusiveItem(row, std::int16_t(option));
    // A missing Item entry counts as shown (0). IsRowOptionNotOffered answers 1 in the same case.
    return item ? EvaluateCondition(CellsOf(item->hideJudge), ctx) != 0 : 0;
}

int IsRowOptionDisabled(const ExclusiveRow* row, std::uint16_t option, PrinterContext* ctx) {
    if (!row) return 0;
    if (option == 0) return EvaluateCondition(CellsOf(row->disableJudge), ctx) != 0;
    const ExclusiveItem* item = FindExclusiveItem(row, std::int16_t(option));
    return item ? EvaluateCondition(CellsOf(item->disableJudge), ctx) != 0 : 0;
}

int IsRowOptionNotOffered(const ExclusiveRow* row, std::uint16_t option, PrinterContext* ctx) {
    // Here a missing row or Item entry counts as not offered. The hidden and disabled checks treat
    // both as 0.
    if (!row) return 1;
    if (option == 0) return EvaluateCondition(CellsOf(row->hideJudge), ctx) != 0;
    const ExclusiveItem* item = FindExclusiveItem(row, std::int16_t(option));
    return item ? EvaluateCondition(CellsOf(item->hideJudge), ctx) != 0 : 1;
}

int IsOptionHidden(const FeatureNode* feature, std::uint16_t option, PrinterContext* ctx) {
    return feature ? IsRowOptionHidden(feature->ruleRow, option, ctx) : 0;
}

int IsOptionDisabled(const FeatureNode* feature, std::uint16_t option, PrinterContext* ctx) {
    return feature ? IsRowOptionDisabled(feature->ruleRow, option, ctx) : 0;
}

int IsExclusiveOptionHidden(std::int16_t symbol, std::uint16_t option, PrinterContext* ctx) {
    const ExclusiveRow* row = FindExclusiveRow(symbol, ctx);
    // -1 keeps "no such row" apart from the 0 and 1 of the row checks.
    return row ? IsRowOptionHidden(row, option, ctx) : -1;
}

int IsExclusiveOptionDisabled(std::int16_t symbol, std::uint16_t option, PrinterContext* ctx) {
    const ExclusiveRow* row = FindExclusiveRow(symbol, ctx);
    return row ? IsRowOptionDisabled(row, option, ctx) : -1;
}

// ---------------------------------------------------------------------------
// Alerts and transacts.

const AlertEntry* FindActiveAlert(const AlertEntry* first, PrinterContext* ctx) {
    // The chain order is the priority: the first entry whose condition holds wins, and entries
    // without cells are passed over.
    for (const AlertEntry* a = first; a; a = a->next) {
        const ConditionCell* cells = CellsOf(a->judge);
        if (cells && EvaluateCondition(cells, ctx) != 0) return a;
    }
    return nullptr;
}

std::uint16_t GetActiveAlert(const FeatureNode* feature, PrinterContext* ctx) {
    if (!feature || !feature->ruleRow) return 0;
    const AlertEntry* a = FindActiveAlert(static_cast<const AlertEntry*>(feature->ruleRow->alert.target), ctx);
    return a ? a->messageId : 0;
}

std::uint16_t RunTransacts(const TransactEntry* first, PrinterContext* ctx) {
    // When a module supplies its own form, only that form runs. Otherwise the library run is used
    // with no hook.
    if (GetContextForms().runTransacts) return GetContextForms().runTransacts(first, ctx);
    return RunTransactList(first, ctx, nullptr);
}

std::uint16_t RunTransactList(const TransactEntry* first, PrinterContext* ctx, TransactActionHook hook) {
    // The last evaluated condition and its outcome are remembered so that a condition shared by
    // consecutive entries is not evaluated twice when it failed.
    bool havePrevious = false;
    const ConditionCell* previous = nullptr;
    bool previousHeld = false;
    for (const TransactEntry* e = first; e; e = e->next) {
        const ConditionCell* cells = CellsOf(e->judge);
        bool holds;
        if (!cells) {
            // An entry without a condition always holds.
            holds = true;
        } else if (havePrevious && cells == previous && !previousHeld) {
            continue;  // the same condition just failed: not evaluated again
        } else {
            holds = EvaluateCondition(cells, ctx) != 0;
        }
        havePrevious = true;
        previous = cells;
        previousHeld = holds;
        if (!holds) continue;
        for (auto* a = static_cast<const ActionEntry*>(e->action.target); a; a = a->next) {
            // A page action ends the whole run and returns its id. Setting actions before it have
            // already been written, and nothing after it runs.
            if (a->targetKind == kActionTargetPage) return a->targetId;
            // A nonzero hook answer means the module took the action, so the setting is not
            // written.
            if (hook && hook(ctx, a->targetId, a->value)) continue;
            SetSettingFromModel(ctx, a->targetId, SettingWord(std::uint32_t(a->value)));
        }
    }
    // Reaching the end without a page action answers 0.
    return 0;
}

std::uint16_t ApplyFeatureTransacts(const FeatureNode* feature, PrinterContext* ctx) {
    if (!feature || !feature->ruleRow) return 0;
    return RunTransacts(static_cast<const TransactEntry*>(feature->ruleRow->firstTransact.target), ctx);
}

// The second parameter is ignored.
std::uint16_t ApplyExclusiveTransacts(std::int16_t symbol, std::int32_t, PrinterContext* ctx) {
    const ExclusiveRow* row = FindExclusiveRow(symbol, ctx);
    return row ? RunTransacts(static_cast<const TransactEntry*>(row->firstTransact.target), ctx) : 0;
}

}  // namespace core
