// Every verb of every command group checks its options with the one parser:
// an unknown option, or an option without its value, is refused with one
// line and exit status 2 before the verb reads or writes anything.
#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli_fixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::CliRun;
using testsupport::Quote;

class OptionsCliTest : public testsupport::CliTest {
protected:
    // The groups 'vdlx --help' lists.
    std::vector<std::string> Groups() const {
        const CliRun help = Vdlx("--help");
        std::vector<std::string> groups;
        std::istringstream lines(help.out.substr(help.out.find("commands:\n") + 10));
        std::string line;
        while (std::getline(lines, line) && line.rfind("  ", 0) == 0)
            groups.push_back(line.substr(2, line.find(' ', 2) - 2));
        return groups;
    }
    // The verbs of the forms of 'vdlx GROUP --help' ("vdlx GROUP VERB ..."
    // at the start of a line, after "usage: " or spaces).
    std::vector<std::string> Verbs(const std::string& group) const {
        const CliRun usage = Vdlx(group + " --help");
        const std::string form = "vdlx " + group + " ";
        std::vector<std::string> verbs;
        std::istringstream lines(usage.out);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("usage: ", 0) == 0) line.erase(0, 7);
            line.erase(0, line.find_first_not_of(' '));
            if (line.rfind(form, 0) != 0) continue;
            const std::string verb = line.substr(form.size(), line.find(' ', form.size()) - form.size());
            if (std::find(verbs.begin(), verbs.end(), verb) == verbs.end()) verbs.push_back(verb);
        }
        return verbs;
    }
};

TEST_F(OptionsCliTest, EveryVerbRefusesAnUnknownOption) {
    const std::vector<std::string> groups = Groups();
    ASSERT_GE(groups.size(), 23u);
    size_t verbs = 0;
    for (const std::string& group : groups) {
        const std::vector<std::string> groupVerbs = Verbs(group);
        EXPECT_FALSE(groupVerbs.empty()) << group;
        for (const std::string& verb : groupVerbs) {
            ++verbs;
            // With the words the verb takes and without them, the option
            // before them and after them: the option is what is refused.
            for (const std::string& args : {group + " " + verb + " --frobnicate",
                                            group + " " + verb + " Office " + Quote(File("x")) + " 1 2 --frobnicate",
                                            group + " --frobnicate " + verb + " Office"}) {
                SCOPED_TRACE(args);
                const CliRun r = Vdlx(args);
                EXPECT_EQ(r.status, 2);
                EXPECT_EQ(r.out, "");
                EXPECT_EQ(r.err, "vdlx: " + group + " " + verb + ": unknown option '--frobnicate'\n");
            }
        }
    }
    EXPECT_GE(verbs, 58u);
    // Refused before the machine directory was even made.
    EXPECT_FALSE(fs::exists(machine_));
}

// An option of another verb of the group is unknown to this one; a value that
// is an option word, or none at the end, is a missing value.
TEST_F(OptionsCliTest, OptionsBelongToTheirVerbAndTakeTheirValues) {
    ExpectErrors(
        {
            {"devmode merge P " + Quote(File("dm.bin")) + " --hex", "vdlx: devmode merge: unknown option '--hex'\n"},
            {"devmode show P --default2", "vdlx: devmode show: unknown option '--default2'\n"},
            {"stream dump " + Quote(File("j.vdlx")) + " --dpi 100", "vdlx: stream dump: unknown option '--dpi'\n"},
            {"printer list --model " + Quote(File("m")), "vdlx: printer list: unknown option '--model'\n"},
            {"setting load P C:\\x.rst --set dmCopies=2", "vdlx: setting load: unknown option '--set'\n"},
            {"print job P --out", "vdlx: print job: --out needs a value\n"},
            {"print job P --out --test-page", "vdlx: print job: --out needs a value\n"},
            {"stream render " + Quote(File("j.vdlx")) + " --page --dpi 100", "vdlx: stream render: --page needs a value\n"},
            {"chapter add P 3 --tray --print on", "vdlx: chapter add: --tray needs a value\n"},
            {"docprops call P --in", "vdlx: docprops call: --in needs a value\n"},
            {"model compile " + Quote(File("M.VDL")) + " --out", "vdlx: model compile: --out needs a value\n"},
            {"engine job Corvel.dll --pages", "vdlx: engine job: --pages needs a value\n"},
            {"api set P Copies 2 --revision", "vdlx: api set: --revision needs a value\n"},
            // --machine, which every command takes, the same way.
            {"printer list --machine", "vdlx: printer list: --machine needs a directory\n"},
            {"printer list --machine --json", "vdlx: printer list: --machine needs a directory\n"},
            {"stream dump " + Quote(File("j.vdlx")) + " --machine", "vdlx: stream dump: --machine needs a directory\n"},
        },
        2);
    EXPECT_FALSE(fs::exists(machine_));
}

// A mistyped option of a print job writes no job stream and leaves the file
// of that name as it was; a mistyped option of devmode show does not show
// the stored device mode instead of the defaults.
TEST_F(OptionsCliTest, AMistypedOptionDoesNothing) {
    const std::string office = Quote("VDLX Office");
    const CliRun add = Vdlx("printer add " + office + " --model " + Quote(testsupport::SampleModel()));
    ASSERT_EQ(add.status, 0) << add.err;
    const std::string job = File("x.vdlx");
    CliRun r = Vdlx("print job " + office + " --test-pag --out " + Quote(job));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vdlx: print job: unknown option '--test-pag'\n");
    EXPECT_FALSE(fs::exists(job));
    EXPECT_FALSE(fs::exists(File("job.vdlx")));

    testsupport::Spill(job, "kept");
    r = Vdlx("print job " + office + " --out " + Quote(job) + " --page 2");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "vdlx: print job: unknown option '--page'\n");
    EXPECT_EQ(testsupport::Slurp(job), "kept");

    r = Vdlx("devmode show " + office + " --defualt --out " + Quote(File("dm.bin")));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vdlx: devmode show: unknown option '--defualt'\n");
    EXPECT_FALSE(fs::exists(File("dm.bin")));
}

}  // namespace
