// System environment: printer and driver information, the Windows version
// and terminal-server tests and the administrator test. The core's locks are
// in locks.h.
#pragma once

#include "common/context/context.h"

namespace core {

// Two-call probe, then the read into a new block (FreeMemory); null on
// failure. *size (optional) receives the bytes the block holds.
BYTE* GetPrinterDriverInfo(HANDLE printer, DWORD level);
BYTE* GetPrinterInfo(HANDLE printer, DWORD level, DWORD* size = nullptr);
void CachePrinterInfo(const PRINTER_INFO_2W* info, PrinterContext* ctx);
DWORD HasPrinterAttribute(DWORD mask, PrinterContext* ctx);
// The masked attribute value 0x800, not 1.
DWORD IsBidiEnabledPrinter(PrinterContext* ctx);
int IsRemotePrinter(PrinterContext* ctx);
int IsRemotePrinterHandle(HANDLE printer);
int IsPrinterConnection(HANDLE printer);
// Within one context build the spooler is asked for the printer's information
// (level 2) and its driver's record (level 3) once each, though the steps of
// the build ask for them several times: GetPrinterInfo and
// GetPrinterDriverInfo answer such a request for PRINTER with a copy of the
// block read first. Nothing a build does changes either (it writes printer
// data and files, never the printer's information or its driver), and the
// next build asks the spooler again, so a record changed meanwhile, through
// the spooler or by hand, is seen by the next open. Scopes nest: the
// innermost one answers. The machine's data folder is kept the same way.
class OpenScopeAnswers {
public:
    // PRINTERINFO (of SIZE bytes, may be null) is a level-2 block of PRINTER
    // that the builder holds for the whole scope; it answers as read first.
    OpenScopeAnswers(HANDLE printer, const BYTE* printerInfo, DWORD size);
    ~OpenScopeAnswers();
    OpenScopeAnswers(const OpenScopeAnswers&) = delete;
    OpenScopeAnswers& operator=(const OpenScopeAnswers&) = delete;

    struct Kept {
        const BYTE* block = nullptr;
        DWORD size = 0;
        bool owned = false;  // freed with the scope
    };
    HANDLE printer;
    Kept printerInfo, driverInfo;
    // The machine's data folder as the registry names it (or its default),
    // once worked out (paths.cpp); it changes only when a printer is installed.
    WCHAR dataFolder[MAX_PATH + 1] = {};
    bool dataFolderKnown = false;
    OpenScopeAnswers* outer;
};
// The innermost scope when it is one of PRINTER (not null), else null.
OpenScopeAnswers* OpenScopeOf(HANDLE printer);
// How many times the core read PRINTER_INFO_2 in this process (tests).
unsigned PrinterInfoReadCount();
// How many times the core read a driver record (any level) in this process (tests).
unsigned DriverInfoReadCount();

BOOL GetOsVersion(OSVERSIONINFOW* info);
int IsWindows2000OrLater();
int IsWindows9x();
int IsServer2003OrLater();

int IsTerminalServer(HANDLE printer);
// Computed once per process, whatever printer is given later.
int IsTerminalServerCached(HANDLE printer);
// Forgets the once-per-process answers (version and terminal server), so a
// test can change the configured machine.
void ResetEnvironmentCaches();

int IsAdminForContext(const PrinterContext* ctx);
int IsAdministrator();
// How many times IsAdministrator ran (tests).
unsigned AdministratorCheckCount();

}  // namespace core
