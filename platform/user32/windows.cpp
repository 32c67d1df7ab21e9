// The window manager of a machine without a window system (see user32.h).
#include "../include/user32.h"

#include "../include/winerror.h"

// Finding nothing is not an error, so the last error is cleared for any class or title, letting
// callers tell "no match" from a failure.
WINBASEAPI HWND WINAPI FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
    (void)lpClassName;
    (void)lpWindowName;
    SetLastError(ERROR_SUCCESS);
    return nullptr;
}

// A null hWnd asks about the top level, which is empty, and succeeds; any other handle is unknown.
WINBASEAPI HWND WINAPI GetTopWindow(HWND hWnd) {
    SetLastError(hWnd ? ERROR_INVALID_WINDOW_HANDLE : ERROR_SUCCESS);
    return nullptr;
}

// Every handle, null included, is rejected.
WINBASEAPI HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
    (void)hWnd;
    (void)uCmd;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
}

// The buffer is emptied when it has room before the call fails.
WINBASEAPI int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
    (void)hWnd;
    if (lpClassName && nMaxCount > 0) lpClassName[0] = 0;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
}

WINBASEAPI BOOL WINAPI GetClassInfoExW(HINSTANCE hInstance, LPCWSTR lpszClass, LPWNDCLASSEXW lpwcx) {
    (void)hInstance;
    (void)lpszClass;
    (void)lpwcx;
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

WINBASEAPI LONG_PTR WINAPI SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    (void)hWnd;
    (void)nIndex;
    (void)dwNewLong;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
}
