// The presets module: one-click presets on the PRESET tab and the preset
// areas of the other tabs, the save-preset dialog and the maintenance dialog.
#include "ui64/features/preset_module.h"

#include <cstring>
#include <new>
#include <vector>

#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/devcomm/device_query.h"
#include "common/persist/preset_install.h"
#include "common/persist/setting_selection.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_helpers.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "ui64/engine/choice_shared.h"
#include "ui64/engine/control_kinds.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/dialog_proc.h"
#include "ui64/engine/engine.h"
#include "ui64/engine/messages.h"
#include "ui64/engine/page_hooks.h"
#include "ui64/engine/page_refresh.h"
#include "ui64/features/preset_slots.h"
#include "ui64/engine/sub_dialog.h"
#include "ui64/engine/ui_start.h"
#include "ui64/engine/value_change.h"
#include "ui64/features/file_dialogs.h"
#include "ui64/features/settings_summary.h"
#include "ui64/features/user_lists_ui.h"
#include "ui64/install/preset_refresh.h"

namespace ui {

namespace sid = core::sid;
using core::kFirstPresetOption;
using core::kPresetListLimit;
using core::kPresetNoneOption;

namespace {

using core::PrinterContext;

// A tab with a preset area: its preset-name box, name edit and maintenance
// button, in the order of the pages.
struct PresetArea {
    uint16_t pageId;
    uint16_t nameBox;
    uint16_t nameEdit;
    uint16_t maintenance;
};
constexpr PresetArea kPresetAreas[] = {
    {pid::kBasic, cid::kBasicChoicePresetName, cid::kBasicEditName, cid::kBasicButtonMaintenance},
    {pid::kEdit, cid::kEditChoicePresetName, cid::kEditEditName, cid::kEditButtonMaintenance},
    {pid::kFinish, cid::kFinishChoicePresetName, cid::kFinishEditName, cid::kFinishButtonMaintenance},
    {pid::kCvrMark, cid::kCvrMarkChoicePresetName, cid::kCvrMarkEditName, cid::kCvrMarkButtonMaintenance},
    {pid::kOthers, cid::kOthersChoicePresetName, cid::kOthersEditName, cid::kOthersButtonMaintenance},
    {pid::kMasterPrint, cid::kMasterPrintChoicePresetName, cid::kMasterPrintEditName,
     cid::kMasterPrintButtonMaintenance},
    {pid::kMasterPrint2, cid::kMasterPrint2ChoicePresetName, cid::kMasterPrint2EditName,
     cid::kMasterPrint2ButtonMaintenance},
};

// Controls of the PRESET tab and the maintenance dialog without a name in the
// shared page table.
// Commands of the icon list's context menu 20001.
constexpr uint16_t kIconMenu = 20001;
constexpr UINT kMenuChange = 20002;
constexpr UINT kMenuMaintenance = 20003;
// The change word's bits around the PRESET tab's change button.
constexpr uint32_t kChangeNewAndOverwrite = kChangeNewPresetButton | kChangeOverwriteButton;
constexpr uint32_t kChangeRuleDialogOnPreset = 0x20000000u;
// Sub-dialog mode of the nested preset sheet (the Layout tab as a dialog).
constexpr uint32_t kOpenAsNestedSheet = 16;
// Messages.
constexpr uint16_t kMsgReadOnly = 10024;
constexpr uint16_t kMsgNameEmpty = 10031;
constexpr uint16_t kMsgOverwrite = 10032;
constexpr uint16_t kMsgListFull = 10049;
constexpr uint16_t kMsgNameUsed = 10052;
constexpr uint16_t kSuggestionPrefix = 564;

ControlDescriptor* RowOn(PageDescriptor* page, uint16_t id) {
    if (!page) return nullptr;
    for (int i = 0; i < page->controlCount; ++i)
        if (page->controls[i].controlId == id) return &page->controls[i];
    return nullptr;
}

ControlDescriptor* ControlOfPage(PrinterContext* ctx, uint16_t pageId, uint16_t controlId, PageDescriptor** page) {
    PageDescriptor* p = ctx && ctx->pageTable ? core::FindPage(ctx->pageTable, int16_t(pageId)) : nullptr;
    if (page) *page = p;
    return p ? core::FindControl(ctx->pageTable, p, int16_t(controlId)) : nullptr;
}

const PresetArea* AreaWithBox(uint16_t id) {
    for (const PresetArea& a : kPresetAreas)
        if (a.nameBox == id) return &a;
    return nullptr;
}
const PresetArea* AreaWithEdit(uint16_t id) {
    for (const PresetArea& a : kPresetAreas)
        if (a.nameEdit == id) return &a;
    return nullptr;
}
bool IsMaintenanceButton(uint16_t id) {
    if (id == cid::kPresetButtonMaintenance) return true;
    for (const PresetArea& a : kPresetAreas)
        if (a.maintenance == id) return true;
    return false;
}

int PresetNo(PrinterContext* ctx) { return int(core::GetSettingOptionValue(ctx, sid::rdmPresetNo)); }
void SetPresetNo(PrinterContext* ctx, int value) {
    if (core::SettingDescriptor* d = core::FindContextSetting(ctx, sid::rdmPresetNo))
        core::WriteSettingOptionValue(ctx, d, core::SettingWord(uint32_t(value)));
}

// The PRESET icon list's value through the rules (its row on page 1001).
void ApplyPresetIconList(PrinterContext* ctx) {
    PageDescriptor* page = nullptr;
    ControlDescriptor* list = ControlOfPage(ctx, pid::kPreset, cid::kPresetIconList, &page);
    if (list) ApplyControlValue(ctx, page, list, GetControlValue(ctx, list), 0);
}

// Loads slot n, selects it (rdmPresetNo 119 + n) and runs the rules.
void SelectPresetSlot(PrinterContext* ctx, int n) {
    LoadPresetSlot(ctx, n);
    SetPresetNo(ctx, kFirstPresetOption + n);
    ApplyPresetIconList(ctx);
}

// A warning box over the window, caption the printer's name.
void Warn(PrinterContext* ctx, HWND owner, uint16_t id) { ShowMessage(ctx, owner, id); }

// 1 when the settings may be stored into listed slot n: it is not the
// delivered first preset and its file is not marked read-only.
int CanStoreIntoSlot(PrinterContext* ctx, int n) {
    return !core::IsFixedPresetSlot(ctx, n) && IsPresetWritable(ctx, n) == 1 ? 1 : 0;
}

void FocusEdit(HWND dialog, uint16_t id, bool selectAll) {
    HWND edit = GetDlgItem(dialog, id);
    if (!edit) return;
    SetFocus(edit);
    if (selectAll) SendMessageW(edit, EM_SETSEL, 0, -1);
}

// The "Name" entry of slot n (empty when missing).
void SlotName(PrinterContext* ctx, int n, WCHAR* out, DWORD size) {
    if (!core::ReadPresetEntry(ctx, n, 1, out, size)) out[0] = 0;
}

// The last WM_COMMAND id of the dialog as the engine recorded it.
uint16_t LastCommand(PrinterContext* ctx) {
    EngineState* w = EngineStateOf(ctx);
    return w ? w->lastCommand : 0;
}

int ListSelection(ControlDescriptor* list) {
    return list && list->window ? int(SendMessageW(WindowOf(list), LB_GETCURSEL, 0, 0)) : -1;
}
void SelectListLine(ControlDescriptor* list, int line) {
    if (list && list->window) SendMessageW(WindowOf(list), LB_SETCURSEL, WPARAM(line), 0);
}

// ---- preset-name boxes ----------------------------------------------------------------------

int FillPresetNameBox(PrinterContext* ctx, ControlDescriptor* control) {
    if (!control->setting) return 0;
    HWND box = WindowOf(control);
    SendMessageW(box, CB_RESETCONTENT, 0, 0);
    const int count = core::GetPresetCount(ctx);
    choice::ForEachOption(ctx, control->ruleNode, [&](const choice::ChoiceOption& option) {
        if (SendMessageW(box, CB_GETCOUNT, 0, 0) >= count) return false;
        WCHAR key[kTextChars], name[kTextChars];
        core::LoadResourceString(ctx, option.value, key, kTextChars - 8, 0);
        const size_t n = core::WideLength(key);
        std::memcpy(key + n, TEXT("Name"), 5 * sizeof(WCHAR));
        core::IniReadString(core::GetPrinterSection(ctx), key, TEXT(""), name, kTextChars, core::GetDataIniPath(ctx));
        const LRESULT at = SendMessageW(box, CB_ADDSTRING, 0, LPARAM(name));
        if (at >= 0) SendMessageW(box, CB_SETITEMDATA, WPARAM(at), LPARAM(option.value));
        return true;
    });
    const int line = PresetNo(ctx) - kFirstPresetOption;
    if (line >= 0) SendMessageW(box, CB_SETCURSEL, WPARAM(line), 0);
    return 1;
}

int PresetNameBoxCommand(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    HWND box = WindowOf(control);
    const LRESULT line = SendMessageW(box, CB_GETCURSEL, 0, 0);
    if (line < 0 || line >= kPresetListLimit) return 1;
    const LRESULT data = SendMessageW(box, CB_GETITEMDATA, WPARAM(line), 0);
    if (uint32_t(data) == GetControlValue(ctx, control)) return 1;
    core::CachePresetValues(ctx, nullptr, core::PresetCacheMode::kFree);
    LoadPresetSlot(ctx, int(line));
    SetControlValue(ctx, control, uint32_t(data));
    ApplyPresetIconList(ctx);
    RefreshPresetSelectors(ctx);
    RefreshPage(ctx, page, 1);
    if (page->window) SendMessageW(GetParent(page->window), PSM_CHANGED, WPARAM(page->window), 0);
    return 1;
}

// ---- maintenance buttons of the tabs -----------------------------------------------------------

// The file of listed slot n, empty when n is no listed slot or has none.
std::vector<WCHAR> PresetFileOf(PrinterContext* ctx, int n) {
    std::vector<WCHAR> path(kTextChars, 0);
    if (n >= 0 && n < core::GetPresetCount(ctx)) core::ReadPresetEntry(ctx, n, 0, path.data(), kTextChars);
    return path;
}

// The maintenance dialog shows the selected preset's settings, loaded into
// the current ones while it is open. A dialog that leaves the preset in
// force chosen (the preset of rdmPresetNo, still on its line with its file,
// or no preset) chose nothing: the settings as the button found them come
// back, changes made since the preset was chosen included, and only the
// preset's name and comment follow what the dialog stored. Another preset
// chosen in the dialog is loaded.
int OpenMaintenance(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
                    LPARAM lParam) {
    PageDescriptor* maintenance = nullptr;
    ControlDescriptor* list = ControlOfPage(ctx, pid::kMaintenance, cid::kMaintenanceIconList, &maintenance);
    const int presetNo = PresetNo(ctx);
    std::vector<BYTE> found;
    if (ctx->devmode) found.assign(ctx->devmode, ctx->devmode + core::kDevmodeWorkSize);
    const std::vector<WCHAR> file = PresetFileOf(ctx, presetNo - kFirstPresetOption);
    if (list) SetControlValue(ctx, list, uint32_t(presetNo));
    LoadPresetSlot(ctx, presetNo - kFirstPresetOption);
    ApplyPresetIconList(ctx);
    CommandControl(ctx, page, control, wParam, lParam);
    const bool kept = list && int(GetControlValue(ctx, list)) == presetNo &&
                      lstrcmpiW(PresetFileOf(ctx, presetNo - kFirstPresetOption).data(), file.data()) == 0;
    if (kept && !found.empty()) {
        // The font lists are blocks the settings refer to: the references in
        // force stay (a list the dialog replaced is no longer there).
        core::SettingWord lists[sid::rdmOptionFont - sid::rdmFontTableNum + 1];
        for (uint16_t id = sid::rdmFontTableNum; id <= sid::rdmOptionFont; ++id)
            lists[id - sid::rdmFontTableNum] = core::GetSettingValue(ctx, id);
        std::memcpy(ctx->devmode, found.data(), found.size());
        for (uint16_t id = sid::rdmFontTableNum; id <= sid::rdmOptionFont; ++id)
            if (core::GetSettingValue(ctx, id) != lists[id - sid::rdmFontTableNum])
                core::SetSettingValue(ctx, id, lists[id - sid::rdmFontTableNum]);
        ClearChangeMarks(ctx);
    }
    if (RestorePrinterLevelValues(ctx)) {
        RefreshImportGroupA(ctx);
        RefreshImportGroupC(ctx);
        RefreshImportGroupB(ctx);
    }
    if (kept) {
        const int n = presetNo - kFirstPresetOption;
        if (n >= 0 && n < core::GetPresetCount(ctx) && n < kPresetListLimit) {
            WCHAR key[32];
            core::FormatPresetKey(key, n, 0);
            LoadPresetText(ctx, key);
        }
        // Nothing written here moves the preset in force off its choice.
        ClearChangeMarks(ctx);
        RefreshPresetSelectors(ctx);
        RefreshPage(ctx, page, 1);
        return 1;
    }
    int slot = list ? int(GetControlValue(ctx, list)) - kFirstPresetOption : 0;
    if (slot < 0 || slot >= core::GetPresetCount(ctx)) slot = 0;
    SelectPresetSlot(ctx, slot);
    RefreshPresetSelectors(ctx);
    RefreshPage(ctx, page, 1);
    return 1;
}

// ---- the PRESET icon list --------------------------------------------------------------------------

void ShowIconListMenu(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
                      LPARAM lParam) {
    HWND list = WindowOf(control);
    SendMessageW(list, WM_LBUTTONDOWN, wParam, lParam);
    SendMessageW(list, WM_LBUTTONUP, wParam, lParam);
    HMENU menu = LoadMenuW(HINSTANCE(ctx->resourceModule), MAKEINTRESOURCEW(kIconMenu));
    if (!menu) return;
    HMENU popup = GetSubMenu(menu, 0);
    if (popup) {
        ControlDescriptor* maintenance = RowOn(page, cid::kPresetButtonMaintenance);
        ControlDescriptor* change = RowOn(page, cid::kPresetButtonChange);
        if (maintenance && DisableState(maintenance)) EnableMenuItem(popup, 0, MF_BYPOSITION | MF_GRAYED);
        if (change && DisableState(change)) EnableMenuItem(popup, 1, MF_BYPOSITION | MF_GRAYED);
        POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
        ClientToScreen(list, &at);
        TrackPopupMenu(popup, TPM_LEFTBUTTON, at.x, at.y, 0, page->window, nullptr);
    }
    DestroyMenu(menu);
}

int PresetIconListMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                          WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) {
        if (LOWORD(wParam) == kMenuChange) PostMessageW(page->window, WM_COMMAND, cid::kPresetButtonChange, 0);
        if (LOWORD(wParam) == kMenuMaintenance)
            PostMessageW(page->window, WM_COMMAND, cid::kPresetButtonMaintenance, 0);
    } else if (msg == WM_LBUTTONDBLCLK) {
        ControlDescriptor* change = RowOn(page, cid::kPresetButtonChange);
        if (change && DisableState(change) == 0) PostMessageW(page->window, WM_COMMAND, cid::kPresetButtonChange, 0);
    } else if (msg == WM_RBUTTONDOWN && DisableState(control) == 0) {
        ShowIconListMenu(ctx, page, control, wParam, lParam);
    }
    return 0;
}

