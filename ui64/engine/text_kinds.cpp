// The text, number and scroll control kinds. Values reach the setting in
// three ways, and which one a handler uses is part of its behaviour: the
// option writer (no rules), the value change with its rules, and the rules
// run again on the current value.
#include "ui64/engine/text_kinds.h"

#include <cstdint>
#include <cstring>

#include "common/context/library_procs.h"
#include "common/context/modules.h"
#include "common/context/strings.h"
#include "common/model/loaded.h"
#include "common/model/model_records.h"
#include "common/rulemods/free_size_module.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "ui64/engine/control_kinds.h"
#include "ui64/engine/control_state.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/page_refresh.h"
#include "ui64/engine/pictures.h"
#include "ui64/engine/value_change.h"

namespace ui {

namespace {

using core::SettingWord;

using core::kTypeNumeric;
using core::kTypeString;

// A string block whose display code is this value makes the edit show '*' for every character.
constexpr uint16_t kDisplayPassword = 256;
// Module event answering whether a bar runs mirrored; a nonzero first field in the record means
// mirrored.
constexpr uint32_t kEventMirroredBar = 58;
// Edit notification codes compared against HIWORD(wParam) of the WM_COMMAND the handlers receive.
constexpr UINT kNotifyKillFocus = 0x200;      // EN_KILLFOCUS
constexpr UINT kNotifyChange = 0x300;         // EN_CHANGE
constexpr UINT kNotifyUpdate = 0x400;         // EN_UPDATE
// Sent at scroll-bar setup so both arrows accept clicks.
constexpr UINT kSbmEnableArrows = 0x00E4;  // SBM_ENABLE_ARROWS
constexpr WPARAM kEsbEnableBoth = 0;       // ESB_ENABLE_BOTH


// A hidden control ignores typed numbers and does not write a bounded value from an emptied length
// edit.
bool RuleHidden(const ControlDescriptor* control) { return HideState(control) != 0; }

// Copies at most capacity - 1 characters and always terminates; capacity 17 keeps 16 characters,
// capacity 0 or less writes nothing.
void CopyText(WCHAR* out, const WCHAR* in, int capacity) {
    if (capacity <= 0) return;
    int i = 0;
    for (; i < capacity - 1 && in[i]; ++i) out[i] = in[i];
    out[i] = 0;
}

// 0 when the control has no setting.
unsigned TypeCodeOf(const ControlDescriptor* control) {
    return control->setting ? core::SettingTypeOf(control->setting->typeWord) : 0;
}

// The text edit's command handler acts only on controls whose setting has a nonzero storage area.
bool HasStorage(const ControlDescriptor* control) {
    return control->setting && core::SettingAreaOf(control->setting->typeWord) != 0;
}

// The unit text of a numeric value block (at most 16 characters), "" without one.
void UnitText(PrinterContext* ctx, const NumericValueBlock* block, WCHAR* out) {
    // out must hold 17 characters; the block's lead field is the unit's resource string id, 0
    // meaning no unit.
    out[0] = 0;
    if (!block || !block->lead) return;
    WCHAR text[64] = {};
    core::LoadResourceString(ctx, uint16_t(block->lead), text, 64, 0);
    CopyText(out, text, 17);
}

// The number formatted with the display scale, then the unit text, within
// capacity characters.
void FormatNumberWithUnit(PrinterContext* ctx, int32_t value, int32_t scale, const WCHAR* unit, WCHAR* out,
                          int capacity) {
    WCHAR number[32] = {};
    // A negative scale formats as scale 0.
    core::FormatFixedPoint(number, uint32_t(scale < 0 ? 0 : scale), value, AllowsNegativeNumbers(ctx) != 0, ctx);
    CopyText(out, number, capacity);
    const int used = int(core::WideLength(out));
    // The unit fills only the room the number left: a number that filled capacity - 1 characters
    // leaves room for the terminator alone.
    CopyText(out + used, unit, capacity - used);
}

int32_t OptionValue(PrinterContext* ctx, const ControlDescriptor* control) {
    return int32_t(GetControlValue(ctx, control));
}

void WriteOption(PrinterContext* ctx, ControlDescriptor* control, int32_t value) {
    // The option writer stores the value without running the control's rules; a control without a
    // setting writes nothing.
    if (control->setting) core::WriteSettingOptionValue(ctx, control->setting, SettingWord(uint32_t(value)));
}

// A module's answer to a control value event: the event's value, 0 when no
// module answered.
int64_t AskValue(PrinterContext* ctx, ControlDescriptor* control, uint32_t event, int64_t value = 0) {
    // The record's value starts as the given value, so with a nonzero value and no module
    // answering that same value comes back.
    core::ControlValueEvent e{control, value};
    core::DispatchModuleEvent(ctx, event, &e);
    return e.value;
}

// The arrow width of an owner-painted bar: the system's, never more than
// half the bar.
int ArrowWidth(RECT client) {
    // Example: a 30-pixel bar with a 17-pixel system arrow gets arrows of 15 pixels.
    const int half = int(client.right - client.left) / 2;
    const int arrow = GetScrollArrowSize();
    return arrow > half ? half : arrow;
}

// A button face in plain GDI: the face colour, a light edge top and left and
// a dark one bottom and right (the other way round when pressed), and a focus
// rectangle inside when focused.
void DrawScrollFace(HDC dc, RECT r, bool pressed, bool focused) {
    // An empty or inverted rectangle draws nothing.
    if (r.right <= r.left || r.bottom <= r.top) return;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // Pressed swaps the edge colours, so the face looks sunken.
    HBRUSH light = GetSysColorBrush(pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
    HBRUSH dark = GetSysColorBrush(pressed ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW);
    HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
    const RECT top{r.left, r.top, r.right - 1, r.top + 1}, leftEdge{r.left, r.top, r.left + 1, r.bottom - 1};
    const RECT bottom{r.left, r.bottom - 1, r.right, r.bottom}, rightEdge{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &top, light);
    FillRect(dc, &leftEdge, light);
    FillRect(dc, &bottom, dark);
    FillRect(dc, &rightEdge, dark);
    // The inner shadow line is drawn only on raised faces wider and taller than 2 pixels.
    if (!pressed && r.right - r.left > 2 && r.bottom - r.top > 2) {
        const RECT innerBottom{r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1};
        const RECT innerRight{r.right - 2, r.top + 1, r.right - 1, r.bottom - 1};
        FillRect(dc, &innerBottom, shadow);
        FillRect(dc, &innerRight, shadow);
    }
    // The focus rectangle sits 3 pixels inside and needs a face over 6 pixels in both directions.
    if (focused && r.right - r.left > 6 && r.bottom - r.top > 6) {
        const RECT inner{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        DrawFocusRect(dc, &inner);
    }
}

// A minus (a horizontal bar 2 pixels high at mid-height across the area) or
// a plus (also a vertical bar 2 pixels wide, 4 pixels from top and bottom).
void DrawSign(HDC dc, RECT area, bool plus, HBRUSH ink) {
    if (area.right <= area.left) return;
    const LONG midY = (area.top + area.bottom) / 2;
    // Example: area top 0, bottom 17 gives midY 8 and a bar covering rows 7 and 8.
    const RECT across{area.left, midY - 1, area.right, midY + 1};
    FillRect(dc, &across, ink);
    if (!plus) return;
    const LONG midX = (area.left + area.right) / 2;
    const RECT down{midX - 1, area.top + 4, midX + 1, area.bottom - 4};
    // The vertical bar is skipped on areas 8 pixels tall or less.
    if (down.bottom > down.top) FillRect(dc, &down, ink);
}

// Dots of a length typed in the display unit (no setting written).
int32_t ToDots(PrinterContext* ctx, int32_t length) { return core::SetLengthFromUserUnit(ctx, 0, length); }
int32_t ToUserUnit(PrinterContext* ctx, const ControlDescriptor* control, int32_t dots) {
    return core::GetLengthInUserUnit(ctx, control->setting ? uint16_t(control->setting->id) : 0, dots);
}

// The numeric-edit handlers mark the signed-length setting for their run.
struct SignedLengthMark {
    // Constructed at the top of the numeric handlers so the mark is cleared by the destructor on
    // every return path.
    SignedLengthMark(PrinterContext* c, const ControlDescriptor* control) : ctx(c) { MarkSignedLengthSetting(ctx, control); }
    ~SignedLengthMark() { ClearSignedLengthSetting(ctx); }
    PrinterContext* ctx;
};

// The text of the control's setting into a buffer of kTextChars characters;
// a setting whose text would not fit reads as empty.
void ReadSettingText(PrinterContext* ctx, const ControlDescriptor* control, WCHAR* buffer) {
    buffer[0] = 0;
    // The size test keeps any setting text from running past the kTextChars buffer.
    if (!control->setting || core::SettingSizeOf(control->setting->typeWord) >= unsigned(kTextChars)) return;
    if (!core::GetSettingText(ctx, control->setting, buffer)) buffer[0] = 0;
}

bool HasFocus(const ControlDescriptor* control) { return GetFocus() == WindowOf(control); }

// Replaces an edit's text. An edit the user is typing into keeps its caret
// and selection where they were (within the new text): setting the text
// alone would put the caret before the first character, and the next key
// would land there.
void ReplaceEditText(HWND edit, const WCHAR* text) {
    if (GetFocus() != edit) {
        SetWindowTextW(edit, text);
        return;
    }
    DWORD start = 0, end = 0;
    // The selection is read before the text changes and clamped to the new length: a caret at 8 in
    // a new 5-character text lands at 5.
    SendMessageW(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    SetWindowTextW(edit, text);
    const DWORD length = DWORD(core::WideLength(text));
    SendMessageW(edit, EM_SETSEL, WPARAM(start < length ? start : length), LPARAM(end < length ? end : length));
}

}  // namespace

// ---- number text ---------------------------------------------------------------------

int DecimalsOfScale(int32_t scale) {
    int n = 0;
    // Counts divisions by ten while the value exceeds 1: 100 gives 2, 10 gives 1, 50 gives 2, 1
    // and 0 give 0.
    for (int32_t s = scale; s > 1; s /= 10) ++n;
    return n;
}

// The result is in units of the scale's decimals: "12.5 mm" with scale 100 and '.' reads digits 1,
// 2, 5, pads one 0, and returns 1250.
int32_t ParseNumberText(const WCHAR* text, int32_t scale, WCHAR separator) {
    if (!text) return 0;
    const int decimals = DecimalsOfScale(scale);
    bool negative = false;
    const WCHAR* p = text;
    // Leading non-digits are skipped, and a '-' anywhere among them makes the number negative, so
    // "a-b3" reads as -3.
    for (; *p && !(*p >= '0' && *p <= '9'); ++p)
        if (*p == '-') negative = true;
    // Text without any digit reads as 0.
    if (!*p) return 0;
    // A number past what 32 bits hold reads as the largest they hold (the
    // smallest with a minus), never as what is left of it: the range
    // bounds it afterwards.
    constexpr int64_t kLargest = INT32_MAX;
    int64_t value = 0;
    auto add = [&](WCHAR digit) {
        value = value * 10 + (digit - '0');
        // Capping at INT32_MAX + 1 lets a huge negative number come out as INT32_MIN.
        if (value > kLargest + 1) value = kLargest + 1;
    };
    for (; *p >= '0' && *p <= '9'; ++p) add(*p);
    int typed = 0;
    // A separator counts only when the scale has decimals, and digits past the scale's decimals
    // are dropped: "1.239" at scale 100 reads 123.
    if (*p == separator && decimals > 0) {
        ++p;
        for (; typed < decimals && *p >= '0' && *p <= '9'; ++p, ++typed) add(*p);
    }
    // Missing decimals are padded, so "2" at scale 100 reads 200.
    for (; typed < decimals; ++typed) add('0');
    if (negative) return int32_t(-value);
    // The positive side is capped at INT32_MAX.
    return int32_t(value > kLargest ? kLargest : value);
}

int32_t ParseDisplayNumber(const WCHAR* text, int32_t scale, PrinterContext* ctx) {
    // Decimal-comma languages read ',' as the separator, all others '.'.
    return ParseNumberText(text, scale, core::IsDecimalCommaLanguage(ctx) ? WCHAR(',') : WCHAR('.'));
}

bool IsTypedLengthRefused(int32_t dots, int32_t integerPart, unsigned typeCode, bool signedAllowed, bool metric) {
    // With signed numbers allowed only the upper limits of the 16-bit types apply; otherwise any
    // negative dot count is refused as well.
    if (signedAllowed) {
        if (typeCode == core::kTypeS16 && dots > 32767) return true;
        if (typeCode == core::kTypeU16 && dots > 65535) return true;
    } else {
        if (dots < 0) return true;
        if (typeCode == core::kTypeS16 && dots > 32767) return true;
        if (typeCode == core::kTypeU16 && dots > 65535) return true;
    }
    // The integer part's magnitude is checked against the limit of the current unit, metric or
    // inch.
    const int32_t magnitude = integerPart < 0 ? -integerPart : integerPart;
    return magnitude > (metric ? kMaxMetricLengthInteger : kMaxInchLengthInteger);
}

namespace {
// Copies text, replacing every pair of characters from0 from1 by to0 to1.
void ReplacePairs(const WCHAR* in, WCHAR* out, int capacity, WCHAR from0, WCHAR from1, WCHAR to0, WCHAR to1) {
    // o stays below capacity - 1, keeping a slot for the terminator.
    int o = 0;
    for (const WCHAR* p = in; *p && o < capacity - 1; ++p) {
        if (p[0] == from0 && p[1] == from1) {
            // A pair that would not fit ends the copy instead of splitting it.
            if (o + 2 > capacity - 1) break;
            out[o++] = to0;
            out[o++] = to1;
            // Skips the pair's second character, which the loop step would otherwise copy.
            ++p;
        } else {
            out[o++] = *p;
        }
    }
    if (capacity > 0) out[o] = 0;
}
}  // namespace

void StoredToEditText(const WCHAR* stored, WCHAR* out, int capacity) {
    // Stored text keeps a backslash-n pair where a multi-line edit needs CR LF: "a\nb" shows as
    // "a", CR, LF, "b".
    ReplacePairs(stored, out, capacity, '\\', 'n', '\r', '\n');
}

void EditToStoredText(const WCHAR* shown, WCHAR* out, int capacity) {
    ReplacePairs(shown, out, capacity, '\r', '\n', '\\', 'n');
}

void EditTextKept(const WCHAR* text, int settingSize, WCHAR* out, int capacity) {
    if (!out || capacity <= 0) return;
    out[0] = 0;
    if (!text || settingSize <= 1) return;
    // The narrow buffer's capacity counts the terminator: settingSize bytes
    // hold settingSize - 1 bytes of text.
    char narrow[kTextChars * 2] = {};
    // The byte count is capped at the narrow buffer's size.
    const int room = settingSize < int(sizeof narrow) ? settingSize : int(sizeof narrow);
    // The ANSI round trip cuts the text to the bytes the setting holds, so the stored text counts
    // bytes rather than characters.
    core::WideToAnsi(narrow, text, room);
    core::AnsiToWide(out, narrow, capacity);
}

bool TrimSpaces(WCHAR* text) {
    // Only ' ' characters are trimmed: "  ab " becomes "ab" and returns true; text without edge
    // spaces returns false untouched.
    const int length = int(core::WideLength(text));
    int start = 0, end = length;
    while (start < end && text[start] == ' ') ++start;
    while (end > start && text[end - 1] == ' ') --end;
    if (start == 0 && end == length) return false;
    // memmove, since the kept characters and the destination overlap.
    std::memmove(text, text + start, size_t(end - start) * sizeof(WCHAR));
    text[end - start] = 0;
    return true;
}

// ---- the control's data ------------------------------------------------------------------

bool IsLengthControl(const ControlDescriptor* control) { return (control->flags & kCtlFlagLength) != 0; }

const NumericValueBlock* NumericBlockOf(const ControlDescriptor* control) {
    const core::FeatureNode* node = control->ruleNode;
    // Only the low byte of the node type is compared against the numeric type.
    if (!node || (node->type & 0xFF) != kTypeNumeric) return nullptr;
    return static_cast<const NumericValueBlock*>(node->optionData);
}

const StringValueBlock* StringBlockOf(const ControlDescriptor* control) {
    const core::FeatureNode* node = control->ruleNode;
    if (!node || (node->type & 0xFF) != kTypeString) return nullptr;
    return static_cast<const StringValueBlock*>(node->optionData);
}

const NumericValueBlock* RangeBlockOf(PrinterContext* ctx, const ControlDescriptor* control) {
    // The control's own numeric block comes first; otherwise the model's feature for the setting
    // id supplies the range.
    if (const NumericValueBlock* own = NumericBlockOf(control)) return own;
    if (!ctx || !ctx->modelImage || !control || !control->setting) return nullptr;
    const core::FeatureNode* shared = core::GetFeature(uint16_t(control->setting->id), ctx);
    if (!shared || (shared->type & 0xFF) != kTypeNumeric) return nullptr;
    return static_cast<const NumericValueBlock*>(shared->optionData);
}

const ScrollStepExtra* ScrollStepsOf(const ControlDescriptor* control) {
    const auto* extra = static_cast<const ScrollStepExtra*>(control->extraData);
    // Extra data counts as scroll steps only when its tag matches.
    return extra && extra->tag == kScrollStepTag ? extra : nullptr;
}

int32_t DisplayScale(PrinterContext* ctx, const ControlDescriptor* control) {
    // Lengths show one decimal in metric units (scale 10) and two in inches (scale 100); other
    // numbers take the block's fifth field, 0 without a block.
    if (IsLengthControl(control)) return core::IsMetricUnit(ctx) ? 10 : 100;
    const NumericValueBlock* block = NumericBlockOf(control);
    return block ? block->fifth : 0;
}

void FormatControlNumber(PrinterContext* ctx, ControlDescriptor* control, int32_t value, WCHAR* out,
                         int capacity) {
    const NumericValueBlock* block = NumericBlockOf(control);
    WCHAR unit[20];
    UnitText(ctx, block, unit);
    int32_t shown = value;
    if (IsLengthControl(control)) {
        // The range's ends rounded inward to the display unit's steps: the
        // largest length within the range shows as the last step inside it.
        shown = ToUserUnit(ctx, control, value);
        // Both ends start at the shown value, so the two tests below move nothing when the range
        // call leaves them as they are.
        int32_t minimum = shown, maximum = shown;
        core::GetCustomSizeRange(ctx, control, &minimum, &maximum);
        // A value is pulled to the rounded end only when its dot count still lies within the
        // block's range.
        if (block && shown > maximum && value <= block->maximum) shown = maximum;
        if (block && shown < minimum && value >= block->minimum) shown = minimum;
    }
    FormatNumberWithUnit(ctx, shown, DisplayScale(ctx, control), unit, out, capacity);
}

int32_t BoundToBlock(int32_t value, const NumericValueBlock* block) {
    // A block whose minimum exceeds its maximum leaves the value as it is.
    if (!block || block->minimum > block->maximum) return value;
    if (value < block->minimum) return block->minimum;
    if (value > block->maximum) return block->maximum;
    return value;
}

int32_t ScrollPositionAfter(int32_t position, WPARAM wParam, int32_t lineStep, int32_t pageStep, int32_t minimum,
                            int32_t maximum) {
    switch (LOWORD(wParam)) {
    case SB_LINELEFT: position -= lineStep; break;
    case SB_LINERIGHT: position += lineStep; break;
    case SB_PAGELEFT: position -= pageStep; break;
    case SB_PAGERIGHT: position += pageStep; break;
    // SB_LEFT and SB_RIGHT move by one here, not to the ends of the bar.
    case SB_LEFT: position -= 1; break;
    case SB_RIGHT: position += 1; break;
    case SB_THUMBPOSITION:
    // The thumb position is read from HIWORD as a signed 16-bit number, so negative ranges
    // survive.
    case SB_THUMBTRACK: position = int16_t(HIWORD(wParam)); break;
    default: break;
    }
    // Example: position 50, a line right of 5 and maximum 52 gives 52.
    if (position < minimum) position = minimum;
    if (position > maximum) position = maximum;
    return position;
}

int32_t SpinPositionAfter(int32_t position, WPARAM wParam, int32_t pageStep, int32_t minimum, int32_t maximum) {
    switch (LOWORD(wParam)) {
    // On this vertical spinner up raises the value and down lowers it.
    case SB_LINEUP: position += 1; break;
    case SB_LINEDOWN: position -= 1; break;
    case SB_PAGEUP: position += pageStep; break;
    case SB_PAGEDOWN: position -= pageStep; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: position = int16_t(HIWORD(wParam)); break;
    default: break;
    }
    if (position < minimum) position = minimum;
    if (position > maximum) position = maximum;
    return position;
}

// ---- text edit (61, 62) ----------------------------------------------------------------

LRESULT CtlEditInit(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control) {
    (void)ctx;
    // A control without a setting gets no text limit.
    if (!control->setting) return 0;
    HWND edit = WindowOf(control);
    if (control->ruleNode) {
        const StringValueBlock* block = StringBlockOf(control);
        // A rule node that is not a string node leaves the edit without a limit.
        if (!block) return 0;
        int limit = block->length;
        // The 260 cap applies only with the control's limit flag set.
        if (limit > 260 && (control->flags & kCtlFlagTextLimit260)) limit = 260;
        SendMessageW(edit, EM_LIMITTEXT, WPARAM(limit < 0 ? 0 : limit), 0);
        // The password character is sent only when the edit does not already use '*'.
        if (uint16_t(block->display) == kDisplayPassword && SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0) != '*')
            SendMessageW(edit, EM_SETPASSWORDCHAR, '*', 0);
        return 0;
    }
    const unsigned size = core::SettingSizeOf(control->setting->typeWord);
    const unsigned type = TypeCodeOf(control);
    // Wide types count two bytes per character, both minus the terminator: 64 bytes give 31 wide
    // or 63 narrow characters.
    const int limit = (type == 8 || type == core::kTypeTextWide) ? int(size / 2) - 1 : int(size) - 1;
    SendMessageW(edit, EM_LIMITTEXT, WPARAM(limit < 0 ? 0 : limit), 0);
    return 0;
}

void CtlEditRefresh(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control) {
    const auto* extra = static_cast<const uint16_t*>(control->extraData);
    // Extra data starting with the choice-refusal tag leaves the edit untouched.
    if (extra && *extra == kChoiceRefusalTag) return;
    EngineState* state = EngineStateOf(ctx);
    if (!control->setting || !state) return;
    HWND edit = WindowOf(control);
    // The engine state's scratch buffer holds the text between reading and converting.
    WCHAR* text = state->scratchText;
    text[0] = 0;
    if (HasStorage(control)) {
        ReadSettingText(ctx, control, text);
    } else {
        // Without storage the edit's own text is the source, so the refresh only re-converts it.
        GetWindowTextW(edit, text, kTextChars);
    }
    WCHAR shown[kTextChars];
    if (GetWindowLongPtrW(edit, GWL_STYLE) & ES_MULTILINE) {
        StoredToEditText(text, shown, kTextChars);
    } else {
        CopyText(shown, text, kTextChars);
    }
    WCHAR current[kTextChars] = {};
    GetWindowTextW(edit, current, kTextChars);
    // Writing only a text that differs keeps an unchanged edit from losing its caret and from
    // sending a fresh change notification.
    if (!core::SameText(current, shown)) ReplaceEditText(edit, shown);
}

LRESULT CtlEditCommand(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control, WPARAM wParam, LPARAM) {
    // Without storage no typed text reaches a setting.
    if (!HasStorage(control)) return 0;
    HWND edit = WindowOf(control);
    const bool multiLine = (GetWindowLongPtrW(edit, GWL_STYLE) & ES_MULTILINE) != 0;
    const UINT code = HIWORD(wParam);
    const int size = int(core::SettingSizeOf(control->setting->typeWord));
    WCHAR read[kTextChars] = {};
    WCHAR text[kTextChars] = {};
    if (code == kNotifyKillFocus) {
        // On losing focus at most the setting's size in characters is read.
        const int room = size + 1 < kTextChars ? size + 1 : kTextChars;
        GetWindowTextW(edit, read, room);
        if (multiLine) {
            EditToStoredText(read, text, kTextChars);
        } else {
            CopyText(text, read, kTextChars);
        }
        // Trimmed text is written to both the setting and the edit, and only when a space was
        // removed; the keep-spaces flag disables trimming.
        if (!(control->flags & kCtlFlagKeepSpaces) && TrimSpaces(text)) {
            core::SetSettingText(ctx, control->setting, text);
            SetWindowTextW(edit, text);
        }
        return 0;
    }
    if (code == kNotifyChange || code == kNotifyUpdate) {
        GetWindowTextW(edit, read, kTextChars);
        if (multiLine) {
            EditToStoredText(read, text, kTextChars);
        } else {
            CopyText(text, read, kTextChars);
        }
        WCHAR kept[kTextChars] = {};
        // The text is cut to what the setting's bytes hold before the comparison, and written only
        // when it differs from the stored text.
        EditTextKept(text, size, kept, kTextChars);
        WCHAR stored[kTextChars] = {};
        ReadSettingText(ctx, control, stored);
        if (!core::SameText(stored, kept)) core::SetSettingText(ctx, control->setting, kept);
        return 1;
    }
    return 0;
}

// ---- numeric edit (63) -----------------------------------------------------------------------

LRESULT CtlNumberInit(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control) {
    SignedLengthMark mark(ctx, control);
    if (!control->setting) return 0;
    const NumericValueBlock* block = NumericBlockOf(control);
    WCHAR unit[20];
    UnitText(ctx, block, unit);
    // The limit is the block's first field plus the unit's length, 6 digits without a block: first
    // 5 and unit "mm" give 7.
    const int limit = (block ? block->first : 6) + int(core::WideLength(unit));
    SendMessageW(WindowOf(control), EM_LIMITTEXT, WPARAM(limit < 0 ? 0 : limit), 0);
    return 0;
}

void CtlNumberRefresh(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control) {
    SignedLengthMark mark(ctx, control);
    if (!control->setting) return;
    HWND edit = WindowOf(control);
    const bool length = IsLengthControl(control);
    const int32_t scale = DisplayScale(ctx, control);
    const NumericValueBlock* block = NumericBlockOf(control);
    WCHAR text[kTextChars] = {};
    GetWindowTextW(edit, text, kTextChars);
    bool empty = text[0] == 0;
    int32_t typed = ParseDisplayNumber(text, scale, ctx);
    if (length) {
        // Typed lengths compare in dots against the option value.
        typed = ToDots(ctx, typed);
        core::SettingDescriptor* unitSetting = core::FindSetting(ctx->settingTable, core::sid::rdmDspUnit);
        // A change mark on the display-unit setting counts as an empty edit, so the length is
        // rewritten in the new unit.
        if (unitSetting && (unitSetting->flags & core::kFlagChangeMark) == 1) empty = true;
    }
    // The value to show: a module's, else the control's option value.
    int32_t value = OptionValue(ctx, control);
    const int64_t answered = AskValue(ctx, control, core::kEventNumberToShow);
    // A module's number is in the display unit and becomes dots; 0 means no module answered.
    if (answered) value = ToDots(ctx, int32_t(answered));
    bool matching = false;
    if (length && !core::IsMetricUnit(ctx)) {
        // For inch lengths that a module says show hundredths, text matching the value at two
        // decimals stands as typed.
        if (AskValue(ctx, control, core::kEventShowsHundredths) != 0 &&
            ParseDisplayNumber(text, 100, ctx) == ToUserUnit(ctx, control, value))
            matching = true;
    }
    const bool focused = HasFocus(control);
    // The text being typed stands while the value kept is the typed number
    // within the range: it is bounded when the focus leaves the edit.
    const NumericValueBlock* range = RangeBlockOf(ctx, control);
    if (focused && !length && range && !empty && BoundToBlock(typed, range) == value) matching = true;
    const bool changed = (control->setting->flags & core::kFlagChangeMark) == 1;
    // Example: range 100 to 200, value 150, the user types "1": the command stored 100, so here
    // typed 1 bounds to 100 = value and the "1" stays while the focus is in the edit.
    const bool rewrite = (empty && !focused) || (changed && !focused) || (value != typed && !matching);
    if (!rewrite) return;
    WCHAR shown[kTextChars] = {};
    if (length && block) {
        if (empty) {
            // An emptied length edit whose value lies outside the block's range is bounded,
            // written without rules unless hidden, and shown.
            const int32_t bounded = value > block->maximum ? block->maximum : value < block->minimum ? block->minimum : value;
            if (bounded != value) {
                value = bounded;
                if (!RuleHidden(control)) WriteOption(ctx, control, value);
            }
        }
        FormatControlNumber(ctx, control, value, shown, kTextChars);
    } else if (block) {
        FormatControlNumber(ctx, control, value, shown, kTextChars);
    } else {
        // Without a block the number shows at scale 0 and without a unit.
        FormatNumberWithUnit(ctx, length ? ToUserUnit(ctx, control, value) : value, 0, TEXT(""), shown, kTextChars);
    }
    if (!core::SameText(text, shown)) ReplaceEditText(edit, shown);
}

LRESULT CtlNumericCommand(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control, WPARAM wParam, LPARAM) {
    SignedLengthMark mark(ctx, control);
    // Hidden controls and controls without a setting ignore typing.
    if (RuleHidden(control) || !control->setting) return 0;
    HWND edit = WindowOf(control);
    const NumericValueBlock* block = NumericBlockOf(control);
    const UINT code = HIWORD(wParam);
    if (code == kNotifyChange) {
        const unsigned type = TypeCodeOf(control);
        // Only setting type codes 1 to 6 take typed numbers; others ignore typing.
        if (type < 1 || type > 6) return 0;
        WCHAR text[kTextChars] = {};
        GetWindowTextW(edit, text, kTextChars);
        const bool length = IsLengthControl(control);
        const int32_t scale = block ? DisplayScale(ctx, control) : 0;
        // shownValue is in display units; for lengths value becomes dots.
        const int32_t shownValue = ParseDisplayNumber(text, scale, ctx);
        int32_t value = length ? ToDots(ctx, shownValue) : shownValue;
        if (length) {
            const bool metric = core::IsMetricUnit(ctx) != 0;
            // Parsed at scale 0, "1234.5" gives the integer part 1234 for the unit's limit.
            const int32_t integerPart = ParseDisplayNumber(text, 0, ctx);
            if (IsTypedLengthRefused(value, integerPart, type, AllowsNegativeNumbers(ctx) != 0, metric)) {
                // Removes the character just typed.
                SendMessageW(edit, WM_CHAR, 8, 0);
                return 0;
            }
        }
        // The setting never holds a number past the range (a 16-bit one
        // would keep what is left of it): the number typed is kept within
        // the range while the text stands as typed.
        if (!length) value = BoundToBlock(value, RangeBlockOf(ctx, control));
        const int32_t current = OptionValue(ctx, control);
        const int32_t currentShown = length ? ToUserUnit(ctx, control, current) : current;
        // Text whose number equals the current value in display units writes nothing, so "1.50"
        // after "1.5" leaves the setting alone.
        if (ParseDisplayNumber(text, DisplayScale(ctx, control), ctx) == currentShown) return 0;
        if (value == current) return 0;
        // The module hears the typed display number before the option writer stores the new value.
        AskValue(ctx, control, core::kEventNumberTyped, shownValue);
        WriteOption(ctx, control, value);
        return 1;
    }
    if (code == kNotifyUpdate && block) {
        WCHAR unit[20];
        UnitText(ctx, block, unit);
        WCHAR text[kTextChars] = {};
        GetWindowTextW(edit, text, kTextChars);
        const int textLength = int(core::WideLength(text)), unitLength = int(core::WideLength(unit));
        int limit = block->first;
        // The unit's length is added only while the text ends with the unit text.
        if (unitLength && textLength >= unitLength && core::SameText(text + textLength - unitLength, unit)) limit += unitLength;
        SendMessageW(edit, EM_LIMITTEXT, WPARAM(limit < 0 ? 0 : limit), 0);
    }
    return 0;
}

LRESULT CtlNumberMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                         WPARAM, LPARAM) {
    SignedLengthMark mark(ctx, control);
    // Only losing focus bounds and rewrites the number.
    if (message != WM_KILLFOCUS || !control->setting) return 0;
    HWND edit = WindowOf(control);
    const NumericValueBlock* block = NumericBlockOf(control);
    const bool length = IsLengthControl(control);
    const NumericValueBlock* range = RangeBlockOf(ctx, control);
    const int32_t current = OptionValue(ctx, control);
    // Without a range the current value stands and the edit is not read.
    int32_t typed = current;
    if (range) {
        WCHAR text[kTextChars] = {};
        GetWindowTextW(edit, text, kTextChars);
        if (length) {
            WCHAR formatted[kTextChars] = {};
            FormatControlNumber(ctx, control, current, formatted, kTextChars);
            // Text still equal to the formatted current value keeps the current dots without a
            // round trip through the display unit.
            if (!core::SameText(text, formatted)) typed = ToDots(ctx, ParseDisplayNumber(text, DisplayScale(ctx, control), ctx));
        } else {
            typed = ParseDisplayNumber(text, DisplayScale(ctx, control), ctx);
        }
    }
    // A value typed beyond the feature's range is brought to the nearer bound,
    // so that the edit shows the value the settings keep. The custom paper
    // size dialogs bound their lengths by the custom-size range below.
    const bool freeSizePage =
        page && (page->pageId == pid::kDialogFreeSize || page->pageId == pid::kDialogFreeSizeInput) && length;
    if (range && !freeSizePage) typed = BoundToBlock(typed, range);
    const int64_t inForce = AskValue(ctx, control, core::kEventNumberToShowAgain);
    // A module's number is in the display unit and becomes dots; without one the option value is
    // compared.
    const int32_t shown = inForce ? ToDots(ctx, int32_t(inForce)) : current;
    if (shown != typed) {
        // Modules that give their own number hear the new dot count before it is written.
        if (inForce) AskValue(ctx, control, core::kEventNumberDots, typed);
        WriteOption(ctx, control, typed);
    }
    // The control's rules run on the value now in force.
    ApplyControlValue(ctx, page, control, 0, 0);
    if (freeSizePage && block) {
        const int32_t value = OptionValue(ctx, control);
        const int32_t user = ToUserUnit(ctx, control, value);
        int32_t minimum = user, maximum = user;
        // The free-size lengths are checked in the display unit against the custom-size range and
        // written back in dots at the nearer end.
        core::GetCustomSizeRange(ctx, control, &minimum, &maximum);
        if (user < minimum || user > maximum) {
            const int32_t bound = ToDots(ctx, user < minimum ? minimum : maximum);
            AskValue(ctx, control, core::kEventNumberDots, bound);
            WriteOption(ctx, control, bound);
        }
    }
    if (range) {
        // The edit shows the number kept, not the one typed: a number past
        // the range, a length between two steps of the display unit and an
        // emptied edit all show what the setting holds, as the refresh would
        // show it. A module that keeps a length in its own unit (the custom
        // size in inches) gives the number to show.
        WCHAR text[kTextChars] = {}, kept[kTextChars] = {};
        GetWindowTextW(edit, text, kTextChars);
        const int64_t ownNumber = length ? AskValue(ctx, control, core::kEventNumberToShow) : 0;
        const int32_t value = ownNumber ? ToDots(ctx, int32_t(ownNumber)) : OptionValue(ctx, control);
        FormatControlNumber(ctx, control, value, kept, kTextChars);
        if (!core::SameText(text, kept)) SetWindowTextW(edit, kept);
    }
    // The edit is repainted whether or not its text changed.
    InvalidateRect(edit, nullptr, TRUE);
    return 0;
}

// ---- spinners (23, 81) --------------------------------------------------------------------------

LRESULT CtlSpinInit(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    const NumericValueBlock* block = RangeBlockOf(ctx, control);
    // Without any range block the spinner spans -100 to 100.
    int32_t minimum = block ? block->minimum : -100;
    int32_t maximum = block ? block->maximum : 100;
    // Length spinners take the custom-size range instead.
    if (IsLengthControl(control)) core::GetCustomSizeRange(ctx, control, &minimum, &maximum);
    core::SpinRangeEvent range{control, 0, 0, 0};
    core::DispatchModuleEvent(ctx, core::kEventSpinRange, &range);
    // Only a module answer with flag 1 replaces the range.
    if (range.flag == 1) {
        maximum = int32_t(range.maximum);
        minimum = int32_t(range.minimum);
    }
    SendMessageW(WindowOf(control), SBM_SETRANGE, WPARAM(minimum), LPARAM(maximum));
    // The refresh sets the position the new range allows.
    RefreshControl(ctx, page, control);
    return 0;
}

void CtlSpinRefresh(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control) {
    HWND bar = WindowOf(control);
    int32_t position = OptionValue(ctx, control);
    if (IsLengthControl(control)) {
        INT oldMinimum = 0, oldMaximum = 0;
        SendMessageW(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&oldMinimum), reinterpret_cast<LPARAM>(&oldMaximum));
        int32_t minimum = oldMinimum, maximum = oldMaximum;
        core::GetCustomSizeRange(ctx, control, &minimum, &maximum);
        // The range is reset only when the custom-size range changed since the last refresh.
        if (minimum != oldMinimum || maximum != oldMaximum)
            SendMessageW(bar, SBM_SETRANGE, WPARAM(minimum), LPARAM(maximum));
        position = ToUserUnit(ctx, control, position);
    }
    SendMessageW(bar, SBM_SETPOS, WPARAM(position), TRUE);
    // The refresh only disables the bar; it never re-enables it.
    if (IsControlDisabled(control) && IsWindowEnabled(bar)) EnableWindow(bar, FALSE);
}

LRESULT CtlSpinMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                       WPARAM wParam, LPARAM lParam) {
    HWND bar = WindowOf(control);
    // Only vertical scrolls from this control's own bar are handled, and not while the control is
    // disabled.
    if (message != WM_VSCROLL || reinterpret_cast<HWND>(lParam) != bar || IsControlDisabled(control)) return 0;
    const ScrollStepExtra* steps = ScrollStepsOf(control);
    // Without a thumb picture the page step is 0, so page clicks leave the position unchanged.
    const int32_t pageStep = steps && steps->thumbPicture ? steps->pageStep : 0;
    INT minimum = 0, maximum = 0;
    SendMessageW(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&minimum), reinterpret_cast<LPARAM>(&maximum));
    const int32_t position = int32_t(SendMessageW(bar, SBM_GETPOS, 0, 0));
    int32_t value = SpinPositionAfter(position, wParam, pageStep, minimum, maximum);
    SendMessageW(bar, SBM_SETPOS, WPARAM(value), TRUE);
    if (IsLengthControl(control)) {
        // The module hears the position in the display unit, then the value is converted to dots.
        AskValue(ctx, control, core::kEventSpinMoved, value);
        value = ToDots(ctx, value);
    }
    // The spinner writes through the option writer, without running the control's rules.
    WriteOption(ctx, control, value);
    HWND dialog = page ? page->window : GetParent(bar);
    // The companion control, usually the number edit next to the spinner, is asked to repaint.
    if (HWND companion = GetDlgItem(dialog, control->companionId)) PostMessageW(companion, WM_PAINT, 0, 0);
    // The sheet holding the dialog is told that its page changed.
    SendMessageW(GetParent(dialog), PSM_CHANGED, reinterpret_cast<WPARAM>(dialog), 0);
    return 1;
}

