// The page renderer: the printer's drawing state and the drawing records of
// one page, replayed into a band of the page's picture.
//
// Colours. A colour record carries each colour as the bytes red, green, blue;
// image rows, image palettes and 24-bit patterns carry their pixels as blue,
// green, red (the device's bitmap order). Pictures hold red, green, blue.
//
// Raster operations. Record 0x31 names a three-operand raster operation over
// the pattern P, the source S and the destination D, evaluated bit by bit on
// the 24-bit colours (white all ones). A fill has no source of its own: its
// brush is both P and S, so the fill modes the writer sends (independent of P)
// combine the brush with the page. The two constant operations are the
// printer's blackness and whiteness: 0xFF paints black and 0x00 white.
//
// Brushes. Without a pattern record (or after one without a pattern) the
// brush is the foreground colour. A one-bit pattern paints the foreground
// colour for its set bits and the background colour for its clear bits, or
// leaves the page as it is there when the background mode (record 0x32) is 1,
// transparent. Patterns are laid from the page's top left corner.
//
// Clipping. A clip rectangle (0x10 kind 5) and a clip path (0x11/0x12 kind 5,
// filled by the winding rule at pixel centres) each replace the clip in force;
// 0x37 lifts it. Span records 0x13 paint their scan lines (each span's right
// end included) within their target rectangle with the current brush.
//
// Paths. A fill (path kinds 1 and 2) covers the pixels whose centre lies
// inside the sub-paths, each closed, by the alternate or the winding rule,
// painted with the brush. A stroke (kind 0, with the brush; kinds 3 and 4 after
// their fill, in the colour record's third colour) is the line's width laid
// around the line through the centres of the points' pixels, with the caps
// and joins of records 0x35 and 0x36; a dash pattern (0x33, its offset 0x34)
// cuts the line into dashes, each with the caps.
// Text. The printer's fonts are the machine's TrueType fonts (the catalogue of
// platform/fonts): a font-select record 0x50 names one by its face name (a
// name the catalogue does not know gets the fallback family) at the record's
// em width and height in pixels, turned by its escapement, slanted and
// emboldened by its simulation flags. A string 0x52 starts at the top of its
// first character's cell: the baseline lies the font's ascent (usWinAscent
// at the em height) below it, and each character moves the next one on by its
// advance (one advance for all, or one each). A character 0x51 is drawn at its
// cell the same way; one with outline data is its outline filled by the
// winding rule, the points taken from the cell's x and y. Glyphs are painted
// with the current brush and raster operation.
#include "host/stream/page_render.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "host/stream/glyph_render.h"
#include "platform/fonts/truetype.h"

namespace vdlxstream {

std::vector<StreamPage> SplitPages(const JobStream& stream) {
    std::vector<StreamPage> pages;
    StreamPage page;
    for (const Record& r : stream.records) {
        if (page.records.empty()) page.offset = r.offset;
        page.records.push_back(&r);
        if (r.opcode == 0x60 && !page.begun) {
            page.begun = true;
            page.width = std::uint32_t(r.Get("width"));
            page.height = std::uint32_t(r.Get("height"));
            page.xdpi = std::uint32_t(r.Get("xdpi"));
            page.ydpi = std::uint32_t(r.Get("ydpi"));
        }
        if (r.opcode != 0x61) continue;
        if (!page.begun && !pages.empty()) {
            page.width = pages.back().width;
            page.height = pages.back().height;
            page.xdpi = pages.back().xdpi;
            page.ydpi = pages.back().ydpi;
        }
        page.number = pages.size() + 1;
        pages.push_back(std::move(page));
        page = StreamPage();
    }
    return pages;
}

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

// 0xRRGGBB of a colour record's value (red in its low byte).
std::uint32_t RecordColour(std::int64_t v) {
    const std::uint32_t c = std::uint32_t(v);
    return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
// 0xRRGGBB of three bytes in blue, green, red order.
std::uint32_t BgrColour(const std::uint8_t* p) { return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]; }

std::uint32_t Rop3(std::uint8_t rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    switch (rop) {
    case 0x00: return kWhite;
    case 0xFF: return 0;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    default: break;
    }
    // Bit i of the code is the result for P, S, D bits (i >> 2, i >> 1, i) & 1.
    std::uint32_t out = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((rop >> i) & 1)) continue;
        out |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return out & kWhite;
}

// Intervals [first, end) of covered pixels on each row of a range.
using RowIntervals = std::vector<std::vector<std::pair<int, int>>>;

// Straight pieces a path's curves are flattened into, at most, whatever the
// number of its curves: a path of many curves gets fewer pieces a curve.
constexpr std::size_t kCurvePieceBudget = 1u << 20;

// The distance between two points of a record, whose coordinates may lie
// anywhere in their 32 bits (the difference is taken in double precision).
double Distance(const Point& a, const Point& b) { return std::hypot(double(b.x) - a.x, double(b.y) - a.y); }

