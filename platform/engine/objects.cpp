// The objects the engine hands a driver and their services: clip regions
// enumerated rectangle by rectangle, paths and strings enumerated in the
// batches a test chose, synthetic fonts with their metrics, transform and
// glyph images or outlines, brushes realized once through the driver, and
// colour translations.
#include <algorithm>
#include <cstring>

#include "engine_internal.h"

namespace vx::engine {
namespace {

// Registry of everything handed out, keyed by the address of the DDI struct embedded in each
// owner, so a service can map the driver's pointer back to its owner. Erasing an entry destroys
// the owner together with that struct. nextUniq starts at 1 and gives each new clip and colour
// translation its own iUniq.
struct Objects {
    std::map<CLIPOBJ*, std::unique_ptr<Clip>> clips;
    std::map<PATHOBJ*, std::unique_ptr<Path>> paths;
    std::map<FONTOBJ*, std::unique_ptr<Font>> fonts;
    std::map<STROBJ*, std::unique_ptr<String>> strings;
    std::map<BRUSHOBJ*, std::unique_ptr<Brush>> brushes;
    std::map<XLATEOBJ*, std::unique_ptr<Xlate>> xlates;
    std::map<XFORMOBJ*, std::unique_ptr<Xform>> xforms;
    ULONG nextUniq = 1;
};
// Allocated once and never freed, so it outlives static destruction. The lookup helpers take no
// lock; every exported service and builder below takes Lock() before touching it.
Objects& O() {
    static auto* o = new Objects;
    return *o;
}

// Answers the raw owner for k, or null when k was never registered or has already been erased.
template <class Map, class Key>
auto Find(Map& m, Key k) -> decltype(m.begin()->second.get()) {
    auto it = m.find(k);
    return it == m.end() ? nullptr : it->second.get();
}

// Derives the PATHOBJ header from the batches. PO_BEZIERS is set if any batch is a Bézier batch.
// PO_ALL_INTEGERS is set if every point is a whole pixel in 28.4 fixed point, meaning its low four
// bits are zero. cCurves counts segments, and the first point of a batch that begins a subpath is
// a start point, not a segment end. Example: a 7-point Bézier batch with PD_BEGINSUBPATH gives
// (7-1)/3 = 2 curves, and a 4-point line batch with it gives 3.
void ComputePathHeader(Path& p) {
    FLONG fl = 0;
    ULONG curves = 0;
    bool integers = true;
    for (const PathBatch& b : p.batches) {
        if (b.flags & PD_BEZIERS) fl |= PO_BEZIERS;
        size_t n = b.points.size();
        if ((b.flags & PD_BEGINSUBPATH) && n > 0) --n;
        curves += static_cast<ULONG>((b.flags & PD_BEZIERS) ? n / 3 : n);
        for (const POINTFIX& pt : b.points)
            if ((pt.x & 15) || (pt.y & 15)) integers = false;
    }
    // An empty path keeps integers true, so it reports PO_ALL_INTEGERS with cCurves 0.
    if (integers) fl |= PO_ALL_INTEGERS;
    p.po.fl = fl;
    p.po.cCurves = curves;
}

// One closed rectangle subpath in a single batch, with pixel coordinates turned into 28.4 by
// multiplying by 16. Example: (1, 2, 3, 4) gives the points (16,32), (48,32), (48,64), (16,64).
PathBatch BoxSubpath(LONG l, LONG t, LONG r, LONG b) {
    PathBatch batch;
    batch.flags = PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE;
    batch.points = {{l * 16, t * 16}, {r * 16, t * 16}, {r * 16, b * 16}, {l * 16, b * 16}};
    return batch;
}

}  // namespace

// Each lookup answers null for a pointer the registry does not hold, which the services below
// report through Fault.
Clip* FindClip(CLIPOBJ* pco) { return Find(O().clips, pco); }
Path* FindPath(PATHOBJ* ppo) { return Find(O().paths, ppo); }
Font* FindFont(FONTOBJ* pfo) { return Find(O().fonts, pfo); }
String* FindString(STROBJ* pstro) { return Find(O().strings, pstro); }
Brush* FindBrush(BRUSHOBJ* pbo) { return Find(O().brushes, pbo); }
Xlate* FindXlate(XLATEOBJ* pxlo) { return Find(O().xlates, pxlo); }
Xform* FindXform(XFORMOBJ* pxo) { return Find(O().xforms, pxo); }

// Rectangles that cover the clip: none for null or DC_TRIVIAL, the bounds alone for DC_RECT, and
// the stored list for anything else.
std::vector<RECTL> ClipRects(const Clip* c) {
    if (!c) return {};
    switch (c->co.iDComplexity) {
        case DC_TRIVIAL: return {};
        case DC_RECT: return {c->co.rclBounds};
        default: return c->rects;
    }
}

// The caller must hold Lock(). The registry owns the path, and the returned pointer stays valid
// until its entry is erased.
Path* NewPath(const std::vector<PathBatch>& batches) {
    auto p = std::make_unique<Path>();
    p->batches = batches;
    ComputePathHeader(*p);
    Path* raw = p.get();
    O().paths[&raw->po] = std::move(p);
    return raw;
}

// The glyph used when a font has no face. Width is 5 to 8 chosen by hg % 4, height is 7, the
// origin is 7 above the baseline, and the advance is one past the width. The bitmap is a one-pixel
// hollow box. Example: hg 6 gives width 7, advance 8, one byte per row and 7 bytes in all.
Glyph SyntheticGlyph(HGLYPH hg) {
    Glyph g;
    g.hg = hg;
    g.size = SIZEL{static_cast<LONG>(5 + hg % 4), 7};
    g.origin = POINTL{0, -7};
    g.advance = g.size.cx + 1;
    // Rows are padded to whole bytes, and bit 7 is the leftmost pixel, so pixel x lives in byte x
    // / 8 under mask 0x80 >> (x & 7).
    LONG rowBytes = (g.size.cx + 7) / 8;
    g.bits.assign(static_cast<size_t>(rowBytes * g.size.cy), 0);
    for (LONG y = 0; y < g.size.cy; ++y)
        for (LONG x = 0; x < g.size.cx; ++x)
            if (y == 0 || y == g.size.cy - 1 || x == 0 || x == g.size.cx - 1)
                g.bits[static_cast<size_t>(y * rowBytes + x / 8)] |= static_cast<BYTE>(0x80 >> (x & 7));
    return g;
}

// Glyphs are cached per font on first use. A glyph given in the font's spec is preloaded by
// CreateFont, so it wins over a TrueType or synthetic one.
const Glyph& GlyphOf(Font& f, HGLYPH hg) {
    auto it = f.glyphs.find(hg);
    if (it == f.glyphs.end()) it = f.glyphs.emplace(hg, f.face ? TrueTypeGlyph(f, hg) : SyntheticGlyph(hg)).first;
    return it->second;
}

// Packs a glyph into a GLYPHBITS record inside the caller's buffer. The buffer is sized in 8-byte
// units so the record is aligned, and the pointer lives until that buffer is reassigned. A noBits
// glyph gets null. A negative height counts as zero, and at least one bitmap byte is reserved.
// Only the bytes the glyph holds are copied; the rest stay zero.
GLYPHBITS* BuildGlyphBits(const Glyph& g, std::vector<uint64_t>& buffer) {
    if (g.noBits) return nullptr;
    size_t bytes = static_cast<size_t>((g.size.cx + 7) / 8) * static_cast<size_t>(std::max<LONG>(g.size.cy, 0));
    size_t total = offsetof(GLYPHBITS, aj) + std::max<size_t>(bytes, 1);
    buffer.assign((total + 7) / 8, 0);
    auto* gb = reinterpret_cast<GLYPHBITS*>(buffer.data());
    gb->ptlOrigin = g.origin;
    gb->sizlBitmap = g.size;
    std::memcpy(gb->aj, g.bits.data(), std::min(bytes, g.bits.size()));
    return gb;
}

// ---- builders ------------------------------------------------------------------------
CLIPOBJ* CreateClip(BYTE complexity, const RECTL& bounds, const std::vector<RECTL>& rects, ULONG perCall) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    auto c = std::make_unique<Clip>();
    c->co.iUniq = O().nextUniq++;
    c->co.rclBounds = bounds;
    c->co.iDComplexity = complexity;
    // Only DC_COMPLEX is marked FC_COMPLEX; DC_TRIVIAL and DC_RECT both report FC_RECT.
    c->co.iFComplexity = complexity == DC_COMPLEX ? FC_COMPLEX : FC_RECT;
    c->co.iMode = TC_RECTANGLES;
    c->rects = rects;
    // perCall caps how many rectangles one CLIPOBJ_bEnum call hands out. A zero becomes 1 so that
    // every call makes progress.
    c->perCall = perCall ? perCall : 1;
    CLIPOBJ* pco = &c->co;
    O().clips[pco] = std::move(c);
    return pco;
}

