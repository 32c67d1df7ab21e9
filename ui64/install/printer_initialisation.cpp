// A printer's first use on this machine (see printer_initialisation.h).
#include "ui64/install/printer_initialisation.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/context/registry.h"
#include "common/context/strings.h"
#include "common/devcomm/bidi_files.h"
#include "common/devcomm/bidi_files.h"
#include "common/devcomm/job_control.h"
#include "common/devcomm/job_control.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/model/loaded.h"
#include "common/persist/admin_locks.h"
#include "common/persist/preset_install.h"
#include "common/persist/printer_data_store.h"
#include "common/rulemods/limitation_lock_module.h"
#include "common/settings/setting_helpers.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "ui64/features/font_tables.h"
#include "ui64/install/batch_install.h"
#include "ui64/install/default_settings_install.h"
#include "ui64/install/first_use.h"
#include "ui64/install/install_files.h"
#include "ui64/install/model_database.h"
#include "ui64/install/server_sync.h"
#include "ui64/install/user_data_check.h"
#include "ui64/install/user_list_migration.h"
#include "ui64/job_control_ui.h"
#include "ui64/module_services.h"
#include "ui64/printer_data_values.h"
#include "ui64/ui_context.h"

namespace ui {

namespace sid = core::sid;
using core::PrinterContext;

namespace {

using Text = std::basic_string<WCHAR>;

constexpr WCHAR kAbsentMark[] = TEXT("*");
constexpr size_t kDataDirectoryReserve = 46;
constexpr size_t kSpoolDirectoryReserve = 21;


Text ReadKey(const WCHAR* file, const WCHAR* section, const WCHAR* key, const WCHAR* def, DWORD chars) {
    Text buffer(chars + 1, 0);
    core::IniReadString(section, key, def, buffer.data(), chars, file);
    return Text(buffer.c_str());
}

Text WindowsDirectory() {
    WCHAR dir[MAX_PATH + 1] = {};
    const UINT n = GetWindowsDirectoryW(dir, MAX_PATH);
    return n && n < MAX_PATH ? Text(dir) : Text();
}

// A leading "%SYSTEMDRIVE%" (the Windows directory's drive) and, with
// systemRoot, "%SYSTEMROOT%" (the Windows directory) replaced.
Text ExpandFolderMacros(Text value, bool systemRoot) {
    const Text windows = WindowsDirectory();
    if (core::StartsNoCase(value.c_str(), TEXT("%SYSTEMDRIVE%")) && windows.size() >= 2)
        value = windows.substr(0, 2) + value.substr(13);
    if (systemRoot && core::StartsNoCase(value.c_str(), TEXT("%SYSTEMROOT%")) && !windows.empty())
        value = windows + value.substr(12);
    return value;
}

// A drive letter, a colon and a backslash, then parts that are neither
// empty (a trailing backslash aside), "." nor "..", without a stream, a
// wildcard or a character a file name cannot hold.
bool IsPlainLocalFolder(const Text& path) {
    if (path.size() < 3 || path.size() >= MAX_PATH) return false;
    const WCHAR drive = WCHAR(path[0] | 0x20);
    if (drive < TEXT('a') || drive > TEXT('z') || path[1] != TEXT(':') || path[2] != TEXT('\\')) return false;
    Text part;
    for (size_t i = 3; i <= path.size(); ++i) {
        const WCHAR c = i < path.size() ? path[i] : TEXT('\\');
        if (c == TEXT('\\') || c == TEXT('/')) {
            if (part.empty() && i != path.size()) return false;
            if (part == TEXT(".") || part == TEXT("..")) return false;
            part.clear();
            continue;
        }
        if (c < 0x20 || c == TEXT(':') || c == TEXT('*') || c == TEXT('?') || c == TEXT('"') || c == TEXT('<') ||
            c == TEXT('>') || c == TEXT('|'))
            return false;
        part.push_back(c);
    }
    return true;
}

bool FolderExists(const Text& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL WriteTextData(HANDLE printer, const WCHAR* name, const Text& value) {
    return SetPrinterDataW(printer, const_cast<WCHAR*>(name), REG_SZ,
                           reinterpret_cast<BYTE*>(const_cast<WCHAR*>(value.c_str())),
                           DWORD((value.size() + 1) * sizeof(WCHAR))) == ERROR_SUCCESS;
}

void WriteRegistryText(const WCHAR* name, const Text& value) {
    WriteDriverRegistry(name, value.c_str(), DWORD((value.size() + 1) * sizeof(WCHAR)));
}

// Another printer of this machine than `self` has its section in one of
// the shared files of the data folder: the name of the first, else "".
Text OtherPrinterWithDataIn(const WCHAR* folder, const WCHAR* self) {
    DWORD need = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &need, &count);
    if (!need) return Text();
    std::vector<BYTE> block(need);
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, block.data(), need, &need, &count)) return Text();
    const auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(block.data());
    for (DWORD i = 0; i < count; ++i) {
        const WCHAR* name = printers[i].pPrinterName;
        if (!name || !name[0] || (self && lstrcmpiW(name, self) == 0)) continue;
        for (const WCHAR* file : {TEXT("Marlit.ini"), TEXT("Brenic.ini"), TEXT("Tolvar.ini")}) {
            const Text path = Text(folder) + TEXT("\\") + file;
            WCHAR probe[4] = {};
            if (core::CheckFileExists(path.c_str()) && core::IniReadSection(name, probe, 4, path.c_str()) > 0)
                return name;
        }
    }
    return Text();
}

}  // namespace

