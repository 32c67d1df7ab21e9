// The documents under docs/ that name things of the tree stay true to it:
// every command docs/host-tool.md names answers 'vdlx GROUP VERB --help'
// with its form, and docs/wine-differences.md lists exactly the tests that
// are skipped on Wine or take Wine's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::CliRun;
using testsupport::Has;
using testsupport::RunVdlx;
using testsupport::Slurp;

fs::path SourceDir() { return fs::path(testsupport::FixturesDir()).parent_path(); }

// --- docs/host-tool.md ------------------------------------------------------

// The groups 'vdlx --help' lists.
std::set<std::string> Groups() {
    const CliRun help = RunVdlx("--help");
    std::set<std::string> groups;
    std::istringstream lines(help.out.substr(help.out.find("commands:\n") + 10));
    std::string line;
    while (std::getline(lines, line) && line.rfind("  ", 0) == 0) groups.insert(line.substr(2, line.find(' ', 2) - 2));
    return groups;
}

// A command a document names: its group and a verb ("" when it names the
// group alone, or the group with an option).
struct NamedCommand {
    std::string group, verb;
    bool operator<(const NamedCommand& o) const { return std::tie(group, verb) < std::tie(o.group, o.verb); }
    bool operator==(const NamedCommand& o) const { return group == o.group && verb == o.verb; }
};

// Every code span of TEXT whose first word is a group names a command; its
// second word, unless an option or an optional part, is one verb or several
// joined with '/' or '|' ("printer add/list", "lock set\|clear\|show" in a
// table). A span may run over a line break.
std::vector<NamedCommand> NamedCommands(const std::string& text, const std::set<std::string>& groups) {
    std::set<NamedCommand> found;
    static const std::regex span("`([^`]+)`");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), span); it != std::sregex_iterator(); ++it) {
        std::string code = (*it)[1].str();
        code = std::regex_replace(code, std::regex("\\\\\\|"), "|");
        code = std::regex_replace(code, std::regex("([/|])\\s*\\n\\s*"), "$1");
        std::istringstream words(code);
        std::string group, second;
        words >> group >> second;
        if (!groups.count(group)) continue;
        if (second.empty() || second[0] == '-' || second[0] == '[') {
            found.insert({group, ""});
            continue;
        }
        std::string verb;
        for (std::istringstream verbs(std::regex_replace(second, std::regex("[/|]"), " ")); verbs >> verb;)
            found.insert({group, verb});
    }
    return {found.begin(), found.end()};
}

TEST(HostToolDoc, CommandsAreReadFromCodeSpans) {
    const std::set<std::string> groups = {"printer", "lock", "caps", "install"};
    const std::vector<NamedCommand> expect = {
        {"caps", ""},           {"install", "PRINTER"}, {"lock", "clear"},    {"lock", "set"},
        {"lock", "show"},       {"printer", "add"},     {"printer", "event"}, {"printer", "list"},
        {"printer", "rename"},
    };
    EXPECT_EQ(NamedCommands("`printer add/list` and `printer rename/\n  event`, `lock set\\|clear\\|show "
                            "PRINTER [GROUP]`, `caps --spooler`, `install PRINTER --ini FILE`, `ui64/`, "
                            "`printers`",
                            groups),
              expect);
}

// Each command the page names shows its form: 'vdlx GROUP VERB --help'
// succeeds and its usage holds "vdlx GROUP VERB".
TEST(HostToolDoc, EveryCommandItNamesShowsItsUsage) {
    const std::string doc = Slurp((SourceDir() / "docs" / "host-tool.md").string());
    ASSERT_FALSE(doc.empty());
    const std::set<std::string> groups = Groups();
    ASSERT_GT(groups.size(), 10u);
    // A table row's first cell names a command: its group must be one.
    static const std::regex firstCell("^\\| `(\\S+)[^`]*`", std::regex::multiline);
    int rows = 0;
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), firstCell); it != std::sregex_iterator(); ++it, ++rows)
        EXPECT_TRUE(groups.count((*it)[1].str())) << "docs/host-tool.md: no group '" << (*it)[1] << "' in "
                                                  << (*it)[0];
    EXPECT_GT(rows, 20);
    const std::vector<NamedCommand> commands = NamedCommands(doc, groups);
    ASSERT_GT(commands.size(), 30u) << "docs/host-tool.md names too few commands to be its command table";
    for (const NamedCommand& c : commands) {
        const std::string named = c.group + (c.verb.empty() ? "" : " " + c.verb);
        const CliRun r = RunVdlx(named + " --help");
        EXPECT_EQ(r.status, 0) << "vdlx " << named << " --help: " << r.err;
        if (c.verb.empty()) continue;
        const std::string form = "vdlx " + named;
        const size_t at = r.out.find(form);
        const bool whole = at != std::string::npos &&
                           (at + form.size() == r.out.size() || r.out[at + form.size()] == ' ' ||
                            r.out[at + form.size()] == '\n');
        EXPECT_TRUE(whole) << "docs/host-tool.md names '" << named << "', which 'vdlx " << c.group
                           << " --help' does not show:\n"
                           << r.out;
    }
}