void DeleteClip(CLIPOBJ* pco) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    // Erasing an unknown pointer does nothing. After this, the CLIPOBJ pointer refers to freed
    // memory.
    O().clips.erase(pco);
}

PATHOBJ* CreatePath(const std::vector<PathBatch>& batches) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    // Paths built here are not fromClip, so EngDeletePath refuses them and only DeletePathObject
    // removes them.
    return &NewPath(batches)->po;
}

void DeletePathObject(PATHOBJ* ppo) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    O().paths.erase(ppo);
}

// Counts clip paths from CLIPOBJ_ppoGetPath that the driver has not yet released with
// EngDeletePath.
size_t OutstandingClipPaths() {
    std::lock_guard<std::recursive_mutex> g(Lock());
    size_t n = 0;
    for (auto& [k, p] : O().paths)
        if (p->fromClip) ++n;
    return n;
}

FONTOBJ* CreateFont(const FontSpec& spec) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    auto f = std::make_unique<Font>();
    f->spec = spec;
    f->fo.iUniq = spec.iUniq;
    f->fo.iFace = spec.iFace;
    f->fo.flFontType = spec.flFontType;
    f->fo.sizLogResPpi = spec.resolution;
    f->fo.iTTUniq = spec.iUniq;
    // Preloading the spec's glyphs into the cache makes GlyphOf answer them instead of building
    // one.
    for (const Glyph& gl : spec.glyphs) f->glyphs[gl.hg] = gl;
    LONG cxMax = 0;
    for (const Glyph& gl : spec.glyphs) cxMax = std::max(cxMax, gl.size.cx);
    // cxMax is the widest given glyph, but never under 8, the widest synthetic glyph.
    f->fo.cxMax = static_cast<ULONG>(std::max<LONG>(cxMax, 8));

    // IFIMETRICS followed by the family, style, face and unique names.
    std::vector<std::u16string> names = {spec.family, spec.style, spec.face, spec.face};
    // Layout: IFIMETRICS, then four null-terminated UTF-16 names at offsets from the record's
    // start, with the face name stored twice. The total is rounded up to a multiple of 8 and held
    // in 64-bit words for alignment. Example: names of 5, 7, 9 and 9 characters add 12 + 16 + 20 +
    // 20 = 68 bytes.
    size_t size = sizeof(IFIMETRICS);
    std::vector<size_t> offsets;
    for (const auto& n : names) {
        offsets.push_back(size);
        size += (n.size() + 1) * sizeof(WCHAR);
    }
    size = (size + 7) & ~size_t{7};
    f->ifi.assign(size / 8, 0);
    auto* bytes = reinterpret_cast<BYTE*>(f->ifi.data());
    auto* ifi = reinterpret_cast<IFIMETRICS*>(bytes);
    // cjThis includes the padding added by the rounding.
    ifi->cjThis = static_cast<ULONG>(size);
    ifi->dpwszFamilyName = static_cast<PTRDIFF>(offsets[0]);
    ifi->dpwszStyleName = static_cast<PTRDIFF>(offsets[1]);
    ifi->dpwszFaceName = static_cast<PTRDIFF>(offsets[2]);
    ifi->dpwszUniqueName = static_cast<PTRDIFF>(offsets[3]);
    for (size_t i = 0; i < names.size(); ++i)
        std::memcpy(bytes + offsets[i], names[i].c_str(), (names[i].size() + 1) * sizeof(WCHAR));
    ifi->jWinCharSet = spec.charSet;
    ifi->jWinPitchAndFamily = spec.pitchAndFamily;
    ifi->usWinWeight = spec.weight;
    ifi->fsType = spec.fsType;
    ifi->fwdUnitsPerEm = spec.unitsPerEm;
    ifi->fwdWinAscender = spec.ascender;
    ifi->fwdWinDescender = spec.descender;
    ifi->fwdTypoAscender = spec.ascender;
    // The Win descender is positive and the typo descender is the same magnitude negated.
    ifi->fwdTypoDescender = static_cast<FWORD>(-spec.descender);
    ifi->fwdAveCharWidth = spec.aveCharWidth;
    ifi->fwdMaxCharInc = spec.aveCharWidth;
    ifi->wcFirstChar = 0x20;
    ifi->wcLastChar = 0xFF;
    ifi->wcDefaultChar = spec.defaultChar;
    ifi->wcBreakChar = 0x20;
    ifi->chFirstChar = 0x20;
    ifi->chLastChar = 0xFF;
    ifi->chDefaultChar = static_cast<BYTE>(spec.defaultChar);
    ifi->chBreakChar = 0x20;
    ifi->ptlBaseline = POINTL{1, 0};
    ifi->ptlAspect = POINTL{1, 1};
    ifi->ptlCaret = POINTL{0, 1};
    ifi->rclFontBox = RECTL{0, spec.ascender, spec.aveCharWidth, static_cast<LONG>(-spec.descender)};

    // Each font owns one transform in the transform registry. DeleteFont erases it with the font,
    // so the XFORMOBJ from FONTOBJ_pxoGetXform lives exactly as long as the font.
    auto x = std::make_unique<Xform>();
    x->m = spec.xform;
    f->xform = x.get();
    O().xforms[&x->xo] = std::move(x);
    FONTOBJ* pfo = &f->fo;
    O().fonts[pfo] = std::move(f);
    return pfo;
}

