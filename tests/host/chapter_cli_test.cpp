// vdlx chapter: chapter points added as text are kept in the printer's data
// initialisation file and listed back, refusals leave the list unchanged,
// and bad page lists and options get one-line errors.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::CliRun;
using testsupport::Has;
using testsupport::Quote;

// Fixture for the chapter tests: each test starts with a printer named Office made from the sample
// model, so every chapter command below has a printer to act on.
class ChapterCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        // The base SetUp runs first, so Vdlx has its machine before the printer is added; an
        // ASSERT failure here ends the test before its body runs.
        CliTest::SetUp();
        CliRun add = Vdlx("printer add Office --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(add.status, 0) << add.err;
    }
};

TEST_F(ChapterCli, AddedPointsAreKeptAndListed) {
    // A limit comes first: with no limit set, the printer takes no chapter points at all (see
    // NoChapterPointsWithoutALimit).
    CliRun limits = Vdlx("chapter limits Office 4 2");
    ASSERT_EQ(limits.status, 0) << limits.err;
    EXPECT_EQ(limits.out, "limits       4 chapter points, 2 trays\n");

    CliRun add = Vdlx("chapter add Office 9,3 --tray 2");
    ASSERT_EQ(add.status, 0) << add.err;
    // The add reports the count of points before and after: "9,3" is two copy points, so 0 -> 2.
    EXPECT_EQ(add.out, "chapter points: 0 -> 2\n");
    CliRun range = Vdlx("chapter add Office 4-6 --kind range --tray 3 --print duplex");
    ASSERT_EQ(range.status, 0) << range.err;
    CliRun brk = Vdlx("chapter add Office 12 --kind break");
    ASSERT_EQ(brk.status, 0) << brk.err;

    CliRun list = Vdlx("chapter list Office");
    ASSERT_EQ(list.status, 0) << list.err;
    // Points are listed in page order, not the order they were added (3 before 4 before 9); copy
    // is the default kind and on the default print setting, and a break shows neither tray nor
    // print.
    EXPECT_EQ(list.out,
              "limits       4 chapter points, 2 trays\n"
              "chapter points: 4\n"
              "  page 3: copy, tray 2, print on\n"
              "  page 4: range 4-6, tray 3, print duplex\n"
              "  page 9: copy, tray 2, print on\n"
              "  page 12: break\n");

    CliRun clear = Vdlx("chapter clear Office");
    ASSERT_EQ(clear.status, 0) << clear.err;
    // Clearing empties the points but keeps the limits, which the list still shows.
    EXPECT_EQ(clear.out, "chapter points: 4 -> 0\n");
    EXPECT_EQ(Vdlx("chapter list Office").out, "limits       4 chapter points, 2 trays\nchapter points: 0\n");
}

// The printer's chapter points reach the job: with chapters on, the job's
// start carries the chapter switch and a page number and kind line for each
// point, which the stream dump reads back.
TEST_F(ChapterCli, ChapterPointsReachThePrintedJob) {
    // A limit of 10 points leaves room for the three breaks added next.
    ASSERT_EQ(Vdlx("chapter limits Office 10 3").status, 0);
    ASSERT_EQ(Vdlx("chapter add Office 3,5,6 --kind break").status, 0);
    const std::string job = Quote(File("job.vdlx"));
    // rdmFuncSelectChapter=1 turns chapters on for this job only; the printer's points are read
    // from its stored list.
    CliRun print = Vdlx("print job Office --pages 6 --set rdmFuncSelectChapter=1 --out " + job);
    ASSERT_EQ(print.status, 0) << print.err;
    CliRun dump = Vdlx("stream dump " + job);
    ASSERT_EQ(dump.status, 0) << dump.err;
    // Points are numbered 1 to 3 in page order, and only break points carry a CHAPTERPAGEn = BREAK
    // line.
    for (const char* line : {"(CHAPTER = ON)", "(CHAPTERPAGENUMBER1 = 3)", "(CHAPTERPAGE1 = BREAK)",
                             "(CHAPTERPAGENUMBER2 = 5)", "(CHAPTERPAGENUMBER3 = 6)", "(CHAPTERPAGE3 = BREAK)"})
        EXPECT_TRUE(Has(dump.out, line)) << line << "\n" << dump.out;
    // Three points were added, so a fourth number must not appear.
    EXPECT_FALSE(Has(dump.out, "CHAPTERPAGENUMBER4"));
    // Chapters off: no chapter lines at all.
    print = Vdlx("print job Office --pages 6 --out " + job);
    ASSERT_EQ(print.status, 0) << print.err;
    EXPECT_FALSE(Has(Vdlx("stream dump " + job).out, "CHAPTER"));
}

