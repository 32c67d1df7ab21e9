// vdlx printer paths: runs the built host tool on a fresh machine directory and
// checks the paths it prints for a local printer and for a terminal-server user.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/machine.h"
#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace {

using testsupport::CliRun;
using testsupport::Quote;
using testsupport::Slurp;
using testsupport::Spill;

class PrinterPathsCliTest : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        CliRun add = Vdlx("printer add Office --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(add.status, 0) << add.err;
    }
    // Sets configured answers of the machine the tool works on.
    void Configure(std::initializer_list<std::pair<const char*, const char*>> values) {
        // Points the machine library at this test's machine directory so the VxConfigSet answers
        // land there, then clears the root again before the tool is run.
        VxMachineSetRoot(machine_.c_str());
        for (const auto& [k, v] : values) ASSERT_TRUE(VxConfigSet(k, v));
        VxMachineSetRoot(nullptr);
    }
    // The printer text is appended unquoted, so "Office extra" reaches the tool as two arguments,
    // which the Errors test relies on; an "unknown subcommand" error is reported as its own
    // failure.
    CliRun Paths(const std::string& printer) {
        CliRun r = Vdlx("printer paths " + printer);
        if (r.err.find("unknown subcommand 'paths'") != std::string::npos)
            ADD_FAILURE() << "'vdlx printer paths' is not wired into the printer command";
        return r;
    }
};

// Ends in a backslash, so the expected driver ini path is this directory with "Drovet.ini"
// appended directly.
constexpr const char* kDriverDir = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

// On the default machine the user data directory is printed but marked "(not used)", and the data
// ini stays under C:\_vdlx.
TEST_F(PrinterPathsCliTest, LocalPrinter) {
    CliRun r = Paths("Office");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string("printer               Office (local)\n"
                                 "data directory        C:\\_vdlx\n"
                                 "user data directory   C:\\Users\\user\\_vdlx (not used)\n"
                                 "data ini              C:\\_vdlx\\Marlit.ini\n"
                                 "driver directory      ") +
                         kDriverDir + "\n" + "driver ini            " + kDriverDir + "Drovet.ini\n" +
                         "language section      us\n");
    EXPECT_EQ(r.err, "");
}

// With these answers the user data directory becomes the profile plus "\_vdlx" and the data ini
// moves there, while the data directory stays C:\_vdlx.
TEST_F(PrinterPathsCliTest, TerminalServerUser) {
    // A Windows 2000 server with the terminal-server suite; user alice.
    Configure({{"version.major", "5"},
               {"version.minor", "0"},
               {"version.producttype", "3"},
               {"terminalserver", "1"},
               {"user", "alice"},
               {"profile", "C:\\Users\\alice"}});
    CliRun r = Paths("Office");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string("printer               Office (local, terminal server)\n"
                                 "data directory        C:\\_vdlx\n"
                                 "user data directory   C:\\Users\\alice\\_vdlx\n"
                                 "data ini              C:\\Users\\alice\\_vdlx\\Marlit.ini\n"
                                 "driver directory      ") +
                         kDriverDir + "\n" + "driver ini            " + kDriverDir + "Drovet.ini\n" +
                         "language section      us\n");
}

TEST_F(PrinterPathsCliTest, RegistryDirectoryAndHelpFileLanguage) {
    // The registry key and the printer data below are written into this test's machine directory
    // while its root is set.
    VxMachineSetRoot(machine_.c_str());
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KAVRO\\VdlxDrv", &k), ERROR_SUCCESS);
    const std::u16string dir = u"C:\\Shared";
    // The byte count includes the terminating null at 2 bytes per UTF-16 unit: "C:\Shared" is 9
    // units, so 20 bytes.
    ASSERT_EQ(RegSetValueExW(k, u"_VDLXDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(dir.c_str()),
                             DWORD((dir.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(k);
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, &def));
    const std::u16string help = u"VXHELPFR.CHM";
    // The help file name alone is changed here, and the test expects the language section to
    // become "fr" instead of "us".
    EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"HelpFileName"), REG_SZ,
                              reinterpret_cast<BYTE*>(const_cast<char16_t*>(help.c_str())), DWORD((help.size() + 1) * 2)),
              DWORD(ERROR_SUCCESS));
    ClosePrinter(h);
    VxMachineSetRoot(nullptr);

    // The registry directory replaces C:\_vdlx both as the data directory and as the base of the
    // data ini.
    CliRun r = Paths("Office");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("data directory        C:\\Shared\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("data ini              C:\\Shared\\Marlit.ini\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("language section      fr\n"), std::string::npos) << r.out;
}

TEST_F(PrinterPathsCliTest, Errors) {
    // An empty name and an extra argument are usage errors with status 2; a printer that does not
    // exist gives status 1.
    CliRun missing = Paths("");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "vdlx: printer paths: missing printer name\n");
    CliRun unknown = Paths("Nobody");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, "vdlx: printer paths: printer 'Nobody' not found\n");
    CliRun extra = Paths("Office extra");
    EXPECT_EQ(extra.status, 2);
    EXPECT_EQ(extra.err, "vdlx: printer paths: unexpected argument 'extra'\n");
}

}  // namespace
