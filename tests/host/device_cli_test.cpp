// vdlx device query: the one-line errors of the bidirectional query command.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::CliRun;
using testsupport::Quote;

class DeviceCliTest : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        CliRun add = Vdlx("printer add Office --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(add.status, 0) << add.err;
    }
};

TEST_F(DeviceCliTest, BadInputGivesOneLineErrors) {
    ExpectErrors({
        {"device", "vdlx: device: missing subcommand (see 'vdlx device --help')\n"},
        {"device ask Office", "vdlx: device: unknown subcommand 'ask'\n"},
        {"device query", "vdlx: device query: missing printer name\n"},
        {"device query Office extra", "vdlx: device query: unexpected argument 'extra'\n"},
        {"device query Office --all", "vdlx: device query: unknown option '--all'\n"},
        {"device query Office --device", "vdlx: device query: --device needs a file\n"},
        {"device query Office --device /nonexistent/device.txt",
         "vdlx: device query: cannot read device file '/nonexistent/device.txt'\n"},
        {"device query Nobody", "vdlx: printer 'Nobody' not found\n"},
        {"device query Office", "vdlx: device query: printer 'Office' does not have bidirectional support enabled\n"},
    });
}

}  // namespace
