// libFuzzer target of the picture input of 'vdlx print job --image' (built by
// `make fuzz` with clang and the address and undefined-behaviour sanitizers):
// the bytes are a PNG file.
#include <cstdio>
#include <cstdlib>

#include "fuzz/png_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vdlxfuzz::PngRun run = vdlxfuzz::FuzzPngBytes(data, size);
    if (run.problem) {
        std::fprintf(stderr, "picture input promise broken: %s\n", run.problem);
        std::abort();
    }
    return 0;
}
