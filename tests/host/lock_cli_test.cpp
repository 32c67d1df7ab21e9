// vdlx lock and the printer-level settings of vdlx printer data: run on a
// fresh machine with the sample printer, as an administrator and as a user.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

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
    EXPECT_EQ(r.out,
              "printer \"P\": the paper source locked\n  locked values: LockTrayData=7\n"
              "  every job takes the locked paper source\n");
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
// values only switch. Each says what its lock forces on every job.
TEST_F(LockCliTest, EachGroupIsLockedAtItsCurrentValues) {
    const struct {
        std::string group, values;
    } cases[] = {
        {"tray", "  locked values: LockTrayData=7\n  every job takes the locked paper source\n"},
        {"media", "  locked values: LockMediaData=300\n  every job prints on the locked media type\n"},
        // N-up and duplex are off now: their locks switch them on and keep
        // the current kind, and say so.
        {"nup",
         "  locked values: LockNUPPOSTKindData=1 LockNUPTypeData=1\n"
         "  every job prints N-up (on whatever the current settings say), in the locked N-up kind and layout\n"},
        {"duplex",
         "  locked values: LockDuplexTypeData=3\n"
         "  every job prints two-sided (on whatever the current settings say), with the locked binding\n"},
        {"printtype", "  locked values: LockPrnMethodData=0\n  every job uses the locked print type\n"},
        {"color", "  locked values: LockColorData=2\n  every job prints in the locked colour mode\n"},
        {"resolution", "  locked values: rdmLockDstResolutionBoth=3\n  every job prints at the locked resolution\n"},
        {"default",
         "  locked values: LockDefaultData (11176 bytes)\n"
         "  the locked default settings are what a reset to the defaults gives\n"},
        {"nupall", "  with the N-up lock: a job may choose any N-up kind, N-up stays on\n"},
        {"driver", "  no job setting of its own\n"},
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
         "vdlx: print job: --set dmDefaultSource=3: an administrator's lock holds dmDefaultSource at 7\n"},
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
    // Nothing a job carries changes (the list leaves the work settings out).
    EXPECT_TRUE(testsupport::Has(r.out, "changed settings: 0")) << r.out;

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
// A value of `size` bytes (the locked resolution is a 2-byte printer-level
// setting; the lock data values are 4 bytes).
void StoreLockedValue(const std::string& machine, const char16_t* name, uint32_t value, DWORD size = 4) {
    VxMachineSetRoot(machine.c_str());
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P"), &h, &def));
    BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(name), REG_BINARY, bytes, size), 0u);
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
    EXPECT_EQ(refused.err, "vdlx: print job: --set dmDefaultSource=3: an administrator's lock holds dmDefaultSource at 7\n");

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

// The printer's device mode with public fields changed: (offset, 16-bit
// value) pairs of the 220-byte public part.
std::string WithPublicFields(std::string dm, std::initializer_list<std::pair<size_t, int>> fields) {
    for (const auto& [at, value] : fields) {
        if (at + 1 >= dm.size()) continue;
        dm[at] = char(value & 0xFF);
        dm[at + 1] = char((value >> 8) & 0xFF);
    }
    return dm;
}

// The first line where two listings differ, with both versions; "" when
// they are the same.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    if (at == a.size() && at == b.size()) return "";
    const size_t from = a.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t start = from == std::string::npos ? 0 : from + 1;
    auto line = [&](const std::string& s) { return s.substr(start, s.find('\n', start) - start); };
    return "locked: " + line(a) + "\nunlocked: " + line(b);
}

