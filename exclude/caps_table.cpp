// The capability items: the capability table, VDLXDrvGetCaps and the
// per-item call, the status-availability bitmap, and the list builders that
// many items share.
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "common/context/build_switches.h"
#include "common/context/strings.h"
#include "common/rules/capability_queries.h"
#include "common/settings/setting_ids.h"
#include "common/settings/pjl_table.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/values.h"
#include "exclude/caps.h"
#include "platform/win32.h"

namespace vimbar {

using namespace core::sid;

namespace {

// Row marks an item as offered by setting the second field, which CallCapabilityProc reads as
// supported. It carries the proc, the form, and the setting passed as source. A guard of 0 means
// CallCapabilityProc skips the on-page feature check for that item.
constexpr CapabilityItemRow Row(uint32_t id, CapsProc proc, CapsForm form, int16_t source = 0, int16_t guard = 0) {
    return CapabilityItemRow{id, 1, 1, guard, proc, source, form};
}
// A reserved row has supported 0 and no proc, so CallCapabilityProc answers 0 and CapsProcOf
// answers -1 for its id. The row still takes its id's place, so the index arithmetic of every
// later row holds.
constexpr CapabilityItemRow Reserved(uint32_t id) { return CapabilityItemRow{id, 0, 1, 0, nullptr, 0, kFormNone}; }

// 1 ... kCapabilityFirstMax: the row of id n is row n - 1.
constexpr CapabilityItemRow kFirstRows[] = {
    Row(kCapsSettingsFile, CapsAlwaysOne, kFormValue),
    Row(kCapsBinNumbers, CapsBinNumbers, kFormValueList, dmDefaultSource),
    Row(kCapsBinNames, CapsBinNames, kFormNames24, dmDefaultSource),
    Row(kCapsMediaTypes, CapsAllowedValues, kFormValueList, rdmMediaType),
    Row(kCapsMediaTypeNames, CapsOptionNames, kFormNames64, rdmMediaType),
    Row(kCapsOutputTrays, CapsAllowedValues, kFormValueList, rdmOutputTrayID),
    Row(kCapsOutputTrayNames, CapsOptionNames, kFormNames64, rdmOutputTrayID),
    Row(kCapsColourPossible, CapsColourPossible, kFormValue, 0, dmColor),
    Row(kCapsLandscapePossible, CapsLandscapePossible, kFormValue),
    Row(kCapsPaperNumbers, CapsPaperNumbers, kFormValueList, dmPaperSize),
    Row(kCapsPaperNames, CapsPaperNames, kFormNames64, dmPaperSize),
    Row(kCapsPaperSizes, CapsPaperSizes, kFormSizeList, dmPaperSize),
    Row(kCapsMaxPaperExtent, CapsMaxPaperExtent, kFormShortPair),
    Row(kCapsMinPaperExtent, CapsMinPaperExtent, kFormShortPair),
    Row(kCapsOutPaperSizes, CapsAllowedValues, kFormValueList, rdmOutPaperSize),
    Row(kCapsOutPaperSizeNames, CapsOutPaperSizeNames, kFormNames64, rdmOutPaperSize),
    Row(kCapsMaxCopies, CapsMaxCopies, kFormValue),
    Row(kCapsPrintMethods, CapsPrintMethods, kFormValueList, rdmPrnMethod),
    Row(kCapsScalePossible, CapsScalePossible, kFormValue, rdmScaleType),
    Row(kCapsMaxScale, CapsMaxScale, kFormShortPair),
    Row(kCapsMinScale, CapsMinScale, kFormShortPair),
    Row(kCapsCoverPossible, CapsCoverPossible, kFormValue),
    Row(kCapsMarkPaperPossible, CapsMarkPaperPossible, kFormValue),
    Row(kCapsNupPossible, CapsAlwaysOne, kFormValue),
    Row(kCapsDuplexPossible, CapsDuplexPossible, kFormValue),
    Row(kCapsMaxBindingOdd, CapsMaxBindingOdd, kFormValue),
    Row(kCapsMinBindingOdd, CapsMinBindingOdd, kFormValue),
    Row(kCapsMaxBindingEven, CapsMaxBindingEven, kFormValue),
    Row(kCapsMinBindingEven, CapsMinBindingEven, kFormValue),
    Row(kCapsStampKinds, CapsStampKinds, kFormValueList),
    Row(kCapsWatermarkOffered, CapsOffered, kFormValue, rdmFuncSelectWaterMark),
    Row(kCapsStampNumbers, CapsStampNumbers, kFormValueList),
    Row(kCapsStampNames, CapsStampNames, kFormNames64),
    Row(kCapsHasShiftMargin, CapsHasShiftMargin, kFormValue),
    Row(kCapsMaxShiftX, CapsMaxShiftX, kFormValue),
    Row(kCapsMinShiftX, CapsMinShiftX, kFormValue),
    Row(kCapsMaxShiftY, CapsMaxShiftY, kFormValue),
    Row(kCapsMinShiftY, CapsMinShiftY, kFormValue),
    Row(kCapsSortTypes, CapsAllowedValues, kFormValueList, rdmSortType),
    Row(kCapsStapleTypes, CapsAllowedValues, kFormValueList, rdmStapleType),
    Row(kCapsPunchTypes, CapsAllowedValues, kFormValueList, rdmPunchType),
    Row(kCapsOutputDirection, CapsPresent, kFormValue, rdmExtOutputDirection),
    Row(kCapsOutputOrderly, CapsOffered, kFormValue, rdmExtOutputOrderly),
    Row(kCapsWhitePaper, CapsPresent, kFormValue, rdmExtOutputWhitePaper),
    Row(kCapsEmulations, CapsEmulations, kFormValueList, rdmEmulation),
    Row(kCapsUserId, CapsPresent, kFormValue, rdmUserID),
    Row(kCapsPrintAreas, CapsShownList, kFormValueList, rdmExtPrintArea),
    Row(kCapsPaperRotation, CapsPresent, kFormValue, rdmExtOutputPaperRotation),
    Row(kCapsJobBindingApp, CapsJobBindingApp, kFormValue),
    Row(kCapsProofHardDisk, CapsHardDisk, kFormValue),
    Row(kCapsSecurityHardDisk, CapsHardDisk, kFormValue),
    Row(kCapsStoredAction, CapsUsable, kFormValue, rdmActionStored),
    Row(kCapsOverlayAction, CapsOffered, kFormValue, rdmActionOverlay),
    Row(kCapsResolutions, CapsResolutions, kFormValueList),
    Row(kCapsColourPlanes, CapsPresent, kFormValue, rdmPlaneUseCMYKCyan, rdmPlaneUseCMYKCyan),
    Row(kCapsMarkPaperTypes, CapsMarkPaperTypes, kFormValueList, rdmMarkPaperType),
    Row(kCapsInterfaceSwitch, CapsInterfaceSwitch, kFormValue),
    Reserved(kCapsReservedA),
    Reserved(kCapsReservedB),
    Row(kCapsAdjustMode, CapsPresent, kFormValue, rdmAdjustMode),
    Row(kCapsColourModes, CapsColorModeValues, kFormValueList, rdmColorMode, rdmColorMode),
    Row(kCapsBrightness, CapsPresent, kFormValue, rdmBrightness),
    Row(kCapsContrast, CapsPresent, kFormValue, rdmContrast),
    Row(kCapsSaturation, CapsPresent, kFormValue, rdmSaturation, rdmSaturation),
    Row(kCapsColourBalance, CapsPresent, kFormValue, rdmColorBalanceR, rdmColorBalanceR),
    Row(kCapsStapleTypesShown, CapsShownWhenAllowed, kFormValueList, rdmStapleType),
    Row(kCapsPunchTypesShown, CapsShownWhenAllowed, kFormValueList, rdmPunchType),
    Reserved(kCapsReservedC),
    Row(kCapsA4Fit, CapsPresent, kFormValue, rdmExtOutput2A4Fit),
    Row(kCapsColourRevision, CapsPresent, kFormValue, rdmQualityFuncColorRevision, rdmQualityFuncColorRevision),
    Row(kCapsHeaderFooter, CapsPresent, kFormValue, rdmHFFuncSelectDate),
    Row(kCapsEmfSpool, CapsPresent, kFormValue, rdmExtOutputEMFSpool, rdmExtOutputEMFSpool),
    Row(kCapsImagePrint, CapsPresent, kFormValue, rdmImagePrint),
    Row(kCapsDriverInfo, CapsDriverInfo, kFormValue),
    Row(kCapsFoldKinds, CapsFoldKinds, kFormValueList, 0, rdmFuncSelectFold),
    Row(kCapsMaxSeparationCycle, CapsMaxSeparationCycle, kFormValue),
    Row(kCapsTwoPlaneStampKinds, CapsTwoPlaneStampKinds, kFormValueList),
    Row(kCapsStampOrder, CapsOffered, kFormValue, wdmWMFuncSelectOrder),
    Row(kCapsHeaderFooterOrder, CapsOffered, kFormValue, rdmHFFuncSelectOrder),
    Row(kCapsJobCompleteNotice, CapsUsable, kFormValue, rdmFunc2SelectJobComplete),
    Row(kCapsJobErrorNotice, CapsUsable, kFormValue, rdmFunc2SelectJobErr),
    Row(kCapsAuthentication, CapsAuthentication, kFormValue),
    Row(kCapsJobPasswordLimit, CapsTextLimit, kFormValue, rdmJOBPassword),
    Row(kCapsCopyGuard, CapsOffered, kFormValue, rdmFuncSelectCopyProtect),
    Row(kCapsPresetNumbers, CapsPresetNumbers, kFormValueList),
    Row(kCapsPresetNames, CapsPresetNames, kFormNames64),
    Row(kCapsPreview, CapsOffered, kFormValue, rdmPreviewPrint),
    Row(kCapsManualTrayOrientation, CapsOffered, kFormValue, rdmExtOutput2OrientationManualTray),
    Row(kCapsAuthenticationMode, CapsAuthenticationMode, kFormValue),
    Row(kCapsUserNameLimit, CapsTextLimit, kFormValue, wdmAuthenticationUserName),
    Row(kCapsPasswordLimit, CapsTextLimit, kFormValue, wdmAuthenticationPassword),
    Row(kCapsAuthenticationModes, CapsAuthenticationModes, kFormValueList),
    Row(kCapsLoadShares, CapsLoadShares, kFormValueList),
    Row(kCapsIndexRotation, CapsOffered, kFormValue, rdmExtOutputIndexRotation),
    Row(kCapsTrayPaperRange, CapsTrayPaperRange, kFormValue),
    Row(kCapsBackCover, CapsOffered, kFormValue, rdmFuncSelectBack),
    Row(kCapsReverseCover, CapsOffered, kFormValue, rdmFuncSelectReverseCover),
    Row(kCapsCoverMedia, CapsCoverMedia, kFormValue),
    Row(kCapsChapter, CapsOffered, kFormValue, rdmFuncSelectChapter),
    Row(kCapsMaxChapters, CapsMaxChapters, kFormValue),
    Row(kCapsNupLayout, CapsOffered, kFormValue, rdmNupLayout),
    Row(kCapsBookLayout, CapsOffered, kFormValue, rdmBookLayout),
    Row(kCapsDuplexTypesAllowed, CapsDuplexTypesAllowed, kFormValueList),
    Row(kCapsDuplexTypesShown, CapsDuplexTypeValues, kFormValueList),
    Row(kCapsNupTypes, CapsNupTypes, kFormValueList),
    Row(kCapsNupTypesOfEveryKind, CapsNupTypesOfEveryKind, kFormValueList),
    Row(kCapsColourValues, CapsColourValues, kFormValueList),
    Row(kCapsEdgeCorner, CapsOffered, kFormValue, rdmFunc2SelectEdgeCorner),
    Row(kCapsCornerPositions, CapsCornerPositions, kFormValueList),
    Row(kCapsMarginOverlap, CapsMarginOverlap, kFormValue),
    Row(kCapsCrops, CapsOffered, kFormValue, rdmFuncSelectCrops),
    Row(kCapsCreepMargin, CapsOffered, kFormValue, rdmCreepMarginInside),
    Row(kCapsMaxCreepInside, CapsMaxCreepInside, kFormValue),
    Row(kCapsMinCreepInside, CapsMinCreepInside, kFormValue),
    Row(kCapsMaxCreepOutside, CapsMaxCreepOutside, kFormValue),
    Row(kCapsMinCreepOutside, CapsMinCreepOutside, kFormValue),
    Row(kCapsPaperFace, CapsOffered, kFormValue, rdmExtOutput2PaperFace),
    Row(kCapsPageSeparation, CapsPageSeparation, kFormValue),
    Row(kCapsNearStandard, CapsOffered, kFormValue, rdmExtOutput2NearStandard),
    Row(kCapsReduceFont, CapsOffered, kFormValue, rdmPrnFuncReduceFont),
    Row(kCapsPauseAction, CapsUsable, kFormValue, rdmActionPause),
    Row(kCapsSaveAction, CapsUsable, kFormValue, rdmActionSave),
    Row(kCapsPrintAndSaveAction, CapsUsable, kFormValue, rdmActionPrintAndSave),
    Row(kCapsMaxPaperExtentLong, CapsMaxPaperExtent32, kFormLongPair),
    Row(kCapsMinPaperExtentLong, CapsMinPaperExtent32, kFormLongPair),
    Row(kCapsFoldingPossible, CapsFoldingPossible, kFormValue, 0, rdmFunc2SelectFolding),
    Row(kCapsMediaTypeLongNames, CapsOptionNames, kFormNames260, rdmMediaType),
    Row(kCapsPerfectBind, CapsPerfectBind, kFormValue, 0, rdmFunc2SelectPerfectBind),
    Row(kCapsBodyPrints, CapsAllowedValues, kFormValueList, rdmBodyPrint),
    Row(kCapsPerfectBindTrays, CapsAllowedValues, kFormValueList, rdmPerfectBindTray),
    Row(kCapsMaxAdjustVertical, CapsAdjustRangeMax, kFormRange, rdmAjstPosVer),
    Row(kCapsMinAdjustVertical, CapsAdjustRangeMin, kFormRange, rdmAjstPosVer),
    Row(kCapsMaxAdjustHorizontal, CapsAdjustRangeMax, kFormRange, rdmAjstPosHor),
    Row(kCapsMinAdjustHorizontal, CapsAdjustRangeMin, kFormRange, rdmAjstPosHor),
    Row(kCapsMaxCutHead, CapsNumericRangeMax, kFormRange, rdmCutPosHead),
    Row(kCapsMinCutHead, CapsNumericRangeMin, kFormRange, rdmCutPosHead),
    Row(kCapsMaxCutTail, CapsNumericRangeMax, kFormRange, rdmCutPosTail),
    Row(kCapsMinCutTail, CapsNumericRangeMin, kFormRange, rdmCutPosTail),
    Row(kCapsMaxCutFore, CapsNumericRangeMax, kFormRange, rdmCutPosFore),
    Row(kCapsMinCutFore, CapsNumericRangeMin, kFormRange, rdmCutPosFore),
    Row(kCapsMaxCutWidth, CapsNumericRangeMax, kFormRange, rdmCutPosWidth),
    Row(kCapsMinCutWidth, CapsNumericRangeMin, kFormRange, rdmCutPosWidth),
    Row(kCapsMaxCutAdjust, CapsAdjustRangeMax, kFormRange, rdmCutPosAdjst),
    Row(kCapsMinCutAdjust, CapsAdjustRangeMin, kFormRange, rdmCutPosAdjst),
};
// CapabilityRowOf indexes this table as id - 1 for every id from 1 to kCapabilityFirstMax. A row
// count that differs from that limit would read past the end or leave ids without rows, so the
// build fails instead.
static_assert(sizeof kFirstRows / sizeof kFirstRows[0] == kCapabilityFirstMax);

// kSecondRangeStart ... kCapabilityIdMax: the row of id n is row n - kSecondRangeStart.
constexpr CapabilityItemRow kSecondRows[] = {
    Row(kCapsAdjustObject, CapsPresent, kFormValue, rdmAdjustObject),
    Row(kCapsMaxBrightness, CapsNumericMax16, kFormValue, rdmBrightness),
    Row(kCapsMinBrightness, CapsNumericMin16, kFormValue, rdmBrightness),
    Row(kCapsMaxContrast, CapsNumericMax16, kFormValue, rdmContrast),
    Row(kCapsMinContrast, CapsNumericMin16, kFormValue, rdmContrast),
    Row(kCapsMaxSaturation, CapsNumericMax16, kFormValue, rdmSaturation, rdmSaturation),
    Row(kCapsMinSaturation, CapsNumericMin16, kFormValue, rdmSaturation, rdmSaturation),
    Row(kCapsMaxColourBalance, CapsNumericMax16, kFormValue, rdmColorBalanceR, rdmColorBalanceR),
    Row(kCapsMinColourBalance, CapsNumericMin16, kFormValue, rdmColorBalanceR, rdmColorBalanceR),
    Row(kCapsPrintMacros, CapsShownValueList, kFormValueList, rdmPrintMacro, rdmPrintMacro),
    Row(kCapsPrintMacroNames, CapsMacroNames, kFormNames64, rdmPrintMacro, rdmPrintMacro),
    Row(kCapsBalanceMacros, CapsShownValueList, kFormValueList, rdmBalanceMacro, rdmBalanceMacro),
    Row(kCapsBalanceMacroNames, CapsMacroNames, kFormNames64, rdmBalanceMacro, rdmBalanceMacro),
    Row(kCapsUserMacro, CapsPresent, kFormValue, rdmUseUserMacro),
    Row(kCapsUserQualityMacros, CapsUserQualityMacros, kFormValueList, rdmUserPrintMacro),
    Row(kCapsUserQualityMacroNames, CapsUserQualityMacroNames, kFormNames64, rdmUserPrintMacro),
    Row(kCapsEcoColour, CapsPresent, kFormValue, rdmQualityFuncEcoColor),
    Row(kCapsTonerSavePage, CapsTonerSavePage, kFormValue),
    Row(kCapsTonerSaveValues, CapsTonerSaveValues, kFormValueList, rdmTonerSave),
    Row(kCapsImageMatching, CapsImageMatching, kFormValue, rdmColorMatching),
    Row(kCapsIcmTypes, CapsImageMatchingValues, kFormValueList, rdmICMType),
    Row(kCapsIcmIntents, CapsImageMatchingValues, kFormValueList, rdmICMIntent),
    Row(kCapsIcmIntentNames, CapsImageMatchingNames, kFormNames64, rdmICMIntent),
    Row(kCapsPrinterSide, CapsPresent, kFormValue, rdmExtOutputprinterSide),
    Row(kCapsColourMatchingModes, CapsColourMatchingModes, kFormValueList, rdmColorMatchingMode),
    Row(kCapsColourMatchingModeNames, CapsColourMatchingModeNames, kFormNames64, rdmColorMatchingMode),
};
// The same bound for the second table: id kSecondRangeStart maps to row 0 and kCapabilityIdMax to
// the last row. A missing or extra row would misalign every id in the range.
static_assert(sizeof kSecondRows / sizeof kSecondRows[0] == kCapabilityIdMax - kSecondRangeStart + 1);

// Every row stands at the place of its id.
constexpr bool RowsInIdOrder(const CapabilityItemRow* rows, size_t count, uint32_t first) {
    // This runs at compile time and compares each row's id with its position. For example,
    // dropping Reserved(kCapsReservedB) would move kCapsAdjustMode one place down, where it no
    // longer matches its id.
    for (size_t i = 0; i < count; ++i)
        if (rows[i].id != first + i) return false;
    return true;
}
// If a row is inserted out of order, the build stops here. Otherwise every later id would silently
// reach the proc and form of its neighbour.
static_assert(RowsInIdOrder(kFirstRows, sizeof kFirstRows / sizeof kFirstRows[0], 1));
static_assert(RowsInIdOrder(kSecondRows, sizeof kSecondRows / sizeof kSecondRows[0], kSecondRangeStart));

// These ids lie outside both numbered ranges. CapabilityRowOf and FindCapabilityRow find them by
// linear search, so their order here does not matter.
constexpr CapabilityItemRow kSpecialRows[] = {
    Row(VDLX_CAPS_MACHINE_COLOR, CapsMachineColour, kFormValue),
    Row(VDLX_CAPS_SPECIAL_40000, CapsSpecialSwitch, kFormValue),
    Row(VDLX_CAPS_HEADER_FOOTER_LOCK, CapsHeaderFooterLock, kFormValue),
};

// Value-map string ids and the string ids their names are shown with.
constexpr CapsNameTranslationRow kNameTranslation[] = {
    {2284, 261},     {2285, 262},     {2286, 263},     {2431, 1012},    {2435, 1013},    {2436, 1014},
    {2447, 1018},    {2448, 1019},    {2747, 1130},    {2746, 1131},    {2745, 1132},    {2856, 1143},
    {2857, 1144},    {2122, 60401},   {2126, 60402},   {2127, 60403},   {2128, 60404},   {2481, 491},
    {2565, 60405},   {2883, 13014},   {2131, 60407},   {2132, 60405},   {2026, 13479},   {2027, 13480},
    {2701, 13463},   {2702, 13464},   {2514, 13467},   {2515, 13468},   {3087, 13469},   {3088, 13470},
    {2669, 92},      {2670, 13471},   {2671, 13472},   {2672, 92},      {2673, 13471},   {2674, 13473},
    {2184, 13474},   {2186, 13475},   {2185, 13476},   {2840, 13463},   {2841, 13464},   {3053, 13477},
    {3055, 13478},   {3197, 13537},   {3169, 13493},   {3170, 13494},   {3171, 13495},   {2001, 13376},
    {3217, 13644},   {3218, 13645},   {3219, 13646},   {3220, 13647},   {3221, 13648},   {3222, 13649},
    {3224, 13650},   {3226, 13651},   {3228, 13652},   {0, 0},
};
// The count includes the {0, 0} terminator. CapsValueMapNames stops its search there, and
// GetCapsNameTranslation leaves it out, reporting 57.
static_assert(sizeof kNameTranslation / sizeof kNameTranslation[0] == 58);

// The items that answer 0 under a terminal server: the job-binding
// application, the hard disk, the stored-job and overlay actions, and the
// pause, save and print-and-save actions.
bool IsTerminalRefusedId(uint32_t id) {
    // Both ranges are inclusive and rely on the ids being consecutive, which RowsInIdOrder
    // enforces. The first covers five ids, from the job-binding application through the overlay
    // action; the second covers the three pause, save and print-and-save actions. Renumbering
    // these ids changes which items are refused.
    return (id >= kCapsJobBindingApp && id <= kCapsOverlayAction) ||
           (id >= kCapsPauseAction && id <= kCapsPrintAndSaveAction);
}

// A form counts as a list exactly when CapsEntrySize gives it a per-entry width: the value list,
// the three name widths and the size list. Value, pair, range and none forms are single answers.
bool IsListForm(CapsForm form) { return CapsEntrySize(form) > 0; }

// The counts that the size calls (null buffer) of each handle reported, by
// id: a fill call of a list writes no more entries than its handle's size
// call said, since the caller's buffer carries no size of its own.
class SizeCallLedger {
public:
    // Remember first prunes the counts of closed handles, so the map does not keep growing with
    // handles that are gone. A repeated size call for the same handle and id overwrites the older
    // count, including 0 or -1 answers.
    void Remember(int32_t handle, uint32_t id, int32_t count) {
        std::lock_guard<std::mutex> lock(mutex_);
        Forget();
        counts_[Key(handle, id)] = count;
    }
    // The count of the last size call, or -1 when there was none.
    int32_t Reported(int32_t handle, uint32_t id) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = counts_.find(Key(handle, id));
        return it == counts_.end() ? -1 : it->second;
    }
    // After Clear, every fill call of a list finds -1 and is refused until a fresh size call is
    // made for that handle and id.
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        counts_.clear();
    }

private:
    // The handle goes through uint32_t before the shift, so a negative handle cannot sign-extend
    // into the id bits. For example, handle 5 with id 12 gives the key 0x000000050000000C.
    static uint64_t Key(int32_t handle, uint32_t id) { return (uint64_t(uint32_t(handle)) << 32) | id; }
    // Entries of handles that are no longer live.
    void Forget() {
        // The handle is recovered from the high 32 bits of the key. This runs only from Remember,
        // with mutex_ already held, so ContextOfHandle is called under the ledger's lock.
        for (auto it = counts_.begin(); it != counts_.end();) {
            if (!ContextOfHandle(int32_t(it->first >> 32))) it = counts_.erase(it);
            else ++it;
        }
    }
    std::mutex mutex_;
    std::map<uint64_t, int32_t> counts_;
};
// The ledger is a function-local static, built on first use, and shared by every handle and thread
// through its mutex.
SizeCallLedger& Ledger() {
    static SizeCallLedger ledger;
    return ledger;
}

}  // namespace

