// Text services of the kernel and user libraries: wide and 8-bit string
// helpers, number conversion and wsprintf formatting, the safe-string
// (StringCch*) helpers, and the code-page conversions with their queries.
#pragma once

#include <cstdarg>

#include "kernel32_base.h"
#include "winrecords.h"

// ---- wide and 8-bit strings ------------------------------------------------
// A null string counts as empty for the length; copies and concatenations
// return their destination. lstrcpynW copies at most iMaxLength-1 characters
// and always terminates (nothing is written when iMaxLength is 0).
WINBASEAPI int WINAPI lstrlenW(LPCWSTR lpString);
WINBASEAPI LPWSTR WINAPI lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2);
WINBASEAPI LPWSTR WINAPI lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength);
WINBASEAPI LPWSTR WINAPI lstrcatW(LPWSTR lpString1, LPCWSTR lpString2);
// Comparisons answer <0, 0 or >0; a null string sorts before any other.
// lstrcmpW compares UTF-16 code units; lstrcmpiW compares them after the
// ordinal upper-case folding that the rest of the stand-in uses for names.
WINBASEAPI int WINAPI lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2);
WINBASEAPI int WINAPI lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2);

WINBASEAPI int WINAPI lstrlenA(LPCSTR lpString);
WINBASEAPI LPSTR WINAPI lstrcpyA(LPSTR lpString1, LPCSTR lpString2);
WINBASEAPI LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
WINBASEAPI LPSTR WINAPI lstrcatA(LPSTR lpString1, LPCSTR lpString2);
WINBASEAPI int WINAPI lstrcmpA(LPCSTR lpString1, LPCSTR lpString2);
WINBASEAPI int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2);

// Case mapping in place. A pointer whose upper 48 bits are zero is a single
// character: the mapped character is returned in the same form.
WINBASEAPI LPWSTR WINAPI CharUpperW(LPWSTR lpsz);
WINBASEAPI LPWSTR WINAPI CharLowerW(LPWSTR lpsz);
WINBASEAPI DWORD WINAPI CharUpperBuffW(LPWSTR lpsz, DWORD cchLength);
WINBASEAPI DWORD WINAPI CharLowerBuffW(LPWSTR lpsz, DWORD cchLength);
WINBASEAPI LPWSTR WINAPI CharNextW(LPCWSTR lpsz);
WINBASEAPI LPWSTR WINAPI CharPrevW(LPCWSTR lpszStart, LPCWSTR lpszCurrent);
// 8-bit steps honour the double-byte characters of the ANSI code page
// (CharNextExA: of the given code page).
WINBASEAPI LPSTR WINAPI CharNextA(LPCSTR lpsz);
WINBASEAPI LPSTR WINAPI CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent);
WINBASEAPI LPSTR WINAPI CharNextExA(WORD CodePage, LPCSTR lpCurrentChar, DWORD dwFlags);
WINBASEAPI LPSTR WINAPI CharPrevExA(WORD CodePage, LPCSTR lpStart, LPCSTR lpCurrentChar, DWORD dwFlags);

// ---- numbers ----------------------------------------------------------------
// C runtime conversions on wide text: leading blanks, an optional sign, then
// decimal digits, up to the first other character (0 when there is none);
// a value out of range answers INT_MAX/INT_MIN (LONG_MAX/LONG_MIN).
WINBASEAPI int __cdecl _wtoi(const WCHAR* str);
WINBASEAPI LONG __cdecl _wtol(const WCHAR* str);
// Integer to text in base 2..36 (digits beyond 9 in lower case); a negative
// value gets a '-' only in base 10. Return the buffer.
WINBASEAPI WCHAR* __cdecl _itow(int value, WCHAR* buffer, int radix);
WINBASEAPI WCHAR* __cdecl _ltow(LONG value, WCHAR* buffer, int radix);
WINBASEAPI WCHAR* __cdecl _ultow(ULONG value, WCHAR* buffer, int radix);

// ---- formatting ---------------------------------------------------------------
// wsprintf formats: %[-][0][width][.precision][h|l|ll|I64]type with types
// d i u x X c C s S and %%. For the wide functions %s/%ls is wide text,
// %hs and %S 8-bit text (ANSI code page); for wsprintfA the other way round.
// A null string argument prints "(null)". Output stops at 1024 characters
// (1023 plus the terminator); the result is the number of characters written
// without the terminator. Floating-point conversions are not supported.
#define WSPRINTF_MAX_OUTPUT 1024
WINBASEAPI int __cdecl wsprintfW(LPWSTR buffer, LPCWSTR format, ...);
WINBASEAPI int WINAPI wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args);
WINBASEAPI int __cdecl wsprintfA(LPSTR buffer, LPCSTR format, ...);
WINBASEAPI int WINAPI wvsprintfA(LPSTR buffer, LPCSTR format, va_list args);

