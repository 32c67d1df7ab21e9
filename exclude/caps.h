// Vimbar's capability items: the capability table, the per-item query, the
// list builders that many items share, and the all-capabilities record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "exclude/api.h"

namespace vimbar {

// A capability procedure: a null buffer asks for the value, or the count of
// entries, without writing anything.
using CapsProc = int32_t (*)(PrinterContext* ctx, uint32_t id, void* buffer);

// What an answer's buffer holds.
enum CapsForm : uint8_t {
    kFormNone = 0,    // reserved row
    kFormValue,       // the result is the answer, the buffer is not written
    kFormValueList,   // 32-bit entries
    kFormNames24,     // name slots of 24 bytes
    kFormNames64,     // name slots of 64 bytes
    kFormNames260,    // name slots of 260 bytes
    kFormSizeList,    // {int32 width; int32 length} entries, 0.1 mm
    kFormShortPair,   // {int16; int16}, result second << 16 | first
    kFormLongPair,    // {int32 width; int32 length}, result 1
    kFormRange,       // one 32-bit flag word, result the magnitude
};
// Bytes per entry of a list form (0 for the other forms).
int CapsEntrySize(CapsForm form);

struct CapabilityItemRow {
    uint32_t id;
    uint32_t supported;  // 0 for the reserved ids
    uint32_t revision;   // 1 in every row
    int16_t guard;       // setting that must be on a page, or 0
    CapsProc proc;
    int16_t source;      // the setting the shared procedures read
    CapsForm form;
};

// The row of an id within the current level's limits (the special ids at any
// level), or null.
const CapabilityItemRow* FindCapabilityRow(uint32_t id);
// The row of an id whatever the level, or null.
const CapabilityItemRow* CapabilityRowOf(uint32_t id);

// The body of VDLX_CAPS_BITMAP: the bitmap of the available status items; the size
// (32 below level 6, else 64), written only with a buffer.
int32_t GetStatusAvailabilityBitmap(uint8_t* buffer);
int32_t CallCapabilityProc(int32_t handle, uint32_t id, void* buffer);

// ---- list builders -------------------------------------------------------------
// Where the option numbers and names of CapsNameList come from.
enum OptionSource { kOptionsOfBins, kOptionsOfPapers, kOptionsOfList };
int32_t CapsValueList(PrinterContext* ctx, uint32_t id, uint32_t* buffer, int16_t setting);
// The output trays' list over the n tray values: 0 first, then the nonzero
// values in their order; with at most one nonzero value, the 0 entry alone.
// Returns the count; the entries are written only with a buffer.
int32_t OutputTrayList(const int32_t* values, int n, uint32_t* buffer);
int32_t CapsNameList(PrinterContext* ctx, uint32_t id, char* buffer, int16_t setting, int width, OptionSource source);
int32_t CapsShownValues(PrinterContext* ctx, uint32_t id, uint32_t* buffer, int16_t setting);
int32_t CapsValueMapNames(PrinterContext* ctx, uint32_t id, char* buffer, int16_t setting, int width, int mode);
// 16-bit option numbers widened to 32-bit entries, and wide option names
// converted into ANSI slots of width bytes: the count, or -1.
int32_t WidenOptionValues(PrinterContext* ctx, uint32_t* buffer, int16_t setting, OptionSource source);
int32_t ConvertOptionNames(PrinterContext* ctx, char* buffer, int width, int16_t setting, OptionSource source);
// A wide text into a slot of width bytes in the ANSI code page, zero-ended;
// the bytes after the zero are left alone. 0 when it does not fit.
int PutAnsiSlot(char* slot, int width, const WCHAR* text);
// The translation of value-map string ids into name string ids (ended by {0, 0}).
struct CapsNameTranslationRow {
    uint16_t mapString, nameString;
};
const CapsNameTranslationRow* GetCapsNameTranslation(int* count);

// ---- items that other procedures call directly --------------------------------
int32_t CapsProcOf(PrinterContext* ctx, uint32_t id, void* buffer);  // any row's procedure, or -1
int32_t CapsBinNumbers(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMaxPaperExtent(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMinPaperExtent(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsStampNumbers(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsHasShiftMargin(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsColorModeValues(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsDuplexTypeValues(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMaxPaperExtent32(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMinPaperExtent32(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsTonerSavePage(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsTonerSaveValues(PrinterContext* ctx, uint32_t id, void* buffer);

// The procedures of the rows (caps_items.cpp, caps_colour.cpp). Those that
// read the row's source setting serve every row with that form.
int32_t CapsAlwaysOne(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsOffered(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsPresent(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsUsable(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsAllowedValues(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsShownList(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsShownValueList(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsShownWhenAllowed(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsOptionNames(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMacroNames(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsTextLimit(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsNumericMax16(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsNumericMin16(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsAdjustRangeMax(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsAdjustRangeMin(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsNumericRangeMax(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsNumericRangeMin(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsImageMatchingValues(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsImageMatchingNames(PrinterContext* ctx, uint32_t id, void* buffer);
// The rows with logic of their own.
int32_t CapsBinNames(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsColourPossible(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsLandscapePossible(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsPaperNumbers(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsPaperNames(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsPaperSizes(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsOutPaperSizeNames(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMaxCopies(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsPrintMethods(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsScalePossible(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMaxScale(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMinScale(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsCoverPossible(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMarkPaperPossible(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsDuplexPossible(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMaxBindingOdd(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMinBindingOdd(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMaxBindingEven(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMinBindingEven(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsStampKinds(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsStampNames(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMaxShiftX(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMinShiftX(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMaxShiftY(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMinShiftY(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsEmulations(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsJobBindingApp(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsHardDisk(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsResolutions(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMarkPaperTypes(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsInterfaceSwitch(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsDriverInfo(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsFoldKinds(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMaxSeparationCycle(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsTwoPlaneStampKinds(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsAuthentication(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsPresetNumbers(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsPresetNames(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsAuthenticationMode(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsAuthenticationModes(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsLoadShares(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsTrayPaperRange(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsCoverMedia(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMaxChapters(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsDuplexTypesAllowed(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsNupTypes(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsNupTypesOfEveryKind(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsColourValues(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsCornerPositions(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMarginOverlap(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMaxCreepInside(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMinCreepInside(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMaxCreepOutside(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMinCreepOutside(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsPageSeparation(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsFoldingPossible(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsPerfectBind(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsUserQualityMacros(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsUserQualityMacroNames(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsImageMatching(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsColourMatchingModes(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsColourMatchingModeNames(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsMachineColour(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsSpecialSwitch(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsHeaderFooterLock(PrinterContext* ctx, uint32_t id, void* buffer);

// ---- the all-capabilities record ----------------------------------------------
inline constexpr size_t kAllCapabilitiesSize = VDLX_ALL_CAPS_SIZE;
// The record's address as a 32-bit value (the record lies below 4 GB), or 0.
int32_t GatherAllCapabilities(int32_t handle);
// 1 when freed (or null); 0 for an address this module did not hand out.
int32_t FreeAllCapabilities(void* record);
// Records handed out and not yet freed (tests).
int LiveCapabilityRecords();

}  // namespace vimbar
