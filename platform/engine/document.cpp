// Documents played through a driver or onto the engine's own bitmap (see
// document.h). The objects of each call are built the same way for both, so
// the two pictures differ only in who drew them.
#include "document.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

#include "engine_internal.h"

namespace vx::engine {
namespace {

constexpr LONG kHatchSize = 8;
// The raster operations that copy the source and nothing else.
constexpr ROP4 kSourceCopy = 0xCCCC;

// True for a pixel on a line of the 8 x 8 hatch STYLE.
bool HatchLine(ULONG style, LONG x, LONG y) {
    // The horizontal line is row 4 (kHatchSize / 2), the vertical line column 4, the forward
    // diagonal where x equals y, and the backward one where x + y is 7; HS_CROSS at (4, 0) is on,
    // at (3, 0) off.
    const bool horizontal = y == kHatchSize / 2, vertical = x == kHatchSize / 2;
    const bool forward = x == y, backward = x + y == kHatchSize - 1;
    switch (style) {
        case HS_HORIZONTAL: return horizontal;
        case HS_VERTICAL: return vertical;
        case HS_FDIAGONAL: return forward;
        case HS_BDIAGONAL: return backward;
        case HS_CROSS: return horizontal || vertical;
        case HS_DIAGCROSS: return forward || backward;
        // A style outside the six gives an all-background pattern; CheckDocument refuses those
        // styles before any call is played.
        default: return false;
    }
}

// Puts the smaller coordinate first so mirrored targets can be compared and tested: {10, 0, 2, 5}
// becomes {2, 0, 10, 5}.
RECTL OrderedRect(const RECTL& r) {
    return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                 std::max(r.top, r.bottom)};
}

// Right and bottom may equal the size, so {0, 0, 100, 50} fits a 100 x 50 page; an empty rectangle
// (left equal to right) also passes.
bool Within(const RECTL& r, LONG width, LONG height) {
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left <= r.right &&
           r.top <= r.bottom;
}

// A bitmap of the engine, locked while it lives.
struct OwnedBitmap {
    HSURF handle = nullptr;
    SURFOBJ* so = nullptr;
    OwnedBitmap() = default;
    // Stride 0 and no pixel pointer let the engine allocate the memory; when creation fails,
    // handle and so stay null and every caller checks so.
    OwnedBitmap(LONG w, LONG h, ULONG format, FLONG fl) {
        handle = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{w, h}, 0, format, fl, nullptr));
        so = handle ? EngLockSurface(handle) : nullptr;
    }
    // A bottom-up 24-bit bitmap over a picture's memory.
    OwnedBitmap(LONG w, LONG h, BYTE* dib) {
        // Wraps the picture's memory without copying, with the row stride DibStride gives for the
        // width; no BMF_TOPDOWN, so rows run bottom-up.
        handle = reinterpret_cast<HSURF>(CreateBitmapOver(SIZEL{w, h}, BMF_24BPP, static_cast<LONG>(DibStride(w)), false, dib));
        so = handle ? EngLockSurface(handle) : nullptr;
    }
    // The surface is unlocked before its handle is deleted, the reverse of how the constructors
    // obtained them.
    ~OwnedBitmap() {
        if (so) EngUnlockSurface(so);
        if (handle) EngDeleteSurface(handle);
    }
    // Copies are refused because two owners would unlock and delete the same surface twice.
    OwnedBitmap(const OwnedBitmap&) = delete;
    OwnedBitmap& operator=(const OwnedBitmap&) = delete;
    // Row Y (0 at the top) in memory, through the scan-line origin and step
    // the surface object publishes, as a driver reads it.
    BYTE* Row(LONG y) const { return static_cast<BYTE*>(so->pvScan0) + static_cast<ptrdiff_t>(y) * so->lDelta; }
};

