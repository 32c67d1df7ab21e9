// The preset slots on the sample printer: loading a slot with its name and
// comment, clearing them for "no preset", the preset selectors kept within
// the printer's list, the preset reset after a change by hand, and a rule
// that selects a preset loading it.
#include "ui64/features/preset_slots.h"

#include <gtest/gtest.h>

#include <string>

#include "common/model/model_records.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_tables.h"
#include "tests/ui64/engine/engine_fixture.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/page_hooks.h"
#include "ui64/engine/page_refresh.h"
#include "ui64/engine/ui_start.h"
#include "ui64/engine/value_change.h"

namespace {

namespace sid = core::sid;

constexpr uint32_t kNormalMedia = 10;
constexpr uint32_t kTransparency = 13;

class PresetSlots : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(OpenUi(), nullptr);
        ASSERT_NE(ctx_->modelImage, nullptr);
        MakeDataIniFolders();
        ASSERT_EQ(ui::InitUiContext(ctx_, nullptr), 1);
    }
    void TearDown() override {
        if (ctx_ && ctx_->pageTable)
            for (int p = 0; p < ctx_->pageTable->count; ++p) ctx_->pageTable->items[p].window = nullptr;
        EngineTest::TearDown();
    }

    // Saves the current settings as a preset of the printer's list, as the
    // product saves one: the preset part into a settings file of its own,
    // then the entry with its name and comment.
    void StorePreset(int n, const std::u16string& name, const std::u16string& comment) {
        std::u16string path(reinterpret_cast<const char16_t*>(core::GetDataIniPath(ctx_)));
        path = path.substr(0, path.rfind(u'\\')) + u"\\user000" + std::u16string(1, char16_t(u'0' + n)) + u".rst";
        ASSERT_EQ(core::SaveSettingsFile(printer_, path.c_str(), core::kSettingsPreset | core::kSettingsNotWhole, ctx_),
                  1);
        ASSERT_EQ(core::AddPreset(ctx_, path.c_str(), name.c_str(), comment.c_str()), 1);
    }
    // Two presets: plain paper, then transparencies printed on both sides.
    void StoreTwoPresets() {
        SetMedia(kNormalMedia);
        Set(sid::rdmFuncSelectDuplex, 0);
        StorePreset(0, u"Standard", u"One-sided");
        SetMedia(kTransparency);
        Set(sid::rdmFuncSelectDuplex, 1);
        StorePreset(1, u"Slides", u"Two-sided transparencies");
    }
    void SetMedia(uint32_t option) { ASSERT_EQ(core::SetSettingOptionValue(ctx_, sid::rdmMediaType, option), 1); }
    uint32_t Media() { return uint32_t(core::GetSettingOptionValue(ctx_, sid::rdmMediaType)); }
    uint32_t Preset() { return uint32_t(core::GetSettingOptionValue(ctx_, sid::rdmPresetNo)); }
    bool Marked(uint16_t id) { return (D(id)->flags & core::kFlagChangeMark) != 0; }
    void ShowPage(uint16_t pageId) {
        core::PageDescriptor* page = core::FindPage(ctx_->pageTable, int16_t(pageId));
        ASSERT_NE(page, nullptr);
        // The stand-in has no window system: a handle that is no window lets
        // the engine treat the page as shown (its messages go nowhere).
        page->window = reinterpret_cast<HWND>(uintptr_t(0x1000 + pageId));
    }
    void ClearMarks() {
        for (int i = 0; i < ctx_->settingTable->count; ++i) ctx_->settingTable->items[i].flags &= ~core::kFlagChangeMark;
    }
};

TEST_F(PresetSlots, SlotLoadsItsSettingsNameAndComment) {
    StoreTwoPresets();
    SetMedia(kNormalMedia);
    Set(sid::rdmFuncSelectDuplex, 0);
    ui::LoadPresetSlot(ctx_, 1);
    EXPECT_EQ(Media(), kTransparency);
    EXPECT_EQ(Get(sid::rdmFuncSelectDuplex), 1);
    EXPECT_EQ(Text(sid::wdmPresetName), u"Slides");
    EXPECT_EQ(Text(sid::wdmPresetComment), u"Two-sided transparencies");
    ui::LoadPresetSlot(ctx_, 0);
    EXPECT_EQ(Media(), kNormalMedia);
    EXPECT_EQ(Text(sid::wdmPresetName), u"Standard");
    EXPECT_EQ(Text(sid::wdmPresetComment), u"One-sided");

    // Loading the preset in force again changes nothing, so the page refresh
    // does not take its name or comment for a change by hand.
    ClearMarks();
    ui::LoadPresetSlot(ctx_, 0);
    EXPECT_FALSE(Marked(sid::wdmPresetName));
    EXPECT_FALSE(Marked(sid::wdmPresetComment));
}

