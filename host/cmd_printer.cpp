// vdlx printer add|list|data|show: installs the VDLX driver with a model
// description into the machine and creates printers, and shows what the
// spooler keeps for them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/context/library_procs.h"
#include "common/context/locks.h"
#include "common/context/little_endian.h"
#include "common/context/paths.h"
#include "common/model/compile_state.h"
#include "common/model/model_records.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "host/cli.h"
#include "host/printer_context.h"
#include "host/model_file.h"
#include "host/printer_data.h"
#include "host/printer_paths.h"
#include "host/text.h"
#include "platform/machine.h"
#include "platform/win32.h"
#include "common/context/environment.h"
#include "ui64/features/print_type_module.h"
#include "ui64/install/batch_install.h"
#include "ui64/install/printer_initialisation.h"

namespace fs = std::filesystem;

namespace {

const char kDefaultDriver[] = "VDLX Office Printer";
const char16_t kDriverDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
// The deliverable modules, copied from beside the vdlx binary when present.
const char* const kModules[] = {"Ostrel.dll", "Corvel.dll", "Vimbar.dll"};
// The core's resource library, built beside this tool: it stands in for the
// resource library a model names when none is found beside the model description.
const char kCoreResourceLibrary[] = "VxCoreus.dll";
// The language of a printer that was never given one.
const WCHAR kDefaultLanguage[] = TEXT("us");

using host::Narrow;
using host::Shown;
using host::ShownPath;

std::u16string Wide(const std::string& s) { return host::Widen(s); }

std::string HostPathOf(const std::u16string& windowsPath) {
    DWORD need = VxMapPath(windowsPath.c_str(), nullptr, 0);
    if (!need) return std::string();
    std::string buf(need, '\0');
    if (VxMapPath(windowsPath.c_str(), buf.data(), need) != need) return std::string();
    buf.resize(need - 1);
    return buf;
}

// A printer handle closed on scope exit.
struct Printer {
    HANDLE h = nullptr;
    explicit Printer(const std::u16string& name) {
        PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ACCESS_USE};
        if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &h, &def)) h = nullptr;
    }
    ~Printer() {
        if (h) ClosePrinter(h);
    }
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;
};

template <class Call>
std::vector<BYTE> Fetch(Call call) {
    DWORD need = 0;
    call(nullptr, 0, &need);
    if (!need) return {};
    std::vector<BYTE> buf(need);
    if (!call(buf.data(), need, &need)) return {};
    return buf;
}

const char* TypeName(DWORD t) {
    switch (t) {
        case REG_NONE: return "REG_NONE";
        case REG_SZ: return "REG_SZ";
        case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
        case REG_BINARY: return "REG_BINARY";
        case REG_DWORD: return "REG_DWORD";
        case REG_MULTI_SZ: return "REG_MULTI_SZ";
        case REG_QWORD: return "REG_QWORD";
        default: return "type";
    }
}

std::u16string WideOf(const std::vector<BYTE>& b) {
    std::u16string s(b.size() / 2, u'\0');
    if (!s.empty()) std::memcpy(s.data(), b.data(), s.size() * 2);
    return s;
}

std::string HexBytes(const std::vector<BYTE>& b) {
    std::string out;
    char buf[4];
    for (size_t i = 0; i < b.size(); ++i) {
        if (i == 32) {
            out += " ...";
            break;
        }
        std::snprintf(buf, sizeof buf, i ? " %02x" : "%02x", b[i]);
        out += buf;
    }
    return out;
}

// The value decoded for a person: numbers, texts, hex bytes.
std::string Decode(DWORD type, const std::vector<BYTE>& b) {
    char buf[64];
    if (type == REG_DWORD && b.size() == 4) {
        const DWORD v = core::ReadLe32(b.data());
        std::snprintf(buf, sizeof buf, "%u (0x%08X)", v, v);
        return buf;
    }
    if (type == REG_QWORD && b.size() == 8) {
        const unsigned long long v = core::ReadLe64(b.data());
        std::snprintf(buf, sizeof buf, "%llu", v);
        return buf;
    }
    if ((type == REG_SZ || type == REG_EXPAND_SZ) && b.size() % 2 == 0) {
        std::u16string s = WideOf(b);
        size_t nul = s.find(u'\0');
        if (nul != std::u16string::npos) s.resize(nul);
        return std::string("\"").append(Narrow(s)).append("\"");
    }
    if (type == REG_MULTI_SZ && b.size() % 2 == 0) {
        std::u16string s = WideOf(b);
        std::string out;
        size_t pos = 0;
        while (pos < s.size() && s[pos]) {
            size_t end = s.find(u'\0', pos);
            if (end == std::u16string::npos) end = s.size();
            out += (out.empty() ? "\"" : ", \"") + Narrow(s.substr(pos, end - pos)) + "\"";
            pos = end + 1;
        }
        return out.empty() ? "(empty list)" : out;
    }
    if (b.empty()) return "(empty)";
    std::snprintf(buf, sizeof buf, " (%zu bytes)", b.size());
    return HexBytes(b) + buf;
}

bool ValidUtf8(const std::string& s) {
    return s.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()),
                                            nullptr, 0) > 0;
}

// Why NAME cannot be a printer's name, or "" when it can: what the spooler
// refuses (an empty name, one of more than 220 characters, ',', '!', control
// characters, a misplaced backslash) is refused before anything is installed;
// text that is not UTF-8 is refused rather than turned into replacement
// characters.
std::string PrinterNameProblem(const std::string& name) {
    if (name.empty()) return "the printer name is empty";
    if (!ValidUtf8(name)) return "the printer name '" + Shown(name) + "' is not valid UTF-8";
    if (Wide(name).size() > 220) return "the printer name '" + Shown(name) + "' is longer than 220 characters";
    if (VxSpoolerCheckPrinterName(Wide(name).c_str()) != ERROR_SUCCESS)
        return "'" + Shown(name) + "' is not a valid printer name";
    return std::string();
}

// Why NAME cannot be the file name of a model description in the driver
// directory, or "" when it can: a plain Windows file name (no folder
// separators, no drive, none of the characters Windows forbids in names, no
// trailing dot or space Windows would drop), so it names a file of that
// directory and nothing outside it.
std::string ModelNameProblem(const std::string& name) {
    if (!ValidUtf8(name)) return "the model description's file name '" + Shown(name) + "' is not valid UTF-8";
    std::u16string w = Wide(name);
    bool bad = w.empty() || w == u"." || w == u".." || w.size() > 200 || w.back() == u'.' || w.back() == u' ';
    for (char16_t c : w)
        if (c < 0x20 || std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos) bad = true;
    if (bad) return "the model description's file name '" + Shown(name) + "' is not a plain Windows file name";
    return std::string();
}

