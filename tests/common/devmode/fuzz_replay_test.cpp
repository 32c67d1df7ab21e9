// Replays the device-mode fuzz corpus through the entry that the libFuzzer
// target runs, on both of its printers (the sample model and the model with
// device-mode conversion rules), so that the ordinary and sanitizer builds
// check every input that once broke the merge; and a table of damaged copies
// of the driver's own device mode (cut at every boundary, offsets and sizes
// at their limits).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/context/environment.h"
#include "common/model/loading.h"
#include "fuzz/devmode_fuzz_entry.h"
#include "tests/support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Put16(std::string& b, size_t at, uint16_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

class DevmodeFuzzReplay : public testsupport::MachineTest,
                          public ::testing::WithParamInterface<const vdlxfuzz::DevmodeFuzzModel*> {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        core::FreeModelDescriptionCache();
        core::PurgeContextCache(1);
        core::ResetEnvironmentCaches();
        const char* problem = printer_.Open(*GetParam());
        ASSERT_EQ(problem, nullptr) << problem;
    }
    void TearDown() override {
        printer_.Close();
        core::PurgeContextCache(1);
        core::FreeModelDescriptionCache();
        core::ResetEnvironmentCaches();
        MachineTest::TearDown();
    }
    const char* Run(const std::string& bytes) {
        return vdlxfuzz::FuzzMergeDevmode(printer_, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          bytes.size());
    }
    std::string Own() const {
        return std::string(reinterpret_cast<const char*>(printer_.built.data()), 1236);
    }
    vdlxfuzz::DevmodeFuzzPrinter printer_;
};

TEST_P(DevmodeFuzzReplay, CorpusKeepsEveryInvariant) {
    const fs::path corpus = fs::path(testsupport::FixturesDir()).parent_path() / "fuzz" / "devmode_corpus";
    std::vector<fs::path> files;
    if (fs::is_directory(corpus))
        for (const auto& e : fs::directory_iterator(corpus))
            if (e.is_regular_file()) files.push_back(e.path());
    EXPECT_GE(files.size(), 6u) << "the corpus is missing";
    for (const fs::path& p : files) {
        const char* problem = Run(Slurp(p));
        EXPECT_EQ(problem, nullptr) << p << ": " << (problem ? problem : "");
    }
}

TEST_P(DevmodeFuzzReplay, TheDriversOwnDevmodeIsTakenUnchanged) {
    const std::string own = Own();
    ASSERT_EQ(Run(own), nullptr);
    // The entry restores the built buffer; a merge of the own device mode
    // itself leaves the private part as it was.
    std::vector<BYTE> before(printer_.ctx->devmode, printer_.ctx->devmode + 1236);
    ASSERT_EQ(core::MergeDevmode(printer_.ctx, reinterpret_cast<const BYTE*>(own.data()), own.size(),
                                 core::kMergeApplicationDevmode),
              1);
    EXPECT_EQ(core::LastMergeVerdict(), 0);
    EXPECT_EQ(0, std::memcmp(printer_.ctx->devmode + 220, before.data() + 220, 1016));
}

TEST_P(DevmodeFuzzReplay, AHeaderClaimingAnotherPrivateSizeIsForeign) {
    // Tag, version, model class and driver type of this driver, but a private
    // size field other than the 1016 bytes given: the private part is replaced.
    for (uint32_t claimed : {0u, 1015u, 1017u, 1024u, 64247u}) {
        std::string b = Own();
        for (int i = 0; i < 4; ++i) b[353 + size_t(i)] = char((claimed >> (8 * i)) & 0xFF);
        b[442] = char(250);  // rdmScaleH 250, which must not arrive
        b[443] = 0;
        std::memcpy(printer_.ctx->devmode, printer_.built.data(), printer_.built.size());
        ASSERT_EQ(core::MergeDevmode(printer_.ctx, reinterpret_cast<const BYTE*>(b.data()), b.size(),
                                     core::kMergeApplicationDevmode),
                  1);
        EXPECT_EQ(core::LastMergeVerdict(), 2) << claimed;
        EXPECT_EQ(core::ReadLe32(printer_.ctx->devmode + 353), 1016u) << claimed;
        EXPECT_EQ(core::ReadLe16(printer_.ctx->devmode + 442), core::ReadLe16(printer_.built.data() + 442)) << claimed;
        EXPECT_EQ(Run(b), nullptr) << claimed;
    }
}

