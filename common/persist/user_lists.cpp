// The user's lists in the printer's data initialisation file; see user_lists.h.
#include "common/persist/user_lists.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/context/strings.h"
#include "common/devmode/allowed_tables.h"
#include "common/devmode/validation.h"
#include "common/persist/preset_install.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/units.h"
#include "common/settings/values.h"

namespace core {

namespace {

using WString = std::basic_string<WCHAR>;

constexpr DWORD kPathChars = 260;
constexpr uint32_t kSlotsLoadedBit = 0x4000000;

// Slot and paper-id table: slots 0-9 are the user sizes, 10 the device
// mode's custom size, 11 the print free size.
struct FreeSizePaperRow {
    int16_t slot;
    uint16_t paperId;
};
constexpr FreeSizePaperRow kFreeSizePaperRows[] = {
    {0, 384}, {1, 385}, {2, 386}, {3, 387}, {4, 388}, {5, 389},  {6, 390},
    {7, 391}, {8, 392}, {9, 393}, {10, 256}, {11, 448}, {0, 0},
};
constexpr int kFreeSizePaperRowCount = 12;

// Slot settings of the user sizes: width, length, tray, orientation.
struct FreeSizeSlotSettingRow {
    int16_t ids[4];
};
constexpr FreeSizeSlotSettingRow MakeSlotRow(int n) {
    return {{int16_t(1150 + 4 * n), int16_t(1151 + 4 * n), int16_t(1152 + 4 * n), int16_t(1153 + 4 * n)}};
}
constexpr FreeSizeSlotSettingRow kFreeSizeSlotSettingRows[] = {
    MakeSlotRow(0), MakeSlotRow(1), MakeSlotRow(2), MakeSlotRow(3), MakeSlotRow(4), MakeSlotRow(5),
    MakeSlotRow(6), MakeSlotRow(7), MakeSlotRow(8), MakeSlotRow(9), {{0, 0, 0, 0}},
};

bool Usable(PrinterContext* ctx) { return ctx && ctx->workArea && GetDataIniPath(ctx); }

WString ReadKey(PrinterContext* ctx, const WCHAR* section, const WCHAR* key) {
    WCHAR buffer[kPathChars] = {};
    IniReadString(section, key, TEXT(""), buffer, kPathChars, GetDataIniPath(ctx));
    return WString(buffer);
}

// One key of a section rewrite: value null removes the key.
struct KeyEdit {
    WString key;
    WString value;
    bool remove = false;
};

std::string SectionName(const WCHAR* sectionName) {
    WString section(sectionName);
    SanitizeSectionName(section.data());
    return AnsiSectionBytes(section.c_str());
}

// A key's value among the lines of a section ("" when missing).
WString LineValue(const std::vector<IniSectionLine>& lines, const WString& key) {
    const std::string want = WideToAnsiString(key, 0);
    for (const IniSectionLine& l : lines) {
        if (!SameIniKey(l.key, want)) continue;
        const size_t eq = l.whole.find('=');
        if (eq == std::string::npos) return WString();
        std::string value = l.whole.substr(eq + 1);
        size_t first = value.find_first_not_of(" \t");
        value = first == std::string::npos ? std::string() : value.substr(first);
        std::vector<WCHAR> wide(value.size() + 2);
        AnsiToWide(wide.data(), value.c_str(), int(wide.size()));
        return WString(wide.data());
    }
    return WString();
}

// The lines of a section of the data initialisation file as it holds them
// now; readable as for ReadIniSectionLines.
std::vector<IniSectionLine> ReadFreshSection(PrinterContext* ctx, const WCHAR* section, bool* readable = nullptr) {
    if (readable) *readable = true;
    const WCHAR* path = GetDataIniPath(ctx);
    if (!path || !section) return {};
    return ReadIniSectionLines(path, SectionName(section), readable);
}

// A key's value as the file holds it now ("" when missing).
WString ReadFreshKey(PrinterContext* ctx, const WCHAR* section, const WString& key) {
    return LineValue(ReadFreshSection(ctx, section), key);
}

// A list's count as read from a file, held to the list's own limit: a
// damaged or planted count never drives a walk past the list.
int BoundedCount(int count, int limit) { return count < 0 ? 0 : count > limit ? limit : count; }

// The leading decimal digits of a value (0 without any).
int CountOf(const WString& text) {
    int value = 0;
    for (WCHAR c : text) {
        if (c < TEXT('0') || c > TEXT('9')) break;
        if (value > 100000000) break;
        value = value * 10 + int(c - TEXT('0'));
    }
    return value;
}

int ReadFreshInt(PrinterContext* ctx, const WCHAR* section, const WString& key) {
    return CountOf(ReadFreshKey(ctx, section, key));
}

// One entry of the preset list.
struct ListedPreset {
    WString path, name, comment;
};

// A delivered preset's file: the companion the installation built, its name
// ending in "r" (".rsr"); the user's own files end otherwise.
bool IsDeliveredPresetFile(const WString& path) {
    return path.size() >= 3 && (path.back() == TEXT('r') || path.back() == TEXT('R'));
}

// Entry n is the printer's first preset as delivered, which is neither
// replaced nor removed; a first entry of the user's own is the user's.
bool IsFixedListedPreset(const std::vector<ListedPreset>& list, int n) {
    return n == 0 && !list.empty() && IsDeliveredPresetFile(list[0].path);
}

// The preset list as the file holds it now; the caller holds the mutex.
// A count beyond any list the driver builds reads no further than that.
// readable (when given) is set false when the file cannot be read: the
// list is then unknown, not empty.
std::vector<ListedPreset> ReadFreshPresets(PrinterContext* ctx, bool* readable = nullptr) {
    constexpr int kReadLimit = 1024;
    const std::vector<IniSectionLine> lines = ReadFreshSection(ctx, GetPrinterSection(ctx), readable);
    const int count = CountOf(LineValue(lines, TEXT("Count")));
    std::vector<ListedPreset> list;
    for (int n = 0; n < count && n < kReadLimit; ++n) {
        WCHAR key[32], nameKey[32], commentKey[32];
        FormatPresetKey(key, n, 0);
        FormatPresetKey(nameKey, n, 1);
        FormatPresetKey(commentKey, n, 2);
        list.push_back({LineValue(lines, key), LineValue(lines, nameKey), LineValue(lines, commentKey)});
    }
    return list;
}

int FindListedPreset(const std::vector<ListedPreset>& list, const WCHAR* name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (lstrcmpiW(list[i].name.c_str(), name) == 0) return int(i);
    return -1;
}

void CopyOut(const WString& text, WCHAR* out, DWORD size) {
    if (!out || size == 0) return;
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n * sizeof(WCHAR));
    out[n] = 0;
}

// The first "userNNNN.rst" beside the data initialisation file that no entry
// of the list names and whose printer section no save has written; "" when
// none. The caller holds the mutex, so the name stays free until its save.
WString NewUserPresetFile(PrinterContext* ctx, const std::vector<ListedPreset>& list) {
    const WString ini(GetDataIniPath(ctx));
    const size_t slash = ini.rfind(TEXT('\\'));
    if (slash == WString::npos) return WString();
    const WString dir = ini.substr(0, slash);
    for (int n = 0; n < 10000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "\\user%04d.rst", n);
        const WString path = dir + WidenBytes(name);
        bool listed = false;
        for (const ListedPreset& p : list) listed = listed || lstrcmpiW(p.path.c_str(), path.c_str()) == 0;
        if (listed) continue;
        WCHAR probe[8] = {};
        if (IniReadString(GetPrinterName(ctx), TEXT("RstMachine"), TEXT(""), probe, 8, path.c_str()) == 0) return path;
    }
    return WString();
}

