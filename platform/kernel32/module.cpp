// Module loading: LoadLibrary, GetProcAddress, FreeLibrary, GetModuleHandle,
// GetModuleFileName and the built-in modules of the stand-in.
//
// Kinds of module:
// - an ELF shared object (dlopen RTLD_NOW | RTLD_LOCAL); its HMODULE is its
//   load address, as a Windows module's handle is its image base, so a module
//   can find itself from the address of its own code;
// - a resource-only library: on this system a compiled resource file (.res,
//   see resource.cpp) under the library's name;
// - a module loaded as a data file (resources only: never visible to
//   GetModuleHandle, GetModuleFileName or GetProcAddress);
// - a built-in module registered by another part of the stand-in;
// - the program itself (GetModuleHandleW(NULL)).
// All but ELF modules get pseudo handles from a reserved address range; data
// and resource modules have an odd handle, which is never an image address.
//
// The loader lock is recursive and held while DllMain runs, so a DllMain may
// load other modules, as on Windows.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <string>

#include "../include/kernel32_module.h"
#include "resource_internal.h"

namespace {

constexpr uintptr_t kPseudoBase = 0x7E0000000000ull;
constexpr uintptr_t kPseudoStep = 0x10000;
const HMODULE kProgramModule = reinterpret_cast<HMODULE>(kPseudoBase);

constexpr std::u16string_view kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
constexpr std::u16string_view kSystemDir = u"C:\\Windows\\System32";

enum class Kind { Elf, Resource, Builtin };

struct Module {
    Kind kind = Kind::Elf;
    bool dataFile = false;  // loaded as a data file
    HMODULE handle = nullptr;
    std::u16string winPath;   // the Windows path it was loaded from
    std::u16string baseName;  // its file name
    std::string identity;     // the file (device and inode) or built-in name that makes two loads the same module
    void* dl = nullptr;
    link_map* lm = nullptr;
    PDLL_MAIN_ENTRY dllMain = nullptr;
    long refs = 0;
    bool pinned = false;
    std::shared_ptr<const vx::ResourceSet> resources;
    std::map<std::string, void*> exports;  // built-in modules
};

struct Loader {
    std::recursive_mutex lock;
    std::map<uintptr_t, std::unique_ptr<Module>> modules;
    uintptr_t nextPseudo = kPseudoBase + kPseudoStep;
};
Loader& L() {
    static auto* l = new Loader;  // never destroyed: modules may be freed during exit
    return *l;
}

struct BuiltinDef {
    std::u16string name;
    std::map<std::string, void*> exports;
};
std::mutex& BuiltinLock() {
    static std::mutex m;
    return m;
}
std::vector<BuiltinDef>& Builtins() {
    static auto* v = new std::vector<BuiltinDef>;
    return *v;
}

std::u16string BaseNameOf(std::u16string_view path) {
    size_t cut = path.find_last_of(u"\\/:");
    return std::u16string(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
}

// A module name without an extension gets ".dll"; a trailing '.' means "no
// extension" and is dropped.
std::u16string WithDefaultExtension(std::u16string_view name) {
    std::u16string base = BaseNameOf(name);
    std::u16string s(name);
    if (!base.empty() && base.back() == u'.') {
        s.pop_back();
    } else if (base.find(u'.') == std::u16string::npos) {
        s += u".dll";
    }
    return s;
}

bool HasPath(std::u16string_view name) { return name.find_first_of(u"\\/:") != std::u16string_view::npos; }

bool IsRegularFile(const std::string& host, struct stat* out = nullptr) {
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (out) *out = st;
    return true;
}

// What makes two loads of files the same module: the file itself, whatever
// path (a link, a folder reached two ways) named it. Taken from the stat that
// found the file, so a load resolves no path on the host.
std::string FileIdentity(const struct stat& st) {
    return "file:" + std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(st.st_ino));
}

std::string HostBaseName(const std::string& host) {
    size_t cut = host.rfind('/');
    return cut == std::string::npos ? host : host.substr(cut + 1);
}

Module* FindByHandle(HMODULE h) {
    auto& mods = L().modules;
    auto it = mods.find(reinterpret_cast<uintptr_t>(h));
    return it == mods.end() ? nullptr : it->second.get();
}

Module* FindImageByBaseName(const std::u16string& base) {
    for (auto& [h, m] : L().modules)
        if (!m->dataFile && vx::EqualNoCase(m->baseName, base)) return m.get();
    return nullptr;
}

Module* FindByIdentity(const std::string& identity, bool dataFile) {
    // An image serves data-file loads too; a data-file load never serves an image load.
    for (auto& [h, m] : L().modules)
        if (m->identity == identity && !m->dataFile) return m.get();
    if (dataFile)
        for (auto& [h, m] : L().modules)
            if (m->identity == identity) return m.get();
    return nullptr;
}

HMODULE NextPseudo(bool odd) {
    Loader& l = L();
    uintptr_t v = l.nextPseudo;
    l.nextPseudo += kPseudoStep;
    return reinterpret_cast<HMODULE>(v + (odd ? 1 : 0));
}

HMODULE Register(std::unique_ptr<Module> m) {
    HMODULE h = m->handle;
    L().modules[reinterpret_cast<uintptr_t>(h)] = std::move(m);
    return h;
}

const BuiltinDef* FindBuiltin(const std::u16string& base) {
    for (auto& d : Builtins())
        if (vx::EqualNoCase(d.name, base)) return &d;
    return nullptr;
}

// Does ADDR lie in the object LM?
bool BelongsTo(const void* addr, link_map* lm) {
    Dl_info info;
    void* extra = nullptr;
    if (!::dladdr1(addr, &info, &extra, RTLD_DL_LINKMAP) || !extra) return false;
    return static_cast<link_map*>(extra) == lm;
}

link_map* ProgramLinkMap() {
    static link_map* lm = [] {
        link_map* m = nullptr;
        void* self = ::dlopen(nullptr, RTLD_NOW);
        if (self) ::dlinfo(self, RTLD_DI_LINKMAP, &m);
        return m;
    }();
    return lm;
}

std::u16string ProgramPath() {
    std::u16string name = vx::FromUtf8(program_invocation_short_name ? program_invocation_short_name : "program");
    if (name.size() < 4 || !vx::EqualNoCase(std::u16string_view(name).substr(name.size() - 4), u".exe")) name += u".exe";
    return std::u16string(kSystemDir) + u"\\" + name;
}

// Companion resources of an ELF library: the compiled resource file
// "<file>.res" beside it (Ostrel.dll.res for Ostrel.dll).
DWORD LoadCompanionResources(Module& m) {
    std::string host = vx::MapPath(m.winPath + u".res");
    if (host.empty() || !IsRegularFile(host)) return 0;
    std::string err;
    m.resources = vx::LoadResourceFile(host, &err);
    return m.resources ? 0 : static_cast<DWORD>(ERROR_BAD_EXE_FORMAT);
}

bool ReadHead(const std::string& host, std::string& head) {
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[64];
    ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    if (n < 0) return false;
    head.assign(buf, static_cast<size_t>(n));
    return true;
}

DWORD DlopenError() {
    const char* e = ::dlerror();
    std::string msg = e ? e : "";
    if (msg.find("cannot open shared object file") != std::string::npos) return ERROR_MOD_NOT_FOUND;
    if (msg.find("undefined symbol") != std::string::npos) return ERROR_PROC_NOT_FOUND;
    return ERROR_BAD_EXE_FORMAT;
}

// Loads the file (host path HOST, Windows path WINPATH, status ST) as a new
// module or a new reference to the one already loaded from it.
HMODULE LoadFile(const std::string& host, const struct stat& st, const std::u16string& winPath, DWORD flags) {
    const bool asData = (flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE |
                                  LOAD_LIBRARY_AS_IMAGE_RESOURCE)) != 0;
    std::string identity = FileIdentity(st);
    if (Module* m = FindByIdentity(identity, asData)) {
        ++m->refs;
        return m->handle;
    }
    auto m = std::make_unique<Module>();
    m->winPath = winPath;
    m->baseName = BaseNameOf(winPath);
    m->identity = identity;
    m->refs = 1;
    m->dataFile = asData;
    // A resource file read before and unchanged since (ST was just taken)
    // needs neither its head read nor a new look.
    if (auto kept = vx::KeptResourceFile(host, st)) {
        m->kind = Kind::Resource;
        m->resources = std::move(kept);
        m->handle = NextPseudo(true);
        return Register(std::move(m));
    }
    std::string head;
    if (!ReadHead(host, head)) {
        vx::SetError(ERROR_ACCESS_DENIED);
        return nullptr;
    }

