// The drawing the engine does for a driver on its bitmaps: bit-block
// transfers with any ROP4 (source, pattern, destination and a 1-bit mask),
// colour translation, nearest-neighbour stretching with mirroring, and text
// from the synthetic fonts' glyph images (paths are drawn in paths.cpp).
//
// Every rectangle the driver passes is checked against the surfaces before a
// pixel is touched; one that reaches outside is a driver fault and the call
// fails without drawing.
#include <algorithm>
#include <cstring>

#include "engine_internal.h"

namespace vx::engine {
namespace {

// A ROP3 applied bit by bit to whole pixel values.
ULONG Rop3(BYTE rop, ULONG p, ULONG s, ULONG d) {
    // Each of the 8 bits of ROP names one combination of pattern, source and destination bits
    // (index bit 4 for P, 2 for S, 1 for D). For every set bit, the matching term is ORed in, so
    // all 32 bits of the pixels are worked at once. For example, 0xCC sets the bits whose index
    // has 2 and so yields S, and 0xAA sets those with 1 and yields D. The complements set high
    // bits, so callers mask the result to the pixel format.
    ULONG r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(rop & (1 << i))) continue;
        ULONG term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        r |= term;
    }
    return r;
}
// Shifting by 2 lines up each term where S is 0 (bits 0x33) with the same term where S is 1, and
// any difference means the result depends on the source. For 0xCC this gives 0x33 and so it uses
// the source; for 0xAA it gives 0, so it does not.
bool RopUsesSource(BYTE rop) { return (((rop >> 2) ^ rop) & 0x33) != 0; }
// This is the same test for the pattern: shifting by 4 pairs the P=0 terms (the low nibble) with
// the P=1 ones. 0xF0 differs and so needs a brush, while 0xCC gives 0 and does not.
bool RopUsesPattern(BYTE rop) { return (((rop >> 4) ^ rop) & 0x0F) != 0; }

// 5-5-5 words to 8-8-8 colours and back.
ULONG From555(ULONG v) {
    // Red sits in bits 10-14, green in 5-9 and blue in 0-4. Each 5-bit field widens to 8 bits by
    // repeating its top 3 bits below it, so 31 becomes 248 | 7 = 255 and 0 stays 0.
    ULONG r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    r = (r << 3) | (r >> 2);
    g = (g << 3) | (g >> 2);
    b = (b << 3) | (b >> 2);
    return (r << 16) | (g << 8) | b;
}
// The reverse keeps the top 5 bits of each 8-bit channel and drops the rest, so 255 becomes 31 and
// 132 becomes 16.
ULONG To555(ULONG c) { return (((c >> 19) & 31) << 10) | (((c >> 11) & 31) << 5) | ((c >> 3) & 31); }

// Translates a source pixel to the destination's format; a colour (of a
// colour table or of a source of 16 bits and more) lands on an indexed
// destination as the index of its nearest colour in PALETTE.
ULONG Translate(const Xlate* x, ULONG srcFormat, ULONG dstFormat, const std::vector<ULONG>* palette, ULONG v) {
    // A colour table maps the source pixel as an index, and an index past the table's end reads as
    // colour 0. On an indexed destination, the looked-up colour is matched again to the
    // destination palette.
    if (x && (x->xo.flXlate & XO_TABLE) && !x->table.empty()) {
        const ULONG colour = v < x->table.size() ? x->table[v] : 0;
        return palette ? ColourPixel(palette, dstFormat, colour) : colour;
    }
    // Without a table, equal formats pass the value through untouched, indexed to indexed
    // included.
    if (srcFormat == dstFormat) return v;
    ULONG colour = v;
    // Otherwise the pixel is first widened to a 0xRRGGBB colour: 16-bit words are read as 5-5-5,
    // and 32-bit pixels lose their top byte.
    if (srcFormat == BMF_16BPP) colour = From555(v);
    if (srcFormat == BMF_32BPP) colour = v & 0xFFFFFF;
    if (palette && BitsPerPixel(srcFormat) >= 16) return ColourPixel(palette, dstFormat, colour);
    // Colours bound for a 16-bit destination are packed back to 5-5-5. Every other case keeps only
    // the bits FormatMask gives for the destination format.
    if (dstFormat == BMF_16BPP && srcFormat != BMF_16BPP) return To555(colour);
    return colour & FormatMask(dstFormat);
}

