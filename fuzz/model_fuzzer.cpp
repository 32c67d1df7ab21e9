// libFuzzer target of the model-description lexer and compiler (built by
// `make fuzz` with clang and the address and undefined-behaviour sanitizers).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/model_fuzz_entry.h"
#include "platform/machine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The code-page services read the machine directory's configuration; the
    // directory goes when the fuzzer exits.
    static char dir[] = "/tmp/vdlx-fuzz-XXXXXX";
    if (!mkdtemp(dir)) return 0;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    });
    VxMachineSetRoot(dir);
    VxMachineInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const char* problem = vdlxfuzz::FuzzModelText(data, size)) {
        std::fprintf(stderr, "model invariant broken: %s\n", problem);
        std::abort();
    }
    return 0;
}