// Rewrites a section of the data initialisation file with the edits applied
// in one step: the file is replaced whole through a temporary file, so a
// crash or a reader sees the section as before or as after, never between.
// The caller holds the settings-file mutex.
int RewriteSectionKeys(PrinterContext* ctx, const WCHAR* sectionName, const std::vector<KeyEdit>& edits) {
    const WCHAR* path = GetDataIniPath(ctx);
    if (!path || !sectionName) return 0;
    // A key or value that would add lines to the file is refused whole.
    for (const KeyEdit& e : edits)
        if (!IsIniKeyText(e.key.c_str()) || !IsIniValueText(e.value.c_str())) {
            SetLastError(ERROR_INVALID_DATA);
            if (ctx->workArea) ctx->workArea->loadSystemError = ERROR_INVALID_DATA;
            return 0;
        }
    WString section(sectionName);
    SanitizeSectionName(section.data());
    const std::string name = AnsiSectionBytes(section.c_str());
    std::string out = "[" + name + "]\r\n";
    // A file that cannot be read is never rewritten from what little was read.
    bool readable = true;
    const std::vector<IniSectionLine> lines = ReadIniSectionLines(path, name, &readable);
    if (!readable) {
        if (ctx->workArea) ctx->workArea->loadSystemError = GetLastError();
        return 0;
    }
    for (const IniSectionLine& l : lines) {
        bool edited = false;
        for (const KeyEdit& e : edits) edited = edited || SameIniKey(l.key, WideToAnsiString(e.key, 0));
        if (!edited) out += l.whole + "\r\n";
    }
    for (const KeyEdit& e : edits)
        if (!e.remove) out += WideToAnsiString(e.key, 0) + "=" + WideToAnsiString(e.value, 0) + "\r\n";
    return ReplaceIniFileSection(ctx, path, section.c_str(), out.data(), uint32_t(out.size()));
}

// A non-whole restore or save of one section of the data initialisation
// file under the settings-file mutex (section null: the printer's own).
int RestoreSection(PrinterContext* ctx, const WCHAR* path, uint32_t flags, const WCHAR* section) {
    if (!path || !path[0]) {
        SetLoadStatus(ctx, kLoadStatusNotLoaded);
        return 0;
    }
    SettingsFilesLockScope lock(ctx);
    return section ? TransferSettingsSectionAs(ctx->printer, path, flags | kSettingsRead, ctx, section)
                   : TransferSettingsSection(ctx->printer, path, flags | kSettingsRead, ctx);
}

int SaveSection(PrinterContext* ctx, const WCHAR* path, uint32_t flags, const WCHAR* section) {
    if (!path || !path[0]) return 0;
    SettingsFilesLockScope lock(ctx);
    return section ? TransferSettingsSectionAs(ctx->printer, path, flags | kSettingsWrite, ctx, section)
                   : TransferSettingsSection(ctx->printer, path, flags | kSettingsWrite, ctx);
}

// The settings of the preset and stamp groups, in table order.
template <class F>
void ForEachCachedSetting(PrinterContext* ctx, F f) {
    if (!ctx->settingTable) return;
    for (int16_t i = 0; i < ctx->settingTable->count; ++i) {
        SettingDescriptor* d = &ctx->settingTable->items[i];
        if (!(d->flags & (kFlagPresetGroup | kFlagStampGroup))) continue;
        f(d);
    }
}

int PresetCacheSlotOf(const WCHAR* key) {
    if (!key) return -1;
    for (int n = 0; n < kPresetCacheSlots; ++n) {
        WCHAR name[32];
        FormatPresetKey(name, n, 0);
        if (WString(name) == WString(key)) return n;
    }
    return -1;
}

void SetSlotText(FreeSizeSlot& slot, PrinterContext* ctx, int n) {
    WCHAR label[128] = {};
    LoadResourceString(ctx, uint32_t(kFreeSizeLabelBase + n), label, 128, 0);
    char narrow[64] = {};
    WideToAnsi(narrow, label, sizeof narrow);
    CutDoubleByteText(narrow, sizeof narrow);
    std::memcpy(slot.label, narrow, sizeof narrow);
    std::memcpy(slot.label2, narrow, sizeof narrow);
}

}  // namespace

void StoreFreeSizeSlotFrom(PrinterContext* ctx, int n, uint16_t first, int labelFromName) {
    if (!ctx || !ctx->workArea || n < 0 || n >= kFreeSizeSlotCount) return;
    FreeSizeSlot& slot = ctx->workArea->freeSizeSlots[n];
    slot.width = int32_t(GetSettingOptionValue(ctx, uint16_t(first + 1)));
    slot.length = int32_t(GetSettingOptionValue(ctx, uint16_t(first + 2)));
    slot.tray = int16_t(GetSettingValue(ctx, uint16_t(first + 3)));
    slot.orientation = int16_t(GetSettingValue(ctx, uint16_t(first + 4)));
    WCHAR name[260] = {};
    if (SettingDescriptor* d = FindContextSetting(ctx, first)) GetSettingText(ctx, d, name);
    char narrow[64] = {};
    WideToAnsi(narrow, name, sizeof narrow);
    CutDoubleByteText(narrow, sizeof narrow);
    std::memcpy(slot.userName, narrow, sizeof narrow);
    if (labelFromName) {
        std::memcpy(slot.label, narrow, sizeof narrow);
        std::memcpy(slot.label2, narrow, sizeof narrow);
    } else {
        SetSlotText(slot, ctx, n);
    }
}

namespace {

void SelectSlotInto(PrinterContext* ctx, int n, uint16_t first) {
    if (!ctx || !ctx->workArea || n < 0 || n >= kFreeSizeSlotCount) return;
    const FreeSizeSlot& slot = ctx->workArea->freeSizeSlots[n];
    char name[65] = {};
    std::memcpy(name, slot.userName, 64);
    WCHAR wide[65] = {};
    AnsiToWide(wide, name, 65);
    if (SettingDescriptor* d = FindContextSetting(ctx, first)) SetSettingText(ctx, d, wide);
    SetSettingOptionValue(ctx, uint16_t(first + 1), SettingWord(uint32_t(slot.width)));
    SetSettingOptionValue(ctx, uint16_t(first + 2), SettingWord(uint32_t(slot.length)));
    SetSettingValue(ctx, uint16_t(first + 3), SettingWord(uint16_t(slot.tray)));
    SetSettingValue(ctx, uint16_t(first + 4), SettingWord(uint16_t(slot.orientation)));
}

}  // namespace

// ---- sections ----------------------------------------------------------------------------

const WCHAR* GetPrinterSection(PrinterContext* ctx) { return GetPrinterName(ctx); }
const WCHAR* GetLanguageListSection(PrinterContext* ctx) { return GetLanguageSection(ctx); }

// ---- presets -------------------------------------------------------------------------------

int GetPresetCount(PrinterContext* ctx) {
    if (!Usable(ctx)) return 0;
    return BoundedCount(int(IniReadInt(GetPrinterSection(ctx), TEXT("Count"), 0, GetDataIniPath(ctx))), kPresetListLimit);
}

void FormatPresetKey(WCHAR* out, int n, int kind) {
    WString key = TEXT("PresetList") + DecimalText(n);
    if (kind == 1) key += TEXT("Name");
    else if (kind == 2) key += TEXT("Comment");
    std::memcpy(out, key.c_str(), (key.size() + 1) * sizeof(WCHAR));
}

int AddPreset(PrinterContext* ctx, const WCHAR* path, const WCHAR* name, const WCHAR* comment) {
    if (!Usable(ctx) || !path) return 0;
    int result;
    {
        SettingsFilesLockScope lock(ctx);
        const int n = ReadFreshInt(ctx, GetPrinterSection(ctx), TEXT("Count"));
        // A full list takes no entry that its count could never reach.
        if (n >= kPresetListLimit) return 0;
        WCHAR key[32], nameKey[32], commentKey[32];
        FormatPresetKey(key, n, 0);
        FormatPresetKey(nameKey, n, 1);
        FormatPresetKey(commentKey, n, 2);
        // The entry and the count that makes it part of the list in one rewrite.
        result = RewriteSectionKeys(ctx, GetPrinterSection(ctx),
                                    {{key, path}, {nameKey, name ? name : TEXT("")}, {commentKey, comment ? comment : TEXT("")},
                                     {TEXT("Count"), DecimalText(n + 1)}});
    }
    CachePresetValues(ctx, nullptr, PresetCacheMode::kFree);
    return result;
}

