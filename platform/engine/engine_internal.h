// The stand-in engine's own records: each public object is the first member
// of a record that keeps what the engine needs to answer for it, and every
// record the engine hands out is registered, so a pointer the driver passes
// back is checked before it is used.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "control.h"
#include "platform/fonts/truetype.h"

namespace vx::engine {

std::recursive_mutex& Lock();

struct Settings {
    size_t bitmapLimit = 0;
    BOOL pathAnswer = TRUE;
    bool fixedTime = false;
    ENG_TIME_FIELDS time{};
    USHORT ansi = 0, oem = 0;
};
Settings& Config();

// Logs CALL; false (and logged as failed) when a test asked it to fail now.
bool Enter(const char* call, const std::string& detail = "");
// Logs a driver fault; always false, so callers can return it.
bool Fault(const char* call, const std::string& what);
std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string RectText(const RECTL& r);

struct Surface {
    SURFOBJ so{};
    // The engine's own copy of the geometry: the driver can overwrite the
    // public fields, so pixels are always addressed from these.
    bool device = false;
    LONG width = 0, height = 0;
    ULONG format = 0;
    LONG stride = 0;  // bytes per row, positive
    bool topDown = true;
    // The pixel memory the engine owns (std::free'd), when it does.
    struct Free {
        void operator()(BYTE* p) const { std::free(p); }
    };
    std::unique_ptr<BYTE, Free> pixels;
    // The pixel memory: PIXELS, or memory the engine does not own (a
    // bitmap over an application's picture, CreateBitmapOver).
    BYTE* bits = nullptr;
    FLONG hooks = 0;
    bool banding = false;
    bool associated = false;
    HDEV hdev = nullptr;
    int locks = 0;
};
Surface* FindSurface(HSURF h);
Surface* FindSurface(SURFOBJ* pso);
// A bitmap of SIZE over the caller's memory BITS (STRIDE bytes a row, the top
// row first when TOPDOWN, else the bottom row), which must outlive it; logged
// and failed as EngCreateBitmap. Null when refused.
HBITMAP CreateBitmapOver(SIZEL size, ULONG format, LONG stride, bool topDown, BYTE* bits);
int BitsPerPixel(ULONG format);
ULONG FormatMask(ULONG format);
// The colours the pixels of a 1-bit surface index: the indexed default
// palette of the device it is associated with, else black (0) and white (1);
// null for other formats, whose pixels are colours themselves.
const std::vector<ULONG>* IndexedPalette(const Surface& s);
// A colour as a pixel: the index of the nearest colour of PALETTE (as the
// engine matches a colour to a palette of two), or without one the colour in
// FORMAT's bits.
ULONG ColourPixel(const std::vector<ULONG>* palette, ULONG format, ULONG colour);
ULONG GetPixel(const Surface& s, LONG x, LONG y);
void PutPixel(Surface& s, LONG x, LONG y, ULONG v);

struct Clip {
    CLIPOBJ co{};
    std::vector<RECTL> rects;
    ULONG perCall = 1;
    std::vector<RECTL> order;
    size_t next = 0;
    bool started = false;
};
Clip* FindClip(CLIPOBJ* pco);
// The rectangles a clip object lets through (its bounds for DC_RECT, its
// rectangles for DC_COMPLEX); empty for none or DC_TRIVIAL.
std::vector<RECTL> ClipRects(const Clip* c);

struct Path {
    PATHOBJ po{};
    std::vector<PathBatch> batches;
    size_t next = 0;
    bool fromClip = false;  // handed out by CLIPOBJ_ppoGetPath, freed by the driver
    bool engineOwned = false;  // a glyph outline: lives with its font
};
Path* FindPath(PATHOBJ* ppo);
Path* NewPath(const std::vector<PathBatch>& batches);

struct Font;
struct Xform {
    XFORMOBJ xo{};
    XFORML m{};
};
Xform* FindXform(XFORMOBJ* pxo);

struct Font {
    FONTOBJ fo{};
    FontSpec spec;
    std::vector<uint64_t> ifi;  // IFIMETRICS and its names, 8-byte aligned
    Xform* xform = nullptr;
    std::map<HGLYPH, Glyph> glyphs;
    // The answer of the last FONTOBJ_cGetGlyphs, valid until the next one.
    GLYPHDATA data{};
    std::vector<uint64_t> bitsBuffer;
    Path* outline = nullptr;
    // Images handed out through GLYPHPOS.pgdf of strings.
    std::map<HGLYPH, std::pair<std::vector<uint64_t>, std::unique_ptr<GLYPHDEF>>> imageCache;
    // A TrueType font: its face at the realized size, and each glyph's
    // advance in 1/64 pixel along the baseline (y growing downward).
    std::unique_ptr<fonts::Face> face;
    SIZEL em{};
    std::map<HGLYPH, std::pair<int64_t, int64_t>> advances;
};
Font* FindFont(FONTOBJ* pfo);
const Glyph& GlyphOf(Font& f, HGLYPH hg);
// The glyph HG of a TrueType font drawn by its face (a blank glyph when the
// face cannot draw it); records its advance in F.advances.
Glyph TrueTypeGlyph(Font& f, HGLYPH hg);
// A GLYPHBITS of the glyph in BUFFER (NULL for a glyph without an image).
GLYPHBITS* BuildGlyphBits(const Glyph& g, std::vector<uint64_t>& buffer);

struct String {
    STROBJ so{};
    StringSpec spec;
    std::vector<GLYPHPOS> positions;  // as handed out
    std::u16string text;
    size_t nextBatch = 0;
    size_t nextGlyph = 0;
};
String* FindString(STROBJ* pstro);

struct Brush {
    BRUSHOBJ bo{};
    BrushSpec spec;
    std::vector<std::unique_ptr<uint64_t[]>> blocks;
    void* pending = nullptr;
    int realizeCalls = 0;
};
Brush* FindBrush(BRUSHOBJ* pbo);
// The brush's colour at pixel X, Y of DST: its solid colour, or its pattern
// tiled from ORIGIN and translated into DST's format.
ULONG BrushPixel(const Brush& brush, const Surface& dst, POINTL origin, LONG x, LONG y);

struct Xlate {
    XLATEOBJ xo{};
    std::vector<ULONG> table;
};
Xlate* FindXlate(XLATEOBJ* pxlo);

// The DrvRealizeBrush of the driver loaded last.
PFN_DrvRealizeBrush CurrentRealize();

}  // namespace vx::engine
