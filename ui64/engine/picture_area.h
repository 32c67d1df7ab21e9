// Picture placement and the layered picture areas of picture controls (kind
// 2): the printer with its installed options, the page with orientation and
// layout, the stamp and colour-balance previews. The control's rule node lists
// picture numbers as its items; the area draws the items the settings select
// one over the other into the picture composition and copies the result into
// the control.
#pragma once

#include <cstdint>

#include "ui64/engine/engine.h"
#include "ui64/engine/pictures.h"

namespace ui {

// Where a picture goes: flags of DrawPagePicture added to the caller's, an
// offset, an underlay drawn first, and a background colour (colour kind 3).
struct PicturePlacementRow {
    uint16_t picture;   // 0 ends the table
    uint16_t underlay;  // 0 none
    int16_t dx;
    int16_t dy;
    uint32_t flags;
    int16_t width;      // 0 x 0: the size of the picture's bitmap
    int16_t height;
    uint32_t colourKind;
    COLORREF colour;
};
inline constexpr uint32_t kPlacementColourKind = 3;

const PicturePlacementRow* GetPicturePlacementTable();
// The first row of a picture number and its index in the table, or null.
const PicturePlacementRow* FindPicturePlacement(uint16_t picture, int* index = nullptr);
// The extent of a placed picture: the row's size, or the bitmap's when the
// row gives none; false when neither is known.
bool GetPlacedPictureSize(PrinterContext* ctx, uint16_t picture, SIZE* size);

// Page pictures of the page-size previews: 50 x 69 for portrait pages, 68 x 50
// for landscape pages; false for any other picture.
bool GetPagePreviewSize(uint16_t picture, int* width, int* height);

// Module event 56: the colour request of one item. A module that wants the
// picture drawn with a lightness shift sets result to the shift (-50 to 50).
inline constexpr uint32_t kEventColourRequest = 56;
inline constexpr int64_t kNoColourRequest = 0xFFFF;
struct ColourRequestEvent {
    ControlDescriptor* control;
    uint64_t item;
    int64_t result;
};
// Module event 7: the page preview of a picture area, raised at the first page
// picture of a paint; the stamp module draws its previews there.
inline constexpr uint32_t kEventPagePreview = 7;
struct PagePreviewEvent {
    ControlDescriptor* control;
    int64_t width;
    int64_t height;
    HDC dc;             // null when drawing into the control's window
    const RECT* rect;   // the control's client rectangle, or the target moved to (0, 0)
    int64_t placement;  // index of the page picture's placement row (-1 none)
};

// Draws one picture in a control's window, or, with a null window, into the
// drawing target (PaintDc) at target.
void PlacePagePicture(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, HWND window,
                      const RECT* target, PictureName picture, uint32_t flags, int noTheme);
// Paints a picture control: into its own window with a null target DC, else
// into target at targetRect.
void DrawPictureArea(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, HDC target,
                     const RECT* targetRect);

}  // namespace ui
