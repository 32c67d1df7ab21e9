// Landscape device modes on the sample office printer: the binding, punch and
// staple settings translate through the landscape block of their value maps,
// a merge that turns the page keeps valid stored values (and turns the job's
// page in dots), a position the model lists for one orientation only is kept
// through the turn, and turning it back restores the device mode it started
// from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/context/context.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/model/loading.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

using namespace core;

namespace {

constexpr uint16_t kOrientation = 7;
constexpr uint16_t kNupType = 92;
constexpr uint16_t kDuplexType = 94;
constexpr uint16_t kPunchType = 120;
constexpr uint16_t kStapleType = 121;
constexpr size_t kDevmodeBytes = 1236;
// The job's page in dots (settings 40-45, 32-bit each from device-mode byte
// 376): length, width, printable length and width, x and y offset.
constexpr uint16_t kSrcPaperLengthDot = 40;
constexpr uint16_t kSrcPaperWidthDot = 41;
constexpr uint16_t kSrcPaperPrnLengthDot = 42;
constexpr uint16_t kSrcPaperPrnWidthDot = 43;
constexpr uint16_t kSrcXOffset = 44;
constexpr uint16_t kSrcYOffset = 45;
constexpr size_t kSrcPageFirstByte = 376;
constexpr bool InSourcePage(size_t byte) { return byte >= kSrcPageFirstByte && byte < kSrcPageFirstByte + 24; }

// Option numbers of the option-name tables.
constexpr uint32_t kDupLeftPortrait = 6327;    // IDB_E_DUP_L_P
constexpr uint32_t kDupRightPortrait = 6328;   // IDB_E_DUP_R_P
constexpr uint32_t kDupTopPortrait = 6329;     // IDB_E_DUP_T_P
constexpr uint32_t kDupLeftLandscape = 6341;   // IDB_E_DUP_L_L
constexpr uint32_t kDupRightLandscape = 6342;  // IDB_E_DUP_R_L
constexpr uint32_t kDupTopLandscape = 6343;    // IDB_E_DUP_T_L
constexpr uint32_t kPunLeftPortrait = 6395;    // IDB_E_PUN_L_P
constexpr uint32_t kPunTopPortrait = 6396;     // IDB_E_PUN_T_P
constexpr uint32_t kPunLeftLandscape = 6401;   // IDB_E_PUN_L_L
constexpr uint32_t kPunTopLandscape = 6403;    // IDB_E_PUN_T_L
constexpr uint32_t kStp1LPortrait = 6901;      // IDB_E_STP_1L_P
constexpr uint32_t kStp1RPortrait = 6903;      // IDB_E_STP_1R_P
constexpr uint32_t kStp1LLandscape = 6902;     // IDB_E_STP_1L_L
constexpr uint32_t kStp1RLandscape = 6904;     // IDB_E_STP_1R_L
constexpr uint32_t kStp2TPortrait = 6362;      // IDB_E_STP_2T_P
constexpr uint32_t kStp2TLandscape = 6384;     // IDB_E_STP_2T_L
constexpr uint32_t kLay4APortrait = 6249;      // IDB_E_LAY_4A_P
constexpr uint32_t kLay4ALandscape = 6292;     // IDB_E_LAY_4A_L

class LandscapeDevmode : public coretest::SamplePrinterTest {
protected:
    std::vector<BYTE> Own() const { return std::vector<BYTE>(open_->devmode, open_->devmode + kDevmodeBytes); }
    uint32_t Stored(uint16_t id) { return uint32_t(GetSettingValue(open_, id)); }
    uint32_t Option(uint16_t id) { return uint32_t(GetSettingOptionValue(open_, id)); }
    int Mapped(uint16_t id) { return IsMappedStoredValue(open_, FindContextSetting(open_, id), Stored(id)); }
    // Merges `dm` with its dmOrientation replaced, as an application hands it in.
    void MergeTurned(std::vector<BYTE> dm, int16_t orientation) {
        WriteLe16(dm.data() + dmo::Orientation, uint16_t(orientation));
        ASSERT_EQ(MergeDevmode(open_, dm.data(), dm.size(), kMergeApplicationDevmode), 1);
        ASSERT_EQ(LastMergeVerdict(), 0);
    }
};

TEST_F(LandscapeDevmode, DefaultsArePortraitWithTheModelsChoices) {
    EXPECT_EQ(ReadLeS16(open_->devmode + dmo::Orientation), 1);
    EXPECT_EQ(Stored(kDuplexType), 3u);
    EXPECT_EQ(Option(kDuplexType), kDupLeftPortrait);
    EXPECT_EQ(Stored(kPunchType), 3u);
    EXPECT_EQ(Option(kPunchType), kPunLeftPortrait);
    EXPECT_EQ(Stored(kStapleType), 50u);
    EXPECT_EQ(Option(kStapleType), kStp1LPortrait);
}

TEST_F(LandscapeDevmode, LandscapeMergeKeepsTheStoredValues) {
    const std::vector<BYTE> start = Own();
    MergeTurned(start, 2);
    EXPECT_EQ(ReadLeS16(open_->devmode + dmo::Orientation), 2);
    EXPECT_EQ(Stored(kOrientation), 2u);

    // Left binding, left punch and one staple top left are the same stored
    // values; in landscape they read as the landscape options.
    struct Case {
        uint16_t id;
        uint32_t stored, option;
    } const cases[] = {
        {kDuplexType, 3, kDupLeftLandscape},
        {kPunchType, 3, kPunLeftLandscape},
        {kStapleType, 50, kStp1LLandscape},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Stored(c.id), c.stored) << c.id;
        EXPECT_EQ(Option(c.id), c.option) << c.id;
        EXPECT_EQ(Mapped(c.id), 1) << c.id;
    }
    // Of the private part only the job's page in dots moved: A4 at 600 dpi
    // in landscape is 7016 dots wide and 4961 long, 6816 x 4761 printable
    // (the model's landscape record "100 100 6816 4761 7016 4961").
    EXPECT_EQ(Stored(kSrcPaperLengthDot), 4961u);
    EXPECT_EQ(Stored(kSrcPaperWidthDot), 7016u);
    EXPECT_EQ(Stored(kSrcPaperPrnLengthDot), 4761u);
    EXPECT_EQ(Stored(kSrcPaperPrnWidthDot), 6816u);
    EXPECT_EQ(Stored(kSrcXOffset), 100u);
    EXPECT_EQ(Stored(kSrcYOffset), 100u);
    const std::vector<BYTE> now = Own();
    for (size_t i = 220; i < kDevmodeBytes; ++i) {
        if (InSourcePage(i)) continue;
        EXPECT_EQ(now[i], start[i]) << "private byte " << i;
    }
}

