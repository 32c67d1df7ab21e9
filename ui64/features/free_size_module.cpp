// The custom paper size module of the user interface (see free_size_module.h).
#include "ui64/features/free_size_module.h"

#include <climits>
#include <iterator>
#include <utility>

#include "common/context/locks.h"
#include "common/context/modules.h"
#include "common/context/strings.h"
#include "common/devmode/validation.h"
#include "common/model/loaded.h"
#include "common/model/model_records.h"
#include "common/persist/user_lists.h"
#include "common/rulemods/free_size_module.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "ui64/engine/control_kinds.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/dialog_proc.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/page_hooks.h"
#include "ui64/engine/page_refresh.h"
#include "ui64/engine/value_change.h"
#include "ui64/features/feature_modules.h"
#include "ui64/features/user_lists_ui.h"

namespace ui {

namespace sid = core::sid;
namespace cid = core::cid;
namespace pid = core::pid;
using core::ControlDescriptor;
using core::PageDescriptor;
using core::PrinterContext;

namespace {

// The entry list's rows carry the label string id of slot n.
constexpr int kSlotLabelBase = core::kFreeSizeLabelBase;
constexpr int kListSlots = 10;

struct ControlBinding {
    uint16_t control;
    uint16_t setting;
};

// The input dialog's controls and the custom paper size they edit (action
// 200), and the same controls on the custom print size (action 201).
constexpr ControlBinding kPaperBinding[] = {
    {2682, sid::rdmPaperFreeSizeLength}, {2683, sid::rdmPaperFreeSizeLength}, {2684, sid::rdmPaperFreeSizeLength},
    {2685, sid::rdmPaperFreeSizeLength}, {2686, sid::rdmPaperFreeSizeLength}, {2687, sid::rdmPaperFreeSizeLength},
    {2689, sid::rdmPaperFreeSizeWidth},  {2690, sid::rdmPaperFreeSizeWidth},  {2691, sid::rdmPaperFreeSizeWidth},
    {2692, sid::rdmPaperFreeSizeWidth},  {2693, sid::rdmPaperFreeSizeWidth},  {2694, sid::rdmPaperFreeSizeWidth},
    {2697, sid::rdmPaperFreeSizeTray},   {2701, sid::rdmPaperFreeSizeOrient}, {2702, sid::rdmPaperFreeSizeOrient},
    {3073, sid::wdmPaperFreeSizeOrient2}, {3074, sid::wdmPaperFreeSizeOrient2},
};
constexpr ControlBinding kPrintBinding[] = {
    {2682, sid::rdmPrintFreeSizeLength}, {2683, sid::rdmPrintFreeSizeLength}, {2684, sid::rdmPrintFreeSizeLength},
    {2685, sid::rdmPrintFreeSizeLength}, {2686, sid::rdmPrintFreeSizeLength}, {2687, sid::rdmPrintFreeSizeLength},
    {2689, sid::rdmPrintFreeSizeWidth},  {2690, sid::rdmPrintFreeSizeWidth},  {2691, sid::rdmPrintFreeSizeWidth},
    {2692, sid::rdmPrintFreeSizeWidth},  {2693, sid::rdmPrintFreeSizeWidth},  {2694, sid::rdmPrintFreeSizeWidth},
    {2697, sid::rdmPrintFreeSizeTray},   {2701, sid::rdmPrintFreeSizeOrient}, {2702, sid::rdmPrintFreeSizeOrient},
    {3073, sid::wdmPrintFreeSizeOrient2}, {3074, sid::wdmPrintFreeSizeOrient2},
};

// The sizes whose length is kept the longer side, {length; width}; the
// edited entry comes first.
constexpr std::pair<uint16_t, uint16_t> kOrderPairs[] = {
    {sid::wdmFreeSizeLength, sid::wdmFreeSizeWidth},
    {sid::rdmPaperFreeSizeLength, sid::rdmPaperFreeSizeWidth},
    {sid::rdmPrintFreeSizeLength, sid::rdmPrintFreeSizeWidth},
};

void Put(PrinterContext* ctx, uint16_t id, uint32_t value) { core::SetSettingValue(ctx, id, core::SettingWord(value)); }

void BindControls(PrinterContext* ctx, const ControlBinding* rows, size_t count) {
    if (!ctx->pageTable) return;
    for (size_t i = 0; i < count; ++i) {
        ControlDescriptor* c = core::FindControl(ctx->pageTable, nullptr, int16_t(rows[i].control));
        if (c) c->setting = core::FindContextSetting(ctx, rows[i].setting);
    }
}

// The input dialog edits the custom paper size (not the print size).
bool EditsPaperSize(PrinterContext* ctx) { return core::GetSettingU32(ctx, sid::wdmInputFreeSizeType) == 1; }

void OrderLengthAndWidth(PrinterContext* ctx) {
    bool first = true;
    for (const auto& [length, width] : kOrderPairs) {
        const uint32_t l = core::GetSettingU32(ctx, length), w = core::GetSettingU32(ctx, width);
        if (l < w) {
            Put(ctx, length, w);
            Put(ctx, width, l);
            if (first) core::StoreFreeSizeSlot(ctx, GetSelectedFreeSizeSlot(ctx));
        }
        first = false;
    }
    if (core::IsFreeSizePaperInInches(ctx) && EditsPaperSize(ctx)) {
        const uint32_t l = core::GetSettingU32(ctx, sid::rdmPaperINCHLength),
                       w = core::GetSettingU32(ctx, sid::rdmPaperINCHWidth);
        if (l < w) {
            Put(ctx, sid::rdmPaperINCHLength, w);
            Put(ctx, sid::rdmPaperINCHWidth, l);
        }
    }
}

// The numeric feature of a control's setting, or null.
const core::NumericValueBlock* NumericOf(PrinterContext* ctx, const ControlDescriptor* control) {
    if (!ctx->settingTable || !control || control->symbol <= 0) return nullptr;
    const core::SettingDescriptor* d = core::FindSettingBySymbolId(ctx->settingTable, uint16_t(control->symbol));
    const core::FeatureNode* f = d ? core::GetFeature(uint16_t(d->id), ctx) : nullptr;
    if (!f || core::TypeShape(f->type) != core::kTypeNumeric || !f->optionData) return nullptr;
    return static_cast<const core::NumericValueBlock*>(f->optionData);
}

int32_t Clamp(int32_t value, int32_t minimum, int32_t maximum) {
    // The maximum first, then the minimum: with crossed limits the minimum wins.
    if (value > maximum) value = maximum;
    if (value < minimum) value = minimum;
    return value;
}

PageDescriptor* InputPage(PrinterContext* ctx) {
    return ctx->pageTable ? core::FindPage(ctx->pageTable, int16_t(pid::kDialogFreeSizeInput)) : nullptr;
}

// ---- the free-size list (page 1017)

void RepaintList(const PageDescriptor* page) {
    if (HWND list = PageItem(page, cid::kFreeSizeChoiceEntry)) InvalidateRect(list, nullptr, TRUE);
}

// The list selects the selected slot, the edited entry goes into it and the
// list is repainted.
void ListCommonEnd(PrinterContext* ctx, PageDescriptor* page) {
    const int slot = GetSelectedFreeSizeSlot(ctx);
    if (HWND list = PageItem(page, cid::kFreeSizeChoiceEntry)) SendMessageW(list, LB_SETCURSEL, WPARAM(slot), 0);
    core::StoreFreeSizeSlot(ctx, slot);
    RepaintList(page);
}

// The slot of the list's selected row; -1 without a selection.
int SelectedRowSlot(HWND list) {
    if (!list) return -1;
    const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (row == LB_ERR) return -1;
    const LRESULT data = SendMessageW(list, LB_GETITEMDATA, WPARAM(row), 0);
    if (data == LB_ERR || data < kSlotLabelBase || data >= kSlotLabelBase + core::kFreeSizeSlotCount) return -1;
    return int(data - kSlotLabelBase);
}

int InitEntryList(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    HWND list = PageItem(page, control->controlId);
    const int count = core::GetFreeSizeSlotCount(ctx);
    if (list && SendMessageW(list, LB_GETCOUNT, 0, 0) != count) {
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        for (int n = 0; n < count; ++n) {
            WCHAR label[64] = {};
            core::LoadResourceString(ctx, uint32_t(kSlotLabelBase + n), label, 64, 0);
            const LRESULT row = SendMessageW(list, LB_ADDSTRING, 0, LPARAM(label));
            if (row >= 0) SendMessageW(list, LB_SETITEMDATA, WPARAM(row), LPARAM(kSlotLabelBase + n));
        }
    }
    SetSelectedFreeSizeSlot(ctx, 0);
    if (list) SendMessageW(list, LB_SETCURSEL, 0, 0);
    core::SelectFreeSizeSlot(ctx, 0);
    CommandControl(ctx, page, control, WPARAM(control->controlId) | (WPARAM(LBN_SELCHANGE) << 16), LPARAM(list));
    return 1;
}

int DrawEntry(PrinterContext* ctx, ControlDescriptor* control, const DRAWITEMSTRUCT* item) {
    if (!item || int(item->itemID) < 0) return 0;
    if (item->itemAction & ODA_FOCUS) {
        DrawFocusRect(item->hDC, &item->rcItem);
        return 1;
    }
    if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return 0;
    const bool disabled = core::IsControlDisabled(control);
    const bool selected = int(item->itemData) - kSlotLabelBase == GetSelectedFreeSizeSlot(ctx);
    const int back = disabled ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
    const int fore = disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(back));
    WCHAR label[64] = {};
    core::LoadResourceString(ctx, uint32_t(item->itemData), label, 64, 0);
    SetTextColor(item->hDC, GetSysColor(fore));
    SetBkColor(item->hDC, GetSysColor(back));
    DrawCentredText(item->hDC, item->rcItem, label, lstrlenW(label), ETO_CLIPPED);
    if (item->itemState & ODS_FOCUS) DrawFocusRect(item->hDC, &item->rcItem);
    return 1;
}

int EntryListMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                     WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: return InitEntryList(ctx, page, control);
        case WM_DRAWITEM: return DrawEntry(ctx, control, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        case WM_COMMAND: break;
        default: return 0;
    }
    if (LOWORD(wParam) != control->controlId) return 0;
    HWND list = PageItem(page, control->controlId);
    switch (HIWORD(wParam)) {
        case LBN_SELCHANGE: {
            CommandControl(ctx, page, control, wParam, lParam);
            core::StoreFreeSizeSlot(ctx, GetSelectedFreeSizeSlot(ctx));
            const int slot = SelectedRowSlot(list);
            if (slot >= 0) {
                SetSelectedFreeSizeSlot(ctx, slot);
                core::SelectFreeSizeSlot(ctx, slot);
                CommandControl(ctx, page, control, wParam, lParam);
                RepaintList(page);
                RefreshPage(ctx, page, 0);
            }
            return 1;
        }
        case LBN_SETFOCUS:
            if (list && page->window) {
                SendMessageW(list, LB_SETCURSEL, WPARAM(GetSelectedFreeSizeSlot(ctx)), 0);
                SendMessageW(page->window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
                SendMessageW(page->window, WM_LBUTTONUP, 0, 0);
            }
            return 1;
        case LBN_KILLFOCUS: return 1;
        default: return 0;
    }
}

// The defaults button: the slots are seeded again from the factory entries,
// every slot is given the button's defaults in turn, then the first slot is
// selected and edited.
int ResetAllSlots(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
                  LPARAM lParam) {
    SeedFreeSizeSlots(ctx);
    for (int n = 0; n < kListSlots; ++n) {
        core::SelectFreeSizeSlot(ctx, n);
        CommandControl(ctx, page, control, wParam, lParam);
        SetSelectedFreeSizeSlot(ctx, n);
        core::StoreFreeSizeSlot(ctx, n);
    }
    HWND list = PageItem(page, cid::kFreeSizeChoiceEntry);
    if (list) SendMessageW(list, LB_SETCURSEL, 0, 0);
    const int slot = list ? SelectedRowSlot(list) : 0;
    SetSelectedFreeSizeSlot(ctx, slot < 0 ? 0 : slot);
    core::SelectFreeSizeSlot(ctx, GetSelectedFreeSizeSlot(ctx));
    RepaintList(page);
    RefreshPage(ctx, page, 0);
    return 1;
}

bool IsListEdit(uint16_t id) {
    switch (id) {
        case cid::kFreeSizeEditLengthMm: case cid::kFreeSizeEditWidthMm: case cid::kFreeSizeEditName:
        case cid::kFreeSizeEditLengthInch: case cid::kFreeSizeEditWidthInch: case cid::kFreeSizeEditWidthMisc:
        case cid::kFreeSizeEditLengthMisc: return true;
        default: return false;
    }
}

bool IsListSpin(uint16_t id) {
    switch (id) {
        case cid::kFreeSizeSpinLengthMm: case cid::kFreeSizeSpinWidthMm: case cid::kFreeSizeSpinLengthInch:
        case cid::kFreeSizeSpinWidthInch: case cid::kFreeSizeSpinWidthMisc: case cid::kFreeSizeSpinLengthMisc:
            return true;
        default: return false;
    }
}

bool IsEditNotice(WPARAM wParam) { return HIWORD(wParam) == EN_KILLFOCUS || HIWORD(wParam) == EN_CHANGE; }

// A spin's scroll message comes from the spin window itself.
bool FromOwnSpin(const PageDescriptor* page, const ControlDescriptor* control, LPARAM lParam) {
    HWND spin = PageItem(page, control->controlId);
    return spin && HWND(lParam) == spin;
}

int FreeSizeListMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                        WPARAM wParam, LPARAM lParam) {
    if (!control) return 0;
    const uint16_t id = control->controlId;
    if (id == cid::kFreeSizeChoiceEntry) return EntryListMessage(ctx, page, control, msg, wParam, lParam);
    if (msg == WM_COMMAND && LOWORD(wParam) != id) return 0;
    if (id == cid::kFreeSizeChoiceSourceTray && msg == WM_COMMAND) {
        // The kind's handler of the tray list runs after this one.
        const int row = SelectedRowSlot(PageItem(page, cid::kFreeSizeChoiceEntry));
        core::StoreFreeSizeSlot(ctx, row < 0 ? GetSelectedFreeSizeSlot(ctx) : row);
        return 0;
    }
    if (IsListEdit(id) && msg == WM_COMMAND) {
        if (!IsEditNotice(wParam)) return 0;
        CommandControl(ctx, page, control, wParam, lParam);
        ListCommonEnd(ctx, page);
        return 1;
    }
    if (IsListSpin(id) && msg == WM_VSCROLL && FromOwnSpin(page, control, lParam)) {
        MessageControl(ctx, page, control, msg, wParam, lParam);
        ListCommonEnd(ctx, page);
        return 1;
    }
    if (id == cid::kFreeSizeButtonDefault && msg == WM_COMMAND) return ResetAllSlots(ctx, page, control, wParam, lParam);
    return 0;
}

