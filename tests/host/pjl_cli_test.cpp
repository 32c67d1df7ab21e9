// vdlx pjl: the host tool loads Vimbar.dll from the printer-driver directory
// and drives the option-command interface as an outside program does.
#include <gtest/gtest.h>

#include <string>

#include "host/text.h"
#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::CliRun;
using testsupport::Has;
using testsupport::Quote;

// PjlCli installs the printer Office from the sample model before each test and writes base.txt, a
// base block of six "@PJL SET NAME = VALUE" lines, each ending in a space and CR LF, that the
// apply tests read.
class PjlCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        CliRun add = Vdlx("printer add Office --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(add.status, 0) << add.err;
        // The first four lines are the variables a base must set (see RejectedBases); STAPLE and
        // MEDIATYPE are extra ones, so the tests can see which ones the session takes and which it
        // answers.
        testsupport::Spill(File("base.txt"),
                           "@PJL SET APLPAGESIZE = A4 \r\n@PJL SET APLPAGELAYOUT = PORTRAIT \r\n"
                           "@PJL SET PAPER = SAME \r\n@PJL SET TRAY = TRAY1 \r\n@PJL SET STAPLE = TOP2 \r\n"
                           "@PJL SET MEDIATYPE = PLAIN \r\n");
    }
};

// The sample has no finisher: the base's staple (TOP2) is not applied, and
// the base answers with the staple in force at once.
TEST_F(PjlCli, BaseAndTwoUpdates) {
    // The first update has no CR LF and the second ends in " \r\n"; the shell's single quotes pass
    // the CR LF through as bytes. Both are shown ending in "\r\n", so the tool adds CR LF to a
    // line given without it.
    CliRun r = Vdlx("pjl apply Office --base " + Quote(File("base.txt")) +
                    " --update '@PJL SET MEDIATYPE = TRANSPARENCY' --update '@PJL SET APLPAGELAYOUT = LANDSCAPE \r\n'"
                    " --query APLPAGELAYOUT");
    ASSERT_EQ(r.status, 0) << r.err;
    // The base is answered with result 1 and a change list holding STAPLE = OFF, the staple in
    // force. Both updates give result 0. "base now" keeps the base's order, replaces values where
    // they stand, and writes each line as "NAME = VALUE \r\n" whatever spacing the update used.
    EXPECT_EQ(r.out,
              "base: result 1 (change list ready)\n"
              "changes:\n"
              "  @PJL SET STAPLE = OFF \\r\\n\n"
              "update @PJL SET MEDIATYPE = TRANSPARENCY\\r\\n: result 0 (nothing to report)\n"
              "update @PJL SET APLPAGELAYOUT = LANDSCAPE \\r\\n: result 0 (nothing to report)\n"
              "query APLPAGELAYOUT: values PORTRAIT, LANDSCAPE; changeable now PORTRAIT, LANDSCAPE\n"
              "base now:\n"
              "  @PJL SET APLPAGESIZE = A4 \\r\\n\n"
              "  @PJL SET APLPAGELAYOUT = LANDSCAPE \\r\\n\n"
              "  @PJL SET PAPER = SAME \\r\\n\n"
              "  @PJL SET TRAY = TRAY1 \\r\\n\n"
              "  @PJL SET STAPLE = OFF \\r\\n\n"
              "  @PJL SET MEDIATYPE = TRANSPARENCY \\r\\n\n");
}

