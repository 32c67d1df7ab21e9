// The sample driver installed into Wine's spooler as an outside program
// installs it (AddPrinterDriverW, then AddPrinterW), in the test prefix.
// Wine's spooler sends the driver no initialise event; it asks the driver for
// the new printer's default device mode through the document properties
// without a printer handle, naming the printer. The driver opens the printer
// by that name and runs its first use there, so the printer ends up as the
// initialise event leaves it on Windows: its data values and data directory,
// the duplex and colour answers, and this driver's device mode stored.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/printer_fixture.h"

namespace {

using testsupport::W;

class WineFirstUse : public testsupport::SamplePrinterTest {
protected:
    void SetUp() override {
        SamplePrinterTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        printer_ = Open(kPrinterName, PRINTER_ACCESS_USE);
        ASSERT_NE(printer_, nullptr);
    }
    void TearDown() override {
        if (printer_) ClosePrinter(printer_);
        SamplePrinterTest::TearDown();
    }
    std::wstring TextData(const WCHAR* name) {
        WCHAR value[300] = {};
        DWORD type = 0, needed = 0;
        if (GetPrinterDataW(printer_, W(name), &type, reinterpret_cast<BYTE*>(value), sizeof value - 2, &needed) !=
            ERROR_SUCCESS)
            return L"<absent>";
        return value;
    }
    HANDLE printer_ = nullptr;
};

TEST_F(WineFirstUse, ThePrinterAddedThroughTheSpoolerIsInitialised) {
    // The printer's data values of its first use.
    EXPECT_EQ(TextData(L"VDLXPrinterName"), std::wstring(kPrinterName));
    EXPECT_EQ(TextData(L"DriverName"), std::wstring(kDriverName));
    BYTE done[4] = {};
    DWORD type = 0, needed = 0;
    ASSERT_EQ(GetPrinterDataW(printer_, W(L"BatchInstallDone"), &type, done, sizeof done, &needed),
              DWORD(ERROR_SUCCESS));
    EXPECT_EQ(done[0], 1);
    // Its data directory at the system drive's root, with its data ini.
    WCHAR system[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 3u);
    const std::wstring dataIni = std::wstring(system, 3) + L"_vdlx\\Marlit.ini";
    EXPECT_NE(GetFileAttributesW(dataIni.c_str()), INVALID_FILE_ATTRIBUTES) << "no " << std::string(dataIni.begin(), dataIni.end());
    WCHAR section[64] = {};
    EXPECT_GT(GetPrivateProfileSectionW(kPrinterName, section, 64, dataIni.c_str()), 0u);

    // The duplex unit (installed on the sample) and the colour of the sample model.
    EXPECT_EQ(DeviceCapabilitiesW(kPrinterName, L"LPT1:", DC_DUPLEX, nullptr, nullptr), 1);
    EXPECT_EQ(DeviceCapabilitiesW(kPrinterName, L"LPT1:", DC_COLORDEVICE, nullptr, nullptr), 1);

    // The device mode the spooler stored is this driver's whole one.
    DWORD need = 0;
    GetPrinterW(printer_, 2, nullptr, 0, &need);
    ASSERT_GT(need, 0u);
    std::vector<BYTE> block(need);
    ASSERT_TRUE(GetPrinterW(printer_, 2, block.data(), need, &need));
    const DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_2W*>(block.data())->pDevMode;
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->dmSize, 220);
    EXPECT_EQ(dm->dmDriverExtra, 1016);
    EXPECT_EQ(std::wstring(dm->dmDeviceName), std::wstring(kPrinterName));
}

}  // namespace
