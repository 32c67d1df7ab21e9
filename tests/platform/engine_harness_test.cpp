// The print-job harness against the VxGraphics.dll fixture driver: the driver
// is loaded by its Windows name, driven through a whole job in the documented
// order (checked from the engine's call log), on a device surface, a banding
// surface and across a reset; a misbehaving driver's answers are reported as
// driver faults; failures of the engine's services reach the driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/document.h"
#include "platform/engine/harness.h"
#include "tests/support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace vx::engine;

// Windows directory the harness searches for the driver module; SetUp copies the fixture driver to
// the host path behind it, so a lookup by Windows name finds the copy.
const std::u16string kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";

// Each test starts from a reset engine, with the fixture driver installed in the machine's driver
// directory and its note log pointed at a file under the test root; TearDown fails the test on any
// logged fault unless the test has set expectFaults_.
class EngineHarnessTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The engine is reset before the surface count is taken, so surfacesBefore_ is the
        // baseline that tests compare against once their sessions are gone.
        ResetEngine();
        surfacesBefore_ = LiveSurfaces();
        // The fixture driver writes one line per event to the file named by VDLX_FIXDRV_LOG; the
        // mode variable is cleared so the driver behaves normally unless a test sets a mode
        // itself.
        notes_ = Root() + "/fixdrv.log";
        ::setenv("VDLX_FIXDRV_LOG", notes_.c_str(), 1);
        ::unsetenv("VDLX_FIXDRV_MODE");
        // Host gives the host-side path of the Windows path. The parent directories are created
        // first because copy_file does not create them, and an existing copy is overwritten.
        std::string to = Host(kDriverDir + u"\\VxGraphics.dll");
        fs::create_directories(fs::path(to).parent_path());
        fs::copy_file(testsupport::BinDir() + "/VxGraphics.dll", to, fs::copy_options::overwrite_existing);
        options_.driverModule = u"vxgraphics.DLL";  // found by its Windows name, case-insensitively
        // docName and jobId reach the driver's start-doc note, e.g. "start doc Report job 42 year
        // 2031" when no spooler is involved.
        options_.docName = u"Report";
        options_.jobId = 42;
    }
    void TearDown() override {
        ::unsetenv("VDLX_FIXDRV_LOG");
        ::unsetenv("VDLX_FIXDRV_MODE");
        // The faults check runs before the base TearDown, so a faulting test still reports every
        // fault the engine logged.
        if (!expectFaults_)
            for (const LogEntry& e : Faults()) ADD_FAILURE() << "driver fault: " << e.call << ": " << e.detail;
        MachineTest::TearDown();
    }
    // Rereads the whole log on each call, so earlier sessions in the same test are included; tests
    // that need only later lines remember the size first and count from there.
    std::vector<std::string> Notes() {
        std::vector<std::string> lines;
        std::istringstream in(ReadHostFile(notes_));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // Matches a whole line exactly; a line that only begins with LINE does not count.
    bool Noted(const std::string& line) {
        for (const std::string& l : Notes())
            if (l == line) return true;
        return false;
    }
    // Only the names of the faulting calls, in log order, so tests can check which call faulted
    // first.
    static std::vector<std::string> FaultCalls() {
        std::vector<std::string> out;
        for (const LogEntry& e : Faults()) out.push_back(e.call);
        return out;
    }

    std::string notes_;
    size_t surfacesBefore_ = 0;
    JobOptions options_;
    // Set by tests that provoke faults on purpose, so TearDown does not fail them.
    bool expectFaults_ = false;
};

