// Settings files in the user interface (see settings_files_ui.h).
#include "ui64/features/settings_files_ui.h"

#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/settings/units.h"
#include "ui64/engine/messages.h"

namespace ui {

namespace {

void ShowFileMessage(core::PrinterContext* ctx, uint16_t id, const WCHAR* path) {
    MessageRequest request{};
    request.message = id;
    request.icon = MB_ICONEXCLAMATION;
    request.buttons = MB_OK;
    request.insertKind = 1;
    request.insert = path;
    ShowMessageRequest(ctx, &request, GetActiveWindow());
}

}  // namespace

int UiRestoreSettingsFile(HANDLE printer, const WCHAR* path, uint32_t flags, core::PrinterContext* ctx) {
    const int result = core::RestoreSettingsFileWith(printer, path, flags | core::kSettingsRead, ctx,
                                                     core::kRestoreKeepsAdjustMode | core::kRestoreRefusesMismatch);
    const uint32_t status = core::GetLoadStatus(ctx);
    if (status == core::kLoadStatusHeaderMismatch && !(flags & (core::kSettingsNotWhole | core::kSettingsQuality)))
        ShowFileMessage(ctx, kMessageForeignSettingsFile, path);
    else if (status == core::kLoadStatusLockedDifference)
        ShowFileMessage(ctx, kMessageLockedSettingsDiffer, path);
    return result;
}

}  // namespace ui
