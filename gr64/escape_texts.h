// The table of texts the user-interface module hands over at the start of a
// document (escape 122): for a few option values of the job's settings, the
// text the job stream carries in place of the option's own command text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/devcomm/escape_text_table.h"
#include "platform/win32.h"

namespace corvel {

using core::EscapeTextEntry;
using core::kEscapeTextChars;

// The module's table: three rows and the end row; the texts start empty.
EscapeTextEntry* GetEscapeTextTable();
// The module's row for an option value, or null.
const EscapeTextEntry* FindEscapeText(uint16_t valueId);
// Copies the text of each input row into the module's row at the same
// position (at most 260 characters, always terminated). Only whole rows that
// lie inside BYTES bytes are read, and the copy ends at the module's end row.
void StoreEscapeTextTable(const void* input, size_t bytes);
// Every text back to empty (a new document, and tests).
void ClearEscapeTexts();

}  // namespace corvel