// ---- the PRESET tab's buttons ----------------------------------------------------------------------

int ChangePreset(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    const int count = core::GetPresetCount(ctx);
    const int slot = PresetNo(ctx) - kFirstPresetOption;
    if (CanStoreIntoSlot(ctx, slot))
        core::RaiseChangeFlags(ctx, count == kPresetListLimit ? kChangeOverwriteButton : kChangeNewAndOverwrite);
    else
        core::RaiseChangeFlags(ctx, kChangeNewPresetButton);
    ControlDescriptor* list = RowOn(page, cid::kPresetIconList);
    if (PresetNo(ctx) == kPresetNoneOption && list) OpenRuleDialog(ctx, page, list->ruleNode, list->kindParameter);
    OpenSubDialog(ctx, kOpenAsNestedSheet, pid::kEdit, page->window);
    if (!ctx->workArea->dialogAccepted) core::RecheckPresetStamp(ctx);
    const int now = core::GetPresetCount(ctx);
    if (now == count + 1) {
        LoadPresetSlot(ctx, now - 1);
        SetPresetNo(ctx, now + kPresetNoneOption);
        ApplyPresetIconList(ctx);
    }
    if (control->window) InvalidateRect(WindowOf(control), nullptr, TRUE);
    return 1;
}

int PresetPageMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                      WPARAM wParam, LPARAM lParam) {
    if (!control) {
        const uint32_t change = core::GetChangeFlags(ctx);
        if (change & kChangeRuleDialogOnPreset) {
            ControlDescriptor* target = RowOn(page, uint16_t(change & 0xFFFF));
            if (!target) target = ControlOfPage(ctx, page->pageId, uint16_t(change & 0xFFFF), nullptr);
            if (target) OpenRuleDialog(ctx, page, target->ruleNode, target->kindParameter);
            core::ClearChangeFlags(ctx, kChangeRuleDialogOnPreset);
        }
        return 0;
    }
    if (msg != WM_COMMAND || LOWORD(wParam) != control->controlId) return 0;
    switch (control->controlId) {
    case cid::kPresetButtonDefault:
        SelectPresetSlot(ctx, 0);
        RefreshPresetSelectors(ctx);
        RefreshPage(ctx, page, 1);
        return 0;
    case cid::kPresetButtonUtility:
        core::QueryPrintNotification(ctx, 1);
        CommandControl(ctx, page, control, wParam, lParam);
        return 1;
    case cid::kPresetButtonChange:
        return ChangePreset(ctx, page, control);
    default:
        return 0;
    }
}

