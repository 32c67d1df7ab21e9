// Brush realization: every brush that is not a plain colour becomes a 32 x 32
// pattern the printer tiles from the page's top left corner, one bit a pixel
// with two colours when the brush has at most two, 24 bits a pixel otherwise.
#pragma once

#include <cstdint>

#include "gr64/drawing_records.h"
#include "gr64/pdev.h"
#include "platform/win32.h"

namespace corvel {

// Side of every realized pattern, and the bytes of its one-bit and 24-bit forms.
inline constexpr int kPatternSide = 32;
inline constexpr size_t kOneBitPatternBytes = kPatternSide * kPatternSide / 8;   // 128, rows of 4 bytes
inline constexpr size_t kColorPatternBytes = kPatternSide * kPatternSide * 3;    // 3,072, rows of 96 bytes

// The six hatch styles as 8 rows of 8 pixels, most significant bit leftmost.
extern const uint8_t kHatchRows[HS_DDI_MAX][8];

// Whether the 8 x 8 pattern at BITS (rows STRIDE bytes apart) has at most two
// colours. Only 24-bit patterns qualify. colors[0] is the first pixel's colour,
// colors[1] the other one (0 when there is none); each as b0 << 16 | b1 << 8 |
// b2 of its three bytes in memory.
BOOL IsTwoColorPattern(const uint8_t* bits, LONG stride, ULONG format, uint32_t colors[2]);

// A pattern of any size but 8 x 8 stretched by the engine (COLORONCOLOR,
// through XLATE) onto a 24-bit square of 4, 8, 16 or 32 pixels by its width,
// which is then tiled into OUT (kColorPatternBytes, top row first, three bytes
// a pixel: the colour value's bits 0-7, 8-15, 16-23). FALSE for an 8 x 8
// pattern and when the engine cannot make or draw the temporary surface.
BOOL StretchPatternTo32(DevicePdev* pdev, SURFOBJ* pattern, XLATEOBJ* xlate, uint8_t* out);

}  // namespace corvel
