// TrueType fonts of the machine, read with FreeType: the catalogue of the
// faces installed under /usr/share/fonts/truetype by their names (from each
// font's own name table), the metrics of a face from its tables, and its
// glyphs as one-bit images or outlines at a pixel size and a rotation.
//
// The engine stand-in builds its font objects on it (platform/engine), and the
// page renderer of the job-stream decoder finds the printer's fonts through
// the same catalogue (host/stream). A face object is used by one thread at a
// time; opening and closing faces may happen on any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx::fonts {

// Where the catalogue looks for fonts (recursively, .ttf and .ttc files).
inline constexpr char kFontDirectory[] = "/usr/share/fonts/truetype";
// A name the catalogue does not know is drawn in the first of these families
// that is installed (fonts-liberation2, then fonts-dejavu-core); without
// either, in the first face of the catalogue.
inline constexpr const char16_t* kFallbackFamilies[] = {u"Liberation Sans", u"DejaVu Sans"};

// One face of a font file, as the catalogue lists it.
struct FaceEntry {
    std::string path;
    long index = 0;             // face within a collection file
    std::u16string family;      // name ID 1 (Windows, English), else FreeType's family name
    std::u16string style;       // name ID 2
    std::u16string full;        // name ID 4
    std::uint16_t weight = 400;  // OS/2 usWeightClass
    bool italic = false;         // OS/2 fsSelection bit 0 (or the style flags of the face)
    std::int32_t revision = 0;   // head fontRevision: of two faces with one name the newer is listed first
};

// Every face found, sorted by family; read once per process.
const std::vector<FaceEntry>& Catalogue();
// Of the family NAME the face nearest to the weight (bold: 700, else 400) and
// slant asked for; else the face whose full name is NAME. Names compare
// without regard to ASCII case. Null when no face has that name.
const FaceEntry* FindFace(std::u16string_view name, bool bold = false, bool italic = false);
// FindFace, else the same in the fallback family; null only when the machine
// has no TrueType font at all.
const FaceEntry* FindFaceOrFallback(std::u16string_view name, bool bold = false, bool italic = false);

// What the tables of a face say (font units, except where stated).
struct FaceMetrics {
    std::u16string family, style, full;
    std::uint16_t unitsPerEm = 0;          // head
    std::int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // head font box
    std::uint16_t fsType = 0;              // OS/2 embedding bits
    std::uint16_t fsSelection = 0;
    std::uint16_t weight = 400;            // OS/2 usWeightClass
    std::int16_t avgCharWidth = 0;         // OS/2 xAvgCharWidth
    std::uint16_t winAscent = 0, winDescent = 0;  // OS/2 usWinAscent / usWinDescent (descent positive)
    std::int16_t typoAscender = 0, typoDescender = 0, typoLineGap = 0;
    std::int16_t macAscender = 0, macDescender = 0, macLineGap = 0;  // hhea
    std::uint16_t maxAdvance = 0;          // hhea advanceWidthMax
    std::int16_t capHeight = 0, xHeight = 0;
    std::int16_t underlinePosition = 0, underlineSize = 0;  // post
    std::int16_t strikeoutPosition = 0, strikeoutSize = 0;  // OS/2
    std::int16_t subXSize = 0, subYSize = 0, subXOffset = 0, subYOffset = 0;
    std::int16_t supXSize = 0, supYSize = 0, supXOffset = 0, supYOffset = 0;
    std::uint16_t firstChar = 0, lastChar = 0;  // OS/2 usFirstCharIndex / usLastCharIndex
    std::uint16_t defaultChar = 0, breakChar = 0x20;  // OS/2 version 2 usDefaultChar / usBreakChar
    std::uint8_t panose[10] = {};
    char vendor[4] = {};
    std::uint32_t codePages = 0;           // OS/2 ulCodePageRange1
    bool fixedPitch = false;               // post isFixedPitch
    std::int32_t italicAngle = 0;          // post, 16.16 degrees
    // As a Windows engine derives them: the character set (ANSI 0 when the
    // font covers code page 1252, SYMBOL 2 for a symbol font, else DEFAULT 1)
    // and the pitch and family byte (FIXED_PITCH 1 or VARIABLE_PITCH 2, with
    // FF_MODERN for fixed pitch, else FF_ROMAN / FF_SWISS / FF_SCRIPT /
    // FF_DECORATIVE from the face's PANOSE classification).
    std::uint8_t charSet = 0;
    std::uint8_t pitchAndFamily = 0;
};

// One glyph image: one bit a pixel, 1 ink, rows top to bottom of (width + 7) / 8
// bytes; the image's top left corner lies at (left, top) from the glyph's
// origin on the baseline, y growing downward.
struct GlyphImage {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> bits;
    // The advance to the next glyph's origin, in 1/64 pixel, y growing downward.
    std::int64_t advanceX = 0, advanceY = 0;
};

// A glyph outline in 28.4 fixed point (sixteenths of a pixel) from the
// glyph's origin, y growing downward: closed contours of lines and cubic
// Bezier curves (the quadratic curves of TrueType raised to cubic ones).
struct OutlineSegment {
    bool cubic = false;
    std::int32_t x[3] = {}, y[3] = {};  // a line uses [0]
};
struct OutlineContour {
    std::int32_t startX = 0, startY = 0;
    std::vector<OutlineSegment> segments;
};

class Face {
public:
    // Null when the file cannot be read as a font.
    static std::unique_ptr<Face> Open(const std::string& path, long index = 0);
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    const FaceMetrics& Metrics() const { return metrics_; }
    // Glyph index of a character (0: the font has none).
    std::uint32_t GlyphIndex(char32_t c) const;
    std::uint32_t GlyphCount() const;

    // The size the glyphs come out at: an em of WIDTH x HEIGHT pixels (each
    // from 1 to 32,767), the baseline turned by DEGREES counterclockwise on
    // the page, slanted (simulated italic) and emboldened (simulated bold) as
    // asked. False for a size out of range.
    bool SetSize(int emWidth, int emHeight, double degrees = 0, bool slant = false, bool embolden = false);
    // The glyph's image (hinted for one-bit output when unrotated). False for
    // a glyph index the font does not have or a glyph FreeType cannot load.
    bool Render(std::uint32_t glyph, GlyphImage* out);
    // The glyph's outline at the same size, as Render draws it.
    bool Outline(std::uint32_t glyph, std::vector<OutlineContour>* out, std::int64_t* advanceX = nullptr,
                 std::int64_t* advanceY = nullptr);

private:
    Face() = default;
    bool Load(std::uint32_t glyph);
    struct Impl;
    Impl* impl_ = nullptr;
    FaceMetrics metrics_;
};

}  // namespace vx::fonts
