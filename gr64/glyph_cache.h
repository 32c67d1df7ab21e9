// The glyph download cache: which glyphs the printer already holds from this
// page, so that a later string names them instead of sending their bits
// again. An entry matches on font id, cache generation, character and text
// kind; the generation changes whenever the cache is emptied, so a glyph
// downloaded under an earlier generation is never named again.
#pragma once

#include <cstdint>

#include "gr64/pdev.h"
#include "platform/win32.h"

namespace corvel {

// One glyph the printer holds; a block of the device instance's pool, linked
// into its bucket's chain.
struct GlyphCacheEntry {
    uint32_t fontId;         // the font object's iUniq
    uint16_t generation;     // the cache generation it was downloaded under
    uint16_t character;      // the string's pwszOrg unit: a Unicode character or a glyph index
    GlyphCacheEntry* next;   // the next entry of the same bucket
    uint8_t textKind;        // kGlyphTextUnicode or kGlyphTextIndex
};

// GlyphCacheEntry::textKind (the font selection's text kind).
constexpr uint8_t kGlyphTextUnicode = 2;
constexpr uint8_t kGlyphTextIndex = 3;

// The bucket of a glyph: (font id + generation + character) & 0x3FF. A plain
// sum, so that a lookup is one short chain walk.
uint32_t GlyphCacheHash(uint32_t fontId, uint16_t generation, uint16_t character);
// TRUE when BUCKET's chain holds an entry matching all four values; FALSE
// for a bucket of kGlyphCacheBuckets or more.
BOOL FindGlyphCacheEntry(DevicePdev* pdev, uint32_t bucket, uint32_t fontId, uint16_t generation, uint16_t character,
                         uint8_t textKind);
// A new entry from the pool, linked into BUCKET's chain (the entries already
// there stay); null for a bucket of kGlyphCacheBuckets or more, or when the
// pool cannot give the block.
GlyphCacheEntry* AddGlyphCacheEntry(DevicePdev* pdev, uint32_t bucket, uint32_t fontId, uint16_t generation,
                                    uint16_t character, uint8_t textKind);
// Returns every entry to the pool, empties every bucket and moves the cache
// generation on by one (wrapping at 16 bits). Always TRUE.
BOOL ClearGlyphCache(DevicePdev* pdev);

}  // namespace corvel
