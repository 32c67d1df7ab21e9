// Internal interface of the waitable kernel objects: any handle-table object
// that derives from Waitable can be passed to WaitForSingleObject (mutexes
// here; processes and events where other parts of the stand-in create them).
#pragma once

#include "../machine/internal.h"

namespace vx {

struct Waitable : KObject {
    // Waits up to ms milliseconds (INFINITE: without limit). Answers
    // WAIT_OBJECT_0, WAIT_TIMEOUT, WAIT_ABANDONED, or WAIT_FAILED after
    // setting the last error.
    virtual DWORD Wait(DWORD ms) = 0;
};

}  // namespace vx
