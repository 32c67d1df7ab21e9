// The drawing state: line attributes converted to widths and dash patterns,
// transform scales, and the state records each setter sends only on change,
// checked byte for byte against layouts worked out by hand; the clip as a
// rectangle, a path, a reset and as scan-line spans.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gr64/drawing_state.h"
#include "tests/gr64/print_job_support.h"
#include "tests/gr64/record_stream_fixture.h"

namespace {

using corvel::LineState;
using corveltest::Bytes;
using corveltest::Expect;

class DrawingState : public corveltest::DrawingTest {
protected:
    // A cosmetic or geometric line with a style of integers (cosmetic) or
    // floats (geometric).
    static LINEATTRS Line(FLONG fl, float width, std::vector<FLOAT_LONG>* style) {
        LINEATTRS a{};
        a.fl = fl;
        a.iJoin = JOIN_ROUND;
        a.iEndCap = ENDCAP_ROUND;
        a.elWidth.e = width;
        a.eMiterLimit = 10.0f;
        if (style && !style->empty()) {
            a.cstyle = ULONG(style->size());
            a.pstyle = style->data();
        }
        return a;
    }
    static std::vector<FLOAT_LONG> Ints(std::initializer_list<LONG> v) {
        std::vector<FLOAT_LONG> out;
        for (LONG x : v) out.push_back(FLOAT_LONG{.l = x});
        return out;
    }
    static std::vector<FLOAT_LONG> Floats(std::initializer_list<float> v) {
        std::vector<FLOAT_LONG> out;
        for (float x : v) out.push_back(FLOAT_LONG{.e = x});
        return out;
    }
};

// ---- line attributes ----------------------------------------------------------------------

TEST_F(DrawingState, CosmeticDashPatterns) {
    struct Row {
        const char* what;
        uint16_t dpi;
        FLONG fl;
        std::vector<LONG> style;
        uint32_t pattern;
        int16_t unit, offset;
    };
    // Style unit: resolution / 50 (12 at 600 dpi, 3 at 150 dpi).
    const Row rows[] = {
        // 36 + 12 = 48 > 32: scaled to 24 and 8.
        {"{3,1}@600", 600, LA_STYLED, {3, 1}, 0xFFFFFF00u, 1, 0},
        {"{2,2}@600", 600, LA_STYLED, {2, 2}, 0xFFFF0000u, 1, 0},
        // 9 + 3 = 12: repeated twice, 8 left over spread as 2 per entry: 11 5 11 5.
        {"{3,1}@150", 150, LA_STYLED, {3, 1}, 0xFFE0FFE0u, 1, 0},
        // Start gap 6 of 48: offset 6 x 32 / 48 = 4.
        {"gap 6 {3,1}@600", 600, LA_STYLED | LA_STARTGAP, {6, 3, 1}, 0xFFFFFF00u, 1, 4},
        // 120 + 72 = 192: unit 6, entries 20 and 12.
        {"{10,6}@600", 600, LA_STYLED, {10, 6}, 0xFFFFF000u, 6, 0},
        // 24000: unit 750 capped at 255 for a cosmetic line; entries 16 and 16.
        {"{1000,1000}@600", 600, LA_STYLED, {1000, 1000}, 0xFFFF0000u, 255, 0},
        // Lengths far beyond any page are kept to 31 bits: still half and half.
        {"huge", 600, LA_STYLED, {0x7FFFFFFF, 0x7FFFFFFF}, 0xFFFF0000u, 255, 0},
        // The zero takes its right neighbour: 24 24 24 = 72, unit 2, entries
        // 10 10 10 plus the shortfall of 2 on the first two: 11 11 10.
        {"{0,2,2}@600", 600, LA_STYLED, {0, 2, 2}, 0xFFE003FFu, 2, 0},
        // One entry, or a gap and one entry: solid.
        {"{5}", 600, LA_STYLED, {5}, 0xFFFFFFFFu, 1, 0},
        {"gap {4,5}", 600, LA_STYLED | LA_STARTGAP, {4, 5}, 0xFFFFFFFFu, 1, 0},
        // All lengths zero: solid.
        {"{0,0}", 600, LA_STYLED, {0, 0}, 0xFFFFFFFFu, 1, 0},
    };
    for (const Row& r : rows) {
        pdev->resolution = r.dpi;
        std::vector<FLOAT_LONG> style;
        for (LONG v : r.style) style.push_back(FLOAT_LONG{.l = v});
        const LINEATTRS a = Line(r.fl, 0, &style);
        LineState s{};
        int16_t geometric = -1;
        ASSERT_TRUE(corvel::ConvertLineAttributes(pdev, &a, 0x123456, nullptr, &s, &geometric)) << r.what;
        EXPECT_EQ(geometric, 0) << r.what;
        EXPECT_EQ(s.dashPattern, r.pattern) << r.what;
        EXPECT_EQ(s.dashUnit, r.unit) << r.what;
        EXPECT_EQ(s.dashOffset, r.offset) << r.what;
        EXPECT_EQ(s.width, 1) << r.what;
        EXPECT_EQ(s.join, 0) << r.what;
        EXPECT_EQ(s.cap, 0) << r.what;
        EXPECT_EQ(s.miterLimit, 2560u) << r.what;  // styled: 10.0 x 256
        EXPECT_EQ(s.penColor, 0x123456u) << r.what;
        EXPECT_EQ(s.reserved, 0) << r.what;
    }
}

TEST_F(DrawingState, GeometricWidthsJoinsCapsAndMiterLimits) {
    XFORMOBJ* half = vx::engine::CreateXform(XFORML{0.5f, 0, 0, 0.5f, 0, 0});
    XFORMOBJ* uneven = vx::engine::CreateXform(XFORML{2.0f, 0, 0, 1.0f, 0, 0});
    LINEATTRS a = Line(LA_GEOMETRIC, 10.0f, nullptr);
    a.iJoin = JOIN_MITER;
    a.iEndCap = ENDCAP_BUTT;
    a.eMiterLimit = 4.5f;
    LineState s{};
    int16_t geometric = 0;
    // Width 10 at scale 0.5 (128): 10 x 128 >> 8 = 5.
    ASSERT_TRUE(corvel::ConvertLineAttributes(pdev, &a, 0, half, &s, &geometric));
    EXPECT_EQ(geometric, 1);
    EXPECT_EQ(s.width, 5);
    EXPECT_EQ(s.join, 2);
    EXPECT_EQ(s.cap, 1);
    EXPECT_EQ(s.miterLimit, 1152u);  // 4.5 x 256
    EXPECT_EQ(s.dashPattern, 0xFFFFFFFFu);
    // No transform: the width as given; bevel and square; limits clamped to 1..32767.
    a.iJoin = JOIN_BEVEL;
    a.iEndCap = ENDCAP_SQUARE;
    a.eMiterLimit = 0.25f;
    ASSERT_TRUE(corvel::ConvertLineAttributes(pdev, &a, 0, nullptr, &s, &geometric));
    EXPECT_EQ(s.width, 10);
    EXPECT_EQ(s.join, 1);
    EXPECT_EQ(s.cap, 2);
    EXPECT_EQ(s.miterLimit, 256u);
    a.eMiterLimit = 40000.0f;
    ASSERT_TRUE(corvel::ConvertLineAttributes(pdev, &a, 0, nullptr, &s, &geometric));
    EXPECT_EQ(s.miterLimit, 32767u * 256u);
    // A width of 0.0 is read as the integer in the same bits; 0 gives 1.
    a.elWidth.l = 3;
    ASSERT_TRUE(corvel::ConvertLineAttributes(pdev, &a, 0, nullptr, &s, &geometric));
    EXPECT_EQ(s.width, 3);
    a.elWidth.l = 0;
    ASSERT_TRUE(corvel::ConvertLineAttributes(pdev, &a, 0, nullptr, &s, &geometric));
    EXPECT_EQ(s.width, 1);
    // eM11 2.0 and eM22 1.0 is no uniform scale: the geometric line fails.
    a.elWidth.e = 2.0f;
    geometric = 0;
    EXPECT_FALSE(corvel::ConvertLineAttributes(pdev, &a, 0, uneven, &s, &geometric));
    EXPECT_EQ(geometric, 1);
    // A cosmetic line ignores the transform and draws 1 pixel wide, round.
    LINEATTRS c = Line(0, 7.0f, nullptr);
    c.iJoin = JOIN_MITER;
    ASSERT_TRUE(corvel::ConvertLineAttributes(pdev, &c, 0, uneven, &s, &geometric));
    EXPECT_EQ(geometric, 0);
    EXPECT_EQ(s.width, 1);
    EXPECT_EQ(s.join, 0);
    EXPECT_EQ(s.miterLimit, 2560u);  // neither geometric nor styled
    vx::engine::DeleteXform(half);
    vx::engine::DeleteXform(uneven);
}

TEST_F(DrawingState, StyledGeometricLines) {
    // Width 3 with a style: FALSE, so the engine draws the stroke; the same
    // style on a cosmetic line is converted.
    std::vector<FLOAT_LONG> style = Floats({3.0f, 1.0f});
    LINEATTRS a = Line(LA_GEOMETRIC, 3.0f, &style);
    LineState s{};
    int16_t geometric = 0;
    EXPECT_FALSE(corvel::ConvertLineAttributes(pdev, &a, 0, nullptr, &s, &geometric));
    EXPECT_EQ(geometric, 1);
    std::vector<FLOAT_LONG> ints = Ints({3, 1});
    LINEATTRS c = Line(LA_STYLED, 0, &ints);
    EXPECT_TRUE(corvel::ConvertLineAttributes(pdev, &c, 0, nullptr, &s, &geometric));
    EXPECT_EQ(s.dashPattern, 0xFFFFFF00u);

    // Width 1, entries in pixels: 3 + 1 = 4, repeated 8 times.
    a.elWidth.e = 1.0f;
    ASSERT_TRUE(corvel::ConvertLineAttributes(pdev, &a, 0, nullptr, &s, &geometric));
    EXPECT_EQ(s.dashPattern, 0xEEEEEEEEu);
    EXPECT_EQ(s.dashUnit, 1);
    // A hairline (width 0) keeps its style in world units: at scale 4.0
    // (1024) the entries 2 and 2 become 8 and 8, repeated twice.
    XFORMOBJ* four = vx::engine::CreateXform(XFORML{4.0f, 0, 0, 4.0f, 0, 0});
    std::vector<FLOAT_LONG> two = Floats({2.0f, 2.0f});
    LINEATTRS h = Line(LA_GEOMETRIC, 0, &two);
    ASSERT_TRUE(corvel::ConvertLineAttributes(pdev, &h, 0, four, &s, &geometric));
    EXPECT_EQ(s.width, 1);
    EXPECT_EQ(s.dashPattern, 0xFF00FF00u);
    vx::engine::DeleteXform(four);
    // A geometric style needing a dash unit above 255 (10,000 / 32 = 312) fails.
    std::vector<FLOAT_LONG> longDashes = Floats({5000.0f, 5000.0f});
    LINEATTRS l = Line(LA_GEOMETRIC, 1.0f, &longDashes);
    EXPECT_FALSE(corvel::ConvertLineAttributes(pdev, &l, 0, nullptr, &s, &geometric));
}

TEST_F(DrawingState, TransformScales) {
    struct Row {
        XFORML m;
        int scale;
    };
    const Row rows[] = {
        {{1, 0, 0, 1, 0, 0}, -1},          // identity
        {{1, 0, 0, 1, 5, 7}, 256},         // offset only: the average of 256 and 256
        {{0.5f, 0, 0, 0.5f, 0, 0}, 128},   // uniform scale
        {{2, 0, 0, 1, 0, 0}, 0},           // trunc(16) != trunc(8)
        {{1, 0, 0, 1.1f, 0, 0}, 268},      // trunc(8) == trunc(8.8): (256 + 281) / 2
        {{-2, 0, 0, 2, 0, 0}, 0},          // trunc(-16) != trunc(16)
        {{2, 0.5f, 0, 2, 0, 0}, 512},      // general: no comparison
        {{0, 1, -1, 0, 0, 0}, 0},          // a quarter turn has no diagonal
    };
    for (const Row& r : rows) {
        XFORMOBJ* x = vx::engine::CreateXform(r.m);
        EXPECT_EQ(corvel::GetTransformScale(x), r.scale) << r.m.eM11 << " " << r.m.eM22;
        vx::engine::DeleteXform(x);
    }
    EXPECT_EQ(corvel::GetTransformScale(nullptr), -1);
}

TEST_F(DrawingState, LineRecordsGoOnceAndThenOnlyWhatChanged) {
    const LINEATTRS a = Line(0, 0, nullptr);
    LineState s{};
    ASSERT_TRUE(corvel::ConvertLineAttributes(pdev, &a, 0, nullptr, &s, nullptr));
    ASSERT_TRUE(corvel::SetLineState(pdev, &s));
    ASSERT_TRUE(corvel::SetLineState(pdev, &s));
    s.cap = 1;
    ASSERT_TRUE(corvel::SetLineState(pdev, &s));
    s.dashOffset = 0x105;  // only the low byte counts
    s.miterLimit = 1152;
    ASSERT_TRUE(corvel::SetLineState(pdev, &s));
    // A new page sends the whole state again.
    corvel::ResetDrawingState(pdev);
    ASSERT_TRUE(corvel::SetLineState(pdev, &s));
    Expect e;
    e.u8({0x33, 1, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF}).u8({0x34, 0, 0, 0}).u8({0x35, 0, 0, 0});
    e.u8({0x36, 0, 0, 0, 0x00, 0x0A, 0, 0});
    e.u8({0x35, 1, 0, 0});
    e.u8({0x34, 5, 0, 0}).u8({0x36, 0, 0, 0, 0x80, 0x04, 0, 0});
    e.u8({0x33, 1, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF}).u8({0x34, 5, 0, 0}).u8({0x35, 1, 0, 0});
    e.u8({0x36, 0, 0, 0, 0x80, 0x04, 0, 0});
    EXPECT_EQ(Flush(), e.b);
}

// ---- colours, mix, raster operation -----------------------------------------------------------

TEST_F(DrawingState, MixDecodingAndRedBlueSwap) {
    corvel::ColorState c{};
    corvel::DecodeTextMix(0x0D0D, &c, 0);
    EXPECT_EQ(c.foregroundMix, 13);
    EXPECT_EQ(c.backgroundMode, 2);
    EXPECT_EQ(c.hasThird, 0);
    corvel::DecodeTextMix(0x0B06, &c, 1);  // background R2_NOP: transparent
    EXPECT_EQ(c.foregroundMix, 6);
    EXPECT_EQ(c.backgroundMode, 1);
    EXPECT_EQ(c.hasThird, 1);
    corvel::DecodeTextMix(0x0B06, &c, 2);
    EXPECT_EQ(c.hasThird, 0);

    uint32_t v = 0x11223344;
    corvel::SwapRedBlue(&v);
    EXPECT_EQ(v, 0x11443322u);
    c.foreground = 0x0000FF;
    c.background = 0xFF0000;
    c.third = 0;
    corvel::SwapColorStateRedBlue(&c);
    EXPECT_EQ(c.foreground, 0xFF0000u);
    EXPECT_EQ(c.background, 0x0000FFu);
    EXPECT_EQ(c.third, 0u);
    c.third = 0x010203;
    corvel::SwapColorStateRedBlue(&c);
    EXPECT_EQ(c.third, 0x030201u);
}

TEST_F(DrawingState, ColourMixAndRopRecordsOnChangeOnly) {
    corvel::ColorState c{};
    c.foreground = 0x0000FF;
    c.background = 0xFFFFFF;
    c.backgroundMode = 1;
    ASSERT_TRUE(corvel::SetColorState(pdev, &c));
    ASSERT_TRUE(corvel::SetColorState(pdev, &c));
    c.hostManaged = 1;  // the flag word alone sends nothing
    ASSERT_TRUE(corvel::SetColorState(pdev, &c));
    c.third = 0x00FF00;  // not carried: nothing
    ASSERT_TRUE(corvel::SetColorState(pdev, &c));
    c.kind = 2;  // text: sent, with the host flag now
    ASSERT_TRUE(corvel::SetColorState(pdev, &c));
    c.hasThird = 1;
    ASSERT_TRUE(corvel::SetColorState(pdev, &c));
    c.third = 0x0000FE;  // carried and changed
    ASSERT_TRUE(corvel::SetColorState(pdev, &c));
    EXPECT_FALSE(corvel::SetColorState(pdev, nullptr));

    ASSERT_TRUE(corvel::SetMixState(pdev, 13));
    ASSERT_TRUE(corvel::SetMixState(pdev, 0x0D0D));  // same low byte
    ASSERT_TRUE(corvel::SetRopState(pdev, 0xF0));
    ASSERT_TRUE(corvel::SetRopState(pdev, 0xF0));
    // Another code, but the same byte on the wire: the printer has it already.
    ASSERT_TRUE(corvel::SetRopState(pdev, 0xCC));
    ASSERT_TRUE(corvel::SetRopState(pdev, 0x5A));
    ASSERT_TRUE(corvel::SetRopState(pdev, 0xF0));

    Expect e;
    e.u8({0x30, 8, 0x01, 0, 0xFF, 0, 0, 0});
    e.u8({0x30, 8, 0xC1, 0, 0xFF, 0, 0, 0});
    e.u8({0x30, 12, 0xD1, 0, 0xFF, 0, 0, 0x00, 0xFF, 0x00, 0, 0});
    e.u8({0x30, 12, 0xD1, 0, 0xFF, 0, 0, 0xFE, 0x00, 0x00, 0, 0});
    e.u8({0x32, 13, 0, 0});
    e.u8({0x31, 0xCC, 0, 0}).u8({0x31, 0x5A, 0, 0}).u8({0x31, 0xCC, 0, 0});
    EXPECT_EQ(Flush(), e.b);
}

// ---- brushes and patterns ---------------------------------------------------------------------

// A hatch realized as the printer takes it: a one-bit 32 x 32 pattern, its
// bits right after the realized brush in the engine's memory.
BOOL APIENTRY RealizeHatch(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG) {
    auto* block = static_cast<uint8_t*>(BRUSHOBJ_pvAllocRbrush(pbo, sizeof(corvel::RealizedBrush) + 128));
    if (!block) return FALSE;
    auto* b = reinterpret_cast<corvel::RealizedBrush*>(block);
    uint8_t* bits = block + sizeof(corvel::RealizedBrush);
    for (int i = 0; i < 128; ++i) bits[i] = uint8_t(i);
    *b = corvel::RealizedBrush{2, 32, 1, 0, bits, 0, 0, 0x000000, 0xFFFFFF};
    return TRUE;
}

TEST_F(DrawingState, BrushesAndTheirPatternRecords) {
    vx::engine::BrushSpec solidSpec;
    solidSpec.solidColor = 0x123456;
    BRUSHOBJ* solid = vx::engine::CreateBrush(solidSpec);
    vx::engine::BrushSpec hatchSpec;
    hatchSpec.realize = RealizeHatch;
    hatchSpec.colorType = BR_HOST_ICM;
    BRUSHOBJ* hatch = vx::engine::CreateBrush(hatchSpec);

    EXPECT_EQ(corvel::GetBrushState(pdev, nullptr, nullptr), nullptr);
    corvel::RealizedBrush* s = corvel::GetBrushState(pdev, solid, nullptr);
    ASSERT_EQ(s, &pdev->solidBrush);
    EXPECT_EQ(s->kind, 0u);
    EXPECT_EQ(s->firstColor, 0x123456u);
    EXPECT_EQ(s->secondColor, 0xFFFFFFu);
    EXPECT_EQ(s->flags, 0u);
    const POINTL origin{0x1234, -1};
    corvel::RealizedBrush* h = corvel::GetBrushState(pdev, hatch, &origin);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->kind, 2u);
    EXPECT_EQ(h->originX, 0x34);
    EXPECT_EQ(h->originY, 0xFF);
    EXPECT_EQ(h->flags, 1u);  // BR_HOST_ICM
    EXPECT_EQ(corvel::GetBrushState(pdev, hatch, nullptr), h);
    EXPECT_EQ(h->originX, 0);
    EXPECT_EQ(vx::engine::RealizeCalls(hatch), 1);  // the engine keeps the realization

