// The process environment of the stand-in.
//
// The variables a Windows session starts with are computed from the machine's
// configuration whenever they are asked for (a test may change the profile
// folder or the user between calls); SetEnvironmentVariableW records
// overrides and removals on top of them. The overrides belong to one machine
// directory: pointing the stand-in at another one starts afresh.
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "../include/kernel32_system.h"
#include "../machine/internal.h"

namespace {

struct NoCaseLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const { return vx::CompareNoCase(a, b) < 0; }
};

struct Environment {
    std::mutex lock;
    uint64_t generation = 0;
    // nullopt: removed by the program.
    std::map<std::u16string, std::optional<std::u16string>, NoCaseLess> overrides;
};

Environment& Env() {
    static Environment* env = new Environment;
    return *env;
}

std::u16string Config(const char* key) { return vx::FromUtf8(vx::ConfigValue(key)); }

// The value a fresh session has for a name, if any.
std::optional<std::u16string> SessionValue(const std::u16string& name) {
    auto is = [&](const char16_t* n) { return vx::EqualNoCase(name, n); };
    if (is(u"SystemRoot") || is(u"windir")) return u"C:\\Windows";
    if (is(u"SystemDrive") || is(u"HOMEDRIVE")) return u"C:";
    if (is(u"TEMP") || is(u"TMP")) return u"C:\\Windows\\Temp";
    if (is(u"ALLUSERSPROFILE") || is(u"ProgramData")) return u"C:\\ProgramData";
    if (is(u"ProgramFiles") || is(u"ProgramW6432")) return u"C:\\Program Files";
    if (is(u"ProgramFiles(x86)")) return u"C:\\Program Files (x86)";
    if (is(u"CommonProgramFiles")) return u"C:\\Program Files\\Common Files";
    if (is(u"PUBLIC")) return u"C:\\Users\\Public";
    if (is(u"ComSpec")) return u"C:\\Windows\\system32\\cmd.exe";
    if (is(u"Path")) return u"C:\\Windows\\system32;C:\\Windows";
    if (is(u"PATHEXT")) return u".COM;.EXE;.BAT;.CMD";
    if (is(u"OS")) return u"Windows_NT";
    if (is(u"PROCESSOR_ARCHITECTURE")) return u"AMD64";
    if (is(u"USERNAME")) return Config("user");
    if (is(u"COMPUTERNAME")) return Config("computer");
    if (is(u"USERDOMAIN")) return Config("computer");
    if (is(u"USERPROFILE")) return Config("profile");
    if (is(u"HOMEPATH")) {
        std::u16string p = Config("profile");
        return p.size() >= 2 && p[1] == u':' ? p.substr(2) : p;
    }
    if (is(u"APPDATA")) return Config("profile") + u"\\AppData\\Roaming";
    if (is(u"LOCALAPPDATA")) return Config("profile") + u"\\AppData\\Local";
    return std::nullopt;
}

std::optional<std::u16string> Lookup(const std::u16string& name) {
    Environment& env = Env();
    {
        std::lock_guard<std::mutex> g(env.lock);
        if (env.generation != vx::RootGeneration()) {
            env.overrides.clear();
            env.generation = vx::RootGeneration();
        }
        auto it = env.overrides.find(name);
        if (it != env.overrides.end()) return it->second;
    }
    return SessionValue(name);
}

}  // namespace

WINBASEAPI DWORD WINAPI GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize) {
    if (!lpName || !*lpName || (nSize > 0 && !lpBuffer)) {
        SetLastError(lpName && *lpName ? ERROR_INVALID_PARAMETER : ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    std::optional<std::u16string> value = Lookup(lpName);
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    if (nSize <= value->size()) return static_cast<DWORD>(value->size() + 1);
    std::memcpy(lpBuffer, value->c_str(), (value->size() + 1) * sizeof(WCHAR));
    if (value->empty()) SetLastError(ERROR_SUCCESS);  // tells an empty value from a failure
    return static_cast<DWORD>(value->size());
}

WINBASEAPI BOOL WINAPI SetEnvironmentVariableW(LPCWSTR lpName, LPCWSTR lpValue) {
    if (!lpName || !*lpName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string name(lpName);
    // '=' may only open a name (the per-drive current directories use that).
    if (name.find(u'=', 1) != std::u16string::npos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Lookup(name);  // brings the overrides up to date with the machine directory
    Environment& env = Env();
    std::lock_guard<std::mutex> g(env.lock);
    if (lpValue)
        env.overrides[name] = std::u16string(lpValue);
    else
        env.overrides[name] = std::nullopt;
    return TRUE;
}

WINBASEAPI DWORD WINAPI ExpandEnvironmentStringsW(LPCWSTR lpSrc, LPWSTR lpDst, DWORD nSize) {
    if (!lpSrc || (nSize > 0 && !lpDst)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string src(lpSrc), out;
    size_t i = 0;
    while (i < src.size()) {
        if (src[i] != u'%') {
            out += src[i++];
            continue;
        }
        size_t close = src.find(u'%', i + 1);
        if (close == std::u16string::npos) {  // no closing '%': the rest stays
            out += src.substr(i);
            break;
        }
        std::u16string name = src.substr(i + 1, close - i - 1);
        std::optional<std::u16string> value = name.empty() ? std::nullopt : Lookup(name);
        if (value) {
            out += *value;
            i = close + 1;
        } else {
            // Kept as written; its closing '%' may open the next reference.
            out += src.substr(i, close - i);
            i = close;
        }
    }
    DWORD needed = static_cast<DWORD>(out.size() + 1);
    if (nSize >= needed) std::memcpy(lpDst, out.c_str(), needed * sizeof(WCHAR));
    return needed;
}