// ---- the input dialog (page 1041)

bool InGroup(uint16_t id, uint16_t first) { return id >= first && id < first + cid::kFreeSizeInputPairs; }

int FreeSizeInputMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                         WPARAM wParam, LPARAM lParam) {
    if (!control) return 0;
    const uint16_t id = control->controlId;
    if (msg == WM_COMMAND && LOWORD(wParam) != id) return 0;
    if ((InGroup(id, cid::kFreeEditLength1) || InGroup(id, cid::kFreeEditWidth1)) && msg == WM_COMMAND) {
        if (!IsEditNotice(wParam)) return 0;
        CommandControl(ctx, page, control, wParam, lParam);
        return 1;
    }
    if ((InGroup(id, cid::kFreeSpinLength1) || InGroup(id, cid::kFreeSpinWidth1)) && msg == WM_VSCROLL &&
        FromOwnSpin(page, control, lParam)) {
        MessageControl(ctx, page, control, msg, wParam, lParam);
        return 1;
    }
    const bool clampedControl = id == cid::kFreeChoiceSourceTray || id == cid::kFreeRadioPortrait ||
                                id == cid::kFreeRadioLandscape || id == cid::kFreeButtonDefault;
    if (clampedControl && msg == WM_COMMAND && core::IsFreeSizePaperInInches(ctx) && EditsPaperSize(ctx)) {
        CommandControl(ctx, page, control, wParam, lParam);
        core::ClampFreeSizeInch(ctx);
        return 1;
    }
    return 0;
}