std::string Attributes(DWORD a) {
    struct Bit {
        DWORD bit;
        const char* name;
    } bits[] = {{PRINTER_ATTRIBUTE_QUEUED, "queued"},      {PRINTER_ATTRIBUTE_DIRECT, "direct"},
                {PRINTER_ATTRIBUTE_DEFAULT, "default"},    {PRINTER_ATTRIBUTE_SHARED, "shared"},
                {PRINTER_ATTRIBUTE_NETWORK, "network"},    {PRINTER_ATTRIBUTE_HIDDEN, "hidden"},
                {PRINTER_ATTRIBUTE_LOCAL, "local"},        {PRINTER_ATTRIBUTE_ENABLE_DEVQ, "devq"},
                {PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS, "keep-printed-jobs"},
                {PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST, "complete-first"},
                {PRINTER_ATTRIBUTE_WORK_OFFLINE, "offline"}, {PRINTER_ATTRIBUTE_ENABLE_BIDI, "bidi"},
                {PRINTER_ATTRIBUTE_RAW_ONLY, "raw-only"},  {PRINTER_ATTRIBUTE_PUBLISHED, "published"}};
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", a);
    std::string out = buf;
    std::string names;
    for (const auto& b : bits)
        if (a & b.bit) names += (names.empty() ? "" : ", ") + std::string(b.name);
    return names.empty() ? out : out + " (" + names + ")";
}

// The resource-library name (UIResDLLName) of the model description's text, or "".
std::u16string ResourceLibraryName(const std::string& bytes) {
    core::ModelCompileState* state = core::CompileModelMemory(bytes.data(), bytes.size());
    std::u16string name;
    if (state && state->header && state->header->slot[core::kSlotUIResDLLName])
        name = static_cast<const WCHAR*>(state->header->slot[core::kSlotUIResDLLName]);
    core::FreeCompileState(state);
    return name;
}

// The resource libraries the model names (UIResDLLName), as an installer
// takes them: every language variant found beside the model description (its
// name with the two characters before the extension's dot replaced by a
// language code), else the core's resource library built beside this tool as
// the variant of the default language. Each entry is (source file, name in the
// driver directory).
std::vector<std::pair<std::string, std::string>> ResourceLibrariesToInstall(const std::string& model,
                                                                           const std::string& modelText,
                                                                           const fs::path& self) {
    std::vector<std::pair<std::string, std::string>> found;
    const std::u16string name = ResourceLibraryName(modelText);
    if (name.empty()) return found;
    std::error_code ec;
    const size_t dot = name.rfind(u'.');
    for (const auto& entry : fs::directory_iterator(fs::path(model).parent_path(), ec)) {
        if (dot == std::u16string::npos || dot < 2) break;
        if (!entry.is_regular_file(ec)) continue;
        const std::string file = entry.path().filename().string();
        const std::u16string wide = Wide(file);
        WCHAR localized[MAX_PATH] = {};
        if (wide.size() != name.size()) continue;
        const WCHAR code[3] = {WCHAR(wide[dot - 2]), WCHAR(wide[dot - 1]), 0};
        if (!core::LocalizeResourceLibraryName(name.c_str(), code, localized, MAX_PATH)) continue;
        if (lstrcmpiW(localized, wide.c_str()) != 0 && lstrcmpiW(name.c_str(), wide.c_str()) != 0) continue;
        found.emplace_back(entry.path().string(), file);
    }
    if (!found.empty()) return found;
    WCHAR localized[MAX_PATH] = {};
    if (core::LocalizeResourceLibraryName(name.c_str(), kDefaultLanguage, localized, MAX_PATH))
        found.emplace_back((self / kCoreResourceLibrary).string(), Narrow(localized));
    return found;
}

// Why FOLDER cannot be a driver package, or "" when it can: a folder whose
// files (sub-folders are left alone) all have plain Windows file names, each
// filled into *FILES as (source file, name in the driver directory), in name
// order.
std::string PackageProblem(const std::string& folder, std::vector<std::pair<std::string, std::string>>* files) {
    std::error_code ec;
    if (folder.empty()) return "printer add: --package needs a folder";
    if (!fs::is_directory(folder, ec)) return "driver package '" + ShownPath(folder) + "' is not a folder";
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = entry.path().filename().string();
        if (!ModelNameProblem(name).empty())
            return "driver package '" + ShownPath(folder) + "': the file name '" + Shown(name) +
                   "' is not a plain Windows file name";
        files->emplace_back(entry.path().string(), name);
    }
    if (ec) return "cannot read the driver package '" + ShownPath(folder) + "'";
    if (files->empty()) return "driver package '" + ShownPath(folder) + "' holds no file";
    std::sort(files->begin(), files->end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return std::string();
}

// The most characters of the name of a driver installed with a package: the
// driver keeps its name in a buffer of 32 characters, and the name becomes
// the folder of the driver's files.
constexpr size_t kPackageDriverNameMax = 31;

// The folder in the printer-driver directory of a driver installed with its
// package (core::FormatDriverFolderName). Names differing only in case,
// which name one driver, name one folder.
std::u16string DriverFolderName(const std::u16string& driver) {
    WCHAR folder[MAX_PATH + 1] = {};
    core::FormatDriverFolderName(folder, MAX_PATH, driver.c_str());
    return folder;
}

// The file-name part of a Windows path.
std::u16string FileNamePart(const WCHAR* path) {
    const std::u16string p = path ? path : u"";
    const size_t slash = p.find_last_of(u"\\/");
    return slash == std::u16string::npos ? p : p.substr(slash + 1);
}

// Sends a printer event to the driver's user-interface module, as the
// spooler does. "" when the driver answered TRUE; else why not, with
// *ANSWERED set when the driver answered FALSE.
std::string SendPrinterEvent(const std::string& printer, INT event, bool* answered) {
    *answered = false;
    HMODULE module = LoadLibraryW(TEXT("Ostrel.dll"));
    if (!module) return "cannot load Ostrel.dll from the printer-driver directory (install a printer first)";
    using EventProc = BOOL(WINAPI*)(LPWSTR, INT, DWORD, LPARAM);
    auto proc = core::LibraryProc<EventProc>(module, "DrvPrinterEvent");
    if (!proc) {
        FreeLibrary(module);
        return "Ostrel.dll has no DrvPrinterEvent";
    }
    std::u16string name = Wide(printer);
    SetLastError(0);
    const BOOL ok = proc(name.data(), event, 0, 0);
    const DWORD error = GetLastError();
    FreeLibrary(module);
    *answered = true;
    return ok ? std::string() : "the driver answered FALSE (error " + std::to_string(error) + ")";
}

// What the command line asks of the add, read and checked before the
// machine is touched.
struct AddRequest {
    std::string name;                      // the printer's
    std::string model, modelName;          // --model FILE and its file name
    std::string modelText;                 // the model description's text
    std::string driver;                    // --driver NAME or the default
    std::string packageFolder;             // --package DIR, or "" without one
    // The package's files, (source file, name in the driver's folder).
    std::vector<std::pair<std::string, std::string>> package;
};

