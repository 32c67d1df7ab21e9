// The quality and colour module of the user interface (see cmm_module.h).
#include "ui64/features/cmm_module.h"

#include <iterator>

#include "common/context/modules.h"
#include "common/context/strings.h"
#include "common/devmode/validation.h"
#include "common/persist/user_lists.h"
#include "common/rulemods/cmm_module.h"
#include "common/rules/evaluator.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_helpers.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_tables.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "ui64/engine/control_kinds.h"
#include "ui64/engine/control_state.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/messages.h"
#include "ui64/engine/page_refresh.h"
#include "ui64/engine/picture_area.h"
#include "ui64/engine/value_change.h"
#include "ui64/features/feature_modules.h"

namespace ui {

namespace sid = core::sid;
namespace pid = core::pid;
using core::ControlDescriptor;
using core::PageDescriptor;
using core::PrinterContext;

namespace {

// Page id of the file-reference page; BrowseProfile changes its flags only while the reference
// button's command runs.
constexpr uint16_t kPageFileRefer = 4003;

// Radio control ids of the quality tab. When the user set is switched off, the radio whose id
// equals the option value of rdmPrintMacro is chosen; if none equals it, the default radio is
// used.
constexpr uint16_t kQualityRadios[] = {2126, 2127, 2128};
constexpr uint16_t kMsgCmmListFull = 10079;
constexpr uint16_t kMsgCmmNameTaken = 10084;
// User entries of the colour-matching list have option values 565 upward. They take
// rdmColorMatchingMode values 200 upward: entry n gives option 565+n and value 200+n.
constexpr uint32_t kFirstUserCmmOption = 565;
constexpr uint32_t kFirstUserCmmValue = 200;
// Flags the file-reference page carries while a profile is browsed, and the flags it is given back
// afterwards.
constexpr uint16_t kProfilePageFlags = 0x4400, kFilePageFlags = 0x400;
// Bit of the change flags that ClearProfileFields tests and then clears.
constexpr uint32_t kRefreshKind2Bit = 0x10000000u;
// Pictures of the user sets: enabled and disabled.
constexpr uint32_t kSetPicture = 6137, kSetPictureDisabled = 6152;

// Each row gives a page, a control on it and four setting ids. BindAdjustControls picks one of the
// four by int(AdjustColumn). Two controls can share one setting, as 2264 and 2263 do. A 0 id, as
// in the row for 2249, leaves that control unbound.
constexpr AdjustBinding kBindings[] = {
    {1021, 2258, {sid::rdmDitherType, 988, 989, 990}},
    {1021, 2256, {sid::rdmColorMatchingMode, 982, 983, 984}},
    {1021, 2260, {sid::rdmColorMode, 985, 986, 987}},
    {1021, 2574, {sid::rdmICMIntent, 979, 980, 981}},
    {1021, 2820, {sid::rdmQualityFuncColorRevision, 1073, 1089, 1105}},
    {1038, 2264, {138, 991, 992, 993}},
    {1038, 2263, {138, 991, 992, 993}},
    {1038, 2267, {139, 994, 995, 996}},
    {1038, 2266, {139, 994, 995, 996}},
    {1038, 2270, {140, 997, 998, 999}},
    {1038, 2269, {140, 997, 998, 999}},
    {1038, 2273, {141, 1000, 1001, 1002}},
    {1038, 2272, {141, 1000, 1001, 1002}},
    {1038, 2275, {142, 1003, 1004, 1005}},
    {1038, 2274, {142, 1003, 1004, 1005}},
    {1038, 2277, {143, 1006, 1007, 1008}},
    {1038, 2276, {143, 1006, 1007, 1008}},
    {1038, 2249, {0, 0, 0, 0}},
    {4010, 2256, {sid::rdmColorMatchingMode, 982, 983, 984}},
    {4010, 2574, {sid::rdmICMIntent, 979, 980, 981}},
};

// The modes of the user quality sheet's mode list: a print macro (stored
// rdmPrintMacro: standard, photo, graphics, CAD) with a balance macro (stored
// rdmBalanceMacro: 18 quality, 17 speed, 20 high speed), and the option value
// of the list's item that names the pair.
struct QualityMode {
    uint32_t printMacro;
    uint32_t balanceMacro;
    uint32_t option;
};
// Searched from start to end, and the last row that matches wins. A macro pair not listed here
// gives no option. For example, print 1 with balance 17 gives 484.
constexpr QualityMode kQualityModes[] = {
    {0, 18, 481}, {0, 17, 482}, {0, 20, 13538}, {1, 18, 483}, {1, 17, 484}, {1, 20, 13539},
    {2, 18, 485}, {2, 17, 486}, {2, 20, 13540}, {3, 18, 487}, {3, 17, 488}, {3, 20, 13541},
};

// The six colour-balance settings of each column (brightness, contrast,
// saturation, red, green, blue).
constexpr uint16_t kBalance[4][6] = {
    {138, 139, 140, 141, 142, 143},
    {991, 994, 997, 1000, 1003, 1006},
    {992, 995, 998, 1001, 1004, 1007},
    {993, 996, 999, 1002, 1005, 1008},
};

// Null when the context has no page table, so every lookup built on this returns null as well.
PageDescriptor* PageOf(PrinterContext* ctx, uint16_t id) {
    return ctx->pageTable ? core::FindPage(ctx->pageTable, int16_t(id)) : nullptr;
}

// Looks the control up on the given page only; null when that page is not in the table.
ControlDescriptor* ControlOn(PrinterContext* ctx, uint16_t page, uint16_t control) {
    PageDescriptor* p = PageOf(ctx, page);
    return p ? core::FindControl(ctx->pageTable, p, int16_t(control)) : nullptr;
}

// Same lookup, but with no page passed to FindControl.
ControlDescriptor* AnyControl(PrinterContext* ctx, uint16_t control) {
    return ctx->pageTable ? core::FindControl(ctx->pageTable, nullptr, int16_t(control)) : nullptr;
}

// Returns the first page window, in table order, that has a child with this id. Pages that have no
// window yet are skipped.
HWND WindowOf(PrinterContext* ctx, uint16_t control) {
    for (int16_t i = 0; ctx->pageTable && i < ctx->pageTable->count; ++i) {
        PageDescriptor* p = &ctx->pageTable->items[i];
        if (!p->window) continue;
        if (HWND w = GetDlgItem(p->window, control)) return w;
    }
    return nullptr;
}

// The low 16 bits of activeDialogId are used as the page id. Nothing happens when that page is not
// in the table.
void RefreshCurrentPage(PrinterContext* ctx) {
    if (PageDescriptor* page = PageOf(ctx, uint16_t(ctx->activeDialogId & 0xFFFF))) RefreshPage(ctx, page, 0);
}

// A list's option value -1 and no selection.
void ClearList(PrinterContext* ctx, uint16_t id) {
    ControlDescriptor* c = AnyControl(ctx, id);
    if (!c) return;
    // Sets the option value to 0xFFFFFFFF; the combo selection is then cleared as well.
    SetControlValue(ctx, c, 0xFFFFFFFFu);
    if (HWND w = WindowOf(ctx, id)) SendMessageW(w, CB_SETCURSEL, WPARAM(-1), 0);
}

// 0 gives text, 1 gives line, and any other value gives image. Callers check that object <= 2
// before calling.
AdjustColumn ObjectColumn(uint32_t object) {
    return object == 0 ? AdjustColumn::kText : object == 1 ? AdjustColumn::kLine : AdjustColumn::kImage;
}

// The quality mode list is cleared every time, even when no intent is bound. Binding stops when no
// intent list exists or rdmAdjustMode is 0. ICM type 0 binds rdmICMIntent. Types 1 and 2 bind
// 979+object; object 1 gives 980. Other types, or an object above 2, bind nothing.
void BindIntent(PrinterContext* ctx) {
    ClearList(ctx, cid::kUserQualityChoiceMode);
    if (!AnyControl(ctx, cid::kIcmChoiceIntent) || core::GetSettingU32(ctx, sid::rdmAdjustMode) == 0) return;
    const uint32_t type = core::GetSettingU32(ctx, sid::rdmICMType);
    uint16_t id = 0;
    if (type == 0) {
        id = sid::rdmICMIntent;
    } else if (type == 1 || type == 2) {
        const uint32_t object = core::GetSettingU32(ctx, sid::rdmAdjustObject);
        if (object <= 2) id = uint16_t(979 + object);
    }
    if (!id) return;
    // Every intent list of the pages (the quality sheet and the
    // colour-matching sheet).
    for (int16_t i = 0; i < ctx->pageTable->count; ++i)
        if (ControlDescriptor* c = core::FindControl(ctx->pageTable, &ctx->pageTable->items[i], int16_t(cid::kIcmChoiceIntent)))
            c->setting = core::FindContextSetting(ctx, id);
}

// The mode list shows the mode of the user set being edited (its file's
// macros, else the macros in force); no item when the pair names none.
void ShowQualityMode(PrinterContext* ctx) {
    // The control's value is set whether or not a pair matched, so an unknown pair leaves the list
    // with no item.
    ControlDescriptor* c = AnyControl(ctx, cid::kUserQualityChoiceMode);
    if (!c) return;
    uint32_t print = core::GetSettingU32(ctx, sid::rdmPrintMacro);
    uint32_t balance = core::GetSettingU32(ctx, sid::rdmBalanceMacro);
    // A user set records its own mode.
    if (core::GetSettingU32(ctx, sid::rdmUseUserMacro) == 1)
        core::ReadQualityMode(ctx, core::GetUserMacroIndex(ctx), &print, &balance);
    uint32_t option = 0xFFFFFFFFu;
    for (const QualityMode& m : kQualityModes)
        if (m.printMacro == print && m.balanceMacro == balance) option = m.option;
    SetControlValue(ctx, c, option);
    // Setting the change mark lets a later refresh redraw the list.
    if (c->setting) c->setting->flags |= core::kFlagChangeMark;
}

// A mode chosen in the list becomes the macros in force, so that the set
// saved from the sheet carries it.
void TakeQualityMode(PrinterContext* ctx, ControlDescriptor* control) {
    // An option missing from kQualityModes leaves both macros unchanged.
    const uint32_t option = GetControlValue(ctx, control);
    for (const QualityMode& m : kQualityModes) {
        if (m.option != option) continue;
        core::SetSettingValue(ctx, sid::rdmPrintMacro, core::SettingWord(m.printMacro));
        core::SetSettingValue(ctx, sid::rdmBalanceMacro, core::SettingWord(m.balanceMacro));
    }
}

// After the column is bound, controls of kinds 100 and 110 are refreshed.
void BindAndClear(PrinterContext* ctx, AdjustColumn column) {
    BindAdjustControls(ctx, column);
    RefreshByKind(ctx, 100);
    RefreshByKind(ctx, 110);
}

// A negative row, which includes LB_ERR, and missing item data are ignored. The set index is the
// item data minus kUserSetOptionBase.
void LoadUserSet(PrinterContext* ctx, HWND list, LRESULT row) {
    if (!list || row < 0) return;
    const LRESULT data = SendMessageW(list, LB_GETITEMDATA, WPARAM(row), 0);
    if (data == LB_ERR) return;
    core::LoadQualityByIndex(ctx, int(uint32_t(data) - kUserSetOptionBase));
}

// Returns 0 when the list is full, after the message, or when the count cannot be raised. On
// success the new entry is stored at the old count, which is now the last index.
int AddCmmEntry(PrinterContext* ctx) {
    const int count = core::GetCmmCount(ctx);
    if (count >= core::GetCmmMax(ctx)) {
        ShowMessage(ctx, GetActiveWindow(), kMsgCmmListFull);
        return 0;
    }
    if (!core::SetCmmCount(ctx, count + 1)) return 0;
    core::SaveCmmEntry(ctx, count);
    return 1;
}

// When the deleted entry was the last, the selected index now lies past the count.
// SelectCmmModeValue(-1) then falls back to the first row's item data.
void DeleteSelectedCmmEntry(PrinterContext* ctx) {
    const int n = core::GetSelectedCmmEntry(ctx);
    core::DeleteCmmEntry(ctx, n);
    if (n >= core::GetCmmCount(ctx)) SelectCmmModeValue(ctx, -1);
    core::RememberColorMatchingSelection(ctx);
    core::DispatchModuleEvent(ctx, core::kEventColorMatchingChanged, nullptr);
    RefreshCurrentPage(ctx);
}

// Only a stored value in [kUserSetStoredBase, kUserSetStoredBase + kUserSets) is taken. The list
// selection changes only if it differs, and the set's values are loaded only while the user set is
// in use.
void SelectUserSetFromSetting(PrinterContext* ctx) {
    const uint32_t stored = core::GetSettingU32(ctx, sid::rdmUserPrintMacro);
    if (stored < kUserSetStoredBase || stored >= kUserSetStoredBase + kUserSets) return;
    const int n = int(stored - kUserSetStoredBase);
    PageDescriptor* tab = PageOf(ctx, pid::kPrintQuality);
    if (HWND list = PageItem(tab, cid::kPrintQualityChoiceUserType); list && SendMessageW(list, LB_GETCURSEL, 0, 0) != n)
        SendMessageW(list, LB_SETCURSEL, WPARAM(n), 0);
    if (core::GetSettingU32(ctx, sid::rdmUseUserMacro) == 1) core::LoadQualityByIndex(ctx, n);
    if (tab) RefreshPage(ctx, tab, 0);
}

// ---- the quality tab

int UseUserSetClicked(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
                      LPARAM lParam) {
    HWND box = PageItem(page, control->controlId);
    const bool checked = box && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    // When the box state already matches the control's value, nothing is done and 0 is returned.
    if (checked == (GetControlValue(ctx, control) != 0)) return 0;
    if (checked) {
        HWND list = PageItem(page, cid::kPrintQualityChoiceUserType);
        // Switching on loads whichever set the list has selected; with no selection, LoadUserSet
        // does nothing.
        LoadUserSet(ctx, list, list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR);
    } else {
        uint16_t radio = cid::kPrintQualityRadioDefault;
        const uint32_t value = uint32_t(core::GetSettingOptionValue(ctx, sid::rdmPrintMacro));
        for (uint16_t id : kQualityRadios)
            if (value == id) radio = id;
        // Switching off opens the rule dialog of the quality radio that matches the current print
        // macro.
        if (ControlDescriptor* r = core::FindControl(ctx->pageTable, page, int16_t(radio)))
            OpenRuleDialog(ctx, page, r->ruleNode, r->kindParameter);
    }
    // The box's own command runs after the set is loaded or the radio is handled, and the
    // colour-matching event follows it.
    CommandControl(ctx, page, control, wParam, lParam);
    core::DispatchModuleEvent(ctx, core::kEventColorMatchingChanged, nullptr);
    return 1;
}

int DrawUserSet(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, const DRAWITEMSTRUCT* item) {
    if (!item) return 0;
    // Focus-only actions are not handled here and return 0, leaving them to the default handling.
    const bool drawn = (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0;
    if (!drawn) return 0;
    const bool focus = (item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS);
    // A row with no index, no data or LB_ERR data draws only its focus rectangle.
    if (int(item->itemID) < 0 || item->itemData == 0 || item->itemData == ULONG_PTR(LB_ERR)) {
        if (focus) DrawFocusRect(item->hDC, &item->rcItem);
        return 1;
    }
    const bool disabled = core::IsControlDisabled(control);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const int back = disabled ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
    const int fore = disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(back));
    RECT picture = item->rcItem;
    // The picture area is a square as wide as the row is tall, plus 10 pixels.
    picture.right = picture.left + (item->rcItem.bottom - item->rcItem.top) + 10;
    const uint32_t index = uint32_t(item->itemID);
    EngineState* state = EngineStateOf(ctx);
    HDC lent = state ? state->paintDc : nullptr;
    // The row's DC is placed in the engine state for PlacePagePicture, then the previous DC is put
    // back. The picture id is the enabled or disabled base plus the row index.
    if (state) state->paintDc = item->hDC;
    PlacePagePicture(ctx, page, control, nullptr, &picture, (disabled ? kSetPictureDisabled : kSetPicture) + index, 0,
                     0);
    if (state) state->paintDc = lent;
    WCHAR key[64] = {};
    core::LoadResourceString(ctx, uint32_t(item->itemData), key, 64, 0);
    // The set named by the item's resource key is loaded between a push and a pop of the settings
    // history. Its name is read from the name field inside that bracket.
    core::PushSettingsHistory(ctx);
    core::LoadQualityByKey(ctx, key);
    WCHAR name[260] = {};
    GetControlText(ctx, cid::kUserQualityEditName, name, 260);
    core::PopSettingsHistory(ctx, 1);
    RECT text = item->rcItem;
    text.left = picture.right;
    SetTextColor(item->hDC, GetSysColor(fore));
    SetBkMode(item->hDC, TRANSPARENT);
    DrawCentredText(item->hDC, text, name, lstrlenW(name), ETO_CLIPPED);
    if (focus) DrawFocusRect(item->hDC, &item->rcItem);
    return 1;
}

int UserSetChosen(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    HWND list = PageItem(page, control->controlId);
    const LRESULT row = list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    // With no selection, the message is counted as handled and nothing changes.
    if (row < 0) return 1;
    // A row without a stored set cannot be chosen, by click or by key: the
    // selection goes back to the set in force and nothing changes.
    const LRESULT data = SendMessageW(list, LB_GETITEMDATA, WPARAM(row), 0);
    if (StoredUserSetOfItem(ctx, data) < 0) {
        const LRESULT value = LRESULT(GetControlValue(ctx, control));
        const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
        LRESULT current = -1;
        for (LRESULT i = 0; i < count && current < 0; ++i)
            if (SendMessageW(list, LB_GETITEMDATA, WPARAM(i), 0) == value) current = i;
        // When no row carries the control's value, current stays -1 and the selection is cleared.
        SendMessageW(list, LB_SETCURSEL, WPARAM(current), 0);
        return 1;
    }
    LoadUserSet(ctx, list, row);
    // The control takes the chosen row's item data as its value before the value is applied and
    // the rule dialog opens.
    SetControlValue(ctx, control, uint32_t(SendMessageW(list, LB_GETITEMDATA, WPARAM(row), 0)));
    ApplyControlValue(ctx, page, control, 0, 0);
    OpenRuleDialog(ctx, page, control->ruleNode, control->kindParameter);
    core::DispatchModuleEvent(ctx, core::kEventColorMatchingChanged, nullptr);
    return 1;
}

// Holds CommandControl's arguments so that SaveUserSetThroughDialog can run the save dialog
// through a plain function pointer.
struct SaveDialogRun {
    PrinterContext* ctx;
    PageDescriptor* page;
    ControlDescriptor* button;
    WPARAM wParam;
    LPARAM lParam;
};

void RunSaveDialog(void* data) {
    auto* run = static_cast<SaveDialogRun*>(data);
    CommandControl(run->ctx, run->page, run->button, run->wParam, run->lParam);
}

// Acts only when the selected row holds a stored set. A non-negative result from the save repaints
// the list, so the owner-drawn rows show the saved name.
int SaveUserSet(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* button, WPARAM wParam,
                LPARAM lParam) {
    HWND list = PageItem(page, cid::kPrintQualityChoiceUserType);
    const LRESULT row = list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    if (row < 0) return 1;
    const int set = StoredUserSetOfItem(ctx, SendMessageW(list, LB_GETITEMDATA, WPARAM(row), 0));
    if (set < 0) return 1;
    SaveDialogRun run{ctx, page, button, wParam, lParam};
    if (SaveUserSetThroughDialog(ctx, set, RunSaveDialog, &run) >= 0) InvalidateRect(list, nullptr, TRUE);
    return 1;
}

int QualityTabMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                      WPARAM wParam, LPARAM lParam) {
    if (!control) return 0;
    const uint16_t id = control->controlId;
    // A command sent for another control is not this control's and is left unhandled.
    if (msg == WM_COMMAND && LOWORD(wParam) != id) return 0;
    switch (id) {
        case cid::kPrintQualityChoiceUser: return msg == WM_COMMAND ? UseUserSetClicked(ctx, page, control, wParam, lParam) : 0;
        case cid::kPrintQualityChoiceUserType:
            if (msg == WM_DRAWITEM)
                return DrawUserSet(ctx, page, control, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            if (msg == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE) return UserSetChosen(ctx, page, control);
            return 0;
        case cid::kPrintQualityButtonUser: return msg == WM_COMMAND ? SaveUserSet(ctx, page, control, wParam, lParam) : 0;
        default: return 0;
    }
}

// ---- the colour-matching list

int FillCmmList(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    // A list with no setting is reported handled but is not filled.
    if (!control->setting) return 1;
    HWND list = PageItem(page, control->controlId);
    if (list) SendMessageW(list, CB_RESETCONTENT, 0, 0);
    const core::FeatureNode* feature = control->ruleNode;
    const int count = core::GetCmmCount(ctx);
    // One past the last user option; with a maximum of 10 the user options are 565 to 574.
    const uint32_t lastUser = kFirstUserCmmOption + uint32_t(core::GetCmmMax(ctx));
    // Caps the walk at 0x10000 options.
    int guard = 0x10000;
    for (const core::OptionEntry* node = feature ? static_cast<const core::OptionEntry*>(feature->optionData) : nullptr;
         node && guard-- > 0; node = core::NextOptionNode(feature, node)) {
        const uint16_t value = GetControlItemValue(feature, node, nullptr);
        // An option value of 0 ends the list.
        if (value == 0) break;
        const bool user = value >= kFirstUserCmmOption && value < lastUser;
        if (!user && core::IsOptionHidden(feature, value, ctx)) continue;
        WCHAR text[260] = {};
        if (user) {
            const int n = int(value - kFirstUserCmmOption);
            // The first user option at or past the entry count ends the walk, so no option after
            // it is listed.
            if (n >= count) break;
            // To read an entry's name, the entry is loaded into the dialog's controls.
            // RefillOpenCmmList reloads the selected entry afterwards.
            core::LoadCmmEntryToControls(ctx, n);
            if (core::SettingDescriptor* d = core::FindContextSetting(ctx, core::kSettingCmmName)) core::GetSettingText(ctx, d, text);
        } else {
            core::LoadResourceString(ctx, value, text, 260, 0);
        }
        if (list) {
            const LRESULT row = SendMessageW(list, CB_ADDSTRING, 0, LPARAM(text));
            // Each row's item data is its option value, which SelectCmmModeValue reads back.
            if (row >= 0) SendMessageW(list, CB_SETITEMDATA, WPARAM(row), LPARAM(value));
        }
    }
    core::DispatchModuleEvent(ctx, core::kEventColorMatchingChanged, nullptr);
    control->setting->flags |= core::kFlagChangeMark;
    RefreshControl(ctx, page, control);
    return 1;
}

// The colour-matching dialog's list is filled when the dialog opens; an entry
// added, stored over or deleted while it is open is shown at once: the list is
// filled again and the dialog's controls follow the new selection.
void RefillOpenCmmList(PrinterContext* ctx) {
    // Runs only while the colour-matching dialog has a window.
    PageDescriptor* page = PageOf(ctx, pid::kDialogUserIcmMode);
    ControlDescriptor* list = core::GetCmmListControl(ctx);
    if (!page || !page->window || !list) return;
    FillCmmList(ctx, page, list);
    core::LoadCmmEntryToControls(ctx, core::GetSelectedCmmEntry(ctx));
    RefreshPage(ctx, page, 0);
}

void ClearProfileFields(PrinterContext* ctx) {
    // Name and profile are emptied only when the change flags have the kind-2 bit; the bit is then
    // cleared.
    if (!(core::GetChangeFlags(ctx) & kRefreshKind2Bit)) return;
    for (uint16_t id : {core::kSettingCmmName, core::kSettingCmmProfile})
        if (core::SettingDescriptor* d = core::FindContextSetting(ctx, id)) core::SetSettingText(ctx, d, TEXT(""));
    core::ClearChangeFlags(ctx, kRefreshKind2Bit);
}

int BrowseProfile(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
                  LPARAM lParam) {
    PageDescriptor* files = PageOf(ctx, kPageFileRefer);
    if (files) files->flags = kProfilePageFlags;
    CommandControl(ctx, page, control, wParam, lParam);
    // The page is given 0x400 afterwards, not the flags it had before.
    if (files) files->flags = kFilePageFlags;
    return 1;
}

void FocusOn(PageDescriptor* page, uint16_t id) {
    if (HWND w = PageItem(page, id)) SetFocus(w);
}

// The OK of the add and change dialogs: a name the colour-matching list
// already shows on another row (a user's entry or one of the model's modes,
// whatever the case of its letters) would make a second row that cannot be
// told from the first, so it is refused with a message and the dialog stays
// open with the name to change. The change dialog's own entry (the selected
// row) may keep its name. 1 when refused.
int RefuseTakenCmmName(PrinterContext* ctx, PageDescriptor* page) {
    // An empty name, or no name field, is never refused.
    WCHAR name[64] = {};
    HWND field = PageItem(page, uint16_t(core::kControlCmmName));
    if (!field || !GetWindowTextW(field, name, 64)) return 0;
    PageDescriptor* matching = PageOf(ctx, pid::kDialogUserIcmMode);
    HWND list = matching ? PageItem(matching, cid::kUserQualityChoiceIcmMode) : nullptr;
    if (!list) return 0;
    // Only the change dialog skips its own selected row; in the add dialog own is CB_ERR, which
    // matches no row.
    const LRESULT own = page->pageId == pid::kCmmModProfile ? SendMessageW(list, CB_GETCURSEL, 0, 0) : CB_ERR;
    const LRESULT rows = SendMessageW(list, CB_GETCOUNT, 0, 0);
    bool taken = false;
    for (LRESULT row = 0; row < rows && !taken; ++row) {
        WCHAR text[260] = {};
        // Rows whose text would not fit in 260 characters are skipped, not compared.
        if (row == own || SendMessageW(list, CB_GETLBTEXTLEN, WPARAM(row), 0) >= 260) continue;
        SendMessageW(list, CB_GETLBTEXT, WPARAM(row), reinterpret_cast<LPARAM>(text));
        taken = lstrcmpiW(text, name) == 0;
    }
    if (!taken) return 0;
    ShowMessage(ctx, static_cast<HWND>(page->window), kMsgCmmNameTaken);
    SetFocus(field);
    // The whole name is selected so that it can be typed over.
    SendMessageW(field, EM_SETSEL, 0, -1);
    return 1;
}

}  // namespace

// LB_ERR gives -1. Otherwise the index comes from the item data minus kUserSetOptionBase, computed
// in uint32 arithmetic, and is returned only if IsQualityEntryStored confirms it.
int StoredUserSetOfItem(PrinterContext* ctx, LRESULT itemData) {
    if (itemData == LB_ERR) return -1;
    const int n = int(uint32_t(itemData) - kUserSetOptionBase);
    return core::IsQualityEntryStored(ctx, n) ? n : -1;
}

// Returns -1 for bad arguments, a set that is not stored, a dialog that was not accepted, a slot
// out of range or a failed save. Otherwise it returns the slot index the set was stored in.
int SaveUserSetThroughDialog(PrinterContext* ctx, int set, void (*runDialog)(void*), void* dialogData) {
    if (!ctx || !ctx->workArea || !runDialog || set < 0 || set >= kUserSets) return -1;
    if (!core::IsQualityEntryStored(ctx, set)) return -1;
    ControlDescriptor* slots = AnyControl(ctx, cid::kSaveUserChoiceUserType);
    // The slot list's value is restored after the dialog, whatever its outcome.
    const uint32_t keptSlot = slots ? GetControlValue(ctx, slots) : 0;
    core::LoadQualityByIndex(ctx, set);
    // The slot list opens on the set the page chose: its default (the first
    // slot) would store the second set over the first and choose that one.
    if (slots) SetControlValue(ctx, slots, kUserSetSlotBase + uint32_t(set));
    // Cleared before the dialog, so a dialog that never accepts gives -1.
    ctx->workArea->dialogAccepted = 0;
    runDialog(dialogData);
    // No paper and scale recompute follows the OK: a quality set holds no
    // paper or scale setting, and the recompute would put a zoom of its own
    // where the model describes none (0 becomes 100).
    const bool accepted = ctx->workArea->dialogAccepted != 0;
    // The chosen slot is the slot list's value minus kUserSetSlotBase; for example base+2 gives
    // set 2.
    const int n = accepted && slots ? int(GetControlValue(ctx, slots)) - int(kUserSetSlotBase) : -1;
    if (slots) SetControlValue(ctx, slots, keptSlot);
    if (n < 0 || n >= kUserSets) return -1;
    ControlDescriptor* list = ControlOn(ctx, pid::kPrintQuality, cid::kPrintQualityChoiceUserType);
    const uint32_t keptSet = list ? GetControlValue(ctx, list) : 0;
    // The quality tab list is pointed at the target slot before saving, and put back if the save
    // fails.
    if (list) SetControlValue(ctx, list, kUserSetOptionBase + uint32_t(n));
    if (!core::SaveQualityEntry(ctx, n)) {
        if (list) SetControlValue(ctx, list, keptSet);
        return -1;
    }
    return n;
}

const AdjustBinding* AdjustBindings(size_t* count) {
    // count may be null when only the table is needed.
    if (count) *count = std::size(kBindings);
    return kBindings;
}

void BindAdjustControls(PrinterContext* ctx, AdjustColumn column) {
    if (!ctx || !ctx->pageTable) return;
    // The column value indexes both the bindings' settings and kBalance, so it must be between 0
    // and 3.
    const int col = int(column);
    for (const AdjustBinding& row : kBindings) {
        ControlDescriptor* c = ControlOn(ctx, row.page, row.control);
        const uint16_t id = row.settings[col];
        // Controls that are missing, and rows whose id is 0 for this column, are skipped and keep
        // their earlier binding.
        if (!c || !id) continue;
        c->setting = core::FindContextSetting(ctx, id);
        if (c->setting) c->setting->flags |= core::kFlagChangeMark;
    }
    EngineState* state = EngineStateOf(ctx);
    // Once the colour-balance table is built, its extra entries 3 to 8 take this column's six
    // balance settings.
    if (state && state->colorBalanceBuilt)
        for (int i = 0; i < 6; ++i) state->colorBalanceExtra[3 + i] = kBalance[col][i];
}

int SelectCmmModeValue(PrinterContext* ctx, int n) {
    if (!ctx) return 0;
    ControlDescriptor* list = core::GetCmmListControl(ctx);
    if (!list) return 0;
    uint32_t value;
    // A valid entry index gives 200+n; n=2 gives 202.
    if (n >= 0 && n < core::GetCmmCount(ctx)) {
        value = kFirstUserCmmValue + uint32_t(n);
    } else {
        HWND window = WindowOf(ctx, list->controlId);
        const LRESULT data = window ? SendMessageW(window, CB_GETITEMDATA, 0, 0) : 0;
        // Otherwise the first row's item data is used, low 16 bits only; with no window the value
        // is 0.
        value = uint32_t(data) & 0xFFFF;
    }
    core::SetSettingValue(ctx, sid::rdmColorMatchingMode, value);
    return 1;
}

int QualityModuleAction(PrinterContext* ctx, uint16_t code, void* priv) {
    if (!ctx) return 0;
    switch (code) {
        case kActionClearQualityModeList: ClearList(ctx, cid::kUserQualityChoiceMode); return 1;
        case kActionBindTextAdjust: BindAdjustControls(ctx, AdjustColumn::kText); return 1;
        case kActionBindLineAdjust: BindAdjustControls(ctx, AdjustColumn::kLine); return 1;
        case kActionBindImageAdjust: BindAdjustControls(ctx, AdjustColumn::kImage); return 1;
        case kActionResetTextAdjust: BindAndClear(ctx, AdjustColumn::kText); return 1;
        case kActionResetLineAdjust: BindAndClear(ctx, AdjustColumn::kLine); return 1;
        case kActionResetImageAdjust: BindAndClear(ctx, AdjustColumn::kImage); return 1;
        case kActionBindCommonAdjust: BindAdjustControls(ctx, AdjustColumn::kCommon); return 1;
        case kActionResetCommonAdjust: BindAndClear(ctx, AdjustColumn::kCommon); return 1;
        // An object above 2 only refreshes kind 110 and binds no column.
        case kActionResetObjectAdjust: {
            const uint32_t object = core::GetSettingU32(ctx, sid::rdmAdjustObject);
            if (object <= 2) BindAndClear(ctx, ObjectColumn(object));
            else RefreshByKind(ctx, 110);
            return 1;
        }
        case kActionBindIntent: BindIntent(ctx); return 1;
        case kActionAddCmmEntry: AddCmmEntry(ctx); return 1;
        // After a delete, the open dialog's list is filled again so the deleted row leaves at
        // once.
        case kActionDeleteCmmEntry:
            DeleteSelectedCmmEntry(ctx);
            RefillOpenCmmList(ctx);
            return 1;
        case kActionSaveCmmEntry:
            // The selected entry is stored over from the current values.
            core::SaveCmmEntry(ctx, core::GetSelectedCmmEntry(ctx));
            RefreshCurrentPage(ctx);
            RefillOpenCmmList(ctx);
            return 1;
        case kActionAddAndSelectCmmEntry:
            // The new last entry is selected only when the add succeeded; the refreshes run either
            // way.
            if (AddCmmEntry(ctx)) SelectCmmModeValue(ctx, core::GetCmmCount(ctx) - 1);
            RefreshCurrentPage(ctx);
            RefillOpenCmmList(ctx);
            return 1;
        case kActionClearDensityList: ClearList(ctx, cid::kDensityChoiceTypeDensity); return 1;
        case kActionSelectUserSet: SelectUserSetFromSetting(ctx); return 1;
        case kActionLoadQualityName: {
            WCHAR key[64] = {};
            core::FormatQualityKey(key, core::GetUserMacroIndex(ctx));
            core::LoadQualityName(ctx, key);
            return 1;
        }
        case kActionStoreUserSet: {
            const uint32_t stored = core::GetSettingU32(ctx, sid::rdmUserPrintMacro);
            // Saves only while the user set is in use and the stored value names one of the
            // kUserSets slots.
            if (core::GetSettingU32(ctx, sid::rdmUseUserMacro) == 1 && stored >= kUserSetStoredBase &&
                stored < kUserSetStoredBase + kUserSets)
                core::SaveQualityByIndex(ctx, int(stored - kUserSetStoredBase));
            return 1;
        }
        // Codes not handled here go to the core's colour-matching rules.
        default: return core::CmmRulesAction(ctx, code, priv);
    }
}

int QualityModuleMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                         WPARAM wParam, LPARAM lParam, void*) {
    if (!ctx || !page) return 0;
    // A roll-back in the user-quality or save dialog moves focus back to that dialog's name field.
    if (msg == kEventRolledBack && (page->pageId == pid::kDialogUserPqc || page->pageId == pid::kDialogSaveUser)) {
        FocusOn(page, page->pageId == pid::kDialogUserPqc ? cid::kUserQualityEditName : cid::kSaveUserEditName);
        return 1;
    }
    if (control && msg == WM_COMMAND && LOWORD(wParam) != control->controlId) return 0;
    switch (page->pageId) {
        case pid::kPrintQuality: return QualityTabMessage(ctx, page, control, msg, wParam, lParam);
        case pid::kDialogUserPqc:
            if (!control && msg == WM_INITDIALOG) {
                const uint32_t mode = core::GetSettingU32(ctx, sid::rdmAdjustMode);
                const uint32_t object = core::GetSettingU32(ctx, sid::rdmAdjustObject);
                // Mode 0 refreshes kind 108; mode 1 refreshes kind 104+object, so object 2 gives
                // 106.
                if (mode == 0) RefreshByKind(ctx, 108);
                else if (mode == 1 && object <= 2) RefreshByKind(ctx, int16_t(104 + object));
                // The bindings cleared the mode list; it shows the set's mode.
                ShowQualityMode(ctx);
            }
            if (control && control->controlId == cid::kUserQualityChoiceMode && msg == WM_COMMAND &&
                HIWORD(wParam) == CBN_SELCHANGE) {
                // The control's command runs first, then the chosen option is turned into the
                // print and balance macros.
                CommandControl(ctx, page, control, wParam, lParam);
                TakeQualityMode(ctx, control);
                return 1;
            }
            return 0;
        case pid::kDialogUserIcmMode:
            if (!control || control->controlId != cid::kUserQualityChoiceIcmMode) return 0;
            // Any command of the colour-matching list commits the choice and then loads that entry
            // into the dialog's controls.
            if (msg == WM_INITDIALOG) return FillCmmList(ctx, page, control);
            if (msg == WM_COMMAND) {
                CommandControl(ctx, page, control, wParam, lParam);
                core::LoadCmmEntryToControls(ctx, core::GetSelectedCmmEntry(ctx));
                return 1;
            }
            return 0;
        case pid::kCmmAddProfile: case pid::kCmmModProfile:
            if (!control) {
                // A taken name returns 1 before the profile fields are cleared. Every other
                // page-level message clears them if flagged and returns 0.
                if (msg == WM_COMMAND && LOWORD(wParam) == IDOK && RefuseTakenCmmName(ctx, page)) return 1;
                ClearProfileFields(ctx);
                return 0;
            }
            if (control->controlId == cid::kCmmButtonReference && msg == WM_COMMAND)
                return BrowseProfile(ctx, page, control, wParam, lParam);
            return 0;
        case pid::kDialogDensity:
            // On opening, the density dialog refreshes controls of kind 308.
            if (!control && msg == WM_INITDIALOG) RefreshByKind(ctx, 308);
            return 0;
        default: return 0;
    }
}

}  // namespace ui
