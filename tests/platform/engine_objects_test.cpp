// The stand-in engine's objects and their services: clip enumeration one
// rectangle per call, clip paths, path and string batches, glyph images and
// outlines, font metrics and transforms, brush realization, colour
// translation, and the services' failure injection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/control.h"

namespace {

using namespace vx::engine;

class EngineObjectsTest : public ::testing::Test {
protected:
    // ResetEngine runs before every test, and the exact call and fault counts checked below depend
    // on each test starting from that reset.
    void SetUp() override { ResetEngine(); }
    // After a test, every driver fault the engine logged becomes a failure, unless the test
    // provoked the faults on purpose and checks Faults() itself.
    void TearDown() override {
        if (expectFaults_) return;
        for (const LogEntry& e : Faults()) ADD_FAILURE() << "driver fault: " << e.call << ": " << e.detail;
    }
    // Set to true by tests that cause faults on purpose, so TearDown leaves their expected faults
    // alone.
    bool expectFaults_ = false;
};

// Compares all four edges, so a rectangle counts as found only where it matches exactly.
bool Same(const RECTL& a, const RECTL& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(EngineObjectsTest, ComplexClipEnumeratesOneRectanglePerCallInTheAskedOrder) {
    // The rectangles go in out of order, so the order they come back in shows the engine's sorting
    // rather than the input order.
    std::vector<RECTL> rects = {{10, 20, 30, 40}, {0, 0, 5, 5}, {40, 0, 50, 5}};
    CLIPOBJ* pco = CreateClip(DC_COMPLEX, RECTL{0, 0, 50, 40}, rects);
    EXPECT_EQ(pco->iDComplexity, DC_COMPLEX);
    EXPECT_EQ(CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, CD_RIGHTDOWN, 0), 3u);
    // Room for four rectangles, yet one comes per call.
    struct {
        // c and arcl follow the layout of ENUMRECTS: bEnum takes the record as a ULONG pointer
        // plus its size in bytes, and puts the count first.
        ULONG c;
        RECTL arcl[4];
    } er{};
    // CD_RIGHTDOWN sorts by top, then by left: the two rectangles at top 0 come first, ordered by
    // left 0 then 40, and the one at top 20 comes last.
    const RECTL expected[] = {{0, 0, 5, 5}, {40, 0, 50, 5}, {10, 20, 30, 40}};
    for (int i = 0; i < 3; ++i) {
        BOOL more = CLIPOBJ_bEnum(pco, sizeof er, reinterpret_cast<ULONG*>(&er));
        // bEnum returns TRUE while rectangles remain after the one just written, so the third and
        // last rectangle comes with FALSE.
        EXPECT_EQ(more, i < 2 ? TRUE : FALSE) << i;
        ASSERT_EQ(er.c, 1u) << i;
        EXPECT_TRUE(Same(er.arcl[0], expected[i])) << i;
    }
    // A call past the end still returns FALSE, and it sets the count to 0.
    EXPECT_FALSE(CLIPOBJ_bEnum(pco, sizeof er, reinterpret_cast<ULONG*>(&er)));
    EXPECT_EQ(er.c, 0u);

    // Upwards and leftwards, and a limit the region exceeds.
    EXPECT_EQ(CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, CD_LEFTUP, 0), 3u);
    CLIPOBJ_bEnum(pco, sizeof er, reinterpret_cast<ULONG*>(&er));
    EXPECT_TRUE(Same(er.arcl[0], RECTL{10, 20, 30, 40}));
    CLIPOBJ_bEnum(pco, sizeof er, reinterpret_cast<ULONG*>(&er));
    EXPECT_TRUE(Same(er.arcl[0], RECTL{40, 0, 50, 5}));
    // With a limit of 2 below the three rectangles, the count comes back as 0xFFFFFFFF instead of
    // 3.
    EXPECT_EQ(CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, CD_ANY, 2), 0xFFFFFFFFu);
    // Six calls: four in the first pass (three rectangles plus the one past the end) and two in
    // the second.
    EXPECT_EQ(CallCount("CLIPOBJ_bEnum"), 6u);
    DeleteClip(pco);
}

TEST_F(EngineObjectsTest, RectangleClipEnumeratesItsBounds) {
    CLIPOBJ* pco = CreateClip(DC_RECT, RECTL{1, 2, 3, 4});
    // A DC_RECT clip has no rectangle list, so it enumerates just its bounds, one rectangle.
    EXPECT_EQ(CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_ANY, 0), 1u);
    ENUMRECTS er{};
    // That single rectangle is also the last one, so it arrives with FALSE.
    EXPECT_FALSE(CLIPOBJ_bEnum(pco, sizeof er, reinterpret_cast<ULONG*>(&er)));
    EXPECT_EQ(er.c, 1u);
    EXPECT_TRUE(Same(er.arcl[0], RECTL{1, 2, 3, 4}));
    DeleteClip(pco);
}

