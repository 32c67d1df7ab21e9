// Wide text as the 8-bit text of the engine's ANSI code page, as the job
// stream and the output libraries take it.
#pragma once

#include <cstddef>

#include "platform/win32.h"

namespace corvel {

// Converts the first TEXTBYTES bytes of TEXT (UTF-16) into DESTINATION, which
// holds at least CAPACITY bytes: a unit below 0x80, and 0x80 itself, gives its
// own byte; any other unit is converted alone into at most 2 bytes. Stops
// before a character that would not fit. Returns the bytes written; the
// caller adds the closing zero.
size_t UnicodeToAnsiText(char* destination, size_t capacity, const WCHAR* text, size_t textBytes);

}  // namespace corvel
