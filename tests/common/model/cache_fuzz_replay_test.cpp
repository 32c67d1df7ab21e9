// Replays the cache-loader fuzz corpus through the entry the libFuzzer target
// runs, so the ordinary and sanitizer builds check every input that once
// broke the validator; and checks that the entry and the real file path of
// the loader come to the same verdict on every corpus file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/model/loading.h"
#include "fuzz/cache_fuzz_entry.h"
#include "tests/support/model_image_support.h"
#include "tests/support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;
using vdlxfuzz::CacheVerdict;

const char16_t* kData = u"C:\\Models\\SEED.VDL";
const char16_t* kCache = u"C:\\Models\\SEED.BCS";

fs::path CorpusDir() { return fs::path(testsupport::FixturesDir()).parent_path() / "fuzz" / "cache_corpus"; }

std::vector<fs::path> CorpusFiles() {
    std::vector<fs::path> files;
    if (fs::is_directory(CorpusDir()))
        for (const auto& e : fs::directory_iterator(CorpusDir()))
            if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

vdlxfuzz::CacheRun RunCache(const std::string& bytes) {
    return vdlxfuzz::FuzzCacheBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class CacheFuzzReplay : public testsupport::MachineTest {};

// Seeds named *-good.bcs are caches our compiler writes and must be taken;
// every other file is damaged and must be refused; no file breaks an invariant.
TEST_F(CacheFuzzReplay, CorpusGivesTheExpectedVerdicts) {
    const std::vector<fs::path> files = CorpusFiles();
    ASSERT_GE(files.size(), 10u) << "the cache corpus is missing";
    int good = 0;
    for (const fs::path& p : files) {
        const std::string name = p.filename().string();
        const vdlxfuzz::CacheRun run = RunCache(ReadHostFile(p.string()));
        EXPECT_EQ(run.problem, nullptr) << name << ": " << (run.problem ? run.problem : "");
        if (EndsWith(name, "-good.bcs")) {
            ++good;
            EXPECT_EQ(run.verdict, CacheVerdict::Taken) << name;
        } else {
            EXPECT_NE(run.verdict, CacheVerdict::Taken) << name;
        }
    }
    EXPECT_GE(good, 2);
}

// The sample seed is the cache of the sample model as this build writes it,
// so the fuzzer starts from a block the validator takes. When the layout or
// the compiler changes, write it again with `vdlx model compile`.
TEST_F(CacheFuzzReplay, SampleSeedIsTheCurrentCacheOfTheSample) {
    imagetest::Block fresh = imagetest::Serialize(imagetest::SampleText());
    ASSERT_GT(fresh.length, 0u);
    const std::string seed = ReadHostFile((CorpusDir() / "sample-good.bcs").string());
    EXPECT_EQ(seed, std::string(reinterpret_cast<const char*>(fresh.data()), fresh.length));
}

// What the entry does with the bytes is what the loader does with them as a
// cache file beside a data file: taken by both or by neither.
TEST_F(CacheFuzzReplay, EntryAgreesWithTheCacheFileRead) {
    WriteHostFile(Host(kData), "*FileVersion: \"1\"\n");
    for (const fs::path& p : CorpusFiles()) {
        const std::string bytes = ReadHostFile(p.string());
        WriteHostFile(Host(kCache), bytes);
        bool taken = false;
        if (BYTE* block = core::ReadBcsCache(kData)) {
            const auto* h = reinterpret_cast<const core::ModelImageHeader*>(block);
            taken = core::RelocateModelImage(block, h->totalLength) != nullptr;
            core::FreeMemory(block);
        }
        EXPECT_EQ(taken, RunCache(bytes).verdict == CacheVerdict::Taken) << p.filename();
        EXPECT_EQ(core::HasCurrentBcsCache(kData), taken ? 1 : 0) << p.filename();
    }
}

// Inputs at the edges of the read's size and header checks.
TEST_F(CacheFuzzReplay, SizeAndHeaderEdges) {
    std::string good = ReadHostFile((CorpusDir() / "sample-good.bcs").string());
    ASSERT_GT(good.size(), core::kImageHeaderSize);
    auto withLength = [](std::string s, std::uint32_t stored) {
        std::memcpy(s.data() + 32, &stored, 4);
        return s;
    };
    std::string longVersion = good;
    for (int i = 0; i < 16; ++i) longVersion[i * 2] = 'A', longVersion[i * 2 + 1] = 0;  // no terminator
    struct Case {
        const char* what;
        std::string bytes;
        CacheVerdict verdict;
    } cases[] = {
        {"empty", "", CacheVerdict::TooShortOrLong},
        {"header only", withLength(good.substr(0, core::kImageHeaderSize), core::kImageHeaderSize),
         CacheVerdict::TooShortOrLong},
        {"one byte past the header", withLength(good.substr(0, core::kImageHeaderSize + 1), core::kImageHeaderSize + 1),
         CacheVerdict::Refused},
        {"stored length one more", withLength(good, std::uint32_t(good.size() + 1)), CacheVerdict::BadHeader},
        {"stored length zero", withLength(good, 0), CacheVerdict::BadHeader},
        {"FileVersion without terminator", longVersion, CacheVerdict::BadHeader},
        {"zero bytes of a valid length", withLength(std::string(good.size(), '\0'), std::uint32_t(good.size())),
         CacheVerdict::Refused},
        {"the good cache", good, CacheVerdict::Taken},
    };
    for (const Case& c : cases) {
        const vdlxfuzz::CacheRun run = RunCache(c.bytes);
        EXPECT_EQ(run.verdict, c.verdict) << c.what;
        EXPECT_EQ(run.problem, nullptr) << c.what << ": " << (run.problem ? run.problem : "");
    }
}

}  // namespace
