// Item, Action, Transact, AlertAction, Alert and Exclusive statements: field
// cycles, references by number and by name, and values without their
// closing brace.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/context/hooks.h"
#include "common/model/compile_state.h"
#include "common/model/rules.h"
#include "common/settings/page_table.h"
#include "tests/support/machine_fixture.h"

namespace {

using namespace core;

// Frees each compiled state through FreeCompileState when its StatePtr goes out of scope,
// including after a failed ASSERT.
struct StateDeleter {
    void operator()(ModelCompileState* s) const { FreeCompileState(s); }
};
using StatePtr = std::unique_ptr<ModelCompileState, StateDeleter>;

// Passes the text with its explicit size, so the compiler is given the string's length rather than
// relying on a terminator.
StatePtr Compile(const std::string& text) { return StatePtr(CompileModelMemory(text.data(), text.size())); }

// Keeps the low 16 bits of a reference number and drops the kind that a prefixed form such as
// Judge4 carries above bit 16; for example, 65540 masks to 4.
std::uint64_t Low(RuleRef r) { return r.number & 0xFFFF; }

// Counts a next-linked chain starting at e; a null head counts 0.
template <typename T>
int Count(const T* e) {
    int n = 0;
    for (; e; e = e->next) ++n;
    return n;
}

class ModelRules : public testsupport::MachineTest {};

TEST_F(ModelRules, ItemCyclesAndReferencesByNumberAndName) {
    // Item fields cycle in fours (option, hide judge, disable judge, third judge), and the inner
    // braces of the second entry do not start anything new; Exclusive rows cycle in eights, so its
    // sixteen fields make two rows.
    StatePtr s = Compile(
        "*Judge 4=Duplexing: ZKT_PrintQuality == 600\n"
        "*Item 3=PaperItems: {\n"
        "  IDS_PAPERSIZE_A4 Judge4 NULL Duplexing\n"
        "  { IDS_PAPERSIZE_A3 12 ItemJudge Judge65540 }\n"
        "}\n"
        "*Exclusive: { ZKT_PrintQuality NULL NULL Item3 NULL NULL NULL NULL\n"
        "              ZKT_DriverType NULL NULL PaperItems NULL NULL NULL NULL }\n");
    ASSERT_NE(s, nullptr);
    // The Judge, the Item and the Exclusive statement are each taken.
    EXPECT_EQ(s->statementsTaken, 3u);
    ASSERT_NE(s->items, nullptr);
    EXPECT_EQ(s->items->number, 3);
    auto* first = static_cast<const ExclusiveItem*>(s->items->first);
    ASSERT_EQ(Count(first), 2);
    EXPECT_EQ(first->option, 41);
    EXPECT_EQ(Low(first->hideJudge), 4u);
    EXPECT_EQ(first->hideJudge.number >> 16, std::uint64_t(kRefJudge)) << "prefixed form keeps its kind";
    EXPECT_EQ(first->disableJudge.number, 0u);
    EXPECT_EQ(first->thirdJudge.number, 4u) << "a name gives the registered number";
    const ExclusiveItem* second = first->next;
    EXPECT_EQ(second->option, 40);
    EXPECT_EQ(second->hideJudge.number, 0u) << "a bare number is a name nobody registered";
    EXPECT_EQ(second->disableJudge.number, 0u) << "a word beginning with Item is an Item reference";
    // Judge65540 keeps 65540 & 0xFFFF = 4, the same judge that the name Duplexing gives.
    EXPECT_EQ(Low(second->thirdJudge), 4u) << "references keep their low 16 bits";
    const ExclusiveRow* row = s->exclusiveRows;
    ASSERT_EQ(Count(row), 2);
    EXPECT_EQ(row->symbol, 56);
    // Item3 in the first row and the name PaperItems in the second both resolve to item 3.
    EXPECT_EQ(Low(row->item), 3u);
    EXPECT_EQ(row->next->symbol, 116);
    EXPECT_EQ(Low(row->next->item), 3u);
}

TEST_F(ModelRules, ActionTargetsAndValues) {
    // The Action sits between the two features, and Default resolves only against a feature
    // compiled before it; the expected values below check both cases.
    StatePtr s = Compile(
        "*OpenUI *ZKT_DriverType: PickOne\n"
        "*ZKT_DriverType: IDList { RDMDRIVERTYPE_DOM RDMDRIVERTYPE_EXP }\n"
        "*DefaultZKT_DriverType: RDMDRIVERTYPE_EXP\n"
        "*CloseUI\n"
        "*Action 1=Reset: { ZKT_DriverType Default ZKT_PrintQuality Default ZKT_PrintQuality 600\n"
        "  ZKT_PrintQuality DMRESO_1200DPI NoSuchTarget NoSuchValue }\n"
        "*OpenUI *ZKT_PrintQuality: PickOne\n"
        "*ZKT_PrintQuality: IDList { DMRESO_600DPI DMRESO_1200DPI }\n"
        "*DefaultZKT_PrintQuality: DMRESO_1200DPI\n"
        "*CloseUI\n");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->dropped.empty());
    ASSERT_NE(s->actions, nullptr);
    // One expected entry for each target/value pair of the Action, in the order written.
    struct Expect {
        int target, kind, value;
    } expected[] = {
        {242, 0, 1},    // default option of a feature compiled before: EXP = 1
        {14, 0, 0},     // its feature comes later: 0
        {14, 0, 600},   // digits
        {14, 0, 1200},  // option name
        {0, 0, 0},      // names no table holds
    };
    auto* a = static_cast<const ActionEntry*>(s->actions->first);
    for (const Expect& e : expected) {
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->targetId, e.target);
        EXPECT_EQ(a->targetKind, e.kind);
        EXPECT_EQ(a->value, e.value);
        // Every reserved byte of each entry is expected to be zero.
        for (auto b : a->reserved) EXPECT_EQ(b, 0);
        a = a->next;
    }
    // Exactly five entries: ten fields paired as target and value.
    EXPECT_EQ(a, nullptr);
}