// ---- the save-preset dialog ------------------------------------------------------------------------

int SavePresetDialog(PrinterContext* ctx, PageDescriptor* page, uint32_t msg, WPARAM wParam) {
    if (core::GetChangeFlags(ctx) & kChangeRegisterRequested) {
        SetPresetNo(ctx, kPresetNoneOption);
        core::ClearChangeFlags(ctx, kChangeRegisterRequested);
    }
    HWND dialog = page->window;
    if (msg == WM_INITDIALOG) {
        WCHAR suggestion[kTextChars], name[kTextChars];
        core::LoadResourceString(ctx, kSuggestionPrefix, suggestion, kTextChars, 0);
        GetControlText(ctx, cid::kSavePresetEditPresetName, name, kTextChars);
        const size_t used = core::WideLength(suggestion);
        lstrcpynW(suggestion + used, name, int(kTextChars - used));
        if (FindPresetByName(ctx, suggestion, PresetNo(ctx) - kFirstPresetOption) >= 0)
            SetControlText(ctx, cid::kSavePresetEditPresetName, suggestion);
        return 0;
    }
    if (msg != WM_COMMAND || LOWORD(wParam) != IDOK) return 0;
    WCHAR name[kTextChars];
    GetControlText(ctx, cid::kSavePresetEditPresetName, name, kTextChars);
    int slot = -1;
    const int outcome = CheckPresetSaveName(ctx, name, uint32_t(PresetNo(ctx)), &slot);
    if (outcome == kPresetSaveAsk) {
        if (ShowMessageStyled(ctx, dialog, kMsgOverwrite, MB_ICONWARNING, MB_YESNO) != IDYES) {
            FocusEdit(dialog, cid::kSavePresetEditPresetName, false);
            return 1;
        }
    } else if (outcome != kPresetSaveClose) {
        Warn(ctx, dialog, uint16_t(outcome));
        FocusEdit(dialog, cid::kSavePresetEditPresetName, false);
        return 1;
    }
    SetPresetNo(ctx, slot < 0 ? kPresetNoneOption : kFirstPresetOption + slot);
    return 0;
}

