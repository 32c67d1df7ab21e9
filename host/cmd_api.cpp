// vdlx api status PRINTER [ITEM] [--json], vdlx api set PRINTER ITEM VALUE... and vdlx
// api caps PRINTER [ITEM] [--json]: drive the driver's application interface
// as an outside program does, by loading Vimbar.dll from the printer-driver
// directory and calling its entry points.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/context/little_endian.h"
#include "common/context/paths.h"
#include "exclude/api.h"
#include "exclude/include/vdlxapi.h"
#include "exclude/items.h"
#include "host/cli.h"
#include "host/printer_context.h"
#include "host/text.h"
#include "host/vimbar_module.h"
#include "platform/win32.h"

namespace {

using namespace vimbar;  // the module's names of the items the public header leaves unnamed

// The status items by the names the tool takes and shows, each keyed by
// its one name in the interface: the public header's VDLX_ITEM_* where it
// names the item, the module's own name for it elsewhere.
struct ItemName {
    // The item's number in the interface: ParseItem returns it for a matching name, and ItemText
    // finds the name by it, taking the first entry with that id.
    uint32_t id;
    // Matched case-insensitively by ParseItem through lstrcmpiA and shown after the number by
    // ItemText; Status splits ItemText at its first space to get this name back, so a name here
    // holds no space.
    const char* name;
};
// Serves both ways: name to id for the command line and id to name for output. A lookup stops at
// the first match, so a second entry with the same id or name is never reached.
const ItemName kItemNames[] = {
    {VDLX_ITEM_SETTINGS_FILE, "SettingsFile"},
    {VDLX_ITEM_INPUT_TRAY, "InputTray"},
    {VDLX_ITEM_MEDIA_TYPE, "MediaType"},
    {VDLX_ITEM_OUTPUT_TRAY, "OutputTray"},
    {VDLX_ITEM_COLOR, "Color"},
    {VDLX_ITEM_ORIENTATION, "Orientation"},
    {VDLX_ITEM_PAPER_SIZE, "PaperSize"},
    {VDLX_ITEM_OUT_PAPER_SIZE, "OutPaperSize"},
    {VDLX_ITEM_COPIES, "Copies"},
    {VDLX_ITEM_JOB_TYPE, "JobType"},
    {VDLX_ITEM_SCALE, "Scale"},
    {VDLX_ITEM_COVER, "Cover"},
    {VDLX_ITEM_MARK_SHEET, "MarkSheet"},
    {VDLX_ITEM_NUP, "Nup"},
    {VDLX_ITEM_DUPLEX, "Duplex"},
    {VDLX_ITEM_WATERMARK_DEFINITION, "WatermarkDefinition"},
    {VDLX_ITEM_WATERMARK_SELECT, "WatermarkSelect"},
    {VDLX_ITEM_MARGIN_SHIFT, "MarginShift"},
    {VDLX_ITEM_SORT, "Sort"},
    {VDLX_ITEM_STAPLE, "Staple"},
    {VDLX_ITEM_PUNCH, "Punch"},
    {kItemOutputDirection, "OutputDirection"},
    {kItemOutputOrderly, "OutputOrderly"},
    {kItemWhitePaper, "OutputWhitePaper"},
    {kItemEmulation, "Emulation"},
    {kItemUserId, "UserId"},
    {kItemPrintArea, "PrintArea"},
    {kItemPaperRotation, "PaperRotation"},
    {kItemActionMerge, "ActionMerge"},
    {kItemActionProof, "ActionProof"},
    {kItemActionSecurity, "ActionSecurity"},
    {kItemActionStored, "ActionStored"},
    {kItemActionOverlay, "ActionOverlay"},
    {kItemResolution, "Resolution"},
    {kItemColourPlanes, "ColorPlanes"},
    {kItemAdjustMode, "AdjustMode"},
    {kItemColourMode, "ColorMode"},
    {kItemBrightness, "Brightness"},
    {kItemContrast, "Contrast"},
    {kItemSaturation, "Saturation"},
    {kItemColourBalance, "ColorBalance"},
    {kItemA4Fit, "A4Fit"},
    {kItemColourRevision, "ColorRevision"},
    {kItemHeaderFooter, "HeaderFooter"},
    {kItemEmfSpool, "EmfSpool"},
    {kItemImagePrint, "ImagePrint"},
    {VDLX_ITEM_DRIVER_INFO, "DriverInfo"},
    {kItemFold, "Fold"},
    {kItemJobCompleteNotice, "JobCompleteNotice"},
    {kItemJobErrorNotice, "JobErrorNotice"},
    {kItemAuthenticationState, "AuthenticationState"},
    {kItemCopyGuard, "CopyGuard"},
    {kItemPreset, "Preset"},
    {kItemPreview, "PreviewPrint"},
    {kItemManualTrayOrientation, "ManualTrayOrientation"},
    {kItemUserAuthentication, "UserAuthentication"},
    {kItemAuthenticationMode, "AuthenticationMode"},
    {kItemLoadShare, "LoadShare"},
    {kItemIndexShift, "IndexShift"},
    {kItemTrayPaperRange, "TrayPaperRange"},
    {kItemBackCover, "BackCover"},
    {kItemReverseCover, "ReverseCover"},
    {kItemCoverMedia, "CoverMedia"},
    {VDLX_ITEM_CHAPTER, "Chapter"},
    {kItemEdgeCorner, "EdgeCorner"},
    {kItemMarginOverlap, "MarginOverlap"},
    {kItemCrops, "Crops"},
    {kItemCreepMargin, "CreepMargin"},
    {kItemPaperFace, "PaperFace"},
    {kItemPageSeparation, "PageSeparation"},
    {kItemNearStandard, "NearStandard"},
    {kItemReduceFont, "ReduceFont"},
    {kItemActionPause, "ActionPause"},
    {kItemActionSave, "ActionSave"},
    {kItemActionPrintAndSave, "ActionPrintAndSave"},
    {kItemFolding, "Folding"},
    {kItemPerfectBind, "PerfectBind"},
    {kItemAdjustObject, "AdjustObject"},
    {kItemQualityMacros, "QualityMacro"},
    {kItemEcoColour, "EcoColor"},
    {kItemTonerSave, "TonerSave"},
    {kItemColourMatching, "ColorMatching"},
    {kItemIcmType, "IcmType"},
    {kItemIcmIntent, "IcmIntent"},
    {kItemPrinterSide, "PrinterSide"},
    {kItemColourMatchingMode, "ColorMatchingMode"},
};

// Items whose value is a signed 16-bit word at offset 8 (per object kind).
bool IsShortValueItem(uint32_t item) {
    // StatusText prints these items as four signed 16-bit words at offsets 8, 10, 12 and 14. Set
    // accepts a negative VALUE for them and writes their values as 16-bit words from offset 8
    // rather than as 32-bit words from offset 4.
    return item == kItemColourMode || item == kItemBrightness || item == kItemContrast ||
           item == kItemSaturation || item == kItemColourRevision || item == kItemIcmIntent ||
           item == kItemColourMatchingMode;
}

// The capability items, their record forms and what they report.
enum class Form { Value, Values, Names24, Names64, Names260, Sizes, ShortPair, LongPair, Range };
// One row of the capability table: how AskCaps asks for the item and decodes its answer, and the
// name it goes by.
struct CapsName {
    // The id sent to getCaps as int32_t. CapsIdText prints it in decimal below 0x10000 and in hex
    // from there on, the same two forms FindCapsName accepts.
    uint32_t id;
    // Chooses the branch of AskCaps, the entry width from EntryBytes and how CapsLine and CapsJson
    // lay out the entries.
    Form form;
    // Matched case-insensitively by FindCapsName and printed after the id in both the text and the
    // JSON output.
    const char* name;
};
// Caps walks this table in order, so the output keeps this order. FindCapsName returns the first
// entry whose id or name matches.
const CapsName kCapsNames[] = {
    {kCapsSettingsFile, Form::Value, "Interface"},
    {kCapsBinNumbers, Form::Values, "PaperSources"},
    {kCapsBinNames, Form::Names24, "PaperSourceNames"},
    {kCapsMediaTypes, Form::Values, "MediaTypes"},
    {kCapsMediaTypeNames, Form::Names64, "MediaTypeNames"},
    {kCapsOutputTrays, Form::Values, "OutputTrays"},
    {kCapsOutputTrayNames, Form::Names64, "OutputTrayNames"},
    {kCapsColourPossible, Form::Value, "ColorPossible"},
    {kCapsLandscapePossible, Form::Value, "LandscapePossible"},
    {kCapsPaperNumbers, Form::Values, "Papers"},
    {kCapsPaperNames, Form::Names64, "PaperNames"},
    {kCapsPaperSizes, Form::Sizes, "PaperSizes"},
    {kCapsMaxPaperExtent, Form::ShortPair, "MaxCustomSize"},
    {kCapsMinPaperExtent, Form::ShortPair, "MinCustomSize"},
    {kCapsOutPaperSizes, Form::Values, "OutPaperSizes"},
    {kCapsOutPaperSizeNames, Form::Names64, "OutPaperSizeNames"},
    {kCapsMaxCopies, Form::Value, "MaxCopies"},
    {kCapsPrintMethods, Form::Values, "PrintMethods"},
    {kCapsScalePossible, Form::Value, "ScalePossible"},
    {kCapsMaxScale, Form::ShortPair, "MaxScale"},
    {kCapsMinScale, Form::ShortPair, "MinScale"},
    {kCapsCoverPossible, Form::Value, "CoverPossible"},
    {kCapsMarkPaperPossible, Form::Value, "MarkPaperPossible"},
    {kCapsNupPossible, Form::Value, "NupPossible"},
    {kCapsDuplexPossible, Form::Value, "DuplexPossible"},
    {kCapsMaxBindingOdd, Form::Value, "MaxMarginOdd"},
    {kCapsMinBindingOdd, Form::Value, "MinMarginOdd"},
    {kCapsMaxBindingEven, Form::Value, "MaxMarginEven"},
    {kCapsMinBindingEven, Form::Value, "MinMarginEven"},
    {kCapsStampKinds, Form::Values, "StampKinds"},
    {kCapsWatermarkOffered, Form::Value, "Watermark"},
    {kCapsStampNumbers, Form::Values, "StampNumbers"},
    {kCapsStampNames, Form::Names64, "StampNames"},
    {kCapsHasShiftMargin, Form::Value, "ShiftMargin"},
    {kCapsMaxShiftX, Form::Value, "MaxShiftX"},
    {kCapsMinShiftX, Form::Value, "MinShiftX"},
    {kCapsMaxShiftY, Form::Value, "MaxShiftY"},
    {kCapsMinShiftY, Form::Value, "MinShiftY"},
    {kCapsSortTypes, Form::Values, "SortTypes"},
    {kCapsStapleTypes, Form::Values, "StapleTypes"},
    {kCapsPunchTypes, Form::Values, "PunchTypes"},
    {kCapsOutputDirection, Form::Value, "OutputDirection"},
    {kCapsOutputOrderly, Form::Value, "OutputOrderly"},
    {kCapsWhitePaper, Form::Value, "OutputWhitePaper"},
    {kCapsEmulations, Form::Values, "Emulations"},
    {kCapsUserId, Form::Value, "UserId"},
    {kCapsPrintAreas, Form::Values, "PrintAreas"},
    {kCapsPaperRotation, Form::Value, "PaperRotation"},
    {kCapsJobBindingApp, Form::Value, "JobBindingApp"},
    {kCapsProofHardDisk, Form::Value, "HardDisk"},
    {kCapsSecurityHardDisk, Form::Value, "HardDisk2"},
    {kCapsStoredAction, Form::Value, "StoredAction"},
    {kCapsOverlayAction, Form::Value, "OverlayAction"},
    {kCapsResolutions, Form::Values, "Resolutions"},
    {kCapsColourPlanes, Form::Value, "CmykPlanes"},
    {kCapsMarkPaperTypes, Form::Values, "MarkPaperTypes"},
    {kCapsInterfaceSwitch, Form::Value, "Function57"},
    {kCapsAdjustMode, Form::Value, "AdjustMode"},
    {kCapsColourModes, Form::Values, "ColorModes"},
    {kCapsBrightness, Form::Value, "Brightness"},
    {kCapsContrast, Form::Value, "Contrast"},
    {kCapsSaturation, Form::Value, "Saturation"},
    {kCapsColourBalance, Form::Value, "ColorBalance"},
    {kCapsStapleTypesShown, Form::Values, "StapleTypesShown"},
    {kCapsPunchTypesShown, Form::Values, "PunchTypesShown"},
    {kCapsA4Fit, Form::Value, "A4Fit"},
    {kCapsColourRevision, Form::Value, "ColorRevision"},
    {kCapsHeaderFooter, Form::Value, "HeaderFooterDate"},
    {kCapsEmfSpool, Form::Value, "EmfSpool"},
    {kCapsImagePrint, Form::Value, "ImagePrint"},
    {kCapsDriverInfo, Form::Value, "Level10"},
    {kCapsFoldKinds, Form::Values, "FoldingKinds"},
    {kCapsMaxSeparationCycle, Form::Value, "MaxSeparationCycle"},
    {kCapsTwoPlaneStampKinds, Form::Values, "TwoPlaneStampKinds"},
    {kCapsStampOrder, Form::Value, "StampOrder"},
    {kCapsHeaderFooterOrder, Form::Value, "HeaderFooterOrder"},
    {kCapsJobCompleteNotice, Form::Value, "JobCompleteNotice"},
    {kCapsJobErrorNotice, Form::Value, "JobErrorNotice"},
    {kCapsAuthentication, Form::Value, "Authentication"},
    {kCapsJobPasswordLimit, Form::Value, "JobPasswordLength"},
    {kCapsCopyGuard, Form::Value, "CopyGuard"},
    {kCapsPresetNumbers, Form::Values, "Presets"},
    {kCapsPresetNames, Form::Names64, "PresetNames"},
    {kCapsPreview, Form::Value, "Preview"},
    {kCapsManualTrayOrientation, Form::Value, "ManualTrayOrientation"},
    {kCapsAuthenticationMode, Form::Value, "AuthenticationMode"},
    {kCapsUserNameLimit, Form::Value, "UserNameLength"},
    {kCapsPasswordLimit, Form::Value, "PasswordLength"},
    {kCapsAuthenticationModes, Form::Values, "AuthenticationModes"},
    {kCapsLoadShares, Form::Values, "LoadShares"},
    {kCapsIndexRotation, Form::Value, "IndexRotation"},
    {kCapsTrayPaperRange, Form::Value, "Level13"},
    {kCapsBackCover, Form::Value, "BackCover"},
    {kCapsReverseCover, Form::Value, "ReverseCover"},
    {kCapsCoverMedia, Form::Value, "CoverMedia"},
    {kCapsChapter, Form::Value, "Chapters"},
    {kCapsMaxChapters, Form::Value, "MaxChapters"},
    {kCapsNupLayout, Form::Value, "NupLayout"},
    {kCapsBookLayout, Form::Value, "BookLayout"},
    {kCapsDuplexTypesAllowed, Form::Values, "DuplexTypes"},
    {kCapsDuplexTypesShown, Form::Values, "DuplexTypesShown"},
    {kCapsNupTypes, Form::Values, "NupTypesKind9"},
    {kCapsNupTypesOfEveryKind, Form::Values, "NupTypesAllKinds"},
    {kCapsColourValues, Form::Values, "ColorValues"},
    {kCapsEdgeCorner, Form::Value, "EdgeCorner"},
    {kCapsCornerPositions, Form::Values, "CornerPositions"},
    {kCapsMarginOverlap, Form::Value, "MarginOverlap"},
    {kCapsCrops, Form::Value, "Crops"},
    {kCapsCreepMargin, Form::Value, "CreepMargin"},
    {kCapsMaxCreepInside, Form::Value, "MaxCreepInside"},
    {kCapsMinCreepInside, Form::Value, "MinCreepInside"},
    {kCapsMaxCreepOutside, Form::Value, "MaxCreepOutside"},
    {kCapsMinCreepOutside, Form::Value, "MinCreepOutside"},
    {kCapsPaperFace, Form::Value, "PaperFace"},
    {kCapsPageSeparation, Form::Value, "PageSeparation"},
    {kCapsNearStandard, Form::Value, "NearStandard"},
    {kCapsReduceFont, Form::Value, "ReduceFont"},
    {kCapsPauseAction, Form::Value, "PauseAction"},
    {kCapsSaveAction, Form::Value, "SaveAction"},
    {kCapsPrintAndSaveAction, Form::Value, "PrintAndSaveAction"},
    {kCapsMaxPaperExtentLong, Form::LongPair, "MaxCustomSize32"},
    {kCapsMinPaperExtentLong, Form::LongPair, "MinCustomSize32"},
    {kCapsFoldingPossible, Form::Value, "Folding"},
    {kCapsMediaTypeLongNames, Form::Names260, "MediaTypeLongNames"},
    {kCapsPerfectBind, Form::Value, "PerfectBinding"},
    {kCapsBodyPrints, Form::Values, "BodyPrint"},
    {kCapsPerfectBindTrays, Form::Values, "PerfectBindTrays"},
    {kCapsMaxAdjustVertical, Form::Range, "MaxAdjustVertical"},
    {kCapsMinAdjustVertical, Form::Range, "MinAdjustVertical"},
    {kCapsMaxAdjustHorizontal, Form::Range, "MaxAdjustHorizontal"},
    {kCapsMinAdjustHorizontal, Form::Range, "MinAdjustHorizontal"},
    {kCapsMaxCutHead, Form::Range, "MaxCutHead"},
    {kCapsMinCutHead, Form::Range, "MinCutHead"},
    {kCapsMaxCutTail, Form::Range, "MaxCutTail"},
    {kCapsMinCutTail, Form::Range, "MinCutTail"},
    {kCapsMaxCutFore, Form::Range, "MaxCutFore"},
    {kCapsMinCutFore, Form::Range, "MinCutFore"},
    {kCapsMaxCutWidth, Form::Range, "MaxCutWidth"},
    {kCapsMinCutWidth, Form::Range, "MinCutWidth"},
    {kCapsMaxCutAdjust, Form::Range, "MaxCutAdjust"},
    {kCapsMinCutAdjust, Form::Range, "MinCutAdjust"},
    {kCapsAdjustObject, Form::Value, "AdjustObject"},
    {kCapsMaxBrightness, Form::Value, "MaxBrightness"},
    {kCapsMinBrightness, Form::Value, "MinBrightness"},
    {kCapsMaxContrast, Form::Value, "MaxContrast"},
    {kCapsMinContrast, Form::Value, "MinContrast"},
    {kCapsMaxSaturation, Form::Value, "MaxSaturation"},
    {kCapsMinSaturation, Form::Value, "MinSaturation"},
    {kCapsMaxColourBalance, Form::Value, "MaxRedBalance"},
    {kCapsMinColourBalance, Form::Value, "MinRedBalance"},
    {kCapsPrintMacros, Form::Values, "PrintMacros"},
    {kCapsPrintMacroNames, Form::Names64, "PrintMacroNames"},
    {kCapsBalanceMacros, Form::Values, "BalanceMacros"},
    {kCapsBalanceMacroNames, Form::Names64, "BalanceMacroNames"},
    {kCapsUserMacro, Form::Value, "UserMacro"},
    {kCapsUserQualityMacros, Form::Values, "UserQualityMacros"},
    {kCapsUserQualityMacroNames, Form::Names64, "UserQualityMacroNames"},
    {kCapsEcoColour, Form::Value, "EcoColor"},
    {kCapsTonerSavePage, Form::Value, "TonerSavePage"},
    {kCapsTonerSaveValues, Form::Values, "TonerSaveValues"},
    {kCapsImageMatching, Form::Value, "ImageColorMatching"},
    {kCapsIcmTypes, Form::Values, "IcmTypes"},
    {kCapsIcmIntents, Form::Values, "IcmIntents"},
    {kCapsIcmIntentNames, Form::Names64, "IcmIntentNames"},
    {kCapsPrinterSide, Form::Value, "PrinterSide"},
    {kCapsColourMatchingModes, Form::Values, "ColorMatchingModes"},
    {kCapsColourMatchingModeNames, Form::Names64, "ColorMatchingModeNames"},
    {VDLX_CAPS_MACHINE_COLOR, Form::Value, "MachineColor"},
    {VDLX_CAPS_SPECIAL_40000, Form::Value, "Special40000"},
    {VDLX_CAPS_HEADER_FOOTER_LOCK, Form::Value, "HeaderFooterLock"},
};

// Takes three spellings. A word of only digits, at most six, is a decimal id ("57"). A word
// starting with 0x or 0X is a hex id ("0x30000"). Anything else is a name compared without case. A
// word of digits or a hex word with no matching id gives null without trying the names.
const CapsName* FindCapsName(const std::string& word) {
    // Six digits at most keeps the number well inside unsigned long; a longer run of digits goes
    // on to the name lookup and finds nothing there.
    if (!word.empty() && word.size() <= 6 && word.find_first_not_of("0123456789") == std::string::npos) {
        const unsigned long v = std::strtoul(word.c_str(), nullptr, 10);
        for (const CapsName& c : kCapsNames)
            if (c.id == v) return &c;
        return nullptr;
    }
    // The hex form needs at least one character after the prefix; "0x" alone has size 2 and falls
    // through to the name lookup.
    if (word.size() > 2 && (word[0] == '0') && (word[1] == 'x' || word[1] == 'X')) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(word.c_str() + 2, &end, 16);
        if (end && *end == 0)
            for (const CapsName& c : kCapsNames)
                if (c.id == v) return &c;
        return nullptr;
    }
    // Case-insensitive comparison through lstrcmpiA, so "papersources" finds the row named
    // "PaperSources".
    for (const CapsName& c : kCapsNames)
        if (lstrcmpiA(c.name, word.c_str()) == 0) return &c;
    return nullptr;
}