    if (vx::IsResourceFile(head)) {
        std::string err;
        m->kind = Kind::Resource;
        m->resources = vx::LoadResourceFile(host, &err);
        if (!m->resources) {
            vx::SetError(ERROR_BAD_EXE_FORMAT);
            return nullptr;
        }
        m->handle = NextPseudo(true);
        return Register(std::move(m));
    }
    if (head.size() < 4 || std::memcmp(head.data(), "\x7f" "ELF", 4) != 0) {
        vx::SetError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    if (DWORD err = LoadCompanionResources(*m)) {
        vx::SetError(err);
        return nullptr;
    }
    if (asData) {
        m->kind = Kind::Resource;  // the code is never mapped
        m->handle = NextPseudo(true);
        return Register(std::move(m));
    }

    ::dlerror();
    void* dl = ::dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl) {
        vx::SetError(DlopenError());
        return nullptr;
    }
    link_map* lm = nullptr;
    if (::dlinfo(dl, RTLD_DI_LINKMAP, &lm) != 0 || !lm || lm == ProgramLinkMap()) {
        ::dlclose(dl);
        vx::SetError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    // The same object under another path (a hard link): one module.
    uintptr_t base = static_cast<uintptr_t>(lm->l_addr);
    for (auto& [h, other] : L().modules) {
        if (other->lm == lm) {
            ::dlclose(dl);
            ++other->refs;
            return other->handle;
        }
    }
    m->kind = Kind::Elf;
    m->dl = dl;
    m->lm = lm;
    m->handle = (base && !FindByHandle(reinterpret_cast<HMODULE>(base))) ? reinterpret_cast<HMODULE>(base)
                                                                         : NextPseudo(false);
    void* entry = ::dlsym(dl, "DllMain");
    if (entry && BelongsTo(entry, lm)) m->dllMain = reinterpret_cast<PDLL_MAIN_ENTRY>(entry);
    const bool runEntry = m->dllMain && !(flags & DONT_RESOLVE_DLL_REFERENCES);
    PDLL_MAIN_ENTRY dllMain = m->dllMain;
    HMODULE h = Register(std::move(m));
    if (runEntry && !dllMain(reinterpret_cast<HINSTANCE>(h), DLL_PROCESS_ATTACH, nullptr)) {
        // A refused attach is followed by a detach, then the library is unloaded.
        dllMain(reinterpret_cast<HINSTANCE>(h), DLL_PROCESS_DETACH, nullptr);
        L().modules.erase(reinterpret_cast<uintptr_t>(h));
        ::dlclose(dl);
        vx::SetError(ERROR_DLL_INIT_FAILED);
        return nullptr;
    }
    return h;
}

HMODULE LoadBuiltin(const BuiltinDef& def) {
    std::string identity = "builtin:" + vx::ToUtf8(def.name);
    if (Module* m = FindByIdentity(identity, false)) {
        ++m->refs;
        return m->handle;
    }
    auto m = std::make_unique<Module>();
    m->kind = Kind::Builtin;
    m->winPath = std::u16string(kSystemDir) + u"\\" + def.name;
    m->baseName = def.name;
    m->identity = identity;
    m->refs = 1;
    m->exports = def.exports;
    m->handle = NextPseudo(false);
    return Register(std::move(m));
}

HMODULE LoadLibraryCommon(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags) {
    constexpr DWORD kKnownFlags = DONT_RESOLVE_DLL_REFERENCES | LOAD_LIBRARY_AS_DATAFILE |
                                  LOAD_WITH_ALTERED_SEARCH_PATH | LOAD_IGNORE_CODE_AUTHZ_LEVEL |
                                  LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE |
                                  LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_APPLICATION_DIR |
                                  LOAD_LIBRARY_SEARCH_USER_DIRS | LOAD_LIBRARY_SEARCH_SYSTEM32 |
                                  LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;
    if (!lpLibFileName || hFile || (dwFlags & ~kKnownFlags)) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::u16string name = WithDefaultExtension(lpLibFileName);
    std::u16string base = BaseNameOf(name);
    if (base.empty()) {
        vx::SetError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> g(L().lock);
    {
        std::lock_guard<std::mutex> bg(BuiltinLock());
        if (const BuiltinDef* def = FindBuiltin(base)) return LoadBuiltin(*def);
    }
    if (!HasPath(name)) {
        if (Module* m = FindImageByBaseName(base)) {
            ++m->refs;
            return m->handle;
        }
        for (std::u16string_view dir : {kDriverDir, kSystemDir}) {
            std::u16string candidate = std::u16string(dir) + u"\\" + name;
            // A name the mapping did not find needs no look at the file.
            bool missing = false;
            std::string host = vx::MapPath(candidate, nullptr, &missing);
            struct stat st {};
            if (!host.empty() && !missing && IsRegularFile(host, &st))
                return LoadFile(host, st, std::u16string(dir) + u"\\" + vx::FromUtf8(HostBaseName(host)), dwFlags);
        }
        vx::SetError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    vx::WinPath parsed;
    if (DWORD err = vx::ParseWinPath(name, parsed)) {
        vx::SetError(err);
        return nullptr;
    }
    // The stat the mapping made of the file, when it made one, is the file's.
    vx::PathLook look;
    std::string host = vx::HostPathOf(parsed, &look);
    struct stat st = look.st;
    const bool regular = look.statted ? S_ISREG(st.st_mode) : !look.missing && IsRegularFile(host, &st);
    if (!regular) {
        vx::SetError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return LoadFile(host, st, parsed.ToWindows(), dwFlags);
}

// The module named as GetModuleHandle names it (loaded images only).
Module* FindLoadedByName(std::u16string_view rawName) {
    std::u16string name = WithDefaultExtension(rawName);
    if (!HasPath(name)) return FindImageByBaseName(name);
    vx::WinPath parsed;
    if (vx::ParseWinPath(name, parsed) != 0) return nullptr;
    std::u16string full = parsed.ToWindows();
    for (auto& [h, m] : L().modules)
        if (!m->dataFile && vx::EqualNoCase(m->winPath, full)) return m.get();
    return nullptr;
}

template <class Char>
DWORD CopyTruncated(const std::basic_string<Char>& text, Char* out, DWORD size) {
    if (size == 0) {
        vx::SetError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (text.size() < size) {
        std::memcpy(out, text.data(), text.size() * sizeof(Char));
        out[text.size()] = 0;
        return static_cast<DWORD>(text.size());
    }
    std::memcpy(out, text.data(), (size - 1) * sizeof(Char));
    out[size - 1] = 0;
    vx::SetError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

// The Windows path of a module for GetModuleFileName; false with the error set.
bool ModulePath(HMODULE h, std::u16string& out) {
    if (!h || h == kProgramModule) {
        out = ProgramPath();
        return true;
    }
    std::lock_guard<std::recursive_mutex> g(L().lock);
    Module* m = FindByHandle(h);
    if (!m || m->dataFile) {
        vx::SetError(ERROR_MOD_NOT_FOUND);
        return false;
    }
    out = m->winPath;
    return true;
}

}  // namespace

namespace vx {

void RegisterBuiltinModule(const char16_t* fileName, const BuiltinExport* exports, size_t count) {
    if (!fileName) return;
    BuiltinDef def;
    def.name = WithDefaultExtension(BaseNameOf(fileName));
    for (size_t i = 0; i < count; ++i)
        if (exports[i].name) def.exports[exports[i].name] = exports[i].proc;
    std::lock_guard<std::mutex> g(BuiltinLock());
    for (auto& d : Builtins()) {
        if (EqualNoCase(d.name, def.name)) {
            d = std::move(def);
            return;
        }
    }
    Builtins().push_back(std::move(def));
}

std::shared_ptr<const ResourceSet> ModuleResources(HMODULE module, bool* known) {
    if (!module || module == kProgramModule) {
        *known = true;
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> g(L().lock);
    Module* m = FindByHandle(module);
    *known = m != nullptr;
    return m ? m->resources : nullptr;
}

}  // namespace vx

namespace {
// kernel32.dll itself is a built-in module, so driver code can find these
// services by name as it would on Windows.
const vx::BuiltinExport kKernel32Exports[] = {
    {"GetLastError", reinterpret_cast<void*>(&GetLastError)},
    {"SetLastError", reinterpret_cast<void*>(&SetLastError)},
    {"CloseHandle", reinterpret_cast<void*>(&CloseHandle)},
    {"LoadLibraryW", reinterpret_cast<void*>(&LoadLibraryW)},
    {"LoadLibraryExW", reinterpret_cast<void*>(&LoadLibraryExW)},
    {"FreeLibrary", reinterpret_cast<void*>(&FreeLibrary)},
    {"GetProcAddress", reinterpret_cast<void*>(&GetProcAddress)},
    {"GetModuleHandleW", reinterpret_cast<void*>(&GetModuleHandleW)},
    {"GetModuleFileNameW", reinterpret_cast<void*>(&GetModuleFileNameW)},
};
[[maybe_unused]] const bool g_kernel32Registered =
    (vx::RegisterBuiltinModule(u"kernel32.dll", kKernel32Exports, std::size(kKernel32Exports)), true);
}  // namespace

WINBASEAPI HMODULE WINAPI LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags) {
    return LoadLibraryCommon(lpLibFileName, hFile, dwFlags);
}

WINBASEAPI HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName) { return LoadLibraryCommon(lpLibFileName, nullptr, 0); }

WINBASEAPI HMODULE WINAPI LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags) {
    if (!lpLibFileName) return LoadLibraryCommon(nullptr, hFile, dwFlags);
    std::u16string wide = vx::AnsiToWide(lpLibFileName);
    return LoadLibraryCommon(wide.c_str(), hFile, dwFlags);
}

WINBASEAPI HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName) { return LoadLibraryExA(lpLibFileName, nullptr, 0); }

WINBASEAPI BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
    if (hLibModule == kProgramModule) return TRUE;
    std::lock_guard<std::recursive_mutex> g(L().lock);
    Module* m = FindByHandle(hLibModule);
    if (!m) {
        vx::SetError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    if (m->pinned || --m->refs > 0) return TRUE;
    void* dl = m->dl;
    PDLL_MAIN_ENTRY dllMain = m->dllMain;
    if (dllMain) dllMain(reinterpret_cast<HINSTANCE>(hLibModule), DLL_PROCESS_DETACH, nullptr);
    L().modules.erase(reinterpret_cast<uintptr_t>(hLibModule));
    if (dl) ::dlclose(dl);
    return TRUE;
}

WINBASEAPI FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    if (IS_INTRESOURCE(lpProcName)) {
        vx::SetError(ERROR_PROC_NOT_FOUND);  // no ordinals in this system
        return nullptr;
    }
    if (!hModule || hModule == kProgramModule) {
        static void* self = ::dlopen(nullptr, RTLD_NOW);
        void* p = self ? ::dlsym(self, lpProcName) : nullptr;
        if (p && BelongsTo(p, ProgramLinkMap())) return reinterpret_cast<FARPROC>(p);
        vx::SetError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> g(L().lock);
    Module* m = FindByHandle(hModule);
    if (!m || m->dataFile) {
        vx::SetError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void* p = nullptr;
    if (m->kind == Kind::Builtin) {
        auto it = m->exports.find(lpProcName);
        if (it != m->exports.end()) p = it->second;
    } else if (m->kind == Kind::Elf) {
        // dlsym also searches the library's dependencies; only its own exports count.
        void* q = ::dlsym(m->dl, lpProcName);
        if (q && BelongsTo(q, m->lm)) p = q;
    }
    if (!p) {
        vx::SetError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(p);
}

WINBASEAPI HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName) {
    if (!lpModuleName) return kProgramModule;
    std::lock_guard<std::recursive_mutex> g(L().lock);
    if (Module* m = FindLoadedByName(lpModuleName)) return m->handle;
    vx::SetError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

WINBASEAPI HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
    if (!lpModuleName) return kProgramModule;
    std::u16string wide = vx::AnsiToWide(lpModuleName);
    return GetModuleHandleW(wide.c_str());
}

WINBASEAPI BOOL WINAPI GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule) {
    constexpr DWORD kKnown = GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT |
                             GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
    if (phModule) *phModule = nullptr;
    if (!phModule || (dwFlags & ~kKnown) ||
        ((dwFlags & GET_MODULE_HANDLE_EX_FLAG_PIN) && (dwFlags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT)) ||
        (!lpModuleName && (dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS))) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!lpModuleName) {
        *phModule = kProgramModule;
        return TRUE;
    }
    std::lock_guard<std::recursive_mutex> g(L().lock);
    Module* m = nullptr;
    if (dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
        Dl_info info;
        void* extra = nullptr;
        if (::dladdr1(lpModuleName, &info, &extra, RTLD_DL_LINKMAP) && extra) {
            auto* lm = static_cast<link_map*>(extra);
            for (auto& [h, mod] : L().modules)
                if (mod->lm == lm) m = mod.get();
            if (!m && lm == ProgramLinkMap()) {
                *phModule = kProgramModule;
                return TRUE;
            }
        }
    } else {
        m = FindLoadedByName(lpModuleName);
    }
    if (!m) {
        vx::SetError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    if (dwFlags & GET_MODULE_HANDLE_EX_FLAG_PIN) {
        m->pinned = true;
    } else if (!(dwFlags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT)) {
        ++m->refs;
    }
    *phModule = m->handle;
    return TRUE;
}

WINBASEAPI DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
    std::u16string path;
    if (!ModulePath(hModule, path)) return 0;
    if (!lpFilename && nSize) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return CopyTruncated(path, lpFilename, nSize);
}

WINBASEAPI DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    std::u16string path;
    if (!ModulePath(hModule, path)) return 0;
    if (!lpFilename && nSize) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return CopyTruncated(vx::WideToAnsi(path), lpFilename, nSize);
}

WINBASEAPI BOOL WINAPI DisableThreadLibraryCalls(HMODULE hLibModule) {
    // Thread attach and detach notifications are never sent; known modules are accepted.
    std::lock_guard<std::recursive_mutex> g(L().lock);
    Module* m = FindByHandle(hLibModule);
    if (!m || m->kind != Kind::Elf) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
