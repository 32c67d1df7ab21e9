// Brush realization as the engine asks for it (BRUSHOBJ_pvGetRbrush calling
// DrvRealizeBrush): hatches, one-bit and two-colour patterns, colour patterns
// of every depth, stretched and tiled, top-down and bottom-up, each checked
// byte for byte against patterns worked out by hand; the failures; and a
// hatched fill drawn by the decoder's page renderer from the job stream.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "gr64/brushes.h"
#include "gr64/drawing_state.h"
#include "gr64/entry_points.h"
#include "host/stream/page_render.h"
#include "tests/gr64/print_job_support.h"
#include "tests/gr64/record_stream_fixture.h"

namespace {

using corvel::RealizedBrush;
using corveltest::Bytes;

// A 32-row one-bit pattern from its 8 distinct row groups: group g (four
// bytes, written most significant first) fills output rows 4g .. 4g + 3.
Bytes FourRowGroups(const std::array<uint32_t, 8>& groups) {
    Bytes out;
    for (int y = 0; y < 32; ++y) {
        const uint32_t g = groups[size_t(y / 4)];
        out.insert(out.end(), {uint8_t(g >> 24), uint8_t(g >> 16), uint8_t(g >> 8), uint8_t(g)});
    }
    return out;
}

// A one-bit pattern of 32 rows from one 4-byte row per pattern row, row y of
// the output taken from entry y / 2 mod 8 (an 8 x 8 pattern doubled and tiled).
Bytes DoubledRows(const std::array<uint32_t, 8>& rows) {
    Bytes out;
    for (int y = 0; y < 32; ++y) {
        const uint32_t r = rows[size_t((y / 2) % 8)];
        out.insert(out.end(), {uint8_t(r >> 24), uint8_t(r >> 16), uint8_t(r >> 8), uint8_t(r)});
    }
    return out;
}

class Brushes : public corveltest::RecordStreamTest {
protected:
    void SetUp() override {
        RecordStreamTest::SetUp();
        hdev_ = vx::engine::NewDevice();
        pdev->engineDevice = hdev_;
        vx::engine::BindDevice(hdev_, reinterpret_cast<DHPDEV>(pdev));
        std::memset(&target, 0, sizeof target);
        target.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    }
    void TearDown() override {
        for (BRUSHOBJ* b : brushes_) vx::engine::DeleteBrush(b);
        for (XLATEOBJ* x : xlates_) vx::engine::DeleteXlate(x);
        for (auto& [so, h] : patterns_) {
            EngUnlockSurface(so);
            EngDeleteSurface(h);
        }
        EXPECT_TRUE(vx::engine::Faults().empty());
        vx::engine::ForgetDevice(hdev_);
        RecordStreamTest::TearDown();
    }

