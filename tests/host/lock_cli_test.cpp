// vdlx lock and the printer-level settings of vdlx printer data: run on a
// fresh machine with the sample printer, as an administrator and as a user.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"
#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::CliRun;
using testsupport::Quote;

class LockCliTest : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        CliRun r = Vdlx("printer add P --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(r.status, 0) << r.err;
    }
    // The identity of the machine: administrator or not.
    void Administrator(bool on) {
        VxMachineSetRoot(machine_.c_str());
        ASSERT_TRUE(VxConfigSet("admin", on ? "1" : "0"));
        VxMachineSetRoot(nullptr);
    }
    // The line of the group in "lock show".
    std::string Line(const std::string& out, const std::string& group) {
        size_t at = out.find("  " + group + " ");
        if (at == std::string::npos) return "";
        return out.substr(at, out.find('\n', at) - at);
    }
};

TEST_F(LockCliTest, SetShowAndClearAGroup) {
    CliRun r = Vdlx("lock show P");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Line(r.out, "tray").find("free"), std::string::npos) << r.out;

    r = Vdlx("lock set P tray");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "printer \"P\": the paper source locked\n");
    r = Vdlx("lock show P");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Line(r.out, "tray").find("locked"), std::string::npos) << r.out;
    EXPECT_NE(Line(r.out, "tray").find("LockTrayData (missing)"), std::string::npos) << r.out;
    EXPECT_NE(Line(r.out, "duplex").find("free"), std::string::npos) << r.out;

    // Stored as the packed lock byte of the printer's data.
    r = Vdlx("printer data P");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("rdmLock000InfoBit"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("rdmLock000InfoBitTray"), std::string::npos) << r.out;

    r = Vdlx("lock clear P tray");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "printer \"P\": the paper source no longer locked\n");
    r = Vdlx("lock show P tray");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Line(r.out, "tray").find("free"), std::string::npos) << r.out;
    EXPECT_EQ(Line(r.out, "duplex"), "");  // only the group asked for
}

// A preset applied while its group is locked leaves the locked setting as
// it is; once the lock is lifted a lock mark in the file gives the file's
// own value.
TEST_F(LockCliTest, APresetAppliedHoldsTheLockedGroup) {
    CliRun r = Vdlx("preset save P Trays --set dmDefaultSource=3");
    ASSERT_EQ(r.status, 0) << r.err;
    r = Vdlx("preset apply P Trays");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(testsupport::Has(r.out, "dmDefaultSource              7 -> 3")) << r.out;

    ASSERT_EQ(Vdlx("lock set P tray").status, 0);
    r = Vdlx("preset apply P Trays");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(testsupport::Has(r.out, "dmDefaultSource")) << r.out;
    EXPECT_TRUE(testsupport::Has(r.out, "changed settings: 1")) << r.out;

    // The file as the lock writers leave it: the locked 7 with its own 3 kept
    // beside it.
    const std::string file = machine_ + "/drive_c/_vdlx/user0000.rst";
    std::string text = testsupport::Slurp(file);
    const size_t at = text.find("dmDefaultSource=3");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 17, "dmDefaultSource=7\r\ndmDefaultSourceLock=3");
    testsupport::Spill(file, text);
    ASSERT_EQ(Vdlx("lock clear P tray").status, 0);
    r = Vdlx("preset apply P Trays");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(testsupport::Has(r.out, "dmDefaultSource              7 -> 3")) << r.out;
}

TEST_F(LockCliTest, AUserMayLookButNotChange) {
    ASSERT_EQ(Vdlx("lock set P duplex").status, 0);
    Administrator(false);
    CliRun r = Vdlx("lock clear P duplex");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vdlx: lock clear: changing the locks of printer 'P' needs administrator rights\n");
    r = Vdlx("lock set P tray");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vdlx: lock set: changing the locks of printer 'P' needs administrator rights\n");
    r = Vdlx("lock show P duplex");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Line(r.out, "duplex").find("locked"), std::string::npos) << r.out;
}

TEST_F(LockCliTest, BadInputGivesOneLineErrors) {
    const struct {
        std::string args, err;
    } cases[] = {
        {"lock", "vdlx: lock: missing subcommand (see 'vdlx lock --help')\n"},
        {"lock open P tray", "vdlx: lock: unknown subcommand 'open'\n"},
        {"lock set", "vdlx: lock set: missing printer name\n"},
        {"lock set P",
         "vdlx: lock set: missing lock group (driver, default, tray, media, nup, nupall, duplex, printtype, "
         "resolution, color, headerfooter)\n"},
        {"lock set P paper",
         "vdlx: lock set: unknown lock group 'paper' (driver, default, tray, media, nup, nupall, duplex, printtype, "
         "resolution, color, headerfooter)\n"},
        {"lock set P tray extra", "vdlx: lock set: unexpected argument 'extra'\n"},
        {"lock set Nope tray", "vdlx: lock set: printer 'Nope' not found\n"},
        {"lock show P --all", "vdlx: lock: unknown option '--all'\n"},
    };
    for (const auto& c : cases) {
        CliRun r = Vdlx(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
}

TEST_F(LockCliTest, PrinterDataShowsThePrinterLevelSettingsByName) {
    VxMachineSetRoot(machine_.c_str());
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P"), &h, &def));
    BYTE ram[4] = {0, 2, 0, 0};
    BYTE other[33] = "Floor 3";
    EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"RAM"), REG_BINARY, ram, 4), 0u);
    EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"Other"), REG_BINARY, other, 33), 0u);
    ClosePrinter(h);
    VxMachineSetRoot(nullptr);

    CliRun r = Vdlx("printer data P");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("printer-level settings of printer \"P\":"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("rdmPrinterMemory"), std::string::npos) << r.out;
    size_t ramLine = r.out.find(" 512 (RAM)");
    EXPECT_NE(ramLine, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"Floor 3\" (Other)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(Logging)"), std::string::npos) << r.out;
}

}  // namespace