TEST_F(EngineHarnessTest, FullJobRunsInTheDocumentedOrder) {
    ENG_TIME_FIELDS t{2031, 1, 2, 3, 4, 5, 6, 4};
    // The local time seen by the engine is fixed so that the year in the driver's start-doc note
    // can be checked.
    SetLocalTime(&t);
    Session s(options_);
    ASSERT_TRUE(s.EnableDriver());
    ASSERT_TRUE(s.EnablePdev(nullptr));
    // The fixture's GDIINFO and DEVINFO answers; a horizontal resolution of 40 is the page width
    // that the banding tests rely on.
    EXPECT_EQ(s.GdiInfo().ulTechnology, static_cast<ULONG>(DT_RASPRINTER));
    EXPECT_EQ(s.GdiInfo().ulHorzRes, 40u);
    EXPECT_EQ(s.GdiInfo().ulPrimaryOrder, static_cast<ULONG>(PRIMARY_ORDER_CBA));
    EXPECT_EQ(s.DevInfo().iDitherFormat, static_cast<ULONG>(BMF_24BPP));
    // The default palette the driver returned must be one the engine knows about.
    EXPECT_TRUE(PaletteState(s.DevInfo().hpalDefault).known);
    ASSERT_TRUE(s.EnableSurface());
    ASSERT_NE(s.Surface(), nullptr);
    // The device surface is associated with the PDEV the driver just enabled.
    EXPECT_EQ(s.Surface()->dhpdev, s.Pdev());
    EXPECT_EQ(s.Surface()->iType, STYPE_DEVICE);
    ULONG out = 0;
    // The fixture answers this escape by writing its number into the output and returning 1.
    EXPECT_EQ(s.Escape(17, 0, nullptr, sizeof out, &out), 1u);
    EXPECT_EQ(out, 17u);
    ASSERT_TRUE(s.StartDoc());

    // Page 1: a hatched brush through a complex clip, a string, a path.
    CLIPOBJ* pco = CreateClip(DC_COMPLEX, RECTL{0, 0, 40, 10}, {{0, 0, 10, 5}, {20, 5, 30, 10}});
    // Hatch style 2 reappears in the driver's "realize hatch 2" and "brush realized hatch 2"
    // notes.
    BrushSpec bs;
    bs.hatch = 2;
    BRUSHOBJ* pbo = CreateBrush(bs);
    FONTOBJ* pfo = CreateFont(FontSpec{});
    StringSpec ss;
    // Three glyphs in batches of two and one; the text note lists them as two bracketed groups
    // with the same split.
    ss.glyphs = {3, 4, 5};
    ss.positions = {{2, 8}, {9, 8}, {16, 8}};
    ss.batches = {2, 1};
    STROBJ* pstro = CreateString(ss);
    // One subpath: a begin record with two points, then an end record with one; the stroke note
    // reports its bounds 0,0,64,64.
    PATHOBJ* ppo = CreatePath({{PD_BEGINSUBPATH, {{0, 0}, {64, 0}}}, {PD_ENDSUBPATH, {{64, 64}}}});
    // Two BitBlts with the same brush: DrvRealizeBrush appears only after the first, so the
    // realization is kept and reused by the second.
    ASSERT_TRUE(s.Page([&](Session& x) {
        RECTL r{0, 0, 30, 10};
        POINTL org{0, 0};
        return x.BitBlt(nullptr, nullptr, pco, nullptr, &r, nullptr, nullptr, pbo, &org, 0xF0F0) &&
               x.BitBlt(nullptr, nullptr, pco, nullptr, &r, nullptr, nullptr, pbo, &org, 0xF0F0) &&
               x.TextOut(pstro, pfo, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0x0D0D) &&
               x.StrokePath(ppo, pco, nullptr, nullptr, nullptr, nullptr, 0x0D0D);
    }));
    // A page with nothing drawn still gets its own DrvStartPage and DrvSendPage.
    ASSERT_TRUE(s.Page(nullptr));
    ASSERT_TRUE(s.EndDoc());
    // Teardown runs in reverse order of the enables, as the expected call list below shows.
    s.DisableSurface();
    s.DisablePdev();
    s.DisableDriver();

    // Every Drv call in order; DrvQueryDriverInfo comes before DrvEnableDriver, and
    // DrvRealizeBrush falls inside the first DrvBitBlt's turn.
    const std::vector<std::string> expected = {
        "DrvQueryDriverInfo", "DrvEnableDriver", "DrvEnablePDEV", "DrvCompletePDEV", "DrvEnableSurface",
        "DrvEscape",          "DrvStartDoc",     "DrvStartPage",  "DrvBitBlt",       "DrvRealizeBrush",
        "DrvBitBlt",          "DrvTextOut",      "DrvStrokePath", "DrvSendPage",     "DrvStartPage",
        "DrvSendPage",        "DrvEndDoc",       "DrvDisableSurface", "DrvDisablePDEV", "DrvDisableDriver"};
    EXPECT_EQ(CallNames("Drv"), expected);
    // The brush was realized once, for both fills.
    EXPECT_EQ(RealizeCalls(pbo), 1);
    // The clip paths the driver asked for ("clip path b/4 b/4") were all released again.
    EXPECT_EQ(OutstandingClipPaths(), 0u);

    std::vector<std::string> notes = Notes();
    ASSERT_GE(notes.size(), 3u);
    // The module's attach and detach bracket all other notes, so the driver was unloaded at the
    // end.
    EXPECT_EQ(notes.front(), "attach");
    EXPECT_EQ(notes[1], "enable driver " + std::to_string(DDI_DRIVER_VERSION_NT5_01));
    EXPECT_EQ(notes.back(), "detach");
    EXPECT_TRUE(Noted("enable pdev VDLX Printer devmode none patterns 6"));
    EXPECT_TRUE(Noted("complete pdev same device"));
    EXPECT_TRUE(Noted("start doc Report job 42 year 2031"));
    // The complex clip is enumerated as its two rectangles, in the order they were given.
    EXPECT_TRUE(Noted("clip 2: 0,0,10,5 20,5,30,10"));
    EXPECT_TRUE(Noted("realize hatch 2"));
    EXPECT_TRUE(Noted("brush realized hatch 2"));
    EXPECT_TRUE(Noted("text face Synthetic xform 0 [3@2,8:8x7 4@9,8:5x7] [5@16,8:6x7]"));
    EXPECT_TRUE(Noted("stroke curves 2 fl 4 bounds 0,0,64,64 batches 1/2 2/1"));
    EXPECT_TRUE(Noted("clip path b/4 b/4"));
    EXPECT_TRUE(Noted("send page 2"));
    EXPECT_TRUE(Noted("end doc 0"));
    // Page and device surfaces are all gone once the session is torn down.
    EXPECT_EQ(LiveSurfaces(), surfacesBefore_);

    // Objects the test created are deleted by the test, after the driver has been disabled.
    DeleteClip(pco);
    DeleteBrush(pbo);
    DeleteString(pstro);
    DeleteFont(pfo);
    DeletePathObject(ppo);
}

