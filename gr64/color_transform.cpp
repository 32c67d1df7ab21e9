// DrvIcmCreateColorTransform and DrvIcmDeleteColorTransform: the destination
// profile the engine hands over is opened from memory and a transform from the
// logical colour space to it is created with the best quality; the source and
// target profiles are not used. The device instance keeps one pair: a second
// creation releases a pair the engine never deleted before it opens the new
// one, and deleting the kept transform releases the pair once.
#include "gr64/color_transform.h"

#include "gr64/entry_points.h"
#include "gr64/pdev.h"

namespace corvel {

void ReleaseColorTransform(DevicePdev* pdev) {
    if (!pdev) return;
    if (pdev->colorTransform) DeleteColorTransform(pdev->colorTransform);
    pdev->colorTransform = nullptr;
    if (pdev->colorProfile) CloseColorProfile(pdev->colorProfile);
    pdev->colorProfile = nullptr;
}

HANDLE APIENTRY DrvIcmCreateColorTransform(DHPDEV dhpdev, PVOID pLogColorSpace, PVOID, ULONG, PVOID pvDestProfile,
                                           ULONG cjDestProfile, PVOID, ULONG, DWORD) {
    DevicePdev* pdev = PdevOf(dhpdev);
    if (!pdev) return nullptr;
    ReleaseColorTransform(pdev);
    PROFILE profile{};
    profile.dwType = PROFILE_MEMBUFFER;
    profile.pProfileData = pvDestProfile;
    profile.cbDataSize = cjDestProfile;
    pdev->colorProfile = OpenColorProfileW(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (!pdev->colorProfile) return nullptr;
    pdev->colorTransform =
        CreateColorTransformW(static_cast<LPLOGCOLORSPACEW>(pLogColorSpace), pdev->colorProfile, nullptr, BEST_MODE);
    // A profile without its transform serves nothing.
    if (!pdev->colorTransform) ReleaseColorTransform(pdev);
    return pdev->colorTransform;
}

BOOL APIENTRY DrvIcmDeleteColorTransform(DHPDEV dhpdev, HANDLE hcmXform) {
    DevicePdev* pdev = PdevOf(dhpdev);
    if (!pdev) return FALSE;
    // Only the kept transform is live: an earlier one went with the next
    // creation, a deleted one was forgotten.
    if (hcmXform && hcmXform == pdev->colorTransform) ReleaseColorTransform(pdev);
    return TRUE;
}

}  // namespace corvel
