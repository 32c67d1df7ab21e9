// Per-setting handlers: defaults and acceptable values of private settings
// that the model description does not describe. One row per private setting
// (ids 35-615, 647, 679-710, then an end row with id 0); a row with a handler
// supplies a default (mostly its parameter) and decides whether a merged
// value may stay.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/settings/setting_table.h"

namespace core {

// Handler: 1 when it kept the value, 0 when it wrote (or, for the no-op
// kind, did nothing). Writes go through WriteSettingValue.
using SettingHandler = int (*)(uint16_t id, uint32_t value, SettingDescriptor* d, uint32_t parameter, int mode,
                               PrinterContext* ctx);

struct SettingHandlerRow {
    uint32_t id;
    SettingHandler handler;  // null: no handler
    uint32_t parameter;
};

inline constexpr int kSettingHandlerRowCount = 614;  // + end row

// Modes of the pass.
inline constexpr int kHandlerWriteDefaults = 1;  // after the model defaults
inline constexpr int kHandlerKeepAcceptable = 2;  // after a merge

const SettingHandlerRow* GetSettingHandlerTable();
// The row of a setting id, or null.
const SettingHandlerRow* FindSettingHandlerRow(uint16_t id);

// For each row: ValidateSettingValue of the current value; only when it
// answers 2 (the setting is not in the model) the row's handler runs.
// Returns the number of handlers run.
int ApplyHandlerDefaults(PrinterContext* ctx, int mode);

}  // namespace core
