// Drawing and lookup helpers shared by the control kinds and the pictures.
#include "ui64/engine/drawing_helpers.h"

#include <array>
#include <cstring>

#include "common/context/strings.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"

namespace ui {
namespace {

// A single terminator row (setting 0), so every spot built by Spot has a non-null but empty offset
// list and the loop in FindHotSpot skips it at once.
constexpr HotSpotOffset kNoOffsets[] = {{0, 0, 0}};

// Takes the value before the conditions, although HotSpotRow stores condition first; condition,
// second and expected default to 0, so Spot(135, 55, 155, 70, 4) is an unconditional spot for
// value 4.
constexpr HotSpotRow Spot(LONG l, LONG t, LONG r, LONG b, uint16_t value, uint16_t condition = 0,
                          uint16_t second = 0, int32_t expected = 0) {
    return HotSpotRow{RECT{l, t, r, b}, condition, value, second, expected, kNoOffsets};
}

namespace sid = core::sid;

// Paper sources of control 2007 (values of dmDefaultSource).
constexpr HotSpotRow kInputTraySpots[] = {
    Spot(135, 55, 155, 70, 4),
    Spot(80, 71, 129, 79, 2),
    Spot(80, 89, 129, 97, 3, sid::rdmSourceOptionTypeBank),
    Spot(80, 98, 129, 106, 5, sid::rdmSourceOptionTypeBank),
    Spot(0, 0, 0, 0, 0),
};

// Output trays of control 2066.
constexpr HotSpotRow kOutputTraySpots[] = {
    Spot(80, 38, 117, 45, 25, sid::rdmOutputOption2TypeFIN3NoPunch),
    Spot(80, 38, 117, 45, 25, sid::rdmOutputOption2TypeFIN4NA2),
    Spot(80, 38, 117, 45, 25, 0, sid::rdmOutputOption2TypeFIN4EU, 0),
    Spot(80, 38, 117, 45, 25, 0, sid::rdmOutputOption2TypeFIN4NE, 0),
    Spot(80, 38, 117, 45, 25, 0, sid::rdmOutputOption2TypeFIN4NoPunch, 0),
    Spot(80, 29, 112, 38, 428, sid::rdmOutputOptionTypeUpperBin),
    Spot(61, 26, 87, 48, 13764, sid::rdmOutputOption2TypeFIN4NA2),
    Spot(61, 26, 87, 48, 13764, sid::rdmOutputOption2TypeFIN4EU),
    Spot(61, 26, 87, 48, 13764, sid::rdmOutputOption2TypeFIN4NE),
    Spot(61, 26, 87, 48, 13764, sid::rdmOutputOption2TypeFIN4NoPunch),
    Spot(61, 26, 87, 48, 13764, sid::rdmOutputOption2TypeFIN3NoPunch),
    Spot(80, 37, 117, 44, 25, sid::rdmOutputOptionTypeShiftTray),
    Spot(134, 19, 153, 37, 13922, sid::rdmOutputOptionTypeOutside),
    Spot(0, 0, 0, 0, 0),
};

// Control ids of the item-geometry table in table order; the sizes follow
// from ItemSize below. 1121 and 1137 alternate seven times each after 2457.
constexpr uint16_t kGeometryIds[] = {
    2001, 2009, 2007, 2011, 2017, 2023, 2032, 2013, 3301, 2036, 2041, 2044, 3300, 2017, 2053, 2070, 2064, 2007,
    2066, 2078, 2083, 2085, 2466, 2087, 2467, 2089, 2095, 2100, 2476, 2102, 2477, 2895, 2713, 2813, 2109, 2117,
    3027, 2134, 2135, 2152, 2164, 2617, 2168, 2170, 2385, 2384, 2139, 2217, 2364, 2632, 2256, 2260, 2709, 2572,
    2574, 2251, 2253, 2258, 2278, 2256, 2572, 2574, 2385, 2384, 2303, 2885, 2305, 2314, 2316, 2318, 2320, 2334,
    2647, 2653, 2655, 2658, 2660, 2663, 2665, 3184, 2349, 2440, 2861, 2484, 2485, 2491, 2697, 2752, 2865, 2846,
    2855, 2443, 2863, 2781, 2771, 2867, 2791, 2800, 2817, 2457, 1121, 1137, 1121, 1137, 1121, 1137, 1121, 1137,
    1121, 1137, 1121, 1137, 1121, 1137, 2921, 2912, 2914, 2937, 2941, 2948, 2950, 2958, 3029, 3100, 3105, 3112,
    3138, 3132, 3134, 3148, 3223, 3227, 3225, 3267, 3269, 3270, 3271, 3286,
};
// The table built below holds these 138 rows plus one terminator row, and the assert keeps that
// count fixed when ids are added or removed.
constexpr int kGeometryRows = int(sizeof kGeometryIds / sizeof kGeometryIds[0]);
static_assert(kGeometryRows == 138);

// Picks each row's width and height from its control id; any id not listed gets 16 x 14.
constexpr ItemGeometryRow ItemSize(uint16_t id, bool laterRow) {
    switch (id) {
        case 2001: case 2139: return {id, 108, 107};
        case 2085: case 2466: return {id, 77, 78};
        case 2087: case 2467: return {id, 91, 51};
        case 2100: case 2476: case 2102: case 2895: return {id, 49, 42};
        case 2134: case 2457: return {id, 42, 42};
        case 2941: return {id, 77, 45};
        case 2477: case 2813: case 2164: case 2385: case 2384: case 2364: case 2709: case 2303: case 2752:
        case 2800: case 2817: return {id, 16, 16};
        // Only the first 1121 row is 16 x 16; the six later ones are 0 x 0, which FindItemGeometry
        // never reaches because it returns the first match.
        case 1121: return laterRow ? ItemGeometryRow{id, 0, 0} : ItemGeometryRow{id, 16, 16};
        case 1137: return {id, 0, 0};
        default: return {id, 16, 14};
    }
}

constexpr std::array<ItemGeometryRow, kGeometryRows + 1> BuildGeometry() {
    std::array<ItemGeometryRow, kGeometryRows + 1> rows{};
    bool met1121 = false;
    for (int i = 0; i < kGeometryRows; ++i) {
        // laterRow is true only once a 1121 has been met, so the flag is set after the call for
        // the first occurrence.
        rows[i] = ItemSize(kGeometryIds[i], kGeometryIds[i] == 1121 && met1121);
        if (kGeometryIds[i] == 1121) met1121 = true;
    }
    // The zero controlId row ends the scans in FindItemGeometry and in callers of
    // GetItemGeometryTable.
    rows[kGeometryRows] = ItemGeometryRow{0, 0, 0};
    return rows;
}

constexpr auto kItemGeometry = BuildGeometry();

// A row applies when each of its nonzero conditions holds; a row with both set needs both.
bool RowApplies(PrinterContext* ctx, const HotSpotRow& row) {
    if (row.condition && core::GetSettingOptionValue(ctx, row.condition) != 1) return false;
    // The option value is widened to 64 bits before the comparison, so a negative expected is
    // compared by value rather than as an unsigned word.
    if (row.secondCondition &&
        int64_t(core::GetSettingOptionValue(ctx, row.secondCondition)) != int64_t(row.expected))
        return false;
    return true;
}

// A one-pixel solid pen; every caller selects it, restores the old pen and deletes it.
HPEN SolidPen(COLORREF colour) { return CreatePen(PS_SOLID, 1, colour); }

// One pair of border lines: top-left, then bottom-right.
void BorderPair(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    // LineTo leaves out its end point, so the top-left pen stops at bottom-2 and right-2, and the
    // bottom-right pen below draws the last row and column, corner included.
    HPEN pen = SolidPen(topLeft);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, r.left, r.bottom - 2, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 2, r.top);
    SelectObject(dc, old);
    DeleteObject(pen);
    pen = SolidPen(bottomRight);
    old = SelectObject(dc, pen);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.right - 1, r.top);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A filled triangle in the square of side `side` at (left, top).
void Triangle(HDC dc, bool left, LONG x, LONG top, LONG side, COLORREF penColour) {
    // With left the tip is at mid-height on x and the base lies on x+side; e.g. side 10 at (0, 0)
    // gives the points (0, 5), (10, 10) and (10, 0). Otherwise the tip points right.
    POINT p[3];
    if (left) {
        p[0] = {x, top + side / 2};
        p[1] = {x + side, top + side};
        p[2] = {x + side, top};
    } else {
        p[0] = {x, top};
        p[1] = {x, top + side};
        p[2] = {x + side, top + side / 2};
    }
    // The fill is always the menu-text colour; only the outline takes penColour.
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_MENUTEXT));
    HPEN pen = SolidPen(penColour);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polygon(dc, p, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

}  // namespace

