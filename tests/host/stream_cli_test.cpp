// vdlx stream dump: a hand-built job stream listed as text, with its records,
// as JSON and with the order check; the one-line errors for a missing file,
// a malformed stream (with the offset) and a stream out of order.
// vdlx stream render: pages of a hand-built stream and of a printed job drawn
// into PNG files, at their resolution and reduced; the records not drawn;
// the one-line errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/stream/png_file.h"
#include "host/text.h"
#include "tests/host/cli_fixture.h"
#include "tests/host/stream/glyph_records.h"
#include "tests/host/stream/stream_bytes.h"

namespace {

using streamtest::Block;
using streamtest::Bytes;
using streamtest::TextBlock;
using testsupport::CliRun;
using testsupport::Has;
using testsupport::Quote;
using testsupport::Slurp;
using testsupport::Spill;

// Str copies the byte list into a std::string for Spill and the case tables.
std::string Str(const Bytes& b) { return std::string(b.b.begin(), b.b.end()); }

// A one-page job: job name, page header, a colour, a rectangle, page end.
Bytes OnePageJob() {
    Bytes records;
    // A 16-byte page begin: 4960 x 7016 pixels at 600 dpi.
    records.u8(0x60).zeros(3).u32(4960).u32(7016).u16(600).u16(600);
    // The colour bytes 00 00 FF read little-endian give foreground=0xFF0000 in the dump.
    records.add(Bytes{0x30, 8, 0x01, 0, 0x00, 0x00, 0xFF, 0});
    records.add(Bytes{0x10, 0, 1, 0, 40, 0, 0, 0}.rect(10, 20, 110, 220).rect(10, 20, 110, 220));
    records.add(Bytes{0x61, 0, 0, 0});
    // The record offsets in the dump follow from the block offsets: PageBegin at 67 (0x43), Color
    // at 83 (0x53), Rect at 91 (0x5B), PageEnd at 131 (0x83). The closing block sits at 135
    // (0x87).
    Bytes s;
    s.add(TextBlock(0xF3, "@PJL SET JOBNAME = \"Report\"\r\n"));  // 0, 8 + 29
    s.add(TextBlock(0xF4, "PAGE\r\n"));                          // 37
    s.add(Block(0xF0, {}));                                      // 51
    s.add(Block(0xF5, records));                                 // 59: records from 67
    s.add(TextBlock(0xF1, ""));                                  // 59 + 8 + 68
    return s;
}

class StreamCli : public testsupport::CliTest {};

TEST_F(StreamCli, DumpListsBlocksLinesAndRecords) {
    Spill(File("job.bin"), Str(OnePageJob()));
    // --records lists each record under its block and --check runs the order check, which this
    // stream passes with status 0 and an empty stderr.
    CliRun r = Vdlx("stream dump " + Quote(File("job.bin")) + " --records --check");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    // Each expected piece is searched for as a substring. The line at 8 shows the job text
    // escaped, with the JOBNAME value pulled out of it.
    for (const char* part : {
             ": 5 blocks, 4 drawing records\n",
             "0x00000000 0xF3 job-start text, 29 bytes\n",
             "  0x00000008 job name: \"@PJL SET JOBNAME = \\\"Report\\\"\\r\\n\" (JOBNAME = Report)\n",
             "0x00000033 0xF0 empty marker, 0 bytes\n",
             "0x0000003B 0xF5 drawing records, 68 bytes: 4 records\n",
             "  0x00000043 0x60 PageBegin, 16 bytes: width=4960, height=7016, xdpi=600, ydpi=600\n",
             "  0x00000053 0x30 Color, 8 bytes: flags=0x01, foreground=0xFF0000, opaque=0, text=0, hostIcm=0\n",
             "  0x0000005B 0x10 Rect, 40 bytes: kind=1, boundsLeft=10, boundsTop=20, boundsRight=110, boundsBottom=220, "
             "left=10, top=20, right=110, bottom=220\n",
             "  0x00000083 0x61 PageEnd, 4 bytes:\n",
             "0x00000087 0xF1 page-end text, 0 bytes\n",
         })
        EXPECT_TRUE(Has(r.out, part)) << "missing: " << part << "\n" << r.out;
}

TEST_F(StreamCli, DumpWithoutRecordsCountsThem) {
    Spill(File("job.bin"), Str(OnePageJob()));
    CliRun r = Vdlx("stream dump " + Quote(File("job.bin")));
    ASSERT_EQ(r.status, 0) << r.err;
    // Without --records a drawing block still reports how many records it holds.
    EXPECT_TRUE(Has(r.out, "drawing records, 68 bytes: 4 records\n")) << r.out;
    EXPECT_FALSE(Has(r.out, "PageBegin")) << r.out;
}

TEST_F(StreamCli, DumpAsJson) {
    Spill(File("job.bin"), Str(OnePageJob()));
    CliRun r = Vdlx("stream dump " + Quote(File("job.bin")) + " --json --records");
    ASSERT_EQ(r.status, 0) << r.err;
    // JSON offsets are decimal: 59 is the drawing block, 83 the Color record and 131 the PageEnd.
    for (const char* part : {
             "\"blocks\":[{\"offset\":0,\"tag\":243,\"kind\":\"job-start text\",\"length\":29,\"lines\":[{\"offset\":8,"
             "\"kind\":\"job name\",\"text\":\"@PJL SET JOBNAME = \\\"Report\\\"\\u000d\\u000a\",\"name\":\"JOBNAME\","
             "\"value\":\"Report\"}]}",
             "{\"offset\":59,\"tag\":245,\"kind\":\"drawing records\",\"length\":68,\"firstRecord\":0,\"recordCount\":4}",
             "{\"offset\":83,\"opcode\":48,\"name\":\"Color\",\"length\":8,\"fields\":{\"flags\":1,\"foreground\":16711680,",
             "{\"offset\":131,\"opcode\":97,\"name\":\"PageEnd\",\"length\":4,\"fields\":{}}]}\n",
         })
        EXPECT_TRUE(Has(r.out, part)) << "missing: " << part << "\n" << r.out;
    // The only newline is the last character, so the whole document sits on a single line.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);  // one line
}

TEST_F(StreamCli, OneLineErrors) {
    struct Case {
        const char* name;
        std::string bytes;  // empty: no file
        const char* args;
        const char* says;
    };
    Bytes cutRecord;  // a rectangle whose drawing block ends 4 bytes early
    // The "J" block takes 9 bytes, so the records start at 17. The reported offset 21 is the
    // rectangle's length field, and the block holds 36 of the record's 40 bytes.
    cutRecord.add(TextBlock(0xF3, "J")).add(Block(0xF5, Bytes{0x10, 0, 1, 0, 40, 0, 0, 0}.rect(0, 0, 1, 1).zeros(12)));
    cutRecord.add(TextBlock(0xF1, ""));
    Bytes repeated;  // a ROP record sent twice on one page
    repeated.add(TextBlock(0xF3, "J")).add(TextBlock(0xF4, "")).add(Block(0xF0, {}));
    // The drawing block starts at 9 + 8 + 8 = 25, with records from 33. After the 16-byte page
    // begin the first ROP is at 49 and the repeat at 53 (0x35).
    repeated.add(Block(0xF5, Bytes().u8(0x60).zeros(3).u32(1).u32(1).u16(600).u16(600).add(Bytes{0x31, 0xCC, 0, 0, 0x31, 0xCC, 0, 0, 0x61, 0, 0, 0})));
    repeated.add(TextBlock(0xF1, ""));
    Bytes outOfOrder;
    // A page-start block with no job header before it breaks the order rule at offset 0, which
    // only --check reports.
    outOfOrder.add(TextBlock(0xF4, "P")).add(Block(0xF0, {}));
    const Case cases[] = {
        {"missing file", "", "", ": No such file or directory"},
        {"block length past the end", Str(Bytes().u8(0xF3).zeros(3).u32(9).text("ab")), "",
         ": malformed job stream at offset 4 (0x00000004): block length 9 runs past the end of the stream"},
        {"unknown block", Str(Bytes{0xF3, 0, 0, 0, 0, 0, 0, 0, 0x99, 0, 0, 0, 0, 0, 0, 0}), "",
         ": malformed job stream at offset 8 (0x00000008): unknown block tag 0x99"},
        {"record cut by its block", Str(cutRecord), "",
         ": malformed job stream at offset 21 (0x00000015): Rect record: length 40 runs past the end of the drawing records"},
        {"order", Str(outOfOrder), " --check",
         ": block order broken at offset 0 (0x00000000): page-start text before any job header (rule: a job's first "
         "page follows its job header (0xF3))\n"},
        {"empty file checked", "", " --check",
         ": block order broken at offset 0 (0x00000000): the stream is empty (rule: a job stream holds at least one "
         "block)\n"},
        {"state sent twice", Str(repeated), " --check", ": state sent twice at offset 53 (0x00000035): Rop record repeats"},
        {"bad raw option", Str(OnePageJob()), " --raw 12", "--raw needs OFFSET:LENGTH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = File(std::string(c.name) + ".bin");
        // No file is written for "missing file"; "empty file checked" is the one case that writes
        // an empty file.
        if (!c.bytes.empty() || std::string(c.name) == "empty file checked") Spill(file, c.bytes);
        CliRun r = Vdlx("stream dump " + Quote(file) + c.args);
        // Every failure exits 1, leaves stdout empty and prints exactly one line on stderr that
        // starts with "vdlx: ".
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_TRUE(Has(r.err, c.says)) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_EQ(r.err.rfind("vdlx: ", 0), 0u) << r.err;
    }
}

TEST_F(StreamCli, RawDataIsSkippedWhenNamed) {
    Bytes s;
    // The escape is its own literal so that the hex escape does not take the following E as a hex
    // digit. The six raw bytes sit at 11 to 16, between the two blocks.
    s.add(TextBlock(0xF3, "JOB")).text("\x1b" "E raw").add(TextBlock(0xF3, "END"));
    Spill(File("raw.bin"), Str(s));
    CliRun blind = Vdlx("stream dump " + Quote(File("raw.bin")));
    // Without --raw the raw bytes are read as a block header, and the dump fails.
    EXPECT_EQ(blind.status, 1);
    // 11:6 names the raw bytes, so the block after them is found at 17, 0x11.
    CliRun r = Vdlx("stream dump " + Quote(File("raw.bin")) + " --raw 11:6");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "0x00000011 0xF3 job-start text, 3 bytes\n")) << r.out;
}

