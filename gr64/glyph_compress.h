// The compression of glyph bitmaps (encoding 2 of the glyph records).
//
// The compressed bits are a sequence of units, each:
//   a control byte: bit 7 set for a repeat run, clear for a literal run;
//     bits 6-3 the number of zero bytes before the run (0-14; 15 means 15
//     plus the zero-count extension); bits 2-0 the length field (0-6 give a
//     count of field + 1; 7 means 8 plus the length extension);
//   the zero-count extension when the zero field is 15, then the length
//   extension when the length field is 7: bytes of 0xFF each add 255 and go
//   on, the first byte below 0xFF adds its value and ends the extension;
//   the data: one byte for a repeat run (standing for count + 1 copies), the
//   count literal bytes for a literal run.
// What the units do not cover up to the bitmap's size is zero, so trailing
// zero bytes cost nothing.
#pragma once

#include <cstdint>

#include "gr64/pdev.h"

namespace corvel {

// The longest compressed bits the format's 16-bit length can report.
constexpr uint32_t kMaxCompressedGlyphBits = 0xFFFF;

// Compresses BITSLENGTH bytes of BITS into BUFFER (BUFFERSIZE bytes). Returns
// the compressed length, 0 for bits that are all zero, or -1 when the units
// do not fit in the buffer or would reach 65,536 bytes, a length the format
// cannot report.
int32_t CompressGlyphBits(const uint8_t* bits, uint32_t bitsLength, uint8_t* buffer, uint32_t bufferSize);

// Compresses the ROWS x ROWBYTES bytes of a glyph bitmap into BUFFER. Returns
// the compressed length, or 0 when the raw bits are to be sent: all of them
// zero, or compressed output that does not fit in BUFFERSIZE (the raw bits'
// own room) or in the 16-bit length.
uint32_t TryCompressGlyphBits(DevicePdev* pdev, const uint8_t* bits, uint8_t* buffer, uint32_t bufferSize,
                              uint32_t rows, uint32_t rowBytes);

}  // namespace corvel
