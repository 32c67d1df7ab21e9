// Documents for the harness: an application's drawing as it reaches the
// engine, written down as a list of calls (fills with a brush and a raster
// operation, pictures copied or stretched, paths stroked and filled, lines
// of text in TrueType fonts, each through an optional clip).
//
// The same document is played two ways:
//   - through a driver: each call goes to the session's surface as the engine
//     hands it out (Session::BitBlt, StretchBlt, StretchBltROP, TextOut), so the driver's
//     entry points get it when its surface hooks them;
//   - onto a plain 24-bit bitmap of the engine's own (EngBitBlt, EngStretchBlt,
//     EngStretchBltROP, EngTextOut), which is the reference picture of what the page shows.
// Both ways build the same objects for a call: the source bitmap (24 bits a
// pixel, bottom-up, as a device-independent bitmap of an application), the
// brush (solid, hatched or a pattern with its colour translation) and the clip.
#pragma once

#include <string>
#include <vector>

#include "control.h"
#include "harness.h"

namespace vx::engine {

// A picture a document draws: rows top to bottom, 0xRRGGBB a pixel; or, when
// RGB is set, rows top to bottom of red, green and blue bytes (width x 3 a
// row) in the caller's memory, which must outlive every play of the document
// (a large picture is then not copied into the document); or, when DIB is
// set, the picture as an application's 24-bit device-independent bitmap in
// the caller's memory: rows bottom to top of blue, green and red bytes, each
// row DibStride(width) bytes. The engine's bitmap of such a picture is made
// over that memory, not a copy of it.
struct DocImage {
    LONG width = 0, height = 0;
    std::vector<ULONG> pixels;
    const BYTE* rgb = nullptr;
    BYTE* dib = nullptr;
};

// The bytes of a row of a 24-bit device-independent bitmap WIDTH pixels wide:
// three a pixel, padded to a multiple of four.
inline size_t DibStride(LONG width) { return (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3); }

enum class DocBrushKind { None, Solid, Hatch, Pattern };

struct DocBrush {
    DocBrushKind kind = DocBrushKind::None;
    // Solid: the colour. Hatch: the colour of the lines. 1-bit pattern: the
    // colour of the pattern's 0 bits.
    ULONG color = 0x000000;
    // Hatch: the colour between the lines. 1-bit pattern: that of its 1 bits.
    ULONG back = 0xFFFFFF;
    ULONG hatch = HS_HORIZONTAL;  // HS_HORIZONTAL to HS_DIAGCROSS
    // Pattern: BMF_1BPP (bits 0 and 1) or BMF_24BPP (0xRRGGBB), rows top to
    // bottom, tiled from the page's origin.
    ULONG patternFormat = BMF_1BPP;
    LONG patternWidth = 0, patternHeight = 0;
    std::vector<ULONG> pattern;
};

// A path a document strokes, fills or both: figures of lines and Bezier
// curves in whole pixels.
struct DocSegment {
    bool bezier = false;
    POINTL p[3]{};  // a line's end point in p[0]; a curve's two control points and its end
};
struct DocFigure {
    POINTL start{};
    std::vector<DocSegment> segments;
    bool closed = false;
};
struct DocPath {
    enum Op { Stroke, Fill, StrokeAndFill } op = Stroke;
    std::vector<DocFigure> figures;
    // The pen: 0 a cosmetic one-pixel line, else a geometric one of this
    // width with its join and cap (JOIN_*, ENDCAP_*).
    LONG penWidth = 0;
    ULONG join = JOIN_ROUND, cap = ENDCAP_ROUND;
    // A geometric pen's dashes: dash, gap, dash ... in pixels; none: solid.
    std::vector<LONG> dashes;
    ULONG penColor = 0x000000;
    ULONG fillColor = 0xFFFFFF;
    bool winding = false;  // fill by the winding rule, else alternate
    MIX mix = R2_COPYPEN | (R2_COPYPEN << 8);
};

// A line of text: the font realized as the engine realizes a TrueType font
// (control.h CreateTrueTypeFont; a family the machine lacks gets the fallback
// family), the string laid out from the origin on the baseline
// (CreateTextString), drawn in the colour with the mix R2_COPYPEN; with
// OPAQUE the string's background box (cut to the page) is first filled with
// BACK. Calls of one document with the same font share one font object.
struct DocText {
    std::u16string text;
    std::u16string family = u"Liberation Sans";
    bool bold = false, italic = false;
    LONG height = 0;        // em height in pixels, 1 to 32,767
    POINTL origin{};        // the first glyph's origin, on the page
    double escapement = 0;  // degrees counterclockwise
    ULONG color = 0x000000;
    bool opaque = false;
    ULONG back = 0xFFFFFF;
};

struct DocCall {
    enum Kind { Fill, Image, Path, Text } kind = Fill;
    // The target on the page. For an image, a left edge right of the right
    // one (or a top below the bottom) mirrors the picture.
    RECTL dest{};
    // The raster operation (ROP4, both bytes alike): PATCOPY for fills,
    // SRCCOPY for images unless set otherwise.
    ROP4 rop4 = 0xF0F0;
    DocBrush brush;
    // Image: the picture (an index into Document::images), the part of it
    // drawn, and the stretching mode when the sizes differ.
    size_t image = 0;
    RECTL source{};
    ULONG mode = COLORONCOLOR;
    // Rectangles the call draws into; none: the whole target.
    std::vector<RECTL> clip;
    // Path: what is drawn; DEST is then the rectangle it draws in (its
    // figures and the pen's width must lie inside).
    DocPath path;
    // Text: the line; dest is then only the box its ink may fall in (for
    // comparing pictures of the page), which must lie on the page.
    DocText text;
};

struct Document {
    std::vector<DocImage> images;
    std::vector<DocCall> calls;
};

// A document call that copies a picture without scaling or mirroring goes to
// BitBlt (the source at the picture's part); any other picture goes to
// StretchBlt, or StretchBltROP when its raster operation is not a copy.
// Fills go to BitBlt with no source. Paths go to StrokePath, FillPath or
// StrokeAndFillPath with solid brushes; text goes to TextOut.

// True when the document is well formed for a page of SIZE: every target,
// source, clip and pattern lies inside what it refers to. Else *WHY says
// which call is wrong.
VX_ENGINE_API bool CheckDocument(const Document& doc, SIZEL page, std::string* why);

// Plays the document through the session's surface in order; on a banding
// surface, the calls that fall on the band being drawn, moved by its origin
// and cut at its edges (the document is checked against the whole page). False at the
// first call refused, with the refusing call's last error kept; *FAILED (may
// be null) is then its index.
VX_ENGINE_API bool PlayDocument(const Document& doc, Session& session, size_t* failed = nullptr);

// Draws the document onto a white 24-bit bitmap of SIZE and returns its
// pixels, rows top to bottom, 0xRRGGBB. False when the engine refuses a call
// or the bitmap.
VX_ENGINE_API bool DrawReference(const Document& doc, SIZEL size, std::vector<ULONG>* pixels);

}  // namespace vx::engine
