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

// W gives a row's watched settings as the brace list of its watched array; entries past the list
// are zero, and FillChangedMask and CaptureRuleStates stop at the first zero entry or after
// kWatchedSettings entries.
#define W(...) {__VA_ARGS__}
// Each shorthand below expands to a procedure triple in the order set, check, get, which fills the
// three procedure fields of a row in that order.
#define PAPER SetPaperSizeStatus, CheckPaperSizeStatus, GetPaperSizeStatus
#define OUTPAPER SetOutPaperSizeStatus, CheckOutPaperSizeStatus, GetOutPaperSizeStatus
#define VALUE SetValueItemStatus, CheckValueItemStatus, GetValueItemStatus
// NONE leaves all three procedures null, so the dispatchers stop before calling anything for such
// a row.
#define NONE nullptr, nullptr, nullptr
#define JOBTYPE SetJobTypeStatus, CheckJobTypeStatus, GetJobTypeStatus
// The user-id row pairs its own set and get with CheckAlwaysOk, so the check after the rules never
// refuses a user-id set.
#define USERID SetUserIdStatus, CheckAlwaysOk, GetUserIdStatus
#define ACTION SetActionStatus, CheckActionStatus, GetActionStatus
#define OFFERED SetOfferedValueStatus, CheckValueItemStatus, GetOfferedValueStatus
#define COVER SetCoverStatus, CheckCoverStatus, GetCoverStatus
#define MARGIN SetMarginFunctionStatus, CheckMarginFunctionStatus, GetMarginFunctionStatus
// P only passes its three arguments on, for rows whose triple has no shorthand; it keeps those
// rows in the same set, check, get order as the shorthands.
#define P(set, check, get) set, check, get

