// PLACEHOLDER until the command-group walker lands: the three builders write
// no command text at all (length 0, result 0), so every job-start, page-start
// and page-end block goes out as a bare header. They never claim text that
// was not written. The walker replaces this file and deletes it.
#include "gr64/job_commands.h"

namespace corvel {
namespace {

int NoCommands(uint32_t size, char* buffer, uint32_t* outLength) {
    if (buffer && size > 0) buffer[0] = 0;
    if (outLength) *outLength = 0;
    return 0;
}

}  // namespace

int BuildJobStartCommands(core::PrinterContext*, uint32_t size, char* buffer, uint32_t* outLength) {
    return NoCommands(size, buffer, outLength);
}
int BuildPageStartCommands(core::PrinterContext*, uint32_t size, char* buffer, uint32_t* outLength) {
    return NoCommands(size, buffer, outLength);
}
int BuildPageEndCommands(core::PrinterContext*, uint32_t size, char* buffer, uint32_t* outLength) {
    return NoCommands(size, buffer, outLength);
}

}  // namespace corvel
