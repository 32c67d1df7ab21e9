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
#include <cstdint>

#include "../include/kernel32_memory.h"
#include "../include/kernel32_system.h"
#include "../machine/internal.h"

namespace {

struct Block {
    size_t size = 0;
    bool moveable = false;
    UINT lockCount = 0;
};

// The live blocks: an open-addressed table keyed by address (linear probing,
// entries moved back on erase so no tombstones pile up), kept at most half
// full. Inserting or erasing allocates nothing, so a caller that makes and
// frees many small blocks (a model compile makes tens of thousands) pays a
// probe or two per call instead of a node allocation.
struct Slot {
    void* key = nullptr;  // null: empty
    Block block;
};

struct Table {
    std::mutex lock;
    Slot* slots = nullptr;
    size_t mask = 0;  // capacity - 1 (a power of two), 0 before the first insert
    size_t count = 0;

    static size_t Home(const void* p, size_t mask) {
        // Blocks are 16-byte aligned and the allocator hands them out close
        // together: the address in 16-byte units keeps neighbours in
        // neighbouring slots, so a run of allocations touches few cache lines.
        return size_t(reinterpret_cast<uintptr_t>(p) >> 4) & mask;
    }
    Slot* Find(const void* p) {
        if (!mask || !p) return nullptr;
        for (size_t i = Home(p, mask);; i = (i + 1) & mask) {
            if (slots[i].key == p) return &slots[i];
            if (!slots[i].key) return nullptr;
        }
    }
    bool Grow() {
        const size_t capacity = mask ? (mask + 1) * 2 : 1024;
        Slot* fresh = static_cast<Slot*>(std::calloc(capacity, sizeof(Slot)));
        if (!fresh) return false;
        for (size_t i = 0; mask && i <= mask; ++i) {
            if (!slots[i].key) continue;
            size_t j = Home(slots[i].key, capacity - 1);
            while (fresh[j].key) j = (j + 1) & (capacity - 1);
            fresh[j] = slots[i];
        }
        std::free(slots);
        slots = fresh;
        mask = capacity - 1;
        return true;
    }
    bool Insert(void* p, const Block& b) {
        if ((count + 1) * 2 > (mask ? mask + 1 : 0) && !Grow()) return false;
        size_t i = Home(p, mask);
        while (slots[i].key && slots[i].key != p) i = (i + 1) & mask;
        if (!slots[i].key) ++count;
        slots[i].key = p;
        slots[i].block = b;
        return true;
    }
    void Erase(Slot* at) {
        size_t hole = size_t(at - slots);
        // Move later entries of the run back into the hole when their home
        // does not lie (cyclically) between the hole and where they are.
        for (size_t i = (hole + 1) & mask; slots[i].key; i = (i + 1) & mask) {
            const size_t home = Home(slots[i].key, mask);
            const bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
            if (stays) continue;
            slots[hole] = slots[i];
            hole = i;
        }
        slots[hole] = Slot{};
        --count;
    }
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
    if (!t.Insert(p, Block{size, moveable, 0})) {
        std::free(p);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return p;
}

bool FreeBlock(void* p) {
    Table& t = Blocks();
    {
        std::lock_guard<std::mutex> g(t.lock);
        Slot* at = t.Find(p);
        if (!at) return false;
        t.Erase(at);
    }
    std::free(p);
    return true;
}

// Size of a live block, or false.
bool BlockInfo(const void* p, Block* out) {
    Table& t = Blocks();
    std::lock_guard<std::mutex> g(t.lock);
    const Slot* at = t.Find(p);
    if (!at) return false;
    if (out) *out = at->block;
    return true;
}

// Resizes a live block (it may move); new bytes are cleared when asked.
void* ResizeBlock(void* p, size_t size, bool zero, bool inPlaceOnly) {
    Table& t = Blocks();
    std::lock_guard<std::mutex> g(t.lock);
    Slot* at = t.Find(p);
    if (!at) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    Block info = at->block;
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
    info.size = size;
    if (q == p) {
        at->block = info;
        return q;
    }
    t.Erase(at);
    // The table is at most half full and one entry just left it: the insert
    // needs no growth, so it cannot fail.
    t.Insert(q, info);
    return q;
}

void* LockBlock(void* h) {
    Table& t = Blocks();
    std::lock_guard<std::mutex> g(t.lock);
    Slot* at = t.Find(h);
    if (!at) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (at->block.moveable) ++at->block.lockCount;
    return h;
}

BOOL UnlockBlock(void* h) {
    Table& t = Blocks();
    std::lock_guard<std::mutex> g(t.lock);
    Slot* at = t.Find(h);
    if (!at) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!at->block.moveable) return TRUE;  // a fixed block is never locked
    if (at->block.lockCount == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    if (--at->block.lockCount == 0) {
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
        Slot* at = t.Find(hMem);
        if (!at) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        if (uFlags & GMEM_MOVEABLE) at->block.moveable = true;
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
