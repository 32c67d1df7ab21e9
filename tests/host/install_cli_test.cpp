// vdlx install: an installation ini applied to a printer through the
// driver's device-mode conversion, seen through vdlx devmode show and vdlx
// printer data, and the one-line errors of bad input; the print-server sync
// of a terminal server's printer, tried again after it failed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "host/text.h"
#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::CliRun;
using testsupport::Has;
using testsupport::Quote;
using testsupport::Spill;

class InstallCliTest : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        CliRun r = Vdlx("printer add P --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(r.status, 0) << r.err;
        ini_ = Quote(testsupport::FixturesDir() + "/install/VDLX.ini");
    }
    std::string ini_;
};

// The printer was initialised when it was added (the spooler's initialise
// event): the installation ini applies to it all the same, through the
// driver's default device mode, and each key is listed with what became of it.
TEST_F(InstallCliTest, TheIniReachesTheDeviceModeAndThePrinterData) {
    CliRun r = Vdlx("install apply P --ini " + ini_);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* line : {"  SetUserID                    set to abc123\n",
                             "  SetOwnerID                   set to Ann\n",
                             "  SetUserCode                  a user code of 4 digits set\n",
                             "  SetAuthenticationNetworkKey  set\n", "  written   DrvInstSet\n",
                             "printer data changed  rdmUserID\n"})
        EXPECT_TRUE(Has(r.out, line)) << line << "\n" << r.out;
    EXPECT_FALSE(Has(r.out, "Key42"));

    r = Vdlx("devmode show P");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "stored with the printer")) << r.out;
    EXPECT_TRUE(Has(r.out, "rdmUserID                        \"abc123\"")) << r.out;
    EXPECT_TRUE(Has(r.out, "rdmOwnerName                     \"Ann\"")) << r.out;

    r = Vdlx("printer data P");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "BatchInstallDone             REG_BINARY    01 00 00 00")) << r.out;
    EXPECT_TRUE(Has(r.out, "rdmLogCodeUse                        1")) << r.out;
    EXPECT_FALSE(Has(r.out, "wdmAuthenticationNetworkKey")) << r.out;
    EXPECT_FALSE(Has(r.out, "4b 65 79 34 32")) << r.out;  // "Key42" in any value
    // The user code, which every job carries in the clear, is kept as the
    // printer's user-information item, as the rendering module's copy and in
    // the printer's section of the user-code ini.
    EXPECT_TRUE(Has(r.out, "  rdmUserCode                  REG_BINARY    31 32 33 34 00 00 00 00 00 (9 bytes)\n"))
        << r.out;
    EXPECT_TRUE(Has(r.out, "  DllUserCode                  REG_BINARY    31 32 33 34 00 00 00 00 00 (9 bytes)\n"))
        << r.out;
    const std::string tolvar = testsupport::Slurp(machine_ + "/drive_c/_vdlx/Tolvar.ini");
    EXPECT_TRUE(Has(tolvar, "UserCodeString=1234")) << tolvar;
}

// Refused values are listed as refused, keys the installation does not know
// as kept; an owner name with a line break in it is refused (it would end
// up as a second line wherever the name is written). A section of more than
// 65,536 characters is listed whole.
TEST_F(InstallCliTest, EachKeyIsListedWithWhatBecameOfIt) {
    std::string ini = "[P]\r\nSetUserID=not valid!\r\nSetOwnerID=Ann\rEvil=1\r\nSetUserCode=123456789\r\n"
                      "SetAuthenticationMode=7\r\nColour=blue\r\n";
    for (int i = 0; i < 3000; ++i) ini += "Filler" + std::to_string(i) + "=" + std::string(20, 'x') + "\r\n";
    ini += "SetAuthenticationUserName=Alice\r\n";
    Spill(File("long.ini"), ini);
    CliRun r = Vdlx("install apply P --ini " + Quote(File("long.ini")));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* line : {"  SetUserID                    refused\n", "  SetOwnerID                   refused\n",
                             "  SetUserCode                  refused, more than 8 digits\n",
                             "  SetAuthenticationMode        overruled: SetAuthenticationUserName turns the "
                             "authentication on\n",
                             "  Colour                       kept (not a set-up key)\n",
                             "  Filler2999                   kept (not a set-up key)\n",
                             "  SetAuthenticationUserName    set\n"})
        EXPECT_TRUE(Has(r.out, line)) << line;
    EXPECT_FALSE(Has(r.out, "consumed")) << r.out.substr(0, 2000);
    r = Vdlx("devmode show P");
    EXPECT_FALSE(Has(r.out, "Evil")) << r.out;
    EXPECT_FALSE(Has(r.out, "\"Ann")) << r.out;
}

