// Font lists of the model description as fixed-size records: the device
// fonts, the font cartridges and the TrueType substitution table. The caller
// keeps them in the printer's data, so the records are stored blobs: their
// sizes and offsets below are part of that format (little-endian, WCHAR is
// 16 bits on both targets).
//
// Names are the model's 8-bit texts converted with the ANSI code page, at
// most 31 characters and a terminating zero; the unused characters are zero.
// Lists are allocated with AllocZeroed and freed by the caller (FreeMemory).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/context/context.h"

namespace core {

inline constexpr int kFontNameChars = 32;

// A device font or font cartridge (68 bytes).
struct FontListRecord {
    int32_t id;
    WCHAR name[kFontNameChars];
};
static_assert(sizeof(FontListRecord) == 68);
static_assert(offsetof(FontListRecord, name) == 4);

// A TrueType face and the device font that stands in for it (128 bytes).
struct FontSubstitutionRecord {
    WCHAR face[kFontNameChars];
    WCHAR device[kFontNameChars];
};
static_assert(sizeof(FontSubstitutionRecord) == 128);
static_assert(offsetof(FontSubstitutionRecord, device) == 64);

// The DeviceFonts and FontCartridge tables. Without a model description:
// null, *count untouched. An empty table or no memory: null, *count 0.
// Otherwise one record per entry, and *count their number. A table that
// reaches outside the image ends where it leaves it: only entries wholly
// inside the image, up to the first missing one, are listed.
FontListRecord* GetDeviceFontList(PrinterContext* ctx, uint32_t* count);
FontListRecord* GetFontCartridgeList(PrinterContext* ctx, uint32_t* count);

// The TrueType substitution pairs of the first FontTbl feature (type word
// exactly FontTbl): its first option with a nonzero pair count. None, no
// model description or no memory: null, *count untouched.
FontSubstitutionRecord* GetFontSubstitutionList(PrinterContext* ctx, uint32_t* count);

}  // namespace core
