// The screen's device context and the enumeration of its font families
// (GetDC and ReleaseDC of user32, EnumFontFamiliesW of gdi32), as far as the
// driver asks which fonts are installed. There is no window system here: the
// screen is one device context whose fonts are the ones the machine's
// registry lists under HKLM "SOFTWARE\Microsoft\Windows NT\CurrentVersion\Fonts",
// as Windows records installed fonts: a value name "Face (TrueType)" is a
// TrueType family, any other a raster family named by the text before " ("
// (or the whole name). A value name that begins with '@' is the vertical
// family of a font, enumerated as its own family as Windows does.
#pragma once

#include "engine.h"
#include "kernel32_base.h"

typedef struct tagTEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICW, *PTEXTMETRICW, *LPTEXTMETRICW;
static_assert(sizeof(TEXTMETRICW) == 60 && offsetof(TEXTMETRICW, tmFirstChar) == 44, "TEXTMETRICW");

// Binary raster operations (the foreground and background halves of a mix).
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Font types passed to the enumeration callback.
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

typedef int(CALLBACK* FONTENUMPROCW)(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM);

// The screen's device context for a null window; null for any other window.
WINBASEAPI HDC WINAPI GetDC(HWND hWnd);
// 1 for the screen's device context, else 0.
WINBASEAPI int WINAPI ReleaseDC(HWND hWnd, HDC hDC);
// Calls lpProc once per family (or, with lpszFamily, for that family only,
// matched without regard to case) until it answers 0; the callback's last
// answer, 1 when it was never called, 0 for a device context that is not the
// screen's.
WINBASEAPI int WINAPI EnumFontFamiliesW(HDC hdc, LPCWSTR lpszFamily, FONTENUMPROCW lpProc, LPARAM lParam);

// ---- Drawing -----------------------------------------------------------------
// Device contexts and drawing objects, as far as the user-interface code draws
// its own controls. Nothing is ever drawn here: a device context other than
// the screen's cannot be made, and a call on a null or unknown device context
// fails (0, FALSE, null or CLR_INVALID) with ERROR_INVALID_HANDLE. Brushes,
// pens, fonts and bitmaps cannot be made either (null); the stock objects do
// not exist (null).

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))
#define CLR_INVALID 0xFFFFFFFF

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2

// Raster operations.
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define PATCOPY 0x00F00021
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// ExtTextOutW options.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// Device capabilities asked of a display context.
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// Pen styles.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5

// The bitmap record GetObjectW fills (32 bytes on x64).
typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;
static_assert(sizeof(BITMAP) == 32 && offsetof(BITMAP, bmBits) == 24, "BITMAP");

WINBASEAPI HBRUSH WINAPI CreateSolidBrush(COLORREF color);
WINBASEAPI HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color);
WINBASEAPI HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf);
WINBASEAPI BOOL WINAPI DeleteObject(HGDIOBJ ho);
WINBASEAPI HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
WINBASEAPI HGDIOBJ WINAPI GetStockObject(int i);
WINBASEAPI int WINAPI GetObjectW(HANDLE h, int c, LPVOID pv);
WINBASEAPI COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
WINBASEAPI COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
WINBASEAPI int WINAPI SetBkMode(HDC hdc, int mode);
WINBASEAPI BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                                   const INT* lpDx);
WINBASEAPI BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl);
WINBASEAPI BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm);
WINBASEAPI int WINAPI GetDeviceCaps(HDC hdc, int index);
WINBASEAPI HDC WINAPI CreateCompatibleDC(HDC hdc);
// Ends a device context: for a printer's, the configuration module hears
// DOCUMENTEVENT_DELETEDC, a document still open is aborted and the
// rendering module's device is disabled. FALSE (ERROR_INVALID_HANDLE) for a
// handle that is no device context.
WINBASEAPI BOOL WINAPI DeleteDC(HDC hdc);
// A driver escape on a DC: the driver's answer (> 0), 0 when the escape is not
// implemented, < 0 on failure. On a printer's DC the configuration module
// hears DOCUMENTEVENT_ESCAPE first, then the rendering module's DrvEscape
// answers; any other handle: -1 (ERROR_INVALID_HANDLE).
WINBASEAPI int WINAPI ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData);

// A document on a printer's DC.
typedef struct _DOCINFOW {
    int cbSize;
    LPCWSTR lpszDocName;
    LPCWSTR lpszOutput;
    LPCWSTR lpszDatatype;
    DWORD fwType;
} DOCINFOW, *LPDOCINFOW;
static_assert(sizeof(DOCINFOW) == 40 && offsetof(DOCINFOW, lpszDocName) == 8 && offsetof(DOCINFOW, fwType) == 32,
              "DOCINFOW");
