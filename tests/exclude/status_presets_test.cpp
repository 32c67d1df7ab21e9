// Status items for presets, load share, tray paper ranges, page separation
// and the walk over every status item of the newest level on the sample
// printer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/context/paths.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/caps.h"
#include "exclude/status_procs.h"
#include "tests/exclude/api_fixture.h"

namespace {

using apitest::ApiTest;
using namespace core::sid;
using core::PrinterContext;

template <size_t N>
using Rec = apitest::StatusRecord<N>;

class PresetItemsTest : public ApiTest {
protected:
    // The printer's section of the data initialisation file with count
    // presets, preset 1 named "Monthly" with the comment given.
    void WritePresets(PrinterContext* ctx, int count, const char16_t* comment) {
        vimbar::CallPrinter printer(ctx, 0);
        MakeDataFolder(ctx);
        const WCHAR* ini = core::GetDataIniPath(ctx);
        const WCHAR* section = core::GetPrinterSection(ctx);
        std::u16string number;
        for (char ch : std::to_string(count)) number += char16_t(ch);
        WritePrivateProfileStringW(section, TEXT("Count"), reinterpret_cast<const WCHAR*>(number.c_str()), ini);
        WritePrivateProfileStringW(section, TEXT("PresetList0Name"), TEXT("Monthly"), ini);
        WritePrivateProfileStringW(section, TEXT("PresetList0Comment"), reinterpret_cast<const WCHAR*>(comment), ini);
    }
};

// Revision 1 is refused at every level, revision 2 below level 11; a
// number beyond the sixteen presets that can be loaded is refused even
// when the list counts more.
TEST_F(PresetItemsTest, PresetSetRefusals) {
    struct Case {
        int32_t level;
        uint32_t revision, number;
    } const cases[] = {{19, 1, 1}, {10, 2, 1}, {19, 2, 0}, {19, 2, 17}, {19, 2, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const int32_t h = Open("P1", c.level);
        PrinterContext* ctx = vimbar::ContextOfHandle(h);
        WritePresets(ctx, 20, u"");
        {
        vimbar::CallPrinter printer(ctx, 0);
        Rec<824> r(c.revision);
        r.Word(816, c.number);
        EXPECT_EQ(vimbar::SetPresetStatus(ctx, 56, r.p(), nullptr, 0), -1);
        }
        Close(h);
    }
}

// The read of a preset: its name and comment, a stored "\n" coming back as
// CR LF; at level 14 number 0 reads the current preset, and while no preset
// is chosen the record stays as the caller gave it.
TEST_F(PresetItemsTest, PresetGet) {
    const int32_t h = Open("P1", 14);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    WritePresets(ctx, 2, u"a\\nb");
    ASSERT_GT(VDLXDrvGetCaps(h, 85, nullptr), 0);
    Rec<824> r(2);
    r.Word(816, 1);
    ASSERT_EQ(VDLXDrvGetStatus(h, 56, r.p(), 2), 824);
    EXPECT_EQ(r.TextAt(264), "Monthly");
    EXPECT_EQ(r.TextAt(301), "a\r\nb");
    struct Case {
        uint32_t number;
        int32_t result, error;
    } const cases[] = {{3, -1, 7}, {0, 824, 0}};
    // No preset chosen, as the dispatcher marks it after a set of another item.
    core::SetSettingOptionValue(ctx, rdmPresetNo, 255);
    for (const Case& c : cases) {
        Rec<824> q(2);
        q.b[264] = 'k';
        q.Word(816, c.number);
        EXPECT_EQ(VDLXDrvGetStatus(h, 56, q.p(), 2), c.result) << c.number;
        if (c.result < 0) {
            EXPECT_EQ(VDLXDrvGetLastError(h), c.error);
        }
        EXPECT_EQ(q.TextAt(264), "k");
    }
    // The current preset by number 0 once one is chosen.
    {
        vimbar::CallPrinter printer(ctx, 0);
        core::SetSettingValue(ctx, rdmPresetNo, 0);
    }
    Rec<824> cur(2);
    ASSERT_EQ(VDLXDrvGetStatus(h, 56, cur.p(), 2), 824);
    EXPECT_EQ(cur.TextAt(264), "Monthly");
}

// Load share: a reported value whose row is not offered is refused.
TEST_F(PresetItemsTest, LoadShareRows) {
    const int32_t h = Open("P1", 19);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    int count = 0;
    vimbar::LoadShareRow* rows = vimbar::GetLoadShareTable(&count);
    ASSERT_EQ(count, 6);
    vimbar::CallPrinter printer(ctx, 0);
    const uint32_t before = uint32_t(core::GetSettingValue(ctx, rdmLoadShare));
    ASSERT_EQ(rows[5].offered, 0u) << "{3, 18} is not offered on the sample";
    Rec<32> r;
    r.Word(4, 3);
    EXPECT_EQ(vimbar::SetLoadShareStatus(ctx, 61, r.p(), nullptr, 0), -1);
    EXPECT_EQ(uint32_t(core::GetSettingValue(ctx, rdmLoadShare)), before);
    // Offered rows: the first with the reported value gives the setting value.
    rows[2].offered = rows[3].offered = 1;
    r.Word(4, 1);
    EXPECT_EQ(vimbar::SetLoadShareStatus(ctx, 61, r.p(), nullptr, 0), 1);
    EXPECT_EQ(uint32_t(core::GetSettingValue(ctx, rdmLoadShare)), 1u);
    Rec<32> got;
    ASSERT_EQ(vimbar::GetLoadShareStatus(ctx, 61, got.p(), 1), 32);
    EXPECT_EQ(got.Word(4), 1u);
    rows[2].offered = rows[3].offered = 0;
}

// Tray ranges: a tray the model does not offer is error 7; an offered tray
// without a range row reports zeros; its slot settings fill offsets 8-20.
TEST_F(PresetItemsTest, TrayPaperRange) {
    const int32_t h = Open("P1", 19);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    Rec<56> r;
    r.Word(4, 9999);
    EXPECT_EQ(VDLXDrvGetStatus(h, 63, r.p(), 0), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 7);
    std::vector<uint32_t> trays(size_t(VDLXDrvGetCaps(h, 2, nullptr)));
    ASSERT_FALSE(trays.empty());
    ASSERT_EQ(VDLXDrvGetCaps(h, 2, trays.data()), int32_t(trays.size()));
    core::SetSettingValue(ctx, rdmTray1Paper, 9);  // slot 1 holds tray value 1
    for (uint32_t tray : trays) {
        Rec<56> q;
        std::memset(q.b + 8, 0xEE, 48);
        q.Word(4, tray);
        ASSERT_EQ(VDLXDrvGetStatus(h, 63, q.p(), 0), 56) << tray;
        if (tray == 1) {
            EXPECT_EQ(q.Word(8), 9u);
        }
        if (tray == 9999 || tray == 7) {
            for (size_t at = 24; at < 56; at += 4) EXPECT_EQ(q.Word(at), 0u);
        }
    }
}

// Page separation needs bit 0x200 of the interface functions, both ways.
TEST_F(PresetItemsTest, PageSeparationNeedsItsFunctionBit) {
    struct Case {
        const char* ini;
        int32_t set, get;
    } const cases[] = {{"", -1, -1}, {"VDLXAPIFunc1=512\r\n", 0, 32}};
    for (const Case& c : cases) {
        const int32_t h = Open("P1", 19);
        WriteHostFile(Host(apitest::kDriverIni), std::string("[VDLXAPI]\r\nVDLXAPIVer=19\r\n") + c.ini);
        Rec<32> r;
        r.Word(4, 1);
        EXPECT_EQ(VDLXDrvSetStatus(h, 73, r.p(), nullptr, 0), c.set) << c.ini;
        Rec<32> got;
        EXPECT_EQ(VDLXDrvGetStatus(h, 73, got.p(), 0), c.get) << c.ini;
        if (c.get > 0) {
            EXPECT_EQ(got.Word(4), 1u);
        }
        Close(h);
    }
}

// ---- the walk ---------------------------------------------------------------------------------------

// Every status item of the newest level on the sample printer is read, and
// what was read is set back. Each refusal has its reason, written down from
// the items' rules and the sample model: a read answers -1 for an item the
// level does not offer (2: 36, 37, 44, 80, 263), without the capability
// behind it (100: 52-57, 73, 265-269), without the record's input (the
// settings file 10, the watermark 9, the tray 7) or without a read
// procedure (258-261, the last error unchanged); a set is refused with 2
// when the item's switch is on no page, 7 when the sample model lacks the
// setting or its feature (the value is not allowed, the margin function is
// missing), 15 for index rotation on another media type and 100 for the
// read-only font reduction. Every other item's current value is accepted.
struct WalkRow {
    uint32_t item;
    int32_t getError;  // 0: the read answers
    int32_t setError;  // 0: the set of what was read is accepted
};
const WalkRow kWalk[] = {
    {1, 10, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0},
    {7, 0, 0}, {8, 0, 7}, {9, 0, 0}, {10, 0, 0}, {11, 0, 0}, {12, 0, 0},
    {13, 0, 0}, {14, 0, 0}, {15, 0, 0}, {16, 9, 0}, {17, 0, 0}, {18, 0, 7},
    {19, 0, 0}, {20, 0, 0}, {21, 0, 0}, {22, 0, 7}, {23, 0, 7}, {24, 0, 7},
    {25, 0, 7}, {26, 0, 0}, {27, 0, 7}, {28, 0, 7}, {29, 0, 7}, {30, 0, 7},
    {31, 0, 7}, {32, 0, 7}, {33, 0, 7}, {34, 0, 0}, {35, 0, 2}, {36, 2, 0},
    {37, 2, 0}, {38, 0, 7}, {39, 0, 0}, {40, 0, 7}, {41, 0, 7}, {42, 0, 2},
    {43, 0, 2}, {44, 2, 0}, {45, 0, 7}, {46, 0, 2}, {47, 0, 0}, {48, 0, 2},
    {49, 0, 7}, {50, 0, 0}, {51, 0, 2}, {52, 100, 0}, {53, 100, 0}, {54, 100, 0},
    {55, 100, 0}, {56, 100, 0}, {57, 100, 0}, {58, 0, 0}, {59, 0, 7}, {60, 0, 7},
    {61, 0, 7}, {62, 0, 15}, {63, 7, 0}, {64, 0, 0}, {65, 0, 0}, {66, 0, 7},
    {67, 0, 0}, {68, 0, 7}, {69, 0, 7}, {70, 0, 7}, {71, 0, 7}, {72, 0, 7},
    {73, 100, 0}, {74, 0, 7}, {75, 0, 100}, {76, 0, 7}, {77, 0, 7}, {78, 0, 7},
    {79, 0, 2}, {80, 2, 0}, {257, 0, 7}, {258, 7, 0}, {259, 7, 0}, {260, 7, 0},
    {261, 7, 0}, {262, 0, 0}, {263, 2, 0}, {264, 0, 7}, {265, 100, 0}, {266, 100, 0},
    {267, 100, 0}, {268, 100, 0}, {269, 100, 0},
};

TEST_F(ApiTest, WalkOverEveryStatusItem) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    for (const WalkRow& w : kWalk) {
        const int32_t size = VDLXDrvGetStatus(h, w.item, nullptr, 0);
        std::vector<uint8_t> record(size_t(size > 0 ? size : 0) + 1024, 0);
        const int32_t got = VDLXDrvGetStatus(h, w.item, record.data(), 0);
        EXPECT_EQ(got < 0 ? VDLXDrvGetLastError(h) : 0, w.getError) << "read of item " << w.item;
        if (got < 0) continue;
        EXPECT_EQ(got, size) << "item " << w.item;
        uint8_t mask[64] = {};
        const int32_t set = VDLXDrvSetStatus(h, w.item, record.data(), mask, 0);
        EXPECT_EQ(set < 0 ? VDLXDrvGetLastError(h) : 0, w.setError) << "set of item " << w.item;
        if (set >= 0) {
            EXPECT_EQ(set, 0) << "item " << w.item;
        }
    }
}

}  // namespace
