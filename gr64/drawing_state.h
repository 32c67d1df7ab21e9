// The drawing state the printer keeps (line attributes, colours, mix, raster
// operation, brush pattern, clip) as the graphics engine's objects give it,
// sent as state records only when the value differs from the one last sent on
// the page. Every drawing entry point calls these setters before it writes its
// own records; each setter fails when its record cannot be reserved and then
// leaves its cache as it was, so the next drawing call tries again.
#pragma once

#include <cstdint>

#include "gr64/drawing_records.h"
#include "gr64/memory_pool.h"
#include "platform/win32.h"

namespace corvel {

struct DevicePdev;

// ---- line attributes ----------------------------------------------------------------------

// A stroke's attributes in device pixels, as records 0x33 to 0x36 carry them.
struct LineState {
    int16_t reserved;      // 0
    int16_t dashUnit;      // pixels of one bit of the dash pattern, 1..255
    int16_t join;          // 0 round, 1 bevel, 2 miter
    int16_t cap;           // 0 round, 1 flat, 2 square
    int16_t width;         // pixels, at least 1
    int16_t dashOffset;    // start of the dash pattern, in 1/32 of it
    uint32_t miterLimit;   // x 256
    uint32_t dashPattern;  // most significant bit first: 1 draws, 0 skips; all set: solid
    uint32_t penColor;     // as the caller gives it
};

// The engine's LINEATTRS under TRANSFORM (null: identity) as a LineState.
// *GEOMETRIC (may be null) becomes 1 for a geometric line, 0 for a cosmetic
// one. FALSE for a geometric line under a non-uniform scale, for a styled
// line wider than one pixel and, for a geometric line only, for a style the
// printer cannot take (a dash unit above 255 pixels, or memory short); a
// cosmetic line in those cases is drawn solid.
BOOL ConvertLineAttributes(DevicePdev* pdev, const LINEATTRS* attrs, uint32_t penColor, XFORMOBJ* transform,
                           LineState* out, int16_t* geometric);
// The transform's scale x 256: -1 for the identity (or no transform), 0 for
// a scale that differs between the axes, else the average of the two
// diagonal factors' magnitudes.
int GetTransformScale(XFORMOBJ* transform);
// 0x33 (width, dash pattern, dash unit), 0x34 (dash offset), 0x35 (cap) and
// 0x36 (join, miter limit), each when its values differ from those last sent.
BOOL SetLineState(DevicePdev* pdev, const LineState* state);

// ---- colours, mix, raster operation, pattern ------------------------------------------------

// The brush to draw with: the engine's realization for a patterned brush
// (the engine may call DrvRealizeBrush for it; null when it has none) with
// ORIGIN's low 8 bits (0, 0 without one), or the device instance's plain
// colour brush (kind 0, first colour the brush's colour, second white).
// Either way the brush's flag word is the brush object's BR_HOST_ICM bit.
// Null without a brush.
RealizedBrush* GetBrushState(DevicePdev* pdev, BRUSHOBJ* brush, const POINTL* origin);
// A colour state from an engine mix: foreground mix from bits 0-7,
// background mode 1 (transparent) when bits 8-15 are R2_NOP, else 2; the
// third colour carried when THIRD is 1 (stroke and fill). Other fields 0.
void DecodeTextMix(MIX mix, ColorState* out, int third);
// Exchanges bytes 0 and 2 of COLOR.
void SwapRedBlue(uint32_t* color);
// SwapRedBlue of the foreground and background colours, and of the third
// colour when it is not 0.
void SwapColorStateRedBlue(ColorState* state);
// 0x30 when the kind, the background mode, the third-colour flag, a colour
// carried or the foreground colour changed (the host-managed flag alone never
// sends it). FALSE for a null state.
BOOL SetColorState(DevicePdev* pdev, const ColorState* state);
// 0x32 / 0x31 when the low byte of VALUE differs from the one last sent.
BOOL SetMixState(DevicePdev* pdev, uint32_t mix);
BOOL SetRopState(DevicePdev* pdev, uint32_t rop3);
// 0x40 for the first brush of the page, for every patterned brush (the
// printer takes each pattern again) and for a plain colour after a pattern.
// FALSE for a null brush.
BOOL SetPatternState(DevicePdev* pdev, const RealizedBrush* brush);

// Every cache marked unsent (the clip cache keeps its kind); a page start.
void ResetDrawingState(DevicePdev* pdev);

// ---- clip -----------------------------------------------------------------------------------

// The last clip sent: its kind (0 none in force, 1 rectangle, 3 clip path),
// the clip object's id for a path, the rectangle for a rectangle.
constexpr uint32_t kClipNone = 0, kClipRect = 1, kClipPath = 3;
struct ClipCache {
    uint32_t valid;
    uint32_t clipId;
    const uint8_t* mark;  // the clip record written; only tested for null
    uint32_t kind;
    RECTL rect;
};
ClipCache* CreateClipCache(MemoryPool* pool);
void FreeClipCache(MemoryPool* pool, ClipCache* cache);
// Marks the cache unsent; its kind stays.
void InvalidateClipCache(ClipCache* cache);
// The cached record when the cache is valid and holds KIND with the same
// rectangle (kind 1) or the same nonzero clip id (kind 3); else null.
const uint8_t* FindClipCache(const ClipCache* cache, uint32_t clipId, uint32_t kind, const RECTL* rect);
void StoreClipCache(ClipCache* cache, uint32_t clipId, const uint8_t* mark, uint32_t kind, const RECTL* rect);

// What SetClipState answers when the clip could not be set: the engine gave
// no clip path, or the clip reset could not be reserved.
bool ClipStateFailed(const uint8_t* result);
// The clip of a drawing call: DC_RECT as a 0x10 clip rectangle (written once
// while the same rectangle stays), DC_COMPLEX as a clip path (0x11/0x12 with
// path kind 5, once while the same clip id stays), none or DC_TRIVIAL as one
// 0x37 while a clip is in force. Gives the clip record, null when nothing
// needed writing or a record could not be reserved, or the failure value.
const uint8_t* SetClipState(DevicePdev* pdev, CLIPOBJ* clip);
// 0x10 of kind 5 with RECT.
uint8_t* EmitClipRectRecord(DevicePdev* pdev, const RECTL* rect);
// The clip region as 0x13 span records of at most kMaxSpansPerRecord spans,
// each carrying TARGET: a span {y, left, right} for every scan line of every
// rectangle of the region. 32-bit spans when a coordinate of the target or of
// any span is above 32,767. The last record; null when the region gave no
// span or a record or the span buffer could not be had.
uint8_t* EmitClipRegion(RecordStream* stream, CLIPOBJ* clip, const RECTL* target);
// False when the large-path switch is set and PATH has more than 5,000
// curves (the printer takes such a clip as spans instead).
bool CanEmitPath(const DevicePdev* pdev, const PATHOBJ* path);

}  // namespace corvel
