// A hidden, modeless dialog without controls, made from a template in
// memory: the page window of the engine tests that need a real dialog but
// no resource library.
#pragma once

#include <windows.h>

namespace wineui {

inline INT_PTR CALLBACK EmptyDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

inline HWND CreateHiddenDialog() {
    struct alignas(4) Template {
        DLGTEMPLATE header;
        WORD menu, windowClass, title;
    } t{};
    t.header.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    t.header.cx = 200;
    t.header.cy = 120;
    return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &t.header, nullptr, EmptyDialogProc, 0);
}

}  // namespace wineui
