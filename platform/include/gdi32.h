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
