// Quality data: the saved copy of a handle's settings and the return of only
// the quality settings from it.
#include <gtest/gtest.h>

#include "common/devmode/devmode_buffer.h"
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

// The public print quality and y resolution mirror the resolution for the
// application: a restore brings them back with it.
TEST_F(ApiTest, RestoreBringsBackThePublicPrintQuality) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    core::PrinterContext* ctx = ContextOfHandle(h);
    const int16_t quality = int16_t(core::ReadLe16(ctx->devmode + core::dmo::PrintQuality));
    const int16_t y = int16_t(core::ReadLe16(ctx->devmode + core::dmo::YResolution));
    ASSERT_EQ(quality, 600);
    core::SetSettingValue(ctx, sid::rdmDstResolutionW, 1200);
    VdlxValueRecord copies = Value(2);  // a set brings the public fields in step
    ASSERT_EQ(VDLXDrvSetStatus(h, 9, &copies, nullptr, 0), 0);
    ASSERT_EQ(int16_t(core::ReadLe16(ctx->devmode + core::dmo::PrintQuality)), 1200);
    EXPECT_EQ(VDLXDrvRestoreQualityData(h), 1);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmDstResolutionW), 600u);
    EXPECT_EQ(int16_t(core::ReadLe16(ctx->devmode + core::dmo::PrintQuality)), quality);
    EXPECT_EQ(int16_t(core::ReadLe16(ctx->devmode + core::dmo::YResolution)), y);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::dmCopies), 2u);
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
