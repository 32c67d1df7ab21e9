// Windows paths inside the machine directory. Drive X: maps to "drive_x/";
// every component that exists on disk is matched case-insensitively, as
// Windows file names are.
#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <mutex>
#include <unordered_map>

#include "../include/winerror.h"
#include "internal.h"

namespace vx {
namespace {

std::mutex g_cwdLock;
std::u16string g_cwd = u"C:\\";

bool IsSep(char16_t c) { return c == u'\\' || c == u'/'; }

bool ForbiddenChar(char16_t c, bool wild) {
    if (c < 32) return true;
    switch (c) {
        case u'<': case u'>': case u':': case u'"': case u'|':
            return true;
        case u'*': case u'?':
            return !wild;
        default:
            return false;
    }
}

// The entry of DIR whose name equals NAME ignoring case; NAME itself if none.
std::string MatchEntry(const std::string& dir, const std::u16string& name) {
    std::string exact = ToUtf8(name);
    struct stat st;
    if (::lstat((dir + "/" + exact).c_str(), &st) == 0) return exact;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return exact;
    std::string found = exact;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        if (EqualNoCase(FromUtf8(n), name)) {
            found = n;
            break;
        }
    }
    ::closedir(d);
    return found;
}

}  // namespace

std::u16string WinPath::ToWindows() const {
    std::u16string s;
    s += static_cast<char16_t>(UpperChar(static_cast<char16_t>(drive)));
    s += u":\\";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) s += u'\\';
        s += parts[i];
    }
    return s;
}

DWORD ParseWinPath(std::u16string_view path, WinPath& out, bool allowWildcards) {
    out = WinPath{};
    if (path.empty()) return ERROR_PATH_NOT_FOUND;
    if (path.size() >= 2 && IsSep(path[0]) && IsSep(path[1])) return ERROR_BAD_NETPATH;
    std::u16string rest;
    bool rooted;
    if (path.size() >= 2 && path[1] == u':') {
        char16_t d = path[0];
        if (d >= u'A' && d <= u'Z') d = static_cast<char16_t>(d + 32);
        if (d < u'a' || d > u'z') return ERROR_INVALID_NAME;
        out.drive = static_cast<char>(d);
        rest = std::u16string(path.substr(2));
        rooted = true;  // a drive-relative path starts at that drive's root
    } else if (IsSep(path[0])) {
        WinPath cwd;
        ParseWinPath(CurrentDirectory(), cwd);
        out.drive = cwd.drive;
        rest = std::u16string(path);
        rooted = true;
    } else {
        DWORD e = ParseWinPath(CurrentDirectory(), out);
        if (e) return e;
        rest = std::u16string(path);
        rooted = false;
    }
    (void)rooted;
    // Split and normalise.
    std::vector<std::u16string> comps;
    std::u16string cur;
    for (size_t i = 0; i <= rest.size(); ++i) {
        if (i == rest.size() || IsSep(rest[i])) {
            if (!cur.empty()) comps.push_back(cur);
            cur.clear();
        } else {
            cur += rest[i];
        }
    }
    for (size_t i = 0; i < comps.size(); ++i) {
        std::u16string& c = comps[i];
        if (c == u".") continue;
        if (c == u"..") {
            if (!out.parts.empty()) out.parts.pop_back();  // never above the drive root
            continue;
        }
        bool last = (i + 1 == comps.size());
        for (char16_t ch : c)
            if (ForbiddenChar(ch, allowWildcards && last)) return ERROR_INVALID_NAME;
        // Windows drops trailing dots and spaces of a name.
        while (!c.empty() && (c.back() == u'.' || c.back() == u' ')) c.pop_back();
        if (c.empty()) continue;
        out.parts.push_back(c);
    }
    return 0;
}

