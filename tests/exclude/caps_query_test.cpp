// The capability query: handles, reserved rows, level limits, the status
// bitmap, the last error, the guard and terminal-server checks, the
// size-then-fill protocol, and the items' answers on the sample printer
// and on models made for them (the sample with a feature added or
// replaced): the user quality macros with stored entries, the colour-
// matching modes with user entries, the output trays' leading 0, and an
// all-capabilities record whose gathering fails part way.
//
// The sample model (fixtures/models/VDLXOF1.VDL) is read by hand for the
// expected values: a colour machine, paper sources Auto Select (7), Tray 1
// (1) and Bypass Tray (4), copies 1 to 999, a Numeric horizontal scale and
// no vertical one, a job password of 8 characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/context/paths.h"
#include "common/persist/user_lists.h"
#include "common/rulemods/cmm_module.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "exclude/caps.h"
#include "tests/exclude/api_fixture.h"


namespace {

using apitest::ApiTest;
using namespace vimbar;
namespace sid = core::sid;

class CapsTest : public ApiTest {
protected:
    // A list item asked as a program does: the count, then the fill.
    std::vector<uint32_t> List(int32_t h, int32_t id) {
        const int32_t n = VDLXDrvGetCaps(h, id, nullptr);
        if (n <= 0) return {};
        std::vector<uint32_t> v(size_t(n), 0xAAAAAAAAu);
        const int32_t got = VDLXDrvGetCaps(h, id, v.data());
        EXPECT_EQ(got, n) << "item " << id;
        return v;
    }
    std::vector<std::string> Names(int32_t h, int32_t id, int width) {
        const int32_t n = VDLXDrvGetCaps(h, id, nullptr);
        if (n <= 0) return {};
        std::vector<char> b(size_t(n) * size_t(width), 'x');
        EXPECT_EQ(VDLXDrvGetCaps(h, id, b.data()), n) << "item " << id;
        std::vector<std::string> out;
        for (int32_t i = 0; i < n; ++i) out.emplace_back(b.data() + size_t(i) * size_t(width));
        return out;
    }
    // The context of a handle, with its printer open as an item call has it.
    PrinterContext* Ctx(int32_t h) { return ContextOfHandle(h); }
};

TEST_F(CapsTest, HandleZeroAndReservedRows) {
    uint32_t buffer[8] = {};
    EXPECT_EQ(VDLXDrvGetCaps(0, 5, buffer), -1);
    EXPECT_EQ(VDLXDrvGetCaps(0, 0, buffer), -1);
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    for (int32_t id : {58, 59, 68}) EXPECT_EQ(VDLXDrvGetCaps(h, id, buffer), 0) << id;
    // Ids without a row, outside 1-512 and not special.
    for (int32_t id : {145, 256, 283, 600, 0x60000, -5}) EXPECT_EQ(VDLXDrvGetCaps(h, id, buffer), 0) << id;
    // A handle that was closed.
    Close(h);
    EXPECT_EQ(VDLXDrvGetCaps(h, 1, nullptr), -1);
}

struct LevelCase {
    int32_t level;
    int32_t id;
    int32_t expected;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << "L" << c.level << " id " << c.id; }
class CapsLevels : public CapsTest, public ::testing::WithParamInterface<LevelCase> {};

// The first and second limits of each level, and the ids the build leaves
// out (128-144, 273) at every level.
TEST_P(CapsLevels, Table) {
    const LevelCase& c = GetParam();
    const int32_t h = Open("P1", c.level);
    ASSERT_NE(h, 0);
    EXPECT_EQ(VDLXDrvGetCaps(h, c.id, nullptr), c.expected);
}
INSTANTIATE_TEST_SUITE_P(
    Table, CapsLevels,
    ::testing::Values(LevelCase{1, 1, 1}, LevelCase{1, 24, 1}, LevelCase{1, 17, 999}, LevelCase{1, 56, 0},
                      LevelCase{5, 60, 0}, LevelCase{5, 74, 0}, LevelCase{5, 258, 0}, LevelCase{5, 282, 0},
                      LevelCase{6, 258, 0xFFFF}, LevelCase{6, 276, 0}, LevelCase{9, 74, 0},
                      LevelCase{10, 74, 1}, LevelCase{10, 83, 8}, LevelCase{12, 95, 0}, LevelCase{13, 95, 1},
                      LevelCase{19, 128, 0}, LevelCase{19, 131, 0}, LevelCase{19, 144, 0},
                      LevelCase{19, 273, 0}, LevelCase{1, 0x30000, 1}, LevelCase{1, 0x40000, 0},
                      LevelCase{1, 0x50000, 0}));

TEST_F(CapsTest, StatusBitmapBySizeAndBit) {
    int32_t h = Open("P1", 3);
    ASSERT_NE(h, 0);
    EXPECT_EQ(VDLXDrvGetCaps(h, 0, nullptr), 32);
    uint8_t bitmap[64];
    std::memset(bitmap, 0x5A, sizeof bitmap);
    ASSERT_EQ(VDLXDrvGetCaps(h, 0, bitmap), 32);
    // Level 3: status items 1-35, all offered.
    const uint8_t level3[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xE0};
    EXPECT_EQ(std::memcmp(bitmap, level3, 5), 0);
    for (int i = 5; i < 32; ++i) EXPECT_EQ(bitmap[i], 0) << i;
    EXPECT_EQ(bitmap[32], 0x5A) << "nothing written past the size";
    Close(h);

    h = Open("P1", 5);
    EXPECT_EQ(VDLXDrvGetCaps(h, 0, nullptr), 32);
    Close(h);

    h = Open("P1", 6);
    ASSERT_EQ(VDLXDrvGetCaps(h, 0, nullptr), 64);
    ASSERT_EQ(VDLXDrvGetCaps(h, 0, bitmap), 64);
    // Level 6: 1-36, 38-43 and 45; 257-262 and 264.
    EXPECT_EQ(bitmap[4], 0xF7);   // 33-40 without 37
    EXPECT_EQ(bitmap[5], 0xE8);   // 41-48: 41, 42, 43, 45 (the level ends at 45)
    EXPECT_EQ(bitmap[32], 0xFD);  // 257-264: all but 263, which is never offered
    EXPECT_EQ(bitmap[33], 0);     // 265-272: beyond the level's 264
}

TEST_F(CapsTest, LastErrorOfProcedures) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    // A known code first.
    VDLXDrvSetStatus(h, 9, nullptr, nullptr, 0);
    ASSERT_EQ(VDLXDrvGetLastError(h), 5);
    // A successful item leaves the error as it was.
    EXPECT_EQ(VDLXDrvGetCaps(h, 1, nullptr), 1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 5);
    // Emulations are not applicable in this module: its own code 3.
    EXPECT_EQ(VDLXDrvGetCaps(h, 45, nullptr), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 3);
    // No vertical scale feature: -1 with the general code.
    int16_t pair[2] = {7, 7};
    EXPECT_EQ(VDLXDrvGetCaps(h, 20, pair), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 100);
    EXPECT_EQ(pair[0], 7);
    // An item that is not available changes nothing.
    VDLXDrvSetStatus(h, 9, nullptr, nullptr, 0);
    EXPECT_EQ(VDLXDrvGetCaps(h, 273, nullptr), 0);
    EXPECT_EQ(VDLXDrvGetLastError(h), 5);
}

