// Control rows and the rules, against a small model: the radio list of the
// TrueType mode (rdmTTFont: 2284 best, 2285 bitmap, 2286 table) with Item
// rules (2285 hidden while duplex is on and disabled while the stamp is on,
// 2286 locked while duplex is on) and alerts, and the N-up switch with rules
// of the whole row (hidden while the stamp is on, disabled while duplex is
// on, locked while the stamp is on).
#include <gtest/gtest.h>

#include <vector>

#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "tests/ui64/engine/engine_model_fixture.h"
#include "ui64/engine/control_state.h"
#include "ui64/engine/engine_state.h"

using namespace core;
using enginetest::Control;
using enginetest::Page;

namespace {

// Two Judges test the stamp and duplex switches. An Item row reads option, hide, disable and lock
// condition. In an Exclusive row, columns two and three hide and disable the whole feature, four
// and five name its Item and Alert lists, and the eighth locks it. The Alert list holds two
// entries, stamp then duplex, and only the second names answers: OK runs UndoDuplex and Cancel
// runs TurnNupOn.
constexpr const char* kModel =
    "*FileVersion: 7.94\n"
    "*UIResDLLName: \"Dalvex64.dll\"\n"
    "*OpenUI *ZKT_IDC_EDIT_CHOICE_STAMP: Boolean\n"
    "*DefaultZKT_IDC_EDIT_CHOICE_STAMP: False\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_IDC_EDIT_CHOICE_DUPLEX: Boolean\n"
    "*DefaultZKT_IDC_EDIT_CHOICE_DUPLEX: False\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_IDC_EDIT_CHOICE_NUP: Boolean\n"
    "*DefaultZKT_IDC_EDIT_CHOICE_NUP: False\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_RADIOLIST_8: PickOne\n"
    "*ZKT_RADIOLIST_8 IDC_USER_TTF_RADIO_BEST: \"\"\n"
    "*ZKT_RADIOLIST_8 IDC_USER_TTF_RADIO_BITMAP: \"\"\n"
    "*ZKT_RADIOLIST_8 IDC_USER_TTF_RADIO_TABLE: \"\"\n"
    "*DefaultZKT_RADIOLIST_8: IDC_USER_TTF_RADIO_BEST\n"
    "*CloseUI\n"
    "*Judge 1=StampOn: (ZKT_IDC_EDIT_CHOICE_STAMP == 1)\n"
    "*Judge 2=DuplexOn: (ZKT_IDC_EDIT_CHOICE_DUPLEX == 1)\n"
    "*Item 1=TtfItems: {\n"
    "  IDC_USER_TTF_RADIO_BITMAP DuplexOn StampOn NULL\n"
    "  IDC_USER_TTF_RADIO_TABLE NULL NULL DuplexOn\n"
    "}\n"
    "*Action 1=DuplexOff: { ZKT_IDC_EDIT_CHOICE_DUPLEX 0 }\n"
    "*Action 2=NupOn: { ZKT_IDC_EDIT_CHOICE_NUP 1 }\n"
    "*Transact 1=UndoDuplex: { DuplexOn DuplexOff }\n"
    "*Transact 2=TurnNupOn: { DuplexOn NupOn }\n"
    "*AlertAction 1=DuplexAnswers: { IDOKBUTTON UndoDuplex NULL NULL IDCANCELBUTTON TurnNupOn NULL NULL }\n"
    "*Alert 1=TtfAlerts: { StampOn ZKT_DuplexOnMessage MB_ICONEXCLAMATION MB_OKCANCEL AlertAtOnce NULL\n"
    "  DuplexOn ZKT_DuplexOnMessage MB_ICONEXCLAMATION MB_OKCANCEL AlertAtOnce DuplexAnswers }\n"
    "*Exclusive: {\n"
    "  ZKT_RADIOLIST_8 NULL NULL TtfItems TtfAlerts NULL NULL NULL\n"
    "  ZKT_IDC_EDIT_CHOICE_NUP StampOn DuplexOn NULL NULL NULL NULL StampOn\n"
    "}\n";

// Setting ids that Rules and the tests write; the model's Judges and Actions reach them through
// its features.
constexpr uint16_t kStamp = sid::rdmFuncSelectWaterMark;
constexpr uint16_t kDuplex = sid::rdmFuncSelectDuplex;
constexpr uint16_t kNup = sid::rdmFuncSelectNup;
// Message-box results.
constexpr int kIdOk = 1, kIdCancel = 2, kIdYes = 6;
// Option ids of the three radio buttons, in pick-list order.
constexpr uint16_t kBest = 2284, kBitmap = 2285, kTable = 2286;

class ControlStateTest : public enginetest::EngineModelTest {
protected:
    // HasFatalFailure returns early because an ASSERT inside a helper only stops that helper. The
    // pick list and N-up have rule rows, but duplex appears only in Judges and Actions, so its
    // node has none.
    void SetUp() override {
        EngineModelTest::SetUp();
        if (HasFatalFailure()) return;
        UseModel(kModel);
        if (HasFatalFailure()) return;
        ttf_ = Feature("ZKT_RADIOLIST_8");
        nup_ = Feature("ZKT_IDC_EDIT_CHOICE_NUP");
        duplex_ = Feature("ZKT_IDC_EDIT_CHOICE_DUPLEX");
        ASSERT_NE(ttf_, nullptr);
        ASSERT_NE(nup_, nullptr);
        ASSERT_NE(duplex_, nullptr);
        ASSERT_NE(ttf_->ruleRow, nullptr);
        ASSERT_EQ(duplex_->ruleRow, nullptr);
        Rules(0, 0);
    }
    // Clearing the change marks after writing keeps these two writes from counting as changes in
    // the staleness tests.
    void Rules(int stamp, int duplex) {
        Set(kStamp, stamp);
        Set(kDuplex, duplex);
        ClearMarks();
    }
    FeatureNode* ttf_ = nullptr;
    FeatureNode* nup_ = nullptr;
    FeatureNode* duplex_ = nullptr;
};

// ---- control-event chain

struct ChainLog {
    // Each entry is row * 1000 + message, so both who was asked and with what show in one number.
    std::vector<int> calls;
};
// Global for the same reason as the fake handlers: the module procedures have no slot for a log.
// Tests set it back to null when done so no later call writes through a dead pointer.
ChainLog* g_chain = nullptr;

// Each instantiation is a separate function with its own row number and fixed answer.
template <int Row, int Answer>
int Recording(PrinterContext*, PageDescriptor*, ControlDescriptor*, uint32_t msg, WPARAM, LPARAM, void*) {
    if (g_chain) g_chain->calls.push_back(Row * 1000 + int(msg));
    return Answer;
}

// Row 1 answers 0, so the walk goes on. Row 2 has no message procedure and is passed over. Row 3
// answers 7, which ends the walk before row 4, giving the log {1272, 3272} and the result 7.
TEST_F(ControlStateTest, ChainAsksModulesInOrderUntilOneAnswers) {
    ChainLog log;
    g_chain = &log;
    std::vector<FeatureModuleEntry> rows = {
        {0, nullptr, nullptr, Recording<1, 0>, nullptr},
        {0, nullptr, nullptr, nullptr, nullptr},  // no message procedure: passed over
        {0, nullptr, nullptr, Recording<3, 7>, nullptr},
        {0, nullptr, nullptr, Recording<4, 9>, nullptr},
    };
    UseModules(rows);
    ControlDescriptor c = Control(kBest, ttf_);
    EXPECT_EQ(ui::DispatchControlEvent(ctx_, nullptr, &c, 272, 0, 0), 7);
    EXPECT_EQ(log.calls, (std::vector<int>{1272, 3272})) << "the first nonzero answer stops the chain";

    // When every row answers 0, every row is asked and the result is 0.
    std::vector<FeatureModuleEntry> silent = {
        {0, nullptr, nullptr, Recording<1, 0>, nullptr},
        {0, nullptr, nullptr, Recording<2, 0>, nullptr},
    };
    log.calls.clear();
    UseModules(silent);
    EXPECT_EQ(ui::DispatchControlEvent(ctx_, nullptr, &c, 15, 0, 0), 0);
    EXPECT_EQ(log.calls, (std::vector<int>{1015, 2015}));
    g_chain = nullptr;

    // A null module list gives 0 without asking anyone.
    ctx_->workArea->moduleList = nullptr;
    EXPECT_EQ(ui::DispatchControlEvent(ctx_, nullptr, &c, 15, 0, 0), 0) << "no module list";
}

// ---- option values of the controls

TEST_F(ControlStateTest, ItemValueOfOptionNodes) {
    // items starts at a dummy so that a reset to null can be seen.
    const ExclusiveItem unset{};
    const ExclusiveItem* items = &unset;
    // The pick list's option data is a linked list of entries; the first is 2284 and the next
    // 2285.
    const auto* first = static_cast<const OptionEntry*>(ttf_->optionData);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ui::GetControlItemValue(ttf_, first, &items), kBest);
    EXPECT_EQ(items, ttf_->ruleRow->item.target) << "a pick list with Items gives the list";
    // The out pointer may be null when the caller wants only the value.
    EXPECT_EQ(ui::GetControlItemValue(ttf_, first->next, nullptr), kBitmap);

