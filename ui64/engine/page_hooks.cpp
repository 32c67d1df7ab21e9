// The page-specific code of the user-interface module (see page_hooks.h).
#include "ui64/engine/page_hooks.h"

#include <initializer_list>
#include <vector>

#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/context/strings.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "common/devmode/validation.h"
#include "common/model/loaded.h"
#include "ui64/engine/choice_shared.h"
#include "ui64/engine/control_kinds.h"
#include "ui64/engine/control_state.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/pictures.h"

namespace ui {

namespace sid = core::sid;
using core::ControlDescriptor;
using core::PageDescriptor;
using core::PageTable;
using core::PrinterContext;
using core::SettingDescriptor;

namespace {

// ---- lookups ----------------------------------------------------------------------

ControlDescriptor* ControlOn(PrinterContext* ctx, uint16_t pageId, uint16_t controlId) {
    if (!ctx || !ctx->pageTable) return nullptr;
    PageDescriptor* page = core::FindPage(ctx->pageTable, int16_t(pageId));
    return page ? core::FindControl(ctx->pageTable, page, int16_t(controlId)) : nullptr;
}

// The setting a control row stands for: the setting of its model symbol (the
// rows are not bound yet while the fix-up runs). Symbol 0 names none.
SettingDescriptor* SettingOfRow(const PrinterContext* ctx, const ControlDescriptor* c) {
    if (!ctx || !c || c->symbol <= 0) return nullptr;
    return core::FindSettingBySymbolId(ctx->settingTable, uint16_t(c->symbol));
}

SettingDescriptor* SettingOfControl(PrinterContext* ctx, uint16_t pageId, uint16_t controlId) {
    return SettingOfRow(ctx, ControlOn(ctx, pageId, controlId));
}

template <class Fn>
void ForEachControl(PrinterContext* ctx, Fn fn) {
    if (!ctx || !ctx->pageTable || !ctx->pageTable->items) return;
    PageTable* pages = ctx->pageTable;
    for (int p = 0; p < pages->count; ++p) {
        PageDescriptor& page = pages->items[p];
        if (!page.controls) continue;
        for (int i = 0; i < page.controlCount; ++i) fn(page, page.controls[i]);
    }
}

bool Listed(uint16_t id, std::initializer_list<uint16_t> ids) {
    for (uint16_t v : ids)
        if (v == id) return true;
    return false;
}

// Resource string id (capacity 1,025 characters, decorated) as the text of a
// dialog item.
void SetItemString(PrinterContext* ctx, PageDescriptor* page, int itemId, uint32_t stringId) {
    std::vector<WCHAR> text(kTextChars, 0);
    core::LoadResourceString(ctx, stringId, text.data(), kTextChars, 1);
    SetPageItemText(page, itemId, text.data());
}


// ---- the summary labels ----------------------------------------------------------------

// {control id, tray index}: the configuration summary's labels of paper
// source and output trays; control id 0 ends the table.
constexpr SummaryLabelRow kSummaryLabels[kSummaryLabelRows + 1] = {
    {2410, 0},  {2412, 1},  {2413, 2},  {2411, 28}, {2458, 0},  {2459, 1},  {2460, 2},  {2461, 28},
    {2462, 0},  {2463, 1},  {2464, 2},  {2465, 28}, {2518, 0},  {2519, 1},  {2520, 2},  {2521, 28},
    {2538, 3},  {2539, 25}, {2540, 27}, {2541, 3},  {2542, 25}, {2543, 27}, {2544, 3},  {2545, 25},
    {2546, 27}, {2547, 3},  {2548, 25}, {2549, 27}, {2566, 25}, {2567, 25}, {2568, 25}, {2569, 25},
    {2770, 4},  {2768, 4},  {2717, 4},  {2809, 29}, {2718, 4},  {2810, 29}, {2772, 0},  {2782, 1},
    {2783, 2},  {2786, 3},  {2787, 25}, {2784, 25}, {2788, 27}, {2785, 28}, {2720, 4},  {2812, 29},
    {2754, 0},  {2760, 1},  {2761, 2},  {2764, 3},  {2765, 25}, {2762, 25}, {2766, 27}, {2763, 28},
    {2719, 4},  {2811, 29}, {0, 0},
};

// ---- module-wide extra data of two pictures --------------------------------------------

constexpr int kColorBalanceWords = 9;
constexpr int kWatermarkPreviewWords = 15;
constexpr uint16_t kColorBalanceTag = 1;
constexpr uint16_t kWatermarkPreviewTag = 8;
static_assert(sizeof(EngineState::colorBalanceExtra) == kColorBalanceWords * sizeof(uint16_t));
static_assert(sizeof(EngineState::watermarkPreviewExtra) == kWatermarkPreviewWords * sizeof(uint16_t));

// The module's own extra data of a control (its static page table), else the
// context row's when that is not already the module-wide copy.
const uint16_t* StaticExtra(PrinterContext* ctx, uint16_t pageId, uint16_t controlId, const uint16_t* copy) {
    if (const PageTable* pages = core::GetContextForms().pageTable) {
        const PageDescriptor* page = core::FindPage(pages, int16_t(pageId));
        if (page && page->controls) {
            for (int i = 0; i < page->controlCount; ++i)
                if (page->controls[i].controlId == controlId)
                    return static_cast<const uint16_t*>(page->controls[i].extraData);
        }
    }
    const ControlDescriptor* c = ControlOn(ctx, pageId, controlId);
    if (!c || c->extraData == copy) return nullptr;
    return static_cast<const uint16_t*>(c->extraData);
}

// The setting id a model symbol stands for; 0 when none.
uint16_t SettingIdOfSymbol(PrinterContext* ctx, uint16_t symbol) {
    SettingDescriptor* d = symbol ? core::FindSettingBySymbolId(ctx->settingTable, symbol) : nullptr;
    return d ? uint16_t(d->id) : 0;
}

// The colour-balance picture (cid::kUserQualitySample of the colour-balance
// dialog): words 3-8 name the six slider controls and become the settings
// they show; a word 0 stands for brightness, contrast, saturation and the
// red, green and blue balance.
void TranslateColorBalance(PrinterContext* ctx, EngineState* w) {
    uint16_t* copy = w->colorBalanceExtra;
    const uint16_t* source = StaticExtra(ctx, pid::kDialogUserBalance, cid::kUserQualitySample, copy);
    ControlDescriptor* picture = ControlOn(ctx, pid::kDialogUserBalance, cid::kUserQualitySample);
    if (!source || source[0] != kColorBalanceTag || !picture) return;
    for (int i = 0; i < kColorBalanceWords; ++i) copy[i] = source[i];
    static constexpr uint16_t kDefaults[6] = {sid::rdmBrightness, sid::rdmContrast, sid::rdmSaturation,
                                              sid::rdmColorBalanceR, sid::rdmColorBalanceG, sid::rdmColorBalanceB};
    for (int i = 3; i < kColorBalanceWords; ++i) {
        const uint16_t slider = copy[i];
        if (slider == 0) {
            copy[i] = kDefaults[i - 3];
            continue;
        }
        ControlDescriptor* c = ControlOn(ctx, pid::kDialogUserBalance, slider);
        if (!c && ctx->pageTable) c = core::FindControl(ctx->pageTable, nullptr, int16_t(slider));
        SettingDescriptor* d = SettingOfRow(ctx, c);
        copy[i] = d ? uint16_t(d->id) : 0;
    }
    w->colorBalanceBuilt = 1;
    picture->extraData = copy;
}

// The watermark preview (cid::kBasicPagePreview): words 1-14 name model
// symbols and become their settings; word 2 is the watermark font name.
void TranslateWatermarkPreview(PrinterContext* ctx, EngineState* w) {
    uint16_t* copy = w->watermarkPreviewExtra;
    const uint16_t* source = StaticExtra(ctx, pid::kBasic, cid::kBasicPagePreview, copy);
    if (!source || source[0] != kWatermarkPreviewTag) return;
    for (int i = 0; i < kWatermarkPreviewWords; ++i) copy[i] = source[i];
    for (int i = 1; i < kWatermarkPreviewWords; ++i)
        if (copy[i] != 0) copy[i] = SettingIdOfSymbol(ctx, copy[i]);
    copy[2] = sid::wdmWmFontName;
    w->watermarkPreviewBuilt = 1;
    if (ControlDescriptor* c = ControlOn(ctx, pid::kPreset, cid::kPresetIconList)) c->extraData = copy;
    if (ControlDescriptor* c = ControlOn(ctx, pid::kMaintenance, cid::kMaintenanceIconList))
        c->extraData = copy;
    ForEachControl(ctx, [copy](PageDescriptor&, ControlDescriptor& c) {
        if (c.controlId == cid::kBasicPagePreview) c.extraData = copy;
    });
}

// ---- the fix-up -----------------------------------------------------------------------------

// The preset selection: stored -1 is no preset (option 118), stored 0-15 are
// presets 1-16 (options 119-134).
constexpr core::ValueMapEntry kPresetValueMap[18] = {
    {0xFFFFFFFFu, 118}, {0, 119},  {1, 120},  {2, 121},   {3, 122},   {4, 123},   {5, 124},   {6, 125},   {7, 126},
    {8, 127},           {9, 128},  {10, 129}, {11, 130},  {12, 131},  {13, 132},  {14, 133},  {15, 134},  {0, 0},
};

// Bits of a setting's notify word: change-word bits its writes raise, and the
// display marks of the value texts.
constexpr uint64_t kNotifyPaperGroup = kCtlFlagReinitOnPaper1 | kCtlFlagReinitOnPaper2 | kCtlFlagReinitOnPaper3;
constexpr uint64_t kNotifyPageLayout = kCtlFlagReinitOnLayout;
constexpr uint64_t kMarkSignedLength = kSettingLengthInUserUnit | kSettingSignedLength;

bool InRange(uint16_t id, uint16_t lo, uint16_t hi) { return id >= lo && id <= hi; }

uint64_t NotifyBitsOf(uint16_t id) {
    uint64_t bits = 0;
    if (Listed(id, {sid::dmOrientation, sid::dmPaperSize, sid::dmDefaultSource, sid::rdmOutPaperSize,
                    sid::rdmMediaType, sid::rdmFuncSelectScale, sid::rdmFuncSelectNup, sid::rdmFuncSelectDuplex,
                    sid::rdmFuncSelectFold, sid::rdmNUPPOSTKind, sid::rdmDuplexType, sid::rdmPrnMethod,
                    sid::rdmFoldType, sid::rdmMemoryType, sid::rdmSourceOptionTypeDuplex,
                    sid::rdmSourceOptionTypeLCT1, sid::rdmSourceOptionTypeBank, sid::rdmSourceOptionTypeManual,
                    sid::rdmSourceOptionType1Step, sid::rdmOutputOptionTypeRemote,
                    sid::rdmOutputOption3TypeFoldingUnit}) ||
        InRange(id, sid::rdmOutputOptionTypeOutside, sid::rdmOutputOptionTypeFin1000) ||
        InRange(id, sid::rdmOutputOptionTypeUpperBin, sid::rdmOutputOptionTypeFinBF) ||
        InRange(id, sid::rdmOutputOptionTypeTelLine4, sid::rdmOutputOptionTypeHDD) ||
        InRange(id, sid::rdmTrayOrient0, sid::rdmTray32PaperExt3))
        bits |= kNotifyPaperGroup;
    if (InRange(id, sid::rdmShiftMarginX, sid::rdmMarginEven) ||
        Listed(id, {sid::rdmCreepMarginInside, sid::rdmCreepMarginOutside}) ||
        InRange(id, sid::rdmCutPosHead, sid::rdmCutPosWidth))
        bits |= kSettingLengthInUserUnit;
    if (Listed(id, {sid::rdmAjstPosVer, sid::rdmAjstPosHor, sid::rdmCutPosAdjst})) bits |= kMarkSignedLength;
    if (Listed(id, {sid::rdmOutputOptionTypeRemote, sid::rdmOutputOptionTypeHDD})) bits |= kNotifyPageLayout;
    return bits;
}

void MarkSettings(PrinterContext* ctx) {
    core::SettingTable* t = ctx->settingTable;
    if (!t || !t->items) return;
    for (int i = 0; i < t->count; ++i) t->items[i].notifyBits = NotifyBitsOf(uint16_t(t->items[i].id));
}

// The controls the fix-up gives flags, by control id. Ids without a name in
// page_table.h are controls of pages the static table does not lay out (a
// model's own page table brings them).
// The owner-drawn list re-filled on the third paper-group bit.
constexpr uint16_t kPaperGroupList3 = 2895;
// Edits that take no arrow-key steps: the colour-balance bars, the stamp,
// copy-protection and density edits.
constexpr std::initializer_list<uint16_t> kNoArrowStepControls = {
    cid::kUserQualityScrollBarBrightness, cid::kUserQualityScrollBarContrast, cid::kUserQualityScrollBarSaturation,
    cid::kUserQualityScrollBarColorBalanceR, cid::kUserQualityScrollBarColorBalanceG,
    cid::kUserQualityScrollBarColorBalanceB, 2322, 2325, 2328, 2344, 2419, 2421, 2470, 2602, 2649,
    cid::kIllegalCopyProtectEditDensity, 2953, 2956, 2965, cid::kDensityEditText, cid::kDensityEditLine,
    cid::kDensityEditPhoto};
// Buttons whose commands count as the preset registration: every tab's
// preset save button.
constexpr std::initializer_list<uint16_t> kRegisterButtons = {
    cid::kBasicButtonPresetSave,       cid::kEditButtonPresetSave,       cid::kFinishButtonPresetSave,
    cid::kOthersButtonPresetSave,      cid::kCvrMarkButtonPresetSave,    cid::kMasterPrintButtonPresetSave,
    cid::kMasterPrint2ButtonPresetSave};
// Edits that keep leading and trailing spaces (names, owners, document and
// billing texts, the network key).
constexpr std::initializer_list<uint16_t> kKeepSpacesEdits = {
    cid::kPrintTypeEditName, cid::kPrintTypeEditOwner, cid::kPrintTypeEditDocument, cid::kAdvancedEditNetworkKey,
    2996, 2999, 3003, 3006, 3058, 3059, 3107, cid::kPrintTypeEditBillingCode};
// The user-code edit of the second version dialog.
constexpr uint16_t kVersion2UserCode = 3085;
// Owner-drawn lists whose items are pictures.
constexpr std::initializer_list<uint16_t> kPictureLists = {
    cid::kEditChoiceDuplexType,  cid::kEditChoiceNupType, cid::kFinishChoiceStapleType,
    cid::kFinishChoicePunchType, kPaperGroupList3,        cid::kIllegalCopyProtectChoicePattern,
    cid::kSaveUserChoiceUserType};
// Lists that rule changes never re-fill: the installed options, every tab's
// preset box, the user quality sets and the printer fonts.
constexpr std::initializer_list<uint16_t> kNeverRefilledLists = {
    cid::kOptionChoiceOption,       cid::kBasicChoicePresetName,       cid::kEditChoicePresetName,
    cid::kFinishChoicePresetName,   cid::kMasterPrintChoicePresetName, cid::kMasterPrint2ChoicePresetName,
    cid::kOthersChoicePresetName,   cid::kCvrMarkChoicePresetName,     cid::kPrintQualityChoiceUserType,
    cid::kTtfStaticDevice};

void MarkControls(PrinterContext* ctx) {
    const bool propertyTypeZero = uint32_t(core::GetSettingValue(ctx, sid::rdmPropertyType)) == 0;
    ForEachControl(ctx, [propertyTypeZero](PageDescriptor& page, ControlDescriptor& c) {
        const uint16_t id = c.controlId;
        if (Listed(id, {cid::kPresetChoicePrintType, cid::kBasicChoicePrintType})) c.flags = kCtlFlagReinitOnLayout;
        else if (id == cid::kFinishChoiceStapleType) c.flags = kCtlFlagReinitOnPaper1;
        else if (id == cid::kFinishChoicePunchType) c.flags = kCtlFlagReinitOnPaper2;
        else if (id == kPaperGroupList3) c.flags = kCtlFlagReinitOnPaper3;
        if (Listed(id, kRegisterButtons)) c.flags |= kCtlFlagSendsRegister;
        if (Listed(id, kNoArrowStepControls)) c.flags |= kCtlFlagNoArrowSteps;
        if (Listed(id, {cid::kStampImageEditFile, cid::kOverlayEditFile})) c.flags |= kCtlFlagTextLimit260;
        if (Listed(id, kKeepSpacesEdits) || (id == cid::kInputHfEditString && page.pageId == pid::kDialogInputHfString))
            c.flags |= kCtlFlagKeepSpaces;
        if (propertyTypeZero && ((id == cid::kVersionEditUserCode && page.pageId == pid::kDialogVersion) ||
                                 (id == kVersion2UserCode && page.pageId == pid::kDialogVersion2)))
            c.flags |= kCtlFlagNoContextHelp;
        if (c.kind == kKindOwnerList && Listed(id, kPictureLists)) c.flags |= kCtlFlagPictureItems;
        if (IsListKind(c.kind) && Listed(id, kNeverRefilledLists)) c.flags |= kCtlFlagNeverRefill;
        if (page.pageId == pid::kDialogLimitation && c.secondLockMessageId != 0) c.secondFlags |= kSecondFlagUseSecondLockMessage;
    });
}

void GivePresetValueMap(SettingDescriptor* d) {
    if (d && d->mapInfo) d->mapInfo->valueMap = kPresetValueMap;
}

// The target control takes the model symbol of the source control.
void CopySymbol(PrinterContext* ctx, uint16_t fromPage, uint16_t fromControl, uint16_t toPage, uint16_t toControl) {
    const ControlDescriptor* from = ControlOn(ctx, fromPage, fromControl);
    ControlDescriptor* to = ControlOn(ctx, toPage, toControl);
    if (from && to) to->symbol = from->symbol;
}

// The target setting reads and writes the storage of the source setting.
void AliasStorage(SettingDescriptor* source, SettingDescriptor* target) {
    if (!source || !target) return;
    target->typeWord = source->typeWord;
    target->offset = source->offset;
}

void AliasSetting(PrinterContext* ctx, uint16_t source, uint16_t target) {
    AliasStorage(core::FindContextSetting(ctx, source), core::FindContextSetting(ctx, target));
}

}  // namespace

void ShowBillingCode(PrinterContext* ctx, PageDescriptor* page, uint16_t controlId) {
    SettingDescriptor* d = core::FindContextSetting(ctx, sid::wdmBillingCode);
    if (!d) return;
    // Twice the setting's size in bytes, so 8-bit or wide text always fits.
    std::vector<WCHAR> text(size_t(core::SettingSizeOf(d->typeWord)) + 1, 0);
    core::GetSettingText(ctx, d, text.data());
    SetPageItemText(page, controlId, text.data());
}

// ---- page hook -----------------------------------------------------------------------------

namespace {

// Strings of the pages (the pages' string table in the resource library).
constexpr uint32_t kStringStampLabel = 563;  // "Stamp or overlay"
constexpr uint32_t kStringOverlay = 13500;
constexpr uint32_t kStringLandscape = 13724;
constexpr uint32_t kStringPortrait = 13725;
constexpr uint32_t kStringFinishing = 13814;

}  // namespace

LRESULT PageInitHook(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT event, WPARAM wParam,
                     LPARAM lParam) {
    (void)wParam;
    (void)lParam;
    if (!ctx || !page || control || event != WM_INITDIALOG) return 0;
    switch (page->pageId) {
        case pid::kEdit:
            if (const ControlDescriptor* c = ControlOn(ctx, pid::kEdit, cid::kEditButtonOverlay);
                c && EvaluateControlRule(ctx, c->ruleNode, c->controlId) == 0)
                SetItemString(ctx, page, cid::kEditChoiceStamp, kStringStampLabel);
            // Never in this build: kSwitchOverlayCaption is off.
            if (core::IsFeatureEnabled(core::kSwitchOverlayCaption))
                SetItemString(ctx, page, cid::kEditOverlayCaption, kStringOverlay);
            break;
        case pid::kDialogOption: {
            const bool firstFeed = uint32_t(core::GetSettingValue(ctx, sid::rdmMachineTypeFeed)) == 0;
            SetItemString(ctx, page, cid::kOptionRadioPortrait, firstFeed ? kStringPortrait : kStringLandscape);
            SetItemString(ctx, page, cid::kOptionRadioLandscape, firstFeed ? kStringLandscape : kStringPortrait);
            break;
        }
        case pid::kPreset: ShowBillingCode(ctx, page, cid::kPresetStatusBillingCode); break;
        case pid::kBasic: ShowBillingCode(ctx, page, cid::kBasicStatusBillingCode); break;
        case pid::kFinish:
            // Never in this build: kSwitchFinishingCaption is off.
            if (core::IsFeatureEnabled(core::kSwitchFinishingCaption))
                SetItemString(ctx, page, cid::kFinishChoiceStaple, kStringFinishing);
            break;
        default: break;
    }
    return 0;
}

// ---- control groups ----------------------------------------------------------------------------

void RefreshControlGroup(PrinterContext* ctx, const PageControlPair* pairs) {
    if (!ctx || !ctx->pageTable || !pairs) return;
    for (const PageControlPair* p = pairs; p->pageId != 0; ++p) {
        PageDescriptor* page = core::FindPage(ctx->pageTable, int16_t(p->pageId));
        if (!page || !page->window) continue;
        ControlDescriptor* c = core::FindControl(ctx->pageTable, page, int16_t(p->controlId));
        if (c) InitControl(ctx, page, c);
    }
}

void RefreshImportGroupA(PrinterContext* ctx) {
    static constexpr PageControlPair kPairs[] = {
        {pid::kPreset, cid::kPresetChoiceSourceTray}, {pid::kBasic, cid::kPresetChoiceSourceTray}, {0, 0}};
    RefreshControlGroup(ctx, kPairs);
}

void RefreshImportGroupB(PrinterContext* ctx) {
    static constexpr PageControlPair kPairs[] = {{pid::kPreset, cid::kPresetChoicePaperSize},
                                                 {pid::kPreset, cid::kPresetChoicePrintSize},
                                                 {pid::kBasic, cid::kPresetChoicePaperSize},
                                                 {pid::kBasic, cid::kBasicChoicePrintSize},
                                                 {0, 0}};
    RefreshControlGroup(ctx, kPairs);
}

void RefreshImportGroupC(PrinterContext* ctx) {
    static constexpr PageControlPair kPairs[] = {
        {pid::kPreset, cid::kPresetChoiceOutput}, {pid::kBasic, cid::kBasicChoiceOutput}, {0, 0}};
    RefreshControlGroup(ctx, kPairs);
}

void RefreshLayoutGroup(PrinterContext* ctx) {
    static constexpr PageControlPair kPairs[] = {
        {pid::kEdit, cid::kEditChoiceDuplexType}, {pid::kEdit, cid::kEditChoiceNupType}, {0, 0}};
    RefreshControlGroup(ctx, kPairs);
}

void RefreshPresetSelectors(PrinterContext* ctx) {
    static constexpr PageControlPair kPairs[] = {
        {pid::kMaintenance, cid::kMaintenanceIconList},   {pid::kPreset, cid::kPresetIconList},
        {pid::kBasic, cid::kBasicChoicePresetName},       {pid::kBasic, cid::kBasicEditName},
        {pid::kEdit, cid::kEditChoicePresetName},         {pid::kEdit, cid::kEditEditName},
        {pid::kFinish, cid::kFinishChoicePresetName},     {pid::kFinish, cid::kFinishEditName},
        {pid::kMasterPrint, cid::kMasterPrintChoicePresetName}, {pid::kMasterPrint, cid::kMasterPrintEditName},
        {pid::kMasterPrint2, cid::kMasterPrint2ChoicePresetName}, {pid::kMasterPrint2, cid::kMasterPrint2EditName},
        {pid::kOthers, cid::kOthersChoicePresetName},     {pid::kOthers, cid::kOthersEditName},
        {pid::kCvrMark, cid::kCvrMarkChoicePresetName},   {pid::kCvrMark, cid::kCvrMarkEditName},
        {0, 0},
    };
    // The two preset lists show one line per preset of the printer's list.
    constexpr int kBoundedSelectors = 2;
    if (!ctx || !ctx->pageTable) return;
    const int count = core::GetPresetCount(ctx);
    for (int i = 0; kPairs[i].pageId != 0; ++i) {
        PageDescriptor* page = core::FindPage(ctx->pageTable, int16_t(kPairs[i].pageId));
        if (!page || !page->window) continue;
        ControlDescriptor* c = core::FindControl(ctx->pageTable, page, int16_t(kPairs[i].controlId));
        if (!c) continue;
        // Signed: "no preset" (118) lies before the first slot and stays.
        if (i < kBoundedSelectors && int64_t(GetControlValue(ctx, c)) - core::kFirstPresetOption >= count)
            SetControlValue(ctx, c, core::kFirstPresetOption);
        InitControl(ctx, page, c);
    }
}

// ---- summary labels ------------------------------------------------------------------------------

namespace {

// The summary's paper and media lists, whose value maps name the trays'
// paper and media.
constexpr uint32_t kStringSummarySuffix = 854;
// Trays 29-31 show their paper only.
bool PaperOnlyTray(int tray) { return tray >= 29 && tray <= 31; }

int TextWidth(HDC dc, const WCHAR* text) {
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text, int(core::WideLength(text)), &size);
    return size.cx;
}

// A list of the trays' paper or media: on the page, else on the page that
// carries it (the summary shows the trays the options dialog sets up).
const ControlDescriptor* SummaryList(PrinterContext* ctx, PageDescriptor* page, uint16_t controlId) {
    if (const ControlDescriptor* c = core::FindControl(ctx->pageTable, page, int16_t(controlId))) return c;
    return core::FindControl(ctx->pageTable, nullptr, int16_t(controlId));
}

// The resource string of a tray setting's option value, read through the
// value map of the setting a list control shows, into out (kTextChars). The
// tray setting's own map gives the option value (its stored value is a
// device-mode value, not a string id).
void TrayValueText(PrinterContext* ctx, const ControlDescriptor* list, uint16_t settingId, WCHAR* out) {
    out[0] = 0;
    if (!list || !list->setting) return;
    const uint32_t option = uint32_t(core::GetSettingOptionValue(ctx, settingId));
    core::LoadResourceString(ctx, core::StoredToOptionValue(ctx, list->setting, option), out, kTextChars, 1);
}

}  // namespace

