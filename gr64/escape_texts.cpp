/*
 * Keeps the module's copy of the escape text rows: escape 122 fills their texts, a new document
 * empties them, and lookups walk the rows up to the one whose value id is 0.
 */
#include "gr64/escape_texts.h"

#include <cstring>

namespace corvel {
namespace {

core::EscapeTextTable g_rows = core::kEscapeTextRows;
EscapeTextEntry* const g_table = g_rows.data();

}  // namespace

EscapeTextEntry* GetEscapeTextTable() { return g_table; }

const EscapeTextEntry* FindEscapeText(uint16_t valueId) {
    // Value id 0 marks the end row, so it is refused here instead of matching that row.
    if (valueId == 0) return nullptr;
    for (const EscapeTextEntry* e = g_table; e->valueId != 0; ++e)
        if (e->valueId == valueId) return e;
    return nullptr;
}

void StoreEscapeTextTable(const void* input, size_t bytes) {
    if (!input) return;
    const BYTE* in = static_cast<const BYTE*>(input);
    const size_t rows = bytes / sizeof(EscapeTextEntry);
    // Ends at the module's end row or the last whole input row, whichever comes first; an input of
    // 2.5 rows copies 2.
    for (size_t i = 0; g_table[i].valueId != 0 && i < rows; ++i) {
        // The input may be unaligned: copy the characters byte by byte.
        const BYTE* text = in + i * sizeof(EscapeTextEntry) + offsetof(EscapeTextEntry, text);
        std::memcpy(g_table[i].text, text, (kEscapeTextChars - 1) * sizeof(WCHAR));
        // Forced to zero so the text ends there whatever the input held.
        g_table[i].text[kEscapeTextChars - 1] = 0;
    }
}

void ClearEscapeTexts() {
    for (EscapeTextEntry* e = g_table; e->valueId != 0; ++e) e->text[0] = 0;
}

}  // namespace corvel
