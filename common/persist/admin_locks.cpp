// Administrator locks, locked defaults, user function flags and the custom
// media list (see admin_locks.h).
#include "common/persist/admin_locks.h"

#include <cstring>
#include <iterator>

#include "common/context/hooks.h"
#include "common/context/little_endian.h"
#include "common/context/ini.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/context/strings.h"
#include "common/devmode/upgrade.h"
#include "common/persist/setting_ini.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"

namespace core {

namespace {

// Text lock values are read into a buffer of this size plus two zeroed UTF-16 units, so a
// full-length value still ends in a terminator.
constexpr DWORD kLockTextBytes = 260;  // a lock text value: at most 130 UTF-16 units

// One lock data value and the settings it sets (second 0: none).
struct LockValue {
    // Name of the printer data value that holds the locked value.
    const WCHAR* name;
    // Setting that receives the value. For a text value it is looked up as a descriptor, and a
    // setting that is not found is skipped while the value still counts as read.
    uint16_t setting;
    // A numeric value is also copied here when this is nonzero; text values ignore it.
    uint16_t second;
    // True for a text value, false for a 4-byte little-endian number.
    bool text;
};

// Reads one lock value into its settings; false when it cannot be read.
bool ApplyLockValue(HANDLE printer, PrinterContext* ctx, const LockValue& v, BYTE* text) {
    if (v.text) {
        // The clear covers 264 bytes, so the buffer must hold more than the 260 that are read;
        // ApplyAdminLocks allocates 520.
        std::memset(text, 0, kLockTextBytes + 2 * sizeof(WCHAR));
        if (!ReadPrinterDataValue(printer, text, kLockTextBytes, v.name)) return false;
        SettingDescriptor* d = FindContextSetting(ctx, v.setting);
        if (d) SetSettingText(ctx, d, reinterpret_cast<const WCHAR*>(text));
        return true;
    }
    BYTE b[4] = {};
    // A numeric lock is exactly four bytes, taken as little-endian: bytes 01 00 00 00 give 1.
    if (!ReadPrinterDataValue(printer, b, 4, v.name)) return false;
    const uint32_t value = ReadLe32(b);
    SetSettingValue(ctx, v.setting, value);
    if (v.second) SetSettingValue(ctx, v.second, value);
    return true;
}

// Applies a group's values in order; a value that cannot be read ends the
// group (the settings stored before it keep their values).
bool ApplyLockGroup(HANDLE printer, PrinterContext* ctx, const LockValue* values, size_t count, BYTE* text) {
    // The first value that cannot be read stops the group, so settings listed after it keep their
    // earlier values.
    for (size_t i = 0; i < count; ++i)
        if (!ApplyLockValue(printer, ctx, values[i], text)) return false;
    return true;
}

// Order matters because a missing value ends the group: without LockNUPPOSTKindData, the N-up type
// is not applied either.
const LockValue kNupValues[] = {{TEXT("LockNUPPOSTKindData"), sid::rdmNUPPOSTKind, 0, false},
                                {TEXT("LockNUPTypeData"), sid::rdmNUPType, 0, false}};
// Without LockHFChoicePageData, for example, the page form and every string, font and size value
// after it are left as they were.
const LockValue kHeaderFooterValues[] = {
    {TEXT("LockHFChoiceDateData"), sid::rdmHFFuncSelectDate, 0, false},
    {TEXT("LockHFChoiceDatePosData"), sid::rdmHFDatePosi, 0, false},
    {TEXT("LockHFChoiceDateFormData"), sid::rdmHFDateForm, 0, false},
    {TEXT("LockHFChoicePageData"), sid::rdmHFFuncSelectPage, 0, false},
    {TEXT("LockHFChoicePageFormData"), sid::rdmHFPageForm, 0, false},
    {TEXT("LockHFChoiceStrData"), sid::rdmHFFuncSelectString, 0, false},
    {TEXT("LockHFChoiceStrPosData"), sid::rdmHFStrPosi, 0, false},
    {TEXT("LockHFChoiceStrFormData"), sid::rdmHFStrForm, 0, false},
    {TEXT("LockHFChoiceStrStringData"), sid::rdmHFString, 0, true},
    {TEXT("LockHFChoiceFontData"), sid::wdmHFFont, 0, false},
    {TEXT("LockHFChoiceFontDataName"), sid::rdmHFFontName, 0, true},
    {TEXT("LockHFChoiceSizeData"), sid::rdmHFFontPoint, 0, false},
};

// Settings that never leave the context in a stored image: those kept out of
// shared settings files (the job and stored passwords, the authentication
// password, network key and their check copies, the user code); and the
// font-list counts and references, which only mean something inside the
// process that made them.
bool IsUnsharedSetting(uint16_t id) { return IsKeptOutOfSharedFiles(id) || (id >= sid::rdmFontTableNum && id <= sid::rdmOptionFont); }

// The rows of the module's custom media table, at most 16.
int CustomMediaTableRows(const CustomMediaEntry** rows) {
    // Rows are counted up to the first with slot 0 or up to kCustomMediaRows. A null table gives 0
    // rows, with *rows null.
    const CustomMediaEntry* t = GetCustomMediaTable();
    *rows = t;
    int n = 0;
    while (t && n < kCustomMediaRows && t[n].slot != 0) ++n;
    return n;
}

}  // namespace

// ---- locks ------------------------------------------------------------------------------------

int ApplyAdminLocks(HANDLE printer, PrinterContext* ctx) {
    // Without a context or settings buffer nothing is applied and the result is 0.
    if (!ctx || !ctx->devmode) return 0;
    // Room for a 260-byte text and its terminator.
    BYTE* text = static_cast<BYTE*>(AllocZeroed(kLockTextBytes * 2));
    if (!text) return 0;
    // Cleared by any group with an unreadable value; the later groups still run.
    bool complete = true;
    auto group = [&](const LockValue* values, size_t count) {
        if (!ApplyLockGroup(printer, ctx, values, count, text)) complete = false;
    };
    if (IsTrayLocked(ctx)) {
        const LockValue v{TEXT("LockTrayData"), sid::dmDefaultSource, 0, false};
        group(&v, 1);
    }
    if (IsMediaLocked(ctx)) {
        const LockValue v{TEXT("LockMediaData"), sid::rdmMediaType, 0, false};
        group(&v, 1);
    }
    if (IsPrintTypeLocked(ctx)) {
        // The locked print method goes both to the method setting and to its lock setting.
        const LockValue v{TEXT("LockPrnMethodData"), sid::rdmPrnMethod, sid::rdmLockPrnMethod, false};
        group(&v, 1);
    }
    if (IsColorLocked(ctx)) {
        // dmColor in this build: kSwitchPrivateColor is off.
        const uint16_t color = IsFeatureEnabled(kSwitchPrivateColor) ? sid::rdmColor : sid::dmColor;
        const LockValue v{TEXT("LockColorData"), color, 0, false};
        group(&v, 1);
    }
    if (IsNupKindLocked(ctx)) {
        // N-up, duplex and header/footer switch their function on before their values are read,
        // and the function stays on even when a value cannot be read.
        SetSettingValue(ctx, sid::rdmFuncSelectNup, 1);
        group(kNupValues, std::size(kNupValues));
    }
    if (IsDuplexLocked(ctx)) {
        SetSettingValue(ctx, sid::rdmFuncSelectDuplex, 1);
        const LockValue v{TEXT("LockDuplexTypeData"), sid::rdmDuplexType, 0, false};
        group(&v, 1);
    }
    // Resolution reads no printer data: it copies the lock setting already held in the context, so
    // it never makes the result 0.
    if (IsResolutionLocked(ctx)) SetSettingValue(ctx, sid::rdmDstResolutionBoth, GetSettingValue(ctx, sid::rdmLockDstResolutionBoth));
    if (IsHeaderFooterLocked(ctx)) {
        SetSettingValue(ctx, sid::rdmFuncSelectMargin, 1);
        group(kHeaderFooterValues, std::size(kHeaderFooterValues));
    }
    // The text buffer is released before the module action, which does not use it.
    FreeMemory(text);
    // The limitation-lock rules take the locked values that were applied.
    DispatchModuleAction(ctx, kActionLocksApplied);
    return complete ? 1 : 0;
}

// Each setting in the context's table is zeroed in the image for its own size; settings whose
// address in the image is not found are skipped.
void BlankUnsharedSettings(PrinterContext* ctx, BYTE* image) {
    if (!ctx || !image) return;
    SettingTable* table = ctx->settingTable;
    if (!table) return;
    for (int i = 0; i < table->count; ++i) {
        SettingDescriptor* d = &table->items[i];
        if (!IsUnsharedSetting(uint16_t(d->id))) continue;
        BYTE* p = GetSettingAddress(image, size_t(kDevmodeWorkSize), d);
        if (p) std::memset(p, 0, SettingSizeOf(d->typeWord));
    }
}

int ReadLockDefaultData(HANDLE printer, PrinterContext* ctx) {
    // Without a defaults copy in the work area the value is not read at all.
    if (!ctx || !ctx->workArea || !ctx->workArea->lockDefaultImage) return 0;
    const DWORD size = DWORD(DevmodeWorkSize());
    BYTE* image = static_cast<BYTE*>(AllocZeroed(size));
    if (!image) return 0;
    DWORD type = 0, need = 0;
    // The stored value must fill exactly DevmodeWorkSize bytes; a shorter or longer value is
    // rejected and the defaults copy stays unchanged.
    int ok = GetPrinterDataW(printer, const_cast<LPWSTR>(TEXT("LockDefaultData")), &type, image, size, &need) ==
                 ERROR_SUCCESS &&
             need == size;
    // Only an image of the context's own layout is taken.
    if (ok && ctx->devmode && !IsSameSettingsLayout(image, ctx->devmode)) ok = 0;
    // Unshared settings are blanked before the copy, so the defaults copy never receives them from
    // the stored value.
    if (ok) {
        BlankUnsharedSettings(ctx, image);
        std::memcpy(ctx->workArea->lockDefaultImage, image, size);
    }
    FreeMemory(image);
    return ok ? 1 : 0;
}

int WriteLockDefaultData(HANDLE printer, PrinterContext* ctx) {
    if (!ctx || !ctx->workArea || !ctx->workArea->lockDefaultImage) return 0;
    const DWORD size = DWORD(DevmodeWorkSize());
    BYTE* image = static_cast<BYTE*>(AllocZeroed(size));
    if (!image) return 0;
    // The blanking works on a copy, so the in-memory defaults keep their unshared values and only
    // the written image loses them.
    std::memcpy(image, ctx->workArea->lockDefaultImage, size);
    BlankUnsharedSettings(ctx, image);
    int ok = WritePrinterDataBinary(printer, image, size, TEXT("LockDefaultData"));
    FreeMemory(image);
    return ok ? 1 : 0;
}

// ---- user function flags ----------------------------------------------------------------------

namespace {

// The section of the user-information file that holds the flags; false when
// the file or its section cannot be found.
bool LocateUserInfoSection(PrinterContext* ctx, WCHAR* file, DWORD fileSize, WCHAR* section, DWORD sectionSize) {
    // The user-information file is named in the driver's INI, under the printer's section; a
    // relative or macro path is expanded before use.
    const WCHAR* driverIni = GetDriverIniPath(ctx);
    const WCHAR* printer = GetPrinterName(ctx);
    if (!driverIni || !*driverIni || !printer) return false;
    if (!IniReadString(printer, TEXT("UserInfomationFile"), TEXT(""), file, fileSize, driverIni) || !file[0])
        return false;
    if (!ExpandSystemPathMacros(file, fileSize, ctx) || !file[0]) return false;
    WCHAR kind[32] = {};
    // The file's Common/SectionName says which section holds the flags: "User", "Driver" or
    // "Printer", compared without regard to case; any other word fails.
    if (!IniReadString(TEXT("Common"), TEXT("SectionName"), TEXT(""), kind, 32, file) || !kind[0]) return false;
    if (lstrcmpiW(kind, TEXT("User")) == 0) {
        DWORD n = sectionSize;
        // The logon name is the section for "User"; the section buffer's length is passed in and
        // updated.
        return GetUserNameW(section, &n) && section[0];
    }
    const WCHAR* name = nullptr;
    if (lstrcmpiW(kind, TEXT("Driver")) == 0) name = GetDriverName(ctx);
    else if (lstrcmpiW(kind, TEXT("Printer")) == 0) name = GetPrinterName(ctx);
    if (!name || !name[0]) return false;
    // The driver or printer name is cut to the buffer size passed in.
    lstrcpynW(section, name, int(sectionSize));
    return true;
}

}  // namespace

void ReadUserFunctionFlags(PrinterContext* ctx) {
    if (!ctx) return;
    // If either buffer cannot be allocated, every flag is set to 0.
    WCHAR* file = static_cast<WCHAR*>(AllocZeroed(MAX_PATH * sizeof(WCHAR)));
    WCHAR* section = static_cast<WCHAR*>(AllocZeroed(260 * sizeof(WCHAR)));
    bool located = false, failed = !file || !section;
    // Flag n (1 to 16) goes to wdmSpecial1 + n - 1: n = 3 sets wdmSpecial3 from key "Function3"
    // when switch 2 is on.
    for (int n = 1; n <= 16; ++n) {
        const uint16_t id = uint16_t(sid::wdmSpecial1 + n - 1);
        // Flag n goes with switch n - 1 (build_switches.h).
        if (!IsFeatureEnabled(unsigned(n - 1)) || failed) {
            SetSettingValue(ctx, id, 0);
            continue;
        }
        // The file is located only once, when the first enabled flag needs it; a failure marks
        // every later flag 0 without trying again.
        if (!located) {
            // The logon name has at most 256 characters.
            if (!LocateUserInfoSection(ctx, file, MAX_PATH, section, 257)) {
                failed = true;
                SetSettingValue(ctx, id, 0);
                continue;
            }
            located = true;
        }
        WCHAR key[16];
        wsprintfW(key, TEXT("Function%d"), n);
        // A key missing from the section gives 0.
        SetSettingValue(ctx, id, IniReadInt(section, key, 0, file));
    }
    FreeMemory(file);
    FreeMemory(section);
}

int QueryDriverSettingsEnabled(int* flag) {
    // -1 stands for "nothing read" and maps to flag 0.
    int32_t value = -1;
    int read = 0;
    HKEY key = nullptr;
    if (RegOpenKeyW(HKEY_CURRENT_USER, TEXT("SOFTWARE\\KAVRO\\DRIVER\\SETTINGS"), &key) == ERROR_SUCCESS) {
        BYTE b[4] = {};
        DWORD size = 4, type = 0;
        // The value must be exactly four bytes; its registry type is not checked, and the bytes
        // are taken as little-endian.
        if (RegQueryValueExW(key, TEXT("Enabled"), nullptr, &type, b, &size) == ERROR_SUCCESS && size == 4) {
            value = int32_t(ReadLe32(b));
            read = 1;
        }
        RegCloseKey(key);
    }
    // The flag is written even when nothing was read: 1 gives 2, 0 gives 1, anything else gives 0.
    if (flag) *flag = value == 1 ? 2 : value == 0 ? 1 : 0;
    return read;
}

// kSwitchDriverSettingsOverride is off in this build: returns at once.
void ReadDriverSettingsEnabled(PrinterContext* ctx) {
    if (!ctx || !IsFeatureEnabled(kSwitchDriverSettingsOverride)) return;
    int flag = 0;
    // The flag is used only when the value was read; otherwise the setting is 0.
    SetSettingValue(ctx, sid::wdmSpecial2, QueryDriverSettingsEnabled(&flag) ? flag : 0);
}

// ---- custom media list -------------------------------------------------------------------------

int CustomMediaCapacity(PrinterContext* ctx) {
    const CustomMediaEntry* rows = nullptr;
    const int tableRows = CustomMediaTableRows(&rows);
    // The comparison is unsigned: with a maximum of 20 and a 12-row table the capacity is 12, and
    // with a maximum of 5 it is 5.
    const uint32_t maximum = uint32_t(GetSettingValue(ctx, sid::wdmCustomMediaMaxNum));
    return int(maximum < uint32_t(tableRows) ? maximum : uint32_t(tableRows));
}

void ResetCustomMediaList(PrinterContext* ctx) {
    if (!ctx) return;
    // The count is reset to the maximum setting itself, not to the capacity clamped to the table.
    SetSettingOptionValue(ctx, sid::wdmCustomMediaDataNum, GetSettingValue(ctx, sid::wdmCustomMediaMaxNum));
    const CustomMediaEntry* rows = nullptr;
    const int n = CustomMediaTableRows(&rows);
    for (int i = 0; i < n; ++i) {
        SetSettingOptionValue(ctx, uint16_t(rows[i].quotaSetting), 1);
        SetSettingOptionValue(ctx, uint16_t(rows[i].charsetSetting), 0);
        if (SettingDescriptor* d = FindContextSetting(ctx, uint16_t(rows[i].nameSetting))) SetSettingText(ctx, d, nullptr);
    }
}

int LoadCustomMediaList(HANDLE printer, PrinterContext* ctx) {
    if (!ctx || !ctx->devmode) return 0;
    // The list is reset first, so any failure below leaves it in its reset state.
    ResetCustomMediaList(ctx);
    BYTE b[2] = {};
    if (!ReadPrinterDataValue(printer, b, 2, TEXT("CustomMediaDataNum"))) return 0;
    const uint32_t stored = ReadLe16(b);
    // A stored count of 0 returns 0 even though the value was read.
    if (stored == 0) return 0;
    const CustomMediaEntry* rows = nullptr;
    CustomMediaTableRows(&rows);
    const int capacity = CustomMediaCapacity(ctx);
    if (capacity <= 0) return 0;
    // Only as many 268-byte records as the capacity allows are read: 12 slots ask for 3216 bytes.
    const DWORD size = DWORD(capacity * kCustomMediaRecordSize);
    BYTE* records = static_cast<BYTE*>(AllocZeroed(size));
    if (!records) return 0;
    if (!ReadPrinterDataValue(printer, records, size, TEXT("CustomMediaData"))) {
        FreeMemory(records);
        return 0;
    }
    // A stored count beyond the records there is room for reads only those.
    const int count = int(stored < uint32_t(capacity) ? stored : uint32_t(capacity));
    SetSettingOptionValue(ctx, sid::wdmCustomMediaDataNum, uint32_t(count));
    WCHAR name[kCustomMediaNameSize + 1];
    for (int i = 0; i < count; ++i) {
        // Record layout: quota in bytes 0-3, character set in 4-7 (both little-endian) and the
        // name in the 260 ANSI bytes from offset 8.
        const BYTE* r = records + size_t(i) * kCustomMediaRecordSize;
        SetSettingOptionValue(ctx, uint16_t(rows[i].quotaSetting), ReadLe32(r));
        SetSettingOptionValue(ctx, uint16_t(rows[i].charsetSetting), ReadLe32(r + 4));
        // The extra zeroed byte terminates a name that fills all 260 bytes before it is widened.
        char text[kCustomMediaNameSize + 1] = {};
        std::memcpy(text, r + 8, kCustomMediaNameSize);
        AnsiToWide(name, text, int(kCustomMediaNameSize + 1));
        if (SettingDescriptor* d = FindContextSetting(ctx, uint16_t(rows[i].nameSetting))) SetSettingText(ctx, d, name);
    }
    FreeMemory(records);
    return 1;
}

int SaveCustomMediaList(HANDLE printer, PrinterContext* ctx) {
    if (!ctx || !ctx->devmode) return 0;
    const CustomMediaEntry* rows = nullptr;
    CustomMediaTableRows(&rows);
    const int capacity = CustomMediaCapacity(ctx);
    // All capacity records are written whatever the count, so unused slots go out with their
    // current values.
    const DWORD size = DWORD((capacity > 0 ? capacity : 0) * kCustomMediaRecordSize);
    // One byte is allocated even for a zero capacity, so the allocation check does not fail on
    // zero-length lists.
    BYTE* records = static_cast<BYTE*>(AllocZeroed(size ? size : 1));
    if (!records) return 0;
    for (int i = 0; i < capacity; ++i) {
        BYTE* r = records + size_t(i) * kCustomMediaRecordSize;
        WriteLe32(r, uint32_t(GetSettingValue(ctx, uint16_t(rows[i].quotaSetting))));
        WriteLe32(r + 4, uint32_t(GetSettingValue(ctx, uint16_t(rows[i].charsetSetting))));
        SettingDescriptor* d = FindContextSetting(ctx, uint16_t(rows[i].nameSetting));
        const BYTE* text = d ? GetContextSettingAddress(ctx, d) : nullptr;
        if (text) {
            // The name copy stops at the setting's size when that is under 260, otherwise at 259,
            // and also at the first zero byte; the zeroed record supplies the terminator.
            const size_t limit = SettingSizeOf(d->typeWord) < kCustomMediaNameSize ? SettingSizeOf(d->typeWord)
                                                                                      : kCustomMediaNameSize - 1;
            size_t n = 0;
            while (n < limit && text[n]) ++n;
            std::memcpy(r + 8, text, n);
        }
    }
    uint32_t count = uint32_t(GetSettingValue(ctx, sid::wdmCustomMediaDataNum));
    // The count written is clamped to the capacity and stored as two little-endian bytes: 12 gives
    // 0C 00.
    if (count > uint32_t(capacity > 0 ? capacity : 0)) count = uint32_t(capacity > 0 ? capacity : 0);
    const BYTE countBytes[2] = {BYTE(count), BYTE(count >> 8)};
    int ok = WritePrinterDataBinary(printer, countBytes, 2, TEXT("CustomMediaDataNum"));
    // The records are written even when the count write failed; either failure makes the result 0.
    if (!WritePrinterDataBinary(printer, records, size, TEXT("CustomMediaData"))) ok = 0;
    FreeMemory(records);
    return ok ? 1 : 0;
}

}  // namespace core