// A picture as an application's device-independent bitmap: 24 bits a pixel
// (blue, green, red), bottom-up; over the picture's own memory when it is one
// already.
std::unique_ptr<OwnedBitmap> PictureBitmap(const DocImage& image) {
    // A picture that already has DIB memory is drawn straight from it.
    if (image.dib) {
        auto b = std::make_unique<OwnedBitmap>(image.width, image.height, image.dib);
        return b->so ? std::move(b) : nullptr;
    }
    // Flags 0 make this copy bottom-up like an application's DIB; Row follows the surface's own
    // lDelta, so filling from the top still lands correctly.
    auto b = std::make_unique<OwnedBitmap>(image.width, image.height, BMF_24BPP, 0);
    if (!b->so) return nullptr;
    for (LONG y = 0; y < image.height; ++y) {
        BYTE* row = b->Row(y);
        // RGB input is tightly packed R, G, B rows from the top; bytes 0x10, 0x20, 0x30 are stored
        // as 0x30, 0x20, 0x10 (blue first).
        if (image.rgb) {
            const BYTE* from = image.rgb + static_cast<size_t>(y) * static_cast<size_t>(image.width) * 3;
            for (LONG x = 0; x < image.width; ++x) {
                row[3 * x] = from[3 * x + 2];
                row[3 * x + 1] = from[3 * x + 1];
                row[3 * x + 2] = from[3 * x];
            }
            continue;
        }
        // Packed pixels are 0xRRGGBB, so the low byte is blue: 0x112233 is stored as 33, 22, 11.
        const ULONG* from = image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width);
        for (LONG x = 0; x < image.width; ++x) {
            row[3 * x] = static_cast<BYTE>(from[x]);
            row[3 * x + 1] = static_cast<BYTE>(from[x] >> 8);
            row[3 * x + 2] = static_cast<BYTE>(from[x] >> 16);
        }
    }
    return b;
}

// The objects one call hands out, released when it is done.
struct CallObjects {
    std::unique_ptr<OwnedBitmap> pattern;
    XLATEOBJ* patternXlate = nullptr;
    BRUSHOBJ* brush = nullptr;
    CLIPOBJ* clip = nullptr;
    // The brush is deleted before the translation it was built with; the pattern bitmap, a member,
    // is destroyed only after this body runs, so it outlives both.
    ~CallObjects() {
        if (brush) DeleteBrush(brush);
        if (patternXlate) DeleteXlate(patternXlate);
        if (clip) DeleteClip(clip);
    }
};

// False only when a pattern surface cannot be made; o then holds whatever was already built, and
// its destructor frees it.
bool BuildObjects(const DocCall& call, SURFOBJ* target, CallObjects& o) {
    const DocBrush& b = call.brush;
    BrushSpec spec;
    spec.target = target;
    switch (b.kind) {
        case DocBrushKind::None: break;
        // Only the low 24 bits count as colour; the high byte is dropped.
        case DocBrushKind::Solid: spec.solidColor = b.color & 0xFFFFFF; break;
        case DocBrushKind::Hatch:
            // A hatch is a monochrome 8 x 8 pattern: lines are 1 bits, whose
            // colour-table entry (1) is the brush's colour, the rest 0 bits in
            // the background colour (entry 0). A driver that realizes the
            // style itself draws its own lines in entry 1 as well.
            o.pattern = std::make_unique<OwnedBitmap>(kHatchSize, kHatchSize, BMF_1BPP, BMF_TOPDOWN);
            if (!o.pattern->so) return false;
            for (LONG y = 0; y < kHatchSize; ++y)
                for (LONG x = 0; x < kHatchSize; ++x) SetPixelAt(o.pattern->so, x, y, HatchLine(b.hatch, x, y) ? 1 : 0);
            // Index 0 of the table is the background colour and index 1 the hatch colour, matching
            // the 1 bits set above.
            o.patternXlate = CreateXlate(0, PAL_INDEXED, PAL_BGR, {b.back & 0xFFFFFF, b.color & 0xFFFFFF});
            spec.pattern = o.pattern->so;
            spec.xlate = o.patternXlate;
            spec.hatch = b.hatch;
            break;
        case DocBrushKind::Pattern:
            o.pattern = std::make_unique<OwnedBitmap>(b.patternWidth, b.patternHeight, b.patternFormat, BMF_TOPDOWN);
            if (!o.pattern->so) return false;
            for (LONG y = 0; y < b.patternHeight; ++y)
                for (LONG x = 0; x < b.patternWidth; ++x)
                    SetPixelAt(o.pattern->so, x, y, b.pattern[static_cast<size_t>(y) * b.patternWidth + x]);
            // A 1-bit pattern maps index 0 to the brush colour and index 1 to the background
            // colour; a 24-bit pattern gets no translation, and its values are stored as given.
            if (b.patternFormat == BMF_1BPP)
                o.patternXlate = CreateXlate(0, PAL_INDEXED, PAL_BGR, {b.color & 0xFFFFFF, b.back & 0xFFFFFF});
            spec.pattern = o.pattern->so;
            spec.xlate = o.patternXlate;
            // Not one of the hatch styles: the pattern surface is the brush.
            spec.hatch = HS_DDI_MAX;
            break;
    }
    // A call without a brush passes a null BRUSHOBJ to the drawing call.
    if (b.kind != DocBrushKind::None) o.brush = CreateBrush(spec);
    // One rectangle becomes a DC_RECT clip; several become DC_COMPLEX with their union as bounds,
    // so {0,0,10,10} and {20,5,30,15} give bounds {0,0,30,15}; no rectangles leave clip null.
    if (call.clip.size() == 1) {
        o.clip = CreateClip(DC_RECT, call.clip[0]);
    } else if (!call.clip.empty()) {
        RECTL bounds = call.clip[0];
        for (const RECTL& r : call.clip) {
            bounds.left = std::min(bounds.left, r.left);
            bounds.top = std::min(bounds.top, r.top);
            bounds.right = std::max(bounds.right, r.right);
            bounds.bottom = std::max(bounds.bottom, r.bottom);
        }
        o.clip = CreateClip(DC_COMPLEX, bounds, call.clip);
    }
    return true;
}