// ---- safe strings (strsafe) ---------------------------------------------------
// Sizes in characters, at most STRSAFE_MAX_CCH. When the result does not fit
// it is cut, terminated, and STRSAFE_E_INSUFFICIENT_BUFFER is returned; a
// zero size or a null destination is STRSAFE_E_INVALID_PARAMETER.
#define STRSAFE_MAX_CCH 2147483647
#define STRSAFE_E_INSUFFICIENT_BUFFER ((HRESULT)0x8007007AL)
#define STRSAFE_E_INVALID_PARAMETER ((HRESULT)0x80070057L)
#define STRSAFE_E_END_OF_FILE ((HRESULT)0x80070026L)
WINBASEAPI HRESULT WINAPI StringCchCopyW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszSrc);
WINBASEAPI HRESULT WINAPI StringCchCopyNW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszSrc, size_t cchToCopy);
WINBASEAPI HRESULT WINAPI StringCchCatW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszSrc);
WINBASEAPI HRESULT WINAPI StringCchLengthW(LPCWSTR psz, size_t cchMax, size_t* pcchLength);
WINBASEAPI HRESULT __cdecl StringCchPrintfW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszFormat, ...);
WINBASEAPI HRESULT WINAPI StringCchVPrintfW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszFormat, va_list args);

// ---- code pages -------------------------------------------------------------------
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_SYMBOL 42
#define CP_UTF7 65000
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_COMPOSITECHECK 0x00000200
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_NO_BEST_FIT_CHARS 0x00000400

#define MAX_LEADBYTES 12
#define MAX_DEFAULTCHAR 2

typedef struct _cpinfo {
    UINT MaxCharSize;
    BYTE DefaultChar[MAX_DEFAULTCHAR];
    BYTE LeadByte[MAX_LEADBYTES];
} CPINFO, *LPCPINFO;

// Code pages known here: 1252 (and the other single-byte Windows and OEM code
// pages the host's converters know: 437, 850, 1250, 1251, ...), 932 and UTF-8.
// The size probe (cchWideChar / cbMultiByte 0) answers the needed count; a
// source length of -1 converts the terminator too. Unmappable characters
// become the default character; the *_ERR_INVALID_CHARS flags turn invalid
// input into ERROR_NO_UNICODE_TRANSLATION instead.
WINBASEAPI int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                                          LPWSTR lpWideCharStr, int cchWideChar);
WINBASEAPI int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                                          LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                                          LPBOOL lpUsedDefaultChar);
WINBASEAPI UINT WINAPI GetACP(void);
WINBASEAPI UINT WINAPI GetOEMCP(void);
WINBASEAPI BOOL WINAPI IsValidCodePage(UINT CodePage);
WINBASEAPI BOOL WINAPI GetCPInfo(UINT CodePage, LPCPINFO lpCPInfo);
WINBASEAPI BOOL WINAPI IsDBCSLeadByte(BYTE TestChar);
WINBASEAPI BOOL WINAPI IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar);

// Native conversions with the ANSI code page: byte counts on both sides; the
// output is cut at the buffer size. Answer STATUS_SUCCESS.
typedef LONG NTSTATUS;
#ifndef STATUS_SUCCESS
#define STATUS_SUCCESS ((NTSTATUS)0x00000000L)
#endif
WINBASEAPI NTSTATUS WINAPI RtlMultiByteToUnicodeN(PWCHAR UnicodeString, ULONG MaxBytesInUnicodeString,
                                                  PULONG BytesInUnicodeString, const CHAR* MultiByteString,
                                                  ULONG BytesInMultiByteString);
WINBASEAPI NTSTATUS WINAPI RtlUnicodeToMultiByteN(PCHAR MultiByteString, ULONG MaxBytesInMultiByteString,
                                                  PULONG BytesInMultiByteString, const WCHAR* UnicodeString,
                                                  ULONG BytesInUnicodeString);

// ---- character sets -------------------------------------------------------------
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define MAC_CHARSET 77
#define SHIFTJIS_CHARSET 128
#define HANGEUL_CHARSET 129
#define HANGUL_CHARSET 129
#define JOHAB_CHARSET 130
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define VIETNAMESE_CHARSET 163
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178
#define BALTIC_CHARSET 186
#define RUSSIAN_CHARSET 204
#define THAI_CHARSET 222
#define EASTEUROPE_CHARSET 238
#define OEM_CHARSET 255

#define TCI_SRCCHARSET 1
#define TCI_SRCCODEPAGE 2
#define TCI_SRCFONTSIG 3
#define TCI_SRCLOCALE 0x1000

typedef struct tagFONTSIGNATURE {
    DWORD fsUsb[4];
    DWORD fsCsb[2];
} FONTSIGNATURE, *PFONTSIGNATURE, *LPFONTSIGNATURE;

typedef struct tagCHARSETINFO {
    UINT ciCharset;
    UINT ciACP;
    FONTSIGNATURE fs;
} CHARSETINFO, *PCHARSETINFO, *LPCHARSETINFO;

static_assert(sizeof(CPINFO) == 20, "CPINFO");
static_assert(sizeof(CHARSETINFO) == 32, "CHARSETINFO");

// lpSrc is the value itself (charset or code page, cast to a pointer) for
// TCI_SRCCHARSET and TCI_SRCCODEPAGE, and points at the DWORD[2] code-page
// bitfield (fsCsb) for TCI_SRCFONTSIG. FALSE for an unknown source.
WINBASEAPI BOOL WINAPI TranslateCharsetInfo(DWORD* lpSrc, LPCHARSETINFO lpCs, DWORD dwFlags);
