// The device instance's memory pool: a head word that links the blocks, each
// an 8-byte link followed by the caller's bytes, newest first.
#include "gr64/memory_pool.h"

#include <cstdint>

#include "platform/win32.h"

namespace corvel {

struct MemoryPool {
    MemoryPool* next;  // the head's link is the newest block
};
static_assert(sizeof(MemoryPool) == 8);

namespace {

MemoryPool* NewBlock(size_t bytes) {
    if (bytes > SIZE_MAX - sizeof(MemoryPool)) return nullptr;
    return static_cast<MemoryPool*>(GlobalAlloc(GMEM_FIXED, sizeof(MemoryPool) + bytes));
}

}  // namespace

MemoryPool* CreateMemoryPool() {
    MemoryPool* head = NewBlock(0);
    if (head) head->next = nullptr;
    return head;
}

void* PoolAlloc(MemoryPool* pool, size_t bytes) {
    if (!pool) return nullptr;
    MemoryPool* block = NewBlock(bytes);
    if (!block) return nullptr;
    block->next = pool->next;
    pool->next = block;
    return block + 1;
}

void PoolFree(MemoryPool* pool, void* data) {
    if (!pool || !data) return;
    for (MemoryPool* prev = pool; prev->next; prev = prev->next) {
        MemoryPool* block = prev->next;
        if (static_cast<void*>(block + 1) != data) continue;
        prev->next = block->next;
        GlobalFree(block);
        return;
    }
}

void DestroyMemoryPool(MemoryPool* pool) {
    while (pool) {
        MemoryPool* next = pool->next;
        GlobalFree(pool);
        pool = next;
    }
}

}  // namespace corvel
