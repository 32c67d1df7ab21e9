// The rendering module's contexts (see render_context.h).
#include "gr64/render_context.h"

#include "common/context/hooks.h"

namespace corvel {
namespace {

constexpr core::ContextForms kRenderingForms{
    /*sharedPageTable=*/true,
    /*keepStoredWorkValues=*/true,
    /*readOnlyPrinterData=*/true,
    /*jobPaperRules=*/true,
    /*resetLockedSettings=*/true,
    /*keepCompanionBytes=*/true,
    /*languageSection=*/nullptr,
    /*initEnvironment=*/nullptr,
};

}  // namespace

void InstallRenderingForms() { core::SetContextForms(&kRenderingForms); }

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
