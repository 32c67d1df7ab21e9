// vdlx printer: runs the built host tool on a fresh machine directory and
// checks its output, its exit status and what it leaves in the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace {

using testsupport::CliRun;
using testsupport::Quote;
using testsupport::Slurp;
using testsupport::Spill;

class PrinterCliTest : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        model_ = testsupport::FixturesDir() + "/models/VDLXOF1.VDL";
    }


    std::string DriverDir() const { return machine_ + "/drive_c/Windows/System32/spool/drivers/x64/3"; }

    std::string model_;
};

TEST_F(PrinterCliTest, AddCopiesModelAndModulesAndCreatesPrinter) {
    CliRun r = Vdlx("printer add 'VDLX Office' --model " + Quote(model_));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("added printer \"VDLX Office\""), std::string::npos) << r.out;
    EXPECT_EQ(Slurp(DriverDir() + "/VDLXOF1.VDL"), Slurp(model_));
    // The deliverable modules are built beside vdlx, so they are copied too.
    for (const char* m : {"Ostrel.dll", "Corvel.dll", "Vimbar.dll"}) {
        if (fs::exists(testsupport::BinDir() + "/" + m)) {
            EXPECT_TRUE(fs::exists(DriverDir() + "/" + m)) << m;
        }
    }

    r = Vdlx("printer list");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("VDLX Office"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("driver \"VDLX Office Printer\""), std::string::npos) << r.out;

    r = Vdlx("printer show 'vdlx office'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VDLXOF1.VDL"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Corvel.dll"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Vimbar.dll"), std::string::npos) << r.out;

    r = Vdlx("printer data 'VDLX Office'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("no data values"), std::string::npos) << r.out;
}

TEST_F(PrinterCliTest, AddInstallsTheResourceLibraryTheModelNames) {
    // The sample names "Dalvex64.dll". Language variants beside the model
    // description are installed as they are; without any, the core resource
    // library of the fixtures is installed as the default language's variant.
    const std::string fixture = Slurp(testsupport::BinDir() + "/VxCoreus.dll");
    struct Case {
        const char* name;
        std::vector<std::string> beside;     // files written beside the model
        std::vector<std::string> installed;  // expected in the driver directory
    } const cases[] = {
        {"none beside the model", {}, {"Dalvexus.dll"}},
        {"two languages beside the model", {"Dalvexus.dll", "Dalvexjp.dll"}, {"Dalvexus.dll", "Dalvexjp.dll"}},
        {"the unlocalized name beside the model", {"Dalvex64.dll"}, {"Dalvex64.dll"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string folder = File("models" + std::to_string(n));
        fs::create_directories(folder);
        Spill(folder + "/VDLXOF1.VDL", Slurp(model_));
        for (const std::string& f : c.beside) Spill(folder + "/" + f, "VDLXRES 1\n# " + f + "\n");
        const std::string printer = "P" + std::to_string(n++);
        CliRun r = Vdlx("printer add " + printer + " --model " + Quote(folder + "/VDLXOF1.VDL"));
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        for (const std::string& f : c.installed) {
            EXPECT_NE(r.out.find(", " + f), std::string::npos) << c.name << ": " << r.out;
            const std::string want = c.beside.empty() ? fixture : "VDLXRES 1\n# " + f + "\n";
            EXPECT_EQ(Slurp(DriverDir() + "/" + f), want) << c.name << ": " << f;
        }
        std::vector<std::string> libraries;
        for (const auto& e : fs::directory_iterator(DriverDir()))
            if (e.path().filename().string().rfind("Dalvex", 0) == 0) libraries.push_back(e.path().filename().string());
        std::sort(libraries.begin(), libraries.end());
        std::vector<std::string> want = c.installed;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(libraries, want) << c.name;
        fs::remove_all(DriverDir());
    }
}

TEST_F(PrinterCliTest, AddWithDriverName) {
    CliRun r = Vdlx("printer add P2 --model " + Quote(model_) + " --driver 'Other Driver'");
    ASSERT_EQ(r.status, 0) << r.err;
    r = Vdlx("printer list");
    EXPECT_NE(r.out.find("driver \"Other Driver\""), std::string::npos) << r.out;
}

// Data values written through the spooler are listed with type and decoded value.
TEST_F(PrinterCliTest, DataListsTypesAndDecodedValues) {
    ASSERT_EQ(Vdlx("printer add P --model " + Quote(model_)).status, 0);
    VxMachineSetRoot(machine_.c_str());
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P"), &h, &def));
    DWORD v = 42;
    const char16_t text[] = u"C:\\Data";
    BYTE blob[] = {0xde, 0xad, 0x01};
    EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"Count"), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4), 0u);
    EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"Folder"), REG_SZ,
                              reinterpret_cast<LPBYTE>(const_cast<char16_t*>(text)), sizeof text),
              0u);
    EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"Blob"), REG_BINARY, blob, 3), 0u);
    ClosePrinter(h);
    VxMachineSetRoot(nullptr);

    CliRun r = Vdlx("printer data P");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Count"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("REG_DWORD"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("42 (0x0000002A)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("REG_SZ"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"C:\\Data\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("de ad 01 (3 bytes)"), std::string::npos) << r.out;
    // In the order they were written.
    EXPECT_LT(r.out.find("Count"), r.out.find("Folder"));
    EXPECT_LT(r.out.find("Folder"), r.out.find("Blob"));
}