TEST_F(ModelRules, TransactAlertActionAndAlert) {
    StatePtr s = Compile(
        "*Judge 2=Blocked: ZKT_PrintQuality == 1\n"
        "*Action 6=Off: { ZKT_PrintQuality 600 }\n"
        "*Transact 5=Drop: { Blocked Off Judge2 Action6 Action6 Judge2 }\n"
        "*AlertAction 8=Undo: { ZKT_DriverType Drop NoPage ZKT_DriverType Nope Transact5 NULL NULL }\n"
        "*Alert 9: { Blocked ZKT_DuplexOnMessage MB_ICONEXCLAMATION MB_OKCANCEL AlertAtOnce Undo\n"
        "            Judge2 NoMessage MB_ICONSMILE MB_HELP AlertLater AlertAction8 }\n");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->dropped.empty());
    // Transact fields pair as judge then action, so six fields give three entries: names first,
    // prefixed numbers second, and then the kinds swapped, which is refused.
    auto* t = static_cast<const TransactEntry*>(s->transacts->first);
    ASSERT_EQ(Count(t), 3);
    EXPECT_EQ(t->judge.number, 2u);
    EXPECT_EQ(t->action.number, 6u);
    EXPECT_EQ(Low(t->next->judge), 2u);
    EXPECT_EQ(Low(t->next->action), 6u);
    EXPECT_EQ(t->next->next->judge.number, 0u) << "wrong kind";
    EXPECT_EQ(t->next->next->action.number, 0u);

    // AlertAction fields cycle in fours as answer symbol, transact, page and control; the unknown
    // answer Nope gives symbol 0 while Transact5 still resolves.
    auto* aa = static_cast<const AlertActionEntry*>(s->alertActions->first);
    ASSERT_EQ(Count(aa), 2);
    EXPECT_EQ(aa->symbol, 116);
    EXPECT_EQ(aa->transact.number, 5u);
    EXPECT_EQ(aa->pageId, 0) << "no page table in this build state";
    EXPECT_EQ(aa->controlId, 0);
    EXPECT_EQ(aa->next->symbol, 0);
    EXPECT_EQ(Low(aa->next->transact), 5u);

    // Alert fields cycle in sixes: judge, message, icon, buttons, kind and alert action; the
    // second entry's unknown words give 0 for the message and -1 for icon, buttons and kind.
    auto* al = static_cast<const AlertEntry*>(s->alerts->first);
    ASSERT_EQ(Count(al), 2);
    EXPECT_EQ(al->judge.number, 2u);
    EXPECT_EQ(al->messageId, 435);  // the message symbol of ZKT_DuplexOnMessage
    EXPECT_EQ(al->icon, 48);
    EXPECT_EQ(al->buttons, 1);
    EXPECT_EQ(al->kind, 0);
    EXPECT_EQ(al->alertAction.number, 8u);
    const AlertEntry* b = al->next;
    EXPECT_EQ(b->messageId, 0);
    EXPECT_EQ(b->icon, -1);
    EXPECT_EQ(b->buttons, -1);
    EXPECT_EQ(b->kind, -1);
    EXPECT_EQ(Low(b->alertAction), 8u);
}

