// Corvel's module-wide state: the instance handle the loader gave at process
// attach. Device instances are refused while it is not set.
#pragma once

#include "platform/win32.h"

namespace corvel {

HINSTANCE ModuleInstance();
void SetModuleInstance(HINSTANCE instance);

}  // namespace corvel