// An installation given again applies the ini again: one that stopped
// half-way (its keys consumed, the printer marked, no device mode stored
// yet) is finished by giving it once more.
TEST_F(InstallCliTest, GivenAgainItAppliesTheIniAgain) {
    ASSERT_EQ(Vdlx("install apply P --ini " + ini_).status, 0);
    Spill(File("again.ini"), "[P]\r\nSetUserID=second\r\n");
    CliRun r = Vdlx("install apply P --ini " + Quote(File("again.ini")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "  SetUserID                    set to second\n")) << r.out;
    r = Vdlx("devmode show P");
    EXPECT_TRUE(Has(r.out, "rdmUserID                        \"second\"")) << r.out;
}

// A completed installation stores a device mode whose paper agrees with
// itself: the region's paper (Letter on this machine, whose country code is
// 1) with its length and width (215.9 x 279.4 mm) and its sizes in dots at
// 600 dpi (5100 x 6600, printable 4900 x 6400). Given again, the same ini
// leaves the same bytes.
TEST_F(InstallCliTest, TheStoredPaperAgreesWithItselfAndAgainChangesNothing) {
    const std::string fixtures = testsupport::FixturesDir();
    struct Case {
        const char* what;
        std::string add;
    } const cases[] = {
        {"office model", "printer add P --model " + Quote(fixtures + "/models/VDLXOF1.VDL")},
        {"fuller model with its package", "printer add P --model " + Quote(fixtures + "/models/VDLXPR1.VDL") +
                                              " --package " + Quote(fixtures + "/install/VDLXPR1")},
    };
    const std::string root = machine_;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine_ = root + "-" + std::to_string(&c - cases);
        ASSERT_EQ(Vdlx(c.add).status, 0);
        ASSERT_EQ(Vdlx("install apply P --ini " + ini_).status, 0);
        const CliRun first = Vdlx("devmode show P --hex");
        ASSERT_EQ(first.status, 0) << first.err;
        for (const char* line : {"  dmPaperSize              1 (IDS_PAPERSIZE_LETTER)\n",
                                 "  dmPaperLength            2794\n", "  dmPaperWidth             2159\n",
                                 "  40    rdmSrcPaperLengthDot             6600 (default 7016)\n",
                                 "  41    rdmSrcPaperWidthDot              5100 (default 4961)\n",
                                 "  42    rdmSrcPaperPrnLengthDot          6400 (default 6816)\n",
                                 "  43    rdmSrcPaperPrnWidthDot           4900 (default 4761)\n"})
            EXPECT_TRUE(Has(first.out, line)) << line << first.out;
        ASSERT_EQ(Vdlx("install apply P --ini " + ini_).status, 0);
        EXPECT_EQ(Vdlx("devmode show P --hex").out, first.out);
    }
}

// An installation killed anywhere leaves a printer the next one finishes:
// whatever the killed run consumed or marked, giving the ini again applies
// it and stores the device mode with the printer.
TEST_F(InstallCliTest, AnInstallationKilledAnywhereIsFinishedByTheNextOne) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Vdlx("install apply P --ini " + ini_).status, 0);
    const int64_t took =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    const std::string vdlx = testsupport::BinDir() + "/vdlx";
    const std::string model = testsupport::FixturesDir() + "/models/VDLXOF1.VDL";
    const std::string ini = testsupport::FixturesDir() + "/install/VDLX.ini";
    unsigned seed = 1913;
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // A fresh printer of the ini's name for each run.
        ASSERT_EQ(Vdlx("printer delete P").status, 0);
        ASSERT_EQ(Vdlx("printer add P --model " + Quote(model)).status, 0);
        std::vector<std::string> words = {vdlx, "--machine", machine_, "install", "P", "--ini", ini};
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
            std::vector<char*> argv;
            for (std::string& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            ::execv(vdlx.c_str(), argv.data());
            ::_exit(127);
        }
        ASSERT_GT(child, 0);
        seed = seed * 1103515245u + 12345u;
        const int64_t delay = int64_t((seed >> 8) % 1000) * took / 1000;
        struct timespec pause{time_t(delay / 1000000000), long(delay % 1000000000)};
        ::nanosleep(&pause, nullptr);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        CliRun again = Vdlx("install apply P --ini " + ini_);
        ASSERT_EQ(again.status, 0) << again.err;
        CliRun dm = Vdlx("devmode show P");
        EXPECT_TRUE(Has(dm.out, "stored with the printer")) << dm.out;
        EXPECT_TRUE(Has(dm.out, "rdmUserID                        \"abc123\"")) << dm.out;
        EXPECT_TRUE(Has(Vdlx("printer data P").out, "BatchInstallDone             REG_BINARY    01 00 00 00"));
        if (HasFailure()) return;
    }
}

