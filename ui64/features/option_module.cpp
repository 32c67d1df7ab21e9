// The installable-options module.
#include "ui64/features/option_module.h"

#include "common/context/hooks.h"
#include "common/context/strings.h"
#include "common/devmode/validation.h"
#include "common/rules/evaluator.h"
#include "common/rulemods/chapter_module.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "ui64/engine/choice_shared.h"
#include "ui64/engine/control_kinds.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/dialog_proc.h"
#include "ui64/engine/page_hooks.h"
#include "ui64/engine/page_refresh.h"
#include "ui64/features/feature_modules.h"
#include "ui64/module_services.h"

namespace ui {

namespace {

namespace sid = core::sid;
namespace cid = core::cid;
namespace pid = core::pid;
using core::SettingWord;

// Size in characters of every caption and item-text buffer of the option and tray lists, including
// the terminator.
constexpr int kItemTextChars = 1025;
// FillTrayList sets this before walking the options, so the tray list has a value even when no
// tray is shown.
constexpr uint16_t kFirstTray = 2;  // the option value of tray 1
// Option values 285-288 have no rule row; GetOptionRowLook greys them while
// rdmOutputOptionTypeRemote reads 0.
constexpr uint16_t kRemoteOutputFirst = 285;
constexpr uint16_t kRemoteOutputLast = 288;
constexpr WPARAM kSelectionChange = 0x10000;  // WM_COMMAND's wParam for a selection change

// Ostrel's option rules: the paper bank (tray 3) is the bank-tray option.
constexpr OptionRuleRow kOptionRules[] = {
    {144, sid::rdmSourceOptionTypeBank, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, 1, 1},
    {0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0, 0},
};
// The table every lookup uses; UseOptionRuleTable replaces it, and the built-in table ends at its
// row with key 0.
const OptionRuleRow* g_rules = kOptionRules;

// The value goes through uint32_t into a SettingWord, so a negative value is stored as its
// two's-complement bits.
void SetOption(PrinterContext* ctx, uint16_t id, int32_t value) {
    core::SetSettingOptionValue(ctx, id, SettingWord(uint32_t(value)));
}

// A rule with setting2 0 switches a single setting.
void SwitchOn(PrinterContext* ctx, const OptionRuleRow* rule) {
    SetOption(ctx, rule->setting1, rule->value1);
    if (rule->setting2) SetOption(ctx, rule->setting2, rule->value2);
}

// The list ends at a null pointer or at the first entry whose setting is 0.
void ApplyList(PrinterContext* ctx, const OptionSettingValue* list) {
    for (; list && list->setting; ++list) SetOption(ctx, list->setting, list->value);
}

// Without a context or page no control is looked up and the result is null.
ControlDescriptor* PageControl(PrinterContext* ctx, PageDescriptor* page, uint16_t id) {
    return ctx && page ? core::FindControl(ctx->pageTable, page, int16_t(id)) : nullptr;
}

// The control is repainted without erasing its background; a control without a window is skipped.
void Invalidate(PrinterContext* ctx, PageDescriptor* page, uint16_t id) {
    ControlDescriptor* c = PageControl(ctx, page, id);
    if (c && c->window) InvalidateRect(WindowOf(c), nullptr, FALSE);
}

// PSM_CHANGED tells the parent property sheet that this page changed, which enables its Apply
// button.
void NotifySheetChanged(PageDescriptor* page) {
    if (page && page->window) SendMessageW(GetParent(page->window), PSM_CHANGED, WPARAM(page->window), 0);
}

// Only full draws and selection changes repaint a row; a focus-only change is left to DrawFocus.
bool DrawsItem(const DRAWITEMSTRUCT* item) { return (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0; }
void DrawFocus(const DRAWITEMSTRUCT* item) {
    if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) DrawFocusRect(item->hDC, &item->rcItem);
}

// ---- the option list ------------------------------------------------------------------

void DrawOptionRow(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* list, const DRAWITEMSTRUCT* item) {
    // The item data is the option value, used both for the rule lookup and as the resource-string
    // id of the row's text.
    HDC dc = item->hDC;
    const uint16_t value = uint16_t(item->itemData);
    const OptionRowLook look = GetOptionRowLook(ctx, list, value);
    // Disabled rows are drawn on the button-face background with grey text.
    const int back = look.disabled ? COLOR_BTNFACE : COLOR_WINDOW;
    FillRect(dc, &item->rcItem, GetSysColorBrush(back));
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(back));
    SetTextColor(dc, GetSysColor(look.disabled ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    WCHAR text[kItemTextChars];
    core::LoadResourceString(ctx, value, text, kItemTextChars, 1);
    const int length = lstrlenW(text);
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, text, length, &extent);
    const RECT& r = item->rcItem;
    // The text starts twice the text height in from the left, leaving room for the check picture,
    // and is centred vertically: a row from 0 to 20 with text 14 high gives y = 3.
    ExtTextOutW(dc, r.left + 2 * extent.cy, (r.top + r.bottom - extent.cy) / 2, ETO_OPAQUE | ETO_CLIPPED, &r, text,
                UINT(length), nullptr);
    RECT picture = r;
    choice::DrawItemPicture(ctx, page, list, dc, &picture, look.picture, 1);
    // The text color is reset to COLOR_MENUTEXT and the background color to the value saved before
    // drawing.
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    SetBkColor(dc, oldBack);
}

// A click on the option list (or the space key): the selected row's rule is
// switched, the lists follow, then the engine's selection change runs the
// model's rules for the row.
void ToggleSelectedOption(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* list) {
    HWND window = WindowOf(list);
    // LB_GETCURSEL gives -1 with no selection; then no rule is toggled, but the setting reset,
    // command, sheet notice and refresh still run.
    const LRESULT selected = SendMessageW(window, LB_GETCURSEL, 0, 0);
    if (selected >= 0) {
        const uint16_t key = uint16_t(SendMessageW(window, LB_GETITEMDATA, WPARAM(selected), 0));
        // The list's disable state goes in as the rule state; any nonzero state makes
        // ToggleOptionRule refuse and return 0.
        const uint32_t bits = ToggleOptionRule(ctx, key, DisableState(list));
        if (bits & kOptionRepaintOptions) InvalidateRect(window, nullptr, FALSE);
        // The tray list is emptied before InitControl so it is filled again from the changed
        // options.
        if (bits & kOptionRebuildTrays) {
            if (ControlDescriptor* trays = PageControl(ctx, page, cid::kOptionChoiceSource)) {
                SendMessageW(WindowOf(trays), LVM_DELETEALLITEMS, 0, 0);
                InitControl(ctx, page, trays);
            }
        }
    }
    // With the bound value 0 the clicked row always counts as a new choice.
    if (list->setting) core::SetSettingValue(ctx, uint16_t(list->setting->id), 0);
    // The selection-change command makes the engine run the model's rules for the clicked row
    // after the rule itself was switched.
    CommandControl(ctx, page, list, kSelectionChange, 0);
    NotifySheetChanged(page);
    RefreshPage(ctx, page, 0);
}

// ---- the tray list --------------------------------------------------------------------

void AddColumns(PrinterContext* ctx, HWND view) {
    // Each of the four columns gets a quarter of the client width through an int16_t: 400 pixels
    // gives 100 each.
    RECT client{0, 0, 0, 0};
    GetClientRect(view, &client);
    const int width = int16_t(client.right - client.left) / 4;
    WCHAR caption[kItemTextChars];
    for (int k = 0; k < 4; ++k) {
        // Deleting column k before inserting at k replaces the old column on a refill, so the view
        // keeps exactly four columns.
        SendMessageW(view, LVM_DELETECOLUMN, WPARAM(k), 0);
        core::LoadResourceString(ctx, kTrayColumnCaptions[k], caption, kItemTextChars, 1);
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = width;
        column.pszText = caption;
        column.iSubItem = k;
        SendMessageW(view, LVM_INSERTCOLUMNW, WPARAM(k), LPARAM(&column));
    }
}

// Whether a tray the model hides stays available through its substitute
// tray: the substitute table pairs it with another tray and one of the two
// is shown.
bool HiddenTrayAvailable(PrinterContext* ctx, const core::FeatureNode* feature, uint16_t tray) {
    // The substitute map ends at an entry with tray 0; a tray matches whether it appears as the
    // tray or as the substitute.
    const core::TraySubstitute* map = core::GetTraySubstituteMap();
    for (; map && map->tray; ++map) {
        uint16_t partner = 0;
        if (map->tray == tray) partner = map->substitute;
        else if (map->substitute == tray) partner = map->tray;
        if (!partner) continue;
        // The pair counts as available when either the tray itself or its partner is not hidden.
        if (core::IsOptionHidden(feature, tray, ctx) == 0 || core::IsOptionHidden(feature, partner, ctx) == 0)
            return true;
    }
    return false;
}

// The text is centred vertically in the column and clipped to it, with the column filled by the
// opaque background.
void DrawColumnText(HDC dc, const RECT& column, const WCHAR* text, int textHeight) {
    const int y = (column.top + column.bottom - textHeight) / 2;
    ExtTextOutW(dc, column.left, y, ETO_OPAQUE | ETO_CLIPPED, &column, text, UINT(lstrlenW(text)), nullptr);
}

void DrawTrayRow(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* trays, const DRAWITEMSTRUCT* item) {
    HDC dc = item->hDC;
    HWND view = WindowOf(trays);
    int back = COLOR_WINDOW, fore = COLOR_MENUTEXT;
    // A disabled list wins over selection: its rows are greyed even when selected.
    if (DisableState(trays) != 0) {
        back = COLOR_BTNFACE;
        fore = COLOR_GRAYTEXT;
    } else if (item->itemState & ODS_SELECTED) {
        back = COLOR_HIGHLIGHT;
        fore = COLOR_HIGHLIGHTTEXT;
    }
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(back));
    SetTextColor(dc, GetSysColor(fore));
    WCHAR caption[kItemTextChars];
    LVITEMW row{};
    row.mask = LVIF_TEXT | LVIF_PARAM;
    row.iItem = int(item->itemID);
    row.pszText = caption;
    row.cchTextMax = kItemTextChars;
    // The caption is cleared first and its last character forced to the terminator, so it is a
    // terminated string even if LVM_GETITEMW fails or fills the whole buffer.
    caption[0] = 0;
    SendMessageW(view, LVM_GETITEMW, 0, LPARAM(&row));
    caption[kItemTextChars - 1] = 0;
    // The row's lParam is the tray's option value; LookupChapterTray turns it into the index n of
    // the per-tray settings.
    const int n = core::LookupChapterTray(uint32_t(row.lParam));
    SIZE extent{0, 0};
    // The caption's text height is used to centre every column of the row.
    GetTextExtentPoint32W(dc, caption, lstrlenW(caption), &extent);
    WCHAR text[kItemTextChars];
    RECT column = item->rcItem;
    for (int k = 0; k < 4; ++k) {
        // Each column's right edge comes from the view's current width, so drawing follows columns
        // the user resized.
        column.right = column.left + int(SendMessageW(view, LVM_GETCOLUMNWIDTH, WPARAM(k), 0));
        switch (k) {
            case 0: DrawColumnText(dc, column, caption, extent.cy); break;
            case 1:
            case 3:
                // Column 1 shows the paper size and column 3 the paper type (k == 3); column 2
                // shows the orientation picture.
                TrayValueText(ctx, page, n, k == 3, text, kItemTextChars);
                DrawColumnText(dc, column, text, extent.cy);
                break;
            default: {
                FillRect(dc, &column, GetSysColorBrush(back));
                RECT picture = column;
                choice::DrawItemPicture(ctx, page, trays, dc, &picture, TrayOrientationPicture(ctx, n), 1);
                break;
            }
        }
        column.left = column.right;
    }
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    SetBkColor(dc, oldBack);
}

void SelectTray(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* trays, const NMLISTVIEW* change) {
    // The revalidate event is sent for every item-changed notice, before the check for a newly
    // selected row.
    core::BroadcastRevalidateEvent(ctx);
    if (!change || !(change->uNewState & LVIS_SELECTED)) return;
    const uint32_t tray = uint32_t(change->lParam);
    // Selecting the tray already shown changes nothing and skips the refresh.
    if (tray == GetControlValue(ctx, trays)) return;
    SetControlValue(ctx, trays, tray);
    ShowTraySettings(ctx, page);
    RefreshPage(ctx, page, 0);
}

// The per-tray controls: 1 when the message was the module's.
int TrayControlMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                       WPARAM wParam, LPARAM lParam) {
    const uint16_t id = control->controlId;
    // Every per-tray setting below belongs to the tray currently selected in the tray list.
    const int n = CurrentTrayIndex(ctx, page);
    switch (id) {
        case cid::kOptionChoicePaperSize:
        case cid::kOptionChoicePaperMedia:
            // Only a WM_COMMAND with notification code 1 writes the paper size or media of the
            // tray.
            if (msg != WM_COMMAND || HIWORD(wParam) != 1) return 0;
            CommandControl(ctx, page, control, wParam, lParam);
            SetOption(ctx, id == cid::kOptionChoicePaperSize ? TrayPaperSetting(n) : TrayMediaSetting(n),
                      int32_t(GetControlValue(ctx, control)));
            Invalidate(ctx, page, cid::kOptionChoiceSource);
            return 1;
        case cid::kOptionChoiceTrayLock:
            if (msg != WM_COMMAND) return 0;
            CommandControl(ctx, page, control, wParam, lParam);
            SetOption(ctx, TrayLockSetting(n), int32_t(GetControlValue(ctx, control)));
            Invalidate(ctx, page, cid::kOptionChoiceSource);
            return 1;
        case cid::kOptionRadioPortrait:
        case cid::kOptionRadioLandscape: {
            if (msg == WM_COMMAND) {
                CommandControl(ctx, page, control, wParam, lParam);
                // The group's value is the id of the checked button: portrait stores 0, anything
                // else 1.
                SetOption(ctx, TrayOrientSetting(n), GetControlValue(ctx, control) == cid::kOptionRadioPortrait ? 0 : 1);
                Invalidate(ctx, page, cid::kOptionChoiceSource);
                NotifySheetChanged(page);
                RefreshPage(ctx, page, 1);
                return 1;
            }
            if (msg == WM_PAINT) {
                // The orientation the group shows is the tray's, even
                // without a click.
                const int32_t shown = GetControlValue(ctx, control) == cid::kOptionRadioPortrait ? 0 : 1;
                // The setting is written only when it differs, so repeated paints do not keep
                // invalidating the tray list; 0 is returned so the paint goes on.
                if (core::GetSettingOptionInt(ctx, TrayOrientSetting(n)) != shown) {
                    SetOption(ctx, TrayOrientSetting(n), shown);
                    Invalidate(ctx, page, cid::kOptionChoiceSource);
                }
            }
            return 0;
        }
        case cid::kOptionButtonDefault: {
            if (msg != WM_COMMAND) return 0;
            CommandControl(ctx, page, control, wParam, lParam);
            NotifySheetChanged(page);
            Invalidate(ctx, page, cid::kOptionChoiceOption);
            // FillTrayList returns at once while the list has items, so the list is emptied first
            // to make the defaults show.
            if (ControlDescriptor* trays = PageControl(ctx, page, cid::kOptionChoiceSource)) {
                SendMessageW(WindowOf(trays), LVM_DELETEALLITEMS, 0, 0);
                FillTrayList(ctx, page, trays);
            }
            RefreshPage(ctx, page, 1);
            return 1;
        }
        default: return 0;
    }
}

}  // namespace

