// The engine's TrueType fonts (control.h CreateTrueTypeFont): font objects
// realized from the machine's font files through FreeType, and strings laid
// out with the font's own advances.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine_internal.h"

namespace vx::engine {
namespace {

// Font ids of TrueType fonts start far above the synthetic fonts' usual ones.
std::atomic<ULONG> nextFontId{0x10000};

// Turns each contour into path batches: each run of straight segments or of cubic segments becomes
// one batch. A contour of line, line, cubic gives a first batch holding the start point and two
// points, then a Bezier batch of three points. The last batch of each contour is marked as ending
// and closing the figure. A contour with no segments gives no batch.
std::vector<PathBatch> Batches(const std::vector<fonts::OutlineContour>& contours) {
    std::vector<PathBatch> out;
    for (const fonts::OutlineContour& c : contours) {
        const size_t first = out.size();
        // One batch for each run of lines or of curves; the first carries the start point.
        for (size_t i = 0; i < c.segments.size(); ++i) {
            const fonts::OutlineSegment& s = c.segments[i];
            const FLONG kind = s.cubic ? PD_BEZIERS : 0;
            if (out.size() == first || (out.back().flags & PD_BEZIERS) != kind) {
                PathBatch b;
                b.flags = kind;
                if (out.size() == first) {
                    b.flags |= PD_BEGINSUBPATH;
                    b.points.push_back(POINTFIX{c.startX, c.startY});
                } else {
                    // A batch continues from the last point of the one before it.
                }
                out.push_back(b);
            }
            // A line segment adds its end point; a cubic adds two control points and its end
            // point.
            for (int k = 0; k < (s.cubic ? 3 : 1); ++k) out.back().points.push_back(POINTFIX{s.x[k], s.y[k]});
        }
        if (out.size() > first) out.back().flags |= PD_ENDSUBPATH | PD_CLOSEFIGURE;
    }
    return out;
}

void FillIfi(IFIMETRICS* ifi, const fonts::FaceMetrics& m, FLONG simulations) {
    ifi->fsSelection = m.fsSelection;
    ifi->flInfo = 0;
    // The low 16 bits are dropped, e.g. 12 << 16 gives 12.
    ifi->lItalicAngle = m.italicAngle >> 16;
    ifi->fwdMacAscender = m.macAscender;
    ifi->fwdMacDescender = m.macDescender;
    ifi->fwdMacLineGap = m.macLineGap;
    ifi->fwdTypoAscender = m.typoAscender;
    ifi->fwdTypoDescender = m.typoDescender;
    ifi->fwdTypoLineGap = m.typoLineGap;
    ifi->fwdMaxCharInc = static_cast<FWORD>(m.maxAdvance);
    ifi->fwdCapHeight = m.capHeight;
    ifi->fwdXHeight = m.xHeight;
    ifi->fwdSubscriptXSize = m.subXSize;
    ifi->fwdSubscriptYSize = m.subYSize;
    ifi->fwdSubscriptXOffset = m.subXOffset;
    ifi->fwdSubscriptYOffset = m.subYOffset;
    ifi->fwdSuperscriptXSize = m.supXSize;
    ifi->fwdSuperscriptYSize = m.supYSize;
    ifi->fwdSuperscriptXOffset = m.supXOffset;
    ifi->fwdSuperscriptYOffset = m.supYOffset;
    ifi->fwdUnderscoreSize = m.underlineSize;
    ifi->fwdUnderscorePosition = m.underlinePosition;
    ifi->fwdStrikeoutSize = m.strikeoutSize;
    ifi->fwdStrikeoutPosition = m.strikeoutPosition;
    ifi->wcFirstChar = static_cast<WCHAR>(m.firstChar);
    ifi->wcLastChar = static_cast<WCHAR>(m.lastChar);
    ifi->wcBreakChar = static_cast<WCHAR>(m.breakChar);
    // The byte-sized fields are limited to 0xFF. A default character outside the byte range
    // becomes 0, and a break character outside it becomes 0x20.
    ifi->chFirstChar = static_cast<BYTE>(std::min<unsigned>(m.firstChar, 0xFF));
    ifi->chLastChar = static_cast<BYTE>(std::min<unsigned>(m.lastChar, 0xFF));
    ifi->chDefaultChar = static_cast<BYTE>(m.defaultChar < 0x100 ? m.defaultChar : 0);
    ifi->chBreakChar = static_cast<BYTE>(m.breakChar < 0x100 ? m.breakChar : 0x20);
    // Font units count y upward, so yMax is the box's top and yMin its bottom.
    ifi->rclFontBox = RECTL{m.xMin, m.yMax, m.xMax, m.yMin};
    std::memcpy(ifi->achVendId, m.vendor, sizeof ifi->achVendId);
    std::memcpy(&ifi->panose, m.panose, sizeof m.panose);
    // The simulations the engine offers for the face are not listed (dpFontSim
    // 0); the ones applied are in the font object's flFontType.
    (void)simulations;
}

}  // namespace

// Renders the glyph and records its advance in 64ths of a pixel in f.advances. If rendering fails,
// an empty glyph is returned and a zero advance recorded, so layouts move the pen by nothing for
// it. The outline is added only when the face gives one.
Glyph TrueTypeGlyph(Font& f, HGLYPH hg) {
    Glyph g;
    g.hg = hg;
    g.exactOutline = true;
    fonts::GlyphImage image;
    if (!f.face->Render(hg, &image)) {
        f.advances[hg] = {0, 0};
        return g;
    }
    g.origin = POINTL{image.left, image.top};
    g.size = SIZEL{image.width, image.height};
    g.bits = std::move(image.bits);
    g.advance = PixelsFrom64(image.advanceX);
    f.advances[hg] = {image.advanceX, image.advanceY};
    std::vector<fonts::OutlineContour> contours;
    if (f.face->Outline(hg, &contours)) g.outline = Batches(contours);
    return g;
}

// The face comes from spec.file when it is given, otherwise from a family lookup with fallback; a
// missing face or one with unitsPerEm 0 gives null. A height of 0 comes from points: 12 points at
// 96 dpi give lround(16.0) = 16. The width defaults to the height. When neither is given, it comes
// from the horizontal resolution: 12 points at 120 dpi give 20.
FONTOBJ* CreateTrueTypeFont(const TrueTypeSpec& spec) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    std::unique_ptr<fonts::Face> face;
    if (!spec.file.empty()) {
        face = fonts::Face::Open(spec.file);
    } else if (const fonts::FaceEntry* e = fonts::FindFaceOrFallback(spec.family, spec.bold, spec.italic)) {
        face = fonts::Face::Open(e->path, e->index);
    }
    if (!face || face->Metrics().unitsPerEm == 0) return nullptr;
    const fonts::FaceMetrics& m = face->Metrics();
    LONG height = spec.height;
    if (height == 0) height = static_cast<LONG>(std::lround(spec.points * spec.resolution.cy / 72.0));
    LONG width = spec.width ? spec.width : height;
    if (spec.width == 0 && spec.height == 0 && spec.resolution.cy > 0)
        width = static_cast<LONG>(std::lround(spec.points * spec.resolution.cx / 72.0));
    const bool bold = spec.simulations & FO_SIM_BOLD, italic = spec.simulations & FO_SIM_ITALIC;
    // The bold and italic simulations go to the face here, and are also recorded in flFontType
    // below.
    if (!face->SetSize(width, height, spec.escapement, italic, bold)) return nullptr;

