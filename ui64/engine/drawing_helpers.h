// Drawing and lookup helpers the control kinds, the subclass procedure, the
// page hooks and the picture code share: the hot-spot tables of the printer
// pictures, the item geometry of owner-drawn lists and combos, text measuring,
// the DC a control is drawn into, the owner-drawn button face, a solid
// rectangle and a control's typed extra data. None keeps state of its own.
#pragma once

#include <cstdint>

#include "ui64/engine/engine.h"

namespace ui {

// A shift of a hot-spot area while a setting's option value is 1.
struct HotSpotOffset {
    uint16_t setting;  // 0 ends the list
    int32_t dx;
    int32_t dy;
};

// One hot spot of a picture: a click inside area selects value.
struct HotSpotRow {
    RECT area;                  // right and bottom exclusive
    uint16_t condition;         // 0 none; else applies only while its option value is 1
    uint16_t value;             // 0 ends the table
    uint16_t secondCondition;   // 0 none; else applies only while its option value equals expected
    int32_t expected;
    const HotSpotOffset* offsets;  // never null; may be empty
};

// The paper-source spots of control 2007 and the output-tray spots of control
// 2066; the argument is not used.
const HotSpotRow* GetInputTrayHotSpots(int unused);
const HotSpotRow* GetOutputTrayHotSpots(int unused);
// The first applicable row whose (shifted) area holds the point; its shifted
// area goes to area. Null when no row hits. A negative x tests right <= x < left.
const HotSpotRow* FindHotSpot(PrinterContext* ctx, RECT* area, POINT point, const HotSpotRow* table);

// The extent of an owner-drawn control's items.
struct ItemGeometryRow {
    uint16_t controlId;  // 0 ends the table
    int16_t width;
    int16_t height;
};
const ItemGeometryRow* GetItemGeometryTable();
// The first row of controlId, or null. A 0 x 0 row means no override.
const ItemGeometryRow* FindItemGeometry(uint16_t controlId);

// With text, the extent of the whole text (GetTextExtentPoint32W's result);
// without, the selected font's average character width and height.
BOOL GetTextSize(HDC dc, const WCHAR* text, SIZE* size);

// The DC a control is drawn into: PaintDc while a picture area or an item is
// composed into a caller's DC, else the window's DC clipped to its client area.
HDC GetDrawingDC(PrinterContext* ctx, HWND window);
void ReleaseDrawingDC(PrinterContext* ctx, HWND window, HDC dc);

// The face of an owner-drawn button or scroll arrow (style 2: a two-line 3D
// border; 4: a flat face inset 4 x 2). The caption comes from the engine's
// buttonCaptionId: 0 "...", 0xFFFF none, else a resource string; "<" and ">"
// draw triangles. Returns the caption's width, 0 without a window.
int DrawButtonFace(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, HWND window, HDC dc,
                   const RECT* rect, int style, bool pressed, bool focus);
// Rectangle with a solid brush and one-pixel pen of colour.
void FillSolidRect(HDC dc, const RECT* rect, COLORREF colour);
// The control's typed extra data when its first word is type, else null.
const uint16_t* GetControlExtra(const ControlDescriptor* control, uint16_t type);

// Typed extra data tags read by the picture code.
inline constexpr uint16_t kExtraColourBalance = 1;
inline constexpr uint16_t kExtraWatermarkPreview = 8;

}  // namespace ui
