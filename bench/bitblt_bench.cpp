// A full-page photo (A4 at 600 dpi, 24 bits per pixel) through DrvStretchBlt
// into the job stream and out to the output, against a plain copy of the
// same pixel bytes into the same output. The photo is placed at its own size,
// so its rows go to the printer as they are: the ratio of the two
// (bytes_per_second of each) is the cost of the record stream and the
// drawing state around the copy.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gr64/bitblt.h"
#include "gr64/drawing_state.h"
#include "gr64/entry_points.h"
#include "gr64/pdev.h"
#include "platform/engine/control.h"

namespace {

using namespace corvel;

constexpr LONG kWidth = 4960, kHeight = 7016;  // A4 at 600 dpi
constexpr size_t kRowBytes = size_t(kWidth) * 3;  // a multiple of 4 already

struct Sink {
    std::vector<uint8_t> bytes;
    size_t used = 0;
} g_photoSink;

BOOL WINAPI PhotoSinkWrite(HANDLE, LPVOID buffer, DWORD length, LPDWORD written) {
    if (g_photoSink.used + length > g_photoSink.bytes.size()) g_photoSink.bytes.resize((g_photoSink.used + length) * 2);
    std::memcpy(g_photoSink.bytes.data() + g_photoSink.used, buffer, length);
    g_photoSink.used += length;
    *written = length;
    return TRUE;
}

// A locked 24-bit bitmap of the page's size holding a gradient.
SURFOBJ* Photo(HSURF* handle) {
    HBITMAP b = EngCreateBitmap(SIZEL{kWidth, kHeight}, LONG(kRowBytes), BMF_24BPP, BMF_TOPDOWN, nullptr);
    if (!b) return nullptr;
    *handle = reinterpret_cast<HSURF>(b);
    SURFOBJ* so = EngLockSurface(*handle);
    auto* p = static_cast<uint8_t*>(so->pvScan0);
    for (LONG y = 0; y < kHeight; ++y)
        for (size_t x = 0; x < kRowBytes; ++x) p[size_t(y) * kRowBytes + x] = uint8_t(x * 7 + size_t(y) * 3);
    return so;
}

void BM_PhotoThroughStretchBlt(benchmark::State& state) {
    MemoryPool* pool = CreateMemoryPool();
    auto* pdev = static_cast<DevicePdev*>(PoolAlloc(pool, sizeof(DevicePdev)));
    std::memset(static_cast<void*>(pdev), 0, sizeof(DevicePdev));
    pdev->magic = pdev->magicEnd = kPdevMagic;
    pdev->pool = pool;
    pdev->colorMachine = 1;
    pdev->color = 2;
    pdev->imageReduction = 1;
    pdev->clipCache = CreateClipCache(pool);
    RecordStream* s = &pdev->stream;
    s->pdev = pdev;
    s->library = reinterpret_cast<HMODULE>(std::uintptr_t(1));
    s->write = PhotoSinkWrite;
    ResetRecordStream(s);
    HDEV hdev = vx::engine::NewDevice();
    pdev->engineDevice = hdev;
    vx::engine::BindDevice(hdev, reinterpret_cast<DHPDEV>(pdev));
    HSURF device = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), SIZEL{kWidth, kHeight}, BMF_24BPP);
    EngAssociateSurface(device, hdev, 0);
    SURFOBJ* target = EngLockSurface(device);
    HSURF photoHandle = nullptr;
    SURFOBJ* photo = Photo(&photoHandle);
    if (!photo || !target) state.SkipWithError("no surfaces");
    g_photoSink.bytes.assign(kRowBytes * size_t(kHeight) + (1u << 20), 0);
    RECTL to{0, 0, kWidth, kHeight}, from{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        g_photoSink.used = 0;
        ResetDrawingState(pdev);
        if (!DrvStretchBlt(target, photo, nullptr, nullptr, nullptr, nullptr, nullptr, &to, &from, nullptr,
                           COLORONCOLOR) ||
            !FlushRecordStream(s))
            state.SkipWithError("the photo was not sent");
        benchmark::DoNotOptimize(g_photoSink.bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kRowBytes) * kHeight);
    EngUnlockSurface(photo);
    EngDeleteSurface(photoHandle);
    EngUnlockSurface(target);
    EngDeleteSurface(device);
    vx::engine::ForgetDevice(hdev);
    DestroyMemoryPool(pool);
    vx::engine::ResetEngine();
}
BENCHMARK(BM_PhotoThroughStretchBlt)->Unit(benchmark::kMillisecond);

void BM_PhotoPlainCopy(benchmark::State& state) {
    std::vector<uint8_t> pixels(kRowBytes * size_t(kHeight));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
    g_photoSink.bytes.assign(pixels.size() + (1u << 20), 0);
    for (auto _ : state) {
        g_photoSink.used = 0;
        DWORD written = 0;
        PhotoSinkWrite(nullptr, pixels.data(), DWORD(pixels.size()), &written);
        benchmark::DoNotOptimize(g_photoSink.bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_PhotoPlainCopy)->Unit(benchmark::kMillisecond);

}  // namespace
