// The stand-in engine's bitmaps and bit-block operations with real pixels:
// for each format (1, 4, 8, 16, 24 and 32 bits per pixel) a copy, a stretch,
// a mirrored stretch, a masked copy and an erase, against pixels worked out
// by hand; the memory layout of each format; colour translation; and the
// driver faults of rectangles beyond a surface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/control.h"

namespace {

using namespace vx::engine;

// A bitmap of the engine, locked.
struct Bitmap {
    HSURF h = nullptr;
    SURFOBJ* so = nullptr;
    Bitmap(ULONG format, LONG w, LONG h_, FLONG fl = BMF_TOPDOWN) {
        h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{w, h_}, 0, format, fl, nullptr));
        so = h ? EngLockSurface(h) : nullptr;
    }
    ~Bitmap() {
        if (so) EngUnlockSurface(so);
        if (h) EngDeleteSurface(h);
    }
    void Fill(const std::vector<std::vector<ULONG>>& rows) {
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x)
                SetPixelAt(so, static_cast<LONG>(x), static_cast<LONG>(y), rows[y][x]);
    }
    std::vector<std::vector<ULONG>> Rows() const {
        std::vector<std::vector<ULONG>> out(static_cast<size_t>(so->sizlBitmap.cy));
        for (LONG y = 0; y < so->sizlBitmap.cy; ++y)
            for (LONG x = 0; x < so->sizlBitmap.cx; ++x) out[static_cast<size_t>(y)].push_back(PixelAt(so, x, y));
        return out;
    }
};

class EngineBltTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override {
        if (expectFaults_) return;
        for (const LogEntry& e : Faults()) ADD_FAILURE() << "driver fault: " << e.call << ": " << e.detail;
    }
    bool expectFaults_ = false;
};

// Four distinct pixel values a, b, c, d and a fifth e of each format, and its white.
struct Format {
    const char* name;
    ULONG format;
    ULONG a, b, c, d, e;
    ULONG white;
};
const Format kFormats[] = {
    {"1bpp", BMF_1BPP, 1, 0, 0, 1, 1, 0x1},
    {"4bpp", BMF_4BPP, 0x1, 0x2, 0xC, 0xF, 0x7, 0xF},
    {"8bpp", BMF_8BPP, 0x11, 0x22, 0xCC, 0xFE, 0x77, 0xFF},
    {"16bpp", BMF_16BPP, 0x7C00, 0x03E0, 0x001F, 0x1234, 0x4321, 0xFFFF},
    {"24bpp", BMF_24BPP, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xABCDEF, 0xFFFFFF},
    {"32bpp", BMF_32BPP, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x12345678, 0x89ABCDEF, 0xFFFFFFFF},
};

using Rows = std::vector<std::vector<ULONG>>;

TEST_F(EngineBltTest, CopyPlacesTheSourceAtTheTarget) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        Bitmap src(f.format, 2, 2), dst(f.format, 4, 3);
        src.Fill({{f.a, f.b}, {f.c, f.d}});
        RECTL r{1, 1, 3, 3};
        POINTL p{0, 0};
        ASSERT_TRUE(EngCopyBits(dst.so, src.so, nullptr, nullptr, &r, &p));
        EXPECT_EQ(dst.Rows(), (Rows{{0, 0, 0, 0}, {0, f.a, f.b, 0}, {0, f.c, f.d, 0}}));
        // The same through EngBitBlt with the copy ROP4.
        Bitmap dst2(f.format, 4, 3);
        ASSERT_TRUE(EngBitBlt(dst2.so, src.so, nullptr, nullptr, nullptr, &r, &p, nullptr, nullptr, nullptr, 0xCCCC));
        EXPECT_EQ(dst2.Rows(), dst.Rows());
    }
}

