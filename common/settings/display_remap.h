// The display remap of pick-list values: option values (for radio-button
// settings the button's control id) whose display text is a resource string
// other than the value itself. The user interface shows a setting's value
// through it, and the device-capability names of value-map entries use the
// same pairs.
#pragma once

#include <cstdint>

namespace core {

struct DisplayRemapPair {
    std::uint16_t value;
    std::uint16_t stringId;
};
inline constexpr int kDisplayRemapCount = 57;

// The pairs in table order, ended by a pair of zeros.
const DisplayRemapPair* GetDisplayRemapTable();
// The string id of a pick-list option value: every pair whose value equals
// the current one replaces it, in table order; other values stay.
std::uint32_t RemapDisplayValue(std::uint32_t value);

}  // namespace core
