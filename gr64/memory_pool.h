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

}  // namespace corvel