    // A pattern surface of the engine; ROWS top row first, each written from
    // the start of its scan line whichever way the bitmap is stored.
    SURFOBJ* Pattern(ULONG format, LONG w, LONG h, bool topDown, const std::vector<Bytes>& rows) {
        HBITMAP bm = EngCreateBitmap(SIZEL{w, h}, 0, format, topDown ? BMF_TOPDOWN : 0, nullptr);
        EXPECT_NE(bm, nullptr);
        if (!bm) return nullptr;
        SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(bm));
        patterns_.push_back({so, reinterpret_cast<HSURF>(bm)});
        EXPECT_EQ(so->lDelta < 0, !topDown);
        for (size_t y = 0; y < rows.size() && LONG(y) < h; ++y)
            std::memcpy(static_cast<uint8_t*>(so->pvScan0) + LONG(y) * so->lDelta, rows[y].data(), rows[y].size());
        return so;
    }
    XLATEOBJ* Xlate(const std::vector<ULONG>& table) {
        xlates_.push_back(vx::engine::CreateXlate(XO_TABLE, PAL_INDEXED, PAL_RGB, table));
        return xlates_.back();
    }
    BRUSHOBJ* Brush(ULONG hatch, SURFOBJ* pattern, XLATEOBJ* xlate) {
        vx::engine::BrushSpec spec;
        spec.target = &target;
        spec.pattern = pattern;
        spec.xlate = xlate;
        spec.hatch = hatch;
        spec.realize = corvel::DrvRealizeBrush;
        brushes_.push_back(vx::engine::CreateBrush(spec));
        return brushes_.back();
    }
    // The brush as the engine realizes it (null when the driver refused).
    const RealizedBrush* Realize(ULONG hatch, SURFOBJ* pattern, XLATEOBJ* xlate) {
        return static_cast<const RealizedBrush*>(BRUSHOBJ_pvGetRbrush(Brush(hatch, pattern, xlate)));
    }
    static Bytes Bits(const RealizedBrush* b) {
        const size_t n = b->bitsPerPixel == 1 ? 128 : 3072;
        return Bytes(b->bits, b->bits + n);
    }
    // The three bytes of output pixel (x, y) of a 24-bit realization.
    static uint32_t Pixel(const RealizedBrush* b, int x, int y) {
        const uint8_t* p = b->bits + y * 96 + x * 3;
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    static void ExpectHeader(const RealizedBrush* b, uint32_t kind, uint32_t bpp, uint32_t first, uint32_t second) {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->kind, kind);
        EXPECT_EQ(b->size, 32u);
        EXPECT_EQ(b->bitsPerPixel, bpp);
        EXPECT_EQ(b->firstColor, first);
        EXPECT_EQ(b->secondColor, second);
    }

    SURFOBJ target{};

private:
    HDEV hdev_ = nullptr;
    std::vector<BRUSHOBJ*> brushes_;
    std::vector<XLATEOBJ*> xlates_;
    std::vector<std::pair<SURFOBJ*, HSURF>> patterns_;
};

// ---- hatches -------------------------------------------------------------------------------------

TEST_F(Brushes, HatchesEnlargedFourTimes) {
    // Each hatch pixel becomes 4 x 4: a hatch byte's bit 7 - i is output
    // pixels 4i .. 4i + 3 of four output rows.
    const uint32_t Z = 0x00000000, F = 0xFFFFFFFF, V = 0x0000F000;
    const std::array<uint32_t, 8> diagonal{0xF0000000, 0x0F000000, 0x00F00000, 0x000F0000,
                                           0x0000F000, 0x00000F00, 0x000000F0, 0x0000000F};
    const std::array<uint32_t, 8> back{diagonal[7], diagonal[6], diagonal[5], diagonal[4],
                                       diagonal[3], diagonal[2], diagonal[1], diagonal[0]};
    const struct {
        ULONG hatch;
        std::array<uint32_t, 8> groups;
    } cases[] = {
        {HS_HORIZONTAL, {Z, Z, Z, Z, F, Z, Z, Z}},
        {HS_VERTICAL, {V, V, V, V, V, V, V, V}},
        {HS_FDIAGONAL, diagonal},
        {HS_BDIAGONAL, back},
        {HS_CROSS, {V, V, V, V, F, V, V, V}},
        {HS_DIAGCROSS, {0xF000000F, 0x0F0000F0, 0x00F00F00, 0x000FF000, 0x000FF000, 0x00F00F00, 0x0F0000F0, 0xF000000F}},
    };
    XLATEOBJ* xlate = Xlate({0xFFFFFF, 0x0000FF});
    for (const auto& c : cases) {
        const RealizedBrush* b = Realize(c.hatch, nullptr, xlate);
        ExpectHeader(b, 2, 1, 0x0000FF, 0xFFFFFF);  // entry 1 where the hatch is drawn
        if (b) {
            EXPECT_EQ(Bits(b), FourRowGroups(c.groups)) << "hatch " << c.hatch;
        }
    }
}