// These widths match the list entries that GatherList allocates for the record. For example,
// kFormNames260 takes 260 bytes per name and kFormSizeList takes 8. Any other form answers 0,
// which IsListForm reads as a single value.
int CapsEntrySize(CapsForm form) {
    switch (form) {
    case kFormValueList: return 4;
    case kFormNames24: return 24;
    case kFormNames64: return 64;
    case kFormNames260: return 260;
    case kFormSizeList: return 8;
    default: return 0;
    }
}

// Unlike FindCapabilityRow, this ignores the runtime limits and reaches every row the tables hold.
// For example, id kSecondRangeStart + 3 gives kSecondRows[3], the kCapsMaxContrast row. Id 0 and
// ids between the ranges go to the special rows, and null comes back when none matches.
const CapabilityItemRow* CapabilityRowOf(uint32_t id) {
    if (id >= 1 && id <= uint32_t(kCapabilityFirstMax)) return &kFirstRows[id - 1];
    if (id >= kSecondRangeStart && id <= uint32_t(kCapabilityIdMax)) return &kSecondRows[id - kSecondRangeStart];
    for (const CapabilityItemRow& r : kSpecialRows)
        if (r.id == id) return &r;
    return nullptr;
}

// Ids in the tables but above GetCapabilityLimit(0) or GetCapabilityLimit(1) are searched only
// among the special rows. They usually come back null, so CallCapabilityProc answers 0 for them.
const CapabilityItemRow* FindCapabilityRow(uint32_t id) {
    if (id >= 1 && id <= uint32_t(GetCapabilityLimit(0))) return CapabilityRowOf(id);
    if (id >= kSecondRangeStart && id <= uint32_t(GetCapabilityLimit(1))) return CapabilityRowOf(id);
    for (const CapabilityItemRow& r : kSpecialRows)
        if (r.id == id) return &r;
    return nullptr;
}

