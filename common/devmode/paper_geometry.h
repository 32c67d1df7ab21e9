// Paper geometry settings: the size, printable size and offsets in device dots
// of the job's paper (settings 40-45) and of the output paper (47-52), derived
// from a paper id (a standard paper of the model or a custom paper-size slot)
// or from the public dmPaperLength/dmPaperWidth, with the public fields kept in
// step; and the paper information settings 1250-1260.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

// A custom size longer or wider than this (1200-dpi dots, 3276.0 mm) cannot be
// carried in the public fields; rdmFuncSelectFreeShortOver (85) flags it.
inline constexpr int32_t kPublicSizeLimitDots = 154771;

// The output paper id (rdmOutPaperSize) that stands for the job's own paper.
inline constexpr uint32_t kSameAsJobPaper = 1024;

// Module event 45 record: a module that fills the public size itself sets handled.
struct PaperSizeEvent {
    BYTE* devmode;
    int64_t handled;
};
inline constexpr uint32_t kEventPublicPaperSize = 45;

// Source settings 40-45 from a paper id; settingId names the setting whose
// value map translates the id into the model's option value (8 or 46). The
// four operations below reach a module's forms (ContextForms::
// applyPaperSelection and applyOutputPaper) in place of the library's steps.
void ApplyPaperSize(uint32_t paperId, uint16_t settingId, PrinterContext* ctx, BYTE* devmode);
// The same; a custom size is taken in the device mode's orientation.
void ApplyPaperSizeByOrientation(uint32_t paperId, uint16_t settingId, PrinterContext* ctx, BYTE* devmode);
// Destination settings 47-52 (and 596, 597) from the output paper id (1024:
// the job's paper), then the paper information settings.
void ApplyOutputPaperSize(uint32_t paperId, uint16_t settingId, PrinterContext* ctx, BYTE* devmode);
void ApplyOutputPaperSizeByOrientation(uint32_t paperId, uint16_t settingId, PrinterContext* ctx, BYTE* devmode);
// The steps behind the four above with a module's rules (0: the library's).
// The job's paper: a custom size is taken in the device mode's orientation
// for kind 1, or whatever the kind with kPaperSwapAnyKind; the public
// dmPaperLength/dmPaperWidth get the slot's own sides, or the sides as
// taken with kPaperKeepSwapInPublic.
inline constexpr uint32_t kPaperSwapAnyKind = 1;
inline constexpr uint32_t kPaperKeepSwapInPublic = 2;
void SelectSourcePaper(uint32_t paperId, uint16_t settingId, PrinterContext* ctx, BYTE* devmode, int kind,
                       uint32_t rules);
// The output paper: for 1024 (the job's paper) 47-52 take 40-45 when the
// job's paper is a custom size, or always with kOutputCopiesJobPaper, which
// also makes the job's custom size the working one (wdmFreeSize*); a custom
// size is taken in the device mode's orientation for kind 1, or in its own
// slot's orientation with kOutputSwapBySlotOrientation.
inline constexpr uint32_t kOutputCopiesJobPaper = 1;
inline constexpr uint32_t kOutputSwapBySlotOrientation = 2;
void SelectOutputPaper(uint32_t paperId, uint16_t settingId, PrinterContext* ctx, BYTE* devmode, int kind,
                       uint32_t rules);
// Source settings from the device mode's dmPaperLength and dmPaperWidth.
void PaperDimsFromDevmode(BYTE* devmode, PrinterContext* ctx);
// Settings 1250-1260 from the model's paper queries.
void RefreshPaperInfoSettings(PrinterContext* ctx);

}  // namespace core
