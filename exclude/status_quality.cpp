// Status items for colour and quality adjustment beyond the adjust values:
// colour balance (43), the quality macros (262), toner save (264), and the
// colour-matching group (265-267, 269) with the one-value items behind a
// capability (52, 53, 265, 266, 268).
#include <cstring>

#include "common/devmode/devmode_buffer.h"
#include "common/model/loaded.h"
#include "common/persist/user_lists.h"
#include "common/rules/evaluator.h"
#include "common/model/image.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/caps.h"
#include "exclude/status_procs.h"

namespace vimbar {

using namespace core::sid;

namespace {

// Red, green and blue balance settings, in the order their signed 16-bit values sit in the record
// at offsets 8, 10 and 12.
constexpr int16_t kBalance[] = {rdmColorBalanceR, rdmColorBalanceG, rdmColorBalanceB};
// The user quality macro that stands for the current settings, and the first user entry.
constexpr uint32_t kMacroCurrent = 160, kMacroFirstUser = 32;
// The user quality entry that keeps the current settings.
constexpr int kScratchQualityEntry = 128;

// Reads two little-endian bytes as a signed value, so bytes FF FF read as -1.
int16_t ReadShort(const BYTE* record, size_t offset) { return int16_t(core::ReadLe16(record + offset)); }
// Only the low 16 bits are kept: uint32_t(-5) = 0xFFFFFFFB is stored as FB FF.
void PutShort(BYTE* record, size_t offset, uint32_t value) { core::WriteLe16(record + offset, uint16_t(value)); }

// The capability that offers a one-value item, and whether colour matching
// must be on for its set.
struct OfferedItem {
    // The status item number the row answers for.
    uint32_t item;
    // Capability id asked before the item may be set or read.
    uint32_t capability;
    // Only item 266 and 267 rows set this; the set procedure for one value refuses them while
    // rdmColorMatching is 0.
    bool needsMatching;
};
// Rows for 267 and 269 serve the colour-matching adjust procedures, which use only the capability
// of the row.
constexpr OfferedItem kOfferedItems[] = {
    {52, 80, false}, {53, 81, false}, {265, 276, false}, {266, 277, true}, {268, 280, false},
    {267, 278, true}, {269, 281, false},
};
// Linear search; nullptr for an unlisted item, which every caller turns into a refusal (-1).
const OfferedItem* FindOffered(uint32_t item) {
    for (const OfferedItem& o : kOfferedItems)
        if (o.item == item) return &o;
    return nullptr;
}

// The procedure of a capability answers neither -1 nor 0 (no interface gates).
bool CapsProcOffers(PrinterContext* ctx, uint32_t id) {
    // Asks without a buffer, so the answer is the procedure's plain reply rather than a filled
    // list.
    const int32_t answer = CapsProcOf(ctx, id, nullptr);
    return answer != -1 && answer != 0;
}

}  // namespace

// ---- 43 colour balance ---------------------------------------------------------------------------

int SetColorBalanceStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    // All three values are checked before any is written, so a refused set leaves the whole
    // balance unchanged.
    for (size_t i = 0; i < 3; ++i)
        if (!StatusAllowed(ctx, kBalance[i], uint32_t(int32_t(ReadShort(record, 8 + 2 * i))))) return -1;
    // The write goes to the setting ResolveAdjustSetting picks, while the check above used the
    // plain balance setting.
    for (size_t i = 0; i < 3; ++i)
        PutStatusValue(ctx, ResolveAdjustSetting(ctx, kBalance[i]), uint32_t(int32_t(ReadShort(record, 8 + 2 * i))));
    return 1;
}

// Compares the record's short with the low 16 bits of the resolved setting read as signed, so a
// stored 0xFFFFFFFF matches a record -1.
int CheckColorBalanceStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    for (size_t i = 0; i < 3; ++i)
        if (ReadShort(record, 8 + 2 * i) != int16_t(uint16_t(StatusValue(ctx, ResolveAdjustSetting(ctx, kBalance[i])))))
            return -1;
    return 1;
}

int GetColorBalanceStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    // Without a record only the size, 32, is answered.
    if (!record) return 32;
    for (size_t i = 0; i < 3; ++i) {
        // Base values go to 8/10/12; each of the three objects gets a 6-byte block from 14, e.g.
        // object 2 blue at 14 + 12 + 4 = 30, so the last block ends at 32.
        PutShort(record, 8 + 2 * i, StatusValue(ctx, kBalance[i]));
        for (int object = 0; object < 3; ++object)
            PutShort(record, 14 + 6 * size_t(object) + 2 * i, StatusValue(ctx, MapToObjectSetting(kBalance[i], object)));
    }
    return 32;
}

// ---- 262 quality macros -------------------------------------------------------------------------

int SetQualityMacroStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    // Items without an enabling setting are refused outright.
    if (!FindItemEnableSetting(item)) return -1;
    // Capabilities 266 and 268 tell whether print macros and balance macros are offered; each
    // branch below touches only the offered ones.
    const bool printMacros = CapsProcOffers(ctx, 266), balanceMacros = CapsProcOffers(ctx, 268);
    // A nonzero word at 28 selects a user macro and ignores the print and balance words.
    const uint32_t flag = RecordWord(record, 28);
    if (flag != 0) {
        const uint32_t user = RecordWord(record, 12);
        if (!StatusAllowed(ctx, rdmUserPrintMacro, user)) return -1;
        // Value 160 saves the current settings into entry 128 instead of loading an entry.
        if (user == kMacroCurrent) {
            core::SaveQualityByIndex(ctx, kScratchQualityEntry);
        } else {
            // Any other user macro loads entry user - 32, e.g. user 35 loads entry 3.
            if (!IsFeatureOnPage(ctx, rdmUserPrintMacro)) return -1;
            core::LoadQualityByIndex(ctx, int(user) - int(kMacroFirstUser));
        }
        PutStatusValue(ctx, rdmUseUserMacro, flag);
        PutStatusValue(ctx, rdmUserPrintMacro, user);
        // With balance macros alone, balance is forced to the first user value 32.
        if (!printMacros && balanceMacros) PutStatusValue(ctx, rdmBalanceMacro, kMacroFirstUser);
        return 1;
    }
    const uint32_t print = RecordWord(record, 4), balance = RecordWord(record, 8);
    // Both values are validated before the first write, so a refusal changes nothing.
    if (printMacros && !StatusAllowed(ctx, rdmPrintMacro, print)) return -1;
    if (balanceMacros && !StatusAllowed(ctx, rdmBalanceMacro, balance)) return -1;
    PutStatusValue(ctx, rdmUseUserMacro, 0);
    if (printMacros) PutStatusValue(ctx, rdmPrintMacro, print);
    if (balanceMacros) {
        // The media-type feature's transacts are applied while wdmUIStart is 1, after the user
        // macro has been put back to 32, and wdmUIStart returns to 0 before the balance is stored.
        PutStatusValue(ctx, wdmUIStart, 1);
        PutStatusValue(ctx, rdmUserPrintMacro, kMacroFirstUser);
        if (ctx->modelImage)
            for (core::FeatureNode* n = core::HeaderFeatureList(core::ImageHeader(ctx->modelImage)); n; n = n->next)
                if (n->settingId == rdmMediaType) core::ApplyFeatureTransacts(n, ctx);
        PutStatusValue(ctx, wdmUIStart, 0);
        PutStatusValue(ctx, rdmBalanceMacro, balance);
        // rdmUserPrintMacro was just set to 32, so this loads entry 32 - 32 = 0.
        if (balance == kMacroFirstUser)
            core::LoadQualityByIndex(ctx, int(StatusValue(ctx, rdmUserPrintMacro)) - int(kMacroFirstUser));
    }
    return 1;
}

int CheckQualityMacroStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    const uint32_t flag = RecordWord(record, 28);
    if (flag != 0)
        return RecordWord(record, 12) == StatusValue(ctx, rdmUserPrintMacro) && flag == StatusValue(ctx, rdmUseUserMacro)
                   ? 1
                   : -1;
    // Only offered macros are compared; an unoffered one matches whatever the record holds.
    if (CapsProcOffers(ctx, 266) && RecordWord(record, 4) != StatusValue(ctx, rdmPrintMacro)) return -1;
    if (CapsProcOffers(ctx, 268) && RecordWord(record, 8) != StatusValue(ctx, rdmBalanceMacro)) return -1;
    // Balance 32 passes whatever rdmUseUserMacro holds; any other balance needs the user macro
    // off.
    if (RecordWord(record, 8) == kMacroFirstUser) return 1;
    return StatusValue(ctx, rdmUseUserMacro) == 0 ? 1 : -1;
}

int GetQualityMacroStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    if (!record) return 32;
    PutRecordWord(record, 4, StatusValue(ctx, rdmPrintMacro));
    PutRecordWord(record, 8, StatusValue(ctx, rdmBalanceMacro));
    PutRecordWord(record, 12, StatusValue(ctx, rdmUserPrintMacro));
    uint32_t flag = StatusValue(ctx, rdmUseUserMacro);
    // Mirrors the set: with balance macros alone the flag reads 0 unless the user macro is 160.
    if (!CapsProcOffers(ctx, 266) && CapsProcOffers(ctx, 268) && StatusValue(ctx, rdmUserPrintMacro) != kMacroCurrent)
        flag = 0;
    PutRecordWord(record, 28, flag);
    return 32;
}

// ---- 264 toner save -------------------------------------------------------------------------------

int SetTonerSaveStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    // Capability 274 answers 0 (refuse), 2 (a user macro must be active) or another value (no
    // extra condition).
    const int32_t page = CapsTonerSavePage(ctx, 274, nullptr);
    if (page == 0) return -1;
    if (page == 2 && !IsUserMacroActive(ctx)) {
        SetApiError(ctx, VDLX_ERR_USER_MACRO);
        return -1;
    }
    const int16_t enabling = FindItemEnableSetting(item);
    // The enabling setting counts as present only when both the context and the feature list know
    // it.
    const bool present = enabling && core::FindContextSetting(ctx, uint16_t(enabling)) &&
                         core::FindFeature(uint16_t(enabling), ctx);
    const uint32_t on = RecordWord(record, 28), value = RecordWord(record, 4);
    // The value is applied when the switch is absent or being turned on; turning it off leaves
    // rdmTonerSave as it is.
    if (!present || on != 0) {
        // When capability 275 answers 1 the value cannot change; the record must repeat the
        // current one.
        if (CapsTonerSaveValues(ctx, 275, nullptr) == 1) {
            if (value != StatusValue(ctx, rdmTonerSave)) return -1;
        } else {
            if (!StatusAllowed(ctx, rdmTonerSave, value)) return -1;
            PutStatusValue(ctx, rdmTonerSave, value);
        }
    }
    // The on word is stored even when present is false, as long as an enabling setting exists.
    if (enabling) PutStatusValue(ctx, enabling, on);
    return 1;
}

int CheckTonerSaveStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const int16_t enabling = FindItemEnableSetting(item);
    if (!enabling) return -1;
    const uint32_t on = RecordWord(record, 28);
    // A switched-off record is accepted without comparing the value.
    if (on == 0) return 1;
    return StatusValue(ctx, enabling) == on && StatusValue(ctx, rdmTonerSave) == RecordWord(record, 4) ? 1 : -1;
}

int GetTonerSaveStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    if (record) {
        // The get reads rdmFuncSelectTonerSave directly, not the item's enabling setting.
        PutRecordWord(record, 28, StatusValue(ctx, rdmFuncSelectTonerSave));
        PutRecordWord(record, 4, StatusValue(ctx, rdmTonerSave));
    }
    return 32;
}

// ---- one value behind a capability: 52, 53, 265, 266, 268 ------------------------------------------

int SetOfferedValueStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const OfferedItem* o = FindOffered(item);
    const StatusItemRow* row = StatusItemRowOf(item);
    // Unknown item, no status row or an unavailable capability all refuse.
    if (!o || !row || !CapabilityAvailable(ctx, o->capability)) return -1;
    if (o->needsMatching && StatusValue(ctx, rdmColorMatching) == 0) return -1;
    // The value is a full 32-bit word at 4, stored in the row's main setting.
    const uint32_t value = RecordWord(record, 4);
    if (!StatusAllowed(ctx, row->mainSetting, value)) return -1;
    PutStatusValue(ctx, row->mainSetting, value);
    return 1;
}

int GetOfferedValueStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t) {
    const OfferedItem* o = FindOffered(item);
    const StatusItemRow* row = StatusItemRowOf(item);
    // Even a size-only query (null record) answers -1 when the capability is unavailable.
    if (!o || !row || !CapabilityAvailable(ctx, o->capability)) return -1;
    if (record) PutRecordWord(record, 4, StatusValue(ctx, row->mainSetting));
    return 32;
}

// ---- 267 ICM intent and 269 colour-matching mode ----------------------------------------------------

int SetColorMatchingAdjustStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const OfferedItem* o = FindOffered(item);
    const StatusItemRow* row = StatusItemRowOf(item);
    if (!o || !row || !CapabilityAvailable(ctx, o->capability)) return -1;
    const bool matching = StatusValue(ctx, rdmColorMatching) != 0;
    // The intent belongs to colour matching; the mode replaces it.
    if (item == kItemIcmIntent ? !matching : matching) return -1;
    const int32_t value = ReadShort(record, 8);
    if (!StatusAllowed(ctx, row->mainSetting, uint32_t(value))) return -1;
    // Values from 200 on name the user colour-matching entries.
    if (item == kItemColourMatchingMode && value >= 200 + GetCmmEntryCount(ctx)) return -1;
    // Stored in the resolved setting of the main one.
    PutStatusValue(ctx, ResolveAdjustSetting(ctx, row->mainSetting), uint32_t(value));
    return 1;
}

int GetColorMatchingAdjustStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision) {
    const OfferedItem* o = FindOffered(item);
    if (!o || !CapabilityAvailable(ctx, o->capability)) return -1;
    // Unlike the set, no status row is looked up here; the adjust-value get does the rest.
    return GetAdjustValueStatus(ctx, item, record, revision);
}

}  // namespace vimbar
