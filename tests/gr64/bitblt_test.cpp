// Bit-block transfers and images: fills as rectangle records, transfers,
// stretches and copies as image records, checked byte for byte against
// layouts worked out by hand and drawn back through the page renderer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gr64/bitblt.h"
#include "gr64/drawing_state.h"
#include "gr64/entry_points.h"
#include "host/stream/page_render.h"
#include "tests/gr64/record_stream_fixture.h"

namespace {

using corveltest::Bytes;
using corveltest::Expect;
using vx::engine::PixelAt;
using vx::engine::SetPixelAt;

constexpr LONG kPage = 200;

using corveltest::g_writeFails;

class Blits : public corveltest::DeviceSurfaceTest {
protected:
    Blits() : DeviceSurfaceTest(kPage) {}
    void SetUp() override {
        DeviceSurfaceTest::SetUp();
        ASSERT_NE(corvel::EmitPageBeginRecord(stream, kPage, kPage, 600, 600), nullptr);
        liveBefore = vx::engine::LiveSurfaces();
    }
    void TearDown() override {
        // Every temporary surface went back to the engine.
        EXPECT_EQ(vx::engine::LiveSurfaces(), liveBefore);
        for (auto& [h, so] : bitmaps) {
            EngUnlockSurface(so);
            EngDeleteSurface(h);
        }
        for (XLATEOBJ* x : xlates) vx::engine::DeleteXlate(x);
        DeviceSurfaceTest::TearDown();
    }
    // A locked bitmap the test owns, zero-filled.
    SURFOBJ* Bitmap(LONG w, LONG h, ULONG format, bool topDown = true) {
        const LONG row = corvel::GetScanLineBytes(format, w);
        HBITMAP b = EngCreateBitmap(SIZEL{w, h}, row, format, topDown ? BMF_TOPDOWN : 0, nullptr);
        EXPECT_NE(b, nullptr);
        HSURF hs = reinterpret_cast<HSURF>(b);
        SURFOBJ* so = EngLockSurface(hs);
        bitmaps.push_back({hs, so});
        liveBefore = vx::engine::LiveSurfaces();
        return so;
    }
    XLATEOBJ* Table(std::vector<ULONG> table, FLONG extra = 0) {
        XLATEOBJ* x = vx::engine::CreateXlate(XO_TABLE | extra, PAL_INDEXED, PAL_RGB, table);
        xlates.push_back(x);
        return x;
    }
    // The stream's records after the page begin, with the page end added.
    Bytes Records() {
        EXPECT_NE(corvel::EmitPageEndRecord(stream), nullptr);
        Bytes b = Flush();
        return Bytes(b.begin() + 16, b.end() - 4);
    }
    // The page drawn from the stream (call after Records or Flush).
    vdlxstream::Picture Render() {
        decoded = Decode();
        std::vector<vdlxstream::StreamPage> pages = vdlxstream::SplitPages(decoded);
        EXPECT_EQ(pages.size(), 1u);
        vdlxstream::Picture pic;
        vdlxstream::RenderReport report;
        std::string error;
        EXPECT_TRUE(vdlxstream::RenderPage(pages.at(0), &pic, &report, &error)) << error;
        return pic;
    }
    // The opcodes after the page begin (the stream flushed first when it was not).
    std::vector<int> Opcodes() {
        if (corveltest::g_output.empty()) Records();
        decoded = Decode();
        std::vector<int> ops;
        for (size_t i = 1; i < decoded.records.size(); ++i) ops.push_back(decoded.records[i].opcode);
        return ops;
    }
    const vdlxstream::Record* FirstImage(size_t skip = 0) {
        for (const vdlxstream::Record& r : decoded.records)
            if (r.opcode == 0x20 && skip-- == 0) return &r;
        return nullptr;
    }

