// Named conditions: the built-in judges 744-935 that the model description's
// rules read as settings (finisher, staple and punch support, tray and paper
// tests, forced feed direction, dot limits), and the resolution check that
// lowers the print resolution when a page would exceed the dot limit.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

// Mode 0: dmPrintQuality is the target; mode 1: rdmDstResolutionW. A nonzero
// answer is the resolution the caller should use instead.
int32_t CheckResolutionOver(PrinterContext* ctx, int mode);

}  // namespace core
