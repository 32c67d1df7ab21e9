// CommandGroup and CommandString statements: blocks per trigger, conditional
// blocks with Else and ElseIf, Type elements, command texts, and the bound on
// nesting.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/model/commands.h"
#include "common/model/compile_state.h"
#include "tests/support/machine_fixture.h"

namespace {

using namespace core;

// Hands each compile state back to FreeCompileState, so the state is released even when an ASSERT
// leaves a test early.
struct StateDeleter {
    void operator()(ModelCompileState* s) const { FreeCompileState(s); }
};
using StatePtr = std::unique_ptr<ModelCompileState, StateDeleter>;

// Compiles from memory with an explicit size, so the text needs no terminator. The result can be
// null, which is why every test checks it with ASSERT_NE before use.
StatePtr Compile(const std::string& text) { return StatePtr(CompileModelMemory(text.data(), text.size())); }

// Reads a trigger's untyped header slot as a CommandBlock. A null slot means that no block is
// stored for the trigger.
const CommandBlock* Slot(const StatePtr& s, int slot) { return static_cast<const CommandBlock*>(s->header->slot[slot]); }

// Follows the next chain to its end, so a null list counts as 0.
int Count(const CommandNode* n) {
    int c = 0;
    for (; n; n = n->next) ++c;
    return c;
}

// These helpers view a node as the wider record its kind implies. Nested is only used on
// kNodeConditional nodes, and each test checks the kind or knows the shape it compiled before
// casting.
const CommandBlock* Nested(const CommandNode* n) { return reinterpret_cast<const CommandNodeBlock*>(n)->block; }
const CommandNodeOption* AsOption(const CommandNode* n) { return reinterpret_cast<const CommandNodeOption*>(n); }
// In these tests numberOrLength holds the number written after StringType, e.g. StringType 12
// gives 12.
std::uint64_t StringNumber(const CommandNode* n) {
    return reinterpret_cast<const CommandNodeString*>(n)->numberOrLength;
}

class ModelCommands : public testsupport::MachineTest {};

TEST_F(ModelCommands, TriggersGoToTheirSlots) {
    const std::pair<const char*, int> cases[] = {
        {"JobStart", kSlotJobStart}, {"JobEnd", kSlotJobEnd},   {"PageStart", kSlotPageStart},
        {"PageEnd", kSlotPageEnd},   {"DocReset", kSlotDocReset},
    };
    // Each trigger word is compiled on its own. It must fill its own slot, and the other checked
    // slots must stay null.
    for (const auto& [word, slot] : cases) {
        StatePtr s = Compile(std::string("*CommandGroup: ") + word + " {\nType : FontType\n}\n");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->statementsTaken, 1u);
        // This loop only checks slots from kSlotJobStart to kSlotPageEnd.
        for (int other = kSlotJobStart; other <= kSlotPageEnd; ++other)
            EXPECT_EQ(s->header->slot[other] != nullptr, other == slot) << word << " " << other;
        ASSERT_NE(Slot(s, slot), nullptr);
        EXPECT_EQ(Slot(s, slot)->thenList->kind, kNodeDeviceFont);
    }
}

TEST_F(ModelCommands, SecondGroupOfATriggerReplacesTheFirst) {
    // Both statements count as taken, but the slot keeps only the second block, whose list holds
    // the numbers 2 then 3.
    StatePtr s = Compile(
        "*CommandGroup: PageStart {\nType : StringType 1\n}\n"
        "*CommandGroup: PageStart {\nType : StringType 2\nType : StringType 3\n}\n");
    ASSERT_NE(s, nullptr);
    const CommandBlock* b = Slot(s, kSlotPageStart);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(Count(b->thenList), 2);
    EXPECT_EQ(StringNumber(b->thenList), 2u);
    EXPECT_EQ(StringNumber(b->thenList->next), 3u);
    EXPECT_EQ(s->statementsTaken, 2u);
}

TEST_F(ModelCommands, GroupsThatStoreNothing) {
    struct Case {
        const char* text;
        bool leavesEarlierBlock;  // the earlier JobStart block survives
    } cases[] = {
        {"*CommandGroup:\n", true},                           // empty value
        {"*CommandGroup: Someday {\nType : FontType\n}\n", true},  // unknown trigger
        {"*CommandGroup: JobStart\n", true},                  // no brace
        {"*CommandGroup: JobStart {\n}\n", false},           // empty block: null replaces
        {"*CommandGroup: JobStart {\nType : StringType 0\n}\n", false},  // no node: null
    };
    for (const Case& c : cases) {
        // Each case follows a JobStart group that stores a block. statementsTaken is 2 in every
        // case, so these groups count as taken even when they store nothing. Only
        // leavesEarlierBlock tells them apart.
        StatePtr s = Compile(std::string("*CommandGroup: JobStart {\nType : FontType\n}\n") + c.text);
        ASSERT_NE(s, nullptr) << c.text;
        EXPECT_EQ(s->statementsTaken, 2u) << c.text;
        EXPECT_EQ(Slot(s, kSlotJobStart) != nullptr, c.leavesEarlierBlock) << c.text;
    }
}

