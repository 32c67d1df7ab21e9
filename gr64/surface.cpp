// The drawing surface of a device instance: a device surface the engine
// draws on through the hooked entry points, or for a banded job a bitmap the
// engine renders the page into, band by band.
#include <cstring>

#include "gr64/bitblt.h"
#include "gr64/device_caps.h"
#include "gr64/drawing_state.h"
#include "gr64/entry_points.h"
#include "gr64/pdev.h"

namespace corvel {
namespace {

// About 300 KB of a one-bit band, in whole groups of 32 lines.
constexpr LONG kBandBytes = 307200;

constexpr FLONG kBandHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT;
constexpr FLONG kDeviceHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_STROKEPATH | HOOK_FILLPATH |
                               HOOK_STROKEANDFILLPATH | HOOK_COPYBITS | HOOK_STRETCHBLTROP;

// Bytes of one scan line of WIDTH pixels at BITS per pixel, in whole 32-bit words.
LONG ScanLineBytes(LONG width, ULONG bits) { return LONG(((int64_t(width) * bits + 31) / 32) * 4); }

// The band bitmap made white again: every byte 0xFF is white at one bit
// (palette entry 1) and at 24 bits alike.
void WhitenBand(SURFOBJ* pso) {
    if (!pso->pvBits || pso->cjBits == 0) return;
    std::memset(pso->pvBits, 0xFF, pso->cjBits);
}

}  // namespace

HSURF APIENTRY DrvEnableSurface(DHPDEV dhpdev) {
    DevicePdev* pdev = PdevOf(dhpdev);
    if (!pdev) return nullptr;
    const bool oneBit = IsOneBitMode(pdev);
    HSURF surface = nullptr;
    FLONG hooks;
    if (pdev->banding) {
        const LONG w = pdev->bandWidth, h = pdev->bandHeight;
        if (w <= 0 || h <= 0) return nullptr;
        LONG bandHeight = kBandBytes / ((w + 31) / 32 * 4);
        bandHeight = bandHeight / 32 * 32 + 32;
        if (bandHeight > h) bandHeight = h;
        const ULONG bits = oneBit ? 1 : 24;
        SIZEL size{w, bandHeight};
        HBITMAP bitmap = EngCreateBitmap(size, ScanLineBytes(w, bits), oneBit ? BMF_1BPP : BMF_24BPP, BMF_TOPDOWN,
                                         nullptr);
        if (!bitmap) return nullptr;
        surface = reinterpret_cast<HSURF>(bitmap);
        if (!EngMarkBandingSurface(surface)) {
            EngDeleteSurface(surface);
            return nullptr;
        }
        hooks = kBandHooks;
    } else {
        SIZEL size{pdev->printableWidth, pdev->printableLength};
        surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), size, oneBit ? BMF_1BPP : BMF_24BPP);
        if (!surface) return nullptr;
        hooks = pdev->noStretchBltRop ? (kDeviceHooks & ~FLONG(HOOK_STRETCHBLTROP)) : kDeviceHooks;
    }
    if (!EngAssociateSurface(surface, pdev->engineDevice, hooks)) {
        EngDeleteSurface(surface);
        return nullptr;
    }
    pdev->surface = surface;
    return surface;
}

BOOL APIENTRY DrvStartBanding(SURFOBJ* pso, POINTL* pptl) {
    DevicePdev* pdev = PdevOf(pso);
    if (!pdev) return FALSE;
    // A spooled page reaches the driver without DrvStartPage: the page is
    // opened here, once.
    if (pdev->emfSpooling && !pdev->pageStartedByStartPage && !corvel::DrvStartPage(pso)) return FALSE;
    pdev->pageStartedByStartPage = 0;
    pdev->bandOriginX = 0;
    pdev->bandOriginY = 0;
    pdev->bandCount = 0;
    if (pptl) *pptl = POINTL{0, 0};
    // Bands are copied as they are: no clip, source copy.
    if (ClipStateFailed(SetClipState(pdev, nullptr)) || !SetRopState(pdev, RopCodeToRop3(SRCCOPY))) return FALSE;
    WhitenBand(pso);
    return TRUE;
}

BOOL APIENTRY DrvNextBand(SURFOBJ* pso, POINTL* pptl) {
    DevicePdev* pdev = PdevOf(pso);
    if (!pdev) return FALSE;
    ++pdev->bandCount;
    const LONG x = pdev->bandOriginX, y = pdev->bandOriginY;
    const LONG bottom = y + pso->sizlBitmap.cy;
    // The page ends with the band that reaches its last line: a page whose
    // height is a whole number of bands gets no band wholly below it.
    const bool last = bottom >= pdev->bandHeight;
    RECTL band{x, y, x + pso->sizlBitmap.cx, bottom};
    POINTL from{0, 0};
    const BOOL sent = CopyBitsCore(pdev, nullptr, pso, &from, &band);
    WhitenBand(pso);
    const POINTL next = last ? POINTL{-1, -1} : POINTL{x, bottom};
    pdev->bandOriginX = next.x;
    pdev->bandOriginY = next.y;
    if (pptl) *pptl = next;
    if (!sent) return FALSE;
    return last ? corvel::DrvSendPage(pso) : TRUE;
}

VOID APIENTRY DrvDisableSurface(DHPDEV dhpdev) {
    auto* pdev = reinterpret_cast<DevicePdev*>(dhpdev);
    if (!IsValidPdev(pdev)) return;
    if (pdev->surface) EngDeleteSurface(pdev->surface);
    pdev->surface = nullptr;
}

}  // namespace corvel
