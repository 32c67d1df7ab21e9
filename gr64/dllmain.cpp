// Module entry: called by the loader when a process attaches or detaches.
// Attach keeps the module instance handle, gives the core the rendering
// module's context forms and starts the core (its locks and context cache);
// detach tears the core down in order: the loaded model descriptions, the
// parked contexts, the locks.
#include "common/context/locks.h"
#include "gr64/module.h"
#include "gr64/render_context.h"
#include "platform/win32.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        corvel::SetModuleInstance(hinst);
        corvel::InstallRenderingForms();
        core::InitCommonLocks();
    } else if (reason == DLL_PROCESS_DETACH) {
        core::DetachCore();
        corvel::SetModuleInstance(nullptr);
    }
    return TRUE;
}