TEST_F(Brushes, HatchStyleWinsOverAPatternAndUnknownStylesNeedOne) {
    SURFOBJ* pattern = Pattern(BMF_1BPP, 8, 8, true, std::vector<Bytes>(8, Bytes{0xFF}));
    const RealizedBrush* b = Realize(HS_CROSS, pattern, nullptr);
    ExpectHeader(b, 2, 1, 0x000000, 0xFFFFFF);  // no table: black on white
    const uint32_t V = 0x0000F000, F = 0xFFFFFFFF;
    if (b) {
        EXPECT_EQ(Bits(b), FourRowGroups({V, V, V, V, F, V, V, V}));
    }

    BRUSHOBJ* unknown = Brush(HS_DDI_MAX, nullptr, nullptr);
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(unknown), nullptr);
    EXPECT_EQ(vx::engine::RealizeCalls(unknown), 1);
}

// ---- one-bit patterns ---------------------------------------------------------------------------

TEST_F(Brushes, OneBitEightByEightDoubledInvertedAndUpright) {
    // Pattern rows FF 00 AA 0F F0 81 3C 01, inverted 00 FF 55 F0 0F 7E C3 FE,
    // each bit doubled (55 -> 33 33, 7E -> 3F FC ...) and the 16 bits repeated.
    const std::vector<Bytes> rows{{0xFF}, {0x00}, {0xAA}, {0x0F}, {0xF0}, {0x81}, {0x3C}, {0x01}};
    const Bytes expected = DoubledRows({0x00000000, 0xFFFFFFFF, 0x33333333, 0xFF00FF00, 0x00FF00FF, 0x3FFC3FFC,
                                        0xF00FF00F, 0xFFFCFFFC});
    XLATEOBJ* xlate = Xlate({0x112233, 0x445566});
    for (bool topDown : {true, false}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        const RealizedBrush* b = Realize(HS_DDI_MAX, Pattern(BMF_1BPP, 8, 8, topDown, rows), xlate);
        ExpectHeader(b, 2, 1, 0x112233, 0x445566);  // entry 0 where the output bit is set
        if (!b) continue;
        const Bytes bits = Bits(b);
        EXPECT_EQ(bits, expected);
        for (int y : {0, 1, 16, 17}) EXPECT_EQ(std::memcmp(&bits[size_t(y) * 4], "\0\0\0\0", 4), 0) << y;
    }
    ExpectHeader(Realize(HS_DDI_MAX, Pattern(BMF_1BPP, 8, 8, true, rows), nullptr), 2, 1, 0x000000, 0xFFFFFF);
}

TEST_F(Brushes, OneBitOtherSizesTiledAndInverted) {
    // 3 x 2: rows 1 0 1 and 0 1 0 (the five bits past the width set, never
    // read). Inverted: set where x mod 3 is 1 in even rows, elsewhere in odd rows.
    const std::vector<Bytes> rows{{0xBF}, {0x5F}};
    for (bool topDown : {true, false}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        const RealizedBrush* b = Realize(HS_DDI_MAX, Pattern(BMF_1BPP, 3, 2, topDown, rows), nullptr);
        ExpectHeader(b, 2, 1, 0x000000, 0xFFFFFF);
        if (!b) continue;
        Bytes expected;
        for (int y = 0; y < 32; ++y)
            {
                const Bytes row = y % 2 ? Bytes{0xB6, 0xDB, 0x6D, 0xB6} : Bytes{0x49, 0x24, 0x92, 0x49};
                expected.insert(expected.end(), row.begin(), row.end());
            }
        EXPECT_EQ(Bits(b), expected);
    }
}

// ---- two colours -------------------------------------------------------------------------------

