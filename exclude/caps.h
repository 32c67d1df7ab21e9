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
    uint32_t supported;  // 0 for the reserved ids 58, 59 and 68
    uint32_t revision;   // 1 in every row
    int16_t guard;       // setting that must be on a page (only for the guarded ids)
    CapsProc proc;
    int16_t source;      // the setting the shared procedures read
    CapsForm form;
};

// The row of an id within the current level's limits (the special ids at any
// level), or null.
const CapabilityItemRow* FindCapabilityRow(uint32_t id);
// The row of an id whatever the level, or null.
const CapabilityItemRow* CapabilityRowOf(uint32_t id);

// The body of id 0: the bitmap of the available status items; the size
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

// The procedures of the rows (caps_items.cpp, caps_colour.cpp).
int32_t CapsAlwaysOne(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsOffered(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsPresent(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsUsable(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsAllowedValues(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsShownList(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsTextLimit(PrinterContext* ctx, uint32_t id, void* buffer);
int32_t CapsItem(PrinterContext* ctx, uint32_t id, void* buffer);        // ids 1-120 with their own logic
int32_t CapsLateItem(PrinterContext* ctx, uint32_t id, void* buffer);    // ids 121-144
int32_t CapsRangeLimit(PrinterContext* ctx, uint32_t id, void* buffer);  // ids 131-144
int32_t CapsColourItem(PrinterContext* ctx, uint32_t id, void* buffer);  // ids 257-282
int32_t CapsSpecialItem(PrinterContext* ctx, uint32_t id, void* buffer); // 0x30000, 0x40000, 0x50000

// ---- the all-capabilities record ----------------------------------------------
inline constexpr uint32_t kCapsGatherAll = 0x80000001u;
inline constexpr uint32_t kCapsFreeAll = 0x80000002u;
inline constexpr size_t kAllCapabilitiesSize = 1232;
// The record's address as a 32-bit value (the record lies below 4 GB), or 0.
int32_t GatherAllCapabilities(int32_t handle);
// 1 when freed (or null); 0 for an address this module did not hand out.
int32_t FreeAllCapabilities(void* record);
// Records handed out and not yet freed (tests).
int LiveCapabilityRecords();

}  // namespace vimbar
