// The colour transform the engine's image colour management creates through
// the driver: one destination profile opened from memory and one transform
// to it, kept in the device instance until they are deleted.
#pragma once

namespace corvel {

struct DevicePdev;

// Deletes the kept transform and closes the kept profile, each when present,
// and forgets both, so no handle is ever released twice.
void ReleaseColorTransform(DevicePdev* pdev);

}  // namespace corvel