TEST_F(Brushes, TwoColourTest) {
    // 8 x 8 pixels of three bytes; the named pixels in the given colours
    // (bytes in memory order), the others white.
    struct Case {
        std::vector<std::pair<int, Bytes>> pixels;  // index y * 8 + x, bytes
        ULONG format;
        BOOL two;
        uint32_t first, second;
    };
    const Bytes red{0x00, 0x00, 0xFF}, black{0, 0, 0}, green{0x00, 0xFF, 0x00};
    const Case cases[] = {
        {{}, BMF_24BPP, TRUE, 0xFFFFFF, 0},                                    // one colour
        {{{0, red}}, BMF_24BPP, TRUE, 0x0000FF, 0xFFFFFF},                     // red first
        {{{0, red}, {63, black}}, BMF_24BPP, FALSE, 0x0000FF, 0xFFFFFF},       // black is a third colour
        {{{0, red}, {1, black}}, BMF_24BPP, FALSE, 0x0000FF, 0x000000},        // so is white after black
        {{{5, green}, {9, green}}, BMF_24BPP, TRUE, 0xFFFFFF, 0x00FF00},
        {{}, BMF_8BPP, FALSE, 0, 0},
    };
    for (const Case& c : cases) {
        Bytes bits(8 * 24, 0xFF);
        for (const auto& [i, b] : c.pixels) std::memcpy(&bits[size_t(i) * 3], b.data(), 3);
        uint32_t colors[2] = {0xDEAD, 0xBEEF};
        EXPECT_EQ(corvel::IsTwoColorPattern(bits.data(), 24, c.format, colors), c.two);
        if (c.format == BMF_24BPP) {
            EXPECT_EQ(colors[0], c.first);
        }
        if (c.two) {
            EXPECT_EQ(colors[1], c.second);
        }
    }
}

TEST_F(Brushes, RedAndWhiteIsOneBitAThirdColourIsColour) {
    // A red diagonal on white: one bit, set where red, doubled and tiled.
    std::vector<Bytes> rows(8, Bytes(24, 0xFF));
    for (int i = 0; i < 8; ++i) std::memcpy(&rows[size_t(i)][size_t(i) * 3], "\x00\x00\xFF", 3);
    const RealizedBrush* b = Realize(HS_DDI_MAX, Pattern(BMF_24BPP, 8, 8, true, rows), nullptr);
    ExpectHeader(b, 2, 1, 0xFF0000, 0xFFFFFF);  // bytes 0 and 2 of the pixel's colour exchanged
    if (b) {
        EXPECT_EQ(Bits(b), DoubledRows({0xC000C000, 0x30003000, 0x0C000C00, 0x03000300, 0x00C000C0, 0x00300030,
                                        0x000C000C, 0x00030003}));
    }

    // A green pixel at (5, 6) makes it a 24-bit pattern repeated four times
    // across and down, upright however the pattern is stored.
    std::memcpy(&rows[6][15], "\x00\xFF\x00", 3);
    for (bool topDown : {true, false}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        const RealizedBrush* c = Realize(HS_DDI_MAX, Pattern(BMF_24BPP, 8, 8, topDown, rows), nullptr);
        ExpectHeader(c, 3, 24, 0x000000, 0xFFFFFF);
        if (!c) continue;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const uint32_t want = (x % 8 == 5 && y % 8 == 6) ? 0x00FF00 : x % 8 == y % 8 ? 0x0000FF : 0xFFFFFF;
                ASSERT_EQ(Pixel(c, x, y), want) << x << "," << y;
            }
    }
}

// ---- colour patterns ---------------------------------------------------------------------------

TEST_F(Brushes, SixBySixStretchedToSixteenAndTiled) {
    // COLORONCOLOR samples the pattern at the centre of each target pixel:
    // pixel x of 16 reads floor((2x + 1) x 6 / 32).
    const int map[16] = {0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5};
    std::vector<Bytes> rows;
    for (int y = 0; y < 6; ++y) {
        Bytes r;
        for (int x = 0; x < 6; ++x) r.insert(r.end(), {uint8_t(x), uint8_t(0x10 + y), 0x80});
        rows.push_back(r);
    }
    for (bool topDown : {true, false}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        vx::engine::ClearCallLog();
        const RealizedBrush* b = Realize(HS_DDI_MAX, Pattern(BMF_24BPP, 6, 6, topDown, rows), nullptr);
        ExpectHeader(b, 3, 24, 0x000000, 0xFFFFFF);
        if (!b) continue;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(Pixel(b, x, y), uint32_t(map[x % 16]) << 16 | uint32_t(0x10 + map[y % 16]) << 8 | 0x80)
                    << x << "," << y;
        EXPECT_EQ(vx::engine::CallCount("EngStretchBlt"), 1u);
        EXPECT_EQ(vx::engine::CallCount("EngDeleteSurface"), 1u);  // the temporary square
    }
}

