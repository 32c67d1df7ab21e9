// libFuzzer target of settings files and preset files (built by `make fuzz`
// with clang and the address and undefined-behaviour sanitizers): a road
// byte, then the file, read into a context of the sample printer.
#include <cstdio>
#include <cstdlib>

#include "fuzz/settings_fuzz_entry.h"

// The fuzzer's machine directory is thrown away when it exits: the flush to
// the disk that ends every file the stand-in replaces would only cost time.
extern "C" int fsync(int) { return 0; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!vdlxfuzz::ProcessSettingsPrinter()) {
        std::fprintf(stderr, "settings fuzzer: the printer cannot be set up\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const char* problem = vdlxfuzz::FuzzSettingsFile(*vdlxfuzz::ProcessSettingsPrinter(), data, size)) {
        std::fprintf(stderr, "settings file invariant broken: %s\n", problem);
        std::abort();
    }
    return 0;
}
