// Shared services of the application interface: value tables, feature and
// option queries through the rules, the device-mode routines the status
// dispatcher and the device-mode requests share, and the checks of texts and
// file names taken from a caller's record.
#include <cstring>

#include "common/context/hooks.h"
#include "common/devmode/allowed_tables.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/devmode/paper_geometry.h"
#include "common/devmode/public_fields.h"
#include "common/model/loaded.h"
#include "common/rules/evaluator.h"
#include "common/context/ini.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/persist/printer_data_store.h"
#include "common/settings/setting_ids.h"
#include "common/context/strings.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "platform/win32.h"

namespace vimbar {

using namespace core::sid;

namespace {

// Seven entries, each led by the number that FindColourEntry matches. GetColourTable reports the
// count from the array size, so a row added here is counted without further change.
const ColourEntry kColours[] = {{0, 0, 0, 0},     {1, 255, 0, 0},   {2, 0, 255, 0},  {3, 0, 0, 255},
                                {4, 0, 255, 255}, {5, 255, 0, 255}, {6, 255, 255, 0}};
// Four kinds, and GetWatermarkKindTable reports that count as a fixed 4, so both must change
// together.
const uint32_t kWatermarkKinds[] = {1, 2, 3, 128};
// Mutable on purpose: MarkOfferedLoadShares sets the offered field of row i when option
// kLoadShareOptions[i] is offered. Rows and options are paired by index, so the order of the two
// arrays must match. The shown code only ever sets the field to 1.
LoadShareRow g_loadShares[] = {{0, 0, 0}, {0, 16, 0}, {1, 1, 0}, {1, 17, 0}, {2, 2, 0}, {3, 18, 0}};
// The rdmLoadShare option tested for each row.
const uint16_t kLoadShareOptions[] = {2669, 2672, 2670, 2673, 2671, 2674};
// Looked up by position over all 32 slots, so entries cannot be removed or reordered without
// shifting every later index. A 0 slot has no tray id.
const uint32_t kTrayIds[32] = {1, 3, 2, 256, 261, 262, 263, 0,   0,   0,   0,   0, 0, 298, 295, 296,
                               287, 288, 289, 290, 0, 0, 0, 0, 0, 11, 0, 4, 4, 286, 0, 0};

// One row per object-dependent setting: the page and control it belongs to, the shared setting,
// and its text, line and image variants.
struct ObjectSettingRow {
    uint16_t page, control;
    int16_t setting, text, line, image;
};
// Some settings appear twice under different controls. MapToObjectSetting stops at the first row
// whose setting matches, and duplicate rows carry the same variants, so the result is the same
// either way.
const ObjectSettingRow kObjectSettings[] = {
    {1021, 2258, rdmDitherType, wdmDitherTypeText, wdmDitherTypeLine, wdmDitherTypeImage},
    {1021, 2256, rdmColorMatchingMode, wdmColorMatchingText, wdmColorMatchingLine, wdmColorMatchingImage},
    {1021, 2260, rdmColorMode, wdmColorModeText, wdmColorModeLine, wdmColorModeImage},
    {1021, 2574, rdmICMIntent, wdmICMIntentText, wdmICMIntentLine, wdmICMIntentImage},
    {1021, 2820, rdmQualityFuncColorRevision, wdmQualityFuncTextColorRevision, wdmQualityFuncLineColorRevision,
     wdmQualityFuncImageColorRevision},
    {1038, 2264, rdmBrightness, wdmBrightnessText, wdmBrightnessLine, wdmBrightnessImage},
    {1038, 2267, rdmContrast, wdmContrastText, wdmContrastLine, wdmContrastImage},
    {1038, 2270, rdmSaturation, wdmSaturationText, wdmSaturationLine, wdmSaturationImage},
    {1038, 2273, rdmColorBalanceR, wdmColorBalanceRText, wdmColorBalanceRLine, wdmColorBalanceRImage},
    {1038, 2275, rdmColorBalanceG, wdmColorBalanceGText, wdmColorBalanceGLine, wdmColorBalanceGImage},
    {1038, 2277, rdmColorBalanceB, wdmColorBalanceBText, wdmColorBalanceBLine, wdmColorBalanceBImage},
    {1038, 2263, rdmBrightness, wdmBrightnessText, wdmBrightnessLine, wdmBrightnessImage},
    {1038, 2266, rdmContrast, wdmContrastText, wdmContrastLine, wdmContrastImage},
    {1038, 2269, rdmSaturation, wdmSaturationText, wdmSaturationLine, wdmSaturationImage},
    {1038, 2272, rdmColorBalanceR, wdmColorBalanceRText, wdmColorBalanceRLine, wdmColorBalanceRImage},
    {1038, 2274, rdmColorBalanceG, wdmColorBalanceGText, wdmColorBalanceGLine, wdmColorBalanceGImage},
    {1038, 2276, rdmColorBalanceB, wdmColorBalanceBText, wdmColorBalanceBLine, wdmColorBalanceBImage},
};

// The ANSI code page's lead bytes (Windows-1252 has none; other code pages may).
bool IsLead(char c) { return IsDBCSLeadByte(BYTE(c)) != 0; }

}  // namespace

const ColourEntry* GetColourTable(int* count) {
    if (count) *count = int(sizeof kColours / sizeof kColours[0]);
    return kColours;
}
// Only the low byte of number is compared, so 0x103 finds entry 3 just as 3 does. Null when no
// entry matches.
const ColourEntry* FindColourEntry(uint32_t number) {
    for (const ColourEntry& e : kColours)
        if (e.number == (number & 0xFF)) return &e;
    return nullptr;
}
const uint32_t* GetWatermarkKindTable(int* count) {
    if (count) *count = 4;
    return kWatermarkKinds;
}
// Handed out mutable so that callers see the offered marks written by MarkOfferedLoadShares.
LoadShareRow* GetLoadShareTable(int* count) {
    if (count) *count = 6;
    return g_loadShares;
}
// IsOptionNotOffered returning 0 means the option is offered, and only then is the row marked.
void MarkOfferedLoadShares(PrinterContext* ctx) {
    for (int i = 0; i < 6; ++i)
        if (core::IsOptionNotOffered(rdmLoadShare, kLoadShareOptions[i], ctx) == 0) g_loadShares[i].offered = 1;
}
const uint32_t* GetTrayIdTable(int* count) {
    if (count) *count = 32;
    return kTrayIds;
}

// object 0 picks the text variant, 1 the line variant and 2 the image variant. For example,
// rdmContrast with object 1 gives wdmContrastLine. Any other object, or a setting with no row,
// returns the setting unchanged.
int16_t MapToObjectSetting(int16_t setting, int object) {
    for (const ObjectSettingRow& r : kObjectSettings) {
        if (r.setting != setting) continue;
        return object == 0 ? r.text : object == 1 ? r.line : object == 2 ? r.image : setting;
    }
    return setting;
}

// Per-object variants apply only while rdmAdjustMode is 1, and rdmAdjustObject chooses the object.
int16_t ResolveAdjustSetting(PrinterContext* ctx, int16_t setting) {
    if (core::GetSettingValue(ctx, rdmAdjustMode) != 1) return setting;
    return MapToObjectSetting(setting, int(core::GetSettingValue(ctx, rdmAdjustObject)));
}

// ---- features and options ---------------------------------------------------------------

const core::FeatureNode* FindControlFeatureNode(PrinterContext* ctx, int16_t setting) {
    // Null context or a setting id of 0 or below gives no feature.
    if (!ctx || setting <= 0) return nullptr;
    // Prefers the feature behind the page control linked to the setting, which can differ from the
    // setting's own feature. That path needs a link with page and control ids, a page carrying
    // either bit of 0x21, the control, and a feature for its symbol.
    const core::SettingControlLink* link =
        core::FindSettingControlLink(core::GetSettingControlLinks(), core::GetSettingControlLinkCount(), setting);
    if (link && link->pageId && link->controlId && ctx->pageTable) {
        core::PageDescriptor* page = core::FindPage(ctx->pageTable, int16_t(link->pageId));
        if (page && (page->flags & 0x21)) {
            core::ControlDescriptor* control = core::FindControl(ctx->pageTable, page, int16_t(link->controlId));
            if (control) {
                const core::FeatureNode* node = core::GetFeatureBySymbol(control->symbol, ctx);
                if (node) return node;
            }
        }
    }
    // Every failed step of the linked lookup lands here, on the feature found by the setting id
    // itself.
    return core::GetFeature(uint16_t(setting), ctx);
}

// Walks the whole feature list rather than stopping at the first match, so every node with this
// setting id has its transacts applied, in list order.
void RunSettingRules(PrinterContext* ctx, int16_t setting) {
    if (!ctx || !ctx->modelImage || setting <= 0) return;
    for (core::FeatureNode* n = core::HeaderFeatureList(core::ImageHeader(ctx->modelImage)); n; n = n->next)
        if (n->settingId == uint16_t(setting)) core::ApplyFeatureTransacts(n, ctx);
}

// Returns 1 only when a control with the feature's symbol exists (searched without naming a page)
// and the feature's option 0 is not hidden.
int IsFeatureOnPage(PrinterContext* ctx, int16_t setting) {
    const core::FeatureNode* node = core::GetFeature(uint16_t(setting), ctx);
    if (!node || !ctx->pageTable) return 0;
    if (!core::FindControlBySymbol(ctx->pageTable, nullptr, node->symbol)) return 0;
    return core::IsOptionHidden(node, 0, ctx) == 0 ? 1 : 0;
}

// The feature must exist by its own id, but the hidden and disabled tests use the control-aware
// node. With flags 0 the answer is 1 whenever both lookups succeed.
int IsOptionUsable(PrinterContext* ctx, int16_t setting, uint16_t option, int flags) {
    if (!core::FindFeature(uint16_t(setting), ctx)) return 0;
    const core::FeatureNode* node = FindControlFeatureNode(ctx, setting);
    if (!node) return 0;
    if ((flags & kUsableNotHidden) && core::IsOptionHidden(node, option, ctx)) return 0;
    if ((flags & kUsableNotDisabled) && core::IsOptionDisabled(node, option, ctx)) return 0;
    return 1;
}

// Same test as IsFeatureOnPage, except that the control must be found on the named page; an
// unknown page gives 0.
int IsFeatureOnGivenPage(PrinterContext* ctx, int16_t setting, int16_t pageId) {
    const core::FeatureNode* node = core::GetFeature(uint16_t(setting), ctx);
    if (!node || !ctx->pageTable) return 0;
    core::PageDescriptor* page = core::FindPage(ctx->pageTable, pageId);
    if (!page || !core::FindControlBySymbol(ctx->pageTable, page, node->symbol)) return 0;
    return core::IsOptionHidden(node, 0, ctx) == 0 ? 1 : 0;
}

namespace {

// A control of a page, found by its id or (bySymbol) by its symbol, usable
// as the flags ask.
int IsPageControlUsable(PrinterContext* ctx, int16_t pageId, int16_t key, bool bySymbol, int flags) {
    // The control's exclusive option 0 decides hidden and disabled. A control whose symbol is 0
    // counts as missing.
    if (!ctx || !ctx->pageTable) return 0;
    core::PageDescriptor* page = core::FindPage(ctx->pageTable, pageId);
    core::ControlDescriptor* control = nullptr;
    if (page)
        control = bySymbol ? core::FindControlBySymbol(ctx->pageTable, page, key)
                           : core::FindControl(ctx->pageTable, page, key);
    if (!control || !control->symbol) return 0;
    if ((flags & kUsableNotHidden) && core::IsExclusiveOptionHidden(control->symbol, 0, ctx) != 0) return 0;
    if ((flags & kUsableNotDisabled) && core::IsExclusiveOptionDisabled(control->symbol, 0, ctx) != 0) return 0;
    return 1;
}

}  // namespace

int IsControlUsable(PrinterContext* ctx, int16_t pageId, int16_t controlId, int flags) {
    return IsPageControlUsable(ctx, pageId, controlId, false, flags);
}

int IsSymbolControlUsable(PrinterContext* ctx, int16_t pageId, int16_t symbol, int flags) {
    return IsPageControlUsable(ctx, pageId, symbol, true, flags);
}

// Maps a stored value back to the option id whose list item holds it. Only items with their flag
// set can match, and a missing list item ends the search with 0.
uint32_t FindOptionByValue(PrinterContext* ctx, int16_t setting, uint32_t value) {
    const core::FeatureNode* node = FindControlFeatureNode(ctx, setting);
    if (!node) return 0;
    // Features that are neither pick-one nor carry bit 0x0001 are not searched. They answer
    // 0xFFFF0000 when bit 0x8000 is set and 0 otherwise.
    if (core::TypeShape(node->type) != core::kTypePickOne && !(node->type & 0x0001))
        return (node->type & 0x8000) ? 0xFFFF0000u : 0;
    if (!core::IsListType(node->type)) return 0;
    for (const core::OptionEntry* o = static_cast<const core::OptionEntry*>(node->optionData); o; o = o->next) {
        const core::OptionListItem* item = core::FindListItemById(setting, o->option);
        if (!item) return 0;
        if (item->flag && item->stored == value) return o->option;
    }
    return 0;
}

namespace {

// Walks the options of a list setting's control-aware feature (flag 1:
// leaving out hidden and disabled ones), calling take(position, option,
// value) for each kept one; the count, or -1 without a list feature, with a
// missing or disabled list item, or when none was kept.
template <class Take>
int WalkListOptions(PrinterContext* ctx, int16_t setting, int flags, Take take) {
    const core::FeatureNode* node = FindControlFeatureNode(ctx, setting);
    if (!node || !core::IsListType(node->type) || !node->optionData) return -1;
    int count = 0;
    for (const core::OptionEntry* o = static_cast<const core::OptionEntry*>(node->optionData); o; o = o->next) {
        const core::OptionListItem* item = core::FindListItemById(setting, o->option);
        // A missing or unflagged item aborts with -1 even after take has already run for earlier
        // options, so output buffers can be partly filled on failure.
        if (!item || !item->flag) return -1;
        // Skipped options do not advance count, so kept options sit at dense positions. With
        // options A, B and C where B is hidden, A goes to 0, C to 1, and the result is 2.
        if ((flags & 1) &&
            (core::IsOptionHidden(node, o->option, ctx) || core::IsOptionDisabled(node, o->option, ctx)))
            continue;
        take(count, o->option, uint16_t(item->stored));
        ++count;
    }
    // Zero kept options also report -1, so callers never see a count of 0.
    return count > 0 ? count : -1;
}

}  // namespace

// With values null the walk only counts. Each stored value is written widened to 32 bits at its
// dense position.
int ListOptionValuesFiltered(PrinterContext* ctx, uint32_t* values, int16_t setting, int flags) {
    return WalkListOptions(ctx, setting, flags, [&](int n, uint16_t, uint16_t value) {
        if (values) values[n] = value;
    });
}

int ListOptionValues(PrinterContext* ctx, uint32_t* values, int16_t setting) {
    return ListOptionValuesFiltered(ctx, values, setting, 0);
}

int ListOptionNamesFiltered(PrinterContext* ctx, char* names, int width, int16_t setting, int flags) {
    // Each name takes a slot of width bytes including its terminator, so a zero width cannot hold
    // even an empty name.
    if (names && width < 1) return -1;
    return WalkListOptions(ctx, setting, flags, [&](int n, uint16_t option, uint16_t) {
        if (!names) return;
        // The option's text (its id is the string id) in the ANSI code page,
        // cut to the slot; the rest of the slot is left alone.
        WCHAR text[kNameTextChars] = {};
        core::LoadResourceString(ctx, option, text, kNameTextChars, 1);
        char ansi[2 * kNameTextChars + 1] = {};
        // A failed conversion leaves an empty name in the slot rather than failing the whole list.
        if (WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, int(sizeof ansi), nullptr, nullptr) <= 0) ansi[0] = 0;
        // Whole characters only: a double-byte character that does not fit
        // is left out with what follows it.
        int length = 0;
        // The loop keeps at most width-1 bytes. With width 5 and a lead byte at offset 3, 3+2
        // exceeds 4, so the name stops at 3 bytes.
        while (ansi[length]) {
            const int step = IsLead(ansi[length]) && ansi[length + 1] ? 2 : 1;
            if (length + step > width - 1) break;
            length += step;
        }
        // Slot n starts at n*width bytes, so the caller's buffer must hold count*width bytes.
        char* slot = names + size_t(n) * size_t(width);
        std::memcpy(slot, ansi, size_t(length));
        slot[length] = 0;
    });
}

