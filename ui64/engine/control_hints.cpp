// Hint popups of the dialog pages (see control_hints.h).
#include "ui64/engine/control_hints.h"

#include <algorithm>

#include "common/context/modules.h"
#include "common/context/strings.h"
#include "ui64/engine/choice_kinds.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/page_table.h"

namespace ui {

using core::ControlDescriptor;
using core::PrinterContext;

namespace {

// Distance a popup keeps from the right and bottom limits (and, when moved,
// from the left and top limits).
constexpr int kMarginX = 16;
// Example: with a right limit of 1920, a text 300 wide at anchor x 1700 overflows (1700 + 16 + 300
// > 1920), so PlaceHintPopup moves it left.
constexpr int kMarginY = 12;
// The popup is the text's size plus its border and inset.
constexpr int kPadX = 8;
// These are added to the measured text only when the window is created. PlaceHintPopup places the
// unpadded size, so a popup can reach 8 or 6 pixels past where its margin was computed.
constexpr int kPadY = 6;

// Both combo kinds key the hint by item index instead of a pointer coordinate. They fall back to
// the item's own text when no hint id is found.
bool IsComboKind(uint16_t kind) { return kind == kKindCombo || kind == kKindOwnerCombo; }

// A memory DC with the dialog's font at the popup's height; the font and DC
// go with the object.
class MeasureDc {
public:
    // When the memory DC cannot be made, dc_ stays null and callers skip measuring. Without a
    // readable dialog font the DC keeps its default font, and sizes are measured in that.
    explicit MeasureDc(HWND dialog) {
        dc_ = CreateCompatibleDC(nullptr);
        if (!dc_) return;
        HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
        LOGFONTW lf{};
        // GetObjectW must fill the whole LOGFONTW; a shorter answer leaves the DC's default font
        // in place.
        if (dialogFont && GetObjectW(dialogFont, sizeof lf, &lf) == int(sizeof lf)) {
            lf.lfHeight = ScaleFontHeight(dc_, lf.lfHeight);
            font_ = CreateFontIndirectW(&lf);
            // old_ keeps the DC's original font so the destructor can select it back before
            // deleting font_, since a font still selected into a DC must not be deleted.
            if (font_) old_ = SelectObject(dc_, font_);
        }
    }
    // Undoes the constructor in reverse order: reselect the original font, delete the created one,
    // then delete the DC.
    ~MeasureDc() {
        if (!dc_) return;
        if (old_) SelectObject(dc_, old_);
        if (font_) DeleteObject(font_);
        DeleteDC(dc_);
    }
    MeasureDc(const MeasureDc&) = delete;
    MeasureDc& operator=(const MeasureDc&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_ = nullptr;
    HFONT font_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Width of the widest line and the sum of the line heights of text whose
// lines end at `end` (a CR is followed by the LF it ends, which is skipped).
SIZE MeasureLines(HDC dc, const WCHAR* text, WCHAR end) {
    SIZE total{0, 0};
    SIZE one{0, 0};
    // The height of one "X" is the least any line counts for, so an empty line between two end
    // characters still adds a line's height.
    GetTextExtentPoint32W(dc, TEXT("X"), 1, &one);
    const WCHAR* line = text;
    for (;;) {
        const WCHAR* stop = line;
        while (*stop && *stop != end) ++stop;
        SIZE extent{0, 0};
        // An empty line is not measured; it adds no width.
        if (stop > line) GetTextExtentPoint32W(dc, line, int(stop - line), &extent);
        total.cx = std::max(total.cx, extent.cx);
        total.cy += std::max(extent.cy, one.cy);
        // The last line ends at the terminator. A text that ends with the end character goes round
        // once more and adds one empty line's height.
        if (!*stop) break;
        line = stop + 1;
        // Example: for "ab", CR, LF, "cd" with end CR, the first line stops at the CR, the LF is
        // skipped, and "cd" starts the second line.
        if (end == '\r' && *line == '\n') ++line;
    }
    return total;
}

// The text of a combo item into out (kTextChars): the item's hint string, or
// its own text when it has none.
void ComboItemText(PrinterContext* ctx, const ControlDescriptor* control, HWND combo, int item, WCHAR* out) {
    out[0] = 0;
    const LRESULT data = SendMessageW(combo, CB_GETITEMDATA, WPARAM(item), 0);
    // Item data of CB_ERR gives hint id 0, so the item's own text is used instead.
    const uint16_t hintId = data == CB_ERR ? 0 : GetItemHintId(control, uint16_t(data));
    if (hintId) {
        core::LoadResourceString(ctx, hintId, out, kTextChars, 1);
        return;
    }
    // The item's own text, when it fits the buffer.
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(item), 0);
    // A text too long for the buffer with its terminator, or an error, leaves out empty. An empty
    // text measures 0 wide, so no popup follows.
    if (length < 0 || length >= kTextChars) return;
    if (SendMessageW(combo, CB_GETLBTEXT, WPARAM(item), LPARAM(out)) == CB_ERR) out[0] = 0;
}

// Every two-character sequence backslash n becomes CR LF (in place: each
// pair keeps its length).
void ExpandLineBreaks(WCHAR* text) {
    // Example: a, backslash, n, b becomes a, CR, LF, b. The extra ++p steps over the new LF so it
    // is not read as the start of another pair.
    for (WCHAR* p = text; p[0]; ++p) {
        if (p[0] == '\\' && p[1] == 'n') {
            p[0] = '\r';
            p[1] = '\n';
            ++p;
        }
    }
}

// The comment of the preset under the pointer into out, and the anchor moved
// to the centre of that preset's column; an empty text when the pointer is
// past the last preset or below the first row.
void PresetCommentText(PrinterContext* ctx, HWND dialog, HWND list, POINT* anchor,
                       WCHAR* out) {
    out[0] = 0;
    RECT area{};
    RECT item{};
    if (!GetWindowRect(list, &area)) return;
    POINT origin{area.left, area.top};
    ScreenToClient(dialog, &origin);
    const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    // The list is read as one row of equal cells starting at the top index. The rect of the top
    // item gives every cell's width and height.
    if (top < 0 || count <= 0 || SendMessageW(list, LB_GETITEMRECT, WPARAM(top), LPARAM(&item)) == LB_ERR) return;
    const int width = item.right - item.left;
    const int height = item.bottom - item.top;
    if (width <= 0 || height <= 0 || anchor->x < origin.x) return;
    // Example: list at client x 100, cells 64 wide, pointer at x 230 gives column (230 - 100) / 64
    // = 2, index top + 2, and an anchor x of 100 + 128 + 32 = 260.
    const int column = (anchor->x - origin.x) / width;
    const int index = int(top) + column;
    // A pointer below the first row's height gets no text, however many rows the list shows.
    if (index >= count || anchor->y >= origin.y + height) return;
    anchor->x = origin.x + column * width + width / 2;
    anchor->y = origin.y + height / 2;
    ReadPresetListString(ctx, list, index, 2, out);
    ExpandLineBreaks(out);
}

// Closes the popup and its pending timer; a popup that was shown leaves its
// place on the dialog to be painted again.
void CloseHint(EngineState* w, HWND dialog) {
    // pending is true while the show timer still runs, so the popup has not been shown yet. Only a
    // popup already shown has covered part of the dialog, so only then is WM_PAINT posted.
    const bool pending = w->hintTimer != 0;
    if (pending) {
        KillTimer(dialog, w->hintTimer);
        w->hintTimer = 0;
    }
    if (w->hintWatchTimer) {
        KillTimer(dialog, w->hintWatchTimer);
        w->hintWatchTimer = 0;
    }
    if (w->hintWindow) {
        DestroyWindow(w->hintWindow);
        if (!pending) PostMessageW(dialog, WM_PAINT, 0, 0);
    }
    // These fields are reset even when no window existed, so an old control id or key cannot match
    // a later call's early-out in ShowControlHint.
    w->hintWindow = nullptr;
    w->hintControlId = 0;
    w->hintKey = 0;
    w->hintOwner = nullptr;
}

}  // namespace

int ScaleFontHeight(HDC dc, int height) {
    (void)dc;
    return height;
}

int HintCoordinateKey(uint16_t controlId, int x, int y) {
    return controlId == cid::kPrinterPicture || controlId == cid::kPrinterPictureFromRight ? y : x;
}

bool HintFollowsPointer(const ControlDescriptor* control) {
    return control && control->kind == kKindPresetList;
}

RECT HintScreenLimits(int screenWidth, int screenHeight, const RECT* taskbar) {
    RECT limits{0, 0, screenWidth, screenHeight};
    if (!taskbar) return limits;
    const int middleX = screenWidth / 2;
    const int middleY = screenHeight / 2;
    // Example: on a 1920x1080 screen with a taskbar along the bottom whose top is 1040, that top
    // lies below the middle (540), so limits.bottom becomes 1040. Its left 0 and right 1920 move
    // neither side limit.
    if (taskbar->left > middleX) limits.right = taskbar->left;
    if (taskbar->right < middleX) limits.left = taskbar->right;
    if (taskbar->bottom < middleY) limits.top = taskbar->bottom;
    if (taskbar->top > middleY) limits.bottom = taskbar->top;
    return limits;
}

POINT PlaceHintPopup(const RECT& limits, POINT anchor, SIZE text) {
    POINT at = anchor;
    if (anchor.x + kMarginX + text.cx > limits.right)
        at.x = std::max(limits.right - text.cx - kMarginX, limits.left + kMarginX);
    if (anchor.y + kMarginY + text.cy > limits.bottom)
        at.y = std::max(limits.bottom - text.cy - kMarginY, limits.top + kMarginY);
    return at;
}

void ShowControlHint(PrinterContext* ctx, ControlDescriptor* control, HWND dialog, int x, int y, int item) {
    EngineState* w = EngineStateOf(ctx);
    if (!w) return;
    const uint16_t controlId = control ? control->controlId : 0;
    int key = HintCoordinateKey(controlId, x, y);
    HWND window = control ? static_cast<HWND>(control->window) : nullptr;
    // For a combo, a given item index replaces the coordinate key. With -1, the current selection
    // is read and the key stays the coordinate key.
    if (control && IsComboKind(control->kind)) {
        if (item >= 0) key = item;
        else item = int(SendMessageW(window, CB_GETCURSEL, 0, 0));
    }
    // If the same control and key already has a popup, the pending timer and popup stay untouched.
    // With no control, a popup still waiting for its timer is kept and only a shown one is closed.
    if (control ? (w->hintWindow && w->hintControlId == controlId && w->hintKey == key)
                : (w->hintWindow && w->hintTimer))
        return;
    CloseHint(w, dialog);
    if (!control) return;
    // The old popup is already closed here. While the cursor still sits at the held point no new
    // hint is prepared, and the first call with the cursor elsewhere clears the hold.
    if (w->hintHeld) {
        POINT cursor{};
        if (GetCursorPos(&cursor) && cursor.x == w->hintHoldPoint.x && cursor.y == w->hintHoldPoint.y) return;
        w->hintHeld = 0;
    }

    // The hint sources go in priority order: a control hint string id beats combo item text, which
    // beats the preset comment. A control with none of these gets no popup.
    const bool byHintId = control->stringId != 0;
    const bool byComboItem = !byHintId && IsComboKind(control->kind) && item >= 0;
    const bool byPreset = !byHintId && !byComboItem && control->kind == kKindPresetList;
    if (!byHintId && !byComboItem && !byPreset) return;

    WCHAR* text = w->scratchText;
    text[0] = 0;
    POINT anchor{x, y};
    SIZE size{0, 0};
    {
        MeasureDc measure(dialog);
        if (!measure.dc()) return;
        if (byHintId) {
            core::LoadResourceString(ctx, control->stringId, text, kTextChars, 1);
            // The hint string's lines end at LF. The preset comment's lines end at CR, after
            // ExpandLineBreaks turned its backslash-n pairs into CR LF.
            size = MeasureLines(measure.dc(), text, '\n');
        } else if (byComboItem) {
            ComboItemText(ctx, control, window, item, text);
            SIZE one{0, 0};
            const int length = int(core::WideLength(text));
            // Combo item text is measured as a single line.
            GetTextExtentPoint32W(measure.dc(), text, length, &one);
            size = one;
        } else {
            // The settings history is pushed around the preset read and popped once, even when the
            // text turns out empty.
            core::PushSettingsHistory(ctx);
            PresetCommentText(ctx, dialog, window, &anchor, text);
            if (text[0]) size = MeasureLines(measure.dc(), text, '\r');
            core::PopSettingsHistory(ctx, 1);
        }
    }
    // An empty text, or one that measured nothing, gives width 0 and no popup.
    if (size.cx <= 0) return;

    RECT taskbarRect{};
    HWND taskbar = FindWindowW(TEXT("Shell_TrayWnd"), nullptr);
    const bool haveTaskbar = taskbar && GetWindowRect(taskbar, &taskbarRect);
    const RECT limits = HintScreenLimits(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                         haveTaskbar ? &taskbarRect : nullptr);
    // Until here the anchor is in the dialog's client coordinates, and for the preset list it has
    // been moved to the preset's column centre. The limits and the placement work in screen
    // coordinates.
    ClientToScreen(dialog, &anchor);
    const POINT at = PlaceHintPopup(limits, anchor, size);

    // Without WS_VISIBLE the popup starts hidden. It is owned by the dialog and sized to the text
    // plus its padding.
    HWND popup = CreateWindowExW(0, TEXT("STATIC"), text, WS_POPUP | WS_BORDER, at.x, at.y, size.cx + kPadX,
                                 size.cy + kPadY, dialog, nullptr, core::LoadResourceDll(ctx), nullptr);
    if (!popup) return;
    // The popup takes the dialog's font, which PaintHintPopup reads back to paint with.
    SendMessageW(popup, WM_SETFONT, WPARAM(SendMessageW(dialog, WM_GETFONT, 0, 0)), 0);
    w->hintWindow = popup;
    w->hintControlId = controlId;
    w->hintKey = key;
    // A nonzero hintTimer marks the popup as still pending. CloseHint and ShowControlHint's
    // null-control early-out both test it.
    w->hintTimer = SetTimer(dialog, kHintTimerId, kHintDelayMs, nullptr);
    w->hintOwner = window;
}

void CloseControlHint(PrinterContext* ctx, uint16_t controlId, HWND dialog) {
    EngineState* w = EngineStateOf(ctx);
    // A controlId of 0 never closes anything, since CloseHint resets hintControlId to 0.
    if (w && controlId != 0 && w->hintControlId == controlId) CloseHint(w, dialog);
}

void UpdateItemHint(PrinterContext* ctx, ControlDescriptor* control, HWND dialog, int x, int y) {
    ShowControlHint(ctx, control, dialog, x, y, -1);
}

// The null control takes ShowControlHint's close-only path.
void HideHint(PrinterContext* ctx, HWND dialog) { ShowControlHint(ctx, nullptr, dialog, 0, 0, -1); }

void EndHint(PrinterContext* ctx, HWND dialog) {
    EngineState* w = EngineStateOf(ctx);
    // With no window and neither timer running, there is nothing to close.
    if (w && (w->hintWindow || w->hintTimer || w->hintWatchTimer)) CloseHint(w, dialog);
}

void HoldHintsAtPointer(PrinterContext* ctx) {
    EngineState* w = EngineStateOf(ctx);
    if (!w) return;
    // If GetCursorPos fails, hints stay unheld.
    w->hintHeld = GetCursorPos(&w->hintHoldPoint) ? 1 : 0;
}

void PaintHintPopup(PrinterContext* ctx) {
    EngineState* w = EngineStateOf(ctx);
    if (!w || !w->hintWindow) return;
    HWND popup = w->hintWindow;
    HDC dc = GetDC(popup);
    if (!dc) return;
    WCHAR* text = w->scratchText;
    text[0] = 0;
    // The text is read back from the popup's own window text, which was set when the window was
    // created.
    GetWindowTextW(popup, text, kTextChars);
    HFONT font = nullptr;
    LOGFONTW lf{};
    HFONT popupFont = reinterpret_cast<HFONT>(SendMessageW(popup, WM_GETFONT, 0, 0));
    if (popupFont && GetObjectW(popupFont, sizeof lf, &lf) == int(sizeof lf)) {
        lf.lfHeight = ScaleFontHeight(dc, lf.lfHeight);
        font = CreateFontIndirectW(&lf);
    }
    // RestoreDC puts the DC's original font back before the created font is deleted below.
    const int saved = SaveDC(dc);
    if (font) SelectObject(dc, font);
    RECT r{};
    GetClientRect(popup, &r);
    if (HBRUSH back = CreateSolidBrush(kHintBackColor)) {
        FillRect(dc, &r, back);
        DeleteObject(back);
    }
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    // The text is inset 2 pixels inside the client area, which is kPadX by kPadY larger than the
    // text.
    InflateRect(&r, -2, -2);
    DrawTextW(dc, text, -1, &r, DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS);
    RestoreDC(dc, saved);
    if (font) DeleteObject(font);
    ReleaseDC(popup, dc);
    // Marking the whole popup valid means no WM_PAINT follows for the area just painted.
    ValidateRect(popup, nullptr);
}

}  // namespace ui
