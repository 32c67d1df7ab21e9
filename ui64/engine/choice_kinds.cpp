// Labels, pictures, check boxes, radio buttons, buttons, the tab control and
// the tree view; the lookup tables of the choice kinds and the helpers their
// sources share.
#include "ui64/engine/choice_kinds.h"

#include <cstdio>
#include <cstring>

#include "common/context/strings.h"
#include "common/devmode/validation.h"
#include "common/rules/capability_queries.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_helpers.h"
#include "common/settings/setting_tables.h"
#include "ui64/engine/choice_shared.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/control_window.h"
#include "ui64/engine/page_refresh.h"
#include "ui64/engine/value_change.h"

namespace ui {

using namespace choice;

// ---- tables ------------------------------------------------------------------------

// The printer pictures of control 2937 (one per item value, greyed while the
// control is rule-disabled).
const ItemPictureRow kItemPictureRows[] = {
    {2937, 13137, 7447, 7451, 0},
    {2937, 13138, 7446, 7450, 0},
    {2937, 13139, 7445, 7449, 0},
    {2937, 13140, 7448, 7452, 0},
    {0, 0, 0, 0, 0},
};

// Maps a control id to the string id of its button caption; a button marked kNoButtonCaption gets
// no caption from this table. The all-zero row ends the table, and FindButtonCaptionRow stops at
// the first zero control id.
const ButtonCaptionRow kButtonCaptionRows[] = {
    {2037, kNoButtonCaption}, {2038, kNoButtonCaption}, {2079, kNoButtonCaption}, {2080, kNoButtonCaption},
    {2096, kNoButtonCaption}, {2097, kNoButtonCaption}, {2114, kNoButtonCaption}, {2115, kNoButtonCaption},
    {2714, kNoButtonCaption}, {2715, kNoButtonCaption}, {2002, kNoButtonCaption}, {2922, kNoButtonCaption},
    {2923, kNoButtonCaption}, {3114, kNoButtonCaption}, {3115, kNoButtonCaption}, {2003, 13187},
    {2140, 13191},            {2143, 13189},            {2144, 13190},            {2502, 13192},
    {2503, 13193},            {2792, 13194},            {2802, 13195},            {2803, 13196},
    {0, 0},
};

namespace {

// A linear search that stops at the first row whose item value is 0, so the closing row is never
// matched. The first row with the same control id and item value wins.
const ItemPictureRow* FindItemPictureRow(uint16_t controlId, uint16_t itemValue) {
    for (const ItemPictureRow* row = kItemPictureRows; row->itemValue != 0; ++row)
        if (row->controlId == controlId && row->itemValue == itemValue) return row;
    return nullptr;
}

// A linear search to the closing row (control id 0); the first matching row wins, and null means
// the button has no entry.
const ButtonCaptionRow* FindButtonCaptionRow(uint16_t controlId) {
    for (const ButtonCaptionRow* row = kButtonCaptionRows; row->controlId != 0; ++row)
        if (row->controlId == controlId) return row;
    return nullptr;
}

// Appends while there is room for the terminator and always writes the terminator at *n. A null
// text appends nothing. For example, with size 5, *n 3 and "abc", only 'a' is copied, *n becomes 4
// and out[4] is 0. The caller must keep *n below size.
void AppendWide(WCHAR* out, int size, int* n, const WCHAR* text) {
    for (; text && *text && *n < size - 1; ++text) out[(*n)++] = *text;
    out[*n] = 0;
}

// Each byte is widened through unsigned char, so bytes above 0x7F become code points 0x80 to 0xFF
// rather than negative values.
void AppendAscii(WCHAR* out, int size, int* n, const char* text) {
    for (; text && *text && *n < size - 1; ++text) out[(*n)++] = WCHAR(static_cast<unsigned char>(*text));
    out[*n] = 0;
}

// The character 0 is excluded because strchr finds the set's terminator for it. Characters of 0x80
// and above are excluded so that narrowing to char cannot turn a wide character into an ASCII one
// in the set.
bool IsAsciiIn(WCHAR c, const char* set) { return c > 0 && c < 0x80 && std::strchr(set, char(c)) != nullptr; }

// Reads up to two decimal digits' worth of a width or precision (larger
// numbers are capped), advancing p.
int ReadCount(const WCHAR*& p) {
    // Every digit is consumed, but accumulation stops once n reaches 64. For "999", n goes 9, then
    // 99; the third digit is skipped and 64 is returned. This keeps the rebuilt width and
    // precision small enough for the fixed buffers below.
    int n = 0;
    while (*p >= TEXT('0') && *p <= TEXT('9')) {
        if (n < 64) n = n * 10 + int(*p - TEXT('0'));
        ++p;
    }
    return n < 64 ? n : 64;
}

}  // namespace

uint16_t GetItemPictureId(const ControlDescriptor* control, uint16_t itemValue) {
    if (!control) return 0;
    const ItemPictureRow* row = FindItemPictureRow(control->controlId, itemValue);
    if (!row) return 0;
    if (DisableState(control) && row->disabledPictureId) return row->disabledPictureId;
    return row->pictureId;
}

uint16_t GetItemHintId(const ControlDescriptor* control, uint16_t itemValue) {
    if (!control) return 0;
    const ItemPictureRow* row = FindItemPictureRow(control->controlId, itemValue);
    return row ? row->hintId : 0;
}

void LoadButtonCaptionId(PrinterContext* ctx, const ControlDescriptor* control) {
    EngineState* state = EngineStateOf(ctx);
    if (!state) return;
    const ButtonCaptionRow* row = control ? FindButtonCaptionRow(control->controlId) : nullptr;
    state->buttonCaptionId = row ? row->captionId : 0;
}

void ClearButtonCaptionId(PrinterContext* ctx) {
    if (EngineState* state = EngineStateOf(ctx)) state->buttonCaptionId = 0;
}

// ---- text ----------------------------------------------------------------------------

void FormatOneValue(WCHAR* out, int size, const WCHAR* format, uint32_t value) {
    // Copies the format and fills only its first integer or %c conversion with value; every other
    // conversion stays as written, and "%%" becomes "%". A null format gives an empty string. The
    // output is always terminated within size.
    if (!out || size <= 0) return;
    int n = 0;
    out[0] = 0;
    bool filled = false;
    for (const WCHAR* p = format; p && *p;) {
        if (*p != TEXT('%')) {
            if (n < size - 1) out[n++] = *p;
            ++p;
            continue;
        }
        if (p[1] == TEXT('%')) {
            if (n < size - 1) out[n++] = TEXT('%');
            p += 2;
            continue;
        }
        // A conversion: flags, width, precision, length letters, type.
        const WCHAR* q = p + 1;
        // The spec holds "%" and at most seven flags. Further flags are consumed but dropped, so
        // spec[8] is always left for the terminator written before the spec is used.
        char spec[9] = "%";  // "%", up to seven flags, the end
        int s = 1;
        while (IsAsciiIn(*q, "-+ #0")) {
            if (s < 8) spec[s++] = char(*q);
            ++q;
        }
        // A missing width reads as 0. The rebuilt spec then carries "0" in the width position,
        // which snprintf reads as the zero flag with no width.
        const int width = ReadCount(q);
        int precision = -1;
        if (*q == TEXT('.')) {
            ++q;
            precision = ReadCount(q);
        }
        while (IsAsciiIn(*q, "hlLqjztw")) ++q;
        if (*q == TEXT('I')) {
            ++q;
            while (*q >= TEXT('0') && *q <= TEXT('9')) ++q;
        }
        const WCHAR type = *q;
        const bool integer = IsAsciiIn(type, "diuxXo");
        // Once filled is set, a second %d or %c is copied verbatim by the branch below; only one
        // value is ever substituted.
        if (!filled && (integer || type == TEXT('c'))) {
            filled = true;
            if (type == TEXT('c')) {
                // %c takes the low 16 bits of value as a single wide character.
                if (n < size - 1) out[n++] = WCHAR(value & 0xFFFF);
            } else {
                spec[s] = 0;
                char text[160];
                char full[48];
                // For "%-4d" and value 0xFFFFFFFF, the rebuilt spec is "%-4lld". Because the type
                // is d, the value is read as int32 -1, giving "-1  ". With %u the same value
                // prints 4294967295.
                if (precision >= 0)
                    std::snprintf(full, sizeof full, "%s%d.%dll%c", spec, width, precision, char(type));
                else
                    std::snprintf(full, sizeof full, "%s%dll%c", spec, width, char(type));
                if (type == TEXT('d') || type == TEXT('i'))
                    std::snprintf(text, sizeof text, full, static_cast<long long>(static_cast<int32_t>(value)));
                else
                    std::snprintf(text, sizeof text, full, static_cast<unsigned long long>(value));
                // The narrow result is widened character by character and cut at size - 1.
                for (const char* t = text; *t && n < size - 1; ++t) out[n++] = WCHAR(*t);
            }
            p = q + 1;
            continue;
        }
        // Not ours to fill: copied as it stands.
        const WCHAR* end = *q ? q + 1 : q;
        for (; p < end; ++p)
            if (n < size - 1) out[n++] = *p;
    }
    out[n] = 0;
}

// The resource string stringId serves as the format; the value fills its first integer conversion,
// and the result is then decorated for the same string id.
void FormatOptionLabel(PrinterContext* ctx, uint16_t stringId, uint32_t value, WCHAR* out, int size) {
    if (!out || size <= 0) return;
    out[0] = 0;
    WCHAR format[kTextChars];
    core::LoadResourceString(ctx, stringId, format, kTextChars, 0);
    FormatOneValue(out, size, format, value);
    core::DecorateResourceString(ctx, stringId, out, size);
}

namespace choice {

// Hidden options are tested only when hasItems is set. Paper features and the N-up kind are then
// decided only by their own capability tests; every other feature's option counts as shown.
bool IsOptionShown(PrinterContext* ctx, const FeatureNode* feature, uint16_t value, bool hasItems) {
    if (hasItems && core::IsOptionHidden(feature, value, ctx) != 0) return false;
    // The paper lists offer the papers the device capabilities report: a
    // custom-size entry only while it holds a size.
    if (feature && (feature->settingId == core::sid::dmPaperSize || feature->settingId == core::sid::rdmOutPaperSize))
        return core::IsPaperOptionOffered(ctx, feature->settingId, value);
    // The layout box offers the N-up kinds the printer can print.
    if (feature && feature->settingId == core::sid::rdmNUPPOSTKind) {
        // The option value is turned into the stored setting value before the printer's N-up kinds
        // are asked.
        const core::SettingDescriptor* d = core::FindContextSetting(ctx, core::sid::rdmNUPPOSTKind);
        return core::IsNupKindOffered(ctx, core::OptionToStoredValue(ctx, d, value));
    }
    return true;
}

// A null feature never disables a choice.
bool IsChoiceDisabled(PrinterContext* ctx, const FeatureNode* feature, uint16_t value) {
    return feature && core::IsOptionDisabled(feature, value, ctx) != 0;
}

// Setting types 2 and 5 compare only the low 16 bits, and other types compare 32 bits. A value
// 0x10005 matches item data 5 for type 2 but not for other types.
bool SameValue(const ControlDescriptor* control, SettingWord value, LRESULT itemData) {
    unsigned type = control && control->setting ? core::SettingTypeOf(control->setting->typeWord) : 0;
    if (type == 2 || type == 5) return uint16_t(value) == uint16_t(itemData);
    return uint32_t(value) == uint32_t(itemData);
}

void LoadOptionText(PrinterContext* ctx, uint16_t value, WCHAR* out, int size) {
    core::LoadResourceString(ctx, value, out, size, 1);
}

// Returns true only after showing the message: the chosen option must be rule-disabled, the
// control's extra must ask for refusal, and linkedId must name the message string. In every other
// case it returns false and the caller goes on with the choice. A null page gives the box no owner
// window.
bool RefuseDisabledChoice(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint16_t chosen) {
    if (!IsChoiceDisabled(ctx, control->ruleNode, chosen)) return false;
    const ChoiceRefusalExtra* refusal = GetControlExtra<ChoiceRefusalExtra>(control);
    if (!refusal || !refusal->refuse || !control->linkedId) return false;
    WCHAR text[kTextChars];
    core::LoadResourceString(ctx, control->linkedId, text, kTextChars, 1);
    MessageBoxW(page ? page->window : nullptr, text, TEXT("Information"), MB_OK | MB_ICONINFORMATION);
    return true;
}

}  // namespace choice

// ---- labels ----------------------------------------------------------------------------

void CtlDefaultRefresh(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control) {
    if (!ctx || !control || !control->ruleNode) return;
    const uint32_t value = GetControlValue(ctx, control);
    WCHAR label[kTextChars];
    WCHAR text[kTextChars];
    // Each option value is a string id used as a format for the control's value. A later shown
    // option with non-empty text overwrites an earlier one, and when none has text the window's
    // caption is left as it was.
    bool found = false;
    // The last shown option with a text gives the caption.
    ForEachOption(ctx, control->ruleNode, [&](const ChoiceOption& option) {
        if (!option.shown) return true;
        FormatOptionLabel(ctx, option.value, value, text, kTextChars);
        if (text[0]) {
            std::memcpy(label, text, sizeof text);
            found = true;
        }
        return true;
    });
    if (found) SetWindowTextW(WindowOf(control), label);
}

// ---- pictures --------------------------------------------------------------------------

void CtlPictureInvalidate(PrinterContext*, PageDescriptor*, ControlDescriptor* control) {
    // The whole client area is invalidated with its background erased, so the picture is redrawn
    // on the next paint.
    if (control) InvalidateRect(WindowOf(control), nullptr, TRUE);
}

void CtlPictureRefresh(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    if (!ctx || !control || !control->ruleNode) return;
    const FeatureNode* feature = control->ruleNode;
    // A low type byte of 1 marks a pick-one feature.
    const bool pickOne = (feature->type & 0xFF) == 1;
    const SettingWord value = GetControlValue(ctx, control);
    // A pick-one control without a companion draws only the icon of the option equal to the
    // current value. Otherwise the loop below draws the first shown option of a pick-one feature,
    // or every shown option of any other feature.
    if (pickOne && control->companionId == 0) {
        // Only the icon of the current option.
        ForEachOption(ctx, feature, [&](const ChoiceOption& option) {
            if (!option.shown || !SameValue(control, value, option.value)) return true;
            DrawOptionIcon(ctx, page, control, option.value);
            return false;
        });
        return;
    }
    ForEachOption(ctx, feature, [&](const ChoiceOption& option) {
        if (!option.shown) return true;
        DrawOptionIcon(ctx, page, control, option.value);
        return !pickOne;
    });
}

// Writes the next shown, non-zero option after the current one, wrapping around, straight into the
// setting, and returns 1. It returns 0 when the current value is not among the options or no other
// option qualifies; a single option always gives 0.
LRESULT CtlPictureAdvance(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control, UINT, WPARAM, LPARAM) {
    if (!ctx || !control || !control->ruleNode || !control->setting) return 0;
    // The options as the walk sees them, at most as many as values exist.
    struct Entry {
        uint16_t value;
        bool shown;
    };
    static constexpr int kMaxOptions = 1024;
    Entry options[kMaxOptions];
    int count = 0;
    ForEachOption(ctx, control->ruleNode, [&](const ChoiceOption& option) {
        // The lambda asks the walk to stop once the array is full, so at most kMaxOptions entries
        // are stored.
        options[count++] = {option.value, option.shown};
        return count < kMaxOptions;
    });
    const SettingWord value = GetControlValue(ctx, control);
    int current = -1;
    for (int i = 0; i < count && current < 0; ++i)
        if (SameValue(control, value, options[i].value)) current = i;
    if (current < 0) return 0;
    // With options A shown, B hidden and C shown and A current, step 1 skips B and step 2 writes
    // C. With C current, step 1 wraps around to A.
    for (int step = 1; step < count; ++step) {
        const Entry& next = options[(current + step) % count];
        if (next.value != 0 && next.shown) {
            core::WriteSettingOptionValue(ctx, control->setting, next.value);
            return 1;
        }
    }
    return 0;
}

// ---- check box -------------------------------------------------------------------------

LRESULT CtlCheckClick(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT, WPARAM, LPARAM) {
    if (!ctx || !control) return 0;
    // Any non-zero value is toggled to 0, and 0 to 1.
    ChangeControlValue(ctx, page, control, GetControlValue(ctx, control) ? 0 : 1);
    return 1;
}

void CtlCheckRefresh(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    if (!ctx || !page || !control) return;
    CheckDlgButton(page->window, control->controlId, GetControlValue(ctx, control) ? BST_CHECKED : BST_UNCHECKED);
}

LRESULT CtlCheckCommand(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM, LPARAM) {
    if (!ctx || !page || !control) return 0;
    const UINT checked = IsDlgButtonChecked(page->window, control->controlId);
    const SettingWord value = GetControlValue(ctx, control);
    // A change is made only when the box and the value disagree. A value other than 0 or 1 never
    // counts as disagreeing, so such a value is left alone.
    if ((checked == BST_UNCHECKED && value == 1) || (checked == BST_CHECKED && value == 0)) {
        ChangeControlValue(ctx, page, control, value ? 0 : 1);
        return 1;
    }
    return 0;
}

// ---- radio button ----------------------------------------------------------------------

LRESULT CtlRadioClick(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT, WPARAM, LPARAM) {
    if (!ctx || !control) return 0;
    // A radio group's value is the control id of its chosen button.
    ChangeControlValue(ctx, page, control, control->controlId);
    return 1;
}

void CtlRadioRefresh(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    if (!ctx || !page || !control) return;
    // Only the low 16 bits of the value are compared with the button's id.
    const bool mine = uint16_t(GetControlValue(ctx, control)) == control->controlId;
    CheckDlgButton(page->window, control->controlId, mine ? BST_CHECKED : BST_UNCHECKED);
}

LRESULT CtlRadioCommand(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM, LPARAM) {
    if (!ctx || !page || !control) return 0;
    // When the button's check state and whether the value names this button differ, the value is
    // set to this button's id and 1 is returned.
    const bool checked = IsDlgButtonChecked(page->window, control->controlId) == BST_CHECKED;
    const bool mine = uint16_t(GetControlValue(ctx, control)) == control->controlId;
    if (checked != mine) {
        ChangeControlValue(ctx, page, control, control->controlId);
        return 1;
    }
    return 0;
}

// ---- buttons ---------------------------------------------------------------------------

LRESULT CtlButtonInit(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control) {
    // Init reports 1 even when it does nothing.
    EngineState* state = EngineStateOf(ctx);
    if (!state || !control) return 1;
    LoadButtonCaptionId(ctx, control);
    // The caption id passes through the shared engine state: it is loaded just above and cleared
    // before returning, so no later control sees a stale id.
    const uint16_t id = state->buttonCaptionId;
    // A button whose face shows a picture instead of a caption has none; one
    // the system draws keeps the caption of its template, or it would show
    // a blank face.
    HWND window = WindowOf(control);
    const bool ownerDrawn = window && (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW;
    // An id of 0 (no row) keeps the template caption, and so does kNoButtonCaption on a button
    // drawn by the system. An owner-drawn button with kNoButtonCaption gets empty text; any other
    // id loads its string.
    if (id && (id != kNoButtonCaption || ownerDrawn)) {
        WCHAR text[kTextChars];
        text[0] = 0;
        if (id != kNoButtonCaption) core::LoadResourceString(ctx, id, text, kTextChars, 1);
        SetWindowTextW(window, text);
    }
    ClearButtonCaptionId(ctx);
    return 1;
}

// Joins the two caption strings with one space. The buffer holds two full strings, and AppendWide
// cuts anything past it.
LRESULT CtlButtonInitText(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control) {
    const ButtonCaptionExtra* caption = GetControlExtra<ButtonCaptionExtra>(control);
    if (!ctx || !caption) return 1;
    WCHAR first[kTextChars], second[kTextChars], text[2 * kTextChars];
    core::LoadResourceString(ctx, caption->firstCaptionId, first, kTextChars, 1);
    core::LoadResourceString(ctx, caption->secondCaptionId, second, kTextChars, 1);
    int n = 0;
    text[0] = 0;
    AppendWide(text, 2 * kTextChars, &n, first);
    AppendWide(text, 2 * kTextChars, &n, TEXT(" "));
    AppendWide(text, 2 * kTextChars, &n, second);
    SetWindowTextW(WindowOf(control), text);
    return 1;
}

// The rule dialog opens only when ResolveRuleConflict answers 0; the command is always reported as
// handled.
LRESULT CtlButtonCommand(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM, LPARAM) {
    if (ctx && control && control->ruleNode && ResolveRuleConflict(ctx, page, control->ruleNode) == 0)
        OpenRuleDialog(ctx, page, control->ruleNode, control->kindParameter);
    return 1;
}

namespace {

// The first caption of a two-part button: right of a square of the face's
// height, inset 8 pixels top, bottom and right; embossed when disabled.
void DrawCaptionText(const DRAWITEMSTRUCT* item, const WCHAR* text, bool underline) {
    // For an item rectangle of 0,0,200,40, the text area becomes left 40, top 8, right 192, bottom
    // 32.
    HDC dc = item->hDC;
    RECT area = item->rcItem;
    area.left += area.bottom - area.top;
    area.top += 8;
    area.bottom -= 8;
    area.right -= 8;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = GetTextColor(dc);
    const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    const int length = int(core::WideLength(text));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text, length, &extent);
    // The underline sits half the text height below the area's middle. With top 8, bottom 32 and a
    // text height of 16, it is drawn at y 28.
    const int lineY = (area.top + area.bottom + extent.cy) / 2;
    // A pen is made for each line and deleted only after the previous pen is selected back, since
    // GDI must not delete a selected object.
    auto line = [&](int dx, int dy, COLORREF color) {
        if (!underline) return;
        HPEN pen = CreatePen(PS_SOLID, 1, color);
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, area.left + dx, lineY + dy, nullptr);
        LineTo(dc, area.left + dx + extent.cx, lineY + dy);
        SelectObject(dc, old);
        DeleteObject(pen);
    };
    // The white copy one pixel down and right with the grey text over it gives the embossed look.
    if (disabled) {
        RECT shadow = area;
        OffsetRect(&shadow, 1, 1);
        SetTextColor(dc, RGB(255, 255, 255));
        DrawTextW(dc, text, length, &shadow, format);
        line(1, 1, RGB(255, 255, 255));
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextW(dc, text, length, &area, format);
        line(0, 0, GetSysColor(COLOR_GRAYTEXT));
    } else {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawTextW(dc, text, length, &area, format);
        line(0, 0, GetSysColor(COLOR_BTNTEXT));
    }
    // The device context's text colour and background mode are restored for the caller.
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}

}  // namespace