// The sub-paths (28.4 fixed-point points; each sub-path closed for filling)
// rasterized at pixel centres for rows top .. top + rows - 1, by the winding
// rule or (alternate) the even-odd rule, limited to columns 0 .. width - 1.
RowIntervals RasterizePath(const std::vector<SubPath>& subPaths, bool winding, int top, int rows, int width) {
    struct Edge {
        double x0, y0, x1, y1;
        std::int64_t first, last;  // the rows whose centre line it crosses
    };
    std::vector<Edge> edges;
    auto addLine = [&](double x0, double y0, double x1, double y1) {
        if (y0 == y1) return;
        // Rows whose centre y * 16 + 8 lies in [min y, max y).
        const double first = std::max(std::ceil((std::min(y0, y1) - 8) / 16), double(top));
        const double last = std::min(std::ceil((std::max(y0, y1) - 8) / 16) - 1, double(top) + rows - 1);
        if (first <= last) edges.push_back({x0, y0, x1, y1, std::int64_t(first), std::int64_t(last)});
    };
    std::size_t curves = 0;
    for (const SubPath& sp : subPaths)
        for (const Segment& s : sp.segments) curves += s.bezier ? 1 : 0;
    const double maxPieces = double(std::clamp<std::size_t>(kCurvePieceBudget / std::max<std::size_t>(curves, 1), 1, 256));
    for (const SubPath& sp : subPaths) {
        double cx = sp.start.x, cy = sp.start.y;
        for (const Segment& s : sp.segments) {
            if (!s.bezier) {
                addLine(cx, cy, s.p[0].x, s.p[0].y);
                cx = s.p[0].x;
                cy = s.p[0].y;
                continue;
            }
            // Pieces of about 4 pixels along the control polygon.
            const double len = std::hypot(s.p[0].x - cx, s.p[0].y - cy) + Distance(s.p[0], s.p[1]) + Distance(s.p[1], s.p[2]);
            const int n = int(std::clamp(len / 64.0, 1.0, maxPieces));
            double px = cx, py = cy;
            for (int i = 1; i <= n; ++i) {
                const double t = double(i) / n, u = 1 - t;
                const double x = u * u * u * cx + 3 * u * u * t * s.p[0].x + 3 * u * t * t * s.p[1].x + t * t * t * s.p[2].x;
                const double y = u * u * u * cy + 3 * u * u * t * s.p[0].y + 3 * u * t * t * s.p[1].y + t * t * t * s.p[2].y;
                addLine(px, py, x, y);
                px = x;
                py = y;
            }
            cx = s.p[2].x;
            cy = s.p[2].y;
        }
        addLine(cx, cy, sp.start.x, sp.start.y);
    }
    // Row by row over the edges that cross it, so that memory stays with the
    // edges however many rows they span.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.first < b.first; });
    RowIntervals out(std::size_t(std::max(rows, 0)));
    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> crossings;
    std::size_t next = 0;
    for (std::int64_t y = top; y < std::int64_t(top) + rows; ++y) {
        while (next < edges.size() && edges[next].first <= y) active.push_back(&edges[next++]);
        active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->last < y; }), active.end());
        crossings.clear();
        const double yc = double(y) * 16 + 8;
        for (const Edge* e : active)
            crossings.emplace_back(e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->y1 > e->y0 ? 1 : -1);
        std::sort(crossings.begin(), crossings.end());
        auto& row = out[std::size_t(y - top)];
        int count = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            count = winding ? count + crossings[i].second : count ^ 1;
            if (count == 0) continue;
            // Pixels whose centre px * 16 + 8 lies between the two crossings.
            const double a = std::max(std::ceil((crossings[i].first - 8) / 16), 0.0);
            const double b = std::min(std::ceil((crossings[i + 1].first - 8) / 16), double(width));
            if (a >= b) continue;
            if (!row.empty() && row.back().second >= int(a))
                row.back().second = std::max(row.back().second, int(b));
            else
                row.emplace_back(int(a), int(b));
        }
    }
    return out;
}

// ---- strokes ----

struct PointD {
    double x, y;
};

// A sub-path as a polyline of 28.4 points, its curves flattened into pieces
// of about 4 pixels, at most MAXPIECES a curve.
std::vector<PointD> Polyline(const SubPath& sp, double maxPieces) {
    std::vector<PointD> out{{double(sp.start.x), double(sp.start.y)}};
    for (const Segment& s : sp.segments) {
        const PointD p0 = out.back();
        if (!s.bezier) {
            out.push_back({double(s.p[0].x), double(s.p[0].y)});
            continue;
        }
        const double len = std::hypot(s.p[0].x - p0.x, s.p[0].y - p0.y) + Distance(s.p[0], s.p[1]) + Distance(s.p[1], s.p[2]);
        const int n = int(std::clamp(len / 64.0, 1.0, maxPieces));
        for (int i = 1; i <= n; ++i) {
            const double t = double(i) / n, u = 1 - t;
            out.push_back({u * u * u * p0.x + 3 * u * u * t * s.p[0].x + 3 * u * t * t * s.p[1].x + t * t * t * s.p[2].x,
                           u * u * u * p0.y + 3 * u * u * t * s.p[0].y + 3 * u * t * t * s.p[1].y + t * t * t * s.p[2].y});
        }
    }
    return out;
}

// The outline of a stroke as pieces (one polygon each, all turning the same
// way, so that the winding rule gives their union): a band of the line's
// width along each segment, a join at each corner and a cap at each end of
// an open sub-path. The line runs through the centres of the points' pixels.
struct StrokeStyle {
    double half = 8;    // half the width, 28.4
    int cap = 0;        // 0 round, 1 flat, 2 square
    int join = 0;       // 0 round, 1 bevel, 2 miter
    double miter = 10;  // limit, in half widths
    int discPoints = 64;  // the most points of a round join or cap
};

// Points of round joins and caps a stroke may have in all, and dash steps.
constexpr std::size_t kOutlinePointBudget = std::size_t(1) << 22;
constexpr std::size_t kDashStepBudget = std::size_t(1) << 18;

class Outline {
public:
    explicit Outline(const StrokeStyle& style) : style_(style) {}
    std::vector<SubPath> pieces;

    void Add(std::vector<PointD> line, bool closed) {
        for (PointD& p : line) p.x += 8, p.y += 8;
        // Repeated points make no segment.
        std::vector<PointD> pts;
        for (const PointD& p : line)
            if (pts.empty() || p.x != pts.back().x || p.y != pts.back().y) pts.push_back(p);
        if (closed && pts.size() > 1 && pts.front().x == pts.back().x && pts.front().y == pts.back().y) pts.pop_back();
        const std::size_t n = pts.size();
        if (n == 1) {
            if (style_.cap == 0) Disc(pts[0]);
            if (style_.cap == 2) Polygon({{pts[0].x - style_.half, pts[0].y - style_.half}, {pts[0].x + style_.half, pts[0].y - style_.half},
                                          {pts[0].x + style_.half, pts[0].y + style_.half}, {pts[0].x - style_.half, pts[0].y + style_.half}});
            return;
        }
        const std::size_t segments = closed ? n : n - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            PointD a = pts[i], b = pts[(i + 1) % n];
            const PointD d = Unit(a, b);
            if (!closed && style_.cap == 2) {
                if (i == 0) a = {a.x - d.x * style_.half, a.y - d.y * style_.half};
                if (i + 1 == segments) b = {b.x + d.x * style_.half, b.y + d.y * style_.half};
            }
            const PointD nrm{-d.y * style_.half, d.x * style_.half};
            Polygon({{a.x + nrm.x, a.y + nrm.y}, {b.x + nrm.x, b.y + nrm.y}, {b.x - nrm.x, b.y - nrm.y}, {a.x - nrm.x, a.y - nrm.y}});
        }
        for (std::size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i)
            Join(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n]);
        if (!closed && style_.cap == 0) {
            Disc(pts.front());
            Disc(pts.back());
        }
    }

