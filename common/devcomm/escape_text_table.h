// The table of texts the user-interface module hands to the rendering module
// at the start of a document with escape 122: for a few option values of the
// job's settings, a text in the user's language that the job stream carries
// in place of the option's own command text. Both modules keep one table of
// these rows; the escape's data is the whole table, its end row included.
#pragma once

#include <array>
#include <cstdint>

#include "platform/win32.h"

namespace core {

inline constexpr int kEscapeTextTable = 122;
inline constexpr int kEscapeTextChars = 261;

// One row (526 bytes); a value id of 0 ends a table.
struct EscapeTextEntry {
    uint16_t valueId;
    uint16_t stringId;  // string of the language library
    WCHAR text[kEscapeTextChars];
};
static_assert(sizeof(EscapeTextEntry) == 526, "an escape text row is 526 bytes");

// Three rows and the end row: 2,104 bytes.
using EscapeTextTable = std::array<EscapeTextEntry, 4>;
static_assert(sizeof(EscapeTextTable) == 2104, "the escape's data is 2,104 bytes");
// The rows as every table starts: texts empty.
inline constexpr EscapeTextTable kEscapeTextRows = {
    {{731, 15000, {}}, {733, 15001, {}}, {735, 15002, {}}, {0, 0, {}}}};

}  // namespace core
