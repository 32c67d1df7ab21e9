// Paths: strokes, fills and strokes with fills of the engine's paths, sent
// as path records (0x11 with Bezier segments, 0x12 with lines only) under the
// line, pattern, colour, mix, raster-operation and clip state of the call.
// A pen without a plain colour is refused (the engine then breaks the call
// down); a path too large for the printer goes back to the engine's own
// EngStrokePath, EngFillPath or EngStrokeAndFillPath.
//
// Each answers TRUE when drawn, FALSE when not (the engine draws the path in
// simpler calls), or DDI_ERROR with ERROR_NOT_ENOUGH_MEMORY when the brush's
// pattern could not be had or sent.
#pragma once

#include <cstdint>

#include "platform/win32.h"

namespace corvel {

struct DevicePdev;

// The path kinds, the flags byte of the path records.
constexpr uint8_t kPathStroke = 0;
constexpr uint8_t kPathFillAlternate = 1;
constexpr uint8_t kPathFillWinding = 2;
constexpr uint8_t kPathStrokeFillAlternate = 3;
constexpr uint8_t kPathStrokeFillWinding = 4;
constexpr uint8_t kPathClip = 5;

BOOL StrokePathCore(DevicePdev* pdev, SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* transform,
                    BRUSHOBJ* pen, POINTL* brushOrigin, LINEATTRS* line, MIX mix);
BOOL FillPathCore(DevicePdev* pdev, SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                  POINTL* brushOrigin, MIX mix, FLONG options);
// The fill (fill brush, fill mix, options), then, when it was drawn, the
// stroke (pen, line attributes, the same fill mix). The fill's FALSE or
// DDI_ERROR when it was not drawn, else the stroke's answer.
BOOL StrokeAndFillSeparately(DevicePdev* pdev, SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* transform,
                             BRUSHOBJ* pen, LINEATTRS* line, BRUSHOBJ* fill, POINTL* brushOrigin, MIX fillMix,
                             FLONG options);

}  // namespace corvel