TEST_P(DevmodeFuzzReplay, DamagedCopiesOfTheOwnDevmodeKeepEveryInvariant) {
    const std::string own = Own();
    std::vector<std::pair<std::string, std::string>> inputs;
    // Cut at every boundary of the layout.
    for (size_t n : {0, 1, 2, 68, 70, 72, 75, 76, 77, 187, 188, 189, 211, 212, 219, 220, 221, 224, 349, 353, 357,
                     361, 367, 368, 369, 1217, 1218, 1235})
        inputs.push_back({"cut at " + std::to_string(n), own.substr(0, n)});
    // dmSize and dmDriverExtra at their limits, with the bytes given and without.
    for (uint16_t dmSize : {0, 75, 76, 148, 188, 212, 220, 221, 1236, 0xFFFF})
        for (uint16_t extra : {0, 1, 148, 1015, 1016, 1017, 1024, 0xFFFF}) {
            std::string b = own;
            Put16(b, 68, dmSize);
            Put16(b, 70, extra);
            inputs.push_back({"dmSize " + std::to_string(dmSize) + " extra " + std::to_string(extra), b});
            b.resize(std::min<size_t>(size_t(dmSize) + extra, 70000));
            inputs.push_back({"fitted dmSize " + std::to_string(dmSize) + " extra " + std::to_string(extra), b});
        }
    // The area offsets of the private header at the ends of their range.
    for (size_t at : {361, 363, 365})
        for (uint16_t v : {1, 1236, 6500, 11175, 11176, 0xFFFF}) {
            std::string b = own;
            Put16(b, at, v);
            inputs.push_back({"offset word " + std::to_string(at) + " = " + std::to_string(v), b});
        }
    // A public part of the older 188-byte layout whose short private part
    // carries the area offsets (private bytes 141-146) with other values.
    for (uint16_t extra : {129, 143, 147, 1015}) {
        std::string b = own.substr(0, 188) + own.substr(220, extra);
        Put16(b, 64, 0x320);
        Put16(b, 68, 188);
        Put16(b, 70, extra);
        for (size_t at = 188 + 141; at < 188 + 147 && at < b.size(); ++at) b[at] = '\xFF';
        inputs.push_back({"188-byte layout, private part of " + std::to_string(extra), b});
    }
    // Every text of the header full without its terminating zero.
    for (auto [at, width] : std::vector<std::pair<size_t, size_t>>{
             {228, 16}, {244, 16}, {260, 16}, {276, 8}, {469, 33}, {502, 32}, {975, 32}, {1040, 21}}) {
        std::string b = own;
        for (size_t i = 0; i < width; ++i) b[at + i] = 'W';
        inputs.push_back({"full text at " + std::to_string(at), b});
        std::string c = b.substr(0, at + width);  // and the device mode ending right there
        Put16(c, 70, uint16_t(c.size() - 220));
        inputs.push_back({"text at the end at " + std::to_string(at), c});
    }
    // All bytes set.
    inputs.push_back({"all 0xFF", std::string(1236, '\xFF')});
    inputs.push_back({"all zero", std::string(1236, '\0')});
    for (const auto& [name, bytes] : inputs) {
        const char* problem = Run(bytes);
        EXPECT_EQ(problem, nullptr) << name << ": " << (problem ? problem : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Models, DevmodeFuzzReplay,
                         ::testing::Values(&vdlxfuzz::kSampleFuzzModel, &vdlxfuzz::kConversionFuzzModel),
                         [](const ::testing::TestParamInfo<const vdlxfuzz::DevmodeFuzzModel*>& info) {
                             return info.param == &vdlxfuzz::kSampleFuzzModel ? std::string("Sample")
                                                                                : std::string("ConversionRules");
                         });

}  // namespace
