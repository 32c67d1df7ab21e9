// The documents of 'vdlx print' (see documents.h).
#include "host/documents.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace host {
namespace {

using vx::engine::DocBrush;
using vx::engine::DocBrushKind;
using vx::engine::DocCall;
using vx::engine::DocImage;
using vx::engine::Document;

constexpr LONG kGrid = 32;  // cells start and end on this grid where they can
constexpr ROP4 kPatCopy = 0xF0F0, kSrcCopy = 0xCCCC;

ROP4 Rop4(BYTE rop3) { return ROP4(rop3) << 8 | rop3; }

DocBrush Solid(ULONG color) {
    DocBrush b;
    b.kind = DocBrushKind::Solid;
    b.color = color;
    return b;
}

DocCall Fill(const RECTL& r, const DocBrush& brush, ROP4 rop4 = kPatCopy) {
    DocCall c;
    c.kind = DocCall::Fill;
    c.dest = r;
    c.brush = brush;
    c.rop4 = rop4;
    return c;
}

DocCall Picture(size_t image, const RECTL& source, const RECTL& dest, ULONG mode = COLORONCOLOR,
                ROP4 rop4 = kSrcCopy) {
    DocCall c;
    c.kind = DocCall::Image;
    c.image = image;
    c.source = source;
    c.dest = dest;
    c.mode = mode;
    c.rop4 = rop4;
    return c;
}

// ---- line art ----

using vx::engine::DocFigure;
using vx::engine::DocPath;
using vx::engine::DocSegment;

DocSegment LineTo(LONG x, LONG y) {
    DocSegment s;
    s.p[0] = POINTL{x, y};
    return s;
}
DocSegment CurveTo(POINTL c1, POINTL c2, POINTL end) {
    DocSegment s;
    s.bezier = true;
    s.p[0] = c1;
    s.p[1] = c2;
    s.p[2] = end;
    return s;
}
DocFigure Polyline(const std::vector<POINTL>& points, bool closed) {
    DocFigure f;
    f.start = points.front();
    for (size_t i = 1; i < points.size(); ++i) f.segments.push_back(LineTo(points[i].x, points[i].y));
    f.closed = closed;
    return f;
}
DocCall PathCall(const RECTL& cell, DocPath path) {
    DocCall c;
    c.kind = DocCall::Path;
    c.dest = cell;
    c.path = std::move(path);
    return c;
}

// Row 7 of the test page: strokes of several widths, caps and joins, a dashed
// line, fills by both rules, a shape stroked and filled, and Bezier curves
// (one clipped).
void LineArt(Document& doc, const std::function<RECTL(int)>& cell, LONG u) {
    // Points at fractions (in eighths) of a cell.
    auto at = [&](const RECTL& c, LONG fx, LONG fy) { return POINTL{c.left + u * fx / 8, c.top + u * fy / 8}; };
    const LONG thin = std::max<LONG>(2, u / 16), mid = std::max<LONG>(3, u / 10), thick = std::max<LONG>(4, u / 8);

    // Cell 0: a fan of cosmetic lines.
    {
        const RECTL c = cell(0);
        DocPath p;
        for (LONG i = 0; i <= 6; ++i) p.figures.push_back(Polyline({at(c, 1, 7), at(c, 1 + i, 1)}, false));
        p.penColor = 0x000080;
        doc.calls.push_back(PathCall(c, p));
    }
    // Cell 1: three widths with round, flat and square caps.
    {
        const RECTL c = cell(1);
        const ULONG caps[3] = {ENDCAP_ROUND, ENDCAP_BUTT, ENDCAP_SQUARE};
        const LONG widths[3] = {thin, mid, thick};
        for (int i = 0; i < 3; ++i) {
            DocPath p;
            p.figures.push_back(Polyline({at(c, 2, 2 + 2 * i), at(c, 6, 2 + 2 * i)}, false));
            p.penWidth = widths[i];
            p.cap = caps[i];
            p.penColor = 0xC00000;
            doc.calls.push_back(PathCall(c, p));
        }
        // A dashed hairline below them: dashes of 12 pixels, gaps of 4.
        DocPath dashed;
        dashed.figures.push_back(Polyline({at(c, 1, 7), at(c, 7, 7)}, false));
        dashed.penWidth = 1;
        dashed.cap = ENDCAP_BUTT;
        dashed.dashes = {12, 4};
        doc.calls.push_back(PathCall(c, dashed));
    }
    // Cells 2 and 3: a zigzag with miter and with bevel joins.
    const ULONG joins[2] = {JOIN_MITER, JOIN_BEVEL};
    for (int i = 0; i < 2; ++i) {
        const RECTL c = cell(2 + i);
        DocPath p;
        p.figures.push_back(Polyline({at(c, 2, 6), at(c, 3, 2), at(c, 4, 6), at(c, 5, 2), at(c, 6, 6)}, false));
        p.penWidth = mid;
        p.join = joins[i];
        p.cap = ENDCAP_BUTT;
        p.penColor = 0x008000;
        doc.calls.push_back(PathCall(c, p));
    }
    // Cells 4 and 5: a five-pointed star filled by the alternate rule (its
    // centre stays white) and by the winding rule.
    for (int i = 0; i < 2; ++i) {
        const RECTL c = cell(4 + i);
        DocPath p;
        p.op = DocPath::Fill;
        p.figures.push_back(
            Polyline({at(c, 4, 1), at(c, 6, 7), at(c, 1, 3), at(c, 7, 3), at(c, 2, 7)}, true));
        p.fillColor = 0x800080;
        p.winding = i == 1;
        doc.calls.push_back(PathCall(c, p));
    }
    // Cell 6: a triangle stroked and filled.
    {
        const RECTL c = cell(6);
        DocPath p;
        p.op = DocPath::StrokeAndFill;
        p.figures.push_back(Polyline({at(c, 4, 2), at(c, 6, 6), at(c, 2, 6)}, true));
        p.penWidth = thin;
        p.join = JOIN_MITER;
        p.penColor = 0x0000C0;
        p.fillColor = 0xFFFF00;
        doc.calls.push_back(PathCall(c, p));
    }
    // Cell 7: an S-shaped Bezier curve, and a round blob of four curves
    // stroked and filled through a clip of the cell's upper half.
    {
        const RECTL c = cell(7);
        DocPath s;
        DocFigure f;
        f.start = at(c, 1, 6);
        f.segments.push_back(CurveTo(at(c, 1, 1), at(c, 4, 1), at(c, 4, 4)));
        f.segments.push_back(CurveTo(at(c, 4, 7), at(c, 7, 7), at(c, 7, 2)));
        s.figures.push_back(f);
        s.penWidth = thin;
        s.penColor = 0x000000;
        doc.calls.push_back(PathCall(c, s));
        DocPath blob;
        blob.op = DocPath::StrokeAndFill;
        DocFigure b;
        b.start = at(c, 4, 2);
        b.segments.push_back(CurveTo(at(c, 5, 2), at(c, 6, 3), at(c, 6, 4)));
        b.segments.push_back(CurveTo(at(c, 6, 5), at(c, 5, 6), at(c, 4, 6)));
        b.segments.push_back(CurveTo(at(c, 3, 6), at(c, 2, 5), at(c, 2, 4)));
        b.segments.push_back(CurveTo(at(c, 2, 3), at(c, 3, 2), at(c, 4, 2)));
        b.closed = true;
        blob.figures.push_back(b);
        blob.penWidth = thin;
        blob.penColor = 0xC00000;
        blob.fillColor = 0x00C0FF;
        DocCall clipped = PathCall(c, blob);
        clipped.clip = {RECTL{c.left, c.top, c.right, c.top + u / 2}};
        doc.calls.push_back(clipped);
    }
}

// A picture of the test page: red across, green down, and a blue diagonal
// band, so a shift, a stretch or a mirror shows.
DocImage Sample(LONG size) {
    DocImage im;
    im.width = im.height = size;
    im.pixels.resize(size_t(size) * size_t(size));
    for (LONG y = 0; y < size; ++y)
        for (LONG x = 0; x < size; ++x) {
            const ULONG r = ULONG(x * 255 / (size - 1)), g = ULONG(y * 255 / (size - 1));
            const ULONG b = std::labs(long(x) - long(y)) < size / 8 ? 0xFF : 0x40;
            im.pixels[size_t(y) * size_t(size) + size_t(x)] = r << 16 | g << 8 | b;
        }
    return im;
}

// A line of text's extent in a font: its advance and the font's ascent and
// descent in pixels.
struct TextMeasure {
    LONG width = 0, ascent = 0, descent = 0;
};
TextMeasure MeasureText(const char16_t* family, LONG height, const char16_t* text) {
    TextMeasure m;
    vx::engine::TrueTypeSpec spec;
    spec.family = family;
    spec.height = height;
    FONTOBJ* pfo = vx::engine::CreateTrueTypeFont(spec);
    if (!pfo) return m;
    const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
    m.width = vx::engine::TextEnd(pfo, text, POINTL{0, 0}).x;
    m.ascent = LONG(std::lround(double(ifi->fwdWinAscender) * height / ifi->fwdUnitsPerEm));
    m.descent = LONG(std::lround(double(ifi->fwdWinDescender) * height / ifi->fwdUnitsPerEm));
    vx::engine::DeleteFont(pfo);
    return m;
}

// A line of text whose ink lies in BOX.
DocCall TextLine(const char16_t* family, LONG height, const char16_t* text, POINTL origin, double degrees, ULONG color,
                 bool opaque, const RECTL& box) {
    DocCall c;
    c.dest = box;
    c.kind = DocCall::Text;
    c.text.family = family;
    c.text.height = height;
    c.text.text = text;
    c.text.origin = origin;
    c.text.escapement = degrees;
    c.text.color = color;
    c.text.opaque = opaque;
    c.text.back = 0xFFFF80;
    return c;
}

// The widths of runs of text in a font as the engine lays them out: each
// character moves the pen by its advance, kept in 64ths of a pixel, and a
// run's width is the sum of its characters' advances rounded once to whole
// pixels. Each character is measured once: 64 of them in a row are as many
// pixels long as one of them is 64ths.
class RunWidths {
public:
    explicit RunWidths(FONTOBJ* font) : font_(font) {}
    int64_t Advance(char16_t ch) {
        // Kept in blocks of 256 characters, made as a text reaches them.
        std::vector<int64_t>& block = known_[ch >> 8];
        if (block.empty()) block.assign(256, -1);
        int64_t& a = block[ch & 0xFF];
        if (a < 0) a = std::max<int64_t>(0, vx::engine::TextEnd(font_, std::u16string(64, ch), POINTL{0, 0}).x);
        return a;
    }
    // 64ths of a pixel in whole pixels, rounded half away from zero.
    static LONG Pixels(int64_t advance) { return LONG((advance + 32) >> 6); }

private:
    FONTOBJ* font_;
    std::vector<int64_t> known_[256];
};


// The fonts texts are laid out in, with the advances of their characters:
// realized once for each family and height and kept for the process (the
// last kFontsKept of them), so that a font's glyphs are opened and measured
// once however many texts use it. Null when the engine cannot realize it.
// One caller at a time (TextDocument's): the fonts and their advances are
// shared.
constexpr size_t kFontsKept = 16;
struct LayoutFont {
    FONTOBJ* font;
    RunWidths* widths;
};
LayoutFont FindLayoutFont(const std::u16string& family, LONG height) {
    struct Kept {
        std::u16string family;
        LONG height;
        FONTOBJ* font;
        std::shared_ptr<RunWidths> widths;
    };
    static auto* kept = new std::vector<Kept>;  // most recently used last
    for (size_t i = 0; i < kept->size(); ++i)
        if ((*kept)[i].family == family && (*kept)[i].height == height) {
            const Kept k = (*kept)[i];
            kept->erase(kept->begin() + long(i));
            kept->push_back(k);
            return LayoutFont{k.font, k.widths.get()};
        }
    vx::engine::TrueTypeSpec spec;
    spec.family = family;
    spec.height = height;
    FONTOBJ* font = vx::engine::CreateTrueTypeFont(spec);
    if (!font) return LayoutFont{nullptr, nullptr};
    if (kept->size() == kFontsKept) {
        vx::engine::DeleteFont(kept->front().font);
        kept->erase(kept->begin());
    }
    kept->push_back(Kept{family, height, font, std::make_shared<RunWidths>(font)});
    return LayoutFont{font, kept->back().widths.get()};
}

// The document of IMAGE, which draws the picture's own pixels, not a copy of them.
Document PictureDocument(DocImage im, SIZEL page, bool fit) {
    Document doc;
    if (im.width <= 0 || im.height <= 0 || page.cx <= 0 || page.cy <= 0) return doc;
    const LONG w = im.width, h = im.height;
    doc.images.push_back(std::move(im));
    if (!fit) {
        // One picture pixel a device pixel; what lies beyond the page is left out.
        const LONG cw = std::min(w, LONG(page.cx)), ch = std::min(h, LONG(page.cy));
        doc.calls.push_back(Picture(0, RECTL{0, 0, cw, ch}, RECTL{0, 0, cw, ch}));
        return doc;
    }
    // The side that meets the page first sets the scale; the other is rounded.
    LONG dw, dh;
    if (int64_t(w) * page.cy <= int64_t(h) * page.cx) {
        dh = page.cy;
        dw = LONG((int64_t(w) * page.cy * 2 + h) / (2 * int64_t(h)));
    } else {
        dw = page.cx;
        dh = LONG((int64_t(h) * page.cx * 2 + w) / (2 * int64_t(w)));
    }
    dw = std::clamp<LONG>(dw, 1, page.cx);
    dh = std::clamp<LONG>(dh, 1, page.cy);
    doc.calls.push_back(Picture(0, RECTL{0, 0, w, h}, RECTL{0, 0, dw, dh}, HALFTONE));
    return doc;
}

}  // namespace