// The printer and driver names, the model description (whose every
// statement must compile: it is shared by every printer of the driver) and
// the package of the command line; "" when sound, else the one-line error
// (*wrongWords set for a usage fault).
std::string ReadAddArguments(const host::Args& args, const std::vector<std::string>& pos, AddRequest* req,
                             bool* wrongWords) {
    *wrongWords = true;
    if (pos.size() < 2) return "printer add: missing printer name (see 'vdlx printer --help')";
    if (pos.size() > 2) return "printer add: unexpected argument '" + pos[2] + "'";
    req->model = args.Option("--model");
    if (req->model.empty()) return "printer add: --model FILE is required";
    *wrongWords = false;
    req->driver = args.Has("--driver") ? args.Option("--driver") : kDefaultDriver;
    if (req->driver.empty()) return "printer add: --driver needs a name";
    std::error_code ec;
    if (!fs::exists(req->model, ec)) return "printer add: model description '" + ShownPath(req->model) + "' not found";
    req->name = pos[1];
    if (std::string why = PrinterNameProblem(req->name); !why.empty()) return why;
    req->modelName = fs::path(req->model).filename().string();
    if (std::string why = ModelNameProblem(req->modelName); !why.empty()) return why;
    if (std::string why = host::ModelInstallProblem(req->model, &req->modelText); !why.empty())
        return "printer add: the model description '" + ShownPath(req->model) + "' cannot be used: " + why;
    if (!ValidUtf8(req->driver)) return "the driver name '" + Shown(req->driver) + "' is not valid UTF-8";
    if (!args.Has("--package")) return std::string();
    req->packageFolder = args.Option("--package");
    if (std::string why = PackageProblem(req->packageFolder, &req->package); !why.empty()) return why;
    if (Wide(req->driver).size() > kPackageDriverNameMax)
        return "printer add: the driver name '" + Shown(req->driver) + "' is longer than " +
               std::to_string(kPackageDriverNameMax) + " characters, the most a driver with a package has";
    return std::string();
}

// The folder part of a Windows path, without its last separator.
std::u16string FolderPart(const std::u16string& path) {
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

// The driver of that name as the spooler has it for its printers: the
// folder of its driver file and its dependent files (whole paths); the
// printers whose driver carries a model description other than the one
// named, with that model's file name.
struct InstalledDriver {
    bool found = false;
    std::u16string folder;
    std::vector<std::u16string> dependents;
    std::vector<std::string> otherModelPrinters;
    std::string theirModel;
};

InstalledDriver FindInstalledDriver(const std::u16string& driver, const std::u16string& modelName) {
    InstalledDriver found;
    DWORD need = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &need, &count);
    std::vector<BYTE> buf(need ? need : 1);
    if (!need || !EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(), need, &need, &count)) return found;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
    for (DWORD i = 0; i < count; ++i) {
        if (!info[i].pDriverName || lstrcmpiW(info[i].pDriverName, driver.c_str()) != 0) continue;
        Printer p(info[i].pPrinterName);
        if (!p.h) continue;
        auto b = Fetch([&](LPBYTE out, DWORD n, LPDWORD size) { return GetPrinterDriverW(p.h, nullptr, 3, out, n, size); });
        if (b.empty()) continue;
        const auto* d3 = reinterpret_cast<const DRIVER_INFO_3W*>(b.data());
        if (!found.found && d3->pDriverPath) {
            found.found = true;
            found.folder = FolderPart(d3->pDriverPath);
            for (const WCHAR* f = d3->pDependentFiles; f && *f; f += std::u16string_view(f).size() + 1)
                found.dependents.emplace_back(f);
        }
        const std::u16string model = FileNamePart(d3->pDataFile);
        if (model.empty() || lstrcmpiW(model.c_str(), modelName.c_str()) == 0) continue;
        found.theirModel = Narrow(model);
        found.otherModelPrinters.push_back(Narrow(info[i].pPrinterName));
    }
    return found;
}

// One driver name has one model description for all its printers: a
// printer of another model under it would silently turn them into that
// model, so it is refused before any file is replaced. "" or the error.
std::string OtherModelProblem(const AddRequest& req, const InstalledDriver& installed) {
    const std::vector<std::string>& others = installed.otherModelPrinters;
    if (others.empty()) return std::string();
    std::string listed;
    for (size_t i = 0; i < others.size() && i < 3; ++i) listed += std::string(i ? ", '" : "'") + Shown(others[i]) + "'";
    if (others.size() > 3) listed += " and " + std::to_string(others.size() - 3) + " more";
    return "printer add: driver \"" + Shown(req.driver) + "\" carries model " + Shown(installed.theirModel) +
           " for printer" + (others.size() > 1 ? "s " : " ") + listed + "; adding " + Shown(req.modelName) +
           " under it would change " + (others.size() > 1 ? "them" : "it") +
           ": give this printer a driver of its own with --driver NAME";
}

// A file's bytes, or nothing with *ok false.
std::string FileBytes(const std::string& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    *ok = in.good() || in.eof();
    return bytes.str();
}

bool SameBytes(const std::string& a, const std::string& b) {
    bool okA = false, okB = false;
    const std::string x = FileBytes(a, &okA), y = FileBytes(b, &okB);
    return okA && okB && x == y;
}

// What the add puts where: the driver's folder, the files the add installs
// itself (the model description, the modules, the resource libraries) and
// the package's, each (source file, name); the dependent files the driver
// keeps from its installation; the files of its former package that the new
// one changes or no longer holds.
struct DriverFiles {
    std::u16string folder;
    std::vector<std::pair<std::string, std::string>> own, package;
    std::vector<std::string> modules;
    std::vector<std::u16string> kept;
    std::vector<std::string> changed, dropped;
};