// Rows without procedures (kItemInterfaceSwitch, the retired items, the four
// macro items before kItemQualityMacros) keep their place for the
// availability, the level limits and the watched settings of the mask: a
// read answers -1, a write error 100. Rows without a set procedure
// (kItemAuthenticationState, kItemTrayPaperRange, kItemReduceFont) are read
// only. Row 0 of each table stands for no item.
constexpr StatusItemRow kFirstTable[] = {
    {0, 0, 0, 0, NONE, W(0)},
    {VDLX_ITEM_SETTINGS_FILE, 1, 1, 0, P(SetSettingsFileStatus, CheckAlwaysOk, GetSettingsFileStatus), W(0)},
    {VDLX_ITEM_INPUT_TRAY, 1, 1, dmDefaultSource, VALUE, W(dmDefaultSource)},
    {VDLX_ITEM_MEDIA_TYPE, 1, 1, rdmMediaType, VALUE, W(rdmMediaType)},
    {VDLX_ITEM_OUTPUT_TRAY, 1, 1, rdmOutputTrayID, VALUE, W(rdmOutputTrayID)},
    {VDLX_ITEM_COLOR, 1, 1, dmColor, VALUE, W(dmColor)},
    {VDLX_ITEM_ORIENTATION, 1, 1, dmOrientation, VALUE, W(dmOrientation)},
    {VDLX_ITEM_PAPER_SIZE, 1, 2, dmPaperSize, PAPER, W(dmPaperSize, dmPaperWidth, dmPaperLength)},
    {VDLX_ITEM_OUT_PAPER_SIZE, 1, 3, rdmOutPaperSize, OUTPAPER, W(rdmOutPaperSize)},
    {VDLX_ITEM_COPIES, 1, 1, dmCopies, VALUE, W(dmCopies)},
    {VDLX_ITEM_JOB_TYPE, 1, 3, rdmPrnMethod, JOBTYPE,
     W(rdmPrnMethod, rdmUserID, rdmJOBPassword, rdmStoredPassword, rdmOwnerName, rdmDocumentName, rdmMergeFileName,
       wdmOvlPath)},
    {VDLX_ITEM_SCALE, 1, 2, rdmFuncSelectScale, P(SetScaleStatus, CheckScaleStatus, GetScaleStatus), W(rdmFuncSelectScale, rdmScaleType, rdmScaleH, rdmScaleV)},
    {VDLX_ITEM_COVER, 1, 1, rdmFuncSelectCover, P(SetSheetStatus, CheckSheetStatus, GetSheetStatus), W(rdmFuncSelectCover, rdmCoverType, rdmCoverInputTray)},
    {VDLX_ITEM_MARK_SHEET, 1, 1, rdmFuncSelectMark, P(SetSheetStatus, CheckSheetStatus, GetSheetStatus), W(rdmFuncSelectMark, rdmMarkPaperType, rdmMPInputTray)},
    {VDLX_ITEM_NUP, 1, 2, rdmFuncSelectNup, P(SetNupStatus, CheckNupStatus, GetNupStatus), W(rdmFuncSelectNup, rdmNUPPOSTKind, rdmNUPType)},
    {VDLX_ITEM_DUPLEX, 1, 1, rdmFuncSelectDuplex, P(SetDuplexStatus, CheckEnablingSetting, GetDuplexStatus), W(rdmFuncSelectDuplex, rdmDuplexType)},
    {VDLX_ITEM_WATERMARK_DEFINITION, 1, 3, rdmWmKind, P(SetWatermarkDefinitionStatus, CheckAlwaysOk, GetWatermarkDefinitionStatus), W(0)},
    {VDLX_ITEM_WATERMARK_SELECT, 1, 1, rdmFuncSelectWaterMark, P(SetWatermarkSelectStatus, CheckAlwaysOk, GetWatermarkSelectStatus), W(rdmFuncSelectWaterMark, rdmWmID)},
    {VDLX_ITEM_MARGIN_SHIFT, 1, 1, rdmFuncSelectMargin, P(SetMarginShiftStatus, CheckEnablingSetting, GetMarginShiftStatus), W(rdmFuncSelectMargin, rdmShiftDir)},
    {VDLX_ITEM_SORT, 1, 2, rdmFuncSelectSort, P(SetSortStatus, CheckSortStatus, GetSortStatus),
     W(rdmFuncSelectSort, rdmSortType, rdmExtOutput2SeparationSheet, rdmSeparationSheetCycle)},
    {VDLX_ITEM_STAPLE, 1, 1, rdmFuncSelectStaple, P(SetFinishingStatus, CheckEnablingSetting, GetFinishingStatus), W(rdmFuncSelectStaple, rdmStapleType)},
    {VDLX_ITEM_PUNCH, 1, 1, rdmFuncSelectPunch, P(SetFinishingStatus, CheckEnablingSetting, GetFinishingStatus), W(rdmFuncSelectPunch, rdmPunchType)},
    {kItemOutputDirection, 1, 1, rdmExtOutputDirection, VALUE, W(rdmExtOutputDirection)},
    {kItemOutputOrderly, 1, 1, rdmExtOutputOrderly, VALUE, W(rdmExtOutputOrderly)},
    {kItemWhitePaper, 1, 1, rdmExtOutputWhitePaper, VALUE, W(rdmExtOutputWhitePaper)},
    {kItemEmulation, 1, 1, rdmEmulation, VALUE, W(rdmEmulation)},
    {kItemUserId, 1, 1, rdmUserID, USERID, W(rdmUserID)},
    {kItemPrintArea, 1, 1, rdmExtPrintArea, VALUE, W(rdmExtPrintArea)},
    {kItemPaperRotation, 1, 3, rdmExtOutputPaperRotation, P(SetPaperRotationStatus, CheckPaperRotationStatus, GetPaperRotationStatus),
     W(rdmExtOutputPaperRotation, rdmRotationMode, rdmNupLayout, rdmBookLayout)},
    {kItemActionMerge, 1, 1, rdmActionMarge, ACTION, W(rdmActionMarge)},
    {kItemActionProof, 1, 1, rdmActionProof, ACTION, W(rdmActionProof)},
    {kItemActionSecurity, 1, 1, rdmActionSecurity, ACTION, W(rdmActionSecurity)},
    {kItemActionStored, 1, 1, rdmActionStored, ACTION, W(rdmActionStored)},
    {kItemActionOverlay, 1, 1, rdmActionOverlay, ACTION, W(rdmActionOverlay)},
    {kItemResolution, 1, 1, rdmDstResolutionW, P(SetResolutionStatus, CheckResolutionStatus, GetResolutionStatus), W(rdmDstResolutionW, rdmDstResolutionBoth)},
    {kItemColourPlanes, 1, 1, rdmPlaneUseCMYKCyan, P(SetColourPlanesStatus, CheckColourPlanesStatus, GetColourPlanesStatus),
     W(rdmPlaneUseCMYKCyan, rdmPlaneUseCMYKMagenta, rdmPlaneUseCMYKYellow, rdmPlaneUseCMYKBlack)},
    {kItemInterfaceSwitch, 1, 1, 0, NONE, W(0)},
    {kItemRetiredAfterPlanes, 0, 1, 0, NONE, W(0)},
    {kItemAdjustMode, 1, 1, rdmAdjustMode, VALUE, W(rdmAdjustMode)},
    {kItemColourMode, 1, 1, rdmColorMode, P(SetAdjustValueStatus, CheckAdjustValueStatus, GetAdjustValueStatus), W(rdmColorMode)},
    {kItemBrightness, 1, 1, rdmBrightness, P(SetAdjustValueStatus, CheckAdjustValueStatus, GetAdjustValueStatus), W(rdmBrightness)},
    {kItemContrast, 1, 1, rdmContrast, P(SetAdjustValueStatus, CheckAdjustValueStatus, GetAdjustValueStatus), W(rdmContrast)},
    {kItemSaturation, 1, 1, rdmSaturation, P(SetAdjustValueStatus, CheckAdjustValueStatus, GetAdjustValueStatus), W(rdmSaturation)},
    {kItemColourBalance, 1, 1, rdmColorBalanceR, P(SetColorBalanceStatus, CheckColorBalanceStatus, GetColorBalanceStatus), W(rdmColorBalanceR, rdmColorBalanceG, rdmColorBalanceB)},
    {kItemRetiredAfterBalance, 0, 1, 0, NONE, W(0)},
    {kItemA4Fit, 1, 1, rdmExtOutput2A4Fit, VALUE, W(rdmExtOutput2A4Fit)},
    {kItemColourRevision, 1, 1, rdmQualityFuncColorRevision, P(SetAdjustValueStatus, CheckAdjustValueStatus, GetAdjustValueStatus), W(rdmQualityFuncColorRevision)},
    {kItemHeaderFooter, 1, 2, rdmHFFuncSelectDate, P(SetHeaderFooterStatus, CheckHeaderFooterStatus, GetHeaderFooterStatus),
     W(rdmHFFuncSelectDate, rdmHFFuncSelectPage, rdmHFFuncSelectString, rdmHFDatePosi, rdmHFPagePosi, rdmHFStrPosi,
       rdmHFFuncSelectOrder, rdmHFString)},
    {kItemEmfSpool, 1, 1, rdmExtOutputEMFSpool, VALUE, W(rdmExtOutputEMFSpool)},
    {kItemImagePrint, 1, 1, rdmImagePrint, VALUE, W(rdmImagePrint)},
    {VDLX_ITEM_DRIVER_INFO, 1, 1, 0, P(SetDriverInfoStatus, CheckDriverInfoStatus, GetDriverInfoStatus), W(0)},
    {kItemFold, 1, 1, rdmFuncSelectFold, P(SetFoldStatus, CheckEnablingSetting, GetFoldStatus), W(rdmFuncSelectFold, rdmFoldType)},
    {kItemJobCompleteNotice, 1, 1, rdmFunc2SelectJobComplete, OFFERED, W(rdmFunc2SelectJobComplete)},
    {kItemJobErrorNotice, 1, 1, rdmFunc2SelectJobErr, OFFERED, W(rdmFunc2SelectJobErr)},
    {kItemAuthenticationState, 1, 1, rdmPrnFuncAuthenticationMode, P(nullptr, nullptr, GetAuthenticationStateStatus), W(rdmPrnFuncAuthenticationMode, rdmPrnFuncAuthenticationSecureMode)},
    {kItemCopyGuard, 1, 1, rdmFuncSelectCopyProtect, P(SetCopyGuardStatus, CheckCopyGuardStatus, GetCopyGuardStatus), W(rdmFuncSelectCopyProtect)},
    {kItemPreset, 1, 2, rdmPresetNo, P(SetPresetStatus, CheckPresetStatus, GetPresetStatus), W(rdmPresetNo)},
    {kItemPreview, 1, 1, rdmPreviewPrint, P(SetPreviewStatus, CheckValueItemStatus, GetPreviewStatus), W(rdmPreviewPrint)},
    {kItemManualTrayOrientation, 1, 1, rdmExtOutput2OrientationManualTray, P(SetManualTrayStatus, CheckManualTrayStatus, GetManualTrayStatus),
     W(rdmExtOutput2OrientationManualTray, rdmOrientationManualTray)},
    {kItemUserAuthentication, 1, 1, rdmPrnFuncAuthenticationMode, P(SetUserAuthenticationStatus, CheckAlwaysOk, GetUserAuthenticationStatus),
     W(rdmPrnFuncAuthenticationMode, rdmPrnFuncAuthenticationSecureMode, wdmAuthenticationUserName,
       wdmAuthenticationPassword)},
    {kItemAuthenticationMode, 1, 1, rdmPrnFuncAuthenticationMode, P(SetAuthenticationModeStatus, CheckAuthenticationModeStatus, GetAuthenticationModeStatus),
     W(rdmPrnFuncAuthenticationMode, rdmPrnFuncAuthenticationSecureMode, wdmAuthenticationNetworkKey)},
    {kItemLoadShare, 1, 1, rdmLoadShare, P(SetLoadShareStatus, CheckLoadShareStatus, GetLoadShareStatus), W(rdmLoadShare)},
    {kItemIndexShift, 1, 1, rdmExtOutputIndexRotation, P(SetIndexShiftStatus, CheckIndexShiftStatus, GetIndexShiftStatus), W(rdmExtOutputIndexRotation, rdmExtOutputShiftPrint)},
    {kItemTrayPaperRange, 1, 1, 0, P(nullptr, nullptr, GetTrayPaperRangeStatus), W(0)},
    {kItemBackCover, 1, 1, rdmFuncSelectBack, COVER, W(rdmFuncSelectBack, rdmBackCoverType, rdmBackCoverInputTray)},
    {kItemReverseCover, 1, 1, rdmFuncSelectReverseCover, COVER,
     W(rdmFuncSelectReverseCover, rdmReverseCoverType, rdmReverseCoverInputTray)},
    {kItemCoverMedia, 1, 1, 0, P(SetCoverMediaStatus, CheckAlwaysOk, GetCoverMediaStatus),
     W(rdmCoverMediaType, rdmBackCoverMediaType, rdmMPInputMediaType, rdmChapterMediaType, rdmReverseCoverMediaType)},
    {VDLX_ITEM_CHAPTER, 1, 2, rdmFuncSelectChapter, P(SetChapterStatus, CheckChapterStatus, GetChapterStatus),
     W(rdmFuncSelectChapter, wdmChapterUseTray1, wdmChapterUseTray2, wdmChapterUseTray3, wdmChapterUseTray4,
       wdmChapterUseTray5, wdmChapterUseTray6, wdmChapterUseTray7)},
    {kItemEdgeCorner, 1, 1, rdmFunc2SelectEdgeCorner, MARGIN, W(rdmFunc2SelectEdgeCorner, rdmCornerPosi)},
    {kItemMarginOverlap, 1, 1, rdmFuncSelectMarginOverlap, MARGIN, W(rdmFuncSelectMarginOverlap)},
    {kItemCrops, 1, 1, rdmFuncSelectCrops, MARGIN, W(rdmFuncSelectCrops, rdmFuncSelectCropsFirst)},
    {kItemCreepMargin, 1, 1, rdmCreepMarginInside, MARGIN, W(rdmCreepMarginInside, rdmCreepMarginOutside)},
    {kItemPaperFace, 1, 1, rdmExtOutput2PaperFace, VALUE, W(rdmExtOutput2PaperFace)},
    {kItemPageSeparation, 1, 1, rdmFunc2SelectPageSeparation, P(SetPageSeparationStatus, CheckValueItemStatus, GetPageSeparationStatus), W(rdmFunc2SelectPageSeparation)},
    {kItemNearStandard, 1, 1, rdmExtOutput2NearStandard, VALUE, W(rdmExtOutput2NearStandard)},
    {kItemReduceFont, 1, 1, rdmPrnFuncReduceFont, P(nullptr, nullptr, GetValueItemStatus), W(rdmPrnFuncReduceFont)},
    {kItemActionPause, 1, 1, rdmActionPause, ACTION, W(rdmActionPause)},
    {kItemActionSave, 1, 1, rdmActionSave, ACTION, W(rdmActionSave)},
    {kItemActionPrintAndSave, 1, 1, rdmActionPrintAndSave, ACTION, W(rdmActionPrintAndSave)},
    {kItemFolding, 1, 1, rdmFunc2SelectFolding, P(SetFoldingStatus, CheckFoldingStatus, GetFoldingStatus),
     W(rdmFunc2SelectFolding, rdmFunc2SelectFoldingPunch, rdmFunc2SelectFoldingCorner, rdmFoldingType,
       rdmFoldingLongFanType, rdmFoldingCustomType, rdmFoldingProgramType)},
    {kItemPerfectBind, 1, 1, rdmFunc2SelectPerfectBind, P(SetPerfectBindStatus, CheckPerfectBindStatus, GetPerfectBindStatus), W(rdmFunc2SelectPerfectBind, rdmPerfectBindPos)},
};
// The first table holds one row for each id from 0 to kStatusFirstMax, so StatusItemRowOf can
// index it by id directly; a new item without a row, or a row without a raised kStatusFirstMax,
// fails to compile.
static_assert(sizeof kFirstTable / sizeof kFirstTable[0] == kStatusFirstMax + 1);

