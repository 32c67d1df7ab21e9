// libFuzzer target of the drawing calls into the rendering module (built by
// `make fuzz` with clang and the address and undefined-behaviour sanitizers):
// the job's switches, then the drawing calls of one page.
#include <cstdio>
#include <cstdlib>

#include "fuzz/drawing_fuzz_entry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!vdlxfuzz::ProcessDrawingDevice()) {
        std::fprintf(stderr, "drawing fuzzer: the device cannot be set up\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const char* problem = vdlxfuzz::FuzzDrawing(*vdlxfuzz::ProcessDrawingDevice(), data, size)) {
        std::fprintf(stderr, "drawing invariant broken: %s\n", problem);
        std::abort();
    }
    return 0;
}
