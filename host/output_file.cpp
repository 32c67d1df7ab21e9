#include "host/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace host {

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
    // its own for each, so that two commands never share one.
    std::string temporary = final + ".vdlx-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        *reason = std::strerror(errno);
        return "";
    }
    // With the access of the file it replaces, or as an ordinary new file
    // would be made (mkstemp gives owner-only access).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~mask));
    ::close(fd);
    pending_.push_back(Pending{final, temporary, false, path});
    return temporary;
}

bool OutputFiles::Write(const std::string& path, const void* bytes, std::size_t size, std::string* reason) {
    std::string temporary;
    for (const Pending& p : pending_)
        if (p.asked == path) temporary = p.temporary;
    if (temporary.empty()) temporary = Begin(path, reason);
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