LRESULT CtlButtonDraw(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message, WPARAM,
                      LPARAM lParam) {
    if (!ctx || !ctx->workArea || !control || !lParam) return 0;
    // The item's size is the control window's client area.
    if (message == WM_MEASUREITEM) {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        RECT client{};
        GetClientRect(WindowOf(control), &client);
        measure->itemWidth = UINT(client.right - client.left);
        measure->itemHeight = UINT(client.bottom - client.top);
        return 1;
    }
    if (message != WM_DRAWITEM) return 0;
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // Draw actions other than a full draw, selection or focus are acknowledged without drawing.
    if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS))) return 1;
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    const bool focus = (item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS);
    const ButtonCaptionExtra* caption = GetControlExtra<ButtonCaptionExtra>(control);
    WCHAR text[kTextChars] = {};
    // A two-part button draws its face, then its first caption in the control's own font. Without
    // that extra, the caption id is placed in the engine state for DrawFace and cleared
    // afterwards.
    if (caption) {
        DrawFace(ctx, control, item, 2, pressed, focus, false);
        core::LoadResourceString(ctx, caption->firstCaptionId, text, kTextChars, 1);
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(WindowOf(control), WM_GETFONT, 0, 0));
        // When the control reports no font, the DC's current font is used and nothing is restored.
        HGDIOBJ oldFont = font ? SelectObject(item->hDC, font) : nullptr;
        DrawCaptionText(item, text, caption->underline != 0);
        if (oldFont) SelectObject(item->hDC, oldFont);
    } else {
        LoadButtonCaptionId(ctx, control);
        DrawFace(ctx, control, item, 2, pressed, focus, true);
        ClearButtonCaptionId(ctx);
    }
    // Without a rule node, no option pictures are drawn.
    if (!control->ruleNode) return 1;
    if (!caption) {
        // The caption as the button's init chose it.
        const ButtonCaptionRow* row = FindButtonCaptionRow(control->controlId);
        if (!row) {
            int n = 0;
            AppendWide(text, kTextChars, &n, TEXT("..."));
        } else if (row->captionId != kNoButtonCaption) {
            core::LoadResourceString(ctx, row->captionId, text, kTextChars, 1);
        }
    }
    ForEachOption(ctx, control->ruleNode, [&](const ChoiceOption& option) {
        if (!option.shown) return true;
        if (caption) DrawButtonPicture(ctx, page, control, item, option.value, 81, nullptr);
        else DrawButtonPicture(ctx, page, control, item, option.value, 1, text[0] ? text : nullptr);
        return true;
    });
    return 1;
}

