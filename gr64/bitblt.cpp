// Bit-block transfers and images (see bitblt.h) and the four entry points
// that reach them: DrvBitBlt, DrvStretchBlt, DrvStretchBltROP, DrvCopyBits.
#include "gr64/bitblt.h"

#include <cstring>
#include <utility>

#include "gr64/drawing_state.h"
#include "gr64/entry_points.h"
#include "gr64/pdev.h"

namespace corvel {

// Gammas of 10000 (1.0), reference white 10000, and every other adjustment 0. DrvStretchBlt uses
// it when it halftones a one-bit surface and the caller passed no adjustment.
const COLORADJUSTMENT kNeutralColorAdjustment = {sizeof(COLORADJUSTMENT), 0, 0, 10000, 10000, 10000, 0, 10000,
                                                 0, 0, 0, 0};

namespace {

// How a source format goes to the printer.
struct SentFormat {
    bool known;
    uint32_t pixelFormat;  // the format word's bits 0-7
    ULONG format;          // of the rows sent
    bool needsTemp;        // converted on a temporary surface
};
// 1-, 4-, 8- and 24-bit rows go as stored, with pixel formats 0, 1, 2 and 4. 16- and 32-bit rows
// are first copied into a 24-bit temporary surface and go as format 4. Any other format is
// unknown, and each Core function below returns FALSE for it.
SentFormat SentFormatOf(ULONG format) {
    switch (format) {
    case BMF_1BPP: return {true, 0, BMF_1BPP, false};
    case BMF_4BPP: return {true, 1, BMF_4BPP, false};
    case BMF_8BPP: return {true, 2, BMF_8BPP, false};
    case BMF_24BPP: return {true, 4, BMF_24BPP, false};
    case BMF_16BPP:
    case BMF_32BPP: return {true, 4, BMF_24BPP, true};
    default: return {false, 0, 0, true};
    }
}

LONG Abs(LONG v) { return v < 0 ? -v : v; }
LONG Min(LONG a, LONG b) { return a < b ? a : b; }

uint32_t HostManaged(const XLATEOBJ* xlate) {
    // Sets kImageHostManaged in an image's format word when the translation carries XO_HOST_ICM;
    // it is 0 without a translation.
    return xlate && (xlate->flXlate & XO_HOST_ICM) ? kImageHostManaged : 0;
}

// The colour translation a copy into FORMAT needs: only a change of format
// translates (an index copied into the same depth stays an index).
XLATEOBJ* XlateFor(XLATEOBJ* xlate, const SURFOBJ* source, ULONG format) {
    return source->iBitmapFormat == format ? nullptr : xlate;
}

// The record palette of a 1-, 4- or 8-bit image: the first three bytes of
// each table entry; entries beyond a short table black. Null (no palette)
// without a table or for a grey ramp.
const uint8_t* PaletteOf(ULONG format, const XLATEOBJ* xlate, uint8_t* out) {
    const ULONG bits = BitsPerPixel(format);
    if (bits == 0 || bits > 8 || !xlate || !xlate->pulXlate || xlate->cEntries == 0) return nullptr;
    if (IsGreyRamp(format, xlate)) return nullptr;
    // OUT must hold 3 << bits bytes: 768 for 8 bits, the size of each caller's buffer. For
    // example, a 4-bit image with a 10-entry table gets 48 bytes zeroed, entries 0-9 filled, and
    // entries 10-15 left black.
    const ULONG entries = 1u << bits;
    std::memset(out, 0, size_t(entries) * 3);
    for (ULONG i = 0; i < entries && i < xlate->cEntries; ++i) {
        const ULONG c = xlate->pulXlate[i];
        // Bits 0-7 of the table entry go first, then bits 8-15, then bits 16-23; bits 24-31 are
        // dropped.
        out[3 * i] = uint8_t(c);
        out[3 * i + 1] = uint8_t(c >> 8);
        out[3 * i + 2] = uint8_t(c >> 16);
    }
    return out;
}

// True when the rows of SOURCE can go as the record's rows: a known format
// sent as it is, rows of the aligned size.
bool SendsAsStored(const SURFOBJ* source) {
    const SentFormat f = SentFormatOf(source->iBitmapFormat);
    // For example, a 1-bit source 100 pixels wide needs a stride of exactly 16 bytes (13 rounded
    // up to 4). A bottom-up source with lDelta -16 also passes, because only the stride's size is
    // compared.
    return f.known && !f.needsTemp && source->pvScan0 &&
           Abs(source->lDelta) == GetScanLineBytes(source->iBitmapFormat, source->sizlBitmap.cx);
}

// The image of a surface's whole bitmap placed at X, Y with W x H on the page.
ImageSource ImageOf(const SURFOBJ* s, LONG x, LONG y, LONG w, LONG h, LONG srcX, LONG srcY, uint32_t format,
                    const uint8_t* palette) {
    ImageSource im{};
    im.x = x;
    im.y = y;
    im.width = w;
    im.height = h;
    im.srcX = srcX;
    im.srcY = srcY;
    im.imageWidth = uint32_t(s->sizlBitmap.cx);
    im.rows = uint32_t(s->sizlBitmap.cy);
    im.format = format;
    im.bottomUp = s->lDelta < 0;
    const auto* scan0 = static_cast<const uint8_t*>(s->pvScan0);
    // A bottom-up surface's pvScan0 is its top row, at the highest address. Stepping back cy-1
    // strides gives the row lowest in memory. For example, cy 10 and lDelta -400 give scan0 -
    // 3600.
    im.bits = im.bottomUp ? scan0 + int64_t(s->lDelta) * (s->sizlBitmap.cy - 1) : scan0;
    im.palette = palette;
    return im;
}

// A temporary surface that goes when it goes out of scope.
struct Temp {
    HSURF handle = nullptr;
    SURFOBJ* so = nullptr;
    Temp() = default;
    Temp(const Temp&) = delete;
    Temp& operator=(const Temp&) = delete;
    ~Temp() { Release(); }
    // Releases any surface held first, so the Temp can be created again without leaking the
    // earlier surface.
    bool Create(DevicePdev* pdev, LONG w, LONG h, ULONG format) {
        Release();
        so = CreateTempBitmap(pdev, &handle, w, h, format);
        return so != nullptr;
    }
    void Release() {
        DeleteTempBitmap(handle, so);
        handle = nullptr;
        so = nullptr;
    }
    // Zeros past each row's last pixel: the surface was not cleared, and the
    // rows go to the printer as they are.
    void ClearPadding() {
        const ULONG bits = BitsPerPixel(so->iBitmapFormat);
        const uint64_t used = uint64_t(so->sizlBitmap.cx) * bits;
        // The bits of a row's pixels and the whole bytes they fill. For example, a 1-bit row 100
        // pixels wide in a 16-byte stride uses 100 bits. Byte 12 keeps its top 4 bits (mask 0xFF00
        // >> 4, truncated to 0xF0), and bytes 13-15 are zeroed.
        const size_t row = size_t(Abs(so->lDelta)), whole = size_t(used / 8);
        for (LONG y = 0; y < so->sizlBitmap.cy; ++y) {
            uint8_t* p = static_cast<uint8_t*>(so->pvScan0) + int64_t(so->lDelta) * y;
            size_t at = whole;
            if (used % 8) p[at++] &= uint8_t(0xFF00 >> (used % 8));
            if (at < row) std::memset(p + at, 0, row - at);
        }
    }
    bool EraseWhite() {
        // Needed because CreateTempBitmap asks for an uncleared bitmap. Pixels the engine does not
        // draw (where a mask keeps the page, or outside a stretch) would otherwise go out as stale
        // memory.
        RECTL all{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
        return EngEraseSurface(so, &all, 0xFFFFFF) != FALSE;
    }
};

// The two ROP4s that pick, by the mask bit, between copying the source (0xCC) and keeping the page
// (0xAA). They select opposite mask bits, so only these two get a mask pass.
bool MaskedRop(ROP4 rop4) { return rop4 == 0xAACC || rop4 == 0xCCAA; }

// The first pass of a masked transfer: MW x MH of MASK from MASKPOINT as a
// one-bit image placed at X, Y with W x H (white where the ROP4 draws the
// source, black where it keeps the page) under ROP 0xEE, which whitens the
// part the source covers; then ROP 0x88 for the image that follows.
BOOL SendMaskPass(DevicePdev* pdev, SURFOBJ* mask, const POINTL* maskPoint, ROP4 rop4, LONG mw, LONG mh, LONG x,
                  LONG y, LONG w, LONG h, uint32_t extraFormat) {
    Temp m;
    if (!m.Create(pdev, mw, mh, BMF_1BPP) || !m.EraseWhite()) return FALSE;
    RECTL all{0, 0, mw, mh};
    POINTL at = maskPoint ? *maskPoint : POINTL{0, 0};
    // 0xCCCC copies the mask as it is for 0xAACC. For 0xCCAA, 0x6666 XORs the mask with the
    // surface just erased to white, inverting it, so both ROP4s yield the same kind of mask image.
    if (!EngBitBlt(m.so, mask, nullptr, nullptr, nullptr, &all, &at, nullptr, nullptr, nullptr,
                   rop4 == 0xAACC ? 0xCCCC : 0x6666))
        return FALSE;
    // The ROP must be set before the image is written so that the image goes under it. 0xEE
    // (source OR page) whitens the page under the mask's white pixels. The image that follows
    // under 0x88 (source AND page) keeps the page wherever its own pixels are white.
    if (!SetRopState(pdev, 0xEE)) return FALSE;
    // Clearing the padding waits until after EngBitBlt, because the engine may write into the
    // padding bytes.
    m.ClearPadding();
    const ImageSource im = ImageOf(m.so, x, y, w, h, 0, 0, 0 | extraFormat, nullptr);
    if (!WriteImage(pdev, &im)) return FALSE;
    // The temporary surface is released before the next state record, since WriteImage has already
    // put the rows into the stream.
    m.Release();
    return SetRopState(pdev, 0x88);
}

bool MonochromeHalftone(const DevicePdev* pdev) { return pdev->colorProcess == 1 && pdev->color == 1; }

// Transparent (1) when the background ROP3 leaves the page, else opaque (2).
int BackgroundModeOf(ROP4 rop4) { return ((rop4 >> 8) & 0xFF) == 0xAA ? 1 : 2; }

// The colours of a transfer: the brush's (its pattern sent first), white
// without one; foreground mix 11, kind 4. FALSE when a realized brush cannot
// be sent.
BOOL TransferColors(DevicePdev* pdev, BRUSHOBJ* brush, const POINTL* origin, int backgroundMode, ColorState* color) {
    *color = ColorState{};
    color->backgroundMode = backgroundMode;
    // Both colours stay white when there is no brush, or when GetBrushState gives nothing. In that
    // case the function still succeeds.
    color->foreground = color->background = 0xFFFFFF;
    if (brush) {
        if (RealizedBrush* realized = GetBrushState(pdev, brush, origin)) {
            if (!SetPatternState(pdev, realized)) return FALSE;
            color->foreground = realized->firstColor;
            color->background = realized->secondColor;
            color->hostManaged = realized->flags;
        }
    }
    color->foregroundMix = 11;
    // The red and blue swap is made after the brush colours are set, so it applies to the realized
    // brush's colours too.
    SwapColorStateRedBlue(color);
    color->kind = 4;
    return TRUE;
}

// The ROP of a transfer: its foreground ROP3, a plain copy for 0xCCAA
// without a mask.
uint32_t TransferRop(ROP4 rop4, const SURFOBJ* mask) { return (rop4 == 0xCCAA && !mask) ? 0xCC : (rop4 & 0xFF); }

// A fill of TARGET without a source.
BOOL Fill(DevicePdev* pdev, CLIPOBJ* clip, RECTL* target, BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4) {
    const uint8_t fg = uint8_t(rop4);
    RealizedBrush* realized;
    // Black (0x00), white (0xFF), and 0x55 without a brush take a solid brush built here and need
    // no realized brush. The brush is black only for 0x00; 0xFF and 0x55 use white.
    if (fg == 0x00 || fg == 0xFF || (fg == 0x55 && !brush)) {
        // The solid brush lives in the instance and is rewritten on each such fill, so it holds
        // only the last fill's values.
        realized = &pdev->solidBrush;
        realized->kind = 0;
        realized->originX = realized->originY = 0;
        realized->flags = 0;
        realized->secondColor = 0xFFFFFF;
        realized->firstColor = fg == 0x00 ? 0x000000 : 0xFFFFFF;
    } else {
        realized = GetBrushState(pdev, brush, brushOrigin);
    }
    if (!realized || !SetPatternState(pdev, realized)) return FALSE;
    const uint32_t mix = Rop3ToMix(rop4);
    ColorState color{};
    // DecodeTextMix sets the mix fields and the background mode. The colours it may set are
    // overwritten next by the brush's.
    DecodeTextMix(mix, &color, 0);
    color.foreground = realized->firstColor;
    color.background = realized->secondColor;
    SwapColorStateRedBlue(&color);
    color.hostManaged = brush && (brush->flColorType & BR_HOST_ICM) ? 1 : 0;
    // The order is pattern, colours, mix, ROP, and then clip; the rectangle record comes last so
    // it is drawn under all of them.
    if (!SetColorState(pdev, &color) || !SetMixState(pdev, uint32_t(color.backgroundMode)) ||
        !SetRopState(pdev, MixToRop3(mix & 0xFF)))
        return FALSE;
    // A clip path too large for the printer goes as the spans of its region.
    if (pdev->largePath && clip && clip->iDComplexity == DC_COMPLEX) {
        PATHOBJ* path = CLIPOBJ_ppoGetPath(clip);
        // The span path applies only when the engine gives a path that CanEmitPath rejects,
        // SetClipState with no clip returns null, and EmitClipRegion succeeds. Otherwise the fill
        // falls through to the ordinary clip. The path from CLIPOBJ_ppoGetPath is deleted on both
        // branches.
        if (path && !CanEmitPath(pdev, path) && SetClipState(pdev, nullptr) == nullptr &&
            EmitClipRegion(&pdev->stream, clip, target)) {
            EngDeletePath(path);
            return TRUE;
        }
        if (path) EngDeletePath(path);
    }
    if (ClipStateFailed(SetClipState(pdev, clip))) return FALSE;
    // The target is passed both as the rectangle and as its bounds, with a count of 1.
    return EmitRectRecord(&pdev->stream, target, target, 1) ? TRUE : FALSE;
}

}  // namespace

ULONG BitsPerPixel(ULONG format) {
    switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
    }
}

LONG GetScanLineBytes(ULONG format, LONG width) {
    const ULONG bits = BitsPerPixel(format);
    if (bits == 0 || width < 0) return 0;
    if (bits == 32) return LONG(int64_t(width) * 4);
    // For example, 24-bit and width 5 give 15 bytes, rounded up to 16. A 32-bit row, at 4 bytes a
    // pixel, is already a multiple of 4. A negative width or unknown format gives 0.
    const int64_t bytes = (int64_t(width) * bits + 7) / 8;
    return LONG((bytes + 3) / 4 * 4);
}

uint32_t Rop3ToMix(ROP4 rop4) {
    // The mix code of a ROP3 is its index in this table plus one; a ROP3 not in the table gives 0.
    static constexpr uint8_t kPatternOnly[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                                 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
    auto code = [](uint8_t rop3) -> uint32_t {
        for (uint32_t i = 0; i < 16; ++i)
            if (kPatternOnly[i] == rop3) return i + 1;
        return 0;
    };
    // The background ROP3 goes in bits 8-15 and the foreground in bits 0-7. For example, 0xAAF0
    // gives 0x0B0D, because 0xAA is entry 10 and 0xF0 is entry 12.
    return code(uint8_t(rop4 >> 8)) << 8 | code(uint8_t(rop4));
}

// For example, 0x00CC0020 gives 0xCC.
uint8_t RopCodeToRop3(DWORD rop) { return uint8_t(rop >> 16); }

bool IsGreyRamp(ULONG format, const XLATEOBJ* xlate) {
    const ULONG bits = BitsPerPixel(format);
    if (bits == 0 || bits > 8 || !xlate || !xlate->pulXlate) return false;
    const ULONG entries = 1u << bits;
    if (xlate->cEntries != entries) return false;
    for (ULONG i = 0; i < entries; ++i) {
        // Each entry must be an even grey across the 0-255 range. For 4 bits, entry 1 must be 17
        // in each of its three bytes and entry 15 must be 255; for 1 bit the entries are 0 and
        // 255. The table must have exactly 1 << bits entries.
        const ULONG g = i * 255 / (entries - 1);
        const ULONG c = xlate->pulXlate[i];
        if ((c & 0xFF) != g || ((c >> 8) & 0xFF) != g || ((c >> 16) & 0xFF) != g) return false;
    }
    return true;
}

SURFOBJ* CreateTempBitmap(DevicePdev* pdev, HSURF* surface, LONG width, LONG height, ULONG format) {
    // The handle is cleared first, so on every failure the caller holds no handle to delete.
    if (surface) *surface = nullptr;
    if (!pdev || !surface || width <= 0 || height <= 0) return nullptr;
    const SIZEL size{width, height};
    // BMF_NOZEROINIT leaves the bits unset, which is why Temp's users either erase the surface
    // white or clear its padding. The stride is GetScanLineBytes, the same size SendsAsStored
    // expects.
    HBITMAP bitmap = EngCreateBitmap(size, GetScanLineBytes(format, width), format, BMF_TOPDOWN | BMF_NOZEROINIT,
                                     nullptr);
    if (!bitmap) return nullptr;
    HSURF h = reinterpret_cast<HSURF>(bitmap);
    // A bitmap the device cannot take, or cannot lock, is deleted here, so a null result leaves
    // nothing behind.
    if (!EngAssociateSurface(h, pdev->engineDevice, 0)) {
        EngDeleteSurface(h);
        return nullptr;
    }
    SURFOBJ* so = EngLockSurface(h);
    if (!so) {
        EngDeleteSurface(h);
        return nullptr;
    }
    *surface = h;
    return so;
}

void DeleteTempBitmap(HSURF surface, SURFOBJ* locked) {
    // The surface is unlocked before it is deleted. Either argument may be null, which is why
    // Temp::Release can call this when nothing was created.
    if (locked) EngUnlockSurface(locked);
    if (surface) EngDeleteSurface(surface);
}

bool WriteImage(DevicePdev* pdev, const ImageSource* image) {
    RecordStream* stream = &pdev->stream;
    // Each attempt starts from the same mark: the image record, then the bitmap form. A failed
    // attempt is rewound so it leaves no partial record. If the first rewind fails, the second
    // form is not tried.
    const RecordMark mark = MarkRecordStream(stream);
    if (EmitImageRecord(stream, image)) return true;
    if (!RewindRecordStream(stream, mark)) return false;
    if (EmitBitmapImage(stream, image)) return true;
    RewindRecordStream(stream, mark);
    return false;
}

BOOL BitBltCore(DevicePdev* pdev, XLATEOBJ* xlate, SURFOBJ* source, const RECTL* target, const POINTL* sourcePoint,
                SURFOBJ* mask, const POINTL* maskPoint, ROP4 rop4) {
    if (!pdev || !source || !sourcePoint || !target) return FALSE;
    const SentFormat f = SentFormatOf(source->iBitmapFormat);
    if (!f.known) return FALSE;
    const LONG x = target->left, y = target->top;
    const LONG w = target->right - target->left, h = target->bottom - target->top;
    // The mask counts only with one of the two masked ROP4s; any other ROP4 goes through as a
    // plain copy.
    const bool masked = mask && MaskedRop(rop4);
    const uint32_t extra = kImageFromBitBlt | HostManaged(xlate);
    // The mask pass goes first and covers the target size, since the source is copied at its own
    // size here.
    if (masked && !SendMaskPass(pdev, mask, maskPoint, rop4, Abs(w), Abs(h), x, y, Abs(w), Abs(h), extra))
        return FALSE;
    uint8_t paletteBytes[768];
    const uint8_t* palette = PaletteOf(f.format, xlate, paletteBytes);
    // Rows go as stored only when the whole bitmap lands at its own size from its corner, without
    // a mask. Anything else is first copied into a temporary surface of the target's size.
    const bool temp = !SendsAsStored(source) || w != source->sizlBitmap.cx || h != source->sizlBitmap.cy ||
                      sourcePoint->x != 0 || sourcePoint->y != 0 || masked;
    if (!temp) {
        const ImageSource im = ImageOf(source, x, y, w, h, 0, 0, f.pixelFormat | extra, palette);
        return WriteImage(pdev, &im) ? TRUE : FALSE;
    }
    Temp t;
    const LONG tw = Abs(w), th = Abs(h);
    if (!t.Create(pdev, tw, th, f.format)) return FALSE;
    RECTL all{0, 0, tw, th};
    POINTL from = *sourcePoint;
    if (masked) {
        POINTL at = maskPoint ? *maskPoint : POINTL{0, 0};
        // The surface is made white first, so that where the ROP4 keeps the page, the image under
        // ROP 0x88 leaves the page as the mask pass set it.
        if (!t.EraseWhite() ||
            !EngBitBlt(t.so, source, mask, nullptr, XlateFor(xlate, source, f.format), &all, &from, &at, nullptr,
                       nullptr, rop4))
            return FALSE;
    } else if (!EngBitBlt(t.so, source, nullptr, nullptr, XlateFor(xlate, source, f.format), &all, &from, nullptr,
                          nullptr, nullptr, 0xCCCC)) {
        return FALSE;
    }
    t.ClearPadding();
    const ImageSource im = ImageOf(t.so, x, y, w, h, 0, 0, f.pixelFormat | extra, palette);
    return WriteImage(pdev, &im) ? TRUE : FALSE;
}

BOOL StretchBltCore(DevicePdev* pdev, XLATEOBJ* xlate, SURFOBJ* source, COLORADJUSTMENT* adjustment,
                    POINTL* halftoneOrigin, const RECTL* target, const RECTL* sourceRect, SURFOBJ* mask,
                    POINTL* maskPoint, ROP4 rop4) {
    if (!pdev || !source || !target || !sourceRect) return FALSE;
    const SentFormat f = SentFormatOf(source->iBitmapFormat);
    if (!f.known) return FALSE;
    const LONG cx = source->sizlBitmap.cx, cy = source->sizlBitmap.cy;
    auto within = [](LONG v, LONG limit) { return v < 0 ? 0 : (v > limit ? limit : v); };
    // The source rectangle is clamped to the bitmap. For example, left -5 becomes 0, and right 700
    // on a 640-pixel bitmap becomes 640.
    RECTL src{within(sourceRect->left, cx), within(sourceRect->top, cy), within(sourceRect->right, cx),
              within(sourceRect->bottom, cy)};
    const LONG x = Min(target->left, target->right), y = Min(target->top, target->bottom);
    const LONG w = target->right - target->left, h = target->bottom - target->top;
    const LONG sw = Abs(src.right - src.left), sh = Abs(src.bottom - src.top);
    const bool masked = mask && MaskedRop(rop4);
    uint32_t format = f.pixelFormat | HostManaged(xlate);
    // A mirrored target (negative w or h), a reversed source, a part of the bitmap, a mask or a
    // format that needs conversion all go through the temporary surface, where the engine does the
    // work.
    bool temp = !SendsAsStored(source) || sw != cx || sh != cy || w < 0 || h < 0 || src.left > src.right ||
                src.top > src.bottom || masked;
    // Shrinking a photo is done here: the printer gets only the pixels it prints.
    LONG tw = sw, th = sh;
    // Reduction needs the option on, the cached ROP to be a plain copy (0xCC), a 24- or 32-bit
    // source and a target smaller in either direction. For example, 2000x1500 into 500x375 is
    // stretched here into a 500x375 surface.
    const bool reduce = pdev->imageReduction && pdev->ropCache.valid && pdev->ropCache.value == 0xCC &&
                        (source->iBitmapFormat == BMF_24BPP || source->iBitmapFormat == BMF_32BPP) && sw && sh &&
                        w && h && (Abs(w) < sw || Abs(h) < sh);
    if (reduce) {
        temp = true;
        tw = Abs(w);
        th = Abs(h);
    }
    // The mask pass takes the source rectangle's size, but it is placed over the target.
    if (masked && !SendMaskPass(pdev, mask, maskPoint, rop4, sw, sh, x, y, Abs(w), Abs(h), HostManaged(xlate)))
        return FALSE;
    uint8_t paletteBytes[768];
    const uint8_t* palette = PaletteOf(f.format, xlate, paletteBytes);
    if (!temp) {
        const ImageSource im = ImageOf(source, x, y, Abs(w), Abs(h), src.left, src.top, format, palette);
        return WriteImage(pdev, &im) ? TRUE : FALSE;
    }
    // An empty clamped source, or an empty target when reducing, has nothing to send.
    if (tw <= 0 || th <= 0) return FALSE;
    Temp t;
    LONG divisor = 1;
    // If the full-size surface cannot be had, an unmasked 8-, 24- or 32-bit source is streamed row
    // by row from the source instead. Other sources fall back to a smaller surface.
    if (!t.Create(pdev, tw, th, f.format)) {
        const ULONG bits = BitsPerPixel(source->iBitmapFormat);
        if ((bits == 8 || bits == 24 || bits == 32) && sw > 0 && sh > 0 && !masked) {
            const RECTL whole{x, y, x + Abs(w), y + Abs(h)};
            return EmitImageFromSource(pdev, source, &src, &whole, xlate, adjustment, halftoneOrigin) ? TRUE : FALSE;
        }
        // Tries a half, a third, a quarter, then a fifth of the size. For example, 3000x2000 at
        // divisor 3 becomes 1000x666. A side that reaches 0 fails, and so does running out of
        // divisors.
        for (divisor = 2; divisor <= 5; ++divisor) {
            if (tw / divisor == 0 || th / divisor == 0) return FALSE;
            if (t.Create(pdev, tw / divisor, th / divisor, f.format)) break;
        }
        if (!t.so) return FALSE;
        // kImageReduced marks an image sent smaller than its source; it is still placed at the
        // full target size.
        format |= kImageReduced;
    }
    const LONG dw = tw / divisor, dh = th / divisor;
    // The engine mirrors: the rectangle within the surface is turned round.
    RECTL into{0, 0, dw, dh};
    // For example, a target with right < left gives into {dw, 0, 0, dh}, so the engine writes the
    // columns right to left.
    if (w < 0) std::swap(into.left, into.right);
    if (h < 0) std::swap(into.top, into.bottom);
    XLATEOBJ* x2 = XlateFor(xlate, source, f.format);
    // The surface is erased whether or not the stretch is masked, so any pixel the stretch leaves
    // undrawn goes out white.
    if (!t.EraseWhite()) return FALSE;
    if (masked) {
        if (!EngStretchBltROP(t.so, source, mask, nullptr, x2, adjustment, halftoneOrigin, &into, &src, maskPoint,
                              COLORONCOLOR, nullptr, rop4))
            return FALSE;
    } else if (!EngStretchBlt(t.so, source, nullptr, nullptr, x2, adjustment, halftoneOrigin, &into, &src, nullptr,
                              COLORONCOLOR)) {
        return FALSE;
    }
    t.ClearPadding();
    const ImageSource im = ImageOf(t.so, x, y, Abs(w), Abs(h), 0, 0, format, palette);
    return WriteImage(pdev, &im) ? TRUE : FALSE;
}

BOOL CopyBitsCore(DevicePdev* pdev, XLATEOBJ* xlate, SURFOBJ* source, const POINTL* sourcePoint,
                  const RECTL* target) {
    if (!pdev || !source || !sourcePoint || !target) return FALSE;
    const SentFormat f = SentFormatOf(source->iBitmapFormat);
    if (!f.known) return FALSE;
    const LONG x = Min(target->left, target->right), y = Min(target->top, target->bottom);
    const LONG w = Abs(target->right - target->left), h = Abs(target->bottom - target->top);
    const LONG cx = source->sizlBitmap.cx, cy = source->sizlBitmap.cy;
    const uint32_t format = f.pixelFormat | HostManaged(xlate);
    uint8_t paletteBytes[768];
    const uint8_t* palette = PaletteOf(f.format, xlate, paletteBytes);
    // Anything but the whole bitmap from its corner is a part of it.
    const bool part = w != cx || h != cy || sourcePoint->x != 0 || sourcePoint->y != 0;
    // A part of a 24-bit bitmap is streamed row by row from the source with no copy. Only if that
    // fails does it go through a temporary surface.
    if (part && source->iBitmapFormat == BMF_24BPP && w > 0 && h > 0 &&
        EmitBandImage(pdev, source, sourcePoint, target))
        return TRUE;
    if (!part && SendsAsStored(source)) {
        const ImageSource im = ImageOf(source, x, y, w, h, 0, 0, format, palette);
        return WriteImage(pdev, &im) ? TRUE : FALSE;
    }
    // The copy is cut to what the source holds past the source point, and the image is placed at
    // that size, not stretched. For example, cx 100, x 80 and w 50 give 20 columns.
    const LONG tw = Min(w, cx - sourcePoint->x), th = Min(h, cy - sourcePoint->y);
    Temp t;
    if (tw <= 0 || th <= 0 || !t.Create(pdev, tw, th, f.format)) return FALSE;
    RECTL all{0, 0, tw, th};
    POINTL from = *sourcePoint;
    if (!EngCopyBits(t.so, source, nullptr, XlateFor(xlate, source, f.format), &all, &from)) return FALSE;
    t.ClearPadding();
    const ImageSource im = ImageOf(t.so, x, y, tw, th, 0, 0, format, palette);
    return WriteImage(pdev, &im) ? TRUE : FALSE;
}

namespace {

// Rows of a rectangle of a source surface, read in place.
struct SourceRows {
    const SURFOBJ* source;
    LONG left, top;
    uint32_t bytesPerPixel;
    uint32_t pixels;  // of a row
};
bool CopySourceRow(const void* context, uint32_t row, uint8_t* out) {
    const auto* c = static_cast<const SourceRows*>(context);
    // Row ROW of the rectangle, counted from its top. The signed stride also reads bottom-up
    // sources. The row is copied whole, with no padding added.
    const auto* scan = static_cast<const uint8_t*>(c->source->pvScan0) + int64_t(c->source->lDelta) * (c->top + row);
    std::memcpy(out, scan + size_t(c->left) * c->bytesPerPixel, size_t(c->pixels) * c->bytesPerPixel);
    return true;
}

// Rows of a 32-bit source converted one at a time through a one-row 24-bit
// surface the engine stretches into (every second row and pixel when halved).
struct ConvertedRows {
    SURFOBJ* source;
    SURFOBJ* row;  // the one-row surface
    XLATEOBJ* xlate;
    COLORADJUSTMENT* adjustment;
    POINTL* halftoneOrigin;
    RECTL rect;    // of the source
    uint32_t step;  // source rows per record row
    LONG width;     // of a record row
};
bool ConvertSourceRow(const void* context, uint32_t row, uint8_t* out) {
    const auto* c = static_cast<const ConvertedRows*>(context);
    // With step 2, record row n reads source row top + 2n.
    const LONG sy = c->rect.top + LONG(row * c->step);
    RECTL from{c->rect.left, sy, c->rect.right, sy + 1};
    RECTL into{0, 0, c->width, 1};
    // The engine converts one source row into the one-row 24-bit surface. When halved, the source
    // span is 2 * width pixels, so COLORONCOLOR keeps every second one. The row buffer is then
    // reused for the next call.
    if (!EngStretchBlt(c->row, c->source, nullptr, nullptr, c->xlate, c->adjustment, c->halftoneOrigin, &into, &from,
                       nullptr, COLORONCOLOR))
        return false;
    std::memcpy(out, c->row->pvScan0, size_t(c->width) * 3);
    return true;
}

}  // namespace

bool EmitBandImage(DevicePdev* pdev, SURFOBJ* source, const POINTL* sourcePoint, const RECTL* target) {
    if (!pdev || !source || !sourcePoint || !target || source->iBitmapFormat != BMF_24BPP || !source->pvScan0)
        return false;
    const LONG x = Min(target->left, target->right), y = Min(target->top, target->bottom);
    const LONG w = Abs(target->right - target->left), h = Abs(target->bottom - target->top);
    // The check uses 64-bit sums so that a point near the LONG limit cannot wrap past the bitmap's
    // edge. The rectangle must lie wholly inside the source.
    if (w <= 0 || h <= 0 || sourcePoint->x < 0 || sourcePoint->y < 0 ||
        int64_t(sourcePoint->x) + w > source->sizlBitmap.cx || int64_t(sourcePoint->y) + h > source->sizlBitmap.cy)
        return false;
    ImageSource im{};
    im.x = x;
    im.y = y;
    im.width = w;
    im.height = h;
    im.imageWidth = uint32_t(w);
    im.rows = uint32_t(h);
    // Pixel format 4 is the one SentFormatOf gives 24-bit rows; the rows are sent unpaletted, at
    // the target's size.
    im.format = 4;
    const SourceRows rows{source, sourcePoint->x, sourcePoint->y, 3, uint32_t(w)};
    RecordStream* stream = &pdev->stream;
    const RecordMark mark = MarkRecordStream(stream);
    // On failure the stream is rewound to the mark, so the caller's temporary-surface path starts
    // from a clean stream.
    if (EmitImageRows(stream, &im, CopySourceRow, &rows, true)) return true;
    RewindRecordStream(stream, mark);
    return false;
}

bool EmitImageFromSource(DevicePdev* pdev, SURFOBJ* source, const RECTL* sourceRect, const RECTL* target,
                         XLATEOBJ* xlate, COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin) {
    if (!pdev || !source || !sourceRect || !target || !source->pvScan0) return false;
    const ULONG bits = BitsPerPixel(source->iBitmapFormat);
    if (bits != 8 && bits != 24 && bits != 32) return false;
    ImageSource im{};
    im.x = Min(target->left, target->right);
    im.y = Min(target->top, target->bottom);
    im.width = Abs(target->right - target->left);
    im.height = Abs(target->bottom - target->top);
    const LONG left = Min(sourceRect->left, sourceRect->right), top = Min(sourceRect->top, sourceRect->bottom);
    LONG sw = Abs(sourceRect->right - sourceRect->left), sh = Abs(sourceRect->bottom - sourceRect->top);
    if (sw <= 0 || sh <= 0 || left < 0 || top < 0 || left + sw > source->sizlBitmap.cx ||
        top + sh > source->sizlBitmap.cy)
        return false;
    // 8-bit rows go as format 2 with their palette; 24- and 32-bit rows go as format 4. 32-bit
    // pixels are always converted to 3 bytes first.
    im.format = (bits == 8 ? 2 : 4) | HostManaged(xlate);
    uint8_t paletteBytes[768];
    if (bits == 8) im.palette = PaletteOf(BMF_8BPP, xlate, paletteBytes);
    RecordStream* stream = &pdev->stream;
    const RecordMark mark = MarkRecordStream(stream);
    bool sent;
    if (bits != 32) {
        im.imageWidth = uint32_t(sw);
        im.rows = uint32_t(sh);
        const SourceRows rows{source, left, top, bits / 8, uint32_t(sw)};
        sent = EmitImageRows(stream, &im, CopySourceRow, &rows, false) != nullptr;
    } else {
        uint32_t step = 1;
        LONG rw = sw, rh = sh;
        // A 32-bit source is halved when the target is smaller in both directions or its 24-bit
        // size exceeds kHalveImageBytes. For example, 3001x2001 gives 1500x1000. The source span
        // becomes 3000 columns, and rows top, top+2 up to top+1998 are read.
        if ((im.width < sw && im.height < sh) || uint64_t(sw) * uint64_t(sh) * 3 > kHalveImageBytes) {
            rw = sw / 2;
            rh = sh / 2;
            if (rw == 0 || rh == 0) return false;
            step = 2;
            im.format |= kImageReduced;
        }
        im.imageWidth = uint32_t(rw);
        im.rows = uint32_t(rh);
        Temp row;
        if (!row.Create(pdev, rw, 1, BMF_24BPP)) return false;
        const ConvertedRows rows{source, row.so, xlate, adjustment, halftoneOrigin,
                                 RECTL{left, top, left + (step == 2 ? 2 * rw : sw), top + sh}, step, rw};
        sent = EmitImageRows(stream, &im, ConvertSourceRow, &rows, false) != nullptr;
    }
    // A failed image is rewound, so the stream holds either the whole image or none of it.
    if (!sent) RewindRecordStream(stream, mark);
    return sent;
}

// ---- entry points ---------------------------------------------------------------------------

BOOL APIENTRY DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                        RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                        ROP4 rop4) {
    DevicePdev* pdev;
    const Entry e = CheckEntry(psoTrg, &pdev);
    // kSucceed reports success without drawing, and any other refusal reports failure.
    if (e != Entry::kGo) return e == Entry::kSucceed ? TRUE : FALSE;
    // When banding, the engine draws into the band surface itself.
    if (pdev->banding)
        return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
    rop4 &= 0xFFFF;
    // 0xAAAA keeps the page under both mask values, so there is nothing to draw.
    if (rop4 == 0xAAAA) return TRUE;
    if (!prclTrg) return FALSE;
    const uint8_t fg = uint8_t(rop4);
    // With no source, or a foreground ROP3 of all black or all white, the source is not read, so
    // the call is handled as a fill.
    if (!psoSrc || fg == 0x00 || fg == 0xFF) return Fill(pdev, pco, prclTrg, pbo, pptlBrush, rop4);
    ColorState color;
    const int mode = BackgroundModeOf(rop4);
    // State records go before the image in this order: pattern and colours, mix, ROP, colour
    // state, then clip.
    if (!TransferColors(pdev, pbo, pptlBrush, mode, &color) || !SetMixState(pdev, uint32_t(mode)) ||
        !SetRopState(pdev, TransferRop(rop4, psoMask)) || !SetColorState(pdev, &color) ||
        ClipStateFailed(SetClipState(pdev, pco)))
        return FALSE;
    return BitBltCore(pdev, pxlo, psoSrc, prclTrg, pptlSrc, psoMask, pptlMask, rop4);
}

BOOL APIENTRY DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                            COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                            POINTL* pptlMask, ULONG iMode) {
    DevicePdev* pdev;
    const Entry e = CheckEntry(psoDest, &pdev);
    if (e != Entry::kGo) return e == Entry::kSucceed ? TRUE : FALSE;
    if (pdev->banding)
        return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                             MonochromeHalftone(pdev) ? HALFTONE : iMode);
    if (!psoSrc || psoSrc->iType != STYPE_BITMAP) return FALSE;
    // On a one-bit surface with both colour fields set to 1, the engine halftones the stretch
    // itself, with the neutral adjustment when none was given.
    if (pdev->oneBitSurface && MonochromeHalftone(pdev)) {
        COLORADJUSTMENT neutral = kNeutralColorAdjustment;
        return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca ? pca : &neutral, pptlHTOrg, prclDest, prclSrc,
                             pptlMask, HALFTONE);
    }
    if (ClipStateFailed(SetClipState(pdev, pco)) || !SetRopState(pdev, 0xCC)) return FALSE;
    return StretchBltCore(pdev, pxlo, psoSrc, pca, pptlHTOrg, prclDest, prclSrc, psoMask, pptlMask,
                          psoMask ? 0xCCAA : 0xCCCC);
}

