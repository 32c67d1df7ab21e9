// Atomic file replacement and cross-process locks for the stand-in's stores.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <map>

#include "internal.h"

namespace vx {

bool ReadWholeFile(const std::string& hostPath, std::string& out) {
    out.clear();
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool AtomicWriteFile(const std::string& hostPath, const void* data, size_t size) {
    static std::atomic<unsigned> counter{0};
    std::string tmp = hostPath + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (left) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Keep the permission bits of the file being replaced (read-only stays read-only).
    struct stat st;
    if (::stat(hostPath.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), hostPath.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

std::string LockFilePath(const std::string& name) {
    std::string dir = RootDir() + "/locks";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string safe;
    for (char c : name) safe += (c == '/' || c == '\\' || c == ':' || c == 0) ? '_' : c;
    return dir + "/" + safe + ".lock";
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
    if (t_held[name_]++ > 0) return;  // this thread already holds the file lock
    fd_ = ::open(name_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0) {
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
}

FileLock::~FileLock() {
    if (--t_held[name_] == 0) t_held.erase(name_);
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

}  // namespace vx
