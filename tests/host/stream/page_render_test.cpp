// The page renderer on hand-built streams of small pages: fills in a colour
// under each raster operation, clip rectangles, clip paths and clip resets,
// span fills, one-bit and colour patterns, palette, grey and 24-bit images
// (stretched and mirrored), the two-pass masked image, text in the machine's
// TrueType fonts (strings, characters, glyph outlines, turned text), records
// not drawn yet, drawing in bands, reduction, and a PNG file written and read
// back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/stream/job_stream.h"
#include "host/stream/page_render.h"
#include "host/stream/png_file.h"
#include "tests/host/stream/stream_bytes.h"

namespace {

using namespace vdlxstream;
using streamtest::Block;
using streamtest::Bytes;
using streamtest::TextBlock;

constexpr std::uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

Bytes PageBegin(std::uint32_t w, std::uint32_t h, std::uint16_t dpi = 100) {
    return Bytes().u8(0x60).zeros(3).u32(w).u32(h).u16(dpi).u16(dpi);
}
Bytes PageEnd() { return Bytes{0x61, 0, 0, 0}; }
// Colour record of a foreground colour only; the bytes are red, green, blue.
Bytes Colour(std::uint32_t rgb) { return Bytes{0x30, 8, 0x01, 0, std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 0}; }
// Foreground and background colours (flag 0x08), 12 bytes.
Bytes Colours(std::uint32_t fg, std::uint32_t bg) {
    return Bytes{0x30, 12, 0x09, 0, std::uint8_t(fg >> 16), std::uint8_t(fg >> 8), std::uint8_t(fg),
                 std::uint8_t(bg >> 16), std::uint8_t(bg >> 8), std::uint8_t(bg), 0, 0};
}
Bytes Rop(std::uint8_t rop) { return Bytes{0x31, rop, 0, 0}; }
Bytes Mix(std::uint8_t mix) { return Bytes{0x32, mix, 0, 0}; }
Bytes Fill(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    return Bytes{0x10, 0, 1, 0, 40, 0, 0, 0}.rect(l, t, r, b).rect(l, t, r, b);
}
Bytes ClipRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    return Bytes{0x10, 0, 5, 0, 24, 0, 0, 0}.rect(l, t, r, b);
}
Bytes ClipReset() { return Bytes{0x37, 0, 0, 0}; }
// Image record head: flags byte, destination, source point, image size.
Bytes ImageHead(std::uint8_t flags, std::uint32_t length, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                std::uint32_t width, std::uint32_t rows) {
    return Bytes{0x20, 0, flags, 0}.u32(length).rect(x, y, x + w, y + h).s32(0).s32(0).u32(width).u32(rows).s32(x).s32(y).s32(w).s32(h);
}

// The records as the drawing block of a one-page job.
JobStream Job(const Bytes& records) {
    Bytes s;
    s.add(TextBlock(0xF3, "J")).add(TextBlock(0xF4, "P")).add(Block(0xF0, {})).add(Block(0xF5, records)).add(TextBlock(0xF1, ""));
    return DecodeJobStream(s.data(), s.size());
}

// The first page of the records drawn whole.
Picture Draw(const Bytes& records, RenderReport* report = nullptr) {
    const JobStream j = Job(records);
    EXPECT_TRUE(j.ok) << j.error << " at " << j.errorOffset;
    const std::vector<StreamPage> pages = SplitPages(j);
    EXPECT_EQ(pages.size(), 1u);
    Picture p;
    std::string error;
    if (pages.empty()) return p;
    EXPECT_TRUE(RenderPage(pages[0], &p, report, &error)) << error;
    return p;
}

struct Pixel {
    int x, y;
    std::uint32_t rgb;
};
void ExpectPixels(const Picture& p, std::initializer_list<Pixel> pixels) {
    for (const Pixel& e : pixels) {
        ASSERT_LT(e.x, p.width);
        ASSERT_LT(e.y, p.height);
        EXPECT_EQ(p.At(e.x, e.y), e.rgb) << "pixel " << e.x << ", " << e.y;
    }
}

TEST(PageRender, BlankPageIsWhiteAtItsSize) {
    const Picture p = Draw(Bytes().add(PageBegin(7, 5)).add(PageEnd()));
    EXPECT_EQ(p.width, 7);
    EXPECT_EQ(p.height, 5);
    EXPECT_EQ(p.rgb, std::vector<std::uint8_t>(7 * 5 * 3, 0xFF));
}

TEST(PageRender, RectangleFillInAColourCoversItsRightAndBottomEdgesNot) {
    RenderReport report;
    const Picture p = Draw(Bytes().add(PageBegin(16, 16)).add(Colour(kRed)).add(Fill(2, 3, 6, 8)).add(PageEnd()), &report);
    ExpectPixels(p, {{2, 3, kRed}, {5, 3, kRed}, {2, 7, kRed}, {5, 7, kRed},
                     {1, 3, kWhite}, {6, 3, kWhite}, {2, 2, kWhite}, {2, 8, kWhite}});
    EXPECT_EQ(report.drawn, 1u);
    EXPECT_TRUE(report.skipped.empty());
}

TEST(PageRender, RasterOperationsCombineTheFillWithThePage) {
    struct Case {
        std::uint8_t rop;
        std::uint32_t expected;  // red filled over green
    } const cases[] = {
        {0xCC, kRed},      {0xEE, 0xFFFF00}, {0x88, 0x000000}, {0x66, 0xFFFF00}, {0x55, 0xFF00FF},
        {0x33, 0x00FFFF},  {0xBB, 0x00FFFF}, {0xAA, kGreen},   {0xFF, 0x000000}, {0x00, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.rop));
        const Picture p = Draw(Bytes().add(PageBegin(4, 4)).add(Colour(kGreen)).add(Fill(0, 0, 4, 4)).add(Colour(kRed))
                                   .add(Rop(c.rop)).add(Fill(1, 1, 3, 3)).add(PageEnd()));
        ExpectPixels(p, {{1, 1, c.expected}, {2, 2, c.expected}, {0, 0, kGreen}, {3, 3, kGreen}});
    }
}