    size_t liveBefore = 0;
    std::vector<std::pair<HSURF, SURFOBJ*>> bitmaps;
    std::vector<XLATEOBJ*> xlates;
    vdlxstream::JobStream decoded;
};

// ---- helpers ------------------------------------------------------------------------------

TEST(BlitHelpers, ScanLinesRopsAndGreyRamps) {
    struct Line {
        ULONG format;
        LONG width, bytes;
    };
    const Line lines[] = {{BMF_1BPP, 1, 4}, {BMF_1BPP, 33, 8}, {BMF_4BPP, 9, 8},  {BMF_8BPP, 5, 8},
                          {BMF_16BPP, 3, 8}, {BMF_24BPP, 3, 12}, {BMF_24BPP, 4, 12}, {BMF_32BPP, 3, 12}};
    for (const Line& l : lines) EXPECT_EQ(corvel::GetScanLineBytes(l.format, l.width), l.bytes) << l.format;

    // Background code in bits 8-15, foreground in 0-7; 0 for a ROP3 with a source.
    EXPECT_EQ(corvel::Rop3ToMix(0x0000), 0x0101u);
    EXPECT_EQ(corvel::Rop3ToMix(0xFFFF), 0x1010u);
    EXPECT_EQ(corvel::Rop3ToMix(0xF0F0), 0x0D0Du);
    EXPECT_EQ(corvel::Rop3ToMix(0xCCAA), 0x000Bu);
    EXPECT_EQ(corvel::Rop3ToMix(0x5A55), 0x0706u);
    EXPECT_EQ(corvel::RopCodeToRop3(0xCC0020), 0xCC);
    EXPECT_EQ(corvel::RopCodeToRop3(0xEE0086), 0xEE);
    EXPECT_EQ(corvel::RopCodeToRop3(0x8800C6), 0x88);

    std::vector<ULONG> two{0, 0xFFFFFF}, sixteen, notGrey{0, 0xFFFFFE};
    for (ULONG i = 0; i < 16; ++i) sixteen.push_back(i * 17 * 0x010101);
    auto table = [](std::vector<ULONG>& t) {
        XLATEOBJ x{};
        x.flXlate = XO_TABLE;
        x.cEntries = ULONG(t.size());
        x.pulXlate = t.data();
        return x;
    };
    XLATEOBJ x2 = table(two), x16 = table(sixteen), xn = table(notGrey);
    EXPECT_TRUE(corvel::IsGreyRamp(BMF_1BPP, &x2));
    EXPECT_TRUE(corvel::IsGreyRamp(BMF_4BPP, &x16));
    EXPECT_FALSE(corvel::IsGreyRamp(BMF_4BPP, &x2));   // 2 entries for 16 pixel values
    EXPECT_FALSE(corvel::IsGreyRamp(BMF_1BPP, &xn));
    EXPECT_FALSE(corvel::IsGreyRamp(BMF_24BPP, &x2));
    EXPECT_FALSE(corvel::IsGreyRamp(BMF_1BPP, nullptr));

    // Neutral adjustment: size 24, gammas and reference white 10,000.
    const COLORADJUSTMENT& n = corvel::kNeutralColorAdjustment;
    EXPECT_EQ(n.caSize, 24);
    EXPECT_EQ(n.caRedGamma, 10000);
    EXPECT_EQ(n.caGreenGamma, 10000);
    EXPECT_EQ(n.caBlueGamma, 10000);
    EXPECT_EQ(n.caReferenceBlack, 0);
    EXPECT_EQ(n.caReferenceWhite, 10000);
    EXPECT_EQ(n.caContrast + n.caBrightness + n.caColorfulness + n.caRedGreenTint + n.caFlags + n.caIlluminantIndex, 0);
}

// ---- fills --------------------------------------------------------------------------------

TEST_F(Blits, BlacknessAndWhitenessAreRectanglesOfTheirColour) {
    RECTL black{10, 20, 30, 40}, white{15, 25, 20, 30};
    ASSERT_TRUE(corvel::DrvBitBlt(target, nullptr, nullptr, nullptr, nullptr, &black, nullptr, nullptr, nullptr,
                                  nullptr, 0x0000));
    ASSERT_TRUE(corvel::DrvBitBlt(target, nullptr, nullptr, nullptr, nullptr, &white, nullptr, nullptr, nullptr,
                                  nullptr, 0xFFFF));
    Expect e;
    // Solid brush (kind 0), black on white, opaque; mix 2; ROP 0xFF; the rectangle.
    e.u8({0x40, 0, 0, 1, 0, 0, 0, 0});
    e.u8({0x30, 12, 0x09, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0});
    e.u8({0x32, 2, 0, 0}).u8({0x31, 0xFF, 0, 0});
    e.u8({0x10, 0, 1, 0}).u32(40).rect(10, 20, 30, 40).rect(10, 20, 30, 40);
    // White: the plain brush again after a plain brush sends no 0x40; the foreground changes.
    e.u8({0x30, 12, 0x09, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0});
    e.u8({0x31, 0x00, 0, 0});
    e.u8({0x10, 0, 1, 0}).u32(40).rect(15, 25, 20, 30).rect(15, 25, 20, 30);
    EXPECT_EQ(Records(), e.b);
    const vdlxstream::Picture pic = Render();
    EXPECT_EQ(pic.At(10, 20), 0x000000u);
    EXPECT_EQ(pic.At(29, 39), 0x000000u);
    EXPECT_EQ(pic.At(15, 25), 0xFFFFFFu);
    EXPECT_EQ(pic.At(30, 20), 0xFFFFFFu);
}

// A hatch realized as the printer takes it: 32 x 32 one bit, bits i.
BOOL APIENTRY RealizeHatch(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG) {
    auto* block = static_cast<uint8_t*>(BRUSHOBJ_pvAllocRbrush(pbo, sizeof(corvel::RealizedBrush) + 128));
    if (!block) return FALSE;
    auto* b = reinterpret_cast<corvel::RealizedBrush*>(block);
    uint8_t* bits = block + sizeof(corvel::RealizedBrush);
    for (int i = 0; i < 128; ++i) bits[i] = uint8_t(i * 37);
    *b = corvel::RealizedBrush{2, 32, 1, 0, bits, 0, 0, 0x0000FF, 0xFFFFFF};
    return TRUE;
}

TEST_F(Blits, PatternCopyWithAHatchSendsThePatternEveryTime) {
    vx::engine::BrushSpec spec;
    spec.realize = RealizeHatch;
    BRUSHOBJ* hatch = vx::engine::CreateBrush(spec);
    RECTL a{0, 0, 40, 40}, b{50, 0, 90, 40};
    POINTL origin{0, 0};
    ASSERT_TRUE(corvel::DrvBitBlt(target, nullptr, nullptr, nullptr, nullptr, &a, nullptr, nullptr, hatch, &origin,
                                  0xF0F0));
    ASSERT_TRUE(corvel::DrvBitBlt(target, nullptr, nullptr, nullptr, nullptr, &b, nullptr, nullptr, hatch, &origin,
                                  0xF0F0));
    EXPECT_EQ(Opcodes(), (std::vector<int>{0x40, 0x30, 0x32, 0x31, 0x10, 0x40, 0x10, 0x61}));
    const vdlxstream::Record& pattern = decoded.records[1];
    EXPECT_EQ(pattern.Get("flags"), 0x80);
    EXPECT_EQ(decoded.records[3].Get("mix"), 2);
    EXPECT_EQ(decoded.records[4].Get("rop"), 0xCC);
    EXPECT_EQ(decoded.records[5].Get("kind"), 1);
    // The bits of the pattern from the page's corner: set bits in the first
    // colour (0x0000FF: blue), clear ones white.
    const vdlxstream::Picture pic = Render();
    for (int y : {0, 5, 17, 39})
        for (int x : {0, 3, 9, 31, 38, 55}) {
            const int byte = ((y % 32) * 4 + (x % 32) / 8) * 37 & 0xFF;
            const bool set = (byte >> (7 - x % 8)) & 1;
            EXPECT_EQ(pic.At(x, y), set ? 0x0000FFu : 0xFFFFFFu) << x << "," << y;
        }
    vx::engine::DeleteBrush(hatch);
}

TEST_F(Blits, DestinationUnchangedWritesNothing) {
    RECTL r{0, 0, 10, 10};
    SURFOBJ* src = Bitmap(10, 10, BMF_24BPP);
    POINTL at{0, 0};
    EXPECT_TRUE(corvel::DrvBitBlt(target, src, nullptr, nullptr, nullptr, &r, &at, nullptr, nullptr, nullptr, 0xAAAA));
    EXPECT_TRUE(Records().empty());
}

TEST_F(Blits, ALargeClipPathGoesAsSpansAfterAReset) {
    pdev->largePath = 1;
    // 1,667 one-line rectangles: 5,001 curves (three a box) as a path.
    std::vector<RECTL> rects;
    for (LONG i = 0; i < 1667; ++i) rects.push_back(RECTL{i % 7, i % 150, i % 7 + 3, i % 150 + 1});
    CLIPOBJ* complex = vx::engine::CreateClip(DC_COMPLEX, RECTL{0, 0, 10, 150}, rects);
    CLIPOBJ* rect = vx::engine::CreateClip(DC_RECT, RECTL{0, 0, 100, 100});
    ASSERT_FALSE(corvel::ClipStateFailed(corvel::SetClipState(pdev, rect)));
    RECTL r{0, 0, 100, 160};
    ASSERT_TRUE(corvel::DrvBitBlt(target, nullptr, nullptr, complex, nullptr, &r, nullptr, nullptr, nullptr, nullptr,
                                  0x0000));
    const std::vector<int> ops = Opcodes();
    ASSERT_GE(ops.size(), 6u);
    EXPECT_EQ(std::vector<int>(ops.begin(), ops.begin() + 6), (std::vector<int>{0x10, 0x40, 0x30, 0x32, 0x31, 0x37}));
    for (size_t i = 6; i + 1 < ops.size(); ++i) EXPECT_EQ(ops[i], 0x13);
    EXPECT_EQ(decoded.records[1].Get("kind"), 5);  // the clip rectangle set first
    EXPECT_EQ(vx::engine::OutstandingClipPaths(), 0u);
    const vdlxstream::Picture pic = Render();
    EXPECT_EQ(pic.At(0, 0), 0x000000u);
    EXPECT_EQ(pic.At(8, 0), 0x000000u);  // row 0: rectangles up to x 8
    EXPECT_EQ(pic.At(9, 0), 0xFFFFFFu);
    EXPECT_EQ(pic.At(150, 100), 0xFFFFFFu);
    vx::engine::DeleteClip(complex);
    vx::engine::DeleteClip(rect);
}

// ---- transfers ------------------------------------------------------------------------------

TEST_F(Blits, OneBitSourceOfBlackAndWhiteGoesWithoutPalette) {
    SURFOBJ* src = Bitmap(8, 2, BMF_1BPP);
    auto* bits = static_cast<uint8_t*>(src->pvScan0);
    bits[0] = 0xF0;
    bits[4] = 0x0F;
    XLATEOBJ* xlate = Table({0x000000, 0xFFFFFF});
    RECTL r{10, 20, 18, 22};
    POINTL at{0, 0};
    ASSERT_TRUE(corvel::DrvBitBlt(target, src, nullptr, nullptr, xlate, &r, &at, nullptr, nullptr, nullptr, 0xCCCC));
    Expect e;
    e.u8({0x32, 2, 0, 0}).u8({0x31, 0xCC, 0, 0});
    e.u8({0x30, 12, 0x09, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0});
    // Flags 0xA0: one bit, from a bit-block transfer, no palette; 56 + 2 x 4 bytes.
    e.u8({0x20, 0, 0xA0, 0}).u32(64).rect(10, 20, 18, 22).u32(0).u32(0).u32(8).u32(2).u32(10).u32(20).u32(8).u32(2);
    e.u8({0xF0, 0, 0, 0, 0x0F, 0, 0, 0});
    EXPECT_EQ(Records(), e.b);
    const vdlxstream::Picture pic = Render();
    EXPECT_EQ(pic.At(10, 20), 0xFFFFFFu);  // bit 1: white
    EXPECT_EQ(pic.At(14, 20), 0x000000u);
    EXPECT_EQ(pic.At(10, 21), 0x000000u);
    EXPECT_EQ(pic.At(17, 21), 0xFFFFFFu);
}

TEST_F(Blits, PalettesOfTablesAndGreyRamps) {
    // An eight-bit source through a colour table: its 256 entries, blue first.
    SURFOBJ* eight = Bitmap(4, 1, BMF_8BPP);
    auto* px = static_cast<uint8_t*>(eight->pvScan0);
    px[0] = 0, px[1] = 1, px[2] = 2, px[3] = 3;
    XLATEOBJ* table = Table({0xFF0000, 0x00FF00, 0x0000FF, 0x123456}, XO_HOST_ICM);
    RECTL r{0, 0, 4, 1};
    POINTL at{0, 0};
    ASSERT_TRUE(corvel::DrvBitBlt(target, eight, nullptr, nullptr, table, &r, &at, nullptr, nullptr, nullptr, 0xCCCC));
    // A four-bit grey ramp: no palette.
    SURFOBJ* four = Bitmap(2, 1, BMF_4BPP);
    static_cast<uint8_t*>(four->pvScan0)[0] = 0x0F;
    std::vector<ULONG> ramp;
    for (ULONG i = 0; i < 16; ++i) ramp.push_back(i * 17 * 0x010101);
    RECTL r2{0, 1, 2, 2};
    ASSERT_TRUE(corvel::DrvBitBlt(target, four, nullptr, nullptr, Table(ramp), &r2, &at, nullptr, nullptr, nullptr,
                                  0xCCCC));
    EXPECT_EQ(Opcodes(), (std::vector<int>{0x32, 0x31, 0x30, 0x20, 0x20, 0x61}));
    const vdlxstream::Record* im8 = FirstImage(0);
    ASSERT_NE(im8, nullptr);
    // Eight bits (2) | 0x80; the host-managed bit 0x800 in byte 3.
    EXPECT_EQ(im8->Get("flags"), 0x82);
    EXPECT_EQ(im8->Get("format3"), 0x08);
    EXPECT_EQ(im8->Get("hostIcm"), 1);
    Bytes palette(768, 0);
    const uint8_t first[] = {0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0x56, 0x34, 0x12};
    std::memcpy(palette.data(), first, sizeof first);
    EXPECT_EQ(im8->palette, palette);
    const vdlxstream::Record* im4 = FirstImage(1);
    ASSERT_NE(im4, nullptr);
    EXPECT_TRUE(im4->palette.empty());
    const vdlxstream::Picture pic = Render();
    EXPECT_EQ(pic.At(0, 0), 0xFF0000u);
    EXPECT_EQ(pic.At(1, 0), 0x00FF00u);
    EXPECT_EQ(pic.At(2, 0), 0x0000FFu);
    EXPECT_EQ(pic.At(3, 0), 0x123456u);
    EXPECT_EQ(pic.At(0, 1), 0x000000u);
    EXPECT_EQ(pic.At(1, 1), 0xFFFFFFu);
}

TEST_F(Blits, ThirtyTwoBitSourceGoesAsTwentyFourBitsThroughATemporarySurface) {
    for (bool topDown : {true, false}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        SURFOBJ* src = Bitmap(3, 2, BMF_32BPP, topDown);
        const ULONG colours[2][3] = {{0xFF102030, 0x00405060, 0x00708090}, {0x00A0B0C0, 0x00D0E0F0, 0x00010203}};
        for (LONG y = 0; y < 2; ++y)
            for (LONG x = 0; x < 3; ++x) ASSERT_TRUE(SetPixelAt(src, x, y, colours[y][x]));
        vx::engine::ClearCallLog();
        RECTL r{5, 6, 8, 8};
        POINTL at{0, 0};
        ASSERT_TRUE(corvel::DrvBitBlt(target, src, nullptr, nullptr, nullptr, &r, &at, nullptr, nullptr, nullptr,
                                      0xCCCC));
        EXPECT_EQ(vx::engine::CallCount("EngCreateBitmap"), 1u);
        EXPECT_EQ(vx::engine::CallCount("EngDeleteSurface"), 1u);
    }
    Records();
    decoded = Decode();
    for (size_t i = 0; i < 2; ++i) {
        const vdlxstream::Record* im = FirstImage(i);
        ASSERT_NE(im, nullptr);
        EXPECT_EQ(im->Get("bpp"), 24);
        EXPECT_TRUE(im->palette.empty());
        // Rows of 3 x 3 bytes padded to 12, top row first, blue green red.
        EXPECT_EQ(im->data, (Bytes{0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0x90, 0x80, 0x70, 0, 0, 0,
                                   0xC0, 0xB0, 0xA0, 0xF0, 0xE0, 0xD0, 0x03, 0x02, 0x01, 0, 0, 0}));
    }
    const vdlxstream::Picture pic = Render();
    EXPECT_EQ(pic.At(5, 6), 0x102030u);
    EXPECT_EQ(pic.At(7, 7), 0x010203u);
}

TEST_F(Blits, MaskedTransferGoesInTwoPasses) {
    // Black page first, then a red 4 x 2 source through a mask whose set
    // bits keep the page (ROP4 0xCCAA: the source where the mask is clear).
    RECTL page{0, 0, 20, 20};
    ASSERT_TRUE(corvel::DrvBitBlt(target, nullptr, nullptr, nullptr, nullptr, &page, nullptr, nullptr, nullptr,
                                  nullptr, 0x0000));
    SURFOBJ* src = Bitmap(4, 2, BMF_24BPP);
    for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 4; ++x) SetPixelAt(src, x, y, 0xFF0000);
    SURFOBJ* mask = Bitmap(4, 2, BMF_1BPP);
    static_cast<uint8_t*>(mask->pvScan0)[0] = 0xA0;  // row 0: 1 0 1 0
    static_cast<uint8_t*>(mask->pvScan0)[4] = 0x50;  // row 1: 0 1 0 1
    RECTL r{2, 3, 6, 5};
    POINTL at{0, 0}, maskAt{0, 0};
    ASSERT_TRUE(corvel::DrvBitBlt(target, src, mask, nullptr, nullptr, &r, &at, &maskAt, nullptr, nullptr, 0xCCAA));
    const std::vector<int> ops = Opcodes();
    const size_t fill = 5;  // pattern, colour, mix, ROP, rectangle of the black page
    ASSERT_EQ(ops.size(), fill + 7) << testing::PrintToString(ops);
    // ROP 0xAA, colour (white), ROP 0xEE, the mask, ROP 0x88, the image; the
    // mix stays opaque (the background ROP3 is 0xCC).
    EXPECT_EQ(std::vector<int>(ops.begin() + fill, ops.end()),
              (std::vector<int>{0x31, 0x30, 0x31, 0x20, 0x31, 0x20, 0x61}));
    std::vector<int> rops;
    for (const vdlxstream::Record& rec : decoded.records)
        if (rec.opcode == 0x31) rops.push_back(int(rec.Get("rop")));
    EXPECT_EQ(rops, (std::vector<int>{0xFF, 0xAA, 0xEE, 0x88}));
    const vdlxstream::Record* maskImage = FirstImage(0);
    ASSERT_NE(maskImage, nullptr);
    EXPECT_EQ(maskImage->Get("bpp"), 1);
    EXPECT_TRUE(maskImage->palette.empty());
    // Inverted: white where the source goes; the rows' padding zero.
    EXPECT_EQ(maskImage->data, (Bytes{0x50, 0, 0, 0, 0xA0, 0, 0, 0}));
    const vdlxstream::Record* image = FirstImage(1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Get("bpp"), 24);
    const vdlxstream::Picture pic = Render();
    const uint32_t want[2][4] = {{0x000000, 0xFF0000, 0x000000, 0xFF0000}, {0xFF0000, 0x000000, 0xFF0000, 0x000000}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(pic.At(2 + x, 3 + y), want[y][x]) << x << "," << y;
    EXPECT_EQ(pic.At(6, 3), 0x000000u);
}

// ---- stretches and copies -----------------------------------------------------------------

TEST_F(Blits, MirroredTargetIsMirroredOnTheHost) {
    SURFOBJ* src = Bitmap(4, 1, BMF_24BPP);
    const ULONG colours[4] = {0x110000, 0x002200, 0x000033, 0x444444};
    for (LONG x = 0; x < 4; ++x) SetPixelAt(src, x, 0, colours[x]);
    RECTL to{14, 10, 10, 11}, from{0, 0, 4, 1};
    ASSERT_TRUE(corvel::DrvStretchBlt(target, src, nullptr, nullptr, nullptr, nullptr, nullptr, &to, &from, nullptr,
                                      COLORONCOLOR));
    Records();
    decoded = Decode();
    const vdlxstream::Record* im = FirstImage();
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(im->Get("dstX"), 10);
    EXPECT_EQ(im->Get("dstW"), 4);
    const vdlxstream::Picture pic = Render();
    for (int x = 0; x < 4; ++x) EXPECT_EQ(pic.At(10 + x, 10), colours[3 - x]) << x;
}

TEST_F(Blits, ReductionShrinksOnTheHostAndLeavesEnlargingToThePrinter) {
    SURFOBJ* src = Bitmap(4000, 3000, BMF_24BPP);
    struct Row {
        const char* what;
        int32_t reduction;
        LONG w, h;
        int64_t sentW, sentH;
    };
    const Row rows[] = {{"shrunk", 1, 800, 600, 800, 600},
                        {"enlarged", 1, 8000, 6000, 4000, 3000},
                        {"switch off", 0, 800, 600, 4000, 3000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        pdev->imageReduction = row.reduction;
        RECTL to{0, 0, row.w, row.h}, from{0, 0, 4000, 3000};
        ASSERT_TRUE(corvel::DrvStretchBlt(target, src, nullptr, nullptr, nullptr, nullptr, nullptr, &to, &from,
                                          nullptr, COLORONCOLOR));
        Flush();
        decoded = Decode();
        const vdlxstream::Record* im = FirstImage();
        ASSERT_NE(im, nullptr);
        EXPECT_EQ(im->Get("width"), row.sentW);
        EXPECT_EQ(im->Get("rows"), row.sentH);
        EXPECT_EQ(im->Get("dstW"), row.w);
        EXPECT_EQ(im->Get("dstH"), row.h);
        corveltest::g_output.clear();
    }
}

TEST_F(Blits, ThirtyTwoBitsWithoutRoomForASurfaceGoRowByRowHalved) {
    SURFOBJ* src = Bitmap(8, 6, BMF_32BPP);
    for (LONG y = 0; y < 6; ++y)
        for (LONG x = 0; x < 8; ++x) SetPixelAt(src, x, y, ULONG(y * 16 + x));
    // No surface of the image (4 x 3 x 3 bytes) fits; the one-row one does.
    vx::engine::SetBitmapLimit(24);
    RECTL to{0, 0, 4, 3}, from{0, 0, 8, 6};
    ASSERT_TRUE(corvel::DrvStretchBlt(target, src, nullptr, nullptr, nullptr, nullptr, nullptr, &to, &from, nullptr,
                                      COLORONCOLOR));
    Records();
    decoded = Decode();
    const vdlxstream::Record* im = FirstImage();
    ASSERT_NE(im, nullptr);
    // 24 bits without palette (0x24), reduced (0x20000: byte 1 is 2).
    EXPECT_EQ(im->Get("format1"), 0x02);
    EXPECT_EQ(im->Get("flags"), 0x24);
    EXPECT_EQ(im->Get("width"), 4);
    EXPECT_EQ(im->Get("rows"), 3);
    // Rows 0, 2, 4; every second pixel of each.
    ASSERT_EQ(im->data.size(), 3u * 12u);
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 4; ++i) {
            const uint8_t blue = im->data[size_t(r) * 12 + size_t(i) * 3];
            EXPECT_EQ(blue % 16 % 2, 1) << r << "," << i;
            EXPECT_EQ(blue / 16, 2 * r) << r << "," << i;
        }
}

TEST_F(Blits, FourBitsWithoutRoomForASurfaceAreDividedUntilOneFits) {
    SURFOBJ* src = Bitmap(16, 16, BMF_4BPP);
    // A mirrored target needs a surface; 16 x 16 at 4 bits is 128 bytes, a
    // half 32, a third (5 x 5 with 4-byte rows) 20.
    vx::engine::SetBitmapLimit(24);
    RECTL to{16, 0, 0, 16}, from{0, 0, 16, 16};
    ASSERT_TRUE(corvel::DrvStretchBlt(target, src, nullptr, nullptr, nullptr, nullptr, nullptr, &to, &from, nullptr,
                                      COLORONCOLOR));
    Records();
    decoded = Decode();
    const vdlxstream::Record* im = FirstImage();
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(im->Get("width"), 5);  // 16 / 3: 8 x 8 takes 32 bytes
    EXPECT_EQ(im->Get("reduced"), 1);
    EXPECT_EQ(im->Get("dstW"), 16);
}

TEST_F(Blits, CopyFromTheDeviceErasesToWhite) {
    SURFOBJ* dst = Bitmap(10, 10, BMF_24BPP);
    for (LONG y = 0; y < 10; ++y)
        for (LONG x = 0; x < 10; ++x) SetPixelAt(dst, x, y, 0x123456);
    RECTL r{2, 2, 5, 5};
    POINTL at{0, 0};
    EXPECT_TRUE(corvel::DrvCopyBits(dst, target, nullptr, nullptr, &r, &at));
    EXPECT_EQ(PixelAt(dst, 2, 2), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(dst, 4, 4), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(dst, 5, 5), 0x123456u);
    // Into anything but the device: refused.
    SURFOBJ* src = Bitmap(4, 4, BMF_24BPP);
    EXPECT_FALSE(corvel::DrvCopyBits(dst, src, nullptr, nullptr, &r, &at));
    EXPECT_TRUE(Records().empty());
}

TEST_F(Blits, CopyOfAPartOfATwentyFourBitSourceIsOneRecord) {
    SURFOBJ* src = Bitmap(5, 4, BMF_24BPP, false);
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 5; ++x) SetPixelAt(src, x, y, ULONG(0x010000 * (y + 1) + x + 1));
    RECTL r{30, 40, 32, 42};
    POINTL at{3, 2};
    ASSERT_TRUE(corvel::DrvCopyBits(target, src, nullptr, nullptr, &r, &at));
    Expect e;
    e.u8({0x31, 0xCC, 0, 0});
    // 24 bits without palette, rows of 2 x 3 bytes padded to 8.
    e.u8({0x20, 0, 0x24, 0}).u32(72).rect(30, 40, 32, 42).u32(0).u32(0).u32(2).u32(2).u32(30).u32(40).u32(2).u32(2);
    e.u8({4, 0, 3, 5, 0, 3, 0, 0}).u8({4, 0, 4, 5, 0, 4, 0, 0});
    EXPECT_EQ(Records(), e.b);
}