// Gives the id in the form a user would type back: 57 prints as "57" and 0x30000 as "0x30000",
// both of which FindCapsName reads.
std::string CapsIdText(uint32_t id) {
    if (id < 0x10000) return std::to_string(id);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", unsigned(id));
    return hex;
}

// The last error as text: only kept from interface level 9 on.
std::string ErrorText(int32_t code, int32_t level) {
    // A negative code stands for no stored error, for example -1 at level 3 gives "no error code
    // at interface level 3"; zero and above print as "error N".
    if (code < 0) return "no error code at interface level " + std::to_string(level);
    return "error " + std::to_string(code);
}

// The lowest interface level at which an item of the kind exists: the first
// level whose limits (Vimbar's per-level table) take in its id; -1 when none
// does. The special capabilities exist at every level.
int32_t LowestLevel(vimbar::ItemKind kind, uint32_t id) {
    // Capability ids from 0x10000 up count as present at level 0 without consulting the per-level
    // limits; OfferedByDriver takes the same shortcut.
    if (kind == vimbar::kCapabilityItems && id >= 0x10000) return 0;
    // Ids from kSecondRangeStart up are checked against the limit of the second range and lower
    // ids against the first, so each range has its own limit per level.
    const int range = id >= kSecondRangeStart ? 1 : 0;
    // Levels are tried from 0 upward, so the first level whose limit takes in the id is the lowest
    // one that has the item.
    for (int32_t level = 0; level <= vimbar::kHighestApiLevel; ++level) {
        const int limit = kind == vimbar::kStatusItems ? vimbar::GetStatusItemLimitAt(level, range)
                                                       : vimbar::GetCapabilityLimitAt(level, range);
        // The limit is inclusive: an id equal to a level's limit already counts as present at that
        // level.
        if (id <= uint32_t(limit)) return level;
    }
    // No level up to kHighestApiLevel takes in the id; OfferedByDriver then treats the item as not
    // offered.
    return -1;
}

