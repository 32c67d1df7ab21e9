// Registry values of the machine (see registry.h).
#include "common/context/registry.h"

#include "platform/win32.h"

namespace core {

int ReadHklmValue(const WCHAR* keyPath, const WCHAR* valueName, BYTE* buffer, DWORD size) {
    HKEY key = nullptr;
    if (RegOpenKeyW(HKEY_LOCAL_MACHINE, keyPath, &key) != ERROR_SUCCESS) return 0;
    DWORD type = 0, got = size;
    LSTATUS r = RegQueryValueExW(key, valueName, nullptr, &type, buffer, &got);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

int ReadDriverRegistryValue(const WCHAR* valueName, BYTE* buffer, DWORD size) {
    return ReadHklmValue(TEXT("SOFTWARE\\KAVRO\\VdlxDrv"), valueName, buffer, size);
}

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
