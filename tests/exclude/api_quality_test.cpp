// Quality data: the saved copy of a handle's settings and the return of only
// the quality settings from it.
#include <gtest/gtest.h>

#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "tests/exclude/api_fixture.h"

namespace {

using apitest::ApiTest;
using namespace vimbar;
namespace sid = core::sid;

TEST_F(ApiTest, RestoreBringsBackOnlyTheQualitySettings) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    core::PrinterContext* ctx = ContextOfHandle(h);
    const core::SettingWord resolution = core::GetSettingValue(ctx, sid::rdmDstResolutionW);
    const core::SettingWord brightness = core::GetSettingValue(ctx, sid::rdmBrightness);
    const core::SettingWord macro = core::GetSettingValue(ctx, sid::rdmPrintMacro);
    // Restore right after Enable: the settings of the moment the handle was opened.
    core::SetSettingValue(ctx, sid::rdmDstResolutionW, 1200);
    core::SetSettingValue(ctx, sid::rdmBrightness, brightness + 7);
    core::SetSettingValue(ctx, sid::rdmPrintMacro, macro + 3);  // not marked, but travels with the quality
    VdlxValueRecord copies = Value(4);
    ASSERT_EQ(VDLXDrvSetStatus(h, 9, &copies, nullptr, 0), 0);
    core::SetSettingValue(ctx, sid::dmOrientation, 2);
    EXPECT_EQ(VDLXDrvRestoreQualityData(h), 1);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmDstResolutionW), resolution);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmBrightness), brightness);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmPrintMacro), macro);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::dmCopies), 4u);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::dmOrientation), 2u);
}

TEST_F(ApiTest, SaveTakesTheSettingsOfTheMoment) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    core::PrinterContext* ctx = ContextOfHandle(h);
    core::SetSettingValue(ctx, sid::rdmDstResolutionW, 1200);
    EXPECT_EQ(VDLXDrvSaveQualityData(h), 1);
    core::SetSettingValue(ctx, sid::rdmDstResolutionW, 600);
    core::SetSettingValue(ctx, sid::dmCopies, 9);
    EXPECT_EQ(VDLXDrvRestoreQualityData(h), 1);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmDstResolutionW), 1200u);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::dmCopies), 9u);
    EXPECT_EQ(VDLXDrvSaveQualityData(0), 0);
    EXPECT_EQ(VDLXDrvRestoreQualityData(0), 0);
}

}  // namespace
