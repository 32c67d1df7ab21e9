// Printers on Windows: the real spooler calls, the driver files copied into
// the printer-driver directory first, everything removed when the test ends.
#include <filesystem>
#include <fstream>

#include "tests/support/printer_fixture.h"

namespace fs = std::filesystem;

namespace testsupport {

namespace {

constexpr const WCHAR* kEnvironment = L"Windows x64";

// Folder of the running test program: the build's modules are beside it.
WString ProgramFolder() {
    WCHAR path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    WString p(path, n);
    return p.substr(0, p.find_last_of(L'\\'));
}

// A fixture folder of the source tree as Wine's drive Z: sees it.
WString FixtureFolder(const std::string& folder) {
    WString out = L"Z:";
    for (char c : FixturesDir() + "/" + folder) out += c == '/' ? L'\\' : static_cast<WCHAR>(c);
    return out;
}

bool IsModuleName(const WString& name) {
    return name.size() > 4 && lstrcmpiW(name.c_str() + name.size() - 4, L".dll") == 0;
}

bool PutDriverFile(const WString& folder, const WString& name, bool builtModules, const char* package) {
    if (name.empty() || name.find(L'\\') != WString::npos) return true;
    const WString target = folder + L"\\" + name;
    WString from = IsModuleName(name) ? (builtModules ? ProgramFolder() + L"\\" + name : WString())
                                      : FixtureFolder("models") + L"\\" + name;
    if (!IsModuleName(name) && package) {
        const WString packaged = FixtureFolder(package) + L"\\" + name;
        if (GetFileAttributesW(packaged.c_str()) != INVALID_FILE_ATTRIBUTES) from = packaged;
    }
    if (!from.empty() && GetFileAttributesW(from.c_str()) != INVALID_FILE_ATTRIBUTES)
        return CopyFileW(from.c_str(), target.c_str(), FALSE) != FALSE;
    std::ofstream f(fs::path(target), std::ios::binary | std::ios::trunc);
    f << "test file of the VDLX driver tests\r\n";
    return f.good();
}

}  // namespace

// Adding a printer makes the spooler ask the configuration module for the
// printer's default device mode, so the sample printer needs modules that
// answer.
std::string SamplePrinterTest::SampleDriverMissing() {
    for (const WCHAR* module : {L"Corvel.dll", L"Ostrel.dll"}) {
        if (GetFileAttributesW((ProgramFolder() + L"\\" + module).c_str()) == INVALID_FILE_ATTRIBUTES)
            return "the build has no " + Narrow(module);
    }
    HMODULE ui = LoadLibraryW((ProgramFolder() + L"\\Ostrel.dll").c_str());
    if (!ui) return "Ostrel.dll does not load";
    const bool answers = GetProcAddress(ui, "DrvDocumentPropertySheets") != nullptr;
    FreeLibrary(ui);
    if (!answers) return "Ostrel.dll does not export DrvDocumentPropertySheets yet, which the spooler calls";
    return std::string();
}

void PrinterTest::TearDown() {
    for (const WString& name : printers_) {
        PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE h = nullptr;
        if (OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &h, &def)) {
            DeletePrinter(h);
            ClosePrinter(h);
        }
    }
    printers_.clear();
    for (const WString& name : drivers_)
        DeletePrinterDriverW(nullptr, const_cast<LPWSTR>(kEnvironment), const_cast<LPWSTR>(name.c_str()));
    drivers_.clear();
    ScratchTest::TearDown();
}

DWORD PrinterTest::SetUpDriver(const DriverSetup& driver) {
    if (!driver.name || !driver.driverPath || !driver.configFile || !driver.dataFile)
        return ERROR_INVALID_PARAMETER;
    WCHAR folder[MAX_PATH];
    DWORD need = 0;
    if (!GetPrinterDriverDirectoryW(nullptr, const_cast<LPWSTR>(kEnvironment), 1, reinterpret_cast<LPBYTE>(folder),
                                    sizeof folder, &need))
        return GetLastError();
    std::vector<WString> files{driver.driverPath, driver.configFile, driver.dataFile};
    if (driver.helpFile) files.push_back(driver.helpFile);
    for (LPCWSTR p = driver.dependentFiles; p && *p; p += lstrlenW(p) + 1) files.push_back(p);
    for (const WString& f : files) {
        if (driver.dataSource && f == driver.dataFile) {
            if (!CopyFileW(driver.dataSource, (WString(folder) + L"\\" + f).c_str(), FALSE)) return GetLastError();
            continue;
        }
        if (!PutDriverFile(folder, f, driver.builtModules, driver.package)) return ERROR_WRITE_FAULT;
    }

    DRIVER_INFO_3W info{};
    info.cVersion = 3;
    info.pName = const_cast<LPWSTR>(driver.name);
    info.pEnvironment = const_cast<LPWSTR>(kEnvironment);
    info.pDriverPath = const_cast<LPWSTR>(driver.driverPath);
    info.pConfigFile = const_cast<LPWSTR>(driver.configFile);
    info.pDataFile = const_cast<LPWSTR>(driver.dataFile);
    info.pHelpFile = const_cast<LPWSTR>(driver.helpFile);
    info.pDependentFiles = const_cast<LPWSTR>(driver.dependentFiles);
    info.pDefaultDataType = const_cast<LPWSTR>(L"RAW");
    if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info))) {
        // Wine's spooler may still hold the same driver from the test before
        // (its removal waits while a closing sheet's process has it open); its
        // files were just replaced above, so it serves this test as well.
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED) return error;
    }
    drivers_.emplace_back(driver.name);
    return ERROR_SUCCESS;
}

DWORD PrinterTest::SetUpPrinter(LPCWSTR name, LPCWSTR driverName) {
    PRINTER_INFO_2W info{};
    info.pPrinterName = const_cast<LPWSTR>(name);
    info.pPortName = const_cast<LPWSTR>(L"LPT1:");
    info.pDriverName = const_cast<LPWSTR>(driverName);
    info.pPrintProcessor = const_cast<LPWSTR>(L"WinPrint");
    info.pDatatype = const_cast<LPWSTR>(L"RAW");
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    // A printer of the same name may outlive the test before for a moment:
    // its deletion waits while a closing sheet still holds it. It is removed
    // again and the add retried for a few seconds before the set-up fails.
    for (int attempt = 0; !h && attempt < 50; ++attempt) {
        const DWORD error = GetLastError();
        if (error != ERROR_PRINTER_ALREADY_EXISTS && error != ERROR_ALREADY_EXISTS) return error;
        RemovePrinter(name);
        Sleep(100);
        h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    }
    if (!h) return GetLastError();
    ClosePrinter(h);
    printers_.emplace_back(name);
    return ERROR_SUCCESS;
}

DWORD PrinterTest::RemovePrinter(LPCWSTR name) {
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(name), &h, &def)) return GetLastError();
    DWORD rc = DeletePrinter(h) ? ERROR_SUCCESS : GetLastError();
    ClosePrinter(h);
    return rc;
}

}  // namespace testsupport
