// The custom paper size rules: the ranges of the custom-size controls by
// tray, orientation and display unit, moved inward to values the unit can
// show; the inch values kept in step with the controls, the device mode and
// the ranges while the custom paper is entered in inches.
#include "common/rulemods/free_size_module.h"

#include <gtest/gtest.h>

#include "common/context/modules.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/paper_geometry.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "tests/common/rulemods/rulemods_support.h"

namespace {

using namespace core;
using rulemodstest::Control;

class FreeSizeModuleTest : public rulemodstest::RulesModuleTest {
protected:
    void Metric() { Set(sid::rdmDspUnit, 0); }
    void Inch() { Set(sid::rdmDspUnit, 1); }
    // Inch mode: the display unit in inches, the job's paper the custom size
    // and the paper entered as such.
    void InchMode() {
        Inch();
        Set(sid::dmPaperSize, 256);
        Set(sid::wdmInputFreeSizeType, 1);
    }
    void InputPages() {
        UsePages({{pid::kDialogFreeSizeInput, 0,
                   {Control(0, 2682), Control(0, 2683), Control(0, 2685), Control(0, 2689), Control(0, 2692)}},
                  {pid::kDialogFreeSize, 0, {Control(0, 2220), Control(0, 2224)}}});
    }
};

TEST_F(FreeSizeModuleTest, RangeOfATrayAndOrientationInEachUnit) {
    struct Case {
        const char* name;
        int metric, tray, orientation, lengthFlag;
        int32_t maximum, minimum;
    } const cases[] = {
        // Every end of the metric rows of tray 4 shows as a whole 0.1 mm.
        {"metric length", 1, 4, 1, 1, 28346, 6992},
        {"metric width", 1, 4, 1, 0, 14408, 4250},
        // 28346 dots show as 23.63 in, which stands for 28356 dots: the
        // maximum comes down to 23.62 in (28344 dots).
        {"inch length", 0, 4, 1, 1, 28344, 6992},
        {"inch width", 0, 4, 1, 0, 14400, 4258},
        {"metric landscape length", 1, 4, 2, 1, 14408, 6992},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.metric) Metric();
        else Inch();
        int32_t hi = -1, lo = -1;
        ASSERT_EQ(GetFreeSizeRange(ctx_, c.tray, c.orientation, &hi, &lo, c.lengthFlag), 1);
        EXPECT_EQ(hi, c.maximum);
        EXPECT_EQ(lo, c.minimum);
    }
    // No row for the tray: no range, outputs untouched.
    int32_t hi = -1, lo = -1;
    EXPECT_EQ(GetFreeSizeRange(ctx_, 9, 1, &hi, &lo, 1), 0);
    EXPECT_EQ(GetFreeSizeRange(ctx_, 4, 3, &hi, &lo, 1), 0);
    EXPECT_EQ(hi, -1);
    EXPECT_EQ(lo, -1);
    // No model range table in this build: the default table serves.
    EXPECT_EQ(SelectModelFreeSizeRangeTable(ctx_), nullptr);
}

