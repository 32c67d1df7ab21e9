// The engine's font queries. Corvel offers no device fonts of its own (its
// DEVINFO reports none), so every text reaches DrvTextOut with a system font
// and these entry points only answer queries for faces the driver does not
// have. The device-font table of the instance stays empty for its whole life.
#include "gr64/entry_points.h"
#include "gr64/pdev.h"

namespace corvel {
namespace {

// True when the device-font table holds face FACE (1-based, as the engine
// counts faces).
bool HasFace(const DevicePdev* pdev, ULONG face) {
    return pdev->fontList != nullptr && face != 0 && face <= pdev->fontCount;
}

}  // namespace

IFIMETRICS* APIENTRY DrvQueryFont(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG_PTR* pid) {
    if (pid) *pid = 0;
    DevicePdev* pdev = PdevOf(dhpdev);
    if (!pdev) return nullptr;
    if (!HasFace(pdev, iFace)) SetLastError(ERROR_INVALID_PARAMETER);
    // No face has metrics to give.
    return nullptr;
}

PVOID APIENTRY DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG, ULONG iMode, ULONG_PTR* pid) {
    if (pid) *pid = 0;
    DevicePdev* pdev = PdevOf(dhpdev);
    if (!pdev) return nullptr;
    switch (iMode) {
    case QFT_KERNPAIRS:
        // No face of the table has kerning pairs.
        return nullptr;
    case QFT_GLYPHSET:
        // Never asked while no device fonts are reported; there is no glyph set.
        return nullptr;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

LONG APIENTRY DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG) {
    DevicePdev* pdev = PdevOf(dhpdev);
    if (!pdev) return static_cast<LONG>(FD_ERROR);
    if (!pfo || !HasFace(pdev, pfo->iFace)) SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<LONG>(FD_ERROR);
}

BOOL APIENTRY DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH*, PVOID, ULONG cGlyphs) {
    DevicePdev* pdev = PdevOf(dhpdev);
    if (!pdev) return FALSE;
    if (iMode != QAW_GETWIDTHS && iMode != QAW_GETEASYWIDTHS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (cGlyphs == 0) return TRUE;
    if (!pfo || !HasFace(pdev, pfo->iFace)) SetLastError(ERROR_INVALID_PARAMETER);
    // No face has widths to give.
    return FALSE;
}

}  // namespace corvel
