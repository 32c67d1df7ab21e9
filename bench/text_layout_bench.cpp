// The plain-text layout of 'vdlx print job --text' (host/documents.h): one
// unbroken word of N characters, broken across as many lines as it needs,
// and prose of N characters in words of five letters, each laid out in pages
// of Liberation Mono at 10 points on A4 at 600 dpi. The time a character
// must not grow with the length of the text: Google Benchmark fits each
// family's times against N (BigO; "N" is linear) and reports the fit's error
// (RMS).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "host/documents.h"

namespace {

constexpr SIZEL kA4{4961, 7016};

void LayOut(benchmark::State& state, const std::u16string& text) {
    // The allocator keeps what an iteration frees for the next one: without
    // this, glibc hands the pages of each layout back to the system and the
    // next iteration's page faults, not the layout, set the time of a large
    // text.
    static const bool kept = mallopt(M_TRIM_THRESHOLD, 1 << 30) && mallopt(M_MMAP_THRESHOLD, 1 << 30);
    if (!kept) state.SkipWithError("the allocator's thresholds cannot be set");
    size_t pages = 0;
    for (auto _ : state) {
        std::string problem;
        const std::vector<vx::engine::Document> laid =
            host::TextDocument(text, kA4, 600, 600, u"Liberation Mono", 10, &problem);
        if (laid.empty()) state.SkipWithError(problem.c_str());
        pages = laid.size();
        benchmark::DoNotOptimize(laid.data());
    }
    state.counters["pages"] = double(pages);
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_TextLayoutOneLongWord(benchmark::State& state) {
    LayOut(state, std::u16string(size_t(state.range(0)), u'w'));
}
BENCHMARK(BM_TextLayoutOneLongWord)->RangeMultiplier(2)->Range(25000, 200000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_TextLayoutProse(benchmark::State& state) {
    std::u16string text;
    while (text.size() < size_t(state.range(0))) text += u"words ";
    text.resize(size_t(state.range(0)));
    LayOut(state, text);
}
BENCHMARK(BM_TextLayoutProse)->RangeMultiplier(2)->Range(25000, 200000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
