// libFuzzer target of the option-command interface: arbitrary bytes handed to
// the driver as a base block of "@PJL SET" lines and single update lines
// (built with clang and the address and undefined-behaviour sanitizers; see
// fuzz/run.sh for the flags).
#include <cstdio>
#include <cstdlib>

#include "fuzz/exc_fuzz_entry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!vdlxfuzz::ProcessExcSession()) {
        std::fprintf(stderr, "option-command fuzzer: the printer cannot be set up\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const char* problem = vdlxfuzz::FuzzOptionCommands(vdlxfuzz::ProcessExcSession(), data, size)) {
        std::fprintf(stderr, "option-command rule broken: %s\n", problem);
        std::abort();
    }
    return 0;
}
