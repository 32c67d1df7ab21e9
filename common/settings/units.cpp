// Units, derived values and state predicates.
#include "common/settings/units.h"

#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/rulemods/free_size_module.h"
#include "common/rules/capability_queries.h"
#include "common/context/printer_data.h"
#include "common/devmode/allowed_tables.h"
#include "common/devmode/paper_geometry.h"
#include "common/model/loaded.h"
#include "common/model/model_records.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "common/persist/user_lists.h"
#include "platform/win32.h"

namespace core {

namespace {

// Unit kind: bit 0 selects 0.1 mm, else bit 1 selects 0.01 inch.
int UnitOf(int kind) { return (kind & 1) ? 1 : (kind & 2) ? 2 : 0; }

// n counts dots at 1200 per inch. An inch is 254 tenths of a millimetre or 100 hundredths of an
// inch, so unit 1 scales by 254/1200 and unit 2 divides by 12. Both truncate: 1200 dots give 254
// in unit 1 and 100 in unit 2.
uint64_t LengthOfDots(int unit, uint64_t n) { return unit == 1 ? n * 254 / 1200 : n / 12; }
uint64_t DotsOfLength(int unit, uint64_t i) { return unit == 1 ? i * 1200 / 254 : i * 12; }

// Unit 1 (0.1 mm) for a metric context, else unit 2 (0.01 inch). These are the same codes UnitOf
// returns, so the result can be passed on as a unit kind.
int DisplayUnit(PrinterContext* ctx) { return IsMetricUnit(ctx) ? 1 : 2; }

// A charset number and the code that GetAnsiCharsetCode reports for it.
struct CharsetCode {
    unsigned charset;
    int code;
};
// Searched front to back, so the first row wins. Two charsets share code 13, and a charset missing
// from the list yields 0.
constexpr CharsetCode kCharsets[] = {
    {128, 1}, {0, 2}, {238, 3}, {161, 4}, {204, 5}, {162, 6}, {186, 7},
    {134, 8}, {136, 9}, {177, 10}, {178, 11}, {222, 12}, {130, 13}, {129, 13},
};

// Compares at most two characters, folding only ASCII capitals. A string that ends early matches
// only a string that ends at the same place, and after two characters both must end. "US" equals
// "us", but "usa" does not equal "us".
bool SameCode(const WCHAR* a, const WCHAR* b) {
    for (int i = 0; i < 2; ++i) {
        WCHAR x = a[i], y = b[i];
        if (x >= TEXT('A') && x <= TEXT('Z')) x = WCHAR(x + 32);
        if (y >= TEXT('A') && y <= TEXT('Z')) y = WCHAR(y + 32);
        if (x != y) return false;
        if (x == 0) return true;
    }
    return a[2] == 0 && b[2] == 0;
}

// The two characters before the extension's dot, or null.
const WCHAR* CodeBeforeExtension(const WCHAR* fileName, WCHAR code[3]) {
    // A null name, a name without a dotted extension, or fewer than two characters before the dot
    // all yield null. For "xyzab.ext" the code is "ab", written into the caller's three-character
    // buffer.
    if (!fileName) return nullptr;
    int extLen = 0;
    const WCHAR* ext = FindExtension(fileName, &extLen);
    const WCHAR* base = FileNamePart(fileName);
    if (!ext || !base || ext == base || ext[-1] != TEXT('.')) return nullptr;
    const WCHAR* dot = ext - 1;
    if (dot - base < 2) return nullptr;
    code[0] = dot[-2];
    code[1] = dot[-1];
    code[2] = 0;
    return code;
}

}  // namespace

// Computes a*c/b exactly, as floor(a/b)*c plus floor((a%b)*c/b). This way the remainder product
// always fits in 64 bits. A zero b or c gives 0, and the result is cut to 32 bits. Example:
// ScaleValue(100, 254, 1200) = 0 + 120000/254 = 472.
uint32_t ScaleValue(uint32_t a, uint32_t b, uint32_t c) {
    if (b == 0 || c == 0) return 0;
    uint64_t q = a / b, r = a % b;
    return uint32_t(q * c + r * c / b);
}

// Converts a length to dots at 1200 per inch. It then steps down to the nearest even count whose
// length does not exceed the input, and finally rescales to resolution. Unit 1, length 100: n =
// 472 (even, back to 99 ≤ 100), which gives 236 dots at 600. A unit kind with neither bit set
// gives 0.
uint32_t LengthToDots(int unitKind, uint32_t length, uint32_t resolution) {
    int unit = UnitOf(unitKind);
    if (!unit) return 0;
    uint64_t n = unit == 1 ? ScaleValue(length, 254, 1200) : uint64_t(length) * 12;
    while (n > 0 && (LengthOfDots(unit, n) > length || (n & 1))) --n;
    return ScaleValue(uint32_t(n), 1200, resolution);
}

// Rescales dots to 1200 per inch, then rounds the truncated length up to the smallest length whose
// dots reach that count. Unit 1, 236 dots at 600: c = 472, i starts at 99 (467 dots < 472) and
// ends at 100. This undoes LengthToDots.
uint32_t DotsToLength(int unitKind, uint32_t dots, uint32_t resolution) {
    int unit = UnitOf(unitKind);
    if (!unit) return 0;
    uint64_t c = ScaleValue(dots, resolution, 1200);
    uint64_t i = LengthOfDots(unit, c);
    while (DotsOfLength(unit, i) < c && i < 0xFFFFFFFFu) ++i;
    return uint32_t(i);
}

// Truncates toward zero; 600 dots at 600 per inch give 254. A zero resolution gives 0 rather than
// dividing.
int32_t DotsToTenthMm(int32_t a, int32_t resolution) {
    if (resolution == 0) return 0;
    return int32_t(int64_t(a) * 254 / resolution);
}

int32_t TenthMmToDots(int32_t a, int32_t resolution) { return int32_t(int64_t(a) * resolution / 254); }

// Returns -1 when c is 0, which RecomputePaperAndScale reads as "no ratio". The product is formed
// in 64 bits before dividing.
int32_t ScaleRatio(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    return int32_t(int64_t(a) * b / c);
}

namespace {

// Dots as a length of the unit and back, sign kept.
int32_t LengthOfDotsInUnit(int unit, int32_t dots) {
    // Takes the magnitude through unsigned arithmetic so INT32_MIN does not overflow. It converts
    // at 1200 per inch, so dots here are always 1200-per-inch dots, and then restores the sign.
    uint32_t magnitude = dots < 0 ? 0u - uint32_t(dots) : uint32_t(dots);
    int32_t r = int32_t(DotsToLength(unit, magnitude, 1200));
    return dots < 0 ? -r : r;
}
int32_t DotsOfLengthInUnit(int unit, int32_t length) {
    uint32_t magnitude = length < 0 ? 0u - uint32_t(length) : uint32_t(length);
    int32_t r = int32_t(LengthToDots(unit, magnitude, 1200));
    return length < 0 ? -r : r;
}

}  // namespace

// A value of 0 in setting 171 counts as metric.
int IsMetricUnit(PrinterContext* ctx) { return uint32_t(GetSettingValue(ctx, 171)) == 0; }

// With a nonzero id, the setting's option value replaces the dots argument. With id 0, the given
// dots are converted.
int32_t GetLengthInUserUnit(PrinterContext* ctx, uint16_t id, int32_t dots) {
    if (id) dots = int32_t(uint32_t(GetSettingOptionValue(ctx, id)));
    return LengthOfDotsInUnit(DisplayUnit(ctx), dots);
}

// Returns the dots even when id is 0 and nothing is written.
int32_t SetLengthFromUserUnit(PrinterContext* ctx, uint16_t id, int32_t length) {
    int32_t r = DotsOfLengthInUnit(DisplayUnit(ctx), length);
    if (id) SetSettingOptionValue(ctx, id, uint32_t(r));
    return r;
}

namespace {

// A range in dots as lengths of the unit, rounded inward: the ends never
// stand for a length outside the range.
void RangeInUnit(int unit, int32_t lo, int32_t hi, int32_t* minimum, int32_t* maximum) {
    // LengthOfDotsInUnit rounds up, so the upper end may stand for more than hi and is stepped
    // back one. Unit 2, hi 1205: 101 converts back to 1212 > 1205, so the maximum becomes 100. The
    // lower end gets the mirror check.
    int32_t e = LengthOfDotsInUnit(unit, hi);
    if (DotsOfLengthInUnit(unit, e) > hi) --e;
    int32_t d = LengthOfDotsInUnit(unit, lo);
    if (DotsOfLengthInUnit(unit, d) < lo) ++d;
    if (minimum) *minimum = d;
    if (maximum) *maximum = e;
}

}  // namespace

int GetCustomSizeLimits(PrinterContext* ctx, uint16_t id, int32_t* minimum, int32_t* maximum) {
    return GetCustomSizeLimitsInUnit(ctx, id, DisplayUnit(ctx), minimum, maximum);
}

// Handles only the free-size width and length settings; any other id returns 0 and leaves the
// outputs unset. The model's default numbers are taken as dots at 1200 per inch.
int GetCustomSizeLimitsInUnit(PrinterContext* ctx, uint16_t id, int unitKind, int32_t* minimum, int32_t* maximum) {
    const int unit = UnitOf(unitKind);
    if (!unit) return 0;
    int minSlot, maxSlot;
    if (id == sid::wdmFreeSizeWidth) {
        minSlot = kDefMinCustomWidth;
        maxSlot = kDefMaxCustomWidth;
    } else if (id == sid::wdmFreeSizeLength) {
        minSlot = kDefMinCustomLength;
        maxSlot = kDefMaxCustomLength;
    } else {
        return 0;
    }
    RangeInUnit(unit, int32_t(DefaultNumber(ctx, minSlot)), int32_t(DefaultNumber(ctx, maxSlot)), minimum, maximum);
    return 1;
}

void GetCustomSizeRange(PrinterContext* ctx, ControlDescriptor* control, int32_t* minimum, int32_t* maximum) {
    if (!ctx) return;
    // The page is the low 16 bits of the active dialog id. A null context leaves the outputs
    // unset.
    GetCustomSizeRangeOnPage(ctx, uint16_t(ctx->activeDialogId & 0xFFFF), control, minimum, maximum);
}

void GetCustomSizeRangeOnPage(PrinterContext* ctx, uint16_t pageId, ControlDescriptor* control, int32_t* minimum,
                              int32_t* maximum) {
    // The free-size module fills its maximum first and its minimum second, hence &hi before &lo.
    // Its dots are converted with id 0, so no setting is read.
    int32_t lo = 0, hi = 0;
    if (GetFreeSizeControlRangeOnPage(ctx, pageId, control, &hi, &lo)) {
        if (minimum) *minimum = GetLengthInUserUnit(ctx, 0, lo);
        if (maximum) *maximum = GetLengthInUserUnit(ctx, 0, hi);
        return;
    }
    // The numeric range of the feature bound to the control (the feature of
    // the control's symbol) in the model description.
    if (!ctx || !control) return;
    const SettingDescriptor* d = FindSettingBySymbolId(ctx->settingTable, uint16_t(control->symbol));
    const FeatureNode* feature = d ? GetFeature(uint16_t(d->id), ctx) : nullptr;
    if (!feature || TypeShape(feature->type) != kTypeNumeric || !feature->optionData) return;
    const auto* range = static_cast<const NumericValueBlock*>(feature->optionData);
    RangeInUnit(DisplayUnit(ctx), range->minimum, range->maximum, minimum, maximum);
}

// The load status lives in the work area. Without a work area, a set is dropped and a get returns
// 0.
void SetLoadStatus(PrinterContext* ctx, uint32_t status) {
    if (ctx && ctx->workArea) ctx->workArea->loadStatus = status;
}
uint32_t GetLoadStatus(const PrinterContext* ctx) { return (ctx && ctx->workArea) ? ctx->workArea->loadStatus : 0; }

// Zero clears the whole word. Any bit in the low half replaces the previous low half, while high
// bits accumulate. Example: 0x00010002 raised by 0x4 becomes 0x00010004, and by 0x00020000 becomes
// 0x00030002. The new word is returned.
uint32_t RaiseChangeFlags(PrinterContext* ctx, uint32_t bits) {
    if (!ctx || !ctx->workArea) return 0;
    uint32_t& w = ctx->workArea->changeWord;
    if (bits == 0) {
        w = 0;
    } else {
        if (bits & 0xFFFFu) w &= ~0xFFFFu;
        w |= bits;
    }
    return w;
}

uint32_t GetChangeFlags(const PrinterContext* ctx) { return (ctx && ctx->workArea) ? ctx->workArea->changeWord : 0; }

// When the mask holds any of the top four bits, the same bits are also cleared in every history
// change word.
void ClearChangeFlags(PrinterContext* ctx, uint32_t bits) {
    if (!ctx || !ctx->workArea) return;
    ctx->workArea->changeWord &= ~bits;
    if (bits & 0xF0000000u)
        for (uint32_t& h : ctx->workArea->historyChangeWords) h &= ~bits;
}

// A module answering 1 picks the first paper of the pair; no answer leaves 0. The pair depends on
// IsLetterRegion.
int GetRegionalStandardPaper(PrinterContext* ctx) {
    int64_t answer = 0;
    DispatchModuleEvent(ctx, kEventRegionalPaper, &answer);
    bool small = answer == 1;
    if (IsLetterRegion(ctx)) return small ? 1 : 3;
    return small ? 9 : 8;
}

// Both settings 242 and 172 must be nonzero, and a value of 1 in setting 365 inverts the result.
int IsLetterRegion(PrinterContext* ctx) {
    int r = GetSettingInt(ctx, 242) != 0 && GetSettingInt(ctx, 172) != 0;
    return GetSettingInt(ctx, 365) == 1 ? !r : r;
}

// Every test must pass in this order. Bit 3 of setting 348 must be set and setting 383 nonzero.
// The output paper must lie from the job's paper to the last regional entry. The method must not
// be 5 or 7. Scaling in setting 55 needs scale type 2. Finally, the job's paper must not already
// be the regional one.
int ShouldFitToRegionalPaper(PrinterContext* ctx) {
    if (!(GetSettingInt(ctx, 348) & 8) || GetSettingInt(ctx, 383) == 0) return 0;
    int32_t out = GetSettingInt(ctx, sid::rdmOutPaperSize);
    if (out < kOutPaperOfJob || out > kOutPaperRegionalLast) return 0;
    int32_t method = GetSettingInt(ctx, 209);
    if (method == 5 || method == 7) return 0;
    if (GetSettingInt(ctx, 55) && GetSettingInt(ctx, 87) != 2) return 0;
    uint32_t paper = uint32_t(GetSettingValue(ctx, sid::dmPaperSize));
    if (int32_t(paper) == GetRegionalStandardPaper(ctx)) return 0;
    return IsPaperInStandardSizeList(ctx, paper);
}

// The job's paper becomes the regional paper only when ShouldFitToRegionalPaper agrees. Any
// regional entry maps to the regional paper, and any other output paper is returned as stored.
int GetEffectivePaperSize(PrinterContext* ctx) {
    int32_t p = GetSettingInt(ctx, sid::rdmOutPaperSize);
    if (p == kOutPaperOfJob) return ShouldFitToRegionalPaper(ctx) ? GetRegionalStandardPaper(ctx) : GetSettingInt(ctx, sid::dmPaperSize);
    if (p >= kOutPaperRegionalFirst && p <= kOutPaperRegionalLast) return GetRegionalStandardPaper(ctx);
    return p;
}

void RecomputePaperAndScale(PrinterContext* ctx, int kind) {
    if (!ctx) return;
    // Kind 1 reapplies the job and output papers and then the zoom. Kinds 3 and 4 load a free
    // size, and other kinds do nothing.
    if (kind == 1) {
        ApplyPaperSizeByOrientation(uint32_t(GetSettingValue(ctx, sid::dmPaperSize)), 8, ctx, ctx->devmode);
        int32_t out = GetSettingInt(ctx, sid::rdmOutPaperSize);
        bool regional = out >= kOutPaperRegionalFirst && out <= kOutPaperRegionalLast;
        ApplyOutputPaperSizeByOrientation(uint32_t(regional ? GetRegionalStandardPaper(ctx) : out), 46, ctx,
                                          ctx->devmode);
        bool scaleOn = GetSettingInt(ctx, 55) != 0;
        int32_t scaleType = GetSettingInt(ctx, 87);
        // The zoom is the smaller valid percentage of target to source. 2100/2970 and 2970/4200
        // both give 70, which is written to both 89 and 90.
        if (regional || (GetSettingInt(ctx, 55) == 1 && scaleType == 2)) {
            auto opt = [&](uint16_t id) { return int32_t(uint32_t(GetSettingOptionValue(ctx, id))); };
            int32_t w = ScaleRatio(opt(48), 100, opt(41));
            int32_t l = ScaleRatio(opt(47), 100, opt(40));
            // A paper without source dimensions gives no ratio (-1): leave the zoom alone.
            int32_t zoom = (w < 0) ? l : (l < 0) ? w : (w < l ? w : l);
            if (zoom >= 0) {
                SetSettingOptionValue(ctx, 89, uint32_t(zoom));
                SetSettingOptionValue(ctx, 90, uint32_t(zoom));
            }
        } else if (out == kOutPaperOfJob && !(scaleOn && scaleType != 2)) {
            SetSettingOptionValue(ctx, 89, 100);
            SetSettingOptionValue(ctx, 90, 100);
        }
    } else if (kind == 3 || kind == 4) {
        int32_t paper = GetSettingInt(ctx, kind == 3 ? 8 : 46);
        // Papers 384 to 393 are free sizes 0 to 9 in the free-size store.
        if (paper >= 384 && paper <= 393) LoadFreeSize(ctx, paper - 384);
    }
}

int GetAnsiCharsetCode() {
    CHARSETINFO info{};
    // With TCI_SRCCODEPAGE the code page is passed in the pointer's value. A failure or an
    // unlisted charset yields 0.
    if (!TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(GetACP())), &info, TCI_SRCCODEPAGE))
        return 0;
    for (const auto& c : kCharsets)
        if (c.charset == info.ciCharset) return c.code;
    return 0;
}