// ---- the maintenance dialog ----------------------------------------------------------------------

// Shows the selected line's name and comment in the edits.
void ShowSelectedTexts(PrinterContext* ctx, ControlDescriptor* list) {
    WCHAR text[kTextChars];
    const int line = ListSelection(list);
    ReadPresetListString(ctx, WindowOf(list), line, 1, text);
    SetControlText(ctx, cid::kMaintenanceEditPresetName, text);
    ReadPresetListString(ctx, WindowOf(list), line, 2, text);
    SetControlText(ctx, cid::kMaintenanceEditHelp, text);
}

// Selects line n of the maintenance list with its preset and runs the rules.
void SelectMaintenanceLine(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* list, int n) {
    SelectListLine(list, n);
    LoadPresetSlot(ctx, n);
    SetControlValue(ctx, list, uint32_t(kFirstPresetOption + n));
    ApplyControlValue(ctx, page, list, GetControlValue(ctx, list), 0);
}

int MaintenanceEnd(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* list, int repaint) {
    ShowSelectedTexts(ctx, list);
    RefreshPage(ctx, page, repaint);
    return 1;
}

int LoadPresetFiles(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* list, ControlDescriptor* control,
                    WPARAM wParam, LPARAM lParam) {
    if (SendMessageW(WindowOf(list), LB_GETCOUNT, 0, 0) >= kPresetListLimit) return 1;
    CommandControl(ctx, page, control, wParam, lParam);
    if (ctx->workArea->dialogAccepted) {
        const WCHAR* chosen = GetChosenFileBuffer(ctx);
        if (chosen && AddChosenPresetFiles(ctx, chosen, kTextChars) > 0) {
            const int count = core::GetPresetCount(ctx);
            LoadPresetSlot(ctx, count - 1);
            SetControlValue(ctx, list, uint32_t(count + kPresetNoneOption));
            ApplyControlValue(ctx, page, list, GetControlValue(ctx, list), 0);
            RefreshPresetSelectors(ctx);
            SetControlValue(ctx, list, uint32_t(count + kPresetNoneOption));
        }
    }
    RefreshPage(ctx, page, 1);
    return 1;
}

int MaintenanceTextEdit(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* list, ControlDescriptor* control,
                        WPARAM wParam, LPARAM lParam) {
    const UINT code = HIWORD(wParam);
    if (code == EN_CHANGE) {
        CommandControl(ctx, page, control, wParam, lParam);
        return 1;
    }
    if (code != EN_KILLFOCUS) return 0;
    const uint16_t last = LastCommand(ctx);
    CommandControl(ctx, page, control, wParam, lParam);
    const int line = ListSelection(list);
    if (line < 0 || core::IsFixedPresetSlot(ctx, line)) return 1;
    WCHAR name[kTextChars], comment[kTextChars];
    GetControlText(ctx, cid::kMaintenanceEditPresetName, name, kTextChars);
    if (!name[0]) {
        // Leaving the name edit empty keeps the stored name; the user hears
        // of it only when the edit itself was the last control used.
        if (last == cid::kMaintenanceEditPresetName) {
            Warn(ctx, page->window, kMsgNameEmpty);
            FocusEdit(page->window, cid::kMaintenanceEditPresetName, false);
            SelectListLine(list, line);
        }
        return 1;
    }
    GetControlText(ctx, cid::kMaintenanceEditHelp, comment, kTextChars);
    core::SavePresetSlot(ctx, line, name, comment);
    return 1;
}

