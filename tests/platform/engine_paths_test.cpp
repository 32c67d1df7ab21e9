// The stand-in engine's path drawing on bitmaps: fills by both rules,
// cosmetic and geometric strokes with their caps, Bezier curves, the clip,
// the mix, and the calls it refuses, against pixels worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/control.h"

namespace {

using namespace vx::engine;

constexpr ULONG kWhite = 0xFFFFFF;
constexpr MIX kCopy = R2_COPYPEN | (R2_COPYPEN << 8);

POINTFIX Px(LONG x, LONG y) { return POINTFIX{x * 16, y * 16}; }

PathBatch Figure(std::vector<POINTFIX> points, bool closed, FLONG more = 0) {
    PathBatch b;
    b.flags = PD_BEGINSUBPATH | PD_ENDSUBPATH | (closed ? PD_CLOSEFIGURE : 0) | more;
    b.points = std::move(points);
    return b;
}

class EnginePaths : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngine();
        h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{40, 40}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
        ASSERT_NE(h, nullptr);
        so = EngLockSurface(h);
        RECTL all{0, 0, 40, 40};
        ASSERT_TRUE(EngEraseSurface(so, &all, kWhite));
        BrushSpec spec;
        spec.solidColor = 0x123456;
        brush = CreateBrush(spec);
    }
    void TearDown() override {
        for (PATHOBJ* p : paths) DeletePathObject(p);
        DeleteBrush(brush);
        EngUnlockSurface(so);
        EngDeleteSurface(h);
        for (const LogEntry& e : Faults()) ADD_FAILURE() << "fault: " << e.call << ": " << e.detail;
    }
    PATHOBJ* Path(std::vector<PathBatch> batches) {
        paths.push_back(CreatePath(batches));
        return paths.back();
    }
    // Rows as text: '#' the brush's colour, '.' white, '?' anything else.
    std::string Row(LONG y, LONG from, LONG to) const {
        std::string s;
        for (LONG x = from; x < to; ++x) {
            const ULONG p = PixelAt(so, x, y);
            s += p == 0x123456 ? '#' : p == kWhite ? '.' : '?';
        }
        return s;
    }
    size_t Painted() const {
        size_t n = 0;
        for (LONG y = 0; y < 40; ++y)
            for (LONG x = 0; x < 40; ++x) n += PixelAt(so, x, y) != kWhite;
        return n;
    }
    static LINEATTRS Geometric(float width, ULONG cap) {
        LINEATTRS la{};
        la.fl = LA_GEOMETRIC;
        la.elWidth.e = width;
        la.iEndCap = cap;
        la.iJoin = JOIN_ROUND;
        return la;
    }

    HSURF h = nullptr;
    SURFOBJ* so = nullptr;
    BRUSHOBJ* brush = nullptr;
    std::vector<PATHOBJ*> paths;
};

TEST_F(EnginePaths, ARectangleFillsThePixelsWhoseCentresItHolds) {
    // 2,3 - 6,5: columns 2..5, rows 3..4.
    ASSERT_TRUE(EngFillPath(so, Path({Figure({Px(2, 3), Px(6, 3), Px(6, 5), Px(2, 5)}, true)}), nullptr, brush,
                            nullptr, kCopy, FP_ALTERNATEMODE));
    EXPECT_EQ(Row(2, 0, 8), "........");
    EXPECT_EQ(Row(3, 0, 8), "..####..");
    EXPECT_EQ(Row(4, 0, 8), "..####..");
    EXPECT_EQ(Row(5, 0, 8), "........");
    EXPECT_EQ(Painted(), 8u);
}

TEST_F(EnginePaths, TheFillRuleDecidesTheOverlap) {
    // Two squares drawn the same way round, the second inside the first:
    // the alternate rule leaves the inner one white, the winding rule fills it.
    auto square = [](LONG l, LONG t, LONG r, LONG b) { return Figure({Px(l, t), Px(r, t), Px(r, b), Px(l, b)}, true); };
    for (FLONG mode : {FLONG(FP_ALTERNATEMODE), FLONG(FP_WINDINGMODE)}) {
        RECTL all{0, 0, 40, 40};
        EngEraseSurface(so, &all, kWhite);
        ASSERT_TRUE(EngFillPath(so, Path({square(0, 0, 10, 10), square(3, 3, 7, 7)}), nullptr, brush, nullptr, kCopy,
                                mode));
        EXPECT_EQ(Row(5, 0, 11), mode == FP_WINDINGMODE ? "##########." : "###....###.");
    }
}