// A value that no option of the model carries is named by the resource
// library's string 204 ("Unknown"): 14 of the 25 media types of the option
// commands, and every output paper size, as the sample has no output-size
// feature.
TEST_F(CapsTest, ValuesWithoutAnOptionAreNamedUnknown) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    const std::vector<std::string> media = Names(h, 5, 64);
    ASSERT_EQ(media.size(), 25u);
    EXPECT_EQ(media[0], "Auto Select");
    EXPECT_EQ(media[1], "Unknown");  // AUTO
    EXPECT_EQ(media[2], "Plain Paper");
    EXPECT_EQ(std::count(media.begin(), media.end(), std::string("Unknown")), 14);
    EXPECT_EQ(std::count(media.begin(), media.end(), std::string()), 0);
    EXPECT_EQ(Names(h, 16, 64), std::vector<std::string>(35, "Unknown"));
}

TEST_F(CapsTest, PaperSourcesAndTheirNames) {
    const int32_t h = Open("P1", 3);
    ASSERT_NE(h, 0);
    EXPECT_EQ(List(h, 2), (std::vector<uint32_t>{7, 1, 4}));
    EXPECT_EQ(Names(h, 3, 24), (std::vector<std::string>{"Auto Select", "Tray 1", "Bypass Tray"}));
    // Name slots: the bytes after the zero are not written.
    std::vector<char> slots(3 * 24, 'x');
    ASSERT_EQ(VDLXDrvGetCaps(h, 3, slots.data()), 3);
    EXPECT_EQ(slots[24 + 6], 0);
    EXPECT_EQ(slots[24 + 7], 'x');
    // Item 23: no mark-paper function in the sample model.
    EXPECT_EQ(VDLXDrvGetCaps(h, 23, nullptr), 0);
}