    // Solid after solid: one 0x40. Hatched after hatched: each time. Solid
    // after a pattern: again.
    ASSERT_TRUE(corvel::SetPatternState(pdev, s));
    ASSERT_TRUE(corvel::SetPatternState(pdev, s));
    ASSERT_TRUE(corvel::SetPatternState(pdev, h));
    ASSERT_TRUE(corvel::SetPatternState(pdev, h));
    ASSERT_TRUE(corvel::SetPatternState(pdev, s));
    ASSERT_TRUE(corvel::SetPatternState(pdev, s));
    EXPECT_FALSE(corvel::SetPatternState(pdev, nullptr));
    Bytes bits(128);
    for (int i = 0; i < 128; ++i) bits[size_t(i)] = uint8_t(i);
    Expect e;
    e.u8({0x40, 0x00, 0, 1}).u16(0).zeros(2);
    for (int i = 0; i < 2; ++i) e.u8({0x40, 0xC0, 32, 1}).u16(128).raw(bits).zeros(2);
    e.u8({0x40, 0x00, 0, 1}).u16(0).zeros(2);
    EXPECT_EQ(Flush(), e.b);
    EXPECT_TRUE(vx::engine::Faults().empty());
    vx::engine::DeleteBrush(solid);
    vx::engine::DeleteBrush(hatch);
}

