// The settings summary (see settings_summary.h).
#include "ui64/features/settings_summary.h"

#include <initializer_list>
#include <iterator>

#include "common/context/registry.h"
#include "common/context/strings.h"
#include "common/model/loaded.h"
#include "common/rules/evaluator.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "ui64/engine/choice_kinds.h"
#include "ui64/engine/control_values.h"
#include "ui64/features/option_module.h"

namespace ui {

namespace {

namespace sid = core::sid;
namespace pid = core::pid;
using core::PrinterContext;
using core::SummaryLine;
using core::SummaryLineList;

// The label of the installed-options lines: its caption, then one line for
// each option-rule row whose option is installed.
constexpr uint16_t kOptionRulesLabel = 13442;
// The companion application the job-binding line asks for.
constexpr int kJobBindingCompanion = 2;

// ---- line conditions ---------------------------------------------------------------------

// A setting's stored value compared with a number; setting 0 tests nothing.
struct ValueTest {
    uint16_t setting;
    int32_t value;
};

// The condition of a label: every part that names a setting must hold, in
// this order. A label that recurs within a list has one pair of tests per
// occurrence (counted from the top of the list at every build); an
// occurrence beyond the pairs given has no condition of its own.
struct LineCondition {
    uint16_t label;
    ValueTest equals{};                              // 1: one setting equals a number
    ValueTest both[2]{};                             // 2: two settings equal numbers
    const ValueTest (*perOccurrence)[2] = nullptr;   // 3: per occurrence, one or two settings
    int occurrences = 0;
    ValueTest first{};                               // 4: one setting equals a number and
    uint16_t eitherSetting = 0;                      //    a second one equals either of two
    int32_t either[2]{};
    uint16_t oneOfSetting = 0;                       // 5: a setting is one of up to four numbers
    int32_t oneOf[4]{};
    int oneOfCount = 0;
    uint16_t textSetting = 0;                        // 6: a text setting is not empty
    bool jobBindingCompanion = false;                // 7: the job-binding companion is installed
    uint16_t featureShown = 0;                       // 8: the setting's feature is absent or not hidden
};

constexpr ValueTest kStampKinds[3][2] = {
    {{sid::rdmFuncSelectWaterMark, 1}, {sid::rdmWmKind, 1}},
    {{sid::rdmFuncSelectWaterMark, 1}, {sid::rdmWmKind, 2}},
    {{sid::rdmFuncSelectWaterMark, 1}, {sid::rdmWmKind, 3}},
};
constexpr ValueTest kHeaderFooterItems[3][2] = {
    {{sid::rdmFuncSelectMargin, 1}, {sid::rdmHFFuncSelectDate, 1}},
    {{sid::rdmFuncSelectMargin, 1}, {sid::rdmHFFuncSelectPage, 1}},
    {{sid::rdmFuncSelectMargin, 1}, {sid::rdmHFFuncSelectString, 1}},
};
constexpr ValueTest kNupOn[2][2] = {
    {{sid::rdmFuncSelectNup, 1}, {}},
    {{sid::rdmFuncSelectNup, 1}, {}},
};
constexpr ValueTest kColorMatchingOff[4][2] = {
    {{sid::rdmColorMatching, 0}, {}},
    {{sid::rdmColorMatching, 0}, {}},
    {{sid::rdmColorMatching, 0}, {}},
    {{sid::rdmColorMatching, 0}, {}},
};
constexpr ValueTest kColorMatchingOn[4][2] = {
    {{sid::rdmColorMatching, 1}, {}},
    {{sid::rdmColorMatching, 1}, {}},
    {{sid::rdmColorMatching, 1}, {}},
    {{sid::rdmColorMatching, 1}, {}},
};
constexpr ValueTest kProfileIntents[4][2] = {
    {{sid::rdmColorMatching, 1}, {sid::rdmICMType, 1}},
    {{sid::rdmColorMatching, 1}, {sid::rdmICMType, 1}},
    {{sid::rdmColorMatching, 1}, {sid::rdmICMType, 1}},
    {{sid::rdmColorMatching, 1}, {sid::rdmICMType, 1}},
};

constexpr LineCondition Equals(uint16_t label, uint16_t setting, int32_t value) {
    LineCondition c{label};
    c.equals = {setting, value};
    return c;
}
constexpr LineCondition Both(uint16_t label, ValueTest a, ValueTest b) {
    LineCondition c{label};
    c.both[0] = a;
    c.both[1] = b;
    return c;
}
template <size_t N>
constexpr LineCondition PerOccurrence(uint16_t label, const ValueTest (&rows)[N][2], int count = int(N)) {
    LineCondition c{label};
    c.perOccurrence = rows;
    c.occurrences = count;
    return c;
}
constexpr LineCondition MarginAndShift(uint16_t label, int32_t a, int32_t b) {
    LineCondition c{label};
    c.first = {sid::rdmFuncSelectMargin, 1};
    c.eitherSetting = sid::rdmShiftDir;
    c.either[0] = a;
    c.either[1] = b;
    return c;
}
// The operating system of the device mode is Windows 2000 or later, or
// Windows 98/Me.
constexpr LineCondition OnNewerSystems(LineCondition c) {
    c.oneOfSetting = sid::rdmOSKind;
    c.oneOf[0] = 2;
    c.oneOf[1] = 3;
    c.oneOfCount = 2;
    return c;
}
constexpr LineCondition NotEmpty(uint16_t label, uint16_t setting) {
    LineCondition c{label};
    c.textSetting = setting;
    return c;
}
constexpr LineCondition FeatureShown(uint16_t label, uint16_t setting, bool companion = false) {
    LineCondition c{label};
    c.jobBindingCompanion = companion;
    c.featureShown = setting;
    return c;
}

constexpr ValueTest kStamp1{sid::rdmFuncSelectWaterMark, 1};

// One table for the four lists, by label.
constexpr LineCondition kConditions[] = {
    // Scaling and pages per sheet.
    Equals(1006, sid::rdmScaleType, 3),
    Equals(1007, sid::rdmScaleType, 3),
    Equals(1008, sid::rdmScaleType, 1),
    PerOccurrence(1201, kNupOn),
    Equals(1020, sid::rdmFuncSelectNup, 1),
    // Stamps: text stamps (kind 1), image stamps (2), composite stamps (3).
    PerOccurrence(1021, kStampKinds, 2),
    Both(1022, kStamp1, {sid::rdmWmKind, 1}),
    Both(1023, kStamp1, {sid::rdmWmKind, 1}),
    Both(1024, kStamp1, {sid::rdmWmKind, 1}),
    Both(1025, kStamp1, {sid::rdmWmKind, 1}),
    Both(1026, kStamp1, {sid::rdmWmKind, 1}),
    Both(1027, kStamp1, {sid::rdmWmKind, 1}),
    Both(1028, kStamp1, {sid::rdmWmKind, 1}),
    Both(1029, kStamp1, {sid::rdmWmKind, 1}),
    PerOccurrence(1030, kStampKinds, 2),
    PerOccurrence(1031, kStampKinds, 2),
    PerOccurrence(1032, kStampKinds, 2),
    PerOccurrence(1033, kStampKinds, 3),
    Both(13075, kStamp1, {sid::rdmWmKind, 1}),
    Both(1034, kStamp1, {sid::rdmWmKind, 2}),
    Both(13076, kStamp1, {sid::rdmWmKind, 2}),
    Both(1035, kStamp1, {sid::rdmWmKind, 3}),
    Both(1036, kStamp1, {sid::rdmWmKind, 3}),
    // Header, footer and margins.
    Equals(1037, sid::rdmFuncSelectMargin, 1),
    Equals(1038, sid::rdmFuncSelectMargin, 1),
    Equals(1039, sid::rdmFuncSelectMargin, 1),
    Equals(1040, sid::rdmFuncSelectMargin, 1),
    Equals(1041, sid::rdmFuncSelectMargin, 1),
    Equals(1042, sid::rdmFuncSelectMargin, 1),
    PerOccurrence(1043, kHeaderFooterItems),
    PerOccurrence(1044, kHeaderFooterItems),
    Equals(1045, sid::rdmFuncSelectMargin, 1),
    Equals(1046, sid::rdmFuncSelectMargin, 1),
    MarginAndShift(1047, 1, 3),
    MarginAndShift(1048, 2, 4),
    MarginAndShift(1049, 1, 2),
    MarginAndShift(1050, 3, 4),
    Equals(13077, sid::rdmFuncSelectMargin, 1),
    // Copy protection.
    Equals(13164, sid::rdmFuncSelectCopyProtect, 1),
    Equals(13165, sid::rdmFuncSelectCopyProtect, 1),
    Equals(13166, sid::rdmFuncSelectCopyProtect, 1),
    Equals(13167, sid::rdmFuncSelectCopyProtect, 1),
    Equals(13168, sid::rdmFuncSelectCopyProtect, 1),
    Equals(13169, sid::rdmFuncSelectCopyProtect, 1),
    Equals(13170, sid::rdmFuncSelectCopyProtect, 1),
    Equals(13171, sid::rdmFuncSelectCopyProtect, 1),
    Equals(13172, sid::rdmFuncSelectCopyProtect, 1),
    Equals(13173, sid::rdmFuncSelectCopyProtect, 1),
    Equals(13174, sid::rdmFuncSelectCopyProtect, 1),
    Equals(13175, sid::rdmFuncSelectCopyProtect, 1),
    Equals(13176, sid::rdmFuncSelectCopyProtect, 1),
    Equals(13177, sid::rdmFuncSelectCopyProtect, 1),
    Equals(13178, sid::rdmFuncSelectCopyProtect, 1),
    Equals(13179, sid::rdmFuncSelectCopyProtect, 1),
    // EMF spooling exists on Windows NT 4 only.
    Equals(1057, sid::rdmOSKind, 1),
    // Colour matching and its profiles.
    OnNewerSystems(LineCondition{1103}),
    OnNewerSystems(Both(1104, {sid::rdmColorMatching, 1}, {sid::rdmICMType, 0})),
    PerOccurrence(243, kColorMatchingOff),
    OnNewerSystems(PerOccurrence(1113, kColorMatchingOn)),
    OnNewerSystems(PerOccurrence(1125, kProfileIntents)),
    // Custom paper and print sizes.
    Equals(13379, sid::dmPaperSize, 256),
    Equals(13380, sid::dmPaperSize, 256),
    Equals(13381, sid::dmPaperSize, 256),
    Equals(13383, sid::rdmOutPaperSize, 448),
    Equals(13384, sid::rdmOutPaperSize, 448),
    Equals(13385, sid::rdmOutPaperSize, 448),
    // The print type's own fields.
    Equals(13400, sid::rdmPrnMethod, 5),
    Equals(13386, sid::rdmPrnMethod, 2),
    Equals(13387, sid::rdmPrnMethod, 1),
    Equals(13391, sid::rdmPrnMethod, 3),
    Equals(13392, sid::rdmPrnMethod, 3),
    Equals(13388, sid::rdmPrnMethod, 8),
    Equals(13393, sid::rdmPrnMethod, 8),
    Equals(13389, sid::rdmPrnMethod, 9),
    Equals(13394, sid::rdmPrnMethod, 9),
    Equals(13401, sid::rdmPrnMethod, 9),
    Equals(13390, sid::rdmPrnMethod, 10),
    Equals(13395, sid::rdmPrnMethod, 10),
    Equals(13402, sid::rdmPrnMethod, 10),
    // Job options the model may hide.
    FeatureShown(13420, sid::rdmActionMarge, true),
    FeatureShown(13424, sid::rdmActionOverlay),
    OnNewerSystems(LineCondition{13455}),
    FeatureShown(13460, sid::rdmBalanceMacro),
    // Versions and the user code: an empty line when there is none.
    NotEmpty(13333, sid::rdmSystemVersion),
    NotEmpty(13334, sid::rdmEmulationVersion),
    NotEmpty(13335, sid::rdmUserCode),
};

const LineCondition* FindCondition(uint16_t label) {
    for (const LineCondition& c : kConditions)
        if (c.label == label) return &c;
    return nullptr;
}

bool Holds(PrinterContext* ctx, ValueTest test) {
    return test.setting == 0 || int32_t(core::GetSettingValue(ctx, test.setting)) == test.value;
}

bool TextPresent(PrinterContext* ctx, uint16_t setting) {
    WCHAR first[2] = {};
    ReadSettingTextCut(ctx, core::FindContextSetting(ctx, setting), first, 2);
    return first[0] != 0;
}

bool FeatureNotHidden(PrinterContext* ctx, uint16_t setting) {
    const core::FeatureNode* feature = core::GetFeature(setting, ctx);
    return !feature || !core::IsOptionHidden(feature, 0, ctx);
}

enum class LineTest { Shown, Hidden, EmptyLine };

// Whether the line of a label at its occurrence is shown; kind 6 asks for an
// empty line in place of a hidden one.
LineTest TestLine(PrinterContext* ctx, const LineCondition* c, int occurrence) {
    if (!c) return LineTest::Shown;
    if (!Holds(ctx, c->equals)) return LineTest::Hidden;
    if (!Holds(ctx, c->both[0]) || !Holds(ctx, c->both[1])) return LineTest::Hidden;
    if (c->perOccurrence && occurrence < c->occurrences &&
        (!Holds(ctx, c->perOccurrence[occurrence][0]) || !Holds(ctx, c->perOccurrence[occurrence][1])))
        return LineTest::Hidden;
    if (c->eitherSetting) {
        const auto value = int32_t(core::GetSettingValue(ctx, c->eitherSetting));
        if (!Holds(ctx, c->first) || (value != c->either[0] && value != c->either[1])) return LineTest::Hidden;
    }
    if (c->oneOfSetting) {
        const auto value = int32_t(core::GetSettingValue(ctx, c->oneOfSetting));
        bool found = false;
        for (int i = 0; i < c->oneOfCount; ++i) found = found || value == c->oneOf[i];
        if (!found) return LineTest::Hidden;
    }
    if (c->textSetting && !TextPresent(ctx, c->textSetting)) return LineTest::EmptyLine;
    if (c->jobBindingCompanion && core::IsCompanionAppInstalled(kJobBindingCompanion, ctx) != 1)
        return LineTest::Hidden;
    if (c->featureShown && !FeatureNotHidden(ctx, c->featureShown)) return LineTest::Hidden;
    return LineTest::Shown;
}

// ---- composing -----------------------------------------------------------------------------

// The text being built: every piece is cut to the room left.
struct SummaryWriter {
    WCHAR* text;
    int length = 0;

