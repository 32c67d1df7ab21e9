// libFuzzer target of the installation ini (built by `make fuzz` with clang
// and the address and undefined-behaviour sanitizers): the bytes are VDLX.ini,
// read by the batch installation of the sample printer.
#include <cstdio>
#include <cstdlib>

#include "fuzz/installini_fuzz_entry.h"

// The fuzzer's machine directory is thrown away when it exits: the flush to
// the disk that ends every file the stand-in replaces would only cost time.
extern "C" int fsync(int) { return 0; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!vdlxfuzz::ProcessInstallIniPrinter()) {
        std::fprintf(stderr, "install-ini fuzzer: the printer cannot be set up\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const char* problem = vdlxfuzz::FuzzInstallIni(*vdlxfuzz::ProcessInstallIniPrinter(), data, size)) {
        std::fprintf(stderr, "installation ini invariant broken: %s\n", problem);
        std::abort();
    }
    return 0;
}