// Plans the files of the add; "" or the one-line error, before anything is
// replaced. A driver installed already keeps its folder and its package
// when the add brings none; a package that comes replaces the driver's
// former one whole (its files not in the new package go). A package file
// named like a file the add installs itself is left out when it holds the
// same bytes and refused when it holds others: it would replace what was
// checked.
std::string PlanDriverFiles(const AddRequest& req, const InstalledDriver& installed, DriverFiles* files) {
    const std::u16string ownFolder = std::u16string(kDriverDir) + u"\\" + DriverFolderName(Wide(req.driver));
    if (!req.package.empty()) files->folder = ownFolder;
    else if (installed.found && !installed.folder.empty()) files->folder = installed.folder;
    else files->folder = kDriverDir;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec).parent_path();
    files->own.emplace_back(req.model, req.modelName);
    for (const char* m : kModules) {
        const fs::path from = self / m;
        if (!fs::is_regular_file(from, ec)) continue;
        files->own.emplace_back(from.string(), m);
        files->modules.push_back(m);
    }
    for (const auto& library : ResourceLibrariesToInstall(req.model, req.modelText, self)) files->own.push_back(library);
    auto ownFile = [&](const std::string& name) -> const std::pair<std::string, std::string>* {
        for (const auto& f : files->own)
            if (lstrcmpiW(Wide(f.second).c_str(), Wide(name).c_str()) == 0) return &f;
        return nullptr;
    };
    for (const auto& [from, name] : req.package) {
        const auto* own = ownFile(name);
        if (!own) {
            files->package.emplace_back(from, name);
            continue;
        }
        if (SameBytes(from, own->first)) continue;
        const bool isModel = own->first == req.model;
        return "printer add: driver package '" + ShownPath(req.packageFolder) + "' holds " + Shown(name) +
               ", other than the " + (isModel ? "model description --model names" : "file of that name the add installs") +
               "; it would replace it: nothing was installed";
    }
    const std::string vimbar = kModules[2];
    for (const std::u16string& dependent : installed.dependents) {
        const std::string name = Narrow(FileNamePart(dependent.c_str()));
        if (lstrcmpiW(Wide(name).c_str(), Wide(vimbar).c_str()) == 0) continue;
        if (req.package.empty()) {
            if (lstrcmpiW(FolderPart(dependent).c_str(), files->folder.c_str()) == 0) files->kept.push_back(dependent);
            continue;
        }
        if (lstrcmpiW(FolderPart(dependent).c_str(), files->folder.c_str()) != 0) continue;
        const auto coming = std::find_if(files->package.begin(), files->package.end(), [&](const auto& f) {
            return lstrcmpiW(Wide(f.second).c_str(), Wide(name).c_str()) == 0;
        });
        if (coming == files->package.end()) files->dropped.push_back(name);
        else if (!SameBytes(coming->first, HostPathOf(dependent))) files->changed.push_back(name);
    }
    return std::string();
}

// Copies the planned files into the driver's folder (the modules into the
// driver directory itself too, where programs load them by name) and takes
// away the former package's files the new one does not hold. Each file is
// written beside its old copy and renamed over it: a driver reading the old
// file meanwhile never sees it cut short. "" or the one-line error.
std::string InstallDriverFiles(const DriverFiles& files) {
    std::error_code ec;
    for (const std::u16string& folder : {std::u16string(kDriverDir), files.folder}) {
        const std::string dir = HostPathOf(folder);
        if (dir.empty()) return "cannot find the driver directory of the machine";
        fs::create_directories(dir, ec);
    }
    auto installInto = [&](const std::u16string& folder, const std::string& from, const std::string& name) {
        const DWORD err = VxInstallHostFile(from.c_str(), (folder + u"\\" + Wide(name)).c_str());
        return err ? "cannot copy '" + ShownPath(from) + "' into the driver directory (error " + std::to_string(err) + ")"
                   : std::string();
    };
    for (const auto& [from, name] : files.own) {
        if (std::string err = installInto(files.folder, from, name); !err.empty()) return err;
        const bool module = std::find(files.modules.begin(), files.modules.end(), name) != files.modules.end();
        if (module && files.folder != kDriverDir)
            if (std::string err = installInto(kDriverDir, from, name); !err.empty()) return err;
    }
    for (const auto& [from, name] : files.package)
        if (std::string err = installInto(files.folder, from, name); !err.empty()) return err;
    for (const std::string& name : files.dropped) fs::remove(HostPathOf(files.folder + u"\\" + Wide(name)), ec);
    return std::string();
}

// The driver registered with the spooler: its files by their names in the
// driver directory, or by their whole paths in a folder of its own. "" or the
// one-line error.
std::string RegisterDriver(const AddRequest& req, const DriverFiles& files) {
    auto driverFile = [&](const std::string& file) {
        return files.folder == kDriverDir ? Wide(file) : files.folder + u"\\" + Wide(file);
    };
    const std::u16string wdriver = Wide(req.driver), wmodel = driverFile(req.modelName);
    const std::u16string driverPath = driverFile("Corvel.dll"), configFile = driverFile("Ostrel.dll");
    std::u16string deps = driverFile("Vimbar.dll") + u'\0';
    for (const std::u16string& file : files.kept) deps += file + u'\0';
    for (const auto& file : files.package) deps += driverFile(file.second) + u'\0';
    deps += u'\0';
    VX_DRIVER_SETUP d{};
    d.name = wdriver.c_str();
    d.driverPath = driverPath.c_str();
    d.configFile = configFile.c_str();
    d.dataFile = wmodel.c_str();
    d.dependentFiles = deps.c_str();
    if (DWORD err = VxSpoolerInstallDriver(&d))
        return "cannot install driver '" + Shown(req.driver) + "' (error " + std::to_string(err) + ")";
    return std::string();
}

// The driver's initialisation of the printer is over: its done mark is in
// the printer's data, or the printer waits for the batch installation its
// first default device mode runs.
bool InitialisationFinished(HANDLE printer) {
    return ui::IsBatchInstallDoneInPrinterData(printer) || ui::HasBatchSettingsForPrinterHandle(printer);
}

// The command that completes a printer's initialisation.
std::string CompletingCommand(const std::string& name) {
    return "'vdlx printer event \"" + Shown(name) + "\" initialize'";
}

// The printer added through the spooler, which sends the driver's
// user-interface module the initialise event, as Windows does; the number
// of printer data values the initialisation left in *VALUES. "" when the
// driver finished initialising it, else the one-line error.
std::string AddAndInitialise(const AddRequest& req, DWORD* values) {
    std::u16string wname = Wide(req.name), wdriver = Wide(req.driver), port = u"LPT1:";
    PRINTER_INFO_2W info{};
    info.pPrinterName = wname.data();
    info.pDriverName = wdriver.data();
    info.pPortName = port.data();
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    if (!added) {
        const DWORD err = GetLastError();
        if (err == ERROR_PRINTER_ALREADY_EXISTS) return "printer '" + Shown(req.name) + "' already exists";
        if (err == ERROR_INVALID_PRINTER_NAME) return "'" + Shown(req.name) + "' is not a valid printer name";
        return "cannot add printer '" + Shown(req.name) + "' (error " + std::to_string(err) + ")";
    }
    for (DWORD cbName = 0, cbData = 0;
         EnumPrinterDataW(added, *values, nullptr, 2, &cbName, nullptr, nullptr, 0, &cbData) == ERROR_MORE_DATA;)
        ++*values;
    const bool finished = InitialisationFinished(added);
    ClosePrinter(added);
    if (!finished)
        return "printer add: printer '" + Shown(req.name) + "' was added, but the driver did not finish initialising it; " +
               CompletingCommand(req.name) + " completes it";
    return std::string();
}

