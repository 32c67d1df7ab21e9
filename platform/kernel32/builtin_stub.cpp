// PROVISIONAL: replaced by module loading.
#include "../machine/internal.h"
namespace vx {
void RegisterBuiltinModule(const char16_t*, const BuiltinExport*, size_t) {}
}  // namespace vx
