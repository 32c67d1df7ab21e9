// The sample printer's page preview (control 2039 of the Basic, Layout and
// Finishing pages): the rules of the sample model leave exactly the layers
// the settings choose, and the preview's extra record names the watermark
// settings in the order the stamp preview reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings/page_table.h"
#include "common/settings/picture_extras.h"
#include "common/settings/setting_table.h"
#include "tests/support/model_image_support.h"
#include "tests/ui64/engine/engine_model_fixture.h"
#include "ui64/engine/choice_shared.h"
#include "ui64/engine/previews.h"

using namespace core;

namespace {

// One setting by the model symbol of its feature: an option by name, or a
// number (on/off of a Boolean).
struct Choice {
    const char* symbol;
    const char* option;  // null: value
    int value;
};

struct PreviewCase {
    const char* what;
    std::vector<Choice> choices;
    std::vector<uint32_t> shown;  // picture numbers, in list order
};

class PagePreviewModel : public enginetest::EngineModelTest {
protected:
    void SetUp() override {
        EngineModelTest::SetUp();
        if (HasFatalFailure()) return;
        UseModel(imagetest::SampleText());
        if (HasFatalFailure()) return;
        preview_ = Feature("ZKT_IDC_BASIC_STATIC_PREVIEW");
        ASSERT_NE(preview_, nullptr);
    }

    void Choose(const Choice& c) {
        const SymbolEntry* s = FindSymbolByName(c.symbol);
        ASSERT_NE(s, nullptr) << c.symbol;
        ASSERT_NE(s->settingId, 0) << c.symbol;
        uint32_t option = uint32_t(c.value);
        if (c.option) {
            const OptionListItem* item = FindListItemByName(c.option);
            ASSERT_NE(item, nullptr) << c.option;
            option = item->option;
        }
        ASSERT_NE(SetSettingOptionValue(ctx_, uint16_t(s->settingId), SettingWord(option)), 0)
            << c.symbol << " " << (c.option ? c.option : "");
    }

    std::vector<uint32_t> Shown() {
        std::vector<uint32_t> out;
        ui::choice::ForEachOption(ctx_, preview_, [&](const ui::choice::ChoiceOption& o) {
            if (o.shown) out.push_back(o.value);
            return true;
        });
        return out;
    }

