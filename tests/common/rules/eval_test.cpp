// Condition evaluator and option state: the table of evaluations over a
// context's settings, the stack guards, transacts, rows and items built in
// memory, and the feature queries over the loaded sample model description.
#include <gtest/gtest.h>

#include <vector>

#include "common/model/loaded.h"
#include "common/model/loading.h"
#include "common/rules/evaluator.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"
#include "tests/support/model_image_support.h"

namespace {

using namespace core;

class RulesEval : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        SettingsContextTest::SetUp();
        ASSERT_EQ(AllocEvalStack(ctx_), 0);
    }
    std::int32_t Eval(std::vector<ConditionCell> cells) { return EvaluateCondition(cells.data(), ctx_); }
};

struct EvalCase {
    const char* name;
    std::int32_t copies;  // value of setting 12 (dmCopies)
    std::vector<ConditionCell> cells;
    std::int32_t expected;
};

TEST_F(RulesEval, TableOfEvaluations) {
    const EvalCase cases[] = {
        {"4 > 3", 4, {{1, 12}, {2, 3}, {3, 6}, {3, 10}}, 1},
        {"-1 > 3 compares unsigned", -1, {{1, 12}, {2, 3}, {3, 6}, {3, 10}}, 1},
        {"2 > 3", 2, {{1, 12}, {2, 3}, {3, 6}, {3, 10}}, 0},
        {"-1 < 3 is false unsigned", -1, {{1, 12}, {2, 3}, {3, 7}, {3, 10}}, 0},
        {"same id twice", 4, {{1, 12}, {1, 12}, {3, 1}, {3, 10}}, 1},
        {"operator 11 skipped", 0, {{2, 5}, {3, 11}, {2, 5}, {3, 1}, {3, 10}}, 1},
        {"operation 9 skipped", 0, {{9, 1}, {2, 7}, {3, 10}}, 7},
        {"not 0", 0, {{2, 0}, {3, 5}, {3, 10}}, 1},
        {"not 5", 0, {{2, 5}, {3, 5}, {3, 10}}, 0},
        {"and", 0, {{2, 3}, {2, 0}, {3, 3}, {3, 10}}, 0},
        {"or", 0, {{2, 3}, {2, 0}, {3, 4}, {3, 10}}, 1},
        {"not equal", 0, {{2, 3}, {2, 4}, {3, 2}, {3, 10}}, 1},
        {">=", 0, {{2, 3}, {2, 3}, {3, 8}, {3, 10}}, 1},
        {"<=", 0, {{2, 4}, {2, 3}, {3, 9}, {3, 10}}, 0},
        {"constant 65535", 0, {{2, 65535}, {3, 10}}, 65535},
        {"unknown setting", 4, {{2, 1}, {1, 9999}, {3, 10}}, 0},
    };
    for (const EvalCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SetSettingValue(ctx_, 12, SettingWord(std::uint32_t(c.copies))), 1);
        PushEvalValue(ctx_, 42);  // a value of an outer evaluation
        EXPECT_EQ(Eval(c.cells), c.expected);
        EXPECT_EQ(EvalStackTop(ctx_), 1);
        std::int32_t v = 0;
        EXPECT_TRUE(PopEvalValue(ctx_, &v));
        EXPECT_EQ(v, 42);
    }
    EXPECT_EQ(EvaluateCondition(nullptr, ctx_), 0);
}

TEST_F(RulesEval, StackNeverLeftAndNeverOverrun) {
    std::vector<ConditionCell> deep(300, ConditionCell{2, 1});
    deep.push_back({3, 10});
    EXPECT_EQ(Eval(deep), 0);
    EXPECT_EQ(EvalStackTop(ctx_), 0);
    // Popping values this evaluation did not push is refused.
    PushEvalValue(ctx_, 9);
    PushEvalValue(ctx_, 9);
    EXPECT_EQ(Eval({{3, 1}, {3, 10}}), 0);
    EXPECT_EQ(EvalStackTop(ctx_), 2);
    for (int i = 0; i < 254; ++i) ASSERT_TRUE(PushEvalValue(ctx_, i));
    EXPECT_FALSE(PushEvalValue(ctx_, 1));
    EXPECT_EQ(Eval({{2, 1}, {3, 10}}), 0);  // no room left
    EXPECT_EQ(EvalStackTop(ctx_), 256);
    FreeEvalStack(ctx_);
    EXPECT_EQ(Eval({{2, 1}, {3, 10}}), 0);  // no stack: refused
    std::int32_t v = 5;
    EXPECT_FALSE(PopEvalValue(ctx_, &v));
    EXPECT_EQ(v, 0);
}