private:
    StrokeStyle style_;

    static PointD Unit(const PointD& a, const PointD& b) {
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        return {(b.x - a.x) / len, (b.y - a.y) / len};
    }
    void Polygon(std::vector<PointD> pts) {
        double area = 0;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const PointD& p = pts[i];
            const PointD& q = pts[(i + 1) % pts.size()];
            area += p.x * q.y - q.x * p.y;
        }
        if (area == 0) return;
        if (area < 0) std::reverse(pts.begin(), pts.end());
        SubPath sp;
        sp.start = {std::int32_t(std::lround(pts[0].x)), std::int32_t(std::lround(pts[0].y))};
        for (std::size_t i = 1; i < pts.size(); ++i) {
            Segment s;
            s.p[0] = {std::int32_t(std::lround(pts[i].x)), std::int32_t(std::lround(pts[i].y))};
            sp.segments.push_back(s);
        }
        pieces.push_back(std::move(sp));
    }
    void Disc(const PointD& c) {
        std::vector<PointD> pts;
        const int n = std::min(std::max(int(style_.half / 2), 8), style_.discPoints);
        for (int i = 0; i < n; ++i) {
            const double a = 6.283185307179586 * i / n;
            pts.push_back({c.x + style_.half * std::cos(a), c.y + style_.half * std::sin(a)});
        }
        Polygon(std::move(pts));
    }
    // The corner at V between the segments from A and to B.
    void Join(const PointD& a, const PointD& v, const PointD& b) {
        if (style_.join == 0) return Disc(v);
        const PointD d1 = Unit(a, v), d2 = Unit(v, b);
        const double cross = d1.x * d2.y - d1.y * d2.x;
        if (cross == 0) return;
        // The outer side is left of the turn for a right turn, and so on.
        const double side = cross > 0 ? -1 : 1;
        const PointD n1{-d1.y * style_.half * side, d1.x * style_.half * side};
        const PointD n2{-d2.y * style_.half * side, d2.x * style_.half * side};
        const PointD p1{v.x + n1.x, v.y + n1.y}, p2{v.x + n2.x, v.y + n2.y};
        if (style_.join == 2) {
            // The miter point, where the two outer edges meet.
            const double cosTheta = d1.x * d2.x + d1.y * d2.y;
            const double ratio = std::sqrt(2 / (1 + cosTheta));  // miter length / half width
            if (std::isfinite(ratio) && ratio <= style_.miter) {
                const PointD m{n1.x + n2.x, n1.y + n2.y};
                const double ml = std::hypot(m.x, m.y);
                if (ml > 0) {
                    const double reach = style_.half * ratio;
                    return Polygon({v, p1, {v.x + m.x / ml * reach, v.y + m.y / ml * reach}, p2});
                }
            }
        }
        Polygon({v, p1, p2});
    }
};

// Fonts of the printer, opened once per process and size (at most
// kFontCacheSize at a time) with the glyph images drawn so far.
constexpr std::size_t kFontCacheSize = 16;
constexpr std::size_t kGlyphCacheSize = 4096;
// The glyph images a font keeps, at most, in bytes (a large em's glyphs are
// drawn again rather than kept).
constexpr std::size_t kGlyphCacheBytes = std::size_t(16) << 20;
// Ems larger than this (about 500 points at 1,200 dpi) are not drawn.
constexpr int kMaxEm = 8192;

struct FontKey {
    std::u16string face;
    int emWidth = 0, emHeight = 0, escapement = 0, weight = 0;
    bool slant = false, bold = false;
    auto Tie() const { return std::tie(face, emWidth, emHeight, escapement, weight, slant, bold); }
    bool operator<(const FontKey& o) const { return Tie() < o.Tie(); }
};

struct PrinterFont {
    std::unique_ptr<vx::fonts::Face> face;
    int ascent = 0;  // pixels from the top of a cell to the baseline
    // Pixels from a glyph's origin within which every glyph of the face lies,
    // turned, slanted or emboldened: the face's box at the em size, widened.
    std::int64_t reach = 0;
    std::map<std::uint32_t, vx::fonts::GlyphImage> glyphs;
    std::size_t bytes = 0;
    const vx::fonts::GlyphImage* Glyph(std::uint32_t index) {
        auto it = glyphs.find(index);
        if (it != glyphs.end()) return &it->second;
        vx::fonts::GlyphImage image;
        if (!face->Render(index, &image)) return nullptr;
        if (glyphs.size() >= kGlyphCacheSize || bytes + image.bits.size() > kGlyphCacheBytes) {
            glyphs.clear();
            bytes = 0;
        }
        bytes += image.bits.size();
        return &glyphs.emplace(index, std::move(image)).first->second;
    }
};

// Null when no font can be had at that size.
PrinterFont* OpenPrinterFont(const FontKey& key) {
    static auto* cache = new std::map<FontKey, std::unique_ptr<PrinterFont>>;
    auto it = cache->find(key);
    if (it != cache->end()) return it->second.get();
    if (cache->size() >= kFontCacheSize) cache->clear();
    const vx::fonts::FaceEntry* entry = vx::fonts::FindFaceOrFallback(key.face, key.weight >= 600, false);
    std::unique_ptr<vx::fonts::Face> face = entry ? vx::fonts::Face::Open(entry->path, entry->index) : nullptr;
    if (!face || face->Metrics().unitsPerEm == 0 ||
        !face->SetSize(key.emWidth, key.emHeight, key.escapement, key.slant, key.bold))
        return nullptr;
    auto font = std::make_unique<PrinterFont>();
    const vx::fonts::FaceMetrics& m = face->Metrics();
    font->ascent = int(std::lround(double(m.winAscent) * key.emHeight / m.unitsPerEm));
    const double box = std::max({std::abs(double(m.xMin)), std::abs(double(m.xMax)), std::abs(double(m.yMin)),
                                 std::abs(double(m.yMax)), double(m.unitsPerEm)});
    font->reach = std::int64_t(std::ceil(2 * box * std::max(key.emWidth, key.emHeight) / m.unitsPerEm)) + 4;
    font->face = std::move(face);
    return (*cache)[key] = std::move(font), (*cache)[key].get();
}