void DeleteFont(FONTOBJ* pfo) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    // Does nothing for an unknown font. Otherwise it also drops the font's transform and its
    // latest glyph outline path.
    Font* f = FindFont(pfo);
    if (!f) return;
    if (f->xform) O().xforms.erase(&f->xform->xo);
    if (f->outline) O().paths.erase(&f->outline->po);
    O().fonts.erase(pfo);
}

STROBJ* CreateString(const StringSpec& spec) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    auto s = std::make_unique<String>();
    s->spec = spec;
    s->text = spec.text;
    s->so.cGlyphs = static_cast<ULONG>(spec.glyphs.size());
    s->so.flAccel = spec.flAccel;
    s->so.ulCharInc = spec.ulCharInc;
    s->so.rclBkGround = spec.background;
    s->so.pwszOrg = s->text.empty() ? nullptr : s->text.data();
    // Batches: as given (the remainder forms a last batch), or one.
    std::vector<ULONG> batches;
    // Batch sizes are taken in order until a zero or one that would overrun the glyph count, and
    // the remaining glyphs form one last batch. Example: 10 glyphs with {3, 4, 5} keep 3 and 4,
    // stop at 5, and add 3, giving {3, 4, 3}. With exposeGlyphs there is a single batch. No glyphs
    // means no batches.
    ULONG given = 0;
    if (!spec.exposeGlyphs)
        for (ULONG n : spec.batches) {
            if (n == 0 || given + n > spec.glyphs.size()) break;
            batches.push_back(n);
            given += n;
        }
    if (given < spec.glyphs.size()) batches.push_back(static_cast<ULONG>(spec.glyphs.size()) - given);
    s->spec.batches = batches;
    // Under SO_FLAG_DEFAULT_PLACEMENT with a non-zero ulCharInc, only the first glyph of each
    // batch carries its position; the rest get (0, 0). Glyphs beyond the given positions also sit
    // at (0, 0).
    bool defaultPlacement = (spec.flAccel & SO_FLAG_DEFAULT_PLACEMENT) && spec.ulCharInc != 0;
    Font* font = spec.font ? FindFont(spec.font) : nullptr;
    s->positions.resize(spec.glyphs.size());
    size_t i = 0;
    for (ULONG n : batches) {
        for (ULONG k = 0; k < n; ++k, ++i) {
            GLYPHPOS& gp = s->positions[i];
            gp.hg = spec.glyphs[i];
            POINTL pos = i < spec.positions.size() ? spec.positions[i] : POINTL{0, 0};
            gp.ptl = (!defaultPlacement || k == 0) ? pos : POINTL{0, 0};
            // Glyph images are cached per font and glyph handle. slot.first is the buffer that
            // backs the GLYPHBITS, and slot.second is the GLYPHDEF pointing into it. Both are
            // built once and shared by every string of that font.
            if (font) {
                auto& slot = font->imageCache[gp.hg];
                if (!slot.second) {
                    slot.second = std::make_unique<GLYPHDEF>();
                    slot.second->pgb = BuildGlyphBits(GlyphOf(*font, gp.hg), slot.first);
                }
                gp.pgdf = slot.second.get();
            }
        }
    }
    // pgp is set only with exposeGlyphs; otherwise the driver has to reach the glyphs through
    // STROBJ_bEnum.
    s->so.pgp = spec.exposeGlyphs ? s->positions.data() : nullptr;
    STROBJ* p = &s->so;
    O().strings[p] = std::move(s);
    return p;
}

