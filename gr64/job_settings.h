// The job's settings at the start of a document and when the engine replaces
// a device instance in the middle of one.
//
// StartJobSettings reloads the printer-level settings, applies the job's
// device mode again, derives collation and the regional paper substitution
// (AdjustJobSettings), refreshes the bidirectional flag and runs the
// job-control client; the identification values an application set before
// the document started (user id and code, owner, document name, passwords,
// telephone data, billing code) survive it when they fit their settings.
//
// A substitution keeps what it replaced in a paper save set of the module's
// block of the context (render_state.h): set A for front-end bit 0x08, set B
// for bit 0x20. The job header's settings record restores the sets, so the
// printer learns the paper the application chose, and then substitutes again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/context/context.h"

namespace corvel {

// rdmFrontFunc bits that ask for a regional standard paper.
inline constexpr uint32_t kFrontFuncFitRegional = 0x08;
inline constexpr uint32_t kFrontFuncFitStandard = 0x20;
// The module event sent when the job's settings are final.
inline constexpr uint32_t kEventJobSettingsAdjusted = 37;

// Brings the context's settings into their final state for the job;
// devmode/devmodeBytes is the job's device mode (null: none), flags those of
// the device-mode merge. Always 1: a failing step leaves the settings as it
// left them.
int StartJobSettings(core::PrinterContext* ctx, const BYTE* devmode, size_t devmodeBytes, uint32_t flags,
                     HANDLE printer, DWORD jobId);
// Collation from the device mode, the paper substitutions the front-end bits
// ask for, then module event 37.
void AdjustJobSettings(core::PrinterContext* ctx);
// The substitution of bit 0x08 (set A) and of bit 0x20 (set B).
void SubstituteJobPaper(core::PrinterContext* ctx);
void SubstituteStandardJobPaper(core::PrinterContext* ctx);

// Set A: save the three paper settings (saveFlag: the saved mark to set),
// restore them when marked saved, and the mark itself.
void SaveJobPaperSettings(core::PrinterContext* ctx, uint32_t saveFlag);
void RestoreJobPaperSettings(core::PrinterContext* ctx);
uint32_t GetJobPaperSaved(core::PrinterContext* ctx);
void SetJobPaperSaved(core::PrinterContext* ctx, uint32_t saved);
// The same for set B.
void SaveStandardPaperSettings(core::PrinterContext* ctx, uint32_t saveFlag);
void RestoreStandardPaperSettings(core::PrinterContext* ctx);
uint32_t GetStandardPaperSaved(core::PrinterContext* ctx);
void SetStandardPaperSaved(core::PrinterContext* ctx, uint32_t saved);

// rdmBiDirect := 1 when the printer's bidirectional flag is on: the printer
// data "BidiFlag" when the context is a server-client one or the settings
// file has no flag for the printer, else the settings file's flag.
void RefreshBiDirectSetting(core::PrinterContext* ctx);

// At a device-instance reset: when both device modes carry the driver's
// whole private part and describe the same job (dmColor, dmPrintQuality and
// rdmFuncSelectDuplex agree), the new one becomes the old one with the new
// one's page, colour and quality fields taken back; 1. Otherwise 0 and
// neither is touched.
int MergeResetDevmode(BYTE* oldDevmode, size_t oldBytes, BYTE* newDevmode, size_t newBytes);
// The job identification settings of the old context into the new one.
void CopyJobIdentification(core::PrinterContext* newCtx, core::PrinterContext* oldCtx);

}  // namespace corvel
