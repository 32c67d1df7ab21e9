// The print-type rules: the adjustment clamps, the separation-sheet cycle and
// its judge hook, the default answers of the last row, the restore and clear
// of the remembered colour-matching selections and the Edit page locks.
#include "common/rulemods/print_type_module.h"

#include <gtest/gtest.h>

#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/devcomm/device_query.h"
#include "common/devmode/public_fields.h"
#include "common/model/loaded.h"
#include "common/rules/capability_queries.h"
#include "common/rulemods/cmm_module.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "tests/common/rulemods/rulemods_support.h"

namespace {

using namespace core;
using rulemodstest::Control;

class PrintTypeModuleTest : public rulemodstest::RulesModuleTest {};

// Actions 329 to 331 each return 1 but leave their adjustment unchanged, even at -300 and 300,
// because the range table is empty. Codes 328 and 900 return 0, so the row does not take them.
TEST_F(PrintTypeModuleTest, AdjustmentClampsAnswerAndChangeNothingWithTheEmptyTable) {
    // This is the premise the test rests on: with the table's setting at 0 there is nothing to
    // clamp against, so every value set below must come back as it was.
    ASSERT_EQ(GetAdjustRangeTable()->setting, 0);
    Set(sid::rdmAjstPosVer, -300);
    Set(sid::rdmAjstPosHor, 300);
    Set(sid::rdmCutPosAdjst, 77);
    EXPECT_EQ(PrintTypeRulesAction(ctx_, 329, nullptr), 1);
    EXPECT_EQ(PrintTypeRulesAction(ctx_, 330, nullptr), 1);
    EXPECT_EQ(PrintTypeRulesAction(ctx_, 331, nullptr), 1);
    // The int16_t cast compares only the low 16 bits as a signed short, so -300 matches whatever
    // width the setting keeps.
    EXPECT_EQ(int16_t(Get(sid::rdmAjstPosVer)), -300);
    EXPECT_EQ(int16_t(Get(sid::rdmAjstPosHor)), 300);
    EXPECT_EQ(int16_t(Get(sid::rdmCutPosAdjst)), 77);
    EXPECT_EQ(PrintTypeRulesAction(ctx_, 328, nullptr), 0);
    EXPECT_EQ(PrintTypeRulesAction(ctx_, 900, nullptr), 0);
}

// Action 901 copies dmCopies into rdmSeparationSheetCycle only when the count is positive. For
// example, {3, 9, 3} turns the cycle from 9 into 3, while {0, 9, 9} and {-2, 9, 9} leave it at 9.
TEST_F(PrintTypeModuleTest, SeparationCycleFromThePositiveCopyCount) {
    struct Case {
        int64_t copies, before, after;
    } const cases[] = {{3, 9, 3}, {0, 9, 9}, {-2, 9, 9}, {1, 5, 1}};
    for (const Case& c : cases) {
        Set(sid::dmCopies, c.copies);
        Set(sid::rdmSeparationSheetCycle, c.before);
        EXPECT_EQ(PrintTypeRulesAction(ctx_, 901, nullptr), 1);
        // The copy count is streamed into the failure message so a failing case can be told apart
        // in the loop.
        EXPECT_EQ(Get(sid::rdmSeparationSheetCycle), c.after) << c.copies;
    }
}

// The hook answers 1 only for wdmJudgeHookUcf90 and only while copies stay below the cycle. Three
// copies against 5 give 1, while 5 against 5 and 6 against 5 give 0, and the next hook id gives 0
// even with 3 against 5.
TEST_F(PrintTypeModuleTest, SeparationSheetJudgeHook) {
    struct Case {
        int64_t copies, cycle;
        uint16_t hook;
        int answer;
    } const cases[] = {
        {3, 5, sid::wdmJudgeHookUcf90, 1},
        {5, 5, sid::wdmJudgeHookUcf90, 0},
        {6, 5, sid::wdmJudgeHookUcf90, 0},
        {3, 5, uint16_t(sid::wdmJudgeHookUcf90 + 1), 0},
    };
    for (const Case& c : cases) {
        Set(sid::dmCopies, c.copies);
        Set(sid::rdmSeparationSheetCycle, c.cycle);
        EXPECT_EQ(JudgeSeparationSheetHook(ctx_, c.hook), c.answer) << c.copies << " " << c.cycle;
        // The general evaluator must give the same answer for the same hook id as the module's own
        // function above.
        EXPECT_EQ(EvaluateJudgeHook(ctx_, c.hook), c.answer);
    }
}

// The row fills the default answers through the param pointer and returns 1 for each of its
// events: bidi full mode becomes 1, hidden resolutions becomes 0 and regional paper becomes 1.
TEST_F(PrintTypeModuleTest, DefaultAnswersOfTheLastRow) {
    int64_t full = 0;
    EXPECT_EQ(PrintTypeRulesEvent(ctx_, kEventBidiFullMode, &full, nullptr), 1);
    EXPECT_EQ(full, 1);
    // Starting at 5 makes the written 0 visible.
    int32_t hidden = 5;
    EXPECT_EQ(PrintTypeRulesEvent(ctx_, kEventListHiddenResolutions, &hidden, nullptr), 1);
    EXPECT_EQ(hidden, 0);
    int64_t regional = 0;
    EXPECT_EQ(PrintTypeRulesEvent(ctx_, kEventRegionalPaper, &regional, nullptr), 1);
    EXPECT_EQ(regional, 1);
    // Through the core's table the regional paper is the smaller standard one.
    EXPECT_EQ(GetRegionalStandardPaper(ctx_), IsLetterRegion(ctx_) ? 1 : 9);
    // Events 18 and 33 return 0 even with null params, so the row does not answer them.
    EXPECT_EQ(PrintTypeRulesEvent(ctx_, 18, nullptr, nullptr), 0);
    EXPECT_EQ(PrintTypeRulesEvent(ctx_, 33, nullptr, nullptr), 0);
}

// The event returns 1 whether or not the query succeeds; the outcome is in e.answer. Key "0" gives
// 1 and clears rdmBiDirect, while key "1" without a device library gives 0.
TEST_F(PrintTypeModuleTest, Event17RunsTheDeviceQueryForTheState) {
    // Switched off by the enabling key, the query answers 1 without the
    // device library and leaves rdmBiDirect 0.
    ASSERT_TRUE(WritePrivateProfileStringW(GetLanguageSection(ctx_), u"bIsBIDISupportForVDLX", u"0", Ini()));
    // Starting rdmBiDirect at 1 makes the reset to 0 visible.
    Set(sid::rdmBiDirect, 1);
    // The -1 sentinel shows that the event wrote an answer of its own.
    DeviceConfigEvent e{nullptr, -1};
    EXPECT_EQ(PrintTypeRulesEvent(ctx_, kEventDeviceConfigForState, &e, nullptr), 1);
    EXPECT_EQ(e.answer, 1);
    EXPECT_EQ(Get(sid::rdmBiDirect), 0);
    // Enabled, without a device library on the printer: the query fails.
    ASSERT_TRUE(WritePrivateProfileStringW(GetLanguageSection(ctx_), u"bIsBIDISupportForVDLX", u"1", Ini()));
    // The sentinel is reset so the second answer cannot be left over from the first run.
    e.answer = -1;
    EXPECT_EQ(PrintTypeRulesEvent(ctx_, kEventDeviceConfigForState, &e, nullptr), 1);
    EXPECT_EQ(e.answer, 0);
}

// The refused setting's feature default replaces the caller's 1234 in e.value.
TEST_F(PrintTypeModuleTest, Event32GivesTheFeatureDefaultOfTheRefusedSetting) {
    // Without a model description the feature default is 0.
    ResolutionEvent e{nullptr, FindContextSetting(ctx_, sid::rdmDstResolutionW), 1234};
    EXPECT_EQ(PrintTypeRulesEvent(ctx_, kEventResolutionRefused, &e, nullptr), 1);
    EXPECT_EQ(e.value, GetFeatureDefault(sid::rdmDstResolutionW, ctx_));
    // With a null setting pointer the event is still answered with 1, but value keeps its 77.
    ResolutionEvent none{nullptr, nullptr, 77};
    EXPECT_EQ(PrintTypeRulesEvent(ctx_, kEventResolutionRefused, &none, nullptr), 1);
    EXPECT_EQ(none.value, 77);
}

TEST_F(PrintTypeModuleTest, CancelledSubDialogRestoresTheRememberedSelectionsAndForgetsThem) {
    // Only the 0x20 flag tells the two pages apart; page 1001 is the control case that the event
    // must ignore.
    UsePages({{4010, 0x20, {}}, {1001, 0, {}}});
    PageDescriptor* quality = FindPage(ctx_->pageTable, 4010);
    PageDescriptor* plain = FindPage(ctx_->pageTable, 1001);
    // Two selections remembered: all objects (bit 0) and the line (bit 2).
    Set(sid::rdmColorMatchingMode, 201);
    Set(sid::rdmAdjustMode, 0);
    RememberColorMatchingSelection(ctx_);
    Set(sid::wdmColorMatchingLine, 3);
    Set(sid::rdmAdjustMode, 1);
    Set(sid::rdmAdjustObject, 1);
    RememberColorMatchingSelection(ctx_);
    // The second remember keeps bit 0 from the first call, so the bits gather into 0x5 (1 | 4)
    // instead of being replaced.
    EXPECT_EQ(ctx_->workArea->cmmRememberedValid, 0x5);
    // These values change after the remembering. The text value was never remembered, so its 6
    // must survive the restore.
    Set(sid::rdmColorMatchingMode, 2);
    Set(sid::wdmColorMatchingLine, 4);
    Set(sid::wdmColorMatchingText, 6);

    // A page without the flag: nothing happens, the event is answered.
    EXPECT_EQ(PrintTypeRulesEvent(ctx_, kEventSubDialogCancelled, plain, nullptr), 1);
    EXPECT_EQ(Get(sid::rdmColorMatchingMode), 2);
    EXPECT_EQ(ctx_->workArea->cmmRememberedValid, 0x5);

    // The user-quality page: the two come back, the others stay; event 35
    // (answered by this row through the dispatch) clears the validity bits.
    EXPECT_EQ(PrintTypeRulesEvent(ctx_, kEventSubDialogCancelled, quality, nullptr), 1);
    EXPECT_EQ(Get(sid::rdmColorMatchingMode), 201);
    EXPECT_EQ(Get(sid::wdmColorMatchingLine), 3);
    EXPECT_EQ(Get(sid::wdmColorMatchingText), 6);
    // The restore also empties the mask, which is what makes the restore below a no-op.
    EXPECT_EQ(ctx_->workArea->cmmRememberedValid, 0);
    // Restoring again restores nothing.
    Set(sid::rdmColorMatchingMode, 2);
    PrintTypeRulesEvent(ctx_, kEventSubDialogCancelled, quality, nullptr);
    EXPECT_EQ(Get(sid::rdmColorMatchingMode), 2);
}

// Accepting the flagged page empties the validity mask but writes no remembered value back, and it
// leaves the slot itself as it was.
TEST_F(PrintTypeModuleTest, AcceptedSubDialogOnlyForgetsTheSelections) {
    UsePages({{4011, 0x20, {}}, {1001, 0, {}}});
    // Slot 3 and its bit 0x8 are seeded directly, without RememberColorMatchingSelection.
    ctx_->workArea->cmmRemembered[3] = 9;
    ctx_->workArea->cmmRememberedValid = 0x8;
    Set(sid::wdmColorMatchingImage, 1);
    // Page 1001 has no 0x20 flag, so the mask keeps 0x8.
    EXPECT_EQ(PrintTypeRulesEvent(ctx_, kEventSubDialogAccepted, FindPage(ctx_->pageTable, 1001), nullptr), 1);
    EXPECT_EQ(ctx_->workArea->cmmRememberedValid, 0x8);
    // On 4011 the mask drops to 0, while slot 3 still holds 9 and wdmColorMatchingImage keeps 1,
    // so nothing is restored.
    EXPECT_EQ(PrintTypeRulesEvent(ctx_, kEventSubDialogAccepted, FindPage(ctx_->pageTable, 4011), nullptr), 1);
    EXPECT_EQ(ctx_->workArea->cmmRememberedValid, 0);
    EXPECT_EQ(ctx_->workArea->cmmRemembered[3], 9);
    EXPECT_EQ(Get(sid::wdmColorMatchingImage), 1);
}

// The copy-guard function moves 2928, 2929 and 2974 from state 0x6 to 0x5, and the watermark
// function moves 2088 to 2092, 2406 and 2407. 2930 never changes, and other pages and a null
// control are left alone.
TEST_F(PrintTypeModuleTest, Event66LocksTheCopyGuardAndStampControlsOfTheEditPage) {
    std::vector<ControlDescriptor> edit;
    // Every control is given symbol 0; only the ids matter to the event.
    for (uint16_t id : {2928, 2929, 2974, 2088, 2089, 2090, 2091, 2092, 2406, 2407, 2930}) edit.push_back(Control(0, id));
    // Page 1004 carries a control with the same id 2928 to show that the lock goes by page as well
    // as id.
    UsePages({{pid::kEdit, 0, edit}, {1004, 0, {Control(0, 2928)}}});
    // items[0] is the edit page because MakePageTable keeps the order of the specs. Each of its
    // controls starts at 0x6 so a change to 0x5 shows.
    for (ControlDescriptor* c = ctx_->pageTable->items[0].controls; c < ctx_->pageTable->items[0].controls + edit.size(); ++c)
        c->state = 0x6;  // hide state 2, disable state 1
    // The lambda looks a control up by page id and control id each time, reading the live state in
    // the table.
    auto state = [&](int16_t page, int16_t id) { return FindControlOf(page, id)->state; };
    PageDescriptor* page = FindPage(ctx_->pageTable, pid::kEdit);
    PageDescriptor* other = FindPage(ctx_->pageTable, 1004);

    // Neither function: nothing is locked.
    ControlRefreshEvent e{page, FindControlOf(pid::kEdit, 2930)};
    EXPECT_EQ(PrintTypeRulesEvent(ctx_, kEventControlRefreshed, &e, nullptr), 1);
    EXPECT_EQ(state(pid::kEdit, 2928), 0x6);

    // With only the copy guard on, its three controls are locked and the watermark group stays at
    // 0x6.
    Set(sid::rdmFunc2SelectUICtrlCopyGuard, 1);
    EXPECT_EQ(PrintTypeRulesEvent(ctx_, kEventControlRefreshed, &e, nullptr), 1);
    for (int16_t id : {2928, 2929, 2974}) EXPECT_EQ(state(pid::kEdit, id), 0x5) << id;
    for (int16_t id : {2088, 2092, 2406, 2407, 2930}) EXPECT_EQ(state(pid::kEdit, id), 0x6) << id;

    // With both functions on, the watermark group joins the lock while 2930 still keeps 0x6.
    Set(sid::rdmFunc2SelectUICtrlWaterMark, 1);
    PrintTypeRulesEvent(ctx_, kEventControlRefreshed, &e, nullptr);
    for (int16_t id : {2088, 2089, 2090, 2091, 2092, 2406, 2407}) EXPECT_EQ(state(pid::kEdit, id), 0x5) << id;
    EXPECT_EQ(state(pid::kEdit, 2930), 0x6);

    // Another page, or no control: nothing happens, the event is answered.
    ControlRefreshEvent elsewhere{other, FindControlOf(1004, 2928)};
    EXPECT_EQ(PrintTypeRulesEvent(ctx_, kEventControlRefreshed, &elsewhere, nullptr), 1);
    EXPECT_EQ(state(1004, 2928), 0);
    // The state is reset to 0 so any relock to 0x5 through the null-control event would show.
    FindControlOf(pid::kEdit, 2928)->state = 0;
    ControlRefreshEvent noControl{page, nullptr};
    EXPECT_EQ(PrintTypeRulesEvent(ctx_, kEventControlRefreshed, &noControl, nullptr), 1);
    EXPECT_EQ(state(pid::kEdit, 2928), 0);
}

// The event ORs 0x2 into runFlags and keeps the 0x1 already set, turning 0x1 into 0x3.
TEST_F(PrintTypeModuleTest, Event67MarksTheListControlToSkipOneRefill) {
    ControlDescriptor list = Control(0, 2256);
    list.runFlags = 0x1;
    EXPECT_EQ(PrintTypeRulesEvent(ctx_, kEventListChangedByUser, &list, nullptr), 1);
    EXPECT_EQ(list.runFlags, 0x3u);
}

// The row's own procedures sit in the last entry of the core table, and a context dispatch of 901
// reaches it: 4 copies set the cycle from 1 to 4.
TEST_F(PrintTypeModuleTest, TheRowIsTheLastOfTheCoreTable) {
    int32_t count = 0;
    const FeatureModuleEntry* rows = CoreFeatureModuleTable(&count);
    // count - 1 requires the table to have at least one row.
    EXPECT_EQ(rows[count - 1].actionProc, &PrintTypeRulesAction);
    EXPECT_EQ(rows[count - 1].eventProc, &PrintTypeRulesEvent);
    Set(sid::dmCopies, 4);
    Set(sid::rdmSeparationSheetCycle, 1);
    EXPECT_EQ(DispatchModuleAction(ctx_, 901), 1);
    EXPECT_EQ(Get(sid::rdmSeparationSheetCycle), 4);
}

}  // namespace
