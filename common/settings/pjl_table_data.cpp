// The option-command variable table and its value lists.
#include "common/settings/pjl_table.h"

#include "common/settings/setting_ids.h"

namespace core {

namespace {

using namespace sid;

// Builds a pair list from a fixed-size array, so the count comes from the array type and cannot
// drift from the number of initialisers; for example, Pairs(kNup2) gives {kNup2, 2}. Only true
// arrays bind to the reference parameter, so a decayed pointer is rejected at compile time.
template <size_t N>
constexpr PjlPairList Pairs(const PjlPair (&a)[N]) {
    // N is a size_t narrowed to int to fit the count field; every array passed here is small, so
    // the narrowing loses nothing.
    return {a, int(N)};
}
// Same helper for condition cells. Entries with no condition write {} instead, which is a null
// cell pointer with count 0, an empty list that holds.
template <size_t N>
constexpr PjlConditionList Cells(const PjlConditionCell (&a)[N]) {
    return {a, int(N)};
}
// Wraps a value-entry array as a PjlValueList.
template <size_t N>
constexpr PjlValueList Values(const PjlValueEntry (&a)[N]) {
    // The count comes first here because PjlValueList declares count before entries, the reverse
    // of the pair and cell lists.
    return {int(N), a};
}

// ---- dependent pairs and conditions ----------------------------------------------------
constexpr PjlPair kStapleOn[] = {{rdmFuncSelectStaple, 1}};
// Dependent pairs are written together with the value that names them, so choosing a value also
// sets its function selector. Each OFF entry uses the matching Off list, which writes 0 to the
// selector.
constexpr PjlPair kStapleOff[] = {{rdmFuncSelectStaple, 0}};
// Punch pairs, used in the same way as the staple pairs: every punch position writes
// rdmFuncSelectPunch 1, and OFF writes 0.
constexpr PjlPair kPunchOn[] = {{rdmFuncSelectPunch, 1}};
constexpr PjlPair kPunchOff[] = {{rdmFuncSelectPunch, 0}};
// Scale pairs: both scale kinds write 1 to rdmFuncSelectScale, and the OFF scale type writes 0.
constexpr PjlPair kScaleOn[] = {{rdmFuncSelectScale, 1}};
constexpr PjlPair kScaleOff[] = {{rdmFuncSelectScale, 0}};
// kNupOn is used by both entries of the enclosure list, so either enclosure value writes
// rdmFuncSelectNup 1.
constexpr PjlPair kNupOn[] = {{rdmFuncSelectNup, 1}};
constexpr PjlPair kNupOff[] = {{rdmFuncSelectNup, 0}};
// Each page count writes its own rdmNUPPOSTKind (1 to 4 for 2, 4, 9 and 16 pages per sheet) and
// also turns the N-up selector on. Every position of one page count therefore shares one list.
constexpr PjlPair kNup2[] = {{rdmNUPPOSTKind, 1}, {rdmFuncSelectNup, 1}};
constexpr PjlPair kNup4[] = {{rdmNUPPOSTKind, 2}, {rdmFuncSelectNup, 1}};
constexpr PjlPair kNup9[] = {{rdmNUPPOSTKind, 3}, {rdmFuncSelectNup, 1}};
constexpr PjlPair kNup16[] = {{rdmNUPPOSTKind, 4}, {rdmFuncSelectNup, 1}};
// Every simplex binding value writes rdmFuncSelectDuplex 0.
constexpr PjlPair kDuplexOff[] = {{rdmFuncSelectDuplex, 0}};
// Each resolution writes its own rdmBalanceMacro number, 17 for 600 and 18 for 1200, and writes 0
// to rdmUseUserMacro.
constexpr PjlPair kRes600[] = {{rdmBalanceMacro, 17}, {rdmUseUserMacro, 0}};
constexpr PjlPair kRes1200[] = {{rdmBalanceMacro, 18}, {rdmUseUserMacro, 0}};
// The variable-level pair list of USERCODE. For a printer value, this list acts as its condition,
// so the user code counts only while rdmLogCodeUse is 1.
constexpr PjlPair kLogCodeUsed[] = {{rdmLogCodeUse, 1}};

// Every cell in these lists carries kCondAlternative, so each cell ends its own group, and a list
// holds as soon as any one of its settings is 1. Here TRAY2 and TRAY3 hold only when the bank
// option type is 1.
constexpr PjlConditionCell kBankTray[] = {{kCondAlternative, rdmSourceOptionTypeBank, 1}};
// Staple positions are offered when any of these five finisher types is installed.
constexpr PjlConditionCell kStapleFinisher[] = {
    {kCondAlternative, rdmOutputOption2TypeFIN3NoPunch, 1}, {kCondAlternative, rdmOutputOption2TypeFIN4NoPunch, 1},
    {kCondAlternative, rdmOutputOption2TypeFIN4NE, 1},      {kCondAlternative, rdmOutputOption2TypeFIN4EU, 1},
    {kCondAlternative, rdmOutputOption2TypeFIN4NA2, 1},
};
// The plain punch values 1 to 3 need an EU or NA2 finisher. The NE and no-punch finishers are not
// in this list, so for them only the variant lists below can hold.
constexpr PjlConditionCell kPunchFinisher[] = {{kCondAlternative, rdmOutputOption2TypeFIN4EU, 1},
                                               {kCondAlternative, rdmOutputOption2TypeFIN4NA2, 1}};
// One single-cell condition per finisher type, used by the alternative punch entries with values
// 17 to 51.
constexpr PjlConditionCell kPunchNA2[] = {{kCondAlternative, rdmOutputOption2TypeFIN4NA2, 1}};
constexpr PjlConditionCell kPunchNE[] = {{kCondAlternative, rdmOutputOption2TypeFIN4NE, 1}};
constexpr PjlConditionCell kPunchNoPunch[] = {{kCondAlternative, rdmOutputOption2TypeFIN4NoPunch, 1}};
// Tests rdmScaleType == 1, which is the PAPERSCALE value of kScaleTypeValues. kZoomNumber uses
// this cell below.
constexpr PjlConditionCell kScaleTypeZoom[] = {{kCondAlternative, rdmScaleType, 1}};

// ---- value lists ----------------------------------------------------------------------------
constexpr PjlValueEntry kOutbinValues[] = {{0, 2, "UPPER", {}, {}}};
// The value numbers do not follow list order (TRAY2 is 3 and TRAY3 is 2). Text and value are
// paired per entry, so reordering entries keeps them matched.
constexpr PjlValueEntry kTrayValues[] = {
    {0, 7, "ALL", {}, {}},
    {0, 1, "TRAY1", {}, {}},
    {0, 3, "TRAY2", {}, Cells(kBankTray)},
    {0, 2, "TRAY3", {}, Cells(kBankTray)},
    {0, 4, "MANUAL", {}, {}},
};
// The OFF entry carries kPjlEntryOff and an empty condition, so it holds whatever finisher is
// installed. Every other position needs a staple finisher.
constexpr PjlValueEntry kStapleValues[] = {
    {0, 65, "TOP2", Pairs(kStapleOn), Cells(kStapleFinisher)},
    {0, 67, "LEFT2", Pairs(kStapleOn), Cells(kStapleFinisher)},
    {0, 66, "RIGHT2", Pairs(kStapleOn), Cells(kStapleFinisher)},
    {0, 50, "LEFTTOP", Pairs(kStapleOn), Cells(kStapleFinisher)},
    {0, 49, "RIGHTTOP", Pairs(kStapleOn), Cells(kStapleFinisher)},
    {kPjlEntryOff, 0, "OFF", Pairs(kStapleOff), {}},
};
// Both flags together give 0x110. These punch entries share texts with the plain ones but map to
// other values.
constexpr uint64_t kPunchAlternative = kPjlEntryNeverOffered | kPjlEntryAlternative;
// FindPjlValueEntry picks the first entry with the text whose condition holds. With an NA2
// finisher, "TOP" resolves to 1, because kPunchFinisher includes NA2 and that entry comes before
// value 17. With an NE finisher, the first two "TOP" entries fail and value 33 is chosen. With no
// finisher, no "TOP" condition holds, so the first entry with the text, value 1, is returned.
constexpr PjlValueEntry kPunchValues[] = {
    {0, 1, "TOP", Pairs(kPunchOn), Cells(kPunchFinisher)},
    {0, 2, "RIGHT", Pairs(kPunchOn), Cells(kPunchFinisher)},
    {0, 3, "LEFT", Pairs(kPunchOn), Cells(kPunchFinisher)},
    {kPunchAlternative, 17, "TOP", Pairs(kPunchOn), Cells(kPunchNA2)},
    {kPunchAlternative, 18, "RIGHT", Pairs(kPunchOn), Cells(kPunchNA2)},
    {kPunchAlternative, 19, "LEFT", Pairs(kPunchOn), Cells(kPunchNA2)},
    {kPunchAlternative, 33, "TOP", Pairs(kPunchOn), Cells(kPunchNE)},
    {kPunchAlternative, 34, "RIGHT", Pairs(kPunchOn), Cells(kPunchNE)},
    {kPunchAlternative, 35, "LEFT", Pairs(kPunchOn), Cells(kPunchNE)},
    {kPunchAlternative, 49, "TOP", Pairs(kPunchOn), Cells(kPunchNoPunch)},
    {kPunchAlternative, 50, "RIGHT", Pairs(kPunchOn), Cells(kPunchNoPunch)},
    {kPunchAlternative, 51, "LEFT", Pairs(kPunchOn), Cells(kPunchNoPunch)},
    {kPjlEntryOff, 0, "OFF", Pairs(kPunchOff), {}},
};
// The two orientation lists share the texts PORTRAIT and LANDSCAPE but use different numbers: 0/1
// for trays and 1/2 for the page layout. One list therefore cannot serve both.
constexpr PjlValueEntry kTrayOrientValues[] = {{0, 0, "PORTRAIT", {}, {}}, {0, 1, "LANDSCAPE", {}, {}}};
constexpr PjlValueEntry kPageLayoutValues[] = {{0, 1, "PORTRAIT", {}, {}}, {0, 2, "LANDSCAPE", {}, {}}};
// PAPERSCALE is value 1, the value that kScaleTypeZoom tests. Only with it do PAPERSCALEH and
// PAPERSCALEW pass their numeric condition.
constexpr PjlValueEntry kScaleTypeValues[] = {
    {0, 2, "PAPERDEFSCALE", Pairs(kScaleOn), {}},
    {0, 1, "PAPERSCALE", Pairs(kScaleOn), {}},
    {kPjlEntryOff, 0, "OFF", Pairs(kScaleOff), {}},
};
// "2IN1P1" appears twice, as values 1 and 3. Neither entry has a condition, so a lookup by text
// always returns 1, and value 3 is reached only by its number.
constexpr PjlValueEntry kNupValues[] = {
    {0, 1, "2IN1P1", Pairs(kNup2), {}},
    {0, 2, "2IN1P2", Pairs(kNup2), {}},
    {kPjlEntryAlternative, 3, "2IN1P1", Pairs(kNup2), {}},
    {0, 33, "4IN1P1", Pairs(kNup4), {}},
    {0, 37, "4IN1P2", Pairs(kNup4), {}},
    {0, 34, "4IN1P3", Pairs(kNup4), {}},
    {0, 38, "4IN1P4", Pairs(kNup4), {}},
    {0, 65, "9IN1P1", Pairs(kNup9), {}},
    {0, 69, "9IN1P2", Pairs(kNup9), {}},
    {0, 66, "9IN1P3", Pairs(kNup9), {}},
    {0, 70, "9IN1P4", Pairs(kNup9), {}},
    {0, 97, "16IN1P1", Pairs(kNup16), {}},
    {0, 101, "16IN1P2", Pairs(kNup16), {}},
    {0, 98, "16IN1P3", Pairs(kNup16), {}},
    {0, 102, "16IN1P4", Pairs(kNup16), {}},
    {kPjlEntryOff, 0, "OFF", Pairs(kNupOff), {}},
};
// Both enclosure values write kNupOn.
constexpr PjlValueEntry kNupLineValues[] = {{0, 1, "CHAINSTITCH", Pairs(kNupOn), {}},
                                            {0, 0, "OFF", Pairs(kNupOn), {}}};
// The value texts are the resolutions themselves. The same list serves all four resolution
// variables.
constexpr PjlValueEntry kResolutionValues[] = {{0, 600, "600", Pairs(kRes600), {}},
                                               {0, 1200, "1200", Pairs(kRes1200), {}}};
// Colour selection: 1 is MONO and 2 is COLOR.
constexpr PjlValueEntry kColorValues[] = {{0, 1, "MONO", {}, {}}, {0, 2, "COLOR", {}, {}}};
// Binding values run 1 to 4 for TOP, RIGHT, LEFT and BOTTOM, listed out of numeric order. Each one
// writes duplex off.
constexpr PjlValueEntry kBindingValues[] = {
    {0, 3, "LEFT", Pairs(kDuplexOff), {}},
    {0, 2, "RIGHT", Pairs(kDuplexOff), {}},
    {0, 1, "TOP", Pairs(kDuplexOff), {}},
    {0, 4, "BOTTOM", Pairs(kDuplexOff), {}},
};

// Paper and media lists.
constexpr PjlValueEntry kTrayPaperValues[] = {
    {0, 0, "NONE", {}, {}},
    {0, 8, "A3", {}, {}},
    {0, 9, "A4", {}, {}},
    {0, 11, "A5", {}, {}},
    {0, 12, "JISB4", {}, {}},
    {0, 13, "JISB5", {}, {}},
    {0, 1, "LETTER", {}, {}},
    {0, 5, "LEGAL", {}, {}},
    {0, 3, "LEDGER", {}, {}},
    {0, 7, "EXECUTIVE", {}, {}},
    {0, 514, "FGL", {}, {}},
    {0, 513, "FOLIO", {}, {}},
    {0, 14, "FOOLSCAP", {}, {}},
    {0, 517, "K8", {}, {}},
    {0, 93, "K16", {}, {}},
    {0, 256, "CUSTOM", {}, {}},
};
// The manual-feed list extends the tray list with A6, JISB6, HALFLETTER, A3WIDE and the envelope
// sizes COM10, MONARCH, DL, C6 and C5.
constexpr PjlValueEntry kManualPaperValues[] = {
    {0, 0, "NONE", {}, {}},
    {0, 8, "A3", {}, {}},
    {0, 9, "A4", {}, {}},
    {0, 11, "A5", {}, {}},
    {0, 70, "A6", {}, {}},
    {0, 12, "JISB4", {}, {}},
    {0, 13, "JISB5", {}, {}},
    {0, 88, "JISB6", {}, {}},
    {0, 1, "LETTER", {}, {}},
    {0, 5, "LEGAL", {}, {}},
    {0, 6, "HALFLETTER", {}, {}},
    {0, 3, "LEDGER", {}, {}},
    {0, 512, "A3WIDE", {}, {}},
    {0, 7, "EXECUTIVE", {}, {}},
    {0, 514, "FGL", {}, {}},
    {0, 513, "FOLIO", {}, {}},
    {0, 14, "FOOLSCAP", {}, {}},
    {0, 20, "COM10", {}, {}},
    {0, 37, "MONARCH", {}, {}},
    {0, 27, "DL", {}, {}},
    {0, 31, "C6", {}, {}},
    {0, 28, "C5", {}, {}},
    {0, 517, "K8", {}, {}},
    {0, 93, "K16", {}, {}},
    {0, 256, "CUSTOM", {}, {}},
};
// The same sizes as the manual list without the NONE entry, used for the job page size.
constexpr PjlValueEntry kPageSizeValues[] = {
    {0, 8, "A3", {}, {}},
    {0, 9, "A4", {}, {}},
    {0, 11, "A5", {}, {}},
    {0, 70, "A6", {}, {}},
    {0, 12, "JISB4", {}, {}},
    {0, 13, "JISB5", {}, {}},
    {0, 88, "JISB6", {}, {}},
    {0, 1, "LETTER", {}, {}},
    {0, 5, "LEGAL", {}, {}},
    {0, 6, "HALFLETTER", {}, {}},
    {0, 3, "LEDGER", {}, {}},
    {0, 512, "A3WIDE", {}, {}},
    {0, 7, "EXECUTIVE", {}, {}},
    {0, 514, "FGL", {}, {}},
    {0, 513, "FOLIO", {}, {}},
    {0, 14, "FOOLSCAP", {}, {}},
    {0, 20, "COM10", {}, {}},
    {0, 37, "MONARCH", {}, {}},
    {0, 27, "DL", {}, {}},
    {0, 31, "C6", {}, {}},
    {0, 28, "C5", {}, {}},
    {0, 517, "K8", {}, {}},
    {0, 93, "K16", {}, {}},
    {0, 256, "CUSTOM", {}, {}},
};
// Starts with SAME (1024) instead of NONE. CUSTOM appears eleven times; the first has value 448,
// and values 384 to 393 are alternatives. None has a condition, so a lookup by text always yields
// 448.
constexpr PjlValueEntry kOutputPaperValues[] = {
    {0, 1024, "SAME", {}, {}},
    {0, 8, "A3", {}, {}},
    {0, 9, "A4", {}, {}},
    {0, 11, "A5", {}, {}},
    {0, 70, "A6", {}, {}},
    {0, 12, "JISB4", {}, {}},
    {0, 13, "JISB5", {}, {}},
    {0, 88, "JISB6", {}, {}},
    {0, 1, "LETTER", {}, {}},
    {0, 5, "LEGAL", {}, {}},
    {0, 6, "HALFLETTER", {}, {}},
    {0, 3, "LEDGER", {}, {}},
    {0, 512, "A3WIDE", {}, {}},
    {0, 7, "EXECUTIVE", {}, {}},
    {0, 514, "FGL", {}, {}},
    {0, 513, "FOLIO", {}, {}},
    {0, 14, "FOOLSCAP", {}, {}},
    {0, 20, "COM10", {}, {}},
    {0, 37, "MONARCH", {}, {}},
    {0, 27, "DL", {}, {}},
    {0, 31, "C6", {}, {}},
    {0, 28, "C5", {}, {}},
    {0, 517, "K8", {}, {}},
    {0, 93, "K16", {}, {}},
    {0, 448, "CUSTOM", {}, {}},
    {kPjlEntryAlternative, 384, "CUSTOM", {}, {}},
    {kPjlEntryAlternative, 385, "CUSTOM", {}, {}},
    {kPjlEntryAlternative, 386, "CUSTOM", {}, {}},
    {kPjlEntryAlternative, 387, "CUSTOM", {}, {}},
    {kPjlEntryAlternative, 388, "CUSTOM", {}, {}},
    {kPjlEntryAlternative, 389, "CUSTOM", {}, {}},
    {kPjlEntryAlternative, 390, "CUSTOM", {}, {}},
    {kPjlEntryAlternative, 391, "CUSTOM", {}, {}},
    {kPjlEntryAlternative, 392, "CUSTOM", {}, {}},
    {kPjlEntryAlternative, 393, "CUSTOM", {}, {}},
};
// The full media list, shared by both LCT trays, the manual tray and the job MEDIATYPE variable.
constexpr PjlValueEntry kFullMediaValues[] = {
    {0, 300, "PLAINORRECYCLED", {}, {}},
    {0, 301, "AUTO", {}, {}},
    {0, 1, "PLAIN", {}, {}},
    {0, 260, "RECYCLED", {}, {}},
    {0, 258, "SPECIAL", {}, {}},
    {0, 291, "SPECIAL2", {}, {}},
    {0, 298, "SPECIAL3", {}, {}},
    {0, 304, "SPECIAL4", {}, {}},
    {0, 305, "SPECIAL5", {}, {}},
    {0, 306, "SPECIAL6", {}, {}},
    {0, 264, "COLOR", {}, {}},
    {0, 265, "LETTERHEAD", {}, {}},
    {0, 2, "TRANSPARENCY", {}, {}},
    {0, 262, "LABELS", {}, {}},
    {0, 271, "THIN", {}, {}},
    {0, 299, "MIDDLETHICK", {}, {}},
    {0, 257, "THICK", {}, {}},
    {0, 293, "THICK2", {}, {}},
    {0, 297, "THICK3", {}, {}},
    {0, 3, "GLOSSY", {}, {}},
    {0, 276, "ENVELOPE", {}, {}},
    {0, 302, "COATED", {}, {}},
    {0, 266, "PREPRINTED", {}, {}},
    {0, 268, "BOND", {}, {}},
    {0, 269, "CARDSTOCK", {}, {}},
};
// Tray 1 drops AUTO, TRANSPARENCY and THIN from the full list.
constexpr PjlValueEntry kTray1MediaValues[] = {
    {0, 300, "PLAINORRECYCLED", {}, {}},
    {0, 1, "PLAIN", {}, {}},
    {0, 260, "RECYCLED", {}, {}},
    {0, 258, "SPECIAL", {}, {}},
    {0, 291, "SPECIAL2", {}, {}},
    {0, 298, "SPECIAL3", {}, {}},
    {0, 304, "SPECIAL4", {}, {}},
    {0, 305, "SPECIAL5", {}, {}},
    {0, 306, "SPECIAL6", {}, {}},
    {0, 264, "COLOR", {}, {}},
    {0, 265, "LETTERHEAD", {}, {}},
    {0, 262, "LABELS", {}, {}},
    {0, 299, "MIDDLETHICK", {}, {}},
    {0, 257, "THICK", {}, {}},
    {0, 293, "THICK2", {}, {}},
    {0, 297, "THICK3", {}, {}},
    {0, 3, "GLOSSY", {}, {}},
    {0, 276, "ENVELOPE", {}, {}},
    {0, 302, "COATED", {}, {}},
    {0, 266, "PREPRINTED", {}, {}},
    {0, 268, "BOND", {}, {}},
    {0, 269, "CARDSTOCK", {}, {}},
};
// A shorter media list, shared by trays 2 and 3.
constexpr PjlValueEntry kTray2MediaValues[] = {
    {0, 300, "PLAINORRECYCLED", {}, {}},
    {0, 301, "AUTO", {}, {}},
    {0, 1, "PLAIN", {}, {}},
    {0, 260, "RECYCLED", {}, {}},
    {0, 258, "SPECIAL", {}, {}},
    {0, 291, "SPECIAL2", {}, {}},
    {0, 298, "SPECIAL3", {}, {}},
    {0, 264, "COLOR", {}, {}},
    {0, 265, "LETTERHEAD", {}, {}},
    {0, 299, "MIDDLETHICK", {}, {}},
    {0, 266, "PREPRINTED", {}, {}},
    {0, 268, "BOND", {}, {}},
    {0, 269, "CARDSTOCK", {}, {}},
};

// The variables point at these wrappers. They are constexpr at namespace scope, so they last for
// the whole program.
constexpr PjlValueList kOutbinList = Values(kOutbinValues);
constexpr PjlValueList kTrayList = Values(kTrayValues);
constexpr PjlValueList kStapleList = Values(kStapleValues);
constexpr PjlValueList kPunchList = Values(kPunchValues);
constexpr PjlValueList kTrayPaperList = Values(kTrayPaperValues);
constexpr PjlValueList kManualPaperList = Values(kManualPaperValues);
constexpr PjlValueList kTrayOrientList = Values(kTrayOrientValues);
constexpr PjlValueList kTray1MediaList = Values(kTray1MediaValues);
constexpr PjlValueList kTray2MediaList = Values(kTray2MediaValues);
constexpr PjlValueList kFullMediaList = Values(kFullMediaValues);
constexpr PjlValueList kPageSizeList = Values(kPageSizeValues);
constexpr PjlValueList kPageLayoutList = Values(kPageLayoutValues);
constexpr PjlValueList kOutputPaperList = Values(kOutputPaperValues);
constexpr PjlValueList kScaleTypeList = Values(kScaleTypeValues);
constexpr PjlValueList kNupList = Values(kNupValues);
constexpr PjlValueList kNupLineList = Values(kNupLineValues);
constexpr PjlValueList kResolutionList = Values(kResolutionValues);
constexpr PjlValueList kColorList = Values(kColorValues);
constexpr PjlValueList kBindingList = Values(kBindingValues);
// A list with no entries but a non-null list pointer, used by FORCEFEED. Number and printer-value
// variables have a null value pointer instead.
constexpr PjlValueList kNoValues = {0, nullptr};

// An empty condition, which always holds: these numbers pass the changeable-only value query
// unconditionally.
constexpr PjlNumericBlock kPlainNumber = {{}};
// The two paper-scale numbers pass that query only while rdmScaleType is 1.
constexpr PjlNumericBlock kZoomNumber = {Cells(kScaleTypeZoom)};

// Short aliases keep the variable rows on one line each.
constexpr uint64_t kList = kPjlTypeList;
constexpr uint64_t kNumber = kPjlTypeNumber;
constexpr uint64_t kJob = kPjlKindJob;
// Variables with both bits are found by FindPjlVariable whether the mask asks for job commands or
// printer options.
constexpr uint64_t kJobOption = kPjlKindJob | kPjlKindOption;
constexpr uint64_t kValue = kPjlKindValue;
// kTable is the bare flag value 1, which none of the named variable flags defines; PUNCH uses
// 0x10201, which includes the kPjlVarChangeableWithoutSetting bit.
constexpr uint64_t kTable = 1;
constexpr uint64_t kModel = kPjlVarModelDefined;

// ---- the variables -----------------------------------------------------------------------------
constexpr PjlVariable kVariables[] = {
    {rdmOutputTrayID, 0, kTable, kJobOption, kList, "OUTBIN", {}, &kOutbinList, nullptr, {}},
    {dmDefaultSource, 0, kTable, kJobOption, kList, "TRAY", {}, &kTrayList, nullptr, {}},
    {rdmStapleType, 0, kTable, kJobOption, kList, "STAPLE", {}, &kStapleList, nullptr, {}},
    {rdmPunchType, 0, 0x10201, kJobOption, kList, "PUNCH", {}, &kPunchList, nullptr, {}},
    {rdmPrinterMemory, 0, kModel, kValue, kList, "MEMORYSIZE", {}, nullptr, nullptr, {}},
    {rdmLogCode, 0, kModel, kValue, kPjlTypeString, "USERCODE", Pairs(kLogCodeUsed), nullptr, nullptr, {}},
    {rdmTray1Paper, 0, kTable, kValue, kList, "TRAYPAPER1", {}, &kTrayPaperList, nullptr, {}},
    {rdmTray2Paper, 0, kTable, kValue, kList, "TRAYPAPER2", {}, &kTrayPaperList, nullptr, {}},
    {rdmTray3Paper, 0, kTable, kValue, kList, "TRAYPAPER3", {}, &kTrayPaperList, nullptr, {}},
    {rdmTray28PaperManual, 0, kTable, kValue, kList, "MANUALPAPER", {}, &kManualPaperList, nullptr, {}},
    {rdmTrayOrient0, 0, kTable, kValue, kList, "TRAYPAPERORIENT1", {}, &kTrayOrientList, nullptr, {}},
    {rdmTrayOrient1, 0, kTable, kValue, kList, "TRAYPAPERORIENT2", {}, &kTrayOrientList, nullptr, {}},
    {rdmTrayOrient2, 0, kTable, kValue, kList, "TRAYPAPERORIENT3", {}, &kTrayOrientList, nullptr, {}},
    {rdmTrayOrient25, 0, kTable, kValue, kList, "LCTPAPERORIENT1", {}, &kTrayOrientList, nullptr, {}},
    {rdmTrayOrient26, 0, kTable, kValue, kList, "LCTPAPERORIENT2", {}, &kTrayOrientList, nullptr, {}},
    {rdmTrayOrient27, 0, kTable, kValue, kList, "MANUALPAPERORIENT", {}, &kTrayOrientList, nullptr, {}},
    {rdmTray1Media, 0, kTable, kValue, kList, "TRAYPAPERMEDIA1", {}, &kTray1MediaList, nullptr, {}},
    {rdmTray2Media, 0, kTable, kValue, kList, "TRAYPAPERMEDIA2", {}, &kTray2MediaList, nullptr, {}},
    {rdmTray3Media, 0, kTable, kValue, kList, "TRAYPAPERMEDIA3", {}, &kTray2MediaList, nullptr, {}},
    {rdmTray26MediaLCT1, 0, kTable, kValue, kList, "LCTPAPERMEDIA1", {}, &kFullMediaList, nullptr, {}},
    {rdmTray27MediaLCT2, 0, kTable, kValue, kList, "LCTPAPERMEDIA2", {}, &kFullMediaList, nullptr, {}},
    {rdmTray28MediaManual, 0, kTable, kValue, kList, "MANUALPAPERMEDIA", {}, &kFullMediaList, nullptr, {}},
    {dmPaperSize, 0, kTable, kJob, kList, "APLPAGESIZE", {}, &kPageSizeList, nullptr, {}},
    {dmOrientation, 0, kTable, kJob, kList, "APLPAGELAYOUT", {}, &kPageLayoutList, nullptr, {}},
    {rdmOutPaperSize, 0, kTable, kJobOption, kList, "PAPER", {}, &kOutputPaperList, nullptr, {}},
    {dmCopies, 0, kModel, kJob, kNumber, "COPIES", {}, nullptr, &kPlainNumber, {}},
    {rdmScaleType, 0, kTable, kJob, kList, "SCALETYPE", {}, &kScaleTypeList, nullptr, {}},
    {rdmScaleV, 0, kModel, kJob, kNumber, "PAPERSCALEH", {}, nullptr, &kZoomNumber, {}},
    {rdmScaleH, 0, kModel, kJob, kNumber, "PAPERSCALEW", {}, nullptr, &kZoomNumber, {}},
    {rdmMarginOdd, 0, kModel, kJob, kNumber, "MARGINODD", {}, nullptr, &kPlainNumber, {}},
    {rdmMarginEven, 0, kModel, kJob, kNumber, "MARGINEVEN", {}, nullptr, &kPlainNumber, {}},
    {rdmNUPType, 0, kTable, kJob, kList, "NUP", {}, &kNupList, nullptr, {}},
    {rdmNUPLine, 0, kTable, kJob, kList, "NUPENCLOSURE", {}, &kNupLineList, nullptr, {}},
    {rdmMediaType, 0, kTable, kJob, kList, "MEDIATYPE", {}, &kFullMediaList, nullptr, {}},
    {rdmDstResolutionH, 0, kTable, kJob, kList, "DSTRESOLUTIONH", {}, &kResolutionList, nullptr, {}},
    {rdmDstResolutionW, 0, kTable, kJob, kList, "DSTRESOLUTIONW", {}, &kResolutionList, nullptr, {}},
    {dmYResolution, 0, kTable, kJob, kList, "SRCRESOLUTIONH", {}, &kResolutionList, nullptr, {}},
    {dmPrintQuality, 0, kTable, kJob, kList, "SRCRESOLUTIONW", {}, &kResolutionList, nullptr, {}},
    {dmColor, 0, kTable, kJob, kList, "COLORSELECT", {}, &kColorList, nullptr, {}},
    {rdmShiftDir, 0, kTable, kJob, kList, "SIMPLEXBINDING", {}, &kBindingList, nullptr, {}},
    {0, 0, kPjlVarForceFeed, kJob, kList, "FORCEFEED", {}, &kNoValues, nullptr, {}},
};
// Ties the table to the count of 41 promised by GetPjlVariableTable, so adding or removing a row
// fails the build until both agree. The lookups return the first match, so row order also decides
// which variable a shared name or setting yields.
static_assert(sizeof(kVariables) / sizeof(kVariables[0]) == 41);

// Lock rows map a setting to its administrator lock bit and to the setting that holds the locked
// value. The N-up-all row names no setting (0), and both N-up rows use their own lock bits.
constexpr LockedValueRow kLockedValues[] = {
    {dmDefaultSource, rdmLock000InfoBitTray, wdmLock001Info},
    {rdmMediaType, rdmLock000InfoBitMedia, wdmLock002Info},
    {rdmNUPPOSTKind, rdmLock000InfoBitNupKind, wdmLock003Info},
    {0, rdmLock000InfoBitNupKindAll, wdmLock004Info},
    {rdmFuncSelectDuplex, rdmLock000InfoBitDuplex, wdmLock005Info},
    {rdmLockPrnMethod, rdmLock000InfoBitPrintType, wdmLock006Info},
    {rdmLockDstResolutionBoth, rdmLock000InfoBitResolution, wdmLock007Info},
    {dmColor, rdmLock001InfoBitColor, wdmLock008Info},
};

}  // namespace

// The count is computed from the array, so it always matches the static_assert. The entries
// pointer refers to the static array and stays valid for the life of the program.
PjlVariableTable GetPjlVariableTable() { return {int(sizeof(kVariables) / sizeof(kVariables[0])), kVariables}; }

// Returns the same static array on every call.
const LockedValueRow* GetLockedValueTable(int* count) {
    // count is optional; a null pointer only skips reporting the eight rows.
    if (count) *count = int(sizeof(kLockedValues) / sizeof(kLockedValues[0]));
    return kLockedValues;
}

}  // namespace core