// The reported count leaves out the {0, 0} terminator, and a null count pointer is accepted. The
// returned array still ends in that terminator for callers that scan to it.
const CapsNameTranslationRow* GetCapsNameTranslation(int* count) {
    if (count) *count = int(sizeof kNameTranslation / sizeof kNameTranslation[0]) - 1;
    return kNameTranslation;
}

// This calls the proc directly, without the supported flag, guard, terminal-session, ledger or
// error-state handling of CallCapabilityProc. It answers -1 for an unknown id or a reserved row.
int32_t CapsProcOf(PrinterContext* ctx, uint32_t id, void* buffer) {
    const CapabilityItemRow* row = CapabilityRowOf(id);
    return row && row->proc ? row->proc(ctx, id, buffer) : -1;
}

// A null buffer makes this a size call that answers ChangedMaskBytes. A fill call needs a buffer
// of that many bytes; it is cleared first, then one bit is set for each available status item in
// both ranges up to the runtime limits. Ids between the ranges stay clear.
int32_t GetStatusAvailabilityBitmap(uint8_t* buffer) {
    const int32_t size = ChangedMaskBytes();
    if (!buffer) return size;
    std::memset(buffer, 0, size_t(size));
    for (uint32_t id = 1; id <= uint32_t(GetStatusItemLimit(0)); ++id)
        if (IsItemAvailable(kStatusItems, id)) MaskSet(buffer, size, id);
    for (uint32_t id = kSecondRangeStart; id <= uint32_t(GetStatusItemLimit(1)); ++id)
        if (IsItemAvailable(kStatusItems, id)) MaskSet(buffer, size, id);
    return size;
}