// This is true when R is ordered and lies wholly within the surface, with right and bottom
// exclusive. An empty rectangle on the edge, such as left = right = width, still counts as inside.
bool Inside(const Surface& s, const RECTL& r) {
    return r.left >= 0 && r.top >= 0 && r.right <= s.width && r.bottom <= s.height && r.left <= r.right &&
           r.top <= r.bottom;
}

// Reversed edges are swapped so that left <= right and top <= bottom. The optional flags report
// which axis was reversed, and StretchCommon turns these into mirroring.
RECTL Ordered(const RECTL& r, bool* mirrorX, bool* mirrorY) {
    RECTL o = r;
    if (mirrorX) *mirrorX = r.left > r.right;
    if (mirrorY) *mirrorY = r.top > r.bottom;
    if (o.left > o.right) std::swap(o.left, o.right);
    if (o.top > o.bottom) std::swap(o.top, o.bottom);
    return o;
}

// This is true when the pixel must not be drawn. A clip with nothing left (clipAll) hides every
// pixel, and an empty list with clipAll false hides none. Otherwise a pixel shows only if it falls
// in at least one rectangle, with right and bottom exclusive.
bool Clipped(const std::vector<RECTL>& clip, bool clipAll, LONG x, LONG y) {
    if (clipAll) return true;
    if (clip.empty()) return false;
    for (const RECTL& r : clip)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return false;
    return true;
}

// One drawing request as Run sees it, filled in by the entry points below. Its rectangles are
// stored ordered, and any reversal is kept as the mirror flags.
struct Blt {
    const char* call = "";
    // These are the surfaces and objects looked up from the driver's pointers, left null where the
    // driver passed none.
    Surface* dst = nullptr;
    Surface* src = nullptr;
    Surface* mask = nullptr;
    Clip* clip = nullptr;
    Xlate* xlate = nullptr;
    Brush* brush = nullptr;
    RECTL dstRect{};  // ordered
    RECTL srcRect{};  // ordered
    bool mirrorX = false, mirrorY = false;
    bool stretch = false;
    POINTL maskOrg{};
    bool maskFollowsSource = false;  // stretched masks are read at source resolution
    POINTL brushOrg{};
    // In the default ROP4 both the foreground and background ROP3 are 0xCC, so without a mask the
    // request is a plain source copy.
    ULONG rop4 = 0xCCCC;
};

// The pattern colour of the brush at a destination pixel.
ULONG PatternAt(const Blt& b, LONG x, LONG y) {
    // Without a brush the pattern is 0. Run reaches this only when the ROP reads a pattern, and it
    // has already faulted if the brush is missing.
    if (!b.brush) return 0;
    return BrushPixel(*b.brush, *b.dst, b.brushOrg, x, y);
}

}  // namespace

// A solid brush gives its colour matched to the destination format; otherwise the pattern bitmap
// is tiled from ORIGIN. A missing, device or empty pattern yields 0.
ULONG BrushPixel(const Brush& brush, const Surface& dst, POINTL origin, LONG x, LONG y) {
    const std::vector<ULONG>* palette = IndexedPalette(dst);
    if (brush.bo.iSolidColor != 0xFFFFFFFF) return ColourPixel(palette, dst.format, brush.bo.iSolidColor);
    Surface* pat = brush.spec.pattern ? FindSurface(brush.spec.pattern) : nullptr;
    if (!pat || pat->device || pat->width <= 0 || pat->height <= 0) return 0;
    // The double modulo keeps the tile index non-negative to the left of or above the origin. With
    // x - origin.x = -1 and a width of 8, -1 % 8 = -1, then (-1 + 8) % 8 = 7.
    LONG px = ((x - origin.x) % pat->width + pat->width) % pat->width;
    LONG py = ((y - origin.y) % pat->height + pat->height) % pat->height;
    // The pattern's own colour translation, if it has one, takes its pixel to the destination's
    // format.
    Xlate* xlate = brush.spec.xlate ? FindXlate(brush.spec.xlate) : nullptr;
    return Translate(xlate, pat->format, dst.format, palette, GetPixel(*pat, px, py));
}

