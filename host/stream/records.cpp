// The drawing records of the job stream, read from the joined payloads of
// consecutive 0xF5 blocks. Every record is checked against its layout: its
// length against what its head says it carries, the bytes the writer sets to
// fixed values, and the flag bits it can carry.
#include <algorithm>
#include <cstring>
#include <map>

#include "host/stream/job_stream.h"
#include "host/stream/stream_internal.h"

namespace vdlxstream {

namespace {

using detail::Hex8;

// No glyph comes near this; a larger bitmap in a glyph record is refused
// rather than allocated.
constexpr std::uint64_t kGlyphBitmapMax = 8u << 20;
// ClipSpans refuses a span record that holds more spans than this, before it stores any of them.
constexpr std::uint32_t kMaxSpans = 2000;

// Rounds up to a multiple of 4, the padding every record length keeps. For example, 13 becomes 16
// and 16 stays 16.
std::uint64_t Up4(std::uint64_t n) { return (n + 3) & ~std::uint64_t(3); }

// Where a clip region split over several span records stands.
struct RunState {
    // Set by a span record whose sequence flags are 0x02 or 0x04, and cleared by 0x0A or 0x0C.
    // While it is set, Read accepts only further span records. DecodeRecords fails if the run ends
    // with it still set. One RunState is shared by every RecordReader of a run, so it carries over
    // from record to record.
    bool regionOpen = false;
};

// Reads the one record at r_ into *out_: its opcode, its length, its named fields in order, and
// any data, palette, spans, sub-paths, characters or glyphs. On failure, bad holds the file offset
// of the offending byte and why holds the message. Length must run before the per-opcode readers,
// because it sets len_, which they check their contents against.
class RecordReader {
public:
    // avail is the number of run bytes from r to the end of the joined payloads. runPos is r's
    // position in those bytes, which lets Fail turn a record offset into a file offset.
    RecordReader(const std::uint8_t* r, std::size_t avail, std::size_t runPos, const detail::RecordRun& run, Record* out,
                 RunState* state)
        : r_(r), avail_(avail), runPos_(runPos), run_(run), out_(out), state_(state) {}

    bool Read() {
        // Every record has a 4-byte head. Checking for it first keeps the reads of bytes 0 to 3 in
        // bounds, including those in the 4-byte fixed records.
        if (avail_ < 4) return Fail(0, "record head cut short: " + std::to_string(avail_) + " bytes left");
        const std::uint8_t op = r_[0];
        out_->opcode = op;
        // This check comes before the length check, so any other record inside an open clip region
        // is refused at its byte 0, whatever its length says.
        if (state_->regionOpen && op != 0x13) return Fail(0, "record inside an unfinished clip region");
        // After Length succeeds, len_ is at most avail_. Reads below len_ are then in bounds once
        // each reader has checked its head or exact length.
        if (!Length(op)) return false;
        switch (op) {
        case 0x10: return Rect();
        case 0x11:
        case 0x12: return Path();
        case 0x13: return ClipSpans();
        case 0x20: return Image();
        case 0x30: return Color();
        case 0x31:
        case 0x32:
        case 0x34:
        case 0x35:
        case 0x37:
        case 0x61: return Short();
        case 0x33: return LineWidth();
        case 0x36: return LineJoin();
        case 0x40: return Pattern();
        case 0x50:
        case 0x56: return Font();
        case 0x51: return Char();
        case 0x52: return TextRun();
        case 0x53:
        case 0x57: return Glyph();
        case 0x54: return GlyphBits();
        case 0x55: return GlyphRun();
        case 0x60: return PageBegin();
        default: return Fail(0, "unknown record opcode " + Hex8(op));
        }
    }

    // bad is a file offset, not a run position. why starts with the record's name when the opcode
    // has one.
    std::size_t bad = 0;
    std::string why;

private:
    const std::uint8_t* r_;
    // avail_ is the bytes from r_ to the end of the run. runPos_ is r_'s position within the run.
    std::size_t avail_, runPos_;
    const detail::RecordRun& run_;
    Record* out_;
    RunState* state_;
    // Zero until Length sets it. The per-opcode readers run only after that.
    std::uint32_t len_ = 0;

