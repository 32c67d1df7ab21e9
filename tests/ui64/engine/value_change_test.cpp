// Value change and rule conflicts without a window system: the decision
// table of an alert's style, icon and answer against kept or rolled back
// (answers given by a scripted message box), the rollback of what the
// alert's actions wrote, the deferred box of a numeric edit, the preset
// follow-up, the rule dialog's guard and the refresh kinds.
#include <gtest/gtest.h>

#include <vector>

#include "common/context/modules.h"
#include "common/model/model_records.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "tests/ui64/engine/engine_box_fixture.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/value_change.h"
#include "ui64/features/nup_choices.h"

namespace {

using namespace core;
using enginetest::ShownBoxes;
namespace sid = core::sid;

// What the feature modules were sent.
struct Seen {
    // Every event code RecordEvent receives, in arrival order; Saw scans it linearly, so a code
    // counts as seen however many times it came.
    std::vector<uint32_t> events;
    // Action numbers RecordAction receives; RefreshKinds compares the whole vector, so any other
    // action reaching the module during that test would fail it.
    std::vector<uint16_t> actions;
    // Control messages other than kMsgChoiceWritten, with their WPARAM; the rollback cases read
    // the last pair and expect kEventRolledBack carrying the alert's message id.
    std::vector<std::pair<uint32_t, WPARAM>> controlEvents;
    // The node taken from the parameter of the last kEventRuleDialog event, so a test can check
    // which rule node the dialog was raised for.
    const void* ruleDialogNode = nullptr;
};
// Global because the module callbacks are plain functions whose trailing void* is ignored; SetUp
// and several tests reset it with Seen{} so one case's records do not leak into the next.
Seen g_seen;

int RecordAction(PrinterContext*, uint16_t action, void*) {
    g_seen.actions.push_back(action);
    return 0;
}
// A written value goes to the N-up pair's answer, as the sheet's modules
// give it; every other message is recorded.
int RecordMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg, WPARAM wParam,
                  LPARAM lParam, void*) {
    // Choice writes are forwarded to the N-up handler instead of being recorded, so the last test
    // sees the paired setting follow the written one as it would on a real sheet.
    if (msg == ui::kMsgChoiceWritten)
        return ui::NupChoiceWritten(ctx, page, control, wParam, reinterpret_cast<ui::ChoiceWritten*>(lParam));
    g_seen.controlEvents.push_back({msg, wParam});
    return 0;
}
int RecordEvent(PrinterContext*, uint32_t event, void* param, void*) {
    g_seen.events.push_back(event);
    // The parameter is cast to RuleDialogEvent only for this event code; the parameters of other
    // events are never read.
    if (event == ui::kEventRuleDialog) g_seen.ruleDialogNode = static_cast<ui::RuleDialogEvent*>(param)->node;
    return 0;
}

// dmCopies above 3 raises the alert.
const ConditionCell kCopiesAboveThree[] = {{1, sid::dmCopies}, {2, 3}, {3, 6}, {3, 10}};
// This id has a text entry, which the tests expect to read "The scale is out of range."; 9999 is
// used elsewhere as an id without one.
constexpr uint16_t kScaleMessage = 428;  // string 235
// PrintMethodAcceptsItsStoredMessage expects this message to be accepted once rdmPrnMethod is 56,
// even when the box is answered Cancel.
constexpr uint16_t kStoredMessage = 459;  // string 10011

