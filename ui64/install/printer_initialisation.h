// A printer's first use on this machine: the printer-data values that tell
// the rendering module and the maker's tools which files belong to the
// printer, and the printer's first default device mode. The first use runs
// once, whichever of the spooler's calls comes first: its done mark is the
// printer data "BatchInstallDone".
#pragma once

#include "common/context/context.h"

namespace ui {

// Kinds of InitializePrinter: 0 first default device mode (the driver-default
// conversion), 1 printer initialisation on this machine, 2 a connection, 5 a
// conversion with set-up keys for the printer.
inline constexpr int kInitFirstDefault = 0;
inline constexpr int kInitMachine = 1;
inline constexpr int kInitConnection = 2;
inline constexpr int kInitBatchConversion = 5;
// Kinds of the per-user check: 6 a user's re-initialisation after the
// settings version changed (a connection's steps without the one-time ones),
// 7 a terminal-server user's first use (without the client registration).
inline constexpr int kInitUserRepeat = 6;
inline constexpr int kInitFirstUser = 7;

// Puts in place what the printer needs; output (kinds 0 and 5) receives the
// initialised device mode (1236 bytes). 1, or 0 when no context could be
// opened on the printer. Callers hold the settings-file mutex and set the
// module's machine-initialisation flag around it.
int InitializePrinter(HANDLE printer, BYTE* output, int kind);
// The first use of a local printer that never had one (no done mark and no
// "VDLXPrinterName": a spooler that sends no initialise event, as Wine's),
// run as the initialise event runs it, or, with batch settings waiting in
// the installation ini, as the driver's default device mode does. The
// printer is opened by name with full access (a user who may not change
// the printer leaves it as it is). 1 when it ran.
int RunFirstUseIfNeverInitialised(LPWSTR printerName);
// For the length of a call: a field without a printer handle, with a
// printer name beside it, gets the printer opened by that name (read access,
// after RunFirstUseIfNeverInitialised); the handle is closed and the field
// cleared again at the end of the scope. A field with a handle is left alone.
class NamedPrinterForCall {
public:
    NamedPrinterForCall(HANDLE* field, LPWSTR name);
    ~NamedPrinterForCall();
    NamedPrinterForCall(const NamedPrinterForCall&) = delete;
    NamedPrinterForCall& operator=(const NamedPrinterForCall&) = delete;

private:
    HANDLE* field_;
    HANDLE opened_ = nullptr;
};
// The print-server sync of a printer initialised already whose sync is due
// (IsServerSyncDue: one that failed, or a machine made a terminal server
// with the print-server library after the printer's initialisation). The
// sync's answer; 0 without a context.
int SyncInitialisedPrinter(HANDLE printer);
// The first default device mode of a printer the initialise event has
// already initialised: the printer's settings with the first-use values, as
// InitializePrinter kind 0 answers it, without initialising again. 1, or 0
// without a context.
int FirstUseDevmode(HANDLE printer, BYTE* output);

// Holds the printer-initialisation lock, a machine-wide named mutex, for
// the length of a scope. Nothing takes it while holding the settings-file
// mutex. An installation that replaces a driver's files and adds a printer
// holds it too, so that no initialisation reads a driver half replaced and
// two installations of one driver follow each other.
class PrinterInitialisationLock {
public:
    PrinterInitialisationLock();
    ~PrinterInitialisationLock();
    PrinterInitialisationLock(const PrinterInitialisationLock&) = delete;
    PrinterInitialisationLock& operator=(const PrinterInitialisationLock&) = delete;

private:
    HANDLE lock_;
};

// Holds the printer-initialisation lock, then the settings-file mutex, and
// sets the module's machine-initialisation flag, for the length of a scope.
// The initialisation gives the settings-file mutex up while installer
// programs run; the initialisation lock keeps a second initialisation out
// meanwhile.
class PrinterInitialisationScope {
public:
    PrinterInitialisationScope();
    ~PrinterInitialisationScope();
    PrinterInitialisationScope(const PrinterInitialisationScope&) = delete;
    PrinterInitialisationScope& operator=(const PrinterInitialisationScope&) = delete;

private:
    PrinterInitialisationLock lock_;
    int previousFlag_;
};

// The driver's data files for the context's language: the default
// containers split, the driver ini brought up to date where it is named with
// a drive, the files the driver ini lists, and the presets and quality files
// of its default settings file (flags | 2). Single failures are ignored. 1,
// or 0 without a language section.
int InstallDriverDataFiles(core::PrinterContext* ctx, uint32_t flags);
// "Installfiles1" .. "Installfiles<NumInstallfiles>" of the driver ini's
// language section, expanded (bare names into the system directory), each
// brought up to date from the driver directory's file of the same name.
// Only targets inside the system directory or the driver's own folders. 1.
int InstallListedFiles(const WCHAR* driverIni, const WCHAR* section, core::PrinterContext* ctx);
// After the printer's name changed ("VDLXPrinterName" names another or
// none): the default keys, the bidirectional-settings section copied to the
// new name, the default settings file, the list repair and the first-use
// values on the machine's data, then the install stamps; the name values
// stored again. 1 when repaired; 0 for a remote printer, a terminal-server
// client printer or a printer whose name is current.
int RepairRenamedPrinter(core::PrinterContext* ctx);

// The data-directory keys of the printer's section of an ini (the driver ini
// or the installation ini): "VDLXDirectory" (a leading "%SYSTEMDRIVE%" or
// "%SYSTEMROOT%" expanded) names an existing folder whose "_vdlx" becomes
// the machine's data directory (registry "_VDLXDirectory"); an empty value
// clears it. For a local printer "VDLXDirectoryClient" becomes the printer
// data "_VDLXDirectoryClient". Both keys are consumed, the file keeping its
// time. A folder is taken only as a plain local path (a drive letter, a
// backslash, parts that are neither empty, "." nor "..", no stream or
// wildcard), never a share or a relative path. 1.
int ApplyDataDirectoryKeys(HANDLE printer, const WCHAR* section, const WCHAR* file);
// The spool-directory keys of the section: "SpoolDirectory" (a leading
// "%SYSTEMDRIVE%" expanded) names an existing folder kept for every printer
// (registry "SpoolDirectory") when "SpoolDirectoryAll" is "ON", else as this
// printer's data "SpoolDirectory"; an empty value with "ON" clears the
// registry value. Both keys are consumed, the file keeping its time; the
// folder is taken only as a plain local path. 1.
int ApplySpoolDirectory(const WCHAR* section, const WCHAR* file, core::PrinterContext* ctx);

// The printer data "BatchInstallDone" can be read and is nonzero.
int IsBatchInstallDoneInPrinterData(HANDLE printer);
// "BatchInstallDone" := value in the file's section and, when asked, in the
// printer's data (4 bytes). While InitializePrinter runs on the thread the
// printer-data mark is written when the initialisation is over.
void MarkBatchInstallDone(const WCHAR* file, const WCHAR* section, int value, int withPrinterData, HANDLE printer);

}  // namespace ui