TEST_F(CapsTest, PairsAndSingleValues) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    EXPECT_EQ(VDLXDrvGetCaps(h, 9, nullptr), 1);   // landscape rotation 90
    EXPECT_EQ(VDLXDrvGetCaps(h, 17, nullptr), 999);
    EXPECT_EQ(VDLXDrvGetCaps(h, 83, nullptr), 8);  // job password length
    EXPECT_EQ(VDLXDrvGetCaps(h, 21, nullptr), -1);
    // Short and long pairs of the custom size agree.
    int16_t small[2] = {};
    const int32_t packed = VDLXDrvGetCaps(h, 13, small);
    EXPECT_EQ(packed, int32_t((uint32_t(uint16_t(small[1])) << 16) | uint16_t(small[0])));
    int32_t large[2] = {};
    EXPECT_EQ(VDLXDrvGetCaps(h, 124, large), 1);
    EXPECT_EQ(large[0], small[0]);
    EXPECT_EQ(large[1], small[1]);
    // Levels above 9 and 12.
    EXPECT_EQ(VDLXDrvGetCaps(h, 74, nullptr), 1);
    EXPECT_EQ(VDLXDrvGetCaps(h, 95, nullptr), 1);
    // Colour model; the colour choice is on the basic page.
    EXPECT_EQ(VDLXDrvGetCaps(h, 0x30000, nullptr), 1);
    EXPECT_EQ(VDLXDrvGetCaps(h, 8, nullptr), 1);
}

TEST_F(CapsTest, FillWithoutOrBeyondTheSizeCallIsRefused) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = Ctx(h);
    MakeDataFolder(ctx);
    std::vector<uint32_t> buffer(8, 0xAAAAAAAAu);
    // Never counted on this handle: nothing written.
    EXPECT_EQ(VDLXDrvGetCaps(h, 32, buffer.data()), -1);
    EXPECT_EQ(buffer[0], 0xAAAAAAAAu);
    // Counted: the scratch stamp alone.
    ASSERT_EQ(VDLXDrvGetCaps(h, 32, nullptr), 1);
    ASSERT_EQ(VDLXDrvGetCaps(h, 32, buffer.data()), 1);
    EXPECT_EQ(buffer[0], 256u);
    // Another process adds two stamps between count and fill.
    {
        CallPrinter printer(ctx, 0);
        ASSERT_TRUE(core::SetStampCount(ctx, 2));
    }
    buffer.assign(8, 0xAAAAAAAAu);
    EXPECT_EQ(VDLXDrvGetCaps(h, 32, buffer.data()), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 100);
    EXPECT_EQ(buffer[0], 0xAAAAAAAAu) << "a grown list writes nothing";
    // Counted again: the fill holds the new count.
    ASSERT_EQ(VDLXDrvGetCaps(h, 32, nullptr), 3);
    EXPECT_EQ(VDLXDrvGetCaps(h, 32, buffer.data()), 3);
    EXPECT_EQ(buffer[0], 256u);
    EXPECT_EQ(buffer[3], 0xAAAAAAAAu);
    // The count of one handle does not size another's buffer.
    const int32_t other = Open("P1", 19);
    ASSERT_NE(other, 0);
    EXPECT_EQ(VDLXDrvGetCaps(other, 32, buffer.data()), -1);
}

