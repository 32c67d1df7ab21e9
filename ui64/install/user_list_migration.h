// The user's custom paper sizes and stamps kept in the printer's data ini,
// brought over from the driver ini Drovet.ini of the printer-driver
// directory when a printer is initialised, and repaired afterwards: an entry
// with a missing value is rebuilt from the driver's own entries.
#pragma once

#include "common/context/context.h"

namespace ui {

// The data ini needs the driver's lists: its "RstVersion" of the language
// section is absent (absent is set to 1) or of another version family than
// the driver's settings version (absent is cleared).
bool DataIniNeedsDefaults(const WCHAR* dataIni, const WCHAR* driverIni, int* absent, core::PrinterContext* ctx);

// The driver ini's custom sizes and stamps (counts, entry sections with
// their "RstVersion" and every key, also empty ones) and the final keys of
// its language section into the data ini when DataIniNeedsDefaults says so;
// the feature modules get event 15 with keepList 0 after such a copy, 1
// when the data ini was current. 1, or 0 without a printer name or a
// language section.
int MigrateUserLists(const WCHAR* dataIni, const WCHAR* driverIni, core::PrinterContext* ctx);
// The custom sizes and stamps of the language section of source into
// target: "FreeSizeCount" and "StampCount" as they stand, then each counted
// entry section ("FreeSize%d%s", "Stamp%d%s") with its "RstVersion" when not
// empty and every key of its settings, empty ones too. The caller holds the
// settings-file mutex.
void CopyUserListEntries(const WCHAR* target, const WCHAR* source, const WCHAR* language, core::PrinterContext* ctx);
// "RstVersion" of the language section from the driver ini into the data
// ini; true when it was written (an empty value included).
bool CopyRstVersion(const WCHAR* dataIni, const WCHAR* driverIni, core::PrinterContext* ctx);
// "KAVROINFO" of section "PrinterInformation" from the driver ini into the
// data ini. 1 (0 without a path).
int CopyPrinterInformation(const WCHAR* dataIni, const WCHAR* driverIni);
// The custom sizes of the driver's default settings file written over the
// data ini's entries (the values that are not empty), then the done mark
// "BatchInstallDone"="1" in the driver ini, which keeps its last-write time.
// 1, or 0 when the driver ini names no default settings file.
int MergeDefaultFreeSizes(const WCHAR* dataIni, const WCHAR* driverIni, core::PrinterContext* ctx);

// Targets of CopyDriverIniDefaults: the printer's data ini in the machine's
// data directory, or the one the context uses.
inline constexpr int kDefaultsToMachineDataIni = 0;
inline constexpr int kDefaultsToContextDataIni = 1;
// The driver ini's lists into the target: in full (MigrateUserLists) or the
// version alone, then the printer information and the default custom sizes.
// 1.
int CopyDriverIniDefaults(HANDLE printer, int full, core::PrinterContext* ctx, int target);

// Rebuilds the user's custom sizes when their count does not match the
// driver's or an entry misses a value other than its name, and the stamps
// when there are none or one misses a value its kind needs; a rebuilt stamp
// keeps the values the data ini has and takes the missing ones from the
// driver's entry. The current settings are as before afterwards. 1, or 0
// without the driver ini, the data ini, the printer name or the language
// section.
int RepairUserListEntries(core::PrinterContext* ctx);

}  // namespace ui