TEST_F(ChapterCli, RefusedMergesLeaveTheListUnchanged) {
    // ChapterMax 2 and ChapterTrayMax 1, with one range 5-9 on tray 2 already in the list, so each
    // case below breaks exactly one rule.
    ASSERT_EQ(Vdlx("chapter limits Office 2 1").status, 0);
    ASSERT_EQ(Vdlx("chapter add Office 5-9 --kind range --tray 2").status, 0);
    const std::string before = Vdlx("chapter list Office").out;
    // The chapter dialog's warnings.
    ExpectErrors({
        {"chapter add Office 7-12 --kind range --tray 2",
         "vdlx: chapter add: refused: the pages overlap a page range of the list; the list is unchanged\n"},
        {"chapter add Office 6 --tray 2",
         "vdlx: chapter add: refused: the pages overlap a page range of the list; the list is unchanged\n"},
        {"chapter add Office 1,2 --tray 2",
         "vdlx: chapter add: refused: more chapter points than the printer takes (ChapterMax 2); the list is "
         "unchanged\n"},
        {"chapter add Office 1-3 --tray 2",
         "vdlx: chapter add: '1-3': more chapter points than the printer takes (ChapterMax 2)\n"},
        {"chapter add Office 20 --tray 3",
         "vdlx: chapter add: refused: the chapters would use more trays than the printer takes (ChapterTrayMax 1); "
         "the list is unchanged\n"},
    });
    // Every refusal leaves the list exactly as it was, compared byte for byte.
    EXPECT_EQ(Vdlx("chapter list Office").out, before);
}

// A range around a point of the list is refused naming the point, not a
// range the list does not have.
TEST_F(ChapterCli, ARangeAroundAPointSaysItHoldsThePoint) {
    ASSERT_EQ(Vdlx("chapter limits Office 8 2").status, 0);
    // Three copy points and a break at 20, so that each range tried below either holds one of them
    // or holds none.
    ASSERT_EQ(Vdlx("chapter add Office 3,6,12").status, 0);
    ASSERT_EQ(Vdlx("chapter add Office 20 --kind break").status, 0);
    const std::string before = Vdlx("chapter list Office").out;
    // 5-9 holds copy point 6 and 18-25 holds break point 20; in both cases the message names the
    // point rather than a range.
    ExpectErrors({
        {"chapter add Office 5-9 --kind range",
         "vdlx: chapter add: refused: the page range holds a copy or break point of the list; the list is "
         "unchanged\n"},
        {"chapter add Office 18-25 --kind range",
         "vdlx: chapter add: refused: the page range holds a copy or break point of the list; the list is "
         "unchanged\n"},
    });
    EXPECT_EQ(Vdlx("chapter list Office").out, before);
    // 7-11 holds none of 3, 6, 12 or 20, so it is accepted: a range is refused only for a point it
    // holds.
    ASSERT_EQ(Vdlx("chapter add Office 7-11 --kind range").status, 0);
}

TEST_F(ChapterCli, NoChapterPointsWithoutALimit) {
    // No limits were set in this test, so ChapterMax is 0 and even a single point is refused.
    ExpectErrors({{"chapter add Office 3",
                   "vdlx: chapter add: the printer allows no chapter points (ChapterMax is 0; set it with vdlx "
                   "chapter limits)\n"}});
}

// The page list is read as the chapter dialog reads what the user types:
// repeated pages count once, a range given backwards is the same range, a
// range adds each of its pages (or, for range points, is one range), and a
// comma at the very end is ignored.
TEST_F(ChapterCli, PagesAreTakenAsTheChapterDialogTakesThem) {
    // Limits of 10 points and 2 trays leave room for all seven points the cases add.
    ASSERT_EQ(Vdlx("chapter limits Office 10 2").status, 0);
    struct Case {
        std::string args, added;
    } const cases[] = {
        {"5,3,3 --tray 2", "0 -> 2"},
        {"9-7 --tray 2", "2 -> 5"},
        {"12-14 --kind range --tray 2", "5 -> 6"},
        {"20, --kind break", "6 -> 7"},
    };
    for (const Case& c : cases) {
        CliRun add = Vdlx("chapter add Office " + c.args);
        ASSERT_EQ(add.status, 0) << c.args << ": " << add.err;
        EXPECT_EQ(add.out, "chapter points: " + c.added + "\n") << c.args;
    }
    EXPECT_EQ(Vdlx("chapter list Office").out,
              "limits       10 chapter points, 2 trays\n"
              "chapter points: 7\n"
              "  page 3: copy, tray 2, print on\n"
              "  page 5: copy, tray 2, print on\n"
              "  page 7: copy, tray 2, print on\n"
              "  page 8: copy, tray 2, print on\n"
              "  page 9: copy, tray 2, print on\n"
              "  page 12: range 12-14, tray 2, print on\n"
              "  page 20: break\n");
}

