// The documents 'vdlx print' plays through the printer's rendering module: a
// picture, as an application's StretchDIBits hands it to the driver, and the
// built-in graphics test page. The engine draws the same documents on a plain
// bitmap for the reference picture (platform/engine/document.h).
#pragma once

#include <string>
#include <vector>

#include "host/stream/page_render.h"
#include "platform/engine/document.h"

namespace host {

// A picture on a page of PAGE pixels (the printable area, its origin at the
// printable area's top left corner). Without FIT it is placed at the origin at
// its own resolution, one picture pixel a device pixel, cut at the page's
// edges, and copied unscaled; with FIT it is scaled to the largest size that
// fits the page with its proportions kept (halftoned as a photo).
vx::engine::Document ImageDocument(const vdlxstream::Picture& picture, SIZEL page, bool fit);

// The smallest page the test page fits on.
inline constexpr LONG kTestPageMinWidth = 320, kTestPageMinHeight = 448;

// The graphics test page for a page of PAGE pixels: colour bars, grey steps and
// a grey ramp picture, hatched and patterned fills, raster operations over
// coloured ground (fills and pictures), and a picture copied, stretched,
// mirrored each way and clipped; on a page with room for an eighth row, line
// art (strokes of several widths, caps and joins, fills by both rules, a
// shape stroked and filled, Bezier curves). Its cells are laid out on a grid of a
// multiple of 32 pixels from the page's origin. Nothing for a page smaller
// than kTestPageMinWidth x kTestPageMinHeight.
vx::engine::Document TestPage(SIZEL page);

// True for a call whose picture a printer may draw differently from the
// engine and still be right: a hatch or pattern it enlarges to its own
// resolution, a picture it stretches or halftones itself, a path it lays onto
// its pixels its own way. Others must come out identical.
bool ApproximateCall(const vx::engine::DocCall& call);

}  // namespace host