void StoreAnsiCharsetCode(PrinterContext* ctx, uint16_t id) { SetSettingValue(ctx, id, uint32_t(GetAnsiCharsetCode())); }

// Bit 0 stores the code into setting 613 and bit 1 into setting 614.
void SetAuthCharsetSettings(PrinterContext* ctx, uint32_t flags) {
    if (flags & 1) StoreAnsiCharsetCode(ctx, 613);
    if (flags & 2) StoreAnsiCharsetCode(ctx, 614);
}

void ReadDriverId(PrinterContext* ctx) {
    const WCHAR* path = GetDriverIniPath(ctx);
    int id = 0;
    // The ini is read only when the path's second character is a colon. Otherwise setting 684 is
    // still written, with 0.
    if (path && path[0] && path[1] == TEXT(':')) id = IniReadInt(GetDriverName(ctx), TEXT("DriverID"), 0, path);
    SetSettingValue(ctx, 684, uint32_t(id));
}

int IsValidNameChar(uint16_t c, int kind) {
    // The printable range ends before 256 with the wide-name switch on, else before 127.
    unsigned limit = IsFeatureEnabled(kSwitchWideNameCharacters) ? 256 : 127;
    bool printable = c >= 32 && c < limit;
    if (kind == 1) {
        // Kind 1 also admits code 8 but rejects code 34, and rejects 58 unless the switch is on.
        // Kind 2 admits the printable range plus code 8, and any other kind admits nothing.
        if (!(printable || c == 8) || c == 34) return 0;
        if (!IsFeatureEnabled(kSwitchWideNameCharacters) && c == 58) return 0;
        return 1;
    }
    if (kind == 2) return printable || c == 8;
    return 0;
}