// Where the calls of a document go.
struct Sink {
    // Exactly one of session and bitmap is set; session takes precedence in every forwarding
    // method.
    Session* session = nullptr;  // through the driver
    SURFOBJ* bitmap = nullptr;   // else onto this bitmap by the engine
    // A band of the page: the page's calls are moved by -SHIFT onto the band
    // surface and cut at its edges; brushes stay tiled from the page's origin.
    bool band = false;
    POINTL shift{0, 0};
    // Moving the origin by -SHIFT keeps patterns aligned to the page: a band at y = 1000 tiles
    // from (0, -1000).
    POINTL BrushOrigin() const { return POINTL{-shift.x, -shift.y}; }
    SURFOBJ* Target() const { return session ? session->Surface() : bitmap; }
    // Each method passes null for the parameters documents never use (mask, translation, mask
    // origin), with the same order on both paths.
    BOOL BitBlt(SURFOBJ* src, CLIPOBJ* pco, RECTL* dest, POINTL* srcAt, BRUSHOBJ* pbo, POINTL* org, ROP4 rop) const {
        if (session) return session->BitBlt(src, nullptr, pco, nullptr, dest, srcAt, nullptr, pbo, org, rop);
        return EngBitBlt(bitmap, src, nullptr, pco, nullptr, dest, srcAt, nullptr, pbo, org, rop);
    }
    BOOL StretchBlt(SURFOBJ* src, CLIPOBJ* pco, COLORADJUSTMENT* pca, POINTL* htOrg, RECTL* dest, RECTL* source,
                    ULONG mode) const {
        if (session) return session->StretchBlt(src, nullptr, pco, nullptr, pca, htOrg, dest, source, nullptr, mode);
        return EngStretchBlt(bitmap, src, nullptr, pco, nullptr, pca, htOrg, dest, source, nullptr, mode);
    }
    BOOL StrokePath(PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pen, POINTL* org, LINEATTRS* la, MIX mix) const {
        if (session) return session->StrokePath(ppo, pco, nullptr, pen, org, la, mix);
        return EngStrokePath(bitmap, ppo, pco, nullptr, pen, org, la, mix);
    }
    BOOL FillPath(PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* fill, POINTL* org, MIX mix, FLONG options) const {
        if (session) return session->FillPath(ppo, pco, fill, org, mix, options);
        return EngFillPath(bitmap, ppo, pco, fill, org, mix, options);
    }
    BOOL StrokeAndFillPath(PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pen, LINEATTRS* la, BRUSHOBJ* fill, POINTL* org,
                           MIX mix, FLONG options) const {
        if (session) return session->StrokeAndFillPath(ppo, pco, nullptr, pen, la, fill, org, mix, options);
        return EngStrokeAndFillPath(bitmap, ppo, pco, nullptr, pen, la, fill, org, mix, options);
    }
    BOOL StretchBltROP(SURFOBJ* src, CLIPOBJ* pco, COLORADJUSTMENT* pca, POINTL* htOrg, RECTL* dest, RECTL* source,
                       ULONG mode, BRUSHOBJ* pbo, ROP4 rop) const {
        if (session)
            return session->StretchBltROP(src, nullptr, pco, nullptr, pca, htOrg, dest, source, nullptr, mode, pbo,
                                          rop);
        return EngStretchBltROP(bitmap, src, nullptr, pco, nullptr, pca, htOrg, dest, source, nullptr, mode, pbo, rop);
    }
    BOOL TextOut(STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* opaque, BRUSHOBJ* fore, BRUSHOBJ* back,
                 POINTL* org, MIX mix) const {
        if (session) return session->TextOut(pstro, pfo, pco, nullptr, opaque, fore, back, org, mix);
        return EngTextOut(bitmap, pstro, pfo, pco, nullptr, opaque, fore, back, org, mix);
    }
};

