// Judge statements and the rule-expression compiler. An expression is read
// strictly from left to right with one pending operator: each operator takes
// the value computed so far and the operand that follows it; parentheses
// group. Names resolve to a setting (push its value), an option (push its
// option value as a constant) or an earlier Judge (its cells are copied in).
#include "common/model/judge.h"

#include <cstring>
#include <new>
#include <vector>

#include "common/context/context.h"

namespace core {

namespace {

bool IsOperatorChar(char c) {
    return c == '=' || c == '!' || c == '&' || c == '|' || c == '>' || c == '<';
}

}  // namespace

RuleToken ScanRuleToken(TokenBuffer* value) {
    const char* s = value->text;
    std::uint32_t p = TokenReadPos(value);
    while (s[p] && (IsBlankChar(s[p]) || IsLineEndChar(s[p]))) ++p;
    RuleToken t{kRuleTokenOther, {}, false};
    if (!s[p]) {
        value->pos = p;
        t.end = true;
        return t;
    }
    const std::uint32_t start = p;
    if (IsKeywordChar(s[p])) {
        bool digitsOnly = true;
        while (s[p] && IsKeywordChar(s[p])) {
            if (!IsDigitChar(s[p])) digitsOnly = false;
            ++p;
        }
        t.code = digitsOnly ? kRuleTokenNumber : kRuleTokenName;
    } else if (IsOperatorChar(s[p])) {
        while (s[p] && IsOperatorChar(s[p])) ++p;
        t.code = kRuleTokenOperator;
    } else {
        t.code = (s[p] == '(' || s[p] == ')' || s[p] == '{' || s[p] == '}') ? kRuleTokenBracket : kRuleTokenOther;
        ++p;
    }
    t.text.assign(s + start, p - start);
    value->pos = p;
    return t;
}

std::uint16_t LookupRuleOperator(const std::string& run) {
    static const WordValue kOperators[] = {
        {"==", kOpEqual},   {"!=", kOpNotEqual}, {"&&", kOpAnd},          {"||", kOpOr},
        {"!", kOpNot},      {">", kOpGreater},   {"<", kOpLess},          {">=", kOpGreaterEqual},
        {"<=", kOpLessEqual}, {nullptr, 0},
    };
    return LookupWord(kOperators, run.c_str());
}

namespace {

struct ExpressionCompiler {
    ModelCompileState& state;
    TokenBuffer* value;
    std::vector<ConditionCell> cells;
};

// Appends a cell; false when the condition would outgrow kMaxJudgeCells
// (room is kept for the end cell).
bool Emit(ExpressionCompiler& c, std::int16_t op, std::uint16_t operand) {
    if (c.cells.size() + 1 >= kMaxJudgeCells) return false;
    c.cells.push_back(ConditionCell{op, operand});
    return true;
}

// The first compiled Judge with that number, or null.
const JudgeRecord* FindCompiledJudge(const ModelCompileState& state, std::int32_t number) {
    auto it = state.judgeByNumber.find(number);
    return it == state.judgeByNumber.end() ? nullptr : it->second;
}

bool EmitName(ExpressionCompiler& c, const std::string& name) {
    if (const SymbolEntry* symbol = FindSymbolByName(name.c_str()))
        return Emit(c, kCellPushSetting, std::uint16_t(symbol->settingId));
    if (const OptionListItem* item = FindListItemByName(name.c_str()))
        return Emit(c, kCellPushConstant, item->option);
    std::int32_t number = FindRuleName(kRuleJudge, name.c_str());
    const JudgeRecord* judge = number ? FindCompiledJudge(c.state, number) : nullptr;
    if (!judge || !judge->cells || judge->byteSize < std::int32_t(sizeof(ConditionCell))) return false;
    // Inline the other Judge's cells without its end cell.
    const std::size_t count = std::size_t(judge->byteSize) / sizeof(ConditionCell) - 1;
    if (c.cells.size() + count + 1 > kMaxJudgeCells) return false;
    c.cells.insert(c.cells.end(), judge->cells, judge->cells + count);
    return true;
}

std::uint16_t NumberValue(const std::string& digits) {
    std::uint32_t v = 0;  // long digit runs wrap; only the low 16 bits are kept
    for (char d : digits) v = v * 10u + std::uint32_t(d - '0');
    return std::uint16_t(v);
}

// Compiles up to the end of the expression (top level) or the closing
// parenthesis of a group.
bool CompileGroup(ExpressionCompiler& c, int nesting, bool inGroup) {
    std::uint16_t pending = 0;
    auto operandDone = [&]() -> bool {
        if (!pending) return true;
        std::uint16_t op = pending;
        pending = 0;
        return Emit(c, kCellOperator, op);
    };
    for (;;) {
        RuleToken t = ScanRuleToken(c.value);
        switch (t.code) {
        case kRuleTokenName:
            if (!EmitName(c, t.text) || !operandDone()) return false;
            continue;
        case kRuleTokenNumber:
            if (!Emit(c, kCellPushConstant, NumberValue(t.text)) || !operandDone()) return false;
            continue;
        case kRuleTokenOperator:
            if (!operandDone()) return false;
            pending = LookupRuleOperator(t.text);
            continue;
        case kRuleTokenBracket:
            if (t.text == "(") {
                if (nesting + 1 > kMaxJudgeNesting) return false;
                if (!CompileGroup(c, nesting + 1, true) || !operandDone()) return false;
                continue;
            }
            if (t.text == ")") {
                if (!inGroup) return false;
                return operandDone();
            }
            break;  // a brace ends the expression
        default: break;
        }
        // Anything else ends the expression; a pending operator is dropped.
        // Inside an open group the expression is incomplete.
        if (inGroup) return false;
        c.cells.push_back(ConditionCell{kCellOperator, kOpEnd});
        return true;
    }
}

}  // namespace

ConditionCell* CompileJudgeExpression(ModelCompileState& state, TokenBuffer* value, std::size_t* cellCount) {
    *cellCount = 0;
    value->pos = 0;
    ExpressionCompiler c{state, value, {}};
    if (!CompileGroup(c, 0, false)) return nullptr;
    auto* cells = static_cast<ConditionCell*>(AllocZeroed(c.cells.size() * sizeof(ConditionCell)));
    if (!cells) return nullptr;
    std::memcpy(cells, c.cells.data(), c.cells.size() * sizeof(ConditionCell));
    *cellCount = c.cells.size();
    return cells;
}

bool ValidateCondition(const ConditionCell* cells, std::size_t count) {
    if (!cells || count == 0) return false;
    int depth = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const ConditionCell& cell = cells[i];
        if (cell.op == kCellPushSetting || cell.op == kCellPushConstant) {
            if (++depth > kMaxConditionDepth) return false;
        } else if (cell.op == kCellOperator) {
            if (cell.operand == kOpEnd) return depth == 1;
            if (depth < 2) return false;
            --depth;
        } else {
            return false;
        }
    }
    return false;
}