int ApplyDataDirectoryKeys(HANDLE printer, const WCHAR* section, const WCHAR* file) {
    if (!section || !file || !core::CheckFileExists(file)) return 1;
    const Text value = ReadKey(file, section, TEXT("VDLXDirectory"), kAbsentMark, MAX_PATH);
    if (value != kAbsentMark) {
        // The folder is the data directory of every printer of the driver:
        // it moves only while no other printer keeps its data in the current
        // one (that printer would lose its lists).
        WCHAR current[MAX_PATH + 1] = {};
        const Text keeper = printer && core::GetDataDirOfPrinter(current, MAX_PATH, printer)
                                ? OtherPrinterWithDataIn(current, section)
                                : Text();
        Text folder = value.empty() ? Text() : ExpandFolderMacros(value, true);
        if (!value.empty() && !(IsPlainLocalFolder(folder) && FolderExists(folder))) {
            AddInstallLogLine(nullptr, "VDLXDirectory: refused, not an existing local folder");
        } else if (!keeper.empty()) {
            AddInstallLogLine(nullptr, "VDLXDirectory: refused, printer " + PrintableAscii(keeper) +
                                           " keeps its data in the current data directory");
        } else if (value.empty()) {
            WriteRegistryText(TEXT("_VDLXDirectory"), Text());
            AddInstallLogLine(nullptr, "VDLXDirectory: empty, the default data directory applies");
        } else {
            if (folder.back() != TEXT('\\')) folder.push_back(TEXT('\\'));
            if (folder.size() + kDataDirectoryReserve < MAX_PATH) {
                WriteRegistryText(TEXT("_VDLXDirectory"), folder + TEXT("_vdlx"));
                AddInstallLogLine(nullptr, "VDLXDirectory: the data directory is now " + PrintableAscii(folder) + "_vdlx");
            } else {
                AddInstallLogLine(nullptr, "VDLXDirectory: refused, the path is too long");
            }
        }
    }
    ClearReadOnly(file);
    if (value != kAbsentMark) WriteIniKeepingFileTime(section, TEXT("VDLXDirectory"), nullptr, file);

    const Text client = ReadKey(file, section, TEXT("VDLXDirectoryClient"), kAbsentMark, MAX_PATH);
    if (client != kAbsentMark) {
        if (printer && !core::IsPrinterConnection(printer) && IsPlainLocalFolder(client)) {
            WriteTextData(printer, TEXT("_VDLXDirectoryClient"), client);
            AddInstallLogLine(nullptr, "VDLXDirectoryClient: set");
        } else {
            AddInstallLogLine(nullptr, "VDLXDirectoryClient: refused");
        }
        WriteIniKeepingFileTime(section, TEXT("VDLXDirectoryClient"), nullptr, file);
    }
    return 1;
}

