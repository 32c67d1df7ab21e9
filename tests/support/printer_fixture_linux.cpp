// Printers on the stand-in: its spooler set-up in the test's machine
// directory, which goes away with the machine.
#include "tests/support/printer_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

void PrinterTest::TearDown() { ScratchTest::TearDown(); }

std::string SamplePrinterTest::SampleDriverMissing() { return std::string(); }

namespace {

bool IsModuleName(const std::u16string& name) {
    if (name.size() <= 4) return false;
    std::u16string ext = name.substr(name.size() - 4);
    for (char16_t& c : ext)
        if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    return ext == u".dll";
}

std::string Narrow8(const std::u16string& s) { return std::string(s.begin(), s.end()); }

}  // namespace

// As on Windows, the driver's files are put into the printer-driver
// directory first: the build's module of a .dll name, the file of the
// driver's fixture package or else the fixture model of any other name. A file the build and the fixtures lack stays missing, so
// the tests of a missing module find none.
void PrinterTest::PutBuiltDriverFiles(const DriverSetup& driver) {
    std::vector<std::u16string> files{driver.driverPath, driver.configFile, driver.dataFile};
    if (driver.helpFile) files.emplace_back(driver.helpFile);
    for (LPCWSTR p = driver.dependentFiles; p && *p; p += lstrlenW(p) + 1) files.emplace_back(p);
    const std::u16string dir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
    for (const std::u16string& f : files) {
        if (f.empty() || f.find(u'\\') != std::u16string::npos) continue;
        const bool written = driver.dataSource && f == driver.dataFile;
        std::string from = written ? Host(driver.dataSource)
                           : IsModuleName(f) ? BinDir() + "/" + Narrow8(f)
                                             : FixturesDir() + "/models/" + Narrow8(f);
        if (!written && !IsModuleName(f) && driver.package) {
            const std::string packaged = FixturesDir() + "/" + driver.package + "/" + Narrow8(f);
            std::error_code ec;
            if (std::filesystem::file_size(packaged, ec) > 0 && !ec) from = packaged;
        }
        CopyHostFile(from, Host(dir + f));
    }
}

DWORD PrinterTest::SetUpDriver(const DriverSetup& driver) {
    if (driver.builtModules && driver.driverPath && driver.configFile && driver.dataFile) PutBuiltDriverFiles(driver);
    VX_DRIVER_SETUP d{};
    d.name = driver.name;
    d.driverPath = driver.driverPath;
    d.configFile = driver.configFile;
    d.dataFile = driver.dataFile;
    d.helpFile = driver.helpFile;
    d.dependentFiles = driver.dependentFiles;
    return VxSpoolerInstallDriver(&d);
}

DWORD PrinterTest::SetUpPrinter(LPCWSTR name, LPCWSTR driverName) {
    VX_PRINTER_SETUP p{};
    p.name = name;
    p.driverName = driverName;
    return VxSpoolerAddPrinter(&p);
}

DWORD PrinterTest::RemovePrinter(LPCWSTR name) { return VxSpoolerDeletePrinter(name); }

}  // namespace testsupport
