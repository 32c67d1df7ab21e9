#include "host/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/large_pages.h"

namespace host {

namespace {

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

std::string SystemReason(int error) { return std::strerror(error); }

// Opens PATH for reading and checks what it is: a regular file of at most
// LIMIT bytes, its size in *SIZE. False with *REASON.
bool OpenInput(const std::string& path, std::uint64_t limit, Descriptor* d, std::size_t* size, std::string* reason) {
    // Non-blocking, so that opening a FIFO does not wait for a writer; the
    // type is checked on the open descriptor, so a file swapped meanwhile is
    // judged as what is actually read.
    d->fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (d->fd < 0) {
        *reason = SystemReason(errno);
        return false;
    }
    struct stat st{};
    if (::fstat(d->fd, &st) != 0) {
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
    *size = std::size_t(st.st_size);
    return true;
}

}  // namespace

bool ReadInputFile(const std::string& path, std::uint64_t limit, std::string* bytes, std::string* reason) {
    bytes->clear();
    Descriptor d;
    std::size_t size = 0;
    if (!OpenInput(path, limit, &d, &size, reason)) return false;
    try {
        bytes->reserve(size);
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

bool ReadInputFile(const std::string& path, std::uint64_t limit, FileBlock* block, std::string* reason) {
    block->data_.reset();
    block->size_ = 0;
    Descriptor d;
    std::size_t size = 0;
    if (!OpenInput(path, limit, &d, &size, reason)) return false;
    // One byte more than the file has, so that a file grown meanwhile shows.
    std::unique_ptr<char[]> data(new (std::nothrow) char[size + 1]);
    if (!data) {
        *reason = "is too large to be held in memory";
        return false;
    }
    vx::UseLargePages(data.get(), size + 1);
    std::size_t got = 0;
    while (got <= size) {
        const ssize_t n = ::read(d.fd, data.get() + got, size + 1 - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            *reason = SystemReason(errno);
            return false;
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    if (got > size) {
        *reason = "changed while it was read";
        return false;
    }
    block->data_ = std::move(data);
    block->size_ = got;
    return true;
}

}  // namespace host
