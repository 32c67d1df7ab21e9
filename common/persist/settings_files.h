// Settings files as a whole: the restore of a file into a context with the
// follow-ups that keep the user lists and the device mode in line with what
// was read, the save of a context into a file (with the user-list entries the
// settings point at, and the custom media types stood in for during the
// write), the copy of a delivered preset file into the printer's copy of it,
// and the companion file names in the data directory.
//
// Restore, save and copy hold the settings-file mutex (re-entered by its
// owning thread when a restore rebuilds a quality file through a copy). The
// section transfer below them never writes a password, a key or the user
// code (IsKeptOutOfSharedFiles).
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

// Reads the section chosen by the flags (see section_transfer.h) into the
// context. A whole restore (flags 0, 0x1, 0x8000, 0x8001) prefers the
// driver-name section when it holds "RstVersion" and afterwards stores the
// file's free size, stamp and quality entry at the index the settings name,
// resets rdmPresetNo to 255 and merges the device mode again; it keeps
// rdmOSKind and wdmSpecial1-16. 1 or 0; the load status tells why nothing was
// read (1 header mismatch, which still answers 1; 2 not loaded: the file is
// missing or cannot be read, nothing is created and no follow-up runs; 3 a
// locked setting differs, no follow-up runs).
// The closing merge of a whole restore runs with rdmAdjustMode 0 when the
// file set it to 1, and sets it back to 1 afterwards. A module's form
// (ContextForms::restoreSettingsFile) answers in its place.
int RestoreSettingsFile(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx);
// The steps of RestoreSettingsFile with a module's rules (0: the library's):
// kRestoreKeepsAdjustMode merges with rdmAdjustMode as the file left it.
inline constexpr uint32_t kRestoreKeepsAdjustMode = 1;
// kRestoreRefusesMismatch: a file whose header does not match changes
// nothing: no printer lock settings are read from it and no follow-up of a
// whole restore runs (the quality companion copy still does).
inline constexpr uint32_t kRestoreRefusesMismatch = 2;
// beforeMerge (optional) runs in a whole restore just before the closing
// merge, with the printer's own name in place as the context's printer name.
using WholeRestoreStep = void (*)(PrinterContext* ctx);
int RestoreSettingsFileWith(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx, uint32_t rules,
                            WholeRestoreStep beforeMerge = nullptr);
// Writes the context's settings into the section chosen by the flags; the
// context's settings are the same afterwards. 1 or 0.
int SaveSettingsFile(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx);
// The write under the mutex, the section already in the printer-name buffer.
int SaveSettingsFileLocked(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx);

// Custom media types (1025-1040) of the seven media settings stand in as
// option 1 for the duration of one save. Begin: 0 when the block cannot be
// had; End puts the saved values back and frees the block.
int BeginSaveMediaSubstitution(PrinterContext* ctx);
void EndSaveMediaSubstitution(PrinterContext* ctx);

// Turns a delivered preset file (source) into the printer's copy (target):
// the "condition" and "disable" sections, the settings of the flags' groups
// from the source's language section into the target's printer-name section,
// "Readonly", and with kSettingsPreset on a model of kind 1 the regional paper
// in "rdmBodyPrint" / "rdmPfectBindFinSize". The context's settings are
// unchanged afterwards. A missing source changes nothing.
void CopySettingsFile(const WCHAR* target, const WCHAR* source, uint32_t flags, PrinterContext* ctx);

// out = data directory + "\" + the file-name part of path, its extension
// replaced by "rsd" (flags 0x4) or "rsq" (flags 0x10). 1, or 0 when an
// argument is missing, the context has no data directory or out is too small.
int MakeCompanionPathInDataDir(WCHAR* out, const WCHAR* path, DWORD size, uint32_t flags, PrinterContext* ctx);
int GetRsqPath(WCHAR* out, const WCHAR* path, DWORD size, PrinterContext* ctx);
int ChangeExtToRsd(WCHAR* out, const WCHAR* path, DWORD size);

// Module event 12 with an answer cell preset to 1: the modules that keep a
// printer-side state load it (once per context). Returns the cell.
uint32_t LoadModulePrinterState(PrinterContext* ctx);
constexpr uint32_t kEventLoadPrinterState = 12;

}  // namespace core
