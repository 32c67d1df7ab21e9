// Named conditions (see named_conditions.h).
#include "common/rules/named_conditions.h"

namespace core {

int32_t CheckResolutionOver(PrinterContext*, int) { return 0; }

}  // namespace core
