// System environment and locks: the core's start-up and tear-down, the two
// critical sections of the context cache, the settings-file mutex shared by
// every process on the machine, printer and driver information, the Windows
// version and terminal-server tests and the administrator test.
#pragma once

#include "common/context/context.h"

namespace core {

// Process attach and detach of every module.
BOOL InitCommonLocks();
void FreeCommonLocks();
// Tear-down in detach order: loaded model descriptions, every parked context,
// the locks.
void DetachCore();

// Cache locks (n = 1 or 2), created on first use when needed.
void EnterCacheLock(int n);
void LeaveCacheLock(int n);

// The named mutex "Global\VdlxMutexTse" with a null DACL; null on failure.
HANDLE CreateSettingsMutex();
// Takes the mutex (without time-out) unless the context was opened with the
// no-lock flag; carries on without it when it cannot be created.
void LockSettingsFiles(const PrinterContext* ctx);
void UnlockSettingsFiles(const PrinterContext* ctx);
// How often the mutex was created and waited for in this process (tests).
unsigned SettingsMutexWaitCount();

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

BOOL GetOsVersion(OSVERSIONINFOW* info);
int IsWindows2000OrLater();
int IsWindows9x();
int IsWindows98OrMe();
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