void DeleteString(STROBJ* pstro) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    O().strings.erase(pstro);
}

BRUSHOBJ* CreateBrush(const BrushSpec& spec) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    auto b = std::make_unique<Brush>();
    b->spec = spec;
    // A spec without a realize callback takes CurrentRealize() when the brush is created. If both
    // are empty, BRUSHOBJ_pvGetRbrush reports a fault.
    if (!b->spec.realize) b->spec.realize = CurrentRealize();
    b->bo.iSolidColor = spec.solidColor;
    b->bo.flColorType = spec.colorType;
    BRUSHOBJ* p = &b->bo;
    O().brushes[p] = std::move(b);
    return p;
}

void DeleteBrush(BRUSHOBJ* pbo) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    O().brushes.erase(pbo);
}

// Answers -1 for an unknown brush; otherwise, how many times DrvRealizeBrush was called through
// BRUSHOBJ_pvGetRbrush.
int RealizeCalls(BRUSHOBJ* pbo) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    Brush* b = FindBrush(pbo);
    return b ? b->realizeCalls : -1;
}

XLATEOBJ* CreateXlate(FLONG flXlate, USHORT srcType, USHORT dstType, const std::vector<ULONG>& table) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    auto x = std::make_unique<Xlate>();
    x->table = table;
    x->xo.iUniq = O().nextUniq++;
    // XO_TABLE, cEntries and pulXlate all follow the table. An empty table sets none of them, and
    // XLATEOBJ_iXlate then passes colours through unchanged.
    x->xo.flXlate = flXlate | (table.empty() ? 0 : XO_TABLE);
    x->xo.iSrcType = srcType;
    x->xo.iDstType = dstType;
    x->xo.cEntries = static_cast<ULONG>(x->table.size());
    x->xo.pulXlate = x->table.empty() ? nullptr : x->table.data();
    XLATEOBJ* p = &x->xo;
    O().xlates[p] = std::move(x);
    return p;
}

