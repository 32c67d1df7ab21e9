// The settings summaries of the four dialogs: their texts under a few
// setting fixtures, worked out by hand from the line lists, the captions of
// the fixtures' resource library (fixtures/resources/core/VxCoreus.rc) and
// the value maps (a setting without a model feature shows its option's
// caption, or the option value as a number where the library has none:
// rdmPrnMethod stored 0 is option 53, rdmResBorder 0 is 90,
// rdmColorMode 0 is 99, rdmICMIntent 0 is 427, rdmICMType 1 is 423,
// rdmScaleType 3 is 63, rdmShiftDir 3 is 553, wdmWmPosi 0 is 157,
// dmPaperSize 256 and rdmOutPaperSize 448 are 751, rdmExtPrintArea 0 is 836,
// rdmHFPageForm 0 is 734, wdmWmFontStyle 0 is 184, wdmWmEffect 0 is 188, wdmWmColor 0 is
// 192).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "common/context/strings.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/summary_lines.h"
#include "common/settings/values.h"
#include "tests/ui64/engine/engine_model_fixture.h"
#include "ui64/features/feature_modules.h"
#include "ui64/features/settings_summary.h"
#include "ui64/features/status_module.h"

using namespace core;

namespace {

// Two features of the summaries with their texts (scaling and the overlay,
// "On"/"Off"); the overlay is hidden while scaling is on.
constexpr const char* kModel =
    "*FileVersion: 7.94\n"
    "*UIResDLLName: \"Dalvex64.dll\"\n"
    "*OpenUI *ZKT_IDC_BASIC_CHOICE_SCALE: Boolean\n"
    "*DefaultZKT_IDC_BASIC_CHOICE_SCALE: False\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_IDC_ACTION_CHOICE_OVERLAY: Boolean\n"
    "*DefaultZKT_IDC_ACTION_CHOICE_OVERLAY: False\n"
    "*CloseUI\n"
    "*Judge 1=ScaleOn: (ZKT_IDC_BASIC_CHOICE_SCALE == 1)\n"
    "*Exclusive: {\n"
    "  ZKT_IDC_ACTION_CHOICE_OVERLAY ScaleOn NULL NULL NULL NULL NULL NULL\n"
    "}\n";

const std::u16string kRule(40, u'-');  // caption 1202
const std::u16string kCut = u"\u30FB\u30FB\u30FB\u30FB\u30FBetc";

// The lines joined by CR LF; a last "" leaves a trailing line break.
std::u16string Join(std::initializer_list<std::u16string> lines) {
    std::u16string out;
    for (const std::u16string& l : lines) {
        if (!out.empty() || &l != lines.begin()) out += u"\r\n";
        out += l;
    }
    return out;
}

class SettingsSummaryTest : public enginetest::EngineModelTest {
protected:
    void SetUp() override {
        EngineModelTest::SetUp();
        if (HasFatalFailure()) return;
        UseModel(kModel);
        if (HasFatalFailure()) return;
        ASSERT_NE(ctx_->resourceModule, nullptr) << "the fixtures' resource library";
        UsePages(noPages_);  // no stamp name edits: a stamp's name is empty
        // Every setting the lists show or test starts at 0 (texts empty).
        for (const SummaryLineList* list : kLists)
            for (int i = 0; i < list->count; ++i)
                for (uint16_t symbol : {list->lines[i].switchSymbol, list->lines[i].detailSymbol}) {
                    if (symbol) Zero(FindSettingBySymbolId(ctx_->settingTable, symbol));
                }
        for (uint16_t id : {sid::rdmWmKind, sid::rdmOSKind, sid::rdmICMType, sid::rdmHFFuncSelectDate,
                            sid::rdmHFFuncSelectPage, sid::rdmHFFuncSelectString, sid::rdmSourceOptionTypeBank})
            Zero(D(id));
    }
    void Zero(SettingDescriptor* d) {
        ASSERT_NE(d, nullptr);
        if (IsTextType(SettingTypeOf(d->typeWord))) SetSettingText(ctx_, d, TEXT(""));
        else WriteSettingValue(ctx_, d, 0);
    }
    void SetText(uint16_t id, const WCHAR* text) { SetSettingText(ctx_, D(id), text); }
    std::u16string Summary(const SummaryLineList* list, bool multiline = false) {
        std::vector<WCHAR> text(ui::kSummaryChars + 1, WCHAR(0x7777));
        const int length = ui::ComposeSettingsSummary(ctx_, list, multiline, text.data());
        EXPECT_EQ(text[ui::kSummaryChars], WCHAR(0x7777)) << "written beyond the buffer";
        std::u16string out(reinterpret_cast<const char16_t*>(text.data()));
        EXPECT_EQ(size_t(length), out.size());
        return out;
    }

