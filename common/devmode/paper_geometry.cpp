// Paper geometry settings (see paper_geometry.h).
#include "common/devmode/paper_geometry.h"

#include <utility>

#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/validation.h"
#include "common/rules/paper_queries.h"
#include "common/settings/units.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "common/persist/user_lists.h"

namespace core {

namespace {

// The paper id of a custom size as entered.
constexpr uint32_t kUserPaperId = 256;

// Looks the setting up by id and writes it only when the context has a descriptor for it; an
// unknown id is skipped without error. The value is narrowed to 32 bits, so a negative value is
// stored in two's complement.
void Put(PrinterContext* ctx, uint16_t id, int64_t value) {
    SettingDescriptor* d = FindContextSetting(ctx, id);
    if (d) WriteSettingValue(ctx, d, SettingWord(uint32_t(int32_t(value))));
}

// The job's paper in dots: its size, the printable size inside margins of the
// printable rectangle's left and top on both sides, and those margins.
void PutSourcePaperDots(PrinterContext* ctx, int64_t len, int64_t wid, const PaperRect& rect) {
    Put(ctx, sid::rdmSrcPaperLengthDot, len);
    Put(ctx, sid::rdmSrcPaperWidthDot, wid);
    // The printable length takes the top margin off twice, so margins are treated as equal on both
    // sides: a length of 10000 dots with rect.top 120 gives 9760.
    Put(ctx, sid::rdmSrcPaperPrnLengthDot, len - 2 * int64_t(rect.top));
    Put(ctx, sid::rdmSrcPaperPrnWidthDot, wid - 2 * int64_t(rect.left));
    Put(ctx, sid::rdmSrcXOffset, rect.left);
    Put(ctx, sid::rdmSrcYOffset, rect.top);
}

// Translates a paper id into the model's option value through the value map of settingId; with no
// such setting, the id is returned unchanged.
uint32_t OptionOfPaper(PrinterContext* ctx, uint16_t settingId, uint32_t paperId) {
    SettingDescriptor* d = FindContextSetting(ctx, settingId);
    return d ? StoredToOptionValue(ctx, d, paperId) : paperId;
}

// Clamps a custom length into the display-unit limits of wdmFreeSizeWidth
// (937) or wdmFreeSizeLength (938).
int32_t ClampToCustomLimits(PrinterContext* ctx, uint16_t limitId, int32_t dots) {
    int32_t lo = 0, hi = 0;
    // With no limits for this setting, the size passes through unchanged.
    if (!GetCustomSizeLimits(ctx, limitId, &lo, &hi)) return dots;
    // The comparison is made in the display unit so that the limits mean what the user sees. Only
    // an out-of-range size is replaced, by the limit converted back to dots; an in-range size
    // keeps its exact dots.
    int32_t shown = GetLengthInUserUnit(ctx, 0, dots);
    if (shown < lo) return SetLengthFromUserUnit(ctx, 0, lo);
    if (shown > hi) return SetLengthFromUserUnit(ctx, 0, hi);
    return dots;
}

// An orientation value of 2 is landscape in the public field.
bool Landscape(const BYTE* devmode) { return ReadLeS16(devmode + dmo::Orientation) == 2; }

// Clears before it sets, so a bit named in both masks ends up set.
void SetFields(BYTE* devmode, uint32_t set, uint32_t clear) {
    uint32_t f = ReadLe32(devmode + dmo::Fields);
    WriteLe32(devmode + dmo::Fields, (f & ~clear) | set);
}

}  // namespace

void SelectSourcePaper(uint32_t paperId, uint16_t settingId, PrinterContext* ctx, BYTE* devmode, int kind,
                       uint32_t rules) {
    // With no context or device mode, nothing is written, not even the overflow flag.
    if (!ctx || !devmode) return;
    PaperRect rect{};
    PaperSize size{};
    // The paper id is translated through settingId's value map before the printable area is
    // queried.
    bool hasArea = GetPrintableArea(ctx, &rect, &size, OptionOfPaper(ctx, settingId, paperId)) != 0;
    // When the area query fails, the rectangle is zeroed, so a custom size is written with zero
    // margins; the standard path returns at the later check instead.
    if (!hasArea) {
        rect = PaperRect{};
        size = PaperSize{};
    }
    // The overflow flag is cleared before either path, so a standard paper always leaves it at 0;
    // only the custom path can set it again.
    SetSettingValue(ctx, sid::rdmFuncSelectFreeShortOver, 0);

    if (IsCustomSizeSlotPaper(paperId, ctx)) {
        LoadFreeSizeSlots(ctx);
        int n = FreeSizeSlotOfPaperId(paperId, ctx);
        LoadFixedFreeSizeSlot(ctx, paperId, n);
        SelectSrcFreeSizeSlot(ctx, n);
        uint32_t r = uint32_t(GetSettingValue(ctx, sid::rdmDstResolutionW));
        int32_t w = 0, l = 0;
        // The slot index is bounds-checked; with no work area or no matching slot, both sides stay
        // 0.
        if (ctx->workArea && n >= 0 && n < kFreeSizeSlotCount) {
            w = ctx->workArea->freeSizeSlots[n].width;
            l = ctx->workArea->freeSizeSlots[n].length;
        }
        w = ClampToCustomLimits(ctx, sid::wdmFreeSizeWidth, w);
        l = ClampToCustomLimits(ctx, sid::wdmFreeSizeLength, l);
        // A swap needs a landscape device mode, together with either kind 1 or the
        // kPaperSwapAnyKind rule.
        bool swap = (kind == 1 || (rules & kPaperSwapAnyKind)) && Landscape(devmode);
        int32_t sw = swap ? l : w, sl = swap ? w : l;
        // Both sides are tested, so the result is the same whether or not they were swapped.
        bool over = sl > kPublicSizeLimitDots || sw > kPublicSizeLimitDots;
        SetSettingValue(ctx, sid::rdmFuncSelectFreeShortOver, over ? 1 : 0);
        // Both sides are rescaled from 1200-dpi slot units with the single resolution
        // rdmDstResolutionW, read after the slot was selected.
        int64_t len = ScaleValue(uint32_t(sl), 1200, r), wid = ScaleValue(uint32_t(sw), 1200, r);
        PutSourcePaperDots(ctx, len, wid, rect);
        // The public fields keep the slot's own sides (the swap is undone),
        // unless the rules keep the swapped sides there too.
        if (rules & kPaperKeepSwapInPublic) {
            w = sw;
            l = sl;
        }
        // A side over kPublicSizeLimitDots (about 3276.0 mm, or 32760 tenths, near the signed
        // 16-bit maximum) cannot be held in the public fields, so they are zeroed and lose their
        // bits.
        if (over) {
            WriteLe16(devmode + dmo::PaperLength, 0);
            WriteLe16(devmode + dmo::PaperWidth, 0);
            SetFields(devmode, 0, kDmPaperLength | kDmPaperWidth);
        } else {
            PaperSizeEvent ev{devmode, 0};
            // A module may fill the public length and width itself; when it marks the event
            // handled, the library's conversion is skipped, but the bits are still set.
            DispatchModuleEvent(ctx, kEventPublicPaperSize, &ev);
            if (!ev.handled) {
                // Converts 1200-dpi dots into the public field's length unit (unit 1), using l and
                // w as possibly reassigned under kPaperKeepSwapInPublic.
                WriteLe16(devmode + dmo::PaperLength, uint16_t(DotsToLength(1, uint32_t(l), 1200)));
                WriteLe16(devmode + dmo::PaperWidth, uint16_t(DotsToLength(1, uint32_t(w), 1200)));
            }
            SetFields(devmode, kDmPaperLength | kDmPaperWidth, 0);
        }
    } else {
        // A refused paper, or one with no printable area, returns here and leaves the settings and
        // public fields untouched, and DM_PAPERSIZE is not set at the end.
        if (!IsPaperSizeAllowed(int32_t(paperId), ctx) || !hasArea) return;
        Put(ctx, sid::rdmSrcPaperLengthDot, size.length);
        Put(ctx, sid::rdmSrcPaperWidthDot, size.width);
        // For a standard paper, the printable extent comes straight from the rectangle rather than
        // from doubled margins.
        Put(ctx, sid::rdmSrcPaperPrnLengthDot, int64_t(rect.bottom) - rect.top);
        Put(ctx, sid::rdmSrcPaperPrnWidthDot, int64_t(rect.right) - rect.left);
        Put(ctx, sid::rdmSrcXOffset, rect.left);
        Put(ctx, sid::rdmSrcYOffset, rect.top);
        PaperSize dims{};
        if (GetPaperDimensions(ctx, &dims, 0)) {
            WriteLe16(devmode + dmo::PaperLength, uint16_t(dims.length));
            WriteLe16(devmode + dmo::PaperWidth, uint16_t(dims.width));
        }
        // The public length and width of a listed paper only describe it, so their bits are
        // cleared even when the model supplied values.
        SetFields(devmode, 0, kDmPaperLength | kDmPaperWidth);
    }
    // Reached from both paths that complete, so DM_PAPERSIZE is set whenever settings were
    // written.
    SetFields(devmode, kDmPaperSize, 0);
}

void SelectOutputPaper(uint32_t paperId, uint16_t settingId, PrinterContext* ctx, BYTE* devmode, int kind,
                       uint32_t rules) {
    if (!ctx || !devmode) return;
    PaperSize out{};
    // The output size in millimetres is written first, whichever path follows.
    if (GetOutPaperSize(ctx, &out)) {
        Put(ctx, sid::rdmDstPaperLengthMM, out.length);
        Put(ctx, sid::rdmDstPaperWidthMM, out.width);
    }
    if (paperId == kSameAsJobPaper) {
        // The job paper is read from the context's own device mode when it has one, else from the
        // one passed in, and is kept to its low 16 bits.
        uint32_t jobPaper = uint32_t(ReadLeS16(ctx->devmode ? ctx->devmode + dmo::PaperSize : devmode + dmo::PaperSize)) & 0xFFFF;
        const bool custom = IsCustomSizeSlotPaper(jobPaper, ctx) != 0;
        if (custom || (rules & kOutputCopiesJobPaper)) {
            // Copies settings 40-45 into 47-52 one by one, so the source settings must already be
            // current; RefreshPaperAndState and PublicFieldsToSettings run ApplyPaperSize before
            // this.
            for (uint16_t i = 0; i < 6; ++i) SetSettingValue(ctx, uint16_t(47 + i), GetSettingValue(ctx, uint16_t(40 + i)));
            if (custom && (rules & kOutputCopiesJobPaper)) {
                // The job's custom size becomes the working one.
                LoadFreeSizeSlots(ctx);
                const int n = FreeSizeSlotOfPaperId(jobPaper, ctx);
                LoadFixedFreeSizeSlot(ctx, jobPaper, n);
                SelectFreeSizeSlot(ctx, n);
            }
            // The paper information settings follow the output paper in every case.
            RefreshPaperInfoSettings(ctx);
            return;
        }
        // Otherwise the job's paper is treated as an ordinary output paper id.
        paperId = jobPaper;
    }
    SettingDescriptor* d = FindContextSetting(ctx, settingId);
    // When settingId has no mapping for this id, the dmPaperSize map is used instead.
    if (!d || !IsMappedStoredValue(ctx, d, paperId)) d = FindContextSetting(ctx, sid::dmPaperSize);
    uint32_t v = d ? StoredToOptionValue(ctx, d, paperId) : paperId;
    PaperRect rect{};
    PaperSize size{};
    bool hasArea = GetPrintableArea(ctx, &rect, &size, v) != 0;
    if (!hasArea) {
        rect = PaperRect{};
        size = PaperSize{};
    }
    if (IsCustomSizeSlotPaper(paperId, ctx)) {
        LoadFreeSizeSlots(ctx);
        int n = FreeSizeSlotOfPaperId(paperId, ctx);
        LoadFixedFreeSizeSlot(ctx, paperId, n);
        SelectFreeSizeSlot(ctx, n);
        int32_t w = 0, l = 0;
        int16_t slotOrientation = 0;
        if (ctx->workArea && n >= 0 && n < kFreeSizeSlotCount) {
            w = ctx->workArea->freeSizeSlots[n].width;
            l = ctx->workArea->freeSizeSlots[n].length;
            slotOrientation = ctx->workArea->freeSizeSlots[n].orientation;
        }
        // With kOutputSwapBySlotOrientation, only the slot's stored orientation decides (2 swaps)
        // and kind is ignored; otherwise kind 1 with a landscape device mode swaps.
        const bool swap = (rules & kOutputSwapBySlotOrientation) ? slotOrientation == 2
                                                                  : kind == 1 && Landscape(devmode);
        if (swap) std::swap(w, l);
        // The length is scaled by the vertical resolution and the width by the horizontal one,
        // unlike the source path, which uses rdmDstResolutionW for both.
        int64_t len = ScaleValue(uint32_t(l), 1200, uint32_t(GetSettingValue(ctx, sid::rdmDstResolutionH)));
        int64_t wid = ScaleValue(uint32_t(w), 1200, uint32_t(GetSettingValue(ctx, sid::rdmDstResolutionW)));
        Put(ctx, sid::rdmDstPaperLengthDot, len);
        Put(ctx, sid::rdmDstPaperWidthDot, wid);
        Put(ctx, sid::rdmDstPaperPrnLengthDot, len - 2 * int64_t(rect.top));
        Put(ctx, sid::rdmDstPaperPrnWidthDot, wid - 2 * int64_t(rect.left));
    } else {
        if (!IsPaperSizeAllowed(int32_t(paperId), ctx) || !hasArea) {
            // Even a refused paper refreshes the paper information settings before returning.
            RefreshPaperInfoSettings(ctx);
            return;
        }
        Put(ctx, sid::rdmDstPaperLengthDot, size.length);
        Put(ctx, sid::rdmDstPaperWidthDot, size.width);
        Put(ctx, sid::rdmDstPaperPrnLengthDot, int64_t(rect.bottom) - rect.top);
        Put(ctx, sid::rdmDstPaperPrnWidthDot, int64_t(rect.right) - rect.left);
    }
    // The offsets are written for both custom and standard papers.
    Put(ctx, sid::rdmDstXOffset, rect.left);
    Put(ctx, sid::rdmDstYOffset, rect.top);
    RefreshPaperInfoSettings(ctx);
}

namespace {

// The job's or the output paper from a paper id through the module's form
// when it has one, else the library's rules.
void SourcePaper(uint32_t paperId, uint16_t settingId, PrinterContext* ctx, BYTE* devmode, int kind) {
    // When a module's form supplies the operation, it replaces the library's steps entirely;
    // otherwise the library runs with rules 0.
    if (GetContextForms().applyPaperSelection)
        GetContextForms().applyPaperSelection(paperId, settingId, ctx, devmode, kind);
    else
        SelectSourcePaper(paperId, settingId, ctx, devmode, kind, 0);
}
void OutputPaper(uint32_t paperId, uint16_t settingId, PrinterContext* ctx, BYTE* devmode, int kind) {
    if (GetContextForms().applyOutputPaper)
        GetContextForms().applyOutputPaper(paperId, settingId, ctx, devmode, kind);
    else
        SelectOutputPaper(paperId, settingId, ctx, devmode, kind, 0);
}

}  // namespace

void ApplyPaperSize(uint32_t paperId, uint16_t settingId, PrinterContext* ctx, BYTE* devmode) {
    // Kind 0 keeps a custom size in the slot's own sides unless the rules ask for a swap.
    SourcePaper(paperId, settingId, ctx, devmode, 0);
}
void ApplyPaperSizeByOrientation(uint32_t paperId, uint16_t settingId, PrinterContext* ctx, BYTE* devmode) {
    SourcePaper(paperId, settingId, ctx, devmode, 1);
}
void ApplyOutputPaperSize(uint32_t paperId, uint16_t settingId, PrinterContext* ctx, BYTE* devmode) {
    OutputPaper(paperId, settingId, ctx, devmode, 0);
}
void ApplyOutputPaperSizeByOrientation(uint32_t paperId, uint16_t settingId, PrinterContext* ctx, BYTE* devmode) {
    OutputPaper(paperId, settingId, ctx, devmode, 1);
}

void PaperDimsFromDevmode(BYTE* devmode, PrinterContext* ctx) {
    if (!ctx || !devmode) return;
    // The resolution is dmPrintQuality read as an unsigned 16-bit value.
    uint32_t r = uint32_t(uint16_t(ReadLeS16(devmode + dmo::PrintQuality)));
    PaperRect rect{};
    PaperSize size{};
    // Margins come from the printable area of the user paper id 256; only the rectangle is used,
    // and a failed query leaves margins of 0.
    if (!GetPrintableArea(ctx, &rect, &size, OptionOfPaper(ctx, sid::dmPaperSize, kUserPaperId))) rect = PaperRect{};
    // Converts the public length unit to dots at r: for example, 2100 at 600 dpi gives about 4961
    // dots.
    int64_t len = LengthToDots(1, ReadLe16(devmode + dmo::PaperLength), r);
    int64_t wid = LengthToDots(1, ReadLe16(devmode + dmo::PaperWidth), r);
    PutSourcePaperDots(ctx, len, wid, rect);
}

void RefreshPaperInfoSettings(PrinterContext* ctx) {
    if (!ctx) return;
    PaperSize s{};
    // Each pair is written only when its query succeeds; otherwise the settings keep their earlier
    // values.
    if (GetBodyPrintPaperSize(ctx, &s)) {
        Put(ctx, sid::wdmDstBodyPrintLengthMM, s.length);
        Put(ctx, sid::wdmDstBodyPrintWidthMM, s.width);
    }
    if (GetPerfectBindFinishSize(ctx, &s)) {
        Put(ctx, sid::wdmDstPfectBindFinLengthMM, s.length);
        Put(ctx, sid::wdmDstPfectBindFinWidthMM, s.width);
    }
    // Seven cut positions, k = 1 to 7, go into settings 1254 to 1260.
    for (int k = 1; k <= 7; ++k) Put(ctx, uint16_t(1253 + k), GetCutPositionValue(ctx, k));
}

}  // namespace core