    // A pick list without a row, a Boolean and a String node.
    FeatureNode noRow = *ttf_;
    // A pick list without a rule row gives the value but no Item list.
    noRow.ruleRow = nullptr;
    EXPECT_EQ(ui::GetControlItemValue(&noRow, first, &items), kBest);
    EXPECT_EQ(items, nullptr);
    EXPECT_EQ(ui::GetControlItemValue(duplex_, duplex_->optionData, &items), 0);
    EXPECT_EQ(items, nullptr);
    FeatureNode text = *ttf_;
    text.type = kTypeString;
    // For a String node the value is the first word of its data, 4321 here, and the Item list
    // still comes from the rule row.
    const uint16_t stringNode[4] = {4321, 0, 0, 0};
    EXPECT_EQ(ui::GetControlItemValue(&text, stringNode, &items), 4321);
    EXPECT_EQ(items, ttf_->ruleRow->item.target);
    // An option value 0 gives no list.
    OptionEntry zero{};
    EXPECT_EQ(ui::GetControlItemValue(ttf_, &zero, &items), 0);
    EXPECT_EQ(items, nullptr);
}

// ---- hide and disable state

TEST_F(ControlStateTest, HideStateByRowAndOption) {
    // 2285 is hidden only while duplex is on, by its Item; 2284 and 2286 have no hide condition.
    // Any control bound to N-up, 2200 here, is hidden while the stamp is on, by the row. A null
    // feature gives 0.
    struct Case {
        int stamp, duplex;
        uint16_t control;
        bool nupFeature;
        int hidden;
    } cases[] = {
        {0, 0, kBitmap, false, 0}, {0, 1, kBitmap, false, 1}, {1, 0, kBitmap, false, 0},
        {0, 1, kBest, false, 0},   {0, 1, kTable, false, 0},  {0, 0, 2200, true, 0},
        {1, 0, 2200, true, 1},     {0, 1, 2200, true, 0},
    };
    for (const Case& c : cases) {
        Rules(c.stamp, c.duplex);
        SCOPED_TRACE(testing::Message() << "control " << c.control << " stamp " << c.stamp << " duplex " << c.duplex);
        EXPECT_EQ(ui::EvaluateControlRule(ctx_, c.nupFeature ? nup_ : ttf_, c.control), c.hidden);
    }
    EXPECT_EQ(ui::EvaluateControlRule(ctx_, nullptr, kBitmap), 0);
}

