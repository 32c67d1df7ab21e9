// Hand-built job streams for the decoder tests: a byte list with
// little-endian appenders, and a block wrapped in its 8-byte header.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace streamtest {

struct Bytes {
    std::vector<std::uint8_t> b;

    Bytes() = default;
    Bytes(std::initializer_list<std::uint8_t> l) : b(l) {}
    Bytes& u8(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Bytes& u16(std::uint16_t v) { return u8(std::uint8_t(v)).u8(std::uint8_t(v >> 8)); }
    Bytes& u32(std::uint32_t v) { return u16(std::uint16_t(v)).u16(std::uint16_t(v >> 16)); }
    Bytes& s32(std::int32_t v) { return u32(std::uint32_t(v)); }
    Bytes& s16(std::int16_t v) { return u16(std::uint16_t(v)); }
    Bytes& text(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& zeros(std::size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
    Bytes& add(const Bytes& o) {
        b.insert(b.end(), o.b.begin(), o.b.end());
        return *this;
    }
    Bytes& rect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t btm) { return s32(l).s32(t).s32(r).s32(btm); }
    std::size_t size() const { return b.size(); }
    const std::uint8_t* data() const { return b.data(); }
};

// A block: tag, three zero bytes, the payload length, the payload.
inline Bytes Block(std::uint8_t tag, const Bytes& payload) {
    Bytes out;
    out.u8(tag).zeros(3).u32(std::uint32_t(payload.size())).add(payload);
    return out;
}
inline Bytes TextBlock(std::uint8_t tag, const std::string& text) { return Block(tag, Bytes().text(text)); }

}  // namespace streamtest