// ---- scroll bars (82, 84) ---------------------------------------------------------------------------

LRESULT CtlScrollInit(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control) {
    if (!control->setting) return 0;
    HWND bar = WindowOf(control);
    const NumericValueBlock* block = NumericBlockOf(control);
    // A bar the model does not describe itself spans its setting's range
    // without a page, so that every number of it has a place on the bar.
    const NumericValueBlock* range = RangeBlockOf(ctx, control);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE;
    info.nMin = range ? range->minimum : 0;
    info.nMax = range ? range->maximum : 200;
    // Example: no block and no range give 0 to 200 with a page of 20; a range without the
    // control's own block gives no page.
    info.nPage = UINT(block ? block->sixth : range ? 0 : 20);
    SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
    SendMessageW(bar, kSbmEnableArrows, kEsbEnableBoth, 0);
    if (control->kind == kKindOwnerScroll) {
        // The owner-painted bar is drawn without the visual style.
        if (HMODULE theme = LoadLibraryW(TEXT("UxTheme.DLL"))) {
            using SetThemeProc = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
            auto setTheme = core::LibraryProc<SetThemeProc>(theme, "SetWindowTheme");
            // UxTheme is loaded at run time and freed right after; a system without it or without
            // SetWindowTheme leaves the bar themed.
            if (setTheme) setTheme(bar, TEXT(" "), TEXT(" "));
            FreeLibrary(theme);
        }
    }
    return 1;
}

