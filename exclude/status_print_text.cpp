// Status items for the text the driver prints on every page: header and
// footer (47) and the copy-guard pattern (55).
#include <cstring>

#include "common/rules/capability_queries.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/status_procs.h"

namespace vimbar {

using namespace core::sid;

namespace {

// ---- header and footer record ----
constexpr size_t kHfParts = 4, kHfFont = 8, kHfFontSize = 32, kHfPoint = 40, kHfString = 68, kHfStringSize = 36,
                 kHfOrder = 104;
// The three parts: bit, on/off setting, position and format (offsets and settings).
struct HfPart {
    // Bit of the parts word at record offset 4 that turns this part on; the three bits together
    // make the mask 7 that the set procedure keeps.
    uint32_t bit;
    // Setting that takes 1 when this part is on and 0 when it is off.
    int16_t on;
    // Record offsets of this part's position word and format word.
    size_t positionAt, formAt;
    // Settings that take the position and format words when the part is on.
    int16_t position, form;
};
// Table order is the order in which parts are checked, written and read back: date (bit 1, at 44
// and 48), page (bit 2, at 52 and 56), then string (bit 4, at 60 and 64), all between the font
// point at 40 and the string field at 68.
constexpr HfPart kHfPartsTable[] = {
    {1, rdmHFFuncSelectDate, 44, 48, rdmHFDatePosi, rdmHFDateForm},
    {2, rdmHFFuncSelectPage, 52, 56, rdmHFPagePosi, rdmHFPageForm},
    {4, rdmHFFuncSelectString, 60, 64, rdmHFStrPosi, rdmHFStrForm},
};
// Only a string part with this format takes its text from the 36-byte string field at 68; only
// then must that text be non-empty, and only then is it stored.
constexpr uint32_t kUserStringForm = 2;

// Revisions above the table are read as the newest; 0 as the first.
uint32_t HeaderFooterRevision(const BYTE* record) {
    // For example, 0 reads as 1, 1 as 1, 2 as 2 and 7 as 2.
    const uint32_t r = RecordWord(record, 0);
    return r == 0 ? 1 : r > 2 ? 2 : r;
}

// The print order is part of a revision-2 record while the model offers it.
bool UsesPrintOrder(PrinterContext* ctx, uint32_t revision) {
    // A revision-1 record, or a model without capability 79, leaves the order word at offset 104
    // unread and unwritten.
    return revision >= 2 && CapabilityAvailable(ctx, 79);
}

// Bounds are inclusive: a range of 6 to 72 accepts both 6 and 72. When the setting has no numeric
// range, every value is refused.
bool InNumericRange(PrinterContext* ctx, int16_t setting, int32_t value) {
    int32_t lo = 0, hi = 0;
    return core::GetNumericRange(ctx, uint16_t(setting), &lo, &hi) && value >= lo && value <= hi;
}

// A font name from a record: false when the field holds no terminator or
// the name is empty; error 8 when no such font is installed.
bool FontFromRecord(PrinterContext* ctx, const BYTE* record, size_t offset, size_t size, char* out) {
    // A missing terminator or an empty name fails without setting an API error; only the install
    // check below reports one.
    if (!ReadRecordText(record, offset, size, out) || !out[0]) return false;
    if (!IsFontInstalled(ctx, out)) {
        SetApiError(ctx, VDLX_ERR_FONT);
        return false;
    }
    return true;
}

bool TextSettingIs(PrinterContext* ctx, int16_t setting, const char* text) {
    // Exact, case-sensitive comparison of the stored text, read into a 300-character buffer, with
    // the record's text.
    char now[300];
    GetTextSettingA(ctx, setting, now, sizeof now);
    return std::strcmp(now, text) == 0;
}

}  // namespace

// ---- 47 header and footer -----------------------------------------------------------------------

int SetHeaderFooterStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    // Revision comes from record word 0 as read by HeaderFooterRevision, so 0 is checked as
    // revision 1.
    const uint32_t revision = HeaderFooterRevision(record);
    if (!RevisionAllowedAtLevel(47, revision)) return -1;
    // When item 18 has an enabling setting and option 0 of its control feature is disabled, the
    // whole record is refused before any field is checked.
    if (const int16_t margin = FindItemEnableSetting(18)) {
        const core::FeatureNode* node = FindControlFeatureNode(ctx, margin);
        if (node && core::IsOptionDisabled(node, 0, ctx) == 1) return -1;
    }
    // Bits above 7 are dropped and the cleaned mask is written back into the caller's record, so
    // 0x0D becomes 5 (date and string).
    const uint32_t parts = RecordWord(record, kHfParts) & 7;
    PutRecordWord(record, kHfParts, parts);
    char text[kHfStringSize + 1] = {};
    // First pass checks every field of the parts that are on. No setting changes until all checks
    // pass, so a refused record leaves the settings as they were.
    for (const HfPart& p : kHfPartsTable) {
        if (!(parts & p.bit)) continue;
        if (!StatusAllowed(ctx, p.position, RecordWord(record, p.positionAt)) ||
            !StatusAllowed(ctx, p.form, RecordWord(record, p.formAt)))
            return -1;
        // The text read here is reused when the settings are written in the second pass.
        if (p.bit == 4 && RecordWord(record, p.formAt) == kUserStringForm &&
            (!ReadRecordText(record, kHfString, kHfStringSize, text) || !text[0]))
            return -1;
    }
    char font[kHfFontSize + 1] = {};
    const bool order = UsesPrintOrder(ctx, revision);
    // Font, point and order are checked only when some part is on; with no parts on, the record's
    // font fields are ignored.
    if (parts) {
        if (!FontFromRecord(ctx, record, kHfFont, kHfFontSize, font)) return -1;
        if (!StatusAllowed(ctx, rdmHFFontPoint, RecordWord(record, kHfPoint))) return -1;
        if (order && !StatusAllowed(ctx, rdmHFFuncSelectOrder, RecordWord(record, kHfOrder))) return -1;
    }
    // Second pass: a part that is off only gets its on setting cleared and keeps its last position
    // and format.
    for (const HfPart& p : kHfPartsTable) {
        if (!(parts & p.bit)) {
            PutStatusValue(ctx, p.on, 0);
            continue;
        }
        PutStatusValue(ctx, p.on, 1);
        PutStatusValue(ctx, p.position, RecordWord(record, p.positionAt));
        PutStatusValue(ctx, p.form, RecordWord(record, p.formAt));
        if (p.bit == 4 && RecordWord(record, p.formAt) == kUserStringForm) SetTextSettingA(ctx, rdmHFString, text);
    }
    // With every part off, the font name, point, order and item-18 enabling setting keep their
    // values.
    if (!parts) return 1;
    PutStatusValue(ctx, FindItemEnableSetting(18), 1);
    SetTextSettingA(ctx, rdmHFFontName, font);
    PutStatusValue(ctx, rdmHFFontPoint, RecordWord(record, kHfPoint));
    if (order) PutStatusValue(ctx, rdmHFFuncSelectOrder, RecordWord(record, kHfOrder));
    return 1;
}

