// Declarations the driver needs that mingw-w64's Windows headers lack (or keep
// in kernel-mode headers), written from the documented declarations and
// layouts and used only in the Windows build. A record declared here gets its
// documented 64-bit size and key offsets checked by static_assert.
#pragma once

#include <winternl.h>  // NTSTATUS

#ifndef STATUS_SUCCESS
#define STATUS_SUCCESS ((NTSTATUS)0x00000000L)
#endif

// The native conversions between the ANSI code page and UTF-16 (ntdll); byte
// counts on both sides.
extern "C" {
NTSYSAPI NTSTATUS NTAPI RtlMultiByteToUnicodeN(PWCH UnicodeString, ULONG MaxBytesInUnicodeString,
                                               PULONG BytesInUnicodeString, const CHAR* MultiByteString,
                                               ULONG BytesInMultiByteString);
NTSYSAPI NTSTATUS NTAPI RtlUnicodeToMultiByteN(PCHAR MultiByteString, ULONG MaxBytesInMultiByteString,
                                               PULONG BytesInMultiByteString, PCWCH UnicodeString,
                                               ULONG BytesInUnicodeString);
}

// What the print subsystem hands a printer's configuration module with
// DrvDocumentPropertySheets when no property sheet is shown (winddiui.h of the
// driver kit; mingw-w64's copy lacks it).
typedef struct _DOCUMENTPROPERTYHEADER {
    WORD cbSize;
    WORD Reserved;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
    PDEVMODEW pdmIn;
    PDEVMODEW pdmOut;
    DWORD cbOut;
    DWORD fMode;
} DOCUMENTPROPERTYHEADER, *PDOCUMENTPROPERTYHEADER;
static_assert(sizeof(DOCUMENTPROPERTYHEADER) == 48, "DOCUMENTPROPERTYHEADER");
static_assert(offsetof(DOCUMENTPROPERTYHEADER, cbOut) == 40, "DOCUMENTPROPERTYHEADER");