    // at is an offset within the record. runPos_ + at is its place in the joined payloads, which
    // FileOffset maps back to the file, since a record can cross block boundaries. The name prefix
    // is left out when RecordName has no name for the opcode.
    bool Fail(std::size_t at, const std::string& what) {
        bad = run_.FileOffset(runPos_ + at);
        why = (RecordName(out_->opcode)[0] ? std::string(RecordName(out_->opcode)) + " record: " : std::string()) + what;
        return false;
    }
    // Little-endian accessors with no bounds check of their own. Each caller keeps o below len_
    // through Head, LengthIs or Need.
    std::uint8_t U8(std::size_t o) const { return r_[o]; }
    std::uint16_t U16(std::size_t o) const { return core::ReadLe16(r_ + o); }
    std::int16_t S16(std::size_t o) const { return core::ReadLeS16(r_ + o); }
    std::uint32_t U32(std::size_t o) const { return core::ReadLe32(r_ + o); }
    std::int32_t S32(std::size_t o) const { return core::ReadLeS32(r_ + o); }
    // Fields are appended in reading order. Get returns the first match, and CheckStateRecords
    // compares the whole ordered list, so the order of F calls matters.
    void F(const char* name, std::int64_t v) { out_->fields.emplace_back(name, v); }
    // Fails at the first nonzero byte among the n bytes from o, reporting that byte's own offset.
    bool Zero(std::size_t o, std::size_t n = 1) {
        for (std::size_t i = 0; i < n; ++i)
            if (r_[o + i] != 0) return Fail(o + i, "byte " + std::to_string(o + i) + " is not 0");
        return true;
    }
    // Guards the reading of a length field that lies beyond the 4-byte head, such as offset 4 for
    // patterns or offset 14 for fonts.
    bool Need(std::size_t n) {
        if (avail_ < n) return Fail(0, "record head cut short: " + std::to_string(avail_) + " bytes left");
        return true;
    }
    // Compares the declared length with the size the contents need. A mismatch is reported at
    // field, the offset of the length field.
    bool LengthIs(std::uint64_t expected, std::size_t field) {
        if (len_ != expected)
            return Fail(field, "length " + std::to_string(len_) + " where its contents need " + std::to_string(expected));
        return true;
    }
    void Rectl(const char* l, const char* t, const char* rr, const char* b, std::size_t o) {
        F(l, S32(o));
        F(t, S32(o + 4));
        F(rr, S32(o + 8));
        F(b, S32(o + 12));
    }

    // The record's length by the rule of its opcode, checked against the data.
    bool Length(std::uint8_t op) {
        // field is the offset of the length field, used in error reports. Fixed-length opcodes
        // have no length field, so for them it is 0 and errors say the record was cut short.
        std::size_t field = 4;
        std::uint64_t n = 0;
        switch (op) {
        case 0x31: case 0x32: case 0x34: case 0x35: case 0x37: case 0x61:
            n = 4;
            field = 0;
            break;
        case 0x33: case 0x36:
            n = 8;
            field = 0;
            break;
        case 0x60:
            n = 16;
            field = 0;
            break;
        case 0x30:
            // The Color length is byte 1. The values 8, 12 and 16 match one, two or three 3-byte
            // colours after a 4-byte head: Up4(7), Up4(10), Up4(13). Color then checks the length
            // against its flags.
            n = r_[1];
            field = 1;
            if (n != 8 && n != 12 && n != 16) return Fail(1, "length " + std::to_string(n) + " is not 8, 12 or 16");
            break;
        case 0x40:
            if (!Need(6)) return false;
            // A 6-byte head plus the 16-bit data length at offset 4, padded. For example, 32 data
            // bytes give Up4(38) = 40.
            n = Up4(6 + std::uint64_t(U16(4)));
            break;
        case 0x50: case 0x56:
            if (!Need(16)) return false;
            // The 16-bit length at offset 14 must cover the bytes before the face name (24 or 32)
            // plus at least 4 more, which gives Font at least 4 bytes to search for the name's
            // zero.
            n = U16(14);
            field = 14;
            if (n < (op == 0x50 ? 28u : 36u) || n % 4 != 0)
                return Fail(14, "length " + std::to_string(n) + " is not a multiple of 4 that holds the head");
            break;
        case 0x10: case 0x11: case 0x12: case 0x13: case 0x20: case 0x51: case 0x52: case 0x53: case 0x54:
        case 0x55: case 0x57:
            if (!Need(8)) return false;
            // These records carry a 32-bit length at offset 4, at least 8 and a multiple of 4.
            n = U32(4);
            if (n < 8 || n % 4 != 0) return Fail(4, "length " + std::to_string(n) + " is not a multiple of 4 from 8");
            break;
        default:
            return Fail(0, "unknown record opcode " + Hex8(op));
        }
        if (n > avail_) {
            if (field == 0) return Fail(0, "record cut short: " + std::to_string(avail_) + " of " + std::to_string(n) + " bytes");
            return Fail(field, "length " + std::to_string(n) + " runs past the end of the drawing records");
        }
        // n came from at most 32 bits and is no more than avail_, so this narrowing loses nothing.
        len_ = std::uint32_t(n);
        out_->length = len_;
        return true;
    }
    // The minimum covers every fixed field a reader touches before its LengthIs check.
    bool Head(std::uint32_t minimum) {
        if (len_ < minimum)
            return Fail(4, "length " + std::to_string(len_) + " shorter than its " + std::to_string(minimum) + "-byte head");
        return true;
    }

    // ---- state records ----