TEST_F(Blits, StretchWithROPAndMaskGoesInTwoPassesAtSourceResolution) {
    // A 2 x 2 source stretched to 4 x 4 through a mask: the mask is sent at
    // the source's size and placed over the target, as the image is.
    SURFOBJ* src = Bitmap(2, 2, BMF_24BPP);
    for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 2; ++x) SetPixelAt(src, x, y, 0x00FF00);
    SURFOBJ* mask = Bitmap(2, 2, BMF_1BPP);
    static_cast<uint8_t*>(mask->pvScan0)[0] = 0x80;  // row 0: 1 0 (0xAACC: draw where set)
    static_cast<uint8_t*>(mask->pvScan0)[4] = 0x40;  // row 1: 0 1
    vx::engine::BrushSpec spec;
    spec.solidColor = 0x000080;
    BRUSHOBJ* brush = vx::engine::CreateBrush(spec);
    RECTL to{10, 10, 14, 14}, from{0, 0, 2, 2};
    POINTL maskAt{0, 0};
    ASSERT_TRUE(corvel::DrvStretchBltROP(target, src, mask, nullptr, nullptr, nullptr, nullptr, &to, &from, &maskAt,
                                         COLORONCOLOR, brush, 0xAACC));
    // Mix 1 (the background ROP3 is 0xAA), the brush's pattern and colours,
    // ROP 0xCC, then ROP 0xEE, the mask, ROP 0x88, the image.
    EXPECT_EQ(Opcodes(), (std::vector<int>{0x32, 0x40, 0x30, 0x31, 0x31, 0x20, 0x31, 0x20, 0x61}));
    EXPECT_EQ(decoded.records[1].Get("mix"), 1);
    const vdlxstream::Record* maskImage = FirstImage(0);
    ASSERT_NE(maskImage, nullptr);
    EXPECT_EQ(maskImage->Get("width"), 2);
    EXPECT_EQ(maskImage->Get("dstW"), 4);
    EXPECT_EQ(maskImage->data, (Bytes{0x80, 0, 0, 0, 0x40, 0, 0, 0}));
    const vdlxstream::Picture pic = Render();
    EXPECT_EQ(pic.At(10, 10), 0x00FF00u);
    EXPECT_EQ(pic.At(11, 11), 0x00FF00u);
    EXPECT_EQ(pic.At(12, 10), 0xFFFFFFu);  // the page (white) kept
    EXPECT_EQ(pic.At(10, 12), 0xFFFFFFu);
    EXPECT_EQ(pic.At(13, 13), 0x00FF00u);
    vx::engine::DeleteBrush(brush);
}