// Row 0 here carries the id kSecondRangeStart - 1, so the item kSecondRangeStart sits at index 1
// and any id in the range sits at id - kSecondRangeStart + 1.
constexpr StatusItemRow kSecondTable[] = {
    {kSecondRangeStart - 1, 0, 0, 0, NONE, W(0)},
    {kItemAdjustObject, 1, 1, rdmAdjustObject, VALUE, W(rdmAdjustObject)},
    {kItemUseUserMacro, 1, 1, rdmUseUserMacro, NONE, W(0)},
    {kItemPrintMacro, 1, 1, rdmPrintMacro, NONE, W(0)},
    {kItemBalanceMacro, 1, 1, rdmBalanceMacro, NONE, W(0)},
    {kItemUserPrintMacro, 1, 1, rdmUserPrintMacro, NONE, W(0)},
    {kItemQualityMacros, 1, 1, 0, P(SetQualityMacroStatus, CheckQualityMacroStatus, GetQualityMacroStatus), W(rdmUseUserMacro, rdmPrintMacro, rdmBalanceMacro, rdmUserPrintMacro)},
    {kItemEcoColour, 1, 1, rdmQualityFuncEcoColor, VALUE, W(rdmQualityFuncEcoColor)},
    {kItemTonerSave, 1, 1, rdmFuncSelectTonerSave, P(SetTonerSaveStatus, CheckTonerSaveStatus, GetTonerSaveStatus), W(rdmFuncSelectTonerSave, rdmTonerSave)},
    {kItemColourMatching, 1, 1, rdmColorMatching, P(SetOfferedValueStatus, CheckValueItemStatus, GetOfferedValueStatus), W(rdmColorMatching)},
    {kItemIcmType, 1, 1, rdmICMType, P(SetOfferedValueStatus, CheckValueItemStatus, GetOfferedValueStatus), W(rdmICMType)},
    {kItemIcmIntent, 1, 1, rdmICMIntent, P(SetColorMatchingAdjustStatus, CheckAdjustValueStatus, GetColorMatchingAdjustStatus), W(rdmICMIntent)},
    {kItemPrinterSide, 1, 1, rdmExtOutputprinterSide, P(SetOfferedValueStatus, CheckValueItemStatus, GetOfferedValueStatus), W(rdmExtOutputprinterSide)},
    {kItemColourMatchingMode, 1, 1, rdmColorMatchingMode, P(SetColorMatchingAdjustStatus, CheckAdjustValueStatus, GetColorMatchingAdjustStatus), W(rdmColorMatchingMode)},
};
// The count is the kStatusSecondMax - kSecondRangeStart + 1 items of the range plus the
// placeholder row, hence + 2.
static_assert(sizeof kSecondTable / sizeof kSecondTable[0] == kStatusSecondMax - int(kSecondRangeStart) + 2);

// Every row stands at the place of its id.
constexpr bool RowsInIdOrder(const StatusItemRow* rows, size_t count, uint32_t first) {
    // Evaluated at compile time: the row at index i must carry the id first + i, so one misplaced
    // or missing row stops the build.
    for (size_t i = 0; i < count; ++i)
        if (rows[i].id != first + i) return false;
    return true;
}
// Together with the size checks above, this makes a lookup by index return the row of exactly that
// id in the first table.
static_assert(RowsInIdOrder(kFirstTable, sizeof kFirstTable / sizeof kFirstTable[0], 0));
// The second table starts one below kSecondRangeStart because of its placeholder row, so index 1
// must carry kSecondRangeStart.
static_assert(RowsInIdOrder(kSecondTable, sizeof kSecondTable / sizeof kSecondTable[0], kSecondRangeStart - 1));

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

// For each listed item, the setting that switches its feature on and a flag word:
// CheckEnablingSetting reads the setting, and WatchedSettingChanged uses flag bit 1 (a hidden or
// disabled switch hides changes of the other settings) and bit 2 (a switch at 0 hides cover and
// mark-sheet type changes); the cover's 3 sets both bits, the mark sheet's 2 only the second.
const ItemEnableRow kItemEnableTable[] = {
    {VDLX_ITEM_SCALE, rdmFuncSelectScale, 0},
    {VDLX_ITEM_COVER, rdmFuncSelectCover, 3},
    {VDLX_ITEM_MARK_SHEET, rdmFuncSelectMark, 2},
    {VDLX_ITEM_NUP, rdmFuncSelectNup, 0},
    {VDLX_ITEM_DUPLEX, rdmFuncSelectDuplex, 0},
    {VDLX_ITEM_WATERMARK_SELECT, rdmFuncSelectWaterMark, 0},
    {VDLX_ITEM_MARGIN_SHIFT, rdmFuncSelectMargin, 0},
    {VDLX_ITEM_SORT, rdmFuncSelectSort, 0},
    {VDLX_ITEM_STAPLE, rdmFuncSelectStaple, 0},
    {VDLX_ITEM_PUNCH, rdmFuncSelectPunch, 0},
    {kItemQualityMacros, rdmUseUserMacro, 0},
    {kItemTonerSave, rdmFuncSelectTonerSave, 0},
    {kItemFold, rdmFuncSelectFold, 0},
    {kItemCopyGuard, rdmFuncSelectCopyProtect, 0},
    {kItemManualTrayOrientation, rdmExtOutput2OrientationManualTray, 0},
    {kItemFolding, rdmFunc2SelectFolding, 0},
    {kItemPerfectBind, rdmFunc2SelectPerfectBind, 0},
};

// The rows of one item's record revisions, indexed by revision number; count says how many of the
// four slots are filled, and slot 0 stands for no revision since revisions start at 1.
struct RevisionTable {
    uint32_t item;
    RevisionRow rows[4];
    int count;
};
// Items without a row here take row->revision unchanged in NewestRevisionAtLevel; a lookup is a
// linear scan that stops at the first matching item.
const RevisionTable kRevisionTables[] = {
    {VDLX_ITEM_PAPER_SIZE, {{0, 0}, {32, 1}, {32, 12}}, 3},
    {VDLX_ITEM_OUT_PAPER_SIZE, {{0, 0}, {32, 1}, {32, 10}, {32, 12}}, 4},
    {VDLX_ITEM_JOB_TYPE, {{0, 0}, {392, 1}, {408, 10}, {484, 14}}, 4},
    {VDLX_ITEM_SCALE, {{0, 0}, {32, 1}, {32, 14}}, 3},
    {VDLX_ITEM_NUP, {{0, 0}, {32, 1}, {32, 10}}, 3},
    {VDLX_ITEM_WATERMARK_DEFINITION, {{0, 0}, {372, 1}, {412, 3}, {420, 10}}, 4},
    {VDLX_ITEM_SORT, {{0, 0}, {32, 1}, {32, 10}}, 3},
    {kItemPaperRotation, {{0, 0}, {32, 1}, {32, 12}, {32, 14}}, 4},
    {kItemHeaderFooter, {{0, 0}, {104, 8}, {108, 10}}, 3},
    {kItemPreset, {{0, 0}, {0, 0}, {824, 11}}, 3},
    {VDLX_ITEM_CHAPTER, {{0, 0}, {36, 13}, {40, 15}}, 3},
};

// Type code of a descriptor: bits 24-29 of its type word.
int TypeCode(const core::SettingDescriptor* d) { return int((d->typeWord >> 24) & 0x3F); }
// The type codes whose setting word this file reads as a pointer to text, which
// WatchedSettingChanged therefore compares by content through TextChanged instead of by word.
bool IsTextType(int code) {
    return code == 7 || code == 10 || code == 11 || code == 13 || code == 14 || code == 15;
}

// The rule-state pair of an item's watched setting; null outside the table.
int32_t* RuleStatePair(ApiHandleState* state, uint32_t item, int n) {
    // Item 0 is the no-item row and items above ruleItems or slots outside kWatchedSettings lie
    // outside the allocated block, so each of these cases gets null and the callers then skip the
    // rule-state checks.
    if (!state || !state->ruleStates || item == 0 || int64_t(item) > state->ruleItems || n < 0 ||
        n >= kWatchedSettings)
        return nullptr;
    // The block holds kWatchedSettings pairs per item, each pair two int32 values, hidden then
    // disabled as CaptureRuleStates records them; for item 3, slot 1 the pair starts at int (3 *
    // kWatchedSettings + 1) * 2.
    return state->ruleStates + (size_t(item) * kWatchedSettings + size_t(n)) * 2;
}

// Walks the item ids of the current level: 1 to the first limit, then the
// second range to the second.
template <class F>
void ForEachLevelItem(F f) {
    // The level limits may fall short of the table ends, so only the items the current level knows
    // are visited.
    const int first = GetStatusItemLimit(0), second = GetStatusItemLimit(1);
    // The bound on kStatusFirstMax keeps a limit larger than the first table from reading past its
    // last row.
    for (int id = 1; id <= first && id <= kStatusFirstMax; ++id) f(uint32_t(id));
    // A second limit below kSecondRangeStart makes this loop run zero times, so a level without
    // the second range visits only the first.
    for (int id = int(kSecondRangeStart); id <= second && id <= kStatusSecondMax; ++id) f(uint32_t(id));
}

