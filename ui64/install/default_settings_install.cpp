// The default settings file installation (see default_settings_install.h).
#include "ui64/install/default_settings_install.h"

#include <string>
#include <vector>

#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/context/paths.h"
#include "common/persist/preset_install.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "ui64/features/settings_files_ui.h"
#include "ui64/install/batch_install.h"
#include "ui64/install/first_use.h"
#include "ui64/install/install_files.h"
#include "ui64/install/printer_initialisation.h"

namespace ui {

namespace {

namespace sid = core::sid;
using core::PrinterContext;
using Text = std::basic_string<WCHAR>;

constexpr int kNoListedFiles = 0xFFFF;  // "NumDefqualityfiles" / "NumDeficonfiles" absent
constexpr int kLastListedFile = 0xFFFE;
// Capacity passed to GetPrivateProfileSectionW. The shared buffer has two more characters than
// this, so CopyContainerSection can write terminators at n and n + 1 even when the read fills the
// whole capacity.
constexpr DWORD kContainerSectionChars = 30720;

// A drive letter and a colon.
bool IsDrivePath(const WCHAR* path) { return path && path[0] && path[1] == TEXT(':'); }

// A container named by key index 0 of the list, completed like the default
// file itself and used only inside the driver and data directories.
bool ReadContainer(const WCHAR* file, const WCHAR* section, const WCHAR* base, WCHAR* out, PrinterContext* ctx) {
    WCHAR key[40];
    // Index 0 of the list names the container. The listed target files start at index 1 in
    // SplitContainer's loop.
    core::FormatListedFileKey(key, base, 0);
    // Cleared first, so a failed or empty read leaves an empty string and the function returns
    // false.
    out[0] = 0;
    core::IniReadString(section, key, TEXT(""), out, MAX_PATH, file);
    if (!out[0]) return false;
    // A name without a drive letter is made absolute under the driver directory. A drive-letter
    // path is left as it is.
    CompletePath(out, MAX_PATH, ctx);
    // A container outside the driver and data directories counts as absent, so no target is
    // written from it.
    return core::IsInDriverOrDataDirectory(out, ctx) != 0;
}

// Writes the container's section prefix + the target's file-name part into
// the target under the plain prefix; an empty or missing section is skipped.
void CopyContainerSection(const WCHAR* container, const WCHAR* prefix, const WCHAR* target,
                          std::vector<WCHAR>& buffer) {
    // The container's section name is the prefix followed by the target's file-name part. For
    // example, prefix "disable" and name part "x" read section "disablex".
    const Text name = Text(prefix) + core::FileNamePart(target);
    // The section comes back as NUL-separated key=value strings. n is the number of characters
    // copied, not counting the final terminator.
    const DWORD n = GetPrivateProfileSectionW(name.c_str(), buffer.data(), kContainerSectionChars, container);
    // Zero or a leading NUL means the container lacks the section. The target's own section is
    // then left untouched rather than emptied.
    if (n == 0 || !buffer[0]) return;
    // Two explicit NULs end the list for WritePrivateProfileSectionW. The buffer is reused across
    // calls, so this also cuts off text left over from a longer earlier section.
    buffer[n] = 0;
    buffer[n + 1] = 0;
    // Replaces the target's section named by the plain prefix, for example "condition", with the
    // container's lines.
    WritePrivateProfileSectionW(prefix, buffer.data(), target);
}

// Reads the container named by index 0 of the base list, then copies its sections into each listed
// target. Preset targets also get "condition" and "disable"; quality targets get only the language
// section.
void SplitContainer(const WCHAR* file, const WCHAR* language, const WCHAR* base, const WCHAR* countKey,
                    bool presets, PrinterContext* ctx, std::vector<WCHAR>& buffer) {
    WCHAR container[MAX_PATH + 1] = {};
    if (!ReadContainer(file, language, base, container, ctx)) return;
    // A missing count gives 0, so the loop does nothing.
    const int count = int(core::IniReadInt(language, countKey, 0, file));
    WCHAR target[core::kPresetPathChars] = {};
    // kLastListedFile caps the index, so an oversized count from the file stops there.
    for (int n = 1; n <= count && n <= kLastListedFile; ++n) {
        // Entries that ReadListedDefaultFile rejects are skipped; the later entries are still
        // processed.
        if (!core::ReadListedDefaultFile(file, language, base, unsigned(n), target, ctx)) continue;
        if (presets) {
            CopyContainerSection(container, TEXT("condition"), target, buffer);
            CopyContainerSection(container, TEXT("disable"), target, buffer);
        }
        CopyContainerSection(container, language, target, buffer);
    }
}

// The default settings file the driver ini names, completed and confined.
bool DriverDefaultRstInPlace(WCHAR* rst, PrinterContext* ctx) {
    // Reads the driver ini's "DefaultRst" for the context's language section into rst.
    if (!GetDriverDefaultRst(rst, ctx)) return false;
    CompletePath(rst, MAX_PATH, ctx);
    // A path outside the allowed directories is cleared, so callers never see the rejected name in
    // rst.
    if (!core::IsInDriverOrDataDirectory(rst, ctx)) {
        rst[0] = 0;
        return false;
    }
    return rst[0] != 0;
}

}  // namespace

bool GetDriverDefaultRst(WCHAR* buffer, PrinterContext* ctx) {
    if (!buffer) return false;
    // Emptied before any check, so every false return leaves an empty string.
    buffer[0] = 0;
    const WCHAR* driverIni = core::GetDriverIniPath(ctx);
    const WCHAR* language = core::GetContextLanguageSection(ctx);
    // The driver ini must be a drive-letter path and a language section must be known before
    // anything is read.
    if (!IsDrivePath(driverIni) || !language || !language[0]) return false;
    // Reads up to MAX_PATH characters; the header asks callers for MAX_PATH + 1.
    core::IniReadString(language, TEXT("DefaultRst"), TEXT(""), buffer, MAX_PATH, driverIni);
    return buffer[0] != 0;
}

bool IsExistingRsbFile(const WCHAR* path) {
    // A path without a short extension is refused before the extension is located.
    if (!path || !core::HasShortExtension(path)) return false;
    int count = 0;
    const WCHAR* ext = core::FindExtension(path, &count);
    // No extension, or an extension pointer equal to the start of the file-name part, refuses the
    // path.
    if (!ext || ext == core::FileNamePart(path)) return false;
    // The comparison ignores case, so "RSB" passes. The disk is checked for the file only once the
    // name matches.
    return lstrcmpiW(ext, TEXT("rsb")) == 0 && core::CheckFileExists(path);
}

int ReadQualityName(const WCHAR* file, const WCHAR* section, WCHAR* buffer) {
    // A null buffer returns 0 without writing anything.
    if (!buffer) return 0;
    // Emptied first, so null file or section inputs still leave "" in the buffer.
    buffer[0] = 0;
    if (!file || !section) return 0;
    // Returns the number of characters read, 0 when the key is absent. The buffer must hold at
    // least 260 characters.
    return int(core::IniReadString(section, TEXT("qualityname"), TEXT(""), buffer, 260, file));
}

int InstallDefaultQualityFiles(const WCHAR* file, const WCHAR* section, uint32_t flags, PrinterContext* ctx) {
    if (!ctx || !file || !section) return 0;
    // The list emptied, read and added to under one hold.
    core::SettingsFilesLockScope lock(ctx);
    // With kInstallAddToList the quality list is emptied inside the lock. The list stays empty if
    // nothing is listed.
    if (flags & core::kInstallAddToList) core::ClearQualityList(ctx);
    // kNoListedFiles as the default distinguishes a missing count from a stored value.
    const int count = int(core::IniReadInt(section, TEXT("NumDefqualityfiles"), kNoListedFiles, file));
    // No listed files counts as success.
    if (count == kNoListedFiles || count == 0) return 1;
    // Companions are built in the data directory, so without a drive-letter data ini nothing is
    // installed and 0 is returned.
    if (!IsDrivePath(core::GetDataIniPath(ctx))) return 0;
    core::EnsureDriverDataFolder(ctx);
    const bool firstUse = (flags & core::kInstallFirstUse) != 0;
    // Starts at 1. Each iteration with kInstallSyncFromDriver overwrites it, so it holds the
    // outcome of the most recent sync.
    int result = 1;
    WCHAR path[core::kPresetPathChars] = {};
    WCHAR companion[core::kPresetPathChars] = {};
    // One more character than the paths, matching the 260-character limit of ReadQualityName.
    WCHAR name[core::kPresetPathChars + 1] = {};
    for (int n = 1; n <= count && n <= kLastListedFile; ++n) {
        if (!core::ReadListedDefaultFile(file, section, TEXT("Defqualityfiles"), unsigned(n), path, ctx)) continue;
        // Entries whose ".rsr" companion path cannot be built are skipped entirely.
        if (!core::BuildRsrPath(companion, path, core::kPresetPathChars, ctx)) continue;
        if (flags & core::kInstallAddToList) {
            // The display name comes from the listed file's own language section; it is "" when
            // absent.
            ReadQualityName(path, section, name);
            core::AppendQualityListEntry(ctx, companion, name);
            if (flags & core::kInstallConvertCompanion)
                core::CopySettingsFile(companion, path, core::kSettingsQuality, ctx);
        }
        if (flags & core::kInstallSyncFromDriver) {
            // Brings the listed file up to date from the driver directory under its file-name
            // part.
            result = core::SyncDriverFile(path, core::FileNamePart(path), 2, ctx);
            // A failed copy is retried once, but only on first use.
            if (!result && firstUse) result = core::SyncDriverFile(path, core::FileNamePart(path), 2, ctx);
            // A missing companion is copied from the driver directory on first use; otherwise this
            // step counts as success.
            if (!core::CheckFileExists(companion)) {
                result = firstUse ? core::SyncDriverFile(companion, core::FileNamePart(path), 1, ctx) : 1;
                // A companion without an rst version is rebuilt from the listed file.
                if (!core::HasRstVersion(companion, ctx))
                    core::CopySettingsFile(companion, path, core::kSettingsQuality, ctx);
                // The companion step never leaves result at 0.
                if (!result) result = 1;
            } else if (!(flags & core::kInstallKeepCompanion)) {
                core::CopySettingsFile(companion, path, core::kSettingsQuality, ctx);
            }
        }
        // The companion lies in the data directory (built there), so this
        // never removes any other file.
        if (flags & core::kInstallDeleteFiles) core::RemoveFile(companion);
    }
    // The done marker is written into the listed-from file only when first use ends with a nonzero
    // last result.
    if (firstUse && result) core::IniWriteInt(file, section, 1, TEXT("DrvInstQualityDone"));
    return result;
}

bool InstallDefaultLists(const WCHAR* file, const WCHAR* section, uint32_t flags, PrinterContext* ctx) {
    if (!ctx || !file || !section) return false;
    // The printer-level settings of the file's language section are read before either list is
    // installed.
    core::TransferPrinterSettingsSection(file, core::kSettingsRead | core::kSettingsLanguage, ctx);
    // kInstallAddToList is forced, so both lists are emptied and rebuilt from the file.
    const int presets =
        core::InstallDefaultPresets(file, section, flags | core::kInstallAddToList, ctx, 0, nullptr);
    // Runs even when the presets failed, because both results are computed before they are
    // combined.
    const int qualities = InstallDefaultQualityFiles(file, section, flags | core::kInstallAddToList, ctx);
    return presets && qualities;
}

int ApplyDefaultSettingsFile(const WCHAR* file, const WCHAR* section, PrinterContext* ctx) {
    // Missing inputs still return 1.
    if (!ctx || !file) return 1;
    (void)section;  // the language section is chosen by the read itself
    // The whole settings file is restored first; the printer-level section is then read over it.
    UiRestoreSettingsFile(ctx->printer, file, core::kSettingsLanguage, ctx);
    core::TransferPrinterSettingsSection(file, core::kSettingsRead | core::kSettingsLanguage, ctx);
    // rdmPresentUIMode becomes 1 when rdmUIModeChange is nonzero, otherwise 0.
    core::SetSettingValue(ctx, sid::rdmPresentUIMode, core::GetSettingValue(ctx, sid::rdmUIModeChange) ? 1 : 0);
    return 1;
}

int ImportFreeSizesFromFile(const WCHAR* file, const WCHAR* section, PrinterContext* ctx) {
    if (!ctx || !file || !section) return 1;
    // A missing or negative count makes the loop do nothing.
    int count = int(core::IniReadInt(section, TEXT("FreeSizeCount"), 0, file));
    // Only the user's entries can take a size: the file is outside input.
    if (count > core::kUserFreeSizeCount) count = core::kUserFreeSizeCount;
    for (int i = 0; i < count; ++i)
        if (ImportFreeSizeEntry(file, i, ctx)) core::SaveFreeSize(ctx, i);
    return 1;
}

int ImportFreeSizeEntry(const WCHAR* file, int n, PrinterContext* ctx) {
    if (!ctx || !file) return 0;
    // Every custom-size setting from wdmFreeSizeName through wdmFreeSizeOrient is set to 0 first.
    // Ids without a descriptor in the context are skipped.
    for (uint16_t id = sid::wdmFreeSizeName; id <= sid::wdmFreeSizeOrient; ++id)
        if (core::SettingDescriptor* d = core::FindContextSetting(ctx, id)) core::WriteSettingValue(ctx, d, 0);
    WCHAR entry[64];
    core::FormatFreeSizeSection(entry, n, ctx);
    // The lock covers only the section transfer; the clearing above happens before it.
    core::SettingsFilesLockScope lock(ctx);
    return core::TransferSettingsSectionAs(ctx->printer, file, core::kSettingsRead | core::kSettingsFreeSize, ctx,
                                           entry);
}

int ImportStampEntry(const WCHAR* file, int n, PrinterContext* ctx) {
    if (!ctx || !file) return 0;
    WCHAR entry[64];
    core::FormatStampSection(entry, n, ctx);
    // The lock is held only while the stamp section is transferred.
    core::SettingsFilesLockScope lock(ctx);
    return core::TransferSettingsSectionAs(ctx->printer, file, core::kSettingsRead | core::kSettingsStamp, ctx, entry);
}

int ImportStampsFromFile(const WCHAR* file, const WCHAR* section, PrinterContext* ctx) {
    if (!ctx || !file || !section) return 1;
    int count = int(core::IniReadInt(section, TEXT("StampCount"), 0, file));
    if (count < 0) count = 0;
    // The count is clamped to the range 0 to kUncountedStamp.
    if (count > core::kUncountedStamp) count = core::kUncountedStamp;
    // The stamp count is raised when needed but never lowered.
    if (count > core::GetStampCount(ctx)) core::SetStampCount(ctx, count);
    // rdmWmID is saved before the imports and restored after them, so the loop leaves its value as
    // it was.
    const core::SettingWord kept = core::GetSettingValue(ctx, sid::rdmWmID);
    for (int i = 0; i < count; ++i) {
        // The import's result is ignored: SaveStamp runs for each index either way.
        ImportStampEntry(file, i, ctx);
        core::SaveStamp(ctx, i);
    }
    core::SetSettingValue(ctx, sid::rdmWmID, kept);
    return 1;
}

int ExpandDefaultContainers(PrinterContext* ctx) {
    WCHAR rst[MAX_PATH + 1] = {};
    // Without a usable driver default settings file there is nothing to split; 1 is still
    // returned.
    if (!ctx || !DriverDefaultRstInPlace(rst, ctx)) return 1;
    const WCHAR* language = core::GetContextLanguageSection(ctx);
    if (!language || !language[0]) return 1;
    // Listed files of the data directory lie in the driver's data folder.
    core::EnsureDriverDataFolder(ctx);
    // One buffer serves both splits. The two extra characters hold the double terminator.
    std::vector<WCHAR> buffer(kContainerSectionChars + 2, 0);
    // Preset container: the "condition", "disable" and language sections go into each preset file.
    SplitContainer(rst, language, TEXT("Deficonfiles"), TEXT("NumDeficonfiles"), true, ctx, buffer);
    SplitContainer(rst, language, TEXT("Defqualityfiles"), TEXT("NumDefqualityfiles"), false, ctx, buffer);
    return 1;
}

int InstallDriverDefaultSettings(uint32_t flags, int kind, PrinterContext* ctx) {
    // Without a context or its work area nothing is done and 0 is returned.
    if (!ctx || !ctx->workArea) return 0;
    WCHAR rst[MAX_PATH + 1] = {};
    const WCHAR* language = core::GetContextLanguageSection(ctx);
    // Lists are installed only for an existing .rsb file inside the allowed directories, with a
    // known language section.
    if (DriverDefaultRstInPlace(rst, ctx) && language && language[0] && IsExistingRsbFile(rst)) {
        const bool done = InstallDefaultLists(rst, language, flags, ctx);
        // The done flag follows the list installation. The fourth argument is 1 unless kind is 2.
        MarkBatchInstallDone(core::GetDataIniPath(ctx), core::GetPrinterName(ctx), done ? 1 : 0,
                             kind != 2 ? 1 : 0, ctx->printer);
        core::SetSettingValue(ctx, sid::rdmBatchInst, done ? 1 : 0);
        // Mode 1 writes rst to the kind-1 row, "DefaultRst", of the data ini.
        WriteDefaultKeys(ctx, 1, rst);
    }
    // Runs whether or not a default settings file was installed. Mode 4 passes a null value for
    // the "BatchInstRst" row.
    WriteDefaultKeys(ctx, 4, nullptr);
    const WCHAR* installIni = GetInstallIniPath(ctx);
    const WCHAR* name = core::GetPrinterName(ctx);
    if (installIni && installIni[0] && name && name[0] && core::CheckFileExists(installIni)) {
        const Text path = installIni;
        // The read-only attribute is cleared before the two keys are written with null values.
        ClearReadOnly(path.c_str());
        core::IniWriteString(name, TEXT("DefaultRstName"), nullptr, path.c_str());
        core::IniWriteString(name, TEXT("BatchInstallDone"), nullptr, path.c_str());
    }
    return 1;
}

int InstallUserDefaultLists(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    WCHAR rst[MAX_PATH + 1] = {};
    const WCHAR* languageText = core::GetContextLanguageSection(ctx);
    const WCHAR* dataIniText = core::GetDataIniPath(ctx);
    const WCHAR* nameText = core::GetPrinterName(ctx);
    // Every name, path and default settings file must be usable before any key is written.
    if (!languageText || !languageText[0] || !dataIniText || !dataIniText[0] || !nameText || !nameText[0] ||
        !DriverDefaultRstInPlace(rst, ctx) || !IsExistingRsbFile(rst))
        return 0;
    const Text language = languageText, dataIni = dataIniText, name = nameText;
    // Reads the count key with "*" as the default. A missing key gives "*"; any stored value, even
    // "", differs from it. A stored value of exactly "*" counts as missing.
    const auto listed = [&](const WCHAR* countKey) {
        WCHAR probe[4] = {};
        core::IniReadString(name.c_str(), countKey, TEXT("*"), probe, 3, dataIni.c_str());
        return lstrcmpW(probe, TEXT("*")) != 0;
    };
    const bool presetsListed = listed(TEXT("Count"));
    const bool qualitiesListed = listed(TEXT("QualityCount"));
    // "DefaultRst" of the user's data ini is written before either list.
    WriteDefaultKeys(ctx, 1, rst);
    // A list the user has already (with the presets the user saved) is kept;
    // the companions of the delivered presets on it follow the delivered
    // files. A missing list is installed, each companion built from its
    // delivered file: the user's folder holds none of them yet.
    constexpr uint32_t kInstall = core::kInstallAddToList | core::kInstallConvertCompanion;
    int ok = presetsListed ? core::RebuildListedPresetCompanions(ctx)
                           : core::InstallDefaultPresets(rst, language.c_str(), kInstall, ctx, 0, nullptr);
    // A quality list the user already has is left alone. A failed installation turns the result to
    // 0 even when the presets succeeded.
    if (!qualitiesListed && !InstallDefaultQualityFiles(rst, language.c_str(), kInstall, ctx)) ok = 0;
    return ok ? 1 : 0;
}

}  // namespace ui
