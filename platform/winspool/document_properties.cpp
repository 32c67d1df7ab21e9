// DocumentPropertiesW: the print subsystem's way into a printer's
// configuration module for its device mode, without a property sheet.
#include "platform/win32.h"

namespace {

// The configuration module of the printer's driver (a full Windows path).
bool ConfigFileOf(HANDLE printer, WCHAR* path, DWORD capacity) {
    DWORD need = 0;
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &need);
    if (need == 0) return false;
    BYTE* buffer = new BYTE[need];
    bool ok = false;
    if (GetPrinterDriverW(printer, nullptr, 2, buffer, need, &need)) {
        const DRIVER_INFO_2W* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer);
        if (info->pConfigFile && lstrlenW(info->pConfigFile) < int(capacity)) {
            lstrcpynW(path, info->pConfigFile, int(capacity));
            ok = true;
        }
    }
    delete[] buffer;
    return ok;
}

using DocumentPropertySheetsProc = LONG(WINAPI*)(void* propertySheetInfo, LPARAM lParam);

}  // namespace

WINBASEAPI LONG WINAPI DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pDevModeOutput,
                                           PDEVMODEW pDevModeInput, DWORD fMode) {
    (void)hWnd;
    if (!hPrinter) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    WCHAR config[MAX_PATH + 1];
    if (!ConfigFileOf(hPrinter, config, MAX_PATH)) {
        if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    HMODULE module = LoadLibraryW(config);
    if (!module) return -1;
    auto proc = reinterpret_cast<DocumentPropertySheetsProc>(
        reinterpret_cast<void*>(GetProcAddress(module, "DrvDocumentPropertySheets")));
    if (!proc) {
        FreeLibrary(module);
        SetLastError(ERROR_NOT_SUPPORTED);
        return -1;
    }
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = hPrinter;
    header.pszPrinterName = pDeviceName;
    header.pdmIn = (fMode & DM_IN_BUFFER) ? pDevModeInput : nullptr;
    header.pdmOut = (fMode & DM_OUT_BUFFER) ? pDevModeOutput : nullptr;
    header.fMode = fMode & ~DWORD(DM_IN_PROMPT);  // no window: never a dialog
    LONG result = proc(nullptr, reinterpret_cast<LPARAM>(&header));
    FreeLibrary(module);
    if (result <= 0) return -1;
    if (fMode == 0) return LONG(header.cbOut);
    return 1;  // IDOK
}
