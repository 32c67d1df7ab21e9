// Operations of the core that later parts of the system provide: the
// preset cache, the
// judge hooks of the colour-matching and print-type rules and the custom-size
// rules. pending_links.cpp answers each of them with "not available" (the
// callers' documented failure paths then apply); the part that implements an
// operation moves its declaration to its own header and deletes it here.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

struct ControlDescriptor;

// Preset value cache: mode 0 forgets, 3 frees.
int CachePresetValues(PrinterContext* ctx, const WCHAR* key, int mode);
// Judge hooks of the colour-matching and print-type rules.
int JudgeCmmListHook(PrinterContext* ctx, uint16_t settingId);
int JudgeSeparationSheetHook(PrinterContext* ctx, uint16_t settingId);
// Custom-paper range of a tray and orientation: width (flag 1) or length
// (flag 2); 1 when found.
int GetFreeSizeRange(PrinterContext* ctx, int tray, int orientation, int flag, int32_t* minimum, int32_t* maximum);
// Loads user custom size slot `slot` into the work area.
void LoadFreeSize(PrinterContext* ctx, int slot);
// Range of a custom-size control in dots; 1 when the control has one.
int GetFreeSizeControlRange(PrinterContext* ctx, ControlDescriptor* control, int32_t* minimum, int32_t* maximum);
// The user lists kept per printer (free sizes, stamps, quality entries,
// presets) that a settings-file restore and save keep in line with the
// settings. Until the lists are built nothing is stored or loaded, the stamp
// list is empty (0) and no preset is added (0).
void SaveFreeSize(PrinterContext* ctx, int slot);
void LoadSrcFreeSize(PrinterContext* ctx, int slot);
void StoreFreeSizeSlot(PrinterContext* ctx, int slot);
void StoreSrcFreeSizeSlot(PrinterContext* ctx, int slot);
int GetStampCount(PrinterContext* ctx);
void SaveStamp(PrinterContext* ctx, int index);
void LoadStamp(PrinterContext* ctx, int index);
int SaveQualityByIndex(PrinterContext* ctx, int index);
// The name of the quality entry of key into wdmUserSetName.
void LoadQualityName(PrinterContext* ctx, const WCHAR* key);
int AddPreset(PrinterContext* ctx, const WCHAR* path, const WCHAR* name, const WCHAR* comment);

}  // namespace core