TEST_F(FreeSizeModuleTest, RangeOfAControlFollowsTheActiveDialog) {
    Metric();
    Set(sid::wdmInputFreeSizeType, 1);
    Set(sid::rdmPaperFreeSizeTray, 4);
    Set(sid::rdmPaperFreeSizeOrient, 1);
    Set(sid::rdmPrintFreeSizeTray, 1);
    Set(sid::rdmPrintFreeSizeOrient, 1);
    Set(sid::wdmFreeSizeTray, 3);
    Set(sid::wdmFreeSizeOrient, 2);
    struct Case {
        const char* name;
        uint64_t dialog;
        uint16_t control;
        int answer;
        int32_t maximum, minimum;
    } const cases[] = {
        {"input page, paper, length edit", pid::kDialogFreeSizeInput, 2683, 1, 28346, 6992},
        {"input page, paper, width spin", pid::kDialogFreeSizeInput, 2694, 1, 14408, 4250},
        {"custom-size page, length", pid::kDialogFreeSize, 2400, 1, 14030, 6992},
        {"custom-size page, width", pid::kDialogFreeSize, 2395, 1, 14030, 6992},
        {"a control without a range", pid::kDialogFreeSizeInput, 2688, 0, -1, -1},
        {"another page", 1003, 2682, 0, -1, -1},
        // The high bits of the dialog word are not the page.
        {"page id in the low 16 bits", 0x10000u | uint64_t(pid::kDialogFreeSize), 2220, 1, 14030, 6992},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx_->activeDialogId = c.dialog;
        ControlDescriptor control = Control(0, c.control);
        int32_t hi = -1, lo = -1;
        EXPECT_EQ(GetFreeSizeControlRange(ctx_, &control, &hi, &lo), c.answer);
        EXPECT_EQ(hi, c.maximum);
        EXPECT_EQ(lo, c.minimum);
    }
    // The print size is used while the paper is not the one entered.
    Set(sid::wdmInputFreeSizeType, 0);
    ctx_->activeDialogId = pid::kDialogFreeSizeInput;
    ControlDescriptor length = Control(0, 2682);
    int32_t hi = 0, lo = 0;
    ASSERT_EQ(GetFreeSizeControlRange(ctx_, &length, &hi, &lo), 1);
    EXPECT_EQ(hi, 20408);
    EXPECT_EQ(lo, 8598);
    // Event 46 hands the range to a spin control; the range in the display
    // unit comes through GetCustomSizeRange.
    SpinRangeEvent spin{&length, 0, 0, 0};
    EXPECT_EQ(FreeSizeRulesEvent(ctx_, kEventSpinRange, &spin, nullptr), 1);
    EXPECT_EQ(spin.maximum, 20408);
    EXPECT_EQ(spin.minimum, 8598);
    EXPECT_EQ(spin.flag, 1);
    int32_t shownMin = 0, shownMax = 0;
    GetCustomSizeRange(ctx_, &length, &shownMin, &shownMax);
    EXPECT_EQ(shownMax, 4320);  // 20408 dots: 431.98 mm shows as 432.0
    EXPECT_EQ(shownMin, 1820);  // 8598 dots: 181.99 mm shows as 182.0
}

TEST_F(FreeSizeModuleTest, WithAMetricDisplayTheInchEventsChangeNothingAndAnswer) {
    Metric();
    Set(sid::dmPaperSize, 256);
    Set(sid::wdmInputFreeSizeType, 1);
    Set(sid::rdmPaperINCHLength, 850);
    Set(sid::rdmPaperINCHWidth, 550);
    ControlDescriptor edit = Control(0, 2682), spin = Control(0, 2685);
    for (uint32_t event : {38u, 39u, 40u, 41u, 43u, 55u}) {
        ControlValueEvent e{event == 43 ? &spin : &edit, 1234};
        EXPECT_EQ(FreeSizeRulesEvent(ctx_, event, &e, nullptr), 1) << event;
        EXPECT_EQ(e.value, 1234) << event;
    }
    EXPECT_EQ(FreeSizeRulesEvent(ctx_, kEventControlApplied, nullptr, nullptr), 1);
    BYTE devmode[kDevmodePublicSize] = {};
    WriteLe16(devmode + dmo::PaperLength, 2794);
    EXPECT_EQ(FreeSizeRulesEvent(ctx_, kEventFreeSizeFromDevmode, devmode, nullptr), 1);
    PaperSizeEvent out{devmode, 0};
    EXPECT_EQ(FreeSizeRulesEvent(ctx_, kEventFreeSizeToDevmode, &out, nullptr), 1);
    EXPECT_EQ(out.handled, 0);
    EXPECT_EQ(ReadLe16(devmode + dmo::PaperLength), 2794);
    EXPECT_EQ(Get(sid::rdmPaperINCHLength), 850);
    EXPECT_EQ(Get(sid::rdmPaperINCHWidth), 550);
    EXPECT_EQ(FreeSizeRulesEvent(ctx_, 37, nullptr, nullptr), 0);
    EXPECT_EQ(FreeSizeRulesEvent(ctx_, 48, nullptr, nullptr), 0);
}