    static constexpr const SummaryLineList* kLists[] = {&kPresetSummaryLines, &kStatusSummaryLines,
                                                        &kVersionSummaryLines, &kLimitationSummaryLines};
    std::vector<PageDescriptor> noPages_;
};

// ---- the lists ---------------------------------------------------------------------------

TEST_F(SettingsSummaryTest, ListsAsShippedOnTheirControls) {
    struct Case {
        uint16_t page, control;
        const SummaryLineList* list;
        int16_t count;
    } cases[] = {
        {1007, 2148, &kPresetSummaryLines, 80},
        {1020, 2248, &kStatusSummaryLines, 69},
        {4027, 3086, &kVersionSummaryLines, 10},
        {4032, 3164, &kLimitationSummaryLines, 191},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.list->tag, 4);
        EXPECT_EQ(c.list->count, c.count);
        EXPECT_EQ(ui::SummaryLineListOfPage(c.page), c.list);
        const ControlDescriptor* control = FindControl(&kModulePageTable, FindPage(&kModulePageTable, int16_t(c.page)),
                                                       int16_t(c.control));
        ASSERT_NE(control, nullptr) << c.control;
        EXPECT_EQ(ui::GetSummaryLineList(control), c.list) << c.control;
        // Every symbol names a setting.
        for (int i = 0; i < c.list->count; ++i)
            for (uint16_t symbol : {c.list->lines[i].switchSymbol, c.list->lines[i].detailSymbol}) {
                if (symbol) {
                    EXPECT_NE(FindSettingBySymbolId(ctx_->settingTable, symbol), nullptr) << c.page << ":" << i;
                }
            }
    }
    EXPECT_EQ(ui::SummaryLineListOfPage(1006), nullptr);
    // Spot rows: switch -> detail, and the settings the symbols stand for.
    const SummaryLine& scale = kPresetSummaryLines.lines[4];
    EXPECT_EQ(scale.label, 253);
    EXPECT_EQ(FindSettingBySymbolId(ctx_->settingTable, scale.switchSymbol)->id, sid::rdmFuncSelectScale);
    EXPECT_EQ(FindSettingBySymbolId(ctx_->settingTable, scale.detailSymbol)->id, sid::rdmScaleType);
    const SummaryLine& manual = kLimitationSummaryLines.lines[111];
    EXPECT_EQ(manual.label, 13439);
    EXPECT_EQ(FindSettingBySymbolId(ctx_->settingTable, manual.switchSymbol)->id,
              sid::rdmExtOutput2OrientationManualTray);
    EXPECT_EQ(FindSettingBySymbolId(ctx_->settingTable, manual.detailSymbol)->id, sid::rdmOrientationManualTray);
    EXPECT_EQ(kLimitationSummaryLines.lines[114].label, 13442);
    EXPECT_EQ(kLimitationSummaryLines.lines[190].label, 1120);
    EXPECT_EQ(FindSettingBySymbolId(ctx_->settingTable, kLimitationSummaryLines.lines[190].detailSymbol)->id,
              sid::wdmColorBalanceBImage);
}

// ---- the version dialog ----------------------------------------------------------------------

TEST_F(SettingsSummaryTest, VersionDialog) {
    SetText(sid::wdmDriverVersion, TEXT("7.94"));
    SetText(sid::rdmSystemVersion, TEXT("1.20"));
    SetText(sid::rdmEmulationVersion, TEXT("3.4"));
    SetText(sid::rdmUserCode, TEXT("12345"));
    EXPECT_EQ(Summary(&kVersionSummaryLines),
              Join({u"VDLX Printer Driver", u"Driver Version: 7.94", kRule,
                    u"Copyright (C) 2026 VDLX Printing\\nAll rights reserved.",
                    u"Printer driver for VDLX office printers", kRule, kRule, u"System Version: 1.20",
                    u"Emulation Version: 3.4", u"User Code: 12345"}));
    // Empty texts leave empty lines; the last one too. A multi-line control
    // turns the caption's backslash-n into a line break.
    SetText(sid::rdmSystemVersion, TEXT(""));
    SetText(sid::rdmUserCode, TEXT(""));
    EXPECT_EQ(Summary(&kVersionSummaryLines, true),
              Join({u"VDLX Printer Driver", u"Driver Version: 7.94", kRule, u"Copyright (C) 2026 VDLX Printing",
                    u"All rights reserved.", u"Printer driver for VDLX office printers", kRule, kRule, u"",
                    u"Emulation Version: 3.4", u"", u""}));
    SetText(sid::rdmEmulationVersion, TEXT(""));
    SetText(sid::wdmDriverVersion, TEXT(""));
    EXPECT_EQ(Summary(&kVersionSummaryLines),
              Join({u"VDLX Printer Driver", u"Driver Version: ", kRule,
                    u"Copyright (C) 2026 VDLX Printing\\nAll rights reserved.",
                    u"Printer driver for VDLX office printers", kRule, kRule, u"", u"", u"", u""}));
}

