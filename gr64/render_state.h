// The rendering module's block of a context (ContextWorkArea::moduleState):
// the paper save sets of its regional-paper substitutions. The module's forms
// of the core ask for sizeof(RenderState) bytes, so every context built while
// they are installed gets the block zero-filled at creation; it stays with the
// context while the context is parked in the cache and is freed when the
// context is destroyed. Contexts of the user-interface and settings-rules
// modules carry none of it.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace corvel {

// One saved output paper of a job: the paper and scaling that the module's
// regional-paper substitution replaced, kept so that the job header records
// them as the application chose them.
struct JobPaperSaveSet {
    uint32_t saved;  // 1 while the three values hold what was replaced
    uint32_t outPaperSize;
    uint32_t funcSelectScale;
    uint32_t scaleType;
};

struct RenderState {
    // Set A for front-end bit 0x08, set B for bit 0x20 (job_settings.h).
    JobPaperSaveSet paperSetA;
    JobPaperSaveSet paperSetB;
};

// The module's block of a context; null without a context, a work area or
// the block (a context built without the module's forms).
inline RenderState* RenderStateOf(const core::PrinterContext* ctx) {
    return ctx && ctx->workArea ? static_cast<RenderState*>(ctx->workArea->moduleState) : nullptr;
}

}  // namespace corvel