// One side of the custom size (core::kFreeSizeLength or kFreeSizeWidth) as
// the unit dialog's conversion sees it: its dots and inch settings, the dots,
// whether they are the edit control's default, and the first usable edit
// control of the side with its range in the user unit (no bound without one).
struct FreeSizeSide {
    uint16_t dotsId = 0, inchId = 0;
    int32_t dots = 0;
    bool isDefault = false, bounded = false;
    int32_t lo = INT32_MIN, hi = INT32_MAX;
};
FreeSizeSide ReadSide(PrinterContext* ctx, PageDescriptor* input, int lengthFlag) {
    FreeSizeSide s;
    s.dotsId = lengthFlag ? sid::rdmPaperFreeSizeLength : sid::rdmPaperFreeSizeWidth;
    s.inchId = lengthFlag ? sid::rdmPaperINCHLength : sid::rdmPaperINCHWidth;
    s.dots = int32_t(core::GetSettingU32(ctx, s.dotsId));
    s.isDefault = IsFreeSizeDefault(ctx, s.dots, lengthFlag) != 0;
    ControlDescriptor* control = input ? core::FindFreeSizeControl(ctx, input, lengthFlag) : nullptr;
    s.bounded = control != nullptr;
    if (control) GetFreeSizeEditRange(ctx, input, control, &s.lo, &s.hi);
    return s;
}

