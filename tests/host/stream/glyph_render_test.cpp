// The page renderer on downloaded glyphs: glyphs stored by 0x54 and drawn by a
// glyph run 0x55, one-off glyphs 0x57 raw and compressed, cached glyphs 0x53
// stored and named again, fonts that keep their glyphs apart, and runs that
// name what the printer does not hold. Every stream is built by hand and
// every pixel worked out from the bitmaps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/stream/glyph_render.h"
#include "host/stream/job_stream.h"
#include "host/stream/page_render.h"
#include "tests/host/stream/glyph_records.h"
#include "tests/host/stream/stream_bytes.h"

namespace {

using namespace vdlxstream;
using streamtest::Block;
using streamtest::Bytes;
using streamtest::TextBlock;
using namespace streamtest::glyphs;

constexpr std::uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF;

// 'A' of 3 x 3 (rows 010, 101, 111), raw.
const Bytes kA = {0x40, 0xA0, 0xE0};
// 'B' of 8 x 4, all set: one repeat unit (0x82: count 3, four bytes 0xFF).
const Bytes kBUnits = {0x82, 0xFF};

Bytes Colour(std::uint32_t rgb) { return Bytes{0x30, 8, 0x41, 0, std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 0}; }

// RECORDS as the one page of W x H pixels of a job.
JobStream Job(std::uint32_t w, std::uint32_t h, const Bytes& records) {
    Bytes page;
    page.u8(0x60).zeros(3).u32(w).u32(h).u16(100).u16(100).add(records).add(Bytes{0x61, 0, 0, 0});
    Bytes s;
    s.add(TextBlock(0xF3, "J")).add(TextBlock(0xF4, "P")).add(Block(0xF0, {})).add(Block(0xF5, page)).add(TextBlock(0xF1, ""));
    return DecodeJobStream(s.data(), s.size());
}

// That page drawn.
Picture Draw(std::uint32_t w, std::uint32_t h, const Bytes& records, RenderReport* report) {
    const JobStream j = Job(w, h, records);
    EXPECT_TRUE(j.ok) << j.error << " at " << j.errorOffset;
    const std::vector<StreamPage> pages = SplitPages(j);
    Picture p;
    std::string error;
    if (pages.size() != 1) {
        ADD_FAILURE() << pages.size() << " pages";
        return p;
    }
    EXPECT_TRUE(RenderPage(pages[0], &p, report, &error)) << error;
    return p;
}

// The picture as rows of '#' (COLOUR), '.' (white) and '?' (anything else).
std::vector<std::string> Rows(const Picture& p, std::uint32_t colour) {
    std::vector<std::string> rows;
    for (int y = 0; y < p.height; ++y) {
        std::string row;
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t c = p.At(x, y);
            row += c == colour ? '#' : c == kWhite ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(GlyphRender, StoredGlyphsAreDrawnAlongTheRun) {
    // A at (1, 2); B 4 further right; a space without bits (0, 0) that
    // nobody holds; A again 9 right and 1 down, at (14, 3), cut by the
    // page's right edge.
    const Bytes records = Bytes()
                              .add(Colour(kRed))
                              .add(DownloadFont("Ab"))
                              .add(GlyphBits('A', 3, 3, kA, 0))
                              .add(GlyphBits('B', 8, 4, kBUnits, 2))
                              .add(GlyphRun(1, 2, {{0, 0, 'A'}, {4, 0, 'B'}, {0, 0, ' '}, {9, 1, 'A'}}));
    RenderReport report;
    const Picture p = Draw(16, 8, records, &report);
    const std::vector<std::string> expected = {
        "................",
        "................",
        "..#..########...",
        ".#.#.########..#",
        ".###.########.#.",
        ".....########.##",
        "................",
        "................",
    };
    EXPECT_EQ(Rows(p, kRed), expected);
    EXPECT_EQ(report.drawn, 1u) << "the run";
    EXPECT_TRUE(report.skipped.empty()) << report.skipped[0].why;
}

// A run's offsets are signed 16-bit values: -7 moves back, and the largest
// offsets either way (32,767 and -32,768) move that far from the glyph
// before. A gap wider than that is a new run of the writer's.
TEST(GlyphRender, RunOffsetsAreSigned) {
    const Bytes records = Bytes()
                              .add(DownloadFont("Ab"))
                              .add(GlyphBits('A', 3, 3, kA, 0))
                              .add(GlyphRun(10, 2, {{0, 0, 'A'}, {-7, 1, 'A'}, {32767, 0, 'A'}, {-32768, 0, 'A'}}));
    detail::PrinterGlyphs printer;
    std::vector<detail::PlacedGlyph> placed;
    const JobStream j = Job(16, 8, records);
    ASSERT_TRUE(j.ok) << j.error;
    for (const Record& r : j.records) EXPECT_EQ(printer.Take(r, &placed), "");
    ASSERT_EQ(placed.size(), 4u);
    const std::int64_t expected[4][2] = {{10, 2}, {3, 3}, {32770, 3}, {2, 3}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(placed[i].left, expected[i][0]) << i;
        EXPECT_EQ(placed[i].top, expected[i][1]) << i;
    }
}

TEST(GlyphRender, OneOffGlyphsDrawTheirOwnBitsRawOrCompressed) {
    // 8 x 2 compressed: one literal of two (0x01: count 2), rows 10000001
    // and 00011000; 3 x 3 raw 'A' at (10, 0). Nothing is kept: a run
    // naming 'A' afterwards finds nothing.
    const Bytes records = Bytes()
                              .add(Colour(kBlue))
                              .add(Glyph(0x57, 0x08, 'x', 3, 4, 8, 2, {0x01, 0x81, 0x18}, 2))
                              .add(Glyph(0x57, 0x08, 'A', 10, 0, 3, 3, kA, 0))
                              .add(DownloadFont("Ab"))
                              .add(GlyphRun(0, 0, {{0, 0, 'A'}, {5, 0, 'A'}}));
    RenderReport report;
    const Picture p = Draw(14, 6, records, &report);
    const std::vector<std::string> expected = {
        "...........#..",
        "..........#.#.",
        "..........###.",
        "..............",
        "...#......#...",
        "......##......",
    };
    EXPECT_EQ(Rows(p, kBlue), expected);
    EXPECT_EQ(report.drawn, 2u) << "the two one-off glyphs; the run is reported";
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(report.skipped[0].opcode, 0x55);
    EXPECT_EQ(report.skipped[0].why, "glyph run names a glyph the printer does not hold");
}

TEST(GlyphRender, CachedGlyphsAreStoredOnceAndNamedAgain) {
    // 'A' sent with its bits at (0, 0), then named without bits (flag 0x40)
    // at (5, 1); 'Q' named without ever being sent is left out.
    const Bytes records = Bytes()
                              .add(Colour(kRed))
                              .add(DownloadFont("Ab"))
                              .add(Glyph(0x53, 0x08, 'A', 0, 0, 3, 3, kA, 0))
                              .add(Glyph(0x53, 0x48, 'A', 5, 1, 3, 3, {}, 0))
                              .add(Glyph(0x53, 0x48, 'Q', 9, 0, 3, 3, {}, 0));
    RenderReport report;
    const Picture p = Draw(12, 4, records, &report);
    const std::vector<std::string> expected = {
        ".#..........",
        "#.#...#.....",
        "###..#.#....",
        ".....###....",
    };
    EXPECT_EQ(Rows(p, kRed), expected);
    EXPECT_EQ(report.drawn, 2u) << "the two glyphs of 'A'; 'Q' is reported";
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(report.skipped[0].opcode, 0x53);
    EXPECT_EQ(report.skipped[0].why, "cached glyph the printer does not hold");
}

TEST(GlyphRender, EachDownloadedFontKeepsItsOwnGlyphs) {
    // 'A' of font "Ab" is the 3 x 3 shape, 'A' of font "Cd" a 2 x 1 bar;
    // "Ab" selected again finds its own 'A'.
    const Bytes records = Bytes()
                              .add(Colour(kRed))
                              .add(DownloadFont("Ab"))
                              .add(GlyphBits('A', 3, 3, kA, 0))
                              .add(DownloadFont("Cd"))
                              .add(GlyphBits('A', 2, 1, {0xC0}, 0))
                              .add(GlyphRun(4, 0, {{0, 0, 'A'}}))
                              .add(DownloadFont("Ab"))
                              .add(GlyphRun(0, 0, {{0, 0, 'A'}}));
    RenderReport report;
    const Picture p = Draw(7, 3, records, &report);
    const std::vector<std::string> expected = {
        ".#..##.",
        "#.#....",
        "###....",
    };
    EXPECT_EQ(Rows(p, kRed), expected);
    EXPECT_TRUE(report.skipped.empty());
}

TEST(GlyphRender, GlyphsBeforeAnyDownloadedFontAreNotGuessedAt) {
    const Bytes records = Bytes()
                              .add(Colour(kRed))
                              .add(GlyphBits('A', 3, 3, kA, 0))
                              .add(GlyphRun(0, 0, {{0, 0, 'A'}}))
                              .add(Glyph(0x53, 0x08, 'A', 0, 0, 3, 3, kA, 0));
    RenderReport report;
    const Picture p = Draw(4, 4, records, &report);
    EXPECT_EQ(p.rgb, std::vector<std::uint8_t>(4 * 4 * 3, 0xFF));
    ASSERT_EQ(report.skipped.size(), 3u);
    EXPECT_EQ(report.skipped[0].why, "glyph stored before any downloaded font");
    EXPECT_EQ(report.skipped[1].why, "glyph run before any downloaded font");
    EXPECT_EQ(report.skipped[2].why, "cached glyph before any downloaded font");
}

TEST(GlyphRender, GlyphsAreClippedAndDrawnInBands) {
    // B (8 x 4) at (2, 1) under a clip of columns 4-7, rows 0-3, drawn in
    // bands of 2 rows: the same as drawn whole.
    const Bytes records = Bytes()
                              .add(Colour(kRed))
                              .add(Bytes{0x10, 0, 5, 0, 24, 0, 0, 0}.rect(4, 0, 8, 3))
                              .add(DownloadFont("Ab"))
                              .add(GlyphBits('B', 8, 4, kBUnits, 2))
                              .add(GlyphRun(2, 1, {{0, 0, 'B'}}));
    RenderReport report;
    const Picture whole = Draw(12, 6, records, &report);
    const std::vector<std::string> expected = {
        "............",
        "....####....",
        "....####....",
        "............",
        "............",
        "............",
    };
    EXPECT_EQ(Rows(whole, kRed), expected);

    const JobStream j = Job(12, 6, records);
    const std::vector<StreamPage> pages = SplitPages(j);
    ASSERT_EQ(pages.size(), 1u);
    for (int top = 0; top < 6; top += 2) {
        Picture band(12, 2);
        std::string error;
        ASSERT_TRUE(RenderBand(pages[0], top, &band, nullptr, &error)) << error;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 12; ++x) EXPECT_EQ(band.At(x, y), whole.At(x, top + y)) << x << ", " << top + y;
    }
}

}  // namespace
