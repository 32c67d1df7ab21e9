// The driver's installation for "vdlx printer add": which files go where
// (the file plan), their copy into the driver directory and the driver's
// registration with the spooler. Also the printer handle and block fetch the
// printer commands share with it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/win32.h"

namespace host {

// A printer handle (use rights) closed on scope exit.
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

// The block a spooler call of the form CALL(buffer, size, &needed) fills,
// asked once for its size; empty when there is none or the call fails.
template <class Call>
std::vector<BYTE> Fetch(Call call) {
    DWORD need = 0;
    call(nullptr, 0, &need);
    if (!need) return {};
    std::vector<BYTE> buf(need);
    if (!call(buf.data(), need, &need)) return {};
    return buf;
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

// What the add puts where: the driver's folder, and whether it is a folder
// of the driver's own rather than the driver directory itself; the files the
// add installs itself (the model description, the modules, the resource
// libraries) and the package's, each (source file, name); the dependent
// files the driver keeps from its installation; the files of its former
// package that the new one changes or no longer holds; the driver's printers.
struct DriverFiles {
    std::u16string folder;
    bool ownFolder = false;
    std::vector<std::pair<std::string, std::string>> own, package;
    std::vector<std::string> modules;
    std::vector<std::u16string> kept;
    std::vector<std::string> changed, dropped;
    // The printers of the driver before the add.
    std::vector<std::string> printers;
};

// Installs the driver REQ names: plans its files against what the spooler
// has for a driver of that name (a model other than the one its printers
// carry, or a package file that would replace a file the add checked, is
// refused before anything is replaced), copies them into the driver
// directory and registers the driver. *FILES holds the plan. "" or the
// one-line error.
std::string InstallDriver(const AddRequest& req, DriverFiles* files);

// After a package was given to a driver that had printers: rebuilds each
// such printer's companions of the delivered presets it lists from the
// package's files, so that the presets it shows apply what the package now
// delivers. The printers reached.
std::vector<std::string> RebuildPresetCompanions(const DriverFiles& files);

}  // namespace host
