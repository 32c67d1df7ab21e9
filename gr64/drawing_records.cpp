// The drawing records of a page, one emitter per record layout. Emitters
// only lay records out; the drawing entry points decide what to send.
#include <cstring>
#include <utility>

#include "common/devmode/devmode_buffer.h"
#include "gr64/drawing_records.h"
#include "gr64/pdev.h"

namespace corvel {
namespace {

using core::WriteLe16;
using core::WriteLe32;
// Left, top, right, bottom as little-endian 32-bit values, 16 bytes in all.
void PutRect(uint8_t* p, const RECTL& r) {
    WriteLe32(p, uint32_t(r.left));
    WriteLe32(p + 4, uint32_t(r.top));
    WriteLe32(p + 8, uint32_t(r.right));
    WriteLe32(p + 12, uint32_t(r.bottom));
}
// Rounds up to a multiple of 4: 5 gives 8, 8 stays 8.
constexpr uint64_t Up4(uint64_t n) { return (n + 3) & ~uint64_t(3); }

// A record of N bytes, zero-filled.
uint8_t* Reserve(RecordStream* stream, uint64_t n) {
    // Lengths above 0x7FFFFFF0 fail before narrowing to 32 bits, so a computed length that grew
    // too large never wraps into a small reservation.
    if (n > 0x7FFFFFF0u) return nullptr;
    uint8_t* r = ReserveRecord(stream, uint32_t(n));
    // Zero-filling lets emitters write only the fields they set; gaps and padding stay 0.
    if (r) std::memset(r, 0, size_t(n));
    return r;
}

// A zero-filled record of LENGTH bytes with the head most drawing records
// share: opcode, flags at byte 2, the length and the bounding box.
uint8_t* ReserveBoxed(RecordStream* stream, uint64_t length, uint8_t opcode, uint8_t flags, const RECTL& box) {
    // The shared head is 24 bytes: opcode at 0, flags at 2, the whole record length at 4 and the
    // box at 8 to 23; bytes 1 and 3 stay 0 and each emitter's own fields start at byte 24.
    uint8_t* r = Reserve(stream, length);
    if (!r) return nullptr;
    r[0] = opcode;
    r[2] = flags;
    WriteLe32(r + 4, uint32_t(length));
    PutRect(r + 8, box);
    return r;
}

// Four bytes: opcode, one value byte and two zero bytes.
uint8_t* Short(RecordStream* stream, uint8_t opcode, uint8_t value) {
    uint8_t* r = Reserve(stream, 4);
    if (!r) return nullptr;
    r[0] = opcode;
    r[1] = value;
    return r;
}

}  // namespace

// ---- state records ------------------------------------------------------------------------

uint8_t* EmitRopRecord(RecordStream* stream, uint8_t rop3) { return Short(stream, 0x31, rop3 == 0xF0 ? 0xCC : rop3); }
uint8_t* EmitMixRecord(RecordStream* stream, uint8_t mix) { return Short(stream, 0x32, mix); }
uint8_t* EmitLineStyleOffsetRecord(RecordStream* stream, uint8_t offset) { return Short(stream, 0x34, offset); }
uint8_t* EmitLineCapRecord(RecordStream* stream, uint8_t cap) { return Short(stream, 0x35, cap); }
uint8_t* EmitClipResetRecord(RecordStream* stream) { return Short(stream, 0x37, 0); }

// Dash unit at byte 1, width as 16 bits at 2, dash pattern as 32 bits at 4.
uint8_t* EmitLineWidthRecord(RecordStream* stream, uint16_t width, uint32_t dashPattern, uint8_t dashUnit) {
    uint8_t* r = Reserve(stream, 8);
    if (!r) return nullptr;
    r[0] = 0x33;
    r[1] = dashUnit;
    WriteLe16(r + 2, width);
    WriteLe32(r + 4, dashPattern);
    return r;
}

// Join at byte 1, bytes 2 and 3 zero, miter limit as 32 bits at 4.
uint8_t* EmitLineJoinRecord(RecordStream* stream, uint8_t join, uint32_t miterLimit256) {
    uint8_t* r = Reserve(stream, 8);
    if (!r) return nullptr;
    r[0] = 0x36;
    r[1] = join;
    WriteLe32(r + 4, miterLimit256);
    return r;
}

uint8_t* EmitColorRecord(RecordStream* stream, const ColorState* color) {
    if (!color) return nullptr;
    // Bit 0x01 is always set; the background colour is included only when background mode is 2 and
    // the third colour only when present, so a record carries one to three colours.
    uint8_t flags = 0x01;
    if (color->backgroundMode == 2) flags |= 0x08;
    if (color->hasThird) flags |= 0x10;
    if (color->kind == 2) flags |= 0x40;
    if (color->hostManaged) flags |= 0x80;
    uint32_t colours[3];
    int n = 0;
    colours[n++] = color->foreground;
    if (flags & 0x08) colours[n++] = color->background;
    if (flags & 0x10) colours[n++] = color->third;
    // A 4-byte head plus 3 bytes per colour, rounded: one colour gives Up4(7) = 8 bytes, three
    // give Up4(13) = 16; byte 1 repeats the length, which never exceeds 16.
    const uint32_t length = uint32_t(Up4(4 + 3 * uint64_t(n)));
    uint8_t* r = Reserve(stream, length);
    if (!r) return nullptr;
    r[0] = 0x30;
    r[1] = uint8_t(length);
    r[2] = flags;
    // Each colour keeps only its low three bytes, least significant first.
    for (int i = 0; i < n; ++i) {
        r[4 + 3 * i] = uint8_t(colours[i]);
        r[5 + 3 * i] = uint8_t(colours[i] >> 8);
        r[6 + 3 * i] = uint8_t(colours[i] >> 16);
    }
    return r;
}

uint8_t* EmitPatternRecord(RecordStream* stream, const RealizedBrush* brush) {
    if (!brush) return nullptr;
    uint8_t flags = 0;
    uint64_t dataLength = 0;
    const uint64_t size = brush->size;
    // Kind 0 carries no data, kind 2 one bit per cell, kind 3 one or 24 bits per cell; any other
    // kind or depth gives no record. A size-16 kind 2 pattern is 16 * 16 / 8 = 32 bytes.
    switch (brush->kind) {
    case 0: break;
    case 2: dataLength = size * size / 8; break;
    case 3:
        if (brush->bitsPerPixel == 1) {
            dataLength = size * size / 8;
        } else if (brush->bitsPerPixel == 24) {
            dataLength = size * size * 3;
            flags |= 0x01;
        } else {
            return nullptr;
        }
        break;
    default: return nullptr;
    }
    if (brush->kind != 0) flags |= 0x80;
    if (brush->flags) flags |= 0x40;
    // The data length goes into a 16-bit field, so more than 0xFFFF bytes is refused, as is data
    // with no bits to copy.
    if (dataLength > 0xFFFF || (dataLength != 0 && !brush->bits)) return nullptr;
    // A 6-byte head plus the data, rounded to 4: 32 data bytes give a 40-byte record.
    uint8_t* r = Reserve(stream, Up4(6 + dataLength));
    if (!r) return nullptr;
    r[0] = 0x40;
    r[1] = flags;
    // Only sizes 16, 32 and 64 are written; any other size is recorded as 0 while its data still
    // follows.
    r[2] = (size == 16 || size == 32 || size == 64) ? uint8_t(size) : 0;
    r[3] = 1;
    WriteLe16(r + 4, uint16_t(dataLength));
    if (dataLength) std::memcpy(r + 6, brush->bits, size_t(dataLength));
    return r;
}

BOOL UpdateBrushOrigin(RecordStream*, const POINTL*) { return TRUE; }

// Only the low byte counts; 0 or above 16 gives 0xCC. 1 gives 0xFF and 16 gives 0x00, the rest
// 0x11 times (m - 1): 7 gives 0x66, 13 gives 0xCC.
uint8_t MixToRop3(uint32_t mix) {
    const uint32_t m = mix & 0xFF;
    if (m == 0 || m > 16) return 0xCC;
    if (m == 1) return 0xFF;
    if (m == 16) return 0x00;
    return uint8_t(0x11 * (m - 1));
}

// ---- shapes -------------------------------------------------------------------------------

uint8_t* EmitRectRecord(RecordStream* stream, const RECTL* bounds, const RECTL* rect, uint8_t kind) {
    if (!bounds) return nullptr;
    // Kinds 5 and 6 carry only the 24-byte head with BOUNDS as box and need no RECT; other kinds
    // add RECT at byte 24 in a 40-byte record.
    const bool clip = kind == 5 || kind == 6;
    if (!clip && !rect) return nullptr;
    uint8_t* r = ReserveBoxed(stream, clip ? 24 : 40, 0x10, kind, *bounds);
    if (!r) return nullptr;
    if (!clip) PutRect(r + 24, *rect);
    return r;
}

uint8_t* ReservePathRecord(RecordStream* stream, uint32_t curves, uint32_t* reserved) {
    // 40 bytes per curve plus 40, in 64 bits: 3 curves reserve 160 bytes. RESERVED stays 0 unless
    // the reservation succeeds.
    const uint64_t n = 40 * uint64_t(curves) + 40;
    if (reserved) *reserved = 0;
    if (n > 0x7FFFFFF0u) return nullptr;
    uint8_t* r = ReserveRecord(stream, uint32_t(n));
    if (r && reserved) *reserved = uint32_t(n);
    return r;
}

namespace {

// The engine's path as sub-paths of start point and segments, read once.
struct PathSegment {
    // A curve uses all three points, a line only p[0].
    bool bezier;
    POINTFIX p[3];
};
struct PathFigure {
    POINTFIX start;
    bool closed;
    // first indexes the segment array; a figure's segments stay contiguous because only the last
    // figure ever receives segments.
    uint32_t first, count;  // segments
};

// Reads the sub-paths of PATH into pool blocks; false when a Bezier batch does
// not hold whole curves or memory is short.
class PathReader {
public:
    // STRICT: a batch without points fails the read (a glyph's outline).
    explicit PathReader(MemoryPool* pool, bool strict = false) : pool_(pool), strict_(strict) {}
    ~PathReader() {
        if (segments_) PoolFree(pool_, segments_);
        if (figures_) PoolFree(pool_, figures_);
    }

