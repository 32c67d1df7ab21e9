// Shared pieces of the file services: the kernel object behind a file handle,
// path resolution with Windows error codes, attribute and time conversion.
#pragma once

#include <sys/stat.h>

#include <string>

#include "../include/kernel32_files.h"
#include "../machine/internal.h"

namespace vx {

// An open file (or, with FILE_FLAG_BACKUP_SEMANTICS, a folder). The file
// pointer is the descriptor's own offset.
struct FileObject : KObject {
    int fd = -1;
    bool canRead = false;
    bool canWrite = false;
    bool canWriteAttributes = false;
    bool isDirectory = false;
    bool deleteOnClose = false;
    std::string hostPath;
    ~FileObject() override;
};

// Parses a Windows path; false with the last error set when it is no path
// (a null path is ERROR_INVALID_PARAMETER).
bool ParsePath(LPCWSTR path, WinPath& wp, bool allowWildcards);
// Parses and maps a Windows path; on failure sets the last error and returns
// false. A null path is ERROR_INVALID_PARAMETER. *MISSING (when given) says
// whether the mapping found a component missing: no such file or folder.
bool ResolvePath(LPCWSTR path, WinPath& wp, std::string& host, bool allowWildcards = false, bool* missing = nullptr);
// The same, with what the mapping learned of the host path in *LOOK.
bool ResolvePath(LPCWSTR path, WinPath& wp, std::string& host, PathLook* look);

// lstat that follows nothing; false when the entry does not exist.
bool StatPath(const std::string& host, struct stat& st);
// The error Windows gives for a name that does not exist: ERROR_FILE_NOT_FOUND
// when its folder exists, ERROR_PATH_NOT_FOUND when the folder does not.
DWORD MissingError(const std::string& host);
// True when the folder that would hold HOST exists.
bool ParentExists(const std::string& host);
std::string ParentOf(const std::string& host);
DWORD ErrnoToWin(int err);

// Read-only is the host owner-write bit being clear (on files only).
bool IsReadOnly(const struct stat& st);
DWORD AttributesOf(const struct stat& st);

// FILETIME counts 100-ns intervals since 1601-01-01 UTC.
FILETIME ToFileTime(const struct timespec& ts);
struct timespec FromFileTime(const FILETIME& ft);

// The handle as a file (ERROR_INVALID_HANDLE set when it is not one).
std::shared_ptr<FileObject> LookupFile(HANDLE h);

// Windows file-name matching of a search pattern, ignoring case.
bool MatchFileName(std::u16string_view pattern, std::u16string_view name);

}  // namespace vx