// A job under each lock, whose device mode asks for another value, is the job an unlocked printer prints from a device mode that asks
// for the locked value: the same job header and the same drawing records,
// page size and resolution included. The rendering module takes its colour,
// resolution and page when the device instance is enabled, before the
// document starts, so the lock holds from there on.
TEST_F(LockCliTest, EachLockHoldsTheWholeJobWhateverTheDeviceModeAsks) {
    constexpr size_t kDefaultSource = 88, kPrintQuality = 90, kColor = 92, kDuplex = 94, kYResolution = 96;
    const std::string printers = machine_ + "/printer.dm";
    ASSERT_EQ(Vdlx("devmode show P --out " + Quote(printers)).status, 0);
    const std::string own = testsupport::Slurp(printers);
    ASSERT_EQ(own.size(), 1236u);
    const struct {
        std::string group;
        const char16_t* valueName;  // a locked value other than the printer's, or null
        uint32_t value;
        DWORD size;
        std::string asked, locked;  // the device modes: another value, the locked value
        std::vector<std::string> header;
        std::string document = std::string();  // empty pages unless it says
    } cases[] = {
        {"color", nullptr, 0, 0, WithPublicFields(own, {{kColor, 1}}), own, {"RENDERMODE=COLOR"}, "--test-page"},
        {"color", u"LockColorData", 1, 4, own, WithPublicFields(own, {{kColor, 1}}), {"RENDERMODE=GRAYSCALE"},
         "--test-page"},
        {"resolution", nullptr, 0, 0, WithPublicFields(own, {{kPrintQuality, 1200}, {kYResolution, 1200}}), own,
         {"RESOLUTION=600"}},
        {"resolution", u"LockResolutionBoth", 4, 2, own,
         WithPublicFields(own, {{kPrintQuality, 1200}, {kYResolution, 1200}}), {"RESOLUTION=1200"}},
        {"duplex", nullptr, 0, 0, WithPublicFields(own, {{kDuplex, 1}}), WithPublicFields(own, {{kDuplex, 2}}),
         {"DUPLEX=ON", "BINDING=LONGEDGE"}},
        {"tray", u"LockTrayData", 1, 4, own, WithPublicFields(own, {{kDefaultSource, 1}}), {"MEDIASOURCE=TRAY1"}},
    };
    const std::string app = machine_ + "/app.dm", job = machine_ + "/job.vdlx";
    auto printed = [&](const std::string& devmode, const std::string& document) {
        testsupport::Spill(app, devmode);
        CliRun r = Vdlx("print job P " + document + " --devmode " + Quote(app) + " --out " + Quote(job));
        EXPECT_EQ(r.status, 0) << r.err;
        r = Vdlx("stream dump " + Quote(job) + " --records");
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group + (c.valueName ? " at a locked value of its own" : " at the printer's value"));
        ASSERT_EQ(Vdlx("lock set P " + c.group).status, 0);
        if (c.valueName) StoreLockedValue(machine_, c.valueName, c.value, c.size);
        const std::string locked = printed(c.asked, c.document);
        ASSERT_EQ(Vdlx("lock clear P " + c.group).status, 0);
        const std::string unlocked = printed(c.locked, c.document);
        for (const std::string& line : c.header) EXPECT_TRUE(testsupport::Has(locked, "@PJL SET " + line)) << locked;
        EXPECT_EQ(FirstDifference(locked, unlocked), "");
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
        // The printer's own colour, which the lock does not let print: a new
        // handle reads the locked black and white a job carries.
        {"Color 2", "5 Color", "5 Color: revision 1, value 1\n"},
        // 1200 dpi: the rules would put 600 back; the set is refused, not
        // left to look accepted.
        {"Resolution 4", "34 Resolution", "34 Resolution: revision 1, value 3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        CliRun r = Vdlx("api set P " + c.set);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "vdlx: api set: the driver refused item " + c.item + " (error 7)\n");
        r = Vdlx("api status P " + c.item.substr(c.item.find(' ') + 1));
        EXPECT_EQ(r.out, c.status);
    }
    // The locked values themselves.
    EXPECT_EQ(Vdlx("api set P InputTray 7").status, 0);
    EXPECT_EQ(Vdlx("api set P Color 1").status, 0);
    EXPECT_EQ(Vdlx("api set P Resolution 3").status, 0);
}

