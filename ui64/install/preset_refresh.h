// The preset list refreshed once after a printer's installation, the first
// time its property sheets open: unless the device answers queries or the
// printer came from a batch installation, the user is first asked for the
// installable options; then the presets that no longer apply leave the list
// and the delivered ones that now apply join it.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace ui {

// Kinds of RefreshPresetsAfterInstall.
inline constexpr int kPresetRefreshDocumentSheet = 0;
inline constexpr int kPresetRefreshDeviceSaved = 1;
inline constexpr int kPresetRefreshDeviceSheet = 2;

// Messages: the options are asked for (information), entries would leave
// the list (OK / Cancel).
inline constexpr uint16_t kMessageAskInstallableOptions = 7004;
inline constexpr uint16_t kMessageConfirmPresetDrop = 10017;

// Runs the refresh of the kind once per printer ("PresetRefresh" of the
// printer's section of the data ini and the printer data "PresetRefresh"
// mark it done). A document sheet shows message 7004 and the installable
// options dialog without its Cancel button first, and refreshes only after
// OK; the device sheet shows the message; on a terminal server neither
// sheet refreshes. 1.
int RefreshPresetsAfterInstall(core::PrinterContext* ctx, int kind);
// The preset list checked against the delivered presets and the current
// settings (core's RefreshPresetList); with ask, message 10017 is shown
// before entries leave the list and Cancel keeps it. The refresh's result, 0
// when nothing changed.
int ImportPresetList(core::PrinterContext* ctx, int ask);

}  // namespace ui
