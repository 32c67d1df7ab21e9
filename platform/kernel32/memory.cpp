// Memory blocks: GlobalAlloc, LocalAlloc and the process heap.
//
// All three hand out plain fixed blocks from one table of live blocks, so a
// handle or pointer from a caller is checked before it is used: a block that
// was never allocated here, or was already freed, gets ERROR_INVALID_HANDLE
// (or a FALSE/NULL answer) instead of corrupting memory. A "moveable" block's
// handle is its address; its lock count is kept for GlobalUnlock's answer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "../include/kernel32_memory.h"
#include "../include/kernel32_system.h"
#include "../machine/internal.h"

namespace {

struct Block {
    size_t size = 0;
    bool moveable = false;
    UINT lockCount = 0;
};

struct Table {
    std::mutex lock;
    std::unordered_map<void*, Block> blocks;
};

Table& Blocks() {
    static Table* table = new Table;  // never destroyed: blocks may be freed during exit
    return *table;
}

void* NewBlock(size_t size, bool zero, bool moveable) {
    // malloc(0) may answer null; a zero-size block is still a live block.
    // A cleared block comes from calloc, which skips clearing pages the
    // system hands over cleared (the large blocks of a context open).
    void* p = zero ? std::calloc(size ? size : 1, 1) : std::malloc(size ? size : 1);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Table& t = Blocks();
    std::lock_guard<std::mutex> g(t.lock);
    t.blocks[p] = Block{size, moveable, 0};
    return p;
}

bool FreeBlock(void* p) {
    Table& t = Blocks();
    {
        std::lock_guard<std::mutex> g(t.lock);
        auto it = t.blocks.find(p);
        if (it == t.blocks.end()) return false;
        t.blocks.erase(it);
    }
    std::free(p);
    return true;
}

// Size of a live block, or false.
bool BlockInfo(const void* p, Block* out) {
    Table& t = Blocks();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.blocks.find(const_cast<void*>(p));
    if (it == t.blocks.end()) return false;
    if (out) *out = it->second;
    return true;
}

// Resizes a live block (it may move); new bytes are cleared when asked.
void* ResizeBlock(void* p, size_t size, bool zero, bool inPlaceOnly) {
    Table& t = Blocks();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.blocks.find(p);
    if (it == t.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    Block info = it->second;
    if (inPlaceOnly && size > info.size) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* q = inPlaceOnly ? p : std::realloc(p, size ? size : 1);
    if (!q) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (zero && size > info.size) std::memset(static_cast<char*>(q) + info.size, 0, size - info.size);
    t.blocks.erase(it);
    info.size = size;
    t.blocks[q] = info;
    return q;
}

void* LockBlock(void* h) {
    Table& t = Blocks();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.blocks.find(h);
    if (it == t.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (it->second.moveable) ++it->second.lockCount;
    return h;
}

BOOL UnlockBlock(void* h) {
    Table& t = Blocks();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.blocks.find(h);
    if (it == t.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!it->second.moveable) return TRUE;  // a fixed block is never locked
    if (it->second.lockCount == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    if (--it->second.lockCount == 0) {
        SetLastError(NO_ERROR);
        return FALSE;
    }
    return TRUE;
}

int g_processHeap;  // its address is the process heap's handle

}  // namespace

// ---- global and local memory -----------------------------------------------------

WINBASEAPI HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
    return NewBlock(dwBytes, (uFlags & GMEM_ZEROINIT) != 0, (uFlags & GMEM_MOVEABLE) != 0);
}

WINBASEAPI HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
    if (uFlags & GMEM_MODIFY) {
        // Only the block's attributes change; here that is the moveable flag.
        Table& t = Blocks();
        std::lock_guard<std::mutex> g(t.lock);
        auto it = t.blocks.find(hMem);
        if (it == t.blocks.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        if (uFlags & GMEM_MOVEABLE) it->second.moveable = true;
        return hMem;
    }
    return ResizeBlock(hMem, dwBytes, (uFlags & GMEM_ZEROINIT) != 0, false);
}

WINBASEAPI HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) {
    if (!hMem) return nullptr;
    if (FreeBlock(hMem)) return nullptr;
    SetLastError(ERROR_INVALID_HANDLE);
    return hMem;
}

WINBASEAPI LPVOID WINAPI GlobalLock(HGLOBAL hMem) { return LockBlock(hMem); }

WINBASEAPI BOOL WINAPI GlobalUnlock(HGLOBAL hMem) { return UnlockBlock(hMem); }

WINBASEAPI SIZE_T WINAPI GlobalSize(HGLOBAL hMem) {
    Block b;
    if (!BlockInfo(hMem, &b)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return b.size;
}

WINBASEAPI UINT WINAPI GlobalFlags(HGLOBAL hMem) {
    Block b;
    if (!BlockInfo(hMem, &b)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0x8000;  // GMEM_INVALID_HANDLE
    }
    return b.lockCount & 0xFF;
}

WINBASEAPI HGLOBAL WINAPI GlobalHandle(LPCVOID pMem) {
    if (!BlockInfo(pMem, nullptr)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<LPVOID>(pMem);
}

WINBASEAPI HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes) {
    return NewBlock(uBytes, (uFlags & LMEM_ZEROINIT) != 0, (uFlags & LMEM_MOVEABLE) != 0);
}

WINBASEAPI HLOCAL WINAPI LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags) {
    return GlobalReAlloc(hMem, uBytes, uFlags);
}

WINBASEAPI HLOCAL WINAPI LocalFree(HLOCAL hMem) { return GlobalFree(hMem); }
WINBASEAPI LPVOID WINAPI LocalLock(HLOCAL hMem) { return LockBlock(hMem); }
WINBASEAPI BOOL WINAPI LocalUnlock(HLOCAL hMem) { return UnlockBlock(hMem); }
WINBASEAPI SIZE_T WINAPI LocalSize(HLOCAL hMem) { return GlobalSize(hMem); }

// ---- the process heap --------------------------------------------------------------

WINBASEAPI HANDLE WINAPI GetProcessHeap(void) { return &g_processHeap; }

WINBASEAPI LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes) {
    if (hHeap != &g_processHeap) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return NewBlock(dwBytes, (dwFlags & HEAP_ZERO_MEMORY) != 0, false);
}