int ApplySpoolDirectory(const WCHAR* section, const WCHAR* file, PrinterContext* ctx) {
    if (!section || !file || !core::CheckFileExists(file)) return 1;
    const Text value = ReadKey(file, section, TEXT("SpoolDirectory"), kAbsentMark, MAX_PATH);
    const Text all = ReadKey(file, section, TEXT("SpoolDirectoryAll"), TEXT("OFF"), 32);
    const bool forAll = lstrcmpiW(all.c_str(), TEXT("ON")) == 0;
    if (value.empty()) {
        if (forAll) WriteRegistryText(TEXT("SpoolDirectory"), Text());
        AddInstallLogLine(nullptr, forAll ? "SpoolDirectory: emptied for every printer" : "SpoolDirectory: empty, ignored");
    } else if (value != kAbsentMark) {
        const Text folder = ExpandFolderMacros(value, false);
        if (IsPlainLocalFolder(folder) && FolderExists(folder) && folder.size() + kSpoolDirectoryReserve < MAX_PATH) {
            if (forAll) WriteRegistryText(TEXT("SpoolDirectory"), folder);
            else if (ctx) WriteTextData(ctx->printer, TEXT("SpoolDirectory"), folder);
            AddInstallLogLine(nullptr, std::string("SpoolDirectory: set for ") + (forAll ? "every printer" : "the printer"));
        } else {
            AddInstallLogLine(nullptr, "SpoolDirectory: refused, not an existing local folder");
        }
    }
    ClearReadOnly(file);
    if (value != kAbsentMark) WriteIniKeepingFileTime(section, TEXT("SpoolDirectory"), nullptr, file);
    if (ReadKey(file, section, TEXT("SpoolDirectoryAll"), kAbsentMark, 32) != kAbsentMark)
        WriteIniKeepingFileTime(section, TEXT("SpoolDirectoryAll"), nullptr, file);
    return 1;
}

PrinterInitialisationLock::PrinterInitialisationLock()
    : lock_(CreateMutexW(nullptr, FALSE, TEXT("Global\\VdlxPrinterInitialisation"))) {
    if (lock_) WaitForSingleObject(lock_, INFINITE);
}

PrinterInitialisationLock::~PrinterInitialisationLock() {
    if (lock_) {
        ReleaseMutex(lock_);
        CloseHandle(lock_);
    }
}

PrinterInitialisationScope::PrinterInitialisationScope() : previousFlag_(GetMachineInitialisation()) {
    core::LockSettingsFiles(nullptr);
    SetMachineInitialisation(1);
}

PrinterInitialisationScope::~PrinterInitialisationScope() {
    SetMachineInitialisation(previousFlag_);
    core::UnlockSettingsFiles(nullptr);
}

int InstallListedFiles(const WCHAR* driverIni, const WCHAR* section, PrinterContext* ctx) {
    if (!driverIni || !section || !ctx) return 1;
    const UINT count = core::IniReadInt(section, TEXT("NumInstallfiles"), 0xFFFF, driverIni);
    if (count == 0 || count >= 0xFFFF) return 1;
    WCHAR system[MAX_PATH + 1] = {};
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    for (UINT i = 1; i <= count; ++i) {
        WCHAR key[32] = {};
        wsprintfW(key, TEXT("Installfiles%u"), i);
        WCHAR path[MAX_PATH + 1] = {};
        if (!core::IniReadString(section, key, TEXT(""), path, MAX_PATH, driverIni) || !path[0]) continue;
        if (!ExpandStoredPathToSystemDir(path, MAX_PATH, ctx) || !path[0]) continue;
        // A listed file lands in the system directory or the driver's own
        // folders; a name that climbs out or points elsewhere is skipped.
        const bool inSystem = n && n < MAX_PATH && core::IsPathInside(path, system);
        if (!inSystem && !core::IsInDriverOrDataDirectory(path, ctx)) continue;
        core::SyncDriverFile(path, core::FileNamePart(path), 2, ctx);
    }
    return 1;
}