LRESULT PaintValueLabelMode(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT event,
                            int trayIndex, int mode) {
    EngineState* w = EngineStateOf(ctx);
    if (!w || !page || !control || !control->window) return 0;
    HWND window = static_cast<HWND>(control->window);
    // The label is painted in the paint message the system sends for it: a
    // paint message posted by hand finds no region to paint when it arrives
    // and would leave the label as the static control drew it.
    if (event == WM_ERASEBKGND) {
        InvalidateRect(window, nullptr, FALSE);
        return 1;
    }
    if (event != WM_PAINT) return 0;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc) return 1;
    const int saved = SaveDC(dc);
    SetTextColor(dc, GetSysColor(DisableState(control) ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(page->window, WM_GETFONT, 0, 0))) SelectObject(dc, font);
    RECT r{};
    GetClientRect(window, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));

    WCHAR* text = w->scratchText;
    text[0] = 0;
    if (page->pageId == pid::kDialogInit) {
        GetWindowTextW(window, text, kTextChars);
    } else {
        core::LoadResourceString(ctx, GetControlValue(ctx, control), text, kTextChars, 1);
        const int used = int(core::WideLength(text));
        if (mode != 2 && used < kTextChars - 1)
            core::LoadResourceString(ctx, kStringSummarySuffix, text + used, kTextChars - used, 1);
    }
    SIZE extent{0, 0};
    const int length = int(core::WideLength(text));
    GetTextExtentPoint32W(dc, text, length, &extent);
    // A label without text of its own (the printer configuration's) takes
    // the line height from the font.
    TEXTMETRICW metrics{};
    const int lineHeight = extent.cy > 0 ? int(extent.cy) : GetTextMetricsW(dc, &metrics) ? int(metrics.tmHeight) : 0;
    const int middle = r.top + (r.bottom - r.top - lineHeight) / 2;
    ExtTextOutW(dc, r.left, middle, ETO_CLIPPED, &r, text, UINT(length), nullptr);

    // With a model loaded, a tray whose paper it does not describe is not on
    // the machine: its label shows no paper.
    const bool trayDescribed = !ctx->modelImage || core::GetFeature(uint16_t(sid::rdmTray1Paper + trayIndex), ctx);
    if (mode != 2 && trayDescribed) {
        r.left += extent.cx;
        const ControlDescriptor* paperList = SummaryList(ctx, page, cid::kOptionChoicePaperSize);
        const ControlDescriptor* mediaList = SummaryList(ctx, page, cid::kOptionChoicePaperMedia);
        const bool paperOnly = PaperOnlyTray(trayIndex);
        const bool withMedia = mode == 0 && mediaList && !paperOnly;
        WCHAR media[kTextChars + 1] = {'/', 0};
        if (withMedia) TrayValueText(ctx, mediaList, uint16_t(sid::rdmTray1Media + trayIndex), media + 1);
        if (paperList) {
            int reserve = paperOnly ? 0 : lineHeight + (withMedia ? TextWidth(dc, media) : 0);
            WCHAR paper[kTextChars];
            TrayValueText(ctx, paperList, uint16_t(sid::rdmTray1Paper + trayIndex), paper);
            const int paperWidth = TextWidth(dc, paper);
            const int room = r.right - r.left;
            if (paperWidth < room - reserve) reserve = room - paperWidth;
            RECT line{r.left, middle, r.right - reserve, r.bottom};
            DrawTextW(dc, paper, -1, &line, DT_END_ELLIPSIS | DT_NOPREFIX);
            r.left = line.right;
        }
        if (!paperOnly) {
            const bool turned = core::GetSettingValue(ctx, uint16_t(sid::rdmTrayOrient0 + trayIndex)) != 0;
            const bool secondFeed = uint32_t(core::GetSettingValue(ctx, sid::rdmMachineTypeFeed)) == 1;
            const uint16_t picture = turned == secondFeed ? kPictureTrayShortEdge : kPictureTrayLongEdge;
            RECT square{r.left, r.top, r.left + lineHeight, r.top + lineHeight};
            choice::DrawItemPicture(ctx, page, control, dc, &square, picture, 1);
            r.left += lineHeight;
            if (withMedia)
                ExtTextOutW(dc, r.left, middle, ETO_CLIPPED, &r, media, UINT(core::WideLength(media)), nullptr);
        }
    }
    RestoreDC(dc, saved);
    EndPaint(window, &ps);
    return 1;
}

