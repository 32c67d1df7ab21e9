// What the spooler tells the user-interface module about a printer's life
// (added, connected, initialised, deleted), a driver upgrade, the events of a
// document an application prints, and its question whether a queued job can
// print. At the start of every document the module hands the rendering module
// the table of texts in the user's language (escape 122).
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/devcomm/escape_text_table.h"

namespace ui {

// ---- document-start text table ------------------------------------------------------------
// The language library of the printer: the driver directory and the printer
// data "HelpFileName" with its extension replaced by "dll" (a name without a
// dot is replaced as a whole). A help name with a drive, a separator or ".."
// names no library: the value is writable by anyone who may change the
// printer, and the library is loaded into every printing application.
// *library is loaded only while it is null.
void LoadLanguageDll(HANDLE printer, HMODULE* library);
// The library path LoadLanguageDll would load into buffer (MAX_PATH + 1
// characters); 0 when the help name is refused or the path does not fit.
int BuildLanguageDllPath(HANDLE printer, WCHAR* buffer);
// text := "" then the string id of the library (loaded on first use), at
// most capacity characters with the terminator.
void LoadLanguageString(HANDLE printer, HMODULE* library, UINT stringId, WCHAR* text, int capacity);
void FreeLibraryIfLoaded(HMODULE library);
// Fills the table's texts from the printer's language library.
void FillEscapeTextTable(HANDLE printer, core::EscapeTextTable* table);
// Fills the module's table and sends all of it, end row included (2,104
// bytes), to the DC with escape 122. The escape's answer is not used.
void SendStringTableToGraphics(HANDLE printer, HDC dc);

}  // namespace ui

extern "C" {
BOOL WINAPI DrvPrinterEvent(LPWSTR printerName, INT event, DWORD flags, LPARAM lParam);
BOOL WINAPI DrvUpgradePrinter(DWORD level, LPBYTE info);
INT WINAPI DrvDocumentEvent(HANDLE printer, HDC dc, INT escape, ULONG inputSize, PVOID input, ULONG outputSize,
                            PVOID output);
BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO info);
}