void CtlScrollRefresh(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control) {
    HWND bar = WindowOf(control);
    SendMessageW(bar, SBM_SETPOS, WPARAM(OptionValue(ctx, control)), TRUE);
    if (IsControlDisabled(control) && IsWindowEnabled(bar)) EnableWindow(bar, FALSE);
}

void CtlScrollRefreshReversible(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control) {
    HWND bar = WindowOf(control);
    const bool mirrored = IsScrollBarMirrored(ctx, control);
    INT minimum = 0, maximum = 0;
    SendMessageW(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&minimum), reinterpret_cast<LPARAM>(&maximum));
    const int32_t value = OptionValue(ctx, control);
    // A mirrored bar places value v at maximum - v: maximum 100 and value 30 put the thumb at 70.
    int32_t position = mirrored ? maximum - value : value;
    if (position < minimum) position = minimum;
    if (position > maximum) position = maximum;
    SendMessageW(bar, SBM_SETPOS, WPARAM(position), TRUE);
    // The control is disabled on each refresh while it stays disabled; nothing here enables it.
    if (IsControlDisabled(control)) EnableWindow(bar, FALSE);
    if (mirrored) {
        DrawOwnerScrollBarMirrored(ctx, control, nullptr);
    } else {
        DrawOwnerScrollBar(ctx, control, nullptr);
    }
}

