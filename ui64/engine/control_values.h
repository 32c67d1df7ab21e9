// Setting values at the controls: accessors that start from a control or a
// control id instead of a setting id, the display text of a setting value
// (settings summary, value labels), and the small value tests of the
// device-capability queries and the print-type module.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/settings/display_remap.h"
#include "common/settings/setting_table.h"
#include "ui64/engine/engine.h"

namespace ui {

using core::SettingDescriptor;

// Bits of a setting descriptor's user-interface flag word (its last word,
// set for the session by the model fix-up): the value is a length in
// 1200-dpi dots shown in the display unit, and that length may be negative.
inline constexpr uint64_t kSettingLengthInUserUnit = 0x80000000u;
inline constexpr uint64_t kSettingSignedLength = 0x40000000u;

// The option value of the control's bound setting (0 without one).
uint32_t GetControlValue(PrinterContext* ctx, const ControlDescriptor* control);
// Writes an option value into the control's bound setting; no rules run.
// 1 when stored, 0 without a bound setting.
int SetControlValue(PrinterContext* ctx, ControlDescriptor* control, uint32_t value);
// The option value of the setting of a model symbol; out (optional)
// receives its descriptor (null when the context has none).
uint32_t GetSettingOptionValueBySymbol(PrinterContext* ctx, uint16_t symbol, SettingDescriptor** out = nullptr);

// The text of the setting bound to the control with the id (on any page).
// capacity 0: the buffer holds the setting's whole text (as GetSettingText);
// otherwise the text is cut to capacity characters with its terminator.
// Without such a control the buffer is emptied and the result is null.
BYTE* GetControlText(PrinterContext* ctx, uint16_t controlId, WCHAR* buffer, size_t capacity = 0);
// Stores the text into that setting; nothing without such a control.
void SetControlText(PrinterContext* ctx, uint16_t controlId, const WCHAR* text);

// The display text of the current value of the setting of a model symbol,
// cut to size characters with its terminator.
void FormatSettingValueText(PrinterContext* ctx, uint16_t symbol, WCHAR* buffer, int size);

// The pick-list display remap (common/settings/display_remap.h).
using core::RemapDisplayValue;

// Which authentication texts are present, for the bits asked in mask: bit 0
// the user name, bit 1 the password, bit 2 the network key (only in secure
// mode). 0 while the authentication mode is off.
uint32_t GetUserInfoPresence(PrinterContext* ctx, uint32_t mask);
// 1 when the display unit is metric and the paper is the user-defined size.
int IsMetricUserPaper(PrinterContext* ctx);

// The text of a text setting cut to capacity characters (at least 1); the
// setting's address, or null with an empty buffer when it has no storage.
BYTE* ReadSettingTextCut(PrinterContext* ctx, const core::SettingDescriptor* d, WCHAR* buffer, size_t capacity);

}  // namespace ui