    // The loop runs at least once and goes on while the engine reports more batches, so the last
    // batch is also taken.
    bool Read(PATHOBJ* path) {
        PATHOBJ_vEnumStart(path);
        PATHDATA pd;
        BOOL more;
        do {
            pd = PATHDATA{};
            more = PATHOBJ_bEnum(path, &pd);
            // An empty batch is skipped, except in strict mode, where it fails the read.
            if (pd.count == 0) {
                if (strict_) return false;
                continue;
            }
            if (!pd.pptfx) return false;
            uint32_t i = 0;
            // A batch that begins a sub-path (or the first batch at all)
            // gives its first point as the start point.
            if ((pd.flags & PD_BEGINSUBPATH) || figureCount_ == 0) {
                if (!AddFigure(pd.pptfx[0])) return false;
                i = 1;
            }
            const uint32_t points = pd.count - i;
            if (pd.flags & PD_BEZIERS) {
                // After any start point, a Bezier batch must hold whole curves: 7 points beginning
                // a sub-path give a start and 2 curves, while 6 would leave 5 and fail.
                if (points % 3 != 0) return false;
                for (; i < pd.count; i += 3)
                    if (!AddSegment(true, &pd.pptfx[i])) return false;
            } else {
                for (; i < pd.count; ++i)
                    if (!AddSegment(false, &pd.pptfx[i])) return false;
            }
            // The batch's points went to the last figure, so that is the one marked closed.
            if (pd.flags & PD_CLOSEFIGURE) figures_[figureCount_ - 1].closed = true;
        } while (more);
        return true;
    }

