// What both property sheets of the module share: the common property-sheet
// library, the sheet records it passes, and the answers to the sheet reasons
// that do not depend on the sheet.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "platform/win32.h"

namespace ui {

// The records of the common property-sheet library (x64 layouts, Win32
// field order).
using ComPropSheetProc = LONG_PTR(CALLBACK*)(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2);

struct PropSheetUiInfo {
    WORD cbSize;
    WORD Version;
    WORD Flags;
    WORD Reason;
    HANDLE hComPropSheet;
    ComPropSheetProc pfnComPropSheet;
    LPARAM lParamInit;
    ULONG_PTR UserData;
    ULONG_PTR Result;
};
static_assert(sizeof(PropSheetUiInfo) == 48, "PROPSHEETUI_INFO");

struct PropSheetUiInfoHeader {
    WORD cbSize;
    WORD Flags;
    LPWSTR pTitle;
    HWND hWndParent;
    HINSTANCE hInst;
    ULONG_PTR IconID;  // or an icon handle
};
static_assert(sizeof(PropSheetUiInfoHeader) == 40, "PROPSHEETUI_INFO_HEADER");

struct SetResultInfo {
    WORD cbSize;
    WORD wReserved;
    HANDLE hSetResult;
    LRESULT Result;
};
static_assert(sizeof(SetResultInfo) == 24, "SETRESULT_INFO");

using PropSheetUiProc = LONG(CALLBACK*)(PropSheetUiInfo* info, LPARAM lParam);

inline constexpr WORD kReasonInit = 0;
inline constexpr WORD kReasonGetInfoHeader = 1;
inline constexpr WORD kReasonDestroy = 2;
inline constexpr WORD kReasonSetResult = 3;
inline constexpr WORD kReasonGetIcon = 4;

inline constexpr UINT kCpsAddPropSheetPage = 0;  // CPSFUNC_ADD_HPROPSHEETPAGE
inline constexpr UINT kCpsSetResult = 9;         // CPSFUNC_SET_RESULT
inline constexpr WORD kHeaderFlags = 6;          // PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE
inline constexpr ULONG_PTR kSheetIconId = 64082;

// Loads "compstui.dll", calls its CommonPropertySheetUIW with the four
// arguments and frees it again; -1 when the library or the entry is missing.
LONG RunCommonPropertySheet(HWND owner, PropSheetUiProc sheet, LPARAM lParam, DWORD* result);

// The answer to a reason common to both sheets (GET_INFO_HEADER,
// SET_RESULT, GET_ICON and the reasons above 4); printerName is the title.
// sheetResult receives the SET_RESULT value.
LONG AnswerCommonReason(PropSheetUiInfo* info, LPARAM lParam, LPWSTR printerName, LONG_PTR* sheetResult);

// Sheet kinds: the bit of a page row's sheet mask.
inline constexpr int kDocumentSheet = 1;
inline constexpr int kDeviceSheet = 2;

// One property page per page row of the sheet kind whose guarding setting
// the model does not disable, created from the context's resource library
// with PageDialogProc and handed to the host through its callback
// (CPSFUNC_ADD_HPROPSHEETPAGE). Clears the context's accepted flag first.
// Returns the number of pages the host took (0 without a context, callback,
// host handle or resource library).
int AddSheetPages(core::PrinterContext* ctx, int sheetKind, ComPropSheetProc callback, HANDLE host);

// What a sheet keeps of its host in the engine's block of its context, for
// the apply step (ApplyDeviceSettings).
struct SheetHost {
    int sheetKind;   // kDocumentSheet or kDeviceSheet; 0 outside a sheet
    int permission;  // 1 unless the caller's header has DPS_NOPERMISSION
    int applied;     // set by the first apply
    ComPropSheetProc callback;
    HANDLE handle;
    // The document sheet's caller header (its input and output device modes
    // and mode bits), which the apply writes to; null for the device sheet.
    DOCUMENTPROPERTYHEADER* document;
};
// The context's sheet host; null without a context or engine block.
SheetHost* SheetHostOf(core::PrinterContext* ctx);

}  // namespace ui