TEST_F(Blits, ABandedPageLeavesTheDrawingToTheEngine) {
    pdev->banding = 1;
    SURFOBJ* band = Bitmap(20, 20, BMF_24BPP);
    ASSERT_TRUE(EngAssociateSurface(bitmaps.back().first, hdev, 0));
    RECTL r{2, 2, 4, 4};
    ASSERT_TRUE(corvel::DrvBitBlt(band, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr,
                                  0x0000));
    EXPECT_EQ(PixelAt(band, 2, 2), 0x000000u);
    EXPECT_EQ(vx::engine::CallCount("EngBitBlt"), 1u);
    EXPECT_TRUE(Records().empty());
}

TEST_F(Blits, CopyOfAPartOfAnEightBitSourceGoesThroughASurfaceOfThePart) {
    SURFOBJ* src = Bitmap(4, 4, BMF_8BPP, false);
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 4; ++x) SetPixelAt(src, x, y, ULONG(y * 4 + x));
    std::vector<ULONG> table(256, 0);
    for (ULONG i = 0; i < 16; ++i) table[i] = 0x100000 * i + 0x0F;
    // The target reaches past the source: the part that exists goes.
    RECTL r{50, 60, 54, 64};
    POINTL at{2, 1};
    ASSERT_TRUE(corvel::DrvCopyBits(target, src, nullptr, Table(table), &r, &at));
    Records();
    decoded = Decode();
    const vdlxstream::Record* im = FirstImage();
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(im->Get("flags"), 0x02);
    EXPECT_EQ(im->Get("width"), 2);
    EXPECT_EQ(im->Get("rows"), 3);
    EXPECT_EQ(im->Get("dstW"), 2);
    EXPECT_EQ(im->Get("dstH"), 3);
    // Indices as stored, rows padded to 4; the table as the palette.
    EXPECT_EQ(im->data, (Bytes{6, 7, 0, 0, 10, 11, 0, 0, 14, 15, 0, 0}));
    ASSERT_EQ(im->palette.size(), 768u);
    EXPECT_EQ(im->palette[3 * 7], 0x0F);
    EXPECT_EQ(im->palette[3 * 7 + 2], 0x70);
    const vdlxstream::Picture pic = Render();
    EXPECT_EQ(pic.At(50, 60), 0x60000Fu);
    EXPECT_EQ(pic.At(51, 62), 0xF0000Fu);
}

