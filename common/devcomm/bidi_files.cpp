/*
 * Keeps a printer's bidirectional-communication state in three places: printer data values, a
 * per-user INI file in the data directory with the printer's name as its section, and a registry
 * flag plus DLL for the port monitor. Each file operation builds the path anew through BidiPath
 * and returns 0 when it cannot. Loading and saving move printer-level settings between the context
 * and the file under the settings-file lock, with BidiFunc carried alongside. A file fetched from
 * a server is restored from the server printer's section and saved again under this printer's own.
 */
#include "common/devcomm/bidi_files.h"

#include <cstring>

#include "common/context/environment.h"
#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/context/registry.h"
#include "common/devmode/private_fields.h"
#include "common/persist/section_transfer.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"

namespace core {

namespace {

// Characters in each path buffer, including the terminator.
constexpr DWORD kPathChars = 260;
// The default IniReadInt returns for an absent key, so a key that holds 7 also counts as absent.
constexpr int kAbsentMarker = 7;
constexpr WCHAR kPortMonitorKey[] = TEXT("Software\\KAVRO\\Pelmora Printer Driver");

// The bidi file's path in a buffer of its own, for one operation.
struct BidiPath {
    WCHAR text[kPathChars] = {};
    bool ok = false;
    // ok is false when GetBidiFilePath fails or builds an empty path.
    explicit BidiPath(PrinterContext* ctx) { ok = GetBidiFilePath(text, kPathChars, ctx) != 0; }
};

const WCHAR* Section(PrinterContext* ctx) { return GetPrinterName(ctx); }

int WriteFlagText(PrinterContext* ctx, const WCHAR* key, int flag) {
    BidiPath path(ctx);
    if (!path.ok) return 0;
    return IniWriteString(Section(ctx), key, flag ? TEXT("1") : TEXT("0"), path.text) ? 1 : 0;
}

// Client mode is the rdmServerClientMode value 1.
bool IsClientConnection(PrinterContext* ctx) { return GetSettingValue(ctx, sid::rdmServerClientMode) == 1; }

// Restores the printer-level settings of a section (null: the printer's
// own), then rdmBidiFunc from it.
int RestoreSection(const WCHAR* path, PrinterContext* ctx, const WCHAR* section = nullptr) {
    // The lock is held only for the section transfer. BidiFunc is then read from the same section,
    // its low byte kept, with 0 when the key is absent.
    LockSettingsFiles(ctx);
    const uint32_t flags = kSettingsRead | kSettingsPrinterLevel;
    const int result = section ? TransferSettingsSectionAs(ctx->printer, path, flags, ctx, section)
                               : TransferSettingsSection(ctx->printer, path, flags, ctx);
    UnlockSettingsFiles(ctx);
    SetCtxBidiFunc(ctx, IniReadInt(section ? section : Section(ctx), TEXT("BidiFunc"), 0, path) & 0xFF);
    return result;
}

}  // namespace

// ---- printer data ---------------------------------------------------------------------------

int ReadBidiFlag(HANDLE printer, DWORD* value, PrinterContext*) {
    if (!value) return 0;
    // Reads 4 bytes of printer data straight into *value.
    return ReadPrinterDataValue(printer, reinterpret_cast<BYTE*>(value), 4, TEXT("BidiFlag"));
}

int IsBidiFlagOn(HANDLE printer, PrinterContext* ctx) {
    DWORD flag = 0;
    // The flag is on only when the read succeeds and bit 0 is set.
    return ReadBidiFlag(printer, &flag, ctx) && (flag & 1) ? 1 : 0;
}

int WriteBidiFlag(HANDLE printer, DWORD value, PrinterContext*) {
    return WritePrinterDataBinary(printer, reinterpret_cast<const BYTE*>(&value), 4, TEXT("BidiFlag"));
}

int ReadBidiExFlag(HANDLE printer, DWORD* value, PrinterContext*) {
    if (!value) return 0;
    return ReadPrinterDataValue(printer, reinterpret_cast<BYTE*>(value), 4, TEXT("BidiExFlag"));
}

int IsBidiExFlagOn(HANDLE printer, PrinterContext* ctx) {
    DWORD flag = 0;
    return ReadBidiExFlag(printer, &flag, ctx) && (flag & 1) ? 1 : 0;
}

int WriteBidiExFlag(HANDLE printer, DWORD value, PrinterContext*) {
    return WritePrinterDataBinary(printer, reinterpret_cast<const BYTE*>(&value), 4, TEXT("BidiExFlag"));
}

int WriteBidiFunc(HANDLE printer, BYTE value, PrinterContext*) {
    // BidiFunc is stored as a single byte.
    return WritePrinterDataBinary(printer, &value, 1, TEXT("BidiFunc"));
}

// ---- the per-user bidi file -----------------------------------------------------------------

int GetBidiFilePath(WCHAR* buffer, DWORD size, PrinterContext* ctx) {
    if (!buffer || size == 0 || !ctx) return 0;
    buffer[0] = 0;
    // The path is the data directory plus kBidiFileName; when it cannot be built, buffer stays
    // empty and the result is 0.
    BuildDataDirPath(buffer, size, kBidiFileName, ctx);
    return buffer[0] ? 1 : 0;
}

int LoadBidiSettingsFile(PrinterContext* ctx) {
    BidiPath path(ctx);
    if (!path.ok) return 0;
    return RestoreSection(path.text, ctx);
}

int SaveBidiSettingsFile(PrinterContext* ctx) {
    BidiPath path(ctx);
    if (!path.ok) return 0;
    LockSettingsFiles(ctx);
    // The settings are written first, then BidiFlag and BidiExFlag as "1" and BidiFunc from the
    // context. The results of these three writes do not change the returned value.
    const int result = TransferSettingsSection(ctx->printer, path.text, kSettingsWrite | kSettingsPrinterLevel, ctx);
    UnlockSettingsFiles(ctx);
    WriteBidiFlagToFile(ctx, 1);
    WriteBidiFuncToFile(ctx, GetCtxBidiFunc(ctx));
    WriteBidiExFlagToFile(ctx, 1);
    return result;
}

int ClearBidiSettingsFile(PrinterContext* ctx) {
    BidiPath path(ctx);
    if (!path.ok) return 0;
    IniWriteString(Section(ctx), nullptr, nullptr, path.text);
    // The write's result is not checked; 1 only means the path could be built.
    return 1;
}

namespace {

int HasFileFlag(PrinterContext* ctx, const WCHAR* key) {
    BidiPath path(ctx);
    if (!path.ok) return 0;
    return IniReadInt(Section(ctx), key, kAbsentMarker, path.text) != UINT(kAbsentMarker);
}

int IsFileFlagOn(PrinterContext* ctx, const WCHAR* key) {
    BidiPath path(ctx);
    if (!path.ok) return 0;
    // An absent key reads as 0, which counts as off.
    return IniReadInt(Section(ctx), key, 0, path.text) != 0;
}

}  // namespace

int HasBidiFileFlag(PrinterContext* ctx) { return HasFileFlag(ctx, TEXT("BidiFlag")); }
int IsBidiFileFlagOn(PrinterContext* ctx) { return IsFileFlagOn(ctx, TEXT("BidiFlag")); }
int HasBidiExFileFlag(PrinterContext* ctx) { return HasFileFlag(ctx, TEXT("BidiExFlag")); }
int IsBidiExFileFlagOn(PrinterContext* ctx) { return IsFileFlagOn(ctx, TEXT("BidiExFlag")); }

int WriteBidiFlagToFile(PrinterContext* ctx, int flag) { return WriteFlagText(ctx, TEXT("BidiFlag"), flag); }
int WriteBidiExFlagToFile(PrinterContext* ctx, int flag) { return WriteFlagText(ctx, TEXT("BidiExFlag"), flag); }

int WriteBidiFuncToFile(PrinterContext* ctx, uint32_t value) {
    BidiPath path(ctx);
    if (!path.ok) return 0;
    WCHAR text[8];
    // Only the low byte is written, as decimal text.
    wsprintfW(text, TEXT("%u"), unsigned(value & 0xFF));
    return IniWriteString(Section(ctx), TEXT("BidiFunc"), text, path.text) ? 1 : 0;
}

int WriteBidiFuncData(PrinterContext* ctx, uint16_t settingId, int flag) {
    // Only rdmBidiFuncDataTwoColorPrint is handled; any other id returns 0.
    if (!ctx || settingId != sid::rdmBidiFuncDataTwoColorPrint) return 0;
    BidiPath path(ctx);
    if (!path.ok) return 0;
    static constexpr WCHAR kKey[] = TEXT("rdmBidiFuncDataTwoColorPrint");
    // Outside client mode, when the file already holds a non-zero value for the key, the flag goes
    // to the file.
    if (!IsClientConnection(ctx) && IniReadInt(Section(ctx), kKey, 0, path.text) != 0)
        return IniWriteString(Section(ctx), kKey, flag ? TEXT("1") : TEXT("0"), path.text) ? 1 : 0;
    // Otherwise bit 0 of the BidiFuncData printer data is set or cleared and its other bits are
    // kept. A value that cannot be read counts as 0.
    DWORD word = 0;
    if (!ReadPrinterDataValue(ctx->printer, reinterpret_cast<BYTE*>(&word), 4, TEXT("BidiFuncData"))) word = 0;
    word = flag ? (word | 1u) : (word & ~1u);
    return WritePrinterDataBinary(ctx->printer, reinterpret_cast<const BYTE*>(&word), 4, TEXT("BidiFuncData"));
}

// ---- the maker's port monitor ----------------------------------------------------------------

namespace {

// The module's port-monitor kind: its registry flag and DLL name, or null.
bool PortMonitorKind(const WCHAR** flagName, const WCHAR** dllName) {
    // The first enabled switch decides the registry flag and the DLL name.
    if (IsFeatureEnabled(kSwitchPendraPortMonitor)) {
        *flagName = TEXT("PENDRA_FLG");
        *dllName = TEXT("DARADORU.dll");
        return true;
    }
    // Never in this build: the Pendra monitor is this product's, and
    // kSwitchHalvoPortMonitor is off.
    if (IsFeatureEnabled(kSwitchHalvoPortMonitor)) {
        *flagName = TEXT("HALVO_FLG");
        *dllName = TEXT("DOVORER.dll");
        return true;
    }
    return false;
}

}  // namespace

int GetPortMonitorDllPath(WCHAR* buffer, DWORD size, PrinterContext* ctx) {
    if (!buffer || size == 0) return 0;
    buffer[0] = 0;
    const WCHAR* flagName = nullptr;
    const WCHAR* dllName = nullptr;
    const DWORD length = GetSystemDir(buffer, size, ctx);
    // The system directory must fit with room to spare, or the result is 0 with an empty buffer.
    if (length == 0 || length >= size) {
        buffer[0] = 0;
        return 0;
    }
    // With no monitor kind the result is 1 and the buffer holds only the system directory.
    if (!PortMonitorKind(&flagName, &dllName)) return 1;
    // There must be room for the backslash, the DLL name and the terminator. Otherwise the result
    // is 0 and the directory stays in buffer.
    if (size_t(length) + 1 + size_t(lstrlenW(dllName)) + 1 > size) return 0;
    lstrcatW(buffer, TEXT("\\"));
    lstrcatW(buffer, dllName);
    return 1;
}

int IsPortMonitorBidiAvailable(PrinterContext* ctx) {
    const WCHAR* flagName = nullptr;
    const WCHAR* dllName = nullptr;
    if (!PortMonitorKind(&flagName, &dllName)) return 0;
    DWORD flag = 0;
    // The registry flag under the port-monitor key must read exactly 1, and the DLL must then
    // exist in the system directory.
    if (!ReadHklmValue(kPortMonitorKey, flagName, reinterpret_cast<BYTE*>(&flag), 4) || flag != 1) return 0;
    WCHAR path[kPathChars];
    if (!GetPortMonitorDllPath(path, kPathChars, ctx)) return 0;
    return CheckFileExists(path) ? 1 : 0;
}

int ReadPortConnection(HANDLE printer, DWORD* value, PrinterContext*) {
    if (!value) return 0;
    return ReadPrinterDataValue(printer, reinterpret_cast<BYTE*>(value), 4, TEXT("HalvoConnection"));
}

int GetPortMonitorBidiState(PrinterContext* ctx) {
    // The state is 0 unless this is a terminal server with the monitor available. It is then 1
    // when the connection value reads 1, and 2 otherwise, including when the read fails.
    if (!ctx || !IsTerminalServer(ctx->printer) || !IsPortMonitorBidiAvailable(ctx)) return 0;
    DWORD state = 0;
    return ReadPortConnection(ctx->printer, &state, ctx) && state == 1 ? 1 : 2;
}

// ---- a bidi file fetched from a server --------------------------------------------------------

int ApplyDownloadedBidiFile(const WCHAR* path, const WCHAR* serverPrinter, PrinterContext* ctx) {
    if (!path || !serverPrinter || !serverPrinter[0] || !ctx || !ctx->workArea) return 0;
    // When the server's section has no BidiFlag, this printer's section is cleared instead.
    if (IniReadInt(serverPrinter, TEXT("BidiFlag"), kAbsentMarker, path) == UINT(kAbsentMarker))
        return ClearBidiSettingsFile(ctx) ? 1 : 0;
    // The settings are restored from the server printer's section and then saved under this
    // printer's own, which also writes BidiFlag and BidiExFlag as 1. After that a preset refresh
    // is marked. The results are not checked.
    RestoreSection(path, ctx, serverPrinter);
    SaveBidiSettingsFile(ctx);
    MarkPresetRefresh(ctx);
    return 1;
}

}  // namespace core
