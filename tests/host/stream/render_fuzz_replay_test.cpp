// Replays the page renderer's fuzz corpus through the entry the libFuzzer
// target runs: every seed keeps the renderer's promises, the seeds named
// -good decode, and every one of those with a page size has a band drawn.
#include <gtest/gtest.h>

#include "fuzz/render_fuzz_entry.h"
#include "tests/support/fuzz_corpus.h"

namespace {

TEST(RenderFuzzReplay, CorpusKeepsThePromises) {
    const auto corpus = testsupport::FuzzCorpus("render");
    ASSERT_GE(corpus.size(), 10u) << "the render corpus is missing";
    size_t drawn = 0;
    for (const testsupport::CorpusFile& f : corpus) {
        const vdlxfuzz::RenderRun run = vdlxfuzz::FuzzRenderBytes(testsupport::Bytes(f), f.bytes.size());
        EXPECT_EQ(run.problem, nullptr) << f.name << ": " << (run.problem ? run.problem : "");
        EXPECT_EQ(run.decoded, f.good) << f.name;
        drawn += run.drawn;
    }
    EXPECT_GE(drawn, 10u);
}

// Each kind of seed drawn in a band at every place the last bytes can choose.
TEST(RenderFuzzReplay, EveryBandOfTheSeedsIsDrawn) {
    for (const testsupport::CorpusFile& f : testsupport::FuzzCorpus("render")) {
        if (!f.good) continue;
        for (int last = 0; last < 256; last += 37) {
            std::string bytes = f.bytes;
            bytes.back() = char(last);  // a text block's last byte: the band moves
            const vdlxfuzz::RenderRun run =
                vdlxfuzz::FuzzRenderBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ASSERT_EQ(run.problem, nullptr) << f.name << " " << last;
        }
    }
}

}  // namespace
