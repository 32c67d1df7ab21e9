// Installation and refresh of the delivered presets; see preset_install.h.
#include "common/persist/preset_install.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/devmode/allowed_tables.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_applicability.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"

namespace core {

namespace {

// Sentinel given as the IniReadInt default, so a missing count can be told from one that is
// present.
constexpr int kNoDefaultFiles = 0xFFFF;  // "NumDeficonfiles" missing
// Highest default-file number the loops visit, one below the sentinel.
constexpr int kLastDefaultFile = 0xFFFE;
// Length of the file-name prefix compared when matching companions against listed paths.
constexpr int kListedFileNameChars = 8;
// Length of the name prefix compared when names may match; also the cap in SamePrefixNoCase.
constexpr int kListedNameChars = 36;
// Listed counts above this are treated as damaged and no table is built for them.
constexpr int kPresetTableLimit = 1024;

// Copies at most capacity - 1 units and always terminates, so capacity must be at least 1; a null
// source gives an empty string.
void CopyText(WCHAR* out, size_t capacity, const WCHAR* src) {
    size_t n = 0;
    for (; src && src[n] && n + 1 < capacity; ++n) out[n] = src[n];
    out[n] = 0;
}

// The first count characters of a and b compared without regard to case.
bool SamePrefixNoCase(const WCHAR* a, const WCHAR* b, size_t count) {
    WCHAR x[kListedNameChars + 1] = {};
    WCHAR y[kListedNameChars + 1] = {};
    // The count is capped at 36: "ABCDEFGH1" and "abcdefgh2" match when the count is 8.
    if (count > kListedNameChars) count = kListedNameChars;
    CopyText(x, count + 1, a);
    CopyText(y, count + 1, b);
    return lstrcmpiW(x, y) == 0;
}

// A drive letter, a colon and a separator.
bool IsDriveAbsolute(const WCHAR* path) {
    if (!path || !path[0] || path[1] != TEXT(':') || !IsPathSeparator(path[2])) return false;
    // OR-ing 0x20 folds an ASCII capital to lower case, so "C:\" and "c:/" both pass, while a UNC
    // path fails at its second character.
    const WCHAR c = WCHAR(path[0] | 0x20);
    return c >= TEXT('a') && c <= TEXT('z');
}

int ReadDefaultFile(const WCHAR* file, const WCHAR* section, unsigned n, WCHAR* out, PrinterContext* ctx) {
    // The key is "Deficonfiles" followed by the decimal file number.
    return ReadListedDefaultFile(file, section, TEXT("Deficonfiles"), n, out, ctx);
}

bool HasExtension(const WCHAR* path, const WCHAR* ext) {
    int count = 0;
    const WCHAR* at = FindExtension(path, &count);
    // An extension that starts the file name part, as in a name that is all extension, does not
    // count. The comparison is case-sensitive.
    if (!at || count == 0 || at == FileNamePart(path)) return false;
    return lstrcmpW(at, ext) == 0;
}

bool HasAnyExtension(const WCHAR* path) {
    int count = 0;
    const WCHAR* at = FindExtension(path, &count);
    // Any extension outside the start of the file name counts, whatever its length.
    return at && at != FileNamePart(path);
}

// The preset list of the printer holds an entry whose file is COMPANION.
bool IsCompanionListed(const WCHAR* companion, PrinterContext* ctx) {
    const WCHAR* ini = GetDataIniPath(ctx);
    const int count = GetPresetCount(ctx);
    // A missing INI or a count outside 1 to 1024 reports that nothing is listed.
    if (!ini || count <= 0 || count > kPresetTableLimit) return false;
    WCHAR stored[kPresetPathChars] = {};
    for (int i = 0; i < count; ++i) {
        WCHAR key[32];
        FormatPresetKey(key, i, 0);
        IniReadString(GetPrinterSection(ctx), key, TEXT(""), stored, kPresetPathChars - 1, ini);
        // The stored path is compared in full without regard to case, unlike the prefix matching
        // of IsPresetListed.
        if (lstrcmpiW(stored, companion) == 0) return true;
    }
    return false;
}

}  // namespace

void FormatListedFileKey(WCHAR* out, const WCHAR* base, unsigned n) {
    size_t i = 0;
    // At most 20 characters of the base are kept before the number: base "Deficonfiles" and n 3
    // give "Deficonfiles3". 20 characters plus up to 10 digits fit a 40-unit key.
    for (; base && base[i] && i < 20; ++i) out[i] = base[i];
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", n);
    for (int d = 0; digits[d]; ++d) out[i++] = WCHAR(digits[d]);
    out[i] = 0;
}

int ReadListedDefaultFile(const WCHAR* file, const WCHAR* section, const WCHAR* base, unsigned n, WCHAR* out,
                          PrinterContext* ctx) {
    if (!out) return 0;
    out[0] = 0;
    if (!file || !section || !base) return 0;
    WCHAR key[40];
    FormatListedFileKey(key, base, n);
    IniReadString(section, key, TEXT(""), out, kPresetPathChars - 1, file);
    if (!out[0]) return 0;
    // A listed file counts only when its expanded path lies in the driver or data directory.
    return ExpandFileNameChecked(out, kPresetPathChars, ctx) && IsInDriverOrDataDirectory(out, ctx);
}

BOOL IniWriteInt(const WCHAR* file, const WCHAR* section, int value, const WCHAR* key) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    WCHAR wide[16] = {};
    // The decimal text is ASCII, so widening each char unit by unit is enough.
    for (int i = 0; text[i]; ++i) wide[i] = WCHAR(text[i]);
    return IniWriteString(section, key, wide, file);
}

