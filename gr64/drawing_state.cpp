// The drawing state: the engine's line attributes, brushes, mixes and clip
// objects converted to the printer's state records, each sent only when it
// changed since it was last sent on the page.
#include "gr64/drawing_state.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/devmode/devmode_buffer.h"
#include "gr64/pdev.h"

namespace corvel {
namespace {

// A float truncated toward zero, saturated to the int32 range (NaN gives 0),
// so no value from an application makes the conversion undefined.
int32_t Trunc(float f) {
    // NaN is tested first because every comparison with NaN is false, so without this test NaN
    // would reach the cast. 2147483648.0f is exactly 2^31, so for example 3e9f gives INT32_MAX.
    if (std::isnan(f)) return 0;
    if (f >= 2147483648.0f) return INT32_MAX;
    if (f <= -2147483648.0f) return INT32_MIN;
    return int32_t(f);
}

// All 32 bits are set, so every dash unit of the pattern is drawn. ConvertLineAttributes starts
// every line from this pattern.
constexpr uint32_t kSolidPattern = 0xFFFFFFFF;
constexpr uint32_t kDefaultMiterLimit = 2560;  // 10.0 x 256
// The dash unit goes out as one byte (uint8_t in SetLineState), so a style needing more than 255
// per pattern bit is clamped here or refused.
constexpr uint32_t kMaxDashUnit = 255;
constexpr int kPatternBits = 32;

// Integers of a style, from the device instance's pool.
class StyleArray {
public:
    explicit StyleArray(MemoryPool* pool) : pool_(pool) {}
    ~StyleArray() {
        if (items_) PoolFree(pool_, items_);
    }
    // Refuses more than 2^20 entries, which keeps the byte count to at most 8 MiB. Gives false on
    // refusal or when the pool has no memory. The destructor frees the block, so each early return
    // in ConvertDashPattern releases it.
    bool Allocate(uint64_t n) {
        if (n > (uint64_t(1) << 20)) return false;
        items_ = static_cast<int64_t*>(PoolAlloc(pool_, size_t(n) * sizeof(int64_t)));
        return items_ != nullptr;
    }
    int64_t& operator[](uint64_t i) { return items_[i]; }
    int64_t* Data() { return items_; }

private:
    MemoryPool* pool_;
    int64_t* items_ = nullptr;
};

// A style entry as an integer: the float truncated for a geometric line, the
// integer for a cosmetic one. A negative length counts as none.
int64_t StyleEntry(const FLOAT_LONG& e, bool geometric) {
    // For example, a geometric 3.7 gives 3, and a cosmetic -2 gives 0.
    const int64_t v = geometric ? int64_t(Trunc(e.e)) : int64_t(e.l);
    return v < 0 ? 0 : v;
}

// Converts the dash entries of ATTRS into STATE's dash pattern, offset and
// unit. S is the transform's scale x 256 (scaling geometric entries when
// above 0). Gives FALSE when a geometric style cannot be drawn; a cosmetic
// one that cannot is left solid.
BOOL ConvertDashPattern(DevicePdev* pdev, const LINEATTRS* attrs, bool geometric, int s, LineState* state) {
    // The result when the pool cannot hold the entries. A geometric line fails, and a cosmetic one
    // keeps the solid pattern its caller gave STATE.
    const BOOL unable = geometric ? FALSE : TRUE;
    uint64_t n = attrs->cstyle;
    // With fewer than two entries there is no dash and gap pair, so STATE keeps its solid pattern.
    if (n < 2) return TRUE;
    const PFLOAT_LONG style = attrs->pstyle;
    // For example, a resolution of 600 makes each cosmetic style entry 12 pixels.
    const int64_t unit = pdev->resolution / 50;  // cosmetic style unit
    uint64_t first = 0;
    int64_t gap = 0;
    // With LA_STARTGAP the first entry is the leading gap, kept to its low 8 bits. The rest form
    // the style, and if fewer than two entries remain the line stays solid.
    if (attrs->fl & LA_STARTGAP) {
        gap = geometric ? (Trunc(style[0].e) & 0xFF) : (style[0].l & 0xFF);
        first = 1;
        if (--n < 2) return TRUE;
    }
    StyleArray entries(pdev->pool);
    if (!entries.Allocate(n + 1)) return unable;
    int64_t sum = 0;
    for (uint64_t i = 0; i < n; ++i) {
        int64_t e = StyleEntry(style[first + i], geometric);
        if (geometric) {
            // With s at -1 (identity) or 0 the entry is left as it is. Otherwise 10 at s=512 gives
            // 20.
            if (s > 0) e = (e * s) >> 8;
        } else {
            e *= unit;
        }
        // No length beyond 31 bits, so the sums of even a million entries stay exact.
        entries[i] = e > INT32_MAX ? INT32_MAX : e;
        e = entries[i];
        sum += e;
    }
    if (sum == 0) return TRUE;
    // The gap becomes a fraction of the 32 pattern bits. For example, a gap of 4 with a sum of 16
    // gives an offset of 8.
    state->dashOffset = int16_t(gap * 32 / sum);

    // A zero length takes its right neighbour's (the last its left one's).
    for (uint64_t i = 0; i < n; ++i)
        if (entries[i] == 0) entries[i] = i + 1 < n ? entries[i + 1] : entries[i - 1];
    sum = 0;
    for (uint64_t i = 0; i < n; ++i) sum += entries[i];

    // Fit the style into 32 bits of dash units.
    if (sum <= kPatternBits) {
        // With a sum of 32 or less, each style unit is one pattern bit.
        state->dashUnit = 1;
    } else {
        // For example, a sum of 100 gives a unit of 3. The entries [60,40] then scale to [19,12]
        // (31 bits), and the padding below makes them [20,12].
        int64_t q = sum / kPatternBits;
        if (q > int64_t(kMaxDashUnit)) {
            if (geometric) return FALSE;
            q = kMaxDashUnit;
        }
        state->dashUnit = int16_t(q);
        int64_t scaled = 0;
        for (uint64_t i = 0; i < n; ++i) {
            int64_t e = (entries[i] * kPatternBits / sum) & 0xFF;
            // A run that scales to zero keeps one bit so that no dash or gap vanishes. With more
            // than 32 entries this pushes the scaled total over 32.
            if (e == 0) e = 1;
            entries[i] = e;
            scaled += e;
        }
        if (scaled > kPatternBits) {
            if (geometric) return FALSE;
            // The dash pattern is still kSolidPattern from the caller, so only the unit and the
            // offset set above need resetting.
            state->dashUnit = 1;  // drawn solid
            state->dashOffset = 0;
            return TRUE;
        }
        for (uint64_t i = 0; scaled < kPatternBits; i = (i + 1) % n, ++scaled) entries[i] += 1;
        int64_t others = 0;
        for (uint64_t i = 0; i + 1 < n; ++i) others += entries[i];
        // The last entry is recomputed so the entries add up to exactly 32.
        entries[n - 1] = (kPatternBits - others) & 0xFF;
        sum = kPatternBits;
    }

    // A short style repeats to fill the 32 bits; the remainder is spread
    // over the entries.
    int64_t r = kPatternBits / sum, m = kPatternBits % sum;
    StyleArray repeated(pdev->pool);
    int64_t* list = entries.Data();
    // The style is copied r times, and the m spare bits are spread: m/n to each entry and one more
    // to the first m%n. For example, [4,2] gives r=5 and m=2, hence ten entries [5,3,4,2,4,2,...]
    // that add up to 32. If the allocation fails, r and m stay and are applied by append and by
    // the loop after it.
    if (r > 1 && repeated.Allocate(n * uint64_t(r) + 1)) {
        for (int64_t k = 0; k < r; ++k)
            for (uint64_t i = 0; i < n; ++i) repeated[uint64_t(k) * n + i] = entries[i];
        n *= uint64_t(r);
        for (uint64_t i = 0; i < n; ++i) repeated[i] += m / int64_t(n) + (i < uint64_t(m) % n ? 1 : 0);
        r = 1;
        m = 0;
        list = repeated.Data();
    }

    // Set bits for the dashes, clear bits for the gaps, most significant first.
    uint32_t pattern = 0;
    int bits = 0;
    // Shifts COUNT copies of BIT in, never beyond 32 bits. While m is positive, each run takes one
    // spare bit.
    auto append = [&](int64_t count, uint32_t bit) {
        if (m > 0) {
            ++count;
            --m;
        }
        for (int64_t k = 0; k < count && bits < kPatternBits; ++k, ++bits) pattern = (pattern << 1) | bit;
    };
    // Even entries are dashes and odd entries are gaps. With an odd count the last dash has no gap
    // after it.
    for (uint64_t i = 0; i < n; i += 2) {
        append(list[i] * r, 1);
        if (i + 1 >= n) break;
        append(list[i + 1] * r, 0);
    }
    // Spare bits left over repeat the last bit. For example, [12,8] with m=12 gives 13 set bits
    // and 9 clear bits, then 10 more clear bits, for 32 in all.
    for (; m > 0; --m) pattern = (pattern << 1) | (pattern & 1);
    state->dashPattern = pattern;
    return TRUE;
}

}  // namespace

// ---- line attributes ----------------------------------------------------------------------

int GetTransformScale(XFORMOBJ* transform) {
    // Gives -1 with no transform or an identity one, and 0 for a scale whose x and y differ at 1/8
    // precision. Otherwise it gives the mean of |eM11| and |eM22| times 256. For example, eM11=2
    // and eM22=-2 give 512. Kinds other than GX_SCALE are averaged without the equality test.
    if (!transform) return -1;
    XFORML m{};
    const ULONG kind = XFORMOBJ_iGetXform(transform, &m);
    if (kind == GX_IDENTITY) return -1;
    if (kind == GX_SCALE && Trunc(m.eM11 * 8) != Trunc(m.eM22 * 8)) return 0;
    const int64_t a = std::llabs(int64_t(Trunc(m.eM11 * 256))), d = std::llabs(int64_t(Trunc(m.eM22 * 256)));
    return int((a + d) / 2);
}

BOOL ConvertLineAttributes(DevicePdev* pdev, const LINEATTRS* attrs, uint32_t penColor, XFORMOBJ* transform,
                           LineState* out, int16_t* geometricOut) {
    if (!attrs || !out) return FALSE;
    // The state is built locally and copied to OUT only on success, so a FALSE return leaves *out
    // unchanged. *geometricOut is still written.
    LineState state{};
    state.dashUnit = 1;
    state.dashPattern = kSolidPattern;
    const bool geometric = (attrs->fl & LA_GEOMETRIC) != 0;
    if (geometricOut) *geometricOut = geometric ? 1 : 0;

    // Width in device pixels.
    int s = -1;  // the transform's scale; not asked for a hairline
    if (geometric) {
        // The float half of elWidth is tried first. When it truncates to 0, the integer half is
        // used.
        int64_t w = Trunc(attrs->elWidth.e);
        if (w == 0) w = attrs->elWidth.l;
        if (w < 1) {
            state.width = 1;
            // The style of a hairline is still given in world units.
            s = GetTransformScale(transform);
        } else {
            s = GetTransformScale(transform);
            // A wide geometric line under an unequal scale cannot be converted, so the call fails.
            if (s == 0) return FALSE;
            if (s == -1) {
                state.width = int16_t(w);
            } else {
                // For example, w=4 at s=384 gives 6. A product that shifts down to 0 is raised to
                // 1.
                state.width = int16_t(uint16_t((uint32_t(w) * uint32_t(s)) >> 8));
                if (state.width == 0) state.width = 1;
            }
        }
        // Bevel gives 1 and miter gives 2. Every other join gives 0, and the caps follow the same
        // scheme.
        switch (attrs->iJoin) {
            case JOIN_BEVEL: state.join = 1; break;
            case JOIN_MITER: state.join = 2; break;
            default: state.join = 0; break;
        }
        switch (attrs->iEndCap) {
            case ENDCAP_SQUARE: state.cap = 2; break;
            case ENDCAP_BUTT: state.cap = 1; break;
            default: state.cap = 0; break;
        }
    } else {
        state.width = 1;
    }

    if (attrs->fl & (LA_GEOMETRIC | LA_STYLED)) {
        float limit = attrs->eMiterLimit;
        // The negated test also turns NaN into 1. A limit of 4.0 is stored as 1024.
        if (!(limit >= 1.0f)) limit = 1.0f;
        if (limit > 32767.0f) limit = 32767.0f;
        state.miterLimit = uint32_t(limit * 256.0f);
    } else {
        state.miterLimit = kDefaultMiterLimit;
    }
    state.penColor = penColor;

    if ((attrs->fl & (LA_GEOMETRIC | LA_STYLED)) && attrs->pstyle && attrs->cstyle != 0) {
        // Only one-pixel lines carry a dash pattern, so a styled wider line fails. pdev supplies
        // the pool and the resolution.
        if (state.width != 1) return FALSE;
        if (!pdev) return FALSE;
        if (!ConvertDashPattern(pdev, attrs, geometric, s, &state)) return FALSE;
    }
    *out = state;
    return TRUE;
}

BOOL SetLineState(DevicePdev* pdev, const LineState* state) {
    if (!pdev || !state) return FALSE;
    RecordStream* stream = &pdev->stream;
    DevicePdev::LineCache& c = pdev->lineCache;
    const bool all = !c.valid;
    const uint16_t width = uint16_t(state->width);
    const uint32_t unit = uint32_t(uint16_t(state->dashUnit));
    // The offset goes out as one byte, and the unit fits one byte after ConvertDashPattern.
    const uint8_t offset = uint8_t(state->dashOffset);
    const uint8_t cap = uint8_t(state->cap), join = uint8_t(state->join);
    if (all || c.width != width || c.dashPattern != state->dashPattern || c.dashUnit != unit) {
        // Width, pattern and unit share one record, so a change to any of them sends all three.
        if (!EmitLineWidthRecord(stream, width, state->dashPattern, uint8_t(unit))) return FALSE;
        c.width = width;
        c.dashPattern = state->dashPattern;
        c.dashUnit = unit;
    }
    if (all || c.dashOffset != offset) {
        if (!EmitLineStyleOffsetRecord(stream, offset)) return FALSE;
        c.dashOffset = offset;
    }
    if (all || c.cap != cap) {
        if (!EmitLineCapRecord(stream, cap)) return FALSE;
        c.cap = cap;
    }
    if (all || c.join != join || c.miterLimit != state->miterLimit) {
        if (!EmitLineJoinRecord(stream, join, state->miterLimit)) return FALSE;
        c.join = join;
        c.miterLimit = state->miterLimit;
    }
    // Valid only once all four went out: a failure part-way sends them all again.
    c.valid = 1;
    return TRUE;
}

// ---- colours, mix, raster operation, pattern ------------------------------------------------

RealizedBrush* GetBrushState(DevicePdev* pdev, BRUSHOBJ* brush, const POINTL* origin) {
    if (!pdev || !brush) return nullptr;
    RealizedBrush* realized;
    // An iSolidColor of 0xFFFFFFFF marks a brush that is not solid; its realization comes from
    // BRUSHOBJ_pvGetRbrush. The origin keeps its low 8 bits, so an x of 300 gives 44.
    if (brush->iSolidColor == 0xFFFFFFFF) {
        realized = static_cast<RealizedBrush*>(BRUSHOBJ_pvGetRbrush(brush));
        if (!realized) return nullptr;
        realized->originX = origin ? int16_t(origin->x & 0xFF) : 0;
        realized->originY = origin ? int16_t(origin->y & 0xFF) : 0;
    } else {
        // Every solid brush shares pdev->solidBrush. A pointer returned for one is overwritten by
        // the next solid brush.
        realized = &pdev->solidBrush;
        realized->kind = 0;
        realized->originX = realized->originY = 0;
        realized->firstColor = brush->iSolidColor;
        realized->secondColor = 0xFFFFFF;
    }
    // Set on both paths, so a reused realization reflects the current brush's colour type.
    realized->flags = (brush->flColorType & BR_HOST_ICM) ? 1 : 0;
    return realized;
}

void DecodeTextMix(MIX mix, ColorState* out, int third) {
    if (!out) return;
    *out = ColorState{};
    out->foregroundMix = uint16_t(mix & 0xFF);
    out->backgroundMode = ((mix >> 8) & 0xFF) == R2_NOP ? 1 : 2;
    out->hasThird = third == 1 ? 1 : 0;
}

void SwapRedBlue(uint32_t* color) {
    if (!color) return;
    const uint32_t c = *color;
    *color = (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
}

void SwapColorStateRedBlue(ColorState* state) {
    if (!state) return;
    SwapRedBlue(&state->foreground);
    SwapRedBlue(&state->background);
    // A third colour of 0 is left as it is.
    if (state->third != 0) SwapRedBlue(&state->third);
}

BOOL SetColorState(DevicePdev* pdev, const ColorState* state) {
    if (!pdev || !state) return FALSE;
    DevicePdev::ColorCache& c = pdev->colorCache;
    const int16_t mode = int16_t(state->backgroundMode), third = int16_t(state->hasThird);
    const int16_t kind = int16_t(state->kind);
    // The third colour is compared only when the state has one.
    bool send = !c.valid || c.kind != kind || c.backgroundMode != mode || c.hasThird != third ||
                c.background != state->background || c.foreground != state->foreground ||
                (third && c.third != state->third);
    if (send && !EmitColorRecord(&pdev->stream, state)) return FALSE;
    // The cache takes every field even when nothing was sent. hostManaged is stored but never
    // compared, so a change to it alone sends no record.
    c.backgroundMode = mode;
    c.hasThird = third;
    c.background = state->background;
    c.foreground = state->foreground;
    c.third = state->third;
    c.kind = kind;
    c.hostManaged = state->hostManaged;
    c.valid = 1;
    return TRUE;
}

namespace {

BOOL SetByteState(DevicePdev* pdev, DevicePdev::ByteCache* cache, uint32_t value,
                  uint8_t* (*emit)(RecordStream*, uint8_t)) {
    if (!pdev) return FALSE;
    // Only the low byte is compared and sent, so 0x0D0D and 0x0D count as the same value.
    const uint8_t b = uint8_t(value);
    if (cache->valid && cache->value == b) return TRUE;
    if (!emit(&pdev->stream, b)) return FALSE;
    // The cache changes only after a successful emit, so a failed emit is tried again on the next
    // call.
    cache->value = b;
    cache->valid = 1;
    return TRUE;
}

}  // namespace

BOOL SetMixState(DevicePdev* pdev, uint32_t mix) {
    return pdev ? SetByteState(pdev, &pdev->mixCache, mix, EmitMixRecord) : FALSE;
}
BOOL SetRopState(DevicePdev* pdev, uint32_t rop3) {
    // Pattern copy (0xF0) goes to the printer as source copy (0xCC): the
    // cache keeps the code as sent, so that the one never repeats the other.
    const uint32_t sent = uint8_t(rop3) == 0xF0 ? 0xCC : rop3;
    return pdev ? SetByteState(pdev, &pdev->ropCache, sent, EmitRopRecord) : FALSE;
}

BOOL SetPatternState(DevicePdev* pdev, const RealizedBrush* brush) {
    if (!pdev || !brush) return FALSE;
    DevicePdev::PatternCache& c = pdev->patternCache;
    const POINTL origin{brush->originX, brush->originY};
    // Only a solid brush following a solid brush skips the record, even if the colours differ. Any
    // patterned brush, new or cached, is always sent again.
    if (!c.valid || brush->kind != 0 || c.kind != 0) {
        if (!EmitPatternRecord(&pdev->stream, brush)) return FALSE;
        c.kind = uint16_t(brush->kind);
    }
    if (!c.valid || c.originX != brush->originX || c.originY != brush->originY) {
        UpdateBrushOrigin(&pdev->stream, &origin);
        c.originX = brush->originX;
        c.originY = brush->originY;
    }
    c.valid = 1;
    return TRUE;
}

void ResetDrawingState(DevicePdev* pdev) {
    // After this, the next call of each Set function sends its record whatever its value. The clip
    // cache may be null.
    if (!pdev) return;
    pdev->lineCache.valid = 0;
    pdev->ropCache.valid = 0;
    pdev->mixCache.valid = 0;
    pdev->patternCache.valid = 0;
    pdev->colorCache.valid = 0;
    pdev->fontCache.valid = 0;
    InvalidateClipCache(pdev->clipCache);
}

// ---- clip -----------------------------------------------------------------------------------

ClipCache* CreateClipCache(MemoryPool* pool) {
    auto* cache = static_cast<ClipCache*>(PoolAlloc(pool, sizeof(ClipCache)));
    // Zeroed, so valid is 0 and the first lookup misses.
    if (cache) *cache = ClipCache{};
    return cache;
}

void FreeClipCache(MemoryPool* pool, ClipCache* cache) {
    if (cache) PoolFree(pool, cache);
}

void InvalidateClipCache(ClipCache* cache) {
    if (cache) cache->valid = 0;
}

const uint8_t* FindClipCache(const ClipCache* cache, uint32_t clipId, uint32_t kind, const RECTL* rect) {
    if (!cache || !cache->valid || cache->kind != kind) return nullptr;
    // Rectangle clips match by their coordinates, whatever their id. Path clips match by a
    // non-zero id, and id 0 never matches.
    if (kind == kClipRect) {
        if (!rect || cache->rect.left != rect->left || cache->rect.top != rect->top ||
            cache->rect.right != rect->right || cache->rect.bottom != rect->bottom)
            return nullptr;
    } else if (clipId == 0 || cache->clipId != clipId) {
        return nullptr;
    }
    return cache->mark;
}

void StoreClipCache(ClipCache* cache, uint32_t clipId, const uint8_t* mark, uint32_t kind, const RECTL* rect) {
    if (!cache) return;
    cache->clipId = clipId;
    cache->mark = mark;
    cache->kind = kind;
    // A path entry keeps the old rectangle, which path lookups never read.
    if (rect) cache->rect = *rect;
    cache->valid = 1;
}

namespace {

// The failure value of SetClipState: never the address of a record.
const uint8_t* const kClipFailed = reinterpret_cast<const uint8_t*>(~uintptr_t(0));

}  // namespace

bool ClipStateFailed(const uint8_t* result) { return result == kClipFailed; }

uint8_t* EmitClipRectRecord(DevicePdev* pdev, const RECTL* rect) {
    if (!pdev || !rect) return nullptr;
    return EmitRectRecord(&pdev->stream, rect, nullptr, 5);
}

const uint8_t* SetClipState(DevicePdev* pdev, CLIPOBJ* clip) {
    // Three kinds of result: a record address for a clip, nullptr for no clip, and kClipFailed for
    // a failure. A null clip counts as DC_TRIVIAL.
    if (!pdev) return kClipFailed;
    ClipCache* cache = pdev->clipCache;
    const BYTE complexity = clip ? clip->iDComplexity : BYTE(DC_TRIVIAL);
    if (complexity == DC_RECT) {
        if (const uint8_t* mark = FindClipCache(cache, clip->iUniq, kClipRect, &clip->rclBounds)) return mark;
        uint8_t* record = EmitClipRectRecord(pdev, &clip->rclBounds);
        if (record) StoreClipCache(cache, clip->iUniq, record, kClipRect, &clip->rclBounds);
        return record;
    }
    if (complexity == DC_COMPLEX) {
        if (const uint8_t* mark = FindClipCache(cache, clip->iUniq, kClipPath, nullptr)) return mark;
        PATHOBJ* path = CLIPOBJ_ppoGetPath(clip);
        if (!path) return kClipFailed;
        uint8_t* record = EmitClipPathRecord(&pdev->stream, path, 5);
        // The path is deleted whether or not the record went out. Only a successful record is
        // cached.
        EngDeletePath(path);
        if (record) StoreClipCache(cache, clip->iUniq, record, kClipPath, nullptr);
        return record;
    }
    // No clip: reset the one in force, if any (without a cache, always).
    if (cache && cache->kind == kClipNone) return nullptr;
    if (!EmitClipResetRecord(&pdev->stream)) return kClipFailed;
    if (cache) cache->kind = kClipNone;
    return nullptr;
}

namespace {

// One rectangle of a clip region as the scan lines it covers: the smaller
// coordinate to the larger less one (0 when that is negative).
struct SpanBox {
    // The lines and columns are inclusive. For example, {left 0, top 10, right 100, bottom 20}
    // gives top 10, last 19, left 0, right 99.
    int32_t top, last, left, right;
};
SpanBox BoxOf(const RECTL& r) {
    auto upper = [](int32_t a, int32_t b) {
        // Computed in 64 bits so that INT32_MIN minus one cannot overflow.
        const int64_t v = int64_t(a > b ? a : b) - 1;
        return v < 0 ? 0 : int32_t(v);
    };
    return SpanBox{r.top < r.bottom ? r.top : r.bottom, upper(r.top, r.bottom), r.left < r.right ? r.left : r.right,
                   upper(r.left, r.right)};
}

// Calls VISIT for every rectangle of the clip region, one per CLIPOBJ_bEnum.
template <class Visit>
bool ForEachClipRect(CLIPOBJ* clip, Visit visit) {
    CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0);
    // ENUMRECTS holds a single rectangle, so each CLIPOBJ_bEnum yields at most one. The count is
    // cleared because a call may return none.
    ENUMRECTS one;
    BOOL more;
    do {
        one.c = 0;
        more = CLIPOBJ_bEnum(clip, sizeof one, reinterpret_cast<ULONG*>(&one));
        if (one.c > 0 && !visit(one.arcl[0])) return false;
    } while (more);
    return true;
}

constexpr int32_t kInt16Max = 0x7FFF, kInt16Min = -0x8000;
// The first record carries kSpanFirst, later records carry kSpanMore, and the final one adds
// kSpanLast. kSpan32 marks 12-byte spans.
constexpr uint8_t kSpanFirst = 0x02, kSpanMore = 0x04, kSpanLast = 0x08, kSpan32 = 0x10;

}  // namespace

// A first pass over the region picks the span width. A second pass writes one (line, left, right)
// span for each scan line of each rectangle, sending a record whenever the buffer is full. Gives
// the last record sent, or nullptr on failure or when the region yields no span.
uint8_t* EmitClipRegion(RecordStream* stream, CLIPOBJ* clip, const RECTL* target) {
    if (!stream || !stream->pdev || !clip || !target) return nullptr;
    MemoryPool* pool = stream->pdev->pool;

    // 16-bit spans only when every coordinate fits: the target's and those of
    // the whole region (which is not cut to the target).
    bool wide = target->left > kInt16Max || target->top > kInt16Max || target->right > kInt16Max ||
                target->bottom > kInt16Max;
    if (!wide)
        ForEachClipRect(clip, [&](const RECTL& r) {
            const SpanBox b = BoxOf(r);
            auto outside = [](int32_t v) { return v > kInt16Max || v < kInt16Min; };
            // The scan stops at the first rectangle that needs 32 bits.
            wide = outside(b.top) || outside(b.last) || outside(b.left) || outside(b.right);
            return !wide;
        });
    // Three 32-bit values or three 16-bit ones per span.
    const uint32_t spanBytes = wide ? 12 : 6;
    const uint8_t width = wide ? kSpan32 : 0;

    auto* buffer = static_cast<uint8_t*>(PoolAlloc(pool, size_t(kMaxSpansPerRecord) * spanBytes));
    if (!buffer) return nullptr;
    uint32_t count = 0;
    uint8_t* last = nullptr;
    bool failed = false;
    auto flush = [&](uint8_t flags) {
        last = EmitClipSpanRecord(stream, count * spanBytes, uint8_t(flags | width), target, buffer);
        count = 0;
        return last != nullptr;
    };
    const bool complete = ForEachClipRect(clip, [&](const RECTL& r) {
        const SpanBox b = BoxOf(r);
        // The 64-bit counter keeps the loop finite when the last line is near INT32_MAX.
        for (int64_t y = b.top; y <= b.last; ++y) {
            // A full buffer is sent before the next span is added, so no span is dropped. The last
            // full buffer waits for the final flush.
            if (count == kMaxSpansPerRecord && !flush(last ? kSpanMore : kSpanFirst)) {
                failed = true;
                return false;
            }
            uint8_t* p = buffer + size_t(count) * spanBytes;
            if (wide) {
                core::WriteLe32(p, uint32_t(y));
                core::WriteLe32(p + 4, uint32_t(b.left));
                core::WriteLe32(p + 8, uint32_t(b.right));
            } else {
                core::WriteLe16(p, uint16_t(y));
                core::WriteLe16(p + 2, uint16_t(b.left));
                core::WriteLe16(p + 4, uint16_t(b.right));
            }
            ++count;
        }
        return true;
    });
    // A region that fits one record goes out with both kSpanFirst and kSpanLast. A failed final
    // flush leaves last null, which is then returned.
    if (complete && !failed && count > 0) flush(uint8_t(kSpanLast | (last ? kSpanMore : kSpanFirst)));
    PoolFree(pool, buffer);
    if (failed || !complete) return nullptr;
    return last;
}

bool CanEmitPath(const DevicePdev* pdev, const PATHOBJ* path) {
    if (!pdev || !path) return true;
    // Gives false only when largePath is set and the path has more than 5000 curves. A null
    // argument gives true.
    return !(pdev->largePath && path->cCurves > 5000);
}

}  // namespace corvel
