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
// The administrator's lock bits as the printer's data holds them, one byte:
// rdmLock000InfoBitDefault (10418) reads "rdmLock000InfoBit",
// rdmLock001InfoBitColor (10426) "rdmLock001InfoBit". FALSE for any other id,
// without out, or when the value cannot be read (*out is then 0).
BOOL GetLockInfoBits(HANDLE printer, BYTE* out, uint16_t settingId);
// The values of every set administrator lock, in table order; FALSE at the
// first failed write.
BOOL SaveAdminLocks(HANDLE printer, core::PrinterContext* ctx);
// The values of the one lock group whose switch is LOCKSWITCH (10419 tray,
// 10420 media, 10421 N-up kind, 10423 duplex, 10424 print type, 10426
// colour, 10427 header and footer) from the context's current settings,
// whether the switch is on or not; TRUE for a switch whose group has no
// values (the default, N-up-for-all and resolution switches).
BOOL SaveAdminLockGroup(HANDLE printer, core::PrinterContext* ctx, uint16_t lockSwitch);
// The printer-data name of value INDEX of the group (and whether it is a
// text); 0 past the group's last value or for a switch without values.
int AdminLockValueName(uint16_t lockSwitch, int index, const WCHAR** name, bool* text);
// A REG_SZ value under HKLM "SOFTWARE\KAVRO\VdlxDrv".
BOOL WriteDriverRegistry(const WCHAR* valueName, const WCHAR* data, DWORD byteCount);
// The printer has a stored default device mode.
BOOL HasStoredDevmode(HANDLE printer);
// HKLM "Software\KAVRO\VdlxDrvCustomSetup" "SaveDeviceSetup": its first 16
// bits equal 1 (a missing value is off). The custom set-up of a machine
// whose closing sheets keep the printer-level settings as its defaults.
BOOL IsSaveDeviceSetupOn(core::PrinterContext* ctx);
// One setting read from / written to the printer data under the setting's own
// name instead of its value name; FALSE when the setting has no name.
BOOL ReadSettingUnderOwnName(HANDLE printer, core::PrinterContext* ctx, uint16_t settingId);
// TRUE when the printer's data holds a value of the setting under its own
// name that is set: not missing, nor of zero bytes only (an empty text).
// Reads nothing into the context.
BOOL HasSetValueUnderOwnName(HANDLE printer, core::PrinterContext* ctx, uint16_t settingId);
// The same read, only when the printer's data holds a value that is set: a
// missing value or one of zero bytes only (an empty text) leaves the setting
// as it is, and gives FALSE.
BOOL ReadSetSettingUnderOwnName(HANDLE printer, core::PrinterContext* ctx, uint16_t settingId);
BOOL WriteSettingUnderOwnName(HANDLE printer, core::PrinterContext* ctx, uint16_t settingId);

}  // namespace ui
