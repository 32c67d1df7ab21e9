// The common property-sheet library and the sheet-independent reasons.
#include "ui64/sheet_hosting.h"

#include "common/context/library_procs.h"
#include "common/context/strings.h"
#include "ui64/engine/dialog_proc.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/sub_dialog.h"
#include "ui64/ui_context.h"

namespace ui {

namespace {
using CommonPropertySheetProc = LONG(WINAPI*)(HWND owner, PropSheetUiProc sheet, LPARAM lParam, LPDWORD result);
}  // namespace

// The library is loaded on every call and freed again after the sheet returns; result is passed
// through unchanged.
LONG RunCommonPropertySheet(HWND owner, PropSheetUiProc sheet, LPARAM lParam, DWORD* result) {
    HMODULE library = LoadLibraryW(TEXT("compstui.dll"));
    if (!library) return -1;
    auto proc = core::LibraryProc<CommonPropertySheetProc>(library, "CommonPropertySheetUIW");
    LONG answer = -1;
    if (proc) answer = proc(owner, sheet, lParam, result);
    FreeLibrary(library);
    return answer;
}

LONG AnswerCommonReason(PropSheetUiInfo* info, LPARAM lParam, LPWSTR printerName, LONG_PTR* sheetResult) {
    switch (info->Reason) {
    case kReasonGetInfoHeader: {
        auto* header = reinterpret_cast<PropSheetUiInfoHeader*>(lParam);
        // A null header is answered with -1. The title points at printerName itself, so that
        // string must outlive the sheet.
        if (!header) return -1;
        header->Flags = kHeaderFlags;
        header->pTitle = printerName;
        header->hInst = ModuleInstance();
        header->IconID = kSheetIconId;
        return 1;
    }
    case kReasonSetResult: {
        auto* set = reinterpret_cast<SetResultInfo*>(lParam);
        // With a null record, info->Result keeps its earlier value and sheetResult is left
        // untouched.
        if (set && sheetResult) *sheetResult = set->Result;
        info->Result = set ? ULONG_PTR(set->Result) : info->Result;
        return 1;
    }
    case kReasonGetIcon:
        return -1;
    default:
        // Init, destroy and any reason above 4 are answered with 1 and no action.
        return 1;
    }
}

int AddSheetPages(core::PrinterContext* ctx, int sheetKind, ComPropSheetProc callback, HANDLE host) {
    if (!ctx || !ctx->workArea || !callback || !host) return 0;
    // The flag is cleared before any check that can fail, so even a call adding no page resets it.
    ctx->workArea->dialogAccepted = 0;
    HMODULE library = core::LoadResourceDll(ctx);
    if (!library || !ctx->pageTable) return 0;
    int added = 0;
    for (int i = 0; i < ctx->pageTable->count; ++i) {
        core::PageDescriptor* row = &ctx->pageTable->items[i];
        // A row is used only when its sheet mask has the requested bit and its guard is not
        // disabled.
        if (!(row->flags & sheetKind) || IsPageGuardDisabled(ctx, row)) continue;
        PROPSHEETPAGEW page{};
        page.dwSize = sizeof page;
        page.dwFlags = PSP_HASHELP;
        page.hInstance = library;
        page.pszTemplate = MAKEINTRESOURCEW(row->pageId);
        page.pfnDlgProc = PageDialogProc;
        // The context travels in the page's lParam, which PageDialogProc receives when the page
        // dialog is created.
        page.lParam = reinterpret_cast<LPARAM>(ctx);
        HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
        // A page that fails to be created is skipped and the loop goes on; only pages the host
        // accepted are counted.
        if (!handle) continue;
        if (callback(host, kCpsAddPropSheetPage, reinterpret_cast<LPARAM>(handle), 0))
            ++added;
        else
            DestroyPropertySheetPage(handle);  // a page the host refused is not left behind
    }
    return added;
}

SheetHost* SheetHostOf(core::PrinterContext* ctx) {
    EngineState* state = EngineStateOf(ctx);
    return state ? &state->sheetHost : nullptr;
}

}  // namespace ui
