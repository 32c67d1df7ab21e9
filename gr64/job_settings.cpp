// The job's settings at the start of a document and at a device-instance
// reset (see job_settings.h).
#include "gr64/job_settings.h"

#include <cstring>

#include "common/context/build_switches.h"
#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/devcomm/bidi_files.h"
#include "common/devcomm/job_control.h"
#include "common/devmode/allowed_tables.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/devmode/paper_geometry.h"
#include "common/persist/printer_data_store.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "gr64/job_control_client.h"
#include "gr64/render_state.h"

namespace corvel {
namespace {

namespace sid = core::sid;

// dmCollate's DMCOLLATE_TRUE.
constexpr int16_t kCollateTrue = 1;

// ---- identification values --------------------------------------------------------

// One text setting kept across the reload, with the most characters it may
// hold to be kept.
struct KeptText {
    // The setting read by SaveIdentity and written back by RestoreIdentity; the same row index
    // links it to its slot in KeptIdentity::text.
    uint16_t id;
    // A stored text longer than this many characters, measured by strnlen over the setting's size,
    // is not kept, so the reloaded value stands.
    uint16_t limit;
};

// SaveIdentity skips any setting larger than this; a slot is zero beyond its text, so the slot's
// own zeros end it.
constexpr size_t kKeptTextBytes = 232;  // the largest of the settings (229) rounded up
constexpr int kKeptTextCount = 8;

// Filled before StartJobSettings reloads the settings and written back after the merge; it starts
// zeroed, so a slot that was never filled begins with 0 and RestoreIdentity skips it.
struct KeptIdentity {
    BYTE text[kKeptTextCount][kKeptTextBytes];
    // Only the low byte of rdmTelLine is kept, and it is written back even when it is 0.
    uint32_t telLine;
};

// The text settings kept, in the order they are saved.
void KeptTexts(KeptText (&out)[kKeptTextCount]) {
    // The switch chooses the work password settings, with a 227-character limit, instead of the
    // 8-character ones.
    const bool work = core::IsFeatureEnabled(core::kSwitchWorkPasswords) != 0;
    const KeptText rows[kKeptTextCount] = {
        {sid::rdmUserID, 8},
        {sid::rdmUserCode, 8},
        {sid::rdmOwnerName, 16},
        {sid::rdmDocumentName, 16},
        {work ? sid::wdmJOBPassword : sid::rdmJOBPassword, uint16_t(work ? 227 : 8)},
        {work ? sid::wdmStoredPassword : sid::rdmStoredPassword, uint16_t(work ? 227 : 8)},
        {sid::rdmTelNo, 64},
        {sid::wdmBillingCode, 32},
    };
    // SaveIdentity and RestoreIdentity both call this and index kept->text by these positions, so
    // the order is shared by both.
    std::memcpy(out, rows, sizeof rows);
}

// The stored bytes of a text setting and their size, or null.
const BYTE* TextBytes(core::PrinterContext* ctx, uint16_t id, size_t* size) {
    // Stays null when the id has no setting; TextBytes then answers null.
    core::SettingDescriptor* d = nullptr;
    // For a text setting the returned word is used as the address of its stored bytes.
    const core::SettingWord w = core::GetSettingValue(ctx, id, &d);
    // Number and bit settings are not kept, only text types.
    if (!d || !core::IsTextType(core::SettingTypeOf(d->typeWord))) return nullptr;
    *size = core::SettingSizeOf(d->typeWord);
    return reinterpret_cast<const BYTE*>(w);
}

// Saves each text whose stored length (up to its terminator, or the whole
// setting when it has none) is within its limit; the others stay empty.
void SaveIdentity(core::PrinterContext* ctx, KeptIdentity* kept) {
    KeptText rows[kKeptTextCount];
    KeptTexts(rows);
    for (int i = 0; i < kKeptTextCount; ++i) {
        size_t size = 0;
        const BYTE* p = TextBytes(ctx, rows[i].id, &size);
        // A setting larger than a slot cannot be kept, so its reloaded value stands.
        if (!p || size > kKeptTextBytes) continue;
        // The length stops at the first zero, or at the setting's size when there is none; e.g.
        // "ABC" in a 16-byte owner setting gives 3, within limit 16, so 3 bytes are copied and the
        // slot stays zero after them.
        const size_t length = strnlen(reinterpret_cast<const char*>(p), size);
        if (length <= rows[i].limit) std::memcpy(kept->text[i], p, length);
    }
    // Only the low byte is kept.
    kept->telLine = core::GetSettingU32(ctx, sid::rdmTelLine) & 0xFF;
}

void RestoreIdentity(core::PrinterContext* ctx, const KeptIdentity* kept) {
    KeptText rows[kKeptTextCount];
    KeptTexts(rows);
    for (int i = 0; i < kKeptTextCount; ++i) {
        // An empty slot (nothing kept, or an empty text) leaves the reloaded value in place.
        if (!kept->text[i][0]) continue;
        // The writer copies the setting's whole size from the saved block,
        // which is zero beyond the text.
        core::SetSettingValue(ctx, rows[i].id, reinterpret_cast<core::SettingWord>(kept->text[i]));
    }
    // Written even when it is 0.
    core::SetSettingValue(ctx, sid::rdmTelLine, kept->telLine);
}

// ---- paper substitution ----------------------------------------------------------------

JobPaperSaveSet* PaperSet(core::PrinterContext* ctx, bool setB) {
    // The sets live in the module's render state; without one, saves, restores and mark writes do
    // nothing and the marks read 0.
    RenderState* state = RenderStateOf(ctx);
    if (!state) return nullptr;
    return setB ? &state->paperSetB : &state->paperSetA;
}

// Records the three settings a substitution changes, together with the mark that RestorePaper
// checks.
void SavePaper(core::PrinterContext* ctx, bool setB, uint32_t saveFlag) {
    JobPaperSaveSet* set = PaperSet(ctx, setB);
    if (!set) return;
    set->outPaperSize = core::GetSettingU32(ctx, sid::rdmOutPaperSize);
    set->funcSelectScale = core::GetSettingU32(ctx, sid::rdmFuncSelectScale);
    set->scaleType = core::GetSettingU32(ctx, sid::rdmScaleType);
    set->saved = saveFlag;
}

void RestorePaper(core::PrinterContext* ctx, bool setB) {
    const JobPaperSaveSet* set = PaperSet(ctx, setB);
    // An unmarked set holds nothing from this job's substitutions, because StartJobSettings clears
    // both marks, so nothing is restored.
    if (!set || !set->saved) return;
    core::SetSettingValue(ctx, sid::rdmOutPaperSize, set->outPaperSize);
    core::SetSettingValue(ctx, sid::rdmFuncSelectScale, set->funcSelectScale);
    core::SetSettingValue(ctx, sid::rdmScaleType, set->scaleType);
}

bool IsJobPaper(core::PrinterContext* ctx) {
    // The job's own paper and the regional ones a substitution replaces.
    const uint32_t paper = core::GetSettingU32(ctx, sid::rdmOutPaperSize);
    // An inclusive range: kOutPaperOfJob through kOutPaperRegionalLast.
    return paper >= uint32_t(core::kOutPaperOfJob) && paper <= uint32_t(core::kOutPaperRegionalLast);
}

void UseRegionalPaper(core::PrinterContext* ctx) {
    const uint32_t regional = uint32_t(core::GetRegionalStandardPaper(ctx));
    core::SetSettingValue(ctx, sid::rdmOutPaperSize, regional);
    // Besides the setting, the new output paper is applied to the context's device mode as well.
    core::ApplyOutputPaperSize(regional, sid::rdmOutPaperSize, ctx, ctx->devmode);
}

// Scaling may follow the substituted paper: no N-up, and no duplex of a kind
// other than 1 to 3.
bool MayScale(core::PrinterContext* ctx) {
    // With N-up on, the paper is never scaled.
    if (core::GetSettingU32(ctx, sid::rdmFuncSelectNup) != 0) return false;
    const uint32_t duplexType = core::GetSettingU32(ctx, sid::rdmDuplexType);
    // Duplex off, or duplex types 1, 2 or 3, allow scaling; e.g. duplex on with type 4 gives
    // false.
    return !(core::GetSettingU32(ctx, sid::rdmFuncSelectDuplex) != 0 && (duplexType < 1 || duplexType > 3));
}

// ---- device-mode merge at a reset ---------------------------------------------------------

// How much of a setting a reset takes back: its own value (one bit of a bit
// setting), or the whole byte or word that holds it and its neighbours.
enum class Take : uint8_t { Value, Container };
// One row of the reset tables: the setting and how much of it TakeBack copies.
struct ResetField {
    uint16_t id;
    Take take;
};

// Page fields, always taken back from the new device mode.
constexpr ResetField kResetPageFields[] = {
    {sid::rdmExtPrintArea, Take::Value}, {sid::dmOrientation, Take::Value}, {sid::dmPaperSize, Take::Value},
    {sid::dmCopies, Take::Value},        {sid::rdmScaleH, Take::Value},     {sid::rdmScaleV, Take::Value},
};
// Taken back only when the old output paper is the job's paper (1024).
constexpr ResetField kResetJobPaperFields[] = {
    {sid::rdmOutPaperSize, Take::Value}, {sid::dmDefaultSource, Take::Value}, {sid::dmMediaType, Take::Value},
    {sid::rdmMediaType, Take::Value},    {sid::rdmOutputTrayID, Take::Value},
};
// Colour, quality, font and toner-save fields, always taken back; a Container row copies the whole
// byte or word holding the bit, so the neighbouring bits also come from the new device mode.
constexpr ResetField kResetRenderFields[] = {
    {sid::rdmImagePrint, Take::Value},
    {sid::rdmColorProcess, Take::Value},
    {sid::rdmExtOutputEMFSpool, Take::Value},
    {sid::rdmColorMatching, Take::Value},
    {sid::rdmColorMatchingMode, Take::Value},
    {sid::rdmICMType, Take::Value},
    {sid::rdmICMIntent, Take::Value},
    {sid::rdmAdjustMode, Take::Value},
    {sid::rdmAdjustObject, Take::Value},
    {sid::rdmColorMode, Take::Value},
    {sid::rdmCharBlack, Take::Container},
    {sid::rdmAutoCorrectPhoto, Take::Value},
    {sid::rdmDitherType, Take::Value},
    {sid::rdmBrightness, Take::Value},
    {sid::rdmContrast, Take::Value},
    {sid::rdmSaturation, Take::Value},
    {sid::rdmColorBalanceR, Take::Value},
    {sid::rdmColorBalanceG, Take::Value},
    {sid::rdmColorBalanceB, Take::Value},
    {sid::rdmPlaneUseCMYKCyan, Take::Container},
    {sid::rdmDstResolutionBoth, Take::Value},
    {sid::rdmQualityFunc168Line, Take::Container},
    {sid::rdmUseUserMacro, Take::Container},
    {sid::rdmPrintMacro, Take::Value},
    {sid::rdmBalanceMacro, Take::Value},
    {sid::rdmUserPrintMacro, Take::Value},
    {sid::rdmTTFont, Take::Value},
    {sid::rdmResBorder, Take::Value},
    {sid::rdmSmoothing, Take::Value},
    {sid::rdmExtOutputprinterSide, Take::Value},
    {sid::rdmCosmeticLine, Take::Value},
    {sid::rdmFuncSelectTonerSave, Take::Value},
    {sid::rdmTonerSave, Take::Value},
    {sid::rdmTonerSaveDensityType, Take::Value},
    {sid::rdmTonerSaveDensityText, Take::Value},
    {sid::rdmTonerSaveDensityLine, Take::Value},
    {sid::rdmTonerSaveDensityImage, Take::Value},
};

// Where a field lies in a device mode of `bytes` bytes: its first byte, the
// number of bytes and, for one bit, the bit's mask in its byte (0: all bits).
struct FieldSpan {
    BYTE* at = nullptr;
    size_t size = 0;
    // 0 for a whole-byte span; SameField and TakeBack then compare or copy all size bytes.
    BYTE mask = 0;
};

// The span points into the buffer passed in; TakeBack applies the same offset to the kept copy
// because both share the layout.
FieldSpan Locate(BYTE* devmode, size_t bytes, uint16_t id, Take take) {
    FieldSpan span;
    const core::StaticSettingDescriptor* d = core::FindStaticSetting(id);
    if (!d) return span;
    BYTE* p = core::GetSettingAddress(devmode, bytes, d);
    if (!p) return span;
    const unsigned type = core::SettingTypeOf(d->typeWord);
    const unsigned size = core::SettingSizeOf(d->typeWord);
    if (core::IsBitType(type) && take == Take::Value) {
        // The bit index within the setting: e.g. index 10 gives byte 1 and mask 0x04.
        const unsigned bit = type - core::kTypeFirstBit;
        // A bit past the setting's bytes yields an empty span, and callers skip the field.
        if (bit / 8 >= size) return span;
        span.at = p + bit / 8;
        span.size = 1;
        span.mask = BYTE(1u << (bit % 8));
    } else {
        span.at = p;
        span.size = size;
    }
    return span;
}

// A missing field or differing sizes count as different, which makes MergeResetDevmode refuse.
bool SameField(BYTE* a, size_t aBytes, BYTE* b, size_t bBytes, uint16_t id) {
    const FieldSpan x = Locate(a, aBytes, id, Take::Value);
    const FieldSpan y = Locate(b, bBytes, id, Take::Value);
    if (!x.at || !y.at || x.size != y.size) return false;
    // For a bit only that bit is compared; both masks are equal, since both spans come from the
    // same static descriptor.
    if (x.mask) return (x.at[0] & x.mask) == (y.at[0] & y.mask);
    return std::memcmp(x.at, y.at, x.size) == 0;
}

void TakeBack(BYTE* target, const BYTE* kept, size_t bytes, const ResetField& f) {
    const FieldSpan t = Locate(target, bytes, f.id, f.take);
    if (!t.at) return;
    // The kept copy has the target's layout, so the target's offset addresses the same field in
    // it.
    const BYTE* from = kept + (t.at - target);
    if (t.mask)
        t.at[0] = BYTE((t.at[0] & ~t.mask) | (from[0] & t.mask));
    else
        std::memcpy(t.at, from, t.size);
}

// The bytes a device mode says it has (public part and private part).
size_t DeclaredBytes(const BYTE* devmode) {
    // dmSize plus dmDriverExtra, both read as 16-bit little-endian values.
    return size_t(core::ReadLe16(devmode + core::dmo::Size)) + core::ReadLe16(devmode + core::dmo::DriverExtra);
}

}  // namespace

// ---- paper save sets -------------------------------------------------------------------------

void SaveJobPaperSettings(core::PrinterContext* ctx, uint32_t saveFlag) { SavePaper(ctx, false, saveFlag); }
// Set A is restored first, then set B, so when both are marked set B's values are the ones left.
void RestoreJobPaperSettings(core::PrinterContext* ctx) {
    RestorePaper(ctx, false);
    RestorePaper(ctx, true);
}
uint32_t GetJobPaperSaved(core::PrinterContext* ctx) {
    const JobPaperSaveSet* set = PaperSet(ctx, false);
    return set ? set->saved : 0;
}
void SetJobPaperSaved(core::PrinterContext* ctx, uint32_t saved) {
    // Without a render state the mark is not stored.
    if (JobPaperSaveSet* set = PaperSet(ctx, false)) set->saved = saved;
}

void SaveStandardPaperSettings(core::PrinterContext* ctx, uint32_t saveFlag) { SavePaper(ctx, true, saveFlag); }
void RestoreStandardPaperSettings(core::PrinterContext* ctx) { RestorePaper(ctx, true); }
uint32_t GetStandardPaperSaved(core::PrinterContext* ctx) {
    const JobPaperSaveSet* set = PaperSet(ctx, true);
    return set ? set->saved : 0;
}
void SetStandardPaperSaved(core::PrinterContext* ctx, uint32_t saved) {
    if (JobPaperSaveSet* set = PaperSet(ctx, true)) set->saved = saved;
}

// ---- substitutions ----------------------------------------------------------------------------

void SubstituteJobPaper(core::PrinterContext* ctx) {
    // Only when the output paper is the job's paper or a regional one.
    if (!IsJobPaper(ctx)) return;
    if (!core::ShouldFitToRegionalPaper(ctx)) {
        // Without fit-to-regional the mark of set A is cleared, so a job header restores nothing
        // from it.
        SetJobPaperSaved(ctx, 0);
        return;
    }
    // Saved with mark 1 before UseRegionalPaper overwrites them.
    SaveJobPaperSettings(ctx, 1);
    UseRegionalPaper(ctx);
    if (MayScale(ctx)) {
        core::SetSettingValue(ctx, sid::rdmFuncSelectScale, 1);
        // Scale type 2 is set here; SubstituteStandardJobPaper does not count type 2 as scaling
        // the user chose.
        core::SetSettingValue(ctx, sid::rdmScaleType, 2);
    }
}

void SubstituteStandardJobPaper(core::PrinterContext* ctx) {
    if (!IsJobPaper(ctx)) return;
    // Set B works in the case opposite to set A: only when fit-to-regional is off.
    if (core::ShouldFitToRegionalPaper(ctx)) {
        SetStandardPaperSaved(ctx, 0);
        return;
    }
    // Saved and marked before the size-list check, so even when that check ends the call, a header
    // restore puts back the values as they were.
    SaveStandardPaperSettings(ctx, 1);
    // Only the low 16 bits of dmPaperSize are checked against the standard list.
    if (!core::IsPaperInStandardSizeList(ctx, core::GetSettingU32(ctx, sid::dmPaperSize) & 0xFFFF)) return;
    UseRegionalPaper(ctx);
    // Scaling already on with a type other than 2 is the user's own and is left alone; e.g. scale
    // on with type 3 stays, while scale on with type 2 becomes type 1.
    const bool ownScaling =
        core::GetSettingU32(ctx, sid::rdmFuncSelectScale) != 0 && core::GetSettingU32(ctx, sid::rdmScaleType) != 2;
    if (MayScale(ctx) && !ownScaling) {
        core::SetSettingValue(ctx, sid::rdmFuncSelectScale, 1);
        core::SetSettingValue(ctx, sid::rdmScaleType, 1);
    }
}

void AdjustJobSettings(core::PrinterContext* ctx) {
    // Without DM_COLLATE in dmFields sorting is turned off; with it, sorting is turned on only for
    // DMCOLLATE_TRUE and otherwise left as loaded.
    if (!(core::GetSettingU32(ctx, sid::dmFields) & core::kDmCollate))
        core::SetSettingValue(ctx, sid::rdmFuncSelectSort, 0);
    else if (int16_t(core::GetSettingU32(ctx, sid::dmCollate)) == kCollateTrue)
        core::SetSettingValue(ctx, sid::rdmFuncSelectSort, 1);

    const uint32_t front = core::GetSettingU32(ctx, sid::rdmFrontFunc);
    // Both bits may be set; set A's substitution runs first and set B's sees its result.
    if (front & kFrontFuncFitRegional) SubstituteJobPaper(ctx);
    if (front & kFrontFuncFitStandard) SubstituteStandardJobPaper(ctx);
    // Sent after collation and the substitutions, so handlers see the final values.
    core::DispatchModuleEvent(ctx, kEventJobSettingsAdjusted, nullptr);
}

void RefreshBiDirectSetting(core::PrinterContext* ctx) {
    bool on;
    if (core::GetSettingU32(ctx, sid::rdmServerClientMode) == 1 || !core::HasBidiFileFlag(ctx))
        on = core::IsBidiFlagOn(ctx->printer, ctx) != 0;
    else
        on = core::IsBidiFileFlagOn(ctx) != 0;
    core::SetSettingValue(ctx, sid::rdmBiDirect, on ? 1 : 0);
}

int StartJobSettings(core::PrinterContext* ctx, const BYTE* devmode, size_t devmodeBytes, uint32_t flags,
                     HANDLE printer, DWORD jobId) {
    // Without a context nothing is done, and 1 is still returned.
    if (!ctx) return 1;
    // A context taken from the cache may still hold the sets of an earlier
    // job: only this job's substitutions may be restored for its header.
    SetJobPaperSaved(ctx, 0);
    SetStandardPaperSaved(ctx, 0);
    KeptIdentity kept{};
    // Saved before the reload below overwrites them.
    SaveIdentity(ctx, &kept);

    // Stored printer-level settings are reloaded first, so the job's device mode is merged over
    // them.
    core::LoadStoredSettingsOfKind(printer, ctx, -1, 0);
    core::LoadStoredSettingsOfKind(printer, ctx, 3, 2);
    if (core::IsBidiFileFlagOn(ctx)) core::LoadBidiSettingsFile(ctx);
    // A null device mode is passed on with size 0.
    core::MergeDevmode(ctx, devmode, devmode ? devmodeBytes : 0, flags);
    AdjustJobSettings(ctx);
    RefreshBiDirectSetting(ctx);

    // Put back after the merge and the adjustment, so the values set before the document win over
    // both the stored settings and the device mode.
    RestoreIdentity(ctx, &kept);
    // The kept values include the passwords.
    core::WipeBytes(&kept, sizeof kept);

    // Runs after the restore, so the items the job-control plug-in supplies replace the kept
    // values; its result is not used.
    RunJobControlClient(ctx, printer, jobId);
    core::SetSettingValue(ctx, sid::rdmFunc2SelectPreviewFlag, 1);
    return 1;
}

// ---- device-instance reset ------------------------------------------------------------------

int MergeResetDevmode(BYTE* oldDevmode, size_t oldBytes, BYTE* newDevmode, size_t newBytes) {
    constexpr size_t kWhole = core::kDevmodeTotalSize;
    // Both must carry the driver's whole private part, as they say and as given.
    if (!oldDevmode || !newDevmode || oldBytes < kWhole || newBytes < kWhole) return 0;
    if (DeclaredBytes(oldDevmode) < kWhole || DeclaredBytes(newDevmode) < kWhole) return 0;

    // A change of colour, print quality or duplex is not merged: 0 is returned and both buffers
    // stay unchanged.
    if (!SameField(oldDevmode, kWhole, newDevmode, kWhole, sid::dmColor) ||
        !SameField(oldDevmode, kWhole, newDevmode, kWhole, sid::dmPrintQuality) ||
        !SameField(oldDevmode, kWhole, newDevmode, kWhole, sid::rdmFuncSelectDuplex))
        return 0;

    // A copy of the new device mode; every field taken back comes from it.
    BYTE kept[kWhole];
    std::memcpy(kept, newDevmode, kWhole);
    // From here on the new buffer holds the old device mode, and the listed fields are taken back
    // from kept.
    std::memcpy(newDevmode, oldDevmode, kWhole);
    for (const ResetField& f : kResetPageFields) TakeBack(newDevmode, kept, kWhole, f);
    const FieldSpan oldPaper = Locate(oldDevmode, kWhole, sid::rdmOutPaperSize, Take::Value);
    // The old output paper, read as 16-bit little-endian, decides whether paper, source, media and
    // tray come from the new device mode.
    if (oldPaper.at && core::ReadLe16(oldPaper.at) == core::kOutPaperOfJob)
        for (const ResetField& f : kResetJobPaperFields) TakeBack(newDevmode, kept, kWhole, f);
    for (const ResetField& f : kResetRenderFields) TakeBack(newDevmode, kept, kWhole, f);
    return 1;
}

void CopyJobIdentification(core::PrinterContext* newCtx, core::PrinterContext* oldCtx) {
    if (!newCtx || !oldCtx) return;
    const bool work = core::IsFeatureEnabled(core::kSwitchWorkPasswords) != 0;
    const uint16_t ids[] = {
        sid::rdmUserCode,
        sid::rdmOwnerName,
        work ? sid::wdmJOBPassword : sid::rdmJOBPassword,
        sid::rdmUserID,
        sid::rdmDocumentName,
        sid::rdmTelNo,
        sid::rdmTelLine,
        work ? sid::wdmStoredPassword : sid::rdmStoredPassword,
        sid::wdmAuthenticationUserName,
        sid::wdmAuthenticationNetworkKey,
        sid::wdmAuthenticationPassword,
    };
    // Checked on the old context; without job control there, the three authentication items are
    // not copied.
    const bool authentication = core::IsFunctionAvailable(oldCtx, core::kFunctionJobControl) != 0;
    for (uint16_t id : ids) {
        const bool authItem = id == sid::wdmAuthenticationUserName || id == sid::wdmAuthenticationNetworkKey ||
                              id == sid::wdmAuthenticationPassword;
        if (authItem && !authentication) continue;
        core::SettingDescriptor* d = core::FindContextSetting(newCtx, id);
        // A setting the new context lacks is skipped.
        if (!d) continue;
        // Raw values: a text setting's bytes are copied whole.
        core::WriteSettingValue(newCtx, d, core::GetSettingValue(oldCtx, id));
    }
}

}  // namespace corvel
