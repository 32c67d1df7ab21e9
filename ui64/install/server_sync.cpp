// The print-server configuration sync (see server_sync.h).
#include "ui64/install/server_sync.h"

#include <cstring>
#include <string>

#include "common/context/build_switches.h"
#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/context/strings.h"
#include "common/devcomm/bidi_files.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/public_fields.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "ui64/features/settings_files_ui.h"
#include "ui64/install/install_files.h"
#include "ui64/install/user_data_check.h"
#include "ui64/install/user_list_migration.h"

namespace ui {

using core::PrinterContext;

namespace {

using Text = std::basic_string<WCHAR>;

constexpr DWORD kPathChars = 260;
constexpr DWORD kServerPrinterBytes = core::kServerNameChars * sizeof(WCHAR);  // 520
constexpr WCHAR kConvertEntry[] = TEXT("DrvConvertDevMode");
constexpr WCHAR kHalvoSection[] = TEXT("halvo");
constexpr WCHAR kHalvoFlag[] = TEXT("HalvoFlg");
constexpr int kQualityListLimit = 64;

// ---- the library --------------------------------------------------------------------------

// The entry points in the order of the block.
constexpr const char* kEntryNames[core::kServerLibraryEntryCount] = {
    "ZMRegFileGetSize",      "ZMRegFileGetData",     "ZMGetPrinterData",        "ZMGetPrinterDataSize",
    "ZMDevmode",             "ZMDevmodeSize",        "ZMSetDevmode",            "ZMSaveDevmodeClear",
    "ZMGetDataFile",         "ZMPrintConfigDisConnect", "ZMPrintConfigConnect", "ZMPrintConfigConnectEx",
    "ZMSaveInformationClear", "ZMClientOSType",      "ZMGetServerType"};

// The entry-point fields of the block, in the same order.
void** EntrySlot(ServerConfigLibrary* b, int i) {
    void** slots[core::kServerLibraryEntryCount] = {
        reinterpret_cast<void**>(&b->regFileGetSize),   &b->regFileGetData,
        reinterpret_cast<void**>(&b->getPrinterData),   reinterpret_cast<void**>(&b->getPrinterDataSize),
        reinterpret_cast<void**>(&b->devmode),          reinterpret_cast<void**>(&b->devmodeSize),
        reinterpret_cast<void**>(&b->setDevmode),       &b->saveDevmodeClear,
        reinterpret_cast<void**>(&b->getDataFile),      reinterpret_cast<void**>(&b->disconnect),
        &b->connect,                                    reinterpret_cast<void**>(&b->connectEx),
        reinterpret_cast<void**>(&b->saveInformationClear), reinterpret_cast<void**>(&b->clientOsType),
        reinterpret_cast<void**>(&b->getServerType)};
    return slots[i];
}

bool LoadFromPath(ServerConfigLibrary* block, const WCHAR* path) {
    if (!block) return false;
    std::memset(block, 0, sizeof *block);
    if (!path || !path[0]) return false;
    block->module = LoadLibraryW(path);
    if (!block->module) return false;
    for (int i = 0; i < core::kServerLibraryEntryCount; ++i) {
        FARPROC proc = GetProcAddress(block->module, kEntryNames[i]);
        if (!proc) {
            FreeServerConfigLibrary(block);
            return false;
        }
        *EntrySlot(block, i) = reinterpret_cast<void*>(proc);
    }
    return true;
}

// The library's full path (system directory); 0 when it cannot be named.
int LibraryPath(WCHAR* path, PrinterContext* ctx) {
    path[0] = 0;
    return core::GetPortMonitorDllPath(path, kPathChars, ctx) && path[0] ? 1 : 0;
}

// A library loaded for one use and freed on every way out.
struct LoadedLibrary {
    ServerConfigLibrary* block;
    bool loaded = false;
    LoadedLibrary() : block(static_cast<ServerConfigLibrary*>(core::AllocZeroed(sizeof(ServerConfigLibrary)))) {}
    ~LoadedLibrary() {
        if (block) {
            FreeServerConfigLibrary(block);
            core::FreeMemory(block);
        }
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
};

// ---- text ---------------------------------------------------------------------------------

// Wide text to the ANSI code page; false when a character has no ANSI form
// or the text with its terminator does not fit.
bool ToAnsiExactly(char* out, int capacity, const WCHAR* text) {
    out[0] = 0;
    if (!text) return false;
    const int length = int(core::WideLength(text));
    if (length == 0) return true;
    BOOL lossy = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, length, out, capacity - 1, nullptr, &lossy);
    if (n <= 0 || lossy) {
        out[0] = 0;
        return false;
    }
    out[n] = 0;
    return true;
}

// A file name part from the server: non-empty, neither "." nor "..", without
// a stream, a wildcard or a character a file name cannot hold.
bool IsPlainFileName(const WCHAR* name) {
    if (!name || !name[0]) return false;
    if (lstrcmpW(name, TEXT(".")) == 0 || lstrcmpW(name, TEXT("..")) == 0) return false;
    for (const WCHAR* p = name; *p; ++p) {
        const WCHAR c = *p;
        if (c < 0x20 || c == TEXT(':') || c == TEXT('*') || c == TEXT('?') || c == TEXT('"') || c == TEXT('<') ||
            c == TEXT('>') || c == TEXT('|') || c == TEXT('\\') || c == TEXT('/'))
            return false;
    }
    return true;
}

Text ReadText(const WCHAR* file, const WCHAR* section, const WCHAR* key) {
    WCHAR value[kPathChars + 1] = {};
    core::IniReadString(section, key, TEXT(""), value, kPathChars, file);
    return Text(value);
}

// A count from a file, held to 0 .. limit.
int ReadCount(const WCHAR* file, const WCHAR* section, const WCHAR* key, int limit) {
    const int n = int(core::IniReadInt(section, key, 0, file));
    return n < 0 ? 0 : n > limit ? limit : n;
}

// ---- the printer's values -----------------------------------------------------------------

bool ReadDword(HANDLE printer, const WCHAR* name, DWORD* value) {
    BYTE bytes[4] = {};
    if (!core::ReadPrinterDataValue(printer, bytes, 4, name)) return false;
    *value = core::ReadLe32(bytes);
    return true;
}

void WriteDword(HANDLE printer, const WCHAR* name, DWORD value) {
    const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    core::WritePrinterDataBinary(printer, bytes, 4, name);
}

// ---- the server's answers -----------------------------------------------------------------

// ZMGetServerType for the local printer name: the type's low byte, the
// server printer name (terminated whatever the library left) and the server
// reference.
BYTE AskServerType(ServerConfigLibrary* b, const WCHAR* localName) {
    const int answer = b->getServerType(localName, kServerPrinterBytes, core::kServerReferenceBytes,
                                        b->serverPrinter, b->serverReference);
    b->serverPrinter[core::kServerNameChars - 1] = 0;
    b->serverReference[core::kServerReferenceBytes - 1] = 0;
    return BYTE(answer & 0xFF);
}

// The server printer name becomes a section of the downloaded files and the
// text the library is given: it must be one ini line and convert to ANSI.
bool TakeServerPrinterName(ServerConfigLibrary* b) {
    if (!b->serverPrinter[0] || !core::IsIniSectionText(b->serverPrinter)) return false;
    return ToAnsiExactly(b->printerText, int(sizeof b->printerText), b->serverPrinter);
}

// One use of the library for the context's printer: its local name kept and
// the library loaded (b null when either failed), freed on every way out.
struct LibraryUse {
    Text local;
    LoadedLibrary lib;
    ServerConfigLibrary* b = nullptr;
    explicit LibraryUse(PrinterContext* ctx) {
        const WCHAR* name = ctx ? core::GetPrinterName(ctx) : nullptr;
        if (!name || !name[0] || !lib.block) return;
        local = name;
        if (LoadServerConfigLibrary(lib.block, ctx)) b = lib.block;
    }
    // The server type of a sync: 17 or 18 (19 is taken as 17 and sets
    // clearOnly), with the server printer name taken; 0 for any other type
    // or a server printer name that cannot be used.
    BYTE SyncType(bool* clearOnly) {
        BYTE type = AskServerType(b, local.c_str());
        *clearOnly = type == kServerTypeClearOnly;
        if (*clearOnly) type = kServerTypeFiles;
        if (type != kServerTypeFiles && type != kServerTypeDevmode) return 0;
        b->serverType = type;
        return TakeServerPrinterName(b) ? type : 0;
    }
};

void Disconnect(ServerConfigLibrary* b, int* result) {
    if (!b->session) return;
    if (b->disconnect(b->session, b->connectionBlock, b->serverType) != 0) *result = 0;
    b->session = nullptr;
}

// The user-interface module's full path for ZMSetDevmode: the server calls
// DrvConvertDevMode in it, so it is the driver's configuration module (the
// file that exports that entry), taken from the driver record and placed in
// the printer-driver directory.
bool ModulePath(WCHAR* out, DWORD size, PrinterContext* ctx) {
    out[0] = 0;
    const WCHAR* dir = core::GetDriverDirectory(ctx);
    if (!dir || !dir[0]) return false;
    Text path(dir);
    BYTE* record = core::GetPrinterDriverInfo(ctx->printer, 2);
    Text name;
    if (record) {
        const WCHAR* config = reinterpret_cast<const DRIVER_INFO_2W*>(record)->pConfigFile;
        if (config && core::FileNamePart(config)) name = core::FileNamePart(config);
        core::FreeMemory(record);
    }
    if (!IsPlainFileName(name.c_str())) return false;
    if (path.back() != TEXT('\\')) path.push_back(TEXT('\\'));
    path += name;
    if (path.size() >= size) return false;
    std::memcpy(out, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    return true;
}

// ---- the download table -------------------------------------------------------------------

using ApplyProc = int (*)(const WCHAR* path, ServerConfigLibrary* block, PrinterContext* ctx);

int ApplyBidiFile(const WCHAR* path, ServerConfigLibrary* block, PrinterContext* ctx) {
    return core::ApplyDownloadedBidiFile(path, block->serverPrinter, ctx);
}

struct ServerDownloadEntry {
    const WCHAR* fileName;
    const WCHAR* format2000;  // server of Windows 2000 and later (major above 4)
    const WCHAR* formatNt;    // older Windows NT server
    const WCHAR* format9x;    // Windows 9x server (platform id 1)
    ApplyProc apply;
};

constexpr ServerDownloadEntry kDownloadTable[] = {
    {core::kBidiFileName, TEXT("%%SystemDrive%%\\_vdlx\\%ws"), TEXT("%%SystemRoot%%\\%ws"),
     TEXT("%%SystemRoot%%\\%ws"), ApplyBidiFile},
};

const WCHAR* SourceFormat(const ServerDownloadEntry& row, const OSVERSIONINFOW& version) {
    if (version.dwMajorVersion > 4) return row.format2000;
    if (version.dwPlatformId == 1) return row.format9x;
    return row.formatNt;
}

// The format with its one "%ws" filled and "%%" made "%"; false when the
// result does not fit.
bool FormatSource(WCHAR* out, DWORD size, const WCHAR* format, const WCHAR* name) {
    Text text;
    for (const WCHAR* p = format; *p; ++p) {
        if (p[0] == TEXT('%') && p[1] == TEXT('%')) {
            text.push_back(TEXT('%'));
            ++p;
        } else if (p[0] == TEXT('%') && p[1] == TEXT('w') && p[2] == TEXT('s')) {
            text += name;
            p += 2;
        } else {
            text.push_back(*p);
        }
    }
    if (text.size() >= size) return false;
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return true;
}

// The download folder plus a file name; false when it does not fit.
bool InFolder(WCHAR* out, const WCHAR* folder, const WCHAR* name) {
    const Text path = Text(folder) + TEXT("\\") + name;
    if (path.size() >= kPathChars) return false;
    std::memcpy(out, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    return true;
}

// The downloaded data ini; false when it cannot be named.
bool DownloadedDataIni(WCHAR* out, PrinterContext* ctx) {
    WCHAR folder[kPathChars + 1] = {};
    const WCHAR* ini = core::GetDataIniPath(ctx);
    const WCHAR* name = ini ? core::FileNamePart(ini) : nullptr;
    return name && IsPlainFileName(name) && GetPrinterDownloadFolder(folder, kPathChars, ctx) &&
           InFolder(out, folder, name);
}

// The size of a local file, or -1.
long long LocalFileSize(const WCHAR* path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return -1;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool MakeEmptyFile(const WCHAR* path) {
    DeleteFileW(path);
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

// Downloads the list entries ("<base>%d" below "<countKey>") the downloaded
// data ini names for the server printer. 1 done, 0 failed, 2 an entry
// without a backslash ended every remaining download.
int DownloadListFiles(ServerConfigLibrary* b, const WCHAR* dataIni, const WCHAR* folder, const WCHAR* countKey,
                      const WCHAR* base, int limit, PrinterContext* ctx) {
    const int count = ReadCount(dataIni, b->serverPrinter, countKey, limit);
    for (int i = 0; i < count; ++i) {
        WCHAR key[48];
        wsprintfW(key, TEXT("%s%d"), base, i);
        const Text source = ReadText(dataIni, b->serverPrinter, key);
        const WCHAR* name = core::FileNamePart(source.c_str());
        if (source.find(TEXT('\\')) == Text::npos) return 2;
        WCHAR target[kPathChars + 1] = {};
        if (!IsPlainFileName(name) || !InFolder(target, folder, name)) return 0;
        if (!DownloadServerFile(b, source.c_str(), target, ctx)) return 0;
    }
    return 1;
}

// ---- the merge ----------------------------------------------------------------------------

// A device mode whose public and private sizes add up to this module's.
bool OwnSizes(const BYTE* dm) {
    const size_t claimed = size_t(core::ReadLe16(dm + core::dmo::Size)) + core::ReadLe16(dm + core::dmo::DriverExtra);
    return claimed == size_t(core::kDevmodeTotalSize);
}

bool SamePath(const WCHAR* a, const WCHAR* b) { return a && b && lstrcmpiW(a, b) == 0; }

// The context's data directory: the folder of the data ini it uses.
Text ContextDataFolder(PrinterContext* ctx) {
    const WCHAR* ini = core::GetDataIniPath(ctx);
    if (!ini || !ini[0]) return Text();
    Text path(ini);
    const size_t cut = path.find_last_of(TEXT("\\/"));
    return cut == Text::npos ? Text() : path.substr(0, cut);
}

// One list (presets or qualities) from the downloaded data ini into the
// printer's section of the context's data ini: each entry pointing into the
// context's data directory, its name (and comment) keys copied. An entry
// whose file was not downloaded (no backslash, no plain file name) ends the
// list there, as it ended the download. The caller holds the mutex.
void MergeList(const WCHAR* downloaded, const WCHAR* local, const WCHAR* serverPrinter, const WCHAR* section,
               const Text& folder, const WCHAR* countKey, bool presets, int limit) {
    const int count = ReadCount(downloaded, serverPrinter, countKey, limit);
    int taken = 0;
    for (; taken < count; ++taken) {
        WCHAR key[48], nameKey[48], commentKey[48];
        if (presets) {
            core::FormatPresetKey(key, taken, 0);
            core::FormatPresetKey(nameKey, taken, 1);
            core::FormatPresetKey(commentKey, taken, 2);
        } else {
            core::FormatQualityKey(key, taken);
            wsprintfW(nameKey, TEXT("%sName"), key);
        }
        const Text source = ReadText(downloaded, serverPrinter, key);
        const WCHAR* name = core::FileNamePart(source.c_str());
        const Text path = folder + TEXT("\\") + (name ? name : TEXT(""));
        if (source.find(TEXT('\\')) == Text::npos || !IsPlainFileName(name) || path.size() >= kPathChars) break;
        core::IniWriteString(section, key, path.c_str(), local);
        core::IniWriteString(section, nameKey, ReadText(downloaded, serverPrinter, nameKey).c_str(), local);
        if (presets)
            core::IniWriteString(section, commentKey, ReadText(downloaded, serverPrinter, commentKey).c_str(), local);
    }
    WCHAR text[16];
    wsprintfW(text, TEXT("%d"), taken);
    core::IniWriteString(section, countKey, text, local);
}

// The downloaded file of a listed entry (download folder plus the entry's
// file name); false when the entry names none.
bool DownloadedFileOf(const WCHAR* entryPath, const WCHAR* folder, WCHAR* out) {
    const WCHAR* name = core::FileNamePart(entryPath);
    return IsPlainFileName(name) && InFolder(out, folder, name);
}

}  // namespace

// ---- the library ----------------------------------------------------------------------------

bool LoadServerConfigLibrary(ServerConfigLibrary* block, PrinterContext* ctx) {
    WCHAR path[kPathChars + 1] = {};
    if (block) std::memset(block, 0, sizeof *block);
    return LibraryPath(path, ctx) && LoadFromPath(block, path);
}

bool LoadServerConfigLibraryOfPrinter(ServerConfigLibrary* block, HANDLE) {
    return LoadServerConfigLibrary(block, nullptr);
}

void FreeServerConfigLibrary(ServerConfigLibrary* block) {
    if (!block || !block->module) return;
    FreeLibrary(block->module);
    block->module = nullptr;
}

int IsServerSyncAvailable(PrinterContext* ctx) {
    return ctx && core::IsTerminalServer(ctx->printer) && core::IsPortMonitorBidiAvailable(ctx) ? 1 : 0;
}

int IsServerSyncAvailableForPrinter(HANDLE printer) {
    return core::IsTerminalServer(printer) && core::IsPortMonitorBidiAvailable(nullptr) ? 1 : 0;
}

int IsServerSyncDue(HANDLE printer) {
    if (!core::IsFeatureEnabled(core::kSwitchPendraPortMonitor) || !IsServerSyncAvailableForPrinter(printer)) return 0;
    DWORD connection = 0;
    return ReadDword(printer, TEXT("HalvoConnection"), &connection) && connection == 1 ? 0 : 1;
}

int GetServerTypeOfPrinter(HANDLE printer, const WCHAR* name, BYTE* type) {
    if (!name || !type || !IsServerSyncAvailableForPrinter(printer)) return 0;
    LoadedLibrary lib;
    if (!lib.block || !LoadServerConfigLibraryOfPrinter(lib.block, printer)) return 0;
    *type = AskServerType(lib.block, name);
    return 1;
}

// ---- the sync -------------------------------------------------------------------------------

int RunServerConfigSync(int feature, int, PrinterContext* ctx) {
    if (feature != kServerSyncFeature || !core::IsFeatureEnabled(core::kSwitchPendraPortMonitor)) return 0;
    return SyncServerConfiguration(ctx);
}

int SyncServerConfiguration(PrinterContext* ctx) {
    if (!ctx) return 0;
    const int state = core::GetPortMonitorBidiState(ctx);
    if (state == 0) return 0;
    if (state == 1) return 1;
    if (!DownloadServerConfiguration(ctx)) return 0;
    WriteDword(ctx->printer, TEXT("HalvoConnection"), 1);
    WriteDword(ctx->printer, TEXT("HalvoIni"), 1);
    return 1;
}

int DownloadServerConfiguration(PrinterContext* ctx) {
    LibraryUse use(ctx);
    ServerConfigLibrary* b = use.b;
    if (!b) return 0;
    const Text& local = use.local;
    int result = 0;
    bool clearOnly = false;
    const BYTE type = use.SyncType(&clearOnly);
    if (!type) return 0;
    if (b->saveInformationClear(local.c_str(), type) == 0 && !clearOnly) {
        DWORD connectValue = 0;
        void* connection = nullptr;
        if (b->connectEx(type, &connection, b->connectionBlock, b->serverReference, &connectValue) == 0) {
            b->session = connection;
            b->serverVersion.dwOSVersionInfoSize = sizeof b->serverVersion;
            if (b->clientOsType(b->session, type, &b->serverVersion) == 0 && DownloadServerFiles(b, ctx))
                result = LoadServerPrinterData(b, ctx);
        }
    }
    Disconnect(b, &result);
    if (result) {
        WCHAR module[kPathChars + 1] = {};
        if (!ModulePath(module, kPathChars, ctx) ||
            b->setDevmode(type, local.c_str(), module, kConvertEntry, 0, 0) != 0)
            result = 0;
    }
    if (result) {
        WCHAR dataIni[kPathChars + 1] = {};
        if (!DownloadedDataIni(dataIni, ctx) || !core::IniWriteString(kHalvoSection, kHalvoFlag, TEXT("1"), dataIni))
            result = 0;
    }
    return result;
}

int DownloadServerFiles(ServerConfigLibrary* b, PrinterContext* ctx) {
    if (!b || !ctx) return 0;
    WCHAR folder[kPathChars + 1] = {};
    if (!GetPrinterDownloadFolder(folder, kPathChars, ctx)) return 0;
    if (!CreateDataDirectory(ctx) || !EnsureDirectory(folder)) return 0;
    SetDataDirectoryAccess(folder, kSecurePathOnly);

    const WCHAR* bidiFormat = nullptr;
    for (const ServerDownloadEntry& row : kDownloadTable) {
        const WCHAR* format = SourceFormat(row, b->serverVersion);
        if (row.apply == ApplyBidiFile) bidiFormat = format;
        if (!FormatSource(b->workSource, kPathChars, format, row.fileName) ||
            !InFolder(b->workTarget, folder, row.fileName) || !DownloadServerFile(b, b->workSource, b->workTarget, ctx))
            return 0;
    }
    // The data ini, from where the server keeps its bidi file.
    const WCHAR* ini = core::GetDataIniPath(ctx);
    const WCHAR* iniName = ini ? core::FileNamePart(ini) : nullptr;
    if (!bidiFormat || !IsPlainFileName(iniName)) return 0;
    const Text dataIniName = iniName;
    WCHAR dataIni[kPathChars + 1] = {};
    if (!FormatSource(b->workSource, kPathChars, bidiFormat, dataIniName.c_str()) ||
        !InFolder(dataIni, folder, dataIniName.c_str()) || !DownloadServerFile(b, b->workSource, dataIni, ctx))
        return 0;
    // The preset and quality files it lists for the server printer.
    const int presets = DownloadListFiles(b, dataIni, folder, TEXT("Count"), TEXT("PresetList"),
                                          core::kPresetListLimit, ctx);
    if (presets != 1) return presets == 2 ? 1 : 0;
    const int qualities =
        DownloadListFiles(b, dataIni, folder, TEXT("QualityCount"), TEXT("QualityList"), kQualityListLimit, ctx);
    return qualities != 0 ? 1 : 0;
}

int DownloadServerFile(ServerConfigLibrary* b, const WCHAR* source, const WCHAR* target, PrinterContext*) {
    if (!b || !source || !target || !b->session) return 0;
    if (!ToAnsiExactly(b->sourcePath, int(sizeof b->sourcePath), source) || !b->sourcePath[0] ||
        !ToAnsiExactly(b->targetPath, int(sizeof b->targetPath), target) || !b->targetPath[0])
        return 0;
    const char* printer = core::StartsNoCase(source, TEXT("%%Driver%%")) ? b->printerText : nullptr;
    DWORD size = 0;
    if (b->regFileGetSize(b->session, b->serverType, b->sourcePath, 1, printer, &size) != 0) return 0;
    if (size == 0) {
        // The server has no such file: a bidi file is then empty locally.
        if (core::StartsNoCase(core::FileNamePart(target), core::kBidiFileName)) return MakeEmptyFile(target) ? 1 : 0;
        return 1;
    }
    if (size > kServerFileLimit) return 0;
    if (b->getDataFile(b->session, b->serverType, b->sourcePath, b->targetPath, 0, 0, size) != 0) return 0;
    // What arrived must be what was announced.
    if (LocalFileSize(target) != static_cast<long long>(size)) {
        DeleteFileW(target);
        return 0;
    }
    return 1;
}

int LoadServerPrinterData(ServerConfigLibrary* b, PrinterContext* ctx) {
    if (!b || !ctx) return 0;
    core::LoadSettingsFromStore(ctx->printer, ctx, core::kAreaPrinter, core::kStoreLoadViaServer, b);
    core::MarkPresetRefresh(ctx);
    return 1;
}

int RegisterServerClient(PrinterContext* ctx) {
    LibraryUse use(ctx);
    if (!use.b) return 0;
    bool clearOnly = false;
    const BYTE type = use.SyncType(&clearOnly);
    if (!type) return 0;
    const int answer = use.b->saveInformationClear(use.local.c_str(), type);
    return answer == 0 && !clearOnly ? 1 : 0;
}

int FetchServerDevmode(PrinterContext* ctx, BYTE* devmode, BYTE* typeOut) {
    if (!ctx || !devmode || !IsServerSyncAvailable(ctx)) return 0;
    LibraryUse use(ctx);
    ServerConfigLibrary* b = use.b;
    if (!b) return 0;
    const BYTE type = AskServerType(b, use.local.c_str());
    if (typeOut) *typeOut = type;
    if (type != kServerTypeDevmode) return 0;
    b->serverType = type;
    if (!TakeServerPrinterName(b)) return 0;
    int result = 0;
    DWORD connectValue = 0;
    void* connection = nullptr;
    if (b->connectEx(type, &connection, b->connectionBlock, b->serverReference, &connectValue) == 0) {
        b->session = connection;
        DWORD size = 0;
        if (b->devmodeSize(b->session, type, b->printerText, &size) == 0 && size == DWORD(core::kDevmodeTotalSize)) {
            BYTE* incoming = static_cast<BYTE*>(core::AllocZeroed(core::kDevmodeTotalSize));
            // Taken only when the device mode's own sizes are this module's.
            if (incoming && b->devmode(b->session, type, b->printerText, size, incoming) == 0 &&
                OwnSizes(incoming)) {
                std::memcpy(devmode, incoming, core::kDevmodeTotalSize);
                result = 1;
            }
            core::FreeMemory(incoming);
        }
    }
    Disconnect(b, &result);
    return result;
}

// ---- the take-over ----------------------------------------------------------------------------

int TakeOverServerUserLists(PrinterContext* ctx) {
    if (!ctx) return 0;
    // The user's copy of the printer's data first: a full copy is made and
    // must be usable; a copy the machine's reinstallation outdated waits.
    int kind = 0;
    if (!CompareInstallStamps(ctx->printer, &kind, nullptr)) return 0;
    if (kind == 1 && CheckUserData(ctx->printer, 0, nullptr) != 1) return 0;
    if (kind == 2 || kind == 3) return 0;
    if (core::GetPortMonitorBidiState(ctx) != 1) return 0;
    // One process takes the lists over: the marks are read and written under
    // the settings-file mutex.
    core::SettingsFilesLockScope lock(ctx);
    DWORD halvoIni = 0;
    if (!ReadDword(ctx->printer, TEXT("HalvoIni"), &halvoIni) || halvoIni != 1) return 0;
    LibraryUse use(ctx);
    ServerConfigLibrary* b = use.b;
    if (!b) return 0;
    b->serverType = AskServerType(b, use.local.c_str());
    if (!TakeServerPrinterName(b)) return 0;
    WCHAR dataIni[kPathChars + 1] = {};
    if (!DownloadedDataIni(dataIni, ctx)) return 0;
    if (core::IniReadInt(kHalvoSection, kHalvoFlag, 0, dataIni) != 1) return 0;
    if (!MergeServerUserLists(b, ctx)) return 0;
    ApplyDownloadedFiles(b, ctx);
    WriteDword(ctx->printer, TEXT("HalvoIni"), 2);
    core::IniWriteString(kHalvoSection, kHalvoFlag, TEXT("2"), dataIni);
    return 1;
}

int MergeServerUserLists(ServerConfigLibrary* b, PrinterContext* ctx) {
    if (!b || !ctx || !b->serverPrinter[0]) return 0;
    WCHAR downloaded[kPathChars + 1] = {}, folder[kPathChars + 1] = {}, machineDir[kPathChars + 1] = {};
    const WCHAR* localPath = core::GetDataIniPath(ctx);
    const WCHAR* language = core::GetLanguageSection(ctx);
    const WCHAR* section = core::GetPrinterSection(ctx);
    if (!localPath || !localPath[0] || !language || !language[0] || !section || !section[0]) return 0;
    if (!DownloadedDataIni(downloaded, ctx) || !GetPrinterDownloadFolder(folder, kPathChars, ctx)) return 0;
    if (!core::GetDataDirOfContext(machineDir, kPathChars, ctx)) return 0;
    const Text local = localPath, lang = language, printerSection = section;
    // The machine's own data ini is not the user's to merge into.
    if (SamePath(local.c_str(), (Text(machineDir) + TEXT("\\") + core::FileNamePart(local.c_str())).c_str())) return 0;
    // The user's data directory may not be there yet.
    const Text dataFolder = ContextDataFolder(ctx);
    if (dataFolder.empty() || !EnsureDirectory(dataFolder.c_str())) return 0;
    const WCHAR* server = b->serverPrinter;
    {
        core::SettingsFilesLockScope lock(ctx);
        CopyUserListEntries(local.c_str(), downloaded, lang.c_str(), ctx);
        MergeList(downloaded, local.c_str(), server, printerSection.c_str(), dataFolder, TEXT("Count"), true,
                  core::kPresetListLimit);
        MergeList(downloaded, local.c_str(), server, printerSection.c_str(), dataFolder, TEXT("QualityCount"), false,
                  kQualityListLimit);
    }
    // Nothing could be written: the lists are not taken over.
    if (!core::CheckFileExists(local.c_str())) return 0;
    core::CachePresetValues(ctx, nullptr, core::PresetCacheMode::kFree);
    // Each listed preset and quality restored from its downloaded file (the
    // server printer's section) and saved into its own file.
    core::PushSettingsHistory(ctx);
    const int presets = core::GetPresetCount(ctx);
    for (int i = 0; i < presets; ++i) {
        WCHAR entry[kPathChars + 1] = {}, file[kPathChars + 1] = {}, key[32];
        if (!core::ReadPresetEntry(ctx, i, 0, entry, kPathChars) || !DownloadedFileOf(entry, folder, file)) continue;
        {
            core::PrinterNameStandIn standIn(ctx, server);
            UiRestoreSettingsFile(ctx->printer, file, core::kSettingsNotWhole | core::kSettingsPreset, ctx);
        }
        core::FormatPresetKey(key, i, 0);
        WCHAR path[kPathChars + 1] = {};
        if (core::ReadPresetPath(ctx, key, path, kPathChars))
            core::SaveSettingsFile(ctx->printer, path, core::kSettingsPreset | core::kSettingsNotWhole, ctx);
    }
    const int qualities = ReadCount(local.c_str(), printerSection.c_str(), TEXT("QualityCount"), kQualityListLimit);
    for (int i = 0; i < qualities; ++i) {
        WCHAR key[32], file[kPathChars + 1] = {};
        core::FormatQualityKey(key, i);
        const Text entry = ReadText(local.c_str(), printerSection.c_str(), key);
        if (!DownloadedFileOf(entry.c_str(), folder, file)) continue;
        {
            core::PrinterNameStandIn standIn(ctx, server);
            UiRestoreSettingsFile(ctx->printer, file, core::kSettingsQuality, ctx);
        }
        core::SaveQualityByIndex(ctx, i);
    }
    core::PopSettingsHistory(ctx, 1);
    return 1;
}

int ApplyDownloadedFiles(ServerConfigLibrary* b, PrinterContext* ctx) {
    if (!b || !ctx) return 0;
    WCHAR folder[kPathChars + 1] = {}, path[kPathChars + 1] = {};
    if (!GetPrinterDownloadFolder(folder, kPathChars, ctx)) return 0;
    for (const ServerDownloadEntry& row : kDownloadTable)
        if (row.apply && InFolder(path, folder, row.fileName)) row.apply(path, b, ctx);
    return 1;
}

// ---- names ------------------------------------------------------------------------------------

int StripPathCharacters(WCHAR* name) {
    if (!name) return 0;
    const size_t length = core::WideLength(name);
    if (length >= kPathChars) return 0;
    size_t out = 0;
    for (size_t i = 0; i < length; ++i) {
        const WCHAR c = name[i];
        if (c < 0x20 || c == TEXT('\\') || c == TEXT('/') || c == TEXT('*') || c == TEXT('?') || c == TEXT('"') ||
            c == TEXT('<') || c == TEXT('>') || c == TEXT('|') || c == TEXT(':'))
            continue;
        name[out++] = c;
    }
    while (out > 0 && (name[out - 1] == TEXT('.') || name[out - 1] == TEXT(' '))) --out;
    name[out] = 0;
    return out > 0 ? 1 : 0;
}

int GetPrinterDownloadFolder(WCHAR* buffer, DWORD size, PrinterContext* ctx) {
    if (!buffer || size == 0) return 0;
    buffer[0] = 0;
    const WCHAR* printer = ctx ? core::GetPrinterName(ctx) : nullptr;
    if (!printer) return 0;
    WCHAR name[kPathChars + 1] = {};
    if (core::WideLength(printer) >= kPathChars) return 0;
    lstrcpynW(name, printer, kPathChars);
    if (!StripPathCharacters(name)) return 0;
    WCHAR dir[kPathChars + 1] = {};
    if (!core::GetDataDirOfContext(dir, kPathChars, ctx) || !dir[0]) return 0;
    const Text path = Text(dir) + TEXT("\\") + name;
    if (path.size() >= size || path.size() >= kPathChars) return 0;
    std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    return 1;
}

}  // namespace ui
