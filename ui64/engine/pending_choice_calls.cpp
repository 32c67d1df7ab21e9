// Placeholders for the calls of the choice kinds into the engine's drawing
// helpers and its control procedure, which are not in this build yet. None
// reports work it did not do.
#include "ui64/engine/choice_shared.h"

// Until the drawing helpers (pictures from the resource libraries, picture
// placement, button faces, hint popups) are built, controls show their texts
// on plain faces and no pictures.
namespace ui::choice {

LRESULT ForwardToControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, ControlDescriptor* control) {
    // TODO(merge): CtlWindowProc, the engine's control procedure.
    if (control->savedWindowProc)
        return CallWindowProcW(reinterpret_cast<WNDPROC>(control->savedWindowProc), window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

void DrawOptionIcon(PrinterContext*, PageDescriptor*, ControlDescriptor*, uint16_t) {
    // TODO(merge): DrawIconInWindow.
}

void DrawFace(PrinterContext*, ControlDescriptor* control, const DRAWITEMSTRUCT* item, int, bool pressed, bool focus,
              bool withWindow) {
    // TODO(merge): DrawButtonFace. Until then a plain push-button face.
    RECT face = item->rcItem;
    DrawFrameControl(item->hDC, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    if (withWindow) {
        WCHAR text[256] = {};
        GetWindowTextW(static_cast<HWND>(control->window), text, 256);
        const int oldMode = SetBkMode(item->hDC, TRANSPARENT);
        DrawTextW(item->hDC, text, -1, &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SetBkMode(item->hDC, oldMode);
    }
    if (focus) {
        InflateRect(&face, -4, -4);
        DrawFocusRect(item->hDC, &face);
    }
}

void DrawButtonPicture(PrinterContext*, PageDescriptor*, ControlDescriptor*, const DRAWITEMSTRUCT*, uint16_t, int,
                       const WCHAR*) {
    // TODO(merge): DrawPagePicture (modes 81 and 1).
}

void DrawItemPicture(PrinterContext*, PageDescriptor*, ControlDescriptor*, HDC, const RECT*, uint32_t, int) {
    // TODO(merge): DrawPagePicture / PlacePagePicture.
}

void DrawPreviewArea(PrinterContext*, PageDescriptor*, ControlDescriptor*, HDC, const RECT*) {
    // TODO(merge): DrawPictureArea of the companion control.
}

void ShowItemHint(PrinterContext*, PageDescriptor*, ControlDescriptor*, uint16_t, POINT) {
    // TODO(merge): ShowControlHint.
}

}  // namespace ui::choice
