// The print spooler: printers and printer handles, printer information
// levels, printer data, drivers and their directory, forms and jobs, with the
// argument orders, return values and error codes Windows documents.
#pragma once

#include "advapi32.h"
#include "kernel32_base.h"
#include "kernel32_files.h"
#include "winrecords.h"

// ---- access rights -----------------------------------------------------------
// Standard and generic rights (shared with the security services; defined here
// only when no other header of the stand-in has defined them yet).

#define SERVER_ACCESS_ADMINISTER 0x00000001
#define SERVER_ACCESS_ENUMERATE 0x00000002
#define PRINTER_ACCESS_ADMINISTER 0x00000004
#define PRINTER_ACCESS_USE 0x00000008
#define PRINTER_ACCESS_MANAGE_LIMITED 0x00000040
#define JOB_ACCESS_ADMINISTER 0x00000010
#define JOB_ACCESS_READ 0x00000020
#define SERVER_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SERVER_ACCESS_ADMINISTER | SERVER_ACCESS_ENUMERATE)
#define SERVER_READ (STANDARD_RIGHTS_READ | SERVER_ACCESS_ENUMERATE)
#define SERVER_WRITE (STANDARD_RIGHTS_WRITE | SERVER_ACCESS_ADMINISTER | SERVER_ACCESS_ENUMERATE)
#define SERVER_EXECUTE (STANDARD_RIGHTS_EXECUTE | SERVER_ACCESS_ENUMERATE)
#define PRINTER_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE)
#define PRINTER_READ (STANDARD_RIGHTS_READ | PRINTER_ACCESS_USE)
#define PRINTER_WRITE (STANDARD_RIGHTS_WRITE | PRINTER_ACCESS_USE)
#define PRINTER_EXECUTE (STANDARD_RIGHTS_EXECUTE | PRINTER_ACCESS_USE)

// ---- registry value types of printer data ------------------------------------

// ---- printer attributes and status -------------------------------------------
#define PRINTER_ATTRIBUTE_QUEUED 0x00000001
#define PRINTER_ATTRIBUTE_DIRECT 0x00000002
#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004
#define PRINTER_ATTRIBUTE_SHARED 0x00000008
#define PRINTER_ATTRIBUTE_NETWORK 0x00000010
#define PRINTER_ATTRIBUTE_HIDDEN 0x00000020
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040
#define PRINTER_ATTRIBUTE_ENABLE_DEVQ 0x00000080
#define PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS 0x00000100
#define PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST 0x00000200
#define PRINTER_ATTRIBUTE_WORK_OFFLINE 0x00000400
#define PRINTER_ATTRIBUTE_ENABLE_BIDI 0x00000800
#define PRINTER_ATTRIBUTE_RAW_ONLY 0x00001000
#define PRINTER_ATTRIBUTE_PUBLISHED 0x00002000

#define PRINTER_STATUS_PAUSED 0x00000001
#define PRINTER_STATUS_ERROR 0x00000002
#define PRINTER_STATUS_PENDING_DELETION 0x00000004
#define PRINTER_STATUS_PAPER_JAM 0x00000008
#define PRINTER_STATUS_PAPER_OUT 0x00000010
#define PRINTER_STATUS_OFFLINE 0x00000080

// SetPrinterW level 0 commands.
#define PRINTER_CONTROL_PAUSE 1
#define PRINTER_CONTROL_RESUME 2
#define PRINTER_CONTROL_PURGE 3
#define PRINTER_CONTROL_SET_STATUS 4

// Directory publication actions (PRINTER_INFO_7W.dwAction).
#define DSPRINT_PUBLISH 0x00000001
#define DSPRINT_UPDATE 0x00000002
#define DSPRINT_UNPUBLISH 0x00000004
#define DSPRINT_REPUBLISH 0x00000008
#define DSPRINT_PENDING 0x80000000

