// Status items for paper, trays and copies through the dispatchers: the
// one-value items, the paper size with the custom size, the output paper
// size, and the rules' side changes in the changed-items mask.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "common/context/hooks.h"
#include "common/devmode/devmode_buffer.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/status_procs.h"
#include "tests/exclude/api_fixture.h"

namespace {

using apitest::ApiTest;
using namespace vimbar;
namespace sid = core::sid;

struct ValueCase {
    uint32_t item;
    uint16_t setting;
    uint32_t value;     // allowed by the sample model
    uint32_t field;     // dmFields bit raised, 0 none
    uint32_t refused;   // a value the model refuses
};
void PrintTo(const ValueCase& c, std::ostream* os) { *os << "item " << c.item << " = " << c.value; }

class ValueItems : public ApiTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ValueItems, SetCheckGet) {
    const ValueCase& c = GetParam();
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    core::PrinterContext* ctx = ContextOfHandle(h);
    BYTE* dm = ctx->devmode;
    core::WriteLe32(dm + core::dmo::Fields, core::ReadLe32(dm + core::dmo::Fields) & ~c.field);
    VdlxValueRecord r = Value(c.value);
    std::memset(r.reserved, 0x5A, sizeof r.reserved);
    EXPECT_EQ(VDLXDrvSetStatus(h, c.item, &r, nullptr, 0), 0);
    EXPECT_EQ(core::GetSettingValue(ctx, c.setting), c.value);
    if (c.field) {
        EXPECT_NE(core::ReadLe32(ctx->devmode + core::dmo::Fields) & c.field, 0u);
    }
    VdlxValueRecord got{};
    std::memset(&got, 0x77, sizeof got);
    EXPECT_EQ(VDLXDrvGetStatus(h, c.item, &got, 0), 32);
    EXPECT_EQ(got.revision, 1u);
    EXPECT_EQ(got.value, c.value);
    for (uint8_t b : got.reserved) EXPECT_EQ(b, 0x77);
    r.value = c.refused;
    EXPECT_EQ(VDLXDrvSetStatus(h, c.item, &r, nullptr, 0), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 7);
    EXPECT_EQ(core::GetSettingValue(ctx, c.setting), c.value);
}

INSTANTIATE_TEST_SUITE_P(Table, ValueItems,
                         ::testing::Values(ValueCase{2, sid::dmDefaultSource, 3, core::kDmDefaultSource, 5},
                                           ValueCase{3, sid::rdmMediaType, 264, 0, 263},
                                           ValueCase{4, sid::rdmOutputTrayID, 13, 0, 3},
                                           ValueCase{6, sid::dmOrientation, 2, core::kDmOrientation, 3},
                                           ValueCase{9, sid::dmCopies, 999, core::kDmCopies, 1000}));

// Colour, emulation and adjust mode report their settings; the sample model
// shows no colour control on its pages, so a colour set fails the page gate.
TEST_F(ApiTest, ColourEmulationAndAdjustModeAreValueItems) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    core::PrinterContext* ctx = ContextOfHandle(h);
    for (const auto& [item, setting] : {std::pair<uint32_t, uint16_t>{5, sid::dmColor}, {25, sid::rdmEmulation},
                                        {38, sid::rdmAdjustMode}}) {
        SCOPED_TRACE(item);
        VdlxValueRecord got{};
        EXPECT_EQ(VDLXDrvGetStatus(h, item, &got, 0), 32);
        EXPECT_EQ(got.revision, 1u);
        EXPECT_EQ(got.value, uint32_t(core::GetSettingValue(ctx, setting)));
    }
    // The colour choice is on the basic page: monochrome (1) is accepted.
    VdlxValueRecord mono = Value(1);
    EXPECT_EQ(VDLXDrvSetStatus(h, 5, &mono, nullptr, 0), 0);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::dmColor), 1u);
}

// The sample model ties duplex to the media: transparencies drop duplex.
TEST_F(ApiTest, RulesSideChangeShowsInTheMask) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    core::PrinterContext* ctx = ContextOfHandle(h);
    core::SetSettingValue(ctx, sid::rdmFuncSelectDuplex, 1);
    uint8_t mask[64];
    std::memset(mask, 0xFF, sizeof mask);
    VdlxValueRecord r = Value(264);  // plain media: nothing else changes
    ASSERT_EQ(VDLXDrvSetStatus(h, 3, &r, mask, 0), 0);
    for (uint8_t b : mask) EXPECT_EQ(b, 0);
    r.value = 2;  // transparency
    ASSERT_EQ(VDLXDrvSetStatus(h, 3, &r, mask, 0), 0);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmFuncSelectDuplex), 0u);
    uint8_t expected[64] = {};
    expected[1] = 0x02;  // item 15
    EXPECT_EQ(std::memcmp(mask, expected, 64), 0);
}