// ---- clip ---------------------------------------------------------------------------------------

TEST_F(DrawingState, RectangleClipOnceThenOneReset) {
    CLIPOBJ* rect = vx::engine::CreateClip(DC_RECT, RECTL{10, 20, 300, 400});
    CLIPOBJ* trivial = vx::engine::CreateClip(DC_TRIVIAL, RECTL{0, 0, 0, 0});
    const uint8_t* first = corvel::SetClipState(pdev, rect);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(corvel::SetClipState(pdev, rect), first);
    EXPECT_EQ(corvel::SetClipState(pdev, trivial), nullptr);
    EXPECT_EQ(corvel::SetClipState(pdev, trivial), nullptr);
    EXPECT_EQ(corvel::SetClipState(pdev, nullptr), nullptr);
    // Another rectangle, then the same one on a new page: written each time;
    // the reset after the page start still knows a clip is in force.
    rect->rclBounds.right = 301;
    ASSERT_NE(corvel::SetClipState(pdev, rect), nullptr);
    corvel::ResetDrawingState(pdev);
    ASSERT_NE(corvel::SetClipState(pdev, rect), nullptr);
    EXPECT_FALSE(corvel::ClipStateFailed(corvel::SetClipState(pdev, nullptr)));
    Expect e;
    e.u8({0x10, 0, 5, 0}).u32(24).rect(10, 20, 300, 400);
    e.u8({0x37, 0, 0, 0});
    e.u8({0x10, 0, 5, 0}).u32(24).rect(10, 20, 301, 400);
    e.u8({0x10, 0, 5, 0}).u32(24).rect(10, 20, 301, 400);
    e.u8({0x37, 0, 0, 0});
    EXPECT_EQ(Flush(), e.b);
    vx::engine::DeleteClip(rect);
    vx::engine::DeleteClip(trivial);
}