LRESULT CALLBACK CtlButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before the window's user data is set are answered 0 without reaching
    // CtlWindowProc.
    if (!GetWindowLongPtrW(window, GWLP_USERDATA)) return 0;
    return CtlWindowProc(window, message, wParam, lParam);
}

// For each entry, the step is added to its numeric target's value and the result is clamped to the
// target's range. Targets that are missing, have no setting or rule node, or are not numeric with
// value data are skipped. The step always reports 1.
LRESULT CtlRepeatButtonStep(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    const RepeatStepExtra* repeat = GetControlExtra<RepeatStepExtra>(control);
    if (!ctx || !page || !repeat || !repeat->entries) return 1;
    for (int i = 0; i < repeat->count; ++i) {
        const RepeatStepEntry& entry = repeat->entries[i];
        ControlDescriptor* target = core::FindControl(nullptr, page, int16_t(entry.targetId));
        if (!target || !target->setting || !target->ruleNode) continue;
        if ((target->ruleNode->type & 0xFF) != core::kTypeNumeric || !target->ruleNode->optionData) continue;
        const auto* block = static_cast<const core::NumericValueBlock*>(target->ruleNode->optionData);
        // The sum is taken in 64 bits so that a large step cannot overflow before the clamp. A
        // value of 95 with a step of 10 and a maximum of 100 gives 105, which becomes 100.
        int64_t value = int64_t(int32_t(GetControlValue(ctx, target))) + entry.step;
        if (value > block->maximum) value = block->maximum;
        if (value < block->minimum) value = block->minimum;
        SetControlValue(ctx, target, uint32_t(int32_t(value)));
    }
    return 1;
}