namespace {

// Mapped paths are kept per process, so a path asked for again costs one stat
// instead of a lookup per component. A mapping is kept while what it rests on
// stays the same:
//  - a path whose every component exists is checked by stat: while the host
//    path names an entry, the case-insensitive lookup finds that entry (a
//    folder never holds two names that differ only in case on Windows; two
//    such names made on the host directly may map to either);
//  - a path whose lookup stopped in a folder (a component not found, or found
//    but not a folder) is checked by the version of that folder: creating,
//    removing or renaming an entry in it changes its times.
// A folder whose times are not settled when it was looked into is not kept.
struct MappedPath {
    std::string host;
    bool complete = false;  // every component exists
    bool missing = false;   // a component was not found
    bool lastMissing = false;  // and it was the last one: its folder exists
    std::string folder;     // otherwise: the folder where the lookup stopped
    FileVersion version;    // and its version
};

constexpr size_t kMaxMappedPaths = 4096;
struct MappedPaths {
    std::mutex lock;
    std::unordered_map<std::u16string, std::shared_ptr<const MappedPath>> paths;
    uint64_t root = 0;  // the machine directory generation they belong to
};

MappedPaths& Mapped() {
    static MappedPaths mapped;
    return mapped;
}

std::u16string MapKey(const WinPath& p) {
    std::u16string key(1, static_cast<char16_t>(p.drive));
    for (const auto& part : p.parts) {
        key += u'\\';
        key += part;
    }
    return key;
}

// Confirms a kept mapping; the stat of a complete one's host path goes to
// *LOOK when given.
bool StillValid(const MappedPath& m, PathLook* look) {
    struct stat st;
    if (m.complete) {
        if (::stat(m.host.c_str(), &st) != 0) return false;
        if (look) {
            look->statted = true;
            look->st = st;
        }
        return true;
    }
    return ::stat(m.folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && VersionOf(st) == m.version;
}

// The component-by-component lookup; fills M with what the mapping rests on,
// and *LOOK with the stat of the host path when it exists.
void Walk(const WinPath& p, MappedPath& m, const timespec& start, bool& keep, PathLook* look) {
    std::string host = RootDir();
    host += "/drive_";
    host += p.drive;
    struct stat st;
    bool exists = ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    bool complete = exists;
    keep = exists;  // a machine without the drive's folder is not kept
    for (const auto& part : p.parts) {
        if (exists) {
            std::string folder = host;
            FileVersion version = VersionOf(st);
            std::string name = MatchEntry(host, part);
            host += '/';
            host += name;
            struct stat entry;
            bool found = ::lstat(host.c_str(), &entry) == 0;
            const bool statted = found && ::stat(host.c_str(), &st) == 0;
            exists = statted && S_ISDIR(st.st_mode);
            const bool last = &part == &p.parts.back();
            if (last && statted && complete && look) {
                look->statted = true;
                look->st = st;
            }
            if (!exists && complete) {
                // The lookup stops in FOLDER unless this is the last component.
                if (!last || !found) {
                    complete = false;
                    m.missing = !found;
                    m.lastMissing = !found && last;
                    m.folder = folder;
                    m.version = version;
                    keep = Settled(version, start);
                }
            }
        } else {
            host += '/';
            host += ToUtf8(part);
        }
    }
    m.host = host;
    m.complete = complete;
}

}  // namespace

namespace {

// The mapping kept under KEY when it still holds.
std::shared_ptr<const MappedPath> FindMapped(const std::u16string& key, uint64_t root, PathLook* look = nullptr) {
    MappedPaths& mapped = Mapped();
    std::shared_ptr<const MappedPath> m;
    {
        std::lock_guard<std::mutex> g(mapped.lock);
        if (mapped.root != root) {
            mapped.paths.clear();
            mapped.root = root;
        }
        auto it = mapped.paths.find(key);
        if (it == mapped.paths.end()) return nullptr;
        m = it->second;
    }
    if (StillValid(*m, look)) return m;
    if (look) *look = PathLook{};
    std::lock_guard<std::mutex> g(mapped.lock);
    auto it = mapped.paths.find(key);
    if (it != mapped.paths.end() && it->second == m) mapped.paths.erase(it);
    return nullptr;
}

void KeepMapped(const std::u16string& key, uint64_t root, const std::shared_ptr<const MappedPath>& m) {
    MappedPaths& mapped = Mapped();
    std::lock_guard<std::mutex> g(mapped.lock);
    if (mapped.root != root) return;
    if (mapped.paths.size() >= kMaxMappedPaths) mapped.paths.clear();
    mapped.paths[key] = m;
}

// The mapping of P, kept or made; *KEPT says whether it may be kept.
std::shared_ptr<const MappedPath> MapParsed(const WinPath& p, uint64_t root, bool* kept, PathLook* look = nullptr) {
    const std::u16string key = MapKey(p);
    if (auto m = FindMapped(key, root, look)) {
        *kept = true;
        return m;
    }
    if (look) *look = PathLook{};
    const timespec start = CoarseNow();
    auto m = std::make_shared<MappedPath>();
    Walk(p, *m, start, *kept, look);
    if (*kept) KeepMapped(key, root, m);
    return m;
}

// "X:\..." (or with '/'): a path whose mapping depends on nothing but its text.
bool IsDrivePath(std::u16string_view path) {
    return path.size() >= 3 && path[1] == u':' && IsSep(path[2]) &&
           ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
}

}  // namespace

std::string HostPathOf(const WinPath& p, bool* missing) {
    bool kept = false;
    std::shared_ptr<const MappedPath> m = MapParsed(p, RootGeneration(), &kept);
    if (missing) *missing = m->missing;
    return m->host;
}

std::string HostPathOf(const WinPath& p, PathLook* look) {
    if (!look) return HostPathOf(p, static_cast<bool*>(nullptr));
    *look = PathLook{};
    bool kept = false;
    std::shared_ptr<const MappedPath> m = MapParsed(p, RootGeneration(), &kept, look);
    look->missing = m->missing;
    // The folder the lookup stopped in was confirmed just now: a missing last
    // component lies in an existing folder, an earlier one does not.
    if (m->missing) look->missingError = m->lastMissing ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    return m->host;
}

std::string KeptHostPath(const WinPath& p) {
    MappedPaths& mapped = Mapped();
    const std::u16string key = MapKey(p);
    std::lock_guard<std::mutex> g(mapped.lock);
    if (mapped.root != RootGeneration()) return std::string();
    auto it = mapped.paths.find(key);
    if (it == mapped.paths.end() || !it->second->complete) return std::string();
    return it->second->host;
}

std::string MapPath(std::u16string_view path, DWORD* err, PathLook* look) {
    if (err) *err = 0;
    if (look) *look = PathLook{};
    const uint64_t root = RootGeneration();
    // What the mapping M found, as HostPathOf tells it.
    auto found = [&](const MappedPath& m) {
        if (!look) return;
        look->missing = m.missing;
        if (m.missing) look->missingError = m.lastMissing ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    };
    // A full path is also kept under its text, so asking again skips parsing.
    std::u16string text;
    if (IsDrivePath(path)) {
        text.reserve(path.size() + 1);
        text.push_back(u'\x01');
        text.append(path);
        if (auto m = FindMapped(text, root, look)) {
            found(*m);
            return m->host;
        }
    }
    WinPath p;
    DWORD e = ParseWinPath(path, p);
    if (err) *err = e;
    if (e) return std::string();
    bool kept = false;
    std::shared_ptr<const MappedPath> m = MapParsed(p, root, &kept, look);
    if (kept && !text.empty()) KeepMapped(text, root, m);
    found(*m);
    return m->host;
}

std::string MapPath(std::u16string_view path, DWORD* err, bool* missing) {
    PathLook look;
    std::string host = MapPath(path, err, &look);
    if (missing) *missing = look.missing;
    return host;
}

std::u16string CurrentDirectory() {
    std::lock_guard<std::mutex> g(g_cwdLock);
    return g_cwd;
}

void SetCurrentDirectory(const std::u16string& dir) {
    std::lock_guard<std::mutex> g(g_cwdLock);
    g_cwd = dir;
}

}  // namespace vx
