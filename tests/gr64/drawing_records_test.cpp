// The drawing records, byte for byte: each emitter's record is flushed through
// the record stream into 0xF5 blocks, compared with the layout worked out by
// hand, and read back by the job-stream decoder.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gr64/drawing_records.h"
#include "tests/gr64/record_stream_fixture.h"

namespace {

using corvel::RecordStream;
using corveltest::Bytes;
using corveltest::Expect;
using corveltest::g_output;

// Adds nothing to the record-stream fixture, whose stream, pdev, Flush() and Decode() every test
// below uses. Flush() returns the bytes written so far and, when given a vector, also the block
// sizes.
class Records : public corveltest::RecordStreamTest {};

TEST_F(Records, StateAndPageRecords) {
    // Each emitter returns non-null when it wrote its record, and the records appear in the order
    // of the calls.
    ASSERT_NE(corvel::EmitRopRecord(stream, 0x0F), nullptr);
    // A rop of 0xF0 comes out as 0xCC in the second record, and the decoder's "rop" field reads it
    // back as 0xCC.
    ASSERT_NE(corvel::EmitRopRecord(stream, 0xF0), nullptr);
    ASSERT_NE(corvel::EmitMixRecord(stream, 13), nullptr);
    // The third argument (2) lands in byte 1 and the first (3) in byte 2. The 32-bit pattern
    // follows as four bytes, which makes an 8-byte record.
    ASSERT_NE(corvel::EmitLineWidthRecord(stream, 3, 0xF0F0F0F0u, 2), nullptr);
    ASSERT_NE(corvel::EmitLineStyleOffsetRecord(stream, 5), nullptr);
    ASSERT_NE(corvel::EmitLineCapRecord(stream, 2), nullptr);
    // The second argument 0x0A00 is written little-endian after the 4-byte head, as 00 0A 00 00.
    ASSERT_NE(corvel::EmitLineJoinRecord(stream, 2, 0x0A00), nullptr);
    ASSERT_NE(corvel::EmitClipResetRecord(stream), nullptr);
    // Width 4961 = 0x1361 and height 7016 = 0x1B68 are written as 16-bit little-endian values, and
    // so are both resolutions (600 = 0x0258). The page record is therefore 16 bytes.
    ASSERT_NE(corvel::EmitPageBeginRecord(stream, 4961, 7016, 600, 600), nullptr);
    ASSERT_NE(corvel::EmitPageEndRecord(stream), nullptr);
    // With a null argument the call still reports success but adds no record, which is why ten
    // records decode from eleven calls.
    EXPECT_TRUE(corvel::UpdateBrushOrigin(stream, nullptr));  // no record
    Expect e;
    e.u8({0x31, 0x0F, 0, 0})
        .u8({0x31, 0xCC, 0, 0})
        .u8({0x32, 0x0D, 0, 0})
        .u8({0x33, 0x02, 0x03, 0x00, 0xF0, 0xF0, 0xF0, 0xF0})
        .u8({0x34, 0x05, 0, 0})
        .u8({0x35, 0x02, 0, 0})
        .u8({0x36, 0x02, 0, 0, 0x00, 0x0A, 0x00, 0x00})
        .u8({0x37, 0, 0, 0})
        .u8({0x60, 0, 0, 0, 0x61, 0x13, 0, 0, 0x68, 0x1B, 0, 0, 0x58, 0x02, 0x58, 0x02})
        .u8({0x61, 0, 0, 0});
    EXPECT_EQ(Flush(), e.b);
    const vdlxstream::JobStream s = Decode();
    ASSERT_EQ(s.records.size(), 10u);
    EXPECT_EQ(s.records[1].Get("rop"), 0xCC);
    EXPECT_EQ(s.records[8].Get("width"), 4961);
    EXPECT_EQ(s.records[8].Get("ydpi"), 600);
}

// The rows expect 0 and the low bytes 17 and 255 to give 0xCC, 1 to give 0xFF and 16 to give 0x00.
// Values 2 to 15 give (mix − 1) × 0x11, for example 9 → 0x88. 0x0101 and 0x0D10 map like 1 and 16,
// so only the low byte is expected to matter.
TEST_F(Records, MixToRop3) {
    struct Row {
        uint32_t mix;
        uint8_t rop;
    };
    for (const Row& r : {Row{0, 0xCC}, Row{1, 0xFF}, Row{2, 0x11}, Row{3, 0x22}, Row{9, 0x88}, Row{15, 0xEE},
                         Row{16, 0x00}, Row{17, 0xCC}, Row{255, 0xCC}, Row{0x0101, 0xFF}, Row{0x0D10, 0x00}})
        EXPECT_EQ(corvel::MixToRop3(r.mix), r.rop) << r.mix;
}

TEST_F(Records, ColorRecords) {
    // The record length covers the 4-byte head plus three bytes per colour written, rounded up to
    // a multiple of four. Three colours give 4 + 9 = 13 → 16, one colour gives 7 → 8, and two give
    // 10 → 12. Each colour goes out low byte first, so 0x112233 is written as 33 22 11.
    const corvel::ColorState all{0x112233, 0x445566, 0x778899, 2, 1, 2, 1, 0};
    const corvel::ColorState fore{0x0000FF, 0, 0, 1, 0, 0, 0, 0};
    // This state writes a second, zero colour after 0xABCDEF, and the decoder reads it as
    // background 0.
    const corvel::ColorState opaque{0xABCDEF, 0, 0, 2, 0, 1, 0, 0};
    ASSERT_NE(corvel::EmitColorRecord(stream, &all), nullptr);
    ASSERT_NE(corvel::EmitColorRecord(stream, &fore), nullptr);
    ASSERT_NE(corvel::EmitColorRecord(stream, &opaque), nullptr);
    // A null state writes nothing and returns null, so only three records decode.
    EXPECT_EQ(corvel::EmitColorRecord(stream, nullptr), nullptr);
    Expect e;
    e.u8({0x30, 16, 0xD9, 0, 0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0x99, 0x88, 0x77, 0, 0, 0})
        .u8({0x30, 8, 0x01, 0, 0xFF, 0, 0, 0})
        .u8({0x30, 12, 0x09, 0, 0xEF, 0xCD, 0xAB, 0, 0, 0, 0, 0});
    EXPECT_EQ(Flush(), e.b);
    const vdlxstream::JobStream s = Decode();
    ASSERT_EQ(s.records.size(), 3u);
    EXPECT_EQ(s.records[0].Get("third"), 0x778899);
    EXPECT_EQ(s.records[2].Get("background"), 0);
}

TEST_F(Records, RectRecords) {
    // The 32-bit length counts the whole record: 8 bytes of head and length plus 16 per rectangle.
    // That is 40 with both rectangles and 24 when the second is null. The last argument goes into
    // byte 2 and decodes as "kind".
    const RECTL bounds{1, 2, 3, 4}, rect{5, 6, 7, 8}, clip{-1, 0, 0x100, 2};
    ASSERT_NE(corvel::EmitRectRecord(stream, &bounds, &rect, 1), nullptr);
    ASSERT_NE(corvel::EmitRectRecord(stream, &clip, nullptr, 5), nullptr);
    Expect e;
    e.u8({0x10, 0, 1, 0}).u32(40).rect(1, 2, 3, 4).rect(5, 6, 7, 8);
    e.u8({0x10, 0, 5, 0}).u32(24).rect(-1, 0, 0x100, 2);
    EXPECT_EQ(Flush(), e.b);
    const vdlxstream::JobStream s = Decode();
    ASSERT_EQ(s.records.size(), 2u);
    EXPECT_EQ(s.records[1].Get("kind"), 5);
}

TEST_F(Records, PatternRecords) {
    // rgb runs through 0 to 255 three times, so a misplaced byte in the 768-byte copy would show.
    Bytes one(32, 0xAA), small(8, 0x55), rgb(768);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i);
    const corvel::RealizedBrush solid{0, 16, 1, 0, nullptr, 0, 0, 0, 0};
    const corvel::RealizedBrush hatch{2, 16, 1, 1, one.data(), 0, 0, 0, 0};
    const corvel::RealizedBrush colour{3, 16, 24, 0, rgb.data(), 0, 0, 0, 0};
    const corvel::RealizedBrush odd{2, 8, 1, 0, small.data(), 0, 0, 0, 0};
    // Each record is a 4-byte head, a 16-bit data size, the pattern bytes and two zero bytes, so
    // data + 8: 8 for the solid brush and 768 + 8 = 776 for the colour one. Byte 1 reads 0x00,
    // 0xC0, 0x81 and 0x80 for these four. The hatch's fourth field of 1 is what separates its 0xC0
    // from the odd brush's 0x80, and the odd brush's size of 8 gives 0 in byte 2.
    ASSERT_NE(corvel::EmitPatternRecord(stream, &solid), nullptr);
    ASSERT_NE(corvel::EmitPatternRecord(stream, &hatch), nullptr);
    ASSERT_NE(corvel::EmitPatternRecord(stream, &colour), nullptr);
    ASSERT_NE(corvel::EmitPatternRecord(stream, &odd), nullptr);
    // Kinds and depths the printer cannot take write nothing.
    const corvel::RealizedBrush kind1{1, 16, 1, 0, one.data(), 0, 0, 0, 0}, deep{3, 16, 8, 0, rgb.data(), 0, 0, 0, 0};
    EXPECT_EQ(corvel::EmitPatternRecord(stream, &kind1), nullptr);
    EXPECT_EQ(corvel::EmitPatternRecord(stream, &deep), nullptr);
    // A null brush writes nothing, like the rejected kinds, so four records decode.
    EXPECT_EQ(corvel::EmitPatternRecord(stream, nullptr), nullptr);
    Expect e;
    e.u8({0x40, 0x00, 16, 1}).u16(0).zeros(2);
    e.u8({0x40, 0xC0, 16, 1}).u16(32).raw(one).zeros(2);
    e.u8({0x40, 0x81, 16, 1}).u16(768).raw(rgb).zeros(2);
    e.u8({0x40, 0x80, 0, 1}).u16(8).raw(small).zeros(2);
    EXPECT_EQ(Flush(), e.b);
    const vdlxstream::JobStream s = Decode();
    ASSERT_EQ(s.records.size(), 4u);
    EXPECT_EQ(s.records[2].length, 776u);
    EXPECT_EQ(s.records[2].data, rgb);
}