int ListOptionNames(PrinterContext* ctx, char* names, int width, int16_t setting) {
    return ListOptionNamesFiltered(ctx, names, width, setting, 0);
}

// Returns 1 when the data file has a non-empty value for the rdmWmKind key in the stamp section
// for the current language. It needs the data file path and the key name.
int IsScratchStampPresent(PrinterContext* ctx) {
    const WCHAR* ini = core::GetDataIniPath(ctx);
    const WCHAR* key = ctx && ctx->settingTable ? core::GetSettingKeyName(ctx->settingTable, rdmWmKind) : nullptr;
    if (!ini || !*ini || !key) return 0;
    WCHAR section[64] = TEXT("Stamp256");
    const WCHAR* code = core::GetLanguageCode(ctx);
    // The language code is appended after the 8 characters of the section name, and 56 fills the
    // 64-character buffer with its terminator. Code xx gives section Stamp256xx.
    if (code) lstrcpynW(section + 8, code, 56);
    WCHAR value[64] = {};
    // The empty default yields a length of 0, so a missing key or section reads as absent.
    return core::IniReadString(section, key, TEXT(""), value, 63, ini) > 0 ? 1 : 0;
}

int IsPatternStampEnabled(PrinterContext* ctx) { return IsApiFunctionEnabled(ctx, kApiSwitchPatternStamp); }
int IsPixelBlackModeListed(PrinterContext* ctx) { return IsApiFunctionEnabled(ctx, kApiSwitchPixelBlackMode); }
int IsReportedSwitchOn(PrinterContext* ctx) { return IsApiFunctionEnabled(ctx, kApiSwitchReported); }

