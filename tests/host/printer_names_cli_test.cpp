// Printers whose names the ANSI code page (Windows-1252 on the test machine)
// cannot hold: the fuller sample installed under such names keeps its
// delivered presets and chapter limits, a preset saved is listed again, each
// printer has one section of the data file, and two names that differ only
// outside the code page keep two. A name the code page holds keeps its
// section as it was.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::CliRun;
using testsupport::Has;
using testsupport::Quote;

class PrinterNamesCli : public testsupport::CliTest {
protected:
    // How many lines of the data file are exactly header.
    int HeaderLines(const std::string& header) const {
        const std::string text = testsupport::Slurp(machine_ + "/drive_c/_vdlx/Marlit.ini");
        int count = 0;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line == header) ++count;
            at = end + 1;
        }
        return count;
    }
};

TEST_F(PrinterNamesCli, EveryNameKeepsItsDataInOneSectionOfItsOwn) {
    // The printer's name (UTF-8 at the terminal) and its section as the data
    // file holds it, worked out by hand: Windows-1252 holds "Ü" (byte DC);
    // every other character outside ASCII stands as "\u" and its UTF-16 unit.
    struct Case {
        std::string printer, stored;
    } const cases[] = {
        {"PR \u2713", "PR \\u2713"},
        {"PR \u2717", "PR \\u2717"},
        {"PR \u00DC", "PR \xDC"},
        {"\u041F\u0440\u0438\u043D\u0442\u0435\u0440", "\\u041F\\u0440\\u0438\\u043D\\u0442\\u0435\\u0440"},
        {"\u6253\u5370\u673A 2", "\\u6253\\u5370\\u673A 2"},
    };
    const std::string fixtures = testsupport::FixturesDir();
    for (const Case& c : cases) {
        const CliRun r = Vdlx("printer add " + Quote(c.printer) + " --model " +
                              Quote(fixtures + "/models/VDLXPR1.VDL") + " --package " +
                              Quote(fixtures + "/install/VDLXPR1"));
        ASSERT_EQ(r.status, 0) << c.printer << ": " << r.err;
    }
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        CliRun r = Vdlx("preset list " + Quote(c.printer));
        EXPECT_TRUE(Has(r.out, "presets of " + c.printer + ": 4\n")) << r.out;
        EXPECT_TRUE(Has(r.out, "  3   Black and white ")) << r.out;
        r = Vdlx("chapter list " + Quote(c.printer));
        EXPECT_TRUE(Has(r.out, "limits       30 chapter points, 3 trays\n")) << r.out;
        r = Vdlx("preset save " + Quote(c.printer) + " 'Mine " + std::to_string(++i) + "'");
        EXPECT_EQ(r.status, 0) << r.err;
    }
    i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        // Its own preset and no other printer's.
        const CliRun r = Vdlx("preset list " + Quote(c.printer));
        EXPECT_TRUE(Has(r.out, "presets of " + c.printer + ": 5\n")) << r.out;
        EXPECT_TRUE(Has(r.out, "  4   Mine " + std::to_string(++i) + " ")) << r.out;
        EXPECT_EQ(HeaderLines("[" + c.stored + "]"), 1);
    }
    EXPECT_EQ(HeaderLines("[PR ?]"), 0);

    // The driver's delete event removes the printer's own section only.
    ASSERT_EQ(Vdlx("printer delete " + Quote(cases[0].printer)).status, 0);
    EXPECT_EQ(HeaderLines("[" + cases[0].stored + "]"), 0);
    EXPECT_EQ(HeaderLines("[" + cases[1].stored + "]"), 1);
    EXPECT_TRUE(Has(Vdlx("preset list " + Quote(cases[1].printer)).out, "presets of " + cases[1].printer + ": 5\n"));
}

}  // namespace