// The inch value of one side derived from its dots (the default dots give
// the default's user-unit value).
void InchFromDots(PrinterContext* ctx, PageDescriptor* input, int lengthFlag) {
    const FreeSizeSide s = ReadSide(ctx, input, lengthFlag);
    int32_t result;
    if (s.isDefault) {
        result = core::GetLengthInUserUnit(ctx, 0, s.dots);
    } else {
        result = int32_t(core::DotsToHundredthInch(uint32_t(s.dots)));
        if (s.bounded) result = Clamp(result, s.lo, s.hi);
    }
    Put(ctx, s.inchId, uint32_t(result));
}

// The dots of one side derived from its inch value; default dots stay.
void DotsFromInch(PrinterContext* ctx, PageDescriptor* input, int lengthFlag) {
    const FreeSizeSide s = ReadSide(ctx, input, lengthFlag);
    if (s.isDefault) return;
    int32_t result =
        core::SetLengthFromUserUnit(ctx, 0, int32_t(core::HundredthInchToTenthMm(core::GetSettingU32(ctx, s.inchId))));
    if (s.bounded) {
        const int32_t loDots = s.lo == INT32_MIN ? INT32_MIN : core::SetLengthFromUserUnit(ctx, 0, s.lo);
        const int32_t hiDots = s.hi == INT32_MAX ? INT32_MAX : core::SetLengthFromUserUnit(ctx, 0, s.hi);
        result = Clamp(result, loDots, hiDots);
    }
    Put(ctx, s.dotsId, uint32_t(result));
}

