// The fuzzing entry of the option-command interface, shared by the libFuzzer
// target (fuzz/exc_fuzzer.cpp) and the replay test that runs the corpus in
// the ordinary build. The bytes are what an outside program hands over: up
// to the first zero byte a base block for ExcSetCommandBase, after it zero-
// separated update lines for ExcUpdateCommand, each followed by the change
// list and the base being read back. Every piece is copied into a heap block
// of exactly its length plus the terminating zero, so that a read beyond it
// shows under AddressSanitizer. Every result must be one of the documented
// codes, every needed size fit what was handed out, and every text handed
// out end with its zero byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "exclude/option_commands.h"
#include "platform/machine.h"
#include "platform/win32.h"

extern "C" {
ExcSession* WINAPI ExcGetExclusive(const char* printerName);
void WINAPI ExcFreeExclusive(ExcSession* session);
int32_t WINAPI ExcSetCommandBase(ExcSession* session, const char* block, int32_t* needed);
int32_t WINAPI ExcGetCommandBase(ExcSession* session, int32_t size, char* buffer, int32_t* needed);
int32_t WINAPI ExcUpdateCommand(ExcSession* session, const char* line, int32_t* needed);
int32_t WINAPI ExcGetCommandChange(ExcSession* session, int32_t size, char* buffer, int32_t* needed);
}

namespace vdlxfuzz {

inline constexpr char16_t kExcFuzzPrinter[] = u"ExcFuzz";
inline constexpr char kExcFuzzPrinterAnsi[] = "ExcFuzz";

inline std::string ExcFixtureModelPath() {
    return std::string(VDLX_FIXTURES_DIR) + "/models/VDLXOF1.VDL";
}

// Installs the driver with the sample model and a printer of it in the
// current machine directory; null when done, else what failed.
inline const char* InstallExcFuzzPrinter() {
    std::ifstream in(ExcFixtureModelPath(), std::ios::binary);
    if (!in) return "the fixture model description cannot be read";
    const std::string model((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char16_t* path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VDLXOF1.VDL";
    const DWORD need = VxMapPath(path, nullptr, 0);
    if (need == 0) return "the driver directory cannot be mapped";
    std::string host(need, '\0');
    if (VxMapPath(path, host.data(), need) != need) return "the driver directory cannot be mapped";
    host.resize(need - 1);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(model.data(), std::streamsize(model.size()));
    if (!out) return "the model description cannot be written into the driver directory";
    out.close();
    VX_DRIVER_SETUP drv{u"VDLX Office Printer", u"Corvel.dll", u"Ostrel.dll", u"VDLXOF1.VDL",
                        nullptr,                nullptr,       nullptr,       nullptr};
    if (VxSpoolerInstallDriver(&drv) != ERROR_SUCCESS) return "the driver cannot be installed";
    VX_PRINTER_SETUP p{kExcFuzzPrinter, u"VDLX Office Printer", nullptr, 0, nullptr, nullptr, nullptr};
    if (VxSpoolerAddPrinter(&p) != ERROR_SUCCESS) return "the printer cannot be added";
    return nullptr;
}

// One piece of the input as a zero-terminated heap block of exactly its size.
inline std::unique_ptr<char[]> Piece(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<char[]> p(new char[size + 1]);
    if (size) std::memcpy(p.get(), data, size);
    p[size] = '\0';
    return p;
}

// Reads a text out with the size protocol; null when it holds, else the
// broken rule.
template <class Get>
inline const char* CheckHandOut(Get get) {
    int32_t needed = -1;
    const int32_t probe = get(0, nullptr, &needed);
    if (needed < 0) return "a negative needed size";
    if (needed == 0) return probe == 0 ? nullptr : "needed size 0 without result 0";
    if (probe != 1) return "a text that does not fit reported no result 1";
    std::unique_ptr<char[]> b(new char[size_t(needed)]);
    int32_t again = -1;
    if (get(needed, b.get(), &again) != 0 || again != needed) return "a text did not fit its needed size";
    if (b[size_t(needed) - 1] != '\0') return "a text handed out without its zero byte";
    return nullptr;
}

// Runs the input through a session on the printer; null when every rule
// holds.
inline const char* FuzzOptionCommands(ExcSession* s, const std::uint8_t* data, std::size_t size) {
    if (!s) return "no session";
    const std::uint8_t* end = data + size;
    const std::uint8_t* cut = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    if (!cut) cut = end;
    auto block = Piece(data, size_t(cut - data));
    int32_t needed = -1;
    const int32_t r = ExcSetCommandBase(s, block.get(), &needed);
    if (r < -2 || r > 1) return "ExcSetCommandBase gave an undocumented result";
    if (needed < 0 || (r != 1 && needed != 0)) return "ExcSetCommandBase gave a wrong needed size";
    if (const char* p = CheckHandOut([&](int32_t n, char* b, int32_t* need) { return ExcGetCommandBase(s, n, b, need); }))
        return p;
    for (const std::uint8_t* at = cut; at < end;) {
        ++at;  // the zero byte
        const std::uint8_t* next = static_cast<const std::uint8_t*>(std::memchr(at, 0, size_t(end - at)));
        if (!next) next = end;
        auto line = Piece(at, size_t(next - at));
        needed = -1;
        const int32_t u = ExcUpdateCommand(s, line.get(), &needed);
        if (u < -1 || u > 1) return "ExcUpdateCommand gave an undocumented result";
        if (needed < 0 || (u != 1 && needed != 0)) return "ExcUpdateCommand gave a wrong needed size";
        if (const char* p =
                CheckHandOut([&](int32_t n, char* b, int32_t* need) { return ExcGetCommandChange(s, n, b, need); }))
            return p;
        if (const char* p =
                CheckHandOut([&](int32_t n, char* b, int32_t* need) { return ExcGetCommandBase(s, n, b, need); }))
            return p;
        at = next;
    }
    return nullptr;
}

// The session of the libFuzzer target: made once per process in a machine
// directory of its own under /tmp, removed again when the process exits.
inline ExcSession* ProcessExcSession() {
    static ExcSession* session = [] {
        static char dir[] = "/tmp/vdlx-exc-fuzz-XXXXXX";
        if (!mkdtemp(dir)) return static_cast<ExcSession*>(nullptr);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
        VxMachineSetRoot(dir);
        if (!VxMachineInit() || InstallExcFuzzPrinter() != nullptr) return static_cast<ExcSession*>(nullptr);
        return ExcGetExclusive(kExcFuzzPrinterAnsi);
    }();
    return session;
}

}  // namespace vdlxfuzz
