// Replays the status-item fuzz corpus through the entry that the libFuzzer
// target runs, so that the ordinary and sanitizer builds check every input
// that once broke the interface, and a table of damaged inputs. As in the
// fuzzer, the machine's files are put back after every input.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "fuzz/status_fuzz_entry.h"
#include "tests/exclude/api_fixture.h"
#include "tests/support/fuzz_corpus.h"

namespace {

namespace fs = std::filesystem;

class StatusFuzzReplay : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        const char* problem = vdlxfuzz::InstallStatusFuzzPrinter();
        ASSERT_EQ(problem, nullptr) << problem;
        problem = vdlxfuzz::AllowStatusFuzzChapters();
        ASSERT_EQ(problem, nullptr) << problem;
        problem = handle_.Open();
        ASSERT_EQ(problem, nullptr) << problem;
        files_.Take(Root());
    }
    void TearDown() override {
        handle_.Close();
        ApiTest::TearDown();
    }
    const char* Run(const std::string& bytes) {
        return vdlxfuzz::FuzzStatusInput(handle_, files_, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                         bytes.size());
    }
    vdlxfuzz::StatusFuzzHandle handle_;
    vdlxfuzz::MachineFiles files_;
};

TEST_F(StatusFuzzReplay, Corpus) {
    const std::vector<testsupport::CorpusFile> files = testsupport::FuzzCorpus("status");
    EXPECT_GE(files.size(), 20u) << "the corpus is missing";
    for (const testsupport::CorpusFile& f : files) {
        const char* problem = Run(f.bytes);
        EXPECT_EQ(problem, nullptr) << f.name << ": " << problem;
    }
}

// An operation of status write: kind 6, the item's index, revision, mode and
// the record bytes.
std::string Write(uint16_t index, uint8_t revision, const std::string& record) {
    std::string op = {char(6), char(index & 0xFF), char(index >> 8), char(revision), char(0), char(record.size())};
    return op + record;
}
std::string Words(std::initializer_list<uint32_t> words) {
    std::string out;
    for (uint32_t w : words) out.append(reinterpret_cast<const char*>(&w), 4);
    return out;
}

TEST_F(StatusFuzzReplay, DamagedInputs) {
    const std::vector<std::string> inputs = {
        "",
        std::string(1, '\0'),
        std::string(1, char(200)),              // a level beyond the table
        std::string(5000, '\0'),                // reads of item 0
        std::string(5000, char(0xFF)),          // all-capabilities records, written over
        std::string(1, char(19)) + std::string(7, char(1)),
        // The chapter item at level 15, revision 1 (36 bytes), every operation.
        std::string(1, char(15)) + Write(67, 1, Words({0, 1, 1, 0, 0, 5, 1, 0, 0})) +
            Write(67, 1, Words({0, 1, 3})) + Write(67, 1, Words({0, 1, 2, 0, 1})),
        // Operations cut short.
        std::string(1, char(19)) + std::string("\x06\x43\x00\x01\x00\xFF", 6),
        std::string(1, char(19)) + std::string("\x02", 1),
    };
    for (const std::string& in : inputs) {
        const char* problem = Run(in);
        EXPECT_EQ(problem, nullptr) << problem << " for an input of " << in.size() << " bytes";
    }
}

// The machine's files after an input are those before it: a chapter added,
// a tracking identifier stored and a stamp made current are gone again.
TEST_F(StatusFuzzReplay, FilesArePutBack) {
    auto files = [&] {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(Root()))
            if (e.is_regular_file() && e.path().string().find("/locks/") == std::string::npos)
                out[e.path().string()] = testsupport::ReadHostFile(e.path().string());
        return out;
    };
    const std::map<std::string, std::string> before = files();
    const std::string track = Words({0, 256}) + std::string(32, '\0') + "FUZZ-ID" + std::string(1, '\0');
    const std::string input =
        std::string(1, char(15)) + Write(67, 1, Words({0, 1, 1, 0, 0, 5, 1, 0, 0})) + Write(50, 1, track);
    ASSERT_EQ(vdlxfuzz::FuzzStatusItems(handle_.handle(), reinterpret_cast<const std::uint8_t*>(input.data()),
                                        input.size()),
              nullptr);
    EXPECT_NE(files(), before) << "the input changes the printer's files";
    files_.PutBack();
    EXPECT_EQ(files(), before);
}

}  // namespace