int IsDefaultLocked(PrinterContext* ctx) { return GetSettingValue(ctx, 10418) != 0; }
int IsTrayLocked(PrinterContext* ctx) { return GetSettingValue(ctx, 10419) != 0; }
int IsMediaLocked(PrinterContext* ctx) { return GetSettingValue(ctx, 10420) != 0; }
int IsNupKindLocked(PrinterContext* ctx) { return GetSettingValue(ctx, 10421) != 0; }
int IsNupKindAllLocked(PrinterContext* ctx) { return GetSettingValue(ctx, 10422) != 0; }
// The duplex lock holds only while the printer has a duplex option.
int IsDuplexLocked(PrinterContext* ctx) {
    return GetSettingValue(ctx, sid::rdmLock000InfoBitDuplex) != 0 && HasDuplexOption(ctx);
}
int IsPrintTypeLocked(PrinterContext* ctx) { return GetSettingValue(ctx, 10424) != 0; }
int IsResolutionLocked(PrinterContext* ctx) { return GetSettingValue(ctx, 10425) != 0; }
int IsColorLocked(PrinterContext* ctx) { return GetSettingValue(ctx, 10426) != 0; }
int IsHeaderFooterLocked(PrinterContext* ctx) { return GetSettingValue(ctx, 10427) != 0; }