void DeleteXlate(XLATEOBJ* pxlo) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    O().xlates.erase(pxlo);
}

XFORMOBJ* CreateXform(const XFORML& xform) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    auto x = std::make_unique<Xform>();
    x->m = xform;
    XFORMOBJ* p = &x->xo;
    O().xforms[p] = std::move(x);
    return p;
}

void DeleteXform(XFORMOBJ* pxo) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    O().xforms.erase(pxo);
}

}  // namespace vx::engine

using namespace vx::engine;

// ---- brushes -------------------------------------------------------------------------------
GDIENGAPI PVOID APIENTRY BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("BRUSHOBJ_pvAllocRbrush", Fmt("%u bytes", cj))) return nullptr;
    Brush* b = FindBrush(pbo);
    if (!b) {
        Fault("BRUSHOBJ_pvAllocRbrush", "brush the engine never handed out");
        return nullptr;
    }
    // A size of zero or over 1 << 24 bytes is refused. The block is zeroed and rounded up to
    // 8-byte units (20 bytes gives 24). Every block is kept until the brush is deleted, and the
    // latest becomes pending.
    if (cj == 0 || cj > (1u << 24)) {
        Fault("BRUSHOBJ_pvAllocRbrush", Fmt("realization of %u bytes", cj));
        return nullptr;
    }
    b->blocks.emplace_back(new uint64_t[(cj + 7) / 8]());
    b->pending = b->blocks.back().get();
    return b->pending;
}

GDIENGAPI PVOID APIENTRY BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("BRUSHOBJ_pvGetRbrush")) return nullptr;
    Brush* b = FindBrush(pbo);
    if (!b) {
        Fault("BRUSHOBJ_pvGetRbrush", "brush the engine never handed out");
        return nullptr;
    }
    // Realization happens once; later calls answer the stored pvRbrush without calling the driver.
    if (b->bo.pvRbrush) return b->bo.pvRbrush;
    if (!b->spec.realize) {
        Fault("BRUSHOBJ_pvGetRbrush", "no DrvRealizeBrush to realize the brush with");
        return nullptr;
    }
    // pending is cleared before the callback, so only an allocation made during this
    // DrvRealizeBrush counts, and the last one wins. A FALSE answer leaves pvRbrush null, so the
    // next call realizes again and counts again.
    b->pending = nullptr;
    ++b->realizeCalls;
    LogCall("DrvRealizeBrush", Fmt("hatch %u", b->spec.hatch));
    BOOL ok = b->spec.realize(&b->bo, b->spec.target, b->spec.pattern, b->spec.mask, b->spec.xlate, b->spec.hatch);
    if (!ok) return nullptr;
    if (!b->pending) {
        Fault("BRUSHOBJ_pvGetRbrush", "DrvRealizeBrush answered TRUE without BRUSHOBJ_pvAllocRbrush");
        return nullptr;
    }
    b->bo.pvRbrush = b->pending;
    return b->bo.pvRbrush;
}