// Fills every field the font records write with distinct values, so each lands at an offset the
// tests can check. The zeroed start and the bound of size − 1 keep faceName terminated even for a
// long face.
corvel::FontSelection Font(const char* face, uint8_t mode) {
    corvel::FontSelection f{};
    f.charset = 0x80;
    f.pitchFamily = 0x22;
    f.weight = 700;
    f.escapement = 900;
    f.emWidth = 20;
    f.emHeight = 40;
    f.defaultChar = 0x20;
    f.mode = mode;
    std::strncpy(f.faceName, face, sizeof f.faceName - 1);
    return f;
}

TEST_F(Records, FontRecordsAndTheirLengthAt14) {
    corvel::FontSelection arial = Font("Arial", 1);
    // Simulated italic adds 0x0001: mode 1 alone gives 0x2004 in the flags table, and here the
    // record expects 0x2005.
    arial.simulateItalic = 1;
    const corvel::FontSelection aria = Font("Aria", 2);
    ASSERT_NE(corvel::EmitFontSelectRecord(stream, &arial), nullptr);
    // The download record uses opcode 0x56, moves charset and pitch-family down one byte, and puts
    // eight zero bytes between the 24-byte head and the face.
    ASSERT_NE(corvel::EmitDownloadFontRecord(stream, &arial), nullptr);
    ASSERT_NE(corvel::EmitFontSelectRecord(stream, &aria), nullptr);
    Expect e;
    // "Arial": three 16-bit units ("Ar" "ia" "l\0"), one more zero byte; (6 + 28) & ~3 = 32.
    e.u8({0x50, 0, 0x80, 0x22}).u16(0x2005).u16(700).u16(900).u16(20).u16(40).u16(32).u32(0).u16(0).u16(0x20);
    e.u8({'A', 'r', 'i', 'a', 'l', 0, 0, 0});
    // The same at other places; (6 + 36) & ~3 = 40.
    e.u8({0x56, 0x80, 0x22, 0}).u16(0x2005).u16(700).u16(900).u16(20).u16(40).u16(40).u32(0).u16(0).u16(0x20);
    e.zeros(8).u8({'A', 'r', 'i', 'a', 'l', 0, 0, 0});
    // "Aria": two units, one zero byte; (4 + 28) & ~3 = 32; mode 2 alone.
    e.u8({0x50, 0, 0x80, 0x22}).u16(0x0008).u16(700).u16(900).u16(20).u16(40).u16(32).u32(0).u16(0).u16(0x20);
    e.u8({'A', 'r', 'i', 'a', 0, 0, 0, 0});
    EXPECT_EQ(Flush(), e.b);
    const vdlxstream::JobStream s = Decode();
    ASSERT_EQ(s.records.size(), 3u);
    EXPECT_EQ(s.records[0].face, "Arial");
    EXPECT_EQ(s.records[1].face, "Arial");
    // 40 = the 24-byte head, plus 8 zero bytes, plus "Arial" with its terminator padded to 8.
    EXPECT_EQ(s.records[1].length, 40u);
}