// ---- the option-rule table ----------------------------------------------------------------

const OptionRuleRow* GetOptionRuleTable(int) { return g_rules; }

// A null table restores the built-in one; the previous table is returned so a caller can put it
// back.
const OptionRuleRow* UseOptionRuleTable(const OptionRuleRow* rows) {
    const OptionRuleRow* before = g_rules;
    g_rules = rows ? rows : kOptionRules;
    return before;
}

// GetOptionRuleTable ignores the class, so every class searches the same table; key 0 is never
// found because the walk stops at the row with key 0.
const OptionRuleRow* FindOptionRule(uint16_t key, int modelClass) {
    for (const OptionRuleRow* row = GetOptionRuleTable(modelClass); row && row->key; ++row)
        if (row->key == key) return row;
    return nullptr;
}

// Without a context the class is 0.
int OptionModelClass(PrinterContext* ctx) { return ctx ? int(core::DefaultNumber(ctx, core::kDefModelClass)) : 0; }

// For the bank row (setting1 rdmSourceOptionTypeBank, value1 1, setting2 0) the rule is on exactly
// when that option reads 1.
int IsOptionRuleOn(PrinterContext* ctx, const OptionRuleRow* rule) {
    if (!rule || core::GetSettingOptionInt(ctx, rule->setting1) != rule->value1) return 0;
    return rule->setting2 == 0 || core::GetSettingOptionInt(ctx, rule->setting2) == rule->value2 ? 1 : 0;
}

