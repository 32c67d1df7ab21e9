// Status items for page layout and finishing: scaling (11), cover (12), mark
// sheet (13), N-up (14), duplex with binding margins (15), margin shift (18),
// sorting (19), staple (20), punch (21), the one-value output items (22, 23,
// 24, 27) and paper rotation with its layouts (28).
#include <cstring>
#include <initializer_list>
#include <utility>

#include "common/context/hooks.h"
#include "common/devmode/public_fields.h"
#include "common/devmode/validation.h"
#include "common/context/context.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/caps.h"
#include "exclude/status_procs.h"

namespace vimbar {

using namespace core::sid;

namespace {

// Byte offset of the on word in every record of this file. The value words sit at offsets 4, 8, 12
// and 16, and each getter returns 32.
constexpr size_t kOn = 28;

// Only an exact 1 from the rule engine counts as allowed, so every other return value refuses the
// value.
bool Allowed(PrinterContext* ctx, int16_t setting, uint32_t value) {
    return core::IsSettingValueAllowed(uint16_t(setting), int32_t(value), ctx) == 1;
}
// Settings travel as uint32_t here. Signed dot counts, such as the converted margins, pass through
// Put and Allowed as their bit pattern.
uint32_t Get(PrinterContext* ctx, int16_t setting) { return uint32_t(core::GetSettingValue(ctx, uint16_t(setting))); }
void Put(PrinterContext* ctx, int16_t setting, uint32_t value) { core::SetSettingValue(ctx, uint16_t(setting), value); }

// The revision the record is taken as (as far as the item knows it) and
// whether the current level knows it.
uint32_t RecordRevision(uint32_t item, const BYTE* record, uint32_t itemRevision, bool* levelOk) {
    // Word 0 of the record is the caller's revision. It is clamped to what the item supports, and
    // 0 is read as 1. For example, a record claiming 5 for an item that knows 2 is handled as 2.
    uint32_t r = RecordWord(record, 0);
    if (r > itemRevision) r = itemRevision;
    if (r == 0) r = 1;
    int count = 0;
    // The level test passes when the item has no revision table, when the revision lies past the
    // table's rows, or when the API level reaches the row's lowest level.
    const RevisionRow* rows = FindRevisionTable(item, &count);
    *levelOk = !rows || r >= uint32_t(count) || GetApiLevel() >= rows[r].lowestLevel;
    return r;
}
// The same for a revision asked of a get.
bool LevelKnows(uint32_t item, uint32_t revision) {
    // Uses the same test as RecordRevision, but on the revision passed to a get as it stands, with
    // no clamping and no 0-to-1 rule.
    int count = 0;
    const RevisionRow* rows = FindRevisionTable(item, &count);
    return !rows || revision >= uint32_t(count) || GetApiLevel() >= rows[revision].lowestLevel;
}

// A zero result means the item has no enabling setting, and the helpers below test it as false.
int16_t EnablingOf(uint32_t item) { return FindItemEnableSetting(item); }

// Off request: the on word 0 switches the function off and nothing else.
bool OffRequest(PrinterContext* ctx, uint32_t item, const BYTE* record) {
    const int16_t enabling = EnablingOf(item);
    // Items without an enabling setting never take the off path, even with on word 0. A nonzero on
    // word leaves the caller to do a full set.
    if (!enabling || RecordWord(record, kOn) != 0) return false;
    // Only the enabling setting is cleared. The item's type and other values keep what they held,
    // so switching the function back on restores them.
    Put(ctx, enabling, 0);
    // Duplex also mirrors the change into the public device-mode field.
    if (item == VDLX_ITEM_DUPLEX) core::DuplexToPublicField(ctx->devmode, ctx);
    return true;
}

// The check shared by items with an enabling setting: -1 without one, 1 for
// an off request, else whether the function is on.
int EnablingState(PrinterContext* ctx, uint32_t item, const BYTE* record) {
    // Callers return any nonzero state at once and compare their values only on 0. An off request
    // counts as matching without comparing anything, and a record asking for "on" while the
    // function is off is a mismatch.
    const int16_t enabling = EnablingOf(item);
    if (!enabling) return -1;
    if (RecordWord(record, kOn) == 0) return 1;
    return Get(ctx, enabling) != 0 ? 0 : -1;
}

// Record lengths are in tenths of a millimetre while the margin and shift settings hold dots. Both
// conversions pass 1200 as the resolution, so a set followed by a get may come back rounded.
int32_t TenthMmToDots(uint32_t length) { return int32_t(core::LengthToDots(1, length, 1200)); }
uint32_t DotsToTenthMm(uint32_t dots) { return core::DotsToLength(1, dots, 1200); }

// Maps an inclusive range of N-up types to the post kind that must be written with them, and the
// lowest API level that may ask for it.
struct NupKindRow {
    uint32_t first, last;
    uint32_t kind;
    int32_t level;
};
// Types are matched first row first. Type 34 gives kind 2 at any level, type 130 gives kind 11
// only from API level 15, and types in no range, such as 0 or 4, leave the kind untouched.
const NupKindRow kNupKinds[] = {
    {1, 3, 1, 0},     {33, 34, 2, 0},   {37, 38, 2, 0},   {65, 66, 3, 0},          {69, 70, 3, 0},
    {97, 98, 4, 0},   {101, 102, 4, 0}, {129, 130, 11, 15}, {161, 163, 10, 15}, {0x8001, 0x8004, 9, 0},
};
const NupKindRow* FindNupKind(uint32_t type) {
    for (const NupKindRow& r : kNupKinds)
        if (type >= r.first && type <= r.last) return &r;
    return nullptr;
}

}  // namespace

// Tries whether switching a function on with a given value would survive the setting rules, and
// undoes everything afterwards. It returns 1 at once when the function is already on, 0 with a
// general error if the snapshot cannot be allocated, and otherwise 1 only when the trial succeeds.
int TryEnableWithValue(PrinterContext* ctx, uint32_t item, int16_t enabling, int16_t setting, uint32_t value) {
    if (Get(ctx, enabling) != 0) return 1;
    // Every area of the settings buffer: the rules may change work and
    // printer settings besides the device mode.
    const size_t bytes = size_t(core::kDevmodeWorkSize);
    BYTE* saved = static_cast<BYTE*>(core::AllocZeroed(bytes));
    if (!saved) {
        SetApiError(ctx, VDLX_ERR_GENERAL);
        return 0;
    }
    // The snapshot is taken before any write, so restoring it below also undoes whatever the rules
    // changed elsewhere in the buffer.
    std::memcpy(saved, ctx->devmode, bytes);
    Put(ctx, enabling, 1);
    Put(ctx, setting, value);
    if (item == VDLX_ITEM_DUPLEX) core::DuplexToPublicField(ctx->devmode, ctx);
    // The rules may switch the enabling setting back off or change the tested value. Both outcomes
    // are caught by the test below.
    RunSettingRules(ctx, enabling);
    // Runs for every item after the rules, so the public duplex field matches whatever the rules
    // left before the merge.
    core::DuplexToPublicField(ctx->devmode, ctx);
    MergeKeepingPaperDims(ctx, nullptr);
    // Success needs the function still on after the rules and the value still allowed in that
    // state. For example, rules that force the function off give 0.
    const int result = Get(ctx, enabling) != 0 && Allowed(ctx, setting, value) ? 1 : 0;
    // The buffer is restored on both outcomes, so callers must write the real values themselves
    // after a 1.
    std::memcpy(ctx->devmode, saved, bytes);
    core::FreeMemory(saved);
    return result;
}

// ---- 11 scale ---------------------------------------------------------------------------------

int SetScaleStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    bool levelOk = false;
    const uint32_t revision = RecordRevision(item, record, 2, &levelOk);
    // The level is checked before the off test, so a record from a revision the API level does not
    // know is refused even when it only switches off.
    if (!levelOk) return -1;
    if (OffRequest(ctx, item, record)) return 1;
    const uint32_t type = RecordWord(record, 4), h = RecordWord(record, 8), v = RecordWord(record, 12),
                   centering = RecordWord(record, 16);
    // Type 1 carries a horizontal value and type 3 carries both horizontal and vertical. Every
    // value is validated before the first write, so a refused record leaves scaling as it was.
    const bool withH = type == 1 || type == 3;
    if (!Allowed(ctx, rdmScaleType, type)) return -1;
    if (withH && !Allowed(ctx, rdmScaleH, h)) return -1;
    if (type == 3 && !Allowed(ctx, rdmScaleV, v)) return -1;
    // Centering is validated for any type from revision 2 on, but it is written only together with
    // the horizontal value.
    if (revision >= 2 && !Allowed(ctx, rdmScaleCentering, centering)) return -1;
    Put(ctx, rdmScaleType, type);
    if (withH) Put(ctx, rdmScaleH, h);
    if (type == 3) Put(ctx, rdmScaleV, v);
    if (revision >= 2 && withH) Put(ctx, rdmScaleCentering, centering);
    // The on word is stored as given, so a nonzero value other than 1 is kept.
    Put(ctx, rdmFuncSelectScale, RecordWord(record, kOn));
    // Type 2 changes the paper, so the paper is recomputed after the new type is stored.
    if (type == 2) RecomputePaperOrDispatch(ctx, 1);
    return 1;
}

int CheckScaleStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const int state = EnablingState(ctx, item, record);
    if (state != 0) return state;
    bool levelOk = false;
    const uint32_t revision = RecordRevision(item, record, 2, &levelOk);
    const uint32_t type = RecordWord(record, 4);
    // The type always has to match. For example, type 1 also compares H, type 3 compares H and V,
    // and revision 2 adds centering.
    if (Get(ctx, rdmScaleType) != type) return -1;
    if ((type == 1 || type == 3) && Get(ctx, rdmScaleH) != RecordWord(record, 8)) return -1;
    if (type == 3 && Get(ctx, rdmScaleV) != RecordWord(record, 12)) return -1;
    if (revision >= 2 && Get(ctx, rdmScaleCentering) != RecordWord(record, 16)) return -1;
    return 1;
}

int GetScaleStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision) {
    if (!LevelKnows(item, revision)) {
        SetApiError(ctx, VDLX_ERR_REVISION);
        return -1;
    }
    // A null record only asks for the size, which is reported after the level check.
    if (!record) return 32;
    // Runs the same recompute as the setter for type 2, before the words are read.
    if (Get(ctx, rdmScaleType) == 2) RecomputePaperOrDispatch(ctx, 1);
    PutRecordWord(record, 4, Get(ctx, rdmScaleType));
    PutRecordWord(record, 8, Get(ctx, rdmScaleH));
    PutRecordWord(record, 12, Get(ctx, rdmScaleV));
    // A revision 1 record leaves word 16 as the caller had it.
    if (revision >= 2) PutRecordWord(record, 16, Get(ctx, rdmScaleCentering));
    PutRecordWord(record, kOn, Get(ctx, rdmFuncSelectScale));
    return 32;
}