// ctx and d take no part in the comparison; only the two text pointers are compared.
bool TextChanged(PrinterContext* ctx, const core::SettingDescriptor* d, core::SettingWord before,
                 core::SettingWord after) {
    (void)ctx;
    (void)d;
    const char* a = reinterpret_cast<const char*>(before);
    const char* b = reinterpret_cast<const char*>(after);
    // A null pointer on either side counts as unchanged, so a text setting without text is never
    // reported.
    if (!a || !b) return false;
    // At most 256 characters are compared, so texts that first differ beyond that count as equal.
    return std::strncmp(a, b, 256) != 0;
}

// The job-type item's text settings from its watched list; WatchedSettingChanged reports a change
// of any of them before the enable and rule-state filters can hide it.
bool IsIdentityText(int16_t s) {
    return s == rdmUserID || s == rdmJOBPassword || s == rdmStoredPassword || s == rdmOwnerName ||
           s == rdmDocumentName || s == rdmMergeFileName || s == wdmOvlPath;
}

// Whether a watched setting s of item row changed in a way the caller is told.
bool WatchedSettingChanged(PrinterContext* ctx, const StatusItemRow* row, int n, int16_t s,
                           const ItemEnableRow* enable, ApiHandleState* state) {
    // The descriptor comes back with the current value; it decides how the value is compared.
    core::SettingDescriptor* d = nullptr;
    const core::SettingWord after = core::GetSettingValue(ctx, uint16_t(s), &d);
    // A setting without a descriptor in this context is never reported.
    if (!d) return false;
    // The before value comes from the snapshot VDLXDrvSetStatus takes at the start of the set, so
    // a change is measured against the state before the set procedure and the rules.
    const core::SettingWord before = core::GetSnapshotSettingValue(ctx, uint16_t(s));
    // Text settings are compared by content and identity texts are reported at once; every other
    // setting is compared as a plain word.
    if (IsTextType(TypeCode(d))) {
        if (!TextChanged(ctx, d, before, after)) return false;
        if (IsIdentityText(s)) return true;
    } else if (before == after) {
        return false;
    }
    // The enable filters apply only to items listed in kItemEnableTable.
    if (enable) {
        const int16_t e = enable->setting;
        // Flag bit 1: while the item's switch is hidden or disabled, changes of its other settings
        // are not reported; the switch itself (e == s) still is.
        if ((enable->flags & 1) && e != s) {
            const core::FeatureNode* node = FindControlFeatureNode(ctx, e);
            if (node && (core::IsOptionHidden(node, 0, ctx) == 1 || core::IsOptionDisabled(node, 0, ctx) == 1))
                return false;
        }
        // Flag bit 2: with the switch at 0 only a cover or mark-paper type change is dropped,
        // since these types have no effect while the sheet is off.
        if ((enable->flags & 2) && e != s && core::GetSettingValue(ctx, uint16_t(e)) == 0 &&
            (s == rdmCoverType || s == rdmMarkPaperType))
            return false;
    }
    // Each watched setting's own control is checked last.
    const core::FeatureNode* node = FindControlFeatureNode(ctx, s);
    // Without a rule-state block the pair is null and the hidden and disabled checks below are
    // skipped, so the change is reported.
    int32_t* pair = RuleStatePair(state, row->id, n);
    if (node && pair) {
        // A control hidden after the rules never reports its setting.
        if (core::IsOptionHidden(node, 0, ctx) == 1) return false;
        // A disabled control hides the change only if it was already disabled before the set
        // (pair[1] recorded by CaptureRuleStates); a control the rules just disabled still reports
        // it.
        if (core::IsOptionDisabled(node, 0, ctx) == 1 && pair[1]) return false;
    }
    // Every filter passed: the change counts for the item.
    return true;
}

// A plain word comparison with the snapshot, without the text handling of WatchedSettingChanged;
// SetOwnBits uses it for numeric settings only.
bool SettingChanged(PrinterContext* ctx, uint16_t id) {
    return core::GetSettingValue(ctx, id) != core::GetSnapshotSettingValue(ctx, id);
}

// Pairs {value after the rules, value asked} in which the rules turned the
// asked N-up or duplex type into its neighbour.
struct TypePair {
    // after is the type the setting holds once the rules ran, asked is the type the caller's
    // record asked for.
    uint32_t after, asked;
};
// Each pair is one case where the rules turned the asked N-up type into another: asking 1 and
// getting 3 matches {3, 1}, so the N-up item reports itself.
constexpr TypePair kNupPairs[] = {{1, 3}, {3, 1}, {3, 2}, {129, 130}, {130, 129}, {161, 163}, {163, 161}, {163, 162}};
// The same for duplex types: asking 17 and getting 18 matches {18, 17}; a pair not listed, such as
// asked 19 with 18 after, does not report the item.
constexpr TypePair kDuplexPairs[] = {{18, 17}, {17, 18}, {17, 19}, {21, 20}, {20, 21}, {20, 22}};

// The pairs are ordered: {3, 2} matches only after 3 with asked 2, never the reverse.
template <size_t N>
bool IsTypePair(const TypePair (&pairs)[N], uint32_t after, uint32_t asked) {
    // A linear scan of a handful of pairs; the first match ends it.
    for (const TypePair& p : pairs)
        if (p.after == after && p.asked == asked) return true;
    return false;
}

// The model offers a separation-sheet cycle: the separation sheet is a
// feature and the cycle's numeric range has a maximum.
bool OffersSeparationCycle(PrinterContext* ctx) {
    // Without the separation-sheet feature on the model there is no cycle to report.
    if (!core::IsFeaturePresent(ctx, 0, rdmExtOutput2SeparationSheet)) return false;
    // Both bounds start at 0 so a failed range query cannot leave them unset.
    int32_t minimum = 0, maximum = 0;
    // A range whose maximum is 0 counts as no cycle offered, even when the query succeeds.
    return core::GetNumericRange(ctx, rdmSeparationSheetCycle, &minimum, &maximum) && maximum != 0;
}

// The bits the item being set reports of itself: only where the rules can
// turn the asked value into another one of the same item (or, for the cover
// media, of the cover item whose outside print changed).
void SetOwnBits(PrinterContext* ctx, uint32_t id, const BYTE* record, uint8_t* mask, int bytes) {
    // own marks the set item itself; the cover-media case sets other items' bits directly and
    // leaves own false.
    bool own = false;
    switch (id) {
        // The record word at offset 4 holds the asked N-up type, compared with rdmNUPType after
        // the rules.
        case VDLX_ITEM_NUP:
            own = IsTypePair(kNupPairs, uint32_t(core::GetSettingValue(ctx, rdmNUPType)), RecordWord(record, 4));
            break;
        case VDLX_ITEM_DUPLEX:
            // The duplex item reads its asked type at the same offset 4 and compares it with
            // rdmDuplexType.
            own = IsTypePair(kDuplexPairs, uint32_t(core::GetSettingValue(ctx, rdmDuplexType)), RecordWord(record, 4));
            break;
        case VDLX_ITEM_SORT:
            // The sort item reports itself when a cycle is offered, the separation sheet is on and
            // the cycle the rules left differs from the one asked at record offset 12.
            own = OffersSeparationCycle(ctx) && core::GetSettingValue(ctx, rdmExtOutput2SeparationSheet) != 0 &&
                  uint32_t(core::GetSettingValue(ctx, rdmSeparationSheetCycle)) != RecordWord(record, 12);
            break;
        case kItemPaperRotation:
            // Below level 14 the paper rotation never reports itself; above it, the rotation mode
            // must have changed together with the N-up or the book layout.
            own = GetApiLevel() >= 14 && SettingChanged(ctx, rdmRotationMode) &&
                  (SettingChanged(ctx, rdmNupLayout) || SettingChanged(ctx, rdmBookLayout));
            break;
        case kItemCoverMedia:
            // A changed outside print of the reverse cover is reported on a cover item, the back
            // cover first when both are shown and enabled, else the reverse cover, else none.
            if (SettingChanged(ctx, rdmExtOutput2ReverseCoverOutside)) {
                if (IsOptionUsable(ctx, rdmFuncSelectBack, 0, kUsableShownEnabled))
                    MaskSet(mask, bytes, kItemBackCover);
                else if (IsOptionUsable(ctx, rdmFuncSelectReverseCover, 0, kUsableShownEnabled))
                    MaskSet(mask, bytes, kItemReverseCover);
            }
            break;
        case VDLX_ITEM_CHAPTER:
            // The chapter item reports itself when the rules left its switch at a value other than
            // the asked one at record offset 4.
            own = uint32_t(core::GetSettingValue(ctx, rdmFuncSelectChapter)) != RecordWord(record, 4);
            break;
        default: break;
    }
    // Only a set of an own bit, never a clear, so bits set above stay.
    if (own) MaskSet(mask, bytes, id);
}