    uint32_t FigureCount() const { return figureCount_; }
    const PathFigure& Figure(uint32_t i) const { return figures_[i]; }
    const PathSegment& Segment(uint32_t i) const { return segments_[i]; }
    bool HasBezier(uint32_t figure) const {
        const PathFigure& f = figures_[figure];
        for (uint32_t s = 0; s < f.count; ++s)
            if (segments_[f.first + s].bezier) return true;
        return false;
    }
    // Bytes of a figure's data and its count of 32-bit values.
    uint64_t FigureBytes(uint32_t figure) const {
        const PathFigure& f = figures_[figure];
        // 12 bytes for the count and start point, 12 per line (kind word and one point), 28 per
        // curve (kind word and three points): a start, two lines and a curve give 12 + 24 + 28 =
        // 64 bytes, 16 values.
        uint64_t n = 12;
        for (uint32_t s = 0; s < f.count; ++s) n += segments_[f.first + s].bezier ? 28 : 12;
        return n;
    }
    // Every point shifted by DX, DY (28.4).
    uint8_t* WriteFigure(uint32_t figure, uint8_t* p, int32_t dx = 0, int32_t dy = 0) const {
        const PathFigure& f = figures_[figure];
        // The count, then the start point, then each segment as a kind word (1 curve, 0 line) and
        // its points, every coordinate shifted before conversion.
        WriteLe32(p, f.count);
        WriteLe32(p + 4, uint32_t(f.start.x + dx));
        WriteLe32(p + 8, uint32_t(f.start.y + dy));
        p += 12;
        for (uint32_t s = 0; s < f.count; ++s) {
            const PathSegment& seg = segments_[f.first + s];
            WriteLe32(p, seg.bezier ? 1 : 0);
            const int points = seg.bezier ? 3 : 1;
            for (int k = 0; k < points; ++k) {
                WriteLe32(p + 4 + 8 * k, uint32_t(seg.p[k].x + dx));
                WriteLe32(p + 8 + 8 * k, uint32_t(seg.p[k].y + dy));
            }
            p += seg.bezier ? 28 : 12;
        }
        return p;
    }

private:
    template <typename T>
    bool Grow(T** items, uint32_t* capacity, uint32_t used) {
        // The array doubles from 16 entries and refuses to pass 2^26; old entries move to the new
        // pool block and the old block is freed, and on failure the old array stays as it was.
        if (used < *capacity) return true;
        const uint32_t next = *capacity ? *capacity * 2 : 16;
        if (next > (1u << 26)) return false;
        auto* grown = static_cast<T*>(PoolAlloc(pool_, sizeof(T) * next));
        if (!grown) return false;
        if (*items) {
            std::memcpy(grown, *items, sizeof(T) * used);
            PoolFree(pool_, *items);
        }
        *items = grown;
        *capacity = next;
        return true;
    }
    bool AddFigure(POINTFIX start) {
        if (!Grow(&figures_, &figureCapacity_, figureCount_)) return false;
        // A new figure starts empty at the current end of the segment array.
        figures_[figureCount_++] = PathFigure{start, false, segmentCount_, 0};
        return true;
    }
    bool AddSegment(bool bezier, const POINTFIX* points) {
        if (!Grow(&segments_, &segmentCapacity_, segmentCount_)) return false;
        PathSegment s{};
        s.bezier = bezier;
        for (int k = 0; k < (bezier ? 3 : 1); ++k) s.p[k] = points[k];
        segments_[segmentCount_++] = s;
        // Read always adds a figure before the first segment, since the first non-empty batch
        // starts one.
        figures_[figureCount_ - 1].count += 1;
        return true;
    }