// ---- clip regions ---------------------------------------------------------------------------
GDIENGAPI ULONG APIENTRY CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit) {
    (void)bAll;
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("CLIPOBJ_cEnumStart", Fmt("type %u direction %u limit %u", iType, iDirection, cLimit))) return 0;
    Clip* c = FindClip(pco);
    if (!c) {
        Fault("CLIPOBJ_cEnumStart", "clip object the engine never handed out");
        return 0;
    }
    if (iType != CT_RECTANGLES) {
        Fault("CLIPOBJ_cEnumStart", Fmt("enumeration type %u", iType));
        return 0;
    }
    // Enumeration works on a copy: the stored rectangles for DC_COMPLEX, else the bounds alone.
    // bAll has no effect.
    c->order = c->co.iDComplexity == DC_COMPLEX ? c->rects : std::vector<RECTL>{c->co.rclBounds};
    auto byRow = [&](bool down, bool right) {
        // Sorted by top, then left, with ties keeping their stored order. CD_ANY or an unknown
        // direction keeps the stored order.
        std::stable_sort(c->order.begin(), c->order.end(), [=](const RECTL& a, const RECTL& b) {
            if (a.top != b.top) return down ? a.top < b.top : a.top > b.top;
            return right ? a.left < b.left : a.left > b.left;
        });
    };
    switch (iDirection) {
        case CD_RIGHTDOWN: byRow(true, true); break;
        case CD_LEFTDOWN: byRow(true, false); break;
        case CD_RIGHTUP: byRow(false, true); break;
        case CD_LEFTUP: byRow(false, false); break;
        default: break;
    }
    c->next = 0;
    c->started = true;
    ULONG n = static_cast<ULONG>(c->order.size());
    // Answers the count, or 0xFFFFFFFF when a non-zero cLimit is exceeded. Either way the
    // enumeration has started.
    return (cLimit != 0 && n > cLimit) ? 0xFFFFFFFF : n;
}

GDIENGAPI BOOL APIENTRY CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("CLIPOBJ_bEnum", Fmt("%u bytes", cj))) return FALSE;
    Clip* c = FindClip(pco);
    if (!c) return Fault("CLIPOBJ_bEnum", "clip object the engine never handed out");
    if (!c->started) return Fault("CLIPOBJ_bEnum", "enumeration not started");
    if (!pul || cj < sizeof(ENUMRECTS)) return Fault("CLIPOBJ_bEnum", Fmt("record of %u bytes holds no rectangle", cj));
    auto* er = reinterpret_cast<ENUMRECTS*>(pul);
    // room is how many RECTLs fit after the count field. Each call hands out at most the smaller
    // of room and perCall, and answers TRUE while rectangles remain. Example: perCall 2 over 5
    // rectangles gives 2, 2, 1 with TRUE, TRUE, FALSE.
    ULONG room = static_cast<ULONG>((cj - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL));
    ULONG n = 0;
    while (n < room && n < c->perCall && c->next < c->order.size()) er->arcl[n++] = c->order[c->next++];
    er->c = n;
    return c->next < c->order.size() ? TRUE : FALSE;
}

GDIENGAPI PATHOBJ* APIENTRY CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("CLIPOBJ_ppoGetPath")) return nullptr;
    Clip* c = FindClip(pco);
    if (!c) {
        Fault("CLIPOBJ_ppoGetPath", "clip object the engine never handed out");
        return nullptr;
    }
    std::vector<PathBatch> batches;
    // Each rectangle becomes its own closed subpath. The path is marked fromClip, which lets
    // EngDeletePath release it and OutstandingClipPaths count it.
    std::vector<RECTL> rects = c->co.iDComplexity == DC_COMPLEX ? c->rects : std::vector<RECTL>{c->co.rclBounds};
    for (const RECTL& r : rects) batches.push_back(BoxSubpath(r.left, r.top, r.right, r.bottom));
    Path* p = NewPath(batches);
    p->fromClip = true;
    return &p->po;
}

GDIENGAPI VOID APIENTRY EngDeletePath(PATHOBJ* ppo) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    Enter("EngDeletePath");
    Path* p = FindPath(ppo);
    if (!p) {
        Fault("EngDeletePath", "path the engine never handed out (or deleted twice)");
        return;
    }
    // Paths from CreatePath and glyph outlines are refused; only clip paths are the driver's to
    // delete.
    if (!p->fromClip) {
        Fault("EngDeletePath", "the engine owns this path");
        return;
    }
    O().paths.erase(ppo);
}

