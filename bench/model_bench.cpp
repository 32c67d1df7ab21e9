// Model description figures: compiling the sample from text, taking it from
// its cache bytes (validation and relocation of a copy), and finding it in
// the loaded list; and opening a context on a printer of the sample model:
// cold (the first open of a process, from the cache file or by a compile) and
// warm (taken back out of the context cache); and the first open of a process,
// with and without a large data initialisation file. Compare BM_ModelCompile :
// BM_ModelCacheLoad : BM_ModelListFind and BM_OpenContextCold* :
// BM_OpenContextWarm.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/sample_text.h"
#include "common/context/context.h"
#include "common/context/environment.h"
#include "common/model/compile_state.h"
#include "common/model/image.h"
#include "common/model/loaded.h"
#include "common/model/loading.h"
#include "platform/machine.h"
#include "platform/win32.h"

namespace {

std::string Sample() { return benchsupport::SampleModelText(); }

// A file the build puts beside the binaries (the compiled resource library).
std::string BuiltFile(const char* name) {
    std::ifstream in(std::string(VDLX_BIN_DIR) + "/" + name, std::ios::binary);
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

// ---------------------------------------------------------------------------
// Context opens on a printer of the sample model in a fresh machine directory.

constexpr const char16_t* kDataFile = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VDLXOF1.VDL";
constexpr const char16_t* kCacheFile = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VDLXOF1.BCS";
// The sample names the resource library "Dalvex64.dll", which a context of
// the default language loads as "Dalvexus.dll"; the core's resource library of
// the fixtures stands in for it, installed as "vdlx printer add" does.
constexpr const char16_t* kResourceLibrary = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Dalvexus.dll";

// The printer handle of the machine set up once per process, or null.
HANDLE SamplePrinter() {
    static HANDLE printer = [] () -> HANDLE {
        static char dir[] = "/tmp/vdlx-bench-XXXXXX";
        if (!mkdtemp(dir)) return nullptr;
        // The machine directory goes with the process.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
        VxMachineSetRoot(dir);
        if (!VxMachineInit()) return nullptr;
        char host[1024];
        if (!VxMapPath(kDataFile, host, sizeof host)) return nullptr;
        {
            std::ofstream out(host, std::ios::binary);
            out << Sample();
            if (!out) return nullptr;
        }
        if (!VxMapPath(kResourceLibrary, host, sizeof host)) return nullptr;
        {
            std::ofstream out(host, std::ios::binary);
            out << BuiltFile("VxCoreus.dll");
            if (!out) return nullptr;
        }
        VX_DRIVER_SETUP drv{u"VDLX Office Printer", u"Corvel.dll", u"Ostrel.dll", u"VDLXOF1.VDL",
                            nullptr, nullptr, nullptr, nullptr};
        VX_PRINTER_SETUP p{u"P1", u"VDLX Office Printer", nullptr, 0, nullptr, nullptr, nullptr};
        if (VxSpoolerInstallDriver(&drv) != ERROR_SUCCESS || VxSpoolerAddPrinter(&p) != ERROR_SUCCESS) return nullptr;
        PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE h = nullptr;
        return OpenPrinterW(const_cast<LPWSTR>(u"P1"), &h, &def) ? h : nullptr;
    }();
    return printer;
}

// The state of a process that has not opened a context yet: nothing parked,
// no image loaded, no environment answers kept.
void ForgetEverything() {
    core::PurgeContextCache(1);
    core::FreeModelDescriptionCache();
    core::ResetEnvironmentCaches();
}

core::PrinterContext* OpenSample(HANDLE printer) {
    return core::OpenContext(printer, printer, nullptr, core::kOwnerApplicationInterface);
}

// Cold, with a current cache file beside the data file (the usual first open).
void BM_OpenContextColdFromCache(benchmark::State& state) {
    HANDLE printer = SamplePrinter();
    if (!printer) return state.SkipWithError("the sample printer could not be set up");
    ForgetEverything();
    if (core::PrinterContext* ctx = OpenSample(printer)) core::ReleaseContext(ctx, core::kReleaseDestroy);
    if (!core::HasCurrentBcsCache(kDataFile)) return state.SkipWithError("no cache file after the first open");
    for (auto _ : state) {
        state.PauseTiming();
        ForgetEverything();
        state.ResumeTiming();
        core::PrinterContext* ctx = OpenSample(printer);
        if (!ctx) return state.SkipWithError("OpenContext failed");
        state.PauseTiming();
        core::ReleaseContext(ctx, core::kReleaseDestroy);
        state.ResumeTiming();
    }
    ForgetEverything();
}
BENCHMARK(BM_OpenContextColdFromCache)->Unit(benchmark::kMicrosecond);

// Cold without a cache file: the open compiles the data file and writes the cache.
void BM_OpenContextColdCompile(benchmark::State& state) {
    HANDLE printer = SamplePrinter();
    if (!printer) return state.SkipWithError("the sample printer could not be set up");
    for (auto _ : state) {
        state.PauseTiming();
        ForgetEverything();
        core::DeleteBcsCache(kDataFile);
        state.ResumeTiming();
        core::PrinterContext* ctx = OpenSample(printer);
        if (!ctx) return state.SkipWithError("OpenContext failed");
        state.PauseTiming();
        core::ReleaseContext(ctx, core::kReleaseDestroy);
        state.ResumeTiming();
    }
    ForgetEverything();
}
BENCHMARK(BM_OpenContextColdCompile)->Unit(benchmark::kMicrosecond);

// Warm: the context closed a moment ago is taken out of the context cache.
// The test clock stands still, so the parked context never ages out. One
// iteration is an open and its close (which parks it again).
void BM_OpenContextWarm(benchmark::State& state) {
    HANDLE printer = SamplePrinter();
    if (!printer) return state.SkipWithError("the sample printer could not be set up");
    ForgetEverything();
    VxClockSet(1000000);
    core::PrinterContext* first = OpenSample(printer);
    if (!first) return state.SkipWithError("OpenContext failed");
    core::CloseContext(first);
    std::int64_t reused = 0;
    for (auto _ : state) {
        core::PrinterContext* ctx = OpenSample(printer);
        if (!ctx) return state.SkipWithError("OpenContext failed");
        reused += ctx == first;
        core::CloseContext(ctx);
    }
    // 1 when every open took the parked context back.
    state.counters["reused"] = benchmark::Counter(double(reused), benchmark::Counter::kAvgIterations);
    ForgetEverything();
    VxClockUseReal();
}
BENCHMARK(BM_OpenContextWarm)->Unit(benchmark::kMicrosecond);

// The first open of a process: besides the driver's own caches, the stand-in
// has nothing kept either (parsed files, mapped paths, printer records), as in
// a program that has just started. With 2 MB in the printer's data
// initialisation file ("C:\_vdlx\Marlit.ini", read some thirty times by an
// open), which `vdlx devmode show` reads the same way.
constexpr const char16_t* kDataIni = u"C:\\_vdlx\\Marlit.ini";

// 2 MB of sections of twenty keys each, as many printers and users leave it.
std::string LargeDataIni() {
    std::string text;
    for (int section = 0; text.size() < (size_t(2) << 20); ++section) {
        text += "[Printer" + std::to_string(section) + "]\r\n";
        for (int key = 0; key < 20; ++key)
            text += "Key" + std::to_string(key) + "=Value " + std::to_string(section * 20 + key) + " of a user\r\n";
    }
    return text;
}

void OpenFirstOfProcess(benchmark::State& state, bool largeIni) {
    HANDLE printer = SamplePrinter();
    if (!printer) return state.SkipWithError("the sample printer could not be set up");
    char host[1024];
    if (!VxMapPath(kDataIni, host, sizeof host)) return state.SkipWithError("no data directory");
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    if (largeIni) {
        std::ofstream out(host, std::ios::binary);
        out << LargeDataIni();
    }
    const std::string root = VxMachineRoot();
    for (auto _ : state) {
        state.PauseTiming();
        ForgetEverything();
        VxMachineSetRoot(root.c_str());  // the stand-in forgets what it kept
        state.ResumeTiming();
        core::PrinterContext* ctx = OpenSample(printer);
        if (!ctx) return state.SkipWithError("OpenContext failed");
        state.PauseTiming();
        core::ReleaseContext(ctx, core::kReleaseDestroy);
        state.ResumeTiming();
    }
    ForgetEverything();
    std::error_code ec;
    std::filesystem::remove(host, ec);
}

void BM_OpenContextFirstOfProcess(benchmark::State& state) { OpenFirstOfProcess(state, false); }
BENCHMARK(BM_OpenContextFirstOfProcess)->Unit(benchmark::kMicrosecond);

void BM_OpenContextFirstOfProcessLargeDataIni(benchmark::State& state) { OpenFirstOfProcess(state, true); }
BENCHMARK(BM_OpenContextFirstOfProcessLargeDataIni)->Unit(benchmark::kMillisecond);

}  // namespace
