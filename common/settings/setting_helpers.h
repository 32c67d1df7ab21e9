// Helpers that several parts use to fill or test particular settings: the
// chapter limits, the work-settings save, model-description nodes by symbol,
// the print-notification capabilities, values read from the device, the
// collation test, the custom-function flags and the tray-lock switch. (The
// printer-side module state is loaded by LoadModulePrinterState,
// common/persist/settings_files.h.)
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/model/model_records.h"

namespace core {

// The chapter limits (LoadChapterLimits) are read by the cover and chapter
// rules, common/rulemods/chapter_module.h.
// Writes the work-block settings into the printer's section of the per-printer
// data initialisation file; 1 when stored.
int SaveWorkSettingsToDataIni(PrinterContext* ctx);

// The model-description feature node of a symbol number, or null.
FeatureNode* GetSymbolNode(PrinterContext* ctx, int16_t symbol);
// The option after the given one for a list feature (type 1 or 2), else null.
OptionEntry* NextOptionNode(const FeatureNode* feature, const OptionEntry* option);
// The hide test of the symbol's node; 0 for symbol 0 or a missing node.
int IsSymbolHidden(PrinterContext* ctx, int16_t symbol);

// The print-notification library in the system directory.
inline constexpr char kPrintNotificationCapabilityProc[] = "ZMGetPrintNotificationCapability";
inline constexpr char kPrintNotificationValueProc[] = "ZMGetPrintNotificationValue";
// Asks the library for the job-complete and job-error notification switches:
// the two capability settings always (0 without the library), the two
// selections unless bit 0 of flags is set.
void QueryPrintNotification(PrinterContext* ctx, uint32_t flags);

// A value read from the device (the kind is not used).
void StoreQueriedSettingValue(uint32_t kind, uint16_t settingId, int32_t value, PrinterContext* ctx);

// 1 unless the allowed sort types are none or the single value 0.
int HasSortTypeValues(PrinterContext* ctx);

// The value of wdmCustomFunc0-31 (ids 1505-1536); 0 for any other id.
uint32_t GetCustomFunctionFlag(PrinterContext* ctx, uint16_t settingId);

// 1 when the tray callers consult the module's tray-substitute map.
int IsTrayLockMapEnabled();

}  // namespace core
