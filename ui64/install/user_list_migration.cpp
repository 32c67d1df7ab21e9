// The user's custom sizes and stamps from the driver ini (see
// user_list_migration.h).
#include "ui64/install/user_list_migration.h"

#include <string>

#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/persist/section_transfer.h"
#include "common/persist/user_lists.h"
#include "common/rulemods/cmm_module.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "ui64/features/user_lists_ui.h"
#include "ui64/install/default_settings_install.h"
#include "ui64/install/first_use.h"
#include "ui64/install/install_files.h"

namespace ui {

namespace sid = core::sid;
using core::PrinterContext;

namespace {

using Text = std::basic_string<WCHAR>;

// Read passes this as the size while its buffer has one more zeroed character, so a value that
// fills the buffer still ends in a terminator; longer values come back cut.
constexpr DWORD kValueChars = 260;
// The counts of the driver ini drive the copy loops; no list has more
// entries than the stamps may.
constexpr int kCountLimit = core::kUncountedStamp;

// The five keys of a custom-size entry; FreeSizeEntryIncomplete skips the name key.
constexpr uint16_t kFreeSizeKeys[] = {sid::wdmFreeSizeName, sid::wdmFreeSizeWidth, sid::wdmFreeSizeLength,
                                      sid::wdmFreeSizeTray, sid::wdmFreeSizeOrient};
// rdmWmKind must stay first: StampEntryIncomplete needs the stamp's kind before it reaches the
// text and picture keys further down.
constexpr uint16_t kStampKeys[] = {
    sid::rdmWmKind,       sid::wdmWmOpaque,    sid::wdmWmUnit,      sid::wdmWmDensity,
    sid::wdmWmEffect,     sid::wdmWmPosi,      sid::wdmWmPosiTile,  sid::wdmWmPage,
    sid::wdmWmStartPage,  sid::wdmWmEndPage,   sid::wdmWmAngle,     sid::rdmWmID,
    sid::wdmWmFontName,   sid::wdmWmFontPoint, sid::wdmWmColor,     sid::wdmWmColorR,
    sid::wdmWmColorG,     sid::wdmWmColorB,    sid::wdmWmFontStyle, sid::wdmWmFontScale,
    sid::wdmWmChar,       sid::wdmWmImage,     sid::wdmWmCharName,  sid::wdmWmImageName,
    sid::wdmWmFont,       sid::wdmWMPrinterStamp2PlanePrint,        sid::wdmWMFuncSelectOrder};
static_assert(sizeof kStampKeys / sizeof kStampKeys[0] == 27);

// The language section's keys written after the entries. "RstVersion" is always copied, and the
// others only when the driver ini has them.
constexpr const WCHAR* kFinalListKeys[] = {TEXT("RstVersion"), TEXT("bIsBIDISupportForVDLXModel"),
                                           TEXT("bIsBIDISupportForVDLXFont"), TEXT("bIsBIDISupportForVDLX")};

// A missing key reads as an empty string.
Text Read(const WCHAR* file, const WCHAR* section, const WCHAR* key) {
    WCHAR value[kValueChars + 1] = {};
    core::IniReadString(section, key, TEXT(""), value, kValueChars, file);
    return Text(value);
}

// A missing key reads as 0. A negative count is clamped to 0, so the copy loops run no times.
int ReadCount(const WCHAR* file, const WCHAR* section, const WCHAR* key) {
    const int n = int(core::IniReadInt(section, key, 0, file));
    return n < 0 ? 0 : n;
}

// Without a setting table there is no key name; callers skip such ids.
const WCHAR* KeyName(PrinterContext* ctx, uint16_t id) {
    return ctx->settingTable ? core::GetSettingKeyName(ctx->settingTable, id) : nullptr;
}

// Every key of an entry section from the driver ini into the data ini, the
// entry's "RstVersion" first when it has one.
void CopyEntry(const WCHAR* dataIni, const WCHAR* driverIni, const WCHAR* section, const uint16_t* ids, size_t count,
               PrinterContext* ctx) {
    // The version is written only when the driver ini has one, so an existing value in the data
    // ini is kept otherwise.
    const Text version = Read(driverIni, section, TEXT("RstVersion"));
    if (!version.empty()) core::IniWriteString(section, TEXT("RstVersion"), version.c_str(), dataIni);
    // Every other key is written even when the driver ini's value is empty, so such a key is
    // overwritten with an empty value.
    for (size_t k = 0; k < count; ++k)
        if (const WCHAR* key = KeyName(ctx, ids[k]))
            core::IniWriteString(section, key, Read(driverIni, section, key).c_str(), dataIni);
}

// format builds the entry section of index i into a 64-character buffer; the list's count comes
// from countKey in the language section.
void CopyList(const WCHAR* dataIni, const WCHAR* driverIni, const WCHAR* language, const WCHAR* countKey,
              void (*format)(WCHAR*, int, PrinterContext*), const uint16_t* ids, size_t count, PrinterContext* ctx) {
    int n = ReadCount(driverIni, language, countKey);
    WCHAR text[16];
    wsprintfW(text, TEXT("%d"), n);
    core::IniWriteString(language, countKey, text, dataIni);
    // Only the copy loop is held to kCountLimit; the count is written as ReadCount returned it.
    if (n > kCountLimit) n = kCountLimit;
    WCHAR section[64];
    for (int i = 0; i < n; ++i) {
        format(section, i, ctx);
        CopyEntry(dataIni, driverIni, section, ids, count, ctx);
    }
}

// keepList is 1 when the existing data ini was kept unchanged and 0 after the lists were copied.
void SendDataIniCopied(PrinterContext* ctx, const WCHAR* driverIni, const WCHAR* dataIni, uint32_t keepList) {
    core::DataIniCopyEvent e{driverIni, dataIni, keepList};
    core::DispatchModuleEvent(ctx, core::kEventDataIniCopied, &e);
}

// The first key of the free-size entry other than its name that is empty.
bool FreeSizeEntryIncomplete(const WCHAR* dataIni, const WCHAR* section, PrinterContext* ctx) {
    for (uint16_t id : kFreeSizeKeys) {
        if (id == sid::wdmFreeSizeName) continue;
        const WCHAR* key = KeyName(ctx, id);
        if (key && Read(dataIni, section, key).empty()) return true;
    }
    return false;
}

// A stamp misses a value: its text and text name when it is of kind 1, its
// picture and picture name when of kind 2, every other key always.
bool StampEntryIncomplete(const WCHAR* dataIni, const WCHAR* section, PrinterContext* ctx) {
    // Until the kind key is read, kind is 0, so text and picture keys are not required; that also
    // holds when rdmWmKind has no key name.
    int kind = 0;
    for (uint16_t id : kStampKeys) {
        const WCHAR* key = KeyName(ctx, id);
        if (!key) continue;
        const Text value = Read(dataIni, section, key);
        if (id == sid::rdmWmKind) kind = int(core::IniReadInt(section, key, 0, dataIni));
        const bool text = id == sid::wdmWmChar || id == sid::wdmWmCharName;
        const bool picture = id == sid::wdmWmImage || id == sid::wdmWmImageName;
        // Example: for kind 1, an empty wdmWmImage is accepted while an empty wdmWmChar makes the
        // entry incomplete; for kind 3 neither pair is required.
        const bool needed = text ? kind == 1 : picture ? kind == 2 : true;
        if (needed && value.empty()) return true;
    }
    return false;
}

}  // namespace

// True with *absent set to 1 when there is no context, path or language section, or when
// "RstVersion" is missing (read as 0xFFFF, which a stored 0xFFFF matches too). Otherwise true only
// when the stored version is outside the family of the default settings-file version. driverIni is
// not read.
bool DataIniNeedsDefaults(const WCHAR* dataIni, const WCHAR* driverIni, int* absent, PrinterContext* ctx) {
    (void)driverIni;
    if (absent) *absent = 0;
    const WCHAR* language = ctx ? core::GetLanguageSection(ctx) : nullptr;
    const UINT version = dataIni && language ? core::IniReadInt(language, TEXT("RstVersion"), 0xFFFF, dataIni) : 0xFFFF;
    if (version == 0xFFFF) {
        if (absent) *absent = 1;
        return true;
    }
    return !core::IsSameVersionFamily(version, uint32_t(core::DefaultNumber(ctx, core::kDefSettingsFileVersion)));
}

// 0 only for missing arguments, printer name or list section; 1 both when the existing data ini is
// kept and after a copy.
int MigrateUserLists(const WCHAR* dataIni, const WCHAR* driverIni, PrinterContext* ctx) {
    if (!ctx || !dataIni || !driverIni) return 0;
    const WCHAR* name = core::GetPrinterName(ctx);
    const WCHAR* languageText = core::GetLanguageListSection(ctx);
    if (!name || !name[0] || !languageText || !languageText[0]) return 0;
    const Text language = languageText;
    int absent = 0;
    // An existing data ini with a version of the current family is kept; modules are still told,
    // with keepList 1.
    if (core::CheckFileExists(dataIni) && !DataIniNeedsDefaults(dataIni, driverIni, &absent, ctx)) {
        SendDataIniCopied(ctx, driverIni, dataIni, 1);
        return 1;
    }
    // The lock covers the entry copy, the event and the final keys, and ends at return.
    core::SettingsFilesLockScope lock(ctx);
    CopyUserListEntries(dataIni, driverIni, language.c_str(), ctx);
    SendDataIniCopied(ctx, driverIni, dataIni, 0);
    for (const WCHAR* key : kFinalListKeys) {
        // A bidirectional-support switch the driver ini does not set stays
        // unset (it reads as on): an empty copy would switch the device's
        // queries off for every printer of a driver without such keys.
        WCHAR probe[4] = {};
        // "*" as default with a 3-character buffer tells a missing key apart from one present but
        // empty, which reads as an empty string.
        core::IniReadString(language.c_str(), key, TEXT("*"), probe, 3, driverIni);
        const bool absent = lstrcmpW(probe, TEXT("*")) == 0;
        // "RstVersion" is never skipped: when the driver ini lacks it, an empty value is written.
        if (absent && lstrcmpW(key, TEXT("RstVersion")) != 0) {
            core::IniWriteString(language.c_str(), key, nullptr, dataIni);
            continue;
        }
        core::IniWriteString(language.c_str(), key, Read(driverIni, language.c_str(), key).c_str(), dataIni);
    }
    return 1;
}

// Free sizes are copied first, then stamps. With any argument null nothing is written.
void CopyUserListEntries(const WCHAR* target, const WCHAR* source, const WCHAR* language, PrinterContext* ctx) {
    if (!target || !source || !language || !ctx) return;
    CopyList(target, source, language, TEXT("FreeSizeCount"), core::FormatFreeSizeSection, kFreeSizeKeys,
             std::size(kFreeSizeKeys), ctx);
    CopyList(target, source, language, TEXT("StampCount"), core::FormatStampSection, kStampKeys,
             std::size(kStampKeys), ctx);
}

// False when an argument or the list section is missing, otherwise the write's result. A missing
// driver value is written as empty.
bool CopyRstVersion(const WCHAR* dataIni, const WCHAR* driverIni, PrinterContext* ctx) {
    const WCHAR* language = ctx ? core::GetLanguageListSection(ctx) : nullptr;
    if (!dataIni || !driverIni || !language || !language[0]) return false;
    const Text section = language;
    return core::IniWriteString(section.c_str(), TEXT("RstVersion"),
                                Read(driverIni, section.c_str(), TEXT("RstVersion")).c_str(), dataIni) != FALSE;
}

// Returns 1 whenever both paths are given; the write's result is not checked.
int CopyPrinterInformation(const WCHAR* dataIni, const WCHAR* driverIni) {
    if (!dataIni || !driverIni) return 0;
    const Text info = Read(driverIni, TEXT("PrinterInformation"), TEXT("KAVROINFO"));
    core::IniWriteString(TEXT("PrinterInformation"), TEXT("KAVROINFO"), info.c_str(), dataIni);
    return 1;
}

// Free-size values from the driver's default settings file override the data ini's, key by key;
// only non-empty values are written. The count of entries comes from the driver ini. Returns 0
// when there is no default file path.
int MergeDefaultFreeSizes(const WCHAR* dataIni, const WCHAR* driverIni, PrinterContext* ctx) {
    if (!ctx || !dataIni || !driverIni) return 0;
    WCHAR rst[MAX_PATH + 1] = {};
    if (!GetDriverDefaultRst(rst, ctx)) return 0;
    CompletePath(rst, MAX_PATH, ctx);
    const WCHAR* languageText = core::GetLanguageListSection(ctx);
    if (languageText && languageText[0]) {
        const Text language = languageText;
        int n = ReadCount(driverIni, language.c_str(), TEXT("FreeSizeCount"));
        if (n > kCountLimit) n = kCountLimit;
        WCHAR section[64];
        // The lock covers only the merge loop and is released before the driver ini is stamped.
        core::SettingsFilesLockScope lock(ctx);
        for (int i = 0; i < n; ++i) {
            core::FormatFreeSizeSection(section, i, ctx);
            for (uint16_t id : kFreeSizeKeys) {
                const WCHAR* key = KeyName(ctx, id);
                if (!key) continue;
                const Text value = Read(rst, section, key);
                if (!value.empty()) core::IniWriteString(section, key, value.c_str(), dataIni);
            }
        }
    }
    // The stamp is written even when there is no list section and nothing was merged.
    WriteIniKeepingFileTime(TEXT("BatchInstallDone"), TEXT("BatchInstallDone"), TEXT("1"), driverIni);
    return 1;
}

// Always returns 1, also when a path is missing and nothing is written. target picks the machine's
// data ini of the printer or the context's data ini; full chooses the whole list migration over
// copying "RstVersion" alone.
int CopyDriverIniDefaults(HANDLE printer, int full, PrinterContext* ctx, int target) {
    if (!ctx) return 1;
    const WCHAR* driverIniPath = core::GetDriverIniPath(ctx);
    if (!driverIniPath || !driverIniPath[0]) return 1;
    const Text driverIni = driverIniPath;
    WCHAR dataIni[MAX_PATH + 1] = {};
    if (target == kDefaultsToMachineDataIni) {
        // Without a handle argument, the context's printer is used.
        if (!core::GetDataIniPathOfPrinter(dataIni, 0, printer ? printer : ctx->printer)) return 1;
    } else if (const WCHAR* path = core::GetDataIniPath(ctx)) {
        lstrcpynW(dataIni, path, MAX_PATH + 1);
    }
    if (!dataIni[0]) return 1;
    if (full) MigrateUserLists(dataIni, driverIni.c_str(), ctx);
    else CopyRstVersion(dataIni, driverIni.c_str(), ctx);
    CopyPrinterInformation(dataIni, driverIni.c_str());
    MergeDefaultFreeSizes(dataIni, driverIni.c_str(), ctx);
    return 1;
}

int RepairUserListEntries(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    const WCHAR* driverIniPath = core::GetDriverIniPath(ctx);
    const WCHAR* dataIniPath = core::GetDataIniPath(ctx);
    const WCHAR* name = core::GetPrinterName(ctx);
    const WCHAR* language = core::GetLanguageListSection(ctx);
    if (!driverIniPath || !driverIniPath[0] || !dataIniPath || !dataIniPath[0] || !name || !name[0] || !language ||
        !language[0])
        return 0;
    const Text driverIni = driverIniPath, dataIni = dataIniPath;
    core::SettingsFilesLockScope lock(ctx);
    WCHAR section[64];

    // Custom sizes: the user's slots against the driver's entries.
    const int slots = core::GetFreeSizeSlotCount(ctx);
    const int n = GetFreeSizeCount(ctx);
    // Example: 5 user slots against 3 driver entries rebuilds with 3. A driver count of 0 never
    // forces a rebuild by itself; an incomplete entry then sets the count to 0 and imports
    // nothing.
    bool rebuild = slots == 0 || (n != 0 && n != slots);
    for (int i = 0; !rebuild && i < slots; ++i) {
        core::FormatFreeSizeSection(section, i, ctx);
        rebuild = FreeSizeEntryIncomplete(dataIni.c_str(), section, ctx);
    }
    if (rebuild) {
        // Each rebuild runs between PushSettingsHistory and PopSettingsHistory, and each entry is
        // saved right after its import.
        core::PushSettingsHistory(ctx);
        SetFreeSizeCount(ctx, n);
        for (int i = 0; i < n; ++i) {
            ImportFreeSizeEntry(driverIni.c_str(), i, ctx);
            core::SaveFreeSize(ctx, i);
        }
        core::PopSettingsHistory(ctx, 1);
    }

    // Stamps: the user's against the driver's.
    const int a = core::GetStampCount(ctx);
    // The driver's stamp count is held to kCountLimit.
    const int b = UiGetStampCount(ctx) > kCountLimit ? kCountLimit : UiGetStampCount(ctx);
    // A rebuild follows when the user has no stamps or when any stamp is incomplete.
    rebuild = a <= 0;
    for (int i = 0; !rebuild && i < a; ++i) {
        core::FormatStampSection(section, i, ctx);
        rebuild = StampEntryIncomplete(dataIni.c_str(), section, ctx);
    }
    if (rebuild) {
        core::PushSettingsHistory(ctx);
        int count = a;
        // The count grows to the driver's but never shrinks. Example: a = 3, b = 5 gives 5
        // entries; a = 6, b = 4 keeps 6.
        if (a < b) {
            core::SetStampCount(ctx, b);
            count = b;
        }
        for (int i = 0; i < count; ++i) {
            // Slots beyond the driver's entries take driver entry 0; in the example a = 6, b = 4,
            // slots 4 and 5 get entry 0.
            ImportStampEntry(driverIni.c_str(), i < b ? i : 0, ctx);
            // Each imported stamp is loaded and then saved back.
            core::LoadStamp(ctx, i);
            core::SaveStamp(ctx, i);
        }
        core::PopSettingsHistory(ctx, 1);
    }
    return 1;
}

}  // namespace ui
