// Capability items on models made for them: the sample model with a feature
// added or replaced. The user quality macros with stored entries (271, 272),
// the colour-matching modes with user entries (281, 282), the output trays'
// leading 0 (6, 7), and an all-capabilities record
// whose gathering fails part way.
#include <gtest/gtest.h>

#include <cstring>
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
#include "tests/common/rulemods/rulemods_support.h"
#include "tests/exclude/api_fixture.h"

namespace {

using apitest::ApiTest;
using namespace vimbar;
namespace sid = core::sid;

class CapsModelTest : public ApiTest {
protected:
    void TearDown() override {
        if (ownPagesOf_) {
            ownPagesOf_->pageTable = modulePages_;
            for (int i = 0; i < ownPages_->count; ++i) core::FreeMemory(ownPages_->items[i].controls);
            core::FreeMemory(ownPages_->items);
            core::FreeMemory(ownPages_);
        }
        ApiTest::TearDown();
    }
    std::vector<uint32_t> List(int32_t h, int32_t id) {
        const int32_t n = VDLXDrvGetCaps(h, id, nullptr);
        if (n <= 0) return {};
        std::vector<uint32_t> v(size_t(n), 0xAAAAAAAAu);
        EXPECT_EQ(VDLXDrvGetCaps(h, id, v.data()), n) << "item " << id;
        return v;
    }
    std::vector<std::string> Names(int32_t h, int32_t id) {
        const int32_t n = VDLXDrvGetCaps(h, id, nullptr);
        if (n <= 0) return {};
        std::vector<char> b(size_t(n) * 64, 'x');
        EXPECT_EQ(VDLXDrvGetCaps(h, id, b.data()), n) << "item " << id;
        std::vector<std::string> out;
        for (int32_t i = 0; i < n; ++i) out.emplace_back(b.data() + size_t(i) * 64);
        return out;
    }
    // The folder of the data initialisation file, as a Windows path.
    std::u16string DataFolder(PrinterContext* ctx) {
        std::u16string ini(reinterpret_cast<const char16_t*>(core::GetDataIniPath(ctx)));
        return ini.substr(0, ini.find_last_of(u'\\'));
    }
    // The context's pages replaced by a table of the test's own for the
    // test's length (the module's table has no page for adding a colour
    // profile).
    void UsePages(PrinterContext* ctx, const std::vector<rulemodstest::PageSpec>& pages) {
        ownPages_ = rulemodstest::MakePageTable(pages);
        modulePages_ = ctx->pageTable;
        ownPagesOf_ = ctx;
        ctx->pageTable = ownPages_;
    }
    PrinterContext* ownPagesOf_ = nullptr;
    core::PageTable* modulePages_ = nullptr;
    core::PageTable* ownPages_ = nullptr;
};

// Three stored quality entries whose user macros are 32, 33 and 34: item 271
// lists 160 first, then the macro of each entry; item 272 names them, the
// first (entry 128, never stored) with an empty name. The settings are put
// back afterwards.
TEST_F(CapsModelTest, UserQualityMacrosOfTheStoredEntries) {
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
            core::SetSettingValue(ctx, sid::rdmUserPrintMacro, uint32_t(32 + i));
            ASSERT_EQ(core::SaveQualityByIndex(ctx, i), 1) << i;
        }
        core::SetSettingValue(ctx, sid::rdmUserPrintMacro, 36);
    }
    EXPECT_EQ(List(h, 271), (std::vector<uint32_t>{160, 32, 33, 34}));
    EXPECT_EQ(Names(h, 272), (std::vector<std::string>{"", "Draft", "Fine", "Caf\xE9"}));
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmUserPrintMacro), 36u) << "the settings are put back";
}

// The guard of item 8: the colour choice must be on a page (the sample has
// it on the basic page). A model without it answers 0 from the query,
// while the procedure itself still finds a colour machine.
TEST_F(CapsModelTest, ColourItemNeedsItsChoiceOnAPage) {
    ReplaceModelFeature("ZKT_IDC_PRESET_CHOICE_COLOR", "");
    const int32_t without = Open("P1", 19);
    ASSERT_NE(without, 0);
    EXPECT_EQ(VDLXDrvGetCaps(without, 8, nullptr), 0);
    PrinterContext* ctx = ContextOfHandle(without);
    CallPrinter printer(ctx, 0);
    EXPECT_EQ(CapsProcOf(ctx, 8, nullptr), 1);
}

// Shown modes {0, 1} and two user colour-matching entries: item 281 gives
// {0, 1, 200, 201}; item 282 the names of the two modes ("None"; string 97
// is not in the sample's resource library) and then the entries' own names.
// The adjust mode is put back to 1.
TEST_F(CapsModelTest, ColourMatchingModesWithUserEntries) {
    ExtendModel("*OpenUI *ZKT_IDC_USER_QUALITY_CHOICE_ICMMODE: PickOne\n"
                "*ZKT_IDC_USER_QUALITY_CHOICE_ICMMODE: IDList { IDS_MATCHING_NONE IDS_MATCHING_TEXT }\n"
                "*DefaultZKT_IDC_USER_QUALITY_CHOICE_ICMMODE: IDS_MATCHING_NONE\n*CloseUI\n");
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = ContextOfHandle(h);
    MakeDataFolder(ctx);
    const int16_t modeSymbol = int16_t(core::FindContextSetting(ctx, sid::rdmColorMatchingMode)->symbol);
    const int16_t nameSymbol = int16_t(core::FindContextSetting(ctx, core::kSettingCmmName)->symbol);
    UsePages(ctx, {{1021, 0, {rulemodstest::Control(modeSymbol, 2256)}},
                   {uint16_t(core::kPageCmmAddProfile), 0, {rulemodstest::Control(nameSymbol, core::kControlCmmName)}}});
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
    EXPECT_EQ(List(h, 281), (std::vector<uint32_t>{0, 1, 200, 201}));
    EXPECT_EQ(Names(h, 282), (std::vector<std::string>{"None", "", "Vivid", "Soft"}));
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
TEST_F(CapsModelTest, SampleOutputTraysAreTheDefaultAlone) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    EXPECT_EQ(List(h, 6), (std::vector<uint32_t>{0}));
    EXPECT_EQ(Names(h, 7), (std::vector<std::string>{"Printer Default"}));
}

// A gathering that fails part way (the memory of a list's fill runs out
// after its count was had) answers 0 with error 100 and hands out no record;
// the blocks gathered so far are freed with it (the sanitizer's leak check
// sees any left). The core's allocations are made to fail from the first,
// the second, ... on: some gatherings fail, the others give a record that
// is released.
TEST_F(CapsModelTest, FailedGatheringLeavesNothing) {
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