TEST_F(EngineBltTest, StretchRepeatsTheNearestSourcePixel) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        Bitmap src(f.format, 2, 1), dst(f.format, 4, 2);
        src.Fill({{f.a, f.b}});
        RECTL d{0, 0, 4, 2}, s{0, 0, 2, 1};
        ASSERT_TRUE(EngStretchBlt(dst.so, src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr,
                                  COLORONCOLOR));
        EXPECT_EQ(dst.Rows(), (Rows{{f.a, f.a, f.b, f.b}, {f.a, f.a, f.b, f.b}}));
        // Shrinking takes every other pixel (the centre of each pair).
        Bitmap wide(f.format, 4, 1), narrow(f.format, 2, 1);
        wide.Fill({{f.a, f.b, f.c, f.d}});
        RECTL nd{0, 0, 2, 1}, ns{0, 0, 4, 1};
        ASSERT_TRUE(EngStretchBlt(narrow.so, wide.so, nullptr, nullptr, nullptr, nullptr, nullptr, &nd, &ns, nullptr,
                                  HALFTONE));
        EXPECT_EQ(narrow.Rows(), (Rows{{f.b, f.d}}));
    }
}

TEST_F(EngineBltTest, InvertedDestinationRectangleMirrors) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        Bitmap src(f.format, 4, 2), dst(f.format, 4, 2);
        src.Fill({{f.a, f.b, f.c, f.d}, {f.e, f.e, f.a, f.a}});
        RECTL d{4, 0, 0, 2}, s{0, 0, 4, 2};  // left > right: mirrored left to right
        ASSERT_TRUE(EngStretchBlt(dst.so, src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr,
                                  COLORONCOLOR));
        EXPECT_EQ(dst.Rows(), (Rows{{f.d, f.c, f.b, f.a}, {f.a, f.a, f.e, f.e}}));
        RECTL v{0, 2, 4, 0};  // top > bottom: upside down
        ASSERT_TRUE(EngStretchBlt(dst.so, src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &v, &s, nullptr,
                                  COLORONCOLOR));
        EXPECT_EQ(dst.Rows(), (Rows{{f.e, f.e, f.a, f.a}, {f.a, f.b, f.c, f.d}}));
    }
}

TEST_F(EngineBltTest, MaskChoosesBetweenSourceAndDestination) {
    Bitmap mask(BMF_1BPP, 2, 2);
    mask.Fill({{1, 0}, {0, 1}});
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        Bitmap src(f.format, 2, 2);
        src.Fill({{f.a, f.b}, {f.c, f.d}});
        // 0xAACC: the source where the mask is set, the destination elsewhere.
        Bitmap dst(f.format, 2, 2);
        dst.Fill({{f.e, f.e}, {f.e, f.e}});
        RECTL r{0, 0, 2, 2};
        POINTL p{0, 0}, m{0, 0};
        ASSERT_TRUE(EngBitBlt(dst.so, src.so, mask.so, nullptr, nullptr, &r, &p, &m, nullptr, nullptr, 0xAACC));
        EXPECT_EQ(dst.Rows(), (Rows{{f.a, f.e}, {f.e, f.d}}));
        // 0xCCAA through EngStretchBltROP: the other way round.
        Bitmap dst2(f.format, 2, 2);
        dst2.Fill({{f.e, f.e}, {f.e, f.e}});
        RECTL s{0, 0, 2, 2};
        ASSERT_TRUE(EngStretchBltROP(dst2.so, src.so, mask.so, nullptr, nullptr, nullptr, nullptr, &r, &s, &m,
                                     COLORONCOLOR, nullptr, 0xCCAA));
        EXPECT_EQ(dst2.Rows(), (Rows{{f.e, f.b}, {f.c, f.e}}));
        // A stretched mask follows the source: 2x2 to 4x2, each mask pixel twice.
        Bitmap dst3(f.format, 4, 2);
        dst3.Fill({{f.e, f.e, f.e, f.e}, {f.e, f.e, f.e, f.e}});
        RECTL wide{0, 0, 4, 2};
        ASSERT_TRUE(EngStretchBlt(dst3.so, src.so, mask.so, nullptr, nullptr, nullptr, nullptr, &wide, &s, &m,
                                  COLORONCOLOR));
        EXPECT_EQ(dst3.Rows(), (Rows{{f.a, f.a, f.e, f.e}, {f.e, f.e, f.d, f.d}}));
    }
}