// Page and control names of Action and AlertAction statements resolve
// through the static page table, whichever module compiles: a module without
// a page table of its own (the rendering and rules modules) compiles the same
// rules as the user-interface module, so the compiled cache they share names
// the same pages.
TEST_F(ModelRules, PageNamesResolveThroughTheStaticPageTable) {
    const std::string text =
        "*Action 1=Open: { ZKT_IDD_EDIT 0 }\n"
        "*Transact 1=Show: { NULL Open }\n"
        "*AlertAction 1=Answers: { IDOKBUTTON Show NULL NULL IDCANCELBUTTON NULL ZKT_IDD_EDIT "
        "ZKT_IDC_EDIT_CHOICE_DUPLEX }\n";
    // Looks the page and the duplex control up in the static table first, so the expectations
    // below compare against the table's own control id.
    PageDescriptor* edit = FindPage(&kModulePageTable, 1003);
    ASSERT_NE(edit, nullptr);
    const ControlDescriptor* duplex = FindControlBySymbol(&kModulePageTable, edit, 706);  // ZKT_IDC_EDIT_CHOICE_DUPLEX
    ASSERT_NE(duplex, nullptr);
    // Three module setups are tried: no forms at all, forms with no page table, and forms pointing
    // at the static table; each must resolve the same page and control.
    ContextForms withTable{};
    withTable.pageTable = &kModulePageTable;
    ContextForms withoutTable{};
    const std::pair<const char*, const ContextForms*> modules[] = {
        {"no module forms", nullptr}, {"a module without a page table", &withoutTable}, {"the UI module", &withTable}};
    for (const auto& [name, forms] : modules) {
        SCOPED_TRACE(name);
        SetContextForms(forms);
        StatePtr s = Compile(text);
        // The forms are cleared right after the compile, before any ASSERT can return, so a
        // failure never leaves them set for later tests.
        SetContextForms(nullptr);
        ASSERT_NE(s, nullptr);
        auto* action = static_cast<const ActionEntry*>(s->actions->first);
        // ZKT_IDD_EDIT in the Action's target field makes a page target carrying the page's id.
        EXPECT_EQ(action->targetKind, kActionTargetPage);
        EXPECT_EQ(action->targetId, 1003);
        auto* ok = static_cast<const AlertActionEntry*>(s->alertActions->first);
        ASSERT_EQ(Count(ok), 2);
        EXPECT_EQ(ok->symbol, 1) << "IDOKBUTTON is the answer IDOK";
        // The OK answer wrote NULL for its page, so its page id stays 0.
        EXPECT_EQ(ok->pageId, 0);
        const AlertActionEntry* cancel = ok->next;
        EXPECT_EQ(cancel->symbol, 2);
        EXPECT_EQ(cancel->pageId, 1003);
        EXPECT_EQ(cancel->controlId, duplex->controlId);
    }
}

TEST_F(ModelRules, MessageBoxWords) {
    const std::pair<const char*, int> icons[] = {{"MB_ICONEXCLAMATION", 48}, {"MB_ICONINFORMATION", 64},
                                                 {"MB_ICONQUESTION", 32},    {"MB_ICONSTOP", 16},
                                                 {"mb_iconstop", -1}};
    // Words must match exactly: the lowercase mb_iconstop is not found and, read as int16_t, gives
    // -1.
    for (const auto& [w, v] : icons) EXPECT_EQ(std::int16_t(LookupWord(kAlertIconWords, w)), v) << w;
    const std::pair<const char*, int> buttons[] = {{"MB_ABORTRETRYIGNORE", 2}, {"MB_OK", 0}, {"MB_OKCANCEL", 1},
                                                   {"MB_RETRYCANCEL", 5},      {"MB_YESNO", 4}, {"MB_YESNOCANCEL", 3},
                                                   {"MB_CANCEL", -1}};
    // MB_CANCEL is not among the button words and gives -1.
    for (const auto& [w, v] : buttons) EXPECT_EQ(std::int16_t(LookupWord(kAlertButtonWords, w)), v) << w;
    const std::pair<const char*, int> kinds[] = {{"AlertAtOnce", 0}, {"AlertProperty", 1}, {"AlertOkApply", 2},
                                                 {"AlertDialog", 3}, {"Alert", -1}};
    // Kind words need their full spelling; Alert alone gives -1.
    for (const auto& [w, v] : kinds) EXPECT_EQ(std::int16_t(LookupWord(kAlertKindWords, w)), v) << w;
}