TEST_F(FreeSizeModuleTest, InchModeKeepsTheInchValuesInStep) {
    InchMode();
    Set(sid::rdmPaperINCHLength, 1100);
    Set(sid::rdmPaperINCHWidth, 850);
    ControlDescriptor lengthEdit = Control(0, 2683), widthEdit = Control(0, 2691), other = Control(0, 2220);
    ControlDescriptor lengthSpin = Control(0, 2687), widthSpin = Control(0, 2692);
    // 38/40: the inch value is shown; other controls keep their value.
    ControlValueEvent show{&lengthEdit, 0};
    EXPECT_EQ(FreeSizeRulesEvent(ctx_, kEventNumberToShow, &show, nullptr), 1);
    EXPECT_EQ(show.value, 1100);
    ControlValueEvent again{&widthEdit, 0};
    EXPECT_EQ(FreeSizeRulesEvent(ctx_, kEventNumberToShowAgain, &again, nullptr), 1);
    EXPECT_EQ(again.value, 850);
    ControlValueEvent notOurs{&other, 7};
    EXPECT_EQ(FreeSizeRulesEvent(ctx_, kEventNumberToShow, &notOurs, nullptr), 1);
    EXPECT_EQ(notOurs.value, 7);
    // 39: a typed value; 41 and 55: dots in the display unit (1200 dots =
    // 1 in); 43: a spin value.
    ControlValueEvent typed{&lengthEdit, 1169};
    FreeSizeRulesEvent(ctx_, kEventNumberTyped, &typed, nullptr);
    EXPECT_EQ(Get(sid::rdmPaperINCHLength), 1169);
    ControlValueEvent dots{&widthEdit, 6000};
    FreeSizeRulesEvent(ctx_, kEventNumberDots, &dots, nullptr);
    EXPECT_EQ(Get(sid::rdmPaperINCHWidth), 500);
    ControlValueEvent arrow{&lengthEdit, 12000};
    FreeSizeRulesEvent(ctx_, kEventNumberArrowDots, &arrow, nullptr);
    EXPECT_EQ(Get(sid::rdmPaperINCHLength), 1000);
    ControlValueEvent spun{&widthSpin, 612};
    FreeSizeRulesEvent(ctx_, kEventSpinMoved, &spun, nullptr);
    EXPECT_EQ(Get(sid::rdmPaperINCHWidth), 612);
    ControlValueEvent spunEdit{&lengthEdit, 1};  // not a spin control
    FreeSizeRulesEvent(ctx_, kEventSpinMoved, &spunEdit, nullptr);
    EXPECT_EQ(Get(sid::rdmPaperINCHLength), 1000);
    ControlValueEvent spunLength{&lengthSpin, 1400};
    FreeSizeRulesEvent(ctx_, kEventSpinMoved, &spunLength, nullptr);
    EXPECT_EQ(Get(sid::rdmPaperINCHLength), 1400);

    // 44: from the device mode (0.1 mm) to hundredths of an inch; 45 back.
    BYTE devmode[kDevmodePublicSize] = {};
    WriteLe16(devmode + dmo::PaperLength, 2794);  // 11 in
    WriteLe16(devmode + dmo::PaperWidth, 2159);   // 8.5 in
    EXPECT_EQ(FreeSizeRulesEvent(ctx_, kEventFreeSizeFromDevmode, devmode, nullptr), 1);
    EXPECT_EQ(Get(sid::rdmPaperINCHLength), 1100);
    EXPECT_EQ(Get(sid::rdmPaperINCHWidth), 850);
    Set(sid::rdmPaperINCHLength, 1400);  // 14 in = 355.6 mm
    Set(sid::rdmPaperINCHWidth, 1);      // 0.01 in = 0.254 mm, at least 0.3 mm
    PaperSizeEvent out{devmode, 0};
    EXPECT_EQ(FreeSizeRulesEvent(ctx_, kEventFreeSizeToDevmode, &out, nullptr), 1);
    EXPECT_EQ(out.handled, 1);
    EXPECT_EQ(ReadLe16(devmode + dmo::PaperLength), 3556);
    EXPECT_EQ(ReadLe16(devmode + dmo::PaperWidth), 3);
}

