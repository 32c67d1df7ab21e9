// libFuzzer target of the text input of 'vdlx print job --text' (built by `make
// fuzz` with clang and the address and undefined-behaviour sanitizers): three
// bytes of size, page and family, then the text file.
#include <cstdio>
#include <cstdlib>

#include "fuzz/text_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vdlxfuzz::TextRun run = vdlxfuzz::FuzzTextBytes(data, size);
    if (run.problem) {
        std::fprintf(stderr, "text input promise broken: %s\n", run.problem);
        std::abort();
    }
    return 0;
}