    bool Short() {
        // Short records are exactly 4 bytes: a value in byte 1 and zeros in bytes 2 and 3.
        // ClipReset (0x37) and PageEnd (0x61) also need byte 1 to be zero.
        const std::uint8_t op = r_[0], v = r_[1];
        if (!Zero(2, 2)) return false;
        switch (op) {
        case 0x31:
            if (v == 0xF0) return Fail(1, "ROP3 0xF0 is sent as 0xCC");
            F("rop", v);
            break;
        case 0x32: F("mix", v); break;
        case 0x34: F("offset", v); break;
        case 0x35:
            if (v > 2) return Fail(1, "line cap " + std::to_string(v));
            F("cap", v);
            break;
        default:
            if (!Zero(1)) return false;
            break;
        }
        return true;
    }
    bool LineWidth() {
        F("dashUnit", U8(1));
        F("width", U16(2));
        F("dashPattern", U32(4));
        return true;
    }
    bool LineJoin() {
        // Line join, like line cap, is limited to the values 0 to 2.
        if (U8(1) > 2) return Fail(1, "line join " + std::to_string(U8(1)));
        if (!Zero(2, 2)) return false;
        F("join", U8(1));
        F("miterLimit", U32(4));
        return true;
    }
    bool PageBegin() {
        if (!Zero(2, 2)) return false;
        F("width", U32(4));
        F("height", U32(8));
        F("xdpi", U16(12));
        F("ydpi", U16(14));
        return true;
    }
    bool Color() {
        const std::uint8_t flags = U8(2);
        // Bit 0 must be set. Only the bits of 0xD9 may appear: 0x01, 0x08 (background), 0x10
        // (third colour), 0x40 and 0x80.
        if (!(flags & 0x01) || (flags & ~0xD9)) return Fail(2, "colour flags " + Hex8(flags));
        if (!Zero(3)) return false;
        // For example, flags 0x19 mean three colours and so need Up4(4 + 9) = 16 bytes. Flags 0x01
        // mean one colour and need 8.
        const int colours = 1 + ((flags & 0x08) ? 1 : 0) + ((flags & 0x10) ? 1 : 0);
        if (!LengthIs(Up4(4 + 3 * colours), 1)) return false;
        // Packs bytes o, o+1 and o+2 as the low, middle and high bytes of the value.
        auto colour = [&](std::size_t o) { return std::int64_t(r_[o] | (r_[o + 1] << 8) | (r_[o + 2] << 16)); };
        F("flags", flags);
        F("foreground", colour(4));
        // The third colour follows the background when there is one, and otherwise starts at byte
        // 7.
        std::size_t o = 7;
        if (flags & 0x08) {
            F("background", colour(o));
            o += 3;
        }
        if (flags & 0x10) F("third", colour(o));
        F("opaque", (flags & 0x08) ? 1 : 0);
        F("text", (flags & 0x40) ? 1 : 0);
        F("hostIcm", (flags & 0x80) ? 1 : 0);
        return true;
    }
    bool Pattern() {
        const std::uint8_t flags = U8(1), size = U8(2);
        const std::uint16_t dataLength = U16(4);
        // Allowed bits: 0x80 (pattern present), 0x40 (recorded as brushFlag) and 0x01 (24-bit).
        if (flags & ~0xC1) return Fail(1, "pattern flags " + Hex8(flags));
        if (size != 0 && size != 16 && size != 32 && size != 64) return Fail(2, "pattern size " + std::to_string(size));
        if (U8(3) != 1) return Fail(3, "byte 3 is not 1");
        const bool present = flags & 0x80, bits24 = flags & 0x01;
        // The error points at the data length field when it is nonzero, and otherwise at the flags
        // byte.
        if (!present && (dataLength != 0 || bits24)) return Fail(dataLength != 0 ? 4 : 1, "pattern data without the pattern flag");
        if (present && size != 0) {
            // One bit or three bytes per pixel of a size x size pattern. Size 16 gives 32 bytes at
            // 1 bit and 768 at 24 bits. A present pattern of size 0 takes any data length.
            const std::uint32_t expected = bits24 ? std::uint32_t(size) * size * 3 : std::uint32_t(size) * size / 8;
            if (dataLength != expected)
                return Fail(4, "data length " + std::to_string(dataLength) + " for a pattern of size " + std::to_string(size));
        }
        F("flags", flags);
        F("size", size);
        F("dataLength", dataLength);
        F("present", present ? 1 : 0);
        F("bits24", bits24 ? 1 : 0);
        F("brushFlag", (flags & 0x40) ? 1 : 0);
        // In bounds, because Length sized the record as Up4(6 + dataLength).
        out_->data.assign(r_ + 6, r_ + 6 + dataLength);
        return true;
    }
    bool Font() {
        // FontSelect (0x50) puts the face name at 24 and needs byte 1 to be zero. DownloadFont
        // (0x56) puts the name at 32 and its charset in byte 1.
        const bool select = r_[0] == 0x50;
        const std::size_t faceAt = select ? 24 : 32;
        if (select) {
            if (!Zero(1)) return false;
            F("charset", U8(2));
            F("pitchFamily", U8(3));
        } else {
            F("charset", U8(1));
            F("pitchFamily", U8(2));
        }
        const std::size_t room = len_ - faceAt;
        const void* end = std::memchr(r_ + faceAt, 0, room);
        if (!end) return Fail(len_ - 1, "face name without its terminating zero");
        const std::size_t k = std::size_t(static_cast<const std::uint8_t*>(end) - (r_ + faceAt));
        // The length must fit the name exactly. For example, a FontSelect name of 5 bytes gives
        // units 3 and (6 + 24 + 4) & ~3 = 32, so the record must be 32 bytes long.
        const std::uint64_t units = (k + 1) / 2;
        if (!LengthIs((2 * units + faceAt + 4) & ~std::uint64_t(3), 14)) return false;
        // Bytes 16 to 21 must be zero for both font records.
        if (!Zero(16, 4) || !Zero(20, 2)) return false;
        F("flags", U16(4));
        F("weight", U16(6));
        F("escapement", U16(8));
        F("emWidth", U16(10));
        F("emHeight", U16(12));
        F("defaultChar", U16(22));
        out_->face.assign(reinterpret_cast<const char*>(r_ + faceAt), k);
        return true;
    }