TEST(PageRender, ClipRectangleLimitsFillsUntilReset) {
    const Picture p = Draw(Bytes().add(PageBegin(16, 16)).add(ClipRect(4, 4, 8, 8)).add(Colour(kBlue)).add(Fill(0, 0, 16, 16))
                               .add(ClipReset()).add(Colour(kRed)).add(Fill(0, 0, 2, 2)).add(PageEnd()));
    ExpectPixels(p, {{4, 4, kBlue}, {7, 7, kBlue}, {3, 4, kWhite}, {8, 7, kWhite}, {4, 8, kWhite}, {0, 0, kRed}, {1, 1, kRed}});
}

// A clip path of line segments (0x12, flags kind 5, closed), coordinates in
// sixteenths of a pixel.
Bytes LinePath(std::uint8_t flags, const std::vector<std::pair<std::int32_t, std::int32_t>>& points) {
    const std::uint32_t segments = std::uint32_t(points.size() - 1);
    Bytes p{0x12, 0, flags, 0};
    p.u32(28 + 12 + 12 * segments).rect(0, 0, 0, 0).u32(3 + 3 * segments);
    p.u32(segments).s32(points[0].first).s32(points[0].second);
    for (std::size_t i = 1; i < points.size(); ++i) p.u32(0).s32(points[i].first).s32(points[i].second);
    return p;
}

TEST(PageRender, ClipPathCoversThePixelsWhoseCentresItHolds) {
    // A square from (2, 2) to (10, 10) pixels and a triangle with its right
    // angle at (12, 2): (12, 2), (16, 2), (12, 6).
    const Bytes square = LinePath(0x0D, {{32, 32}, {160, 32}, {160, 160}, {32, 160}});
    const Picture p = Draw(Bytes().add(PageBegin(16, 16)).add(square).add(Colour(0)).add(Fill(0, 0, 16, 16)).add(PageEnd()));
    ExpectPixels(p, {{2, 2, 0}, {9, 9, 0}, {9, 2, 0}, {1, 2, kWhite}, {10, 5, kWhite}, {5, 10, kWhite}, {5, 1, kWhite}});
    const Bytes triangle = LinePath(0x0D, {{192, 32}, {256, 32}, {192, 96}});
    const Picture t = Draw(Bytes().add(PageBegin(16, 16)).add(triangle).add(Colour(0)).add(Fill(0, 0, 16, 16)).add(PageEnd()));
    // Row 2 (centre 2.5): x from 12 to 15.5; row 4: 12 to 13.5; row 5: 12 to
    // 12.5, which holds no pixel centre.
    ExpectPixels(t, {{12, 2, 0}, {14, 2, 0}, {15, 2, kWhite}, {11, 2, kWhite}, {12, 4, 0}, {13, 4, kWhite}, {12, 5, kWhite}});
    // The square again with its top side a Bezier curve whose control points
    // lie on it (0x11): 3 + 7 + 3 x 3 values, 28 + 12 + 28 + 36 bytes.
    Bytes curved{0x11, 0, 0x0D, 0};
    curved.u32(104).rect(0, 0, 0, 0).u32(19).u32(4).s32(32).s32(32);
    curved.u32(1).s32(64).s32(32).s32(128).s32(32).s32(160).s32(32);
    curved.u32(0).s32(160).s32(160).u32(0).s32(32).s32(160).u32(0).s32(32).s32(32);
    const Picture c = Draw(Bytes().add(PageBegin(16, 16)).add(curved).add(Colour(0)).add(Fill(0, 0, 16, 16)).add(PageEnd()));
    EXPECT_EQ(c.rgb, p.rgb);
}

// Line attributes: width (0x33, solid), cap (0x35) and join (0x36).
Bytes Line(std::uint16_t width, std::uint8_t cap, std::uint8_t join) {
    return Bytes{0x33, 1}.u16(width).u32(0xFFFFFFFF).add(Bytes{0x35, cap, 0, 0}).add(Bytes{0x36, join, 0, 0}).u32(2560);
}
// The rows of a picture's columns from..to as text: '#' for COLOUR, '.' white.
std::string Row(const Picture& p, int y, int from, int to, std::uint32_t colour = 0) {
    std::string s;
    for (int x = from; x < to; ++x) s += p.At(x, y) == colour ? '#' : p.At(x, y) == kWhite ? '.' : '?';
    return s;
}

TEST(PageRender, FillPathsByEitherRule) {
    // Two squares drawn the same way round, one inside the other, in one
    // record of two sub-paths (flag 0x10, one value more).
    auto square = [](Bytes& b, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t bt) {
        b.u32(3).s32(l * 16).s32(t * 16).u32(0).s32(r * 16).s32(t * 16).u32(0).s32(r * 16).s32(bt * 16).u32(0).s32(l * 16).s32(bt * 16);
    };
    for (std::uint8_t kind : {1, 2}) {
        Bytes path{0x12, 0, std::uint8_t(0x18 | kind), 0};
        path.u32(28 + 2 * 48).rect(0, 0, 10, 10).u32(2 * 12 + 1);
        square(path, 0, 0, 10, 10);
        square(path, 3, 3, 7, 7);
        RenderReport report;
        const Picture p = Draw(Bytes().add(PageBegin(12, 12)).add(Colour(0)).add(path).add(PageEnd()), &report);
        EXPECT_EQ(Row(p, 5, 0, 11), kind == 2 ? "##########." : "###....###.") << int(kind);
        EXPECT_EQ(report.drawn, 1u);
        EXPECT_TRUE(report.skipped.empty());
    }
}

