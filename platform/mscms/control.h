// Set-up interface of the stand-in colour management (not a Windows service):
// what tests read to see that every profile and transform a driver opened was
// released, once.
#pragma once

#include <cstddef>

#define VX_MSCMS_API __attribute__((visibility("default")))

namespace vx::mscms {

// Profiles opened and not yet closed; transforms created and not yet deleted.
VX_MSCMS_API size_t OpenProfiles();
VX_MSCMS_API size_t LiveTransforms();
// Calls of CloseColorProfile and DeleteColorTransform that named no live
// handle of their kind (a handle released twice counts here).
VX_MSCMS_API size_t BadReleases();
VX_MSCMS_API void ResetBadReleases();

}  // namespace vx::mscms