// Maps a setting to the lock setting that guards it, or 0. 10418 and 10422 are never returned, so
// they lock nothing through IsSettingLocked.
uint16_t LockBitOfSetting(uint16_t id) {
    switch (id) {
        case 13: return 10419;  // dmDefaultSource
        case 54: return 10420;  // rdmMediaType
        case 56:                // rdmFuncSelectNup
        case 91:                // rdmNUPPOSTKind
        case 92: return 10421;  // rdmNUPType
        case 58:                // rdmFuncSelectDuplex
        case 94: return 10423;  // rdmDuplexType
        case 209: return 10424;  // rdmPrnMethod
        case 38:                 // rdmDstResolutionW
        case 39:                 // rdmDstResolutionH
        case 152: return 10425;  // rdmDstResolutionBoth
        case 15:                 // dmColor
        case 697: return 10426;  // rdmColor
        case 67:                 // rdmFuncSelectMargin and the header and footer
        case 100:
        case 101:
        case 102:
        case 108:
        case 109:
        case 111:
        case 112:
        case 113:
        case 114:
        case 115:
        case 116:
        case 1009: return 10427;  // wdmHFFont
        default: return 0;
    }
}

int IsLockHolding(PrinterContext* ctx, uint16_t lockBit) {
    // Routed through IsDuplexLocked so that the duplex-option test applies.
    if (lockBit == sid::rdmLock000InfoBitDuplex) return IsDuplexLocked(ctx);
    return GetSettingValue(ctx, lockBit) != 0 ? 1 : 0;
}

