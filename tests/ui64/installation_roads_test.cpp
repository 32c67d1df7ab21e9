// A printer's first use on the roads a user takes: a batch installation left
// to the driver's default device mode (also after one that stopped
// half-way), a printer that never got the spooler's initialise event (Wine's
// spooler sends none) asked for its default device mode without a handle and
// for its capabilities, the per-user data check of the printer properties and
// the capabilities on a terminal server, the data-directory key of the
// installation ini while another printer keeps its data in the current one,
// a copied printer's repair, and the first-use user code.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "common/context/environment.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/context/registry.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/machine.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/convert_devmode.h"
#include "ui64/device_capabilities.h"
#include "ui64/device_properties.h"
#include "ui64/document_properties.h"
#include "ui64/install/first_use.h"
#include "ui64/install/printer_initialisation.h"
#include "ui64/module_state.h"
#include "ui64/printer_data_values.h"
#include "ui64/printer_events.h"
#include "ui64/sheet_hosting.h"

namespace {

namespace sid = core::sid;
using WString = std::u16string;
const WCHAR* P(const WString& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }
WCHAR* W(const char16_t* s) { return const_cast<WCHAR*>(reinterpret_cast<const WCHAR*>(s)); }

const WString kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
const WString kInstallIni = u"C:\\Windows\\System32\\VDLX.ini";

class InstallationRoads : public ui64test::UiModulePrinter {
protected:
    void TearDown() override {
        TerminalServer(false);
        UiModulePrinter::TearDown();
    }
    static void TerminalServer(bool on) { ui64test::SetTerminalServer(on); }
    bool HasData(const char16_t* name) {
        DWORD type = 0, needed = 0;
        BYTE probe[4];
        const DWORD r = GetPrinterDataW(printer_, W(name), &type, probe, 0, &needed);
        return r == ERROR_MORE_DATA || r == ERROR_SUCCESS;
    }
    // A default settings file of the driver directory setting landscape and
    // three copies, named by the installation ini's section of P1.
    void PlaceBatchIni() {
        core::PrinterContext* ctx = Context(printer_);
        ASSERT_NE(ctx, nullptr);
        const WString language = reinterpret_cast<const char16_t*>(core::GetContextLanguageSection(ctx));
        const WString rsb = kDriverDir + u"\\Batch.rsb";
        auto key = [&](uint16_t id) {
            return WString(reinterpret_cast<const char16_t*>(core::GetSettingKeyName(ctx->settingTable, id)));
        };
        ASSERT_TRUE(core::IniWriteString(P(language), P(key(sid::dmOrientation)), P(u"2"), P(rsb)));
        ASSERT_TRUE(core::IniWriteString(P(language), P(key(sid::dmCopies)), P(u"3"), P(rsb)));
        WriteHostFile(Host(kInstallIni), "[P1]\r\nDefaultRst=Batch.rsb\r\n");
    }
    std::vector<BYTE> DefaultDevmode() {
        std::vector<BYTE> out(1236, 0);
        LONG size = 1236;
        EXPECT_TRUE(DrvConvertDevMode(W(u"P1"), nullptr, reinterpret_cast<DEVMODEW*>(out.data()), &size,
                                      ui::kCdmDriverDefault));
        return out;
    }
    static int Short(const std::vector<BYTE>& dm, size_t at) { return int16_t(dm[at] | dm[at + 1] << 8); }
};

// The initialise event leaves a printer with batch settings to the driver's
// default device mode, which runs the batch installation and answers the
// device mode it sets: landscape, three copies.
TEST_F(InstallationRoads, ABatchPrinterIsLeftToTheDefaultDeviceMode) {
    PlaceBatchIni();
    ASSERT_TRUE(DrvPrinterEvent(W(u"P1"), PRINTER_EVENT_INITIALIZE, 0, 0));
    EXPECT_FALSE(ui::IsBatchInstallDoneInPrinterData(printer_));
    const std::vector<BYTE> dm = DefaultDevmode();
    EXPECT_EQ(Short(dm, offsetof(DEVMODEW, dmOrientation)), 2);  // landscape
    EXPECT_EQ(Short(dm, offsetof(DEVMODEW, dmCopies)), 3);
    EXPECT_TRUE(ui::IsBatchInstallDoneInPrinterData(printer_));
}

// A printer initialised without the batch settings whose default device
// mode was never stored (an installation stopped after the mark, or the
// initialise event came first): the set-up keys placed again apply at the
// next default device mode.
TEST_F(InstallationRoads, SetUpKeysGivenAfterTheFirstUseStillApply) {
    ASSERT_TRUE(DrvPrinterEvent(W(u"P1"), PRINTER_EVENT_INITIALIZE, 0, 0));
    ASSERT_TRUE(ui::IsBatchInstallDoneInPrinterData(printer_));
    PlaceBatchIni();
    const std::vector<BYTE> dm = DefaultDevmode();
    EXPECT_EQ(Short(dm, offsetof(DEVMODEW, dmOrientation)), 2);  // landscape
    EXPECT_EQ(Short(dm, offsetof(DEVMODEW, dmCopies)), 3);
}

// A spooler that sends no initialise event (Wine's) asks a new printer's
// default device mode through the document properties without a handle,
// naming the printer: it is opened by that name, its first use runs, and the
// answer is this driver's whole device mode.
TEST_F(InstallationRoads, DocumentPropertiesWithoutAHandleOpenThePrinterByName) {
    ASSERT_FALSE(HasData(u"VDLXPrinterName"));
    // The spooler keeps a device mode of its own meanwhile (a public part
    // only): the answer is the driver's, not one built on it.
    {
        std::vector<BYTE> own(220, 0);
        own[offsetof(DEVMODEW, dmSpecVersion)] = 0x01;
        own[offsetof(DEVMODEW, dmSpecVersion) + 1] = 0x04;
        own[offsetof(DEVMODEW, dmSize)] = 220;
        own[offsetof(DEVMODEW, dmFormName) + 54] = 3;
        std::vector<BYTE> info =
            Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(printer_, 2, b, n, need); });
        ASSERT_FALSE(info.empty());
        reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode = reinterpret_cast<DEVMODEW*>(own.data());
        ASSERT_TRUE(SetPrinterW(printer_, 2, info.data(), 0));
    }
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.pszPrinterName = W(u"P1");
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 1236);
    std::vector<BYTE> out(1236, 0);
    header.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
    header.fMode = DM_OUT_BUFFER;
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 1);
    EXPECT_EQ(header.hPrinter, nullptr);
    EXPECT_EQ(Short(out, offsetof(DEVMODEW, dmSize)), 220);
    EXPECT_EQ(Short(out, offsetof(DEVMODEW, dmDriverExtra)), 1016);
    EXPECT_EQ(WString(reinterpret_cast<const char16_t*>(out.data() + offsetof(DEVMODEW, dmDeviceName))), u"P1");
    EXPECT_EQ(out[offsetof(DEVMODEW, dmFormName) + 54], 0);
    EXPECT_TRUE(HasData(u"VDLXPrinterName"));
    EXPECT_TRUE(ui::IsBatchInstallDoneInPrinterData(printer_));
    EXPECT_TRUE(std::filesystem::exists(Host(u"C:\\_vdlx\\Marlit.ini")));
    // A name no printer has still fails.
    header.pszPrinterName = W(u"Nobody");
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), -1);
}