TEST_F(RulesEval, TextSettingGivesItsLength) {
    const SettingTable* t = ctx_->settingTable;
    SettingDescriptor* text = nullptr;
    for (int i = 0; i < t->count && !text; ++i) {
        const unsigned code = SettingTypeOf(t->items[i].typeWord);
        if ((code == kTypeText8 || code == kTypeTextWide) && SettingAreaOf(t->items[i].typeWord) == kAreaDevmode &&
            SettingSizeOf(t->items[i].typeWord) >= 8)
            text = &t->items[i];
    }
    ASSERT_NE(text, nullptr);
    ASSERT_NE(SetSettingText(ctx_, text, u"abcde"), nullptr);
    EXPECT_EQ(Eval({{1, std::uint16_t(text->id)}, {3, 10}}), 5);
}

TEST_F(RulesEval, TransactsRunActionsAndStopAtAPage) {
    ASSERT_EQ(SetSettingValue(ctx_, 12, 4), 1);
    const ConditionCell isFour[] = {{1, 12}, {2, 4}, {3, 1}, {3, 10}};
    // Page action first: returns its id and sets nothing.
    ActionEntry setTen{nullptr, 12, kActionTargetSetting, 10, {}};
    ActionEntry page{&setTen, 77, kActionTargetPage, 0, {}};
    TransactEntry first{nullptr, {}, {}};
    first.action.target = &page;
    EXPECT_EQ(RunTransacts(&first, ctx_), 77);
    EXPECT_EQ(std::uint32_t(GetSettingValue(ctx_, 12)), 4u);

    // Same condition twice: held, so evaluated again after the first entry's
    // action changed the setting; the second entry then does not hold.
    ActionEntry setFive{nullptr, 12, kActionTargetSetting, 5, {}};
    ActionEntry setSix{nullptr, 12, kActionTargetSetting, 6, {}};
    TransactEntry second{nullptr, {}, {}};
    second.judge.target = isFour;
    second.action.target = &setSix;
    TransactEntry head{&second, {}, {}};
    head.judge.target = isFour;
    head.action.target = &setFive;
    EXPECT_EQ(RunTransacts(&head, ctx_), 0);
    EXPECT_EQ(std::uint32_t(GetSettingValue(ctx_, 12)), 5u);
    // Not holding: neither runs.
    ASSERT_EQ(SetSettingValue(ctx_, 12, 3), 1);
    EXPECT_EQ(RunTransacts(&head, ctx_), 0);
    EXPECT_EQ(std::uint32_t(GetSettingValue(ctx_, 12)), 3u);
    EXPECT_EQ(RunTransacts(nullptr, ctx_), 0);
}

TEST_F(RulesEval, RowsAndItemsBuiltInMemory) {
    const ConditionCell yes[] = {{2, 1}, {3, 10}};
    const ConditionCell no[] = {{2, 0}, {3, 10}};
    ExclusiveItem item{};
    item.option = 7;
    item.hideJudge.target = no;
    item.disableJudge.target = yes;
    ExclusiveRow row{};
    row.hideJudge.target = yes;
    row.item.target = &item;
    struct Case {
        const ExclusiveRow* row;
        std::uint16_t option;
        int hidden, disabled, notOffered;
    } cases[] = {
        {&row, 0, 1, 0, 1},      // the row as a whole: hide holds, no disable condition
        {&row, 7, 0, 1, 0},      // the Item entry's conditions
        {&row, 8, 0, 0, 1},      // no Item entry: not offered
        {nullptr, 0, 0, 0, 1},   // no row
        {nullptr, 7, 0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsRowOptionHidden(c.row, c.option, ctx_), c.hidden) << c.option;
        EXPECT_EQ(IsRowOptionDisabled(c.row, c.option, ctx_), c.disabled) << c.option;
        EXPECT_EQ(IsRowOptionNotOffered(c.row, c.option, ctx_), c.notOffered) << c.option;
    }
    EXPECT_EQ(FindExclusiveItem(&row, 7), &item);
    EXPECT_EQ(FindExclusiveItem(&row, 8), nullptr);
    EXPECT_EQ(CountChain(&item), 1);
    EXPECT_EQ(CountChain(nullptr), 0);
    FeatureNode feature{};
    EXPECT_EQ(IsOptionHidden(&feature, 0, ctx_), 0);
    EXPECT_EQ(IsOptionHidden(nullptr, 0, ctx_), 0);
    feature.ruleRow = &row;
    EXPECT_EQ(IsOptionHidden(&feature, 0, ctx_), 1);
    EXPECT_EQ(IsOptionDisabled(&feature, 7, ctx_), 1);
    AlertEntry second{nullptr, {}, 33, 0, 0, 0, {}};
    second.judge.target = yes;
    AlertEntry first{&second, {}, 22, 0, 0, 0, {}};
    first.judge.target = no;
    row.alert.target = &first;
    EXPECT_EQ(GetActiveAlert(&feature, ctx_), 33);
    EXPECT_EQ(GetActiveAlert(nullptr, ctx_), 0);
    // No image: no row for any symbol.
    EXPECT_EQ(IsExclusiveOptionHidden(590, 0, ctx_), -1);
    EXPECT_EQ(IsExclusiveOptionDisabled(590, 0, ctx_), -1);
    EXPECT_EQ(ApplyExclusiveTransacts(590, 0, ctx_), 0);
}