    // ---- shapes ----

    bool Rect() {
        // Kinds 5 and 6 carry only the bounds rectangle (24 bytes). Every other kind also carries
        // a second rectangle at 24 (40 bytes).
        if (!Zero(1) || !Zero(3)) return false;
        const std::uint8_t kind = U8(2);
        if (!LengthIs(kind == 5 || kind == 6 ? 24 : 40, 4)) return false;
        F("kind", kind);
        Rectl("boundsLeft", "boundsTop", "boundsRight", "boundsBottom", 8);
        if (len_ == 40) Rectl("left", "top", "right", "bottom", 24);
        return true;
    }

    // Sub-paths from `from` to the record end; *values counts their 32-bit
    // values as the count field does.
    bool SubPaths(std::size_t from, std::uint64_t* values, std::size_t* firstBezier) {
        // Each sub-path is a 12-byte head of segment count, start x and start y, counted as 3
        // values. Each line segment is 12 bytes (3 values) and each Bezier segment 28 bytes (7
        // values). For example, one sub-path with a line and a Bezier counts 3 + 3 + 7 = 13.
        std::size_t o = from;
        *firstBezier = 0;
        // Every piece is checked against len_ - o before o advances, so o never passes len_, and
        // the loop ends only at exactly len_.
        while (o < len_) {
            if (len_ - o < 12) return Fail(o, "sub-path head cut short by the record end");
            SubPath sp;
            const std::uint32_t segments = U32(o);
            sp.start = {S32(o + 4), S32(o + 8)};
            o += 12;
            *values += 3;
            // The segment count comes from the data. A large count fails at the record end rather
            // than reading past it.
            for (std::uint32_t i = 0; i < segments; ++i) {
                if (len_ - o < 4) return Fail(o, "segment cut short by the record end");
                const std::uint32_t type = U32(o);
                if (type > 1) return Fail(o, "segment type " + std::to_string(type));
                const std::size_t size = type ? 28 : 12;
                if (len_ - o < size) return Fail(o, "segment cut short by the record end");
                Segment s;
                s.bezier = type == 1;
                for (int k = 0; k < (type ? 3 : 1); ++k) s.p[k] = {S32(o + 4 + 8 * std::size_t(k)), S32(o + 8 + 8 * std::size_t(k))};
                // An offset of 0 means no Bezier segment was found. Real segments start at from +
                // 12 or later, so 0 can never be a segment's offset.
                if (s.bezier && *firstBezier == 0) *firstBezier = o;
                *values += type ? 7 : 3;
                sp.segments.push_back(s);
                o += size;
            }
            out_->subPaths.push_back(std::move(sp));
        }
        // The extra value for several sub-paths matches the several-sub-paths flag that Path
        // checks.
        if (out_->subPaths.size() > 1) *values += 1;
        return true;
    }
    bool Path() {
        // Bounds sit at 8 to 23, the value count at 24, and sub-paths start at 28.
        if (!Head(28) || !Zero(1) || !Zero(3)) return false;
        const std::uint8_t flags = U8(2);
        // The low three bits are the kind, 0 to 5. 0x08 is closed, 0x10 is several sub-paths, and
        // bits 0xE0 must be clear.
        if ((flags & 0x07) > 5 || (flags & 0xE0)) return Fail(2, "path flags " + Hex8(flags));
        std::uint64_t values = 0;
        std::size_t bezier = 0;
        if (!SubPaths(28, &values, &bezier)) return false;
        if (out_->subPaths.empty()) return Fail(28, "path record without a sub-path");
        if (((flags & 0x10) != 0) != (out_->subPaths.size() > 1))
            return Fail(2, "several-sub-paths flag does not match " + std::to_string(out_->subPaths.size()) + " sub-paths");
        if (U32(24) != values)
            return Fail(24, "value count " + std::to_string(U32(24)) + " where the sub-paths hold " + std::to_string(values));
        // A LinePath (0x12) may hold only line segments. The error points at its first Bezier
        // segment.
        if (r_[0] == 0x12 && bezier) return Fail(bezier, "Bezier segment in a line-only path record");
        F("flags", flags);
        F("kind", flags & 0x07);
        F("closed", (flags & 0x08) ? 1 : 0);
        F("several", (flags & 0x10) ? 1 : 0);
        Rectl("boundsLeft", "boundsTop", "boundsRight", "boundsBottom", 8);
        F("values", values);
        return true;
    }
    bool ClipSpans() {
        // The target rectangle sits at 8 to 23 and the spans start at 24.
        if (!Head(24) || !Zero(1) || !Zero(3)) return false;
        const std::uint8_t flags = U8(2);
        const bool wide = flags & 0x10;
        // seq is the flags without the wide bit. 0x0A is a region in one record, 0x02 begins a
        // split region, 0x04 continues it, and 0x0C ends it. Only 0x04 and 0x0C may follow an open
        // region.
        const std::uint8_t seq = flags & ~0x10;
        if (seq != 0x0A && seq != 0x02 && seq != 0x04 && seq != 0x0C) return Fail(2, "clip span flags " + Hex8(flags));
        const bool continues = seq == 0x04 || seq == 0x0C;
        if (continues != state_->regionOpen)
            return Fail(2, continues ? "continuation of a clip region that was not begun"
                                     : "clip region begun before the last one ended");
        const std::int32_t rect[4] = {S32(8), S32(12), S32(16), S32(20)};
        // A target beyond 16 bits needs 32-bit spans; so does a region beyond
        // 16 bits under a small target, so 32-bit spans are always allowed.
        const bool needWide = std::any_of(rect, rect + 4, [](std::int32_t v) { return v > 0x7FFF; });
        if (needWide && !wide) return Fail(2, "16-bit spans for a target beyond 16 bits");
        const std::uint32_t spanSize = wide ? 12 : 6;
        // The span count follows from the length, and LengthIs then refuses leftover bytes beyond
        // the padding. For example, a narrow record of 32 bytes holds 1 span (Up4(30) = 32), and a
        // wide one of 48 holds 2.
        const std::uint32_t count = (len_ - 24) / spanSize;
        if (!LengthIs(Up4(24 + std::uint64_t(count) * spanSize), 4)) return false;
        if (count == 0) return Fail(4, "span record without spans");
        if (count > kMaxSpans) return Fail(4, std::to_string(count) + " spans, more than 2000");
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t o = 24 + std::size_t(i) * spanSize;
            // 16-bit spans are sign-extended into the same Span type as 32-bit ones.
            out_->spans.push_back(wide ? Span{S32(o), S32(o + 4), S32(o + 8)} : Span{S16(o), S16(o + 2), S16(o + 4)});
        }
        // The region state changes only after every check of the record has passed.
        state_->regionOpen = seq == 0x02 || seq == 0x04;
        F("flags", flags);
        Rectl("left", "top", "right", "bottom", 8);
        F("spanCount", count);
        F("wide", wide ? 1 : 0);
        return true;
    }
    bool Image() {
        if (!Head(56)) return false;
        const std::uint8_t flags = U8(2), pixel = flags & 0x0F;
        // A pixel nibble of 0, 1 or 2 means 1, 4 or 8 bits. Any other value is read as 24 bits.
        const std::uint32_t bpp = pixel == 0 ? 1 : pixel == 1 ? 4 : pixel == 2 ? 8 : 24;
        const bool grey = flags & 0x10, noPalette = flags & 0x20;
        if (grey && (pixel != 2 || !noPalette)) return Fail(2, "grey image flags " + Hex8(flags));
        if (bpp == 24 && !noPalette) return Fail(2, "24-bit image without the no-palette flag");
        // A palette has 2^bpp entries of 3 bytes, such as 6 bytes at 1 bit or 768 at 8 bits.
        // 24-bit images were already required to have no palette.
        const std::uint64_t palette = noPalette ? 0 : 3u << bpp;
        const std::uint32_t width = U32(32), rows = U32(36);
        // Rows are padded to 32 bits. For example, width 10 at 4 bits is 40 bits, which gives 8
        // bytes, and width 10 at 24 bits gives 32 bytes.
        const std::uint64_t rowBytes = (std::uint64_t(width) * bpp + 31) / 32 * 4;
        const std::uint64_t body = len_ > 56 + palette ? len_ - 56 - palette : 0;
        // Bounding rows by the bytes actually present keeps rows * rowBytes close to len_, so the
        // products below stay within 64 bits. LengthIs then makes the check exact.
        if (rowBytes != 0 && rows > body / rowBytes + 1)
            return Fail(4, "length " + std::to_string(len_) + " too short for " + std::to_string(rows) + " rows of " +
                               std::to_string(rowBytes) + " bytes");
        // For example, 8 bits, width 10 (12-byte rows), 3 rows and a 768-byte palette need Up4(56
        // + 768 + 36) = 860 bytes.
        if (!LengthIs(Up4(56 + palette + rows * rowBytes), 4)) return false;
        const std::int32_t dx = S32(40), dy = S32(44), dw = S32(48), dh = S32(52);
        // The right and bottom edges are added in unsigned arithmetic, so sums past the int32
        // range wrap the same way the record's values would.
        const std::int32_t expect[4] = {dx, dy, std::int32_t(std::uint32_t(dx) + std::uint32_t(dw)),
                                        std::int32_t(std::uint32_t(dy) + std::uint32_t(dh))};
        for (int i = 0; i < 4; ++i)
            if (S32(8 + 4 * std::size_t(i)) != expect[i])
                return Fail(8 + 4 * std::size_t(i), "destination rectangle differs from the destination x, y, width, height");
        F("format1", U8(1));
        F("flags", flags);
        F("format3", U8(3));
        F("bpp", bpp);
        F("grey", grey ? 1 : 0);
        F("noPalette", noPalette ? 1 : 0);
        F("reduced", (U8(1) & 0x02) ? 1 : 0);
        F("hostIcm", (U8(3) & 0x08) ? 1 : 0);
        F("banded", (U8(3) & 0x04) ? 1 : 0);
        Rectl("left", "top", "right", "bottom", 8);
        F("srcX", S32(24));
        F("srcY", S32(28));
        F("width", width);
        F("rows", rows);
        F("dstX", dx);
        F("dstY", dy);
        F("dstW", dw);
        F("dstH", dh);
        F("rowBytes", std::int64_t(rowBytes));
        out_->palette.assign(r_ + 56, r_ + 56 + palette);
        out_->data.assign(r_ + 56 + palette, r_ + 56 + palette + rows * rowBytes);
        return true;
    }

