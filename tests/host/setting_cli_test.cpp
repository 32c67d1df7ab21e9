// vdlx setting show / symbol show / option show, run as a person would.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using Result = testsupport::SeenRun;
using testsupport::Has;
// RunVdlxSeen is bound to the local name RunVdlx, so every test here runs the tool through it and
// reads both reports and error lines from r.out, as the checks below expect.
constexpr auto RunVdlx = &testsupport::RunVdlxSeen;

// The value map lists each stored number with the option it stands for: stored 9 maps to option 41
// IDS_PAPERSIZE_A4, the same pair option show reports for that option below, while stored 2 has no
// option.
TEST(SettingCli, ShowsASettingByName) {
    Result r = RunVdlx("setting show dmPaperSize");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out, "setting 8 dmPaperSize\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "type        2 (signed 16-bit), size 2")) << r.out;
    EXPECT_TRUE(Has(r.out, "area        1 (device mode), offset 78")) << r.out;
    EXPECT_TRUE(Has(r.out, "symbol      590 ZKT_IDC_PRESET_CHOICE_PAPERSIZE")) << r.out;
    EXPECT_TRUE(Has(r.out, "value map (186 entries)")) << r.out;
    EXPECT_TRUE(Has(r.out, "    9 -> 41 IDS_PAPERSIZE_A4\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "    2 -> none\n")) << r.out;
}

TEST(SettingCli, ShowsASettingById) {
    Result r = RunVdlx("setting show 961");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out, "setting 961 wdmWmPosiTile\n")) << r.out;
    // A bit setting names its bit within its one byte: here bit 6 of the byte at offset 1333 of
    // the work block.
    EXPECT_TRUE(Has(r.out, "type        22 (bit), bit 6, size 1")) << r.out;
    EXPECT_TRUE(Has(r.out, "area        3 (work block), offset 1333")) << r.out;
    EXPECT_TRUE(Has(r.out, "groups      stamp")) << r.out;

    r = RunVdlx("setting show 1496");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out, "section     BINNAME\n  value name  Tray1\n")) << r.out;

    r = RunVdlx("setting show rdmNUPType");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out, "value map, second block (43 entries)")) << r.out;
}

TEST(SettingCli, ShowsSymbolsAndOptionRows) {
    Result r = RunVdlx("symbol show ZKT_rdmCallSrc");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out, "symbol 12 ZKT_rdmCallSrc\n  setting     727 (no name)")) << r.out;
    r = RunVdlx("symbol show 428");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out, "ZKT_ScaleIllegalMessage")) << r.out;
    EXPECT_TRUE(Has(r.out, "message     string 235")) << r.out;

    r = RunVdlx("option show IDS_PAPERSIZE_A4");
    ASSERT_EQ(r.status, 0) << r.out;
    // rfind with a start of 0 can only match at position 0, so this checks that the report begins
    // with this text.
    EXPECT_EQ(r.out.rfind("option IDS_PAPERSIZE_A4\n  table 1 row ", 0), 0u) << r.out;
    EXPECT_TRUE(Has(r.out, ": setting 10175 rdmTray1Paper, symbol 43 ZKT_Tray1PaperSize, option 41, flag 1, stored 9\n"))
        << r.out;
    r = RunVdlx("option show RDMBINSTRO_KESTOVA2");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out, "setting 725 -, symbol 10 ZKT_rdmBinstro, option 8, flag 1, stored 6")) << r.out;
}

TEST(SettingCli, UnknownNamesFailWithOneLine) {
    // dmpapersize fails while dmPaperSize is shown above, so setting names are matched with their
    // case; 0, 1700 and 99999 are ids that name no setting.
    const char* cases[] = {"setting show 1700",   "setting show 0",         "setting show dmpapersize",
                           "setting show 99999",  "symbol show ZKT_Nothing", "symbol show 1977",
                           "option show IDS_NONE", "setting show",           "setting list"};
    for (const char* c : cases) {
        Result r = RunVdlx(c);
        // The wrong words (no setting named, a verb the group lacks) exit with 2.
        const bool usage = std::string(c) == "setting show" || std::string(c) == "setting list";
        EXPECT_EQ(r.status, usage ? 2 : 1) << c;
        // The first newline must be the last character, so each failure prints a single line.
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << c << ": " << r.out;
        EXPECT_EQ(r.out.rfind("vdlx: ", 0), 0u) << c << ": " << r.out;
    }
}

}  // namespace
