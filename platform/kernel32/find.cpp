// FindFirstFileW / FindNextFileW / FindClose. A search takes a snapshot of the
// matching entries, sorted by name ignoring case (the order NTFS gives), when
// it starts. Find handles live in a table of their own.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "file_internal.h"

namespace {

struct FindState {
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next = 0;
};

std::mutex g_findLock;
std::map<uintptr_t, std::shared_ptr<FindState>> g_finds;
// Far from the kernel handle range, so a find handle is never mistaken for one.
uintptr_t g_nextFind = 0x80000000u;

HANDLE AddFind(std::shared_ptr<FindState> s) {
    std::lock_guard<std::mutex> g(g_findLock);
    uintptr_t v;
    do {
        v = g_nextFind;
        g_nextFind += 4;
        if (g_nextFind >= 0xFFFFFF00u) g_nextFind = 0x80000000u;
    } while (g_finds.count(v));
    g_finds[v] = std::move(s);
    return reinterpret_cast<HANDLE>(v);
}

std::shared_ptr<FindState> GetFind(HANDLE h) {
    std::lock_guard<std::mutex> g(g_findLock);
    auto it = g_finds.find(reinterpret_cast<uintptr_t>(h));
    return it == g_finds.end() ? nullptr : it->second;
}

bool HasWildcard(std::u16string_view s) { return s.find_first_of(u"*?") != std::u16string_view::npos; }

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "name.tmp.<pid>.<n>": a replacement in progress of the stand-in's own stores.
bool IsStoreTempFile(const std::string& name) {
    size_t dot2 = name.rfind('.');
    if (dot2 == std::string::npos || dot2 == 0) return false;
    size_t dot1 = name.rfind('.', dot2 - 1);
    if (dot1 == std::string::npos || dot1 < 4) return false;
    return name.compare(dot1 - 4, 4, ".tmp") == 0 && AllDigits(std::string_view(name).substr(dot1 + 1, dot2 - dot1 - 1)) &&
           AllDigits(std::string_view(name).substr(dot2 + 1));
}

}  // namespace

namespace vx {

// Windows name matching, ignoring case: '*' any run; '?' one character, or
// nothing at a dot or at the end of the name; a '.' followed by a wildcard
// also matches the end of a name without an extension (so "*.*" matches
// every name).
bool MatchFileName(std::u16string_view pattern, std::u16string_view name) {
    const size_t P = pattern.size(), N = name.size();
    // next[j] is row i+1 of the table "pattern[i..] matches name[j..]".
    std::vector<char> next(N + 1, 0), cur(N + 1, 0);
    next[N] = 1;
    for (size_t i = P; i-- > 0;) {
        char16_t c = pattern[i];
        for (size_t j = N + 1; j-- > 0;) {
            bool ok;
            if (c == u'*') {
                ok = next[j] || (j < N && cur[j + 1]);
            } else if (c == u'?') {
                ok = (j == N || name[j] == u'.') ? next[j] : next[j + 1];
            } else if (c == u'.') {
                if (j < N && name[j] == u'.')
                    ok = next[j + 1];
                else
                    ok = j == N && i + 1 < P && (pattern[i + 1] == u'*' || pattern[i + 1] == u'?') && next[j];
            } else {
                ok = j < N && UpperChar(c) == UpperChar(name[j]) && next[j + 1];
            }
            cur[j] = ok;
        }
        std::swap(cur, next);
    }
    return next[0] != 0;
}

}  // namespace vx

