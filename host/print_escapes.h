// Escapes that 'vdlx print' sends through the harness, as an application
// sends them to its printer's device context: the input built from a short
// argument, the answer and the output bytes shown at the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/harness.h"

namespace host {

struct EscapeRequest {
    unsigned long number = 0;
    bool hasInput = false;
    std::vector<uint8_t> input;
};

// The largest output buffer --escape-out takes.
constexpr unsigned long kMaxEscapeOutput = 65536;

// Parses "N" or "N:INPUT". INPUT "0x" followed by hex digit pairs is the raw
// input; otherwise it is built for the escape: 8 a 16-bit escape number,
// 17 a 32-bit count, 19 the bytes of the text after their 16-bit count, 121
// the text as a wide path with its zero, 122 up to three texts separated by
// '|' as the document-start text table, any other the 8-bit text with its
// zero. An empty answer is success; else the reason it is refused.
std::string ParseEscapeRequest(const std::string& arg, EscapeRequest* out);

// Sends REQUEST with an output buffer of OUTPUTSIZE bytes (0: no output),
// and prints "escape N WHERE: answer ...; output ..." on stdout.
void SendEscape(vx::engine::Session& session, const EscapeRequest& request, unsigned long outputSize,
                const char* where);

}  // namespace host
