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

// The option after the given one for a list feature (type 1 or 2), else null.
OptionEntry* NextOptionNode(const FeatureNode* feature, const OptionEntry* option);

// The print-notification library in the system directory.
inline constexpr char kPrintNotificationCapabilityProc[] = "ZMGetPrintNotificationCapability";
inline constexpr char kPrintNotificationValueProc[] = "ZMGetPrintNotificationValue";
// Asks the library for the job-complete and job-error notification switches:
// the two capability settings always (0 without the library), the two
// selections unless bit 0 of flags is set.
void QueryPrintNotification(PrinterContext* ctx, uint32_t flags);

// 1 unless the allowed sort types are none or the single value 0.
int HasSortTypeValues(PrinterContext* ctx);

}  // namespace core
