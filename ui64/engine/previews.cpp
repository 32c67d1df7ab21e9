// Watermark and copy-protection previews.
#include "ui64/engine/previews.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "common/model/loaded.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/drawing_helpers.h"
#include "ui64/engine/pictures.h"

namespace ui {
namespace {

namespace sid = core::sid;

// Positions of the settings in the watermark preview data (after the tag).
enum WatermarkSlot {
    // Each slot indexes the control's watermark data; data[slot] is the setting id that Option,
    // Value or Text reads for that part of the preview, while data[0] holds the tag.
    kWmText = 1, kWmFace, kWmStyle, kWmFrame, kWmColour, kWmDensity, kWmAngle, kWmPoints, kWmImage, kWmScale,
    kWmPosition, kWmTiling, kWmOpaque, kWmPages,
};

// DrawStampPreview draws only for these two controls: the swatch gets a solid fill of the stamp
// colour, and the pattern gets the stamp text over that fill or over the page.
constexpr uint16_t kStampSwatchControl = 2931;
constexpr uint16_t kStampPatternControl = 2943;
// Used by CombineMask: a black-on-white mask ORed with the brush keeps white as white and turns
// black into the brush colour.
constexpr DWORD kPaletteFill = 0xFA0089;     // destination OR pattern
constexpr DWORD kPaletteCombine = 0xA000C9;  // destination AND pattern

// Sine and cosine of each whole degree, times 100 and rounded, so sine[30] is 50 and cosine[180]
// is -100; RotatePoint works in these hundredths with integer arithmetic.
struct TrigTables {
    std::array<int16_t, 360> sine{};
    std::array<int16_t, 360> cosine{};
    TrigTables() {
        const double radian = std::acos(-1.0) / 180.0;
        for (int d = 0; d < 360; ++d) {
            sine[d] = int16_t(std::lround(100.0 * std::sin(d * radian)));
            cosine[d] = int16_t(std::lround(100.0 * std::cos(d * radian)));
        }
    }
};
// The tables are built on the first call, as a function-local static, and shared after that.
const TrigTables& Trig() {
    static const TrigTables tables;
    return tables;
}

// Option and Value read a setting's option value and its value; both narrow through int64_t to
// int.
int Option(PrinterContext* ctx, uint16_t id) { return int(int64_t(core::GetSettingOptionValue(ctx, id))); }
int Value(PrinterContext* ctx, uint16_t id) { return int(int64_t(core::GetSettingValue(ctx, id))); }

// The output starts empty, so an id with no setting in the context yields an empty text rather
// than stale contents.
void Text(PrinterContext* ctx, uint16_t id, WCHAR* out, size_t capacity) {
    out[0] = 0;
    if (const core::SettingDescriptor* d = core::FindContextSetting(ctx, id)) ReadSettingTextCut(ctx, d, out, capacity);
}

// Common frame of both previews: the preview size, paper scale and
// resolution, and where the preview lands in the composition.
struct Frame {
    // The preview area is two pixels smaller than the control in each direction.
    int w = 0, h = 0;
    uint32_t paper = 0;       // P: the smaller paper measure in dots
    uint32_t resolution = 0;
    RECT place{};
};

// Centres the w x h preview on rect, with small offsets per preview kind. Example, watermark:
// width 102, height 82 and rect {0,0,200,100} give w 100, h 80 and centre (100,50); left =
// 100-50-1 = 49, and since w >= h, top = 50-40-3 = 7, so place is {49,7,149,87}. Paper and
// resolution may come back 0, and callers that divide by them check this.
bool MakeFrame(PrinterContext* ctx, int width, int height, const RECT* rect, bool watermark, Frame* f) {
    f->w = width - 2;
    f->h = height - 2;
    if (f->w <= 0 || f->h <= 0 || !rect) return false;
    f->paper = PreviewPaperScale(ctx);
    f->resolution = uint32_t(core::GetSettingValue(ctx, sid::rdmDstResolutionW));
    const int cx = (rect->left + rect->right) / 2;
    const int cy = (rect->top + rect->bottom) / 2;
    const int left = cx - f->w / 2 - (watermark ? 1 : 2);
    int top;
    if (watermark) top = f->w < f->h ? cy - f->h / 2 - 2 : cy - f->h / 2 - 3;
    else top = f->w < f->h ? cy - f->h / 2 - 2 : cy - f->h / 2 - 1;
    f->place = RECT{left, top, left + f->w, top + f->h};
    return true;
}


void FillWhite(HDC dc, int w, int h) {
    RECT r{0, 0, w, h};
    FillSolidRect(dc, &r, RGB(255, 255, 255));
}

// The font of the control's parent dialog with the preview's face, height,
// angle and style.
HFONT PreviewFont(ControlDescriptor* control, const WCHAR* face, int height, int angle, int style) {
    // The LOGFONT starts as the dialog's font, so its weight, italic and face carry over unless
    // the preview overrides them; with no parent or font, the fields stay zero.
    LOGFONTW font{};
    HWND window = static_cast<HWND>(control->window);
    if (HWND parent = window ? GetParent(window) : nullptr)
        if (HGDIOBJ dialogFont = reinterpret_cast<HGDIOBJ>(SendMessageW(parent, WM_GETFONT, 0, 0)))
            GetObjectW(dialogFont, sizeof font, &font);
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = 0;
    if (face && face[0]) lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    font.lfHeight = height;
    // lfEscapement counts tenths of a degree. Style 1 is bold, 2 is italic and 3 is both; other
    // styles keep the dialog font's values.
    font.lfEscapement = angle * 10;
    if (style == 1 || style == 3) font.lfWeight = 700;
    if (style == 2 || style == 3) font.lfItalic = 1;
    return CreateFontIndirectW(&font);
}

// The text's box in the selected font: its extent, widened to the sum of
// the characters' ABC widths when that is larger.
SIZE TextBox(HDC dc, const WCHAR* text, int length) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text, length, &size);
    // Example: an extent of 100 and ABC widths that add up to 98, with the first character's abcA
    // at -3, give 101; the overhang to the left is added back, so the width becomes 101. If any
    // GetCharABCWidthsW call fails, the plain extent is returned.
    if (size.cx > 0 && size.cy > 0 && length > 0) {
        int64_t sum = 0;
        ABC first{}, last{};
        for (int i = 0; i < length; ++i) {
            ABC abc{};
            if (!GetCharABCWidthsW(dc, UINT(text[i]), UINT(text[i]), &abc)) return size;
            sum += int64_t(abc.abcA) + abc.abcB + abc.abcC;
            if (i == 0) first = abc;
            last = abc;
        }
        if (first.abcA < 0) sum -= first.abcA;
        if (length > 1 && last.abcC < 0) sum -= last.abcC;
        // The upper bound keeps the cast to LONG from overflowing.
        if (sum > size.cx && sum < 0x7FFFFFFF) size.cx = LONG(sum);
    }
    return size;
}

