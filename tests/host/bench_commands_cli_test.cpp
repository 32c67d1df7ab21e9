// The vdlx command lines of the printing and render benchmarks
// (bench/print_commands.h), each run once on a small document: a command the
// benchmarks use that the tool no longer takes fails here, not in make bench.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/print_commands.h"
#include "host/stream/png_file.h"
#include "tests/host/cli_fixture.h"

namespace {

using benchcommands::Document;
using testsupport::Quote;

class BenchCommandsCli : public testsupport::CliTest {
protected:
    // vdlx --machine <this test's machine> WORDS, each word quoted.
    testsupport::CliRun Run(const std::vector<std::string>& words) const {
        std::string args;
        for (const std::string& w : words) args += (args.empty() ? "" : " ") + Quote(w);
        return Vdlx(args);
    }
};

TEST_F(BenchCommandsCli, EveryPrintAndRenderCommandRunsOnASmallDocument) {
    testsupport::CliRun init = Run(benchcommands::MachineInit());
    ASSERT_EQ(init.status, 0) << init.out << init.err;
    testsupport::CliRun add = Run(benchcommands::AddPrinter(testsupport::SampleModel()));
    ASSERT_EQ(add.status, 0) << add.out << add.err;

    // A 40 x 30 picture of two colours and four lines of text on two pages.
    vdlxstream::Picture picture(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x) picture.Row(y)[3 * x] = 0x20;
    std::string error;
    ASSERT_TRUE(vdlxstream::WritePng(File("photo.png"), picture, 0, 0, &error)) << error;
    testsupport::Spill(File("text.txt"), "the printer driver\nrenders each page\f of a job\ninto its stream\n");

    struct Case {
        Document document;
        const char* file;
        const char* summary;  // the document line of the tool's summary
    };
    const Case cases[] = {
        {Document::Empty, "", "empty pages"},
        {Document::TestPage, "", "the test page"},
        {Document::Image, "photo.png", "the picture at its own resolution"},
        {Document::ImageFitted, "photo.png", "the picture, fitted to the page"},
        {Document::Text, "text.txt", "plain text"},
    };
    // Every document the benchmarks print has its case.
    ASSERT_EQ(std::size(cases), std::size(benchcommands::kDocuments));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ASSERT_EQ(c.document, benchcommands::kDocuments[i]);
        SCOPED_TRACE(c.summary);
        const std::string job = File("job" + std::to_string(i) + ".vdlx");
        testsupport::CliRun print = Run(benchcommands::Print(c.document, *c.file ? File(c.file) : "", job));
        EXPECT_EQ(print.status, 0) << print.out << print.err;
        EXPECT_EQ(print.err, "");
        EXPECT_TRUE(testsupport::Has(print.out, std::string("document           ") + c.summary + "\n")) << print.out;
        EXPECT_TRUE(testsupport::Has(print.out, c.document == Document::Text ? "job: 2 pages, completed, 0 driver faults\n"
                                                                             : "job: 1 page, completed, 0 driver faults\n"))
            << print.out;
        // A whole job stream, its records well formed.
        testsupport::CliRun dump = testsupport::RunVdlx("stream dump " + Quote(job) + " --check");
        EXPECT_EQ(dump.status, 0) << dump.out << dump.err;
    }

    // The render rows draw a printed page back at the printer's resolution.
    testsupport::CliRun render = Run(benchcommands::Render(File("job2.vdlx"), File("page")));
    ASSERT_EQ(render.status, 0) << render.out << render.err;
    vdlxstream::Picture page;
    ASSERT_TRUE(vdlxstream::ReadPng(File("page-1.png"), &page, &error)) << error;
    EXPECT_EQ(page.width, 4761);
    EXPECT_EQ(page.height, 6816);
    // The picture at the printable area's top left corner, one pixel a dot.
    EXPECT_EQ(page.At(5, 5), 0x20FFFFu);
    EXPECT_EQ(page.At(30, 5), 0xFFFFFFu);
}

}  // namespace
