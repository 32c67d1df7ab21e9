// The glyphs a page downloads, kept per downloaded font as a printer keeps
// them, and the places where the glyph records draw them.
#include "host/stream/glyph_render.h"

namespace vdlxstream::detail {

namespace {

// What tells one downloaded font from another: every field of its record.
std::string FontKey(const Record& r) {
    std::string key;
    for (const auto& f : r.fields) key += f.first + "=" + std::to_string(f.second) + ";";
    return key + "face=" + r.face;
}

}  // namespace

std::string PrinterGlyphs::Take(const Record& r, std::vector<PlacedGlyph>* out) {
    switch (r.opcode) {
    case 0x56:
        current_ = &fonts_[FontKey(r)];
        return "";
    case 0x57:
        if (!r.bitmap.empty())
            out->push_back({r.Get("originX"), r.Get("originY"), r.Get("width"), r.Get("height"), &r.bitmap});
        return "";
    case 0x54:
        if (!current_) return "glyph stored before any downloaded font";
        (*current_)[std::uint16_t(r.Get("char"))] = {r.Get("width"), r.Get("height"), &r.bitmap};
        return "";
    case 0x53: {
        if (!current_) return "cached glyph before any downloaded font";
        const std::uint16_t ch = std::uint16_t(r.Get("char"));
        if (r.Get("bitsLength") != 0) (*current_)[ch] = {r.Get("width"), r.Get("height"), &r.bitmap};
        const auto held = current_->find(ch);
        if (held == current_->end()) return "cached glyph the printer does not hold";
        out->push_back({r.Get("originX"), r.Get("originY"), held->second.width, held->second.height, held->second.bits});
        return "";
    }
    case 0x55: {
        if (!current_) return "glyph run before any downloaded font";
        std::int64_t x = r.Get("x"), y = r.Get("y");
        bool missing = false;
        for (const GlyphRunEntry& e : r.glyphs) {
            x += e.dx;
            y += e.dy;
            const auto held = current_->find(e.ch);
            if (held != current_->end()) {
                out->push_back({x, y, held->second.width, held->second.height, held->second.bits});
                continue;
            }
            // A glyph without bits (a space) moves nothing and is held by
            // nobody; one that moves the pen should have been downloaded.
            if (e.dx != 0 || e.dy != 0) missing = true;
        }
        return missing ? "glyph run names a glyph the printer does not hold" : "";
    }
    default:
        return "";
    }
}

}  // namespace vdlxstream::detail
