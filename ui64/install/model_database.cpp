// The model database and the installer programs (see model_database.h).
#include "ui64/install/model_database.h"

#include <atomic>
#include <string>

#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "platform/win32.h"
#include "ui64/paths_language.h"

namespace ui {

namespace {

using core::PrinterContext;
using Text = std::basic_string<WCHAR>;

// Buffer size in characters for values read from the ini files.
constexpr DWORD kValueChars = 260;
constexpr DWORD kModelChars = 33;  // a model name of at most 32 characters

// Two minutes (120000 ms). It is atomic, so the setter and getter may run on another thread; each
// program's wait reads the current value.
std::atomic<DWORD> g_programTimeLimit{2 * 60 * 1000};

// The buffer has one character more than is read, and the result is cut at the first nul so its
// length is the value's. A missing section or file gives "".
Text ReadValue(const WCHAR* section, const WCHAR* key, const WCHAR* file, DWORD chars = kValueChars) {
    Text buffer(chars + 1, 0);
    if (!section || !file) return Text();
    core::IniReadString(section, key, TEXT(""), buffer.data(), chars, file);
    return Text(buffer.c_str());
}

// The database is drusk.ini in the system directory; if no path is built, the zero-filled buffer
// yields "".
Text DatabasePath() {
    WCHAR path[MAX_PATH + 1] = {};
    core::BuildSystemDirPath(path, MAX_PATH, TEXT("drusk.ini"));
    return path;
}

Text DefaultResourceName(PrinterContext* ctx) {
    const WCHAR* name = core::DefaultText(ctx, core::kDefResourceLibraryName);
    return name ? Text(name) : Text();
}

// The model of numbered list i ("" when the list has no entry).
Text NumberedModel(PrinterContext* ctx, int i) {
    // Lists are the sections "Models1", "Models2" and so on of the driver ini, keyed by the driver
    // name. A value of "  ABC" in "Models2" gives "ABC".
    const Text section = TEXT("Models") + core::DecimalText(i);
    const Text value = ReadValue(section.c_str(), core::GetDriverName(ctx), core::GetDriverIniPath(ctx), kModelChars);
    return SkipLeadingBlanks(value.c_str());
}

Text SingleModel(PrinterContext* ctx) {
    const WCHAR* key = core::ReadModelsKey(ctx);
    return key ? Text(SkipLeadingBlanks(key)) : Text();
}

// An empty value writes nothing, so the database keeps whatever value it already has for that key.
void WriteIfNotEmpty(const Text& section, const WCHAR* key, const Text& value, const Text& database) {
    if (!value.empty()) core::IniWriteString(section.c_str(), key, value.c_str(), database.c_str());
}

// One numbered model's values into the database.
void RegisterNumberedModel(PrinterContext* ctx, const Text& model, const Text& database) {
    // Loader and version come from the installer ini's keys ending in "32", and the resource from
    // the driver ini. They are stored under the names without "32".
    const Text load = ReadValue(model.c_str(), TEXT("LoadDll32"), GetInstallerIniPath(ctx));
    const Text version = ReadValue(model.c_str(), TEXT("Version32"), GetInstallerIniPath(ctx));
    const Text resource = ReadValue(model.c_str(), TEXT("ResDll"), core::GetDriverIniPath(ctx));
    WriteIfNotEmpty(model, TEXT("LoadDll"), load, database);
    WriteIfNotEmpty(model, TEXT("ResDll"), resource, database);
    WriteIfNotEmpty(model, TEXT("Version"), version, database);
}

// True when the database section of model differs from the installer ini
// and the default resource library.
bool ModelDiffers(PrinterContext* ctx, const Text& model, const Text& database, const Text& resourceName) {
    const Text load = ReadValue(model.c_str(), TEXT("LoadDll32"), GetInstallerIniPath(ctx));
    const Text version = ReadValue(model.c_str(), TEXT("Version32"), GetInstallerIniPath(ctx));
    // The resource is compared with the default resource name, not with the driver ini's ResDll.
    // All three comparisons ignore case.
    return lstrcmpiW(load.c_str(), ReadValue(model.c_str(), TEXT("LoadDll"), database.c_str()).c_str()) != 0 ||
           lstrcmpiW(resourceName.c_str(), ReadValue(model.c_str(), TEXT("ResDll"), database.c_str()).c_str()) != 0 ||
           lstrcmpiW(version.c_str(), ReadValue(model.c_str(), TEXT("Version"), database.c_str()).c_str()) != 0;
}

// A program's value of the "Expand File" section names a file directly in
// the driver directory: no separator, drive or stream, and not "." or "..".
bool IsBareProgramName(const Text& value) {
    // "." and ".." are refused because joining them to the driver directory would point at a
    // directory, not at a program there.
    if (value.empty() || value == TEXT(".") || value == TEXT("..")) return false;
    for (WCHAR c : value)
        if (c == TEXT('\\') || c == TEXT('/') || c == TEXT(':')) return false;
    return true;
}

int RunPrograms(PrinterContext* ctx, const WCHAR* countKey, const WCHAR* keyPrefix, const Text& currentDir,
                InstallerRunReport report, void* user) {
    const WCHAR* driverIni = core::GetDriverIniPath(ctx);
    // Keys are numbered from 1 to the count, for example "SystemDir1" and "SystemDir2"; empty
    // entries are skipped without a report.
    const int count = int(core::IniReadInt(TEXT("Expand File"), countKey, 0, driverIni));
    const WCHAR* driverDir = core::GetDriverDirectory(ctx);
    int started = 0;
    for (int i = 1; i <= count && driverDir; ++i) {
        const Text key = keyPrefix + core::DecimalText(i);
        const Text value = ReadValue(TEXT("Expand File"), key.c_str(), driverIni);
        if (value.empty()) continue;
        if (!IsBareProgramName(value)) {
            if (report) report(user, value.c_str(), InstallerRun::Refused);
            continue;
        }
        // The value is appended directly to the driver directory text; a joined path reaching
        // MAX_PATH is refused rather than cut.
        const Text program = Text(driverDir) + value;
        if (program.size() >= MAX_PATH) {
            if (report) report(user, value.c_str(), InstallerRun::Refused);
            continue;
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
        PROCESS_INFORMATION info{};
        // CreateProcessW needs a writable command line; this one is empty, so the program gets no
        // arguments and its path comes from the application name.
        Text commandLine;
        commandLine.push_back(0);
        // No handles are inherited. currentDir becomes the program's working directory.
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            currentDir.c_str(), &startup, &info)) {
            if (report) report(user, value.c_str(), InstallerRun::NotStarted);
            continue;
        }
        ++started;
        InstallerRun run = InstallerRun::Finished;
        // A timeout or a failed wait ends the program with exit code 1 and then waits without
        // limit until it has really ended, so it is reported Stopped.
        if (WaitForSingleObject(info.hProcess, g_programTimeLimit.load()) != WAIT_OBJECT_0) {
            TerminateProcess(info.hProcess, 1);
            WaitForSingleObject(info.hProcess, INFINITE);
            run = InstallerRun::Stopped;
        }
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        if (report) report(user, value.c_str(), run);
    }
    // The result counts the processes that were created, including those stopped at the time
    // limit.
    return started;
}

}  // namespace

