// The sub-dialog launcher: file dialogs, nested property sheets and modal
// dialogs, each one settings-history entry.
#include "ui64/engine/sub_dialog.h"

#include <vector>

#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/persist/settings_files.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "ui64/engine/dialog_proc.h"
#include "ui64/engine/messages.h"
#include "ui64/engine/page_hooks.h"
#include "ui64/engine/page_refresh.h"
#include "ui64/features/file_dialogs.h"
#include "ui64/features/settings_files_ui.h"
#include "ui64/install/scenario_export.h"
#include "ui64/module_services.h"

namespace ui {

namespace {

constexpr uint32_t kTabGroups = 0xF0;
constexpr uint32_t kEventSubDialogCancelled = 34;
constexpr uint32_t kEventSubDialogAccepted = 35;
constexpr DWORD kSheetFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_HASHELP;
constexpr DWORD kNoContextHelp = 0x2000000;  // PSH_NOCONTEXTHELP
constexpr uint32_t kSheetCaption = 5001;
// The page whose billing-code field shows the code an import brought.

INT_PTR RunNestedSheet(PrinterContext* ctx, HMODULE library, uint32_t tabFlags, PageDescriptor* asked, HWND owner) {
    const uint16_t mask = (asked->flags & kPageNestedSheet) ? kPageNestedSheet : uint16_t(tabFlags);
    const int capacity = ctx->pageTable ? ctx->pageTable->count : 0;
    if (capacity <= 0) return 0;
    std::vector<int> positions(size_t(capacity), 0);
    int start = 0;
    const int count = CollectNestedSheetPages(ctx, mask, asked->pageId, positions.data(), capacity, &start);
    if (count == 0) return 0;
    std::vector<PROPSHEETPAGEW> pages(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        PageDescriptor* row = &ctx->pageTable->items[positions[size_t(i)]];
        row->window = nullptr;
        PROPSHEETPAGEW& p = pages[size_t(i)];
        p = PROPSHEETPAGEW{};
        p.dwSize = sizeof p;
        p.dwFlags = PSP_HASHELP;
        p.hInstance = library;
        p.pszTemplate = MAKEINTRESOURCEW(row->pageId);
        p.pfnDlgProc = PageDialogProc;
        p.lParam = reinterpret_cast<LPARAM>(ctx);
    }
    WCHAR caption[256] = {};
    if (mask == kPageNestedSheet)
        core::LoadResourceString(ctx, kSheetCaption, caption, 256, 1);
    else if (const WCHAR* name = core::GetPrinterName(ctx))
        lstrcpynW(caption, name, 256);
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = kSheetFlags | (IsVistaOrLater() ? kNoContextHelp : 0);
    header.hwndParent = owner;
    header.hInstance = library;
    header.pszCaption = caption;
    header.nPages = UINT(count);
    header.nStartPage = UINT(start);
    header.ppsp = pages.data();
    return PropertySheetW(&header);
}

INT_PTR RunModal(PrinterContext* ctx, HMODULE library, uint16_t pageId, HWND owner) {
    ctx->activeDialogId = pageId;
    PageDescriptor* page = core::FindPage(ctx->pageTable, int16_t(pageId));
    if (!page) return 0;
    page->runWord = 1;
    const INT_PTR result = DialogBoxParamW(library, MAKEINTRESOURCEW(pageId), owner, EngineDialogProc,
                                           reinterpret_cast<LPARAM>(ctx));
    page->runWord = 0;
    EngineState* state = EngineStateOf(ctx);
    if (state && state->rootDialogId == pageId) state->rootDialogId = 0;
    return result;
}

// What an accepted file dialog asked for, done with the chosen file. The
// result of a save is the result of the launcher.
INT_PTR ActOnChosenFile(PrinterContext* ctx, PageDescriptor* page, const WCHAR* path, INT_PTR result) {
    EngineState* state = EngineStateOf(ctx);
    switch (state ? state->fileDialogOutcome : 0) {
    case kFileOutcomeSave:
        return SaveChosenSettingsFile(ctx, page, path);
    case kFileOutcomeRestore: {
        UiRestoreSettingsFile(ctx->printer, path, 0, ctx);
        RefreshStampSelector(ctx);
        RefreshLayoutGroup(ctx);
        RefreshImportGroupA(ctx);
        RefreshPresetSelectors(ctx);
        RefreshImportGroupC(ctx);
        RefreshImportGroupB(ctx);
        PageDescriptor* basic = core::FindPage(ctx->pageTable, int16_t(pid::kBasic));
        core::SettingDescriptor* d = core::FindContextSetting(ctx, core::sid::wdmBillingCode);
        if (basic && basic->window && d && GetDlgItem(basic->window, cid::kBasicStatusBillingCode)) {
            std::vector<WCHAR> text(size_t(core::SettingSizeOf(d->typeWord)) * 2 + 8, 0);
            core::GetSettingText(ctx, d, text.data());
            SetDlgItemTextW(basic->window, cid::kBasicStatusBillingCode, text.data());
        }
        return result;
    }
    case kFileOutcomeDelete:
        DeleteSettingsFileAndScenario(path, ctx);
        return result;
    default:
        return result;
    }
}

// A file-dialog page: the common dialog of its kind, and what the chosen
// file is for once it has been accepted.
INT_PTR RunFileDialogPage(PrinterContext* ctx, HMODULE library, PageDescriptor* page, HWND owner) {
    auto* block = static_cast<FileDialogBlock*>(core::AllocZeroed(sizeof(FileDialogBlock)));
    if (!block) return 0;
    InitFileDialogBlock(ctx, page, block, owner, library);
    PrepareFileDialog(ctx, page, block);
    if (EngineState* state = EngineStateOf(ctx)) state->fileDialogOutcome = kFileOutcomeNone;
    INT_PTR result = RunFileDialogChecked(owner, ctx, page, block, block->fileName);
    if (result) result = ActOnChosenFile(ctx, page, block->fileName, result);
    core::FreeMemory(block);
    return result;
}

}  // namespace

POINT CentredOver(RECT owner, SIZE dialog, RECT workArea) {
    LONG x = (owner.left + owner.right - dialog.cx) / 2;
    LONG y = (owner.top + owner.bottom - dialog.cy) / 2;
    if (x + dialog.cx > workArea.right) x = workArea.right - dialog.cx;
    if (y + dialog.cy > workArea.bottom) y = workArea.bottom - dialog.cy;
    if (x < workArea.left) x = workArea.left;
    if (y < workArea.top) y = workArea.top;
    return POINT{x, y};
}

void CentreOverOwner(HWND dialog) {
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (!owner) return;
    // The owner's top-level window: a page's sheet, a dialog's own frame.
    while ((GetWindowLongPtrW(owner, GWL_STYLE) & WS_CHILD) && GetParent(owner)) owner = GetParent(owner);
    RECT ownerRect{}, dialogRect{};
    if (!GetWindowRect(owner, &ownerRect) || !GetWindowRect(dialog, &dialogRect)) return;
    const RECT workArea{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const SIZE size{dialogRect.right - dialogRect.left, dialogRect.bottom - dialogRect.top};
    const POINT at = CentredOver(ownerRect, size, workArea);
    SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int IsPageGuardDisabled(PrinterContext* ctx, const PageDescriptor* page) {
    if (!page || !page->symbol) return 0;
    const core::FeatureNode* node = core::FindFeatureBySymbol(int16_t(page->symbol), ctx);
    return node && core::IsOptionDisabled(node, 0, ctx) ? 1 : 0;
}

int CollectNestedSheetPages(PrinterContext* ctx, uint16_t tabMask, uint16_t pageId, int* positions, int capacity,
                            int* start) {
    if (start) *start = 0;
    if (!ctx || !ctx->pageTable || !positions) return 0;
    int count = 0;
    for (int i = 0; i < ctx->pageTable->count && count < capacity; ++i) {
        const PageDescriptor& row = ctx->pageTable->items[i];
        if (!(row.flags & tabMask)) continue;
        if ((row.flags & kPageNestedSheet) && IsPageGuardDisabled(ctx, &row)) continue;
        if (row.pageId == pageId && start) *start = count;
        positions[count++] = i;
    }
    return count;
}

INT_PTR OpenSubDialog(PrinterContext* ctx, uint32_t tabFlags, uint16_t pageId, HWND owner) {
    if (!ctx || !ctx->workArea) return -1;
    HMODULE library = core::LoadResourceDll(ctx);
    if (!library) return -1;
    core::ContextWorkArea* w = ctx->workArea;
    const uint64_t callerId = ctx->activeDialogId;
    ctx->activeDialogId = pageId;
    core::PushSettingsHistory(ctx);
    PageDescriptor* page = core::FindPage(ctx->pageTable, int16_t(pageId));
    if (!page) {
        ctx->activeDialogId = callerId;
        core::PopSettingsHistory(ctx, 1);
        return 0;
    }
    // The close of this dialog decides: a dialog that never opens counts as
    // cancelled, whatever an earlier dialog left in the flag.
    w->dialogAccepted = 0;
    INT_PTR result;
    if (IsFileDialogPage(page))
        result = RunFileDialogPage(ctx, library, page, owner);
    else if ((tabFlags & kTabGroups) || (page->flags & kPageNestedSheet))
        result = RunNestedSheet(ctx, library, tabFlags, page, owner);
    else
        result = RunModal(ctx, library, pageId, owner);
    PageDescriptor* dialogPage = core::FindPage(ctx->pageTable, int16_t(ctx->activeDialogId));
    ctx->activeDialogId = callerId;
    if (w->dialogAccepted) {
        core::PopSettingsHistory(ctx, 0);
        if (dialogPage) core::DispatchModuleEvent(ctx, kEventSubDialogAccepted, dialogPage);
        PageDescriptor* caller = core::FindPage(ctx->pageTable, int16_t(callerId));
        if (owner && caller) {
            if (IsSettingsPage(pageId) && caller->window)
                SendMessageW(GetParent(caller->window), PSM_CHANGED, WPARAM(caller->window), 0);
            RefreshPage(ctx, caller, 1);
        }
    } else {
        core::PopSettingsHistory(ctx, 1);
        if (dialogPage) core::DispatchModuleEvent(ctx, kEventSubDialogCancelled, dialogPage);
    }
    return result;
}

}  // namespace ui