int ReadPresetNames(const WCHAR* file, const WCHAR* section, WCHAR* name, WCHAR* comment) {
    // Both outputs are cleared before the checks, so a failed call never leaves old text behind.
    if (name) name[0] = 0;
    if (comment) comment[0] = 0;
    if (!file || !section || !name || !comment) return 0;
    IniReadString(section, TEXT("setname"), TEXT(""), name, kPresetPathChars - 1, file);
    IniReadString(section, TEXT("setcomment"), TEXT(""), comment, kPresetPathChars - 1, file);
    return 1;
}

int GetDefaultRst(WCHAR* out, PrinterContext* ctx, bool inDriverDirectory) {
    if (!out) return 0;
    out[0] = 0;
    const WCHAR* ini = GetDataIniPath(ctx);
    // Without a drive-absolute data INI no default file is read.
    if (!IsDriveAbsolute(ini)) return 0;
    IniReadString(GetPrinterSection(ctx), TEXT("DefaultRst"), TEXT(""), out, kPresetPathChars - 1, ini);
    // A value with no drive (second character not ':') is taken relative to the driver directory
    // when asked.
    if (inDriverDirectory && out[0] && out[1] != TEXT(':')) {
        WCHAR full[kPresetPathChars] = {};
        BuildDriverDirPath(full, kPresetPathChars - 1, out, ctx->printer);
        CopyText(out, kPresetPathChars, full);
    }
    // A default file outside the driver and data directories is cleared and reported as
    // kDefaultRstOutside, which callers here reject because they accept only 1.
    if (out[0] && !IsInDriverOrDataDirectory(out, ctx)) {
        out[0] = 0;
        return kDefaultRstOutside;
    }
    return out[0] != 0;
}

int HasBatchInstRst(PrinterContext* ctx) {
    const WCHAR* printer = GetPrinterName(ctx);
    if (!printer || !printer[0]) return 0;
    const WCHAR* ini = GetDataIniPath(ctx);
    WCHAR dir[MAX_PATH + 1] = {};
    if (!ini || !GetDataDir(dir, MAX_PATH, ctx)) return 0;
    const WCHAR* name = FileNamePart(ini);
    // The joined path, data directory plus separator plus the INI's file name, must stay under
    // MAX_PATH; a longer one gives 0.
    if (WideLength(dir) + 1 + WideLength(name) >= MAX_PATH) return 0;
    WCHAR path[MAX_PATH + 1] = {};
    CopyText(path, MAX_PATH, dir);
    size_t n = WideLength(path);
    path[n++] = TEXT('\\');
    CopyText(path + n, MAX_PATH - n, name);
    WCHAR value[kPresetPathChars] = {};
    // The key is read from the section named after the printer in the copy of the INI in the data
    // directory.
    IniReadString(printer, TEXT("BatchInstRst"), TEXT(""), value, kPresetPathChars - 1, path);
    return value[0] != 0;
}

