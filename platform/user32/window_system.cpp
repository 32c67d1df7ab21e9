// The window manager of a machine without a window system (see
// include/user32.h): no window, dialog, menu, cursor or message exists, so
// every call on one fails the way Windows fails it for a handle that is not
// a window.
#include <climits>
#include <cstdint>

#include "../include/user32.h"
#include "../include/winerror.h"

namespace {

// Every call that names a window ends here: the handle cannot be a window.
void NoWindow() { SetLastError(ERROR_INVALID_WINDOW_HANDLE); }

}  // namespace

// Every argument is ignored: the call records ERROR_INVALID_WINDOW_HANDLE and answers 0 for any
// handle, null included, because no window procedure exists to produce a result.
WINBASEAPI LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    (void)hWnd, (void)Msg, (void)wParam, (void)lParam;
    NoWindow();
    return 0;
}

// Nothing is queued. Any handle, null included, gives FALSE with the window error, unlike
// PeekMessageW and GetMessageW, which treat a null hWnd apart.
WINBASEAPI BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    (void)hWnd, (void)Msg, (void)wParam, (void)lParam;
    NoWindow();
    return FALSE;
}

// The queue is always empty, so the answer is FALSE. A null hWnd asks about the thread's own queue
// and leaves the last error as it was; a non-null one is an unknown window. lpMsg is never
// written, so a caller must not read it after FALSE.
WINBASEAPI BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    (void)lpMsg, (void)wMsgFilterMin, (void)wMsgFilterMax, (void)wRemoveMsg;
    if (hWnd) NoWindow();
    return FALSE;
}

// -1 is the error result, distinct from FALSE, which would mean WM_QUIT. A loop written as while
// (GetMessageW(...)) treats -1 as true and never leaves, so loops must test for a result above 0.
// lpMsg is never filled.
WINBASEAPI BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    (void)lpMsg, (void)hWnd, (void)wMsgFilterMin, (void)wMsgFilterMax;
    // Waiting would never end: no message can ever arrive.
    if (hWnd)
        NoWindow();
    else
        SetLastError(ERROR_NOT_SUPPORTED);
    return -1;
}

// No character message can ever be produced, so the answer is FALSE with no error set.
WINBASEAPI BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
    (void)lpMsg;
    return FALSE;
}

// lpMsg is not read even when non-null; no procedure is called, so the result is 0 with the window
// error.
WINBASEAPI LRESULT WINAPI DispatchMessageW(const MSG* lpMsg) {
    (void)lpMsg;
    NoWindow();
    return 0;
}

// FALSE tells the caller the message was not a dialog's, so it goes on to translate and dispatch
// it itself; no error is set.
WINBASEAPI BOOL WINAPI IsDialogMessageW(HWND hDlg, LPMSG lpMsg) {
    (void)hDlg, (void)lpMsg;
    return FALSE;
}

// This is the only call here that runs caller code: lpPrevWndFunc gets the arguments unchanged and
// its result is returned, so window procedures can be exercised without any window. A null
// procedure yields 0 and sets no error.
WINBASEAPI LRESULT WINAPI CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // A procedure is plain code: it runs, whatever window it is given.
    if (!lpPrevWndFunc) return 0;
    return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}

// Every message gets 0 and no error; no default handling happens, so a WM_CLOSE sent through here
// destroys nothing.
WINBASEAPI LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    (void)hWnd, (void)Msg, (void)wParam, (void)lParam;
    return 0;
}

// -1 is used because 0 could be a result passed to EndDialog. lpDialogFunc is never called, so the
// dialog procedure never sees a single message.
WINBASEAPI INT_PTR WINAPI DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                                          DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    (void)hInstance, (void)lpTemplateName, (void)hWndParent, (void)lpDialogFunc, (void)dwInitParam;
    NoWindow();
    return -1;
}

// Fails as DialogBoxParamW does; the in-memory template is not parsed.
WINBASEAPI INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate,
                                                  HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    (void)hInstance, (void)hDialogTemplate, (void)hWndParent, (void)lpDialogFunc, (void)dwInitParam;
    NoWindow();
    return -1;
}

// A modeless dialog cannot be created either: null, with the window error, and the procedure never
// runs.
WINBASEAPI HWND WINAPI CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                                          DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    (void)hInstance, (void)lpTemplateName, (void)hWndParent, (void)lpDialogFunc, (void)dwInitParam;
    NoWindow();
    return nullptr;
}