// EnumPrintersW flags and PRINTER_INFO_1W.Flags.
#define PRINTER_ENUM_DEFAULT 0x00000001
#define PRINTER_ENUM_LOCAL 0x00000002
#define PRINTER_ENUM_CONNECTIONS 0x00000004
#define PRINTER_ENUM_FAVORITE 0x00000004
#define PRINTER_ENUM_NAME 0x00000008
#define PRINTER_ENUM_REMOTE 0x00000010
#define PRINTER_ENUM_SHARED 0x00000020
#define PRINTER_ENUM_NETWORK 0x00000040
#define PRINTER_ENUM_ICON8 0x00800000

// Forms.
#define FORM_USER 0x00000000
#define FORM_BUILTIN 0x00000001
#define FORM_PRINTER 0x00000002

// Job status bits.
#define JOB_STATUS_PAUSED 0x00000001
#define JOB_STATUS_ERROR 0x00000002
#define JOB_STATUS_DELETING 0x00000004
#define JOB_STATUS_SPOOLING 0x00000008
#define JOB_STATUS_PRINTING 0x00000010
#define JOB_STATUS_OFFLINE 0x00000020
#define JOB_STATUS_PAPEROUT 0x00000040
#define JOB_STATUS_PRINTED 0x00000080
#define JOB_STATUS_DELETED 0x00000100
#define JOB_STATUS_COMPLETE 0x00001000

#define DEF_PRIORITY 1
#define MIN_PRIORITY 1
#define MAX_PRIORITY 99

// The key of the values GetPrinterDataW and SetPrinterDataW work on.
#define SPLREG_PRINTER_DRIVER_DATA_KEY TEXT("PrinterDriverData")
// The environment of this system's drivers and its driver version.
#define VDLX_SPOOL_ENVIRONMENT TEXT("Windows x64")

// ---- records not shared with other services ---------------------------------
typedef struct _PRINTER_INFO_6 {
    DWORD dwStatus;
} PRINTER_INFO_6, *PPRINTER_INFO_6, *LPPRINTER_INFO_6;

typedef struct _PRINTER_INFO_8W {
    LPDEVMODEW pDevMode;
} PRINTER_INFO_8W, *PPRINTER_INFO_8W, *LPPRINTER_INFO_8W;

typedef struct _PRINTER_INFO_9W {
    LPDEVMODEW pDevMode;
} PRINTER_INFO_9W, *PPRINTER_INFO_9W, *LPPRINTER_INFO_9W;

typedef struct _DRIVER_INFO_1W {
    LPWSTR pName;
} DRIVER_INFO_1W, *PDRIVER_INFO_1W, *LPDRIVER_INFO_1W;

static_assert(sizeof(PRINTER_INFO_6) == 4 && sizeof(PRINTER_INFO_8W) == 8, "PRINTER_INFO_6/8");
static_assert(sizeof(DRIVER_INFO_1W) == 8, "DRIVER_INFO_1W");

// ---- printers and handles ----------------------------------------------------
// Opens a printer by name (case-insensitive; "\\SERVER\name" for a connection,
// "\\<this computer>\name" also finds a local printer). A NULL name opens the
// local print server. pDefault NULL asks for PRINTER_ACCESS_USE (or
// SERVER_ACCESS_ENUMERATE for the server). Administer rights are refused with
// ERROR_ACCESS_DENIED when the configured identity is not an administrator;
// an unknown printer gives ERROR_INVALID_PRINTER_NAME. *phPrinter is NULL on failure.
WINBASEAPI BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault);
WINBASEAPI BOOL WINAPI ClosePrinter(HANDLE hPrinter);
// A printer added on this machine (pName NULL or empty; level 2 with printer,
// driver and port names): a handle with full access, after the driver's
// configuration module was told (DrvPrinterEvent, PRINTER_EVENT_INITIALIZE).
// NULL with the last error of the addition otherwise.
WINBASEAPI HANDLE WINAPI AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter);
// The printer of the handle deleted, after the configuration module was told
// (PRINTER_EVENT_DELETE). The handle stays to be closed.
WINBASEAPI BOOL WINAPI DeletePrinter(HANDLE hPrinter);