int IsPresetListed(const WCHAR* companion, const WCHAR* name, int count, const PresetEntry* entries, int* index) {
    if (!companion || !entries) return 0;
    const WCHAR* companionName = FileNamePart(companion);
    const bool byName = name && IsFeatureEnabled(kSwitchMatchPresetNames);
    const WCHAR* shortName = name ? FileNamePart(name) : nullptr;
    for (int i = 0; i < count; ++i) {
        const PresetEntry& e = entries[i];
        // First the first 8 characters of the two file names are compared; names are compared only
        // when the name switch is on and a name was given.
        bool match = SamePrefixNoCase(companionName, FileNamePart(e.storedPath), kListedFileNameChars);
        if (!match && byName) match = SamePrefixNoCase(shortName, e.name, kListedNameChars);
        if (match) {
            // On a match the index of the first matching entry is returned through index.
            if (index) *index = i;
            return 1;
        }
    }
    return 0;
}

int IsPresetFileApplicable(const WCHAR* path, PrinterContext* ctx) {
    if (!ctx || !ctx->devmode || !path) return 0;
    const int size = DevmodeWorkSize();
    BYTE* copy = static_cast<BYTE*>(AllocZeroed(size_t(size)));
    if (!copy) return 0;
    // The settings buffer and load status are saved, the file is applied for the check, and both
    // are put back, so the context ends as it began.
    std::memcpy(copy, ctx->devmode, size_t(size));
    const uint32_t statusBefore = GetLoadStatus(ctx);
    RestoreSettingsFile(ctx->printer, path, kSettingsNotWhole | kSettingsPreset, ctx);
    int applies = 1;
    // The alert check runs only when bit 0 of the load status is clear; with it set the file
    // counts as applicable.
    if (!(GetLoadStatus(ctx) & 1)) {
        // The preset control's rule node decides: a file whose settings raise
        // one of its alerts does not apply.
        const SettingControlLink* link =
            FindSettingControlLink(GetSettingControlLinks(), GetSettingControlLinkCount(), int16_t(sid::rdmPresetNo));
        PageDescriptor* page = (link && ctx->pageTable) ? FindPage(ctx->pageTable, int16_t(link->pageId)) : nullptr;
        ControlDescriptor* control = page ? FindControl(ctx->pageTable, page, int16_t(link->controlId)) : nullptr;
        const FeatureNode* node = control ? GetFeatureBySymbol(control->symbol, ctx) : nullptr;
        if (node && int16_t(GetActiveAlert(node, ctx)) > 0) applies = 0;
    }
    std::memcpy(ctx->devmode, copy, size_t(size));
    SetLoadStatus(ctx, statusBefore);
    FreeMemory(copy);
    return applies;
}

