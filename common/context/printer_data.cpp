// The printer's data values, stored device mode and work folder (see printer_data.h).
#include "common/context/printer_data.h"

#include <cstring>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/devmode/devmode_buffer.h"
#include "platform/win32.h"

namespace core {

namespace {

bool IsTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// A printer-data value read where a text or path is expected: a value of
// another type (a number, bytes) is not taken as text.
bool QueryPrinterData(HANDLE printer, BYTE* buffer, DWORD size, const WCHAR* name, DWORD* type) {
    if (!buffer || !size || !name) return false;
    DWORD needed = 0;
    return GetPrinterDataW(printer, const_cast<LPWSTR>(name), type, buffer, size, &needed) == ERROR_SUCCESS;
}

}  // namespace

int ReadPrinterDataText(HANDLE printer, BYTE* buffer, DWORD size, const WCHAR* name) {
    DWORD type = 0;
    if (!QueryPrinterData(printer, buffer, size, name, &type)) return 0;
    if (IsTextType(type)) return 1;
    std::memset(buffer, 0, size);
    return 0;
}

int ReadPrinterDataValue(HANDLE printer, BYTE* buffer, DWORD size, const WCHAR* name) {
    DWORD type = 0;
    return QueryPrinterData(printer, buffer, size, name, &type) ? 1 : 0;
}

int WritePrinterDataBinary(HANDLE printer, const BYTE* data, DWORD size, const WCHAR* name) {
    return WritePrinterDataTyped(printer, data, size, REG_BINARY, name);
}

int WritePrinterDataTyped(HANDLE printer, const BYTE* data, DWORD size, DWORD type, const WCHAR* name) {
    if (!data || !size || !name) return 0;
    return SetPrinterDataW(printer, const_cast<LPWSTR>(name), type, const_cast<LPBYTE>(data), size) == ERROR_SUCCESS;
}

int GetHelpFileName(BYTE* buffer, DWORD size, PrinterContext* ctx) {
    if (!buffer || size < 2 || !ctx) return 0;
    std::memset(buffer, 0, size);
    // Room for a terminator even when the stored text has none.
    return ReadPrinterDataText(ctx->printer, buffer, size - 2, TEXT("HelpFileName"));
}

const BYTE* StoredDevmodeOf(const BYTE* block, DWORD blockBytes) {
    if (!block || blockBytes < sizeof(PRINTER_INFO_2W)) return nullptr;
    const auto* dm = reinterpret_cast<const BYTE*>(reinterpret_cast<const PRINTER_INFO_2W*>(block)->pDevMode);
    if (!dm || dm < block || dm >= block + blockBytes) return nullptr;
    const size_t given = size_t(block + blockBytes - dm);
    return CheckDevmodeSizes(dm, given) == kDevmodeSizesOk ? dm : nullptr;
}

int CopyPrinterDevmode(PrinterContext* ctx) {
    if (!ctx || !ctx->devmode) return 0;
    DWORD blockBytes = 0;
    BYTE* block = GetPrinterInfo(ctx->printer, 2, &blockBytes);
    if (!block) return 0;
    const BYTE* dm = StoredDevmodeOf(block, blockBytes);
    int r = 0;
    if (dm && GetDevmodeSpecVersion(dm) != 0 && ReadLe16(dm + dmo::Size) == kDevmodePublicSize &&
        ReadLe16(dm + dmo::DriverExtra) == kDevmodePrivateSize) {
        std::memcpy(ctx->devmode, dm, kDevmodeTotalSize);
        r = 1;
    }
    FreeMemory(block);
    return r;
}

int LoadDevmodeFromPrinter(PrinterContext* ctx) {
    return CopyPrinterDevmode(ctx) && IsDevmodeSameLayout(ctx->devmode) ? 1 : 0;
}

int GetWorkFolderPath(HANDLE printer, const WCHAR* valueName, WCHAR* buffer, DWORD size) {
    WCHAR value[MAX_PATH + 1] = {};
    if (!ReadPrinterDataText(printer, reinterpret_cast<BYTE*>(value), MAX_PATH * sizeof(WCHAR), valueName)) return 0;
    if (!value[0]) return 0;
    WCHAR text[MAX_PATH + 64] = {};
    bool check = true;
    static const WCHAR kRoot[] = TEXT("%SYSTEMROOT%");
    static const WCHAR kProfile[] = TEXT("%USERPROFILE%");
    if (StartsNoCase(value, kRoot)) {
        UINT n = GetWindowsDirectoryW(text, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return 0;
        const WCHAR* rest = value + WideLength(kRoot);
        if (n + WideLength(rest) >= MAX_PATH || n + WideLength(rest) + 47 >= MAX_PATH) return 0;
        std::memcpy(text + n, rest, (WideLength(rest) + 1) * sizeof(WCHAR));
    } else if (StartsNoCase(value, kProfile)) {
        DWORD n = GetUserDataDirOfPrinter(text, MAX_PATH, printer);
        if (n == 0) return -1;
        if (n + 41 >= MAX_PATH) return 0;
        check = false;
    } else {
        size_t n = WideLength(value);
        if (n + 47 >= MAX_PATH) return 0;
        std::memcpy(text, value, (n + 1) * sizeof(WCHAR));
    }
    if (check) {
        WIN32_FIND_DATAW found;
        HANDLE f = FindFirstFileW(text, &found);
        if (f == INVALID_HANDLE_VALUE) return 0;
        FindClose(f);
        size_t n = WideLength(text);
        if (n && text[n - 1] != TEXT('\\')) text[n++] = TEXT('\\');
        std::memcpy(text + n, TEXT("_vdlx"), 6 * sizeof(WCHAR));
    }
    size_t n = WideLength(text);
    if (!buffer || n >= size) return 0;  // a folder that does not fit is not usable
    std::memcpy(buffer, text, (n + 1) * sizeof(WCHAR));
    return 1;
}

}  // namespace core
