// Operations that the device-mode build and merge call and that other parts
// of the core provide: setting validation and the per-setting handlers, the
// device-mode version upgrade, paper queries of the model, custom paper
// slots, the printer-data store, administrator locks and user code. Until
// each lands, pending_devmode.cpp answers it as for a printer without that
// feature; the part that builds the real operation
// deletes its placeholder definition there (the declaration here stays
// valid as long as the signatures agree).
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/context/hooks.h"
#include "common/settings/setting_table.h"

namespace core {

// ---- version upgrade ----------------------------------------------------------------
// -1 for null; 1 older minor version of the same major version, 0 same or
// newer, 2 older major version (the version at byte dmSize + 137).
int CompareDevmodeVersion(const BYTE* devmode);
// 1 when the conversion ran on the context, 0 when none was due.
int UpgradeDevmodeVersion(BYTE* devmode, PrinterContext* ctx);

// ---- validation -----------------------------------------------------------------------
// Public-field validators: 1 accepted, 0 refused.
int IsValidDefaultSource(int32_t value, PrinterContext* ctx);
int IsValidOrientation(int32_t value, PrinterContext* ctx);
int IsPaperSizeAllowed(int32_t paperId, PrinterContext* ctx);
int IsValidPrintQuality(int32_t value, PrinterContext* ctx);
int IsValidDuplex(int32_t value, PrinterContext* ctx);
int IsValidColor(int32_t value, PrinterContext* ctx);
int IsValidTrueTypeOption(int32_t value, PrinterContext* ctx);
int IsValidIcmMethod(int32_t value, PrinterContext* ctx);
int IsValidIcmIntent(int32_t value, PrinterContext* ctx);
int IsValidMediaType(int32_t value, PrinterContext* ctx);
int IsValidDitherType(int32_t value, PrinterContext* ctx);
// A custom paper-size slot id (user sizes and the fixed ids 256 and 448).
int IsCustomSizeSlotPaper(uint32_t paperId, PrinterContext* ctx);
// The check of a value against the model: 0 refused, 1 allowed, 2 not in the
// model, 3 no feature, 4 option hidden, 5 option disabled.
int CheckSettingValue(SettingDescriptor* d, uint16_t id, int32_t value, PrinterContext* ctx);
// Runs the Transact rules of every setting's feature.
int ApplyAllSettingTransacts(PrinterContext* ctx);
// The per-setting handler pass (mode 1 defaults, mode 2 after a merge).
int ApplyHandlerDefaults(PrinterContext* ctx, int mode);
// 1 when the value is in the indexed allowed-value list.
int IsValueAllowedByIndex(int position, int32_t value);

// ---- paper queries of the model ------------------------------------------------------
struct PaperRect {
    int32_t left, top, right, bottom;
};
struct PaperSize {
    int32_t width, length;
};
// Printable rectangle and size in dots of a paper option value; 1 when found.
int GetPrintableArea(PrinterContext* ctx, PaperRect* rect, PaperSize* size, uint32_t paperOption);
// Width and length (0.1 mm) of the paper the setting holds (0: the paper feature's own).
int GetPaperDimensions(PrinterContext* ctx, PaperSize* size, uint16_t settingId);
int GetOutPaperSize(PrinterContext* ctx, PaperSize* size);
int GetBodyPrintPaperSize(PrinterContext* ctx, PaperSize* size);
int GetPerfectBindFinishSize(PrinterContext* ctx, PaperSize* size);
int32_t GetCutPositionValue(PrinterContext* ctx, int kind);
// A standard paper id of that size (0.1 mm), or 0.
uint32_t FindPaperBySize(PrinterContext* ctx, int32_t width, int32_t length, int tolerance);

// ---- custom paper-size slots ------------------------------------------------------------
void LoadFreeSizeSlots(PrinterContext* ctx);
// The work-area slot of a custom paper id; 0 when none (the same answer as
// slot 0, so callers tell them apart by the paper id).
int FreeSizeSlotOfPaperId(uint32_t paperId, PrinterContext* ctx);
void LoadFixedFreeSizeSlot(PrinterContext* ctx, uint32_t paperId, int slot);
void SelectFreeSizeSlot(PrinterContext* ctx, int slot);
void SelectSrcFreeSizeSlot(PrinterContext* ctx, int slot);
// 1 for the user custom paper ids 384-393.
int IsFreeSizePaperId(uint32_t paperId);
void ReloadCurrentStamp(PrinterContext* ctx);
int LoadQualityByIndex(PrinterContext* ctx, int index);

// ---- resolution table -------------------------------------------------------------------
const ResolutionEntry* FindResolution(int16_t code);
int16_t FindResolutionByXDpi(int32_t xDpi);
// The next row after code with that x resolution; 0 when none.
int16_t FindNextResolutionByXDpi(int32_t xDpi, int16_t code);

// ---- printer data, locks, user code, sort types (the plug-in look-ups: devcomm/plugin_registry.h) ----
int ApplyAdminLocks(HANDLE printer, PrinterContext* ctx);
int LoadStoredSettingsOfKind(HANDLE printer, PrinterContext* ctx, int kind, int flags);
int LoadUserCodeIfEnabled(PrinterContext* ctx);
int HasSortTypeValues(PrinterContext* ctx);

}  // namespace core
