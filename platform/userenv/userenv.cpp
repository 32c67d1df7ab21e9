// The user-profile folder (UserEnv.dll, also loadable by name) and the
// shell's special folders, all inside the machine directory's drive C:.
// The profile folder is the configured one (config "profile").
#include "../include/userenv.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "../advapi32/identity.h"
#include "../machine/internal.h"

namespace {

bool FolderExists(const std::u16string& windowsPath) {
    std::string host = vx::MapPath(windowsPath);
    struct stat st;
    return !host.empty() && ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::u16string ProfileFolder() { return vx::FromUtf8(vx::ConfigValue("profile")); }

}  // namespace

WINBASEAPI BOOL WINAPI GetUserProfileDirectoryW(HANDLE hToken, LPWSTR lpProfileDir, LPDWORD lpcchSize) {
    if (!lpcchSize) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!vx::sec::TokenFor(hToken, TOKEN_QUERY)) return FALSE;
    const std::u16string dir = ProfileFolder();
    if (dir.empty()) {
        vx::SetError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    const DWORD need = static_cast<DWORD>(dir.size() + 1);
    if (!lpProfileDir || *lpcchSize < need) {
        *lpcchSize = need;
        vx::SetError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(lpProfileDir, dir.c_str(), need * sizeof(WCHAR));
    *lpcchSize = need;
    return TRUE;
}

WINBASEAPI HRESULT WINAPI SHGetFolderPathW(HWND, int csidl, HANDLE, DWORD, LPWSTR pszPath) {
    if (!pszPath) return E_INVALIDARG;
    std::u16string path;
    switch (csidl & ~CSIDL_FLAG_MASK) {
        case CSIDL_PERSONAL: path = ProfileFolder() + u"\\Documents"; break;
        case CSIDL_APPDATA: path = ProfileFolder() + u"\\AppData\\Roaming"; break;
        case CSIDL_LOCAL_APPDATA: path = ProfileFolder() + u"\\AppData\\Local"; break;
        case CSIDL_PROFILE: path = ProfileFolder(); break;
        case CSIDL_COMMON_APPDATA: path = u"C:\\ProgramData"; break;
        case CSIDL_WINDOWS: path = u"C:\\Windows"; break;
        case CSIDL_SYSTEM: path = u"C:\\Windows\\System32"; break;
        case CSIDL_PROGRAM_FILES: path = u"C:\\Program Files"; break;
        default: return E_INVALIDARG;
    }
    if (path.size() >= MAX_PATH) return E_FAIL;
    pszPath[0] = 0;
    if ((csidl & CSIDL_FLAG_CREATE) && !FolderExists(path)) {
        std::string host = vx::MapPath(path);
        std::error_code ec;
        if (host.empty() || !std::filesystem::create_directories(host, ec)) return E_FAIL;
    }
    std::memcpy(pszPath, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    if (!(csidl & CSIDL_FLAG_DONT_VERIFY) && !FolderExists(path)) return S_FALSE;
    return S_OK;
}

namespace {
// LoadLibraryW(TEXT("UserEnv.dll")) answers this built-in module.
const vx::BuiltinExport kUserEnvExports[] = {
    {"GetUserProfileDirectoryW", reinterpret_cast<void*>(&GetUserProfileDirectoryW)},
};
const bool kRegistered = (vx::RegisterBuiltinModule(u"UserEnv.dll", kUserEnvExports,
                                                    sizeof kUserEnvExports / sizeof kUserEnvExports[0]),
                          true);
}  // namespace