Document ImageDocument(const vdlxstream::Picture& picture, SIZEL page, bool fit) {
    DocImage im;
    im.width = picture.width;
    im.height = picture.height;
    im.rgb = picture.rgb.data();
    return PictureDocument(std::move(im), page, fit);
}

Document ImageDocument(vdlxstream::DibPicture& picture, SIZEL page, bool fit) {
    DocImage im;
    im.width = picture.width;
    im.height = picture.height;
    im.dib = picture.bits.get();
    return PictureDocument(std::move(im), page, fit);
}

Document TestPage(SIZEL page) {
    Document doc;
    if (page.cx < kTestPageMinWidth || page.cy < kTestPageMinHeight) return doc;
    // The cell: a tenth of the width or a fourteenth of the length, on the grid.
    const LONG u = std::max<LONG>(kGrid, std::min(page.cx / 10, page.cy / 14) / kGrid * kGrid);
    const LONG pitch = u + kGrid * std::max<LONG>(1, u / 128);
    const LONG x0 = u;
    auto cell = [&](int row, int column, int columns = 1) {
        const LONG top = u + row * pitch, left = x0 + column * u;
        return RECTL{left, top, left + columns * u, top + u};
    };

    // Row 0: colour bars. Row 1: grey steps.
    const ULONG bars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
    for (int i = 0; i < 8; ++i) doc.calls.push_back(Fill(cell(0, i), Solid(bars[i])));
    for (int i = 0; i < 8; ++i) {
        const ULONG v = ULONG(255 * (7 - i) / 7);
        doc.calls.push_back(Fill(cell(1, i), Solid(v << 16 | v << 8 | v)));
    }

    // Row 2: a grey ramp picture of 256 steps stretched across eight cells.
    DocImage ramp;
    ramp.width = 256;
    ramp.height = 1;
    for (ULONG v = 0; v < 256; ++v) ramp.pixels.push_back(v << 16 | v << 8 | v);
    doc.images.push_back(std::move(ramp));
    doc.calls.push_back(Picture(0, RECTL{0, 0, 256, 1}, cell(2, 0, 8), HALFTONE));

    // Row 3: the six hatch styles, then a 1-bit and a 24-bit pattern.
    const ULONG hatchColors[6] = {0x000000, 0x0000C0, 0xC00000, 0x008000, 0x800080, 0x404040};
    for (ULONG i = 0; i < HS_DDI_MAX; ++i) {
        DocBrush b;
        b.kind = DocBrushKind::Hatch;
        b.hatch = i;
        b.color = hatchColors[i];
        b.back = i < 3 ? 0xFFFFFF : 0xFFFFC0;
        doc.calls.push_back(Fill(cell(3, int(i)), b));
    }
    DocBrush bricks;
    bricks.kind = DocBrushKind::Pattern;
    bricks.color = 0x000080;  // mortar (0 bits)
    bricks.back = 0xC0C0C0;   // bricks (1 bits)
    bricks.patternWidth = bricks.patternHeight = 8;
    for (LONG y = 0; y < 8; ++y)
        for (LONG x = 0; x < 8; ++x) {
            const bool mortar = y == 0 || y == 4 || (y < 4 ? x == 0 : x == 4);
            bricks.pattern.push_back(mortar ? 0 : 1);
        }
    doc.calls.push_back(Fill(cell(3, 6), bricks));
    DocBrush quarters;
    quarters.kind = DocBrushKind::Pattern;
    quarters.patternFormat = BMF_24BPP;
    quarters.patternWidth = quarters.patternHeight = 8;
    const ULONG quarterColors[4] = {0xFF8000, 0x00C0FF, 0x80FF00, 0xFF0080};
    for (LONG y = 0; y < 8; ++y)
        for (LONG x = 0; x < 8; ++x) quarters.pattern.push_back(quarterColors[(y / 4) * 2 + x / 4]);
    doc.calls.push_back(Fill(cell(3, 7), quarters));

    // Rows 4 and 5: each cell has a ground of yellow (left half) and blue
    // (right half); a band across its middle is then drawn with a raster
    // operation, of a cyan brush in row 4 and of the sample picture in row 5.
    auto ground = [&](const RECTL& c) {
        const LONG mid = (c.left + c.right) / 2;
        doc.calls.push_back(Fill(RECTL{c.left, c.top, mid, c.bottom}, Solid(0xFFFF00)));
        doc.calls.push_back(Fill(RECTL{mid, c.top, c.right, c.bottom}, Solid(0x0000FF)));
    };
    const BYTE brushRops[8] = {0x00, 0xFF, 0x55, 0x5A, 0xA0, 0xFA, 0xAA, 0x0F};
    for (int i = 0; i < 8; ++i) {
        const RECTL c = cell(4, i);
        ground(c);
        const LONG q = u / 4;
        doc.calls.push_back(Fill(RECTL{c.left, c.top + q, c.right, c.bottom - q}, Solid(0x00FFFF), Rop4(brushRops[i])));
    }
    doc.images.push_back(Sample(u));
    const size_t sample = 1;
    const RECTL whole{0, 0, u, u};
    const BYTE sourceRops[8] = {0xCC, 0x88, 0xEE, 0x66, 0x33, 0xC0, 0xBB, 0x44};
    for (int i = 0; i < 8; ++i) {
        const RECTL c = cell(5, i);
        ground(c);
        DocCall p = Picture(sample, whole, c, COLORONCOLOR, Rop4(sourceRops[i]));
        if (sourceRops[i] == 0xC0) p.brush = Solid(0x808080);  // source AND pattern
        doc.calls.push_back(p);
    }

    // Row 6: the picture copied, stretched to twice its width, mirrored
    // left to right and top to bottom, shrunk to half, and stretched through
    // a clip of two rectangles.
    doc.calls.push_back(Picture(sample, whole, cell(6, 0)));
    doc.calls.push_back(Picture(sample, whole, cell(6, 1, 2)));
    RECTL mirrorX = cell(6, 3);
    std::swap(mirrorX.left, mirrorX.right);
    doc.calls.push_back(Picture(sample, whole, mirrorX));
    RECTL mirrorY = cell(6, 4);
    std::swap(mirrorY.top, mirrorY.bottom);
    doc.calls.push_back(Picture(sample, whole, mirrorY));
    const RECTL half = cell(6, 5);
    doc.calls.push_back(Picture(sample, whole, RECTL{half.left, half.top, half.left + u / 2, half.top + u / 2}));
    const RECTL wide = cell(6, 6, 2);
    DocCall clipped = Picture(sample, whole, wide);
    const LONG q = u / 4;
    clipped.clip = {RECTL{wide.left, wide.top, wide.right, wide.top + q},
                    RECTL{wide.left + q, wide.top + 2 * q, wide.right - q, wide.bottom}};
    doc.calls.push_back(clipped);

    // Row 7, where the page has room for it: line art.
    const bool lineArt = cell(7, 0).bottom <= page.cy;
    if (lineArt) LineArt(doc, [&](int column) { return cell(7, column); }, u);
    // Below the rows (and the line art, when it has its row), where the page
    // has room: lines of text in three fonts
    // and sizes (one on a yellow ground), and a line turned by 30 degrees;
    // in the left margin a line running up the page.
    const LONG textTop = u + (lineArt ? 8 : 7) * pitch, textBottom = page.cy - u / 4;
    LONG y = textTop;
    struct Line {
        const char16_t* family;
        LONG height;
        ULONG color;
        bool opaque;
        const char16_t* text;
    };
    const Line lines[] = {
        {u"Liberation Sans", std::max<LONG>(8, u / 8), 0x000000, false, u"Liberation Sans: The quick brown fox jumps over the lazy dog 0123456789"},
        {u"Liberation Serif", std::max<LONG>(10, u / 5), 0x0000C0, false, u"Liberation Serif: Sphinx of black quartz"},
        {u"Liberation Mono", std::max<LONG>(12, u / 3), 0xC00000, true, u"Mono: {x = 42;}"},
    };
    const LONG textRight = x0 + 8 * u;
    for (const Line& l : lines) {
        const TextMeasure m = MeasureText(l.family, l.height, l.text);
        if (y + m.ascent + m.descent > textBottom || x0 + m.width > textRight) break;
        doc.calls.push_back(TextLine(l.family, l.height, l.text, POINTL{x0, y + m.ascent}, 0, l.color, l.opaque,
                                     RECTL{x0, y, x0 + m.width, y + m.ascent + m.descent}));
        y += m.ascent + m.descent + l.height / 4;
    }
    {
        const LONG h = std::max<LONG>(10, u / 5);
        const char16_t* text = u"Turned by 30 degrees";
        const TextMeasure m = MeasureText(u"Liberation Sans", h, text);
        // Its baseline rises by half its length; the ascent adds above it.
        const LONG rise = m.width / 2 + m.ascent;
        if (y + rise + m.descent <= textBottom && x0 + m.width <= textRight)
            doc.calls.push_back(TextLine(u"Liberation Sans", h, text, POINTL{x0, y + rise}, 30, 0x008000, false,
                                         RECTL{x0 - m.ascent / 2, y, x0 + m.width + m.descent, y + rise + m.descent}));
    }
    {
        const LONG h = std::max<LONG>(10, u / 4);
        const char16_t* text = u"Text up the left margin";
        const TextMeasure m = MeasureText(u"Liberation Serif", h, text);
        const LONG baseX = x0 - m.descent - u / 8, bottomY = u + 6 * pitch + u;
        if (baseX - m.ascent >= 0 && m.width <= bottomY - u)
            doc.calls.push_back(TextLine(u"Liberation Serif", h, text, POINTL{baseX, bottomY}, 90, 0x800080, false,
                                         RECTL{baseX - m.ascent, bottomY - m.width, baseX + m.descent, bottomY}));
    }
    return doc;
}