TEST_F(EngineObjectsTest, ClipEnumerationIntoARecordTooSmallIsADriverFault) {
    expectFaults_ = true;
    CLIPOBJ* pco = CreateClip(DC_RECT, RECTL{1, 2, 3, 4});
    ENUMRECTS er{};
    // bEnum before any cEnumStart is the first fault and returns FALSE.
    EXPECT_FALSE(CLIPOBJ_bEnum(pco, sizeof er, reinterpret_cast<ULONG*>(&er)));  // not started
    CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_ANY, 0);
    // The size covers the count and only 8 bytes of rectangle, less than one RECTL, so this is the
    // second fault.
    EXPECT_FALSE(CLIPOBJ_bEnum(pco, sizeof(ULONG) + 8, reinterpret_cast<ULONG*>(&er)));
    // A CLIPOBJ not made by CreateClip is unknown to the engine, so cEnumStart on it gives 0 and
    // logs the third fault.
    CLIPOBJ other{};
    EXPECT_EQ(CLIPOBJ_cEnumStart(&other, FALSE, CT_RECTANGLES, CD_ANY, 0), 0u);
    EXPECT_EQ(Faults().size(), 3u);
    DeleteClip(pco);
}

TEST_F(EngineObjectsTest, ClipPathHasOneClosedSubpathPerRectangleAndIsCountedUntilDeleted) {
    CLIPOBJ* pco = CreateClip(DC_COMPLEX, RECTL{0, 0, 10, 10}, {{0, 0, 2, 1}, {5, 5, 10, 10}});
    // The clip path is handed to the driver, which must release it with EngDeletePath;
    // OutstandingClipPaths counts the ones not yet released.
    PATHOBJ* ppo = CLIPOBJ_ppoGetPath(pco);
    ASSERT_NE(ppo, nullptr);
    EXPECT_EQ(OutstandingClipPaths(), 1u);
    EXPECT_EQ(ppo->cCurves, 6u);  // three lines after each start point
    EXPECT_EQ(ppo->fl & PO_BEZIERS, 0u);
    PATHOBJ_vEnumStart(ppo);
    PATHDATA pd{};
    EXPECT_TRUE(PATHOBJ_bEnum(ppo, &pd));
    // Each rectangle is a whole subpath in one batch, so begin, end and close all come together.
    EXPECT_EQ(pd.flags, static_cast<FLONG>(PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE));
    ASSERT_EQ(pd.count, 4u);
    // Points are in FIX units of 16 per pixel, so the corner (2,1) gives 32 and 16, and the third
    // point is the corner opposite the start.
    EXPECT_EQ(pd.pptfx[0].x, 0);
    EXPECT_EQ(pd.pptfx[2].x, 2 * 16);
    EXPECT_EQ(pd.pptfx[2].y, 1 * 16);
    // The second rectangle is the last batch: bEnum returns FALSE but still fills pd, whose start
    // (5,5) becomes 80.
    EXPECT_FALSE(PATHOBJ_bEnum(ppo, &pd));
    EXPECT_EQ(pd.pptfx[0].x, 5 * 16);
    EngDeletePath(ppo);
    EXPECT_EQ(OutstandingClipPaths(), 0u);
    EXPECT_EQ(CallCount("EngDeletePath"), 1u);
    DeleteClip(pco);
}

TEST_F(EngineObjectsTest, DeletingAPathTwiceOrAnEnginePathIsADriverFault) {
    expectFaults_ = true;
    CLIPOBJ* pco = CreateClip(DC_RECT, RECTL{0, 0, 1, 1});
    PATHOBJ* clipPath = CLIPOBJ_ppoGetPath(pco);
    // The second delete of the same clip path is the first logged fault.
    EngDeletePath(clipPath);
    EngDeletePath(clipPath);
    // CreatePath makes a path through the test services rather than through CLIPOBJ_ppoGetPath,
    // and passing it to EngDeletePath logs the second fault with the detail checked below.
    PATHOBJ* own = CreatePath({});
    EngDeletePath(own);
    ASSERT_EQ(Faults().size(), 2u);
    EXPECT_EQ(Faults()[1].detail, "the engine owns this path");
    // That path is freed with DeletePathObject, the call that matches CreatePath.
    DeletePathObject(own);
    DeleteClip(pco);
}