// A one-time key given twice in the printer's section leaves no copy behind:
// neither the second network key nor the second user code stays in the
// installation ini to be applied again or read by anyone.
TEST_F(InstallCliTest, AOneTimeKeyGivenTwiceLeavesNoCopy) {
    testsupport::Spill(File("twice.ini"),
                       "[P]\r\nSetAuthenticationNetworkKey=First42\r\nSetAuthenticationNetworkKey=Second42\r\n"
                       "SetUserCode=1234\r\nSetUserCode=5678\r\nSetUserID=ann\r\nSetUserID=bob\r\n");
    CliRun r = Vdlx("install apply P --ini " + Quote(File("twice.ini")));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string ini = testsupport::Slurp(machine_ + "/drive_c/Windows/System32/VDLX.ini");
    ASSERT_FALSE(ini.empty());
    for (const char* gone : {"First42", "Second42", "1234", "5678", "SetAuthenticationNetworkKey", "SetUserCode",
                             "SetUserID", "bob"})
        EXPECT_FALSE(Has(ini, gone)) << gone << "\n" << ini;
    // The output quotes the ini's path, whatever characters the temporary
    // folder has: the secrets are looked for by their own text.
    for (const char* secret : {"First42", "Second42", "Key42"}) EXPECT_FALSE(Has(r.out, secret)) << secret << "\n" << r.out;
}

