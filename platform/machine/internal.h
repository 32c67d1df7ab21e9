// Internal services shared by the parts of the platform stand-in: the machine
// directory, Windows-path mapping, UTF conversions, handle table, atomic file
// replacement and cross-process file locks. Not visible to driver code.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "../include/wintypes.h"

namespace vx {

// ---- machine directory -------------------------------------------------------
std::string RootDir();                     // host path of the machine directory
uint64_t RootGeneration();                 // changes whenever the root is reset
// Changes whenever this process's configured answers may have changed (a new
// machine directory, VxConfigSet, VxConfigReload); answers derived from the
// configuration are kept while it stays the same.
uint64_t ConfigEpoch();
std::string ConfigValue(const char* key);  // configured answer or its default
long ConfigNumber(const char* key);        // the same, parsed as a decimal number
DWORD TickCount();                         // real or test-clock milliseconds

// ---- text --------------------------------------------------------------------
std::string ToUtf8(std::u16string_view s);
std::u16string FromUtf8(std::string_view s);
// One code point appended as UTF-8.
void AppendUtf8(std::string& out, uint32_t cp);
// Decodes the well-formed UTF-8 sequence at s[i] into cp and advances i;
// false (i unchanged) for an ill-formed or truncated sequence.
bool DecodeUtf8Char(std::string_view s, size_t& i, uint32_t& cp);
// Ordinal case folding used for file names, registry keys and profile names:
// the simple upper-case mapping of Basic Latin, Latin-1, Latin Extended-A,
// Greek and Cyrillic (enough for the names this system handles).
char16_t UpperChar(char16_t c);
bool EqualNoCase(std::u16string_view a, std::u16string_view b);
int CompareNoCase(std::u16string_view a, std::u16string_view b);
size_t WideLength(const WCHAR* s);  // length of a NUL-terminated wide string

// ---- paths -------------------------------------------------------------------
// A Windows path split into drive letter (lower case) and normalised components
// ("." dropped, ".." applied without ever climbing above the drive root).
struct WinPath {
    char drive = 'c';
    std::vector<std::u16string> parts;
    std::u16string ToWindows() const;  // "C:\A\b.ini"
};
// Parses a Windows path (absolute, drive-relative or relative to the current
// directory; '/' accepted as a separator). Fails with ERROR_INVALID_NAME for
// characters Windows forbids in names (wildcards only when allowWildcards is
// set, and then only in the last component), ERROR_BAD_NETPATH for UNC paths
// and ERROR_PATH_NOT_FOUND for an empty path. Returns 0 on success.
DWORD ParseWinPath(std::u16string_view path, WinPath& out, bool allowWildcards = false);
// Host path of a parsed Windows path: every existing component is matched
// case-insensitively; components that do not exist keep the given spelling.
std::string HostPathOf(const WinPath& p);
// Convenience: parse and map; on failure returns "" with *err set.
std::string MapPath(std::u16string_view path, DWORD* err = nullptr);
std::u16string CurrentDirectory();
void SetCurrentDirectory(const std::u16string& dir);

// ---- files -------------------------------------------------------------------
// Opens a host file for reading only when it is a regular file (a FIFO or a
// device in its place is refused with EACCES without blocking).
bool OpenRegularFile(const std::string& hostPath, int& fd, struct stat& st);
// Reads a whole regular file of at most LIMIT bytes; false (errno EFBIG) for
// a larger one, so no store is read without bound.
constexpr size_t kStoreReadLimit = size_t(64) << 20;
bool ReadWholeFile(const std::string& hostPath, std::string& out, size_t limit = kStoreReadLimit);
// True when HOSTPATH, with every symlink resolved, stays inside the machine
// directory. With followLast false the last component is not followed (the
// entry itself is replaced, removed or renamed, not what it points to).
bool InsideMachine(const std::string& hostPath, bool followLast);
// Replaces a file's contents atomically: FILL writes them into a temporary
// file of the same folder (created exclusively, with an unpredictable name),
// which is flushed and renamed over the target. Temporary files left by
// writers that died are removed. With insideMachine set, a target outside the
// machine directory (through a symlinked folder) is refused with EACCES.
bool AtomicReplace(const std::string& hostPath, const std::function<bool(int fd)>& fill, bool insideMachine);
// The same with the bytes given (always inside the machine directory).
bool AtomicWriteFile(const std::string& hostPath, const void* data, size_t size);
// Copies bytes from one descriptor to another; false with errno set on failure.
bool CopyDescriptor(int from, int to);
// Copies a regular file over another atomically.
bool AtomicCopyFile(const std::string& from, const std::string& to, bool insideMachine);

// Cross-process lock on a named lock file under the machine's locks/ folder.
// Also excludes other threads of this process (the file lock alone would not).
// A lock that cannot be taken (its file cannot be opened) is not held:
// callers check Held() and fail the operation rather than go on unlocked.
class FileLock {
public:
    explicit FileLock(const std::string& name);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return held_; }

private:
    std::string name_;
    int fd_ = -1;
    bool held_ = false;
    std::unique_lock<std::recursive_mutex> inproc_;
};
// Whether this thread holds the file lock of NAME.
bool FileLockHeld(const std::string& name);
// The host path of the lock file for a name (created with its folder).
std::string LockFilePath(const std::string& name);
// Opens (creating when missing) a lock file for reading and writing; EVERYONE
// makes a new file usable by every identity of the machine directory.
int OpenLockFile(const std::string& path, bool everyone);

// ---- kernel object handles ---------------------------------------------------
struct KObject {
    virtual ~KObject() = default;
};
HANDLE NewHandle(std::shared_ptr<KObject> obj);
std::shared_ptr<KObject> LookupHandle(HANDLE h);
template <class T>
std::shared_ptr<T> Lookup(HANDLE h) {
    return std::dynamic_pointer_cast<T>(LookupHandle(h));
}
// Removes the handle from the table; false when it was not a live handle.
bool ReleaseHandle(HANDLE h);

// ---- code pages (implemented with the kernel32 text services) ---------------
// The configured ANSI code page (config "acp"): 1252 by default, 932 for the
// double-byte paths.
UINT ActiveCodePage();
// 8-bit text in code page CP (0 = the ANSI code page; 65001 = UTF-8) to UTF-16
// and back, with the same mapping MultiByteToWideChar/WideCharToMultiByte use.
std::u16string AnsiToWide(std::string_view s, UINT cp = 0);
std::string WideToAnsi(std::u16string_view s, UINT cp = 0);

// ---- built-in modules (implemented with module loading) ----------------------
// A system library that the stand-in provides in-process (UserEnv.dll ...):
// LoadLibraryW of FILENAME (any case, any folder) answers a module whose
// GetProcAddress finds these exports. Safe to call from static initialisers.
struct BuiltinExport {
    const char* name;
    void* proc;
};
void RegisterBuiltinModule(const char16_t* fileName, const BuiltinExport* exports, size_t count);

// ---- last error --------------------------------------------------------------
void SetError(DWORD code);

}  // namespace vx
