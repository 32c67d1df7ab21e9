// Set-up interface of the platform stand-in itself (not a Windows service):
// the machine directory that holds all persistent state, the configured
// answers of the system services, and the test clock. Everything here carries
// the prefix Vx so it can never be mistaken for a Windows call.
#pragma once

#include "include/wintypes.h"

#define VXAPI WIN_EXTERN_C __attribute__((visibility("default")))

// The machine directory: VDLX_MACHINE, else "./machine", until set explicitly.
// Returns the host path (UTF-8) of the directory in use.
VXAPI const char* VxMachineRoot(void);
// Use DIR (host path) as the machine directory from now on; NULL goes back to
// the environment default. Clears every in-process cache of machine state.
VXAPI void VxMachineSetRoot(const char* dir);
// Creates the machine directory's system tree (drive C:, the Windows, System32
// and printer-driver directories, the user profile, registry, spooler, locks)
// and writes the default configuration where none exists. Returns TRUE on success.
VXAPI BOOL VxMachineInit(void);

// Host path (UTF-8) of a Windows path, resolved case-insensitively inside the
// machine directory. Returns the needed size including the terminator; the
// buffer is filled when it is large enough. 0 for a path that cannot be mapped.
VXAPI DWORD VxMapPath(LPCWSTR windowsPath, char* hostPath, DWORD size);

// Installs a host file (HOSTSOURCE, UTF-8; a regular file) at a Windows path
// inside the machine directory, the way an administrator copies a driver's
// files in: the copy is written to a temporary file beside the target and
// renamed over it, so a reader of the old file never sees it cut short and a
// copy that is interrupted leaves the old file whole. Returns ERROR_SUCCESS,
// ERROR_PATH_NOT_FOUND (no such folder), ERROR_FILE_NOT_FOUND (no source),
// ERROR_ACCESS_DENIED (source not a regular file, target a folder or, through
// a symlink, outside the machine directory) or the write's error.
VXAPI DWORD VxInstallHostFile(const char* hostSource, LPCWSTR windowsTarget);
// Replaces the host file HOSTPATH (UTF-8) with SIZE bytes the same way
// (temporary file beside it, renamed over it). TRUE on success.
VXAPI BOOL VxWriteHostFile(const char* hostPath, const void* data, size_t size);

// Configured answers, kept in the machine directory ("config.ini"), so every
// process on the machine sees them. Keys and their defaults:
//   version.major=10 version.minor=0 version.build=19045 version.csd=""
//   version.servicepack=0 version.producttype=1 (1 workstation, 2 domain controller, 3 server)
//   terminalserver=0 (1: the terminal-server suite is present)
//   acp=1252 oemcp=437 lcid=1033 country=1
//   user=user computer=VDLXHOST admin=1 (1: the identity is an administrator)
//   profile=C:\Users\user
// Values are text; the numeric services parse them as decimal. A value that
// is not valid for its key (a number out of its field's range or not a number,
// a code page no Windows system uses, a flag other than 0 or 1, an empty name, a
// profile neither empty nor on a drive) is refused by VxConfigSet (FALSE); found in the file,
// the key's default is used instead and a message says so on standard error.
// A process reads the file once (at its first question after the machine
// directory is chosen) and keeps the answers, as a Windows process keeps its
// ANSI code page for its life. VxConfigSet writes the file and changes this
// process's answers at once; other processes see the change when they start.
VXAPI BOOL VxConfigSet(const char* key, const char* value);
// Reads config.ini again, taking up values another process set (tests only:
// a real process never sees its machine's set-up change).
VXAPI void VxConfigReload(void);
// Copies the value (or the default) into buf; returns its length, -1 for an unknown key.
VXAPI int VxConfigGet(const char* key, char* buf, int size);

// Test clock for GetTickCount: once set it stands still until advanced, and
// wraps at 2^32 like the real tick count. VxClockUseReal returns to real time.
VXAPI void VxClockSet(DWORD ticks);
VXAPI void VxClockAdvance(DWORD ms);
VXAPI void VxClockUseReal(void);