TEST_F(Records, FontSelectFlags) {
    struct Row {
        uint8_t mode, textKind, vertical, fifth, boldCopy, italic, bold;
        uint16_t flags;
    };
    // The rows expect modes 1, 3 and 4 to add 0x2000 to a mode bit, and mode 0 to give 0x2000
    // alone. Mode 2 gives 0x0008 without 0x2000. Text kind 3 adds 0x0010, the five extra fields at
    // 1 add 0x00E3 together, and a fifth of 2 adds nothing.
    for (const Row& r : {Row{2, 0, 0, 0, 0, 0, 0, 0x0008}, Row{1, 0, 0, 0, 0, 0, 0, 0x2004},
                         Row{3, 0, 0, 0, 0, 0, 0, 0x2010}, Row{4, 0, 0, 0, 0, 0, 0, 0x2200},
                         Row{2, 3, 0, 0, 0, 0, 0, 0x0018}, Row{0, 0, 0, 0, 0, 0, 0, 0x2000},
                         Row{2, 0, 1, 1, 1, 1, 1, 0x00EB}, Row{2, 0, 0, 2, 0, 0, 0, 0x0008}}) {
        // Font("X") keeps every other field fixed, so only the fields varied in the row can change
        // the flags.
        corvel::FontSelection f = Font("X", r.mode);
        f.textKind = r.textKind;
        f.vertical = r.vertical;
        f.fifth = r.fifth;
        f.boldCopy = r.boldCopy;
        f.simulateItalic = r.italic;
        f.simulateBold = r.bold;
        EXPECT_EQ(corvel::FontSelectFlags(&f), r.flags) << int(r.mode) << " " << int(r.textKind);
    }
}