TEST_F(EngineObjectsTest, PathIsEnumeratedInItsBatchesWithTheirFlags) {
    // Points are in FIX units; the whole figure is split into three batches that together form one
    // closed subpath.
    std::vector<PathBatch> batches = {
        {PD_BEGINSUBPATH, {{16, 32}, {160, 32}}},
        {PD_BEZIERS, {{160, 64}, {176, 80}, {192, 96}}},
        {PD_ENDSUBPATH | PD_CLOSEFIGURE, {{8, 96}}},
    };
    PATHOBJ* ppo = CreatePath(batches);
    // PO_BEZIERS is set because one batch carries PD_BEZIERS.
    EXPECT_EQ(ppo->fl & PO_BEZIERS, static_cast<FLONG>(PO_BEZIERS));
    EXPECT_EQ(ppo->fl & PO_ALL_INTEGERS, 0u);  // 8 is half a pixel
    EXPECT_EQ(ppo->cCurves, 3u);               // a line, a Bezier, a line
    PATHOBJ_vEnumStart(ppo);
    PATHDATA pd{};
    std::vector<std::pair<FLONG, ULONG>> seen;
    BOOL more;
    // The do-while records a batch before it tests the result, so the last batch, which comes with
    // FALSE, is recorded too.
    do {
        more = PATHOBJ_bEnum(ppo, &pd);
        seen.emplace_back(pd.flags, pd.count);
    } while (more);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(FLONG{PD_BEGINSUBPATH}, 2u));
    EXPECT_EQ(seen[1], std::make_pair(FLONG{PD_BEZIERS}, 3u));
    EXPECT_EQ(seen[2], std::make_pair(FLONG{PD_ENDSUBPATH | PD_CLOSEFIGURE}, 1u));
    // pd still holds the last batch after the FALSE return.
    EXPECT_EQ(pd.pptfx[0].x, 8);
    RECTFX b{};
    // The bounds span every point in all batches: x from 8 to 192, y from 32 to 96.
    PATHOBJ_vGetBounds(ppo, &b);
    EXPECT_EQ(b.xLeft, 8);
    EXPECT_EQ(b.yTop, 32);
    EXPECT_EQ(b.xRight, 192);
    EXPECT_EQ(b.yBottom, 96);
    // A second enumeration starts again.
    PATHOBJ_vEnumStart(ppo);
    EXPECT_TRUE(PATHOBJ_bEnum(ppo, &pd));
    EXPECT_EQ(pd.count, 2u);
    DeletePathObject(ppo);
}

TEST_F(EngineObjectsTest, StringBatchesCarryEveryPositionWithoutDefaultPlacement) {
    StringSpec spec;
    spec.glyphs = {11, 12, 13, 14, 15};
    spec.positions = {{10, 50}, {20, 50}, {31, 50}, {40, 51}, {52, 50}};
    // Five glyphs are split into batches of 2 and 3, and the counts must add up to the glyph
    // count.
    spec.batches = {2, 3};
    spec.flAccel = SO_HORIZONTAL;
    spec.text = u"abcde";
    STROBJ* pstro = CreateString(spec);
    EXPECT_EQ(pstro->cGlyphs, 5u);
    // Without exposeGlyphs the glyph array is not exposed, so the driver must enumerate the
    // string.
    EXPECT_EQ(pstro->pgp, nullptr);
    ASSERT_NE(pstro->pwszOrg, nullptr);
    EXPECT_EQ(std::u16string(pstro->pwszOrg), u"abcde");
    STROBJ_vEnumStart(pstro);
    ULONG c = 0;
    GLYPHPOS* gp = nullptr;
    // The first batch of two returns TRUE. Without default placement, every glyph carries its own
    // position, including uneven steps such as 31 and 40,51.
    EXPECT_TRUE(STROBJ_bEnum(pstro, &c, &gp));
    ASSERT_EQ(c, 2u);
    EXPECT_EQ(gp[0].hg, 11u);
    EXPECT_EQ(gp[1].ptl.x, 20);
    // The second batch of three is the last one, so it comes with FALSE.
    EXPECT_FALSE(STROBJ_bEnum(pstro, &c, &gp));
    ASSERT_EQ(c, 3u);
    EXPECT_EQ(gp[0].hg, 13u);
    EXPECT_EQ(gp[1].ptl.y, 51);
    EXPECT_EQ(gp[2].ptl.x, 52);
    // Enumerating past the end gives FALSE and a count of 0.
    EXPECT_FALSE(STROBJ_bEnum(pstro, &c, &gp));
    EXPECT_EQ(c, 0u);
    DeleteString(pstro);
}