int InstallDriverDataFiles(PrinterContext* ctx, uint32_t flags) {
    if (!ctx) return 0;
    const WCHAR* language = core::GetContextLanguageSection(ctx);
    if (!language) return 0;
    const Text section = language;
    ExpandDefaultContainers(ctx);
    // The driver ini: named with a drive it is brought up to date in place;
    // otherwise it is used in the printer-driver directory (before Windows
    // 2000, from a copy in the system directory).
    const WCHAR* driverIniName = core::DefaultText(ctx, core::kDefDriverIniName);
    if (driverIniName && driverIniName[0]) {
        if (core::IsAbsolutePath(driverIniName)) core::SyncDriverFile(driverIniName, nullptr, 2, ctx);
        else if (!core::IsWindows2000OrLater()) core::InstallDriverFile(driverIniName, nullptr, 2, ctx);
    }
    if (const WCHAR* driverIni = core::GetDriverIniPath(ctx)) {
        const Text path = driverIni;
        InstallListedFiles(path.c_str(), section.c_str(), ctx);
    }
    WCHAR rst[MAX_PATH + 1] = {};
    if (GetDriverDefaultRst(rst, ctx)) {
        if (core::IsAbsolutePath(rst)) {
            core::SyncDriverFile(rst, nullptr, 2, ctx);
        } else if (!core::IsWindows2000OrLater()) {
            core::InstallDriverFile(rst, nullptr, 2, ctx);
            core::BuildSystemDirPath(rst, MAX_PATH, Text(rst).c_str());
        } else {
            core::BuildDriverDirPath(rst, MAX_PATH, Text(rst).c_str(), ctx->printer);
        }
        if (rst[0]) {
            core::InstallDefaultPresets(rst, section.c_str(), flags | core::kInstallSyncFromDriver, ctx, 0, nullptr);
            InstallDefaultQualityFiles(rst, section.c_str(), flags | core::kInstallSyncFromDriver, ctx);
        }
    }
    return 1;
}

int IsBatchInstallDoneInPrinterData(HANDLE printer) {
    BYTE value[4] = {};
    if (!core::ReadPrinterDataValue(printer, value, sizeof value, TEXT("BatchInstallDone"))) return 0;
    return (value[0] | value[1] | value[2] | value[3]) != 0;
}

namespace {

// While a printer initialisation runs on this thread, the printer-data done
// mark its steps ask for is kept here and written when the initialisation is
// over: the spooler's calls skip a printer with the mark, so it must not be
// there before everything it stands for is (a process killed half-way, a
// print-server sync that failed, leave a printer that is initialised again).
thread_local int* t_deferredDoneMark = nullptr;

void WriteDoneMark(HANDLE printer, int value) {
    const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    core::WritePrinterDataBinary(printer, bytes, sizeof bytes, TEXT("BatchInstallDone"));
}

// Defers the printer-data done mark for the length of a scope; value() is
// the last mark asked for (-1 none).
class DeferredDoneMark {
public:
    DeferredDoneMark() : outer_(t_deferredDoneMark) { t_deferredDoneMark = &value_; }
    ~DeferredDoneMark() { t_deferredDoneMark = outer_; }
    DeferredDoneMark(const DeferredDoneMark&) = delete;
    DeferredDoneMark& operator=(const DeferredDoneMark&) = delete;
    int value() const { return value_; }
    // The deferral ends here (the mark is written by the caller).
    void End() { t_deferredDoneMark = outer_; }

private:
    int* outer_;
    int value_ = -1;
};

}  // namespace

void MarkBatchInstallDone(const WCHAR* file, const WCHAR* section, int value, int withPrinterData, HANDLE printer) {
    if (file && section) core::IniWriteString(section, TEXT("BatchInstallDone"), value ? TEXT("1") : TEXT("0"), file);
    if (!withPrinterData) return;
    if (t_deferredDoneMark) *t_deferredDoneMark = value;
    else WriteDoneMark(printer, value);
}

