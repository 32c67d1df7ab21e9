// Little-endian access at any offset of a byte format (device mode, printer
// data values, escape records, ...): the formats are little-endian whatever
// the machine, and their fields need not be aligned.
#pragma once

#include <cstdint>

#include "platform/win32.h"

namespace core {

inline uint16_t ReadLe16(const BYTE* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t ReadLe32(const BYTE* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t ReadLe64(const BYTE* p) { return uint64_t(ReadLe32(p)) | uint64_t(ReadLe32(p + 4)) << 32; }
inline int16_t ReadLeS16(const BYTE* p) { return int16_t(ReadLe16(p)); }
inline int32_t ReadLeS32(const BYTE* p) { return int32_t(ReadLe32(p)); }
inline void WriteLe16(BYTE* p, uint16_t v) {
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
}
inline void WriteLe32(BYTE* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = BYTE(v >> (8 * i));
}

}  // namespace core
