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

#include "common/settings/units.h"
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

// The Layout page's margin and the margins dialog's first margin are lengths
// of 0 to 945 dots (20.0 mm) on the fuller sample. When the focus leaves
// either edit, the number typed is kept within that range and the edit shows
// the length kept, in millimetres and in inches: 21 mm and 99 mm show 20.0,
// an emptied edit 0.0; 1 inch shows 0.78 (945 dots are 78.75 hundredths:
// the range's end is shown as the last step within it, as the refresh shows
// it, since 0.79 inch would be 948 dots). The office sample does not describe the margins: its
// edits have no range to keep.
TEST_P(NumberRanges, ALengthTypedShowsTheLengthKeptWhenTheFocusLeaves) {
    constexpr uint16_t kDisplayUnit = 171;  // 0 millimetres, 1 inches
    const std::pair<uint16_t, uint16_t> edits[] = {{core::pid::kEdit, 3407}, {core::pid::kDialogMargin, 2352}};
    if (GetParam() == kOffice) {
        for (const auto& [page, control] : edits) {
            const core::ControlDescriptor* row = Row(page, control);
            if (row) {
                EXPECT_EQ(ui::RangeBlockOf(ctx_, row), nullptr) << control;
            }
        }
        return;
    }
    const struct {
        int unit;
        const char16_t* typed;
        const char16_t* shown;
    } cases[] = {
        {0, u"21", u"20.0"},  {0, u"99", u"20.0"}, {0, u"20", u"20.0"}, {0, u"20.1", u"20.0"},
        {0, u"", u"0.0"},     {0, u"0", u"0.0"},   {0, u"5", u"5.0"},   {0, u"12.3", u"12.3"},
        {1, u"1", u"0.78"},   {1, u"0.79", u"0.78"}, {1, u"", u"0.00"}, {1, u"0.5", u"0.50"},
        {1, u"99", u"0.78"},  {1, u"0.78", u"0.78"},
    };
    for (const auto& [page, control] : edits) {
        core::ControlDescriptor* row = Row(page, control);
        ASSERT_NE(row, nullptr) << control;
        ASSERT_TRUE(row->flags & core::kCtlFlagLength) << control;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(control) + (c.unit ? " in inches, typed \"" : " in mm, typed \"") +
                         std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)) + "\"");
            Set(kDisplayUnit, c.unit);
            const ui::NumericValueBlock* range = ui::RangeBlockOf(ctx_, row);
            ASSERT_NE(range, nullptr);
            const int32_t typed = ui::ParseDisplayNumber(c.typed, ui::DisplayScale(ctx_, row), ctx_);
            const int32_t kept = ui::BoundToBlock(core::SetLengthFromUserUnit(ctx_, 0, typed), range);
            ASSERT_NE(row->setting, nullptr);
            core::WriteSettingOptionValue(ctx_, row->setting, core::SettingWord(uint32_t(kept)));
            WCHAR shown[64] = {};
            ui::FormatControlNumber(ctx_, row, kept, shown, 64);
            EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(shown)), c.shown);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SamplePrinters, NumberRanges, ::testing::Values(kOffice, kFuller),
                         [](const ::testing::TestParamInfo<Machine>& info) {
                             return std::string(info.param == kFuller ? "Fuller" : "Office");
                         });

}  // namespace