// Exit status 2 and one line: the group's forms, a verb's forms, or the verb
// named unknown.
TEST_F(StreamCli, UsageWithoutFile) {
    const struct {
        const char* args;
        const char* err;
    } cases[] = {
        {"stream", "vdlx: stream: usage: vdlx stream dump FILE [--records] [--json] [--check] [--raw OFF:LEN,...] | "
                   "vdlx stream render FILE [--page N] [--out PREFIX] [--dpi N] [--raw OFF:LEN,...]\n"},
        {"stream dump", "vdlx: stream dump: usage: vdlx stream dump FILE [--records] [--json] [--check] [--raw OFF:LEN,...]\n"},
        {"stream render", "vdlx: stream render: usage: vdlx stream render FILE [--page N] [--out PREFIX] [--dpi N] "
                          "[--raw OFF:LEN,...]\n"},
        {"stream draw x", "vdlx: stream: unknown subcommand 'draw'\n"},
    };
    // Usage errors exit 2 with this exact text and no output. "stream draw x" names the unknown
    // verb alone.
    for (const auto& c : cases) {
        CliRun r = Vdlx(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
}

// ---- render ----

// Two pages of 40 x 30 pixels at 100 dpi: page 1 a red rectangle (10, 5) to
// (20, 15), page 2 a text record and a blue rectangle (0, 0) to (40, 2).
Bytes TwoSmallPages() {
    Bytes page1, page2;
    // Page 1's records are 16 + 8 + 40 + 4 = 68 bytes.
    page1.u8(0x60).zeros(3).u32(40).u32(30).u16(100).u16(100);
    // FF 00 00 comes out as the pixel value 0xFF0000: the first colour byte becomes the high byte
    // of what At returns.
    page1.add(Bytes{0x30, 8, 0x01, 0, 0xFF, 0x00, 0x00, 0});
    page1.add(Bytes{0x10, 0, 1, 0, 40, 0, 0, 0}.rect(10, 5, 20, 15).rect(10, 5, 20, 15)).add(Bytes{0x61, 0, 0, 0});
    page2.u8(0x60).zeros(3).u32(40).u32(30).u16(100).u16(100);
    // A 40-byte text record with one character and one advance of 8. No font is selected, so the
    // renderer leaves it undrawn.
    page2.add(Bytes{0x52, 0, 0, 0}.u32(40).rect(0, 0, 1, 1).s32(0).s32(0).u16(1).u16(0).s16(8).u16('A'));
    page2.add(Bytes{0x30, 8, 0x01, 0, 0x00, 0x00, 0xFF, 0});
    page2.add(Bytes{0x10, 0, 1, 0, 40, 0, 0, 0}.rect(0, 0, 40, 2).rect(0, 0, 40, 2)).add(Bytes{0x61, 0, 0, 0});
    Bytes s;
    s.add(TextBlock(0xF3, "J"));                                                   // 0, 9 bytes
    s.add(TextBlock(0xF4, "P")).add(Block(0xF0, {})).add(Block(0xF5, page1));      // 9, 18, 26: records from 34
    s.add(TextBlock(0xF1, ""));                                                    // 34 + 68
    s.add(TextBlock(0xF4, "P")).add(Block(0xF0, {})).add(Block(0xF5, page2));      // 110, 119, 127: records from 135
    s.add(TextBlock(0xF1, ""));
    return s;
}

vdlxstream::Picture ReadBack(const std::string& path) {
    vdlxstream::Picture p;
    std::string error;
    // On a read failure the test is marked failed, and an empty Picture comes back so that the
    // size checks after it fail too.
    EXPECT_TRUE(vdlxstream::ReadPng(path, &p, &error)) << path << ": " << error;
    return p;
}

TEST_F(StreamCli, RenderWritesAPictureOfEachPage) {
    Spill(File("job.vdlx"), Str(TwoSmallPages()));
    CliRun r = Vdlx("stream render " + Quote(File("job.vdlx")));
    ASSERT_EQ(r.status, 0) << r.err;
    // Colour records are not counted as drawn, so each page counts only its rectangle; page 2's
    // text record is reported on stderr instead.
    EXPECT_EQ(r.out, "page 1: 40 x 30 pixels at 100 x 100 dpi, 1 drawing records drawn: " + File("job-1.png") +
                         " (40 x 30 pixels)\n"
                         "page 2: 40 x 30 pixels at 100 x 100 dpi, 1 drawing records drawn: " + File("job-2.png") +
                         " (40 x 30 pixels)\n");
    // The text record of page 2 starts at 135 + 16.
    EXPECT_EQ(r.err, "vdlx: page 2: 1 Text record (0x52) not drawn, the first at offset 151 (0x00000097): text without a "
                     "font selected\n");
    const vdlxstream::Picture one = ReadBack(File("job-1.png")), two = ReadBack(File("job-2.png"));
    ASSERT_EQ(one.width, 40);
    ASSERT_EQ(one.height, 30);
    // Right and bottom edges are exclusive: (10, 5) to (20, 15) fills columns 10 to 19 and rows 5
    // to 14.
    EXPECT_EQ(one.At(10, 5), 0xFF0000u);
    EXPECT_EQ(one.At(19, 14), 0xFF0000u);
    EXPECT_EQ(one.At(20, 14), 0xFFFFFFu);
    // Page 2's rectangle fills rows 0 and 1 only.
    EXPECT_EQ(two.At(39, 1), 0x0000FFu);
    EXPECT_EQ(two.At(39, 2), 0xFFFFFFu);
}

// One page of 16 x 8 pixels at 100 dpi with downloaded glyphs: 'A' (3 x 3,
// rows 010, 101, 111) stored and run twice from (1, 2), 4 apart, and once
// more as a one-off glyph at (10, 0).
Bytes GlyphPage() {
    using namespace streamtest::glyphs;
    // Each row of 'A' is one byte with its pixels from the top bit: 010 is 0x40, 101 is 0xA0 and
    // 111 is 0xE0.
    const Bytes a = {0x40, 0xA0, 0xE0};
    Bytes records;
    records.u8(0x60).zeros(3).u32(16).u32(8).u16(100).u16(100);          // 34
    // Flags 0x41 with the bytes FF 00 00 draw the glyphs in red.
    records.add(Bytes{0x30, 8, 0x41, 0, 0xFF, 0x00, 0x00, 0});            // 50
    records.add(DownloadFont("Ab"));                                      // 58
    // Encoding 0 sends the three row bytes as they are.
    records.add(GlyphBits('A', 3, 3, a, 0));                              // 94
    // Both glyphs of the run start from (1, 2), the second placed 4 pixels to the right.
    records.add(GlyphRun(1, 2, {{0, 0, 'A'}, {4, 0, 'A'}}));              // 126
    records.add(Glyph(0x57, 0x08, 'A', 10, 0, 3, 3, a, 0));               // 174
    records.add(Bytes{0x61, 0, 0, 0});                                    // 242
    Bytes s;
    s.add(TextBlock(0xF3, "J")).add(TextBlock(0xF4, "P")).add(Block(0xF0, {})).add(Block(0xF5, records));  // records from 34
    s.add(TextBlock(0xF1, ""));
    return s;
}

TEST_F(StreamCli, DumpAndRenderDownloadedGlyphs) {
    Spill(File("glyphs.vdlx"), Str(GlyphPage()));
    // The dump's hex offsets match GlyphPage's sums: 58 = 0x3A, 94 = 0x5E, 126 = 0x7E and 174 =
    // 0xAE.
    CliRun dump = Vdlx("stream dump " + Quote(File("glyphs.vdlx")) + " --records --check");
    ASSERT_EQ(dump.status, 0) << dump.err;
    for (const char* part : {
             "  0x0000003A 0x56 DownloadFont, 36 bytes: charset=0, pitchFamily=0, flags=0x2008, weight=400, escapement=0, "
             "emWidth=8, emHeight=8, defaultChar=0x00, face=\"Ab\"\n",
             "  0x0000005E 0x54 GlyphBits, 32 bytes: flags=0x08, bitsLength=3, width=3, height=3, char=0x41, encoding=0, "
             "bitmap=3\n",
             "  0x0000007E 0x55 GlyphRun, 48 bytes: flags=0x08, left=0, top=0, right=1, bottom=1, x=1, y=2, count=2, "
             "glyphs=[(0,0,0x41) (4,0,0x41)]\n",
             "  0x000000AE 0x57 OneOffGlyph, 68 bytes: flags=0x08, left=10, top=0, right=13, bottom=3, x=10, y=3, "
             "bitsOffset=64, originX=10, originY=0, width=3, height=3, bitsLength=3, char=0x41, encoding=0, cacheHit=0, "
             "bitmap=3\n",
         })
        EXPECT_TRUE(Has(dump.out, part)) << "missing: " << part << "\n" << dump.out;

    CliRun r = Vdlx("stream render " + Quote(File("glyphs.vdlx")));
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the glyph run and the one-off glyph count as drawn. The font and glyph-bits records
    // draw nothing, and nothing is reported as skipped.
    EXPECT_EQ(r.out, "page 1: 16 x 8 pixels at 100 x 100 dpi, 2 drawing records drawn: " + File("glyphs-1.png") +
                         " (16 x 8 pixels)\n");
    EXPECT_EQ(r.err, "");
    const vdlxstream::Picture p = ReadBack(File("glyphs-1.png"));
    // Each pixel is a glyph origin plus a row and column of 'A'. For the first copy, row 101 at y
    // 3 is red at x 1 and white at x 2. For the second, (8, 4) lies past its 3-pixel width.
    struct {
        int x, y;
        std::uint32_t rgb;
    } const pixels[] = {
        {2, 2, 0xFF0000}, {1, 3, 0xFF0000}, {2, 3, 0xFFFFFF}, {3, 4, 0xFF0000},  // the first 'A'
        {6, 2, 0xFF0000}, {5, 2, 0xFFFFFF}, {7, 4, 0xFF0000}, {8, 4, 0xFFFFFF},  // the second, 4 to the right
        {11, 0, 0xFF0000}, {10, 0, 0xFFFFFF}, {12, 2, 0xFF0000},                 // the one-off
    };
    for (const auto& e : pixels) EXPECT_EQ(p.At(e.x, e.y), e.rgb) << e.x << ", " << e.y;
}

TEST_F(StreamCli, RenderOnePageReducedUnderAPrefix) {
    Spill(File("job.vdlx"), Str(TwoSmallPages()));
    // --dpi 50 halves the 100-dpi page to 20 x 15, so each output pixel covers a 2 x 2 block of
    // page pixels. --page 1 keeps page 2 from being written.
    CliRun r = Vdlx("stream render " + Quote(File("job.vdlx")) + " --page 1 --dpi 50 --out " + Quote(File("small")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "page 1: 40 x 30 pixels at 100 x 100 dpi, 1 drawing records drawn: " + File("small-1.png") +
                         " (20 x 15 pixels)\n");
    EXPECT_EQ(r.err, "");
    const vdlxstream::Picture p = ReadBack(File("small-1.png"));
    ASSERT_EQ(p.width, 20);
    ASSERT_EQ(p.height, 15);
    EXPECT_EQ(p.At(5, 3), 0xFF0000u);  // page pixels 10-11, 6-7
    EXPECT_EQ(p.At(9, 6), 0xFF0000u);  // page pixels 18-19, 12-13
    EXPECT_EQ(p.At(10, 7), 0xFFFFFFu);
    EXPECT_FALSE(std::filesystem::exists(File("small-2.png")));
}

TEST_F(StreamCli, RenderAPrintedJobOfBlankPages) {
    // The job comes from printing one page to a printer added with the sample model.
    CliRun add = Vdlx("printer add " + Quote("VDLX Office") + " --model " + Quote(testsupport::SampleModel()));
    ASSERT_EQ(add.status, 0) << add.out << add.err;
    CliRun print = Vdlx("print job " + Quote("VDLX Office") + " --pages 1 --out " + Quote(File("printed.vdlx")));
    ASSERT_EQ(print.status, 0) << print.out << print.err;
    CliRun r = Vdlx("stream render " + Quote(File("printed.vdlx")) + " --dpi 20");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "page 1: ")) << r.out;
    EXPECT_TRUE(Has(r.out, " dpi, 0 drawing records drawn: " + File("printed-1.png"))) << r.out;
    EXPECT_EQ(r.err, "");
    const vdlxstream::Picture p = ReadBack(File("printed-1.png"));
    ASSERT_GT(p.width, 100);  // a sheet of paper at 20 dpi
    ASSERT_GT(p.height, 100);
    // Every byte of the picture is 0xFF, so the page has no drawn pixel at all.
    EXPECT_EQ(p.rgb, std::vector<std::uint8_t>(p.rgb.size(), 0xFF));
}

TEST_F(StreamCli, RenderOneLineErrors) {
    Spill(File("job.vdlx"), Str(TwoSmallPages()));
    Bytes noPage;
    noPage.add(TextBlock(0xF3, "J"));
    Spill(File("nopage.vdlx"), Str(noPage));
    Bytes sizeless;
    // A page end with no page begin before it leaves page 1 without a size.
    sizeless.add(TextBlock(0xF3, "J")).add(Block(0xF5, Bytes{0x61, 0, 0, 0})).add(TextBlock(0xF1, ""));
    Spill(File("sizeless.vdlx"), Str(sizeless));
    Spill(File("bad.vdlx"), Str(Bytes{0xF3, 0, 0, 0, 0, 0, 0, 0, 0x99, 0, 0, 0, 0, 0, 0, 0}));
    const std::string job = Quote(File("job.vdlx"));
    // Each pair is a command and the exact stderr it must print.
    ExpectErrors({
        {"stream render " + Quote(File("none.vdlx")), "vdlx: stream render: " + host::ShownPath(File("none.vdlx")) + ": No such file or directory\n"},
        {"stream render " + job + " --page 0", "vdlx: stream render: --page takes a page number from 1\n"},
        {"stream render " + job + " --page two", "vdlx: stream render: --page takes a page number from 1\n"},
        {"stream render " + job + " --page 3", "vdlx: stream render: --page 3: " + host::ShownPath(File("job.vdlx")) + " holds 2 pages\n"},
        {"stream render " + job + " --dpi 0", "vdlx: stream render: --dpi takes a resolution from 1 to 65535 dots per inch\n"},
        {"stream render " + job + " --dpi 65536", "vdlx: stream render: --dpi takes a resolution from 1 to 65535 dots per inch\n"},
        {"stream render " + job + " --dpi -5", "vdlx: stream render: --dpi takes a resolution from 1 to 65535 dots per inch\n"},
        {"stream render " + Quote(File("bad.vdlx")),
         "vdlx: stream render: " + host::ShownPath(File("bad.vdlx")) + ": malformed job stream at offset 8 (0x00000008): unknown block tag 0x99; a job "
         "that sent pass-through data (escape 19) holds it without a block header: if it starts at offset 8, name it "
         "with --raw 8:LENGTH\n"},
        {"stream render " + Quote(File("nopage.vdlx")),
         "vdlx: stream render: " + host::ShownPath(File("nopage.vdlx")) + ": no page to render (no page-end record)\n"},
        {"stream render " + Quote(File("sizeless.vdlx")),
         "vdlx: stream render: page 1 has no page-begin record and no page before it to take its size from\n"},
        {"stream render " + job + " --out " + Quote(File("no/such/dir/p")),
         "vdlx: stream render: cannot write " + host::ShownPath(File("no/such/dir/p-1.png")) + ": No such file or directory\n"},
    });
}

// A render that fails on a later page leaves no picture of the pages before
// it, and the pictures of an earlier render under the same names stay.
TEST_F(StreamCli, ARenderThatFailsLeavesNoPicture) {
    Bytes s = TwoSmallPages();
    Bytes flat;  // a third page of no width
    // A page begin of width 0 makes the third page fail only after the first two could have been
    // drawn.
    flat.u8(0x60).zeros(3).u32(0).u32(30).u16(100).u16(100).add(Bytes{0x61, 0, 0, 0});
    s.add(TextBlock(0xF4, "P")).add(Block(0xF0, {})).add(Block(0xF5, flat)).add(TextBlock(0xF1, ""));
    Spill(File("flat.vdlx"), Str(s));
    CliRun r = Vdlx("stream render " + Quote(File("flat.vdlx")) + " --out " + Quote(File("p")));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "vdlx: ")) << r.err;
    // Neither of the pages before the failing one leaves a picture.
    EXPECT_FALSE(std::filesystem::exists(File("p-1.png")));
    EXPECT_FALSE(std::filesystem::exists(File("p-2.png")));
    // A file already under an output name must survive a failed render unchanged.
    Spill(File("p-1.png"), "an older picture");
    r = Vdlx("stream render " + Quote(File("flat.vdlx")) + " --out " + Quote(File("p")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Slurp(File("p-1.png")), "an older picture");
    // No file with ".vdlx-" in its name may be left in the directory after the failures.
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".vdlx-"), std::string::npos) << e.path();
    // The first two pages alone render, and their pictures are put in place.
    r = Vdlx("stream render " + Quote(File("flat.vdlx")) + " --page 2 --out " + Quote(File("p")));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(File("p-2.png")));
}

}  // namespace
