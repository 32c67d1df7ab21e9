// A device instance's memory: every block of a job comes from its pool and
// goes when the pool is destroyed, whatever a failed path left behind.
// Blocks are not zero-filled.
#pragma once

#include <cstddef>

namespace corvel {

struct MemoryPool;

// The pool's head, or null when memory is short.
MemoryPool* CreateMemoryPool();
// BYTES bytes from the pool, or null.
void* PoolAlloc(MemoryPool* pool, size_t bytes);
// Gives back the block whose data starts at BLOCK; anything else is ignored.
void PoolFree(MemoryPool* pool, void* block);
// Frees every block, then the head.
void DestroyMemoryPool(MemoryPool* pool);

// A block of BYTES from POOL (none for 0 bytes) that goes back when the
// scope ends.
class PoolBlock {
public:
    PoolBlock(MemoryPool* pool, size_t bytes) : pool_(pool), p_(bytes ? PoolAlloc(pool, bytes) : nullptr) {}
    ~PoolBlock() {
        if (p_) PoolFree(pool_, p_);
    }
    PoolBlock(const PoolBlock&) = delete;
    PoolBlock& operator=(const PoolBlock&) = delete;
    template <typename T>
    T* As() const {
        return static_cast<T*>(p_);
    }
    explicit operator bool() const { return p_ != nullptr; }

private:
    MemoryPool* pool_;
    void* p_;
};

}  // namespace corvel
