// An application's road to the sample printer through the stand-in's
// device contexts: CreateDCW on the printer loads both modules, the
// document events reach the user-interface module's DrvDocumentEvent, the
// escape it sends at the start of a document reaches the rendering module's
// DrvEscape, and the job the rendering module writes carries the settings of
// the device mode the application had DocumentPropertiesW fill in, or the
// administrator's locked values where a group is locked.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/devmode/devmode_buffer.h"
#include "common/persist/printer_data_store.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/engine/control.h"
#include "platform/win32.h"
#include "tests/support/output_capture.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/printer_data_values.h"

namespace {

using testsupport::W;
namespace pub = core::dmo;
namespace sid = core::sid;

class PrinterDc : public ui64test::UiModulePrinter {
protected:
    void SetUp() override {
        UiModulePrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        testsupport::InstallBuiltLibrary(
            "VxSplFull.dll", Host(std::u16string(testsupport::kOutputDriverDir) + u"\\Kelvast.DLL"));
        capture_ = std::make_unique<testsupport::OutputCapture>(Root() + "/capture");
        vx::engine::ResetEngine();
    }
    void TearDown() override {
        capture_.reset();
        vx::engine::ResetEngine();
        UiModulePrinter::TearDown();
    }

    // The device mode an application gets from DocumentPropertiesW for its
    // own (null: the printer's).
    std::vector<BYTE> Properties(const std::vector<BYTE>* in) {
        HANDLE h = Open(kPrinterName, PRINTER_ACCESS_USE);
        EXPECT_NE(h, nullptr);
        std::vector<BYTE> out(core::kDevmodeTotalSize, 0);
        const DWORD mode = in ? DM_IN_BUFFER | DM_OUT_BUFFER : DM_OUT_BUFFER;
        EXPECT_EQ(DocumentPropertiesW(nullptr, h, W(kPrinterName), reinterpret_cast<DEVMODEW*>(out.data()),
                                      in ? reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(in->data())) : nullptr, mode),
                  IDOK);
        ClosePrinter(h);
        return out;
    }

    // One empty page printed on a DC of the printer made with DEVMODE; the
    // job stream the spool library received for it.
    std::string Print(const std::vector<BYTE>& devmode) {
        const size_t before = capture_->Bytes().size();
        HDC dc = CreateDCW(nullptr, kPrinterName, nullptr, reinterpret_cast<const DEVMODEW*>(devmode.data()));
        EXPECT_NE(dc, nullptr) << GetLastError();
        if (!dc) return std::string();
        DOCINFOW doc{int(sizeof(DOCINFOW)), TEXT("Report"), nullptr, nullptr, 0};
        EXPECT_GT(StartDocW(dc, &doc), 0) << GetLastError();
        EXPECT_GT(StartPage(dc), 0);
        EXPECT_GT(EndPage(dc), 0);
        EXPECT_GT(EndDoc(dc), 0);
        EXPECT_TRUE(DeleteDC(dc));
        return capture_->Bytes().substr(before);
    }

    std::unique_ptr<testsupport::OutputCapture> capture_;
};

size_t IndexOf(const std::vector<vx::engine::LogEntry>& log, const std::string& call, const std::string& detail = "") {
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i].call == call && (detail.empty() || log[i].detail == detail)) return i;
    return log.size();
}

TEST_F(PrinterDc, TheDocumentStartEscapeReachesTheRenderingModule) {
    HDC dc = CreateDCW(nullptr, kPrinterName, nullptr, nullptr);
    ASSERT_NE(dc, nullptr) << GetLastError();
    // The device is enabled with the printer's device mode.
    EXPECT_EQ(vx::engine::CallNames("Drv"), (std::vector<std::string>{"DrvQueryDriverInfo", "DrvEnableDriver",
                                                                      "DrvEnablePDEV", "DrvCompletePDEV",
                                                                      "DrvEnableSurface"}));

    DOCINFOW doc{int(sizeof(DOCINFOW)), TEXT("Report"), nullptr, nullptr, 0};
    const int job = StartDocW(dc, &doc);
    EXPECT_GT(job, 0) << GetLastError();
    // DOCUMENTEVENT_STARTDOC came before the engine's document start: the
    // whole text table (three rows and the end row, 2,104 bytes) went to
    // DrvEscape as escape 122, then the spooler's job and DrvStartDoc.
    const std::vector<vx::engine::LogEntry> log = vx::engine::CallLog();
    const size_t escape = IndexOf(log, "DrvEscape", "escape 122 in 2104 out 0");
    const size_t spooled = IndexOf(log, "StartDocPrinterW");
    const size_t started = IndexOf(log, "DrvStartDoc", "job " + std::to_string(job));
    ASSERT_LT(escape, log.size());
    ASSERT_LT(started, log.size());
    EXPECT_LT(escape, spooled);
    EXPECT_LT(spooled, started);
    EXPECT_EQ(vx::engine::CallCount("DrvEscape"), 1u);

    EXPECT_GT(StartPage(dc), 0);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(vx::engine::Faults().empty());
    // The job reached the spool library whole.
    const std::string bytes = capture_->Bytes();
    EXPECT_NE(bytes.find("@PJL SET JOBNAME"), std::string::npos);
    const std::vector<std::string> names = vx::engine::CallNames("Drv");
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"DrvDisableSurface", "DrvDisablePDEV", "DrvDisableDriver"}));
}