int IsSettingLocked(PrinterContext* ctx, uint16_t id) {
    const uint16_t bit = LockBitOfSetting(id);
    return bit && IsLockHolding(ctx, bit) ? 1 : 0;
}

// A locked setting may be replaced only when it is 91, setting 10422 is set, and the value is 1 to
// 4. With those, value 3 passes and value 5 does not.
int MayReplaceLockedValue(PrinterContext* ctx, uint16_t id, uint64_t value) {
    if (!IsSettingLocked(ctx, id)) return 1;
    return id == 91 && IsNupKindAllLocked(ctx) && value >= 1 && value <= 4 ? 1 : 0;  // rdmNUPPOSTKind
}

// Every setting with a lock bit except 114.
int IsLockMarkRestored(uint16_t id) { return LockBitOfSetting(id) != 0 && id != 114 ? 1 : 0; }

int IsAnyLockSet(PrinterContext* ctx) {
    // Scans the sixteen lock settings 10418 to 10433.
    for (uint16_t id = 10418; id <= 10433; ++id)
        if (GetSettingValue(ctx, id)) return 1;
    return 0;
}

int IsDecimalCommaLanguage(PrinterContext* ctx) {
    int32_t id = GetSettingInt(ctx, 169);
    // Language ids 2 to 15 and 21 of setting 169.
    return (id >= 2 && id <= 15) || id == 21;
}