// Only the first entry of the lock condition is checked; a rule without one, or with setting 0, is
// never locked.
int IsOptionRuleLocked(PrinterContext* ctx, const OptionRuleRow* rule) {
    const OptionSettingValue* lock = rule ? rule->lockCondition : nullptr;
    return lock && lock->setting && core::GetSettingOptionInt(ctx, lock->setting) == lock->value ? 1 : 0;
}

// Each row that is on and has a requires-one-of list is checked; when none of the listed rules is
// on, one of them is switched on and its rebuild and repaint flags are added to the result.
uint32_t ApplyRequiredOptions(PrinterContext* ctx, const OptionRuleRow* changed) {
    const int modelClass = OptionModelClass(ctx);
    uint32_t bits = 0;
    for (const OptionRuleRow* row = GetOptionRuleTable(modelClass); row && row->key; ++row) {
        if (!row->requiresOneOf || !IsOptionRuleOn(ctx, row)) continue;
        bool anyOn = false;
        // The requirement list ends at the first entry whose marker is 0.
        for (const OptionRequirement* r = row->requiresOneOf; r->marker && !anyOn; ++r) {
            const OptionRuleRow* named = FindOptionRule(r->key, modelClass);
            anyOn = named && IsOptionRuleOn(ctx, named);
        }
        if (anyOn) continue;
        const OptionRequirement* list = row->requiresOneOf;
        const OptionRuleRow* pick = list[0].marker ? FindOptionRule(list[0].key, modelClass) : nullptr;
        // When the first listed rule is absent or is the rule just changed, the second is taken:
        // if A requires one of B or C and the user switches B off, C is switched on instead of B
        // coming back.
        if ((!pick || pick == changed) && list[0].marker)
            pick = list[1].marker ? FindOptionRule(list[1].key, modelClass) : nullptr;
        if (!pick) continue;
        // Only setting1 and setting2 of the picked rule are set; its switch-on list is not
        // applied.
        SwitchOn(ctx, pick);
        if (pick->rebuildTrays) bits |= kOptionRebuildTrays;
        if (pick->repaintOptions) bits |= kOptionRepaintOptions;
    }
    return bits;
}