WINBASEAPI HWND WINAPI CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate, HWND hWndParent,
                                                  DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    (void)hInstance, (void)lpTemplate, (void)hWndParent, (void)lpDialogFunc, (void)dwInitParam;
    NoWindow();
    return nullptr;
}

// No dialog can be running, so hDlg always names an unknown window.
WINBASEAPI BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
    (void)hDlg, (void)nResult;
    NoWindow();
    return FALSE;
}

// The error depends only on hWndParent. A non-null parent gives ERROR_INVALID_WINDOW_HANDLE; a
// top-level request gives ERROR_CANNOT_FIND_WND_CLASS. lpClassName is never examined, so the names
// of built-in classes fail too, and lpParam never reaches a creation message.
WINBASEAPI HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle,
                                       int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                                       HINSTANCE hInstance, LPVOID lpParam) {
    (void)dwExStyle, (void)lpWindowName, (void)dwStyle, (void)X, (void)Y, (void)nWidth, (void)nHeight;
    (void)hWndParent, (void)hMenu, (void)hInstance, (void)lpParam;
    // No class is registered, and a child would need a parent window.
    SetLastError(hWndParent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_CANNOT_FIND_WND_CLASS);
    (void)lpClassName;
    return nullptr;
}

// No window exists to destroy, so no destruction message is sent.
WINBASEAPI BOOL WINAPI DestroyWindow(HWND hWnd) {
    (void)hWnd;
    NoWindow();
    return FALSE;
}

// Callers that chain the null result into SetWindowTextW or SendMessageW hit the same window error
// again.
WINBASEAPI HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
    (void)hDlg, (void)nIDDlgItem;
    NoWindow();
    return nullptr;
}

// 0 is the failure value; the last error tells it apart from a control whose id is 0.
WINBASEAPI int WINAPI GetDlgCtrlID(HWND hWnd) {
    (void)hWnd;
    NoWindow();
    return 0;
}

WINBASEAPI BOOL WINAPI SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
    (void)hDlg, (void)nIDDlgItem, (void)lpString;
    NoWindow();
    return FALSE;
}

// When there is room (cchMax > 0), the buffer is terminated at index 0 first, so a caller that
// ignores the 0 return still reads an empty string. With cchMax at 0 or below, nothing is written.
WINBASEAPI UINT WINAPI GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax) {
    (void)hDlg, (void)nIDDlgItem;
    if (lpString && cchMax > 0) lpString[0] = 0;
    NoWindow();
    return 0;
}

WINBASEAPI BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
    (void)hDlg, (void)nIDDlgItem, (void)uValue, (void)bSigned;
    NoWindow();
    return FALSE;
}

// *lpTranslated is set to FALSE before failing, so a caller can tell this failure from a parsed
// value of 0; a null lpTranslated is allowed.
WINBASEAPI UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
    (void)hDlg, (void)nIDDlgItem, (void)bSigned;
    if (lpTranslated) *lpTranslated = FALSE;
    NoWindow();
    return 0;
}

WINBASEAPI LRESULT WINAPI SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
    (void)hDlg, (void)nIDDlgItem, (void)Msg, (void)wParam, (void)lParam;
    NoWindow();
    return 0;
}

WINBASEAPI BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
    (void)hDlg, (void)nIDButton, (void)uCheck;
    NoWindow();
    return FALSE;
}

WINBASEAPI BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    (void)hDlg, (void)nIDFirstButton, (void)nIDLastButton, (void)nIDCheckButton;
    NoWindow();
    return FALSE;
}

// BST_UNCHECKED is 0, so only the last error separates this failure from a real unchecked button.
WINBASEAPI UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton) {
    (void)hDlg, (void)nIDButton;
    NoWindow();
    return BST_UNCHECKED;
}

WINBASEAPI HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    (void)hDlg, (void)hCtl, (void)bPrevious;
    NoWindow();
    return nullptr;
}

// lpRect is left as it was: dialog units are not converted to pixels.
WINBASEAPI BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
    (void)hDlg, (void)lpRect;
    NoWindow();
    return FALSE;
}

// 0 can be a stored value. The usual test, clearing the last error and checking it after a 0
// result, always finds ERROR_INVALID_WINDOW_HANDLE here because NoWindow runs on every call.
WINBASEAPI LONG_PTR WINAPI GetWindowLongPtrW(HWND hWnd, int nIndex) {
    (void)hWnd, (void)nIndex;
    NoWindow();
    return 0;
}