TEST_F(CapsTest, StampNumbersAndNames) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = Ctx(h);
    MakeDataFolder(ctx);
    {
        CallPrinter printer(ctx, 0);
        const char* names[3] = {"Draft", "Logo", "Copy"};
        const uint32_t kinds[3] = {1, 2, 1};
        for (int i = 0; i < 3; ++i) {
            core::SetSettingValue(ctx, sid::rdmWmKind, kinds[i]);
            core::SetSettingValue(ctx, sid::rdmWmID, uint32_t(i));
            const std::u16string name(names[i], names[i] + std::strlen(names[i]));
            core::SettingDescriptor* d = core::FindContextSetting(
                ctx, kinds[i] == 1 ? sid::wdmWmCharName : sid::wdmWmImageName);
            ASSERT_NE(d, nullptr);
            core::SetSettingText(ctx, d, reinterpret_cast<const WCHAR*>(name.c_str()));
            ASSERT_TRUE(core::SaveStamp(ctx, i));
        }
        ASSERT_TRUE(core::SetStampCount(ctx, 3));
        core::SetSettingValue(ctx, sid::rdmWmID, 9);
    }
    EXPECT_EQ(List(h, 32), (std::vector<uint32_t>{256, 1, 2, 3}));
    EXPECT_EQ(Names(h, 33, 64), (std::vector<std::string>{"", "Draft", "Logo", "Copy"}));
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmWmID), 9u) << "the settings are put back";
}

TEST_F(CapsTest, TerminalServerRefusesTheJobItems) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = Ctx(h);
    core::SetSettingValue(ctx, sid::rdmOutputOptionTypeHDD, 1);
    EXPECT_EQ(VDLXDrvGetCaps(h, 50, nullptr), 1);
    EXPECT_EQ(VDLXDrvGetCaps(h, 51, nullptr), 1);
    core::SetSettingValue(ctx, sid::rdmTSE, 1);
    for (int32_t id : {49, 50, 51, 52, 53, 121, 122, 123}) EXPECT_EQ(VDLXDrvGetCaps(h, id, nullptr), 0) << id;
    // Other items still answer.
    EXPECT_EQ(VDLXDrvGetCaps(h, 17, nullptr), 999);
}

TEST_F(CapsTest, ListsTriedOnTheSettingsLeaveThemAsTheyWere) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = Ctx(h);
    core::SetSettingValue(ctx, sid::rdmAdjustMode, 1);
    std::vector<uint8_t> before(ctx->devmode, ctx->devmode + VDLX_DEVMODE_SIZE);
    for (int32_t id : {103, 104, 105, 106, 61, 281, 282}) {
        const int32_t n = VDLXDrvGetCaps(h, id, nullptr);
        if (n > 0) {
            std::vector<uint8_t> b(size_t(n) * 64, 0);
            VDLXDrvGetCaps(h, id, b.data());
        }
        EXPECT_EQ(std::memcmp(before.data(), ctx->devmode, before.size()), 0) << "item " << id;
    }
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmAdjustMode), 1u);
    // Item 61 called directly, with the adjust mode on: back to 1 as well.
    CapsColorModeValues(ctx, 61, nullptr);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmAdjustMode), 1u);
}