TEST_F(EngineObjectsTest, DefaultPlacementGivesOnlyTheFirstPositionOfEachBatch) {
    StringSpec spec;
    spec.glyphs = {1, 2, 3, 4};
    spec.positions = {{100, 10}, {110, 10}, {120, 10}, {130, 10}};
    spec.batches = {3, 1};
    // Default placement with ulCharInc 10 means only the first glyph of each batch gets a
    // position; the rest follow by the fixed step, 100 then 110 then 120.
    spec.flAccel = SO_FLAG_DEFAULT_PLACEMENT | SO_HORIZONTAL;
    spec.ulCharInc = 10;
    STROBJ* pstro = CreateString(spec);
    EXPECT_EQ(pstro->ulCharInc, 10u);
    STROBJ_vEnumStart(pstro);
    ULONG c = 0;
    GLYPHPOS* gp = nullptr;
    STROBJ_bEnum(pstro, &c, &gp);
    ASSERT_EQ(c, 3u);
    EXPECT_EQ(gp[0].ptl.x, 100);
    // The positions after the first in a batch come back as 0, not as the 110 and 120 given in
    // spec.
    EXPECT_EQ(gp[1].ptl.x, 0);
    EXPECT_EQ(gp[2].ptl.y, 0);
    STROBJ_bEnum(pstro, &c, &gp);
    ASSERT_EQ(c, 1u);
    // The second batch starts with a glyph of its own, so it keeps its given position, 130.
    EXPECT_EQ(gp[0].ptl.x, 130);
    DeleteString(pstro);
}

TEST_F(EngineObjectsTest, ExposedGlyphArrayHoldsTheWholeStringWithImagesOfItsFont) {
    FontSpec fs;
    // The Glyph fields are, in order: handle 9, image origin, size 3 × 1, bits, the no-image flag,
    // advance in pixels and outline batches.
    fs.glyphs.push_back(Glyph{9, {0, -1}, {3, 1}, {0xA0}, false, 4, {}});
    FONTOBJ* pfo = CreateFont(fs);
    StringSpec spec;
    spec.glyphs = {9, 2};
    spec.positions = {{1, 1}, {5, 1}};
    spec.batches = {1, 1};  // ignored: the array is handed out whole
    spec.exposeGlyphs = true;
    spec.font = pfo;
    STROBJ* pstro = CreateString(spec);
    ASSERT_NE(pstro->pgp, nullptr);
    // Glyph 2 is not listed in the font, yet it still has its place in the exposed array.
    EXPECT_EQ(pstro->pgp[1].hg, 2u);
    // pgdf leads to the font's own image for glyph 9, with its width 3 and its bits.
    ASSERT_NE(pstro->pgp[0].pgdf, nullptr);
    ASSERT_NE(pstro->pgp[0].pgdf->pgb, nullptr);
    EXPECT_EQ(pstro->pgp[0].pgdf->pgb->sizlBitmap.cx, 3);
    EXPECT_EQ(pstro->pgp[0].pgdf->pgb->aj[0], 0xA0);
    STROBJ_vEnumStart(pstro);
    ULONG c = 0;
    GLYPHPOS* gp = nullptr;
    // The whole array comes in one call that returns FALSE with all 2 glyphs, whatever batches
    // were given.
    EXPECT_FALSE(STROBJ_bEnum(pstro, &c, &gp));
    EXPECT_EQ(c, 2u);
    DeleteString(pstro);
    DeleteFont(pfo);
}

TEST_F(EngineObjectsTest, GlyphBitsComeAsPackedRowsAndAGlyphMayHaveNone) {
    FontSpec fs;
    // 10 x 2: two bytes a row, the last six bits of each row unused.
    fs.glyphs.push_back(Glyph{7, {1, -2}, {10, 2}, {0xFF, 0xC0, 0x80, 0x40}, false, 11, {}});
    // The true flag marks a glyph with no image, here handle 32.
    fs.glyphs.push_back(Glyph{32, {}, {}, {}, true, 5, {}});
    FONTOBJ* pfo = CreateFont(fs);
    HGLYPH hg = 7;
    GLYPHDATA* gd = nullptr;
    // FO_GLYPHBITS with one handle returns 1 and points gd at glyph data the engine holds.
    ASSERT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 1u);
    ASSERT_NE(gd, nullptr);
    EXPECT_EQ(gd->hg, 7u);
    // The advance of 11 pixels is reported in FIX units: 11 × 16 = 176.
    EXPECT_EQ(gd->fxD, 11 * 16);
    GLYPHBITS* gb = gd->gdf.pgb;
    ASSERT_NE(gb, nullptr);
    EXPECT_EQ(gb->ptlOrigin.x, 1);
    EXPECT_EQ(gb->ptlOrigin.y, -2);
    EXPECT_EQ(gb->sizlBitmap.cx, 10);
    EXPECT_EQ(gb->sizlBitmap.cy, 2);
    const BYTE expected[] = {0xFF, 0xC0, 0x80, 0x40};
    EXPECT_EQ(std::memcmp(gb->aj, expected, 4), 0);

    hg = 32;
    // A glyph without an image is still found, but its pgb is null.
    EXPECT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 1u);
    EXPECT_EQ(gd->gdf.pgb, nullptr);

    // A glyph the font does not list: a box of (5 + 3 % 4) x 7 = 8 x 7, one byte a row.
    hg = 3;
    // The fallback box has its bottom on the baseline, so its origin y is -7. Its first and last
    // rows are full and the second has only its end bits set: a hollow box.
    ASSERT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 1u);
    gb = gd->gdf.pgb;
    EXPECT_EQ(gb->sizlBitmap.cx, 8);
    EXPECT_EQ(gb->sizlBitmap.cy, 7);
    EXPECT_EQ(gb->ptlOrigin.y, -7);
    EXPECT_EQ(gb->aj[0], 0xFF);
    EXPECT_EQ(gb->aj[1], 0x81);
    EXPECT_EQ(gb->aj[6], 0xFF);
    DeleteFont(pfo);
}

