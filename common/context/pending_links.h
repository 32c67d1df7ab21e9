// Operations of the core that later parts of the system provide: the model
// description loader, the device-mode builder, the printer-data store, the
// settings-file transfers, the preset cache and the rules modules' judge
// hooks. Until those parts land, pending_links.cpp answers each of them with
// "not available" (the callers' documented failure paths then apply); the
// parts that implement them replace those definitions.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

// Model description (null: cannot be loaded) and the evaluation stack.
ModelDescriptionImage* LoadModelDescription(PrinterContext* ctx);
int AllocEvalStack(PrinterContext* ctx);
void FreeEvalStack(PrinterContext* ctx);
// A new settings buffer for open modes 0-3, or null.
BYTE* BuildDevmode(PrinterContext* ctx, int buildType);
// Printer-level settings from the printer's data.
int LoadPrinterSettings(PrinterContext* ctx);
// Frees the list values of settings 10005, 10007 and 10009.
void FreeFontLists(PrinterContext* ctx);
// Preset value cache: mode 0 forgets, 3 frees.
int CachePresetValues(PrinterContext* ctx, const WCHAR* key, int mode);
// Settings-file section transfers (flags 1 read, 2 write, 8 printer-level).
int TransferSettingsSection(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx);
int TransferPrinterSettingsRange(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx);
// Judge hooks of the colour-matching and print-type rules.
int JudgeCmmListHook(PrinterContext* ctx, uint16_t settingId);
int JudgeSeparationSheetHook(PrinterContext* ctx, uint16_t settingId);
// Orientation of the printed paper (named condition), 1 for landscape.
int JudgePrintPaperOrient(PrinterContext* ctx);
// Custom-paper range of a tray and orientation: width (flag 1) or length
// (flag 2); 1 when found.
int GetFreeSizeRange(PrinterContext* ctx, int tray, int orientation, int flag, int32_t* minimum, int32_t* maximum);
// The model description's UIResDLLName, or null.
const WCHAR* GetModelResourceLibraryName(PrinterContext* ctx);

}  // namespace core

namespace core {
struct ControlDescriptor;
// Paper geometry and custom sizes.
void ApplyPaperSizeByOrientation(uint32_t paperId, uint16_t settingId, PrinterContext* ctx, BYTE* devmode);
void ApplyOutputPaperSizeByOrientation(uint32_t paperId, uint16_t settingId, PrinterContext* ctx, BYTE* devmode);
int IsPaperInStandardSizeList(PrinterContext* ctx, uint32_t paper);
void LoadFreeSize(PrinterContext* ctx, int slot);
// Range of a custom-size control in dots; 1 when the control has one.
int GetFreeSizeControlRange(PrinterContext* ctx, ControlDescriptor* control, int32_t* minimum, int32_t* maximum);
}  // namespace core

namespace core {
// Frees the process's loaded model descriptions (module detach).
void FreeModelDescriptionCache();
}  // namespace core