namespace {

// Row Y of a bitmap in memory.
BYTE* RowBytes(const Surface& s, LONG y) {
    // Bottom-up bitmaps store the last row first, so row y lives at height - 1 - y. For example, y
    // = 0 of a 10-row bitmap is stored row 9.
    const LONG row = s.topDown ? y : s.height - 1 - y;
    return s.bits + static_cast<size_t>(row) * static_cast<size_t>(s.stride);
}

// A source copy between two bitmaps of one format of whole bytes a pixel,
// neither stretched nor mirrored nor masked, without a colour table: each
// pixel lands as it is, so whole runs of bytes can be copied.
bool PlainCopy(const Blt& b, BYTE rop, bool usesMask) {
    // 0xCC is the ROP3 that yields the source. The surfaces must differ because the rows are
    // copied with memcpy, which needs the two runs not to overlap; a copy within one surface goes
    // through Run's buffered loop instead. At least 8 bits a pixel means every pixel starts on a
    // byte.
    const Xlate* x = b.xlate;
    return rop == 0xCC && !usesMask && !b.stretch && !b.mirrorX && !b.mirrorY && b.src && b.src != b.dst &&
           !b.src->device && b.src->format == b.dst->format && BitsPerPixel(b.dst->format) >= 8 &&
           !(x && (x->xo.flXlate & XO_TABLE) && !x->table.empty());
}

// The pixels of a plain copy (PlainCopy) inside the surface and the clip,
// row by row; the same pixels the general loop of Run writes.
void CopyRows(const Blt& b, const std::vector<RECTL>& clipRects, bool clipAll) {
    // Run has checked that the source rectangle lies inside the source. Only the target is clamped
    // here, first to the surface and then to each clip rectangle, and the source coordinates
    // follow by the same offset because both rectangles have one size.
    if (clipAll) return;
    const size_t bytes = static_cast<size_t>(BitsPerPixel(b.dst->format) / 8);
    RECTL area{std::max<LONG>(b.dstRect.left, 0), std::max<LONG>(b.dstRect.top, 0),
               std::min<LONG>(b.dstRect.right, b.dst->width), std::min<LONG>(b.dstRect.bottom, b.dst->height)};
    const std::vector<RECTL> whole{area};
    // Overlapping clip rectangles copy the same bytes twice, which changes nothing.
    for (const RECTL& c : clipRects.empty() ? whole : clipRects) {
        const LONG left = std::max(area.left, c.left), right = std::min(area.right, c.right);
        const LONG top = std::max(area.top, c.top), bottom = std::min(area.bottom, c.bottom);
        // A clip rectangle that misses the area horizontally is skipped, and one that misses it
        // vertically leaves the row loop empty.
        if (left >= right) continue;
        for (LONG y = top; y < bottom; ++y) {
            const LONG sx = b.srcRect.left + (left - b.dstRect.left), sy = b.srcRect.top + (y - b.dstRect.top);
            std::memcpy(RowBytes(*b.dst, y) + static_cast<size_t>(left) * bytes,
                        RowBytes(*b.src, sy) + static_cast<size_t>(sx) * bytes, static_cast<size_t>(right - left) * bytes);
        }
    }
}

// A source copy between two bitmaps of one format of whole bytes a pixel,
// stretched or mirrored, without a mask or a colour table: each target pixel
// is the source pixel the general loop of Run picks, copied as it is.
bool PlainStretch(const Blt& b, BYTE rop, bool usesMask) {
    // This is the stretched or mirrored twin of PlainCopy, with the same rules on format, table
    // and distinct surfaces. For a given call at most one of the two holds.
    const Xlate* x = b.xlate;
    return rop == 0xCC && !usesMask && (b.stretch || b.mirrorX || b.mirrorY) && b.src && b.src != b.dst &&
           !b.src->device && b.src->format == b.dst->format && BitsPerPixel(b.dst->format) >= 8 &&
           !(x && (x->xo.flXlate & XO_TABLE) && !x->table.empty());
}

// The pixels of a plain stretch (PlainStretch) inside the surface and the
// clip, row by row, the source columns worked out once.
void StretchRows(const Blt& b, const std::vector<RECTL>& clipRects, bool clipAll) {
    if (clipAll) return;
    const size_t bytes = static_cast<size_t>(BitsPerPixel(b.dst->format) / 8);
    // Run has already returned for zero widths or heights, so the divisions below never divide by
    // zero.
    const LONG w = b.dstRect.right - b.dstRect.left, h = b.dstRect.bottom - b.dstRect.top;
    const LONG sw = b.srcRect.right - b.srcRect.left, sh = b.srcRect.bottom - b.srcRect.top;
    RECTL area{std::max<LONG>(b.dstRect.left, 0), std::max<LONG>(b.dstRect.top, 0),
               std::min<LONG>(b.dstRect.right, b.dst->width), std::min<LONG>(b.dstRect.bottom, b.dst->height)};
    if (area.left >= area.right || area.top >= area.bottom) return;
    // The byte offset in its row of the source pixel of each target column.
    std::vector<size_t> column(static_cast<size_t>(area.right - area.left));
    for (LONG dx = area.left; dx < area.right; ++dx) {
        const LONG x = dx - b.dstRect.left, ix = b.mirrorX ? w - 1 - x : x;
        // Each target column samples the source at its centre, sx = ((2·ix + 1)·sw) / (2·w).
        // Stretching 4 columns from 2 gives 0, 0, 1, 1, and shrinking 2 from 4 gives 1 and 3. The
        // largest ix is w - 1, so sx stays below sw. Mirroring reverses ix before sampling, and
        // the 64-bit product keeps large rectangles from overflowing.
        const LONG sx = b.stretch ? static_cast<LONG>((static_cast<int64_t>(2 * ix + 1) * sw) / (2 * static_cast<int64_t>(w))) : ix;
        column[static_cast<size_t>(dx - area.left)] = static_cast<size_t>(b.srcRect.left + sx) * bytes;
    }
    const std::vector<RECTL> whole{area};
    // Overlapping clip rectangles write the same pixels twice, which changes nothing.
    for (const RECTL& c : clipRects.empty() ? whole : clipRects) {
        const LONG left = std::max(area.left, c.left), right = std::min(area.right, c.right);
        const LONG top = std::max(area.top, c.top), bottom = std::min(area.bottom, c.bottom);
        if (left >= right) continue;
        for (LONG dy = top; dy < bottom; ++dy) {
            const LONG y = dy - b.dstRect.top, iy = b.mirrorY ? h - 1 - y : y;
            // Rows use the same centre sampling as columns, with mirroring applied first. Each
            // source row is located once for the whole span.
            const LONG sy = b.stretch ? static_cast<LONG>((static_cast<int64_t>(2 * iy + 1) * sh) / (2 * static_cast<int64_t>(h))) : iy;
            const BYTE* from = RowBytes(*b.src, b.srcRect.top + sy);
            BYTE* to = RowBytes(*b.dst, dy) + static_cast<size_t>(left) * bytes;
            const size_t* col = column.data() + (left - area.left);
            // Three-byte pixels are copied byte by byte, while other sizes copy the whole pixel
            // with one memcpy.
            if (bytes == 3) {
                for (LONG i = 0; i < right - left; ++i, to += 3) {
                    const BYTE* p = from + col[i];
                    to[0] = p[0];
                    to[1] = p[1];
                    to[2] = p[2];
                }
            } else {
                for (LONG i = 0; i < right - left; ++i, to += bytes) std::memcpy(to, from + col[i], bytes);
            }
        }
    }
}

// Run checks every surface and rectangle the ROP4 needs, then draws. The low byte of the ROP4 is
// the foreground ROP3, used where the mask bit is set, and the high byte is the background one,
// used where it is clear. Plain copies and stretches take the byte-run paths, and everything else
// goes through the per-pixel loop.
bool Run(Blt& b) {
    BYTE fg = static_cast<BYTE>(b.rop4 & 0xFF), bg = static_cast<BYTE>((b.rop4 >> 8) & 0xFF);
    // Equal halves, as in 0xCCCC, make the mask irrelevant, so none is required or read.
    bool usesMask = fg != bg;
    bool usesSource = RopUsesSource(fg) || RopUsesSource(bg);
    bool usesPattern = RopUsesPattern(fg) || RopUsesPattern(bg);
    if (!b.dst) return Fault(b.call, "unknown destination surface");
    if (b.dst->device) return Fault(b.call, "destination is a device surface without pixels");
    // A target reaching past the surface is drawn only where a clip inside
    // the surface lets it (a page's call played onto one band of it).
    const bool confined = b.clip && b.clip->co.iDComplexity != DC_TRIVIAL && Inside(*b.dst, b.clip->co.rclBounds) &&
                          b.dstRect.left <= b.dstRect.right && b.dstRect.top <= b.dstRect.bottom;
    // A target outside the surface passes only when it is ordered and a non-trivial clip with
    // bounds inside the surface confines the drawing. The loops below then skip the rows and
    // columns that are off the surface.
    if (!Inside(*b.dst, b.dstRect) && !confined)
        return Fault(b.call, "destination " + RectText(b.dstRect) + " outside the surface");
    if (usesSource) {
        if (!b.src) return Fault(b.call, "the raster operation needs a source the driver did not give");
        if (b.src->device) return Fault(b.call, "source is a device surface without pixels");
        // Unlike the target, a source must always lie wholly inside its surface.
        if (!Inside(*b.src, b.srcRect)) return Fault(b.call, "source " + RectText(b.srcRect) + " outside the surface");
    }
    LONG w = b.dstRect.right - b.dstRect.left, h = b.dstRect.bottom - b.dstRect.top;
    LONG sw = b.srcRect.right - b.srcRect.left, sh = b.srcRect.bottom - b.srcRect.top;
    if (usesMask) {
        if (!b.mask) return Fault(b.call, "the ROP4 needs a mask the driver did not give");
        if (b.mask->device || b.mask->format != BMF_1BPP) return Fault(b.call, "mask is not a 1-bit bitmap");
        // A stretched mask is sized like the source and otherwise like the target, and it must fit
        // its bitmap from the mask origin.
        LONG mw = b.maskFollowsSource ? sw : w, mh = b.maskFollowsSource ? sh : h;
        RECTL mr{b.maskOrg.x, b.maskOrg.y, b.maskOrg.x + mw, b.maskOrg.y + mh};
        if (!Inside(*b.mask, mr)) return Fault(b.call, "mask " + RectText(mr) + " outside the mask bitmap");
    }
    if (usesPattern && !b.brush) return Fault(b.call, "the raster operation needs a brush the driver did not give");
    // An empty target, or an empty source the ROP reads, draws nothing but still succeeds once the
    // checks above have passed.
    if (w == 0 || h == 0) return true;
    if (usesSource && (sw == 0 || sh == 0)) return true;

    std::vector<RECTL> clipRects = ClipRects(b.clip);
    // A non-trivial clip that yields no rectangles hides everything. This differs from a trivial
    // clip, whose empty list hides nothing.
    bool clipAll = b.clip && b.clip->co.iDComplexity != DC_TRIVIAL && clipRects.empty();
    // Only fg is passed because both fast paths also require no mask, and without a mask fg is the
    // only ROP3 in play.
    if (PlainCopy(b, fg, usesMask)) {
        CopyRows(b, clipRects, clipAll);
        return true;
    }
    if (PlainStretch(b, fg, usesMask)) {
        StretchRows(b, clipRects, clipAll);
        return true;
    }
    // A source that is the target is read before anything is written, so
    // overlapping copies work; another source is read where it lies.
    std::vector<ULONG> srcPix;
    Xlate* xlate = b.xlate;
    const std::vector<ULONG>* palette = IndexedPalette(*b.dst);
    // srcPix holds sw × sh translated pixels in row-major order from the source rectangle's
    // corner, indexed below as sy · sw + sx.
    const bool copied = usesSource && b.src == b.dst;
    if (copied) {
        srcPix.resize(static_cast<size_t>(sw) * sh);
        for (LONG y = 0; y < sh; ++y)
            for (LONG xx = 0; xx < sw; ++xx)
                srcPix[static_cast<size_t>(y) * sw + xx] = Translate(
                    xlate, b.src->format, b.dst->format, palette, GetPixel(*b.src, b.srcRect.left + xx, b.srcRect.top + y));
    }
    // Rop3 works on full 32-bit values, so its result is cut back to the destination format's bits
    // before it is stored.
    ULONG dmask = FormatMask(b.dst->format);
    // Only the rows and columns on the surface.
    const LONG y0 = std::max<LONG>(0, -b.dstRect.top), y1 = std::min<LONG>(h, b.dst->height - b.dstRect.top);
    const LONG x0 = std::max<LONG>(0, -b.dstRect.left), x1 = std::min<LONG>(w, b.dst->width - b.dstRect.left);
    for (LONG y = y0; y < y1; ++y) {
        LONG dy = b.dstRect.top + y;
        LONG iy = b.mirrorY ? h - 1 - y : y;
        // When stretching, the source row comes from centre sampling with mirroring applied first;
        // otherwise the row offset carries over directly.
        LONG sy = b.stretch ? static_cast<LONG>((static_cast<int64_t>(2 * iy + 1) * sh) / (2 * static_cast<int64_t>(h))) : iy;
        for (LONG x = x0; x < x1; ++x) {
            LONG dx = b.dstRect.left + x;
            if (Clipped(clipRects, clipAll, dx, dy)) continue;
            LONG ix = b.mirrorX ? w - 1 - x : x;
            LONG sx = b.stretch ? static_cast<LONG>((static_cast<int64_t>(2 * ix + 1) * sw) / (2 * static_cast<int64_t>(w))) : ix;
            BYTE rop = fg;
            if (usesMask) {
                // The mask is read at source coordinates for a stretch and at target offsets
                // otherwise, both counted from the mask origin. A set bit selects the foreground
                // ROP3.
                LONG mx = b.maskOrg.x + (b.maskFollowsSource ? sx : x);
                LONG my = b.maskOrg.y + (b.maskFollowsSource ? sy : y);
                rop = GetPixel(*b.mask, mx, my) ? fg : bg;
            }
            // Only the operands the ROP reads are fetched. An unused one is 0 and drops out of
            // Rop3, because the ROP's terms for either value of it match.
            ULONG s = !usesSource ? 0
                      : copied  ? srcPix[static_cast<size_t>(sy) * sw + sx]
                                : Translate(xlate, b.src->format, b.dst->format, palette,
                                            GetPixel(*b.src, b.srcRect.left + sx, b.srcRect.top + sy));
            ULONG p = usesPattern ? PatternAt(b, dx, dy) : 0;
            ULONG d = GetPixel(*b.dst, dx, dy);
            PutPixel(*b.dst, dx, dy, Rop3(rop, p, s, d) & dmask);
        }
    }
    return true;
}

// Each object the driver passes must be one the engine handed out, and a null pointer just leaves
// its field null. Run later faults only if the ROP needs the missing one.
bool CheckObjects(Blt& b, CLIPOBJ* pco, XLATEOBJ* pxlo, BRUSHOBJ* pbo) {
    if (pco) {
        b.clip = FindClip(pco);
        if (!b.clip) return Fault(b.call, "clip object the engine never handed out");
    }
    if (pxlo) {
        b.xlate = FindXlate(pxlo);
        if (!b.xlate) return Fault(b.call, "colour translation the engine never handed out");
    }
    if (pbo) {
        b.brush = FindBrush(pbo);
        if (!b.brush) return Fault(b.call, "brush the engine never handed out");
    }
    return true;
}

// This is shared by both stretch entry points. iMode must lie between BLACKONWHITE and HALFTONE;
// past that check it does not change how pixels are picked.
bool StretchCommon(const char* call, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                   XLATEOBJ* pxlo, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo,
                   ULONG rop4) {
    Blt b;
    b.call = call;
    if (!prclDest || !prclSrc) return Fault(call, "no rectangles");
    b.dst = FindSurface(psoDest);
    b.src = psoSrc ? FindSurface(psoSrc) : nullptr;
    if (psoSrc && !b.src) return Fault(call, "unknown source surface");
    b.mask = psoMask ? FindSurface(psoMask) : nullptr;
    if (psoMask && !b.mask) return Fault(call, "unknown mask surface");
    if (!CheckObjects(b, pco, pxlo, pbo)) return false;
    if (iMode < BLACKONWHITE || iMode > HALFTONE) return Fault(call, Fmt("unknown stretching mode %u", iMode));
    bool dmx, dmy, smx, smy;
    b.dstRect = Ordered(*prclDest, &dmx, &dmy);
    b.srcRect = Ordered(*prclSrc, &smx, &smy);
    // A reversed axis in just one of the two rectangles mirrors, while reversing it in both
    // cancels out. A left of 10 and a right of 0 in both rectangles is therefore a plain stretch.
    b.mirrorX = dmx != smx;
    b.mirrorY = dmy != smy;
    // stretch is set even for equal sizes, where centre sampling maps each column and row to
    // itself: (2·ix + 1)·w / (2·w) = ix.
    b.stretch = true;
    b.maskFollowsSource = true;
    if (pptlMask) b.maskOrg = *pptlMask;
    b.rop4 = rop4;
    // A stretch with a mask and a plain copy draws the source where the mask is set.
    if (b.mask && (rop4 & 0xFF) == ((rop4 >> 8) & 0xFF)) b.rop4 = 0xAA00 | (rop4 & 0xFF);
    return Run(b);
}

}  // namespace
}  // namespace vx::engine

