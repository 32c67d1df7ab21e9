// The common property-sheet library and the sheet-independent reasons.
#include "ui64/sheet_hosting.h"

#include "ui64/ui_context.h"

namespace ui {

namespace {
using CommonPropertySheetProc = LONG(WINAPI*)(HWND owner, PropSheetUiProc sheet, LPARAM lParam, LPDWORD result);
}  // namespace

LONG RunCommonPropertySheet(HWND owner, PropSheetUiProc sheet, LPARAM lParam, DWORD* result) {
    HMODULE library = LoadLibraryW(TEXT("compstui.dll"));
    if (!library) return -1;
    auto proc = reinterpret_cast<CommonPropertySheetProc>(
        reinterpret_cast<void*>(GetProcAddress(library, "CommonPropertySheetUIW")));
    LONG answer = -1;
    if (proc) answer = proc(owner, sheet, lParam, result);
    FreeLibrary(library);
    return answer;
}

LONG AnswerCommonReason(PropSheetUiInfo* info, LPARAM lParam, LPWSTR printerName, LONG_PTR* sheetResult) {
    switch (info->Reason) {
    case kReasonGetInfoHeader: {
        auto* header = reinterpret_cast<PropSheetUiInfoHeader*>(lParam);
        if (!header) return -1;
        header->Flags = kHeaderFlags;
        header->pTitle = printerName;
        header->hInst = ModuleInstance();
        header->IconID = kSheetIconId;
        return 1;
    }
    case kReasonSetResult: {
        auto* set = reinterpret_cast<SetResultInfo*>(lParam);
        if (set && sheetResult) *sheetResult = set->Result;
        info->Result = set ? ULONG_PTR(set->Result) : info->Result;
        return 1;
    }
    case kReasonGetIcon:
        return -1;
    default:
        return 1;
    }
}

}  // namespace ui
