// The driver's installation for "vdlx printer add": the file plan against
// what the spooler has for the driver, the copy into the driver directory and
// the registration.
#include "host/driver_install.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/context/locks.h"
#include "common/context/paths.h"
#include "common/model/compile_state.h"
#include "common/model/loading.h"
#include "common/model/model_records.h"
#include "common/persist/preset_install.h"
#include "host/model_file.h"
#include "host/printer_context.h"
#include "host/text.h"
#include "platform/machine.h"
#include "platform/win32.h"

namespace fs = std::filesystem;

namespace host {

namespace {

const char16_t kDriverDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
// The deliverable modules, copied from beside the vdlx binary when present.
const char* const kModules[] = {"Ostrel.dll", "Corvel.dll", "Vimbar.dll"};
// The core's resource library, built beside this tool: it stands in for the
// resource library a model names when none is found beside the model description.
const char kCoreResourceLibrary[] = "VxCoreus.dll";
// The language of a printer that was never given one.
const WCHAR kDefaultLanguage[] = TEXT("us");

std::u16string Wide(const std::string& s) { return Widen(s); }

std::string HostPathOf(const std::u16string& windowsPath) {
    DWORD need = VxMapPath(windowsPath.c_str(), nullptr, 0);
    if (!need) return std::string();
    std::string buf(need, '\0');
    if (VxMapPath(windowsPath.c_str(), buf.data(), need) != need) return std::string();
    buf.resize(need - 1);
    return buf;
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
    // The printers that carry the model of the name asked for, and that
    // model's file (whole path) as the first of them names it.
    std::vector<std::string> sameModelPrinters;
    std::u16string sameModelFile;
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
        if (!model.empty() && lstrcmpiW(model.c_str(), modelName.c_str()) == 0) {
            if (found.sameModelFile.empty()) found.sameModelFile = d3->pDataFile;
            found.sameModelPrinters.push_back(Narrow(info[i].pPrinterName));
        }
        if (model.empty() || lstrcmpiW(model.c_str(), modelName.c_str()) == 0) continue;
        found.theirModel = Narrow(model);
        found.otherModelPrinters.push_back(Narrow(info[i].pPrinterName));
    }
    return found;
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

// Up to three printer names quoted ("'A', 'B' and 2 more"), with "printer"
// or "printers" before them.
std::string PrintersListed(const std::vector<std::string>& printers) {
    std::string listed;
    for (size_t i = 0; i < printers.size() && i < 3; ++i)
        listed += std::string(i ? ", '" : "'") + Shown(printers[i]) + "'";
    if (printers.size() > 3) listed += " and " + std::to_string(printers.size() - 3) + " more";
    return std::string("printer") + (printers.size() > 1 ? "s " : " ") + listed;
}

// One driver name has one model description for all its printers: a
// printer of another model under it, or of a model of the same name with
// other content, would silently turn them into that model, so it is refused
// before any file is replaced. A model of the same name and content is the
// driver's own. "" or the error.
std::string OtherModelProblem(const AddRequest& req, const InstalledDriver& installed) {
    const std::vector<std::string>& others = installed.otherModelPrinters;
    const std::string ownDriver = ": give this printer a driver of its own with --driver NAME";
    if (!others.empty())
        return "printer add: driver \"" + Shown(req.driver) + "\" carries model " + Shown(installed.theirModel) +
               " for " + PrintersListed(others) + "; adding " + Shown(req.modelName) + " under it would change " +
               (others.size() > 1 ? "them" : "it") + ownDriver;
    const std::vector<std::string>& same = installed.sameModelPrinters;
    if (same.empty()) return std::string();
    // A model file the driver lost, or anything but a plain file in its
    // place (never read through), is put back by the add.
    const std::string path = HostPathOf(installed.sameModelFile);
    std::error_code ec;
    if (path.empty() || fs::symlink_status(path, ec).type() != fs::file_type::regular) return std::string();
    bool readable = false;
    const std::string installedText = FileBytes(path, &readable);
    if (!readable || installedText.empty() || installedText == req.modelText) return std::string();
    return "printer add: driver \"" + Shown(req.driver) + "\" carries another model description named " +
           Shown(req.modelName) + " for " + PrintersListed(same) + "; adding the one given would change " +
           (same.size() > 1 ? "them" : "it") + ownDriver;
}

// NAME is the file name of the model description's cache file, the compiled
// model the driver takes in place of the model description whenever it is
// not older than it.
bool IsModelCache(const AddRequest& req, const std::string& name) {
    WCHAR cache[core::kBcsNameChars] = {};
    return core::MakeBcsFileName(cache, core::kBcsNameChars, Wide(req.modelName).c_str()) &&
           lstrcmpiW(cache, Wide(name).c_str()) == 0;
}

// The file holds the image the model description's text compiles to, byte
// for byte: the cache file the driver would write for it. A cache records
// only its version and length, not what it was compiled from, so it is
// compared with a compile.
bool IsCompileOf(const std::string& modelText, const std::string& file) {
    bool readable = false;
    const std::string bytes = FileBytes(file, &readable);
    std::vector<BYTE> image;
    std::uint64_t size = 0;
    return readable && CompileModelImage(modelText, &image, &size) == ModelImage::kMade && bytes.size() == size &&
           std::equal(bytes.begin(), bytes.end(), image.begin(), [](char a, BYTE b) { return BYTE(a) == b; });
}

// Plans the files of the add; "" or the one-line error, before anything is
// replaced. A driver installed already keeps its folder and its package
// when the add brings none; a package that comes replaces the driver's
// former one whole (its files not in the new package go). A package file
// named like a file the add installs itself is left out when it holds the
// same bytes and refused when it holds others: it would replace what was
// checked.
std::string PlanDriverFiles(const AddRequest& req, const InstalledDriver& installed, DriverFiles* files) {
    const std::u16string driverFolder = std::u16string(kDriverDir) + u"\\" + DriverFolderName(Wide(req.driver));
    if (!req.package.empty()) files->folder = driverFolder;
    else if (installed.found && !installed.folder.empty()) files->folder = installed.folder;
    else files->folder = kDriverDir;
    files->ownFolder = lstrcmpiW(files->folder.c_str(), kDriverDir) != 0;
    files->printers = installed.sameModelPrinters;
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
        if (!own && IsModelCache(req, name) && !IsCompileOf(req.modelText, from))
            return "printer add: driver package '" + ShownPath(req.packageFolder) + "' holds " + Shown(name) +
                   ", which is not the compile of the model description --model names; the driver would run " +
                   "another model: nothing was installed";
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
        if (module && files.ownFolder)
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
        return !files.ownFolder ? Wide(file) : files.folder + u"\\" + Wide(file);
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

}  // namespace

std::string InstallDriver(const AddRequest& req, DriverFiles* files) {
    const InstalledDriver installed = FindInstalledDriver(Wide(req.driver), Wide(req.modelName));
    std::string err = OtherModelProblem(req, installed);
    if (err.empty()) err = PlanDriverFiles(req, installed, files);
    if (!err.empty()) return err;
    // The driver ini is a settings file the driver changes under the
    // settings-file mutex: it is replaced under that mutex too.
    core::SettingsFilesLockScope settingsFiles(nullptr);
    err = InstallDriverFiles(*files);
    if (err.empty()) err = RegisterDriver(req, *files);
    return err;
}

std::vector<std::string> RebuildPresetCompanions(const DriverFiles& files) {
    std::vector<std::string> reached;
    if (files.package.empty()) return reached;
    for (const std::string& printer : files.printers) {
        PrinterContextHolder h;
        if (!OpenPrinterContext(printer, 0, core::kOwnerUserInterface, h).empty()) continue;
        if (core::RebuildListedPresetCompanions(h.ctx)) reached.push_back(printer);
    }
    return reached;
}

}  // namespace host
