// Placeholders for the calls of the choice kinds into the engine's drawing
// helpers, which are not in this build yet. None reports work it did not do.
#include "ui64/engine/choice_shared.h"

// Until the drawing helpers (pictures from the resource libraries, picture
// placement, button faces) are built, controls show their texts
// on plain faces and no pictures.
namespace ui::choice {

void DrawOptionIcon(PrinterContext*, PageDescriptor*, ControlDescriptor*, uint16_t) {
    // No option icon is drawn: pictures from the resource libraries are not built yet.
}

void DrawFace(PrinterContext*, ControlDescriptor* control, const DRAWITEMSTRUCT* item, int, bool pressed, bool focus,
              bool withWindow) {
    // The drawing helpers' button faces are not built yet: a plain push-button face.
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
    // No picture is drawn on the button: picture drawing is not built yet.
}

void DrawItemPicture(PrinterContext*, PageDescriptor*, ControlDescriptor*, HDC, const RECT*, uint32_t, int) {
    // No item picture is drawn: picture drawing and placement are not built yet.
}

void DrawPreviewArea(PrinterContext*, PageDescriptor*, ControlDescriptor*, HDC, const RECT*) {
    // The companion control's preview stays empty: picture areas are not built yet.
}

}  // namespace ui::choice
