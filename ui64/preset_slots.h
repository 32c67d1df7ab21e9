// The preset slots as the user interface loads them: a preset of the
// printer's list into the current settings with its name and comment (the
// texts the preset selectors and name edits of every page show).
#pragma once

#include "ui64/engine/engine.h"

namespace ui {

// rdmPresetNo: option 118 is "no preset", options 119-134 are slots 0-15.
inline constexpr uint16_t kPresetNoneOption = 118;
inline constexpr uint16_t kFirstPresetOption = 119;
inline constexpr int kPresetSlotCount = 16;

// Loads the preset of a "PresetList%d" key into the current settings: the
// cached values of the key when the preset value cache holds them, else the
// preset's settings file (UiLoadPresetByKey: a file that cannot be used
// falls back to the first preset's, with its message).
// Then wdmPresetName and wdmPresetComment take the key's "Name" and
// "Comment" entries of the data ini; a text already equal is not written, so
// a reload of the preset in force marks neither changed.
void LoadPresetEntry(PrinterContext* ctx, const WCHAR* key);

// Loads preset slot n (0-15, rdmPresetNo 119 + n) with LoadPresetEntry; any
// other n ("no preset") clears wdmPresetName and wdmPresetComment.
void LoadPresetSlot(PrinterContext* ctx, int n);

// wdmPresetName and wdmPresetComment from the "Name" and "Comment" entries of
// the key in the data ini (empty when missing).
void LoadPresetText(PrinterContext* ctx, const WCHAR* key);

}  // namespace ui