// When the rules of a set turn duplex off, the public dmDuplex says so as
// soon as the set returns, as the private settings do.
TEST_F(ApiTest, PublicDuplexFollowsTheRules) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    core::PrinterContext* ctx = ContextOfHandle(h);
    VdlxValueRecord r = Value(264);  // plain media
    core::SetSettingValue(ctx, sid::rdmFuncSelectDuplex, 1);
    ASSERT_EQ(VDLXDrvSetStatus(h, 3, &r, nullptr, 0), 0);
    ASSERT_EQ(core::GetSettingValue(ctx, sid::rdmFuncSelectDuplex), 1u);
    ASSERT_NE(core::ReadLe16(ctx->devmode + core::dmo::Duplex), 1) << "duplex on in the public field";
    r.value = 2;  // transparency: the rules drop duplex
    ASSERT_EQ(VDLXDrvSetStatus(h, 3, &r, nullptr, 0), 0);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmFuncSelectDuplex), 0u);
    EXPECT_EQ(core::ReadLe16(ctx->devmode + core::dmo::Duplex), 1) << "DMDUP_SIMPLEX";
    EXPECT_EQ(core::ReadLe32(ctx->devmode + core::dmo::MediaType), 2u);
}

TEST_F(ApiTest, MaskIs32BytesBelowLevel6) {
    const int32_t h = Open("P1", 5);
    ASSERT_NE(h, 0);
    core::PrinterContext* ctx = ContextOfHandle(h);
    core::SetSettingValue(ctx, sid::rdmFuncSelectDuplex, 1);
    uint8_t mask[64];
    std::memset(mask, 0xEE, sizeof mask);
    VdlxValueRecord r = Value(2);
    ASSERT_EQ(VDLXDrvSetStatus(h, 3, &r, mask, 0), 0);
    EXPECT_EQ(mask[1], 0x02);
    for (int i = 32; i < 64; ++i) EXPECT_EQ(mask[i], 0xEE) << i;  // past the caller's 32 bytes
}

class CustomPaper : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        InstallCustomSizeModel();
    }
    VdlxPaperSizeRecord Paper(uint32_t size, uint32_t w, uint32_t l, uint32_t revision = 1) {
        VdlxPaperSizeRecord p{};
        p.revision = revision;
        p.paperSize = size;
        p.width = w;
        p.length = l;
        return p;
    }
};

TEST_F(CustomPaper, LengthShorterThanWidthIsSwapped) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    core::PrinterContext* ctx = ContextOfHandle(h);
    VdlxPaperSizeRecord p = Paper(256, 2970, 2100);
    ASSERT_EQ(VDLXDrvSetStatus(h, 7, &p, nullptr, 0), 0);
    EXPECT_EQ(p.width, 2100u);  // the caller sees the exchange
    EXPECT_EQ(p.length, 2970u);
    const BYTE* dm = ctx->devmode;
    EXPECT_EQ(core::ReadLe16(dm + core::dmo::PaperSize), 256);
    EXPECT_EQ(core::ReadLe16(dm + core::dmo::PaperWidth), 2100);
    EXPECT_EQ(core::ReadLe16(dm + core::dmo::PaperLength), 2970);
    const uint32_t fields = core::ReadLe32(dm + core::dmo::Fields);
    EXPECT_EQ(fields & (core::kDmPaperWidth | core::kDmPaperLength | core::kDmPaperSize),
              core::kDmPaperWidth | core::kDmPaperLength);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmFuncSelectFreeShortOver), 0u);
    // 210 mm and 297 mm in 1200-dpi dots, the largest even counts not longer.
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmPaperFreeSizeWidth), 9920u);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmPaperFreeSizeLength), 14030u);
    VdlxPaperSizeRecord got{};
    ASSERT_EQ(VDLXDrvGetStatus(h, 7, &got, 1), 32);
    EXPECT_EQ(got.paperSize, 256u);
    EXPECT_EQ(got.width, 2100u);
    EXPECT_EQ(got.length, 2970u);
}

TEST_F(CustomPaper, BeyondThePublicFieldsStaysPrivate) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    core::PrinterContext* ctx = ContextOfHandle(h);
    // A model whose custom sizes reach 6 m.
    ctx->driverDefaults->slots[core::kDefMaxCustomWidth].number = 300000;
    ctx->driverDefaults->slots[core::kDefMaxCustomLength].number = 300000;
    VdlxPaperSizeRecord p = Paper(256, 2970, 40000);
    ASSERT_EQ(VDLXDrvSetStatus(h, 7, &p, nullptr, 0), 0);
    const BYTE* dm = ctx->devmode;
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmFuncSelectFreeShortOver), 1u);
    EXPECT_EQ(core::ReadLe16(dm + core::dmo::PaperWidth), 0);
    EXPECT_EQ(core::ReadLe16(dm + core::dmo::PaperLength), 0);
    const uint32_t fields = core::ReadLe32(dm + core::dmo::Fields);
    EXPECT_EQ(fields & (core::kDmPaperWidth | core::kDmPaperLength | core::kDmPaperSize), core::kDmPaperSize);
    VdlxPaperSizeRecord got{};
    ASSERT_EQ(VDLXDrvGetStatus(h, 7, &got, 1), 32);
    EXPECT_EQ(got.paperSize, 256u);
    EXPECT_EQ(got.width, 2970u);
    EXPECT_EQ(got.length, 40000u);
}