TEST_F(Brushes, EightBitPatternsThroughTheColourTable) {
    // Table entry i: i << 16 | (255 - i) << 8 | 7, its bytes 0..2 in order.
    std::vector<ULONG> table;
    for (ULONG i = 0; i < 256; ++i) table.push_back(i << 16 | (255 - i) << 8 | 7);
    XLATEOBJ* xlate = Xlate(table);
    auto expect = [](ULONG i) { return 0x070000u | (255 - i) << 8 | i; };

    // 8 x 8: index x + 8y, repeated four times.
    std::vector<Bytes> rows8;
    for (int y = 0; y < 8; ++y) {
        Bytes r;
        for (int x = 0; x < 8; ++x) r.push_back(uint8_t(x + 8 * y));
        rows8.push_back(r);
    }
    const RealizedBrush* b = Realize(HS_DDI_MAX, Pattern(BMF_8BPP, 8, 8, false, rows8), xlate);
    ExpectHeader(b, 3, 24, 0x000000, 0xFFFFFF);
    if (b) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) ASSERT_EQ(Pixel(b, x, y), expect(ULONG(x % 8 + 8 * (y % 8))));
    }

    // 3 x 5, index 10y + x: stretched to 8 x 8 (columns 0 0 0 1 1 2 2 2, rows
    // 0 0 1 2 2 3 4 4 at the target pixels' centres), tiled four times; when
    // the engine has no temporary bitmap, tiled pixel for pixel instead.
    std::vector<Bytes> rows35;
    for (int y = 0; y < 5; ++y) rows35.push_back(Bytes{uint8_t(10 * y), uint8_t(10 * y + 1), uint8_t(10 * y + 2)});
    const int cols[8] = {0, 0, 0, 1, 1, 2, 2, 2}, lines[8] = {0, 0, 1, 2, 2, 3, 4, 4};
    b = Realize(HS_DDI_MAX, Pattern(BMF_8BPP, 3, 5, true, rows35), xlate);
    ExpectHeader(b, 3, 24, 0x000000, 0xFFFFFF);
    if (b) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) ASSERT_EQ(Pixel(b, x, y), expect(ULONG(10 * lines[y % 8] + cols[x % 8])));
    }
    SURFOBJ* pattern = Pattern(BMF_8BPP, 3, 5, false, rows35);
    vx::engine::FailCall("EngCreateBitmap");
    b = Realize(HS_DDI_MAX, pattern, xlate);
    ExpectHeader(b, 3, 24, 0x000000, 0xFFFFFF);
    if (b) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) ASSERT_EQ(Pixel(b, x, y), expect(ULONG(10 * (y % 5) + x % 3)));
    }
}

