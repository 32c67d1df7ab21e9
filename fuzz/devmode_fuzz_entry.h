// The fuzzing entry of the device-mode merge, shared by the libFuzzer target
// (fuzz/devmode_fuzzer.cpp) and the replay test that runs the corpus in the
// ordinary build. The bytes are an application's device mode: they are
// merged with the application flags into a context of each of two printers,
// the sample model and the device-mode test model (which has the conversion
// rules of older device-mode versions), from a heap block of exactly their
// size, so that a read past the bytes given shows under AddressSanitizer.
// After the merge the context's device mode must still be this driver's: its
// own sizes, versions, private header (tag, private size, area offsets; a
// version of its own major version and not older, as a newer minor version is
// used unchanged), model identity and the environment bytes a merge keeps; a
// private part of any other size than this driver's is never taken. The four
// signature letters are not among them: no header check reads them, so an
// accepted private part brings its own. Before the next input the context's
// settings buffer is put back as it was built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/context/hooks.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "platform/machine.h"
#include "platform/win32.h"

namespace vdlxfuzz {

// A model description of the fixtures with the driver and printer it is
// installed as.
struct DevmodeFuzzModel {
    const char* fixture;        // below fixtures/models
    const char16_t* fileName;   // its name in the driver directory
    const char16_t* driver;
    const char16_t* printer;
};
// The sample printer.
inline constexpr DevmodeFuzzModel kSampleFuzzModel{"VDLXOF1.VDL", u"VDLXOF1.VDL", u"VDLX Office Printer", u"Fuzz"};
// The device-mode test model: conversion rules of older device-mode versions.
inline constexpr DevmodeFuzzModel kConversionFuzzModel{"devmode/DMTEST.VDL", u"DMTEST.VDL", u"VDLX Test Printer",
                                                       u"FuzzConvert"};

inline std::string FixtureModelPath(const char* fixture) {
    return std::string(VDLX_FIXTURES_DIR) + "/models/" + fixture;
}

// A printer of a fixture model in the current machine directory with a
// context on it (open mode 0, the application interface) and the settings
// buffer that the context was built with.
struct DevmodeFuzzPrinter {
    HANDLE printer = nullptr;
    core::PrinterContext* ctx = nullptr;
    std::vector<BYTE> built;