class ValueChange : public enginetest::EngineBoxTest {
protected:
    void SetUp() override {
        EngineBoxTest::SetUp();
        // The evaluation stack must exist before any rule is judged; TearDown frees it only after
        // the module list is detached.
        ASSERT_EQ(AllocEvalStack(ctx_), 0);
        g_seen = Seen{};
        module_ = FeatureModuleEntry{0, nullptr, RecordAction, RecordMessage, RecordEvent};
        modules_ = FeatureModuleList{&module_, 1};
        // Installing the one-entry list on the work area routes every action, control message and
        // event the engine sends to the three recorders.
        ctx_->workArea->moduleList = &modules_;

        // Each answer's actions write dmScale; OK's and Yes's a different value.
        setScaleOk_ = {nullptr, sid::dmScale, kActionTargetSetting, 50, {}};
        // Cancel and No write 25, OK and Yes write 50, so dmScale alone tells which answer's
        // actions ran, measured against the 100 set at the end of SetUp.
        setScaleOther_ = {nullptr, sid::dmScale, kActionTargetSetting, 25, {}};
        okTransact_.action.target = &setScaleOk_;
        otherTransact_.action.target = &setScaleOther_;
        // One entry per answer, keyed by its button id in symbol; for example answering IDCANCEL
        // runs otherTransact_ and leaves dmScale at 25 unless the change is rolled back.
        for (int answer : {IDOK, IDCANCEL, IDYES, IDNO}) {
            AlertActionEntry e{};
            e.symbol = uint16_t(answer);
            e.transact.target = (answer == IDOK || answer == IDYES) ? &okTransact_ : &otherTransact_;
            answers_.push_back(e);
        }
        // Links the entries into a chain whose last next stays null; the vector must not grow
        // after this, because the next pointers point into its storage.
        for (size_t i = 0; i + 1 < answers_.size(); ++i) answers_[i].next = &answers_[i + 1];
        // With kCopiesAboveThree as its judge the alert holds only while dmCopies exceeds 3: 5
        // raises it, 2 does not.
        alert_.judge.target = kCopiesAboveThree;
        alert_.messageId = kScaleMessage;
        alert_.alertAction.target = answers_.data();
        row_.alert.target = &alert_;
        // The control reaches the alert through node_, then row_, then alert_, so tests can change
        // alert_ or row_ after SetUp and the control sees it.
        node_.ruleRow = &row_;

        control_.controlId = 3001;
        control_.kind = 43;
        // The control writes the same setting the alert judges, so the value written decides
        // whether the alert holds.
        control_.setting = FindSetting(ctx_->settingTable, sid::dmCopies);
        control_.ruleNode = &node_;
        preset_.controlId = ui::cid::kPresetIconList;
        preset_.kind = 50;
        page_.pageId = 1002;
        // Only the first row is counted; RulesChangingThePresetMoveThePresetList raises
        // controlCount to 2 to expose the preset list.
        page_.controls = rows_;
        page_.controlCount = 1;
        // The table holds copies, so later edits must go through Control(), which points at
        // rows_[0], not at control_.
        rows_[0] = control_;
        rows_[1] = preset_;
        pages_.count = 1;
        pages_.items = &page_;

        // The baseline every rollback must restore: 1 copy, under the alert's threshold, and scale
        // 100.
        ASSERT_EQ(SetSettingValue(ctx_, sid::dmCopies, 1), 1);
        ASSERT_EQ(SetSettingValue(ctx_, sid::dmScale, 100), 1);
    }
    void TearDown() override {
        // Detached before the fixture is destroyed, so the context no longer points at module_ or
        // modules_.
        ctx_->workArea->moduleList = nullptr;
        FreeEvalStack(ctx_);
        EngineBoxTest::TearDown();
    }

    // rows_[0] rather than control_, since the page reads its own copy.
    ControlDescriptor* Control() { return &rows_[0]; }
    uint32_t Copies() { return uint32_t(GetSettingValue(ctx_, sid::dmCopies)); }
    uint32_t Scale() { return uint32_t(GetSettingValue(ctx_, sid::dmScale)); }
    bool Saw(uint32_t event) {
        for (uint32_t e : g_seen.events)
            if (e == event) return true;
        return false;
    }

    FeatureModuleEntry module_{};
    FeatureModuleList modules_{};
    ActionEntry setScaleOk_{}, setScaleOther_{};
    TransactEntry okTransact_{}, otherTransact_{};
    std::vector<AlertActionEntry> answers_;
    AlertEntry alert_{};
    ExclusiveRow row_{};
    FeatureNode node_{};
    ControlDescriptor control_{}, preset_{};
    ControlDescriptor rows_[2]{};
    PageDescriptor page_{};
};

