// Brushes: colour dithering is left to the engine's halftoning.
#include "gr64/entry_points.h"
#include "gr64/pdev.h"

namespace corvel {

// Every colour is handed back to the engine to halftone. The call has no
// failure value: its three answers are all valid (DCR_SOLID asks the engine
// for the nearest solid colour, DCR_DRIVER claims a dither written into PUL),
// so an instance that is not live is refused with ERROR_INVALID_PARAMETER and
// the one answer that claims nothing of the instance or of PUL: the engine's
// own halftone. PUL is never written.
ULONG APIENTRY DrvDitherColor(DHPDEV dhpdev, ULONG, ULONG, ULONG*) {
    PdevOf(dhpdev);  // sets ERROR_INVALID_PARAMETER for an instance that is not live
    return DCR_HALFTONE;
}

}  // namespace corvel