// A rotated text cell: the four box corners, the text origin, the extent.
struct Cell {
    POINT corner[4];
    POINT origin;
    int w, h;
};

// Rotates the text box and shifts it so that no corner is negative; w and h are the largest corner
// coordinates. Example, angle 90: (tw,0) goes to (0,-tw), so everything shifts down by tw, which
// gives w = th and h = tw, and origin (1,5) becomes (5,tw-1).
Cell RotatedCell(int tw, int th, int angle, POINT origin) {
    Cell c{};
    const POINT box[4] = {{0, 0}, {0, th}, {tw, th}, {tw, 0}};
    LONG minX = 0, minY = 0;
    for (int i = 0; i < 4; ++i) {
        c.corner[i] = RotatePoint(box[i], angle);
        minX = std::min(minX, c.corner[i].x);
        minY = std::min(minY, c.corner[i].y);
    }
    c.origin = RotatePoint(origin, angle);
    c.origin.x -= minX;
    c.origin.y -= minY;
    for (POINT& p : c.corner) {
        p.x -= minX;
        p.y -= minY;
        c.w = std::max(c.w, int(p.x));
        c.h = std::max(c.h, int(p.y));
    }
    return c;
}

// The cell of frame 2: a square around the text, rotated about its centre.
Cell EllipseCell(int tw, int th, int angle) {
    // The side of the square is the longer text side plus 12; the text box sits centred in the
    // square (to within a pixel of rounding), and w = h = d, so the frame's ellipse is the
    // square's inscribed circle.
    Cell c{};
    const int d = std::max(tw, th) + 12;
    const POINT box[4] = {{d / 2 - tw / 2, d / 2 - th / 2},
                          {d / 2 - tw / 2, d / 2 - th / 2 + th},
                          {d / 2 - tw / 2 + tw, d / 2 - th / 2 + th},
                          {d / 2 - tw / 2 + tw, d / 2 - th / 2}};
    // Moves the point to the square's centre, rotates it, and moves it back, so the square keeps
    // its place.
    auto about = [&](POINT p) {
        POINT r = RotatePoint(POINT{p.x - d / 2, p.y - d / 2}, angle);
        return POINT{r.x + d / 2, r.y + d / 2};
    };
    for (int i = 0; i < 4; ++i) c.corner[i] = about(box[i]);
    // The offset (1,5) from the box corner matches the padding that DrawWatermarkText adds to the
    // text size.
    c.origin = about(POINT{box[0].x + 1, box[0].y + 5});
    c.w = c.h = d;
    return c;
}

