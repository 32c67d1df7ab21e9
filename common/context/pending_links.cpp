// Placeholders for operations that later parts of the system provide (see
// pending_links.h). Each answers "not available"; the part that builds the
// real operation deletes its placeholder here.
#include "common/context/pending_links.h"

namespace core {}  // namespace core
