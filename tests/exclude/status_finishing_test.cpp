// Status items for covers, chapters and margins, and for finishing and
// output options: the chapter operations with their level gates, the back
// cover on a one-sided job, the margin functions, index rotation, folding
// and the perfect-binding lengths in the display unit.
#include <gtest/gtest.h>

#include <cstring>

#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/status_procs.h"
#include "tests/exclude/api_fixture.h"
#include "tests/exclude/guarded_record.h"

namespace {

using apitest::ApiTest;
using namespace core::sid;
using core::PrinterContext;

template <size_t N>
using Rec = apitest::StatusRecord<N>;

class FinishingItemsTest : public ApiTest {
protected:
    static uint32_t Get(PrinterContext* ctx, uint16_t s) { return uint32_t(core::GetSettingValue(ctx, s)); }
};

// ---- chapters ----------------------------------------------------------------------------------------

// The revision and level gates, the page range and the switch-only
// operation on a printer without chapters.
struct ChapterCase {
    const char* name;
    int32_t level;
    uint32_t revision, on, operation, number, first, kind, tray, print, last;
    int32_t result;
    int32_t error;    // after a refusal
    uint32_t chapter;  // rdmFuncSelectChapter afterwards
};
void PrintTo(const ChapterCase& c, std::ostream* os) { *os << c.name; }
class ChapterCases : public FinishingItemsTest, public ::testing::WithParamInterface<ChapterCase> {};

TEST_P(ChapterCases, Set) {
    const ChapterCase& c = GetParam();
    const int32_t h = Open("P1", c.level);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    Rec<40> r(c.revision);
    r.Word(4, c.on);
    r.Word(8, c.operation);
    r.Word(16, c.number);
    r.Word(20, c.first);
    r.Word(24, c.kind);
    r.Word(28, c.tray);
    r.Word(32, c.print);
    r.Word(36, c.last);
    EXPECT_EQ(VDLXDrvSetStatus(h, 67, r.p(), nullptr, 0), c.result);
    if (c.result < 0) {
        EXPECT_EQ(VDLXDrvGetLastError(h), c.error);
    }
    vimbar::CallPrinter printer(ctx, 0);
    EXPECT_EQ(Get(ctx, rdmFuncSelectChapter), c.chapter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChapterCases,
    ::testing::Values(
        ChapterCase{"SwitchOnWithoutChaptersStaysOff", 15, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        ChapterCase{"SwitchOff", 15, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        ChapterCase{"OnWordTwo", 15, 1, 2, 0, 0, 0, 0, 0, 0, 0, -1, 7, 0},
        ChapterCase{"NotOfferedBelowLevel13", 12, 1, 0, 0, 0, 0, 0, 0, 0, 0, -1, 2, 0},
        ChapterCase{"RevisionTwoBelowLevel15", 14, 2, 0, 0, 0, 0, 0, 0, 0, 0, -1, 7, 0},
        ChapterCase{"FirstPageZero", 15, 2, 1, 1, 0, 0, 1, 0, 0, 0, -1, 7, 0},
        ChapterCase{"FirstPage30001", 15, 2, 1, 1, 0, 30001, 1, 0, 0, 0, -1, 7, 0},
        ChapterCase{"KindTwo", 15, 2, 1, 1, 0, 5, 2, 0, 0, 0, -1, 7, 0},
        ChapterCase{"RangeKindBelowLevel15", 14, 1, 1, 1, 0, 5, 3, 0, 0, 0, -1, 7, 0},
        ChapterCase{"DeleteWithoutChapters", 15, 1, 1, 2, 1, 0, 0, 0, 0, 0, -1, 7, 0},
        ChapterCase{"UnknownOperation", 15, 1, 1, 4, 0, 0, 0, 0, 0, 0, -1, 7, 0}));

// A record of revision 1 is 36 bytes: the set reads none beyond them (the
// last page of a range is a field of revision 2 alone), whatever the
// operation. The records end where the caller's memory ends.
TEST_F(FinishingItemsTest, ChapterRecordsAreReadWithinTheirRevision) {
    const int32_t h = OpenWithChapters(15, u"4", u"2");
    ASSERT_NE(h, 0);
    struct Case {
        uint32_t revision, operation, number, first, kind, tray, last;
        uint32_t chapters;  // afterwards
    } const cases[] = {
        {1, 1, 0, 5, 1, 0, 0, 1},  // add the chapter of page 5
        {1, 2, 1, 0, 0, 0, 0, 0},  // delete it
        {1, 1, 0, 7, 1, 0, 0, 1},  // add another
        {1, 3, 0, 0, 0, 0, 0, 0},  // delete all
        {2, 1, 0, 5, 3, 2, 9, 1},  // a range of pages from tray 2, with its last page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.revision) + "/" + std::to_string(c.operation));
        apitest::GuardedRecord r(vimbar::RevisionSize(VDLX_ITEM_CHAPTER, c.revision));
        ASSERT_NE(r.p(), nullptr);
        r.Fill(0);
        r.Word(0, c.revision);
        r.Word(4, 1);
        r.Word(8, c.operation);
        r.Word(16, c.number);
        r.Word(20, c.first);
        r.Word(24, c.kind);
        r.Word(28, c.tray);
        if (c.revision >= 2) r.Word(36, c.last);
        uint8_t mask[VDLX_MASK_BYTES] = {};
        EXPECT_EQ(VDLXDrvSetStatus(h, VDLX_ITEM_CHAPTER, r.p(), mask, 0), 0) << VDLXDrvGetLastError(h);
        Rec<40> got(2);
        ASSERT_EQ(VDLXDrvGetStatus(h, VDLX_ITEM_CHAPTER, got.p(), 2), 40);
        EXPECT_EQ(got.Word(12), c.chapters);
    }
    Rec<40> range(2);
    range.Word(16, 1);
    ASSERT_EQ(VDLXDrvGetStatus(h, VDLX_ITEM_CHAPTER, range.p(), 2), 40);
    EXPECT_EQ(range.Word(20), 5u);
    EXPECT_EQ(range.Word(24), 3u);
    EXPECT_EQ(range.Word(28), 2u);
    EXPECT_EQ(range.Word(36), 9u);
}

// The get answers the size of the revision asked; a revision above the
// level is error 6, a chapter above the count error 7.
TEST_F(FinishingItemsTest, ChapterGet) {
    const int32_t h = Open("P1", 14);
    ASSERT_NE(h, 0);
    EXPECT_EQ(VDLXDrvGetStatus(h, 67, nullptr, 1), 36);
    Rec<40> r;
    EXPECT_EQ(VDLXDrvGetStatus(h, 67, r.p(), 2), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 6);
    r.Word(16, 1);
    EXPECT_EQ(VDLXDrvGetStatus(h, 67, r.p(), 1), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 7);
    Rec<40> none;
    none.Word(12, 99);
    ASSERT_EQ(VDLXDrvGetStatus(h, 67, none.p(), 1), 36);
    EXPECT_EQ(none.Word(4), 0u);
    EXPECT_EQ(none.Word(12), 0u);
}

// ---- covers --------------------------------------------------------------------------------------------

// The back cover printed on (mode 3) needs duplex: error 15, nothing changed.
TEST_F(FinishingItemsTest, BackCoverPrintedNeedsDuplex) {
    const int32_t h = Open("P1", 19);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    Rec<32> r;
    r.Word(4, 3);
    r.Word(8, 1);
    {
        vimbar::CallPrinter printer(ctx, 0);
        core::SetSettingValue(ctx, rdmFuncSelectDuplex, 0);
        EXPECT_EQ(vimbar::SetCoverStatus(ctx, 64, r.p(), nullptr, 0), -1);
        EXPECT_EQ(vimbar::GetApiErrorOf(ctx), 15);
        EXPECT_EQ(Get(ctx, rdmFuncSelectBack), 0u);
        // Modes beyond the item's: refused; mode 0 switches off.
        r.Word(4, 4);
        EXPECT_EQ(vimbar::SetCoverStatus(ctx, 64, r.p(), nullptr, 0), -1);
        r.Word(4, 3);
        EXPECT_EQ(vimbar::SetCoverStatus(ctx, 65, r.p(), nullptr, 0), -1) << "the reverse cover has modes 1 and 2";
        core::SetSettingValue(ctx, rdmFuncSelectBack, 1);
        r.Word(4, 0);
        EXPECT_EQ(vimbar::SetCoverStatus(ctx, 64, r.p(), nullptr, 0), 1);
        EXPECT_EQ(Get(ctx, rdmFuncSelectBack), 0u);
        EXPECT_EQ(vimbar::CheckCoverStatus(ctx, 64, r.p(), nullptr, 0), 1);
    }
    // The get: mode from the type, 0 while the function is off.
    struct Case {
        uint32_t on, type, mode;
    } const cases[] = {{0, 2, 0}, {1, 0, 1}, {1, 2, 2}, {1, 3, 3}};
    vimbar::CallPrinter printer(ctx, 0);
    for (const Case& c : cases) {
        core::SetSettingValue(ctx, rdmFuncSelectBack, c.on);
        core::SetSettingValue(ctx, rdmBackCoverType, c.type);
        Rec<32> got;
        ASSERT_EQ(vimbar::GetCoverStatus(ctx, 64, got.p(), 1), 32);
        EXPECT_EQ(got.Word(4), c.mode) << c.type;
    }
}

// The cover media get reports the multi-purpose media type.
TEST_F(FinishingItemsTest, CoverMediaGetReportsTheMultiPurposeType) {
    const int32_t h = Open("P1", 19);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    core::SetSettingValue(ctx, rdmCoverMediaType, 5);
    core::SetSettingValue(ctx, rdmMPInputMediaType, 9);
    Rec<32> got;
    ASSERT_EQ(VDLXDrvGetStatus(h, 66, got.p(), 0), 32);
    EXPECT_EQ(got.Word(4), 9u);
}

// ---- margin functions --------------------------------------------------------------------------------

// Creep margins read 0 and 0 while the margin function is off, whatever
// the settings hold; on, they come back in 0.1 mm.
TEST_F(FinishingItemsTest, CreepMarginsReadZeroWhileTheMarginIsOff) {
    const int32_t h = Open("P1", 19);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    core::SetSettingValue(ctx, rdmCreepMarginInside, 2400);  // 2400 dots: 50.8 mm
    core::SetSettingValue(ctx, rdmCreepMarginOutside, 1200);
    struct Case {
        uint32_t margin, inside, outside;
    } const cases[] = {{0, 0, 0}, {1, 508, 254}};
    for (const Case& c : cases) {
        core::SetSettingValue(ctx, rdmFuncSelectMargin, c.margin);
        Rec<32> got;
        got.Word(4, 77);
        got.Word(8, 77);
        ASSERT_EQ(vimbar::GetMarginFunctionStatus(ctx, 71, got.p(), 1), 32);
        EXPECT_EQ(got.Word(4), c.inside);
        EXPECT_EQ(got.Word(8), c.outside);
    }
    // Below level 15 the dispatcher refuses items 70 and 71.
    const int32_t old = Open("P2", 14);
    Rec<32> r;
    EXPECT_EQ(VDLXDrvSetStatus(old, 71, r.p(), nullptr, 0), -1);
    EXPECT_EQ(VDLXDrvGetLastError(old), 2);
}

// With the margin function's feature the edge corner's word 0 only switches
// the corner off (without the feature the margin items are refused: the walk).
TEST_F(FinishingItemsTest, EdgeCornerOffWord) {
    ExtendModel("*OpenUI *ZKT_IDC_FINISH_CHOICE_MARGIN: Boolean\n*DefaultZKT_IDC_FINISH_CHOICE_MARGIN: False\n"
                "*CloseUI\n");
    const int32_t h = Open("P1", 19);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    vimbar::CallPrinter printer(ctx, 0);
    core::SetSettingValue(ctx, rdmFunc2SelectEdgeCorner, 1);
    core::SetSettingValue(ctx, rdmCornerPosi, 3);
    Rec<32> r;
    r.Word(4, 9);
    ASSERT_EQ(vimbar::SetMarginFunctionStatus(ctx, 68, r.p(), nullptr, 0), 1);
    EXPECT_EQ(Get(ctx, rdmFunc2SelectEdgeCorner), 0u);
    EXPECT_EQ(Get(ctx, rdmCornerPosi), 3u);
    EXPECT_EQ(vimbar::CheckMarginFunctionStatus(ctx, 68, r.p(), nullptr, 0), 1);
}

// ---- finishing and output options ------------------------------------------------------------------------

// Index rotation: modes above 2 are refused, a media type other than index
// sheets gives error 15; the get reads the two switches.
TEST_F(FinishingItemsTest, IndexShift) {
    const int32_t h = Open("P1", 19);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    vimbar::CallPrinter printer(ctx, 0);
    struct Case {
        uint32_t media, mode;
        int result;
        int32_t error;
        uint32_t rotation, shift;
    } const cases[] = {
        {272, 3, -1, 7, 0, 0}, {1, 1, -1, 15, 0, 0}, {272, 1, 1, 0, 1, 0}, {272, 2, 1, 0, 1, 1}, {272, 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        core::SetSettingValue(ctx, rdmMediaType, c.media);
        vimbar::SetApiError(ctx, 7);
        Rec<32> r;
        r.Word(4, c.mode);
        EXPECT_EQ(vimbar::SetIndexShiftStatus(ctx, 62, r.p(), nullptr, 0), c.result) << c.mode;
        if (c.result < 0) {
            EXPECT_EQ(vimbar::GetApiErrorOf(ctx), c.error);
        }
        EXPECT_EQ(Get(ctx, rdmExtOutputIndexRotation), c.rotation);
        EXPECT_EQ(Get(ctx, rdmExtOutputShiftPrint), c.shift);
        if (c.result == 1) {
            EXPECT_EQ(vimbar::CheckIndexShiftStatus(ctx, 62, r.p(), nullptr, 0), 1);
            Rec<32> got;
            ASSERT_EQ(vimbar::GetIndexShiftStatus(ctx, 62, got.p(), 1), 32);
            EXPECT_EQ(got.Word(4), c.mode);
        }
    }
}

// Folding type 255 switches the folding unit off; the get reports 255 and
// sub-type 0. A type without sub-type reports 0 at offset 8.
TEST_F(FinishingItemsTest, FoldingOff) {
    const int32_t h = Open("P1", 19);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    vimbar::CallPrinter printer(ctx, 0);
    core::SetSettingValue(ctx, rdmFunc2SelectFolding, 1);
    core::SetSettingValue(ctx, rdmFoldingType, 5);
    core::SetSettingValue(ctx, rdmFoldingLongFanType, 2);
    core::SetSettingValue(ctx, rdmFunc2SelectFoldingCorner, 1);
    Rec<32> got;
    ASSERT_EQ(vimbar::GetFoldingStatus(ctx, 79, got.p(), 1), 32);
    EXPECT_EQ(got.Word(4), 5u);
    EXPECT_EQ(got.Word(8), 2u);
    EXPECT_EQ(got.Word(12), 2u);
    Rec<32> r;
    r.Word(4, 255);
    ASSERT_EQ(vimbar::SetFoldingStatus(ctx, 79, r.p(), nullptr, 0), 1);
    EXPECT_EQ(Get(ctx, rdmFunc2SelectFolding), 0u);
    EXPECT_EQ(vimbar::CheckFoldingStatus(ctx, 79, r.p(), nullptr, 0), 1);
    ASSERT_EQ(vimbar::GetFoldingStatus(ctx, 79, got.p(), 1), 32);
    EXPECT_EQ(got.Word(4), 255u);
    EXPECT_EQ(got.Word(8), 0u);
    core::SetSettingValue(ctx, rdmFunc2SelectFolding, 1);
    core::SetSettingValue(ctx, rdmFoldingType, 4);
    ASSERT_EQ(vimbar::GetFoldingStatus(ctx, 79, got.p(), 1), 32);
    EXPECT_EQ(got.Word(4), 4u);
    EXPECT_EQ(got.Word(8), 0u);
}

// The simple fold's word 0 switches the fold off and keeps the fold type;
// the manual-tray orientation's function 0 switches it off and keeps the
// orientation.
TEST_F(FinishingItemsTest, OffWordsKeepTheirValues) {
    const int32_t h = Open("P1", 19);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    vimbar::CallPrinter printer(ctx, 0);
    core::SetSettingValue(ctx, rdmFuncSelectFold, 1);
    core::SetSettingValue(ctx, rdmFoldType, 3);
    Rec<32> fold;
    fold.Word(4, 9);
    ASSERT_EQ(vimbar::SetFoldStatus(ctx, 51, fold.p(), nullptr, 0), 1);
    EXPECT_EQ(Get(ctx, rdmFuncSelectFold), 0u);
    EXPECT_EQ(Get(ctx, rdmFoldType), 3u);
    EXPECT_EQ(vimbar::CheckEnablingSetting(ctx, 51, fold.p(), nullptr, 0), 1);
    Rec<32> got;
    ASSERT_EQ(vimbar::GetFoldStatus(ctx, 51, got.p(), 1), 32);
    EXPECT_EQ(got.Word(4), 3u);
    EXPECT_EQ(got.Word(28), 0u);
    // A fold type the model does not offer is refused with the word on.
    fold.Word(28, 1);
    EXPECT_EQ(vimbar::SetFoldStatus(ctx, 51, fold.p(), nullptr, 0), -1);

    core::SetSettingValue(ctx, rdmExtOutput2OrientationManualTray, 1);
    core::SetSettingValue(ctx, rdmOrientationManualTray, 2);
    Rec<32> tray;
    tray.Word(8, 5);
    ASSERT_EQ(vimbar::SetManualTrayStatus(ctx, 58, tray.p(), nullptr, 0), 1);
    EXPECT_EQ(Get(ctx, rdmExtOutput2OrientationManualTray), 0u);
    EXPECT_EQ(Get(ctx, rdmOrientationManualTray), 2u);
    EXPECT_EQ(vimbar::CheckManualTrayStatus(ctx, 58, tray.p(), nullptr, 0), 1);
    ASSERT_EQ(vimbar::GetManualTrayStatus(ctx, 58, got.p(), 1), 32);
    EXPECT_EQ(got.Word(4), 0u);
    EXPECT_EQ(got.Word(8), 2u);
    tray.Word(4, 1);
    EXPECT_EQ(vimbar::SetManualTrayStatus(ctx, 58, tray.p(), nullptr, 0), -1) << "not in the sample model";
}

// Perfect binding lengths are in the display unit: 0.1 mm with rdmDspUnit
// 0, 0.01 inch otherwise; 2400 dots are 508 tenths of a millimetre or 200
// hundredths of an inch. The item is not offered (error 2).
TEST_F(FinishingItemsTest, PerfectBindLengthsInTheDisplayUnit) {
    const int32_t h = Open("P1", 19);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    Rec<56> r;
    EXPECT_EQ(VDLXDrvSetStatus(h, 80, r.p(), nullptr, 0), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 2);
    core::SetSettingValue(ctx, rdmAjstPosVer, 2400);
    core::SetSettingValue(ctx, rdmCutPosAdjst, uint32_t(-1200));
    struct Case {
        uint32_t unit;
        uint32_t vertical, adjust;
    } const cases[] = {{0, 508, uint32_t(-254)}, {1, 200, uint32_t(-100)}};
    for (const Case& c : cases) {
        core::SetSettingValue(ctx, rdmDspUnit, c.unit);
        Rec<56> got;
        ASSERT_EQ(vimbar::GetPerfectBindStatus(ctx, 80, got.p(), 1), 56);
        EXPECT_EQ(got.Word(28), c.vertical);
        EXPECT_EQ(got.Word(52), c.adjust);
    }
    // The off word switches the binding off and nothing else.
    core::SetSettingValue(ctx, rdmFunc2SelectPerfectBind, 1);
    Rec<56> off;
    ASSERT_EQ(vimbar::SetPerfectBindStatus(ctx, 80, off.p(), nullptr, 0), 1);
    EXPECT_EQ(Get(ctx, rdmFunc2SelectPerfectBind), 0u);
    EXPECT_EQ(Get(ctx, rdmAjstPosVer), 2400u);
}

}  // namespace
