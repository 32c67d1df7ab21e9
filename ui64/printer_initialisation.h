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

// Puts in place what the printer needs; output (kinds 0 and 5) receives the
// initialised device mode (1236 bytes). 1, or 0 when no context could be
// opened on the printer. Callers hold the settings-file mutex and set the
// module's machine-initialisation flag around it.
int InitializePrinter(HANDLE printer, BYTE* output, int kind);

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
// printer's data (4 bytes).
void MarkBatchInstallDone(const WCHAR* file, const WCHAR* section, int value, int withPrinterData, HANDLE printer);

}  // namespace ui
