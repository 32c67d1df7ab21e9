// Benchmarks of the stand-in's hot text services: the case-insensitive
// compare used for every name lookup and the ANSI-to-wide conversion used
// for every initialisation-file and setting text.
#include <benchmark/benchmark.h>

#include <string>

#include "common/context/strings.h"
#include "platform/win32.h"

static void BM_LstrcmpiEqual(benchmark::State& state) {
    std::u16string a(static_cast<size_t>(state.range(0)), u'k');
    std::u16string b(a.size(), u'K');
    for (auto _ : state) benchmark::DoNotOptimize(lstrcmpiW(a.c_str(), b.c_str()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LstrcmpiEqual)->Arg(8)->Arg(64)->Arg(512);

static void BM_LstrcmpiDiffersEarly(benchmark::State& state) {
    const WCHAR* a = u"PaperSize";
    const WCHAR* b = u"ORIENTATION";
    for (auto _ : state) benchmark::DoNotOptimize(lstrcmpiW(a, b));
}
BENCHMARK(BM_LstrcmpiDiffersEarly);

static void BM_MultiByteToWideChar(benchmark::State& state, UINT codePage, const std::string& unit) {
    std::string text;
    while (text.size() < static_cast<size_t>(state.range(0))) text += unit;
    std::u16string out(text.size() + 1, u'\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()),
                                                     out.data(), static_cast<int>(out.size())));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_MultiByteToWideChar, acp, 0u, std::string("Tray1Paper=A4 \xE9\x80 "))->Arg(64);
BENCHMARK_CAPTURE(BM_MultiByteToWideChar, cp1252, 1252u, std::string("Tray1Paper=A4 \xE9\x80 "))->Arg(64)->Arg(4096);
BENCHMARK_CAPTURE(BM_MultiByteToWideChar, cp932, 932u, std::string("\x93\xFA\x96\x7B" "abc"))->Arg(64)->Arg(4096);
BENCHMARK_CAPTURE(BM_MultiByteToWideChar, utf8, 65001u, std::string("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"))->Arg(64)->Arg(4096);

// The core's cut-to-fit conversions with a text far longer than the buffer
// (a pasted custom-size name): the work grows with the text, not its square.
static void BM_WideToAnsiCut(benchmark::State& state) {
    const std::u16string text(static_cast<size_t>(state.range(0)), u'\u00e9');
    char out[65];
    for (auto _ : state) benchmark::DoNotOptimize(core::WideToAnsi(out, text.c_str(), sizeof out));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WideToAnsiCut)->Arg(64)->Arg(40000);

static void BM_AnsiToWideCut(benchmark::State& state) {
    const std::string text(static_cast<size_t>(state.range(0)), '\xe9');
    WCHAR out[65];
    for (auto _ : state) benchmark::DoNotOptimize(core::AnsiToWide(out, text.c_str(), 65));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnsiToWideCut)->Arg(64)->Arg(40000);
