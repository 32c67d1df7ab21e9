// Printer data: the typed values the spooler keeps per printer. The plain calls
// (GetPrinterDataW, SetPrinterDataW, DeletePrinterDataW, EnumPrinterDataW)
// work on the key "PrinterDriverData"; the Ex calls name their key, and the key
// "PrinterDriverData" there reaches the same values. Key and value names
// compare without regard to case; values keep their type and exact bytes
// (strings are stored as given, terminator or not).
#include <algorithm>

#include "spooler_internal.h"

using namespace vx;
using namespace vx::spool;

namespace {

const char16_t kDefaultKey[] = u"PrinterDriverData";

DWORD Ret(DWORD err) {
    SetError(err);
    return err;
}

std::string WideBytes(std::u16string_view s) {
    std::string b(reinterpret_cast<const char*>(s.data()), s.size() * sizeof(char16_t));
    b.append(2, '\0');
    return b;
}

std::string DwordBytes(DWORD v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

// The values a print-server handle answers (read-only).
std::vector<DataValue> ServerValues() {
    return {
        {kDefaultKey, u"DefaultSpoolDirectory", REG_SZ, WideBytes(u"C:\\Windows\\System32\\spool\\PRINTERS")},
        {kDefaultKey, u"MajorVersion", REG_DWORD, DwordBytes(3)},
        {kDefaultKey, u"MinorVersion", REG_DWORD, DwordBytes(0)},
        {kDefaultKey, u"Architecture", REG_SZ, WideBytes(u"x64")},
        {kDefaultKey, u"DsPresent", REG_DWORD, DwordBytes(0)},
    };
}

std::vector<DataValue>::const_iterator Find(const std::vector<DataValue>& values, std::u16string_view key,
                                            std::u16string_view name) {
    return std::find_if(values.begin(), values.end(), [&](const DataValue& v) {
        return EqualNoCase(v.key, key) && EqualNoCase(v.name, name);
    });
}

DWORD GetData(HANDLE hPrinter, LPCWSTR key, LPCWSTR name, LPDWORD pType, LPBYTE pData, DWORD nSize,
              LPDWORD pcbNeeded) {
    std::shared_ptr<PrinterHandle> h;
    Printer p;
    if (DWORD err = ResolvePrinter(hPrinter, h, p, true)) return Ret(err);
    if (!(h->granted & (PRINTER_ACCESS_USE | PRINTER_ACCESS_ADMINISTER | SERVER_ACCESS_ENUMERATE |
                        SERVER_ACCESS_ADMINISTER)))
        return Ret(ERROR_ACCESS_DENIED);
    if (!key || !*key || !name || !pcbNeeded) return Ret(ERROR_INVALID_PARAMETER);
    std::vector<DataValue> server;
    const std::vector<DataValue>& values = h->server ? (server = ServerValues()) : p.data;
    auto it = Find(values, key, name);
    if (it == values.end()) {
        *pcbNeeded = 0;
        return Ret(ERROR_FILE_NOT_FOUND);
    }
    DWORD size = static_cast<DWORD>(it->bytes.size());
    *pcbNeeded = size;
    if (pType) *pType = it->type;
    if (nSize < size) return Ret(ERROR_MORE_DATA);
    if (size) {
        if (!pData) return Ret(ERROR_INVALID_PARAMETER);
        std::memcpy(pData, it->bytes.data(), size);
    }
    return Ret(ERROR_SUCCESS);
}

// Loads the printer of a handle that may change its data; the caller holds the store lock.
DWORD WritablePrinter(HANDLE hPrinter, Printer& p) {
    std::shared_ptr<PrinterHandle> h = LookupPrinterHandle(hPrinter);
    if (!h) return ERROR_INVALID_HANDLE;
    if (h->server) return ERROR_ACCESS_DENIED;  // the server's values are read-only
    if (!(h->granted & PRINTER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
    if (!LoadPrinter(h->name, p)) return ERROR_INVALID_PRINTER_NAME;
    return ERROR_SUCCESS;
}

DWORD SetData(HANDLE hPrinter, LPCWSTR key, LPCWSTR name, DWORD type, LPBYTE pData, DWORD cbData) {
    if (!LookupPrinterHandle(hPrinter)) return Ret(ERROR_INVALID_HANDLE);
    if (!key || !*key || !name || (!pData && cbData)) return Ret(ERROR_INVALID_PARAMETER);
    StoreLock lock;
    Printer p;
    if (DWORD err = WritablePrinter(hPrinter, p)) return Ret(err);
    std::string bytes(reinterpret_cast<const char*>(pData), pData ? cbData : 0);
    auto it = std::find_if(p.data.begin(), p.data.end(), [&](const DataValue& v) {
        return EqualNoCase(v.key, key) && EqualNoCase(v.name, name);
    });
    if (it != p.data.end()) {
        it->type = type;  // keeps its place in the enumeration order
        it->bytes = std::move(bytes);
    } else {
        p.data.push_back(DataValue{key, name, type, std::move(bytes)});
    }
    return Ret(SavePrinter(p) ? ERROR_SUCCESS : ERROR_CANTWRITE);
}

DWORD DeleteData(HANDLE hPrinter, LPCWSTR key, LPCWSTR name) {
    if (!LookupPrinterHandle(hPrinter)) return Ret(ERROR_INVALID_HANDLE);
    if (!key || !*key || !name) return Ret(ERROR_INVALID_PARAMETER);
    StoreLock lock;
    Printer p;
    if (DWORD err = WritablePrinter(hPrinter, p)) return Ret(err);
    auto it = std::find_if(p.data.begin(), p.data.end(), [&](const DataValue& v) {
        return EqualNoCase(v.key, key) && EqualNoCase(v.name, name);
    });
    if (it == p.data.end()) return Ret(ERROR_FILE_NOT_FOUND);
    p.data.erase(it);
    return Ret(SavePrinter(p) ? ERROR_SUCCESS : ERROR_CANTWRITE);
}

}  // namespace

WINBASEAPI DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                                        LPDWORD pcbNeeded) {
    return GetData(hPrinter, kDefaultKey, pValueName, pType, pData, nSize, pcbNeeded);
}

WINBASEAPI DWORD WINAPI GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType,
                                          LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded) {
    return GetData(hPrinter, pKeyName, pValueName, pType, pData, nSize, pcbNeeded);
}

WINBASEAPI DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
    return SetData(hPrinter, kDefaultKey, pValueName, Type, pData, cbData);
}