// Whether this build of the driver offers the item at some level.
bool OfferedByDriver(vimbar::ItemKind kind, uint32_t id) {
    // Same shortcut as LowestLevel for the special capabilities, so the mask is never consulted
    // for them.
    if (kind == vimbar::kCapabilityItems && id >= 0x10000) return true;
    // The mask starts zeroed and BuildAvailabilityMask sets the bits of the items this build
    // offers for the kind.
    uint8_t mask[vimbar::kMaskBytes] = {};
    vimbar::BuildAvailabilityMask(kind, mask);
    // An item counts as offered only when its mask bit is set and some level also takes in its id.
    return vimbar::MaskHas(mask, vimbar::kMaskBytes, id) && LowestLevel(kind, id) >= 0;
}

// The driver ini of the printer, whose key VDLXAPIVer of section [VDLXAPI]
// sets the printer's interface level; "" when the printer has none.
std::string DriverIniOf(const std::string& printer) {
    // Opens the printer's context with level 4 and the user-interface owner. A non-empty answer is
    // an error text, and then no ini is named.
    host::PrinterContextHolder h;
    if (!host::OpenPrinterContext(printer, 4, core::kOwnerUserInterface, h).empty()) return std::string();
    // The context's driver ini path as a narrow string, which LevelProblem shows through
    // host::ShownPath.
    return host::Narrow(core::GetDriverIniPath(h.ctx), "");
}

// Why WHAT (an item of the kind) cannot be used on the printer at its
// interface level LEVEL: the level it needs and where that is set; "" when
// the level takes it in.
std::string LevelProblem(vimbar::ItemKind kind, uint32_t id, const std::string& what, const std::string& printer,
                         int32_t level) {
    // The checks run in order: an item the driver never offers is reported before any comparison
    // of levels.
    if (!OfferedByDriver(kind, id)) return what + " is not offered by this driver at any interface level";
    const int32_t needed = LowestLevel(kind, id);
    // The printer's level is at or above the one the item needs, so there is nothing to report.
    if (needed <= level) return std::string();
    // The ini is looked up only on this failing path, so the printer context is opened only when a
    // message will name it.
    const std::string ini = DriverIniOf(printer);
    // Gives for example "item N TrayPaperRange needs interface level 13, and printer 'P' is at
    // level 3 (key VDLXAPIVer of section [VDLXAPI] in its driver ini PATH sets it)".
    return what + " needs interface level " + std::to_string(needed) + ", and printer '" + printer +
           "' is at level " + std::to_string(level) + " (key VDLXAPIVer of section [VDLXAPI] in its driver ini" +
           (ini.empty() ? std::string(" Drovet.ini") : " " + host::ShownPath(ini)) + " sets it)";
}

