// The module's table of feature modules.
#include "ui64/features/feature_modules.h"

#include <array>

#include "common/context/modules.h"
#include "ui64/features/presets_module.h"

namespace ui {

namespace {

// The rows start from the core's rules procedures, shared with the
// settings-rules module: the empty procedures, the stamp, quality, free-size,
// chapter, TrueType, limitation and print-type procedures, which perform the
// settings side of each action and event. The module's own procedures take
// their slots as each feature module of the user interface is written; until
// then a row's message procedure answers nothing, so the control kinds'
// handlers do the work, and no row claims a message it does not handle.
std::array<core::FeatureModuleEntry, core::kFeatureModuleCount> BuildUiModuleTable() {
    int32_t count = 0;
    const core::FeatureModuleEntry* rows = core::CoreFeatureModuleTable(&count);
    std::array<core::FeatureModuleEntry, core::kFeatureModuleCount> table{};
    for (int i = 0; i < core::kFeatureModuleCount && i < count; ++i) table[size_t(i)] = rows[i];
    table[kPresetModuleRow - 1].messageProc = PresetModuleMessage;
    table[kPresetModuleRow - 1].eventProc = PresetModuleEvent;
    return table;
}

}  // namespace

const core::FeatureModuleEntry* UiFeatureModuleTable(int32_t* count) {
    static const auto table = BuildUiModuleTable();
    if (count) *count = core::kFeatureModuleCount;
    return table.data();
}

}  // namespace ui
