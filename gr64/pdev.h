// The device instance the graphics engine holds for one device context on
// the printer, and the test every entry point makes before touching it.
#pragma once

#include <cstdint>

#include "platform/win32.h"

namespace corvel {

// Both ends of a live device instance carry this word; a record whose first
// or last word differs is not one of ours (or was overwritten).
constexpr uint32_t kPdevMagic = 0x19651013;

struct DevicePdev {
    uint32_t magic;
    // The job's fields sit between the two magic words.
    uint32_t magicEnd;
};

// True when PDEV is not null and both its first and last word hold the magic.
bool IsValidPdev(const DevicePdev* pdev);
inline bool IsValidPdev(DHPDEV dhpdev) { return IsValidPdev(reinterpret_cast<const DevicePdev*>(dhpdev)); }

// The device instance behind DHPDEV (or a surface's device handle); null with
// ERROR_INVALID_PARAMETER set when it fails the validity test.
DevicePdev* PdevOf(DHPDEV dhpdev);
DevicePdev* PdevOf(const SURFOBJ* pso);

}  // namespace corvel