// A printer of that name exists already: one of the same driver whose
// initialisation never finished (an add stopped half-way) is initialised
// now; any other is refused. The exit status.
int MeetExistingPrinter(const AddRequest& req, HANDLE printer) {
    const bool local = !core::IsPrinterConnection(printer);
    if (!local || InitialisationFinished(printer))
        return host::Fail("printer '" + Shown(req.name) + "' already exists");
    auto b = Fetch([&](LPBYTE out, DWORD n, LPDWORD size) { return GetPrinterW(printer, 2, out, n, size); });
    const auto* i2 = b.empty() ? nullptr : reinterpret_cast<const PRINTER_INFO_2W*>(b.data());
    if (!i2 || !i2->pDriverName || lstrcmpiW(i2->pDriverName, Wide(req.driver).c_str()) != 0)
        return host::Fail("printer '" + Shown(req.name) + "' already exists, and the driver did not finish initialising it; " +
                          CompletingCommand(req.name) + " completes it");
    bool answered = false;
    const std::string why = SendPrinterEvent(req.name, PRINTER_EVENT_INITIALIZE, &answered);
    if (!why.empty() || !InitialisationFinished(printer))
        return host::Fail("printer add: printer '" + Shown(req.name) + "' exists; its initialisation by the driver " +
                          "had not finished and did not finish now either" + (why.empty() ? "" : " (" + why + ")"));
    std::printf("printer \"%s\" exists; its initialisation by the driver had not finished and is complete now\n",
                req.name.c_str());
    return 0;
}

// What was installed and added.
void PrintAddSummary(const AddRequest& req, const DriverFiles& files, DWORD values) {
    std::printf("installed driver \"%s\" with model description %s", req.driver.c_str(), req.modelName.c_str());
    for (size_t i = 1; i < files.own.size(); ++i) std::printf(", %s", files.own[i].second.c_str());
    for (const auto& f : files.package) std::printf(", %s", f.second.c_str());
    if (files.folder != kDriverDir) std::printf("\n  in the driver's folder %s", Narrow(files.folder).c_str());
    if (!files.kept.empty()) std::printf("\n  keeping the package it was installed with (%zu files)", files.kept.size());
    auto listed = [](const std::vector<std::string>& names) {
        std::string out;
        for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
        return out;
    };
    if (!files.changed.empty())
        std::printf("\n  replaced in the driver's former package: %s", listed(files.changed).c_str());
    if (!files.dropped.empty())
        std::printf("\n  removed from the driver's former package: %s", listed(files.dropped).c_str());
    std::printf("\nadded printer \"%s\"", req.name.c_str());
    if (values) std::printf(" (initialised by the driver: %u printer data values)", values);
    std::printf("\n");
}

// Installs the driver's files and the driver and adds the printer, all under
// the printer-initialisation lock (the files under the settings-file mutex
// too): two adds of one driver at once follow
// each other, so the driver's folder holds one whole package, and no
// initialisation reads the driver's files half replaced.
int Add(const host::Args& args, const std::vector<std::string>& pos) {
    AddRequest req;
    bool wrongWords = false;
    std::string err = ReadAddArguments(args, pos, &req, &wrongWords);
    if (wrongWords) return host::UsageFault(err);
    if (!err.empty()) return host::Fail(err);
    if (!host::UseMachine(args)) return 1;
    ui::PrinterInitialisationLock lock;
    {
        Printer existing(Wide(req.name));
        if (existing.h) return MeetExistingPrinter(req, existing.h);
    }
    const InstalledDriver installed = FindInstalledDriver(Wide(req.driver), Wide(req.modelName));
    DriverFiles files;
    err = OtherModelProblem(req, installed);
    if (err.empty()) err = PlanDriverFiles(req, installed, &files);
    if (err.empty()) {
        // The driver ini is a settings file the driver changes under the
        // settings-file mutex: it is replaced under that mutex too.
        core::SettingsFilesLockScope settingsFiles(nullptr);
        err = InstallDriverFiles(files);
        if (err.empty()) err = RegisterDriver(req, files);
    }
    DWORD values = 0;
    if (err.empty()) err = AddAndInitialise(req, &values);
    if (!err.empty()) return host::Fail(err);
    PrintAddSummary(req, files, values);
    return 0;
}

// Removes a printer through the spooler, which sends the driver the delete
// event first.
int Delete(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() < 2) return host::UsageFault("printer delete: usage: vdlx printer delete NAME");
    if (pos.size() > 2) return host::UsageFault("printer delete: unexpected argument '" + pos[2] + "'");
    if (!host::UseMachine(args)) return 1;
    std::u16string name = Wide(pos[1]);
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(name.data(), &printer, &all)) {
        if (GetLastError() == ERROR_ACCESS_DENIED)
            return host::Fail("printer delete: deleting printer '" + Shown(pos[1]) + "' needs administrator rights");
        return host::Fail(host::PrinterNotFound(pos[1]));
    }
    const BOOL ok = DeletePrinter(printer);
    const DWORD err = GetLastError();
    ClosePrinter(printer);
    if (!ok) return host::Fail("cannot delete printer '" + Shown(pos[1]) + "' (error " + std::to_string(err) + ")");
    std::printf("deleted printer \"%s\"\n", pos[1].c_str());
    return 0;
}

// Gives a printer a new name through the spooler (level 2 of SetPrinterW);
// the driver repairs the printer's data for it at the next opening of its
// properties.
int Rename(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() < 3) return host::UsageFault("printer rename: usage: vdlx printer rename OLD NEW");
    if (pos.size() > 3) return host::UsageFault("printer rename: unexpected argument '" + pos[3] + "'");
    if (std::string why = PrinterNameProblem(pos[2]); !why.empty()) return host::Fail("printer rename: " + why);
    if (!host::UseMachine(args)) return 1;
    std::u16string from = Wide(pos[1]), to = Wide(pos[2]);
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(from.data(), &printer, &all)) {
        if (GetLastError() == ERROR_ACCESS_DENIED)
            return host::Fail("printer rename: renaming printer '" + Shown(pos[1]) + "' needs administrator rights");
        return host::Fail(host::PrinterNotFound(pos[1]));
    }
    auto block = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterW(printer, 2, b, n, need); });
    BOOL ok = FALSE;
    DWORD err = ERROR_INVALID_PRINTER_NAME;
    if (!block.empty()) {
        auto* info = reinterpret_cast<PRINTER_INFO_2W*>(block.data());
        info->pPrinterName = to.data();
        ok = SetPrinterW(printer, 2, block.data(), 0);
        err = GetLastError();
    }
    ClosePrinter(printer);
    if (!ok && err == ERROR_PRINTER_ALREADY_EXISTS)
        return host::Fail("printer rename: a printer named '" + Shown(pos[2]) + "' exists already");
    if (!ok) return host::Fail("cannot rename printer '" + Shown(pos[1]) + "' (error " + std::to_string(err) + ")");
    std::printf("renamed printer \"%s\" to \"%s\"\n", pos[1].c_str(), pos[2].c_str());
    return 0;
}