int RewritePresetList(PrinterContext* ctx, int count, const WCHAR* const* paths, const WCHAR* const* names,
                      const WCHAR* const* comments) {
    if (!Usable(ctx) || count < 0 || (count > 0 && !paths)) return 0;
    std::vector<KeyEdit> edits;
    for (int n = 0; n < count; ++n) {
        WCHAR key[32], nameKey[32], commentKey[32];
        FormatPresetKey(key, n, 0);
        FormatPresetKey(nameKey, n, 1);
        FormatPresetKey(commentKey, n, 2);
        const WCHAR* name = names && names[n] ? names[n] : TEXT("");
        const WCHAR* comment = comments && comments[n] ? comments[n] : TEXT("");
        edits.push_back({key, paths[n] ? paths[n] : TEXT("")});
        edits.push_back({nameKey, name});
        edits.push_back({commentKey, comment});
    }
    edits.push_back({TEXT("Count"), DecimalText(count)});
    int result;
    {
        SettingsFilesLockScope lock(ctx);
        result = RewriteSectionKeys(ctx, GetPrinterSection(ctx), edits);
    }
    CachePresetValues(ctx, nullptr, PresetCacheMode::kFree);
    return result;
}

void MarkPresetRefresh(PrinterContext* ctx) {
    if (!ctx) return;
    if (Usable(ctx)) {
        SettingsFilesLockScope lock(ctx);
        RewriteSectionKeys(ctx, GetPrinterSection(ctx), {{TEXT("PresetRefresh"), TEXT("1")}});
    }
    const BYTE one[4] = {1, 0, 0, 0};
    WritePrinterDataBinary(ctx->printer, one, sizeof one, TEXT("PresetRefresh"));
}

int ClearPresets(PrinterContext* ctx) {
    if (!Usable(ctx)) return 0;
    int result;
    {
        SettingsFilesLockScope lock(ctx);
        result = RewriteSectionKeys(ctx, GetPrinterSection(ctx), {{TEXT("Count"), TEXT("0")}});
    }
    CachePresetValues(ctx, nullptr, PresetCacheMode::kFree);
    return result;
}

int DeletePreset(PrinterContext* ctx, int n) {
    if (!Usable(ctx)) return 0;
    int result;
    {
        SettingsFilesLockScope lock(ctx);
        const int count = BoundedCount(ReadFreshInt(ctx, GetPrinterSection(ctx), TEXT("Count")), kPresetListLimit);
        if (n < 0 || n >= count) return 0;
        const WCHAR* section = GetPrinterSection(ctx);
        std::vector<KeyEdit> edits;
        for (int i = n; i + 1 < count; ++i) {
            for (int kind = 0; kind < 3; ++kind) {
                WCHAR from[32], to[32];
                FormatPresetKey(from, i + 1, kind);
                FormatPresetKey(to, i, kind);
                edits.push_back({to, ReadFreshKey(ctx, section, from)});
            }
        }
        for (int kind = 0; kind < 3; ++kind) {
            WCHAR last[32];
            FormatPresetKey(last, count - 1, kind);
            edits.push_back({last, TEXT(""), true});
        }
        edits.push_back({TEXT("Count"), DecimalText(count - 1)});
        result = RewriteSectionKeys(ctx, section, edits);
    }
    CachePresetValues(ctx, nullptr, PresetCacheMode::kFree);
    return result;
}

namespace {

// The file a listed preset is stored into: its own file, or a new user file
// when it has none, its file lies outside the driver and data directories or
// it was delivered (its name ends in "r": the user's version gets a file of
// its own). "" when no user file name is free; kListChangeReadOnly in status
// when the file is marked "Readonly". The caller holds the mutex.
WString PresetFileForSave(PrinterContext* ctx, const std::vector<ListedPreset>& list, int n, int* status) {
    *status = kListChangeDone;
    WString file = list[size_t(n)].path;
    if (!IsInDriverOrDataDirectory(file.c_str(), ctx)) file.clear();
    WCHAR readOnly[8] = {};
    if (!file.empty()) IniReadString(GetPrinterName(ctx), TEXT("Readonly"), TEXT(""), readOnly, 8, file.c_str());
    if (WString(readOnly) == TEXT("1")) {
        *status = kListChangeReadOnly;
        return WString();
    }
    if (file.size() < 3 || IsDeliveredPresetFile(file)) file.clear();
    if (file.empty()) file = NewUserPresetFile(ctx, list);
    if (file.empty()) *status = kListChangeNoFileName;
    return file;
}

// Saves the context's preset settings into listed slot n (or appends a new
// entry when n is -1) under that name and comment. The caller holds the mutex.
int SavePresetInto(PrinterContext* ctx, const std::vector<ListedPreset>& list, int n, const WCHAR* name,
                   const WCHAR* comment, WCHAR* path, DWORD pathChars, int* index) {
    WString file;
    if (n >= 0) {
        int status = kListChangeDone;
        file = PresetFileForSave(ctx, list, n, &status);
        if (status != kListChangeDone) return status;
    } else {
        if (int(list.size()) >= kPresetListLimit) return kListChangeFull;
        file = NewUserPresetFile(ctx, list);
        if (file.empty()) return kListChangeNoFileName;
    }
    CopyOut(file, path, pathChars);
    if (SettingDescriptor* d = FindContextSetting(ctx, sid::wdmPresetName)) SetSettingText(ctx, d, name);
    if (SettingDescriptor* d = FindContextSetting(ctx, sid::wdmPresetComment)) SetSettingText(ctx, d, comment);
    if (!SaveSettingsFile(ctx->printer, file.c_str(), kSettingsPreset | kSettingsNotWhole, ctx))
        return kListChangeFileFailed;
    int written;
    if (n >= 0) {
        // The entry keeps its place; its path, name and comment are rewritten.
        WCHAR key[32], nameKey[32], commentKey[32];
        FormatPresetKey(key, n, 0);
        FormatPresetKey(nameKey, n, 1);
        FormatPresetKey(commentKey, n, 2);
        written = RewriteSectionKeys(ctx, GetPrinterSection(ctx), {{key, file}, {nameKey, name}, {commentKey, comment}});
        CachePresetValues(ctx, nullptr, PresetCacheMode::kFree);
    } else {
        written = AddPreset(ctx, file.c_str(), name, comment);
    }
    if (!written) return kListChangeListFailed;
    if (index) *index = n >= 0 ? n : int(list.size());
    return kListChangeDone;
}

}  // namespace

int SavePresetEntry(PrinterContext* ctx, const WCHAR* name, const WCHAR* comment, WCHAR* path, DWORD pathChars,
                    int* index) {
    if (path && pathChars) path[0] = 0;
    if (!Usable(ctx) || !name || !name[0]) return kListChangeListFailed;
    if (!comment) comment = TEXT("");
    // The list keeps the name and comment the preset's settings hold, no
    // more: an entry is never listed under a text its file does not carry.
    if (!IsListNameText(name) || AnsiTextBytes(name) > GetTextSettingLimit(ctx, sid::wdmPresetName) ||
        !IsIniValueText(comment) || AnsiTextBytes(comment) > GetTextSettingLimit(ctx, sid::wdmPresetComment))
        return kListChangeBadText;
    SettingsFilesLockScope lock(ctx);
    bool readable = true;
    const std::vector<ListedPreset> list = ReadFreshPresets(ctx, &readable);
    if (!readable) return kListChangeUnreadable;
    const int n = FindListedPreset(list, name);
    if (IsFixedListedPreset(list, n)) return kListChangeFixed;
    return SavePresetInto(ctx, list, n, name, comment, path, pathChars, index);
}

int SavePresetSlot(PrinterContext* ctx, int n, const WCHAR* name, const WCHAR* comment) {
    if (!Usable(ctx) || !name || !name[0] || n < 0) return kListChangeListFailed;
    if (!comment) comment = TEXT("");
    SettingsFilesLockScope lock(ctx);
    const std::vector<ListedPreset> list = ReadFreshPresets(ctx);
    if (n >= int(list.size()) || n >= kPresetListLimit) return kListChangeNotFound;
    return SavePresetInto(ctx, list, n, name, comment, nullptr, 0, nullptr);
}