// Printer information: levels 1, 2, 4, 5, 6, 7, 8 and 9. The record is written at
// the start of pPrinter and every string (and the device mode) packed after it
// in the same buffer. Too small or NULL buffer: FALSE, ERROR_INSUFFICIENT_BUFFER,
// *pcbNeeded the size.
WINBASEAPI BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded);
// Levels 0 (with a PRINTER_CONTROL_* command), 2, 7, 8 and 9; all need administer rights.
WINBASEAPI BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command);
// Levels 1, 2, 4 and 5 of the local printers (PRINTER_ENUM_LOCAL or PRINTER_ENUM_DEFAULT).
WINBASEAPI BOOL WINAPI EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf,
                                     LPDWORD pcbNeeded, LPDWORD pcReturned);

// ---- printer data (the PrinterDriverData key) --------------------------------
// Return values are error codes (not the last error).
WINBASEAPI DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                                        LPDWORD pcbNeeded);
WINBASEAPI DWORD WINAPI GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType,
                                          LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded);
WINBASEAPI DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData);
WINBASEAPI DWORD WINAPI SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type,
                                          LPBYTE pData, DWORD cbData);
WINBASEAPI DWORD WINAPI DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName);
WINBASEAPI DWORD WINAPI DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName);
WINBASEAPI DWORD WINAPI EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName,
                                         LPDWORD pcbValueName, LPDWORD pType, LPBYTE pData, DWORD cbData,
                                         LPDWORD pcbData);
// One value of EnumPrinterDataExW: its name (cbValueName bytes with the
// terminator), type and data, all inside the caller's buffer.
typedef struct _PRINTER_ENUM_VALUESW {
    LPWSTR pValueName;
    DWORD cbValueName;
    DWORD dwType;
    LPBYTE pData;
    DWORD cbData;
} PRINTER_ENUM_VALUESW, *PPRINTER_ENUM_VALUESW;
static_assert(sizeof(PRINTER_ENUM_VALUESW) == 32 && offsetof(PRINTER_ENUM_VALUESW, pData) == 16 &&
              offsetof(PRINTER_ENUM_VALUESW, cbData) == 24, "PRINTER_ENUM_VALUESW layout");
// Every value of one key (not of its subkeys) in one call: an array of
// *pnEnumValues records followed by their names and data. ERROR_MORE_DATA with
// the size needed in *pcbEnumValues when the buffer is too small;
// ERROR_FILE_NOT_FOUND for a key that does not exist ("PrinterDriverData", the
// key of the plain calls, always exists); ERROR_INVALID_PARAMETER for a null
// or empty key name.
WINBASEAPI DWORD WINAPI EnumPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPBYTE pEnumValues, DWORD cbEnumValues,
                                           LPDWORD pcbEnumValues, LPDWORD pnEnumValues);

// ---- drivers -----------------------------------------------------------------
// Levels 1, 2 and 3; pEnvironment NULL or "Windows x64". File names are full
// Windows paths in the driver directory.
WINBASEAPI BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                                         DWORD cbBuf, LPDWORD pcbNeeded);
// C:\Windows\System32\spool\drivers\x64 (the version folder "3" lies below it).
WINBASEAPI BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level,
                                                  LPBYTE pDriverDirectory, DWORD cbBuf, LPDWORD pcbNeeded);
WINBASEAPI BOOL WINAPI GetPrintProcessorDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level,
                                                   LPBYTE pPrintProcessorInfo, DWORD cbBuf, LPDWORD pcbNeeded);

// ---- document properties ---------------------------------------------------------
// fMode bits of DocumentPropertiesW.
#define DM_UPDATE 1
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_MODIFY 8
#define DM_IN_BUFFER DM_MODIFY
#define DM_IN_PROMPT DM_PROMPT
#define DM_OUT_BUFFER DM_COPY
#define DM_OUT_DEFAULT DM_UPDATE

#include "driver_interface.h"