// ---- failures -----------------------------------------------------------------------------

TEST_F(Blits, AnImageThatCannotBeFinishedIsTakenBackAndFails) {
    SURFOBJ* src = Bitmap(8, 6, BMF_32BPP);
    vx::engine::SetBitmapLimit(24);
    RECTL to{0, 0, 8, 6}, from{0, 0, 8, 6};
    // The second row's conversion fails after the head and a row were reserved.
    vx::engine::FailCall("EngStretchBlt", 1);
    EXPECT_FALSE(corvel::DrvStretchBlt(target, src, nullptr, nullptr, nullptr, nullptr, nullptr, &to, &from,
                                       nullptr, COLORONCOLOR));
    Expect e;
    e.u8({0x31, 0xCC, 0, 0});
    EXPECT_EQ(Records(), e.b);
    Decode();
}

TEST_F(Blits, AnImageCutByAFailedFlushFailsAndStopsTheOutput) {
    // More than a flush's worth of records, then an image whose rows need a
    // new block: the flush fails, the image with it, and the output stops.
    SURFOBJ* src = Bitmap(100, 100, BMF_24BPP);
    RECTL r{0, 0, 100, 100}, one{0, 0, 1, 1};
    POINTL at{0, 0};
    // The state goes first, so the next call writes the image alone.
    ASSERT_TRUE(corvel::DrvBitBlt(target, Bitmap(1, 1, BMF_24BPP), nullptr, nullptr, nullptr, &one, &at, nullptr,
                                  nullptr, nullptr, 0xCCCC));
    const uint32_t flushes = stream->flushes;
    while (stream->reservedBytes <= corvel::kFlushThreshold) ASSERT_NE(corvel::EmitPageEndRecord(stream), nullptr);
    ASSERT_EQ(stream->flushes, flushes);
    g_writeFails = true;
    EXPECT_FALSE(corvel::DrvBitBlt(target, src, nullptr, nullptr, nullptr, &r, &at, nullptr, nullptr, nullptr,
                                   0xCCCC));
    EXPECT_NE(pdev->flags & corvel::kPdevWriteFailed, 0u);
    EXPECT_TRUE(corveltest::g_output.empty());
    // Every later drawing call fails at once.
    EXPECT_FALSE(corvel::DrvBitBlt(target, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr,
                                   nullptr, 0x0000));
    g_writeFails = false;
}

TEST_F(Blits, SuppressedDrawingSucceedsWithoutRecords) {
    pdev->drawNothing = 1;
    RECTL r{0, 0, 10, 10};
    EXPECT_TRUE(corvel::DrvBitBlt(target, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr,
                                  0x0000));
    EXPECT_TRUE(Records().empty());
}

}  // namespace