// ---- the preset maintenance dialog ---------------------------------------------------------

TEST_F(SettingsSummaryTest, PresetDialogWithEverythingOff) {
    // Scaling off shows the switch's own text; the last entry (EMF spooling,
    // Windows NT 4 only) is hidden, so the text ends in a line break.
    EXPECT_EQ(Summary(&kPresetSummaryLines),
              Join({u"Paper Source: 0", u"Media Type: 0", u"Print Type: Normal Print", u"Colour: 0", u"Scaling: Off",
                    u"Centre on Page: Off", u"Pages per Sheet: Off", u"Stamp: Off", u"Header/Footer and Margins: Off",
                    u"Copy Protection: Off", u"Output Direction: Off", u"Orderly Output: Off", u"Blank Pages: Off",
                    u"Suppress Blank Pages: Off", u""}));
}

TEST_F(SettingsSummaryTest, PresetDialogWithImageStampAndMargins) {
    Set(sid::rdmFuncSelectScale, 1);
    Set(sid::rdmScaleType, 3);
    Set(sid::rdmScaleV, 120);
    Set(sid::rdmScaleH, 80);
    Set(sid::rdmFuncSelectNup, 1);
    Set(sid::rdmFuncSelectWaterMark, 1);
    Set(sid::rdmWmKind, 2);
    Set(sid::rdmFuncSelectMargin, 1);
    Set(sid::rdmHFFuncSelectPage, 1);
    Set(sid::rdmShiftDir, 3);
    Set(sid::rdmOSKind, 1);
    // The image stamp's lines are the second occurrences of 1021 and
    // 1030-1033; the page number's position and format the second of 1043
    // and 1044; binding edge 3 shows margins 1047 and 1050.
    EXPECT_EQ(Summary(&kPresetSummaryLines),
              Join({u"Paper Source: 0", u"Media Type: 0", u"Print Type: Normal Print", u"Colour: 0", u"Scaling: Separate Scales",
                    u"Vertical Scale (%): 120", u"Horizontal Scale (%): 80", u"Centre on Page: Off",
                    u"Pages per Sheet: On", u"Layout: 0", u"Layout: 0", u"Border Lines: 0", u"Stamp: On",
                    u"Stamp Name: ", u"Position: Centre", u"Image Scale (%): 0", u"Tiled: Off", u"Transparent: Off",
                    u"Pages: 0", u"Stamp Order: Off", u"Header/Footer and Margins: On", u"[Header/Footer]", u"Font: ",
                    u"Font Size: 0", u"Print Date: Off", u"Print Page Number: On", u"  Position: 0", u"  Format: 734",
                    u"Print Text: Off", u"[Margins]", u"Binding Edge: Right, Top", u"Left/Right Margin: 0",
                    u"Bottom Margin: 0", u"Header/Footer Order: Off", u"Copy Protection: Off", u"Output Direction: Off",
                    u"Orderly Output: Off", u"Blank Pages: Off", u"Suppress Blank Pages: Off", u"EMF Spooling: Off"}));
}

