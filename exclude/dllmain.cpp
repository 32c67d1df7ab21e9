// Module entry: called by the loader when a process attaches or detaches.
// Attach initialises the module's own critical section, then starts the
// common core (its locks and context cache) and installs the module's context
// forms; detach tears the core down in
// order (the loaded model descriptions, the parked contexts, the locks) and
// deletes the module's own section last.
#include "common/context/locks.h"
#include "exclude/api.h"
#include "platform/win32.h"

namespace {
CRITICAL_SECTION g_moduleSection;  // the settings-rules module's own lock
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved) {
    (void)hinst;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        InitializeCriticalSection(&g_moduleSection);
        core::InitCommonLocks();
        vimbar::InstallApiForms();
    } else if (reason == DLL_PROCESS_DETACH) {
        core::DetachCore();
        DeleteCriticalSection(&g_moduleSection);
    }
    return TRUE;
}
