// Status items for finishing and output options with more than one value:
// simple fold (51), manual-tray orientation (58), index rotation and shift
// (62), the folding unit (79) and perfect binding (80). The one-value items
// of the family (45, 48, 49, 72, 74, 268) are in status_paper.cpp and
// status_quality.cpp.
#include <cstring>

#include "common/devmode/validation.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/status_procs.h"

namespace vimbar {

using namespace core::sid;

namespace {

// Byte offset of the fold record's on word. The type is at offset 4, and the word at 28 ends at
// byte 32, the size GetFoldStatus returns.
constexpr size_t kOn = 28;
constexpr uint32_t kIndexMedia = 272;  // the media type of index sheets
// Folding type that means folding is off. GetFoldingStatus reports it whenever the folding
// selection is 0.
constexpr uint32_t kFoldingOff = 255;

// The sub-type setting of a folding type (5 long fan, 6 custom, 7 program), or 0.
int16_t FoldingSubType(uint32_t type) {
    // Only types 5 to 7 have a sub-type setting. For every other type the callers skip the
    // sub-type test and write, and the record's sub word is ignored.
    switch (type) {
        case 5: return rdmFoldingLongFanType;
        case 6: return rdmFoldingCustomType;
        case 7: return rdmFoldingProgramType;
        default: return 0;
    }
}

// True only when the item has an enabling setting and the context holds that setting. Without it,
// Set works on values alone and the folding and perfect-binding checks return -1.
bool IsEnablingPresent(PrinterContext* ctx, uint32_t item) {
    const int16_t e = FindItemEnableSetting(item);
    return e && core::FindContextSetting(ctx, uint16_t(e)) != nullptr;
}

}  // namespace

// ---- 51 simple fold -----------------------------------------------------------------------------

int SetFoldStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const int16_t enabling = FindItemEnableSetting(item);
    const bool present = IsEnablingPresent(ctx, item);
    const uint32_t type = RecordWord(record, 4), on = RecordWord(record, kOn);
    // With an enabling setting and on == 0, only the enabling setting is written (as 0) and the
    // stored fold type is kept. Otherwise the type is tested and written first. Without an
    // enabling setting the on word is ignored and the call ends after the type.
    if (!present || on != 0) {
        if (!StatusAllowed(ctx, rdmFoldType, type)) return -1;
        // A refusal from TryEnableWithValue ends the call before the type is stored here.
        if (present && !TryEnableWithValue(ctx, item, enabling, rdmFoldType, type)) return -1;
        PutStatusValue(ctx, rdmFoldType, type);
        if (!present) return 1;
    }
    PutStatusValue(ctx, enabling, on);
    return 1;
}

// Offset 4 gets the fold type and offset 28 the fold selection. A null record only asks for the
// size, 32.
int GetFoldStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    if (record) {
        PutRecordWord(record, 4, StatusValue(ctx, rdmFoldType));
        PutRecordWord(record, kOn, StatusValue(ctx, rdmFuncSelectFold));
    }
    return 32;
}

// ---- 58 manual-tray orientation ---------------------------------------------------------------

int SetManualTrayStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    const uint32_t function = RecordWord(record, 4), orientation = RecordWord(record, 8);
    // Function 0 clears only the function setting and keeps the stored orientation.
    // CheckManualTrayStatus then ignores orientation, so a record of function 0 with any
    // orientation matches.
    if (function == 0) {
        PutStatusValue(ctx, rdmExtOutput2OrientationManualTray, 0);
        return 1;
    }
    // Both values are tested before either is written, so a refused orientation also keeps the
    // previous function.
    if (!StatusAllowed(ctx, rdmExtOutput2OrientationManualTray, function) ||
        !StatusAllowed(ctx, rdmOrientationManualTray, orientation))
        return -1;
    PutStatusValue(ctx, rdmExtOutput2OrientationManualTray, function);
    PutStatusValue(ctx, rdmOrientationManualTray, orientation);
    return 1;
}

int CheckManualTrayStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    const uint32_t function = RecordWord(record, 4);
    if (StatusValue(ctx, rdmExtOutput2OrientationManualTray) != function) return -1;
    // Orientation is compared only for a nonzero function, in line with Set keeping it for
    // function 0.
    return function == 0 || StatusValue(ctx, rdmOrientationManualTray) == RecordWord(record, 8) ? 1 : -1;
}

int GetManualTrayStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    if (record) {
        PutRecordWord(record, 4, StatusValue(ctx, rdmExtOutput2OrientationManualTray));
        PutRecordWord(record, 8, StatusValue(ctx, rdmOrientationManualTray));
    }
    return 32;
}

// ---- 62 index rotation and shift printing ----------------------------------------------------------

int SetIndexShiftStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    const uint32_t mode = RecordWord(record, 4);
    // Modes run 0 to 2. A larger mode returns -1 without setting an API error, unlike the
    // media-type refusal below.
    if (mode > 2) return -1;
    // The item is accepted only while the media type is kIndexMedia, so the media type has to be
    // set before this item.
    if (StatusValue(ctx, rdmMediaType) != kIndexMedia) {
        SetApiError(ctx, VDLX_ERR_ITEM_REFUSED);
        return -1;
    }
    // Mode to flags (rotation, shift): 0 gives 0,0; 1 gives 1,0; 2 gives 1,1. Shift without
    // rotation is never written.
    PutStatusValue(ctx, rdmExtOutputIndexRotation, mode == 0 ? 0 : 1);
    PutStatusValue(ctx, rdmExtOutputShiftPrint, mode == 2 ? 1 : 0);
    return 1;
}

int CheckIndexShiftStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    const bool rotation = StatusValue(ctx, rdmExtOutputIndexRotation) != 0;
    const bool shift = StatusValue(ctx, rdmExtOutputShiftPrint) != 0;
    switch (RecordWord(record, 4)) {
        case 0: return !rotation && !shift ? 1 : -1;
        case 1: return rotation && !shift ? 1 : -1;
        case 2: return rotation && shift ? 1 : -1;
        default: return 1;
    }
}

int GetIndexShiftStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    if (record) {
        const bool rotation = StatusValue(ctx, rdmExtOutputIndexRotation) != 0;
        const bool shift = StatusValue(ctx, rdmExtOutputShiftPrint) != 0;
        // Reverses Set's mapping. No rotation reads as 0 whatever the shift flag; rotation reads
        // as 1, or 2 with shift.
        PutRecordWord(record, 4, !rotation ? 0 : shift ? 2 : 1);
    }
    return 32;
}

// ---- 79 folding unit ---------------------------------------------------------------------------------

int SetFoldingStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    // Flags bit 0 is punch and bit 1 is corner. For example, 3 asks for both and 2 for the corner
    // only.
    const uint32_t type = RecordWord(record, 4), sub = RecordWord(record, 8), flags = RecordWord(record, 12);
    const bool present = IsEnablingPresent(ctx, item);
    // With an enabling setting, kFoldingOff only clears the selection. Type, sub-type and flags
    // keep their stored values and are not validated.
    if (present && type == kFoldingOff) {
        PutStatusValue(ctx, rdmFunc2SelectFolding, 0);
        return 1;
    }
    const int16_t subSetting = FoldingSubType(type);
    // Every value is tested before any write, so a refusal leaves all folding settings as they
    // were.
    if (!StatusAllowed(ctx, rdmFunc2SelectFolding, 1) || !StatusAllowed(ctx, rdmFunc2SelectFoldingPunch, flags & 1) ||
        !StatusAllowed(ctx, rdmFunc2SelectFoldingCorner, (flags >> 1) & 1) || !StatusAllowed(ctx, rdmFoldingType, type) ||
        (subSetting && !StatusAllowed(ctx, subSetting, sub)))
        return -1;
    // Without an enabling setting, kFoldingOff gets here and is stored as the type, with the
    // selection cleared.
    PutStatusValue(ctx, rdmFunc2SelectFolding, type == kFoldingOff ? 0 : 1);
    PutStatusValue(ctx, rdmFunc2SelectFoldingPunch, flags & 1);
    PutStatusValue(ctx, rdmFunc2SelectFoldingCorner, (flags >> 1) & 1);
    PutStatusValue(ctx, rdmFoldingType, type);
    if (subSetting) PutStatusValue(ctx, subSetting, sub);
    return 1;
}

int CheckFoldingStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    if (!IsEnablingPresent(ctx, item)) return -1;
    // Only the on/off state is compared. A kFoldingOff record matches whatever is selected, and
    // any other type matches whenever folding is selected, whichever type is stored.
    return RecordWord(record, 4) == kFoldingOff || StatusValue(ctx, rdmFunc2SelectFolding) != 0 ? 1 : -1;
}

int GetFoldingStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    if (!record) return 32;
    const bool on = StatusValue(ctx, rdmFunc2SelectFolding) != 0;
    const uint32_t type = StatusValue(ctx, rdmFoldingType);
    // When the selection is off, the type reads as kFoldingOff and the sub-type as 0, even if a
    // type is still stored.
    PutRecordWord(record, 4, on ? type : kFoldingOff);
    const int16_t subSetting = on ? FoldingSubType(type) : 0;
    PutRecordWord(record, 8, subSetting ? StatusValue(ctx, subSetting) : 0);
    // A setting counts only when it is exactly 1. For example, punch 1 and corner 1 give 3; punch
    // 2 gives 0.
    PutRecordWord(record, 12, (StatusValue(ctx, rdmFunc2SelectFoldingPunch) == 1 ? 1u : 0u) |
                                  (StatusValue(ctx, rdmFunc2SelectFoldingCorner) == 1 ? 2u : 0u));
    return 32;
}

// ---- 80 perfect binding --------------------------------------------------------------------------------

namespace {

// A length field of the record: the offset, its setting, how it is tested
// (range of the Numeric feature, else the allowed values) and the cutting
// options that use it (bit n: option n; bit 0: every option).
struct BindLength {
    size_t offset;
    int16_t setting;
    bool range;
    uint32_t options;
};
// The adjust positions at 28 and 32 carry bit 0, so they are used for every option. Among the
// rest, option 1 uses fore, 2 uses width, 3 uses fore, head and tail, and 4 uses adjust.
constexpr BindLength kBindLengths[] = {
    {28, rdmAjstPosVer, true, 1},         {32, rdmAjstPosHor, true, 1},
    {44, rdmCutPosFore, false, 0x2 | 0x8}, {48, rdmCutPosWidth, false, 0x4},
    {36, rdmCutPosHead, false, 0x8},       {40, rdmCutPosTail, false, 0x8},
    {52, rdmCutPosAdjst, true, 0x10},
};
bool UsesLength(const BindLength& l, uint32_t option) {
    // The option < 32 test keeps the shift inside a 32-bit word. Options of 32 or more use only
    // the every-option lengths.
    return (l.options & 1) || (option < 32 && (l.options & (1u << option)));
}

// The record's lengths are in the display unit; the settings hold 1200-dpi
// dots. Every test, write and comparison goes through the same conversion,
// so what is tested is what is stored.
int32_t BindDots(PrinterContext* ctx, const BYTE* record, size_t offset) {
    return core::SetLengthFromUserUnit(ctx, 0, int32_t(RecordWord(record, offset)));
}

}  // namespace

int SetPerfectBindStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const bool present = IsEnablingPresent(ctx, item);
    // With an enabling setting, a zero on word at offset 4 only clears perfect binding and keeps
    // the other stored values.
    if (present && RecordWord(record, 4) == 0) {
        PutStatusValue(ctx, rdmFunc2SelectPerfectBind, 0);
        return 1;
    }
    // Layout: on 4, body print 8, position 12, option 16, finished size 20, tray 24, then lengths
    // 28 to 52. The last length ends the 56-byte record.
    const uint32_t option = RecordWord(record, 16);
    if (!StatusAllowed(ctx, rdmBodyPrint, RecordWord(record, 8)) ||
        !StatusAllowed(ctx, rdmPerfectBindPos, RecordWord(record, 12)) ||
        !StatusAllowed(ctx, rdmPerfectBindTray, RecordWord(record, 24)))
        return -1;
    for (const BindLength& l : kBindLengths) {
        // First pass: the two adjust positions (offsets 28 and 32) are range-tested before the
        // option itself.
        if (l.offset > 32) continue;
        if (core::IsSettingValueInRange(uint16_t(l.setting), BindDots(ctx, record, l.offset), ctx) != 1) return -1;
    }
    if (!StatusAllowed(ctx, rdmPerfectBindOpt, option)) return -1;
    // The finished size is tested and stored only for option 4. For other options its stored value
    // is kept.
    if (option == 4 && !StatusAllowed(ctx, rdmPfectBindFinSize, RecordWord(record, 20))) return -1;
    for (const BindLength& l : kBindLengths) {
        // Second pass: each cut length the option uses is tested by range or by allowed values, as
        // its row says. Lengths the option doesn't use are ignored, whatever they hold.
        if (l.offset <= 32 || !UsesLength(l, option)) continue;
        const int32_t dots = BindDots(ctx, record, l.offset);
        const bool ok = l.range ? core::IsSettingValueInRange(uint16_t(l.setting), dots, ctx) == 1
                                : StatusAllowed(ctx, l.setting, uint32_t(dots));
        if (!ok) return -1;
    }
    // Reached only after every test has passed, so any refusal above writes nothing.
    PutStatusValue(ctx, rdmFunc2SelectPerfectBind, 1);
    PutStatusValue(ctx, rdmBodyPrint, RecordWord(record, 8));
    PutStatusValue(ctx, rdmPerfectBindPos, RecordWord(record, 12));
    PutStatusValue(ctx, rdmPerfectBindTray, RecordWord(record, 24));
    PutStatusValue(ctx, rdmPerfectBindOpt, option);
    if (option == 4) PutStatusValue(ctx, rdmPfectBindFinSize, RecordWord(record, 20));
    for (const BindLength& l : kBindLengths)
        if (UsesLength(l, option)) PutStatusValue(ctx, l.setting, uint32_t(BindDots(ctx, record, l.offset)));
    return 1;
}

int CheckPerfectBindStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    if (!IsEnablingPresent(ctx, item)) return -1;
    // A zero on word matches once the enabling setting exists. Otherwise every value Set writes
    // for this option has to match, with the record's lengths converted to dots first.
    if (RecordWord(record, 4) == 0) return 1;
    const uint32_t option = RecordWord(record, 16);
    if (StatusValue(ctx, rdmFunc2SelectPerfectBind) == 0 || StatusValue(ctx, rdmBodyPrint) != RecordWord(record, 8) ||
        StatusValue(ctx, rdmPerfectBindPos) != RecordWord(record, 12) ||
        StatusValue(ctx, rdmPerfectBindTray) != RecordWord(record, 24) || StatusValue(ctx, rdmPerfectBindOpt) != option)
        return -1;
    if (option == 4 && StatusValue(ctx, rdmPfectBindFinSize) != RecordWord(record, 20)) return -1;
    for (const BindLength& l : kBindLengths) {
        if (!UsesLength(l, option)) continue;
        if (StatusValue(ctx, l.setting) != uint32_t(BindDots(ctx, record, l.offset))) return -1;
    }
    return 1;
}

int GetPerfectBindStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    // 56 covers the whole record, up to the word at offset 52.
    if (!record) return 56;
    PutRecordWord(record, 4, StatusValue(ctx, rdmFunc2SelectPerfectBind));
    PutRecordWord(record, 8, StatusValue(ctx, rdmBodyPrint));
    PutRecordWord(record, 12, StatusValue(ctx, rdmPerfectBindPos));
    PutRecordWord(record, 16, StatusValue(ctx, rdmPerfectBindOpt));
    PutRecordWord(record, 20, StatusValue(ctx, rdmPfectBindFinSize));
    PutRecordWord(record, 24, StatusValue(ctx, rdmPerfectBindTray));
    // Unlike Check, every length is reported whatever the option, converted from stored dots back
    // to the display unit.
    for (const BindLength& l : kBindLengths)
        PutRecordWord(record, l.offset,
                      uint32_t(core::GetLengthInUserUnit(ctx, 0, int32_t(StatusValue(ctx, l.setting)))));
    return 56;
}

}  // namespace vimbar
