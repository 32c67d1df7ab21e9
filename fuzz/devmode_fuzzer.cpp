// libFuzzer target of the device-mode merge: arbitrary bytes handed to the
// driver as an application's device mode, merged into a context of the sample
// printer and of a printer whose model has device-mode conversion rules
// (built with clang and the address and undefined-behaviour sanitizers; see
// fuzz/run.sh for the flags).
#include <cstdio>
#include <cstdlib>

#include "fuzz/devmode_fuzz_entry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (vdlxfuzz::ProcessDevmodePrinters().empty()) {
        std::fprintf(stderr, "devmode fuzzer: the printers cannot be set up\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (vdlxfuzz::DevmodeFuzzPrinter* printer : vdlxfuzz::ProcessDevmodePrinters()) {
        if (const char* problem = vdlxfuzz::FuzzMergeDevmode(*printer, data, size)) {
            std::fprintf(stderr, "devmode invariant broken: %s\n", problem);
            std::abort();
        }
    }
    return 0;
}