TEST_F(Records, CharacterAndTextRecords) {
    const RECTL cell{1, 2, 3, 4}, bg{0, 0, 100, 50};
    // The char record is 36 bytes: 8 of head and length, the 16-byte cell, two 32-bit positions,
    // the 16-bit character and two zero bytes.
    ASSERT_NE(corvel::EmitCharRecord(stream, &cell, 10, 20, 0x41), nullptr);
    // An outline: its value count, then one sub-path of one line.
    Expect outline;
    outline.u32(6).u32(1).u32(16).u32(32).u32(0).u32(48).u32(64);
    // The outline bytes are appended unchanged after the same 36 bytes, so the record grows by 28
    // to 64, and byte 2 becomes 1.
    ASSERT_NE(corvel::EmitGlyphOutlineRecord(stream, &cell, 10, 20, 0x41, outline.b.data(), uint32_t(outline.b.size())),
              nullptr);
    const uint16_t ab[] = {'A', 'B'}, abc[] = {'A', 'B', 'C'};
    const int16_t each[] = {10, 12}, fixed[] = {7};
    // The advance count selects the form: one advance per character sets 0x80 in byte 2, while a
    // single advance leaves it 0. Both records come to 44 bytes. The first is a 36-byte head plus
    // 2 + 2 advances and 2 + 2 characters. The second is the head plus one advance and three
    // characters, with advances written first.
    ASSERT_NE(corvel::EmitTextRecord(stream, &bg, 5, 6, ab, each, 2, 2), nullptr);
    ASSERT_NE(corvel::EmitTextRecord(stream, &bg, 5, 6, abc, fixed, 3, 1), nullptr);
    Expect e;
    e.u8({0x51, 0, 0, 0}).u32(36).rect(1, 2, 3, 4).u32(10).u32(20).u16(0x41).zeros(2);
    e.u8({0x51, 0, 1, 0}).u32(64).rect(1, 2, 3, 4).u32(10).u32(20).u16(0x41).zeros(2).raw(outline.b);
    e.u8({0x52, 0, 0x80, 0}).u32(44).rect(0, 0, 100, 50).u32(5).u32(6).u16(2).u16(0);
    e.u16(10).u16(12).u16('A').u16('B');
    e.u8({0x52, 0, 0, 0}).u32(44).rect(0, 0, 100, 50).u32(5).u32(6).u16(3).u16(0);
    e.u16(7).u16('A').u16('B').u16('C');
    EXPECT_EQ(Flush(), e.b);
    const vdlxstream::JobStream s = Decode();
    ASSERT_EQ(s.records.size(), 4u);
    ASSERT_EQ(s.records[1].subPaths.size(), 1u);
    EXPECT_EQ(s.records[1].subPaths[0].segments[0].p[0].y, 64);
    EXPECT_EQ(s.records[3].chars, u"ABC");
}

TEST_F(Records, GlyphRecords) {
    const RECTL cell{0, 0, 8, 3}, bg{0, 0, 10, 10};
    const uint8_t bits[3] = {0x81, 0x42, 0x24};
    // The record is a 64-byte head: 8 bytes, the 16-byte cell, nine 32-bit fields, the 16-bit
    // glyph and two zero bytes. The three one-byte rows of the 8-pixel-wide glyph follow, padded
    // with one zero to 68.
    ASSERT_NE(corvel::EmitGlyphRecord(stream, true, &cell, 0x04, 0x41, 1, 2, 3, 4, SIZEL{8, 3}, bits, 4, 3, 0), nullptr);
    // Without a bitmap the opcode becomes 0x57 and the record ends after its 64-byte head.
    ASSERT_NE(corvel::EmitGlyphRecord(stream, false, &cell, 0, 0x42, 1, 2, 0, 0, SIZEL{0, 0}, nullptr, 0, 0, 0), nullptr);
    ASSERT_NE(corvel::EmitGlyphBitsRecord(stream, 0x08, 0x42, SIZEL{8, 3}, bits, 4, 3, 0), nullptr);
    // A zero width, or a zero in the argument that is 3 in the call above, makes the call write
    // nothing and return null.
    EXPECT_EQ(corvel::EmitGlyphBitsRecord(stream, 0x08, 0x42, SIZEL{0, 3}, bits, 4, 3, 0), nullptr);
    EXPECT_EQ(corvel::EmitGlyphBitsRecord(stream, 0x08, 0x42, SIZEL{8, 3}, bits, 4, 0, 0), nullptr);
    const corvel::GlyphRunEntry run[2] = {{0, 0, 0x41}, {12, -1, 0x42}};
    // Each run entry takes 6 bytes (dx, dy, glyph) after a 36-byte head, so two entries give 48. A
    // dy of −1 is written as 0xFFFF and decoded back as −1.
    ASSERT_NE(corvel::EmitGlyphRunRecord(stream, &bg, 0x01, 100, 200, run, 2), nullptr);
    Expect e;
    e.u8({0x53, 0, 0x04, 0}).u32(68).rect(0, 0, 8, 3).u32(1).u32(2).u32(64).u32(3).u32(4).u32(8).u32(3).u32(3).u32(0);
    e.u16(0x41).u8({0, 0}).u8({0x81, 0x42, 0x24, 0});
    e.u8({0x57, 0, 0, 0}).u32(64).rect(0, 0, 8, 3).u32(1).u32(2).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    e.u16(0x42).u8({0, 0});
    e.u8({0x54, 0, 0x08, 0}).u32(32).u32(3).u32(8).u32(3).u32(0).u16(0x42).u8({0, 0}).u8({0x81, 0x42, 0x24, 0});
    e.u8({0x55, 0, 0x01, 0}).u32(48).rect(0, 0, 10, 10).u32(100).u32(200).u16(2).zeros(2);
    e.u16(0).u16(0).u16(0x41).u16(12).u16(0xFFFF).u16(0x42);
    EXPECT_EQ(Flush(), e.b);
    const vdlxstream::JobStream s = Decode();
    ASSERT_EQ(s.records.size(), 4u);
    EXPECT_EQ(s.records[0].bitmap, Bytes({0x81, 0x42, 0x24}));
    EXPECT_EQ(s.records[3].glyphs[1].dy, -1);
}

