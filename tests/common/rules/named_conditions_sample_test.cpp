// Named conditions end to end: conditions that read judge ids, evaluated
// through the condition evaluator on a context of the sample office printer
// (open mode 0, the model description loaded and the device mode built).
#include <gtest/gtest.h>

#include <vector>

#include "common/context/context.h"
#include "common/model/loading.h"
#include "common/rules/evaluator.h"
#include "common/rules/named_conditions.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

namespace {

using namespace core;

class SampleJudges : public coretest::SamplePrinterTest {
protected:
    // "judge == expected" as the compiler emits it.
    int32_t JudgeIs(uint16_t judge, uint16_t expected) {
        std::vector<ConditionCell> cells{{1, judge}, {2, expected}, {3, 1}, {3, 10}};
        return EvaluateCondition(cells.data(), open_);
    }
    void Set(uint16_t id, int32_t v) { ASSERT_EQ(SetSettingValue(open_, id, SettingWord(uint32_t(v))), 1) << id; }
    int32_t Get(uint16_t id) { return int32_t(uint32_t(GetSettingValue(open_, id))); }
};

TEST_F(SampleJudges, ConditionsReadTheJudges) {
    Set(sid::rdmOutPaperSize, 1024);  // print on the job's paper
    ASSERT_EQ(GetEffectivePaperSize(open_), 9);  // A4, the model's default paper
    ASSERT_EQ(Get(sid::dmOrientation), 1);
    // Portrait job: the printed paper is not turned.
    EXPECT_EQ(JudgeIs(840, 0), 1);
    Set(sid::dmOrientation, 2);
    EXPECT_EQ(JudgeIs(840, 1), 1);
    // A4 is a finisher 15 size; uncomputed ids answer 0.
    EXPECT_EQ(JudgeIs(794, 1), 1);
    EXPECT_EQ(JudgeIs(807, 0), 1);
    EXPECT_EQ(JudgeIs(751, 0), 1);
    // Tray 1 holds A4 once the printer says so.
    Set(sid::rdmTray1Paper, 9);
    EXPECT_EQ(JudgeIs(842, 1), 1);
    Set(sid::rdmTray1Paper, 8);
    EXPECT_EQ(JudgeIs(842, 0), 1);
    // Staple support of finisher 15 from tray 1, fed in orientation 0.
    Set(sid::rdmTray1Paper, 9);
    Set(sid::dmOrientation, 1);
    Set(sid::dmDefaultSource, 1);
    Set(sid::rdmOutputOptionType15, 1);
    Set(sid::rdmStapleType, 'A');
    EXPECT_EQ(JudgeIs(795, 1), 1);
    EXPECT_EQ(JudgeIs(792, 1), 1);
    Set(sid::rdmStapleType, 'B');
    EXPECT_EQ(JudgeIs(795, 0), 1);
}

TEST_F(SampleJudges, ResolutionJudgeSpreadsAndStaysStable) {
    // The destination resolution is spread into the public fields; the page
    // sizes in dots are recomputed from the papers: A4 at 1200 dpi is
    // 9921 x 14031 dots in the model, whatever was set before.
    Set(sid::rdmOutPaperSize, 9);
    Set(sid::rdmLoadShare, 3);
    Set(sid::rdmDstResolutionW, 1200);
    Set(sid::rdmDstPaperWidthDot, 1);
    Set(sid::rdmDstPaperLengthDot, 1);
    EXPECT_EQ(JudgeIs(856, 1), 1);
    EXPECT_EQ(int16_t(Get(sid::dmPrintQuality)), 1200);
    EXPECT_EQ(int16_t(Get(sid::dmYResolution)), 1200);
    EXPECT_EQ(Get(sid::rdmDstResolutionH), 1200);
    EXPECT_EQ(Get(sid::rdmDstPaperWidthDot), 9921);
    EXPECT_EQ(Get(sid::rdmDstPaperLengthDot), 14031);
    // A destination page one dot over the limit at 1200 dpi: the print free
    // size, 30709 dots long.
    Set(sid::rdmOutPaperSize, 448);
    Set(sid::rdmPrintFreeSizeWidth, 9920);
    Set(sid::rdmPrintFreeSizeLength, 30709);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(JudgeIs(856, 0), 1);
        EXPECT_EQ(int16_t(Get(sid::dmPrintQuality)), 1200);
        EXPECT_EQ(Get(sid::rdmDstPaperLengthDot), 30709);
    }
    // The merge's own call: dmPrintQuality at 600 always fits.
    Set(sid::dmPrintQuality, 600);
    EXPECT_EQ(CheckResolutionOver(open_, 0), 0);
    EXPECT_EQ(Get(sid::rdmDstResolutionW), 600);
    Set(sid::dmPrintQuality, 1200);
    EXPECT_EQ(CheckResolutionOver(open_, 0), 600);
}

}  // namespace
