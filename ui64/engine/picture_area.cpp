// Picture placement and layered picture areas.
#include "ui64/engine/picture_area.h"

#include <array>

#include "common/context/modules.h"
#include "common/settings/values.h"
#include "ui64/engine/choice_shared.h"
#include "ui64/engine/drawing_helpers.h"

namespace ui {
namespace {

// Both centring flags together. Most flag ranges use it, and PlacePagePicture forces it when
// drawing without a window, so the anchor becomes the middle of the rectangle.
constexpr uint32_t kCentred = kPictureCentreX | kPictureCentreY;

// Pictures with alignment flags: a range, its flags and its extent.
struct FlagRange {
    // Both bounds are inclusive. BuildPlacement turns every number from first to last into a row
    // of its own, each with the same flags and size.
    uint16_t first, last;
    uint32_t flags;
    int16_t width, height;
};
// Each range yields last - first + 1 rows. For example, {6001, 6006} gives six rows and {6977,
// 6977} gives one. Their width and height are what GetPlacedPictureSize reports ahead of the
// bitmap's own size.
constexpr FlagRange kFlagRanges[] = {
    {6001, 6006, kCentred, 108, 91}, {6009, 6060, kCentred, 108, 91}, {6063, 6073, kCentred, 108, 91},
    {6082, 6129, kCentred, 108, 91}, {6170, 6173, kCentred, 108, 91}, {6581, 6582, kCentred, 108, 91},
    {6909, 6930, kCentred, 108, 91}, {6967, 6968, kCentred, 108, 91}, {6977, 6977, kCentred, 108, 91},
    {7026, 7029, kCentred, 108, 91}, {7414, 7415, kCentred, 90, 91},  {7453, 7453, kCentred, 16, 16},
    {7668, 7668, kCentred, 200, 144}, {7689, 7694, kCentred, 448, 224}, {7712, 7712, kCentred, 448, 224},
    {8917, 8917, kCentred, 448, 224}, {7413, 7413, kPictureCentreX, 108, 91},
    {7589, 7589, kPictureBottomY, 168, 51}, {7590, 7590, kPictureBottomY, 181, 51},
};

// The option and status icons placed on the printer pictures.
struct OffsetRow {
    uint16_t picture;
    int16_t dx, dy;
};
// Each row gives one picture an offset from the rectangle's top-left and nothing else. With no
// flags and a 0 x 0 size, GetPlacedPictureSize falls back to the bitmap for these pictures.
constexpr OffsetRow kOffsetRows[] = {
    {6452, 101, 27}, {6495, 54, 28}, {6496, 54, 25}, {6497, 54, 21}, {6498, 54, 18}, {6499, 54, 14},
    {6500, 54, 11},  {6501, 54, 7},  {6502, 54, 3},  {6503, 54, 0},  {6614, 77, 68}, {6615, 77, 86},
    {6616, 77, 95},  {6617, 135, 53}, {6801, 79, 39}, {6802, 88, 22}, {6803, 92, 26}, {6804, 85, 22},
    {6805, 88, 17},  {6806, 135, 11}, {6807, 70, 18}, {6808, 29, 28}, {6809, 31, 74}, {6810, 34, 22},
    {6811, 37, 77},  {6821, 126, 68}, {6822, 126, 76}, {6823, 126, 85}, {6824, 126, 94}, {6825, 124, 88},
    {6826, 141, 50}, {6831, 68, 68}, {6832, 68, 76}, {6833, 68, 85}, {6834, 68, 94}, {6835, 63, 88},
    {6836, 126, 52}, {7057, 68, 68}, {7058, 68, 76}, {7059, 68, 85}, {7060, 68, 94}, {7061, 63, 88},
    {7062, 126, 52}, {7063, 126, 68}, {7064, 126, 74}, {7065, 126, 85}, {7066, 126, 94}, {7067, 124, 88},
    {7068, 141, 50}, {7069, 149, 90}, {7070, 138, 89}, {7071, 138, 97}, {7072, 78, 21}, {7073, 116, 88},
    {7074, 83, 89},  {7075, 83, 97}, {7076, 55, 19}, {7077, 116, 88}, {7078, 83, 89}, {7079, 83, 97},
    {7080, 56, 20},  {7081, 149, 90}, {7082, 138, 89}, {7083, 138, 97}, {7084, 80, 21}, {7223, 31, 24},
    {7224, 25, 37},  {7225, 26, 53}, {7228, 148, 74}, {7229, 148, 81}, {7230, 148, 89}, {7231, 148, 98},
    {7232, 166, 80}, {7265, 46, 21}, {7477, 169, 52}, {7479, 83, 22}, {7480, 37, 30}, {7481, 37, 27},
    {7482, 37, 23},  {7483, 37, 20}, {7484, 37, 16}, {7485, 37, 13}, {7486, 37, 9}, {7487, 37, 5},
    {7488, 37, 2},   {7489, 59, 21}, {7490, 37, 19}, {7491, 60, 21}, {7492, 31, 24}, {7556, 65, 22},
};

// Sums the inclusive lengths of the flag ranges at compile time, so the placement array can be
// sized exactly. The first two ranges alone give 6 + 52 = 58 rows.
constexpr int CountFlagRows() {
    int n = 0;
    for (const FlagRange& r : kFlagRanges) n += r.last - r.first + 1;
    return n;
}
constexpr int kFlagRowCount = CountFlagRows();
// Element count of kOffsetRows; each entry becomes exactly one row.
constexpr int kOffsetRowCount = int(sizeof kOffsetRows / sizeof kOffsetRows[0]);

// Rows with flags first, then the rows with offsets, then the end row. All
// other pictures have neither: no row places them the same way.
constexpr std::array<PicturePlacementRow, kFlagRowCount + kOffsetRowCount + 1> BuildPlacement() {
    // Value-initialised, so every field not set below stays zero: no underlay, no colour kind, and
    // no size for the offset rows.
    std::array<PicturePlacementRow, kFlagRowCount + kOffsetRowCount + 1> rows{};
    int n = 0;
    for (const FlagRange& r : kFlagRanges)
        for (int p = r.first; p <= r.last; ++p)
            rows[n++] = PicturePlacementRow{uint16_t(p), 0, 0, 0, r.flags, r.width, r.height, 0, 0};
    // Offset rows follow all the flag rows. Because lookups take the first match, a number listed
    // in both tables would get only its flag row.
    for (const OffsetRow& r : kOffsetRows)
        rows[n++] = PicturePlacementRow{r.picture, 0, r.dx, r.dy, 0, 0, 0, 0, 0};
    // The zeroed end row whose picture 0 stops FindPicturePlacement's loop.
    rows[n] = PicturePlacementRow{};
    return rows;
}
// Built entirely at compile time and kept in static storage, so the row pointers handed out stay
// valid for the program's life.
constexpr auto kPlacement = BuildPlacement();

constexpr uint16_t kPortraitPages[] = {6001, 6004, 6005, 6008, 6009, 6011, 6013, 6016, 6017, 6019, 6021,
                                       6023, 6025, 6027, 6029, 6031, 6033, 6037, 6040, 6043, 6046, 7414};
constexpr uint16_t kLandscapePages[] = {6002, 6003, 6006, 6007, 6010, 6012, 6014, 6015, 6018,
                                        6020, 6022, 6024, 6026, 6028, 6030, 6032, 6034, 6035,
                                        6036, 6038, 6039, 6041, 6042, 6044, 6045, 7415};

// Linear search. The array reference lets N follow each list's length.
template <size_t N>
bool InList(const uint16_t (&list)[N], uint16_t picture) {
    for (uint16_t p : list)
        if (p == picture) return true;
    return false;
}

// PictureName values below 0x10000 are picture numbers. Larger values are treated as text pointers
// by DrawPagePicture and map to 0 here, so they get no placement row and no base-size lookup.
uint16_t NumberOf(PictureName picture) { return picture < 0x10000 ? uint16_t(picture) : 0; }

}  // namespace

const PicturePlacementRow* GetPicturePlacementTable() { return kPlacement.data(); }

// Scans rows in order until the zero end row; the first row with the number wins. Zero is refused
// at once because it is the end marker. On a miss, index is left at -1.
const PicturePlacementRow* FindPicturePlacement(uint16_t picture, int* index) {
    if (index) *index = -1;
    if (picture == 0) return nullptr;
    for (int i = 0; kPlacement[i].picture; ++i) {
        if (kPlacement[i].picture != picture) continue;
        if (index) *index = i;
        return &kPlacement[i];
    }
    return nullptr;
}

// The size is zeroed first, so a failing call leaves 0 x 0. A row's size is used only when both
// sides are positive; otherwise the bitmap is loaded just to read its extent and is deleted again.
bool GetPlacedPictureSize(PrinterContext* ctx, uint16_t picture, SIZE* size) {
    if (!size) return false;
    *size = SIZE{0, 0};
    const PicturePlacementRow* row = FindPicturePlacement(picture);
    if (row && row->width > 0 && row->height > 0) {
        *size = SIZE{row->width, row->height};
        return true;
    }
    HBITMAP bitmap = LoadPictureBitmap(ctx, picture);
    if (!bitmap) return false;
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    DeleteObject(bitmap);
    *size = SIZE{info.bmWidth, info.bmHeight};
    // A bitmap reporting a zero side also counts as unknown.
    return info.bmWidth > 0 && info.bmHeight > 0;
}

// Portrait is checked first, so a number in both lists would count as portrait. The outputs are
// written only on success.
bool GetPagePreviewSize(uint16_t picture, int* width, int* height) {
    int w = 0, h = 0;
    if (InList(kPortraitPages, picture)) w = 50, h = 69;
    else if (InList(kLandscapePages, picture)) w = 68, h = 50;
    else return false;
    if (width) *width = w;
    if (height) *height = h;
    return true;
}

void PlacePagePicture(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, HWND window,
                      const RECT* target, PictureName picture, uint32_t flags, int noTheme) {
    EngineState* wa = EngineStateOf(ctx);
    if (!wa) return;
    // A placement row may change the item background colour for this one picture. The saved value
    // is put back at the end, and the earlier returns happen before anything is changed.
    const COLORREF savedBack = wa->itemBackColor;
    RECT r{};
    if (window) {
        GetClientRect(window, &r);
    } else {
        // Without a window only the drawing target can be drawn into.
        if (!target || !wa->paintDc) return;
        r = *target;
        // Without a window the picture is centred on the target rectangle whatever the caller
        // asked.
        flags |= kCentred;
    }
    const uint16_t number = NumberOf(picture);
    const PicturePlacementRow* row = FindPicturePlacement(number);
    int x = 0, y = 0;
    // Row flags are added to the caller's, never removed. The row's offset becomes the starting
    // anchor.
    if (row) {
        flags |= row->flags;
        x += row->dx;
        y += row->dy;
    }
    // A base picture is aligned over its own bitmap extent instead of the window or target, so the
    // composition's base size matches the picture.
    if ((flags & kPictureBase) && number) {
        if (HBITMAP bitmap = LoadPictureBitmap(ctx, number)) {
            BITMAP info{};
            GetObjectW(bitmap, sizeof info, &info);
            DeleteObject(bitmap);
            r = RECT{0, 0, info.bmWidth, info.bmHeight};
        }
    }
    // The anchor moves by the rectangle's size here; DrawPagePicture's Align later subtracts the
    // picture's size. For example, centring on 216 x 182 gives the anchor (108, 91), and a 108 x
    // 91 picture then starts at (54, 46).
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (flags & kPictureRightX) x += w;
    if (flags & kPictureCentreX) x += w / 2;
    if (flags & kPictureCentreY) y += h / 2;
    if (flags & kPictureBottomY) y += h;
    // Every DC obtained here is handed back through ReleaseDrawingDC below.
    HDC dc = GetDrawingDC(ctx, window);
    if (!dc) return;
    // Only rows of colour kind kPlacementColourKind set the background colour, and only for this
    // draw.
    if (row && row->colourKind == kPlacementColourKind) wa->itemBackColor = row->colour;
    // The underlay is drawn first and the picture goes on top of it without a background. With
    // kPictureUnderlayAnd the underlay is ANDed; otherwise it is merged and the picture is ANDed
    // onto it.
    if (row && row->underlay) {
        if (flags & kPictureUnderlayAnd) {
            DrawPagePicture(ctx, page, control, dc, &r, x, y, row->underlay, flags | kPictureCombineAnd, noTheme);
            flags |= kPictureNoBackground;
        } else {
            DrawPagePicture(ctx, page, control, dc, &r, x, y, row->underlay, flags | kPictureCombineMerge, noTheme);
            flags |= kPictureCombineAnd | kPictureNoBackground;
        }
    }
    // The colour-adjust request is one-shot and is cleared on both paths, so it affects only this
    // picture. The adjusted path needs a number because DrawAdjustedPicture loads pictures by
    // number.
    if (wa->colourAdjustRequest && number) {
        wa->colourAdjustRequest = 0;
        DrawAdjustedPicture(ctx, dc, &r, x, y, number, flags);
    } else {
        wa->colourAdjustRequest = 0;
        DrawPagePicture(ctx, page, control, dc, &r, x, y, picture, flags, noTheme);
    }
    ReleaseDrawingDC(ctx, window, dc);
    wa->itemBackColor = savedBack;
}

void DrawPictureArea(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, HDC target,
                     const RECT* targetRect) {
    EngineState* wa = EngineStateOf(ctx);
    if (!wa || !control || !control->ruleNode || !control->ruleNode->optionData) return;
    // A target DC is useless without its rectangle, and one of the two drawing places must exist.
    if (target && !targetRect) return;
    const core::FeatureNode* node = control->ruleNode;
    HWND window = static_cast<HWND>(control->window);
    if (!target && !window) return;
    const COLORREF savedBack = wa->itemBackColor;
    // A pick-one control shows a single picture. It stops after its first shown option, while
    // other kinds layer every shown option.
    const bool pickOne = core::TypeShape(node->type) == core::kTypePickOne;
    uint32_t current = 0;
    // The current value filters options only for pick-one controls without a companion and with a
    // setting. When it stays 0, no option is skipped.
    if (pickOne && control->companionId == 0 && control->setting)
        current = uint32_t(core::ReadSettingOptionValue(ctx, control->setting));
    uint32_t layerFlags = 0;
    // Colour balance: six deltas are read from the setting ids at balance[3] to balance[8]. The
    // base flag makes the first drawn picture the composition's colour-adjusted base.
    if (const uint16_t* balance = GetControlExtra(control, kExtraColourBalance)) {
        for (int i = 0; i < 6; ++i)
            wa->adjustDelta[i] = int32_t(core::GetSettingOptionValue(ctx, balance[3 + i]));
        layerFlags |= kPictureBase;
    }
    // PlacePagePicture's windowless path needs paintDc; it is cleared again after the paint.
    if (target) wa->paintDc = target;
    else if (GetControlExtra(control, kExtraWatermarkPreview)) wa->itemBackColor = RGB(255, 255, 255);

    // The preview rectangle is the target moved to the origin. For example, (10, 20)-(110, 90)
    // becomes (0, 0)-(100, 70).
    RECT previewRect{};
    if (target) previewRect = RECT{0, 0, targetRect->right - targetRect->left, targetRect->bottom - targetRect->top};
    else GetClientRect(window, &previewRect);

    // All layers collect in one composition buffer, and EndPictureComposition copies the result
    // out once.
    BeginPictureComposition(ctx);
    bool pageMet = false;
    choice::ForEachOption(ctx, node, [&](const choice::ChoiceOption& option) {
        if (current && option.value != current) return true;
        // result is prefilled with kNoColourRequest. A module that changes it sets a lightness
        // shift into delta 0, zeroes the other five deltas, and overrides any colour balance.
        ColourRequestEvent request{control, option.value, kNoColourRequest};
        core::DispatchModuleEvent(ctx, kEventColourRequest, &request);
        if (request.result != kNoColourRequest) {
            wa->adjustDelta[0] = int32_t(request.result);
            for (int i = 1; i < 6; ++i) wa->adjustDelta[i] = 0;
            layerFlags |= kPictureBase;
            wa->colourAdjustRequest = 1;
        }
        if (!option.shown) {
            // A hidden item draws nothing, and its request does not pass to
            // the next picture.
            wa->colourAdjustRequest = 0;
            return true;
        }
        // Drawing into a target passes noTheme 1, so no themed pane is drawn there.
        if (target) PlacePagePicture(ctx, page, control, nullptr, targetRect, option.value, layerFlags, 1);
        else PlacePagePicture(ctx, page, control, window, nullptr, option.value, layerFlags, 0);
        int w = 0, h = 0;
        // The page-preview event is raised once per paint, at the first page picture; its
        // placement index is -1 when no row exists.
        if (!pageMet && GetPagePreviewSize(option.value, &w, &h)) {
            pageMet = true;
            int index = -1;
            FindPicturePlacement(option.value, &index);
            PagePreviewEvent preview{control, w, h, target, &previewRect, index};
            core::DispatchModuleEvent(ctx, kEventPagePreview, &preview);
        }
        // The callback returns false once a pick-one control has drawn its picture, and true
        // otherwise.
        if (pickOne) return false;
        // Later layers drop the base and balance flags and are drawn without a background, so they
        // lie over the earlier ones.
        layerFlags = kPictureNoBackground;
        return true;
    });
    EndPictureComposition(ctx, target ? nullptr : window, target ? targetRect : nullptr);
    if (target) wa->paintDc = nullptr;
    // The deltas and request are reset so the next paint of any control starts with neutral
    // colours.
    for (int32_t& d : wa->adjustDelta) d = 0;
    wa->colourAdjustRequest = 0;
    wa->itemBackColor = savedBack;
}

}  // namespace ui