TEST_F(LandscapeDevmode, PortraitLandscapePortraitRoundTrip) {
    const std::vector<BYTE> start = Own();
    MergeTurned(start, 2);
    const std::vector<BYTE> landscape = Own();
    // On the way only the public orientation and the job's page in dots
    // (turned) differ.
    EXPECT_EQ(ReadLeS16(landscape.data() + dmo::Orientation), 2);
    for (size_t i = 220; i < kDevmodeBytes; ++i) {
        if (InSourcePage(i)) continue;
        EXPECT_EQ(landscape[i], start[i]) << "private byte " << i;
    }
    EXPECT_EQ(ReadLe32(landscape.data() + kSrcPageFirstByte), ReadLe32(start.data() + kSrcPageFirstByte + 4));
    EXPECT_EQ(ReadLe32(landscape.data() + kSrcPageFirstByte + 4), ReadLe32(start.data() + kSrcPageFirstByte));
    MergeTurned(landscape, 1);
    EXPECT_EQ(Own(), start);
    EXPECT_EQ(Option(kDuplexType), kDupLeftPortrait);
    EXPECT_EQ(Option(kPunchType), kPunLeftPortrait);
    EXPECT_EQ(Option(kStapleType), kStp1LPortrait);

    // A second turn gives the same landscape device mode again.
    MergeTurned(start, 2);
    EXPECT_EQ(Own(), landscape);
}