TEST(PageRender, StrokesTakeTheirWidthCapAndJoin) {
    struct Case {
        const char* what;
        std::uint16_t width;
        std::uint8_t cap;
        int firstRow, lastRow, firstColumn, lastColumn;  // painted; columns of row 10
    };
    // A level line from 5,10 to 15,10, drawn right to left.
    const Case cases[] = {
        {"one pixel, flat", 1, 1, 10, 10, 5, 14},
        {"width 4, flat", 4, 1, 8, 11, 5, 14},
        {"width 4, square", 4, 2, 8, 11, 3, 16},
        {"width 4, round", 4, 0, 8, 11, 3, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Picture p = Draw(Bytes().add(PageBegin(24, 24)).add(Colour(kBlue)).add(Line(c.width, c.cap, 0))
                                   .add(LinePath(0x00, {{240, 160}, {80, 160}})).add(PageEnd()));
        for (int y = 0; y < 24; ++y)
            EXPECT_EQ(Row(p, y, 0, 24, kBlue).find('#') != std::string::npos, y >= c.firstRow && y <= c.lastRow) << y;
        const std::string row = Row(p, 10, 0, 24, kBlue);
        EXPECT_EQ(int(row.find('#')), c.firstColumn);
        EXPECT_EQ(int(row.rfind('#')), c.lastColumn);
    }
    // A right angle of width 4 at 16,4: a miter join fills the outer corner
    // (pixel 17,2), a bevel join cuts it, and a round one too.
    for (std::uint8_t join : {0, 1, 2}) {
        const Picture p = Draw(Bytes().add(PageBegin(24, 24)).add(Colour(0)).add(Line(4, 1, join))
                                   .add(LinePath(0x00, {{64, 64}, {256, 64}, {256, 256}})).add(PageEnd()));
        EXPECT_EQ(p.At(17, 2), join == 2 ? 0u : kWhite) << int(join);
        EXPECT_EQ(p.At(15, 5), 0u) << int(join);  // inside the corner
    }
}

TEST(PageRender, DashPatternsCutStrokesIntoDashes) {
    // A level one-pixel line from 0,4 to 24,4 under 0xF0F0F0F0 in units of
    // 2 pixels: 8 on, 8 off; from bit 4 on (offset 4) it starts with a gap.
    struct Case {
        std::uint8_t offset;
        const char* row;
    };
    const Case cases[] = {{0, "########........########"}, {4, "........########........"}};
    for (const Case& c : cases) {
        const Bytes dashes = Bytes{0x33, 2}.u16(1).u32(0xF0F0F0F0).add(Bytes{0x34, c.offset, 0, 0});
        const Picture p = Draw(Bytes().add(PageBegin(24, 8)).add(Colour(0)).add(Line(1, 1, 0)).add(dashes)
                                   .add(LinePath(0x00, {{0, 64}, {384, 64}})).add(PageEnd()));
        EXPECT_EQ(Row(p, 4, 0, 24), c.row) << int(c.offset);
        EXPECT_EQ(Row(p, 3, 0, 24), std::string(24, '.'));
    }
}

TEST(PageRender, ADashPatternTooFineForItsPathIsSkipped) {
    // One-pixel dash units along a million pixels: more units than the
    // renderer walks for a record.
    const Bytes dashes = Bytes{0x33, 1}.u16(1).u32(0xAAAAAAAA);
    RenderReport report;
    const Picture p = Draw(Bytes().add(PageBegin(8, 8)).add(Colour(0)).add(dashes)
                               .add(LinePath(0x00, {{0, 64}, {1 << 24, 64}})).add(PageEnd()), &report);
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(report.skipped[0].why, "dash pattern too fine for the length of the path");
    EXPECT_EQ(Row(p, 4, 0, 8), "........");
}

TEST(PageRender, StrokeAndFillPaintsThePenInTheThirdColour) {
    // Fill green (foreground), opaque white background, pen blue (third).
    const Bytes colours{0x30, 16, 0x19, 0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0, 0, 0};
    const Picture p = Draw(Bytes().add(PageBegin(16, 16)).add(colours).add(Line(1, 1, 0))
                               .add(LinePath(0x0B, {{32, 32}, {192, 32}, {192, 192}, {32, 192}})).add(PageEnd()));
    ExpectPixels(p, {{7, 7, kGreen}, {2, 7, kBlue}, {12, 7, kBlue}, {7, 2, kBlue}, {7, 12, kBlue}, {13, 7, kWhite}});
}

TEST(PageRender, CoordinatesFarOutsideThePageDrawOnlyWhatFallsOnIt) {
    const std::int32_t kMin = -2147483647 - 1, kMax = 2147483647;
    Bytes spans{0x13, 0, 0x1A, 0};  // 32-bit spans: target right edge beyond 0x7FFF
    spans.u32(48).rect(kMin, kMin, kMax, kMax).s32(1).s32(kMin).s32(kMax).s32(kMax).s32(0).s32(1);
    const Bytes hugePath = LinePath(0x0D, {{kMin, kMin}, {kMax, kMin}, {kMax, kMax}, {kMin, kMax}});
    // A red 24-bit 2 x 2 image stretched from far left to x = 1: column 0 only.
    const Bytes image = ImageHead(0x24, 72, kMin + 2, 0, kMax, 4, 2, 2)
                            .add(Bytes{0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0});
    Bytes outside = ImageHead(0x24, 72, 0, 0, 2, 2, 2, 2).add(Bytes().zeros(16));
    outside.b[24] = 5;  // source x 5 in an image 2 pixels wide
    RenderReport report;
    // Green page, green spans, a clip path around everything, row 0 xor-ed
    // with green (black), then the image.
    const Picture p = Draw(Bytes().add(PageBegin(4, 4)).add(Colour(kGreen)).add(Fill(kMin, kMin, kMax, kMax)).add(spans)
                               .add(hugePath).add(Rop(0x66)).add(Fill(kMin, 0, kMax, 1)).add(ClipReset()).add(Rop(0xCC))
                               .add(image).add(outside).add(PageEnd()),
                           &report);
    ExpectPixels(p, {{0, 0, kRed}, {0, 3, kRed}, {1, 0, 0}, {3, 0, 0}, {1, 1, kGreen}, {3, 3, kGreen}});
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(report.skipped[0].why, "image source outside its bitmap");
}

TEST(PageRender, SpanRecordsFillTheirScanLinesWithinTheTarget) {
    // Target (0, 0, 12, 16); spans {5, 3, 7}, {6, 10, 14}: 36 bytes, flags 0x0A.
    Bytes spans{0x13, 0, 0x0A, 0};
    spans.u32(36).rect(0, 0, 12, 16).s16(5).s16(3).s16(7).s16(6).s16(10).s16(14);
    const Picture p = Draw(Bytes().add(PageBegin(16, 16)).add(Colour(kGreen)).add(spans).add(PageEnd()));
    ExpectPixels(p, {{3, 5, kGreen}, {7, 5, kGreen}, {2, 5, kWhite}, {8, 5, kWhite}, {10, 6, kGreen}, {11, 6, kGreen},
                     {12, 6, kWhite}, {3, 4, kWhite}});
}

// A one-bit 16 x 16 pattern: row 0 all set, the other rows only pixel 0.
Bytes OneBitPattern() {
    Bytes p{0x40, 0x80, 16, 1};
    p.u16(32).u8(0xFF).u8(0xFF);
    for (int row = 1; row < 16; ++row) p.u8(0x80).u8(0x00);
    return p.zeros(2);  // 6 + 32 rounded up to 40
}

TEST(PageRender, OneBitPatternPaintsForegroundAndBackgroundOrLeavesThePage) {
    const Bytes page = Bytes().add(PageBegin(24, 24)).add(Colour(kGreen)).add(Fill(0, 0, 24, 24)).add(OneBitPattern())
                           .add(Colours(kRed, kBlue));
    const Picture opaque = Draw(Bytes().add(page).add(Mix(2)).add(Fill(0, 0, 24, 24)).add(PageEnd()));
    ExpectPixels(opaque, {{5, 0, kRed}, {0, 5, kRed}, {5, 5, kBlue}, {16, 0, kRed}, {0, 16, kRed}, {17, 17, kBlue},
                          {16, 17, kRed}});
    const Picture transparent = Draw(Bytes().add(page).add(Mix(1)).add(Fill(0, 0, 24, 24)).add(PageEnd()));
    ExpectPixels(transparent, {{5, 0, kRed}, {0, 5, kRed}, {5, 5, kGreen}, {17, 17, kGreen}});
    // A pattern record without a pattern makes the brush the plain colour again.
    const Picture solid = Draw(Bytes().add(page).add(Bytes{0x40, 0, 0, 1, 0, 0, 0, 0}).add(Fill(0, 0, 24, 24)).add(PageEnd()));
    ExpectPixels(solid, {{5, 5, kRed}, {0, 0, kRed}});
}

TEST(PageRender, ColourPatternIsTiledFromThePageCorner) {
    // 16 x 16 pixels of blue x * 16, green y * 16, red 0x80 (bytes blue, green, red).
    Bytes p{0x40, 0x81, 16, 1};
    p.u16(768);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) p.u8(std::uint8_t(x * 16)).u8(std::uint8_t(y * 16)).u8(0x80);
    const Picture pic = Draw(Bytes().add(PageBegin(24, 24)).add(p.zeros(2)).add(Fill(0, 0, 24, 24)).add(PageEnd()));
    ExpectPixels(pic, {{3, 5, 0x805030}, {19, 21, 0x805030}, {15, 0, 0x8000F0}, {0, 15, 0x80F000}});
}