WINBASEAPI LONG WINAPI GetWindowLongW(HWND hWnd, int nIndex) {
    (void)hWnd, (void)nIndex;
    NoWindow();
    return 0;
}

// The previous value is reported as 0, with the window error set so the caller sees a failure.
WINBASEAPI LONG WINAPI SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
    (void)hWnd, (void)nIndex, (void)dwNewLong;
    NoWindow();
    return 0;
}

WINBASEAPI BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
    (void)hWnd, (void)bEnable;
    NoWindow();
    return FALSE;
}

WINBASEAPI BOOL WINAPI IsWindowEnabled(HWND hWnd) {
    (void)hWnd;
    NoWindow();
    return FALSE;
}

// ShowWindow's result reports the earlier visibility, not success; FALSE reads as "was hidden",
// and the last error also carries the window error.
WINBASEAPI BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
    (void)hWnd, (void)nCmdShow;
    NoWindow();
    return FALSE;
}

// FALSE for any handle, with no error set, since a query of this kind has no failure to report.
WINBASEAPI BOOL WINAPI IsWindowVisible(HWND hWnd) {
    (void)hWnd;
    return FALSE;
}

// FALSE for every handle, null included, without touching the last error; this agrees with every
// other call here that rejects a window.
WINBASEAPI BOOL WINAPI IsWindow(HWND hWnd) {
    (void)hWnd;
    return FALSE;
}

WINBASEAPI BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
    (void)hWndParent, (void)hWnd;
    return FALSE;
}

// Even a null hWnd sets the window error here.
WINBASEAPI HWND WINAPI GetParent(HWND hWnd) {
    (void)hWnd;
    NoWindow();
    return nullptr;
}

// No error is set. The null result is taken as the screen by MapWindowPoints, and as "no window"
// by calls that test hWnd for null, such as PeekMessageW, SetTimer and MessageBoxW.
WINBASEAPI HWND WINAPI GetDesktopWindow(void) { return nullptr; }

WINBASEAPI BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
    (void)hWnd, (void)lpString;
    NoWindow();
    return FALSE;
}

// Like GetDlgItemTextW, the buffer is emptied when it has room before the call fails.
WINBASEAPI int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
    (void)hWnd;
    if (lpString && nMaxCount > 0) lpString[0] = 0;
    NoWindow();
    return 0;
}

WINBASEAPI int WINAPI GetWindowTextLengthW(HWND hWnd) {
    (void)hWnd;
    NoWindow();
    return 0;
}

// lpRect is not touched, unlike in GetUpdateRect, so the caller's rectangle keeps whatever it held
// before.
WINBASEAPI BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
    (void)hWnd, (void)lpRect;
    NoWindow();
    return FALSE;
}

WINBASEAPI BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
    (void)hWnd, (void)lpRect;
    NoWindow();
    return FALSE;
}

// A null handle means screen coordinates. For two null handles, nothing moves and the last error
// is cleared, because a 0 result counts as failure only when the last error is non-zero. For
// example, MapWindowPoints(nullptr, nullptr, pts, 2) returns 0 with error 0 and leaves pts
// unchanged.
WINBASEAPI int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
    (void)lpPoints, (void)cPoints;
    // Between the screen and itself nothing moves; any window is unknown.
    if (hWndFrom || hWndTo) NoWindow();
    else SetLastError(ERROR_SUCCESS);
    return 0;
}

// The point is left unconverted.
WINBASEAPI BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    (void)hWnd, (void)lpPoint;
    NoWindow();
    return FALSE;
}

WINBASEAPI BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    (void)hWnd, (void)lpPoint;
    NoWindow();
    return FALSE;
}

WINBASEAPI BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
    (void)hWnd, (void)X, (void)Y, (void)nWidth, (void)nHeight, (void)bRepaint;
    NoWindow();
    return FALSE;
}

WINBASEAPI BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
    (void)hWnd, (void)hWndInsertAfter, (void)X, (void)Y, (void)cx, (void)cy, (void)uFlags;
    NoWindow();
    return FALSE;
}

// There is no window at any point, so the result is null with no error set.
WINBASEAPI HWND WINAPI WindowFromPoint(POINT Point) {
    (void)Point;
    return nullptr;
}

WINBASEAPI HWND WINAPI ChildWindowFromPoint(HWND hWndParent, POINT Point) {
    (void)hWndParent, (void)Point;
    NoWindow();
    return nullptr;
}