BOOL APIENTRY DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                               POINTL* pptlMask, ULONG, BRUSHOBJ* pbo, DWORD rop4) {
    DevicePdev* pdev;
    const Entry e = CheckEntry(psoDest, &pdev);
    if (e != Entry::kGo) return e == Entry::kSucceed ? TRUE : FALSE;
    // Only the low 16 bits are a ROP4. Unlike DrvBitBlt, there is no banding branch and no
    // shortcut for 0xAAAA.
    rop4 &= 0xFFFF;
    if (!psoSrc || psoSrc->iType != STYPE_BITMAP) return FALSE;
    ColorState color;
    const int mode = BackgroundModeOf(rop4);
    // The mix is set before the brush's pattern and colours here, the reverse of DrvBitBlt's
    // order. The brush is realized with no origin.
    if (!SetMixState(pdev, uint32_t(mode)) || !TransferColors(pdev, pbo, nullptr, mode, &color) ||
        !SetColorState(pdev, &color) || !SetRopState(pdev, TransferRop(rop4, psoMask)) ||
        ClipStateFailed(SetClipState(pdev, pco)))
        return FALSE;
    return StretchBltCore(pdev, pxlo, psoSrc, pca, pptlHTOrg, prclDest, prclSrc, psoMask, pptlMask, rop4);
}

BOOL APIENTRY DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                          POINTL* pptlSrc) {
    // Reading back from the printer gives white paper.
    if (psoSrc && psoSrc->iType != STYPE_BITMAP) return EngEraseSurface(psoDest, prclDest, 0xFFFFFFFF);
    // A surface of a live instance that is not the device's is refused
    // without an error; one of no live instance with ERROR_INVALID_PARAMETER.
    if (psoDest && psoDest->iType != STYPE_DEVICE) {
        // PdevOf is called only for what it does with the surface; its result is unused, and the
        // copy is refused either way.
        PdevOf(psoDest);
        return FALSE;
    }
    DevicePdev* pdev;
    const Entry e = CheckEntry(psoDest, &pdev);
    if (e != Entry::kGo) return e == Entry::kSucceed ? TRUE : FALSE;
    // Copies always go under a plain copy ROP, with the clip set before the image.
    if (!SetRopState(pdev, 0xCC) || ClipStateFailed(SetClipState(pdev, pco))) return FALSE;
    return CopyBitsCore(pdev, pxlo, psoSrc, pptlSrc, prclDest);
}

}  // namespace corvel