namespace {

void Fill(WIN32_FIND_DATAW& d, const std::u16string& name, const struct stat& st) {
    std::memset(&d, 0, sizeof d);
    d.dwFileAttributes = vx::AttributesOf(st);
    d.ftCreationTime = vx::ToFileTime(st.st_mtim);
    d.ftLastAccessTime = vx::ToFileTime(st.st_atim);
    d.ftLastWriteTime = vx::ToFileTime(st.st_mtim);
    if (!S_ISDIR(st.st_mode)) {
        uint64_t size = static_cast<uint64_t>(st.st_size);
        d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        d.nFileSizeLow = static_cast<DWORD>(size);
    }
    size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
    std::memcpy(d.cFileName, name.data(), n * sizeof(WCHAR));
}

HANDLE FailFind(DWORD err) {
    vx::SetError(err);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

WINBASEAPI HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
    if (!lpFileName || !lpFindFileData) return FailFind(ERROR_INVALID_PARAMETER);
    size_t len = vx::WideLength(lpFileName);
    if (len == 0) return FailFind(ERROR_PATH_NOT_FOUND);
    // A search ending in a separator names no file and always fails.
    if (lpFileName[len - 1] == u'\\' || lpFileName[len - 1] == u'/') return FailFind(ERROR_FILE_NOT_FOUND);
    vx::WinPath wp;
    DWORD e = vx::ParseWinPath(std::u16string_view(lpFileName, len), wp, true);
    if (e) return FailFind(e);
    if (wp.parts.empty()) return FailFind(ERROR_FILE_NOT_FOUND);

    auto state = std::make_shared<FindState>();
    const std::u16string pattern = wp.parts.back();
    if (!HasWildcard(pattern)) {
        // A plain name finds that one entry (a folder finds the folder itself).
        std::string host = vx::HostPathOf(wp);
        struct stat st;
        if (::stat(host.c_str(), &st) != 0) return FailFind(vx::MissingError(host));
        WIN32_FIND_DATAW d;
        Fill(d, vx::FromUtf8(host.substr(host.rfind('/') + 1)), st);
        state->entries.push_back(d);
    } else {
        vx::WinPath dirWp = wp;
        dirWp.parts.pop_back();
        std::string dir = vx::HostPathOf(dirWp);
        struct stat dirSt;
        if (::stat(dir.c_str(), &dirSt) != 0 || !S_ISDIR(dirSt.st_mode)) return FailFind(ERROR_PATH_NOT_FOUND);
        std::vector<WIN32_FIND_DATAW> found;
        DIR* dh = ::opendir(dir.c_str());
        if (!dh) return FailFind(vx::ErrnoToWin(errno));
        while (dirent* ent = ::readdir(dh)) {
            std::string n = ent->d_name;
            if (n == "." || n == ".." || IsStoreTempFile(n)) continue;
            std::u16string wide = vx::FromUtf8(n);
            if (!vx::MatchFileName(pattern, wide)) continue;
            struct stat st;
            if (::stat((dir + "/" + n).c_str(), &st) != 0) continue;  // gone meanwhile
            WIN32_FIND_DATAW d;
            Fill(d, wide, st);
            found.push_back(d);
        }
        ::closedir(dh);
        std::sort(found.begin(), found.end(), [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
            return vx::CompareNoCase(a.cFileName, b.cFileName) < 0;
        });
        // A folder other than a drive root lists itself and its parent first.
        if (!dirWp.parts.empty()) {
            struct stat parentSt;
            vx::WinPath up = dirWp;
            up.parts.pop_back();
            if (::stat(vx::HostPathOf(up).c_str(), &parentSt) != 0) parentSt = dirSt;
            const std::pair<const char16_t*, const struct stat*> dots[] = {{u".", &dirSt}, {u"..", &parentSt}};
            for (const auto& [name, st] : dots) {
                if (!vx::MatchFileName(pattern, name)) continue;
                WIN32_FIND_DATAW d;
                Fill(d, name, *st);
                state->entries.push_back(d);
            }
        }
        state->entries.insert(state->entries.end(), found.begin(), found.end());
        if (state->entries.empty()) return FailFind(ERROR_FILE_NOT_FOUND);
    }
    *lpFindFileData = state->entries[0];
    state->next = 1;
    vx::SetError(NO_ERROR);
    return AddFind(std::move(state));
}

WINBASEAPI BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
    auto s = GetFind(hFindFile);
    if (!s) {
        vx::SetError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!lpFindFileData) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(g_findLock);
    if (s->next >= s->entries.size()) {
        vx::SetError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *lpFindFileData = s->entries[s->next++];
    return TRUE;
}

WINBASEAPI BOOL WINAPI FindClose(HANDLE hFindFile) {
    std::shared_ptr<FindState> keep;
    std::lock_guard<std::mutex> g(g_findLock);
    auto it = g_finds.find(reinterpret_cast<uintptr_t>(hFindFile));
    if (it == g_finds.end()) {
        vx::SetError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    keep = std::move(it->second);
    g_finds.erase(it);
    return TRUE;
}
