// Per-thread last error and CloseHandle.
#include "../include/kernel32_base.h"
#include "../machine/internal.h"

namespace {
// Each thread keeps its own last error, starting at 0, so one thread's failure never shows in
// another's GetLastError.
thread_local DWORD t_lastError = 0;
}

namespace vx {
void SetError(DWORD code) { t_lastError = code; }
}  // namespace vx

WINBASEAPI DWORD WINAPI GetLastError(void) { return t_lastError; }

WINBASEAPI void WINAPI SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }

WINBASEAPI BOOL WINAPI CloseHandle(HANDLE hObject) {
    // When vx::ReleaseHandle reports failure, the caller sees FALSE with ERROR_INVALID_HANDLE.
    if (!vx::ReleaseHandle(hObject)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