// "NUMBER NAME" for a named item and just "NUMBER" otherwise. The JSON output of Status relies on
// that single space to tell whether a name exists.
std::string ItemText(uint32_t id) {
    for (const ItemName& n : kItemNames)
        if (n.id == id) return std::to_string(id) + " " + n.name;
    return std::to_string(id);
}

// An item by number or by name (any case); 0 when unknown.
uint32_t ParseItem(const std::string& word) {
    // A word of at most three digits is read as a number and accepted only inside the two status
    // ranges; a longer run of digits goes to the name lookup and gives 0 there.
    if (!word.empty() && word.size() <= 3 && word.find_first_not_of("0123456789") == std::string::npos) {
        const unsigned long v = std::strtoul(word.c_str(), nullptr, 10);
        // Both bounds are inclusive: the first range runs from VDLX_ITEM_SETTINGS_FILE to
        // kStatusFirstMax and the second from kSecondRangeStart to kStatusSecondMax.
        if ((v >= VDLX_ITEM_SETTINGS_FILE && v <= unsigned(kStatusFirstMax)) ||
            (v >= kSecondRangeStart && v <= unsigned(kStatusSecondMax)))
            return uint32_t(v);
        return 0;
    }
    // The same case-insensitive match as FindCapsName, over the status-item table.
    for (const ItemName& n : kItemNames)
        if (lstrcmpiA(n.name, word.c_str()) == 0) return n.id;
    return 0;
}

