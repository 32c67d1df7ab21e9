/*
 * Holds the target-independent parts of the printer fixtures. SamplePrinterTest::SetUp runs the
 * base set-up, then skips when SampleDriverMissing gives a reason. Otherwise it installs the
 * driver from the build's modules and adds printer P1. For kFullerSample it swaps in the package's
 * data and dependent files, then sends the initialise event through the configuration module's
 * DrvPrinterEvent. machine_ must therefore be set before SetUp runs.
 */
#include "tests/support/printer_fixture.h"

namespace testsupport {

HANDLE PrinterTest::Open(LPCWSTR name, ACCESS_MASK access) {
    PRINTER_DEFAULTSW def{nullptr, nullptr, access};
    HANDLE h = nullptr;
    // EXPECT_TRUE lets the test go on after a failure and reports the last error. A failure
    // returns null.
    EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name), &h, &def)) << GetLastError();
    return h;
}

// The spooler sends this printer event (PRINTER_EVENT_INITIALIZE) to the
// printer's configuration module once it has added the printer.
constexpr INT kPrinterEventInitialize = 3;

::testing::AssertionResult SamplePrinterTest::SendPrinterEvent(LPCWSTR name, INT event) {
    // The module of the driver directory on the stand-in; the build's own
    // (the same module) beside the test program on Windows.
    HMODULE module = LoadLibraryW(TEXT("Ostrel.dll"));
    if (!module) return ::testing::AssertionFailure() << "Ostrel.dll does not load";
    using EventProc = BOOL(WINAPI*)(LPWSTR, INT, DWORD, LPARAM);
    auto proc = reinterpret_cast<EventProc>(reinterpret_cast<void*>(GetProcAddress(module, "DrvPrinterEvent")));
    // A missing export leaves proc null, and the && then skips the call, so ok is FALSE.
    const BOOL ok = proc && proc(const_cast<LPWSTR>(name), event, 0, 0);
    FreeLibrary(module);
    if (!ok) return ::testing::AssertionFailure() << "the printer event " << event << " answered FALSE";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SamplePrinterTest::InitialisePrinter(LPCWSTR name) {
    return SendPrinterEvent(name, kPrinterEventInitialize);
}

void SamplePrinterTest::SetUp() {
    PrinterTest::SetUp();
    // After a fatal failure of the base set-up, nothing is installed.
    if (HasFatalFailure()) return;
    const std::string missing = SampleDriverMissing();
    // GTEST_SKIP returns from SetUp, and the test body does not run.
    if (!missing.empty()) GTEST_SKIP() << missing;
    DriverSetup d;
    d.name = kDriverName;
    d.driverPath = TEXT("Corvel.dll");
    d.configFile = TEXT("Ostrel.dll");
    d.dataFile = TEXT("VDLXOF1.VDL");
    // Each name ends in \0, and the literal's own terminator adds the second \0 that ends the
    // multi-sz.
    d.dependentFiles = TEXT("Dalvexus.dll\0DalvCxXX.dll\0");
    d.builtModules = true;
    if (machine_ == kFullerSample) {
        d.dataFile = TEXT("VDLXPR1.VDL");
        // Adjacent literals join into one string, so only the last one's terminator ends the list.
        d.dependentFiles = TEXT("Dalvexus.dll\0DalvCxXX.dll\0Drovet.ini\0VDLXPR1.rsb\0PRStandard.rsd\0")
            TEXT("PRDuplex.rsd\0PRDraft.rsd\0PRMono.rsd\0PRFine.rsq\0PRSaver.rsq\0");
        d.package = "install/VDLXPR1";
    }
    // Each ASSERT returns from SetUp, so no printer is added without its driver.
    ASSERT_EQ(SetUpDriver(d), static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_EQ(SetUpPrinter(kPrinterName, kDriverName), static_cast<DWORD>(ERROR_SUCCESS));
    if (machine_ == kFullerSample) {
        ASSERT_TRUE(InitialisePrinter(kPrinterName));
    }
}

}  // namespace testsupport