    FeatureNode* preview_ = nullptr;
};

constexpr const char* kOrientation = "ZKT_RADIOLIST_1";
constexpr const char* kColour = "ZKT_IDC_PRESET_CHOICE_COLOR";
constexpr const char* kNup = "ZKT_IDC_EDIT_CHOICE_NUP";
constexpr const char* kNupKind = "ZKT_IDC_EDIT_CHOICE_NUP_KIND";
constexpr const char* kDuplex = "ZKT_IDC_EDIT_CHOICE_DUPLEX";
constexpr const char* kBinding = "ZKT_IDC_EDIT_CHOICE_DUPLEX_TYPE";
constexpr const char* kStaple = "ZKT_IDC_FINISH_CHOICE_STAPLE";
constexpr const char* kStapleType = "ZKT_IDC_FINISH_CHOICE_STAPLE_TYPE";
constexpr const char* kPunch = "ZKT_IDC_FINISH_CHOICE_PUNCH";
constexpr const char* kPunchType = "ZKT_IDC_FINISH_CHOICE_PUNCH_TYPE";

const Choice kLandscape{kOrientation, "IDC_PRESET_RADIO_LANDSCAPE", 0};
const Choice kNupOn{kNup, nullptr, 1};
const Choice kDuplexOn{kDuplex, nullptr, 1};
const Choice kStapleOn{kStaple, nullptr, 1};
const Choice kPunchOn{kPunch, nullptr, 1};

// 6001-6006: 1, 2 and 4 up in colour, portrait then landscape documents;
// 6013-6018 the same in grey. 6098-6103 binding left, right, top (portrait
// sheet, landscape sheet); 6909-6912 one staple left, right; 6116-6121 two
// staples left, right, top; 6124-6129 punch left, right, top.
const PreviewCase kCases[] = {
    {"defaults: one portrait page in colour", {}, {6001}},
    {"landscape", {kLandscape}, {6002}},
    {"two up, portrait documents", {kNupOn, {kNupKind, "IDS_NUP_2IN1", 0}}, {6003}},
    {"two up, landscape documents", {kLandscape, kNupOn, {kNupKind, "IDS_NUP_2IN1", 0}}, {6004}},
    {"four up", {kNupOn, {kNupKind, "IDS_NUP_4IN1", 0}}, {6005}},
    {"nine up shows four, landscape", {kLandscape, kNupOn, {kNupKind, "IDS_NUP_9IN1", 0}}, {6006}},
    {"a poster shows one page", {kNupOn, {kNupKind, "IDS_NUP_POSTER", 0}}, {6001}},
    {"a layout chosen but pages per sheet off", {{kNupKind, "IDS_NUP_4IN1", 0}}, {6001}},
    {"grey", {{kColour, "IDS_MONO", 0}}, {6013}},
    {"grey two up landscape", {{kColour, "IDS_MONO", 0}, kLandscape, kNupOn, {kNupKind, "IDS_NUP_2IN1", 0}}, {6016}},
    {"binding left", {kDuplexOn, {kBinding, "IDB_E_DUP_L_P", 0}}, {6001, 6098}},
    {"binding right, landscape sheet", {kLandscape, kDuplexOn, {kBinding, "IDB_E_DUP_R_P", 0}}, {6002, 6101}},
    {"binding top", {kDuplexOn, {kBinding, "IDB_E_DUP_T_P", 0}}, {6001, 6102}},
    {"two up turns the sheet for the binding",
     {kNupOn, {kNupKind, "IDS_NUP_2IN1", 0}, kDuplexOn, {kBinding, "IDB_E_DUP_L_P", 0}},
     {6003, 6099}},
    {"landscape two up binds top on a portrait sheet",
     {kLandscape, kNupOn, {kNupKind, "IDS_NUP_2IN1", 0}, kDuplexOn, {kBinding, "IDB_E_DUP_T_P", 0}},
     {6004, 6102}},
    {"a right-bound booklet binds right", {kDuplexOn, {kBinding, "IDB_E_BOO_AR_P", 0}}, {6001, 6100}},
    {"a binding chosen but one side printed", {{kBinding, "IDB_E_DUP_T_P", 0}}, {6001}},
    {"one staple left", {kStapleOn, {kStapleType, "IDB_E_STP_1L_P", 0}}, {6001, 6909}},
    {"one staple right, landscape", {kLandscape, kStapleOn, {kStapleType, "IDB_E_STP_1R_P", 0}}, {6002, 6912}},
    {"two staples top", {kStapleOn, {kStapleType, "IDB_E_STP_2T_P", 0}}, {6001, 6120}},
    {"two staples left, landscape", {kLandscape, kStapleOn, {kStapleType, "IDB_E_STP_2L_P", 0}}, {6002, 6117}},
    {"a staple chosen but stapling off", {{kStapleType, "IDB_E_STP_2R_P", 0}}, {6001}},
    {"three holes left show the left holes", {kPunchOn, {kPunchType, "IDB_E_PUN3_L_P", 0}}, {6001, 6124}},
    {"punch top, landscape", {kLandscape, kPunchOn, {kPunchType, "IDB_E_PUN_T_P", 0}}, {6002, 6129}},
    {"punch right", {kPunchOn, {kPunchType, "IDB_E_PUN_R_P", 0}}, {6001, 6126}},
    {"binding, staple and holes together",
     {kDuplexOn, {kBinding, "IDB_E_DUP_L_P", 0}, kStapleOn, {kStapleType, "IDB_E_STP_1L_P", 0}, kPunchOn,
      {kPunchType, "IDB_E_PUN_L_P", 0}},
     {6001, 6098, 6909, 6124}},
};

TEST_F(PagePreviewModel, RulesLeaveExactlyTheChosenLayers) {
    for (const PreviewCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the model's defaults.
        Choose({kOrientation, "IDC_PRESET_RADIO_PORTRAIT", 0});
        for (const char* off : {kNup, kDuplex, kStaple, kPunch}) Choose({off, nullptr, 0});
        Choose({kColour, "IDS_COLOR", 0});
        for (const Choice& choice : c.choices) Choose(choice);
        if (HasFatalFailure()) return;
        EXPECT_EQ(Shown(), c.shown);
    }
}

// Exactly one page picture is left whatever the settings, so the preview
// event comes once and the preview is never empty.
TEST_F(PagePreviewModel, OnePagePictureForEveryLayoutOrientationAndColour) {
    for (const char* colour : {"IDS_COLOR", "IDS_MONO"})
        for (const char* orientation : {"IDC_PRESET_RADIO_PORTRAIT", "IDC_PRESET_RADIO_LANDSCAPE"})
            for (int nup : {0, 1})
                for (const char* kind : {"IDS_NUP_2IN1", "IDS_NUP_4IN1", "IDS_NUP_9IN1", "IDS_NUP_16IN1", "IDS_NUP_POSTER"}) {
                    Choose({kColour, colour, 0});
                    Choose({kOrientation, orientation, 0});
                    Choose({kNup, nullptr, nup});
                    Choose({kNupKind, kind, 0});
                    if (HasFatalFailure()) return;
                    int pages = 0;
                    for (uint32_t p : Shown()) pages += (p >= 6001 && p <= 6006) || (p >= 6013 && p <= 6018);
                    EXPECT_EQ(pages, 1) << colour << " " << orientation << " " << nup << " " << kind;
                }
}

// The preview's extra record on every page that carries it: tag 8, then the
// symbols of text, face, style, frame, colour, density, angle, size, image
// file, image scale, position, tiling, over the page and pages.
TEST(PagePreviewRecord, NamesTheWatermarkSettingsInOrder) {
    const WatermarkPreviewSymbols& r = kWatermarkPreviewSymbols;
    EXPECT_EQ(r.tag, 8);
    // wdmWmChar, wdmWmFont (the fix-up puts wdmWmFontName there), wdmWmFontStyle,
    // wdmWmEffect, wdmWmColor, wdmWmDensity, wdmWmAngle, wdmWmFontPoint,
    // wdmWmImage, wdmWmFontScale, wdmWmPosi, wdmWmPosiTile, wdmWmOpaque, wdmWmPage.
    const uint16_t settings[14] = {950, 954, 972, 959, 968, 958, 965, 967, 951, 973, 960, 961, 956, 962};
    for (int i = 0; i < WatermarkPreviewSymbols::kSymbols; ++i) {
        const SymbolEntry* s = FindSymbolById(r.symbols[i]);
        ASSERT_NE(s, nullptr) << i;
        EXPECT_EQ(s->settingId, settings[i]) << "word " << i + 1;
    }
    for (int16_t page : {int16_t(pid::kBasic), int16_t(pid::kEdit), int16_t(pid::kFinish)}) {
        auto* table = const_cast<PageTable*>(&kModulePageTable);
        const ControlDescriptor* c = FindControl(table, FindPage(table, page), cid::kBasicPagePreview);
        ASSERT_NE(c, nullptr) << page;
        EXPECT_EQ(c->kind, kKindPicture);
        EXPECT_EQ(c->extraData, &kWatermarkPreviewSymbols) << page;
    }
}

}  // namespace