uint32_t ToggleOptionRule(PrinterContext* ctx, uint16_t key, uint16_t ruleState) {
    const OptionRuleRow* rule = FindOptionRule(key, OptionModelClass(ctx));
    // A toggle is refused (0) for an unknown key, a disabled list or a locked rule.
    if (!rule || ruleState != 0 || IsOptionRuleLocked(ctx, rule)) return 0;
    if (!IsOptionRuleOn(ctx, rule)) {
        SwitchOn(ctx, rule);
        ApplyList(ctx, rule->switchOnList);
    } else {
        // Switching off writes 1 - value1 to setting1 (value1 1 gives 0) and leaves setting2 as it
        // is.
        SetOption(ctx, rule->setting1, 1 - rule->value1);
        ApplyList(ctx, rule->switchOffList);
    }
    // The requirements are checked after the toggle with this rule as the changed one, so they
    // never simply undo it.
    uint32_t bits = ApplyRequiredOptions(ctx, rule);
    if (rule->rebuildTrays) bits |= kOptionRebuildTrays;
    if (rule->repaintOptions) bits |= kOptionRepaintOptions;
    return bits;
}

OptionRowLook GetOptionRowLook(PrinterContext* ctx, const ControlDescriptor* list, uint16_t value) {
    const OptionRuleRow* rule = FindOptionRule(value, OptionModelClass(ctx));
    bool disabled = list && DisableState(list) != 0;
    // A rule row is greyed when the list is disabled or the rule is locked; a row without a rule
    // is never shown checked.
    if (rule) disabled = disabled || IsOptionRuleLocked(ctx, rule);
    else if (value >= kRemoteOutputFirst && value <= kRemoteOutputLast)
        disabled = disabled || core::GetSettingOptionInt(ctx, sid::rdmOutputOptionTypeRemote) == 0;
    const bool on = rule && IsOptionRuleOn(ctx, rule);
    // The picture is one of four: checked or unchecked, each plain or grey.
    const uint16_t picture = on ? (disabled ? kPictureCheckedGrey : kPictureChecked)
                                : (disabled ? kPictureUncheckedGrey : kPictureUnchecked);
    return {disabled, picture};
}