int MakeUserPresetFileName(PrinterContext* ctx, WCHAR* out, DWORD size) {
    if (out && size) out[0] = 0;
    if (!Usable(ctx) || !out || size == 0) return 0;
    SettingsFilesLockScope lock(ctx);
    const WString file = NewUserPresetFile(ctx, ReadFreshPresets(ctx));
    if (file.empty() || file.size() >= size) return 0;
    CopyOut(file, out, size);
    return 1;
}

int AssignPresetFileName(PrinterContext* ctx, int n) {
    if (!Usable(ctx) || n < 0 || n >= kPresetListLimit) return 0;
    SettingsFilesLockScope lock(ctx);
    const std::vector<ListedPreset> list = ReadFreshPresets(ctx);
    if (n >= int(list.size())) return 0;
    const WString& path = list[size_t(n)].path;
    if (!path.empty() && !IsDeliveredPresetFile(path)) return 1;
    const WString file = NewUserPresetFile(ctx, list);
    if (file.empty()) return 0;
    WCHAR key[32];
    FormatPresetKey(key, n, 0);
    const int written = RewriteSectionKeys(ctx, GetPrinterSection(ctx), {{key, file}});
    CachePresetValues(ctx, nullptr, PresetCacheMode::kFree);
    return written;
}

int IsFixedPresetSlot(PrinterContext* ctx, int n) {
    if (!Usable(ctx) || n != 0) return 0;
    SettingsFilesLockScope lock(ctx);
    return IsFixedListedPreset(ReadFreshPresets(ctx), n) ? 1 : 0;
}

int SwapPresetEntries(PrinterContext* ctx, int a, int b) {
    if (!Usable(ctx) || a < 0 || b < 0 || a == b) return 0;
    int result;
    {
        SettingsFilesLockScope lock(ctx);
        const std::vector<ListedPreset> list = ReadFreshPresets(ctx);
        const int count = BoundedCount(int(list.size()), kPresetListLimit);
        if (a >= count || b >= count) return 0;
        if (IsFixedListedPreset(list, a) || IsFixedListedPreset(list, b)) return 0;
        const WCHAR* section = GetPrinterSection(ctx);
        const std::vector<IniSectionLine> lines = ReadFreshSection(ctx, section);
        std::vector<KeyEdit> edits;
        for (int kind = 0; kind < 3; ++kind) {
            WCHAR keyA[32], keyB[32];
            FormatPresetKey(keyA, a, kind);
            FormatPresetKey(keyB, b, kind);
            edits.push_back({keyA, LineValue(lines, keyB)});
            edits.push_back({keyB, LineValue(lines, keyA)});
        }
        result = RewriteSectionKeys(ctx, section, edits);
    }
    CachePresetValues(ctx, nullptr, PresetCacheMode::kFree);
    return result;
}

int DeletePresetEntry(PrinterContext* ctx, const WCHAR* name, WCHAR* path, DWORD pathChars) {
    if (path && pathChars) path[0] = 0;
    if (!Usable(ctx) || !name) return kListChangeNotFound;
    SettingsFilesLockScope lock(ctx);
    bool readable = true;
    const std::vector<ListedPreset> list = ReadFreshPresets(ctx, &readable);
    if (!readable) return kListChangeUnreadable;
    const int n = FindListedPreset(list, name);
    if (n < 0) return kListChangeNotFound;
    CopyOut(list[size_t(n)].path, path, pathChars);
    if (IsFixedListedPreset(list, n)) return kListChangeFixed;
    return DeletePreset(ctx, n) ? kListChangeDone : kListChangeListFailed;
}

int ReadPresetEntry(PrinterContext* ctx, int n, int kind, WCHAR* out, DWORD size) {
    if (!out || size == 0) return 0;
    out[0] = 0;
    if (!Usable(ctx)) return 0;
    WCHAR key[32];
    FormatPresetKey(key, n, kind);
    IniReadString(GetPrinterSection(ctx), key, TEXT(""), out, size, GetDataIniPath(ctx));
    return out[0] != 0;
}

int LoadPresetByKey(PrinterContext* ctx, const WCHAR* key) {
    if (!Usable(ctx) || !key) return 0;
    const WCHAR* section = GetPrinterSection(ctx);
    WString path = ReadKey(ctx, section, key);
    SetLoadStatus(ctx, kLoadStatusLoaded);
    if (path.empty()) {
        // An entry without a path falls back to the first preset's file.
        WCHAR first[32];
        FormatPresetKey(first, 0, 0);
        path = ReadKey(ctx, section, first);
    }
    // The list is outside input: a file elsewhere than the driver and data
    // directories is never read as a preset.
    if (!path.empty() && !IsInDriverOrDataDirectory(path.c_str(), ctx)) path.clear();
    const int result = RestoreSection(ctx, path.c_str(), kSettingsNotWhole | kSettingsPreset, nullptr);
    RecheckPresetStamp(ctx);
    CachePresetValues(ctx, key, PresetCacheMode::kCapture);
    BroadcastRevalidateEvent(ctx);
    return result;
}

void RecheckPresetStamp(PrinterContext* ctx) {
    const SettingWord stamp = GetSettingOptionValue(ctx, sid::rdmWmID);
    if (GetSettingOptionValue(ctx, sid::rdmFuncSelectWaterMark) && stamp < SettingWord(GetStampCount(ctx))) {
        const SettingWord kind = GetSettingOptionValue(ctx, sid::rdmWmKind);
        if (kind >= 1 && kind <= 3) {
            LoadStamp(ctx, int(stamp));
            SetSettingOptionValue(ctx, sid::rdmWmID, stamp);
        }
    } else {
        SetSettingOptionValue(ctx, sid::rdmFuncSelectWaterMark, 0);
        SetSettingOptionValue(ctx, sid::rdmWmID, 0);
    }
}