WINBASEAPI DWORD WINAPI SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type,
                                          LPBYTE pData, DWORD cbData) {
    return SetData(hPrinter, pKeyName, pValueName, Type, pData, cbData);
}

WINBASEAPI DWORD WINAPI DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName) {
    return DeleteData(hPrinter, kDefaultKey, pValueName);
}

WINBASEAPI DWORD WINAPI DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName) {
    return DeleteData(hPrinter, pKeyName, pValueName);
}

WINBASEAPI DWORD WINAPI EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName,
                                         LPDWORD pcbValueName, LPDWORD pType, LPBYTE pData, DWORD cbData,
                                         LPDWORD pcbData) {
    std::shared_ptr<PrinterHandle> h;
    Printer p;
    if (DWORD err = ResolvePrinter(hPrinter, h, p, true)) return Ret(err);
    if (!pcbValueName || (pData && !pcbData)) return Ret(ERROR_INVALID_PARAMETER);
    std::vector<const DataValue*> values;
    std::vector<DataValue> server;
    if (h->server) server = ServerValues();
    for (const auto& v : h->server ? server : p.data)
        if (EqualNoCase(v.key, kDefaultKey)) values.push_back(&v);
    // Both sizes zero: the sizes that fit every value name and every value.
    if (cbValueName == 0 && cbData == 0) {
        if (values.empty()) return Ret(ERROR_NO_MORE_ITEMS);
        DWORD maxName = 0, maxData = 0;
        for (const auto* v : values) {
            maxName = std::max(maxName, static_cast<DWORD>((v->name.size() + 1) * sizeof(WCHAR)));
            maxData = std::max(maxData, static_cast<DWORD>(v->bytes.size()));
        }
        *pcbValueName = maxName;
        if (pcbData) *pcbData = maxData;
        return Ret(ERROR_SUCCESS);
    }
    if (dwIndex >= values.size()) return Ret(ERROR_NO_MORE_ITEMS);
    const DataValue& v = *values[dwIndex];
    DWORD needName = static_cast<DWORD>((v.name.size() + 1) * sizeof(WCHAR));
    DWORD needData = static_cast<DWORD>(v.bytes.size());
    *pcbValueName = needName;
    if (pcbData) *pcbData = needData;
    if (pType) *pType = v.type;
    if (!pValueName || cbValueName < needName || (pData && cbData < needData)) return Ret(ERROR_MORE_DATA);
    std::memcpy(pValueName, v.name.c_str(), needName);
    if (pData && needData) std::memcpy(pData, v.bytes.data(), needData);
    return Ret(ERROR_SUCCESS);
}