// Answers 1 when the settings match the record and -1 otherwise. The parts word is not masked
// here, but only bits 1, 2 and 4 are tested.
int CheckHeaderFooterStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    const uint32_t parts = RecordWord(record, kHfParts);
    for (const HfPart& p : kHfPartsTable) {
        const bool on = (parts & p.bit) != 0;
        // On settings are compared as zero or non-zero, so any non-zero value counts as on.
        if ((StatusValue(ctx, p.on) != 0) != on) return -1;
        if (!on) continue;
        if (StatusValue(ctx, p.position) != RecordWord(record, p.positionAt) ||
            StatusValue(ctx, p.form) != RecordWord(record, p.formAt))
            return -1;
        if (p.bit == 4 && RecordWord(record, p.formAt) == kUserStringForm) {
            char text[kHfStringSize + 1] = {};
            ReadRecordText(record, kHfString, kHfStringSize, text);
            if (!TextSettingIs(ctx, rdmHFString, text)) return -1;
        }
    }
    // With no parts on, font and order are not compared, which matches the set procedure leaving
    // them alone.
    if (!(parts & 7)) return 1;
    char font[kHfFontSize + 1] = {};
    ReadRecordText(record, kHfFont, kHfFontSize, font);
    if (!TextSettingIs(ctx, rdmHFFontName, font) || StatusValue(ctx, rdmHFFontPoint) != RecordWord(record, kHfPoint))
        return -1;
    // Uses the revision written in the record, not the one the caller asked for.
    if (UsesPrintOrder(ctx, HeaderFooterRevision(record)) &&
        StatusValue(ctx, rdmHFFuncSelectOrder) != RecordWord(record, kHfOrder))
        return -1;
    return 1;
}