// Both sides, the length first.
void InchesFromDots(PrinterContext* ctx, PageDescriptor* input) {
    InchFromDots(ctx, input, core::kFreeSizeLength);
    InchFromDots(ctx, input, core::kFreeSizeWidth);
}
void DotsFromInches(PrinterContext* ctx, PageDescriptor* input) {
    DotsFromInch(ctx, input, core::kFreeSizeLength);
    DotsFromInch(ctx, input, core::kFreeSizeWidth);
}

// The input dialog's OK while it edits the paper size in inches and the
// paper is not yet the custom size: the inch pair follows the edits only
// while the custom size is the paper, so a size typed before then reached
// the dots alone. The pair is taken from the dots here, before the OK's rule
// makes the size the paper and the public length and width are worked out
// from the pair.
void TakeTypedInches(PrinterContext* ctx, PageDescriptor* input) {
    if (!EditsPaperSize(ctx) || core::IsMetricUnit(ctx) || core::IsFreeSizePaperInInches(ctx)) return;
    InchesFromDots(ctx, input);
}

}  // namespace

int RefreshFreeSizeList(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    // Each slot passes through the working custom-size settings on its way
    // into the file; the history gives them back afterwards.
    core::SettingsFilesLockScope lock(ctx);
    core::PushSettingsHistory(ctx);
    int written = 1;
    for (int n = 0; n < core::kUserFreeSizeCount; ++n) {
        core::SelectFreeSizeSlot(ctx, n);
        if (!core::SaveFreeSize(ctx, n)) written = 0;
    }
    core::PopSettingsHistory(ctx, 1);
    return written;
}