// One installation leaves the printer's data as a second one does: the
// user code it sets is in the rendering module's copy after the first as
// after any later one.
TEST_F(InstallCliTest, OneApplyLeavesThePrinterDataAsTheSecondDoes) {
    ASSERT_EQ(Vdlx("install apply P --ini " + ini_).status, 0);
    const CliRun first = Vdlx("printer data P --json");
    ASSERT_EQ(first.status, 0) << first.err;
    CliRun r = Vdlx("install apply P --ini " + ini_);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(Has(r.out, "printer data changed")) << r.out;
    EXPECT_FALSE(Has(r.out, "printer data added")) << r.out;
    const CliRun second = Vdlx("printer data P --json");
    EXPECT_EQ(first.out, second.out);
    r = Vdlx("printer data P");
    EXPECT_TRUE(Has(r.out, "  UserCodeUse                  REG_BINARY    01 (1 bytes)\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "  DllUserCode                  REG_BINARY    31 32 33 34 00 00 00 00 00 (9 bytes)\n"))
        << r.out;
}

// The office sample printing the user code at the start of each job, each
// copy on a line of its own: the document's (rdmUserCode, the user-code
// dialog's edit) and the rendering module's ("DllUserCode").
std::string ModelPrintingTheUserCode() {
    std::string model = testsupport::Slurp(testsupport::FixturesDir() + "/models/VDLXOF1.VDL");
    const std::string group = "*CommandGroup: JobStart {\r\n";
    const size_t at = model.find(group);
    if (at == std::string::npos) return std::string();
    model.insert(at + group.size(),
                 "Type : GroupType ZKT_IDC_USERCODE_EDIT_USERCODE\r\nType : GroupType ZKT_DllUserCode\r\n");
    model.insert(at,
                 "*OpenUI *ZKT_IDC_USERCODE_EDIT_USERCODE: String\r\n*StringValue: 8 Numeric\r\n"
                 "*OptionCommand: { \"@PJL SET USERCODE=\" \"<0D0A>\" }\r\n*CloseUI\r\n"
                 "*OpenUI *ZKT_DllUserCode: String\r\n*StringValue: 8 Numeric\r\n"
                 "*OptionCommand: { \"@PJL SET DLLUSERCODE=\" \"<0D0A>\" }\r\n*CloseUI\r\n");
    return model;
}

// The text setting ID of a device-mode file, up to its terminator.
std::string DevmodeText(const std::string& devmode, uint16_t id) {
    const core::StaticSettingDescriptor* d = core::FindStaticSetting(id);
    std::string bytes = devmode;
    const BYTE* at = d ? core::GetSettingAddress(reinterpret_cast<BYTE*>(bytes.data()), bytes.size(), d) : nullptr;
    if (!at) return "<none>";
    const char* text = reinterpret_cast<const char*>(at);
    return std::string(text, strnlen(text, core::SettingSizeOf(d->typeWord)));
}

// The road's end of an installed user code: an application's device mode
// made before the installation and merged through DocumentPropertiesW after
// it carries the code as it carries the installed user ID, and a job printed
// with that device mode carries the code in either copy a model prints. The
// merge leaves the code where every context of the printer loads it.
TEST_F(InstallCliTest, TheUserCodeReachesAHandedOutDeviceModeAndTheJob) {
    const std::string model = ModelPrintingTheUserCode();
    ASSERT_FALSE(model.empty());
    Spill(File("CODE.VDL"), model);
    CliRun r = Vdlx("printer add Code --model " + Quote(File("CODE.VDL")) + " --driver " + Quote("VDLX Code Printer"));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(Vdlx("docprops call Code --out " + Quote(File("pre.dm"))).status, 0);
    Spill(File("code.ini"), "[Code]\r\nSetUserCode=1234\r\nSetUserID=abc123\r\n");
    r = Vdlx("install apply Code --ini " + Quote(File("code.ini")));
    ASSERT_EQ(r.status, 0) << r.err;
    r = Vdlx("docprops call Code --in " + Quote(File("pre.dm")) + " --out " + Quote(File("merged.dm")) +
             " --mode in_buffer,out_buffer");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string before = testsupport::Slurp(File("pre.dm")), merged = testsupport::Slurp(File("merged.dm"));
    EXPECT_EQ(DevmodeText(before, core::sid::rdmUserCode), "");
    EXPECT_EQ(DevmodeText(merged, core::sid::rdmUserCode), "1234");
    EXPECT_EQ(DevmodeText(merged, core::sid::rdmUserID), "abc123");
    const std::string tolvar = testsupport::Slurp(machine_ + "/drive_c/_vdlx/Tolvar.ini");
    EXPECT_TRUE(Has(tolvar, "UserCodeString=1234")) << tolvar;

    r = Vdlx("print job Code --devmode " + Quote(File("merged.dm")) + " --out " + Quote(File("job.vdlx")));
    ASSERT_EQ(r.status, 0) << r.err;
    r = Vdlx("stream dump " + Quote(File("job.vdlx")));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* line : {"command: \"@PJL SET USERCODE=1234\\r\\n\"\n", "command: \"@PJL SET DLLUSERCODE=1234\\r\\n\"\n"})
        EXPECT_TRUE(Has(r.out, line)) << line << "\n" << r.out;

    // A code given for one job reaches the document's copy; the rendering
    // module's stays the installed one.
    r = Vdlx("print job Code --set rdmUserCode=5678 --out " + Quote(File("given.vdlx")));
    ASSERT_EQ(r.status, 0) << r.err;
    r = Vdlx("stream dump " + Quote(File("given.vdlx")));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* line : {"command: \"@PJL SET USERCODE=5678\\r\\n\"\n", "command: \"@PJL SET DLLUSERCODE=1234\\r\\n\"\n"})
        EXPECT_TRUE(Has(r.out, line)) << line << "\n" << r.out;
}