LRESULT PaintValueLabel(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT event,
                        int trayIndex) {
    return PaintValueLabelMode(ctx, page, control, event, trayIndex, 0);
}

LRESULT PaintValueLabelNoSlash(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT event,
                               int trayIndex) {
    return PaintValueLabelMode(ctx, page, control, event, trayIndex, 1);
}

LRESULT PaintValueLabelPlain(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT event,
                             int trayIndex) {
    return PaintValueLabelMode(ctx, page, control, event, trayIndex, 2);
}

LRESULT PaintSummaryLabels(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT event) {
    if (!ctx || !page) return 0;
    if (!control && event == WM_ERASEBKGND) {
        for (const SummaryLabelRow* r = kSummaryLabels; r->controlId != 0 && !control; ++r) {
            ControlDescriptor* c = core::FindControl(ctx->pageTable, page, int16_t(r->controlId));
            if (c && HideState(c) == 0) control = c;
        }
        event = WM_PAINT;
    }
    if (!control || HideState(control) != 0) return 0;
    const SummaryLabelRow* row = FindSummaryLabel(control->controlId);
    return row ? PaintValueLabel(ctx, page, control, event, row->trayIndex) : 0;
}

void RefreshStampSelector(PrinterContext* ctx) {
    if (!ctx || !ctx->pageTable || core::GetCurrentStampIndex(ctx) == -1) return;
    PageDescriptor* page = core::FindPage(ctx->pageTable, int16_t(pid::kEdit));
    if (!page || !page->window) return;
    ControlDescriptor* stamp = core::FindControl(ctx->pageTable, page, int16_t(cid::kEditStampSelector));
    if (!stamp) return;
    SendMessageW(static_cast<HWND>(stamp->window), CB_RESETCONTENT, 0, 0);
    InitControl(ctx, page, stamp);
}

