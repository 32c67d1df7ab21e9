// The default settings file of a printer (extension .rsb): the settings a
// printer starts with, and in its language section the default preset files
// (.rsd) and default quality files (.rsq) installed beside it, custom paper
// sizes and stamps. The driver ini Drovet.ini names one for each language
// ("DefaultRst"); a batch installation can name another. Also the split of
// the container files in which a driver package ships its default preset and
// quality files.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace ui {

// "DefaultRst" of the driver ini's language section into buffer
// (MAX_PATH + 1 characters); false when the driver ini is not a
// drive-letter path or the value is empty.
bool GetDriverDefaultRst(WCHAR* buffer, core::PrinterContext* ctx);
// The file exists and its extension is "rsb" in any case.
bool IsExistingRsbFile(const WCHAR* path);
// "qualityname" of the file's section (up to 260 characters; "" when absent).
int ReadQualityName(const WCHAR* file, const WCHAR* section, WCHAR* buffer);

// The default quality files the section lists, by the install flags of the
// default presets (core/persist/preset_install.h): 0x1 the quality list is
// emptied and each file's companion (".rsr" in the data directory) listed
// with its name, 0x10 the companion rebuilt from the file, 0x2 the file
// brought up to date from the driver directory and its companion created,
// 0x20 the companion deleted afterwards, 0x100 a failed copy retried and the
// work marked "DrvInstQualityDone" in the file, 0x1000 an existing companion
// left alone. 1 (also when none is listed), 0 when the data ini is not a
// drive-letter path or a copy failed. Listed files outside the driver and
// data directories are skipped.
int InstallDefaultQualityFiles(const WCHAR* file, const WCHAR* section, uint32_t flags, core::PrinterContext* ctx);
// The file's printer-level settings, then its presets and quality files
// (flags | 0x1); true when both lists were installed.
bool InstallDefaultLists(const WCHAR* file, const WCHAR* section, uint32_t flags, core::PrinterContext* ctx);
// The file's settings and printer-level settings from its language section
// into the context; rdmPresentUIMode follows rdmUIModeChange. 1.
int ApplyDefaultSettingsFile(const WCHAR* file, const WCHAR* section, core::PrinterContext* ctx);
// The file's custom paper sizes ("FreeSizeCount" of the section, sections
// "FreeSize%d%s") saved as the user's sizes of the same numbers. 1.
int ImportFreeSizesFromFile(const WCHAR* file, const WCHAR* section, core::PrinterContext* ctx);
// The file's stamps ("StampCount" of the section, sections "Stamp%d%s") saved
// as the stamps of the same numbers; the data ini's count only grows. 1.
int ImportStampsFromFile(const WCHAR* file, const WCHAR* section, core::PrinterContext* ctx);
// Loads stamp n of the file ("Stamp%d%s") into the settings; the read's result.
int ImportStampEntry(const WCHAR* file, int n, core::PrinterContext* ctx);
// Loads custom size n of the file ("FreeSize%d%s") into the custom-size
// settings, cleared first; the read's result.
int ImportFreeSizeEntry(const WCHAR* file, int n, core::PrinterContext* ctx);
// Splits the driver's default settings file's preset container
// ("Deficonfiles0": sections "condition<name>", "disable<name>" and
// "<language><name>") and quality container ("Defqualityfiles0": the
// language sections only) into the listed target files under the plain
// section names; an empty or missing section is not written. 1.
int ExpandDefaultContainers(core::PrinterContext* ctx);

// Initialisation kind of a renamed printer's call.
inline constexpr int kDefaultSettingsAfterRename = -1;
// The driver's default settings file installed as the printer's: its lists,
// the done-flags ("BatchInstallDone" in the data ini and, unless kind is 2,
// the printer's data) and rdmBatchInst as the lists' installation went, and
// "DefaultRst" of the data ini; always "BatchInstRst" removed from the data
// ini and "DefaultRstName" and "BatchInstallDone" from the installation ini.
// 1, or 0 without a context.
int InstallDriverDefaultSettings(uint32_t flags, int kind, core::PrinterContext* ctx);
// The same lists for a terminal-server user, into the user's data ini the
// context uses: "DefaultRst" naming the default settings file, and each list
// the user's data ini does not have yet installed, every companion built
// from its delivered file in the user's data directory (in the driver's data
// folder there when the driver has one). A preset list the user has already
// is kept, its delivered presets' companions rebuilt from their files. The
// done-flags, the printer's data and the installation ini are the machine's
// initialisation's and stay as they are. 1 when the lists were installed or
// kept; 0 without a usable default settings file or when a list failed.
int InstallUserDefaultLists(core::PrinterContext* ctx);

}  // namespace ui
