// The rendering module's contexts. They are opened and released with the
// core's OpenContext/BuildContext and CloseContext/ReleaseContext (owner
// kOwnerRendering) and merged with MergeDevmode; what differs for rendering is
// given to the core as context forms at process attach: the shared page
// table, a stored device mode's work values kept, no printer data written
// while loading, the job's user-size and landscape paper rules, model
// defaults that replace locked settings too, and the companion-application
// bytes taken from the job's device mode.
#pragma once

#include "common/context/context.h"

namespace corvel {

// One saved output paper of a job (job_settings.h): the paper and scaling a
// regional-paper substitution replaced, so that the job header can record
// them as the application chose them.
struct JobPaperSet {
    uint32_t saved;  // 1 while the three values below hold what was replaced
    uint32_t outPaperSize;
    uint32_t funcSelectScale;
    uint32_t scaleType;
};

// The rendering module's own block of each context (the context's
// moduleState; zero-filled when the context is built).
struct RenderModuleState {
    JobPaperSet paperSetA;  // the substitution of front-end bit 0x08
    JobPaperSet paperSetB;  // the substitution of front-end bit 0x20
};

// The rendering module's block of a context, or null when it has none.
RenderModuleState* RenderStateOf(core::PrinterContext* ctx);

// Gives the core the rendering module's context forms (process attach).
void InstallRenderingForms();

// The printer data "LogFileName" into BUFFER (BYTES bytes); FALSE without a
// buffer or size, or when the value cannot be read.
BOOL RenderGetLogFileName(WCHAR* buffer, DWORD bytes, const core::PrinterContext* ctx);

}  // namespace corvel
