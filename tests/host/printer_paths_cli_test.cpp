// vdlx printer paths: runs the built host tool on a fresh machine directory and
// checks the paths it prints for a local printer and for a terminal-server user.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/machine.h"
#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace {

struct PathsRun {
    int status = -1;
    std::string out, err;
};

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class PrinterPathsCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vdlx-paths-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        machine_ = dir_ + "/machine";
        PathsRun add = Vdlx("printer add Office --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(add.status, 0) << add.err;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    PathsRun Vdlx(const std::string& args) {
        std::string cmd = Quote(testsupport::BinDir() + "/vdlx") + " --machine " + Quote(machine_) + " " + args +
                          " >" + Quote(dir_ + "/out") + " 2>" + Quote(dir_ + "/err");
        PathsRun r;
        int st = std::system(cmd.c_str());
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        r.out = Slurp(dir_ + "/out");
        r.err = Slurp(dir_ + "/err");
        return r;
    }
    // Sets configured answers of the machine the tool works on.
    void Configure(std::initializer_list<std::pair<const char*, const char*>> values) {
        VxMachineSetRoot(machine_.c_str());
        for (const auto& [k, v] : values) ASSERT_TRUE(VxConfigSet(k, v));
        VxMachineSetRoot(nullptr);
    }
    PathsRun Paths(const std::string& printer) {
        PathsRun r = Vdlx("printer paths " + printer);
        if (r.err.find("unknown subcommand 'paths'") != std::string::npos)
            ADD_FAILURE() << "'vdlx printer paths' is not wired into the printer command";
        return r;
    }
    std::string dir_, machine_;
};

constexpr const char* kDriverDir = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

TEST_F(PrinterPathsCliTest, LocalPrinter) {
    PathsRun r = Paths("Office");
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

TEST_F(PrinterPathsCliTest, TerminalServerUser) {
    // A Windows 2000 server with the terminal-server suite; user alice.
    Configure({{"version.major", "5"},
               {"version.minor", "0"},
               {"version.producttype", "3"},
               {"terminalserver", "1"},
               {"user", "alice"},
               {"profile", "C:\\Users\\alice"}});
    PathsRun r = Paths("Office");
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
    VxMachineSetRoot(machine_.c_str());
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KAVRO\\VdlxDrv", &k), ERROR_SUCCESS);
    const std::u16string dir = u"C:\\Shared";
    ASSERT_EQ(RegSetValueExW(k, u"_VDLXDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(dir.c_str()),
                             DWORD((dir.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(k);
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, &def));
    const std::u16string help = u"VXHELPFR.CHM";
    EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"HelpFileName"), REG_SZ,
                              reinterpret_cast<BYTE*>(const_cast<char16_t*>(help.c_str())), DWORD((help.size() + 1) * 2)),
              DWORD(ERROR_SUCCESS));
    ClosePrinter(h);
    VxMachineSetRoot(nullptr);

    PathsRun r = Paths("Office");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("data directory        C:\\Shared\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("data ini              C:\\Shared\\Marlit.ini\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("language section      fr\n"), std::string::npos) << r.out;
}

TEST_F(PrinterPathsCliTest, Errors) {
    PathsRun missing = Paths("");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "vdlx: printer paths: missing printer name\n");
    PathsRun unknown = Paths("Nobody");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, "vdlx: printer 'Nobody' not found\n");
    PathsRun extra = Paths("Office extra");
    EXPECT_EQ(extra.status, 1);
    EXPECT_EQ(extra.err, "vdlx: printer paths: unexpected argument 'extra'\n");
}

}  // namespace