TEST_F(EngineBltTest, InvertingMaskRop) {
    // 0x6666: source XOR destination everywhere (no mask needed).
    Bitmap src(BMF_8BPP, 2, 1), dst(BMF_8BPP, 2, 1);
    src.Fill({{0x0F, 0xF0}});
    dst.Fill({{0xFF, 0xFF}});
    RECTL r{0, 0, 2, 1};
    POINTL p{0, 0};
    ASSERT_TRUE(EngBitBlt(dst.so, src.so, nullptr, nullptr, nullptr, &r, &p, nullptr, nullptr, nullptr, 0x6666));
    EXPECT_EQ(dst.Rows(), (Rows{{0xF0, 0x0F}}));
}

TEST_F(EngineBltTest, EraseFillsTheRectangleWithWhite) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        Bitmap b(f.format, 4, 4);
        RECTL r{1, 1, 3, 3};
        ASSERT_TRUE(EngEraseSurface(b.so, &r, 0xFFFFFFFF));
        EXPECT_EQ(b.Rows(), (Rows{{0, 0, 0, 0}, {0, f.white, f.white, 0}, {0, f.white, f.white, 0}, {0, 0, 0, 0}}));
    }
}

TEST_F(EngineBltTest, SolidBrushPatternCopy) {
    Bitmap dst(BMF_24BPP, 3, 1);
    BrushSpec spec;
    spec.solidColor = 0x00FF00;
    BRUSHOBJ* pbo = CreateBrush(spec);
    RECTL r{1, 0, 3, 1};
    ASSERT_TRUE(EngBitBlt(dst.so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, pbo, nullptr, 0xF0F0));
    EXPECT_EQ(dst.Rows(), (Rows{{0, 0x00FF00, 0x00FF00}}));
    DeleteBrush(pbo);
}

// A colour drawn on a 1-bit bitmap lands as the index of its nearest colour
// in the palette: the device's default palette when the bitmap is associated
// with a device (here white first, black second), black and white when it is
// not. Yellow and cyan are nearer white, red, green and blue nearer black,
// whatever the low bit of their blue byte; a 24-bit source maps alike.
TEST_F(EngineBltTest, OneBitColoursTakeTheNearestPaletteColour) {
    ULONG inverted[2] = {0xFFFFFF, 0x000000};
    HPALETTE palette = EngCreatePalette(PAL_INDEXED, 2, inverted, 0, 0, 0);
    ASSERT_NE(palette, nullptr);
    HDEV hdev = NewDevice();
    BindDevice(hdev, reinterpret_cast<DHPDEV>(0x99), palette);
    struct Case {
        ULONG colour;
        ULONG plain, onDevice;  // the pixel on a bitmap of no device, and on the device's
    } const cases[] = {
        {0xFFFF00, 1, 0}, {0x00FFFF, 1, 0}, {0xC0C0C0, 1, 0}, {0xFF0000, 0, 1},
        {0x00FF00, 0, 1}, {0x0000FF, 0, 1}, {0x000001, 0, 1}, {0xFFFFFE, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour);
        Bitmap plain(BMF_1BPP, 1, 1), device(BMF_1BPP, 1, 1), source(BMF_24BPP, 1, 1), copied(BMF_1BPP, 1, 1);
        ASSERT_TRUE(EngAssociateSurface(device.h, hdev, 0));
        BrushSpec spec;
        spec.solidColor = c.colour;
        BRUSHOBJ* pbo = CreateBrush(spec);
        RECTL r{0, 0, 1, 1};
        ASSERT_TRUE(EngBitBlt(plain.so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, pbo, nullptr, 0xF0F0));
        ASSERT_TRUE(EngBitBlt(device.so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, pbo, nullptr, 0xF0F0));
        DeleteBrush(pbo);
        source.Fill({{c.colour}});
        POINTL origin{0, 0};
        ASSERT_TRUE(EngCopyBits(copied.so, source.so, nullptr, nullptr, &r, &origin));
        EXPECT_EQ(plain.Rows(), (Rows{{c.plain}}));
        EXPECT_EQ(device.Rows(), (Rows{{c.onDevice}}));
        EXPECT_EQ(copied.Rows(), (Rows{{c.plain}}));
    }
    ForgetDevice(hdev);
    EXPECT_TRUE(EngDeletePalette(palette));
}

