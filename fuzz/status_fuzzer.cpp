// libFuzzer target of the application interface's status and capability
// items: arbitrary bytes turned into reads and writes of status records and
// capability queries on a handle of the sample printer, through the exports
// an outside program calls (built with clang and the address and
// undefined-behaviour sanitizers; see fuzz/run.sh for the flags).
#include <cstdio>
#include <cstdlib>

#include "fuzz/status_fuzz_entry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!vdlxfuzz::ProcessStatusMachine()) {
        std::fprintf(stderr, "status fuzzer: the printer cannot be set up\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vdlxfuzz::StatusFuzzMachine* m = vdlxfuzz::ProcessStatusMachine();
    // The next input finds the handle and the printer's files as this one did.
    if (const char* problem = vdlxfuzz::FuzzStatusInput(m->handle, m->files, data, size)) {
        std::fprintf(stderr, "status-item rule broken: %s\n", problem);
        std::abort();
    }
    return 0;
}
