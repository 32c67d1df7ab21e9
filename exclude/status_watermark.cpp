// Status items for watermarks: a definition stored as the scratch stamp
// (entry 256 of the printer's stamp list) without changing the current
// settings (16), and the selection of the printed watermark (17).
#include <cstring>
#include <initializer_list>
#include <utility>

#include "common/context/modules.h"
#include "common/devmode/allowed_tables.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/caps.h"
#include "exclude/status_procs.h"

namespace vimbar {

using namespace core::sid;

namespace {

// Kind numbers of a definition: text 1, image 2, overlay 3, pattern 128. Text and image also serve
// as bits of the TwoPlaneKinds mask, which is why the code tests `twoPlane & int(kind)`.
constexpr uint32_t kText = 1, kImage = 2, kOverlay = 3, kPattern = 128;
// Used both as the stamp slot for SaveStamp and LoadStamp and as a watermark number that the
// select status stores in rdmWmID without the usual shift by one.
constexpr uint32_t kScratch = 256;
// Text fields lie end to end: text 44..76, font 77..108, path 109..371. The path therefore ends at
// 372, where the pattern words begin.
constexpr size_t kTextAt = 44, kTextSize = 33, kFontAt = 77, kFontSize = 32, kPathAt = 109, kPathSize = 263;
// Record size by clamped revision. Index 0 is never used because revision 0 is refused. Revision 1
// ends at the path (372), revision 2 adds words 372..408 (412), and revision 3 adds words 412 and
// 416 (420).
constexpr size_t kSizes[] = {0, 372, 412, 420};

void Put(PrinterContext* ctx, uint16_t setting, uint32_t value) { core::SetSettingValue(ctx, setting, value); }
// True when the allowed-values table lists the value for the setting; both are narrowed to signed
// for the lookup.
bool Listed(uint16_t setting, uint32_t value) { return core::IsValueAllowed(int16_t(setting), int32_t(value)) != 0; }

// Gives the lowest API level that a record revision needs, from revision table 16. It is 0 (no
// requirement) when the table is missing, for revision 0, or past the table's rows.
int32_t LevelOf(uint32_t revision) {
    int count = 0;
    const RevisionRow* rows = FindRevisionTable(16, &count);
    if (!rows || revision == 0 || revision >= uint32_t(count)) return 0;
    return rows[revision].lowestLevel;
}

// Which two-plane kinds kCapsTwoPlaneStampKinds lists (bit 1: text, bit 2: image); -1
// when its list cannot be had.
int TwoPlaneKinds(PrinterContext* ctx) {
    // The first call, with null, asks only for the count. A count of zero or less means no kinds
    // (0); only an allocation failure gives -1.
    const int32_t count = CapsProcOf(ctx, kCapsTwoPlaneStampKinds, nullptr);
    if (count <= 0) return 0;
    uint32_t* values = static_cast<uint32_t*>(core::AllocZeroed(size_t(count) * sizeof(uint32_t)));
    if (!values) return -1;
    // The filled count may be smaller than the first, so the loop is bounded by both.
    const int32_t n = CapsProcOf(ctx, kCapsTwoPlaneStampKinds, values);
    int kinds = 0;
    for (int32_t i = 0; i < n && i < count; ++i)
        if (values[i] == 1 || values[i] == 2) kinds |= int(values[i]);
    core::FreeMemory(values);
    return kinds;
}
// Any capability answer other than 0 and -1 counts as offering the stamp order.
bool OffersStampOrder(PrinterContext* ctx) {
    const int32_t v = CapsProcOf(ctx, kCapsStampOrder, nullptr);
    return v != 0 && v != -1;
}

// A colour with its red, green and blue from the colour table.
void PutColour(PrinterContext* ctx, uint32_t number, uint16_t colour, uint16_t red, uint16_t green, uint16_t blue) {
    // The colour number is stored as given, but only its low byte selects the table entry. With no
    // entry, the red, green and blue settings keep their earlier values.
    Put(ctx, colour, number);
    if (const ColourEntry* e = FindColourEntry(number & 0xFF)) {
        Put(ctx, red, e->red);
        Put(ctx, green, e->green);
        Put(ctx, blue, e->blue);
    }
}

// Clears the whole field, then copies at most size-1 bytes so the field always ends in a zero. For
// example, a 40-character font name in the 32-byte field keeps 31 characters.
void PutSettingText(PrinterContext* ctx, BYTE* record, size_t offset, size_t size, uint16_t setting) {
    char t[300] = {};
    GetTextSettingA(ctx, int16_t(setting), t, sizeof t);
    std::memset(record + offset, 0, size);
    const size_t n = std::strlen(t);
    std::memcpy(record + offset, t, n < size ? n : size - 1);
}

}  // namespace

// Validates the whole record before any setting changes. It returns -1 for a value out of range,
// Refuse for an allocation, font or file failure, and 1 when the definition is stored.
int SetWatermarkDefinitionStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    uint32_t revision = RecordWord(record, 0);
    // Revisions above 3 are read with the revision-3 layout.
    if (revision > 3) revision = 3;
    if (revision == 0 || GetApiLevel() < LevelOf(revision)) return -1;
    const uint32_t kind = RecordWord(record, 4);
    const auto w = [&](size_t offset) { return RecordWord(record, offset); };
    int twoPlane = 0;
    // The two-plane capability is probed only for revision-3 text or image definitions. Otherwise
    // twoPlane stays 0, so planeWord is false.
    if (revision == 3 && (kind == kText || kind == kImage)) {
        twoPlane = TwoPlaneKinds(ctx);
        if (twoPlane < 0) return Refuse(ctx, VDLX_ERR_GENERAL);
    }
    if (!Listed(rdmWmKind, kind)) return -1;
    if (kind == kPattern && (GetApiLevel() < 3 || revision < 2 || !IsPatternStampEnabled(ctx))) return -1;

