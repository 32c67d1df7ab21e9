// Judge statements: numbered conditions over the printer's settings, compiled
// from an infix expression into a postfix array of ConditionCell. Also the
// token scanner that every rule statement uses to read its value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/model/compile_state.h"

namespace core {

// Tokens of a rule value.
inline constexpr int kRuleTokenOther = 0;     // any other single character; the end of the value
inline constexpr int kRuleTokenName = 1;      // a run of keyword characters that is not a number
inline constexpr int kRuleTokenNumber = 2;    // a run of digits not followed by a keyword character
inline constexpr int kRuleTokenOperator = 3;  // a run of = ! & | > <
inline constexpr int kRuleTokenBracket = 4;   // ( ) { }

struct RuleToken {
    int code;
    std::string text;  // the token's characters; empty at the end of the value
    bool end;          // the end of the value (code kRuleTokenOther, nothing consumed)
};

// Skips blanks and line ends and reads the next token from the read position.
RuleToken ScanRuleToken(TokenBuffer* value);

// Operator of an operator run (kOpEqual ... kOpLessEqual), 0 for a run in no row.
std::uint16_t LookupRuleOperator(const std::string& run);

// Bounds that keep hostile expressions from exhausting the stack or memory.
// At most this many values may stand on the evaluator's stack.
inline constexpr int kMaxConditionDepth = 127;
// Parentheses may nest this deep.
inline constexpr int kMaxJudgeNesting = 127;
// A compiled condition, inlined Judges included, holds at most this many cells
// (end cell included).
inline constexpr std::size_t kMaxJudgeCells = 1024;

// Compiles the value from its start. Returns a new cell array (AllocZeroed)
// ending with the end cell, and its cell count in *cellCount; null when the
// expression names something unknown, is malformed, or exceeds a bound.
ConditionCell* CompileJudgeExpression(ModelCompileState& state, TokenBuffer* value, std::size_t* cellCount);

// True when the cells, read up to count, form a well-formed condition: every
// push raises the depth (at most kMaxConditionDepth), every operator takes two
// values and leaves one, and the end cell finds exactly one value.
bool ValidateCondition(const ConditionCell* cells, std::size_t count);

// Bytes of the cells up to and including the end cell; 0 when none is found
// within count.
std::size_t ConditionByteSize(const ConditionCell* cells, std::size_t count);

// The number of a numbered rule statement (Judge, Item, Action, Transact,
// AlertAction, Alert) from its first option word into *number; unless it is
// 0, the name after the first '=' (if any) is registered with it in the name
// list of its kind (RuleListKind). False when memory runs out.
bool TakeRuleStatementNumber(ModelCompileState& state, int kind, const TokenBuffer& word1, std::int32_t* number);

}  // namespace core
