// Rule statements of the model description: Item, Action, Transact,
// AlertAction and Alert (numbered, optionally named) and Exclusive rows.
// Their values are brace lists of tokens that fill fixed cycles of fields.
#pragma once

#include <cstdint>

#include "common/model/compile_state.h"

namespace core {

// Message-box words of Alert entries; a word in no row gives -1.
extern const WordValue kAlertIconWords[];
extern const WordValue kAlertButtonWords[];
// Alert kinds: AlertAtOnce 0, AlertProperty 1, AlertOkApply 2, AlertDialog 3; others -1.
extern const WordValue kAlertKindWords[];

// Fields per entry of each statement.
inline constexpr int kItemFields = 4;
inline constexpr int kActionFields = 2;
inline constexpr int kTransactFields = 2;
inline constexpr int kAlertActionFields = 4;
inline constexpr int kAlertFields = 6;
inline constexpr int kExclusiveFields = 8;

// Value of a reference field read from a token: the reference number of a
// token of the expected kind (RuleReference kinds kRefJudge ... kRefAlertAction),
// with the kind kept in the bits above the low 16 for the prefixed form; for a
// rule name, the number registered for it in the expected kind's name list;
// 0 for anything else. Only the low 16 bits count.
std::uint64_t ResolveRuleReference(const char* token, int expectedKind);

}  // namespace core
