// File mapping: a mapping object holds its own reference to the file, and a
// view holds the memory itself, so a view stays valid after the file and
// mapping handles are closed, until UnmapViewOfFile.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "file_internal.h"

namespace {

// View offsets must be multiples of this: 0x20000 is accepted, while 0x1000 gives
// ERROR_MAPPED_ALIGNMENT.
constexpr uint64_t kAllocationGranularity = 65536;

// Owns its own descriptor, closed when the last reference to the object goes away. SIZE bounds
// every view, and PROTECT is the page protection chosen at creation.
struct MappingObject : vx::KObject {
    int fd = -1;
    uint64_t size = 0;
    DWORD protect = 0;
    ~MappingObject() override {
        if (fd >= 0) ::close(fd);
    }
};

std::mutex g_viewLock;
// munmap needs the length, but UnmapViewOfFile receives only the base address, so each view's
// length is kept here.
std::map<uintptr_t, size_t> g_views;  // base address -> mapped length

HANDLE FailNull(DWORD err) {
    vx::SetError(err);
    return nullptr;
}

}  // namespace

WINBASEAPI HANDLE WINAPI CreateFileMappingW(HANDLE hFile, LPSECURITY_ATTRIBUTES lpFileMappingAttributes,
                                            DWORD flProtect, DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow,
                                            LPCWSTR lpName) {
    (void)lpFileMappingAttributes;
    (void)lpName;  // named mappings are not shared between callers
    // The low byte holds the page protection. For example, PAGE_READONLY combined with a SEC_ flag
    // becomes PAGE_READONLY.
    const DWORD protect = flProtect & 0xFF;  // the SEC_* bits above are accepted
    if (protect != PAGE_READONLY && protect != PAGE_READWRITE && protect != PAGE_WRITECOPY)
        return FailNull(ERROR_INVALID_PARAMETER);
    // A high value of 1 and a low value of 0 give a maximum size of 4 GiB.
    const uint64_t requested = (static_cast<uint64_t>(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
    auto m = std::make_shared<MappingObject>();
    m->protect = protect;

    if (hFile == INVALID_HANDLE_VALUE) {
        // Memory not backed by a file: the size must be given.
        if (requested == 0) return FailNull(ERROR_INVALID_PARAMETER);
        // A memfd is an anonymous file. ftruncate gives it the requested size, and its pages read
        // as zeros.
        m->fd = ::memfd_create("vx-mapping", MFD_CLOEXEC);
        if (m->fd < 0) return FailNull(vx::ErrnoToWin(errno));
        if (::ftruncate(m->fd, static_cast<off_t>(requested)) != 0) return FailNull(ERROR_NOT_ENOUGH_MEMORY);
        m->size = requested;
    } else {
        auto f = vx::LookupFile(hFile);
        // LookupFile has already set ERROR_INVALID_HANDLE.
        if (!f) return nullptr;
        if (f->isDirectory || !f->canRead) return FailNull(ERROR_ACCESS_DENIED);
        // PAGE_WRITECOPY needs only read access, since its writes stay private.
        if (protect == PAGE_READWRITE && !f->canWrite) return FailNull(ERROR_ACCESS_DENIED);
        struct stat st;
        if (::fstat(f->fd, &st) != 0) return FailNull(vx::ErrnoToWin(errno));
        const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
        // A zero size means the whole file as it is now.
        if (requested == 0) {
            if (fileSize == 0) return FailNull(ERROR_FILE_INVALID);  // an empty file cannot be mapped
            m->size = fileSize;
        } else {
            if (requested > fileSize) {
                // Only a writable mapping may grow the file.
                if (protect != PAGE_READWRITE) return FailNull(ERROR_NOT_ENOUGH_MEMORY);
                if (::ftruncate(f->fd, static_cast<off_t>(requested)) != 0) return FailNull(vx::ErrnoToWin(errno));
            }
            m->size = requested;
        }
        // The duplicate keeps the mapping usable after the file handle is closed.
        m->fd = ::fcntl(f->fd, F_DUPFD_CLOEXEC, 0);
        if (m->fd < 0) return FailNull(vx::ErrnoToWin(errno));
    }
    HANDLE h = vx::NewHandle(std::move(m));
    vx::SetError(NO_ERROR);
    return h;
}

WINBASEAPI LPVOID WINAPI MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                                       DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap) {
    auto m = vx::Lookup<MappingObject>(hFileMappingObject);
    if (!m) return FailNull(ERROR_INVALID_HANDLE);
    const uint64_t offset = (static_cast<uint64_t>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
    if (offset % kAllocationGranularity) return FailNull(ERROR_MAPPED_ALIGNMENT);
    // The offset must lie inside the mapping.
    if (offset >= m->size) return FailNull(ERROR_ACCESS_DENIED);
    // A zero count maps the rest: with a size of 0x30000 and an offset of 0x10000, the view is
    // 0x20000 bytes long.
    uint64_t length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : m->size - offset;
    if (length > m->size - offset) return FailNull(ERROR_ACCESS_DENIED);

    int prot = PROT_READ;
    int flags = MAP_SHARED;
    // Only the exact value FILE_MAP_COPY gives private copy-on-write pages, whose writes never
    // reach the file.
    if (dwDesiredAccess == FILE_MAP_COPY) {
        prot |= PROT_WRITE;  // private copy-on-write pages
        flags = MAP_PRIVATE;
    } else if (dwDesiredAccess & FILE_MAP_WRITE) {
        // A PAGE_READONLY or PAGE_WRITECOPY mapping refuses write views.
        if (m->protect != PAGE_READWRITE) return FailNull(ERROR_ACCESS_DENIED);
        prot |= PROT_WRITE;
    } else if (!(dwDesiredAccess & FILE_MAP_READ)) {
        return FailNull(ERROR_INVALID_PARAMETER);
    }
    // Every view is readable, and it is shared with the file unless it is a copy view.
    void* p = ::mmap(nullptr, static_cast<size_t>(length), prot, flags, m->fd, static_cast<off_t>(offset));
    if (p == MAP_FAILED) return FailNull(errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : vx::ErrnoToWin(errno));
    std::lock_guard<std::mutex> g(g_viewLock);
    g_views[reinterpret_cast<uintptr_t>(p)] = static_cast<size_t>(length);
    return p;
}

WINBASEAPI BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress) {
    size_t length;
    {
        std::lock_guard<std::mutex> g(g_viewLock);
        // Only the exact base address returned by MapViewOfFile is accepted; an address inside a
        // view is not.
        auto it = g_views.find(reinterpret_cast<uintptr_t>(lpBaseAddress));
        if (it == g_views.end()) {
            vx::SetError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        length = it->second;
        // The entry is removed under the lock, and munmap runs after the lock is released.
        g_views.erase(it);
    }
    ::munmap(const_cast<void*>(lpBaseAddress), length);
    return TRUE;
}
