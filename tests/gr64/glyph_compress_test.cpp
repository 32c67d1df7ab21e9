// Glyph bitmap compression: the units for known bitmaps worked out by hand,
// the limits of the output room and of the 16-bit length, and random bitmaps
// brought back by the stream decoder, which is written apart from the
// compressor.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "gr64/glyph_compress.h"
#include "host/stream/job_stream.h"

namespace {

using corvel::CompressGlyphBits;
using corvel::TryCompressGlyphBits;
using Bytes = std::vector<uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
Bytes Repeat(size_t n, uint8_t b) { return Bytes(n, b); }

// Compressed with ample room.
Bytes Compress(const Bytes& bits) {
    Bytes out(bits.size() * 2 + 16);
    const int32_t n = CompressGlyphBits(bits.data(), uint32_t(bits.size()), out.data(), uint32_t(out.size()));
    EXPECT_GE(n, 0);
    out.resize(size_t(n < 0 ? 0 : n));
    return out;
}

TEST(GlyphCompress, KnownBitmapsGiveTheirUnits) {
    struct Row {
        const char* what;
        Bytes bits, units;
    };
    const Row rows[] = {
        {"two zeros fold into a repeat of four, a zero into a literal of two",
         {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x18, 0x3C, 0x00}, {0x92, 0xFF, 0x09, 0x18, 0x3C}},
        {"a literal ends before four equal bytes", {0x41, 0x41, 0x42, 0x42, 0x42, 0x42, 0x43},
         {0x01, 0x41, 0x41, 0x82, 0x42, 0x00, 0x43}},
        {"twenty zeros: zero field 15 and an extension of 5", Cat({Repeat(20, 0), {0x05}}), {0x78, 0x05, 0x05}},
        {"a repeat of twelve: length field 7 and an extension of 3", Repeat(12, 0x09), {0x87, 0x03, 0x09}},
        {"three equal bytes before a zero leave the literal", {0x01, 0x02, 0x03, 0x03, 0x03, 0x00, 0x04},
         {0x01, 0x01, 0x02, 0x81, 0x03, 0x08, 0x04}},
        {"three equal bytes at the literal's second byte, then a zero", {0x01, 0x02, 0x02, 0x02, 0x00, 0x07},
         {0x00, 0x01, 0x81, 0x02, 0x08, 0x07}},
        {"three equal bytes followed by another byte stay in the literal", {0x01, 0x02, 0x02, 0x02, 0x05},
         {0x04, 0x01, 0x02, 0x02, 0x02, 0x05}},
        {"fifteen zeros: zero field 15 and an extension of 0", Cat({{0x01, 0x02, 0x03}, Repeat(15, 0), {0x09}}),
         {0x02, 0x01, 0x02, 0x03, 0x78, 0x00, 0x09}},
        // Further counts, worked out the same way.
        {"a literal of eight: length field 7 and an extension of 0", {1, 2, 3, 4, 5, 6, 7, 8},
         {0x07, 0x00, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"a literal of seven: length field 6", {1, 2, 3, 4, 5, 6, 7}, {0x06, 1, 2, 3, 4, 5, 6, 7}},
        {"273 zeros: an extension of 0xFF and 3", Cat({Repeat(273, 0), {0x05}}), {0x78, 0xFF, 0x03, 0x05}},
        {"270 zeros: an extension of 0xFF and 0", Cat({Repeat(270, 0), {0x05}}), {0x78, 0xFF, 0x00, 0x05}},
        {"a repeat of 265: count 264, an extension of 0xFF and 1", Repeat(265, 0xAB), {0x87, 0xFF, 0x01, 0xAB}},
        {"both extensions: zero count first", Cat({Repeat(16, 0), Repeat(10, 0x33)}), {0xFF, 0x01, 0x01, 0x33}},
        {"a repeat of three is the shortest", {0x00, 0x07, 0x07, 0x07}, {0x89, 0x07}},
        {"two equal bytes are a literal", {0x07, 0x07}, {0x01, 0x07, 0x07}},
        {"trailing zeros cost nothing", Cat({{0x05}, Repeat(40, 0)}), {0x00, 0x05}},
    };
    for (const Row& r : rows) EXPECT_EQ(Compress(r.bits), r.units) << r.what;
}

TEST(GlyphCompress, AnAllZeroBitmapIsSentRaw) {
    const Bytes bits(24, 0);
    Bytes out(24, 0xEE);
    EXPECT_EQ(CompressGlyphBits(bits.data(), 24, out.data(), 24), 0);
    EXPECT_EQ(TryCompressGlyphBits(nullptr, bits.data(), out.data(), 24, 6, 4), 0u);
    EXPECT_EQ(out, Bytes(24, 0xEE)) << "nothing written";
    EXPECT_EQ(CompressGlyphBits(nullptr, 0, nullptr, 0), 0) << "an empty bitmap";
}

TEST(GlyphCompress, OutputThatDoesNotFitIsAbandoned) {
    struct Row {
        const char* what;
        Bytes bits;
        uint32_t room;
        int32_t result;
    };
    const Bytes literal3 = {0x01, 0x02, 0x03};            // 02 01 02 03
    const Bytes repeatThenLiteral = {0x09, 0x09, 0x09, 0x05};  // 81 09 00 05
    const Row rows[] = {
        {"a literal that just fits", literal3, 4, 4},
        {"a literal one byte short", literal3, 3, -1},
        {"no room for the control byte", literal3, 0, -1},
        {"two units that just fit", repeatThenLiteral, 4, 4},
        {"room ends inside the second unit", repeatThenLiteral, 3, -1},
        {"room ends at the second control byte", repeatThenLiteral, 2, -1},
        {"room ends before a repeat's data", {0x09, 0x09, 0x09}, 1, -1},
        {"room ends inside an extension", Repeat(12, 0x09), 1, -1},
        {"all zeros need no room", Bytes(8, 0), 0, 0},
    };
    for (const Row& r : rows) {
        Bytes out(r.room + 8, 0xEE);
        EXPECT_EQ(CompressGlyphBits(r.bits.data(), uint32_t(r.bits.size()), out.data(), r.room), r.result) << r.what;
        for (size_t i = r.room; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << r.what << ": wrote past the room at " << i;
        EXPECT_EQ(TryCompressGlyphBits(nullptr, r.bits.data(), out.data(), r.room, uint32_t(r.bits.size()), 1),
                  uint32_t(r.result < 0 ? 0 : r.result))
            << r.what;
    }
}

TEST(GlyphCompress, RawSizedRoomTakesOnlyWhatIsSmaller) {
    // A 2 x 2 glyph whose four distinct bytes cost five compressed: raw.
    const Bytes distinct = {0x11, 0x22, 0x33, 0x44};
    Bytes out(4);
    EXPECT_EQ(TryCompressGlyphBits(nullptr, distinct.data(), out.data(), 4, 2, 2), 0u);
    // A 4 x 2 glyph of one byte value: two bytes.
    const Bytes solid(8, 0xFF);
    Bytes out8(8);
    EXPECT_EQ(TryCompressGlyphBits(nullptr, solid.data(), out8.data(), 8, 4, 2), 2u);
    EXPECT_EQ(Bytes(out8.begin(), out8.begin() + 2), (Bytes{0x86, 0xFF}));
}

// Blocks of eight distinct bytes and eight zeros: each block after the first
// is one unit of ten bytes (47 00 and the eight bytes; the first has no zeros
// before it: 07 00), so BLOCKS blocks and then TAIL give 10 x BLOCKS + the
// tail's unit.
Bytes Blocks(size_t blocks, const Bytes& tail) {
    Bytes bits;
    for (size_t i = 0; i < blocks; ++i) {
        for (uint8_t b = 1; b <= 8; ++b) bits.push_back(b);
        bits.insert(bits.end(), 8, 0);
    }
    bits.insert(bits.end(), tail.begin(), tail.end());
    return bits;
}

TEST(GlyphCompress, CompressedBitsTheSixteenBitLengthCannotSayAreSentRaw) {
    // 6,553 blocks and a literal of four after eight zeros (43 and 4 bytes):
    // 65,530 + 5 = 65,535 bytes, the longest length there is.
    const Bytes longest = Blocks(6553, {1, 2, 3, 4});
    Bytes out(longest.size());
    EXPECT_EQ(TryCompressGlyphBits(nullptr, longest.data(), out.data(), uint32_t(out.size()), uint32_t(longest.size()), 1),
              65535u);
    EXPECT_EQ(out[0], 0x07);
    EXPECT_EQ(out[10], 0x47);
    EXPECT_EQ(out[65530], 0x43);
    EXPECT_EQ(out[65534], 0x04);
    // One byte more: 65,536, within the raw room but beyond the length.
    const Bytes tooLong = Blocks(6553, {1, 2, 3, 4, 5});
    out.assign(tooLong.size(), 0);
    EXPECT_EQ(TryCompressGlyphBits(nullptr, tooLong.data(), out.data(), uint32_t(out.size()), uint32_t(tooLong.size()), 1),
              0u);
    EXPECT_EQ(CompressGlyphBits(tooLong.data(), uint32_t(tooLong.size()), out.data(), uint32_t(out.size())), -1);
}

// Random bitmaps with the shapes glyphs have: zero stretches, solid runs and
// mixed bytes, of random sizes.
Bytes RandomBitmap(std::mt19937& rng) {
    std::uniform_int_distribution<int> sizeOf(1, 600), kind(0, 3), byte(0, 255), runOf(1, 300);
    const size_t size = size_t(sizeOf(rng));
    Bytes bits;
    while (bits.size() < size) {
        const int n = runOf(rng) % (kind(rng) == 0 ? 300 : 12) + 1;
        switch (kind(rng)) {
        case 0: bits.insert(bits.end(), size_t(n), 0); break;
        case 1: bits.insert(bits.end(), size_t(n), uint8_t(byte(rng))); break;
        case 2:
            for (int i = 0; i < n; ++i) bits.push_back(uint8_t(byte(rng) & 0x03));  // few values: short runs
            break;
        default:
            for (int i = 0; i < n; ++i) bits.push_back(uint8_t(byte(rng)));
            break;
        }
    }
    bits.resize(size);
    return bits;
}

TEST(GlyphCompress, RandomBitmapsComeBackThroughTheStreamDecoder) {
    std::mt19937 rng(20261214);
    int compressed = 0, raw = 0;
    for (int i = 0; i < 3000; ++i) {
        const Bytes bits = RandomBitmap(rng);
        // With ample room every bitmap compresses.
        const Bytes units = Compress(bits);
        Bytes back;
        size_t badAt = 0;
        ASSERT_TRUE(vdlxstream::DecompressGlyphBits(units.data(), units.size(), bits.size(), &back, &badAt))
            << "bitmap " << i << ": bad unit at " << badAt;
        ASSERT_EQ(back, bits) << "bitmap " << i;
        // In the raw bits' own room (their length rounded up to 4), either
        // the same units or raw.
        const uint32_t room = uint32_t((bits.size() + 3) & ~size_t(3));
        Bytes out(room);
        const uint32_t n = TryCompressGlyphBits(nullptr, bits.data(), out.data(), room, uint32_t(bits.size()), 1);
        if (n == 0) {
            ++raw;
            EXPECT_TRUE(units.empty() || units.size() > room) << "bitmap " << i;
        } else {
            ++compressed;
            ASSERT_EQ(Bytes(out.begin(), out.begin() + n), units) << "bitmap " << i;
        }
    }
    EXPECT_GT(compressed, 1000);
    EXPECT_GT(raw, 100);
}

}  // namespace
