// Paths, language and help files of the user-interface module: the forms of
// the core's path operations that work from a printer handle or a printer's
// PRINTER_INFO_2 before any context exists (installation, per-user checks,
// device capabilities), the help file, the language section a new context
// takes, and the language of the user's locale.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace ui {

// pPrinterName copied when it is shorter than size; the buffer is returned,
// unchanged when the name does not fit or cannot be read.
WCHAR* GetPrinterNameOfPrinter(HANDLE printer, WCHAR* buffer, DWORD size);
WCHAR* GetPrinterNameFromInfo(HANDLE printer, WCHAR* buffer, DWORD size, const PRINTER_INFO_2W* info);
// The same rule for a given name.
WCHAR* DriverIniPathFromName(HANDLE printer, WCHAR* buffer, const WCHAR* name);
// The three paths below are built into the module's block of the context
// (NamedPaths, module_state.h) and valid until the next call; null for a
// context without the block.
// The context's driver directory and the installer ini's name.
const WCHAR* GetInstallerIniPath(core::PrinterContext* ctx);
// The help file: the driver directory and "HelpFileName", else the localized
// resource library's path ending in "chm" (HTML help) or "hlp".
const WCHAR* GetHelpFilePath(core::PrinterContext* ctx);
// 1 when the driver's help is an HTML help file (bit 0 of the model's help
// kind), 0 for WinHelp.
int UseHtmlHelp(core::PrinterContext* ctx);
// The driver directory and the resource library's name with the 8th
// character from the end "C" and the 6th and 5th "X".
const WCHAR* GetLanguageFileVariant(core::PrinterContext* ctx);
// The language of the driver's help file (DRIVER_INFO_3): id (1 without a
// help file) and code ("us").
int GetHelpLanguage(core::PrinterContext* ctx);
const WCHAR* GetHelpLanguageCode(core::PrinterContext* ctx);
// The language section of a new context: open mode 1 takes the driver's help
// file, every other mode the printer data. Returns the work-area buffer.
const WCHAR* GetLanguageFileName(core::PrinterContext* ctx);
// The language id of the user's locale (0xFFFF when no row matches).
int GetUserLocaleLanguageId();
int FindLanguageByLangIds(int primary, int sublanguage);

}  // namespace ui