    // ---- text ----

    bool Char() {
        // Flags 0 mean a plain character of exactly 36 bytes. Flags 1 mean an outline with its
        // value count at 36 and its sub-paths from 40.
        if (!Head(36) || !Zero(1) || !Zero(3)) return false;
        const std::uint8_t flags = U8(2);
        if (flags > 1) return Fail(2, "character flags " + Hex8(flags));
        F("flags", flags);
        Rectl("left", "top", "right", "bottom", 8);
        F("x", S32(24));
        F("y", S32(28));
        F("char", U16(32));
        if (flags == 0) {
            if (!Zero(34, 2)) return false;
            return LengthIs(36, 4);
        }
        if (len_ < 40) return Fail(4, "outline character without its value count");
        std::uint64_t values = 0;
        std::size_t bezier = 0;
        // Outline characters may hold Bezier segments, so the offset of the first one is not used
        // here.
        if (!SubPaths(40, &values, &bezier)) return false;
        if (U32(36) != values)
            return Fail(36, "value count " + std::to_string(U32(36)) + " where the outline holds " + std::to_string(values));
        F("values", values);
        return true;
    }
    bool TextRun() {
        if (!Head(36) || !Zero(1) || !Zero(3)) return false;
        const std::uint8_t flags = U8(2);
        // With flags 0x80 there is one advance per character. With flags 0 there is a single
        // advance.
        if (flags != 0 && flags != 0x80) return Fail(2, "text flags " + Hex8(flags));
        const std::uint16_t count = U16(32);
        if (!Zero(34, 2)) return false;
        const std::uint32_t advances = flags ? count : 1;
        // For example, 3 characters with flags 0x80 need 36 + 6 + 6 = 48 bytes. With flags 0 they
        // need Up4(36 + 2 + 6) = 44.
        if (!LengthIs(Up4(36 + 2 * std::uint64_t(advances) + 2 * std::uint64_t(count)), 4)) return false;
        F("flags", flags);
        Rectl("left", "top", "right", "bottom", 8);
        F("x", S32(24));
        F("y", S32(28));
        F("count", count);
        for (std::uint32_t i = 0; i < advances; ++i) out_->advances.push_back(S16(36 + 2 * std::size_t(i)));
        const std::size_t c = 36 + 2 * std::size_t(advances);
        for (std::uint32_t i = 0; i < count; ++i) out_->chars.push_back(char16_t(U16(c + 2 * std::size_t(i))));
        return true;
    }
    // Glyph bits at `at`, `length` bytes, of a width x height bitmap.
    bool Bitmap(std::size_t at, std::uint32_t length, std::int64_t width, std::int64_t height, std::uint8_t encoding,
                std::size_t widthField, std::size_t encodingField) {
        // Only Glyph passes signed sizes. GlyphBits widens unsigned 32-bit values, which are never
        // negative.
        if (width < 0 || height < 0) return Fail(widthField, "negative glyph size");
        // One bit per pixel, with rows rounded up to whole bytes. For example, width 10 and height
        // 12 make 2 x 12 = 24 bytes.
        const std::uint64_t size = std::uint64_t(height) * ((std::uint64_t(width) + 7) / 8);
        // The cap is checked before DecompressGlyphBits allocates size bytes.
        if (size > kGlyphBitmapMax) return Fail(widthField, "glyph bitmap of " + std::to_string(size) + " bytes");
        // data keeps the bits as sent. bitmap gets the decoded bitmap.
        out_->data.assign(r_ + at, r_ + at + length);
        if (encoding == 0) {
            if (length != size)
                return Fail(encodingField, "raw glyph bits of " + std::to_string(length) + " bytes for a " +
                                               std::to_string(size) + "-byte bitmap");
            out_->bitmap = out_->data;
            return true;
        }
        std::size_t badAt = 0;
        // The other accepted encoding, 2, is run-length coded. A failure is reported at the start
        // of the unit that failed.
        if (!DecompressGlyphBits(r_ + at, length, std::size_t(size), &out_->bitmap, &badAt))
            return Fail(at + badAt, "compressed glyph bits overrun the bitmap or end inside a unit");
        return true;
    }
    bool Glyph() {
        if (!Head(64) || !Zero(1) || !Zero(3)) return false;
        const std::uint8_t flags = U8(2), encoding = U8(62);
        // Only bits 0x04, 0x08 and 0x40 are allowed. 0x40 is recorded as cacheHit.
        if (flags & ~0x4C) return Fail(2, "glyph flags " + Hex8(flags));
        const std::uint32_t offset = U32(32), length = U32(52);
        if (!Zero(56, 4)) return false;
        if (encoding != 0 && encoding != 2) return Fail(62, "glyph encoding " + std::to_string(encoding));
        // A glyph without bits has offset 0, encoding 0 and exactly 64 bytes. A glyph with bits
        // has them at 64, padded to 4.
        if (length == 0) {
            if (offset != 0) return Fail(32, "bits offset " + std::to_string(offset) + " without bits");
            if (encoding != 0) return Fail(62, "encoding without bits");
            if (!LengthIs(64, 4)) return false;
        } else {
            if (offset != 64) return Fail(32, "bits offset " + std::to_string(offset) + ", not 64");
            if (!LengthIs(64 + Up4(length), 4)) return false;
        }
        F("flags", flags);
        Rectl("left", "top", "right", "bottom", 8);
        F("x", S32(24));
        F("y", S32(28));
        F("bitsOffset", offset);
        F("originX", S32(36));
        F("originY", S32(40));
        F("width", S32(44));
        F("height", S32(48));
        F("bitsLength", length);
        F("char", U16(60));
        F("encoding", encoding);
        F("cacheHit", (flags & 0x40) ? 1 : 0);
        return length == 0 || Bitmap(64, length, S32(44), S32(48), encoding, 44, 62);
    }
    bool GlyphBits() {
        // Bits length sits at 8, width at 12 and height at 16. Bytes 20 to 23 are zero, the
        // character is at 24, the encoding at 26, and the bits start at 28.
        if (!Head(28) || !Zero(1) || !Zero(3)) return false;
        const std::uint8_t flags = U8(2), encoding = U8(26);
        if (flags & ~0x4C) return Fail(2, "glyph flags " + Hex8(flags));
        const std::uint32_t length = U32(8);
        if (length == 0) return Fail(8, "glyph bits record without bits");
        if (!Zero(20, 4)) return false;
        if (encoding != 0 && encoding != 2) return Fail(26, "glyph encoding " + std::to_string(encoding));
        if (!LengthIs(28 + Up4(length), 4)) return false;
        F("flags", flags);
        F("bitsLength", length);
        F("width", U32(12));
        F("height", U32(16));
        F("char", U16(24));
        F("encoding", encoding);
        return Bitmap(28, length, U32(12), U32(16), encoding, 12, 26);
    }
    bool GlyphRun() {
        // Each entry is 6 bytes: two signed 16-bit values and an unsigned 16-bit value. For
        // example, 3 entries need Up4(54) = 56 bytes.
        if (!Head(36) || !Zero(3)) return false;
        const std::uint16_t count = U16(32);
        if (!LengthIs(Up4(36 + 6 * std::uint64_t(count)), 4)) return false;
        F("flags", U8(2));
        Rectl("left", "top", "right", "bottom", 8);
        F("x", S32(24));
        F("y", S32(28));
        F("count", count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t o = 36 + 6 * std::size_t(i);
            out_->glyphs.push_back({S16(o), S16(o + 2), U16(o + 4)});
        }
        return true;
    }
};

}  // namespace

