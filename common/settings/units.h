// Units, derived values and state predicates over the setting values: the
// context change word, length conversions between the display unit and
// 1200-dpi dots, custom paper-size limits, the regional paper, character-set
// codes, the driver id, input filters, administrator lock predicates and the
// language-table lookups.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

struct ControlDescriptor;

// ---- arithmetic ------------------------------------------------------------------
// a * c / b without overflow; 0 when b or c is 0.
uint32_t ScaleValue(uint32_t a, uint32_t b, uint32_t c);
// Unit kind 1: 0.1 mm, 2: 0.01 inch (bit 0 tested first); any other kind gives 0.
// The largest even 1200-dpi count not longer than the length, scaled to resolution.
uint32_t LengthToDots(int unitKind, uint32_t length, uint32_t resolution);
// The smallest length whose 1200-dpi dot count reaches the dots.
uint32_t DotsToLength(int unitKind, uint32_t dots, uint32_t resolution);
int32_t DotsToTenthMm(int32_t a, int32_t resolution);
int32_t TenthMmToDots(int32_t a, int32_t resolution);
// a * b / c in signed 32-bit arithmetic; -1 when c is 0.
int32_t ScaleRatio(int32_t a, int32_t b, int32_t c);

// ---- display unit -------------------------------------------------------------------
int IsMetricUnit(PrinterContext* ctx);
// Dots (of setting id when nonzero) in the display unit, sign kept.
int32_t GetLengthInUserUnit(PrinterContext* ctx, uint16_t id, int32_t dots);
// A display-unit length in dots, sign kept; stored into setting id when nonzero.
int32_t SetLengthFromUserUnit(PrinterContext* ctx, uint16_t id, int32_t length);
// Limits of wdmFreeSizeWidth (937) and wdmFreeSizeLength (938) in the display
// unit, rounded inward; 0 (outputs untouched) for any other id.
int GetCustomSizeLimits(PrinterContext* ctx, uint16_t id, int32_t* minimum, int32_t* maximum);
// The same limits in unit kind 1 (0.1 mm) or 2 (0.01 inch), whatever the
// display unit; 0 also for another unit kind.
int GetCustomSizeLimitsInUnit(PrinterContext* ctx, uint16_t id, int unitKind, int32_t* minimum, int32_t* maximum);
// Range of a custom-size control in the display unit: the custom-size rules'
// range of the control when they give one, else the numeric range of the
// control's feature in the model description, rounded inward; without either
// the outputs are untouched.
void GetCustomSizeRange(PrinterContext* ctx, ControlDescriptor* control, int32_t* minimum, int32_t* maximum);
// The same with the custom-size rules' range of the control on the given
// page (1017 or 1041) instead of the active dialog.
void GetCustomSizeRangeOnPage(PrinterContext* ctx, uint16_t pageId, ControlDescriptor* control, int32_t* minimum,
                              int32_t* maximum);

// ---- load status and change word ----------------------------------------------------
void SetLoadStatus(PrinterContext* ctx, uint32_t status);
uint32_t GetLoadStatus(const PrinterContext* ctx);
uint32_t RaiseChangeFlags(PrinterContext* ctx, uint32_t bits);
uint32_t GetChangeFlags(const PrinterContext* ctx);
void ClearChangeFlags(PrinterContext* ctx, uint32_t bits);

// ---- paper -------------------------------------------------------------------------
// Output-paper values of rdmOutPaperSize that are no paper id: the job's own
// paper, and the four that take the region's standard paper.
inline constexpr int32_t kOutPaperOfJob = 1024;
inline constexpr int32_t kOutPaperRegionalFirst = 1025;
inline constexpr int32_t kOutPaperRegionalLast = 1028;

int ShouldFitToRegionalPaper(PrinterContext* ctx);
int IsLetterRegion(PrinterContext* ctx);
int GetEffectivePaperSize(PrinterContext* ctx);
int GetRegionalStandardPaper(PrinterContext* ctx);
void RecomputePaperAndScale(PrinterContext* ctx, int kind);

// ---- character sets and ids ---------------------------------------------------------
int GetAnsiCharsetCode();
void StoreAnsiCharsetCode(PrinterContext* ctx, uint16_t id);
void SetAuthCharsetSettings(PrinterContext* ctx, uint32_t flags);
void ReadDriverId(PrinterContext* ctx);
// kind 1: user name, 2: code.
int IsValidNameChar(uint16_t c, int kind);

// ---- administrator locks ---------------------------------------------------------------
int IsAnyLockSet(PrinterContext* ctx);
int IsDefaultLocked(PrinterContext* ctx);
int IsTrayLocked(PrinterContext* ctx);
int IsMediaLocked(PrinterContext* ctx);
int IsNupKindLocked(PrinterContext* ctx);
int IsNupKindAllLocked(PrinterContext* ctx);
// The duplex lock holds only on a printer whose data says its duplex unit is
// installed (rdmSourceOptionTypeDuplex): without the unit the rules print
// every job one-sided, so a lock set before the unit went forces nothing and
// holds no setting. Its bit (rdmLock000InfoBitDuplex) stays as it was stored.
int IsDuplexLocked(PrinterContext* ctx);
int IsPrintTypeLocked(PrinterContext* ctx);
int IsResolutionLocked(PrinterContext* ctx);
int IsColorLocked(PrinterContext* ctx);
int IsHeaderFooterLocked(PrinterContext* ctx);
// The lock bit (10419-10427) of the group a setting belongs to: the tray,
// media, N-up kind (rdmFuncSelectNup, rdmNUPPOSTKind, rdmNUPType), duplex,
// print type, colour, resolution and header-and-footer settings; 0 for any
// other setting.
uint16_t LockBitOfSetting(uint16_t id);
// 1 while the group of the setting is locked.
int IsSettingLocked(PrinterContext* ctx, uint16_t id);
// 1 when the lock of the bit holds: its bit is set (for the duplex bit, as
// IsDuplexLocked says).
int IsLockHolding(PrinterContext* ctx, uint16_t lockBit);
// Whether a stored value from a file or a cache may replace the setting's
// current one under the locks: its group is unlocked, or it is an N-up kind
// of 1 to 4 while the N-up kind is locked for all kinds.
int MayReplaceLockedValue(PrinterContext* ctx, uint16_t id, uint64_t value);
// Whether lifting a lock gives a saved file its own value back from the lock
// mark (key + "Lock") kept beside the locked value: every setting of a lock
// group but rdmHFString, whose locked text stays.
int IsLockMarkRestored(uint16_t id);

// ---- languages -----------------------------------------------------------------------
int IsDecimalCommaLanguage(PrinterContext* ctx);
int LanguageIdOfCode(const WCHAR* code);
const WCHAR* LanguageCodeOfId(int id);
const WCHAR* CanonicalLanguageCode(const WCHAR* code);
int IsKnownLanguageId(int id);
// Primary language id of the row (0 when absent); sublanguage through out.
int GetLanguageLangIds(int id, int* sublanguage);
int LanguageIdOfFileName(const WCHAR* fileName);
const WCHAR* LanguageCodeOfFileName(const WCHAR* fileName);
const WCHAR* GetLanguageCode(PrinterContext* ctx);
int GetHelpFileLanguageId(PrinterContext* ctx);
const WCHAR* GetHelpFileLanguageCode(PrinterContext* ctx);

}  // namespace core
