// DocumentPropertiesW of the stand-in spooler: it loads the printer's
// configuration module and asks its DrvDocumentPropertySheets entry point;
// a module without that entry point answers ERROR_NOT_SUPPORTED.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/machine.h"
#include "platform/win32.h"
#include "tests/support/printer_fixture.h"

namespace {

using testsupport::PrinterTest;
using testsupport::W;

// Install registers a driver whose configuration module is the given file and a printer named Doc
// that uses it. It then opens that printer for use and returns the handle, which each test closes.
class DocumentProperties : public PrinterTest {
protected:
    HANDLE Install(LPCWSTR configFile) {
        testsupport::DriverSetup d;
        d.name = TEXT("Doc Driver");
        d.driverPath = TEXT("Corvel.dll");
        d.configFile = configFile;
        d.dataFile = TEXT("VDLXOF1.VDL");
        d.builtModules = true;
        // EXPECT rather than ASSERT because gtest's ASSERT macros cannot be used in a function
        // that returns a value. Callers assert the returned handle instead.
        EXPECT_EQ(SetUpDriver(d), DWORD(ERROR_SUCCESS));
        EXPECT_EQ(SetUpPrinter(TEXT("Doc"), TEXT("Doc Driver")), DWORD(ERROR_SUCCESS));
        return Open(TEXT("Doc"), PRINTER_ACCESS_USE);
    }
};

TEST_F(DocumentProperties, AsksTheConfigurationModule) {
    // The module is copied from the build output into the host's x64 driver directory, under the
    // name Install gives as the configuration file.
    WriteHostFile(Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VxDocProps.dll"),
                  ReadHostFile(testsupport::BinDir() + "/VxDocProps.dll"));
    HANDLE h = Install(TEXT("VxDocProps.dll"));
    ASSERT_NE(h, nullptr);
    // With no output buffer and no mode flags, the call returns the size the module needs, 300
    // bytes, which sizes the buffer below.
    EXPECT_EQ(DocumentPropertiesW(nullptr, h, W(TEXT("Doc")), nullptr, nullptr, 0), 300);
    std::vector<BYTE> out(300, 0);
    // DM_OUT_BUFFER has the result written into out. A return of 1 is success, and the leading
    // bytes show the module itself filled the buffer.
    EXPECT_EQ(DocumentPropertiesW(nullptr, h, W(TEXT("Doc")), reinterpret_cast<DEVMODEW*>(out.data()), nullptr,
                                  DM_OUT_BUFFER),
              1);
    EXPECT_EQ(std::memcmp(out.data(), "VXDOC", 5), 0);
    ClosePrinter(h);
}

TEST_F(DocumentProperties, ModuleWithoutTheEntryPointIsNotSupported) {
    // The same file also serves as the driver path, so it loads as a module but lacks
    // DrvDocumentPropertySheets.
    WriteHostFile(Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Corvel.dll"),
                  ReadHostFile(testsupport::BinDir() + "/Corvel.dll"));
    HANDLE h = Install(TEXT("Corvel.dll"));
    ASSERT_NE(h, nullptr);
    SetLastError(0);
    // A loaded module without the entry point gives -1 with ERROR_NOT_SUPPORTED, unlike an
    // unloadable module, which gives ERROR_MOD_NOT_FOUND.
    EXPECT_EQ(DocumentPropertiesW(nullptr, h, W(TEXT("Doc")), nullptr, nullptr, 0), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    ClosePrinter(h);
}

TEST_F(DocumentProperties, MissingModuleFails) {
    // No file is written for Absent.dll, yet installation and opening still succeed; the failure
    // comes only when the module is loaded.
    HANDLE h = Install(TEXT("Absent.dll"));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(DocumentPropertiesW(nullptr, h, W(TEXT("Doc")), nullptr, nullptr, 0), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    ClosePrinter(h);
}

TEST_F(DocumentProperties, NoPrinterHandle) {
    // No printer is installed here: without a handle the printer name alone is not enough.
    EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, W(TEXT("Doc")), nullptr, nullptr, 0), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

}  // namespace