bool Record::Has(const std::string& name) const {
    return std::any_of(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; });
}

// Returns the first field of that name. It returns 0 when there is none, so Has is needed to tell
// a missing field from a zero one.
std::int64_t Record::Get(const std::string& name) const {
    for (const auto& f : fields)
        if (f.first == name) return f.second;
    return 0;
}

// Returns an empty name for any opcode RecordReader does not read. Fail relies on this to leave
// out the name prefix.
const char* RecordName(std::uint8_t opcode) {
    switch (opcode) {
    case 0x10: return "Rect";
    case 0x11: return "Path";
    case 0x12: return "LinePath";
    case 0x13: return "ClipSpan";
    case 0x20: return "Image";
    case 0x30: return "Color";
    case 0x31: return "Rop";
    case 0x32: return "Mix";
    case 0x33: return "LineWidth";
    case 0x34: return "LineStyleOffset";
    case 0x35: return "LineCap";
    case 0x36: return "LineJoin";
    case 0x37: return "ClipReset";
    case 0x40: return "Pattern";
    case 0x50: return "FontSelect";
    case 0x51: return "Char";
    case 0x52: return "Text";
    case 0x53: return "Glyph";
    case 0x54: return "GlyphBits";
    case 0x55: return "GlyphRun";
    case 0x56: return "DownloadFont";
    case 0x57: return "OneOffGlyph";
    case 0x60: return "PageBegin";
    case 0x61: return "PageEnd";
    default: return "";
    }
}