// The always-hidden control answers 1 for any bound feature, with or without rules or a stamp, and
// 0 when no feature is bound.
TEST_F(ControlStateTest, EmfSpoolSwitchIsHiddenWheneverBound) {
    for (int stamp : {0, 1}) {
        Rules(stamp, 0);
        EXPECT_EQ(ui::EvaluateControlRule(ctx_, duplex_, ui::kAlwaysHiddenControl), 1) << "a feature without rules";
        EXPECT_EQ(ui::EvaluateControlRule(ctx_, nup_, ui::kAlwaysHiddenControl), 1);
    }
    EXPECT_EQ(ui::EvaluateControlRule(ctx_, nullptr, ui::kAlwaysHiddenControl), 0) << "unbound";
}

// 2285 is disabled by the stamp and N-up by duplex. The result is only returned: the state 0x9,
// hidden plus disable bits 0x8, is left as it was. A control without a feature answers from its
// stored bits, so 0x4 gives 1.
TEST_F(ControlStateTest, DisableStateByRowAndOptionKeepsStateBits) {
    struct Case {
        int stamp, duplex;
        uint16_t control;
        bool nupFeature;
        int disabled;
    } cases[] = {
        {0, 0, kBitmap, false, 0}, {1, 0, kBitmap, false, 1}, {0, 1, kBitmap, false, 0}, {1, 0, kBest, false, 0},
        {0, 0, 2200, true, 0},     {0, 1, 2200, true, 1},     {1, 0, 2200, true, 0},
    };
    for (const Case& c : cases) {
        Rules(c.stamp, c.duplex);
        ControlDescriptor control = Control(c.control, c.nupFeature ? nup_ : ttf_);
        control.state = 0x9;  // hidden, disable state 2
        SCOPED_TRACE(testing::Message() << "control " << c.control << " stamp " << c.stamp << " duplex " << c.duplex);
        EXPECT_EQ(ui::GetControlDisabledState(ctx_, nullptr, &control), c.disabled);
        EXPECT_EQ(control.state, 0x9) << "the caller stores the state";
    }
    // Without a feature the stored bits stand.
    ControlDescriptor unbound = Control(kBitmap);
    unbound.state = 0x4;
    EXPECT_EQ(ui::GetControlDisabledState(ctx_, nullptr, &unbound), 1);
}

