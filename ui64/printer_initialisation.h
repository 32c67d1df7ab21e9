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

// The printer data "BatchInstallDone" can be read and is nonzero.
int IsBatchInstallDoneInPrinterData(HANDLE printer);
// "BatchInstallDone" := value in the file's section and, when asked, in the
// printer's data (4 bytes).
void MarkBatchInstallDone(const WCHAR* file, const WCHAR* section, int value, int withPrinterData, HANDLE printer);

}  // namespace ui
