// Large pixel buffers (pictures, page bitmaps of hundreds of megabytes): the
// kernel is asked to back them with huge pages before they are first written,
// so that filling one takes a few hundred page faults rather than tens of
// thousands (the faults cost more than the writes). Linux only: the stand-in
// and the host tool use it, driver code never does.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace vx {

// Advises huge pages for the whole 2 MiB pages inside BYTES at DATA; blocks
// smaller than a few of them are left as they are.
inline void UseLargePages(void* data, std::size_t bytes) {
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    if (!data || bytes < 4 * kHuge) return;
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (at + kHuge - 1) & ~(kHuge - 1), end = (at + bytes) & ~(kHuge - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace vx