namespace {

// The previews' paper scale: the printed paper's smaller measure, the job's
// paper's when the printer sets no print size (both printed measures 0).
TEST_F(PagePreviewModel, PaperScaleFallsBackToTheJobsPaperWithoutAPrintSize) {
    struct Case {
        const char* what;
        uint32_t printedWidth, printedLength, jobWidth, jobLength, scale;
    };
    const Case cases[] = {
        {"the printed paper's shorter side", 7016, 4961, 9921, 14031, 4961},
        {"no print size: the job's paper", 0, 0, 9921, 14031, 9921},
        {"one printed measure known is no fallback", 0, 4961, 9921, 14031, 0},
        {"nothing known", 0, 0, 0, 0, 0},
        {"measures compared unsigned", 0xFFFFFFF0u, 4961, 0, 0, 4961},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set(sid::rdmDstPaperWidthDot, int32_t(c.printedWidth));
        Set(sid::rdmDstPaperLengthDot, int32_t(c.printedLength));
        Set(sid::rdmSrcPaperWidthDot, int32_t(c.jobWidth));
        Set(sid::rdmSrcPaperLengthDot, int32_t(c.jobLength));
        EXPECT_EQ(ui::PreviewPaperScale(ctx_), c.scale);
    }
}

}  // namespace