bool ApproximateCall(const DocCall& call) {
    // The printer lays lines and curves onto its pixels its own way.
    if (call.kind == DocCall::Path) return true;
    // Text: the printer sets the glyphs on its own baseline from the cell.
    if (call.kind == DocCall::Text) return true;
    if (call.brush.kind == DocBrushKind::Hatch || call.brush.kind == DocBrushKind::Pattern) return true;
    if (call.kind != DocCall::Image) return false;
    if (call.mode == HALFTONE) return true;
    const LONG dw = std::labs(call.dest.right - call.dest.left), dh = std::labs(call.dest.bottom - call.dest.top);
    return dw != call.source.right - call.source.left || dh != call.source.bottom - call.source.top;
}

}  // namespace host

namespace host {

std::vector<Document> TextDocument(std::u16string_view text, SIZEL page, ULONG xdpi, ULONG ydpi,
                                   const std::u16string& family, double points, std::string* problem) {
    std::vector<Document> pages;
    const LONG height = LONG(std::lround(points * double(ydpi) / 72.0));
    if (height < 1 || height > 32767) {
        *problem = "a font of " + std::to_string(points) + " points is " + std::to_string(height) + " pixels high";
        return pages;
    }
    const LayoutFont laid = FindLayoutFont(family, height);
    FONTOBJ* pfo = laid.font;
    if (!pfo) {
        *problem = "the font cannot be opened";
        return pages;
    }
    const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
    const double scale = double(height) / ifi->fwdUnitsPerEm;
    const LONG ascent = LONG(std::lround(ifi->fwdWinAscender * scale));
    const LONG lineHeight = std::max<LONG>(1, ascent + LONG(std::lround(ifi->fwdWinDescender * scale)));
    // Half an inch, but never more than an eighth of the page.
    const LONG mx = std::min<LONG>(LONG(xdpi / 2), page.cx / 8), my = std::min<LONG>(LONG(ydpi / 2), page.cy / 8);
    const LONG left = mx, right = page.cx - mx, top = my, bottom = page.cy - my;
    const LONG room = right - left;
    RunWidths& widths = *laid.widths;
    const LONG space = std::max<LONG>(1, RunWidths::Pixels(widths.Advance(u' ')));
    const LONG tab = 8 * space;
    // A line must hold the text's widest character, and the page a line.
    LONG widest = 0;
    char16_t widestChar = u' ';
    for (char16_t ch : text)
        if (ch >= 0x20 && ch != 0x7F && RunWidths::Pixels(widths.Advance(ch)) > widest) {
            widest = RunWidths::Pixels(widths.Advance(ch));
            widestChar = ch;
        }
    if (room < std::max<LONG>(1, widest) || bottom - top < lineHeight) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", unsigned(widestChar));
        if (bottom - top < lineHeight)
            *problem = "a line of " + std::to_string(lineHeight) + " pixels is higher than the page's " +
                       std::to_string(bottom - top) + " pixels within its margins";
        else if (room < 1)
            *problem = "the page leaves no room for a line between its margins";
        else
            *problem = "the character " + std::string(code) + " is " + std::to_string(widest) +
                       " pixels wide, wider than a line of " + std::to_string(room) + " pixels";
        return pages;
    }