TEST_F(FreeSizeModuleTest, ControlsShowingHundredths) {
    for (uint16_t id : {2220, 2224, 2392, 2394, 2398, 2400, 2682, 2683, 2684, 2689, 2690, 2691, 2221, 2685, 2393, 2692}) {
        ControlDescriptor c = Control(0, id);
        ControlValueEvent e{&c, 0};
        EXPECT_EQ(FreeSizeRulesEvent(ctx_, kEventShowsHundredths, &e, nullptr), 1);
        const bool hundredths = id != 2221 && id != 2685 && id != 2393 && id != 2692;
        EXPECT_EQ(e.value, hundredths ? 1 : 0) << id;
    }
}

TEST_F(FreeSizeModuleTest, TheUsableControlSkipsHiddenOrLockedOnes) {
    InputPages();
    PageDescriptor* page = FindPage(ctx_->pageTable, pid::kDialogFreeSizeInput);
    EXPECT_EQ(FindFreeSizeControl(ctx_, page, 1)->controlId, 2682);
    EXPECT_EQ(FindFreeSizeControl(ctx_, page, 0)->controlId, 2689);
    FindControlOf(pid::kDialogFreeSizeInput, 2682)->state = 1;
    EXPECT_EQ(FindFreeSizeControl(ctx_, page, 1)->controlId, 2683);
    FindControlOf(pid::kDialogFreeSizeInput, 2683)->state = 2;
    EXPECT_EQ(FindFreeSizeControl(ctx_, page, 1), nullptr);
    // The disable bits do not make a control unusable.
    FindControlOf(pid::kDialogFreeSizeInput, 2689)->state = 0xC;
    EXPECT_EQ(FindFreeSizeControl(ctx_, page, 0)->controlId, 2689);
    EXPECT_EQ(FindFreeSizeControl(ctx_, nullptr, 0), nullptr);
}

TEST_F(FreeSizeModuleTest, Event42ClampsTheInchValuesToTheControlsRanges) {
    InputPages();
    InchMode();
    ctx_->activeDialogId = pid::kDialogFreeSizeInput;
    Set(sid::rdmPaperFreeSizeTray, 4);
    Set(sid::rdmPaperFreeSizeOrient, 1);
    // A length of 30000 dots (25.00 in) is above the range of tray 4
    // (23.62 in); a width of 5000 dots shows as 4.17 in, inside its range.
    Set(sid::rdmPaperFreeSizeLength, 30000);
    Set(sid::rdmPaperFreeSizeWidth, 5000);
    Set(sid::rdmPaperINCHLength, 2500);
    Set(sid::rdmPaperINCHWidth, 999);
    EXPECT_EQ(FreeSizeRulesEvent(ctx_, kEventControlApplied, nullptr, nullptr), 1);
    EXPECT_EQ(Get(sid::rdmPaperINCHLength), 2362);
    EXPECT_EQ(Get(sid::rdmPaperINCHWidth), 417);
    // Below the minimum: 6000 dots (5.00 in) come up to 5.83 in.
    Set(sid::rdmPaperFreeSizeLength, 6000);
    FreeSizeRulesEvent(ctx_, kEventControlApplied, nullptr, nullptr);
    EXPECT_EQ(Get(sid::rdmPaperINCHLength), 583);
    // Without a usable length control nothing is clamped.
    FindControlOf(pid::kDialogFreeSizeInput, 2682)->state = 1;
    FindControlOf(pid::kDialogFreeSizeInput, 2683)->state = 1;
    Set(sid::rdmPaperFreeSizeLength, 30000);
    Set(sid::rdmPaperINCHLength, 2500);
    FreeSizeRulesEvent(ctx_, kEventControlApplied, nullptr, nullptr);
    EXPECT_EQ(Get(sid::rdmPaperINCHLength), 2500);
}