TEST_F(CapsTest, NupTypesOfEveryKind) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    // The sample's N-up types: 2-up a/b (1, 2) and 4-up a-d (33, 34, 37,
    // 38) whatever the kind; the two kinds it offers (2 and 4 pages per
    // sheet: the only ones it lists orders of) and a leading 0 (kind not
    // locked).
    const std::vector<uint32_t> types = {1, 2, 33, 34, 37, 38};
    std::vector<uint32_t> expected = {0};
    for (int kind = 0; kind < 2; ++kind) expected.insert(expected.end(), types.begin(), types.end());
    EXPECT_EQ(List(h, 106), expected);
}

TEST_F(CapsTest, ColourLimitsAreLow16Bits) {
    ExtendModel(
        "*OpenUI *ZKT_IDC_USER_QUALITY_EDIT_BRIGHTNESS: Numeric\n"
        "*NumericValue: \"0 0 -50 50\"\n"
        "*CloseUI\n");
    const int32_t h = Open("P1", 6);
    ASSERT_NE(h, 0);
    EXPECT_EQ(VDLXDrvGetCaps(h, 258, nullptr), 50);
    EXPECT_EQ(VDLXDrvGetCaps(h, 259, nullptr), 65486);
    // Contrast has no value block.
    EXPECT_EQ(VDLXDrvGetCaps(h, 260, nullptr), 0xFFFF);
}

// Margins in 1200-dpi dots come back in 0.1 mm, rounded up to the length
// that reaches the dots: 2400 dots are 508, 1200 are 254, 600 are 127, 480
// are 101.6 (102) and 240 are 50.8 (51), signs kept.
TEST_F(CapsTest, MarginLimitsInTenthMillimetres) {
    ExtendModel(
        "*OpenUI *ZKT_IDC_EDIT_EDIT_MARGIN_FACE: Numeric\n*NumericValue: \"0 0 0 2400\"\n*CloseUI\n"
        "*OpenUI *ZKT_IDC_EDIT_EDIT_MARGIN_BACK: Numeric\n*NumericValue: \"0 0 -1200 1200\"\n*CloseUI\n"
        "*OpenUI *ZKT_IDC_EDIT_EDIT_MARGIN: Numeric\n*NumericValue: \"0 0 -600 600\"\n*CloseUI\n"
        "*OpenUI *ZKT_IDC_MARGIN_EDIT_MARGIN_TB: Numeric\n*NumericValue: \"0 0 -240 480\"\n*CloseUI\n");
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    const int32_t expected[][2] = {{26, 508}, {27, 0},   {28, 254}, {29, -254}, {34, 1},
                                   {35, 127}, {36, -127}, {37, 102}, {38, -51}};
    for (const auto& e : expected) EXPECT_EQ(VDLXDrvGetCaps(h, e[0], nullptr), e[1]) << "item " << e[0];
    // Without the creep features: -1.
    EXPECT_EQ(VDLXDrvGetCaps(h, 113, nullptr), -1);
}

TEST_F(CapsTest, RangeLimitsOfTheBindingFinisher) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = Ctx(h);
    CallPrinter printer(ctx, 0);
    uint32_t flag = 0xAAAAAAAAu;
    // No range-table row for the vertical adjust position: 0, flag 0.
    EXPECT_EQ(CapsProcOf(ctx, 131, &flag), 0);
    EXPECT_EQ(flag, 0u);
    // Without a Numeric feature: -1 and the flag word untouched.
    flag = 0xAAAAAAAAu;
    EXPECT_EQ(CapsProcOf(ctx, 137, &flag), -1);
    EXPECT_EQ(flag, 0xAAAAAAAAu);
}

TEST_F(CapsTest, OutputTraysStartWithZero) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    const std::vector<uint32_t> trays = List(h, 6);
    ASSERT_FALSE(trays.empty());
    EXPECT_EQ(trays[0], 0u);
    EXPECT_NE(trays.size(), 2u) << "a single tray besides 0 is reported as 0 alone";
    EXPECT_EQ(Names(h, 7, 64).size(), trays.size());
}

