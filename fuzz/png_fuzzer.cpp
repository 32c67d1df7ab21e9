// libFuzzer target of the picture input of 'vdlx print job --image' (built by
// `make fuzz` with clang and the address and undefined-behaviour sanitizers):
// the bytes are a PNG file.
#include <cstdio>
#include <cstdlib>

#include "fuzz/png_fuzz_entry.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// libFuzzer's own mutation, after which the chunks' CRCs are made right: the
// decoder refuses a chunk whose CRC is wrong, and with a wrong CRC nearly
// every mutation would end there. One mutation in sixteen keeps the CRCs it
// made, so that the refusal is still taken.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (seed % 16 != 0) vdlxfuzz::FixPngChunkCrcs(data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vdlxfuzz::PngRun run = vdlxfuzz::FuzzPngBytes(data, size);
    if (run.problem) {
        std::fprintf(stderr, "picture input promise broken: %s\n", run.problem);
        std::abort();
    }
    return 0;
}
