// Emitters of the drawing records: each reserves its record in the record
// stream with ReserveRecord, fills it and returns it, or returns null when
// the reservation failed (the caller then fails). Multi-byte fields are
// little-endian; reserved bytes are written as zero.
#pragma once

#include <cstdint>

#include "gr64/job_stream.h"

namespace corvel {

// 0x60, 16 bytes: opcode, 3 bytes 0, uint32 page width and height in pixels,
// uint16 horizontal and vertical resolution in dots per inch.
uint8_t* EmitPageBeginRecord(RecordStream* stream, uint32_t width, uint32_t height, uint16_t xResolution,
                             uint16_t yResolution);
// 0x61, 4 bytes: the end of the page's records.
uint8_t* EmitPageEndRecord(RecordStream* stream);

}  // namespace corvel
