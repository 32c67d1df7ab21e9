// The command text of the job stream's text blocks: the model description's
// JobStart, PageStart and PageEnd command groups, walked against the job's
// settings. Each builder has the CommandBuilder form of job_stream.h: called
// without a buffer it measures, with one it writes the same text.
#pragma once

#include <cstdint>

namespace core {
struct PrinterContext;
}

namespace corvel {

// CTX's JobStart, PageStart or PageEnd group. With SIZE and BUFFER the text
// is written there (zero-ended); otherwise only its length is found. The
// length goes to *OUTLENGTH. Returns 1 for a non-empty text, 0 for none,
// negative on failure (a setting or feature the group names is missing).
int BuildJobStartCommands(core::PrinterContext* ctx, uint32_t size, char* buffer, uint32_t* outLength);
int BuildPageStartCommands(core::PrinterContext* ctx, uint32_t size, char* buffer, uint32_t* outLength);
int BuildPageEndCommands(core::PrinterContext* ctx, uint32_t size, char* buffer, uint32_t* outLength);

}  // namespace corvel