WINBASEAPI HWND WINAPI ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags) {
    (void)hwnd, (void)pt, (void)flags;
    NoWindow();
    return nullptr;
}

// A null hWnd fails the same way as any other handle.
WINBASEAPI BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
    (void)hWnd, (void)lpRect, (void)bErase;
    NoWindow();
    return FALSE;
}

WINBASEAPI BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect) {
    (void)hWnd, (void)lpRect;
    NoWindow();
    return FALSE;
}

WINBASEAPI BOOL WINAPI UpdateWindow(HWND hWnd) {
    (void)hWnd;
    NoWindow();
    return FALSE;
}

// lpRect is cleared to an all-zero rectangle before failing, so the caller sees an empty region
// rather than stale values.
WINBASEAPI BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
    (void)hWnd, (void)bErase;
    if (lpRect) *lpRect = RECT{0, 0, 0, 0};
    NoWindow();
    return FALSE;
}

// The PAINTSTRUCT is zeroed, so its hdc is null and rcPaint is empty. The null HDC returned here
// then fails with ERROR_INVALID_HANDLE in FillRect or DrawTextW.
WINBASEAPI HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    (void)hWnd;
    if (lpPaint) *lpPaint = PAINTSTRUCT{};
    NoWindow();
    return nullptr;
}

WINBASEAPI BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
    (void)hWnd, (void)lpPaint;
    NoWindow();
    return FALSE;
}

// Drawing calls fail on the device context rather than on a window, hence ERROR_INVALID_HANDLE
// instead of the window error. hDC is ignored, so every context is refused.
WINBASEAPI int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    (void)hDC, (void)lprc, (void)hbr;
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

WINBASEAPI int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    (void)hDC, (void)lprc, (void)hbr;
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

// Returns a height of 0; with DT_CALCRECT, lprc is not updated.
WINBASEAPI int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    (void)hdc, (void)lpchText, (void)cchText, (void)lprc, (void)format;
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

WINBASEAPI BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc) {
    (void)hDC, (void)lprc;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

WINBASEAPI BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
    (void)hDC, (void)X, (void)Y, (void)hIcon;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

WINBASEAPI BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth,
                                  UINT istepIfAniCur, HBRUSH hbrFlickerFreeDraw, UINT diFlags) {
    (void)hdc, (void)xLeft, (void)yTop, (void)hIcon, (void)cxWidth, (void)cyWidth;
    (void)istepIfAniCur, (void)hbrFlickerFreeDraw, (void)diFlags;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

// The corners are stored as given, without ordering, so SetRect(&r, 10, 10, 5, 5) yields a
// rectangle that IsRectEmpty reports as empty. A null lprc gives FALSE with no error set.
WINBASEAPI BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
    if (!lprc) return FALSE;
    *lprc = RECT{xLeft, yTop, xRight, yBottom};
    return TRUE;
}

WINBASEAPI BOOL WINAPI SetRectEmpty(LPRECT lprc) {
    if (!lprc) return FALSE;
    *lprc = RECT{0, 0, 0, 0};
    return TRUE;
}

// Both edges of each axis move together, so width and height are kept: {1,2,3,4} offset by (10,-1)
// becomes {11,1,13,3}.
WINBASEAPI BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy) {
    if (!lprc) return FALSE;
    lprc->left += dx;
    lprc->right += dx;
    lprc->top += dy;
    lprc->bottom += dy;
    return TRUE;
}

// Each side moves outward, so the width grows by 2*dx: {0,0,10,10} inflated by (2,-1) becomes
// {-2,1,12,9}. Nothing is clamped, so shrinking past zero leaves right below left, which
// IsRectEmpty counts as empty.
WINBASEAPI BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy) {
    if (!lprc) return FALSE;
    lprc->left -= dx;
    lprc->right += dx;
    lprc->top -= dy;
    lprc->bottom += dy;
    return TRUE;
}