// ---- 12 cover and 13 mark sheet ------------------------------------------------------------------

namespace {
// The setting ids of one sheet item: its type, its input tray and its enabling setting.
struct SheetItem {
    int16_t type, tray, enabling;
};
// Any item other than the cover is taken as the mark sheet.
SheetItem SheetOf(uint32_t item) {
    return item == VDLX_ITEM_COVER ? SheetItem{rdmCoverType, rdmCoverInputTray, rdmFuncSelectCover}
                      : SheetItem{rdmMarkPaperType, rdmMPInputTray, rdmFuncSelectMark};
}
bool OptionUsableByValue(PrinterContext* ctx, int16_t setting, uint32_t value) {
    const uint32_t option = FindOptionByValue(ctx, setting, value);
    // Both 0 and 0xFFFF0000 from the lookup count as no option for the value.
    return option && option != 0xFFFF0000u && IsOptionUsable(ctx, setting, uint16_t(option), kUsableShownEnabled);
}
}  // namespace

int SetSheetStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    if (OffRequest(ctx, item, record)) return 1;
    const SheetItem s = SheetOf(item);
    const uint32_t type = RecordWord(record, 4), tray = RecordWord(record, 8);
    if (!Allowed(ctx, s.type, type) || !Allowed(ctx, s.tray, tray)) return -1;
    if (item == VDLX_ITEM_COVER) {
        // The tests below see the new tray; the tray goes back before the writes.
        const uint32_t oldTray = Get(ctx, s.tray);
        // The tray is written for the tests only. It is put back on both outcomes before the real
        // writes below.
        Put(ctx, s.tray, tray);
        bool ok = true;
        // Cover type 3 is refused when the setting check reports 5 under the new tray.
        if (type == 3 && core::CheckSettingValue(core::FindContextSetting(ctx, uint16_t(s.type)), uint16_t(s.type),
                                                 3, ctx) == 5)
            ok = false;
        const uint32_t duplexType = Get(ctx, rdmDuplexType);
        // While duplex is on with a duplex type from 17 to 19, the cover type must also be a
        // shown, enabled option.
        if (ok && Get(ctx, rdmFuncSelectDuplex) && duplexType >= 17 && duplexType <= 19 &&
            !OptionUsableByValue(ctx, s.type, type))
            ok = false;
        Put(ctx, s.tray, oldTray);
        if (!ok) return -1;
    } else if (!OptionUsableByValue(ctx, s.type, type)) {
        return -1;
    }
    Put(ctx, s.type, type);
    Put(ctx, s.tray, tray);
    Put(ctx, s.enabling, RecordWord(record, kOn));
    return 1;
}

int CheckSheetStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const int state = EnablingState(ctx, item, record);
    if (state != 0) return state;
    const SheetItem s = SheetOf(item);
    // Type and tray must both match. The on word was already settled by EnablingState.
    return Get(ctx, s.type) == RecordWord(record, 4) && Get(ctx, s.tray) == RecordWord(record, 8) ? 1 : -1;
}

// There is no level check here, and a null record still reports 32.
int GetSheetStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t) {
    const SheetItem s = SheetOf(item);
    if (record) {
        PutRecordWord(record, 4, Get(ctx, s.type));
        PutRecordWord(record, 8, Get(ctx, s.tray));
        PutRecordWord(record, kOn, Get(ctx, s.enabling));
    }
    return 32;
}

// ---- 14 N-up --------------------------------------------------------------------------------------

int SetNupStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    bool levelOk = false;
    const uint32_t revision = RecordRevision(item, record, 2, &levelOk);
    if (!levelOk) return -1;
    const uint32_t type = RecordWord(record, 4), line = RecordWord(record, 8);
    // This runs before the off test, so while the N-up kind is locked a record with type 0 is
    // refused even if its on word asks for off.
    if (core::IsNupKindLocked(ctx) && type == 0) return -1;
    if (OffRequest(ctx, item, record)) return 1;
    if (!Allowed(ctx, rdmNUPType, type)) return -1;
    // The kind is written before the trial so the rules see it. The old value is kept to undo that
    // write when the trial or the line check fails.
    const uint32_t oldKind = Get(ctx, rdmNUPPOSTKind);
    if (const NupKindRow* k = FindNupKind(type)) {
        if (GetApiLevel() < k->level || !Allowed(ctx, rdmNUPPOSTKind, k->kind)) return -1;
        Put(ctx, rdmNUPPOSTKind, k->kind);
    }
    // The line word is used only from revision 2 on, and only for types below 0x8001, which are
    // outside the last table row.
    const bool withLine = revision >= 2 && type < 0x8001;
    if (!TryEnableWithValue(ctx, item, rdmFuncSelectNup, rdmNUPType, type) ||
        (withLine && !Allowed(ctx, rdmNUPLine, line))) {
        Put(ctx, rdmNUPPOSTKind, oldKind);
        return -1;
    }
    Put(ctx, rdmNUPType, type);
    if (withLine) Put(ctx, rdmNUPLine, line);
    Put(ctx, rdmFuncSelectNup, RecordWord(record, kOn));
    return 1;
}

int CheckNupStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const int state = EnablingState(ctx, item, record);
    if (state != 0) return state;
    bool levelOk = false;
    const uint32_t revision = RecordRevision(item, record, 2, &levelOk);
    // Revision 1 records and types above 0x8000 match without comparing. Otherwise only the line
    // is compared, and the type is not.
    if (revision == 1 || RecordWord(record, 4) > 0x8000) return 1;
    return Get(ctx, rdmNUPLine) == RecordWord(record, 8) ? 1 : -1;
}

int GetNupStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision) {
    if (!LevelKnows(item, revision)) {
        SetApiError(ctx, VDLX_ERR_REVISION);
        return -1;
    }
    if (!record) return 32;
    PutRecordWord(record, 4, Get(ctx, rdmNUPType));
    PutRecordWord(record, kOn, Get(ctx, rdmFuncSelectNup));
    // Word 8 is filled only for revision 2 and later.
    if (revision >= 2) PutRecordWord(record, 8, Get(ctx, rdmNUPLine));
    return 32;
}

