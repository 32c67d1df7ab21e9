// The user-profile folder (UserEnv.dll, also loadable by name) and the
// shell's special folders, all inside the machine directory's drive C:.
// The profile folder is the configured one (config "profile").
#include "../include/userenv.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <filesystem>

#include "../advapi32/identity.h"
#include "../machine/internal.h"

namespace {

// True only when the Windows path maps to a host path and stat reports a directory. An empty
// mapping counts as absent, and so does a plain file with the same name.
bool FolderExists(const std::u16string& windowsPath) {
    std::string host = vx::MapPath(windowsPath);
    struct stat st;
    return !host.empty() && ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The configured value is read again on each call. An empty result means no profile to
// GetUserProfileDirectoryW and SHGetKnownFolderPath.
std::u16string ProfileFolder() { return vx::FromUtf8(vx::ConfigValue("profile")); }

}  // namespace

// Sizes are in WCHARs and include the terminator; the token is checked before the folder is looked
// up.
WINBASEAPI BOOL WINAPI GetUserProfileDirectoryW(HANDLE hToken, LPWSTR lpProfileDir, LPDWORD lpcchSize) {
    if (!lpcchSize) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A token without TOKEN_QUERY access fails here, before the profile folder is consulted.
    if (!vx::sec::TokenFor(hToken, TOKEN_QUERY)) return FALSE;
    const std::u16string dir = ProfileFolder();
    if (dir.empty()) {
        vx::SetError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // need counts the terminator: a 10-character folder gives need 11.
    const DWORD need = static_cast<DWORD>(dir.size() + 1);
    // A size query (null buffer or too small a count) reports need and ERROR_INSUFFICIENT_BUFFER,
    // and the buffer is left untouched.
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
    // Flag bits are stripped before matching, so CSIDL_APPDATA | CSIDL_FLAG_CREATE selects the
    // same folder as CSIDL_APPDATA.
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
    // The path and its terminator must fit in a MAX_PATH buffer, so a 260-character path fails.
    // E_INVALIDARG and E_FAIL up to here leave pszPath untouched.
    if (path.size() >= MAX_PATH) return E_FAIL;
    // The buffer is emptied first, so a failed creation below leaves an empty string rather than
    // stale text.
    pszPath[0] = 0;
    if ((csidl & CSIDL_FLAG_CREATE) && !FolderExists(path)) {
        std::string host = vx::MapPath(path);
        std::error_code ec;
        // create_directories also makes missing parent folders. Since the folder was just found
        // absent, a false result means nothing could be made; ec absorbs the error instead of an
        // exception.
        if (host.empty() || !std::filesystem::create_directories(host, ec)) return E_FAIL;
    }
    std::memcpy(pszPath, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    // S_FALSE means the path was copied but the folder does not exist; CSIDL_FLAG_DONT_VERIFY
    // skips this check and gives S_OK.
    if (!(csidl & CSIDL_FLAG_DONT_VERIFY) && !FolderExists(path)) return S_FALSE;
    return S_OK;
}

WINBASEAPI HRESULT WINAPI SHGetKnownFolderPath(REFKNOWNFOLDERID rfid, DWORD, HANDLE, LPWSTR* ppszPath) {
    // *ppszPath is nulled before any other check, so the caller can pass it to CoTaskMemFree
    // whatever the result.
    if (!ppszPath) return E_INVALIDARG;
    *ppszPath = nullptr;
    // FOLDERID_LocalAppDataLow {A520A1A4-1780-4FF6-BD18-167343C5AF16}.
    static const KNOWNFOLDERID kLocalLow = {0xA520A1A4, 0x1780, 0x4FF6,
                                            {0xBD, 0x18, 0x16, 0x73, 0x43, 0xC5, 0xAF, 0x16}};
    // The id is compared byte by byte, and only this one folder is known; every other id gets
    // E_INVALIDARG.
    if (std::memcmp(&rfid, &kLocalLow, sizeof kLocalLow) != 0) return E_INVALIDARG;
    if (ProfileFolder().empty()) return E_FAIL;
    const std::u16string path = ProfileFolder() + u"\\AppData\\LocalLow";
    // The string is allocated with malloc because CoTaskMemFree below releases it with std::free;
    // the two must stay paired.
    auto* out = static_cast<WCHAR*>(std::malloc((path.size() + 1) * sizeof(WCHAR)));
    if (!out) return E_OUTOFMEMORY;
    std::memcpy(out, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    *ppszPath = out;
    return S_OK;
}

WINBASEAPI void WINAPI CoTaskMemFree(LPVOID pv) { std::free(pv); }

namespace {
// LoadLibraryW(TEXT("shell32.dll")) and (TEXT("ole32.dll")) answer these.
const vx::BuiltinExport kShell32Exports[] = {
    {"SHGetKnownFolderPath", reinterpret_cast<void*>(&SHGetKnownFolderPath)},
};
const vx::BuiltinExport kOle32Exports[] = {
    {"CoTaskMemFree", reinterpret_cast<void*>(&CoTaskMemFree)},
};
// The comma expression runs both registrations while this file's statics are initialised; the true
// value only gives them a variable to initialise.
const bool kShellRegistered =
    (vx::RegisterBuiltinModule(u"shell32.dll", kShell32Exports, std::size(kShell32Exports)),
     vx::RegisterBuiltinModule(u"ole32.dll", kOle32Exports, std::size(kOle32Exports)), true);
// LoadLibraryW(TEXT("UserEnv.dll")) answers this built-in module.
const vx::BuiltinExport kUserEnvExports[] = {
    {"GetUserProfileDirectoryW", reinterpret_cast<void*>(&GetUserProfileDirectoryW)},
};
// UserEnv.dll is registered the same way, during static initialisation, listing its one export.
const bool kRegistered = (vx::RegisterBuiltinModule(u"UserEnv.dll", kUserEnvExports,
                                                    sizeof kUserEnvExports / sizeof kUserEnvExports[0]),
                          true);
}  // namespace