// AskedRevisionSize gives the record size for the asked revision. A size of zero or less, or a
// null record, returns that size alone, so a caller can ask for the size first.
int GetHeaderFooterStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t revision) {
    uint32_t asked = 0;
    const int32_t size = AskedRevisionSize(ctx, 47, revision, 2, &asked);
    if (size <= 0 || !record) return size;
    uint32_t parts = 0;
    for (const HfPart& p : kHfPartsTable) {
        // Position and format are written for every part, including parts that are off, while only
        // the on parts add their bit.
        if (StatusValue(ctx, p.on) != 0) parts |= p.bit;
        PutRecordWord(record, p.positionAt, StatusValue(ctx, p.position));
        PutRecordWord(record, p.formAt, StatusValue(ctx, p.form));
    }
    PutRecordWord(record, kHfParts, parts);
    PutTextSettingField(ctx, rdmHFString, record, kHfString, kHfStringSize);
    PutTextSettingField(ctx, rdmHFFontName, record, kHfFont, kHfFontSize);
    PutRecordWord(record, kHfPoint, StatusValue(ctx, rdmHFFontPoint));
    // The order word is written only for revisions above 1, and is 0 when the model lacks
    // capability 79.
    if (asked > 1) PutRecordWord(record, kHfOrder, CapabilityAvailable(ctx, 79) ? StatusValue(ctx, rdmHFFuncSelectOrder) : 0);
    return size;
}

// ---- 55 copy guard ------------------------------------------------------------------------------

namespace {
// Copy-guard record layout: a 65-byte text at 24, a 35-byte font name at 89, then words from 124
// to 148, all within the 172 bytes that the get procedure returns.
constexpr size_t kCgMode = 4, kCgColour = 8, kCgDensity = 12, kCgMask = 16, kCgSwitch = 20, kCgText = 24,
                 kCgTextSize = 65, kCgFont = 89, kCgFontSize = 35, kCgPoint = 124, kCgStyle = 128, kCgAngle = 132,
                 kCgPosition = 136, kCgPitch = 140, kCgReverse = 144, kCgEffect = 148;
// Position value for a pattern repeated over the page, as opposed to one of the position options.
constexpr uint32_t kRepeated = 64;
// Only these three effect values are accepted; any other refuses the record.
constexpr uint32_t kEffectNone = 0, kEffectOutline = 3, kEffectWhite = 255;
}  // namespace