LRESULT CtlScrollMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                         WPARAM wParam, LPARAM lParam) {
    HWND bar = WindowOf(control);
    if (message == WM_HSCROLL) {
        if (reinterpret_cast<HWND>(lParam) != bar || IsControlDisabled(control)) return 0;
        // The bar moves 1 per line and 10 per page unless its thumb picture brings its own steps.
        int32_t lineStep = 1, pageStep = 10;
        if (const ScrollStepExtra* steps = ScrollStepsOf(control); steps && steps->thumbPicture) {
            lineStep = steps->lineStep;
            pageStep = steps->pageStep;
        }
        INT minimum = 0, maximum = 0;
        SendMessageW(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&minimum), reinterpret_cast<LPARAM>(&maximum));
        const int32_t position = int32_t(SendMessageW(bar, SBM_GETPOS, 0, 0));
        const int32_t next = ScrollPositionAfter(position, wParam, lineStep, pageStep, minimum, maximum);
        // A mirrored bar turns the position back into the value before it is stored.
        const int32_t value = IsScrollBarMirrored(ctx, control) ? maximum - next : next;
        // The value goes in with its rules; the page refresh shows it (or the
        // value a rollback restored) on the bar.
        ChangeControlValue(ctx, page, control, uint32_t(value));
        // Passing 0 refreshes the page's controls after the change.
        RefreshPage(ctx, page, 0);
        return 1;
    }
    if (message == WM_CTLCOLORSCROLLBAR && control->kind == kKindOwnerScroll) {
        const ScrollStepExtra* steps = ScrollStepsOf(control);
        if (!steps || !steps->thumbPicture || !page || !page->window) return 0;
        // The null brush goes back through the page's DWLP_MSGRESULT, so the system paints no
        // background under the owner-drawn bar.
        SetWindowLongPtrW(page->window, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(GetStockObject(NULL_BRUSH)));
        return 1;
    }
    if (message == WM_LBUTTONDOWN && control->kind == kKindOwnerScroll && page && !page->window) {
        // The press on an arrow (the subclass procedure passes a page record
        // whose window is empty as the holder): a pressed face with the
        // arrow's sign is laid over the arrow while the bar's own procedure
        // tracks the press; the holder's window keeps the popup for the
        // caller to destroy afterwards.
        RECT client{};
        GetClientRect(bar, &client);
        const int arrow = ArrowWidth(client);
        const int x = int16_t(LOWORD(lParam));
        const bool onLeft = x < client.left + arrow;
        const bool onRight = x >= client.right - arrow;
        // A press on the track or thumb is left to the bar's own procedure.
        if (!onLeft && !onRight) return 0;
        POINT origin{onLeft ? client.left : client.right - arrow, client.top};
        ClientToScreen(bar, &origin);
        const int height = int(client.bottom - client.top);
        // The popup lies over the pressed arrow in screen coordinates, owned by the bar's parent.
        HWND popup = CreateWindowExW(0, TEXT("STATIC"), TEXT(""), WS_POPUP, int(origin.x), int(origin.y), arrow,
                                     height, GetParent(bar), nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!popup) return 0;
        ShowWindow(popup, SW_SHOWNOACTIVATE);
        if (HDC dc = GetDC(popup)) {
            RECT face{0, 0, arrow, height};
            DrawScrollFace(dc, face, true, true);
            // The right arrow shows plus and the left minus; a mirrored bar swaps them.
            const bool plus = onRight != IsScrollBarMirrored(ctx, control);
            HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
            DrawSign(dc, RECT{4, 0, arrow - 4, height}, plus, black);
            ReleaseDC(popup, dc);
        }
        // Validating the popup keeps its own paint from erasing the drawn face.
        ValidateRect(popup, nullptr);
        page->window = popup;
        return 0;
    }
    return 0;
}

