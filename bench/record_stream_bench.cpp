// A print job of many pages of drawing records through Corvel's record
// stream and output (records reserved in the stream's blocks, flushed at the
// end of each page, handed to the output in pieces of at most 4,096 bytes),
// against a plain copy of the same bytes: each record appended to one flat
// buffer, the page's buffer copied to the output at once. Records are memory
// copies, so the ratio of the two is what counts (bytes_per_second of each).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gr64/drawing_records.h"
#include "gr64/job_stream.h"
#include "gr64/pdev.h"

namespace {

using namespace corvel;

// Record lengths as a page of mixed drawing gives them: colour, ROP, small
// rectangles and paths, text runs and now and then a larger image row chunk.
constexpr uint32_t kRecordSizes[] = {8, 4, 20, 48, 76, 28, 36, 16, 212, 64, 20, 1028};
constexpr int kRecordsPerPage = 12000;
constexpr int kPages = 20;

// The output: bytes land in a buffer that is reused for every job.
struct Sink {
    std::vector<uint8_t> bytes;
    size_t used = 0;
} g_sink;

BOOL WINAPI SinkWrite(HANDLE, LPVOID buffer, DWORD length, LPDWORD written) {
    if (g_sink.used + length > g_sink.bytes.size()) g_sink.bytes.resize((g_sink.used + length) * 2);
    std::memcpy(g_sink.bytes.data() + g_sink.used, buffer, length);
    g_sink.used += length;
    *written = length;
    return TRUE;
}

uint8_t g_template[2048];

void Fill() {
    for (size_t i = 0; i < sizeof g_template; ++i) g_template[i] = uint8_t(i * 31 + 7);
}

size_t JobBytes() {
    size_t page = 16 + 4;
    for (int i = 0; i < kRecordsPerPage; ++i) page += kRecordSizes[i % std::size(kRecordSizes)];
    return page * kPages;
}

void BM_RecordStreamJob(benchmark::State& state) {
    Fill();
    MemoryPool* pool = CreateMemoryPool();
    auto* pdev = static_cast<DevicePdev*>(PoolAlloc(pool, sizeof(DevicePdev)));
    std::memset(static_cast<void*>(pdev), 0, sizeof(DevicePdev));
    pdev->magic = pdev->magicEnd = kPdevMagic;
    pdev->pool = pool;
    RecordStream* s = &pdev->stream;
    s->pdev = pdev;
    s->library = reinterpret_cast<HMODULE>(std::uintptr_t(1));
    s->write = SinkWrite;
    g_sink.bytes.assign(JobBytes() * 2, 0);
    for (auto _ : state) {
        g_sink.used = 0;
        for (int p = 0; p < kPages; ++p) {
            ResetRecordStream(s);
            EmitPageBeginRecord(s, 4760, 6816, 600, 600);
            for (int i = 0; i < kRecordsPerPage; ++i) {
                const uint32_t n = kRecordSizes[i % std::size(kRecordSizes)];
                uint8_t* r = ReserveRecord(s, n);
                if (!r) {
                    state.SkipWithError("reservation failed");
                    break;
                }
                std::memcpy(r, g_template, n);
            }
            EmitPageEndRecord(s);
            if (!FlushRecordStream(s)) state.SkipWithError("flush failed");
        }
        benchmark::DoNotOptimize(g_sink.bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(JobBytes()));
    DestroyMemoryPool(pool);
}
BENCHMARK(BM_RecordStreamJob)->Unit(benchmark::kMillisecond);

void BM_PlainCopyJob(benchmark::State& state) {
    Fill();
    std::vector<uint8_t> page(JobBytes() / kPages + 64);
    g_sink.bytes.assign(JobBytes() * 2, 0);
    for (auto _ : state) {
        g_sink.used = 0;
        for (int p = 0; p < kPages; ++p) {
            size_t at = 0;
            std::memcpy(page.data() + at, g_template, 16);
            at += 16;
            for (int i = 0; i < kRecordsPerPage; ++i) {
                const uint32_t n = kRecordSizes[i % std::size(kRecordSizes)];
                std::memcpy(page.data() + at, g_template, n);
                at += n;
            }
            std::memcpy(page.data() + at, g_template, 4);
            at += 4;
            DWORD written = 0;
            SinkWrite(nullptr, page.data(), DWORD(at), &written);
        }
        benchmark::DoNotOptimize(g_sink.bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(JobBytes()));
}
BENCHMARK(BM_PlainCopyJob)->Unit(benchmark::kMillisecond);

}  // namespace