TEST_F(EngineObjectsTest, GlyphOutlinesArePathsOfTheFont) {
    FontSpec fs;
    fs.glyphs.push_back(Glyph{5, {0, -4}, {4, 4}, std::vector<BYTE>(4, 0xF0), false, 5,
                              {{PD_BEGINSUBPATH | PD_BEZIERS | PD_ENDSUBPATH, {{0, 0}, {16, -64}, {48, -64}, {64, 0}}}}});
    FONTOBJ* pfo = CreateFont(fs);
    HGLYPH hg = 5;
    GLYPHDATA* gd = nullptr;
    // FO_PATHOBJ fills gdf.ppo instead of an image.
    ASSERT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_PATHOBJ, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 1u);
    PATHOBJ* ppo = gd->gdf.ppo;
    ASSERT_NE(ppo, nullptr);
    // Four points in a Bezier batch make a single curve.
    EXPECT_EQ(ppo->cCurves, 1u);
    RECTFX b{};
    PATHOBJ_vGetBounds(ppo, &b);
    // The bounds cover all the control points, so the top is the control height -64, not the
    // curve's own peak.
    EXPECT_EQ(b.yTop, -64);
    EXPECT_EQ(b.xRight, 64);
    // Without an outline of its own, a glyph's path is its image's box.
    hg = 1;
    // Glyph 1 is unlisted, so it gets the fallback box of (5 + 1 % 4) × 7 = 6 × 7 pixels; in FIX
    // units that is 96 wide and reaches from -112 up to 0.
    ASSERT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_PATHOBJ, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 1u);
    PATHOBJ_vGetBounds(gd->gdf.ppo, &b);
    EXPECT_EQ(b.xLeft, 0);
    EXPECT_EQ(b.yTop, -7 * 16);
    EXPECT_EQ(b.xRight, 6 * 16);
    EXPECT_EQ(b.yBottom, 0);
    DeleteFont(pfo);
}

TEST_F(EngineObjectsTest, MoreThanOneGlyphOrAnUnknownModeIsADriverFault) {
    expectFaults_ = true;
    FONTOBJ* pfo = CreateFont(FontSpec{});
    HGLYPH hg[2] = {1, 2};
    GLYPHDATA* gd = nullptr;
    // Only one glyph a call is accepted, so a count of 2 returns FD_ERROR and logs a fault.
    EXPECT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 2, hg, reinterpret_cast<PVOID*>(&gd)), FD_ERROR);
    // FO_HGLYPHS is not a mode these services handle, so this is the second fault.
    EXPECT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_HGLYPHS, 1, hg, reinterpret_cast<PVOID*>(&gd)), FD_ERROR);
    EXPECT_EQ(Faults().size(), 2u);
    DeleteFont(pfo);
}

