// Entry points whose work Corvel does not do yet. They keep the table's rows
// filled so the engine meets the convention every entry point follows: a bad
// device instance is refused with ERROR_INVALID_PARAMETER; a good one gets
// ERROR_NOT_SUPPORTED and the failure value, never a success for work not done.
#include "gr64/entry_points.h"
#include "gr64/pdev.h"

namespace corvel {
namespace {

void Refuse(const SURFOBJ* pso) {
    if (PdevOf(pso) != nullptr) SetLastError(ERROR_NOT_SUPPORTED);
}

}  // namespace

ULONG APIENTRY DrvEscape(SURFOBJ* pso, ULONG, ULONG, PVOID, ULONG, PVOID) {
    Refuse(pso);
    return 0;
}

}  // namespace corvel
