// The drawing records, one hand-built record of every kind read back with its
// fields, the glyph-bit decompression on worked examples, and records broken
// in the ways the decoder must name with the offset of the first bad byte.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/stream/job_stream.h"
#include "tests/host/stream/stream_bytes.h"

namespace {

using namespace vdlxstream;
using streamtest::Block;
using streamtest::Bytes;

// The records in one drawing block (its payload starts at file offset 8).
JobStream DecodeRecords(const Bytes& records) {
    // Block puts an 8-byte header (tag 0xF5, three zero bytes, little-endian payload length)
    // before the records. So the first record sits at file offset 8, and every offset the decoder
    // reports is the record's place in records plus 8.
    const Bytes s = Block(0xF5, records);
    return DecodeJobStream(s.data(), s.size());
}

// Decodes one record and checks its opcode, length and the named fields.
Record One(const Bytes& bytes, std::uint8_t opcode, std::uint32_t length, const std::map<std::string, std::int64_t>& fields) {
    const JobStream j = DecodeRecords(bytes);
    // Adding error and errorOffset to the failure message shows where decoding stopped when a
    // hand-built record is wrong.
    EXPECT_TRUE(j.ok) << j.error << " at " << j.errorOffset;
    EXPECT_EQ(j.records.size(), 1u);
    // On a failed decode, or a record count other than one, a default Record is returned so that
    // the caller's own checks fail instead of reading records[0] out of range.
    if (!j.ok || j.records.size() != 1) return Record();
    const Record& r = j.records[0];
    EXPECT_EQ(r.opcode, opcode);
    EXPECT_EQ(r.length, length);
    // The only record follows the block header directly, so its offset is 8.
    EXPECT_EQ(r.offset, 8u);
    // Only the fields named are checked, each for presence and then value; an empty map checks
    // just opcode, length and offset.
    for (const auto& [name, value] : fields) {
        EXPECT_TRUE(r.Has(name)) << name;
        EXPECT_EQ(r.Get(name), value) << name;
    }
    return r;
}

// EXPECT_EQ is a macro and would split a bare brace list at its commas, so V wraps the list in a
// vector first.
std::vector<std::uint8_t> V(std::initializer_list<std::uint8_t> l) { return l; }

TEST(DrawingRecords, FourAndEightByteStateRecords) {
    // Four-byte records carry the opcode, then one value byte, then two zero bytes; 0x37 and 0x61
    // carry no fields at all.
    One(Bytes{0x31, 0xCC, 0, 0}, 0x31, 4, {{"rop", 0xCC}});
    One(Bytes{0x32, 0x0D, 0, 0}, 0x32, 4, {{"mix", 13}});
    One(Bytes{0x34, 0x10, 0, 0}, 0x34, 4, {{"offset", 16}});
    One(Bytes{0x35, 0x02, 0, 0}, 0x35, 4, {{"cap", 2}});
    One(Bytes{0x37, 0, 0, 0}, 0x37, 4, {});
    One(Bytes{0x61, 0, 0, 0}, 0x61, 4, {});
    // In this eight-byte record byte 1 is dashUnit and bytes 2-3 are the width 3. Bytes 4-7, 00 FF
    // FF FF read little-endian, give dashPattern 0xFFFFFF00.
    One(Bytes{0x33, 0x01, 0x03, 0x00, 0x00, 0xFF, 0xFF, 0xFF}, 0x33, 8,
        {{"dashUnit", 1}, {"width", 3}, {"dashPattern", 0xFFFFFF00}});
    // Bytes 4-7 read 00 0A 00 00, that is 0x0A00 = 2560 for miterLimit.
    One(Bytes{0x36, 0x02, 0, 0, 0x00, 0x0A, 0x00, 0x00}, 0x36, 8, {{"join", 2}, {"miterLimit", 2560}});
    // The 16-byte page begin holds width 0x1360 = 4960 and height 0x1B68 = 7016 as 32-bit values,
    // then xdpi 0x0258 = 600 and ydpi 0x012C = 300 as 16-bit ones.
    One(Bytes{0x60, 0, 0, 0, 0x60, 0x13, 0, 0, 0x68, 0x1B, 0, 0, 0x58, 0x02, 0x2C, 0x01}, 0x60, 16,
        {{"width", 4960}, {"height", 7016}, {"xdpi", 600}, {"ydpi", 300}});
}

// Byte 1 of a colour record is its length and byte 2 its flags. Each colour takes three bytes read
// little-endian, so 11 22 33 gives 0x332211.
TEST(DrawingRecords, ColorRecordsOfOneTwoAndThreeColours) {
    One(Bytes{0x30, 8, 0x01, 0, 0x11, 0x22, 0x33, 0}, 0x30, 8, {{"foreground", 0x332211}, {"opaque", 0}});
    // Length 12 holds two colours: 00 00 FF is the foreground 0xFF0000 and FF FF FF the
    // background. Flags 0x49 set both opaque and text.
    One(Bytes{0x30, 12, 0x49, 0, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, 0x30, 12,
        {{"foreground", 0xFF0000}, {"background", 0xFFFFFF}, {"opaque", 1}, {"text", 1}});
    // Three colours take 4 + 9 = 13 bytes, padded with zeros to length 16.
    One(Bytes{0x30, 16, 0x99, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}, 0x30, 16,
        {{"foreground", 0x030201}, {"background", 0x060504}, {"third", 0x090807}, {"hostIcm", 1}});
}

TEST(DrawingRecords, PatternRecords) {
    // The pattern head is the flags byte, size 32, a byte 1, then the data length 128 as 16 bits
    // in bytes 4-5; the data follows the 6-byte head.
    Bytes hatch{0x40, 0x80, 32, 1, 128, 0};
    for (int i = 0; i < 128; ++i) hatch.u8(std::uint8_t(i));
    hatch.zeros(2);  // 134 rounded up to 136
    const Record r = One(hatch, 0x40, 136, {{"size", 32}, {"dataLength", 128}, {"present", 1}, {"bits24", 0}});
    // The data holds exactly dataLength bytes, without the two padding bytes, so its last byte is
    // the 127 written by the loop.
    ASSERT_EQ(r.data.size(), 128u);
    EXPECT_EQ(r.data[127], 127);
    // Flags 0x40 with data length 0 is a brush with no pattern data, so present is 0 and the
    // record is just the head padded to 8.
    One(Bytes{0x40, 0x40, 32, 1, 0, 0, 0, 0}, 0x40, 8, {{"present", 0}, {"brushFlag", 1}});
    // Flags 0x81 mark 24-bit data, and bytes 4-5, 00 03, read as 0x0300.
    Bytes colour{0x40, 0x81, 16, 1, 0x00, 0x03};  // 16 x 16 x 3 = 768
    // 6 + 768 = 774 bytes round up to 776, hence the two extra zeros.
    colour.zeros(768 + 2);
    One(colour, 0x40, 776, {{"bits24", 1}, {"dataLength", 768}});
}

TEST(DrawingRecords, RectangleRecords) {
    // Kind 1 is 8 head bytes plus two 16-byte rectangles, length 40. boundsRight comes from the
    // first rectangle, left and bottom from the second.
    One(Bytes{0x10, 0, 1, 0, 40, 0, 0, 0}.rect(1, 2, 30, 40).rect(5, 6, 7, 8), 0x10, 40,
        {{"kind", 1}, {"boundsRight", 30}, {"left", 5}, {"bottom", 8}});
    // Kind 5 carries the bounds alone, in 24 bytes.
    const Record clip = One(Bytes{0x10, 0, 5, 0, 24, 0, 0, 0}.rect(0, 0, 100, 200), 0x10, 24,
                            {{"kind", 5}, {"boundsBottom", 200}});
    // With no second rectangle the decoder gives no left field at all rather than a zero.
    EXPECT_FALSE(clip.Has("left"));
}

TEST(DrawingRecords, PathRecordWithLineAndBezier) {
    // Length 80 is 8 head bytes, 16 of bounds, 4 of value count and 13 values of 4 bytes each.
    Bytes p{0x11, 0, 0x0A, 0, 80, 0, 0, 0};
    p.rect(0, 0, 10, 10).u32(13);            // bounds, value count 3 + 3 + 7
    p.u32(2).s32(16).s32(32);                // two segments from (1, 2) pixels
    // Segment type 0 is followed by a single point.
    p.u32(0).s32(160).s32(32);               // a line
    // Type 1 is followed by three points; p[2] is the last of them, (5, 6).
    p.u32(1).s32(1).s32(2).s32(3).s32(4).s32(5).s32(6);  // a Bezier curve
    // Both segments belong to one sub-path, since several is 0.
    const Record r = One(p, 0x11, 80, {{"kind", 2}, {"closed", 1}, {"several", 0}, {"values", 13}});
    ASSERT_EQ(r.subPaths.size(), 1u);
    EXPECT_EQ(r.subPaths[0].start.x, 16);
    ASSERT_EQ(r.subPaths[0].segments.size(), 2u);
    EXPECT_FALSE(r.subPaths[0].segments[0].bezier);
    EXPECT_EQ(r.subPaths[0].segments[0].p[0].x, 160);
    EXPECT_TRUE(r.subPaths[0].segments[1].bezier);
    EXPECT_EQ(r.subPaths[0].segments[1].p[2].y, 6);
}

TEST(DrawingRecords, ClipPathRecordWithTwoSubPaths) {
    // The kind byte 0x15 yields kind 5 with several set. Length 76 is 8 + 16 + 4 plus twelve
    // 4-byte values.
    Bytes p{0x12, 0, 0x15, 0, 76, 0, 0, 0};
    p.rect(0, 0, 4, 4).u32(13);  // (3 + 3) x 2 + 1
    // Each sub-path here is a start point with one line segment 64 units across.
    p.u32(1).s32(0).s32(0).u32(0).s32(64).s32(0);
    p.u32(1).s32(0).s32(16).u32(0).s32(64).s32(16);
    const Record r = One(p, 0x12, 76, {{"kind", 5}, {"several", 1}, {"values", 13}});
    EXPECT_EQ(r.subPaths.size(), 2u);
}

TEST(DrawingRecords, ClipSpanRecordsOfSixteenAndThirtyTwoBits) {
    // Length 44 is 8 + 16 of bounds + nine 16-bit values + 2 padding bytes. spanCount 3 counts the
    // nine values as y, left, right triples.
    Bytes narrow{0x13, 0, 0x0A, 0, 44, 0, 0, 0};
    narrow.rect(0, 0, 100, 100).s16(5).s16(1).s16(9).s16(6).s16(2).s16(8).s16(7).s16(3).s16(7).zeros(2);
    const Record r = One(narrow, 0x13, 44, {{"spanCount", 3}, {"wide", 0}, {"right", 100}});
    ASSERT_EQ(r.spans.size(), 3u);
    // The third triple is 7, 3, 7.
    EXPECT_EQ(r.spans[2].y, 7);
    EXPECT_EQ(r.spans[2].left, 3);
    // Flags 0x1A give 32-bit spans, since a bounds right of 32768 is past what a signed 16-bit
    // value holds. Length 36 = 8 + 16 + one triple of 4-byte values.
    Bytes wide{0x13, 0, 0x1A, 0, 36, 0, 0, 0};
    wide.rect(0, 0, 32768, 10).s32(4).s32(40000).s32(40100);
    const Record w = One(wide, 0x13, 36, {{"spanCount", 1}, {"wide", 1}});
    EXPECT_EQ(w.spans[0].right, 40100);
    // A region beyond 16 bits under a small target goes as 32-bit spans too.
    Bytes region{0x13, 0, 0x1A, 0, 36, 0, 0, 0};
    region.rect(0, 0, 100, 100).s32(5).s32(40000).s32(40001);
    // The right of 100 is the bounds, while the span's own left of 40000 comes back intact.
    const Record g = One(region, 0x13, 36, {{"spanCount", 1}, {"wide", 1}, {"right", 100}});
    EXPECT_EQ(g.spans[0].left, 40000);
}

TEST(DrawingRecords, ClipRegionOverSeveralRecords) {
    // A region split over records: flags 0x02, then 0x04, then 0x0C decode together, while 0x02
    // alone or 0x04 alone is refused in the malformed cases.
    auto span = [](std::uint8_t flags) { return Bytes{0x13, 0, flags, 0, 32, 0, 0, 0}.rect(0, 0, 9, 9).s16(1).s16(2).s16(3).zeros(2); };
    Bytes s;
    s.add(span(0x02)).add(span(0x04)).add(span(0x0C));
    const JobStream j = DecodeRecords(s);
    ASSERT_TRUE(j.ok) << j.error;
    EXPECT_EQ(j.records.size(), 3u);
}

TEST(DrawingRecords, OneBitImageWithPaletteStartsItsRowsAt62) {
    // The 56-byte image head is 8 head bytes, the bounds, source x and y, width 1 and 3 rows, then
    // the destination rectangle at (10, 20), 1 by 3.
    Bytes i{0x20, 0, 0x00, 0, 76, 0, 0, 0};
    i.rect(10, 20, 11, 23).s32(0).s32(0).u32(1).u32(3).s32(10).s32(20).s32(1).s32(3);
    // One bit per pixel gives two palette entries of three bytes, so the rows start at 56 + 6 =
    // 62.
    i.u8(0).u8(0).u8(0).u8(0xFF).u8(0xFF).u8(0xFF);  // palette of 2
    // A 1-pixel row rounds up to 4 bytes: 62 + 12 = 74, padded to 76.
    i.u32(0x80).u32(0x00).u32(0x80);                    // 3 rows of 4 bytes
    i.zeros(2);
    const Record r = One(i, 0x20, 76, {{"bpp", 1}, {"width", 1}, {"rows", 3}, {"rowBytes", 4}, {"noPalette", 0}});
    EXPECT_EQ(r.palette.size(), 6u);
    ASSERT_EQ(r.data.size(), 12u);
    EXPECT_EQ(r.data[0], 0x80);
    // The data keeps the rows as sent, so data[4] is the first byte of the second row.
    EXPECT_EQ(r.data[4], 0x00);
}

TEST(DrawingRecords, ImagesOfEightAndTwentyFourBits) {
    Bytes grey{0x20, 0x02, 0x32, 0x0C, 64, 0, 0, 0};  // reduced, grey, banded and host ICM
    // Width 5 at 8 bits makes rows of 5 bytes rounded to 8, so five data bytes and three zeros
    // give 56 + 8 = 64. A grey image carries no palette.
    grey.rect(0, 0, 5, 1).s32(1).s32(2).u32(5).u32(1).s32(0).s32(0).s32(5).s32(1).u8(76).u8(1).u8(2).u8(3).u8(4).zeros(3);
    One(grey, 0x20, 64,
        {{"bpp", 8}, {"grey", 1}, {"noPalette", 1}, {"reduced", 1}, {"banded", 1}, {"hostIcm", 1}, {"srcY", 2}, {"rowBytes", 8}});
    Bytes colour{0x20, 0, 0x24, 0x04, 72, 0, 0, 0};
    // 24-bit rows of 2 x 3 = 6 bytes round up to 8, and two rows make 16, so the length is 56 + 16
    // = 72. Negative coordinates are taken as they are.
    colour.rect(-5, 0, -3, 2).s32(0).s32(0).u32(2).u32(2).s32(-5).s32(0).s32(2).s32(2).zeros(16);
    One(colour, 0x20, 72, {{"bpp", 24}, {"rows", 2}, {"rowBytes", 8}, {"left", -5}, {"dstW", 2}});
    Bytes indexed{0x20, 0, 0x02, 0};
    // An 8-bit image with a palette carries 256 three-byte entries before its single 4-byte row.
    indexed.u32(56 + 768 + 4);  // 828
    indexed.rect(0, 0, 1, 1).s32(0).s32(0).u32(1).u32(1).s32(0).s32(0).s32(1).s32(1).zeros(768 + 4);
    const Record r = One(indexed, 0x20, 828, {{"bpp", 8}, {"noPalette", 0}});
    EXPECT_EQ(r.palette.size(), 768u);
}

TEST(DrawingRecords, FontSelectAndDownloadFontRecords) {
    // "Arial": three 16-bit units with the terminating zero, one more zero byte.
    Bytes select{0x50, 0, 0x80, 0x22, 0x2D, 0x20, 0x90, 0x01, 0, 0, 0x20, 0, 0x40, 0, 32, 0};
    // The face starts at byte 16 + 4 + 2 + 2 = 24, and its zero bytes bring the record to 32.
    select.zeros(4).u16(0).u16(0x25).text("Arial").zeros(3);
    const Record r = One(select, 0x50, 32,
                         {{"charset", 0x80}, {"pitchFamily", 0x22}, {"flags", 0x202D}, {"weight", 400},
                          {"emWidth", 32}, {"emHeight", 64}, {"defaultChar", 0x25}});
    EXPECT_EQ(r.face, "Arial");
    // The download record reads byte 2 as pitchFamily 0x12 and gives charset 0. The weight is
    // 0x02BC = 700 and the escapement 0x5A = 90.
    Bytes download{0x56, 0, 0x12, 0, 0x0C, 0x20, 0xBC, 0x02, 0x5A, 0, 0x18, 0, 0x30, 0, 36, 0};
    // Eight more bytes come before the face than in the 0x50 record, so "Ab" starts at 32 and the
    // record ends at 36.
    download.zeros(4).u16(0).u16(0x3F).zeros(8).text("Ab").zeros(2);
    const Record d = One(download, 0x56, 36, {{"charset", 0}, {"pitchFamily", 0x12}, {"weight", 700}, {"escapement", 90}});
    EXPECT_EQ(d.face, "Ab");
}

TEST(DrawingRecords, CharacterRecordsWithAndWithoutOutline) {
    // 8 head bytes + 16 of bounds + two 4-byte positions + a 16-bit character + 2 padding bytes =
    // 36.
    One(Bytes{0x51, 0, 0, 0, 36, 0, 0, 0}.rect(0, 0, 20, 40).s32(3).s32(4).u16(0x41).zeros(2), 0x51, 36,
        {{"flags", 0}, {"x", 3}, {"y", 4}, {"char", 0x41}, {"bottom", 40}});
    Bytes outline{0x51, 0, 1, 0, 64, 0, 0, 0};
    outline.rect(0, 0, 20, 40).s32(3).s32(4).u16(0x42).zeros(2);
    // Flags 1 append an outline: the value count 6, then one sub-path with one line to (32, 48),
    // so 36 + 28 = 64.
    outline.u32(6).u32(1).s32(0).s32(0).u32(0).s32(32).s32(48);
    const Record r = One(outline, 0x51, 64, {{"flags", 1}, {"values", 6}});
    ASSERT_EQ(r.subPaths.size(), 1u);
    EXPECT_EQ(r.subPaths[0].segments[0].p[0].y, 48);
}

TEST(DrawingRecords, TextRecordsWithOneAdvanceAndWithAdvancePerCharacter) {
    Bytes each{0x52, 0, 0x80, 0, 44, 0, 0, 0};
    // With flags 0x80 each character has its own advance: count 2, a zero 16-bit word, the
    // advances 30 and 0, then the two characters. That is 8 + 16 + 8 + 4 + 4 + 4 = 44.
    each.rect(0, 0, 60, 20).s32(5).s32(6).u16(2).u16(0).s16(30).s16(0).u16('H').u16('i');
    const Record r = One(each, 0x52, 44, {{"flags", 0x80}, {"count", 2}, {"x", 5}});
    EXPECT_EQ(r.advances, (std::vector<std::int16_t>{30, 0}));
    EXPECT_EQ(r.chars, u"Hi");
    Bytes fixed{0x52, 0, 0, 0, 44, 0, 0, 0};
    // With flags 0 a single advance of -12 serves all three characters: 8 + 16 + 8 + 4 + 2 + 6 =
    // 44.
    fixed.rect(0, 0, 60, 20).s32(5).s32(6).u16(3).u16(0).s16(-12).u16('a').u16('b').u16('c');
    const Record f = One(fixed, 0x52, 44, {{"flags", 0}, {"count", 3}});
    EXPECT_EQ(f.advances, std::vector<std::int16_t>{-12});
    EXPECT_EQ(f.chars, u"abc");
}

// A glyph record head: cell, position, bits offset, origin, size, bits length, character, encoding.
Bytes GlyphHead(std::uint8_t op, std::uint8_t flags, std::uint32_t length, std::uint32_t offset, std::int32_t w, std::int32_t h,
                std::uint32_t bitsLength, std::uint8_t encoding) {
    // The head is 64 bytes: 8 for opcode, flags and length, 16 for the cell and 8 for the
    // position. Then come bitsOffset at byte 32, the origin, the size, bitsLength, a zero word,
    // the character at 60 and the encoding at 62, so a bitsOffset of 64 points just past the head.
    Bytes g{op, 0, flags, 0};
    g.u32(length).rect(10, 20, 10 + w, 20 + h).s32(12).s32(8).u32(offset).s32(-2).s32(-9).s32(w).s32(h).u32(bitsLength);
    g.u32(0).u16(0x61).u8(encoding).u8(0);
    return g;
}

TEST(DrawingRecords, GlyphRecordsCompressedRawAndCacheHit) {
    // 00 00 FF FF FF FF 00 18 3C 00 is sent as 92 FF 09 18 3C: a 16 x 5 glyph.
    Bytes packed = GlyphHead(0x53, 0x08, 72, 64, 16, 5, 5, 2);
    packed.u8(0x92).u8(0xFF).u8(0x09).u8(0x18).u8(0x3C).zeros(3);
    const Record r = One(packed, 0x53, 72,
                         {{"flags", 8}, {"bitsOffset", 64}, {"originX", -2}, {"width", 16}, {"height", 5},
                          {"bitsLength", 5}, {"char", 0x61}, {"encoding", 2}});
    EXPECT_EQ(r.bitmap, V({0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x18, 0x3C, 0x00}));

    // Encoding 0 sends the bits as they are: 8 x 2 needs exactly 2 bytes, and 64 + 2 + 2 padding
    // bytes = 68.
    Bytes raw = GlyphHead(0x57, 0x04, 68, 64, 8, 2, 2, 0);
    raw.u8(0x81).u8(0x7E).zeros(2);
    const Record w = One(raw, 0x57, 68, {{"encoding", 0}, {"bitsLength", 2}});
    EXPECT_EQ(w.bitmap, V({0x81, 0x7E}));

    // Flags 0x48 mark a cache hit: no bits follow, bitsOffset and bitsLength are 0, and the record
    // is the bare 64-byte head.
    const Record hit = One(GlyphHead(0x53, 0x48, 64, 0, 16, 5, 0, 0), 0x53, 64, {{"cacheHit", 1}, {"bitsOffset", 0}});
    EXPECT_TRUE(hit.bitmap.empty());
}

TEST(DrawingRecords, GlyphBitsAndGlyphRunRecords) {
    // Twelve bytes 09 are sent as 87 03 09: an 8 x 12 glyph.
    Bytes bits{0x54, 0, 0x08, 0, 32, 0, 0, 0};
    // This record has a 28-byte head, and three packed bytes plus one zero bring it to 32. An
    // 8-pixel row is one byte, so 12 rows expand to 12 bytes.
    bits.u32(3).u32(8).u32(12).u32(0).u16(0x3042).u8(2).u8(0).u8(0x87).u8(0x03).u8(0x09).zeros(1);
    const Record r = One(bits, 0x54, 32, {{"bitsLength", 3}, {"width", 8}, {"height", 12}, {"char", 0x3042}, {"encoding", 2}});
    EXPECT_EQ(r.bitmap, std::vector<std::uint8_t>(12, 0x09));

    Bytes run{0x55, 0, 0x08, 0, 48, 0, 0, 0};
    // After 8 + 16 + 8 bytes, the count and 2 padding bytes, each glyph is dx, dy and a character
    // in 6 bytes, so two glyphs give 48.
    run.rect(0, 0, 50, 20).s32(100).s32(200).u16(2).zeros(2).s16(0).s16(0).u16('a').s16(14).s16(-1).u16('b');
    const Record g = One(run, 0x55, 48, {{"count", 2}, {"x", 100}, {"y", 200}});
    ASSERT_EQ(g.glyphs.size(), 2u);
    EXPECT_EQ(g.glyphs[1].dx, 14);
    EXPECT_EQ(g.glyphs[1].dy, -1);
    EXPECT_EQ(g.glyphs[1].ch, 'b');
}

// ---- glyph decompression ----

TEST(GlyphBits, WorkedExamplesDecompressToTheirSource) {
    struct Case {
        std::vector<std::uint8_t> packed, source;
    };
    const std::vector<Case> cases = {
        {{0x92, 0xFF, 0x09, 0x18, 0x3C}, {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x18, 0x3C, 0x00}},
        {{0x01, 0x41, 0x41, 0x82, 0x42, 0x00, 0x43}, {0x41, 0x41, 0x42, 0x42, 0x42, 0x42, 0x43}},
        {{0x78, 0x05, 0x05}, [] {
             std::vector<std::uint8_t> v(20, 0);
             v.push_back(5);
             return v;
         }()},
        {{0x87, 0x03, 0x09}, std::vector<std::uint8_t>(12, 0x09)},
        {{0x01, 0x01, 0x02, 0x81, 0x03, 0x08, 0x04}, {0x01, 0x02, 0x03, 0x03, 0x03, 0x00, 0x04}},
        {{0x00, 0x01, 0x81, 0x02, 0x08, 0x07}, {0x01, 0x02, 0x02, 0x02, 0x00, 0x07}},
        {{0x04, 0x01, 0x02, 0x02, 0x02, 0x05}, {0x01, 0x02, 0x02, 0x02, 0x05}},
        {{0x02, 0x01, 0x02, 0x03, 0x78, 0x00, 0x09}, [] {
             std::vector<std::uint8_t> v{1, 2, 3};
             v.insert(v.end(), 15, 0);
             v.push_back(9);
             return v;
         }()},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out;
        // The size handed to the decoder is the source length, so output that stops short or runs
        // on fails the comparison.
        ASSERT_TRUE(DecompressGlyphBits(c.packed.data(), c.packed.size(), c.source.size(), &out));
        EXPECT_EQ(out, c.source);
    }
}

TEST(GlyphBits, LongExtensionsAndTrailingZeros) {
    // Zero count 15 + 255 + 10 = 280, then a literal of 8 + 255 + 0 = 263 bytes.
    std::vector<std::uint8_t> packed{0x7F, 0xFF, 10, 0xFF, 0x00};
    packed.insert(packed.end(), 263, 0xAB);
    std::vector<std::uint8_t> out;
    // The units yield 280 + 263 = 543 bytes, and asking for 600 leaves 57 more that come out as
    // zeros. out[279] is the last of the leading zeros, out[280] and out[542] bound the literal,
    // and out[543] starts the tail.
    ASSERT_TRUE(DecompressGlyphBits(packed.data(), packed.size(), 600, &out));
    ASSERT_EQ(out.size(), 600u);
    EXPECT_EQ(out[279], 0);
    EXPECT_EQ(out[280], 0xAB);
    EXPECT_EQ(out[542], 0xAB);
    EXPECT_EQ(out[543], 0);
}

TEST(GlyphBits, OverrunsAndCutUnitsAreRefusedAtTheirUnit) {
    struct Case {
        std::vector<std::uint8_t> packed;
        std::size_t size, badAt;
    };
    // badAt is the index in the packed bytes of the unit at which decoding fails. In the first
    // case the literal unit 00 01 decodes, and the repeat unit at index 2 is the one named.
    const std::vector<Case> cases = {
        {{0x00, 0x01, 0x87, 0x03, 0x09}, 12, 2},  // the repeat run of 12 passes the end
        {{0x02, 0x01, 0x02}, 8, 0},               // a literal of 3 with only 2 bytes
        {{0x78}, 40, 0},                          // the zero-count extension is missing
        {{0x10, 0x01}, 2, 0},                     // 2 zeros and a byte in a 2-byte bitmap
        {{0x80}, 4, 0},                           // a repeat run without its byte
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out;
        // Starting bad at 99 makes a decoder that never sets it fail the offset check.
        std::size_t bad = 99;
        EXPECT_FALSE(DecompressGlyphBits(c.packed.data(), c.packed.size(), c.size, &out, &bad));
        EXPECT_EQ(bad, c.badAt);
    }
}

// ---- malformed records ----

struct BrokenRecord {
    // The case name, shown by SCOPED_TRACE when the case fails.
    const char* name;
    Bytes records;
    std::size_t offset;  // in the file: the block payload starts at 8
    // A piece of text that the decoder's error message must contain.
    const char* says;
};

TEST(DrawingRecords, MalformedRecordsAreReportedAtTheirFirstBadByte) {
    // The error lands at 8 + 24, the value-count field after the 8-byte head and 16 bytes of
    // bounds.
    Bytes path{0x12, 0, 0x00, 0, 52, 0, 0, 0};
    path.rect(0, 0, 1, 1).u32(7).u32(1).s32(0).s32(0).u32(0).s32(1).s32(1);  // value count should be 6
    // With flags 0 only lines are allowed. The error lands at 8 + 40, the type word of the Bezier
    // segment, after the head, the bounds, the count and the 12-byte start.
    Bytes bezier{0x12, 0, 0x00, 0, 68, 0, 0, 0};
    bezier.rect(0, 0, 1, 1).u32(10).u32(1).s32(0).s32(0).u32(1).s32(1).s32(1).s32(2).s32(2).s32(3).s32(3);
    // 56 + two rows of 8 bytes = 72, so a length of 68 is reported at the length field, offset 12.
    Bytes image{0x20, 0, 0x24, 0, 68, 0, 0, 0};  // 2 x 2 24-bit needs 72
    image.rect(0, 0, 2, 2).s32(0).s32(0).u32(2).u32(2).s32(0).s32(0).s32(2).s32(2).zeros(12);
    // The bits start at record byte 64, so the failing unit at packed index 2 is reported at 8 +
    // 64 + 2.
    Bytes overrun = GlyphHead(0x57, 0x08, 68, 64, 8, 1, 3, 2);
    overrun.u8(0x00).u8(0x01).u8(0x81).zeros(1);  // literal 0x01, then a repeat run without its byte
    auto span = [](std::uint8_t flags) { return Bytes{0x13, 0, flags, 0, 32, 0, 0, 0}.rect(0, 0, 9, 9).s16(1).s16(2).s16(3).zeros(2); };
    // Each offset is 8 plus the bad byte's place in records. A cut head fails at the second
    // record, 12. A bad value byte sits at 9, byte 3 at 11, and flags at 10. The length is at 12,
    // but at 9 for colour records and at 22 for font selects. An unterminated face fails at its
    // last byte, 8 + 27.
    std::vector<BrokenRecord> cases = {
        {"record head cut short", Bytes{0x31, 0xCC, 0, 0, 0x61, 0}, 12, "cut short"},
        {"unknown opcode", Bytes{0x31, 0xCC, 0, 0, 0x70, 0, 0, 0}, 12, "unknown record opcode 0x70"},
        {"length past the end", Bytes{0x10, 0, 1, 0, 40, 0, 0, 0}.rect(0, 0, 1, 1), 12, "runs past the end"},
        {"length not a multiple of 4", Bytes{0x10, 0, 1, 0, 38, 0, 0, 0}.rect(0, 0, 1, 1).zeros(14), 12, "multiple of 4"},
        {"rectangle length of another kind", Bytes{0x10, 0, 5, 0, 40, 0, 0, 0}.rect(0, 0, 1, 1).rect(0, 0, 1, 1), 12,
         "length 40"},
        {"pattern-copy ROP", Bytes{0x31, 0xF0, 0, 0}, 9, "0xF0"},
        {"four-byte record with byte 3 set", Bytes{0x32, 0x0D, 0, 1}, 11, "byte 3"},
        {"line cap 3", Bytes{0x35, 3, 0, 0}, 9, "line cap"},
        {"colour length 10", Bytes{0x30, 10, 0x01, 0, 1, 2, 3, 0, 0, 0, 0, 0}, 9, "length 10"},
        {"colour length for two colours with one", Bytes{0x30, 12, 0x01, 0, 1, 2, 3, 0, 0, 0, 0, 0}, 9, "need 8"},
        {"colour without flag 0x01", Bytes{0x30, 8, 0x08, 0, 1, 2, 3, 0}, 10, "colour flags"},
        {"pattern size 24", Bytes{0x40, 0x80, 24, 1, 72, 0}.zeros(74), 10, "pattern size"},
        {"pattern data length", Bytes{0x40, 0x80, 16, 1, 30, 0}.zeros(30), 12, "data length 30"},
        {"path value count", path, 8 + 24, "value count 7"},
        {"Bezier in a line-only path", bezier, 8 + 40, "Bezier"},
        {"span continuation without begin", span(0x04), 10, "not begun"},
        {"clip region left open", span(0x02), 8 + 32, "inside a clip region"},
        {"other record inside a clip region", Bytes(span(0x02)).add(Bytes{0x37, 0, 0, 0}), 8 + 32, "unfinished clip region"},
        {"16-bit spans past 0x7FFF", Bytes{0x13, 0, 0x0A, 0, 32, 0, 0, 0}.rect(0, 0, 40000, 9).s16(1).s16(2).s16(3).zeros(2),
         10, "16-bit spans"},
        {"image length", image, 12, "length 68"},
        {"face name without zero", Bytes{0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 28, 0}.zeros(8).text("Cour"), 8 + 27,
         "terminating zero"},
        {"face name length", Bytes{0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0}.zeros(8).text("Ab").zeros(6), 8 + 14,
         "need 28"},
        {"text length", Bytes{0x52, 0, 0x80, 0, 40, 0, 0, 0}.rect(0, 0, 1, 1).s32(0).s32(0).u16(2).u16(0).zeros(4), 12,
         "need 44"},
        {"glyph bits offset", GlyphHead(0x53, 0x08, 68, 60, 8, 2, 2, 0).zeros(4), 8 + 32, "bits offset 60"},
        {"glyph encoding 1", GlyphHead(0x53, 0x08, 68, 64, 8, 2, 2, 1).zeros(4), 8 + 62, "encoding 1"},
        {"raw glyph of another size", GlyphHead(0x57, 0x08, 68, 64, 8, 3, 2, 0).zeros(4), 8 + 62, "raw glyph bits"},
        {"compressed glyph overrun", overrun, 8 + 64 + 2, "compressed glyph bits"},
        {"glyph run length", Bytes{0x55, 0, 8, 0, 40, 0, 0, 0}.rect(0, 0, 1, 1).s32(0).s32(0).u16(2).zeros(2).zeros(4), 12,
         "need 48"},
    };
    for (const BrokenRecord& c : cases) {
        SCOPED_TRACE(c.name);
        const JobStream j = DecodeRecords(c.records);
        EXPECT_FALSE(j.ok);
        EXPECT_EQ(j.errorOffset, c.offset) << j.error;
        EXPECT_NE(j.error.find(c.says), std::string::npos) << j.error;
    }
}

TEST(DrawingRecords, ABadRecordInTheSecondBlockIsReportedAtItsFileOffset) {
    Bytes s;
    // The first block's payload is only three bytes, so the ROP record runs on into the next
    // block, whose header is at 11 and payload at 19.
    s.add(Block(0xF5, Bytes{0x31, 0xCC, 0}));             // 8 + 3: the record continues in the next block
    s.add(Block(0xF5, Bytes{0, 0x35, 9, 0, 0}));          // 11 + 8: then a cap of 9
    const JobStream j = DecodeJobStream(s.data(), s.size());
    EXPECT_FALSE(j.ok);
    // The first byte of the second payload finishes the ROP record, 0x35 sits at 20 and the cap
    // value 9 at 21, mapped back through the second header.
    EXPECT_EQ(j.errorOffset, 11 + 8 + 2u) << j.error;
}

}  // namespace

// ---- state sent on change only ----

namespace state {

// A 16-byte page begin of 100 x 100 pixels at 600 dpi.
Bytes Begin() { return Bytes().u8(0x60).zeros(3).u32(100).u32(100).u16(600).u16(600); }
Bytes Rop(std::uint8_t v) { return Bytes{0x31, v, 0, 0}; }
Bytes Cap(std::uint8_t v) { return Bytes{0x35, v, 0, 0}; }
// An 8-byte line record with dashUnit 1, the given width and an all-ones dash pattern.
Bytes Width(std::uint16_t w) { return Bytes{0x33, 1}.u16(w).u32(0xFFFFFFFF); }
// A brush record without pattern data, padded to 8 bytes.
Bytes Solid(std::uint8_t flags) { return Bytes{0x40, flags, 32, 1, 0, 0, 0, 0}; }
Bytes Hatch() {
    Bytes b{0x40, 0x80, 32, 1, 128, 0};
    // The 6-byte head, 128 data bytes and 2 padding bytes make 136.
    return b.zeros(130);
}
// A kind 5 clip rectangle of 24 bytes; r sets its right edge, so different values make different
// clips.
Bytes ClipRect(std::int32_t r) { return Bytes{0x10, 0, 5, 0, 24, 0, 0, 0}.rect(0, 0, r, 10); }
Bytes ClipReset() { return Bytes{0x37, 0, 0, 0}; }
// A kind 1 rectangle of 40 bytes, placed between state records so that a repeat is not adjacent to
// the record it repeats.
Bytes Fill() { return Bytes{0x10, 0, 1, 0, 40, 0, 0, 0}.rect(0, 0, 5, 5).rect(0, 0, 5, 5); }
Bytes ClipPath() {
    Bytes p{0x12, 0, 0x05, 0, 52, 0, 0, 0};
    // 8 + 16 + 4 + six 4-byte values = 52 bytes.
    return p.rect(0, 0, 1, 1).u32(6).u32(1).s32(0).s32(0).u32(0).s32(16).s32(16);
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    // The records are joined in the order given into one payload.
    Bytes b;
    for (const Bytes& p : parts) b.add(p);
    return b;
}

}  // namespace state

TEST(StateRecords, ChangesAndPatternsPassRepeatsAreNamed) {
    using namespace state;
    struct Case {
        const char* name;
        Bytes records;
        bool holds;
        std::size_t offset;  // of the repeated record (payload from 8)
    };
    // The offsets add up record sizes from 8: Begin 16, Rop and Cap 4, Width and Solid 8, ClipRect
    // 24, ClipReset 4 and Fill 40. For "ROP repeated" the second ROP is at 8 + 16 + 4 + 40 = 68.
    const std::vector<Case> cases = {
        {"changes only", Cat({Begin(), Rop(0xCC), Fill(), Rop(0x88), Fill(), Cap(0), Cap(1), Width(3), Width(4)}), true, 0},
        {"state before the page begin and again after it", Cat({Rop(0xCC), Begin(), Rop(0xCC)}), true, 0},
        {"new page restates", Cat({Begin(), Rop(0xCC), Bytes{0x61, 0, 0, 0}, Begin(), Rop(0xCC)}), true, 0},
        {"patterned brush every time", Cat({Begin(), Hatch(), Fill(), Hatch(), Solid(0), Hatch()}), true, 0},
        {"clip rect, reset, same rect", Cat({Begin(), ClipRect(9), ClipReset(), ClipRect(9), ClipPath(), ClipRect(9)}), true, 0},
        {"ROP repeated", Cat({Begin(), Rop(0xCC), Fill(), Rop(0xCC)}), false, 8 + 16 + 4 + 40},
        {"line width repeated", Cat({Begin(), Width(3), Cap(1), Width(3)}), false, 8 + 16 + 8 + 4},
        {"solid brush after solid brush", Cat({Begin(), Solid(0), Fill(), Solid(0x40)}), false, 8 + 16 + 8 + 40},
        {"second clip reset", Cat({Begin(), ClipRect(9), ClipReset(), Fill(), ClipReset()}), false, 8 + 16 + 24 + 4 + 40},
        {"same clip rectangle twice", Cat({Begin(), ClipRect(9), Fill(), ClipRect(9)}), false, 8 + 16 + 24 + 40},
    };
    // The cases that hold allow state restated after a page begin or end, a hatch brush sent every
    // time, and a clip rectangle restated after a reset or a clip path.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JobStream j = DecodeRecords(c.records);
        // The records must decode first, since the state check works on the decoded records.
        ASSERT_TRUE(j.ok) << j.error << " at " << j.errorOffset;
        std::size_t at = 0;
        std::string problem;
        EXPECT_EQ(CheckStateRecords(j, &at, &problem), c.holds) << problem;
        // at is compared only when the check fails, because a passing check has no repeated record
        // to point at.
        if (!c.holds) {
            EXPECT_EQ(at, c.offset) << problem;
        }
    }
}