// A module that decides the disable state of control 2285 (enabled) and of
// 2284 (disabled); for 2286 it answers without deciding.
int DecidingModule(PrinterContext*, uint32_t event, void* param, void*) {
    if (event != kEventControlEnableState) return 0;
    auto* query = static_cast<StateQuery*>(param);
    ControlDescriptor* c = query->control;
    if (c->controlId == kBitmap || c->controlId == kBest) {
        c->state = uint16_t((c->state & ~0xC) | (c->controlId == kBest ? 0x4 : 0));
        query->decided = 1;
        return 1;
    }
    return c->controlId == kTable ? 1 : 0;
}

// The module's decision wins over the rules: 2285 is enabled though the stamp would disable it,
// and 2284 is disabled though the rules enable it. The module's write to the queried descriptor
// does not show in the caller's one, which keeps 0x4 and 0.
TEST_F(ControlStateTest, ModuleAnsweringEventThreeOverridesTheRules) {
    std::vector<FeatureModuleEntry> rows = {{0, nullptr, nullptr, nullptr, DecidingModule}};
    UseModules(rows);
    Rules(1, 0);  // the rules disable 2285
    ControlDescriptor bitmap = Control(kBitmap, ttf_);
    bitmap.state = 0x4;
    EXPECT_EQ(ui::GetControlDisabledState(ctx_, nullptr, &bitmap), 0);
    EXPECT_EQ(bitmap.state, 0x4);
    Rules(0, 0);  // the rules enable 2284
    ControlDescriptor best = Control(kBest, ttf_);
    EXPECT_EQ(ui::GetControlDisabledState(ctx_, nullptr, &best), 1);
    EXPECT_EQ(best.state, 0);
    // Answered without deciding: the rules decide.
    ControlDescriptor table = Control(kTable, nup_);
    Rules(0, 1);
    EXPECT_EQ(ui::GetControlDisabledState(ctx_, nullptr, &table), 1);
}

TEST_F(ControlStateTest, DeviceFontListIsDecidedByTheTrueTypeModule) {
    // The context's own module rows: the TrueType substitution row answers
    // event 3 for the device-font list 2384.
    ControlDescriptor fonts = Control(2384, nup_);
    // 2384 is bound to N-up so that the rules can be steered with duplex. The context's own
    // modules decide it only on page 4004 while rdmCallSrc is 1; with rdmCallSrc 0 it is disabled
    // on any page whatever the rules say.
    std::vector<ControlDescriptor> none;
    PageDescriptor trueTypePage = Page(4004, none);
    PageDescriptor otherPage = Page(1009, none);
    Set(sid::rdmCallSrc, 1);
    Rules(0, 0);
    EXPECT_EQ(ui::GetControlDisabledState(ctx_, &trueTypePage, &fonts), 1);
    EXPECT_EQ(ui::GetControlDisabledState(ctx_, &otherPage, &fonts), 0) << "not decided: the rules enable it";
    Rules(0, 1);
    EXPECT_EQ(ui::GetControlDisabledState(ctx_, &otherPage, &fonts), 1) << "not decided: the rules disable it";
    Set(sid::rdmCallSrc, 0);
    Rules(0, 0);
    EXPECT_EQ(ui::GetControlDisabledState(ctx_, &otherPage, &fonts), 1) << "nothing called the driver";
    EXPECT_EQ(fonts.state, 0);
}

// ---- staleness