// Where one untiled cell goes for a position code.
POINT PositionCell(int code, int w, int h, int cw, int ch) {
    // Codes: 0 centre, 2 top centre, 4 top right, 8 bottom left, 16 bottom centre, 32 bottom
    // right, and any other code top left. A cell larger than the preview gets negative coordinates
    // and is clipped.
    const int centreX = w / 2 - cw / 2, centreY = h / 2 - ch / 2;
    switch (code) {
        case 0: return {centreX, centreY};
        case 2: return {centreX, 0};
        case 4: return {w - cw, 0};
        case 8: return {0, h - ch};
        case 16: return {centreX, h - ch};
        case 32: return {w - cw, h - ch};
        default: return {0, 0};
    }
}

// Frame 1 is a closed outline through the rotated corners, 0-1-2-3-0. Frame 2 is an ellipse over
// the cell's bounding square: an Arc whose start and end points are equal draws the whole ellipse.
// Any other frame draws nothing here.
void DrawFrame(HDC dc, const Cell& c, POINT at, int frame) {
    if (frame == 1) {
        MoveToEx(dc, at.x + c.corner[0].x, at.y + c.corner[0].y, nullptr);
        for (int i : {1, 2, 3, 0}) LineTo(dc, at.x + c.corner[i].x, at.y + c.corner[i].y);
    } else if (frame == 2) {
        const int right = at.x + c.w, middle = at.y + c.h / 2;
        Arc(dc, at.x, at.y, at.x + c.w, at.y + c.h, right, middle, right, middle);
    }
}

// The palette fallback: the text went black into mask; combine it into
// preview with a brush of the real colour.
void CombineMask(HDC preview, HDC mask, int w, int h, COLORREF colour, bool overPage) {
    // If the page is not kept (preview is white): the mask ORed with the brush becomes colour text
    // on white, and ANDing it in leaves white untouched. If the page is kept: ANDing cuts the text
    // in black; the inverted mask ANDed with the brush gives colour text on black; ORing that in
    // fills the black text and leaves the rest unchanged.
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ oldBrush = SelectObject(mask, brush);
    if (!overPage) {
        PatBlt(mask, 0, 0, w, h, kPaletteFill);
        BitBlt(preview, 0, 0, w, h, mask, 0, 0, SRCAND);
    } else {
        BitBlt(preview, 0, 0, w, h, mask, 0, 0, SRCAND);
        PatBlt(mask, 0, 0, w, h, DSTINVERT);
        PatBlt(mask, 0, 0, w, h, kPaletteCombine);
        BitBlt(preview, 0, 0, w, h, mask, 0, 0, SRCPAINT);
    }
    SelectObject(mask, oldBrush);
    DeleteObject(brush);
}

// No engine state or no open composition gives null, and the previews then return 0 without
// drawing.
HDC CompositionDc(PrinterContext* ctx) {
    EngineState* wa = EngineStateOf(ctx);
    return wa && wa->compositionOpen ? wa->compositionDc : nullptr;
}

