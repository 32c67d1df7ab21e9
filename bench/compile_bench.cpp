// Compile cost against the size of the model text: generated model
// descriptions of 1, 16 and 128 times the sample, compiled and laid out as
// `vdlx model compile` does. Each copy of the sample after the first carries
// its own rule names and numbers (so the rule-name lists grow with the text)
// and repeats the sample's features, options, paper values and command
// strings. The bytes-per-second figure is the measure; flat across the three
// sizes means the compile is linear in the text.
#include <benchmark/benchmark.h>

#include <regex>
#include <string>
#include <vector>

#include "bench/sample_text.h"
#include "common/model/compile_state.h"
#include "common/model/image.h"

namespace {

// The sample repeated `copies` times; copy k > 0 has every rule name N
// renamed to N_k and every rule number n renumbered to n + 100 * k.
std::string GeneratedModel(int copies) {
    const std::string sample = benchsupport::SampleModelText();
    const std::regex definition(R"(\*(Judge|Item|Action|Transact|AlertAction|Alert) (\d+)=(\w+):)");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(sample.begin(), sample.end(), definition); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[3].str());
    std::string out = sample;
    for (int k = 1; k < copies; ++k) {
        std::string copy;
        // Renumber the definitions.
        std::size_t last = 0;
        for (auto it = std::sregex_iterator(sample.begin(), sample.end(), definition); it != std::sregex_iterator();
             ++it) {
            copy.append(sample, last, std::size_t(it->position()) - last);
            copy.append("*").append((*it)[1].str()).append(" ");
            copy.append(std::to_string(std::stoi((*it)[2].str()) + 100 * k)).append("=").append((*it)[3].str());
            copy.append(":");
            last = std::size_t(it->position() + it->length());
        }
        copy.append(sample, last, std::string::npos);
        // Rename every rule name wherever it stands as a whole word.
        for (const std::string& name : names)
            copy = std::regex_replace(copy, std::regex("\\b" + name + "\\b"), name + "_" + std::to_string(k));
        out += copy;
    }
    return out;
}

void BM_ModelCompileScaled(benchmark::State& state) {
    const std::string text = GeneratedModel(int(state.range(0)));
    for (auto _ : state) {
        core::ModelCompileState* s = core::CompileModelMemory(text.data(), text.size());
        if (!s) return state.SkipWithError("the generated model did not compile");
        const std::uint64_t size = core::ComputeImageSize(*s);
        if (size == 0) {
            core::FreeCompileState(s);
            return state.SkipWithError("the generated model is too large for an image");
        }
        std::vector<BYTE> block(size + core::kImageGuardBytes, 0);
        if (core::SerializeModelImage(block.data(), size, s) == 0)  // frees the state
            return state.SkipWithError("the generated model could not be laid out");
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    state.counters["text_bytes"] = double(text.size());
}
BENCHMARK(BM_ModelCompileScaled)->Arg(1)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond);

}  // namespace