// Accepts only plain decimal digits, one to ten of them: no sign, no hex and no spaces. An empty
// word is refused.
bool ParseValue(const std::string& word, uint32_t* value) {
    if (word.empty() || word.size() > 10 || word.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long long v = std::strtoull(word.c_str(), nullptr, 10);
    if (v > 0xFFFFFFFFull) return false;
    *value = uint32_t(v);
    return true;
}

// The module's entry points, looked up by name.
struct Api {
    // The loaded module. The entry points below are pointers into it, so it has to stay loaded
    // while any of them is called.
    host::VimbarModule vimbar;
    // Returns the printer's interface level, which Open stores in level.
    VDLXDrvCheckAPIVerProc checkApiVer = nullptr;
    // Opens the printer and returns a handle; 0 means failure.
    VDLXDrvEnableProc enable = nullptr;
    VDLXDrvInitProc init = nullptr;
    VDLXDrvGetStatusProc getStatus = nullptr;
    VDLXDrvSetStatusProc setStatus = nullptr;
    VDLXDrvGetLastErrorProc getLastError = nullptr;
    // Called by the destructor to close the handle.
    VDLXDrvDisableProc disable = nullptr;
    // The only optional entry point: it stays null when the module lacks it, and Caps refuses to
    // go on in that case.
    VDLXDrvGetCapsProc getCaps = nullptr;
    // 0 until enable succeeds; the destructor closes only a nonzero handle, so a failed Open
    // closes nothing.
    int32_t handle = 0;
    // The level reported by checkApiVer. LevelProblem compares it with the level an item needs,
    // and it is printed in headers and error texts.
    int32_t level = 0;

    // A destructor body runs before members are destroyed, so disable is called while vimbar still
    // holds the module.
    ~Api() {
        if (handle && disable) disable(handle);
    }
    // Loads the module and opens a handle on the printer; "" or the error.
    std::string Open(const std::string& printer) {
        // A module that fails to load is reported with the module's own error text.
        if (std::string error = vimbar.Load(); !error.empty()) return error;
        // The seven required entry points are looked up in order; the first one missing stops the
        // lookup and fails Open.
        if (!vimbar.Find(&checkApiVer, VDLX_PROC_CHECK_API_VER) || !vimbar.Find(&enable, VDLX_PROC_ENABLE) ||
            !vimbar.Find(&init, VDLX_PROC_INIT) || !vimbar.Find(&getStatus, VDLX_PROC_GET_STATUS) ||
            !vimbar.Find(&setStatus, VDLX_PROC_SET_STATUS) || !vimbar.Find(&getLastError, VDLX_PROC_GET_LAST_ERROR) ||
            !vimbar.Find(&disable, VDLX_PROC_DISABLE))
            return "Vimbar.dll lacks an entry point of the application interface";
        // The result is not checked, so a module without VDLXDrvGetCaps still opens and only the
        // caps verb refuses it.
        vimbar.Find(&getCaps, VDLX_PROC_GET_CAPS);
        // The level is read before the handle is opened, from the printer's name alone.
        level = checkApiVer(printer.c_str());
        handle = enable(printer.c_str());
        // Fails with handle still 0, so the destructor calls nothing.
        if (!handle) return "cannot open printer '" + printer + "' through the application interface";
        // Passes the highest level this header knows (VDLXAPI_LEVEL_MAX) to init before any item
        // is read or set.
        VdlxApiInitInfo info{0, VDLXAPI_LEVEL_MAX};
        init(1, &info);
        return std::string();
    }
};

// The finishing value a DriverInfo sub-request reports, by the sub-request's
// name; null for another sub-request.
const char* FinishingReportName(uint32_t sub) {
    // Five sub-requests each report a single number at offset 24; naming them here lets StatusText
    // print all five in one branch.
    switch (sub) {
        case VDLX_DRIVER_INFO_INDEX_ROTATION: return "index rotation";
        case VDLX_DRIVER_INFO_REVERSE_COVER: return "reverse cover";
        case VDLX_DRIVER_INFO_SCALE_CENTERING: return "scale centering";
        case VDLX_DRIVER_INFO_CHAPTER: return "chapter";
        case VDLX_DRIVER_INFO_BACK_COVER: return "back cover";
        default: return nullptr;
    }
}

// The record of an item as text; "" when the item cannot be read.
std::string StatusText(Api& api, uint32_t item, const std::vector<uint8_t>* given = nullptr) {
    // The first call, with a null buffer, asks for the record's size. A size below 4, which also
    // covers a negative answer, leaves no room for the revision word, so the item counts as
    // unreadable.
    const int32_t size = api.getStatus(api.handle, item, nullptr, 0);
    if (size < 4) return std::string();
    // Zero-filled, so any field the caller does not give goes to the driver as 0.
    std::vector<uint8_t> record(size_t(size), 0);
    // A record that names a file (item 1) is read with the caller's path.
    if (given) std::memcpy(record.data(), given->data(), std::min(record.size(), given->size()));
    // The second call fills the record in place; a negative answer makes the item unreadable.
    if (api.getStatus(api.handle, item, record.data(), 0) < 0) return std::string();
    // Reads a little-endian 32-bit word and gives 0 when the word would run past the record's end,
    // so a short record prints zeros instead of reading beyond its end.
    auto word = [&](size_t at) { return at + 4 <= record.size() ? core::ReadLe32(record.data() + at) : 0u; };
    // Reads at most n bytes from offset at, stopping at a zero byte or the record's end, and
    // quotes the result. CR and LF print as \r and \n, so each item stays on one output line:
    // bytes 'A', LF, 'B', 0 print as 'A\nB'.
    auto text = [&](size_t at, size_t n) {
        std::string t;
        for (size_t i = at; i < at + n && i < record.size() && record[i]; ++i)
            t += record[i] == '\r' ? std::string("\\r") : record[i] == '\n' ? std::string("\\n") : std::string(1, char(record[i]));
        return "'" + t + "'";
    };
    // A signed little-endian 16-bit word, or 0 when it lies past the record's end.
    auto shorts = [&](size_t at) {
        return std::to_string(at + 2 <= record.size() ? core::ReadLeS16(record.data() + at) : int16_t(0));
    };
    // Every record starts with its revision at offset 0, so each item's text begins with it.
    std::string t = "revision " + std::to_string(word(0));
    // The branches are tried in order and the first match chooses the layout; an item matching
    // none of them prints the single word at offset 4.
    if (item == VDLX_ITEM_PAPER_SIZE)
        t += ", paper size " + std::to_string(word(4)) + ", width " + std::to_string(word(8)) + ", length " +
             std::to_string(word(12)) + ", orientation " + std::to_string(word(16));
    else if (item == VDLX_ITEM_OUT_PAPER_SIZE)
        t += ", output paper size " + std::to_string(word(4)) + ", width " + std::to_string(word(8)) + ", length " +
             std::to_string(word(12)) + ", orientation " + std::to_string(word(16));
    else if (item == VDLX_ITEM_SETTINGS_FILE)
        t += ", preset name " + text(264, 37) + ", comment " + text(301, 513);
    else if (item == VDLX_ITEM_JOB_TYPE || item == kItemUserId) {
        // JobType and UserId share the flags at 8 and the user ID at 12. Only JobType adds the job
        // type at 4 and the owner, document, merge-file and overlay texts.
        if (item == VDLX_ITEM_JOB_TYPE) t += ", job type " + std::to_string(word(4));
        // An immediately called lambda formats the flags in uppercase hex, so 26 prints as "0x1A".
        t += ", flags 0x" + [&] {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%X", unsigned(word(8)));
            return std::string(hex);
        }() + ", user ID " + text(12, 9);
        // Passwords are never shown.
        if (item == VDLX_ITEM_JOB_TYPE)
            t += ", owner " + text(31, 17) + ", document " + text(48, 17) + ", merge file " + text(65, 65) +
                 ", overlay " + text(130, 260);
    } else if (item == VDLX_ITEM_WATERMARK_DEFINITION)
        t += ", kind " + std::to_string(word(4)) + ", position " + std::to_string(word(8)) + ", size " +
             std::to_string(word(36)) + ", angle " + std::to_string(word(40)) + ", text " + text(44, 33) + ", font " +
             text(77, 32) + ", file " + text(109, 263);
    else if (IsShortValueItem(item))
        t += ", value " + shorts(8) + ", text " + shorts(10) + ", line " + shorts(12) + ", image " + shorts(14);
    else if (item == kItemColourBalance)
        t += ", red " + shorts(8) + ", green " + shorts(10) + ", blue " + shorts(12) + ", text " + shorts(14) + " " +
             shorts(16) + " " + shorts(18) + ", line " + shorts(20) + " " + shorts(22) + " " + shorts(24) +
             ", image " + shorts(26) + " " + shorts(28) + " " + shorts(30);
    else if (item == kItemHeaderFooter) {
        // Date, page and string are each two words printed as "a/b"; the string item also carries
        // a text at 68.
        t += ", parts " + std::to_string(word(4)) + ", font " + text(8, 32) + ", size " + std::to_string(word(40)) +
             ", date " + std::to_string(word(44)) + "/" + std::to_string(word(48)) + ", page " +
             std::to_string(word(52)) + "/" + std::to_string(word(56)) + ", string " + std::to_string(word(60)) + "/" +
             std::to_string(word(64)) + " " + text(68, 36);
        // The order word at 104 is printed only when the record is long enough to hold it, at
        // least 108 bytes.
        if (record.size() >= 108) t += ", order " + std::to_string(word(104));
    } else if (item == VDLX_ITEM_DRIVER_INFO) {
        // The fields of the record are what its sub-request makes them.
        const uint32_t sub = word(4);
        // The sub-request at offset 4 decides which fields the rest of the record carries, and an
        // unknown sub-request prints nothing more.
        t += ", sub-request " + std::to_string(sub);
        // Each sub-request has its own layout: versions as two texts, the user code text with a
        // usable flag, or single words at 24 and 28.
        if (sub == VDLX_DRIVER_INFO_VERSIONS)
            t += ", driver version " + text(8, 32) + ", core version " + text(40, 260);
        else if (sub == VDLX_DRIVER_INFO_USER_CODE)
            t += ", user code " + text(40, 260) + ", usable " + std::to_string(word(24));
        else if (sub == VDLX_DRIVER_INFO_SELECT_STAMP)
            t += ", stamp " + std::to_string(word(24));
        else if (sub == VDLX_DRIVER_INFO_PUNCH_NAMES)
            t += ", question " + std::to_string(word(24)) + (word(24) == 0 ? ", size " : ", buffer ") +
                 std::to_string(word(28));
        else if (const char* finishing = FinishingReportName(sub))
            t += std::string(", ") + finishing + " " + std::to_string(word(24));
        else if (sub == VDLX_DRIVER_INFO_BINDING_MODE)
            t += ", binding mode " + std::to_string(word(24));
        else if (sub == VDLX_DRIVER_INFO_TRACK_ID)
            t += ", tracking identifier " + text(40, 20);
    }
    else if (item == kItemCopyGuard)
        t += ", mode " + std::to_string(word(4)) + ", colour " + std::to_string(word(8)) + ", density " +
             std::to_string(word(12)) + ", mask " + std::to_string(word(16)) + ", switch " + std::to_string(word(20)) +
             ", text " + text(24, 65) + ", font " + text(89, 35) + ", size " + std::to_string(word(124)) +
             ", style " + std::to_string(word(128)) + ", angle " + std::to_string(word(132)) + ", position " +
             std::to_string(word(136)) + ", pitch " + std::to_string(word(140)) + ", reverse " +
             std::to_string(word(144)) + ", effect " + std::to_string(word(148));
    else if (item == kItemPreset)
        t += ", preset " + std::to_string(word(816)) + ", name " + text(264, 37) + ", comment " + text(301, 513);
    else if (item == kItemTrayPaperRange)
        t += ", tray " + std::to_string(word(4)) + ", paper " + std::to_string(word(8)) + ", orientation " +
             std::to_string(word(12)) + ", media " + std::to_string(word(16)) + ", lock " + std::to_string(word(20)) +
             ", orientation 1 width " + std::to_string(word(24)) + "-" + std::to_string(word(28)) + " length " +
             std::to_string(word(32)) + "-" + std::to_string(word(36)) + ", orientation 2 width " +
             std::to_string(word(40)) + "-" + std::to_string(word(44)) + " length " + std::to_string(word(48)) + "-" +
             std::to_string(word(52));
    else if (item == VDLX_ITEM_CHAPTER) {
        // The on flag, the chapter count, the chapter and its settings are words at offsets 4 and
        // 12 through 32.
        t += ", on " + std::to_string(word(4)) + ", chapters " + std::to_string(word(12)) + ", chapter " +
             std::to_string(word(16)) + ", first page " + std::to_string(word(20)) + ", kind " +
             std::to_string(word(24)) + ", tray " + std::to_string(word(28)) + ", print " + std::to_string(word(32));
        // The last page at 36 is printed only when the record is long enough to hold it, at least
        // 40 bytes.
        if (record.size() >= 40) t += ", last page " + std::to_string(word(36));
    } else if (item == kItemUserAuthentication || item == kItemAuthenticationState || item == kItemAuthenticationMode)
        t += ", state " + std::to_string(word(4));
    else if (item == kItemPerfectBind)
        t += ", on " + std::to_string(word(4)) + ", body " + std::to_string(word(8)) + ", position " +
             std::to_string(word(12)) + ", option " + std::to_string(word(16)) + ", size " + std::to_string(word(20)) +
             ", tray " + std::to_string(word(24)) + ", lengths " + std::to_string(int32_t(word(28))) + " " +
             std::to_string(int32_t(word(32))) + " " + std::to_string(int32_t(word(36))) + " " +
             std::to_string(int32_t(word(40))) + " " + std::to_string(int32_t(word(44))) + " " +
             std::to_string(int32_t(word(48))) + " " + std::to_string(int32_t(word(52)));
    else if (item == kItemFold || item == kItemManualTrayOrientation || item == kItemIndexShift ||
             (item >= kItemBackCover && item <= kItemCreepMargin) || item == kItemFolding ||
             item == kItemQualityMacros || item == kItemTonerSave)
        t += ", values " + std::to_string(word(4)) + " " + std::to_string(word(8)) + " " + std::to_string(word(12)) +
             " " + std::to_string(word(16)) + ", on " + std::to_string(word(28));
    else if ((item >= VDLX_ITEM_SCALE && item <= VDLX_ITEM_PUNCH) || item == kItemPaperRotation ||
             item == kItemColourPlanes)
        t += ", values " + std::to_string(word(4)) + " " + std::to_string(word(8)) + " " + std::to_string(word(12)) +
             " " + std::to_string(word(16)) + ", on " + std::to_string(word(28));
    else
        t += ", value " + std::to_string(word(4));
    // Never empty once the record was read, since the revision is always present; an empty answer
    // therefore means the item could not be read.
    return t;
}

// A field of a record given on the command line: OFFSET=NUMBER (32-bit),
// OFFSET:TEXT (8-bit text); "" or the error.
struct Field {
    // Byte offset into the record. Offsets below 4 are refused where the field is applied, because
    // offset 0 holds the revision.
    size_t offset;
    // True for OFFSET:TEXT, false for OFFSET=NUMBER, chosen by the separator that comes first in
    // the word.
    bool isText;
    // The 32-bit number, used only when isText is false and written little-endian.
    uint32_t value;
    // The text after ':', copied with its terminating zero byte, so "4:" writes a single zero
    // byte.
    std::string text;
};
// Whether a word of the command line is a field: its byte offset, then '='
// or ':'.
bool IsFieldWord(const std::string& word) {
    const size_t cut = word.find_first_of("=:");
    return cut != 0 && cut != std::string::npos && word.find_first_not_of("0123456789") == cut;
}
// Uses the same test as IsFieldWord, then splits at the first separator, so in "4:a=b" the text is
// "a=b".
std::string ParseField(const std::string& word, Field* f) {
    const size_t cut = word.find_first_of("=:");
    if (cut == 0 || cut == std::string::npos || word.find_first_not_of("0123456789") != cut)
        return "'" + word + "' is not a whole number";
    f->offset = size_t(std::strtoul(word.substr(0, cut).c_str(), nullptr, 10));
    f->isText = word[cut] == ':';
    if (f->isText) {
        // Text is taken exactly as given, spaces and further separators included.
        f->text = word.substr(cut + 1);
        return std::string();
    }
    // The number goes through ParseValue, so only unsigned decimal is accepted: "8=-1" and
    // "8=0x10" are refused.
    if (!ParseValue(word.substr(cut + 1), &f->value)) return "'" + word.substr(cut + 1) + "' is not a whole number";
    return std::string();
}

// pos[0] is the verb, pos[1] the printer, pos[2] an optional item and pos[3] on the fields to put
// into that item's record.
int Status(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() < 2) return host::FailUsage("api", "status");
    uint32_t only = 0;
    // An item is optional; without one, only is 0 and every item in the scanned ranges is listed.
    if (pos.size() >= 3 && !(only = ParseItem(pos[2]))) return host::Fail("unknown status item '" + pos[2] + "'");
    // Fields the record carries into the read (the tray of TrayPaperRange,
    // the preset of Preset, the sub-request of DriverInfo...).
    std::vector<uint8_t> given(1024, 0);
    // One past the highest byte any field wrote; 0 means no field was given, and then StatusText
    // gets a null given.
    size_t givenEnd = 0;
    for (size_t i = 3; i < pos.size(); ++i) {
        // Fields only follow an item, since i starts at 3; any other word there is a usage error
        // with exit status kUsageStatus.
        if (!IsFieldWord(pos[i]))
            return host::UsageFault("unexpected argument '" + pos[i] + "' (a field is OFFSET=NUMBER or OFFSET:TEXT)");
        Field f{};
        if (std::string e = ParseField(pos[i], &f); !e.empty()) return host::Fail(e);
        // A text takes its length plus a terminating zero byte and a number takes 4 bytes: "816=2"
        // covers bytes 816 to 819, which fits the 1024 bytes and sets givenEnd to 820.
        const size_t need = f.isText ? f.text.size() + 1 : 4;
        // Offsets 0 to 3 hold the revision, which fields may not overwrite.
        if (f.offset < 4 || f.offset + need > given.size())
            return host::Fail("offset " + std::to_string(f.offset) + " lies outside a status record");
        if (f.isText) std::memcpy(given.data() + f.offset, f.text.c_str(), need);
        else core::WriteLe32(given.data() + f.offset, f.value);
        // Keeps the largest end over all fields, whatever their order on the command line.
        givenEnd = std::max(givenEnd, f.offset + need);
    }
    // The machine is set up only after the arguments have been checked, so wrong words fail before
    // the platform is touched.
    if (!host::UseMachine(args)) return 1;
    // The destructor closes the handle on every return below.
    Api api;
    const std::string error = api.Open(pos[1]);
    if (!error.empty()) return host::Fail(error);
    // Shrinks the buffer to the written prefix, so StatusText copies only up to the last given
    // byte and the rest of the record stays zero.
    given.resize(givenEnd);
    // Only a single item asked for is checked against the level; a full listing just skips items
    // that cannot be read.
    if (only) {
        const std::string problem = LevelProblem(vimbar::kStatusItems, only, "item " + ItemText(only), pos[1], api.level);
        if (!problem.empty()) return host::Fail(problem);
    }
    const bool json = args.Has("--json");
    std::string out;
    // The JSON form always has a header, while the text header is printed only for a full listing.
    if (json) out = "{\"printer\":" + host::JsonString(pos[1]) + ",\"level\":" + std::to_string(api.level) + ",\"items\":[";
    else if (!only) out = "printer " + pos[1] + ", interface level " + std::to_string(api.level) + "\n";
    std::vector<uint32_t> ids;
    if (only) {
        ids.push_back(only);
    } else {
        // A full listing reads ids 1 to 80 and 257 to 269; ids in these spans that cannot be read
        // are skipped.
        for (uint32_t id = 1; id <= 80; ++id) ids.push_back(id);
        for (uint32_t id = 257; id <= 269; ++id) ids.push_back(id);
    }
    bool first = true;
    for (uint32_t id : ids) {
        // Every item is read plainly; the one item asked for carries the
        // fields given for it and must be readable.
        const std::string t = only ? StatusText(api, id, givenEnd ? &given : nullptr) : StatusText(api, id);
        // A single item that cannot be read is an error that carries the driver's last error, read
        // right after the failing read.
        if (t.empty() && only)
            return host::Fail("item " + ItemText(only) + " cannot be read (" +
                              ErrorText(api.getLastError(api.handle), api.level) + ")");
        if (t.empty()) continue;
        if (json) {
            const std::string item = ItemText(id);
            // No space in the ItemText means no name is known, and the name is written as JSON
            // null.
            const size_t space = item.find(' ');
            out += std::string(first ? "" : ",") + "{\"id\":" + std::to_string(id) + ",\"name\":" +
                   (space == std::string::npos ? std::string("null") : host::JsonString(item.substr(space + 1))) +
                   ",\"value\":" + host::JsonString(t) + "}";
        } else {
            out += ItemText(id) + ": " + t + "\n";
        }
        // Cleared after each entry that is written, so commas go only between entries and skipped
        // items add nothing.
        first = false;
    }
    if (json) out += "]}\n";
    // Output is written in one piece only after every item has been read, so a failure along the
    // way prints nothing to stdout.
    std::fputs(out.c_str(), stdout);
    return 0;
}

