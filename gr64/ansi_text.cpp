// Wide text to the engine's ANSI code page (see ansi_text.h).
#include "gr64/ansi_text.h"

namespace corvel {

size_t UnicodeToAnsiText(char* destination, size_t capacity, const WCHAR* text, size_t textBytes) {
    // Null buffers write nothing and return 0; an odd TEXTBYTES loses its last byte, since only
    // whole UTF-16 units are counted.
    if (!destination || !text) return 0;
    size_t n = 0;
    const size_t units = textBytes / sizeof(WCHAR);
    for (size_t i = 0; i < units; ++i) {
        const auto unit = static_cast<unsigned>(text[i]);
        if (unit <= 0x80) {
            if (n + 1 > capacity) break;
            destination[n++] = char(unit);
            continue;
        }
        char bytes[2] = {0, 0};
        ULONG got = 0;
        WCHAR one = text[i];
        EngUnicodeToMultiByteN(bytes, 2, &got, &one, sizeof(WCHAR));
        if (got > 2) got = 2;
        // A unit that converts to no bytes adds nothing. The first unit that does not fit ends the
        // loop, even if later, shorter ones would fit.
        if (n + got > capacity) break;
        for (ULONG k = 0; k < got; ++k) destination[n++] = bytes[k];
    }
    return n;
}

}  // namespace corvel
