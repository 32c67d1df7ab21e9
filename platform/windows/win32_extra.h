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

// The spooler's records and codes of winddiui.h (mingw-w64's copy lacks the records).
// DrvPrinterEvent's events.
#ifndef PRINTER_EVENT_ADD_CONNECTION
#define PRINTER_EVENT_ADD_CONNECTION 1
#endif
#ifndef PRINTER_EVENT_DELETE_CONNECTION
#define PRINTER_EVENT_DELETE_CONNECTION 2
#endif
#ifndef PRINTER_EVENT_INITIALIZE
#define PRINTER_EVENT_INITIALIZE 3
#endif
#ifndef PRINTER_EVENT_DELETE
#define PRINTER_EVENT_DELETE 4
#endif
#ifndef PRINTER_EVENT_CACHE_REFRESH
#define PRINTER_EVENT_CACHE_REFRESH 5
#endif
#ifndef PRINTER_EVENT_CACHE_DELETE
#define PRINTER_EVENT_CACHE_DELETE 6
#endif
#ifndef PRINTER_EVENT_ATTRIBUTES_CHANGED
#define PRINTER_EVENT_ATTRIBUTES_CHANGED 7
#endif
#ifndef PRINTER_EVENT_FLAG_NO_UI
#define PRINTER_EVENT_FLAG_NO_UI 0x00000001
#endif
// DrvDocumentEvent's escapes and answers.
#ifndef DOCUMENTEVENT_CREATEDCPRE
#define DOCUMENTEVENT_CREATEDCPRE 1
#endif
#ifndef DOCUMENTEVENT_CREATEDCPOST
#define DOCUMENTEVENT_CREATEDCPOST 2
#endif
#ifndef DOCUMENTEVENT_RESETDCPRE
#define DOCUMENTEVENT_RESETDCPRE 3
#endif
#ifndef DOCUMENTEVENT_RESETDCPOST
#define DOCUMENTEVENT_RESETDCPOST 4
#endif
#ifndef DOCUMENTEVENT_STARTDOC
#define DOCUMENTEVENT_STARTDOC 5
#endif
#ifndef DOCUMENTEVENT_STARTPAGE
#define DOCUMENTEVENT_STARTPAGE 6
#endif
#ifndef DOCUMENTEVENT_ENDPAGE
#define DOCUMENTEVENT_ENDPAGE 7
#endif
#ifndef DOCUMENTEVENT_ENDDOC
#define DOCUMENTEVENT_ENDDOC 8
#endif
#ifndef DOCUMENTEVENT_ABORTDOC
#define DOCUMENTEVENT_ABORTDOC 9
#endif
#ifndef DOCUMENTEVENT_DELETEDC
#define DOCUMENTEVENT_DELETEDC 10
#endif
#ifndef DOCUMENTEVENT_ESCAPE
#define DOCUMENTEVENT_ESCAPE 11
#endif
#ifndef DOCUMENTEVENT_ENDDOCPOST
#define DOCUMENTEVENT_ENDDOCPOST 12
#endif
#ifndef DOCUMENTEVENT_STARTDOCPOST
#define DOCUMENTEVENT_STARTDOCPOST 13
#endif
#ifndef DOCUMENTEVENT_SUCCESS
#define DOCUMENTEVENT_SUCCESS 1
#endif
#ifndef DOCUMENTEVENT_UNSUPPORTED
#define DOCUMENTEVENT_UNSUPPORTED 0
#endif
#ifndef DOCUMENTEVENT_FAILURE
#define DOCUMENTEVENT_FAILURE (-1)
#endif
// DevQueryPrintEx's question: may the job with this device mode print; a
// refusal text goes to pszErrorStr (cchErrorStr characters), its needed size
// to cchNeeded.
typedef struct _DEVQUERYPRINT_INFO {
    WORD cbSize;
    WORD Level;
    HANDLE hPrinter;
    DEVMODEW* pDevMode;
    LPWSTR pszErrorStr;
    DWORD cchErrorStr;
    DWORD cchNeeded;
} DEVQUERYPRINT_INFO, *PDEVQUERYPRINT_INFO;
static_assert(sizeof(DEVQUERYPRINT_INFO) == 40 && offsetof(DEVQUERYPRINT_INFO, cchNeeded) == 36, "DEVQUERYPRINT_INFO");
// DrvUpgradePrinter's level-1 record.
typedef struct _DRIVER_UPGRADE_INFO_1 {
    LPWSTR pPrinterName;
    LPWSTR pOldDriverDirectory;
} DRIVER_UPGRADE_INFO_1, *PDRIVER_UPGRADE_INFO_1;
static_assert(sizeof(DRIVER_UPGRADE_INFO_1) == 16, "DRIVER_UPGRADE_INFO_1");
// DrvDevicePropertySheets' header; flag DPS_NOPERMISSION: the user may not
// change the printer.
typedef struct _DEVICEPROPERTYHEADER {
    WORD cbSize;
    WORD Flags;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
} DEVICEPROPERTYHEADER, *PDEVICEPROPERTYHEADER;
static_assert(sizeof(DEVICEPROPERTYHEADER) == 24 && offsetof(DEVICEPROPERTYHEADER, pszPrinterName) == 16,
              "DEVICEPROPERTYHEADER");
#ifndef DPS_NOPERMISSION
#define DPS_NOPERMISSION 0x0001
#endif