// Fills exactly size bytes. The output is zeroed first, so skipped runs and any unwritten tail
// stay zero. Each unit starts with a control byte: bits 3 to 6 give a run of zeros to skip, bits 0
// to 2 give a count, and bit 7 chooses a repeated byte over copied literals. The input must end
// exactly at the end of a unit.
bool DecompressGlyphBits(const std::uint8_t* bits, std::size_t length, std::size_t size, std::vector<std::uint8_t>* out,
                         std::size_t* badAt) {
    out->assign(size, 0);
    std::size_t in = 0, o = 0;
    while (in < length) {
        // badAt reports the start of the failing unit, not the byte where it failed.
        const std::size_t unit = in;
        auto fail = [&] {
            if (badAt) *badAt = unit;
            return false;
        };
        // An extension: bytes of 0xFF add 255 and continue, the first other byte ends it.
        auto extension = [&](std::size_t* sum) {
            // For example, the bytes FF FF 05 add 255 + 255 + 5 = 515. Running out of input before
            // a byte other than 0xFF fails.
            for (;;) {
                if (in >= length) return false;
                const std::uint8_t b = bits[in++];
                *sum += b;
                if (b != 0xFF) return true;
            }
        };
        const std::uint8_t control = bits[in++];
        // Zeros of 0 to 14 are taken as they stand, and 15 adds an extension. Counts of 0 to 6
        // mean count + 1, and 7 means 8 plus an extension. For example, control 0x1A skips 3 zero
        // bytes and then copies 3 literal bytes.
        std::size_t zeros = (control >> 3) & 0x0F, count = control & 0x07;
        if (zeros == 15) {
            std::size_t more = 0;
            if (!extension(&more)) return fail();
            zeros += more;
        }
        if (count == 7) {
            std::size_t more = 0;
            if (!extension(&more)) return fail();
            count = 8 + more;
        } else {
            count += 1;
        }
        // o never exceeds size, so size - o cannot wrap. Each check comes before o advances.
        if (zeros > size - o) return fail();
        o += zeros;
        // The next byte is repeated count + 1 times. For example, control 0x83 writes 5 copies of
        // the byte after it.
        if (control & 0x80) {
            if (in >= length || count + 1 > size - o) return fail();
            std::memset(out->data() + o, bits[in++], count + 1);
            o += count + 1;
        } else {
            if (count > length - in || count > size - o) return fail();
            std::memcpy(out->data() + o, bits + in, count);
            in += count;
            o += count;
        }
    }
    // Output that stops short of size is accepted, and the remaining bytes stay zero.
    return true;
}