// The same static tables are returned whatever the argument.
const HotSpotRow* GetInputTrayHotSpots(int) { return kInputTraySpots; }
const HotSpotRow* GetOutputTrayHotSpots(int) { return kOutputTraySpots; }

const HotSpotRow* FindHotSpot(PrinterContext* ctx, RECT* area, POINT point, const HotSpotRow* table) {
    if (!table) return nullptr;
    // Rows are tried in table order and the first hit wins, so overlapping spots such as the
    // several rows for value 25 resolve to the first row that applies.
    for (const HotSpotRow* row = table; row->value != 0; ++row) {
        if (!RowApplies(ctx, *row)) continue;
        RECT r = row->area;
        // Each offset whose setting has option value 1 shifts the whole area, and the shifts add
        // up.
        for (const HotSpotOffset* o = row->offsets; o && o->setting; ++o) {
            if (core::GetSettingOptionValue(ctx, o->setting) != 1) continue;
            r.left += o->dx;
            r.right += o->dx;
            r.top += o->dy;
            r.bottom += o->dy;
        }
        if (point.y < r.top || point.y >= r.bottom) continue;
        // A non-negative x uses left inclusive and right exclusive; a negative x swaps the roles,
        // so the area counts only when right <= x < left.
        const bool inX = point.x >= 0 ? (point.x >= r.left && point.x < r.right)
                                      : (point.x >= r.right && point.x < r.left);
        if (!inX) continue;
        if (area) *area = r;
        return row;
    }
    return nullptr;
}

