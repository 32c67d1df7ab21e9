// Capability queries: what the printer can do, as the device-capabilities
// entry point and the application interface report it, answered from the
// context's model description (options its rules hide are left out) with
// the module's DriverDefaults where the model says nothing.
//
// List queries take no capacity. They are called twice: with a null buffer
// to learn the count, then with a buffer of exactly that many entries.
// Callers must make both calls on the same context with no setting changed
// in between: the rules that hide options read the settings, so a change in
// between could change the count. On one unchanged context both calls
// answer the same count, and a call writes nothing unless it succeeds, and
// then exactly the count it returns (-1: nothing written).
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/context/hooks.h"
#include "common/rules/paper_queries.h"

namespace core {

// Module events sent before listing: the parameter is a 32-bit cell that
// starts at 0; a module that sets it nonzero has hidden options listed too.
inline constexpr uint32_t kEventListHiddenResolutions = 30;
inline constexpr uint32_t kEventListHiddenBins = 33;

// Characters per name of the device-capabilities answers.
inline constexpr int kBinNameChars = 24;
inline constexpr int kPaperNameChars = 64;

// Modes of GetResolutionList.
inline constexpr int kResolutionPairs = 0;
inline constexpr int kResolutionCodes = 1;

// ---- list queries: the count, or -1 -----------------------------------------------------
// Bin numbers (16-bit) of the shown options of the PickSlot feature of
// dmDefaultSource. The setting id is not used: the paper sources are always
// those of dmDefaultSource, whatever setting the caller names.
int GetBinNumbers(PrinterContext* ctx, uint16_t* buffer, uint16_t settingId);
// Names of the same bins, charsPerName characters each (zero-padded).
int GetBinNames(PrinterContext* ctx, WCHAR* buffer, int charsPerName, uint16_t settingId);
// Paper ids (16-bit): for dmPaperSize the shown options of its PickPage
// feature, for any other setting every option of its PickOne feature.
int GetPaperNumbers(PrinterContext* ctx, uint16_t* buffer, uint16_t settingId);
// Names of the same papers, charsPerName characters each; a user custom
// size (384-393) is named by its slot.
int GetPaperNames(PrinterContext* ctx, WCHAR* buffer, int charsPerName, uint16_t settingId);
// The name of one paper, chars characters, zero-padded: a user custom size
// (384-393) by its slot's name, any other by the resource string of its
// option value.
void GetPaperOptionName(PrinterContext* ctx, uint32_t paperId, uint32_t option, WCHAR* name, int chars);
// Whether an option of a paper list (dmPaperSize, rdmOutPaperSize) names a
// paper to offer: every paper but a user custom size (384-393), and such a
// size only while its entry holds a size of the user's, named and with both
// sides (an empty entry, deleted or never entered, is no paper). The
// entries are loaded (LoadFreeSizeSlots) by the caller. The device
// capabilities and the preferences' paper lists offer the same papers.
bool IsPaperOptionOffered(PrinterContext* ctx, uint16_t settingId, uint32_t option);
// The same answer by paper id, the one every road asks (the lists above, the
// checks of dmPaperSize and rdmOutPaperSize, the merge, the job): a paper id
// that is no user custom size is offered as far as the slots go; 384-393
// only while its entry holds a size. The entries are loaded on the way.
bool IsCustomSlotPaperOffered(PrinterContext* ctx, uint32_t paperId);
// Whether the printer has user custom sizes at all: its paper list names a
// custom slot (384-393), or the model describes no paper list, where every
// slot stands. A size added to a printer without them would be a paper no
// road takes.
bool OffersCustomSlots(PrinterContext* ctx);
// Width and length (0.1 mm) of the shown papers of dmPaperSize. Sizes are
// known for the paper feature only: any other setting answers -1.
int GetPaperSizes(PrinterContext* ctx, PaperSize* buffer, uint16_t settingId);
// The values (32-bit) of the shown options of a PickOne feature (of the N-up
// kind, those the printer offers: IsNupKindOffered).
int GetShownOptionValues(PrinterContext* ctx, int32_t* buffer, uint16_t settingId);
int GetOptionValues(PrinterContext* ctx, int32_t* buffer, uint16_t settingId);
// Resolutions of rdmDstResolutionW (or of rdmDstResolutionBoth when the
// former is Numeric): kResolutionCodes writes one 32-bit resolution code per
// entry, any other mode one (x, y) pair of 32-bit dots per inch per entry.
// Never fails: without a usable list the answer is 1 entry of the default
// resolution of DriverDefaults (600), the pair (600, 600) or the value 600.
int GetResolutionList(PrinterContext* ctx, int32_t* buffer, int mode);
// GetResolutionList in code mode. Like it, it never answers -1: a caller
// that tests for -1 gets the one entry of the default resolution instead.
int GetResolutionValues(PrinterContext* ctx, int32_t* buffer);

// ---- single answers ------------------------------------------------------------------------
// The landscape rotation of DriverDefaults (90).
int32_t GetLandscapeAngle(PrinterContext* ctx);
// The custom paper extent in 0.1 mm: the smallest for which == 4, else the
// largest, within the custom-size limits. pair (optional) receives width and
// length; the answer is length << 16 | width.
uint32_t GetPaperExtent(PrinterContext* ctx, uint16_t* pair, int which);
// The same as 32-bit width and length: largest for a nonzero flag. Always 1.
int GetPaperExtent32(PrinterContext* ctx, int32_t* pair, int largest);
// The maximum of the Numeric feature of dmCopies, else DriverDefaults (999).
int32_t GetMaxCopies(PrinterContext* ctx);
// 1 when rdmSourceOptionTypeDuplex is nonzero.
int HasDuplexOption(PrinterContext* ctx);
// 1 when the setting has a feature whose type is known (no TypeUnknown bit).
int IsFeaturePresent(PrinterContext* ctx, int ignored, uint16_t settingId);
// The range of the setting's Numeric feature: 1, else 0 (also when both
// outputs are null). Outputs are written only on success.
int GetNumericRange(PrinterContext* ctx, uint16_t settingId, int32_t* minimum, int32_t* maximum);
// {rdmScaleH; rdmScaleV} minima and maxima (16-bit pairs, each optional):
// 1, or 0 when both are null or either feature is not Numeric.
int GetScaleRange(PrinterContext* ctx, int16_t* minimumPair, int16_t* maximumPair);
// Minimum and maximum of two settings, each optional: a setting is looked at
// only when one of its outputs is given. 1, or 0 when all four are null or a
// setting looked at has no Numeric feature; nothing is written then.
// rdmMarginOdd and rdmMarginEven.
int GetBindingMarginRange(PrinterContext* ctx, int32_t* minOdd, int32_t* maxOdd, int32_t* minEven, int32_t* maxEven);
// rdmShiftMarginX and rdmShiftMarginY.
int GetShiftMarginRange(PrinterContext* ctx, int32_t* minX, int32_t* maxX, int32_t* minY, int32_t* maxY);
// rdmCreepMarginInside and rdmCreepMarginOutside.
int GetCreepMarginRange(PrinterContext* ctx, int32_t* minInside, int32_t* maxInside, int32_t* minOutside,
                        int32_t* maxOutside);

// ---- the module's resolution table -------------------------------------------------------
// The first row of the code; null for code 0 or without a table.
const ResolutionEntry* FindResolution(int16_t code);
// The code of the first row with both resolutions; 0 when x or y is 0 or none has them.
int16_t FindResolutionByDpi(int32_t xDpi, int32_t yDpi);
// The code of the first row with that x resolution; 0 when x is 0 or none has it.
int16_t FindResolutionByXDpi(int32_t xDpi);
// The code of the first row after the row of `code` with that x resolution;
// 0 when x is 0, the code has no row, or none follows.
int16_t FindNextResolutionByXDpi(int32_t xDpi, int16_t code);

}  // namespace core