TEST_F(EngineBltTest, PatternBrushTilesFromTheBrushOrigin) {
    // A 2x1 1-bit pattern, translated to 24 bits, tiled from origin x = 1.
    Bitmap pat(BMF_1BPP, 2, 1);
    pat.Fill({{1, 0}});
    XLATEOBJ* pxlo = CreateXlate(0, PAL_INDEXED, PAL_BGR, {0x0000FF, 0x00FF00});
    BrushSpec spec;
    spec.pattern = pat.so;
    spec.xlate = pxlo;
    BRUSHOBJ* pbo = CreateBrush(spec);
    Bitmap dst(BMF_24BPP, 4, 1);
    RECTL r{0, 0, 4, 1};
    POINTL org{1, 0};
    ASSERT_TRUE(EngBitBlt(dst.so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, pbo, &org, 0xF0F0));
    EXPECT_EQ(dst.Rows(), (Rows{{0x0000FF, 0x00FF00, 0x0000FF, 0x00FF00}}));
    DeleteBrush(pbo);
    DeleteXlate(pxlo);
}

TEST_F(EngineBltTest, ClipLimitsTheDrawing) {
    Bitmap src(BMF_8BPP, 4, 1), dst(BMF_8BPP, 4, 1);
    src.Fill({{1, 2, 3, 4}});
    CLIPOBJ* pco = CreateClip(DC_COMPLEX, RECTL{0, 0, 4, 1}, {{0, 0, 1, 1}, {3, 0, 4, 1}});
    RECTL r{0, 0, 4, 1};
    POINTL p{0, 0};
    ASSERT_TRUE(EngCopyBits(dst.so, src.so, pco, nullptr, &r, &p));
    EXPECT_EQ(dst.Rows(), (Rows{{1, 0, 0, 4}}));
    DeleteClip(pco);
}