// ---- tab control -----------------------------------------------------------------------

LRESULT CtlTabShowPage(PageDescriptor* page, ControlDescriptor* control, int n) {
    // Every other tab's controls are hidden before tab n's are shown. A control listed on two tabs
    // therefore ends up visible, and an n outside the range (such as -1 when no tab is selected)
    // leaves all of them hidden.
    const TabSetExtra* tabs = GetControlExtra<TabSetExtra>(control);
    if (!page || !tabs || !tabs->tabs) return 0;
    auto show = [&](const TabEntry& tab, int how) {
        for (int k = 0; tab.controlIds && k < tab.controlCount; ++k)
            ShowWindow(GetDlgItem(page->window, tab.controlIds[k]), how);
    };
    for (int i = 0; i < tabs->tabCount; ++i)
        if (i != n) show(tabs->tabs[i], SW_HIDE);
    if (n >= 0 && n < tabs->tabCount) show(tabs->tabs[n], SW_SHOW);
    return 0;
}

LRESULT CtlTabInit(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    const TabSetExtra* tabs = GetControlExtra<TabSetExtra>(control);
    if (!ctx || !tabs || !tabs->tabs) return 0;
    // Tabs are inserted in table order with the context as item data, and the first tab's controls
    // are shown afterwards.
    for (int i = 0; i < tabs->tabCount; ++i) {
        WCHAR text[kTextChars];
        core::LoadResourceString(ctx, tabs->tabs[i].captionId, text, kTextChars, 1);
        TCITEMW tab{};
        tab.mask = TCIF_TEXT | TCIF_PARAM;
        tab.pszText = text;
        tab.lParam = reinterpret_cast<LPARAM>(ctx);
        SendMessageW(WindowOf(control), TCM_INSERTITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&tab));
    }
    CtlTabShowPage(page, control, 0);
    return 0;
}