int RefreshFromDevice(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* list) {
    core::QueryDeviceConfigForState(ctx, nullptr);
    SavePrinterLevelValues(ctx);
    // Entries that no longer apply leave the list only after the user agreed.
    ImportPresetList(ctx, 1);
    int j = NotifyPresetNameMatch(ctx, page->window, -1);
    if (j < 0) j = 0;
    RefreshPresetSelectors(ctx);
    SelectListLine(list, j);
    FocusEdit(page->window, cid::kMaintenanceEditPresetName, true);
    SelectMaintenanceLine(ctx, page, list, j);
    RefreshPage(ctx, page, 1);
    return 1;
}

int MaintenanceDialog(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                      WPARAM wParam, LPARAM lParam) {
    ControlDescriptor* list = RowOn(page, cid::kMaintenanceIconList);
    if (!control) {
        if (msg == kMsgPresetIndex) {
            if (!list) return 0;
            Warn(ctx, page->window, kMsgNameUsed);
            FocusEdit(page->window, cid::kMaintenanceEditPresetName, false);
            SelectMaintenanceLine(ctx, page, list, int(wParam));
            RefreshPage(ctx, page, 1);
            return 1;
        }
        if (msg == WM_INITDIALOG) {
            // The dialog starts without a saved list; one left from an
            // earlier dialog is freed, not leaked.
            FreePrinterLevelValues(ctx);
        }
        return 0;
    }
    if (!list || control == list) return 0;
    if (control->controlId == cid::kMaintenanceStatus) {
        // The summary of the settings follows every refresh and paint.
        if (msg == WM_PAINT) BuildSettingsSummary(ctx, page, control);
        return 0;
    }
    if (msg != WM_COMMAND || LOWORD(wParam) != control->controlId) return 0;
    switch (control->controlId) {
    case cid::kMaintenanceButtonMoveBack:
    case cid::kMaintenanceButtonMoveNext: {
        const int step = control->controlId == cid::kMaintenanceButtonMoveBack ? -1 : 1;
        const int target = MovePresetSlot(ctx, ListSelection(list), step);
        if (target < 0) return 1;
        RefreshPresetSelectors(ctx);
        SelectListLine(list, target);
        SetControlValue(ctx, list, uint32_t(kFirstPresetOption + target));
        return MaintenanceEnd(ctx, page, list, 0);
    }
    case cid::kMaintenanceButtonPresetDelete: {
        const int line = ListSelection(list);
        if (line < 0 || core::IsFixedPresetSlot(ctx, line)) return 0;
        if (ResolveRuleConflict(ctx, page, control->ruleNode) > 1) return 1;
        const int next = RemovePresetSlot(ctx, line);
        if (next < 0) return 1;
        RefreshPresetSelectors(ctx);
        SelectMaintenanceLine(ctx, page, list, next);
        return MaintenanceEnd(ctx, page, list, 1);
    }
    case cid::kMaintenanceButtonPresetLoad:
        return LoadPresetFiles(ctx, page, list, control, wParam, lParam);
    case cid::kMaintenanceEditPresetName:
    case cid::kMaintenanceEditHelp:
        return MaintenanceTextEdit(ctx, page, list, control, wParam, lParam);
    case cid::kMaintenanceButtonRefresh:
        return RefreshFromDevice(ctx, page, list);
    default:
        return 0;
    }
}

}  // namespace

// ---- the message procedure ------------------------------------------------------------------------

namespace {

// The maintenance dialog's close: Close must keep the focus it was given;
// two presets of one name keep the dialog open on the later one.
int CloseMaintenance(PrinterContext* ctx, PageDescriptor* page, CloseButtonRequest* request) {
    HWND window = request->window;
    if (request->command == IDCLOSE) {
        HWND close = GetDlgItem(window, IDCLOSE);
        SetFocus(close);
        if (GetFocus() != close) {
            request->keepOpen = 1;
            request->result = 1;
            return 1;
        }
    }
    ControlDescriptor* list = RowOn(page, cid::kMaintenanceIconList);
    if (!list) return 1;
    const int n = NotifyPresetNameMatch(ctx, window, -1);
    if (n < 0) return 1;
    SendMessageW(WindowOf(list), LB_SETCURSEL, WPARAM(n), 0);
    if (HWND edit = GetDlgItem(window, cid::kMaintenanceEditPresetName)) {
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, 0, -1);
    }
    LoadPresetSlot(ctx, n);
    if (list->setting) core::WriteSettingOptionValue(ctx, list->setting, uint32_t(n + kFirstPresetOption));
    ApplyControlValue(ctx, page, list, 0, 0);
    RefreshPage(ctx, page, 1);
    ctx->workArea->dialogAccepted = 0;
    request->keepOpen = 1;
    request->result = 0;
    return 1;
}

// ---- preset registration ----------------------------------------------------------------

// Registration of the nested preset sheet's settings (commands 11111 and
// 22222, kMsgRegisterPreset): a new preset through the save-preset dialog,
// or the selected one overwritten after its name was checked. Both take the
// name through the one check (CheckPresetSaveName). The sheet is then
// pressed OK; a refusal leaves it open and tells the control-event chain.

// Refuses the registration: the control-event chain hears of it.
INT_PTR RefuseRegistration(PrinterContext* ctx, PageDescriptor* page) {
    DispatchControlEvent(ctx, page, nullptr, kEventRolledBack, 0, 0);
    return 0;
}

// The message that tells why a list change failed.
uint16_t ListChangeMessage(int change) {
    switch (change) {
    case core::kListChangeReadOnly:
    case core::kListChangeFixed: return 10024;
    case core::kListChangeFull: return 10049;
    default: return 10043;  // no file name free, or the file or the list could not be written
    }
}

