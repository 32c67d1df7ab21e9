// The records that open and close a page's drawing records.
#include "common/devmode/devmode_buffer.h"
#include "gr64/drawing_records.h"

namespace corvel {

using core::WriteLe16;
using core::WriteLe32;

// The page-opening record is 16 bytes: tag 0x60, three zero bytes, width and height as
// little-endian 32-bit values, then both resolutions as 16-bit values.
uint8_t* EmitPageBeginRecord(RecordStream* stream, uint32_t width, uint32_t height, uint16_t xResolution,
                             uint16_t yResolution) {
    uint8_t* r = ReserveRecord(stream, 16);
    if (!r) return nullptr;
    r[0] = 0x60;
    r[1] = r[2] = r[3] = 0;
    WriteLe32(r + 4, width);
    WriteLe32(r + 8, height);
    WriteLe16(r + 12, xResolution);
    WriteLe16(r + 14, yResolution);
    return r;
}

// The page-closing record is only a 4-byte head: tag 0x61 and three zeros.
uint8_t* EmitPageEndRecord(RecordStream* stream) {
    uint8_t* r = ReserveRecord(stream, 4);
    if (!r) return nullptr;
    r[0] = 0x61;
    r[1] = r[2] = r[3] = 0;
    return r;
}

}  // namespace corvel
