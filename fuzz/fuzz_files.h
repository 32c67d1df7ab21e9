// Files the fuzzing entries hand to the driver: each input replaces the file
// whole (written beside it and renamed over it, so the stand-in sees a new
// file, as it would see a program's save), without the flush to the disk a
// real save makes: nothing outlives the fuzzer's own machine directory.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <string>

namespace vdlxfuzz {

inline bool ReplaceFuzzFile(const std::string& path, const void* data, std::size_t size) {
    const std::string temporary = path + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* at = static_cast<const char*>(data);
    std::size_t left = size;
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        at += n;
        left -= std::size_t(n);
    }
    return ::close(fd) == 0 && std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace vdlxfuzz
