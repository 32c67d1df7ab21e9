// Every command that writes a file the user names (--out, --reference)
// fails on a file it cannot write with its one error line and nothing on
// standard output before it; and a machine directory given as an empty
// word is the wrong words, as a missing one is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/text.h"
#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::CliRun;
using testsupport::Has;
using testsupport::Quote;

class OutputErrorsCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        CliRun add = Vdlx("printer add Office --model " + Quote(Model()));
        ASSERT_EQ(add.status, 0) << add.err;
    }
    static std::string Model() { return testsupport::FixturesDir() + "/models/VDLXOF1.VDL"; }
};

// Each command with an output file, its file in a folder that does not exist
// and, where the command takes it, a folder in the place of the file.
TEST_F(OutputErrorsCli, AnOutputThatCannotBeWrittenPrintsOnlyItsError) {
    // The inputs the commands read: a device mode and a job stream.
    CliRun dm = Vdlx("devmode show Office --out " + Quote(File("dm.bin")));
    ASSERT_EQ(dm.status, 0) << dm.err;
    CliRun job = Vdlx("print job Office --out " + Quote(File("job.vdlx")));
    ASSERT_EQ(job.status, 0) << job.err;
    const std::string missing = File("no/such/dir/out.bin");
    const std::string folder = File("folder");
    std::filesystem::create_directories(folder);

    struct Case {
        std::string args;
        std::string error;  // the one line on standard error, without "vdlx: " and its end
    };
    const std::vector<Case> cases = {
        {"devmode show Office --out " + Quote(missing),
         "devmode show: cannot write " + host::ShownPath(missing) + ": No such file or directory"},
        {"devmode show Office --hex --out " + Quote(folder),
         "devmode show: cannot write " + host::ShownPath(folder) + ": is a directory"},
        {"devmode merge Office " + Quote(File("dm.bin")) + " --out " + Quote(missing),
         "devmode merge: cannot write " + host::ShownPath(missing) + ": No such file or directory"},
        {"docprops call Office --out " + Quote(missing), "docprops call: cannot write '" + host::ShownPath(missing) + "'"},
        {"docprops call Office --in " + Quote(File("dm.bin")) + " --out " + Quote(folder),
         "docprops call: cannot write '" + host::ShownPath(folder) + "'"},
        {"docprops call Office --mode out_buffer --out " + Quote(missing),
         "docprops call: cannot write '" + host::ShownPath(missing) + "'"},
        {"print job Office --out " + Quote(missing), "print job: cannot write '" + host::ShownPath(missing) + "'"},
        {"print job Office --out " + Quote(File("ok.vdlx")) + " --reference " + Quote(missing),
         "print job: cannot write '" + host::ShownPath(missing) + "'"},
        {"stream render " + Quote(File("job.vdlx")) + " --out " + Quote(File("no/such/dir/p")),
         "stream render: cannot write " + host::ShownPath(File("no/such/dir/p-1.png")) + ": No such file or directory"},
        {"model compile " + Quote(Model()) + " --out " + Quote(missing),
         "model compile: cannot write " + host::ShownPath(missing)},
    };
    for (const Case& c : cases) {
        CliRun r = Vdlx(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err, "vdlx: " + c.error + "\n") << c.args;
    }
    // None of them left a file behind.
    EXPECT_FALSE(std::filesystem::exists(File("ok.vdlx")));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// --machine with an empty word is refused as the wrong words, before and
// after the command, as a missing directory is; no machine directory is made
// in the current folder. (The fixture's own --machine comes first: the empty
// one given after it must not take its place.)
TEST_F(OutputErrorsCli, AnEmptyMachineIsTheWrongWords) {
    const std::string here = File("here");
    std::filesystem::create_directories(here);
    const std::string inHere = "cd " + Quote(here) + " &&";
    for (const std::string& args : {std::string("--machine '' printer list"), std::string("printer list --machine ''"),
                                    std::string("printer list --machine '' Office"), std::string("printer list --machine")}) {
        CliRun r = VdlxAfter(inHere, args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_TRUE(Has(r.err, "--machine needs a directory\n")) << args << ": " << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << args << ": " << r.err;
        EXPECT_TRUE(std::filesystem::is_empty(here)) << args;
    }
}

}  // namespace