// ---- paths ------------------------------------------------------------------------------------
GDIENGAPI VOID APIENTRY PATHOBJ_vEnumStart(PATHOBJ* ppo) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    Enter("PATHOBJ_vEnumStart");
    Path* p = FindPath(ppo);
    if (!p) {
        Fault("PATHOBJ_vEnumStart", "path the engine never handed out");
        return;
    }
    p->next = 0;
}

GDIENGAPI BOOL APIENTRY PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("PATHOBJ_bEnum")) return FALSE;
    Path* p = FindPath(ppo);
    if (!p) return Fault("PATHOBJ_bEnum", "path the engine never handed out");
    if (!ppd) return Fault("PATHOBJ_bEnum", "no PATHDATA");
    // Past the last batch, it answers an empty PATHDATA and FALSE. Otherwise the points pointer
    // aims into the path itself, and the answer is TRUE while batches remain. Example: 3 batches
    // give TRUE, TRUE, FALSE.
    if (p->next >= p->batches.size()) {
        ppd->flags = 0;
        ppd->count = 0;
        ppd->pptfx = nullptr;
        return FALSE;
    }
    PathBatch& b = p->batches[p->next++];
    ppd->flags = b.flags;
    ppd->count = static_cast<ULONG>(b.points.size());
    ppd->pptfx = b.points.empty() ? nullptr : b.points.data();
    return p->next < p->batches.size() ? TRUE : FALSE;
}

GDIENGAPI VOID APIENTRY PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    Enter("PATHOBJ_vGetBounds");
    Path* p = FindPath(ppo);
    if (!p || !prectfx) {
        Fault("PATHOBJ_vGetBounds", p ? "no RECTFX" : "path the engine never handed out");
        return;
    }
    // Seeded from the first point, so negative coordinates work; a path with no points yields all
    // zeros.
    bool any = false;
    RECTFX r{0, 0, 0, 0};
    for (const PathBatch& b : p->batches)
        for (const POINTFIX& pt : b.points) {
            if (!any) {
                r = RECTFX{pt.x, pt.y, pt.x, pt.y};
                any = true;
            }
            r.xLeft = std::min(r.xLeft, pt.x);
            r.yTop = std::min(r.yTop, pt.y);
            r.xRight = std::max(r.xRight, pt.x);
            r.yBottom = std::max(r.yBottom, pt.y);
        }
    *prectfx = r;
}

// ---- strings -----------------------------------------------------------------------------------
GDIENGAPI VOID APIENTRY STROBJ_vEnumStart(STROBJ* pstro) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    Enter("STROBJ_vEnumStart");
    String* s = FindString(pstro);
    if (!s) {
        Fault("STROBJ_vEnumStart", "string the engine never handed out");
        return;
    }
    // The batch index and the glyph offset are rewound together, because STROBJ_bEnum advances
    // them in step.
    s->nextBatch = 0;
    s->nextGlyph = 0;
}

GDIENGAPI BOOL APIENTRY STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("STROBJ_bEnum")) return FALSE;
    String* s = FindString(pstro);
    if (!s) return Fault("STROBJ_bEnum", "string the engine never handed out");
    if (!pc || !ppgpos) return Fault("STROBJ_bEnum", "no count or glyph pointer");
    if (s->nextBatch >= s->spec.batches.size()) {
        *pc = 0;
        *ppgpos = nullptr;
        return FALSE;
    }
    // Example: batches {3, 4, 3} are handed out as counts 3, 4, 3 at glyph offsets 0, 3 and 7, and
    // the last one comes with FALSE.
    ULONG n = s->spec.batches[s->nextBatch++];
    *pc = n;
    *ppgpos = s->positions.data() + s->nextGlyph;
    s->nextGlyph += n;
    return s->nextBatch < s->spec.batches.size() ? TRUE : FALSE;
}

// ---- fonts --------------------------------------------------------------------------------------
GDIENGAPI IFIMETRICS* APIENTRY FONTOBJ_pifi(FONTOBJ* pfo) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("FONTOBJ_pifi")) return nullptr;
    Font* f = FindFont(pfo);
    if (!f) {
        Fault("FONTOBJ_pifi", "font the engine never handed out");
        return nullptr;
    }
    // The record is built by CreateFont and stays put for the font's life.
    return reinterpret_cast<IFIMETRICS*>(f->ifi.data());
}

GDIENGAPI XFORMOBJ* APIENTRY FONTOBJ_pxoGetXform(FONTOBJ* pfo) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("FONTOBJ_pxoGetXform")) return nullptr;
    Font* f = FindFont(pfo);
    if (!f) {
        Fault("FONTOBJ_pxoGetXform", "font the engine never handed out");
        return nullptr;
    }
    return &f->xform->xo;
}

