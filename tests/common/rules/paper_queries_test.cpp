// Paper queries on the sample office printer and on variants of its model
// description. Expected values are read off the model's PageMMValue and
// PageValue lines (A4: 2100 x 2970 in 0.1 mm; at 600 dpi portrait
// "100 100 4761 6816 4961 7016") and worked out by hand for the unit
// conversions (4250 dots = 90.0 mm, 10000 dots = 211.7 mm rounded up).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/devmode/devmode_buffer.h"
#include "common/devmode/paper_geometry.h"
#include "common/rules/paper_queries.h"
#include "common/settings/setting_ids.h"
#include "common/context/paths.h"
#include "common/persist/user_lists.h"
#include "tests/common/rules/query_printer.h"

namespace {

using namespace core;
using querytest::Inserted;
using querytest::Replaced;

constexpr uint32_t kA3 = 40, kA4 = 41, kA5 = 42, kA6 = 43;  // option values of the paper keywords
constexpr PaperRect kNoRect{-7, -7, -7, -7};
constexpr PaperSize kNoSize{-7, -7};

bool Same(const PaperRect& a, const PaperRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
bool Same(const PaperSize& a, const PaperSize& b) { return a.width == b.width && a.length == b.length; }

class PaperQueries : public querytest::QueryPrinterTest {};

TEST_F(PaperQueries, PrintableAreaAtTheCurrentResolutionAndOrientation) {
    Open();
    struct Case {
        int32_t resolution, orientation;
        uint32_t paper;
        PaperRect rect;
        PaperSize size;
    } const cases[] = {
        // "100 100 4761 6816 4961 7016"
        {600, 1, kA4, {100, 100, 4861, 6916}, {4961, 7016}},
        // "100 100 6816 4761 7016 4961"
        {600, 2, kA4, {100, 100, 6916, 4861}, {7016, 4961}},
        // "200 200 13631 19443 14031 19843"
        {1200, 1, kA3, {200, 200, 13831, 19643}, {14031, 19843}},
        // "200 200 9521 6592 9921 6992"
        {1200, 2, kA5, {200, 200, 9721, 6792}, {9921, 6992}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.resolution << " dpi, orientation " << c.orientation << ", paper " << c.paper);
        Set(sid::rdmDstResolutionW, c.resolution);
        Set(sid::dmOrientation, c.orientation);
        PaperRect r = kNoRect;
        PaperSize s = kNoSize;
        ASSERT_EQ(GetPrintableArea(Ctx(), &r, &s, c.paper), 1);
        EXPECT_TRUE(Same(r, c.rect)) << r.left << " " << r.top << " " << r.right << " " << r.bottom;
        EXPECT_TRUE(Same(s, c.size)) << s.width << " " << s.length;
    }
    // A paper the list does not hold, and a resolution without records:
    // nothing found, nothing written.
    Set(sid::rdmDstResolutionW, 600);
    PaperRect r = kNoRect;
    PaperSize s = kNoSize;
    EXPECT_EQ(GetPrintableArea(Ctx(), &r, &s, kA6), 0);
    Set(sid::rdmDstResolutionW, 300);
    EXPECT_EQ(GetPrintableArea(Ctx(), &r, &s, kA4), 0);
    EXPECT_TRUE(Same(r, kNoRect));
    EXPECT_TRUE(Same(s, kNoSize));
}

TEST_F(PaperQueries, ARecordOfTheOtherOrientationIsTurned) {
    // A5 described in landscape only, with a left margin unlike its top.
    std::string text = querytest::SampleText();
    text = Replaced(text, "*PageValue Area IDS_PAPERSIZE_A5: RDMRESO_600DPI IDC_PRESET_RADIO_PORTRAIT \"100 100 3296 4761 3496 4961\"\r\n", "");
    text = Replaced(text, "IDS_PAPERSIZE_A5: RDMRESO_600DPI IDC_PRESET_RADIO_LANDSCAPE \"100 100 4761 3296 4961 3496\"",
                    "IDS_PAPERSIZE_A5: RDMRESO_600DPI IDC_PRESET_RADIO_LANDSCAPE \"10 20 4761 3296 4961 3496\"");
    ASSERT_FALSE(text.empty());
    Open(text);
    ASSERT_EQ(Get(sid::dmOrientation), 1);
    PaperRect r{};
    PaperSize s{};
    ASSERT_EQ(GetPrintableArea(Ctx(), &r, &s, kA5), 1);
    // (top, left, top + height, left + width) and (sixth, fifth).
    EXPECT_TRUE(Same(r, PaperRect{20, 10, 3316, 4771})) << r.left << " " << r.top << " " << r.right << " " << r.bottom;
    EXPECT_TRUE(Same(s, PaperSize{3496, 4961}));
    // In landscape the record applies as it stands.
    Set(sid::dmOrientation, 2);
    ASSERT_EQ(GetPrintableArea(Ctx(), &r, &s, kA5), 1);
    EXPECT_TRUE(Same(r, PaperRect{10, 20, 4771, 3316}));
    EXPECT_TRUE(Same(s, PaperSize{4961, 3496}));
}

TEST_F(PaperQueries, AConditionalRecordAppliesWhileItsSettingHoldsItsValue) {
    // The driver-type record of A4 moved before the plain one.
    const std::string conditional =
        "*PageValue Area IDS_PAPERSIZE_A4: RDMRESO_600DPI IDC_PRESET_RADIO_PORTRAIT ZKT_DriverType RDMDRIVERTYPE_DOM "
        "\"120 120 4721 6776 4961 7016\"\r\n";
    std::string text = Replaced(querytest::SampleText(), conditional, "");
    text = Inserted(text, "*PageValue Area IDS_PAPERSIZE_A4: RDMRESO_600DPI IDC_PRESET_RADIO_PORTRAIT", conditional);
    ASSERT_FALSE(text.empty());
    Open(text);
    const uint16_t driverType = querytest::SettingOf("ZKT_DriverType");
    ASSERT_NE(driverType, 0);
    PaperRect r{};
    PaperSize s{};
    // The model's default driver type is the export one: the record is skipped.
    ASSERT_EQ(GetPrintableArea(Ctx(), &r, &s, kA4), 1);
    EXPECT_TRUE(Same(r, PaperRect{100, 100, 4861, 6916}));
    SetOption(driverType, querytest::OptionOf("RDMDRIVERTYPE_DOM"));
    ASSERT_EQ(GetPrintableArea(Ctx(), &r, &s, kA4), 1);
    EXPECT_TRUE(Same(r, PaperRect{120, 120, 4841, 6896}));
    EXPECT_TRUE(Same(s, PaperSize{4961, 7016}));
}

TEST_F(PaperQueries, PaperDimensionsFollowThePaperAndTheOrientation) {
    Open();
    PaperSize s = kNoSize;
    ASSERT_EQ(GetPaperDimensions(Ctx(), &s, 0), 1);
    EXPECT_TRUE(Same(s, PaperSize{2100, 2970}));
    ASSERT_EQ(GetPaperDimensions(Ctx(), &s, sid::dmPaperSize), 1);
    EXPECT_TRUE(Same(s, PaperSize{2100, 2970}));
    Set(sid::dmOrientation, 2);
    ASSERT_EQ(GetPaperDimensions(Ctx(), &s, 0), 1);
    EXPECT_TRUE(Same(s, PaperSize{2970, 2100}));
    Set(sid::dmOrientation, 1);
    Set(sid::dmPaperSize, 8);  // A3
    ASSERT_EQ(GetCurrentPaperSize(Ctx(), &s), 1);
    EXPECT_TRUE(Same(s, PaperSize{2970, 4200}));
    // A6 (70) is no paper of the list.
    Set(sid::dmPaperSize, 70);
    s = kNoSize;
    EXPECT_EQ(GetPaperDimensions(Ctx(), &s, 0), 0);
    EXPECT_EQ(GetCurrentPaperSize(Ctx(), &s), 0);
    EXPECT_TRUE(Same(s, kNoSize));
}

TEST_F(PaperQueries, TheOutputPaperIsMeasuredWithoutTouchingTheJobsPaper) {
    Open();
    PaperSize s{};
    Set(sid::rdmOutPaperSize, 1024);
    ASSERT_EQ(GetOutPaperSize(Ctx(), &s), 1);
    EXPECT_TRUE(Same(s, PaperSize{2100, 2970}));

    Set(sid::rdmOutPaperSize, 8);  // A3
    ContextWorkArea* w = Ctx()->workArea;
    w->dirty = 0;
    const std::vector<BYTE> before(Ctx()->devmode, Ctx()->devmode + kDevmodeWorkSize);
    ASSERT_EQ(GetOutPaperSize(Ctx(), &s), 1);
    EXPECT_TRUE(Same(s, PaperSize{2970, 4200}));
    EXPECT_EQ(Get(sid::dmPaperSize), 9);
    EXPECT_EQ(std::memcmp(before.data(), Ctx()->devmode, before.size()), 0);
    EXPECT_EQ(w->dirty, 0u);

    // The print free size from its settings, never turned.
    Set(sid::rdmOutPaperSize, 448);
    Set(sid::rdmPrintFreeSizeWidth, 4250);
    Set(sid::rdmPrintFreeSizeLength, 10000);
    Set(sid::dmOrientation, 2);
    ASSERT_EQ(GetOutPaperSize(Ctx(), &s), 1);
    EXPECT_TRUE(Same(s, PaperSize{900, 2117}));

    Set(sid::rdmOutPaperSize, 70);
    s = kNoSize;
    EXPECT_EQ(GetOutPaperSize(Ctx(), &s), 0);
    EXPECT_TRUE(Same(s, kNoSize));
}

TEST_F(PaperQueries, TheJobsCustomPaper) {
    Open();
    PaperSize s{};
    Set(sid::dmPaperSize, 256);
    Set(sid::dmFields, int32_t(ReadLe32(Ctx()->devmode + dmo::Fields) & ~kDmPaperSize));
    Set(sid::dmPaperWidth, 1234);
    Set(sid::dmPaperLength, 2345);
    Set(sid::rdmPaperFreeSizeWidth, 4250);
    Set(sid::rdmPaperFreeSizeLength, 10000);
    Set(sid::dmOrientation, 2);
    // The public fields as they are, not turned.
    ASSERT_EQ(GetCurrentPaperSize(Ctx(), &s), 1);
    EXPECT_TRUE(Same(s, PaperSize{1234, 2345}));
    // Over the public fields' limit: the fixed slot of 256, turned in landscape.
    Set(sid::rdmFuncSelectFreeShortOver, 1);
    ASSERT_EQ(GetCurrentPaperSize(Ctx(), &s), 1);
    EXPECT_TRUE(Same(s, PaperSize{2117, 900}));
    Set(sid::dmOrientation, 1);
    ASSERT_EQ(GetCurrentPaperSize(Ctx(), &s), 1);
    EXPECT_TRUE(Same(s, PaperSize{900, 2117}));
    // A paper size the device mode marks as given (the print free size).
    Set(sid::rdmFuncSelectFreeShortOver, 0);
    Set(sid::dmPaperSize, 448);
    Set(sid::dmFields, int32_t(ReadLe32(Ctx()->devmode + dmo::Fields) | kDmPaperSize));
    Set(sid::rdmPrintFreeSizeWidth, 10000);
    Set(sid::rdmPrintFreeSizeLength, 4250);
    Set(sid::dmOrientation, 2);
    ASSERT_EQ(GetCurrentPaperSize(Ctx(), &s), 1);
    EXPECT_TRUE(Same(s, PaperSize{900, 2117}));
}

TEST_F(PaperQueries, BodyPrintAndPerfectBindSizesAlwaysCarryASize) {
    Open();
    Set(sid::rdmPrintFreeSizeWidth, 4250);
    Set(sid::rdmPrintFreeSizeLength, 10000);
    Set(sid::rdmPaperFreeSizeWidth, 10000);
    Set(sid::rdmPaperFreeSizeLength, 4250);
    // The working custom size, as the stored entry of a user size leaves it.
    Set(sid::wdmFreeSizeWidth, 6000);
    Set(sid::wdmFreeSizeLength, 8000);
    {
        // User size 1 (paper 385) is stored with that size.
        std::u16string ini(reinterpret_cast<const char16_t*>(GetDataIniPath(Ctx())));
        for (size_t at = ini.find(u'\\', 3); at != std::u16string::npos; at = ini.find(u'\\', at + 1))
            CreateDirectoryW(reinterpret_cast<LPCWSTR>(ini.substr(0, at).c_str()), nullptr);
        ASSERT_EQ(SaveFreeSize(Ctx(), 1), 1);
    }
    Set(sid::dmOrientation, 2);  // never turned
    struct Case {
        int (*query)(PrinterContext*, PaperSize*);
        uint16_t setting;
        int32_t paper;
        int answer;
        PaperSize size;
    } const cases[] = {
        {GetBodyPrintPaperSize, sid::rdmBodyPrint, 448, 1, {900, 2117}},
        {GetPerfectBindFinishSize, sid::rdmPfectBindFinSize, 448, 1, {900, 2117}},
        {GetBodyPrintPaperSize, sid::rdmBodyPrint, 256, 1, {2117, 900}},
        // 6000 dots = 127.0 mm, 8000 dots = 169.4 mm (169.33 rounded up).
        {GetPerfectBindFinishSize, sid::rdmPfectBindFinSize, 385, 1, {1270, 1694}},
        {GetBodyPrintPaperSize, sid::rdmBodyPrint, 9, 0, kNoSize},
        {GetPerfectBindFinishSize, sid::rdmPfectBindFinSize, 0, 0, kNoSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << c.setting << " paper " << c.paper);
        Set(c.setting, c.paper);
        PaperSize s = kNoSize;
        EXPECT_EQ(c.query(Ctx(), &s), c.answer);
        EXPECT_TRUE(Same(s, c.size)) << s.width << " " << s.length;
    }
    // The paper information settings take them.
    Set(sid::rdmBodyPrint, 448);
    Set(sid::rdmPfectBindFinSize, 256);
    RefreshPaperInfoSettings(Ctx());
    EXPECT_EQ(Get(sid::wdmDstBodyPrintLengthMM), 2117);
    EXPECT_EQ(Get(sid::wdmDstBodyPrintWidthMM), 900);
    EXPECT_EQ(Get(sid::wdmDstPfectBindFinLengthMM), 900);
    EXPECT_EQ(Get(sid::wdmDstPfectBindFinWidthMM), 2117);
}

TEST_F(PaperQueries, CutPositionsNeverShowLessThanTheyHold) {
    Open();
    struct Case {
        int kind;
        uint16_t setting;
        int32_t dots, tenthMm;
    } const cases[] = {
        // 1000 dots = 211.67 tenths: 211 converts back to 996 dots, 212 to 1001.
        {1, sid::rdmAjstPosVer, 1000, 212},
        {2, sid::rdmAjstPosHor, -1000, -212},
        {3, sid::rdmCutPosHead, 600, 127},  // exactly 12.7 mm
        {4, sid::rdmCutPosTail, 0, 0},
        {5, sid::rdmCutPosFore, 1, 1},
        {6, sid::rdmCutPosWidth, -1, -1},
        {7, sid::rdmCutPosAdjst, 1200, 254},
        // The ends of the settings' 16-bit range: 32767 dots are 6935.7
        // tenths, 6935 converts back to 32763 dots and 6936 to 32768.
        {1, sid::rdmAjstPosVer, 32767, 6936},
        {2, sid::rdmAjstPosHor, -32768, -6936},
    };
    // Kind 7 is rdmCutPosAdjst, not the setting before it.
    Set(sid::rdmPfectBindFinSize, 5000);
    for (const Case& c : cases) {
        Set(c.setting, c.dots);
        EXPECT_EQ(GetCutPositionValue(Ctx(), c.kind), c.tenthMm) << "kind " << c.kind;
    }
    EXPECT_EQ(GetCutPositionValue(Ctx(), 0), 0);
    EXPECT_EQ(GetCutPositionValue(Ctx(), 8), 0);
    // The paper information settings take them.
    RefreshPaperInfoSettings(Ctx());
    EXPECT_EQ(Get(sid::wdmAjstPosVerMM), 6936);
    EXPECT_EQ(Get(sid::wdmAjstPosHorMM), -6936);
    EXPECT_EQ(Get(sid::wdmCutPosAdjstMM), 254);
}

// The sample with an output-paper feature (the same paper, A3, A4, A5 and
// user size 1) and user size 1 as the first paper of the list, A4-sized.
std::string SampleWithPrintSize(const char* firstPaperSize) {
    std::string text = Inserted(querytest::SampleText(), "*% ---------------------------------------------------------------- input trays",
                                "*OpenUI *ZKT_IDC_PRESET_CHOICE_PRINTSIZE: PickOne\r\n"
                                "*ZKT_IDC_PRESET_CHOICE_PRINTSIZE: IDList { IDS_PRINTSIZE_SAME IDS_PAPERSIZE_A3 "
                                "IDS_PAPERSIZE_A4 IDS_PAPERSIZE_A5 IDS_FREESIZE1 }\r\n"
                                "*DefaultZKT_IDC_PRESET_CHOICE_PRINTSIZE: IDS_PRINTSIZE_SAME\r\n"
                                "*CloseUI\r\n");
    text = Inserted(text, "*ZKT_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A3:",
                    "*ZKT_IDC_PRESET_CHOICE_PAPERSIZE IDS_FREESIZE1: \"\"\r\n");
    return Inserted(text, "*PageMMValue Size IDS_PAPERSIZE_A3:",
                    std::string("*PageMMValue Size IDS_FREESIZE1: \"") + firstPaperSize + "\"\r\n");
}

TEST_F(PaperQueries, PaperBySizeWithinTheToleranceAndAcceptedForOutput) {
    Open(SampleWithPrintSize("2100 2970"));
    struct Case {
        int32_t width, length;
        int flag;
        uint32_t paper;
    } const cases[] = {
        {2100, 2970, 1, 9},        // A4; user size 1 of the same size comes first and is skipped
        {2117, 2987, 1, 9},        // 17 over in both
        {2118, 2970, 1, 0},        // 18 over
        {2099, 2970, 1, 0},        // smaller than the paper
        {2970, 2117, 1, 9},        // turned
        {2101, 2970, 0, 0},        // no tolerance
        {2101, 2970, 0x10000, 0},  // only the low 16 bits count
        {2100, 2970, 0, 9},
        {2970, 4200, 1, 8},        // A3
        {2159, 2794, 1, 0},        // Letter: not an output paper
        {0x10000 + 2100, 2970, 1, 9},  // 16-bit sizes
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindPaperBySize(Ctx(), c.width, c.length, c.flag), c.paper)
            << c.width << " x " << c.length << " flag " << c.flag;
}

TEST_F(PaperQueries, PaperBySizeNeverGivesAUserSize) {
    Open(SampleWithPrintSize("1000 1000"));
    EXPECT_EQ(FindPaperBySize(Ctx(), 1000, 1000, 1), 0u);
    // Without an output-paper feature the model accepts no paper for output.
    Open();
    EXPECT_EQ(FindPaperBySize(Ctx(), 2100, 2970, 1), 0u);
}

TEST_F(PaperQueries, WithoutAModelEveryQueryAnswersNothing) {
    Open();
    ModelDescriptionImage* image = Ctx()->modelImage;
    Ctx()->modelImage = nullptr;
    PaperRect r = kNoRect;
    PaperSize s = kNoSize;
    EXPECT_EQ(GetPrintableArea(Ctx(), &r, &s, kA4), 0);
    EXPECT_EQ(GetPaperDimensions(Ctx(), &s, 0), 0);
    EXPECT_EQ(GetCurrentPaperSize(Ctx(), &s), 0);
    EXPECT_EQ(GetOutPaperSize(Ctx(), &s), 0);
    Set(sid::rdmBodyPrint, 448);
    EXPECT_EQ(GetBodyPrintPaperSize(Ctx(), &s), 0);
    EXPECT_EQ(FindPaperBySize(Ctx(), 2100, 2970, 1), 0u);
    EXPECT_TRUE(Same(r, kNoRect));
    EXPECT_TRUE(Same(s, kNoSize));
    Ctx()->modelImage = image;
}

// The device-mode build takes the model's paper data.
TEST_F(PaperQueries, TheBuiltDeviceModeCarriesThePaperOfTheModel) {
    Open();
    const BYTE* dm = Ctx()->devmode;
    EXPECT_EQ(ReadLeS16(dm + dmo::PaperWidth), 2100);
    EXPECT_EQ(ReadLeS16(dm + dmo::PaperLength), 2970);
    // The job's page in dots at 600 dpi: A4 portrait.
    EXPECT_EQ(Get(sid::rdmSrcPaperLengthDot), 7016);
    EXPECT_EQ(Get(sid::rdmSrcPaperWidthDot), 4961);
    EXPECT_EQ(Get(sid::rdmSrcPaperPrnLengthDot), 6816);
    EXPECT_EQ(Get(sid::rdmSrcPaperPrnWidthDot), 4761);
    EXPECT_EQ(Get(sid::rdmSrcXOffset), 100);
    EXPECT_EQ(Get(sid::rdmSrcYOffset), 100);
    // Output on the job's paper: the output page is the same.
    Set(sid::rdmOutPaperSize, 1024);
    ApplyOutputPaperSize(1024, sid::rdmOutPaperSize, Ctx(), Ctx()->devmode);
    EXPECT_EQ(Get(sid::rdmDstPaperLengthDot), 7016);
    EXPECT_EQ(Get(sid::rdmDstPaperWidthDot), 4961);
    EXPECT_EQ(Get(sid::rdmDstPaperPrnLengthDot), 6816);
    EXPECT_EQ(Get(sid::rdmDstPaperPrnWidthDot), 4761);
    EXPECT_EQ(Get(sid::rdmDstXOffset), 100);
    EXPECT_EQ(Get(sid::rdmDstYOffset), 100);
    EXPECT_EQ(Get(sid::rdmDstPaperLengthMM), 2970);
    EXPECT_EQ(Get(sid::rdmDstPaperWidthMM), 2100);
}

}  // namespace
