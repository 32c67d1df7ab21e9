// A printer's first use on this machine (see printer_initialisation.h).
#include "ui64/printer_initialisation.h"

#include <cstring>
#include <string>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/devcomm/bidi_files.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "ui64/batch_install.h"
#include "ui64/install_files.h"
#include "ui64/module_services.h"
#include "ui64/printer_data_values.h"
#include "ui64/server_sync.h"
#include "ui64/features/font_tables.h"
#include "ui64/ui_context.h"
#include "ui64/user_list_migration.h"

namespace ui {

namespace sid = core::sid;
using core::PrinterContext;

namespace {

using Text = std::basic_string<WCHAR>;

constexpr WCHAR kAbsentMark[] = TEXT("*");
constexpr size_t kDataDirectoryReserve = 46;
constexpr size_t kSpoolDirectoryReserve = 21;

// Returns the text only up to the first terminator: the buffer is zeroed with one spare character,
// and the read is capped at chars characters.
Text ReadKey(const WCHAR* file, const WCHAR* section, const WCHAR* key, const WCHAR* def, DWORD chars) {
    Text buffer(chars + 1, 0);
    core::IniReadString(section, key, def, buffer.data(), chars, file);
    return Text(buffer.c_str());
}

// Compares the first n characters, folding only ASCII a–z to upper case, and is false when text is
// shorter than n; "%systemroot%\x" matches the prefix "%SYSTEMROOT%".
bool StartsNoCase(const Text& text, const WCHAR* prefix, size_t n) {
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        WCHAR a = text[i], b = prefix[i];
        if (a >= TEXT('a') && a <= TEXT('z')) a = WCHAR(a - 32);
        if (b >= TEXT('a') && b <= TEXT('z')) b = WCHAR(b - 32);
        if (a != b) return false;
    }
    return true;
}

// Empty when the call fails or the path needs MAX_PATH characters or more, so callers must check
// the size before slicing it.
Text WindowsDirectory() {
    WCHAR dir[MAX_PATH + 1] = {};
    const UINT n = GetWindowsDirectoryW(dir, MAX_PATH);
    return n && n < MAX_PATH ? Text(dir) : Text();
}

// A leading "%SYSTEMDRIVE%" (the Windows directory's drive) and, with
// systemRoot, "%SYSTEMROOT%" (the Windows directory) replaced.
Text ExpandFolderMacros(Text value, bool systemRoot) {
    const Text windows = WindowsDirectory();
    // With Windows directory "C:\Windows", "%SystemDrive%\Data" becomes "C:\Data"; the first two
    // characters are taken as the drive.
    if (StartsNoCase(value, TEXT("%SYSTEMDRIVE%"), 13) && windows.size() >= 2)
        value = windows.substr(0, 2) + value.substr(13);
    // Checked after the drive replacement; "%SYSTEMROOT%\Temp" becomes "C:\Windows\Temp".
    if (systemRoot && StartsNoCase(value, TEXT("%SYSTEMROOT%"), 12) && !windows.empty())
        value = windows + value.substr(12);
    return value;
}

// A drive letter, a colon and a backslash, then parts that are neither
// empty (a trailing backslash aside), "." nor "..", without a stream, a
// wildcard or a character a file name cannot hold.
bool IsPlainLocalFolder(const Text& path) {
    // Accepts 3 to MAX_PATH - 1 characters.
    if (path.size() < 3 || path.size() >= MAX_PATH) return false;
    // OR-ing 0x20 folds an upper-case letter to lower case, so one range check covers both cases
    // of the drive letter.
    const WCHAR drive = WCHAR(path[0] | 0x20);
    if (drive < TEXT('a') || drive > TEXT('z') || path[1] != TEXT(':') || path[2] != TEXT('\\')) return false;
    Text part;
    // Runs one step past the end and treats the end as a separator, so the last part gets the same
    // "." and ".." checks.
    for (size_t i = 3; i <= path.size(); ++i) {
        const WCHAR c = i < path.size() ? path[i] : TEXT('\\');
        if (c == TEXT('\\') || c == TEXT('/')) {
            // A doubled separator is refused, but an empty part at the very end is allowed: both
            // "C:\" and "C:\a\" pass.
            if (part.empty() && i != path.size()) return false;
            if (part == TEXT(".") || part == TEXT("..")) return false;
            part.clear();
            continue;
        }
        // A colon after the drive is refused, which also excludes "C:\a:stream"; a forward slash
        // counts as a separator, not as a bad character.
        if (c < 0x20 || c == TEXT(':') || c == TEXT('*') || c == TEXT('?') || c == TEXT('"') || c == TEXT('<') ||
            c == TEXT('>') || c == TEXT('|'))
            return false;
        part.push_back(c);
    }
    return true;
}

// True only for an existing directory; a file with that name fails.
bool FolderExists(const Text& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The byte count includes the terminator; true only on ERROR_SUCCESS.
BOOL WriteTextData(HANDLE printer, const WCHAR* name, const Text& value) {
    return SetPrinterDataW(printer, const_cast<WCHAR*>(name), REG_SZ,
                           reinterpret_cast<BYTE*>(const_cast<WCHAR*>(value.c_str())),
                           DWORD((value.size() + 1) * sizeof(WCHAR))) == ERROR_SUCCESS;
}

void WriteRegistryText(const WCHAR* name, const Text& value) {
    WriteDriverRegistry(name, value.c_str(), DWORD((value.size() + 1) * sizeof(WCHAR)));
}

}  // namespace

int ApplyDataDirectoryKeys(HANDLE printer, const WCHAR* section, const WCHAR* file) {
    // Every path returns 1, so a missing section or file is not reported.
    if (!section || !file || !core::CheckFileExists(file)) return 1;
    // The "*" default tells an absent key apart from one present but empty; a value of exactly "*"
    // is treated as absent.
    const Text value = ReadKey(file, section, TEXT("VDLXDirectory"), kAbsentMark, MAX_PATH);
    if (value.empty()) {
        WriteRegistryText(TEXT("_VDLXDirectory"), Text());
    } else if (value != kAbsentMark) {
        Text folder = ExpandFolderMacros(value, true);
        if (IsPlainLocalFolder(folder) && FolderExists(folder)) {
            // Adding the backslash makes "_vdlx" a subfolder: "D:\Data" gives "D:\Data\_vdlx".
            if (folder.back() != TEXT('\\')) folder.push_back(TEXT('\\'));
            // Size plus 46 must stay under 260, so the folder with its backslash may have at most
            // 213 characters; a longer one is silently skipped.
            if (folder.size() + kDataDirectoryReserve < MAX_PATH)
                WriteRegistryText(TEXT("_VDLXDirectory"), folder + TEXT("_vdlx"));
        }
    }
    ClearReadOnly(file);
    // The null value removes the key once it has been read, even when the folder was refused, so
    // the key is applied only once.
    if (value != kAbsentMark) WriteIniKeepingFileTime(section, TEXT("VDLXDirectory"), nullptr, file);

    // The client value is not expanded and its folder need not exist. It is stored only for a
    // printer that is not a connection, and the key is removed in every case.
    const Text client = ReadKey(file, section, TEXT("VDLXDirectoryClient"), kAbsentMark, MAX_PATH);
    if (client != kAbsentMark) {
        if (printer && !core::IsPrinterConnection(printer) && IsPlainLocalFolder(client))
            WriteTextData(printer, TEXT("_VDLXDirectoryClient"), client);
        WriteIniKeepingFileTime(section, TEXT("VDLXDirectoryClient"), nullptr, file);
    }
    return 1;
}

int ApplySpoolDirectory(const WCHAR* section, const WCHAR* file, PrinterContext* ctx) {
    if (!section || !file || !core::CheckFileExists(file)) return 1;
    const Text value = ReadKey(file, section, TEXT("SpoolDirectory"), kAbsentMark, MAX_PATH);
    // Only "ON", compared without case, selects the machine-wide value; an absent key reads as
    // "OFF".
    const Text all = ReadKey(file, section, TEXT("SpoolDirectoryAll"), TEXT("OFF"), 32);
    const bool forAll = lstrcmpiW(all.c_str(), TEXT("ON")) == 0;
    // An empty value without "ON" changes nothing.
    if (value.empty()) {
        if (forAll) WriteRegistryText(TEXT("SpoolDirectory"), Text());
    } else if (value != kAbsentMark) {
        // Only "%SYSTEMDRIVE%" is expanded here, and no trailing backslash is added; the 21
        // reserve allows at most 238 characters.
        const Text folder = ExpandFolderMacros(value, false);
        if (IsPlainLocalFolder(folder) && FolderExists(folder) && folder.size() + kSpoolDirectoryReserve < MAX_PATH) {
            if (forAll) WriteRegistryText(TEXT("SpoolDirectory"), folder);
            else if (ctx) WriteTextData(ctx->printer, TEXT("SpoolDirectory"), folder);
        }
    }
    ClearReadOnly(file);
    if (value != kAbsentMark) WriteIniKeepingFileTime(section, TEXT("SpoolDirectory"), nullptr, file);
    // Read again with the "*" default: the first read defaulted to "OFF", so it cannot tell
    // whether the key is present.
    if (ReadKey(file, section, TEXT("SpoolDirectoryAll"), kAbsentMark, 32) != kAbsentMark)
        WriteIniKeepingFileTime(section, TEXT("SpoolDirectoryAll"), nullptr, file);
    return 1;
}

int IsBatchInstallDoneInPrinterData(HANDLE printer) {
    BYTE value[4] = {};
    // A failed read counts as not done; any nonzero byte counts as done.
    if (!core::ReadPrinterDataValue(printer, value, sizeof value, TEXT("BatchInstallDone"))) return 0;
    return (value[0] | value[1] | value[2] | value[3]) != 0;
}

void MarkBatchInstallDone(const WCHAR* file, const WCHAR* section, int value, int withPrinterData, HANDLE printer) {
    if (file && section) core::IniWriteString(section, TEXT("BatchInstallDone"), value ? TEXT("1") : TEXT("0"), file);
    if (withPrinterData) {
        // Little-endian byte order, so 1 is stored as 01 00 00 00.
        const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
        core::WritePrinterDataBinary(printer, bytes, sizeof bytes, TEXT("BatchInstallDone"));
    }
}

int InitializePrinter(HANDLE printer, BYTE* output, int kind) {
    // Machine initialisation opens the context with kind 3, every other kind with 1.
    const uint16_t openKind = kind == kInitMachine ? 3 : 1;
    uint16_t flags = uint16_t(openKind | core::kContextNoMutex | core::kContextNoAdminTest);
    if (kind == kInitBatchConversion) flags |= core::kContextLoadPrinterData;
    PrinterContext* ctx = CreateContextMode(printer, nullptr, nullptr, flags, core::kOwnerUserInterface);
    if (!ctx) return 0;
    // From here on a batch conversion behaves as the first default device mode; it differs only in
    // the printer data loaded above.
    if (kind == kInitBatchConversion) kind = kInitFirstDefault;
    // The data-directory keys of the driver ini, then of the installation ini.
    if (const WCHAR* name = core::GetPrinterName(ctx)) {
        const Text section = name;
        if (const WCHAR* driverIni = core::GetDriverIniPath(ctx)) {
            const Text path = driverIni;
            // The driver ini is applied before the installation ini, so when both name a valid
            // folder the installation ini's value overwrites it.
            ApplyDataDirectoryKeys(printer, section.c_str(), path.c_str());
        }
        if (const WCHAR* installIni = GetInstallIniPath(ctx)) {
            const Text path = installIni;
            ApplyDataDirectoryKeys(printer, section.c_str(), path.c_str());
        }
    }

    core::SetSettingValue(ctx, sid::rdmOSKind, 2);
    // A connection skips every step that writes printer data guarded by this kind.
    if (kind != kInitConnection) {
        WriteHelpFileNameData(ctx);
        WritePrinterNameData(printer);
        WriteDriverNameData(printer);
    }
    // The driver's custom sizes and stamps into the printer's data ini.
    CopyDriverIniDefaults(printer, 1, ctx, kDefaultsToMachineDataIni);
    // The installation ini's batch settings for the printer, else the
    // driver's default settings file.
    if (kind != kInitConnection) RunBatchInstallation(ctx, kind, 0);
    // Entries of those lists with a missing value rebuilt.
    RepairUserListEntries(ctx);
    // The printer's first use is done: a later default device mode or
    // printer initialisation does not run it again.
    if (kind != kInitConnection) {
        const WCHAR* dataIni = core::GetDataIniPath(ctx);
        const WCHAR* name = core::GetPrinterName(ctx);
        // With a null data ini path or name the ini mark is skipped, but the printer data is still
        // marked.
        MarkBatchInstallDone(dataIni, name, 1, 1, printer);
    }
    // Also runs for a batch conversion, which was remapped to kInitFirstDefault.
    if (kind == kInitFirstDefault || kind == kInitMachine) WriteDriverFileNames(printer, ctx);
    WriteLogFileNameData(kind != kInitConnection, ctx);
    // The printer's data gets the font tables: the model's table under the
    // default names when there is none yet, then the printer-level settings
    // and the model's tables as the printer's own. A connection keeps the
    // server's.
    if (kind != kInitConnection) {
        EnsureFontTables(printer, ctx);
        InitPrinterSettingsData(printer, ctx);
    }
    // The caller's buffer must hold kDevmodeTotalSize bytes; nothing is copied without an output
    // buffer or a context device mode.
    if (kind == kInitFirstDefault && output && ctx->devmode) {
        InitContextModelFlags(ctx);
        std::memcpy(output, ctx->devmode, core::kDevmodeTotalSize);
    }
    // On a terminal server the printer's configuration comes from its print
    // server; a connection already synced registers with the server.
    if (kind == kInitMachine) RunServerConfigSync(kServerSyncFeature, 0, ctx);
    else if (kind == kInitConnection && core::GetPortMonitorBidiState(ctx) == 1) RegisterServerClient(ctx);
    // Returns 1 whatever the steps above reported.
    DestroyContextCore(ctx, core::kReleaseDestroyKeepFonts);
    return 1;
}

}  // namespace ui