TEST_F(InstallCliTest, BadInputGetsOneLineErrors) {
    ExpectErrors({
        {"install apply Q --ini " + ini_, "vdlx: install apply: printer 'Q' not found\n"},
    });
    ExpectErrors({{"install P --ini " + ini_, "vdlx: install: unknown subcommand 'P'\n"}, {"install apply P", "vdlx: install apply: usage: vdlx install apply PRINTER --ini FILE\n"}}, 2);
    ExpectErrors(
        {
            {"install", "vdlx: install: usage: vdlx install apply PRINTER --ini FILE | vdlx install scenario PRINTER DIR | "
                        "vdlx install server-sync PRINTER --server FILE\n"},
            {"install apply P --ini", "vdlx: install apply: --ini needs a value\n"},
            {"install apply P --ini " + ini_ + " --force", "vdlx: install apply: unknown option '--force'\n"},
        },
        2);
    // What cannot be an installation ini is refused before anything is read
    // whole: a missing file, a directory, a FIFO, a device without end, a
    // file over the size limit.
    ASSERT_EQ(::mkfifo(File("fifo").c_str(), 0600), 0);
    Spill(File("huge.ini"), std::string(2 * 1024 * 1024, ';'));
    for (const std::string& file : {File("missing.ini"), dir_, File("fifo"), std::string("/dev/zero"),
                                    File("huge.ini")}) {
        CliRun r = Vdlx("install apply P --ini " + Quote(file));
        EXPECT_EQ(r.status, 1) << file;
        EXPECT_TRUE(Has(r.err, "vdlx: install apply: cannot read installation ini '" + host::ShownPath(file) + "': ")) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "") << file;
    }
}

}  // namespace

namespace {

TEST_F(InstallCliTest, ScenarioNamesItsFilesOnceTheCustomSizesAreThere) {
    // The export needs the user's ten custom-size entries, as an installation
    // with the driver package gives them; a fresh sample printer without it
    // has none, and after a size was added and deleted only the first. The
    // refusal names what is lacking and writes nothing.
    // The fuller sample: its paper list names the custom slots, so it takes
    // the user's sizes (the office sample takes none).
    CliRun add = Vdlx("printer add PR --model " + Quote(testsupport::FixturesDir() + "/models/VDLXPR1.VDL") +
                      " --driver " + Quote("VDLX Fuller"));
    ASSERT_EQ(add.status, 0) << add.err;
    const std::string lacking =
        " of its 10 in C:\\_vdlx\\Marlit.ini (an installation with the driver package gives all of them; "
        "'vdlx customsize add' fills the first one lacking)\n";
    ExpectErrors({{"install scenario PR " + Quote("C:\\Scen"),
                   "vdlx: install scenario: printer 'PR' lacks custom-size entries 0-9" + lacking}});
    ASSERT_EQ(Vdlx("customsize add PR Once 100 200").status, 0);
    ASSERT_EQ(Vdlx("customsize delete PR Once").status, 0);
    ExpectErrors({{"install scenario PR " + Quote("C:\\Scen"),
                   "vdlx: install scenario: printer 'PR' lacks custom-size entries 1-9" + lacking}});
    EXPECT_FALSE(std::filesystem::exists(machine_ + "/drive_c/Scen")) << "nothing written";
    EXPECT_FALSE(std::filesystem::exists(machine_ + "/drive_c/_vdlx/vdlx")) << "no work folder";
    for (int i = 0; i < 9; ++i)
        ASSERT_EQ(Vdlx("customsize add PR Size" + std::to_string(i) + " 100 200").status, 0);
    ExpectErrors({{"install scenario PR " + Quote("C:\\Scen"),
                   "vdlx: install scenario: printer 'PR' lacks custom-size entry 9" + lacking}});
    ASSERT_EQ(Vdlx("customsize add PR Size9 100 200").status, 0);
    ASSERT_EQ(Vdlx("preset save PR Mine").status, 0);
    CliRun r = Vdlx("install scenario PR " + Quote("C:\\Scen"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "settings file   C:\\Scen\\Settings.rst")) << r.out;
    EXPECT_TRUE(Has(r.out, "list file       C:\\Scen\\Settings.lst")) << r.out;
    EXPECT_TRUE(Has(r.out, "main file       C:\\_vdlx\\vdlx\\")) << r.out;
    EXPECT_TRUE(Has(r.out, "Settings\\Z")) << r.out;
    EXPECT_TRUE(Has(r.out, "0.rsd")) << r.out;
}

TEST_F(InstallCliTest, ScenarioBadInputGetsOneLineErrors) {
    ExpectErrors({
        {"install scenario P /tmp", "vdlx: install scenario: DIR must be a folder of the machine such as C:\\Scenarios\n"},
        {"install scenario Q " + Quote("C:\\Scen"), "vdlx: install scenario: printer 'Q' not found\n"},
    });
}

}  // namespace

