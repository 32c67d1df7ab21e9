// Judge statements: expressions compiled to postfix condition cells, the
// check of a compiled condition, Judges that reuse Judges, and the bounds
// that keep hostile expressions from exhausting the stack or memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/model/compile_state.h"
#include "common/model/judge.h"
#include "tests/support/machine_fixture.h"

namespace {

using namespace core;

struct StateDeleter {
    void operator()(ModelCompileState* s) const { FreeCompileState(s); }
};
using StatePtr = std::unique_ptr<ModelCompileState, StateDeleter>;

StatePtr Compile(const std::string& text) { return StatePtr(CompileModelMemory(text.data(), text.size())); }

using Cells = std::vector<std::pair<int, int>>;

Cells CellsOf(const JudgeRecord* j) {
    Cells out;
    for (int i = 0; i < j->byteSize / 4; ++i) out.emplace_back(j->cells[i].op, j->cells[i].operand);
    return out;
}

const JudgeRecord* FindJudge(const ModelCompileState* s, int number) {
    for (const JudgeRecord* j = s->judges; j; j = j->next)
        if (j->number == number) return j;
    return nullptr;
}

// Setting ids and option values of the names used below.
constexpr int S = 14;      // ZKT_PrintQuality -> dmPrintQuality
constexpr int T = 242;     // ZKT_DriverType -> rdmDriverType
constexpr int EQ = 1, AND = 3, OR = 4, NOT = 5, END = 10;

struct ExpressionCase {
    const char* expression;
    bool accepted;
    Cells cells;  // when accepted
};

class ModelJudge : public testsupport::MachineTest {};

TEST_F(ModelJudge, ExpressionsCompileStrictlyLeftToRight) {
    const ExpressionCase cases[] = {
        {"ZKT_PrintQuality == 1", true, {{1, S}, {2, 1}, {3, EQ}, {3, END}}},
        {"(ZKT_PrintQuality == 1) && (ZKT_DriverType == 2)",
         true,
         {{1, S}, {2, 1}, {3, EQ}, {1, T}, {2, 2}, {3, EQ}, {3, AND}, {3, END}}},
        // No precedence: ((S == 1) && T) == 2.
        {"ZKT_PrintQuality == 1 && ZKT_DriverType == 2",
         true,
         {{1, S}, {2, 1}, {3, EQ}, {1, T}, {3, AND}, {2, 2}, {3, EQ}, {3, END}}},
        {"ZKT_PrintQuality == DMRESO_600DPI", true, {{1, S}, {2, 600}, {3, EQ}, {3, END}}},
        {"ZKT_DriverType != RDMDRIVERTYPE_EXP", true, {{1, T}, {2, 1}, {3, 2}, {3, END}}},
        {"(ZKT_PrintQuality >= 300) || (ZKT_PrintQuality <= 150)",
         true,
         {{1, S}, {2, 300}, {3, 8}, {1, S}, {2, 150}, {3, 9}, {3, OR}, {3, END}}},
        {"ZKT_PrintQuality>1", true, {{1, S}, {2, 1}, {3, 6}, {3, END}}},
        {"5", true, {{2, 5}, {3, END}}},
        // The minus sign ends the expression: push S, end.
        {"ZKT_PrintQuality == -1", true, {{1, S}, {3, END}}},
        // A pending operator at the end is dropped.
        {"ZKT_PrintQuality &&", true, {{1, S}, {3, END}}},
        // '!' where two values stand negates only the top one.
        {"ZKT_PrintQuality ! ZKT_DriverType", true, {{1, S}, {1, T}, {3, NOT}, {3, END}}},
        // Constants keep their low 16 bits; long runs wrap without fault.
        {"65537", true, {{2, 1}, {3, END}}},
        {"4294967297", true, {{2, 1}, {3, END}}},
        {"(((7)))", true, {{2, 7}, {3, END}}},
        // A run in no operator row is ignored: two values are left.
        {"ZKT_PrintQuality =< 2", false, {}},
        {"! ZKT_PrintQuality", false, {}},
        {"UnknownName == 1", false, {}},
        {"Judge12 == 1", false, {}},
        {"(ZKT_PrintQuality == 1", false, {}},
        {"ZKT_PrintQuality == 1)", false, {}},
        {"(ZKT_PrintQuality - 1)", false, {}},
        {"", false, {}},
        {"ZKT_PrintQuality ZKT_DriverType", false, {}},
    };
    for (const ExpressionCase& c : cases) {
        StatePtr s = Compile(std::string("*Judge 3: ") + c.expression + "\n");
        ASSERT_NE(s, nullptr) << c.expression;
        const JudgeRecord* j = FindJudge(s.get(), 3);
        if (!c.accepted) {
            EXPECT_EQ(j, nullptr) << c.expression;
            EXPECT_EQ(s->dropped.size(), 1u) << c.expression;
            continue;
        }
        ASSERT_NE(j, nullptr) << c.expression;
        EXPECT_EQ(CellsOf(j), c.cells) << c.expression;
        EXPECT_EQ(j->byteSize, int(4 * c.cells.size())) << c.expression;
        EXPECT_EQ(s->statementsTaken, 1u);
    }
}

TEST_F(ModelJudge, NumberAndName) {
    StatePtr s = Compile(
        "*Judge 0: 1\n"                            // number 0: dropped
        "*Judge Judge12=Duplexing: ZKT_PrintQuality == 1\n"
        "*Judge 13: Duplexing && ZKT_DriverType\n"  // inlines Judge 12
        "*Judge 14=Broken: NoSuchName\n"           // dropped, the name stays registered
        "*Judge 15: Broken\n");                    // Judge 14 was never compiled
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->statementsTaken, 2u);
    EXPECT_EQ(s->dropped.size(), 3u);
    ASSERT_NE(FindJudge(s.get(), 12), nullptr);
    const JudgeRecord* j13 = FindJudge(s.get(), 13);
    ASSERT_NE(j13, nullptr);
    EXPECT_EQ(CellsOf(j13), (Cells{{1, S}, {2, 1}, {3, EQ}, {1, T}, {3, AND}, {3, END}}));
    EXPECT_EQ(FindRuleName(kRuleJudge, "Duplexing"), 0) << "name lists are emptied after the compile";
}

