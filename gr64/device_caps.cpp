// The device's capabilities as the engine receives them (see device_caps.h).
#include "gr64/device_caps.h"

#include <cstring>

namespace corvel {
namespace {

// Each row pairs a character set (first column) with a code page (second column);
// MapCharsetCodePage scans the rows in order and stops at the first match.
constexpr UINT kCharsetCodePages[][2] = {
    {0, 1252},   {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},  {177, 1255},
    {178, 1256}, {161, 1253}, {162, 1254}, {186, 1257}, {238, 1250}, {204, 1251}, {222, 874},
};

// Chromaticities (x, y, Y in 1/10,000) and dye values of the device.
constexpr COLORINFO kDeviceColors = {
    {6380, 3350, 0}, {2345, 6075, 0}, {1410, 932, 0}, {2000, 2450, 0}, {5210, 2100, 0}, {4750, 5100, 0},
    {3127, 3290, 0}, 12500, 12500, 12500, 585, 120, 0, 0, 0, 10000,
};

// Indexed by the halftone pattern-size code masked to four bits: code 7 picks entry 7, an 8 by 8
// dither cell.
constexpr USHORT kDitherSizes[16] = {2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14, 16, 16};

// The face of the default font: Mincho.
constexpr WCHAR kDefaultFace[] = {WCHAR(0x660E), WCHAR(0x671D), 0};

}  // namespace

bool IsOneBitMode(const DevicePdev* pdev) {
    // Colour process and colour must both be 1; then either banding or a one-bit surface gives one
    // bit per pixel.
    if (pdev->colorProcess != 1 || pdev->color != 1) return false;
    return pdev->banding != 0 || pdev->oneBitSurface != 0;
}

ULONG GetHalftonePatternSize(ULONG xResolution, ULONG yResolution, BOOL reduce) {
    // The smaller resolution picks the code, so 600 by 300 dpi counts as 300 and gives 5, or 3
    // when reduced. The lowest code, 3, reduced is 1, so the subtraction never wraps.
    const ULONG r = xResolution < yResolution ? xResolution : yResolution;
    ULONG code = r >= 2400 ? 15 : r >= 1800 ? 13 : r >= 1200 ? 11 : r >= 900 ? 9 : r >= 400 ? 7 : r >= 180 ? 5 : 3;
    if (reduce) code -= 2;
    return code;
}

// Direction 1 matches the first column and 2 the second; any other direction matches nothing and
// gives FALSE. PAIR is written only on a match and may be null to test membership alone.
BOOL MapCharsetCodePage(UINT value, UINT pair[2], int direction) {
    for (const auto& row : kCharsetCodePages) {
        if ((direction == 1 && row[0] == value) || (direction == 2 && row[1] == value)) {
            if (pair) {
                pair[0] = row[0];
                pair[1] = row[1];
            }
            return TRUE;
        }
    }
    return FALSE;
}

UINT GetAnsiCodePage() {
    USHORT oem = 0, ansi = 0;
    EngGetCurrentCodePage(&oem, &ansi);
    return ansi;
}

// The record is built in a zeroed local copy, so every field not set here is 0, and the caller
// receives no more than its SIZE bytes.
void FillGdiInfo(DevicePdev* pdev, ULONG size, GDIINFO* gdiInfo) {
    GDIINFO g;
    std::memset(&g, 0, sizeof g);
    const ULONG res = pdev->resolution;
    g.ulVersion = 0x500;
    g.ulTechnology = DT_RASPRINTER;
    // Mode 2 reports whole millimetres truncated from tenths, so 2100 tenths give 210; other modes
    // give -210000 for the same width, since a tenth is 100 micrometres.
    if (pdev->printAreaMode == 2) {
        g.ulHorzSize = ULONG(pdev->printableWidthTenthMm / 10);
        g.ulVertSize = ULONG(pdev->printableLengthTenthMm / 10);
    } else {
        // Negative: micrometres.
        g.ulHorzSize = ULONG(int32_t(pdev->printableWidthTenthMm) * -100);
        g.ulVertSize = ULONG(int32_t(pdev->printableLengthTenthMm) * -100);
    }
    g.ulHorzRes = ULONG(pdev->printableWidth);
    g.ulVertRes = ULONG(pdev->printableLength);
    // The band size is set to the full printable area each time this runs, whatever the colour
    // mode.
    pdev->bandWidth = pdev->printableWidth;
    pdev->bandHeight = pdev->printableLength;
    const bool oneBit = IsOneBitMode(pdev);
    // Banding decides first: banded pages are one bit or three 8-bit planes. Without banding,
    // process 1 gives one bit (8 colours when colour is 2), process 2 gives 24 bits in one plane,
    // any other three 8-bit planes.
    if (pdev->banding) {
        if (oneBit) {
            g.cBitsPixel = 1, g.cPlanes = 1, g.ulNumColors = 2, g.ulNumPalReg = 2;
        } else {
            g.cBitsPixel = 8, g.cPlanes = 3, g.ulNumColors = 0xFFFFFF, g.ulNumPalReg = 0xFFFFFF;
        }
    } else if (pdev->colorProcess == 1) {
        g.cBitsPixel = 1, g.cPlanes = 1;
        if (pdev->color == 2) {
            g.ulNumColors = 8, g.ulNumPalReg = 20;
        } else {
            g.ulNumColors = 2, g.ulNumPalReg = 2;
        }
    } else if (pdev->colorProcess == 2) {
        g.cBitsPixel = 24, g.cPlanes = 1, g.ulNumColors = 0xFFFFFF, g.ulNumPalReg = 0xFFFFFF;
    } else {
        g.cBitsPixel = 8, g.cPlanes = 3, g.ulNumColors = 0xFFFFFF, g.ulNumPalReg = 0xFFFFFF;
    }
    g.flRaster = 0;
    g.ulLogPixelsX = g.ulLogPixelsY = res;
    g.flTextCaps = 0x581F;
    g.ulAspectX = g.ulAspectY = res;
    // At 600 dpi this gives 600 * 1414 / 1000 = 848.
    g.ulAspectXY = res * 1414 / 1000;
    g.xStyleStep = g.yStyleStep = 1;
    // At 600 dpi the style-step denominator is 24.
    g.denStyleStep = LONG(res / 25);
    g.ptlPhysOffset.x = pdev->offsetX;
    g.ptlPhysOffset.y = pdev->offsetY;
    g.szlPhysSize.cx = pdev->physicalWidth;
    g.szlPhysSize.cy = pdev->physicalLength;
    g.ciDevice = kDeviceColors;
    g.ulDevicePelsDPI = 0;
    g.ulPrimaryOrder = PRIMARY_ORDER_CBA;
    ULONG pattern = GetHalftonePatternSize(res, res, FALSE);
    if (pattern > 15) pattern = 5;
    g.ulHTPatternSize = pattern;
    // The halftone output follows the same one-bit decision that picked the depth above.
    g.ulHTOutputFormat = oneBit ? HT_FORMAT_1BPP : HT_FORMAT_24BPP;
    g.flHTFlags = HT_FLAG_HAS_BLACK_DYE;
    if (gdiInfo) std::memcpy(gdiInfo, &g, size < sizeof g ? size : sizeof g);
}

BOOL FillDevInfo(DevicePdev* pdev, ULONG size, DEVINFO* devInfo, ULONG halftonePatternSize) {
    DEVINFO d;
    std::memset(&d, 0, sizeof d);
    const bool oneBit = IsOneBitMode(pdev);
    const bool bandedOneBit = pdev->banding && oneBit;
    d.flGraphicsCaps = pdev->banding ? (GCAPS_HALFTONE | GCAPS_COLOR_DITHER | GCAPS_MONO_DITHER)
                                     : (GCAPS_BEZIERS | GCAPS_GEOMETRICWIDE | GCAPS_ALTERNATEFILL |
                                        GCAPS_WINDINGFILL | GCAPS_HALFTONE);
    if (!pdev->emfSpooling || pdev->forcedRawFilter) d.flGraphicsCaps |= GCAPS_DONTJOURNAL;
    // ICM is offered only for colour 2 with colour matching 1 and ICM type 1.
    if (pdev->color == 2 && pdev->colorMatching == 1 && pdev->icmType == 1) d.flGraphicsCaps |= GCAPS_ICM;
    if (bandedOneBit) d.flGraphicsCaps |= GCAPS_FORCEDITHER;

    LOGFONTW& f = d.lfDefaultFont;
    // The default font is filled only without banding, for language 0 and with the default-font
    // flag; otherwise it stays all zero.
    if (!pdev->banding && pdev->language == 0 && pdev->defaultFontFlag) {
        const LONG res = pdev->resolution;
        // Height is 10 points at the resolution, rounded to nearest: at 600 dpi (6000 + 300) / 72
        // = 87 pixels, width 43.
        f.lfHeight = (res * 10 + res / 2) / 72;
        f.lfWidth = f.lfHeight / 2;
        f.lfWeight = 400;
        f.lfCharSet = 0x80;
        f.lfOutPrecision = 1;
        f.lfClipPrecision = 2;
        f.lfQuality = 0;
        f.lfPitchAndFamily = 0x11;
        std::memcpy(f.lfFaceName, kDefaultFace, sizeof kDefaultFace);
    }
    // The ANSI fonts are copied before the default font's character set changes below, so they
    // keep character set 0 with the face and size chosen above.
    d.lfAnsiVarFont = f;
    d.lfAnsiVarFont.lfCharSet = 0;
    d.lfAnsiFixFont = d.lfAnsiVarFont;
    UINT pair[2] = {0, 0};
    // The engine's ANSI code page is looked up as a code page; one not in the table leaves
    // character set 0.
    f.lfCharSet = BYTE(MapCharsetCodePage(GetAnsiCodePage(), pair, 2) ? pair[0] : 0);

    d.cFonts = 0;
    d.iDitherFormat = bandedOneBit ? BMF_1BPP : BMF_24BPP;
    if (bandedOneBit) d.cxDither = d.cyDither = kDitherSizes[halftonePatternSize & 15];

    HPALETTE palette;
    if (bandedOneBit) {
        ULONG colors[2] = {0x000000, 0xFFFFFF};
        palette = EngCreatePalette(PAL_INDEXED, 2, colors, 0, 0, 0);
    } else {
        palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
    }
    // The new palette is made before the old one is deleted, so on failure the instance keeps its
    // previous palette and nothing is copied out.
    if (!palette) return FALSE;
    if (pdev->palette) EngDeletePalette(pdev->palette);
    pdev->palette = palette;
    d.hpalDefault = palette;
    d.flGraphicsCaps2 = 0;
    if (devInfo) std::memcpy(devInfo, &d, size < sizeof d ? size : sizeof d);
    return TRUE;
}

}  // namespace corvel
