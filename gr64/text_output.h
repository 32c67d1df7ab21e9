// Text: DrvTextOut writes a string as drawing records. A font the printer
// can take by name is declared with a font-select record (0x50) and the text
// goes as strings (0x52) or single characters (0x51); any other font is drawn
// as glyph outlines (0x51 with outline data), or, when the job asks for text
// as bitmaps, as downloaded glyph bitmaps (glyph_download.h).
#pragma once

#include <cstdint>

#include "gr64/drawing_records.h"
#include "platform/win32.h"

namespace corvel {

struct DevicePdev;

// The em box of a font in device pixels, as the font records carry it.
struct EmSize {
    uint16_t width;
    uint16_t height;
};

// The size of a font on the page, from its IFIMETRICS and its notional-to-
// device transform: em width and height, ascent and descent in device pixels.
struct TextMetrics {
    int32_t emWidth;
    int32_t emHeight;
    int32_t ascent;
    int32_t descent;
};
void ComputeTextMetrics(const IFIMETRICS* ifi, const XFORML* xform, TextMetrics* out);

// True when the string is fixed pitch: the engine gives the first glyph's
// position of each batch and the character increment.
bool FixedPitch(const STROBJ* string);
// Where glyph K of BATCH goes, moved by OFFSET: its position, or, in a
// fixed-pitch string, the character increment times K along the writing
// direction from the batch's first glyph.
POINTL PlaceGlyph(const STROBJ* string, const GLYPHPOS* batch, ULONG k, POINTL offset);
// Where a character goes: the glyph position moved back by ASCENT along the
// ESCAPEMENT (whole degrees).
POINTL CellOrigin(POINTL glyph, int32_t ascent, int escapement);

// The angle of the transform's baseline in whole degrees, -180..180: what
// Atan2Degrees gives for (eM11, eM12) scaled by 5,000, whatever the size of
// the font.
int BaselineAngle(const XFORML* xform);

// True when the transform mirrors (its diagonal factors have opposite signs).
bool IsMirroredTransform(const XFORML* xform);

// The fields every font declaration shares: simulations from the font
// object, vertical writing from the string, weight, escapement (whole degrees
// 0..359 of the transform's baseline), em size and average width. The rest of
// OUT is zeroed.
void FillFontBasics(STROBJ* string, FONTOBJ* font, const IFIMETRICS* ifi, const XFORML* xform, const EmSize* em,
                    FontSelection* out);
// The IFIMETRICS name at OFFSET (bytes from the record's start) as UTF-16,
// *LENGTH units; an empty name when the offset lies outside the record.
const WCHAR* IfiName(const IFIMETRICS* ifi, PTRDIFF offset, size_t* length);
// NAME (LENGTH units, at most 128 of them used) in the ANSI code page into
// the zero-filled DESTINATION of kFontNameBytes bytes, zero-terminated.
void CopyFontName(char* destination, const WCHAR* name, size_t length);
// Declares SELECTION (0x50, or 0x56 when DOWNLOAD) unless the font-selection
// cache holds the same font id FONTID and text kind; KEEP false leaves the
// cache not valid afterwards, so the next string declares its font again.
// FALSE when the record cannot be reserved.
BOOL DeclareFont(DevicePdev* pdev, const FontSelection* selection, uint32_t fontId, bool download, bool keep);

// The font of a string drawn with the printer's fonts: mode 2 (by name) or 4
// (outlines drawn here) by the font's embedding rights, its names, the
// transform and the string's characters. Writes 0x50 when the font changed.
BOOL SelectTextFont(DevicePdev* pdev, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip, const IFIMETRICS* ifi,
                    const XFORML* xform, const EmSize* em, FontSelection* out);
// A string in a font selected by name: one 0x52 record with a fixed advance
// or one advance per character, or OutputTextChars when the glyphs are not on
// one line.
BOOL OutputTextString(DevicePdev* pdev, FONTOBJ* font, STROBJ* string, const EmSize* em, int32_t ascent,
                      const FontSelection* selection);
// One 0x51 per character, its cell at the glyph position moved back by the
// ascent along the escapement. POSITIONS (cGlyphs of them) or, when null, the
// string's own.
BOOL OutputTextChars(DevicePdev* pdev, STROBJ* string, const EmSize* em, int32_t ascent,
                     const FontSelection* selection, const POINTL* positions);
// One 0x51 with outline data per glyph that has an outline.
BOOL OutputGlyphOutlines(DevicePdev* pdev, FONTOBJ* font, STROBJ* string, const EmSize* em);
// The glyph path as path data (WritePathData) relative to (-XOFFSET,
// -YOFFSET) into BUFFER of CAPACITY bytes; *CLOSED when a sub-path is
// closed. The bytes written, 0 on failure.
uint32_t ConvertOutlinePath(DevicePdev* pdev, PATHOBJ* path, BOOL* closed, uint8_t* buffer, uint32_t capacity,
                            int32_t xOffset, int32_t yOffset);

// Calls VISIT(batch, k, i) for every glyph of STRING as the engine
// enumerates it: BATCH the glyphs of its batch, K the glyph's index there, I
// its index in the string. False as soon as VISIT answers false.
template <typename Visit>
bool ForEachGlyph(STROBJ* string, Visit&& visit) {
    STROBJ_vEnumStart(string);
    ULONG i = 0;
    BOOL more;
    do {
        ULONG count = 0;
        GLYPHPOS* batch = nullptr;
        more = STROBJ_bEnum(string, &count, &batch);
        if (!batch) break;
        for (ULONG k = 0; k < count && i < string->cGlyphs; ++k, ++i)
            if (!visit(batch, k, i)) return false;
    } while (more && i < string->cGlyphs);
    return true;
}

// The positions of every glyph of STRING into OUT (cGlyphs of them): the
// glyph array when the string has one, else the enumerated batches.
// *FIRSTEMPTY tells that the first batch held no glyph.
void CollectGlyphPositions(STROBJ* string, POINTL* out, bool* firstEmpty);

}  // namespace corvel
