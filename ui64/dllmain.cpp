// Module entry: called by the loader when a process attaches or detaches.
// Attach starts the common core (its locks and context cache); detach tears
// it down in order: the loaded model descriptions, the parked contexts, the
// locks. Thread notifications are turned off.
#include "common/context/locks.h"
#include "platform/win32.h"
#include "ui64/ui_context.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        ui::SetModuleInstance(hinst);
        DisableThreadLibraryCalls(hinst);
        ui::InstallUiForms();
        core::InitCommonLocks();
    } else if (reason == DLL_PROCESS_DETACH) {
        core::DetachCore();
        ui::SetModuleInstance(nullptr);
    }
    return TRUE;
}
