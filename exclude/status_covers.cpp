// Status items for covers, chapters and margins: back cover (64), reverse
// cover (65), cover media (66), the chapter list (67), and the functions of
// the margin: edge corner (68), margin overlap (69), crop marks (70) and
// creep margins (71).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "common/devmode/validation.h"
#include "common/persist/printer_data_store.h"
#include "common/persist/settings_files.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/include/vdlxapi.h"
#include "exclude/status_procs.h"

namespace vimbar {

using namespace core::sid;

namespace {

// This is the offset of the edge-corner record's on/off word; the position word is at offset 4.
constexpr size_t kOn = 28;
// Chapter first and last pages must lie in the range 1 to 30000.
constexpr int32_t kPageLimit = 30000;
// Only chapter kinds 0, 1 and this range kind are accepted, and this one needs interface level 15.
constexpr uint32_t kKindRange = 3;

// The settings of a cover item and its modes as types.
struct CoverItem {
    uint32_t item;
    // These are the ids of the cover's function switch, its type setting and its input-tray
    // setting.
    int16_t function, type, tray;
    uint32_t types[4];  // type of modes 1-3 (index 0 unused); ~0 for no such mode
};
// Back cover modes 1, 2 and 3 map to types 0, 2 and 3. Reverse cover modes 1 and 2 map to types 1
// and 2, and it has no mode 3.
constexpr CoverItem kCovers[] = {
    {64, rdmFuncSelectBack, rdmBackCoverType, rdmBackCoverInputTray, {0, 0, 2, 3}},
    {65, rdmFuncSelectReverseCover, rdmReverseCoverType, rdmReverseCoverInputTray, {0, 1, 2, ~0u}},
};
const CoverItem* FindCover(uint32_t item) {
    // This is a linear search; only items 64 and 65 are found, and any other item makes every
    // cover handler return -1.
    for (const CoverItem& c : kCovers)
        if (c.item == item) return &c;
    return nullptr;
}
bool ModeOf(const CoverItem* c, uint32_t mode, uint32_t* type) {
    // Mode 0 is handled by the callers before this. A reverse cover asked for mode 3 gets false
    // here, because its table entry is ~0.
    if (mode < 1 || mode > 3 || c->types[mode] == ~0u) return false;
    *type = c->types[mode];
    return true;
}

bool OutsideUsable(PrinterContext* ctx) {
    // Any nonzero answer counts as usable.
    return IsOptionUsable(ctx, rdmExtOutput2ReverseCoverOutside, 0, kUsableShownEnabled) != 0;
}

int CheckValueOf(PrinterContext* ctx, int16_t setting, uint32_t value) {
    core::SettingDescriptor* d = core::FindContextSetting(ctx, uint16_t(setting));
    // A setting missing from the context gives 0. The callers refuse only on 5 or 4, so a missing
    // descriptor never refuses.
    return d ? core::CheckSettingValue(d, uint16_t(setting), int32_t(value), ctx) : 0;
}

// The chapter list as the printer keeps it, read again; the chapter count.
uint32_t ReloadChapters(PrinterContext* ctx) {
    // The chapter state is zeroed before the load, and the count is read from wdmChapterNum after
    // it, so the count reflects what the load left there.
    ctx->workArea->chapterState = 0;
    core::LoadModulePrinterState(ctx);
    return StatusValue(ctx, wdmChapterNum);
}

// The margin function's feature may be switched on: the items of the margin
// refuse while the rules disable it.
bool MarginGatePasses(PrinterContext* ctx) {
    // If item 18 has no enable setting, there is no gate and every margin set may proceed.
    const int16_t margin = FindItemEnableSetting(18);
    if (!margin) return true;
    const core::FeatureNode* node = FindControlFeatureNode(ctx, margin);
    // A missing feature node refuses. Otherwise the gate passes unless IsOptionDisabled answers
    // exactly 1.
    return node && core::IsOptionDisabled(node, 0, ctx) != 1;
}

}  // namespace

// ---- 64 back cover and 65 reverse cover -------------------------------------------------------

int SetCoverStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const CoverItem* c = FindCover(item);
    if (!c) return -1;
    // The record holds the mode at offset 4, the tray at 8 and the outside value at 12.
    const uint32_t mode = RecordWord(record, 4), tray = RecordWord(record, 8), outside = RecordWord(record, 12);
    if (mode == 0) {
        // Mode 0 only switches the function off; type, tray and outside keep their values and are
        // not checked.
        PutStatusValue(ctx, c->function, 0);
        return 1;
    }
    uint32_t type = 0;
    if (!ModeOf(c, mode, &type)) return -1;
    // Back cover mode 3 is refused while duplex is off.
    if (item == kItemBackCover && mode == 3 && StatusValue(ctx, rdmFuncSelectDuplex) == 0) {
        SetApiError(ctx, VDLX_ERR_ITEM_REFUSED);
        return -1;
    }
    // The tray is checked before any setting is touched, so this refusal needs no restore.
    if (!StatusAllowed(ctx, c->tray, tray)) return -1;
    // The trial runs on the settings themselves; the copy puts them back.
    BYTE* copy = CopySettingsBuffer(ctx);
    if (!copy) {
        SetApiError(ctx, VDLX_ERR_GENERAL);
        return -1;
    }
    // The function and tray are written first so that the check of type 3 on the next line is
    // judged against them.
    PutStatusValue(ctx, c->function, 1);
    PutStatusValue(ctx, c->tray, tray);
    // A check answer of 5 means back cover type 3 is not possible with this tray, so the trial is
    // undone.
    if (item == kItemBackCover && mode == 3 && CheckValueOf(ctx, c->type, 3) == 5) {
        PutBackSettingsBuffer(ctx, copy);
        SetApiError(ctx, VDLX_ERR_ITEM_REFUSED);
        return -1;
    }
    PutStatusValue(ctx, c->type, type);
    // Usability is read while the trial values are in place, and the same answer decides the final
    // write below.
    const bool usable = OutsideUsable(ctx);
    if (usable && !StatusAllowed(ctx, rdmExtOutput2ReverseCoverOutside, outside)) {
        PutBackSettingsBuffer(ctx, copy);
        return -1;
    }
    // The settings go back to the copy even on success. Only the function, type, tray and, when
    // usable, the outside value are then written again on top of it.
    PutBackSettingsBuffer(ctx, copy);
    PutStatusValue(ctx, c->function, 1);
    PutStatusValue(ctx, c->type, type);
    PutStatusValue(ctx, c->tray, tray);
    if (usable) PutStatusValue(ctx, rdmExtOutput2ReverseCoverOutside, outside);
    return 1;
}

int CheckCoverStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const CoverItem* c = FindCover(item);
    if (!c) return -1;
    const uint32_t mode = RecordWord(record, 4);
    // Mode 0 passes only when the cover function is off.
    if (mode == 0) return StatusValue(ctx, c->function) == 0 ? 1 : -1;
    uint32_t type = 0;
    if (ModeOf(c, mode, &type) && StatusValue(ctx, c->type) != type) return -1;
    if (StatusValue(ctx, c->tray) != RecordWord(record, 8)) return -1;
    // The outside value is compared only while that option is usable, matching what the set
    // writes.
    if (OutsideUsable(ctx) && StatusValue(ctx, rdmExtOutput2ReverseCoverOutside) != RecordWord(record, 12)) return -1;
    return 1;
}

int GetCoverStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t) {
    const CoverItem* c = FindCover(item);
    if (!c) return -1;
    if (!record) return 32;
    if (StatusValue(ctx, c->function) == 0) {
        PutRecordWord(record, 4, 0);
    } else {
        const uint32_t type = StatusValue(ctx, c->type);
        // The first mode whose table type matches is reported; back cover type 2 gives mode 2. If
        // no mode matches, offset 4 keeps whatever the caller put there.
        for (uint32_t mode = 1; mode <= 3; ++mode)
            if (c->types[mode] == type) {
                PutRecordWord(record, 4, mode);
                break;
            }
    }
    PutRecordWord(record, 8, StatusValue(ctx, c->tray));
    // The outside value is reported whether or not the option is usable.
    PutRecordWord(record, 12, StatusValue(ctx, rdmExtOutput2ReverseCoverOutside));
    return 32;
}