// Mode 0 turns the item off, 1 turns on copy guard with no text, 2 sets a text pattern with
// colour, density, mask and switch, and 3 turns on copy guard with text.
int SetCopyGuardStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const int16_t enabling = FindItemEnableSetting(item);
    const uint32_t mode = RecordWord(record, kCgMode);
    // Mode 0 clears only the enabling setting; every other copy-protect setting keeps its value.
    if (enabling && mode == 0) {
        PutStatusValue(ctx, enabling, 0);
        return 1;
    }
    PutStatusValue(ctx, rdmFuncSelectCopyProtect, 1);
    // An empty pattern text together with copy guard on is what the get procedure reports back as
    // mode 1.
    if (mode == 1) {
        PutStatusValue(ctx, rdmCopyProtectFuncSelectCopyGuard, 1);
        SetTextSettingA(ctx, rdmCopyProtectChar, "");
        return 1;
    }
    if (mode != 2 && mode != 3) return -1;
    const uint32_t mask = RecordWord(record, kCgMask), effect = RecordWord(record, kCgEffect);
    // Colour, density, mask and switch are checked only in mode 2. A mask of 0 means no tile mask
    // and is not checked against the options, and the switch must be 0 or 1.
    if (mode == 2 && (!StatusAllowed(ctx, rdmCopyProtectColor, RecordWord(record, kCgColour)) ||
                      !StatusAllowed(ctx, rdmCopyProtectDensity, RecordWord(record, kCgDensity)) ||
                      (mask != 0 && !StatusAllowed(ctx, rdmCopyProtectTileMask, mask)) ||
                      RecordWord(record, kCgSwitch) > 1))
        return -1;
    char text[kCgTextSize + 1] = {}, font[kCgFontSize + 1] = {};
    // The pattern text only needs a terminator here and may be empty, unlike the font name.
    if (!ReadRecordText(record, kCgText, kCgTextSize, text)) return -1;
    if (!FontFromRecord(ctx, record, kCgFont, kCgFontSize, font)) return -1;
    const uint32_t point = RecordWord(record, kCgPoint), style = RecordWord(record, kCgStyle);
    const uint32_t position = RecordWord(record, kCgPosition), angle = RecordWord(record, kCgAngle);
    const uint32_t pitch = RecordWord(record, kCgPitch), reverse = RecordWord(record, kCgReverse);
    if (!InNumericRange(ctx, rdmCopyProtectFontPoint, int32_t(point)) || !StatusAllowed(ctx, rdmCopyProtectFontStyle, style))
        return -1;
    const bool repeated = position == kRepeated;
    if (repeated) {
        // A repeated pattern checks its line pitch range and requires reverse to be 0 or 1;
        // position 64 itself is not checked against the position options.
        if (!InNumericRange(ctx, rdmCopyProtectLinePitch, int32_t(pitch)) || reverse > 1) return -1;
    } else if (!StatusAllowed(ctx, rdmCopyProtectPosi, position)) {
        return -1;
    }
    // The angle is used only for a repeated pattern or position 0. Other positions store angle 0,
    // as below.
    const bool angled = repeated || position == 0;
    if (angled && !InNumericRange(ctx, rdmCopyProtectAngle, int32_t(angle))) return -1;
    if (effect != kEffectNone && effect != kEffectOutline && effect != kEffectWhite) return -1;

    // Mode 3 leaves colour, density, mask and switch settings untouched.
    if (mode == 3) {
        PutStatusValue(ctx, rdmCopyProtectFuncSelectCopyGuard, 1);
    } else {
        PutStatusValue(ctx, rdmCopyProtectFuncSelectCopyGuard, 0);
        PutStatusValue(ctx, rdmCopyProtectColor, RecordWord(record, kCgColour));
        PutStatusValue(ctx, rdmCopyProtectDensity, RecordWord(record, kCgDensity));
        PutStatusValue(ctx, rdmCopyProtectFuncSelectMaskPattern, mask != 0 ? 1 : 0);
        if (mask != 0) PutStatusValue(ctx, rdmCopyProtectTileMask, mask);
        PutStatusValue(ctx, rdmCopyProtectFuncSelectSwitchPattern, RecordWord(record, kCgSwitch));
        // White background is set only in mode 2, and it also clears outline.
        if (effect == kEffectWhite) {
            PutStatusValue(ctx, rdmCopyProtectFuncSelectWhiteBackground, 1);
            PutStatusValue(ctx, rdmCopyProtectFuncSelectOutline, 0);
        }
    }
    if (repeated) {
        PutStatusValue(ctx, rdmCopyProtectFuncSelectRepeat, 1);
        PutStatusValue(ctx, rdmCopyProtectFuncSelectReverse, reverse);
        PutStatusValue(ctx, rdmCopyProtectLinePitch, pitch);
    } else {
        PutStatusValue(ctx, rdmCopyProtectPosi, position);
        PutStatusValue(ctx, rdmCopyProtectFuncSelectRepeat, 0);
    }
    PutStatusValue(ctx, rdmCopyProtectAngle, angled ? angle : 0);
    // Outline and none set both flags in either mode; outline always clears the white background.
    if (effect == kEffectOutline || effect == kEffectNone) {
        PutStatusValue(ctx, rdmCopyProtectFuncSelectOutline, effect == kEffectOutline ? 1 : 0);
        PutStatusValue(ctx, rdmCopyProtectFuncSelectWhiteBackground, 0);
    }
    SetTextSettingA(ctx, rdmCopyProtectChar, text);
    SetTextSettingA(ctx, rdmCopyProtectFontName, font);
    PutStatusValue(ctx, rdmCopyProtectFontPoint, point);
    PutStatusValue(ctx, rdmCopyProtectFontStyle, style);
    return 1;
}

int CheckCopyGuardStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    // An item without an enabling setting is refused even for mode 0.
    if (!FindItemEnableSetting(item)) return -1;
    const uint32_t mode = RecordWord(record, kCgMode);
    // Mode 0 matches any state, since the set procedure only cleared the enabling setting.
    if (mode == 0) return 1;
    if (StatusValue(ctx, rdmFuncSelectCopyProtect) == 0) return -1;
    char now[300];
    GetTextSettingA(ctx, rdmCopyProtectChar, now, sizeof now);
    const size_t length = std::strlen(now);
    const bool guard = StatusValue(ctx, rdmCopyProtectFuncSelectCopyGuard) != 0;
    if (mode == 1) return guard && length == 0 ? 1 : -1;
    // Modes 2 and 3 need stored text. Mode 3 also needs copy guard on, while mode 2 does not
    // require it off.
    if (length == 0 || (mode == 3 && !guard)) return -1;
    const uint32_t mask = RecordWord(record, kCgMask), effect = RecordWord(record, kCgEffect);
    if (mode == 2) {
        if (StatusValue(ctx, rdmCopyProtectColor) != RecordWord(record, kCgColour) ||
            StatusValue(ctx, rdmCopyProtectDensity) != RecordWord(record, kCgDensity) ||
            (mask != 0 ? StatusValue(ctx, rdmCopyProtectTileMask) != mask
                       : StatusValue(ctx, rdmCopyProtectFuncSelectMaskPattern) != 0) ||
            StatusValue(ctx, rdmCopyProtectFuncSelectSwitchPattern) != RecordWord(record, kCgSwitch) ||
            (effect == kEffectWhite && StatusValue(ctx, rdmCopyProtectFuncSelectWhiteBackground) == 0))
            return -1;
    }
    const uint32_t position = RecordWord(record, kCgPosition);
    if (position == kRepeated) {
        // Reverse is compared as zero or non-zero, not by its exact value.
        if (StatusValue(ctx, rdmCopyProtectFuncSelectRepeat) == 0 ||
            (StatusValue(ctx, rdmCopyProtectFuncSelectReverse) != 0) != (RecordWord(record, kCgReverse) != 0) ||
            StatusValue(ctx, rdmCopyProtectLinePitch) != RecordWord(record, kCgPitch))
            return -1;
    } else if (StatusValue(ctx, rdmCopyProtectPosi) != position) {
        return -1;
    }
    // The angle is compared only where the set procedure took it from the record.
    if ((position == kRepeated || position == 0) && StatusValue(ctx, rdmCopyProtectAngle) != RecordWord(record, kCgAngle))
        return -1;
    const bool outline = StatusValue(ctx, rdmCopyProtectFuncSelectOutline) != 0;
    const bool white = StatusValue(ctx, rdmCopyProtectFuncSelectWhiteBackground) != 0;
    // The white effect is checked only in the mode-2 block above; outline and none must match both
    // flags exactly.
    if (effect == kEffectOutline && (white || !outline)) return -1;
    if (effect == kEffectNone && (white || outline)) return -1;
    char text[kCgTextSize + 1] = {}, font[kCgFontSize + 1] = {};
    ReadRecordText(record, kCgText, kCgTextSize, text);
    ReadRecordText(record, kCgFont, kCgFontSize, font);
    return std::strcmp(now, text) == 0 && TextSettingIs(ctx, rdmCopyProtectFontName, font) &&
                   StatusValue(ctx, rdmCopyProtectFontPoint) == RecordWord(record, kCgPoint) &&
                   StatusValue(ctx, rdmCopyProtectFontStyle) == RecordWord(record, kCgStyle)
               ? 1
               : -1;
}