TEST_F(ModelJudge, NamesRegisteredBeforeAFailedExpressionStayUsable) {
    // The Item's hide Judge names the dropped Judge 14 and gets its number.
    StatePtr s = Compile("*Judge 14=Broken: NoSuchName\n*Item 1: { DMRESO_600DPI Broken NULL NULL }\n");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->items, nullptr);
    auto* item = static_cast<const ExclusiveItem*>(s->items->first);
    EXPECT_EQ(item->hideJudge.number & 0xFFFF, 14u);
}

// "1 == (1 == (1 == ... 1))": values pile up on the evaluator's stack.
std::string StackedValues(int values) {
    std::string e;
    for (int i = 1; i < values; ++i) e += "1 == (";
    e += "1";
    for (int i = 1; i < values; ++i) e += ")";
    return e;
}

TEST_F(ModelJudge, StackDepthAndNestingAreBounded) {
    struct Case {
        std::string expression;
        bool accepted;
    } cases[] = {
        {StackedValues(127), true},
        {StackedValues(128), false},
        {std::string(127, '(') + "1" + std::string(127, ')'), true},
        {std::string(128, '(') + "1" + std::string(128, ')'), false},
        {std::string(100000, '(') + "1" + std::string(100000, ')'), false},
    };
    for (const Case& c : cases) {
        StatePtr s = Compile("*Judge 1: " + c.expression + "\n");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(FindJudge(s.get(), 1) != nullptr, c.accepted) << c.expression.size();
    }
}

TEST_F(ModelJudge, InlinedSizeIsBounded) {
    // Each Judge uses the one before twice: unbounded, Judge 30 would need
    // 2^30 cells. Judges past the bound are dropped and the compile ends.
    std::string text = "*Judge 1=J1: ZKT_PrintQuality == 1\n";
    for (int i = 2; i <= 30; ++i)
        text += "*Judge " + std::to_string(i) + "=J" + std::to_string(i) + ": (J" + std::to_string(i - 1) + ") || (J" +
                std::to_string(i - 1) + ")\n";
    StatePtr s = Compile(text);
    ASSERT_NE(s, nullptr);
    for (const JudgeRecord* j = s->judges; j; j = j->next)
        EXPECT_LE(std::size_t(j->byteSize) / 4, kMaxJudgeCells);
    // Judge n holds 2^(n+1) - 1 cells before its end cell: Judge 9 fills the
    // bound exactly (1023 + 1), Judge 10 would need 2048.
    ASSERT_NE(FindJudge(s.get(), 9), nullptr);
    EXPECT_EQ(FindJudge(s.get(), 9)->byteSize, 4 * 1024);
    EXPECT_EQ(FindJudge(s.get(), 10), nullptr);
    EXPECT_EQ(s->statementsTaken, 9u);
}

TEST_F(ModelJudge, ValidateConditionWalksTheStack) {
    const ConditionCell ok[] = {{1, 14}, {2, 1}, {3, 1}, {3, 10}};
    EXPECT_TRUE(ValidateCondition(ok, 4));
    EXPECT_EQ(ConditionByteSize(ok, 4), 16u);
    const ConditionCell noEnd[] = {{1, 14}, {2, 1}, {3, 1}};
    EXPECT_FALSE(ValidateCondition(noEnd, 3));
    EXPECT_EQ(ConditionByteSize(noEnd, 3), 0u);
    const ConditionCell badOp[] = {{4, 1}, {3, 10}};
    EXPECT_FALSE(ValidateCondition(badOp, 2));
    const ConditionCell underflow[] = {{2, 1}, {3, 3}, {3, 10}};
    EXPECT_FALSE(ValidateCondition(underflow, 3));
    const ConditionCell twoLeft[] = {{2, 1}, {2, 1}, {3, 10}};
    EXPECT_FALSE(ValidateCondition(twoLeft, 3));
    EXPECT_FALSE(ValidateCondition(ok, 0));
    EXPECT_FALSE(ValidateCondition(nullptr, 4));
}

TEST_F(ModelJudge, RuleTokens) {
    TokenBuffer b{};
    std::string text = "  Abc_1 12 12x >= ( } , -\r\n";
    b.text = text.data();
    b.length = std::uint32_t(text.size());
    const std::pair<int, const char*> expected[] = {
        {kRuleTokenName, "Abc_1"}, {kRuleTokenNumber, "12"}, {kRuleTokenName, "12x"}, {kRuleTokenOperator, ">="},
        {kRuleTokenBracket, "("},  {kRuleTokenBracket, "}"}, {kRuleTokenOther, ","},  {kRuleTokenOther, "-"},
    };
    for (const auto& [code, token] : expected) {
        RuleToken t = ScanRuleToken(&b);
        EXPECT_EQ(t.code, code) << token;
        EXPECT_EQ(t.text, token);
        EXPECT_FALSE(t.end);
    }
    RuleToken end = ScanRuleToken(&b);
    EXPECT_TRUE(end.end);
    EXPECT_TRUE(ScanRuleToken(&b).end) << "the end is reported again";
    EXPECT_EQ(LookupRuleOperator("=<"), 0);
    EXPECT_EQ(LookupRuleOperator("!"), kOpNot);
}

}  // namespace
