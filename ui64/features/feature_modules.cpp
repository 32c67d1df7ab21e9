// The module's table of feature modules.
#include "ui64/features/feature_modules.h"

#include <array>

#include "common/context/modules.h"
#include "ui64/features/chapter_module.h"
#include "ui64/features/cmm_module.h"
#include "ui64/features/free_size_module.h"
#include "ui64/features/limitation_lock_module.h"
#include "ui64/features/option_module.h"
#include "ui64/features/preset_module.h"
#include "ui64/features/print_type_module.h"
#include "ui64/features/stamp_module.h"
#include "ui64/features/status_module.h"
#include "ui64/features/ttfont_module.h"

namespace ui {

namespace {

// The rows start from the core's rules procedures, shared with the
// settings-rules module: the empty procedures, the stamp, quality, free-size,
// chapter, TrueType, limitation and print-type procedures, which perform the
// settings side of each action and event. Each row's procedures of the user
// interface then take their slots; a message procedure answers 0 for a
// message it does not handle, so the control kinds' handlers do the work.
std::array<core::FeatureModuleEntry, core::kFeatureModuleCount> BuildUiModuleTable() {
    int32_t count = 0;
    const core::FeatureModuleEntry* rows = core::CoreFeatureModuleTable(&count);
    std::array<core::FeatureModuleEntry, core::kFeatureModuleCount> table{};
    for (int i = 0; i < core::kFeatureModuleCount && i < count; ++i) table[size_t(i)] = rows[i];
    // The module's own procedures, one row at a time.
    table[kStampModuleRow - 1].messageProc = StampModuleMessage;
    table[kStampModuleRow - 1].eventProc = StampModuleEvent;
    table[kTrueTypeModuleRow - 1].messageProc = TTFontModuleMessage;
    table[kQualityModuleRow - 1].actionProc = QualityModuleAction;
    table[kQualityModuleRow - 1].messageProc = QualityModuleMessage;
    table[kFreeSizeModuleRow - 1].actionProc = FreeSizeModuleAction;
    table[kFreeSizeModuleRow - 1].messageProc = FreeSizeModuleMessage;
    // Covers and chapters.
    table[kChapterModuleRow - 1].actionProc = ChapterModuleAction;
    table[kChapterModuleRow - 1].messageProc = ChapterModuleMessage;
    table[kChapterModuleRow - 1].eventProc = ChapterModuleEvent;
    // Print type and miscellaneous dialogs.
    table[kPrintTypeModuleRow - 1].actionProc = PrintTypeModuleAction;
    table[kPrintTypeModuleRow - 1].messageProc = PrintTypeModuleMessage;
    table[kPrintTypeModuleRow - 1].eventProc = PrintTypeModuleEvent;
    // Limitation locks.
    table[kLimitationModuleRow - 1].actionProc = LimitationModuleAction;
    table[kLimitationModuleRow - 1].messageProc = LimitationModuleMessage;
    table[kLimitationModuleRow - 1].eventProc = LimitationModuleEvent;
    // Installable options and trays.
    table[kOptionModuleRow - 1].messageProc = OptionModuleMessage;
    // Presets.
    table[kPresetModuleRow - 1].messageProc = PresetModuleMessage;
    table[kPresetModuleRow - 1].eventProc = PresetModuleEvent;
    // The status dialog's settings summary.
    table[kStatusModuleRow - 1].messageProc = StatusModuleMessage;
    return table;
}

}  // namespace

HWND PageItem(const core::PageDescriptor* page, uint16_t controlId) {
    return page && page->window ? GetDlgItem(page->window, controlId) : nullptr;
}

void DrawCentredText(HDC dc, const RECT& area, const WCHAR* text, int length, UINT options) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text, length, &size);
    const int y = area.top + ((area.bottom - area.top) - size.cy) / 2;
    ExtTextOutW(dc, area.left, y, options, &area, text, UINT(length), nullptr);
}

const core::FeatureModuleEntry* UiFeatureModuleTable(int32_t* count) {
    static const auto table = BuildUiModuleTable();
    if (count) *count = core::kFeatureModuleCount;
    return table.data();
}

}  // namespace ui
