// Memory blocks: GlobalAlloc, LocalAlloc and the process heap; regions of
// pages: VirtualAlloc, VirtualFree and VirtualQuery.
//
// All three hand out plain fixed blocks from one table of live blocks, so a
// handle or pointer from a caller is checked before it is used: a block that
// was never allocated here, or was already freed, gets ERROR_INVALID_HANDLE
// (or a FALSE/NULL answer) instead of corrupting memory. A "moveable" block's
// handle is its address; its lock count is kept for GlobalUnlock's answer.
#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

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

// ---- VirtualAlloc and VirtualFree ------------------------------------------------------------
// A region is one anonymous mapping: reserved pages carry no access and no
// memory behind them (PROT_NONE, MAP_NORESERVE); committing a page gives it
// its protection, decommitting takes the memory back (MADV_DONTNEED), so a
// page committed again reads zero. The regions are kept by base address,
// each with the protection of every page (0 while the page is reserved).

namespace {

constexpr uintptr_t kPageSize = 4096;
constexpr uintptr_t kUserLimit = uintptr_t(1) << 47;
constexpr uintptr_t kGranularity = 65536;

struct Region {
    size_t size = 0;
    DWORD allocationProtect = 0;
    std::vector<DWORD> pages;  // per page: its protection when committed, else 0
};

struct Regions {
    std::mutex lock;
    std::map<uintptr_t, Region> byBase;
    // The region holding [at, at + bytes), or null.
    Region* Holding(uintptr_t at, uintptr_t bytes, uintptr_t* base) {
        auto it = byBase.upper_bound(at);
        if (it == byBase.begin()) return nullptr;
        --it;
        if (at + bytes > it->first + it->second.size) return nullptr;
        *base = it->first;
        return &it->second;
    }
};

Regions& VirtualRegions() {
    static Regions* regions = new Regions;  // never destroyed: pages may be freed during exit
    return *regions;
}

// The mmap protection of a page protection VirtualAlloc accepts; false for
// any other.
bool SystemProtection(DWORD protect, int* prot) {
    switch (protect) {
    case PAGE_NOACCESS: *prot = PROT_NONE; return true;
    case PAGE_READONLY: *prot = PROT_READ; return true;
    case PAGE_READWRITE: *prot = PROT_READ | PROT_WRITE; return true;
    case PAGE_EXECUTE: *prot = PROT_EXEC; return true;
    case PAGE_EXECUTE_READ: *prot = PROT_READ | PROT_EXEC; return true;
    case PAGE_EXECUTE_READWRITE: *prot = PROT_READ | PROT_WRITE | PROT_EXEC; return true;
    default: return false;
    }
}

LPVOID FailAlloc(DWORD error) {
    SetLastError(error);
    return nullptr;
}

// A new reservation of size bytes at base (0: anywhere), 64 KB aligned.
void* ReserveRange(uintptr_t base, size_t size, DWORD* error) {
    const int flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
    if (base) {
        void* p = mmap(reinterpret_cast<void*>(base), size, PROT_NONE, flags | MAP_FIXED_NOREPLACE, -1, 0);
        if (p == MAP_FAILED) {
            *error = errno == EEXIST ? ERROR_INVALID_ADDRESS : ERROR_NOT_ENOUGH_MEMORY;
            return nullptr;
        }
        if (reinterpret_cast<uintptr_t>(p) != base) {
            // A system that takes the address as a hint only placed it elsewhere.
            munmap(p, size);
            *error = ERROR_INVALID_ADDRESS;
            return nullptr;
        }
        return p;
    }
    // Anywhere: a larger mapping trimmed to a 64 KB boundary.
    const size_t span = size + kGranularity;
    void* p = mmap(nullptr, span, PROT_NONE, flags, -1, 0);
    if (p == MAP_FAILED) {
        *error = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(p);
    const uintptr_t aligned = (start + kGranularity - 1) & ~(kGranularity - 1);
    if (aligned > start) munmap(p, aligned - start);
    const uintptr_t end = start + span, used = aligned + size;
    if (end > used) munmap(reinterpret_cast<void*>(used), end - used);
    return reinterpret_cast<void*>(aligned);
}

// Commits the pages [at, at + bytes) of a region with the protection.
bool CommitPages(uintptr_t base, Region* r, uintptr_t at, uintptr_t bytes, DWORD protect, int prot) {
    for (uintptr_t page = at; page < at + bytes; page += kPageSize) {
        DWORD& state = r->pages[(page - base) / kPageSize];
        if (state) continue;  // committed pages keep their protection
        if (mprotect(reinterpret_cast<void*>(page), kPageSize, prot) != 0) return false;
        state = protect;
    }
    return true;
}

}  // namespace

WINBASEAPI LPVOID WINAPI VirtualAlloc(LPVOID lpAddress, SIZE_T dwSize, DWORD flAllocationType, DWORD flProtect) {
    int prot = 0;
    const DWORD kind = flAllocationType & ~DWORD(MEM_TOP_DOWN);
    if (dwSize == 0 || !SystemProtection(flProtect, &prot) || (kind & (MEM_COMMIT | MEM_RESERVE)) == 0 ||
        (kind & ~DWORD(MEM_COMMIT | MEM_RESERVE)) != 0)
        return FailAlloc(ERROR_INVALID_PARAMETER);
    const uintptr_t address = reinterpret_cast<uintptr_t>(lpAddress);
    if (address >= kUserLimit || dwSize >= kUserLimit - address) return FailAlloc(ERROR_INVALID_PARAMETER);
    const bool reserve = (kind & MEM_RESERVE) || !lpAddress;
    const bool commit = (kind & MEM_COMMIT) != 0;
    Regions& regions = VirtualRegions();
    std::lock_guard<std::mutex> g(regions.lock);
    if (!reserve) {
        // Commit within a reservation: the pages holding the range.
        const uintptr_t first = address & ~(kPageSize - 1);
        const uintptr_t bytes = ((address + dwSize + kPageSize - 1) & ~(kPageSize - 1)) - first;
        uintptr_t base = 0;
        Region* r = regions.Holding(first, bytes, &base);
        if (!r) return FailAlloc(ERROR_INVALID_ADDRESS);
        if (!CommitPages(base, r, first, bytes, flProtect, prot)) return FailAlloc(ERROR_NOT_ENOUGH_MEMORY);
        return reinterpret_cast<LPVOID>(first);
    }
    const uintptr_t first = address & ~(kGranularity - 1);
    const uintptr_t last = address ? address + dwSize : dwSize;
    const size_t size = size_t(((last + kPageSize - 1) & ~(kPageSize - 1)) - first);
    DWORD error = 0;
    void* p = ReserveRange(first, size, &error);
    if (!p) return FailAlloc(error);
    const uintptr_t base = reinterpret_cast<uintptr_t>(p);
    Region& r = regions.byBase[base];
    r.size = size;
    r.allocationProtect = flProtect;
    r.pages.assign(size / kPageSize, 0);
    if (commit && !CommitPages(base, &r, base, size, flProtect, prot)) {
        munmap(p, size);
        regions.byBase.erase(base);
        return FailAlloc(ERROR_NOT_ENOUGH_MEMORY);
    }
    return p;
}

WINBASEAPI BOOL WINAPI VirtualFree(LPVOID lpAddress, SIZE_T dwSize, DWORD dwFreeType) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(lpAddress);
    Regions& regions = VirtualRegions();
    std::lock_guard<std::mutex> g(regions.lock);
    if (dwFreeType == MEM_RELEASE) {
        if (dwSize != 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const auto it = regions.byBase.find(address);
        if (it == regions.byBase.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        munmap(lpAddress, it->second.size);
        regions.byBase.erase(it);
        return TRUE;
    }
    if (dwFreeType != MEM_DECOMMIT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    uintptr_t first = address & ~(kPageSize - 1), bytes = 0, base = 0;
    Region* r = nullptr;
    if (dwSize == 0) {
        // The whole region, asked for at its base.
        const auto it = regions.byBase.find(address);
        if (it != regions.byBase.end()) {
            base = it->first;
            r = &it->second;
            bytes = r->size;
        }
    } else if (address < kUserLimit && dwSize < kUserLimit - address) {
        bytes = ((address + dwSize + kPageSize - 1) & ~(kPageSize - 1)) - first;
        r = regions.Holding(first, bytes, &base);
    }
    if (!r) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    for (uintptr_t page = first; page < first + bytes; page += kPageSize) {
        DWORD& state = r->pages[(page - base) / kPageSize];
        if (!state) continue;
        madvise(reinterpret_cast<void*>(page), kPageSize, MADV_DONTNEED);
        mprotect(reinterpret_cast<void*>(page), kPageSize, PROT_NONE);
        state = 0;
    }
    return TRUE;
}

// ---- VirtualQuery ---------------------------------------------------------------------------
// A region of VirtualAlloc answers with its reserved and committed pages. Any
// other address answers from the process's mappings as the system lists them
// (/proc/self/maps): a mapped range is committed memory with the protection
// of its permissions; an address between mappings lies in a free region up
// to the next mapping.

namespace {

DWORD ProtectionOf(const char* perms) {
    const bool r = perms[0] == 'r', w = perms[1] == 'w', x = perms[2] == 'x';
    if (x) return w ? PAGE_EXECUTE_READWRITE : r ? PAGE_EXECUTE_READ : PAGE_EXECUTE;
    if (w) return PAGE_READWRITE;
    return r ? PAGE_READONLY : PAGE_NOACCESS;
}

// The run of pages from at with the same state in a region of VirtualAlloc;
// false when at lies in none.
bool QueryRegion(uintptr_t at, PMEMORY_BASIC_INFORMATION info) {
    Regions& regions = VirtualRegions();
    std::lock_guard<std::mutex> g(regions.lock);
    uintptr_t base = 0;
    const Region* r = regions.Holding(at, kPageSize, &base);
    if (!r) return false;
    size_t index = (at - base) / kPageSize;
    const DWORD state = r->pages[index];
    size_t run = 0;
    while (index + run < r->pages.size() && r->pages[index + run] == state) ++run;
    info->BaseAddress = reinterpret_cast<PVOID>(at);
    info->AllocationBase = reinterpret_cast<PVOID>(base);
    info->AllocationProtect = r->allocationProtect;
    info->RegionSize = SIZE_T(run * kPageSize);
    info->State = state ? MEM_COMMIT : MEM_RESERVE;
    info->Protect = state;
    info->Type = MEM_PRIVATE;
    return true;
}

}  // namespace

SIZE_T WINAPI VirtualQuery(LPCVOID lpAddress, PMEMORY_BASIC_INFORMATION lpBuffer, SIZE_T dwLength) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(lpAddress) & ~(kPageSize - 1);
    if (!lpBuffer || dwLength < sizeof(MEMORY_BASIC_INFORMATION) || at >= kUserLimit) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::memset(lpBuffer, 0, sizeof(MEMORY_BASIC_INFORMATION));
    if (QueryRegion(at, lpBuffer)) return sizeof(MEMORY_BASIC_INFORMATION);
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