int32_t CallCapabilityProc(int32_t handle, uint32_t id, void* buffer) {
    PrinterContext* ctx = ContextOfHandle(handle);
    // An unknown or closed handle answers -1. An unknown or unsupported item with a live handle
    // answers 0 on the next line, before the printer is opened.
    if (!ctx) return -1;
    const CapabilityItemRow* row = FindCapabilityRow(id);
    if (!row || !row->supported || !row->proc) return 0;
    // The printer is opened before any guard or proc runs. If it cannot be opened, the caller gets
    // -1 with the general error set.
    CallPrinter printer(ctx, 0);
    if (!printer.ok()) {
        SetApiError(ctx, VDLX_ERR_GENERAL);
        return -1;
    }
    // A guarded item answers 0 when its feature is not on the page. The colour-possible item alone
    // skips this check when the private-colour switch is enabled.
    if (row->guard) {
        const bool skip = id == kCapsColourPossible && core::IsFeatureEnabled(core::kSwitchPrivateColor);
        if (!skip && !IsFeatureOnPage(ctx, row->guard)) return 0;
    }
    if (IsTerminalRefusedId(id) && IsTerminalSession(ctx)) return 0;
    const int32_t remembered = GetApiErrorOf(ctx);
    SetApiError(ctx, VDLX_ERR_GENERAL);
    int32_t result;
    // A fill call of a list is allowed only after a size call for the same handle and id, and only
    // if the list has not grown since. For example, if the size call reported 5 stamps and the
    // fresh count is now 6, the answer is -1 and the buffer is not touched. If the list shrank to
    // 4, the fill writes 4.
    if (buffer && IsListForm(row->form)) {
        // The caller's buffer holds what the size call reported: a list that
        // has grown since (another process added a stamp or a preset) is
        // refused rather than written past the buffer's end.
        const int32_t reported = Ledger().Reported(handle, id);
        // This fresh count call goes straight to the proc, so it neither updates the ledger nor
        // replaces the count the caller sized its buffer by.
        const int32_t now = row->proc(ctx, id, nullptr);
        if (reported < 0 || now > reported) result = -1;
        else result = row->proc(ctx, id, buffer);
        if (result > reported) result = -1;  // cannot happen once now <= reported; kept as the rule
    } else {
        result = row->proc(ctx, id, buffer);
        // Only size calls of list items are recorded. Single-value items and fill calls leave the
        // ledger as it was.
        if (!buffer && IsListForm(row->form)) Ledger().Remember(handle, id, result);
    }
    if (result != -1) SetApiError(ctx, remembered);
    return result;
}