struct RangeCase {
    int32_t level;
    uint32_t width, length;
    int32_t result;
};
class CustomPaperRange : public CustomPaper, public ::testing::WithParamInterface<RangeCase> {};

// The sample driver's custom range is 90.0-305.0 mm by 148.0-600.0 mm.
TEST_P(CustomPaperRange, SizesOutsideTheRangeAreRefused) {
    const RangeCase& c = GetParam();
    const int32_t h = Open("P1", c.level);
    ASSERT_NE(h, 0);
    VdlxPaperSizeRecord p = Paper(256, c.width, c.length);
    EXPECT_EQ(VDLXDrvSetStatus(h, 7, &p, nullptr, 0), c.result);
}

INSTANTIATE_TEST_SUITE_P(Table, CustomPaperRange,
                         ::testing::Values(RangeCase{19, 0, 2970, -1}, RangeCase{19, 2100, 0, -1},
                                           RangeCase{19, 900, 1480, 0}, RangeCase{19, 899, 1480, -1},
                                           RangeCase{19, 3050, 6000, 0}, RangeCase{19, 3051, 6000, -1},
                                           RangeCase{12, 0x10000 + 2100, 2970, -1}));

// Below level 16 the range test looks at the low 16 bits only (the check
// after the rules then refuses the size that the public fields cannot hold).
TEST_F(CustomPaper, RangeTestBelowLevel16UsesTheLow16Bits) {
    const int32_t h = Open("P1", 12);
    ASSERT_NE(h, 0);
    core::PrinterContext* ctx = ContextOfHandle(h);
    EXPECT_EQ(IsCustomSizeInRange(ctx, 0x10000 + 2100, 2970), 1);
    EXPECT_EQ(IsCustomSizeInRange(ctx, 0x10000 + 2100, 0x10000), 0);
    Globals().currentLevel = 16;
    EXPECT_EQ(IsCustomSizeInRange(ctx, 0x10000 + 2100, 2970), 0);
    EXPECT_EQ(IsCustomSizeInRange(ctx, 2100, 2970), 1);
}

struct RevisionCase {
    int32_t level;
    uint32_t revision;
    int32_t setResult;
    int32_t getResult;
};
class PaperRevisions : public ApiTest, public ::testing::WithParamInterface<RevisionCase> {};

// Revision 2 of the paper-size record needs level 12.
TEST_P(PaperRevisions, RevisionNeedsItsLevel) {
    const RevisionCase& c = GetParam();
    const int32_t h = Open("P1", c.level);
    ASSERT_NE(h, 0);
    VdlxPaperSizeRecord p{};
    p.revision = c.revision;
    p.paperSize = 8;  // A3
    EXPECT_EQ(VDLXDrvSetStatus(h, 7, &p, nullptr, 0), c.setResult);
    VdlxPaperSizeRecord got{};
    EXPECT_EQ(VDLXDrvGetStatus(h, 7, &got, c.revision), c.getResult);
    if (c.getResult < 0) {
        EXPECT_EQ(VDLXDrvGetLastError(h), 6);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PaperRevisions,
                         ::testing::Values(RevisionCase{11, 1, 0, 32}, RevisionCase{11, 2, -1, -1},
                                           RevisionCase{12, 2, 0, 32}, RevisionCase{19, 3, 2, -1}));

TEST_F(ApiTest, OutputPaperSize) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    core::PrinterContext* ctx = ContextOfHandle(h);
    // The sample model has no output paper feature: every set is refused.
    VdlxOutPaperSizeRecord o{};
    o.revision = 1;
    o.outPaperSize = 1024;
    EXPECT_EQ(VDLXDrvSetStatus(h, 8, &o, nullptr, 0), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 7);
    // The same size as the paper reports the paper's own width and length.
    core::SetSettingValue(ctx, sid::rdmOutPaperSize, 1024);
    core::SetSettingValue(ctx, sid::dmPaperWidth, 2100);
    core::SetSettingValue(ctx, sid::dmPaperLength, 2970);
    VdlxOutPaperSizeRecord got{};
    ASSERT_EQ(VDLXDrvGetStatus(h, 8, &got, 2), 32);
    EXPECT_EQ(got.outPaperSize, 1024u);
    EXPECT_EQ(got.width, 2100u);
    EXPECT_EQ(got.length, 2970u);
    // The custom print size cannot be told in a revision-1 record.
    core::SetSettingValue(ctx, sid::rdmOutPaperSize, 448);
    EXPECT_EQ(VDLXDrvGetStatus(h, 8, &got, 1), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 6);
    o.outPaperSize = 448;
    EXPECT_EQ(VDLXDrvSetStatus(h, 8, &o, nullptr, 0), -1);
}

}  // namespace