class Painter {
public:
    Painter(const StreamPage& page, int top, Picture* band, RenderReport* report)
        : width_(int(page.width)), top_(top), band_(band), report_(report) {}

    void Draw(const Record& r) {
        switch (r.opcode) {
        case 0x60:
            if (begun_) return Skip(r, "a second page-begin record inside the page");
            begun_ = true;
            return;
        case 0x61: return;
        case 0x30:
            fg_ = RecordColour(r.Get("foreground"));
            bg_ = r.Has("background") ? RecordColour(r.Get("background")) : kWhite;
            third_ = r.Has("third") ? RecordColour(r.Get("third")) : fg_;
            return;
        case 0x31: rop_ = std::uint8_t(r.Get("rop")); return;
        case 0x32: transparent_ = r.Get("mix") == 1; return;
        case 0x33:
            lineWidth_ = std::max<std::int64_t>(r.Get("width"), 1);
            dashPattern_ = std::uint32_t(r.Get("dashPattern"));
            dashUnit_ = std::max<std::int64_t>(r.Get("dashUnit"), 1);
            return;
        case 0x34: dashOffset_ = int(r.Get("offset") & 31); return;
        case 0x35: cap_ = int(r.Get("cap")); return;
        case 0x36:
            join_ = int(r.Get("join"));
            miterLimit_ = double(r.Get("miterLimit")) / 256;
            return;
        case 0x37: clip_ = kNoClip; return;
        case 0x40: return Pattern(r);
        case 0x10: return Rect(r);
        case 0x11:
        case 0x12:
            if (r.Get("kind") != 5) return Path(r);
            clipRows_ = RasterizePath(r.subPaths, true, top_, band_->height, width_);
            clip_ = kClipRows;
            return;
        case 0x13: return Spans(r);
        case 0x20: return Image(r);
        case 0x50: return SelectFont(r);
        case 0x51: return Char(r);
        case 0x52: return TextRun(r);
        case 0x53: case 0x54: case 0x55: case 0x56: case 0x57: return Glyphs(r);
        default: return Skip(r, "not drawn");
        }
    }

private:
    enum Clip { kNoClip, kClipRect, kClipRows };
    enum BrushKind { kSolid, kOneBit, kColour };

    const int width_, top_;
    Picture* band_;
    RenderReport* report_;
    bool begun_ = false;
    std::uint32_t fg_ = 0, bg_ = kWhite, third_ = 0;
    std::int64_t lineWidth_ = 1;
    std::uint32_t dashPattern_ = 0xFFFFFFFF;
    std::int64_t dashUnit_ = 1;
    int dashOffset_ = 0;
    int cap_ = 0, join_ = 0;
    double miterLimit_ = 10;
    std::uint8_t rop_ = 0xCC;
    bool transparent_ = false;
    BrushKind brush_ = kSolid;
    int patternSize_ = 0;
    const std::vector<std::uint8_t>* pattern_ = nullptr;
    Clip clip_ = kNoClip;
    int clipLeft_ = 0, clipTop_ = 0, clipRight_ = 0, clipBottom_ = 0;
    RowIntervals clipRows_;
    // The font of the last 0x50 record (none before the first), and whether
    // its characters run down the page.
    bool fontSelected_ = false;
    FontKey font_;
    bool vertical_ = false;
    detail::PrinterGlyphs glyphs_;
    std::vector<detail::PlacedGlyph> placed_;

    void Skip(const Record& r, const std::string& why) {
        if (!report_) return;
        for (SkippedKind& k : report_->skipped)
            if (k.opcode == r.opcode && k.why == why) {
                ++k.count;
                return;
            }
        report_->skipped.push_back({r.opcode, why, 1, r.offset});
    }
    void Drawn() {
        if (report_) ++report_->drawn;
    }

    // The brush at a page pixel; false where a transparent one-bit pattern
    // leaves the page (unless opaque is asked for).
    bool BrushAt(int x, int y, std::uint32_t* c, bool opaque = false) const {
        if (brush_ == kSolid) {
            *c = fg_;
            return true;
        }
        const int px = x % patternSize_, py = y % patternSize_;
        if (brush_ == kColour) {
            *c = BgrColour(pattern_->data() + (std::size_t(py) * std::size_t(patternSize_) + std::size_t(px)) * 3);
            return true;
        }
        const std::uint8_t byte = (*pattern_)[std::size_t(py) * std::size_t(patternSize_ / 8) + std::size_t(px / 8)];
        if ((byte >> (7 - px % 8)) & 1) {
            *c = fg_;
            return true;
        }
        *c = bg_;
        return opaque || !transparent_;
    }

    // Paints page row y from x0 to x1 - 1 within the band, the page and the
    // clip: src(x, &S, &P) gives the source and pattern colours of a pixel,
    // or false to leave it.
    template <class Src>
    void Run(std::int64_t y, std::int64_t x0, std::int64_t x1, const Src& src) {
        Visible(y, x0, x1, [&](std::uint8_t* row, std::int64_t a, std::int64_t b) {
            for (std::int64_t x = a; x < b; ++x) {
                std::uint32_t s = 0, p = 0;
                if (!src(int(x), &s, &p)) continue;
                std::uint8_t* px = row + std::size_t(x) * 3;
                const std::uint32_t d = std::uint32_t(px[0]) << 16 | std::uint32_t(px[1]) << 8 | px[2];
                const std::uint32_t v = Rop3(rop_, p, s, d);
                px[0] = std::uint8_t(v >> 16);
                px[1] = std::uint8_t(v >> 8);
                px[2] = std::uint8_t(v);
            }
        });
    }

