// Status items: the item table, the item-enable table, the record revisions,
// and the two dispatchers that wrap every read and write of an item (checks,
// snapshots, the rules pass, rollback and the changed-items mask).
#include <cstring>
#include <memory>
#include <vector>

#include "common/context/context.h"
#include "common/context/hooks.h"
#include "common/context/locks.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/devmode/devmode_buffer.h"
#include "common/persist/printer_data_store.h"
#include "common/devmode/public_fields.h"
#include "common/devmode/validation.h"
#include "common/model/image.h"
#include "common/model/loaded.h"
#include "common/rules/capability_queries.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/status_procs.h"
#include "platform/win32.h"

namespace vimbar {

using namespace core::sid;

namespace {

#define W(...) {__VA_ARGS__}
#define PAPER SetPaperSizeStatus, CheckPaperSizeStatus, GetPaperSizeStatus
#define OUTPAPER SetOutPaperSizeStatus, CheckOutPaperSizeStatus, GetOutPaperSizeStatus
#define VALUE SetValueItemStatus, CheckValueItemStatus, GetValueItemStatus
#define NONE nullptr, nullptr, nullptr
#define JOBTYPE SetJobTypeStatus, CheckJobTypeStatus, GetJobTypeStatus
#define USERID SetUserIdStatus, CheckAlwaysOk, GetUserIdStatus
#define ACTION SetActionStatus, CheckActionStatus, GetActionStatus
#define OFFERED SetOfferedValueStatus, CheckValueItemStatus, GetOfferedValueStatus
#define COVER SetCoverStatus, CheckCoverStatus, GetCoverStatus
#define MARGIN SetMarginFunctionStatus, CheckMarginFunctionStatus, GetMarginFunctionStatus
#define P(set, check, get) set, check, get

// Rows without procedures (36, 37, 44, 258-261) keep their place for the
// availability, the level limits and the watched settings of the mask: a
// read answers -1, a write error 100. Rows without a set procedure (54, 63,
// 75) are read only.
const StatusItemRow kFirstTable[] = {
    {0, 0, 0, 0, NONE, W(0)},
    {1, 1, 1, 0, P(SetSettingsFileStatus, CheckAlwaysOk, GetSettingsFileStatus), W(0)},
    {2, 1, 1, dmDefaultSource, VALUE, W(dmDefaultSource)},
    {3, 1, 1, rdmMediaType, VALUE, W(rdmMediaType)},
    {4, 1, 1, rdmOutputTrayID, VALUE, W(rdmOutputTrayID)},
    {5, 1, 1, dmColor, VALUE, W(dmColor)},
    {6, 1, 1, dmOrientation, VALUE, W(dmOrientation)},
    {7, 1, 2, dmPaperSize, PAPER, W(dmPaperSize, dmPaperWidth, dmPaperLength)},
    {8, 1, 3, rdmOutPaperSize, OUTPAPER, W(rdmOutPaperSize)},
    {9, 1, 1, dmCopies, VALUE, W(dmCopies)},
    {10, 1, 3, rdmPrnMethod, JOBTYPE,
     W(rdmPrnMethod, rdmUserID, rdmJOBPassword, rdmStoredPassword, rdmOwnerName, rdmDocumentName, rdmMergeFileName,
       wdmOvlPath)},
    {11, 1, 2, rdmFuncSelectScale, P(SetScaleStatus, CheckScaleStatus, GetScaleStatus), W(rdmFuncSelectScale, rdmScaleType, rdmScaleH, rdmScaleV)},
    {12, 1, 1, rdmFuncSelectCover, P(SetSheetStatus, CheckSheetStatus, GetSheetStatus), W(rdmFuncSelectCover, rdmCoverType, rdmCoverInputTray)},
    {13, 1, 1, rdmFuncSelectMark, P(SetSheetStatus, CheckSheetStatus, GetSheetStatus), W(rdmFuncSelectMark, rdmMarkPaperType, rdmMPInputTray)},
    {14, 1, 2, rdmFuncSelectNup, P(SetNupStatus, CheckNupStatus, GetNupStatus), W(rdmFuncSelectNup, rdmNUPPOSTKind, rdmNUPType)},
    {15, 1, 1, rdmFuncSelectDuplex, P(SetDuplexStatus, CheckEnablingSetting, GetDuplexStatus), W(rdmFuncSelectDuplex, rdmDuplexType)},
    {16, 1, 3, rdmWmKind, P(SetWatermarkDefinitionStatus, CheckAlwaysOk, GetWatermarkDefinitionStatus), W(0)},
    {17, 1, 1, rdmFuncSelectWaterMark, P(SetWatermarkSelectStatus, CheckAlwaysOk, GetWatermarkSelectStatus), W(rdmFuncSelectWaterMark, rdmWmID)},
    {18, 1, 1, rdmFuncSelectMargin, P(SetMarginShiftStatus, CheckEnablingSetting, GetMarginShiftStatus), W(rdmFuncSelectMargin, rdmShiftDir)},
    {19, 1, 2, rdmFuncSelectSort, P(SetSortStatus, CheckSortStatus, GetSortStatus),
     W(rdmFuncSelectSort, rdmSortType, rdmExtOutput2SeparationSheet, rdmSeparationSheetCycle)},
    {20, 1, 1, rdmFuncSelectStaple, P(SetFinishingStatus, CheckEnablingSetting, GetFinishingStatus), W(rdmFuncSelectStaple, rdmStapleType)},
    {21, 1, 1, rdmFuncSelectPunch, P(SetFinishingStatus, CheckEnablingSetting, GetFinishingStatus), W(rdmFuncSelectPunch, rdmPunchType)},
    {22, 1, 1, rdmExtOutputDirection, VALUE, W(rdmExtOutputDirection)},
    {23, 1, 1, rdmExtOutputOrderly, VALUE, W(rdmExtOutputOrderly)},
    {24, 1, 1, rdmExtOutputWhitePaper, VALUE, W(rdmExtOutputWhitePaper)},
    {25, 1, 1, rdmEmulation, VALUE, W(rdmEmulation)},
    {26, 1, 1, rdmUserID, USERID, W(rdmUserID)},
    {27, 1, 1, rdmExtPrintArea, VALUE, W(rdmExtPrintArea)},
    {28, 1, 3, rdmExtOutputPaperRotation, P(SetPaperRotationStatus, CheckPaperRotationStatus, GetPaperRotationStatus),
     W(rdmExtOutputPaperRotation, rdmRotationMode, rdmNupLayout, rdmBookLayout)},
    {29, 1, 1, rdmActionMarge, ACTION, W(rdmActionMarge)},
    {30, 1, 1, rdmActionProof, ACTION, W(rdmActionProof)},
    {31, 1, 1, rdmActionSecurity, ACTION, W(rdmActionSecurity)},
    {32, 1, 1, rdmActionStored, ACTION, W(rdmActionStored)},
    {33, 1, 1, rdmActionOverlay, ACTION, W(rdmActionOverlay)},
    {34, 1, 1, rdmDstResolutionW, P(SetResolutionStatus, CheckResolutionStatus, GetResolutionStatus), W(rdmDstResolutionW, rdmDstResolutionBoth)},
    {35, 1, 1, rdmPlaneUseCMYKCyan, P(SetColourPlanesStatus, CheckColourPlanesStatus, GetColourPlanesStatus),
     W(rdmPlaneUseCMYKCyan, rdmPlaneUseCMYKMagenta, rdmPlaneUseCMYKYellow, rdmPlaneUseCMYKBlack)},
    {36, 1, 1, 0, NONE, W(0)},
    {37, 0, 1, 0, NONE, W(0)},
    {38, 1, 1, rdmAdjustMode, VALUE, W(rdmAdjustMode)},
    {39, 1, 1, rdmColorMode, P(SetAdjustValueStatus, CheckAdjustValueStatus, GetAdjustValueStatus), W(rdmColorMode)},
    {40, 1, 1, rdmBrightness, P(SetAdjustValueStatus, CheckAdjustValueStatus, GetAdjustValueStatus), W(rdmBrightness)},
    {41, 1, 1, rdmContrast, P(SetAdjustValueStatus, CheckAdjustValueStatus, GetAdjustValueStatus), W(rdmContrast)},
    {42, 1, 1, rdmSaturation, P(SetAdjustValueStatus, CheckAdjustValueStatus, GetAdjustValueStatus), W(rdmSaturation)},
    {43, 1, 1, rdmColorBalanceR, P(SetColorBalanceStatus, CheckColorBalanceStatus, GetColorBalanceStatus), W(rdmColorBalanceR, rdmColorBalanceG, rdmColorBalanceB)},
    {44, 0, 1, 0, NONE, W(0)},
    {45, 1, 1, rdmExtOutput2A4Fit, VALUE, W(rdmExtOutput2A4Fit)},
    {46, 1, 1, rdmQualityFuncColorRevision, P(SetAdjustValueStatus, CheckAdjustValueStatus, GetAdjustValueStatus), W(rdmQualityFuncColorRevision)},
    {47, 1, 2, rdmHFFuncSelectDate, P(SetHeaderFooterStatus, CheckHeaderFooterStatus, GetHeaderFooterStatus),
     W(rdmHFFuncSelectDate, rdmHFFuncSelectPage, rdmHFFuncSelectString, rdmHFDatePosi, rdmHFPagePosi, rdmHFStrPosi,
       rdmHFFuncSelectOrder, rdmHFString)},
    {48, 1, 1, rdmExtOutputEMFSpool, VALUE, W(rdmExtOutputEMFSpool)},
    {49, 1, 1, rdmImagePrint, VALUE, W(rdmImagePrint)},
    {50, 1, 1, 0, P(SetDriverInfoStatus, CheckDriverInfoStatus, GetDriverInfoStatus), W(0)},
    {51, 1, 1, rdmFuncSelectFold, P(SetFoldStatus, CheckEnablingSetting, GetFoldStatus), W(rdmFuncSelectFold, rdmFoldType)},
    {52, 1, 1, rdmFunc2SelectJobComplete, OFFERED, W(rdmFunc2SelectJobComplete)},
    {53, 1, 1, rdmFunc2SelectJobErr, OFFERED, W(rdmFunc2SelectJobErr)},
    {54, 1, 1, rdmPrnFuncAuthenticationMode, P(nullptr, nullptr, GetAuthenticationStateStatus), W(rdmPrnFuncAuthenticationMode, rdmPrnFuncAuthenticationSecureMode)},
    {55, 1, 1, rdmFuncSelectCopyProtect, P(SetCopyGuardStatus, CheckCopyGuardStatus, GetCopyGuardStatus), W(rdmFuncSelectCopyProtect)},
    {56, 1, 2, rdmPresetNo, P(SetPresetStatus, CheckPresetStatus, GetPresetStatus), W(rdmPresetNo)},
    {57, 1, 1, rdmPreviewPrint, P(SetPreviewStatus, CheckValueItemStatus, GetPreviewStatus), W(rdmPreviewPrint)},
    {58, 1, 1, rdmExtOutput2OrientationManualTray, P(SetManualTrayStatus, CheckManualTrayStatus, GetManualTrayStatus),
     W(rdmExtOutput2OrientationManualTray, rdmOrientationManualTray)},
    {59, 1, 1, rdmPrnFuncAuthenticationMode, P(SetUserAuthenticationStatus, CheckAlwaysOk, GetUserAuthenticationStatus),
     W(rdmPrnFuncAuthenticationMode, rdmPrnFuncAuthenticationSecureMode, wdmAuthenticationUserName,
       wdmAuthenticationPassword)},
    {60, 1, 1, rdmPrnFuncAuthenticationMode, P(SetAuthenticationModeStatus, CheckAuthenticationModeStatus, GetAuthenticationModeStatus),
     W(rdmPrnFuncAuthenticationMode, rdmPrnFuncAuthenticationSecureMode, wdmAuthenticationNetworkKey)},
    {61, 1, 1, rdmLoadShare, P(SetLoadShareStatus, CheckLoadShareStatus, GetLoadShareStatus), W(rdmLoadShare)},
    {62, 1, 1, rdmExtOutputIndexRotation, P(SetIndexShiftStatus, CheckIndexShiftStatus, GetIndexShiftStatus), W(rdmExtOutputIndexRotation, rdmExtOutputShiftPrint)},
    {63, 1, 1, 0, P(nullptr, nullptr, GetTrayPaperRangeStatus), W(0)},
    {64, 1, 1, rdmFuncSelectBack, COVER, W(rdmFuncSelectBack, rdmBackCoverType, rdmBackCoverInputTray)},
    {65, 1, 1, rdmFuncSelectReverseCover, COVER,
     W(rdmFuncSelectReverseCover, rdmReverseCoverType, rdmReverseCoverInputTray)},
    {66, 1, 1, 0, P(SetCoverMediaStatus, CheckAlwaysOk, GetCoverMediaStatus),
     W(rdmCoverMediaType, rdmBackCoverMediaType, rdmMPInputMediaType, rdmChapterMediaType, rdmReverseCoverMediaType)},
    {67, 1, 2, rdmFuncSelectChapter, P(SetChapterStatus, CheckChapterStatus, GetChapterStatus),
     W(rdmFuncSelectChapter, wdmChapterUseTray1, wdmChapterUseTray2, wdmChapterUseTray3, wdmChapterUseTray4,
       wdmChapterUseTray5, wdmChapterUseTray6, wdmChapterUseTray7)},
    {68, 1, 1, rdmFunc2SelectEdgeCorner, MARGIN, W(rdmFunc2SelectEdgeCorner, rdmCornerPosi)},
    {69, 1, 1, rdmFuncSelectMarginOverlap, MARGIN, W(rdmFuncSelectMarginOverlap)},
    {70, 1, 1, rdmFuncSelectCrops, MARGIN, W(rdmFuncSelectCrops, rdmFuncSelectCropsFirst)},
    {71, 1, 1, rdmCreepMarginInside, MARGIN, W(rdmCreepMarginInside, rdmCreepMarginOutside)},
    {72, 1, 1, rdmExtOutput2PaperFace, VALUE, W(rdmExtOutput2PaperFace)},
    {73, 1, 1, rdmFunc2SelectPageSeparation, P(SetPageSeparationStatus, CheckValueItemStatus, GetPageSeparationStatus), W(rdmFunc2SelectPageSeparation)},
    {74, 1, 1, rdmExtOutput2NearStandard, VALUE, W(rdmExtOutput2NearStandard)},
    {75, 1, 1, rdmPrnFuncReduceFont, P(nullptr, nullptr, GetValueItemStatus), W(rdmPrnFuncReduceFont)},
    {76, 1, 1, rdmActionPause, ACTION, W(rdmActionPause)},
    {77, 1, 1, rdmActionSave, ACTION, W(rdmActionSave)},
    {78, 1, 1, rdmActionPrintAndSave, ACTION, W(rdmActionPrintAndSave)},
    {79, 1, 1, rdmFunc2SelectFolding, P(SetFoldingStatus, CheckFoldingStatus, GetFoldingStatus),
     W(rdmFunc2SelectFolding, rdmFunc2SelectFoldingPunch, rdmFunc2SelectFoldingCorner, rdmFoldingType,
       rdmFoldingLongFanType, rdmFoldingCustomType, rdmFoldingProgramType)},
    {80, 1, 1, rdmFunc2SelectPerfectBind, P(SetPerfectBindStatus, CheckPerfectBindStatus, GetPerfectBindStatus), W(rdmFunc2SelectPerfectBind, rdmPerfectBindPos)},
};
static_assert(sizeof kFirstTable / sizeof kFirstTable[0] == kStatusFirstMax + 1);

const StatusItemRow kSecondTable[] = {
    {256, 0, 0, 0, NONE, W(0)},
    {257, 1, 1, rdmAdjustObject, VALUE, W(rdmAdjustObject)},
    {258, 1, 1, rdmUseUserMacro, NONE, W(0)},
    {259, 1, 1, rdmPrintMacro, NONE, W(0)},
    {260, 1, 1, rdmBalanceMacro, NONE, W(0)},
    {261, 1, 1, rdmUserPrintMacro, NONE, W(0)},
    {262, 1, 1, 0, P(SetQualityMacroStatus, CheckQualityMacroStatus, GetQualityMacroStatus), W(rdmUseUserMacro, rdmPrintMacro, rdmBalanceMacro, rdmUserPrintMacro)},
    {263, 1, 1, rdmQualityFuncEcoColor, VALUE, W(rdmQualityFuncEcoColor)},
    {264, 1, 1, rdmFuncSelectTonerSave, P(SetTonerSaveStatus, CheckTonerSaveStatus, GetTonerSaveStatus), W(rdmFuncSelectTonerSave, rdmTonerSave)},
    {265, 1, 1, rdmColorMatching, P(SetOfferedValueStatus, CheckValueItemStatus, GetOfferedValueStatus), W(rdmColorMatching)},
    {266, 1, 1, rdmICMType, P(SetOfferedValueStatus, CheckValueItemStatus, GetOfferedValueStatus), W(rdmICMType)},
    {267, 1, 1, rdmICMIntent, P(SetColorMatchingAdjustStatus, CheckAdjustValueStatus, GetColorMatchingAdjustStatus), W(rdmICMIntent)},
    {268, 1, 1, rdmExtOutputprinterSide, P(SetOfferedValueStatus, CheckValueItemStatus, GetOfferedValueStatus), W(rdmExtOutputprinterSide)},
    {269, 1, 1, rdmColorMatchingMode, P(SetColorMatchingAdjustStatus, CheckAdjustValueStatus, GetColorMatchingAdjustStatus), W(rdmColorMatchingMode)},
};
static_assert(sizeof kSecondTable / sizeof kSecondTable[0] == kStatusSecondMax - 256 + 1);

#undef W
#undef PAPER
#undef OUTPAPER
#undef VALUE
#undef NONE
#undef JOBTYPE
#undef USERID
#undef ACTION
#undef OFFERED
#undef COVER
#undef MARGIN
#undef P

const ItemEnableRow kItemEnableTable[] = {
    {11, rdmFuncSelectScale, 0},      {12, rdmFuncSelectCover, 3},
    {13, rdmFuncSelectMark, 2},       {14, rdmFuncSelectNup, 0},
    {15, rdmFuncSelectDuplex, 0},     {17, rdmFuncSelectWaterMark, 0},
    {18, rdmFuncSelectMargin, 0},     {19, rdmFuncSelectSort, 0},
    {20, rdmFuncSelectStaple, 0},     {21, rdmFuncSelectPunch, 0},
    {262, rdmUseUserMacro, 0},        {264, rdmFuncSelectTonerSave, 0},
    {51, rdmFuncSelectFold, 0},       {55, rdmFuncSelectCopyProtect, 0},
    {58, rdmExtOutput2OrientationManualTray, 0}, {79, rdmFunc2SelectFolding, 0},
    {80, rdmFunc2SelectPerfectBind, 0},
};

struct RevisionTable {
    uint32_t item;
    RevisionRow rows[4];
    int count;
};
const RevisionTable kRevisionTables[] = {
    {7, {{0, 0}, {32, 1}, {32, 12}}, 3},
    {8, {{0, 0}, {32, 1}, {32, 10}, {32, 12}}, 4},
    {10, {{0, 0}, {392, 1}, {408, 10}, {484, 14}}, 4},
    {11, {{0, 0}, {32, 1}, {32, 14}}, 3},
    {14, {{0, 0}, {32, 1}, {32, 10}}, 3},
    {16, {{0, 0}, {372, 1}, {412, 3}, {420, 10}}, 4},
    {19, {{0, 0}, {32, 1}, {32, 10}}, 3},
    {28, {{0, 0}, {32, 1}, {32, 12}, {32, 14}}, 4},
    {47, {{0, 0}, {104, 8}, {108, 10}}, 3},
    {56, {{0, 0}, {0, 0}, {824, 11}}, 3},
    {67, {{0, 0}, {36, 13}, {40, 15}}, 3},
};

// Type code of a descriptor: bits 24-29 of its type word.
int TypeCode(const core::SettingDescriptor* d) { return int((d->typeWord >> 24) & 0x3F); }
bool IsTextType(int code) {
    return code == 7 || code == 10 || code == 11 || code == 13 || code == 14 || code == 15;
}

// The rule-state pair of an item's watched setting; null outside the table.
int32_t* RuleStatePair(ApiHandleState* state, uint32_t item, int n) {
    if (!state || !state->ruleStates || item == 0 || int64_t(item) > state->ruleItems || n < 0 ||
        n >= kWatchedSettings)
        return nullptr;
    return state->ruleStates + (size_t(item) * kWatchedSettings + size_t(n)) * 2;
}

// Walks the item ids of the current level: 1 to the first limit, then 257 to the second.
template <class F>
void ForEachLevelItem(F f) {
    const int first = GetStatusItemLimit(0), second = GetStatusItemLimit(1);
    for (int id = 1; id <= first && id <= kStatusFirstMax; ++id) f(uint32_t(id));
    for (int id = 257; id <= second && id <= kStatusSecondMax; ++id) f(uint32_t(id));
}

bool TextChanged(PrinterContext* ctx, const core::SettingDescriptor* d, core::SettingWord before,
                 core::SettingWord after) {
    (void)ctx;
    (void)d;
    const char* a = reinterpret_cast<const char*>(before);
    const char* b = reinterpret_cast<const char*>(after);
    if (!a || !b) return false;
    return std::strncmp(a, b, 256) != 0;
}

bool IsIdentityText(int16_t s) {
    return s == rdmUserID || s == rdmJOBPassword || s == rdmStoredPassword || s == rdmOwnerName ||
           s == rdmDocumentName || s == rdmMergeFileName || s == wdmOvlPath;
}

// Whether a watched setting s of item row changed in a way the caller is told.
bool WatchedSettingChanged(PrinterContext* ctx, const StatusItemRow* row, int n, int16_t s,
                           const ItemEnableRow* enable, ApiHandleState* state) {
    core::SettingDescriptor* d = nullptr;
    const core::SettingWord after = core::GetSettingValue(ctx, uint16_t(s), &d);
    if (!d) return false;
    const core::SettingWord before = core::GetSnapshotSettingValue(ctx, uint16_t(s));
    if (IsTextType(TypeCode(d))) {
        if (!TextChanged(ctx, d, before, after)) return false;
        if (IsIdentityText(s)) return true;
    } else if (before == after) {
        return false;
    }
    if (enable) {
        const int16_t e = enable->setting;
        if ((enable->flags & 1) && e != s) {
            const core::FeatureNode* node = FindControlFeatureNode(ctx, e);
            if (node && (core::IsOptionHidden(node, 0, ctx) == 1 || core::IsOptionDisabled(node, 0, ctx) == 1))
                return false;
        }
        if ((enable->flags & 2) && e != s && core::GetSettingValue(ctx, uint16_t(e)) == 0 &&
            (s == rdmCoverType || s == rdmMarkPaperType))
            return false;
    }
    const core::FeatureNode* node = FindControlFeatureNode(ctx, s);
    int32_t* pair = RuleStatePair(state, row->id, n);
    if (node && pair) {
        if (core::IsOptionHidden(node, 0, ctx) == 1) return false;
        if (core::IsOptionDisabled(node, 0, ctx) == 1 && pair[1]) return false;
    }
    return true;
}

bool SettingChanged(PrinterContext* ctx, uint16_t id) {
    return core::GetSettingValue(ctx, id) != core::GetSnapshotSettingValue(ctx, id);
}

// Pairs {value after the rules, value asked} in which the rules turned the
// asked N-up or duplex type into its neighbour.
struct TypePair {
    uint32_t after, asked;
};
constexpr TypePair kNupPairs[] = {{1, 3}, {3, 1}, {3, 2}, {129, 130}, {130, 129}, {161, 163}, {163, 161}, {163, 162}};
constexpr TypePair kDuplexPairs[] = {{18, 17}, {17, 18}, {17, 19}, {21, 20}, {20, 21}, {20, 22}};

template <size_t N>
bool IsTypePair(const TypePair (&pairs)[N], uint32_t after, uint32_t asked) {
    for (const TypePair& p : pairs)
        if (p.after == after && p.asked == asked) return true;
    return false;
}

// The model offers a separation-sheet cycle: the separation sheet is a
// feature and the cycle's numeric range has a maximum.
bool OffersSeparationCycle(PrinterContext* ctx) {
    if (!core::IsFeaturePresent(ctx, 0, rdmExtOutput2SeparationSheet)) return false;
    int32_t minimum = 0, maximum = 0;
    return core::GetNumericRange(ctx, rdmSeparationSheetCycle, &minimum, &maximum) && maximum != 0;
}

// The bits the item being set reports of itself: only where the rules can
// turn the asked value into another one of the same item (or, for the cover
// media, of the cover item whose outside print changed).
void SetOwnBits(PrinterContext* ctx, uint32_t id, const BYTE* record, uint8_t* mask, int bytes) {
    bool own = false;
    switch (id) {
        case 14:
            own = IsTypePair(kNupPairs, uint32_t(core::GetSettingValue(ctx, rdmNUPType)), RecordWord(record, 4));
            break;
        case 15:
            own = IsTypePair(kDuplexPairs, uint32_t(core::GetSettingValue(ctx, rdmDuplexType)), RecordWord(record, 4));
            break;
        case 19:
            own = OffersSeparationCycle(ctx) && core::GetSettingValue(ctx, rdmExtOutput2SeparationSheet) != 0 &&
                  uint32_t(core::GetSettingValue(ctx, rdmSeparationSheetCycle)) != RecordWord(record, 12);
            break;
        case 28:
            own = GetApiLevel() >= 14 && SettingChanged(ctx, rdmRotationMode) &&
                  (SettingChanged(ctx, rdmNupLayout) || SettingChanged(ctx, rdmBookLayout));
            break;
        case 66:
            if (SettingChanged(ctx, rdmExtOutput2ReverseCoverOutside)) {
                if (IsOptionUsable(ctx, rdmFuncSelectBack, 0, 3)) MaskSet(mask, bytes, 64);
                else if (IsOptionUsable(ctx, rdmFuncSelectReverseCover, 0, 3)) MaskSet(mask, bytes, 65);
            }
            break;
        case 67: own = uint32_t(core::GetSettingValue(ctx, rdmFuncSelectChapter)) != RecordWord(record, 4); break;
        default: break;
    }
    if (own) MaskSet(mask, bytes, id);
}

void FillChangedMask(PrinterContext* ctx, const StatusItemRow* setRow, const BYTE* record, uint8_t* mask,
                     ApiHandleState* state, const ChapterListCopy* chapters) {
    const int bytes = ChangedMaskBytes();
    std::memset(mask, 0, size_t(bytes));
    ForEachLevelItem([&](uint32_t id) {
        const StatusItemRow* row = FindStatusItemRow(id);
        if (!row || !row->supported) return;
        if (id == setRow->id) {
            SetOwnBits(ctx, id, record, mask, bytes);
            // Whatever item was set, a chapter list the rules changed is
            // reported as item 67 and goes to the printer's data.
            // Without a copy from before the rules there is nothing to
            // compare with.
            bool differ = false;
            if (chapters && chapters->records) {
                ListRequest compare{};
                compare.listA = chapters->records;
                compare.listB = core::GetChapterRecords(ctx, nullptr);
                compare.listCount = chapters->count;
                differ = StatusListRequest(ctx, 6, &compare) && compare.result;
            }
            if (differ) MaskSet(mask, bytes, 67);
            if (differ || id == 67) core::SavePrinterDataSettings(ctx);
            return;
        }
        const ItemEnableRow* enable = nullptr;
        FindItemEnableSetting(id, &enable);
        for (int n = 0; n < kWatchedSettings && row->watched[n]; ++n) {
            const int16_t s = row->watched[n];
            if ((s == rdmExtOutput2SeparationSheet || s == rdmSeparationSheetCycle) && GetApiLevel() < 10) continue;
            if (id == 7 && (s == dmPaperLength || s == dmPaperWidth)) {
                const BYTE* dm = ctx->devmode;
                const uint32_t fields = core::ReadLe32(dm + core::dmo::Fields);
                if (!core::ReadLe16(dm + core::dmo::PaperLength) || !core::ReadLe16(dm + core::dmo::PaperWidth) ||
                    (fields & (core::kDmPaperLength | core::kDmPaperWidth)) !=
                        (core::kDmPaperLength | core::kDmPaperWidth))
                    continue;
                if (core::GetSettingValue(ctx, uint16_t(s)) != core::GetSnapshotSettingValue(ctx, uint16_t(s))) {
                    MaskSet(mask, bytes, id);
                    break;
                }
                continue;
            }
            if (id == 18) {
                if (s == rdmFuncSelectMargin) continue;
                if (core::GetSettingValue(ctx, rdmFuncSelectMargin) ==
                    core::GetSnapshotSettingValue(ctx, rdmFuncSelectMargin))
                    break;
            }
            if (id == 265 || id == 268) {
                if (core::GetSettingValue(ctx, uint16_t(s)) != core::GetSnapshotSettingValue(ctx, uint16_t(s))) {
                    MaskSet(mask, bytes, id);
                    break;
                }
                continue;
            }
            bool changed = false;
            const bool perObject = id == 39 || id == 40 || id == 41 || id == 42 || id == 43 || id == 46 ||
                                   id == 267 || id == 269;
            for (int object = -1; object < (perObject ? 3 : 0) && !changed; ++object) {
                const int16_t v = object < 0 ? s : MapToObjectSetting(s, object);
                if (object >= 0 && v == s) continue;
                changed = WatchedSettingChanged(ctx, row, n, v, enable, state);
            }
            if (changed) {
                MaskSet(mask, bytes, id);
                break;
            }
        }
    });
}

// The rules an item runs after its main setting's.
void RunItemRules(PrinterContext* ctx, uint32_t item) {
    switch (item) {
        case 3:
            core::SetSettingValue(ctx, wdmUIStart, 1);
            RunSettingRules(ctx, rdmMediaType);
            core::SetSettingValue(ctx, wdmUIStart, 0);
            break;
        case 11: {
            RunSettingRules(ctx, rdmScaleType);
            const core::SettingWord type = core::GetSettingValue(ctx, rdmScaleType);
            if (type == 3) RunSettingRules(ctx, rdmScaleV);
            if (type == 1 || type == 3) RunSettingRules(ctx, rdmScaleH);
            break;
        }
        case 14:
            RunSettingRules(ctx, rdmNUPPOSTKind);
            RunSettingRules(ctx, rdmNUPType);
            break;
        case 15: RunSettingRules(ctx, rdmDuplexType); break;
        case 19: RunSettingRules(ctx, rdmSortType); break;
        case 20: RunSettingRules(ctx, rdmStapleType); break;
        case 21: RunSettingRules(ctx, rdmPunchType); break;
        case 35:
            for (int16_t s : {rdmPlaneUseCMYKMagenta, rdmPlaneUseCMYKYellow, rdmPlaneUseCMYKBlack})
                RunSettingRules(ctx, s);
            break;
        case 51: RunSettingRules(ctx, rdmFoldType); break;
        case 79:
            if (ctx->modelImage) {
                // One walk of the feature list for all six settings.
                for (core::FeatureNode* n = core::HeaderFeatureList(core::ImageHeader(ctx->modelImage)); n;
                     n = n->next) {
                    const uint16_t id = n->settingId;
                    if (id == rdmFunc2SelectFoldingPunch || id == rdmFunc2SelectFoldingCorner || id == rdmFoldingType ||
                        id == rdmFoldingLongFanType || id == rdmFoldingCustomType || id == rdmFoldingProgramType)
                        core::ApplyFeatureTransacts(n, ctx);
                }
            }
            break;
        case 80: RunSettingRules(ctx, rdmPerfectBindPos); break;
        case 262:
            core::SetSettingValue(ctx, wdmCtrlWorkPrompt, 1);
            for (int16_t s : {rdmUseUserMacro, rdmPrintMacro, rdmBalanceMacro, rdmUserPrintMacro}) RunSettingRules(ctx, s);
            core::SetSettingValue(ctx, wdmCtrlWorkPrompt, 0);
            break;
        default: break;
    }
}

// Runs the rules after a set, brings the device mode in step and fills the mask.
// A setting's bytes as a set left them, for a setting waiting to be written
// to its store.
struct PendingStoreBytes {
    BYTE* address;
    std::vector<BYTE> bytes;
};

std::vector<PendingStoreBytes> KeepPendingStores(PrinterContext* ctx, const ApiHandleState* state) {
    std::vector<PendingStoreBytes> kept;
    if (!state) return kept;
    for (int i = 0; i < state->pendingStoreCount; ++i) {
        const core::SettingDescriptor* d = core::FindContextSetting(ctx, uint16_t(state->pendingStores[i]));
        BYTE* at = d ? core::GetContextSettingAddress(ctx, d) : nullptr;
        const unsigned size = d ? core::SettingSizeOf(d->typeWord) : 0;
        if (at && size) kept.push_back({at, std::vector<BYTE>(at, at + size)});
    }
    return kept;
}

void FinishStatusSet(PrinterContext* ctx, const StatusItemRow* row, BYTE* record, uint8_t* mask,
                     ApiHandleState* state) {
    if (!ctx->workArea || !ctx->workArea->snapshotBuffer) return;
    const uint32_t uiModeChange = uint32_t(core::GetSettingValue(ctx, rdmUIModeChange));
    if (uiModeChange == 1) core::SetSettingValue(ctx, rdmUIModeChange, 0);
    // The chapter list as it was before the rules, for the mask's item 67.
    ChapterListCopy chapters{};
    const bool haveChapters = CopyChapterList(ctx, &chapters) != 0;
    if (row->mainSetting) RunSettingRules(ctx, row->mainSetting);
    RunItemRules(ctx, row->id);
    // The print method (normal, secure, stored job...) is read from its store
    // by the next open and by other programs: it is written as soon as the
    // set is accepted.
    DeferStoreWrite(ctx, rdmPrnMethod);
    BYTE* dm = ctx->devmode;
    const bool custom = core::ReadLe16(dm + core::dmo::PaperSize) == 256;
    const uint16_t width = core::ReadLe16(dm + core::dmo::PaperWidth);
    const uint16_t length = core::ReadLe16(dm + core::dmo::PaperLength);
    auto putCustom = [&](uint16_t paper, uint16_t w, uint16_t l) {
        core::WriteLe16(dm + core::dmo::PaperSize, paper);
        core::WriteLe16(dm + core::dmo::PaperWidth, w);
        core::WriteLe16(dm + core::dmo::PaperLength, l);
        uint32_t fields = core::ReadLe32(dm + core::dmo::Fields);
        fields = (fields | core::kDmPaperWidth | core::kDmPaperLength) & ~core::kDmPaperSize;
        core::WriteLe32(dm + core::dmo::Fields, fields);
    };
    // The public fields from the settings, the custom size kept.
    auto syncPublicFields = [&] {
        core::SyncDevmodeFromSettings(dm, ctx, 3);
        if (row->id == 7 && RecordWord(record, 4) == 256) {
            // A size beyond the public fields stays with the private settings.
            if (core::GetSettingValue(ctx, rdmFuncSelectFreeShortOver) == 0)
                putCustom(256, uint16_t(RecordWord(record, 8)), uint16_t(RecordWord(record, 12)));
        } else if (custom && core::ReadLe16(dm + core::dmo::PaperSize) == 256) {
            putCustom(256, width, length);
        }
    };
    syncPublicFields();
    if (GetApiLevel() < 6 && row->id == 35) core::SetSettingValue(ctx, rdmUseUserMacro, 1);
    // The merge reads the printer's stores again, while the values this set
    // writes there wait for the set to be accepted: they are kept over it.
    std::vector<PendingStoreBytes> pending = KeepPendingStores(ctx, state);
    ReapplyDevmode(ctx, nullptr);
    for (const PendingStoreBytes& p : pending) std::memcpy(p.address, p.bytes.data(), p.bytes.size());
    // The merge runs the rules again and may change private settings that a
    // public field mirrors (duplex off for transparencies): the public fields
    // follow them.
    syncPublicFields();
    core::BroadcastRevalidateEvent(ctx);
    if (mask) FillChangedMask(ctx, row, record, mask, state, haveChapters ? &chapters : nullptr);
    if (uiModeChange == 1) core::SetSettingValue(ctx, rdmUIModeChange, 1);
    FreeChapterListCopy(&chapters);
}

// Saved copies of the device mode and the work block for rollback.
struct SetSnapshots {
    BYTE* devmode = nullptr;
    BYTE* work = nullptr;
    ChapterListCopy chapters{};
};

bool TakeSnapshots(PrinterContext* ctx, SetSnapshots* s) {
    s->devmode = static_cast<BYTE*>(core::AllocZeroed(core::kDevmodeTotalSize));
    s->work = static_cast<BYTE*>(core::AllocZeroed(core::kDevmodeExtra2Size));
    BYTE* work = core::GetContextDevmodeExtra2(ctx);
    if (!s->devmode || !s->work || !work) return false;
    std::memcpy(s->devmode, ctx->devmode, core::kDevmodeTotalSize);
    std::memcpy(s->work, work, core::kDevmodeExtra2Size);
    return CopyChapterList(ctx, &s->chapters) != 0;
}

void ReleaseSnapshots(PrinterContext* ctx, SetSnapshots* s, bool restore) {
    if (restore && ctx->devmode) {
        if (s->devmode) std::memcpy(ctx->devmode, s->devmode, core::kDevmodeTotalSize);
        BYTE* work = core::GetContextDevmodeExtra2(ctx);
        if (s->work && work) std::memcpy(work, s->work, core::kDevmodeExtra2Size);
        // A set procedure may have stored work settings already: the stores
        // get the restored values back, and again with the chapter list.
        core::SavePrinterDataSettings(ctx);
        PutBackChapterList(ctx, &s->chapters);
        core::SavePrinterDataSettings(ctx);
    }
    core::FreeMemory(s->devmode);
    core::FreeMemory(s->work);
    FreeChapterListCopy(&s->chapters);
    s->devmode = s->work = nullptr;
}

bool NeedsOnPageGate(uint32_t item) {
    switch (item) {
        case 5: case 35: case 39: case 42: case 43: case 46: case 48: case 51: case 79: case 80: return true;
        default: return false;
    }
}
bool IsActionItem(uint32_t item) { return (item >= 29 && item <= 33) || (item >= 76 && item <= 78); }
bool IsQualityItem(uint32_t item) {
    switch (item) {
        case 34: case 35: case 38: case 39: case 40: case 41: case 42: case 43: case 46: case 49: case 257:
        case 265: case 266: case 267: case 268: case 269: return true;
        default: return false;
    }
}

// The gates before a set procedure runs; 0 when the set may go on, else the error code.
int32_t SetGate(PrinterContext* ctx, const StatusItemRow* row, const BYTE* record) {
    const uint32_t item = row->id;
    if (NeedsOnPageGate(item) && !IsFeatureOnPage(ctx, row->mainSetting)) return 2;
    if (IsActionItem(item) && IsTerminalSession(ctx)) return 1002;
    if (IsQualityItem(item) && core::FindFeature(rdmUseUserMacro, ctx) && !IsUserMacroActive(ctx)) return 1000;
    if ((item == 70 || item == 71) && GetApiLevel() < 15) return 2;
    if (row->mainSetting) {
        const core::FeatureNode* node = FindControlFeatureNode(ctx, row->mainSetting);
        if (node) {
            const bool hidden = core::IsOptionHidden(node, 0, ctx) == 1;
            const bool disabled = core::IsOptionDisabled(node, 0, ctx) == 1;
            if (hidden || disabled) {
                if (item == 19 && disabled && !hidden) {
                    if (RecordWord(record, 28) == 0) return 7;
                    const core::FeatureNode* sort = FindControlFeatureNode(ctx, rdmSortType);
                    if (sort && (core::IsOptionHidden(sort, 0, ctx) == 1 || core::IsOptionDisabled(sort, 0, ctx) == 1))
                        return 7;
                } else if (item == 28 && disabled && !hidden) {
                } else if (item >= 265 && item <= 269) {
                } else if (item == 15 && core::IsDuplexLocked(ctx)) {
                } else if (item == 14 && core::IsNupKindLocked(ctx)) {
                } else {
                    return 7;
                }
            }
        }
    }
    return 0;
}

// The newest revision of the item's record that the current level knows.
uint32_t NewestRevisionAtLevel(const StatusItemRow* row) {
    int count = 0;
    const RevisionRow* rows = FindRevisionTable(row->id, &count);
    if (!rows) return row->revision;
    for (uint32_t r = row->revision; r >= 1; --r)
        if (r < uint32_t(count) && rows[r].lowestLevel <= GetApiLevel()) return r;
    return 1;
}

}  // namespace

void FillChangedItemsMask(PrinterContext* ctx, const StatusItemRow* row, const BYTE* record, uint8_t* mask,
                          const ChapterListCopy* chapters) {
    if (ctx && row && mask) FillChangedMask(ctx, row, record, mask, StateOfContext(ctx), chapters);
}

const StatusItemRow* StatusItemRowOf(uint32_t id) {
    if (id >= 1 && id <= uint32_t(kStatusFirstMax)) return &kFirstTable[id];
    if (id >= 257 && id <= uint32_t(kStatusSecondMax)) return &kSecondTable[id - 256];
    return nullptr;
}

const StatusItemRow* FindStatusItemRow(uint32_t id) {
    const int first = GetStatusItemLimit(0), second = GetStatusItemLimit(1);
    if (id >= 1 && id <= uint32_t(first)) return StatusItemRowOf(id);
    if (id >= 257 && int64_t(id) <= second) return StatusItemRowOf(id);
    return nullptr;
}

int16_t FindItemEnableSetting(uint32_t item, const ItemEnableRow** row) {
    for (const ItemEnableRow& r : kItemEnableTable) {
        if (r.item != item) continue;
        if (row) *row = &r;
        return r.setting;
    }
    if (row) *row = nullptr;
    return 0;
}

const RevisionRow* FindRevisionTable(uint32_t item, int* count) {
    for (const RevisionTable& t : kRevisionTables) {
        if (t.item != item) continue;
        if (count) *count = t.count;
        return t.rows;
    }
    if (count) *count = 0;
    return nullptr;
}

int CheckAlwaysOk(PrinterContext*, uint32_t, BYTE*, uint8_t*, int32_t) { return 1; }

int CheckEnablingSetting(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const int16_t setting = FindItemEnableSetting(item);
    if (!setting) return -1;
    if (RecordWord(record, 28) == 0 || core::GetSettingValue(ctx, uint16_t(setting)) != 0) return 1;
    return -1;
}

void CaptureRuleStates(PrinterContext* ctx, ApiHandleState* state) {
    if (!state || !state->ruleStates) return;
    std::memset(state->ruleStates, 0, size_t(state->ruleItems + 1) * kWatchedSettings * 2 * sizeof(int32_t));
    ForEachLevelItem([&](uint32_t id) {
        const StatusItemRow* row = FindStatusItemRow(id);
        if (!row || !row->supported) return;
        for (int n = 0; n < kWatchedSettings && row->watched[n]; ++n) {
            int32_t* pair = RuleStatePair(state, id, n);
            if (!pair) return;  // beyond what the table was allocated for
            const core::FeatureNode* node = FindControlFeatureNode(ctx, row->watched[n]);
            if (!node) continue;
            if (core::IsOptionHidden(node, 0, ctx) == 1) pair[0] = 1;
            if (core::IsOptionDisabled(node, 0, ctx) == 1) pair[1] = 1;
        }
    });
}

uint32_t RecordWord(const BYTE* record, size_t offset) { return record ? core::ReadLe32(record + offset) : 0; }
void PutRecordWord(BYTE* record, size_t offset, uint32_t value) {
    if (record) core::WriteLe32(record + offset, value);
}

}  // namespace vimbar