    int Room() const { return kSummaryChars - length; }
    void Append(const WCHAR* piece) {
        while (*piece && length < kSummaryChars - 1) text[length++] = *piece++;
        text[length] = 0;
    }
    void Caption(PrinterContext* ctx, uint16_t id) {
        core::LoadResourceString(ctx, id, text + length, Room(), 1);
        length += int(core::WideLength(text + length));
    }
    void Value(PrinterContext* ctx, uint16_t symbol) {
        FormatSettingValueText(ctx, symbol, text + length, Room());
        length += int(core::WideLength(text + length));
    }
};

constexpr WCHAR kLineBreak[] = {'\r', '\n', 0};

// The setting whose value text a line shows: the detail while the switch's
// option value is 1 (or without a switch), else the switch.
uint16_t ShownSymbol(PrinterContext* ctx, const SummaryLine& line) {
    if (line.switchSymbol == 0) return line.detailSymbol;
    if (line.detailSymbol == 0 || GetSettingOptionValueBySymbol(ctx, line.switchSymbol) != 1) return line.switchSymbol;
    return line.detailSymbol;
}

// A backslash followed by the letter n becomes CR LF, in place.
void ExpandLineBreaks(WCHAR* text) {
    for (; *text; ++text) {
        if (text[0] == '\\' && text[1] == 'n') {
            text[0] = '\r';
            text[1] = '\n';
            ++text;
        }
    }
}

}  // namespace

const SummaryLineList* GetSummaryLineList(const core::ControlDescriptor* control) {
    // Tag 4 also marks other records (a list's refusal data), and a model's
    // page table may bring extras of its own: only the module's own lists
    // are walked.
    const SummaryLineList* list = GetControlExtra<SummaryLineList>(control);
    for (const SummaryLineList* own : {&core::kPresetSummaryLines, &core::kStatusSummaryLines,
                                       &core::kVersionSummaryLines, &core::kLimitationSummaryLines})
        if (list == own) return list;
    return nullptr;
}

const SummaryLineList* SummaryLineListOfPage(uint16_t pageId) {
    switch (pageId) {
        case pid::kMaintenance: return &core::kPresetSummaryLines;
        case pid::kDialogStatus: return &core::kStatusSummaryLines;
        case pid::kDialogVersion2: return &core::kVersionSummaryLines;
        case pid::kDialogLimitationStatus: return &core::kLimitationSummaryLines;
        default: return nullptr;
    }
}

int ComposeSettingsSummary(PrinterContext* ctx, const SummaryLineList* list, bool multiline, WCHAR* text) {
    if (!text) return 0;
    text[0] = 0;
    if (!ctx || !list || !list->lines || list->count <= 0) return 0;
    SummaryWriter out{text};
    // Occurrences so far of the labels with a condition per occurrence.
    int seen[std::size(kConditions)] = {};
    for (int i = 0; i < list->count; ++i) {
        const SummaryLine& line = list->lines[i];
        const LineCondition* condition = FindCondition(line.label);
        int occurrence = 0;
        if (condition && condition->perOccurrence) occurrence = seen[condition - kConditions]++;
        const LineTest test = TestLine(ctx, condition, occurrence);
        if (test == LineTest::EmptyLine) out.Append(kLineBreak);
        if (test != LineTest::Shown) continue;
        if (line.label == kOptionRulesLabel) {
            out.Caption(ctx, line.label);
            out.Append(kLineBreak);
            // The options dialog's rules: each installed option by its caption.
            for (const OptionRuleRow* row = GetOptionRuleTable(OptionModelClass(ctx)); row && row->key; ++row) {
                if (!IsOptionRuleOn(ctx, row)) continue;
                out.Caption(ctx, row->key);
                out.Append(kLineBreak);
            }
            continue;
        }
        out.Caption(ctx, line.label);
        if (const uint16_t symbol = ShownSymbol(ctx, line)) out.Value(ctx, symbol);
        if (i == list->count - 1) break;
        out.Append(kLineBreak);
        if (out.Room() < kSummaryReserve) {
            out.Append(kSummaryCutMark);
            break;
        }
    }
    if (multiline) ExpandLineBreaks(text);
    return out.length;
}

void BuildSettingsSummary(PrinterContext* ctx, core::PageDescriptor*, core::ControlDescriptor* control) {
    const SummaryLineList* list = GetSummaryLineList(control);
    HWND window = control ? static_cast<HWND>(control->window) : nullptr;
    if (!ctx || !list || !window) return;
    auto* text = static_cast<WCHAR*>(core::AllocZeroed(kSummaryChars * sizeof(WCHAR)));
    auto* shown = static_cast<WCHAR*>(core::AllocZeroed(kSummaryChars * sizeof(WCHAR)));
    if (text && shown) {
        const bool multiline = (GetWindowLongW(window, GWL_STYLE) & ES_MULTILINE) != 0;
        ComposeSettingsSummary(ctx, list, multiline, text);
        GetWindowTextW(window, shown, kSummaryChars);
        if (!core::SameText(text, shown)) SetWindowTextW(window, text);
    }
    core::FreeMemory(shown);
    core::FreeMemory(text);
}

}  // namespace ui