LRESULT CtlTabMessage(PrinterContext*, PageDescriptor* page, ControlDescriptor* control, UINT message, WPARAM,
                      LPARAM lParam) {
    if (message != WM_NOTIFY || !control || !lParam) return 0;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code != UINT(TCN_SELCHANGE)) return 0;
    // The notification is taken when either the sender's window or its id matches this control.
    if (header->hwndFrom != WindowOf(control) && header->idFrom != control->controlId) return 0;
    const int n = int(SendMessageW(WindowOf(control), TCM_GETCURSEL, 0, 0));
    CtlTabShowPage(page, control, n);
    return 0;
}

// ---- tree view -------------------------------------------------------------------------

void FormatTreeControlLine(PrinterContext* ctx, const ControlDescriptor* control, WCHAR* out, int size) {
    // Builds a line of the form "name：value", with a full-width colon and the value as a signed
    // decimal, or "none" when the control's symbol is unknown or unnamed.
    if (!out || size <= 0) return;
    out[0] = 0;
    int n = 0;
    const core::SymbolEntry* symbol = control ? core::FindSymbolById(uint16_t(control->symbol)) : nullptr;
    if (!symbol || !symbol->name) {
        AppendWide(out, size, &n, TEXT("none"));
        return;
    }
    AppendAscii(out, size, &n, symbol->name);
    const WCHAR colon[] = {WCHAR(0xFF1A), 0};
    AppendWide(out, size, &n, colon);
    char number[16];
    const int32_t value = int32_t(GetControlValue(ctx, control));
    std::snprintf(number, sizeof number, "%ld", long(value));
    AppendAscii(out, size, &n, number);
}