// 11.69 x 8.51 in stored in the public fields are 296.9 x 216.2 mm (2969 x
// 2162, the nearest tenths); taken back, the fields give 14025 and 10214
// dots (8.5117 in), and the inches shown are the ones typed, not the next
// hundredth up. The fields that read as the inches shown stay as they are
// (an application's 2164 is 8.52 in, though 8.52 in typed is 216.408 mm,
// 2164 too); another inch value is written anew (8.53 in: 216.662 mm).
TEST_F(FreeSizeModuleTest, AnInchSizeTakenBackFromTheDevmodeShowsAsTypedAndStays) {
    InputPages();
    InchMode();
    ctx_->activeDialogId = pid::kDialogFreeSizeInput;
    Set(sid::rdmPaperFreeSizeTray, 4);
    Set(sid::rdmPaperFreeSizeOrient, 1);
    BYTE devmode[kDevmodePublicSize] = {};
    WriteLe16(devmode + dmo::PaperLength, 2969);
    WriteLe16(devmode + dmo::PaperWidth, 2162);
    ASSERT_EQ(FreeSizeRulesEvent(ctx_, kEventFreeSizeFromDevmode, devmode, nullptr), 1);
    EXPECT_EQ(Get(sid::rdmPaperINCHLength), 1169);
    EXPECT_EQ(Get(sid::rdmPaperINCHWidth), 851);
    Set(sid::rdmPaperFreeSizeLength, LengthToDots(1, 2969, 1200));
    Set(sid::rdmPaperFreeSizeWidth, LengthToDots(1, 2162, 1200));
    EXPECT_EQ(Get(sid::rdmPaperFreeSizeWidth), 10214);
    FreeSizeRulesEvent(ctx_, kEventControlApplied, nullptr, nullptr);
    EXPECT_EQ(Get(sid::rdmPaperINCHLength), 1169);
    EXPECT_EQ(Get(sid::rdmPaperINCHWidth), 851);
    ControlDescriptor widthEdit = Control(0, 2691);
    ControlValueEvent dots{&widthEdit, 10214};
    FreeSizeRulesEvent(ctx_, kEventNumberDots, &dots, nullptr);
    EXPECT_EQ(Get(sid::rdmPaperINCHWidth), 851);
    PaperSizeEvent out{devmode, 0};
    ASSERT_EQ(FreeSizeRulesEvent(ctx_, kEventFreeSizeToDevmode, &out, nullptr), 1);
    EXPECT_EQ(ReadLe16(devmode + dmo::PaperLength), 2969);
    EXPECT_EQ(ReadLe16(devmode + dmo::PaperWidth), 2162);

    WriteLe16(devmode + dmo::PaperWidth, 2164);
    Set(sid::rdmPaperINCHWidth, 852);
    FreeSizeRulesEvent(ctx_, kEventFreeSizeToDevmode, &out, nullptr);
    EXPECT_EQ(ReadLe16(devmode + dmo::PaperWidth), 2164);
    Set(sid::rdmPaperINCHWidth, 853);
    FreeSizeRulesEvent(ctx_, kEventFreeSizeToDevmode, &out, nullptr);
    EXPECT_EQ(ReadLe16(devmode + dmo::PaperWidth), 2167);
}

TEST_F(FreeSizeModuleTest, TheRowIsInTheCoreTable) {
    int32_t count = 0;
    const FeatureModuleEntry* rows = CoreFeatureModuleTable(&count);
    EXPECT_EQ(rows[3].eventProc, &FreeSizeRulesEvent);
    EXPECT_EQ(rows[3].actionProc(ctx_, 0, nullptr), 0);
    EXPECT_EQ(rows[3].actionProc(ctx_, 42, nullptr), 0);
    InchMode();
    Set(sid::rdmPaperINCHLength, 321);
    ControlDescriptor edit = Control(0, 2684);
    ControlValueEvent show{&edit, 0};
    EXPECT_EQ(DispatchModuleEvent(ctx_, kEventNumberToShow, &show), 1);
    EXPECT_EQ(show.value, 321);
}

}  // namespace