// RunJob performs the whole sequence from enabling the driver to disabling it, calling each page
// callback once and sending a page after each.
TEST_F(EngineHarnessTest, RunJobPlaysTheWholeJob) {
    Session s(options_);
    int drawn = 0;
    auto page = [&](Session&) {
        ++drawn;
        return true;
    };
    ASSERT_TRUE(s.RunJob(nullptr, {page, page, page}));
    EXPECT_EQ(drawn, 3);
    EXPECT_EQ(CallCount("DrvSendPage"), 3u);
    EXPECT_EQ(CallNames("Drv").back(), "DrvDisableDriver");
    EXPECT_TRUE(Noted("send page 3"));
}

// beforePage receives the session and the zero-based page index before each page; an answer of
// false stops the job.
TEST_F(EngineHarnessTest, RunJobResetsOrAbortsAheadOfAPageWhereItIsAsked) {
    auto page = [](Session&) { return true; };
    {
        // A reset ahead of page 2: a new instance, then the page on it.
        std::vector<size_t> asked;
        options_.beforePage = [&](Session& x, size_t i) {
            asked.push_back(i);
            // Only for index 1 (the second page) is the answer the result of the reset; every
            // other index passes.
            return i != 1 || x.ResetPdev(nullptr);
        };
        Session s(options_);
        ASSERT_TRUE(s.RunJob(nullptr, {page, page}));
        EXPECT_EQ(asked, (std::vector<size_t>{0, 1}));
        const std::vector<std::string> calls = CallNames("Drv");
        const auto reset = std::find(calls.begin(), calls.end(), "DrvResetPDEV");
        ASSERT_NE(reset, calls.end());
        // One page was sent on the first device instance and one on the instance made by the
        // reset.
        EXPECT_EQ(std::count(calls.begin(), reset, "DrvSendPage"), 1);
        EXPECT_EQ(std::count(reset, calls.end(), "DrvSendPage"), 1);
    }
    // ClearCallLog empties the engine's log, but the driver's note file keeps growing, so notes
    // are counted only from notesBefore onwards.
    ClearCallLog();
    const size_t notesBefore = Notes().size();
    {
        // An abort ahead of page 2: the document ends aborted, once, and the
        // job reports the stop.
        options_.beforePage = [](Session& x, size_t i) { return i != 1 || !x.EndDoc(ED_ABORTDOC); };
        Session s(options_);
        EXPECT_FALSE(s.RunJob(nullptr, {page, page, page}));
        EXPECT_EQ(CallCount("DrvSendPage"), 1u);
        EXPECT_EQ(CallCount("DrvEndDoc"), 1u);
        const std::vector<std::string> notes = Notes();
        // Only the notes of this second session count; the first session also sent a page 1.
        EXPECT_EQ(std::count(notes.begin() + long(notesBefore), notes.end(), "send page 1"), 1);
        EXPECT_EQ(std::count(notes.begin() + long(notesBefore), notes.end(), "send page 2"), 0);
    }
}