int GetSelectedFreeSizeSlot(const PrinterContext* ctx) {
    const EngineState* s = EngineStateOf(ctx);
    return s ? s->freeSizeSlot : 0;
}

void SetSelectedFreeSizeSlot(PrinterContext* ctx, int slot) {
    if (EngineState* s = EngineStateOf(ctx); s && slot >= 0 && slot < kListSlots) s->freeSizeSlot = slot;
}

namespace {

// The custom-size input dialog is open (no dialog of its own above it) and
// nothing it edits holds another value than when it opened: neither a
// setting of its controls, nor the inch pair, nor the paper. Its OK then
// hands the settings back as they came, so the paper keeps the source it
// was given (chosen on a page after the size, say) rather than being fed
// from the custom size's tray again.
bool InputDialogChangedNothing(PrinterContext* ctx) {
    if (ctx->activeDialogId != pid::kDialogFreeSizeInput) return false;
    const PageDescriptor* input = InputPage(ctx);
    if (!input) return false;
    for (int i = 0; i < input->controlCount; ++i)
        if (core::IsSettingChangedSinceHistory(ctx, input->controls[i].setting)) return false;
    for (uint16_t id : {sid::dmPaperSize, sid::rdmPaperINCHLength, sid::rdmPaperINCHWidth})
        if (core::IsSettingChangedSinceHistory(ctx, core::FindContextSetting(ctx, id))) return false;
    return true;
}

}  // namespace

uint16_t SelectFreeSizeTray(PrinterContext* ctx, uint32_t paperId, FreeSizeTrayMode mode) {
    if (!ctx || !ctx->workArea || !core::IsUserPaperId(paperId)) return 0;
    const int slot = core::FreeSizeSlotOfPaperId(paperId, ctx);
    if (slot < 0 || slot >= core::kFreeSizeSlotCount) return 0;
    if (paperId == 256 || paperId == 448) core::LoadFixedFreeSizeSlot(ctx, paperId, slot);
    const uint16_t tray = uint16_t(ctx->workArea->freeSizeSlots[slot].tray);
    if (mode == FreeSizeTrayMode::kAnswer) return tray;
    if (mode != FreeSizeTrayMode::kMakeSource) return 0;
    core::SetSettingValue(ctx, sid::dmDefaultSource, tray);
    return 1;
}

int FreeSizeModuleAction(PrinterContext* ctx, uint16_t code, void*) {
    if (!ctx) return 0;
    switch (code) {
        case kActionBindPaperSizeInput: BindControls(ctx, kPaperBinding, std::size(kPaperBinding)); return 1;
        case kActionBindPrintSizeInput: BindControls(ctx, kPrintBinding, std::size(kPrintBinding)); return 1;
        case kActionOrderLengthAndWidth: OrderLengthAndWidth(ctx); return 1;
        case kActionSelectPaperSizeTray:
            // The input dialog's OK feeds the paper from the size's tray only
            // when the OK changes something.
            if (InputDialogChangedNothing(ctx)) return 1;
            SelectFreeSizeTray(ctx, core::GetSettingU32(ctx, sid::dmPaperSize), FreeSizeTrayMode::kMakeSource);
            return 1;
        case kActionSelectOutPaperSizeTray:
            SelectFreeSizeTray(ctx, core::GetSettingU32(ctx, sid::rdmOutPaperSize), FreeSizeTrayMode::kMakeSource);
            return 1;
        case kActionStoreFreeSizeSlot: core::StoreFreeSizeSlot(ctx, GetSelectedFreeSizeSlot(ctx)); return 1;
        default: return 0;
    }
}

