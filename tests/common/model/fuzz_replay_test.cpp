// Replays the fuzz corpus (and every model fixture) through the same entry
// that the libFuzzer target runs, so the ordinary and sanitizer builds check
// every input that once broke the compiler.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/model_fuzz_entry.h"
#include "tests/support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

// Collects the regular files under dir recursively. A missing directory gives an empty list
// instead of an exception, so a missing corpus is caught by the count check.
std::vector<fs::path> FilesUnder(const fs::path& dir) {
    std::vector<fs::path> files;
    if (!fs::is_directory(dir)) return files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    return files;
}

// Reads the whole file in binary mode, so NUL bytes and carriage returns reach the entry
// unchanged.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ModelFuzzReplay : public testsupport::MachineTest {};

// Takes the corpus from a "fuzz/corpus" directory beside the fixtures directory, then adds every
// model fixture. FuzzModelText returns null when the input passes, or otherwise a text that is
// printed with the file's path.
TEST_F(ModelFuzzReplay, CorpusKeepsEveryInvariant) {
    const fs::path fixtures = testsupport::FixturesDir();
    std::vector<fs::path> files = FilesUnder(fixtures.parent_path() / "fuzz" / "corpus");
    // A moved or empty corpus fails here instead of passing with nothing replayed.
    EXPECT_GE(files.size(), 10u) << "the corpus is missing";
    for (const fs::path& p : FilesUnder(fixtures / "models")) files.push_back(p);
    for (const fs::path& p : files) {
        std::string bytes = Slurp(p);
        const char* problem =
            vdlxfuzz::FuzzModelText(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(problem, nullptr) << p << ": " << (problem ? problem : "");
    }
}

TEST_F(ModelFuzzReplay, OddInputsKeepEveryInvariant) {
    // The explicit length of 17 keeps the NUL inside "*Fi\0leVersion". The last input nests 5001
    // opening braces and closes them all.
    const std::string inputs[] = {
        "",
        "*",
        "*%",
        "\r\r\r*CloseUI\r",
        std::string("*CommandString 1: \"ab%") ,
        std::string("*Judge 1: 1\n*Judge 2: \x81", 17),
        std::string("*Fi\0leVersion: 1\n", 17),
        "*OpenUI *ZKT_PrintQuality: PickOne\n*NumericValue: \"1 2 3 4 5 6 7 8\"\n*StringValue: 9 ASCII\n"
        "*PageValue a DMRESO_600DPI: 600 DMORIENT_PORTRAIT \"1 2 3 4\"\n*SlotPaper a DMRESO_600DPI: { X }\n*CloseUI\n",
        "*Item 1: { A B C D\n",
        "*Exclusive: {" + std::string(5000, '{') + std::string(5001, '}') + "\n",
    };
    for (const std::string& in : inputs) {
        const char* problem = vdlxfuzz::FuzzModelText(reinterpret_cast<const std::uint8_t*>(in.data()), in.size());
        // Only the first 40 characters of an input are printed, so the 5000-brace case does not
        // flood the log.
        EXPECT_EQ(problem, nullptr) << in.substr(0, 40) << ": " << (problem ? problem : "");
    }
}

}  // namespace