// Needs an interface level above 16 as well as the switch; lower levels always answer 0.
int IsSpecialSwitchOn(PrinterContext* ctx) {
    return GetApiLevel() > 16 && IsApiFunctionEnabled(ctx, kApiSwitchSpecialCapability) ? 1 : 0;
}

// Needs level 18 or higher before the lock is consulted.
int IsHeaderFooterLockOn(PrinterContext* ctx) {
    return GetApiLevel() >= 18 && core::IsHeaderFooterLocked(ctx) ? 1 : 0;
}

// Both conditions are needed: the user macro is switched on and rdmUserPrintMacro holds exactly
// 160.
int IsUserMacroActive(PrinterContext* ctx) {
    return core::GetSettingValue(ctx, rdmUseUserMacro) != 0 && core::GetSettingValue(ctx, rdmUserPrintMacro) == 160;
}

int IsTerminalSession(PrinterContext* ctx) { return core::GetSettingValue(ctx, rdmTSE) != 0; }

// Returns 1 when the feature's active alert maps to a message whose string id equals message. In
// mode 1 the value is written into the setting before the alert is evaluated; other modes test the
// setting as it stands.
int IsAlertForValue(PrinterContext* ctx, int16_t setting, uint16_t message, int32_t value, int mode) {
    core::SettingDescriptor* d = nullptr;
    const core::SettingWord previous = core::GetSettingValue(ctx, uint16_t(setting), &d);
    if (mode == 1) core::SetSettingValue(ctx, uint16_t(setting), uint32_t(value));
    const core::FeatureNode* node = core::GetFeature(uint16_t(setting), ctx);
    const uint16_t alert = node ? core::GetActiveAlert(node, ctx) : 0;
    if (alert) {
        const core::MessageEntry* entry = core::FindMessage(alert);
        if (entry && entry->stringId == message) {
            // On a match in mode 1 the value the setting held before is put back.
            if (mode == 1) core::SetSettingValue(ctx, uint16_t(setting), previous);
            return 1;
        }
    }
    return 0;
}