// Reads its own positional words with --revision named as taking a value, so the revision's value
// is not taken for a VALUE.
int Set(const host::Args& args) {
    const std::vector<std::string> pos = args.Positional({"--revision"});
    // Needs the verb, the printer, the item and at least one VALUE or field.
    if (pos.size() < 4) return host::FailUsage("api", "set");
    const uint32_t item = ParseItem(pos[2]);
    if (!item) return host::Fail("unknown status item '" + pos[2] + "'");
    std::vector<uint32_t> values;
    std::vector<Field> fields;
    for (size_t i = 3; i < pos.size(); ++i) {
        uint32_t v = 0;
        const std::string& w = pos[i];
        // Here a field is any word that starts with a digit and contains '=' or ':'. ParseField
        // then refuses words such as "5a=1" instead of reading them as numbers.
        if (w.find_first_of("=:") != std::string::npos && !w.empty() && std::isdigit(static_cast<unsigned char>(w[0]))) {
            Field f{};
            if (std::string e = ParseField(w, &f); !e.empty()) return host::Fail(e);
            fields.push_back(f);
            continue;
        }
        // The per-object items take signed 16-bit values.
        if ((IsShortValueItem(item) || item == kItemColourBalance) && w.size() > 1 && w[0] == '-' &&
            ParseValue(w.substr(1), &v) && v <= 32768) {
            values.push_back(uint32_t(-int32_t(v)));
            continue;
        }
        // Every other VALUE is unsigned decimal up to 0xFFFFFFFF.
        if (!ParseValue(w, &v)) return host::Fail("'" + w + "' is not a whole number");
        values.push_back(v);
    }
    // Record: the values at offsets 4, 8, ...; the paper items take the
    // revision that carries the values given (7: 1 or 2; 8: 1 to 3).
    const bool paper = item == VDLX_ITEM_PAPER_SIZE || item == VDLX_ITEM_OUT_PAPER_SIZE;
    // Items whose records carry more than one value.
    const bool manyValues =
        item == VDLX_ITEM_SETTINGS_FILE || item == VDLX_ITEM_JOB_TYPE ||
        (item >= VDLX_ITEM_SCALE && item <= VDLX_ITEM_PUNCH) || item == kItemUserId || item == kItemPaperRotation || item == kItemColourPlanes || item == kItemColourBalance ||
        item == kItemHeaderFooter || item == VDLX_ITEM_DRIVER_INFO || item == kItemFold || item == kItemCopyGuard ||
        item == kItemManualTrayOrientation || (item >= kItemBackCover && item <= kItemCreepMargin) ||
        item == kItemFolding || item == kItemPerfectBind || item == kItemQualityMacros || item == kItemTonerSave;
    // PaperSize and OutPaperSize take at most 4 values, the items listed above 7, every other item
    // 1. For example "PaperSize 9 210 297" is 3 values and is accepted.
    const size_t maxValues = paper ? 4 : manyValues ? 7 : 1;
    // A paper item given exactly 2 values is refused, because a width comes only together with a
    // length.
    if (values.size() > maxValues || (paper && values.size() == 2))
        return host::Fail("item " + ItemText(item) +
                          (paper ? " takes SIZE [WIDTH LENGTH [ORIENTATION]]"
                                 : maxValues == 1 ? " takes one VALUE" : " takes at most 7 VALUEs"));
    // The revision follows the number of values: PaperSize with 4 values gives revision 2,
    // OutPaperSize with 3 gives 2 and with 4 gives 3, and anything else stays at 1.
    uint32_t revision = 1;
    if (item == VDLX_ITEM_PAPER_SIZE) revision = values.size() == 4 ? 2 : 1;
    if (item == VDLX_ITEM_OUT_PAPER_SIZE) revision = values.size() == 4 ? 3 : values.size() == 3 ? 2 : 1;
    // --revision replaces the revision worked out above, but only when given; it accepts 1 to 3.
    if (const std::string r = args.Option("--revision"); !r.empty()) {
        if (!ParseValue(r, &revision) || revision == 0 || revision > 3)
            return host::Fail("--revision takes 1, 2 or 3");
    }
    if (!host::UseMachine(args)) return 1;
    Api api;
    const std::string error = api.Open(pos[1]);
    if (!error.empty()) return host::Fail(error);
    if (const std::string problem = LevelProblem(vimbar::kStatusItems, item, "item " + ItemText(item), pos[1], api.level);
        !problem.empty())
        return host::Fail(problem);
    // Asks for the size of the record at the chosen revision, with a null buffer.
    const int32_t size = api.getStatus(api.handle, item, nullptr, revision);
    // At least 32 bytes even when the size answer is smaller or negative, so 7 values at offsets 4
    // to 31 always fit; an answer of -1 gives 32 bytes.
    std::vector<uint8_t> record(size_t(size > 32 ? size : 32), 0);
    // The revision goes at offset 0, ahead of the values and fields.
    core::WriteLe32(record.data(), revision);
    if (IsShortValueItem(item) || item == kItemColourBalance) {
        // Signed 16-bit values from offset 8 on.
        for (size_t i = 0; i < values.size(); ++i) core::WriteLe16(record.data() + 8 + 2 * i, uint16_t(values[i]));
    } else {
        // The 32-bit values go at offsets 4, 8, 12 and on; the seventh ends at byte 31.
        for (size_t i = 0; i < values.size(); ++i) core::WriteLe32(record.data() + 4 + 4 * i, values[i]);
    }
    // Fields are written after the values, so a field at the same offset as a value overwrites it.
    for (const Field& f : fields) {
        const size_t need = f.isText ? f.text.size() + 1 : 4;
        // Checked against the actual record size, which can be larger than 32 bytes when the
        // driver reports more.
        if (f.offset < 4 || f.offset + need > record.size())
            return host::Fail("offset " + std::to_string(f.offset) + " lies outside the " +
                              std::to_string(record.size()) + "-byte record of item " + ItemText(item));
        if (f.isText) std::memcpy(record.data() + f.offset, f.text.c_str(), need);
        else core::WriteLe32(record.data() + f.offset, f.value);
    }
    // A copy of the record as sent. The record passed to setStatus is read again afterwards, and
    // this copy lets the item be read back later with the same fields.
    const std::vector<uint8_t> given = record;
    // Zeroed before the call so that only bits setStatus sets show up as changed items.
    uint8_t mask[VDLX_MASK_BYTES] = {};
    const int32_t result = api.setStatus(api.handle, item, record.data(), mask, VDLX_SET_MODE_NORMAL);
    // A negative result means the driver refused the record; the message carries its last error.
    if (result < 0)
        return host::Fail("the driver refused item " + ItemText(item) + " (" +
                          ErrorText(api.getLastError(api.handle), api.level) + ")");
    std::printf("result %d\n", result);
    // With a width and length given, reports when the record read back after the call holds a
    // different width or length from the ones asked for.
    if (item == VDLX_ITEM_PAPER_SIZE && values.size() >= 3) {
        const uint32_t w = core::ReadLe32(record.data() + 8), l = core::ReadLe32(record.data() + 12);
        if (w != values[1] || l != values[2]) std::printf("record now: width %u, length %u\n", w, l);
    }
    std::string changed;
    std::vector<uint32_t> changedIds;
    // Items 1 to 512 are tested against the mask, and the set ones are listed by ItemText in
    // increasing order.
    for (uint32_t id = 1; id <= 512; ++id) {
        if (!VDLX_MASK_HAS(mask, id)) continue;
        changed += (changed.empty() ? "" : ", ") + ItemText(id);
        changedIds.push_back(id);
    }
    std::printf("changed items: %s\n", changed.empty() ? "none" : changed.c_str());
    // Each changed item is read plainly, with no given fields.
    for (uint32_t id : changedIds) {
        const std::string t = StatusText(api, id);
        std::printf("  %s: %s\n", ItemText(id).c_str(), t.empty() ? "(cannot be read)" : t.c_str());
    }
    // The item itself is read with the record as sent, so fields such as a tray or preset number
    // pick the same entry that was set.
    const std::string now = StatusText(api, item, &given);
    if (!now.empty()) std::printf("%s: %s\n", ItemText(item).c_str(), now.c_str());
    return 0;
}

