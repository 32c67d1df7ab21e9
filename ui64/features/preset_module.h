// The presets module (feature module 1): the one-click presets of the
// printing preferences on top of the preset list of the printer's data
// initialisation file. Its message procedure serves the PRESET tab (icon
// list, default, utility and change buttons), the preset-name boxes, name
// edits and maintenance buttons of the other tabs, the save-preset dialog
// and the maintenance dialog; its event procedure decides the maintenance
// buttons' enabled state. It keeps no private block: its state lives in the
// settings (rdmPresetNo, wdmPresetName, wdmPresetComment, the maintenance
// list's setting) and in the engine's block of the context.
//
// The operations on the list itself are window-free (below the procedures)
// so they are tested on both targets; the procedures add the windows.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/settings/setting_table.h"
#include "platform/win32.h"
#include "ui64/engine/engine.h"

namespace ui {

// The change word's bits of the preset sheet (kChangeNewPresetButton,
// kChangeOverwriteButton, kChangeRegisterRequested) are the engine's
// (ui64/engine/engine.h).

// Also runs the file-dialog pages the engine opens (kMsgRunFileDialog),
// registers the preset sheet's settings (kMsgRegisterPreset), closes the
// maintenance dialog (kMsgCloseButton) and loads the presets the engine asks
// for (kMsgLoadPreset, preset_slots.h).
int PresetModuleMessage(core::PrinterContext* ctx, core::PageDescriptor* page, core::ControlDescriptor* control,
                        uint32_t msg, WPARAM wParam, LPARAM lParam, void* priv);
// Event 3 for the maintenance buttons 2143, 2144, 2140, 2142 and 2705 on a
// page whose icon list 2139 is bound to a setting; 0 for everything else.
int PresetModuleEvent(core::PrinterContext* ctx, uint32_t event, void* param, void* priv);

// The slot whose "Name" entry equals name exactly (case-sensitive); slot
// (when not -1) wins when it matches, otherwise the first match; -1 when none.
int FindPresetByName(core::PrinterContext* ctx, const WCHAR* name, int slot);
// The later slot j of the first pair i < j of listed presets with equal
// names, after posting kMsgPresetIndex with wParam j to the dialog; -1 when all
// names differ (nothing posted).
int NotifyPresetNameMatch(core::PrinterContext* ctx, HWND dialog, int slot);

// ---- the list operations of the maintenance dialog -------------------------------------
// 1 when the maintenance button is disabled for selected slot v (-1 none),
// "Count" count and lines lines in the icon list, line 0 the delivered first
// preset (firstFixed, core::IsFixedPresetSlot) or one of the user's; -1 for
// a control that is not a maintenance button the module decides.
int PresetButtonDisabled(uint16_t controlId, int v, int count, int lines, bool firstFixed);
// The target line of a move from selected by step (-1 back, +1 next), kept
// inside the list of count lines; -1 when nothing moves (the target equals
// the selection, or either is line 0 while it is fixed).
int PresetMoveTarget(int selected, int step, int count, bool firstFixed);
// Moves slot selected by step: its path, "Name" and "Comment" entries
// exchange places with the target's. The target, or -1 when nothing moved.
int MovePresetSlot(core::PrinterContext* ctx, int selected, int step);
// Removes slot n (never a delivered first preset): the later slots move up and "Count" drops by
// one. The line selected afterwards (the same line, or the new last line
// when the last was removed); -1 when nothing was removed.
int RemovePresetSlot(core::PrinterContext* ctx, int n);
// The name and comment a settings file offers as a preset: the wdmPresetName
// and wdmPresetComment entries of its printer section (brackets of the name
// turned into commas); an empty name becomes the file's name without folder
// and last extension. name and comment hold 1025 characters.
void ReadPresetFileTexts(core::PrinterContext* ctx, const WCHAR* path, WCHAR* name, WCHAR* comment);
// Appends the settings file as a new preset with the texts it offers; 0 when
// the list is full (16 presets) or the list could not be written.
int AddPresetFromFile(core::PrinterContext* ctx, const WCHAR* path);
// Appends the chosen files of a file dialog's name list (one full path, or a
// folder followed by names, each ended by a zero, the list by two) in
// order, as long as the list has room: the list never grows past 16 presets.
// The number of presets added.
int AddChosenPresetFiles(core::PrinterContext* ctx, const WCHAR* list, int capacity);

// Where the settings may be stored under name, with rdmPresetNo presetNo
// (118: no preset selected). Both ways of storing use it: OK of the
// save-preset dialog and the overwrite command of the preset sheet. A name
// no preset has renames the selected preset, or makes a new one (refused
// with 10049 when the list is full); another preset's name asks first.
// A delivered first preset and read-only presets are never stored over (10024); an
// empty name is refused with 10031.
inline constexpr int kPresetSaveClose = 0;  // store; *slot names the slot (-1 a new preset)
inline constexpr int kPresetSaveAsk = 1;    // ask 10032 (overwrite?) first; Yes stores into *slot
// otherwise the message id of the refusal (10031, 10049, 10024).
int CheckPresetSaveName(core::PrinterContext* ctx, const WCHAR* name, uint32_t presetNo, int* slot);

// The saved list of printer-level values the maintenance dialog's refresh
// keeps: pairs {setting position, option value}, ended by a zero pair.
// Saves every file printer setting and custom media setting in use; the
// number of pairs (replacing a list saved before).
int SavePrinterLevelValues(core::PrinterContext* ctx);
// Writes the saved values back and frees the list; 0 when none was saved.
int RestorePrinterLevelValues(core::PrinterContext* ctx);
// The saved list is freed by FreePrinterLevelValues (ui64/engine/ui_start.h).

}  // namespace ui