std::size_t ConditionByteSize(const ConditionCell* cells, std::size_t count) {
    if (!cells) return 0;
    for (std::size_t i = 0; i < count; ++i)
        if (cells[i].op == kCellOperator && cells[i].operand == kOpEnd) return (i + 1) * sizeof(ConditionCell);
    return 0;
}

bool TakeRuleStatementNumber(ModelCompileState&, int kind, const TokenBuffer& word1, std::int32_t* number) {
    *number = word1.length ? ParseLooseDecimal(word1.text) : 0;
    if (*number == 0 || !word1.length) return true;
    const char* equals = std::strchr(word1.text, '=');
    if (!equals || !equals[1]) return true;
    return RegisterRuleName(kind, equals + 1, *number);
}

int HandleJudge(ModelCompileState& state, StatementTokens& tokens) {
    std::int32_t number = 0;
    if (!TakeRuleStatementNumber(state, kRuleJudge, tokens.word1, &number)) {
        DropReason(state, "out of memory");
        return 0;
    }
    if (number == 0) {
        DropReason(state, "Judge without a number");
        return 0;
    }
    std::size_t count = 0;
    ConditionCell* cells = CompileJudgeExpression(state, &tokens.value, &count);
    if (!cells) {
        DropReason(state, "Judge expression cannot be compiled");
        return 0;
    }
    if (!ValidateCondition(cells, count)) {
        FreeMemory(cells);
        DropReason(state, "Judge expression does not leave exactly one value");
        return 0;
    }
    auto* record = static_cast<JudgeRecord*>(AllocZeroed(sizeof(JudgeRecord)));
    if (!record) {
        FreeMemory(cells);
        DropReason(state, "out of memory");
        return 0;
    }
    record->number = number;
    record->byteSize = std::int32_t(ConditionByteSize(cells, count));
    record->cells = cells;
    try {
        state.judgeByNumber.emplace(number, record);  // the first Judge of a number stays
    } catch (const std::bad_alloc&) {
        FreeMemory(cells);
        FreeMemory(record);
        DropReason(state, "out of memory");
        return 0;
    }
    *AppendPoint(&state.judges, state.judgeTail) = record;
    return 1;
}

}  // namespace core