void DrawWatermarkText(PrinterContext* ctx, ControlDescriptor* control, const uint16_t* data, const Frame& f,
                       HDC comp, HDC preview, bool overPage) {
    // Density is a percentage of 100. Example: density 40 gives a start of 255*60/100 = 153, and
    // colour code 1 gives RGB(255,153,153).
    const COLORREF colour = StampColour(Option(ctx, data[kWmDensity]), 100, Value(ctx, data[kWmColour]));
    // If the device cannot show the colour exactly, the text is drawn black into the mask, and
    // CombineMask brings the colour in through a brush instead of the text colour.
    const bool paletteCase = GetNearestColor(comp, colour) != colour;
    MemoryDc mask(comp, f.w, f.h);
    HDC dc = preview;
    // If the mask could not be made, the text is drawn straight into the preview in colour.
    if (paletteCase && mask.ok()) {
        FillWhite(mask.dc, f.w, f.h);
        dc = mask.dc;
    }
    const COLORREF textColour = dc == preview ? colour : RGB(0, 0, 0);
    const COLORREF oldColour = SetTextColor(dc, textColour);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // The pen draws frames 1 and 2 in the same colour as the text.
    HPEN pen = CreatePen(PS_SOLID, 1, textColour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    WCHAR face[LF_FACESIZE] = {};
    Text(ctx, data[kWmFace], face, LF_FACESIZE);
    const int angle = Option(ctx, data[kWmAngle]);
    const int height = PreviewFontHeight(Option(ctx, data[kWmPoints]), f.paper, f.resolution, angle);
    HFONT font = PreviewFont(control, face, height, angle, Value(ctx, data[kWmStyle]));
    HGDIOBJ oldFont = SelectObject(dc, font);
    const int frame = Value(ctx, data[kWmFrame]);
    // With frame 3 the text goes into a path, and StrokePath later outlines the glyphs instead of
    // filling them.
    if (frame == 3) BeginPath(dc);
    EngineState* wa = EngineStateOf(ctx);
    // The text goes into the engine state's shared scratch buffer, whose capacity is kTextChars.
    WCHAR* text = wa->scratchText;
    Text(ctx, data[kWmText], text, kTextChars);
    const int length = int(lstrlenW(text));
    SIZE box = TextBox(dc, text, length);
    // The extra 2 and 10 pixels are padding around the text, and the origin (1,5) places the text
    // inside that padding.
    const int tw = box.cx + 2, th = box.cy + 10;
    const Cell cell = frame == 2 ? EllipseCell(tw, th, angle) : RotatedCell(tw, th, angle, POINT{1, 5});
    auto drawAt = [&](POINT at) {
        TextOutW(dc, at.x + cell.origin.x, at.y + cell.origin.y, text, length);
        DrawFrame(dc, cell, at, frame);
    };
    if (Value(ctx, data[kWmTiling]) == 1) {
        // The grid starts at (0,0) with a 1-pixel gap between cells; the last row and column are
        // clipped at the preview edge.
        for (int y = 0; y < f.h; y += cell.h + 1)
            for (int x = 0; x < f.w; x += cell.w + 1) drawAt(POINT{x, y});
    } else {
        drawAt(PositionCell(Value(ctx, data[kWmPosition]), f.w, f.h, cell.w, cell.h));
    }
    if (frame == 3) {
        EndPath(dc);
        StrokePath(dc);
    }
    // The old objects are selected back before the font and pen are deleted, so neither is still
    // selected when it goes.
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    if (dc != preview) CombineMask(preview, mask.dc, f.w, f.h, colour, overPage);
}

void DrawWatermarkImage(PrinterContext* ctx, const uint16_t* data, const Frame& f, HDC comp, HDC preview) {
    WCHAR path[MAX_PATH] = {};
    Text(ctx, data[kWmImage], path, MAX_PATH);
    if (!path[0]) return;
    int iw = 0, ih = 0;
    HBITMAP image = LoadBitmapFile(path, &iw, &ih);
    if (!image) return;
    // Example: side 600, scale 100, resolution 600 and paper 4960 give 600 * 6 * 50 / 4960 = 36
    // pixels. Each division truncates, so resolution 650 also counts as 6. Any positive side gives
    // at least 1, and the result is capped at 0x7FFF.
    const int64_t scale = Option(ctx, data[kWmScale]);
    auto measure = [&](int64_t side) {
        int64_t v = (side * scale / 100) * (int64_t(f.resolution) / 100) * 50 / int64_t(f.paper);
        if (v < 1 && side > 0) v = 1;
        return int(std::min<int64_t>(v, 0x7FFF));
    };
    const int pw = measure(iw), ph = measure(ih);
    // This 1 x 1 DC only serves to hold the image as a blit source; its own bitmap is selected
    // back before the image is deleted.
    MemoryDc source(comp, 1, 1);
    if (source.ok() && pw > 0 && ph > 0) {
        HGDIOBJ old = SelectObject(source.dc, image);
        if (Value(ctx, data[kWmTiling]) == 1) {
            // The image is stretched once into a cell-sized bitmap, then tiled with plain copies
            // with no gap, unlike the text grid.
            MemoryDc cell(comp, pw, ph);
            if (cell.ok()) {
                StretchBlt(cell.dc, 0, 0, pw, ph, source.dc, 0, 0, iw, ih, SRCCOPY);
                for (int y = 0; y < f.h; y += ph)
                    for (int x = 0; x < f.w; x += pw) BitBlt(preview, x, y, pw, ph, cell.dc, 0, 0, SRCCOPY);
            }
        } else {
            const POINT at = PositionCell(Value(ctx, data[kWmPosition]), f.w, f.h, pw, ph);
            StretchBlt(preview, at.x, at.y, pw, ph, source.dc, 0, 0, iw, ih, SRCCOPY);
        }
        SelectObject(source.dc, old);
    }
    DeleteObject(image);
}

}  // namespace