const SummaryLabelRow* GetSummaryLabelTable() { return kSummaryLabels; }

const SummaryLabelRow* FindSummaryLabel(uint16_t controlId) {
    if (controlId == 0) return nullptr;
    for (const SummaryLabelRow* r = kSummaryLabels; r->controlId != 0; ++r)
        if (r->controlId == controlId) return r;
    return nullptr;
}

// ---- the fix-up --------------------------------------------------------------------------------

void FixUpUiModel(PrinterContext* ctx) {
    if (!ctx || !ctx->settingTable) return;
    MarkSettings(ctx);
    MarkControls(ctx);

    // Every page's preset selector shows rdmPresetNo through the preset map.
    GivePresetValueMap(core::FindContextSetting(ctx, sid::rdmPresetNo));
    GivePresetValueMap(SettingOfControl(ctx, pid::kMaintenance, cid::kMaintenanceIconList));
    for (const PageControlPair& to : {PageControlPair{pid::kEdit, cid::kEditChoicePresetName},
                                      PageControlPair{pid::kFinish, cid::kFinishChoicePresetName},
                                      PageControlPair{pid::kMasterPrint, cid::kMasterPrintChoicePresetName},
                                      PageControlPair{pid::kMasterPrint2, cid::kMasterPrint2ChoicePresetName},
                                      PageControlPair{pid::kOthers, cid::kOthersChoicePresetName},
                                      PageControlPair{pid::kCvrMark, cid::kCvrMarkChoicePresetName}})
        CopySymbol(ctx, pid::kBasic, cid::kBasicChoicePresetName, to.pageId, to.controlId);

    // The preset name and comment of the maintenance page.
    for (uint16_t id : {cid::kMaintenanceEditPresetName, cid::kMaintenanceEditHelp}) {
        if (SettingDescriptor* d = SettingOfControl(ctx, pid::kMaintenance, id))
            d->flags = (d->flags & ~uint64_t(0xC)) | 0x4;
    }
    // Every page's preset-name edit shows the same name.
    if (SettingDescriptor* name = SettingOfControl(ctx, pid::kMaintenance, cid::kMaintenanceEditPresetName)) {
        for (const PageControlPair& edit : {PageControlPair{pid::kBasic, cid::kBasicEditName},
                                            PageControlPair{pid::kEdit, cid::kEditEditName},
                                            PageControlPair{pid::kFinish, cid::kFinishEditName},
                                            PageControlPair{pid::kMasterPrint, cid::kMasterPrintEditName},
                                            PageControlPair{pid::kMasterPrint2, cid::kMasterPrint2EditName},
                                            PageControlPair{pid::kOthers, cid::kOthersEditName},
                                            PageControlPair{pid::kCvrMark, cid::kCvrMarkEditName}}) {
            if (SettingDescriptor* d = SettingOfControl(ctx, edit.pageId, edit.controlId)) d->offset = name->offset;
        }
    }
    CopySymbol(ctx, pid::kMaintenance, cid::kMaintenanceEditPresetName, pid::kPreset, cid::kPresetEditPresetName);
    CopySymbol(ctx, pid::kMaintenance, cid::kMaintenanceEditPresetName, pid::kDialogSavePreset,
               cid::kSavePresetEditPresetName);
    CopySymbol(ctx, pid::kMaintenance, cid::kMaintenanceEditHelp, pid::kDialogSavePreset, cid::kSavePresetEditHelp);
    CopySymbol(ctx, pid::kDialogUserPqc, cid::kUserQualityEditName, pid::kDialogSaveUser, cid::kSaveUserEditName);

    if (EngineState* w = EngineStateOf(ctx)) {
        TranslateColorBalance(ctx, w);
        TranslateWatermarkPreview(ctx, w);
    }

    // The TrueType pages' font pairs.
    CopySymbol(ctx, pid::kDialogUserTtf, cid::kTtfChoiceTtf2, pid::kDialogUserTtf, cid::kTtfSelectTtf);
    CopySymbol(ctx, pid::kDialogUserTtf, cid::kTtfChoiceDeviceFont2, pid::kDialogUserTtf, cid::kTtfStaticDevice);
    CopySymbol(ctx, pid::kTtf, cid::kTtfChoiceTtf, pid::kTtf, cid::kTtfSelectTtf);
    CopySymbol(ctx, pid::kTtf, cid::kTtfChoiceDeviceFont, pid::kTtf, cid::kTtfStaticDevice);

    // The custom-size dialog's second set of fields edits the first set.
    static constexpr uint16_t kFreeSizeFrom[4] = {cid::kFreeSizeEditLengthMm, cid::kFreeSizeSpinLengthMm,
                                                  cid::kFreeSizeEditWidthMm, cid::kFreeSizeSpinWidthMm};
    static constexpr uint16_t kFreeSizeTo[4] = {cid::kFreeSizeEditLengthInch, cid::kFreeSizeSpinLengthInch,
                                                cid::kFreeSizeEditWidthInch, cid::kFreeSizeSpinWidthInch};
    for (int i = 0; i < 4; ++i)
        AliasStorage(SettingOfControl(ctx, pid::kDialogFreeSize, kFreeSizeFrom[i]),
                     SettingOfControl(ctx, pid::kDialogFreeSize, kFreeSizeTo[i]));

    // Work values that stand for device-mode settings.
    AliasSetting(ctx, sid::rdmNUPType, sid::wdmNUPType);
    AliasSetting(ctx, sid::rdmDuplexType, sid::wdmDuplexType);
    AliasSetting(ctx, sid::rdmPunchType, sid::wdmPunchType);
    AliasSetting(ctx, sid::rdmStapleType, sid::wdmStapleType);
    AliasSetting(ctx, sid::rdmFoldType, sid::wdmFoldType);
    AliasSetting(ctx, sid::rdmCopyProtectTileMask, sid::wdmCopyProtectTileMask);
    AliasSetting(ctx, sid::rdmPaperFreeSizeOrient, sid::wdmPaperFreeSizeOrient2);
    AliasSetting(ctx, sid::rdmPaperFreeSizeOrient, sid::wdmPaperFreeSizeOrient3);
    AliasSetting(ctx, sid::rdmPrintFreeSizeOrient, sid::wdmPrintFreeSizeOrient2);
    AliasSetting(ctx, sid::rdmPrintFreeSizeOrient, sid::wdmPrintFreeSizeOrient3);
    AliasSetting(ctx, sid::wdmFreeSizeOrient, sid::wdmFreeSizeOrient2);
    AliasSetting(ctx, sid::wdmFreeSizeOrient, sid::wdmFreeSizeOrient3);
}

const uint16_t* ColorBalanceExtra(const PrinterContext* ctx) {
    const EngineState* w = EngineStateOf(ctx);
    return w && w->colorBalanceBuilt ? w->colorBalanceExtra : nullptr;
}

const uint16_t* WatermarkPreviewExtra(const PrinterContext* ctx) {
    const EngineState* w = EngineStateOf(ctx);
    return w && w->watermarkPreviewBuilt ? w->watermarkPreviewExtra : nullptr;
}

}  // namespace ui
