// Corvel's module-wide state.
#include "gr64/module.h"

namespace corvel {
namespace {
HINSTANCE g_moduleInstance = nullptr;
}  // namespace

HINSTANCE ModuleInstance() { return g_moduleInstance; }
void SetModuleInstance(HINSTANCE instance) { g_moduleInstance = instance; }

}  // namespace corvel