    // The pieces of page row y from x0 to x1 - 1 that lie within the band,
    // the page and the clip: PIECE(row, a, b) for each, the band's row and
    // the columns a .. b - 1.
    template <class Piece>
    void Visible(std::int64_t y, std::int64_t x0, std::int64_t x1, const Piece& piece) {
        if (y < top_ || y >= top_ + band_->height) return;
        x0 = std::max<std::int64_t>(x0, 0);
        x1 = std::min<std::int64_t>(x1, width_);
        std::uint8_t* row = band_->Row(int(y - top_));
        auto paint = [&](std::int64_t a, std::int64_t b) {
            if (a < b) piece(row, a, b);
        };
        switch (clip_) {
        case kNoClip: paint(x0, x1); break;
        case kClipRect:
            if (y >= clipTop_ && y < clipBottom_) paint(std::max<std::int64_t>(x0, clipLeft_), std::min<std::int64_t>(x1, clipRight_));
            break;
        case kClipRows:
            for (const auto& [a, b] : clipRows_[std::size_t(y - top_)]) paint(std::max<std::int64_t>(x0, a), std::min<std::int64_t>(x1, b));
            break;
        }
    }

    // Fills page rows top .. bottom - 1, columns left .. right - 1, with the brush.
    void Fill(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
        top = std::max<std::int64_t>(top, top_);
        bottom = std::min<std::int64_t>(bottom, top_ + band_->height);
        for (std::int64_t y = top; y < bottom; ++y)
            Run(y, left, right, [&](int x, std::uint32_t* s, std::uint32_t* p) {
                if (!BrushAt(x, int(y), s)) return false;
                *p = *s;
                return true;
            });
    }

    // Glyph records: the 1 bits of each glyph they draw are filled with the
    // brush, as a fill through the glyph's shape. A record that names a
    // glyph the printer does not hold draws the rest and is reported.
    void Glyphs(const Record& r) {
        placed_.clear();
        const std::string why = glyphs_.Take(r, &placed_);
        if (!why.empty()) Skip(r, why);
        for (const detail::PlacedGlyph& g : placed_) {
            const std::size_t rowBytes = std::size_t((g.width + 7) / 8);
            if (g.bits->size() < rowBytes * std::size_t(g.height)) continue;
            const std::int64_t y0 = std::max<std::int64_t>(g.top, top_);
            const std::int64_t y1 = std::min<std::int64_t>(g.top + g.height, top_ + band_->height);
            for (std::int64_t y = y0; y < y1; ++y) {
                const std::uint8_t* row = g.bits->data() + std::size_t(y - g.top) * rowBytes;
                Run(y, g.left, g.left + g.width, [&](int x, std::uint32_t* s, std::uint32_t* p) {
                    const std::int64_t i = x - g.left;
                    if (!((row[i / 8] >> (7 - i % 8)) & 1) || !BrushAt(x, int(y), s)) return false;
                    *p = *s;
                    return true;
                });
            }
        }
        if (why.empty() && (r.opcode == 0x53 || r.opcode == 0x55 || r.opcode == 0x57)) Drawn();
    }