TEST_F(PrinterCliTest, ListOnEmptyMachine) {
    CliRun r = Vdlx("printer list");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "no printers\n");
}

TEST_F(PrinterCliTest, ErrorsExitWithOneLineMessage) {
    ASSERT_EQ(Vdlx("printer add P --model " + Quote(model_)).status, 0);
    struct Case {
        std::string args;
        std::string message;
    } cases[] = {
        {"printer add P --model " + Quote(model_), "vdlx: printer 'P' already exists\n"},
        {"printer add p --model " + Quote(model_), "vdlx: printer 'p' already exists\n"},
        {"printer add Q --model " + Quote(dir_ + "/missing.vdl"), "vdlx: model description '" + dir_ + "/missing.vdl' not found\n"},
        {"printer add Q", "vdlx: printer add: --model FILE is required\n"},
        {"printer add --model " + Quote(model_), "vdlx: printer add: missing printer name (see 'vdlx printer --help')\n"},
        {"printer add 'A,B' --model " + Quote(model_), "vdlx: 'A,B' is not a valid printer name\n"},
        {"printer data Nope", "vdlx: printer 'Nope' not found\n"},
        {"printer show Nope", "vdlx: printer 'Nope' not found\n"},
        {"printer data", "vdlx: printer data: missing printer name\n"},
        {"printer frobnicate", "vdlx: printer: unknown subcommand 'frobnicate'\n"},
        {"printer", "vdlx: printer: missing subcommand (see 'vdlx printer --help')\n"},
        {"printer list extra", "vdlx: printer list: unexpected argument 'extra'\n"},
        {"printer list --bogus", "vdlx: printer: unknown option '--bogus'\n"},
        {"printer add Q --model", "vdlx: printer: --model needs a value\n"},
    };
    for (const auto& c : cases) {
        CliRun r = Vdlx(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.err, c.message) << c.args;
    }
    // The failed adds created nothing.
    CliRun r = Vdlx("printer list");
    EXPECT_EQ(r.out.find("Q "), std::string::npos) << r.out;
}

TEST_F(PrinterCliTest, Help) {
    CliRun r = Vdlx("printer --help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("vdlx printer add NAME --model FILE [--driver NAME]"), std::string::npos) << r.out;
    r = Vdlx("--help");
    EXPECT_NE(r.out.find("printer"), std::string::npos) << r.out;
}

}  // namespace

namespace {

class PrinterEventCliTest : public testsupport::CliTest {};

TEST_F(PrinterEventCliTest, InitializeMarksTheFirstUseDone) {
    ASSERT_EQ(Vdlx("printer add P --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL")).status, 0);
    CliRun r = Vdlx("printer event P initialize");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("printer event initialize on P: TRUE"), std::string::npos) << r.out;
    CliRun data = Vdlx("printer data P");
    EXPECT_NE(data.out.find("BatchInstallDone"), std::string::npos) << data.out;
}

TEST_F(PrinterEventCliTest, BadInputGetsOneLineErrors) {
    ASSERT_EQ(Vdlx("printer add P --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL")).status, 0);
    struct Case {
        const char* command;
        const char* error;
    } const cases[] = {
        {"printer event P", "usage: vdlx printer event PRINTER KIND"},
        {"printer event P explode", "unknown kind 'explode'"},
        {"printer event Nobody delete", "printer 'Nobody' not found"},
        {"printer event P delete extra", "unexpected argument 'extra'"},
    };
    for (const Case& c : cases) {
        CliRun r = Vdlx(c.command);
        EXPECT_NE(r.status, 0) << c.command;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.command << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace

namespace {

class PrinterPropertiesCliTest : public testsupport::CliTest {};

// The device sheet opened and closed without a window: an administrator may
// change the printer, the sheet's title is the printer's name, and the
// printer-level settings follow.
TEST_F(PrinterPropertiesCliTest, ShowsPermissionTitleAndPrinterSettings) {
    ASSERT_EQ(Vdlx("printer add P --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL")).status, 0);
    CliRun r = Vdlx("printer properties P");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("title        P\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("permission   may change the printer"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("nothing stored"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("rdmPrinterMemory"), std::string::npos) << r.out;
}

TEST_F(PrinterPropertiesCliTest, BadInputGetsOneLineErrors) {
    ASSERT_EQ(Vdlx("printer add P --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL")).status, 0);
    struct Case {
        const char* command;
        const char* error;
    } const cases[] = {
        {"printer properties", "usage: vdlx printer properties PRINTER"},
        {"printer properties Nobody", "printer 'Nobody' not found"},
        {"printer properties P extra", "unexpected argument 'extra'"},
    };
    for (const Case& c : cases) {
        CliRun r = Vdlx(c.command);
        EXPECT_NE(r.status, 0) << c.command;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.command << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace
