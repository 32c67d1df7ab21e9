// Emitters of the drawing records: each reserves its record in the record
// stream with ReserveRecord, fills it and returns it, or returns null when
// the reservation failed (the caller then fails). Multi-byte fields are
// little-endian; reserved bytes are written as zero.
//
// A record starts with its opcode. Four-byte records carry their parameter in
// byte 1; the others carry their length (a multiple of 4, head included) as
// uint32 at offset 4, except 0x30 (length in byte 1), 0x40 (data length at
// offset 4), 0x50 and 0x56 (uint16 length at offset 14) and the fixed-length
// 0x33, 0x36 and 0x60. Rectangles are four int32: left, top, right, bottom.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gr64/job_stream.h"
#include "gr64/memory_pool.h"
#include "platform/win32.h"

namespace corvel {

// 0x60, 16 bytes: opcode, 3 bytes 0, uint32 page width and height in pixels,
// uint16 horizontal and vertical resolution in dots per inch.
uint8_t* EmitPageBeginRecord(RecordStream* stream, uint32_t width, uint32_t height, uint16_t xResolution,
                             uint16_t yResolution);
// 0x61, 4 bytes: the end of the page's records.
uint8_t* EmitPageEndRecord(RecordStream* stream);

// ---- state records ----------------------------------------------------------------------

// 0x31: the ROP3 code (0xF0, pattern copy, goes as 0xCC, source copy).
uint8_t* EmitRopRecord(RecordStream* stream, uint8_t rop3);
// 0x32: the mix as given.
uint8_t* EmitMixRecord(RecordStream* stream, uint8_t mix);
// 0x33, 8 bytes: dash unit, uint16 width in pixels, uint32 dash pattern (one
// bit per dash unit, 0xFFFFFFFF solid).
uint8_t* EmitLineWidthRecord(RecordStream* stream, uint16_t width, uint32_t dashPattern, uint8_t dashUnit);
// 0x34: dash start offset in 1/32 of the pattern.
uint8_t* EmitLineStyleOffsetRecord(RecordStream* stream, uint8_t offset);
// 0x35: 0 round, 1 flat, 2 square.
uint8_t* EmitLineCapRecord(RecordStream* stream, uint8_t cap);
// 0x36, 8 bytes: 0 round, 1 bevel, 2 miter; uint32 miter limit x 256.
uint8_t* EmitLineJoinRecord(RecordStream* stream, uint8_t join, uint32_t miterLimit256);
// 0x37: clipping off.
uint8_t* EmitClipResetRecord(RecordStream* stream);

// The colours in force for a drawing call (0x30).
struct ColorState {
    uint32_t foreground;       // 0x00BBGGRR as the engine gives it
    uint32_t background;
    uint32_t third;
    int32_t backgroundMode;    // 2: opaque (the background colour goes along)
    int32_t hasThird;          // nonzero: the third colour goes along
    uint16_t kind;             // 0 fill, 1 stroke, 2 text, 3 stroke and fill, 4 bit-block transfer
    uint32_t hostManaged;      // nonzero: colours already managed by the host
    uint16_t foregroundMix;    // binary raster operation 1..16 (R2_BLACK..R2_WHITE), 0 none
};
// 0x30: flags 0x01, 0x08 opaque, 0x10 third colour, 0x40 text, 0x80 host
// managed; foreground, then background and third colour when flagged, as
// 3-byte values; length 8, 12 or 16 in byte 1.
uint8_t* EmitColorRecord(RecordStream* stream, const ColorState* color);

// A brush as realised for the printer (0x40).
struct RealizedBrush {
    uint32_t kind;          // 0 solid, 2 one-bit pattern, 3 pattern of the brush's depth
    uint32_t size;          // pattern width and height in pixels
    uint32_t bitsPerPixel;  // 1 or 24 for kind 3
    uint32_t flags;         // nonzero: colours already managed by the host (flag 0x40 of the record)
    const uint8_t* bits;    // size x size / 8 bytes (one bit) or size x size x 3 (24 bits)
    int16_t originX, originY;  // the brush origin, low 8 bits of each coordinate
    uint32_t firstColor;       // where a one-bit pattern has a 1 (a plain colour's colour)
    uint32_t secondColor;      // where it has a 0
};
// 0x40: flags (0x01 24-bit data, 0x40 brush flag, 0x80 pattern present),
// pattern size (16, 32 or 64, else 0), 1, uint16 data length, the bits. Null
// for a null brush, another kind or another depth.
uint8_t* EmitPatternRecord(RecordStream* stream, const RealizedBrush* brush);
// Writes no record (the printer keeps patterns at the page origin).
BOOL UpdateBrushOrigin(RecordStream* stream, const POINTL* origin);
// The ROP3 of an engine mix code: 0 -> 0xCC, 1 -> 0xFF, 2..15 -> 0x11 x
// (mix - 1), 16 -> 0x00, anything above 16 -> 0xCC (by its low byte).
uint8_t MixToRop3(uint32_t mix);

// ---- shapes -----------------------------------------------------------------------------

// 0x10: kind in byte 2; bounds; the rectangle itself except for kinds 5 and 6
// (clip rectangles, 24 bytes; the others 40). Kind 1 fills.
uint8_t* EmitRectRecord(RecordStream* stream, const RECTL* bounds, const RECTL* rect, uint8_t kind);
// Reserves 40 bytes per curve plus 40 for a path record; *reserved gets the size.
uint8_t* ReservePathRecord(RecordStream* stream, uint32_t curves, uint32_t* reserved);
// 0x11 / 0x12: one record per sub-path of the engine's path, each with the
// bounds of the whole path. FLAGS is the path kind (0 stroke, 1/2 fill
// alternate/winding, 3/4 stroke and fill, 5 clip). Null when the path has no
// sub-path, a Bezier batch does not hold whole curves, or a reservation fails;
// the result is the first record.
uint8_t* EmitPathRecord(RecordStream* stream, PATHOBJ* path, uint8_t flags);
// One record with every sub-path (flag 0x10 and one more value when there
// are several) - except that with FLAGS 0, several sub-paths and one of them
// closed, the path goes out as EmitPathRecord writes it.
uint8_t* EmitClipPathRecord(RecordStream* stream, PATHOBJ* path, uint8_t flags);
// The sub-path data of PATH as a path record carries it, into BUFFER of
// CAPACITY bytes: the uint32 count of 32-bit values (3 per line, 7 per
// Bezier, 3 per sub-path, one more with several sub-paths), then the
// sub-paths with every point shifted by DX, DY (28.4). *CLOSED (may be null)
// tells whether a sub-path is closed. Returns the bytes written (a multiple
// of 4); 0 when the path has no points, a batch is empty, a Bezier batch does
// not hold whole curves, the data would not fit or memory is short.
uint32_t WritePathData(MemoryPool* pool, PATHOBJ* path, int32_t dx, int32_t dy, uint8_t* buffer, uint32_t capacity,
                       bool* closed);
// 0x13: flags (0x02 first of a region, 0x04 continuation, 0x08 last, 0x10
// 32-bit spans), the target rectangle, then SPANBYTES bytes of spans {y, left,
// right} as int16 or (flag 0x10) int32.
constexpr uint32_t kMaxSpansPerRecord = 2000;
uint8_t* EmitClipSpanRecord(RecordStream* stream, uint32_t spanBytes, uint8_t flags, const RECTL* bounds,
                            const void* spans);

// ---- images -----------------------------------------------------------------------------

// The rows of one 0x20 image: the caller's bitmap, the rows' place on the page
// and the caller's format word (bits 0-7 the record's flags byte: low nibble 0
// one bit, 1 four bits, 2 eight bits, anything else 24 bits per pixel; bits
// 8-15 byte 3, bits 16-23 byte 1).
struct ImageSource {
    int32_t x, y, width, height;     // destination on the page
    int32_t srcX, srcY;              // offset within the bitmap
    uint32_t imageWidth;             // pixels of a row
    uint32_t rows;
    uint32_t format;
    const uint8_t* bits;             // the stored rows, DWORD-aligned
    const uint8_t* palette;          // 3-byte entries (2, 16 or 256), or null
    bool bottomUp;                   // rows stored bottom-up
};
// Row data of an image record go in chunks of at most this many bytes.
constexpr uint32_t kImageChunkBytes = 1048576;
// 0x20: a 56-byte head, the palette, the rows. Sends the rows in chunks of
// whole rows (each its own reservation); 24-bit images of format 4 on a
// monochrome job become 8-bit grey. Whole records for the job kinds that need
// them (print methods 5 and 7, application-interface jobs, preview prints).
// Null when a row would be empty or a reservation fails (the stream then may
// hold a partial record, and the caller fails).
uint8_t* EmitImageRecord(RecordStream* stream, const ImageSource* image);
// The same record reserved at once, rows copied unchanged.
uint8_t* EmitImageRecordWhole(RecordStream* stream, const ImageSource* image);
// Makes record row ROW (of the record's row size, zero-filled) into OUT;
// false fails the record.
typedef bool (*ImageRowFn)(const void* context, uint32_t row, uint8_t* out);
// The layout of EmitImageRecordWhole (never grey) with rows that MAKEROW
// makes: all of it reserved at once when WHOLE, else the head and palette
// first and then each row on its own. IMAGE->bits is not read. Null when a
// row would be empty, a reservation fails or MAKEROW fails (the stream then
// may hold a partial record).
uint8_t* EmitImageRows(RecordStream* stream, const ImageSource* image, ImageRowFn makeRow, const void* context,
                       bool whole);
// EmitImageRows of IMAGE's stored rows, row by row: the writer that follows
// EmitImageRecord when that could not reserve its chunks.
uint8_t* EmitBitmapImage(RecordStream* stream, const ImageSource* image);

// ---- text -------------------------------------------------------------------------------

// The font chosen for a string, as records 0x50 and 0x56 declare it. Built
// zero-filled; the fields keep this order.
constexpr size_t kFontNameBytes = 260;
struct FontSelection {
    uint8_t simulateItalic;  // the font object has FO_SIM_ITALIC
    uint8_t simulateBold;    // FO_SIM_BOLD
    uint8_t mode;            // 2 printer font by name, 4 glyphs drawn by the driver, 5 downloaded font
    uint8_t vertical;        // the string has SO_VERTICAL
    uint8_t fifth;           // 0; 1 would set flag 0x40
    uint8_t charset;         // jWinCharSet
    uint8_t pitchFamily;     // jWinPitchAndFamily
    uint8_t boldCopy;        // the same as simulateBold
    uint16_t weight;         // usWinWeight
    int16_t escapement;      // whole degrees, 0..359
    uint16_t emHeight;       // device pixels
    uint16_t emWidth;
    uint16_t averageWidth;
    char familyName[kFontNameBytes];  // 8-bit, zero-terminated
    char faceName[kFontNameBytes];    // 8-bit, zero-terminated
    uint16_t reserved;       // 0
    uint16_t defaultChar;    // wcDefaultChar
    uint32_t fontId;         // the font object's iUniq (downloaded glyphs only)
    uint16_t generation;     // the glyph cache's generation (downloaded glyphs only)
    uint8_t textKind;        // 3 glyph indices, 2 Unicode
};
// The flags word of a font selection.
uint16_t FontSelectFlags(const FontSelection* font);
// 0x50: the face name from offset 24 in whole 16-bit units up to the first
// zero unit, one more zero byte; length (2 x units + 28) rounded down to 4.
uint8_t* EmitFontSelectRecord(RecordStream* stream, const FontSelection* font);
// 0x56: the same content, face name from offset 32, length (2 x units + 36)
// rounded down to 4.
uint8_t* EmitDownloadFontRecord(RecordStream* stream, const FontSelection* font);
// 0x51, 36 bytes: cell, x, y, character.
uint8_t* EmitCharRecord(RecordStream* stream, const RECTL* cell, int32_t x, int32_t y, uint16_t ch);
// 0x51 with flags 1 and the glyph's outline (path data) from offset 36.
uint8_t* EmitGlyphOutlineRecord(RecordStream* stream, const RECTL* cell, int32_t x, int32_t y, uint16_t ch,
                                const void* outline, uint32_t outlineBytes);
// 0x52: background, first character's origin, count; one advance per
// character (flag 0x80) when ADVANCECOUNT equals the count, else a single
// fixed advance; then the characters.
uint8_t* EmitTextRecord(RecordStream* stream, const RECTL* background, int32_t x, int32_t y, const uint16_t* chars,
                        const int16_t* advances, uint16_t count, uint16_t advanceCount);
// 0x53 (kept in the printer's glyph cache) or 0x57 (one-off): 64-byte head
// and the bits; RESERVED is the room for the bits (their length rounded up to 4).
uint8_t* EmitGlyphRecord(RecordStream* stream, bool cache, const RECTL* cell, uint8_t flags, uint16_t ch, int32_t x,
                         int32_t y, int32_t originX, int32_t originY, SIZEL size, const void* bits, uint32_t reserved,
                         uint32_t bitsLength, uint8_t encoding);
// 0x54: the bits of a glyph alone (28-byte head). Null (nothing written)
// when the size, the bits or their length is zero.
uint8_t* EmitGlyphBitsRecord(RecordStream* stream, uint8_t flags, uint16_t ch, SIZEL size, const void* bits,
                             uint32_t reserved, uint32_t bitsLength, uint8_t encoding);
// One glyph of a 0x55 run: offsets from the previous glyph's origin.
struct GlyphRunEntry {
    int16_t dx;
    int16_t dy;
    uint16_t ch;
};
uint8_t* EmitGlyphRunRecord(RecordStream* stream, const RECTL* background, uint8_t flags, int32_t x, int32_t y,
                            const GlyphRunEntry* entries, uint16_t count);

}  // namespace corvel