// The option-command interface under the colour, tray, media and N-up
// locks: a base line or an update that asks for another value answers 1
// with the locked value in its change list, as the rules turning a change
// back do; the stored base holds the locked values and the value queries
// offer only them. Unlocked, the same lines are taken as they are.
TEST_F(LockCliTest, TheOptionCommandInterfaceHoldsTheLockedValues) {
    const std::string base = machine_ + "/base.txt";
    testsupport::Spill(base,
                       "@PJL SET APLPAGESIZE = A4 \r\n@PJL SET APLPAGELAYOUT = PORTRAIT \r\n@PJL SET PAPER = SAME \r\n"
                       "@PJL SET TRAY = MANUAL \r\n@PJL SET COLORSELECT = MONO \r\n@PJL SET MEDIATYPE = PLAIN \r\n"
                       "@PJL SET NUP = OFF \r\n");
    const std::string args = "pjl apply P --base " + Quote(base) +
                             " --update '@PJL SET MEDIATYPE = TRANSPARENCY' --update '@PJL SET COLORSELECT = MONO'"
                             " --update '@PJL SET TRAY = MANUAL' --update '@PJL SET NUP = 4IN1P1'"
                             " --query TRAY --query COLORSELECT";
    CliRun r = Vdlx(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "base: result 0 (nothing to report)\n"
              "update @PJL SET MEDIATYPE = TRANSPARENCY\\r\\n: result 0 (nothing to report)\n"
              "update @PJL SET COLORSELECT = MONO\\r\\n: result 0 (nothing to report)\n"
              "update @PJL SET TRAY = MANUAL\\r\\n: result 0 (nothing to report)\n"
              "update @PJL SET NUP = 4IN1P1\\r\\n: result 0 (nothing to report)\n"
              "query TRAY: values ALL, TRAY1, MANUAL; changeable now ALL, TRAY1, MANUAL\n"
              "query COLORSELECT: values MONO, COLOR; changeable now MONO, COLOR\n"
              "base now:\n"
              "  @PJL SET APLPAGESIZE = A4 \\r\\n\n"
              "  @PJL SET APLPAGELAYOUT = PORTRAIT \\r\\n\n"
              "  @PJL SET PAPER = SAME \\r\\n\n"
              "  @PJL SET TRAY = MANUAL \\r\\n\n"
              "  @PJL SET COLORSELECT = MONO \\r\\n\n"
              "  @PJL SET MEDIATYPE = TRANSPARENCY \\r\\n\n"
              "  @PJL SET NUP = 4IN1P1 \\r\\n\n");

    // Locked at the printer's own values: automatic tray, colour, plain or
    // recycled paper (300), N-up on at two pages to a sheet.
    for (const char* group : {"color", "tray", "media", "nup"})
        ASSERT_EQ(Vdlx(std::string("lock set P ") + group).status, 0);
    r = Vdlx(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "base: result 1 (change list ready)\n"
              "changes:\n"
              "  @PJL SET TRAY = ALL \\r\\n\n"
              "  @PJL SET COLORSELECT = COLOR \\r\\n\n"
              "  @PJL SET MEDIATYPE = PLAINORRECYCLED \\r\\n\n"
              "  @PJL SET NUP = 2IN1P1 \\r\\n\n"
              "update @PJL SET MEDIATYPE = TRANSPARENCY\\r\\n: result 1 (change list ready)\n"
              "changes:\n"
              "  @PJL SET MEDIATYPE = PLAINORRECYCLED \\r\\n\n"
              "update @PJL SET COLORSELECT = MONO\\r\\n: result 1 (change list ready)\n"
              "changes:\n"
              "  @PJL SET COLORSELECT = COLOR \\r\\n\n"
              "update @PJL SET TRAY = MANUAL\\r\\n: result 1 (change list ready)\n"
              "changes:\n"
              "  @PJL SET TRAY = ALL \\r\\n\n"
              "update @PJL SET NUP = 4IN1P1\\r\\n: result 1 (change list ready)\n"
              "changes:\n"
              "  @PJL SET NUP = 2IN1P1 \\r\\n\n"
              "query TRAY: values ALL, TRAY1, MANUAL; changeable now ALL\n"
              "query COLORSELECT: values MONO, COLOR; changeable now COLOR\n"
              "base now:\n"
              "  @PJL SET APLPAGESIZE = A4 \\r\\n\n"
              "  @PJL SET APLPAGELAYOUT = PORTRAIT \\r\\n\n"
              "  @PJL SET PAPER = SAME \\r\\n\n"
              "  @PJL SET TRAY = ALL \\r\\n\n"
              "  @PJL SET COLORSELECT = COLOR \\r\\n\n"
              "  @PJL SET MEDIATYPE = PLAINORRECYCLED \\r\\n\n"
              "  @PJL SET NUP = 2IN1P1 \\r\\n\n");

    // The locked values themselves are nothing to report.
    r = Vdlx("pjl apply P --base " + Quote(base) + " --update '@PJL SET COLORSELECT = COLOR'"
             " --update '@PJL SET TRAY = ALL'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(testsupport::Has(r.out, "update @PJL SET COLORSELECT = COLOR\\r\\n: result 0 (nothing to report)\n"))
        << r.out;
    EXPECT_TRUE(testsupport::Has(r.out, "update @PJL SET TRAY = ALL\\r\\n: result 0 (nothing to report)\n")) << r.out;
}

// Under the duplex and N-up locks every job prints two-sided and N-up: the
// status items of a new handle of the application interface read them on,
// as the job carries them; once the locks are lifted they read the
// printer's own values again.
TEST_F(LockCliTest, StatusItemsOfANewHandleReadWhatAJobCarries) {
    const struct {
        std::string item, free, locked;
    } cases[] = {
        {"Duplex", "15 Duplex: revision 1, values 3 0 0 0, on 0\n", "15 Duplex: revision 1, values 3 0 0 0, on 1\n"},
        {"Nup", "14 Nup: revision 1, values 1 0 0 0, on 0\n", "14 Nup: revision 1, values 1 0 0 0, on 1\n"},
    };
    const std::string job = machine_ + "/job.vdlx";
    auto duplexPrinted = [&] {
        EXPECT_EQ(Vdlx("print job P --out " + Quote(job)).status, 0);
        return Vdlx("stream dump " + Quote(job)).out;
    };
    for (const auto& c : cases) EXPECT_EQ(Vdlx("api status P " + c.item).out, c.free);
    EXPECT_TRUE(testsupport::Has(duplexPrinted(), "@PJL SET DUPLEX=OFF"));
    ASSERT_EQ(Vdlx("lock set P duplex").status, 0);
    ASSERT_EQ(Vdlx("lock set P nup").status, 0);
    for (const auto& c : cases) EXPECT_EQ(Vdlx("api status P " + c.item).out, c.locked);
    EXPECT_TRUE(testsupport::Has(duplexPrinted(), "@PJL SET DUPLEX=ON"));
    const std::string shown = Vdlx("lock show P duplex").out;
    EXPECT_EQ(shown,
              "administrator locks of printer \"P\":\n"
              "  duplex        locked   duplex  locked values: LockDuplexTypeData=3\n"
              "                         every job prints two-sided (on whatever the current settings say), with the "
              "locked binding\n");
    ASSERT_EQ(Vdlx("lock clear P duplex").status, 0);
    ASSERT_EQ(Vdlx("lock clear P nup").status, 0);
    for (const auto& c : cases) EXPECT_EQ(Vdlx("api status P " + c.item).out, c.free);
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
        {"lock open P tray", "vdlx: lock: unknown subcommand 'open'\n", 2},
        {"lock set", "vdlx: lock set: missing printer name\n", 2},
        {"lock set P",
         "vdlx: lock set: missing lock group (driver, default, tray, media, nup, nupall, duplex, printtype, "
         "resolution, color, headerfooter)\n", 2},
        {"lock set P paper",
         "vdlx: lock set: unknown lock group 'paper' (driver, default, tray, media, nup, nupall, duplex, printtype, "
         "resolution, color, headerfooter)\n"},
        {"lock set P tray extra", "vdlx: lock set: unexpected argument 'extra'\n", 2},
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