namespace {

// Feature-module events of the initialisation: a connection's models may be
// registered (the pair {kind, register}); the printer was initialised.
constexpr uint32_t kEventRegisterModels = 49;
constexpr uint32_t kEventPrinterInitialised = 48;
// Job-control items written for a new connection.
constexpr uint32_t kConnectionItemBits = 0x409E;

const WCHAR* DriverVersionText(PrinterContext* ctx) {
    const WCHAR* v = core::DefaultText(ctx, core::kDefDriverVersionText);
    return v ? v : TEXT("");
}

// The context works on the machine's data directory (not a user's) for the
// length of a scope; its data-ini path is built afresh and put back after.
class MachineDataPaths {
public:
    explicit MachineDataPaths(PrinterContext* ctx) : w_(ctx->workArea), owner_(w_->owner), name_(w_->dataIniPathName) {
        std::memcpy(path_, w_->dataIniPath, sizeof path_);
        w_->owner |= core::kOwnerSharedDataPaths;
        w_->dataIniPathName = nullptr;
    }
    ~MachineDataPaths() {
        w_->owner = owner_;
        w_->dataIniPathName = name_;
        std::memcpy(w_->dataIniPath, path_, sizeof path_);
    }
    MachineDataPaths(const MachineDataPaths&) = delete;
    MachineDataPaths& operator=(const MachineDataPaths&) = delete;

private:
    core::ContextWorkArea* w_;
    uint32_t owner_;
    const WCHAR* name_;
    WCHAR path_[sizeof(core::ContextWorkArea::dataIniPath) / sizeof(WCHAR)];
};

// A registry or printer-data folder value names an existing folder.
bool RedirectedFolderExists(const Text& value) { return !value.empty() && FolderExists(value); }

Text ReadDataText(HANDLE printer, const WCHAR* name) {
    WCHAR value[MAX_PATH + 1] = {};
    if (!core::ReadPrinterDataText(printer, reinterpret_cast<BYTE*>(value), sizeof value - sizeof(WCHAR), name))
        return Text();
    return value;
}

// The printer's data moves to a folder of its own (a connection's client
// folder, or a machine folder named in the registry): its sections in the
// default folder at the system drive's root go. Other printers keep theirs.
void LeaveDefaultDataFolder(PrinterContext* ctx, int kind, bool repeat) {
    if (!core::GetSettingValue(ctx, sid::wdmCustomFunc1) && !core::GetSettingValue(ctx, sid::rdmHidden2Func7)) return;
    bool moved = false;
    if (kind == kInitConnection && !repeat) {
        moved = RedirectedFolderExists(ReadDataText(ctx->printer, TEXT("_VDLXDirectoryClient")));
    } else if (kind == kInitFirstDefault) {
        WCHAR value[MAX_PATH + 1] = {};
        moved = core::ReadDriverRegistryValue(TEXT("_VDLXDirectory"), reinterpret_cast<BYTE*>(value),
                                              sizeof value - sizeof(WCHAR)) &&
                value[0] != 0;
    }
    if (moved) RemovePrinterFromSystemDriveWorkFolder(ctx);
}

// The steps of a successful data-file installation (kinds as InitializePrinter's).
void AfterDataFiles(PrinterContext* ctx, int kind, bool repeat, bool packPending) {
    JobControlSync(ctx);
    if (kind == kInitConnection && !repeat) {
        JobControlConnect(ctx);
        JobControlWriteItems(ctx, kConnectionItemBits);
        JobControlDisconnect(ctx);
    }
    const bool batchSession = HasPrinterBatchSettings(ctx);
    if (batchSession) JobControlConnect(ctx);
    // The installation ini's batch settings for the printer, else the
    // driver's default settings file.
    if (!RunBatchInstallation(ctx, kind, repeat ? 1 : 0)) packPending = false;
    WriteDefaultKeys(ctx, 0, nullptr);
    const WCHAR* dataIni = core::GetDataIniPath(ctx);
    const WCHAR* name = core::GetPrinterName(ctx);
    if (dataIni && name) {
        const Text file = dataIni, section = name;
        if (packPending) core::IniWriteString(section.c_str(), TEXT("PackInstallDone"), TEXT("1"), file.c_str());
        if (kind == kInitConnection && !repeat)
            core::IniWriteString(section.c_str(), TEXT("DrvInstVersion"), DriverVersionText(ctx), file.c_str());
    }
    if (kind == kInitFirstDefault || kind == kInitMachine) {
        if (!core::IsRemotePrinter(ctx)) RegisterModels(ctx);
    } else if (kind == kInitConnection) {
        int32_t pair[2] = {kind, 0};
        core::DispatchModuleEvent(ctx, kEventRegisterModels, pair);
        if (pair[1] == 1) RegisterModels(ctx);
    }
    if (batchSession) JobControlDisconnect(ctx);
}

// Kinds 0 and 1: what the printer's data holds for every later context.
void StoreMachinePrinterData(HANDLE printer, PrinterContext* ctx) {
    core::QueryPrintNotification(ctx, 0);
    // The user information (the store never writes a password or the
    // network key), the user code among it.
    StoreUserInfoItems(ctx, core::kJobUserInfoItems);
    // The printer's data gets the font tables: through the port monitor only
    // the model's defaults, else the printer-level settings and the model's
    // tables as the printer's own.
    if (core::GetPortMonitorBidiState(ctx) == 1) SaveDefaultFontTables(printer, ctx);
    else InitPrinterSettingsData(printer, ctx);
    if (core::IsDefaultLocked(ctx) && ctx->devmode && ctx->workArea) {
        core::ContextWorkArea* w = ctx->workArea;
        if (!w->lockDefaultImage) w->lockDefaultImage = static_cast<BYTE*>(core::AllocZeroed(core::kDevmodeWorkSize));
        if (w->lockDefaultImage) {
            std::memcpy(w->lockDefaultImage, ctx->devmode, core::kDevmodeWorkSize);
            core::WriteLockDefaultData(printer, ctx);
        }
    }
    WriteDriverFileNames(printer, ctx);
    core::WriteBidiFlag(printer, 0, ctx);
    core::WriteBidiExFlag(printer, 0, ctx);
    core::WriteBidiFunc(printer, 0, ctx);
}

// A printer of that name is installed on this machine.
bool PrinterExistsNamed(const WCHAR* name) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(const_cast<LPWSTR>(name), &printer, &defaults) || !printer) return false;
    ClosePrinter(printer);
    return true;
}

}  // namespace

