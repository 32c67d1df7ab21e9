// Replays the job-stream decoder's fuzz corpus through the entry the
// libFuzzer target runs: seeds named *-good.bin are whole streams the
// decoder takes, every other seed is broken and refused, and no seed breaks
// a promise of the decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/stream_fuzz_entry.h"
#include "tests/support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

fs::path CorpusDir() { return fs::path(testsupport::FixturesDir()).parent_path() / "fuzz" / "stream_corpus"; }

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(StreamFuzzReplay, CorpusGivesTheExpectedVerdicts) {
    std::vector<fs::path> files;
    if (fs::is_directory(CorpusDir()))
        for (const auto& e : fs::directory_iterator(CorpusDir()))
            if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 10u) << "the stream corpus is missing";
    int good = 0;
    for (const fs::path& p : files) {
        const std::string name = p.filename().string();
        const std::string bytes = Read(p);
        const vdlxfuzz::StreamRun run =
            vdlxfuzz::FuzzStreamBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(run.problem, nullptr) << name << ": " << (run.problem ? run.problem : "");
        const bool shouldDecode = name.size() > 9 && name.compare(name.size() - 9, 9, "-good.bin") == 0;
        good += shouldDecode;
        EXPECT_EQ(run.decoded, shouldDecode) << name;
    }
    EXPECT_GE(good, 3);
}

// Every prefix of a whole job is either taken or refused at an offset inside
// it, never read beyond it.
TEST(StreamFuzzReplay, EveryPrefixOfAWholeJobKeepsThePromises) {
    const std::string bytes = Read(CorpusDir() / "job-good.bin");
    ASSERT_FALSE(bytes.empty());
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        const vdlxfuzz::StreamRun run = vdlxfuzz::FuzzStreamBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), n);
        ASSERT_EQ(run.problem, nullptr) << "prefix of " << n << " bytes: " << run.problem;
    }
}

}  // namespace