// ---- vdlx api caps --------------------------------------------------------------------

const char* FormName(Form f) {
    // The three name forms all report "names"; entry width does not appear in the JSON.
    switch (f) {
    case Form::Value: return "value";
    case Form::Values: return "values";
    case Form::Names24:
    case Form::Names64:
    case Form::Names260: return "names";
    case Form::Sizes: return "sizes";
    case Form::ShortPair: return "short pair";
    case Form::LongPair: return "long pair";
    case Form::Range: return "range";
    }
    // Reached only by a value outside the enumerators, which then reports as "value".
    return "value";
}

// The width of one entry for the list forms; 0 marks the forms answered in a single call, which
// AskCaps handles in its first branch.
int EntryBytes(Form f) {
    switch (f) {
    case Form::Values: return 4;
    case Form::Names24: return 24;
    case Form::Names64: return 64;
    case Form::Names260: return 260;
    case Form::Sizes: return 8;
    default: return 0;
    }
}

// One capability's answer: the result and the entries as text (numbers, or
// names as UTF-8 with text set).
struct CapsAnswer {
    // The driver's answer: -1 for an error, otherwise a value or an entry count.
    int32_t result = 0;
    // Set for the name forms, so the entries are quoted in text output and written as JSON
    // strings.
    bool text = false;
    // Empty for Form::Value and for answers of 0 or below.
    std::vector<std::string> entries;
    // Set when the count is refused, and then printed instead of the result.
    std::string problem;
};

// Single-answer forms take one call. List forms take two: a count with a null buffer, then the
// entries into a buffer sized from that count.
CapsAnswer AskCaps(Api& api, const CapsName& c) {
    CapsAnswer a;
    const int bytes = EntryBytes(c.form);
    if (bytes == 0) {
        // Eight bytes hold the largest single answer, a pair of 32-bit values.
        uint8_t small[8] = {};
        const bool buffered = c.form == Form::ShortPair || c.form == Form::LongPair || c.form == Form::Range;
        // Form::Value passes null, and its answer is the result itself; pairs and ranges also
        // write into small.
        a.result = api.getCaps(api.handle, int32_t(c.id), buffered ? small : nullptr);
        // -1 is the error answer; the caller then reads the last error.
        if (a.result == -1) return a;
        // ShortPair is two signed 16-bit words at 0 and 2, LongPair two signed 32-bit words at 0
        // and 4, and Range one signed 32-bit word at 0, which CapsLine prints as "flag".
        if (c.form == Form::ShortPair)
            a.entries = {std::to_string(core::ReadLeS16(small)), std::to_string(core::ReadLeS16(small + 2))};
        if (c.form == Form::LongPair)
            a.entries = {std::to_string(core::ReadLeS32(small)), std::to_string(core::ReadLeS32(small + 4))};
        if (c.form == Form::Range) a.entries = {std::to_string(core::ReadLeS32(small))};
        return a;
    }
    // The first call, with a null buffer, gives the number of entries; 0 or below ends here with
    // no entries.
    const int32_t n = api.getCaps(api.handle, int32_t(c.id), nullptr);
    a.result = n;
    if (n <= 0) return a;
    // Caps the allocation: at 100000 entries of Names260 the buffer would already be 26,000,000
    // bytes.
    if (n > 100000) {
        a.problem = "count " + std::to_string(n) + " is not believable";
        return a;
    }
    // Zero-filled, n entries of the form's width.
    std::vector<uint8_t> buffer(size_t(n) * size_t(bytes), 0);
    a.result = api.getCaps(api.handle, int32_t(c.id), buffer.data());
    if (a.result <= 0) return a;
    // Shows whichever is smaller, the second answer or the first count, so a larger second answer
    // never reads past the buffer.
    const int32_t shown = a.result < n ? a.result : n;
    a.text = c.form == Form::Names24 || c.form == Form::Names64 || c.form == Form::Names260;
    for (int32_t i = 0; i < shown; ++i) {
        const uint8_t* p = buffer.data() + size_t(i) * size_t(bytes);
        if (a.text) {
            const char* t = reinterpret_cast<const char*>(p);
            // strnlen stops at the entry's width, so a name that fills its entry without a zero
            // byte ends there; the ANSI bytes are then converted to UTF-8.
            a.entries.push_back(host::AnsiToUtf8(std::string_view(t, strnlen(t, size_t(bytes)))));
        } else if (c.form == Form::Sizes) {
            // Two signed 32-bit words joined by an 'x': 210 and 297 become "210x297", which
            // CapsJson splits again at the 'x'.
            a.entries.push_back(std::to_string(core::ReadLeS32(p)) + "x" + std::to_string(core::ReadLeS32(p + 4)));
        } else {
            // Plain lists are unsigned 32-bit words.
            a.entries.push_back(std::to_string(core::ReadLe32(p)));
        }
    }
    return a;
}

