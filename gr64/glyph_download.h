// Text as glyph bitmaps: when the job asks for it, DrvTextOut hands the
// string here. The font is declared as a downloaded font (0x56) or, for the
// printer's two resident Japanese faces, selected by name (0x50); glyphs go
// as 1-bit bitmaps, compressed when that makes them smaller. Glyphs sent
// once on a page are remembered in the glyph cache (glyph_cache.h), so a
// later string names them in one glyph-run record (0x55) after the missing
// ones were downloaded (0x54); glyphs that cannot be cached go one by one
// with their bits (0x53 kept by the printer, 0x57 one-off).
#pragma once

#include <cstdint>

#include "gr64/drawing_records.h"
#include "gr64/text_output.h"
#include "platform/win32.h"

namespace corvel {

struct DevicePdev;

// The font of a string sent as glyph bitmaps: mode 5 (downloaded, 0x56) or,
// for a resident face, mode 2 (by name, 0x50), written when the font changed.
BOOL SelectDownloadFont(DevicePdev* pdev, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip, const IFIMETRICS* ifi,
                        const XFORML* xform, const EmSize* em, FontSelection* out);
// The string's glyphs: a glyph run after the missing glyphs, glyph records
// kept by the printer for rotated and vertical text, one-off glyph records
// for "EUDC" fonts and mirrored transforms.
BOOL OutputDownloadText(DevicePdev* pdev, FONTOBJ* font, STROBJ* string, const EmSize* em, int32_t ascent,
                        int32_t descent, const XFORML* xform, const FontSelection* selection);
// One glyph record per glyph with bits: 0x53 when CACHE (a glyph already in
// the cache goes without its bits, flag 0x40), else 0x57.
BOOL DownloadGlyphBitmaps(DevicePdev* pdev, FONTOBJ* font, STROBJ* string, const EmSize* em, int32_t ascent,
                          int32_t descent, bool cache, const FontSelection* selection);
// One 0x54 per glyph of the string not yet in the cache; each one sent is
// entered in it.
BOOL DownloadMissingGlyphs(DevicePdev* pdev, FONTOBJ* font, STROBJ* string, const FontSelection* selection);
// The string as one 0x55 of cached glyphs, the missing ones downloaded
// first; when they cannot be, every glyph goes one-off.
BOOL OutputGlyphRun(DevicePdev* pdev, FONTOBJ* font, STROBJ* string, const EmSize* em, int32_t ascent,
                    int32_t descent, const FontSelection* selection);

}  // namespace corvel
