// The user lists as the user interface keeps them: presets loaded with the
// user interface's settings-file reader (a preset whose file cannot be used
// falls back to the first one and is cut loose from its file), the read-only
// mark of a preset's file, the factory stamp and free-size counts of the
// driver initialisation file, and the removal of a user stamp. The lists
// themselves are the core's (common/persist/user_lists.h).
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace ui {

// Loads the preset of a "PresetList%d" key into the current settings from
// its file (the first preset's when the key has none) with the preset part
// and no header message. A file that cannot be used (another driver's
// header, unreadable, a locked setting that differs) cuts the key loose from
// it (its path empty) and the first preset's file is read instead; the user
// sees message 10023 once, naming the refused file. Then the selected stamp
// is checked again and the revalidation event goes out. A key without any
// file reads nothing and keeps the settings. 1 when a file was read.
int UiLoadPresetByKey(core::PrinterContext* ctx, const WCHAR* key);

// 1 when the settings file is marked "Readonly"=1 in the printer's section.
int IsSettingsFileReadOnly(core::PrinterContext* ctx, const WCHAR* path);
// 0 for slots outside 0-15 and for a preset whose file is marked read-only;
// 1 otherwise (also for a missing key or file).
int IsPresetWritable(core::PrinterContext* ctx, int n);

// "StampCount" of the language section of the driver initialisation file (the
// factory stamps), 0 when absent.
int UiGetStampCount(core::PrinterContext* ctx);
// "StampCount" of a section of a file, 0 when absent.
int ReadStampCount(const WCHAR* file, const WCHAR* section, core::PrinterContext* ctx);
// Removes user stamp n: the later stamps move down one place, the count
// drops by one and the old last stamp's section stays beyond it. The current
// settings are unchanged afterwards. 0 for an n that is not a listed stamp.
int DeleteStampEntry(core::PrinterContext* ctx, int n);

// The factory free sizes of the driver initialisation file: its
// "FreeSizeCount" when that is exactly 10, else 0.
int GetFreeSizeCount(core::PrinterContext* ctx);
// "FreeSizeCount" of the language section of the data initialisation file.
int SetFreeSizeCount(core::PrinterContext* ctx, int count);

// Seeds the ten custom-size slots of the work area from the factory entries
// of the driver initialisation file: labels and name from the slot's
// resource string (the second label decorated), width, length, tray and
// orientation from the slot's section, 9921 x 14031, tray 4 and orientation
// 1 for a missing key.
void SeedFreeSizeSlots(core::PrinterContext* ctx);

// Rewrites every listed preset, quality set, user stamp and custom size in
// the current format, each list under one settings-history push and pop so
// the current settings are unchanged afterwards. A preset file marked
// "Readonly" keeps its mark. Always 1 for a usable context.
int RefreshUserListFiles(core::PrinterContext* ctx);

// The lists' refresh when the printer is initialised for a user or the
// user's data were migrated: for a local printer the printer-level settings
// and font tables go into the printer's data, the per-printer default keys
// are written, then RefreshUserListFiles. 1, or 0 for an unusable context.
int RefreshUserLists(HANDLE printer, core::PrinterContext* ctx);

}  // namespace ui
