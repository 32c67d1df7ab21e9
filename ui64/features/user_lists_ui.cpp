// The user lists as the user interface keeps them (see user_lists_ui.h).
#include "ui64/features/user_lists_ui.h"

#include <cstring>

#include "common/context/environment.h"
#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/devmode/validation.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "ui64/features/file_dialogs.h"
#include "ui64/features/font_tables.h"
#include "ui64/features/settings_files_ui.h"
#include "ui64/install/first_use.h"

namespace ui {

namespace {

// Preset slots 0-15, the only factory free-size count that is accepted, and path buffers measured
// in characters including the terminator.
constexpr int kPresetSlots = 16;
constexpr int kFactoryFreeSizes = 10;
constexpr int kPathChars = 1025;

// A missing section, file or file name gives 0, and so do a missing key (read as 0) and a negative
// value.
int ReadCount(const WCHAR* section, const WCHAR* key, const WCHAR* file) {
    if (!section || !file || !file[0]) return 0;
    const int value = int(core::IniReadInt(section, key, 0, file));
    return value > 0 ? value : 0;
}

}  // namespace

int UiLoadPresetByKey(core::PrinterContext* ctx, const WCHAR* key) {
    if (!ctx || !ctx->workArea || !key) return 0;
    WCHAR path[kPathChars];
    // The load status is cleared first so that a nonzero value afterwards can only come from this
    // restore.
    core::SetLoadStatus(ctx, 0);
    if (!core::ReadPresetPath(ctx, key, path, kPathChars)) return 0;
    UiRestoreSettingsFile(ctx->printer, path, core::kSettingsNotWhole | core::kSettingsPreset, ctx);
    WCHAR refused[kPathChars] = {};
    int read = 1;
    // The fallback restore reads with the preset flag alone, without kSettingsNotWhole, and its
    // load status is not checked. The returned value is whether the key still led to a file after
    // its own path was cleared.
    if (core::GetLoadStatus(ctx) != 0) {
        // The preset loses its file; the first preset stands in for it.
        lstrcpynW(refused, path, kPathChars);
        core::ClearPresetPath(ctx, key);
        core::SetLoadStatus(ctx, 0);
        read = core::ReadPresetPath(ctx, key, path, kPathChars);
        if (read) UiRestoreSettingsFile(ctx->printer, path, core::kSettingsPreset, ctx);
    }
    core::RecheckPresetStamp(ctx);
    // The refused path was copied before the key was cleared, so the message is shown only when a
    // file was refused; it comes after the stamp check and before the broadcast.
    if (refused[0]) ShowFileMessage(ctx, kMessageForeignSettingsFile, refused);
    core::BroadcastRevalidateEvent(ctx);
    return read;
}

int IsSettingsFileReadOnly(core::PrinterContext* ctx, const WCHAR* path) {
    const WCHAR* section = ctx ? core::GetPrinterName(ctx) : nullptr;
    if (!section || !path || !path[0] || !core::CheckFileExists(path)) return 0;
    WCHAR mark[8] = {};
    core::IniReadString(section, TEXT("Readonly"), TEXT(""), mark, 8, path);
    // Up to 7 characters are read, and only exactly "1" marks the file; "01" or "yes" do not. A
    // file that does not exist is never read and counts as not read-only.
    return lstrcmpW(mark, TEXT("1")) == 0 ? 1 : 0;
}

int IsPresetWritable(core::PrinterContext* ctx, int n) {
    if (!ctx || n < 0 || n >= kPresetSlots) return 0;
    WCHAR path[kPathChars] = {};
    // Field 0 of a preset entry is its file path. A failed read leaves the path empty, which reads
    // as not read-only, so the slot counts as writable.
    core::ReadPresetEntry(ctx, n, 0, path, kPathChars);
    return IsSettingsFileReadOnly(ctx, path) ? 0 : 1;
}

int ReadStampCount(const WCHAR* file, const WCHAR* section, core::PrinterContext*) {
    return ReadCount(section, TEXT("StampCount"), file);
}

int UiGetStampCount(core::PrinterContext* ctx) {
    if (!ctx) return 0;
    return ReadStampCount(core::GetDriverIniPath(ctx), core::GetLanguageListSection(ctx), ctx);
}

int DeleteStampEntry(core::PrinterContext* ctx, int n) {
    if (!ctx || !ctx->workArea) return 0;
    // The lock covers the count check, the shift and the new count together, so no other writer
    // sees a half-shifted list.
    core::SettingsFilesLockScope lock(ctx);  // the stamps and their count under one hold
    const int count = core::GetStampCount(ctx);
    if (n < 0 || n >= count) return 0;
    // Loading each stamp replaces the current settings, so the push here and the pop after the
    // loop restore them. For example, with 4 stamps and n = 1, stamp 2 moves to 1 and stamp 3 to
    // 2, and the count becomes 3.
    core::PushSettingsHistory(ctx);
    core::SetStampCount(ctx, 0);
    for (int m = n + 1; m < count; ++m) {
        core::LoadStamp(ctx, m);
        core::SaveStamp(ctx, m - 1);
    }
    core::PopSettingsHistory(ctx, 1);
    core::SetStampCount(ctx, count - 1);
    core::CachePresetValues(ctx, nullptr, core::PresetCacheMode::kFree);
    return 1;
}

int GetFreeSizeCount(core::PrinterContext* ctx) {
    if (!ctx) return 0;
    const int count = ReadCount(core::GetLanguageListSection(ctx), TEXT("FreeSizeCount"), core::GetDriverIniPath(ctx));
    // A FreeSizeCount of 10 gives 10; 9 or 12 gives 0.
    return count == kFactoryFreeSizes ? count : 0;
}

int SetFreeSizeCount(core::PrinterContext* ctx, int count) {
    const WCHAR* file = ctx ? core::GetDataIniPath(ctx) : nullptr;
    const WCHAR* section = ctx ? core::GetLanguageListSection(ctx) : nullptr;
    // The count is written to the data initialisation file, while GetFreeSizeCount reads the
    // driver's. A negative count or a missing file or section writes nothing and returns 0.
    if (!file || !file[0] || !section || count < 0) return 0;
    WCHAR text[16];
    // Sixteen characters hold any int written with %d, including a minus sign and the terminator.
    wsprintfW(text, TEXT("%d"), count);
    core::SettingsFilesLockScope lock(ctx);
    return core::IniWriteString(section, TEXT("FreeSizeCount"), text, file) ? 1 : 0;
}

namespace {

// The text is narrowed into a zeroed 64-byte buffer and passed through CutDoubleByteText, then all
// 64 bytes are copied, so the field is always filled completely.
void NarrowLabel(char (&out)[64], const WCHAR* text) {
    char narrow[64] = {};
    core::WideToAnsi(narrow, text, sizeof narrow);
    core::CutDoubleByteText(narrow, sizeof narrow);
    std::memcpy(out, narrow, sizeof narrow);
}

}  // namespace

void SeedFreeSizeSlots(core::PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return;
    const WCHAR* file = core::GetDriverIniPath(ctx);
    // A null driver path becomes an empty name, so every IniReadInt below returns its default.
    if (!file) file = TEXT("");
    // The four key names are looked up once, outside the loop, and then used for every slot.
    const WCHAR* widthKey = core::FreeSizeKeyName(ctx, core::sid::wdmFreeSizeWidth, TEXT("wdmFreeSizeWidth"));
    const WCHAR* lengthKey = core::FreeSizeKeyName(ctx, core::sid::wdmFreeSizeLength, TEXT("wdmFreeSizeLength"));
    const WCHAR* trayKey = core::FreeSizeKeyName(ctx, core::sid::wdmFreeSizeTray, TEXT("wdmFreeSizeTray"));
    const WCHAR* orientKey = core::FreeSizeKeyName(ctx, core::sid::wdmFreeSizeOrient, TEXT("wdmFreeSizeOrient"));
    for (int n = 0; n < core::kUserFreeSizeCount; ++n) {
        core::FreeSizeSlot& slot = ctx->workArea->freeSizeSlots[n];
        WCHAR plain[128] = {};
        core::LoadResourceString(ctx, uint32_t(core::kFreeSizeLabelBase + n), plain, 128, 0);
        NarrowLabel(slot.label, plain);
        NarrowLabel(slot.userName, plain);
        WCHAR section[64];
        core::FormatFreeSizeSection(section, n, ctx);
        // A missing file reads every key's default.
        slot.width = int32_t(core::IniReadInt(section, widthKey, int(core::kFreeSizeDefaultWidth), file));
        slot.length = int32_t(core::IniReadInt(section, lengthKey, int(core::kFreeSizeDefaultLength), file));
        slot.tray = int16_t(core::IniReadInt(section, trayKey, int(core::kFreeSizeDefaultTray), file));
        slot.orientation = int16_t(core::IniReadInt(section, orientKey, int(core::kFreeSizeDefaultOrientation), file));
        // The decorated label names the slot's size, so it is made last.
        WCHAR decorated[128] = {};
        core::LoadResourceString(ctx, uint32_t(core::kFreeSizeLabelBase + n), decorated, 128, 1);
        NarrowLabel(slot.label2, decorated);
    }
}

namespace {

constexpr int kReadOnlyChars = 17;

// Rewrites every listed preset's file from its settings: the companion in
// the data directory when there is one (a delivered preset's own values),
// else the file itself. A "Readonly" mark survives the rewrite.
void RefreshPresetFiles(core::PrinterContext* ctx) {
    // Entries without a path, or whose file lies outside the driver and data directories, are left
    // untouched.
    const int count = core::GetPresetCount(ctx);
    for (int n = 0; n < count; ++n) {
        WCHAR path[kPathChars] = {};
        if (!core::ReadPresetEntry(ctx, n, 0, path, kPathChars) || !core::IsInDriverOrDataDirectory(path, ctx))
            continue;
        WCHAR readOnly[kReadOnlyChars] = {};
        // The mark is read before the rewrite, because SaveSettingsFile writes the section again
        // and the mark has to be put back afterwards.
        core::IniReadString(core::GetPrinterName(ctx), TEXT("Readonly"), TEXT(""), readOnly, kReadOnlyChars, path);
        WCHAR companion[kPathChars] = {};
        if (core::MakeCompanionPathInDataDir(companion, path, kPathChars, core::kSettingsPreset, ctx) &&
            core::CheckFileExists(companion)) {
            // The companion keeps the preset under the language section.
            core::PrinterNameStandIn as(ctx, core::GetLanguageListSection(ctx));
            UiRestoreSettingsFile(ctx->printer, companion, core::kSettingsNotWhole | core::kSettingsPreset, ctx);
        } else {
            WCHAR key[32];
            core::FormatPresetKey(key, n, 0);
            // Without a companion file the preset is loaded through its key, so a refused file
            // also falls back and shows its message here.
            UiLoadPresetByKey(ctx, key);
        }
        WCHAR name[64] = {}, comment[520] = {};
        core::ReadPresetEntry(ctx, n, 1, name, 64);
        core::ReadPresetEntry(ctx, n, 2, comment, 520);
        // The name and comment come from the list entry, so the rewritten file carries the names
        // the list shows and not those of the loaded settings.
        if (core::SettingDescriptor* d = core::FindContextSetting(ctx, core::sid::wdmPresetName))
            core::SetSettingText(ctx, d, name);
        if (core::SettingDescriptor* d = core::FindContextSetting(ctx, core::sid::wdmPresetComment))
            core::SetSettingText(ctx, d, comment);
        core::SaveSettingsFile(ctx->printer, path, core::kSettingsNotWhole | core::kSettingsPreset, ctx);
        if (readOnly[0]) core::IniWriteString(core::GetPrinterName(ctx), TEXT("Readonly"), readOnly, path);
    }
    core::CachePresetValues(ctx, nullptr, core::PresetCacheMode::kFree);
}

}  // namespace

int RefreshUserListFiles(core::PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    // One lock covers all four lists. Each list gets its own push and pop, so every list starts
    // from the same settings.
    core::SettingsFilesLockScope lock(ctx);
    core::PushSettingsHistory(ctx);
    RefreshPresetFiles(ctx);
    core::PopSettingsHistory(ctx, 1);

    core::PushSettingsHistory(ctx);
    for (int n = 0, count = core::GetQualityCount(ctx); n < count; ++n)
        if (core::LoadQualityByIndex(ctx, n)) core::SaveQualityByIndex(ctx, n);
    core::PopSettingsHistory(ctx, 1);

    core::PushSettingsHistory(ctx);
    for (int n = 0, count = core::GetStampCount(ctx); n < count; ++n) {
        core::LoadStamp(ctx, n);
        core::SaveStamp(ctx, n);
    }
    core::PopSettingsHistory(ctx, 1);

    core::PushSettingsHistory(ctx);
    for (int n = 0; n < core::kUserFreeSizeCount; ++n) {
        core::LoadFreeSize(ctx, n);
        core::SaveFreeSize(ctx, n);
    }
    core::PopSettingsHistory(ctx, 1);
    return 1;
}

int RefreshUserLists(HANDLE printer, core::PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    // A remote printer skips writing the printer-level settings; the default keys and the list
    // files are refreshed either way.
    if (!core::IsRemotePrinter(ctx)) SavePrinterSettingsData(printer, ctx);
    WriteDefaultKeys(ctx, 2, nullptr);
    return RefreshUserListFiles(ctx);
}

}  // namespace ui
