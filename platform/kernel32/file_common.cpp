// Helpers shared by the file, folder, find and mapping services.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "file_internal.h"

namespace vx {

// Runs when the last shared_ptr to the object goes away. The descriptor is closed before the entry
// is deleted. Failures of rmdir or unlink are ignored.
FileObject::~FileObject() {
    if (fd >= 0) ::close(fd);
    if (deleteOnClose && !hostPath.empty()) {
        if (isDirectory)
            ::rmdir(hostPath.c_str());
        else
            ::unlink(hostPath.c_str());
    }
}

// A null path gives ERROR_INVALID_PARAMETER. Otherwise any nonzero code that ParseWinPath returns
// becomes the last error and the call returns false.
bool ParsePath(LPCWSTR path, WinPath& wp, bool allowWildcards) {
    if (!path) {
        SetError(ERROR_INVALID_PARAMETER);
        return false;
    }
    DWORD e = ParseWinPath(std::u16string_view(path, WideLength(path)), wp, allowWildcards);
    if (e) {
        SetError(e);
        return false;
    }
    return true;
}

// host is assigned only after parsing succeeds; on failure it keeps whatever the caller passed in.
bool ResolvePath(LPCWSTR path, WinPath& wp, std::string& host, bool allowWildcards, bool* missing) {
    if (!ParsePath(path, wp, allowWildcards)) return false;
    host = HostPathOf(wp, missing);
    return true;
}

// Same as the overload above, but wildcards are always refused and the lookup details go into look
// instead of a missing flag.
bool ResolvePath(LPCWSTR path, WinPath& wp, std::string& host, PathLook* look) {
    if (!ParsePath(path, wp, false)) return false;
    host = HostPathOf(wp, look);
    return true;
}

// lstat does not follow a final symlink, so a link is reported as the link itself, even when its
// target is missing.
bool StatPath(const std::string& host, struct stat& st) { return ::lstat(host.c_str(), &st) == 0; }

// Cuts at the last slash. For example, "/m/c/a" gives "/m/c", and "/m" gives "" because the slash
// is at index 0. A path with no slash also gives "".
std::string ParentOf(const std::string& host) {
    size_t slash = host.rfind('/');
    return slash == std::string::npos ? std::string() : host.substr(0, slash);
}

bool ParentExists(const std::string& host) {
    std::string parent = ParentOf(host);
    // The drive folder itself has the machine directory as its parent, which
    // is not a Windows folder: a drive that does not exist is a missing path.
    if (parent.empty() || parent == RootDir()) return false;
    struct stat st;
    // Unlike StatPath this uses stat, so a symlink to a folder counts as an existing parent.
    return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// For example, with "/m/c/dir/x.txt", the result is ERROR_FILE_NOT_FOUND if "/m/c/dir" is a
// folder, and ERROR_PATH_NOT_FOUND otherwise.
DWORD MissingError(const std::string& host) {
    return ParentExists(host) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// Codes not listed here become ERROR_GEN_FAILURE. EFBIG and ENOSPC both become ERROR_DISK_FULL.
DWORD ErrnoToWin(int err) {
    switch (err) {
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return ERROR_ACCESS_DENIED;
        case EEXIST: return ERROR_ALREADY_EXISTS;
        case ENOSPC: return ERROR_DISK_FULL;
        case EMFILE:
        case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
        case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
        case EXDEV: return ERROR_NOT_SAME_DEVICE;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        case EBADF: return ERROR_INVALID_HANDLE;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case EFBIG: return ERROR_DISK_FULL;
        default: return ERROR_GEN_FAILURE;
    }
}

// Folders are never read-only here. A file counts as read-only only when the owner write bit is
// clear; group and other bits are ignored.
bool IsReadOnly(const struct stat& st) { return !S_ISDIR(st.st_mode) && (st.st_mode & S_IWUSR) == 0; }

// Gives exactly one attribute: the directory flag, the read-only flag, or FILE_ATTRIBUTE_NORMAL.
DWORD AttributesOf(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    return IsReadOnly(st) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
}

namespace {
// Seconds between the FILETIME origin and the Unix epoch.
constexpr int64_t kEpochDiffSeconds = 11644473600LL;  // 1601-01-01 to 1970-01-01
// FILETIME counts 100-nanosecond ticks.
constexpr int64_t kTicksPerSecond = 10000000LL;
}  // namespace

// For example, tv_sec 0 and tv_nsec 0 give v = 11644473600 * 10000000 = 116444736000000000. Times
// before 1601 give 0, and nanoseconds below 100 are dropped.
FILETIME ToFileTime(const struct timespec& ts) {
    uint64_t v = 0;
    if (ts.tv_sec >= -kEpochDiffSeconds)
        v = static_cast<uint64_t>(ts.tv_sec + kEpochDiffSeconds) * kTicksPerSecond +
            static_cast<uint64_t>(ts.tv_nsec / 100);
    FILETIME ft;
    // The 64-bit tick count is split into the two 32-bit halves of FILETIME.
    ft.dwLowDateTime = static_cast<DWORD>(v);
    ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
    return ft;
}

// This is the inverse of ToFileTime: 116444736000000000 gives tv_sec 0. A FILETIME before 1970
// gives a negative tv_sec.
struct timespec FromFileTime(const FILETIME& ft) {
    uint64_t v = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    struct timespec ts;
    ts.tv_sec = static_cast<time_t>(static_cast<int64_t>(v / kTicksPerSecond) - kEpochDiffSeconds);
    ts.tv_nsec = static_cast<long>((v % kTicksPerSecond) * 100);
    return ts;
}

// The result is null with ERROR_INVALID_HANDLE both for an unknown handle and for a handle that is
// not a file object.
std::shared_ptr<FileObject> LookupFile(HANDLE h) {
    auto f = Lookup<FileObject>(h);
    if (!f) SetError(ERROR_INVALID_HANDLE);
    return f;
}

}  // namespace vx