TEST_F(RulesEval, PreviewJudge) {
    EXPECT_EQ(JudgePreviewPrint(ctx_, 1464), 0);
    EXPECT_EQ(JudgePreviewPrint(ctx_, 1463), 0);
}

// Queries over the loaded sample.
class RulesOnSample : public RulesEval {
protected:
    void SetUp() override {
        RulesEval::SetUp();
        FreeModelDescriptionCache();
        WriteHostFile(Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VDLXOF1.VDL"), imagetest::SampleText());
        ctx_->modelImage = LoadModelDescription(ctx_);
        ASSERT_NE(ctx_->modelImage, nullptr);
    }
    void TearDown() override {
        ctx_->modelImage = nullptr;
        FreeEvalStack(ctx_);
        FreeModelDescriptionCache();
        RulesEval::TearDown();
    }
};

TEST_F(RulesOnSample, FeatureQueries) {
    EXPECT_EQ(FindFeature(0, ctx_), nullptr);
    EXPECT_EQ(FindFeature(1587, ctx_), nullptr);  // walks the list, finds none
    EXPECT_EQ(GetFeatureOptionCount(12, ctx_), 0);  // Numeric
    EXPECT_EQ(GetFeatureOptionCount(9999, ctx_), -1);
    EXPECT_EQ(GetFeatureOptionCount(8, ctx_), 11);  // paper sizes
    EXPECT_EQ(GetFeatureDefault(8, ctx_), 41);      // A4, the option at index 1
    std::int16_t index = -1;
    EXPECT_NE(GetFeatureData(8, ctx_, &index), nullptr);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(GetFeatureType(8, ctx_), kTypePickPage);
    EXPECT_EQ(GetFeatureDefault(12, ctx_), 1);
    // Variant nodes stand first: the symbol's first node is variant 2.
    const FeatureNode* paper = FindFeatureBySymbol(590, ctx_);
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(paper->variant, 2);
    EXPECT_EQ(GetFeatureBySymbol(590, ctx_), paper);
    EXPECT_EQ(FindFeature(8, ctx_)->variant, 0);
    // Option not offered: COM10 has an Item entry, A3 none; dmCopies no row.
    EXPECT_EQ(IsOptionNotOffered(8, 505, ctx_), 0);
    EXPECT_EQ(IsOptionNotOffered(8, 40, ctx_), 1);
    EXPECT_EQ(IsOptionNotOffered(12, 1, ctx_), -1);
    EXPECT_EQ(IsExclusiveOptionHidden(1, 0, ctx_), -1);
    // GetFeature of a custom-size setting leaves wdmInputFreeSizeType alone.
    ASSERT_EQ(SetSettingValue(ctx_, 1049, 3), 1);
    GetFeature(340, ctx_);
    EXPECT_EQ(std::uint32_t(GetSettingValue(ctx_, 1049)), 3u);
}

TEST_F(RulesOnSample, DisabledStateFollowsTheSettings) {
    // Paper COM10 is disabled while duplex is on (Item PaperItems, DuplexOn).
    FeatureNode* paper = FindFeature(8, ctx_);
    ASSERT_NE(paper, nullptr);
    FeatureNode* duplex = FindFeatureBySymbol(706, ctx_);
    ASSERT_NE(duplex, nullptr);
    ASSERT_EQ(SetSettingOptionValue(ctx_, duplex->settingId, 0), 1);
    EXPECT_EQ(IsOptionDisabled(paper, 505, ctx_), 0);
    ASSERT_EQ(SetSettingOptionValue(ctx_, duplex->settingId, 1), 1);
    EXPECT_EQ(IsOptionDisabled(paper, 505, ctx_), 1);
    EXPECT_EQ(IsOptionDisabled(paper, 41, ctx_), 0);
    EXPECT_EQ(EvalStackTop(ctx_), 0);
}

}  // namespace