// The double modulo maps any degree, negative ones included, into 0-359: -30 gives 330, and
// sine[330] is -50.
int16_t TableSin(int degrees) { return Trig().sine[size_t(((degrees % 360) + 360) % 360)]; }
int16_t TableCos(int degrees) { return Trig().cosine[size_t(((degrees % 360) + 360) % 360)]; }

// Rotates by 360 - angle, which, with y growing downward, turns points counterclockwise on screen,
// as lfEscapement turns text: at 90, (10,0) becomes (0,-10). The products are in hundredths, and
// the division truncates toward zero.
POINT RotatePoint(POINT p, int angle) {
    const int t = ((360 - angle) % 360 + 360) % 360;
    const int64_t s = TableSin(t), c = TableCos(t);
    return POINT{LONG((p.x * c - p.y * s) / 100), LONG((p.x * s + p.y * c) / 100)};
}

// Channels start at 255*(full-density)/full (clamped to 0-255), and the colour code raises some of
// them to 255. Example, full 5: density 2 gives 153, and code 4 gives RGB(153,255,255). Code 0 or
// any unknown code leaves a grey. A full of 0 or less gives white.
COLORREF StampColour(int density, int full, int code) {
    if (full <= 0) return RGB(255, 255, 255);
    const int start = std::clamp(MulDiv(255, full - density, full), 0, 255);
    int r = start, g = start, b = start;
    switch (code) {
        case 1: r = 255; break;
        case 2: g = 255; break;
        case 3: b = 255; break;
        case 4: g = b = 255; break;
        case 5: r = b = 255; break;
        case 6: r = g = 255; break;
        default: break;
    }
    return RGB(r, g, b);
}

// Example: 36 points, paper 4960 and resolution 600 give MulDiv(36,50,72) = 25, divided by
// 4960/600 = 8, which is 3. Results below 3 (rotated) or 2 (not rotated) are raised to that
// minimum. A zero divisor returns 0, and callers check for that case first.
int PreviewFontHeight(int points, uint32_t paperDots, uint32_t resolution, int angle) {
    if (resolution == 0 || paperDots / resolution == 0) return 0;
    int height = MulDiv(points, 50, 72) / int(paperDots / resolution);
    if (height < 3 && angle != 0) height = 3;
    else if (height < 2) height = 2;
    return height;
}

