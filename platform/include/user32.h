// The window manager, as far as the driver asks it on a machine without a
// window system: no window exists, so a search finds none and every call on
// a window handle fails with ERROR_INVALID_WINDOW_HANDLE. Dialogs and
// controls run on the Windows target.
#pragma once

#include "kernel32_base.h"
#include "winrecords.h"

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

// The class record of GetClassInfoExW (80 bytes on x64).
typedef struct tagWNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXW, *PWNDCLASSEXW, *LPWNDCLASSEXW;
static_assert(sizeof(WNDCLASSEXW) == 80, "WNDCLASSEXW");
static_assert(offsetof(WNDCLASSEXW, lpfnWndProc) == 8, "WNDCLASSEXW.lpfnWndProc");

#define GW_HWNDFIRST 0
#define GW_HWNDNEXT 2
#define GW_CHILD 5
#define GWLP_WNDPROC (-4)
#define GWLP_USERDATA (-21)

// The top-level window of the class (and title, when given); null when none.
WINBASEAPI HWND WINAPI FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName);
WINBASEAPI HWND WINAPI GetTopWindow(HWND hWnd);
WINBASEAPI HWND WINAPI GetWindow(HWND hWnd, UINT uCmd);
WINBASEAPI int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount);
// FALSE with ERROR_CLASS_DOES_NOT_EXIST: no window class is registered.
WINBASEAPI BOOL WINAPI GetClassInfoExW(HINSTANCE hInstance, LPCWSTR lpszClass, LPWNDCLASSEXW lpwcx);
WINBASEAPI LONG_PTR WINAPI SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
