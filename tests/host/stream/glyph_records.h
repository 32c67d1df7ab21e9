// Glyph records built by hand for the decoder, renderer and tool tests:
// downloaded fonts 0x56, stored glyphs 0x54, glyph runs 0x55 and glyphs with
// their bitmap's top left corner at a point (0x53 and 0x57).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/host/stream/stream_bytes.h"

namespace streamtest::glyphs {

inline std::size_t Up4(std::size_t n) { return (n + 3) & ~std::size_t(3); }

// A downloaded font of the face, 8 x 8 pixels.
inline Bytes DownloadFont(const std::string& face) {
    const std::size_t units = (face.size() + 1) / 2, length = (2 * units + 36) & ~std::size_t(3);
    Bytes r;
    r.u8(0x56).u8(0).u8(0).u8(0).u16(0x2008).u16(400).u16(0).u16(8).u16(8).u16(std::uint16_t(length));
    r.u32(0).u16(0).u16(0).zeros(8).text(face);
    return r.zeros(length - 32 - face.size());
}
// 0x54: a glyph of width x height stored under CH.
inline Bytes GlyphBits(std::uint16_t ch, std::uint32_t width, std::uint32_t height, const Bytes& bits,
                       std::uint8_t encoding) {
    Bytes r;
    r.u8(0x54).u8(0).u8(0x08).u8(0).u32(std::uint32_t(28 + Up4(bits.size()))).u32(std::uint32_t(bits.size()));
    r.u32(width).u32(height).u32(0).u16(ch).u8(encoding).u8(0).add(bits);
    return r.zeros(Up4(bits.size()) - bits.size());
}
struct RunEntry {
    std::int16_t dx, dy;
    std::uint16_t ch;
};
// 0x55: the run from (x, y).
inline Bytes GlyphRun(std::int32_t x, std::int32_t y, const std::vector<RunEntry>& entries) {
    Bytes r;
    r.u8(0x55).u8(0).u8(0x08).u8(0).u32(std::uint32_t(Up4(36 + 6 * entries.size()))).rect(0, 0, 1, 1).s32(x).s32(y);
    r.u16(std::uint16_t(entries.size())).u16(0);
    for (const RunEntry& e : entries) r.s16(e.dx).s16(e.dy).u16(e.ch);
    return r.zeros(Up4(36 + 6 * entries.size()) - 36 - 6 * entries.size());
}
// 0x53 (cache) or 0x57 (one-off) with its bitmap's top left at (x, y); no
// bits names a cached glyph.
inline Bytes Glyph(std::uint8_t opcode, std::uint8_t flags, std::uint16_t ch, std::int32_t x, std::int32_t y,
                   std::int32_t width, std::int32_t height, const Bytes& bits, std::uint8_t encoding) {
    Bytes r;
    r.u8(opcode).u8(0).u8(flags).u8(0).u32(std::uint32_t(64 + Up4(bits.size()))).rect(x, y, x + width, y + height);
    r.s32(x).s32(y + height).u32(bits.size() ? 64 : 0).s32(x).s32(y).s32(width).s32(height);
    r.u32(std::uint32_t(bits.size())).u32(0).u16(ch).u8(encoding).u8(0).add(bits);
    return r.zeros(Up4(bits.size()) - bits.size());
}

}  // namespace streamtest::glyphs
