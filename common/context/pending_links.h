// Operations of the core that later parts of the system provide.
// pending_links.cpp answers each of them with "not available" (the callers'
// documented failure paths then apply); the part that implements an
// operation moves its declaration to its own header and deletes it here.
// None is pending at present.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {}  // namespace core