TEST_F(ModelRules, ExclusiveRows) {
    // Each case is an Exclusive value and the number of rows it should give.
    struct Case {
        const char* value;
        int rows;
    } cases[] = {
        {"{ ZKT_PrintQuality Judge1 Judge2 Item3 Alert4 Transact5 Transact6 Judge7 "
         "ZKT_DriverType NULL NULL NULL NULL NULL NULL NULL }",
         2},
        {"{ { ZKT_PrintQuality Judge1 Judge2 Item3 Alert4 Transact5 Transact6 Judge7 } }", 1},
        {"{ ZKT_PrintQuality }", 1},  // a started row is kept with the rest 0
        {"{ }", 0},
    };
    for (const Case& c : cases) {
        StatePtr s = Compile(std::string("*Exclusive: ") + c.value + "\n");
        ASSERT_NE(s, nullptr);
        // Every value, the empty braces included, counts as one taken statement.
        EXPECT_EQ(s->statementsTaken, 1u) << c.value;
        EXPECT_EQ(Count(s->exclusiveRows), c.rows) << c.value;
    }
    StatePtr s = Compile(std::string("*Exclusive: ") + cases[0].value + "\n");
    const ExclusiveRow* r = s->exclusiveRows;
    EXPECT_EQ(r->symbol, 56);
    // Each field of the first row holds a reference of its own kind, numbered 1 to 7 in field
    // order, and each keeps that number in its low bits.
    const RuleRef refs[] = {r->hideJudge, r->disableJudge, r->item, r->alert,
                            r->firstTransact, r->secondTransact, r->thirdJudge};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Low(refs[i]), std::uint64_t(i + 1)) << i;
    EXPECT_EQ(r->next->symbol, 116);
}

TEST_F(ModelRules, FieldsAreTokens) {
    // A comma is a field of its own and shifts the cycle; parentheses count too.
    StatePtr s = Compile(
        "*Transact 1: { Judge1, Action2 }\n"
        "*Transact 2: { ( Judge1 ) Action2 }\n");
    ASSERT_NE(s, nullptr);
    // The first Transact pairs Judge1 with the comma as its action; Action2 then starts a second
    // entry in the judge field, where it is refused.
    auto* t1 = static_cast<const TransactEntry*>(s->transacts->first);
    ASSERT_EQ(Count(t1), 2);
    EXPECT_EQ(Low(t1->judge), 1u);
    EXPECT_EQ(t1->action.number, 0u);  // ","
    EXPECT_EQ(t1->next->judge.number, 0u);  // "Action2" in a Judge field
    // Each Transact statement is a list node of its own, so the entries of the second statement
    // hang off transacts->next.
    auto* t2 = static_cast<const TransactEntry*>(s->transacts->next->first);
    ASSERT_EQ(Count(t2), 2);
    EXPECT_EQ(t2->judge.number, 0u);  // "("
    EXPECT_EQ(Low(t2->action), 0u);   // "Judge1" in an Action field
    EXPECT_EQ(t2->next->judge.number, 0u);  // ")"
    EXPECT_EQ(Low(t2->next->action), 2u);
}

TEST_F(ModelRules, RefusedStatements) {
    const char* cases[] = {
        "*Item 0: { IDS_PAPERSIZE_A4 NULL NULL NULL }\n",  // number 0
        "*Item: { IDS_PAPERSIZE_A4 NULL NULL NULL }\n",    // no number
        "*Action 2: ZKT_PrintQuality 600\n",              // no braces: ends before its closing brace
        "*Transact 3: { { Judge1 Action1 }\n",            // unbalanced: the lexer refuses it
        "*Alert 4: ( Judge1 )\n",
        "*Exclusive: ZKT_PrintQuality Judge1\n",
    };
    // Each refused statement still yields a compiled state, but nothing is taken and every rule
    // list stays null.
    for (const char* text : cases) {
        StatePtr s = Compile(text);
        ASSERT_NE(s, nullptr) << text;
        EXPECT_EQ(s->statementsTaken, 0u) << text;
        EXPECT_EQ(s->items, nullptr);
        EXPECT_EQ(s->actions, nullptr);
        EXPECT_EQ(s->transacts, nullptr);
        EXPECT_EQ(s->alerts, nullptr);
        EXPECT_EQ(s->exclusiveRows, nullptr);
    }
}

}  // namespace
