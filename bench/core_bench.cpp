// Benchmarks of the stand-in's hot services; the core's own figures join here.
#include <benchmark/benchmark.h>

#include "platform/win32.h"

static void BM_LastError(benchmark::State& state) {
    (void)state;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetLastError());
    }
}
BENCHMARK(BM_LastError);