TEST_F(PrinterDc, AnEscapeOnTheDcIsTheRenderingModulesAnswer) {
    HDC dc = CreateDCW(TEXT("WINSPOOL"), kPrinterName, nullptr, nullptr);
    ASSERT_NE(dc, nullptr) << GetLastError();
    // QUERYESCSUPPORT (8) of escape 122: supported.
    const WORD asked = 122;
    EXPECT_EQ(ExtEscape(dc, 8, sizeof asked, reinterpret_cast<LPCSTR>(&asked), 0, nullptr), 1);
    EXPECT_EQ(vx::engine::CallLog().back().detail, "escape 8 in 2 out 0");
    // An escape the module does not know: 0.
    EXPECT_EQ(ExtEscape(dc, 0x7FF0, 0, nullptr, 0, nullptr), 0);
    EXPECT_EQ(ExtEscape(dc, 8, -1, nullptr, 0, nullptr), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(PrinterDc, CallsOutOfPlaceAndUnknownHandlesFail) {
    SetLastError(0);
    EXPECT_EQ(CreateDCW(nullptr, TEXT("No such printer"), nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));
    EXPECT_EQ(CreateDCW(TEXT("DISPLAY"), nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    EXPECT_EQ(CreateDCW(nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    HDC dc = CreateDCW(nullptr, kPrinterName, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    // A page or an end outside a document, a document without its record.
    EXPECT_EQ(StartPage(dc), SP_ERROR);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    EXPECT_EQ(StartDocW(dc, nullptr), SP_ERROR);
    DOCINFOW doc{int(sizeof(DOCINFOW)), TEXT("Report"), nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &doc), 0);
    EXPECT_EQ(StartDocW(dc, &doc), SP_ERROR);
    // A document left open is aborted when the DC goes.
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(vx::engine::CallLog().back().call, "DrvDisableDriver");
    EXPECT_NE(IndexOf(vx::engine::CallLog(), "DrvEndDoc", "flags 0x1"), vx::engine::CallLog().size());

    HDC gone = dc;
    for (int r : {ExtEscape(gone, 8, 0, nullptr, 0, nullptr), StartPage(gone), EndPage(gone), EndDoc(gone),
                  AbortDoc(gone)}) {
        EXPECT_LT(r, 0);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    }
    EXPECT_FALSE(DeleteDC(gone));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

// The application asks for tray 2 (dmDefaultSource 3) in colour; its device
// mode goes through DocumentPropertiesW and then prints. With the tray and
// colour groups locked at tray 1 in black and white, the job carries the
// locked values whatever the application's device mode says.
TEST_F(PrinterDc, AJobPrintedThroughTheApplicationsRoadCarriesTheLockedValues) {
    std::vector<BYTE> app = Properties(nullptr);
    core::WriteLe32(app.data() + pub::Fields,
                    core::ReadLe32(app.data() + pub::Fields) | core::kDmDefaultSource | core::kDmColor);
    core::WriteLe16(app.data() + pub::DefaultSource, 3);
    core::WriteLe16(app.data() + pub::Color, 2);

    std::string job = Print(Properties(&app));
    EXPECT_NE(job.find("@PJL SET MEDIASOURCE=TRAY2\r\n"), std::string::npos);
    EXPECT_NE(job.find("@PJL SET RENDERMODE=COLOR\r\n"), std::string::npos);

    // The administrator accepts tray 1 in black and white as the locked values.
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmLock000InfoBitTray, 1));
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmLock001InfoBitColor, 1));
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::dmDefaultSource, 1));
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::dmColor, 1));
    ASSERT_TRUE(ui::SaveAdminLocks(printer_, ctx));
    ASSERT_TRUE(core::SaveSettingsToStore(printer_, ctx, core::kAreaPrinter, 0));

    job = Print(Properties(&app));
    EXPECT_NE(job.find("@PJL SET MEDIASOURCE=TRAY1\r\n"), std::string::npos);
    EXPECT_NE(job.find("@PJL SET RENDERMODE=GRAYSCALE\r\n"), std::string::npos);
    EXPECT_EQ(job.find("MEDIASOURCE=TRAY2"), std::string::npos);
    EXPECT_EQ(job.find("RENDERMODE=COLOR"), std::string::npos);
}

}  // namespace