TEST_F(SettingsSummaryTest, PresetDialogStampKindsUseTheirOccurrences) {
    Set(sid::rdmFuncSelectWaterMark, 1);
    // Which stamp lines each kind shows, by caption (the first, text stamp,
    // lines are the first occurrences; composite stamps have only 1033's
    // third).
    struct Case {
        int32_t kind;
        std::vector<std::u16string> stampLines;
    } cases[] = {
        {1, {u"Stamp Name: ", u"Stamp Text: ", u"Font: ", u"Font Style: Regular", u"Effect: No Effect", u"Stamp Colour: Black",
             u"Density: 0", u"Font Size: 0", u"Angle: 0", u"Position: Centre", u"Tiled: Off", u"Transparent: Off",
             u"Pages: 0", u"Stamp Order: Off"}},
        {3, {u"Composite Stamp: ", u"Transparent: Off", u"Pages: 0"}},
        {4, {}},
    };
    for (const Case& c : cases) {
        Set(sid::rdmWmKind, c.kind);
        std::u16string expected = u"Scaling: Off\r\nCentre on Page: Off\r\nPages per Sheet: Off\r\nStamp: On\r\n";
        for (const std::u16string& l : c.stampLines) expected += l + u"\r\n";
        expected += u"Header/Footer and Margins: Off\r\n";
        const std::u16string text = Summary(&kPresetSummaryLines);
        const size_t from = text.find(u"Scaling: ");
        const size_t to = text.find(u"Copy Protection: ");
        ASSERT_NE(from, std::u16string::npos);
        ASSERT_NE(to, std::u16string::npos);
        EXPECT_EQ(text.substr(from, to - from), expected) << c.kind;
    }
}

// ---- the status dialog -----------------------------------------------------------------------

TEST_F(SettingsSummaryTest, StatusDialogWithProfileIntents) {
    Set(sid::rdmColorMatching, 1);
    Set(sid::rdmICMType, 1);
    Set(sid::rdmOSKind, 3);
    // Each object's block: its profile type and intent (1113, 1125 per
    // occurrence), none of the four colour-matching lines 243.
    const std::u16string block = Join({u"Dithering: 0", u"Colour Mode: Black Only (K)", u"Colour Revision: Off", u"Brightness: 0",
                                       u"Contrast: 0", u"Saturation: 0", u"Colour Balance", u"  Red: 0",
                                       u"  Green: 0", u"  Blue: 0"});
    EXPECT_EQ(Summary(&kStatusSummaryLines),
              Join({u"Printer Side: Off", u"Resolution: 0", u"Edge Smoothing: 90", u"Pure Black Text: Off",
                    u"Photo Correction: 0", u"Colour Profile: 1", u"Image Printing: 0", u"Colour Processing: 0",
                    u"Text as Bitmap: Off", u"Toner Save: Off", kRule, u"[Colour Adjustment: All Objects]",
                    u"Profile Type: Printer driver", u"Rendering Intent: Graphics", block, u"[Colour Adjustment by Object]",
                    u"[Text]", u"Profile Type: Printer driver", u"Rendering Intent: Graphics", block, u"[Line Art]",
                    u"Profile Type: Printer driver", u"Rendering Intent: Graphics", block, u"[Photos]", u"Profile Type: Printer driver",
                    u"Rendering Intent: Graphics", block}));
}

