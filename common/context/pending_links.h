// Operations of the core that later parts of the system provide.
// pending_links.cpp answers each of them with "not available" (the callers'
// documented failure paths then apply); the part that implements an
// operation moves its declaration to its own header and deletes it here.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

// The print-notification library's two job-notification switches (flags
// bit 0: the capability switches only). The placeholder answers as for a
// system without the library: rdmSupportFunc2SelectJobComplete and
// rdmSupportFunc2SelectJobErr become 0, the notification settings stay.
void QueryPrintNotification(PrinterContext* ctx, uint32_t flags);

}  // namespace core