    // Paints covered intervals of the band's rows with the brush, or with
    // one plain colour when PEN is given.
    void PaintRows(const RowIntervals& rows, const std::uint32_t* pen) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::int64_t y = std::int64_t(top_) + std::int64_t(i);
            for (const auto& [a, b] : rows[i])
                Run(y, a, b, [&](int x, std::uint32_t* s, std::uint32_t* p) {
                    if (pen) {
                        *s = *p = *pen;
                        return true;
                    }
                    if (!BrushAt(x, int(y), s)) return false;
                    *p = *s;
                    return true;
                });
        }
    }

    // A path record of kind 0 (stroke with the brush), 1 or 2 (fill by the
    // alternate or winding rule) or 3 and 4 (the fill, then the stroke in
    // the third colour). The stroke takes the line attributes in force; with
    // the closed flag every sub-path of the record is closed.
    void Path(const Record& r) {
        const std::int64_t kind = r.Get("kind");
        if (kind >= 1 && kind <= 4)
            PaintRows(RasterizePath(r.subPaths, kind == 2 || kind == 4, top_, band_->height, width_), nullptr);
        if (kind == 0 || kind == 3 || kind == 4) {
            StrokeStyle style;
            style.half = double(lineWidth_) * 8;
            style.cap = cap_;
            style.join = join_;
            style.miter = std::max(miterLimit_, 1.0);
            // A path of many curves gets fewer pieces a curve.
            std::size_t curves = 0;
            for (const SubPath& sp : r.subPaths)
                for (const Segment& s : sp.segments) curves += s.bezier ? 1 : 0;
            const double maxPieces =
                double(std::clamp<std::size_t>(kCurvePieceBudget / std::max<std::size_t>(curves, 1), 1, 256));
            // The lines stroked: the sub-paths, or the dashes of them that
            // reach the band.
            struct Line {
                std::vector<PointD> points;
                bool closed;
            };
            std::vector<Line> lines;
            // Each corner may have a round join and each end a round cap:
            // a stroke of many corners or many dashes gets coarser ones,
            // the same in every band.
            std::size_t corners = 0;
            const bool closed = r.Get("closed") != 0;
            std::size_t steps = 0;
            for (const SubPath& sp : r.subPaths) {
                if (dashPattern_ == 0xFFFFFFFF) {
                    lines.push_back({Polyline(sp, maxPieces), closed});
                    corners += lines.back().points.size() + 2;
                    continue;
                }
                std::vector<PointD> line = Polyline(sp, maxPieces);
                if (closed) line.push_back(line.front());
                std::vector<std::vector<PointD>> dashes;
                if (!Dashes(line, &steps, &dashes)) {
                    if (kind != 0) Drawn();
                    return Skip(r, "dash pattern too fine for the length of the path");
                }
                // A dash that lies wholly off the band, with all its line's
                // width, caps and joins, paints nothing here.
                for (std::vector<PointD>& dash : dashes) {
                    corners += dash.size() + 2;
                    if (Reaches(dash, style.half * StrokeReach(dash, style) + 32))
                        lines.push_back({std::move(dash), false});
                }
            }
            style.discPoints = int(std::clamp<std::size_t>(kOutlinePointBudget / std::max<std::size_t>(corners, 1), 4, 64));
            Outline outline(style);
            for (Line& l : lines) outline.Add(std::move(l.points), l.closed);
            const RowIntervals rows = RasterizePath(outline.pieces, true, top_, band_->height, width_);
            PaintRows(rows, kind == 0 ? nullptr : &third_);
        }
        Drawn();
    }

    // How far, in half widths, the stroke of the open polyline PTS reaches
    // out from its points, at most: a square cap by less than two, a miter
    // join by the length of its miter, which the limit bounds (a turn too
    // sharp for it is bevelled).
    static double StrokeReach(const std::vector<PointD>& pts, const StrokeStyle& style) {
        double reach = 2;
        if (style.join != 2) return reach;
        // The corners between points that differ, as the outline takes them.
        const PointD* a = nullptr;
        const PointD* v = nullptr;
        for (const PointD& b : pts) {
            if (v && b.x == v->x && b.y == v->y) continue;
            if (a) {
                const double ax = v->x - a->x, ay = v->y - a->y, bx = b.x - v->x, by = b.y - v->y;
                const double cosTheta = (ax * bx + ay * by) / (std::hypot(ax, ay) * std::hypot(bx, by));
                const double ratio = std::sqrt(2 / (1 + cosTheta));
                reach = std::max(reach, std::isfinite(ratio) ? std::min(ratio, style.miter) : style.miter);
            }
            a = v;
            v = &b;
        }
        return reach;
    }

    // True when the box of the 28.4 points, widened by REACH, meets the band.
    bool Reaches(const std::vector<PointD>& pts, double reach) const {
        double x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
        for (const PointD& p : pts) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        return x1 + reach >= 0 && x0 - reach <= double(width_) * 16 && y1 + reach >= double(top_) * 16 &&
               y0 - reach <= double(top_ + band_->height) * 16;
    }

    // The dashes of a polyline under the dash pattern in force: bit 31 first,
    // each bit dashUnit_ pixels along the line, from bit dashOffset_ on.
    // False when the dash units along the line (counted on in *STEPS) pass
    // kDashStepBudget.
    bool Dashes(const std::vector<PointD>& line, std::size_t* steps, std::vector<std::vector<PointD>>* out) const {
        std::vector<std::vector<PointD>>& dashes = *out;
        const double unit = double(dashUnit_) * 16;
        auto on = [&](double along) {
            const int bit = int((std::int64_t(along / unit) + dashOffset_) % 32);
            return ((dashPattern_ >> (31 - bit)) & 1) != 0;
        };
        double along = 0;
        bool open = false;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const PointD a = line[i], b = line[i + 1];
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            double done = 0;
            while (done < len) {
                if (++*steps > kDashStepBudget) return false;
                // Up to the next unit boundary or the segment's end.
                const double step = std::min(len - done, (std::floor(along / unit) + 1) * unit - along);
                const bool draw = on(along);
                const PointD from{a.x + (b.x - a.x) * done / len, a.y + (b.y - a.y) * done / len};
                done += step;
                along += step;
                const PointD to{a.x + (b.x - a.x) * done / len, a.y + (b.y - a.y) * done / len};
                if (!draw) {
                    open = false;
                    continue;
                }
                if (!open) dashes.push_back({from});
                dashes.back().push_back(to);
                open = true;
            }
        }
        return true;
    }

    void Pattern(const Record& r) {
        if (!r.Get("present")) {
            brush_ = kSolid;
            return;
        }
        const int size = int(r.Get("size"));
        if (size == 0) {
            brush_ = kSolid;
            return Skip(r, "pattern of no size drawn as the foreground colour");
        }
        brush_ = r.Get("bits24") ? kColour : kOneBit;
        patternSize_ = size;
        pattern_ = &r.data;
    }

    void Rect(const Record& r) {
        const std::int64_t kind = r.Get("kind");
        if (kind == 5) {
            clip_ = kClipRect;
            clipLeft_ = int(std::min(r.Get("boundsLeft"), r.Get("boundsRight")));
            clipRight_ = int(std::max(r.Get("boundsLeft"), r.Get("boundsRight")));
            clipTop_ = int(std::min(r.Get("boundsTop"), r.Get("boundsBottom")));
            clipBottom_ = int(std::max(r.Get("boundsTop"), r.Get("boundsBottom")));
            return;
        }
        if (kind != 1) return Skip(r, "rectangle kind " + std::to_string(kind) + " is not drawn");
        Fill(std::min(r.Get("left"), r.Get("right")), std::min(r.Get("top"), r.Get("bottom")),
             std::max(r.Get("left"), r.Get("right")), std::max(r.Get("top"), r.Get("bottom")));
        Drawn();
    }

    void Spans(const Record& r) {
        const std::int64_t left = std::min(r.Get("left"), r.Get("right")), right = std::max(r.Get("left"), r.Get("right"));
        const std::int64_t top = std::min(r.Get("top"), r.Get("bottom")), bottom = std::max(r.Get("top"), r.Get("bottom"));
        for (const Span& s : r.spans) {
            if (s.y < top || s.y >= bottom) continue;
            const std::int64_t a = std::max<std::int64_t>(std::min(s.left, s.right), left);
            const std::int64_t b = std::min<std::int64_t>(std::int64_t(std::max(s.left, s.right)) + 1, right);
            Fill(a, s.y, b, std::int64_t(s.y) + 1);
        }
        Drawn();
    }

    // ---- text ----

    void SelectFont(const Record& r) {
        const std::int64_t flags = r.Get("flags");
        font_ = FontKey();
        for (unsigned char c : r.face) font_.face.push_back(char16_t(c));
        font_.emWidth = int(r.Get("emWidth"));
        font_.emHeight = int(r.Get("emHeight"));
        font_.escapement = int(r.Get("escapement") % 360);
        font_.weight = int(r.Get("weight"));
        font_.slant = flags & 0x0001;
        font_.bold = flags & 0x0002;
        vertical_ = flags & 0x0080;
        fontSelected_ = true;
    }

    // The font in force for a text record; null (the record skipped) when
    // there is none or it cannot be drawn at its size.
    PrinterFont* TextFont(const Record& r) {
        if (!fontSelected_) return Skip(r, "text without a font selected"), nullptr;
        if (font_.emWidth < 1 || font_.emHeight < 1 || font_.emWidth > kMaxEm || font_.emHeight > kMaxEm)
            return Skip(r, "text in a font of an em size not drawn (1 to " + std::to_string(kMaxEm) + " pixels)"), nullptr;
        PrinterFont* f = OpenPrinterFont(font_);
        if (!f) Skip(r, "text in a font that cannot be opened");
        return f;
    }

    // The baseline origin of a character whose cell's top left corner is (x, y).
    void Baseline(const PrinterFont& f, double x, double y, double* bx, double* by) const {
        const double rad = font_.escapement * M_PI / 180.0;
        *bx = x + f.ascent * std::sin(rad);
        *by = y + f.ascent * std::cos(rad);
    }

    // Paints the glyph of character CH with its origin at (x, y); a glyph
    // that cannot reach the band is not even rendered.
    void Character(PrinterFont& f, char16_t ch, std::int64_t x, std::int64_t y) {
        if (y + f.reach < top_ || y - f.reach >= top_ + band_->height || x + f.reach < 0 || x - f.reach >= width_) return;
        const vx::fonts::GlyphImage* g = f.Glyph(f.face->GlyphIndex(ch));
        if (!g) return;
        const std::size_t rowBytes = (std::size_t(g->width) + 7) / 8;
        const std::int64_t left = x + g->left, top = y + g->top;
        const std::int64_t y0 = std::max<std::int64_t>(top, top_), y1 = std::min<std::int64_t>(top + g->height, top_ + band_->height);
        for (std::int64_t py = y0; py < y1; ++py) {
            const std::uint8_t* row = g->bits.data() + std::size_t(py - top) * rowBytes;
            int i = 0;
            while (i < g->width) {
                if (!((row[i / 8] >> (7 - i % 8)) & 1)) {
                    ++i;
                    continue;
                }
                int j = i;
                while (j < g->width && ((row[j / 8] >> (7 - j % 8)) & 1)) ++j;
                Fill(left + i, py, left + j, py + 1);
                i = j;
            }
        }
    }

    void TextRun(const Record& r) {
        PrinterFont* f = TextFont(r);
        if (!f) return;
        double x = 0, y = 0;
        Baseline(*f, double(r.Get("x")), double(r.Get("y")), &x, &y);
        const double rad = font_.escapement * M_PI / 180.0;
        // Along the baseline: right on the page turned counterclockwise; or down the page.
        const double dx = vertical_ ? 0 : std::cos(rad), dy = vertical_ ? 1 : -std::sin(rad);
        double along = 0;
        for (std::size_t i = 0; i < r.chars.size(); ++i) {
            Character(*f, r.chars[i], std::llround(x + along * dx), std::llround(y + along * dy));
            if (r.advances.empty()) continue;
            along += r.advances.size() == 1 ? r.advances[0] : r.advances[std::min(i, r.advances.size() - 1)];
        }
        Drawn();
    }

    void Char(const Record& r) {
        if (r.Get("flags") & 1) return GlyphOutline(r);
        PrinterFont* f = TextFont(r);
        if (!f) return;
        double x = 0, y = 0;
        Baseline(*f, double(r.Get("x")), double(r.Get("y")), &x, &y);
        Character(*f, char16_t(r.Get("char")), std::llround(x), std::llround(y));
        Drawn();
    }

    // A glyph outline: its points are 28.4 from the character's x and y.
    void GlyphOutline(const Record& r) {
        const std::int64_t ox = r.Get("x") * 16, oy = r.Get("y") * 16;
        auto at = [&](Point p) {
            return Point{std::int32_t(std::clamp<std::int64_t>(p.x + ox, INT32_MIN, INT32_MAX)),
                         std::int32_t(std::clamp<std::int64_t>(p.y + oy, INT32_MIN, INT32_MAX))};
        };
        std::vector<SubPath> placed = r.subPaths;
        for (SubPath& sp : placed) {
            sp.start = at(sp.start);
            for (Segment& s : sp.segments)
                for (Point& p : s.p) p = at(p);
        }
        const RowIntervals rows = RasterizePath(placed, true, top_, band_->height, width_);
        for (int i = 0; i < band_->height; ++i)
            for (const auto& [a, b] : rows[std::size_t(i)]) Fill(a, top_ + i, b, top_ + i + 1);
        Drawn();
    }

    void Image(const Record& r) {
        const std::int64_t bpp = r.Get("bpp"), width = r.Get("width"), rows = r.Get("rows");
        const std::int64_t srcX = r.Get("srcX"), srcY = r.Get("srcY"), dstW = r.Get("dstW"), dstH = r.Get("dstH");
        const std::int64_t srcW = width - srcX, srcH = rows - srcY;
        if (srcX < 0 || srcY < 0 || srcW <= 0 || srcH <= 0) return Skip(r, "image source outside its bitmap");
        if (dstW == 0 || dstH == 0) return Drawn();
        // Colours of the pixel values: the palette, or the grey ramp of the
        // depth when the record carries none.
        std::uint32_t colours[256] = {};
        if (bpp != 24) {
            const int entries = 1 << bpp;
            for (int i = 0; i < entries; ++i) {
                const std::size_t at = std::size_t(i) * 3;
                if (at + 3 <= r.palette.size()) {
                    colours[i] = BgrColour(r.palette.data() + at);
                } else {
                    const std::uint32_t g = std::uint32_t(i * 255 / (entries - 1));
                    colours[i] = g << 16 | g << 8 | g;
                }
            }
        }
        const std::size_t rowBytes = std::size_t(r.Get("rowBytes"));
        auto pixel = [&](std::int64_t sx, std::int64_t sy) -> std::uint32_t {
            const std::uint8_t* row = r.data.data() + std::size_t(sy) * rowBytes;
            switch (bpp) {
            case 1: return colours[(row[sx / 8] >> (7 - sx % 8)) & 1];
            case 4: return colours[(row[sx / 2] >> (sx % 2 ? 0 : 4)) & 0x0F];
            case 8: return colours[row[sx]];
            default: return BgrColour(row + sx * 3);
            }
        };
        // A negative width or height draws the source mirrored.
        const std::int64_t w = std::abs(dstW), h = std::abs(dstH);
        const std::int64_t left = dstW > 0 ? r.Get("dstX") : r.Get("dstX") + dstW;
        const std::int64_t top = dstH > 0 ? r.Get("dstY") : r.Get("dstY") + dstH;
        const std::int64_t y0 = std::max<std::int64_t>(top, top_), y1 = std::min<std::int64_t>(top + h, top_ + band_->height);
        // A source copy (the raster operation 0xCC) puts each source pixel
        // on the page as it is: no brush or page pixel is read.
        const bool copy = rop_ == 0xCC;
        const bool sameWidth = dstW == srcW;
        for (std::int64_t y = y0; y < y1; ++y) {
            const std::int64_t i = dstH > 0 ? y - top : h - 1 - (y - top);
            const std::int64_t sy = srcY + i * srcH / h;
            if (copy) {
                Visible(y, left, left + w, [&](std::uint8_t* row, std::int64_t a, std::int64_t b) {
                    std::uint8_t* out = row + std::size_t(a) * 3;
                    if (bpp == 24 && sameWidth) {
                        const std::uint8_t* in = r.data.data() + std::size_t(sy) * rowBytes + std::size_t(srcX + (a - left)) * 3;
                        for (std::int64_t x = a; x < b; ++x, in += 3, out += 3) {
                            out[0] = in[2];
                            out[1] = in[1];
                            out[2] = in[0];
                        }
                        return;
                    }
                    for (std::int64_t x = a; x < b; ++x, out += 3) {
                        const std::int64_t j = dstW > 0 ? x - left : w - 1 - (x - left);
                        const std::uint32_t v = pixel(srcX + j * srcW / w, sy);
                        out[0] = std::uint8_t(v >> 16);
                        out[1] = std::uint8_t(v >> 8);
                        out[2] = std::uint8_t(v);
                    }
                });
                continue;
            }
            Run(y, left, left + w, [&](int x, std::uint32_t* s, std::uint32_t* p) {
                const std::int64_t j = dstW > 0 ? x - left : w - 1 - (x - left);
                *s = pixel(srcX + j * srcW / w, sy);
                BrushAt(x, int(y), p, true);
                return true;
            });
        }
        Drawn();
    }
};

}  // namespace