TEST_F(EngineHarnessTest, RunJobCallsBeforeDocumentBetweenSurfaceAndDocument) {
    std::vector<std::string> seen;
    // beforeDocument runs once the surface exists and before the document starts; the calls it
    // sees end with DrvEnableSurface.
    options_.beforeDocument = [&seen](Session& s) {
        seen = CallNames("Drv");
        return s.Surface() != nullptr && !s.DocumentStarted();
    };
    {
        Session s(options_);
        ASSERT_TRUE(s.RunJob(nullptr, {[](Session&) { return true; }}));
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "DrvEnableSurface");
    EXPECT_EQ(CallCount("DrvStartDoc"), 1u);

    // An answer of false stops the job before its document.
    ResetEngine();
    // A refusal here skips the document and its pages, yet teardown still reaches
    // DrvDisableDriver.
    options_.beforeDocument = [](Session&) { return false; };
    Session s(options_);
    EXPECT_FALSE(s.RunJob(nullptr, {[](Session&) { return true; }}));
    EXPECT_EQ(CallCount("DrvStartDoc"), 0u);
    EXPECT_EQ(CallCount("DrvStartPage"), 0u);
    EXPECT_EQ(CallNames("Drv").back(), "DrvDisableDriver");
}

TEST_F(EngineHarnessTest, DeviceModeReachesTheDriverAsACopy) {
    DEVMODEW dm{};
    const char16_t name[] = u"Fixture Mode";
    // Copies the whole array including its terminating zero, so the name ends properly inside
    // dmDeviceName.
    std::copy(std::begin(name), std::end(name), dm.dmDeviceName);
    dm.dmSize = sizeof dm;
    Session s(options_);
    ASSERT_TRUE(s.EnableDriver());
    ASSERT_TRUE(s.EnablePdev(&dm));
    // The driver's note shows the devmode's device name in place of "none".
    EXPECT_TRUE(Noted("enable pdev VDLX Printer devmode Fixture Mode patterns 6"));
}

// In banding mode the surface is a bitmap the engine draws into; BandedPage calls the callback
// once per band with that band's origin.
TEST_F(EngineHarnessTest, BandedPageLoopsUntilTheDriverEndsThePage) {
    ::setenv("VDLX_FIXDRV_MODE", "banding", 1);
    Session s(options_);
    ASSERT_TRUE(s.EnableDriver());
    ASSERT_TRUE(s.EnablePdev(nullptr));
    ASSERT_TRUE(s.EnableSurface());
    EXPECT_TRUE(SurfaceState(s.SurfaceHandle()).banding);
    EXPECT_EQ(s.Surface()->iType, STYPE_BITMAP);
    ASSERT_TRUE(s.StartDoc());
    BrushSpec red;
    red.solidColor = 0xFF0000;
    BRUSHOBJ* pbo = CreateBrush(red);
    std::vector<LONG> origins;
    // Origins 0 and 5 are two bands of 5 rows on the 10-row page.
    ASSERT_TRUE(s.BandedPage([&](Session& x, const POINTL& origin) {
        origins.push_back(origin.y);
        if (origin.y != 0) return true;
        // The first band: two red pixels drawn by the engine into the band bitmap.
        RECTL r{1, 0, 3, 1};
        return x.BitBlt(nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, pbo, nullptr, 0xF0F0) != FALSE;
    }));
    EXPECT_EQ(origins, (std::vector<LONG>{0, 5}));
    // The four colours in a band note match pixels 0 to 3 of the band's first row: red at 1 and 2
    // in band 0, plain white in band 5.
    EXPECT_TRUE(Noted("band 0 ffffff ff0000 ff0000 ffffff"));
    EXPECT_TRUE(Noted("band 5 ffffff ffffff ffffff ffffff"));
    EXPECT_TRUE(Noted("send page 1"));
    // The driver sends a banded page itself; the engine never does.
    EXPECT_EQ(CallCount("DrvSendPage"), 0u);
    // One DrvNextBand per band, and only the single engine BitBlt from the first band.
    EXPECT_EQ(CallCount("DrvNextBand"), 2u);
    EXPECT_EQ(CallCount("EngBitBlt"), 1u);
    ASSERT_TRUE(s.EndDoc());
    DeleteBrush(pbo);
}

