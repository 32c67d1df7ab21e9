// A bare context for the user-interface engine's tests on both targets: a
// work area with the engine's block, the module's setting table, a zeroed
// settings buffer with the 64-bit layout and its three history copies, and a
// page table of the test's own. No printer, model description or resource
// library (a test that needs one sets resourceModule itself).
#pragma once

#include <cstring>

#include "common/context/context.h"
#include "common/context/hooks.h"
#include "common/settings/setting_table.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/ui_start.h"
#include "ui64/module_state.h"

namespace enginetest {

// Gives a context built without the module's forms the module's block (the
// engine's state first), as those forms would have. The core frees the block with the context; what the
// engine made in it goes with ui::ReleaseUiContextState, as when a context of
// the module is destroyed.
inline void GiveEngineState(core::PrinterContext* ctx) {
    ctx->workArea->moduleState = core::AllocZeroed(sizeof(ui::ModuleState));
}

inline core::PrinterContext* MakeEngineContext(core::PageTable* pages) {
    auto* ctx = static_cast<core::PrinterContext*>(core::AllocZeroed(sizeof(core::PrinterContext)));
    ctx->workArea = static_cast<core::ContextWorkArea*>(core::AllocZeroed(sizeof(core::ContextWorkArea)));
    GiveEngineState(ctx);
    ctx->settingTable = static_cast<core::SettingTable*>(core::AllocZeroed(sizeof(core::SettingTable)));
    core::CloneSettingTable(ctx->settingTable);
    ctx->devmode = static_cast<BYTE*>(core::AllocZeroed(core::kDevmodeWorkSize));
    const uint16_t dmSize = 220;
    std::memcpy(ctx->devmode + 68, &dmSize, 2);
    const uint16_t offsets[3] = {0, 1236, 6500};
    std::memcpy(ctx->devmode + 361, offsets, sizeof offsets);
    for (BYTE*& copy : ctx->workArea->historyBuffers)
        copy = static_cast<BYTE*>(core::AllocZeroed(core::kDevmodeWorkSize));
    ctx->pageTable = pages;
    return ctx;
}

inline void FreeEngineContext(core::PrinterContext* ctx) {
    if (!ctx) return;
    ui::ReleaseUiContextState(ctx);
    core::FreeMemory(ctx->workArea->moduleState);
    for (BYTE* copy : ctx->workArea->historyBuffers) core::FreeMemory(copy);
    core::FreeSettingTable(ctx->settingTable);
    core::FreeMemory(ctx->settingTable);
    core::FreeMemory(ctx->devmode);
    core::FreeMemory(ctx->workArea);
    core::FreeMemory(ctx);
}

}  // namespace enginetest