// Capability 84 gates the item; a null record returns the 172-byte size alone.
int GetCopyGuardStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    if (!CapabilityAvailable(ctx, 84)) return -1;
    if (!record) return 172;
    char text[300];
    // At most kCgTextSize characters of the stored text are read into the larger buffer.
    GetTextSettingA(ctx, rdmCopyProtectChar, text, kCgTextSize);
    const bool hasText = text[0] != 0;
    const bool guard = StatusValue(ctx, rdmCopyProtectFuncSelectCopyGuard) != 0;
    uint32_t mode = 0;
    // Copy protect off gives mode 0. Otherwise copy guard and text give 3, copy guard without text
    // gives 1, text without copy guard gives 2, and neither gives 0. For example, protect 1, guard
    // 0 and text "A" report mode 2.
    if (StatusValue(ctx, rdmFuncSelectCopyProtect) != 0) mode = guard ? (hasText ? 3 : 1) : (hasText ? 2 : 0);
    PutRecordWord(record, kCgMode, mode);
    PutRecordWord(record, kCgColour, StatusValue(ctx, rdmCopyProtectColor));
    PutRecordWord(record, kCgDensity, StatusValue(ctx, rdmCopyProtectDensity));
    PutRecordWord(record, kCgMask,
                  StatusValue(ctx, rdmCopyProtectFuncSelectMaskPattern) ? StatusValue(ctx, rdmCopyProtectTileMask) : 0);
    PutRecordWord(record, kCgSwitch, StatusValue(ctx, rdmCopyProtectFuncSelectSwitchPattern));
    // A repeated pattern reports position 64 whatever position option is stored.
    PutRecordWord(record, kCgPosition,
                  StatusValue(ctx, rdmCopyProtectFuncSelectRepeat) ? kRepeated : StatusValue(ctx, rdmCopyProtectPosi));
    PutRecordWord(record, kCgReverse, StatusValue(ctx, rdmCopyProtectFuncSelectReverse));
    PutRecordWord(record, kCgPitch, StatusValue(ctx, rdmCopyProtectLinePitch));
    // When outline and white background are both set, outline is reported.
    PutRecordWord(record, kCgEffect,
                  StatusValue(ctx, rdmCopyProtectFuncSelectOutline)           ? kEffectOutline
                  : StatusValue(ctx, rdmCopyProtectFuncSelectWhiteBackground) ? kEffectWhite
                                                                              : kEffectNone);
    PutTextSettingField(ctx, rdmCopyProtectChar, record, kCgText, kCgTextSize);
    PutTextSettingField(ctx, rdmCopyProtectFontName, record, kCgFont, kCgFontSize);
    PutRecordWord(record, kCgPoint, StatusValue(ctx, rdmCopyProtectFontPoint));
    PutRecordWord(record, kCgStyle, StatusValue(ctx, rdmCopyProtectFontStyle));
    // The stored angle is reported for every position, including fixed ones where the set
    // procedure wrote 0.
    PutRecordWord(record, kCgAngle, StatusValue(ctx, rdmCopyProtectAngle));
    return 172;
}

}  // namespace vimbar