// The source paper is used only when the destination width and length are both 0. If just one of
// them is 0, the minimum is 0, and the callers reject it.
uint32_t PreviewPaperScale(PrinterContext* ctx) {
    auto measure = [ctx](uint16_t id) { return uint32_t(core::GetSettingOptionValue(ctx, id)); };
    const uint32_t width = measure(sid::rdmDstPaperWidthDot), length = measure(sid::rdmDstPaperLengthDot);
    if (width == 0 && length == 0)
        return std::min(measure(sid::rdmSrcPaperWidthDot), measure(sid::rdmSrcPaperLengthDot));
    return std::min(width, length);
}

int DrawWatermarkPreview(PrinterContext* ctx, ControlDescriptor* control, int width, int height, HDC,
                         const RECT* rect) {
    // Returns 1 once the preview is in the composition, and 0 when there is no watermark data, the
    // watermark is off, or there is no composition or frame.
    const uint16_t* data = GetControlExtra(control, kExtraWatermarkPreview);
    if (!data || Option(ctx, sid::rdmFuncSelectWaterMark) == 0) return 0;
    HDC comp = CompositionDc(ctx);
    Frame f;
    if (!comp || !MakeFrame(ctx, width, height, rect, true, &f)) return 0;
    // The scale divides by the paper measure and by paper / resolution.
    if (f.paper == 0 || f.resolution == 0 || f.paper / f.resolution == 0) return 0;
    MemoryDc preview(comp, f.w, f.h);
    if (!preview.ok()) return 0;
    // With the option set, the preview starts as a copy of the page area and is copied back as it
    // is. Without it, the preview starts white and is ANDed back, so white leaves the page showing
    // and only the marks darken it.
    const bool overPage = Option(ctx, data[kWmOpaque]) != 0;
    if (overPage) BitBlt(preview.dc, 0, 0, f.w, f.h, comp, f.place.left, f.place.top, SRCCOPY);
    else FillWhite(preview.dc, f.w, f.h);
    // Kind 1 is text, kind 2 is an image; with any other kind the blank preview is still written
    // back, which leaves the area as it was.
    const int kind = Option(ctx, sid::rdmWmKind);
    if (kind == 1) DrawWatermarkText(ctx, control, data, f, comp, preview.dc, overPage);
    else if (kind == 2) DrawWatermarkImage(ctx, data, f, comp, preview.dc);
    BitBlt(comp, f.place.left, f.place.top, f.w, f.h, preview.dc, 0, 0, overPage ? SRCCOPY : SRCAND);
    return 1;
}