// ---- device-mode routines ---------------------------------------------------------------------

void RederivePaperDims(PrinterContext* ctx) {
    // Resolution is spread before the paper is derived. The paper comes from the device mode's own
    // length and width when both field bits are set, and from the paper size setting otherwise.
    // The output paper size is applied in both cases.
    core::SpreadResolution(ctx);
    BYTE* dm = ctx->devmode;
    const uint32_t fields = core::ReadLe32(dm + core::dmo::Fields);
    if ((fields & (core::kDmPaperLength | core::kDmPaperWidth)) == (core::kDmPaperLength | core::kDmPaperWidth))
        core::PaperDimsFromDevmode(dm, ctx);
    else
        core::ApplyPaperSize(uint32_t(core::GetSettingValue(ctx, dmPaperSize)), dmPaperSize, ctx, dm);
    core::ApplyOutputPaperSize(uint32_t(core::GetSettingValue(ctx, rdmOutPaperSize)), rdmOutPaperSize, ctx, dm);
}

// Action 1 recomputes paper and scale. Any other action goes to the module dispatcher, cut to 16
// bits.
void RecomputePaperOrDispatch(PrinterContext* ctx, int action) {
    if (action == 1) core::RecomputePaperAndScale(ctx, 1);
    else core::DispatchModuleAction(ctx, uint16_t(action));
}

