// Device contexts and drawing objects of a machine without a display (see
// include/gdi32.h): nothing can be drawn or made, so every call fails the
// way Windows fails it for a handle it does not know. The device contexts of
// printers are printer_dc.cpp's.
#include "../include/gdi32.h"
#include "../include/winerror.h"

namespace {

// The error reported by every call that takes a DC, object or palette handle. No handle is
// examined, so even a printer DC from CreateDCW in printer_dc.cpp fails here, the same as a
// made-up value.
void UnknownHandle() { SetLastError(ERROR_INVALID_HANDLE); }

}  // namespace

WINBASEAPI HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    (void)color;
    // Making an object needs no existing handle, so a creation fails with ERROR_NOT_SUPPORTED
    // rather than as an unknown handle. The null result is the only handle a caller ever gets.
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
}

WINBASEAPI HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
    (void)iStyle, (void)cWidth, (void)color;
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
}

WINBASEAPI HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf) {
    // A null LOGFONTW is a caller error and reports ERROR_INVALID_PARAMETER. Any non-null one,
    // whatever it holds, gets ERROR_NOT_SUPPORTED.
    SetLastError(lplf ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
    return nullptr;
}

WINBASEAPI BOOL WINAPI DeleteObject(HGDIOBJ ho) {
    (void)ho;
    // The creations above never return a handle, so any object offered here was never issued by
    // this file.
    UnknownHandle();
    return FALSE;
}

WINBASEAPI HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    (void)hdc, (void)h;
    UnknownHandle();
    return nullptr;
}

WINBASEAPI HGDIOBJ WINAPI GetStockObject(int i) {
    (void)i;
    // Unlike every other call here, no last error is set. GetLastError still shows whatever the
    // caller's previous failing call left.
    return nullptr;
}

WINBASEAPI int WINAPI GetObjectW(HANDLE h, int c, LPVOID pv) {
    (void)h, (void)c, (void)pv;
    // 0 is the failure value: no bytes were written to pv, whatever c is.
    UnknownHandle();
    return 0;
}

WINBASEAPI COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
    (void)hdc, (void)color;
    UnknownHandle();
    // CLR_INVALID, not a colour, marks the failure, because no previous colour was ever set that
    // could be returned.
    return CLR_INVALID;
}

WINBASEAPI COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
    (void)hdc, (void)color;
    UnknownHandle();
    return CLR_INVALID;
}

WINBASEAPI int WINAPI SetBkMode(HDC hdc, int mode) {
    (void)hdc, (void)mode;
    UnknownHandle();
    return 0;
}

WINBASEAPI BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                                   const INT* lpDx) {
    (void)hdc, (void)x, (void)y, (void)options, (void)lprect, (void)lpString, (void)c, (void)lpDx;
    UnknownHandle();
    return FALSE;
}

WINBASEAPI BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
    (void)hdc, (void)lpString, (void)c;
    // The size is zeroed before failing, so a caller that ignores the FALSE reads 0 by 0 rather
    // than whatever the buffer held. A null psizl is skipped.
    if (psizl) *psizl = SIZE{0, 0};
    UnknownHandle();
    return FALSE;
}

WINBASEAPI BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
    (void)hdc, (void)lptm;
    // Unlike GetTextExtentPoint32W, lptm is left untouched on failure.
    UnknownHandle();
    return FALSE;
}

WINBASEAPI int WINAPI GetDeviceCaps(HDC hdc, int index) {
    (void)hdc, (void)index;
    UnknownHandle();
    // Every index, valid or not, yields 0. A caller that divides by a returned resolution gets a
    // zero divisor unless it checks first.
    return 0;
}

WINBASEAPI HDC WINAPI CreateCompatibleDC(HDC hdc) {
    (void)hdc;
    // Fails like the creations above, with ERROR_NOT_SUPPORTED, even when hdc is null.
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
}

WINBASEAPI int WINAPI SaveDC(HDC hdc) {
    (void)hdc;
    // 0 is the failure result; there is no saved state for RestoreDC to return to.
    UnknownHandle();
    return 0;
}

WINBASEAPI BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
    (void)hdc, (void)nSavedDC;
    UnknownHandle();
    return FALSE;
}

WINBASEAPI HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
    (void)hdc, (void)cx, (void)cy;
    // Unlike CreateCompatibleDC, this needs the DC it must match, so it fails on that handle.
    UnknownHandle();
    return nullptr;
}

WINBASEAPI BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    (void)hdc, (void)x, (void)y, (void)cx, (void)cy, (void)hdcSrc, (void)x1, (void)y1, (void)rop;
    UnknownHandle();
    return FALSE;
}

WINBASEAPI BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                                  int ySrc, int wSrc, int hSrc, DWORD rop) {
    (void)hdcDest, (void)xDest, (void)yDest, (void)wDest, (void)hDest, (void)hdcSrc;
    (void)xSrc, (void)ySrc, (void)wSrc, (void)hSrc, (void)rop;
    UnknownHandle();
    return FALSE;
}

