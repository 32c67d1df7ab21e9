// Identification of the common core build, linked into every deliverable.
#include "common/context/core_version.h"

namespace core {
const char* CoreVersionText() { return "1.0.0"; }
}  // namespace core
