// The preset slots as the presets module loads them: a preset of the
// printer's list into the current settings with its name and comment (the
// texts the preset selectors and name edits of every page show). The engine
// asks for them through the presets module's message procedure
// (kMsgLoadPreset, ui64/engine/engine.h). rdmPresetNo's options for the
// slots are core::kPresetNoneOption and core::kFirstPresetOption + n
// (common/persist/user_lists.h).
#pragma once

#include "ui64/engine/engine.h"

namespace ui {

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

// The engine's request (kMsgLoadPreset) carried out: the key's preset, or
// slot n's, loaded whole or only its name and comment. Always 1.
int LoadRequestedPreset(PrinterContext* ctx, const LoadPresetRequest& request);

}  // namespace ui
