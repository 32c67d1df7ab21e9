// vdlx install: an installation ini applied to a fresh printer's first use,
// seen through vdlx devmode show and vdlx printer data, and the one-line
// errors of bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::CliRun;
using testsupport::Has;
using testsupport::Quote;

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

TEST_F(InstallCliTest, TheIniReachesTheDeviceModeAndThePrinterData) {
    CliRun r = Vdlx("install P --ini " + ini_);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* key : {"consumed  SetUserID", "consumed  SetOwnerID", "consumed  SetUserCode",
                            "consumed  SetAuthenticationNetworkKey", "written   DrvInstSet",
                            "printer data added    BatchInstallDone", "printer data added    rdmUserID"})
        EXPECT_TRUE(Has(r.out, key)) << key << "\n" << r.out;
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
}

TEST_F(InstallCliTest, BadInputGetsOneLineErrors) {
    ASSERT_EQ(Vdlx("install P --ini " + ini_).status, 0);
    ExpectErrors({
        {"install P --ini " + ini_,
         "vdlx: install: printer 'P' is already initialised (a batch installation applies at a printer's first use)\n"},
        {"install P", "vdlx: install: usage: vdlx install PRINTER --ini FILE\n"},
        {"install P --ini", "vdlx: install: --ini needs a file\n"},
        {"install P --ini " + ini_ + " --force", "vdlx: install: unknown option '--force'\n"},
        {"install Q --ini " + ini_, "vdlx: install: printer 'Q' not found\n"},
        {"install P --ini " + Quote(File("missing.ini")),
         "vdlx: install: cannot read installation ini '" + File("missing.ini") + "'\n"},
    });
}

}  // namespace

namespace {

TEST_F(InstallCliTest, ScenarioNamesItsFilesOnceTheCustomSizesAreThere) {
    // The export needs the user's ten custom-size entries, as an installation
    // gives them; a fresh sample printer has none.
    CliRun r = Vdlx("install scenario P " + Quote("C:\\Scen"));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "vdlx: install scenario: the scenario of printer 'P' could not be written")) << r.err;
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(Vdlx("customsize add P Size" + std::to_string(i) + " 100 200").status, 0);
    ASSERT_EQ(Vdlx("preset save P Mine").status, 0);
    r = Vdlx("install scenario P " + Quote("C:\\Scen"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "settings file   C:\\Scen\\Settings.rst")) << r.out;
    EXPECT_TRUE(Has(r.out, "list file       C:\\Scen\\Settings.lst")) << r.out;
    EXPECT_TRUE(Has(r.out, "main file       C:\\_vdlx\\vdlx\\")) << r.out;
    EXPECT_TRUE(Has(r.out, "Settings\\Z")) << r.out;
    EXPECT_TRUE(Has(r.out, "0.rsd")) << r.out;
}

TEST_F(InstallCliTest, ScenarioBadInputGetsOneLineErrors) {
    ExpectErrors({
        {"install scenario P", "vdlx: install scenario: usage: vdlx install scenario PRINTER DIR\n"},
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
        {"install server-sync P", "vdlx: install server-sync: usage: vdlx install server-sync PRINTER --server FILE\n"},
        {"install server-sync P --server", "vdlx: install server-sync: --server needs a file\n"},
        {"install server-sync P --server " + server + " --now", "vdlx: install server-sync: unknown option '--now'\n"},
        {"install server-sync Q --server " + server, "vdlx: install server-sync: printer 'Q' not found\n"},
    });
    CliRun r = Vdlx("install server-sync P --server " + Quote(File("none.txt")));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "vdlx: install server-sync: cannot read server description '")) << r.err;
    ASSERT_EQ(Vdlx("install server-sync P --server " + server).status, 0);
    r = Vdlx("install server-sync P --server " + server);
    EXPECT_EQ(r.err, "vdlx: install server-sync: printer 'P' is already initialised (the sync runs at a printer's "
                     "first initialisation)\n");
}

}  // namespace
