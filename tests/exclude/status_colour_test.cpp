// Status items for resolution, colour planes, colour mode and brightness:
// resolution codes against the model's list, the per-object colour mode and
// the page gates.
#include <gtest/gtest.h>

#include <cstring>

#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/status_procs.h"
#include "tests/exclude/api_fixture.h"

namespace {

using apitest::ApiTest;
using namespace core::sid;
using core::PrinterContext;

// Resolution codes on the sample model's list of 600 and 1200 dpi: the code
// is looked up in the resolution table; the get reports the first code of
// the table with the resolution in both directions.
struct ResolutionCase {
    uint32_t code;
    int32_t result;
    int32_t error;  // when refused
    uint32_t dpi;   // rdmDstResolutionW afterwards
    uint32_t reported;
};
void PrintTo(const ResolutionCase& c, std::ostream* os) { *os << "code " << c.code; }
class ResolutionCodes : public ApiTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(ResolutionCodes, SetAndGet) {
    const ResolutionCase& c = GetParam();
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    ASSERT_EQ(vimbar::GetResolutionItemMode(ctx), 0) << "a list of resolutions";
    VdlxValueRecord r = Value(c.code);
    EXPECT_EQ(VDLXDrvSetStatus(h, 34, &r, nullptr, 0), c.result);
    if (c.result < 0) {
        EXPECT_EQ(VDLXDrvGetLastError(h), c.error);
    }
    EXPECT_EQ(core::GetSettingValue(ctx, rdmDstResolutionW), c.dpi);
    VdlxValueRecord got{};
    EXPECT_EQ(VDLXDrvGetStatus(h, 34, &got, 0), 32);
    EXPECT_EQ(got.value, c.reported);
}

INSTANTIATE_TEST_SUITE_P(Table, ResolutionCodes,
                         ::testing::Values(ResolutionCase{3, 0, 0, 600, 3},      // 600: 3 comes before 17-23
                                           ResolutionCase{18, 0, 0, 600, 3},     // another 600 code
                                           ResolutionCase{4, 0, 0, 1200, 4},     //
                                           ResolutionCase{37, 0, 0, 1200, 4},    // 1200 by its second code
                                           ResolutionCase{5, -1, 7, 600, 3},     // 2400: not on the list
                                           ResolutionCase{7, -1, 100, 600, 3},   // no such code
                                           ResolutionCase{0, -1, 100, 600, 3})); //

// The planes need their feature on a page: the sample has none. The colour
// mode's control is on the quality page, so its set is accepted.
TEST_F(ApiTest, PlanesAndColourModeNeedTheirPage) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    uint32_t planes[8] = {1, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(VDLXDrvSetStatus(h, 35, planes, nullptr, 0), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 2);
    uint8_t mode[32] = {1};
    EXPECT_EQ(VDLXDrvSetStatus(h, 39, mode, nullptr, 0), 0);
}

// All four plane switches off is refused before any switch is tested.
TEST_F(ApiTest, AllPlanesOffIsRefused) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    uint32_t planes[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(vimbar::SetColourPlanesStatus(ctx, 35, reinterpret_cast<BYTE*>(planes), nullptr, 0), -1);
    uint32_t got[8] = {};
    EXPECT_EQ(vimbar::GetColourPlanesStatus(ctx, 35, reinterpret_cast<BYTE*>(got), 1), 32);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[1 + i], 0u);
}

// With per-object adjustment on, the colour mode goes to the object's own
// setting; 255 only for images.
TEST_F(ApiTest, ColourModePerObject) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    core::SetSettingValue(ctx, rdmAdjustMode, 1);
    core::SetSettingValue(ctx, rdmAdjustObject, 1);
    const uint32_t common = uint32_t(core::GetSettingValue(ctx, rdmColorMode));
    uint8_t r[32] = {};
    r[0] = 1;
    r[8] = 2;
    ASSERT_EQ(vimbar::SetAdjustValueStatus(ctx, 39, r, nullptr, 0), 1);
    EXPECT_EQ(core::GetSettingValue(ctx, wdmColorModeLine), 2u);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmColorMode), common);
    EXPECT_EQ(vimbar::CheckAdjustValueStatus(ctx, 39, r, nullptr, 0), 1);
    uint8_t got[32];
    std::memset(got, 0x5A, sizeof got);
    EXPECT_EQ(vimbar::GetAdjustValueStatus(ctx, 39, got, 1), 32);
    EXPECT_EQ(got[8] | got[9] << 8, int(common));
    EXPECT_EQ(got[12] | got[13] << 8, 2) << "line variant";
    EXPECT_EQ(got[16], 0x5A);
    // 255 is refused for line art whatever the capability lists.
    r[8] = 255;
    EXPECT_EQ(vimbar::SetAdjustValueStatus(ctx, 39, r, nullptr, 0), -1);
    // A value the model refuses.
    r[8] = 1;
    EXPECT_EQ(vimbar::SetAdjustValueStatus(ctx, 39, r, nullptr, 0), -1);
    // Adjustment off: the common setting.
    core::SetSettingValue(ctx, rdmAdjustMode, 0);
    r[8] = 2;
    ASSERT_EQ(vimbar::SetAdjustValueStatus(ctx, 39, r, nullptr, 0), 1);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmColorMode), 2u);
}

// 255 needs the capability's list to hold it (driver initialisation file
// VDLXAPIFunc1 bit 2) and the image object.
TEST_F(ApiTest, ColourMode255NeedsTheCapability) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    uint8_t r[32] = {};
    r[0] = 1;
    r[8] = 255;
    vimbar::CallPrinter printer(ctx, 0);
    EXPECT_EQ(vimbar::SetAdjustValueStatus(ctx, 39, r, nullptr, 0), -1);
    WriteHostFile(Host(apitest::kDriverIni), "[VDLXAPI]\r\nVDLXAPIVer=19\r\nVDLXAPIFunc1=2\r\n");
    EXPECT_EQ(vimbar::SetAdjustValueStatus(ctx, 39, r, nullptr, 0), 1);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmColorMode), 255u);
    core::SetSettingValue(ctx, rdmAdjustMode, 1);
    core::SetSettingValue(ctx, rdmAdjustObject, 2);
    EXPECT_EQ(vimbar::SetAdjustValueStatus(ctx, 39, r, nullptr, 0), 1);
    EXPECT_EQ(core::GetSettingValue(ctx, wdmColorModeImage), 255u);
}

}  // namespace
