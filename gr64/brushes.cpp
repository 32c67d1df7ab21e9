// Brushes: the engine asks for every brush that is not a plain colour to be
// realized (DrvRealizeBrush) and keeps the answer with the brush; the drawing
// state fetches it (GetBrushState) and the pattern record carries its 32 x 32
// pattern to the printer. Colour dithering is left to the engine's halftoning.
//
// Patterns are read the right way up: scan line y of a pattern surface is at
// pvScan0 + y x lDelta whether the bitmap is stored top-down or bottom-up, so
// the realized pattern's top row is always the pattern's top row. Every read
// stays inside the pattern's own rows: a pixel (x, y) is read only for x below
// the width and y below the height, and a surface whose rows are shorter than
// its width needs is refused.
#include "gr64/brushes.h"

#include <cstring>
#include <new>

#include "gr64/bitblt.h"
#include "gr64/entry_points.h"
#include "gr64/pdev.h"

namespace corvel {

const uint8_t kHatchRows[HS_DDI_MAX][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

namespace {

// A pattern surface's pixels, top row first.
struct PatternBits {
    const uint8_t* scan0 = nullptr;
    LONG delta = 0;
    LONG width = 0, height = 0;
    const uint8_t* Row(LONG y) const { return scan0 + ptrdiff_t(y) * delta; }
};

// The pattern's rows when they can be read: bits present, a size, and rows
// long enough for the width in the pattern's format.
bool ReadablePattern(const SURFOBJ* pso, PatternBits* out) {
    const int bpp = int(BitsPerPixel(pso->iBitmapFormat));
    if (bpp == 0 || !pso->pvScan0 || pso->sizlBitmap.cx <= 0 || pso->sizlBitmap.cy <= 0) return false;
    const int64_t rowBytes = (int64_t(pso->sizlBitmap.cx) * bpp + 7) / 8;
    const int64_t stride = pso->lDelta < 0 ? -int64_t(pso->lDelta) : int64_t(pso->lDelta);
    if (stride < rowBytes) return false;
    out->scan0 = static_cast<const uint8_t*>(pso->pvScan0);
    out->delta = pso->lDelta;
    out->width = pso->sizlBitmap.cx;
    out->height = pso->sizlBitmap.cy;
    return true;
}

// Entry INDEX of the colour translation's table; FALLBACK without a table or
// beyond it.
uint32_t TableColor(const XLATEOBJ* xlate, ULONG index, uint32_t fallback) {
    if (xlate && xlate->pulXlate && index < xlate->cEntries) return xlate->pulXlate[index];
    return fallback;
}

bool HasTable(const XLATEOBJ* xlate) { return xlate && xlate->pulXlate && xlate->cEntries > 0; }

uint32_t SwapBytes0And2(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }

void SetBit(uint8_t* pattern, int x, int y) { pattern[y * (kPatternSide / 8) + x / 8] |= uint8_t(0x80 >> (x % 8)); }

void PutColor(uint8_t* pixel, uint32_t c) {
    pixel[0] = uint8_t(c);
    pixel[1] = uint8_t(c >> 8);
    pixel[2] = uint8_t(c >> 16);
}

// The three bytes of pattern pixel (x, y) of a 4, 8, 16, 24 or 32-bit pattern.
void PatternPixel(const PatternBits& p, ULONG format, const XLATEOBJ* xlate, LONG x, LONG y, uint8_t* out) {
    const uint8_t* row = p.Row(y);
    switch (format) {
        case BMF_4BPP: PutColor(out, TableColor(xlate, (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F, 0)); break;
        case BMF_8BPP: PutColor(out, TableColor(xlate, row[x], 0)); break;
        case BMF_16BPP: {
            // Five bits a channel, scaled by 255 / 32: full intensity is 247.
            const unsigned v = unsigned(row[2 * x]) | unsigned(row[2 * x + 1]) << 8;
            out[0] = uint8_t((v & 0x1F) * 255 / 32);
            out[1] = uint8_t(((v >> 5) & 0x1F) * 255 / 32);
            out[2] = uint8_t(((v >> 10) & 0x1F) * 255 / 32);
            break;
        }
        case BMF_24BPP: std::memcpy(out, row + 3 * x, 3); break;
        case BMF_32BPP: std::memcpy(out, row + 4 * x, 3); break;
        default: std::memset(out, 0, 3); break;
    }
}

// One-bit realization: 8 x 8 patterns doubled to 16 x 16 and repeated twice
// across and down; other sizes tiled pixel for pixel. A set output bit takes
// the first colour: a one-bit pattern's pixels of colour-table entry 0, a
// two-colour pattern's pixels of its first colour.
void OneBitPattern(const PatternBits& p, ULONG format, uint32_t first, uint8_t* out) {
    const bool eight = p.width == 8 && p.height == 8;
    for (int y = 0; y < kPatternSide; ++y) {
        const LONG py = eight ? (y / 2) % 8 : y % p.height;
        const uint8_t* row = p.Row(py);
        for (int x = 0; x < kPatternSide; ++x) {
            const LONG px = eight ? (x / 2) % 8 : x % p.width;
            bool set;
            if (format == BMF_1BPP) {
                set = !(row[px / 8] & (0x80 >> (px % 8)));
            } else {
                const uint8_t* b = row + 3 * px;
                set = (uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | b[2]) == first;
            }
            if (set) SetBit(out, x, y);
        }
    }
}

void HatchPattern(ULONG hatch, uint8_t* out) {
    for (int y = 0; y < kPatternSide; ++y)
        for (int x = 0; x < kPatternSide; ++x)
            if (kHatchRows[hatch][y / 4] & (0x80 >> (x / 4))) SetBit(out, x, y);
}

// The realization in the engine's memory: the brush, its pattern right after it.
BOOL StoreRealization(BRUSHOBJ* pbo, RealizedBrush brush, const uint8_t* pattern, size_t bytes) {
    auto* block = static_cast<uint8_t*>(BRUSHOBJ_pvAllocRbrush(pbo, ULONG(sizeof(RealizedBrush) + bytes)));
    if (!block) return FALSE;
    uint8_t* bits = block + sizeof(RealizedBrush);
    std::memcpy(bits, pattern, bytes);
    brush.bits = bits;
    new (block) RealizedBrush(brush);
    return TRUE;
}

}  // namespace

BOOL IsTwoColorPattern(const uint8_t* bits, LONG stride, ULONG format, uint32_t colors[2]) {
    if (format != BMF_24BPP || !bits || !colors) return FALSE;
    auto color = [&](int x, int y) {
        const uint8_t* b = bits + ptrdiff_t(y) * stride + 3 * x;
        return uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | b[2];
    };
    colors[0] = color(0, 0);
    colors[1] = 0;
    bool second = false;
    for (int i = 1; i < 64; ++i) {
        const uint32_t c = color(i % 8, i / 8);
        if (c == colors[0] || (second && c == colors[1])) continue;
        if (second) return FALSE;
        colors[1] = c;
        second = true;
    }
    return TRUE;
}

BOOL StretchPatternTo32(DevicePdev* pdev, SURFOBJ* pattern, XLATEOBJ* xlate, uint8_t* out) {
    if (!pdev || !pattern || !out) return FALSE;
    const LONG w = pattern->sizlBitmap.cx, h = pattern->sizlBitmap.cy;
    if ((w == 8 && h == 8) || w <= 0 || h <= 0) return FALSE;
    const LONG side = w <= 2 ? 4 : w <= 4 ? 8 : w > 10 ? 32 : 16;
    HSURF handle = nullptr;
    SURFOBJ* temp = CreateTempBitmap(pdev, &handle, side, side, BMF_24BPP);
    if (!temp) return FALSE;
    RECTL to{0, 0, side, side}, from{0, 0, w, h};
    const BOOL drawn =
        EngStretchBlt(temp, pattern, nullptr, nullptr, xlate, nullptr, nullptr, &to, &from, nullptr, COLORONCOLOR);
    if (drawn) {
        // The engine draws the pattern upright whichever way its bits are
        // stored, so the square is copied as it is, top row first.
        const auto* scan0 = static_cast<const uint8_t*>(temp->pvScan0);
        for (int y = 0; y < kPatternSide; ++y)
            for (int x = 0; x < kPatternSide; ++x)
                std::memcpy(out + y * kPatternSide * 3 + x * 3, scan0 + ptrdiff_t(y % side) * temp->lDelta + (x % side) * 3, 3);
    }
    DeleteTempBitmap(handle, temp);
    return drawn;
}

BOOL APIENTRY DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ*, XLATEOBJ* pxlo,
                              ULONG iHatch) {
    DevicePdev* pdev = PdevOf(psoTarget);  // sets ERROR_INVALID_PARAMETER for an instance that is not live
    if (!pdev) return FALSE;
    if (!pbo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RealizedBrush brush{};
    brush.size = kPatternSide;
    uint8_t pattern[kColorPatternBytes] = {};

    if (iHatch < HS_DDI_MAX) {
        brush.kind = 2;
        brush.bitsPerPixel = 1;
        const bool table = HasTable(pxlo);
        brush.firstColor = table ? TableColor(pxlo, 1, 0) : 0x000000;
        brush.secondColor = table ? TableColor(pxlo, 0, 0) : 0xFFFFFF;
        HatchPattern(iHatch, pattern);
        return StoreRealization(pbo, brush, pattern, kOneBitPatternBytes);
    }
    if (!psoPattern) return FALSE;

    const ULONG format = psoPattern->iBitmapFormat;
    PatternBits bits;
    const bool readable = ReadablePattern(psoPattern, &bits);
    if (!readable && BitsPerPixel(format) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool eight = bits.width == 8 && bits.height == 8;
    uint32_t two[2] = {};
    if (format == BMF_1BPP ||
        (format == BMF_24BPP && eight && IsTwoColorPattern(bits.Row(0), bits.delta, format, two))) {
        brush.kind = 2;
        brush.bitsPerPixel = 1;
        if (format == BMF_1BPP) {
            const bool table = HasTable(pxlo);
            brush.firstColor = table ? TableColor(pxlo, 0, 0) : 0x000000;
            brush.secondColor = table ? TableColor(pxlo, 1, 0) : 0xFFFFFF;
        } else {
            brush.firstColor = SwapBytes0And2(two[0]);
            brush.secondColor = SwapBytes0And2(two[1]);
        }
        OneBitPattern(bits, format, two[0], pattern);
        return StoreRealization(pbo, brush, pattern, kOneBitPatternBytes);
    }

    brush.kind = 3;
    brush.bitsPerPixel = 24;
    brush.firstColor = 0x000000;
    brush.secondColor = 0xFFFFFF;
    const bool stretched =
        (format == BMF_8BPP || format == BMF_24BPP) && StretchPatternTo32(pdev, psoPattern, pxlo, pattern);
    if (!stretched && readable) {
        // 8 x 8 patterns repeat four times across and down; other sizes tile.
        for (int y = 0; y < kPatternSide; ++y)
            for (int x = 0; x < kPatternSide; ++x)
                PatternPixel(bits, format, pxlo, x % bits.width, y % bits.height, pattern + y * kPatternSide * 3 + x * 3);
    }
    // A format without pixels to read (compressed bitmaps) leaves the pattern black.
    return StoreRealization(pbo, brush, pattern, kColorPatternBytes);
}

// Every colour is handed back to the engine to halftone. The call has no
// failure value: its three answers are all valid (DCR_SOLID asks the engine
// for the nearest solid colour, DCR_DRIVER claims a dither written into PUL),
// so an instance that is not live is refused with ERROR_INVALID_PARAMETER and
// the one answer that claims nothing of the instance or of PUL: the engine's
// own halftone. PUL is never written.
ULONG APIENTRY DrvDitherColor(DHPDEV dhpdev, ULONG, ULONG, ULONG*) {
    PdevOf(dhpdev);  // sets ERROR_INVALID_PARAMETER for an instance that is not live
    return DCR_HALFTONE;
}

}  // namespace corvel