// Each case restores 1 copy and scale 100, clears the records and scripts one answer, then writes
// 5 copies so the alert holds and exactly one box appears.
TEST_F(ValueChange, DecisionTable) {
    struct Case {
        const char* name;
        int16_t buttons;
        int16_t icon;
        int answer;
        // Whether the new dmCopies and the scale written by the answer's actions both stay; if
        // not, both return to their baseline.
        bool kept;
    } cases[] = {
        {"OK only, information: kept", MB_OK, MB_ICONINFORMATION, IDOK, true},
        {"OK only, exclamation: rolled back after OK", MB_OK, MB_ICONEXCLAMATION, IDOK, false},
        {"OK/Cancel answered OK: kept", MB_OKCANCEL, MB_ICONEXCLAMATION, IDOK, true},
        {"OK/Cancel answered Cancel: rolled back", MB_OKCANCEL, MB_ICONEXCLAMATION, IDCANCEL, false},
        {"Yes/No answered Yes: kept", MB_YESNO, MB_ICONQUESTION, IDYES, true},
        {"Yes/No answered No: rolled back", MB_YESNO, MB_ICONQUESTION, IDNO, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SetSettingValue(ctx_, sid::dmCopies, 1), 1);
        ASSERT_EQ(SetSettingValue(ctx_, sid::dmScale, 100), 1);
        alert_.buttons = c.buttons;
        alert_.icon = c.icon;
        g_seen = Seen{};
        ShownBoxes().clear();
        // One scripted answer per case; a second box would have nothing to answer it.
        enginetest::ScriptedAnswers() = {c.answer};

        // A result of 0 means the change was kept, 1 that it was rolled back.
        const int result = ui::ChangeControlValue(ctx_, &page_, Control(), 5);

        ASSERT_EQ(ShownBoxes().size(), 1u);
        EXPECT_EQ(ShownBoxes()[0].text, u"The scale is out of range.");
        EXPECT_EQ(ShownBoxes()[0].caption, enginetest::kTestPrinterName);
        // The box gets the alert's buttons and icon ORed together unchanged, so MB_OK with
        // MB_ICONEXCLAMATION still rolls back after OK: the style, not only the answer, decides.
        EXPECT_EQ(ShownBoxes()[0].style, UINT(c.buttons) | UINT(c.icon));
        if (c.kept) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(Copies(), 5u);
            EXPECT_EQ(Scale(), 50u);  // the answer's actions ran and stay
            EXPECT_FALSE(Saw(ui::kEventRolledBackToModules));
            EXPECT_TRUE(g_seen.controlEvents.empty());
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(Copies(), 1u);
            // Whatever the answer's actions wrote is undone with the value.
            EXPECT_EQ(Scale(), 100u);
            // A rollback is told twice: to the modules as kEventRolledBackToModules and to the
            // control as kEventRolledBack with the message id.
            EXPECT_TRUE(Saw(ui::kEventRolledBackToModules));
            ASSERT_FALSE(g_seen.controlEvents.empty());
            EXPECT_EQ(g_seen.controlEvents.back().first, ui::kEventRolledBack);
            EXPECT_EQ(g_seen.controlEvents.back().second, WPARAM(kScaleMessage));
        }
    }
}

// Two copies leave the alert quiet, yet the row's firstTransact still runs (scale 50) and the rule
// dialog event is raised for node_.
TEST_F(ValueChange, NoAlertRunsTheRuleAndKeepsTheValue) {
    row_.firstTransact.target = &okTransact_;
    EXPECT_EQ(ui::ChangeControlValue(ctx_, &page_, Control(), 2), 0);
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_EQ(Copies(), 2u);
    EXPECT_EQ(Scale(), 50u);
    EXPECT_TRUE(Saw(ui::kEventRuleDialog));
    EXPECT_EQ(g_seen.ruleDialogNode, &node_);
}

// Without a rule node the value is written and no box, event or message follows.
TEST_F(ValueChange, ControlWithoutRuleIsOnlyWritten) {
    Control()->ruleNode = nullptr;
    EXPECT_EQ(ui::ChangeControlValue(ctx_, &page_, Control(), 7), 0);
    EXPECT_EQ(Copies(), 7u);
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_TRUE(g_seen.events.empty());
}

// Copies start at 9 so the alert holds without any write; Cancel makes ApplyControlValue return 1,
// yet dmCopies stays 9.
TEST_F(ValueChange, WriteZeroOnlyTestsTheRule) {
    ASSERT_EQ(SetSettingValue(ctx_, sid::dmCopies, 9), 1);
    alert_.buttons = MB_OKCANCEL;
    alert_.icon = MB_ICONEXCLAMATION;
    enginetest::ScriptedAnswers() = {IDCANCEL};
    // A descriptor carrying only the rule node, with no setting to write.
    ControlDescriptor pageRule{};
    pageRule.ruleNode = &node_;
    EXPECT_EQ(ui::ApplyControlValue(ctx_, &page_, &pageRule, 0, 0), 1);
    EXPECT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(Copies(), 9u);  // nothing was written, nothing to put back
    // With a null page the call returns 0.
    EXPECT_EQ(ui::ApplyControlValue(ctx_, nullptr, &pageRule, 0, 0), 0);
}

