#include "host/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace host {

namespace {

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

std::string SystemReason(int error) { return std::strerror(error); }

}  // namespace

bool ReadInputFile(const std::string& path, std::uint64_t limit, std::string* bytes, std::string* reason) {
    bytes->clear();
    // Non-blocking, so that opening a FIFO does not wait for a writer; the
    // type is checked on the open descriptor, so a file swapped meanwhile is
    // judged as what is actually read.
    Descriptor d;
    d.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (d.fd < 0) {
        *reason = SystemReason(errno);
        return false;
    }
    struct stat st{};
    if (::fstat(d.fd, &st) != 0) {
        *reason = SystemReason(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        *reason = "is a directory";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *reason = "is not a regular file";
        return false;
    }
    if (std::uint64_t(st.st_size) > limit) {
        *reason = "is larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    try {
        bytes->reserve(std::size_t(st.st_size));
    } catch (const std::exception&) {
        *reason = "is too large to be held in memory";
        return false;
    }
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(d.fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            *reason = SystemReason(errno);
            bytes->clear();
            return false;
        }
        if (got == 0) break;
        // A file that grew since it was measured is read up to the limit only.
        if (bytes->size() + std::size_t(got) > limit) {
            *reason = "is larger than " + std::to_string(limit) + " bytes";
            bytes->clear();
            return false;
        }
        try {
            bytes->append(chunk, std::size_t(got));
        } catch (const std::exception&) {
            *reason = "is too large to be held in memory";
            bytes->clear();
            return false;
        }
    }
    return true;
}

}  // namespace host
