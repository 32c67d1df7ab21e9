// libFuzzer target of the job-stream decoder (built by `make fuzz` with clang
// and the address and undefined-behaviour sanitizers): the bytes are a job
// stream as a capture of the driver's output would hold it.
#include <cstdio>
#include <cstdlib>

#include "fuzz/stream_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vdlxfuzz::StreamRun run = vdlxfuzz::FuzzStreamBytes(data, size);
    if (run.problem) {
        std::fprintf(stderr, "job-stream decoder promise broken: %s\n", run.problem);
        std::abort();
    }
    return 0;
}