namespace {

// A print server played by the fixture library: type 17, the printer's name
// on the server, and a tree with its bidi file and data ini.
class ServerSyncCliTest : public InstallCliTest {
protected:
    void WriteHostFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void SetUp() override {
        InstallCliTest::SetUp();
        if (HasFatalFailure()) return;
        WriteHostFile(File("server/tree/SystemDrive/_vdlx/Brenic.ini"), "[SrvP]\r\nBidiFlag=1\r\n");
        WriteHostFile(File("server/tree/SystemDrive/_vdlx/Marlit.ini"), "[SrvP]\r\nCount=0\r\n");
        WriteHostFile(File("server/server.txt"), "type 17\nprinter SrvP\ntree tree\n");
    }
};

TEST_F(ServerSyncCliTest, TheFirstInitialisationTakesTheServersConfiguration) {
    CliRun r = Vdlx("install server-sync P --server " + Quote(File("server/server.txt")));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* line : {"  ZMGetServerType P 520 512", "  ZMSaveInformationClear P 17",
                             "  ZMRegFileGetSize %SystemDrive%\\_vdlx\\Brenic.ini 1 -", "ZMGetDataFile",
                             "C:\\_vdlx\\P\\Marlit.ini", "values asked)", "  ZMPrintConfigDisConnect 17",
                             "HalvoConnection 1", "HalvoIni        1"})
        EXPECT_TRUE(Has(r.out, line)) << line << "\n" << r.out;
}

TEST_F(ServerSyncCliTest, BadInputGetsOneLineErrors) {
    const std::string server = Quote(File("server/server.txt"));
    ExpectErrors({
        {"install server-sync Q --server " + server, "vdlx: install server-sync: printer 'Q' not found\n"},
    });
    ExpectErrors({{"install server-sync P", "vdlx: install server-sync: usage: vdlx install server-sync PRINTER --server FILE\n"}}, 2);
    ExpectErrors(
        {
            {"install server-sync P --server", "vdlx: install server-sync: --server needs a value\n"},
            {"install server-sync P --server " + server + " --now", "vdlx: install server-sync: unknown option '--now'\n"},
        },
        2);
    CliRun r = Vdlx("install server-sync P --server " + Quote(File("none.txt")));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "vdlx: install server-sync: cannot read server description '")) << r.err;
    ASSERT_EQ(Vdlx("install server-sync P --server " + server).status, 0);
    r = Vdlx("install server-sync P --server " + server);
    EXPECT_EQ(r.err, "vdlx: install server-sync: printer 'P' is synced with its print server already\n");
}

// A sync that failed (here the server refuses the connection) leaves neither
// mark: the next initialisation tries again, and succeeds.
TEST_F(ServerSyncCliTest, AFailedSyncIsTriedAgain) {
    WriteHostFile(File("server/failing.txt"), "type 17\nprinter SrvP\ntree tree\nfail connect\n");
    CliRun r = Vdlx("install server-sync P --server " + Quote(File("server/failing.txt")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "HalvoConnection absent")) << r.out;
    EXPECT_TRUE(Has(r.out, "HalvoIni        absent")) << r.out;
    r = Vdlx("install server-sync P --server " + Quote(File("server/server.txt")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "  ZMPrintConfigDisConnect 17")) << r.out;
    EXPECT_TRUE(Has(r.out, "HalvoConnection 1")) << r.out;
    EXPECT_TRUE(Has(r.out, "HalvoIni        1")) << r.out;
}

// A server file the library is asked for that is no regular file (a FIFO
// would never end) is answered as missing: the sync goes on.
TEST_F(ServerSyncCliTest, AServerFileThatIsNoRegularFileIsNotRead) {
    std::filesystem::remove(File("server/tree/SystemDrive/_vdlx/Brenic.ini"));
    ASSERT_EQ(::mkfifo(File("server/tree/SystemDrive/_vdlx/Brenic.ini").c_str(), 0600), 0);
    CliRun r = Vdlx("install server-sync P --server " + Quote(File("server/server.txt")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "HalvoConnection 1")) << r.out;
}

}  // namespace
