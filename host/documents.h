// The documents 'vdlx print' plays through the printer's rendering module: a
// picture, as an application's StretchDIBits hands it to the driver, and the
// built-in graphics test page. The engine draws the same documents on a plain
// bitmap for the reference picture (platform/engine/document.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/stream/page_render.h"
#include "host/stream/png_file.h"
#include "platform/engine/document.h"

namespace host {

// A picture on a page of PAGE pixels (the printable area, its origin at the
// printable area's top left corner). Without FIT it is placed at the origin at
// its own resolution, one picture pixel a device pixel, cut at the page's
// edges, and copied unscaled; with FIT it is scaled to the largest size that
// fits the page with its proportions kept (halftoned as a photo). The
// document draws PICTURE's own pixels: the picture must outlive it. A
// picture decoded as a device-independent bitmap (DibPicture) is the
// engine's bitmap of it itself, so no copy of it is made to play it.
vx::engine::Document ImageDocument(const vdlxstream::Picture& picture, SIZEL page, bool fit);
vx::engine::Document ImageDocument(vdlxstream::DibPicture& picture, SIZEL page, bool fit);

// Plain text laid out in pages as an editor prints it: margins of half an
// inch (less on a small page), lines of the font's height (its Windows ascent
// and descent), wrapped at the right margin between words (a word longer
// than a line is broken), tabs at every eighth space width, a form feed
// starting a new page, as many pages as the text needs (at least one). Line
// ends are LF, CR LF or CR; other control characters are left out. The
// text is in FAMILY at POINTS on a page of PAGE pixels at XDPI x YDPI. Empty
// with *PROBLEM set when the font cannot be had, a line is higher than the
// page between its margins, or a character of the text is wider than a line
// (a line of a large font may hold a single character). Laying out costs
// time in proportion to the text's length, long words included; the fonts
// are realized and measured once for the process (a few of them kept), so
// TextDocument is for one thread at a time.
std::vector<vx::engine::Document> TextDocument(std::u16string_view text, SIZEL page, ULONG xdpi, ULONG ydpi,
                                               const std::u16string& family, double points, std::string* problem);

// The smallest page the test page fits on.
inline constexpr LONG kTestPageMinWidth = 320, kTestPageMinHeight = 448;

// The graphics test page for a page of PAGE pixels: colour bars, grey steps and
// a grey ramp picture, hatched and patterned fills, raster operations over
// coloured ground (fills and pictures), and a picture copied, stretched,
// mirrored each way and clipped; on a page with room for an eighth row, line
// art (strokes of several widths, caps and joins, fills by both rules, a
// shape stroked and filled, Bezier curves); and, where the page has room below
// and beside them, text in three TrueType families and sizes, a line turned by
// 30 degrees and one running up the left margin. Its cells are laid out on a grid of a
// multiple of 32 pixels from the page's origin. Nothing for a page smaller
// than kTestPageMinWidth x kTestPageMinHeight.
vx::engine::Document TestPage(SIZEL page);

// True for a call whose picture a printer may draw differently from the
// engine and still be right: a hatch or pattern it enlarges to its own
// resolution, a picture it stretches or halftones itself, a path it lays onto
// its pixels its own way, text it sets in its own fonts. Others must come out
// identical.
bool ApproximateCall(const vx::engine::DocCall& call);

}  // namespace host