TEST_F(Brushes, FourSixteenAndThirtyTwoBitPatterns) {
    // Each case: the pattern's rows and its pixels' three bytes as expected,
    // top row first. Patterns that are not 8 x 8 are tiled by their own size
    // and never read past their rows.
    struct Case {
        const char* name;
        ULONG format;
        LONG w, h;
        std::vector<Bytes> rows;
        std::vector<std::vector<uint32_t>> pixels;  // [y][x], bytes 0..2 as b0 << 16 | b1 << 8 | b2
    };
    // 4 bits: entries 0..2 of a 2-entry table (0x332211, 0x665544: bytes 11 22
    // 33 and 44 55 66); index 2 is beyond it.
    const uint32_t e0 = 0x112233, e1 = 0x445566, none = 0x000000;
    // 16 bits, five bits a channel x 255 / 32: 31 -> 247, 1 -> 7, 16 -> 127.
    const std::vector<Case> cases{
        {"4-bit 8x8", BMF_4BPP, 8, 8,
         std::vector<Bytes>(8, Bytes{0x01, 0x10, 0x20, 0x11}),
         std::vector<std::vector<uint32_t>>(8, {e0, e1, e1, e0, none, e0, e1, e1})},
        {"4-bit 3x3", BMF_4BPP, 3, 3, {{0x01, 0x0F}, {0x10, 0x1F}, {0x21, 0x0F}},
         {{e0, e1, e0}, {e1, e0, e1}, {none, e1, e0}}},
        {"16-bit 8x8", BMF_16BPP, 8, 8,
         std::vector<Bytes>(8, Bytes{0xFF, 0x7F, 0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0x21, 0x04, 0x10, 0x42, 0, 0, 0, 0}),
         std::vector<std::vector<uint32_t>>(8, {0xF7F7F7, 0xF70000, 0x00F700, 0x0000F7, 0x070707, 0x7F7F7F, 0, 0})},
        {"16-bit 5x3", BMF_16BPP, 5, 3,
         {{0xFF, 0x7F, 0, 0, 0xFF, 0x7F, 0, 0, 0x1F, 0x00}, {0x00, 0x7C, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0x21, 0x04}},
         {{0xF7F7F7, 0, 0xF7F7F7, 0, 0xF70000}, {0x0000F7, 0, 0, 0, 0}, {0, 0, 0, 0, 0x070707}}},
        {"32-bit 8x8", BMF_32BPP, 8, 8,
         std::vector<Bytes>(8, Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                     25, 26, 27, 28, 29, 30, 31, 32}),
         std::vector<std::vector<uint32_t>>(8, {0x010203, 0x050607, 0x090A0B, 0x0D0E0F, 0x111213, 0x151617, 0x191A1B,
                                                0x1D1E1F})},
        {"32-bit 3x3", BMF_32BPP, 3, 3,
         {{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0}, {9, 9, 9, 9, 0, 0, 0, 0, 1, 1, 1, 1}, {2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}},
         {{0x010203, 0x040506, 0x070809}, {0x090909, 0, 0x010101}, {0x020202, 0x030303, 0x040404}}},
    };
    XLATEOBJ* xlate = Xlate({0x332211, 0x665544});
    for (const Case& c : cases) {
        for (bool topDown : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (topDown ? " top-down" : " bottom-up"));
            const RealizedBrush* b = Realize(HS_DDI_MAX, Pattern(c.format, c.w, c.h, topDown, c.rows), xlate);
            ExpectHeader(b, 3, 24, 0x000000, 0xFFFFFF);
            if (!b) continue;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    ASSERT_EQ(Pixel(b, x, y), c.pixels[size_t(y % c.h)][size_t(x % c.w)]) << x << "," << y;
        }
    }
}

TEST_F(Brushes, OtherFormatsGiveABlackColourPattern) {
    SURFOBJ rle{};
    rle.iBitmapFormat = BMF_8RLE;
    rle.sizlBitmap = SIZEL{8, 8};
    const RealizedBrush* b = Realize(HS_DDI_MAX, &rle, nullptr);
    ExpectHeader(b, 3, 24, 0x000000, 0xFFFFFF);
    if (b) {
        EXPECT_EQ(Bits(b), Bytes(3072, 0));
    }
}

// ---- failures --------------------------------------------------------------------------------

TEST_F(Brushes, Refusals) {
    // A target whose instance is not live.
    SURFOBJ dead{};
    SetLastError(0);
    BRUSHOBJ* brush = Brush(HS_CROSS, nullptr, nullptr);
    EXPECT_FALSE(corvel::DrvRealizeBrush(brush, &dead, nullptr, nullptr, nullptr, HS_CROSS));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_FALSE(corvel::DrvRealizeBrush(nullptr, &target, nullptr, nullptr, nullptr, HS_CROSS));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    // Rows shorter than the width needs are never read.
    std::vector<uint8_t> bits(64, 0);
    SURFOBJ shortRows{};
    shortRows.iBitmapFormat = BMF_8BPP;
    shortRows.sizlBitmap = SIZEL{8, 8};
    shortRows.pvBits = shortRows.pvScan0 = bits.data();
    shortRows.lDelta = 4;
    EXPECT_EQ(Realize(HS_DDI_MAX, &shortRows, nullptr), nullptr);
    // A surface without bits.
    SURFOBJ device{};
    device.iBitmapFormat = BMF_24BPP;
    device.sizlBitmap = SIZEL{8, 8};
    EXPECT_EQ(Realize(HS_DDI_MAX, &device, nullptr), nullptr);

    // The engine's memory refused.
    vx::engine::FailCall("BRUSHOBJ_pvAllocRbrush");
    EXPECT_EQ(Realize(HS_CROSS, nullptr, nullptr), nullptr);
}

