// vdlx engine job: a print job played against the fixture graphics driver,
// run as a person would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::Has;
using testsupport::Quote;

class EngineCli : public testsupport::CliTest {
protected:
    // The leading space lets the result be appended straight onto an argument string, as the tests
    // do.
    std::string Install() const { return " --install " + Quote(testsupport::BinDir() + "/VxGraphics.dll"); }
};

TEST_F(EngineCli, PlaysAJobAndListsTheDriverCallsInOrder) {
    testsupport::CliRun r = Vdlx("engine job VxGraphics.dll --pages 2 --doc Memo --job 7" + Install());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "DrvEnableDriver      engine version 0x30100\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "DrvStartDoc          job 7\n")) << r.out;
    // Each position is the first occurrence of that call's name in the output.
    size_t start = r.out.find("DrvStartDoc"), page = r.out.find("DrvStartPage"), end = r.out.find("DrvEndDoc"),
           off = r.out.find("DrvDisableDriver");
    // Checks that the document starts, a page starts, the document ends and the driver is disabled
    // in that order.
    EXPECT_TRUE(start < page && page < end && end < off) << r.out;
    EXPECT_TRUE(Has(r.out, "job: 2 pages, completed, 0 driver faults\n")) << r.out;
    EXPECT_EQ(r.err, "");
    // Installed once, the driver stays in the machine's driver directory.
    testsupport::CliRun again = Vdlx("engine job vxgraphics.dll");
    // This run passes no --install and names the driver in lower case, so it expects the copy
    // installed by the first run to be found by a case-differing name; with no --pages it expects
    // one page.
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(Has(again.out, "job: 1 page, completed, 0 driver faults\n")) << again.out;
}

TEST_F(EngineCli, DriverFaultsAreListedAndFailTheRun) {
    ::setenv("VDLX_FIXDRV_MODE", "gdiinfo-overrun", 1);
    // The mode is set only around this one run and cleared before any check, so a failing
    // expectation cannot leave it set for later tests.
    testsupport::CliRun r = Vdlx("engine job VxGraphics.dll" + Install());
    ::unsetenv("VDLX_FIXDRV_MODE");
    // One fault fails the run with status 1, even though the job itself still reports completed.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.out, "fault: DrvEnablePDEV: wrote past the 320 bytes of GDIINFO\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "job: 1 page, completed, 1 driver fault\n")) << r.out;
}

TEST_F(EngineCli, BadInputGetsAOneLineError) {
    struct Case {
        std::string args, error;
        // Only the cases that list a third value get 2; every other case keeps 1.
        int status = 1;  // 2 for the wrong words
    } cases[] = {
        {"engine job Nope.dll", "vdlx: engine job: cannot load the driver 'Nope.dll' (error 126)\n"},
        {"engine job VxGraphics.dll --pages many", "vdlx: engine job: --pages takes a count from 1 to 1000\n"},
        {"engine job VxGraphics.dll --pages 1001", "vdlx: engine job: --pages takes a count from 1 to 1000\n"},
        {"engine job VxGraphics.dll --pages 0", "vdlx: engine job: --pages 0 asks for a job of no pages (a job has 1 to 1000)\n", 2},
        {"engine job VxGraphics.dll --job -1", "vdlx: engine job: --job takes a job number\n"},
        {"engine job " + Quote("C:\\x.dll"), "vdlx: engine job: 'C:\\x.dll' is not a file name of the printer-driver directory\n"},
        {"engine job", "vdlx: engine job: expected one driver file name\n", 2},
        {"engine play", "vdlx: engine: unknown subcommand 'play'\n", 2},
        {"engine job VxGraphics.dll --install /nonexistent/file", "vdlx: engine job: cannot install '/nonexistent/file' (error 2)\n"},
    };
    // Each case checks only the exit status and the exact standard-error text; standard output is
    // not compared.
    for (const Case& c : cases) {
        testsupport::CliRun r = Vdlx(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.err, c.error) << c.args;
    }
}

}  // namespace
