// Folders: create and remove.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_internal.h"

namespace {
// Records err as the last error and returns FALSE, so each failing check in this file ends in a
// single return statement.
BOOL Fail(DWORD err) {
    vx::SetError(err);
    return FALSE;
}
}  // namespace

WINBASEAPI BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
    (void)lpSecurityAttributes;  // the folder gets the default access
    vx::WinPath wp;
    std::string host;
    if (!vx::ResolvePath(lpPathName, wp, host)) return FALSE;
    struct stat st;
    // StatPath uses lstat, so any existing entry under that name gives ERROR_ALREADY_EXISTS before
    // the parent is checked. This includes a file, a folder or a dangling symlink.
    if (vx::StatPath(host, st)) return Fail(ERROR_ALREADY_EXISTS);
    // ParentExists also refuses a parent that is the machine directory, so creating a drive folder
    // itself reports ERROR_PATH_NOT_FOUND.
    if (!vx::ParentExists(host)) return Fail(ERROR_PATH_NOT_FOUND);
    if (!vx::InsideMachine(host, false)) return Fail(ERROR_ACCESS_DENIED);
    // The new folder gets 0755 no matter what the caller asked for; a failed mkdir has its errno
    // translated by ErrnoToWin.
    if (::mkdir(host.c_str(), 0755) != 0) return Fail(vx::ErrnoToWin(errno));
    return TRUE;
}

WINBASEAPI BOOL WINAPI RemoveDirectoryW(LPCWSTR lpPathName) {
    vx::WinPath wp;
    std::string host;
    if (!vx::ResolvePath(lpPathName, wp, host)) return FALSE;
    struct stat st;
    // MissingError tells a missing leaf (ERROR_FILE_NOT_FOUND) from a missing parent
    // (ERROR_PATH_NOT_FOUND).
    if (!vx::StatPath(host, st)) return Fail(vx::MissingError(host));
    // The lstat result is used here, so a symlink that points to a folder is not a folder and is
    // refused.
    if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);
    if (wp.parts.empty()) return Fail(ERROR_ACCESS_DENIED);  // a drive root stays
    if (!vx::InsideMachine(host, false)) return Fail(ERROR_ACCESS_DENIED);
    // EEXIST is mapped here because some systems report a non-empty folder with EEXIST instead of
    // ENOTEMPTY. ErrnoToWin maps ENOTEMPTY to ERROR_DIR_NOT_EMPTY already.
    if (::rmdir(host.c_str()) != 0) return Fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : vx::ErrnoToWin(errno));
    // Runs only after rmdir succeeded, so a failed removal keeps any kept metadata for the path.
    vx::ForgetFileMeta(host);
    return TRUE;
}
