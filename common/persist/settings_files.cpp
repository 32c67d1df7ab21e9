// Settings files as a whole: restore, save, copy and companion names.
#include "common/persist/settings_files.h"

#include <cstdio>
#include <cstring>

#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/devmode/public_fields.h"
#include "common/devmode/validation.h"
#include "common/model/loaded.h"
#include "common/persist/section_transfer.h"
#include "common/persist/setting_ini.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"

namespace core {

namespace {

constexpr DWORD kNameChars = 261;
constexpr DWORD kSectionCopyChars = 30720;

// Copies src into a name buffer of kNameChars characters, cut to fit.
void PutName(WCHAR* out, const WCHAR* src) {
    size_t n = 0;
    for (; src && src[n] && n + 1 < kNameChars; ++n) out[n] = src[n];
    for (; n < kNameChars; ++n) out[n] = 0;
}

// A whole-file restore or save: no flag other than read and "not whole".
bool IsWholeRestore(uint32_t flags) { return (flags & ~(kSettingsRead | kSettingsNotWhole)) == 0; }

// One row of the media stand-ins of a save.
struct SaveMediaSubstitutionRow {
    uint32_t saved;
    uint32_t substituted;
    uint32_t id;
    uint32_t substituteOption;
};
constexpr int kMediaRows = 7;
const SaveMediaSubstitutionRow kMediaTemplate[kMediaRows] = {
    {0, 0, sid::dmMediaType, 1},           {0, 0, sid::rdmMediaType, 1},
    {0, 0, sid::rdmCoverMediaType, 1},     {0, 0, sid::rdmBackCoverMediaType, 1},
    {0, 0, sid::rdmMPInputMediaType, 1},   {0, 0, sid::rdmChapterMediaType, 1},
    {0, 0, sid::rdmReverseCoverMediaType, 1},
};
constexpr uint32_t kFirstCustomMedia = 1025;
constexpr uint32_t kLastCustomMedia = 1040;

// The follow-ups of a whole restore: the user lists take what was read, the
// colour-matching fields follow the system kind the settings were made on,
// and the device mode is merged again.
void AfterWholeRestore(PrinterContext* ctx, uint32_t osKind, const uint32_t* specials, uint32_t rules,
                       WholeRestoreStep beforeMerge, const WCHAR* printerName, const WCHAR* usedName) {
    for (int i = 0; i < 16; ++i) SetSettingValue(ctx, uint16_t(sid::wdmSpecial1 + i), specials[i]);
    int slot = GetOutputPaperSlot(ctx);
    if (slot != -1) {
        SaveFreeSize(ctx, slot);
        StoreFreeSizeSlot(ctx, slot);
    }
    slot = GetOriginalPaperSlot(ctx);
    if (slot != -1) {
        StoreSrcFreeSizeSlot(ctx, slot);
        SelectFreeSizeSlot(ctx, slot);
        SaveFreeSize(ctx, slot);
    }
    int stamp = GetCurrentStampIndex(ctx);
    if (stamp >= 0) {
        const int count = GetStampCount(ctx);
        if (stamp >= count) {
            stamp = count;
            SetSettingValue(ctx, sid::rdmWmID, uint32_t(stamp));
        }
        SaveStamp(ctx, stamp);
    }
    if (osKind == 0 || osKind == 1) {
        SetSettingValue(ctx, sid::dmICMMethod, 1);
        SetSettingValue(ctx, sid::dmICMIntent, 1);
        SetSettingValue(ctx, sid::dmFields, GetSettingU32(ctx, sid::dmFields) & ~(kDmICMMethod | kDmICMIntent));
        SetSettingValue(ctx, sid::rdmColorMatching, 0);
        SetSettingOptionValue(ctx, sid::rdmICMType, uint32_t(GetFeatureDefault(sid::rdmICMType, ctx)));
        SetSettingOptionValue(ctx, sid::rdmICMIntent, uint32_t(GetFeatureDefault(sid::rdmICMIntent, ctx)));
    }
    const uint32_t fields = GetSettingU32(ctx, sid::dmFields);
    SetSettingValue(ctx, sid::dmFields,
                    (osKind == 0 || osKind == 3) ? (fields | kDmMediaType) : (fields & ~kDmMediaType));
    SetSettingValue(ctx, sid::rdmOSKind, osKind);
    const int macro = GetUserMacroIndex(ctx);
    if (macro >= 0) SaveQualityByIndex(ctx, macro);
    SetSettingValue(ctx, sid::rdmPresetNo, 255);
    const bool uiModeChange = GetSettingU32(ctx, sid::rdmUIModeChange) == 1;
    if (uiModeChange) SetSettingValue(ctx, sid::rdmUIModeChange, 0);
    ApplyRegionalDefaults(ctx);
    // The merge runs without the adjustment mode, which comes back after it;
    // a module's rules may merge with the mode as the file left it.
    const bool adjust = !(rules & kRestoreKeepsAdjustMode) && GetSettingU32(ctx, sid::rdmAdjustMode) == 1;
    if (adjust) SetSettingValue(ctx, sid::rdmAdjustMode, 0);
    if (beforeMerge) {
        ContextWorkArea* w = ctx->workArea;
        PutName(w->printerName, printerName);
        beforeMerge(ctx);
        PutName(w->printerName, usedName);
    }
    MergeDevmode(ctx, nullptr, 0, kMergeSettingsFile);
    if (adjust) SetSettingValue(ctx, sid::rdmAdjustMode, 1);
    BroadcastRevalidateEvent(ctx);
    if (uiModeChange) SetSettingValue(ctx, sid::rdmUIModeChange, 1);
}

// The entries of a NUL-separated section text without the lines whose key
// names a setting kept out of shared files; returns the kept length (with the
// final NUL).
DWORD DropLinesKeptOutOfSharedFiles(WCHAR* text, DWORD length) {
    DWORD in = 0, out = 0;
    while (in < length && text[in]) {
        const DWORD start = in;
        while (in < length && text[in]) ++in;
        const DWORD end = in;  // at the NUL of this entry
        ++in;
        WCHAR key[kNameChars] = {};
        DWORD k = 0;
        for (DWORD i = start; i < end && text[i] != TEXT('=') && k + 1 < kNameChars; ++i) key[k++] = text[i];
        while (k > 0 && (key[k - 1] == TEXT(' ') || key[k - 1] == TEXT('\t'))) key[--k] = 0;
        if (IsKeptOutOfSharedFilesKey(key)) continue;
        std::memmove(text + out, text + start, (end - start) * sizeof(WCHAR));
        out += end - start;
        text[out++] = 0;
    }
    text[out] = 0;
    return out;
}

// Replaces section of target with the same section of source (removed when
// the source has none); the lines of settings kept out of shared files are
// never carried over.
void CopyRawSection(const WCHAR* section, const WCHAR* target, const WCHAR* source, WCHAR* buffer) {
    IniWriteString(section, nullptr, nullptr, target);
    DWORD n = IniReadSection(section, buffer, kSectionCopyChars, source);
    if (n == 0 || n >= kSectionCopyChars - 2) return;  // none, or more than the copy takes
    buffer[n] = 0;
    buffer[n + 1] = 0;
    if (DropLinesKeptOutOfSharedFiles(buffer, n + 1) > 0 && buffer[0]) IniWriteSection(section, buffer, target);
}

}  // namespace

uint32_t LoadModulePrinterState(PrinterContext* ctx) {
    int64_t cell = 1;
    DispatchModuleEvent(ctx, kEventLoadPrinterState, &cell);
    return uint32_t(cell);
}

int RestoreSettingsFile(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx) {
    if (GetContextForms().restoreSettingsFile) return GetContextForms().restoreSettingsFile(printer, path, flags, ctx);
    return RestoreSettingsFileWith(printer, path, flags, ctx, 0);
}

int RestoreSettingsFileWith(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx, uint32_t rules,
                            WholeRestoreStep beforeMerge) {
    if (!ctx || !ctx->workArea) return 0;
    WCHAR* names = static_cast<WCHAR*>(AllocZeroed(3 * kNameChars * sizeof(WCHAR)));
    if (!names) return 0;
    WCHAR* printerName = names;
    WCHAR* driverName = names + kNameChars;
    WCHAR* probe = names + 2 * kNameChars;
    ContextWorkArea* w = ctx->workArea;
    LockSettingsFiles(ctx);
    PutName(printerName, GetPrinterName(ctx));
    PutName(driverName, GetDriverName(ctx));
    const bool whole = IsWholeRestore(flags);
    bool driverSection = false;
    if ((whole || (flags & kSettingsDriverProbe)) && path && driverName[0]) {
        IniReadString(driverName, TEXT("RstVersion"), TEXT("*"), probe, kNameChars - 1, path);
        if (!SameText(probe, TEXT("*"))) {
            PutName(w->printerName, driverName);
            driverSection = true;
        }
    }
    uint32_t osKind = 0;
    uint32_t specials[16] = {};
    if (whole) {
        osKind = GetSettingU32(ctx, sid::rdmOSKind);
        for (int i = 0; i < 16; ++i) specials[i] = GetSettingU32(ctx, uint16_t(sid::wdmSpecial1 + i));
    }
    int result = TransferSettingsSection(printer, path, flags | kSettingsRead, ctx);
    const uint32_t status = GetLoadStatus(ctx);
    // A refused file (a locked setting differs, or with the module's rules a
    // header that does not match) gives no lock settings and no follow-ups;
    // nor does a file that could not be loaded at all (missing or unreadable):
    // nothing was read, so nothing is brought in line with it.
    const bool refused = status == kLoadStatusLockedDifference || status == kLoadStatusNotLoaded ||
                         ((rules & kRestoreRefusesMismatch) && status == kLoadStatusHeaderMismatch);
    int lock = 1;
    if (!refused) lock = TransferPrinterLockSettings(path, flags | kSettingsRead, ctx, 10001, 10442);
    if (result == 1) {
        if (lock == 0) {
            result = 0;
        } else if (status == kLoadStatusHeaderMismatch && (flags & kSettingsQuality)) {
            // A quality entry saved by another version: rebuilt from its companion.
            WCHAR rsq[MAX_PATH + 1] = {};
            if (GetRsqPath(rsq, path, MAX_PATH, ctx)) CopySettingsFile(path, rsq, kSettingsQuality, ctx);
        }
    }
    if (whole && !refused)
        AfterWholeRestore(ctx, osKind, specials, rules, beforeMerge, printerName,
                          driverSection ? driverName : printerName);
    SetLoadStatus(ctx, status);
    if (driverSection) PutName(w->printerName, printerName);
    UnlockSettingsFiles(ctx);
    FreeMemory(names);
    return result;
}

int SaveSettingsFileLocked(HANDLE printer, const WCHAR* path, uint32_t a, PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    LockSettingsFiles(ctx);
    const uint32_t flags = a | kSettingsWrite;
    int result = 0;
    // The section's settings and the printer lock settings go into the file
    // as one section in one rewrite, never key by key after it.
    const SectionLines locks = [&](IniSectionBuffer* buffer) {
        return TransferPrinterLockSettings(path, flags, ctx, 10001, 10442, buffer);
    };
    if (a & ~(kSettingsWrite | kSettingsPreset | kSettingsNotWhole)) {
        result = SaveSettingsSectionWith(printer, path, flags, ctx, nullptr, locks);
    } else if (ctx->devmode) {
        // The file carries the user-list entries the settings point at; the
        // context's own settings are put back after the write.
        BYTE* copy = static_cast<BYTE*>(AllocZeroed(kDevmodeWorkSize));
        if (copy) {
            std::memcpy(copy, ctx->devmode, kDevmodeWorkSize);
            int slot = GetOriginalPaperSlot(ctx);
            if (slot != -1) LoadSrcFreeSize(ctx, slot);
            slot = GetOutputPaperSlot(ctx);
            if (slot != -1) LoadFreeSize(ctx, slot);
            const int stamp = GetCurrentStampIndex(ctx);
            if (stamp >= 0) LoadStamp(ctx, stamp);
            const int macro = GetUserMacroIndex(ctx);
            if (macro >= 0) LoadQualityByIndex(ctx, macro);
            LoadModulePrinterState(ctx);
            SyncDevmodeFromSettings(ctx->devmode, ctx, 0);
            result = SaveSettingsSectionWith(printer, path, flags, ctx, nullptr, locks);
            std::memcpy(ctx->devmode, copy, kDevmodeWorkSize);
            FreeMemory(copy);
        }
    }
    UnlockSettingsFiles(ctx);
    return result;
}

int SaveSettingsFile(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    // Never in this build: kSwitchCustomMedia is off.
    const bool substitute = IsCustomMediaInUse(ctx) && (flags == 0 || (flags & kSettingsSaveLanguage)) &&
                            GetSettingU32(ctx, sid::rdmHidden2Func21) == 0;
    if (substitute && !BeginSaveMediaSubstitution(ctx)) return 0;
    int result = 0;
    WCHAR* saved = static_cast<WCHAR*>(AllocZeroed(kNameChars * sizeof(WCHAR)));
    if (saved) {
        ContextWorkArea* w = ctx->workArea;
        PutName(saved, GetPrinterName(ctx));
        uint32_t a = flags;
        bool exchanged = true;
        if (flags & kSettingsSaveLanguage) {
            WCHAR language[kNameChars] = {};
            PutName(language, GetContextLanguageSection(ctx));
            PutName(w->printerName, language);
            a = flags & ~kSettingsSaveLanguage;
        } else if (flags & ~(kSettingsWrite | kSettingsNotWhole)) {
            exchanged = false;  // the section the caller put in the buffer
        } else {
            WCHAR driver[kNameChars] = {};
            PutName(driver, GetDriverName(ctx));
            PutName(w->printerName, driver);
        }
        result = SaveSettingsFileLocked(printer, path, a, ctx);
        if (exchanged) PutName(w->printerName, saved);
        FreeMemory(saved);
    }
    if (substitute) EndSaveMediaSubstitution(ctx);
    return result;
}

int BeginSaveMediaSubstitution(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    auto* rows = static_cast<SaveMediaSubstitutionRow*>(AllocZeroed(sizeof kMediaTemplate));
    if (!rows) return 0;
    std::memcpy(rows, kMediaTemplate, sizeof kMediaTemplate);
    if (ctx->workArea->mediaSubstitution) FreeMemory(ctx->workArea->mediaSubstitution);
    ctx->workArea->mediaSubstitution = rows;
    for (int i = 0; i < kMediaRows; ++i) {
        SaveMediaSubstitutionRow& r = rows[i];
        r.saved = GetSettingU32(ctx, uint16_t(r.id));
        r.substituted = 0;
        if (r.saved >= kFirstCustomMedia && r.saved <= kLastCustomMedia) {
            SetSettingOptionValue(ctx, uint16_t(r.id), r.substituteOption);
            r.substituted = 1;
        }
    }
    return 1;
}

void EndSaveMediaSubstitution(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea || !ctx->workArea->mediaSubstitution) return;
    auto* rows = static_cast<SaveMediaSubstitutionRow*>(ctx->workArea->mediaSubstitution);
    for (int i = 0; i < kMediaRows; ++i)
        if (rows[i].substituted) SetSettingOptionValue(ctx, uint16_t(rows[i].id), rows[i].saved);
    ctx->workArea->mediaSubstitution = nullptr;
    FreeMemory(rows);
}