    // Installs the driver with the model's text (the fixture's own when
    // modelText is empty) and the printer, opens it with ACCESS and builds
    // the context for OWNER; null when done, else what failed.
    const char* Open(const DevmodeFuzzModel& m = kSampleFuzzModel, std::string modelText = {},
                     std::uint32_t owner = core::kOwnerApplicationInterface, DWORD access = PRINTER_ACCESS_USE) {
        if (modelText.empty()) {
            std::ifstream in(FixtureModelPath(m.fixture), std::ios::binary);
            if (!in) return "the fixture model description cannot be read";
            modelText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const std::u16string modelPath = std::u16string(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\") + m.fileName;
        DWORD need = VxMapPath(modelPath.c_str(), nullptr, 0);
        if (need == 0) return "the driver directory cannot be mapped";
        std::string host(need, '\0');
        if (VxMapPath(modelPath.c_str(), host.data(), need) != need) return "the driver directory cannot be mapped";
        host.resize(need - 1);
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
        std::ofstream out(host, std::ios::binary | std::ios::trunc);
        out.write(modelText.data(), std::streamsize(modelText.size()));
        if (!out) return "the model description cannot be written into the driver directory";
        out.close();

        VX_DRIVER_SETUP drv{m.driver, u"Corvel.dll", u"Ostrel.dll", m.fileName, nullptr, nullptr, nullptr, nullptr};
        if (VxSpoolerInstallDriver(&drv) != ERROR_SUCCESS) return "the driver cannot be installed";
        VX_PRINTER_SETUP p{m.printer, m.driver, nullptr, 0, nullptr, nullptr, nullptr};
        if (VxSpoolerAddPrinter(&p) != ERROR_SUCCESS) return "the printer cannot be added";
        PRINTER_DEFAULTSW def{nullptr, nullptr, access};
        if (!OpenPrinterW(const_cast<LPWSTR>(m.printer), &printer, &def) || !printer) return "the printer cannot be opened";
        ctx = core::BuildContext(printer, printer, nullptr, 0, owner, 0, nullptr);
        if (!ctx || !ctx->devmode) return "no context with a device mode on the printer";
        built.assign(ctx->devmode, ctx->devmode + core::kDevmodeWorkSize);
        if (!core::IsDevmodeCurrent(ctx->devmode)) return "the built device mode is not current";
        return nullptr;
    }
    void Close() {
        if (ctx) core::ReleaseContext(ctx, core::kReleaseDestroy);
        ctx = nullptr;
        if (printer) ClosePrinter(printer);
        printer = nullptr;
    }
    ~DevmodeFuzzPrinter() { Close(); }
};

// A machine directory of the process's own under /tmp (DIR a mkdtemp
// template that lives as long as the process), made the current machine and
// removed again when the process exits; false when it cannot be made.
inline bool MakeProcessFuzzMachine(char* dir) {
    static char* made = nullptr;
    if (made || !mkdtemp(dir)) return false;
    made = dir;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
    });
    VxMachineSetRoot(dir);
    return VxMachineInit();
}

// The printers of the libFuzzer target, one of each model: made once per
// process in a machine directory of their own under /tmp, removed again
// when the process exits; they live as long as the process (never
// destroyed, reachable to the end). Empty when they cannot be made.
inline std::vector<DevmodeFuzzPrinter*>& ProcessDevmodePrinters() {
    static std::vector<DevmodeFuzzPrinter*>& made = *new std::vector<DevmodeFuzzPrinter*>([] {
        std::vector<DevmodeFuzzPrinter*> printers;
        static char dir[] = "/tmp/vdlx-devmode-fuzz-XXXXXX";
        if (!MakeProcessFuzzMachine(dir)) return printers;
        for (const DevmodeFuzzModel* m : {&kSampleFuzzModel, &kConversionFuzzModel}) {
            auto* p = new DevmodeFuzzPrinter;
            if (p->Open(*m) != nullptr) {
                delete p;
                printers.clear();
                return printers;
            }
            printers.push_back(p);
        }
        return printers;
    }());
    return made;
}

// Environment bytes a merge keeps from the context (settings 727-732, 735,
// 739, 741-743; device-mode byte 1218 + id - 726).
inline constexpr uint16_t kKeptEnvironment[] = {727, 728, 729, 730, 731, 732, 735, 739, 741, 742, 743};

// Merges the bytes into the printer's context; null when every invariant
// holds, else the broken one. The context's buffer is restored afterwards.
inline const char* FuzzMergeDevmode(DevmodeFuzzPrinter& printer, const std::uint8_t* data, std::size_t size) {
    core::PrinterContext* ctx = printer.ctx;
    if (!ctx || !ctx->devmode || printer.built.size() != size_t(core::kDevmodeWorkSize)) return "no context";
    std::memcpy(ctx->devmode, printer.built.data(), printer.built.size());

    // Exactly the bytes given, so that a read beyond them is caught.
    std::unique_ptr<BYTE[]> incoming(new BYTE[size ? size : 1]);
    if (size) std::memcpy(incoming.get(), data, size);
    const bool sizesFit = core::CheckDevmodeSizes(incoming.get(), size) == core::kDevmodeSizesOk;

    const int result = core::MergeDevmode(ctx, incoming.get(), size, core::kMergeApplicationDevmode);
    const BYTE* dm = ctx->devmode;
    const char* problem = nullptr;
    if (!sizesFit) {
        if (result != 0) problem = "a device mode whose sizes do not fit its bytes was merged";
        else if (std::memcmp(dm, printer.built.data(), printer.built.size()) != 0)
            problem = "a refused device mode changed the settings buffer";
    } else if (result != 1) {
        problem = "the merge of a device mode with fitting sizes failed";
    } else if (core::LastMergeVerdict() < core::kMergePrivateUsed ||
               core::LastMergeVerdict() > core::kMergePrivateNotGiven) {
        problem = "the merge verdict is out of range";
    } else if (core::ReadLe16(incoming.get() + core::dmo::DriverExtra) != core::DevmodePrivateSize() &&
               core::LastMergeVerdict() != core::kMergePrivateNotGiven) {
        problem = "a private part of another size than this driver's was taken";
    }
    if (!problem && sizesFit) {
        const BYTE* b = printer.built.data();
        if (core::ReadLe16(dm + core::dmo::SpecVersion) != core::kSpecVersion401 ||
            core::ReadLe16(dm + core::dmo::DriverVersion) != core::ReadLe16(b + core::dmo::DriverVersion))
            problem = "the context's device mode changed its versions";
        else if (core::ReadLe16(dm + core::dmo::Size) != core::kDevmodeSize401 ||
                 core::ReadLe16(dm + core::dmo::DriverExtra) != core::ReadLe16(b + core::dmo::DriverExtra))
            problem = "the context's device mode changed its sizes";
        else if (std::memcmp(dm + core::pho::HeaderTag, b + core::pho::HeaderTag, 8) != 0)
            problem = "the context's device mode changed its header tag or private size";
        else if (core::ReadLe32(dm + core::pho::DevmodeVersion) / 100 != core::ReadLe32(b + core::pho::DevmodeVersion) / 100 ||
                 core::ReadLe32(dm + core::pho::DevmodeVersion) < core::ReadLe32(b + core::pho::DevmodeVersion))
            problem = "the context's device mode took an older or another major version";
        else if (std::memcmp(dm + core::pho::Area1Offset, b + core::pho::Area1Offset, 6) != 0)
            problem = "the context's device mode changed its area offsets";
        else if (dm[core::pho::MachineId] != b[core::pho::MachineId] || dm[core::pho::DriverType] != b[core::pho::DriverType])
            problem = "the context's device mode changed its model identity";
        else if (!core::IsDevmodeSameLayout(dm))
            problem = "the context's device mode no longer has this driver's layout";
        else if (!core::IsDevmodeWellFormed(dm))
            problem = "the context's device mode has over-long texts";
        else if (core::ReadLe32(dm + core::pho::FrontFunc) != core::ReadLe32(b + core::pho::FrontFunc))
            problem = "the merge took rdmFrontFunc from outside";
        else
            for (uint16_t id : kKeptEnvironment)
                if (dm[core::pho::Environment + (id - 726u)] != b[core::pho::Environment + (id - 726u)])
                    problem = "the merge took an environment byte that the context keeps";
    }
    std::memcpy(ctx->devmode, printer.built.data(), printer.built.size());
    return problem;
}

}  // namespace vdlxfuzz