TEST_F(Records, ClipSpanRecords) {
    const RECTL target{0, 0, 100, 100}, wide{0, 0, 0x8000, 10};
    const int16_t spans[] = {5, 1, 9, 6, 2, 8};
    const int32_t wideSpans[] = {1, 2, 3};
    // The first argument is the span data's size in bytes, 12 in both calls, so each record is 24
    // + 12 = 36 bytes. With flags 0x1A and the 0x8000-wide target the spans go out as 32-bit
    // values. Each span decodes as y, left, right, so {1, 2, 3} gives right 3.
    ASSERT_NE(corvel::EmitClipSpanRecord(stream, sizeof spans, 0x0A, &target, spans), nullptr);
    ASSERT_NE(corvel::EmitClipSpanRecord(stream, sizeof wideSpans, 0x1A, &wide, wideSpans), nullptr);
    Expect e;
    e.u8({0x13, 0, 0x0A, 0}).u32(36).rect(0, 0, 100, 100).u16(5).u16(1).u16(9).u16(6).u16(2).u16(8);
    e.u8({0x13, 0, 0x1A, 0}).u32(36).rect(0, 0, 0x8000, 10).u32(1).u32(2).u32(3);
    EXPECT_EQ(Flush(), e.b);
    const vdlxstream::JobStream s = Decode();
    ASSERT_EQ(s.records.size(), 2u);
    EXPECT_EQ(s.records[1].spans[0].right, 3);
}

TEST_F(Records, ClipRegionOf4500LinesInThreeRecords) {
    std::vector<int16_t> spans;
    for (int y = 0; y < 4500; ++y) spans.insert(spans.end(), {int16_t(y), 0, 10});
    const RECTL target{0, 0, 20, 4500};
    const uint8_t flags[3] = {0x02, 0x04, 0x0C};
    for (int i = 0; i < 3; ++i) {
        // The test splits the 4500 spans itself as 2000 + 2000 + 500, stepping 2000 × 3 values per
        // record. The lengths confirm kMaxSpansPerRecord is 2000: 12024 = 24 + 2000 × 6, and 3024
        // = 24 + 500 × 6. Each record keeps the flags it was given.
        const uint32_t count = i < 2 ? corvel::kMaxSpansPerRecord : 500;
        ASSERT_NE(corvel::EmitClipSpanRecord(stream, count * 6, flags[i], &target, spans.data() + i * 2000 * 3), nullptr);
    }
    Flush();
    const vdlxstream::JobStream s = Decode();
    ASSERT_EQ(s.records.size(), 3u);
    EXPECT_EQ(s.records[0].Get("flags"), 0x02);
    EXPECT_EQ(s.records[1].Get("flags"), 0x04);
    EXPECT_EQ(s.records[2].Get("flags"), 0x0C);
    EXPECT_EQ(s.records[0].length, 12024u);
    EXPECT_EQ(s.records[2].length, 3024u);
    EXPECT_EQ(s.records[2].spans.back().y, 4499);
}

// ---- paths --------------------------------------------------------------------------------

// A closed square of lines, then an open Bezier curve.
PATHOBJ* TwoSubPaths(bool bezierFirst = false) {
    // The square is split over two batches: the first starts the sub-path with three points, and
    // the second ends and closes it with the fourth.
    vx::engine::PathBatch square1{PD_BEGINSUBPATH, {{0, 0}, {160, 0}, {160, 160}}};
    vx::engine::PathBatch square2{PD_ENDSUBPATH | PD_CLOSEFIGURE, {{0, 160}}};
    // One batch holds the curve's start point and the three further points of one cubic Bézier.
    vx::engine::PathBatch curve{PD_BEGINSUBPATH | PD_BEZIERS | PD_ENDSUBPATH, {{320, 320}, {336, 320}, {352, 336}, {352, 352}}};
    if (bezierFirst) return vx::engine::CreatePath({curve, square1, square2});
    return vx::engine::CreatePath({square1, square2, curve});
}

// A count of 3, the start point, then a tag 0 and an end point for each line. The closing edge
// back to (0, 0) is not written, giving 1 + 2 + 3 × 3 = 12 values.
Expect& SquareFigure(Expect& e) {
    return e.u32(3).u32(0).u32(0).u32(0).u32(160).u32(0).u32(0).u32(160).u32(160).u32(0).u32(0).u32(160);
}
// One segment tagged 1 with its three points follows the start point: 1 + 2 + 1 + 6 = 10 values.
Expect& CurveFigure(Expect& e) {
    return e.u32(1).u32(320).u32(320).u32(1).u32(336).u32(320).u32(352).u32(336).u32(352).u32(352);
}

TEST_F(Records, PathRecordsOnePerSubPath) {
    PATHOBJ* path = TwoSubPaths();
    // The closed square goes out as 0x12 with 0x08 added to the kind, and the open curve as 0x11.
    // Each record is 28 bytes of head (8 bytes, the 16-byte bounds and a value count) plus 4 bytes
    // per value, giving 76 and 68. Both records carry the whole path's bounds, 352 / 16 = 22.
    ASSERT_NE(corvel::EmitPathRecord(stream, path, 2), nullptr);
    // A clip path drawn with flags 0 whose sub-paths include a closed one goes out the same way.
    ASSERT_NE(corvel::EmitClipPathRecord(stream, path, 0), nullptr);
    Expect e;
    for (uint8_t kind : {2, 0}) {
        e.u8({0x12, 0, uint8_t(kind | 0x08), 0}).u32(76).rect(0, 0, 22, 22).u32(12);
        SquareFigure(e);
        e.u8({0x11, 0, kind, 0}).u32(68).rect(0, 0, 22, 22).u32(10);
        CurveFigure(e);
    }
    EXPECT_EQ(Flush(), e.b);
    const vdlxstream::JobStream s = Decode();
    ASSERT_EQ(s.records.size(), 4u);
    // The path belongs to the test and is deleted only after the emitters have read it.
    vx::engine::DeletePathObject(path);
}

