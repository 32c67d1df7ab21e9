// List boxes, combo boxes, the owner-drawn lists and combo, the check list
// and the preset list.
#include <cstring>
#include <memory>

#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "ui64/engine/choice_kinds.h"
#include "ui64/engine/control_hints.h"
#include "ui64/engine/choice_shared.h"
#include "ui64/engine/pictures.h"
#include "ui64/engine/control_state.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/page_refresh.h"
#include "ui64/engine/value_change.h"

namespace ui {

using namespace choice;

namespace {

// Both list boxes and combo boxes report a selection change with code 1 in HIWORD(wParam), so the
// list, combo and preset handlers can share this one constant.
inline constexpr UINT kNotifySelChange = 1;  // LBN_SELCHANGE and CBN_SELCHANGE
inline constexpr UINT kNotifyCloseUp = 8;    // CBN_CLOSEUP
// CtlComboCommand sends this module event only when a selection really moved the control's value,
// and it passes the control descriptor as the event's argument.
inline constexpr uint32_t kEventComboChangedByRules = 67;

// Messages of a list box and of a combo box that the choice handlers use.
struct ItemMessages {
    // Each field names one role, so FillItems, FindValueItem, SelectValueItem and ReadItemText can
    // serve both control kinds. For example, m.getSel is LB_GETCURSEL for a list and CB_GETCURSEL
    // for a combo.
    UINT reset, add, setData, getData, getSel, setSel, count, textLength, text;
};
// Aggregate initialisation fills the fields by position, so each entry must keep the order of the
// ItemMessages fields; a swapped pair would send, say, a count message where a text message is
// expected.
constexpr ItemMessages kListMessages{LB_RESETCONTENT, LB_ADDSTRING, LB_SETITEMDATA, LB_GETITEMDATA, LB_GETCURSEL,
                                     LB_SETCURSEL,    LB_GETCOUNT,  LB_GETTEXTLEN,  LB_GETTEXT};
// The combo uses CB_GETLBTEXTLEN and CB_GETLBTEXT, which read the items of its drop-down list by
// index rather than the text of its edit field.
constexpr ItemMessages kComboMessages{CB_RESETCONTENT, CB_ADDSTRING, CB_SETITEMDATA,  CB_GETITEMDATA, CB_GETCURSEL,
                                      CB_SETCURSEL,    CB_GETCOUNT,  CB_GETLBTEXTLEN, CB_GETLBTEXT};

// The first item whose data matches the control's value, or -1. When no item
// holds that option, the first item whose option stores the same value: the
// options of a two-orientation setting come in pairs that share their stored
// value, and a list of the one orientation's options shows the value of the
// other orientation (a landscape page) on the item of its pair.
int FindValueItem(PrinterContext* ctx, const ItemMessages& m, ControlDescriptor* control, SettingWord value) {
    HWND window = WindowOf(control);
    // If the count message fails and returns a negative value, neither loop runs and the result is
    // -1.
    const int count = int(SendMessageW(window, m.count, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SameValue(control, value, SendMessageW(window, m.getData, WPARAM(i), 0))) return i;
    const core::SettingDescriptor* d = control->setting;
    // Without a context or a setting descriptor there is no option map to look up, so only an
    // exact match can be found.
    if (!ctx || !d) return -1;
    const uint32_t stored = core::OptionToStoredValue(ctx, d, uint32_t(value));
    if (stored == uint32_t(value)) return -1;  // not an option of the setting's map
    for (int i = 0; i < count; ++i) {
        // Every item's data goes through the same map. For example, if the value maps to stored 5
        // and item 2 holds an option that also maps to 5, the result is 2, unless an earlier item
        // matches first.
        const uint32_t option = uint32_t(SendMessageW(window, m.getData, WPARAM(i), 0));
        if (core::OptionToStoredValue(ctx, d, option) == stored) return i;
    }
    return -1;
}

// Every shown option: its text (or an empty text) with the value as data.
void FillItems(PrinterContext* ctx, const ItemMessages& m, ControlDescriptor* control, bool withText, int limit) {
    HWND window = WindowOf(control);
    // The control is emptied first, so filling it again replaces its items instead of adding
    // duplicates.
    SendMessageW(window, m.reset, 0, 0);
    WCHAR text[kTextChars];
    ForEachOption(ctx, control->ruleNode, [&](const ChoiceOption& option) {
        // The cap counts items already in the control, not options visited. With a limit of 3,
        // every option after the third shown one gets false. The list and combo pass -1, which
        // means no cap.
        if (limit >= 0 && int(SendMessageW(window, m.count, 0, 0)) >= limit) return false;
        if (!option.shown) return true;
        // The text is cleared for each option, so lists filled without text get empty strings; the
        // option value still travels as the item data.
        text[0] = 0;
        if (withText) LoadOptionText(ctx, option.value, text, kTextChars);
        const LRESULT index = SendMessageW(window, m.add, 0, reinterpret_cast<LPARAM>(text));
        // A negative index means the add failed, and then no data is set for that option.
        if (index >= 0) SendMessageW(window, m.setData, WPARAM(index), LPARAM(option.value));
        return true;
    });
}

// Selects the item of the value (only when another is selected); clears the
// selection when no item matches and clear is set.
void SelectValueItem(PrinterContext* ctx, const ItemMessages& m, ControlDescriptor* control, bool clear) {
    HWND window = WindowOf(control);
    const int item = FindValueItem(ctx, m, control, GetControlValue(ctx, control));
    if (item >= 0) {
        // The selection message is skipped when the matching item is already selected.
        if (int(SendMessageW(window, m.getSel, 0, 0)) != item) SendMessageW(window, m.setSel, WPARAM(item), 0);
    } else if (clear) {
        // Index -1 removes the selection in both list boxes and combo boxes.
        SendMessageW(window, m.setSel, WPARAM(-1), 0);
    }
}

// The text of item n into out (kTextChars); empty when it does not fit.
void ReadItemText(const ItemMessages& m, HWND window, int n, WCHAR* out) {
    out[0] = 0;
    const LRESULT length = SendMessageW(window, m.textLength, WPARAM(n), 0);
    // A length of kTextChars or more would not fit out with its terminator, so out stays empty.
    // LB_ERR and CB_ERR are negative and end here too.
    if (length < 0 || length >= kTextChars) return;
    // If the text message fails, out is cleared again so the caller never sees partial text.
    if (SendMessageW(window, m.text, WPARAM(n), reinterpret_cast<LPARAM>(out)) < 0) out[0] = 0;
}

// The dialog result of a colour message: the background brush.
LRESULT AnswerBrush(PageDescriptor* page, HBRUSH brush) {
    // The brush is stored as the page's message result. The return value of 1 tells the caller the
    // colour message was handled; with no page, nothing is stored.
    if (page) SetWindowLongPtrW(page->window, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(brush));
    return 1;
}

// Draws the item's text opaque and clipped at x, centred vertically.
void DrawItemText(const DRAWITEMSTRUCT* item, int x, const WCHAR* text, const SIZE& extent) {
    const RECT& r = item->rcItem;
    // The text is centred vertically: with top 10, bottom 30 and a text height of 14, y is 10 +
    // (20 - 14) / 2 = 13.
    const int y = r.top + ((r.bottom - r.top) - extent.cy) / 2;
    // ETO_OPAQUE fills the whole item rectangle with the DC's current background colour, so
    // callers set SetBkColor before calling this.
    ExtTextOutW(item->hDC, x, y, ETO_OPAQUE | ETO_CLIPPED, &r, text, UINT(core::WideLength(text)), nullptr);
}

// Grey text one item height in from the left and a picture in the square at
// the left (composed in the engine's paint DC for the call).
void DrawItemWithPicture(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control,
                         const DRAWITEMSTRUCT* item, const WCHAR* text, const SIZE& extent, uint32_t pictureId) {
    const RECT& r = item->rcItem;
    const int height = r.bottom - r.top;
    // The text starts one item height in from the left, leaving a square for the picture. With a
    // height of 16, the text begins at left + 16 and the square spans left to left + 16.
    DrawItemText(item, r.left + height, text, extent);
    RECT square{r.left, r.top, r.left + height, r.bottom};
    EngineState* state = EngineStateOf(ctx);
    // While paintDc equals the item's DC, DrawItemPicture takes its placing path
    // (PlacePagePicture) instead of drawing straight into the DC. It is cleared afterwards, so
    // later calls with other DCs draw directly.
    state->paintDc = item->hDC;
    DrawItemPicture(ctx, page, control, item->hDC, &square, pictureId, 1);
    state->paintDc = nullptr;
}

void DrawFocusIfAny(const DRAWITEMSTRUCT* item) {
    // DrawFocusRect inverts the pixels it covers, so a focus-change action draws the rectangle
    // when focus arrives and erases it when focus leaves.
    if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) {
        RECT r = item->rcItem;
        DrawFocusRect(item->hDC, &r);
    }
}

// For an action that only changes focus this is false, so the callers skip the item body and draw
// just the focus rectangle.
bool IsDrawOrSelect(const DRAWITEMSTRUCT* item) { return (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0; }

int BackColorIndex(const ControlDescriptor* control, const DRAWITEMSTRUCT* item) {
    // A disabled control takes the button-face colour even for its selected item.
    if (IsControlDisabled(control)) return COLOR_BTNFACE;
    return (item->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW;
}

// The text of an owner-drawn item in the colours of its state.
void DrawStateText(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, const DRAWITEMSTRUCT* item,
                   const WCHAR* text, bool withItemPicture) {
    SIZE extent{};
    GetTextExtentPoint32W(item->hDC, text, int(core::WideLength(text)), &extent);
    // The item data holds the option value, and only its low 16 bits are used.
    const uint16_t value = uint16_t(item->itemData);
    const ChoiceRefusalExtra* refusal = GetControlExtra<ChoiceRefusalExtra>(control);
    // A disabled choice is drawn in grey with the refusal picture only when the control refuses
    // disabled choices and has a picture for that. This grey text replaces the selected and normal
    // colours.
    if (IsChoiceDisabled(ctx, control->ruleNode, value) && refusal && refusal->refuse && refusal->pictureId) {
        SetTextColor(item->hDC, GetSysColor(COLOR_GRAYTEXT));
        DrawItemWithPicture(ctx, page, control, item, text, extent, refusal->pictureId);
        return;
    }
    // A disabled control takes precedence over a selected item, and a selected item over normal
    // text.
    const int color = IsControlDisabled(control)                 ? COLOR_GRAYTEXT
                      : (item->itemState & ODS_SELECTED) != 0 ? COLOR_HIGHLIGHTTEXT
                                                              : COLOR_WINDOWTEXT;
    SetTextColor(item->hDC, GetSysColor(color));
    // The item picture is looked up only when the caller asks for it. A picture id of 0 means
    // none, and the text is then drawn from the left edge.
    const uint16_t picture = withItemPicture ? GetItemPictureId(control, value) : 0;
    if (picture) DrawItemWithPicture(ctx, page, control, item, text, extent, picture);
    else DrawItemText(item, item->rcItem.left, text, extent);
}

const DRAWITEMSTRUCT* DrawItemOf(const ControlDescriptor* control, UINT message, LPARAM lParam) {
    // A shared page handler receives WM_DRAWITEM for every owner-drawn control on the page, so
    // only items whose CtlID matches this control are returned.
    if (message != WM_DRAWITEM || !lParam) return nullptr;
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    return item->CtlID == control->controlId ? item : nullptr;
}

// Setting ids of the check list's items (zero-ended); 0 past the end.
uint16_t CheckListSetting(const ControlDescriptor* control, int n) {
    // The extra data is an array of setting ids ended by 0. For ids {7, 9, 0}, n = 1 gives 9,
    // while n = 2 or a negative n gives 0.
    const auto* ids = static_cast<const uint16_t*>(control->extraData);
    if (!ids || n < 0) return 0;
    for (int i = 0; ids[i] != 0; ++i)
        if (i == n) return ids[i];
    return 0;
}


// The settings as they were before a preset preview: the settings buffer, its
// change marks and change word, kept apart from the settings history so a
// preview never drops a copy that an open dialog restores on Cancel.
class PreviewSnapshot {
public:
    // The constructor records the state and the destructor writes it back, so a preview's changes
    // last only as long as the snapshot's scope.
    explicit PreviewSnapshot(PrinterContext* ctx) : ctx_(ctx) {
        if (!ctx->devmode || !ctx->workArea) return;
        // If the allocation fails, buffer_ stays null: Taken() returns false, the destructor
        // restores nothing, and the caller skips the preview.
        buffer_.reset(new (std::nothrow) BYTE[core::kDevmodeWorkSize]);
        if (!buffer_) return;
        // The first kDevmodeWorkSize bytes of the devmode are copied; the destructor copies
        // exactly this size back.
        std::memcpy(buffer_.get(), ctx->devmode, core::kDevmodeWorkSize);
        changeWord_ = ctx->workArea->changeWord;
        dirty_ = ctx->workArea->dirty;
        table_ = core::SaveSettingTableState(ctx);
    }
    // Callers check this before changing settings, because only a taken snapshot undoes their
    // changes.
    bool Taken() const { return buffer_ != nullptr; }
    ~PreviewSnapshot() {
        if (!buffer_) return;
        std::memcpy(ctx_->devmode, buffer_.get(), core::kDevmodeWorkSize);
        ctx_->workArea->changeWord = changeWord_;
        ctx_->workArea->dirty = dirty_;
        core::RestoreSettingTableState(ctx_, table_);
    }
    // Copying is deleted, so each snapshot restores its state exactly once, in its own destructor.
    PreviewSnapshot(const PreviewSnapshot&) = delete;
    PreviewSnapshot& operator=(const PreviewSnapshot&) = delete;

private:
    // The context is kept so the destructor can write the saved state back into the same devmode
    // and work area.
    PrinterContext* ctx_;
    std::unique_ptr<BYTE[]> buffer_;
    uint32_t changeWord_ = 0;
    uint32_t dirty_ = 0;
    // This holds whatever SaveSettingTableState returned, and it is handed back unchanged to
    // RestoreSettingTableState.
    core::SettingTable* table_ = nullptr;
};

}  // namespace

void ReadPresetListString(PrinterContext* ctx, HWND list, int line, int field, WCHAR* out) {
    // ReadItemText leaves at most kTextChars - 1 characters. The 8 extra slots hold the longer
    // suffix, "Comment", with its terminator (7 + 1).
    WCHAR key[kTextChars + 8];
    ReadItemText(kListMessages, list, line, key);
    out[0] = 0;
    // An empty item text, whether the line is missing or too long, leaves out empty without
    // reading the ini file.
    if (!key[0]) return;
    // Field 1 selects the name and any other field the comment. For example, item text "Draft"
    // with field 1 reads key "DraftName" from the printer's section of the data ini, with an empty
    // default.
    const WCHAR* suffix = field == 1 ? TEXT("Name") : TEXT("Comment");
    const size_t n = core::WideLength(key);
    std::memcpy(key + n, suffix, (core::WideLength(suffix) + 1) * sizeof(WCHAR));
    core::IniReadString(core::GetPrinterSection(ctx), key, TEXT(""), out, kTextChars, core::GetDataIniPath(ctx));
}

// ---- list box --------------------------------------------------------------------------

LRESULT CtlListInit(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control) {
    // A list without a setting descriptor is left unfilled.
    if (!ctx || !control || !control->setting) return 0;
    // The items get their option texts and no cap.
    FillItems(ctx, kListMessages, control, true, -1);
    return 0;
}

void CtlListSelect(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control) {
    if (!ctx || !control || !control->setting) return;
    // The clearing flag is set, so a value that no item holds leaves the list with no selection.
    SelectValueItem(ctx, kListMessages, control, true);
}

LRESULT CtlListCommand(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam, LPARAM) {
    // Only selection changes are handled. Every other notification returns 0, as does a change to
    // the value already in force.
    if (!ctx || !control || HIWORD(wParam) != kNotifySelChange) return 0;
    HWND window = WindowOf(control);
    const LRESULT selected = SendMessageW(window, LB_GETCURSEL, 0, 0);
    if (selected < 0) return 0;
    const LRESULT chosen = SendMessageW(window, LB_GETITEMDATA, WPARAM(selected), 0);
    const SettingWord value = GetControlValue(ctx, control);
    if (SameValue(control, value, chosen)) return 0;
    if (RefuseDisabledChoice(ctx, page, control, uint16_t(chosen))) {
        // For a refused choice, the list goes back to the item of the current value. If none holds
        // it, index -1 clears the selection.
        const int item = FindValueItem(ctx, kListMessages, control, value);
        SendMessageW(window, LB_SETCURSEL, WPARAM(item), 0);
        return 1;
    }
    // The item data goes to the setting as a 16-bit option value; a return of 1 reports that the
    // change was handled.
    ChangeControlValue(ctx, page, control, uint16_t(chosen));
    return 1;
}

// ---- combo box -------------------------------------------------------------------------

LRESULT CtlComboFill(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    if (!ctx || !control || !control->setting) return 0;
    // The combo is filled first and then selected, because selecting looks up the value among the
    // items just added.
    FillItems(ctx, kComboMessages, control, true, -1);
    ComboSelectHandler(ctx, page, control);
    return 0;
}

void ComboSelectHandler(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control) {
    if (!ctx || !control || !control->setting) return;
    // The clearing flag is set, so a value without a matching item leaves the combo with no
    // selection.
    SelectValueItem(ctx, kComboMessages, control, true);
}

void CtlComboSelectOwner(PrinterContext* ctx, PageDescriptor*, ControlDescriptor* control) {
    if (!ctx || !control || !control->setting) return;
    // Only settings with the change-mark flag are reselected here.
    if ((control->setting->flags & core::kFlagChangeMark) == 0) return;
    // Without the clearing flag, an unmatched value keeps whatever item is shown.
    SelectValueItem(ctx, kComboMessages, control, false);
}

LRESULT CtlComboCommand(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
                        LPARAM) {
    if (ctx && page && control && HIWORD(wParam) == kNotifyCloseUp) {
        // The item hints belong to the open list: they go with it, so that
        // none is left over the controls the list covered, and the control
        // the pointer now finds under it shows none until the pointer moves.
        CloseControlHint(ctx, control->controlId, page->window);
        HoldHintsAtPointer(ctx);
        return 0;
    }
    if (!ctx || !page || !control || HIWORD(wParam) != kNotifySelChange) return 0;
    // Selection changes are ignored unless this page is the context's active dialog.
    if (ctx->activeDialogId != page->pageId) return 0;
    HWND window = WindowOf(control);
    const LRESULT selected = SendMessageW(window, CB_GETCURSEL, 0, 0);
    if (selected < 0) return 0;
    const LRESULT chosen = SendMessageW(window, CB_GETITEMDATA, WPARAM(selected), 0);
    const SettingWord before = GetControlValue(ctx, control);
    // Unlike the list box, the combo checks for a refusal before comparing with the current value.
    if (RefuseDisabledChoice(ctx, page, control, uint16_t(chosen))) {
        SendMessageW(window, CB_SETCURSEL, WPARAM(FindValueItem(ctx, kComboMessages, control, before)), 0);
        return 1;
    }
    if (SameValue(control, before, chosen)) {
        // Choosing the current value again still runs ApplyControlValue, with zero arguments.
        ApplyControlValue(ctx, page, control, 0, 0);
        return 1;
    }
    ChangeControlValue(ctx, page, control, uint16_t(chosen));
    // The value is read again after the change, because the change may leave it other than chosen;
    // the event goes out only when it differs from before.
    if (GetControlValue(ctx, control) != before) {
        // The print-type rules read the control itself from this event.
        core::DispatchModuleEvent(ctx, kEventComboChangedByRules, control);
    }
    return 1;
}

LRESULT CtlComboDrawItem(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message, WPARAM,
                         LPARAM lParam) {
    EngineState* state = EngineStateOf(ctx);
    if (!state || !control) return 0;
    const DRAWITEMSTRUCT* item = DrawItemOf(control, message, lParam);
    if (!item) return 0;
    if (IsDrawOrSelect(item)) {
        // The item text is read into the engine state's shared scratch buffer, not into a local
        // array.
        WCHAR* text = state->scratchText;
        text[0] = 0;
        HDC dc = item->hDC;
        // The old background colour is kept so it can be put back after the item is drawn.
        const COLORREF oldBack = SetBkColor(dc, GetSysColor(BackColorIndex(control, item)));
        HWND window = WindowOf(control);
        const bool selected = (item->itemState & ODS_SELECTED) != 0;
        // The hint is shown only for the selected item, and only while the drop-down list is open.
        if (selected && page && SendMessageW(window, CB_GETDROPPEDSTATE, 0, 0)) {
            RECT combo{};
            GetWindowRect(window, &combo);
            // The hint point sits at the combo's right edge, and its y is the item's top offset
            // added to the combo's screen bottom; for example, bottom 200 and top 32 give 232,
            // before the point is converted to the page's client coordinates.
            POINT at{combo.right, item->rcItem.top + combo.bottom};
            ScreenToClient(page->window, &at);
            ShowControlHint(ctx, control, page->window, at.x, at.y, int(item->itemID));
        }
        // An itemID of -1 (an empty combo) leaves the text empty, and only the background and
        // colours are drawn.
        if (int(item->itemID) >= 0) ReadItemText(kComboMessages, window, int(item->itemID), text);
        DrawStateText(ctx, page, control, item, text, true);
        SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
        SetBkColor(dc, oldBack);
    }
    // The focus rectangle is also handled for focus-only actions, which skipped the block above.
    DrawFocusIfAny(item);
    return 1;
}

// ---- owner-drawn lists -------------------------------------------------------------------

LRESULT CtlOwnerListInit(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    if (!ctx || !control || !control->ruleNode) return 0;
    // The items carry values but no text; their look comes from pictures or from reading their
    // text back while drawing.
    FillItems(ctx, kListMessages, control, false, -1);
    // CtlListSelect requires a setting descriptor, so an owner list with a rule node but no
    // setting is filled but not selected.
    CtlListSelect(ctx, page, control);
    return 0;
}

// A picture list (binding, page order, staple, punch, ...) shows its
// setting's choice: a setting that another control moved (the page order a
// chosen N-up kind takes along) is selected there too, not only when the
// list is filled. The other owner-drawn lists keep the selection their
// feature gives them (the line being edited in the preset maintenance, the
// chapter rows).
void CtlOwnerListSelect(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    // The selection is made only when the control has both a rule node and the picture-items flag.
    if (!ctx || !control || !control->ruleNode || !(control->flags & kCtlFlagPictureItems)) return;
    CtlListSelect(ctx, page, control);
}

LRESULT CtlOwnerListDraw(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message, WPARAM,
                         LPARAM lParam) {
    EngineState* state = EngineStateOf(ctx);
    if (!state || !control) return 0;
    if (message == WM_CTLCOLORLISTBOX) {
        if (reinterpret_cast<HWND>(lParam) != WindowOf(control)) return 0;
        if (control->kind != kKindPresetList && control->kind != kKindOwnerList) return 0;
        // A disabled control gets the locked brush, a preset list gets the preset brush, and other
        // owner lists get white; kinds besides these two return 0 above.
        HBRUSH brush = IsControlDisabled(control) ? state->lockedBrush
                       : control->kind == kKindPresetList ? state->presetBrush
                                                          : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        return AnswerBrush(page, brush);
    }
    const DRAWITEMSTRUCT* item = DrawItemOf(control, message, lParam);
    // Items with zero data, or an itemID of -1, are not drawn, and 0 is returned.
    if (!item || int(item->itemID) < 0 || !item->itemData) return 0;
    HDC dc = item->hDC;
    const COLORREF back = GetSysColor(BackColorIndex(control, item));
    // The background brush is made for each item and deleted right after the fill.
    HBRUSH brush = CreateSolidBrush(back);
    RECT r = item->rcItem;
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    const COLORREF oldText = GetTextColor(dc);
    const COLORREF oldBack = SetBkColor(dc, back);
    if (control->flags & kCtlFlagPictureItems) {
        // The background colour is published in the engine state for the picture code while the
        // item draws, then the previous value is put back.
        const uint32_t saved = state->itemBackColor;
        state->itemBackColor = back;
        DrawItemPicture(ctx, page, control, dc, &r, uint32_t(item->itemData), 9);
        state->itemBackColor = saved;
    } else {
        WCHAR text[kTextChars];
        // Owner lists without pictures show the text stored in the item itself, with no item
        // picture.
        ReadItemText(kListMessages, WindowOf(control), int(item->itemID), text);
        DrawStateText(ctx, page, control, item, text, false);
    }
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    DrawFocusIfAny(item);
    return 1;
}

LRESULT CtlCheckListMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                            WPARAM wParam, LPARAM lParam) {
    EngineState* state = EngineStateOf(ctx);
    if (!state || !control) return 0;
    HWND window = WindowOf(control);
    // A mouse-button release or the space key toggles the setting of the selected row. The toggled
    // setting becomes 1 when it was 0, and 0 for any other value, so 2 also turns into 0.
    if (message == WM_LBUTTONUP || (message == WM_CHAR && wParam == WPARAM(' '))) {
        const LRESULT selected = SendMessageW(window, LB_GETCURSEL, 0, 0);
        if (selected >= 0 && !IsControlDisabled(control)) {
            const uint16_t id = CheckListSetting(control, int(selected));
            if (id) core::SetSettingOptionValue(ctx, id, core::GetSettingOptionValue(ctx, id) == 0 ? 1 : 0);
        }
        // The whole list is repainted so every check picture shows the current setting values.
        InvalidateRect(window, nullptr, TRUE);
        // PSM_CHANGED tells the property sheet that this page has changed.
        if (page) SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
        return 0;
    }
    if (message == WM_CTLCOLORLISTBOX) {
        if (reinterpret_cast<HWND>(lParam) != window) return 0;
        return AnswerBrush(page, IsControlDisabled(control) ? state->lockedBrush
                                                         : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    const DRAWITEMSTRUCT* item = DrawItemOf(control, message, lParam);
    if (!item) return 0;
    // Only real items with non-zero data are drawn, and only for full-draw or selection actions.
    if (int(item->itemID) >= 0 && item->itemData && IsDrawOrSelect(item)) {
        HDC dc = item->hDC;
        const uint16_t value = uint16_t(item->itemData);
        const uint16_t id = CheckListSetting(control, int(item->itemID));
        // The check state comes from the row's own setting, not from the item's option value.
        const bool checked = id && core::GetSettingOptionValue(ctx, id) != 0;
        // A row is grey when the whole control is disabled or when its option is disabled by the
        // rules.
        const bool grey = IsControlDisabled(control) || IsChoiceDisabled(ctx, control->ruleNode, value);
        const uint16_t picture = grey ? (checked ? kPictureCheckedGrey : kPictureUncheckedGrey)
                                      : (checked ? kPictureChecked : kPictureUnchecked);
        const COLORREF oldBack = SetBkColor(dc, GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW));
        const COLORREF oldText = SetTextColor(dc, GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
        WCHAR text[kTextChars];
        LoadOptionText(ctx, value, text, kTextChars);
        SIZE extent{};
        GetTextExtentPoint32W(dc, text, int(core::WideLength(text)), &extent);
        // The text starts twice its height in from the left, which leaves room for the check
        // picture; with a text height of 16, that is 32 pixels.
        DrawItemText(item, item->rcItem.left + 2 * extent.cy, text, extent);
        RECT r = item->rcItem;
        DrawItemPicture(ctx, page, control, dc, &r, picture, 1);
        SetBkColor(dc, oldBack);
        SetTextColor(dc, oldText);
    }
    DrawFocusIfAny(item);
    return 1;
}

// ---- preset list -------------------------------------------------------------------------

LRESULT CtlPresetListInit(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    if (!ctx || !control || !control->setting) return 0;
    // The preset count caps how many shown options become items.
    FillItems(ctx, kListMessages, control, true, core::GetPresetCount(ctx));
    CtlListSelect(ctx, page, control);
    return 0;
}

LRESULT CtlPresetListCommand(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
                             LPARAM) {
    // Every path returns 1, including ignored notifications and an empty selection.
    if (!ctx || !control || !control->setting || HIWORD(wParam) != kNotifySelChange) return 1;
    HWND list = WindowOf(control);
    const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (selected < 0) return 1;
    WCHAR key[kTextChars];
    ReadItemText(kListMessages, list, int(selected), key);
    const LRESULT data = SendMessageW(list, LB_GETITEMDATA, WPARAM(selected), 0);
    core::CachePresetValues(ctx, key, core::PresetCacheMode::kFree);
    // The settings are pushed before the preset loads, so either branch below can pop back to this
    // state.
    core::PushSettingsHistory(ctx);
    RequestPresetLoad(ctx, -1, key);
    // The preset item's data becomes the value of the list's setting.
    core::WriteSettingOptionValue(ctx, control->setting, SettingWord(uint16_t(data)));
    if (ApplyControlValue(ctx, page, control, 0, 0)) {
        // An alert rolled the change back: the first preset instead.
        core::PopSettingsHistory(ctx, 1);
        // With 0xFFFFFFFF, MessageBeep plays the simple beep.
        MessageBeep(0xFFFFFFFF);
        // The first line's key is read into the same buffer and loaded in place of the chosen
        // preset.
        ReadItemText(kListMessages, list, 0, key);
        RequestPresetLoad(ctx, -1, key);
        const LRESULT first = SendMessageW(list, LB_GETITEMDATA, 0, 0);
        core::WriteSettingOptionValue(ctx, control->setting, SettingWord(uint16_t(first)));
        // The rule dialog is opened here only when either of the two hidden-function settings is
        // non-zero.
        if (core::GetSettingOptionValue(ctx, core::sid::rdmHiddenFunc13) ||
            core::GetSettingOptionValue(ctx, core::sid::rdmHiddenFunc14))
            OpenRuleDialog(ctx, page, control->ruleNode, control->kindParameter);
        // The list is reselected to match the value just written.
        CtlListSelect(ctx, page, control);
    } else {
        core::PopSettingsHistory(ctx, 0);
    }
    // The page is refreshed after either branch.
    RefreshPage(ctx, page, 1);
    return 1;
}

LRESULT CtlPresetListDraw(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message, WPARAM,
                          LPARAM lParam) {
    EngineState* w = EngineStateOf(ctx);
    if (!w || !control) return 0;
    const DRAWITEMSTRUCT* item = DrawItemOf(control, message, lParam);
    if (!item) return 0;
    if (int(item->itemID) >= 0 && IsDrawOrSelect(item)) {
        HWND list = WindowOf(control);
        // Everything the preset load changes is undone when the snapshot leaves scope at the end
        // of this block, after the item is drawn. Without a snapshot, the item is drawn with the
        // current settings.
        PreviewSnapshot snapshot(ctx);
        if (snapshot.Taken()) {
            WCHAR key[kTextChars];
            ReadItemText(kListMessages, list, int(item->itemID), key);
            // These five settings (source, media type, output tray and both colour settings) are
            // kept; kept[5] below must hold the same count.
            static constexpr uint16_t kKept[] = {core::sid::dmDefaultSource, core::sid::rdmMediaType,
                                                 core::sid::rdmOutputTrayID, core::sid::dmColor, core::sid::rdmColor};
            SettingWord kept[5];
            for (int i = 0; i < 5; ++i) kept[i] = core::GetSettingOptionValue(ctx, kKept[i]);
            core::LoadPresetByKey(ctx, key);
            // The highlighted entry shows the trays, media and colour chosen now.
            if (item->itemAction != ODA_SELECT && (item->itemState & ODS_SELECTED))
                for (int i = 0; i < 5; ++i) core::SetSettingOptionValue(ctx, kKept[i], kept[i]);
            // No page: the rules' dialog never opens while a list item paints.
            OpenRuleDialog(ctx, nullptr, control->ruleNode, control->kindParameter);
        }
        // Items with zero data are not drawn, but the preset was still loaded and restored above.
        if (item->itemData) {
            HDC dc = item->hDC;
            const uint32_t savedBack = w->itemBackColor;
            // -1 marks the normal case, which gets white rather than a system colour.
            const int backIndex = IsControlDisabled(control) ? COLOR_BTNFACE
                                  : (item->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT
                                                                      : -1;
            w->itemBackColor = backIndex >= 0 ? GetSysColor(backIndex) : RGB(255, 255, 255);
            // The preset's name is read into the scratch text.
            ReadPresetListString(ctx, list, int(item->itemID), 1, w->scratchText);
            const COLORREF textColor = backIndex == COLOR_HIGHLIGHT ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                       : backIndex == COLOR_BTNFACE ? GetSysColor(COLOR_GRAYTEXT)
                                                                    : RGB(0, 0, 0);
            const COLORREF oldText = SetTextColor(dc, textColor);
            const COLORREF oldBack = SetBkColor(dc, w->itemBackColor);
            // The page's font is selected when there is a page, and the old font is put back after
            // drawing.
            HGDIOBJ font = page ? reinterpret_cast<HGDIOBJ>(SendMessageW(page->window, WM_GETFONT, 0, 0)) : nullptr;
            HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
            RECT r = item->rcItem;
            HBRUSH brush = CreateSolidBrush(w->itemBackColor);
            FillRect(dc, &r, brush);
            DeleteObject(brush);
            SIZE extent{};
            // "Ag" measures a line height that covers both ascenders and descenders.
            GetTextExtentPoint32W(dc, TEXT("Ag"), 2, &extent);
            RECT strip = r;
            // The name strip is the bottom text height plus 4 pixels. For an item from 0 to 100
            // with a height of 14, the strip spans 82 to 100.
            strip.top = r.bottom - (extent.cy + 4);
            // A transparent mode keeps the background just filled behind the name text.
            const int oldMode = SetBkMode(dc, TRANSPARENT);
            DrawTextW(dc, w->scratchText, -1, &strip,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
            SetBkMode(dc, oldMode);
            RECT picture = r;
            picture.bottom = strip.top;
            // The area above the strip shows the companion control's picture area, drawn while the
            // preview settings are still loaded.
            DrawPreviewArea(ctx, page, control, dc, &picture);
            if (oldFont) SelectObject(dc, oldFont);
            SetTextColor(dc, oldText);
            SetBkColor(dc, oldBack);
            // The shared background colour is put back so later items and pictures don't inherit
            // this item's colour.
            w->itemBackColor = savedBack;
        }
    }
    DrawFocusIfAny(item);
    return 1;
}

}  // namespace ui