using namespace vx::engine;

// This blits a target-sized block read from pptlSrc. The source rectangle takes the target's size,
// so EngBitBlt never stretches or mirrors. The engine lock is recursive and is held for the whole
// call.
GDIENGAPI BOOL APIENTRY EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                  RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                                  ROP4 rop4) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("EngBitBlt", (prclTrg ? RectText(*prclTrg) : std::string("null")) + Fmt(" rop 0x%04x", rop4)))
        return FALSE;
    Blt b;
    b.call = "EngBitBlt";
    if (!prclTrg) return Fault(b.call, "no target rectangle");
    b.dst = FindSurface(psoTrg);
    b.src = psoSrc ? FindSurface(psoSrc) : nullptr;
    if (psoSrc && !b.src) return Fault(b.call, "unknown source surface");
    b.mask = psoMask ? FindSurface(psoMask) : nullptr;
    if (psoMask && !b.mask) return Fault(b.call, "unknown mask surface");
    if (!CheckObjects(b, pco, pxlo, pbo)) return FALSE;
    b.dstRect = Ordered(*prclTrg, nullptr, nullptr);
    LONG w = b.dstRect.right - b.dstRect.left, h = b.dstRect.bottom - b.dstRect.top;
    // A ROP that does not read the source may omit pptlSrc, and the source point is then (0, 0).
    // With a ROP that reads the source, the point is required.
    POINTL src = pptlSrc ? *pptlSrc : POINTL{0, 0};
    if (RopUsesSource(static_cast<BYTE>(rop4)) || RopUsesSource(static_cast<BYTE>(rop4 >> 8))) {
        if (!pptlSrc) return Fault(b.call, "no source point");
    }
    b.srcRect = RECTL{src.x, src.y, src.x + w, src.y + h};
    if (pptlMask) b.maskOrg = *pptlMask;
    if (pptlBrush) b.brushOrg = *pptlBrush;
    // Only the low 16 bits hold the two ROP3 bytes.
    b.rop4 = rop4 & 0xFFFF;
    return Run(b) ? TRUE : FALSE;
}