TEST_F(DrawingState, ComplexClipGoesAsAPathOncePerClipId) {
    CLIPOBJ* a = vx::engine::CreateClip(DC_COMPLEX, RECTL{0, 0, 2, 3}, {RECTL{0, 0, 2, 3}});
    CLIPOBJ* b = vx::engine::CreateClip(DC_COMPLEX, RECTL{0, 0, 2, 3}, {RECTL{0, 0, 2, 3}});
    const uint8_t* first = corvel::SetClipState(pdev, a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(corvel::SetClipState(pdev, a), first);
    ASSERT_NE(corvel::SetClipState(pdev, b), nullptr);  // another clip id
    EXPECT_EQ(vx::engine::OutstandingClipPaths(), 0u);  // every path given back
    // No path from the engine: the failure value, nothing written.
    vx::engine::FailCall("CLIPOBJ_ppoGetPath");
    EXPECT_TRUE(corvel::ClipStateFailed(corvel::SetClipState(pdev, a)));
    // The box 0,0-2,3 in 28.4: one closed sub-path of three lines, kind 5.
    Expect e;
    for (int i = 0; i < 2; ++i) {
        e.u8({0x12, 0, 0x0D, 0}).u32(76).rect(0, 0, 2, 3).u32(12);
        e.u32(3).u32(0).u32(0).u32(0).u32(32).u32(0).u32(0).u32(32).u32(48).u32(0).u32(0).u32(48);
    }
    EXPECT_EQ(Flush(), e.b);
    vx::engine::DeleteClip(a);
    vx::engine::DeleteClip(b);
}

TEST_F(DrawingState, ClipCacheHelpers) {
    corvel::ClipCache* cache = pdev->clipCache;
    const RECTL r{1, 2, 3, 4}, other{1, 2, 3, 5};
    const uint8_t mark = 0;
    EXPECT_EQ(corvel::FindClipCache(cache, 0, corvel::kClipRect, &r), nullptr);
    corvel::StoreClipCache(cache, 9, &mark, corvel::kClipRect, &r);
    EXPECT_EQ(corvel::FindClipCache(cache, 0, corvel::kClipRect, &r), &mark);
    EXPECT_EQ(corvel::FindClipCache(cache, 9, corvel::kClipRect, &other), nullptr);
    EXPECT_EQ(corvel::FindClipCache(cache, 9, corvel::kClipPath, nullptr), nullptr);
    corvel::StoreClipCache(cache, 9, &mark, corvel::kClipPath, nullptr);
    EXPECT_EQ(corvel::FindClipCache(cache, 9, corvel::kClipPath, nullptr), &mark);
    EXPECT_EQ(corvel::FindClipCache(cache, 0, corvel::kClipPath, nullptr), nullptr);  // id 0 never matches
    corvel::InvalidateClipCache(cache);
    EXPECT_EQ(corvel::FindClipCache(cache, 9, corvel::kClipPath, nullptr), nullptr);
    EXPECT_EQ(cache->kind, corvel::kClipPath);  // the kind survives
}

// ---- clip regions as spans ----------------------------------------------------------------------

TEST_F(DrawingState, ClipRegionAsSixteenBitSpans) {
    // Two rectangles: lines 0-1 from x 0 to 2, line 10 from x 5 to 6.
    CLIPOBJ* clip = vx::engine::CreateClip(DC_COMPLEX, RECTL{0, 0, 7, 11}, {RECTL{0, 0, 3, 2}, RECTL{5, 10, 7, 11}});
    const RECTL target{1, 1, 6, 11};
    ASSERT_NE(corvel::EmitClipRegion(stream, clip, &target), nullptr);
    Expect e;
    e.u8({0x13, 0, 0x0A, 0}).u32(44).rect(1, 1, 6, 11);
    e.u16(0).u16(0).u16(2).u16(1).u16(0).u16(2).u16(10).u16(5).u16(6).zeros(2);
    EXPECT_EQ(Flush(), e.b);
    vx::engine::DeleteClip(clip);
}

TEST_F(DrawingState, WideTargetOrRegionGivesThirtyTwoBitSpans) {
    struct Row {
        const char* what;
        RECTL region, target;
        int32_t y, left, right;
    };
    const Row rows[] = {
        // The target's right edge 32,768 switches.
        {"target", {0, 0, 2, 1}, {0, 0, 32768, 10}, 0, 0, 1},
        // A small target over a region beyond 32,767 on a long page: the
        // spans' own coordinates switch, so none is cut to 16 bits.
        {"region x", {40000, 5, 40002, 6}, {0, 0, 100, 100}, 5, 40000, 40001},
        {"region y", {0, 40000, 1, 40001}, {0, 0, 100, 100}, 40000, 0, 0},
    };
    for (const Row& r : rows) {
        corveltest::g_output.clear();
        CLIPOBJ* clip = vx::engine::CreateClip(DC_COMPLEX, r.region, {r.region});
        ASSERT_NE(corvel::EmitClipRegion(stream, clip, &r.target), nullptr) << r.what;
        Expect e;
        e.u8({0x13, 0, 0x1A, 0}).u32(36).rect(r.target.left, r.target.top, r.target.right, r.target.bottom);
        e.u32(r.y).u32(r.left).u32(r.right);
        EXPECT_EQ(Flush(), e.b) << r.what;
        const vdlxstream::JobStream s = Decode();
        ASSERT_EQ(s.records.size(), 1u) << r.what;
        ASSERT_EQ(s.records[0].spans.size(), 1u) << r.what;
        EXPECT_EQ(s.records[0].spans[0].left, r.left) << r.what;
        vx::engine::DeleteClip(clip);
    }
}

TEST_F(DrawingState, LargeRegionsSplitAtTwoThousandSpans) {
    struct Row {
        int lines;
        std::vector<int> flags;
        std::vector<uint32_t> lengths;
    };
    const Row rows[] = {
        {4500, {0x02, 0x04, 0x0C}, {12024, 12024, 3024}},
        {2000, {0x0A}, {12024}},
        {2001, {0x02, 0x0C}, {12024, 32}},
    };
    for (const Row& r : rows) {
        corveltest::g_output.clear();
        // Two rectangles, so the split falls inside one of them.
        CLIPOBJ* clip = vx::engine::CreateClip(DC_COMPLEX, RECTL{0, 0, 11, r.lines},
                                               {RECTL{0, 0, 11, 1000}, RECTL{0, 1000, 11, r.lines}});
        const RECTL target{0, 0, 20, r.lines};
        ASSERT_NE(corvel::EmitClipRegion(stream, clip, &target), nullptr) << r.lines;
        Flush();
        const vdlxstream::JobStream s = Decode();
        ASSERT_EQ(s.records.size(), r.flags.size()) << r.lines;
        for (size_t i = 0; i < r.flags.size(); ++i) {
            EXPECT_EQ(s.records[i].Get("flags"), r.flags[i]) << r.lines << " record " << i;
            EXPECT_EQ(s.records[i].length, r.lengths[i]) << r.lines << " record " << i;
        }
        EXPECT_EQ(s.records.back().spans.back().y, r.lines - 1);
        EXPECT_EQ(s.records.back().spans.back().right, 10);
        vx::engine::DeleteClip(clip);
    }
}

TEST_F(DrawingState, EmptyRegionWritesNothing) {
    CLIPOBJ* clip = vx::engine::CreateClip(DC_COMPLEX, RECTL{0, 0, 0, 0}, {});
    const RECTL target{0, 0, 10, 10};
    EXPECT_EQ(corvel::EmitClipRegion(stream, clip, &target), nullptr);
    EXPECT_TRUE(Flush().empty());
    vx::engine::DeleteClip(clip);
}

TEST_F(DrawingState, PathsAboveFiveThousandCurvesNeedTheSwitch) {
    PATHOBJ small{0, 5000}, large{0, 5001};
    EXPECT_TRUE(corvel::CanEmitPath(pdev, &large));
    pdev->largePath = 1;
    EXPECT_TRUE(corvel::CanEmitPath(pdev, &small));
    EXPECT_FALSE(corvel::CanEmitPath(pdev, &large));
}

// ---- through a print job ------------------------------------------------------------------------

class DrawingStateJob : public corveltest::PrintJobTest {};

TEST_F(DrawingStateJob, EveryPageSendsItsOwnState) {
    InstallSpool("VxSplFull.dll");
    Capture();
    corvel::DevicePdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    ASSERT_NE(pdev->clipCache, nullptr);
    SURFOBJ* so = Surface(pdev);
    ASSERT_TRUE(corvel::DrvStartDoc(so, const_cast<LPWSTR>(u"State"), 1));
    CLIPOBJ* rect = vx::engine::CreateClip(DC_RECT, RECTL{0, 0, 50, 60});
    for (int page = 0; page < 2; ++page) {
        ASSERT_TRUE(corvel::DrvStartPage(so));
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(corvel::SetRopState(pdev, 0xCC));
            ASSERT_TRUE(corvel::SetMixState(pdev, 13));
            ASSERT_NE(corvel::SetClipState(pdev, rect), nullptr);
        }
        ASSERT_TRUE(corvel::DrvSendPage(so));
    }
    ASSERT_TRUE(corvel::DrvEndDoc(so, 0));
    const auto s = Decoded();
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_EQ(Opcodes(s), "60 31 32 10 61 60 31 32 10 61");
    vx::engine::DeleteClip(rect);
}

}  // namespace
