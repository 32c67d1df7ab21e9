// The line lists of the four settings-summary controls: the preset
// maintenance dialog (1007/2148), the status dialog (1020/2248), the version
// dialog (4027/3086) and the limitation-status dialog (4032/3164). Each list
// is the typed extra data of its control in the static page table; the user
// interface's summary builder (ui64/features/settings_summary.h) walks it.
#pragma once

#include <cstdint>

namespace core {

// One line: the resource string of its caption, the model symbol of a
// setting whose option value chooses what is shown (0 none) and the model
// symbol of the setting whose value text is shown (0 none).
struct SummaryLine {
    std::uint16_t label;
    std::uint16_t switchSymbol;
    std::uint16_t detailSymbol;
};
static_assert(sizeof(SummaryLine) == 6);

// The typed extra record of a summary control (tag 4): the count of lines
// and the lines in display order.
struct SummaryLineList {
    static constexpr std::uint16_t kTag = 4;
    std::uint16_t tag;
    std::int16_t count;
    std::uint32_t zero;
    const SummaryLine* lines;
};
static_assert(sizeof(SummaryLineList) == 16);

extern const SummaryLineList kPresetSummaryLines;      // 80 lines
extern const SummaryLineList kStatusSummaryLines;      // 69 lines
extern const SummaryLineList kVersionSummaryLines;     // 10 lines
extern const SummaryLineList kLimitationSummaryLines;  // 191 lines

}  // namespace core