// Needs one of the two stamp controls, copy protection switched on, and an open composition.
int DrawStampPreview(PrinterContext* ctx, ControlDescriptor* control, int width, int height, HDC, const RECT* rect) {
    if (!control || (control->controlId != kStampSwatchControl && control->controlId != kStampPatternControl))
        return 0;
    if (Option(ctx, sid::rdmFuncSelectCopyProtect) == 0) return 0;
    HDC comp = CompositionDc(ctx);
    Frame f;
    if (!comp || !MakeFrame(ctx, width, height, rect, false, &f)) return 0;
    const bool pattern = control->controlId == kStampPatternControl;
    // Only the pattern draws text, so only the pattern needs the paper and resolution for the font
    // height.
    if (pattern && (f.paper == 0 || f.resolution == 0 || f.paper / f.resolution == 0)) return 0;
    MemoryDc preview(comp, f.w, f.h);
    if (!preview.ok()) return 0;
    BitBlt(preview.dc, 0, 0, f.w, f.h, comp, f.place.left, f.place.top, SRCCOPY);
    const bool guard = Value(ctx, sid::rdmCopyProtectFuncSelectCopyGuard) != 0;
    // The pattern with the guard on shows the feature's default density instead of the current
    // one.
    const int density = (!pattern || !guard) ? Option(ctx, sid::rdmCopyProtectDensity)
                                            : int(core::GetFeatureDefault(sid::rdmCopyProtectDensity, ctx));
    const COLORREF colour = StampColour(density, 5, Value(ctx, sid::rdmCopyProtectColor));
    const bool paletteCase = GetNearestColor(comp, colour) != colour;
    RECT all{0, 0, f.w, f.h};
    // The swatch always gets a solid fill; the pattern gets it only with the guard on, and
    // otherwise its text lies on the page copy.
    if (!pattern || guard) FillSolidRect(preview.dc, &all, colour);
    if (pattern) {
        MemoryDc mask(comp, f.w, f.h);
        HDC dc = preview.dc;
        if (paletteCase && mask.ok()) {
            FillWhite(mask.dc, f.w, f.h);
            dc = mask.dc;
        }
        const COLORREF textColour = dc == preview.dc ? colour : RGB(0, 0, 0);
        const COLORREF oldColour = SetTextColor(dc, textColour);
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        HPEN pen = CreatePen(PS_SOLID, 1, textColour);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        WCHAR face[LF_FACESIZE] = {};
        Text(ctx, sid::rdmCopyProtectFontName, face, LF_FACESIZE);
        const int angle = Option(ctx, sid::rdmCopyProtectAngle);
        const int fontHeight =
            PreviewFontHeight(Option(ctx, sid::rdmCopyProtectFontPoint), f.paper, f.resolution, angle);
        const int style = Value(ctx, sid::rdmCopyProtectFontStyle);
        HFONT font = PreviewFont(control, face, fontHeight, angle, style);
        const bool outline = Value(ctx, sid::rdmCopyProtectFuncSelectOutline) != 0;
        const bool reverse = Value(ctx, sid::rdmCopyProtectFuncSelectReverse) == 1;
        HGDIOBJ oldFont = SelectObject(dc, font);
        if (outline) BeginPath(dc);
        EngineState* wa = EngineStateOf(ctx);
        WCHAR* text = wa->scratchText;
        Text(ctx, sid::rdmCopyProtectChar, text, kTextChars);
        const int length = int(lstrlenW(text));
        const SIZE box = TextBox(dc, text, length);
        // No padding and origin (0,0) here, unlike the watermark cell.
        const Cell cell = RotatedCell(box.cx, box.cy, angle, POINT{0, 0});
        // Adds or subtracts 180 to stay in range: 30 becomes 210, 200 becomes 20. The second cell
        // is computed even when reverse is off, but only reversed rows use it.
        const int reversedAngle = angle * 10 < 1800 ? angle + 180 : angle - 180;
        HFONT reversed = reverse ? PreviewFont(control, face, fontHeight, reversedAngle, style) : nullptr;
        const Cell second = RotatedCell(box.cx, box.cy, reversedAngle, POINT{0, 0});
        // The line pitch setting, divided by 70, is the extra space between rows; the step is at
        // least 1, so a negative pitch cannot stall the loop.
        const int pitch = Value(ctx, sid::rdmCopyProtectLinePitch) / 70;
        if (Value(ctx, sid::rdmCopyProtectFuncSelectRepeat) == 1) {
            int row = 1;
            for (int y = 0; y < f.h; y += std::max(cell.h + pitch, 1), ++row) {
                // Rows count from 1; with reverse on, even rows use the turned font and run from
                // the right edge leftward.
                if (reversed && row % 2 == 0) {
                    SelectObject(dc, reversed);
                    for (int x = f.w; x > 0; x -= second.w + 1)
                        TextOutW(dc, x - cell.origin.x, y + second.origin.y, text, length);
                    SelectObject(dc, font);
                } else {
                    for (int x = 0; x < f.w; x += cell.w + 1)
                        TextOutW(dc, x + cell.origin.x, y + cell.origin.y, text, length);
                }
            }
        } else {
            const POINT at = PositionCell(Value(ctx, sid::rdmCopyProtectPosi), f.w, f.h, cell.w, cell.h);
            TextOutW(dc, at.x + cell.origin.x, at.y + cell.origin.y, text, length);
        }
        if (outline) {
            EndPath(dc);
            StrokePath(dc);
        }
        SetTextColor(dc, oldColour);
        SetBkMode(dc, oldMode);
        SelectObject(dc, oldFont);
        DeleteObject(font);
        if (reversed) DeleteObject(reversed);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        // CombineMask runs with the page kept, because the preview already holds the page or the
        // fill.
        if (dc != preview.dc) CombineMask(preview.dc, mask.dc, f.w, f.h, colour, true);
    }
    // The finished preview replaces the area in the composition.
    BitBlt(comp, f.place.left, f.place.top, f.w, f.h, preview.dc, 0, 0, SRCCOPY);
    return 1;
}

}  // namespace ui
