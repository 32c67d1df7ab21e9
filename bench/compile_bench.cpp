// Compile cost against the size of the model text: generated model
// descriptions of 1, 16 and 128 times the sample, compiled and laid out as
// `vdlx model compile` does. Each copy of the sample after the first carries
// its own rule names and numbers (so the rule-name lists grow with the text)
// and repeats the sample's features, options, paper values and command
// strings. The bytes-per-second figure is the measure; flat across the three
// sizes means the compile is linear in the text.
#include <benchmark/benchmark.h>

#include <map>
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

// The generated text for `copies`, made once per process: the benchmark
// function runs several times per argument and the regex work would
// otherwise dwarf what is measured.
const std::string& GeneratedModelOnce(int copies) {
    static std::map<int, std::string> made;
    auto it = made.find(copies);
    if (it == made.end()) it = made.emplace(copies, GeneratedModel(copies)).first;
    return it->second;
}

void BM_ModelCompileScaled(benchmark::State& state) {
    const std::string& text = GeneratedModelOnce(int(state.range(0)));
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

// Check cost of a model whose one statement carries a very long quoted text
// (256 KB, 1 MB, 4 MB), as `vdlx model check` runs it. The lexer holds the
// whole value in one token; bytes per second flat across the sizes means
// reading a token is linear in its length.
void BM_ModelLongQuotedText(benchmark::State& state) {
    const std::string text = "*CommandString 1: \"" + std::string(std::size_t(state.range(0)) << 10, 'A') + "\"\n";
    for (auto _ : state) {
        core::ModelCompileState* s = core::CompileModelMemory(text.data(), text.size());
        if (!s) return state.SkipWithError("the long-text model did not compile");
        benchmark::DoNotOptimize(s);
        core::FreeCompileState(s);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    state.counters["text_bytes"] = double(text.size());
}
BENCHMARK(BM_ModelLongQuotedText)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
