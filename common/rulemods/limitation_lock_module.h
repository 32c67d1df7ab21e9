// Limitation locks: the rules that follow the administrator locks. The lock
// sources are copied into work values, a setting is put back from the locked
// defaults when the model's rules ask for it, the locked header and footer
// font is reloaded, and the locked values are written into the user's saved
// preset and quality files (each file's own value kept beside it under the
// key name followed by "Lock") and put back when the lock is lifted.
//
// The saved files are named by the "PresetList%d" and "QualityList%d" keys of
// the data initialisation file, which a user may be able to edit, while the
// writers can run in the spooler's process for a shared printer. So a listed
// path is written only when it names a settings file (extension rst, rsd,
// rsq, rsr or rsb) directly in the folder of the data initialisation file or
// in the printer's data directory; any other path, and an empty list value, is
// skipped and the file it names is left untouched.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

// The two lists of saved files.
constexpr int kLockListPresets = 0;
constexpr int kLockListQuality = 1;
// At most this many entries of a list are visited, whatever its count key says.
constexpr int kLockListLimit = 1024;

// 1 when path may be rewritten by the lock writers (see above).
int IsLockableSettingsFile(PrinterContext* ctx, const WCHAR* path);

// wdmLock001Info, 002, 003, 006, 007 and 008 := dmDefaultSource, rdmMediaType,
// rdmNUPPOSTKind, rdmPrnMethod, rdmLockDstResolutionBoth and rdmColor (with
// feature bit 19) or dmColor.
void CopyLockInfo(PrinterContext* ctx);
// While the header and footer are locked: rdmHFFontName := the printer-data
// value "LockHFChoiceFontDataName" (UTF-16, at most 260 bytes, terminated
// here whatever the value holds). 1 when rdmHFFontName was set.
int LoadHFFontLock(PrinterContext* ctx);
// The setting the re-apply table pairs with action := its printer-default
// value; 1 when the action is listed, else 0.
int ReapplyLockedSetting(PrinterContext* ctx, uint16_t action);

// One integer setting over every file of a list: while locked, the file keeps
// its own value under k + "Lock" (saved once) and k takes the current value;
// once unlocked, k gets the saved value back and k + "Lock" goes. A file
// without k is not touched while locked. Returns 1.
int WriteLockEntry(PrinterContext* ctx, uint16_t setting, int locked, int list);
// One text setting over the preset files: while locked, k + "Lock" keeps the
// file's own text (saved once) and k takes the current text; once unlocked,
// with restore k gets the saved text back, and k + "Lock" goes. Returns 1.
int WriteTextLockEntry(PrinterContext* ctx, uint16_t setting, int locked, int restore);
// Every lockable setting of the preset files, in order. Returns 1.
int WriteLocksToSettingsFiles(PrinterContext* ctx);
// rdmDstResolutionBoth over the quality files with the resolution's W and H
// alongside; when a quality file has no rdmDstResolutionBoth, W and H each
// get their own pass over all quality files. A locked resolution code the
// resolution table does not know counts as no lock. 1, or 0 never: the
// result of the last pass.
int WriteResolutionLockToFiles(PrinterContext* ctx);

// The settings whose values the locks write into the preset files, each
// with the lock bit of its group and its kind: 0 an integer, 1 a text that
// keeps the locked text when the lock is lifted, 2 a text given back.
struct LockTarget {
    uint16_t lockSwitch;
    uint16_t setting;
    int text;
};
const LockTarget* PresetLockTargets(int* count);
// Deletes the lock marks (key + "Lock") of the settings whose group is
// locked from one section of a settings file, in one rewrite of the file:
// with kLockListPresets every setting of PresetLockTargets, with
// kLockListQuality rdmDstResolutionBoth, W and H. A missing file is left
// missing. 1 when nothing had to go or the section was rewritten.
int RemoveLockMarks(PrinterContext* ctx, const WCHAR* path, const WCHAR* section, int list);

// The feature-module row. Events 59 and 60 run the writers under the
// settings-file mutex.
int LimitLockAction(PrinterContext* ctx, uint16_t action, void* priv);
int LimitLockEvent(PrinterContext* ctx, uint32_t event, void* param, void* priv);
constexpr uint16_t kActionCopyLockInfo = 312;
constexpr uint16_t kActionLoadHFFontLock = 328;
constexpr uint32_t kEventWriteLocksToFiles = 59;
constexpr uint32_t kEventWriteResolutionLock = 60;

}  // namespace core