using namespace vimbar;

extern "C" int32_t WINAPI VDLXDrvGetStatus(int32_t handle, uint32_t item, void* record, uint32_t revision) {
    PrinterContext* ctx = ContextOfHandle(handle);
    if (!ctx) return -1;
    if (!IsItemAvailable(1, item)) {
        SetApiError(ctx, 2);
        return -1;
    }
    const StatusItemRow* row = FindStatusItemRow(item);
    if (!row) {
        SetApiError(ctx, 100);
        return -1;
    }
    if (!row->supported) {
        SetApiError(ctx, 2);
        return -1;
    }
    if (!row->get) return -1;
    CallPrinter printer(ctx, 0);
    if (!printer.ok()) {
        SetApiError(ctx, 100);
        return -1;
    }
    // Reading an item may read a stored list again and write it back (the
    // chapter list): under the settings-file lock, as a set is.
    core::SettingsFilesLockScope lock(ctx);
    const int32_t remembered = GetApiErrorOf(ctx);
    SetApiError(ctx, 100);
    if (revision > row->revision) {
        SetApiError(ctx, 6);
        return -1;
    }
    // Revision 0 stands for the item's own, as far as the current level
    // knows it: the procedure sizes and fills the record of that revision,
    // and the record says so.
    const uint32_t asked = revision == 0 ? NewestRevisionAtLevel(row) : revision;
    BYTE* rec = static_cast<BYTE*>(record);
    const int result = row->get(ctx, item, rec, asked);
    if (rec) PutRecordWord(rec, 0, asked);
    if (result != -1) SetApiError(ctx, remembered);
    return result;
}

