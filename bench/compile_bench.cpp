// Compile cost against the size of the model text, with CUPS as the anchor.
//
// BM_ModelCompileScaled: generated model descriptions of 1 to 128 times the
// sample (41.5 KB to 5.3 MB), compiled and laid out as `vdlx model compile`
// does. Each copy of the sample after the first carries its own rule names
// and numbers (so the rule-name lists grow with the text) and repeats the
// sample's features, options, paper values and command strings.
//
// BM_ModelCompileRulesHeavy: the sample followed by copies of its rules part
// alone (Judges, Items, Actions, Transacts, AlertActions, Alerts, Exclusive
// rows), renamed per copy, at about 0.9, 1.8 and 3.6 MB.
//
// BM_CupsPpdOpen: CUPS's libcups reading a PPD file of the openprinting-ppds
// package (ppdOpenFile, ppdMarkDefaults, ppdConflicts, ppdClose), the 30 KB,
// 100 KB, 300 KB and the largest, 636 KB. `make bench` installs libcups and
// the package and unpacks these PPDs (tools/bench-ppds.sh); without them the
// CUPS rows report an error and the rest still run.
//
// The bytes-per-second figures are the measure: a model row against the CUPS
// row of the nearest size at or below it (the largest PPD above 636 KB), and
// flat across a family means the compile is linear in the text.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "bench/sample_text.h"
#include "common/model/compile_state.h"
#include "common/model/image.h"

#if VDLX_BENCH_CUPS
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#endif

namespace {

bool IsWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The rule names the sample defines (Judge, Item, Action, Transact,
// AlertAction, Alert).
std::set<std::string> SampleRuleNames(const std::string& sample) {
    const std::regex definition(R"(\*(Judge|Item|Action|Transact|AlertAction|Alert) (\d+)=(\w+):)");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(sample.begin(), sample.end(), definition); it != std::sregex_iterator(); ++it)
        names.insert((*it)[3].str());
    return names;
}

// `text` with every whole-word rule name N renamed to N_k and every rule
// number n of a definition ("*Judge n=") renumbered to n + 100 * k.
std::string RenamedCopy(const std::string& text, const std::set<std::string>& names, int k) {
    static const std::set<std::string> kinds{"Judge", "Item", "Action", "Transact", "AlertAction", "Alert"};
    const std::string suffix = "_" + std::to_string(k);
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t i = 0;
    std::string lastWord;
    while (i < text.size()) {
        if (!IsWordByte(text[i])) {
            out.push_back(text[i++]);
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && IsWordByte(text[end])) ++end;
        const std::string word = text.substr(i, end - i);
        const bool definitionNumber = i >= 1 && text[i - 1] == ' ' && end < text.size() && text[end] == '=' &&
                                      kinds.count(lastWord) && std::isdigit(static_cast<unsigned char>(word[0]));
        if (definitionNumber)
            out += std::to_string(std::stoi(word) + 100 * k);
        else if (names.count(word))
            out += word + suffix;
        else
            out += word;
        lastWord = word;
        i = end;
    }
    return out;
}

// The sample repeated `copies` times; copy k > 0 renamed as RenamedCopy says.
std::string GeneratedModel(int copies) {
    const std::string sample = benchsupport::SampleModelText();
    const auto names = SampleRuleNames(sample);
    std::string out = sample;
    for (int k = 1; k < copies; ++k) out += RenamedCopy(sample, names, k);
    return out;
}

// The sample followed by renamed copies of its rules part (from the first
// Judge up to the command strings) until the text reaches `bytes`.
std::string RulesHeavyModel(std::size_t bytes) {
    const std::string sample = benchsupport::SampleModelText();
    const auto names = SampleRuleNames(sample);
    const std::size_t from = sample.find("*Judge 1=");
    const std::size_t to = sample.find("*CommandString 1:");
    if (from == std::string::npos || to == std::string::npos || to <= from) return {};
    const std::string rules = sample.substr(from, to - from);
    std::string out = sample;
    for (int k = 1; out.size() < bytes; ++k) out += RenamedCopy(rules, names, k);
    return out;
}

// Generated texts, made once per process: the benchmark function runs
// several times per argument.
const std::string& Once(std::map<std::int64_t, std::string>& made, std::int64_t key, std::string (*make)(std::int64_t)) {
    auto it = made.find(key);
    if (it == made.end()) it = made.emplace(key, make(key)).first;
    return it->second;
}

void CompileAndLayOut(benchmark::State& state, const std::string& text) {
    if (text.empty()) return state.SkipWithError("the sample model could not be read");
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

void BM_ModelCompileScaled(benchmark::State& state) {
    static std::map<std::int64_t, std::string> made;
    CompileAndLayOut(state, Once(made, state.range(0), [](std::int64_t copies) { return GeneratedModel(int(copies)); }));
}
BENCHMARK(BM_ModelCompileScaled)->Arg(1)->Arg(3)->Arg(8)->Arg(16)->Arg(32)->Arg(100)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_ModelCompileRulesHeavy(benchmark::State& state) {
    static std::map<std::int64_t, std::string> made;
    CompileAndLayOut(state, Once(made, state.range(0), [](std::int64_t kb) { return RulesHeavyModel(std::size_t(kb) << 10); }));
}
BENCHMARK(BM_ModelCompileRulesHeavy)->Arg(900)->Arg(1800)->Arg(3600)->Unit(benchmark::kMillisecond);

#if VDLX_BENCH_CUPS
// The PPD `name` of the folder `make bench` unpacks them into.
void BM_CupsPpdOpen(benchmark::State& state, const char* name) {
    const std::string path = std::string(VDLX_BENCH_PPD_DIR) + "/" + name;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return state.SkipWithError("PPD not unpacked: run make bench (tools/bench-ppds.sh)");
    const auto bytes = std::int64_t(in.tellg());
    for (auto _ : state) {
        ppd_file_t* ppd = ppdOpenFile(path.c_str());
        if (!ppd) return state.SkipWithError("ppdOpenFile failed");
        ppdMarkDefaults(ppd);
        benchmark::DoNotOptimize(ppdConflicts(ppd));
        ppdClose(ppd);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes);
    state.counters["text_bytes"] = double(bytes);
}
BENCHMARK_CAPTURE(BM_CupsPpdOpen, 30KB, "Kyocera_FS-920_en.ppd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CupsPpdOpen, 100KB, "Savin-C2828_PDF.ppd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CupsPpdOpen, 300KB, "Lexmark_C9200_Series.ppd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CupsPpdOpen, 636KB, "cnprc650x1g.ppd")->Unit(benchmark::kMillisecond);
#endif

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

#if VDLX_BENCH_CUPS
#pragma GCC diagnostic pop
#endif
