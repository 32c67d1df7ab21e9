// vdlx model check, run as a person would.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using Result = testsupport::SeenRun;
using testsupport::Has;
constexpr auto RunVdlx = &testsupport::RunVdlxSeen;

std::string Fixture(const std::string& rel) { return testsupport::FixturesDir() + "/models/" + rel; }

TEST(ModelCli, CleanModelListsItsFeatures) {
    const std::string f = Fixture("features/FEATOK.VDL");
    Result r = RunVdlx("model check " + f);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out, f + ": 27 statements compiled, 0 dropped\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "feature dmPrintQuality (ZKT_PrintQuality) type 0x0001 options 2 default DMRESO_600DPI\n"))
        << r.out;
    EXPECT_TRUE(Has(r.out, "feature rdmDriverType (ZKT_DriverType) type 0x0001 options 2 default RDMDRIVERTYPE_EXP\n"))
        << r.out;
    EXPECT_TRUE(Has(r.out, "type 0x0008 options 0 default 50\n")) << r.out;
    EXPECT_EQ(r.out.find(f + ":", r.out.find('\n')), std::string::npos) << r.out;  // nothing dropped
}

TEST(ModelCli, BrokenModelNamesItsLines) {
    const std::string f = Fixture("features/FEATBAD.VDL");
    Result r = RunVdlx("model check " + f);
    ASSERT_EQ(r.status, 1) << r.out;
    for (const char* line : {":4: NumericValue: feature is not of type Numeric\n", ":5: ", ":7: ",
                             ":9: unknown keyword 'DefaultZKT_PrintQuality'\n", ":10: ", ":11: syntax error"})
        EXPECT_TRUE(Has(r.out, f + line)) << line << "\n" << r.out;
    EXPECT_FALSE(Has(r.out, f + ":6:")) << r.out;
}

TEST(ModelCli, JsonOutput) {
    const std::string f = Fixture("features/FEATBAD.VDL");
    Result r = RunVdlx("model check " + f + " --json");
    ASSERT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Has(r.out, "\"statements\":5,")) << r.out;
    EXPECT_TRUE(Has(r.out, "{\"line\":9,\"reason\":\"unknown keyword 'DefaultZKT_PrintQuality'\"}")) << r.out;
    EXPECT_TRUE(Has(r.out, "\"setting\":\"dmPrintQuality\",\"settingId\":14")) << r.out;
    EXPECT_EQ(r.out.front(), '{');
}

TEST(ModelCli, UnreadableFiles) {
    Result r = RunVdlx("model check /nonexistent/model.vdl");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_TRUE(Has(r.out, "cannot read")) << r.out;
    r = RunVdlx("model check");
    EXPECT_EQ(r.status, 2) << r.out;
}

}  // namespace
