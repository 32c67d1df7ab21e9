#include "host/output_file.h"

#include "host/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

// The temporary files of FINAL are named FINAL.vdlx-PID-XXXXXX: the process
// that writes it, then mkstemp's six characters.
std::string TemporaryPrefix(const std::string& final) { return final + ".vdlx-"; }

}  // namespace

OutputFiles::~OutputFiles() {
    for (const Pending& p : pending_)
        if (!p.direct) ::unlink(p.temporary.c_str());
}

std::string OutputFiles::Begin(const std::string& path, std::string* reason) {
    struct stat st{};
    std::string final = path;
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) {
            *reason = "is a directory";
            return "";
        }
        // A device or a FIFO (/dev/null, a pipe to another program) is
        // written as it is: there is no file to leave behind, and it must
        // never be replaced by one.
        if (!S_ISREG(st.st_mode)) {
            pending_.push_back(Pending{path, path, true, path});
            return path;
        }
        // A link to a file: the file it names is the one replaced.
        struct stat link{};
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            if (char* real = ::realpath(path.c_str(), nullptr)) {
                final = real;
                std::free(real);
            }
        }
    }
    // Beside the file, so that the rename stays on its file system; a name of
    // its own for each, so that two commands never share one. What killed
    // commands left is removed first, and this one is recorded as this
    // process's (host/leftovers.h).
    RemoveLeftoversOfEndedProcesses();
    std::string temporary = TemporaryPrefix(final) + std::to_string(::getpid()) + "-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        *reason = std::strerror(errno);
        return "";
    }
    RecordLeftover(temporary);
    // With the access of the file it replaces, or as an ordinary new file
    // would be made (mkstemp gives owner-only access).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~mask));
    ::close(fd);
    pending_.push_back(Pending{final, temporary, false, path});
    return temporary;
}

std::string OutputFiles::TemporaryOf(const std::string& path, std::string* reason) {
    for (const Pending& p : pending_)
        if (p.asked == path) return p.temporary;
    return Begin(path, reason);
}

bool OutputFiles::Write(const std::string& path, const void* bytes, std::size_t size, std::string* reason) {
    const std::string temporary = TemporaryOf(path, reason);
    if (temporary.empty()) return false;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    const char* at = static_cast<const char*>(bytes);
    std::size_t left = size;
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *reason = n < 0 ? std::strerror(errno) : "nothing written";
            ::close(fd);
            return false;
        }
        at += n;
        left -= std::size_t(n);
    }
    if (::close(fd) != 0) {
        *reason = std::strerror(errno);
        return false;
    }
    return true;
}

bool OutputFiles::Take(const std::string& path, const std::string& source, std::size_t* size, std::string* reason) {
    *size = 0;
    const std::string temporary = TemporaryOf(path, reason);
    if (temporary.empty()) return false;
    bool direct = false;
    for (const Pending& p : pending_)
        if (p.temporary == temporary) direct = p.direct;
    struct stat st{};
    if (::stat(source.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            *reason = std::strerror(errno);
            return false;
        }
        return Write(path, "", 0, reason);
    }
    // Renamed into place, with the access the temporary file was given.
    struct stat was{};
    if (!direct && ::stat(temporary.c_str(), &was) == 0 && ::rename(source.c_str(), temporary.c_str()) == 0) {
        // The temporary's name is now another file's: recorded again.
        RecordLeftover(temporary);
        ::chmod(temporary.c_str(), was.st_mode & 07777);
        *size = std::size_t(st.st_size);
        return true;
    }
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = in < 0 ? -1 : ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    if (in < 0 || out < 0) {
        *reason = std::strerror(errno);
        if (in >= 0) ::close(in);
        return false;
    }
    // In the kernel where it can (between two files), else through a buffer
    // (a device or a FIFO).
    bool kernel = true, ok = true;
    std::vector<char> buffer;
    while (ok) {
        ssize_t n = -1;
        if (kernel) {
            n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t(1) << 30, 0);
            if (n < 0 && *size == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                                        errno == EBADF)) {
                kernel = false;
                buffer.resize(std::size_t(1) << 20);
                continue;
            }
        } else {
            n = ::read(in, buffer.data(), buffer.size());
            for (ssize_t done = 0; n > 0 && done < n;) {
                const ssize_t w = ::write(out, buffer.data() + done, std::size_t(n - done));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) {
                    if (w == 0) errno = EIO;
                    n = -1;
                    break;
                }
                done += w;
            }
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *reason = std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else {
            *size += std::size_t(n);
        }
    }
    ::close(in);
    if (::close(out) != 0 && ok) {
        *reason = std::strerror(errno);
        ok = false;
    }
    return ok;
}

bool OutputFiles::Commit(std::string* failed, std::string* reason) {
    while (!pending_.empty()) {
        const Pending p = pending_.front();
        if (!p.direct && ::rename(p.temporary.c_str(), p.path.c_str()) != 0) {
            *reason = std::strerror(errno);
            *failed = p.path;
            return false;  // the destructor removes what is left
        }
        pending_.erase(pending_.begin());
    }
    return true;
}

bool WriteOutputFile(const std::string& path, const void* bytes, std::size_t size, std::string* reason) {
    OutputFiles files;
    std::string failed;
    return files.Write(path, bytes, size, reason) && files.Commit(&failed, reason);
}

}  // namespace host
