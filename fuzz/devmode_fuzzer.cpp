// libFuzzer target of the device-mode merge: arbitrary bytes handed to the
// driver as an application's device mode (built with clang and the address
// and undefined-behaviour sanitizers; see fuzz/run.sh for the flags).
#include <cstdio>
#include <cstdlib>

#include "fuzz/devmode_fuzz_entry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!vdlxfuzz::ProcessDevmodePrinter()) {
        std::fprintf(stderr, "devmode fuzzer: the sample printer cannot be set up\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vdlxfuzz::DevmodeFuzzPrinter* printer = vdlxfuzz::ProcessDevmodePrinter();
    if (const char* problem = vdlxfuzz::FuzzMergeDevmode(*printer, data, size)) {
        std::fprintf(stderr, "devmode invariant broken: %s\n", problem);
        std::abort();
    }
    return 0;
}
