// Model description figures: compiling the sample from text, taking it from
// its cache bytes (validation and relocation of a copy), and finding it in
// the loaded list. Compare BM_ModelCompile : BM_ModelCacheLoad :
// BM_ModelListFind. (Cold and warm context opens are not measured here yet.)
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/model/compile_state.h"
#include "common/model/image.h"
#include "common/model/loaded.h"

namespace {

std::string Sample() {
    // The fixtures folder beside this source's folder.
    std::string root = __FILE__;
    root = root.substr(0, root.rfind("/bench/"));
    std::ifstream in(root + "/fixtures/models/VDLXOF1.VDL", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<BYTE> CompileToBytes(const std::string& text, std::uint64_t* length) {
    core::ModelCompileState* s = core::CompileModelMemory(text.data(), text.size());
    *length = s ? core::ComputeImageSize(*s) : 0;
    std::vector<BYTE> block(*length + core::kImageGuardBytes, 0);
    if (s) core::SerializeModelImage(block.data(), *length, s);
    return block;
}

void BM_ModelCompile(benchmark::State& state) {
    const std::string text = Sample();
    for (auto _ : state) {
        std::uint64_t length = 0;
        auto block = CompileToBytes(text, &length);
        benchmark::DoNotOptimize(core::RelocateModelImage(block.data(), length));
    }
}
BENCHMARK(BM_ModelCompile);

void BM_ModelCacheLoad(benchmark::State& state) {
    std::uint64_t length = 0;
    const auto cache = CompileToBytes(Sample(), &length);
    for (auto _ : state) {
        BYTE* block = core::AllocImageBlock(length);
        std::memcpy(block, cache.data(), length);
        benchmark::DoNotOptimize(core::RelocateModelImage(block, length));
        core::FreeMemory(block);
    }
}
BENCHMARK(BM_ModelCacheLoad);

void BM_ModelListFind(benchmark::State& state) {
    core::FreeLoadedDescriptions();
    auto* image = static_cast<core::ModelDescriptionImage*>(core::AllocZeroed(sizeof(core::ModelDescriptionImage)));
    core::AddLoadedDescription(image, u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VDLXOF1.VDL");
    for (auto _ : state)
        benchmark::DoNotOptimize(core::FindLoadedDescription(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VDLXOF1.VDL"));
    core::FreeLoadedDescriptions();
}
BENCHMARK(BM_ModelListFind);

}  // namespace