// Number of critical sections of this process that hold a lock (initialised
// and not yet deleted, or created on first use): a module that initialises
// its sections at attach and deletes them at detach leaves it as it found it.
VXAPI LONG VxCriticalSectionsAlive(void);

// ---- Spooler set-up ----------------------------------------------------------
// Installs drivers, adds and removes printers and queues jobs in the machine's
// spooler store (spooler/ in the machine directory), the way an administrator
// sets up a Windows machine. Every call returns an error code (ERROR_SUCCESS
// on success) and also leaves it as the last error.

// A printer driver of the "Windows x64" environment, version 3. File names are
// relative to the printer-driver directory C:\Windows\System32\spool\drivers\x64\3
// (a full Windows path is kept as given). NULL members are empty; dependentFiles
// is a multi-sz (names separated by NUL, ended by an extra NUL) or NULL;
// defaultDataType NULL means "RAW". Installing a driver of an existing name
// replaces it.
typedef struct _VX_DRIVER_SETUP {
    LPCWSTR name;
    LPCWSTR driverPath;
    LPCWSTR configFile;
    LPCWSTR dataFile;
    LPCWSTR helpFile;
    LPCWSTR dependentFiles;
    LPCWSTR monitorName;
    LPCWSTR defaultDataType;
} VX_DRIVER_SETUP;
// ERROR_INVALID_PARAMETER for a missing name, driver path, configuration or data file.
VXAPI DWORD VxSpoolerInstallDriver(const VX_DRIVER_SETUP* driver);

// A printer. A name of the form "\\SERVER\name" makes a connection to a
// printer of another server (its server name is "\\SERVER"); any other name is
// a local printer. portName NULL means "LPT1:"; attributes 0 means
// PRINTER_ATTRIBUTE_LOCAL (or PRINTER_ATTRIBUTE_NETWORK for a connection).
typedef struct _VX_PRINTER_SETUP {
    LPCWSTR name;
    LPCWSTR driverName;
    LPCWSTR portName;
    DWORD attributes;
    LPCWSTR shareName;
    LPCWSTR comment;
    LPCWSTR location;
} VX_PRINTER_SETUP;
// ERROR_SUCCESS when NAME can name a printer, else ERROR_INVALID_PRINTER_NAME:
// an empty name, one longer than 220 characters, one with characters a
// printer name cannot hold (',', '!', control characters U+0000 to U+001F
// and U+007F), or a backslash other than the separators of "\\SERVER\name".
VXAPI DWORD VxSpoolerCheckPrinterName(LPCWSTR name);
// ERROR_INVALID_PRINTER_NAME for a name VxSpoolerCheckPrinterName refuses,
// ERROR_PRINTER_ALREADY_EXISTS, ERROR_UNKNOWN_PRINTER_DRIVER when the driver
// is not installed.
VXAPI DWORD VxSpoolerAddPrinter(const VX_PRINTER_SETUP* printer);
// ERROR_INVALID_PRINTER_NAME when there is no such printer.
VXAPI DWORD VxSpoolerDeletePrinter(LPCWSTR name);
// The printers' names as a multi-sz, sorted case-insensitively. *cchNeeded
// gets the size in characters including the final NUL; ERROR_INSUFFICIENT_BUFFER
// when cch is smaller (the buffer is then untouched).
VXAPI DWORD VxSpoolerListPrinters(WCHAR* names, DWORD cch, DWORD* cchNeeded);

// A job queued on a printer (what GetJobW reports). NULL strings are empty;
// user NULL means the configured user, machine NULL "\\<computer>", datatype
// NULL "RAW"; priority 0 means DEF_PRIORITY. The submission time is now (UTC).
typedef struct _VX_JOB_SETUP {
    LPCWSTR document;
    LPCWSTR user;
    LPCWSTR machine;
    LPCWSTR datatype;
    LPCWSTR statusText;
    DWORD status;
    DWORD priority;
    DWORD totalPages;
    DWORD pagesPrinted;
    DWORD size;
} VX_JOB_SETUP;
// Job ids count up from 1 per printer. ERROR_INVALID_PRINTER_NAME for an unknown printer.
VXAPI DWORD VxSpoolerAddJob(LPCWSTR printerName, const VX_JOB_SETUP* job, DWORD* jobId);