TEST_F(ControlStateTest, ConditionReadsChangedSetting) {
    // A cell whose first word is 1 names a setting in its second word; 2 is a constant; {3,10}
    // ends the walk, as does a first word of 10. Cells after the end are never read, so afterEnd's
    // duplex read is not seen.
    const ConditionCell reads[] = {{1, kDuplex}, {2, 1}, {3, 1}, {3, 10}};
    const ConditionCell constant[] = {{2, kDuplex}, {2, 1}, {3, 1}, {3, 10}};
    const ConditionCell afterEnd[] = {{1, kStamp}, {3, 10}, {1, kDuplex}, {3, 10}};
    const ConditionCell endWord[] = {{10, 0}, {1, kDuplex}, {3, 10}};
    ClearMarks();
    EXPECT_EQ(ui::ConditionUsesChangedSetting(ctx_, reads), 0);
    // A write sets change mark 1 even when the value stays the same.
    Set(kDuplex, 0);  // written: change mark 1
    EXPECT_EQ(ui::ConditionUsesChangedSetting(ctx_, reads), 1);
    EXPECT_EQ(ui::ConditionUsesChangedSetting(ctx_, constant), 0) << "an operand is no setting";
    EXPECT_EQ(ui::ConditionUsesChangedSetting(ctx_, afterEnd), 0) << "the end operator ends the walk";
    EXPECT_EQ(ui::ConditionUsesChangedSetting(ctx_, endWord), 0) << "a word 10 in operator position ends it";
    EXPECT_EQ(ui::ConditionUsesChangedSetting(ctx_, nullptr), 0);
    // Changing the mark field to 2 while keeping the other flag bits shows that only mark 1
    // counts.
    D(kDuplex)->flags = (D(kDuplex)->flags & ~kFlagChangeMark) | 2;
    EXPECT_EQ(ui::ConditionUsesChangedSetting(ctx_, reads), 0) << "only change mark 1 counts";
}

TEST_F(ControlStateTest, HideStateIsStaleWhenItsConditionReadsAChangedSetting) {
    // A state is stale when one of its hide conditions reads a setting with change mark 1, or when
    // the stored state differs from what the rules give.
    ControlDescriptor nup = Control(2200, nup_);
    ControlDescriptor bitmap = Control(kBitmap, ttf_);
    Rules(0, 0);
    EXPECT_EQ(ui::IsHideStateStale(ctx_, &nup), 0);
    EXPECT_EQ(ui::IsHideStateStale(ctx_, &bitmap), 0);
    // The stamp switch is written with its old value: the state is the same,
    // but the row's hide condition reads a changed setting.
    Set(kStamp, 0);
    EXPECT_EQ(ui::EvaluateControlRule(ctx_, nup_, 2200), 0);
    EXPECT_EQ(ui::IsHideStateStale(ctx_, &nup), 1);
    // 2285's only hide condition is its Item's DuplexOn, so a stamp write leaves it fresh.
    EXPECT_EQ(ui::IsHideStateStale(ctx_, &bitmap), 0) << "its hide conditions read duplex only";
    ClearMarks();
    Set(kDuplex, 0);
    EXPECT_EQ(ui::IsHideStateStale(ctx_, &bitmap), 1) << "an Item's hide condition";
    ClearMarks();
    // A stored state that differs from the rules.
    nup.state = 1;
    EXPECT_EQ(ui::IsHideStateStale(ctx_, &nup), 1);
    // A control without a feature is stale only when its stored state is not the 0 the rules give.
    ControlDescriptor unbound = Control(2200);
    EXPECT_EQ(ui::IsHideStateStale(ctx_, &unbound), 0);
    unbound.state = 1;
    EXPECT_EQ(ui::IsHideStateStale(ctx_, &unbound), 1);
}

// The same two tests for the disable state: N-up's disable condition reads duplex and 2285's reads
// the stamp. A stored 0x4 matches the rules' disabled answer, so it is not stale.
TEST_F(ControlStateTest, DisableStateIsStaleWhenItsConditionReadsAChangedSetting) {
    ControlDescriptor nup = Control(2200, nup_);
    ControlDescriptor bitmap = Control(kBitmap, ttf_);
    Rules(0, 0);
    EXPECT_EQ(ui::IsDisableStateStale(ctx_, nullptr, &nup), 0);
    Set(kDuplex, 0);
    EXPECT_EQ(ui::IsDisableStateStale(ctx_, nullptr, &nup), 1);
    EXPECT_EQ(ui::IsDisableStateStale(ctx_, nullptr, &bitmap), 0) << "its disable conditions read the stamp only";
    ClearMarks();
    Set(kStamp, 0);
    EXPECT_EQ(ui::IsDisableStateStale(ctx_, nullptr, &bitmap), 1);
    ClearMarks();
    Rules(1, 0);  // the rules now disable 2285; its stored state says enabled
    EXPECT_EQ(ui::IsDisableStateStale(ctx_, nullptr, &bitmap), 1);
    bitmap.state = 0x4;
    EXPECT_EQ(ui::IsDisableStateStale(ctx_, nullptr, &bitmap), 0);
}

// ---- lookups by window

