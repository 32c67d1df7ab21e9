// Settings files in the user interface (see settings_files_ui.h).
#include "ui64/features/settings_files_ui.h"

#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/settings/units.h"
#include "ui64/engine/messages.h"
#include "ui64/job_control_ui.h"

namespace ui {

void ShowFileMessage(core::PrinterContext* ctx, uint16_t id, const WCHAR* path) {
    MessageRequest request{};
    request.message = id;
    request.icon = MB_ICONEXCLAMATION;
    request.buttons = MB_OK;
    request.insertKind = 1;
    request.insert = path;
    ShowMessageRequest(ctx, &request, GetActiveWindow());
}

namespace {

// Job-control items a whole settings file read: the job-control plug-in
// reads the user's item back (request 256, mask 1) and takes the items the
// settings now hold (request 512, mask 30878), on a session of their own.
void RefreshJobControlItems(core::PrinterContext* ctx) {
    JobControlConnect(ctx);
    JobControlRequest256(ctx, kWholeFileReadItems);
    JobControlRequest512(ctx, kWholeFileWriteItems);
    JobControlDisconnect(ctx);
}

}  // namespace

int UiRestoreSettingsFile(HANDLE printer, const WCHAR* path, uint32_t flags, core::PrinterContext* ctx) {
    const int result = core::RestoreSettingsFileWith(printer, path, flags | core::kSettingsRead, ctx,
                                                     core::kRestoreKeepsAdjustMode | core::kRestoreRefusesMismatch,
                                                     RefreshJobControlItems);
    const uint32_t status = core::GetLoadStatus(ctx);
    if (status == core::kLoadStatusHeaderMismatch && !(flags & (core::kSettingsNotWhole | core::kSettingsQuality)))
        ShowFileMessage(ctx, kMessageForeignSettingsFile, path);
    else if (status == core::kLoadStatusLockedDifference)
        ShowFileMessage(ctx, kMessageLockedSettingsDiffer, path);
    return result;
}

}  // namespace ui