// Without memory for its scratch copy, a value list reports failure and
// writes nothing, the output trays included.
TEST_F(CapsTest, ValueListWithoutMemoryFails) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = Ctx(h);
    CallPrinter printer(ctx, 0);
    for (int16_t setting : {int16_t(sid::rdmOutputTrayID), int16_t(sid::rdmMediaType)}) {
        uint32_t entries[64];
        std::fill(std::begin(entries), std::end(entries), 0xAAAAAAAAu);
        core::FailAllocationsAfter(0);
        const int32_t n = CapsValueList(ctx, 0, entries, setting);
        core::FailAllocationsAfter(-1);
        EXPECT_EQ(n, -1) << setting;
        EXPECT_EQ(entries[0], 0xAAAAAAAAu) << setting;
        EXPECT_GT(CapsValueList(ctx, 0, entries, setting), 0) << setting;
    }
}

TEST_F(CapsTest, PresetsAndTheirNames) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = Ctx(h);
    MakeDataFolder(ctx);
    {
        CallPrinter printer(ctx, 0);
        ASSERT_TRUE(core::AddPreset(ctx, TEXT("a.dat"), TEXT("A"), TEXT("")));
        ASSERT_TRUE(core::AddPreset(ctx, TEXT("b.dat"), TEXT("B"), TEXT("")));
    }
    EXPECT_EQ(List(h, 85), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(Names(h, 86, 64), (std::vector<std::string>{"A", "B"}));
}

TEST_F(CapsTest, UserQualityMacroWithoutItsSettingOnAPage) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    EXPECT_EQ(List(h, 271), (std::vector<uint32_t>{160}));
    EXPECT_EQ(Names(h, 272, 64), (std::vector<std::string>{""}));
}

// ---- models made for the items ---------------------------------------------------------------------

// The folder of the data initialisation file, as a Windows path.
std::u16string DataFolder(PrinterContext* ctx) {
    std::u16string ini(reinterpret_cast<const char16_t*>(core::GetDataIniPath(ctx)));
    return ini.substr(0, ini.find_last_of(u'\\'));
}

// Three stored quality entries: item 271 lists 160 first, then each entry's
// number by its place (32, 33 and 34), whatever number its file holds; item 272 names them, the
// first (entry 128, never stored) with an empty name. The settings are put
// back afterwards.
TEST_F(CapsTest, UserQualityMacrosOfTheStoredEntries) {
    ExtendModel("*OpenUI *ZKT_IDC_PRINTQUALITY_CHOICE_USER_TYPE: PickOne\n"
                "*ZKT_IDC_PRINTQUALITY_CHOICE_USER_TYPE: IDList { IDS_QUALITY_KEY1 IDS_QUALITY_KEY2 "
                "IDS_QUALITY_KEY3 }\n"
                "*DefaultZKT_IDC_PRINTQUALITY_CHOICE_USER_TYPE: IDS_QUALITY_KEY1\n*CloseUI\n");
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = ContextOfHandle(h);
    MakeDataFolder(ctx);
    const char16_t* names[3] = {u"Draft", u"Fine", u"Caf\u00e9"};
    {
        CallPrinter printer(ctx, 0);
        for (int i = 0; i < 3; ++i) {
            const std::u16string file = DataFolder(ctx) + u"\\quality" + std::u16string(1, char16_t(u'0' + i)) + u".rsq";
            ASSERT_EQ(core::AppendQualityListEntry(ctx, reinterpret_cast<const WCHAR*>(file.c_str()),
                                                   reinterpret_cast<const WCHAR*>(names[i])),
                      1);
            // Every file holds the first set's number, as the copies of the
            // delivered sets do: the answer numbers the entries by place.
            core::SetSettingValue(ctx, sid::rdmUserPrintMacro, 32u);
            ASSERT_EQ(core::SaveQualityByIndex(ctx, i), 1) << i;
        }
        core::SetSettingValue(ctx, sid::rdmUserPrintMacro, 36);
    }
    EXPECT_EQ(List(h, 271), (std::vector<uint32_t>{160, 32, 33, 34}));
    EXPECT_EQ(Names(h, 272, 64), (std::vector<std::string>{"", "Draft", "Fine", "Caf\xE9"}));
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmUserPrintMacro), 36u) << "the settings are put back";
}