TEST_F(ControlStateTest, PagesAndControlsByWindow) {
    // The handles are only compared, never used as windows. c1 is a control's window, so no page
    // matches it.
    const HWND a = reinterpret_cast<HWND>(0x100), b = reinterpret_cast<HWND>(0x200);
    const HWND c1 = reinterpret_cast<HWND>(0x101), c2 = reinterpret_cast<HWND>(0x201);
    std::vector<ControlDescriptor> first = {Control(2001), Control(2002)};
    std::vector<ControlDescriptor> second = {Control(2101), Control(2102)};
    first[1].window = c1;
    second[0].window = c2;
    second[1].window = c1;  // a second row of the same window: the first in table order wins
    std::vector<PageDescriptor> pages = {Page(1001, first), Page(1002, second)};
    pages[0].window = a;
    pages[1].window = b;
    UsePages(pages);
    EXPECT_EQ(ui::FindPageByWindow(ctx_, b), &pages[1]);
    EXPECT_EQ(ui::FindPageByWindow(ctx_, a), &pages[0]);
    EXPECT_EQ(ui::FindPageByWindow(ctx_, c1), nullptr);
    // Pages that are not shown keep a null window, so a null window must match no page.
    EXPECT_EQ(ui::FindPageByWindow(ctx_, nullptr), nullptr) << "pages not shown have no window";
    // With a null page every page is searched in table order, so first[1] wins over second[1];
    // with a page given only that page is searched.
    EXPECT_EQ(ui::FindControlByWindow(ctx_, nullptr, c1), &first[1]);
    EXPECT_EQ(ui::FindControlByWindow(ctx_, &pages[1], c1), &second[1]);
    EXPECT_EQ(ui::FindControlByWindow(ctx_, nullptr, c2), &second[0]);
    EXPECT_EQ(ui::FindControlByWindow(ctx_, &pages[0], c2), nullptr);
    EXPECT_EQ(ui::FindControlByWindow(ctx_, nullptr, nullptr), nullptr);
}

// ---- administrator locks