TEST(PageRender, PaletteImagesAtTheirSizeAndStretched) {
    // One bit, 3 x 2, palette {blue, red} as blue, green, red bytes, rows
    // 101 and 010: 56 + 6 + 2 x 4 = 70, 72 with the padding.
    auto oneBit = [](std::int32_t w, std::int32_t h) {
        return ImageHead(0x80, 72, 4, 5, w, h, 3, 2).add(Bytes{0xFF, 0, 0, 0, 0, 0xFF}).add(Bytes{0xA0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0});
    };
    const Picture p = Draw(Bytes().add(PageBegin(16, 16)).add(oneBit(3, 2)).add(PageEnd()));
    ExpectPixels(p, {{4, 5, kRed}, {5, 5, kBlue}, {6, 5, kRed}, {4, 6, kBlue}, {5, 6, kRed}, {6, 6, kBlue}, {7, 5, kWhite},
                     {4, 7, kWhite}});
    const Picture twice = Draw(Bytes().add(PageBegin(16, 16)).add(oneBit(6, 4)).add(PageEnd()));
    ExpectPixels(twice, {{4, 5, kRed}, {5, 6, kRed}, {6, 5, kBlue}, {7, 6, kBlue}, {8, 5, kRed}, {9, 8, kBlue}, {4, 7, kBlue},
                         {10, 5, kWhite}, {4, 9, kWhite}});
    // Four bits, 2 x 1, palette entry i = blue i: row 0x1F gives entries 1 and 15.
    Bytes four = ImageHead(0x01, 108, 0, 0, 2, 1, 2, 1);
    for (int i = 0; i < 16; ++i) four.u8(std::uint8_t(i)).u8(0).u8(0);
    four.add(Bytes{0x1F, 0, 0, 0});
    ExpectPixels(Draw(Bytes().add(PageBegin(4, 4)).add(four).add(PageEnd())), {{0, 0, 0x000001}, {1, 0, 0x00000F}});
    // Eight bits converted to grey (flags 0x32), no palette: value 76 is grey 76.
    const Bytes grey = ImageHead(0x32, 60, 1, 1, 1, 1, 1, 1).add(Bytes{76, 0, 0, 0});
    ExpectPixels(Draw(Bytes().add(PageBegin(4, 4)).add(grey).add(PageEnd())), {{1, 1, 0x4C4C4C}, {0, 0, kWhite}});
}