WINBASEAPI BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    (void)hdc, (void)x, (void)y, (void)w, (void)h, (void)rop;
    UnknownHandle();
    return FALSE;
}

WINBASEAPI BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    (void)hdc, (void)left, (void)top, (void)right, (void)bottom;
    UnknownHandle();
    return FALSE;
}

WINBASEAPI int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    (void)hdc, (void)left, (void)top, (void)right, (void)bottom;
    UnknownHandle();
    // ERROR is the region-type result for failure, distinct from the FALSE that the drawing calls
    // return.
    return ERROR;
}

WINBASEAPI int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    (void)hdc, (void)left, (void)top, (void)right, (void)bottom;
    UnknownHandle();
    return ERROR;
}

WINBASEAPI COLORREF WINAPI GetTextColor(HDC hdc) {
    (void)hdc;
    UnknownHandle();
    return CLR_INVALID;
}

WINBASEAPI COLORREF WINAPI GetBkColor(HDC hdc) {
    (void)hdc;
    UnknownHandle();
    return CLR_INVALID;
}

WINBASEAPI BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
    (void)hdc, (void)x, (void)y, (void)lppt;
    UnknownHandle();
    return FALSE;
}

WINBASEAPI BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    (void)hdc, (void)x, (void)y;
    UnknownHandle();
    return FALSE;
}

// ---- Pictures, palettes and text of the user interface's previews -------------

WINBASEAPI HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                                         const BITMAPINFO* pbmi, UINT iUsage) {
    (void)hdc, (void)pbmih, (void)flInit, (void)pjBits, (void)pbmi, (void)iUsage;
    // The bitmap is made from a DC's format, so this fails on the handle rather than with
    // ERROR_NOT_SUPPORTED as CreatePalette does.
    UnknownHandle();
    return nullptr;
}

WINBASEAPI int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                                        UINT StartScan, UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                                        UINT ColorUse) {
    (void)hdc, (void)xDest, (void)yDest, (void)w, (void)h, (void)xSrc, (void)ySrc;
    (void)StartScan, (void)cLines, (void)lpvBits, (void)lpbmi, (void)ColorUse;
    UnknownHandle();
    // 0 scan lines were set.
    return 0;
}

WINBASEAPI COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    (void)hdc, (void)x, (void)y;
    UnknownHandle();
    return CLR_INVALID;
}

WINBASEAPI BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) {
    (void)hdc, (void)apt, (void)cpt;
    UnknownHandle();
    return FALSE;
}

WINBASEAPI BOOL WINAPI Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    (void)hdc, (void)x1, (void)y1, (void)x2, (void)y2, (void)x3, (void)y3, (void)x4, (void)y4;
    UnknownHandle();
    return FALSE;
}

WINBASEAPI BOOL WINAPI BeginPath(HDC hdc) {
    (void)hdc;
    UnknownHandle();
    return FALSE;
}

WINBASEAPI BOOL WINAPI EndPath(HDC hdc) {
    (void)hdc;
    UnknownHandle();
    return FALSE;
}

WINBASEAPI BOOL WINAPI StrokePath(HDC hdc) {
    (void)hdc;
    UnknownHandle();
    return FALSE;
}

WINBASEAPI BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
    (void)hdc, (void)x, (void)y, (void)lpString, (void)c;
    UnknownHandle();
    return FALSE;
}

WINBASEAPI BOOL WINAPI GetCharABCWidthsW(HDC hdc, UINT wFirst, UINT wLast, LPABC lpABC) {
    (void)hdc, (void)wFirst, (void)wLast, (void)lpABC;
    UnknownHandle();
    return FALSE;
}

WINBASEAPI HPALETTE WINAPI CreatePalette(const LOGPALETTE* plpal) {
    // Same split as CreateFontIndirectW: a null plpal is ERROR_INVALID_PARAMETER, and any other
    // gets ERROR_NOT_SUPPORTED.
    SetLastError(plpal ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
    return nullptr;
}

WINBASEAPI HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd) {
    (void)hdc, (void)hPal, (void)bForceBkgd;
    UnknownHandle();
    return nullptr;
}

WINBASEAPI UINT WINAPI RealizePalette(HDC hdc) {
    (void)hdc;
    UnknownHandle();
    // GDI_ERROR, not 0, marks failure here, since 0 entries mapped is an ordinary answer.
    return GDI_ERROR;
}

WINBASEAPI UINT WINAPI SetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, const PALETTEENTRY* pPalEntries) {
    (void)hpal, (void)iStart, (void)cEntries, (void)pPalEntries;
    UnknownHandle();
    // 0 entries set. CreatePalette only returns null, so hpal can never be a palette from this
    // file.
    return 0;
}

WINBASEAPI COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF color) {
    (void)hdc, (void)color;
    UnknownHandle();
    return CLR_INVALID;
}
