// The choice kinds' pictures and faces, drawn by the engine's picture code and
// drawing helpers.
#include "ui64/engine/choice_shared.h"
#include "ui64/engine/drawing_helpers.h"
#include "ui64/engine/picture_area.h"
#include "ui64/engine/pictures.h"

namespace ui::choice {

namespace {

// The caller's picture mode is the flag word of DrawPagePicture.
constexpr uint32_t kModeLeftCentred = 81;  // 0x51: centred on (x, y), over what is there

}  // namespace

void DrawOptionIcon(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control, uint16_t pictureId) {
    if (control) DrawIconInWindow(ctx, static_cast<HWND>(control->window), pictureId);
}

void DrawFace(PrinterContext* ctx, ControlDescriptor* control, const DRAWITEMSTRUCT* item, int style, bool pressed,
              bool focus, bool withWindow) {
    if (!item) return;
    HWND window = withWindow && control ? static_cast<HWND>(control->window) : nullptr;
    DrawButtonFace(ctx, nullptr, control, window, item->hDC, &item->rcItem, style, pressed, focus);
}

void DrawButtonPicture(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control,
                       const DRAWITEMSTRUCT* item, uint16_t pictureId, int mode, const WCHAR* caption) {
    if (!item) return;
    const RECT& r = item->rcItem;
    const int height = r.bottom - r.top;
    if (uint32_t(mode) == kModeLeftCentred) {
        // In the square of the face's height at the left.
        DrawPagePicture(ctx, page, control, item->hDC, &r, height / 2, height / 2, pictureId, kModeLeftCentred, 0);
        return;
    }
    SIZE picture{};
    if (!GetPlacedPictureSize(ctx, pictureId, &picture)) return;
    const int centreX = (r.right - r.left) / 2;
    int x = centreX - picture.cx / 2;
    if (caption && caption[0]) {
        // Left of the centred caption.
        SIZE text{};
        HGDIOBJ font = control ? reinterpret_cast<HGDIOBJ>(
                                     SendMessageW(static_cast<HWND>(control->window), WM_GETFONT, 0, 0))
                               : nullptr;
        HGDIOBJ oldFont = font ? SelectObject(item->hDC, font) : nullptr;
        GetTextSize(item->hDC, caption, &text);
        if (oldFont) SelectObject(item->hDC, oldFont);
        x = centreX - text.cx / 2 - picture.cx - 4;
    }
    DrawPagePicture(ctx, page, control, item->hDC, &r, x, (height - picture.cy) / 2, pictureId, uint32_t(mode), 0);
}

void DrawItemPicture(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, HDC dc,
                     const RECT* rect, uint32_t pictureId, int mode) {
    EngineState* state = EngineStateOf(ctx);
    if (!state || !dc || !rect || pictureId == 0 || pictureId > 0xFFFF) return;
    if (state->paintDc == dc) {
        // Composed in the drawing target: placed in the middle of the rectangle.
        PlacePagePicture(ctx, page, control, nullptr, rect, pictureId, uint32_t(mode), 1);
        return;
    }
    DrawPagePicture(ctx, page, control, dc, rect, 0, 0, pictureId, uint32_t(mode), 0);
}

void DrawPreviewArea(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, HDC dc,
                     const RECT* rect) {
    if (!ctx || !control || !control->companionId) return;
    ControlDescriptor* companion = core::FindControl(ctx->pageTable, page, int16_t(control->companionId));
    if (companion) DrawPictureArea(ctx, page, companion, dc, rect);
}

}  // namespace ui::choice