TEST_F(EngineBltTest, ATargetReachingPastTheSurfaceIsDrawnWhereAClipInsideItLets) {
    // A page's call on a band: the target runs above and below the 4 x 2
    // band, the clip keeps to it; stretched pixels come from where they
    // would on the whole target.
    Bitmap src(BMF_8BPP, 1, 4), dst(BMF_8BPP, 4, 2);
    src.Fill({{1}, {2}, {3}, {4}});
    struct Case {
        const char* what;
        RECTL target, clip;
        Rows rows;
    } cases[] = {
        {"copy, rows 1 and 2 of the source", {1, -1, 2, 3}, {0, 0, 4, 2}, {{0, 2, 0, 0}, {0, 3, 0, 0}}},
        {"stretched twice as high", {2, -3, 3, 5}, {0, 0, 4, 2}, {{0, 0, 2, 0}, {0, 0, 3, 0}}},
        {"clip of the lower row only", {1, -1, 2, 3}, {1, 1, 4, 2}, {{0, 0, 0, 0}, {0, 3, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap band(BMF_8BPP, 4, 2);
        CLIPOBJ* pco = CreateClip(DC_RECT, c.clip);
        RECTL target = c.target, source{0, 0, 1, 4};
        ASSERT_TRUE(EngStretchBlt(band.so, src.so, nullptr, pco, nullptr, nullptr, nullptr, &target, &source, nullptr,
                                  COLORONCOLOR));
        EXPECT_EQ(band.Rows(), c.rows);
        DeleteClip(pco);
    }
    // Without a clip, or with one reaching past the surface, it stays a fault.
    expectFaults_ = true;
    RECTL past{1, -1, 2, 3}, source{0, 0, 1, 4};
    EXPECT_FALSE(EngStretchBlt(dst.so, src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &past, &source, nullptr,
                               COLORONCOLOR));
    CLIPOBJ* wide = CreateClip(DC_RECT, RECTL{0, -1, 4, 2});
    EXPECT_FALSE(EngStretchBlt(dst.so, src.so, nullptr, wide, nullptr, nullptr, nullptr, &past, &source, nullptr,
                               COLORONCOLOR));
    DeleteClip(wide);
    EXPECT_EQ(Faults().size(), 2u);
    EXPECT_EQ(dst.Rows(), (Rows{{0, 0, 0, 0}, {0, 0, 0, 0}}));
}

TEST_F(EngineBltTest, CopyFromABottomUpSourceThroughOverlappingClipRectangles) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        Bitmap src(f.format, 3, 2, 0), dst(f.format, 4, 3);
        src.Fill({{f.a, f.b, f.c}, {f.d, f.e, f.a}});
        // The target (1,1)-(4,3) through (1,0)-(3,2) and (2,1)-(4,3), which
        // share the pixel (2, 1): row 1 shows columns 1 to 3, row 2 columns 2 and 3.
        CLIPOBJ* pco = CreateClip(DC_COMPLEX, RECTL{1, 0, 4, 3}, {{1, 0, 3, 2}, {2, 1, 4, 3}});
        RECTL r{1, 1, 4, 3};
        POINTL p{0, 0};
        ASSERT_TRUE(EngBitBlt(dst.so, src.so, nullptr, pco, nullptr, &r, &p, nullptr, nullptr, nullptr, 0xCCCC));
        EXPECT_EQ(dst.Rows(), (Rows{{0, 0, 0, 0}, {0, f.a, f.b, f.c}, {0, 0, f.e, f.a}}));
        DeleteClip(pco);
    }
}

TEST_F(EngineBltTest, TheCallLogIsCopiedFromAnEntryOn) {
    ClearCallLog();
    LogCall("First");
    LogCall("Second", "two");
    LogCall("Third");
    EXPECT_EQ(CallLogSize(), 3u);
    const std::vector<LogEntry> tail = CallLogFrom(1);
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_EQ(tail[0].call, "Second");
    EXPECT_EQ(tail[0].detail, "two");
    EXPECT_EQ(tail[1].call, "Third");
    EXPECT_TRUE(CallLogFrom(3).empty());
    EXPECT_TRUE(CallLogFrom(7).empty());
    ClearCallLog();
    EXPECT_EQ(CallLogSize(), 0u);
}

TEST_F(EngineBltTest, OverlappingCopyWithinOneBitmapReadsTheSourceFirst) {
    Bitmap b(BMF_8BPP, 4, 1);
    b.Fill({{1, 2, 3, 0}});
    RECTL r{1, 0, 4, 1};
    POINTL p{0, 0};
    ASSERT_TRUE(EngCopyBits(b.so, b.so, nullptr, nullptr, &r, &p));
    EXPECT_EQ(b.Rows(), (Rows{{1, 1, 2, 3}}));
}

TEST_F(EngineBltTest, ColourTranslation) {
    // Indexed source through the table.
    Bitmap idx(BMF_1BPP, 2, 1), rgb(BMF_24BPP, 2, 1);
    idx.Fill({{0, 1}});
    XLATEOBJ* pxlo = CreateXlate(0, PAL_INDEXED, PAL_BGR, {0x000000, 0xFFFFFF});
    RECTL r{0, 0, 2, 1};
    POINTL p{0, 0};
    ASSERT_TRUE(EngCopyBits(rgb.so, idx.so, nullptr, pxlo, &r, &p));
    EXPECT_EQ(rgb.Rows(), (Rows{{0x000000, 0xFFFFFF}}));
    DeleteXlate(pxlo);
    // 5-5-5 words and 32-bit words to 24 bits.
    Bitmap w16(BMF_16BPP, 2, 1), w32(BMF_32BPP, 2, 1), out(BMF_24BPP, 2, 1);
    w16.Fill({{0x7C00, 0x0200}});
    ASSERT_TRUE(EngCopyBits(out.so, w16.so, nullptr, nullptr, &r, &p));
    EXPECT_EQ(out.Rows(), (Rows{{0xFF0000, 0x008400}}));
    w32.Fill({{0xAA123456, 0x00FFFFFF}});
    ASSERT_TRUE(EngCopyBits(out.so, w32.so, nullptr, nullptr, &r, &p));
    EXPECT_EQ(out.Rows(), (Rows{{0x123456, 0xFFFFFF}}));
}

TEST_F(EngineBltTest, PixelLayoutInMemory) {
    Bitmap b1(BMF_1BPP, 9, 2);
    EXPECT_EQ(b1.so->lDelta, 4);  // rows are DWORD-aligned
    EXPECT_EQ(b1.so->iBitmapFormat, static_cast<ULONG>(BMF_1BPP));
    EXPECT_EQ(b1.so->iType, STYPE_BITMAP);
    EXPECT_EQ(b1.so->fjBitmap & BMF_TOPDOWN, BMF_TOPDOWN);
    SetPixelAt(b1.so, 0, 0, 1);
    SetPixelAt(b1.so, 8, 0, 1);
    const BYTE* p = static_cast<const BYTE*>(b1.so->pvScan0);
    EXPECT_EQ(p[0], 0x80);
    EXPECT_EQ(p[1], 0x80);

    Bitmap b4(BMF_4BPP, 2, 1);
    SetPixelAt(b4.so, 1, 0, 0xA);
    EXPECT_EQ(static_cast<const BYTE*>(b4.so->pvScan0)[0], 0x0A);

    Bitmap b24(BMF_24BPP, 3, 1);
    EXPECT_EQ(b24.so->lDelta, 12);
    SetPixelAt(b24.so, 1, 0, 0x112233);
    const BYTE* q = static_cast<const BYTE*>(b24.so->pvScan0);
    EXPECT_EQ(q[3], 0x33);  // blue first
    EXPECT_EQ(q[4], 0x22);
    EXPECT_EQ(q[5], 0x11);

    // Bottom-up: the first scan line is the last in memory, lDelta negative.
    Bitmap up(BMF_8BPP, 4, 3, 0);
    EXPECT_EQ(up.so->lDelta, -4);
    EXPECT_EQ(static_cast<BYTE*>(up.so->pvScan0), static_cast<BYTE*>(up.so->pvBits) + 8);
    SetPixelAt(up.so, 2, 0, 0x5A);
    EXPECT_EQ(static_cast<const BYTE*>(up.so->pvBits)[8 + 2], 0x5A);
    EXPECT_EQ(up.so->cjBits, 12u);

    // Cleared unless asked not to be; in builds with assertions memory left
    // uncleared holds a pattern, so a driver that reads pixels it never wrote
    // shows (a release build leaves it as it comes).
    Bitmap clean(BMF_8BPP, 4, 1, BMF_TOPDOWN);
    EXPECT_EQ(PixelAt(clean.so, 0, 0), 0u);
#ifndef NDEBUG
    Bitmap dirty(BMF_8BPP, 4, 1, BMF_TOPDOWN | BMF_NOZEROINIT);
    EXPECT_EQ(PixelAt(dirty.so, 0, 0), 0xCDu);
#endif
}

TEST_F(EngineBltTest, RectanglesBeyondASurfaceAreDriverFaultsAndDrawNothing) {
    expectFaults_ = true;
    Bitmap src(BMF_8BPP, 2, 2), dst(BMF_8BPP, 4, 4);
    src.Fill({{1, 2}, {3, 4}});
    RECTL beyondDst{3, 3, 5, 5};
    POINTL p{0, 0};
    EXPECT_FALSE(EngCopyBits(dst.so, src.so, nullptr, nullptr, &beyondDst, &p));
    RECTL r{0, 0, 2, 2};
    POINTL beyondSrc{1, 1};
    EXPECT_FALSE(EngBitBlt(dst.so, src.so, nullptr, nullptr, nullptr, &r, &beyondSrc, nullptr, nullptr, nullptr,
                           0xCCCC));
    RECTL s{0, 0, 3, 2};
    EXPECT_FALSE(EngStretchBlt(dst.so, src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &r, &s, nullptr,
                               COLORONCOLOR));
    RECTL negative{-1, 0, 1, 1};
    EXPECT_FALSE(EngEraseSurface(dst.so, &negative, 0xFFFFFFFF));
    // A ROP4 with a mask but no mask bitmap, and a surface the engine never made.
    EXPECT_FALSE(EngBitBlt(dst.so, src.so, nullptr, nullptr, nullptr, &r, &p, nullptr, nullptr, nullptr, 0xAACC));
    SURFOBJ fake = *dst.so;
    EXPECT_FALSE(EngCopyBits(&fake, src.so, nullptr, nullptr, &r, &p));
    EXPECT_EQ(Faults().size(), 6u);
    EXPECT_EQ(dst.Rows(), (Rows(4, std::vector<ULONG>(4, 0))));
}

TEST_F(EngineBltTest, DeviceSurfacesHaveNoPixelsAndBindToTheirDevice) {
    HSURF hs = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(0x77), SIZEL{100, 50}, BMF_24BPP);
    ASSERT_NE(hs, nullptr);
    HDEV hdev = NewDevice();
    BindDevice(hdev, reinterpret_cast<DHPDEV>(0x99));
    ASSERT_TRUE(EngAssociateSurface(hs, hdev, HOOK_BITBLT | HOOK_TEXTOUT));
    SURFOBJ* pso = EngLockSurface(hs);
    ASSERT_NE(pso, nullptr);
    EXPECT_EQ(pso->iType, STYPE_DEVICE);
    EXPECT_EQ(pso->dhpdev, reinterpret_cast<DHPDEV>(0x99));
    EXPECT_EQ(pso->dhsurf, reinterpret_cast<DHSURF>(0x77));
    EXPECT_EQ(pso->pvBits, nullptr);
    SurfaceInfo info = SurfaceState(hs);
    EXPECT_TRUE(info.associated);
    EXPECT_EQ(info.hooks, static_cast<FLONG>(HOOK_BITBLT | HOOK_TEXTOUT));
    EXPECT_EQ(info.locks, 1);
    EXPECT_TRUE(EngMarkBandingSurface(hs));
    EXPECT_TRUE(SurfaceState(hs).banding);
    EngUnlockSurface(pso);
    EXPECT_TRUE(EngDeleteSurface(hs));
    EXPECT_FALSE(SurfaceState(hs).known);
    ForgetDevice(hdev);
}

