// The document settings of the module: the device-mode merge of a caller's
// device mode, the state check of a context's device mode and the output
// device mode, shared by the document sheet, the silent path and the
// device-mode conversion.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "ui64/sheet_hosting.h"

namespace ui {

// Merges a caller's device mode (null: the context's own settings again);
// its size is what its dmSize and dmDriverExtra claim. 1 merged, 0 failed.
int MergeInputDevmode(core::PrinterContext* ctx, const DEVMODEW* input, uint32_t flags);
// Resets or upgrades the context's device mode when it is not this driver's
// current one.
void CheckDevmodeState(core::PrinterContext* ctx);
// The context's device mode into a caller's output with the header sizes
// the copy rule picks from the input (none: the whole device mode).
void CopyContextDevmode(core::PrinterContext* ctx, const BYTE* input, BYTE* output);
// The output device mode for DM_UPDATE / DM_OUT_BUFFER: always the context's
// whole device mode (an application's device mode of another size or driver
// version is answered with this driver's), its dmDeviceName the printer's
// name. Its collation, and the context's, is the sort setting's (none where
// the printer cannot collate), whatever collation an input named.
void WriteOutputDevmode(core::PrinterContext* ctx, BYTE* output, DWORD fMode);
// The opening checks of the document and device sheets and of the silent
// path: the printer's level-2 information (freed by the caller with
// core::FreeMemory) and whether the printer counts as a point-and-print
// client (IsClientPrinter, into client). A printer that does not must pass
// the per-user data check (CheckUserData with the connection part). Null
// when the information cannot be read or the check fails.
BYTE* RunOpeningChecks(HANDLE printer, int* client);
// The per-user steps of an opening on its context: a client printer is
// repaired after a rename (RepairRenamedPrinter); with serverLists the print
// server's user lists are taken over (feature switch 7); then a client
// printer whose information is known must pass the per-user data check. 0
// when that check fails.
int OpenUserData(core::PrinterContext* ctx, const PRINTER_INFO_2W* info, int client, bool serverLists);
// The values a sheet opens with: the first-use values an installer left
// waiting (ApplySheetFirstUseValues), and rdmTSE and rdmAdmin from the
// terminal-server and administrator tests.
void SetSheetOpeningValues(core::PrinterContext* ctx);
// The custom set-up of a sheet closed with OK: on a machine whose switch is
// on (IsSaveDeviceSetupOn) the printer-level settings become the printer's
// defaults: they go into its default settings file (CopyDefaultItemRanges)
// and into the printer-settings text.
void SaveCustomSetup(core::PrinterContext* ctx);
// The document sheet's part of an apply: the plug-in gets the document's
// items, and the settings are written into the caller's output device mode
// (with DM_UPDATE or DM_OUT_BUFFER) and stored as the user's, as OK does, so
// that they hold whatever closes the sheet afterwards.
void ApplyDocumentSettings(core::PrinterContext* ctx);
// A property header built from the arguments: the sheet with DM_IN_PROMPT,
// else the silent path.
LONG DocumentPropertiesCore(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output, DEVMODEW* input,
                            DWORD fMode);

}  // namespace ui

extern "C" LONG WINAPI DrvDocumentPropertySheets(ui::PropSheetUiInfo* info, LPARAM lParam);
extern "C" LONG WINAPI DrvDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                                             DEVMODEW* input, DWORD fMode);
extern "C" LONG WINAPI DrvAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName,
                                                     DEVMODEW* output, DEVMODEW* input);