    pages.emplace_back();
    LONG y = top;  // top of the current line
    // Page breaks not yet taken: a page is begun when something is drawn on
    // it, so the text's last line break never leaves an empty page behind.
    size_t breaks = 0;
    bool overflowed = false;  // the pending break came from a full page
    auto newLine = [&] {
        y += lineHeight;
        if (y + lineHeight > bottom) {
            ++breaks;
            overflowed = true;
            y = top;
        }
    };
    auto formFeed = [&] {
        if (!(overflowed && y == top)) ++breaks;
        overflowed = false;
        y = top;
    };
    // The line being set: pieces between tabs, each drawn as one string, with
    // the sum of their characters' advances.
    struct Piece {
        LONG x = 0;
        std::u16string text;
        int64_t advance = 0;
    };
    std::vector<Piece> line;
    auto pieceEnd = [&](const Piece& p) { return p.x + RunWidths::Pixels(p.advance); };
    auto flush = [&] {
        for (const Piece& p : line) {
            if (p.text.find_first_not_of(u' ') == std::u16string::npos) continue;
            DocCall c;
            c.kind = DocCall::Text;
            c.text.text = p.text;
            c.text.family = family;
            c.text.height = height;
            c.text.origin = POINTL{left + p.x, y + ascent};
            c.dest = RECTL{left + p.x, y, std::min<LONG>(page.cx, left + pieceEnd(p)), y + lineHeight};
            for (; breaks; --breaks) pages.emplace_back();
            overflowed = false;
            pages.back().calls.push_back(std::move(c));
        }
        line.clear();
    };
    // Places a word (no spaces or tabs) after PENDING spaces, wrapping when it
    // would pass the right margin. Each character is measured a bounded
    // number of times, so a long text, or one long word, costs time in
    // proportion to its length.
    auto place = [&](std::u16string_view word, size_t pendingSpaces) {
        int64_t rest = 0;  // the advance of what is left of the word
        for (char16_t ch : word) rest += widths.Advance(ch);
        while (!word.empty()) {
            if (line.empty()) line.push_back(Piece{});
            Piece& p = line.back();
            const int64_t joined = p.advance + int64_t(pendingSpaces) * widths.Advance(u' ') + rest;
            if (p.x + RunWidths::Pixels(joined) <= room) {
                p.text.append(pendingSpaces, u' ');
                p.text.append(word);
                p.advance = joined;
                return;
            }
            const bool lineEmpty = line.size() == 1 && line[0].text.empty();
            if (!lineEmpty) {
                flush();
                newLine();
                pendingSpaces = 0;
                continue;
            }
            // A word longer than the line: as many characters as fit (at least one).
            size_t n = 1;
            int64_t taken = widths.Advance(word[0]);
            while (n < word.size() && RunWidths::Pixels(taken + widths.Advance(word[n])) <= room)
                taken += widths.Advance(word[n++]);
            p.text.assign(word.substr(0, n));
            p.advance = taken;
            word.remove_prefix(n);
            rest -= taken;
            flush();
            newLine();
        }
    };
    std::u16string word;
    size_t spaces = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        const char16_t ch = i < text.size() ? text[i] : u'\n';
        const bool end = i == text.size();
        if (ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u'\f') {
            if (!word.empty()) {
                place(word, spaces);
                word.clear();
                spaces = 0;
            }
            if (ch == u' ') {
                ++spaces;
            } else if (ch == u'\t') {
                LONG x = line.empty() ? 0 : pieceEnd(line.back()) + LONG(spaces) * space;
                x = (x / tab + 1) * tab;
                spaces = 0;
                if (x >= right - left) {
                    flush();
                    newLine();
                    x = 0;
                }
                line.push_back(Piece{x, u"", 0});
            } else {
                if (end && line.empty()) break;
                flush();
                spaces = 0;
                if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
                if (ch == u'\f') {
                    formFeed();
                } else if (!end) {
                    newLine();
                }
            }
            continue;
        }
        if (ch < 0x20 || ch == 0x7F) continue;
        word.push_back(ch);
    }
    return pages;
}

}  // namespace host