int RepairRenamedPrinter(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    HANDLE printer = ctx->printer;
    if (core::IsRemotePrinter(ctx) || HasClientNamePrinterData(printer) || IsFileSyncServerPrinter(printer)) return 0;
    const WCHAR* current = core::GetPrinterName(ctx);
    if (!current || !current[0]) return 0;
    const Text name = current;
    WCHAR stored[kPrinterNameDataBytes / sizeof(WCHAR) + 1] = {};
    const bool known = ReadPrinterNameData(printer, stored) != FALSE;
    if (known && lstrcmpiW(stored, name.c_str()) == 0) return 0;
    {
        core::SettingsFilesLockScope lock(nullptr);
        MachineDataPaths machine(ctx);
        // The printer's own sections under its old name (its lists and
        // defaults, its bidirectional state, its first-use values and user
        // code) go to the new name. They are copied, not moved, while a
        // printer of the old name exists (a printer copied from it).
        bool listsCarried = false, firstUseCarried = false;
        if (known && stored[0]) {
            const bool move = !PrinterExistsNamed(stored);
            WCHAR file[MAX_PATH + 1] = {};
            if (const WCHAR* dataIni = core::GetDataIniPath(ctx)) {
                const Text path = dataIni;
                listsCarried = CarryIniSection(path.c_str(), stored, name.c_str(), move) != 0;
            }
            if (core::GetBidiFilePath(file, MAX_PATH, ctx) && file[0])
                CarryIniSection(file, stored, name.c_str(), move);
            file[0] = 0;
            core::BuildDataDirPath(file, MAX_PATH, TEXT("Tolvar.ini"), ctx);
            if (file[0]) firstUseCarried = CarryIniSection(file, stored, name.c_str(), move) != 0;
        }
        WriteDefaultKeys(ctx, 0, nullptr);
        // The driver's default lists and first-use values only for a printer
        // that brought none: installing the default lists empties the preset
        // list, and the saved first-use values would be the context's.
        if (!listsCarried) InstallDriverDefaultSettings(16, kDefaultSettingsAfterRename, ctx);
        RepairUserListEntries(ctx);
        if (!firstUseCarried) SaveFirstUseValues(ctx);
    }
    if (!StampInstall(printer, kStampPrinterEvent, kStampMachineFirst)) return 0;
    WritePrinterNameData(printer);
    WriteDriverNameData(printer);
    return 1;
}

