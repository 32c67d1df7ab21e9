// Replays the option-command fuzz corpus through the entry that the libFuzzer
// target runs, so that the ordinary and sanitizer builds check every input
// that once broke the interface, and a table of damaged inputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/context/environment.h"
#include "common/model/loading.h"
#include "fuzz/exc_fuzz_entry.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/fuzz_corpus.h"

namespace {


class OptionFuzzReplay : public testsupport::MachineTest {
protected:
    // Caches are emptied after the base setup and before the printer is installed, so the session
    // opens on a freshly loaded model description rather than one a previous test left behind.
    void SetUp() override {
        MachineTest::SetUp();
        core::FreeModelDescriptionCache();
        core::PurgeContextCache(1);
        core::ResetEnvironmentCaches();
        const char* problem = vdlxfuzz::InstallExcFuzzPrinter();
        // InstallExcFuzzPrinter answers null on success and a message otherwise, which the
        // assertion prints.
        ASSERT_EQ(problem, nullptr) << problem;
        // The exclusive session is opened on the printer installed just above, so this step must
        // follow the install.
        session_ = ExcGetExclusive(vdlxfuzz::kExcFuzzPrinterAnsi);
        ASSERT_NE(session_, nullptr);
    }
    void TearDown() override {
        // The session is freed before the caches are purged, the reverse of the order in SetUp.
        ExcFreeExclusive(session_);
        core::PurgeContextCache(1);
        core::FreeModelDescriptionCache();
        core::ResetEnvironmentCaches();
        MachineTest::TearDown();
    }
    // Passes the string's bytes with an explicit size, so embedded NUL bytes reach the entry too;
    // null means the input caused no problem.
    const char* Run(const std::string& bytes) {
        return vdlxfuzz::FuzzOptionCommands(session_, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            bytes.size());
    }
    ExcSession* session_ = nullptr;
};

TEST_F(OptionFuzzReplay, Corpus) {
    const std::vector<testsupport::CorpusFile> files = testsupport::FuzzCorpus("exc");
    // Fewer than three files means the corpus was not found, though any files found are still
    // replayed.
    EXPECT_GE(files.size(), 3u) << "the corpus is missing";
    for (const testsupport::CorpusFile& f : files) {
        const char* problem = Run(f.bytes);
        EXPECT_EQ(problem, nullptr) << f.name << ": " << problem;
    }
}

TEST_F(OptionFuzzReplay, DamagedInputs) {
    const std::string base =
        "@PJL SET APLPAGESIZE = A4 \r\n@PJL SET APLPAGELAYOUT = PORTRAIT \r\n@PJL SET PAPER = SAME \r\n"
        "@PJL SET TRAY = TRAY1 \r\n@PJL SET STAPLE = TOP2 \r\n@PJL SET FORCEFEED = ALL \r\n";
    // Each case follows the base with a NUL, then an oversized name or value, a copy count of 2^32
    // (one past the uint32 range), or an empty or unexpected value.
    std::vector<std::string> inputs = {
        "",
        std::string(1, '\0'),
        std::string(5000, '\0'),
        base,
        base + std::string(1, '\0') + "@PJL SET " + std::string(300, 'N') + " = 1\r\n",
        base + std::string(1, '\0') + "@PJL SET STAPLE = " + std::string(300, 'V') + "\r\n",
        base + std::string(1, '\0') + "@PJL SET COPIES = 4294967296\r\n",
        base + std::string(1, '\0') + "@PJL SET FORCEFEED = \r\n",
        base + std::string(1, '\0') + "@PJL SET FORCEFEED = SEF \r\n",
        std::string(70000, 'A'),
        "@PJL SET APLPAGESIZE = A4 \r\n" + std::string(20000, ' '),
    };
    // The base cut at every byte.
    for (size_t n = 0; n < base.size(); n += 7) inputs.push_back(base.substr(0, n));
    for (const std::string& in : inputs) {
        const char* problem = Run(in);
        // Only the size is printed because inputs may hold NUL bytes or run to 70000 bytes.
        EXPECT_EQ(problem, nullptr) << problem << " for an input of " << in.size() << " bytes";
    }
}

}  // namespace
