// The page refresh's decisions that need no window: the preset reset after
// changes by hand, the guards, the change marks, the dependencies that make
// a control work again, and the hide state from the rules.
#include <gtest/gtest.h>

#include "common/model/model_records.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/support/engine_context.h"
#include "ui64/engine/dialog_proc.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/page_refresh.h"

namespace {

using namespace core;
namespace sid = core::sid;

constexpr uint32_t kPreset2 = 121;

class PageRefresh : public ::testing::Test {
protected:
    void SetUp() override {
        // Page 1007 holds control 2146, bound to dmScale (the preset name's
        // setting on the real page), which never resets the preset.
        nameControl_.controlId = 2146;
        rows1007_[0] = nameControl_;
        pages_[0] = {1002, 0, 0x1, "BASIC", 0, rows1002_, 0, 1};
        pages_[1] = {1007, 0, 0x1, "PRESETS", 0, rows1007_, 0, 1};
        pages_[2] = {1032, 0, 0, "NAME", 0, nullptr, 0, 0};
        pages_[3] = {1011, 0, 0x1, "OTHER", 0, nullptr, 0, 0};
        table_.count = 4;
        table_.items = pages_;
        ctx_ = enginetest::MakeEngineContext(&table_);
        ASSERT_EQ(AllocEvalStack(ctx_), 0);
        rows1007_[0].setting = FindSetting(ctx_->settingTable, sid::dmScale);
    }
    void TearDown() override {
        FreeEvalStack(ctx_);
        enginetest::FreeEngineContext(ctx_);
    }

    // A preset is selected and nothing carries a change mark.
    void SelectPreset() {
        ASSERT_EQ(SetSettingOptionValue(ctx_, sid::rdmPresetNo, kPreset2), 1);
        ui::ClearChangeMarks(ctx_);
    }
    uint32_t Preset() { return uint32_t(GetSettingOptionValue(ctx_, sid::rdmPresetNo)); }
    PageDescriptor* Page(int i) { return &pages_[i]; }

