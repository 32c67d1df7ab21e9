// Registry values of the machine (see registry.h).
#include "common/context/registry.h"

#include "platform/win32.h"

#include <cstring>

namespace core {
namespace {

// The driver's own key under HKEY_LOCAL_MACHINE; ReadDriverRegistryValue and
// ReadDriverRegistryText read values below it.
const WCHAR kDriverKey[] = TEXT("SOFTWARE\\KAVRO\\VdlxDrv");

// Reads at most size bytes of the value and reports its type through *type. The key is closed
// whatever the query returned, and the status of the first failing call is passed back unchanged.
LSTATUS QueryHklm(const WCHAR* keyPath, const WCHAR* valueName, BYTE* buffer, DWORD size, DWORD* type) {
    HKEY key = nullptr;
    LSTATUS r = RegOpenKeyW(HKEY_LOCAL_MACHINE, keyPath, &key);
    if (r != ERROR_SUCCESS) return r;
    DWORD got = size;
    r = RegQueryValueExW(key, valueName, nullptr, type, buffer, &got);
    RegCloseKey(key);
    return r;
}

}  // namespace

// The status becomes 1 on success and 0 otherwise; the value's type is read and dropped.
int ReadHklmValue(const WCHAR* keyPath, const WCHAR* valueName, BYTE* buffer, DWORD size) {
    DWORD type = 0;
    return QueryHklm(keyPath, valueName, buffer, size, &type) == ERROR_SUCCESS;
}

int ReadDriverRegistryValue(const WCHAR* valueName, BYTE* buffer, DWORD size) {
    return ReadHklmValue(kDriverKey, valueName, buffer, size);
}

int ReadDriverRegistryText(const WCHAR* valueName, BYTE* buffer, DWORD size) {
    if (!buffer || !size) return 0;
    DWORD type = 0;
    if (QueryHklm(kDriverKey, valueName, buffer, size, &type) != ERROR_SUCCESS) return 0;
    if (type == REG_SZ || type == REG_EXPAND_SZ) return 1;
    std::memset(buffer, 0, size);  // a number or bytes is no path
    return 0;
}

// Only kinds 2 and 8 name a key and value; any other kind counts as not installed. So do a value
// that cannot be read into a DWORD and a value of 0.
int IsCompanionAppInstalled(int kind, PrinterContext*) {
    const WCHAR* key;
    const WCHAR* value;
    if (kind == 2) {
        key = TEXT("Software\\KAVRO\\Fundrel\\Binstro");
        value = TEXT("INSTALL_COUNT");
    } else if (kind == 8) {
        key = TEXT("Software\\KAVRO\\Fundrel\\Preview");
        value = TEXT("VERSION");
    } else {
        return 0;
    }
    DWORD v = 0;
    return ReadHklmValue(key, value, reinterpret_cast<BYTE*>(&v), sizeof v) && v != 0;
}

}  // namespace core
