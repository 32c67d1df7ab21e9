// vdlx lock and the printer-level settings of vdlx printer data: run on a
// fresh machine with the sample printer, as an administrator and as a user.
#include <gtest/gtest.h>

#include <filesystem>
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

    // The tray the printer has now (7, automatic) becomes the locked tray.
    r = Vdlx("lock set P tray");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "printer \"P\": the paper source locked\n  locked values: LockTrayData=7\n");
    r = Vdlx("lock show P");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Line(r.out, "tray").find("locked"), std::string::npos) << r.out;
    EXPECT_NE(Line(r.out, "tray").find("LockTrayData=7"), std::string::npos) << r.out;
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

// Every group is locked at its current values: each lock data value of the
// group is stored with the lock, the locked resolution is the current one
// and the locked defaults are the current settings; the groups without
// values only switch.
TEST_F(LockCliTest, EachGroupIsLockedAtItsCurrentValues) {
    const struct {
        std::string group, values;
    } cases[] = {
        {"tray", "  locked values: LockTrayData=7\n"},
        {"media", "  locked values: LockMediaData=300\n"},
        {"nup", "  locked values: LockNUPPOSTKindData=1 LockNUPTypeData=1\n"},
        {"duplex", "  locked values: LockDuplexTypeData=3\n"},
        {"printtype", "  locked values: LockPrnMethodData=0\n"},
        {"color", "  locked values: LockColorData=2\n"},
        {"resolution", "  locked values: rdmLockDstResolutionBoth=3\n"},
        {"default", "  locked values: LockDefaultData (11176 bytes)\n"},
        {"nupall", ""},
        {"driver", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        CliRun r = Vdlx("lock set P " + c.group);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(r.out.find('\n') + 1), c.values);
        r = Vdlx("lock show P " + c.group);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(Line(r.out, c.group).find("locked"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("(missing)"), std::string::npos) << r.out;
    }
    // The header and footer: its twelve values, the two texts among them.
    CliRun r = Vdlx("lock set P headerfooter");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(testsupport::Has(r.out, " LockHFChoiceDateData=")) << r.out;
    EXPECT_TRUE(testsupport::Has(r.out, " LockHFChoiceStrStringData=\"")) << r.out;
    EXPECT_TRUE(testsupport::Has(r.out, " LockHFChoiceFontDataName=\"")) << r.out;
    EXPECT_TRUE(testsupport::Has(r.out, " LockHFChoiceSizeData=")) << r.out;
    EXPECT_FALSE(testsupport::Has(r.out, "(missing)")) << r.out;
}

// A --set that a lock refuses says that an administrator's lock holds the
// setting, on every road that takes --set; a change the rules undo under no
// lock says so as before.
TEST_F(LockCliTest, ASetRefusedByALockSaysSo) {
    for (const char* group : {"tray", "duplex", "color"}) ASSERT_EQ(Vdlx(std::string("lock set P ") + group).status, 0);
    const std::string file = "'C:\\Users\\user\\my.rst'";
    ExpectErrors({
        {"setting save P " + file + " --set dmDefaultSource=3",
         "vdlx: setting save: --set dmDefaultSource=3: an administrator's lock holds dmDefaultSource at 7\n"},
        {"setting save P " + file + " --set dmDuplex=1",
         "vdlx: setting save: --set dmDuplex=1: an administrator's lock holds dmDuplex at 2\n"},
        {"setting save P " + file + " --set rdmDuplexType=1",
         "vdlx: setting save: --set rdmDuplexType=1: an administrator's lock holds rdmDuplexType at 3\n"},
        {"ui preview P --set dmColor=1", "vdlx: ui preview: --set dmColor=1: an administrator's lock holds dmColor at 2\n"},
        {"print job P --out " + Quote(File("j.vdlx")) + " --set dmDefaultSource=3",
         "vdlx: print: --set dmDefaultSource=3: an administrator's lock holds dmDefaultSource at 7\n"},
    });
    EXPECT_FALSE(std::filesystem::exists(File("j.vdlx")));
    ASSERT_EQ(Vdlx("lock clear P duplex").status, 0);
    ExpectErrors({{"setting save P " + file + " --set dmPaperSize=20 --set dmDuplex=2",
                   "vdlx: setting save: --set dmDuplex=2: the printer's rules do not keep dmDuplex at 2 (it would be "
                   "1)\n"}});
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

// Locked values other than the printer's own, as the printer properties
// keep them when the administrator accepts the locks there.
void StoreLockedValue(const std::string& machine, const char16_t* name, uint32_t value) {
    VxMachineSetRoot(machine.c_str());
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P"), &h, &def));
    BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(name), REG_BINARY, bytes, 4), 0u);
    ClosePrinter(h);
    VxMachineSetRoot(nullptr);
}