    char text[kTextSize + 1] = {}, font[kFontSize + 1] = {}, path[kPathSize + 1] = {};
    if (!ReadRecordText(record, kTextAt, kTextSize, text) || !ReadRecordText(record, kFontAt, kFontSize, font) ||
        !ReadRecordText(record, kPathAt, kPathSize, path))
        return -1;
    // P marks a pattern that carries text; a pattern without text skips the font and text checks.
    // T covers every definition that is drawn from text.
    const bool P = kind == kPattern && text[0];
    const bool T = kind == kText || P;
    const uint32_t position = w(8), opaque = w(12), page = w(16), size = w(36), angle = w(40);
    if ((kind == kText || kind == kImage || P) && !Listed(wdmWmPosi, position)) return -1;
    if ((kind == kText || kind == kImage || kind == kOverlay || P) && opaque > 1) return -1;
    if (page > 1) return -1;
    if (T) {
        if (!Listed(wdmWmFontStyle, w(20)) || !Listed(wdmWmEffect, w(24))) return -1;
        // On a printer with two-plane text, a revision-3 text definition has its colour word
        // forced to 0 in the caller's record instead of being checked.
        if (kind == kText && revision == 3 && (twoPlane & 1))
            PutRecordWord(record, 28, 0);
        else if (kind == kText && !Listed(wdmWmColor, w(28)))
            return -1;
        // A pattern's text colour is not checked against the colour table; only 0, 4 and 5 pass.
        if (P && w(28) != 0 && w(28) != 4 && w(28) != 5) return -1;
        if (w(32) > 100) return -1;
        // Word 36 is the font point (6..999) for text; for an image it is the scale, limited to
        // 30..999 below.
        if (size < 6 || size > 999) return -1;
        if (angle > 359) return -1;
        if (kind == kText && !text[0]) return -1;
        if (!font[0]) return -1;
        if (!IsFontInstalled(ctx, font)) return Refuse(ctx, VDLX_ERR_FONT);
    }
    if (kind == kImage && (size < 30 || size > 999)) return -1;
    // Image and overlay need a non-empty path that IsUsableFile accepts for that kind. A pattern's
    // path is only limited to 32 characters.
    if ((kind == kImage || kind == kOverlay) && (!path[0] || !IsUsableFile(ctx, int(kind), path)))
        return Refuse(ctx, VDLX_ERR_FILE);
    if (kind == kPattern && std::strlen(path) > 32) return -1;
    // A non-zero angle is allowed only with position 0 or 64.
    if (T && position != 0 && position != 64 && angle != 0) return -1;
    if (P && (w(372) > 999 || !Listed(wdmWmTextPattern, w(376)) || !Listed(wdmWmTilePattern, w(380)) ||
              !Listed(wdmWmTileColor, w(384)) || w(388) > 100 || !Listed(wdmWmTileMask, w(392))))
        return -1;
    if (kind == kPattern && !Listed(wdmWmSecretPattern, w(400))) return -1;
    // Word 412 is read only when the printer lists this kind as two-plane, and word 416 only when
    // the printer offers the stamp order. Each must be 0 or 1.
    const bool planeWord = revision == 3 && (kind == kText || kind == kImage) && (twoPlane & int(kind));
    const bool orderWord = revision == 3 && (kind == kText || kind == kImage) && OffersStampOrder(ctx);
    if ((planeWord && w(412) > 1) || (orderWord && w(416) > 1)) return -1;

