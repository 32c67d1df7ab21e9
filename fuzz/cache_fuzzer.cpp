// libFuzzer target of the cache-file loader (built by `make fuzz` with clang
// and the address and undefined-behaviour sanitizers): the bytes are a cache
// file's contents, validated, relocated and, when taken, walked.
#include <cstdio>
#include <cstdlib>

#include "fuzz/cache_fuzz_entry.h"
#include "platform/machine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char dir[] = "/tmp/vdlx-fuzz-XXXXXX";
    if (!mkdtemp(dir)) return 0;
    VxMachineSetRoot(dir);
    VxMachineInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vdlxfuzz::CacheRun run = vdlxfuzz::FuzzCacheBytes(data, size);
    if (run.problem) {
        std::fprintf(stderr, "cache image invariant broken: %s\n", run.problem);
        std::abort();
    }
    return 0;
}