// An id without an entry shows no box; MB_OK with an information icon keeps 5 copies, while
// MB_OKCANCEL rolls 6 back to 5 by its style alone.
TEST_F(ValueChange, MessageWithoutEntryDecidesByStyleAlone) {
    alert_.messageId = 9999;
    alert_.buttons = MB_OK;
    alert_.icon = MB_ICONINFORMATION;
    EXPECT_EQ(ui::ChangeControlValue(ctx_, &page_, Control(), 5), 0);
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_EQ(Copies(), 5u);
    alert_.buttons = MB_OKCANCEL;
    EXPECT_EQ(ui::ChangeControlValue(ctx_, &page_, Control(), 6), 1);
    EXPECT_EQ(Copies(), 5u);
}

TEST_F(ValueChange, PrintMethodAcceptsItsStoredMessage) {
    // With this print method option the stored message is accepted: Cancel returns 0, 5 copies
    // stay and Cancel's actions leave scale at 25.
    ASSERT_EQ(SetSettingOptionValue(ctx_, sid::rdmPrnMethod, 56), 1);
    alert_.messageId = kStoredMessage;
    alert_.buttons = MB_OKCANCEL;
    alert_.icon = MB_ICONEXCLAMATION;
    enginetest::ScriptedAnswers() = {IDCANCEL};
    EXPECT_EQ(ui::ChangeControlValue(ctx_, &page_, Control(), 5), 0);
    EXPECT_EQ(ShownBoxes()[0].text, u"The stored setting cannot be used.");
    EXPECT_EQ(Copies(), 5u);
    EXPECT_EQ(Scale(), 25u);  // Cancel's actions ran and stay
}

// For a numeric edit ChangeControlValue writes and returns 0 without a box; the answer to
// ShowDeferredRuleMessage later decides the pending change.
TEST_F(ValueChange, NumericEditDefersTheBoxAndItsAnswerDecides) {
    Control()->kind = ui::kKindNumber;
    alert_.buttons = MB_OKCANCEL;
    alert_.icon = MB_ICONEXCLAMATION;
    EXPECT_EQ(ui::ChangeControlValue(ctx_, &page_, Control(), 5), 0);
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_EQ(Copies(), 5u);
    EXPECT_EQ(Scale(), 100u);  // no answer yet: no actions

    enginetest::ScriptedAnswers() = {IDCANCEL};
    // Cancel rolls the pending 5 back to 1 and returns 1; scale is 100 again after Cancel's
    // actions are undone.
    EXPECT_EQ(ui::ShowDeferredRuleMessage(ctx_, &page_, Control(), &alert_), 1);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].style, UINT(MB_OKCANCEL | MB_ICONEXCLAMATION));
    EXPECT_EQ(Copies(), 1u);
    EXPECT_EQ(Scale(), 100u);
    EXPECT_TRUE(Saw(ui::kEventRolledBackToModules));

    // Answered OK, the change and the OK actions stay.
    g_seen = Seen{};
    // 6 copies hold the alert again, so a new change is pending for the next deferred box.
    EXPECT_EQ(ui::ChangeControlValue(ctx_, &page_, Control(), 6), 0);
    enginetest::ScriptedAnswers() = {IDOK};
    EXPECT_EQ(ui::ShowDeferredRuleMessage(ctx_, &page_, Control(), &alert_), 0);
    EXPECT_EQ(Copies(), 6u);
    EXPECT_EQ(Scale(), 50u);
    EXPECT_FALSE(Saw(ui::kEventRolledBackToModules));

    // Nothing pending any more: the box and its actions only.
    ASSERT_EQ(SetSettingValue(ctx_, sid::dmScale, 100), 1);
    enginetest::ScriptedAnswers() = {IDCANCEL};
    // Nothing is pending, so Cancel returns 0, copies stay 6 and only Cancel's actions take effect
    // (scale 25).
    EXPECT_EQ(ui::ShowDeferredRuleMessage(ctx_, &page_, Control(), &alert_), 0);
    EXPECT_EQ(Copies(), 6u);
    EXPECT_EQ(Scale(), 25u);
}

TEST_F(ValueChange, ForgottenDeferredConflictIsNotDecided) {
    Control()->kind = ui::kKindNumber;
    alert_.buttons = MB_OKCANCEL;
    EXPECT_EQ(ui::ChangeControlValue(ctx_, &page_, Control(), 5), 0);
    // Dropping the pending change means the later Cancel returns 0 and 5 copies stay.
    ui::ForgetDeferredRuleMessages(ctx_);
    enginetest::ScriptedAnswers() = {IDCANCEL};
    EXPECT_EQ(ui::ShowDeferredRuleMessage(ctx_, &page_, Control(), &alert_), 0);
    EXPECT_EQ(Copies(), 5u);
}

