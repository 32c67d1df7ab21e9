// The engine's own path drawing on bitmap surfaces: EngStrokePath,
// EngFillPath and EngStrokeAndFillPath.
//
// Geometry. Points are 28.4 fixed point. A fill covers the pixels whose
// centre (x + 0.5, y + 0.5) lies inside the path's figures (each closed for
// filling) by the alternate (even-odd) or the winding rule, so a rectangle
// from 0,0 to 10,10 fills pixels 0..9. A stroke is laid around the line
// through the points' pixels: it covers the pixels whose centre lies within
// half the pen's width of the line, with the pen's joins (round, bevel, or
// miter up to the miter limit, else bevel); open figures end in the pen's
// caps (round, flat or square). A cosmetic pen is one pixel wide with
// flat ends; a geometric pen's width is in world units, scaled by the
// transform. Bezier curves are flattened into straight pieces of about two
// pixels.
//
// Colour. The brush's solid colour, or its pattern (as the bit-block
// transfers take it), combined with the page by the mix's foreground binary
// raster operation (R2_BLACK .. R2_WHITE). Each pixel is painted once per
// stroke or fill, so a raster operation that inverts never cancels itself.
// A geometric line's style (dash and gap lengths in world units) cuts it into
// dashes, each with the pen's caps. Cosmetic styles are not drawn: the call
// answers FALSE and the log says so.
#include <algorithm>
#include <cmath>

#include "engine_internal.h"