// PlayDocument replays the document's calls on the session; on a banding surface they are replayed
// once for each band.
TEST_F(EngineHarnessTest, ADocumentOnABandingSurfaceIsDrawnIntoEachBandMovedByItsOrigin) {
    // A page of 40 x 10 pixels in bands of 5 rows: each band gets the calls
    // that reach it, moved up by its origin and cut at its edges.
    ::setenv("VDLX_FIXDRV_MODE", "banding", 1);
    auto fill = [](const RECTL& r, ULONG color) {
        DocCall c;
        c.dest = r;
        c.brush.kind = DocBrushKind::Solid;
        c.brush.color = color;
        return c;
    };
    Document doc;
    doc.calls.push_back(fill(RECTL{1, 0, 3, 2}, 0xFF0000));  // band 0 only
    doc.calls.push_back(fill(RECTL{2, 5, 4, 7}, 0x0000FF));  // band 5 only
    doc.calls.push_back(fill(RECTL{0, 4, 1, 6}, 0x00FF00));  // across the bands' edge
    DocCall clipped = fill(RECTL{3, 0, 4, 10}, 0x808080);     // a column, clipped to rows 5 to 9
    clipped.clip = {RECTL{3, 5, 4, 10}};
    doc.calls.push_back(clipped);
    Session s(options_);
    ASSERT_TRUE(s.RunJob(nullptr, {[&doc](Session& x) { return PlayDocument(doc, x); }}));
    EXPECT_TRUE(Noted("band 0 ffffff ff0000 ff0000 ffffff"));
    // Band 5's first row is page row 5: green at x 0 from the fill across the edge, white at 1,
    // blue at 2, and grey at 3 where the clipped column, played later, covers the blue.
    EXPECT_TRUE(Noted("band 5 00ff00 ffffff 0000ff 808080"));
    EXPECT_TRUE(Noted("send page 1"));
    EXPECT_EQ(CallCount("DrvNextBand"), 2u);
    // The fills of band 0 (two) and band 5 (three); the blue one never
    // reaches band 0, nor the red one band 5.
    EXPECT_EQ(CallCount("EngBitBlt"), 5u);
}

// A reset mid-document enables, completes and surfaces a new instance, lets the driver carry state
// over with DrvResetPDEV, then disables the old surface and PDEV.
TEST_F(EngineHarnessTest, ResetMidDocumentSwapsTheDeviceInstanceInOrder) {
    Session s(options_);
    ASSERT_TRUE(s.EnableDriver());
    ASSERT_TRUE(s.EnablePdev(nullptr));
    ASSERT_TRUE(s.EnableSurface());
    ASSERT_TRUE(s.StartDoc());
    ASSERT_TRUE(s.Page(nullptr));
    DHPDEV old = s.Pdev();
    ClearCallLog();
    ASSERT_TRUE(s.ResetPdev(nullptr));
    EXPECT_NE(s.Pdev(), old);
    // The session's surface now belongs to the new PDEV.
    EXPECT_EQ(s.Surface()->dhpdev, s.Pdev());
    EXPECT_EQ(CallNames("Drv"), (std::vector<std::string>{"DrvEnablePDEV", "DrvCompletePDEV", "DrvEnableSurface",
                                                          "DrvResetPDEV", "DrvDisableSurface", "DrvDisablePDEV"}));
    // The driver was told one page had been sent before the reset.
    EXPECT_TRUE(Noted("reset pdev after 1 pages"));
    ASSERT_TRUE(s.Page(nullptr));
    // Page numbering continues across the reset, so the next page is page 2.
    EXPECT_TRUE(Noted("send page 2"));
    ASSERT_TRUE(s.EndDoc());
}

// Destroying a session with its document still open ends the document as aborted and tears down in
// reverse order.
TEST_F(EngineHarnessTest, AbandonedSessionAbortsTheDocumentAndTearsDown) {
    {
        Session s(options_);
        ASSERT_TRUE(s.EnableDriver());
        ASSERT_TRUE(s.EnablePdev(nullptr));
        ASSERT_TRUE(s.EnableSurface());
        ASSERT_TRUE(s.StartDoc());
    }
    EXPECT_TRUE(Noted("end doc " + std::to_string(ED_ABORTDOC)));
    std::vector<std::string> names = CallNames("Drv");
    ASSERT_GE(names.size(), 4u);
    // The last four driver calls are the aborting DrvEndDoc followed by the full teardown.
    EXPECT_EQ(std::vector<std::string>(names.end() - 4, names.end()),
              (std::vector<std::string>{"DrvEndDoc", "DrvDisableSurface", "DrvDisablePDEV", "DrvDisableDriver"}));
    EXPECT_EQ(LiveSurfaces(), surfacesBefore_);
}