// The test is half-open: left and top edges are inside, right and bottom edges outside.
// {0,0,10,10} contains (0,0) but not (10,5). A null rectangle gives FALSE.
WINBASEAPI BOOL WINAPI PtInRect(const RECT* lprc, POINT pt) {
    return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

// A null rectangle counts as empty, as does any width or height of zero or less; for example,
// {5,0,5,10} is empty.
WINBASEAPI BOOL WINAPI IsRectEmpty(const RECT* lprc) {
    return !lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

// Any null pointer returns FALSE and leaves lprcDst untouched. The result is built in r before
// being stored, so lprcDst may be one of the sources.
WINBASEAPI BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
    if (!lprcDst || !lprcSrc1 || !lprcSrc2) return FALSE;
    // The result takes the larger left and top and the smaller right and bottom: {0,0,10,10} and
    // {5,5,20,20} give {5,5,10,10}. {0,0,5,5} and {5,0,10,5} give left equal to right, which is
    // empty.
    RECT r{lprcSrc1->left > lprcSrc2->left ? lprcSrc1->left : lprcSrc2->left,
           lprcSrc1->top > lprcSrc2->top ? lprcSrc1->top : lprcSrc2->top,
           lprcSrc1->right < lprcSrc2->right ? lprcSrc1->right : lprcSrc2->right,
           lprcSrc1->bottom < lprcSrc2->bottom ? lprcSrc1->bottom : lprcSrc2->bottom};
    // An empty intersection is the empty rectangle at the origin.
    if (IsRectEmpty(&r)) {
        *lprcDst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *lprcDst = r;
    return TRUE;
}

// Passing null removes the focus without error, while any other handle is unknown; the previous
// focus is always reported as null.
WINBASEAPI HWND WINAPI SetFocus(HWND hWnd) {
    if (hWnd) NoWindow();
    return nullptr;
}

// No window can ever hold the focus.
WINBASEAPI HWND WINAPI GetFocus(void) { return nullptr; }

WINBASEAPI HWND WINAPI GetActiveWindow(void) { return nullptr; }

WINBASEAPI HWND WINAPI SetCapture(HWND hWnd) {
    if (hWnd) NoWindow();
    return nullptr;
}

// Nothing holds the capture, so releasing it succeeds.
WINBASEAPI BOOL WINAPI ReleaseCapture(void) { return TRUE; }

WINBASEAPI HWND WINAPI GetCapture(void) { return nullptr; }

// 0 is the failure value, and lpTimerFunc is never called. A thread timer (null hWnd) gets
// ERROR_NOT_SUPPORTED, so callers can tell it apart from a bad window.
WINBASEAPI UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
    (void)hWnd, (void)nIDEvent, (void)uElapse, (void)lpTimerFunc;
    // A timer is delivered through a message queue, and there is none.
    if (hWnd)
        NoWindow();
    else
        SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
}

// SetTimer never issues an id, so every id is unknown: with a null hWnd the error is
// ERROR_INVALID_PARAMETER.
WINBASEAPI BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
    (void)uIDEvent;
    if (hWnd)
        NoWindow();
    else
        SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// (0,0) is written before failing, so a caller that ignores the result reads the origin rather
// than garbage.
WINBASEAPI BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
    if (lpPoint) *lpPoint = POINT{0, 0};
    // There is no pointing device.
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

// The previous cursor is reported as null, and no error is set.
WINBASEAPI HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
    (void)hCursor;
    return nullptr;
}

// 0 means neither pressed nor toggled, for every key.
WINBASEAPI SHORT WINAPI GetKeyState(int nVirtKey) {
    (void)nVirtKey;
    return 0;
}

WINBASEAPI SHORT WINAPI GetAsyncKeyState(int vKey) {
    (void)vKey;
    return 0;
}

// hInstance is ignored, so system cursors asked for with a null instance are not found either.
WINBASEAPI HCURSOR WINAPI LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
    (void)hInstance, (void)lpCursorName;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

WINBASEAPI HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
    (void)hInstance, (void)lpIconName;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

WINBASEAPI HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
    (void)hInstance, (void)lpBitmapName;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

// fuLoad is ignored, so LR_LOADFROMFILE fails the same way as a resource name.
WINBASEAPI HANDLE WINAPI LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
    (void)hInst, (void)name, (void)type, (void)cx, (void)cy, (void)fuLoad;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

// No icon is ever created, so every handle is refused with the cursor-handle error.
WINBASEAPI BOOL WINAPI DestroyIcon(HICON hIcon) {
    (void)hIcon;
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return FALSE;
}

// 0 is the failure result, so a caller comparing it with IDOK or IDCANCEL matches neither. The
// text is never shown. A null owner gives ERROR_NOT_SUPPORTED; a non-null one gives the window
// error.
WINBASEAPI int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
    (void)lpText, (void)lpCaption, (void)uType;
    if (hWnd)
        NoWindow();
    else
        SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
}

