// The module's feature modules: ten rows, each an area of the printing
// preferences with an action, a message and an event procedure. The core
// copies the rows into every context (InitModuleTable) and broadcasts actions
// and events to them; the engine hands window messages to the message
// procedures (DispatchControlEvent).
//
// Calling contract as the modules see it:
// - action (context, code, private block): nonzero when the row performed the
//   code; the broadcast stops at the first nonzero answer. The codes answered
//   by the rows are disjoint.
// - event (context, code, parameter, private block): nonzero stops the
//   broadcast; answers travel in the parameter record.
// - message (context, page, control or null, message, wParam, lParam, private
//   block): at control initialisation, control refresh, a subclassed window's
//   message and a dialog message only an answer of exactly 1 counts; at
//   WM_COMMAND any nonzero answer counts.
#pragma once

#include <cstdint>

#include "common/context/modules.h"
#include "common/settings/setting_table.h"
#include "platform/win32.h"

namespace ui {

// Rows, numbered from 1 in table order.
inline constexpr int kPresetModuleRow = 1;
inline constexpr int kStampModuleRow = 2;
inline constexpr int kQualityModuleRow = 3;
inline constexpr int kFreeSizeModuleRow = 4;
inline constexpr int kChapterModuleRow = 5;
inline constexpr int kOptionModuleRow = 6;
inline constexpr int kTrueTypeModuleRow = 7;
inline constexpr int kStatusModuleRow = 8;
inline constexpr int kLimitationModuleRow = 9;
inline constexpr int kPrintTypeModuleRow = 10;

// The module's table and its count (10), the feature-module hook of the
// core (installed by InstallUiForms).
const core::FeatureModuleEntry* UiFeatureModuleTable(int32_t* count);

// Helpers the modules share.
// The window of a control of a page while the page is shown; null otherwise.
HWND PageItem(const core::PageDescriptor* page, uint16_t controlId);
// Text at the area's left edge, vertically centred, clipped to the area
// (options: ETO_CLIPPED, with ETO_OPAQUE to fill the area too).
void DrawCentredText(HDC dc, const RECT& area, const WCHAR* text, int length, UINT options);

}  // namespace ui
