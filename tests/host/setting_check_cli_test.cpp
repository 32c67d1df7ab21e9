// vdlx setting check: runs the built host tool on a fresh machine with the
// sample printer (and a printer of the validation fixture model) and checks
// what it reports for kept, repaired, refused, hidden, disabled and
// undescribed values, and what the model's rules then make of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace {

using testsupport::CliRun;
using testsupport::Quote;
using testsupport::Slurp;
using testsupport::Spill;

class SettingCheckCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        CliRun add = Vdlx("printer add Office --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(add.status, 0) << add.err;
        CliRun add2 = Vdlx("printer add Test --driver 'VDLX Test Printer' --model " +
                        Quote(testsupport::FixturesDir() + "/models/devmode/DMTEST.VDL"));
        ASSERT_EQ(add2.status, 0) << add2.err;
    }
};

struct Case {
    const char* printer;
    const char* args;
    const char* expected;  // the lines after "printer ..."
};

TEST_F(SettingCheckCli, ReportsWhatTheValidationDoes) {
    const Case cases[] = {
        {"Office", "rdmDuplexType IDB_E_DUP_R_P",
         "setting   94 rdmDuplexType\nvalue     2 (IDB_E_DUP_R_P)\ncheck     1 allowed\nrepair    kept\nrules     none\n"},
        {"Office", "rdmScaleH 10", "setting   89 rdmScaleH\nvalue     10\ncheck     0 refused\nrepair    repaired to 100\nrules     none\n"},
        {"Office", "89 250", "setting   89 rdmScaleH\nvalue     250\ncheck     1 allowed\nrepair    kept\nrules     none\n"},
        {"Office", "dmDuplex 3",
         "setting   16 dmDuplex\nvalue     3\ncheck     2 not in the model (no symbol)\n"
         "repair    none: the per-setting handlers and fixed tables decide\nrules     none\n"},
        {"Office", "rdmUseUserMacro 1",
         "setting   176 rdmUseUserMacro\nvalue     1\ncheck     3 not in the model (no feature)\n"
         "repair    none: the per-setting handlers and fixed tables decide\nrules     none\n"},
        // The model's rules run on the value kept: the office sample's duplex
        // unit is installed, so duplex stays on.
        {"Office", "rdmFuncSelectDuplex 1",
         "setting   58 rdmFuncSelectDuplex\nvalue     1\ncheck     1 allowed\nrepair    kept\nrules     kept\n"},
        // The fixture model: the booklet layout is always hidden, but only
        // reported while duplex printing is on (it is off by default).
        {"Test", "rdmDuplexType IDB_E_BOO_AL_P",
         "setting   94 rdmDuplexType\nvalue     22 (IDB_E_BOO_AL_P)\ncheck     1 allowed\nrepair    kept\nrules     none\n"},
        {"Test", "rdmColorMatchingMode IDS_MATCHING_TEXT",
         "setting   133 rdmColorMatchingMode\nvalue     1 (IDS_MATCHING_TEXT)\ncheck     4 hidden\n"
         "repair    repaired to 0 (IDS_MATCHING_NONE)\nrules     none\n"},
        {"Test", "rdmMediaType 9999",
         "setting   54 rdmMediaType\nvalue     9999\ncheck     0 refused\nrepair    repaired to 1 (IDS_MEDIATYPE_NORMAL)\nrules     none\n"},
        {"Test", "rdmFuncSelectDuplex 7",
         "setting   58 rdmFuncSelectDuplex\nvalue     1\n          (given as 7; the setting keeps what its size holds)\n"
         "check     1 allowed\nrepair    kept\nrules     none\n"},
    };
    for (const Case& c : cases) {
        CliRun r = Vdlx(std::string("setting check ") + c.printer + " " + c.args);
        EXPECT_EQ(r.status, 0) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out, std::string("printer   ") + c.printer + "\n" + c.expected) << c.args;
    }
}