GDIENGAPI ULONG APIENTRY FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("FONTOBJ_cGetGlyphs", Fmt("mode %u glyph %u", iMode, phg ? *phg : 0u))) return FD_ERROR;
    Font* f = FindFont(pfo);
    if (!f) {
        Fault("FONTOBJ_cGetGlyphs", "font the engine never handed out");
        return FD_ERROR;
    }
    // Only one glyph per call is served, and only as bits or as an outline.
    if (cGlyph != 1 || !phg || !ppvGlyph) {
        Fault("FONTOBJ_cGetGlyphs", Fmt("%u glyphs asked for; one at a time", cGlyph));
        return FD_ERROR;
    }
    if (iMode != FO_GLYPHBITS && iMode != FO_PATHOBJ) {
        Fault("FONTOBJ_cGetGlyphs", Fmt("mode %u", iMode));
        return FD_ERROR;
    }
    const Glyph& gl = GlyphOf(*f, *phg);
    GLYPHDATA& gd = f->data;
    // Pixel metrics are converted to 28.4; ink top and bottom negate y because the origin lies
    // above the baseline. Example: synthetic hg 6 (origin (0,-7), width 7, advance 8) gives fxD
    // 128, fxAB 112, fxInkTop 112, fxInkBottom 0. ptqD holds the advance in 32.32.
    gd = GLYPHDATA{};
    gd.hg = gl.hg;
    gd.fxD = gl.advance * 16;
    gd.fxA = gl.origin.x * 16;
    gd.fxAB = (gl.origin.x + gl.size.cx) * 16;
    gd.fxInkTop = -gl.origin.y * 16;
    gd.fxInkBottom = -(gl.origin.y + gl.size.cy) * 16;
    gd.rclInk = RECTL{gl.origin.x, gl.origin.y, gl.origin.x + gl.size.cx, gl.origin.y + gl.size.cy};
    gd.ptqD.x.QuadPart = static_cast<LONGLONG>(gl.advance) << 32;
    // The GLYPHDATA and the bits buffer belong to the font and are reused, so each call overwrites
    // the previous answer.
    if (iMode == FO_GLYPHBITS) {
        gd.gdf.pgb = BuildGlyphBits(gl, f->bitsBuffer);
    } else {
        // The previous outline is dropped first. A glyph without an outline that has bits and no
        // exactOutline gets its bounding box instead. The path is engine-owned, so EngDeletePath
        // refuses it.
        if (f->outline) O().paths.erase(&f->outline->po);
        std::vector<PathBatch> outline = gl.outline;
        if (outline.empty() && !gl.noBits && !gl.exactOutline)
            outline.push_back(BoxSubpath(gl.origin.x, gl.origin.y, gl.origin.x + gl.size.cx, gl.origin.y + gl.size.cy));
        f->outline = NewPath(outline);
        f->outline->engineOwned = true;
        gd.gdf.ppo = &f->outline->po;
    }
    *ppvGlyph = &gd;
    return 1;
}

// ---- transforms and colour translation ---------------------------------------------------------
GDIENGAPI ULONG APIENTRY XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("XFORMOBJ_iGetXform")) return DDI_ERROR;
    Xform* x = FindXform(pxo);
    if (!x) {
        Fault("XFORMOBJ_iGetXform", "transform the engine never handed out");
        return DDI_ERROR;
    }
    // pxform may be null to only classify. Shear wins over scale, and scale over offset:
    // {2,0,0,2,5,5} is GX_SCALE.
    if (pxform) *pxform = x->m;
    const XFORML& m = x->m;
    if (m.eM12 != 0 || m.eM21 != 0) return GX_GENERAL;
    if (m.eM11 != 1 || m.eM22 != 1) return GX_SCALE;
    if (m.eDx != 0 || m.eDy != 0) return GX_OFFSET;
    return GX_IDENTITY;
}

GDIENGAPI ULONG APIENTRY XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("XLATEOBJ_iXlate")) return 0xFFFFFFFF;
    Xlate* x = FindXlate(pxlo);
    if (!x) {
        Fault("XLATEOBJ_iXlate", "colour translation the engine never handed out");
        return 0xFFFFFFFF;
    }
    // No table means identity. An index past the table answers 0xFFFFFFFF, the same value as an
    // unknown object.
    if (x->table.empty()) return iColor;
    return iColor < x->table.size() ? x->table[iColor] : 0xFFFFFFFF;
}