int InstallDefaultPresets(const WCHAR* file, const WCHAR* section, uint32_t flags, PrinterContext* ctx, int count,
                          const PresetEntry* entries) {
    if (!ctx || !file || !section) return 0;
    // The count read, the limit checked and the entries added under one hold.
    SettingsFilesLockScope lock(ctx);
    int result = 1;
    const bool firstUse = (flags & kInstallFirstUse) != 0;
    const bool test = (flags & kInstallTestApplicable) != 0;
    const bool listedOnly = (flags & kInstallListedOnly) != 0;
    // The list is cleared only when presets are added afresh: not on refresh, on a tested first
    // use or in listed-only mode.
    if ((flags & kInstallAddToList) && !(flags & kInstallRefresh) && !(firstUse && test) && !listedOnly)
        ClearPresets(ctx);
    int listed = GetPresetCount(ctx);
    const int n = int(IniReadInt(section, TEXT("NumDeficonfiles"), kNoDefaultFiles, file));
    // A missing or zero NumDeficonfiles returns 1, after any clearing above.
    if (n == kNoDefaultFiles || n == 0) return 1;
    // One allocation holds four path-sized buffers: file path, companion, name and comment.
    std::vector<WCHAR> buffers(4 * kPresetPathChars, 0);
    WCHAR* path = buffers.data();
    WCHAR* companion = path + kPresetPathChars;
    WCHAR* name = companion + kPresetPathChars;
    WCHAR* comment = name + kPresetPathChars;
    if (!IsDriveAbsolute(GetDataIniPath(ctx))) {
        result = 0;
    } else {
        // The copies and companions of the driver's files lie in its data folder.
        EnsureDriverDataFolder(ctx);
        // Default files are numbered from 1, and a file that cannot be read or whose companion
        // cannot be built and reached is skipped.
        for (int i = 1; i <= n && i <= kLastDefaultFile; ++i) {
            if (!ReadDefaultFile(file, section, unsigned(i), path, ctx)) continue;
            if (!BuildRsrPath(companion, path, kPresetPathChars, ctx) || !CheckPathAccess(companion, ctx)) continue;
            // A preset listed already (an installation or a package given
            // again) is not added a second time; its companion is rebuilt
            // from the delivered file, which the package may have changed.
            const bool listedAlready =
                (firstUse || listedOnly) && (flags & kInstallAddToList) && IsCompanionListed(companion, ctx);
            // Listed-only mode acts only on presets listed already.
            if (listedOnly && !listedAlready) continue;
            if (listedAlready && (flags & kInstallConvertCompanion))
                CopySettingsFile(companion, path, kSettingsPreset, ctx);
            if ((flags & kInstallAddToList) && !listedAlready) {
                ReadPresetNames(path, section, name, comment);
                bool full = false;
                if (test) {
                    if (IsFileEnabledForDriver(path, ctx) && CheckFileConditions(path, ctx) &&
                        IsWatermarkOffInFile(path, ctx)) {
                        if (firstUse) {
                            // kPresetListLimit caps the list: one more entry beyond it marks the
                            // list full and ends the whole loop.
                            if (listed + 1 > kPresetListLimit) {
                                full = true;
                            } else {
                                AddPresetIfApplicable(file, companion, name, comment, flags, ctx);
                                ++listed;
                            }
                        } else if (!IsPresetListed(companion, name, count, entries, nullptr) && i != 1 &&
                                   (flags & kInstallRefresh)) {
                            if (listed + 1 > kPresetListLimit) {
                                full = true;
                            } else {
                                AddPresetIfApplicable(file, companion, name, comment, flags, ctx);
                                ++listed;
                                // A companion whose header fails the read check is rebuilt from
                                // the delivered file.
                                if (!CheckRstHeader(companion, GetPrinterName(ctx), kSettingsRead, ctx, nullptr, nullptr, 0))
                                    CopySettingsFile(companion, path, kSettingsPreset, ctx);
                            }
                        }
                    }
                } else if (IsFileEnabledForDriver(path, ctx)) {
                    if (listed + 1 > kPresetListLimit) {
                        full = true;
                    } else {
                        AddPresetIfApplicable(file, companion, name, comment, flags, ctx);
                        ++listed;
                    }
                }
                // A full list stops the loop before this file's conversion, sync and deletion, and
                // before every later file.
                if (full) break;
                if (flags & kInstallConvertCompanion) CopySettingsFile(companion, path, kSettingsPreset, ctx);
            }
            if (flags & kInstallSyncFromDriver) {
                // The result is taken from each file's sync in turn, so the last synced file
                // decides it; a first use retries a failed sync once.
                result = SyncDriverFile(path, nullptr, 2, ctx);
                if (!result && firstUse) result = SyncDriverFile(path, nullptr, 2, ctx);
                if (CheckFileExists(companion)) {
                    if (!(flags & kInstallKeepCompanion)) CopySettingsFile(companion, path, kSettingsPreset, ctx);
                } else {
                    // A missing companion is synced on first use and rebuilt when it has no
                    // version; this file then never leaves the result 0.
                    if (firstUse) SyncDriverFile(companion, FileNamePart(path), 1, ctx);
                    if (!HasRstVersion(companion, ctx)) CopySettingsFile(companion, path, kSettingsPreset, ctx);
                    if (!result) result = 1;
                }
            }
            // Listed files lie in the driver or data directory (checked as
            // they are read), so a listed path never removes any other file.
            if (flags & kInstallDeleteFiles) RemoveFile(path);
        }
    }
    // The done mark is written to the default file itself, and only after a first use that
    // succeeded.
    if (firstUse && result) IniWriteInt(file, section, 1, TEXT("DrvInstPresetDone"));
    return result;
}

int RebuildListedPresetCompanions(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    WCHAR defaults[kPresetPathChars] = {};
    const WCHAR* language = GetContextLanguageSection(ctx);
    if (GetDefaultRst(defaults, ctx) != 1 || !language) return 0;
    // No entries are passed; the rebuild flags act on presets already listed.
    return InstallDefaultPresets(defaults, language, kInstallRebuildListedFlags, ctx, 0, nullptr);
}