bool CheckPageSize(const StreamPage& page, std::string* error) {
    if (!page.begun && page.width == 0) {
        *error = "page " + std::to_string(page.number) + " has no page-begin record and no page before it to take its size from";
        return false;
    }
    if (page.width == 0 || page.height == 0 || page.width > kMaxPageSide || page.height > kMaxPageSide ||
        std::uint64_t(page.width) * page.height > kMaxPagePixels) {
        *error = "page " + std::to_string(page.number) + " of " + std::to_string(page.width) + " x " +
                 std::to_string(page.height) + " pixels cannot be drawn (each side from 1 to " +
                 std::to_string(kMaxPageSide) + " pixels, at most " + std::to_string(kMaxPagePixels) + " in all)";
        return false;
    }
    return true;
}

bool RenderBand(const StreamPage& page, int top, Picture* band, RenderReport* report, std::string* error) {
    if (report) *report = RenderReport();
    if (!CheckPageSize(page, error)) return false;
    if (band->width != int(page.width) || top < 0 || std::int64_t(top) + band->height > page.height) {
        *error = "page " + std::to_string(page.number) + ": band outside the page";
        return false;
    }
    std::fill(band->rgb.begin(), band->rgb.end(), 0xFF);
    Painter painter(page, top, band, report);
    for (const Record* r : page.records) painter.Draw(*r);
    return true;
}

