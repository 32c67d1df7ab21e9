// The N-up kinds a printer offers, asked on each road of the host tool: the
// check of a value (`setting check`), DeviceCapabilitiesW's DC_NUP through the
// spooler, and a job whose settings ask for the kind (`print job --set`).
// The office sample lists page orders for 2 and 4 pages per sheet only, the
// fuller sample for every kind of its layout box: a kind is offered where
// the model lists an order of it, and then every road keeps it and the job
// prints its order; any other kind is refused on every road.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::CliRun;
using testsupport::Has;
using testsupport::Quote;

class NupOfferCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        const std::string fixtures = testsupport::FixturesDir();
        CliRun r = Vdlx("printer add Office --model " + Quote(fixtures + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(r.status, 0) << r.err;
        r = Vdlx("printer add Pro --driver Fuller --model " + Quote(fixtures + "/models/VDLXPR1.VDL") + " --package " +
                 Quote(fixtures + "/install/VDLXPR1"));
        ASSERT_EQ(r.status, 0) << r.err;
    }
};

// An N-up kind (rdmNUPPOSTKind), an order of it (rdmNUPType), the pages per
// sheet DC_NUP reports for it (0: none, the poster) and the job's command.
struct Kind {
    unsigned kind, order, pages;
    const char* command;
};
constexpr Kind kKinds[] = {
    {1, 1, 2, "@PJL SET NUP=2IN1P1\\r\\n"},        {2, 33, 4, "@PJL SET NUP=4IN1P1\\r\\n"},
    {3, 65, 9, "@PJL SET NUP=9IN1P1\\r\\n"},       {4, 97, 16, "@PJL SET NUP=16IN1P1\\r\\n"},
    // The poster, which the office printer lists no order of.
    {9, 32769, 0, "@PJL SET NUP=POSTER2\\r\\n"},
    // One past the kinds the models name: no printer offers it.
    {5, 1, 0, nullptr},
};

bool Offered(const std::string& printer, unsigned kind) {
    if (kind == 5) return false;
    return printer == "Pro" || kind <= 2;
}

TEST_F(NupOfferCli, EveryRoadAnswersTheSameForEachKind) {
    for (const char* printer : {"Office", "Pro"}) {
        CliRun caps = Vdlx(std::string("caps list ") + printer + " DC_NUP --spooler --json");
        ASSERT_EQ(caps.status, 0) << caps.err;
        for (const Kind& k : kKinds) {
            SCOPED_TRACE(testing::Message() << printer << " kind " << k.kind);
            const bool offered = Offered(printer, k.kind);
            const std::string kind = std::to_string(k.kind);

            CliRun r = Vdlx(std::string("setting check ") + printer + " rdmNUPPOSTKind " + kind);
            ASSERT_EQ(r.status, 0) << r.err;
            if (offered) {
                EXPECT_TRUE(Has(r.out, "check     1 allowed\nrepair    kept\n")) << r.out;
            } else {
                EXPECT_TRUE(Has(r.out, "check     0 refused\nrepair    repaired to 1 (IDS_NUP_2IN1)\n")) << r.out;
            }

            if (k.pages) {
                const std::string entry = "{\"pages\":" + std::to_string(k.pages) + "}";
                EXPECT_EQ(Has(caps.out, entry), offered) << caps.out;
            }

            const std::string job = File("nup.vdlx");
            const std::string settings = " --set rdmFuncSelectNup=1 --set rdmNUPPOSTKind=" + kind +
                                         " --set rdmNUPType=" + std::to_string(k.order);
            r = Vdlx(std::string("print job ") + printer + settings + " --out " + Quote(job));
            if (!offered) {
                EXPECT_NE(r.status, 0);
                EXPECT_TRUE(Has(r.err, "do not keep rdmNUPPOSTKind at " + kind)) << r.err;
                continue;
            }
            ASSERT_EQ(r.status, 0) << r.err;
            r = Vdlx("stream dump " + Quote(job));
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(Has(r.out, k.command)) << r.out;
        }
        // One page a sheet is always offered.
        EXPECT_TRUE(Has(caps.out, "\"entries\":[{\"pages\":1}")) << caps.out;
    }
}

// The landscape page of the office printer offers the same kinds: its model
// draws the orders for portrait only, which stand for both orientations.
TEST_F(NupOfferCli, TheOfficePrintersLandscapeJobsKeepTheKindsOffered) {
    const std::string job = File("nup.vdlx");
    CliRun r = Vdlx("print job Office --set dmOrientation=2 --set rdmFuncSelectNup=1 --set rdmNUPPOSTKind=2"
                    " --set rdmNUPType=34 --out " + Quote(job));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(Vdlx("stream dump " + Quote(job)).out, "@PJL SET NUP=4IN1P3\\r\\n"));
    r = Vdlx("print job Office --set dmOrientation=2 --set rdmFuncSelectNup=1 --set rdmNUPPOSTKind=3"
             " --set rdmNUPType=66 --out " + Quote(job));
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(Has(r.err, "do not keep rdmNUPPOSTKind at 3")) << r.err;
}

// A kind given alone takes a page order of its own, as the sheet's lists
// pair them, in either orientation; an order given alone brings its kind. A
// kind the printer does not offer stays refused.
TEST_F(NupOfferCli, AKindOrAnOrderGivenAloneTakesTheOtherAlong) {
    const std::string job = File("nup.vdlx");
    const struct {
        const char* settings;
        const char* line;  // "" when refused
    } cases[] = {
        {"--set rdmNUPPOSTKind=2", "@PJL SET NUP=4IN1P1\\r\\n"},
        {"--set dmOrientation=2 --set rdmNUPPOSTKind=2", "@PJL SET NUP=4IN1P1\\r\\n"},
        {"--set rdmNUPPOSTKind=1", "@PJL SET NUP=2IN1P1\\r\\n"},
        {"--set rdmNUPType=37", "@PJL SET NUP=4IN1P2\\r\\n"},
        {"--set rdmNUPPOSTKind=3", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        CliRun r = Vdlx(std::string("print job Office --set rdmFuncSelectNup=1 ") + c.settings + " --out " + Quote(job));
        if (!*c.line) {
            EXPECT_NE(r.status, 0);
            EXPECT_TRUE(Has(r.err, "do not keep rdmNUPPOSTKind at 3")) << r.err;
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Has(Vdlx("stream dump " + Quote(job)).out, c.line));
    }
}

}  // namespace
