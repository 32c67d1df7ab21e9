// Paper geometry settings from custom paper slots and from the public paper
// length and width, on a context without a model description (no standard
// paper has printable-area data there).
#include <gtest/gtest.h>

#include <vector>

#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/devmode/paper_geometry.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

using namespace core;

namespace {

class PaperGeometryTest : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        SettingsContextTest::SetUp();
        InitDefaultSettings(ctx_);
        SetSettingValue(ctx_, 38, 600);
        SetSettingValue(ctx_, 39, 600);
    }
    int32_t Value(uint16_t id) { return int32_t(uint32_t(GetSettingValue(ctx_, id))); }
    int16_t Public(size_t offset) const { return ReadLeS16(ctx_->devmode + offset); }
    uint32_t Fields() const { return ReadLe32(ctx_->devmode + dmo::Fields); }
    // The slot as the user's list would have filled it (marked loaded, so
    // that the paper operations do not read it again from the file).
    void Slot(int n, int32_t width, int32_t length) {
        RaiseChangeFlags(ctx_, 0x4000000);
        ctx_->workArea->freeSizeSlots[n].width = width;
        ctx_->workArea->freeSizeSlots[n].length = length;
    }
};

TEST_F(PaperGeometryTest, NarrowCustomSlotIsAppliedAtTheMinimum) {
    // Slot of paper 384: 1000 x 10000 dots. The minimum width is 4250 dots
    // (90.0 mm shown, 900 x 1200 / 254 = 4251.97 -> 4250); the length lies
    // inside 6992-28346.
    Slot(0, 1000, 10000);
    WriteLe32(ctx_->devmode + dmo::Fields, 0);
    ApplyPaperSize(384, 8, ctx_, ctx_->devmode);
    EXPECT_EQ(Value(41), 2125);  // 4250 at 600 dpi
    EXPECT_EQ(Value(40), 5000);
    EXPECT_EQ(Value(42), 5000);  // no printable-area data: no margins
    EXPECT_EQ(Value(44), 0);
    EXPECT_EQ(Value(85), 0);
    // 4250 dots are 89.96 mm, shown as 900; 10000 dots are 211.67 mm, 2117.
    EXPECT_EQ(Public(dmo::PaperWidth), 900);
    EXPECT_EQ(Public(dmo::PaperLength), 2117);
    EXPECT_EQ(Fields(), kDmPaperSize | kDmPaperLength | kDmPaperWidth);
}

TEST_F(PaperGeometryTest, LandscapeSwapsTheSourceSidesOnly) {
    // 210 x 297 mm: 2100 -> 9920 dots, 2970 -> 14030 dots.
    Slot(1, 9920, 14030);
    SetSettingValue(ctx_, 38, 1200);
    WriteLe16(ctx_->devmode + dmo::Orientation, 2);
    ApplyPaperSizeByOrientation(385, 8, ctx_, ctx_->devmode);
    EXPECT_EQ(Value(40), 9920);
    EXPECT_EQ(Value(41), 14030);
    EXPECT_EQ(Public(dmo::PaperLength), 2970);
    EXPECT_EQ(Public(dmo::PaperWidth), 2100);
    // Without the orientation switch the slot is taken as it is.
    ApplyPaperSize(385, 8, ctx_, ctx_->devmode);
    EXPECT_EQ(Value(40), 14030);
    EXPECT_EQ(Value(41), 9920);
}

TEST_F(PaperGeometryTest, OverLongSlotIsClampedBeforeTheLimitTest) {
    // A 3300 mm slot (155905 dots) becomes the 600 mm maximum (28346 dots,
    // 6000 shown), so the public-size limit is not reached.
    Slot(2, 9920, 155905);
    SetSettingValue(ctx_, 85, 1);
    ApplyPaperSize(386, 8, ctx_, ctx_->devmode);
    EXPECT_EQ(Value(85), 0);
    EXPECT_EQ(Value(40), 14173);  // 28346 at 600 dpi
    EXPECT_EQ(Public(dmo::PaperLength), 6000);
}

TEST_F(PaperGeometryTest, OutputPaperOfTheJobCopiesTheSourceSettings) {
    WriteLe16(ctx_->devmode + dmo::PaperSize, 384);
    const int32_t values[6] = {7000, 5000, 6800, 4800, 100, 100};
    for (int i = 0; i < 6; ++i) SetSettingValue(ctx_, uint16_t(40 + i), uint32_t(values[i]));
    for (int i = 0; i < 6; ++i) SetSettingValue(ctx_, uint16_t(47 + i), 1);
    ApplyOutputPaperSize(1024, 46, ctx_, ctx_->devmode);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Value(uint16_t(47 + i)), values[i]) << 47 + i;
}

TEST_F(PaperGeometryTest, StandardPaperWithoutDataOnlyClearsTheShortOverFlag) {
    SetSettingValue(ctx_, 85, 1);
    SetSettingValue(ctx_, 40, 123);
    WriteLe32(ctx_->devmode + dmo::Fields, kDmPaperLength);
    ApplyPaperSize(9, 8, ctx_, ctx_->devmode);
    EXPECT_EQ(Value(85), 0);
    EXPECT_EQ(Value(40), 123);
    EXPECT_EQ(Fields(), kDmPaperLength);
}

TEST_F(PaperGeometryTest, DimensionsFromThePublicFields) {
    WriteLe16(ctx_->devmode + dmo::PaperLength, 2970);
    WriteLe16(ctx_->devmode + dmo::PaperWidth, 2100);
    WriteLe16(ctx_->devmode + dmo::PrintQuality, 600);
    PaperDimsFromDevmode(ctx_->devmode, ctx_);
    EXPECT_EQ(Value(40), 7015);  // 14030 dots at 1200 dpi, halved
    EXPECT_EQ(Value(41), 4960);
    EXPECT_EQ(Value(42), 7015);
    EXPECT_EQ(Value(45), 0);
}

}  // namespace
