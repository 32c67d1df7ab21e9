// Helpers of the feature statements (OpenUI value types, option lists). The
// statement handlers themselves are declared in compile_state.h.
#pragma once

#include <cstdint>

#include "common/model/compile_state.h"

namespace core {

// Type word of an OpenUI value: a type word, optionally '|' and an attribute
// word; for "Identity *ZKT_name" *identitySymbol receives the symbol number of
// that name (0 when unknown). A word in no row counts as PickOne (1).
std::uint16_t ParseFeatureType(const char* value, std::int16_t* identitySymbol);
// Appends entry at the end of the node's option list; when an entry with the
// same option value is there already, entry is freed and false returned.
bool AppendOptionEntry(FeatureNode* node, OptionEntry* entry);
// "True" is 1, every other word (and null) 0.
std::uint16_t LookupBoolWord(const char* word);

}  // namespace core
