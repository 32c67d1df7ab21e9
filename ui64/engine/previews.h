// The watermark and copy-protection previews on the page pictures: the stamp
// module answers the page-preview event of a picture area (module event 7)
// with these. Both draw into a private bitmap and combine it into the open
// picture composition, centred on the preview rectangle; text is rotated
// with integer sine and cosine tables.
#pragma once

#include <cstdint>

#include "ui64/engine/engine.h"

namespace ui {

// 100 x sin d and 100 x cos d rounded to the nearest integer, d = 0-359.
int16_t TableSin(int degrees);
int16_t TableCos(int degrees);
// (x, y) rotated by the table angle t = (360 - angle) mod 360, truncating.
POINT RotatePoint(POINT p, int angle);

// The preview colour of a density (of full) and a colour code: every channel
// starts at 255 x (full - density) / full; code 1 sets red to 255, 2 green, 3
// blue, 4 green and blue, 5 red and blue, 6 red and green.
COLORREF StampColour(int density, int full, int code);
// The preview font height of a size in points: MulDiv(size, 50, 72) divided by
// (paper dots / resolution), at least 2 (3 with an angle). 0 when the paper
// measure or the resolution would divide by zero.
int PreviewFontHeight(int points, uint32_t paperDots, uint32_t resolution, int angle);

// The paper scale P of both previews: the smaller measure in dots of the
// paper the pages print on (compared unsigned). A printer whose model sets no
// print size of its own (both destination measures 0) prints on the job's
// paper: its measures stand in. 0 when neither is known.
uint32_t PreviewPaperScale(PrinterContext* ctx);

// The control's watermark preview (typed extra data 8); nonzero after
// drawing, 0 without data, with watermarks off, without an open composition
// or with a page measure too small to scale.
int DrawWatermarkPreview(PrinterContext* ctx, ControlDescriptor* control, int width, int height, HDC target,
                         const RECT* rect);
// The copy-protection preview of controls 2931 (colour swatch) and 2943
// (pattern); any other control draws nothing.
int DrawStampPreview(PrinterContext* ctx, ControlDescriptor* control, int width, int height, HDC target,
                     const RECT* rect);

}  // namespace ui