// On a printer, the document is a real job of the spooler: the driver gets
// the job's id and can read the job back while printing; the job leaves the
// queue when the document ends, and a job that fails is aborted (the driver
// hears ED_ABORTDOC, the spooler AbortPrinter) with the failing call's error
// kept for the caller.
class HarnessOnPrinterTest : public EngineHarnessTest {
protected:
    // Installs a spooler driver entry for the fixture module, adds printer P1 that uses it and
    // opens P1 for use; setting hPrinter makes each session's document a spooler job.
    void SetUp() override {
        EngineHarnessTest::SetUp();
        VX_DRIVER_SETUP d{};
        d.name = u"Drv";
        d.driverPath = u"VxGraphics.dll";
        d.configFile = u"VxGraphics.dll";
        d.dataFile = u"VDLXOF1.VDL";
        ASSERT_EQ(VxSpoolerInstallDriver(&d), static_cast<DWORD>(ERROR_SUCCESS));
        VX_PRINTER_SETUP p{};
        p.name = u"P1";
        p.driverName = u"Drv";
        ASSERT_EQ(VxSpoolerAddPrinter(&p), static_cast<DWORD>(ERROR_SUCCESS));
        PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P1"), &printer_, &use));
        options_.hPrinter = printer_;
    }
    void TearDown() override {
        if (printer_) ClosePrinter(printer_);
        EngineHarnessTest::TearDown();
    }
    // Two calls: the first finds the buffer size, the second fills it; 0xFFFFFFFF on failure so it
    // matches none of the counts the tests expect.
    DWORD QueuedJobs() {
        DWORD need = 0;
        GetPrinterW(printer_, 2, nullptr, 0, &need);
        std::vector<BYTE> buf(need);
        if (!GetPrinterW(printer_, 2, buf.data(), need, &need)) return 0xFFFFFFFF;
        return reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->cJobs;
    }
    // The job as the driver reads it back: its document name and status; ""
    // when the spooler knows no such job.
    std::string Job(DWORD id, DWORD* status = nullptr) {
        DWORD need = 0;
        GetJobW(printer_, id, 2, nullptr, 0, &need);
        // A required size of zero from the sizing call means the spooler knows no job with this
        // id.
        if (!need) return "";
        std::vector<BYTE> buf(need);
        if (!GetJobW(printer_, id, 2, buf.data(), need, &need)) return "";
        const auto* j = reinterpret_cast<JOB_INFO_2W*>(buf.data());
        if (status) *status = j->Status;
        std::string out;
        // Narrows each UTF-16 unit to a char, which is enough for the ASCII document names used
        // here.
        for (const WCHAR* c = j->pDocument; c && *c; ++c) out += char(*c);
        return out;
    }
    HANDLE printer_ = nullptr;
};

TEST_F(HarnessOnPrinterTest, TheDocumentIsASpoolerJobThatEndsWithIt) {
    Session s(options_);
    ASSERT_TRUE(s.EnableDriver());
    ASSERT_TRUE(s.EnablePdev(nullptr));
    ASSERT_TRUE(s.EnableSurface());
    ASSERT_TRUE(s.StartDoc());
    // While the document is open the session holds the spooler's job id.
    const DWORD job = s.SpoolerJob();
    ASSERT_NE(job, 0u);
    EXPECT_NE(job, 42u) << "the spooler's id, not the one for a driver without a spooler";
    const std::string started = "start doc Report job " + std::to_string(job) + " year ";
    bool noted = false;
    // A prefix test with rfind at position 0; the year after it depends on the clock and is not
    // checked.
    for (const std::string& l : Notes()) noted = noted || l.rfind(started, 0) == 0;
    EXPECT_TRUE(noted) << "the driver did not get the spooler's job id";
    DWORD status = 0;
    EXPECT_EQ(Job(job, &status), "Report");
    // The job stays in the spooling state for as long as the document is open.
    EXPECT_EQ(status, static_cast<DWORD>(JOB_STATUS_SPOOLING));
    EXPECT_EQ(QueuedJobs(), 1u);
    ASSERT_TRUE(s.Page(nullptr));
    ASSERT_TRUE(s.EndDoc());
    // Ending the document clears the session's job id and removes the job from the queue.
    EXPECT_EQ(s.SpoolerJob(), 0u);
    EXPECT_EQ(Job(job), "");
    EXPECT_EQ(QueuedJobs(), 0u);
    // An empty prefix gives every logged call, both driver and spooler, in order.
    const std::vector<std::string> names = CallNames("");
    // Index of the first occurrence, or names.size() when the call is absent, so a missing call
    // sorts after everything else.
    auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("StartDocPrinterW"), at("DrvStartDoc"));
    EXPECT_LT(at("DrvEndDoc"), at("EndDocPrinter"));
    EXPECT_EQ(CallCount("AbortPrinter"), 0u);
}

