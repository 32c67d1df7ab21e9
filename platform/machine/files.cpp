// Atomic file replacement, bounded reads and cross-process locks for the
// stand-in's stores, and the containment check that keeps every write inside
// the machine directory.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "../machine.h"
#include "../include/winerror.h"
#include "internal.h"

namespace vx {

namespace {

// Marks a temporary file of an atomic replace: ".<target name>.vxtmp-<pid>-<random>".
constexpr char kTempMark[] = ".vxtmp-";

std::string DirOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RandomHex() {
    unsigned char bytes[8] = {};
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy source: fall back to the clock and the address space
        // layout; the exclusive create still refuses any collision.
        struct timespec ts;
        ::clock_gettime(CLOCK_MONOTONIC, &ts);
        uint64_t v = static_cast<uint64_t>(ts.tv_nsec) ^ (static_cast<uint64_t>(ts.tv_sec) << 30) ^
                     reinterpret_cast<uintptr_t>(&ts);
        std::memcpy(bytes, &v, sizeof bytes);
    }
    char out[17];
    for (int i = 0; i < 8; ++i) std::snprintf(out + 2 * i, 3, "%02x", bytes[i]);
    return out;
}

// Removes temporary files of TARGET left by writers that died before their
// rename (their process no longer exists). Files of live writers are kept.
void RemoveStaleTemps(const std::string& dir, const std::string& base) {
    const std::string prefix = "." + base + kTempMark;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n.compare(0, prefix.size(), prefix) != 0) continue;
        long pid = std::strtol(n.c_str() + prefix.size(), nullptr, 10);
        if (pid <= 0 || pid > INT_MAX) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        ::unlinkat(::dirfd(d), n.c_str(), 0);
    }
    ::closedir(d);
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool Within(const std::string& path, const std::string& root) {
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            (root == "/" || path[root.size()] == '/'));
}

}  // namespace

bool FileVersion::operator==(const FileVersion& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
}

FileVersion VersionOf(const struct stat& st) {
    return FileVersion{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

timespec CoarseNow() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &ts);
    return ts;
}

bool Settled(const FileVersion& v, const timespec& readStart) {
    auto before = [&](const timespec& t) {
        return t.tv_sec < readStart.tv_sec || (t.tv_sec == readStart.tv_sec && t.tv_nsec < readStart.tv_nsec);
    };
    return before(v.mtime) && before(v.ctime);
}