// Until a printer's first use ran, the duplex unit and the colour answer
// come from the model instead of failing.
TEST_F(InstallationRoads, CapabilitiesBeforeTheFirstUseAnswerFromTheModel) {
    ASSERT_FALSE(HasData(u"Duplex"));
    const DWORD duplex = DrvDeviceCapabilities(printer_, W(u"P1"), DC_DUPLEX, nullptr, nullptr);
    const DWORD colour = DrvDeviceCapabilities(printer_, W(u"P1"), DC_COLORDEVICE, nullptr, nullptr);
    EXPECT_TRUE(duplex == 0 || duplex == 1) << duplex;
    EXPECT_TRUE(colour == 0 || colour == 1) << colour;
    ASSERT_TRUE(DrvPrinterEvent(W(u"P1"), PRINTER_EVENT_INITIALIZE, 0, 0));
    EXPECT_EQ(DrvDeviceCapabilities(printer_, W(u"P1"), DC_DUPLEX, nullptr, nullptr), duplex);
}

// On a terminal server the capabilities and the printer properties check
// the user's copy of the printer's data first: the user's data ini is made.
TEST_F(InstallationRoads, TerminalServerUsersGetTheirDataCheckedFirst) {
    ASSERT_TRUE(DrvPrinterEvent(W(u"P1"), PRINTER_EVENT_INITIALIZE, 0, 0));
    TerminalServer(true);
    WCHAR user[MAX_PATH + 1] = {};
    ASSERT_TRUE(core::GetDataIniPathOfPrinter(user, 1, printer_));
    const std::string userIni = Host(reinterpret_cast<const char16_t*>(user));
    ASSERT_FALSE(std::filesystem::exists(userIni));
    EXPECT_GT(int(DrvDeviceCapabilities(printer_, W(u"P1"), DC_PAPERS, nullptr, nullptr)), 0);
    EXPECT_TRUE(std::filesystem::exists(userIni));

    std::filesystem::remove(userIni);
    DEVICEPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer_;
    header.pszPrinterName = W(u"P1");
    ui::PropSheetUiInfo info{};
    info.cbSize = sizeof info;
    info.Reason = ui::kReasonGetInfoHeader;
    info.lParamInit = reinterpret_cast<LPARAM>(&header);
    // No sheet was opened, so the reason is refused, after the check ran.
    EXPECT_EQ(DrvDevicePropertySheets(&info, 0), -1);
    EXPECT_TRUE(std::filesystem::exists(userIni));
}