// ---- list builders ----------------------------------------------------------------

int PutAnsiSlot(char* slot, int width, const WCHAR* text) {
    // Writing to a null slot or one narrower than a byte fails with 0. A null text is treated as
    // empty, and an empty text writes a single terminator and succeeds.
    if (!slot || width < 1) return 0;
    int length = 0;
    while (text && text[length]) ++length;
    if (length == 0) {
        slot[0] = 0;
        return 1;
    }
    // Two bytes per wide character, plus two, leaves room for a double-byte ANSI code page. The
    // conversion covers only length characters, so n counts bytes without the terminator.
    std::vector<char> ansi(size_t(length) * 2 + 2, 0);
    const int n = WideCharToMultiByte(CP_ACP, 0, text, length, ansi.data(), int(ansi.size()), nullptr, nullptr);
    // The converted bytes plus the terminator must fit the slot; width 24 allows at most 23 bytes.
    // A longer name or a failed conversion returns 0 and leaves the slot unchanged.
    if (n <= 0 || n > width - 1) return 0;
    std::memcpy(slot, ansi.data(), size_t(n));
    slot[n] = 0;
    return 1;
}

int32_t OutputTrayList(const int32_t* values, int n, uint32_t* buffer) {
    // The count starts at 1 for the leading 0 entry, then adds each nonzero value. At most one
    // nonzero value collapses to a lone 0 entry. For example, {0, 3, 0, 7} gives 3 entries, {0, 3,
    // 7}, while {5} gives just {0}.
    int32_t count = 1;
    for (int i = 0; i < n; ++i) count += values[i] != 0 ? 1 : 0;
    if (count <= 2) count = 1;
    if (buffer) {
        buffer[0] = 0;
        int at = 1;
        for (int i = 0; i < n && count > 1; ++i)
            if (values[i] != 0) buffer[at++] = uint32_t(values[i]);
    }
    return count;
}