// The guard of item 8: the colour choice must be on a page (the sample has
// it on the basic page). A model without it answers 0 from the query,
// while the procedure itself still finds a colour machine.
TEST_F(CapsTest, ColourItemNeedsItsChoiceOnAPage) {
    ReplaceModelFeature("ZKT_IDC_PRESET_CHOICE_COLOR", "");
    const int32_t without = Open("P1", 19);
    ASSERT_NE(without, 0);
    EXPECT_EQ(VDLXDrvGetCaps(without, 8, nullptr), 0);
    PrinterContext* ctx = ContextOfHandle(without);
    CallPrinter printer(ctx, 0);
    EXPECT_EQ(CapsProcOf(ctx, 8, nullptr), 1);
}

// Shown modes {0, 6} and two user colour-matching entries: item 281 gives
// {0, 6, 200, 201}; item 282 the names of the two modes ("None"; string 581
// is not in the sample's resource library) and then the entries' own names.
// The adjust mode is put back to 1.
TEST_F(CapsTest, ColourMatchingModesWithUserEntries) {
    ExtendModel("*OpenUI *ZKT_IDC_USER_QUALITY_CHOICE_ICMMODE: PickOne\n"
                "*ZKT_IDC_USER_QUALITY_CHOICE_ICMMODE: IDList { IDS_MATCHING_NONE IDS_MATCHING_TEXT2 }\n"
                "*DefaultZKT_IDC_USER_QUALITY_CHOICE_ICMMODE: IDS_MATCHING_NONE\n*CloseUI\n");
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = ContextOfHandle(h);
    MakeDataFolder(ctx);
    // The module's pages with the colour-profile dialog besides.
    UseOwnPages(ctx, {{1021, 0, {rulemodstest::Control(SymbolOf(ctx, sid::rdmColorMatchingMode), 2256)}},
                      {uint16_t(core::kPageCmmAddProfile), 0,
                       {rulemodstest::Control(SymbolOf(ctx, core::kSettingCmmName), core::kControlCmmName)}}});
    {
        CallPrinter printer(ctx, 0);
        const WCHAR* ini = core::GetDataIniPath(ctx);
        WritePrivateProfileStringW(core::GetContextLanguageCode(ctx), TEXT("CmmCount"), TEXT("2"), ini);
        const std::u16string lang(reinterpret_cast<const char16_t*>(core::GetLanguageCode(ctx)));
        const char16_t* entries[2] = {u"Vivid", u"Soft"};
        for (int i = 0; i < 2; ++i) {
            const std::u16string section = u"ColorMatching" + std::u16string(1, char16_t(u'0' + i)) + lang;
            WritePrivateProfileStringW(reinterpret_cast<const WCHAR*>(section.c_str()), TEXT("rdmColorMatchingMode"),
                                       reinterpret_cast<const WCHAR*>(entries[i]), ini);
        }
    }
    core::SetSettingValue(ctx, sid::rdmAdjustMode, 1);
    EXPECT_EQ(List(h, 281), (std::vector<uint32_t>{0, 6, 200, 201}));
    EXPECT_EQ(Names(h, 282, 64), (std::vector<std::string>{"None", "", "Vivid", "Soft"}));
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmAdjustMode), 1u);
}

// The output trays start with 0 and list the nonzero tray values in their
// order; with at most one of those, the 0 entry stands alone. The tray
// values come from the option-command table, which gives the sample
// printer the upper tray (2) alone; the rule is shown over chosen values.
struct TrayCase {
    std::vector<int32_t> values;
    std::vector<uint32_t> list;
};

