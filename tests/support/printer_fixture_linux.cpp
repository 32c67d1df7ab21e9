// Printers on the stand-in: its spooler set-up in the test's machine
// directory, which goes away with the machine.
#include "tests/support/printer_fixture.h"

namespace testsupport {

void PrinterTest::TearDown() { ScratchTest::TearDown(); }

std::string SamplePrinterTest::SampleDriverMissing() { return std::string(); }

DWORD PrinterTest::SetUpDriver(const DriverSetup& driver) {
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