int List(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() > 1) return host::UsageFault("printer list: unexpected argument '" + pos[1] + "'");
    if (!host::UseMachine(args)) return 1;
    const bool json = args.Has("--json");
    DWORD need = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &need, &count);
    std::vector<BYTE> buf(need ? need : 1);
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, buf.data(), need, &need, &count))
        count = 0;
    if (count == 0 && !json) {
        std::printf("no printers\n");
        return 0;
    }
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    std::string out = "{\"printers\":[";
    for (DWORD i = 0; i < count; ++i) {
        if (json)
            out += std::string(i ? "," : "") + "{\"name\":" + host::JsonString(Narrow(info[i].pPrinterName)) +
                   ",\"driver\":" + host::JsonString(Narrow(info[i].pDriverName)) +
                   ",\"port\":" + host::JsonString(Narrow(info[i].pPortName)) + "}";
        else
            std::printf("%-24s driver \"%s\", port %s\n", Narrow(info[i].pPrinterName).c_str(),
                        Narrow(info[i].pDriverName).c_str(), Narrow(info[i].pPortName).c_str());
    }
    if (json) std::printf("%s]}\n", out.c_str());
    return 0;
}

int Data(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() < 2) return host::UsageFault("printer data: missing printer name");
    if (pos.size() > 2) return host::UsageFault("printer data: unexpected argument '" + pos[2] + "'");
    if (!host::UseMachine(args)) return 1;
    Printer p(Wide(pos[1]));
    if (!p.h) return host::Fail(host::PrinterNotFound(pos[1]));
    const bool json = args.Has("--json");
    std::string out = "{\"printer\":" + host::JsonString(pos[1]) + ",\"values\":[";
    DWORD maxName = 0, maxData = 0;
    if (EnumPrinterDataW(p.h, 0, nullptr, 0, &maxName, nullptr, nullptr, 0, &maxData) != ERROR_SUCCESS) {
        if (!json) {
            std::printf("printer \"%s\" has no data values\n", pos[1].c_str());
            return host::ShowPrinterSettings(pos[1]);
        }
        out += "],\"settings\":";
        host::ShowPrinterSettings(pos[1], &out);
        std::printf("%s}\n", out.c_str());
        return 0;
    }
    if (!json) std::printf("data values of printer \"%s\":\n", pos[1].c_str());
    std::vector<WCHAR> name(maxName / 2 + 1);
    std::vector<BYTE> data(maxData + 1);
    for (DWORD i = 0;; ++i) {
        DWORD cbName = 0, cbData = 0, type = 0;
        DWORD err = EnumPrinterDataW(p.h, i, name.data(), static_cast<DWORD>(name.size() * 2), &cbName, &type,
                                     data.data(), static_cast<DWORD>(data.size()), &cbData);
        if (err == ERROR_MORE_DATA) {  // changed meanwhile: grow and ask again
            name.resize(cbName / 2 + 1);
            data.resize(cbData + 1);
            --i;
            continue;
        }
        if (err != ERROR_SUCCESS) break;
        std::vector<BYTE> value(data.begin(), data.begin() + cbData);
        std::string typeText = TypeName(type);
        if (typeText == "type") typeText = "type " + std::to_string(type);
        if (json)
            out += std::string(out.back() == '[' ? "" : ",") + "{\"name\":" + host::JsonString(Narrow(name.data())) +
                   ",\"type\":" + host::JsonString(typeText) + ",\"value\":" + host::JsonString(Decode(type, value)) +
                   "}";
        else
            std::printf("  %-28s %-13s %s\n", Narrow(name.data()).c_str(), typeText.c_str(), Decode(type, value).c_str());
    }
    if (!json) return host::ShowPrinterSettings(pos[1]);
    out += "],\"settings\":";
    host::ShowPrinterSettings(pos[1], &out);
    std::printf("%s}\n", out.c_str());
    return 0;
}

int Show(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() < 2) return host::UsageFault("printer show: missing printer name");
    if (pos.size() > 2) return host::UsageFault("printer show: unexpected argument '" + pos[2] + "'");
    if (!host::UseMachine(args)) return 1;
    Printer p(Wide(pos[1]));
    if (!p.h) return host::Fail(host::PrinterNotFound(pos[1]));
    auto b2 = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterW(p.h, 2, b, n, need); });
    if (b2.empty()) return host::Fail("cannot read printer '" + pos[1] + "'");
    const auto* i2 = reinterpret_cast<const PRINTER_INFO_2W*>(b2.data());
    std::printf("printer     %s\n", Narrow(i2->pPrinterName).c_str());
    std::printf("server      %s\n", i2->pServerName ? Narrow(i2->pServerName).c_str() : "(local)");
    std::printf("port        %s\n", Narrow(i2->pPortName).c_str());
    std::printf("attributes  %s\n", Attributes(i2->Attributes).c_str());
    std::printf("status      0x%08X\n", i2->Status);
    std::printf("jobs        %u\n", i2->cJobs);
    std::printf("device mode %s\n", i2->pDevMode ? "stored" : "none");
    std::printf("driver      %s\n", Narrow(i2->pDriverName).c_str());
    auto b3 = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterDriverW(p.h, nullptr, 3, b, n, need); });
    if (b3.empty()) {
        std::printf("  (driver not installed)\n");
        return 0;
    }
    const auto* d3 = reinterpret_cast<const DRIVER_INFO_3W*>(b3.data());
    std::printf("  environment  %s, version %u\n", Narrow(d3->pEnvironment).c_str(), d3->cVersion);
    std::printf("  driver path  %s\n", Narrow(d3->pDriverPath).c_str());
    std::printf("  config file  %s\n", Narrow(d3->pConfigFile).c_str());
    std::printf("  data file    %s\n", Narrow(d3->pDataFile).c_str());
    std::printf("  help file    %s\n", Narrow(d3->pHelpFile).c_str());
    for (const WCHAR* f = d3->pDependentFiles; f && *f; f += std::u16string_view(f).size() + 1)
        std::printf("  dependent    %s\n", Narrow(f).c_str());
    return 0;
}

// The printer events of the spooler, by name or number.
struct EventName {
    const char* name;
    INT event;
};
constexpr EventName kEvents[] = {
    {"add-connection", PRINTER_EVENT_ADD_CONNECTION},
    {"delete-connection", PRINTER_EVENT_DELETE_CONNECTION},
    {"initialize", PRINTER_EVENT_INITIALIZE},
    {"delete", PRINTER_EVENT_DELETE},
    {"cache-refresh", PRINTER_EVENT_CACHE_REFRESH},
    {"cache-delete", PRINTER_EVENT_CACHE_DELETE},
    {"attributes-changed", PRINTER_EVENT_ATTRIBUTES_CHANGED},
};

