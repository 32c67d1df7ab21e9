// The graphics engine's way into Corvel: the driver query, the enable call
// that hands over the table of drawing entry points, and that table.
#include <cstdint>
#include <iterator>

#include "gr64/entry_points.h"
#include "gr64/pdev.h"
#include "platform/win32.h"

namespace corvel {
namespace {

template <class F>
PFN Row(F f) {
    return reinterpret_cast<PFN>(reinterpret_cast<void*>(f));
}

// Rows in the order the engine has always been given them; the indices are
// the engine's published function indices.
const DRVFN kDrawingEntryPoints[] = {
    {INDEX_DrvEnablePDEV, Row(&DrvEnablePDEV)},
    {INDEX_DrvDisablePDEV, Row(&DrvDisablePDEV)},
    {INDEX_DrvCompletePDEV, Row(&DrvCompletePDEV)},
    {INDEX_DrvResetPDEV, Row(&DrvResetPDEV)},
    {INDEX_DrvEnableSurface, Row(&DrvEnableSurface)},
    {INDEX_DrvDisableSurface, Row(&DrvDisableSurface)},
    {INDEX_DrvStartPage, Row(&DrvStartPage)},
    {INDEX_DrvSendPage, Row(&DrvSendPage)},
    {INDEX_DrvStartDoc, Row(&DrvStartDoc)},
    {INDEX_DrvEndDoc, Row(&DrvEndDoc)},
    {INDEX_DrvStartBanding, Row(&DrvStartBanding)},
    {INDEX_DrvNextBand, Row(&DrvNextBand)},
    {INDEX_DrvBitBlt, Row(&DrvBitBlt)},
    {INDEX_DrvStretchBlt, Row(&DrvStretchBlt)},
    {INDEX_DrvStrokePath, Row(&DrvStrokePath)},
    {INDEX_DrvFillPath, Row(&DrvFillPath)},
    {INDEX_DrvStrokeAndFillPath, Row(&DrvStrokeAndFillPath)},
    {INDEX_DrvRealizeBrush, Row(&DrvRealizeBrush)},
    {INDEX_DrvEscape, Row(&DrvEscape)},
    {INDEX_DrvGetGlyphMode, Row(&DrvGetGlyphMode)},
    {INDEX_DrvDitherColor, Row(&DrvDitherColor)},
    {INDEX_DrvCopyBits, Row(&DrvCopyBits)},
    {INDEX_DrvQueryFont, Row(&DrvQueryFont)},
    {INDEX_DrvQueryFontData, Row(&DrvQueryFontData)},
    {INDEX_DrvQueryFontTree, Row(&DrvQueryFontTree)},
    {INDEX_DrvIcmCreateColorTransform, Row(&DrvIcmCreateColorTransform)},
    {INDEX_DrvIcmDeleteColorTransform, Row(&DrvIcmDeleteColorTransform)},
    {INDEX_DrvStretchBltROP, Row(&DrvStretchBltROP)},
    {INDEX_DrvQueryAdvanceWidths, Row(&DrvQueryAdvanceWidths)},
    {INDEX_DrvTextOut, Row(&DrvTextOut)},
};

constexpr ULONG kDriverVersion = 0x30101;      // the DDI version the driver was written for
constexpr ULONG kOldestEngine = 0x30000;       // engines before this one are refused
constexpr ULONG kEnableDataSize = 16;          // what DRVENABLEDATA needs

}  // namespace

BOOL FillDriverEnableData(ULONG engineVersion, ULONG size, DRVENABLEDATA* data) {
    if (engineVersion < kOldestEngine) {
        SetLastError(ERROR_BAD_DRIVER_LEVEL);
        return FALSE;
    }
    if (size < kEnableDataSize || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    data->iDriverVersion = kDriverVersion;
    data->c = static_cast<ULONG>(std::size(kDrawingEntryPoints));
    data->pdrvfn = const_cast<DRVFN*>(kDrawingEntryPoints);
    return TRUE;
}

}  // namespace corvel

extern "C" BOOL APIENTRY DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded) {
    if (dwMode != DRVQUERY_USERMODE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (pcbNeeded != nullptr) *pcbNeeded = sizeof(DWORD);
    if (pBuffer == nullptr || cbBuf < sizeof(DWORD)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    *static_cast<DWORD*>(pBuffer) = 1;  // runs in user mode
    return TRUE;
}

extern "C" BOOL APIENTRY DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
    return corvel::FillDriverEnableData(iEngineVersion, cj, pded);
}

extern "C" VOID APIENTRY DrvDisableDriver(VOID) {}