TEST_F(ModelCommands, JudgeWithElseSplitsTheLists) {
    // Judge5 yields judge 5. The brace after Else closes only the conditional, so FontType lands
    // in the top list after the conditional node.
    StatePtr s = Compile(
        "*CommandGroup: JobStart {\n"
        "Command : Judge5 {\n"
        "Type : StringType 1\n"
        "Type : StringType 2\n"
        "} Else {\n"
        "Type : StringType 3\n"
        "}\n"
        "Type : FontType\n"
        "}\n");
    ASSERT_NE(s, nullptr);
    const CommandBlock* top = Slot(s, kSlotJobStart);
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(Count(top->thenList), 2);
    ASSERT_EQ(top->thenList->kind, kNodeConditional);
    EXPECT_EQ(top->thenList->next->kind, kNodeDeviceFont);
    const CommandBlock* b = Nested(top->thenList);
    EXPECT_EQ(b->judge, 5);
    ASSERT_EQ(Count(b->thenList), 2);
    EXPECT_EQ(StringNumber(b->thenList), 1u);
    ASSERT_EQ(Count(b->elseList), 1);
    EXPECT_EQ(StringNumber(b->elseList), 3u);
}

TEST_F(ModelCommands, NullReferenceDoesNotReadElse) {
    // With NULL the judge is 0 and no else list is built.
    StatePtr s = Compile(
        "*CommandGroup: JobStart {\n"
        "Command : NULL {\n"
        "Type : FontType\n"
        "} Else {\n"
        "Type : StringType 3\n"
        "}\n"
        "}\n");
    ASSERT_NE(s, nullptr);
    const CommandBlock* top = Slot(s, kSlotJobStart);
    ASSERT_NE(top, nullptr);
    // "Else" is then read as an element word in no row, ending the list.
    ASSERT_EQ(Count(top->thenList), 1);
    const CommandBlock* b = Nested(top->thenList);
    EXPECT_EQ(b->judge, 0);
    EXPECT_EQ(Count(b->thenList), 1);
    EXPECT_EQ(b->elseList, nullptr);
}

TEST_F(ModelCommands, ElseIfChainNestsBlocks) {
    // The *Judge line gives judge 7 the name Draft, so ElseIf : Draft resolves to 7. Each ElseIf
    // becomes a lone conditional node in the previous block's elseList.
    StatePtr s = Compile(
        "*Judge 7=Draft: ZKT_PrintQuality == 300\n"
        "*CommandGroup: JobStart {\n"
        "Command : Judge1 {\nType : StringType 1\n"
        "} ElseIf : Draft {\nType : StringType 2\n"
        "} ElseIf : Judge3 {\nType : StringType 3\n"
        "} Else {\nType : StringType 4\n}\n"
        "}\n");
    ASSERT_NE(s, nullptr);
    const CommandBlock* b = Nested(Slot(s, kSlotJobStart)->thenList);
    const int judges[] = {1, 7, 3};
    // Trace of the loop: i=0 gives judge 1 holding 1, i=1 gives judge 7 holding 2, and i=2 gives
    // judge 3 holding 3, with the final Else holding 4.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->judge, judges[i]);
        ASSERT_EQ(Count(b->thenList), 1);
        EXPECT_EQ(StringNumber(b->thenList), std::uint64_t(i + 1));
        ASSERT_EQ(Count(b->elseList), 1);
        if (i < 2) {
            ASSERT_EQ(b->elseList->kind, kNodeConditional);
            b = Nested(b->elseList);
        } else {
            EXPECT_EQ(StringNumber(b->elseList), 4u);
        }
    }
}

TEST_F(ModelCommands, TypeElements) {
    // Seven Type lines give four nodes. The unknown symbol, StringType 0 and Nothing add none.
    StatePtr s = Compile(
        "*CommandGroup: PageStart {\n"
        "Type : GroupType ZKT_PrintQuality 2\n"
        "Type : GroupType ZKT_DriverType\n"
        "Type : GroupType ZKT_NoSuchSymbol 3\n"   // skipped to the end of its line
        "Type : StringType 12\n"
        "Type : StringType 0\n"                   // no node
        "Type : Nothing\n"                        // no node
        "Type : FontType\n"
        "}\n");
    ASSERT_NE(s, nullptr);
    const CommandNode* n = Slot(s, kSlotPageStart)->thenList;
    ASSERT_EQ(Count(n), 4);
    EXPECT_EQ(n->kind, kNodeOptionCommand);
    EXPECT_EQ(AsOption(n)->symbol, 56);
    EXPECT_EQ(AsOption(n)->variant, 2);
    n = n->next;
    // A GroupType with no number after its symbol gets variant 0.
    EXPECT_EQ(AsOption(n)->symbol, 116);
    EXPECT_EQ(AsOption(n)->variant, 0);
    n = n->next;
    EXPECT_EQ(n->kind, kNodeCommandString);
    EXPECT_EQ(StringNumber(n), 12u);
    EXPECT_EQ(n->next->kind, kNodeDeviceFont);
}