bool OpenRegularFile(const std::string& hostPath, int& fd, struct stat& st) {
    // Non-blocking, so a FIFO planted in place of the file cannot hang the
    // open. The flag stays set: it has no effect on a regular file, whose
    // reads and writes block as usual.
    fd = ::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fd = -1;
        errno = EACCES;
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& hostPath, std::string& out, size_t limit) {
    out.clear();
    int fd;
    struct stat st;
    if (!OpenRegularFile(hostPath, fd, st)) return false;
    if (static_cast<uint64_t>(st.st_size) > limit) {
        ::close(fd);
        errno = EFBIG;
        return false;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        if (out.size() + static_cast<size_t>(n) > limit) {  // grew while being read
            ::close(fd);
            out.clear();
            errno = EFBIG;
            return false;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool InsideMachine(const std::string& hostPath, bool followLast) {
    char* rootReal = ::realpath(RootDir().c_str(), nullptr);
    if (!rootReal) return false;
    const std::string root = rootReal;
    std::free(rootReal);
    // The deepest part of the path that exists, symlinks resolved; the rest
    // does not exist yet and is created below it.
    std::string probe = hostPath;
    if (!followLast) probe = DirOf(hostPath);
    for (;;) {
        struct stat st;
        if (::lstat(probe.c_str(), &st) == 0) break;
        if (errno != ENOENT && errno != ENOTDIR) return false;
        std::string up = DirOf(probe);
        if (up == probe) return false;
        probe = up;
    }
    char* real = ::realpath(probe.c_str(), nullptr);
    if (!real) return false;
    bool inside = Within(real, root);
    std::free(real);
    return inside;
}

bool AtomicReplace(const std::string& hostPath, const std::function<bool(int fd)>& fill, bool insideMachine) {
    if (insideMachine && !InsideMachine(hostPath, false)) {
        errno = EACCES;
        return false;
    }
    const std::string dir = DirOf(hostPath), base = BaseOf(hostPath);
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = dir + "/." + base + kTempMark + std::to_string(::getpid()) + "-" + RandomHex();
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    // Keep the permission bits of the file being replaced (read-only stays
    // read-only); FILL may set others.
    struct stat st;
    if (::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
    if (!fill(fd)) {
        int saved = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        errno = saved;
        return false;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return false;
    }
    if (::rename(tmp.c_str(), hostPath.c_str()) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return false;
    }
    RemoveStaleTemps(dir, base);
    return true;
}

bool CopyDescriptor(int from, int to) {
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(from, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        if (!WriteAll(to, buf, static_cast<size_t>(n))) return false;
    }
}

bool AtomicWriteFile(const std::string& hostPath, const void* data, size_t size) {
    return AtomicReplace(hostPath, [&](int fd) { return WriteAll(fd, data, size); }, true);
}

bool AtomicCopyFile(const std::string& from, const std::string& to, bool insideMachine) {
    int in;
    struct stat st;
    if (!OpenRegularFile(from, in, st)) return false;
    bool ok = AtomicReplace(to, [&](int out) { return CopyDescriptor(in, out); }, insideMachine);
    int saved = errno;
    ::close(in);
    errno = saved;
    return ok;
}

namespace {
// Makes the machine's locks/ folder DIR when it is missing.
void MakeLocksFolder(const std::string& dir) {
    std::error_code ec;
    if (std::filesystem::create_directories(dir, ec) && !ec) {
        // Every identity that uses the machine directory creates its lock
        // files here (sticky, as a shared temporary folder is).
        ::chmod(dir.c_str(), 01777);
    }
}

// The host path of a file of the machine's locks/ folder (created with it).
// The folder is made once per machine directory; a folder removed since is
// made again when a lock file cannot be created in it (OpenLockFile).
std::string LocksFolderFile(const std::string& name, const char* extension) {
    std::string dir = RootDir() + "/locks";
    static std::atomic<uint64_t> made{0};  // the root generation whose folder was made
    const uint64_t root = RootGeneration();
    if (made.load(std::memory_order_acquire) != root) {
        MakeLocksFolder(dir);
        made.store(root, std::memory_order_release);
    }
    std::string safe;
    for (char c : name) safe += (c == '/' || c == '\\' || c == ':' || c == 0) ? '_' : c;
    return dir + "/" + safe + extension;
}
}  // namespace

std::string LockFilePath(const std::string& name) { return LocksFolderFile(name, ".lock"); }

int OpenLockFile(const std::string& path, bool everyone) {
    // The usual case first: the lock file exists.
    int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) return fd;
    for (int attempt = 0; attempt < 2; ++attempt) {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, everyone ? 0666 : 0644);
        if (fd >= 0) {
            // The creation mode passed through the umask; set it as meant.
            ::fchmod(fd, everyone ? 0666 : 0644);
            return fd;
        }
        if (errno == EEXIST) return ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (errno != ENOENT || attempt > 0) return -1;
        // The locks folder went away with the files of a machine directory
        // that was cleared: made again.
        const size_t cut = path.rfind('/');
        if (cut == std::string::npos) return -1;
        MakeLocksFolder(path.substr(0, cut));
    }
    return -1;
}

uint64_t* SharedCounter::MappedLocked() {
    const uint64_t root = RootGeneration();
    if (map_ && root_ == root) return static_cast<uint64_t*>(map_);
    if (map_) ::munmap(map_, sizeof(uint64_t));
    map_ = nullptr;
    writable_ = false;
    root_ = root;
    const std::string path = LocksFolderFile(name_, ".counter");
    int fd = OpenLockFile(path, true);
    bool writable = fd >= 0;
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    // A new file is grown to the counter's size (a counter of zero); a file
    // of another kind, or one that cannot be grown, is not used.
    bool usable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                  (static_cast<uint64_t>(st.st_size) >= sizeof(uint64_t) ||
                   (writable && ::ftruncate(fd, sizeof(uint64_t)) == 0));
    void* p = usable ? ::mmap(nullptr, sizeof(uint64_t), writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED,
                              fd, 0)
                     : MAP_FAILED;
    ::close(fd);
    if (p == MAP_FAILED) return nullptr;
    map_ = p;
    writable_ = writable;
    return static_cast<uint64_t*>(map_);
}

bool SharedCounter::Read(uint64_t& value) {
    std::lock_guard<std::mutex> g(lock_);
    uint64_t* c = MappedLocked();
    if (!c) return false;
    value = std::atomic_ref<uint64_t>(*c).load(std::memory_order_acquire);
    return true;
}

bool SharedCounter::Writable() {
    std::lock_guard<std::mutex> g(lock_);
    return MappedLocked() && writable_;
}

bool SharedCounter::Bump(uint64_t* before) {
    std::lock_guard<std::mutex> g(lock_);
    uint64_t* c = MappedLocked();
    if (!c || !writable_) return false;
    const uint64_t was = std::atomic_ref<uint64_t>(*c).fetch_add(1, std::memory_order_acq_rel);
    if (before) *before = was;
    return true;
}

namespace {
// One recursive mutex per lock name, so threads of one process exclude each
// other too (flock on separate descriptors would already do that, but a
// thread that takes the same name twice must not deadlock itself).
std::recursive_mutex& InprocMutex(const std::string& name) {
    static std::mutex mapLock;
    static std::map<std::string, std::unique_ptr<std::recursive_mutex>> mutexes;
    std::lock_guard<std::mutex> g(mapLock);
    auto& m = mutexes[name];
    if (!m) m = std::make_unique<std::recursive_mutex>();
    return *m;
}
thread_local std::map<std::string, int> t_held;  // lock name -> depth on this thread
}  // namespace

FileLock::FileLock(const std::string& name) : name_(LockFilePath(name)), inproc_(InprocMutex(name_)) {
    if (t_held[name_] > 0) {  // this thread already holds the file lock
        ++t_held[name_];
        held_ = true;
        return;
    }
    fd_ = OpenLockFile(name_, true);
    // flock needs no write access: a lock file another identity created
    // without write access for this one still locks.
    if (fd_ < 0 && errno == EACCES) fd_ = ::open(name_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) return;
    int rc;
    while ((rc = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    ++t_held[name_];
    held_ = true;
}

bool FileLockHeld(const std::string& name) {
    auto it = t_held.find(LockFilePath(name));
    return it != t_held.end() && it->second > 0;
}

FileLock::~FileLock() {
    if (!held_) return;
    if (--t_held[name_] == 0) t_held.erase(name_);
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

}  // namespace vx

using namespace vx;

VXAPI DWORD VxInstallHostFile(const char* hostSource, LPCWSTR windowsTarget) {
    if (!hostSource || !windowsTarget) return ERROR_INVALID_PARAMETER;
    DWORD err = 0;
    std::string target = MapPath(std::u16string_view(windowsTarget, WideLength(windowsTarget)), &err);
    if (target.empty()) return err ? err : ERROR_PATH_NOT_FOUND;
    struct stat st;
    if (::stat(DirOf(target).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
    if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
    if (!InsideMachine(target, false)) return ERROR_ACCESS_DENIED;
    if (AtomicCopyFile(hostSource, target, true)) return ERROR_SUCCESS;
    switch (errno) {
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOSPC:
        case EFBIG: return ERROR_DISK_FULL;
        default: return ERROR_ACCESS_DENIED;
    }
}

VXAPI BOOL VxWriteHostFile(const char* hostPath, const void* data, size_t size) {
    if (!hostPath || (!data && size)) return FALSE;
    return AtomicReplace(hostPath, [&](int fd) { return WriteAll(fd, data, size); }, false) ? TRUE : FALSE;
}
