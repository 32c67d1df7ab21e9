// Status items on models made for them (the sample model with features
// added): the colour-matching mode with user entries (269), the bypass
// tray's two slots (63), a preset applied (56), preview printing (57), toner
// save (264), the cover media (66), the colour-matching type and intent
// (266, 267).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/context/paths.h"
#include "common/persist/user_lists.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/caps.h"
#include "exclude/status_procs.h"
#include "platform/win32.h"
#include "tests/common/rulemods/rulemods_support.h"
#include "tests/exclude/api_fixture.h"

namespace {

using apitest::ApiTest;
using namespace core::sid;
using core::PrinterContext;

template <size_t N>
using Rec = apitest::StatusRecord<N>;

class StatusModelTest : public ApiTest {
protected:
    static uint32_t Get(PrinterContext* ctx, uint16_t s) { return uint32_t(core::GetSettingValue(ctx, s)); }
};

// ---- 269 colour-matching mode ----------------------------------------------------------------------

// Colour matching offered with the modes None and Text and the first three
// user-entry values; two user entries stored. The mode is set only while
// colour matching is off; 200 and 201 name the two entries, 202 is refused
// although the model offers it.
TEST_F(StatusModelTest, ColourMatchingModeUpToTheUserEntries) {
    ExtendModel("*OpenUI *ZKT_IDC_USER_QUALITY_CHOICE_ICMPROGRAM: Boolean\n"
                "*DefaultZKT_IDC_USER_QUALITY_CHOICE_ICMPROGRAM: False\n*CloseUI\n"
                "*OpenUI *ZKT_IDC_USER_QUALITY_CHOICE_ICMMODE: PickOne\n"
                "*ZKT_IDC_USER_QUALITY_CHOICE_ICMMODE: IDList { IDS_MATCHING_NONE IDS_MATCHING_TEXT IDS_CMM_KEY1 "
                "IDS_CMM_KEY2 IDS_CMM_KEY3 }\n"
                "*DefaultZKT_IDC_USER_QUALITY_CHOICE_ICMMODE: IDS_MATCHING_NONE\n*CloseUI\n");
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    MakeDataFolder(ctx);
    {
        vimbar::CallPrinter printer(ctx, 0);
        WritePrivateProfileStringW(core::GetContextLanguageCode(ctx), TEXT("CmmCount"), TEXT("2"),
                                   core::GetDataIniPath(ctx));
    }
    ASSERT_EQ(VDLXDrvGetCaps(h, 281, nullptr), 7) << "five shown modes and two entries";
    struct Case {
        uint32_t matching;
        int16_t mode;
        int32_t result;
    } const cases[] = {{1, 1, -1}, {0, 1, 0}, {0, 200, 0}, {0, 201, 0}, {0, 202, -1}, {0, 203, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        core::SetSettingValue(ctx, rdmColorMatching, c.matching);
        core::SetSettingValue(ctx, rdmColorMatchingMode, 0);
        Rec<32> r;
        r.Short(8, c.mode);
        EXPECT_EQ(VDLXDrvSetStatus(h, 269, r.p(), nullptr, 0), c.result);
        EXPECT_EQ(Get(ctx, rdmColorMatchingMode), c.result == 0 ? uint32_t(c.mode) : 0u);
        if (c.result == 0) {
            Rec<32> got;
            ASSERT_EQ(VDLXDrvGetStatus(h, 269, got.p(), 0), 32);
            EXPECT_EQ(got.Short(8), c.mode);
        }
    }
}

// ---- 266, 267 colour-matching type and intent -------------------------------------------------------

// Both need colour matching on; the intent goes to the object's own setting
// under per-object adjustment.
TEST_F(StatusModelTest, ColourMatchingTypeAndIntent) {
    ExtendModel("*OpenUI *ZKT_IDC_USER_QUALITY_CHOICE_ICMPROGRAM: Boolean\n"
                "*DefaultZKT_IDC_USER_QUALITY_CHOICE_ICMPROGRAM: False\n*CloseUI\n"
                "*OpenUI *ZKT_IDC_ICM_CHOICE_TYPE: PickOne\n"
                "*ZKT_IDC_ICM_CHOICE_TYPE: IDList { IDS_ICM_SYSTEM IDS_ICM_DRIVER }\n"
                "*DefaultZKT_IDC_ICM_CHOICE_TYPE: IDS_ICM_SYSTEM\n*CloseUI\n"
                "*OpenUI *ZKT_IDC_ICM_CHOICE_INTENT: PickOne\n"
                "*ZKT_IDC_ICM_CHOICE_INTENT: IDList { IDS_ICM_INTENT_GRAPHIC IDS_ICM_INTENT_IMAGE }\n"
                "*DefaultZKT_IDC_ICM_CHOICE_INTENT: IDS_ICM_INTENT_GRAPHIC\n*CloseUI\n");
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    ASSERT_EQ(VDLXDrvGetCaps(h, 276, nullptr), 1);
    Rec<32> type;
    type.Word(4, 1);
    Rec<32> intent;
    intent.Short(8, 1);
    // Colour matching off: both refused.
    core::SetSettingValue(ctx, rdmColorMatching, 0);
    EXPECT_EQ(VDLXDrvSetStatus(h, 266, type.p(), nullptr, 0), -1);
    EXPECT_EQ(VDLXDrvSetStatus(h, 267, intent.p(), nullptr, 0), -1);
    // On: the driver's type, the image intent.
    core::SetSettingValue(ctx, rdmColorMatching, 1);
    ASSERT_EQ(VDLXDrvSetStatus(h, 266, type.p(), nullptr, 0), 0) << VDLXDrvGetLastError(h);
    EXPECT_EQ(Get(ctx, rdmICMType), 1u);
    ASSERT_EQ(VDLXDrvSetStatus(h, 267, intent.p(), nullptr, 0), 0) << VDLXDrvGetLastError(h);
    EXPECT_EQ(Get(ctx, rdmICMIntent), 1u);
    Rec<32> got;
    ASSERT_EQ(VDLXDrvGetStatus(h, 266, got.p(), 0), 32);
    EXPECT_EQ(got.Word(4), 1u);
    // A value the model does not offer.
    type.Word(4, 2);
    EXPECT_EQ(VDLXDrvSetStatus(h, 266, type.p(), nullptr, 0), -1);
    intent.Short(8, 2);
    EXPECT_EQ(VDLXDrvSetStatus(h, 267, intent.p(), nullptr, 0), -1);
    EXPECT_EQ(Get(ctx, rdmICMIntent), 1u);
}

// ---- 63 the bypass tray's slots ------------------------------------------------------------------------

// Tray value 4 (the bypass tray) has slots 28 and 29. Slot 28 answers; slot
// 29 only while option 8 of the paper sources is offered, and then after
// slot 28. The settings' option names carry no paper source numbered 8: an
// item of the sources' Exclusive row that names an option numbered 8 (the
// Hungarian language of another list) offers it.
struct BypassCase {
    const char* name;
    bool secondSlot;
};
void PrintTo(const BypassCase& c, std::ostream* os) { *os << c.name; }
class BypassSlots : public StatusModelTest, public ::testing::WithParamInterface<BypassCase> {};

TEST_P(BypassSlots, SlotTwentyNineWhenOptionEightIsOffered) {
    if (GetParam().secondSlot) {
        // The sample's sources have their row already (the paper bank's
        // trays): the item joins its list.
        std::string model = SampleModelText();
        const std::string items = "*Item 21=BankSourceItems: { ";
        const size_t at = model.find(items);
        ASSERT_NE(at, std::string::npos);
        model.insert(at + items.size(), "RDMLANG_HUNGARIAN NULL NULL NULL ");
        InstallModelText(model);
    }
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    // Paper, orientation, media and lock of slot 28, then of slot 29 (the
    // orientation and the lock are switches).
    const uint16_t slot28[4] = {rdmTray28PaperManual, uint16_t(rdmTrayOrient0 + 27), uint16_t(rdmTray1Media + 27),
                                uint16_t(rdmTrayLock0 + 27)};
    const uint32_t first[4] = {10, 1, 12, 0}, second[4] = {20, 0, 22, 1};
    for (int i = 0; i < 4; ++i) {
        core::SetSettingValue(ctx, slot28[i], first[i]);
        core::SetSettingValue(ctx, uint16_t(slot28[i] + 1), second[i]);
    }
    Rec<56> r;
    r.Word(4, 4);
    ASSERT_EQ(VDLXDrvGetStatus(h, 63, r.p(), 0), 56) << VDLXDrvGetLastError(h);
    const uint32_t* expected = GetParam().secondSlot ? second : first;
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(r.Word(8 + 4 * i), expected[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Table, BypassSlots,
                         ::testing::Values(BypassCase{"slot_28", false}, BypassCase{"slot_29_after_28", true}),
                         [](const ::testing::TestParamInfo<BypassCase>& info) { return std::string(info.param.name); });

// ---- 56 a preset applied -----------------------------------------------------------------------------

// Two presets saved from the settings, one with tray 1, one with the bypass
// tray as paper source (a setting of the preset group). Setting item 56 to
// preset 2 loads it: the source comes from the preset and the preset number
// is kept; the read names it. The preset files lack the keys that are never
// written (passwords), which does not keep them from being applied.
TEST_F(StatusModelTest, PresetIsApplied) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    MakeDataFolder(ctx);
    {
        vimbar::CallPrinter printer(ctx, 0);
        const uint32_t sources[2] = {1, 4};
        const WCHAR* names[2] = {TEXT("Tray"), TEXT("Bypass")};
        for (int i = 0; i < 2; ++i) {
            core::SetSettingValue(ctx, dmDefaultSource, sources[i]);
            WCHAR path[MAX_PATH + 1] = {};
            int index = -1;
            ASSERT_EQ(core::SavePresetEntry(ctx, names[i], TEXT(""), path, MAX_PATH, &index), core::kListChangeDone)
                << i;
        }
        core::SetSettingValue(ctx, dmDefaultSource, 7);
    }
    ASSERT_EQ(VDLXDrvGetCaps(h, 85, nullptr), 2);
    Rec<824> r(2);
    r.Word(816, 2);
    ASSERT_EQ(VDLXDrvSetStatus(h, 56, r.p(), nullptr, 0), 0) << VDLXDrvGetLastError(h);
    EXPECT_EQ(Get(ctx, dmDefaultSource), 4u);
    EXPECT_EQ(Get(ctx, rdmPresetNo), 1u);
    Rec<824> got(2);
    ASSERT_EQ(VDLXDrvGetStatus(h, 56, got.p(), 2), 824);
    EXPECT_EQ(got.TextAt(264), "Bypass");
    // Preset 1 afterwards.
    r.Word(816, 1);
    ASSERT_EQ(VDLXDrvSetStatus(h, 56, r.p(), nullptr, 0), 0);
    EXPECT_EQ(Get(ctx, dmDefaultSource), 1u);
    EXPECT_EQ(Get(ctx, rdmPresetNo), 0u);
}

// A listed preset whose file is gone is not applied: refused, the preset
// number as it was.
TEST_F(StatusModelTest, PresetWithoutItsFileIsRefused) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    MakeDataFolder(ctx);
    WCHAR path[MAX_PATH + 1] = {};
    {
        vimbar::CallPrinter printer(ctx, 0);
        int index = -1;
        ASSERT_EQ(core::SavePresetEntry(ctx, TEXT("Gone"), TEXT(""), path, MAX_PATH, &index), core::kListChangeDone);
    }
    ASSERT_TRUE(DeleteFileW(path));
    const uint32_t before = Get(ctx, rdmPresetNo);
    Rec<824> r(2);
    r.Word(816, 1);
    EXPECT_EQ(VDLXDrvSetStatus(h, 56, r.p(), nullptr, 0), -1);
    EXPECT_EQ(Get(ctx, rdmPresetNo), before);
}

// ---- 57 preview printing ---------------------------------------------------------------------------

// Preview printing offered: the switch is set and read back; a value the
// switch does not have is refused. (The setting lives in the device mode,
// so its store is the device mode itself: nothing else is written.)
TEST_F(StatusModelTest, PreviewSwitch) {
    ExtendModel("*OpenUI *ZKT_IDC_UTILITY_CHOICE_PREVIEW: Boolean\n"
                "*DefaultZKT_IDC_UTILITY_CHOICE_PREVIEW: False\n*CloseUI\n");
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    MakeDataFolder(ctx);
    ASSERT_EQ(VDLXDrvGetCaps(h, 87, nullptr), 1);
    Rec<32> r;
    r.Word(4, 1);
    ASSERT_EQ(VDLXDrvSetStatus(h, 57, r.p(), nullptr, 0), 0) << VDLXDrvGetLastError(h);
    EXPECT_EQ(Get(ctx, rdmPreviewPrint), 1u);
    Rec<32> got;
    ASSERT_EQ(VDLXDrvGetStatus(h, 57, got.p(), 0), 32);
    EXPECT_EQ(got.Word(4), 1u);
    r.Word(4, 2);
    EXPECT_EQ(VDLXDrvSetStatus(h, 57, r.p(), nullptr, 0), -1);
    EXPECT_EQ(Get(ctx, rdmPreviewPrint), 1u);
    r.Word(4, 0);
    ASSERT_EQ(VDLXDrvSetStatus(h, 57, r.p(), nullptr, 0), 0);
    EXPECT_EQ(Get(ctx, rdmPreviewPrint), 0u);
}

// ---- 264 toner save --------------------------------------------------------------------------------

// Toner save on the print-quality page with its two levels. The on word
// switches it; an on word of 0 switches it off without looking at the
// value.
class TonerSaveTest : public StatusModelTest {
protected:
    // The switch and the two levels (the sample's levels are of an unknown
    // type, which no value test accepts), on a page of the test's own: the
    // module's pages have no toner-save controls.
    PrinterContext* OpenWithTonerSave(uint16_t page, const char* pageName) {
        std::string model = SampleModelText();
        EXPECT_TRUE(ReplaceFeatureIn(model, "ZKT_IDC_PRINTQUALITY_CHOICE_TONERSAVE",
                                     "*OpenUI *ZKT_IDC_PRINTQUALITY_CHOICE_TONERSAVE: PickOne\n"
                                     "*ZKT_IDC_PRINTQUALITY_CHOICE_TONERSAVE: IDList { IDS_TONER_SAVE_1 "
                                     "IDS_TONER_SAVE_2 }\n"
                                     "*DefaultZKT_IDC_PRINTQUALITY_CHOICE_TONERSAVE: IDS_TONER_SAVE_1\n*CloseUI\n"
                                     "*OpenUI *ZKT_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE: Boolean\n"
                                     "*DefaultZKT_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE: False\n*CloseUI\n"));
        InstallModelText(model);
        h_ = Open("P1", 19);
        PrinterContext* ctx = vimbar::ContextOfHandle(h_);
        UseOwnPages(ctx,
                    {{page, 0x1,
                      {rulemodstest::Control(SymbolOf(ctx, rdmFuncSelectTonerSave), 2001),
                       rulemodstest::Control(SymbolOf(ctx, rdmTonerSave), 2002)}}},
                    pageName);
        return ctx;
    }
    int32_t h_ = 0;
};

TEST_F(TonerSaveTest, OnThePrintQualityPage) {
    PrinterContext* ctx = OpenWithTonerSave(1006, "ZKT_IDD_PRINTQUALITY");
    ASSERT_EQ(vimbar::CapsTonerSavePage(ctx, 274, nullptr), 1);
    Rec<32> r;
    r.Word(4, 2);
    r.Word(28, 1);
    ASSERT_EQ(VDLXDrvSetStatus(h_, 264, r.p(), nullptr, 0), 0) << VDLXDrvGetLastError(h_);
    EXPECT_EQ(Get(ctx, rdmFuncSelectTonerSave), 1u);
    EXPECT_EQ(Get(ctx, rdmTonerSave), 2u);
    Rec<32> got;
    ASSERT_EQ(VDLXDrvGetStatus(h_, 264, got.p(), 0), 32);
    EXPECT_EQ(got.Word(4), 2u);
    EXPECT_EQ(got.Word(28), 1u);
    // A level the model does not offer.
    r.Word(4, 3);
    EXPECT_EQ(VDLXDrvSetStatus(h_, 264, r.p(), nullptr, 0), -1);
    EXPECT_EQ(Get(ctx, rdmTonerSave), 2u);
    // Off, whatever the value word says.
    r.Word(28, 0);
    ASSERT_EQ(VDLXDrvSetStatus(h_, 264, r.p(), nullptr, 0), 0);
    EXPECT_EQ(Get(ctx, rdmFuncSelectTonerSave), 0u);
    EXPECT_EQ(Get(ctx, rdmTonerSave), 2u);
}

// On the user "others" dialog toner save goes with the user quality macro:
// while the macro is not the current settings (160) the set is error 1000.
TEST_F(TonerSaveTest, OnTheUserOthersPageNeedsTheUserMacro) {
    PrinterContext* ctx = OpenWithTonerSave(4003, "ZKT_IDD_DIALOG_USER_OTHERS");
    ASSERT_EQ(vimbar::CapsTonerSavePage(ctx, 274, nullptr), 2);
    Rec<32> r;
    r.Word(4, 1);
    r.Word(28, 1);
    core::SetSettingValue(ctx, rdmUseUserMacro, 0);
    EXPECT_EQ(VDLXDrvSetStatus(h_, 264, r.p(), nullptr, 0), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h_), 1000);
    core::SetSettingValue(ctx, rdmUseUserMacro, 1);
    core::SetSettingValue(ctx, rdmUserPrintMacro, 160);
    EXPECT_EQ(VDLXDrvSetStatus(h_, 264, r.p(), nullptr, 0), 0) << VDLXDrvGetLastError(h_);
    EXPECT_EQ(Get(ctx, rdmFuncSelectTonerSave), 1u);
}

// ---- 66 cover media ---------------------------------------------------------------------------------

// A cover media type the model offers goes into all five media settings of
// covers, chapters and the multi-purpose tray (not the chapter tray).
TEST_F(StatusModelTest, CoverMediaFillsTheFiveMediaSettings) {
    ExtendModel("*OpenUI *ZKT_IDC_COVER_CHOICE_MEDIATYPE: PickOne\n"
                "*ZKT_IDC_COVER_CHOICE_MEDIATYPE: IDList { IDS_MEDIATYPE_NORMAL IDS_MEDIATYPE_TRANSPARENCY }\n"
                "*DefaultZKT_IDC_COVER_CHOICE_MEDIATYPE: IDS_MEDIATYPE_NORMAL\n*CloseUI\n");
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    const uint32_t trayBefore = Get(ctx, 408);
    Rec<32> r;
    r.Word(4, 2);
    ASSERT_EQ(VDLXDrvSetStatus(h, 66, r.p(), nullptr, 0), 0) << VDLXDrvGetLastError(h);
    for (uint16_t s : {404, 405, 406, 407, 409}) EXPECT_EQ(Get(ctx, s), 2u) << s;
    EXPECT_EQ(Get(ctx, 408), trayBefore);
    Rec<32> got;
    ASSERT_EQ(VDLXDrvGetStatus(h, 66, got.p(), 0), 32);
    EXPECT_EQ(got.Word(4), 2u);
    // A media type the model does not offer.
    r.Word(4, 3);
    EXPECT_EQ(VDLXDrvSetStatus(h, 66, r.p(), nullptr, 0), -1);
    EXPECT_EQ(Get(ctx, rdmCoverMediaType), 2u);
}

}  // namespace
