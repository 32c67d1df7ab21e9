// The values this module keeps in a printer's data (which files belong to the
// printer, its name and driver, the help and log files, the administrator's
// locked values) and under the machine's registry (the driver's own key, the
// print-log defaults, the custom set-up switch). The settings' own store is
// the core's (common/persist/printer_data_store.h).
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace ui {

// Room for "VDLXPrinterName" as it is read: 261 wide characters.
inline constexpr DWORD kPrinterNameDataBytes = 522;

// "SPLUserModePrinterDriver" and "DriverIniFileName" (without terminator,
// each only when its default slot holds a name), then "DriverGRFileName" and
// "DriverEDFileName". TRUE when none of the first two writes failed.
BOOL WriteDriverFileNames(HANDLE printer, core::PrinterContext* ctx);
// "VDLXPrinterName" / "DriverName" from the printer's PRINTER_INFO_2.
BOOL WritePrinterNameData(HANDLE printer);
BOOL WriteDriverNameData(HANDLE printer);
// "VDLXPrinterName" into a buffer of 522 bytes; FALSE without a buffer or
// when the value is missing.
BOOL ReadPrinterNameData(HANDLE printer, WCHAR* buffer);
// The same into the context's printer-name buffer.
BOOL ReadPrinterNameDataOfContext(core::PrinterContext* ctx);
// "HelpFileName": the file-name part of the driver's help file.
BOOL WriteHelpFileNameData(core::PrinterContext* ctx);
// The print-log defaults, then (write nonzero) "LogFileName": the rendering
// module's file name with the extension "log".
BOOL WriteLogFileNameData(int write, core::PrinterContext* ctx);
// "HelpFileName" into the buffer (size in bytes).
BOOL GetHelpFileNameData(WCHAR* buffer, DWORD size, HANDLE printer);
// The values of every set administrator lock, in table order; FALSE at the
// first failed write.
BOOL SaveAdminLocks(HANDLE printer, core::PrinterContext* ctx);
// A REG_SZ value under HKLM "SOFTWARE\KAVRO\VdlxDrv".
BOOL WriteDriverRegistry(const WCHAR* valueName, const WCHAR* data, DWORD byteCount);
// The printer has a stored default device mode.
BOOL HasStoredDevmode(HANDLE printer);
// One setting read from / written to the printer data under the setting's own
// name instead of its value name; FALSE when the setting has no name.
BOOL ReadSettingUnderOwnName(HANDLE printer, core::PrinterContext* ctx, uint16_t settingId);
BOOL WriteSettingUnderOwnName(HANDLE printer, core::PrinterContext* ctx, uint16_t settingId);

}  // namespace ui