// Loads the printer's configuration module (pConfigFile of its driver) and
// asks its DrvDocumentPropertySheets entry point: with fMode 0 the size of
// the driver's device mode, else 1 (IDOK) when done; a negative value on
// failure. A configuration module without that entry point answers -1 with
// ERROR_NOT_SUPPORTED. With DM_IN_PROMPT the sheet is shown through the
// common property-sheet library "compstui.dll"; the stand-in has no window
// system and no such library, so a prompt answers -1 (ERROR_NOT_SUPPORTED).
WINBASEAPI LONG WINAPI DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pDevModeOutput,
                                           PDEVMODEW pDevModeInput, DWORD fMode);

// The DC_ capability numbers.
#define DC_FIELDS 1
#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_MINEXTENT 4
#define DC_MAXEXTENT 5
#define DC_BINS 6
#define DC_DUPLEX 7
#define DC_SIZE 8
#define DC_EXTRA 9
#define DC_VERSION 10
#define DC_DRIVER 11
#define DC_BINNAMES 12
#define DC_ENUMRESOLUTIONS 13
#define DC_FILEDEPENDENCIES 14
#define DC_TRUETYPE 15
#define DC_PAPERNAMES 16
#define DC_ORIENTATION 17
#define DC_COPIES 18
#define DC_BINADJUST 19
#define DC_EMF_COMPLIANT 20
#define DC_DATATYPE_PRODUCED 21
#define DC_COLLATE 22
#define DC_MANUFACTURER 23
#define DC_MODEL 24
#define DC_PERSONALITY 25
#define DC_PRINTRATE 26
#define DC_PRINTRATEUNIT 27
#define DC_PRINTERMEM 28
#define DC_MEDIAREADY 29
#define DC_STAPLE 30
#define DC_PRINTRATEPPM 31
#define DC_COLORDEVICE 32
#define DC_NUP 33
#define DC_MEDIATYPENAMES 34
#define DC_MEDIATYPES 35
#define DCTT_BITMAP 0x1
#define DCTT_DOWNLOAD 0x2
#define DCTT_SUBDEV 0x4
#define PRINTRATEUNIT_PPM 1

// Opens the printer pDevice and asks its configuration module's
// DrvDeviceCapabilities entry point; -1 when the printer, the module
// or the entry point is missing.
WINBASEAPI int WINAPI DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput,
                                            const DEVMODEW* pDevMode);

// ---- forms and jobs ----------------------------------------------------------
// The built-in forms, in the order of the DMPAPER_* numbers (form n is paper size n).
WINBASEAPI BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                                  LPDWORD pcReturned);
WINBASEAPI BOOL WINAPI GetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf,
                                LPDWORD pcbNeeded);
// Levels 1 and 2; ERROR_INVALID_PARAMETER for an unknown job id.
WINBASEAPI BOOL WINAPI GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded);
// A document on a printer handle, as the graphics engine starts one for an
// application: StartDocPrinterW (level 1, DOC_INFO_1W) queues a job with the
// document's name (datatype NULL: the printer's) in status JOB_STATUS_SPOOLING
// and answers its id, 0 on failure (ERROR_INVALID_LEVEL, ERROR_INVALID_PARAMETER,
// ERROR_ACCESS_DENIED without use access, ERROR_INVALID_PRINTER_STATE when the
// handle has a document already). EndDocPrinter ends the document: the job
// has gone to the printer and leaves the queue. AbortPrinter deletes the job
// unprinted. Both answer FALSE with ERROR_SPL_NO_STARTDOC when the handle has
// no document.
WINBASEAPI DWORD WINAPI StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo);
WINBASEAPI BOOL WINAPI EndDocPrinter(HANDLE hPrinter);
WINBASEAPI BOOL WINAPI AbortPrinter(HANDLE hPrinter);

// ---- identity around spooler work -------------------------------------------
// Returns a token handle for the client identity the thread had; pass it back
// to ImpersonatePrinterClient, which resumes it and closes the handle.
WINBASEAPI HANDLE WINAPI RevertToPrinterSelf(void);
WINBASEAPI BOOL WINAPI ImpersonatePrinterClient(HANDLE hToken);

