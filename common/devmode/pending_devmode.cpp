// PLACEHOLDERS (ordinary definitions, not weak) for operations of other parts
// of the core that the device-mode build and merge call; see
// pending_devmode.h. Each answers as for a printer without the feature. The
// part that builds the real operation deletes the placeholder here in the
// same commit that adds it:
//   - setting validation, version upgrade, handlers: the validation,
//     upgrade and handlers files of common/devmode/ (delete those below the
//     "validation" and "version upgrade" marks).
#include "common/devmode/pending_devmode.h"

#include "common/settings/values.h"

namespace core {

// ---- version upgrade, validation and handlers: upgrade.cpp, validation.cpp, handlers.cpp --------

}  // namespace core