void FillChangedMask(PrinterContext* ctx, const StatusItemRow* setRow, const BYTE* record, uint8_t* mask,
                     ApiHandleState* state, const ChapterListCopy* chapters) {
    // The mask is cleared first and the loop below only sets bits, so a bit means a change found
    // in this pass.
    const int bytes = ChangedMaskBytes();
    std::memset(mask, 0, size_t(bytes));
    ForEachLevelItem([&](uint32_t id) {
        const StatusItemRow* row = FindStatusItemRow(id);
        // Rows the level does not know or that are not supported never get a bit.
        if (!row || !row->supported) return;
        // The set item's own settings changed because the caller asked for it, so they are not
        // compared; only SetOwnBits decides its bit.
        if (id == setRow->id) {
            SetOwnBits(ctx, id, record, mask, bytes);
            // Whatever item was set, a chapter list the rules changed is
            // reported as VDLX_ITEM_CHAPTER and goes to the printer's data.
            // Without a copy from before the rules there is nothing to
            // compare with.
            bool differ = false;
            // Without a copy from before the rules the chapter compare is skipped and differ stays
            // false.
            if (chapters && chapters->records) {
                ListRequest compare{};
                compare.listA = chapters->records;
                compare.listB = core::GetChapterRecords(ctx, nullptr);
                compare.listCount = chapters->count;
                // The list counts as different only when the compare request succeeds and reports
                // a difference; a failed request reports nothing.
                differ = StatusListRequest(ctx, kListChapterCompare, &compare) && compare.result;
            }
            if (differ) MaskSet(mask, bytes, VDLX_ITEM_CHAPTER);
            // A set of the chapter item saves the printer data even when the rules left the list
            // as it was.
            if (differ || id == VDLX_ITEM_CHAPTER) core::SavePrinterDataSettings(ctx);
            // The set item's watched settings are not compared below.
            return;
        }
        const ItemEnableRow* enable = nullptr;
        // enable stays null for items without a row in kItemEnableTable, which turns off the
        // enable filters.
        FindItemEnableSetting(id, &enable);
        // The watched list ends at the first zero entry or after kWatchedSettings entries.
        for (int n = 0; n < kWatchedSettings && row->watched[n]; ++n) {
            const int16_t s = row->watched[n];
            // Below level 10 the separation-sheet settings are ignored, so they cannot report
            // their items there.
            if ((s == rdmExtOutput2SeparationSheet || s == rdmSeparationSheetCycle) && GetApiLevel() < 10) continue;
            // Width and length count for the paper size only while the device mode holds both,
            // each nonzero, with both of their field bits set; otherwise they are skipped.
            if (id == VDLX_ITEM_PAPER_SIZE && (s == dmPaperLength || s == dmPaperWidth)) {
                const BYTE* dm = ctx->devmode;
                const uint32_t fields = core::ReadLe32(dm + core::dmo::Fields);
                if (!core::ReadLe16(dm + core::dmo::PaperLength) || !core::ReadLe16(dm + core::dmo::PaperWidth) ||
                    (fields & (core::kDmPaperLength | core::kDmPaperWidth)) !=
                        (core::kDmPaperLength | core::kDmPaperWidth))
                    continue;
                // A plain compare without the enable and rule-state filters; the first change sets
                // the bit and ends the item.
                if (core::GetSettingValue(ctx, uint16_t(s)) != core::GetSnapshotSettingValue(ctx, uint16_t(s))) {
                    MaskSet(mask, bytes, id);
                    break;
                }
                continue;
            }
            // The margin shift never reports its switch alone: with the switch unchanged nothing
            // is reported, and with it changed only a changed shift direction that passes the
            // filters sets the bit.
            if (id == VDLX_ITEM_MARGIN_SHIFT) {
                if (s == rdmFuncSelectMargin) continue;
                if (core::GetSettingValue(ctx, rdmFuncSelectMargin) ==
                    core::GetSnapshotSettingValue(ctx, rdmFuncSelectMargin))
                    break;
            }
            // Colour matching and printer side are compared plainly, bypassing the enable and
            // rule-state filters.
            if (id == kItemColourMatching || id == kItemPrinterSide) {
                if (core::GetSettingValue(ctx, uint16_t(s)) != core::GetSnapshotSettingValue(ctx, uint16_t(s))) {
                    MaskSet(mask, bytes, id);
                    break;
                }
                continue;
            }
            bool changed = false;
            // These items' settings are kept per object, so the copies for the objects count as
            // well.
            const bool perObject = id == kItemColourMode || id == kItemBrightness || id == kItemContrast ||
                                   id == kItemSaturation || id == kItemColourBalance || id == kItemColourRevision ||
                                   id == kItemIcmIntent || id == kItemColourMatchingMode;
            // Object -1 is the setting itself and 0 to 2 its per-object copies; other items run
            // only object -1, and the loop stops at the first change.
            for (int object = -1; object < (perObject ? 3 : 0) && !changed; ++object) {
                const int16_t v = object < 0 ? s : MapToObjectSetting(s, object);
                // An object that maps back to the setting itself was already checked as object -1.
                if (object >= 0 && v == s) continue;
                changed = WatchedSettingChanged(ctx, row, n, v, enable, state);
            }
            // One changed watched setting is enough to report the item, so the rest are not
            // checked.
            if (changed) {
                MaskSet(mask, bytes, id);
                break;
            }
        }
    });
}

