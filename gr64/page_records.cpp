// The records that open and close a page's drawing records.
#include "gr64/drawing_records.h"

namespace corvel {
namespace {

void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

uint8_t* EmitPageBeginRecord(RecordStream* stream, uint32_t width, uint32_t height, uint16_t xResolution,
                             uint16_t yResolution) {
    uint8_t* r = ReserveRecord(stream, 16);
    if (!r) return nullptr;
    r[0] = 0x60;
    r[1] = r[2] = r[3] = 0;
    Put32(r + 4, width);
    Put32(r + 8, height);
    Put16(r + 12, xResolution);
    Put16(r + 14, yResolution);
    return r;
}

uint8_t* EmitPageEndRecord(RecordStream* stream) {
    uint8_t* r = ReserveRecord(stream, 4);
    if (!r) return nullptr;
    r[0] = 0x61;
    r[1] = r[2] = r[3] = 0;
    return r;
}

}  // namespace corvel