// Only spaces are skipped, not tabs; a null text stays null.
const WCHAR* SkipLeadingBlanks(const WCHAR* text) {
    if (!text) return nullptr;
    while (*text == TEXT(' ')) ++text;
    return text;
}

// Lists are read until the first empty one. The result is 0 only when "Models1" is empty. Without
// a default resource name or a database path the lists are counted but nothing is written; for
// example, with Models1 and Models2 filled, 1 is returned.
int RegisterNumberedModels(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    const Text database = DatabasePath();
    const bool withResource = !DefaultResourceName(ctx).empty();
    for (int i = 1;; ++i) {
        const Text model = NumberedModel(ctx, i);
        if (model.empty()) return i == 1 ? 0 : 1;
        if (withResource && !database.empty()) RegisterNumberedModel(ctx, model, database);
    }
}

int RegisterModels(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    if (RegisterNumberedModels(ctx)) return 1;
    const Text model = SingleModel(ctx);
    if (model.empty()) return 0;
    const Text resourceName = DefaultResourceName(ctx);
    const Text database = DatabasePath();
    // A single model without a resource name or database path still returns 1, with nothing
    // written.
    if (resourceName.empty() || database.empty()) return 1;
    WCHAR load[kValueChars + 1] = {}, version[kValueChars + 1] = {};
    ReadInstallerModelEntry(load, kValueChars, version, kValueChars, ctx);
    WriteIfNotEmpty(model, TEXT("LoadDll"), load, database);
    WriteIfNotEmpty(model, TEXT("ResDll"), resourceName, database);
    WriteIfNotEmpty(model, TEXT("Version"), version, database);
    return 1;
}

int CheckNumberedModels(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    const Text database = DatabasePath();
    const Text resourceName = DefaultResourceName(ctx);
    bool differs = false;
    for (int i = 1;; ++i) {
        const Text model = NumberedModel(ctx, i);
        if (model.empty()) return i == 1 ? 0 : 1;
        // Without a default resource name the lists are only counted, never compared or rewritten.
        if (resourceName.empty()) continue;
        if (!differs) differs = ModelDiffers(ctx, model, database, resourceName);
        // From the first difference on, every later model is registered again.
        if (differs) RegisterModels(ctx);
    }
}