// Succeeds without making any sound.
WINBASEAPI BOOL WINAPI MessageBeep(UINT uType) {
    (void)uType;
    return TRUE;
}

// 0 for every index, which as a COLORREF is black.
WINBASEAPI DWORD WINAPI GetSysColor(int nIndex) {
    (void)nIndex;
    return 0;
}

// Null for every index; FillRect refuses any brush anyway.
WINBASEAPI HBRUSH WINAPI GetSysColorBrush(int nIndex) {
    (void)nIndex;
    return nullptr;
}

WINBASEAPI BOOL WINAPI EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows) {
    (void)hWnd, (void)wSBflags, (void)wArrows;
    NoWindow();
    return FALSE;
}

// lpsi is left as the caller filled it.
WINBASEAPI BOOL WINAPI GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
    (void)hwnd, (void)nBar, (void)lpsi;
    NoWindow();
    return FALSE;
}

WINBASEAPI int WINAPI SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw) {
    (void)hwnd, (void)nBar, (void)lpsi, (void)redraw;
    NoWindow();
    return 0;
}

WINBASEAPI int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
    (void)hWnd, (void)nBar, (void)nPos, (void)bRedraw;
    NoWindow();
    return 0;
}

WINBASEAPI int WINAPI GetScrollPos(HWND hWnd, int nBar) {
    (void)hWnd, (void)nBar;
    NoWindow();
    return 0;
}

WINBASEAPI BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
    (void)hWnd, (void)nBar, (void)nMinPos, (void)nMaxPos, (void)bRedraw;
    NoWindow();
    return FALSE;
}

// No menu can be created, so every HMENU later passed to the menu calls below is unknown.
WINBASEAPI HMENU WINAPI CreatePopupMenu(void) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
}

WINBASEAPI BOOL WINAPI AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
    (void)hMenu, (void)uFlags, (void)uIDNewItem, (void)lpNewItem;
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
}

// FALSE also reads as "no command chosen" when TPM_RETURNCMD is requested.
WINBASEAPI BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd,
                                      const RECT* prcRect) {
    (void)hMenu, (void)uFlags, (void)x, (void)y, (void)nReserved, (void)hWnd, (void)prcRect;
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
}

WINBASEAPI BOOL WINAPI DestroyMenu(HMENU hMenu) {
    (void)hMenu;
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
}

// Unlike LoadCursorW and the other loaders, which report a missing resource, this reports the
// menu-handle error.
WINBASEAPI HMENU WINAPI LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName) {
    (void)hInstance, (void)lpMenuName;
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
}

// Null with no error set.
WINBASEAPI HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos) {
    (void)hMenu, (void)nPos;
    return nullptr;
}

// -1 is EnableMenuItem's answer for a missing item; any other result would be read as the item's
// previous state.
WINBASEAPI BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
    (void)hMenu, (void)uIDEnableItem, (void)uEnable;
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return BOOL(-1);
}

WINBASEAPI BOOL WINAPI WinHelpW(HWND hWndMain, LPCWSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) {
    (void)hWndMain, (void)lpszHelp, (void)uCommand, (void)dwData;
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

// 0 for every index, so screen size, borders and counts all read as 0; a caller that centres a
// window by halving SM_CXSCREEN gets 0.
WINBASEAPI int WINAPI GetSystemMetrics(int nIndex) {
    (void)nIndex;
    return 0;
}

WINBASEAPI HCURSOR WINAPI GetCursor(void) { return nullptr; }

// Returns at once with FALSE instead of blocking forever on a queue that stays empty.
WINBASEAPI BOOL WINAPI WaitMessage(void) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

// The exit code is dropped, and no WM_QUIT is queued; GetMessageW returns -1 regardless.
WINBASEAPI void WINAPI PostQuitMessage(int nExitCode) { (void)nExitCode; }

WINBASEAPI BOOL WINAPI DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState) {
    (void)hdc, (void)lprc, (void)uType, (void)uState;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

// The clipboard: the machine has none, so it cannot be opened and holds no
// data.
WINBASEAPI BOOL WINAPI OpenClipboard(HWND hWndNewOwner) {
    (void)hWndNewOwner;
    // Every owner is refused, so CloseClipboard and GetClipboardData always find the clipboard
    // closed.
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

WINBASEAPI BOOL WINAPI CloseClipboard(void) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
}

WINBASEAPI HANDLE WINAPI GetClipboardData(UINT uFormat) {
    (void)uFormat;
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
}