TEST_F(SettingCheckCli, Errors) {
    struct {
        const char* args;
        const char* message;
        int status = 1;  // 2 for the wrong words
    } cases[] = {
        {"setting check Office", "usage: vdlx setting check", 2},
        {"setting check Nobody rdmScaleH 1", "printer 'Nobody' not found"},
        {"setting check Office noSuchSetting 1", "unknown setting 'noSuchSetting'"},
        {"setting check Office rdmScaleH IDS_NOT_AN_OPTION", "neither a number nor an option"},
        {"setting check Office rdmScaleH 12abc", "'12abc' is neither a number nor an option of rdmScaleH"},
        {"setting check Office dmCopies 99999999999", "'99999999999' is out of range for dmCopies (-2147483648 to 4294967295)"},
        {"setting check Office dmCopies -2147483649", "'-2147483649' is out of range for dmCopies"},
        {"setting check Office dmCopies 0x100000000", "'0x100000000' is out of range for dmCopies"},
        {"setting check Office rdmHFString 1", "is a text setting"},
    };
    for (auto& c : cases) {
        CliRun r = Vdlx(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        // A refused check prints nothing but its one error line.
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.args << "\n" << r.err;
    }
}

// Every --set takes a value by the name of one of the setting's options, as
// setting check does: the job and the settings file it makes are those of
// the numbers the options store, byte for byte; an option of another setting
// is refused, and so is a number out of the setting's range.
TEST_F(SettingCheckCli, SetTakesTheOptionNamesSettingCheckTakes) {
    CliRun check = Vdlx("setting check Office dmPaperSize IDS_PAPERSIZE_A3");
    ASSERT_EQ(check.status, 0) << check.err;
    EXPECT_NE(check.out.find("value     8 (IDS_PAPERSIZE_A3)\n"), std::string::npos) << check.out;
    const std::string byName = "--set dmPaperSize=IDS_PAPERSIZE_A3 --set dmOrientation=IDC_PRESET_RADIO_LANDSCAPE";
    const std::string byNumber = "--set dmPaperSize=8 --set dmOrientation=2";
    struct Road {
        std::string command;  // before the settings
        std::string named, numbered;  // the files made, as the command names them and as the host has them
        std::string namedHost, numberedHost;
    } const roads[] = {
        {"print job Office --out ", Quote(File("name.vdlx")), Quote(File("number.vdlx")), File("name.vdlx"),
         File("number.vdlx")},
        {"setting save Office ", Quote("C:\\Users\\user\\name.rst"), Quote("C:\\Users\\user\\number.rst"),
         machine_ + "/drive_c/Users/user/name.rst", machine_ + "/drive_c/Users/user/number.rst"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.command);
        CliRun r = Vdlx(road.command + road.named + " " + byName);
        ASSERT_EQ(r.status, 0) << r.err;
        r = Vdlx(road.command + road.numbered + " " + byNumber);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(Slurp(road.namedHost).empty()) << road.namedHost;
        EXPECT_EQ(Slurp(road.namedHost), Slurp(road.numberedHost));
    }
    EXPECT_NE(Slurp(File("name.vdlx")).find("@PJL SET PAPER=A3\r\n"), std::string::npos);
    ExpectErrors({{"print job Office --set dmOrientation=IDS_PAPERSIZE_A3 --out " + Quote(File("bad.vdlx")),
                   "vdlx: print job: --set dmOrientation=IDS_PAPERSIZE_A3: 'IDS_PAPERSIZE_A3' is neither a number nor an "
                   "option of dmOrientation\n"},
                  {"print job Office --set dmCopies=99999999999 --out " + Quote(File("bad.vdlx")),
                   "vdlx: print job: --set dmCopies=99999999999: '99999999999' is out of range for dmCopies "
                   "(-32768 to 32767)\n"}});
    EXPECT_FALSE(fs::exists(File("bad.vdlx")));
}

}  // namespace