TEST_F(HarnessOnPrinterTest, AFailedJobIsAbortedAndKeepsItsError) {
    Session s(options_);
    bool seen = false;
    DWORD job = 0;
    // Page 2 fails: it reads the job back from the queue while printing, then sets an error for
    // RunJob to keep.
    auto failing = [&](Session& x) {
        job = x.SpoolerJob();
        seen = Job(job) == "Report";
        SetLastError(ERROR_OUTOFMEMORY);
        return false;
    };
    // Null entries are pages with nothing drawn; the third page is never reached.
    EXPECT_FALSE(s.RunJob(nullptr, {nullptr, failing, nullptr}));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OUTOFMEMORY)) << "the teardown's calls hid the failure";
    EXPECT_TRUE(seen) << "the driver's job was not in the queue while it printed";
    EXPECT_TRUE(Noted("end doc " + std::to_string(ED_ABORTDOC)));
    EXPECT_TRUE(Noted("send page 1"));
    EXPECT_FALSE(Noted("send page 2"));
    const std::vector<std::string> names = CallNames("");
    std::vector<std::string> tail;
    // EndDocPrinter is left out of the expected tail, since an aborted job is never ended normally
    // at the spooler.
    for (const std::string& n : names)
        if (n == "DrvEndDoc" || n == "AbortPrinter" || n == "EndDocPrinter" || n == "DrvDisableSurface" ||
            n == "DrvDisablePDEV" || n == "DrvDisableDriver")
            tail.push_back(n);
    EXPECT_EQ(tail, (std::vector<std::string>{"DrvEndDoc", "AbortPrinter", "DrvDisableSurface", "DrvDisablePDEV",
                                              "DrvDisableDriver"}));
    EXPECT_EQ(Job(job), "");
    EXPECT_EQ(QueuedJobs(), 0u);

    // A refused DrvStartDoc: the job is aborted and the driver never hears of an end.
    ResetEngine();
    ::setenv("VDLX_FIXDRV_MODE", "refuse-doc", 1);
    // In refuse-doc mode DrvStartDoc fails after the spooler job has started, so only AbortPrinter
    // cleans up.
    Session refused(options_);
    EXPECT_FALSE(refused.RunJob(nullptr, {nullptr}));
    EXPECT_EQ(CallCount("DrvEndDoc"), 0u);
    EXPECT_EQ(CallCount("AbortPrinter"), 1u);
    EXPECT_EQ(QueuedJobs(), 0u);
    // Job ids count on: the next document gets a new one.
    ::unsetenv("VDLX_FIXDRV_MODE");
    Session next(options_);
    ASSERT_TRUE(next.EnableDriver() && next.EnablePdev(nullptr) && next.EnableSurface() && next.StartDoc());
    // The new job's id is greater than the failed job's.
    EXPECT_GT(next.SpoolerJob(), job);
}

// Destroying a session with its document open aborts both the driver's document and the spooler's
// job.
TEST_F(HarnessOnPrinterTest, ADocumentLeftOpenIsAbortedAtTheSpoolerToo) {
    DWORD job = 0;
    {
        Session s(options_);
        ASSERT_TRUE(s.EnableDriver() && s.EnablePdev(nullptr) && s.EnableSurface() && s.StartDoc());
        job = s.SpoolerJob();
        EXPECT_EQ(QueuedJobs(), 1u);
    }
    EXPECT_TRUE(Noted("end doc " + std::to_string(ED_ABORTDOC)));
    EXPECT_EQ(CallCount("AbortPrinter"), 1u);
    EXPECT_EQ(Job(job), "");
    EXPECT_EQ(QueuedJobs(), 0u);
}

TEST_F(EngineHarnessTest, DriverThatIsMissingOrRefusesTheEngineIsNotLoaded) {
    // A module name found nowhere fails to load with ERROR_MOD_NOT_FOUND.
    options_.driverModule = u"NoSuchDriver.dll";
    Session missing(options_);
    EXPECT_FALSE(missing.EnableDriver());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    options_.driverModule = u"VxGraphics.dll";
    // When the engine reports an older DDI version, the fixture refuses to enable; the "detach"
    // note shows the module was loaded and unloaded again.
    options_.engineVersion = DDI_DRIVER_VERSION_SP3;
    Session old(options_);
    EXPECT_FALSE(old.EnableDriver());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_DRIVER_LEVEL));
    EXPECT_TRUE(Noted("detach"));
}