int GetScrollArrowSize() { return GetSystemMetrics(SM_CXHSCROLL); }

bool IsScrollBarMirrored(PrinterContext* ctx, ControlDescriptor* control) {
    ControlEventRecord r{control, 0, 0, 0};
    core::DispatchModuleEvent(ctx, kEventMirroredBar, &r);
    // A module that does not answer leaves first at 0, so the bar is not mirrored.
    return r.first != 0;
}

bool OwnerScrollLayout(RECT client, int arrow, int32_t position, int32_t minimum, int32_t maximum,
                       OwnerScrollGeometry* out) {
    const int64_t range = int64_t(maximum) - minimum;
    // An empty or inverted range lays out nothing and returns false.
    if (range <= 0) return false;
    const int width = int(client.right - client.left);
    // The arrows are clamped to half the bar and to at least 0.
    if (arrow > width / 2) arrow = width / 2;
    if (arrow < 0) arrow = 0;
    out->left = RECT{client.left, client.top, client.left + arrow, client.bottom};
    out->right = RECT{client.right - arrow, client.top, client.right, client.bottom};
    out->track = RECT{out->left.right, client.top, out->right.left, client.bottom};
    const int64_t trackWidth = int64_t(out->track.right) - out->track.left;
    int64_t p = position;
    if (p < minimum) p = minimum;
    if (p > maximum) p = maximum;
    // The thumb is as wide as an arrow, so it travels the track minus one arrow width.
    const int64_t travel = trackWidth > arrow ? trackWidth - arrow : 0;
    // Example: client 0 to 100, arrow 17, range 0 to 200, position 100: track 17 to 83, travel 49,
    // thumb left 17 + 49 x 100 / 200 = 41.
    const LONG thumbLeft = LONG(out->left.right + travel * (p - minimum) / range);
    out->thumb = RECT{thumbLeft, client.top, thumbLeft + arrow, client.bottom};
    return true;
}

