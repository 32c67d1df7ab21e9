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
// How many times the core read PRINTER_INFO_2 in this process (tests).
unsigned PrinterInfoReadCount();
// How many times the core read a driver record (any level) in this process (tests).
unsigned DriverInfoReadCount();

BOOL GetOsVersion(OSVERSIONINFOW* info);
int IsWindows2000OrLater();
int IsWindows9x();
int IsServer52OrLater();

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