TEST_F(ValueChange, RulesChangingThePresetMoveThePresetList) {
    // Two rows expose the preset list; the row's transact moves rdmPresetNo from 118 to 121, and
    // refreshGuard must read 0 once the call returns.
    page_.controlCount = 2;
    ActionEntry choosePreset{nullptr, sid::rdmPresetNo, kActionTargetSetting, 121, {}};
    TransactEntry transact{};
    transact.action.target = &choosePreset;
    row_.firstTransact.target = &transact;
    ASSERT_EQ(SetSettingOptionValue(ctx_, sid::rdmPresetNo, 118), 1);
    EXPECT_EQ(ui::ChangeControlValue(ctx_, &page_, Control(), 2), 0);
    EXPECT_EQ(uint32_t(GetSettingOptionValue(ctx_, sid::rdmPresetNo)), 121u);
    EXPECT_EQ(ui::EngineStateOf(ctx_)->refreshGuard, 0u);
}

TEST_F(ValueChange, RuleDialogOpensOnceForItsNode) {
    ActionEntry openPage{nullptr, 1500, kActionTargetPage, 0, {}};
    TransactEntry transact{};
    transact.action.target = &openPage;
    row_.firstTransact.target = &transact;
    // The first open returns 1 and records both the in-progress flag and the node.
    EXPECT_EQ(ui::OpenRuleDialog(ctx_, &page_, &node_, 0), 1);
    EXPECT_EQ(ui::EngineStateOf(ctx_)->ruleDialogInProgress, 1u);
    EXPECT_EQ(ui::EngineStateOf(ctx_)->ruleDialogNode, &node_);
    EXPECT_TRUE(Saw(ui::kEventRuleDialog));
    // While that dialog is open the same node does not open it again.
    g_seen = Seen{};
    EXPECT_EQ(ui::OpenRuleDialog(ctx_, &page_, &node_, 0), 0);
    EXPECT_TRUE(g_seen.events.empty());
    // Without a page the transacts run but nothing opens.
    ui::EngineStateOf(ctx_)->ruleDialogInProgress = 0;
    ui::EngineStateOf(ctx_)->ruleDialogNode = nullptr;
    // A null page returns 0 and leaves the flag at 0; a null node also returns 0.
    EXPECT_EQ(ui::OpenRuleDialog(ctx_, nullptr, &node_, 0), 0);
    EXPECT_EQ(ui::EngineStateOf(ctx_)->ruleDialogInProgress, 0u);
    EXPECT_EQ(ui::OpenRuleDialog(ctx_, &page_, nullptr, 0), 0);
}

TEST_F(ValueChange, ResolveRuleConflictAnswersTheButton) {
    alert_.buttons = MB_YESNO;
    alert_.icon = MB_ICONQUESTION;
    // ResolveRuleConflict returns the button answered, or 0 when no alert holds or the node is
    // null; Yes runs the 50 actions, No the 25 actions, even with a null page.
    EXPECT_EQ(ui::ResolveRuleConflict(ctx_, &page_, &node_), 0);  // dmCopies is 1: no alert
    EXPECT_TRUE(ShownBoxes().empty());
    ASSERT_EQ(SetSettingValue(ctx_, sid::dmCopies, 4), 1);
    enginetest::ScriptedAnswers() = {IDYES};
    EXPECT_EQ(ui::ResolveRuleConflict(ctx_, &page_, &node_), IDYES);
    EXPECT_EQ(Scale(), 50u);
    enginetest::ScriptedAnswers() = {IDNO};
    EXPECT_EQ(ui::ResolveRuleConflict(ctx_, nullptr, &node_), IDNO);
    EXPECT_EQ(Scale(), 25u);
    EXPECT_EQ(ui::ResolveRuleConflict(ctx_, &page_, nullptr), 0);
}

TEST_F(ValueChange, RuleMessageBox) {
    alert_.buttons = MB_OKCANCEL;
    alert_.icon = MB_ICONSTOP;
    // An arbitrary handle value, only compared with the owner the scripted box recorded.
    HWND owner = reinterpret_cast<HWND>(0x42);
    enginetest::ScriptedAnswers() = {IDCANCEL};
    EXPECT_EQ(ui::ShowRuleMessage(ctx_, &alert_, owner), IDCANCEL);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].owner, owner);
    EXPECT_EQ(ShownBoxes()[0].style, UINT(MB_OKCANCEL | MB_ICONSTOP));
    // The message text is staged in the engine state's scratchText before the box is shown.
    EXPECT_EQ(std::u16string(ui::EngineStateOf(ctx_)->scratchText), u"The scale is out of range.");
    alert_.messageId = 9999;
    // An id without an entry returns 0 and shows no further box.
    EXPECT_EQ(ui::ShowRuleMessage(ctx_, &alert_, owner), 0);
    EXPECT_EQ(ShownBoxes().size(), 1u);
}