namespace vx::engine {
namespace {

struct PointD {
    double x, y;
};
struct Figure {
    std::vector<PointD> points;  // flattened, in pixels
    bool closed = false;
};

// The path's figures with their curves flattened.
std::vector<Figure> Flatten(const Path& path) {
    std::vector<Figure> figures;
    for (const PathBatch& b : path.batches) {
        size_t i = 0;
        if ((b.flags & PD_BEGINSUBPATH) || figures.empty()) {
            if (b.points.empty()) continue;
            figures.push_back(Figure{});
            figures.back().points.push_back({b.points[0].x / 16.0, b.points[0].y / 16.0});
            i = 1;
        }
        Figure& f = figures.back();
        if (b.flags & PD_BEZIERS) {
            for (; i + 3 <= b.points.size(); i += 3) {
                const PointD p0 = f.points.back();
                const PointD p1{b.points[i].x / 16.0, b.points[i].y / 16.0};
                const PointD p2{b.points[i + 1].x / 16.0, b.points[i + 1].y / 16.0};
                const PointD p3{b.points[i + 2].x / 16.0, b.points[i + 2].y / 16.0};
                const double length = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                                      std::hypot(p3.x - p2.x, p3.y - p2.y);
                const int n = std::clamp(int(std::ceil(length / 2)), 1, 256);
                for (int k = 1; k <= n; ++k) {
                    const double t = double(k) / n, u = 1 - t;
                    const double a = u * u * u, c1 = 3 * u * u * t, c2 = 3 * u * t * t, d = t * t * t;
                    f.points.push_back({a * p0.x + c1 * p1.x + c2 * p2.x + d * p3.x,
                                        a * p0.y + c1 * p1.y + c2 * p2.y + d * p3.y});
                }
            }
        } else {
            for (; i < b.points.size(); ++i) f.points.push_back({b.points[i].x / 16.0, b.points[i].y / 16.0});
        }
        if (b.flags & PD_CLOSEFIGURE) f.closed = true;
    }
    return figures;
}

// Pixels of a drawing call: a coverage mask over a part of the surface.
struct Coverage {
    LONG left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> bits;
    Coverage(const Surface& s, double l, double t, double r, double b) {
        left = LONG(std::clamp(std::floor(l), 0.0, double(s.width)));
        top = LONG(std::clamp(std::floor(t), 0.0, double(s.height)));
        const LONG right = LONG(std::clamp(std::ceil(r) + 1, 0.0, double(s.width)));
        const LONG bottom = LONG(std::clamp(std::ceil(b) + 1, 0.0, double(s.height)));
        width = std::max<LONG>(right - left, 0);
        height = std::max<LONG>(bottom - top, 0);
        bits.assign(size_t(width) * size_t(height), 0);
    }
    void Set(LONG x, LONG y) {
        if (x >= left && x < left + width && y >= top && y < top + height)
            bits[size_t(y - top) * size_t(width) + size_t(x - left)] = 1;
    }
};

void Extent(const std::vector<Figure>& figures, double margin, double* l, double* t, double* r, double* b) {
    *l = *t = 1e18;
    *r = *b = -1e18;
    for (const Figure& f : figures)
        for (const PointD& p : f.points) {
            *l = std::min(*l, p.x - margin);
            *t = std::min(*t, p.y - margin);
            *r = std::max(*r, p.x + margin);
            *b = std::max(*b, p.y + margin);
        }
}

// The pixels a fill covers.
void CoverFill(const std::vector<Figure>& figures, bool winding, Coverage* c) {
    struct Edge {
        PointD a, b;
    };
    std::vector<Edge> edges;
    for (const Figure& f : figures)
        for (size_t i = 0; i < f.points.size(); ++i) {
            const PointD a = f.points[i], b = f.points[(i + 1) % f.points.size()];
            if (a.y != b.y) edges.push_back({a, b});
        }
    std::vector<std::pair<double, int>> crossings;
    for (LONG y = c->top; y < c->top + c->height; ++y) {
        const double yc = y + 0.5;
        crossings.clear();
        for (const Edge& e : edges) {
            const double lo = std::min(e.a.y, e.b.y), hi = std::max(e.a.y, e.b.y);
            if (yc < lo || yc >= hi) continue;
            crossings.emplace_back(e.a.x + (yc - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y), e.b.y > e.a.y ? 1 : -1);
        }
        std::sort(crossings.begin(), crossings.end());
        int count = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            count = winding ? count + crossings[i].second : count ^ 1;
            if (count == 0) continue;
            // Pixels whose centre lies in [crossing i, crossing i + 1).
            const LONG from = LONG(std::max(std::ceil(crossings[i].first - 0.5), double(c->left)));
            const LONG to = LONG(std::min(std::ceil(crossings[i + 1].first - 0.5), double(c->left + c->width)));
            for (LONG x = from; x < to; ++x) c->Set(x, y);
        }
    }
}

struct Pen {
    double half = 0.5;  // half the width, pixels
    ULONG cap = ENDCAP_BUTT;
    ULONG join = JOIN_ROUND;
    double miterLimit = 10;  // the longest miter, in half widths from the corner
    // A geometric style: dash, gap, dash ... in pixels (the first a gap
    // with gapFirst); empty for a solid line.
    std::vector<double> style;
    bool gapFirst = false;
};

// The dashes of the figures under PEN's style, each an open figure; the
// style starts afresh with each figure.
std::vector<Figure> Dashes(const std::vector<Figure>& figures, const Pen& pen) {
    std::vector<Figure> out;
    double total = 0;
    for (double e : pen.style) total += e;
    if (total <= 0) return figures;
    for (const Figure& f : figures) {
        std::vector<PointD> pts = f.points;
        if (f.closed && !pts.empty()) pts.push_back(pts.front());
        size_t entry = 0;
        double left = pen.style[0];
        bool drawing = !pen.gapFirst;
        bool open = false;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const PointD a = pts[i], b = pts[i + 1];
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            double done = 0;
            while (done < len) {
                const double step = std::min(left, len - done);
                const PointD from{a.x + (b.x - a.x) * done / len, a.y + (b.y - a.y) * done / len};
                done += step;
                left -= step;
                const PointD to{a.x + (b.x - a.x) * done / len, a.y + (b.y - a.y) * done / len};
                if (drawing) {
                    if (!open) out.push_back(Figure{{from}, false});
                    out.back().points.push_back(to);
                    open = true;
                }
                if (left <= 0) {
                    // The next entry of the style, zero lengths passed over.
                    do {
                        entry = (entry + 1) % pen.style.size();
                        drawing = !drawing;
                        left = pen.style[entry];
                    } while (left <= 0);
                    open = false;
                }
            }
        }
    }
    return out;
}

// True when P lies inside the convex polygon POLY (either way round).
bool InsideConvex(const std::vector<PointD>& poly, PointD p) {
    int sign = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const PointD a = poly[i], b = poly[(i + 1) % poly.size()];
        const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross == 0) continue;
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