int RefreshPresetList(PrinterContext* ctx, PresetDropConfirm confirmDrop) {
    if (!ctx || !ctx->workArea) return 0;
    const WCHAR* ini = GetDataIniPath(ctx);
    if (!ini) return 0;
    // The list read, checked, rewritten and added to under one hold, so a
    // change made by another process meanwhile is neither lost nor undone.
    SettingsFilesLockScope lock(ctx);
    const WCHAR* printerSection = GetPrinterSection(ctx);
    int count = GetPresetCount(ctx);
    // A negative count is treated as an empty list.
    if (count < 0) count = 0;
    // A count beyond any list the driver builds is a damaged file: the table
    // for it is not allocated and nothing changes.
    if (count > kPresetTableLimit) return 0;
    // One spare entry keeps the table non-empty when the list is empty.
    std::vector<PresetEntry> entries(size_t(count) + 1);
    for (int i = 0; i < count; ++i) {
        PresetEntry& e = entries[size_t(i)];
        WCHAR key[32];
        FormatPresetKey(key, i, 0);
        // Each entry's keys 0, 1 and 2 hold the stored path, name and comment; an empty path gets
        // no .rsd path.
        IniReadString(printerSection, key, TEXT(""), e.storedPath, kPresetPathChars - 1, ini);
        FormatPresetKey(key, i, 1);
        IniReadString(printerSection, key, TEXT(""), e.name, kPresetTextChars - 1, ini);
        FormatPresetKey(key, i, 2);
        IniReadString(printerSection, key, TEXT(""), e.comment, kPresetTextChars - 1, ini);
        if (e.storedPath[0]) ChangeExtToRsd(e.rsdPath, e.storedPath, kPresetPathChars);
        e.dropMark = 0;
    }
    WCHAR defaultRst[kPresetPathChars] = {};
    if (GetDefaultRst(defaultRst, ctx) != 1) return 0;
    const WCHAR* language = GetContextLanguageSection(ctx);
    if (!language) return 0;
    const int n = int(IniReadInt(language, TEXT("NumDeficonfiles"), kNoDefaultFiles, defaultRst));
    // A missing count stops the refresh before the list changes; a count of 0 goes on with no
    // default files.
    if (n == kNoDefaultFiles) return 0;
    // Every listed default file must be usable before the list is touched.
    std::vector<std::vector<WCHAR>> defaults;
    for (int i = 1; i <= n && i <= kLastDefaultFile; ++i) {
        std::vector<WCHAR> path(kPresetPathChars, 0);
        if (!ReadDefaultFile(defaultRst, language, unsigned(i), path.data(), ctx)) return 0;
        defaults.push_back(std::move(path));
    }
    // A package given again reaches the delivered presets listed already:
    // their companions are rebuilt from the delivered files first, so the
    // checks below judge, and the printer applies, what the package holds.
    if (!RebuildListedPresetCompanions(ctx)) return 0;
    for (int i = 0; i < count; ++i) {
        PresetEntry& e = entries[size_t(i)];
        if (HasExtension(e.storedPath, TEXT("rsr"))) {
            bool delivered = false;
            for (const auto& d : defaults)
                delivered = delivered || lstrcmpiW(FileNamePart(e.rsdPath), FileNamePart(d.data())) == 0;
            if (delivered && !(IsInDriverOrDataDirectory(e.storedPath, ctx) && CheckFileConditions(e.storedPath, ctx) &&
                               IsWatermarkOffInFile(e.storedPath, ctx)))
                e.dropMark = 1;
        } else if (HasAnyExtension(e.storedPath)) {
            // A listed file outside the driver and data directories is never
            // opened: it cannot be checked and leaves the list.
            if (!IsInDriverOrDataDirectory(e.storedPath, ctx) || !IsPresetFileApplicable(e.storedPath, ctx))
                e.dropMark = 1;
        }
    }
    bool dropping = false;
    for (int i = 0; i < count; ++i) dropping = dropping || entries[size_t(i)].dropMark;
    // A null confirmDrop drops without asking; a refusal leaves the list unchanged.
    if (dropping && confirmDrop && !confirmDrop(ctx)) return 0;
    // The kept entries and their count in one rewrite of the list; a list
    // that keeps every entry is left as the file holds it, byte for byte.
    std::vector<const WCHAR*> paths, names, comments;
    for (int i = 0; i < count; ++i) {
        const PresetEntry& e = entries[size_t(i)];
        if (e.dropMark) continue;
        paths.push_back(e.storedPath);
        names.push_back(e.name);
        comments.push_back(e.comment);
    }
    if (dropping && !RewritePresetList(ctx, int(paths.size()), paths.data(), names.data(), comments.data())) return 0;
    // The original count and entries, dropped ones included, go to the refresh, so a dropped
    // delivered preset still matches in IsPresetListed and is not added again.
    return InstallDefaultPresets(defaultRst, language, kInstallRefreshFlags, ctx, count, entries.data()) ? 1 : 0;
}

}  // namespace core
