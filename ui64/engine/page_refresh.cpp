// The page refresh and the lock icons beside locked controls.
#include "ui64/engine/page_refresh.h"

#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/devmode/validation.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "ui64/engine/choice_kinds.h"
#include "ui64/engine/choice_shared.h"
#include "ui64/engine/control_kinds.h"
#include "ui64/engine/control_state.h"
#include "ui64/engine/control_window.h"
#include "ui64/engine/dialog_proc.h"
#include "ui64/engine/messages.h"
#include "ui64/engine/page_hooks.h"

namespace ui {

namespace {

namespace sid = core::sid;

// Run-time flags of a row.
constexpr uint32_t kRunLockIconWhenDisabled = 0x1;
constexpr uint32_t kRunSkipRefill = 0x2;
constexpr uint32_t kRunGreyedNoModel = 0x4;  // greyed by the refresh: the model says nothing about it

constexpr uint16_t kColourBalanceTag = 1;  // nine words, words 3-8 setting ids
constexpr uint16_t kPagePreviewTag = 8;    // fifteen words, words 1-14 setting ids

// Parameter of module event 66.
struct PageControlEvent {
    PageDescriptor* page;
    ControlDescriptor* control;
};
constexpr uint32_t kEventControlRefreshed = 66;

WNDPROC g_lockIconSavedProc = nullptr;

uint16_t Marks(const core::SettingDescriptor* d) { return uint16_t(d->flags & core::kFlagChangeMark); }

bool SettingMarked(PrinterContext* ctx, uint16_t id) {
    const core::SettingDescriptor* d = core::FindSetting(ctx->settingTable, id);
    return d && Marks(d) != 0;
}

bool AnyMarked(PrinterContext* ctx, const uint16_t* ids, int count) {
    for (int i = 0; i < count; ++i)
        if (ids[i] && SettingMarked(ctx, ids[i])) return true;
    return false;
}

bool AnyMarkedInRange(PrinterContext* ctx, uint16_t first, uint16_t last) {
    for (uint16_t id = first; id <= last; ++id)
        if (SettingMarked(ctx, id)) return true;
    return false;
}

HWND ControlWindow(PageDescriptor* page, ControlDescriptor* control) {
    if (control->window) return static_cast<HWND>(control->window);
    return page->window ? GetDlgItem(page->window, control->controlId) : nullptr;
}

bool IsRowOfPage(const PageDescriptor* page, const void* row) {
    if (!row || !page->controls || page->controlCount == 0) return false;
    const ControlDescriptor* first = page->controls;
    const ControlDescriptor* end = first + page->controlCount;
    const auto* p = static_cast<const ControlDescriptor*>(row);
    return p >= first && p < end;
}

bool WindowVisible(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// No lock icons at all: the operating-system kind, the missing permission
// and the caller kind that together select that mode.
bool LockIconsOff(PrinterContext* ctx) {
    const uint32_t os = core::GetSettingOptionU32(ctx, sid::rdmOSKind);
    return (os == 1 || os == 2) && core::GetSettingOptionU32(ctx, sid::rdmNoPermission) == 1 &&
           core::GetSettingOptionU32(ctx, sid::rdmCallSrc) == 1;
}

// The first enabled window from the focus on, in z-order, wrapping once.
void RepairFocus(HWND focus) {
    if (!focus) return;
    HWND candidate = focus;
    int passes = 0;
    while (candidate && !IsWindowEnabled(candidate)) {
        HWND next = GetWindow(candidate, GW_HWNDNEXT);
        if (!next) {
            if (++passes >= 2) return;
            next = GetWindow(candidate, GW_HWNDFIRST);
        }
        if (next == focus) return;
        candidate = next;
    }
    if (candidate && candidate != focus) SetFocus(candidate);
}

void UpdateLockIcon(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, bool enableCorrected) {
    const uint16_t disabled = DisableState(control);
    if (enableCorrected) {
        if ((control->linkedId == 0 && control->lockItem == 0) || HideState(control) != 0) return;
        if (LockIconsOff(ctx)) {
            // This session shows no lock icons: the control loses its lock
            // fields, so no icon is ever made for it.
            control->linkedId = 0;
            control->lockItem = 0;
            control->lockBitItem = 0;
            return;
        }
        if ((disabled != 0 && (control->linkedId != 0 || (control->runFlags & kRunLockIconWhenDisabled))) ||
            IsControlLockedByRule(ctx, control))
            CreateLockIcon(ctx, page, control);
        else
            RemoveLockIcon(page, control);
        return;
    }
    if (IsControlLockedByRule(ctx, control))
        CreateLockIcon(ctx, page, control);
    else if (disabled == 0 || (control->linkedId == 0 && !(control->runFlags & kRunLockIconWhenDisabled)))
        RemoveLockIcon(page, control);
}

// Whether the model describes the control's setting: the control has a rule
// node, or the setting it writes has a feature in the model.
bool SettingInModel(PrinterContext* ctx, const ControlDescriptor* control) {
    if (control->ruleNode) return true;
    if (!control->setting) return false;
    return core::SettingModelState(uint16_t(control->setting->id), ctx) == 0;
}

// A control that the model says nothing about has nothing to offer: a user
// could change it, or press it, and the printer would take nothing from it.
// Such a control is greyed as a rule-disabled control is:
// - a list or combo box without a rule node only while it is empty, since
//   something other than the model may fill it (the stored presets, the
//   stamps);
// - a push button without a rule node: no rule opens a dialog for it, so it
//   does nothing;
// - a check box, radio button, edit, spinner, scroll bar or track bar whose
//   row names a setting (by its symbol) that the model does not describe.
// A dialog's own buttons (OK, Cancel, Close, Help, ...) belong to the
// dialog, and labels and pictures only show what is written there: they
// stay as the rules leave them.
bool IsOutsideTheModel(PrinterContext* ctx, const ControlDescriptor* control, HWND window) {
    if (control->ruleNode) return false;
    UINT count = 0;
    switch (control->kind) {
        case kKindList:
        case kKindOwnerList:
        case kKindCheckList:
        case kKindPresetList: count = LB_GETCOUNT; break;
        case kKindCombo:
        case kKindOwnerCombo: count = CB_GETCOUNT; break;
        case kKindButton:
        case kKindTextButton: return control->controlId < IDOK || control->controlId > IDHELP;
        case kKindEdit:
            // A read-only edit only shows a text (a settings summary), as a
            // label does.
            if (GetWindowLongW(window, GWL_STYLE) & ES_READONLY) return false;
            [[fallthrough]];
        case kKindCheck:
        case kKindRadio:
        case kKindPassword:
        case kKindNumber:
        case kKindSpinner:
        case kKindScrollSpinner:
        case kKindScroll:
        case kKindOwnerScroll:
        case kKindTrackbar: return control->symbol > 0 && !SettingInModel(ctx, control);
        default: return false;
    }
    return SendMessageW(window, count, 0, 0) <= 0;
}

// One row of the refresh: re-fill, hide and disable state, enable, lock
// icon, show, refresh.
void RefreshRow(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, int allChanged, int forced) {
    HWND window = ControlWindow(page, control);
    if (!window) return;
    if ((allChanged || forced) && control->kind == kKindPresetList && HideState(control) == 0)
        InvalidateRect(window, nullptr, FALSE);

    const uint32_t reinit = core::GetChangeFlags(ctx) & control->flags & kCtlFlagReinitMask;
    if (reinit) {
        InitControl(ctx, page, control);
        core::ClearChangeFlags(ctx, reinit);
    } else if (IsDisableStateStale(ctx, page, control) || IsHideStateStale(ctx, control)) {
        if (IsListKind(control->kind) && !(control->flags & kCtlFlagNeverRefill) &&
            !(control->runFlags & kRunSkipRefill))
            InitControl(ctx, page, control);
    } else if (!allChanged && (!control->setting || Marks(control->setting) == 0)) {
        if (!HasChangedDependency(ctx, page, control) && control->controlId != cid::kEditButtonStampDel &&
            !GetUpdateRect(window, nullptr, FALSE))
            return;
    }
    control->runFlags &= ~kRunSkipRefill;

    const uint16_t hide = ComputeHideState(ctx, page, control);
    // Never in this build: kSwitchUIControlPlugins is off.
    if (core::IsFeatureEnabled(core::kSwitchUIControlPlugins) &&
        core::IsFunctionAvailable(ctx, core::kFunctionUIControlPlugins)) {
        PageControlEvent event{page, control};
        core::DispatchModuleEvent(ctx, kEventControlRefreshed, &event);
    }
    // The grey of a control outside the model is the refresh's own, not a
    // rule's: it is judged afresh every time (an empty list loses it as soon
    // as it holds items).
    if (control->runFlags & kRunGreyedNoModel) {
        SetDisableState(control, 0);
        control->runFlags &= ~kRunGreyedNoModel;
    }
    uint16_t disabled = hide != 0 ? 1 : uint16_t(GetControlDisabledState(ctx, page, control) & 3);
    if (disabled == 0 && IsOutsideTheModel(ctx, control, window)) {
        disabled = 1;
        control->runFlags |= kRunGreyedNoModel;
    }
    SetHideState(control, hide);
    SetDisableState(control, disabled);

    const bool enabled = IsWindowEnabled(window) != 0;
    const bool enableCorrected = (enabled && disabled == 1) || (!enabled && disabled == 0);
    if (enableCorrected) {
        // The installed-options list is made enabled by the refresh but never disabled.
        if (!(control->controlId == cid::kOptionChoiceOption && disabled != 0)) EnableWindow(window, disabled == 0);
        if (control->kind == kKindSpinner)
            EnableScrollBar(window, SB_CTL, disabled != 0 ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
        if (control->kind == kKindOwnerList || control->kind == kKindPresetList) InvalidateRect(window, nullptr, TRUE);
    }
    UpdateLockIcon(ctx, page, control, enableCorrected);

    const bool visible = WindowVisible(window);
    if (visible && hide == 1) ShowWindow(window, SW_HIDE);
    else if (!visible && hide == 0) ShowWindow(window, SW_SHOW);

    if (hide == 0 || (control->flags & kCtlFlagLength)) {
        if (!(control->kind == kKindSpinner && disabled == 1)) RefreshControl(ctx, page, control);
    }
}

}  // namespace

int ResetPresetAfterChange(PrinterContext* ctx, PageDescriptor* page) {
    if (!ctx || !page || !ctx->settingTable || page->pageId == pid::kMaintenance ||
        page->pageId == pid::kDialogSavePreset)
        return 0;
    const int n = int(core::GetSettingOptionU32(ctx, sid::rdmPresetNo)) - core::kFirstPresetOption;
    if (n < 0 || n >= core::kPresetListLimit) return 0;
    if (core::GetSettingOptionU32(ctx, sid::rdmPresentUIMode) != 0 || SettingMarked(ctx, sid::rdmPresetNo)) return 0;
    if (page->pageId == pid::kDialogOption) {
        HWND parent = page->window ? GetParent(page->window) : nullptr;
        if (!parent || !FindPageByWindow(ctx, parent)) return 0;
    }
    const ControlDescriptor* nameControl = core::FindControl(ctx->pageTable, nullptr, cid::kMaintenanceEditHelp);
    const core::SettingDescriptor* excluded = nameControl ? nameControl->setting : nullptr;
    bool changed = false;
    const core::SettingTable* table = ctx->settingTable;
    for (int i = 0; i < table->count && !changed; ++i) {
        const core::SettingDescriptor* d = &table->items[i];
        if (Marks(d) == 0 || d == excluded) continue;
        switch (d->id) {
            case sid::wdmPresetName:
            case sid::rdmUIModeChange:
            case sid::rdmLogCode:
            case sid::wdmChapterNum: continue;
            default: changed = true;
        }
    }
    if (!changed) return 0;
    core::SetSettingOptionValue(ctx, sid::rdmPresetNo, core::SettingWord(core::kPresetNoneOption));
    RefreshPresetSelectors(ctx);
    RequestPresetLoad(ctx, -1);
    return 1;
}

int HasChangedDependency(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    if (!ctx || !control) return 0;
    if (const auto* words = static_cast<const uint16_t*>(control->extraData)) {
        if (words[0] == kColourBalanceTag && AnyMarked(ctx, words + 3, 6)) return 1;
        if (words[0] == kPagePreviewTag) {
            if (SettingMarked(ctx, sid::rdmFuncSelectWaterMark)) return 1;
            if (core::GetSettingOptionU32(ctx, sid::rdmFuncSelectWaterMark) != 0 && AnyMarked(ctx, words + 1, 14))
                return 1;
        }
    }
    if (core::GetSettingOptionU32(ctx, sid::rdmFuncSelectCopyProtect) != 0 &&
        (AnyMarkedInRange(ctx, sid::rdmCopyProtectColor, sid::rdmCopyProtectFuncSelectReverse) ||
         AnyMarkedInRange(ctx, sid::rdmCopyProtectTileMask, sid::rdmCopyProtectLinePitch)))
        return 1;
    const uint16_t pageId = page ? page->pageId : 0;
    if (pageId == pid::kDialogFreeSize || pageId == pid::kDialogFreeSizeInput) {
        static constexpr uint16_t kFreeSize[] = {
            sid::wdmFreeSizeTray,         sid::wdmFreeSizeOrient,       sid::rdmPaperFreeSizeTray,
            sid::rdmPaperFreeSizeOrient,  sid::rdmPrintFreeSizeTray,    sid::rdmPrintFreeSizeOrient,
            sid::wdmFreeSizeOrient2,      sid::wdmFreeSizeOrient3,      sid::wdmPaperFreeSizeOrient2,
            sid::wdmPaperFreeSizeOrient3, sid::wdmPrintFreeSizeOrient2, sid::wdmPrintFreeSizeOrient3};
        if (AnyMarked(ctx, kFreeSize, int(sizeof kFreeSize / sizeof kFreeSize[0]))) return 1;
    }
    if (pageId == pid::kDialogDensity &&
        AnyMarkedInRange(ctx, sid::rdmTonerSaveDensityText, sid::rdmTonerSaveDensityImage)) return 1;
    if (pageId == pid::kDialogLimitation && core::IsFunctionAvailable(ctx, core::kFunctionAdminLocks) &&
        SettingMarked(ctx, sid::rdmLock000InfoBitNupKindAll))
        return 1;
    return 0;
}

uint16_t ComputeHideState(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    const bool optionCancel = page && page->pageId == pid::kDialogOption && control->controlId == IDCANCEL;
    // The page's first tab control and its tab set, when it has one.
    ControlDescriptor* tab = nullptr;
    const TabSetExtra* set = nullptr;
    for (int i = 0; page && i < page->controlCount; ++i) {
        if (page->controls[i].kind != kKindTab) continue;
        tab = &page->controls[i];
        set = GetControlExtra<TabSetExtra>(tab);
        break;
    }
    bool onTab = false;
    for (int t = 0; set && set->tabs && t < set->tabCount && !onTab; ++t)
        for (int k = 0; k < set->tabs[t].controlCount && set->tabs[t].controlIds && !onTab; ++k)
            onTab = set->tabs[t].controlIds[k] == control->controlId;

    uint16_t hide = HideState(control);
    if (control->ruleNode) hide = uint16_t(EvaluateControlRule(ctx, control->ruleNode, control->controlId) & 3);
    // Without a rule the stored state stands, except the part this function
    // put there itself: a control of a tab or the Cancel button of the options dialog
    // is judged afresh, or it would stay hidden after its tab is selected.
    else if (onTab || optionCancel) hide = 0;
    if (hide == 0 && onTab) {
        HWND tabWindow = ControlWindow(page, tab);
        const int selected = tabWindow ? int(SendMessageW(tabWindow, TCM_GETCURSEL, 0, 0)) : -1;
        for (int t = 0; t < set->tabCount && hide == 0; ++t) {
            if (t == selected) continue;
            const TabEntry& entry = set->tabs[t];
            for (int k = 0; k < entry.controlCount && entry.controlIds; ++k)
                if (entry.controlIds[k] == control->controlId) hide = 1;
        }
    }
    const EngineState* state = EngineStateOf(ctx);
    if (state && state->hideOptionsCancel == 1 && optionCancel) hide = 1;
    return hide;
}

void RefreshPage(PrinterContext* ctx, PageDescriptor* page, int allChanged) {
    EngineState* work = EngineStateOf(ctx);
    if (!work || !page || !ctx->settingTable) return;
    if (work->layoutPhase) return;
    HWND focus = GetFocus();
    if (work->refreshGuard) return;
    work->refreshGuard = 1;

    ResetPresetAfterChange(ctx, page);

    core::SettingTable* table = ctx->settingTable;
    int forced = work->refreshRequest != 0;
    work->refreshRequest = 0;
    bool otherMarked = false;
    for (int i = 0; i < table->count && !otherMarked; ++i)
        otherMarked = table->items[i].id != sid::dmCopies && Marks(&table->items[i]) == 1;
    if (!otherMarked) forced = 0;
    if (SettingMarked(ctx, sid::dmOrientation)) RefreshLayoutGroup(ctx);
    if (allChanged == 1)
        for (int i = 0; i < table->count; ++i)
            table->items[i].flags = (table->items[i].flags & ~core::kFlagChangeMark) | 1;

    for (int i = 0; i < page->controlCount; ++i) RefreshRow(ctx, page, &page->controls[i], allChanged, forced);

    ClearChangeMarks(ctx);

    if (page->window) {
        for (HWND child = GetWindow(page->window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            auto* row = reinterpret_cast<ControlDescriptor*>(GetWindowLongPtrW(child, GWLP_USERDATA));
            if (IsRowOfPage(page, row) && static_cast<HWND>(row->window) != child) InvalidateRect(child, nullptr, FALSE);
        }
    }
    RepairFocus(focus);
    work->refreshGuard = 0;
}

HWND FindLockIcon(PageDescriptor* page, ControlDescriptor* control) {
    if (!page || !page->window || !control) return nullptr;
    for (HWND child = GetWindow(page->window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetWindowLongPtrW(child, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(control) &&
            GetDlgCtrlID(child) != int(control->controlId))
            return child;
    }
    return nullptr;
}

HWND CreateLockIcon(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    if (!ctx || !page || !page->window || !control) return nullptr;
    if (HWND existing = FindLockIcon(page, control)) return existing;
    HWND window = ControlWindow(page, control);
    RECT rect{};
    if (!window || !GetWindowRect(window, &rect)) return nullptr;
    POINT topLeft{rect.left, rect.top};
    POINT bottomRight{rect.right, rect.bottom};
    ScreenToClient(page->window, &topLeft);
    ScreenToClient(page->window, &bottomRight);
    int x = topLeft.x - kLockIconSize;
    int y = bottomRight.y - topLeft.y <= kLockIconSize ? bottomRight.y - kLockIconSize : topLeft.y;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    HWND icon = CreateWindowExW(0, TEXT("STATIC"), TEXT(""), kLockIconStyle, x, y, kLockIconSize, kLockIconSize,
                                page->window, nullptr, core::LoadResourceDll(ctx), nullptr);
    if (!icon) return nullptr;
    SetWindowPos(icon, window, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    LONG_PTR previous = SetWindowLongPtrW(icon, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LockIconWndProc));
    if (previous && previous != reinterpret_cast<LONG_PTR>(&LockIconWndProc))
        g_lockIconSavedProc = reinterpret_cast<WNDPROC>(previous);
    SetWindowLongPtrW(icon, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
    return icon;
}

int RemoveLockIcon(PageDescriptor* page, ControlDescriptor* control) {
    HWND icon = FindLockIcon(page, control);
    return icon && DestroyWindow(icon) ? 1 : 0;
}

namespace {

// The lock icon that last received the keyboard focus (its focus rectangle
// is drawn once, at its next paint). Per thread: each sheet's thread has its
// own dialogs.
thread_local HWND t_focusedLockIcon = nullptr;

// The lock picture of the second resource library.
constexpr uint16_t kLockPicture = 7006;

LRESULT PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_lockIconSavedProc) return CallWindowProcW(g_lockIconSavedProc, window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

// The lock message of a control: the second one when its second flag word
// asks for it or an administrator lock holds, else its lock message.
uint16_t LockMessageOf(PrinterContext* ctx, ControlDescriptor* control) {
    if ((control->secondFlags & kSecondFlagUseSecondLockMessage) || IsControlLockedByRule(ctx, control))
        return control->secondLockMessageId;
    return control->linkedId;
}

void ShowLockMessage(PrinterContext* ctx, ControlDescriptor* control) {
    EngineState* w = EngineStateOf(ctx);
    if (!w) return;
    core::LoadResourceString(ctx, LockMessageOf(ctx, control), w->scratchText, kTextChars, 1);
    EngineMessageBox(static_cast<HWND>(control->window), w->scratchText, core::GetPrinterName(ctx),
                     MB_ICONINFORMATION);
}

// The picture of the lock into the icon's client area: the one call site of
// the picture drawing for lock icons.
void PaintLockPicture(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, HDC dc,
                      const RECT* area) {
    choice::DrawItemPicture(ctx, page, control, dc, area, kLockPicture, 1);
}

}  // namespace

LRESULT CALLBACK LockIconWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* control = reinterpret_cast<ControlDescriptor*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    auto* ctx = reinterpret_cast<PrinterContext*>(GetWindowLongPtrW(GetParent(window), DWLP_USER));
    EngineState* w = EngineStateOf(ctx);
    switch (message) {
        case WM_NCPAINT: return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            if (message == WM_SETFOCUS) t_focusedLockIcon = window;
            RECT r{};
            GetWindowRect(window, &r);
            MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
            InvalidateRect(GetParent(window), &r, TRUE);
            break;
        }
        case WM_PAINT: {
            PageDescriptor* page = ctx ? FindPageByWindow(ctx, GetParent(window)) : nullptr;
            if (!page || !control || !w) break;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            RECT area{};
            GetClientRect(window, &area);
            if (dc) {
                PaintLockPicture(ctx, page, control, dc, &area);
                if (t_focusedLockIcon == window && GetFocus() == window) {
                    DrawFocusRect(dc, &area);
                    t_focusedLockIcon = nullptr;
                }
            }
            EndPaint(window, &ps);
            return 0;
        }
        case WM_NCHITTEST: {
            RECT r{};
            GetWindowRect(window, &r);
            const POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
            if (w && at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom) {
                if (GetCursor() != w->handCursor) {
                    w->savedCursor = CursorBeforeHand();
                    SetCursor(w->handCursor);
                    SetCapture(window);
                }
                return HTCLIENT;
            }
            break;
        }
        case WM_MOUSEMOVE: {
            RECT r{};
            GetClientRect(window, &r);
            const int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
            if (x >= 0 && x < r.right && y >= 0 && y < r.bottom) return 1;
            ReleaseCapture();
            break;
        }
        case WM_LBUTTONDOWN:
            if (w && w->handCursor && GetCursor() == w->handCursor) SetCursor(w->pressedHandCursor);
            break;
        case WM_LBUTTONUP:
        case WM_KEYUP:
            if (message == WM_KEYUP && wParam != VK_SPACE) break;
            if (w && w->pressedHandCursor && GetCursor() == w->pressedHandCursor) SetCursor(w->handCursor);
            if (control) ShowLockMessage(ctx, control);
            break;
        default: break;
    }
    return PassOn(window, message, wParam, lParam);
}

WNDPROC LockIconSavedProc() { return g_lockIconSavedProc; }

}  // namespace ui
