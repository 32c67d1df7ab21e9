// vdlx docprops: DocumentPropertiesW on a printer as an application calls
// it: the size query, the printer's device mode into a file, an
// application's device mode merged, and the one-line errors.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::CliRun;
using testsupport::Has;
using testsupport::Quote;

class DocPropsCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        CliRun add = Vdlx("printer add Office --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(add.status, 0) << add.err;
    }
};

unsigned U16(const std::string& b, size_t at) {
    return unsigned(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

TEST_F(DocPropsCli, SizeQuery) {
    CliRun r = Vdlx("docprops Office");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "device mode size 1236 bytes")) << r.out;
}

TEST_F(DocPropsCli, OutputAndMergedInput) {
    const std::string out = File("out.dm");
    CliRun r = Vdlx("docprops Office --out " + Quote(out));
    ASSERT_EQ(r.status, 0) << r.err;
    std::string dm = testsupport::Slurp(out);
    ASSERT_EQ(dm.size(), 1236u);
    EXPECT_EQ(U16(dm, 68), 220u);
    EXPECT_EQ(U16(dm, 70), 1016u);
    EXPECT_EQ(dm.substr(220, 4), "VDLX");

    dm[76] = 2;  // dmOrientation landscape
    dm[77] = 0;
    dm[72] |= 1;  // DM_ORIENTATION
    const std::string in = File("in.dm");
    testsupport::Spill(in, dm);
    const std::string merged = File("merged.dm");
    r = Vdlx("docprops Office --in " + Quote(in) + " --out " + Quote(merged) + " --mode in_buffer,out_buffer");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string m = testsupport::Slurp(merged);
    ASSERT_EQ(m.size(), 1236u);
    EXPECT_EQ(U16(m, 76), 2u);
}

TEST_F(DocPropsCli, Errors) {
    struct Case {
        std::string args;
        std::string message;
    };
    testsupport::Spill(File("short.dm"), std::string(40, '\0'));
    const Case cases[] = {
        {"docprops", "missing printer name"},
        {"docprops Office extra", "unexpected argument 'extra'"},
        {"docprops Office --mode bogus", "bad --mode 'bogus'"},
        {"docprops Nobody", "no printer 'Nobody'"},
        {"docprops Office --in " + Quote(File("short.dm")), "too short for a device mode"},
        {"docprops Office --mode prompt", "DocumentPropertiesW failed"},
    };
    for (const Case& c : cases) {
        CliRun r = Vdlx(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_TRUE(Has(r.err, c.message)) << c.args << ": " << r.err;
    }
}

}  // namespace