// Sends a printer event to the user-interface module, as the spooler does.
int Event(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() < 3) return host::UsageFault("printer event: usage: vdlx printer event PRINTER KIND");
    if (pos.size() > 3) return host::UsageFault("printer event: unexpected argument '" + pos[3] + "'");
    INT event = -1;
    for (const EventName& e : kEvents)
        if (pos[2] == e.name) event = e.event;
    if (event < 0) {
        std::string kinds;
        for (const EventName& e : kEvents) kinds += std::string(kinds.empty() ? "" : ", ") + e.name;
        return host::Fail("printer event: unknown kind '" + pos[2] + "' (one of " + kinds + ")");
    }
    if (!host::UseMachine(args)) return 1;
    {
        Printer p(Wide(pos[1]));
        if (!p.h) return host::Fail(host::PrinterNotFound(pos[1]));
    }
    bool answered = false;
    if (std::string why = SendPrinterEvent(pos[1], event, &answered); !why.empty())
        return host::Fail(answered ? "printer event " + pos[2] + ": " + why : why);
    std::printf("printer event %s on %s: TRUE\n", pos[2].c_str(), pos[1].c_str());
    return 0;
}

// The common property-sheet library's side of a device sheet run without a
// window: the pages the sheet hands over are counted and destroyed again, the
// result it sets is kept.
struct SheetRun {
    int pages = 0;
    LONG_PTR result = -1;
};
// The module's record of a sheet call (x64 layout of PROPSHEETUI_INFO).
struct SheetInfo {
    WORD cbSize, Version, Flags, Reason;
    HANDLE hComPropSheet;
    LONG_PTR(CALLBACK* pfnComPropSheet)(HANDLE, UINT, LPARAM, LPARAM);
    LPARAM lParamInit;
    ULONG_PTR UserData;
    ULONG_PTR Result;
};
struct SheetInfoHeader {
    WORD cbSize, Flags;
    LPWSTR pTitle;
    HWND hWndParent;
    HINSTANCE hInst;
    ULONG_PTR IconID;
};
constexpr UINT kAddPage = 0, kSetResult = 9;  // CPSFUNC_ADD_HPROPSHEETPAGE, CPSFUNC_SET_RESULT

LONG_PTR CALLBACK SheetHostCall(HANDLE host, UINT function, LPARAM lParam1, LPARAM lParam2) {
    auto* run = reinterpret_cast<SheetRun*>(host);
    if (function == kAddPage) {
        ++run->pages;
        DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(lParam1));
        return 1;
    }
    if (function == kSetResult) run->result = lParam2;
    return 1;
}

// What the printer properties would show: the permission the sheet opens
// with, its pages and title, and the printer-level settings it stores at
// Apply and OK. The sheet is opened and closed without Apply: nothing is stored.
int Properties(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() < 2) return host::UsageFault("printer properties: usage: vdlx printer properties PRINTER");
    if (pos.size() > 2) return host::UsageFault("printer properties: unexpected argument '" + pos[2] + "'");
    if (!host::UseMachine(args)) return 1;
    std::u16string name = Wide(pos[1]);
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    bool administer = true;
    if (!OpenPrinterW(name.data(), &printer, &def)) {
        administer = false;
        def.DesiredAccess = PRINTER_ACCESS_USE;
        if (!OpenPrinterW(name.data(), &printer, &def)) return host::Fail(host::PrinterNotFound(pos[1]));
    }
    HMODULE module = LoadLibraryW(TEXT("Ostrel.dll"));
    if (!module) {
        ClosePrinter(printer);
        return host::Fail("cannot load Ostrel.dll from the printer-driver directory (install a printer first)");
    }
    using SheetProc = LONG(WINAPI*)(SheetInfo*, LPARAM);
    auto proc = core::LibraryProc<SheetProc>(module, "DrvDevicePropertySheets");
    if (!proc) {
        FreeLibrary(module);
        ClosePrinter(printer);
        return host::Fail("Ostrel.dll has no DrvDevicePropertySheets");
    }
    // The permission probe PrinterProperties makes: can printer data be written?
    DWORD one = 1;
    const bool writable = SetPrinterDataW(printer, const_cast<LPWSTR>(TEXT("Permission")), REG_DWORD,
                                          reinterpret_cast<BYTE*>(&one), sizeof one) == ERROR_SUCCESS;
    DEVICEPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.Flags = writable ? 0 : DPS_NOPERMISSION;
    header.hPrinter = printer;
    header.pszPrinterName = name.data();
    SheetRun run;
    SheetInfo info{};
    info.cbSize = sizeof info;
    info.hComPropSheet = reinterpret_cast<HANDLE>(&run);
    info.pfnComPropSheet = SheetHostCall;
    info.lParamInit = reinterpret_cast<LPARAM>(&header);
    info.Reason = 0;  // PROPSHEETUI_REASON_INIT
    const LONG init = proc(&info, 0);
    int rc = 0;
    if (init <= 0) {
        rc = host::Fail("printer properties: the device sheet did not open (answer " + std::to_string(init) + ")");
    } else {
        SheetInfoHeader title{};
        title.cbSize = sizeof title;
        info.Reason = 1;  // PROPSHEETUI_REASON_GET_INFO_HEADER
        proc(&info, reinterpret_cast<LPARAM>(&title));
        std::printf("printer      %s\n", pos[1].c_str());
        std::printf("title        %s\n", title.pTitle ? Narrow(title.pTitle).c_str() : "(none)");
        std::printf("permission   %s\n", writable ? "may change the printer"
                                                   : "read-only (DPS_NOPERMISSION: printer data not writable)");
        std::printf("access       %s\n", administer ? "administer" : "use");
        std::printf("pages        %d (none without the resource library)\n", run.pages);
        info.Reason = 2;  // PROPSHEETUI_REASON_DESTROY, not applied
        proc(&info, 0);
        std::printf("closed without Apply: nothing stored; Apply and OK store these printer-level settings:\n");
    }
    FreeLibrary(module);
    ClosePrinter(printer);
    if (rc) return rc;
    return host::ShowPrinterSettings(pos[1]);
}

// The printer configuration the Advanced page's Configuration... sets: the
// print area, the view the printing preferences open in and the user ID,
// kept as the printer sheet's OK keeps them.
struct ConfigChoice {
    const char* word;
    core::SettingWord value;
};
constexpr ConfigChoice kPrintAreas[] = {{"standard", 1}, {"maximum", 2}};
constexpr ConfigChoice kViews[] = {{"tabs", 0}, {"presets", 1}};

std::string ChoiceWord(const ConfigChoice* choices, size_t count, core::SettingWord value) {
    for (size_t i = 0; i < count; ++i)
        if (choices[i].value == value) return choices[i].word;
    return std::to_string(value);
}

