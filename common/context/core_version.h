#pragma once

namespace core {
// Version text of the common core, shown by the host tool.
const char* CoreVersionText();
}  // namespace core