// A shift margin range exists only when the rdmShiftMarginY feature is of numeric shape.
int HasShiftMarginRange(PrinterContext* ctx) {
    const core::FeatureNode* node = core::FindFeature(rdmShiftMarginY, ctx);
    return node && core::TypeShape(node->type) == core::kTypeNumeric ? 1 : 0;
}

// Without that range, the shift direction and X margin go back to their feature defaults. The Y
// margin is left as it is.
void ResetShiftMarginIfUnsupported(PrinterContext* ctx) {
    if (HasShiftMarginRange(ctx)) return;
    core::SettingDescriptor* d = core::FindContextSetting(ctx, rdmShiftDir);
    if (d) core::WriteSettingOptionValue(ctx, d, uint32_t(core::GetFeatureDefault(rdmShiftDir, ctx)));
    d = core::FindContextSetting(ctx, rdmShiftMarginX);
    if (d) core::WriteSettingOptionValue(ctx, d, uint32_t(core::GetFeatureDefault(rdmShiftMarginX, ctx)));
}

// The direction returns to its feature default, and the twelve listed margin, header-footer, edge,
// crop and creep settings are zeroed outright rather than defaulted.
void ResetShiftAndCreep(PrinterContext* ctx) {
    core::SettingDescriptor* d = core::FindContextSetting(ctx, rdmShiftDir);
    if (d) core::WriteSettingOptionValue(ctx, d, uint32_t(core::GetFeatureDefault(rdmShiftDir, ctx)));
    const uint16_t cleared[] = {rdmShiftMarginX,         rdmShiftMarginY,      rdmMarginOdd,
                                rdmMarginEven,           rdmHFFuncSelectDate,  rdmHFFuncSelectPage,
                                rdmHFFuncSelectString,   rdmFunc2SelectEdgeCorner, rdmFuncSelectCrops,
                                rdmFuncSelectCropsFirst, rdmCreepMarginInside, rdmCreepMarginOutside};
    for (uint16_t id : cleared) core::SetSettingValue(ctx, id, 0);
}