// The pixels of a bevel or miter join at V between the segments from A and
// to B: the triangle of V and the two outer corners of the segments' bands,
// with the miter's tip when it is within the limit.
void CoverJoin(PointD a, PointD v, PointD b, const Pen& pen, Coverage* c) {
    const double l1 = std::hypot(v.x - a.x, v.y - a.y), l2 = std::hypot(b.x - v.x, b.y - v.y);
    if (l1 == 0 || l2 == 0) return;
    const PointD d1{(v.x - a.x) / l1, (v.y - a.y) / l1}, d2{(b.x - v.x) / l2, (b.y - v.y) / l2};
    const double turn = d1.x * d2.y - d1.y * d2.x;
    if (turn == 0) return;
    // The outer side of the corner: right of the path for a left turn.
    const double side = turn > 0 ? -1 : 1;
    const PointD n1{-d1.y * side * pen.half, d1.x * side * pen.half}, n2{-d2.y * side * pen.half, d2.x * side * pen.half};
    std::vector<PointD> poly{v, {v.x + n1.x, v.y + n1.y}};
    const double ratio = std::sqrt(2 / (1 + d1.x * d2.x + d1.y * d2.y));
    if (pen.join == JOIN_MITER && std::isfinite(ratio) && ratio <= pen.miterLimit) {
        const PointD m{n1.x + n2.x, n1.y + n2.y};
        const double ml = std::hypot(m.x, m.y);
        if (ml > 0) poly.push_back({v.x + m.x / ml * pen.half * ratio, v.y + m.y / ml * pen.half * ratio});
    }
    poly.push_back({v.x + n2.x, v.y + n2.y});
    double l = v.x, t = v.y, r = v.x, btm = v.y;
    for (const PointD& q : poly) l = std::min(l, q.x), t = std::min(t, q.y), r = std::max(r, q.x), btm = std::max(btm, q.y);
    for (LONG y = std::max(LONG(std::floor(t)), c->top); y <= std::min(LONG(std::ceil(btm)), c->top + c->height - 1); ++y)
        for (LONG x = std::max(LONG(std::floor(l)), c->left); x <= std::min(LONG(std::ceil(r)), c->left + c->width - 1); ++x)
            if (InsideConvex(poly, {double(x), double(y)})) c->Set(x, y);
}

// The pixels a stroke covers. Along a segment: the pixel centres whose
// distance across the line lies in [-half, half) (so a pen of width w covers
// w rows of a level line); around a corner: those nearer than half to it
// (round joins); beyond an open figure's ends the cap decides.
void CoverStroke(const std::vector<Figure>& figures, const Pen& pen, Coverage* c) {
    const double h = pen.half;
    for (const Figure& f : figures) {
        const size_t n = f.points.size();
        if (n == 0) continue;
        const size_t segments = f.closed ? n : n - 1;
        for (size_t s = 0; s < std::max<size_t>(segments, 1); ++s) {
            const PointD a = f.points[s], b = segments ? f.points[(s + 1) % n] : a;
            const bool startsOpen = !f.closed && s == 0, endsOpen = !f.closed && s + 1 >= segments;
            const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy, len = std::sqrt(len2);
            const double reach = h + 1;
            const LONG x0 = LONG(std::floor(std::min(a.x, b.x) - reach)), x1 = LONG(std::ceil(std::max(a.x, b.x) + reach));
            const LONG y0 = LONG(std::floor(std::min(a.y, b.y) - reach)), y1 = LONG(std::ceil(std::max(a.y, b.y) + reach));
            for (LONG y = std::max(y0, c->top); y <= std::min(y1, c->top + c->height - 1); ++y)
                for (LONG x = std::max(x0, c->left); x <= std::min(x1, c->left + c->width - 1); ++x) {
                    const double px = x - a.x, py = y - a.y;
                    if (len2 == 0) {
                        // A figure of one point: a dot under a round or square pen.
                        const bool dot = pen.cap == ENDCAP_ROUND ? std::hypot(px, py) < h
                                         : pen.cap == ENDCAP_SQUARE
                                             ? px >= -h && px < h && py >= -h && py < h
                                             : false;
                        if (dot && (startsOpen || endsOpen)) c->Set(x, y);
                        continue;
                    }
                    const double t = (px * dx + py * dy) / len2;
                    // Across the line, measured the same way whichever way
                    // the segment runs (leftward, or downward when level).
                    const double sense = (dx > 0 || (dx == 0 && dy < 0)) ? -1 : 1;
                    const double across = sense * (px * dy - py * dx) / len;
                    bool in;
                    if (t >= 0 && t <= 1) {
                        in = across >= -h && across < h;
                    } else if ((t < 0 && startsOpen) || (t > 1 && endsOpen)) {
                        const double beyond = t < 0 ? -t * len : (t - 1) * len;
                        const PointD e = t < 0 ? a : b;
                        in = pen.cap == ENDCAP_ROUND    ? std::hypot(x - e.x, y - e.y) < h
                             : pen.cap == ENDCAP_SQUARE ? beyond <= h && across >= -h && across < h
                                                        : false;
                    } else {
                        // A corner: round here, bevel and miter below.
                        const PointD e = t < 0 ? a : b;
                        in = pen.join == JOIN_ROUND && std::hypot(x - e.x, y - e.y) < h;
                    }
                    if (in) c->Set(x, y);
                }
        }
        if (pen.join == JOIN_ROUND || n < 2) continue;
        for (size_t i = f.closed ? 0 : 1; i < (f.closed ? n : n - 1); ++i)
            CoverJoin(f.points[(i + n - 1) % n], f.points[i], f.points[(i + 1) % n], pen, c);
    }
}