int ReadPresetPath(PrinterContext* ctx, const WCHAR* key, WCHAR* out, DWORD size) {
    if (!out || size == 0) return 0;
    out[0] = 0;
    if (!Usable(ctx) || !key) return 0;
    WString path = ReadKey(ctx, GetPrinterSection(ctx), key);
    if (path.empty()) {
        WCHAR first[32];
        FormatPresetKey(first, 0, 0);
        path = ReadKey(ctx, GetPrinterSection(ctx), first);
    }
    // The list is outside input: a file elsewhere than the driver and data
    // directories is never read as a preset.
    if (path.empty() || !IsInDriverOrDataDirectory(path.c_str(), ctx) || path.size() >= size) return 0;
    std::memcpy(out, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    return 1;
}

int ClearPresetPath(PrinterContext* ctx, const WCHAR* key) {
    if (!Usable(ctx) || !key) return 0;
    SettingsFilesLockScope lock(ctx);
    const int result = RewriteSectionKeys(ctx, GetPrinterSection(ctx), {{key, WString()}});
    CachePresetValues(ctx, nullptr, PresetCacheMode::kFree);
    return result;
}

int LoadPresetByIndex(PrinterContext* ctx, int n) {
    if (n < 0 || n >= kPresetCacheSlots) return 0;
    WCHAR key[32];
    FormatPresetKey(key, n, 0);
    return LoadPresetByKey(ctx, key);
}

int CachePresetValues(PrinterContext* ctx, const WCHAR* key, PresetCacheMode mode) {
    if (!ctx || !ctx->workArea) return 0;
    BYTE** slots = ctx->workArea->presetCache;
    if (mode == PresetCacheMode::kForget) {
        for (int n = 0; n < kPresetCacheSlots; ++n) slots[n] = nullptr;
        return 0;
    }
    if (mode == PresetCacheMode::kFree) {
        for (int n = 0; n < kPresetCacheSlots; ++n) {
            FreeMemory(slots[n]);
            slots[n] = nullptr;
        }
        return 0;
    }
    if (mode != PresetCacheMode::kApply && mode != PresetCacheMode::kCapture) return 0;
    const int n = PresetCacheSlotOf(key);
    if (n < 0 || !ctx->devmode) return 0;
    if (mode == PresetCacheMode::kCapture) {
        if (!slots[n]) {
            size_t total = 0;
            ForEachCachedSetting(ctx, [&](SettingDescriptor* d) { total += SettingSizeOf(d->typeWord); });
            slots[n] = static_cast<BYTE*>(AllocZeroed(total ? total : 1));
            if (!slots[n]) return 0;
        }
        BYTE* at = slots[n];
        ForEachCachedSetting(ctx, [&](SettingDescriptor* d) {
            const unsigned size = SettingSizeOf(d->typeWord);
            if (const BYTE* src = GetContextSettingAddress(ctx, d)) std::memcpy(at, src, size);
            at += size;
        });
        return 0;
    }
    const BYTE* at = slots[n];
    if (!at) return 0;
    // A value cached before a lock was accepted never replaces a locked one.
    const bool locks = IsFunctionAvailable(ctx, kFunctionAdminLocks) != 0;
    ForEachCachedSetting(ctx, [&](SettingDescriptor* d) {
        const unsigned size = SettingSizeOf(d->typeWord);
        const unsigned code = SettingTypeOf(d->typeWord);
        BYTE* dst = GetContextSettingAddress(ctx, d);
        if (locks && IsSettingLocked(ctx, uint16_t(d->id)) && !IsBitType(code) && size <= 8) {
            uint64_t cached = 0;
            std::memcpy(&cached, at, size);
            if (!MayReplaceLockedValue(ctx, uint16_t(d->id), cached)) {
                at += size;
                return;
            }
        } else if (locks && IsSettingLocked(ctx, uint16_t(d->id))) {
            at += size;
            return;
        }
        if (dst && !IsBitType(code)) {
            std::memcpy(dst, at, size);
        } else if (dst && size <= 8) {
            uint64_t cached = 0, current = 0;
            std::memcpy(&cached, at, size);
            std::memcpy(&current, dst, size);
            const uint64_t bit = uint64_t(1) << (code - kTypeFirstBit);
            current = (current & ~bit) | (cached & bit);
            std::memcpy(dst, &current, size);
        }
        at += size;
    });
    return 1;
}

// ---- quality entries ------------------------------------------------------------------------------

int GetQualityCount(PrinterContext* ctx) {
    if (!Usable(ctx)) return 0;
    return int(IniReadInt(GetPrinterSection(ctx), TEXT("QualityCount"), 0, GetDataIniPath(ctx)));
}

int IsQualityEntryStored(PrinterContext* ctx, int index) {
    if (!Usable(ctx) || index < 0 || index >= GetQualityCount(ctx)) return 0;
    WCHAR key[32];
    FormatQualityKey(key, index);
    return ReadKey(ctx, GetPrinterSection(ctx), key).empty() ? 0 : 1;
}

void FormatQualityKey(WCHAR* out, int n) {
    WString key = TEXT("QualityList") + DecimalText(n);
    std::memcpy(out, key.c_str(), (key.size() + 1) * sizeof(WCHAR));
}

int ClearQualityList(PrinterContext* ctx) {
    if (!Usable(ctx)) return 0;
    SettingsFilesLockScope lock(ctx);
    return RewriteSectionKeys(ctx, GetPrinterSection(ctx), {{TEXT("QualityCount"), TEXT("0")}});
}

int AppendQualityListEntry(PrinterContext* ctx, const WCHAR* path, const WCHAR* name) {
    if (!Usable(ctx) || !path) return 0;
    SettingsFilesLockScope lock(ctx);
    const int n = ReadFreshInt(ctx, GetPrinterSection(ctx), TEXT("QualityCount"));
    // A count beyond any list the installation builds is a damaged file.
    if (n < 0 || n >= 0xFFFE) return 0;
    WCHAR key[32], nameKey[40];
    FormatQualityKey(key, n);
    FormatQualityKey(nameKey, n);
    WString withName = WString(nameKey) + TEXT("Name");
    // The entry and the count that makes it part of the list in one rewrite.
    return RewriteSectionKeys(ctx, GetPrinterSection(ctx),
                              {{key, path}, {withName, name ? name : TEXT("")}, {TEXT("QualityCount"), DecimalText(n + 1)}});
}

int LoadQualityName(PrinterContext* ctx, const WCHAR* key) {
    if (!Usable(ctx) || !key) return 0;
    const WString name = ReadKey(ctx, GetPrinterSection(ctx), (WString(key) + TEXT("Name")).c_str());
    SettingDescriptor* d = FindContextSetting(ctx, sid::wdmUserSetName);
    return d && SetSettingText(ctx, d, name.c_str()) ? 1 : 0;
}

int LoadQualityByKey(PrinterContext* ctx, const WCHAR* key) {
    if (GetContextForms().loadQualityByKey) return GetContextForms().loadQualityByKey(ctx, key);
    return LoadQualityFile(ctx, key, 1);
}

int LoadQualityFile(PrinterContext* ctx, const WCHAR* key, int readName) {
    if (!Usable(ctx) || !key) return 0;
    const WString path = ReadKey(ctx, GetPrinterSection(ctx), key);
    int result = 0;
    if (path.empty() || !IsInDriverOrDataDirectory(path.c_str(), ctx)) {
        SetLoadStatus(ctx, kLoadStatusNotLoaded);
    } else {
        // The settings-file restore: an entry saved by another driver version
        // or model is rebuilt from its companion in the data directory.
        result = RestoreSettingsFile(ctx->printer, path.c_str(), kSettingsQuality, ctx);
    }
    if (readName) LoadQualityName(ctx, key);
    return result;
}

int ReadQualityMode(PrinterContext* ctx, int index, uint32_t* printMacro, uint32_t* balanceMacro) {
    if (!Usable(ctx) || index < 0 || !printMacro || !balanceMacro) return 0;
    WCHAR key[32];
    FormatQualityKey(key, index);
    const WString path = ReadKey(ctx, GetPrinterSection(ctx), key);
    if (path.empty() || !IsInDriverOrDataDirectory(path.c_str(), ctx)) return 0;
    // The entry's own file (the section a restore reads), then its companion
    // in the data directory (the language section of the set as delivered,
    // before the installation kept only its quality group in the entry).
    WCHAR printer[kPathChars] = {};
    lstrcpynW(printer, GetPrinterName(ctx), kPathChars);
    SanitizeSectionName(printer);
    WCHAR rsr[MAX_PATH + 1] = {}, companion[MAX_PATH + 1] = {};
    const bool haveCompanion = BuildRsrPath(rsr, path.c_str(), MAX_PATH, ctx) &&
                               ReplaceExtension(companion, rsr, TEXT("rsq"), MAX_PATH);
    struct Place {
        const WCHAR* file;
        const WCHAR* section;
    } const places[] = {{path.c_str(), printer}, {haveCompanion ? companion : nullptr, GetLanguageSection(ctx)}};
    constexpr UINT kAbsentKey = 0xFFFFFFFFu;
    int found = 0;
    for (const Place& place : places) {
        if (!place.file || !place.section || !place.section[0]) continue;
        const UINT print = IniReadInt(place.section, TEXT("rdmPrintMacro"), int(kAbsentKey), place.file);
        const UINT balance = IniReadInt(place.section, TEXT("rdmBalanceMacro"), int(kAbsentKey), place.file);
        if (print != kAbsentKey && !(found & 1)) *printMacro = print, found |= 1;
        if (balance != kAbsentKey && !(found & 2)) *balanceMacro = balance, found |= 2;
    }
    return found ? 1 : 0;
}

int LoadQualityRsqByKey(PrinterContext* ctx, const WCHAR* key) {
    if (!Usable(ctx) || !key) return 0;
    const WString path = ReadKey(ctx, GetPrinterSection(ctx), key);
    WCHAR rsr[MAX_PATH + 1] = {}, companion[MAX_PATH + 1] = {};
    int result = 0;
    if (path.empty() || !BuildRsrPath(rsr, path.c_str(), MAX_PATH, ctx) ||
        !ReplaceExtension(companion, rsr, TEXT("rsq"), MAX_PATH)) {
        SetLoadStatus(ctx, kLoadStatusNotLoaded);
    } else {
        result = RestoreSettingsFile(ctx->printer, companion, kSettingsCopy | kSettingsQuality, ctx);
    }
    LoadQualityName(ctx, key);
    return result;
}

int LoadQualityRsqByIndex(PrinterContext* ctx, int index) {
    if (index < 0) return 0;
    WCHAR key[32];
    FormatQualityKey(key, index);
    return LoadQualityRsqByKey(ctx, key);
}

int LoadQualityByIndex(PrinterContext* ctx, int index) {
    if (index < 0) return 0;
    WCHAR key[32];
    FormatQualityKey(key, index);
    return LoadQualityByKey(ctx, key);
}

int SaveQualityByKey(PrinterContext* ctx, const WCHAR* key) {
    if (!Usable(ctx) || !key) return 0;
    // The entry's file is looked up and written under one hold, so an entry
    // moved or replaced by another process meanwhile is never written over.
    SettingsFilesLockScope lock(ctx);
    const WString path = ReadFreshKey(ctx, GetPrinterSection(ctx), key);
    if (!IsInDriverOrDataDirectory(path.c_str(), ctx)) return 0;
    return SaveSection(ctx, path.c_str(), kSettingsQuality, nullptr);
}

int SaveQualityByIndex(PrinterContext* ctx, int index) {
    if (index < 0) return 0;
    WCHAR key[32];
    FormatQualityKey(key, index);
    return SaveQualityByKey(ctx, key);
}

int SaveQualityEntry(PrinterContext* ctx, int index) {
    if (!Usable(ctx) || index < 0) return 0;
    WCHAR key[32];
    FormatQualityKey(key, index);
    SettingsFilesLockScope lock(ctx);
    if (!SaveQualityByKey(ctx, key)) return 0;
    WCHAR name[260] = {};
    if (SettingDescriptor* d = FindContextSetting(ctx, sid::wdmUserSetName)) GetSettingText(ctx, d, name);
    return RewriteSectionKeys(ctx, GetPrinterSection(ctx), {{WString(key) + TEXT("Name"), name}});
}

// ---- stamps -------------------------------------------------------------------------------------

int GetStampCount(PrinterContext* ctx) {
    if (!Usable(ctx)) return 0;
    return BoundedCount(int(IniReadInt(GetLanguageListSection(ctx), TEXT("StampCount"), 0, GetDataIniPath(ctx))),
                        kUncountedStamp);
}

int SetStampCount(PrinterContext* ctx, int count) {
    if (!Usable(ctx)) return 0;
    SettingsFilesLockScope lock(ctx);
    return RewriteSectionKeys(ctx, GetLanguageListSection(ctx), {{TEXT("StampCount"), DecimalText(count)}});
}

void FormatStampSection(WCHAR* out, int n, PrinterContext* ctx) {
    const WCHAR* code = GetLanguageCode(ctx);
    WString name = TEXT("Stamp") + DecimalText(n) + (code ? WString(code) : WString());
    std::memcpy(out, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
}

int LoadStampSection(PrinterContext* ctx, const WCHAR* section) {
    if (!Usable(ctx) || !section) return 0;
    return RestoreSection(ctx, GetDataIniPath(ctx), kSettingsStamp, section);
}

void FormatLockedStampSection(WCHAR* out, int n, PrinterContext* ctx) {
    WCHAR section[64];
    FormatStampSection(section, n, ctx);
    const WString name = WString(section) + TEXT("Lock");
    lstrcpynW(out, name.c_str(), 64);
}

int LoadStamp(PrinterContext* ctx, int n) {
    WCHAR section[64];
    FormatStampSection(section, n, ctx);
    if (Usable(ctx) && n != kUncountedStamp && IsFunctionAvailable(ctx, kFunctionAdminLocks) && IsDefaultLocked(ctx)) {
        WCHAR locked[64];
        FormatLockedStampSection(locked, n, ctx);
        WCHAR probe[4] = {};
        if (GetPrivateProfileSectionW(locked, probe, 4, GetDataIniPath(ctx)) > 0) lstrcpynW(section, locked, 64);
    }
    const int result = LoadStampSection(ctx, section);
    SetSettingOptionValue(ctx, sid::rdmWmID, SettingWord(uint32_t(n)));
    return result;
}

int SaveStampSection(PrinterContext* ctx, const WCHAR* section) {
    if (!Usable(ctx) || !section) return 0;
    const int result = SaveSection(ctx, GetDataIniPath(ctx), kSettingsStamp, section);
    CachePresetValues(ctx, nullptr, PresetCacheMode::kFree);
    return result;
}

int SaveStamp(PrinterContext* ctx, int n) {
    if (!Usable(ctx) || n < 0) return 0;
    WCHAR section[64];
    FormatStampSection(section, n, ctx);
    SettingsFilesLockScope lock(ctx);  // the entry and the count under one hold
    SetSettingOptionValue(ctx, sid::rdmWmID, SettingWord(uint32_t(n)));
    // The entry first, then the count that names it.
    const int result = SaveStampSection(ctx, section);
    if (result && n != kUncountedStamp && n >= ReadFreshInt(ctx, GetLanguageListSection(ctx), TEXT("StampCount")))
        return SetStampCount(ctx, n + 1);
    return result;
}

void ReloadCurrentStamp(PrinterContext* ctx) {
    if (!ctx) return;
    if (!GetSettingOptionValue(ctx, sid::rdmFuncSelectWaterMark)) return;
    if (!IsValueAllowed(int16_t(sid::rdmWmKind), int32_t(GetSettingOptionValue(ctx, sid::rdmWmKind)))) return;
    // The stamp is brought along with other work: the caller's load status
    // stays as it was.
    const uint32_t status = GetLoadStatus(ctx);
    LoadStamp(ctx, int(GetSettingOptionValue(ctx, sid::rdmWmID)));
    SetLoadStatus(ctx, status);
}

// ---- custom paper sizes ------------------------------------------------------------------------

int GetFreeSizeSlotCount(PrinterContext*) { return kUserFreeSizeCount; }
int GetFreeSizeSlotTableCount(PrinterContext*) { return kFreeSizePaperRowCount; }

int IsFreeSizePaperId(uint32_t paperId) { return paperId >= 384 && paperId <= 393; }

uint32_t PaperIdOfFreeSizeSlot(int slot, int rowCount, PrinterContext*) {
    if (rowCount < slot) return 0;
    for (int i = 0; i < rowCount && i < kFreeSizePaperRowCount; ++i)
        if (kFreeSizePaperRows[i].slot == slot) return kFreeSizePaperRows[i].paperId;
    return 0;
}

int FreeSizeSlotOfPaperId(uint32_t paperId, PrinterContext*) {
    for (int i = 0; i < kFreeSizePaperRowCount; ++i)
        if (kFreeSizePaperRows[i].paperId == paperId) return kFreeSizePaperRows[i].slot;
    return 0;
}

const int16_t* FreeSizeSlotSettings(int n) {
    if (n < 0 || n >= kUserFreeSizeCount) return nullptr;
    return kFreeSizeSlotSettingRows[n].ids;
}

int GetTextSettingLimit(PrinterContext* ctx, uint16_t id) {
    SettingDescriptor* d = ctx ? FindContextSetting(ctx, id) : nullptr;
    const unsigned type = d ? SettingTypeOf(d->typeWord) : 0;
    if (type != kTypeText8 && type != kTypeText8Secret) return 0;
    const int size = int(SettingSizeOf(d->typeWord));
    return size > 1 ? size - 1 : 0;
}

int GetFreeSizeNameLimit(PrinterContext* ctx) { return GetTextSettingLimit(ctx, sid::wdmFreeSizeName); }

int AnsiTextBytes(const WCHAR* text) {
    if (!text) return 0;
    // A character of the ANSI code page takes at most two bytes.
    std::vector<char> narrow(WideLength(text) * 2 + 2, '\0');
    WideToAnsi(narrow.data(), text, int(narrow.size()));
    return int(std::strlen(narrow.data()));
}

int IsListNameText(const WCHAR* text) {
    if (!text || !text[0]) return 0;
    for (const WCHAR* p = text; *p; ++p)
        if (*p < 0x20 || *p == 0x7F) return 0;
    return 1;
}

void FormatFreeSizeSection(WCHAR* out, int n, PrinterContext* ctx) {
    const WCHAR* code = GetLanguageCode(ctx);
    WString name = TEXT("FreeSize") + DecimalText(n) + (code ? WString(code) : WString());
    std::memcpy(out, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
}

int ApplyFreeSizeSection(PrinterContext* ctx, const WCHAR* section) {
    if (!ctx || !section) return 0;
    for (int n = 0; n < kUserFreeSizeCount; ++n) {
        WCHAR name[64];
        FormatFreeSizeSection(name, n, ctx);
        if (WString(name) != WString(section)) continue;
        const int16_t* ids = FreeSizeSlotSettings(n);
        for (int i = 0; i < 4; ++i)
            SetSettingValue(ctx, uint16_t(ids[i]), GetSettingValue(ctx, uint16_t(sid::wdmFreeSizeWidth + i)));
        return 1;
    }
    return 0;
}

void ApplyFreeSizeSlot(PrinterContext* ctx, int n) {
    const int16_t* ids = FreeSizeSlotSettings(n);
    if (!ctx || !ctx->workArea || !ids) return;
    const FreeSizeSlot& slot = ctx->workArea->freeSizeSlots[n];
    SetSettingValue(ctx, uint16_t(ids[0]), SettingWord(uint32_t(slot.width)));
    SetSettingValue(ctx, uint16_t(ids[1]), SettingWord(uint32_t(slot.length)));
    SetSettingValue(ctx, uint16_t(ids[2]), SettingWord(uint16_t(slot.tray)));
    SetSettingValue(ctx, uint16_t(ids[3]), SettingWord(uint16_t(slot.orientation)));
}

int LoadFreeSizeSection(PrinterContext* ctx, const WCHAR* section) {
    if (!Usable(ctx) || !section) return 0;
    for (uint16_t id = sid::wdmFreeSizeName; id <= sid::wdmFreeSizeOrient; ++id)
        if (SettingDescriptor* d = FindContextSetting(ctx, id)) WriteSettingValue(ctx, d, 0);
    const int result = RestoreSection(ctx, GetDataIniPath(ctx), kSettingsFreeSize, section);
    ApplyFreeSizeSection(ctx, section);
    return result;
}

void LoadFreeSize(PrinterContext* ctx, int n) {
    WCHAR section[64];
    FormatFreeSizeSection(section, n, ctx);
    LoadFreeSizeSection(ctx, section);
}

int LoadSrcFreeSizeSection(PrinterContext* ctx, const WCHAR* section) {
    if (!Usable(ctx) || !section) return 0;
    for (uint16_t id = sid::wdmSrcFreeSizeName; id <= sid::wdmSrcFreeSizeOrient; ++id)
        if (SettingDescriptor* d = FindContextSetting(ctx, id)) WriteSettingValue(ctx, d, 0);
    return RestoreSection(ctx, GetDataIniPath(ctx), kSettingsFreeSize | kSettingsSourceFreeSize, section);
}

int LoadSrcFreeSize(PrinterContext* ctx, int n) {
    WCHAR section[64];
    FormatFreeSizeSection(section, n, ctx);
    return LoadSrcFreeSizeSection(ctx, section);
}

int SaveFreeSizeSection(PrinterContext* ctx, const WCHAR* section) {
    if (!Usable(ctx) || !section) return 0;
    const int result = SaveSection(ctx, GetDataIniPath(ctx), kSettingsFreeSize, section);
    ApplyFreeSizeSection(ctx, section);
    return result;
}

int SaveFreeSize(PrinterContext* ctx, int n) {
    if (n < 0 || n >= kUserFreeSizeCount) return 0;
    WCHAR section[64];
    FormatFreeSizeSection(section, n, ctx);
    return SaveFreeSizeSection(ctx, section);
}

const WCHAR* FreeSizeKeyName(PrinterContext* ctx, uint16_t id, const WCHAR* symbol) {
    const WCHAR* name = ctx && ctx->settingTable ? GetSettingKeyName(ctx->settingTable, id) : nullptr;
    return name && name[0] ? name : symbol;
}

namespace {

// The working custom-size settings (wdmFreeSizeName to wdmFreeSizeOrient)
// kept aside while an entry passes through them, and put back afterwards, so
// a change of the list leaves the context's settings as they were.
class KeptFreeSizeSettings {
public:
    explicit KeptFreeSizeSettings(PrinterContext* ctx) : ctx_(ctx) {
        for (uint16_t id = sid::wdmFreeSizeName; id <= sid::wdmFreeSizeOrient; ++id) {
            SettingDescriptor* d = FindContextSetting(ctx_, id);
            const BYTE* at = d ? GetContextSettingAddress(ctx_, d) : nullptr;
            kept_.emplace_back(at ? std::vector<BYTE>(at, at + SettingSizeOf(d->typeWord)) : std::vector<BYTE>());
        }
    }
    ~KeptFreeSizeSettings() {
        for (uint16_t id = sid::wdmFreeSizeName; id <= sid::wdmFreeSizeOrient; ++id) {
            SettingDescriptor* d = FindContextSetting(ctx_, id);
            BYTE* at = d ? GetContextSettingAddress(ctx_, d) : nullptr;
            const std::vector<BYTE>& bytes = kept_[id - sid::wdmFreeSizeName];
            if (at && !bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
        }
    }
    KeptFreeSizeSettings(const KeptFreeSizeSettings&) = delete;
    KeptFreeSizeSettings& operator=(const KeptFreeSizeSettings&) = delete;

private:
    PrinterContext* ctx_;
    std::vector<std::vector<BYTE>> kept_;
};

// Writes user entry n whole: the section's "RstVersion" and the five
// custom-size keys, through the working settings, which are put back. The
// caller holds the settings-file mutex.
int WriteFreeSizeEntry(PrinterContext* ctx, int n, const WCHAR* name, uint32_t width, uint32_t length,
                       uint32_t tray, uint32_t orientation) {
    SettingDescriptor* d = FindContextSetting(ctx, sid::wdmFreeSizeName);
    if (!d) return 0;
    KeptFreeSizeSettings kept(ctx);
    if (!SetSettingText(ctx, d, name)) return 0;
    SetSettingValue(ctx, sid::wdmFreeSizeWidth, width);
    SetSettingValue(ctx, sid::wdmFreeSizeLength, length);
    SetSettingValue(ctx, sid::wdmFreeSizeTray, tray);
    SetSettingValue(ctx, sid::wdmFreeSizeOrient, orientation);
    const int result = SaveFreeSize(ctx, n);
    // The work-area slots are read from the file again when next asked for.
    ClearChangeFlags(ctx, kSlotsLoadedBit);
    return result;
}

}  // namespace

int DeleteFreeSize(PrinterContext* ctx, int n) {
    if (!Usable(ctx) || n < 0 || n >= kUserFreeSizeCount) return 0;
    SettingsFilesLockScope lock(ctx);
    return WriteFreeSizeEntry(ctx, n, TEXT(""), kFreeSizeDefaultWidth, kFreeSizeDefaultLength, kFreeSizeDefaultTray,
                              kFreeSizeDefaultOrientation);
}

int IsFreeSizeEntryUsed(PrinterContext* ctx, int n) {
    if (!Usable(ctx) || n < 0 || n >= kUserFreeSizeCount) return 0;
    WCHAR section[64];
    FormatFreeSizeSection(section, n, ctx);
    WCHAR probe[8] = {};
    return IniReadString(section, TEXT("RstVersion"), TEXT(""), probe, 8, GetDataIniPath(ctx)) > 0 ? 1 : 0;
}

int IsFreeSizeEntryNamed(PrinterContext* ctx, int n) {
    if (!IsFreeSizeEntryUsed(ctx, n)) return 0;
    WCHAR section[64];
    FormatFreeSizeSection(section, n, ctx);
    WCHAR probe[8] = {};
    return IniReadString(section, FreeSizeKeyName(ctx, sid::wdmFreeSizeName, TEXT("wdmFreeSizeName")), TEXT(""),
                         probe, 8, GetDataIniPath(ctx)) > 0
               ? 1
               : 0;
}

int FindFreeSizeEntry(PrinterContext* ctx, const WCHAR* given) {
    if (!Usable(ctx) || !given || !given[0]) return -1;
    // The name is cut as the name setting keeps it, so an entry stored from a
    // longer name is found by that name.
    const int limit = GetFreeSizeNameLimit(ctx);
    WString name(given);
    if (limit > 0) {
        std::vector<char> kept(size_t(limit) + 1, '\0');
        WideToAnsi(kept.data(), given, int(kept.size()));
        std::vector<WCHAR> cut(kept.size() + 1, 0);
        AnsiToWide(cut.data(), kept.data(), int(cut.size()));
        name = cut.data();
    }
    SettingsFilesLockScope lock(ctx);
    // The slots as the file holds them now, not as this context first read them.
    ClearChangeFlags(ctx, kSlotsLoadedBit);
    LoadFreeSizeSlots(ctx);
    for (int n = 0; n < kUserFreeSizeCount; ++n) {
        // An empty entry has no name to be found by.
        if (!IsFreeSizeEntryNamed(ctx, n)) continue;
        char narrow[65] = {};
        std::memcpy(narrow, ctx->workArea->freeSizeSlots[n].userName, 64);
        WCHAR wide[65] = {};
        AnsiToWide(wide, narrow, 65);
        if (lstrcmpiW(wide, name.c_str()) == 0) return n;
    }
    return -1;
}

int AddFreeSizeEntry(PrinterContext* ctx, const WCHAR* name, uint32_t width, uint32_t length, int* slot) {
    if (!Usable(ctx) || !name) return kListChangeFileFailed;
    if (!IsListNameText(name)) return kListChangeBadText;
    // The file keeps a name without the blanks around it: a name of blanks
    // would be read back as an empty entry, one with blanks at an end would
    // not be found again by the name it was given.
    const size_t chars = WideLength(name);
    if (name[0] == TEXT(' ') || name[chars - 1] == TEXT(' ')) return kListChangeBadText;
    SettingsFilesLockScope lock(ctx);
    if (FindFreeSizeEntry(ctx, name) >= 0) return kListChangeExists;
    // The first entry without a size of the user's: missing, or empty.
    int n = 0;
    while (n < kUserFreeSizeCount && IsFreeSizeEntryNamed(ctx, n)) ++n;
    if (n == kUserFreeSizeCount) return kListChangeFull;
    if (!FindContextSetting(ctx, sid::wdmFreeSizeName)) return kListChangeFileFailed;
    // The entry keeps the tray and orientation it has; a missing one gets
    // those of an empty entry.
    WCHAR section[64];
    FormatFreeSizeSection(section, n, ctx);
    const WCHAR* dataIni = GetDataIniPath(ctx);
    uint32_t tray = IniReadInt(section, FreeSizeKeyName(ctx, sid::wdmFreeSizeTray, TEXT("wdmFreeSizeTray")), 0, dataIni);
    uint32_t orientation =
        IniReadInt(section, FreeSizeKeyName(ctx, sid::wdmFreeSizeOrient, TEXT("wdmFreeSizeOrient")), 0, dataIni);
    if (tray == 0) tray = kFreeSizeDefaultTray;
    if (orientation == 0) orientation = kFreeSizeDefaultOrientation;
    if (!WriteFreeSizeEntry(ctx, n, name, width, length, tray, orientation)) return kListChangeFileFailed;
    if (slot) *slot = n;
    return kListChangeDone;
}

int DeleteFreeSizeEntry(PrinterContext* ctx, const WCHAR* name, int* slot) {
    if (!Usable(ctx) || !name) return kListChangeNotFound;
    SettingsFilesLockScope lock(ctx);
    const int n = FindFreeSizeEntry(ctx, name);
    if (n < 0) return kListChangeNotFound;
    if (slot) *slot = n;
    return DeleteFreeSize(ctx, n) ? kListChangeDone : kListChangeListFailed;
}

void LoadFreeSizeSlots(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea || !ctx->devmode) return;
    if (GetChangeFlags(ctx) & kSlotsLoadedBit) return;
    // The loads pass through the working custom-size settings; they are
    // kept aside and put back, so the loads leave no other trace. (The
    // settings history is not used: a caller may be in the middle of its own.)
    const uint32_t status = GetLoadStatus(ctx);
    {
        KeptFreeSizeSettings kept(ctx);
        for (int n = 0; n < kUserFreeSizeCount; ++n) {
            LoadFreeSize(ctx, n);
            StoreFreeSizeSlot(ctx, n);
        }
    }
    SetLoadStatus(ctx, status);
    for (int n = 0; n < kUserFreeSizeCount; ++n) ApplyFreeSizeSlot(ctx, n);
    RaiseChangeFlags(ctx, kSlotsLoadedBit);
}

void SelectFreeSizeSlot(PrinterContext* ctx, int n) { SelectSlotInto(ctx, n, sid::wdmFreeSizeName); }
void SelectSrcFreeSizeSlot(PrinterContext* ctx, int n) {
    SelectSlotInto(ctx, n, sid::wdmSrcFreeSizeName);
}
void StoreFreeSizeSlot(PrinterContext* ctx, int n) {
    if (GetContextForms().storeFreeSizeSlot) return GetContextForms().storeFreeSizeSlot(ctx, n);
    StoreFreeSizeSlotFrom(ctx, n, sid::wdmFreeSizeName, 0);
}
void StoreSrcFreeSizeSlot(PrinterContext* ctx, int n) {
    if (GetContextForms().storeSrcFreeSizeSlot) return GetContextForms().storeSrcFreeSizeSlot(ctx, n);
    StoreFreeSizeSlotFrom(ctx, n, sid::wdmSrcFreeSizeName, 0);
}

void LoadFixedFreeSizeSlot(PrinterContext* ctx, uint32_t paperId, int slot) {
    if (!ctx || !ctx->workArea || slot < 0 || slot >= kFreeSizeSlotCount) return;
    uint16_t first;
    uint32_t label;
    if (paperId == 256) {
        first = sid::rdmPaperFreeSizeWidth;
        label = 752;
    } else if (paperId == 448) {
        first = sid::rdmPrintFreeSizeWidth;
        label = 753;
    } else {
        return;
    }
    FreeSizeSlot& s = ctx->workArea->freeSizeSlots[slot];
    WCHAR text[32] = {};
    LoadResourceString(ctx, label, text, 32, 0);
    text[31] = 0;
    std::memset(s.label, 0, sizeof s.label);
    std::memcpy(s.label, text, sizeof text);
    s.width = int32_t(GetSettingOptionValue(ctx, first));
    s.length = int32_t(GetSettingOptionValue(ctx, uint16_t(first + 1)));
    s.tray = int16_t(GetSettingValue(ctx, uint16_t(first + 2)));
    s.orientation = int16_t(GetSettingValue(ctx, uint16_t(first + 3)));
}

int IsFreeSizePaperInInches(PrinterContext* ctx) {
    return GetSettingValue(ctx, sid::dmPaperSize) == 256 && !IsMetricUnit(ctx) ? 1 : 0;
}

uint32_t HundredthInchToTenthMm(uint32_t value) {
    // Worked in 64 bits: the product never wraps; an answer beyond 32 bits is
    // held at the largest one.
    const uint64_t r = (uint64_t(value) * 254 + 50) / 100;
    return r > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(r);
}

uint32_t TenthMmToHundredthInch(uint32_t value) { return uint32_t((uint64_t(value) * 100 + 127) / 254); }

uint32_t DotsToHundredthInch(uint32_t dots) { return TenthMmToHundredthInch(DotsToLength(1, dots, 1200)); }

}  // namespace core