TEST(PageRender, TwentyFourBitImageUprightAndMirrored) {
    // 2 x 2 pixels as blue, green, red bytes, rows of 8 bytes: 56 + 16 = 72.
    const Bytes rows = Bytes{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0, 0};
    struct Case {
        const char* name;
        std::int32_t x, y, w, h;
        std::uint32_t topLeft, topRight, bottomLeft, bottomRight;
    } const cases[] = {
        {"upright", 1, 1, 2, 2, 0x302010, 0x605040, 0x908070, 0xC0B0A0},
        {"mirrored across", 3, 1, -2, 2, 0x605040, 0x302010, 0xC0B0A0, 0x908070},
        {"mirrored down", 1, 3, 2, -2, 0x908070, 0xC0B0A0, 0x302010, 0x605040},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture p = Draw(Bytes().add(PageBegin(4, 4)).add(ImageHead(0x24, 72, c.x, c.y, c.w, c.h, 2, 2).add(rows)).add(PageEnd()));
        ExpectPixels(p, {{1, 1, c.topLeft}, {2, 1, c.topRight}, {1, 2, c.bottomLeft}, {2, 2, c.bottomRight}, {0, 0, kWhite},
                         {3, 3, kWhite}});
    }
}

TEST(PageRender, TwentyFourBitImageCopiedThroughTheClip) {
    // The 2 x 2 picture of the test above (top row 0x302010 0x605040, bottom
    // row 0x908070 0xC0B0A0) copied (ROP 0xCC) through the clip rectangle
    // (2,0)-(6,6): at its size at (1, 1), only its right column shows;
    // stretched to 4 x 4 at (1, 1), each pixel covers 2 x 2 and the
    // columns 2 to 4 show.
    const Bytes rows = Bytes{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0, 0};
    const Picture same = Draw(Bytes().add(PageBegin(6, 6)).add(ClipRect(2, 0, 6, 6)).add(ImageHead(0x24, 72, 1, 1, 2, 2, 2, 2).add(rows))
                                  .add(PageEnd()));
    ExpectPixels(same, {{1, 1, kWhite}, {1, 2, kWhite}, {2, 1, 0x605040}, {2, 2, 0xC0B0A0}, {3, 1, kWhite}});
    const Picture stretched = Draw(Bytes().add(PageBegin(6, 6)).add(ClipRect(2, 0, 6, 6))
                                       .add(ImageHead(0x24, 72, 1, 1, 4, 4, 2, 2).add(rows)).add(PageEnd()));
    ExpectPixels(stretched, {{1, 1, kWhite}, {2, 1, 0x302010}, {3, 1, 0x605040}, {4, 2, 0x605040}, {2, 3, 0x908070},
                             {4, 4, 0xC0B0A0}, {5, 1, kWhite}, {2, 5, kWhite}});
}

TEST(PageRender, MaskedImageInTwoPassesKeepsThePageOutsideTheMask) {
    // Green page; ROP 0xEE with a one-bit mask without palette (pixel 0 set:
    // drawn, white); ROP 0x88 with the image, white outside the mask.
    const Bytes mask = ImageHead(0x20, 60, 0, 0, 2, 1, 2, 1).add(Bytes{0x80, 0, 0, 0});
    const Bytes image = ImageHead(0x24, 64, 0, 0, 2, 1, 2, 1).add(Bytes{0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0});
    const Picture p = Draw(Bytes().add(PageBegin(2, 1)).add(Colour(kGreen)).add(Fill(0, 0, 2, 1)).add(Rop(0xEE)).add(mask)
                               .add(Rop(0x88)).add(image).add(PageEnd()));
    ExpectPixels(p, {{0, 0, kRed}, {1, 0, kGreen}});
}

TEST(PageRender, RecordsNotDrawnAreCountedByKind) {
    // Two text records without a font selected and a rectangle of a kind
    // that is not drawn.
    const Bytes text = Bytes{0x52, 0, 0, 0}.u32(40).rect(0, 0, 1, 1).s32(0).s32(0).u16(1).u16(0).s16(8).u16('A');
    const Bytes stroke = Bytes{0x10, 0, 2, 0, 40, 0, 0, 0}.rect(0, 0, 2, 2).rect(0, 0, 2, 2);
    RenderReport report;
    const JobStream j = Job(Bytes().add(PageBegin(4, 4)).add(text).add(stroke).add(text).add(Fill(0, 0, 1, 1)).add(PageEnd()));
    ASSERT_TRUE(j.ok) << j.error;
    const std::vector<StreamPage> pages = SplitPages(j);
    ASSERT_EQ(pages.size(), 1u);
    Picture p;
    std::string error;
    ASSERT_TRUE(RenderPage(pages[0], &p, &report, &error)) << error;
    EXPECT_EQ(report.drawn, 1u);
    ASSERT_EQ(report.skipped.size(), 2u);
    EXPECT_EQ(report.skipped[0].opcode, 0x52);
    EXPECT_EQ(report.skipped[0].count, 2u);
    EXPECT_EQ(report.skipped[0].firstOffset, pages[0].records[1]->offset);
    EXPECT_EQ(report.skipped[0].why, "text without a font selected");
    EXPECT_EQ(report.skipped[1].opcode, 0x10);
    EXPECT_EQ(report.skipped[1].why, "rectangle kind 2 is not drawn");
    EXPECT_EQ(p.At(0, 0), 0u);
}

// ---- text ----