TEST_F(ControlStateTest, LockByItemRowOrLockBit) {
    // A lockItem of 0 never locks. Otherwise an Item or row lock condition, where one exists,
    // decides alone and the lock bit is not read. With neither, the lock-bit setting decides, and
    // without a lock-bit item the answer is 0.
    constexpr uint16_t kLockBit = sid::rdmLock000InfoBitTray;
    struct Case {
        const char* what;
        uint16_t control;
        bool nupFeature;
        int16_t lockItem;
        int stamp, duplex, lockBit;
        int locked;
    } cases[] = {
        {"Item third condition holds", kTable, false, 1, 0, 1, 0, 1},
        {"Item third condition fails, the lock bit is not asked", kTable, false, 1, 0, 0, 1, 0},
        {"no Item condition, no row condition: the lock bit", kBitmap, false, 1, 0, 0, 1, 1},
        {"lock bit clear", kBitmap, false, 1, 0, 0, 0, 0},
        {"row third condition holds", 2200, true, 1, 1, 0, 0, 1},
        {"row third condition fails", 2200, true, 1, 0, 0, 1, 0},
        {"no lock item", kTable, false, 0, 0, 1, 1, 0},
        {"lock bit alone, no rules", 2201, false, 1, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        Rules(c.stamp, c.duplex);
        Set(kLockBit, c.lockBit);
        // 2201 is bound to duplex, whose node has no rule row, so only the lock bit can decide.
        ControlDescriptor control = Control(c.control, c.nupFeature ? nup_ : (c.control == 2201 ? duplex_ : ttf_));
        control.lockItem = c.lockItem;
        control.lockBitItem = int16_t(kLockBit);
        EXPECT_EQ(ui::IsControlLockedByRule(ctx_, &control), c.locked) << c.what;
    }
    ControlDescriptor noBit = Control(kBitmap, ttf_);
    noBit.lockItem = 1;
    Set(kLockBit, 1);
    EXPECT_EQ(ui::IsControlLockedByRule(ctx_, &noBit), 0) << "no lock-bit item";
}

// The "Print on both sides" box carries the duplex lock bit. The lock icon
// and its message follow whether the lock holds: a duplex lock set before
// the duplex unit went holds nothing, while a lock of another kind holds
// without the unit.
TEST_F(ControlStateTest, ADuplexLockShowsOnlyWithTheDuplexUnit) {
    // The duplex lock bit counts only while rdmSourceOptionTypeDuplex is nonzero; the tray bit
    // counts without it. Either way the stored bit is left unchanged.
    const struct {
        const char* what;
        uint16_t lockBit;
        int unit, bit;
        int locked;
    } cases[] = {
        {"duplex lock, the unit installed", sid::rdmLock000InfoBitDuplex, 1, 1, 1},
        {"duplex lock kept after the unit went", sid::rdmLock000InfoBitDuplex, 0, 1, 0},
        {"no duplex lock, the unit installed", sid::rdmLock000InfoBitDuplex, 1, 0, 0},
        {"no duplex lock, no unit", sid::rdmLock000InfoBitDuplex, 0, 0, 0},
        {"tray lock without the duplex unit", sid::rdmLock000InfoBitTray, 0, 1, 1},
    };
    for (const auto& c : cases) {
        Rules(0, 0);
        Set(sid::rdmSourceOptionTypeDuplex, c.unit);
        Set(sid::rdmLock000InfoBitDuplex, 0);
        Set(sid::rdmLock000InfoBitTray, 0);
        Set(c.lockBit, c.bit);
        ControlDescriptor box = Control(2201, duplex_);
        box.lockItem = int16_t(c.lockBit);
        box.lockBitItem = int16_t(c.lockBit);
        EXPECT_EQ(ui::IsControlLockedByRule(ctx_, &box), c.locked) << c.what;
        EXPECT_EQ(core::GetSettingInt(ctx_, c.lockBit), c.bit) << "the bit stays as stored: " << c.what;
    }
}

TEST_F(ControlStateTest, LockConditions) {
    // Option 0 asks the row's eighth column; another option asks its Item's lock condition. A
    // missing Item, a missing lock condition or a null row gives 0. The feature form takes the row
    // from the feature and gives 0 for a feature without one.
    Rules(1, 1);
    EXPECT_EQ(ui::EvaluateLockCondition(nup_->ruleRow, 0, ctx_), 1);
    EXPECT_EQ(ui::EvaluateLockCondition(ttf_->ruleRow, 0, ctx_), 0) << "the row has no third condition";
    EXPECT_EQ(ui::EvaluateLockCondition(ttf_->ruleRow, kTable, ctx_), 1);
    EXPECT_EQ(ui::EvaluateLockCondition(ttf_->ruleRow, kBitmap, ctx_), 0) << "an Item without third condition";
    EXPECT_EQ(ui::EvaluateLockCondition(ttf_->ruleRow, kBest, ctx_), 0) << "no Item for the option";
    EXPECT_EQ(ui::EvaluateLockCondition(nullptr, 0, ctx_), 0);
    EXPECT_EQ(ui::EvaluateFeatureLockRule(ttf_, kTable, ctx_), 1);
    EXPECT_EQ(ui::EvaluateFeatureLockRule(duplex_, 0, ctx_), 0);
    EXPECT_EQ(ui::EvaluateFeatureLockRule(nullptr, 0, ctx_), 0);
    Rules(0, 0);
    EXPECT_EQ(ui::EvaluateFeatureLockRule(ttf_, kTable, ctx_), 0);
}

// ---- alerts and answers

const AlertEntry* Alerts(const FeatureNode* f) { return static_cast<const AlertEntry*>(f->ruleRow->alert.target); }

// The list is walked in order and the first entry whose condition holds wins: with both switches
// on, the stamp entry ahead of the duplex one. GetActiveAlert gives the message id from the same
// walk.
TEST_F(ControlStateTest, ActiveAlertIsTheFirstThatHolds) {
    const AlertEntry* list = Alerts(ttf_);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->next, nullptr);
    Rules(0, 0);
    EXPECT_EQ(ui::FindActiveAlert(list, ctx_), nullptr);
    Rules(0, 1);
    EXPECT_EQ(ui::FindActiveAlert(list, ctx_), list->next);
    Rules(1, 1);
    EXPECT_EQ(ui::FindActiveAlert(list, ctx_), list);
    EXPECT_EQ(ui::FindActiveAlert(nullptr, ctx_), nullptr);
    // The message id of the same walk.
    EXPECT_EQ(GetActiveAlert(ttf_, ctx_), list->messageId);
}