int LanguageIdOfCode(const WCHAR* code) {
    // Null, empty or unknown codes give 1. The table ends at id 0xFFFF, and the first row whose
    // code matches under SameCode wins.
    if (!code || !code[0]) return 1;
    for (const LanguageEntry* e = GetLanguageTable(); e->id != 0xFFFF; ++e)
        if (SameCode(e->code, code)) return e->id;
    return 1;
}

const WCHAR* LanguageCodeOfId(int id) {
    for (const LanguageEntry* e = GetLanguageTable(); e->id != 0xFFFF; ++e)
        if (e->id == id) return e->code;
    return TEXT("us");
}

const WCHAR* CanonicalLanguageCode(const WCHAR* code) {
    // Returns the table's own spelling of the code, or "us" when none matches.
    if (!code || !code[0]) return TEXT("us");
    for (const LanguageEntry* e = GetLanguageTable(); e->id != 0xFFFF; ++e)
        if (SameCode(e->code, code)) return e->code;
    return TEXT("us");
}

int IsKnownLanguageId(int id) {
    for (const LanguageEntry* e = GetLanguageTable(); e->id != 0xFFFF; ++e)
        if (e->id == id) return 1;
    return 0;
}

int GetLanguageLangIds(int id, int* sublanguage) {
    if (sublanguage) *sublanguage = 0;
    for (const LanguageEntry* e = GetLanguageTable(); e->id != 0xFFFF; ++e) {
        // Matches on the low byte of the id. The sublanguage is written only for a row that has
        // one, and no match gives 0 for both.
        if ((e->id & 0xFF) != (id & 0xFF)) continue;
        if (sublanguage && e->sublanguage) *sublanguage = e->sublanguage;
        return e->primary & 0xFF;
    }
    return 0;
}