// Font select 0x50 of a face name at an em of W x H pixels.
Bytes FontSelect(const std::string& face, std::uint16_t emW, std::uint16_t emH, std::uint16_t escapement = 0,
                 std::uint16_t flags = 0x2000, std::uint16_t weight = 400) {
    const std::size_t units = (face.size() + 1) / 2;
    const std::uint16_t length = std::uint16_t((2 * units + 28) & ~std::size_t(3));
    Bytes r{0x50, 0, 0, 0x22};
    r.u16(flags).u16(weight).u16(escapement).u16(emW).u16(emH).u16(length).u32(0).u16(0).u16(0).text(face);
    return r.zeros(length - r.size());
}
// String 0x52 with one advance per character, from the top left of the first cell.
Bytes TextRun(std::int32_t x, std::int32_t y, const std::u16string& chars, const std::vector<std::int16_t>& advances) {
    const std::uint32_t length = std::uint32_t((36 + 2 * advances.size() + 2 * chars.size() + 3) & ~std::size_t(3));
    Bytes r{0x52, 0, 0x80, 0};
    r.u32(length).rect(x, y, x + 200, y + 120).s32(x).s32(y).u16(std::uint16_t(chars.size())).u16(0);
    for (std::int16_t a : advances) r.s16(a);
    for (char16_t c : chars) r.u16(c);
    return r.zeros(length - r.size());
}
Bytes CharCell(std::int32_t x, std::int32_t y, char16_t c) {
    return Bytes{0x51, 0, 0, 0}.u32(36).rect(x, y, x + 100, y + 100).s32(x).s32(y).u16(c).u16(0);
}

// The box of the pixels that are not white; empty (right < left) for none.
struct InkBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
InkBox InkOf(const Picture& p, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    InkBox b;
    if (x1 < 0) x1 = p.width;
    if (y1 < 0) y1 = p.height;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (p.At(x, y) != kWhite) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

TEST(PageRender, StringsAndCharactersInTheSelectedFont) {
    // Liberation Sans at an em of 100 pixels: ascent 1854 / 2048 em (91
    // pixels), capitals 1409 (69 pixels) high, H advancing 1479 (72 pixels)
    // with side bearings of 158 (8 pixels) and stems of 201 units (about 10
    // pixels). A string of two H from (10, 10): the baseline is y 101.
    RenderReport report;
    const Picture p = Draw(Bytes()
                               .add(PageBegin(400, 200))
                               .add(Colour(kBlue))
                               .add(FontSelect("Liberation Sans", 100, 100))
                               .add(TextRun(10, 10, u"HH", {72, 0}))
                               .add(CharCell(250, 10, u'H'))
                               .add(PageEnd()),
                           &report);
    EXPECT_EQ(report.drawn, 2u);
    EXPECT_TRUE(report.skipped.empty());
    const InkBox first = InkOf(p, 0, 0, 82);
    EXPECT_NEAR(first.left, 18, 1);
    EXPECT_EQ(first.bottom, 101);
    EXPECT_NEAR(first.top, 101 - 69, 1);
    EXPECT_NEAR(first.right, 82 - 8, 1);
    const InkBox second = InkOf(p, 82, 0, 200);
    EXPECT_EQ(second.left, first.left + 72);
    EXPECT_EQ(second.bottom, 101);
    const InkBox single = InkOf(p, 200);
    EXPECT_EQ(single.left, first.left + 240);
    EXPECT_EQ(single.top, first.top);
    EXPECT_EQ(single.bottom, 101);
    // Stems in the colour; between the stems below the bar, white.
    ExpectPixels(p, {{first.left + 4, 90, kBlue}, {first.right - 4, 90, kBlue}, {45, 90, kWhite}, {first.left + 4, 101, kWhite}});
}

// A string's advances are signed 16-bit values: an advance of -32,768 (the
// bytes 00 80) moves the next character that far back, not 32,768 on; so
// does a page far wider than the field. The writer starts a new string for a
// gap wider than the field; the printer reads each advance as it stands.
TEST(PageRender, StringAdvancesAreSigned) {
    RenderReport report;
    const Picture p = Draw(Bytes()
                               .add(PageBegin(33000, 120))
                               .add(Colour(kBlue))
                               .add(FontSelect("Liberation Sans", 100, 100))
                               .add(TextRun(32800, 10, u"HH", {-32768, 0}))
                               .add(PageEnd()),
                           &report);
    EXPECT_EQ(report.drawn, 1u);
    const InkBox first = InkOf(p, 32700);
    const InkBox second = InkOf(p, 0, 0, 200);
    EXPECT_NEAR(first.left, 32800 + 8, 1);
    EXPECT_EQ(second.left, first.left - 32768);
    EXPECT_EQ(InkOf(p, 200, 0, 32700).right, -1) << "nothing drawn between them";
}

TEST(PageRender, TurnedTextStandsOnItsTurnedBaseline) {
    // Escapement 90: the baseline runs up the page from the cell's corner
    // moved right by the ascent, (100 + 91, 300); the glyph's top points left.
    const Picture p = Draw(Bytes()
                               .add(PageBegin(300, 400))
                               .add(Colour(0))
                               .add(FontSelect("Liberation Sans", 100, 100, 90))
                               .add(CharCell(100, 300, u'H'))
                               .add(PageEnd()));
    const InkBox b = InkOf(p);
    EXPECT_EQ(b.right, 191);
    EXPECT_NEAR(b.left, 191 - 69, 1);
    EXPECT_NEAR(b.bottom, 300 - 8, 1);
    EXPECT_NEAR(b.top, 300 - 64, 2);
}

TEST(PageRender, GlyphOutlinesAreFilledFromTheirCharacterPosition) {
    // A 10 x 10 pixel square (28.4 points) with a 4 x 4 hole wound the same
    // way is drawn whole by the winding rule; placed at (50, 60).
    Bytes outline{0x51, 0, 1, 0};
    const std::uint32_t values = 3 + 3 * 3 + 3 + 3 * 3 + 1;
    outline.u32(36 + 4 + 2 * 48).rect(50, 60, 60, 70).s32(50).s32(60).u16('O').u16(0).u32(values);
    outline.u32(3).s32(0).s32(0).u32(0).s32(160).s32(0).u32(0).s32(160).s32(160).u32(0).s32(0).s32(160);
    outline.u32(3).s32(48).s32(48).u32(0).s32(112).s32(48).u32(0).s32(112).s32(112).u32(0).s32(48).s32(112);
    const Picture p = Draw(Bytes().add(PageBegin(100, 100)).add(Colour(kRed)).add(outline).add(PageEnd()));
    const InkBox b = InkOf(p);
    EXPECT_EQ(b.left, 50);
    EXPECT_EQ(b.top, 60);
    EXPECT_EQ(b.right, 60);
    EXPECT_EQ(b.bottom, 70);
    ExpectPixels(p, {{50, 60, kRed}, {55, 65, kRed}, {59, 69, kRed}, {60, 65, kWhite}});
}

TEST(PageRender, FontsTheMachineLacksAndSizesItCannotDraw) {
    struct Case {
        const char* name;
        Bytes select;
        bool drawn;
        const char* why;
    } cases[] = {
        // A face name the catalogue does not know is drawn in the fallback family.
        {"unknown face", FontSelect("No Such Face", 60, 60), true, ""},
        {"em of 0", FontSelect("Liberation Sans", 0, 60), false, "text in a font of an em size not drawn (1 to 8192 pixels)"},
        {"em too large", FontSelect("Liberation Sans", 60, 9000), false, "text in a font of an em size not drawn (1 to 8192 pixels)"},
    };
    for (const Case& c : cases) {
        RenderReport report;
        const Picture p = Draw(Bytes().add(PageBegin(200, 100)).add(Colour(0)).add(c.select).add(TextRun(10, 10, u"Ab", {40, 0})).add(PageEnd()),
                               &report);
        EXPECT_EQ(report.drawn, c.drawn ? 1u : 0u) << c.name;
        EXPECT_EQ(InkOf(p).right > 0, c.drawn) << c.name;
        if (!c.drawn) {
            ASSERT_EQ(report.skipped.size(), 1u) << c.name;
            EXPECT_EQ(report.skipped[0].why, c.why) << c.name;
        }
    }
}

TEST(PageRender, PagesSplitAtTheirEndAndAnUnstartedPageTakesTheSizeBefore) {
    // Records before a page's begin record belong to it; the second page was
    // sent without being started.
    const JobStream j = Job(Bytes().add(Colour(kRed)).add(PageBegin(3, 2)).add(Fill(0, 0, 1, 1)).add(PageEnd())
                                .add(Fill(1, 1, 2, 2)).add(PageEnd()));
    ASSERT_TRUE(j.ok) << j.error;
    const std::vector<StreamPage> pages = SplitPages(j);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].begun);
    EXPECT_FALSE(pages[1].begun);
    EXPECT_EQ(pages[1].number, 2u);
    EXPECT_EQ(pages[1].width, 3u);
    EXPECT_EQ(pages[1].height, 2u);
    Picture first, second;
    std::string error;
    ASSERT_TRUE(RenderPage(pages[0], &first, nullptr, &error)) << error;
    EXPECT_EQ(first.At(0, 0), kRed);
    // Each page starts with black on white: the red of page 1 does not carry over.
    ASSERT_TRUE(RenderPage(pages[1], &second, nullptr, &error)) << error;
    EXPECT_EQ(second.At(1, 1), 0u);
    EXPECT_EQ(second.At(0, 0), kWhite);
}

