// The control subclass procedure (see control_window.h).
#include "ui64/engine/control_window.h"

#include <cstring>

#include "common/context/build_switches.h"
#include "common/context/modules.h"
#include "common/context/strings.h"
#include "common/model/model_records.h"
#include "common/rulemods/cmm_module.h"
#include "common/rulemods/free_size_module.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "ui64/engine/choice_kinds.h"
#include "ui64/engine/choice_shared.h"
#include "ui64/engine/control_hints.h"
#include "ui64/engine/control_kinds.h"
#include "ui64/engine/control_state.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/dialog_proc.h"
#include "ui64/engine/drawing_helpers.h"
#include "ui64/engine/picture_area.h"
#include "ui64/engine/text_kinds.h"

namespace ui {

namespace {

using core::FeatureNode;
using core::NumericValueBlock;
using core::StringValueBlock;

// The extra-data type of a repeat button's steps.
constexpr uint16_t kExtraRepeatStep = 5;
// The control characters an edit turns into its clipboard commands.
constexpr WPARAM kCharCopy = 0x03, kCharPaste = 0x16, kCharCut = 0x18;  // Ctrl+C, Ctrl+V, Ctrl+X
// The clipboard's UTF-16 text (CF_UNICODETEXT).
constexpr UINT kClipboardText = 13;
// A String feature whose value block has this character-kind bit takes
// letters and digits only.
constexpr int16_t kStringAsciiOnly = 2;

// Whether this procedure paints the control itself: pictures (kind 2) into
// their composed areas. Owner-drawn scroll bars are painted by their own
// procedure.
bool CanDrawOwnControl(const ControlDescriptor* control) { return control->kind == kKindPicture; }

// Paints the control itself into PaintDc.
void DrawOwnControl(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, bool mirrored) {
    (void)mirrored;
    if (control->kind == kKindPicture) DrawPictureArea(ctx, page, control, nullptr, nullptr);
}

uint16_t ExtraType(const ControlDescriptor* control) {
    uint16_t type = 0;
    if (control->extraData) std::memcpy(&type, control->extraData, sizeof type);
    return type;
}

bool IsRepeatButton(const ControlDescriptor* control) {
    return control->kind == kKindButton && ExtraType(control) == kExtraRepeatStep;
}

bool IsHidden(const ControlDescriptor* control) { return HideState(control) == 1; }

const StringValueBlock* StringBlock(const ControlDescriptor* control) {
    const FeatureNode* node = control->ruleNode;
    if (!node || core::TypeShape(node->type) != core::kTypeString) return nullptr;
    return static_cast<const StringValueBlock*>(node->optionData);
}

// Bytes a text setting holds, without its terminator.
int TextCapacity(const ControlDescriptor* control) { return int(control->setting->typeWord & 0xFFFF) - 1; }

POINT PointOf(LPARAM lParam) { return POINT{LONG(int16_t(LOWORD(lParam))), LONG(int16_t(HIWORD(lParam)))}; }

bool ClientPointInside(HWND window, LPARAM lParam) {
    RECT rc;
    return GetClientRect(window, &rc) && PtInRect(&rc, PointOf(lParam));
}


// Length in bytes of a wide text in the ANSI code page.
int AnsiLength(const WCHAR* text) {
    static thread_local char buffer[2 * kTextChars + 2];
    core::WideToAnsi(buffer, text, int(sizeof buffer));
    return int(std::strlen(buffer));
}

// The edit's text without its selected range, in the engine's scratch text.
const WCHAR* TextWithoutSelection(EngineState* wa, HWND window) {
    WCHAR* text = wa->scratchText;
    const int capacity = int(sizeof wa->scratchText / sizeof wa->scratchText[0]);
    int length = GetWindowTextW(window, text, capacity);
    if (length < 0) length = 0;
    text[length] = 0;
    DWORD start = 0, end = 0;
    SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (start < end && end <= DWORD(length))
        std::memmove(text + start, text + end, (size_t(length) - end + 1) * sizeof(WCHAR));
    return text;
}

// A character typed into a text setting's edit: letters and digits only when
// the setting asks for them, and never more bytes than the setting holds.
bool TextCharAllowed(PrinterContext* ctx, ControlDescriptor* control, HWND window, WPARAM wParam) {
    const StringValueBlock* block = StringBlock(control);
    const WCHAR c = WCHAR(wParam);
    if (block->kinds & kStringAsciiOnly) {
        const bool alnum = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        if (!alnum && c != 8) return false;
    }
    if (c == 8) return true;
    const int length = AnsiLength(TextWithoutSelection(EngineStateOf(ctx), window));
    const WCHAR one[2] = {c, 0};
    return TextCapacity(control) >= length + AnsiLength(one);
}

// A paste into a numeric edit types the clipboard's text: each character
// the filter lets through is sent as a key's character, so the edit's limit,
// the typed-length check and the rules see it as they see typing. The paste
// stops at the first character the edit does not take.
void PasteAsTyped(PrinterContext* ctx, ControlDescriptor* control, HWND window) {
    WCHAR clip[kTextChars] = {};
    if (!OpenClipboard(window)) return;
    if (HANDLE data = GetClipboardData(kClipboardText)) {
        if (const auto* text = static_cast<const WCHAR*>(GlobalLock(data))) {
            lstrcpynW(clip, text, kTextChars);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    WCHAR typed[kTextChars] = {};
    MarkSignedLengthSetting(ctx, control);
    NumericPasteText(ctx, clip, typed, kTextChars);
    ClearSignedLengthSetting(ctx);
    for (const WCHAR* p = typed; *p; ++p) {
        DWORD start = 0, end = 0;
        SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        const int before = GetWindowTextLengthW(window);
        SendMessageW(window, WM_CHAR, WPARAM(*p), 0);
        if (start == end && GetWindowTextLengthW(window) <= before) break;
    }
}

// A paste into a full text setting's edit is refused unless it replaces a
// selection.
bool PasteAllowed(PrinterContext* ctx, ControlDescriptor* control, HWND window) {
    DWORD start = 0, end = 0;
    SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (start < end) return true;
    EngineState* wa = EngineStateOf(ctx);
    const int capacity = int(sizeof wa->scratchText / sizeof wa->scratchText[0]);
    const int length = GetWindowTextW(window, wa->scratchText, capacity);
    wa->scratchText[length > 0 ? length : 0] = 0;
    return AnsiLength(wa->scratchText) < TextCapacity(control);
}

// A length's step: the length the edit shows (a module's value, else the
// dots in the display unit) one unit of its last digit up or down (0.1 mm or
// 0.01 inch), kept within the shown lengths whose dots lie in the range, and
// back in dots as that length typed would be. False when it cannot move on.
bool StepShownLength(PrinterContext* ctx, ControlDescriptor* control, bool up, int64_t minimum, int64_t maximum,
                     int64_t* dots) {
    core::ControlValueEvent shown{control, 0};
    core::DispatchModuleEvent(ctx, core::kEventNumberToShow, &shown);
    const int64_t from = shown.value ? shown.value : core::GetLengthInUserUnit(ctx, 0, int32_t(*dots));
    int64_t to = from + (up ? 1 : -1);
    if (up && maximum < INT32_MAX) {
        int32_t last = core::GetLengthInUserUnit(ctx, 0, int32_t(maximum));
        if (core::SetLengthFromUserUnit(ctx, 0, last) > maximum) --last;
        if (to > last) to = last;
    }
    if (!up && minimum > INT32_MIN) {
        int32_t first = core::GetLengthInUserUnit(ctx, 0, int32_t(minimum));
        if (core::SetLengthFromUserUnit(ctx, 0, first) < minimum) ++first;
        if (to < first) to = first;
    }
    if (to < INT32_MIN || to > INT32_MAX) return false;
    const int64_t next = core::SetLengthFromUserUnit(ctx, 0, int32_t(to));
    if (up ? next <= *dots : next >= *dots) return false;
    *dots = next;
    return true;
}

// One arrow-key step of a numeric edit: the value moves by one, a length by
// one unit of the display unit's last shown digit, so that the edit shows
// each step and the setting holds what it shows; a step stops at the end of
// the range. The feature modules hear of the new value (module event 55)
// before it is written; the rules do not run here.
void StepNumericEdit(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, HWND window, bool up) {
    const NumericValueBlock* block = RangeBlockOf(ctx, control);
    int64_t v = int32_t(uint32_t(core::ReadSettingOptionValue(ctx, control->setting)));
    int64_t maximum = block ? block->maximum : INT32_MAX;
    int64_t minimum = block ? block->minimum : INT32_MIN;
    if (control->flags & kCtlFlagLength) {
        int32_t mx = 0, mn = 0;
        if (core::GetFreeSizeControlRange(ctx, control, &mx, &mn)) {
            maximum = mx;
            minimum = mn;
        }
        if (!StepShownLength(ctx, control, up, minimum, maximum, &v)) return;
    } else if (up) {
        if (v + 1 > maximum) {
            if (v == maximum) return;
            v = maximum;
        } else {
            v += 1;
        }
    } else {
        if (v - 1 < minimum) {
            if (v == minimum) return;
            v = minimum;
        } else {
            v -= 1;
        }
    }
    core::ControlValueEvent event{control, v};
    core::DispatchModuleEvent(ctx, core::kEventNumberArrowDots, &event);
    core::WriteSettingOptionValue(ctx, control->setting, core::SettingWord(uint32_t(int32_t(v))));
    PostMessageW(window, WM_PAINT, 0, 0);
    RepaintPage(page);
}

// The value an owner-painted scroll bar shows: its setting's option value,
// or maximum - value when a feature module runs the bar mirrored (as the
// bar's refresh places the thumb).
int64_t ScrollBarValue(PrinterContext* ctx, ControlDescriptor* control, HWND window) {
    int64_t v = int32_t(uint32_t(core::ReadSettingOptionValue(ctx, control->setting)));
    if (IsScrollBarMirrored(ctx, control)) {
        INT low = 0, high = 0;
        SendMessageW(window, SBM_GETRANGE, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
        v = int64_t(high) - v;
    }
    return v;
}

// True when a point (screen coordinates) of an owner-painted scroll bar lies
// on an arrow that cannot move the value further.
bool OnDeadArrow(PrinterContext* ctx, ControlDescriptor* control, HWND window, POINT screen) {
    const NumericValueBlock* block = RangeBlockOf(ctx, control);
    if (!block || !control->setting) return false;
    RECT rc;
    if (!GetWindowRect(window, &rc)) return false;
    const int arrow = GetScrollArrowSize();
    const int64_t v = ScrollBarValue(ctx, control, window);
    if (screen.x < rc.left + arrow && v <= block->minimum) return true;
    if (screen.x >= rc.right - arrow && v >= block->maximum) return true;
    return false;
}

LRESULT CallSaved(ControlDescriptor* control, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC saved = reinterpret_cast<WNDPROC>(control->savedWindowProc);
    return saved ? CallWindowProcW(saved, window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

// A press on an owner-painted scroll bar: a press on a dead arrow is
// swallowed; otherwise the scroll kind's handler starts the press on a
// temporary page record, the control's own procedure tracks it until the
// button is released, and a value window the handler opened in the record
// is closed.
LRESULT PressScrollBar(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, HWND window, UINT message,
                       WPARAM wParam, LPARAM lParam) {
    if (IsHidden(control) || IsControlDisabled(control)) return 0;
    if (!control->setting || !RangeBlockOf(ctx, control) || !ClientPointInside(window, lParam))
        return CallSaved(control, window, message, wParam, lParam);
    POINT screen = PointOf(lParam);
    ClientToScreen(window, &screen);
    if (OnDeadArrow(ctx, control, window, screen)) return 0;
    // The press ends what a hint described or was going to.
    EndHint(ctx, static_cast<HWND>(page->window));
    PageDescriptor press = *page;
    press.window = nullptr;
    if (const ControlKind* row = FindControlKind(control->kind); row && row->message)
        row->message(ctx, &press, control, message, wParam, lParam);
    const LRESULT result = CallSaved(control, window, message, wParam, lParam);
    if (press.window) DestroyWindow(press.window);
    return result;
}

// The auto-repeat loop of a repeat button: the step runs at once, then, after
// three skipped ticks of the 100 ms timer, once a tick while the pointer stays
// on the button (a press from the keyboard ignores the pointer). Every other
// message of the thread is dispatched from here until the button's
// kMsgAutoRepeat ends the loop.
void RunAutoRepeat(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, HWND window, WPARAM start) {
    CtlRepeatButtonStep(ctx, page, control);
    RepaintPage(page);
    SetTimer(window, kRepeatTimerId, kRepeatTimerMs, nullptr);
    int skip = 3;
    bool inside = true;
    const bool fromKeyboard = start == WM_KEYDOWN;
    for (;;) {
        if (!IsWindow(window)) return;
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!WaitMessage()) break;
            continue;
        }
        // The button's own kMsgAutoRepeat from its release ends the loop unseen. A
        // start while the loop runs (the key's auto-repeat sends WM_KEYDOWN
        // again and again while it is held) is dropped: the loop already runs.
        if (msg.message == kMsgAutoRepeat && msg.hwnd == window) {
            if (msg.wParam == 0) break;
            continue;
        }
        if (msg.message == WM_QUIT) {
            // The thread's loop must still see it.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (msg.message == WM_MOUSEMOVE && !fromKeyboard) {
            POINT screen = PointOf(msg.lParam);
            ClientToScreen(msg.hwnd, &screen);
            inside = ControlAtPoint(page, screen.x, screen.y) == control;
        } else if (msg.message == WM_TIMER && msg.hwnd == window && msg.wParam == kRepeatTimerId) {
            if (skip > 0) {
                --skip;
            } else if (inside) {
                CtlRepeatButtonStep(ctx, page, control);
                RepaintPage(page);
            }
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    KillTimer(window, kRepeatTimerId);
}

// The control a click on this one selects: the companion control (on any
// page), else the next shown and enabled row after the selected one of the
// group of rows whose symbol is the companion id (wrapping to the first such
// row that is not selected); the control itself without a companion.
ControlDescriptor* ClickTarget(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control,
                               PageDescriptor** targetPage) {
    *targetPage = page;
    if (control->companionId == 0) return control;
    const core::PageTable* pages = ctx->pageTable;
    if (!pages) return nullptr;
    for (int16_t p = 0; p < pages->count; ++p) {
        PageDescriptor* pg = &pages->items[p];
        for (uint16_t i = 0; i < pg->controlCount; ++i)
            if (pg->controls[i].controlId == control->companionId) {
                *targetPage = pg;
                return &pg->controls[i];
            }
    }
    auto usable = [](const ControlDescriptor* c) { return !IsHidden(c) && !IsControlDisabled(c); };
    for (int16_t p = 0; p < pages->count; ++p) {
        PageDescriptor* pg = &pages->items[p];
        int selected = -1;
        bool inGroup = false;
        for (uint16_t i = 0; i < pg->controlCount; ++i) {
            ControlDescriptor* c = &pg->controls[i];
            if (uint16_t(c->symbol) != control->companionId) continue;
            inGroup = true;
            if (selected < 0 && GetControlValue(ctx, c) == c->controlId) selected = i;
        }
        if (!inGroup) continue;
        *targetPage = pg;
        for (uint16_t i = uint16_t(selected + 1); selected >= 0 && i < pg->controlCount; ++i) {
            ControlDescriptor* c = &pg->controls[i];
            if (uint16_t(c->symbol) == control->companionId && usable(c)) return c;
        }
        for (uint16_t i = 0; i < pg->controlCount; ++i) {
            ControlDescriptor* c = &pg->controls[i];
            if (uint16_t(c->symbol) == control->companionId && int(i) != selected && usable(c)) return c;
        }
        return nullptr;
    }
    return nullptr;
}

bool IsPrinterPicture(const ControlDescriptor* control) {
    return control->kind == kKindPicture &&
           (control->controlId == cid::kPrinterPicture || control->controlId == cid::kPrinterPictureFromRight);
}

// The tray box of the page a printer picture selects in (2007 paper source,
// 2066 output tray), when it is there and not locked.
ControlDescriptor* TrayBox(PrinterContext* ctx, PageDescriptor* page, uint16_t boxId) {
    ControlDescriptor* box = core::FindControl(ctx->pageTable, page, int16_t(boxId));
    return box && !IsControlDisabled(box) ? box : nullptr;
}

// A tray of a printer picture under a point of its client area: the box it is
// chosen in, the tray's option value and its area (client coordinates).
struct TrayHit {
    uint16_t boxId = 0;
    uint16_t value = 0;
    RECT area{};
};

// Hit-tests the printer picture's trays at a client point: the input trays
// while the paper-source box is usable, then the output trays while the
// output box is. The second picture measures from its right edge (negative x,
// which the tables test mirrored). With input set to false only the output
// trays are tested.
bool HitTray(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, HWND window, POINT client,
             bool input, TrayHit* hit) {
    RECT rc{};
    GetClientRect(window, &rc);
    POINT p = client;
    if (control->controlId == cid::kPrinterPictureFromRight) p.x -= rc.right;
    struct Table {
        uint16_t boxId;
        const HotSpotRow* rows;
    } const tables[] = {{cid::kPresetChoiceSourceTray, GetInputTrayHotSpots(0)},
                        {cid::kBasicChoiceOutput, GetOutputTrayHotSpots(0)}};
    for (const Table& t : tables) {
        if (!input && t.boxId == cid::kPresetChoiceSourceTray) continue;
        if (!TrayBox(ctx, page, t.boxId)) continue;
        RECT area{};
        const HotSpotRow* row = FindHotSpot(ctx, &area, p, t.rows);
        if (!row) continue;
        if (control->controlId == cid::kPrinterPictureFromRight) {
            // Back into client coordinates: the mirrored area runs right to left.
            area = RECT{area.right + rc.right, area.top, area.left + rc.right, area.bottom};
        }
        *hit = TrayHit{t.boxId, row->value, area};
        return true;
    }
    return false;
}

// While the administrator locks the paper source, only the locked tray may
// be chosen.
bool TrayLockRefuses(PrinterContext* ctx, uint16_t value) {
    if (!core::IsFunctionAvailable(ctx, core::kFunctionAdminLocks)) return false;
    if (core::GetSettingOptionValue(ctx, core::sid::rdmLock000InfoBitTray) == 0) return false;
    core::SettingDescriptor* source = core::FindContextSetting(ctx, core::sid::dmDefaultSource);
    if (!source) return false;
    const uint32_t locked =
        core::StoredToOptionValue(ctx, source, uint32_t(core::GetSettingValue(ctx, core::sid::wdmLock001Info)));
    return locked != value;
}

// Chooses a tray's value in its box and tells the sheet.
void ChooseTray(PrinterContext* ctx, PageDescriptor* page, const TrayHit& hit) {
    SelectComboItemByData(ctx, page, hit.boxId, LPARAM(hit.value));
    RepaintPage(page);
    if (page->window) SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
}

// A release on a printer picture chooses the tray under the pointer: an
// input tray in the paper-source box (unless the tray lock keeps another
// one, which leaves the release to the picture's own procedure), then an
// output tray in the output box. True when the release was taken.
bool ClickPrinterPicture(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, HWND window,
                         LPARAM lParam) {
    const POINT client = PointOf(lParam);
    TrayHit hit;
    if (HitTray(ctx, page, control, window, client, true, &hit) && hit.boxId == cid::kPresetChoiceSourceTray) {
        if (TrayLockRefuses(ctx, hit.value)) return false;
        ChooseTray(ctx, page, hit);
    }
    if (HitTray(ctx, page, control, window, client, false, &hit)) ChooseTray(ctx, page, hit);
    return true;
}

// A release of the left button on a picture, or on a control showing the
// hand cursor: the click selects its target's value (the target kind's
// Activate handler). True when the click was taken.
bool ForwardClick(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message, WPARAM wParam,
                  LPARAM lParam) {
    if (IsPrinterPicture(control)) return ClickPrinterPicture(ctx, page, control, WindowOf(control), lParam);
    PageDescriptor* targetPage = page;
    ControlDescriptor* target = ClickTarget(ctx, page, control, &targetPage);
    if (!target || IsHidden(target) || IsControlDisabled(target)) return false;
    const ControlKind* row = FindControlKind(target->kind);
    if (!row || !row->activate || !row->activate(ctx, targetPage, target, message, wParam, lParam)) return false;
    SetFocus(WindowOf(target));
    RepaintPage(page);
    return true;
}

// True when the point (screen coordinates) is covered by a child window of
// the page that is not one of its control rows, or by a later shown row.
bool CoveredAt(PageDescriptor* page, ControlDescriptor* control, POINT screen) {
    HWND dialog = page->window;
    POINT client = screen;
    ScreenToClient(dialog, &client);
    HWND child = ChildWindowFromPointEx(dialog, client, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (child && child != dialog && child != WindowOf(control)) {
        bool isRow = false;
        for (uint16_t i = 0; i < page->controlCount && !isRow; ++i) isRow = WindowOf(&page->controls[i]) == child;
        if (!isRow) return true;
    }
    bool later = false;
    for (uint16_t i = 0; i < page->controlCount; ++i) {
        ControlDescriptor* c = &page->controls[i];
        if (c == control) {
            later = true;
            continue;
        }
        if (!later || c->kind == kKindTab || IsHidden(c) || !c->window) continue;
        RECT rc;
        if (GetWindowRect(WindowOf(c), &rc) && screen.x >= rc.left && screen.x <= rc.right && screen.y >= rc.top &&
            screen.y <= rc.bottom)
            return true;
    }
    return false;
}

// Where an option's picture lies in its control (client coordinates): at the
// offset of its placement row, as large as the row or the bitmap says.
bool OptionPictureArea(PrinterContext* ctx, uint16_t picture, RECT* area) {
    SIZE size{};
    if (!GetPlacedPictureSize(ctx, picture, &size)) return false;
    const PicturePlacementRow* row = FindPicturePlacement(picture);
    const LONG x = row ? row->dx : 0, y = row ? row->dy : 0;
    *area = RECT{x, y, x + size.cx, y + size.cy};
    return true;
}

// A picture that hands its click on (a companion id, a rule node listing
// options; not the page preview nor a control without an id) is hot over the
// picture of an option the rules neither hide nor disable. A picture of kind
// 2 is not hot while the control its click would select is hidden or
// disabled, or there is none: the click would do nothing.
bool OverCompanionOption(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, POINT client) {
    if (control->companionId == 0 || control->controlId == 0 || control->controlId == cid::kBasicPagePreview)
        return false;
    const FeatureNode* node = control->ruleNode;
    if (!node || !node->optionData) return false;
    if (control->kind == kKindPicture) {
        PageDescriptor* targetPage = page;
        const ControlDescriptor* target = ClickTarget(ctx, page, control, &targetPage);
        if (!target || IsHidden(target) || IsControlDisabled(target)) return false;
    }
    bool over = false;
    choice::ForEachOption(ctx, node, [&](const choice::ChoiceOption& option) {
        if (!option.shown || choice::IsChoiceDisabled(ctx, node, option.value)) return true;
        RECT area{};
        over = OptionPictureArea(ctx, option.value, &area) && PtInRect(&area, client);
        return !over;
    });
    return over;
}

bool ShowsHandCursor(const EngineState* wa) {
    HCURSOR now = GetCursor();
    return now && (now == wa->handCursor || now == wa->pressedHandCursor);
}

// Hit-testing: the hand cursor over the parts of a control a click selects.
LRESULT HitTest(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, HWND window, WPARAM wParam,
                LPARAM lParam) {
    const POINT screen = PointOf(lParam);
    if (CoveredAt(page, control, screen)) return CallSaved(control, window, WM_NCHITTEST, wParam, lParam);
    EngineState* wa = EngineStateOf(ctx);
    bool hot = false;
    bool onTray = false;
    TrayHit tray;
    if (IsPrinterPicture(control)) control->dialogId = 0;
    if (!IsHidden(control) && !IsControlDisabled(control)) {
        if ((control->kind == kKindOwnerList && control->controlId != cid::kOptionChoiceOption) ||
            control->kind == kKindPresetList)
            hot = true;
        // A printer picture is hot over a tray a click can choose; it keeps
        // the tray's value in its dialog id.
        if (IsPrinterPicture(control)) {
            POINT client = screen;
            ScreenToClient(window, &client);
            if (HitTray(ctx, page, control, window, client, true, &tray)) {
                control->dialogId = tray.value;
                hot = onTray = true;
            }
        } else if (control->kind == kKindPicture || control->kind == kKindPictureRefresh) {
            POINT client = screen;
            ScreenToClient(window, &client);
            hot = OverCompanionOption(ctx, page, control, client);
        }
    }
    if (hot) {
        if (!ShowsHandCursor(wa) && wa->handCursor) {
            wa->savedCursor = CursorBeforeHand();
            SetCursor(wa->handCursor);
        }
    } else if (wa->savedCursor) {
        SetCursor(wa->savedCursor);
        wa->savedCursor = nullptr;
    }
    if (page && page->window) {
        // The hint, anchored below the control's left edge or at the pointer.
        RECT rc{};
        GetWindowRect(window, &rc);
        POINT anchor = HintFollowsPointer(control) ? screen : POINT{rc.left, rc.bottom + 4};
        if (onTray) {
            // Beside the tray under the pointer.
            anchor = POINT{tray.area.right, tray.area.top};
            ClientToScreen(window, &anchor);
        }
        ScreenToClient(page->window, &anchor);
        UpdateItemHint(ctx, control, page->window, anchor.x, anchor.y);
    }
    switch (control->kind) {
        case 1:
        case 2:
        case 3:
        case 4:
            // Labels and pictures receive the mouse.
            return HTCLIENT;
        case kKindOwnerScroll:
            if (OnDeadArrow(ctx, control, window, screen)) return HTERROR;
            break;
        default:
            break;
    }
    return CallSaved(control, window, WM_NCHITTEST, wParam, lParam);
}

// Paints a picture area or an owner-painted scroll bar, clipped by the windows
// above it that do not wholly cover it. False when this procedure does not
// paint the control (the control's own procedure paints it then).
bool PaintOwnControl(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, HWND window) {
    if (control->kind != kKindOwnerScroll && !CanDrawOwnControl(control)) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc) return false;
    RECT own;
    GetWindowRect(window, &own);
    for (HWND above = GetWindow(window, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        if (!IsWindowVisible(above)) continue;
        RECT r;
        if (!GetWindowRect(above, &r)) continue;
        if (r.left <= own.left && r.top <= own.top && r.right >= own.right && r.bottom >= own.bottom) continue;
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
    EngineState* wa = EngineStateOf(ctx);
    if (control->kind != kKindOwnerScroll) {
        // A picture area composes into PaintDc, the clipped paint context.
        wa->paintDc = dc;
        DrawOwnControl(ctx, page, control, false);
        wa->paintDc = nullptr;
        EndPaint(window, &ps);
        return true;
    }
    // The bar draws straight into the clipped paint context, not through the
    // composing one (PaintDc stays empty).
    wa->paintDc = nullptr;
    if (IsScrollBarMirrored(ctx, control)) {
        DrawOwnerScrollBarMirrored(ctx, control, dc);
    } else {
        DrawOwnerScrollBar(ctx, control, dc);
    }
    EndPaint(window, &ps);
    return true;
}

// Preset lists, owner-drawn lists and the pictures without an identifier of
// their own (0) or the page preview fill their background themselves.
bool FillsOwnBackground(const ControlDescriptor* control) {
    return control->kind == kKindPresetList || control->kind == kKindOwnerList ||
           (control->kind == kKindPicture &&
            (control->controlId == cid::kBasicPagePreview || control->controlId == 0));
}

}  // namespace

int NumericCharAllowed(PrinterContext* ctx, WPARAM character) {
    if (character == kCharCopy || character == kCharPaste || character == kCharCut) return 1;
    const unsigned c = unsigned(character & 0xFF);
    if ((c >= '0' && c <= '9') || c == 8) return 1;
    if (c == (core::IsDecimalCommaLanguage(ctx) ? unsigned(',') : unsigned('.'))) return 1;
    if (c == '-' && AllowsNegativeNumbers(ctx)) return 1;
    return 0;
}

int NumericPasteText(PrinterContext* ctx, const WCHAR* text, WCHAR* out, int capacity) {
    if (!out || capacity <= 0) return 0;
    int n = 0;
    for (const WCHAR* p = text; p && *p && n < capacity - 1; ++p)
        if (*p >= 0x20 && NumericCharAllowed(ctx, WPARAM(*p))) out[n++] = *p;
    out[n] = 0;
    return n;
}

HCURSOR CursorBeforeHand() {
    HCURSOR now = GetCursor();
    return now ? now : LoadCursorW(nullptr, IDC_ARROW);
}

LRESULT CALLBACK CtlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* control = reinterpret_cast<ControlDescriptor*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!control) return 0;
    HWND parent = GetParent(window);
    auto* ctx = reinterpret_cast<PrinterContext*>(GetWindowLongPtrW(parent, DWLP_USER));
    EngineState* wa = EngineStateOf(ctx);
    PageDescriptor* page = wa ? FindPageByWindow(ctx, parent) : nullptr;
    if (!page) return CallSaved(control, window, message, wParam, lParam);
    if (DispatchControlEvent(ctx, page, control, message, wParam, lParam) == 1) return 0;

    switch (message) {
        case WM_CHAR:
            if (control->kind == kKindCheckList) MessageControl(ctx, page, control, message, wParam, lParam);
            if (control->kind == kKindNumber) {
                MarkSignedLengthSetting(ctx, control);
                const int allowed = NumericCharAllowed(ctx, wParam);
                ClearSignedLengthSetting(ctx);
                if (!allowed) return 0;
            }
            if (control->kind == kKindEdit && control->setting && StringBlock(control) &&
                !TextCharAllowed(ctx, control, window, wParam))
                return 0;
            break;

        case WM_PASTE:
            if (control->kind == kKindNumber) {
                PasteAsTyped(ctx, control, window);
                return 0;
            }
            if (control->kind == kKindEdit && control->setting && StringBlock(control) &&
                !PasteAllowed(ctx, control, window))
                return 0;
            break;

        case WM_KEYDOWN:
            if (wParam == VK_SPACE && IsRepeatButton(control)) {
                PostMessageW(window, kMsgAutoRepeat, WM_KEYDOWN, 0);
                break;
            }
            if ((wParam == VK_UP || wParam == VK_DOWN) && control->kind == kKindNumber &&
                !(control->flags & kCtlFlagNoArrowSteps) && control->setting) {
                StepNumericEdit(ctx, page, control, window, wParam == VK_UP);
                return 0;
            }
            break;

        case WM_KEYUP:
            if (wParam == VK_SPACE && IsRepeatButton(control)) PostMessageW(window, kMsgAutoRepeat, 0, 0);
            break;

        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (message == WM_LBUTTONDOWN && wa->handCursor && GetCursor() == wa->handCursor &&
                wa->pressedHandCursor)
                SetCursor(wa->pressedHandCursor);
            if (IsRepeatButton(control)) {
                PostMessageW(window, kMsgAutoRepeat, message, 0);
                break;
            }
            if (control->kind == kKindOwnerScroll)
                return PressScrollBar(ctx, page, control, window, message, wParam, lParam);
            break;

        case kMsgAutoRepeat:
            if (IsRepeatButton(control) && LOWORD(wParam) != 0) RunAutoRepeat(ctx, page, control, window, wParam);
            return 0;

        case WM_LBUTTONUP:
            PostMessageW(window, kMsgAutoRepeat, 0, 0);
            if (wa->pressedHandCursor && GetCursor() == wa->pressedHandCursor && wa->handCursor)
                SetCursor(wa->handCursor);
            if (control->kind == kKindCheckList) {
                MessageControl(ctx, page, control, message, wParam, lParam);
                break;
            }
            if (control->kind == kKindOwnerScroll && (IsHidden(control) || IsControlDisabled(control))) return 0;
            if ((control->kind == kKindPicture || control->kind == kKindPictureRefresh || wa->savedCursor) &&
                ClientPointInside(window, lParam) && ForwardClick(ctx, page, control, message, wParam, lParam))
                return 0;
            break;

        case WM_RBUTTONDOWN:
            if (wParam & MK_LBUTTON) PostMessageW(window, WM_LBUTTONUP, wParam, lParam);
            break;

        case WM_MOUSEMOVE:
            if ((wParam & MK_LBUTTON) && wa->handCursor && GetCursor() == wa->handCursor && wa->pressedHandCursor)
                SetCursor(wa->pressedHandCursor);
            break;

        case WM_SETCURSOR:
            if (ShowsHandCursor(wa)) return 1;
            break;

        case WM_NCHITTEST:
            return HitTest(ctx, page, control, window, wParam, lParam);

        case WM_PAINT:
            if ((control->kind == kKindPicture || control->kind == kKindOwnerScroll) &&
                PaintOwnControl(ctx, page, control, window))
                return 0;
            break;

        case WM_ERASEBKGND:
            if (FillsOwnBackground(control)) {
                RECT rc;
                GetClientRect(window, &rc);
                HBRUSH brush = IsControlDisabled(control)                   ? wa->lockedBrush
                               : control->kind == kKindOwnerList ? static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))
                                                                   : wa->presetBrush;
                FillRect(reinterpret_cast<HDC>(wParam), &rc, brush);
                return 1;
            }
            break;

        case WM_KILLFOCUS:
            if (control->kind == kKindNumber) MessageControl(ctx, page, control, message, wParam, lParam);
            if (control->kind == kKindOwnerScroll) InvalidateRect(window, nullptr, FALSE);
            break;

        default:
            break;
    }
    return CallSaved(control, window, message, wParam, lParam);
}

}  // namespace ui