// The rules an item runs after its main setting's.
void RunItemRules(PrinterContext* ctx, uint32_t item) {
    // The main setting's rules already ran in FinishStatusSet; these are the rules of the item's
    // other settings, in an order where a later setting sees the earlier ones' results.
    switch (item) {
        case VDLX_ITEM_MEDIA_TYPE:
            // wdmUIStart is raised only while the media type rules run and put back to 0 after.
            core::SetSettingValue(ctx, wdmUIStart, 1);
            RunSettingRules(ctx, rdmMediaType);
            core::SetSettingValue(ctx, wdmUIStart, 0);
            break;
        case VDLX_ITEM_SCALE: {
            RunSettingRules(ctx, rdmScaleType);
            // The scale type is read after its own rules, which may have changed it.
            const core::SettingWord type = core::GetSettingValue(ctx, rdmScaleType);
            // Type 3 runs the vertical and then the horizontal rules, type 1 only the horizontal,
            // any other type neither.
            if (type == 3) RunSettingRules(ctx, rdmScaleV);
            if (type == 1 || type == 3) RunSettingRules(ctx, rdmScaleH);
            break;
        }
        case VDLX_ITEM_NUP:
            // The N-up kind's rules run before the type's, so the type's rules see the kind they
            // left.
            RunSettingRules(ctx, rdmNUPPOSTKind);
            RunSettingRules(ctx, rdmNUPType);
            break;
        case VDLX_ITEM_DUPLEX: RunSettingRules(ctx, rdmDuplexType); break;
        case VDLX_ITEM_SORT: RunSettingRules(ctx, rdmSortType); break;
        case VDLX_ITEM_STAPLE: RunSettingRules(ctx, rdmStapleType); break;
        case VDLX_ITEM_PUNCH: RunSettingRules(ctx, rdmPunchType); break;
        case kItemColourPlanes:
            // Cyan is the item's main setting and already ran; the other three planes follow in
            // this order.
            for (int16_t s : {rdmPlaneUseCMYKMagenta, rdmPlaneUseCMYKYellow, rdmPlaneUseCMYKBlack})
                RunSettingRules(ctx, s);
            break;
        case kItemFold: RunSettingRules(ctx, rdmFoldType); break;
        case kItemFolding:
            // Without a model image no folding rules run.
            if (ctx->modelImage) {
                // One walk of the feature list for all six settings.
                for (core::FeatureNode* n = core::HeaderFeatureList(core::ImageHeader(ctx->modelImage)); n;
                     n = n->next) {
                    // The transacts run in the order of the feature list, not the order in which
                    // the six settings are named here.
                    const uint16_t id = n->settingId;
                    if (id == rdmFunc2SelectFoldingPunch || id == rdmFunc2SelectFoldingCorner || id == rdmFoldingType ||
                        id == rdmFoldingLongFanType || id == rdmFoldingCustomType || id == rdmFoldingProgramType)
                        core::ApplyFeatureTransacts(n, ctx);
                }
            }
            break;
        case kItemPerfectBind: RunSettingRules(ctx, rdmPerfectBindPos); break;
        case kItemQualityMacros:
            // wdmCtrlWorkPrompt is 1 only while the four macro settings' rules run.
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
    // The setting's place in the context's settings; the copy is written back there after the
    // merge.
    BYTE* address;
    // The bytes the setting held when KeepPendingStores ran, copied out rather than pointed to.
    std::vector<BYTE> bytes;
};

// Copies the current bytes of every setting waiting to be written to its store, for
// FinishStatusSet to put back after ReapplyDevmode.
std::vector<PendingStoreBytes> KeepPendingStores(PrinterContext* ctx, const ApiHandleState* state) {
    std::vector<PendingStoreBytes> kept;
    // Without handle state nothing is kept, and the merge's values stand.
    if (!state) return kept;
    for (int i = 0; i < state->pendingStoreCount; ++i) {
        // Settings without a descriptor, without an address or with size 0 are skipped.
        const core::SettingDescriptor* d = core::FindContextSetting(ctx, uint16_t(state->pendingStores[i]));
        BYTE* at = d ? core::GetContextSettingAddress(ctx, d) : nullptr;
        const unsigned size = d ? core::SettingSizeOf(d->typeWord) : 0;
        if (at && size) kept.push_back({at, std::vector<BYTE>(at, at + size)});
    }
    return kept;
}

// Runs the rules after a set, brings the device mode in step with the settings and fills the
// caller's mask when one is given.
void FinishStatusSet(PrinterContext* ctx, const StatusItemRow* row, BYTE* record, uint8_t* mask,
                     ApiHandleState* state) {
    // Without a work area or snapshot buffer no rules run, nothing is synced and the mask is left
    // as the set procedure left it; VDLXDrvSetStatus takes no snapshot in that case either.
    if (!ctx->workArea || !ctx->workArea->snapshotBuffer) return;
    // A value of 1 is cleared while the rules run and put back at the end of this method.
    const uint32_t uiModeChange = uint32_t(core::GetSettingValue(ctx, rdmUIModeChange));
    if (uiModeChange == 1) core::SetSettingValue(ctx, rdmUIModeChange, 0);
    // The chapter list as it was before the rules, for the mask's VDLX_ITEM_CHAPTER.
    ChapterListCopy chapters{};
    // A failed copy sends a null list to FillChangedMask, which then skips the chapter compare.
    const bool haveChapters = CopyChapterList(ctx, &chapters) != 0;
    // The main setting's rules run before the item's others in RunItemRules.
    if (row->mainSetting) RunSettingRules(ctx, row->mainSetting);
    RunItemRules(ctx, row->id);
    // The print method (normal, secure, stored job...) is read from its store
    // by the next open and by other programs: it is written as soon as the
    // set is accepted.
    DeferStoreWrite(ctx, rdmPrnMethod);
    // Custom flag, width and length are read once, before the first sync overwrites the device
    // mode.
    BYTE* dm = ctx->devmode;
    const bool custom = core::ReadLe16(dm + core::dmo::PaperSize) == VDLX_PAPER_CUSTOM;
    const uint16_t width = core::ReadLe16(dm + core::dmo::PaperWidth);
    const uint16_t length = core::ReadLe16(dm + core::dmo::PaperLength);
    // Puts a paper size with width and length into the device mode and marks width and length as
    // given while clearing the paper-size bit.
    auto putCustom = [&](uint16_t paper, uint16_t w, uint16_t l) {
        core::WriteLe16(dm + core::dmo::PaperSize, paper);
        core::WriteLe16(dm + core::dmo::PaperWidth, w);
        core::WriteLe16(dm + core::dmo::PaperLength, l);
        uint32_t fields = core::ReadLe32(dm + core::dmo::Fields);
        // Width and length bits set and the size bit cleared, in one word.
        fields = (fields | core::kDmPaperWidth | core::kDmPaperLength) & ~core::kDmPaperSize;
        core::WriteLe32(dm + core::dmo::Fields, fields);
    };
    // The public fields from the settings, the custom size kept.
    auto syncPublicFields = [&] {
        // The public device mode fields are rewritten from the private settings.
        core::SyncDevmodeFromSettings(dm, ctx, 3);
        // A custom size asked through the paper-size item uses the width and length at record
        // offsets 8 and 12.
        if (row->id == VDLX_ITEM_PAPER_SIZE && RecordWord(record, 4) == VDLX_PAPER_CUSTOM) {
            // A size beyond the public fields stays with the private settings.
            if (core::GetSettingValue(ctx, rdmFuncSelectFreeShortOver) == 0)
                putCustom(VDLX_PAPER_CUSTOM, uint16_t(RecordWord(record, 8)), uint16_t(RecordWord(record, 12)));
        } else if (custom && core::ReadLe16(dm + core::dmo::PaperSize) == VDLX_PAPER_CUSTOM) {
            putCustom(VDLX_PAPER_CUSTOM, width, length);
        }
    };
    // First sync, before the merge below reads the device mode.
    syncPublicFields();
    // Below level 6 a colour planes set switches rdmUseUserMacro on.
    if (GetApiLevel() < 6 && row->id == kItemColourPlanes) core::SetSettingValue(ctx, rdmUseUserMacro, 1);
    // The merge reads the printer's stores again, while the values this set
    // writes there wait for the set to be accepted: they are kept over it.
    std::vector<PendingStoreBytes> pending = KeepPendingStores(ctx, state);
    // ReapplyDevmode is the merge: it reads the stores again and reruns the rules, which the
    // pending values must survive.
    ReapplyDevmode(ctx, nullptr);
    // The kept bytes go back to the same addresses, over whatever the merge loaded there.
    for (const PendingStoreBytes& p : pending) std::memcpy(p.address, p.bytes.data(), p.bytes.size());
    // The merge runs the rules again and may change private settings that a
    // public field mirrors (duplex off for transparencies): the public fields
    // follow them.
    syncPublicFields();
    // Runs after both syncs, so the revalidate event sees the final device mode.
    core::BroadcastRevalidateEvent(ctx);
    // The mask is filled only after all rules and merges, so it compares the final state with the
    // snapshot.
    if (mask) FillChangedMask(ctx, row, record, mask, state, haveChapters ? &chapters : nullptr);
    if (uiModeChange == 1) core::SetSettingValue(ctx, rdmUIModeChange, 1);
    // The chapter copy is freed on every path through this method past the first check.
    FreeChapterListCopy(&chapters);
}

// Saved copies of the device mode and the work block for rollback.
struct SetSnapshots {
    // A full copy of the context's device mode, kDevmodeTotalSize bytes.
    BYTE* devmode = nullptr;
    // A full copy of the context's work block, kDevmodeExtra2Size bytes.
    BYTE* work = nullptr;
    // The chapter list before the set, put back on rollback.
    ChapterListCopy chapters{};
};

// Fails when an allocation fails, the context has no work block or the chapter list cannot be
// copied; the caller releases the snapshots either way so what was allocated is freed.
bool TakeSnapshots(PrinterContext* ctx, SetSnapshots* s) {
    // Zeroed buffers, so a failure after one allocation leaves the other pointer null.
    s->devmode = static_cast<BYTE*>(core::AllocZeroed(core::kDevmodeTotalSize));
    s->work = static_cast<BYTE*>(core::AllocZeroed(core::kDevmodeExtra2Size));
    BYTE* work = core::GetContextWorkBlock(ctx);
    if (!s->devmode || !s->work || !work) return false;
    std::memcpy(s->devmode, ctx->devmode, core::kDevmodeTotalSize);
    std::memcpy(s->work, work, core::kDevmodeExtra2Size);
    return CopyChapterList(ctx, &s->chapters) != 0;
}

// With restore set the context gets its device mode, work block and chapter list back; the copies
// are freed in every case.
void ReleaseSnapshots(PrinterContext* ctx, SetSnapshots* s, bool restore) {
    // Without a device mode in the context nothing is restored, but the copies are still freed.
    if (restore && ctx->devmode) {
        if (s->devmode) std::memcpy(ctx->devmode, s->devmode, core::kDevmodeTotalSize);
        BYTE* work = core::GetContextWorkBlock(ctx);
        if (s->work && work) std::memcpy(work, s->work, core::kDevmodeExtra2Size);
        // A set procedure may have stored work settings already: the stores
        // get the restored values back, and again with the chapter list.
        core::SavePrinterDataSettings(ctx);
        PutBackChapterList(ctx, &s->chapters);
        core::SavePrinterDataSettings(ctx);
    }
    // The snapshot's pointers are set to null after the memory is freed.
    core::FreeMemory(s->devmode);
    core::FreeMemory(s->work);
    FreeChapterListCopy(&s->chapters);
    s->devmode = s->work = nullptr;
}

// Items that SetGate refuses with 2 when their main setting's feature is not on the current page.
bool NeedsOnPageGate(uint32_t item) {
    switch (item) {
        case VDLX_ITEM_COLOR:
        case kItemColourPlanes:
        case kItemColourMode:
        case kItemSaturation:
        case kItemColourBalance:
        case kItemColourRevision:
        case kItemEmfSpool:
        case kItemFold:
        case kItemFolding:
        case kItemPerfectBind: return true;
        default: return false;
    }
}
// Two runs of consecutive ids: the order asserts on the first table make the first run exactly the
// five merge-to-overlay actions and the second the pause, save and print-and-save actions.
bool IsActionItem(uint32_t item) {
    return (item >= kItemActionMerge && item <= kItemActionOverlay) ||
           (item >= kItemActionPause && item <= kItemActionPrintAndSave);
}
// Quality items, refused with 1000 when the model has the user-macro feature but the user macro is
// not active.
bool IsQualityItem(uint32_t item) {
    switch (item) {
        case kItemResolution:
        case kItemColourPlanes:
        case kItemAdjustMode:
        case kItemColourMode:
        case kItemBrightness:
        case kItemContrast:
        case kItemSaturation:
        case kItemColourBalance:
        case kItemColourRevision:
        case kItemImagePrint:
        case kItemAdjustObject:
        case kItemColourMatching:
        case kItemIcmType:
        case kItemIcmIntent:
        case kItemPrinterSide:
        case kItemColourMatchingMode: return true;
        default: return false;
    }
}

// The gates before a set procedure runs; 0 when the set may go on, else the error code.
int32_t SetGate(PrinterContext* ctx, const StatusItemRow* row, const BYTE* record) {
    // The gates run in order and the first that fails gives its code; 0 lets the set procedure
    // run.
    const uint32_t item = row->id;
    // An item needing the page gate is refused with 2 when its main setting's feature is not on
    // the page.
    if (NeedsOnPageGate(item) && !IsFeatureOnPage(ctx, row->mainSetting)) return 2;
    // Action items are refused with 1002 in a terminal session.
    if (IsActionItem(item) && IsTerminalSession(ctx)) return 1002;
    // Quality items pass when the model has no user-macro feature at all.
    if (IsQualityItem(item) && core::FindFeature(rdmUseUserMacro, ctx) && !IsUserMacroActive(ctx)) return 1000;
    // Crops and creep margins are refused with 2 below level 15.
    if ((item == kItemCrops || item == kItemCreepMargin) && GetApiLevel() < 15) return 2;
    // Items without a main setting skip the control checks.
    if (row->mainSetting) {
        const core::FeatureNode* node = FindControlFeatureNode(ctx, row->mainSetting);
        if (node) {
            const bool hidden = core::IsOptionHidden(node, 0, ctx) == 1;
            const bool disabled = core::IsOptionDisabled(node, 0, ctx) == 1;
            // A shown and enabled control passes; the branches below decide the hidden or disabled
            // cases.
            if (hidden || disabled) {
                // A sort control that is disabled but shown passes only when the record word at
                // offset 28 is nonzero and the sort-type control is neither hidden nor disabled;
                // otherwise 7.
                if (item == VDLX_ITEM_SORT && disabled && !hidden) {
                    if (RecordWord(record, 28) == 0) return 7;
                    const core::FeatureNode* sort = FindControlFeatureNode(ctx, rdmSortType);
                    if (sort && (core::IsOptionHidden(sort, 0, ctx) == 1 || core::IsOptionDisabled(sort, 0, ctx) == 1))
                        return 7;
                } else if (item == kItemPaperRotation && disabled && !hidden) {
                } else if (item >= kItemColourMatching && item <= kItemColourMatchingMode) {
                } else if (item == VDLX_ITEM_DUPLEX && core::IsDuplexLocked(ctx)) {
                } else if (item == VDLX_ITEM_NUP && core::IsNupKindLocked(ctx)) {
                } else {
                    // Any other hidden or disabled main control refuses the set with 7.
                    return 7;
                }
            }
        }
    }
    // Every gate passed.
    return 0;
}

// The newest revision of the item's record that the current level knows.
uint32_t NewestRevisionAtLevel(const StatusItemRow* row) {
    // count stays 0 when the item has no revision table.
    int count = 0;
    const RevisionRow* rows = FindRevisionTable(row->id, &count);
    // Items without a revision table report their row's revision.
    if (!rows) return row->revision;
    // Walks down from the row's revision and takes the first revision that lies inside the table
    // and whose lowest level the current level reaches; a table of count 3 never yields 3 or
    // higher.
    for (uint32_t r = row->revision; r >= 1; --r)
        if (r < uint32_t(count) && rows[r].lowestLevel <= GetApiLevel()) return r;
    // When no revision qualifies, revision 1 is reported.
    return 1;
}

}  // namespace

