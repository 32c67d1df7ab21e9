// The printer's side of downloaded glyphs, for the page renderer: it keeps
// the glyph bitmaps a page downloads and says where each glyph record puts
// which bitmap. Not part of the decoder's interface.
//
// A downloaded font (0x56) becomes the current font; the printer holds the
// bitmaps of each font apart, keyed by everything the font record says (its
// character set, pitch and family, flags, weight, escapement, em size,
// default character and face name), so that a font selected again later on
// the page finds the glyphs it downloaded before. A glyph is kept by its
// character under the current font:
//   0x54 stores a glyph;
//   0x53 with bits stores the glyph and draws it, without bits it draws the
//        glyph held for its character;
//   0x57 draws its own bits and keeps nothing;
//   0x55 draws held glyphs one after another, each entry's offset taken from
//        the glyph before it, the first at the record's position.
// Glyph records draw their bitmaps with the top left corner at the bitmap
// origin (0x53 and 0x57) or at the run's position (0x55). What the printer
// holds lasts for the page: the writer empties its own cache at every page
// end, so every page downloads its glyphs anew.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/stream/job_stream.h"

namespace vdlxstream::detail {

// A glyph bitmap placed on the page: rows of (width + 7) / 8 bytes, the most
// significant bit leftmost; its 1 bits are drawn.
struct PlacedGlyph {
    std::int64_t left = 0, top = 0;
    std::int64_t width = 0, height = 0;
    const std::vector<std::uint8_t>* bits = nullptr;
};

class PrinterGlyphs {
public:
    // Takes a record 0x53 to 0x57 and appends the glyphs it draws to *out.
    // Returns "" when the record was taken whole, else why (a part of) it
    // could not be: a glyph named that the printer does not hold, or a
    // cached glyph before any downloaded font. The records must outlive this.
    std::string Take(const Record& r, std::vector<PlacedGlyph>* out);

private:
    struct Held {
        std::int64_t width = 0, height = 0;
        const std::vector<std::uint8_t>* bits = nullptr;
    };
    using Font = std::map<std::uint16_t, Held>;
    std::map<std::string, Font> fonts_;
    Font* current_ = nullptr;
};

}  // namespace vdlxstream::detail