// Stores the current settings as the preset of rdmPresetNo (a new one at the
// end of the list for 118) under name and comment, under one hold of the
// settings-file mutex so that no other writer slips between the entry and
// its file. A new entry whose file could not be written is taken back.
// The slot stored, or -1 with *change telling why.
int StoreRegisteredPreset(PrinterContext* ctx, const WCHAR* name, const WCHAR* comment, int* change) {
    core::SettingsFilesLockScope lock(ctx);
    int n = int(core::GetSettingOptionValue(ctx, sid::rdmPresetNo)) - kFirstPresetOption;
    const bool added = n < 0;
    if (added) {
        // A new preset gets a user file no entry names.
        WCHAR path[kTextChars];
        if (core::GetPresetCount(ctx) >= kPresetListLimit) {
            *change = core::kListChangeFull;
            return -1;
        }
        if (!core::MakeUserPresetFileName(ctx, path, kTextChars)) {
            *change = core::kListChangeNoFileName;
            return -1;
        }
        if (!core::AddPreset(ctx, path, name, comment)) {
            *change = core::kListChangeListFailed;
            return -1;
        }
        n = core::GetPresetCount(ctx) - 1;
    } else {
        core::AssignPresetFileName(ctx, n);
    }
    if (n >= kPresetListLimit) *change = core::kListChangeReadOnly;
    else if (core::IsFixedPresetSlot(ctx, n)) *change = core::kListChangeFixed;
    else *change = core::SavePresetSlot(ctx, n, name, comment);
    if (*change == core::kListChangeDone) return n;
    if (added) core::DeletePreset(ctx, n);
    return -1;
}

INT_PTR RegisterPreset(PrinterContext* ctx, PageDescriptor* page, HWND window, UINT command) {
    if (command == kCmdRegisterPreset) core::RaiseChangeFlags(ctx, kChangeRegisterRequested);
    if (PageRuleRefuses(ctx, page)) {
        core::ClearChangeFlags(ctx, kChangeRegisterRequested);
        RefreshPage(ctx, page, 0);
        return 0;
    }
    if (command == kCmdOverwritePreset) {
        WCHAR name[kTextChars];
        GetControlText(ctx, cid::kMaintenanceEditPresetName, name, kTextChars);
        int slot = -1;
        const int outcome =
            CheckPresetSaveName(ctx, name, uint32_t(core::GetSettingOptionValue(ctx, sid::rdmPresetNo)), &slot);
        if (outcome == kPresetSaveAsk) {
            if (ShowMessageStyled(ctx, window, 10032, MB_ICONWARNING, MB_YESNO) != IDYES)
                return RefuseRegistration(ctx, page);
        } else if (outcome != kPresetSaveClose) {
            ShowMessage(ctx, window, uint16_t(outcome));
            return RefuseRegistration(ctx, page);
        }
        core::SetSettingValue(ctx, sid::rdmPresetNo,
                              slot < 0 ? uint32_t(kPresetNoneOption) : uint32_t(slot + kFirstPresetOption));
    } else if (OpenSubDialog(ctx, 4, pid::kDialogSavePreset, window) == IDCANCEL ||
               !ctx->workArea->dialogAccepted) {
        // The request goes with a dialog that was cancelled or never opened.
        core::ClearChangeFlags(ctx, kChangeRegisterRequested);
        return 0;
    }
    HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    WCHAR name[kTextChars], comment[kTextChars];
    GetControlText(ctx, cid::kMaintenanceEditPresetName, name, kTextChars);
    GetControlText(ctx, cid::kMaintenanceEditHelp, comment, kTextChars);
    int change = core::kListChangeDone;
    const int n = StoreRegisteredPreset(ctx, name, comment, &change);
    if (n < 0) {
        SetCursor(cursor);
        ShowMessage(ctx, window, ListChangeMessage(change));
        return RefuseRegistration(ctx, page);
    }
    // The selectors are filled with the stored preset selected.
    core::SetSettingValue(ctx, sid::rdmPresetNo, uint32_t(n + kFirstPresetOption));
    RefreshPresetSelectors(ctx);
    core::SetSettingValue(ctx, sid::rdmPresetNo, uint32_t(n + kFirstPresetOption));
    core::ClearChangeFlags(ctx, kChangePresetSheet);
    PostMessageW(window, WM_COMMAND, kCmdPressOk, 0);
    SetCursor(cursor);
    RefreshPage(ctx, page, 0);
    return 0;
}

}  // namespace

int PresetModuleMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                        WPARAM wParam, LPARAM lParam, void*) {
    // The file-dialog pages the engine opens (settings files to restore,
    // save or take as presets, stamp images, overlays, colour profiles and
    // the intermediate-files folder) are run here: their outcomes end mostly
    // in the presets' settings files.
    if (msg == kMsgRunFileDialog && ctx && page && lParam) {
        *reinterpret_cast<INT_PTR*>(lParam) = RunFileDialogPage(ctx, page, reinterpret_cast<HWND>(wParam));
        return 1;
    }
    if (msg == kMsgLoadPreset && ctx && lParam)
        return LoadRequestedPreset(ctx, *reinterpret_cast<const LoadPresetRequest*>(lParam));
    if (msg == kMsgRegisterPreset && ctx && lParam) {
        auto* request = reinterpret_cast<RegisterPresetRequest*>(lParam);
        request->result = RegisterPreset(ctx, page, request->window, request->command);
        return 1;
    }
    if (msg == kMsgCloseButton && ctx && page && lParam) {
        if (page->pageId != pid::kMaintenance) return 0;
        return CloseMaintenance(ctx, page, reinterpret_cast<CloseButtonRequest*>(lParam));
    }
    if (msg == kMsgPresetChosenByRules && ctx && page) {
        if (!core::FindControl(ctx->pageTable, page, int16_t(cid::kPresetIconList))) return 0;
        if (page->window) SendDlgItemMessageW(page->window, cid::kPresetIconList, LB_SETCURSEL, wParam, 0);
        RefreshPage(ctx, page, 1);
        return 1;
    }
    if (msg == kEventRolledBack && page) {
        // The focus goes back to the control whose change was taken back,
        // where the user was; without one (a refused registration), to the
        // page's name edit.
        if (HWND own = control && page->window ? GetDlgItem(page->window, control->controlId) : nullptr) {
            if (IsWindowVisible(own) && IsWindowEnabled(own)) {
                SetFocus(own);
                return 1;
            }
        }
        uint16_t key = 0;
        switch (page->pageId) {
        case pid::kDialogSavePreset: key = cid::kSavePresetEditPresetName; break;
        case pid::kBasic: key = cid::kBasicEditName; break;
        case pid::kEdit: key = cid::kEditEditName; break;
        case pid::kFinish: key = cid::kFinishEditName; break;
        case pid::kOthers: key = cid::kOthersEditName; break;
        case pid::kCvrMark: key = cid::kCvrMarkEditName; break;
        case pid::kMasterPrint: key = cid::kMasterPrintEditName; break;
        case pid::kMasterPrint2: key = cid::kMasterPrint2EditName; break;
        default: break;
        }
        if (key) {
            if (HWND edit = page->window ? GetDlgItem(page->window, key) : nullptr) SetFocus(edit);
            return 1;
        }
    }
    if (!ctx || !page) return 0;
    const uint16_t id = control ? control->controlId : 0;
    if (control && AreaWithBox(id)) {
        if (msg == WM_INITDIALOG) return FillPresetNameBox(ctx, control);
        if (msg == WM_COMMAND) return LOWORD(wParam) == id ? PresetNameBoxCommand(ctx, page, control) : 0;
        return 0;
    }
    if (control && AreaWithEdit(id)) {
        if (msg != WM_COMMAND || LOWORD(wParam) != id || HIWORD(wParam) != EN_KILLFOCUS) return 0;
        CommandControl(ctx, page, control, wParam, lParam);
        RefreshPresetSelectors(ctx);
        return 1;
    }
    if (control && IsMaintenanceButton(id)) {
        if (msg != WM_COMMAND || LOWORD(wParam) != id) return 0;
        return OpenMaintenance(ctx, page, control, wParam, lParam);
    }
    if (control && id == cid::kPresetIconList) return PresetIconListMessage(ctx, page, control, msg, wParam, lParam);
    switch (page->pageId) {
    case pid::kMaintenance:
        return MaintenanceDialog(ctx, page, control, msg, wParam, lParam);
    case pid::kDialogSavePreset:
        return control ? 0 : SavePresetDialog(ctx, page, msg, wParam);
    case pid::kPreset:
        return PresetPageMessage(ctx, page, control, msg, wParam, lParam);
    default:
        return 0;
    }
}

// ---- the event procedure ----------------------------------------------------------------------------

int PresetModuleEvent(PrinterContext* ctx, uint32_t event, void* param, void*) {
    if (event != core::kEventControlEnableState || !ctx || !param) return 0;
    auto* query = static_cast<core::StateQuery*>(param);
    if (!query->control || !query->page) return 0;
    ControlDescriptor* list = RowOn(query->page, cid::kMaintenanceIconList);
    if (!list || !list->setting) return 0;
    const int lines = list->window ? int(SendMessageW(WindowOf(list), LB_GETCOUNT, 0, 0)) : core::GetPresetCount(ctx);
    const int v = int(int32_t(GetControlValue(ctx, list))) - kFirstPresetOption;
    const int disabled = PresetButtonDisabled(query->control->controlId, v < 0 ? -1 : v, core::GetPresetCount(ctx),
                                              lines, core::IsFixedPresetSlot(ctx, 0) != 0);
    if (disabled < 0) return 0;
    SetDisableState(query->control, disabled ? 1 : 0);
    query->decided = 1;
    return 1;
}

// ---- names ----------------------------------------------------------------------------------------------

int FindPresetByName(PrinterContext* ctx, const WCHAR* name, int slot) {
    if (!ctx || !name) return -1;
    const int count = core::GetPresetCount(ctx);
    int first = -1;
    for (int n = 0; n < count; ++n) {
        WCHAR listed[kTextChars];
        SlotName(ctx, n, listed, kTextChars);
        if (lstrcmpW(listed, name) != 0) continue;
        if (n == slot) return n;
        if (first < 0) first = n;
    }
    return first;
}

int NotifyPresetNameMatch(PrinterContext* ctx, HWND dialog, int) {
    if (!ctx) return -1;
    const int count = core::GetPresetCount(ctx);
    WCHAR names[kPresetListLimit][kTextChars];
    for (int n = 0; n < count; ++n) SlotName(ctx, n, names[n], kTextChars);
    for (int j = 1; j < count; ++j)
        for (int i = 0; i < j; ++i)
            if (lstrcmpW(names[i], names[j]) == 0) {
                // The pair with the smallest later slot is the first pair.
                if (dialog) PostMessageW(dialog, kMsgPresetIndex, WPARAM(j), 0);
                return j;
            }
    return -1;
}

// ---- the list operations ------------------------------------------------------------------------------

int PresetButtonDisabled(uint16_t controlId, int v, int count, int lines, bool firstFixed) {
    // The lowest line that moves or goes: line 1 when line 0 is fixed.
    const int low = firstFixed ? 1 : 0;
    switch (controlId) {
    case cid::kMaintenanceButtonMoveBack: return !(low < v && v < count);
    case cid::kMaintenanceButtonMoveNext: return !(low <= v && v < count - 1);
    case cid::kMaintenanceButtonPresetDelete: return !(low <= v && v < count);
    case cid::kMaintenanceButtonPresetLoad: return !(lines <= kPresetListLimit - 1);
    case cid::kMaintenanceButtonPresetSave: return !(v >= 0);
    default: return -1;
    }
}