// ---- the trays --------------------------------------------------------------------------

int CurrentTrayIndex(PrinterContext* ctx, PageDescriptor* page) {
    // Without a tray list the index is 0.
    ControlDescriptor* trays = PageControl(ctx, page, cid::kOptionChoiceSource);
    return trays ? core::LookupChapterTray(GetControlValue(ctx, trays)) : 0;
}

void ShowTraySettings(PrinterContext* ctx, PageDescriptor* page) {
    const int n = CurrentTrayIndex(ctx, page);
    if (ControlDescriptor* c = PageControl(ctx, page, cid::kOptionChoicePaperSize))
        SetControlValue(ctx, c, uint32_t(core::GetSettingOptionInt(ctx, TrayPaperSetting(n))));
    if (ControlDescriptor* c = PageControl(ctx, page, cid::kOptionChoicePaperMedia))
        SetControlValue(ctx, c, uint32_t(core::GetSettingOptionInt(ctx, TrayMediaSetting(n))));
    ControlDescriptor* radio = PageControl(ctx, page, cid::kOptionRadioPortrait);
    // Either radio button's descriptor carries the group's value, which is the id of the button to
    // check.
    if (!radio) radio = PageControl(ctx, page, cid::kOptionRadioLandscape);
    if (radio)
        SetControlValue(ctx, radio,
                        core::GetSettingOptionInt(ctx, TrayOrientSetting(n)) != 0 ? cid::kOptionRadioLandscape
                                                                                  : cid::kOptionRadioPortrait);
    if (ControlDescriptor* c = PageControl(ctx, page, cid::kOptionChoiceTrayLock))
        SetControlValue(ctx, c, uint32_t(core::GetSettingOptionInt(ctx, TrayLockSetting(n))));
}