    ControlDescriptor nameControl_{};
    ControlDescriptor rows1002_[1]{};
    ControlDescriptor rows1007_[1]{};
    PageDescriptor pages_[4]{};
    PageTable table_{};
    PrinterContext* ctx_ = nullptr;
};

TEST_F(PageRefresh, OrdinaryChangeResetsThePreset) {
    SelectPreset();
    ASSERT_EQ(SetSettingValue(ctx_, sid::dmCopies, 3), 1);
    ui::RefreshPage(ctx_, Page(0), 0);
    EXPECT_EQ(Preset(), 118u);
    // The refresh leaves no change mark behind, and its guard is down.
    EXPECT_EQ(ui::AnySettingChanged(ctx_), 0);
    EXPECT_EQ(ui::EngineStateOf(ctx_)->refreshGuard, 0u);
}

TEST_F(PageRefresh, ExemptChangesKeepThePreset) {
    struct Case {
        const char* name;
        uint16_t setting;
    } cases[] = {
        {"wdmPresetName", sid::wdmPresetName}, {"rdmUIModeChange", sid::rdmUIModeChange},
        {"rdmLogCode", sid::rdmLogCode},       {"wdmChapterNum", sid::wdmChapterNum},
        {"control 2146's setting", sid::dmScale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectPreset();
        SettingDescriptor* d = FindSetting(ctx_->settingTable, c.setting);
        ASSERT_NE(d, nullptr);
        d->flags |= 1;
        ui::RefreshPage(ctx_, Page(0), 0);
        EXPECT_EQ(Preset(), kPreset2);
    }
}

TEST_F(PageRefresh, PagesThatNeverResetThePreset) {
    for (int page : {1, 2}) {
        SCOPED_TRACE(Page(page)->pageId);
        SelectPreset();
        ASSERT_EQ(SetSettingValue(ctx_, sid::dmCopies, 3), 1);
        ui::RefreshPage(ctx_, Page(page), 0);
        EXPECT_EQ(Preset(), kPreset2);
    }
    // Page 1011 only when it sits in a page of this context.
    SelectPreset();
    ASSERT_EQ(SetSettingValue(ctx_, sid::dmCopies, 3), 1);
    ui::RefreshPage(ctx_, Page(3), 0);
    EXPECT_EQ(Preset(), kPreset2);
}

TEST_F(PageRefresh, NoResetWithoutAPresetOrWhileThePresetChanges) {
    // No preset selected.
    ASSERT_EQ(SetSettingOptionValue(ctx_, sid::rdmPresetNo, 118), 1);
    ui::ClearChangeMarks(ctx_);
    ASSERT_EQ(SetSettingValue(ctx_, sid::dmCopies, 3), 1);
    EXPECT_EQ(ui::ResetPresetAfterChange(ctx_, Page(0)), 0);
    // The preset itself was just chosen.
    ASSERT_EQ(SetSettingOptionValue(ctx_, sid::rdmPresetNo, kPreset2), 1);
    EXPECT_EQ(ui::ResetPresetAfterChange(ctx_, Page(0)), 0);
    EXPECT_EQ(Preset(), kPreset2);
    // The presets' own mode is on.
    SelectPreset();
    ASSERT_EQ(SetSettingOptionValue(ctx_, sid::rdmPresentUIMode, 1), 1);
    ASSERT_EQ(SetSettingValue(ctx_, sid::dmCopies, 4), 1);
    EXPECT_EQ(ui::ResetPresetAfterChange(ctx_, Page(0)), 0);
    // Slot 15 is the last preset.
    ASSERT_EQ(SetSettingOptionValue(ctx_, sid::rdmPresentUIMode, 0), 1);
    ASSERT_EQ(SetSettingOptionValue(ctx_, sid::rdmPresetNo, 134), 1);
    ui::ClearChangeMarks(ctx_);
    ASSERT_EQ(SetSettingValue(ctx_, sid::dmCopies, 5), 1);
    EXPECT_EQ(ui::ResetPresetAfterChange(ctx_, Page(0)), 1);
    EXPECT_EQ(Preset(), 118u);
}

TEST_F(PageRefresh, GuardsReturnAtOnce) {
    SelectPreset();
    ASSERT_EQ(SetSettingValue(ctx_, sid::dmCopies, 3), 1);
    ui::EngineStateOf(ctx_)->layoutPhase = 1;
    ui::RefreshPage(ctx_, Page(0), 0);
    EXPECT_EQ(Preset(), kPreset2);
    EXPECT_EQ(ui::AnySettingChanged(ctx_), 1);
    ui::EngineStateOf(ctx_)->layoutPhase = 0;
    ui::EngineStateOf(ctx_)->refreshGuard = 1;
    ui::RefreshPage(ctx_, Page(0), 0);
    EXPECT_EQ(Preset(), kPreset2);
    EXPECT_EQ(ui::EngineStateOf(ctx_)->refreshGuard, 1u);
    ui::EngineStateOf(ctx_)->refreshGuard = 0;
    ui::RefreshPage(ctx_, nullptr, 0);
    ui::RefreshPage(nullptr, Page(0), 0);
}

TEST_F(PageRefresh, RefreshRequestIsTakenOnce) {
    ui::EngineStateOf(ctx_)->refreshRequest = 1;
    ui::RefreshPage(ctx_, Page(0), 0);
    EXPECT_EQ(ui::EngineStateOf(ctx_)->refreshRequest, 0u);
}

TEST_F(PageRefresh, ChangedDependencies) {
    ControlDescriptor control{};
    const uint16_t colourBalance[9] = {1, 0, 0, sid::dmScale, sid::dmCopies, 0, 0, 0, 0};
    control.extraData = const_cast<uint16_t*>(colourBalance);
    EXPECT_EQ(ui::HasChangedDependency(ctx_, Page(0), &control), 0);
    ASSERT_EQ(SetSettingValue(ctx_, sid::dmCopies, 2), 1);
    EXPECT_EQ(ui::HasChangedDependency(ctx_, Page(0), &control), 1);
    ui::ClearChangeMarks(ctx_);

    // Copy-protect settings count only while copy protection is chosen;
    // 521 is not among them.
    control.extraData = nullptr;
    FindSetting(ctx_->settingTable, 521)->flags |= 1;
    EXPECT_EQ(ui::HasChangedDependency(ctx_, Page(0), &control), 0);
    FindSetting(ctx_->settingTable, sid::rdmCopyProtectLinePitch)->flags |= 1;
    EXPECT_EQ(ui::HasChangedDependency(ctx_, Page(0), &control), 0);
    ASSERT_EQ(SetSettingOptionValue(ctx_, sid::rdmFuncSelectCopyProtect, 1), 1);
    ui::ClearChangeMarks(ctx_);
    FindSetting(ctx_->settingTable, 521)->flags |= 1;
    EXPECT_EQ(ui::HasChangedDependency(ctx_, Page(0), &control), 0);
    FindSetting(ctx_->settingTable, sid::rdmCopyProtectLinePitch)->flags |= 1;
    EXPECT_EQ(ui::HasChangedDependency(ctx_, Page(0), &control), 1);
    ui::ClearChangeMarks(ctx_);

    // The free-size settings on the custom-size pages only.
    FindSetting(ctx_->settingTable, sid::wdmFreeSizeTray)->flags |= 1;
    EXPECT_EQ(ui::HasChangedDependency(ctx_, Page(0), &control), 0);
    PageDescriptor freeSize{1017, 0, 0, "FREE", 0, nullptr, 0, 0};
    EXPECT_EQ(ui::HasChangedDependency(ctx_, &freeSize, &control), 1);
}

TEST_F(PageRefresh, HideStateFromTheRules) {
    const ConditionCell yes[] = {{2, 1}, {3, 10}};
    ExclusiveRow row{};
    row.hideJudge.target = yes;
    FeatureNode node{};
    node.ruleRow = &row;
    ControlDescriptor control{};
    control.controlId = 3001;
    control.ruleNode = &node;
    EXPECT_EQ(ui::ComputeHideState(ctx_, Page(0), &control), 1);
    row.hideJudge.target = nullptr;
    EXPECT_EQ(ui::ComputeHideState(ctx_, Page(0), &control), 0);
    // Without a rule node the stored state stands.
    control.ruleNode = nullptr;
    control.state = 1;
    EXPECT_EQ(ui::ComputeHideState(ctx_, Page(0), &control), 1);
    // The Cancel button of page 1011 while the sheet hides it.
    ControlDescriptor cancel{};
    cancel.controlId = IDCANCEL;
    ui::EngineStateOf(ctx_)->hideOptionsCancel = 1;
    EXPECT_EQ(ui::ComputeHideState(ctx_, Page(3), &cancel), 1);
    EXPECT_EQ(ui::ComputeHideState(ctx_, Page(0), &cancel), 0);
}

}  // namespace