TEST_F(LandscapeDevmode, PortraitChoicesStandForTheirLandscapePairsThroughTheTurn) {
    // The sample model lists only the portrait pictures of punch and staple:
    // each stands for its position in either orientation, as the pages'
    // lists show it. A choice turned to landscape keeps its stored value,
    // which reads as the landscape picture of the position (whose pair is
    // the listed one), and turned back reads as the portrait choice again.
    // The duplex types have their landscape options in the model, and a
    // binding side is kept the same way.
    struct Case {
        uint16_t id;
        uint32_t portraitOption, stored, landscapeOption;
    } const cases[] = {
        {kDuplexType, kDupRightPortrait, 2, kDupRightLandscape},
        {kDuplexType, kDupTopPortrait, 1, kDupTopLandscape},
        {kPunchType, kPunTopPortrait, 1, kPunTopLandscape},
        {kStapleType, kStp1RPortrait, 49, kStp1RLandscape},
        {kStapleType, kStp2TPortrait, 65, kStp2TLandscape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << c.id << " option " << c.portraitOption);
        ASSERT_EQ(SetSettingValue(open_, kOrientation, 1), 1);
        ASSERT_EQ(SetSettingOptionValue(open_, c.id, c.portraitOption), 1);
        ASSERT_EQ(Stored(c.id), c.stored);
        MergeTurned(Own(), 2);
        EXPECT_EQ(Stored(c.id), c.stored);
        EXPECT_EQ(Option(c.id), c.landscapeOption);
        EXPECT_EQ(PairedOptionValue(open_, FindContextSetting(open_, c.id), c.stored), c.portraitOption);
        EXPECT_EQ(Mapped(c.id), 1);
        MergeTurned(Own(), 1);
        EXPECT_EQ(Stored(c.id), c.stored);
        EXPECT_EQ(Option(c.id), c.portraitOption);
        EXPECT_EQ(PairedOptionValue(open_, FindContextSetting(open_, c.id), c.stored), c.landscapeOption);
    }
    // A setting of one block has no pairs.
    EXPECT_EQ(PairedOptionValue(open_, FindContextSetting(open_, 95), 2), 0u);  // rdmShiftDir
}

TEST_F(LandscapeDevmode, OptionOfTheOtherOrientationStoresTheSharedValue) {
    struct Case {
        int16_t orientation;
        uint16_t id;
        uint32_t option, stored, readBack;
    } const cases[] = {
        // Portrait options written in landscape.
        {2, kDuplexType, kDupLeftPortrait, 3, kDupLeftLandscape},
        {2, kDuplexType, kDupRightPortrait, 2, kDupRightLandscape},
        {2, kPunchType, kPunLeftPortrait, 3, kPunLeftLandscape},
        {2, kStapleType, kStp1LPortrait, 50, kStp1LLandscape},
        {2, kNupType, kLay4APortrait, 33, kLay4ALandscape},
        // Landscape options written in portrait.
        {1, kDuplexType, kDupLeftLandscape, 3, kDupLeftPortrait},
        {1, kPunchType, kPunLeftLandscape, 3, kPunLeftPortrait},
        {1, kStapleType, kStp1LLandscape, 50, kStp1LPortrait},
        {1, kNupType, kLay4ALandscape, 33, kLay4APortrait},
        // Options of the active block are unaffected.
        {2, kDuplexType, kDupLeftLandscape, 3, kDupLeftLandscape},
        {1, kStapleType, kStp1RPortrait, 49, kStp1RPortrait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " setting " << c.id << " option "
                                        << c.option);
        // Punch and staple follow the printed paper, which turns with the
        // public orientation field.
        WriteLe16(open_->devmode + dmo::Orientation, uint16_t(c.orientation));
        ASSERT_EQ(SetSettingValue(open_, kOrientation, uint32_t(c.orientation)), 1);
        ASSERT_EQ(SetSettingOptionValue(open_, c.id, c.option), 1);
        EXPECT_EQ(Stored(c.id), c.stored);
        EXPECT_EQ(Option(c.id), c.readBack);
    }
}

TEST_F(LandscapeDevmode, OptionInNeitherBlockIsStoredAsGiven) {
    ASSERT_EQ(SetSettingValue(open_, kOrientation, 2), 1);
    WriteLe16(open_->devmode + dmo::Orientation, 2);
    for (uint32_t option : {77u, 200u}) {
        ASSERT_EQ(SetSettingOptionValue(open_, kDuplexType, option), 1);
        EXPECT_EQ(Stored(kDuplexType), option);
        EXPECT_EQ(Mapped(kDuplexType), 0);
    }
    // 0, which ends each block of a map, is no option of either block.
    EXPECT_EQ(OptionToStoredValue(open_, FindContextSetting(open_, kDuplexType), 0), 0u);
    // A setting with one block keeps the plain translation.
    const SettingDescriptor* d = FindContextSetting(open_, 95);  // rdmShiftDir
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(OptionToStoredValue(open_, d, 552), 2u);
    EXPECT_EQ(OptionToStoredValue(open_, d, 6327), 6327u);
    EXPECT_EQ(OptionToStoredValue(open_, d, 0), 0u);
}

}  // namespace