TEST_F(EngineObjectsTest, FontMetricsAndNamesAndTransform) {
    FontSpec fs;
    fs.flFontType = FO_TYPE_TRUETYPE | FO_SIM_BOLD;
    fs.charSet = 128;
    fs.pitchAndFamily = 0x31;
    fs.weight = 700;
    fs.fsType = 2;
    fs.unitsPerEm = 1000;
    fs.ascender = 880;
    fs.descender = 120;
    fs.aveCharWidth = 500;
    fs.defaultChar = 0x30FB;
    fs.family = u"Family";
    fs.face = u"Face Bold";
    fs.xform = XFORML{2, 0, 0, 2, 0, 0};
    FONTOBJ* pfo = CreateFont(fs);
    EXPECT_EQ(pfo->flFontType & FO_SIM_BOLD, static_cast<FLONG>(FO_SIM_BOLD));
    IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
    ASSERT_NE(ifi, nullptr);
    // cjThis covers the structure plus the names stored after it.
    EXPECT_GE(ifi->cjThis, sizeof(IFIMETRICS));
    EXPECT_EQ(ifi->jWinCharSet, 128);
    EXPECT_EQ(ifi->jWinPitchAndFamily, 0x31);
    EXPECT_EQ(ifi->usWinWeight, 700);
    EXPECT_EQ(ifi->fsType, 2);
    EXPECT_EQ(ifi->fwdUnitsPerEm, 1000);
    EXPECT_EQ(ifi->fwdWinAscender, 880);
    EXPECT_EQ(ifi->fwdWinDescender, 120);
    EXPECT_EQ(ifi->fwdAveCharWidth, 500);
    EXPECT_EQ(ifi->wcDefaultChar, 0x30FB);
    // Names are stored as byte offsets from the start of the IFIMETRICS block, not as pointers.
    auto name = [&](PTRDIFF off) {
        return std::u16string(reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + off));
    };
    EXPECT_EQ(name(ifi->dpwszFamilyName), u"Family");
    EXPECT_EQ(name(ifi->dpwszFaceName), u"Face Bold");
    // "Face Bold" is 9 characters plus a terminator, 20 bytes in all, so the face name must end
    // within cjThis.
    EXPECT_LE(static_cast<ULONG>(ifi->dpwszFaceName) + 20, ifi->cjThis);
    XFORML m{};
    // The diagonal 2, 2 with no offset classifies as GX_SCALE, and the matrix is copied into m.
    EXPECT_EQ(XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(pfo), &m), static_cast<ULONG>(GX_SCALE));
    EXPECT_EQ(m.eM11, 2.0f);
    DeleteFont(pfo);
}

TEST_F(EngineObjectsTest, TransformComplexity) {
    // The kind follows the matrix: unit diagonal and no offset gives identity; an offset alone
    // gives offset; any other diagonal, including a negative one, gives scale; off-diagonal terms
    // give general.
    struct Case {
        XFORML m;
        ULONG kind;
    } cases[] = {
        {{1, 0, 0, 1, 0, 0}, GX_IDENTITY},
        {{1, 0, 0, 1, 5, 0}, GX_OFFSET},
        {{1, 0, 0, -1, 0, 0}, GX_SCALE},
        {{0, 1, -1, 0, 0, 0}, GX_GENERAL},
    };
    for (const Case& c : cases) {
        XFORMOBJ* pxo = CreateXform(c.m);
        XFORML out{};
        EXPECT_EQ(XFORMOBJ_iGetXform(pxo, &out), c.kind);
        // The matrix is copied out whatever its kind.
        EXPECT_EQ(out.eM22, c.m.eM22);
        DeleteXform(pxo);
    }
}

// These globals steer TestRealize and persist between tests, so each brush test sets every one of
// them first.
int g_realizes = 0;
BOOL g_realizeAnswer = TRUE;
bool g_realizeAllocates = true;
ULONG g_seenHatch = 0;
SURFOBJ* g_seenPattern = nullptr;
// Stands in for the driver's realization: it records the hatch and pattern, allocates 8 bytes
// through BRUSHOBJ_pvAllocRbrush unless told not to, writes a marker, and returns the configured
// answer.
BOOL APIENTRY TestRealize(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ* pattern, SURFOBJ*, XLATEOBJ*, ULONG hatch) {
    ++g_realizes;
    g_seenHatch = hatch;
    g_seenPattern = pattern;
    if (g_realizeAllocates) {
        auto* p = static_cast<ULONG*>(BRUSHOBJ_pvAllocRbrush(pbo, 8));
        // If the engine refuses the allocation, realization reports failure.
        if (!p) return FALSE;
        p[0] = 0xB0B0;
    }
    return g_realizeAnswer;
}

TEST_F(EngineObjectsTest, BrushIsRealizedOnceThroughTheDriverAndCached) {
    g_realizes = 0;
    g_realizeAnswer = TRUE;
    g_realizeAllocates = true;
    // An 8 × 8 one-bit bitmap serves as the pattern surface, locked so the brush can carry its
    // SURFOBJ.
    HSURF pat = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{8, 8}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
    SURFOBJ* pso = EngLockSurface(pat);
    BrushSpec spec;
    spec.pattern = pso;
    spec.hatch = 3;
    spec.realize = &TestRealize;
    BRUSHOBJ* pbo = CreateBrush(spec);
    // A pattern brush reports 0xFFFFFFFF as its solid colour and holds nothing realized until
    // asked.
    EXPECT_EQ(pbo->iSolidColor, 0xFFFFFFFFu);
    EXPECT_EQ(pbo->pvRbrush, nullptr);
    // The first request calls the driver, and the memory it allocated becomes pvRbrush.
    auto* rb = static_cast<ULONG*>(BRUSHOBJ_pvGetRbrush(pbo));
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb[0], 0xB0B0u);
    EXPECT_EQ(pbo->pvRbrush, rb);
    EXPECT_EQ(g_seenHatch, 3u);
    EXPECT_EQ(g_seenPattern, pso);
    // A second request returns the cached memory without calling the driver, so all three counters
    // stay at 1.
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(pbo), rb);
    EXPECT_EQ(g_realizes, 1);
    EXPECT_EQ(RealizeCalls(pbo), 1);
    EXPECT_EQ(CallCount("DrvRealizeBrush"), 1u);
    // The brush is deleted before its pattern surface is unlocked and deleted.
    DeleteBrush(pbo);
    EngUnlockSurface(pso);
    EngDeleteSurface(pat);
}

