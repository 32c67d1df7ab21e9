// Limitation locks: lock copies, re-applied locked defaults, the locked
// header and footer font, and the lock entries of the saved preset and
// quality files.
#include "common/rulemods/limitation_lock_module.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/persist/setting_ini.h"
#include "common/persist/user_lists.h"
#include "common/rules/capability_queries.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"

namespace core {

namespace {

constexpr DWORD kValueChars = 260;

struct FileValue {
    WCHAR text[kValueChars];
    bool present() const { return text[0] != 0; }
};

// Reads key k (or k + "Lock") of the printer-name section; empty reads as absent.
void ReadEntry(const WCHAR* section, const WCHAR* key, const WCHAR* path, FileValue* out) {
    // Clearing the first character first means the buffer reads as absent even when the read
    // stores nothing.
    out->text[0] = 0;
    IniReadString(section, key, TEXT(""), out->text, kValueChars, path);
    // The last slot is forced to 0, so a value that fills the whole buffer still ends inside it.
    out->text[kValueChars - 1] = 0;
}

// The comparison is case-sensitive, so two values that differ only in case count as different and
// the file value is rewritten.
bool Same(const WCHAR* a, const WCHAR* b) { return lstrcmpW(a, b) == 0; }

// k + "Lock" into out (capacity kValueChars); false when it does not fit.
bool LockKeyOf(const WCHAR* key, WCHAR* out) {
    // The key needs n characters, then "Lock", then a terminator. For example, a 254-character key
    // uses 259 slots and fits, while a 255-character key is refused. The five WCHARs copied from
    // "Lock" include its terminator.
    const int n = lstrlenW(key);
    if (n + 5 >= int(kValueChars)) return false;
    std::memcpy(out, key, size_t(n) * sizeof(WCHAR));
    std::memcpy(out + n, TEXT("Lock"), 5 * sizeof(WCHAR));
    return true;
}


// The folder part of a path (without the trailing separator) equals dir
// (with or without one), compared without regard to case.
bool InFolder(const WCHAR* path, int folderLength, const WCHAR* dir) {
    // A null or empty dir never matches, so an unknown folder accepts no file.
    if (!dir || !dir[0]) return false;
    int n = lstrlenW(dir);
    while (n > 0 && IsPathSeparator(dir[n - 1])) --n;
    // folderLength is the index of the last separator in path, so only files directly inside dir
    // match, not files in its subfolders. For example, with path C:\a\b.rst, folderLength is 4,
    // and a dir of "C:\a\" trims to 4 characters and matches.
    if (n != folderLength || n >= int(kValueChars)) return false;
    WCHAR a[kValueChars], b[kValueChars];
    // Both prefixes are copied into terminated buffers because path continues past n, and
    // lstrcmpiW needs whole strings.
    std::memcpy(a, path, size_t(n) * sizeof(WCHAR));
    std::memcpy(b, dir, size_t(n) * sizeof(WCHAR));
    a[n] = b[n] = 0;
    return lstrcmpiW(a, b) == 0;
}

// The saved files of a list, one at a time: each entry's path read fresh
// from the data ini, entries that name no lockable file skipped.
template <typename Visit>
void ForEachListedFile(PrinterContext* ctx, int list, Visit visit) {
    // The count comes from the list's own count query and is capped at kLockListLimit, however
    // large the stored count is.
    int count = list == kLockListPresets ? GetPresetCount(ctx) : GetQualityCount(ctx);
    if (count > kLockListLimit) count = kLockListLimit;
    const WCHAR* section = GetPrinterSection(ctx);
    const WCHAR* ini = GetDataIniPath(ctx);
    for (int n = 0; n < count; ++n) {
        WCHAR key[40];
        // Preset and quality entries use different key formats; the preset key is always built
        // with second argument 0.
        if (list == kLockListPresets) FormatPresetKey(key, n, 0);
        else FormatQualityKey(key, n);
        FileValue path;
        ReadEntry(section, key, ini, &path);
        // Empty entries, and paths that IsLockableSettingsFile refuses, are skipped without
        // calling visit.
        if (!path.present() || !IsLockableSettingsFile(ctx, path.text)) continue;
        // When visit returns false, the walk stops and the remaining entries are not visited.
        if (!visit(path.text)) return;
    }
}

// The setting's current value as a settings file holds it.
bool CurrentText(PrinterContext* ctx, uint16_t id, WCHAR* out) {
    // out is emptied before the lookup, so it holds an empty string whenever this returns false
    // (unknown setting or a failed format).
    SettingDescriptor* d = FindContextSetting(ctx, id);
    out[0] = 0;
    return d && FormatSettingIniValue(ctx, d, out, kValueChars);
}

// The integer rule for one file. written receives what happened to k:
// 1 when k := c was written, 2 when k := its saved value, else 0.
void ApplyIntegerRule(const WCHAR* section, const WCHAR* key, const WCHAR* lockKey, const WCHAR* current, int locked,
                      const WCHAR* path, int* written) {
    *written = 0;
    FileValue k, kLock;
    ReadEntry(section, key, path, &k);
    ReadEntry(section, lockKey, path, &kLock);
    // Example while locked: a file with k=3, no k+"Lock" and a current value of 5 gets
    // k+"Lock":=3, k:=5 and written 1. On the next pass k+"Lock" already exists and k equals 5, so
    // nothing is written and written stays 0.
    if (locked) {
        if (!k.present()) return;  // a file without the setting is left alone
        // The saved value is written only when no lock mark exists yet, so later passes never
        // replace the file's own value with the locked one.
        if (!kLock.present()) IniWriteString(section, lockKey, k.text, path);
        if (!Same(k.text, current)) {
            IniWriteString(section, key, current, path);
            *written = 1;
        }
    } else if (kLock.present()) {
        // Example while unlocked: a saved value of 3 and a current value of 5 give k:=3 and
        // written 2. When the saved value equals the current value, k is not rewritten.
        if (!Same(kLock.text, current)) {
            IniWriteString(section, key, kLock.text, path);
            *written = 2;
        }
        // The lock mark is dropped whether or not k was restored.
        IniWriteString(section, lockKey, nullptr, path);
    }
}

}  // namespace

int IsLockableSettingsFile(PrinterContext* ctx, const WCHAR* path) {
    if (!ctx || !path) return 0;
    const int n = lstrlenW(path);
    // Paths shorter than 4 characters, or too long for a value buffer, are refused before any
    // scanning.
    if (n < 4 || n >= int(kValueChars)) return 0;
    int slash = -1;
    for (int k = 0; k < n; ++k)
        if (IsPathSeparator(path[k])) slash = k;
    // slash ends up as the index of the last separator; a bare name with no folder part is
    // refused.
    if (slash < 0) return 0;
    const WCHAR* name = path + slash + 1;
    const int nameLength = n - slash - 1;
    // A plain file name: no stream or drive part, nothing that walks upward.
    for (int k = 0; k < nameLength; ++k)
        if (name[k] == TEXT(':')) return 0;
    // The name needs a dot four characters from its end and at least one character before the dot.
    // For example, "a.rst" (5 characters) passes and ".rst" fails.
    if (nameLength < 5 || name[nameLength - 4] != TEXT('.')) return 0;
    // The three-letter extension is compared without regard to case.
    static const WCHAR* const kExtensions[] = {TEXT("rst"), TEXT("rsd"), TEXT("rsq"), TEXT("rsr"), TEXT("rsb")};
    bool known = false;
    for (const WCHAR* ext : kExtensions)
        if (lstrcmpiW(name + nameLength - 3, ext) == 0) known = true;
    if (!known) return 0;
    WCHAR dir[MAX_PATH + 1] = {};
    const WCHAR* ini = GetDataIniPath(ctx);
    if (ini && ini[0]) {
        int iniSlash = -1;
        for (int k = 0; ini[k]; ++k)
            if (IsPathSeparator(ini[k])) iniSlash = k;
        // The data ini's folder is everything before its last separator. The bounds keep the copy
        // inside dir and rule out a root-level ini with iniSlash 0.
        if (iniSlash > 0 && iniSlash < MAX_PATH) {
            std::memcpy(dir, ini, size_t(iniSlash) * sizeof(WCHAR));
            dir[iniSlash] = 0;
            if (InFolder(path, slash, dir)) return 1;
        }
    }
    // dir is cleared so that a failed GetDataDir leaves nothing from the ini check to compare.
    dir[0] = 0;
    // The printer's data directory is the second accepted folder, tried only when the ini folder
    // did not match.
    if (GetDataDir(dir, MAX_PATH, ctx) && InFolder(path, slash, dir)) return 1;
    return 0;
}

void CopyLockInfo(PrinterContext* ctx) {
    const struct {
        uint16_t to, from;
    } copies[] = {
        {sid::wdmLock001Info, sid::dmDefaultSource},
        {sid::wdmLock002Info, sid::rdmMediaType},
        {sid::wdmLock003Info, sid::rdmNUPPOSTKind},
        {sid::wdmLock006Info, sid::rdmPrnMethod},
        {sid::wdmLock007Info, sid::rdmLockDstResolutionBoth},
        // dmColor in this build: kSwitchPrivateColor is off.
        {sid::wdmLock008Info, IsFeatureEnabled(kSwitchPrivateColor) ? sid::rdmColor : sid::dmColor},
    };
    // Each pair copies the source's raw value into its target, in table order.
    for (const auto& c : copies) SetSettingValue(ctx, c.to, GetSettingValue(ctx, c.from));
}

int LoadHFFontLock(PrinterContext* ctx) {
    // Nothing is read unless the header and footer are locked; a null ctx also returns 0.
    if (!ctx || !IsHeaderFooterLocked(ctx)) return 0;
    // 260 bytes of the value and one more character that stays 0: a value
    // without its own terminator still ends inside the buffer.
    WCHAR name[kValueChars / 2 + 1] = {};
    if (!ReadPrinterDataValue(ctx->printer, reinterpret_cast<BYTE*>(name), kValueChars,
                              TEXT("LockHFChoiceFontDataName")))
        return 0;
    name[kValueChars / 2] = 0;
    SettingDescriptor* d = FindContextSetting(ctx, sid::rdmHFFontName);
    // Returns 1 only when rdmHFFontName exists and SetSettingText accepts the name.
    return (d && SetSettingText(ctx, d, name)) ? 1 : 0;
}

int ReapplyLockedSetting(PrinterContext* ctx, uint16_t action) {
    // Actions above 0x7FFF are refused, so the cast to int16_t below stays non-negative.
    if (action > 0x7FFF) return 0;
    const int16_t setting = FindReapplySetting(int16_t(action));
    // A non-positive result from the re-apply table means the action names no setting.
    if (setting <= 0) return 0;
    SetSettingValue(ctx, uint16_t(setting), GetDefaultSettingValue(ctx, uint16_t(setting)));
    return 1;
}

int WriteLockEntry(PrinterContext* ctx, uint16_t setting, int locked, int list) {
    // Every early exit still returns 1, so callers cannot tell whether any file was touched.
    if (!ctx || !ctx->settingTable) return 1;
    const WCHAR* key = GetSettingKeyName(ctx->settingTable, setting);
    WCHAR lockKey[kValueChars], current[kValueChars];
    // No file is touched when the setting has no key name, when its lock key does not fit, or when
    // its current value cannot be formatted.
    if (!key || !key[0] || !LockKeyOf(key, lockKey) || !CurrentText(ctx, setting, current)) return 1;
    const WCHAR* section = GetPrinterName(ctx);
    ForEachListedFile(ctx, list, [&](const WCHAR* path) {
        int written = 0;
        // Each file gets the integer rule on its own; what was written is not used here.
        ApplyIntegerRule(section, key, lockKey, current, locked, path, &written);
        return true;
    });
    return 1;
}

int WriteTextLockEntry(PrinterContext* ctx, uint16_t setting, int locked, int restore) {
    if (!ctx || !ctx->settingTable) return 1;
    const WCHAR* key = GetSettingKeyName(ctx->settingTable, setting);
    SettingDescriptor* d = FindContextSetting(ctx, setting);
    WCHAR lockKey[kValueChars];
    if (!key || !key[0] || !d || !LockKeyOf(key, lockKey)) return 1;
    const unsigned size = SettingSizeOf(d->typeWord);
    // A text setting whose size does not fit below kValueChars is skipped without touching any
    // file.
    if (size >= kValueChars) return 1;
    WCHAR current[kValueChars] = {};
    // A text that cannot be read counts as empty, and that empty text is what locked files
    // receive.
    if (!GetSettingText(ctx, d, current)) current[0] = 0;
    current[kValueChars - 1] = 0;
    const WCHAR* section = GetPrinterName(ctx);
    // This walks the preset list only, whatever list the setting belongs to.
    ForEachListedFile(ctx, kLockListPresets, [&](const WCHAR* path) {
        FileValue k, kLock;
        ReadEntry(section, key, path, &k);
        ReadEntry(section, lockKey, path, &kLock);
        if (locked) {
            // Unlike the integer rule, a file without k is written too, and k is rewritten on
            // every locked pass even when it already holds the current text.
            if (!kLock.present()) IniWriteString(section, lockKey, k.text, path);
            IniWriteString(section, key, current, path);
        } else if (kLock.present()) {
            // Without restore, k keeps the locked text and only the lock mark is removed.
            if (restore) IniWriteString(section, key, kLock.text, path);
            IniWriteString(section, lockKey, nullptr, path);
        }
        return true;
    });
    return 1;
}

const LockTarget* PresetLockTargets(int* count) {
    // dmColor in this build: kSwitchPrivateColor is off.
    static const uint16_t color = IsFeatureEnabled(kSwitchPrivateColor) ? sid::rdmColor : sid::dmColor;
    // The table order is the order WriteLocksToSettingsFiles writes in. Several settings share one
    // lock bit, so a single lock covers its whole group.
    static const LockTarget targets[] = {
        {sid::rdmLock000InfoBitTray, sid::dmDefaultSource, 0},
        {sid::rdmLock000InfoBitMedia, sid::rdmMediaType, 0},
        {sid::rdmLock000InfoBitNupKind, sid::rdmFuncSelectNup, 0},
        {sid::rdmLock000InfoBitNupKind, sid::rdmNUPPOSTKind, 0},
        {sid::rdmLock000InfoBitNupKind, sid::rdmNUPType, 0},
        {sid::rdmLock000InfoBitDuplex, sid::rdmFuncSelectDuplex, 0},
        {sid::rdmLock000InfoBitDuplex, sid::rdmDuplexType, 0},
        {sid::rdmLock000InfoBitPrintType, sid::rdmPrnMethod, 0},
        {sid::rdmLock001InfoBitColor, color, 0},
        {sid::rdmLock001InfoBitHeaderFooter, sid::rdmFuncSelectMargin, 0},
        {sid::rdmLock001InfoBitHeaderFooter, sid::rdmHFFuncSelectDate, 0},
        {sid::rdmLock001InfoBitHeaderFooter, sid::rdmHFDatePosi, 0},
        {sid::rdmLock001InfoBitHeaderFooter, sid::rdmHFDateForm, 0},
        {sid::rdmLock001InfoBitHeaderFooter, sid::rdmHFFuncSelectPage, 0},
        {sid::rdmLock001InfoBitHeaderFooter, sid::rdmHFPageForm, 0},
        {sid::rdmLock001InfoBitHeaderFooter, sid::rdmHFFuncSelectString, 0},
        {sid::rdmLock001InfoBitHeaderFooter, sid::rdmHFStrPosi, 0},
        {sid::rdmLock001InfoBitHeaderFooter, sid::rdmHFStrForm, 0},
        {sid::rdmLock001InfoBitHeaderFooter, sid::rdmHFString, 1},
        {sid::rdmLock001InfoBitHeaderFooter, sid::wdmHFFont, 0},
        {sid::rdmLock001InfoBitHeaderFooter, sid::rdmHFFontName, 2},
        {sid::rdmLock001InfoBitHeaderFooter, sid::rdmHFFontPoint, 0},
    };
    if (count) *count = int(std::size(targets));
    return targets;
}

int WriteLocksToSettingsFiles(PrinterContext* ctx) {
    if (!ctx) return 1;
    int count = 0;
    const LockTarget* targets = PresetLockTargets(&count);
    for (int i = 0; i < count; ++i) {
        const LockTarget& t = targets[i];
        // The lock state is read for each target, so each group's own bit decides whether that
        // setting is locked or released.
        const int locked = IsLockHolding(ctx, t.lockSwitch);
        // A text kind of 2 asks WriteTextLockEntry to give the saved text back on unlock; kind 1
        // leaves the locked text in place.
        if (t.text) WriteTextLockEntry(ctx, t.setting, locked, t.text == 2);
        else WriteLockEntry(ctx, t.setting, locked, kLockListPresets);
    }
    return 1;
}

int WriteResolutionLockToFiles(PrinterContext* ctx) {
    if (!ctx || !ctx->settingTable) return 1;
    // row is null when the resolution table does not know the current code.
    const ResolutionEntry* row = FindResolution(int16_t(GetSettingValue(ctx, sid::rdmDstResolutionBoth)));
    // A lock on a resolution code without a row is handled as unlocked.
    const int locked = IsResolutionLocked(ctx) && row;
    const WCHAR* key = GetSettingKeyName(ctx->settingTable, sid::rdmDstResolutionBoth);
    const WCHAR* keyW = GetSettingKeyName(ctx->settingTable, sid::rdmDstResolutionW);
    const WCHAR* keyH = GetSettingKeyName(ctx->settingTable, sid::rdmDstResolutionH);
    WCHAR lockKey[kValueChars], lockW[kValueChars], lockH[kValueChars], current[kValueChars];
    if (!key || !keyW || !keyH || !LockKeyOf(key, lockKey) || !LockKeyOf(keyW, lockW) || !LockKeyOf(keyH, lockH) ||
        !CurrentText(ctx, sid::rdmDstResolutionBoth, current))
        return 1;
    // x and y stay empty strings when there is no row.
    WCHAR x[16] = {}, y[16] = {};
    if (row) {
        wsprintfW(x, TEXT("%d"), int(row->xDpi));
        wsprintfW(y, TEXT("%d"), int(row->yDpi));
    }
    const WCHAR* section = GetPrinterName(ctx);
    int result = 1;
    ForEachListedFile(ctx, kLockListQuality, [&](const WCHAR* path) {
        FileValue both, bothLock;
        ReadEntry(section, key, path, &both);
        // A file without the combined key stops the walk at once and clears result. That sends the
        // code to the separate W and H passes below, and files later in the list are not visited
        // here.
        if (!both.present()) {
            result = 0;
            return false;
        }
        ReadEntry(section, lockKey, path, &bothLock);
        // firstLock is taken before ApplyIntegerRule runs, because that call writes the combined
        // lock mark.
        const bool firstLock = locked && !bothLock.present();
        int written = 0;
        ApplyIntegerRule(section, key, lockKey, current, locked, path, &written);
        const struct {
            const WCHAR *k, *lock, *value;
        } sides[] = {{keyW, lockW, x}, {keyH, lockH, y}};
        for (const auto& s : sides) {
            FileValue v, vLock;
            ReadEntry(section, s.k, path, &v);
            ReadEntry(section, s.lock, path, &vLock);
            // On the first lock, each side saves its own value under its lock mark before the DPI
            // is written, and only when the file has that side.
            if (written == 1 && firstLock) {
                if (v.present()) {
                    IniWriteString(section, s.lock, v.text, path);
                    IniWriteString(section, s.k, s.value, path);
                }
            } else if (written == 1) {
                // On later locked passes the DPI is rewritten, and the value saved earlier is left
                // alone.
                IniWriteString(section, s.k, s.value, path);
            } else if (written == 2 && vLock.present()) {
                IniWriteString(section, s.k, vLock.text, path);
                IniWriteString(section, s.lock, nullptr, path);
            }
        }
        return true;
    });
    // When every file had the combined key, the W and H passes do not run.
    if (result) return 1;
    WriteLockEntry(ctx, sid::rdmDstResolutionW, locked, kLockListQuality);
    // The H pass's result is returned, and WriteLockEntry always gives 1.
    return WriteLockEntry(ctx, sid::rdmDstResolutionH, locked, kLockListQuality);
}

int RemoveLockMarks(PrinterContext* ctx, const WCHAR* path, const WCHAR* section, int list) {
    // A missing file returns 0 and is never created.
    if (!ctx || !ctx->settingTable || !path || !section || !CheckFileExists(path)) return 0;
    // The marks of the locked groups.
    std::vector<std::basic_string<WCHAR>> marks;
    auto add = [&](uint16_t lockSwitch, uint16_t setting) {
        const WCHAR* key = GetSettingKeyName(ctx->settingTable, setting);
        WCHAR mark[kValueChars];
        // A mark is collected only while its group's lock holds and its lock key fits.
        if (IsLockHolding(ctx, lockSwitch) && key && key[0] && LockKeyOf(key, mark)) marks.emplace_back(mark);
    };
    if (list == kLockListQuality) {
        for (uint16_t s : {sid::rdmDstResolutionBoth, sid::rdmDstResolutionW, sid::rdmDstResolutionH})
            add(sid::rdmLock000InfoBitResolution, s);
    } else {
        int count = 0;
        const LockTarget* targets = PresetLockTargets(&count);
        for (int i = 0; i < count; ++i) add(targets[i].lockSwitch, targets[i].setting);
    }
    // When no group is locked, the file is not read at all.
    if (marks.empty()) return 1;
    // The section's lines without the marks, written back in one rewrite.
    constexpr DWORD kSectionChars = 32767;
    // kept has one slot more than lines, so the double terminator fits even if every line is kept.
    std::vector<WCHAR> lines(kSectionChars + 1, 0), kept(kSectionChars + 2, 0);
    const DWORD n = IniReadSection(section, lines.data(), kSectionChars, path);
    // An empty or missing section needs no change.
    if (n == 0) return 1;
    // Near the buffer limit the read may be cut short, so the section is not rewritten.
    if (n >= kSectionChars - 2) return 0;  // a section too long to read whole is left as it is
    size_t out = 0;
    bool removed = false;
    // The section arrives as 0-terminated lines, and an empty line ends the list.
    for (const WCHAR* line = lines.data(); *line; line += lstrlenW(line) + 1) {
        const int length = lstrlenW(line);
        int keyLength = 0;
        while (keyLength < length && line[keyLength] != TEXT('=')) ++keyLength;
        const std::basic_string<WCHAR> key(line, size_t(keyLength));
        bool mark = false;
        for (const auto& m : marks)
            if (lstrcmpiW(key.c_str(), m.c_str()) == 0) mark = true;
        if (mark) {
            removed = true;
            continue;
        }
        std::memcpy(kept.data() + out, line, size_t(length + 1) * sizeof(WCHAR));
        out += size_t(length) + 1;
    }
    // The extra 0 after the last kept line ends the list for the section write.
    kept[out] = 0;
    // When no mark was found, the file is not rewritten.
    if (!removed) return 1;
    return WritePrivateProfileSectionW(ProfileSectionName(section, path).c_str(), kept.data(), path) ? 1 : 0;
}

int LimitLockAction(PrinterContext* ctx, uint16_t action, void*) {
    if (action == kActionCopyLockInfo) {
        CopyLockInfo(ctx);
        return 1;
    }
    if (action == kActionLoadHFFontLock) {
        // Returns 0 without reading when the header and footer are not locked.
        if (!IsHeaderFooterLocked(ctx)) return 0;
        LoadHFFontLock(ctx);
        return 1;
    }
    // Only actions 10000 to 11993 with the default lock held reach the re-apply table, which can
    // still refuse them.
    if (action >= 10000 && action <= 11993 && IsDefaultLocked(ctx)) return ReapplyLockedSetting(ctx, action);
    return 0;
}

int LimitLockEvent(PrinterContext* ctx, uint32_t event, void*, void*) {
    if (event != kEventWriteLocksToFiles && event != kEventWriteResolutionLock) return 0;
    // The device-mode merge sends these without holding the settings-file
    // mutex; the files are rewritten under it so no other writer interleaves.
    LockSettingsFiles(ctx);
    if (event == kEventWriteLocksToFiles) WriteLocksToSettingsFiles(ctx);
    else WriteResolutionLockToFiles(ctx);
    UnlockSettingsFiles(ctx);
    return 1;
}

}  // namespace core
