// AddPrinterW and DeletePrinter: a printer added or deleted through the
// spooler, which tells the printer's configuration module as Windows does
// (DrvPrinterEvent with PRINTER_EVENT_INITIALIZE after the printer was
// added, PRINTER_EVENT_DELETE before it goes). The machine set-up of tests
// and of the host tool adds printers without events (VxSpoolerAddPrinter).
#include <vector>

#include "../machine.h"
#include "platform/win32.h"
#include "../include/driver_interface.h"
#include "spooler_internal.h"

namespace {

using PrinterEventProc = BOOL(WINAPI*)(LPWSTR printerName, INT event, DWORD flags, LPARAM lParam);

// The configuration module's answer to the event; TRUE when it has no such
// entry point (the event is optional for a driver).
BOOL SendPrinterEvent(HANDLE printer, LPWSTR name, INT event) {
    FARPROC proc = nullptr;
    HMODULE module = vx::spool::LoadConfigEntry(printer, "DrvPrinterEvent", &proc);
    if (!module) return TRUE;
    const BOOL answer = reinterpret_cast<PrinterEventProc>(reinterpret_cast<void*>(proc))(name, event, 0, 0);
    FreeLibrary(module);
    return answer;
}

}  // namespace

WINBASEAPI HANDLE WINAPI AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter) {
    if (pName && pName[0]) {
        SetLastError(ERROR_INVALID_NAME);  // only the local machine's spooler
        return nullptr;
    }
    if (Level != 2) {
        SetLastError(ERROR_INVALID_LEVEL);
        return nullptr;
    }
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter);
    if (!info || !info->pPrinterName || !info->pDriverName || !info->pPortName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    VX_PRINTER_SETUP setup{};
    setup.name = info->pPrinterName;
    setup.driverName = info->pDriverName;
    setup.portName = info->pPortName;
    setup.shareName = info->pShareName;
    setup.comment = info->pComment;
    setup.location = info->pLocation;
    setup.attributes = info->Attributes;
    if (const DWORD err = VxSpoolerAddPrinter(&setup)) {
        SetLastError(err);
        return nullptr;
    }
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(info->pPrinterName, &printer, &defaults)) return nullptr;
    // The configuration module's answer does not undo the addition.
    SendPrinterEvent(printer, info->pPrinterName, PRINTER_EVENT_INITIALIZE);
    return printer;
}

WINBASEAPI BOOL WINAPI DeletePrinter(HANDLE hPrinter) {
    DWORD need = 0;
    GetPrinterW(hPrinter, 2, nullptr, 0, &need);
    if (need == 0) return FALSE;
    std::vector<BYTE> buffer(need);
    if (!GetPrinterW(hPrinter, 2, buffer.data(), need, &need)) return FALSE;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    if (!info->pPrinterName) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    SendPrinterEvent(hPrinter, info->pPrinterName, PRINTER_EVENT_DELETE);
    if (const DWORD err = VxSpoolerDeletePrinter(info->pPrinterName)) {
        SetLastError(err);
        return FALSE;
    }
    return TRUE;
}
