// Printer-data and registry values of the user-interface module.
#include "ui64/printer_data_values.h"

#include <cstring>
#include <iterator>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/little_endian.h"
#include "common/context/ini.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/context/registry.h"
#include "common/persist/printer_data_store.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"

namespace ui {

namespace sid = core::sid;
using core::PrinterContext;

namespace {

constexpr const WCHAR* kDriverRegistryKey = TEXT("SOFTWARE\\KAVRO\\VdlxDrv");
constexpr const WCHAR* kPrintLogKey = TEXT("Software\\KAVRO\\PrintLog");
constexpr const WCHAR* kCustomSetupKey = TEXT("Software\\KAVRO\\VdlxDrvCustomSetup");
constexpr DWORD kDefaultMaxLogFileSize = 64;
constexpr DWORD kLogDirectoryBytes = 520;
constexpr int kEdFileNameChars = 26;
constexpr DWORD kLockTextBytes = 260;

// Byte size of a wide text for printer data, e.g. "abc" gives 6 bytes without the terminator and 8
// with it; an empty text gives 0 or 2.
DWORD TextBytes(const WCHAR* text, bool withTerminator) {
    return DWORD((size_t(lstrlenW(text)) + (withTerminator ? 1 : 0)) * sizeof(WCHAR));
}

// Writes a REG_SZ printer-data value and folds the core's result into BOOL; a null text fails
// before any write, and withTerminator decides whether the stored bytes end in a zero character.
BOOL WriteText(HANDLE printer, const WCHAR* name, const WCHAR* text, bool withTerminator) {
    if (!text) return FALSE;
    return core::WritePrinterDataTyped(printer, reinterpret_cast<const BYTE*>(text), TextBytes(text, withTerminator),
                                       REG_SZ, name)
               ? TRUE
               : FALSE;
}

// The printer's PRINTER_INFO_2 (FreeMemory) or null.
const PRINTER_INFO_2W* PrinterInfo(HANDLE printer, BYTE** block) {
    *block = core::GetPrinterInfo(printer, 2);
    return reinterpret_cast<const PRINTER_INFO_2W*>(*block);
}

// A path of the printer's DRIVER_INFO_3 (driver or help file) copied out; ""
// when it cannot be read.
bool DriverInfoPath(HANDLE printer, bool help, WCHAR* out, int capacity) {
    // The output starts empty so a caller that ignores the result still sees "" on any failure.
    out[0] = 0;
    BYTE* block = core::GetPrinterDriverInfo(printer, 3);
    if (!block) return false;
    const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(block);
    const WCHAR* path = help ? info->pHelpFile : info->pDriverPath;
    // Copied only when the whole path fits, so a path of capacity characters or more is rejected
    // rather than cut short.
    bool ok = path && lstrlenW(path) < capacity;
    if (ok) lstrcpynW(out, path, capacity);
    // The path points into the driver-info block, so it is copied out before the block is freed.
    core::FreeMemory(block);
    return ok;
}

// Used to accept only a full path from DRIVER_INFO_3 before its file-name part is taken.
bool HasBackslash(const WCHAR* path) {
    for (; *path; ++path)
        if (*path == TEXT('\\')) return true;
    return false;
}

// Creates the key under HKLM when it is missing, so the first writer of the key needs no separate
// set-up step.
LSTATUS OpenOrCreateHklm(const WCHAR* keyPath, HKEY* key) {
    DWORD disposition = 0;
    return RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, key,
                           &disposition);
}

// An empty or missing "LogFileDirectory" becomes the Windows directory's
// "temp\PrintLog"; a missing "MaxLogFileSize" becomes 64.
void SetUpPrintLogDefaults() {
    HKEY key = nullptr;
    // Without read and write access to the key no default is set and nothing is reported.
    if (OpenOrCreateHklm(kPrintLogKey, &key) != ERROR_SUCCESS) return;
    // 520 bytes of room plus one zeroed character, so a value that fills the whole size still ends
    // in a terminator.
    WCHAR directory[kLogDirectoryBytes / sizeof(WCHAR) + 1] = {};
    DWORD type = 0;
    DWORD size = kLogDirectoryBytes;
    const LSTATUS read =
        RegQueryValueExW(key, TEXT("LogFileDirectory"), nullptr, &type, reinterpret_cast<BYTE*>(directory), &size);
    // A failed read and a stored empty text are handled alike: both get the default directory.
    if (read != ERROR_SUCCESS || directory[0] == 0) {
        WCHAR path[MAX_PATH + 1] = {};
        core::BuildWindowsDirPath(path, MAX_PATH, TEXT("temp\\PrintLog"));
        RegSetValueExW(key, TEXT("LogFileDirectory"), 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                       TextBytes(path, true));
    }
    DWORD value = 0;
    size = sizeof value;
    // Only a value that is absent gets the default; a stored value of any size or type is left as
    // it is.
    if (RegQueryValueExW(key, TEXT("MaxLogFileSize"), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
        ERROR_FILE_NOT_FOUND) {
        value = kDefaultMaxLogFileSize;
        RegSetValueExW(key, TEXT("MaxLogFileSize"), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    RegCloseKey(key);
}

BOOL WriteLockWord(HANDLE printer, PrinterContext* ctx, const WCHAR* name, uint16_t settingId) {
    // The setting value is cut to 32 bits and stored as 4 little-endian bytes whatever the host
    // order, e.g. 0x0102 is stored as 02 01 00 00.
    const uint32_t raw = uint32_t(core::GetSettingValue(ctx, settingId));
    BYTE bytes[4] = {BYTE(raw), BYTE(raw >> 8), BYTE(raw >> 16), BYTE(raw >> 24)};
    return core::WritePrinterDataBinary(printer, bytes, sizeof bytes, name) ? TRUE : FALSE;
}

// A wide text setting as REG_SZ of 260 bytes (cut to fit, zero-padded).
BOOL WriteLockText(HANDLE printer, PrinterContext* ctx, const WCHAR* name, uint16_t settingId) {
    WCHAR text[1025] = {};
    core::SettingDescriptor* d = core::FindContextSetting(ctx, settingId);
    if (d) core::GetSettingText(ctx, d, text);
    // 260 bytes hold 130 wide characters; lstrcpynW keeps at most 129 and a terminator, and the
    // zeroed rest pads the value to its full 260 bytes.
    WCHAR value[kLockTextBytes / sizeof(WCHAR)] = {};
    lstrcpynW(value, text, int(kLockTextBytes / sizeof(WCHAR)));
    return core::WritePrinterDataTyped(printer, reinterpret_cast<const BYTE*>(value), kLockTextBytes, REG_SZ, name)
               ? TRUE
               : FALSE;
}

// One locked value: its printer-data name, the setting it copies (0 means the colour setting
// chosen at write time) and whether it is stored as text or as a 4-byte word.
struct LockValue {
    const WCHAR* name;
    uint16_t setting;
    bool text;
};

// A lock group ties a lock test and its switch id to the values written while that lock is set.
struct LockGroup {
    int (*isLocked)(PrinterContext*);
    uint16_t lockSwitch;
    // Unused entries are zero-initialised, so the first entry with a null name ends the group; the
    // header and footer group fills all 12.
    LockValue values[12];
};

const LockGroup kLockGroups[] = {
    {core::IsTrayLocked, sid::rdmLock000InfoBitTray, {{TEXT("LockTrayData"), sid::dmDefaultSource, false}}},
    {core::IsMediaLocked, sid::rdmLock000InfoBitMedia, {{TEXT("LockMediaData"), sid::rdmMediaType, false}}},
    {core::IsPrintTypeLocked, sid::rdmLock000InfoBitPrintType,
     {{TEXT("LockPrnMethodData"), sid::rdmLockPrnMethod, false}}},
    // The colour value's setting is chosen by the feature switch.
    {core::IsColorLocked, sid::rdmLock001InfoBitColor, {{TEXT("LockColorData"), 0, false}}},
    {core::IsNupKindLocked, sid::rdmLock000InfoBitNupKind,
     {{TEXT("LockNUPPOSTKindData"), sid::rdmNUPPOSTKind, false}, {TEXT("LockNUPTypeData"), sid::rdmNUPType, false}}},
    {core::IsDuplexLocked, sid::rdmLock000InfoBitDuplex, {{TEXT("LockDuplexTypeData"), sid::rdmDuplexType, false}}},
    {core::IsHeaderFooterLocked, sid::rdmLock001InfoBitHeaderFooter,
     {{TEXT("LockHFChoiceDateData"), 100, false},
      {TEXT("LockHFChoiceDatePosData"), 108, false},
      {TEXT("LockHFChoiceDateFormData"), 109, false},
      {TEXT("LockHFChoicePageData"), 101, false},
      {TEXT("LockHFChoicePageFormData"), 111, false},
      {TEXT("LockHFChoiceStrData"), 102, false},
      {TEXT("LockHFChoiceStrPosData"), 112, false},
      {TEXT("LockHFChoiceStrFormData"), 113, false},
      {TEXT("LockHFChoiceStrStringData"), sid::rdmHFString, true},
      {TEXT("LockHFChoiceFontData"), sid::wdmHFFont, false},
      {TEXT("LockHFChoiceFontDataName"), sid::rdmHFFontName, true},
      {TEXT("LockHFChoiceSizeData"), sid::rdmHFFontPoint, false}}},
};

// The largest value a setting keeps under its own name: a text of up to 1,024
// wide characters.
constexpr DWORD kOwnNameValueBytes = 2050;

BOOL TransferUnderOwnName(HANDLE printer, PrinterContext* ctx, uint16_t settingId, bool write) {
    core::SettingDescriptor* d = core::FindContextSetting(ctx, settingId);
    // Needs the setting's own name from its map info; an empty or missing one leaves the
    // descriptor untouched.
    if (!d || !d->mapInfo || !d->mapInfo->name || !d->mapInfo->name[0]) return FALSE;
    const WCHAR* kept = d->valueName;
    // The core's read and write use valueName, so it is swapped for the setting's own name for
    // this one call.
    d->valueName = d->mapInfo->name;
    const int ok = write ? core::WriteSettingToPrinterData(printer, ctx, d)
                         : core::ReadSettingFromPrinterData(printer, ctx, d, 0, nullptr);
    // Restored whether the transfer worked or not, so later reads and writes go back to the usual
    // value name.
    d->valueName = kept;
    return ok ? TRUE : FALSE;
}

}  // namespace

BOOL WriteDriverFileNames(HANDLE printer, PrinterContext* ctx) {
    BOOL ok = TRUE;
    // Each default name is written only when its slot holds a non-empty text, and without a
    // terminator.
    const WCHAR* spool = core::DefaultText(ctx, core::kDefUserModeDriverName);
    if (spool && spool[0] && !WriteText(printer, TEXT("SPLUserModePrinterDriver"), spool, false)) ok = FALSE;
    const WCHAR* dataIni = core::DefaultText(ctx, core::kDefDataIniName);
    if (dataIni && dataIni[0] && !WriteText(printer, TEXT("DriverIniFileName"), dataIni, false)) ok = FALSE;

    // The rendering module's file name; this write and the ED write below do not affect the
    // result.
    WCHAR path[MAX_PATH + 1];
    if (DriverInfoPath(printer, false, path, MAX_PATH))
        WriteText(printer, TEXT("DriverGRFileName"), core::FileNamePart(path), true);
    // A data-ini entry longer than 26 characters is cut by GetPrivateProfileStringW to fit.
    WCHAR edName[kEdFileNameChars + 1] = {};
    const WCHAR* driverIni = core::GetDriverIniPath(ctx);
    if (driverIni)
        GetPrivateProfileStringW(TEXT("DriversFileName"), TEXT("DriverEDFileName"), TEXT(""), edName,
                                 kEdFileNameChars + 1, driverIni);
    // Written even when no name was found, as an empty text of 2 bytes.
    WriteText(printer, TEXT("DriverEDFileName"), edName, true);
    return ok;
}

BOOL WritePrinterNameData(HANDLE printer) {
    BYTE* block = nullptr;
    const PRINTER_INFO_2W* info = PrinterInfo(printer, &block);
    const BOOL ok = info && info->pPrinterName ? WriteText(printer, TEXT("VDLXPrinterName"), info->pPrinterName, true)
                                               : FALSE;
    core::FreeMemory(block);
    return ok;
}

BOOL WriteDriverNameData(HANDLE printer) {
    BYTE* block = nullptr;
    const PRINTER_INFO_2W* info = PrinterInfo(printer, &block);
    const BOOL ok = info && info->pDriverName ? WriteText(printer, TEXT("DriverName"), info->pDriverName, true) : FALSE;
    core::FreeMemory(block);
    return ok;
}

BOOL ReadPrinterNameData(HANDLE printer, WCHAR* buffer) {
    if (!buffer) return FALSE;
    // Zero-filling first makes a shorter stored text end in a terminator.
    std::memset(buffer, 0, kPrinterNameDataBytes);
    // The last character stays the terminator, whatever the stored text holds.
    return core::ReadPrinterDataText(printer, reinterpret_cast<BYTE*>(buffer), kPrinterNameDataBytes - sizeof(WCHAR),
                                     TEXT("VDLXPrinterName"))
               ? TRUE
               : FALSE;
}

BOOL ReadPrinterNameDataOfContext(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return FALSE;
    // Checks at compile time that the context's buffer can take the 522 bytes ReadPrinterNameData
    // clears.
    static_assert(sizeof ctx->workArea->printerName >= kPrinterNameDataBytes);
    return ReadPrinterNameData(ctx->printer, ctx->workArea->printerName);
}

BOOL WriteHelpFileNameData(PrinterContext* ctx) {
    if (!ctx) return FALSE;
    WCHAR path[MAX_PATH + 1];
    // A help path with no backslash is treated like a missing one, and nothing is written.
    if (!DriverInfoPath(ctx->printer, true, path, MAX_PATH) || !HasBackslash(path)) return FALSE;
    return WriteText(ctx->printer, TEXT("HelpFileName"), core::FileNamePart(path), true);
}

BOOL WriteLogFileNameData(int write, PrinterContext* ctx) {
    if (!ctx) return FALSE;
    WCHAR path[MAX_PATH + 1];
    if (!DriverInfoPath(ctx->printer, false, path, MAX_PATH) || !HasBackslash(path)) return FALSE;
    // The print-log registry defaults are set up even when write is 0, which then gives TRUE.
    SetUpPrintLogDefaults();
    if (!write) return TRUE;
    WCHAR name[MAX_PATH + 1];
    if (!core::ReplaceExtension(name, core::FileNamePart(path), TEXT("log"), MAX_PATH)) return FALSE;
    return WriteText(ctx->printer, TEXT("LogFileName"), name, true);
}

BOOL GetHelpFileNameData(WCHAR* buffer, DWORD size, HANDLE printer) {
    // Under 2 bytes there is no room for the terminator, and size - sizeof(WCHAR) would wrap; e.g.
    // size 522 reads at most 520 bytes.
    if (!buffer || size < sizeof(WCHAR)) return FALSE;
    std::memset(buffer, 0, size);
    return core::ReadPrinterDataText(printer, reinterpret_cast<BYTE*>(buffer), size - sizeof(WCHAR),
                                     TEXT("HelpFileName"))
               ? TRUE
               : FALSE;
}

BOOL GetLockInfoBits(HANDLE printer, BYTE* out, uint16_t settingId) {
    if (!out) return FALSE;
    *out = 0;
    // Only these two lock ids have a stored byte; every other id gives a null name and FALSE.
    const WCHAR* name = settingId == sid::rdmLock000InfoBitDefault ? TEXT("rdmLock000InfoBit")
                        : settingId == sid::rdmLock001InfoBitColor ? TEXT("rdmLock001InfoBit")
                                                                   : nullptr;
    if (!name) return FALSE;
    BYTE bits = 0;
    if (!core::ReadPrinterDataValue(printer, &bits, 1, name)) return FALSE;
    *out = bits;
    return TRUE;
}

namespace {

// The values of one group from the context's current settings; FALSE at the
// first failed write.
BOOL WriteLockGroup(HANDLE printer, PrinterContext* ctx, const LockGroup& group) {
    for (const LockValue& v : group.values) {
        // A null name ends the group early; groups of one value stop after their first entry.
        if (!v.name) break;
        uint16_t setting = v.setting;
        // dmColor in this build: kSwitchPrivateColor is off.
        if (!setting) setting = core::IsFeatureEnabled(core::kSwitchPrivateColor) ? sid::rdmColor : sid::dmColor;
        const BOOL ok =
            v.text ? WriteLockText(printer, ctx, v.name, setting) : WriteLockWord(printer, ctx, v.name, setting);
        // Values already written stay in the printer data when a later one fails.
        if (!ok) return FALSE;
    }
    return TRUE;
}

const LockGroup* LockGroupOf(uint16_t lockSwitch) {
    for (const LockGroup& group : kLockGroups)
        if (group.lockSwitch == lockSwitch) return &group;
    return nullptr;
}

}  // namespace

BOOL SaveAdminLocks(HANDLE printer, PrinterContext* ctx) {
    if (!ctx) return FALSE;
    // Groups whose lock is not set are skipped; the first failed group ends the loop with FALSE.
    for (const LockGroup& group : kLockGroups)
        if (group.isLocked(ctx) && !WriteLockGroup(printer, ctx, group)) return FALSE;
    return TRUE;
}

BOOL SaveAdminLockGroup(HANDLE printer, PrinterContext* ctx, uint16_t lockSwitch) {
    if (!ctx) return FALSE;
    const LockGroup* group = LockGroupOf(lockSwitch);
    // A switch with no group counts as done, so nothing is written and TRUE is returned.
    return group ? WriteLockGroup(printer, ctx, *group) : TRUE;
}

int AdminLockValueName(uint16_t lockSwitch, int index, const WCHAR** name, bool* text) {
    const LockGroup* group = LockGroupOf(lockSwitch);
    // index runs 0-11; an index at or past the group's null-named entry gives 0 without touching
    // name or text.
    if (!group || index < 0 || index >= int(std::size(group->values)) || !group->values[index].name) return 0;
    if (name) *name = group->values[index].name;
    if (text) *text = group->values[index].text;
    return 1;
}

BOOL WriteDriverRegistry(const WCHAR* valueName, const WCHAR* data, DWORD byteCount) {
    if (!valueName || !data) return FALSE;
    HKEY key = nullptr;
    // The key is opened or created for each call and closed after the single write; byteCount is
    // the caller's.
    if (OpenOrCreateHklm(kDriverRegistryKey, &key) != ERROR_SUCCESS) return FALSE;
    const LSTATUS r = RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data), byteCount);
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL HasStoredDevmode(HANDLE printer) {
    BYTE* block = nullptr;
    const PRINTER_INFO_2W* info = PrinterInfo(printer, &block);
    // A block without PRINTER_INFO_2 and one without a device mode both give FALSE.
    const BOOL has = info && info->pDevMode ? TRUE : FALSE;
    core::FreeMemory(block);
    return has;
}

BOOL IsSaveDeviceSetupOn(PrinterContext*) {
    BYTE value[64] = {};
    // A missing key or value, or one that does not fit 64 bytes, reads as off.
    if (!core::ReadHklmValue(kCustomSetupKey, TEXT("SaveDeviceSetup"), value, sizeof value)) return FALSE;
    // The first two bytes read little-endian, so a REG_DWORD of 1 switches it on and 0x10001 too.
    return core::ReadLe16(value) == 1 ? TRUE : FALSE;
}

BOOL ReadSettingUnderOwnName(HANDLE printer, PrinterContext* ctx, uint16_t settingId) {
    return TransferUnderOwnName(printer, ctx, settingId, false);
}

BOOL HasSetValueUnderOwnName(HANDLE printer, PrinterContext* ctx, uint16_t settingId) {
    const core::SettingDescriptor* d = core::FindContextSetting(ctx, settingId);
    if (!d || !d->mapInfo || !d->mapInfo->name || !d->mapInfo->name[0]) return FALSE;
    // A missing value, one too large for any setting, or one of zero bytes
    // only (an empty text, as a first use stores it) is not set.
    BYTE value[kOwnNameValueBytes] = {};
    // The zeroed buffer means bytes past a short value read as zero, so only the stored bytes can
    // mark it set.
    if (!core::ReadPrinterDataValue(printer, value, sizeof value, d->mapInfo->name)) return FALSE;
    bool set = false;
    // A single nonzero byte anywhere is enough; a value of all zero bytes, such as an empty text,
    // is not set.
    for (BYTE b : value) set = set || b != 0;
    return set ? TRUE : FALSE;
}

BOOL ReadSetSettingUnderOwnName(HANDLE printer, PrinterContext* ctx, uint16_t settingId) {
    // The value is read twice: once to test it here and again by the core into the context's
    // setting.
    return HasSetValueUnderOwnName(printer, ctx, settingId) ? ReadSettingUnderOwnName(printer, ctx, settingId) : FALSE;
}

BOOL WriteSettingUnderOwnName(HANDLE printer, PrinterContext* ctx, uint16_t settingId) {
    return TransferUnderOwnName(printer, ctx, settingId, true);
}

}  // namespace ui
