// Replays the drawing calls' fuzz corpus through the entry the libFuzzer
// target runs, on a device instance of its own: every seed keeps the promises
// (no fault of the engine's interface, a stream the decoder takes whole with
// no repeated state), and the seeds draw what they name.
#include <gtest/gtest.h>

#include <algorithm>

#include "fuzz/drawing_fuzz_entry.h"
#include "tests/support/fuzz_corpus.h"

namespace {

class DrawingFuzzReplay : public ::testing::Test {
protected:
    void SetUp() override {
        vx::engine::ResetEngine();
        ASSERT_TRUE(device_.Open());
    }
    void TearDown() override {
        EngUnlockSurface(device_.target);
        EngDeleteSurface(device_.device);
        vx::engine::ForgetDevice(device_.hdev);
        corvel::FreeRecordBlocks(&device_.pdev->stream);
        corvel::DestroyMemoryPool(device_.pdev->pool);
        delete device_.pdev;
        vx::engine::ResetEngine();
    }
    // The opcodes of the page the input drew (after the entry ran).
    static std::vector<int> Opcodes() {
        const auto& out = vdlxfuzz::DrawingOutput();
        std::vector<int> ops;
        for (const auto& r : vdlxstream::DecodeJobStream(out.data(), out.size()).records) ops.push_back(r.opcode);
        return ops;
    }
    static bool Has(const std::vector<int>& ops, int opcode) {
        return std::find(ops.begin(), ops.end(), opcode) != ops.end();
    }
    vdlxfuzz::DrawingDevice device_;
};

TEST_F(DrawingFuzzReplay, CorpusKeepsThePromises) {
    const auto corpus = testsupport::FuzzCorpus("drawing");
    ASSERT_GE(corpus.size(), 10u) << "the drawing corpus is missing";
    // What each seed must have drawn.
    const std::vector<std::pair<std::string, int>> draws = {
        {"fill", 0x10}, {"blit", 0x20}, {"stretch", 0x20}, {"copy", 0x20}, {"stroke", 0x11}, {"fill-path", 0x12},
        {"text", 0x52}, {"text-bitmaps", 0x55}, {"text-outlines", 0x51}, {"text-fixed", 0x55}};
    for (const testsupport::CorpusFile& f : corpus) {
        const char* problem = vdlxfuzz::FuzzDrawing(device_, testsupport::Bytes(f), f.bytes.size());
        EXPECT_EQ(problem, nullptr) << f.name << ": " << (problem ? problem : "");
        const std::vector<int> ops = Opcodes();
        ASSERT_GE(ops.size(), 2u) << f.name;
        EXPECT_EQ(ops.front(), 0x60) << f.name;
        EXPECT_EQ(ops.back(), 0x61) << f.name;
        for (const auto& [name, opcode] : draws) {
            if (f.name == name) {
                EXPECT_TRUE(Has(ops, opcode)) << f.name << " draws no record " << opcode << ": " << ::testing::PrintToString(ops);
            }
        }
    }
}

}  // namespace