TEST_F(ValueChange, RefreshKinds) {
    // After all flags are cleared, kind 2 must set bit 0x10000000; kind 2 does not appear among
    // the recorded actions.
    ClearChangeFlags(ctx_, 0xFFFFFFFFu);
    ui::RefreshByKind(ctx_, 2);
    EXPECT_EQ(GetChangeFlags(ctx_) & 0x10000000u, 0x10000000u);
    ui::RefreshByKind(ctx_, 9);
    ui::RefreshByKind(ctx_, 0);
    ui::RefreshByKind(ctx_, -3);
    // Kinds 9, 0 and -3 reach the module as action numbers, -3 as uint16_t(-3), which is 65533.
    EXPECT_EQ(g_seen.actions, (std::vector<uint16_t>{9, 0, uint16_t(-3)}));
    // A null context is accepted; the test only requires the call to return.
    ui::RefreshByKind(nullptr, 2);
}


// The N-up kind and its page order are chosen in two controls: the one the
// user writes leads and the other follows it (a kind takes an order at the
// same place of its own list, an order its kind). When the alert rolls the
// change back, both come back as they were; when it is kept, both stay.
TEST_F(ValueChange, NupKindAndOrderMoveTogetherAndComeBackTogether) {
    // One option value per setting, written by the control in the matching cases.
    constexpr uint32_t kFourInOne = 65, kFourUpAcrossLeft = 6249;
    struct Case {
        const char* what;
        uint16_t setting;
        uint32_t option;
        int answer;
        // Values both settings must hold after the call; for example "kind kept" moves the kind
        // from 1 to 2 and the order follows to 34.
        uint32_t kind, order;
    } const cases[] = {
        {"kind kept", sid::rdmNUPPOSTKind, kFourInOne, IDOK, 2, 34},
        {"kind rolled back", sid::rdmNUPPOSTKind, kFourInOne, IDCANCEL, 1, 2},
        {"order kept", sid::rdmNUPType, kFourUpAcrossLeft, IDOK, 2, 33},
        {"order rolled back", sid::rdmNUPType, kFourUpAcrossLeft, IDCANCEL, 1, 2},
    };
    alert_.buttons = MB_OKCANCEL;
    alert_.icon = MB_ICONEXCLAMATION;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Five copies keep the alert holding while the control writes the N-up settings instead of
        // dmCopies.
        ASSERT_EQ(SetSettingValue(ctx_, sid::dmCopies, 5), 1);  // the alert holds
        ASSERT_EQ(SetSettingValue(ctx_, sid::rdmNUPPOSTKind, 1), 1);
        ASSERT_EQ(SetSettingValue(ctx_, sid::rdmNUPType, 2), 1);
        // The control now writes c.setting but keeps node_, so the alert still judges dmCopies.
        Control()->setting = FindSetting(ctx_->settingTable, c.setting);
        enginetest::ScriptedAnswers() = {c.answer};
        // OK keeps the change (0); Cancel rolls it back (1), restoring kind 1 and order 2.
        EXPECT_EQ(ui::ChangeControlValue(ctx_, &page_, Control(), c.option), c.answer == IDOK ? 0 : 1);
        EXPECT_EQ(uint32_t(GetSettingValue(ctx_, sid::rdmNUPPOSTKind)), c.kind);
        EXPECT_EQ(uint32_t(GetSettingValue(ctx_, sid::rdmNUPType)), c.order);
    }
    // Another control's write leaves a pair of two kinds as it is.
    ASSERT_EQ(SetSettingValue(ctx_, sid::rdmNUPPOSTKind, 2), 1);
    Control()->setting = FindSetting(ctx_->settingTable, sid::dmCopies);
    Control()->ruleNode = nullptr;
    EXPECT_EQ(ui::ChangeControlValue(ctx_, &page_, Control(), 2), 0);
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, sid::rdmNUPPOSTKind)), 2u);
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, sid::rdmNUPType)), 2u);
}

}  // namespace
