// Device fonts, font cartridges and TrueType substitution tables of the model
// description.
#pragma once

#include <cstdint>

#include "common/model/compile_state.h"

namespace core {

// Reads an "IDList { {"name" id} ... }" value from its start: an array of
// pointers with one slot per pair counted in the text, of which the first
// *count hold entries; null (count 0) when the value holds no list or no pair
// could be read. The caller frees it with FreeDeviceFontArray.
DeviceFontEntry** ParseFontIdList(TokenBuffer* value, std::uint32_t* count);

}  // namespace core