namespace {

// The change flag that tells the custom sizes of the work area are loaded:
// cleared, the next load reads them again.
constexpr uint32_t kChangeFreeSizeEdited = 0x4000000u;

// A close button of the custom-size dialogs: OK checks the rule of the
// button's control; the list dialog's OK stores the sizes as the dialog left
// them, any other close discards their edits.
int CloseFreeSizeDialog(PrinterContext* ctx, PageDescriptor* page, const CloseButtonRequest* request) {
    const bool accepting = request->command == IDOK;
    ControlDescriptor* row = request->row;
    switch (page->pageId) {
    case pid::kDialogFreeSizeInput:
        if (accepting && row) OpenRuleDialog(ctx, page, row->ruleNode, row->kindParameter);
        return 1;
    case pid::kDialogFreeSize:
        if (accepting) {
            if (row) OpenRuleDialog(ctx, page, row->ruleNode, row->kindParameter);
            // The sizes as the dialog left them go into the data file.
            RefreshFreeSizeList(ctx);
            RefreshByKind(ctx, 1);
            RefreshImportGroupB(ctx);
        } else {
            // The edits of the custom sizes are discarded.
            core::ClearChangeFlags(ctx, kChangeFreeSizeEdited);
            core::LoadFreeSizeSlots(ctx);
        }
        return 1;
    default: return 0;
    }
}

}  // namespace

int FreeSizeModuleMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                          WPARAM wParam, LPARAM lParam, void*) {
    if (!ctx || !page) return 0;
    if (msg == kMsgCloseButton && lParam)
        return CloseFreeSizeDialog(ctx, page, reinterpret_cast<const CloseButtonRequest*>(lParam));
    switch (page->pageId) {
        case pid::kDialogFreeSize: return FreeSizeListMessage(ctx, page, control, msg, wParam, lParam);
        case pid::kDialogFreeSizeInput:
            // The OK is seen here before the engine runs its rule.
            if (!control && msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
                TakeTypedInches(ctx, page);
                return 0;
            }
            return FreeSizeInputMessage(ctx, page, control, msg, wParam, lParam);
        case pid::kDialogUnit:
            if (!control && msg == WM_COMMAND && LOWORD(wParam) == IDOK) ConvertFreeSizeUnit(ctx);
            return 0;
        default: return 0;
    }
}

int GetFreeSizeEditLimits(PrinterContext* ctx, const PageDescriptor* page, const ControlDescriptor* control,
                          int32_t* maximum, int32_t* minimum) {
    if (!ctx || !page) return 0;
    return core::GetFreeSizeControlRangeOnPage(ctx, page->pageId, control, maximum, minimum);
}

void GetFreeSizeEditRange(PrinterContext* ctx, const PageDescriptor* page, ControlDescriptor* control,
                          int32_t* minimum, int32_t* maximum) {
    if (!ctx || !page) return;
    core::GetCustomSizeRangeOnPage(ctx, page->pageId, control, minimum, maximum);
}

int IsFreeSizeDefault(PrinterContext* ctx, int32_t value, int lengthFlag) {
    if (!ctx) return 0;
    PageDescriptor* input = InputPage(ctx);
    const ControlDescriptor* control = input ? core::FindFreeSizeControl(ctx, input, lengthFlag) : nullptr;
    const core::NumericValueBlock* numeric = NumericOf(ctx, control);
    return numeric && numeric->defaultValue == value ? 1 : 0;
}

void ConvertFreeSizeUnit(PrinterContext* ctx) {
    if (!ctx) return;
    const uint32_t shown = core::GetSettingU32(ctx, sid::rdmDspUnit);
    if (uint8_t(core::GetSettingU32(ctx, sid::wdmDspUnit)) == uint8_t(shown)) return;
    Put(ctx, sid::wdmDspUnit, shown);
    if (!EditsPaperSize(ctx)) return;
    PageDescriptor* input = InputPage(ctx);
    if (core::IsFreeSizePaperInInches(ctx))
        InchesFromDots(ctx, input);
    else if (IsMetricUserPaper(ctx))
        DotsFromInches(ctx, input);
}

}  // namespace ui
