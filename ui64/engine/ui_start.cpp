// The user-interface start of a context (see ui_start.h).
#include "ui64/engine/ui_start.h"

#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "ui64/engine/control_state.h"
#include "ui64/engine/dialog_proc.h"
#include "ui64/engine/page_hooks.h"
#include "ui64/engine/pictures.h"
#include "ui64/engine/value_change.h"


namespace ui {

namespace sid = core::sid;
using core::ControlDescriptor;
using core::PageDescriptor;
using core::PrinterContext;
using core::SettingDescriptor;

namespace {

constexpr COLORREF kPresetBackground = 0xFFFFFF;

// Whether the rows were bound before: a row with a rule node, or with the
// control id the binding gives every row (a page whose settings the model
// does not describe has no rule node, and is prepared all the same). A page
// without rows asks the whole table.
bool RowsBound(const PageDescriptor& page) {
    if (!page.controls) return false;
    for (int i = 0; i < page.controlCount; ++i)
        if (page.controls[i].ruleNode || page.controls[i].preparedId != 0) return true;
    return false;
}

bool IsPrepared(const core::PageTable* pages, const PageDescriptor* page) {
    if (page->controls && page->controlCount > 0) return RowsBound(*page);
    for (int p = 0; p < pages->count; ++p)
        if (RowsBound(pages->items[p])) return true;
    return false;
}

core::FeatureNode* RuleNodeOf(PrinterContext* ctx, const ControlDescriptor& c) {
    if (!ctx->modelImage || c.symbol <= 0) return nullptr;
    return core::GetFeatureBySymbol(c.symbol, ctx);
}

// Every control row of every page: its setting, its rule node (a spinner
// takes its companion's) and its prepared control id.
void BindControls(PrinterContext* ctx) {
    core::PageTable* pages = ctx->pageTable;
    for (int p = 0; p < pages->count; ++p) {
        PageDescriptor& page = pages->items[p];
        if (!page.controls) continue;
        for (int i = 0; i < page.controlCount; ++i) {
            ControlDescriptor& c = page.controls[i];
            // Symbol 0 stands for no setting (labels, group boxes).
            c.setting = c.symbol > 0 ? core::FindSettingBySymbolId(ctx->settingTable, uint16_t(c.symbol)) : nullptr;
            c.ruleNode = RuleNodeOf(ctx, c);
            if (c.kind == kKindSpinner && c.companionId != 0) {
                const ControlDescriptor* linked = core::FindControl(pages, &page, int16_t(c.companionId));
                c.ruleNode = linked ? RuleNodeOf(ctx, *linked) : nullptr;
            }
            if (c.preparedId == 0) c.preparedId = c.controlId;
        }
    }
}

void CreateCursorsAndBrushes(PrinterContext* ctx) {
    EngineState* w = EngineStateOf(ctx);
    HMODULE library = core::LoadResourceDll(ctx);
    w->handCursor = LoadCursorW(library, MAKEINTRESOURCEW(kHandCursorId));
    w->pressedHandCursor = LoadCursorW(library, MAKEINTRESOURCEW(kPressedHandCursorId));
    w->savedCursor = nullptr;
    w->buttonFaceColor = GetSysColor(COLOR_BTNFACE);
    // A context prepared again (its rows had no rule node to keep) makes new
    // brushes in place of the old ones.
    ReleaseUiBrushes(ctx);
    w->lockedBrush = CreateSolidBrush(w->buttonFaceColor);
    w->presetBrush = CreateSolidBrush(kPresetBackground);
}

// The selected preset's name and comment from the preset list of the data ini.
void RestorePresetText(PrinterContext* ctx) {
    const int n = int(uint32_t(core::GetSettingOptionValue(ctx, sid::rdmPresetNo))) - core::kFirstPresetOption;
    if (n < 0 || n >= core::kPresetListLimit) return;
    RequestPresetLoad(ctx, n, nullptr, 1);
}

// The selected stamp loaded again, or the stamp selection cleared when it
// names no stored stamp.
void RestoreStampSelection(PrinterContext* ctx) {
    const uint32_t selected = uint32_t(core::GetSettingValue(ctx, sid::rdmFuncSelectWaterMark));
    const int32_t id = int32_t(uint32_t(core::GetSettingValue(ctx, sid::rdmWmID)));
    const uint32_t kind = uint32_t(core::GetSettingValue(ctx, sid::rdmWmKind));
    // A negative stamp number names no stored stamp either.
    const bool stored = id >= 0 && id < core::GetStampCount(ctx);
    if (selected == 0 || !stored) {
        core::SetSettingValue(ctx, sid::rdmFuncSelectWaterMark, 0);
        core::SetSettingValue(ctx, sid::rdmWmID, 0);
        return;
    }
    if (kind >= 1 && kind <= 3) {
        core::LoadStamp(ctx, id);
        core::SetSettingValue(ctx, sid::rdmWmID, uint32_t(id));
    }
}

}  // namespace

int InitUiContext(PrinterContext* ctx, PageDescriptor* page) {
    EngineState* w = EngineStateOf(ctx);
    if (!w || !ctx->settingTable) return 0;

    if (SettingDescriptor* start = core::FindContextSetting(ctx, sid::wdmUIStart)) {
        if (core::ReadSettingOptionValue(ctx, start) == 0) {
            core::WriteSettingOptionValue(ctx, start, 1);
            start->flags &= ~core::kFlagChangeMark;
        }
    }
    if (!w->uiStarted) {
        w->uiStarted = 1;
        core::LoadModulePrinterState(ctx);
    }

    core::PageTable* pages = ctx->pageTable;
    if (!pages || !pages->items || pages->count <= 0) return 0;
    if (!page) page = &pages->items[0];
    if (IsPrepared(pages, page)) return page->controlCount;

    FixUpUiModel(ctx);
    BindControls(ctx);
    core::RaiseChangeFlags(ctx, 0);
    core::LoadFreeSizeSlots(ctx);
    CreateCursorsAndBrushes(ctx);
    RestorePresetText(ctx);
    RestoreStampSelection(ctx);
    if (uint32_t(core::GetSettingValue(ctx, sid::rdmUseUserMacro)) == 1)
        core::LoadQualityByIndex(ctx, int(uint32_t(core::GetSettingValue(ctx, sid::rdmUserPrintMacro))) - 32);

    w->refreshRequest = 0;
    ClearChangeMarks(ctx);
    core::PushSettingsHistory(ctx);
    return 1;
}

void ReleaseUiBrushes(PrinterContext* ctx) {
    EngineState* w = EngineStateOf(ctx);
    if (!w) return;
    if (w->lockedBrush) DeleteObject(w->lockedBrush);
    if (w->presetBrush) DeleteObject(w->presetBrush);
    w->lockedBrush = nullptr;
    w->presetBrush = nullptr;
}

void ReleaseUiContextState(PrinterContext* ctx) {
    ReleaseUiBrushes(ctx);
    ForgetDeferredRuleMessages(ctx);
    EngineState* w = EngineStateOf(ctx);
    if (!w) return;
    if (w->helpMenu) DestroyMenu(w->helpMenu);
    w->helpMenu = nullptr;
    w->helpMenuWindow = nullptr;
    if (w->hintWindow && IsWindow(w->hintWindow)) DestroyWindow(w->hintWindow);
    w->hintWindow = nullptr;
    w->hintOwner = nullptr;
    w->hintTimer = 0;
    w->hintWatchTimer = 0;
    w->hintHeld = 0;
    w->hintControlId = 0;
    w->hintKey = 0;
    w->uiStarted = 0;
    FreePrinterLevelValues(ctx);
    // A composition left open and a picture handed over but never drawn.
    EndPictureComposition(ctx, nullptr, nullptr);
    if (w->handedBitmap) DeleteObject(w->handedBitmap);
    w->handedBitmap = nullptr;
}

void FreePrinterLevelValues(PrinterContext* ctx) {
    EngineState* w = EngineStateOf(ctx);
    if (!w) return;
    delete[] w->savedPrinterValues;
    w->savedPrinterValues = nullptr;
}

}  // namespace ui