    // The definition goes to the scratch stamp; the settings come back.
    core::PushSettingsHistory(ctx);
    // Both texts are cleared first so a kind that sets neither does not save the previous stamp's
    // text into the scratch stamp.
    SetTextSettingA(ctx, wdmWmChar, "");
    SetTextSettingA(ctx, wdmWmImage, "");
    Put(ctx, rdmWmKind, kind);
    if (T) Put(ctx, wdmWmUnit, 0);
    if (kind == kText || kind == kImage || P) Put(ctx, wdmWmPosi, position);
    Put(ctx, wdmWmOpaque, opaque);
    Put(ctx, wdmWmPage, page);
    // Start and end page are always stored as 1.
    Put(ctx, wdmWmStartPage, 1);
    Put(ctx, wdmWmEndPage, 1);
    if (T) {
        Put(ctx, wdmWmFontStyle, w(20));
        Put(ctx, wdmWmEffect, w(24));
        PutColour(ctx, w(28), wdmWmColor, wdmWmColorR, wdmWmColorG, wdmWmColorB);
        Put(ctx, wdmWmDensity, w(32));
        Put(ctx, wdmWmFontPoint, size);
        Put(ctx, wdmWmAngle, angle);
        SetTextSettingA(ctx, wdmWmChar, text);
        SetTextSettingA(ctx, wdmWmFontName, font);
    }
    if (kind == kImage) Put(ctx, wdmWmFontScale, size);
    // A pattern stores its path whether or not it has text.
    if (kind == kImage || kind == kOverlay || kind == kPattern) SetTextSettingA(ctx, wdmWmImage, path);
    if (P) {
        Put(ctx, wdmWmLinePitch, w(372));
        Put(ctx, wdmWmTextPattern, w(376));
        Put(ctx, wdmWmTilePattern, w(380));
        PutColour(ctx, w(384), wdmWmTileColor, wdmWmTileColorR, wdmWmTileColorG, wdmWmTileColorB);
        Put(ctx, wdmWmTileDensity, w(388));
        Put(ctx, wdmWmTileMask, w(392));
        // Bit 0 of word 396 selects rotation 2; the get status maps 2 back to 1.
        Put(ctx, wdmWmTileRotate, (w(396) & 1) ? 2 : 0);
    }
    if (kind == kPattern) {
        // Written for every pattern. For a pattern without text this stores the empty text, since
        // text[0] is zero.
        SetTextSettingA(ctx, wdmWmChar, text);
        Put(ctx, wdmWmSecretPattern, w(400));
    }
    if (planeWord) Put(ctx, wdmWMPrinterStamp2PlanePrint, w(412));
    if (orderWord) Put(ctx, wdmWMFuncSelectOrder, w(416));
    // The stamp is saved from the edited settings before the pop restores them, so only stamp 256
    // changes.
    core::SaveStamp(ctx, int(kScratch));
    core::PopSettingsHistory(ctx, 1);
    return 1;
}

