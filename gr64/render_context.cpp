// The rendering module's contexts (see render_context.h).
#include "gr64/render_context.h"

#include "common/context/hooks.h"
#include "gr64/render_forms.h"
#include "gr64/render_state.h"

namespace corvel {
namespace {

constexpr core::ContextForms kRenderingBuildForms{
    /*sharedPageTable=*/true,
    /*keepStoredWorkValues=*/true,
    /*readOnlyPrinterData=*/true,
    /*jobPaperRules=*/true,
    /*resetLockedSettings=*/true,
    /*keepCompanionBytes=*/true,
    /*languageSection=*/nullptr,
    /*initEnvironment=*/nullptr,
};

// The output-paper form has no kind: the core's by-orientation callers reach
// it as the others do.
void ApplyPaperSizeValuesOfKind(uint32_t paperId, uint16_t settingId, core::PrinterContext* ctx, BYTE* devmode, int) {
    RenderApplyPaperSizeValues(paperId, settingId, ctx, devmode);
}

// The context forms with the module's forms of library setting handlers and
// the module's block of every context (render_state.h).
const core::ContextForms& RenderingForms() {
    static const core::ContextForms forms = [] {
        core::ContextForms f = kRenderingBuildForms;
        f.applyUserQuality = RenderApplyQualityListSettings;
        f.userPaperSize = RenderGetPaperMetricSize;
        f.restoreSettingsFile = RenderRestoreSettingsFile;
        f.storeFreeSizeSlot = RenderStoreFreeSizeSlot;
        f.storeSrcFreeSizeSlot = RenderStoreSrcFreeSizeSlot;
        f.loadQualityByKey = RestorePrinterSettings;
        f.resetChapterDefTrays = RenderResetChapterDefTrays;
        f.applyPaperSelection = RenderApplyPaperSelection;
        f.applyOutputPaper = ApplyPaperSizeValuesOfKind;
        f.customPaperSize = RenderGetCustomPaperSize;
        f.moduleStateSize = sizeof(RenderState);
        return f;
    }();
    return forms;
}

// The module's table of feature-module rows; the context template is the core's.
constexpr core::ModuleHooks kRenderingHooks{nullptr, RenderFeatureModuleTable};

}  // namespace

void InstallRenderingForms() {
    core::SetContextForms(&RenderingForms());
    core::SetModuleHooks(&kRenderingHooks);
}

BOOL RenderGetLogFileName(WCHAR* buffer, DWORD bytes, const core::PrinterContext* ctx) {
    if (buffer == nullptr || bytes == 0 || ctx == nullptr) return FALSE;
    DWORD type = 0, needed = 0;
    const DWORD rc = GetPrinterDataW(ctx->printer, const_cast<LPWSTR>(TEXT("LogFileName")), &type,
                                     reinterpret_cast<BYTE*>(buffer), bytes, &needed);
    if (rc != ERROR_SUCCESS) return FALSE;
    // The value as read, always ended inside the buffer.
    const DWORD chars = bytes / sizeof(WCHAR);
    if (chars == 0) return FALSE;
    const DWORD got = needed / sizeof(WCHAR);
    buffer[got < chars ? got : chars - 1] = 0;
    return TRUE;
}

}  // namespace corvel
