// vdlx api status and set: the host tool loads Vimbar.dll from the
// printer-driver directory and drives the application interface as an
// outside program does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace {

using testsupport::CliRun;
using testsupport::Has;
using testsupport::Quote;

class ApiCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        CliRun add = Vdlx("printer add Office --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(add.status, 0) << add.err;
    }
    // The interface level of the driver's initialisation file.
    void SetLevel(int level) {
        for (const auto& e : fs::recursive_directory_iterator(machine_)) {
            if (!e.is_regular_file() || e.path().filename() != "Vimbar.dll") continue;
            testsupport::Spill((e.path().parent_path() / "Drovet.ini").string(),
                               "[VDLXAPI]\r\nVDLXAPIVer=" + std::to_string(level) + "\r\n");
            return;
        }
        FAIL() << "no driver directory";
    }
};

TEST_F(ApiCli, StatusListsEveryReadableItem) {
    CliRun r = Vdlx("api status Office");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "interface level 3\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "2 InputTray: revision 1, value 7\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "6 Orientation: revision 1, value 1\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "7 PaperSize: revision 1, paper size 9,")) << r.out;
    EXPECT_TRUE(Has(r.out, "9 Copies: revision 1, value 1\n")) << r.out;
    EXPECT_FALSE(Has(r.out, "\n15 ")) << r.out;  // no reading in this build
}

TEST_F(ApiCli, StatusOfOneItemByNameOrNumber) {
    SetLevel(12);
    CliRun r = Vdlx("api status Office papersize");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "7 PaperSize: revision 2, paper size 9, width 2100, length 2970, orientation 0\n");
    r = Vdlx("api status Office 9");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "9 Copies: revision 1, value 1\n");
}

TEST_F(ApiCli, SetReportsWhatTheRulesChanged) {
    CliRun r = Vdlx("api set Office Copies 3");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "result 0\nchanged items: none\n9 Copies: revision 1, value 3\n");
}

TEST_F(ApiCli, SetOfTheCustomSizeShowsTheExchange) {
    CliRun r = Vdlx("api set Office PaperSize 8");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "7 PaperSize: revision 1, paper size 8,")) << r.out;
}

TEST_F(ApiCli, RefusedSetIsOneLine) {
    CliRun r = Vdlx("api set Office Copies 1000");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vdlx: api: the driver refused item 9 Copies (no error code at interface level 3)\n");
    SetLevel(19);
    r = Vdlx("api set Office Copies 1000");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vdlx: api: the driver refused item 9 Copies (error 7)\n");
}

struct BadInput {
    const char* args;
    const char* err;
};
class ApiCliErrors : public ApiCli, public ::testing::WithParamInterface<BadInput> {};

TEST_P(ApiCliErrors, OneLineErrors) {
    CliRun r = Vdlx(GetParam().args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string(GetParam().err) + "\n");
    EXPECT_TRUE(r.out.empty()) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ApiCliErrors,
    ::testing::Values(
        BadInput{"api", "vdlx: api: usage: vdlx api status PRINTER [ITEM] | vdlx api set PRINTER ITEM VALUE..."},
        BadInput{"api status", "vdlx: api: usage: vdlx api status PRINTER [ITEM]"},
        BadInput{"api status Nobody", "vdlx: api: cannot open printer 'Nobody' through the application interface"},
        BadInput{"api status Office Foo", "vdlx: api: unknown status item 'Foo'"},
        BadInput{"api status Office 300", "vdlx: api: unknown status item '300'"},
        BadInput{"api status Office 80", "vdlx: api: item 80 cannot be read (no error code at interface level 3)"},
        BadInput{"api set Office Copies", "vdlx: api: usage: vdlx api set PRINTER ITEM VALUE..."},
        BadInput{"api set Office Copies x", "vdlx: api: 'x' is not a whole number"},
        BadInput{"api set Office Copies 99999999999", "vdlx: api: '99999999999' is not a whole number"},
        BadInput{"api set Office Copies 1 2", "vdlx: api: item 9 Copies takes one VALUE"},
        BadInput{"api set Office PaperSize 256 2100",
                 "vdlx: api: item 7 PaperSize takes SIZE [WIDTH LENGTH [ORIENTATION]]"}));

}  // namespace