namespace {

// The bar's thumb picture in its track: at the picture's own size from the
// track's top-left corner, cut to the track, through a picture composition
// drawn straight into dc. False when the picture cannot be loaded.
bool DrawTrackPicture(PrinterContext* ctx, ControlDescriptor* control, HDC dc, const RECT& track, uint16_t picture) {
    EngineState* wa = EngineStateOf(ctx);
    PackedDib dib;
    if (!wa || !LoadPictureResource(ctx, picture, &dib)) return false;
    // A negative height marks a top-down picture; only its magnitude sizes the area.
    const LONG height = dib.header->biHeight < 0 ? -dib.header->biHeight : dib.header->biHeight;
    const RECT at{track.left, track.top, track.left + dib.header->biWidth, track.top + height};
    // The device context's state and the engine's paint DC are both put back after drawing, so
    // clip and target do not leak to later painting.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, track.left, track.top, track.right, track.bottom);
    HDC kept = wa->paintDc;
    wa->paintDc = dc;
    // The picture is drawn inside its own composition, started and ended around the one picture.
    BeginPictureComposition(ctx);
    DrawPagePicture(ctx, nullptr, control, dc, &at, 0, 0, PictureByNumber(picture), kPictureBase, 0);
    EndPictureComposition(ctx, nullptr, &at);
    wa->paintDc = kept;
    RestoreDC(dc, saved);
    return true;
}

void DrawOwnerBar(PrinterContext* ctx, ControlDescriptor* control, HDC given, bool mirrored) {
    HWND bar = WindowOf(control);
    RECT client{};
    if (!bar || !GetClientRect(bar, &client)) return;
    INT minimum = 0, maximum = 0;
    SendMessageW(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&minimum), reinterpret_cast<LPARAM>(&maximum));
    const int32_t position = int32_t(SendMessageW(bar, SBM_GETPOS, 0, 0));
    OwnerScrollGeometry g{};
    // A bar whose range lays out nothing is not drawn.
    if (!OwnerScrollLayout(client, ArrowWidth(client), position, minimum, maximum, &g)) return;
    // A context the caller passed in is used and left to the caller; one fetched here is released
    // at the end.
    HDC dc = given ? given : GetDC(bar);
    if (!dc) return;
    // The track: the plain scroll-bar colour first (a moved thumb leaves
    // nothing behind, and a picture smaller than the track shows it around
    // itself), then the bar's picture unless the display has a palette of
    // 256 colours, which the picture's colours would not survive.
    FillRect(dc, &g.track, GetSysColorBrush(COLOR_SCROLLBAR));
    const ScrollStepExtra* steps = ScrollStepsOf(control);
    if (steps && steps->thumbPicture && !IsPaletteDisplay())
        DrawTrackPicture(ctx, control, dc, g.track, steps->thumbPicture);
    DrawScrollFace(dc, g.left, false, false);
    DrawScrollFace(dc, g.right, false, false);
    const bool focused = GetFocus() == bar;
    // The thumb shows pressed and with a focus rectangle while the bar has the focus.
    DrawScrollFace(dc, g.thumb, focused, focused);
    HBRUSH ink = GetSysColorBrush(COLOR_MENUTEXT);
    // Left minus and right plus, swapped on a mirrored bar; each sign is inset 3 pixels left and 4
    // right within its arrow.
    DrawSign(dc, RECT{g.left.left + 3, g.left.top, g.left.right - 4, g.left.bottom}, mirrored, ink);
    DrawSign(dc, RECT{g.right.left + 3, g.right.top, g.right.right - 4, g.right.bottom}, !mirrored, ink);
    if (!given) ReleaseDC(bar, dc);
}

}  // namespace