// A line without spaces around "=" is not a failure of the tool: the exit status stays 0 and the
// interface's result -1 is printed for that update alone.
TEST_F(PjlCli, MalformedUpdateIsAResult) {
    CliRun r = Vdlx("pjl apply Office --base " + Quote(File("base.txt")) + " --update '@PJL SET COPIES=2'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "update @PJL SET COPIES=2\\r\\n: result -1 (malformed line or error)\n")) << r.out;
}

// Each variable is padded to a fixed column and followed by its kind (option, command or value)
// and its choices. A numeric range is shown as "low..high (page step N)".
TEST_F(PjlCli, OptionsOfTheInstalledPrinter) {
    CliRun r = Vdlx("pjl options Office");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "TRAY               option: ALL, TRAY1, MANUAL\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "STAPLE             option: OFF\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "APLPAGELAYOUT      command: PORTRAIT, LANDSCAPE\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "FORCEFEED          command: SEF, LEF, ALL\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "COPIES             command: 1..999 (page step 0)\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "TRAYPAPERORIENT1   value: PORTRAIT\n")) << r.out;
}

// A base whose line ends in LF alone is malformed; one that is well formed but fails the session's
// rules is rejected. Both exit with status 1 and print nothing on standard output.
TEST_F(PjlCli, RejectedBases) {
    testsupport::Spill(File("lf.txt"), "@PJL SET APLPAGESIZE = A4\n");
    CliRun r = Vdlx("pjl apply Office --base " + Quote(File("lf.txt")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vdlx: pjl apply: the base block holds a malformed line (each is \"@PJL SET NAME = VALUE\" ending in CR LF)\n");
    // This line ends in CR LF and so passes the line check, but it sets only APLPAGESIZE. The base
    // is rejected for the three required variables it lacks.
    testsupport::Spill(File("short.txt"), "@PJL SET APLPAGESIZE = A4\r\n");
    r = Vdlx("pjl apply Office --base " + Quote(File("short.txt")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vdlx: pjl apply: the base block was rejected (it must set APLPAGESIZE, APLPAGELAYOUT, PAPER and TRAY, "
                     "and no variable twice)\n");
    // Every required variable is present here, but TRAY is set twice, which gets the same
    // rejection.
    testsupport::Spill(File("twice.txt"),
                       "@PJL SET APLPAGESIZE = A4 \r\n@PJL SET APLPAGELAYOUT = PORTRAIT \r\n@PJL SET PAPER = SAME \r\n"
                       "@PJL SET TRAY = TRAY1 \r\n@PJL SET TRAY = MANUAL \r\n");
    r = Vdlx("pjl apply Office --base " + Quote(File("twice.txt")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vdlx: pjl apply: the base block was rejected (it must set APLPAGESIZE, APLPAGELAYOUT, PAPER and TRAY, "
                     "and no variable twice)\n");
    // So with updates and queries: none is tried once the base is refused.
    r = Vdlx("pjl apply Office --base " + Quote(File("short.txt")) + " --update '@PJL SET COPIES = 2' --query COPIES");
    // Once the base is refused, nothing of the COPIES update or query reaches standard output.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
}

// The sample's copies: a base block that sets them is taken, and an update
// the session's range refuses is answered with the copies in force.
TEST_F(PjlCli, CopiesOfTheSample) {
    // COPIES = 3 lies inside the sample's 1..999, so the base is taken with result 0.
    testsupport::Spill(File("copies.txt"),
                       "@PJL SET APLPAGESIZE = A4 \r\n@PJL SET APLPAGELAYOUT = PORTRAIT \r\n@PJL SET PAPER = SAME \r\n"
                       "@PJL SET TRAY = TRAY1 \r\n@PJL SET COPIES = 3 \r\n");
    // 1000 is one past the top of 1..999. It is answered with result 1 and the copies in force
    // (3), while 12 is taken, so the stored base ends with COPIES = 12.
    CliRun r = Vdlx("pjl apply Office --base " + Quote(File("copies.txt")) +
                    " --update '@PJL SET COPIES = 1000' --update '@PJL SET COPIES = 12' --query COPIES");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "base: result 0 (nothing to report)\n"
              "update @PJL SET COPIES = 1000\\r\\n: result 1 (change list ready)\n"
              "changes:\n"
              "  @PJL SET COPIES = 3 \\r\\n\n"
              "update @PJL SET COPIES = 12\\r\\n: result 0 (nothing to report)\n"
              "query COPIES: values 1..999 (page step 0); changeable now 1..999 (page step 0)\n"
              "base now:\n"
              "  @PJL SET APLPAGESIZE = A4 \\r\\n\n"
              "  @PJL SET APLPAGELAYOUT = PORTRAIT \\r\\n\n"
              "  @PJL SET PAPER = SAME \\r\\n\n"
              "  @PJL SET TRAY = TRAY1 \\r\\n\n"
              "  @PJL SET COPIES = 12 \\r\\n\n");
    // Quote keeps the CR LF inside one word, so a single update carries two lines. That is
    // reported as result -1, and the base keeps COPIES = 3.
    r = Vdlx("pjl apply Office --base " + Quote(File("copies.txt")) +
             " --update " + Quote("@PJL SET COPIES = 5\r\n@PJL SET COPIES = 6"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, ": result -1 (malformed line or error)\nbase now:\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "  @PJL SET COPIES = 3 \\r\\n\n")) << r.out;
}

// A page size the sample does not offer (A6, CUSTOM) is not taken from the
// base: the base answers with the size in force, the stored base holds it,
// and an update to such a size is answered with the size kept.
TEST_F(PjlCli, BaseSizeThePrinterDoesNotOffer) {
    // Neither size is offered by the sample, and each size runs through the same base and updates.
    // SCOPED_TRACE names the size that fails.
    for (const std::string size : {"A6", "CUSTOM"}) {
        SCOPED_TRACE(size);
        testsupport::Spill(File("size.txt"), "@PJL SET APLPAGESIZE = " + size +
                                                 " \r\n@PJL SET APLPAGELAYOUT = PORTRAIT \r\n@PJL SET PAPER = SAME \r\n"
                                                 "@PJL SET TRAY = TRAY1 \r\n");
        // An update back to the refused size is answered again with A4 and result 1. The A3 update
        // is taken, which shows the refused base left the session usable.
        CliRun r = Vdlx("pjl apply Office --base " + Quote(File("size.txt")) + " --update '@PJL SET APLPAGESIZE = " + size +
                        "' --update '@PJL SET APLPAGESIZE = A3'");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out,
                  "base: result 1 (change list ready)\n"
                  "changes:\n"
                  "  @PJL SET APLPAGESIZE = A4 \\r\\n\n"
                  "update @PJL SET APLPAGESIZE = " + size + "\\r\\n: result 1 (change list ready)\n"
                  "changes:\n"
                  "  @PJL SET APLPAGESIZE = A4 \\r\\n\n"
                  "update @PJL SET APLPAGESIZE = A3\\r\\n: result 0 (nothing to report)\n"
                  "base now:\n"
                  "  @PJL SET APLPAGESIZE = A3 \\r\\n\n"
                  "  @PJL SET APLPAGELAYOUT = PORTRAIT \\r\\n\n"
                  "  @PJL SET PAPER = SAME \\r\\n\n"
                  "  @PJL SET TRAY = TRAY1 \\r\\n\n");
    }
}

// The sample's scale factor has no option-command text of its own: its line
// keeps the program's form, stays in the base, and an update outside its
// range (25 to 400 while the scale type is PAPERSCALE) is answered with the
// factor kept.
TEST_F(PjlCli, ScaleFactorOfTheSample) {
    // The scale factor is checked while SCALETYPE is PAPERSCALE. It comes before SCALETYPE in the
    // base, and the expected output keeps that order.
    testsupport::Spill(File("scale.txt"),
                       "@PJL SET APLPAGESIZE = A4 \r\n@PJL SET APLPAGELAYOUT = PORTRAIT \r\n@PJL SET PAPER = SAME \r\n"
                       "@PJL SET TRAY = TRAY1 \r\n@PJL SET PAPERSCALEW = 50 \r\n@PJL SET SCALETYPE = PAPERSCALE \r\n");
    // 401 and 24 lie one step outside 25..400 on each side and are answered with 50, the factor in
    // force. 400, the top end, is taken.
    CliRun r = Vdlx("pjl apply Office --base " + Quote(File("scale.txt")) +
                    " --update '@PJL SET PAPERSCALEW = 401' --update '@PJL SET PAPERSCALEW = 24'"
                    " --update '@PJL SET PAPERSCALEW = 400'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "base: result 0 (nothing to report)\n"
              "update @PJL SET PAPERSCALEW = 401\\r\\n: result 1 (change list ready)\n"
              "changes:\n"
              "  @PJL SET PAPERSCALEW = 50 \\r\\n\n"
              "update @PJL SET PAPERSCALEW = 24\\r\\n: result 1 (change list ready)\n"
              "changes:\n"
              "  @PJL SET PAPERSCALEW = 50 \\r\\n\n"
              "update @PJL SET PAPERSCALEW = 400\\r\\n: result 0 (nothing to report)\n"
              "base now:\n"
              "  @PJL SET APLPAGESIZE = A4 \\r\\n\n"
              "  @PJL SET APLPAGELAYOUT = PORTRAIT \\r\\n\n"
              "  @PJL SET PAPER = SAME \\r\\n\n"
              "  @PJL SET TRAY = TRAY1 \\r\\n\n"
              "  @PJL SET PAPERSCALEW = 400 \\r\\n\n"
              "  @PJL SET SCALETYPE = PAPERSCALE \\r\\n\n");
}

// There are three batches. Usage and option errors expect status 2, the batch of read and open
// failures passes no status, and the last batch expects 2 again.
TEST_F(PjlCli, BadInputGivesOneLineErrors) {
    // The explicit length keeps the trailing zero byte: "@PJL SET TRAY = TRAY1\r\n" is 23
    // characters, and the NUL makes 24. Without the length the string would stop before the zero.
    testsupport::Spill(File("zero.txt"), std::string("@PJL SET TRAY = TRAY1\r\n\0", 24));
    ExpectErrors(
        {
            {"pjl", "vdlx: pjl: usage: vdlx pjl apply PRINTER --base FILE [--update LINE]... [--query NAME]... | vdlx "
                    "pjl options PRINTER [--json]\n"},
            {"pjl options Office --base " + Quote(File("base.txt")), "vdlx: pjl options: unknown option '--base'\n"},
            {"pjl apply Office --base", "vdlx: pjl apply: --base needs a value\n"},
            {"pjl apply Office --base " + Quote(File("base.txt")) + " --update",
             "vdlx: pjl apply: --update needs a value\n"},
            {"pjl apply Office --bogus", "vdlx: pjl apply: unknown option '--bogus'\n"},
        },
        2);
    // A directory given as the base, a base holding a zero byte, and a printer the option-command
    // interface cannot open each give one line naming the file or printer.
    ExpectErrors({
        {"pjl apply Office --base " + Quote(dir_), "vdlx: pjl apply: cannot read base file '" + host::ShownPath(dir_) + "': is a directory\n"},
        {"pjl apply Office --base " + Quote(File("zero.txt")),
         "vdlx: pjl apply: base file '" + host::ShownPath(File("zero.txt")) + "' holds a zero byte\n"},
        {"pjl apply Nobody --base " + Quote(File("base.txt")),
         "vdlx: pjl apply: cannot open printer 'Nobody' through the option-command interface\n"},
        {"pjl options Nobody", "vdlx: pjl options: cannot open printer 'Nobody' through the option-command interface\n"},
    });
    // A word after "pjl" is taken as the subcommand, so Office is refused before --options is
    // looked at. "pjl options" with no printer prints that verb's usage, and "pjl apply" without
    // --base asks for one base file.
    ExpectErrors({{"pjl Office --options", "vdlx: pjl: unknown subcommand 'Office'\n"}, {"pjl options", "vdlx: pjl options: usage: vdlx pjl options PRINTER [--json]\n"}, {"pjl apply Office", "vdlx: pjl apply: give one --base FILE (a block of \"@PJL SET NAME = VALUE\" lines ending in CR LF)\n"}}, 2);
}

}  // namespace