    FontSpec fs;
    // A zero iUniq in the spec draws the next id from the shared counter.
    fs.iUniq = spec.iUniq ? spec.iUniq : nextFontId++;
    fs.iFace = fs.iUniq;
    fs.flFontType = FO_TYPE_TRUETYPE | (spec.simulations & (FO_SIM_BOLD | FO_SIM_ITALIC));
    fs.resolution = spec.resolution;
    fs.charSet = m.charSet;
    fs.pitchAndFamily = m.pitchAndFamily;
    fs.weight = m.weight;
    fs.fsType = m.fsType;
    fs.unitsPerEm = static_cast<FWORD>(m.unitsPerEm);
    fs.ascender = static_cast<FWORD>(m.winAscent);
    fs.descender = static_cast<FWORD>(m.winDescent);
    fs.aveCharWidth = m.avgCharWidth;
    fs.defaultChar = static_cast<WCHAR>(m.defaultChar);
    fs.family = m.family;
    fs.face = m.full;
    fs.style = m.style;
    // Notional (font units, y downward as on the page) to device: the em
    // scaled to its pixels, turned by the escapement.
    const double rad = spec.escapement * M_PI / 180.0, c = std::cos(rad), s = std::sin(rad);
    // With escapement 0 the transform is a plain scale. For unitsPerEm 2048 and height 16, sy is
    // 16 / 2048 = 0.0078125. At 90 degrees, x units map along -y and y units along +x on the page.
    const double sx = double(width) / m.unitsPerEm, sy = double(height) / m.unitsPerEm;
    fs.xform = XFORML{static_cast<FLOATL>(sx * c), static_cast<FLOATL>(-sx * s), static_cast<FLOATL>(sy * s),
                      static_cast<FLOATL>(sy * c), 0, 0};
    FONTOBJ* pfo = CreateFont(fs);
    Font* f = FindFont(pfo);
    auto* ifi = reinterpret_cast<IFIMETRICS*>(f->ifi.data());
    FillIfi(ifi, m, spec.simulations);
    // The style size turns pixels back into points: 16 pixels at 96 dpi give 12. A resolution of 0
    // is treated as 1 so there is no division by zero.
    f->fo.ulStyleSize = static_cast<ULONG>(std::lround(height * 72.0 / std::max<LONG>(spec.resolution.cy, 1)));
    f->fo.cxMax = static_cast<ULONG>(std::max<LONG>(1, static_cast<LONG>(std::ceil(m.maxAdvance * sx))));
    // The face goes into the Font only after CreateFont has made it. TrueTypeEm, LayOut and
    // TextAdvance treat a Font without a face as not TrueType.
    f->face = std::move(face);
    f->em = SIZEL{width, height};
    return pfo;
}