WINBASEAPI LPVOID WINAPI HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes) {
    if (hHeap != &g_processHeap) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return ResizeBlock(lpMem, dwBytes, (dwFlags & HEAP_ZERO_MEMORY) != 0, (dwFlags & HEAP_REALLOC_IN_PLACE_ONLY) != 0);
}

WINBASEAPI BOOL WINAPI HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem) {
    (void)dwFlags;
    if (hHeap != &g_processHeap) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!lpMem) return TRUE;
    if (FreeBlock(lpMem)) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

WINBASEAPI SIZE_T WINAPI HeapSize(HANDLE hHeap, DWORD dwFlags, LPCVOID lpMem) {
    (void)dwFlags;
    Block b;
    if (hHeap != &g_processHeap || !BlockInfo(lpMem, &b)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return static_cast<SIZE_T>(-1);
    }
    return b.size;
}

// ---- VirtualQuery ---------------------------------------------------------------------------
// The process's mappings as the system lists them (/proc/self/maps): a
// mapped range is committed memory with the protection of its permissions;
// an address between mappings lies in a free region up to the next mapping.

namespace {

constexpr uintptr_t kPageSize = 4096;
constexpr uintptr_t kUserLimit = uintptr_t(1) << 47;

DWORD ProtectionOf(const char* perms) {
    const bool r = perms[0] == 'r', w = perms[1] == 'w', x = perms[2] == 'x';
    if (x) return w ? PAGE_EXECUTE_READWRITE : r ? PAGE_EXECUTE_READ : PAGE_EXECUTE;
    if (w) return PAGE_READWRITE;
    return r ? PAGE_READONLY : PAGE_NOACCESS;
}

}  // namespace

SIZE_T WINAPI VirtualQuery(LPCVOID lpAddress, PMEMORY_BASIC_INFORMATION lpBuffer, SIZE_T dwLength) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(lpAddress) & ~(kPageSize - 1);
    if (!lpBuffer || dwLength < sizeof(MEMORY_BASIC_INFORMATION) || at >= kUserLimit) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::memset(lpBuffer, 0, sizeof(MEMORY_BASIC_INFORMATION));
    FILE* maps = std::fopen("/proc/self/maps", "r");
    uintptr_t freeEnd = kUserLimit;
    bool found = false;
    if (maps) {
        char line[512];
        while (std::fgets(line, sizeof line, maps)) {
            unsigned long long start = 0, end = 0;
            char perms[8] = {};
            if (std::sscanf(line, "%llx-%llx %7s", &start, &end, perms) != 3) continue;
            if (at >= start && at < end) {
                lpBuffer->BaseAddress = reinterpret_cast<PVOID>(at);
                lpBuffer->AllocationBase = reinterpret_cast<PVOID>(uintptr_t(start));
                lpBuffer->Protect = lpBuffer->AllocationProtect = ProtectionOf(perms);
                lpBuffer->RegionSize = SIZE_T(end - at);
                lpBuffer->State = MEM_COMMIT;
                lpBuffer->Type = MEM_PRIVATE;
                found = true;
                break;
            }
            if (start > at && start < freeEnd) freeEnd = uintptr_t(start);
        }
        std::fclose(maps);
    }
    if (!found) {
        lpBuffer->BaseAddress = reinterpret_cast<PVOID>(at);
        lpBuffer->RegionSize = SIZE_T(freeEnd - at);
        lpBuffer->State = MEM_FREE;
        lpBuffer->Protect = PAGE_NOACCESS;
    }
    return sizeof(MEMORY_BASIC_INFORMATION);
}