// This is a source copy with no mask or brush, using the Blt default ROP4 of 0xCCCC. Both the
// source point and the source surface are required.
GDIENGAPI BOOL APIENTRY EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                                    POINTL* pptlSrc) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("EngCopyBits", prclDest ? RectText(*prclDest) : std::string("null"))) return FALSE;
    Blt b;
    b.call = "EngCopyBits";
    if (!prclDest || !pptlSrc) return Fault(b.call, "no rectangle or source point");
    b.dst = FindSurface(psoDest);
    b.src = FindSurface(psoSrc);
    if (!b.src) return Fault(b.call, "unknown source surface");
    if (!CheckObjects(b, pco, pxlo, nullptr)) return FALSE;
    b.dstRect = Ordered(*prclDest, nullptr, nullptr);
    b.srcRect = RECTL{pptlSrc->x, pptlSrc->y, pptlSrc->x + (b.dstRect.right - b.dstRect.left),
                      pptlSrc->y + (b.dstRect.bottom - b.dstRect.top)};
    return Run(b) ? TRUE : FALSE;
}

// This copies with the ROP4 0xCCCC and no brush; the colour adjustment and the halftone origin are
// not read.
GDIENGAPI BOOL APIENTRY EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                      XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                      RECTL* prclSrc, POINTL* pptlMask, ULONG iMode) {
    (void)pca;
    (void)pptlHTOrg;
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("EngStretchBlt", (prclDest ? RectText(*prclDest) : std::string("null")) + " from " +
                                    (prclSrc ? RectText(*prclSrc) : std::string("null")) + Fmt(" mode %u", iMode)))
        return FALSE;
    // This entry point demands a source surface up front. EngStretchBltROP leaves that to Run,
    // which faults only when the ROP reads the source.
    if (!psoSrc) return Fault("EngStretchBlt", "no source surface");
    return StretchCommon("EngStretchBlt", psoDest, psoSrc, psoMask, pco, pxlo, prclDest, prclSrc, pptlMask, iMode,
                         nullptr, 0xCCCC)
               ? TRUE
               : FALSE;
}