void MergeKeepingPaperDims(PrinterContext* ctx, const BYTE* devmode) {
    // Without a caller's device mode, the context's own device mode is merged back in with the
    // reapply flag, from a separate copy so the source is not the ctx->devmode buffer itself.
    const uint32_t flags = devmode ? core::kMergeApplicationDevmode : core::kMergeApplicationReapply;
    BYTE* copy = nullptr;
    const BYTE* source = devmode;
    if (!source) {
        copy = static_cast<BYTE*>(core::AllocZeroed(core::kDevmodeTotalSize));
        if (!copy) return;
        std::memcpy(copy, ctx->devmode, core::kDevmodeTotalSize);
        source = copy;
    }
    // Fields, width and length are read from the source before the merge, because the kept
    // dimensions must be the caller's and not what the merge produces.
    const uint32_t fields = core::ReadLe32(source + core::dmo::Fields);
    const uint16_t width = core::ReadLe16(source + core::dmo::PaperWidth);
    const uint16_t length = core::ReadLe16(source + core::dmo::PaperLength);
    // The caller's length and width are kept over the paper id the merge
    // derived only where the printer takes a user size: elsewhere the merge
    // gave the paper the job prints, and the answer names that paper.
    const bool keep = (fields & (core::kDmPaperLength | core::kDmPaperWidth)) ==
                          (core::kDmPaperLength | core::kDmPaperWidth) &&
                      width && length && core::OffersUserSize(ctx);
    // A caller's device mode comes without a size: it may be at most a whole
    // device mode of this driver, whatever its header claims.
    size_t bytes = size_t(core::ReadLe16(source + core::dmo::Size)) + core::ReadLe16(source + core::dmo::DriverExtra);
    // For example, a header claiming 220 bytes plus a large driver extra beyond kDevmodeTotalSize
    // is cut to kDevmodeTotalSize bytes.
    if (bytes > size_t(core::kDevmodeTotalSize)) bytes = core::kDevmodeTotalSize;
    core::MergeDevmode(ctx, source, bytes, flags);
    // The caller's width and length are written back, and the fields are set to claim length and
    // width but not paper size, so later derivation uses the dimensions instead of a paper id.
    if (keep) {
        BYTE* dm = ctx->devmode;
        uint32_t f = core::ReadLe32(dm + core::dmo::Fields);
        f = (f | core::kDmPaperLength | core::kDmPaperWidth) & ~core::kDmPaperSize;
        core::WriteLe32(dm + core::dmo::Fields, f);
        core::WriteLe16(dm + core::dmo::PaperWidth, width);
        core::WriteLe16(dm + core::dmo::PaperLength, length);
    }
    // Media-type transacts run once for each link row naming rdmMediaType, so two such rows apply
    // them twice.
    const core::SettingControlLink* links = core::GetSettingControlLinks();
    for (int i = 0; i < core::GetSettingControlLinkCount(); ++i)
        if (links[i].settingId == rdmMediaType)
            core::ApplyFeatureTransacts(FindControlFeatureNode(ctx, rdmMediaType), ctx);
    core::FreeMemory(copy);
}

// Keeps finishing types that the rules lock. A type whose function's option 0 is disabled before
// the merge keeps its value if the function is still disabled after it.
void ReapplyDevmode(PrinterContext* ctx, const BYTE* devmode) {
    struct Finishing {
        int16_t function, type;
        bool locked;
        core::SettingWord value;
    } finishing[] = {{rdmFuncSelectDuplex, rdmDuplexType, false, 0},
                     {rdmFuncSelectStaple, rdmStapleType, false, 0},
                     {rdmFuncSelectPunch, rdmPunchType, false, 0},
                     {rdmFuncSelectFold, rdmFoldType, false, 0}};
    for (Finishing& f : finishing) {
        const core::FeatureNode* node = FindControlFeatureNode(ctx, f.function);
        if (node && core::IsOptionDisabled(node, 0, ctx) == 1) {
            f.locked = true;
            f.value = core::GetSettingValue(ctx, uint16_t(f.type));
        }
    }
    // Adjust mode is switched off around the merge and restored to 1 afterwards.
    const bool adjust = core::GetSettingValue(ctx, rdmAdjustMode) == 1;
    if (adjust) core::SetSettingValue(ctx, rdmAdjustMode, 0);
    MergeKeepingPaperDims(ctx, devmode);
    if (adjust) core::SetSettingValue(ctx, rdmAdjustMode, 1);
    for (const Finishing& f : finishing) {
        if (!f.locked) continue;
        const core::FeatureNode* node = FindControlFeatureNode(ctx, f.function);
        if (node && core::IsOptionDisabled(node, 0, ctx) == 1) core::SetSettingValue(ctx, uint16_t(f.type), f.value);
    }
    // Collate always follows the sort function after a reapply, whatever the merged device mode
    // asked for: any non-zero sort gives 1.
    core::SetSettingValue(ctx, dmCollate, core::GetSettingValue(ctx, rdmFuncSelectSort) != 0 ? 1 : 0);
}

