// The user lists as the user interface keeps them (see user_lists_ui.h).
#include "ui64/features/user_lists_ui.h"

#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/devmode/validation.h"
#include "common/persist/section_transfer.h"
#include "common/persist/user_lists.h"
#include "common/settings/units.h"
#include "ui64/features/file_dialogs.h"
#include "ui64/features/settings_files_ui.h"

namespace ui {

namespace {

constexpr int kPresetSlots = 16;
constexpr int kFactoryFreeSizes = 10;
constexpr int kPathChars = 1025;

int ReadCount(const WCHAR* section, const WCHAR* key, const WCHAR* file) {
    if (!section || !file || !file[0]) return 0;
    const int value = int(core::IniReadInt(section, key, 0, file));
    return value > 0 ? value : 0;
}

}  // namespace

int UiLoadPresetByKey(core::PrinterContext* ctx, const WCHAR* key) {
    if (!ctx || !ctx->workArea || !key) return 0;
    WCHAR path[kPathChars];
    core::SetLoadStatus(ctx, 0);
    if (!core::ReadPresetPath(ctx, key, path, kPathChars)) return 0;
    UiRestoreSettingsFile(ctx->printer, path, core::kSettingsNotWhole | core::kSettingsPreset, ctx);
    WCHAR refused[kPathChars] = {};
    int read = 1;
    if (core::GetLoadStatus(ctx) != 0) {
        // The preset loses its file; the first preset stands in for it.
        lstrcpynW(refused, path, kPathChars);
        core::ClearPresetPath(ctx, key);
        core::SetLoadStatus(ctx, 0);
        read = core::ReadPresetPath(ctx, key, path, kPathChars);
        if (read) UiRestoreSettingsFile(ctx->printer, path, core::kSettingsPreset, ctx);
    }
    core::RecheckPresetStamp(ctx);
    if (refused[0]) ShowFileMessage(ctx, kMessageForeignSettingsFile, refused);
    core::BroadcastRevalidateEvent(ctx);
    return read;
}

int IsSettingsFileReadOnly(core::PrinterContext* ctx, const WCHAR* path) {
    const WCHAR* section = ctx ? core::GetPrinterName(ctx) : nullptr;
    if (!section || !path || !path[0] || !core::CheckFileExists(path)) return 0;
    WCHAR mark[8] = {};
    core::IniReadString(section, TEXT("Readonly"), TEXT(""), mark, 8, path);
    return lstrcmpW(mark, TEXT("1")) == 0 ? 1 : 0;
}

int IsPresetWritable(core::PrinterContext* ctx, int n) {
    if (!ctx || n < 0 || n >= kPresetSlots) return 0;
    WCHAR path[kPathChars] = {};
    core::ReadPresetEntry(ctx, n, 0, path, kPathChars);
    return IsSettingsFileReadOnly(ctx, path) ? 0 : 1;
}

int UiGetStampCount(core::PrinterContext* ctx) {
    if (!ctx) return 0;
    return ReadCount(core::GetLanguageListSection(ctx), TEXT("StampCount"), core::GetDriverIniPath(ctx));
}

int ReadStampCount(const WCHAR* file, const WCHAR* section, core::PrinterContext*) {
    return ReadCount(section, TEXT("StampCount"), file);
}

int DeleteStampEntry(core::PrinterContext* ctx, int n) {
    if (!ctx || !ctx->workArea) return 0;
    core::SettingsFilesLockScope lock(ctx);  // the stamps and their count under one hold
    const int count = core::GetStampCount(ctx);
    if (n < 0 || n >= count) return 0;
    core::PushSettingsHistory(ctx);
    core::SetStampCount(ctx, 0);
    for (int m = n + 1; m < count; ++m) {
        core::LoadStamp(ctx, m);
        core::SaveStamp(ctx, m - 1);
    }
    core::PopSettingsHistory(ctx, 1);
    core::SetStampCount(ctx, count - 1);
    core::CachePresetValues(ctx, nullptr, 3);
    return 1;
}

int GetFreeSizeCount(core::PrinterContext* ctx) {
    if (!ctx) return 0;
    const int count = ReadCount(core::GetLanguageListSection(ctx), TEXT("FreeSizeCount"), core::GetDriverIniPath(ctx));
    return count == kFactoryFreeSizes ? count : 0;
}

int SetFreeSizeCount(core::PrinterContext* ctx, int count) {
    const WCHAR* file = ctx ? core::GetDataIniPath(ctx) : nullptr;
    const WCHAR* section = ctx ? core::GetLanguageListSection(ctx) : nullptr;
    if (!file || !file[0] || !section || count < 0) return 0;
    WCHAR text[16];
    wsprintfW(text, TEXT("%d"), count);
    core::SettingsFilesLockScope lock(ctx);
    return core::IniWriteString(section, TEXT("FreeSizeCount"), text, file) ? 1 : 0;
}

}  // namespace ui