TEST_F(EngineObjectsTest, RefusedRealizationGivesNullAndIsTriedAgain) {
    g_realizes = 0;
    g_realizeAnswer = FALSE;
    g_realizeAllocates = true;
    BrushSpec spec;
    spec.realize = &TestRealize;
    BRUSHOBJ* pbo = CreateBrush(spec);
    // A FALSE answer gives null and nothing is cached, so each request calls the driver again: two
    // requests, two realizations.
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(pbo), nullptr);
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(pbo), nullptr);
    EXPECT_EQ(g_realizes, 2);
    g_realizeAnswer = TRUE;
    // Once the driver agrees, the third realization succeeds.
    EXPECT_NE(BRUSHOBJ_pvGetRbrush(pbo), nullptr);
    EXPECT_EQ(g_realizes, 3);
    DeleteBrush(pbo);
}

TEST_F(EngineObjectsTest, RealizationWithoutEngineMemoryIsADriverFault) {
    expectFaults_ = true;
    g_realizes = 0;
    g_realizeAnswer = TRUE;
    g_realizeAllocates = false;
    BrushSpec spec;
    spec.realize = &TestRealize;
    BRUSHOBJ* pbo = CreateBrush(spec);
    // The driver returned TRUE without allocating engine memory, so the engine gives null and logs
    // the fault under BRUSHOBJ_pvGetRbrush.
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(pbo), nullptr);
    ASSERT_EQ(Faults().size(), 1u);
    EXPECT_EQ(Faults()[0].call, "BRUSHOBJ_pvGetRbrush");
    // Puts the shared flag back to its usual value.
    g_realizeAllocates = true;
    DeleteBrush(pbo);
}

TEST_F(EngineObjectsTest, ColourTranslationTableIsReadDirectly) {
    XLATEOBJ* pxlo = CreateXlate(XO_HOST_ICM, PAL_INDEXED, PAL_BGR, {0x000000, 0xFFFFFF});
    // XO_TABLE is added to the given flags because a table was supplied.
    EXPECT_EQ(pxlo->flXlate, static_cast<FLONG>(XO_HOST_ICM | XO_TABLE));
    EXPECT_EQ(pxlo->cEntries, 2u);
    ASSERT_NE(pxlo->pulXlate, nullptr);
    EXPECT_EQ(pxlo->pulXlate[1], 0xFFFFFFu);
    // Index 1 reads the table entry; index 2 is past the two entries and gives 0xFFFFFFFF.
    EXPECT_EQ(XLATEOBJ_iXlate(pxlo, 1), 0xFFFFFFu);
    EXPECT_EQ(XLATEOBJ_iXlate(pxlo, 2), 0xFFFFFFFFu);
    DeleteXlate(pxlo);
}