SIZEL TrueTypeEm(FONTOBJ* pfo) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    Font* f = FindFont(pfo);
    return f && f->face ? f->em : SIZEL{0, 0};
}

namespace {

// Pixel positions of each glyph, the pen's end, and the run's bounding box. fixedAdvance stays 0
// unless every advance was the same whole number of pixels with no vertical step.
struct Layout {
    std::vector<HGLYPH> glyphs;
    std::vector<POINTL> positions;
    POINTL end{};
    RECTL box{};
    ULONG fixedAdvance = 0;
};

// Moves the pen in 64ths of a pixel and rounds only when storing each position, so fractions never
// build up. Advances of 480 (7.5 pixels) place glyphs at 0, 7.5 and 15, rounded by PixelsFrom64,
// and clear fixed because 480 & 63 is not 0. Empty text gives no glyphs, an end at origin and
// fixedAdvance 0.
bool LayOut(Font& f, const std::u16string& text, POINTL origin, Layout* out) {
    if (!f.face) return false;
    int64_t x = int64_t(origin.x) * 64, y = int64_t(origin.y) * 64;
    bool fixed = true;
    int64_t firstAdvance = -1;
    for (char16_t ch : text) {
        const HGLYPH hg = f.face->GlyphIndex(ch);
        GlyphOf(f, hg);
        const auto [ax, ay] = f.advances[hg];
        out->glyphs.push_back(hg);
        out->positions.push_back(POINTL{PixelsFrom64(x), PixelsFrom64(y)});
        if (firstAdvance < 0) firstAdvance = ax;
        if (ax != firstAdvance || ay != 0 || (ax & 63)) fixed = false;
        x += ax;
        y += ay;
    }
    out->end = POINTL{PixelsFrom64(x), PixelsFrom64(y)};
    // The advance is in 64ths of a pixel, so shifting right by 6 gives whole pixels: 512 gives 8.
    if (fixed && firstAdvance > 0) out->fixedAdvance = static_cast<ULONG>(firstAdvance >> 6);
    // The run's box: from the ascent above the baseline to the descent below
    // it, along the run, its corners turned with the text.
    const auto* ifi = reinterpret_cast<const IFIMETRICS*>(f.ifi.data());
    const XFORML& m = f.xform->m;
    // The ascent is measured along the font's y axis turned with the text; for escapement 0 the
    // box's top is origin.y - up × eM22.
    const double up = ifi->fwdWinAscender, down = ifi->fwdWinDescender;
    // The notional y axis on the page is (eM21, eM22) per unit.
    const double ux = m.eM21, uy = m.eM22;
    const double corners[4][2] = {
        {origin.x - up * ux, origin.y - up * uy}, {origin.x + down * ux, origin.y + down * uy},
        {out->end.x - up * ux, out->end.y - up * uy}, {out->end.x + down * ux, out->end.y + down * uy}};
    double l = corners[0][0], t = corners[0][1], r = l, b = t;
    for (const auto& p : corners) {
        l = std::min(l, p[0]);
        r = std::max(r, p[0]);
        t = std::min(t, p[1]);
        b = std::max(b, p[1]);
    }
    out->box = RECTL{static_cast<LONG>(std::floor(l)), static_cast<LONG>(std::floor(t)),
                     static_cast<LONG>(std::ceil(r)), static_cast<LONG>(std::ceil(b))};
    return true;
}

}  // namespace

