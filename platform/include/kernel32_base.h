// Kernel services every part of the stand-in shares: the per-thread last
// error and closing of kernel object handles.
#pragma once

#include "winerror.h"
#include "winshared.h"
#include "wintypes.h"

WINBASEAPI DWORD WINAPI GetLastError(void);
WINBASEAPI void WINAPI SetLastError(DWORD dwErrCode);
// Closes a file, mapping, mutex, event, token or other kernel object handle.
WINBASEAPI BOOL WINAPI CloseHandle(HANDLE hObject);