// ---- bands ----

RECTL Moved(const RECTL& r, const POINTL& by) { return RECTL{r.left - by.x, r.top - by.y, r.right - by.x, r.bottom - by.y}; }
POINTL Moved(const POINTL& p, const POINTL& by) { return POINTL{p.x - by.x, p.y - by.y}; }

// Half-open overlap test: rectangles that only share an edge, such as {0,0,10,10} and
// {10,0,20,10}, do not meet.
bool Meets(const RECTL& a, const RECTL& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// CALL as the band at SHIFT of SIZE gets it: moved by -SHIFT, its clip cut
// to the band (the band itself when it had none). False when nothing of it
// can fall on the band.
bool OnBand(const DocCall& call, const POINTL& shift, SIZEL size, DocCall* out) {
    const RECTL band{0, 0, size.cx, size.cy};
    const RECTL dest = Moved(OrderedRect(call.dest), shift);
    // An opaque line of text fills its background box, which may reach past
    // its ink; the engine cuts it to the band.
    const bool opaqueText = call.kind == DocCall::Text && call.text.opaque;
    // Other calls are tested with their target only; an opaque text run goes on even when its
    // target misses the band.
    if (!opaqueText && !Meets(dest, band)) return false;
    *out = call;
    // The target is moved without ordering, so a mirrored stretch stays mirrored.
    out->dest = Moved(call.dest, shift);
    out->clip.clear();
    // Each clip rectangle is cut to the band: with a 100-row band at y = 100, {0,50,200,180} moves
    // to {0,-50,200,80} and is cut to {0,0,200,80}.
    for (const RECTL& r : call.clip) {
        RECTL m = Moved(r, shift);
        m.left = std::max(m.left, band.left);
        m.top = std::max(m.top, band.top);
        m.right = std::min(m.right, band.right);
        m.bottom = std::min(m.bottom, band.bottom);
        if (m.left < m.right && m.top < m.bottom) out->clip.push_back(m);
    }
    // Every clip rectangle fell off the band, so nothing of the call can be drawn there.
    if (!call.clip.empty() && out->clip.empty()) return false;
    // An unclipped call is clipped to the band so nothing is drawn past the band surface.
    if (call.clip.empty()) out->clip.push_back(band);
    // Path points are moved too, because paths carry their own coordinates besides dest.
    for (DocFigure& f : out->path.figures) {
        f.start = Moved(f.start, shift);
        for (DocSegment& seg : f.segments)
            for (POINTL& p : seg.p) p = Moved(p, shift);
    }
    // The origin is moved for every call; only text calls read it.
    out->text.origin = Moved(call.text.origin, shift);
    return true;
}

// ---- paths ----

POINTFIX Fix(const POINTL& p) { return POINTFIX{p.x * 16, p.y * 16}; }

// A path's figures as the engine hands them out: each figure a batch per run
// of lines or of curves, the first beginning the sub-path with its start
// point, the last ending it (and closing it when the figure is closed).
std::vector<PathBatch> PathBatches(const DocPath& path) {
    // Points are converted to 28.4 fixed point by multiplying by 16, so (3, 2) becomes (48, 32).
    std::vector<PathBatch> batches;
    for (const DocFigure& f : path.figures) {
        PathBatch b;
        b.flags = PD_BEGINSUBPATH;
        b.points.push_back(Fix(f.start));
        for (size_t i = 0; i < f.segments.size(); ++i) {
            const DocSegment& seg = f.segments[i];
            // PD_BEZIERS on the batch under construction tells whether it is a curve run.
            const bool bezierRun = (b.flags & PD_BEZIERS) != 0;
            // A batch holding only the figure's start point counts as empty, so the first segment
            // sets its kind instead of splitting it off.
            const bool empty = b.points.size() == ((b.flags & PD_BEGINSUBPATH) ? 1u : 0u);
            // A change between lines and curves closes the batch; the next batch has no
            // PD_BEGINSUBPATH. Start, line, line, curve gives {BEGIN: start, p1, p2} then
            // {BEZIERS, END: three points}.
            if (!empty && bezierRun != seg.bezier) {
                batches.push_back(std::move(b));
                b = PathBatch{};
            }
            if (seg.bezier) b.flags |= PD_BEZIERS;
            for (int k = 0; k < (seg.bezier ? 3 : 1); ++k) b.points.push_back(Fix(seg.p[k]));
        }
        batches.push_back(std::move(b));
        // The last batch ends the figure, even a figure with no segments, which becomes a single
        // batch with both begin and end flags.
        batches.back().flags |= PD_ENDSUBPATH | (f.closed ? PD_CLOSEFIGURE : 0);
    }
    return batches;
}

// The pen's line attributes; STYLE holds the dashes they point to.
LINEATTRS PenAttributes(const DocPath& path, std::vector<FLOAT_LONG>* style) {
    LINEATTRS la{};
    la.eMiterLimit = 10.0f;
    // A width of 0 or less means a cosmetic one-pixel pen, which takes no join, cap or dashes.
    if (path.penWidth <= 0) {
        la.elWidth.l = 1;
        return la;
    }
    la.fl = LA_GEOMETRIC;
    la.elWidth.e = static_cast<FLOAT>(path.penWidth);
    la.iJoin = path.join;
    la.iEndCap = path.cap;
    // The dashes are stored as floats in the caller's vector and pstyle points into it, so that
    // vector must live, unchanged in size, until the call is done.
    for (LONG d : path.dashes) style->push_back(FLOAT_LONG{.e = static_cast<FLOAT>(d)});
    if (!style->empty()) {
        la.cstyle = static_cast<ULONG>(style->size());
        la.pstyle = style->data();
    }
    return la;
}

BRUSHOBJ* SolidBrush(ULONG color, SURFOBJ* target) {
    BrushSpec spec;
    spec.solidColor = color & 0xFFFFFF;
    spec.target = target;
    return CreateBrush(spec);
}

// A path call with its own path object and solid brushes.
BOOL PlayPath(const DocCall& call, const Sink& sink, CLIPOBJ* clip) {
    const DocPath& p = call.path;
    PATHOBJ* ppo = CreatePath(PathBatches(p));
    BRUSHOBJ* pen = SolidBrush(p.penColor, sink.Target());
    BRUSHOBJ* fill = SolidBrush(p.fillColor, sink.Target());
    std::vector<FLOAT_LONG> style;
    LINEATTRS la = PenAttributes(p, &style);
    POINTL origin = sink.BrushOrigin();
    // Winding or alternate filling, used by both fill operations.
    const FLONG options = p.winding ? FP_WINDINGMODE : FP_ALTERNATEMODE;
    BOOL ok = FALSE;
    switch (p.op) {
        case DocPath::Stroke: ok = sink.StrokePath(ppo, clip, pen, &origin, &la, p.mix); break;
        case DocPath::Fill: ok = sink.FillPath(ppo, clip, fill, &origin, p.mix, options); break;
        case DocPath::StrokeAndFill: ok = sink.StrokeAndFillPath(ppo, clip, pen, &la, fill, &origin, p.mix, options); break;
    }
    // The last error is saved first because deleting the objects may overwrite it, and Play
    // reports it to its caller after a failure.
    const DWORD error = GetLastError();
    DeleteBrush(fill);
    DeleteBrush(pen);
    DeletePathObject(ppo);
    SetLastError(error);
    return ok;
}

// The font objects of a document's text, one for each font, as the engine
// keeps one realization of a font for the calls that use it.
class TextFonts {
public:
    ~TextFonts() {
        for (auto& [key, pfo] : fonts_) DeleteFont(pfo);
    }
    // Calls with the same family, weight, slant, height and escapement share one FONTOBJ and its
    // realized glyphs.
    FONTOBJ* For(const DocText& t) {
        const Key key{t.family, t.bold, t.italic, t.height, t.escapement};
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        TrueTypeSpec spec;
        spec.family = t.family;
        spec.bold = t.bold;
        spec.italic = t.italic;
        spec.height = t.height;
        spec.escapement = t.escapement;
        FONTOBJ* pfo = CreateTrueTypeFont(spec);
        // A failed realization is not cached, so each call that uses it tries again and fails
        // again.
        if (pfo) fonts_[key] = pfo;
        return pfo;
    }

private:
    using Key = std::tuple<std::u16string, bool, bool, LONG, double>;
    std::map<Key, FONTOBJ*> fonts_;
};

// A text call: the string in its font, with its background box as the
// opaque rectangle when asked (cut to the page).
BOOL PlayText(const DocCall& call, const Sink& sink, TextFonts& fonts, CLIPOBJ* clip) {
    const DocText& t = call.text;
    FONTOBJ* pfo = fonts.For(t);
    // A font that cannot be realized fails the call with ERROR_INVALID_PARAMETER; nothing has been
    // created yet.
    if (!pfo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    STROBJ* pstro = CreateTextString(pfo, t.text, t.origin);
    if (!pstro) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BrushSpec fore, back;
    fore.solidColor = t.color & 0xFFFFFF;
    back.solidColor = t.back & 0xFFFFFF;
    BRUSHOBJ* pf = CreateBrush(fore);
    // A background brush exists only for opaque text; otherwise TextOut gets neither a background
    // brush nor an opaque rectangle.
    BRUSHOBJ* pb = t.opaque ? CreateBrush(back) : nullptr;
    // The target is the band surface when banding, so the box is cut to the band: {-5, 10, 300,
    // 40} on a 200-wide target becomes {0, 10, 200, 40}.
    const SIZEL page = sink.Target()->sizlBitmap;
    RECTL box = pstro->rclBkGround;
    box.left = std::clamp<LONG>(box.left, 0, page.cx);
    box.right = std::clamp<LONG>(box.right, 0, page.cx);
    box.top = std::clamp<LONG>(box.top, 0, page.cy);
    box.bottom = std::clamp<LONG>(box.bottom, 0, page.cy);
    POINTL origin = sink.BrushOrigin();
    // R2_COPYPEN in both the foreground and the background byte of the mix.
    const BOOL ok = sink.TextOut(pstro, pfo, clip, t.opaque ? &box : nullptr, pf, pb, &origin, R2_COPYPEN | R2_COPYPEN << 8);
    const DWORD error = GetLastError();
    if (pb) DeleteBrush(pb);
    DeleteBrush(pf);
    DeleteString(pstro);
    SetLastError(error);
    return ok;
}

// Why a path call is not well formed for its target, or empty.
std::string PathProblem(const DocCall& c) {
    const DocPath& p = c.path;
    if (p.figures.empty()) return "a path without figures";
    // A width of 0 is allowed (a cosmetic pen); negative widths and widths above 1000 are refused.
    if (p.penWidth < 0 || p.penWidth > 1000) return Fmt("pen width %d", p.penWidth);
    if (p.join > JOIN_MITER || p.cap > ENDCAP_BUTT) return "unknown join or cap";
    // The low byte of the mix must be one of the binary raster operations from R2_BLACK to
    // R2_WHITE.
    if ((p.mix & 0xFF) < R2_BLACK || (p.mix & 0xFF) > R2_WHITE) return Fmt("mix 0x%x", p.mix);
    if (!p.dashes.empty() && (p.penWidth <= 0 || p.dashes.size() > 32)) return "dashes of a cosmetic pen, or too many";
    for (LONG d : p.dashes)
        if (d < 0 || d > 10000) return Fmt("a dash of %d pixels", d);
    const RECTL d = OrderedRect(c.dest);
    // Points must stay half the pen width (rounded up) plus one pixel inside the target: with pen
    // 5 the margin is 4, so a {0,0,100,100} target accepts x and y from 4 to 96.
    const LONG margin = (p.penWidth + 1) / 2 + 1;
    auto inside = [&](const POINTL& q) {
        return q.x >= d.left + margin && q.x <= d.right - margin && q.y >= d.top + margin && q.y <= d.bottom - margin;
    };
    for (const DocFigure& f : p.figures) {
        if (!inside(f.start)) return "a path point outside its target";
        for (const DocSegment& seg : f.segments)
            for (int k = 0; k < (seg.bezier ? 3 : 1); ++k)
                if (!inside(seg.p[k])) return "a path point outside its target";
    }
    // The empty string means the path is well formed.
    return "";
}

bool Play(const Document& doc, const Sink& sink, size_t* failed) {
    // Every picture is built once before any call; if one cannot be made, nothing is drawn and
    // failed is left unset.
    std::vector<std::unique_ptr<OwnedBitmap>> pictures;
    for (const DocImage& image : doc.images) {
        pictures.push_back(PictureBitmap(image));
        if (!pictures.back()) return false;
    }
    // Halftoning with the colours as they are: gammas and reference white at
    // 1.0 (10,000), nothing else changed.
    COLORADJUSTMENT neutral{};
    neutral.caSize = sizeof neutral;
    neutral.caRedGamma = neutral.caGreenGamma = neutral.caBlueGamma = 10000;
    neutral.caReferenceWhite = 10000;
    TextFonts fonts;
    DocCall moved;
    for (size_t i = 0; i < doc.calls.size(); ++i) {
        // While banding, calls that miss the band are skipped; moved is overwritten for each call
        // that meets it.
        if (sink.band && !OnBand(doc.calls[i], sink.shift, sink.Target()->sizlBitmap, &moved)) continue;
        const DocCall& call = sink.band ? moved : doc.calls[i];
        // The objects are freed at the end of each iteration, after the call that used them.
        CallObjects o;
        if (!BuildObjects(call, sink.Target(), o)) {
            if (failed) *failed = i;
            return false;
        }
        // Copies because the engine and driver calls take non-const pointers.
        RECTL dest = call.dest;
        POINTL origin = sink.BrushOrigin();
        BOOL ok;
        if (call.kind == DocCall::Text) {
            ok = PlayText(call, sink, fonts, o.clip);
        } else if (call.kind == DocCall::Fill) {
            ok = sink.BitBlt(nullptr, o.clip, &dest, nullptr, o.brush, &origin, call.rop4);
        } else if (call.kind == DocCall::Path) {
            ok = PlayPath(call, sink, o.clip);
        } else {
            SURFOBJ* src = pictures[call.image]->so;
            RECTL source = call.source;
            // An inverted target cannot be drawn by a plain blit, which only copies one-to-one.
            const bool mirrored = dest.left > dest.right || dest.top > dest.bottom;
            const bool sameSize = dest.right - dest.left == source.right - source.left &&
                                  dest.bottom - dest.top == source.bottom - source.top;
            POINTL htOrg = sink.BrushOrigin();
            COLORADJUSTMENT* pca = call.mode == HALFTONE ? &neutral : nullptr;
            // Unscaled, unmirrored pictures take BitBlt with the source's top-left corner as the
            // source point.
            if (!mirrored && sameSize) {
                POINTL at{source.left, source.top};
                ok = sink.BitBlt(src, o.clip, &dest, &at, o.brush, &origin, call.rop4);
            } else if (call.rop4 == kSourceCopy) {
                ok = sink.StretchBlt(src, o.clip, pca, &htOrg, &dest, &source, call.mode);
            } else {
                ok = sink.StretchBltROP(src, o.clip, pca, &htOrg, &dest, &source, call.mode, o.brush, call.rop4);
            }
        }
        if (!ok) {
            // The error is kept so writing the failed index cannot change what the caller reads.
            const DWORD error = GetLastError();
            if (failed) *failed = i;
            SetLastError(error);
            return false;
        }
    }
    return true;
}

}  // namespace

// Checks every picture, then every call in order, and stops at the first problem, writing it to
// WHY when given.
bool CheckDocument(const Document& doc, SIZEL page, std::string* why) {
    auto wrong = [&](size_t i, const std::string& what) {
        if (why) *why = Fmt("call %zu: ", i) + what;
        return false;
    };
    for (size_t n = 0; n < doc.images.size(); ++n) {
        const DocImage& im = doc.images[n];
        // Packed pixels must number exactly width times height; RGB or DIB pictures are taken at
        // their stated size.
        if (im.width <= 0 || im.height <= 0 ||
            (!im.rgb && !im.dib && im.pixels.size() != static_cast<size_t>(im.width) * static_cast<size_t>(im.height))) {
            if (why) *why = Fmt("picture %zu: %dx%d with %zu pixels", n, im.width, im.height, im.pixels.size());
            return false;
        }
    }
    for (size_t i = 0; i < doc.calls.size(); ++i) {
        const DocCall& c = doc.calls[i];
        for (const RECTL& r : c.clip)
            if (!Within(r, page.cx, page.cy)) return wrong(i, "clip " + RectText(r) + " off the page");
        // The target is ordered first, so mirrored targets are checked like plain ones.
        if (!Within(OrderedRect(c.dest), page.cx, page.cy)) return wrong(i, "target " + RectText(c.dest) + " off the page");
        if (c.kind == DocCall::Text) {
            const DocText& t = c.text;
            // The same range that CreateTrueTypeFont accepts, so a text call cannot fail only
            // because of its size.
            if (t.height < 1 || t.height > 32767) return wrong(i, Fmt("text height %d", t.height));
            if (t.origin.x < 0 || t.origin.y < 0 || t.origin.x > page.cx || t.origin.y > page.cy)
                return wrong(i, Fmt("text origin (%d, %d) off the page", t.origin.x, t.origin.y));
            // Text calls use no brush, so brush checks are skipped for them.
            continue;
        }
        const DocBrush& b = c.brush;
        if (b.kind == DocBrushKind::Hatch && b.hatch >= HS_DDI_MAX) return wrong(i, Fmt("no hatch style %u", b.hatch));
        if (b.kind == DocBrushKind::Pattern &&
            ((b.patternFormat != BMF_1BPP && b.patternFormat != BMF_24BPP) || b.patternWidth <= 0 ||
             b.patternHeight <= 0 ||
             b.pattern.size() != static_cast<size_t>(b.patternWidth) * static_cast<size_t>(b.patternHeight)))
            return wrong(i, "pattern of the wrong size or format");
        if (c.kind == DocCall::Fill) {
            if (b.kind == DocBrushKind::None) return wrong(i, "a fill without a brush");
            continue;
        }
        if (c.kind == DocCall::Path) {
            const std::string problem = PathProblem(c);
            if (!problem.empty()) return wrong(i, problem);
            continue;
        }
        // Any call that is not text, fill or path draws a picture, which must exist.
        if (c.image >= doc.images.size()) return wrong(i, Fmt("no picture %zu", c.image));
        const DocImage& im = doc.images[c.image];
        const RECTL& s = c.source;
        // The source must be non-empty and upright, so only the target can mirror a picture.
        if (s.left >= s.right || s.top >= s.bottom || !Within(s, im.width, im.height))
            return wrong(i, "source " + RectText(s) + " not inside the picture");
    }
    return true;
}

bool PlayDocument(const Document& doc, Session& session, size_t* failed) {
    std::string why;
    // The document is checked against the whole page, not the band, so a page is valid whichever
    // band is being drawn.
    if (!session.Surface() || !CheckDocument(doc, session.PageSize(), &why)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    Sink sink;
    sink.session = &session;
    // Banding and the band's origin come from the session, so the same document can be played
    // again for each band.
    sink.band = session.Banding();
    sink.shift = session.BandOrigin();
    return Play(doc, sink, failed);
}

bool DrawReference(const Document& doc, SIZEL size, std::vector<ULONG>* pixels) {
    if (!CheckDocument(doc, size, nullptr)) return false;
    // The engine's own drawing goes onto a top-down 24-bit page erased to white, the colour a
    // fresh page has.
    OwnedBitmap page(size.cx, size.cy, BMF_24BPP, BMF_TOPDOWN);
    if (!page.so) return false;
    RECTL all{0, 0, size.cx, size.cy};
    if (!EngEraseSurface(page.so, &all, 0xFFFFFF)) return false;
    Sink sink;
    sink.bitmap = page.so;
    // The reference keeps no failure index; any failed call makes the whole picture unavailable,
    // and pixels is left untouched.
    if (!Play(doc, sink, nullptr)) return false;
    // Pixels are returned row-major from the top as 0xRRGGBB, the order of the stored blue, green
    // and red bytes reversed.
    pixels->assign(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy), 0);
    for (LONG y = 0; y < size.cy; ++y) {
        const BYTE* row = page.Row(y);
        ULONG* to = pixels->data() + static_cast<size_t>(y) * static_cast<size_t>(size.cx);
        for (LONG x = 0; x < size.cx; ++x)
            to[x] = static_cast<ULONG>(row[3 * x]) | static_cast<ULONG>(row[3 * x + 1]) << 8 |
                    static_cast<ULONG>(row[3 * x + 2]) << 16;
    }
    return true;
}

}  // namespace vx::engine
