// Internal services shared by the parts of the platform stand-in: the machine
// directory, Windows-path mapping, UTF conversions, handle table, atomic file
// replacement and cross-process file locks. Not visible to driver code.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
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
// The calling thread's kernel id, asked of the kernel once per thread (and
// again in the child of a fork, whose one thread has a new id).
DWORD ThreadId();
// The process id, asked of the kernel once (and again in the child of a fork).
pid_t ProcessId();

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
// Basic Latin is folded in line: nearly every name is ASCII, and the folding
// runs for each character of every name compared or hashed.
char16_t UpperCharBeyondAscii(char16_t c);
inline char16_t UpperChar(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    return UpperCharBeyondAscii(c);
}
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
// Mappings are kept per process while the folders they rest on are unchanged.
// *MISSING (when given) is set when the lookup found that some component does
// not exist, so the path names nothing yet.
std::string HostPathOf(const WinPath& p, bool* missing = nullptr);
// What a mapping learned of its host path while it made or confirmed itself,
// so the caller need not look at the file system again for the same facts.
struct PathLook {
    bool missing = false;     // a component was not found
    DWORD missingError = 0;   // then ERROR_FILE_NOT_FOUND (the last one) or ERROR_PATH_NOT_FOUND
    bool statted = false;     // the host path exists and st is its stat (links followed)
    struct stat st {};
};
std::string HostPathOf(const WinPath& p, PathLook* look);
// The host path of P's kept mapping when every component of it existed, not
// confirmed: "" when none is kept. A caller that opens that host path and
// finds an entry there has confirmed it as HostPathOf's stat would (a kept
// mapping of an existing path holds while its host path names an entry);
// one that does not goes through HostPathOf.
std::string KeptHostPath(const WinPath& p);
// Convenience: parse and map; on failure returns "" with *err set.
std::string MapPath(std::u16string_view path, DWORD* err = nullptr, bool* missing = nullptr);
// The same, with what the mapping learned of the host path in *LOOK (as
// HostPathOf gives it).
std::string MapPath(std::u16string_view path, DWORD* err, PathLook* look);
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
// What the stand-in keeps of a file beyond the host file system (file_meta.cpp):
// the attribute bits the host cannot hold (FILE_ATTRIBUTE_HIDDEN), and the
// owner SID and DACL last set with SetFileSecurityW (empty: never set).
struct FileMeta {
    uint32_t attributes = 0;
    std::string owner;
    bool daclPresent = false;
    std::string dacl;
};
bool ReadFileMeta(const std::string& hostPath, FileMeta& out);
bool WriteFileMeta(const std::string& hostPath, const FileMeta& meta);
// Drops the record when the file itself is removed.
void ForgetFileMeta(const std::string& hostPath);
// Copies bytes from one descriptor to another; false with errno set on failure.
bool CopyDescriptor(int from, int to);
// Copies a regular file over another atomically.
bool AtomicCopyFile(const std::string& from, const std::string& to, bool insideMachine);

// One version of a file's contents as stat sees it. Every writer of the
// machine directory either replaces a file (a new inode) or writes it in
// place (new size or times), so a file whose version is unchanged holds the
// same bytes, provided the version was taken when its times were settled: a
// write within the same tick of the kernel's coarse clock as the read may
// leave size and times as they were, so a version whose modification time is
// not older than the moment its read began proves nothing (the rule of
// "racily clean" files). The machine directory is on a file system that keeps
// nanosecond times (ext4, xfs, btrfs, tmpfs): there a write's time is the
// coarse clock at the write.
struct FileVersion {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{}, ctime{};
    bool operator==(const FileVersion& o) const;
};
FileVersion VersionOf(const struct stat& st);
// The coarse real-time clock the kernel stamps file times with; taken before
// a file is read, it tells whether the version read is settled.
timespec CoarseNow();
// Whether a version with these times can be kept as the file's until it changes:
// its modification and change times are older than READSTART.
bool Settled(const FileVersion& v, const timespec& readStart);

// Parsed forms of files, kept per process while each file's version stays
// the same and dropped with the machine directory: one stat per call when the
// file is unchanged. At most LIMIT files are kept.
template <class T>
class KeptFiles {
public:
    explicit KeptFiles(size_t limit) : limit_(limit) {}
    // The parsed form of the regular file at PATH, made by LOAD() (null when
    // it cannot be read or parsed) unless the form kept under KEY (PATH and
    // whatever else the form depends on) is of the file's present version.
    // Null when PATH is not a regular file.
    template <class Load>
    std::shared_ptr<const T> Get(const std::string& path, const std::string& key, Load load) {
        const uint64_t root = RootGeneration();
        const timespec start = CoarseNow();
        struct stat st;
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
        const FileVersion version = VersionOf(st);
        {
            std::lock_guard<std::mutex> g(lock_);
            if (root_ != root) {
                kept_.clear();
                root_ = root;
            }
            auto it = kept_.find(key);
            if (it != kept_.end() && it->second.version == version) return it->second.form;
        }
        std::shared_ptr<const T> form = load();
        // Kept only when what was read is that version and its times are settled.
        if (form && ::stat(path.c_str(), &st) == 0 && VersionOf(st) == version && Settled(version, start)) {
            std::lock_guard<std::mutex> g(lock_);
            if (root_ == root) {
                if (kept_.size() >= limit_) kept_.clear();
                kept_[key] = Kept{version, form};
            }
        }
        return form;
    }

    // The form kept under KEY when it was made from VERSION of its file, or
    // null: for a caller that has just looked at the file itself.
    std::shared_ptr<const T> Current(const std::string& key, const FileVersion& version) {
        const uint64_t root = RootGeneration();
        std::lock_guard<std::mutex> g(lock_);
        if (root_ != root) return nullptr;
        auto it = kept_.find(key);
        return it != kept_.end() && it->second.version == version ? it->second.form : nullptr;
    }

private:
    struct Kept {
        FileVersion version;
        std::shared_ptr<const T> form;
    };
    size_t limit_;
    std::mutex lock_;
    std::unordered_map<std::string, Kept> kept_;
    uint64_t root_ = 0;
};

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

// A counter in a small file of the machine's locks/ folder, mapped into every
// process that uses it: a writer of a store bumps it after each change is
// complete, so a reader that saw the same value before and after checking its
// kept copy knows that no writer of any process has changed the store since,
// without asking the kernel. Mapped again for a new machine directory.
class SharedCounter {
public:
    explicit SharedCounter(const char* name) : name_(name) {}
    SharedCounter(const SharedCounter&) = delete;
    SharedCounter& operator=(const SharedCounter&) = delete;
    // The present value; false when the counter cannot be mapped (then no
    // copy may be trusted on its word).
    bool Read(uint64_t& value);
    // Whether this process can bump the counter (a writer that cannot must
    // not change the store, as its readers would never learn of it).
    bool Writable();
    // Adds one after a change; the value it had before in *before (when given).
    bool Bump(uint64_t* before = nullptr);

private:
    // The counter of the present machine directory, or null; under lock_.
    uint64_t* MappedLocked();
    const char* name_;
    std::mutex lock_;
    uint64_t root_ = 0;
    void* map_ = nullptr;
    bool writable_ = false;
};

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