int Configure(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() < 2) return host::FailUsage("printer", "configure");
    if (pos.size() > 2) return host::UsageFault("printer configure: unexpected argument '" + pos[2] + "'");
    if (!host::UseMachine(args)) return 1;
    struct Pick {
        const char* option;
        const ConfigChoice* choices;
        size_t count;
        uint16_t setting;
    } const picks[] = {{"--print-area", kPrintAreas, std::size(kPrintAreas), core::sid::rdmExtPrintArea},
                       {"--view", kViews, std::size(kViews), core::sid::rdmUIModeChange}};
    const bool userIdGiven = args.Has("--user-id");
    const std::string userId = args.Option("--user-id");
    // The dialog's user ID: at most 8 characters its edit takes, letters and
    // digits (empty: none).
    if (userIdGiven && (userId.size() > 8 || !std::all_of(userId.begin(), userId.end(), [](char c) {
                            return ui::IsUserIdChar(uint8_t(c));
                        })))
        return host::Fail("printer configure: --user-id is at most 8 letters and digits, not '" + userId + "'");
    host::PrinterContextHolder h;
    std::string err = host::OpenPrinterContext(pos[1], 0, core::kOwnerUserInterface, h, PRINTER_ALL_ACCESS);
    if (!err.empty()) err = host::OpenPrinterContext(pos[1], 0, core::kOwnerUserInterface, h);
    if (!err.empty()) return host::Fail("printer configure: " + err);
    bool change = userIdGiven;
    for (const Pick& p : picks) {
        if (!args.Has(p.option)) continue;
        const std::string word = args.Option(p.option);
        const ConfigChoice* c = std::find_if(p.choices, p.choices + p.count,
                                             [&](const ConfigChoice& x) { return word == x.word; });
        if (c == p.choices + p.count)
            return host::Fail(std::string("printer configure: ") + p.option + " is " + p.choices[0].word + " or " +
                              p.choices[1].word + ", not '" + word + "'");
        core::SetSettingValue(h.ctx, p.setting, c->value);
        change = true;
    }
    core::SettingDescriptor* user = core::FindContextSetting(h.ctx, core::sid::rdmUserID);
    if (userIdGiven && user) core::SetSettingText(h.ctx, user, Wide(userId).c_str());
    if (change && !ui::StorePrinterConfiguration(h.ctx))
        return host::Fail("printer configure: the printer's device mode cannot be changed (it needs the right to "
                          "change the printer)");
    WCHAR shownId[16] = {};
    if (user) core::GetSettingText(h.ctx, user, shownId);
    std::printf("printer      %s\n", pos[1].c_str());
    std::printf("print area   %s\n",
                ChoiceWord(kPrintAreas, std::size(kPrintAreas), core::GetSettingValue(h.ctx, core::sid::rdmExtPrintArea))
                    .c_str());
    std::printf("view         %s\n",
                ChoiceWord(kViews, std::size(kViews), core::GetSettingValue(h.ctx, core::sid::rdmUIModeChange)).c_str());
    std::printf("user ID      %s\n", shownId[0] ? Narrow(shownId).c_str() : "(none)");
    return 0;
}

int RunPrinter(const host::Args& args) {
    auto pos = args.Positional({"--model", "--driver", "--package", "--print-area", "--view", "--user-id"});
    if (pos.empty()) return host::FailUsage("printer");
    if (pos[0] == "add") return Add(args, pos);
    if (pos[0] == "delete") return Delete(args, pos);
    if (pos[0] == "rename") return Rename(args, pos);
    if (pos[0] == "list") return List(args, pos);
    if (pos[0] == "data") return Data(args, pos);
    if (pos[0] == "show") return Show(args, pos);
    if (pos[0] == "paths") return host::RunPrinterPaths(args);
    if (pos[0] == "event") return Event(args, pos);
    if (pos[0] == "properties") return Properties(args, pos);
    if (pos[0] == "configure") return Configure(args, pos);
    return host::FailUsage("printer", pos[0]);
}

}  // namespace

VDLX_COMMAND("printer", "install printers with the VDLX driver and show what the spooler keeps",
             "usage: vdlx printer add NAME --model FILE [--driver NAME] [--package DIR]\n"
             "           copy the model description FILE, the driver modules found beside vdlx\n"
             "           and the resource library the model names (found beside FILE)\n"
             "           into the driver directory, install the driver (default name\n"
             "           \"VDLX Office Printer\") and create the printer NAME\n"
             "           through the spooler, which has the driver initialise it; --package\n"
             "           copies every file of the driver package DIR too (its driver ini\n"
             "           Drovet.ini and the files that names), as dependent files of the driver;\n"
             "           a driver has one model for all its printers: a model other than the one\n"
             "           it has for its printers is refused (give it its own --driver NAME);\n"
             "           without --package a driver installed already keeps its folder and package,\n"
             "           a package given replaces its former one whole (the add names the files it\n"
             "           changed or removed); a package file named like the model, a module or a\n"
             "           resource library the add installs, with other bytes, is refused; a printer\n"
             "           the driver did not finish initialising is no success, and an add of it\n"
             "           again completes it\n"
             "       vdlx printer delete NAME  remove the printer (the driver is told first)\n"
             "       vdlx printer rename OLD NEW  give the printer a new name; the driver\n"
             "           repairs its data for the new name when its properties open next\n"
             "       vdlx printer list [--json]  the printers of the machine; --json: one object\n"
             "           {printers: [{name, driver, port}]}\n"
             "       vdlx printer data NAME [--json]  the printer's data values with their types,\n"
             "           then the printer-level settings by name as the driver loads them; --json:\n"
             "           one object {printer, values: [{name, type, value}], settings: [{name,\n"
             "           value, keptIn, packed}]}\n"
             "       vdlx printer show NAME    the printer, its driver and the driver's files\n"
             "       vdlx printer paths NAME   what a context on the printer works with: its data\n"
             "           and user data directories, data ini, driver directory, driver ini and\n"
             "           language section\n"
             "       vdlx printer event NAME KIND  send the printer event KIND (initialize,\n"
             "           add-connection, delete-connection, delete, cache-refresh, cache-delete,\n"
             "           attributes-changed) to the driver's user-interface module\n"
             "       vdlx printer properties NAME  open the printer properties (the device sheet)\n"
             "           without a window: its permission, title and pages, and the\n"
             "           printer-level settings it stores at Apply and OK\n"
             "       vdlx printer configure NAME [--print-area standard|maximum] [--view presets|tabs] [--user-id ID]\n"
             "           the printer configuration: each option given is kept as the\n"
             "           printer sheet's OK keeps it (the printer's device mode; the user ID, at most\n"
             "           8 letters and digits, also in its data); then the three as kept\n",
             RunPrinter,
             {{"add", "--model= --driver= --package="}, {"delete", ""}, {"rename", ""}, {"list", "--json"},
              {"data", "--json"}, {"show", ""}, {"paths", ""}, {"event", ""}, {"properties", ""},
              {"configure", "--print-area= --view= --user-id="}});