    MemoryPool* pool_;
    bool strict_;
    PathFigure* figures_ = nullptr;
    PathSegment* segments_ = nullptr;
    uint32_t figureCount_ = 0, figureCapacity_ = 0, segmentCount_ = 0, segmentCapacity_ = 0;
};

RECTL PathBounds(PATHOBJ* path) {
    RECTFX b{};
    PATHOBJ_vGetBounds(path, &b);
    // Bounds arrive in 28.4 fixed point; dividing by 16 truncates toward zero, so 40 gives 2 and
    // -40 gives -2.
    return RECTL{b.xLeft / 16, b.yTop / 16, b.xRight / 16, b.yBottom / 16};
}

// The values of a figure's data as the count field counts them.
uint64_t FigureValues(uint64_t bytes) { return bytes / 4; }

// Reserves room for BYTES of path records: 40 per curve of the path and 40,
// or more when the sub-paths need it.
uint8_t* ReserveForPath(RecordStream* stream, PATHOBJ* path, uint64_t bytes, uint32_t* reserved) {
    // When the engine's curve count gives too little room, it is raised to cover the bytes: 300
    // bytes with 2 curves give (260 + 39) / 40 = 7 curves, 320 bytes; the surplus is trimmed after
    // writing.
    uint64_t curves = path->cCurves;
    if (40 * curves + 40 < bytes) curves = (bytes - 40 + 39) / 40;
    if (curves > 0xFFFFFFFFu) return nullptr;
    return ReservePathRecord(stream, uint32_t(curves), reserved);
}

// A 28-byte head: opcode 0x11 when curves occur, else 0x12, flags at 2, record length at 4, bounds
// at 8 and the count of 32-bit data values at 24.
void PathHead(uint8_t* r, bool bezier, uint8_t flags, uint64_t length, const RECTL& bounds, uint64_t values) {
    std::memset(r, 0, 28);
    r[0] = bezier ? 0x11 : 0x12;
    r[2] = flags;
    WriteLe32(r + 4, uint32_t(length));
    PutRect(r + 8, bounds);
    WriteLe32(r + 24, uint32_t(values));
}

uint8_t* WritePathRecords(RecordStream* stream, PATHOBJ* path, const PathReader& reader, uint8_t flags) {
    uint64_t total = 0;
    // Every figure gets its own 28-byte head, so the room counts one head per figure.
    for (uint32_t f = 0; f < reader.FigureCount(); ++f) total += 28 + reader.FigureBytes(f);
    uint32_t reserved = 0;
    uint8_t* start = ReserveForPath(stream, path, total, &reserved);
    if (!start) return nullptr;
    const RECTL bounds = PathBounds(path);
    uint8_t* p = start;
    bool bezier = false;
    for (uint32_t f = 0; f < reader.FigureCount(); ++f) {
        // The curve opcode is sticky: after the first figure with a curve, each later head uses
        // 0x11 even for a figure of lines.
        bezier = bezier || reader.HasBezier(f);
        const uint64_t data = reader.FigureBytes(f);
        // Only the low three bits of FLAGS pass, plus 0x08 for a closed figure; every figure
        // carries the whole path's bounds.
        const uint8_t figureFlags = uint8_t((flags & 0x07) | (reader.Figure(f).closed ? 0x08 : 0));
        PathHead(p, bezier, figureFlags, 28 + data, bounds, FigureValues(data));
        p = reader.WriteFigure(f, p + 28);
    }
    // The stream is cut back to the end actually written.
    TrimRecord(stream, p);
    return start;
}

}  // namespace

uint8_t* EmitPathRecord(RecordStream* stream, PATHOBJ* path, uint8_t flags) {
    if (!stream || !stream->pdev || !path) return nullptr;
    PathReader reader(stream->pdev->pool);
    // A failed read or an empty path gives no record and reserves nothing.
    if (!reader.Read(path) || reader.FigureCount() == 0) return nullptr;
    return WritePathRecords(stream, path, reader, flags);
}

uint8_t* EmitClipPathRecord(RecordStream* stream, PATHOBJ* path, uint8_t flags) {
    if (!stream || !stream->pdev || !path) return nullptr;
    PathReader reader(stream->pdev->pool);
    if (!reader.Read(path) || reader.FigureCount() == 0) return nullptr;
    const bool several = reader.FigureCount() > 1;
    bool closed = false, bezier = false;
    uint64_t data = 0;
    for (uint32_t f = 0; f < reader.FigureCount(); ++f) {
        closed = closed || reader.Figure(f).closed;
        bezier = bezier || reader.HasBezier(f);
        data += reader.FigureBytes(f);
    }
    // With no flags, several figures of which at least one is closed are written one record per
    // figure, as EmitPathRecord does.
    if (flags == 0 && closed && several) return WritePathRecords(stream, path, reader, flags);
    uint32_t reserved = 0;
    uint8_t* r = ReserveForPath(stream, path, 28 + data, &reserved);
    if (!r) return nullptr;
    // Otherwise one record holds every figure: 0x08 when any is closed, 0x10 and one more counted
    // value when there are several.
    const uint8_t recordFlags = uint8_t((flags & 0x07) | (closed ? 0x08 : 0) | (several ? 0x10 : 0));
    PathHead(r, bezier, recordFlags, 28 + data, PathBounds(path), FigureValues(data) + (several ? 1 : 0));
    uint8_t* p = r + 28;
    for (uint32_t f = 0; f < reader.FigureCount(); ++f) p = reader.WriteFigure(f, p);
    TrimRecord(stream, p);
    return r;
}

// Writes to a caller buffer, not the stream: a 32-bit value count, then every figure shifted by
// DX, DY. Returns the byte length, or 0 on any failure; strict reading fails on an empty batch.
uint32_t WritePathData(MemoryPool* pool, PATHOBJ* path, int32_t dx, int32_t dy, uint8_t* buffer, uint32_t capacity,
                       bool* closed) {
    if (closed) *closed = false;
    if (!pool || !path || !buffer) return 0;
    PathReader reader(pool, true);
    if (!reader.Read(path) || reader.FigureCount() == 0) return 0;
    uint64_t data = 0;
    bool anyClosed = false;
    for (uint32_t f = 0; f < reader.FigureCount(); ++f) {
        data += reader.FigureBytes(f);
        anyClosed = anyClosed || reader.Figure(f).closed;
    }
    const bool several = reader.FigureCount() > 1;
    // The buffer must hold the count word and all figure data, else nothing is written.
    if (4 + data > capacity) return 0;
    WriteLe32(buffer, uint32_t(FigureValues(data) + (several ? 1 : 0)));
    uint8_t* p = buffer + 4;
    for (uint32_t f = 0; f < reader.FigureCount(); ++f) p = reader.WriteFigure(f, p, dx, dy);
    if (closed) *closed = anyClosed;
    return uint32_t(Up4(uint64_t(p - buffer)));
}

uint8_t* EmitClipSpanRecord(RecordStream* stream, uint32_t spanBytes, uint8_t flags, const RECTL* bounds,
                            const void* spans) {
    if (!bounds || (spanBytes != 0 && !spans)) return nullptr;
    // The 24-byte head plus the span bytes, rounded: 10 span bytes give 36.
    const uint64_t length = Up4(24 + uint64_t(spanBytes));
    uint8_t* r = ReserveBoxed(stream, length, 0x13, flags, *bounds);
    if (!r) return nullptr;
    if (spanBytes) std::memcpy(r + 24, spans, spanBytes);
    return r;
}

// ---- images -------------------------------------------------------------------------------

namespace {

uint32_t BitsPerPixel(uint8_t flags) {
    // Only the low four bits of the format count; every value other than 0, 1 and 2 means 24 bits.
    switch (flags & 0x0F) {
    case 0: return 1;
    case 1: return 4;
    case 2: return 8;
    default: return 24;
    }
}

// Rows are padded to whole 32-bit words: 10 pixels take 32 bytes at 24 bits and 4 at 1 bit.
uint64_t RowBytes(uint64_t width, uint32_t bpp) { return (width * bpp + 31) / 32 * 4; }

struct ImageLayout {
    uint8_t flags;
    uint32_t bpp;            // of the rows in the record
    uint64_t paletteBytes;   // in the record
    uint64_t rowBytes;       // of a row in the record
    uint64_t srcRowBytes;    // of a stored row
    bool grey;
    uint64_t length;         // of the whole record
};

ImageLayout Layout(const DevicePdev* pdev, const ImageSource* image, bool allowGrey) {
    ImageLayout l{};
    l.flags = uint8_t(image->format);
    const uint32_t srcBpp = BitsPerPixel(l.flags);
    // Grey only where the caller allows it, for a format whose low byte is 4 (24 bits), and when
    // colorMachine is 0 or color is 1.
    l.grey = allowGrey && (image->format & 0xFF) == 4 && pdev && (pdev->colorMachine == 0 || pdev->color == 1);
    l.srcRowBytes = RowBytes(image->imageWidth, srcBpp);
    if (l.grey) {
        // The format's upper four bits are kept, 0x10 and 0x20 added and the depth nibble set to
        // 2, which BitsPerPixel reads as 8 bits.
        l.flags = uint8_t((l.flags & 0xF0) | 0x10 | 0x02 | 0x20);
        l.bpp = 8;
        l.paletteBytes = 0;
    } else {
        l.bpp = srcBpp;
        // Three bytes per entry and 2^bpp entries: 6 bytes at 1 bit, 48 at 4, 768 at 8; 24-bit
        // images and images without a palette get none and the 0x20 bit.
        l.paletteBytes = (srcBpp == 24 || !image->palette) ? 0 : (uint64_t(3) << srcBpp);
        if (l.paletteBytes == 0) l.flags |= 0x20;
    }
    l.rowBytes = RowBytes(image->imageWidth, l.bpp);
    // Head, palette and rows, rounded: two rows of a 10-pixel one-bit image give Up4(56 + 6 + 8) =
    // 72 bytes.
    l.length = Up4(56 + l.paletteBytes + uint64_t(image->rows) * l.rowBytes);
    return l;
}

void ImageHead(uint8_t* r, const DevicePdev* pdev, const ImageSource* image, const ImageLayout& l) {
    std::memset(r, 0, 56);
    r[0] = 0x20;
    // Byte 1 takes bits 16 to 23 of the format and byte 3 bits 8 to 15, with 0x04 added when
    // banding.
    r[1] = uint8_t(image->format >> 16);
    r[2] = l.flags;
    r[3] = uint8_t((image->format >> 8) | (pdev && pdev->banding ? 0x04 : 0));
    WriteLe32(r + 4, uint32_t(l.length));
    // Right and bottom are summed as unsigned values before conversion back to signed.
    const RECTL dest{image->x, image->y, int32_t(uint32_t(image->x) + uint32_t(image->width)),
                     int32_t(uint32_t(image->y) + uint32_t(image->height))};
    PutRect(r + 8, dest);
    WriteLe32(r + 24, uint32_t(image->srcX));
    WriteLe32(r + 28, uint32_t(image->srcY));
    WriteLe32(r + 32, image->imageWidth);
    WriteLe32(r + 36, image->rows);
    WriteLe32(r + 40, uint32_t(image->x));
    WriteLe32(r + 44, uint32_t(image->y));
    WriteLe32(r + 48, uint32_t(image->width));
    WriteLe32(r + 52, uint32_t(image->height));
    if (l.paletteBytes) std::memcpy(r + 56, image->palette, size_t(l.paletteBytes));
}

const uint8_t* StoredRow(const ImageSource* image, const ImageLayout& l, uint32_t row) {
    // Bottom-up storage reverses the rows: of 10 rows, record row 0 comes from stored row 9.
    const uint32_t stored = image->bottomUp ? image->rows - 1 - row : row;
    return image->bits + uint64_t(stored) * l.srcRowBytes;
}

// One record row from a stored row: grey from blue, green, red, or the bytes.
void MakeRow(const ImageSource* image, const ImageLayout& l, uint32_t row, uint8_t* out) {
    const uint8_t* src = StoredRow(image, l, row);
    if (!l.grey) {
        std::memcpy(out, src, size_t(l.rowBytes));
        return;
    }
    for (uint32_t x = 0; x < image->imageWidth; ++x) {
        const uint8_t* px = src + 3 * uint64_t(x);
        // Weights 306, 601 and 117 on bytes 2, 1 and 0 sum to 1024, so the shift by 10 gives a
        // weighted mean: three bytes of 255 stay 255.
        out[x] = uint8_t((uint32_t(px[2]) * 306 + uint32_t(px[1]) * 601 + uint32_t(px[0]) * 117) >> 10);
    }
    std::memset(out + image->imageWidth, 0, size_t(l.rowBytes - image->imageWidth));
}

// The first two bytes of a record row (rows are at least 4 bytes).
void RowLead(const ImageSource* image, const ImageLayout& l, uint32_t row, uint8_t* out) {
    const uint8_t* src = StoredRow(image, l, row);
    // Two bytes suffice, since only the 6-byte one-bit palette leaves the head off a word
    // boundary, by 2 bytes.
    out[0] = src[0];
    out[1] = src[1];
}

bool WantsWholeRecord(const DevicePdev* pdev) {
    // Print methods 5 and 7, API jobs and preview prints take images as one record without grey
    // conversion.
    return pdev && (pdev->printMethod == 5 || pdev->printMethod == 7 || pdev->apiJob || pdev->previewPrint);
}

}  // namespace

uint8_t* EmitImageRecordWhole(RecordStream* stream, const ImageSource* image) {
    if (!stream || !image || (image->rows && !image->bits)) return nullptr;
    const DevicePdev* pdev = stream->pdev;
    const ImageLayout l = Layout(pdev, image, false);
    // A zero-width image has no row bytes and gives no record.
    if (l.rowBytes == 0) return nullptr;
    uint8_t* r = Reserve(stream, l.length);
    if (!r) return nullptr;
    ImageHead(r, pdev, image, l);
    uint8_t* rows = r + 56 + l.paletteBytes;
    for (uint32_t i = 0; i < image->rows; ++i) MakeRow(image, l, i, rows + uint64_t(i) * l.rowBytes);
    return r;
}

uint8_t* EmitImageRecord(RecordStream* stream, const ImageSource* image) {
    if (!stream || !image || (image->rows && !image->bits)) return nullptr;
    const DevicePdev* pdev = stream->pdev;
    if (WantsWholeRecord(pdev)) return EmitImageRecordWhole(stream, image);
    const ImageLayout l = Layout(pdev, image, true);
    if (l.rowBytes == 0) return nullptr;
    // The head and palette; when they end off a 4-byte boundary (the one-bit
    // palette of 6 bytes) the rows follow at once, so every chunk holds its
    // rows moved forward by that much and its last bytes are the first of the
    // next chunk's rows - always within the record's own reservations.
    const uint64_t headBytes = 56 + l.paletteBytes;
    // A 62-byte head with a one-bit palette gets 64 bytes of room and a shift of 2; every other
    // layout gives 0.
    const uint64_t headRoom = Up4(headBytes);
    const uint32_t shift = uint32_t(headRoom - headBytes);
    uint8_t* head = Reserve(stream, headRoom);
    if (!head) return nullptr;
    ImageHead(head, pdev, image, l);
    uint8_t lead[4] = {};
    if (shift && image->rows) {
        RowLead(image, l, 0, lead);
        std::memcpy(head + headBytes, lead, shift);
    }
    // Each chunk holds as many whole rows as fit kImageChunkBytes, and one row when a single row
    // is larger.
    const uint64_t perChunk = l.rowBytes >= kImageChunkBytes ? 1 : kImageChunkBytes / l.rowBytes;
    for (uint32_t row = 0; row < image->rows;) {
        const uint32_t count = uint32_t(perChunk < image->rows - row ? perChunk : image->rows - row);
        const uint64_t bytes = uint64_t(count) * l.rowBytes;
        if (bytes > 0x7FFFFFF0u) return nullptr;
        // Chunks are not zero-filled; every byte of them is written below.
        uint8_t* p = ReserveRecord(stream, uint32_t(bytes));
        if (!p) return nullptr;
        if (!shift) {
            for (uint32_t i = 0; i < count; ++i) MakeRow(image, l, row + i, p + uint64_t(i) * l.rowBytes);
        } else {
            // Only one-bit rows have a palette that ends off the boundary: plain copies.
            const uint8_t* first = StoredRow(image, l, row);
            // The chunk's first row loses its first SHIFT bytes, already sent at the end of the
            // previous reservation, and each later row starts SHIFT bytes early.
            std::memcpy(p, first + shift, size_t(l.rowBytes - shift));
            for (uint32_t i = 1; i < count; ++i)
                std::memcpy(p + uint64_t(i) * l.rowBytes - shift, StoredRow(image, l, row + i), size_t(l.rowBytes));
            uint8_t* tail = p + bytes - shift;
            // The chunk's last SHIFT bytes are the next row's first bytes, or zeros after the
            // image's last row.
            if (row + count < image->rows) {
                RowLead(image, l, row + count, lead);
                std::memcpy(tail, lead, shift);
            } else {
                std::memset(tail, 0, shift);
            }
        }
        row += count;
    }
    return head;
}

uint8_t* EmitImageRows(RecordStream* stream, const ImageSource* image, ImageRowFn makeRow, const void* context,
                       bool whole) {
    // MAKEROW fills each record row from CONTEXT; WHOLE puts head and rows in one reservation,
    // otherwise head and each row are reserved apart. Any false return from MAKEROW gives null.
    if (!stream || !image || !makeRow) return nullptr;
    const DevicePdev* pdev = stream->pdev;
    const ImageLayout l = Layout(pdev, image, false);
    if (l.rowBytes == 0 || l.rowBytes > 0x7FFFFFF0u) return nullptr;
    const uint64_t headBytes = 56 + l.paletteBytes;
    if (whole) {
        uint8_t* r = Reserve(stream, l.length);
        if (!r) return nullptr;
        ImageHead(r, pdev, image, l);
        uint8_t* rows = r + headBytes;
        for (uint32_t i = 0; i < image->rows; ++i)
            if (!makeRow(context, i, rows + uint64_t(i) * l.rowBytes)) return nullptr;
        return r;
    }
    // Rows after a palette that ends off a 4-byte boundary (one bit: 6 bytes)
    // start in the head's last word, and each row's reservation ends with the
    // first bytes of the next row (zeros after the last).
    const uint64_t headRoom = Up4(headBytes);
    const uint32_t shift = uint32_t(headRoom - headBytes);
    uint8_t* head = Reserve(stream, headRoom);
    if (!head) return nullptr;
    ImageHead(head, pdev, image, l);
    // An image without rows is its head alone.
    if (!image->rows) return head;
    MemoryPool* pool = pdev ? pdev->pool : nullptr;
    // With a shift, two pool buffers alternate as the current row and the next, whose first bytes
    // end the current row's reservation.
    uint8_t* buffer = shift ? static_cast<uint8_t*>(PoolAlloc(pool, size_t(2 * l.rowBytes))) : nullptr;
    if (shift && !buffer) return nullptr;
    uint8_t* row = buffer;
    uint8_t* next = buffer ? buffer + l.rowBytes : nullptr;
    bool ok = true;
    if (shift) {
        std::memset(row, 0, size_t(l.rowBytes));
        ok = makeRow(context, 0, row);
        // Row 0 is made before the loop so its first bytes can finish the head.
        if (ok) std::memcpy(head + headBytes, row, shift);
    }
    for (uint32_t i = 0; ok && i < image->rows; ++i) {
        uint8_t* p = Reserve(stream, l.rowBytes);
        if (!p) {
            ok = false;
        } else if (!shift) {
            ok = makeRow(context, i, p);
        } else {
            std::memcpy(p, row + shift, size_t(l.rowBytes - shift));
            if (i + 1 < image->rows) {
                std::memset(next, 0, size_t(l.rowBytes));
                ok = makeRow(context, i + 1, next);
                if (ok) std::memcpy(p + l.rowBytes - shift, next, shift);
                // The row just made becomes the current row for the next reservation.
                std::swap(row, next);
            }
        }
    }
    // The buffers return to the pool whether or not the rows succeeded.
    if (buffer) PoolFree(pool, buffer);
    return ok ? head : nullptr;
}

namespace {

struct StoredRows {
    const ImageSource* image;
    ImageLayout layout;
};
bool CopyStoredRow(const void* context, uint32_t row, uint8_t* out) {
    const auto* c = static_cast<const StoredRows*>(context);
    // Copies the stored row unchanged, honouring bottom-up order; it never fails.
    std::memcpy(out, StoredRow(c->image, c->layout, row), size_t(c->layout.rowBytes));
    return true;
}

}  // namespace

uint8_t* EmitBitmapImage(RecordStream* stream, const ImageSource* image) {
    if (!stream || !image || (image->rows && !image->bits)) return nullptr;
    // The layout is built without grey, so rows are copied as stored, each in its own reservation.
    const StoredRows rows{image, Layout(stream->pdev, image, false)};
    return EmitImageRows(stream, image, CopyStoredRow, &rows, false);
}

// ---- text ---------------------------------------------------------------------------------

uint16_t FontSelectFlags(const FontSelection* font) {
    uint16_t flags = 0;
    if (font->simulateItalic) flags |= 0x0001;
    if (font->simulateBold) flags |= 0x0002;
    if (font->boldCopy) flags |= 0x0020;
    switch (font->mode) {
    case 1: flags |= 0x0004; break;
    case 2: flags |= 0x0008; break;
    case 3: flags |= 0x0010; break;
    case 4: flags |= 0x0200; break;
    default: break;
    }
    // 0x0010 comes from mode 3 or from text kind 3 alike.
    if (font->textKind == 3) flags |= 0x0010;
    if (font->vertical) flags |= 0x0080;
    if (font->fifth == 1) flags |= 0x0040;
    // 0x2000 is set for every mode except 2.
    if (font->mode != 2) flags |= 0x2000;
    return flags;
}

namespace {

// Whole 16-bit units of the face name up to the first zero unit.
uint32_t FaceUnits(const FontSelection* font) {
    uint32_t units = 0;
    // Counts byte pairs up to the first pair of two zero bytes, or to the end of the array when
    // there is none; both bytes of a pair must lie inside it.
    while (2 * units + 1 < sizeof font->faceName &&
           (font->faceName[2 * units] != 0 || font->faceName[2 * units + 1] != 0))
        ++units;
    return units;
}

uint8_t* EmitFontRecord(RecordStream* stream, const FontSelection* font, bool download) {
    if (!font) return nullptr;
    const uint32_t units = FaceUnits(font);
    const uint32_t faceAt = download ? 32 : 24;
    // Five units in a select record give (10 + 24 + 4) & ~3 = 36 bytes, the face filling 24 to 33
    // and a zero unit at 34 and 35.
    const uint32_t length = (2 * units + faceAt + 4) & ~3u;
    uint8_t* r = Reserve(stream, length);
    if (!r) return nullptr;
    r[0] = download ? 0x56 : 0x50;
    // Download records keep character set and pitch at bytes 1 and 2, select records at 2 and 3.
    if (download) {
        r[1] = font->charset;
        r[2] = font->pitchFamily;
    } else {
        r[2] = font->charset;
        r[3] = font->pitchFamily;
    }
    WriteLe16(r + 4, FontSelectFlags(font));
    WriteLe16(r + 6, font->weight);
    WriteLe16(r + 8, uint16_t(font->escapement));
    WriteLe16(r + 10, font->emWidth);
    WriteLe16(r + 12, font->emHeight);
    WriteLe16(r + 14, uint16_t(length));
    WriteLe16(r + 20, font->reserved);
    WriteLe16(r + 22, font->defaultChar);
    std::memcpy(r + faceAt, font->faceName, 2 * size_t(units));
    r[faceAt + 2 * units] = 0;
    return r;
}

}  // namespace

uint8_t* EmitFontSelectRecord(RecordStream* stream, const FontSelection* font) {
    return EmitFontRecord(stream, font, false);
}
uint8_t* EmitDownloadFontRecord(RecordStream* stream, const FontSelection* font) {
    return EmitFontRecord(stream, font, true);
}

uint8_t* EmitCharRecord(RecordStream* stream, const RECTL* cell, int32_t x, int32_t y, uint16_t ch) {
    if (!cell) return nullptr;
    // 36 bytes with flags 0: the shared head, position at 24 and 28, character at 32.
    uint8_t* r = ReserveBoxed(stream, 36, 0x51, 0, *cell);
    if (!r) return nullptr;
    WriteLe32(r + 24, uint32_t(x));
    WriteLe32(r + 28, uint32_t(y));
    WriteLe16(r + 32, ch);
    return r;
}

uint8_t* EmitGlyphOutlineRecord(RecordStream* stream, const RECTL* cell, int32_t x, int32_t y, uint16_t ch,
                                const void* outline, uint32_t outlineBytes) {
    if (!cell || (outlineBytes && !outline)) return nullptr;
    const uint64_t length = Up4(36 + uint64_t(outlineBytes));
    // The character layout with flags 1 and the outline appended from byte 36, rounded to 4.
    uint8_t* r = ReserveBoxed(stream, length, 0x51, 1, *cell);
    if (!r) return nullptr;
    WriteLe32(r + 24, uint32_t(x));
    WriteLe32(r + 28, uint32_t(y));
    WriteLe16(r + 32, ch);
    if (outlineBytes) std::memcpy(r + 36, outline, outlineBytes);
    return r;
}

uint8_t* EmitTextRecord(RecordStream* stream, const RECTL* background, int32_t x, int32_t y, const uint16_t* chars,
                        const int16_t* advances, uint16_t count, uint16_t advanceCount) {
    if (!background || (count && !chars) || !advances) return nullptr;
    // Per-character advances only when the counts match and are non-zero (flag 0x80); otherwise
    // only advances[0]. Three characters give 36 + Up4(12) = 48 bytes with each advance, 36 +
    // Up4(8) = 44 with one.
    const bool each = advanceCount == count && count > 0;
    const uint32_t nAdv = each ? count : 1;
    const uint64_t length = 36 + Up4(2 * uint64_t(nAdv) + 2 * uint64_t(count));
    uint8_t* r = ReserveBoxed(stream, length, 0x52, each ? 0x80 : 0, *background);
    if (!r) return nullptr;
    WriteLe32(r + 24, uint32_t(x));
    WriteLe32(r + 28, uint32_t(y));
    WriteLe16(r + 32, count);
    uint8_t* p = r + 36;
    for (uint32_t i = 0; i < nAdv; ++i, p += 2) WriteLe16(p, uint16_t(advances[i]));
    for (uint32_t i = 0; i < count; ++i, p += 2) WriteLe16(p, chars[i]);
    return r;
}

uint8_t* EmitGlyphRecord(RecordStream* stream, bool cache, const RECTL* cell, uint8_t flags, uint16_t ch, int32_t x,
                         int32_t y, int32_t originX, int32_t originY, SIZEL size, const void* bits, uint32_t reserved,
                         uint32_t bitsLength, uint8_t encoding) {
    if (!cell) return nullptr;
    // Bits go only when both given; RESERVED bytes after the 64-byte head must hold them: 30
    // reserved give Up4(94) = 96 bytes.
    const bool hasBits = bits && bitsLength != 0;
    if (hasBits && reserved < bitsLength) return nullptr;
    const uint64_t length = Up4(uint64_t(hasBits ? reserved : 0) + 64);
    uint8_t* r = ReserveBoxed(stream, length, cache ? 0x53 : 0x57, flags, *cell);
    if (!r) return nullptr;
    WriteLe32(r + 24, uint32_t(x));
    WriteLe32(r + 28, uint32_t(y));
    // Offset of the bits from the record start: 64, or 0 without bits.
    WriteLe32(r + 32, hasBits ? 64 : 0);
    WriteLe32(r + 36, uint32_t(originX));
    WriteLe32(r + 40, uint32_t(originY));
    WriteLe32(r + 44, uint32_t(size.cx));
    WriteLe32(r + 48, uint32_t(size.cy));
    WriteLe32(r + 52, hasBits ? bitsLength : 0);
    WriteLe16(r + 60, ch);
    r[62] = hasBits ? encoding : 0;
    if (hasBits) std::memcpy(r + 64, bits, bitsLength);
    return r;
}

uint8_t* EmitGlyphBitsRecord(RecordStream* stream, uint8_t flags, uint16_t ch, SIZEL size, const void* bits,
                             uint32_t reserved, uint32_t bitsLength, uint8_t encoding) {
    // A head of 28 bytes without a box; the bits start at 28 and the record is rounded to 4 over
    // RESERVED.
    if (size.cx == 0 || size.cy == 0 || !bits || bitsLength == 0 || reserved < bitsLength) return nullptr;
    const uint64_t length = Up4(uint64_t(reserved) + 28);
    uint8_t* r = Reserve(stream, length);
    if (!r) return nullptr;
    r[0] = 0x54;
    r[2] = flags;
    WriteLe32(r + 4, uint32_t(length));
    WriteLe32(r + 8, bitsLength);
    WriteLe32(r + 12, uint32_t(size.cx));
    WriteLe32(r + 16, uint32_t(size.cy));
    WriteLe16(r + 24, ch);
    r[26] = encoding;
    std::memcpy(r + 28, bits, bitsLength);
    return r;
}

uint8_t* EmitGlyphRunRecord(RecordStream* stream, const RECTL* background, uint8_t flags, int32_t x, int32_t y,
                            const GlyphRunEntry* entries, uint16_t count) {
    if (!background || (count && !entries)) return nullptr;
    // Six bytes per entry after 36: 3 entries give Up4(54) = 56 bytes.
    const uint64_t length = Up4(36 + 6 * uint64_t(count));
    uint8_t* r = ReserveBoxed(stream, length, 0x55, flags, *background);
    if (!r) return nullptr;
    WriteLe32(r + 24, uint32_t(x));
    WriteLe32(r + 28, uint32_t(y));
    WriteLe16(r + 32, count);
    uint8_t* p = r + 36;
    for (uint32_t i = 0; i < count; ++i, p += 6) {
        WriteLe16(p, uint16_t(entries[i].dx));
        WriteLe16(p + 2, uint16_t(entries[i].dy));
        WriteLe16(p + 4, entries[i].ch);
    }
    return r;
}

}  // namespace corvel