// ---- 15 duplex ------------------------------------------------------------------------------------

int SetDuplexStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const uint32_t type = RecordWord(record, 4);
    // While duplex is locked, the type must be one the caps list shows. The first call gets the
    // count and the second fills the list.
    if (core::IsDuplexLocked(ctx)) {
        const int32_t count = CapsProcOf(ctx, kCapsDuplexTypesShown, nullptr);
        if (count <= 0) return -1;
        uint32_t* values = static_cast<uint32_t*>(core::AllocZeroed(size_t(count) * sizeof(uint32_t)));
        if (!values) {
            SetApiError(ctx, VDLX_ERR_GENERAL);
            return -1;
        }
        const int32_t n = CapsProcOf(ctx, kCapsDuplexTypesShown, values);
        bool listed = false;
        // The loop is bounded by both the filled count and the allocated count, in case the second
        // call reports more.
        for (int32_t i = 0; i < n && i < count; ++i) listed = listed || values[i] == type;
        core::FreeMemory(values);
        if (!listed) return -1;
    }
    // The lock test comes first, so while locked even an off request is refused if its type is not
    // listed.
    if (OffRequest(ctx, item, record)) return 1;
    if (!Allowed(ctx, rdmDuplexType, type)) return -1;
    if (!TryEnableWithValue(ctx, item, rdmFuncSelectDuplex, rdmDuplexType, type)) return -1;
    // Only types 1 to 3 carry binding margins. The lengths are converted to dots before validation
    // because the settings hold dots.
    const bool margins = type >= 1 && type <= 3;
    const int32_t odd = TenthMmToDots(RecordWord(record, 8)), even = TenthMmToDots(RecordWord(record, 12));
    // The margins are validated after the trial, so a refusal here leaves every duplex setting as
    // it was.
    if (margins && (!Allowed(ctx, rdmMarginOdd, uint32_t(odd)) || !Allowed(ctx, rdmMarginEven, uint32_t(even))))
        return -1;
    Put(ctx, rdmDuplexType, type);
    Put(ctx, rdmFuncSelectDuplex, RecordWord(record, kOn));
    core::DuplexToPublicField(ctx->devmode, ctx);
    if (margins) {
        // The margin function is shared with the margin shift item, so setting binding margins
        // also switches the shift on, and the two items overwrite each other's enable flag.
        Put(ctx, rdmFuncSelectMargin, 1);
        Put(ctx, rdmMarginOdd, uint32_t(odd));
        Put(ctx, rdmMarginEven, uint32_t(even));
    }
    return 1;
}

int GetDuplexStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    if (record) {
        const bool margin = Get(ctx, rdmFuncSelectMargin) != 0;
        PutRecordWord(record, 4, Get(ctx, rdmDuplexType));
        // While the margin function is off, both margins are reported as 0 whatever the settings
        // hold.
        PutRecordWord(record, 8, margin ? DotsToTenthMm(Get(ctx, rdmMarginOdd)) : 0);
        PutRecordWord(record, 12, margin ? DotsToTenthMm(Get(ctx, rdmMarginEven)) : 0);
        PutRecordWord(record, kOn, Get(ctx, rdmFuncSelectDuplex));
    }
    return 32;
}

// ---- 18 margin shift ------------------------------------------------------------------------------

int SetMarginShiftStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    // This item has no enabling setting and no off request. All three values are validated before
    // any write.
    const uint32_t dir = RecordWord(record, 4);
    const int32_t x = TenthMmToDots(RecordWord(record, 8)), y = TenthMmToDots(RecordWord(record, 12));
    if (!Allowed(ctx, rdmShiftDir, dir) || !Allowed(ctx, rdmShiftMarginX, uint32_t(x)) ||
        !Allowed(ctx, rdmShiftMarginY, uint32_t(y)))
        return -1;
    Put(ctx, rdmShiftDir, dir);
    Put(ctx, rdmShiftMarginX, uint32_t(x));
    Put(ctx, rdmShiftMarginY, uint32_t(y));
    // The record has no on word: this item always switches the shift on.
    Put(ctx, rdmFuncSelectMargin, 1);
    return 1;
}

int GetMarginShiftStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    if (record) {
        const bool on = Get(ctx, rdmFuncSelectMargin) != 0;
        PutRecordWord(record, 4, Get(ctx, rdmShiftDir));
        // The direction is always reported, but both lengths read 0 while the margin function is
        // off, which includes when duplex switched it.
        PutRecordWord(record, 8, on ? DotsToTenthMm(Get(ctx, rdmShiftMarginX)) : 0);
        PutRecordWord(record, 12, on ? DotsToTenthMm(Get(ctx, rdmShiftMarginY)) : 0);
    }
    return 32;
}

// ---- 19 sort --------------------------------------------------------------------------------------

namespace {
// The caps report the maximum separation cycle, and both 0 and -1 mean no separation sheet is
// offered.
bool OffersSeparationSheet(PrinterContext* ctx) {
    const int32_t cycle = CapsProcOf(ctx, kCapsMaxSeparationCycle, nullptr);
    return cycle != 0 && cycle != -1;
}
}  // namespace

int SetSortStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    bool levelOk = false;
    const uint32_t revision = RecordRevision(item, record, 2, &levelOk);
    if (!levelOk) return -1;
    if (OffRequest(ctx, item, record)) return 1;
    const uint32_t type = RecordWord(record, 4), sheet = RecordWord(record, 8), cycle = RecordWord(record, 12);
    if (!Allowed(ctx, rdmSortType, type)) return -1;
    // The separation words are ignored for revision 1 records and for printers that offer no
    // separation sheet.
    const bool separation = revision >= 2 && OffersSeparationSheet(ctx);
    if (separation) {
        if (!Allowed(ctx, rdmExtOutput2SeparationSheet, sheet)) return -1;
        // The cycle is checked and written only when the sheet word is 1.
        if (sheet == 1 && !Allowed(ctx, rdmSeparationSheetCycle, cycle)) return -1;
    }
    Put(ctx, rdmSortType, type);
    if (separation) {
        Put(ctx, rdmExtOutput2SeparationSheet, sheet);
        if (sheet == 1) Put(ctx, rdmSeparationSheetCycle, cycle);
    }
    Put(ctx, rdmFuncSelectSort, RecordWord(record, kOn));
    return 1;
}

int CheckSortStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const int state = EnablingState(ctx, item, record);
    if (state != 0) return state;
    bool levelOk = false;
    // For revision 2 and later with separation offered, only the sheet word is compared. The sort
    // type and cycle are not.
    if (RecordRevision(item, record, 2, &levelOk) == 1 || !OffersSeparationSheet(ctx)) return 1;
    return Get(ctx, rdmExtOutput2SeparationSheet) == RecordWord(record, 8) ? 1 : -1;
}

int GetSortStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision) {
    if (!LevelKnows(item, revision)) {
        SetApiError(ctx, VDLX_ERR_REVISION);
        return -1;
    }
    if (!record) return 32;
    PutRecordWord(record, 4, Get(ctx, rdmSortType));
    if (revision >= 2) {
        const bool separation = OffersSeparationSheet(ctx);
        // When no separation sheet is offered, both separation words read 0.
        PutRecordWord(record, 8, separation ? Get(ctx, rdmExtOutput2SeparationSheet) : 0);
        PutRecordWord(record, 12, separation ? Get(ctx, rdmSeparationSheetCycle) : 0);
    }
    PutRecordWord(record, kOn, Get(ctx, rdmFuncSelectSort));
    return 32;
}

// ---- 20 staple and 21 punch -----------------------------------------------------------------------

int SetFinishingStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    if (OffRequest(ctx, item, record)) return 1;
    // Any item other than the staple is taken as the punch.
    const int16_t setting = item == VDLX_ITEM_STAPLE ? rdmStapleType : rdmPunchType;
    const int16_t enabling = EnablingOf(item);
    const uint32_t type = RecordWord(record, 4);
    // The value must be allowed as things stand and must also survive the trial with the function
    // switched on.
    if (!Allowed(ctx, setting, type) || !TryEnableWithValue(ctx, item, enabling, setting, type)) return -1;
    Put(ctx, setting, type);
    Put(ctx, enabling, RecordWord(record, kOn));
    return 1;
}

int GetFinishingStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t) {
    if (record) {
        PutRecordWord(record, 4, Get(ctx, item == VDLX_ITEM_STAPLE ? rdmStapleType : rdmPunchType));
        PutRecordWord(record, kOn, Get(ctx, EnablingOf(item)));
    }
    return 32;
}

// ---- 28 paper rotation ----------------------------------------------------------------------------

int SetPaperRotationStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    bool levelOk = false;
    const uint32_t revision = RecordRevision(item, record, 3, &levelOk);
    if (!levelOk) return -1;
    const uint32_t rotation = RecordWord(record, 4), mode = RecordWord(record, 8);
    // Revision 1 records carry only the rotation, and their mode word is ignored.
    if (revision == 1) {
        if (!Allowed(ctx, rdmExtOutputPaperRotation, rotation)) return -1;
        Put(ctx, rdmExtOutputPaperRotation, rotation);
        return 1;
    }
    if (!Allowed(ctx, rdmRotationMode, mode)) return -1;
    // Only mode 2 carries the rotation word. Other modes leave the stored rotation alone.
    if (mode == 2) {
        if (!Allowed(ctx, rdmExtOutputPaperRotation, rotation)) return -1;
        Put(ctx, rdmExtOutputPaperRotation, rotation);
        Put(ctx, rdmRotationMode, mode);
    } else if (mode == 1 && revision >= 3) {
        // The mode is written before the layouts are checked, so a refused layout returns -1 with
        // the mode and any earlier layout already stored.
        Put(ctx, rdmRotationMode, 1);
        for (auto [setting, offset] : {std::pair<int16_t, size_t>{rdmNupLayout, 12}, {rdmBookLayout, 16}}) {
            // A layout whose option 0 is not shown and enabled is skipped, and its record word is
            // ignored.
            if (!IsOptionUsable(ctx, setting, 0, kUsableShownEnabled)) continue;
            if (!Allowed(ctx, setting, RecordWord(record, offset))) return -1;
            Put(ctx, setting, RecordWord(record, offset));
        }
    } else {
        // This covers every other allowed mode, including mode 1 from a revision 2 record. Only
        // the mode is stored.
        Put(ctx, rdmRotationMode, mode);
    }
    return 1;
}

int CheckPaperRotationStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    bool levelOk = false;
    const uint32_t revision = RecordRevision(item, record, 3, &levelOk);
    const uint32_t rotation = RecordWord(record, 4), mode = RecordWord(record, 8);
    // Revision 1 compares the rotation alone.
    if (revision == 1) return Get(ctx, rdmExtOutputPaperRotation) == rotation ? 1 : -1;
    if (mode == 2 && Get(ctx, rdmExtOutputPaperRotation) != rotation) return -1;
    if (Get(ctx, rdmRotationMode) != mode) return -1;
    // From revision 3, the layouts are compared for every mode except 2, using the same usability
    // test as the setter.
    if (revision >= 3 && mode != 2) {
        for (auto [setting, offset] : {std::pair<int16_t, size_t>{rdmNupLayout, 12}, {rdmBookLayout, 16}})
            if (IsOptionUsable(ctx, setting, 0, kUsableShownEnabled) && Get(ctx, setting) != RecordWord(record, offset))
                return -1;
    }
    return 1;
}

int GetPaperRotationStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision) {
    if (!LevelKnows(item, revision)) {
        SetApiError(ctx, VDLX_ERR_REVISION);
        return -1;
    }
    if (!record) return 32;
    PutRecordWord(record, 4, Get(ctx, rdmExtOutputPaperRotation));
    if (revision >= 2) PutRecordWord(record, 8, Get(ctx, rdmRotationMode));
    if (revision >= 3) {
        // The getter uses the not-hidden test, so a layout it reports may still be skipped by the
        // setter's shown-and-enabled test. Layouts that fail the getter's test read 0.
        const bool nup = IsOptionUsable(ctx, rdmNupLayout, 0, kUsableNotHidden);
        const bool book = IsOptionUsable(ctx, rdmBookLayout, 0, kUsableNotHidden);
        PutRecordWord(record, 12, nup ? Get(ctx, rdmNupLayout) : 0);
        PutRecordWord(record, 16, book ? Get(ctx, rdmBookLayout) : 0);
    }
    return 32;
}

}  // namespace vimbar