void CopySettingsFile(const WCHAR* target, const WCHAR* source, uint32_t flags, PrinterContext* ctx) {
    if (!ctx || !ctx->workArea || !target || !source || !CheckFileExists(source)) return;
    WCHAR* buffer = static_cast<WCHAR*>(AllocZeroed(kSectionCopyChars * sizeof(WCHAR)));
    if (!buffer) return;
    // The whole copy runs under the settings-file mutex, so no other writer
    // sees the target between its sections.
    LockSettingsFiles(ctx);
    CopyRawSection(TEXT("condition"), target, source, buffer);
    CopyRawSection(TEXT("disable"), target, source, buffer);
    PushSettingsHistory(ctx);
    RestoreSettingsFile(ctx->printer, source, flags | kSettingsCopy, ctx);
    SaveSettingsFile(ctx->printer, target, flags | kSettingsCopy, ctx);
    const WCHAR* printerSection = GetPrinterName(ctx);
    buffer[0] = 0;
    IniReadString(GetContextLanguageSection(ctx), TEXT("Readonly"), TEXT(""), buffer, kSectionCopyChars - 1, source);
    if (buffer[0] && printerSection) IniWriteString(printerSection, TEXT("Readonly"), buffer, target);
    if (DefaultNumber(ctx, kDefModelKind) == 1 && (flags & kSettingsPreset) && printerSection) {
        // A preset made for Letter or A4 takes the paper of this system's region.
        const WCHAR* keys[] = {TEXT("rdmBodyPrint"), TEXT("rdmPfectBindFinSize")};
        const uint32_t regional = ctx->workArea->regionalPaper;
        for (const WCHAR* key : keys) {
            WCHAR text[32] = {};
            IniReadString(printerSection, key, TEXT(""), text, 31, target);
            const int64_t paper = ParseIniNumber(text);
            if (paper == 0 || paper == int64_t(regional)) continue;
            char digits[16];
            std::snprintf(digits, sizeof digits, "%u", unsigned(regional));
            WCHAR wide[16] = {};
            for (int i = 0; digits[i]; ++i) wide[i] = WCHAR(digits[i]);
            IniWriteString(printerSection, key, wide, target);
        }
    }
    PopSettingsHistory(ctx, 1);
    UnlockSettingsFiles(ctx);
    FreeMemory(buffer);
}

