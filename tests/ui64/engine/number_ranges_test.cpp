// The ranges of the number controls on both sample printers' models: every
// numeric edit, its spinner and the bar beside it know the range the model
// gives their setting, also where the model describes the setting under
// another control's symbol (the Basic page's copies are described as the
// Presets page's copies; the text stamp's size bar shares its edit's
// feature). Only the range is shared: such a control keeps no rule node and
// no edit width of another feature. A control that shows no number has no
// range.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/ui64/engine/engine_fixture.h"
#include "ui64/engine/page_table.h"
#include "ui64/engine/text_kinds.h"
#include "ui64/engine/ui_start.h"

namespace {

enum Machine { kOffice, kFuller };

class NumberRanges : public enginetest::EngineTest, public ::testing::WithParamInterface<Machine> {
protected:
    NumberRanges() { machine_ = GetParam() == kFuller ? kFullerSample : kOfficeSample; }

    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(OpenUi(), nullptr);
        ASSERT_EQ(ui::InitUiContext(ctx_, nullptr), 1);
    }
};

TEST_P(NumberRanges, NumberControlsKnowTheRangeOfTheirSetting) {
    const struct {
        const char* what;
        uint16_t page, control;
        int32_t minimum, maximum;
    } cases[] = {
        {"copies", core::pid::kBasic, 3402, 1, 999},
        {"copies spinner", core::pid::kBasic, 3403, 1, 999},
        {"scale", core::pid::kBasic, 3400, 25, 400},
        {"scale spinner", core::pid::kBasic, 3401, 25, 400},
        {"text stamp size", core::pid::kDialogStampChar, 3435, 8, 300},
        {"text stamp size bar", core::pid::kDialogStampChar, 3436, 8, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const core::ControlDescriptor* row = Row(c.page, c.control);
        ASSERT_NE(row, nullptr);
        const ui::NumericValueBlock* block = ui::RangeBlockOf(ctx_, row);
        ASSERT_NE(block, nullptr) << "no range";
        EXPECT_EQ(block->minimum, c.minimum);
        EXPECT_EQ(block->maximum, c.maximum);
        // The range bounds a number typed past either end.
        EXPECT_EQ(ui::BoundToBlock(c.maximum + 1, block), c.maximum);
        EXPECT_EQ(ui::BoundToBlock(99999, block), c.maximum);
        EXPECT_EQ(ui::BoundToBlock(c.minimum - 1, block), c.minimum);
        EXPECT_EQ(ui::BoundToBlock(c.minimum, block), c.minimum);
    }
}

// The copies edit and the stamp size bar borrow only the range: their own
// symbol keeps no rule node (the copies edit keeps its own width, not the
// copies command's divisor). The pages-per-sheet box shows no number.
TEST_P(NumberRanges, OnlyTheRangeIsBorrowed) {
    for (const auto& [page, control] : {std::pair{core::pid::kBasic, 3402}, std::pair{core::pid::kDialogStampChar, 3436}}) {
        SCOPED_TRACE(control);
        const core::ControlDescriptor* row = Row(page, uint16_t(control));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->ruleNode, nullptr);
        EXPECT_EQ(ui::NumericBlockOf(row), nullptr);
        EXPECT_NE(ui::RangeBlockOf(ctx_, row), nullptr);
    }
    const core::ControlDescriptor* layout = Row(core::pid::kEdit, core::cid::kEditChoiceNupKind);
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(layout->ruleNode, nullptr);
    EXPECT_EQ(ui::RangeBlockOf(ctx_, layout), nullptr);
    EXPECT_EQ(ui::RangeBlockOf(nullptr, layout), nullptr);
}

INSTANTIATE_TEST_SUITE_P(SamplePrinters, NumberRanges, ::testing::Values(kOffice, kFuller),
                         [](const ::testing::TestParamInfo<Machine>& info) {
                             return std::string(info.param == kFuller ? "Fuller" : "Office");
                         });

}  // namespace
