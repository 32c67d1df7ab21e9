// The per-user copy of a printer's data (see user_data_check.h).
#include "ui64/install/default_settings_install.h"

#include <cstring>
#include <string>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/context/strings.h"
#include "common/devmode/upgrade.h"
#include "common/persist/preset_install.h"
#include "common/persist/printer_data_store.h"
#include "common/settings/setting_helpers.h"
#include "common/settings/units.h"
#include "platform/win32.h"
#include "ui64/features/user_lists_ui.h"
#include "ui64/install/first_use.h"
#include "ui64/install/install_files.h"
#include "ui64/install/printer_initialisation.h"
#include "ui64/install/user_data_check.h"
#include "ui64/install/user_list_migration.h"
#include "ui64/job_control_ui.h"
#include "ui64/module_services.h"
#include "ui64/paths_language.h"
#include "ui64/ui_context.h"

namespace ui {

namespace {

using core::PrinterContext;
using Text = std::basic_string<WCHAR>;

// Default for the RstVersion reads; a result equal to it means the key is absent.
constexpr int kAbsent = 0xFFFF;
// Contexts of this file wait on no mutex and skip the administrator test.
constexpr uint16_t kQuietOpen = core::kContextNoMutex | core::kContextNoAdminTest;
constexpr uint32_t kKeepCompanion = core::kInstallKeepCompanion;
// Room of a stamp and of a value read here.
constexpr DWORD kStampChars = 14;
constexpr DWORD kValueChars = MAX_PATH;

// Reads into a buffer of kValueChars characters plus a terminator, so a longer value comes back
// cut; def is returned when the key is absent.
Text ReadText(const WCHAR* file, const WCHAR* section, const WCHAR* key, const WCHAR* def = TEXT("")) {
    WCHAR value[kValueChars + 1] = {};
    core::IniReadString(section, key, def, value, kValueChars, file);
    return value;
}

// Reads with "*" as the default, so a key counts as present when anything but "*" comes back; a
// key whose value is exactly "*" counts as absent.
bool HasKey(const WCHAR* file, const WCHAR* section, const WCHAR* key) {
    return ReadText(file, section, key, TEXT("*")) != TEXT("*");
}

// Builds a numbered key: base "PresetList", n 3 and suffix "Name" give "PresetList3Name"; with a
// language as suffix it names a per-language section such as "Stamp3us".
Text ListKey(const WCHAR* base, int n, const WCHAR* suffix = TEXT("")) {
    return Text(base) + core::DecimalText(n) + suffix;
}

// The driver's version text, or "" when the defaults have none, so callers can write and compare
// it without a null test.
const WCHAR* DriverVersion() {
    const WCHAR* v = core::DefaultText(nullptr, core::kDefDriverVersionText);
    return v ? v : TEXT("");
}

uint32_t DriverSettingsVersion() { return uint32_t(core::DefaultNumber(nullptr, core::kDefSettingsFileVersion)); }

// The printer's section and its data inis (machine and user).
struct PrinterFiles {
    Text section, machine, user;
    bool ok = false;
};

// The section is the printer's name from info when given, otherwise the name asked from the
// handle. ok needs a name, a machine data ini and a user data ini path; CheckConnection and
// CopyListFilesToUserFolder use the section and machine ini even when ok is false.
PrinterFiles FilesOf(HANDLE printer, const PRINTER_INFO_2W* info) {
    PrinterFiles f;
    WCHAR name[MAX_PATH + 1] = {};
    if (info && info->pPrinterName) lstrcpynW(name, info->pPrinterName, MAX_PATH);
    else GetPrinterNameOfPrinter(printer, name, MAX_PATH);
    WCHAR machine[MAX_PATH + 1] = {};
    WCHAR user[MAX_PATH + 1] = {};
    if (!name[0] || !core::GetDataIniPathOfPrinter(machine, 0, printer) || !machine[0]) return f;
    core::GetDataIniPathOfPrinter(user, 1, printer);
    f.section = name;
    f.machine = machine;
    f.user = user;
    f.ok = !f.user.empty();
    return f;
}

// The data ini of the mode (0 the machine's, 1 the user's) and the printer's
// section; false when either cannot be had.
bool IniAndSection(HANDLE printer, int mode, WCHAR (&file)[MAX_PATH + 1], WCHAR (&name)[MAX_PATH + 1]) {
    if (!core::GetDataIniPathOfPrinter(file, mode, printer) || !file[0]) return false;
    return GetPrinterNameOfPrinter(printer, name, MAX_PATH) && name[0];
}

// The folder part of a path (without the last separator).
Text FolderOf(const Text& path) {
    // For "C:\a\b.ini" the file name starts at index 5, so substr(0, 4) gives "C:\a"; a bare name
    // (index 0) gives an empty text.
    const WCHAR* name = core::FileNamePart(path.c_str());
    const size_t at = size_t(name - path.c_str());
    return at ? path.substr(0, at - 1) : Text();
}

Text WithExtension(const Text& path, const WCHAR* extension) {
    WCHAR buffer[MAX_PATH + 1] = {};
    // Empty text when the path would not fit, when FindExtension finds nothing, or when the new
    // extension would overrun the buffer; otherwise at most three characters of extension are
    // written where FindExtension points (the lstrcpynW count 4 includes the terminator).
    if (path.size() >= MAX_PATH) return Text();
    lstrcpynW(buffer, path.c_str(), MAX_PATH);
    const WCHAR* ext = core::FindExtension(buffer, nullptr);
    if (!ext) return Text();
    const size_t at = size_t(ext - buffer);
    if (at + 4 > MAX_PATH) return Text();
    lstrcpynW(buffer + at, extension, 4);
    return buffer;
}

// A plain file name: no separator, drive, stream or parent reference.
bool IsPlainFileName(const Text& name) {
    // "." and ".." are refused by name; a separator or colon rules out subfolders, drives and
    // alternate streams.
    if (name.empty() || name == TEXT(".") || name == TEXT("..")) return false;
    for (WCHAR c : name)
        if (c == TEXT('\\') || c == TEXT('/') || c == TEXT(':')) return false;
    return true;
}

// The file may be read for the printer: inside its driver directory or its
// (machine or user) data directory.
bool IsPrinterFile(HANDLE printer, const Text& path) {
    WCHAR dir[MAX_PATH + 1] = {};
    // Tested in order: the data directory, the user's data directory, then the driver directory;
    // the first that contains the path decides.
    if (core::GetDataDirOfPrinter(dir, MAX_PATH, printer) && core::IsPathInside(path.c_str(), dir)) return true;
    dir[0] = 0;
    if (core::GetUserDataDirOfPrinter(dir, MAX_PATH, printer) && core::IsPathInside(path.c_str(), dir)) return true;
    dir[0] = 0;
    core::GetDriverDirectoryOfPrinter(printer, dir);
    Text driver = dir;
    while (driver.size() > 3 && (driver.back() == TEXT('\\') || driver.back() == TEXT('/'))) driver.pop_back();
    return !driver.empty() && core::IsPathInside(path.c_str(), driver.c_str());
}

// A list entry's file in the user's data directory: in the driver's data
// folder there when it has one (created here), where the companions of the
// entry are looked for, so that a copy never meets another driver's.
Text UserDataPath(HANDLE printer, const WCHAR* name) {
    WCHAR folder[MAX_PATH + 1] = {};
    // With a driver data folder the name goes below it as "folder\name", otherwise straight into
    // the user's data directory.
    const Text place = core::GetDriverDataFolderOfPrinter(folder, MAX_PATH, printer) ? Text(folder) + TEXT("\\") + name
                                                                                     : Text(name);
    WCHAR path[MAX_PATH + 1] = {};
    BuildUserDataPathOfPrinter(path, MAX_PATH, place.c_str(), printer);
    // Only the driver data folder below the user's data directory is created here, and only when
    // one was used.
    if (folder[0] && path[0]) EnsureDirectory(FolderOf(path).c_str());
    return path;
}

// The context keeps its data in a data ini other than the machine's: a
// terminal-server user's own copy.
bool UsesUserDataIni(HANDLE printer, PrinterContext* ctx) {
    const WCHAR* own = core::GetDataIniPath(ctx);
    WCHAR machine[MAX_PATH + 1] = {};
    // Compared case-insensitively; false when either path is missing, so a failed lookup counts as
    // the machine's own data ini.
    return own && own[0] && core::GetDataIniPathOfPrinter(machine, 0, printer) && machine[0] &&
           lstrcmpiW(own, machine) != 0;
}

PrinterContext* OpenQuiet(HANDLE printer, uint16_t openKind) {
    // The caller's open kind is combined with the quiet flags, so every context opened through
    // here skips the mutex and the administrator test.
    return CreateContextMode(printer, nullptr, nullptr, uint16_t(openKind | kQuietOpen), core::kOwnerUserInterface);
}

void Release(PrinterContext* ctx) {
    // Accepts null, so a failed open may be released without a test.
    if (ctx) DestroyContextCore(ctx, core::kReleaseDestroyKeepFonts);
}

// A list entry of `from` rewritten into `to` as the user's copy: the entry's
// file name in the user's data directory, its sections copied from the old
// file into the new one.
bool MoveListEntry(HANDLE printer, const Text& from, const Text& to, const Text& section, const Text& key,
                   std::initializer_list<const WCHAR*> sections, const Text& onlyFromFolder) {
    const Text old = ReadText(from.c_str(), section.c_str(), key.c_str());
    // An entry absent or empty in `from` leaves `to` untouched.
    if (old.empty()) return false;
    if (!onlyFromFolder.empty()) {
        // The folder named, or the driver's data folder below it.
        WCHAR folder[MAX_PATH + 1] = {};
        const Text from = FolderOf(old);
        // Compared case-insensitively with the folder named and with that folder plus the driver
        // data folder's name: onlyFromFolder "X" and driver folder "D" admit entries in "X" or
        // "X\D" only.
        const bool inFolder = lstrcmpiW(from.c_str(), onlyFromFolder.c_str()) == 0;
        const bool inDriverFolder = core::GetDriverDataFolderOfPrinter(folder, MAX_PATH, printer) &&
                                    lstrcmpiW(from.c_str(), (onlyFromFolder + TEXT("\\") + folder).c_str()) == 0;
        if (!inFolder && !inDriverFolder) return false;
    }
    const Text name = core::FileNamePart(old.c_str());
    // The target keeps the old file name: old "X\p.rsd" becomes "p.rsd" below the user's data
    // directory (below its driver data folder when there is one).
    const Text target = UserDataPath(printer, name.c_str());
    // A file outside the driver's folders is taken only from the one folder
    // the caller names.
    if (!IsPlainFileName(name) || target.empty() || (onlyFromFolder.empty() && !IsPrinterFile(printer, old)))
        return false;
    // The entry is rewritten before the sections are copied, so it points at the user's file even
    // when a section copy fails.
    core::IniWriteString(section.c_str(), key.c_str(), target.c_str(), to.c_str());
    // A null in sections stands for the list's own section, so {nullptr, "condition"} copies the
    // printer's section and "condition" from the old file into the same sections of the target.
    for (const WCHAR* s : sections) CopyIniSection(old.c_str(), s ? s : section.c_str(), target.c_str(), s ? s : section.c_str());
    return true;
}

}  // namespace

int StampInstall(HANDLE printer, int type, int mode) {
    // Off a terminal server nothing is stamped and the call counts as done.
    if (!core::IsTerminalServerCached(printer)) return 1;
    WCHAR file[MAX_PATH + 1] = {};
    WCHAR name[MAX_PATH + 1] = {};
    // kStampUser writes into the user's data ini; every other mode writes into the machine's.
    if (!IniAndSection(printer, mode == kStampUser ? 1 : 0, file, name)) return 0;
    SYSTEMTIME t{};
    GetLocalTime(&t);
    WCHAR stamp[kStampChars + 2] = {};
    // Fourteen digits, year down to second, each of fixed width, so a later stamp compares greater
    // as plain text; CompareInstallStamps relies on this.
    wsprintfW(stamp, TEXT("%04d%02d%02d%02d%02d%02d"), t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    core::SettingsFilesLockScope lock(nullptr);
    core::IniWriteString(name, TEXT("DrvInstTime"), stamp, file);
    // Only a first machine install records DrvFirstInstTime, the point before which a user's copy
    // counts as stale.
    if (mode == kStampMachineFirst) core::IniWriteString(name, TEXT("DrvFirstInstTime"), stamp, file);
    core::IniWriteString(name, TEXT("DrvInstType"), core::DecimalText(type).c_str(), file);
    core::IniWriteString(name, TEXT("DrvInstVersion"), DriverVersion(), file);
    return 1;
}

int CompareInstallStamps(HANDLE printer, int* kind, const PRINTER_INFO_2W* info) {
    // kind 0 means nothing to do, 1 rebuild the user's copy, 2 or 3 refresh it; the return is 0
    // only for a null kind or when the printer's files cannot be had.
    if (!kind) return 0;
    *kind = 0;
    const PrinterFiles f = FilesOf(printer, info);
    if (!f.ok) return 0;
    if (!core::CheckFileExists(f.user.c_str())) {
        *kind = 1;
        return 1;
    }
    core::SettingsFilesLockScope lock(nullptr);
    // Both stamps are cut to fourteen characters before the text comparison.
    const Text user = ReadText(f.user.c_str(), f.section.c_str(), TEXT("DrvInstTime")).substr(0, kStampChars);
    const Text first = ReadText(f.machine.c_str(), f.section.c_str(), TEXT("DrvFirstInstTime")).substr(0, kStampChars);
    // An empty user stamp, or one older than the machine's first installation, means the user's
    // copy predates the printer's current setup, so it is rebuilt.
    if (user.empty() || user < first) {
        *kind = 1;
        return 1;
    }
    const Text machine = ReadText(f.machine.c_str(), f.section.c_str(), TEXT("DrvInstTime")).substr(0, kStampChars);
    // A machine stamp no newer than the user's, or none at all, leaves kind 0.
    if (machine.empty() || machine <= user) return 1;
    DWORD change = 0;
    *kind = GetAdminChange(printer, &change) ? 3 : 2;
    return 1;
}

int CopyListFilesToUserFolder(HANDLE printer) {
    WCHAR dir[MAX_PATH + 1] = {};
    // The user's data directory is made first; failing that returns 0.
    if (!core::GetUserDataDirOfPrinter(dir, MAX_PATH, printer) || !dir[0] || !EnsureDirectory(dir)) return 0;
    const PrinterFiles f = FilesOf(printer, nullptr);
    if (f.section.empty() || f.machine.empty()) return 0;
    core::SettingsFilesLockScope lock(nullptr);
    struct List {
        const WCHAR *count, *key, *extension;
    };
    // Each list entry of the machine's data ini is taken with the extension given here, so the
    // preset and quality files are copied, not the entry's own file.
    for (const List& list : {List{TEXT("Count"), TEXT("PresetList"), TEXT("rsd")},
                             List{TEXT("QualityCount"), TEXT("QualityList"), TEXT("rsq")}}) {
        const UINT count = core::IniReadInt(f.section.c_str(), list.count, 0, f.machine.c_str());
        // The index stays below 0xFFFF whatever count the ini claims.
        for (UINT i = 0; i < count && i < 0xFFFF; ++i) {
            const Text entry = ReadText(f.machine.c_str(), f.section.c_str(), ListKey(list.key, int(i)).c_str());
            const Text source = WithExtension(entry, list.extension);
            // Entries outside the printer's own folders, or whose extension cannot be replaced,
            // are skipped rather than failed; the function returns 1 even when single copies do
            // not happen.
            if (source.empty() || !IsPrinterFile(printer, source)) continue;
            const Text target = UserDataPath(printer, core::FileNamePart(source.c_str()));
            if (!target.empty()) CopyFileIfNeeded(target.c_str(), source.c_str(), 2);
        }
    }
    return 1;
}

int RefreshUserData(HANDLE printer, int kind) {
    PrinterContext* ctx = OpenQuiet(printer, 0);
    if (!ctx) return 0;
    // Every kind other than 2 reinitialises; kind 2 picks the action from the RstVersion of the
    // language section in the user's and the machine's data ini.
    enum { kInstall = 0, kUpdate = 1, kReinitialise = 2 } action = kReinitialise;
    if (kind == 2) {
        const PrinterFiles f = FilesOf(printer, nullptr);
        const WCHAR* language = core::GetLanguageSection(ctx);
        UINT user = kAbsent, machine = kAbsent;
        if (f.ok && language) {
            core::SettingsFilesLockScope lock(nullptr);
            user = core::IniReadInt(language, TEXT("RstVersion"), kAbsent, f.user.c_str());
            machine = core::IniReadInt(language, TEXT("RstVersion"), kAbsent, f.machine.c_str());
        }
        // When either version is absent nothing is refreshed and the call succeeds.
        if (user == UINT(kAbsent) || machine == UINT(kAbsent)) {
            Release(ctx);
            return 1;
        }
        const int c = core::CompareVersionNumbers(user, machine);
        // A comparison result of 1 updates, 2 reinitialises, and any other result installs the
        // data files and ini defaults again.
        action = c == 1 ? kUpdate : c == 2 ? kReinitialise : kInstall;
    }
    JobControlSync(ctx);
    core::QueryPrintNotification(ctx, 1);
    int result = 1;
    if (action == kUpdate) {
        // The update keeps companion files, refreshes the user's lists, copies the ini defaults to
        // the machine's data ini and re-establishes the defaults when they are locked.
        InstallDriverDataFiles(ctx, kKeepCompanion);
        RefreshUserLists(printer, ctx);
        CopyDriverIniDefaults(printer, 0, ctx, kDefaultsToMachineDataIni);
        if (core::IsDefaultLocked(ctx)) core::EstablishPrinterDefaults(ctx);
    } else if (action == kReinitialise) {
        int initialised = 0;
        {
            // The scope ends before the result is tested, so it never outlives InitializePrinter.
            PrinterInitialisationScope scope;
            initialised = InitializePrinter(printer, nullptr, kInitUserRepeat);
        }
        // A failed initialisation releases the context and returns 0 without stamping.
        if (!initialised) {
            Release(ctx);
            return 0;
        }
        CopyDriverIniDefaults(printer, 1, ctx, kDefaultsToContextDataIni);
        // The initialisation worked on the machine's data; the user's copy
        // gets the driver's default lists of its own, as the printer's first
        // initialisation gave them to the machine's.
        if (UsesUserDataIni(printer, ctx)) {
            core::SettingsFilesLockScope lock(nullptr);
            InstallUserDefaultLists(ctx);
        }
    } else {
        InstallDriverDataFiles(ctx, kKeepCompanion);
        CopyDriverIniDefaults(printer, 0, ctx, kDefaultsToMachineDataIni);
    }
    WriteDefaultWorkFolders(printer);
    // StampInstall returns 1 without writing off a terminal server, so the data directory is
    // secured there too; a failed stamp makes the result 0 and skips securing.
    if (StampInstall(printer, kStampPrinterEvent, kStampUser)) SecureDataDirectory(ctx);
    else result = 0;
    Release(ctx);
    return result;
}

int GetTsIniCorrectionState(HANDLE printer, const PRINTER_INFO_2W* info) {
    // Results: 0 nothing to do (no info, or TSIniCorrectDone present), 1 the files cannot be had,
    // 2 a user copy whose lists need correcting, 3 no user copy or no preset count, which the
    // caller answers with a rebuild.
    if (!info) return 0;
    const PrinterFiles f = FilesOf(printer, info);
    if (!f.ok) return 1;
    if (!core::CheckFileExists(f.user.c_str())) return 3;
    if (HasKey(f.user.c_str(), f.section.c_str(), TEXT("TSIniCorrectDone"))) return 0;
    return HasKey(f.user.c_str(), f.section.c_str(), TEXT("Count")) ? 2 : 3;
}

int CorrectTsIniLists(HANDLE printer, const PRINTER_INFO_2W* info) {
    const PrinterFiles f = FilesOf(printer, info);
    // 0 only when every entry was checked and the copy marked done; 3 for anything that calls for
    // a rebuild of the user's copy.
    if (!f.ok) return 3;
    // Entries pointing into the machine data ini's folder are the ones moved to the user's data
    // directory; MoveListEntry leaves others as they are.
    const Text machineFolder = FolderOf(f.machine);
    struct List {
        const WCHAR *count, *key;
        bool withRules;
    };
    for (const List& list : {List{TEXT("Count"), TEXT("PresetList"), true},
                             List{TEXT("QualityCount"), TEXT("QualityList"), false}}) {
        const UINT count = core::IniReadInt(f.section.c_str(), list.count, 0, f.user.c_str());
        for (UINT i = 0; i < count && i < 0xFFFF; ++i) {
            const Text key = ListKey(list.key, int(i));
            const Text entry = ReadText(f.user.c_str(), f.section.c_str(), key.c_str(), TEXT("*"));
            // A listed entry that is missing or holds no path (no backslash) makes the user's copy
            // unusable.
            if (entry == TEXT("*") || entry.find(TEXT('\\')) == Text::npos) return 3;
            // Presets take their "condition" and "disable" sections along; qualities take only
            // their own section.
            if (list.withRules)
                MoveListEntry(printer, f.user, f.user, f.section, key, {nullptr, TEXT("condition"), TEXT("disable")},
                              machineFolder);
            else
                MoveListEntry(printer, f.user, f.user, f.section, key, {nullptr}, machineFolder);
            // Each entry must also have its Name key.
            if (!HasKey(f.user.c_str(), f.section.c_str(), ListKey(list.key, int(i), TEXT("Name")).c_str())) return 3;
        }
    }
    // The done mark is written only after the work folders were written.
    if (!WriteDefaultWorkFolders(printer)) return 3;
    core::IniWriteString(f.section.c_str(), TEXT("TSIniCorrectDone"), TEXT("1"), f.user.c_str());
    return 0;
}

int CopyBatchInstallToUser(HANDLE printer, const PRINTER_INFO_2W* info) {
    // 0 means success, including when the machine's data ini names no batch settings file; 1 when
    // the files or the context cannot be had.
    const PrinterFiles f = FilesOf(printer, info);
    if (!f.ok) return 1;
    core::SettingsFilesLockScope lock(nullptr);
    const Text rst = ReadText(f.machine.c_str(), f.section.c_str(), TEXT("BatchInstRst"));
    if (rst.empty()) return 0;
    PrinterContext* ctx = OpenQuiet(printer, 1);
    if (!ctx) return 1;
    core::IniWriteString(f.section.c_str(), TEXT("BatchInstRst"), rst.c_str(), f.user.c_str());
    // The settings file is applied only from the driver's own folders.
    const WCHAR* language = core::GetLanguageListSection(ctx);
    // The file is applied under the language list section, and only from the driver's or data
    // directory: defaults, free sizes and stamps, then the settings saved.
    if (language && core::IsInDriverOrDataDirectory(rst.c_str(), ctx)) {
        const Text section = language;
        ApplyDefaultSettingsFile(rst.c_str(), section.c_str(), ctx);
        ImportFreeSizesFromFile(rst.c_str(), section.c_str(), ctx);
        ImportStampsFromFile(rst.c_str(), section.c_str(), ctx);
        core::SaveSettingsToStore(printer, ctx, 3, 0);
    }
    struct List {
        const WCHAR *count, *key;
        bool presets;
    };
    for (const List& list : {List{TEXT("Count"), TEXT("PresetList"), true},
                             List{TEXT("QualityCount"), TEXT("QualityList"), false}}) {
        // The count is copied as text ("0" when absent) and then read as a number for the loop, so
        // the user's count matches the machine's.
        const Text count = ReadText(f.machine.c_str(), f.section.c_str(), list.count, TEXT("0"));
        core::IniWriteString(f.section.c_str(), list.count, count.c_str(), f.user.c_str());
        const UINT n = core::IniReadInt(f.section.c_str(), list.count, 0, f.machine.c_str());
        for (UINT i = 0; i < n && i < 0xFFFF; ++i) {
            const Text key = ListKey(list.key, int(i));
            // With no folder named, only entries inside the printer's own folders are moved.
            if (list.presets)
                MoveListEntry(printer, f.machine, f.user, f.section, key, {nullptr, TEXT("condition"), TEXT("disable")},
                              Text());
            else
                MoveListEntry(printer, f.machine, f.user, f.section, key, {nullptr}, Text());
            for (const WCHAR* suffix : {TEXT("Name"), TEXT("Comment")}) {
                // Quality entries take Name only, presets Name and Comment; keys the machine's ini
                // lacks are not written.
                if (!list.presets && lstrcmpW(suffix, TEXT("Comment")) == 0) continue;
                const Text k = ListKey(list.key, int(i), suffix);
                if (HasKey(f.machine.c_str(), f.section.c_str(), k.c_str()))
                    core::IniWriteString(f.section.c_str(), k.c_str(),
                                         ReadText(f.machine.c_str(), f.section.c_str(), k.c_str()).c_str(),
                                         f.user.c_str());
            }
        }
    }
    Release(ctx);
    return 0;
}

int MoveLocalLowUserData(HANDLE printer, const PRINTER_INFO_2W* info) {
    const PrinterFiles f = FilesOf(printer, info);
    if (!f.ok) return 0;
    PrinterContext* ctx = OpenQuiet(printer, 0);
    const WCHAR* languageOfContext = ctx ? core::GetLanguageSection(ctx) : nullptr;
    // Language falls back to "us" when no context or language can be had.
    const Text language = languageOfContext && languageOfContext[0] ? languageOfContext : TEXT("us");
    Release(ctx);
    const WCHAR* user = f.user.c_str();
    // Each half runs at most once: the marks are written at the end whether or not the old ini
    // existed or its copy worked.
    const bool printerToDo = core::IniReadInt(f.section.c_str(), TEXT("LocalLowCorrectDone"), 0, user) == 0;
    const bool languageToDo = core::IniReadInt(language.c_str(), TEXT("LocalLowCorrectDone"), 0, user) == 0;
    if (!printerToDo && !languageToDo) return 1;
    const Text userFolder = FolderOf(f.user);
    if (userFolder.empty() || !EnsureDirectory(userFolder.c_str())) return 0;
    WCHAR low[MAX_PATH + 1] = {};
    // Without a LocalLow folder nothing is copied, but the marks are still set.
    if (GetLocalLowFolder(low, MAX_PATH) && low[0]) {
        const Text oldFolder = Text(low) + TEXT("\\_vdlx");
        // The old ini has the same file name as the user's data ini, inside "_vdlx".
        const Text oldIni = oldFolder + TEXT("\\") + core::FileNamePart(user);
        const WCHAR* old = oldIni.c_str();
        // After the printer section is copied, its entries still point at the old folder; those in
        // "_vdlx" or its driver data subfolder are moved into the user's data directory.
        if (printerToDo && CopyIniSection(old, f.section.c_str(), user, f.section.c_str())) {
            const UINT presets = core::IniReadInt(f.section.c_str(), TEXT("Count"), 0, old);
            for (UINT i = 0; i < presets && i < 0xFFFF; ++i)
                MoveListEntry(printer, f.user, f.user, f.section, ListKey(TEXT("PresetList"), int(i)),
                              {nullptr, TEXT("disable"), TEXT("condition")}, oldFolder);
            const UINT qualities = core::IniReadInt(f.section.c_str(), TEXT("QualityCount"), 0, old);
            for (UINT i = 0; i < qualities && i < 0xFFFF; ++i)
                MoveListEntry(printer, f.user, f.user, f.section, ListKey(TEXT("QualityList"), int(i)),
                              {nullptr, TEXT("disable")}, oldFolder);
            for (const WCHAR* key : {TEXT("DrvDefJobMergePath"), TEXT("DrvDefPreviewPath")}) {
                const Text value = ReadText(user, f.section.c_str(), key);
                // Work paths below the old folder are rebased: "<old>\jobs" becomes "<user
                // folder>\jobs". The backslash test leaves a sibling such as "<old>2" alone.
                if (value.size() > oldFolder.size() && lstrcmpiW(value.substr(0, oldFolder.size()).c_str(), oldFolder.c_str()) == 0 &&
                    (value[oldFolder.size()] == TEXT('\\')))
                    core::IniWriteString(f.section.c_str(), key, (userFolder + value.substr(oldFolder.size())).c_str(), user);
            }
        }
        // With the language section come PrinterInformation and the numbered stamp, free size and
        // colour matching sections, e.g. "Stamp3us" for index 3 in language "us".
        if (languageToDo && CopyIniSection(old, language.c_str(), user, language.c_str())) {
            CopyIniSection(old, TEXT("PrinterInformation"), user, TEXT("PrinterInformation"));
            struct Run {
                const WCHAR *count, *prefix;
            };
            for (const Run& run : {Run{TEXT("StampCount"), TEXT("Stamp")}, Run{TEXT("FreeSizeCount"), TEXT("FreeSize")},
                                   Run{TEXT("CmmCount"), TEXT("ColorMatching")}}) {
                const UINT n = core::IniReadInt(language.c_str(), run.count, 0, old);
                for (UINT i = 0; i < n && i < 0xFFFF; ++i) {
                    const Text section = ListKey(run.prefix, int(i), language.c_str());
                    CopyIniSection(old, section.c_str(), user, section.c_str());
                }
            }
            const Text rst = ReadText(user, f.section.c_str(), TEXT("DefaultRst"));
            // The default settings file is read only from the printer's own folders; its icon and
            // quality file lists count from 1 up to "Num" plus the list name.
            if (!rst.empty() && IsPrinterFile(printer, rst)) {
                for (const WCHAR* list : {TEXT("Deficonfiles"), TEXT("Defqualityfiles")}) {
                    const UINT n = core::IniReadInt(language.c_str(), (Text(TEXT("Num")) + list).c_str(), 0, rst.c_str());
                    for (UINT i = 1; i <= n && i < 0xFFFF; ++i) {
                        const Text entry = ReadText(rst.c_str(), language.c_str(), ListKey(list, int(i)).c_str());
                        Text lower = entry;
                        // ASCII-only lowercasing, enough for the marker test.
                        for (WCHAR& c : lower)
                            if (c >= TEXT('A') && c <= TEXT('Z')) c = WCHAR(c + 32);
                        if (lower.find(TEXT("%sysdir%")) == Text::npos) continue;
                        // The name is what follows the last '%': "%SysDir%icon.bmp" gives
                        // "icon.bmp". Only plain names are copied, and an existing target is
                        // overwritten.
                        const Text name = entry.substr(entry.rfind(TEXT('%')) + 1);
                        // Copied by name between the two folders only.
                        if (!IsPlainFileName(name)) continue;
                        CopyFileW((oldFolder + TEXT("\\") + name).c_str(), (userFolder + TEXT("\\") + name).c_str(), FALSE);
                    }
                }
            }
        }
    }
    if (printerToDo) core::IniWriteString(f.section.c_str(), TEXT("LocalLowCorrectDone"), TEXT("1"), user);
    if (languageToDo) core::IniWriteString(language.c_str(), TEXT("LocalLowCorrectDone"), TEXT("1"), user);
    return 1;
}

int RefreshClientFolderData(HANDLE printer) {
    WCHAR file[MAX_PATH + 1] = {};
    WCHAR name[MAX_PATH + 1] = {};
    if (!IniAndSection(printer, 0, file, name)) return 0;
    // An absent RstVersion in the machine's data ini counts as result 2, so the connection is
    // initialised in full.
    const UINT stored = core::IniReadInt(name, TEXT("RstVersion"), kAbsent, file);
    const int c = stored == UINT(kAbsent) ? 2 : core::CompareVersionNumbers(stored, DriverSettingsVersion());
    PrinterContext* ctx = nullptr;
    if (c == 2) {
        int initialised = 0;
        {
            PrinterInitialisationScope scope;
            initialised = InitializePrinter(printer, nullptr, kInitConnection);
        }
        if (!initialised) return 0;
        // After initialisation the context is opened only for the job-control sync; if it fails,
        // the versions are still written and 1 returned.
        ctx = OpenQuiet(printer, 0);
        if (ctx) JobControlSync(ctx);
    } else {
        // Same settings version and same driver version: nothing to do.
        if (c == 0 && lstrcmpiW(ReadText(file, name, TEXT("DrvInstVersion")).c_str(), DriverVersion()) == 0) return 1;
        ctx = OpenQuiet(printer, 0);
        if (!ctx) return 0;
        JobControlSync(ctx);
        InstallDriverDataFiles(ctx, kKeepCompanion);
        // Result 1 also refreshes the lists and locked defaults; result 0 with a different driver
        // version only reinstalls the files and ini defaults.
        if (c == 1) RefreshUserLists(printer, ctx);
        CopyDriverIniDefaults(printer, 0, ctx, kDefaultsToMachineDataIni);
        if (c == 1 && core::IsDefaultLocked(ctx)) core::EstablishPrinterDefaults(ctx);
    }
    {
        core::SettingsFilesLockScope lock(nullptr);
        // Both versions are recorded after the work, so the next check finds them equal and
        // returns early.
        core::IniWriteString(name, TEXT("RstVersion"), core::DecimalText(long(DriverSettingsVersion())).c_str(), file);
        core::IniWriteString(name, TEXT("DrvInstVersion"), DriverVersion(), file);
    }
    if (ctx) SecureDataDirectory(ctx);
    Release(ctx);
    return 1;
}

int CheckClientFolderData(HANDLE printer, const PRINTER_INFO_2W* info) {
    if (!core::IsWindows2000OrLater()) return 1;
    // Taken from info's attributes when given, otherwise asked from the handle; a local printer is
    // not checked.
    const bool connection = info ? (info->Attributes & PRINTER_ATTRIBUTE_NETWORK) != 0 : core::IsPrinterConnection(printer) != 0;
    if (!connection) return 1;
    WCHAR folder[MAX_PATH + 1] = {};
    // Goes on only when the lookup of the client work folder answers 1.
    if (core::GetWorkFolderPath(printer, TEXT("_VDLXDirectoryClient"), folder, MAX_PATH) != 1) return 1;
    return RefreshClientFolderData(printer);
}

namespace {

// The connection part: a connection's first use on this machine, or its
// data files after a driver update.
int CheckConnection(HANDLE printer, const PRINTER_INFO_2W* info) {
    const PrinterFiles f = FilesOf(printer, info);
    // Needs only the section and the machine ini; a missing user ini path does not stop it.
    if (f.section.empty() || f.machine.empty()) return 0;
    const WCHAR* file = f.machine.c_str();
    const WCHAR* section = f.section.c_str();
    // BatchInstallDone 0 marks the connection's first use on this machine.
    if (core::IniReadInt(section, TEXT("BatchInstallDone"), 0, file) == 0) {
        // On a terminal server only the marks are written; the per-user work is left to
        // CheckTerminalServerUser.
        if (core::IsTerminalServerCached(printer)) {
            core::SettingsFilesLockScope lock(nullptr);
            core::IniWriteString(section, TEXT("BatchInstallDone"), TEXT("1"), file);
            core::IniWriteString(section, TEXT("DrvInstVersion"), DriverVersion(), file);
            return 1;
        }
        {
            PrinterInitialisationScope scope;
            InitializePrinter(printer, nullptr, kInitFirstUser);
        }
        StampInstall(printer, kStampPrinterEvent, kStampMachine);
        {
            core::SettingsFilesLockScope lock(nullptr);
            core::IniWriteString(section, TEXT("DrvInstVersion"), DriverVersion(), file);
        }
        // Then the list files are copied to the user's folder, the user's data rebuilt (kind 1
        // reinitialises) and the batch settings copied; any failure returns 0.
        if (!CopyListFilesToUserFolder(printer)) return 0;
        if (!RefreshUserData(printer, 1)) return 0;
        return CopyBatchInstallToUser(printer, info) == 0 ? 1 : 0;
    }
    // A different driver version refreshes the data files and lists, and the version is recorded
    // even when the context could not be opened.
    if (lstrcmpiW(ReadText(file, section, TEXT("DrvInstVersion")).c_str(), DriverVersion()) != 0) {
        if (PrinterContext* ctx = CreateContextMode(printer, nullptr, nullptr, core::kContextNoAdminTest,
                                                    core::kOwnerUserInterface)) {
            InstallDriverDataFiles(ctx, kKeepCompanion);
            RefreshUserLists(printer, ctx);
            SecureDataDirectory(ctx);
            Release(ctx);
        }
        core::SettingsFilesLockScope lock(nullptr);
        core::IniWriteString(section, TEXT("DrvInstVersion"), DriverVersion(), file);
    }
    return 1;
}

bool HasUserProfile() {
    WCHAR profile[MAX_PATH + 1] = {};
    return core::GetUserProfileDirEx(profile, MAX_PATH, nullptr, 1) && profile[0];
}

int CheckTerminalServerUser(HANDLE printer, const PRINTER_INFO_2W* info) {
    // Without a user profile directory nothing is checked.
    if (!HasUserProfile()) return 1;
    if (IsVistaOrLater()) {
        core::SettingsFilesLockScope lock(nullptr);
        if (!MoveLocalLowUserData(printer, info)) return 0;
    }
    int kind = -1;
    {
        core::SettingsFilesLockScope lock(nullptr);
        const int state = GetTsIniCorrectionState(printer, info);
        // State 2 is corrected first; an outcome of 1 fails, 3 asks for a rebuild (kind 1), and 0
        // goes on to the stamp comparison.
        const int outcome = state == 2 ? CorrectTsIniLists(printer, info) : state;
        if (outcome == 1) return 0;
        if (outcome == 3) kind = 1;
    }
    // Stamps are compared only when the correction did not already ask for a rebuild.
    if (kind < 0 && !CompareInstallStamps(printer, &kind, info)) return 0;
    if (kind == 1) {
        if (!CopyListFilesToUserFolder(printer) || !RefreshUserData(printer, 1)) return 0;
        if (CopyBatchInstallToUser(printer, info) != 0) return 0;
        // The user's copy was rebuilt from the machine's: its lists need no
        // correction. Without the mark a copy without a preset list would
        // be rebuilt at every later check (every page printed).
        const PrinterFiles f = FilesOf(printer, info);
        if (f.ok) {
            core::SettingsFilesLockScope lock(nullptr);
            core::IniWriteString(f.section.c_str(), TEXT("TSIniCorrectDone"), TEXT("1"), f.user.c_str());
        }
        return 1;
    }
    // Kind 2 compares versions inside RefreshUserData, kind 3 reinitialises; both then copy the
    // batch settings.
    if (kind == 2 || kind == 3) {
        if (!RefreshUserData(printer, kind)) return 0;
        return CopyBatchInstallToUser(printer, info) == 0 ? 1 : 0;
    }
    return 1;
}

}  // namespace

int CheckUserData(HANDLE printer, DWORD flags, const PRINTER_INFO_2W* info) {
    BYTE* own = nullptr;
    // Fetched here when not given, and freed before returning.
    if (!info) {
        own = core::GetPrinterInfo(printer, 2);
        info = reinterpret_cast<const PRINTER_INFO_2W*>(own);
    }
    int result = 1;
    // The connection check runs only when asked for and the printer names a server; its failure
    // skips the rest.
    if ((flags & kCheckConnection) && info && info->pServerName && info->pServerName[0])
        result = CheckConnection(printer, info);
    if (result) {
        // A terminal server checks the user's own copy; other machines check the client folder
        // data.
        result = core::IsTerminalServerCached(printer) ? CheckTerminalServerUser(printer, info)
                                                         : CheckClientFolderData(printer, info);
    }
    if (own) core::FreeMemory(own);
    return result;
}

// Includes the connection check and fetches the printer's information itself.
int CheckUserDataForPrinter(HANDLE printer) { return CheckUserData(printer, kCheckConnection, nullptr); }

}  // namespace ui