TEST_F(ChapterCli, BadInputGivesOneLineErrors) {
    // The chapter dialog's warnings.
    const std::string pages = "pages are numbers from 1 to 30000, separated by commas, and a range is first-last";
    const std::string characters = "a page list holds only digits, commas and hyphens";
    ASSERT_EQ(Vdlx("chapter limits Office 4 2").status, 0);
    const std::string usage =
        "vdlx: chapter: usage: vdlx chapter list PRINTER [--json] | vdlx chapter add PRINTER PAGES [--kind copy|break|range] "
        "[--tray N] [--print off|on|duplex] | vdlx chapter clear PRINTER | vdlx chapter limits PRINTER MAX "
        "TRAYMAX\n";
    // A missing page list is a usage error, checked with status 2 apart from the value errors
    // below.
    ExpectErrors({{"chapter add Office", "vdlx: chapter add: usage: vdlx chapter add PRINTER PAGES [--kind copy|break|range] "
                                        "[--tray N] [--print off|on|duplex]\n"}},
                 2);
    // "-3", "3-" and "3,,5" hold only allowed characters but do not form a page list, so they get
    // the pages message, not the characters one; "," names no page because its trailing comma is
    // ignored and nothing is left.
    ExpectErrors({
        {"chapter add Office 0", "vdlx: chapter add: '0': " + pages + "\n"},
        {"chapter add Office 40000", "vdlx: chapter add: '40000': " + pages + "\n"},
        {"chapter add Office 65536", "vdlx: chapter add: '65536': " + pages + "\n"},
        {"chapter add Office x", "vdlx: chapter add: 'x': " + characters + "\n"},
        {"chapter add Office -3", "vdlx: chapter add: '-3': " + pages + "\n"},
        {"chapter add Office 3-", "vdlx: chapter add: '3-': " + pages + "\n"},
        {"chapter add Office 3,,5", "vdlx: chapter add: '3,,5': " + pages + "\n"},
        {"chapter add Office 4-99999 --kind range", "vdlx: chapter add: '4-99999': " + pages + "\n"},
        {"chapter add Office 4-x --kind range", "vdlx: chapter add: '4-x': " + characters + "\n"},
        {"chapter add Office ,", "vdlx: chapter add: the page list ',' names no page\n"},
        {"chapter add Office 3 --kind cover", "vdlx: chapter add: --kind must be copy, break or range, not 'cover'\n"},
        {"chapter add Office 3 --print twice", "vdlx: chapter add: --print must be off, on or duplex, not 'twice'\n"},
        {"chapter add Office 3 --tray -1",
         "vdlx: chapter add: --tray must be a paper-source number from 0 to 32767, not '-1'\n"},
        {"chapter limits Office -1 2", "vdlx: chapter limits: MAX must be a number from 0 to 32767, not '-1'\n"},
        {"chapter limits Office 4 40", "vdlx: chapter limits: TRAYMAX must be a number from 0 to 32, not '40'\n"},
        {"chapter list Nobody", "vdlx: chapter list: printer 'Nobody' not found\n"},
    });
    // An unknown subcommand and an extra word after list are also usage errors with status 2.
    ExpectErrors({{"chapter show Office", "vdlx: chapter: unknown subcommand 'show'\n"}, {"chapter list Office extra", "vdlx: chapter list: usage: vdlx chapter list PRINTER [--json]\n"}}, 2);
    // Unknown options and an option missing its value are reported with status 2, as usage errors
    // are.
    ExpectErrors(
        {
            {"chapter", usage},
            {"chapter clear Office --json", "vdlx: chapter clear: unknown option '--json'\n"},
            {"chapter add Office 3 --tray", "vdlx: chapter add: --tray needs a value\n"},
            {"chapter add Office 3 --size 4", "vdlx: chapter add: unknown option '--size'\n"},
            {"chapter clear Office --all", "vdlx: chapter clear: unknown option '--all'\n"},
        },
        2);
}

}  // namespace