const ItemGeometryRow* GetItemGeometryTable() { return kItemGeometry.data(); }

const ItemGeometryRow* FindItemGeometry(uint16_t controlId) {
    // Id 0 is the terminator, so it is refused before the scan rather than matching the end row.
    if (controlId == 0) return nullptr;
    for (const ItemGeometryRow* row = kItemGeometry.data(); row->controlId; ++row)
        if (row->controlId == controlId) return row;
    return nullptr;
}

BOOL GetTextSize(HDC dc, const WCHAR* text, SIZE* size) {
    if (!size) return FALSE;
    // The length comes from core::WideLength; an empty string gives a zero extent.
    if (text) return GetTextExtentPoint32W(dc, text, int(core::WideLength(text)), size);
    // Zeroed first, so a failed GetTextMetricsW leaves a 0 x 0 size along with its FALSE result.
    TEXTMETRICW tm{};
    const BOOL ok = GetTextMetricsW(dc, &tm);
    size->cx = tm.tmAveCharWidth;
    size->cy = tm.tmHeight;
    return ok;
}

HDC GetDrawingDC(PrinterContext* ctx, HWND window) {
    EngineState* wa = EngineStateOf(ctx);
    // While the engine composes into a caller's DC (paintDc), that DC is returned unclipped and
    // must not be released.
    if (wa && wa->paintDc) return wa->paintDc;
    HDC dc = GetDC(window);
    if (!dc) return nullptr;
    RECT client{};
    GetClientRect(window, &client);
    // The window's own DC is clipped to its client area so that drawing cannot spill outside the
    // control.
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    return dc;
}

void ReleaseDrawingDC(PrinterContext* ctx, HWND window, HDC dc) {
    EngineState* wa = EngineStateOf(ctx);
    // This mirrors GetDrawingDC: paintDc is never released here, and only a DC from GetDC is given
    // back to the window.
    if (wa && wa->paintDc) return;
    if (dc) ReleaseDC(window, dc);
}