int FirstUseDevmode(HANDLE printer, BYTE* output) {
    if (!output) return 0;
    PrinterContext* ctx = CreateContextMode(
        printer, nullptr, nullptr, uint16_t(1 | core::kContextNoMutex | core::kContextNoAdminTest),
        core::kOwnerUserInterface);
    if (!ctx) return 0;
    int ok = 0;
    if (ctx->devmode) {
        core::SetSettingValue(ctx, sid::rdmOSKind, core::IsWindows2000OrLater() ? 2 : 1);
        ApplyFirstUseValues(ctx);
        InitContextModelFlags(ctx);
        std::memcpy(output, ctx->devmode, core::kDevmodeTotalSize);
        ok = 1;
    }
    DestroyContextCore(ctx, core::kReleaseDestroyKeepFonts);
    return ok;
}

int InitializePrinter(HANDLE printer, BYTE* output, int kind) {
    // Kind 6 repeats a connection's initialisation for a user, kind 7 is a
    // terminal-server user's first use: both run as kind 2 with fewer steps.
    const bool repeat = kind == kInitUserRepeat;
    const bool firstUser = kind == kInitFirstUser;
    if (repeat || firstUser) kind = kInitConnection;
    const uint16_t openKind = kind == kInitMachine ? 3 : 1;
    uint16_t flags = uint16_t(openKind | core::kContextNoMutex | core::kContextNoAdminTest);
    if (kind == kInitBatchConversion) flags |= core::kContextLoadPrinterData;
    PrinterContext* ctx = CreateContextMode(printer, nullptr, nullptr, flags, core::kOwnerUserInterface);
    if (!ctx) return 0;
    DeferredDoneMark doneMark;
    if (kind == kInitBatchConversion) kind = kInitFirstDefault;
    const bool win2000 = core::IsWindows2000OrLater() != 0;
    // The data-directory keys of the driver ini, then of the installation ini.
    if (const WCHAR* name = core::GetPrinterName(ctx)) {
        const Text section = name;
        if (const WCHAR* driverIni = core::GetDriverIniPath(ctx)) {
            const Text path = driverIni;
            ApplyDataDirectoryKeys(printer, section.c_str(), path.c_str());
        }
        if (const WCHAR* installIni = GetInstallIniPath(ctx)) {
            const Text path = installIni;
            ApplyDataDirectoryKeys(printer, section.c_str(), path.c_str());
        }
    }
    if (win2000) CreateDataDirectoryOfPrinter(printer);
    core::SetSettingValue(ctx, sid::wdmCustomFunc1, core::GetFeatureDefault(sid::wdmCustomFunc1, ctx));
    core::SaveSettingsToStore(printer, ctx, 2, core::kSaveCustomFunctions);
    if (win2000) LeaveDefaultDataFolder(ctx, kind, repeat);
    bool packPending = HasBatchSettingsForName(core::GetPrinterName(ctx));
    {
        // Installer programs run without the settings-file mutex: one that
        // hangs until its time limit keeps no other process waiting. The
        // callers' initialisation lock keeps a second initialisation out.
        core::SettingsFilesReleasedScope released;
        RunInstallerPrograms(ctx);
    }
    core::SetSettingValue(ctx, sid::rdmOSKind, win2000 ? 2 : 1);
    if (kind != kInitConnection) WriteHelpFileNameData(ctx);
    ApplyFirstUseValues(ctx);
    // The driver's custom sizes and stamps into the printer's data ini.
    CopyDriverIniDefaults(printer, 1, ctx, kDefaultsToMachineDataIni);
    if (kind != kInitConnection) {
        WritePrinterNameData(printer);
        WriteDriverNameData(printer);
        EnsureFontTables(printer, ctx);
    }
    core::ClearBidiSettingsFile(ctx);
    if (InstallDriverDataFiles(ctx, 0)) AfterDataFiles(ctx, kind, repeat, packPending);
    // Entries of those lists with a missing value rebuilt.
    RepairUserListEntries(ctx);
    core::DispatchModuleEvent(ctx, kEventPrinterInitialised, nullptr);
    if (kind == kInitFirstDefault || kind == kInitMachine) StoreMachinePrinterData(printer, ctx);
    if (!repeat) WriteLogFileNameData(kind != kInitConnection, ctx);
    if (kind == kInitFirstDefault && output && ctx->devmode) {
        InitContextModelFlags(ctx);
        std::memcpy(output, ctx->devmode, core::kDevmodeTotalSize);
    }
    SecureDataDirectory(ctx);
    // On a terminal server the printer's configuration comes from its print
    // server; a connection already synced registers with the server once, at
    // its own initialisation: not again for each user, nor at a user's first
    // use.
    if (kind == kInitMachine) RunServerConfigSync(kServerSyncFeature, 0, ctx);
    else if (kind == kInitConnection && !repeat && !firstUser && core::GetPortMonitorBidiState(ctx) == 1)
        RegisterServerClient(ctx);
    if (kind == kInitConnection && !repeat && core::IsRemotePrinter(ctx)) {
        core::LoadAdminLockBytes(printer, ctx);
        core::ApplyAdminLocks(printer, ctx);
        core::DispatchModuleEvent(ctx, core::kEventWriteResolutionLock, nullptr);
        core::DispatchModuleEvent(ctx, core::kEventWriteLocksToFiles, nullptr);
    }
    // The printer's first use is done: a later default device mode or
    // printer initialisation does not run it again. The mark comes last, so
    // a printer with the mark has everything above. (A print-server sync
    // that failed keeps its own marks unwritten and is tried again.)
    doneMark.End();
    if (kind != kInitConnection) {
        MarkBatchInstallDone(core::GetDataIniPath(ctx), core::GetPrinterName(ctx), 1, 1, printer);
    } else if (doneMark.value() >= 0) {
        WriteDoneMark(printer, doneMark.value());
    }
    DestroyContextCore(ctx, core::kReleaseDestroyKeepFonts);
    return 1;
}