int LanguageIdOfFileName(const WCHAR* fileName) {
    WCHAR code[3];
    // A name without a usable code gives 1, the same default as an unknown code.
    if (!CodeBeforeExtension(fileName, code)) return 1;
    return LanguageIdOfCode(code);
}

const WCHAR* LanguageCodeOfFileName(const WCHAR* fileName) {
    WCHAR code[3];
    if (!CodeBeforeExtension(fileName, code)) return TEXT("us");
    return CanonicalLanguageCode(code);
}

const WCHAR* GetLanguageCode(PrinterContext* ctx) { return LanguageCodeOfId(GetSettingInt(ctx, sid::rdmLanguageID)); }

int GetHelpFileLanguageId(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 1;
    WCHAR* scratch = ctx->workArea->textScratch;
    // The help file name goes into the work area's shared scratch, with two bytes fewer than the
    // scratch holds offered to GetHelpFileName.
    if (!GetHelpFileName(reinterpret_cast<BYTE*>(scratch), sizeof ctx->workArea->textScratch - 2, ctx)) return 1;
    return LanguageIdOfFileName(scratch);
}

const WCHAR* GetHelpFileLanguageCode(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return TEXT("us");
    WCHAR* scratch = ctx->workArea->textScratch;
    if (!GetHelpFileName(reinterpret_cast<BYTE*>(scratch), sizeof ctx->workArea->textScratch - 2, ctx)) return TEXT("us");
    // The code returned points into the language table or a literal, never into the scratch, so it
    // survives the next use of the scratch.
    return LanguageCodeOfFileName(scratch);
}

}  // namespace core