// With a null record this returns only the record size for the revision. Otherwise it loads the
// scratch stamp into the settings between a push and a pop and copies it out.
int GetWatermarkDefinitionStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t revision) {
    if (revision > 3) revision = 3;
    if (revision == 0 || GetApiLevel() < LevelOf(revision)) return Refuse(ctx, VDLX_ERR_REVISION);
    // For example, revision 2 gives 412 bytes, and revision 5 is clamped to 3 and gives 420.
    const int bytes = int(kSizes[revision]);
    if (!record) return bytes;
    if (!IsScratchStampPresent(ctx)) return Refuse(ctx, VDLX_ERR_SCRATCH_STAMP);
    core::PushSettingsHistory(ctx);
    // Cleared before loading so a stamp without these texts reads as empty.
    SetTextSettingA(ctx, wdmWmChar, "");
    SetTextSettingA(ctx, wdmWmImage, "");
    core::LoadStamp(ctx, int(kScratch));
    const uint32_t kind = core::GetSettingU32(ctx, rdmWmKind);
    // The kind is written before the revision check, so a refused pattern still leaves its kind in
    // the record.
    PutRecordWord(record, 4, kind);
    // A pattern cannot be expressed in a revision-1 record. The history is popped before refusing
    // so the settings return as they were.
    if (kind == kPattern && revision < 2) {
        core::PopSettingsHistory(ctx, 1);
        return Refuse(ctx, VDLX_ERR_REVISION);
    }
    char text[kTextSize + 1] = {};
    GetTextSettingA(ctx, wdmWmChar, text, sizeof text);
    const bool P = kind == kPattern && text[0];
    const bool T = kind == kText || P;
    PutRecordWord(record, 8, kind == kText || kind == kImage || P ? core::GetSettingU32(ctx, wdmWmPosi) : 0);
    PutRecordWord(record, 12,
                  kind == kText || kind == kImage || kind == kOverlay || P ? core::GetSettingU32(ctx, wdmWmOpaque) : 0);
    PutRecordWord(record, 16, core::GetSettingU32(ctx, wdmWmPage));
    const uint16_t words[] = {wdmWmFontStyle, wdmWmEffect, wdmWmColor, wdmWmDensity};
    // Words 20, 24, 28 and 32 hold font style, effect, colour and density, or 0 for a definition
    // without text.
    for (size_t i = 0; i < 4; ++i) PutRecordWord(record, 20 + 4 * i, T ? core::GetSettingU32(ctx, words[i]) : 0);
    PutRecordWord(record, 36,
                  T                ? core::GetSettingU32(ctx, wdmWmFontPoint)
                  : kind == kImage ? core::GetSettingU32(ctx, wdmWmFontScale)
                                   : 0);
    PutRecordWord(record, 40, T ? core::GetSettingU32(ctx, wdmWmAngle) : 0);
    // Zeros 44..371 so any field not written below reads as empty.
    std::memset(record + kTextAt, 0, kTextSize + kFontSize + kPathSize);
    if (T) {
        PutSettingText(ctx, record, kTextAt, kTextSize, wdmWmChar);
        PutSettingText(ctx, record, kFontAt, kFontSize, wdmWmFontName);
    }
    if (kind == kImage || kind == kOverlay) PutSettingText(ctx, record, kPathAt, kPathSize, wdmWmImage);
    if (revision >= 2) {
        const uint16_t tile[] = {wdmWmLinePitch, wdmWmTextPattern, wdmWmTilePattern, wdmWmTileColor,
                                 wdmWmTileDensity, wdmWmTileMask};
        for (size_t i = 0; i < 6; ++i) PutRecordWord(record, 372 + 4 * i, P ? core::GetSettingU32(ctx, tile[i]) : 0);
        // Rotation 2 is reported as 1, the inverse of the set status.
        PutRecordWord(record, 396, P && core::GetSettingU32(ctx, wdmWmTileRotate) == 2 ? 1 : 0);
        // Words 404 and 408 are always 0; word 400 gets the secret pattern only for a pattern.
        for (size_t at : {400u, 404u, 408u}) PutRecordWord(record, at, 0);
        if (kind == kPattern) {
            PutSettingText(ctx, record, kPathAt, kPathSize, wdmWmImage);
            PutRecordWord(record, 400, core::GetSettingU32(ctx, wdmWmSecretPattern));
        }
    }
    if (revision == 3) {
        PutRecordWord(record, 412, 0);
        PutRecordWord(record, 416, 0);
        if (kind == kText || kind == kImage) {
            const int twoPlane = TwoPlaneKinds(ctx);
            // When the probe fails (-1) or lists nothing (0), word 412 stays 0. An allocation
            // failure also leaves 416 at 0 instead of refusing, unlike the set status.
            if (twoPlane > 0 && (twoPlane & int(kind)))
                PutRecordWord(record, 412, core::GetSettingU32(ctx, wdmWMPrinterStamp2PlanePrint));
            if (twoPlane >= 0 && OffersStampOrder(ctx))
                PutRecordWord(record, 416, core::GetSettingU32(ctx, wdmWMFuncSelectOrder));
        }
    }
    core::PopSettingsHistory(ctx, 1);
    return bytes;
}

int SetWatermarkSelectStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const uint32_t on = RecordWord(record, 28);
    // With an enable setting for the item, a record that is off only clears the selection; the
    // number is not checked.
    if (FindItemEnableSetting(item) && on == 0) {
        Put(ctx, rdmFuncSelectWaterMark, 0);
        return 1;
    }
    const uint32_t number = RecordWord(record, 4);
    if (number == kScratch) {
        if (!IsScratchStampPresent(ctx)) return -1;
    } else {
        // Two calls, as in TwoPlaneKinds: the count first, then the filled list. A number counts
        // only if the list contains it.
        const int32_t count = CapsStampNumbers(ctx, 32, nullptr);
        if (count <= 0) return -1;
        uint32_t* values = static_cast<uint32_t*>(core::AllocZeroed(size_t(count) * sizeof(uint32_t)));
        if (!values) return Refuse(ctx, VDLX_ERR_GENERAL);
        const int32_t n = CapsStampNumbers(ctx, 32, values);
        bool listed = false;
        for (int32_t i = 0; i < n && i < count; ++i) listed = listed || values[i] == number;
        core::FreeMemory(values);
        if (!listed) return -1;
    }
    // Numbers other than 256 are stored one lower. For example, number 3 becomes id 2, and the get
    // status adds the one back.
    Put(ctx, rdmWmID, number == kScratch ? kScratch : number - 1);
    Put(ctx, rdmFuncSelectWaterMark, on);
    return 1;
}

// Always reports a 32-byte record. A null record asks only for that size.
int GetWatermarkSelectStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    if (record) {
        const uint32_t id = core::GetSettingU32(ctx, rdmWmID);
        PutRecordWord(record, 4, id == kScratch ? kScratch : id + 1);
        PutRecordWord(record, 28, core::GetSettingU32(ctx, rdmFuncSelectWaterMark));
    }
    return 32;
}

}  // namespace vimbar