TEST_F(Records, ClipPathRecordHoldsEverySubPath) {
    PATHOBJ* path = TwoSubPaths();
    ASSERT_NE(corvel::EmitClipPathRecord(stream, path, 5), nullptr);
    Expect e;
    // 28 + 48 + 40 bytes; 12 + 10 values and one for the several sub-paths.
    e.u8({0x11, 0, 0x1D, 0}).u32(116).rect(0, 0, 22, 22).u32(23);
    SquareFigure(e);
    CurveFigure(e);
    EXPECT_EQ(Flush(), e.b);
    const vdlxstream::JobStream s = Decode();
    ASSERT_EQ(s.records.size(), 1u);
    // The decoder splits the single record back into the square and the curve.
    EXPECT_EQ(s.records[0].subPaths.size(), 2u);
    vx::engine::DeletePathObject(path);
}

TEST_F(Records, LinesAfterABezierSubPathKeepTheBezierOpcode) {
    PATHOBJ* path = TwoSubPaths(true);
    ASSERT_NE(corvel::EmitPathRecord(stream, path, 0), nullptr);
    const Bytes bytes = Flush();
    // The curve's 68-byte record comes first, then the square's 76. After the Bézier sub-path the
    // square keeps opcode 0x11 and only gains 0x08 in byte 2.
    ASSERT_EQ(bytes.size(), 68u + 76u);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[68], 0x11);
    EXPECT_EQ(bytes[70], 0x08);
    Decode();
    vx::engine::DeletePathObject(path);
}

TEST_F(Records, BezierBatchOfPartialCurvesFails) {
    // The batch holds a start point and two more points, one short of a cubic. Both emitters
    // refuse it, and nothing reaches the stream.
    PATHOBJ* path = vx::engine::CreatePath({{PD_BEGINSUBPATH | PD_BEZIERS | PD_ENDSUBPATH, {{0, 0}, {16, 16}, {32, 0}}}});
    EXPECT_EQ(corvel::EmitPathRecord(stream, path, 0), nullptr);
    EXPECT_EQ(corvel::EmitClipPathRecord(stream, path, 5), nullptr);
    EXPECT_TRUE(Flush().empty());
    vx::engine::DeletePathObject(path);
}

TEST_F(Records, PathOfMoveOnlySubPathsStaysInsideItsReservation) {
    // Sub-paths of a single point have no curve: more room than 40 per curve.
    std::vector<vx::engine::PathBatch> batches;
    for (int i = 0; i < 50; ++i) batches.push_back({PD_BEGINSUBPATH | PD_ENDSUBPATH, {{i * 16, 0}}});
    batches.push_back({PD_BEGINSUBPATH | PD_ENDSUBPATH, {{0, 0}, {16, 16}}});
    PATHOBJ* path = vx::engine::CreatePath(batches);
    ASSERT_NE(corvel::EmitPathRecord(stream, path, 0), nullptr);
    const Bytes bytes = Flush();
    // Each single-point sub-path is 28 bytes of head plus three values (a count and one point), 40
    // bytes in all. The last sub-path, with one line, is 28 + (1 + 2 + 3) × 4 = 52.
    EXPECT_EQ(bytes.size(), 50u * 40u + 52u);
    const vdlxstream::JobStream s = Decode();
    EXPECT_EQ(s.records.size(), 51u);
    vx::engine::DeletePathObject(path);
}

// ---- images -------------------------------------------------------------------------------

corvel::ImageSource OneBitImage(const uint8_t* bits, const uint8_t* palette) {
    // A one-bit image 1 pixel wide and 3 rows high, placed at (10, 20), whose rows take 4 bytes
    // each.
    corvel::ImageSource im{};
    im.x = 10;
    im.y = 20;
    im.width = 1;
    im.height = 3;
    im.imageWidth = 1;
    im.rows = 3;
    im.format = 0;
    im.bits = bits;
    im.palette = palette;
    return im;
}

// The row bytes after the single pixel bit, including 0x11 0x22 0x33 in the last row, are copied
// as they are.
const uint8_t kOneBitRows[12] = {0x80, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x11, 0x22, 0x33};
const uint8_t kOneBitPalette[6] = {0, 0, 0, 255, 255, 255};

// 76 = a 56-byte head, 6 palette bytes, 12 row bytes and 2 zero bytes. The head holds 8 bytes, the
// rectangle (x, y, x + width, y + height), then source x, source y, image width, rows, x, y, width
// and height.
Bytes OneBitRecord() {
    Expect e;
    e.u8({0x20, 0, 0, 0}).u32(76).rect(10, 20, 11, 23).u32(0).u32(0).u32(1).u32(3).u32(10).u32(20).u32(1).u32(3);
    e.u8({0, 0, 0, 255, 255, 255});
    e.u8({0x80, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x11, 0x22, 0x33}).zeros(2);  // rows from 62, two zero bytes
    return e.b;
}

TEST_F(Records, OneBitImageRowsFollowThePalette) {
    const corvel::ImageSource im = OneBitImage(kOneBitRows, kOneBitPalette);
    ASSERT_NE(corvel::EmitImageRecord(stream, &im), nullptr);
    EXPECT_EQ(Flush(), OneBitRecord());
    const vdlxstream::JobStream s = Decode();
    ASSERT_EQ(s.records.size(), 1u);
    EXPECT_EQ(s.records[0].data, Bytes(kOneBitRows, kOneBitRows + 12));
}