TEST_F(EngineBltTest, PalettesKeepTheirColours) {
    ULONG mono[2] = {0x000000, 0xFFFFFF};
    HPALETTE hp = EngCreatePalette(PAL_INDEXED, 2, mono, 0, 0, 0);
    ASSERT_NE(hp, nullptr);
    PaletteInfo info = PaletteState(hp);
    EXPECT_EQ(info.mode, static_cast<ULONG>(PAL_INDEXED));
    EXPECT_EQ(info.colors, (std::vector<ULONG>{0x000000, 0xFFFFFF}));
    HPALETTE bgr = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
    ASSERT_NE(bgr, nullptr);
    EXPECT_TRUE(EngDeletePalette(hp));
    EXPECT_TRUE(EngDeletePalette(bgr));
    EXPECT_FALSE(PaletteState(hp).known);
}

TEST_F(EngineBltTest, TextOutDrawsTheBackgroundAndTheGlyphImages) {
    Bitmap b(BMF_8BPP, 8, 4);
    FontSpec fs;
    fs.glyphs.push_back(Glyph{1, {0, -2}, {2, 2}, {0x80, 0x40}, false, 3, {}});
    FONTOBJ* pfo = CreateFont(fs);
    StringSpec ss;
    ss.glyphs = {1, 1};
    ss.positions = {{1, 3}, {4, 3}};
    STROBJ* pstro = CreateString(ss);
    BrushSpec fore, back;
    fore.solidColor = 9;
    back.solidColor = 2;
    BRUSHOBJ* pf = CreateBrush(fore);
    BRUSHOBJ* pb = CreateBrush(back);
    RECTL opaque{0, 0, 8, 1};
    ASSERT_TRUE(EngTextOut(b.so, pstro, pfo, nullptr, nullptr, &opaque, pf, pb, nullptr, 0x0D0D));
    EXPECT_EQ(b.Rows(), (Rows{{2, 2, 2, 2, 2, 2, 2, 2},
                              {0, 9, 0, 0, 9, 0, 0, 0},
                              {0, 0, 9, 0, 0, 9, 0, 0},
                              {0, 0, 0, 0, 0, 0, 0, 0}}));
    DeleteBrush(pf);
    DeleteBrush(pb);
    DeleteString(pstro);
    DeleteFont(pfo);
}

}  // namespace