// Binary raster operation CODE (1..16) of pen P over page D.
ULONG Rop2(ULONG code, ULONG p, ULONG d) {
    const ULONG table = (code - 1) & 15;
    ULONG r = 0;
    for (ULONG i = 0; i < 4; ++i)
        if (table & (1u << i)) r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
    return r;
}

// Paints the covered pixels (inside the clip) with the brush under MIX.
void Paint(Surface& s, const Coverage& c, const Clip* clip, const Brush& brush, POINTL origin, MIX mix) {
    const std::vector<RECTL> rects = ClipRects(clip);
    const bool clipAll = clip && clip->co.iDComplexity != DC_TRIVIAL && rects.empty();
    if (clipAll) return;
    const ULONG mask = FormatMask(s.format);
    ULONG code = mix & 0xFF;
    if (code < R2_BLACK || code > R2_WHITE) code = R2_COPYPEN;
    for (LONG y = c.top; y < c.top + c.height; ++y)
        for (LONG x = c.left; x < c.left + c.width; ++x) {
            if (!c.bits[size_t(y - c.top) * size_t(c.width) + size_t(x - c.left)]) continue;
            if (!rects.empty()) {
                bool inside = false;
                for (const RECTL& r : rects)
                    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) inside = true;
                if (!inside) continue;
            }
            const ULONG p = BrushPixel(brush, s, origin, x, y);
            PutPixel(s, x, y, Rop2(code, p, GetPixel(s, x, y)) & mask);
        }
}

// The pen of a stroke; false for a style the engine does not draw (the
// styles of cosmetic lines, whose steps depend on the device).
bool PenOf(const LINEATTRS& la, const Xform* xform, Pen* pen) {
    const bool styled = la.cstyle != 0 && la.pstyle;
    if (!(la.fl & LA_GEOMETRIC)) {
        if (styled || (la.fl & LA_STYLED)) return false;
        *pen = Pen{};
        return true;
    }
    double scale = 1;
    if (xform) scale = std::sqrt(std::fabs(double(xform->m.eM11) * xform->m.eM22 - double(xform->m.eM12) * xform->m.eM21));
    if (styled) {
        if (la.cstyle > 1024) return false;
        for (ULONG i = 0; i < la.cstyle; ++i) pen->style.push_back(std::max(double(la.pstyle[i].e), 0.0) * scale);
        pen->gapFirst = (la.fl & LA_STARTGAP) != 0;
    }
    const double width = std::max(double(la.elWidth.e) * scale, 1.0);
    pen->half = width / 2;
    pen->cap = la.iEndCap;
    pen->join = la.iJoin;
    pen->miterLimit = std::max(double(la.eMiterLimit), 1.0);
    return true;
}

// The checks every path call starts with; null surface etc. are faults.
struct PathCall {
    const char* call;
    Surface* surface = nullptr;
    Path* path = nullptr;
    Clip* clip = nullptr;
};
bool Begin(PathCall& c, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco) {
    c.surface = FindSurface(pso);
    if (!c.surface) return Fault(c.call, "unknown surface");
    if (c.surface->device) return Fault(c.call, "device surface without pixels");
    c.path = FindPath(ppo);
    if (!c.path) return Fault(c.call, "path the engine never handed out");
    if (pco && !(c.clip = FindClip(pco))) return Fault(c.call, "clip object the engine never handed out");
    return true;
}
bool BrushOf(const char* call, BRUSHOBJ* pbo, Brush** out) {
    *out = pbo ? FindBrush(pbo) : nullptr;
    if (!*out) return Fault(call, pbo ? "brush the engine never handed out" : "no brush");
    return true;
}