TEST_F(EngineObjectsTest, ServicesFailWhenATestSaysSo) {
    // With these arguments, the first call succeeds, the second fails and the third succeeds
    // again.
    FailCall("EngCreateBitmap", 1, 1);
    HBITMAP first = EngCreateBitmap(SIZEL{4, 4}, 0, BMF_8BPP, BMF_TOPDOWN, nullptr);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(EngCreateBitmap(SIZEL{4, 4}, 0, BMF_8BPP, BMF_TOPDOWN, nullptr), nullptr);
    HBITMAP third = EngCreateBitmap(SIZEL{4, 4}, 0, BMF_8BPP, BMF_TOPDOWN, nullptr);
    EXPECT_NE(third, nullptr);
    // Injected failures are marked in CallLog, and exactly one is marked here.
    size_t failed = 0;
    for (const LogEntry& e : CallLog())
        if (e.failed) ++failed;
    EXPECT_EQ(failed, 1u);

    // Large bitmaps can be refused, as when memory runs short.
    SetBitmapLimit(1000);
    EXPECT_EQ(EngCreateBitmap(SIZEL{100, 100}, 0, BMF_8BPP, BMF_TOPDOWN, nullptr), nullptr);
    EXPECT_NE(EngCreateBitmap(SIZEL{10, 10}, 0, BMF_8BPP, BMF_TOPDOWN, nullptr), nullptr);

    FONTOBJ* pfo = CreateFont(FontSpec{});
    // With the name alone, the next glyph request fails, so it returns FD_ERROR.
    FailCall("FONTOBJ_cGetGlyphs");
    HGLYPH hg = 1;
    GLYPHDATA* gd = nullptr;
    EXPECT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)), FD_ERROR);
    DeleteFont(pfo);

    FailCall("EngAssociateSurface");
    HDEV hdev = NewDevice();
    // The device is bound to a driver handle, so the FALSE below comes from the injected failure.
    BindDevice(hdev, reinterpret_cast<DHPDEV>(0x1234));
    EXPECT_FALSE(EngAssociateSurface(reinterpret_cast<HSURF>(first), hdev, HOOK_BITBLT));

    HSURF hs = reinterpret_cast<HSURF>(third);
    SURFOBJ* pso = EngLockSurface(hs);
    PATHOBJ* ppo = CreatePath({});
    BrushSpec solid;
    solid.solidColor = 0;
    BRUSHOBJ* pbo = CreateBrush(solid);
    LINEATTRS la{};
    // Path drawing succeeds by default; after SetPathAnswer(FALSE), stroke, fill and
    // stroke-and-fill all return FALSE.
    EXPECT_TRUE(EngStrokePath(pso, ppo, nullptr, nullptr, pbo, nullptr, &la, 0x0D0D));
    SetPathAnswer(FALSE);
    EXPECT_FALSE(EngStrokePath(pso, ppo, nullptr, nullptr, pbo, nullptr, &la, 0x0D0D));
    EXPECT_FALSE(EngFillPath(pso, ppo, nullptr, pbo, nullptr, 0x0D0D, FP_WINDINGMODE));
    EXPECT_FALSE(EngStrokeAndFillPath(pso, ppo, nullptr, nullptr, pbo, &la, pbo, nullptr, 0x0D0D, FP_ALTERNATEMODE));
    DeleteBrush(pbo);
    DeletePathObject(ppo);
    EngUnlockSurface(pso);
}

TEST_F(EngineObjectsTest, LocalTimeAndCodePagesAreScriptable) {
    // Fields in order: year, month, day, hour, minute, second, milliseconds, weekday.
    ENG_TIME_FIELDS t{2026, 12, 13, 9, 30, 15, 250, 0};
    SetLocalTime(&t);
    ENG_TIME_FIELDS got{};
    EngQueryLocalTime(&got);
    EXPECT_EQ(got.usYear, 2026);
    EXPECT_EQ(got.usMinute, 30);
    EXPECT_EQ(got.usMilliseconds, 250);

    // SetCodePages takes the ANSI page first, while EngGetCurrentCodePage fills the OEM page
    // first.
    SetCodePages(1252, 850);
    USHORT oem = 0, ansi = 0;
    EngGetCurrentCodePage(&oem, &ansi);
    EXPECT_EQ(ansi, 1252);
    EXPECT_EQ(oem, 850);

    WCHAR text[] = {u'A', 0x00E9, 0x20AC, u'z'};
    char out[8] = {};
    ULONG written = 99;
    // The source length is in bytes, four WCHARs, and written reports bytes out, one per character
    // here.
    EngUnicodeToMultiByteN(out, sizeof out, &written, text, sizeof text);
    ASSERT_EQ(written, 4u);
    EXPECT_EQ(static_cast<BYTE>(out[0]), 'A');
    EXPECT_EQ(static_cast<BYTE>(out[1]), 0xE9);
    EXPECT_EQ(static_cast<BYTE>(out[2]), 0x80);  // the euro sign of code page 1252
    // A short buffer takes what fits.
    EngUnicodeToMultiByteN(out, 2, &written, text, sizeof text);
    // A 2-byte buffer takes the first two characters.
    EXPECT_EQ(written, 2u);
}

TEST_F(EngineObjectsTest, DoubleByteCodePageNeverSplitsACharacter) {
    SetCodePages(932, 932);
    WCHAR text[] = {0x3042, 0x3044};  // two hiragana, two bytes each in code page 932
    char out[8] = {};
    ULONG written = 0;
    // A 3-byte buffer holds one two-byte character and half of the next; the half is dropped, so
    // written is 2.
    EngUnicodeToMultiByteN(out, 3, &written, text, sizeof text);
    ASSERT_EQ(written, 2u);
    EXPECT_EQ(static_cast<BYTE>(out[0]), 0x82);
    EXPECT_EQ(static_cast<BYTE>(out[1]), 0xA0);
    EngUnicodeToMultiByteN(out, sizeof out, &written, text, sizeof text);
    ASSERT_EQ(written, 4u);
    // With room for both characters, the fourth byte is the trail byte of the second.
    EXPECT_EQ(static_cast<BYTE>(out[3]), 0xA2);
}

}  // namespace
