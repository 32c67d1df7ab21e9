// The validity test of a device instance.
#include <cstddef>

#include "gr64/pdev.h"

namespace corvel {

// IsValidPdev takes magicEnd as the record's last word, so a field placed after it would break
// this assertion at compile time instead of leaving a closing check that no longer covers the
// whole record.
static_assert(offsetof(DevicePdev, magicEnd) + sizeof(uint32_t) == sizeof(DevicePdev),
              "the closing magic word is the record's last word");

bool IsValidPdev(const DevicePdev* pdev) {
    return pdev != nullptr && pdev->magic == kPdevMagic && pdev->magicEnd == kPdevMagic;
}

DevicePdev* PdevOf(DHPDEV dhpdev) {
    auto* pdev = reinterpret_cast<DevicePdev*>(dhpdev);
    if (!IsValidPdev(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return pdev;
}

DevicePdev* PdevOf(const SURFOBJ* pso) {
    if (pso == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return PdevOf(pso->dhpdev);
}

// Resolves the target's instance and picks how a drawing entry point goes on. drawNothing is
// tested before the write-failure flag, so such an instance still answers kSucceed after a failed
// write.
Entry CheckEntry(const SURFOBJ* target, DevicePdev** pdev) {
    *pdev = PdevOf(target);
    if (!*pdev) return Entry::kFail;
    if ((*pdev)->drawNothing) return Entry::kSucceed;
    if ((*pdev)->flags & kPdevWriteFailed) return Entry::kFail;
    return Entry::kGo;
}

}  // namespace corvel
