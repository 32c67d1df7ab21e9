// Test support of the spooler tests that build for both targets: printer
// drivers and printers installed the way an administrator installs them. On
// Linux through the stand-in's spooler set-up in the test's machine directory;
// on Windows through the real spooler calls (AddPrinterDriverW with the driver
// files copied into the printer-driver directory, AddPrinterW), removed again
// when the test ends.
#pragma once

#include <string>
#include <vector>

#include "tests/support/scratch_fixture.h"

namespace testsupport {

// A driver of the "Windows x64" environment, version 3. File names are
// relative to the printer-driver directory. dependentFiles is a multi-sz or
// null.
struct DriverSetup {
    LPCWSTR name = nullptr;
    LPCWSTR driverPath = nullptr;
    LPCWSTR configFile = nullptr;
    LPCWSTR dataFile = nullptr;
    LPCWSTR helpFile = nullptr;
    LPCWSTR dependentFiles = nullptr;
};

class PrinterTest : public ScratchTest {
protected:
    void TearDown() override;

    // Installs a driver; every file it names is put into the printer-driver
    // directory first: the build's module of that name, else the fixture
    // model of that name, else a small stand-in file. Returns the error code.
    DWORD SetUpDriver(const DriverSetup& driver);
    // Adds a local printer of an installed driver on port "LPT1:"
    // (ERROR_PRINTER_ALREADY_EXISTS, ERROR_UNKNOWN_PRINTER_DRIVER, ...).
    DWORD SetUpPrinter(LPCWSTR name, LPCWSTR driverName);
    // Removes a printer added by the test.
    DWORD RemovePrinter(LPCWSTR name);

    // Opens a printer with the access asked for (null when it fails).
    static HANDLE Open(LPCWSTR name, ACCESS_MASK access);

private:
    std::vector<WString> printers_;
    std::vector<WString> drivers_;
};

// The sample printer: the VDLX driver with its two modules and the sample
// model description (fixtures/models/VDLXOF1.VDL), and one printer of it.
class SamplePrinterTest : public PrinterTest {
protected:
    void SetUp() override;

    static constexpr const WCHAR* kDriverName = TEXT("VDLX Office Printer");
    static constexpr const WCHAR* kPrinterName = TEXT("P1");
};

}  // namespace testsupport