#define SP_ERROR (-1)
// Each call first tells the printer's configuration module
// (DrvDocumentEvent: DOCUMENTEVENT_STARTDOC, _STARTPAGE, _ENDPAGE, _ENDDOC,
// _ABORTDOC); its DOCUMENTEVENT_FAILURE fails the call. StartDocW answers
// the spooler's job id, the others a value > 0; a failure is SP_ERROR (an
// unknown DC: ERROR_INVALID_HANDLE; a call out of order:
// ERROR_INVALID_PARAMETER).
WINBASEAPI int WINAPI StartDocW(HDC hdc, const DOCINFOW* lpdi);
WINBASEAPI int WINAPI StartPage(HDC hdc);
WINBASEAPI int WINAPI EndPage(HDC hdc);
WINBASEAPI int WINAPI EndDoc(HDC hdc);
WINBASEAPI int WINAPI AbortDoc(HDC hdc);

// The DC's state kept on its stack (SaveDC answers the level, 0 on failure)
// and restored by level.
WINBASEAPI int WINAPI SaveDC(HDC hdc);
WINBASEAPI BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC);
WINBASEAPI HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy);
WINBASEAPI BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
WINBASEAPI BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                                  int ySrc, int wSrc, int hSrc, DWORD rop);
WINBASEAPI BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
WINBASEAPI BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);

// Region answers of the clipping calls.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

WINBASEAPI int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
WINBASEAPI int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);

// Colours of a device context and line drawing (fail on any device context).
WINBASEAPI COLORREF WINAPI GetTextColor(HDC hdc);
WINBASEAPI COLORREF WINAPI GetBkColor(HDC hdc);
WINBASEAPI BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
WINBASEAPI BOOL WINAPI LineTo(HDC hdc, int x, int y);

// ---- Pictures, palettes and text of the user interface's previews -------------
// Device-independent bitmaps, palettes, paths and character widths as the
// picture code of the user interface uses them. As above, nothing can be made
// or drawn here: every call on a null or unknown device context fails.

// The info header of a device-independent bitmap (40 bytes).
typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;
static_assert(sizeof(BITMAPINFOHEADER) == 40 && offsetof(BITMAPINFOHEADER, biBitCount) == 14, "BITMAPINFOHEADER");

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;
static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD");

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY, *PPALETTEENTRY, *LPPALETTEENTRY;

typedef struct tagLOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *PLOGPALETTE, *LPLOGPALETTE;
static_assert(sizeof(LOGPALETTE) == 8, "LOGPALETTE");

typedef struct _ABC {
    int abcA;
    UINT abcB;
    int abcC;
} ABC, *LPABC;

// Compressions, colour uses and the initialisation flag of CreateDIBitmap.
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04
// Device capabilities: raster capabilities and their palette bit.
#define RASTERCAPS 38
#define RC_PALETTE 0x0100

WINBASEAPI HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                                         const BITMAPINFO* pbmi, UINT iUsage);
WINBASEAPI int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                                        UINT StartScan, UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                                        UINT ColorUse);
WINBASEAPI COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
WINBASEAPI BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt);
WINBASEAPI BOOL WINAPI Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
WINBASEAPI BOOL WINAPI BeginPath(HDC hdc);
WINBASEAPI BOOL WINAPI EndPath(HDC hdc);
WINBASEAPI BOOL WINAPI StrokePath(HDC hdc);
WINBASEAPI BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c);
WINBASEAPI BOOL WINAPI GetCharABCWidthsW(HDC hdc, UINT wFirst, UINT wLast, LPABC lpABC);
WINBASEAPI HPALETTE WINAPI CreatePalette(const LOGPALETTE* plpal);
WINBASEAPI HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd);
WINBASEAPI UINT WINAPI RealizePalette(HDC hdc);
WINBASEAPI UINT WINAPI SetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, const PALETTEENTRY* pPalEntries);
WINBASEAPI COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF color);
#define GDI_ERROR 0xFFFFFFFFL
// A device context. "DISPLAY" (or another display device) cannot be made
// here: null with ERROR_NOT_SUPPORTED. Any other driver name (for printing
// NULL or "WINSPOOL") names a printer by pwszDevice: the printer is opened,
// its configuration module hears DOCUMENTEVENT_CREATEDCPRE (it may answer
// a device mode of its own) and DOCUMENTEVENT_CREATEDCPOST, and its
// rendering module is loaded and enabled as the graphics engine enables it
// (DrvEnableDriver, DrvEnablePDEV with the device mode, DrvCompletePDEV,
// DrvEnableSurface). Without a device mode the printer's, as
// DocumentPropertiesW gives it. Null with the last error on failure: an
// unknown printer ERROR_INVALID_PRINTER_NAME, the configuration module's
// DOCUMENTEVENT_FAILURE ERROR_CANCELLED, a rendering module that does not
// load or enable its error (ERROR_INVALID_PARAMETER when it sets none).
WINBASEAPI HDC WINAPI CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort, const DEVMODEW* pdm);