// The installation ini's data-directory key moves the data directory of
// every printer of the driver: it is refused while another printer keeps its
// data in the current one, and taken once none does.
TEST_F(InstallationRoads, TheDataDirectoryMovesOnlyWhenNoOtherPrinterKeepsDataThere) {
    ASSERT_EQ(SetUpPrinter(TEXT("P2"), kDriverName), DWORD(ERROR_SUCCESS));
    ASSERT_TRUE(DrvPrinterEvent(W(u"P2"), PRINTER_EVENT_INITIALIZE, 0, 0));
    std::filesystem::create_directories(Host(u"C:\\Data"));
    const WString ini = u"C:\\Setup.ini";
    WriteHostFile(Host(ini), "[P1]\r\nVDLXDirectory=C:\\Data\r\n");
    auto registry = [] {
        WCHAR value[MAX_PATH + 1] = {};
        core::ReadHklmValue(TEXT("SOFTWARE\\KAVRO\\VdlxDrv"), TEXT("_VDLXDirectory"), reinterpret_cast<BYTE*>(value),
                            sizeof value - sizeof(WCHAR));
        return WString(reinterpret_cast<const char16_t*>(value));
    };
    EXPECT_EQ(ui::ApplyDataDirectoryKeys(printer_, P(u"P1"), P(ini)), 1);
    EXPECT_EQ(registry(), u"");
    EXPECT_EQ(ReadHostFile(Host(ini)).find("VDLXDirectory"), std::string::npos);  // consumed all the same

    ASSERT_TRUE(DrvPrinterEvent(W(u"P2"), PRINTER_EVENT_DELETE, 0, 0));
    WriteHostFile(Host(ini), "[P1]\r\nVDLXDirectory=C:\\Data\r\n");
    EXPECT_EQ(ui::ApplyDataDirectoryKeys(printer_, P(u"P1"), P(ini)), 1);
    EXPECT_EQ(registry(), u"C:\\Data\\_vdlx");
}

// A printer copied from another that still exists ("VDLXPrinterName" names
// it): the other's sections are copied for the copy and stay its own.
TEST_F(InstallationRoads, ACopiedPrinterLeavesTheOriginalsSections) {
    ASSERT_EQ(SetUpPrinter(TEXT("P2"), kDriverName), DWORD(ERROR_SUCCESS));
    ASSERT_TRUE(DrvPrinterEvent(W(u"P1"), PRINTER_EVENT_INITIALIZE, 0, 0));
    const WString data = u"C:\\_vdlx\\Marlit.ini";
    ASSERT_TRUE(core::IniWriteString(P(u"P2"), P(u"Count"), P(u"1"), P(data)));
    ASSERT_TRUE(core::IniWriteString(P(u"P2"), P(u"PresetList0"), P(u"C:\\_vdlx\\user0000.rst"), P(data)));
    const WString original = u"P2";
    ASSERT_EQ(SetPrinterDataW(printer_, W(u"VDLXPrinterName"), REG_SZ,
                              reinterpret_cast<BYTE*>(const_cast<char16_t*>(original.c_str())),
                              DWORD((original.size() + 1) * 2)),
              DWORD(ERROR_SUCCESS));
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ui::RepairRenamedPrinter(ctx), 1);
    for (const char16_t* section : {u"P1", u"P2"}) {
        WCHAR value[300] = {};
        core::IniReadString(P(section), P(u"PresetList0"), P(u""), value, 300, P(data));
        EXPECT_EQ(WString(reinterpret_cast<const char16_t*>(value)), u"C:\\_vdlx\\user0000.rst") << (section[1] == u'1' ? "P1" : "P2");
    }
}

// The first-use user code follows the installation ini's rule: 1 to 8
// digits, anything else refused whole (never cut to its first 8).
TEST_F(InstallationRoads, TheFirstUseUserCodeIsOneToEightDigits) {
    const struct {
        const char16_t* code;
        bool taken;
    } cases[] = {{u"1234", true}, {u"12345678", true}, {u"123456789", false}, {u"ab", false}, {u"12a4", false}};
    for (const auto& c : cases) {
        const std::string text = "[P1]\r\nVdlxInstDone=0\r\nDispLang=1\r\nUserCode=1\r\nUserCodeFIX=1\r\nUserCodeString=" +
                                 std::string(c.code, c.code + WString(c.code).size()) + "\r\n";
        std::filesystem::create_directories(Host(u"C:\\_vdlx"));
        WriteHostFile(Host(u"C:\\_vdlx\\Tolvar.ini"), text);
        core::PrinterContext* ctx = Context(printer_);
        ASSERT_NE(ctx, nullptr);
        ASSERT_TRUE(ui::LoadFirstUseValues(ctx));
        const ui::FirstUseValues& v = ui::InstallationStateOf(ctx)->firstUse;
        EXPECT_EQ(v.userCodeInUse, c.taken ? 1 : 0) << text;
        EXPECT_EQ(v.userCodeFixed, c.taken ? 1 : 0) << text;
        EXPECT_EQ(WString(reinterpret_cast<const char16_t*>(v.userCode)), c.taken ? WString(c.code) : u"") << text;
    }
}

}  // namespace