void DrawOwnerScrollBar(PrinterContext* ctx, ControlDescriptor* control, HDC dc) {
    DrawOwnerBar(ctx, control, dc, false);
}

void DrawOwnerScrollBarMirrored(PrinterContext* ctx, ControlDescriptor* control, HDC dc) {
    DrawOwnerBar(ctx, control, dc, true);
}

// ---- trackbar (85) -------------------------------------------------------------------------------

LRESULT CtlTrackbarInit(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control) {
    if (!control->setting) return 0;
    HWND bar = WindowOf(control);
    const NumericValueBlock* block = RangeBlockOf(ctx, control);
    const WORD minimum = WORD(block ? block->minimum : 0);
    const WORD maximum = WORD(block ? block->maximum : 200);
    // TBM_SETRANGE takes the minimum in the low word and the maximum in the high word of lParam.
    SendMessageW(bar, TBM_SETRANGE, FALSE, LPARAM(uint32_t(minimum) | uint32_t(maximum) << 16));
    // TRUE redraws the trackbar at the new position.
    SendMessageW(bar, TBM_SETPOS, TRUE, LPARAM(OptionValue(ctx, control)));
    return 1;
}

void CtlTrackbarRefresh(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control) {
    SendMessageW(WindowOf(control), TBM_SETPOS, TRUE, LPARAM(OptionValue(ctx, control)));
}

LRESULT CtlTrackbarMessage(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control, UINT message, WPARAM,
                           LPARAM lParam) {
    if (message != WM_HSCROLL || reinterpret_cast<HWND>(lParam) != WindowOf(control)) return 0;
    // The trackbar's position is written through the option writer without running the control's
    // rules.
    WriteOption(ctx, control, int32_t(SendMessageW(WindowOf(control), TBM_GETPOS, 0, 0)));
    return 1;
}

}  // namespace ui
