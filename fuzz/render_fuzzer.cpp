// libFuzzer target of the page renderer (built by `make fuzz` with clang and
// the address and undefined-behaviour sanitizers): the bytes are a job
// stream, whose first pages are drawn a band each.
#include <cstdio>
#include <cstdlib>

#include "fuzz/render_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vdlxfuzz::RenderRun run = vdlxfuzz::FuzzRenderBytes(data, size);
    if (run.problem) {
        std::fprintf(stderr, "page renderer promise broken: %s\n", run.problem);
        std::abort();
    }
    return 0;
}