bool RenderPage(const StreamPage& page, Picture* out, RenderReport* report, std::string* error) {
    std::string unused;
    *out = CheckPageSize(page, &unused) ? Picture(int(page.width), int(page.height)) : Picture();
    return RenderBand(page, 0, out, report, error);
}

void ReducedSize(const StreamPage& page, std::uint32_t dpi, int* width, int* height) {
    auto side = [&](std::uint32_t pixels, std::uint32_t resolution) {
        if (dpi == 0 || resolution == 0 || dpi >= resolution) return int(pixels);
        const std::uint64_t n = (std::uint64_t(pixels) * dpi + resolution / 2) / resolution;
        return int(std::max<std::uint64_t>(n, 1));
    };
    *width = side(page.width, page.xdpi);
    *height = side(page.height, page.ydpi);
}

namespace {

// The input range [*a, *b) that output index o of n covers out of m.
void Cover(int o, int n, int m, int* a, int* b) {
    *a = int(std::int64_t(o) * m / n);
    *b = int(std::int64_t(o + 1) * m / n);
    if (*b <= *a) *b = std::min(*a + 1, m);
}

}  // namespace

void BandRows(int pageHeight, int outHeight, int outTop, int rows, int* first, int* count) {
    int a = 0, b = 0, c = 0, d = 0;
    Cover(outTop, outHeight, pageHeight, &a, &b);
    Cover(outTop + rows - 1, outHeight, pageHeight, &c, &d);
    *first = a;
    *count = d - a;
}

void ReduceRows(const Picture& band, int bandTop, int pageHeight, int outWidth, int outHeight, int outTop, int rows,
                std::vector<std::uint8_t>* out) {
    const int pageWidth = band.width;
    std::vector<int> x0(static_cast<std::size_t>(outWidth)), x1(static_cast<std::size_t>(outWidth));
    for (int ox = 0; ox < outWidth; ++ox) Cover(ox, outWidth, pageWidth, &x0[std::size_t(ox)], &x1[std::size_t(ox)]);
    std::vector<std::uint64_t> sums(std::size_t(outWidth) * 3);
    for (int oy = outTop; oy < outTop + rows; ++oy) {
        int y0 = 0, y1 = 0;
        Cover(oy, outHeight, pageHeight, &y0, &y1);
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* row = band.Row(y - bandTop);
            for (int ox = 0; ox < outWidth; ++ox)
                for (int x = x0[std::size_t(ox)]; x < x1[std::size_t(ox)]; ++x)
                    for (int k = 0; k < 3; ++k) sums[std::size_t(ox) * 3 + std::size_t(k)] += row[std::size_t(x) * 3 + std::size_t(k)];
        }
        for (int ox = 0; ox < outWidth; ++ox) {
            const std::uint64_t n = std::uint64_t(y1 - y0) * std::uint64_t(x1[std::size_t(ox)] - x0[std::size_t(ox)]);
            for (int k = 0; k < 3; ++k) out->push_back(std::uint8_t((sums[std::size_t(ox) * 3 + std::size_t(k)] + n / 2) / n));
        }
    }
}

}  // namespace vdlxstream
