// The condition evaluator and the option state of the rules: compiled
// conditions evaluated against a context's settings, the hidden and disabled
// state of features and options, alerts and transacts, and the lookups of
// feature nodes by symbol and of Exclusive rows and their Item entries.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/model/model_records.h"

namespace core {

// ---- evaluation stack
inline constexpr int kEvalStackEntries = 256;
// The block behind ContextWorkArea::evaluationStack: 256 entries (1,024
// bytes) and the top index (the number of entries in use).
struct EvalStack {
    std::int32_t values[kEvalStackEntries];
    std::int16_t top;
};

// AllocEvalStack answers 0, or -1 without memory.
int AllocEvalStack(PrinterContext* ctx);
void FreeEvalStack(PrinterContext* ctx);
// False (nothing stored) when the context has no stack or it is full.
bool PushEvalValue(PrinterContext* ctx, std::int32_t value);
// False (*value 0) when the context has no stack or it is empty.
bool PopEvalValue(PrinterContext* ctx, std::int32_t* value);
// Entries in use; -1 without a stack.
int EvalStackTop(const PrinterContext* ctx);

// ---- evaluation
// The value of the cells (ended by the cell (3,10)) against the context's
// settings; 0 for null cells. An unknown setting, a stack that would overflow
// or underflow, or a context without a stack ends the evaluation with 0. The
// top index is always as it was on entry when the call returns.
std::int32_t EvaluateCondition(const ConditionCell* cells, PrinterContext* ctx);
// Pseudo-settings 1463-1494 (only 1463 can be nonzero).
std::int32_t JudgePreviewPrint(PrinterContext* ctx, std::uint16_t settingId);
// The built-in judges are EvaluateBuiltInJudge of named_conditions.h.

// ---- lookups
// The first feature of the model's feature list with that symbol number.
FeatureNode* FindFeatureBySymbol(std::int16_t symbol, const PrinterContext* ctx);
// The first with that symbol number whose variant number is variant, or
// whose type word has the Identity bit (any variant); kAnyVariant compares
// the symbol number only. Null at the end of the list.
inline constexpr std::int32_t kAnyVariant = -0x10000;
FeatureNode* FindFeatureBySymbolVariant(std::int16_t symbol, std::int32_t variant, const PrinterContext* ctx);
FeatureNode* GetFeatureBySymbol(std::int16_t symbol, const PrinterContext* ctx);
// The feature (GetFeature) of the setting at position index of the setting table.
FeatureNode* GetFeatureByIndex(PrinterContext* ctx, int index);
ExclusiveRow* FindExclusiveRow(std::int16_t symbol, const PrinterContext* ctx);
ExclusiveItem* FindExclusiveItem(const ExclusiveRow* row, std::int16_t option);
// Records of a chain linked through their first field.
int CountChain(const void* first);

// ---- option state (option value 0: the feature as a whole)
int IsOptionHidden(const FeatureNode* feature, std::uint16_t option, PrinterContext* ctx);
int IsOptionDisabled(const FeatureNode* feature, std::uint16_t option, PrinterContext* ctx);
// -1 when no row has the symbol.
int IsExclusiveOptionHidden(std::int16_t symbol, std::uint16_t option, PrinterContext* ctx);
int IsExclusiveOptionDisabled(std::int16_t symbol, std::uint16_t option, PrinterContext* ctx);
int IsRowOptionHidden(const ExclusiveRow* row, std::uint16_t option, PrinterContext* ctx);
int IsRowOptionDisabled(const ExclusiveRow* row, std::uint16_t option, PrinterContext* ctx);
// Like IsRowOptionHidden, but a null row or a missing Item entry gives 1.
int IsRowOptionNotOffered(const ExclusiveRow* row, std::uint16_t option, PrinterContext* ctx);

// ---- alerts and transacts
// Message id of the first Alert entry of the feature's row whose condition
// holds; 0 when none.
std::uint16_t GetActiveAlert(const FeatureNode* feature, PrinterContext* ctx);
// The first entry of an Alert chain whose condition holds (an entry without
// a condition is passed over); null when none.
const AlertEntry* FindActiveAlert(const AlertEntry* first, PrinterContext* ctx);
// Runs a Transact chain; the page id of the first page action met, else 0.
// A module's form (ContextForms::runTransacts) answers in its place.
std::uint16_t RunTransacts(const TransactEntry* first, PrinterContext* ctx);
// A module's handling of one setting action of a holding Transact: nonzero
// when it took the action in place of writing the setting.
using TransactActionHook = int (*)(PrinterContext* ctx, std::uint16_t settingId, std::int32_t value);
// The library's run of a Transact chain, each setting action offered to hook
// (null: none) before it is written.
std::uint16_t RunTransactList(const TransactEntry* first, PrinterContext* ctx, TransactActionHook hook);
std::uint16_t ApplyFeatureTransacts(const FeatureNode* feature, PrinterContext* ctx);
std::uint16_t ApplyExclusiveTransacts(std::int16_t symbol, std::int32_t unused, PrinterContext* ctx);

}  // namespace core