// Each case first sets duplex 1 and N-up 0. OK runs UndoDuplex: DuplexOn holds, so DuplexOff
// writes duplex 0. Cancel runs TurnNupOn, which writes N-up 1. Yes and 0 match no entry and
// nothing runs. The return is 0 in every case.
TEST_F(ControlStateTest, AnswerRunsTheTransactsOfItsEntryOnly) {
    const AlertEntry* alert = Alerts(ttf_)->next;
    struct Case {
        int answer;
        int duplexAfter, nupAfter;
    } cases[] = {
        {kIdOk, 0, 0},      // undo the duplex
        {kIdCancel, 1, 1},  // keep it, turn N-up on
        {kIdYes, 1, 0},     // no entry: nothing runs
        {0, 1, 0},
    };
    for (const Case& c : cases) {
        Rules(0, 1);
        Set(kNup, 0);
        EXPECT_EQ(ui::RunAlertAnswer(alert, c.answer, ctx_), 0) << c.answer;
        EXPECT_EQ(int32_t(GetSettingValue(ctx_, kDuplex)), c.duplexAfter) << c.answer;
        EXPECT_EQ(int32_t(GetSettingValue(ctx_, kNup)), c.nupAfter) << c.answer;
    }
    Rules(0, 1);
    // A null first argument still runs the OK Transact.
    EXPECT_EQ(ui::ResolveAlertAnswer(nullptr, alert, kIdOk, ctx_), 0);
    EXPECT_EQ(int32_t(GetSettingValue(ctx_, kDuplex)), 0);
    // The stamp alert names no answer entries, and a null alert also gives 0.
    EXPECT_EQ(ui::RunAlertAnswer(Alerts(ttf_), kIdOk, ctx_), 0) << "an alert without answer entries";
    EXPECT_EQ(ui::RunAlertAnswer(nullptr, kIdOk, ctx_), 0);
}

TEST_F(ControlStateTest, AnswerEndedByAPageActionGivesItsId) {
    // An answer entry naming a page and control of a page not shown: the
    // Transacts run, the focus has no window to go to.
    auto* entry = const_cast<AlertActionEntry*>(
        static_cast<const AlertActionEntry*>(Alerts(ttf_)->next->alertAction.target));
    auto* transact = const_cast<TransactEntry*>(static_cast<const TransactEntry*>(entry->transact.target));
    auto* action = const_cast<ActionEntry*>(static_cast<const ActionEntry*>(transact->action.target));
    std::vector<ControlDescriptor> controls = {Control(kBest, ttf_)};
    std::vector<PageDescriptor> pages = {Page(4004, controls)};
    UsePages(pages);
    entry->pageId = 4004;
    entry->controlId = kBest;
    action->targetKind = kActionTargetPage;
    action->targetId = 1009;
    Rules(0, 1);
    // The answer comes back as the page id, and duplex keeps 1 because the edited action no longer
    // writes it.
    EXPECT_EQ(ui::RunAlertAnswer(Alerts(ttf_)->next, kIdOk, ctx_), 1009);
    EXPECT_EQ(int32_t(GetSettingValue(ctx_, kDuplex)), 1) << "the page action ends the run";
}

// ---- the signed-length mark

TEST_F(ControlStateTest, SignedLengthMark) {
    // Controls bound to rdmAjstPosVer, rdmAjstPosHor or rdmCutPosAdjst mark their setting, and
    // AllowsNegativeNumbers follows the mark; rdmShiftMarginX leaves it at 0.
    struct Case {
        uint16_t setting;
        uint16_t marked;
    } cases[] = {
        {sid::rdmAjstPosVer, sid::rdmAjstPosVer},
        {sid::rdmAjstPosHor, sid::rdmAjstPosHor},
        {sid::rdmCutPosAdjst, sid::rdmCutPosAdjst},
        {sid::rdmShiftMarginX, 0},
    };
    for (const Case& c : cases) {
        ui::ClearSignedLengthSetting(ctx_);
        // The third argument binds the control to the setting's descriptor.
        ControlDescriptor control = Control(2300, nullptr, D(c.setting));
        ui::MarkSignedLengthSetting(ctx_, &control);
        EXPECT_EQ(ui::EngineStateOf(ctx_)->signedLengthSetting, c.marked) << c.setting;
        EXPECT_EQ(ui::AllowsNegativeNumbers(ctx_), c.marked ? 1 : 0);
    }
    // Another setting leaves the mark as it is.
    ControlDescriptor signedControl = Control(2300, nullptr, D(sid::rdmCutPosAdjst));
    ControlDescriptor plain = Control(2301, nullptr, D(sid::rdmShiftMarginX));
    ControlDescriptor unbound = Control(2302);
    // Marking a plain or unbound control after a signed one leaves the earlier mark in place; only
    // ClearSignedLengthSetting resets it to 0.
    ui::MarkSignedLengthSetting(ctx_, &signedControl);
    ui::MarkSignedLengthSetting(ctx_, &plain);
    ui::MarkSignedLengthSetting(ctx_, &unbound);
    EXPECT_EQ(ui::EngineStateOf(ctx_)->signedLengthSetting, sid::rdmCutPosAdjst);
    ui::ClearSignedLengthSetting(ctx_);
    EXPECT_EQ(ui::EngineStateOf(ctx_)->signedLengthSetting, 0);
    EXPECT_EQ(ui::AllowsNegativeNumbers(ctx_), 0);
}

}  // namespace