int MakeCompanionPathInDataDir(WCHAR* out, const WCHAR* path, DWORD size, uint32_t flags, PrinterContext* ctx) {
    if (!out || !path || !ctx || size == 0) return 0;
    WCHAR* dir = static_cast<WCHAR*>(AllocZeroed(260 * sizeof(WCHAR)));
    if (!dir) return 0;
    int ok = 0;
    WCHAR folder[MAX_PATH + 1] = {};
    GetDriverDataFolder(folder, MAX_PATH, ctx);
    const size_t dataChars = GetDataDirOfContext(dir, 260, ctx);
    // The companion lies in the driver's data folder, when it has one.
    const size_t folderChars = WideLength(folder);
    const size_t at = dataChars && dir[dataChars - 1] == TEXT('\\') ? dataChars : dataChars + 1;
    if (dataChars && folderChars && at + folderChars < 260) {
        dir[at - 1] = TEXT('\\');
        for (size_t i = 0; i <= folderChars; ++i) dir[at + i] = folder[i];
    } else if (folderChars) {
        dir[0] = 0;
    }
    if (dataChars && dir[0]) {
        const WCHAR* name = FileNamePart(path);
        int extChars = 0;
        const WCHAR* ext = FindExtension(path, &extChars);
        const bool hasExt = ext && ext > name && ext[-1] == TEXT('.');
        const WCHAR* newExt = (flags & kSettingsPreset) ? TEXT("rsd") : (flags & kSettingsQuality) ? TEXT("rsq") : nullptr;
        size_t dirLen = WideLength(dir);
        const bool slash = dir[dirLen - 1] != TEXT('\\');
        const size_t nameLen = (hasExt && newExt) ? size_t(ext - name) : WideLength(name);
        const size_t total = dirLen + (slash ? 1 : 0) + nameLen + ((hasExt && newExt) ? 3 : 0);
        if (total < size) {
            size_t n = 0;
            for (size_t i = 0; i < dirLen; ++i) out[n++] = dir[i];
            if (slash) out[n++] = TEXT('\\');
            for (size_t i = 0; i < nameLen; ++i) out[n++] = name[i];
            if (hasExt && newExt)
                for (int i = 0; i < 3; ++i) out[n++] = newExt[i];
            out[n] = 0;
            ok = 1;
        }
    }
    FreeMemory(dir);
    return ok;
}

int GetRsqPath(WCHAR* out, const WCHAR* path, DWORD size, PrinterContext* ctx) {
    return MakeCompanionPathInDataDir(out, path, size, kSettingsQuality, ctx);
}

int ChangeExtToRsd(WCHAR* out, const WCHAR* path, DWORD size) { return ReplaceExtension(out, path, TEXT("rsd"), size); }

}  // namespace core
