// Every command group of vdlx shows its usage: 'vdlx GROUP --help' prints it
// and succeeds; a group given no verb answers with its usage on standard
// error and exit status 2, as does every other usage fault of every verb.
#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

using testsupport::CliRun;

class HelpCliTest : public testsupport::CliTest {};

// The groups 'vdlx --help' lists, in its order.
std::vector<std::string> ListedGroups(const std::string& help) {
    std::vector<std::string> groups;
    std::istringstream lines(help.substr(help.find("commands:\n") + 10));
    std::string line;
    while (std::getline(lines, line) && line.rfind("  ", 0) == 0) groups.push_back(line.substr(2, line.find(' ', 2) - 2));
    return groups;
}

// Every registered group is in this table, so that a new one is seen here.
const std::vector<std::string> kGroups = {
    "api",     "caps",    "chapter", "customsize", "device", "devmode", "docprops", "engine",
    "install", "lock",    "machine", "model",      "option", "pjl",     "plugin",   "preset",
    "print",   "printer", "setting", "stamp",      "stream", "symbol",  "ui",
};

TEST_F(HelpCliTest, EveryGroupPrintsItsUsage) {
    const CliRun help = Vdlx("--help");
    ASSERT_EQ(help.status, 0) << help.err;
    ASSERT_EQ(ListedGroups(help.out), kGroups) << help.out;
    for (const std::string& group : kGroups) {
        const CliRun r = Vdlx(group + " --help");
        EXPECT_EQ(r.status, 0) << group;
        EXPECT_EQ(r.out.rfind("usage: vdlx " + group + " ", 0), 0u) << group << ": " << r.out;
        EXPECT_EQ(r.err, "") << group;
        EXPECT_TRUE(!r.out.empty() && r.out.back() == '\n') << group;

        // A verb the group does not have shows no usage.
        const CliRun stray = Vdlx(group + " frobnicate --help");
        EXPECT_EQ(stray.status, 2) << group;
        EXPECT_EQ(stray.out, "") << group;
        EXPECT_EQ(stray.err, "vdlx: " + group + ": unknown verb 'frobnicate' (see 'vdlx " + group + " --help')\n")
            << group;

        const CliRun bare = Vdlx(group);
        EXPECT_EQ(bare.status, 2) << group;  // the wrong words
        EXPECT_EQ(bare.out, "") << group;
        EXPECT_NE(bare.err.find("usage: vdlx " + group + " "), std::string::npos) << group << ": " << bare.err;
    }
}

// A group's synopsis is each form of its usage without the note beside it.
TEST_F(HelpCliTest, BareGroupGivesTheSynopsisOfItsForms) {
    ExpectErrors({
        {"machine", "vdlx: machine: usage: vdlx machine init [DIR] | vdlx machine show\n"},
        {"engine", "vdlx: engine: usage: vdlx engine job DRIVER [--pages N] [--doc NAME] [--job ID] [--install FILE]\n"},
        {"lock", "vdlx: lock: usage: vdlx lock set PRINTER GROUP | vdlx lock clear PRINTER GROUP | "
                 "vdlx lock show PRINTER [GROUP] [--json]\n"},
    },
                 2);
}

// The wrong words of any verb (no printer, an argument too many, a verb or
// command the tool does not have, an option it does not take or without its
// value) exit with status 2 and one line on standard error that names the
// command, before anything is looked up: no printer exists here.
TEST_F(HelpCliTest, EveryUsageFaultExitsTwoWithOneLineNamingItsCommand) {
    const struct {
        const char* args;
        const char* command;  // what the line starts with after "vdlx: "
    } cases[] = {
        {"print job P extra", "print job"},
        {"print job", "print job"},
        {"printer frobnicate", "printer"},
        {"printer add", "printer add"},
        {"printer list extra", "printer list"},
        {"printer delete", "printer delete"},
        {"printer rename P", "printer rename"},
        {"printer event P", "printer event"},
        {"printer properties", "printer properties"},
        {"printer paths", "printer paths"},
        {"printer configure", "printer configure"},
        {"printer configure P extra", "printer configure"},
        {"printer configure P extra --view tabs", "printer configure"},
        {"install scenario P", "install scenario"},
        {"install apply P", "install apply"},
        {"install server-sync P", "install server-sync"},
        {"install frobnicate", "install"},
        {"api status", "api status"},
        {"api set P", "api set"},
        {"api caps P 1 extra", "api caps"},
        {"caps list", "caps list"},
        {"chapter add P", "chapter add"},
        {"customsize add", "customsize add"},
        {"customsize add P Name 100", "customsize add"},
        {"customsize delete P", "customsize delete"},
        {"preset save P", "preset save"},
        {"preset list P extra", "preset list"},
        {"stamp list", "stamp list"},
        {"device query", "device query"},
        {"devmode show", "devmode show"},
        {"docprops call P extra", "docprops call"},
        {"engine job", "engine job"},
        {"lock set P", "lock set"},
        {"machine init a b", "machine init"},
        {"machine show extra", "machine show"},
        {"model check", "model check"},
        {"pjl apply P", "pjl apply"},
        {"plugin list", "plugin list"},
        {"setting show", "setting show"},
        {"setting check P", "setting check"},
        {"symbol show", "symbol show"},
        {"option show", "option show"},
        {"stream dump", "stream dump"},
        {"stream dump a b", "stream dump"},
        {"ui summary P", "ui summary"},
        {"ui preview", "ui preview"},
        {"printer list --bogus", "printer list"},
        {"print job P --pages", "print job"},
        {"print job P --pages 0", "print job"},
        {"frobnicate", "unknown command 'frobnicate'"},
    };
    for (const auto& c : cases) {
        const CliRun r = Vdlx(c.args);
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
        const std::string start = std::string("vdlx: ") + c.command;
        EXPECT_EQ(r.err.rfind(start, 0), 0u) << c.args << ": " << r.err;
        EXPECT_TRUE(r.err.size() > start.size() && (r.err[start.size()] == ':' || r.err[start.size()] == ' '))
            << c.args << ": " << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.args << ": " << r.err;
    }
}

// Every error of a verb starts with the verb's command ("GROUP VERB: "), also
// where the verb's own words name only its group: the verbs that report
// through a helper of their group.
TEST_F(HelpCliTest, EveryErrorOfAVerbNamesItsCommand) {
    const struct {
        std::string args;
        const char* command;
    } cases[] = {
        {"caps list Nobody", "caps list"},
        {"caps list Nobody --spooler", "caps list"},
        {"docprops call Nobody", "docprops call"},
        {"print job Nobody", "print job"},
        {"print job Nobody --copies 0", "print job"},
        {"api status Nobody", "api status"},
        {"api set Nobody Copies 2", "api set"},
        {"api caps Nobody", "api caps"},
        {"pjl apply Nobody --base " + testsupport::Quote(File("missing.txt")), "pjl apply"},
        {"pjl options Nobody", "pjl options"},
        {"install apply Nobody --ini " + testsupport::Quote(File("missing.ini")), "install apply"},
        {"install scenario Nobody C:\\Sets", "install scenario"},
    };
    for (const auto& c : cases) {
        const CliRun r = Vdlx(c.args);
        EXPECT_EQ(r.status, 1) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err.rfind(std::string("vdlx: ") + c.command + ": ", 0), 0u) << c.args << ": " << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.args << ": " << r.err;
    }
}

}  // namespace
