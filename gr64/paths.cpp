// Paths (see paths.h) and the three entry points that reach them:
// DrvStrokePath, DrvFillPath, DrvStrokeAndFillPath.
#include "gr64/paths.h"

#include "gr64/drawing_records.h"
#include "gr64/drawing_state.h"
#include "gr64/entry_points.h"
#include "gr64/pdev.h"

namespace corvel {
namespace {

// An iSolidColor of all ones marks a brush with no plain colour; a null brush is treated the same.
constexpr ULONG kNoSolidColor = 0xFFFFFFFF;

bool HasSolidColor(const BRUSHOBJ* brush) { return brush && brush->iSolidColor != kNoSolidColor; }

// The brush's pattern sent; false when the brush could not be realized or
// its record reserved.
bool SendPattern(DevicePdev* pdev, BRUSHOBJ* brush, const POINTL* origin, RealizedBrush** out) {
    // The brush must be realized and its pattern state sent before *out is set; on either failure
    // *out stays null and the callers answer out of memory.
    RealizedBrush* realized = GetBrushState(pdev, brush, origin);
    if (!realized || !SetPatternState(pdev, realized)) return false;
    *out = realized;
    return true;
}

// DDI_ERROR fails the call outright, unlike FALSE, which lets the engine break the call down into
// simpler ones.
BOOL OutOfMemory() {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return BOOL(DDI_ERROR);
}

// Mix, raster operation and clip of a path call; BACKGROUNDMODE is the
// colour state's, or 2 for a brush of a colour pattern.
bool SetMixRopClip(DevicePdev* pdev, const ColorState& color, int32_t backgroundMode, CLIPOBJ* clip) {
    // The three states are sent in this order and the chain stops at the first failure, so a
    // refused mix sends no raster operation or clip; the raster operation is derived from the
    // foreground mix.
    return SetMixState(pdev, uint32_t(backgroundMode)) && SetRopState(pdev, MixToRop3(color.foregroundMix)) &&
           !ClipStateFailed(SetClipState(pdev, clip));
}

int32_t FillBackgroundMode(const ColorState& color, const RealizedBrush* brush) {
    // A brush of kind 3 forces background mode 2 whatever the mix decoded; for example, a decoded
    // mode 1 with a kind-3 brush gives 2.
    return brush->kind == 3 ? 2 : color.backgroundMode;
}

// A failed path record becomes FALSE, so the engine breaks the call down instead.
BOOL EmitPath(DevicePdev* pdev, PATHOBJ* path, uint8_t kind) {
    return EmitClipPathRecord(&pdev->stream, path, kind) ? TRUE : FALSE;
}

}  // namespace

// States go in this order: line, pattern, mix, raster operation and clip, then colour, then the
// path; any failing step returns before the path is written.
BOOL StrokePathCore(DevicePdev* pdev, SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* transform,
                    BRUSHOBJ* pen, POINTL* brushOrigin, LINEATTRS* line, MIX mix) {
    // Checked before any state is sent, so a refused pen leaves the stream untouched.
    if (!HasSolidColor(pen)) return FALSE;
    LineState state;
    int16_t geometric = 0;
    if (!ConvertLineAttributes(pdev, line, pen->iSolidColor, transform, &state, &geometric)) return FALSE;
    if (!SetLineState(pdev, &state)) return FALSE;
    RealizedBrush* realized = nullptr;
    if (!SendPattern(pdev, pen, brushOrigin, &realized)) return OutOfMemory();
    ColorState color;
    DecodeTextMix(mix, &color, 0);
    if (!SetMixRopClip(pdev, color, color.backgroundMode, clip)) return FALSE;
    color.foreground = pen->iSolidColor;
    // The background is fixed at white and no third colour is used; the red-blue swap runs after
    // all colours are set, so each one is converted.
    color.background = 0xFFFFFF;
    color.third = 0;
    color.hasThird = 0;
    SwapColorStateRedBlue(&color);
    color.kind = 1;
    // Host colour management is flagged only when the pen carries BR_HOST_ICM.
    color.hostManaged = (pen->flColorType & BR_HOST_ICM) ? 1 : 0;
    if (!SetColorState(pdev, &color)) return FALSE;
    // A cosmetic line is always the printer's to draw, however long the path.
    if (CanEmitPath(pdev, path) || !geometric) return EmitPath(pdev, path, kPathStroke);
    // Only a geometric line on a path that CanEmitPath rejects reaches the engine's own stroke,
    // which draws after the module's states were already sent.
    return EngStrokePath(surface, path, clip, transform, pen, brushOrigin, line, mix) ? TRUE : FALSE;
}

// Unlike the stroke, the brush needs no plain colour, because the realized pattern supplies both
// colours, and the colour state is sent before mix, raster operation and clip.
BOOL FillPathCore(DevicePdev* pdev, SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                  POINTL* brushOrigin, MIX mix, FLONG options) {
    RealizedBrush* realized = nullptr;
    if (!SendPattern(pdev, brush, brushOrigin, &realized)) return OutOfMemory();
    ColorState color;
    DecodeTextMix(mix, &color, 0);
    color.foreground = realized->firstColor;
    color.background = realized->secondColor;
    color.third = 0;
    color.hasThird = 0;
    SwapColorStateRedBlue(&color);
    color.kind = 0;
    color.hostManaged = realized->flags;
    if (!SetColorState(pdev, &color)) return FALSE;
    if (!SetMixRopClip(pdev, color, FillBackgroundMode(color, realized), clip)) return FALSE;
    // FP_WINDINGMODE selects the winding fill (kind 2); otherwise the alternate fill (kind 1).
    const uint8_t kind = (options & FP_WINDINGMODE) ? kPathFillWinding : kPathFillAlternate;
    if (CanEmitPath(pdev, path)) return EmitPath(pdev, path, kind);
    return EngFillPath(surface, path, clip, brush, brushOrigin, mix, options) ? TRUE : FALSE;
}

BOOL StrokeAndFillSeparately(DevicePdev* pdev, SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* transform,
                             BRUSHOBJ* pen, LINEATTRS* line, BRUSHOBJ* fill, POINTL* brushOrigin, MIX fillMix,
                             FLONG options) {
    const BOOL filled = FillPathCore(pdev, surface, path, clip, fill, brushOrigin, fillMix, options);
    // An error of the fill stands: the engine is not told of success for a
    // fill that was not drawn.
    if (filled != TRUE) return filled;
    // The stroke reuses the fill mix because the combined call carries only one mix.
    return StrokePathCore(pdev, surface, path, clip, transform, pen, brushOrigin, line, fillMix);
}

// CheckEntry's kSucceed answers TRUE without drawing; any other refusal gives FALSE when a device
// instance was found and DDI_ERROR when none was.
BOOL APIENTRY DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                            POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
    DevicePdev* pdev;
    const Entry e = CheckEntry(pso, &pdev);
    if (e != Entry::kGo) return e == Entry::kSucceed ? TRUE : (pdev ? FALSE : BOOL(DDI_ERROR));
    // While banding, the whole call goes to the engine and no records are written.
    if (pdev->banding) return EngStrokePath(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
    return StrokePathCore(pdev, pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
}

BOOL APIENTRY DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                          FLONG flOptions) {
    DevicePdev* pdev;
    const Entry e = CheckEntry(pso, &pdev);
    if (e != Entry::kGo) return e == Entry::kSucceed ? TRUE : (pdev ? FALSE : BOOL(DDI_ERROR));
    // As for strokes, banding passes the call untouched to the engine.
    if (pdev->banding) return EngFillPath(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
    return FillPathCore(pdev, pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
}

BOOL APIENTRY DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                   LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                   FLONG flOptions) {
    DevicePdev* pdev;
    const Entry e = CheckEntry(pso, &pdev);
    if (e != Entry::kGo) return e == Entry::kSucceed ? TRUE : (pdev ? FALSE : BOOL(DDI_ERROR));
    if (pdev->banding)
        return EngStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill,
                                    flOptions);
    // Both fallbacks below share this fill-then-stroke split.
    auto separately = [&] {
        return StrokeAndFillSeparately(pdev, pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg,
                                       mixFill, flOptions);
    };
    // The combined record carries the pen as a third colour, so both brushes need a plain colour;
    // otherwise the call is split.
    if (!HasSolidColor(pboFill) || !HasSolidColor(pboStroke)) return separately();
    LineState state;
    int16_t geometric = 0;
    if (!ConvertLineAttributes(pdev, plineattrs, pboStroke->iSolidColor, pxo, &state, &geometric)) return FALSE;
    // Measured once: a path that fits becomes one combined record, and a cosmetic line that does
    // not fit is split, because StrokePathCore always sends a cosmetic stroke itself.
    const bool fits = CanEmitPath(pdev, ppo);
    if (!fits && !geometric) return separately();
    if (!SetLineState(pdev, &state)) return FALSE;
    RealizedBrush* realized = nullptr;
    if (!SendPattern(pdev, pboFill, pptlBrushOrg, &realized)) return OutOfMemory();
    ColorState color;
    DecodeTextMix(mixFill, &color, 1);
    if (!SetMixRopClip(pdev, color, FillBackgroundMode(color, realized), pco)) return FALSE;
    color.foreground = realized->firstColor;
    color.background = realized->secondColor;
    color.third = pboStroke->iSolidColor;
    SwapColorStateRedBlue(&color);
    // Kind 3 marks the combined fill and stroke colours, with the pen's colour as the third.
    color.kind = 3;
    color.hostManaged = realized->flags;
    if (!SetColorState(pdev, &color)) return FALSE;
    // The winding variant is kind 4 and the alternate variant is kind 3, matching the fill-only
    // choice.
    const uint8_t kind = (flOptions & FP_WINDINGMODE) ? kPathStrokeFillWinding : kPathStrokeFillAlternate;
    if (fits) return EmitPath(pdev, ppo, kind);
    // Only a geometric line on a path too large for the printer reaches here; the engine draws it
    // after the states above were sent.
    return EngStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill,
                                flOptions)
               ? TRUE
               : FALSE;
}

}  // namespace corvel