TEST_F(Records, WholeRecordAndBottomUpRowsGiveTheSameBytes) {
    // Bottom-up: the last stored row is the top row.
    const uint8_t reversed[12] = {0x80, 0x11, 0x22, 0x33, 0, 0, 0, 0, 0x80, 0, 0, 0};
    corvel::ImageSource im = OneBitImage(reversed, kOneBitPalette);
    im.bottomUp = true;
    ASSERT_NE(corvel::EmitImageRecord(stream, &im), nullptr);
    EXPECT_EQ(Flush(), OneBitRecord());
    // Bottom-up rows with printMethod 5 or 7, an API job or a preview print must all give the same
    // bytes. Clearing g_output first leaves only this record for Flush().
    for (int kind = 0; kind < 4; ++kind) {
        g_output.clear();
        pdev->printMethod = kind == 0 ? 5 : kind == 1 ? 7 : 0;
        pdev->apiJob = kind == 2;
        pdev->previewPrint = kind == 3;
        ASSERT_NE(corvel::EmitImageRecord(stream, &im), nullptr);
        EXPECT_EQ(Flush(), OneBitRecord()) << kind;
    }
}

TEST_F(Records, MonochromeJobTurnsFormat4IntoGrey) {
    // With colour 1, the line-by-line form turns each format-4 pixel into one grey byte. Two
    // pixels become 76 and 255 plus two zero bytes, a 60-byte record. Colour 2 keeps the six
    // colour bytes and their padding, 64 bytes.
    pdev->color = 1;
    const uint8_t bgr[8] = {0, 0, 255, 255, 255, 255, 0, 0};
    corvel::ImageSource im{};
    im.width = im.imageWidth = 2;
    im.height = im.rows = 1;
    im.format = 4;
    im.bits = bgr;
    ASSERT_NE(corvel::EmitImageRecord(stream, &im), nullptr);
    Expect e;
    e.u8({0x20, 0, 0x32, 0}).u32(60).rect(0, 0, 2, 1).u32(0).u32(0).u32(2).u32(1).u32(0).u32(0).u32(2).u32(1);
    e.u8({76, 255, 0, 0});  // (255 x 306) >> 10 = 76; white stays 255
    EXPECT_EQ(Flush(), e.b);
    Decode();
    // A colour job keeps the 24-bit rows.
    g_output.clear();
    pdev->color = 2;
    ASSERT_NE(corvel::EmitImageRecord(stream, &im), nullptr);
    Expect c;
    c.u8({0x20, 0, 0x24, 0}).u32(64).rect(0, 0, 2, 1).u32(0).u32(0).u32(2).u32(1).u32(0).u32(0).u32(2).u32(1);
    c.u8({0, 0, 255, 255, 255, 255, 0, 0});
    EXPECT_EQ(Flush(), c.b);
    // The whole-record form never converts.
    g_output.clear();
    pdev->color = 1;
    pdev->printMethod = 5;
    ASSERT_NE(corvel::EmitImageRecord(stream, &im), nullptr);
    EXPECT_EQ(Flush(), c.b);
}

TEST_F(Records, FormatWordBytesAndBanding) {
    pdev->banding = 1;
    const uint8_t rows[8] = {0x12, 0x30, 0, 0, 0x45, 0x60, 0, 0};
    uint8_t palette[48];
    for (int i = 0; i < 48; ++i) palette[i] = uint8_t(i);
    corvel::ImageSource im{};
    im.x = -5;
    im.y = 7;
    im.width = 6;
    im.height = 4;
    im.srcX = 1;
    im.srcY = 2;
    im.imageWidth = 3;
    im.rows = 2;
    im.format = 0x00020801;
    im.bits = rows;
    im.palette = palette;
    ASSERT_NE(corvel::EmitImageRecord(stream, &im), nullptr);
    Expect e;
    // The head's bytes 1 and 2 take 0x02 and 0x01 from the format word's third and first bytes,
    // and byte 3 reads 0x0C with banding on. Length 112 = 56 + 48 palette bytes + 8 row bytes,
    // with no trailing zero bytes here. The rectangle runs from x = −5 to −5 + 6 = 1.
    e.u8({0x20, 0x02, 0x01, 0x0C}).u32(112).rect(-5, 7, 1, 11).u32(1).u32(2).u32(3).u32(2).u32(-5).u32(7).u32(6).u32(4);
    e.raw(Bytes(palette, palette + 48)).raw(Bytes(rows, rows + 8));
    EXPECT_EQ(Flush(), e.b);
    Decode();
}