// The first query passes no room and expects reply 1 with the count in n. A reply of -1 passes
// through as -1, and any other reply or an empty list answers 0. The second query must reply 0 and
// return exactly n values; otherwise the answer stays -1.
int32_t CapsValueList(PrinterContext* ctx, uint32_t, uint32_t* buffer, int16_t setting) {
    int n = 0;
    const int reply = core::GetPjlVariableValues(ctx, uint16_t(setting), 0, nullptr, &n);
    if (reply != 1 || n <= 0) return reply == -1 ? -1 : 0;
    // The scratch copy; without it the list cannot be had at all.
    auto* values = static_cast<int32_t*>(core::AllocZeroed(size_t(n) * sizeof(int32_t)));
    if (!values) return -1;
    int got = 0;
    int32_t count = -1;
    if (core::GetPjlVariableValues(ctx, uint16_t(setting), n, values, &got) == 0 && got == n) {
        // Output trays go through OutputTrayList, which drops zeros and prepends 0. Every other
        // setting's values are copied as they came.
        if (setting != rdmOutputTrayID) {
            if (buffer) std::memcpy(buffer, values, size_t(n) * 4);
            count = n;
        } else {
            count = OutputTrayList(values, n, buffer);
        }
    }
    // The scratch copy is freed on every path after it was allocated, including a failed second
    // query.
    core::FreeMemory(values);
    return count;
}

