// Glyph bitmap compression: zero runs folded into the following unit, runs
// of three or more equal bytes as repeat units, everything else as literals.
#include "gr64/glyph_compress.h"

#include <algorithm>
#include <cstring>

namespace corvel {

namespace {

// The output of one compression: refuses every byte beyond its limit.
struct Output {
    uint8_t* buffer;
    uint32_t limit;
    uint32_t length = 0;

    bool Put(uint8_t b) {
        if (length >= limit) return false;
        buffer[length++] = b;
        return true;
    }
    // An extension: 0xFF for every whole 255, then the remainder (below 0xFF).
    bool Extension(uint32_t value) {
        for (; value >= 0xFF; value -= 0xFF)
            if (!Put(0xFF)) return false;
        return Put(uint8_t(value));
    }
};

// Where the literal that starts at FROM (a nonzero byte not opening a run of
// three) ends: at a zero byte, or before four equal bytes, or before three
// equal bytes that a zero follows, whichever comes first.
uint32_t LiteralEnd(const uint8_t* bits, uint32_t length, uint32_t from) {
    uint32_t refAt = from;  // where the reference byte's run began
    uint32_t matches = 0;
    for (uint32_t i = from + 1; i < length; ++i) {
        if (bits[i] == bits[refAt]) {
            if (++matches == 3) return refAt;
            continue;
        }
        if (bits[i] == 0 && matches == 2) return refAt;
        if (bits[i] == 0) return i;
        refAt = i;
        matches = 0;
    }
    return length;
}

}  // namespace

int32_t CompressGlyphBits(const uint8_t* bits, uint32_t bitsLength, uint8_t* buffer, uint32_t bufferSize) {
    if (bitsLength != 0 && !bits) return -1;
    Output out{buffer, buffer ? std::min(bufferSize, kMaxCompressedGlyphBits) : 0};
    uint32_t at = 0;
    while (at < bitsLength) {
        uint32_t zeros = 0;
        while (at < bitsLength && bits[at] == 0) ++at, ++zeros;
        if (at == bitsLength) break;

        const uint8_t b = bits[at];
        uint32_t same = 0;
        while (at + 1 + same < bitsLength && bits[at + 1 + same] == b) ++same;

        const bool repeat = same >= 2;
        // A repeat unit's count stands for count + 1 bytes; a literal's for
        // count bytes.
        const uint32_t count = repeat ? same : LiteralEnd(bits, bitsLength, at) - at;
        const uint32_t zeroField = std::min(zeros, 15u);
        const uint32_t countField = count <= 7 ? count - 1 : 7;
        if (!out.Put(uint8_t((repeat ? 0x80 : 0) | zeroField << 3 | countField))) return -1;
        if (zeroField == 15 && !out.Extension(zeros - 15)) return -1;
        if (countField == 7 && !out.Extension(count - 8)) return -1;
        if (repeat) {
            if (!out.Put(b)) return -1;
            at += count + 1;
        } else {
            if (out.length >= out.limit || count > out.limit - out.length) return -1;
            std::memcpy(out.buffer + out.length, bits + at, count);
            out.length += count;
            at += count;
        }
    }
    return int32_t(out.length);
}

uint32_t TryCompressGlyphBits(DevicePdev*, const uint8_t* bits, uint8_t* buffer, uint32_t bufferSize, uint32_t rows,
                              uint32_t rowBytes) {
    const uint64_t length = uint64_t(rows) * rowBytes;
    if (length > UINT32_MAX) return 0;
    const int32_t n = CompressGlyphBits(bits, uint32_t(length), buffer, bufferSize);
    return n < 0 ? 0 : uint32_t(n);
}

}  // namespace corvel