// This works like EngStretchBlt but takes the driver's brush and ROP4, cut to its low 16 bits.
GDIENGAPI BOOL APIENTRY EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                         XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                         RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4) {
    (void)pca;
    (void)pptlHTOrg;
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("EngStretchBltROP", (prclDest ? RectText(*prclDest) : std::string("null")) + Fmt(" rop 0x%04x", rop4)))
        return FALSE;
    return StretchCommon("EngStretchBltROP", psoDest, psoSrc, psoMask, pco, pxlo, prclDest, prclSrc, pptlMask, iMode,
                         pbo, rop4 & 0xFFFF)
               ? TRUE
               : FALSE;
}

// This fills the opaque rectangle, then draws each glyph's set bits and any extra rectangles in
// the foreground brush's solid colour, all through one clip. Without a foreground brush, only the
// opaque fill happens.
GDIENGAPI BOOL APIENTRY EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                                   RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                                   MIX mix) {
    (void)pptlOrg;
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("EngTextOut", Fmt("mix 0x%x", mix))) return FALSE;
    const char* call = "EngTextOut";
    Surface* s = FindSurface(pso);
    if (!s) return Fault(call, "unknown surface");
    if (s->device) return Fault(call, "device surface without pixels");
    String* str = FindString(pstro);
    if (!str) return Fault(call, "string the engine never handed out");
    Font* font = FindFont(pfo);
    if (!font) return Fault(call, "font the engine never handed out");
    Clip* clip = nullptr;
    if (pco && !(clip = FindClip(pco))) return Fault(call, "clip object the engine never handed out");
    Brush* fore = pboFore ? FindBrush(pboFore) : nullptr;
    Brush* opaque = pboOpaque ? FindBrush(pboOpaque) : nullptr;
    if ((pboFore && !fore) || (pboOpaque && !opaque)) return Fault(call, "brush the engine never handed out");
    std::vector<RECTL> clipRects = ClipRects(clip);
    bool clipAll = clip && clip->co.iDComplexity != DC_TRIVIAL && clipRects.empty();
    const std::vector<ULONG>* palette = IndexedPalette(*s);
    // The opaque rectangle must fit the surface, unlike glyphs and extra rectangles, which are cut
    // at its edges.
    if (prclOpaque) {
        if (!opaque) return Fault(call, "opaque rectangle without a brush");
        RECTL r = Ordered(*prclOpaque, nullptr, nullptr);
        if (!Inside(*s, r)) return Fault(call, "opaque rectangle " + RectText(r) + " outside the surface");
        // Only the opaque brush's solid colour is used for the fill; a patterned opaque brush is
        // never tiled here.
        ULONG c = ColourPixel(palette, s->format, opaque->bo.iSolidColor);
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x)
                if (!Clipped(clipRects, clipAll, x, y)) PutPixel(*s, x, y, c);
    }
    if (!fore) return TRUE;
    ULONG c = ColourPixel(palette, s->format, fore->bo.iSolidColor);
    // Glyphs are placed by the engine's own positions; parts off the surface are clipped.
    const StringSpec& sp = str->spec;
    for (size_t i = 0; i < sp.glyphs.size(); ++i) {
        const Glyph& gl = GlyphOf(*font, sp.glyphs[i]);
        if (gl.noBits) continue;
        // A glyph without a position of its own is placed at (0, 0).
        POINTL pos = i < sp.positions.size() ? sp.positions[i] : POINTL{0, 0};
        // Glyph rows are 1 bit a pixel, most significant bit first, padded to whole bytes. A
        // 10-pixel-wide glyph takes 2 bytes a row, and its pixel 9 is bit 0x40 of the second byte.
        LONG rowBytes = (gl.size.cx + 7) / 8;
        for (LONG y = 0; y < gl.size.cy; ++y) {
            for (LONG x = 0; x < gl.size.cx; ++x) {
                size_t at = static_cast<size_t>(y) * rowBytes + x / 8;
                // Bits past the end of the glyph's data read as clear.
                if (at >= gl.bits.size() || !(gl.bits[at] & (0x80 >> (x & 7)))) continue;
                LONG px = pos.x + gl.origin.x + x, py = pos.y + gl.origin.y + y;
                if (px < 0 || py < 0 || px >= s->width || py >= s->height) continue;
                if (!Clipped(clipRects, clipAll, px, py)) PutPixel(*s, px, py, c);
            }
        }
    }
    // Underline and strike-out rectangles, in the text's colour, up to the
    // first empty one.
    for (const RECTL* r = prclExtra; r && r->left != r->right && r->top != r->bottom; ++r) {
        // Each rectangle is ordered and then cut to the surface rather than faulting.
        const RECTL e = Ordered(*r, nullptr, nullptr);
        for (LONG y = std::max<LONG>(e.top, 0); y < std::min<LONG>(e.bottom, s->height); ++y)
            for (LONG x = std::max<LONG>(e.left, 0); x < std::min<LONG>(e.right, s->width); ++x)
                if (!Clipped(clipRects, clipAll, x, y)) PutPixel(*s, x, y, c);
    }
    return TRUE;
}