int RunFirstUseIfNeverInitialised(LPWSTR printerName) {
    if (!printerName || !printerName[0]) return 0;
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(printerName, &printer, &all) || !printer) return 0;
    auto neverInitialised = [&] {
        WCHAR stored[kPrinterNameDataBytes / sizeof(WCHAR) + 1] = {};
        return !core::IsPrinterConnection(printer) && !IsBatchInstallDoneInPrinterData(printer) &&
               !ReadPrinterNameData(printer, stored);
    };
    int ran = 0;
    if (neverInitialised()) {
        {
            PrinterInitialisationScope scope;
            if (neverInitialised()) {
                // The printer event's initialisation; with batch settings
                // waiting, the default device mode's, which applies them.
                if (HasBatchSettingsForPrinterHandle(printer)) {
                    std::vector<BYTE> scratch(core::kDevmodeTotalSize, 0);
                    ran = InitializePrinter(printer, scratch.data(), kInitFirstDefault);
                } else {
                    ran = InitializePrinter(printer, nullptr, kInitMachine);
                }
            }
        }
        if (ran) StampInstall(printer, kStampPrinterEvent, kStampMachine);
    }
    ClosePrinter(printer);
    return ran;
}

NamedPrinterForCall::NamedPrinterForCall(HANDLE* field, LPWSTR name) : field_(field) {
    if (!field || *field || !name || !name[0]) return;
    RunFirstUseIfNeverInitialised(name);
    PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (OpenPrinterW(name, &opened_, &use) && opened_) *field = opened_;
    else opened_ = nullptr;
}

NamedPrinterForCall::~NamedPrinterForCall() {
    if (!opened_) return;
    if (*field_ == opened_) *field_ = nullptr;
    ClosePrinter(opened_);
}

int SyncInitialisedPrinter(HANDLE printer) {
    PrinterContext* ctx = CreateContextMode(
        printer, nullptr, nullptr, uint16_t(3 | core::kContextNoMutex | core::kContextNoAdminTest),
        core::kOwnerUserInterface);
    if (!ctx) return 0;
    const int synced = RunServerConfigSync(kServerSyncFeature, 0, ctx);
    DestroyContextCore(ctx, core::kReleaseDestroyKeepFonts);
    return synced;
}

}  // namespace ui