// The exported form of FillChangedMask; it does nothing unless ctx, row and mask are all given,
// and takes the handle state from the context.
void FillChangedItemsMask(PrinterContext* ctx, const StatusItemRow* row, const BYTE* record, uint8_t* mask,
                          const ChapterListCopy* chapters) {
    if (ctx && row && mask) FillChangedMask(ctx, row, record, mask, StateOfContext(ctx), chapters);
}

// Ignores the level limits: any id in either table's range gets its row, id 0 and ids between the
// ranges get null.
const StatusItemRow* StatusItemRowOf(uint32_t id) {
    if (id >= 1 && id <= uint32_t(kStatusFirstMax)) return &kFirstTable[id];
    // The placeholder row shifts the index by one: kSecondRangeStart maps to index 1.
    if (id >= kSecondRangeStart && id <= uint32_t(kStatusSecondMax)) return &kSecondTable[id - kSecondRangeStart + 1];
    return nullptr;
}

// Like StatusItemRowOf but limited to the ids the current level knows; any other id gets null.
const StatusItemRow* FindStatusItemRow(uint32_t id) {
    const int first = GetStatusItemLimit(0), second = GetStatusItemLimit(1);
    // A first limit above kStatusFirstMax still ends at null through StatusItemRowOf.
    if (id >= 1 && id <= uint32_t(first)) return StatusItemRowOf(id);
    // The id is widened to int64_t so that an id above INT_MAX is compared with second without
    // wrapping.
    if (id >= kSecondRangeStart && int64_t(id) <= second) return StatusItemRowOf(id);
    return nullptr;
}

// Returns the item's enabling setting and its row; items not listed give 0 and a null row.
int16_t FindItemEnableSetting(uint32_t item, const ItemEnableRow** row) {
    for (const ItemEnableRow& r : kItemEnableTable) {
        if (r.item != item) continue;
        // The row pointer is filled only when the caller asked for it.
        if (row) *row = &r;
        return r.setting;
    }
    if (row) *row = nullptr;
    return 0;
}

// Returns the item's revision rows with their count; items not listed give null and count 0.
const RevisionRow* FindRevisionTable(uint32_t item, int* count) {
    for (const RevisionTable& t : kRevisionTables) {
        if (t.item != item) continue;
        if (count) *count = t.count;
        return t.rows;
    }
    if (count) *count = 0;
    return nullptr;
}

// The check for items whose set needs no confirmation after the rules: it always accepts.
int CheckAlwaysOk(PrinterContext*, uint32_t, BYTE*, uint8_t*, int32_t) { return 1; }

// Runs after the rules: the set is refused when the item has no enabling setting, or when the
// record word at offset 28 is nonzero while the rules left the enabling setting at 0.
int CheckEnablingSetting(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const int16_t setting = FindItemEnableSetting(item);
    // An item without a row in kItemEnableTable is always refused.
    if (!setting) return -1;
    // A record word of 0 at offset 28 is accepted whatever the switch holds.
    if (RecordWord(record, 28) == 0 || core::GetSettingValue(ctx, uint16_t(setting)) != 0) return 1;
    return -1;
}

// Records, before the set procedure runs, which watched settings' controls are hidden or disabled,
// so WatchedSettingChanged can tell a newly disabled control from one disabled before.
void CaptureRuleStates(PrinterContext* ctx, ApiHandleState* state) {
    if (!state || !state->ruleStates) return;
    // Clears the pairs of items 0 to ruleItems, so any slot not written below reads as shown and
    // enabled.
    std::memset(state->ruleStates, 0, size_t(state->ruleItems + 1) * kWatchedSettings * 2 * sizeof(int32_t));
    ForEachLevelItem([&](uint32_t id) {
        const StatusItemRow* row = FindStatusItemRow(id);
        if (!row || !row->supported) return;
        for (int n = 0; n < kWatchedSettings && row->watched[n]; ++n) {
            int32_t* pair = RuleStatePair(state, id, n);
            if (!pair) return;  // beyond what the table was allocated for
            const core::FeatureNode* node = FindControlFeatureNode(ctx, row->watched[n]);
            // A setting without a control node keeps its pair at 0.
            if (!node) continue;
            // Only a result of exactly 1 marks hidden or disabled.
            if (core::IsOptionHidden(node, 0, ctx) == 1) pair[0] = 1;
            if (core::IsOptionDisabled(node, 0, ctx) == 1) pair[1] = 1;
        }
    });
}

// Reads a little-endian 32-bit word of a record; a null record reads 0, so gates and checks can
// read a missing record.
uint32_t RecordWord(const BYTE* record, size_t offset) { return record ? core::ReadLe32(record + offset) : 0; }
// Writes a little-endian 32-bit word; with a null record nothing is written.
void PutRecordWord(BYTE* record, size_t offset, uint32_t value) {
    if (record) core::WriteLe32(record + offset, value);
}

}  // namespace vimbar