void FillTrayList(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* trays) {
    HWND view = WindowOf(trays);
    EngineState* state = EngineStateOf(ctx);
    // A list that already has items, or a set refresh guard, is left as it is; refilling needs
    // LVM_DELETEALLITEMS first.
    if (SendMessageW(view, LVM_GETITEMCOUNT, 0, 0) > 0 || (state && state->refreshGuard)) return;
    AddColumns(ctx, view);
    SetControlValue(ctx, trays, kFirstTray);
    const core::FeatureNode* feature = trays->ruleNode;
    // Without a bound setting, rule node and option data only the columns are added and the
    // controls are set for the first tray.
    if (trays->setting && feature && feature->optionData) {
        bool first = true;
        WCHAR caption[kItemTextChars];
        int index = 0;
        choice::ForEachOption(ctx, feature, [&](const choice::ChoiceOption& option) {
            const uint16_t field = TrayFieldSetting(core::LookupChapterTray(option.value));
            const int32_t available = core::GetSettingOptionInt(ctx, field);
            // Hidden trays are not listed; their availability field becomes 0, or 1 when a
            // substitute partner keeps them available.
            if (!option.shown) {
                const bool keep = HiddenTrayAvailable(ctx, feature, option.value);
                if (!keep && available == 1) SetOption(ctx, field, 0);
                else if (keep && available == 0) SetOption(ctx, field, 1);
                return true;
            }
            if (first) {
                // A filled list always starts on its first tray.
                SetControlValue(ctx, trays, option.value);
                first = false;
            }
            core::LoadResourceString(ctx, option.value, caption, kItemTextChars, 1);
            LVITEMW item{};
            item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
            item.iItem = index++;
            item.pszText = caption;
            item.lParam = LPARAM(option.value);
            // Only the first shown tray matches the control's value, so it alone is inserted
            // selected.
            if (option.value == GetControlValue(ctx, trays)) {
                item.state = LVIS_SELECTED;
                item.stateMask = LVIS_SELECTED;
            }
            SendMessageW(view, LVM_INSERTITEMW, 0, LPARAM(&item));
            // A tray that is listed is marked available.
            if (available == 0) SetOption(ctx, field, 1);
            return true;
        });
    }
    // The per-tray controls then show the settings of the tray now selected.
    ShowTraySettings(ctx, page);
}