int PresetMoveTarget(int selected, int step, int count, bool firstFixed) {
    if (selected < 0 || count <= 0) return -1;
    int target = selected + step;
    if (target < 0) target = 0;
    if (target > count - 1) target = count - 1;
    if (target == selected) return -1;
    if (firstFixed && (target == 0 || selected == 0)) return -1;
    return target;
}

int MovePresetSlot(PrinterContext* ctx, int selected, int step) {
    const int target =
        PresetMoveTarget(selected, step, core::GetPresetCount(ctx), core::IsFixedPresetSlot(ctx, 0) != 0);
    if (target < 0 || !core::SwapPresetEntries(ctx, selected, target)) return -1;
    return target;
}

int RemovePresetSlot(PrinterContext* ctx, int n) {
    const int count = core::GetPresetCount(ctx);
    if (n < 0 || n >= count || core::IsFixedPresetSlot(ctx, n)) return -1;
    // The later entries move up one place each, which is the entry swapped
    // to the end and the end removed.
    if (!core::DeletePreset(ctx, n)) return -1;
    return n < count - 1 ? n : count - 2;
}

void ReadPresetFileTexts(PrinterContext* ctx, const WCHAR* path, WCHAR* name, WCHAR* comment) {
    name[0] = comment[0] = 0;
    if (!ctx || !path) return;
    WCHAR section[kTextChars];
    lstrcpynW(section, core::GetPrinterName(ctx), kTextChars);
    core::SanitizeSectionName(section);
    const WCHAR* nameKey = ctx->settingTable ? core::GetSettingKeyName(ctx->settingTable, sid::wdmPresetName) : nullptr;
    const WCHAR* commentKey =
        ctx->settingTable ? core::GetSettingKeyName(ctx->settingTable, sid::wdmPresetComment) : nullptr;
    if (nameKey) core::IniReadString(section, nameKey, TEXT(""), name, kTextChars, path);
    if (commentKey) core::IniReadString(section, commentKey, TEXT(""), comment, kTextChars, path);
    if (name[0]) return;
    const WCHAR* base = path;
    for (const WCHAR* p = path; *p; ++p)
        if (*p == TEXT('\\') || *p == TEXT('/')) base = p + 1;
    lstrcpynW(name, base, kTextChars);
    WCHAR* dot = nullptr;
    for (WCHAR* p = name; *p; ++p)
        if (*p == TEXT('.')) dot = p;
    if (dot) *dot = 0;
}

int AddPresetFromFile(PrinterContext* ctx, const WCHAR* path) {
    if (!ctx || !path || !path[0]) return 0;
    WCHAR name[kTextChars], comment[kTextChars];
    ReadPresetFileTexts(ctx, path, name, comment);
    return core::AddPreset(ctx, path, name, comment);
}

int AddChosenPresetFiles(PrinterContext* ctx, const WCHAR* list, int capacity) {
    if (!ctx || !list) return 0;
    const int files = CountChosenFiles(list, capacity);
    int added = 0;
    for (int i = 0; i < files; ++i) {
        // The list takes no more files than it has room for.
        if (core::GetPresetCount(ctx) >= kPresetListLimit) break;
        WCHAR path[kTextChars];
        if (!ChosenFilePath(list, capacity, i, path, kTextChars)) break;
        if (AddPresetFromFile(ctx, path)) ++added;
    }
    return added;
}

int CheckPresetSaveName(PrinterContext* ctx, const WCHAR* name, uint32_t presetNo, int* slot) {
    if (!name || !name[0]) return kMsgNameEmpty;
    const int selected = presetNo > kPresetNoneOption ? int(presetNo) - kFirstPresetOption : -1;
    const int found = FindPresetByName(ctx, name, selected);
    // A name no preset has renames the selected preset, or makes a new one.
    const int target = found >= 0 ? found : selected;
    if (target < 0) {
        if (core::GetPresetCount(ctx) >= kPresetListLimit) return kMsgListFull;
        *slot = -1;
        return kPresetSaveClose;
    }
    // A delivered first preset and a read-only one are never stored over.
    if (!CanStoreIntoSlot(ctx, target)) return kMsgReadOnly;
    *slot = target;
    return target == selected ? kPresetSaveClose : kPresetSaveAsk;
}

// ---- the saved printer-level values -----------------------------------------------------------------

int SavePrinterLevelValues(PrinterContext* ctx) {
    EngineState* w = EngineStateOf(ctx);
    if (!w || !ctx->settingTable) return 0;
    FreePrinterLevelValues(ctx);
    const int total = ctx->settingTable->count;
    auto* pairs = new (std::nothrow) uint32_t[size_t(total) * 2 + 2];
    if (!pairs) return 0;
    int n = 0;
    for (int i = 0; i < total; ++i) {
        const core::SettingDescriptor* d = &ctx->settingTable->items[i];
        if (!core::IsFilePrinterSetting(d->id) && !core::IsCustomMediaSetting(ctx, d->id)) continue;
        pairs[2 * n] = uint32_t(i);
        pairs[2 * n + 1] = uint32_t(core::ReadSettingOptionValue(ctx, d));
        ++n;
    }
    pairs[2 * n] = pairs[2 * n + 1] = 0;
    w->savedPrinterValues = pairs;
    return n;
}

int RestorePrinterLevelValues(PrinterContext* ctx) {
    EngineState* w = EngineStateOf(ctx);
    if (!w || !w->savedPrinterValues) return 0;
    const uint32_t* pairs = w->savedPrinterValues;
    const int total = ctx->settingTable ? ctx->settingTable->count : 0;
    // A zero pair ends the list; position 0 never is a printer-level setting.
    for (int k = 0; pairs[2 * k] != 0 || pairs[2 * k + 1] != 0; ++k)
        if (int(pairs[2 * k]) < total)
            core::WriteSettingOptionValue(ctx, &ctx->settingTable->items[pairs[2 * k]], pairs[2 * k + 1]);
    FreePrinterLevelValues(ctx);
    return 1;
}

}  // namespace ui