using namespace vimbar;

// Dispatches a read of one status item to its get procedure under the printer access and the
// settings-file lock, and fills in the record revision afterwards.
extern "C" int32_t WINAPI VDLXDrvGetStatus(int32_t handle, uint32_t item, void* record, uint32_t revision) {
    PrinterContext* ctx = ContextOfHandle(handle);
    // An unknown handle gives -1 without setting an error, since there is no context to hold one.
    if (!ctx) return -1;
    // Availability is checked before the row, so an unavailable item reports
    // VDLX_ERR_NOT_AVAILABLE even when it has a row.
    if (!IsItemAvailable(kStatusItems, item)) {
        SetApiError(ctx, VDLX_ERR_NOT_AVAILABLE);
        return -1;
    }
    const StatusItemRow* row = FindStatusItemRow(item);
    if (!row) {
        SetApiError(ctx, VDLX_ERR_GENERAL);
        return -1;
    }
    if (!row->supported) {
        SetApiError(ctx, VDLX_ERR_NOT_AVAILABLE);
        return -1;
    }
    // A row without a get procedure gives -1 and leaves the handle's error as it was.
    if (!row->get) return -1;
    // A read needs printer access only at level 0; it is held until the return.
    CallPrinter printer(ctx, 0);
    if (!printer.ok()) {
        SetApiError(ctx, VDLX_ERR_GENERAL);
        return -1;
    }
    // Reading an item may read a stored list again and write it back (the
    // chapter list): under the settings-file lock, as a set is.
    core::SettingsFilesLockScope lock(ctx);
    // The error from before the call is kept, and the general error stands while the get procedure
    // runs.
    const int32_t remembered = GetApiErrorOf(ctx);
    SetApiError(ctx, VDLX_ERR_GENERAL);
    // A revision above the item's own is refused before the procedure runs.
    if (revision > row->revision) {
        SetApiError(ctx, VDLX_ERR_REVISION);
        return -1;
    }
    // Revision 0 stands for the item's own, as far as the current level
    // knows it: the procedure sizes and fills the record of that revision,
    // and the record says so.
    const uint32_t asked = revision == 0 ? NewestRevisionAtLevel(row) : revision;
    BYTE* rec = static_cast<BYTE*>(record);
    // The record may be null; a procedure such as GetSettingsFileStatus then answers the record's
    // size.
    const int result = row->get(ctx, item, rec, asked);
    // The revision word at offset 0 is written after the procedure, over anything the procedure
    // wrote there.
    if (rec) PutRecordWord(rec, 0, asked);
    // On success the error from before the call comes back; on -1 the procedure's error, or the
    // general error, stays.
    if (result != -1) SetApiError(ctx, remembered);
    // The get procedure's result passes straight to the caller.
    return result;
}

// Dispatches a write of one status item: gates, snapshots, the set procedure, the rules, the check
// after them, and rollback with an empty mask when anything refuses.
extern "C" int32_t WINAPI VDLXDrvSetStatus(int32_t handle, uint32_t item, void* record, uint8_t* mask, int32_t mode) {
    // Whatever ends a set before the rules ran, the caller's mask says that
    // nothing changed.
    auto refuse = [&](PrinterContext* ctx, int32_t error) {
        // A zero error leaves the handle's error as it was.
        if (error) SetApiError(ctx, error);
        // The mask is cleared to ChangedMaskBytes bytes on every refusal.
        if (mask) std::memset(mask, 0, size_t(ChangedMaskBytes()));
        return int32_t(-1);
    };
    PrinterContext* ctx = ContextOfHandle(handle);
    // An unknown handle is refused without touching an error.
    if (!ctx) return refuse(nullptr, VDLX_ERR_NONE);
    if (!IsItemAvailable(kStatusItems, item)) return refuse(ctx, VDLX_ERR_NOT_AVAILABLE);
    const StatusItemRow* row = FindStatusItemRow(item);
    // The first of these gates to fail decides the error: no row, not supported, no record, no set
    // procedure.
    int32_t gateError = VDLX_ERR_NONE;
    if (!row) gateError = VDLX_ERR_GENERAL;
    else if (!row->supported) gateError = VDLX_ERR_NOT_AVAILABLE;
    else if (!record) gateError = VDLX_ERR_NO_RECORD;
    else if (!row->set) gateError = VDLX_ERR_GENERAL;
    if (gateError) return refuse(ctx, gateError);
    // Full access is tried first; when it fails, a read-only access is held instead for the rest
    // of the call.
    CallPrinter printer(ctx, PRINTER_ALL_ACCESS);
    std::unique_ptr<CallPrinter> fallback;
    if (!printer.ok()) {
        fallback = std::make_unique<CallPrinter>(ctx, 0);
        // Without either access the set is refused with the general error.
        if (!fallback->ok()) return refuse(ctx, VDLX_ERR_GENERAL);
    }
    BYTE* rec = static_cast<BYTE*>(record);
    // A record whose revision word at offset 0 is above the item's own is newer than this code
    // knows.
    const bool newer = RecordWord(rec, 0) > row->revision;
    // With VDLX_SET_MODE_REFUSE_NEWER a newer record applies nothing and the item's revision comes
    // back, with no error set; in other modes the newer record is applied.
    if (newer && mode == VDLX_SET_MODE_REFUSE_NEWER) {
        // Nothing is applied: no item changed.
        if (mask) std::memset(mask, 0, size_t(ChangedMaskBytes()));
        // Returned before the lock and snapshots, so nothing needs undoing.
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
    // A failed snapshot frees whatever was allocated without restoring anything and refuses the
    // set.
    if (!TakeSnapshots(ctx, &snapshots)) {
        ReleaseSnapshots(ctx, &snapshots, false);
        return refuse(ctx, VDLX_ERR_NONE);
    }
    // Taken before the set: an N-up or duplex set while the margin function is on, checked again
    // after the set.
    const bool marginNote = (item == VDLX_ITEM_NUP || item == VDLX_ITEM_DUPLEX) &&
                            core::GetSettingValue(ctx, core::sid::rdmFuncSelectMargin);
    // The settings that live in the printer's stores are read again.
    core::LoadStoredSettings(ctx->printer, 1, ctx);
    // A set starts from a fresh "before" of all settings and of the rule states.
    if (ctx->workArea->snapshotBuffer) {
        core::SnapshotSettings(ctx);
        CaptureRuleStates(ctx, state);
    }
    // Stays -1 unless the set is accepted.
    int32_t result = -1;
    bool ok = false;
    // Every path from here reaches EndDeferredWrites, which writes the deferred values only when
    // ok is true.
    BeginDeferredWrites(ctx);
    int32_t error = SetGate(ctx, row, rec);
    if (error == 0) {
        // The refused error stands while the set procedure runs, so a procedure that fails without
        // its own error reports refused.
        const int32_t remembered = GetApiErrorOf(ctx);
        SetApiError(ctx, VDLX_ERR_REFUSED);
        // Only a result of exactly 1 counts as applied.
        if (row->set(ctx, item, rec, mask, mode) == 1) {
            SetApiError(ctx, remembered);
            FinishStatusSet(ctx, row, rec, mask, state);
            // Without a shift margin range the margin shift bit is cleared from the mask, whatever
            // the rules did.
            if (mask && !HasShiftMarginRange(ctx)) MaskClear(mask, ChangedMaskBytes(), VDLX_ITEM_MARGIN_SHIFT);
            // The check runs after the rules, so it sees their results; a row without a check is
            // accepted.
            if (row->check && row->check(ctx, item, rec, mask, mode) != 1) {
                SetApiError(ctx, VDLX_ERR_REFUSED);
            } else {
                ok = true;
            }
        }
    } else {
        // A failed gate's code becomes the handle's error and the set procedure never runs.
        SetApiError(ctx, error);
    }
    if (ok) {
        // When the margin function was on before an N-up or duplex set and is off after it, shift
        // and creep are reset.
        if (marginNote && core::GetSettingValue(ctx, core::sid::rdmFuncSelectMargin) == 0) ResetShiftAndCreep(ctx);
        // 0 on success, or the item's revision when the record was newer than it.
        result = newer ? int32_t(row->revision) : 0;
        // Any accepted set other than the driver info or the preset sets the preset number's
        // option to 255.
        if (item != VDLX_ITEM_DRIVER_INFO && item != kItemPreset)
            core::SetSettingOptionValue(ctx, core::sid::rdmPresetNo, 255);
    } else if (mask) {
        // A refused set clears the mask even when FinishStatusSet filled it.
        std::memset(mask, 0, size_t(ChangedMaskBytes()));
    }
    // Restores the snapshot only when the set was refused, and always frees it.
    ReleaseSnapshots(ctx, &snapshots, !ok);
    // The stores and the job-control plug-in hear of an accepted set only.
    EndDeferredWrites(ctx, ok);
    // -1, 0 or the item's revision.
    return result;
}