extern "C" int32_t WINAPI VDLXDrvSetStatus(int32_t handle, uint32_t item, void* record, uint8_t* mask, int32_t mode) {
    // Whatever ends a set before the rules ran, the caller's mask says that
    // nothing changed.
    auto refuse = [&](PrinterContext* ctx, int32_t error) {
        if (error) SetApiError(ctx, error);
        if (mask) std::memset(mask, 0, size_t(ChangedMaskBytes()));
        return int32_t(-1);
    };
    PrinterContext* ctx = ContextOfHandle(handle);
    if (!ctx) return refuse(nullptr, 0);
    if (!IsItemAvailable(1, item)) return refuse(ctx, 2);
    const StatusItemRow* row = FindStatusItemRow(item);
    int32_t gateError = 0;
    if (!row) gateError = 100;
    else if (!row->supported) gateError = 2;
    else if (!record) gateError = 5;
    else if (!row->set) gateError = 100;
    if (gateError) return refuse(ctx, gateError);
    CallPrinter printer(ctx, PRINTER_ALL_ACCESS);
    std::unique_ptr<CallPrinter> fallback;
    if (!printer.ok()) {
        fallback = std::make_unique<CallPrinter>(ctx, 0);
        if (!fallback->ok()) return refuse(ctx, 100);
    }
    BYTE* rec = static_cast<BYTE*>(record);
    const bool newer = RecordWord(rec, 0) > row->revision;
    if (newer && mode == 2) {
        // Nothing is applied: no item changed.
        if (mask) std::memset(mask, 0, size_t(ChangedMaskBytes()));
        return int32_t(row->revision);
    }

    // A set reads the printer's stores again (the chapter list and the
    // settings kept in the data initialisation file among them), changes
    // them and writes them back, or writes its snapshot back when refused:
    // the settings files stay locked from the first read to the last write,
    // so a change another process makes meanwhile is never written over.
    core::SettingsFilesLockScope lock(ctx);
    ApiHandleState* state = StateOfContext(ctx);
    SetSnapshots snapshots;
    if (!TakeSnapshots(ctx, &snapshots)) {
        ReleaseSnapshots(ctx, &snapshots, false);
        return refuse(ctx, 0);
    }
    const bool marginNote = (item == 14 || item == 15) && core::GetSettingValue(ctx, core::sid::rdmFuncSelectMargin);
    // The settings that live in the printer's stores are read again.
    core::LoadStoredSettings(ctx->printer, 1, ctx);
    // A set starts from a fresh "before" of all settings and of the rule states.
    if (ctx->workArea->snapshotBuffer) {
        core::SnapshotSettings(ctx);
        CaptureRuleStates(ctx, state);
    }
    int32_t result = -1;
    bool ok = false;
    BeginDeferredWrites(ctx);
    int32_t error = SetGate(ctx, row, rec);
    if (error == 0) {
        const int32_t remembered = GetApiErrorOf(ctx);
        SetApiError(ctx, 7);
        if (row->set(ctx, item, rec, mask, mode) == 1) {
            SetApiError(ctx, remembered);
            FinishStatusSet(ctx, row, rec, mask, state);
            if (mask && !HasShiftMarginRange(ctx)) MaskClear(mask, ChangedMaskBytes(), 18);
            if (row->check && row->check(ctx, item, rec, mask, mode) != 1) {
                SetApiError(ctx, 7);
            } else {
                ok = true;
            }
        }
    } else {
        SetApiError(ctx, error);
    }
    if (ok) {
        if (marginNote && core::GetSettingValue(ctx, core::sid::rdmFuncSelectMargin) == 0) ResetShiftAndCreep(ctx);
        result = newer ? int32_t(row->revision) : 0;
        if (item != 50 && item != 56) core::SetSettingOptionValue(ctx, core::sid::rdmPresetNo, 255);
    } else if (mask) {
        std::memset(mask, 0, size_t(ChangedMaskBytes()));
    }
    ReleaseSnapshots(ctx, &snapshots, !ok);
    // The stores and the job-control plug-in hear of an accepted set only.
    EndDeferredWrites(ctx, ok);
    return result;
}
