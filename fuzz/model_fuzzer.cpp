// libFuzzer target of the model-description lexer and compiler (built by
// `make fuzz` with clang and the address and undefined-behaviour sanitizers).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/model_fuzz_entry.h"
#include "platform/machine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The code-page services read the machine directory's configuration.
    char dir[] = "/tmp/vdlx-fuzz-XXXXXX";
    if (!mkdtemp(dir)) return 0;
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
