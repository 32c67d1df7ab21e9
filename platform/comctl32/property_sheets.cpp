// Property-sheet pages and sheets, and the registration of the common
// controls, on a machine without a window system (see include/comctl32.h).
#include <cstdlib>
#include <cstring>

#include "../include/comctl32.h"
#include "../include/winerror.h"

#ifndef ERROR_CANCELLED
#define ERROR_CANCELLED 1223L
#endif

// The first version of the page record ends after pcRefParent.
constexpr DWORD kOldestPageSize = offsetof(PROPSHEETPAGEW, pcRefParent) + sizeof(UINT*);

// A page is its own copy of the caller's record, as long as the caller made it.
struct _PSP {
    PROPSHEETPAGEW page;
};

WINBASEAPI BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
    SetLastError(picce && picce->dwSize == sizeof(INITCOMMONCONTROLSEX) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
    return FALSE;
}

WINBASEAPI HPROPSHEETPAGE WINAPI CreatePropertySheetPageW(LPCPROPSHEETPAGEW constPropSheetPagePointer) {
    const PROPSHEETPAGEW* in = constPropSheetPagePointer;
    if (!in || in->dwSize < kOldestPageSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A record larger than ours carries the caller's own data after it: kept whole.
    const size_t size = in->dwSize > sizeof(PROPSHEETPAGEW) ? in->dwSize : sizeof(PROPSHEETPAGEW);
    auto* psp = static_cast<_PSP*>(calloc(1, size));
    if (!psp) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    memcpy(&psp->page, in, in->dwSize);
    PROPSHEETPAGEW* page = &psp->page;
    if ((page->dwFlags & PSP_USECALLBACK) && page->pfnCallback &&
        page->pfnCallback(nullptr, PSPCB_ADDREF, page) == 0) {
        free(psp);
        SetLastError(ERROR_CANCELLED);
        return nullptr;
    }
    if ((page->dwFlags & PSP_USEREFPARENT) && page->pcRefParent) ++*page->pcRefParent;
    return psp;
}

WINBASEAPI BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE hPSPage) {
    if (!hPSPage) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PROPSHEETPAGEW* page = &hPSPage->page;
    if ((page->dwFlags & PSP_USECALLBACK) && page->pfnCallback) page->pfnCallback(nullptr, PSPCB_RELEASE, page);
    if ((page->dwFlags & PSP_USEREFPARENT) && page->pcRefParent && *page->pcRefParent) --*page->pcRefParent;
    free(hPSPage);
    return TRUE;
}

WINBASEAPI INT_PTR WINAPI PropertySheetW(LPCPROPSHEETHEADERW lppsph) {
    if (!lppsph) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    SetLastError(lppsph->hwndParent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_NOT_SUPPORTED);
    return -1;
}
