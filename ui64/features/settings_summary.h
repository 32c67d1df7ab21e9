// The settings summary: the current settings as a read-only, multi-line text
// in the summary controls of four dialogs (preset maintenance 1007/2148,
// status 1020/2248, version 4027/3086, limitation status 4032/3164). Each
// control carries its line list (core::SummaryLineList, typed extra tag 4);
// a line shows its caption and the value text of a setting, and is shown
// only while its label's condition holds. The text is rebuilt at every
// refresh and paint of the control and set only when it changed. The status
// module (status_module.h) builds the status dialog's.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/settings/setting_table.h"
#include "common/settings/summary_lines.h"
#include "platform/win32.h"

namespace ui {

// Characters of the summary text with its terminator.
inline constexpr int kSummaryChars = 10240;
// Building stops, with kSummaryCutMark after the last line break, once fewer
// characters than this are left free.
inline constexpr int kSummaryReserve = 256;
// Five KATAKANA MIDDLE DOTs and "etc".
inline constexpr WCHAR kSummaryCutMark[] = {0x30FB, 0x30FB, 0x30FB, 0x30FB, 0x30FB, 'e', 't', 'c', 0};

// The line list a summary control carries (one of the four lists above);
// null for any other control or record.
const core::SummaryLineList* GetSummaryLineList(const core::ControlDescriptor* control);
// The line list of a summary dialog by page id (1007, 1020, 4027, 4032), as
// the static page table gives it; null for another page.
const core::SummaryLineList* SummaryLineListOfPage(uint16_t pageId);

// Composes the summary of a line list under the context's settings into
// text (kSummaryChars characters): the shown lines joined by "\r\n", the
// last entry without one. With multiline, every backslash followed by the
// letter n becomes a carriage return and a line feed. Returns the length.
int ComposeSettingsSummary(core::PrinterContext* ctx, const core::SummaryLineList* list, bool multiline, WCHAR* text);

// Builds the summary of a summary control into its window: nothing without
// a line list or a window, or when a work buffer cannot be allocated (the
// control keeps its text); the window text is set only when it differs.
void BuildSettingsSummary(core::PrinterContext* ctx, core::PageDescriptor* page, core::ControlDescriptor* control);

}  // namespace ui