int CheckModelDatabase(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    // The single-model check runs only when there are no numbered lists, so RegisterModels below
    // takes its single-model path.
    if (CheckNumberedModels(ctx)) return 1;
    if (SingleModel(ctx).empty()) return 0;
    const Text resourceName = DefaultResourceName(ctx);
    if (resourceName.empty()) return 1;
    WCHAR load[kValueChars + 1] = {}, version[kValueChars + 1] = {};
    WCHAR dbLoad[kValueChars + 1] = {}, dbResource[kValueChars + 1] = {}, dbVersion[kValueChars + 1] = {};
    ReadInstallerModelEntry(load, kValueChars, version, kValueChars, ctx);
    ReadModelDatabaseEntry(dbLoad, kValueChars, dbResource, kValueChars, dbVersion, kValueChars,
                           DatabasePath().c_str(), ctx);
    if (lstrcmpiW(load, dbLoad) != 0 || lstrcmpiW(resourceName.c_str(), dbResource) != 0 ||
        lstrcmpiW(version, dbVersion) != 0)
        RegisterModels(ctx);
    return 1;
}

// The values are read even when the keys are missing, which leaves "" in the buffers; 0 only for
// missing arguments or no model.
int ReadInstallerModelEntry(WCHAR* loadModule, DWORD loadSize, WCHAR* version, DWORD versionSize,
                            PrinterContext* ctx) {
    if (!ctx || !loadModule || !version) return 0;
    const Text model = SingleModel(ctx);
    if (model.empty()) return 0;
    const WCHAR* installerIni = GetInstallerIniPath(ctx);
    core::IniReadString(model.c_str(), TEXT("LoadDll32"), TEXT(""), loadModule, loadSize, installerIni);
    core::IniReadString(model.c_str(), TEXT("Version32"), TEXT(""), version, versionSize, installerIni);
    return 1;
}

int ReadModelDatabaseEntry(WCHAR* loadModule, DWORD loadSize, WCHAR* resource, DWORD resourceSize,
                           WCHAR* version, DWORD versionSize, const WCHAR* database, PrinterContext* ctx) {
    if (!ctx || !loadModule || !resource || !version || !database) return 0;
    const Text model = SingleModel(ctx);
    if (model.empty()) return 0;
    core::IniReadString(model.c_str(), TEXT("LoadDll"), TEXT(""), loadModule, loadSize, database);
    core::IniReadString(model.c_str(), TEXT("ResDll"), TEXT(""), resource, resourceSize, database);
    core::IniReadString(model.c_str(), TEXT("Version"), TEXT(""), version, versionSize, database);
    return 1;
}

int RunInstallerPrograms(PrinterContext* ctx, InstallerRunReport report, void* user) {
    if (!ctx || !ctx->workArea) return 0;
    const WCHAR* driverIni = core::GetDriverIniPath(ctx);
    const UINT systemCount = core::IniReadInt(TEXT("Expand File"), TEXT("SystemDirfiles"), 0, driverIni);
    const UINT driverCount = core::IniReadInt(TEXT("Expand File"), TEXT("DriverDirfiles"), 0, driverIni);
    // With no programs listed in either count, nothing is started and 0 is returned before any
    // directory is looked up.
    if (systemCount == 0 && driverCount == 0) return 0;
    WCHAR system[MAX_PATH + 1] = {};
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    const WCHAR* driverDir = core::GetDriverDirectory(ctx);
    int started = 0;
    // Every program lives in the driver directory: the system-directory group differs only in
    // running with the system directory as its working directory. These run first.
    if (n && n < MAX_PATH) started += RunPrograms(ctx, TEXT("SystemDirfiles"), TEXT("SystemDir"), system, report, user);
    if (driverDir) {
        Text dir = driverDir;
        // A trailing backslash is dropped except at a drive root: "D:\drv\" becomes "D:\drv",
        // while "C:\" is kept as it is.
        if (dir.size() > 3 && dir.back() == TEXT('\\')) dir.pop_back();
        started += RunPrograms(ctx, TEXT("DriverDirfiles"), TEXT("DriverDir"), dir, report, user);
    }
    return started;
}

// The new limit applies to the next program to be waited on; a wait already in progress keeps its
// own limit.
void SetInstallerProgramTimeLimit(DWORD milliseconds) { g_programTimeLimit.store(milliseconds); }

DWORD GetInstallerProgramTimeLimit() { return g_programTimeLimit.load(); }

}  // namespace ui