TEST(OutputTrayList, LeadingZero) {
    const TrayCase cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 3}}, {{0, 5}, {0}},       {{2}, {0}},       {{3, 0, 4}, {0, 3, 4}},
        {{7, 13, 52}, {0, 7, 13, 52}}, {{0, 0, 9}, {0}},    {{0}, {0}},
    };
    for (const TrayCase& c : cases) {
        const int n = int(c.values.size());
        EXPECT_EQ(OutputTrayList(c.values.data(), n, nullptr), int32_t(c.list.size()));
        std::vector<uint32_t> out(c.values.size() + 2, 0xAAAAAAAAu);
        ASSERT_EQ(OutputTrayList(c.values.data(), n, out.data()), int32_t(c.list.size()));
        EXPECT_EQ(std::vector<uint32_t>(out.begin(), out.begin() + std::ptrdiff_t(c.list.size())), c.list);
        EXPECT_EQ(out[c.list.size()], 0xAAAAAAAAu) << "nothing written past the list";
    }
}

// On the sample printer: the upper tray alone, so 0 alone, named as the
// printer's default.
TEST_F(CapsTest, SampleOutputTraysAreTheDefaultAlone) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    EXPECT_EQ(List(h, 6), (std::vector<uint32_t>{0}));
    EXPECT_EQ(Names(h, 7, 64), (std::vector<std::string>{"Printer Default"}));
}

// A gathering that fails part way (the memory of a list's fill runs out
// after its count was had) answers 0 with error 100 and hands out no record;
// the blocks gathered so far are freed with it (the sanitizer's leak check
// sees any left). The core's allocations are made to fail from the first,
// the second, ... on: some gatherings fail, the others give a record that
// is released.
TEST_F(CapsTest, FailedGatheringLeavesNothing) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = ContextOfHandle(h);
    int failures = 0;
    for (int after = 0; after < 200; ++after) {
        SetApiError(ctx, 5);
        core::FailAllocationsAfter(after);
        const int32_t record = VDLXDrvGetCaps(h, VDLX_CAPS_GATHER_ALL, nullptr);
        core::FailAllocationsAfter(-1);
        if (record) {
            EXPECT_EQ(LiveCapabilityRecords(), 1) << after;
            EXPECT_EQ(VDLXDrvGetCaps(h, VDLX_CAPS_FREE_ALL, reinterpret_cast<void*>(uintptr_t(uint32_t(record)))), 1);
            continue;
        }
        ++failures;
        EXPECT_EQ(VDLXDrvGetLastError(h), 100) << after;
        EXPECT_EQ(LiveCapabilityRecords(), 0) << after;
    }
    EXPECT_GT(failures, 0);
    EXPECT_EQ(LiveCapabilityRecords(), 0);
}

}  // namespace

namespace {

// Item 23 counts the paper sources other than automatic selection (7): more
// than one of them, and the mark-sheet function offered, answers 1. The
// sample's sources are automatic, tray 1 and the bypass tray.
struct MarkCase {
    const char* name;
    bool markFeature;
    int32_t answer;
};
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class MarkPaperPossible : public CapsTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(MarkPaperPossible, CountsSourcesBesidesAutomatic) {
    const MarkCase& c = GetParam();
    if (c.markFeature)
        ExtendModel("*OpenUI *ZKT_IDC_BASIC_CHOICE_MARKPAPER: Boolean\r\n"
                    "*DefaultZKT_IDC_BASIC_CHOICE_MARKPAPER: False\r\n*CloseUI\r\n");
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    EXPECT_EQ(List(h, 2), (std::vector<uint32_t>{7, 1, 4}));
    EXPECT_EQ(VDLXDrvGetCaps(h, 23, nullptr), c.answer);
}

INSTANTIATE_TEST_SUITE_P(Table, MarkPaperPossible,
                         ::testing::Values(MarkCase{"two_trays_and_mark_sheets", true, 1},
                                           MarkCase{"two_trays_without_mark_sheets", false, 0}),
                         [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

}  // namespace