TEST_F(ModelCommands, UnregisteredJudgeNameMakesTheBlockUnconditional) {
    // A judge name with no *Judge line gives judge 0, and no else list is built.
    StatePtr s = Compile("*CommandGroup: JobEnd {\nCommand : NeverNamed {\nType : FontType\n}\n}\n");
    ASSERT_NE(s, nullptr);
    const CommandBlock* b = Nested(Slot(s, kSlotJobEnd)->thenList);
    EXPECT_EQ(b->judge, 0);
    EXPECT_EQ(b->elseList, nullptr);
}

// Wraps one FontType in `levels` Command blocks inside the group. For example, levels 2 gives two
// Command lines and three closing braces in all.
std::string NestedGroup(int levels) {
    std::string text = "*CommandGroup: JobStart {\n";
    for (int i = 0; i < levels; ++i) text += "Command : Judge1 {\n";
    text += "Type : FontType\n";
    for (int i = 0; i < levels; ++i) text += "}\n";
    return text + "}\n";
}

// Builds one Command block followed by links-1 ElseIf links, each one level deeper in the else
// chain, so the nesting bound is tested along elseList too. With links 1 only the Command block is
// built.
std::string ElseIfChain(int links) {
    std::string text = "*CommandGroup: JobStart {\nCommand : Judge1 {\nType : FontType\n}";
    for (int i = 1; i < links; ++i) text += " ElseIf : Judge1 {\nType : FontType\n}";
    return text + "\n}\n";
}

TEST_F(ModelCommands, NestingIsBounded) {
    const std::pair<std::string, bool> cases[] = {
        {NestedGroup(kMaxCommandNesting), true},
        {NestedGroup(kMaxCommandNesting + 1), false},
        {NestedGroup(5000), false},
        {ElseIfChain(kMaxCommandNesting), true},
        {ElseIfChain(kMaxCommandNesting + 1), false},
        {ElseIfChain(5000), false},
    };
    for (const auto& [text, accepted] : cases) {
        // The leading group counts as one taken statement. A refused group adds one entry to
        // dropped instead of a second taken statement. The text size printed on failure tells the
        // cases apart.
        StatePtr s = Compile("*CommandGroup: JobStart {\nType : StringType 9\n}\n" + text);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->statementsTaken, accepted ? 2u : 1u) << text.size();
        EXPECT_EQ(s->dropped.size(), accepted ? 0u : 1u) << text.size();
        // A refused group leaves the earlier block in place.
        const CommandBlock* b = Slot(s, kSlotJobStart);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->thenList->kind, accepted ? kNodeConditional : kNodeCommandString);
    }
}

TEST_F(ModelCommands, CommandStrings) {
    // Six statements give four taken and two dropped. Entries keep source order, and a repeated
    // number adds a new entry rather than replacing the earlier one.
    StatePtr s = Compile(
        "*CommandString 1: \"@PJL JOB NAME=%\"A%\"<0D0A>\"\n"
        "*CommandString 2: \"AB<00>CD\"\n"        // a hex NUL cuts text and length
        "*CommandString 3: no quotes\n"          // dropped
        "*CommandString: \"numberless\"\n"       // number 0, stored
        "*CommandString 1: \"second one\"\n"     // same number, kept after the first
        "*CommandString x4y: \"<4 1>\"\n");      // decodes to nothing: dropped
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->statementsTaken, 4u);
    EXPECT_EQ(s->dropped.size(), 2u);
    struct Expect {
        int number;
        const char* text;
        int length;
    } expected[] = {{1, "@PJL JOB NAME=\"A\"\r\n", 20}, {2, "AB", 3}, {0, "numberless", 11}, {1, "second one", 11}};
    const CommandStringEntry* c = s->commandStrings;
    for (const Expect& e : expected) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->number, e.number);
        EXPECT_STREQ(c->text, e.text);
        EXPECT_EQ(c->length, e.length);
        c = c->next;
    }
    // The list must end right after the four expected entries.
    EXPECT_EQ(c, nullptr);
}

}  // namespace
