// The printer's data values, stored device mode and work folder (see printer_data.h).
#include "common/context/printer_data.h"

#include <algorithm>
#include <cstring>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/devmode/devmode_buffer.h"
#include "platform/win32.h"

namespace core {

namespace {

// Reads, writes and deletes the printer's data values, pulls the stored device mode out of a
// PRINTER_INFO_2 block and resolves the work folder a value names. Single reads go through
// QueryPrinterData. PrinterDataValues instead takes one snapshot of every value and keeps an index
// sorted by case-folded name, so each later Read is a binary search. Its state is set only at the
// end of a successful Fetch, and Forget clears it. The device-mode copy checks bounds and sizes
// before writing into the context's settings buffer.
bool IsTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// A printer-data value read where a text or path is expected: a value of
// another type (a number, bytes) is not taken as text.
bool QueryPrinterData(HANDLE printer, BYTE* buffer, DWORD size, const WCHAR* name, DWORD* type) {
    // A null buffer or name, or a zero size, fails without calling the spooler; a value larger
    // than size also fails, since only ERROR_SUCCESS counts.
    if (!buffer || !size || !name) return false;
    DWORD needed = 0;
    return GetPrinterDataW(printer, const_cast<LPWSTR>(name), type, buffer, size, &needed) == ERROR_SUCCESS;
}

}  // namespace

int ReadPrinterDataText(HANDLE printer, BYTE* buffer, DWORD size, const WCHAR* name) {
    DWORD type = 0;
    if (!QueryPrinterData(printer, buffer, size, name, &type)) return 0;
    if (IsTextType(type)) return 1;
    // Clearing the buffer means the caller never sees the bytes of a value of another type.
    std::memset(buffer, 0, size);
    return 0;
}

int ReadPrinterDataValue(HANDLE printer, BYTE* buffer, DWORD size, const WCHAR* name) {
    DWORD type = 0;
    return QueryPrinterData(printer, buffer, size, name, &type) ? 1 : 0;
}

namespace {

constexpr WCHAR kDriverDataKey[] = TEXT("PrinterDriverData");

bool IsPlainAscii(const WCHAR* s) {
    for (; *s; ++s)
        if (*s >= 0x80) return false;
    return true;
}

WCHAR FoldAscii(WCHAR c) { return (c >= 'a' && c <= 'z') ? WCHAR(c - 'a' + 'A') : c; }

// Plain ASCII names compared without regard to case: <0, 0 or >0.
int CompareFolded(const WCHAR* a, const WCHAR* b) {
    for (;; ++a, ++b) {
        const WCHAR x = FoldAscii(*a), y = FoldAscii(*b);
        if (x != y || !x) return int(x) - int(y);
    }
}

}  // namespace

bool PrinterDataValues::Fetch(HANDLE printer) {
    Forget();
    DWORD need = 0, count = 0;
    // The zero-sized probe only learns the bytes needed and the value count.
    DWORD err = EnumPrinterDataExW(printer, kDriverDataKey, nullptr, 0, &need, &count);
    BYTE* block = nullptr;
    // A value written between the probe and the fetch may make the block
    // larger: the probe is made again, a few times.
    for (int attempt = 0; err == ERROR_MORE_DATA && attempt < 4; ++attempt) {
        FreeMemory(block);
        block = static_cast<BYTE*>(AllocZeroed(need));
        if (!block) return false;
        err = EnumPrinterDataExW(printer, kDriverDataKey, block, need, &need, &count);
    }
    // A printer whose values were never written may have no such key yet
    // (Wine): then every single read would find nothing too.
    if (err == ERROR_FILE_NOT_FOUND) {
        FreeMemory(block);
        block = nullptr;
        count = 0;
        err = ERROR_SUCCESS;
    }
    // Every entry is a PRINTER_ENUM_VALUESW header inside the block, so a count larger than the
    // block could hold those headers is refused, as is a count with no block.
    if (err != ERROR_SUCCESS || (count && !block) || (block && count > need / sizeof(PRINTER_ENUM_VALUESW))) {
        FreeMemory(block);
        return false;
    }
    if (!block) {
        // The single byte makes Fetched() true with count_ 0, so every Read then answers 0.
        block = static_cast<BYTE*>(AllocZeroed(1));  // no values: fetched all the same
        if (!block) return false;
    }
    const auto* values = reinterpret_cast<const PRINTER_ENUM_VALUESW*>(block);
    // Never a zero-sized allocation, even when there are no values.
    auto* order = static_cast<DWORD*>(AllocZeroed(sizeof(DWORD) * (count ? count : 1)));
    bool usable = order != nullptr;
    for (DWORD i = 0; usable && i < count; ++i) {
        // FoldAscii folds only 'a'..'z', so the sorted order and the lookup match a case-blind
        // comparison only for plain ASCII names.
        usable = values[i].pValueName && IsPlainAscii(values[i].pValueName);
        order[i] = i;
    }
    if (!usable) {
        FreeMemory(order);
        FreeMemory(block);
        return false;
    }
    // Only the index array is sorted; the entries stay in the order the spooler returned them,
    // since their pointers lie in the block.
    std::sort(order, order + count,
              [&](DWORD a, DWORD b) { return CompareFolded(values[a].pValueName, values[b].pValueName) < 0; });
    // Members are assigned only here, so any failure above leaves the object as Forget left it.
    block_ = block;
    values_ = values;
    order_ = order;
    count_ = count;
    return true;
}

void PrinterDataValues::Forget() {
    FreeMemory(order_);
    FreeMemory(block_);
    block_ = nullptr;
    values_ = nullptr;
    order_ = nullptr;
    count_ = 0;
}

int PrinterDataValues::Read(const WCHAR* name, BYTE* buffer, DWORD size) const {
    // -1 also when nothing was fetched, so the caller falls back to a single read.
    if (!block_ || !name || !IsPlainAscii(name)) return -1;
    if (!buffer || !size) return 0;
    const DWORD* end = order_ + count_;
    // For the names "Alpha", "beta" and "Gamma", reading "BETA" lands on the index of "beta",
    // whose folded name compares equal, so the read returns 1.
    const DWORD* at = std::lower_bound(static_cast<const DWORD*>(order_), end, name, [&](DWORD i, const WCHAR* n) {
        return CompareFolded(values_[i].pValueName, n) < 0;
    });
    if (at == end || CompareFolded(values_[*at].pValueName, name) != 0) return 0;
    const PRINTER_ENUM_VALUESW& v = values_[*at];
    // GetPrinterDataW answers ERROR_MORE_DATA for a value larger than the buffer.
    if (v.cbData > size) return 0;
    // A zero-length value answers 1 with the buffer untouched.
    if (v.cbData) std::memcpy(buffer, v.pData, v.cbData);
    return 1;
}

int WritePrinterDataBinary(HANDLE printer, const BYTE* data, DWORD size, const WCHAR* name) {
    return WritePrinterDataTyped(printer, data, size, REG_BINARY, name);
}

int WritePrinterDataTyped(HANDLE printer, const BYTE* data, DWORD size, DWORD type, const WCHAR* name) {
    // A zero size is refused, so an empty value is never written.
    if (!data || !size || !name) return 0;
    return SetPrinterDataW(printer, const_cast<LPWSTR>(name), type, const_cast<LPBYTE>(data), size) == ERROR_SUCCESS;
}

DWORD DeletePrinterDataValue(HANDLE printer, const WCHAR* name) {
    if (!name) return ERROR_INVALID_PARAMETER;
    return DeletePrinterDataExW(printer, TEXT("PrinterDriverData"), name);
}

int GetHelpFileName(BYTE* buffer, DWORD size, PrinterContext* ctx) {
    // Two bytes are held back for the terminator, so at least two are needed.
    if (!buffer || size < 2 || !ctx) return 0;
    std::memset(buffer, 0, size);
    // Room for a terminator even when the stored text has none.
    return ReadPrinterDataText(ctx->printer, buffer, size - 2, TEXT("HelpFileName"));
}

const BYTE* StoredDevmodeOf(const BYTE* block, DWORD blockBytes) {
    // The block must hold the whole PRINTER_INFO_2W before pDevMode is read from it.
    if (!block || blockBytes < sizeof(PRINTER_INFO_2W)) return nullptr;
    const auto* dm = reinterpret_cast<const BYTE*>(reinterpret_cast<const PRINTER_INFO_2W*>(block)->pDevMode);
    if (!dm || dm < block || dm >= block + blockBytes) return nullptr;
    // Only the bytes from the device mode to the block's end are offered to the size check.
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
    // The block is freed on every path once GetPrinterInfo has succeeded.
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
    // A %SYSTEMROOT% prefix is replaced by the Windows directory. A %USERPROFILE% prefix makes the
    // per-user data directory the whole result, and the rest of the value is ignored. Any other
    // value is used as written.
    if (StartsNoCase(value, kRoot)) {
        UINT n = GetWindowsDirectoryW(text, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return 0;
        const WCHAR* rest = value + WideLength(kRoot);
        // For example, "C:\Windows" (10) plus "\Temp" (5) gives 15 + 47 = 62, below MAX_PATH, so
        // it is accepted.
        if (n + WideLength(rest) >= MAX_PATH || n + WideLength(rest) + 47 >= MAX_PATH) return 0;
        std::memcpy(text + n, rest, (WideLength(rest) + 1) * sizeof(WCHAR));
    } else if (StartsNoCase(value, kProfile)) {
        DWORD n = GetUserDataDirOfPrinter(text, MAX_PATH, printer);
        if (n == 0) return -1;
        if (n + 41 >= MAX_PATH) return 0;
        // The per-user path is neither checked for existence nor given "_vdlx".
        check = false;
    } else {
        size_t n = WideLength(value);
        if (n + 47 >= MAX_PATH) return 0;
        std::memcpy(text, value, (n + 1) * sizeof(WCHAR));
    }
    if (check) {
        WIN32_FIND_DATAW found;
        // The folder itself must exist; otherwise 0.
        HANDLE f = FindFirstFileW(text, &found);
        if (f == INVALID_HANDLE_VALUE) return 0;
        FindClose(f);
        size_t n = WideLength(text);
        if (n && text[n - 1] != TEXT('\\')) text[n++] = TEXT('\\');
        // Six characters copy "_vdlx" together with its terminator.
        std::memcpy(text + n, TEXT("_vdlx"), 6 * sizeof(WCHAR));
    }
    size_t n = WideLength(text);
    if (!buffer || n >= size) return 0;  // a folder that does not fit is not usable
    std::memcpy(buffer, text, (n + 1) * sizeof(WCHAR));
    return 1;
}

}  // namespace core
