// The glyph download cache: 1,024 chains of pool blocks in the device instance.
#include "gr64/glyph_cache.h"

#include "gr64/memory_pool.h"

namespace corvel {

uint32_t GlyphCacheHash(uint32_t fontId, uint16_t generation, uint16_t character) {
    // Font 7, generation 1 and character 0x41 sum to 73, which is bucket 73; a sum of 0x400 wraps
    // to bucket 0.
    return (fontId + generation + character) & 0x3FF;
}

BOOL FindGlyphCacheEntry(DevicePdev* pdev, uint32_t bucket, uint32_t fontId, uint16_t generation, uint16_t character,
                         uint8_t textKind) {
    // Guards the index into glyphCache.
    if (bucket >= uint32_t(kGlyphCacheBuckets)) return FALSE;
    for (const GlyphCacheEntry* e = pdev->glyphCache[bucket]; e; e = e->next)
        if (e->fontId == fontId && e->generation == generation && e->character == character && e->textKind == textKind)
            return TRUE;
    return FALSE;
}

GlyphCacheEntry* AddGlyphCacheEntry(DevicePdev* pdev, uint32_t bucket, uint32_t fontId, uint16_t generation,
                                    uint16_t character, uint8_t textKind) {
    if (bucket >= uint32_t(kGlyphCacheBuckets)) return nullptr;
    auto* entry = static_cast<GlyphCacheEntry*>(PoolAlloc(pdev->pool, sizeof(GlyphCacheEntry)));
    if (!entry) return nullptr;
    entry->fontId = fontId;
    entry->generation = generation;
    entry->character = character;
    entry->textKind = textKind;
    // A new entry goes to the head of its chain, so lookups reach it first; adding the same glyph
    // twice leaves both entries in the chain.
    entry->next = pdev->glyphCache[bucket];
    pdev->glyphCache[bucket] = entry;
    return entry;
}

BOOL ClearGlyphCache(DevicePdev* pdev) {
    // A reference, so that freeing each entry also nulls the bucket's head and leaves every chain
    // empty.
    for (GlyphCacheEntry*& head : pdev->glyphCache) {
        while (head) {
            GlyphCacheEntry* next = head->next;
            PoolFree(pdev->pool, head);
            head = next;
        }
    }
    // The new generation changes every later hash and match, so glyphs sent under the old one are
    // never found as held; after 65,536 clears it returns to a value used before.
    pdev->glyphGeneration = uint16_t(pdev->glyphGeneration + 1);
    return TRUE;
}

}  // namespace corvel