TEST_F(SettingsSummaryTest, StatusDialogRecurringLabelsFollowTheirConditions) {
    auto count = [](const std::u16string& text, const std::u16string& caption) {
        int n = 0;
        for (size_t at = text.find(caption); at != std::u16string::npos; at = text.find(caption, at + 1)) ++n;
        return n;
    };
    struct Case {
        int32_t matching, icmType, os;
        int colourMatching, profileType, intent;
    } cases[] = {
        // 243 needs colour matching off; 1113 on with a newer system; 1104
        // (profile type 0) and 1125 (type 1) the intents.
        {0, 1, 3, 4, 0, 0},
        {1, 0, 2, 0, 4, 1},
        {1, 1, 2, 0, 4, 4},
        {1, 1, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Set(sid::rdmColorMatching, c.matching);
        Set(sid::rdmICMType, c.icmType);
        Set(sid::rdmOSKind, c.os);
        const std::u16string text = Summary(&kStatusSummaryLines);
        EXPECT_EQ(count(text, u"Colour Matching: "), c.colourMatching) << c.matching << c.icmType << c.os;
        EXPECT_EQ(count(text, u"Profile Type: "), c.profileType) << c.matching << c.icmType << c.os;
        EXPECT_EQ(count(text, u"Rendering Intent: "), c.intent) << c.matching << c.icmType << c.os;
    }
}

// ---- the limitation-status dialog -------------------------------------------------------------

TEST_F(SettingsSummaryTest, LimitationDialogSections) {
    const std::u16string text = Summary(&kLimitationSummaryLines);
    // Everything off: no custom sizes, no print-type fields, the stamp lines
    // without condition, the installed options' caption alone, the overlay
    // (shown: scaling is off), no job binding without its companion.
    EXPECT_NE(text.find(Join({u"Paper Size: 0", u"Print Size: 0", u"Copies: 0", u"Billing Code: ",
                              u"Scaling: Off", u"Centre on Page: Off", u"Pages per Sheet: Off", u"Stamp: Off",
                              u"Print Order: Off", u"Image Stamp: ", u"Header/Footer and Margins: Off",
                              u"Print Order: Off", u"Copy Protection: Off", u""})),
              std::u16string::npos);
    EXPECT_NE(text.find(Join({u"[Job Options]", u"Overlay: Off", u"Sort: 0", u"Bypass Tray Orientation: Off",
                              u"Print Area: 836", u"Near Standard Size: Off", u"[Installed Options]",
                              u"Printer Memory: 0", u""})),
              std::u16string::npos)
        << "the option-rule caption alone";
    EXPECT_EQ(text.find(u"Job Binding: "), std::u16string::npos);
    EXPECT_EQ(text.find(u"Preview: "), std::u16string::npos);

    // Custom paper and print sizes, stored print of a shared job, the second
    // stamp kind's page line (the second occurrence of 1033), the paper bank,
    // the overlay hidden by its rule, the companion installed.
    Set(sid::dmPaperSize, 256);
    Set(sid::rdmOutPaperSize, 448);
    Set(sid::rdmPrnMethod, 9);
    Set(sid::rdmFuncSelectWaterMark, 1);
    Set(sid::rdmWmKind, 2);
    Set(sid::rdmFuncSelectScale, 1);
    ASSERT_EQ(SetSettingOptionValue(ctx_, sid::rdmSourceOptionTypeBank, 1), 1);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\KAVRO\\Fundrel\\Binstro"), 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD installs = 1;
    ASSERT_EQ(RegSetValueExW(key, TEXT("INSTALL_COUNT"), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&installs),
                             sizeof installs),
              ERROR_SUCCESS);
    RegCloseKey(key);
    const std::u16string more = Summary(&kLimitationSummaryLines);
    // The custom size captions carry their decoration, the size.
    EXPECT_NE(more.find(Join({u"Paper Size: Custom Size", u"Custom Paper Size(0.0 x 0.0mm)", u"  Tray: 0",
                              u"  Orientation: 0", u"Print Size: Custom Size", u"Custom Print Size(0.0 x 0.0mm)", u"  Tray: 0",
                              u"  Orientation: 0",
                              u"Copies: 0", u"Stored Print User ID: ", u"Document Name: ", u"Shared: 0",
                              u"Billing Code: ", u"Scaling: 0"})),
              std::u16string::npos);
    EXPECT_NE(more.find(Join({u"Stamp: On", u"Print Order: Off", u"Image Scale (%): 0", u"Image Stamp: ", u"Pages: 0",
                              u"Header/Footer and Margins: Off"})),
              std::u16string::npos);
    EXPECT_NE(more.find(Join({u"[Job Options]", u"Job Binding: Off", u"Sort: 0"})), std::u16string::npos);
    EXPECT_NE(more.find(Join({u"[Installed Options]", u"Paper Bank", u"Printer Memory: 0"})), std::u16string::npos);
}

// ---- building ------------------------------------------------------------------------------

TEST_F(SettingsSummaryTest, FullBufferEndsWithTheCutMark) {
    // 300 rule lines of 42 characters with their line breaks: after 238 of
    // them 10240 - 9996 = 244 characters are left, fewer than 256.
    std::vector<SummaryLine> rules(300, SummaryLine{1202, 0, 0});
    rules.back() = SummaryLine{1001, 0, 0};
    const SummaryLineList list{SummaryLineList::kTag, int16_t(rules.size()), 0, rules.data()};
    std::u16string expected;
    for (int i = 0; i < 238; ++i) expected += kRule + u"\r\n";
    expected += kCut;
    EXPECT_EQ(Summary(&list), expected);
    // Hidden lines behind the cut make no difference.
    for (size_t i = 238; i < rules.size(); ++i) rules[i] = SummaryLine{1006, 0, 0};
    EXPECT_EQ(Summary(&list), expected);
    // 237 lines leave room: no cut.
    const SummaryLineList shorter{SummaryLineList::kTag, 237, 0, rules.data()};
    EXPECT_EQ(Summary(&shorter).find(kCut), std::u16string::npos);
}