// The pen of a stroke's line attributes and transform (faults for a missing
// or unknown one); false, logged, for what the engine does not draw, and
// when the path calls are set to fail.
bool PenFor(const char* call, const LINEATTRS* la, XFORMOBJ* pxo, Pen* pen) {
    if (!la) return Fault(call, "no line attributes");
    Xform* xform = pxo ? FindXform(pxo) : nullptr;
    if (pxo && !xform) return Fault(call, "transform the engine never handed out");
    if (!Config().pathAnswer) return false;
    if (!PenOf(*la, xform, pen)) {
        LogCall(call, "styled lines are not drawn");
        return false;
    }
    return true;
}

void Fill(PathCall& c, const std::vector<Figure>& figures, const Brush& brush, POINTL origin, MIX mix, FLONG options) {
    double l, t, r, b;
    Extent(figures, 0, &l, &t, &r, &b);
    Coverage cover(*c.surface, l, t, r, b);
    CoverFill(figures, (options & FP_WINDINGMODE) != 0, &cover);
    Paint(*c.surface, cover, c.clip, brush, origin, mix);
}

void Stroke(PathCall& c, const std::vector<Figure>& figures, const Pen& pen, const Brush& brush, POINTL origin,
            MIX mix) {
    double l, t, r, b;
    // Square caps reach half a width past the end diagonally, miters up to
    // their limit.
    const double reach = pen.join == JOIN_MITER ? std::max(pen.miterLimit, 1.5) : 1.5;
    Extent(figures, pen.half * reach + 1, &l, &t, &r, &b);
    Coverage cover(*c.surface, l, t, r, b);
    CoverStroke(pen.style.empty() ? figures : Dashes(figures, pen), pen, &cover);
    Paint(*c.surface, cover, c.clip, brush, origin, mix);
}

}  // namespace
}  // namespace vx::engine

using namespace vx::engine;

GDIENGAPI BOOL APIENTRY EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                                      POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("EngStrokePath", Fmt("mix 0x%x", mix))) return FALSE;
    PathCall c{"EngStrokePath"};
    if (!Begin(c, pso, ppo, pco)) return FALSE;
    Brush* brush;
    if (!BrushOf(c.call, pbo, &brush)) return FALSE;
    Pen pen;
    if (!PenFor(c.call, plineattrs, pxo, &pen)) return FALSE;
    Stroke(c, Flatten(*c.path), pen, *brush, pptlBrushOrg ? *pptlBrushOrg : POINTL{0, 0}, mix);
    return TRUE;
}

GDIENGAPI BOOL APIENTRY EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                                    MIX mix, FLONG flOptions) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("EngFillPath", Fmt("mix 0x%x options 0x%x", mix, flOptions))) return FALSE;
    PathCall c{"EngFillPath"};
    if (!Begin(c, pso, ppo, pco)) return FALSE;
    Brush* brush;
    if (!BrushOf(c.call, pbo, &brush)) return FALSE;
    if (!Config().pathAnswer) return FALSE;
    Fill(c, Flatten(*c.path), *brush, pptlBrushOrg ? *pptlBrushOrg : POINTL{0, 0}, mix, flOptions);
    return TRUE;
}

GDIENGAPI BOOL APIENTRY EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                             BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                             POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("EngStrokeAndFillPath", Fmt("mix 0x%x options 0x%x", mixFill, flOptions))) return FALSE;
    PathCall c{"EngStrokeAndFillPath"};
    if (!Begin(c, pso, ppo, pco)) return FALSE;
    Brush *pen, *fill;
    if (!BrushOf(c.call, pboStroke, &pen) || !BrushOf(c.call, pboFill, &fill)) return FALSE;
    Pen stroke;
    if (!PenFor(c.call, plineattrs, pxo, &stroke)) return FALSE;
    const std::vector<Figure> figures = Flatten(*c.path);
    const POINTL origin = pptlBrushOrg ? *pptlBrushOrg : POINTL{0, 0};
    Fill(c, figures, *fill, origin, mixFill, flOptions);
    Stroke(c, figures, stroke, *pen, origin, mixFill);
    return TRUE;
}