// 0 for a pick-one destination resolution that has options, 1 for a numeric one holding a non-zero
// value, and -1 for anything else, including no feature.
int GetResolutionItemMode(PrinterContext* ctx) {
    const core::FeatureNode* node = core::GetFeature(rdmDstResolutionW, ctx);
    if (!node) return -1;
    const uint16_t shape = core::TypeShape(node->type);
    if (shape == core::kTypePickOne) return node->optionData ? 0 : -1;
    if (shape == core::kTypeNumeric) return core::GetSettingValue(ctx, rdmDstResolutionW) != 0 ? 1 : -1;
    return -1;
}

// ---- texts and files ----------------------------------------------------------------------------

int IsValidPathChars(const char* text, int allowBackslash) {
    // Returns 0 for null text and 1 for an empty one. After a lead byte the trail byte is still
    // checked, so a trail byte equal to a forbidden character rejects the text. A lead byte at the
    // end stops the scan and accepts the text.
    if (!text) return 0;
    for (const char* p = text; *p; ++p) {
        if (IsLead(*p)) {
            if (!p[1]) break;
            ++p;  // the trail byte is still tested below
        }
        if (std::strchr("/:;,*?\"<>|", *p)) return 0;
        if (*p == '\\' && !allowBackslash) return 0;
    }
    return 1;
}

int IsValidFileName(const char* text) { return IsValidPathChars(text, 0); }

// A drive prefix is skipped only when the second character is ':'. A colon anywhere else is
// rejected, and backslashes are allowed.
int IsValidPathAfterDrive(const char* text) {
    if (!text) return 0;
    if (text[0] && text[1] == ':') text += 2;
    return IsValidPathChars(text, 1);
}

// Only backslash separates folders here; a forward slash stays part of the name.
const char* FindFileNamePartA(const char* path) {
    if (!path) return nullptr;
    const char* last = std::strrchr(path, '\\');
    return last ? last + 1 : path;
}

// Without a backslash, with an empty name after it, or without a dot, this returns path itself
// with length 0. "a\b.rpo" gives "rpo" and 3, but "b.rpo" gives the whole text and 0.
const char* FindExtensionA(const char* path, int* length) {
    if (length) *length = 0;
    if (!path) return nullptr;
    const char* name = FindFileNamePartA(path);
    if (name == path || !*name) return path;
    const char* dot = std::strrchr(name, '.');
    if (!dot) return path;
    if (length) *length = int(std::strlen(dot + 1));
    return dot + 1;
}

// A bare name with no backslash fails, because its name part is the whole path. "c:\x\y.rpo"
// passes; "y.rpo" and "c:\x\y.rpox" do not.
int IsValidRpoPath(const char* path) {
    if (!IsValidPathAfterDrive(path)) return 0;
    const char* name = FindFileNamePartA(path);
    if (name == path || !*name || !IsValidFileName(name)) return 0;
    int n = 0;
    const char* ext = FindExtensionA(path, &n);
    return n == 3 && lstrcmpiA(ext, "rpo") == 0 ? 1 : 0;
}

// Unlike IsValidPathChars, both bytes of a double-byte character are skipped here, so a trail byte
// never counts as the byte searched for.
int HasByte(const char* text, char byte) {
    if (!text) return 0;
    for (const char* p = text; *p; ++p) {
        if (IsLead(*p)) {
            if (!p[1]) break;
            ++p;
            continue;
        }
        if (*p == byte) return 1;
    }
    return 0;
}

namespace {

struct FontSearch {
    const WCHAR* name;
    bool found;
};

// Returning 0 stops the enumeration at the first match, and 1 goes on to the next family.
int CALLBACK MatchFontFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM param) {
    FontSearch* search = reinterpret_cast<FontSearch*>(param);
    // Vertical families (their names begin with '@') are not the font a
    // record names; only TrueType families count, matched case for case.
    if ((type & TRUETYPE_FONTTYPE) && font->lfFaceName[0] != '@' && lstrcmpW(font->lfFaceName, search->name) == 0) {
        search->found = true;
        return 0;
    }
    return 1;
}

}  // namespace