// A job printed while the tray and colour groups are locked carries the
// locked values, whatever the job's device mode asks for. The job's device
// mode is an application's: the printer's own with tray 3 and black and
// white in its public fields.
TEST_F(LockCliTest, AJobCarriesTheLockedValues) {
    const std::string job = machine_ + "/job.vdlx";
    const std::string app = machine_ + "/app.dm";
    ASSERT_EQ(Vdlx("devmode show P --out " + Quote(app)).status, 0);
    std::string dm = testsupport::Slurp(app);
    ASSERT_GT(dm.size(), 94u);
    dm[88] = 3, dm[89] = 0;  // dmDefaultSource
    dm[92] = 1, dm[93] = 0;  // dmColor: monochrome
    testsupport::Spill(app, dm);
    auto printed = [&](const std::string& args) {
        CliRun r = Vdlx("print job P " + args + " --out " + Quote(job));
        EXPECT_EQ(r.status, 0) << r.err;
        r = Vdlx("stream dump " + Quote(job));
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    const std::string sets = "--set dmDefaultSource=3 --set dmColor=1";
    const std::string appMode = "--devmode " + Quote(app);
    for (const std::string& args : {sets, appMode}) {
        SCOPED_TRACE(args);
        const std::string out = printed(args);
        EXPECT_TRUE(testsupport::Has(out, "@PJL SET MEDIASOURCE=TRAY2")) << out;
        EXPECT_TRUE(testsupport::Has(out, "@PJL SET RENDERMODE=GRAYSCALE")) << out;
    }

    // Locked at the printer's own values: automatic tray, colour. The
    // application's device mode prints the locked values; the tool's own
    // change of a locked setting is refused, naming the value in force.
    ASSERT_EQ(Vdlx("lock set P tray").status, 0);
    ASSERT_EQ(Vdlx("lock set P color").status, 0);
    std::string out = printed(appMode);
    EXPECT_TRUE(testsupport::Has(out, "@PJL SET MEDIASOURCE=AUTO")) << out;
    EXPECT_TRUE(testsupport::Has(out, "@PJL SET RENDERMODE=COLOR")) << out;
    CliRun refused = Vdlx("print job P " + sets + " --out " + Quote(job));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "vdlx: print: --set dmDefaultSource=3: an administrator's lock holds dmDefaultSource at 7\n");

    // Locked at tray 1 in black and white: neither the job's device mode nor
    // the printer's own values print.
    StoreLockedValue(machine_, u"LockTrayData", 1);
    StoreLockedValue(machine_, u"LockColorData", 1);
    CliRun r = Vdlx("lock show P");
    EXPECT_TRUE(testsupport::Has(r.out, "LockTrayData=1")) << r.out;
    for (const std::string& s : {appMode, std::string("--set dmDefaultSource=1 --set dmColor=1"), std::string()}) {
        SCOPED_TRACE(s);
        out = printed(s);
        EXPECT_TRUE(testsupport::Has(out, "@PJL SET MEDIASOURCE=TRAY1")) << out;
        EXPECT_TRUE(testsupport::Has(out, "@PJL SET RENDERMODE=GRAYSCALE")) << out;
    }

    // Once the locks are lifted the job's own values print again.
    ASSERT_EQ(Vdlx("lock clear P tray").status, 0);
    ASSERT_EQ(Vdlx("lock clear P color").status, 0);
    for (const std::string& args : {sets, appMode}) {
        SCOPED_TRACE(args);
        out = printed(args);
        EXPECT_TRUE(testsupport::Has(out, "@PJL SET MEDIASOURCE=TRAY2")) << out;
    }
}

// Through the application interface a locked item cannot be set to another
// value than its locked one: the set is refused with error 7 and leaves the
// item as it was; the locked value itself is accepted.
TEST_F(LockCliTest, TheApplicationInterfaceRefusesAnotherValueOfALockedItem) {
    // Error codes are kept from interface level 9 on.
    for (const auto& e : std::filesystem::recursive_directory_iterator(machine_)) {
        if (!e.is_regular_file() || e.path().filename() != "Vimbar.dll") continue;
        testsupport::Spill((e.path().parent_path() / "Drovet.ini").string(), "[VDLXAPI]\r\nVDLXAPIVer=12\r\n");
    }
    ASSERT_EQ(Vdlx("api set P InputTray 1").status, 0);
    ASSERT_EQ(Vdlx("api set P InputTray 7").status, 0);
    ASSERT_EQ(Vdlx("lock set P tray").status, 0);
    ASSERT_EQ(Vdlx("lock set P color").status, 0);
    ASSERT_EQ(Vdlx("lock set P resolution").status, 0);  // code 3: 600 dpi
    StoreLockedValue(machine_, u"LockColorData", 1);

    const struct {
        std::string set, item, status;
    } cases[] = {
        {"InputTray 1", "2 InputTray", "2 InputTray: revision 1, value 7\n"},
        {"InputTray 4", "2 InputTray", "2 InputTray: revision 1, value 7\n"},
        // The printer's own colour, which the lock does not let print.
        {"Color 2", "5 Color", "5 Color: revision 1, value 2\n"},
        // 1200 dpi: the rules would put 600 back; the set is refused, not
        // left to look accepted.
        {"Resolution 4", "34 Resolution", "34 Resolution: revision 1, value 3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        CliRun r = Vdlx("api set P " + c.set);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "vdlx: api: the driver refused item " + c.item + " (error 7)\n");
        r = Vdlx("api status P " + c.item.substr(c.item.find(' ') + 1));
        EXPECT_EQ(r.out, c.status);
    }
    // The locked values themselves.
    EXPECT_EQ(Vdlx("api set P InputTray 7").status, 0);
    EXPECT_EQ(Vdlx("api set P Color 1").status, 0);
    EXPECT_EQ(Vdlx("api set P Resolution 3").status, 0);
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
        int status = 1;
    } cases[] = {
        {"lock", "vdlx: lock: usage: vdlx lock set PRINTER GROUP | vdlx lock clear PRINTER GROUP | vdlx lock show PRINTER [GROUP] [--json]\n", 2},
        {"lock set P tray --json", "vdlx: lock set: unknown option '--json'\n", 2},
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
        {"lock show P --all", "vdlx: lock show: unknown option '--all'\n", 2},
    };
    for (const auto& c : cases) {
        CliRun r = Vdlx(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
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
