#include "tests/support/printer_fixture.h"

namespace testsupport {

HANDLE PrinterTest::Open(LPCWSTR name, ACCESS_MASK access) {
    PRINTER_DEFAULTSW def{nullptr, nullptr, access};
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name), &h, &def)) << GetLastError();
    return h;
}

void SamplePrinterTest::SetUp() {
    PrinterTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string missing = SampleDriverMissing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    DriverSetup d;
    d.name = kDriverName;
    d.driverPath = TEXT("Corvel.dll");
    d.configFile = TEXT("Ostrel.dll");
    d.dataFile = TEXT("VDLXOF1.VDL");
    d.dependentFiles = TEXT("Dalvexus.dll\0DalvCxXX.dll\0");
    d.builtModules = true;
    ASSERT_EQ(SetUpDriver(d), static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_EQ(SetUpPrinter(kPrinterName, kDriverName), static_cast<DWORD>(ERROR_SUCCESS));
}

}  // namespace testsupport
