// Operations of the core that later parts of the system provide: the
// printer-data store, the settings-file transfers, the preset cache, the
// judge hooks of the colour-matching and print-type rules and the custom-size
// rules. pending_links.cpp answers each of them with "not available" (the
// callers' documented failure paths then apply); the part that implements an
// operation moves its declaration to its own header and deletes it here.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

struct ControlDescriptor;

// Printer-level settings from the printer's data; 1 when they were loaded.
int LoadPrinterSettings(PrinterContext* ctx);
// Preset value cache: mode 0 forgets, 3 frees.
int CachePresetValues(PrinterContext* ctx, const WCHAR* key, int mode);
// Settings-file section transfers; 1 when the section was transferred.
constexpr uint32_t kTransferRead = 1;
constexpr uint32_t kTransferWrite = 2;
constexpr uint32_t kTransferPrinterLevel = 8;
int TransferSettingsSection(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx);
int TransferPrinterSettingsRange(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx);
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

}  // namespace core