// ---- 66 cover media -------------------------------------------------------------------------------

int SetCoverMediaStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    const uint32_t media = RecordWord(record, 4);
    // Only the cover media setting judges the value; the same value then goes to all five media
    // settings.
    if (!StatusAllowed(ctx, rdmCoverMediaType, media)) return -1;
    for (int16_t s : {rdmCoverMediaType, rdmBackCoverMediaType, rdmMPInputMediaType, rdmChapterMediaType,
                      rdmReverseCoverMediaType})
        PutStatusValue(ctx, s, media);
    return 1;
}

int GetCoverMediaStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    // This reports the multipurpose input media type, which a set of this item makes equal to the
    // cover media type.
    if (record) PutRecordWord(record, 4, StatusValue(ctx, rdmMPInputMediaType));
    return 32;
}

// ---- 67 chapters ------------------------------------------------------------------------------------

namespace {
// Fields of the chapter record.
constexpr size_t kChOn = 4, kChOperation = 8, kChCount = 12, kChNumber = 16, kChFirst = 20, kChKind = 24,
                 kChTray = 28, kChPrint = 32, kChLast = 36;
// Revisions above the table are read as the newest one.
uint32_t ChapterRevision(const BYTE* record) {
    // The revision word is at offset 0, and anything above 2 is capped; revision 7 is handled as
    // 2.
    const uint32_t r = RecordWord(record, 0);
    return r > 2 ? 2 : r;
}
}  // namespace

int SetChapterStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    // The caller's record is only as long as its revision: nothing is read
    // before the revision is known, and no field its revision lacks.
    const uint32_t revision = ChapterRevision(record);
    // Revision 0 is refused before any other field is read.
    if (revision == 0 || !RevisionAllowedAtLevel(VDLX_ITEM_CHAPTER, revision)) return -1;
    const uint32_t on = RecordWord(record, kChOn), operation = RecordWord(record, kChOperation);
    // The on value may only be 0 or 1.
    if (on > 1) return -1;
    // The list is reloaded before the checks so the count is current. The count bounds delete
    // numbers and decides whether the function may be on.
    const uint32_t count = ReloadChapters(ctx);
    if (operation == 0) {
        // Operation 0 only switches the function. Switching it on with an empty list stores 0
        // instead.
        PutStatusValue(ctx, rdmFuncSelectChapter, on == 1 && count == 0 ? 0 : on);
        return 1;
    }
    PutStatusValue(ctx, rdmFuncSelectChapter, 1);
    if (operation > 3) return -1;
    const uint32_t number = RecordWord(record, kChNumber), first = RecordWord(record, kChFirst);
    const uint32_t kind = RecordWord(record, kChKind), tray = RecordWord(record, kChTray);
    const uint32_t print = RecordWord(record, kChPrint);
    // The last page is read only when the revision's record size reaches past offset 36; otherwise
    // it is 0.
    const uint32_t last = RevisionSize(VDLX_ITEM_CHAPTER, revision) > kChLast ? RecordWord(record, kChLast) : 0;
    // Delete numbers are 1-based and must lie from 1 to the current count.
    if (operation == 2 && (number < 1 || number > count)) return -1;
    if (operation == 1) {
        if (first < 1 || first > uint32_t(kPageLimit)) return -1;
        if (kind != 0 && kind != 1 && kind != kKindRange) return -1;
        if (kind == kKindRange && GetApiLevel() < 15) return -1;
        if (kind == 0) {
            // Kind 0 needs an allowed tray and a print value of 0 to 2, and print value 2 also
            // needs duplex on.
            if (!StatusAllowed(ctx, wdmChapterTray, tray) || print > 2) return -1;
            if (print == 2 && StatusValue(ctx, rdmFuncSelectDuplex) == 0) {
                SetApiError(ctx, VDLX_ERR_ITEM_REFUSED);
                return -1;
            }
            // The tray is written before the print check so that the check sees it; a check answer
            // of 4 refuses.
            PutStatusValue(ctx, wdmChapterTray, tray);
            if (CheckValueOf(ctx, wdmChapterPrint, print) == 4) {
                SetApiError(ctx, VDLX_ERR_ITEM_REFUSED);
                return -1;
            }
        } else if (kind == kKindRange) {
            if (!StatusAllowed(ctx, wdmChapterTray, tray)) return -1;
            // The last page is checked only at revision 2. It must lie in 1 to 30000 and not
            // before the first page, so first 10 with last 5 is refused.
            if (revision >= 2 && (last < 1 || last > uint32_t(kPageLimit) || last < first)) return -1;
        }
    }
    // The function takes the record's on value before the list operation runs.
    PutStatusValue(ctx, rdmFuncSelectChapter, on);
    ListRequest args{};
    switch (operation) {
        case 1: {
            PutStatusValue(ctx, wdmChapterKind, kind);
            char page[16];
            // The first page is stored as decimal text, and the largest allowed page, 30000, fits
            // the buffer easily.
            std::snprintf(page, sizeof page, "%u", first);
            SetTextSettingA(ctx, wdmChapterPage, page);
            if (kind == 0) {
                PutStatusValue(ctx, wdmChapterTray, tray);
                PutStatusValue(ctx, wdmChapterPrint, print);
            } else if (kind == kKindRange) {
                PutStatusValue(ctx, wdmChapterTray, tray);
            }
            args.number = int32_t(first);
            // The last page is sent only for the range kind at revision 2; every other add sends
            // 0.
            args.lastPage = kind == kKindRange && revision >= 2 ? int32_t(last) : 0;
            // The add fails if the request fails or returns a nonzero result.
            if (!StatusListRequest(ctx, kListChapterAdd, &args) || args.result != 0) {
                SetApiError(ctx, VDLX_ERR_ITEM_REFUSED);
                return -1;
            }
            return 1;
        }
        case 2:
            // Record numbers are 1-based and the list index is 0-based: number 1 deletes index 0.
            args.number = int32_t(number) - 1;
            if (!StatusListRequest(ctx, kListChapterDelete, &args) || args.result != 0) {
                SetApiError(ctx, VDLX_ERR_GENERAL);
                return -1;
            }
            // The count is the one from before the delete, so deleting the only chapter switches
            // the function off.
            if (count == 1) PutStatusValue(ctx, rdmFuncSelectChapter, 0);
            return 1;
        // Operation 3, the only remaining code after the earlier check, clears the list and
        // switches the function off.
        default:
            if (!StatusListRequest(ctx, kListChapterClear, &args) || args.result != 0) {
                SetApiError(ctx, VDLX_ERR_GENERAL);
                return -1;
            }
            PutStatusValue(ctx, rdmFuncSelectChapter, 0);
            return 1;
    }
}

int CheckChapterStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    // Unlike set and get, this check does not reload the list; it reads the count as it currently
    // stands.
    const uint32_t count = StatusValue(ctx, wdmChapterNum), function = StatusValue(ctx, rdmFuncSelectChapter);
    const uint32_t on = RecordWord(record, kChOn), kind = RecordWord(record, kChKind);
    switch (RecordWord(record, kChOperation)) {
        // With chapters present, the function must equal the record's on value; with none, it must
        // be off.
        case 0: return (count > 0 ? function == on : function == 0) ? 1 : -1;
        case 1: {
            if (count == 0 || function != on || StatusValue(ctx, wdmChapterKind) != kind) return -1;
            char page[32];
            GetTextSettingA(ctx, wdmChapterPage, page, sizeof page);
            // The stored page text is parsed back into a number for the comparison, so "12"
            // matches a first page of 12.
            if (std::strtoul(page, nullptr, 10) != RecordWord(record, kChFirst)) return -1;
            if ((kind == 0 || kind == kKindRange) && StatusValue(ctx, wdmChapterTray) != RecordWord(record, kChTray))
                return -1;
            if (kind == 0 && StatusValue(ctx, wdmChapterPrint) != RecordWord(record, kChPrint)) return -1;
            return 1;
        }
        case 2: return count > 0 || function == 0 ? 1 : -1;
        case 3: return count == 0 && function == 0 ? 1 : -1;
        // Any other operation code passes.
        default: return 1;
    }
}

int GetChapterStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t revision) {
    uint32_t asked = 0;
    // The maximum revision here is 2. A negative size is returned as the error, and a null record
    // returns just the size.
    const int32_t size = AskedRevisionSize(ctx, 67, revision, 2, &asked);
    if (size < 0 || !record) return size;
    const uint32_t count = ReloadChapters(ctx);
    const uint32_t number = RecordWord(record, kChNumber);
    // Number 0 reports only the on state and the count, and a number above the count is refused.
    if (number > count) {
        SetApiError(ctx, VDLX_ERR_REFUSED);
        return -1;
    }
    // The revalidation event and the save run before any value is read, so the record reports the
    // state after them.
    core::BroadcastRevalidateEvent(ctx);
    core::SavePrinterDataSettings(ctx);
    PutRecordWord(record, kChOn, StatusValue(ctx, rdmFuncSelectChapter));
    PutRecordWord(record, kChCount, StatusValue(ctx, wdmChapterNum));
    if (number != 0) {
        ListRequest args{};
        // The 1-based record number becomes the 0-based list index for the read.
        args.number = int32_t(number) - 1;
        StatusListRequest(ctx, kListChapterRead, &args);
        PutRecordWord(record, kChFirst, uint32_t(args.page));
        PutRecordWord(record, kChKind, uint32_t(args.kind));
        PutRecordWord(record, kChTray, uint32_t(args.tray));
        PutRecordWord(record, kChPrint, uint32_t(args.print));
        // The last page is written only for an asked revision above 1, whose record has that
        // field.
        if (asked > 1) PutRecordWord(record, kChLast, uint32_t(args.lastPage));
    }
    return size;
}

// ---- 68-71 the functions of the margin --------------------------------------------------------------

int SetMarginFunctionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    // Only set passes through this gate; check and get do not.
    if (!MarginGatePasses(ctx)) return -1;
    // What a and b mean depends on the item; for creep margins they are the inside and outside
    // lengths.
    const uint32_t a = RecordWord(record, 4), b = RecordWord(record, 8);
    switch (item) {
        case kItemEdgeCorner: {
            const uint32_t on = RecordWord(record, kOn);
            // Switching the feature off clears only the edge-corner switch; the position and the
            // margin function are left unchanged.
            if (on == 0) {
                PutStatusValue(ctx, rdmFunc2SelectEdgeCorner, 0);
                return 1;
            }
            if (!StatusAllowed(ctx, rdmCornerPosi, a)) return -1;
            // Every accepted margin set also switches the margin function on.
            PutStatusValue(ctx, rdmFuncSelectMargin, 1);
            PutStatusValue(ctx, rdmFunc2SelectEdgeCorner, on);
            PutStatusValue(ctx, rdmCornerPosi, a);
            return 1;
        }
        case kItemMarginOverlap:
            if (!StatusAllowed(ctx, rdmFuncSelectMarginOverlap, a)) return -1;
            PutStatusValue(ctx, rdmFuncSelectMargin, 1);
            PutStatusValue(ctx, rdmFuncSelectMarginOverlap, a);
            return 1;
        case kItemCrops:
            if (!StatusAllowed(ctx, rdmFuncSelectCrops, a)) return -1;
            // The first-crop value is checked and stored only when crops is 1.
            if (a == 1 && !StatusAllowed(ctx, rdmFuncSelectCropsFirst, b)) return -1;
            PutStatusValue(ctx, rdmFuncSelectCrops, a);
            if (a == 1) PutStatusValue(ctx, rdmFuncSelectCropsFirst, b);
            PutStatusValue(ctx, rdmFuncSelectMargin, 1);
            return 1;
        case kItemCreepMargin: {
            // The record lengths are converted to dots with unit 1 at 1200 before the check, and
            // the settings hold the dots.
            const uint32_t inside = core::LengthToDots(1, a, 1200), outside = core::LengthToDots(1, b, 1200);
            if (!StatusAllowed(ctx, rdmCreepMarginInside, inside) || !StatusAllowed(ctx, rdmCreepMarginOutside, outside))
                return -1;
            PutStatusValue(ctx, rdmCreepMarginInside, inside);
            PutStatusValue(ctx, rdmCreepMarginOutside, outside);
            PutStatusValue(ctx, rdmFuncSelectMargin, 1);
            return 1;
        }
        default: return -1;
    }
}

int CheckMarginFunctionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const uint32_t a = RecordWord(record, 4), b = RecordWord(record, 8);
    switch (item) {
        case kItemEdgeCorner: {
            // An off record passes without looking at any setting.
            if (RecordWord(record, kOn) == 0) return 1;
            return StatusValue(ctx, rdmFunc2SelectEdgeCorner) != 0 && StatusValue(ctx, rdmCornerPosi) == a ? 1 : -1;
        }
        case kItemMarginOverlap: return StatusValue(ctx, rdmFuncSelectMarginOverlap) == a ? 1 : -1;
        case kItemCrops:
            if (StatusValue(ctx, rdmFuncSelectCrops) != a) return -1;
            return a != 1 || StatusValue(ctx, rdmFuncSelectCropsFirst) == b ? 1 : -1;
        case kItemCreepMargin:
            // The stored dots are converted back into record units with the same unit and 1200
            // before comparing.
            return core::DotsToLength(1, StatusValue(ctx, rdmCreepMarginInside), 1200) == a &&
                           core::DotsToLength(1, StatusValue(ctx, rdmCreepMarginOutside), 1200) == b
                       ? 1
                       : -1;
        default: return -1;
    }
}

int GetMarginFunctionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t) {
    if (!record) return 32;
    switch (item) {
        case kItemEdgeCorner:
            PutRecordWord(record, 4, StatusValue(ctx, rdmCornerPosi));
            PutRecordWord(record, kOn, StatusValue(ctx, rdmFunc2SelectEdgeCorner));
            break;
        case kItemMarginOverlap: PutRecordWord(record, 4, StatusValue(ctx, rdmFuncSelectMarginOverlap)); break;
        case kItemCrops:
            PutRecordWord(record, 4, StatusValue(ctx, rdmFuncSelectCrops));
            PutRecordWord(record, 8, StatusValue(ctx, rdmFuncSelectCropsFirst));
            break;
        case kItemCreepMargin: {
            // While the margin function is off, both creep margins report 0, though the settings
            // keep their dots.
            const bool on = StatusValue(ctx, rdmFuncSelectMargin) != 0;
            PutRecordWord(record, 4, on ? core::DotsToLength(1, StatusValue(ctx, rdmCreepMarginInside), 1200) : 0);
            PutRecordWord(record, 8, on ? core::DotsToLength(1, StatusValue(ctx, rdmCreepMarginOutside), 1200) : 0);
            break;
        }
        default: return -1;
    }
    return 32;
}

}  // namespace vimbar