int32_t CapsShownValues(PrinterContext* ctx, uint32_t, uint32_t* buffer, int16_t setting) {
    // CapsValueMapNames calls this first with a null buffer to learn the count, then again with a
    // buffer of that many entries.
    return core::GetShownOptionValues(ctx, reinterpret_cast<int32_t*>(buffer), uint16_t(setting));
}

namespace {

int OptionNumbers16(PrinterContext* ctx, uint16_t* buffer, int16_t setting, OptionSource source) {
    // Any source other than kOptionsOfBins reads the paper options. The list source is handled by
    // the callers before these helpers are reached.
    return source == kOptionsOfBins ? core::GetBinNumbers(ctx, buffer, uint16_t(setting))
                                    : core::GetPaperNumbers(ctx, buffer, uint16_t(setting));
}
int OptionNamesWide(PrinterContext* ctx, WCHAR* buffer, int chars, int16_t setting, OptionSource source) {
    return source == kOptionsOfBins ? core::GetBinNames(ctx, buffer, chars, uint16_t(setting))
                                    : core::GetPaperNames(ctx, buffer, chars, uint16_t(setting));
}

}  // namespace

int32_t WidenOptionValues(PrinterContext* ctx, uint32_t* buffer, int16_t setting, OptionSource source) {
    // For bins and papers, a null buffer or a count of zero or less returns the count as it is.
    // Otherwise the 16-bit option numbers are read into scratch and widened one by one into the
    // 32-bit entries of the caller's buffer. A second count that differs from the first answers
    // -1.
    if (source == kOptionsOfList) return ListOptionValues(ctx, buffer, setting);
    const int n = OptionNumbers16(ctx, nullptr, setting, source);
    if (n <= 0 || !buffer) return n;
    std::vector<uint16_t> values(size_t(n), 0);
    if (OptionNumbers16(ctx, values.data(), setting, source) != n) return -1;
    for (int i = 0; i < n; ++i) buffer[i] = values[size_t(i)];
    return n;
}

int32_t ConvertOptionNames(PrinterContext* ctx, char* buffer, int width, int16_t setting, OptionSource source) {
    if (source == kOptionsOfList) return ListOptionNames(ctx, buffer, width, setting);
    const int n = OptionNamesWide(ctx, nullptr, width, setting, source);
    if (n <= 0 || !buffer) return n;
    // The wide names come back width characters each. Each one is copied into a buffer with a
    // terminator at index width, so a name that fills its whole slot still ends. For example, with
    // width 64, a name of 64 characters must then convert to at most 63 ANSI bytes, or the whole
    // call answers -1.
    std::vector<WCHAR> names(size_t(n) * size_t(width) + 1, 0);
    if (OptionNamesWide(ctx, names.data(), width, setting, source) != n) return -1;
    std::vector<WCHAR> one(size_t(width) + 1, 0);
    for (int i = 0; i < n; ++i) {
        std::memcpy(one.data(), names.data() + size_t(i) * size_t(width), size_t(width) * sizeof(WCHAR));
        one[size_t(width)] = 0;
        if (!PutAnsiSlot(buffer + size_t(i) * size_t(width), width, one.data())) return -1;
    }
    return n;
}