TEST_F(Brushes, DitherIsLeftToTheEngine) {
    for (ULONG rgb : {0x000000u, 0xFFFFFFu, 0x123456u})
        EXPECT_EQ(corvel::DrvDitherColor(reinterpret_cast<DHPDEV>(pdev), 0, rgb, nullptr), ULONG(DCR_HALFTONE));
}

// ---- through a print job and the page renderer ---------------------------------------------------

class BrushesJob : public corveltest::PrintJobTest {};

TEST_F(BrushesJob, HatchedFillDrawnByThePrinter) {
    InstallSpool("VxSplFull.dll");
    Capture();
    corvel::DevicePdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    SURFOBJ* so = Surface(pdev);
    ASSERT_TRUE(corvel::DrvStartDoc(so, const_cast<LPWSTR>(u"Hatch"), 1));
    ASSERT_TRUE(corvel::DrvStartPage(so));

    const std::vector<ULONG> table{0xFFFFFF, 0x000000};
    XLATEOBJ* xlate = vx::engine::CreateXlate(XO_TABLE, PAL_INDEXED, PAL_RGB, table);
    vx::engine::BrushSpec spec;
    spec.target = so;
    spec.xlate = xlate;
    spec.hatch = HS_CROSS;
    spec.realize = corvel::DrvRealizeBrush;
    BRUSHOBJ* brush = vx::engine::CreateBrush(spec);
    const POINTL origin{0, 0};
    RealizedBrush* realized = corvel::GetBrushState(pdev, brush, &origin);
    ASSERT_NE(realized, nullptr);
    corvel::ColorState colors{};
    colors.foreground = realized->firstColor;
    colors.background = realized->secondColor;
    colors.backgroundMode = 2;
    ASSERT_TRUE(corvel::SetColorState(pdev, &colors));
    ASSERT_TRUE(corvel::SetPatternState(pdev, realized));
    const RECTL fill{0, 0, 64, 64};
    ASSERT_NE(corvel::EmitRectRecord(&pdev->stream, &fill, &fill, 1), nullptr);
    ASSERT_TRUE(corvel::DrvSendPage(so));
    ASSERT_TRUE(corvel::DrvEndDoc(so, 0));

    const auto s = Decoded();
    ASSERT_TRUE(s.ok) << s.error;
    const std::vector<vdlxstream::StreamPage> pages = vdlxstream::SplitPages(s);
    ASSERT_EQ(pages.size(), 1u);
    vdlxstream::Picture band(int(pages[0].width), 70);
    std::string error;
    ASSERT_TRUE(vdlxstream::RenderBand(pages[0], 0, &band, nullptr, &error)) << error;
    // The cross's lines are 4 pixels wide at 16..19 of every 32.
    const struct {
        int x, y;
        uint32_t rgb;
    } pixels[] = {{17, 5, 0x000000}, {5, 17, 0x000000}, {5, 5, 0xFFFFFF}, {40, 5, 0xFFFFFF}, {49, 40, 0x000000},
                  {40, 51, 0x000000}, {15, 15, 0xFFFFFF}, {20, 20, 0xFFFFFF}, {16, 63, 0x000000}, {49, 66, 0xFFFFFF}};
    for (const auto& p : pixels) EXPECT_EQ(band.At(p.x, p.y), p.rgb) << p.x << "," << p.y;
    vx::engine::DeleteBrush(brush);
    vx::engine::DeleteXlate(xlate);
}

}  // namespace
