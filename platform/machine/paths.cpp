// Windows paths inside the machine directory. Drive X: maps to "drive_x/";
// every component that exists on disk is matched case-insensitively, as
// Windows file names are.
#include <dirent.h>
#include <sys/stat.h>

#include <mutex>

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

bool IsDirectory(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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

std::string HostPathOf(const WinPath& p) {
    std::string host = RootDir();
    host += "/drive_";
    host += p.drive;
    bool exists = IsDirectory(host);
    for (const auto& part : p.parts) {
        if (exists) {
            std::string name = MatchEntry(host, part);
            host += '/';
            host += name;
            exists = IsDirectory(host);
        } else {
            host += '/';
            host += ToUtf8(part);
        }
    }
    return host;
}

std::string MapPath(std::u16string_view path, DWORD* err) {
    WinPath p;
    DWORD e = ParseWinPath(path, p);
    if (err) *err = e;
    if (e) return std::string();
    return HostPathOf(p);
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
