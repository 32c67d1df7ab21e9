// Colour profiles and transforms (see include/mscms.h): handles in the
// kernel object table, a profile holding a copy of its bytes, a transform
// remembering the colour space's intent and its flags. No colour is converted.
#include <atomic>
#include <cstring>
#include <vector>

#include "../include/mscms.h"
#include "../include/winerror.h"
#include "../machine/internal.h"
#include "control.h"

namespace vx::mscms {
namespace {

// An ICC profile starts with a header of this many bytes.
constexpr DWORD kProfileHeaderBytes = 128;

struct ProfileObject : KObject {
    std::vector<BYTE> bytes;
    DWORD access = 0;
};
struct TransformObject : KObject {
    LONG intent = 0;
    DWORD flags = 0;
};

std::atomic<size_t> g_profiles{0}, g_transforms{0}, g_badReleases{0};

// Releases H when it is a live handle of kind T, counted down in LIVE;
// anything else is a bad release (ERROR_INVALID_HANDLE).
template <class T>
BOOL Release(HANDLE h, std::atomic<size_t>& live) {
    if (!vx::Lookup<T>(h) || !vx::ReleaseHandle(h)) {
        ++g_badReleases;
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    --live;
    return TRUE;
}

}  // namespace

size_t OpenProfiles() { return g_profiles.load(); }
size_t LiveTransforms() { return g_transforms.load(); }
size_t BadReleases() { return g_badReleases.load(); }
void ResetBadReleases() { g_badReleases = 0; }

}  // namespace vx::mscms

using namespace vx::mscms;

WINBASEAPI HPROFILE WINAPI OpenColorProfileW(PPROFILE pProfile, DWORD dwDesiredAccess, DWORD, DWORD) {
    if (!pProfile || (dwDesiredAccess != PROFILE_READ && dwDesiredAccess != PROFILE_READWRITE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (pProfile->dwType == PROFILE_FILENAME) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // Share and creation modes concern profiles in files only.
    if (pProfile->dwType != PROFILE_MEMBUFFER || !pProfile->pProfileData ||
        pProfile->cbDataSize < kProfileHeaderBytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto profile = std::make_shared<ProfileObject>();
    const auto* data = static_cast<const BYTE*>(pProfile->pProfileData);
    profile->bytes.assign(data, data + pProfile->cbDataSize);
    profile->access = dwDesiredAccess;
    HANDLE h = vx::NewHandle(profile);
    ++g_profiles;
    return h;
}

WINBASEAPI BOOL WINAPI CloseColorProfile(HPROFILE hProfile) { return Release<ProfileObject>(hProfile, g_profiles); }

WINBASEAPI HTRANSFORM WINAPI CreateColorTransformW(LPLOGCOLORSPACEW pLogColorSpace, HPROFILE hDestProfile,
                                                   HPROFILE hTargetProfile, DWORD dwFlags) {
    if (!pLogColorSpace || pLogColorSpace->lcsSignature != LCS_SIGNATURE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!vx::Lookup<ProfileObject>(hDestProfile) ||
        (hTargetProfile && !vx::Lookup<ProfileObject>(hTargetProfile))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto transform = std::make_shared<TransformObject>();
    transform->intent = pLogColorSpace->lcsIntent;
    transform->flags = dwFlags;
    HANDLE h = vx::NewHandle(transform);
    ++g_transforms;
    return h;
}

WINBASEAPI BOOL WINAPI DeleteColorTransform(HTRANSFORM hxform) { return Release<TransformObject>(hxform, g_transforms); }
