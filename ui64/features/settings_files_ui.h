// Settings files as the user interface reads them: the core's restore with
// this module's rules, and the messages the user sees when a file is refused.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace ui {

// Messages (string ids of the resource library, the file's path as insert).
inline constexpr uint16_t kMessageForeignSettingsFile = 10023;
inline constexpr uint16_t kMessageLockedSettingsDiffer = 12041;

// Job-control items around the closing merge of a whole file.
inline constexpr uint32_t kWholeFileReadItems = 1;
inline constexpr uint32_t kWholeFileWriteItems = 30878;

// Shows the message of a settings file (the path as insert) as a warning
// box over the active window.
void ShowFileMessage(core::PrinterContext* ctx, uint16_t id, const WCHAR* path);

// Reads the parts of the settings file that the flags select into the
// context: the core's RestoreSettingsFile with the user interface's rules,
// called by the user interface's own operations (the core's library
// operations keep the core's form). A file whose
// header does not match changes nothing (no printer lock settings, no
// follow-ups of a whole file) and, unless the flags hold 0x8000 or the
// quality part, is reported with kMessageForeignSettingsFile; a locked
// setting that differs is reported with kMessageLockedSettingsDiffer. Before
// the closing merge of a whole file the job-control plug-in gets requests
// 256 and 512 on a session of their own; the merge keeps rdmAdjustMode as the
// file left it.
// 1 or 0 as the core's restore; the load status tells why nothing was read.
int UiRestoreSettingsFile(HANDLE printer, const WCHAR* path, uint32_t flags, core::PrinterContext* ctx);

// The module's form of the restore of the chosen user quality set (the
// context forms' applyUserQuality, installed by InstallUiForms): with
// rdmUseUserMacro 1 and rdmUserPrintMacro naming a stored quality set (32-39
// for entries 0-7, and 160 for entry 128), restores the settings file that
// "QualityList%d" of the printer's section of the data ini names (an empty
// entry restores nothing) with UiRestoreSettingsFile, then its name while
// the merge flags carry 0x80000. 1 when an entry named a file.
int ApplyUserMacroQuality(core::PrinterContext* ctx);

// After a settings file was stored by the user: the preset settings of the
// context (those marked for presets, never a password) into section
// "VDLXRsdSection" of the printer-settings text of the data directory, with
// the header of a settings file, in one rewrite under the settings-file
// mutex. path names the file that was stored; it is not written again. For a
// whole file (flags holding no bits other than 0x2 and 0x8000) the driver's
// name stands as the printer's while the text is written, as it does for the
// whole file. 1 when the section was written.
int ExportSettingsText(HANDLE printer, const WCHAR* path, uint32_t flags, core::PrinterContext* ctx);

// The whole settings file the user stores through the settings-file dialog:
// the context's settings saved into path (flags 0) and, when that succeeded,
// the preset settings into the printer-settings text as well
// (ExportSettingsText); the change marks of every setting are cleared after
// each write. The save's result; exported (when given) receives the
// export's (0 when the save failed).
int StoreSettingsFile(HANDLE printer, const WCHAR* path, core::PrinterContext* ctx, int* exported = nullptr);

// The printer-level settings 10001-10442 (without the user code 10001-10003
// and its copies) and 1496-1586, with the full header of a settings file,
// into the language section of the printer's default settings file
// ("DefaultRst" of the data ini; a name without a drive letter names a file
// of the printer-driver directory). The section's other keys (its preset and
// quality lists, sizes and stamps) stay; the file is rewritten once, under
// the settings-file mutex. Nothing is written without such a file name, for
// a file outside the driver and data directories, or when a value could not
// be held on one line. 1 (0 without a context).
int CopyDefaultItemRanges(core::PrinterContext* ctx);

}  // namespace ui
