// Printer data of a growing printer: the cost of one SetPrinterDataW,
// GetPrinterDataW and EnumPrinterDataW call with 100, 1,000 and 10,000 values
// on the printer. The "per_value" counter is the (wall-clock) time of one
// call; it stays flat when the store handles printer data in linear time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/win32.h"

namespace {

// A fresh machine directory with one printer and an administrator's handle on
// it; the machine directory in use before is restored and the folder removed
// when it goes.
class DataPrinter {
public:
    DataPrinter() {
        before_ = VxMachineRoot();
        char dir[] = "/tmp/vdlx-bench-spooler-XXXXXX";
        if (!mkdtemp(dir)) return;
        dir_ = dir;
        VxMachineSetRoot(dir);
        if (!VxMachineInit()) return;
        VX_DRIVER_SETUP drv{u"Bench Driver", u"Corvel.dll", u"Ostrel.dll", u"BENCH.VDL",
                            nullptr, nullptr, nullptr, nullptr};
        VX_PRINTER_SETUP p{u"P1", u"Bench Driver", nullptr, 0, nullptr, nullptr, nullptr};
        if (VxSpoolerInstallDriver(&drv) != ERROR_SUCCESS || VxSpoolerAddPrinter(&p) != ERROR_SUCCESS) return;
        PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
        if (!OpenPrinterW(const_cast<LPWSTR>(u"P1"), &handle_, &def)) handle_ = nullptr;
    }
    ~DataPrinter() {
        if (handle_) ClosePrinter(handle_);
        VxMachineSetRoot(before_.c_str());
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    DataPrinter(const DataPrinter&) = delete;
    DataPrinter& operator=(const DataPrinter&) = delete;
    HANDLE handle() const { return handle_; }

private:
    std::string before_, dir_;
    HANDLE handle_ = nullptr;
};

std::u16string ValueName(int i) {
    std::u16string name = u"Setting";
    for (char c : std::to_string(i)) name.push_back(static_cast<char16_t>(c));
    return name;
}

// A 16-byte value, as the driver's settings blobs are small.
bool SetValue(HANDLE h, int i) {
    std::u16string name = ValueName(i);
    DWORD blob[4] = {static_cast<DWORD>(i), 1, 2, 3};
    return SetPrinterDataW(h, const_cast<LPWSTR>(name.c_str()), REG_BINARY, reinterpret_cast<LPBYTE>(blob),
                           sizeof blob) == ERROR_SUCCESS;
}

bool Fill(HANDLE h, int count) {
    for (int i = 0; i < count; ++i)
        if (!SetValue(h, i)) return false;
    return true;
}

void PerValue(benchmark::State& state, int count) {
    state.counters["per_value"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Setting `count` new values on an empty printer, one call each.
void BM_PrinterDataSet(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto printer = std::make_unique<DataPrinter>();
            if (!printer->handle()) return state.SkipWithError("the printer could not be set up");
            state.ResumeTiming();
            if (!Fill(printer->handle(), count)) return state.SkipWithError("SetPrinterDataW failed");
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    PerValue(state, count);
}
BENCHMARK(BM_PrinterDataSet)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading each of `count` values by name.
void BM_PrinterDataGet(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    DataPrinter printer;
    if (!printer.handle() || !Fill(printer.handle(), count)) return state.SkipWithError("the printer could not be set up");
    std::vector<std::u16string> names;
    for (int i = 0; i < count; ++i) names.push_back(ValueName(i));
    for (auto _ : state) {
        for (const auto& name : names) {
            DWORD type = 0, need = 0, blob[4];
            if (GetPrinterDataW(printer.handle(), const_cast<LPWSTR>(name.c_str()), &type,
                                reinterpret_cast<LPBYTE>(blob), sizeof blob, &need) != ERROR_SUCCESS)
                return state.SkipWithError("GetPrinterDataW failed");
        }
    }
    PerValue(state, count);
}
BENCHMARK(BM_PrinterDataGet)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Enumerating the `count` values by index, as a caller that lists them all does.
void BM_PrinterDataEnum(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    DataPrinter printer;
    if (!printer.handle() || !Fill(printer.handle(), count)) return state.SkipWithError("the printer could not be set up");
    for (auto _ : state) {
        for (DWORD i = 0; i < static_cast<DWORD>(count); ++i) {
            WCHAR name[64];
            DWORD needName = 0, type = 0, needData = 0, blob[4];
            if (EnumPrinterDataW(printer.handle(), i, name, sizeof name, &needName, &type,
                                 reinterpret_cast<LPBYTE>(blob), sizeof blob, &needData) != ERROR_SUCCESS)
                return state.SkipWithError("EnumPrinterDataW failed");
        }
    }
    PerValue(state, count);
}
BENCHMARK(BM_PrinterDataEnum)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
