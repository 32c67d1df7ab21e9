// Operations that the device-mode build and merge call and that other parts
// of the core provide: setting validation and the per-setting handlers, the
// device-mode version upgrade (the custom paper slots,
// stamps and quality entries are in common/persist/user_lists.h, the user
// code in common/persist/user_code.h). (The paper
// queries and the resolution table are in common/rules/paper_queries.h and
// capability_queries.h, the plug-in look-ups in devcomm/plugin_registry.h.)
// Until each lands, pending_devmode.cpp answers it as for a
// printer without that feature; the part that builds the real operation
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

}  // namespace core
