// DocumentPropertiesW and DeviceCapabilitiesW: the print subsystem's way
// into a printer's configuration module, for its device mode and for what
// the printer offers.
#include "platform/win32.h"
#include "spooler_internal.h"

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
using CommonPropertySheetProc = LONG(WINAPI*)(HWND owner, DocumentPropertySheetsProc sheet, LPARAM lParam,
                                              LPDWORD result);
using DeviceCapabilitiesProc = DWORD(WINAPI*)(HANDLE printer, LPWSTR deviceName, WORD capability, LPVOID output,
                                              PDEVMODEW devmode);

// The printing-preferences sheet through the common property-sheet library;
// -1 when that library is not installed (no window system).
LONG ShowSheet(HWND hWnd, DocumentPropertySheetsProc sheet, DOCUMENTPROPERTYHEADER* header) {
    HMODULE library = LoadLibraryW(TEXT("compstui.dll"));
    if (!library) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return -1;
    }
    auto run = reinterpret_cast<CommonPropertySheetProc>(
        reinterpret_cast<void*>(GetProcAddress(library, "CommonPropertySheetUIW")));
    LONG answer = -1;
    DWORD result = 0;
    if (run) answer = run(hWnd, sheet, reinterpret_cast<LPARAM>(header), &result);
    FreeLibrary(library);
    if (answer < 0) return -1;
    return result == 1 ? 1 : 2;  // IDOK, IDCANCEL
}

}  // namespace

namespace vx::spool {

// Loads the configuration module of the printer and looks up one entry
// point of it; null (the module freed again) when either is missing, with
// ERROR_NOT_SUPPORTED for a missing entry point.
HMODULE LoadConfigEntry(HANDLE printer, const char* entry, FARPROC* proc) {
    *proc = nullptr;
    if (!printer) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    WCHAR config[MAX_PATH + 1];
    if (!ConfigFileOf(printer, config, MAX_PATH)) {
        if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HMODULE module = LoadLibraryW(config);
    if (!module) return nullptr;
    *proc = GetProcAddress(module, entry);
    if (!*proc) {
        FreeLibrary(module);
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    return module;
}

}  // namespace vx::spool

using vx::spool::LoadConfigEntry;

WINBASEAPI LONG WINAPI DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pDevModeOutput,
                                           PDEVMODEW pDevModeInput, DWORD fMode) {
    FARPROC entry = nullptr;
    HMODULE module = LoadConfigEntry(hPrinter, "DrvDocumentPropertySheets", &entry);
    if (!module) return -1;
    auto proc = reinterpret_cast<DocumentPropertySheetsProc>(reinterpret_cast<void*>(entry));
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = hPrinter;
    header.pszPrinterName = pDeviceName;
    header.pdmIn = (fMode & DM_IN_BUFFER) ? pDevModeInput : nullptr;
    header.pdmOut = (fMode & DM_OUT_BUFFER) ? pDevModeOutput : nullptr;
    header.fMode = fMode;
    LONG result;
    if (fMode & DM_IN_PROMPT) {
        result = ShowSheet(hWnd, proc, &header);
    } else {
        result = proc(nullptr, reinterpret_cast<LPARAM>(&header));
        if (result > 0) result = fMode == 0 ? LONG(header.cbOut) : 1;  // the size, or IDOK
        else result = -1;
    }
    FreeLibrary(module);
    return result;
}

WINBASEAPI int WINAPI DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput,
                                            const DEVMODEW* pDevMode) {
    (void)pPort;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(pDevice), &printer, nullptr)) return -1;
    FARPROC entry = nullptr;
    HMODULE module = LoadConfigEntry(printer, "DrvDeviceCapabilities", &entry);
    int answer = -1;
    if (module) {
        auto proc = reinterpret_cast<DeviceCapabilitiesProc>(reinterpret_cast<void*>(entry));
        answer = int(proc(printer, const_cast<LPWSTR>(pDevice), fwCapability, pOutput,
                          const_cast<PDEVMODEW>(pDevMode)));
        FreeLibrary(module);
    }
    ClosePrinter(printer);
    return answer;
}
