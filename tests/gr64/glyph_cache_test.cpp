// The glyph download cache: the bucket sum, chains that keep every glyph of a
// bucket, buckets out of range, emptying with a new generation, and a pool
// that refuses.
#include <gtest/gtest.h>

#include <cstdint>

#include "gr64/glyph_cache.h"
#include "gr64/memory_pool.h"
#include "gr64/pdev.h"

namespace {

using namespace corvel;

// Each test gets a new DevicePdev and a pool made for it in SetUp. TearDown destroys that pool
// before deleting the device. The tests expect every bucket of a new device to be empty, and they
// check this where they scan the whole table.
class GlyphCache : public ::testing::Test {
protected:
    void SetUp() override {
        pdev = new DevicePdev{};
        pdev->pool = CreateMemoryPool();
        // If the pool cannot be made, the test stops here, because every add needs a block from
        // this pool.
        ASSERT_NE(pdev->pool, nullptr);
    }
    void TearDown() override {
        DestroyMemoryPool(pdev->pool);
        delete pdev;
    }
    // Add and Find take the bucket from GlyphCacheHash of the same three values, so the entry's
    // key always matches its bucket. The tests that need some other bucket call the cache
    // functions directly.
    GlyphCacheEntry* Add(uint32_t font, uint16_t gen, uint16_t ch, uint8_t kind) {
        return AddGlyphCacheEntry(pdev, GlyphCacheHash(font, gen, ch), font, gen, ch, kind);
    }
    bool Find(uint32_t font, uint16_t gen, uint16_t ch, uint8_t kind) {
        // FindGlyphCacheEntry returns a BOOL-style value, which is compared with FALSE to give a
        // plain bool.
        return FindGlyphCacheEntry(pdev, GlyphCacheHash(font, gen, ch), font, gen, ch, kind) != FALSE;
    }
    // The pool's block behind an entry: its data follows an 8-byte link.
    static bool StillAllocated(const GlyphCacheEntry* e) {
        // GlobalHandle maps the start of the block back to its handle. The clearing test expects
        // null here once the pool has taken the block back.
        return GlobalHandle(reinterpret_cast<const char*>(e) - 8) != nullptr;
    }
    DevicePdev* pdev = nullptr;
};

// The bucket is (font + gen + ch) & 0x3FF. For example, 1000 + 20 + 5 = 1025 = 0x401 gives bucket
// 1, and 0x3FF + 0 + 1 = 0x400 gives bucket 0.
TEST_F(GlyphCache, TheBucketIsTheLowTenBitsOfTheSum) {
    struct Row {
        uint32_t font;
        uint16_t gen, ch;
        uint32_t bucket;
    } rows[] = {
        {0, 0, 0, 0},
        {1, 2, 3, 6},
        {0x3FF, 0, 1, 0},
        {1000, 20, 5, 1},
        {0xFFFFFFFF, 1, 0, 0},                 // the sum wraps at 32 bits
        {0x12345678, 0xFFFF, 0xFFFF, 0x276},   // 0x12365676
        {0, 0, 0x41, 0x41},
    };
    for (const Row& r : rows)
        EXPECT_EQ(GlyphCacheHash(r.font, r.gen, r.ch), r.bucket) << r.font << " " << r.gen << " " << r.ch;
}

TEST_F(GlyphCache, GlyphsOfOneBucketAreAllFound) {
    // 1 + 0 + 65 and 2 + 0 + 64 and 0 + 1 + 65: bucket 66 each.
    GlyphCacheEntry* a = Add(1, 0, 65, kGlyphTextUnicode);
    GlyphCacheEntry* b = Add(2, 0, 64, kGlyphTextUnicode);
    GlyphCacheEntry* c = Add(0, 1, 65, kGlyphTextIndex);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(GlyphCacheHash(2, 0, 64), 66u);
    EXPECT_EQ(GlyphCacheHash(0, 1, 65), 66u);
    EXPECT_TRUE(Find(1, 0, 65, kGlyphTextUnicode));
    EXPECT_TRUE(Find(2, 0, 64, kGlyphTextUnicode));
    EXPECT_TRUE(Find(0, 1, 65, kGlyphTextIndex));
    EXPECT_EQ(a->fontId, 1u);
    EXPECT_EQ(a->generation, 0);
    EXPECT_EQ(a->character, 65);
    EXPECT_EQ(a->textKind, kGlyphTextUnicode);
    // Each of the four values must match.
    EXPECT_FALSE(Find(1, 0, 65, kGlyphTextIndex)) << "text kind";
    // These are the same font, generation and character as a, but with the index kind and an
    // explicit bucket of 66.
    EXPECT_FALSE(FindGlyphCacheEntry(pdev, 66, 1, 0, 65, kGlyphTextIndex));
    // 3 + 0 + 63 is also 66, so this key is in the same bucket but matches no entry's font and
    // character.
    EXPECT_FALSE(FindGlyphCacheEntry(pdev, 66, 3, 0, 63, kGlyphTextUnicode)) << "font and character";
    EXPECT_FALSE(FindGlyphCacheEntry(pdev, 66, 1, 1, 64, kGlyphTextUnicode)) << "generation";
    EXPECT_FALSE(FindGlyphCacheEntry(pdev, 67, 1, 0, 65, kGlyphTextUnicode)) << "another bucket";
    // Only bucket 66 holds anything, and its head is c, the last entry added. New entries
    // therefore go onto the front of the chain, and a and b stay reachable behind c.
    for (int i = 0; i < kGlyphCacheBuckets; ++i) EXPECT_EQ(pdev->glyphCache[i], i == 66 ? c : nullptr) << i;
}

// Buckets from 1024 up are refused by both add and find, even the value that would wrap to 0 if it
// were masked. Bucket 1023 still works.
TEST_F(GlyphCache, BucketsBeyondTheTableAreRefused) {
    for (uint32_t bucket : {1024u, 1025u, 0xFFFFFFFFu}) {
        EXPECT_EQ(AddGlyphCacheEntry(pdev, bucket, 1, 0, 1, kGlyphTextUnicode), nullptr) << bucket;
        EXPECT_FALSE(FindGlyphCacheEntry(pdev, bucket, 1, 0, 1, kGlyphTextUnicode)) << bucket;
    }
    ASSERT_NE(AddGlyphCacheEntry(pdev, 1023, 1, 0, 1, kGlyphTextUnicode), nullptr);
    EXPECT_TRUE(FindGlyphCacheEntry(pdev, 1023, 1, 0, 1, kGlyphTextUnicode));
}

TEST_F(GlyphCache, ClearingReturnsTheEntriesAndMovesTheGenerationOn) {
    // The entries below are made with generation 7 so that they match the device's generation
    // before the clear.
    pdev->glyphGeneration = 7;
    GlyphCacheEntry* entries[] = {Add(5, 7, 'a', 2), Add(5, 7, 'b', 2), Add(6, 7, 'a', 2), Add(4, 7, 'b', 2)};
    for (GlyphCacheEntry* e : entries) {
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(StillAllocated(e));
    }
    // Clearing returns true, frees every chained block and moves the generation from 7 to 8.
    EXPECT_TRUE(ClearGlyphCache(pdev));
    EXPECT_EQ(pdev->glyphGeneration, 8);
    for (GlyphCacheEntry* e : entries) EXPECT_FALSE(StillAllocated(e)) << "given back to the pool";
    // After the clear, no bucket may still point at a block that has been returned to the pool.
    for (int i = 0; i < kGlyphCacheBuckets; ++i) ASSERT_EQ(pdev->glyphCache[i], nullptr) << i;
    EXPECT_FALSE(Find(5, 7, 'a', 2));
    // An empty cache is cleared all the same, and the generation wraps.
    pdev->glyphGeneration = 0xFFFF;
    // Clearing an empty table still returns true and still moves the generation on. The 16-bit
    // generation wraps from 0xFFFF to 0.
    EXPECT_TRUE(ClearGlyphCache(pdev));
    EXPECT_EQ(pdev->glyphGeneration, 0);
}

TEST_F(GlyphCache, APoolThatRefusesAddsNothing) {
    // The pool is saved so it can be put back at the end.
    MemoryPool* pool = pdev->pool;
    pdev->pool = nullptr;  // the pool gives no block
    // Without a pool, the add returns null and leaves bucket 66 (1 + 0 + 65) untouched.
    EXPECT_EQ(Add(1, 0, 65, kGlyphTextUnicode), nullptr);
    EXPECT_EQ(pdev->glyphCache[66], nullptr);
    EXPECT_FALSE(Find(1, 0, 65, kGlyphTextUnicode));
    // The pool is put back so that TearDown destroys it rather than receiving a null pool.
    pdev->pool = pool;
}

}  // namespace