TEST_F(Records, BitmapImageReservesRowByRowAfterASixBytePalette) {
    // One bit, 32 x 3, palette of 6 bytes: the rows start at offset 62 and
    // each reservation holds a row moved back by 2 bytes.
    const uint8_t rows[12] = {0x11, 0x12, 0x13, 0x14, 0x21, 0x22, 0x23, 0x24, 0x31, 0x32, 0x33, 0x34};
    const uint8_t palette[6] = {1, 2, 3, 4, 5, 6};
    for (bool bottomUp : {false, true}) {
        SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
        corveltest::g_output.clear();
        corvel::ImageSource im{};
        im.x = 1;
        im.y = 2;
        im.width = im.imageWidth = 32;
        im.height = im.rows = 3;
        im.bits = rows;
        im.palette = palette;
        im.bottomUp = bottomUp;
        // reservedRecords counts the reservations made on the stream, so the difference isolates
        // this call.
        const uint32_t reservedBefore = stream->reservedRecords;
        ASSERT_NE(corvel::EmitBitmapImage(stream, &im), nullptr);
        EXPECT_EQ(stream->reservedRecords - reservedBefore, 4);  // the head, then each row
        Expect e;
        e.u8({0x20, 0, 0, 0}).u32(76).rect(1, 2, 33, 5).u32(0).u32(0).u32(32).u32(3).u32(1).u32(2).u32(32).u32(3);
        e.raw(Bytes(palette, palette + 6));
        // For bottom-up input the last stored row is written first, which puts the rows in
        // top-down order.
        if (bottomUp)
            e.raw(Bytes(rows + 8, rows + 12)).raw(Bytes(rows + 4, rows + 8)).raw(Bytes(rows, rows + 4));
        else
            e.raw(Bytes(rows, rows + 12));
        e.zeros(2);
        EXPECT_EQ(Flush(), e.b);
        Decode();
    }
}

TEST_F(Records, EmptyRowsWriteNothing) {
    corvel::ImageSource im = OneBitImage(kOneBitRows, kOneBitPalette);
    im.imageWidth = 0;
    // With an image width of 0, both forms return null and leave the stream empty.
    EXPECT_EQ(corvel::EmitImageRecord(stream, &im), nullptr);
    EXPECT_EQ(corvel::EmitImageRecordWhole(stream, &im), nullptr);
    EXPECT_TRUE(Flush().empty());
}

TEST_F(Records, OneBitImageAcrossABlockBoundaryStaysIntact) {
    // Fill the first block so that the head ends 4 bytes before its end: the
    // rows then start a block of their own.
    const uint32_t fill = (corvel::kRecordBlockBytes - 68) / 4;
    for (uint32_t i = 0; i < fill; ++i) ASSERT_NE(corvel::EmitMixRecord(stream, 13), nullptr);
    Bytes rows(4 * 5000);
    // The step of 7 gives neighbouring bytes different values, so a shifted or dropped row would
    // not decode to the same data.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = uint8_t(i * 7 + 1);
    corvel::ImageSource im{};
    im.width = im.imageWidth = 32;
    im.height = im.rows = 5000;
    im.bits = rows.data();
    im.palette = kOneBitPalette;
    ASSERT_NE(corvel::EmitImageRecord(stream, &im), nullptr);
    ASSERT_NE(corvel::EmitPageEndRecord(stream), nullptr);
    std::vector<uint32_t> blocks;
    const Bytes bytes = Flush(&blocks);
    ASSERT_EQ(blocks.size(), 2u);
    // The first block holds 4 × fill + 64 bytes, which is kRecordBlockBytes − 4 when
    // kRecordBlockBytes − 68 is a multiple of 4. The rows, the two zero bytes and the page end
    // then fit in the second block.
    EXPECT_EQ(blocks[0], corvel::kRecordBlockBytes - 4);
    const vdlxstream::JobStream s = Decode();
    ASSERT_EQ(s.records.size(), fill + 2);
    const vdlxstream::Record& image = s.records[fill];
    // 64 + 20000 is the 62 bytes of head and palette, the 5000 rows of 4 bytes, and two zero
    // bytes. It decodes as one record even though it spans two blocks.
    EXPECT_EQ(image.length, 64u + 20000u);
    EXPECT_EQ(image.palette, Bytes(kOneBitPalette, kOneBitPalette + 6));
    EXPECT_EQ(image.data, rows);
    const size_t end = 4 * fill + 64 + 20000;
    // The two zero bytes that close the image record sit just before the page end, at end − 2 and
    // end − 1.
    EXPECT_EQ(bytes[end - 2], 0);
    EXPECT_EQ(bytes[end - 1], 0);
    EXPECT_EQ(s.records.back().opcode, 0x61);
}

TEST_F(Records, RowsLargerThanAChunkGoOneByOneAcrossAFlush) {
    // One-bit rows of 1 MiB + 4 bytes: one row per chunk; the second chunk
    // needs a new block after more than 1 MiB was reserved, so the stream is
    // flushed between the two chunks of the record.
    const uint32_t rowBytes = corvel::kImageChunkBytes + 4;
    Bytes rows(2 * size_t(rowBytes));
    // Taking i % 251 keeps the pattern from repeating at the row length, so swapped or shifted
    // rows would differ.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = uint8_t(i % 251);
    corvel::ImageSource im{};
    // imageWidth counts pixels, so rowBytes × 8 one-bit pixels make each row exactly rowBytes
    // long.
    im.imageWidth = rowBytes * 8;
    im.width = int32_t(im.imageWidth);
    im.height = im.rows = 2;
    im.bits = rows.data();
    im.palette = kOneBitPalette;
    ASSERT_NE(corvel::EmitImageRecord(stream, &im), nullptr);
    std::vector<uint32_t> blocks;
    Flush(&blocks);
    // The flushed sizes are the record's first 64 bytes, each row in a block of its own, and a
    // zero entry between the two rows. The decoder still joins them into one record holding both
    // rows.
    EXPECT_EQ(blocks, (std::vector<uint32_t>{64, rowBytes, 0, rowBytes}));
    const vdlxstream::JobStream s = Decode();
    ASSERT_EQ(s.records.size(), 1u);
    EXPECT_EQ(s.records[0].data, rows);
}

}  // namespace