TEST_F(SettingsSummaryTest, ALongValueIsCutToTheRoomLeft) {
    // 237 rule lines leave 10240 - 9954 = 286 characters: the image stamp's
    // caption (13) and 272 of its 520 characters fill the buffer up to its
    // terminator; neither the line break nor the cut mark fits after it.
    const uint16_t imageSymbol = uint16_t(D(sid::wdmWmImage)->symbol);
    std::vector<SummaryLine> lines(237, SummaryLine{1202, 0, 0});
    lines.push_back(SummaryLine{13406, 0, imageSymbol});
    lines.push_back(SummaryLine{1001, 0, 0});
    const SummaryLineList list{SummaryLineList::kTag, int16_t(lines.size()), 0, lines.data()};
    const std::u16string image(520, u'x');
    SetText(sid::wdmWmImage, reinterpret_cast<const WCHAR*>(image.c_str()));
    std::u16string expected;
    for (int i = 0; i < 237; ++i) expected += kRule + u"\r\n";
    expected += u"Image Stamp: " + std::u16string(272, u'x');
    EXPECT_EQ(Summary(&list), expected);
}

TEST_F(SettingsSummaryTest, OccurrencesBeyondTheTableAreUnconditioned) {
    // 1021 has conditions for two occurrences (stamp kinds 1 and 2).
    const SummaryLine lines[] = {{1021, 0, 0}, {1021, 0, 0}, {1021, 0, 0}, {13424, 0, 0}};
    const SummaryLineList list{SummaryLineList::kTag, 4, 0, lines};
    EXPECT_EQ(Summary(&list), Join({u"Stamp Name: ", u"Overlay: "}));
    Set(sid::rdmFuncSelectWaterMark, 1);
    Set(sid::rdmWmKind, 2);
    Set(sid::rdmFuncSelectScale, 1);  // hides the overlay: the text ends in a line break
    EXPECT_EQ(Summary(&list), Join({u"Stamp Name: ", u"Stamp Name: ", u""}));
}

TEST_F(SettingsSummaryTest, NothingWithoutAList) {
    std::vector<WCHAR> text(ui::kSummaryChars, WCHAR('x'));
    EXPECT_EQ(ui::ComposeSettingsSummary(ctx_, nullptr, false, text.data()), 0);
    EXPECT_EQ(text[0], 0);
    ControlDescriptor plain{};
    EXPECT_EQ(ui::GetSummaryLineList(&plain), nullptr);
    // A record of the same tag that is not one of the module's lists.
    const SummaryLine lines[] = {{1001, 0, 0}};
    const SummaryLineList foreign{SummaryLineList::kTag, 1, 0, lines};
    plain.extraData = const_cast<SummaryLineList*>(&foreign);
    EXPECT_EQ(ui::GetSummaryLineList(&plain), nullptr);
    // Without a window nothing is built (and nothing fails).
    ControlDescriptor status{};
    status.controlId = 2248;
    status.extraData = const_cast<SummaryLineList*>(&kStatusSummaryLines);
    PageDescriptor page{};
    page.pageId = 1020;
    ui::BuildSettingsSummary(ctx_, &page, &status);
}

TEST_F(SettingsSummaryTest, StatusModuleRowAnswersZero) {
    int32_t count = 0;
    const FeatureModuleEntry* rows = ui::UiFeatureModuleTable(&count);
    ASSERT_GE(count, ui::kStatusModuleRow);
    const FeatureModuleEntry& status = rows[ui::kStatusModuleRow - 1];
    EXPECT_EQ(status.messageProc, &ui::StatusModuleMessage);
    ControlDescriptor control{};
    control.controlId = 2248;
    control.extraData = const_cast<SummaryLineList*>(&kStatusSummaryLines);
    PageDescriptor page{};
    page.pageId = 1020;
    for (uint32_t msg : {uint32_t(WM_PAINT), uint32_t(WM_COMMAND), uint32_t(WM_INITDIALOG)})
        EXPECT_EQ(status.messageProc(ctx_, &page, &control, msg, 0, 0, nullptr), 0) << msg;
    EXPECT_EQ(status.actionProc(ctx_, 1, nullptr), 0);
    EXPECT_EQ(status.eventProc(ctx_, 1, nullptr, nullptr), 0);
}

}  // namespace