// --- docs/wine-differences.md -----------------------------------------------

// A test that is skipped on Wine (VDLX_SKIP_ON_WINE) or takes Wine's answer
// (a branch on OnWine()): the test named by the last TEST line before the
// mark in its file.
std::set<std::string> WineMarkedTests(const std::map<std::string, std::string>& sources) {
    static const std::regex test("^\\s*TEST(_F|_P)?\\(\\s*(\\w+)\\s*,\\s*(\\w+)\\s*\\)", std::regex::multiline);
    static const std::regex mark("VDLX_SKIP_ON_WINE\\(|OnWine\\(\\)");
    std::set<std::string> marked;
    for (const auto& [name, text] : sources) {
        std::vector<std::pair<size_t, std::string>> tests;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), test); it != std::sregex_iterator(); ++it)
            tests.push_back({size_t(it->position()), (*it)[2].str() + "." + (*it)[3].str()});
        for (auto it = std::sregex_iterator(text.begin(), text.end(), mark); it != std::sregex_iterator(); ++it) {
            const size_t at = size_t(it->position());
            std::string owner;
            for (const auto& [start, testName] : tests)
                if (start < at) owner = testName;
            if (!owner.empty()) marked.insert(owner);
        }
    }
    return marked;
}

// The tests the page's table lists: the first code span of each row.
std::set<std::string> ListedTests(const std::string& doc) {
    static const std::regex row("^\\| `([A-Za-z0-9_]+\\.[A-Za-z0-9_]+)` \\|", std::regex::multiline);
    std::set<std::string> listed;
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), row); it != std::sregex_iterator(); ++it)
        listed.insert((*it)[1].str());
    return listed;
}

// The names in A that B lacks, one a line.
std::string Missing(const std::set<std::string>& a, const std::set<std::string>& b) {
    std::string out;
    for (const std::string& name : a)
        if (!b.count(name)) out += "  " + name + "\n";
    return out;
}

// What the scan sees: a skip and an accepted answer mark their own test
// (the last TEST before them), a mark before any test or in a helper header
// marks none, and the table's rows are read by their first code span.
TEST(WineDifferencesDoc, MarksBelongToTheTestBeforeThem) {
    const std::map<std::string, std::string> sources = {
        {"a_test.cpp",
         "#define VDLX_SKIP_ON_WINE(reason) x\n"
         "TEST_F(RegistryTest, Plain) {\n  EXPECT_TRUE(true);\n}\n"
         "TEST_F(RegistryTest, Skipped) {\n    VDLX_SKIP_ON_WINE(\"why\");\n}\n"
         "TEST(Other, Accepts) {\n    if (testsupport::OnWine()) x = 1;\n}\n"},
        {"b_test.cpp", "TEST_P(Sheet, AlsoSkipped) {\n  VDLX_SKIP_ON_WINE(\"why\");\n}\n"},
        {"support.h", "bool OnWine();\n"},
    };
    EXPECT_EQ(WineMarkedTests(sources),
              (std::set<std::string>{"Other.Accepts", "RegistryTest.Skipped", "Sheet.AlsoSkipped"}));
    EXPECT_EQ(ListedTests("| test | Wine |\n|---|---|\n| `A.B` | x |\n| `C.D` | `E.F` |\nsee `G.H`\n"),
              (std::set<std::string>{"A.B", "C.D"}));
}

// The page lists every test the sources mark, and no other: a row removed,
// a test marked without its row or a row of a test that no longer has its
// mark fails here.
TEST(WineDifferencesDoc, ListsExactlyTheTestsThatSkipOrAcceptWine) {
    const std::string doc = Slurp((SourceDir() / "docs" / "wine-differences.md").string());
    ASSERT_FALSE(doc.empty());
    std::map<std::string, std::string> sources;
    for (const auto& entry : fs::recursive_directory_iterator(SourceDir() / "tests")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        if (entry.path().parent_path().filename() == "support") continue;  // the mark's own definition
        if (entry.path().filename() == "docs_test.cpp") continue;          // this file's examples
        sources[entry.path().string()] = Slurp(entry.path().string());
    }
    const std::set<std::string> marked = WineMarkedTests(sources);
    const std::set<std::string> listed = ListedTests(doc);
    ASSERT_GT(marked.size(), 20u);
    EXPECT_EQ(Missing(marked, listed), "") << "tests that skip or accept Wine's answer, missing from "
                                              "docs/wine-differences.md";
    EXPECT_EQ(Missing(listed, marked), "") << "rows of docs/wine-differences.md whose test neither skips "
                                              "nor accepts Wine's answer (or no longer exists)";
}

}  // namespace