namespace {

// Appends the line as the parent's last child and returns its handle, which is null when the
// insert fails.
HTREEITEM InsertTreeLine(HWND tree, HTREEITEM parent, WCHAR* text) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = text;
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

}  // namespace

LRESULT CtlTreeInit(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control) {
    if (!ctx || !control) return 0;
    HWND tree = WindowOf(control);
    // All items are deleted first, so a repeated init does not duplicate the lines.
    SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    const core::PageTable* pages = ctx->pageTable;
    if (!pages || !pages->items) return 0;
    WCHAR text[kTextChars];
    // Each page gets a root line holding its name converted from ANSI (empty when the page has
    // none), with one child line per control.
    for (int p = 0; p < pages->count; ++p) {
        core::PageDescriptor& page = pages->items[p];
        text[0] = 0;
        if (page.name) core::AnsiToWide(text, page.name, kTextChars);
        HTREEITEM root = InsertTreeLine(tree, TVI_ROOT, text);
        for (int c = 0; page.controls && c < page.controlCount; ++c) {
            FormatTreeControlLine(ctx, &page.controls[c], text, kTextChars);
            InsertTreeLine(tree, root, text);
        }
    }
    return 0;
}

// The tree view handles no messages and answers 0 to each.
LRESULT CtlTreeMessage(PrinterContext*, PageDescriptor*, ControlDescriptor*, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace ui