TEST(PageRender, PagesThatCannotBeDrawnAreRefused) {
    struct Case {
        const char* name;
        Bytes records;
        const char* error;
    } const cases[] = {
        {"no size", Bytes().add(PageEnd()), "page 1 has no page-begin record and no page before it to take its size from"},
        {"zero width", Bytes().add(PageBegin(0, 5)).add(PageEnd()),
         "page 1 of 0 x 5 pixels cannot be drawn (each side from 1 to 1000000 pixels, at most 4294967296 in all)"},
        {"too long", Bytes().add(PageBegin(5, 1000001)).add(PageEnd()),
         "page 1 of 5 x 1000001 pixels cannot be drawn (each side from 1 to 1000000 pixels, at most 4294967296 in all)"},
        {"too many pixels", Bytes().add(PageBegin(65536, 65537)).add(PageEnd()),
         "page 1 of 65536 x 65537 pixels cannot be drawn (each side from 1 to 1000000 pixels, at most 4294967296 in all)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JobStream j = Job(c.records);
        ASSERT_TRUE(j.ok) << j.error;
        const std::vector<StreamPage> pages = SplitPages(j);
        ASSERT_EQ(pages.size(), 1u);
        Picture p;
        std::string error;
        EXPECT_FALSE(RenderPage(pages[0], &p, nullptr, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(PageRender, BandsTogetherAreThePage) {
    const Bytes square = LinePath(0x0D, {{16, 16}, {200, 40}, {150, 230}});
    const Bytes image = ImageHead(0x24, 72, 3, 2, 8, 11, 2, 2)
                            .add(Bytes{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0, 0});
    const JobStream j = Job(Bytes().add(PageBegin(16, 16)).add(OneBitPattern()).add(Colours(kRed, kBlue)).add(square)
                                .add(Fill(0, 0, 16, 16)).add(ClipReset()).add(image).add(PageEnd()));
    ASSERT_TRUE(j.ok) << j.error;
    const std::vector<StreamPage> pages = SplitPages(j);
    Picture whole;
    std::string error;
    ASSERT_TRUE(RenderPage(pages[0], &whole, nullptr, &error)) << error;
    Picture joined(16, 0);
    for (int top = 0; top < 16; top += 5) {
        Picture band(16, std::min(5, 16 - top));
        ASSERT_TRUE(RenderBand(pages[0], top, &band, nullptr, &error)) << error;
        joined.rgb.insert(joined.rgb.end(), band.rgb.begin(), band.rgb.end());
    }
    EXPECT_EQ(joined.rgb, whole.rgb);
    Picture outside(16, 5);
    EXPECT_FALSE(RenderBand(pages[0], 12, &outside, nullptr, &error));
}

// Text (upright, turned, single characters) and a wide dashed stroke drawn
// in bands of 7 rows come out as the whole page: a glyph or dash is left out
// of a band only where it cannot reach it.
TEST(PageRender, TextAndDashesInBandsAreThePage) {
    const Bytes dashed = Bytes{0x33, 2}.u16(9).u32(0xF0F0F0F0).add(Bytes{0x35, 2, 0, 0}).add(Bytes{0x36, 2, 0, 0}).u32(2560);
    const JobStream j = Job(Bytes()
                                .add(PageBegin(160, 120))
                                .add(Colour(kBlue))
                                .add(FontSelect("Liberation Serif", 40, 40))
                                .add(TextRun(4, 2, u"Agj", {24, 20, 0}))
                                .add(CharCell(110, 60, u'Q'))
                                .add(FontSelect("Liberation Sans", 30, 30, 90))
                                .add(TextRun(70, 110, u"Wy", {30, 0}))
                                .add(dashed)
                                .add(LinePath(0x00, {{-40, 100}, {80, 40}, {200, 115}}))
                                // A dash over a sharp corner: its miter (about
                                // 4 half widths) reaches bands above the dash.
                                .add(LinePath(0x00, {{320, 1920}, {640, 640}, {960, 1920}}))
                                .add(PageEnd()));
    ASSERT_TRUE(j.ok) << j.error;
    const std::vector<StreamPage> pages = SplitPages(j);
    Picture whole;
    std::string error;
    ASSERT_TRUE(RenderPage(pages[0], &whole, nullptr, &error)) << error;
    ASSERT_NE(InkOf(whole).right, -1);
    Picture joined(160, 0);
    for (int top = 0; top < 120; top += 7) {
        Picture band(160, std::min(7, 120 - top));
        ASSERT_TRUE(RenderBand(pages[0], top, &band, nullptr, &error)) << error;
        joined.rgb.insert(joined.rgb.end(), band.rgb.begin(), band.rgb.end());
    }
    EXPECT_EQ(joined.rgb, whole.rgb);
}

TEST(PageRender, ReductionAveragesTheAreaOfEachPixel) {
    // A 4 x 4 page at 100 dpi reduced to 50 dpi: 2 x 2 pixels of 2 x 2 each.
    struct Case {
        const char* name;
        Bytes fills;
        std::uint32_t expected[4];
    } const cases[] = {
        {"stripes", Bytes().add(Fill(0, 0, 1, 4)).add(Fill(2, 0, 3, 4)), {0x808080, 0x808080, 0x808080, 0x808080}},
        {"corner", Bytes().add(Fill(0, 0, 2, 2)), {0x000000, kWhite, kWhite, kWhite}},
        {"one pixel", Bytes().add(Fill(3, 3, 4, 4)), {kWhite, kWhite, kWhite, 0xBFBFBF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JobStream j = Job(Bytes().add(PageBegin(4, 4)).add(c.fills).add(PageEnd()));
        const std::vector<StreamPage> pages = SplitPages(j);
        ASSERT_EQ(pages.size(), 1u);
        int w = 0, h = 0;
        ReducedSize(pages[0], 50, &w, &h);
        ASSERT_EQ(w, 2);
        ASSERT_EQ(h, 2);
        Picture page;
        std::string error;
        ASSERT_TRUE(RenderPage(pages[0], &page, nullptr, &error)) << error;
        std::vector<std::uint8_t> out;
        ReduceRows(page, 0, 4, 2, 2, 0, 2, &out);
        ASSERT_EQ(out.size(), 12u);
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t v = std::uint32_t(out[std::size_t(i) * 3]) << 16 | std::uint32_t(out[std::size_t(i) * 3 + 1]) << 8 |
                                    out[std::size_t(i) * 3 + 2];
            EXPECT_EQ(v, c.expected[i]) << i;
        }
    }
}

TEST(PageRender, ReducedSizeNeverEnlarges) {
    StreamPage page;
    page.width = 4961;
    page.height = 7016;
    page.xdpi = page.ydpi = 600;
    struct Case {
        std::uint32_t dpi;
        int w, h;
    } const cases[] = {{0, 4961, 7016}, {600, 4961, 7016}, {1200, 4961, 7016}, {300, 2481, 3508}, {1, 8, 12}};
    for (const Case& c : cases) {
        int w = 0, h = 0;
        ReducedSize(page, c.dpi, &w, &h);
        EXPECT_EQ(w, c.w) << c.dpi;
        EXPECT_EQ(h, c.h) << c.dpi;
    }
    int first = 0, count = 0;
    BandRows(7016, 3508, 10, 5, &first, &count);  // output rows 10-14 cover page rows 20-29
    EXPECT_EQ(first, 20);
    EXPECT_EQ(count, 10);
}

TEST(PageRender, PngFileReadsBackAsWritten) {
    const Picture p = Draw(Bytes().add(PageBegin(5, 3)).add(Colour(kRed)).add(Fill(1, 1, 3, 2)).add(PageEnd()));
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "page_render_test.png").string();
    std::string error;
    ASSERT_TRUE(WritePng(path, p, 100, 100, &error)) << error;
    Picture back;
    ASSERT_TRUE(ReadPng(path, &back, &error)) << error;
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.rgb, p.rgb);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    std::fclose(f);
    EXPECT_FALSE(ReadPng(path, &back, &error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove(path);
    EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", p, 0, 0, &error));
    EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
