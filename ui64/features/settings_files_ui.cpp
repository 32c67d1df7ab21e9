// Settings files in the user interface (see settings_files_ui.h).
#include "ui64/features/settings_files_ui.h"

#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/context/paths.h"
#include "common/devmode/validation.h"
#include "common/persist/preset_install.h"
#include "common/persist/section_transfer.h"
#include "common/persist/setting_ini.h"
#include "common/persist/settings_files.h"
#include "common/settings/units.h"
#include "ui64/engine/dialog_proc.h"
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
    JobControlReadItems(ctx, kWholeFileReadItems);
    JobControlWriteItems(ctx, kWholeFileWriteItems);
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

int ApplyUserMacroQuality(core::PrinterContext* ctx) {
    // The set is read as the user interface reads every settings file: a set
    // whose header does not match changes nothing and is rebuilt from its
    // companion, without a message.
    return core::RestoreUserQualityFile(ctx, 1, UiRestoreSettingsFile, 1);
}

int ExportSettingsText(HANDLE printer, const WCHAR*, uint32_t flags, core::PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    WCHAR text[MAX_PATH + 1] = {};
    core::BuildDataDirPath(text, MAX_PATH, core::kPrinterSettingsTextFile, ctx);
    if (!text[0]) return 0;
    const uint32_t transfer = flags | core::kSettingsWrite | core::kSettingsRsdSection;
    core::SettingsFilesLockScope lock(ctx);
    if (flags & ~(core::kSettingsWrite | core::kSettingsNotWhole))
        return core::TransferSettingsSection(printer, text, transfer, ctx);
    // A whole file is written under the driver's name: so is its text.
    WCHAR driver[MAX_PATH + 1] = {};
    if (const WCHAR* name = core::GetDriverName(ctx)) lstrcpynW(driver, name, MAX_PATH + 1);
    if (!driver[0]) return core::TransferSettingsSection(printer, text, transfer, ctx);
    return core::TransferSettingsSectionAs(printer, text, transfer, ctx, driver);
}

int StoreSettingsFile(HANDLE printer, const WCHAR* path, core::PrinterContext* ctx, int* exported) {
    if (exported) *exported = 0;
    if (!ctx) return 0;
    const int saved = core::SaveSettingsFile(printer, path, 0, ctx);
    ClearChangeMarks(ctx);
    if (saved == 1) {
        const int written = ExportSettingsText(printer, path, 0, ctx);
        ClearChangeMarks(ctx);
        if (exported) *exported = written;
    }
    return saved;
}

int CopyDefaultItemRanges(core::PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    WCHAR file[core::kPresetPathChars] = {};
    if (core::GetDefaultRst(file, ctx, true) != 1) return 1;
    WCHAR section[64] = {};
    if (const WCHAR* language = core::GetContextLanguageSection(ctx)) lstrcpynW(section, language, 64);
    core::SanitizeSectionName(section);
    if (!section[0]) return 1;
    core::IniSectionBuffer buffer;
    struct BufferOwner {
        core::IniSectionBuffer* b;
        ~BufferOwner() { core::FreeIniSectionBuffer(b); }
    } owner{&buffer};
    if (!core::InitIniSectionBuffer(&buffer) || !core::AppendIniSection(&buffer, section)) return 1;
    constexpr uint32_t kWriteWithoutUserCode = core::kSettingsWrite | core::kSettingsLanguage;
    core::WriteRstHeader(file, &buffer, ctx, section, 0);
    core::TransferPrinterSettingsRange(file, kWriteWithoutUserCode, ctx, section, 10001, 10442, &buffer);
    core::TransferPrinterSettingsRange(file, kWriteWithoutUserCode, ctx, section, 1496, 1586, &buffer);
    if (buffer.refused) {
        // A value that would add lines to the file: nothing is written.
        ctx->workArea->loadSystemError = ERROR_INVALID_DATA;
        return 1;
    }
    core::SettingsFilesLockScope lock(ctx);
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file);
    core::MergeIniFileSection(ctx, file, section, buffer.data, buffer.length);
    return 1;
}

}  // namespace ui