TEST_F(EngineHarnessTest, RefusedDeviceInstanceStopsTheJob) {
    ::setenv("VDLX_FIXDRV_MODE", "refuse-pdev", 1);
    Session s(options_);
    EXPECT_FALSE(s.RunJob(nullptr, {nullptr}));
    EXPECT_EQ(CallCount("DrvCompletePDEV"), 0u);
    EXPECT_EQ(CallCount("DrvStartDoc"), 0u);
    EXPECT_EQ(CallNames("Drv").back(), "DrvDisableDriver");
}

// A failing EngCreateDeviceSurface makes EnableSurface fail; with the second settings, the next
// attempt fails at association and the one after succeeds.
TEST_F(EngineHarnessTest, FailedEngineServicesReachTheDriver) {
    FailCall("EngCreateDeviceSurface");
    Session s(options_);
    ASSERT_TRUE(s.EnableDriver());
    ASSERT_TRUE(s.EnablePdev(nullptr));
    EXPECT_FALSE(s.EnableSurface());

    FailCall("EngCreateDeviceSurface", 0, 0);
    FailCall("EngAssociateSurface", 0, 1);
    EXPECT_FALSE(s.EnableSurface());
    EXPECT_EQ(LiveSurfaces(), surfacesBefore_);  // the driver deleted the surface it could not associate
    EXPECT_TRUE(s.EnableSurface());
}

// A fixture mode and the driver call expected to be logged first as a fault.
struct FaultCase {
    const char* mode;
    const char* call;
};

TEST_F(EngineHarnessTest, MisbehavingDriverAnswersAreDriverFaults) {
    expectFaults_ = true;
    const FaultCase cases[] = {
        {"bad-table", "DrvEnableDriver"},
        {"gdiinfo-overrun", "DrvEnablePDEV"},
        {"unassociated", "DrvEnableSurface"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.mode);
        ResetEngine();
        ::setenv("VDLX_FIXDRV_MODE", c.mode, 1);
        Session s(options_);
        // The job's result is ignored; only which call faulted matters here.
        s.RunJob(nullptr, {nullptr});
        std::vector<std::string> calls = FaultCalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), c.call);
        // A refused surface is disabled again, so nothing is left behind.
        EXPECT_EQ(LiveSurfaces(), surfacesBefore_);
    }
    // The bad table: an unknown index, a repeated one and an empty row; the first of each kept.
    ResetEngine();
    ::setenv("VDLX_FIXDRV_MODE", "bad-table", 1);
    // Loading directly shows the table checks: three faults, one per bad row, with DrvEnablePDEV
    // kept and DrvEscape absent.
    LoadedDriver* d = LoadDriver(u"VxGraphics.dll");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Faults().size(), 3u);
    EXPECT_TRUE(d->Has(INDEX_DrvEnablePDEV));
    EXPECT_FALSE(d->Has(INDEX_DrvEscape));
    UnloadDriver(d);
}

// In blt-outside mode the driver answers the page's BitBlt with an EngBitBlt whose rectangle lies
// outside the target surface; the engine refuses it and logs a fault, yet the job still succeeds.
TEST_F(EngineHarnessTest, RectangleBeyondABitmapFromTheDriverIsRefused) {
    expectFaults_ = true;
    ::setenv("VDLX_FIXDRV_MODE", "blt-outside", 1);
    Session s(options_);
    ASSERT_TRUE(s.RunJob(nullptr, {[](Session& x) {
                             RECTL r{0, 0, 4, 4};
                             return x.BitBlt(nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr,
                                             nullptr, 0x0000) != FALSE;
                         }}));
    EXPECT_TRUE(Noted("blt outside refused"));
    ASSERT_EQ(Faults().size(), 1u);
    EXPECT_EQ(Faults()[0].call, "EngBitBlt");
    EXPECT_EQ(Faults()[0].detail, "destination (0,0)-(8,8) outside the surface");
}

TEST_F(EngineHarnessTest, BandsThatNeverEndAreADriverFault) {
    expectFaults_ = true;
    ::setenv("VDLX_FIXDRV_MODE", "endless-bands", 1);
    // maxBands caps the band loop, so a driver that never ends the page stops after ten
    // DrvNextBand calls.
    options_.maxBands = 10;
    Session s(options_);
    ASSERT_TRUE(s.EnableDriver());
    ASSERT_TRUE(s.EnablePdev(nullptr));
    ASSERT_TRUE(s.EnableSurface());
    ASSERT_TRUE(s.StartDoc());
    EXPECT_FALSE(s.BandedPage(nullptr));
    EXPECT_EQ(CallCount("DrvNextBand"), 10u);
    // The only fault is the endless banding, logged against DrvNextBand.
    EXPECT_EQ(FaultCalls(), (std::vector<std::string>{"DrvNextBand"}));
}

}  // namespace
