// The device instance's memory pool: blocks come and go in any order, a
// pointer the pool did not hand out is ignored, destroying frees the rest.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "gr64/memory_pool.h"

namespace {

using namespace corvel;

TEST(MemoryPool, BlocksStayApartAndGoInAnyOrder) {
    MemoryPool* pool = CreateMemoryPool();
    ASSERT_NE(pool, nullptr);
    auto* a = static_cast<unsigned char*>(PoolAlloc(pool, 100));
    auto* b = static_cast<unsigned char*>(PoolAlloc(pool, 1));
    auto* c = static_cast<unsigned char*>(PoolAlloc(pool, 4096));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 8, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % 8, 0u);
    std::memset(a, 0xA1, 100);
    *b = 0xB2;
    std::memset(c, 0xC3, 4096);
    PoolFree(pool, b);  // the middle one
    EXPECT_EQ(a[99], 0xA1);
    EXPECT_EQ(c[0], 0xC3);
    EXPECT_EQ(c[4095], 0xC3);

    unsigned char foreign[16];
    PoolFree(pool, foreign);  // not the pool's: ignored
    PoolFree(pool, a + 1);    // inside a block, not its start: ignored
    PoolFree(pool, nullptr);
    EXPECT_EQ(a[1], 0xA1);
    PoolFree(pool, c);  // the newest
    PoolFree(pool, c);  // twice: no longer in the pool, ignored
    auto* d = static_cast<unsigned char*>(PoolAlloc(pool, 0));
    EXPECT_NE(d, nullptr);
    DestroyMemoryPool(pool);  // a and d go with it (the leak check of the sanitizer run watches)
}

TEST(MemoryPool, RefusesWhatCannotBeHad) {
    MemoryPool* pool = CreateMemoryPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(PoolAlloc(pool, SIZE_MAX), nullptr);
    EXPECT_EQ(PoolAlloc(pool, SIZE_MAX - 4), nullptr);
    EXPECT_EQ(PoolAlloc(nullptr, 8), nullptr);
    PoolFree(nullptr, pool);
    DestroyMemoryPool(pool);
    DestroyMemoryPool(nullptr);
}

}  // namespace