// Forms a line such as "ID PaperSources: 3: 1, 2, 5": the id, the name, the result, then the
// entries.
std::string CapsLine(const CapsName& c, const CapsAnswer& a, int32_t error, int32_t level) {
    std::string t = CapsIdText(c.id) + " " + c.name + ": ";
    // -1 shows the driver's error text in place of entries.
    if (a.result == -1) return t + "-1 (" + ErrorText(error, level) + ")";
    // A refused count prints the problem in place of the result.
    if (!a.problem.empty()) return t + a.problem;
    t += std::to_string(a.result);
    // A pair is shown as "{a, b}" only when both halves were read.
    if (c.form == Form::ShortPair || c.form == Form::LongPair) {
        if (a.entries.size() == 2) t += " {" + a.entries[0] + ", " + a.entries[1] + "}";
    } else if (c.form == Form::Range) {
        // A range has one entry, shown after "flag".
        if (!a.entries.empty()) t += " flag " + a.entries[0];
    } else if (!a.entries.empty()) {
        // Lists get a colon and their entries separated by commas, with names quoted.
        t += ":";
        for (size_t i = 0; i < a.entries.size(); ++i)
            t += std::string(i ? ", " : " ") + (a.text ? "\"" + a.entries[i] + "\"" : a.entries[i]);
    }
    return t;
}

// In JSON the id is always decimal, unlike the text line, where ids from 0x10000 up are hex.
std::string CapsJson(const CapsName& c, const CapsAnswer& a, int32_t error) {
    std::string o = "{\"id\":" + std::to_string(c.id) + ",\"name\":" + host::JsonString(c.name) +
                    ",\"form\":" + host::JsonString(FormName(c.form)) + ",\"result\":" + std::to_string(a.result);
    // The error code appears only for a -1 result, the only case where Caps reads it.
    if (a.result == -1) o += ",\"error\":" + std::to_string(error);
    if (!a.problem.empty()) o += ",\"problem\":" + host::JsonString(a.problem);
    // The entries array is left out when there are no entries.
    if (!a.entries.empty()) {
        o += ",\"entries\":[";
        for (size_t i = 0; i < a.entries.size(); ++i) {
            if (i) o += ",";
            if (a.text) o += host::JsonString(a.entries[i]);
            else if (c.form == Form::Sizes) {
                // Appended piece by piece: GCC 12 at -O3 misreads "[" + substr(...)
                // as an overlapping copy (-Wrestrict).
                const std::string& size = a.entries[i];
                // "210x297" is split at the 'x' into [210,297].
                const size_t x = size.find('x');
                o += '[';
                o.append(size, 0, x);
                o += ',';
                o.append(size, x + 1);  // without an x (never made so) both halves are the whole
                o += ']';
            } else o += a.entries[i];
        }
        o += "]";
    }
    return o + "}";
}

int Caps(const host::Args& args, const std::vector<std::string>& pos) {
    // Takes the printer and at most one item, so fields as in status are refused here.
    if (pos.size() < 2 || pos.size() > 3) return host::FailUsage("api", "caps");
    const CapsName* only = nullptr;
    if (pos.size() == 3 && !(only = FindCapsName(pos[2])))
        return host::Fail("unknown capability item '" + pos[2] + "'");
    const bool json = args.Has("--json");
    if (!host::UseMachine(args)) return 1;
    Api api;
    const std::string error = api.Open(pos[1]);
    if (!error.empty()) return host::Fail(error);
    // Checked only after Open, so the handle is open and the destructor still closes it on this
    // return.
    if (!api.getCaps) return host::Fail("Vimbar.dll lacks VDLXDrvGetCaps");
    std::string out;
    if (json) out = "{\"printer\":" + host::JsonString(pos[1]) + ",\"level\":" + std::to_string(api.level) + ",\"items\":[";
    else if (!only) out = "printer " + pos[1] + ", interface level " + std::to_string(api.level) + "\n";
    bool first = true;
    for (const CapsName& c : kCapsNames) {
        // Compares addresses with the row FindCapsName returned, so exactly one row is asked.
        if (only && &c != only) continue;
        const CapsAnswer a = AskCaps(api, c);
        // The last error is read right after the failing call and only for -1; every other answer
        // passes 0.
        const int32_t code = a.result == -1 ? api.getLastError(api.handle) : 0;
        if (json) out += (first ? "" : ",") + CapsJson(c, a, code);
        else out += CapsLine(c, a, code, api.level) + "\n";
        // Unlike status, every row produces output, so the comma logic only has to skip the first
        // row.
        first = false;
    }
    if (json) out += "]}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}

// Splits the positional words as Set does, with --revision taking a value, so its value is never
// taken for the verb or the printer.
int RunApi(const host::Args& args) {
    auto pos = args.Positional({"--revision"});
    if (pos.empty()) return host::FailUsage("api");
    if (pos[0] == "status") return Status(args, pos);
    if (pos[0] == "set") return Set(args);
    if (pos[0] == "caps") return Caps(args, pos);
    // A verb the group does not have goes to FailUsage, which names it as an unknown subcommand.
    return host::FailUsage("api", pos[0]);
}

}  // namespace

// The verbs list is what CheckOptions checks before RunApi runs: status and caps take only --json,
// and set only --revision together with its value.
VDLX_COMMAND("api", "drive the driver's application interface (Vimbar.dll) as a program does",
             "usage: vdlx api status PRINTER [ITEM [OFFSET=NUMBER|OFFSET:TEXT]...] [--json]\n"
             "           every status item the printer offers with its value, or one item\n"
             "           (ITEM: a number, or a name such as PaperSize or Copies); fields put\n"
             "           into the record first say what to read (TrayPaperRange 4=TRAY,\n"
             "           Preset 816=N, DriverInfo 4=SUB-REQUEST, Chapter 16=N, each from\n"
             "           the interface level below); --json:\n"
             "           {printer, level, items: [{id, name, value}]} (with ITEM, its one entry)\n"
             "       vdlx api set PRINTER ITEM VALUE...\n"
             "           sets a status item under the driver's rules: prints the result, the\n"
             "           items the rules changed as well (the changed-items mask) and their\n"
             "           values; PaperSize and OutPaperSize take SIZE [WIDTH LENGTH [ORIENTATION]];\n"
             "           other items take the record's 32-bit words from offset 4 on; the per-object\n"
             "           items (ColorMode, Brightness, Contrast, Saturation, ColorRevision,\n"
             "           IcmIntent, ColorMatchingMode) one signed VALUE, ColorBalance three (red,\n"
             "           green, blue); OFFSET=NUMBER puts a 32-bit word and OFFSET:TEXT an 8-bit\n"
             "           text at a byte offset of the record (JobType, UserId, HeaderFooter,\n"
             "           CopyGuard, DriverInfo, UserAuthentication, Preset 816=N, SettingsFile\n"
             "           4:PATH); --revision N picks the record's revision\n"
             "       vdlx api caps PRINTER [ITEM] [--json]\n"
             "           every capability item with its answer (values, names, sizes, pairs,\n"
             "           ranges), or one item (ITEM: a number, 0x30000 and the like, or a name\n"
             "           such as PaperSources); --json: {printer, level, items: [{id, name,\n"
             "           form, result, error, entries}]}\n"
             "  Interface level: what a program may use grows with the level (0 to 19) of the\n"
             "  printer's driver: key VDLXAPIVer of section [VDLXAPI] in its driver ini Drovet.ini\n"
             "  ('vdlx printer paths' shows where), 3 when the key is missing. Level 3 has the\n"
             "  status items 1-35 and the capability items 1-56; TrayPaperRange needs level 13,\n"
             "  Preset 11, DriverInfo 10, Chapter 13 (docs/status-items.md lists them all).\n"
             "  A driver package sets it: the sample's package with level 19 added, as the\n"
             "  README installs \"Pro VDLX\", answers these examples:\n"
             "    vdlx api status \"Pro VDLX\" TrayPaperRange 4=1\n"
             "    vdlx api status \"Pro VDLX\" Preset 816=2\n"
             "    vdlx api status \"Pro VDLX\" DriverInfo 4=0\n"
             "    vdlx api status \"Pro VDLX\" Chapter 16=0\n",
             RunApi,
             {{"status", "--json"}, {"set", "--revision="}, {"caps", "--json"}});