int IsFontInstalled(PrinterContext*, const char* name) {
    if (!name || !*name) return 0;
    WCHAR wide[LF_FACESIZE + 1] = {};
    // A face name has at most 32 characters; a longer text is no face name.
    if (MultiByteToWideChar(CP_ACP, 0, name, -1, wide, LF_FACESIZE + 1) <= 0) return 0;
    if (lstrlenW(wide) > LF_FACESIZE) return 0;
    HDC dc = GetDC(nullptr);
    if (!dc) return 0;
    FontSearch search{wide, false};
    // With no family name given, each installed family is reported once, to the callback.
    EnumFontFamiliesW(dc, nullptr, MatchFontFamily, reinterpret_cast<LPARAM>(&search));
    ReleaseDC(nullptr, dc);
    return search.found ? 1 : 0;
}

int IsUsableFile(PrinterContext*, int kind, const char* path) {
    // Kind 2 is a bitmap that must open; kind 3 is an existing file with the rpo extension. Both
    // need an absolute path, and every other kind gives 0.
    if (!path || (kind != 2 && kind != 3)) return 0;
    WCHAR wide[MAX_PATH + 1] = {};
    if (MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH) <= 0) return 0;
    if (!core::IsAbsolutePath(wide)) return 0;
    if (kind == 2) {
        int file = HFILE_ERROR;
        if (!core::OpenBitmapFile(wide, &file)) return 0;
        _lclose(file);
        return 1;
    }
    int n = 0;
    const WCHAR* ext = core::FindExtension(wide, &n);
    return core::CheckFileExists(wide) && ext && n == 3 && lstrcmpiW(ext, TEXT("rpo")) == 0 ? 1 : 0;
}

int WriteActionSetting(HANDLE printer, PrinterContext* ctx, core::SettingDescriptor* d, const WCHAR* file) {
    if (!ctx || !d) return 0;
    // The action items share one stored word: written under its own name as
    // an unsigned 16-bit value, the descriptor given back its own afterwards.
    const WCHAR* valueName = d->valueName;
    const uint64_t typeWord = d->typeWord;
    d->valueName = TEXT("rdmAction");
    // Bits 24 to 29 of the type word are cleared and set to 5. Name and type word are put back
    // whatever the write returned.
    d->typeWord = (typeWord & ~(uint64_t(0x3F) << 24)) | (uint64_t(5) << 24);
    const int result = core::WriteSettingToStore(printer, ctx, d, file);
    d->valueName = valueName;
    d->typeWord = typeWord;
    return result;
}

namespace {

// Creates a file where none is and removes it again; 1 when it could be made.
bool ProbeCreate(const WCHAR* path, DWORD* error) {
    // CREATE_NEW fails on an existing file, and the error is kept for the caller to choose a
    // retry.
    HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        return false;
    }
    CloseHandle(h);
    DeleteFileW(path);
    return true;
}

}  // namespace

// An existing non-folder path counts as writable without being opened. A missing one is probed by
// creating and deleting a file. When only its immediate folder is missing, that one folder is made
// for the probe and removed afterwards; deeper missing folders fail.
int CheckWritablePath(const char* path, char* full) {
    if (!path || !*path) return 0;
    WCHAR wide[MAX_PATH + 1] = {};
    if (MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH) <= 0) return 0;
    bool ok = false;
    const DWORD attributes = GetFileAttributesW(wide);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // Something is there already: it is never touched. A folder is no file.
        ok = (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    } else {
        // CREATE_NEW, not CREATE_ALWAYS: a file that appears meanwhile is
        // left alone instead of being emptied and deleted.
        DWORD error = 0;
        ok = ProbeCreate(wide, &error);
        if (!ok && (error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND)) {
            WCHAR dir[MAX_PATH + 1];
            lstrcpynW(dir, wide, MAX_PATH);
            int cut = -1;
            for (int i = 0; dir[i]; ++i)
                if (dir[i] == '\\') cut = i;
            // cut must be above 0, so a path whose only backslash is its first character does not
            // try to make a folder.
            if (cut > 0) {
                dir[cut] = 0;
                if (CreateDirectoryW(dir, nullptr)) {
                    ok = ProbeCreate(wide, &error);
                    RemoveDirectoryW(dir);
                }
            }
        }
    }
    // full receives the resolved path in the ANSI code page and must hold MAX_PATH bytes. It
    // becomes empty when conversion fails.
    if (ok && full) {
        WCHAR fullWide[MAX_PATH + 1] = {};
        // If the full path cannot be resolved, the given path is reported as it was passed in.
        if (GetFullPathNameW(wide, MAX_PATH, fullWide, nullptr) == 0) lstrcpynW(fullWide, wide, MAX_PATH);
        if (WideCharToMultiByte(CP_ACP, 0, fullWide, -1, full, MAX_PATH, nullptr, nullptr) <= 0) full[0] = 0;
    }
    return ok ? 1 : 0;
}

}  // namespace vimbar
