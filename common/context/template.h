// The core's own context template: the shared settings-store tables, the
// module's DriverDefaults and an all-zero work area. Modules that need another
// template install it with SetModuleHooks.
#pragma once

#include "common/context/context.h"

namespace core {

const PrinterContext* CoreContextTemplate();

}  // namespace core
