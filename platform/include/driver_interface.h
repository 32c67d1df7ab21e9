// What the spooler hands a printer's configuration module: the headers of the
// property-sheet entries, the printer and document events, the job query and
// the driver upgrade. Written from the documented declarations and 64-bit
// layouts; one declaration serves both targets (the Windows headers of
// mingw-w64 lack them), so every name is defined only where it is missing.
#pragma once

#include <cstddef>

// DrvDocumentPropertySheets' header when no property sheet is shown.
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
static_assert(sizeof(DOCUMENTPROPERTYHEADER) == 48 && offsetof(DOCUMENTPROPERTYHEADER, cbOut) == 40,
              "DOCUMENTPROPERTYHEADER");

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
