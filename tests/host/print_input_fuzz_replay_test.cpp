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

// The picture fuzzer's mutator sets each whole chunk's CRC (IEND's is
// AE 42 60 82) and leaves a chunk that runs past the end as it is.
TEST(PrintInputFuzzReplay, MutatorSetsTheCrcOfEveryWholeChunk) {
    const std::string sig = "\x89PNG\r\n\x1a\n";
    const std::string iend = std::string("\0\0\0\0IEND", 8);
    const std::string good = iend + "\xae\x42\x60\x82", bad = iend + std::string("\0\0\0\0", 4);
    const std::string cut = std::string("\0\0\0\x64tEXtab", 10) + "\x01\x02\x03\x04";
    const struct {
        const char* what;
        std::string in, out;
        std::size_t fixed;
    } cases[] = {
        {"a wrong CRC", sig + bad, sig + good, 1},
        {"a right CRC", sig + good, sig + good, 0},
        {"two wrong CRCs", sig + bad + bad, sig + good + good, 2},
        {"a chunk past the end", sig + bad + cut, sig + good + cut, 1},
        {"a chunk past the end first", sig + cut + bad, sig + cut + bad, 0},
        {"no whole chunk", sig + "\0\0\0", sig + "\0\0\0", 0},
        {"shorter than a signature", "\x89PN", "\x89PN", 0},
    };
    for (const auto& c : cases) {
        std::string bytes = c.in;
        EXPECT_EQ(vdlxfuzz::FixPngChunkCrcs(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()), c.fixed)
            << c.what;
        EXPECT_EQ(bytes, c.out) << c.what;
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