int32_t CapsNameList(PrinterContext* ctx, uint32_t id, char* buffer, int16_t setting, int width, OptionSource source) {
    // Unlike CapsValueList, an empty or failed value list answers -1 here. A null buffer then
    // returns the count, so size and fill calls agree on n.
    const int32_t n = CapsValueList(ctx, id, nullptr, setting);
    if (n <= 0) return -1;
    if (!buffer) return n;
    std::vector<uint32_t> values(size_t(n), 0);
    if (CapsValueList(ctx, id, values.data(), setting) != n) return -1;
    // The option numbers and names must agree in number. A setting without
    // model options (both answer -1) names every value with the general text.
    int options = WidenOptionValues(ctx, nullptr, setting, source);
    // The option numbers and names must report the same count. When both answer -1, that is
    // treated as no model options, and every value gets the fallback text.
    if (ConvertOptionNames(ctx, nullptr, width, setting, source) != options) return -1;
    if (options < 0) options = 0;
    std::vector<uint32_t> numbers(size_t(options), 0);
    std::vector<char> names(size_t(options) * size_t(width), 0);
    if (options > 0 && (WidenOptionValues(ctx, numbers.data(), setting, source) != options ||
                        ConvertOptionNames(ctx, names.data(), width, setting, source) != options))
        return -1;
    int32_t result = n;
    // Each value takes the name of the first option whose number matches it, cut to width - 1
    // bytes by strnlen. A fallback text that does not fit makes the result -1, but the remaining
    // slots are still written.
    for (int32_t i = 0; i < n; ++i) {
        char* slot = buffer + size_t(i) * size_t(width);
        int found = -1;
        for (int k = 0; k < options && found < 0; ++k)
            if (numbers[size_t(k)] == values[size_t(i)]) found = k;
        if (found >= 0) {
            const char* name = names.data() + size_t(found) * size_t(width);
            const size_t length = strnlen(name, size_t(width) - 1);
            std::memcpy(slot, name, length);
            slot[length] = 0;
            continue;
        }
        // A value without a model option gets the general "unknown" text.
        WCHAR text[kNameTextChars] = {};
        core::LoadResourceString(ctx, 204, text, kNameTextChars, 0);
        if (!PutAnsiSlot(slot, width, text)) result = -1;
    }
    return result;
}

int32_t CapsValueMapNames(PrinterContext* ctx, uint32_t id, char* buffer, int16_t setting, int width, int mode) {
    // The mode is checked only after the null-buffer count, so a size call succeeds whatever the
    // mode.
    const int32_t n = CapsShownValues(ctx, id, nullptr, setting);
    if (n <= 0) return -1;
    if (!buffer) return n;
    if (mode != 0 && mode != 1) return -1;
    std::vector<uint32_t> values(size_t(n), 0);
    if (CapsShownValues(ctx, id, values.data(), setting) != n) return -1;
    const core::SettingDescriptor* d = core::FindContextSetting(ctx, uint16_t(setting));
    const core::ValueMapEntry* map = d && d->mapInfo ? d->mapInfo->valueMap : nullptr;
    int32_t result = n;
    // Without a value map, nothing is written and the call still answers n. A value with no
    // matching map entry leaves its slot as the caller's buffer had it.
    for (int32_t i = 0; i < n && map; ++i) {
        char* slot = buffer + size_t(i) * size_t(width);
        for (const core::ValueMapEntry* e = map; e->option != 0; ++e) {
            if (e->stored != values[size_t(i)]) continue;
            uint16_t string = 0;
            // Mode 1 shows the first matching entry's own option string and stops. Mode 0
            // translates the option string through kNameTranslation and skips entries without a
            // translation, so the last translated match ends up in the slot.
            if (mode == 1) {
                string = e->option;
            } else {
                for (const CapsNameTranslationRow* t = kNameTranslation; t->mapString; ++t)
                    if (t->mapString == e->option) {
                        string = t->nameString;
                        break;
                    }
                if (!string) continue;
            }
            WCHAR text[kNameTextChars] = {};
            core::LoadResourceString(ctx, string, text, kNameTextChars, 0);
            if (!PutAnsiSlot(slot, width, text)) result = -1;
            if (mode == 1) break;
        }
    }
    return result;
}

}  // namespace vimbar

using namespace vimbar;

extern "C" int32_t WINAPI VDLXDrvGetCaps(int32_t handle, int32_t id, void* buffer) {
    // Handle 0 answers -1 even for a free request. The free request comes before the handle
    // lookup, and other ids need a live handle.
    if (handle == 0) return -1;
    const uint32_t item = uint32_t(id);
    // A record stays the caller's after its handle is closed: any nonzero
    // handle frees it.
    if (item == uint32_t(VDLX_CAPS_FREE_ALL)) return FreeAllCapabilities(buffer);
    if (!ContextOfHandle(handle)) return -1;
    // The bitmap request bypasses the availability check and the ledger. A null buffer answers its
    // size in bytes.
    if (item == VDLX_CAPS_BITMAP) return GetStatusAvailabilityBitmap(static_cast<uint8_t*>(buffer));
    // The gathered record's address comes back as the 32-bit result, or 0 when gathering failed.
    if (item == uint32_t(VDLX_CAPS_GATHER_ALL)) return GatherAllCapabilities(handle);
    // An item the model does not offer answers 0, the same as an unsupported row, rather than an
    // error.
    if (!IsItemAvailable(kCapabilityItems, item)) return 0;
    return CallCapabilityProc(handle, item, buffer);
}
