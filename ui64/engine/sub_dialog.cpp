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
#include "ui64/engine/control_state.h"
#include "ui64/engine/dialog_proc.h"
#include "ui64/engine/messages.h"
#include "ui64/engine/page_hooks.h"
#include "ui64/engine/page_refresh.h"
#include "ui64/module_services.h"

namespace ui {

namespace {

// Any tab-flag bit in 0xF0 (0x10 to 0x80) sends OpenSubDialog down the nested property sheet path
// rather than the modal dialog path.
constexpr uint32_t kTabGroups = 0xF0;
// Module events that OpenSubDialog sends with the dialog's page after it closes: 34 after the
// settings were rolled back, 35 after they were kept.
constexpr uint32_t kEventSubDialogCancelled = 34;
constexpr uint32_t kEventSubDialogAccepted = 35;
// The pages go in as an array of PROPSHEETPAGEW structures; the sheet has no Apply button and
// shows a Help button.
constexpr DWORD kSheetFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_HASHELP;
// Added to the sheet flags only when IsVistaOrLater answers true.
constexpr DWORD kNoContextHelp = 0x2000000;  // PSH_NOCONTEXTHELP
// Resource string of the caption of a sheet opened for the nested-sheet flag; a tab-group sheet
// shows the printer name instead.
constexpr uint32_t kSheetCaption = 5001;
// The page whose billing-code field shows the code an import brought.

INT_PTR RunNestedSheet(PrinterContext* ctx, HMODULE library, uint32_t tabFlags, PageDescriptor* asked, HWND owner) {
    // A page carrying the nested-sheet flag gathers every page with that flag; otherwise the low
    // 16 bits of the tab flags select the pages, any bit matching: tabFlags 0x30 takes each page
    // whose flags have 0x10 or 0x20.
    const uint16_t mask = (asked->flags & kPageNestedSheet) ? kPageNestedSheet : uint16_t(tabFlags);
    // The page count bounds the positions buffer; a missing or empty table opens no sheet and
    // returns 0.
    const int capacity = ctx->pageTable ? ctx->pageTable->count : 0;
    if (capacity <= 0) return 0;
    std::vector<int> positions(size_t(capacity), 0);
    int start = 0;
    // start receives the asked page's index among the collected pages, which becomes the sheet's
    // first shown page.
    const int count = CollectNestedSheetPages(ctx, mask, asked->pageId, positions.data(), capacity, &start);
    if (count == 0) return 0;
    std::vector<PROPSHEETPAGEW> pages(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        PageDescriptor* row = &ctx->pageTable->items[positions[size_t(i)]];
        // The row's window handle is cleared before the sheet creates the page.
        row->window = nullptr;
        PROPSHEETPAGEW& p = pages[size_t(i)];
        p = PROPSHEETPAGEW{};
        p.dwSize = sizeof p;
        p.dwFlags = PSP_HASHELP;
        p.hInstance = library;
        // Each page's dialog template has the page id as its resource id, in the resource library.
        p.pszTemplate = MAKEINTRESOURCEW(row->pageId);
        p.pfnDlgProc = PageDialogProc;
        // PageDialogProc receives the context through the page's lParam.
        p.lParam = reinterpret_cast<LPARAM>(ctx);
    }
    WCHAR caption[256] = {};
    // The caption buffer stays empty when no printer name is available.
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
    // Blocks until the sheet closes and returns PropertySheetW's own result.
    return PropertySheetW(&header);
}

INT_PTR RunModal(PrinterContext* ctx, HMODULE library, uint16_t pageId, HWND owner) {
    // OpenSubDialog reads activeDialogId again after the dialog closes, to find the page it sends
    // the module event with.
    ctx->activeDialogId = pageId;
    PageDescriptor* page = core::FindPage(ctx->pageTable, int16_t(pageId));
    // A page id missing from the table runs nothing and returns 0.
    if (!page) return 0;
    // runWord stays 1 for exactly the span of the modal loop.
    page->runWord = 1;
    const INT_PTR result = DialogBoxParamW(library, MAKEINTRESOURCEW(pageId), owner, EngineDialogProc,
                                           reinterpret_cast<LPARAM>(ctx));
    page->runWord = 0;
    EngineState* state = EngineStateOf(ctx);
    // The root dialog id is cleared only when it names this dialog.
    if (state && state->rootDialogId == pageId) state->rootDialogId = 0;
    return result;
}

}  // namespace

// Example: owner {100,100,500,400}, dialog 200 x 100, work area {0,0,1024,768}: x = (600 - 200) /
// 2 = 200, y = (500 - 100) / 2 = 200, already inside.
POINT CentredOver(RECT owner, SIZE dialog, RECT workArea) {
    LONG x = (owner.left + owner.right - dialog.cx) / 2;
    LONG y = (owner.top + owner.bottom - dialog.cy) / 2;
    if (x + dialog.cx > workArea.right) x = workArea.right - dialog.cx;
    if (y + dialog.cy > workArea.bottom) y = workArea.bottom - dialog.cy;
    // The left and top tests run after the right and bottom ones, so a dialog larger than the area
    // ends with its top left corner inside it.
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
    // The work area is the primary screen's full size from the system metrics.
    const RECT workArea{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const SIZE size{dialogRect.right - dialogRect.left, dialogRect.bottom - dialogRect.top};
    const POINT at = CentredOver(ownerRect, size, workArea);
    // Only the position changes; size, z-order and activation stay as they are.
    SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int IsPageGuardDisabled(PrinterContext* ctx, const PageDescriptor* page) {
    // A page with no symbol is never counted as disabled.
    if (!page || !page->symbol) return 0;
    const core::FeatureNode* node = core::FindFeatureBySymbol(int16_t(page->symbol), ctx);
    return node && core::IsOptionDisabled(node, 0, ctx) ? 1 : 0;
}

int CollectNestedSheetPages(PrinterContext* ctx, uint16_t tabMask, uint16_t pageId, int* positions, int capacity,
                            int* start) {
    // start is zeroed first, so a caller reads 0 after an early return as well.
    if (start) *start = 0;
    if (!ctx || !ctx->pageTable || !positions) return 0;
    int count = 0;
    for (int i = 0; i < ctx->pageTable->count && count < capacity; ++i) {
        const PageDescriptor& row = ctx->pageTable->items[i];
        if (!(row.flags & tabMask)) continue;
        if ((row.flags & kPageNestedSheet) && IsPageGuardDisabled(ctx, &row)) continue;
        // start counts collected pages, not table rows: rows 2, 5 and 9 collected with pageId at
        // row 9 give start 2.
        if (row.pageId == pageId && start) *start = count;
        positions[count++] = i;
    }
    return count;
}

INT_PTR OpenSubDialog(PrinterContext* ctx, uint32_t tabFlags, uint16_t pageId, HWND owner) {
    // -1 returns happen before the settings-history push, so nothing needs popping.
    if (!ctx || !ctx->workArea) return -1;
    HMODULE library = core::LoadResourceDll(ctx);
    if (!library) return -1;
    core::ContextWorkArea* w = ctx->workArea;
    // The caller's dialog id is restored on every return path after this.
    const uint64_t callerId = ctx->activeDialogId;
    ctx->activeDialogId = pageId;
    core::PushSettingsHistory(ctx);
    PageDescriptor* page = core::FindPage(ctx->pageTable, int16_t(pageId));
    // A missing page rolls back the entry just pushed and returns 0 without any module event.
    if (!page) {
        ctx->activeDialogId = callerId;
        core::PopSettingsHistory(ctx, 1);
        return 0;
    }
    // The close of this dialog decides: a dialog that never opens counts as
    // cancelled, whatever an earlier dialog left in the flag.
    w->dialogAccepted = 0;
    INT_PTR result;
    if (IsFileDialogPage(page)) {
        // The file dialogs are the feature modules' (kMsgRunFileDialog).
        result = 0;
        // The module writes the dialog's result through the pointer passed as lParam; result stays
        // 0 when no module answers.
        DispatchControlEvent(ctx, page, nullptr, kMsgRunFileDialog, reinterpret_cast<WPARAM>(owner),
                             reinterpret_cast<LPARAM>(&result));
    } else if ((tabFlags & kTabGroups) || (page->flags & kPageNestedSheet)) {
        result = RunNestedSheet(ctx, library, tabFlags, page, owner);
    } else {
        result = RunModal(ctx, library, pageId, owner);
    }
    // The dialog's page is looked up by the id as the dialog left it, before the caller's id is
    // put back.
    PageDescriptor* dialogPage = core::FindPage(ctx->pageTable, int16_t(ctx->activeDialogId));
    ctx->activeDialogId = callerId;
    if (w->dialogAccepted) {
        // PopSettingsHistory with 0 keeps the changes; with 1 it restores the settings pushed
        // above.
        core::PopSettingsHistory(ctx, 0);
        if (dialogPage) core::DispatchModuleEvent(ctx, kEventSubDialogAccepted, dialogPage);
        PageDescriptor* caller = core::FindPage(ctx->pageTable, int16_t(callerId));
        if (owner && caller) {
            // PSM_CHANGED goes to the parent of the caller's page window, its sheet, only for
            // settings pages whose window exists.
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
