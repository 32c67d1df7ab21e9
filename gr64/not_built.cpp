// Entry points whose work Corvel does not do yet. They keep the table's rows
// filled so the engine meets the convention every entry point follows: a bad
// device instance is refused with ERROR_INVALID_PARAMETER; a good one gets
// ERROR_NOT_SUPPORTED and the failure value, never a success for work not done.
#include "gr64/entry_points.h"
#include "gr64/pdev.h"

namespace corvel {
namespace {

void Refuse(DHPDEV dhpdev) {
    if (PdevOf(dhpdev) != nullptr) SetLastError(ERROR_NOT_SUPPORTED);
}
void Refuse(const SURFOBJ* pso) {
    if (PdevOf(pso) != nullptr) SetLastError(ERROR_NOT_SUPPORTED);
}

}  // namespace

BOOL APIENTRY DrvStartBanding(SURFOBJ* pso, POINTL*) {
    Refuse(pso);
    return FALSE;
}
BOOL APIENTRY DrvNextBand(SURFOBJ* pso, POINTL*) {
    Refuse(pso);
    return FALSE;
}
ULONG APIENTRY DrvEscape(SURFOBJ* pso, ULONG, ULONG, PVOID, ULONG, PVOID) {
    Refuse(pso);
    return 0;
}

BOOL APIENTRY DrvTextOut(SURFOBJ* pso, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*,
                         MIX) {
    Refuse(pso);
    return FALSE;
}
ULONG APIENTRY DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ*) {
    Refuse(dhpdev);
    return 0;
}

IFIMETRICS* APIENTRY DrvQueryFont(DHPDEV dhpdev, ULONG_PTR, ULONG, ULONG_PTR*) {
    Refuse(dhpdev);
    return nullptr;
}
PVOID APIENTRY DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG, ULONG, ULONG_PTR*) {
    Refuse(dhpdev);
    return nullptr;
}
LONG APIENTRY DrvQueryFontData(DHPDEV dhpdev, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG) {
    Refuse(dhpdev);
    return static_cast<LONG>(FD_ERROR);
}
BOOL APIENTRY DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ*, ULONG, HGLYPH*, PVOID, ULONG) {
    Refuse(dhpdev);
    return FALSE;
}

}  // namespace corvel