// Within each page, meaning from one PageBegin to the next, fails on the first state record whose
// named values equal those of the last record of the same opcode. It reports that record's offset.
// Records before the first PageBegin are not checked.
bool CheckStateRecords(const JobStream& stream, std::size_t* offset, std::string* problem) {
    // The last value of each state record kind on this page: the record's
    // named values; a clip record of another kind forgets the clip rectangle.
    std::map<std::uint8_t, std::vector<std::pair<std::string, std::int64_t>>> last;
    bool inPage = false;
    for (const Record& r : stream.records) {
        const std::uint8_t op = r.opcode;
        if (op == 0x60) {
            last.clear();
            inPage = true;
            continue;
        }
        if (!inPage) continue;
        const std::uint8_t key = op;
        bool state = false;
        switch (op) {
        case 0x31: case 0x32: case 0x33: case 0x34: case 0x35: case 0x36:
            state = true;
            break;
        case 0x40:
            // A patterned brush is never compared. It also forgets the last plain brush, so the
            // next plain brush counts as new.
            state = r.Get("present") == 0;  // patterned brushes are sent again every time
            if (!state) last.erase(0x40);
            break;
        case 0x37:
            state = true;
            // ClipReset and a kind-5 Rect each forget the other, and a kind-5 path forgets both. A
            // ClipReset is therefore refused only when the clip was already reset and no clip
            // rectangle or path came in between.
            last.erase(0x10);
            break;
        case 0x10:
            // Only kind-5 rectangles count as state. Other kinds are drawing and pass unchecked.
            state = r.Get("kind") == 5;
            if (state) last.erase(0x37);
            break;
        case 0x11: case 0x12:
            if (r.Get("kind") == 5) {
                last.erase(0x10);
                last.erase(0x37);
            }
            break;
        default:
            break;
        }
        if (!state) continue;
        // A brush without pattern is sent only after a patterned one, whatever its flags.
        const std::vector<std::pair<std::string, std::int64_t>> value =
            op == 0x40 ? std::vector<std::pair<std::string, std::int64_t>>() : r.fields;
        // Every field is compared in order. For example, a Color record with a different
        // foreground counts as new state.
        auto found = last.find(key);
        if (found != last.end() && found->second == value) {
            *offset = r.offset;
            *problem = std::string(RecordName(op)) + " record repeats the state in force";
            return false;
        }
        last[key] = value;
    }
    return true;
}

namespace detail {

// Decodes the run one record after another with a shared RunState. Each record is charged to the
// block that holds its first byte, and that block gets its first-record index and count. On
// failure, badOffset and why are set, and the records already decoded stay in *records.
bool DecodeRecords(const RecordRun& run, std::vector<Record>* records, std::vector<Block>* blocks, std::size_t* badOffset,
                   std::string* why) {
    // A block of the run where no record starts keeps an empty range that begins at the right
    // index.
    for (const auto& s : run.Segments()) {
        (*blocks)[s.block].firstRecord = records->size();
        (*blocks)[s.block].recordCount = 0;
    }
    const std::vector<std::uint8_t>& bytes = run.Bytes();
    RunState state;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        Record r;
        r.offset = run.FileOffset(pos);
        RecordReader reader(bytes.data() + pos, bytes.size() - pos, pos, run, &r, &state);
        if (!reader.Read()) {
            *badOffset = reader.bad;
            *why = reader.why;
            return false;
        }
        Block& b = (*blocks)[run.BlockOf(pos)];
        if (b.recordCount++ == 0) b.firstRecord = records->size();
        // Length guarantees at least 4 bytes, so pos always advances.
        pos += r.length;
        records->push_back(std::move(r));
    }
    // This is checked after the last record, because only the end of the run shows that a split
    // clip region was never closed.
    if (state.regionOpen) {
        *badOffset = run.FileOffset(pos);
        *why = "the drawing records end inside a clip region split over several records";
        return false;
    }
    return true;
}

}  // namespace detail

}  // namespace vdlxstream