int DrawButtonFace(PrinterContext* ctx, PageDescriptor*, ControlDescriptor*, HWND window, HDC dc, const RECT* rect,
                   int style, bool pressed, bool focus) {
    if (!dc || !rect) return 0;
    const COLORREF textColour = GetTextColor(dc);
    RECT r = *rect;
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    HGDIOBJ oldBrush = SelectObject(dc, face);
    // The face is filled with the button-face brush and outlined with whatever pen the DC holds.
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    DeleteObject(face);
    // A focused button draws its borders one pixel in, and the focus rectangle goes two more
    // pixels inside at the end.
    if (focus) InflateRect(&r, -1, -1);
    switch (style & 0xF) {
        case 2: {
            // Pressed swaps the lights and shadows of both border pairs, so the face looks sunk
            // instead of raised.
            const int outerTL = pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
            const int outerBR = pressed ? COLOR_BTNFACE : COLOR_3DDKSHADOW;
            const int innerTL = pressed ? COLOR_3DDKSHADOW : COLOR_BTNFACE;
            const int innerBR = pressed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
            BorderPair(dc, r, GetSysColor(outerTL), GetSysColor(outerBR));
            InflateRect(&r, -1, -1);
            BorderPair(dc, r, GetSysColor(innerTL), GetSysColor(innerBR));
            break;
        }
        case 4:
            InflateRect(&r, -4, -2);
            break;
        default:
            break;
    }
    int width = 0;
    if (window) {
        HGDIOBJ oldFont = nullptr;
        // The button's own font is used when it has one; otherwise the DC's current font measures
        // and draws the caption.
        if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)))
            oldFont = SelectObject(dc, font);
        WCHAR text[256] = {};
        EngineState* wa = EngineStateOf(ctx);
        // Without engine state the id counts as 0, so the caption is "...". With 0xFFFF the text
        // stays empty and the width returned is 0.
        const uint16_t captionId = wa ? wa->buttonCaptionId : 0;
        if (captionId == 0) {
            text[0] = text[1] = text[2] = WCHAR('.');
        } else if (captionId != 0xFFFF) {
            core::LoadResourceString(ctx, captionId, text, 256, 0);
        }
        SIZE extent{};
        GetTextSize(dc, text, &extent);
        width = extent.cx;
        RECT t = r;
        // Centres the text vertically; e.g. a rect 24 high with text 16 high gives an inset of 4
        // at top and bottom. When the text is taller, the rect is left as it is.
        const LONG inset = ((t.bottom - t.top) - extent.cy) / 2;
        if (inset > 0) {
            t.top += inset;
            t.bottom -= inset;
        }
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        // A caption that is a lone "<" or ">" is drawn as a triangle, not as text.
        const bool arrowLeft = text[0] == WCHAR('<') && text[1] == 0;
        const bool arrowRight = text[0] == WCHAR('>') && text[1] == 0;
        if (arrowLeft || arrowRight) {
            t.right -= 1;
            // Undoes the focus inset on the left so that the triangle keeps its full width.
            if (focus) t.left -= 1;
            const LONG side = t.right - t.left;
            // The triangle's side is the rect's width, and its top centres that square vertically.
            const LONG top = t.top + ((t.bottom - t.top) - side) / 2;
            Triangle(dc, arrowLeft, t.left, top, side, textColour);
        } else if (text[0]) {
            constexpr UINT kFormat = DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS;
            // A disabled button gets a white copy of the caption one pixel down and right, then
            // the caption itself in grey text.
            if (!IsWindowEnabled(window)) {
                RECT shifted = t;
                OffsetRect(&shifted, 1, 1);
                SetTextColor(dc, RGB(255, 255, 255));
                DrawTextW(dc, text, -1, &shifted, kFormat);
                SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            }
            DrawTextW(dc, text, -1, &t, kFormat);
        }
        SetBkMode(dc, oldMode);
        // Puts back the text colour read on entry, which the disabled drawing changes.
        SetTextColor(dc, textColour);
        if (oldFont) SelectObject(dc, oldFont);
    }
    if (focus) {
        InflateRect(&r, -2, -2);
        DrawFocusRect(dc, &r);
    }
    // The width of the measured caption, or 0 when no window was given.
    return width;
}

void FillSolidRect(HDC dc, const RECT* rect, COLORREF colour) {
    if (!dc || !rect) return;
    HBRUSH brush = CreateSolidBrush(colour);
    // The pen has the brush's colour, so Rectangle fills the whole area with no visible border.
    HPEN pen = SolidPen(colour);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

const uint16_t* GetControlExtra(const ControlDescriptor* control, uint16_t type) {
    if (!control || !control->extraData) return nullptr;
    const auto* words = static_cast<const uint16_t*>(control->extraData);
    // The first word of the extra data is its type tag, and the returned pointer includes that tag
    // word.
    return words[0] == type ? words : nullptr;
}

}  // namespace ui