uint16_t TrayOrientationPicture(PrinterContext* ctx, int n) {
    const bool upright = core::GetSettingOptionInt(ctx, TrayOrientSetting(n)) == 0;
    const bool feedOne = core::GetSettingOptionInt(ctx, sid::rdmMachineTypeFeed) == 1;
    // Portrait (0) with feed type 1, or landscape with another feed type, gives the long-edge
    // picture; the two mixed cases give the short-edge one.
    return upright == feedOne ? kPictureTrayLongEdge : kPictureTrayShortEdge;
}

void TrayValueText(PrinterContext* ctx, PageDescriptor* page, int n, bool paperType, WCHAR* out, int size) {
    if (!out || size <= 0) return;
    out[0] = 0;
    const uint16_t id = paperType ? TrayMediaSetting(n) : TrayPaperSetting(n);
    ControlDescriptor* box = PageControl(ctx, page, paperType ? cid::kOptionChoicePaperMedia : cid::kOptionChoicePaperSize);
    const uint32_t value = uint32_t(core::GetSettingOptionInt(ctx, id));
    // The raw stored value is mapped through the box's setting when the box exists; otherwise it
    // is taken as the option value itself.
    const uint32_t option = box && box->setting ? core::StoredToOptionValue(ctx, box->setting, value) : value;
    core::LoadResourceString(ctx, option, out, size, 1);
}

// ---- the row's procedure ------------------------------------------------------------------

int OptionModuleMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                        WPARAM wParam, LPARAM lParam, void*) {
    // Only messages of the option dialog are handled.
    if (!ctx || !page || page->pageId != pid::kDialogOption) return 0;
    if (msg == kMsgCloseButton && lParam) {
        // OK, or any close while the printer is asked for its options,
        // accepts the dialog: the paper sources and trays follow it.
        if (reinterpret_cast<const CloseButtonRequest*>(lParam)->command == IDOK || GetBiDirectSetting(ctx) == 1) {
            ctx->workArea->dialogAccepted = 1;
            RefreshImportGroupA(ctx);
            RefreshImportGroupC(ctx);
        }
        return 1;
    }
    if (!control) return 0;
    const uint16_t id = control->controlId;
    // For WM_NOTIFY as for WM_COMMAND the low word of wParam is the sender's id, so messages from
    // other controls are ignored.
    if ((msg == WM_COMMAND || msg == WM_NOTIFY) && LOWORD(wParam) != id) return 0;
    if (id == cid::kOptionChoiceOption) {
        if (msg == WM_LBUTTONUP || (msg == WM_CHAR && wParam == WPARAM(' '))) {
            ToggleSelectedOption(ctx, page, control);
            return 0;  // the list box still takes the click or key
        }
        if (msg == WM_DRAWITEM) {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // Rows with itemID below 0 (an empty list) or item data 0 are left to default
            // handling.
            if (!item || item->CtlID != id || int(item->itemID) < 0 || !item->itemData) return 0;
            if (DrawsItem(item)) DrawOptionRow(ctx, page, control, item);
            DrawFocus(item);
            return 1;
        }
        return 0;
    }
    if (id == cid::kOptionChoiceSource) {
        switch (msg) {
            case WM_INITDIALOG: FillTrayList(ctx, page, control); return 1;
            case WM_NOTIFY: {
                const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
                // Only item changes select a tray, but every notification is answered 1.
                if (change && int(change->hdr.code) == int(LVN_ITEMCHANGED)) SelectTray(ctx, page, control, change);
                return 1;
            }
            case WM_DRAWITEM: {
                const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
                if (!item || item->CtlID != id || int(item->itemID) < 0) return 0;
                if (DrawsItem(item)) DrawTrayRow(ctx, page, control, item);
                DrawFocus(item);
                return 1;
            }
            // Commands of the tray list are consumed here.
            case WM_COMMAND: return 1;
            default: return 0;
        }
    }
    // All remaining controls are the per-tray ones.
    return TrayControlMessage(ctx, page, control, msg, wParam, lParam);
}

}  // namespace ui
