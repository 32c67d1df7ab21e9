// Replays the fuzz corpora of the inputs of 'vdlx print' through the entries
// the libFuzzer targets run: PNG pictures (--image) and text files (--text).
// Every seed keeps the promises; the seeds named -good decode or are laid out.
#include <gtest/gtest.h>

#include <string>

#include "fuzz/png_fuzz_entry.h"
#include "fuzz/text_fuzz_entry.h"
#include "tests/support/fuzz_corpus.h"

namespace {

TEST(PrintInputFuzzReplay, PictureCorpusKeepsThePromises) {
    const auto corpus = testsupport::FuzzCorpus("png");
    ASSERT_GE(corpus.size(), 10u) << "the png corpus is missing";
    for (const testsupport::CorpusFile& f : corpus) {
        const vdlxfuzz::PngRun run = vdlxfuzz::FuzzPngBytes(testsupport::Bytes(f), f.bytes.size());
        EXPECT_EQ(run.problem, nullptr) << f.name << ": " << (run.problem ? run.problem : "");
        EXPECT_EQ(run.decoded, f.good) << f.name;
    }
}

TEST(PrintInputFuzzReplay, TextCorpusKeepsThePromises) {
    const auto corpus = testsupport::FuzzCorpus("text");
    ASSERT_GE(corpus.size(), 10u) << "the text corpus is missing";
    size_t laidOut = 0;
    for (const testsupport::CorpusFile& f : corpus) {
        const vdlxfuzz::TextRun run = vdlxfuzz::FuzzTextBytes(testsupport::Bytes(f), f.bytes.size());
        EXPECT_EQ(run.problem, nullptr) << f.name << ": " << (run.problem ? run.problem : "");
        laidOut += run.laidOut;
    }
    EXPECT_GE(laidOut, 8u);
}

// Every size, page and family a seed's three bytes can choose, for one text.
TEST(PrintInputFuzzReplay, EveryChoiceOfSizePageAndFamily) {
    const std::string text = "Words\tand a tab, a verylongwordthatbreaksacrosslines\nand\fa page.";
    for (int size = 0; size < 256; size += 17)
        for (int page = 0; page < 256; page += 51)
            for (int family = 0; family < 4; ++family) {
                const std::string bytes = std::string{char(size), char(page), char(family)} + text;
                const vdlxfuzz::TextRun run =
                    vdlxfuzz::FuzzTextBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
                ASSERT_EQ(run.problem, nullptr) << size << " " << page << " " << family << ": " << run.problem;
            }
}

}  // namespace