STROBJ* CreateTextString(FONTOBJ* pfo, const std::u16string& text, POINTL origin) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    Font* f = FindFont(pfo);
    Layout layout;
    if (!f || !LayOut(*f, text, origin, &layout)) return nullptr;
    const XFORML& m = f->xform->m;
    // Only unturned text with positive scales counts as horizontal, and only such text passes on
    // the fixed character increment.
    const bool horizontal = m.eM12 == 0 && m.eM21 == 0 && m.eM11 > 0 && m.eM22 > 0;
    StringSpec spec;
    spec.glyphs = layout.glyphs;
    spec.positions = layout.positions;
    spec.flAccel = SO_FLAG_DEFAULT_PLACEMENT | (horizontal ? SO_HORIZONTAL : 0);
    spec.ulCharInc = horizontal ? layout.fixedAdvance : 0;
    spec.background = layout.box;
    spec.text = text;
    spec.font = pfo;
    return CreateString(spec);
}

// Sums the advances in 64ths of a pixel with no rounding in between. The outputs are written only
// when the font has a face.
bool TextAdvance(FONTOBJ* pfo, const std::u16string& text, int64_t* dx64, int64_t* dy64) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    Font* f = FindFont(pfo);
    if (!f || !f->face) return false;
    int64_t x = 0, y = 0;
    for (char16_t ch : text) {
        const HGLYPH hg = f->face->GlyphIndex(ch);
        GlyphOf(*f, hg);
        const auto [ax, ay] = f->advances[hg];
        x += ax;
        y += ay;
    }
    *dx64 = x;
    *dy64 = y;
    return true;
}

POINTL TextEnd(FONTOBJ* pfo, const std::u16string& text, POINTL origin) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    Font* f = FindFont(pfo);
    Layout layout;
    // Without a known TrueType font, the end is the origin itself.
    if (!f || !LayOut(*f, text, origin, &layout)) return origin;
    return layout.end;
}

}  // namespace vx::engine
