// The status module (row 8 of the feature-module table): the status dialog
// (page 1020) and its read-only summary of the current settings (control
// 2248), built by the settings summary (settings_summary.h).
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/settings/setting_table.h"
#include "platform/win32.h"

namespace ui {

// The status module's message procedure: builds the status dialog's summary
// on WM_PAINT of control 2248 of page 1020; always 0, so the engine's own
// handling goes on.
int StatusModuleMessage(core::PrinterContext* ctx, core::PageDescriptor* page, core::ControlDescriptor* control,
                        uint32_t msg, WPARAM wParam, LPARAM lParam, void* priv);

}  // namespace ui