TEST_F(PresetSlots, SlotOutsideTheSixteenClearsNameAndCommentOnly) {
    StoreTwoPresets();
    for (int n : {-1, 16, 0xFFFF}) {
        SCOPED_TRACE(n);
        ui::LoadPresetSlot(ctx_, 1);
        ui::LoadPresetSlot(ctx_, n);
        EXPECT_EQ(Text(sid::wdmPresetName), u"");
        EXPECT_EQ(Text(sid::wdmPresetComment), u"");
        // The settings stay those of the preset loaded before.
        EXPECT_EQ(Media(), kTransparency);
    }
}

TEST_F(PresetSlots, SelectorsStayWithinThePresetList) {
    ShowPage(1001);
    ShowPage(1007);
    core::ControlDescriptor* list = Row(1001, 2001);
    core::ControlDescriptor* maintenance = Row(1007, 2139);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(maintenance, nullptr);
    ASSERT_NE(list->setting, nullptr);
    ASSERT_NE(maintenance->setting, nullptr);
    struct Case {
        const char* name;
        const char16_t* count;  // "Count" of the printer's list; null: none
        uint32_t value;
        uint32_t expected;
    } const cases[] = {
        {"the last preset stays", u"3", 121, 121},
        {"one past the last preset: the first", u"2", 121, 119},
        {"far past the last preset: the first", u"2", 134, 119},
        {"no presets: the first", u"0", 121, 119},
        {"no list at all: the first", nullptr, 125, 119},
        {"no preset stays no preset", u"0", 118, 118},
        {"the first preset stays", u"1", 119, 119},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.count) PutPrinterKey(u"Count", c.count);
        else WritePrivateProfileStringW(core::GetPrinterSection(ctx_), u"Count", nullptr, core::GetDataIniPath(ctx_));
        ASSERT_EQ(ui::SetControlValue(ctx_, list, c.value), 1);
        ASSERT_EQ(ui::SetControlValue(ctx_, maintenance, c.value), 1);
        ui::RefreshPresetSelectors(ctx_);
        EXPECT_EQ(ui::GetControlValue(ctx_, list), c.expected);
        EXPECT_EQ(ui::GetControlValue(ctx_, maintenance), c.expected);
    }
}

TEST_F(PresetSlots, SelectorOfAPageNotShownIsLeftAlone) {
    PutPrinterKey(u"Count", u"1");
    core::ControlDescriptor* list = Row(1001, 2001);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ui::SetControlValue(ctx_, list, 124), 1);
    ui::RefreshPresetSelectors(ctx_);
    EXPECT_EQ(ui::GetControlValue(ctx_, list), 124u);
}

TEST_F(PresetSlots, ChangeByHandEndsThePresetAndClearsItsName) {
    StoreTwoPresets();
    ShowPage(1001);
    ASSERT_EQ(core::SetSettingOptionValue(ctx_, sid::rdmPresetNo, 120), 1);
    ui::LoadPresetSlot(ctx_, 1);
    ClearMarks();
    Set(sid::dmCopies, 3);
    EXPECT_EQ(ui::ResetPresetAfterChange(ctx_, core::FindPage(ctx_->pageTable, 1002)), 1);
    EXPECT_EQ(Preset(), 118u);
    EXPECT_EQ(ui::GetControlValue(ctx_, Row(1001, 2001)), 118u);
    EXPECT_EQ(Text(sid::wdmPresetName), u"");
    EXPECT_EQ(Text(sid::wdmPresetComment), u"");
    // What was loaded stays: only the preset selection ends.
    EXPECT_EQ(Media(), kTransparency);
}

TEST_F(PresetSlots, RuleSelectingAPresetLoadsIt) {
    StoreTwoPresets();
    ASSERT_EQ(core::AllocEvalStack(ctx_), 0);
    ASSERT_EQ(core::SetSettingOptionValue(ctx_, sid::rdmPresetNo, 118), 1);
    SetMedia(kNormalMedia);
    Set(sid::rdmFuncSelectDuplex, 0);
    // A control whose rule selects the second preset.
    core::ActionEntry choosePreset{nullptr, sid::rdmPresetNo, core::kActionTargetSetting, 120, {}};
    core::TransactEntry transact{};
    transact.action.target = &choosePreset;
    core::ExclusiveRow row{};
    row.firstTransact.target = &transact;
    core::FeatureNode node{};
    node.ruleRow = &row;
    core::ControlDescriptor rows[2]{};
    rows[0].controlId = 3001;
    rows[0].kind = 43;
    rows[0].setting = core::FindSetting(ctx_->settingTable, sid::dmCopies);
    rows[0].ruleNode = &node;
    rows[1].controlId = ui::cid::kPresetIconList;
    rows[1].kind = 50;
    rows[1].setting = D(sid::rdmPresetNo);
    core::PageDescriptor page{};
    page.pageId = 1001;
    page.controls = rows;
    page.controlCount = 2;

    EXPECT_EQ(ui::ChangeControlValue(ctx_, &page, &rows[0], 2), 0);
    EXPECT_EQ(Preset(), 120u);
    EXPECT_EQ(Media(), kTransparency);
    EXPECT_EQ(Get(sid::rdmFuncSelectDuplex), 1);
    EXPECT_EQ(Text(sid::wdmPresetName), u"Slides");
    core::FreeEvalStack(ctx_);
}

}  // namespace