TEST_F(EnginePaths, CosmeticAndGeometricStrokes) {
    struct Case {
        const char* what;
        LINEATTRS la;
        LONG firstRow, lastRow;      // rows painted
        LONG firstColumn, lastColumn;  // of row 10
    };
    LINEATTRS cosmetic{};
    cosmetic.elWidth.l = 1;
    const Case cases[] = {
        {"cosmetic", cosmetic, 10, 10, 5, 15},
        {"width 4, flat", Geometric(4, ENDCAP_BUTT), 8, 11, 5, 15},
        {"width 4, square", Geometric(4, ENDCAP_SQUARE), 8, 11, 3, 17},
        {"width 4, round", Geometric(4, ENDCAP_ROUND), 8, 11, 4, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RECTL all{0, 0, 40, 40};
        EngEraseSurface(so, &all, kWhite);
        LINEATTRS la = c.la;
        // Drawn right to left: the same pixels as left to right.
        ASSERT_TRUE(EngStrokePath(so, Path({Figure({Px(15, 10), Px(5, 10)}, false)}), nullptr, nullptr, brush,
                                  nullptr, &la, kCopy));
        for (LONG y = 0; y < 40; ++y) {
            const bool painted = Row(y, 0, 40).find('#') != std::string::npos;
            EXPECT_EQ(painted, y >= c.firstRow && y <= c.lastRow) << "row " << y;
        }
        const std::string row = Row(10, 0, 40);
        EXPECT_EQ(LONG(row.find('#')), c.firstColumn);
        EXPECT_EQ(LONG(row.rfind('#')), c.lastColumn);
    }
    // A transform scales a geometric width: 2 x 2 is 4 rows.
    XFORMOBJ* twice = CreateXform(XFORML{2, 0, 0, 2, 0, 0});
    RECTL all{0, 0, 40, 40};
    EngEraseSurface(so, &all, kWhite);
    LINEATTRS two = Geometric(2, ENDCAP_BUTT);
    ASSERT_TRUE(EngStrokePath(so, Path({Figure({Px(5, 20), Px(15, 20)}, false)}), nullptr, twice, brush, nullptr,
                              &two, kCopy));
    EXPECT_EQ(Painted(), 4u * 11u);
    DeleteXform(twice);
}

TEST_F(EnginePaths, JoinsOfAGeometricPen) {
    // A right angle of width 4 at 16,4: only a miter join reaches the outer
    // corner (pixel 17,2); every join fills the inside of the corner.
    for (ULONG join : {ULONG(JOIN_ROUND), ULONG(JOIN_BEVEL), ULONG(JOIN_MITER)}) {
        RECTL all{0, 0, 40, 40};
        EngEraseSurface(so, &all, kWhite);
        LINEATTRS la = Geometric(4, ENDCAP_BUTT);
        la.iJoin = join;
        la.eMiterLimit = 10;
        ASSERT_TRUE(EngStrokePath(so, Path({Figure({Px(4, 4), Px(16, 4), Px(16, 16)}, false)}), nullptr, nullptr,
                                  brush, nullptr, &la, kCopy));
        EXPECT_EQ(PixelAt(so, 17, 2), join == JOIN_MITER ? 0x123456u : kWhite) << join;
        EXPECT_EQ(PixelAt(so, 15, 5), 0x123456u) << join;
        EXPECT_EQ(PixelAt(so, 16, 3), 0x123456u) << join;  // within every join
    }
    // A sharp corner's miter reaches far: up 4.1 half widths from 8,6 for the
    // peak of 6,14 - 8,6 - 10,14 (turning by 2 x atan(1/4)).
    RECTL page{0, 0, 40, 40};
    EngEraseSurface(so, &page, kWhite);
    LINEATTRS sharp = Geometric(4, ENDCAP_BUTT);
    sharp.iJoin = JOIN_MITER;
    sharp.eMiterLimit = 10;
    ASSERT_TRUE(EngStrokePath(so, Path({Figure({Px(6, 14), Px(8, 6), Px(10, 14)}, false)}), nullptr, nullptr, brush,
                              nullptr, &sharp, kCopy));
    EXPECT_EQ(PixelAt(so, 8, 0), 0x123456u);
    EXPECT_EQ(PixelAt(so, 8, 5), 0x123456u);
    // A miter longer than the limit is cut to a bevel.
    RECTL all{0, 0, 40, 40};
    EngEraseSurface(so, &all, kWhite);
    LINEATTRS la = Geometric(4, ENDCAP_BUTT);
    la.iJoin = JOIN_MITER;
    la.eMiterLimit = 1.2f;  // a right angle's miter is 1.41 half widths
    ASSERT_TRUE(EngStrokePath(so, Path({Figure({Px(4, 4), Px(16, 4), Px(16, 16)}, false)}), nullptr, nullptr, brush,
                              nullptr, &la, kCopy));
    EXPECT_EQ(PixelAt(so, 17, 2), kWhite);
}

TEST_F(EnginePaths, AGeometricStyleCutsTheLineIntoDashes) {
    FLOAT_LONG style[2] = {{.e = 4}, {.e = 2}};
    LINEATTRS la = Geometric(1, ENDCAP_BUTT);
    la.cstyle = 2;
    la.pstyle = style;
    ASSERT_TRUE(EngStrokePath(so, Path({Figure({Px(0, 5), Px(20, 5)}, false)}), nullptr, nullptr, brush, nullptr, &la,
                              kCopy));
    EXPECT_EQ(Row(5, 0, 22), "#####.#####.#####.###.");
    // Beginning with a gap.
    RECTL all{0, 0, 40, 40};
    EngEraseSurface(so, &all, kWhite);
    la.fl |= LA_STARTGAP;
    ASSERT_TRUE(EngStrokePath(so, Path({Figure({Px(0, 5), Px(20, 5)}, false)}), nullptr, nullptr, brush, nullptr, &la,
                              kCopy));
    EXPECT_EQ(Row(5, 0, 22), "....###...###...###...");
}

TEST_F(EnginePaths, BezierCurvesAreFlattened) {
    // A circle of radius 8 about 20,20 in four curves (control distance 4.4).
    const LONG k = 71;  // 4.4 pixels in 28.4
    auto p = [](LONG x, LONG y) { return POINTFIX{x, y}; };
    const LONG c = 20 * 16, r = 8 * 16;
    PathBatch start;
    start.flags = PD_BEGINSUBPATH;
    start.points = {p(c + r, c)};
    PathBatch curves;
    curves.flags = PD_BEZIERS | PD_ENDSUBPATH | PD_CLOSEFIGURE;
    curves.points = {p(c + r, c + k), p(c + k, c + r), p(c, c + r), p(c - k, c + r), p(c - r, c + k), p(c - r, c),
                     p(c - r, c - k), p(c - k, c - r), p(c, c - r), p(c + k, c - r), p(c + r, c - k), p(c + r, c)};
    ASSERT_TRUE(EngFillPath(so, Path({start, curves}), nullptr, brush, nullptr, kCopy, FP_WINDINGMODE));
    // Row 20 from 12 to 27; the corners of the bounding square stay white.
    EXPECT_EQ(Row(20, 10, 30), "..################..");
    EXPECT_EQ(Row(13, 12, 13), ".");
    EXPECT_EQ(Row(26, 26, 27), ".");
    // About pi r^2 = 201 pixels.
    EXPECT_NEAR(double(Painted()), 201.0, 12.0);
}

TEST_F(EnginePaths, ClipAndMix) {
    PATHOBJ* box = Path({Figure({Px(0, 0), Px(10, 0), Px(10, 10), Px(0, 10)}, true)});
    CLIPOBJ* clip = CreateClip(DC_RECT, RECTL{2, 2, 4, 4});
    ASSERT_TRUE(EngFillPath(so, box, clip, brush, nullptr, kCopy, 0));
    EXPECT_EQ(Painted(), 4u);
    EXPECT_EQ(Row(2, 0, 6), "..##..");
    DeleteClip(clip);
    // R2_NOT inverts the page whatever the brush: white turns black.
    ASSERT_TRUE(EngFillPath(so, box, nullptr, brush, nullptr, R2_NOT | (R2_NOT << 8), 0));
    EXPECT_EQ(PixelAt(so, 0, 0), 0x000000u);
    EXPECT_EQ(PixelAt(so, 2, 2), 0x123456u ^ 0xFFFFFFu);
    EXPECT_EQ(PixelAt(so, 10, 10), kWhite);
}

TEST_F(EnginePaths, StrokeAndFillDrawsTheFillThenThePen) {
    BrushSpec spec;
    spec.solidColor = 0x00FF00;
    BRUSHOBJ* fill = CreateBrush(spec);
    LINEATTRS la{};
    la.elWidth.l = 1;
    ASSERT_TRUE(EngStrokeAndFillPath(so, Path({Figure({Px(2, 2), Px(12, 2), Px(12, 12), Px(2, 12)}, true)}), nullptr,
                                     nullptr, brush, &la, fill, nullptr, kCopy, FP_ALTERNATEMODE));
    EXPECT_EQ(PixelAt(so, 7, 7), 0x00FF00u);
    EXPECT_EQ(PixelAt(so, 2, 7), 0x123456u);   // the left edge under the pen
    EXPECT_EQ(PixelAt(so, 12, 7), 0x123456u);  // the right edge too
    EXPECT_EQ(PixelAt(so, 13, 7), kWhite);
    DeleteBrush(fill);
}

TEST_F(EnginePaths, WhatIsNotDrawnAnswersFalse) {
    PATHOBJ* line = Path({Figure({Px(0, 5), Px(20, 5)}, false)});
    FLOAT_LONG style[2] = {{.l = 3}, {.l = 1}};
    LINEATTRS styled{};
    styled.fl = LA_STYLED;
    styled.elWidth.l = 1;
    styled.cstyle = 2;
    styled.pstyle = style;
    EXPECT_FALSE(EngStrokePath(so, line, nullptr, nullptr, brush, nullptr, &styled, kCopy));
    LINEATTRS plain{};
    plain.elWidth.l = 1;
    SetPathAnswer(FALSE);
    EXPECT_FALSE(EngStrokePath(so, line, nullptr, nullptr, brush, nullptr, &plain, kCopy));
    EXPECT_EQ(Painted(), 0u);
    SetPathAnswer(TRUE);
    // No brush is the caller's fault.
    EXPECT_FALSE(EngFillPath(so, line, nullptr, nullptr, nullptr, kCopy, 0));
    ASSERT_EQ(Faults().size(), 1u);
    EXPECT_EQ(Faults()[0].call, "EngFillPath");
    ClearCallLog();
}

}  // namespace
