// Text as glyph bitmaps (see glyph_download.h).
#include "gr64/glyph_download.h"

#include <cstdint>
#include <cstring>

#include "gr64/glyph_cache.h"
#include "gr64/glyph_compress.h"
#include "gr64/memory_pool.h"
#include "gr64/pdev.h"

namespace corvel {
namespace {

constexpr uint8_t kModeByName = 2;
constexpr uint8_t kModeDownload = 5;

// Glyph record flags: the characters are glyph indices (4) or Unicode (8);
// 0x40 once a glyph of the string was found in the cache.
constexpr uint8_t kGlyphFlagIndex = 0x04;
constexpr uint8_t kGlyphFlagUnicode = 0x08;
constexpr uint8_t kGlyphFlagCached = 0x40;

// Glyph bits encodings.
constexpr uint8_t kBitsRaw = 0;
constexpr uint8_t kBitsCompressed = 2;

// The faces the printer holds itself: Mincho and Gothic in code page 932
// and half-width katakana, each also in its vertical form behind 0x40.
constexpr const char* kResidentFaces[] = {
    "\x96\xBE\x92\xA9",
    "\x40\x96\xBE\x92\xA9",
    "\xBA\xDE\xBC\xAF\xB8",
    "\x40\xBA\xDE\xBC\xAF\xB8",
};

bool IsResidentFace(const char* name) {
    for (const char* face : kResidentFaces)
        if (std::strcmp(name, face) == 0) return true;
    return false;
}

bool IsEudc(const char* name) { return std::strcmp(name, "EUDC") == 0; }

uint8_t FirstFlags(const FontSelection* selection) {
    return selection->textKind == kGlyphTextIndex ? kGlyphFlagIndex : kGlyphFlagUnicode;
}

// The bitmap of glyph HG, or null when the engine gives none.
GLYPHBITS* GlyphBitsOf(FONTOBJ* font, HGLYPH hg) {
    GLYPHDATA* data = nullptr;
    if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&data)) != 1 || !data) return nullptr;
    return data->gdf.pgb;
}

// A glyph's bits as they go into a record: compressed into BUFFER when that
// is smaller, else copied raw into it.
struct GlyphBits {
    uint32_t rows = 0, rowBytes = 0;
    uint32_t length = 0;    // bytes of the bits as sent
    uint32_t reserved = 0;  // their room in the record (length rounded up to 4)
    uint8_t encoding = kBitsRaw;
};

// The size of a glyph bitmap; false for one too large to send.
bool MeasureBits(const GLYPHBITS* bits, GlyphBits* out) {
    *out = GlyphBits{};
    const LONG cx = bits->sizlBitmap.cx, cy = bits->sizlBitmap.cy;
    if (cx <= 0 || cy <= 0) return true;
    const uint64_t rowBytes = (uint64_t(cx) + 7) / 8;
    const uint64_t length = rowBytes * uint64_t(cy);
    if (length > 0x10000000u) return false;
    out->rows = uint32_t(cy);
    out->rowBytes = uint32_t(rowBytes);
    out->length = uint32_t(length);
    out->reserved = (out->length + 3) & ~3u;
    return true;
}

// Fills BUFFER (SIZE->reserved bytes, zeroed here) with the bits to send.
void PackBits(DevicePdev* pdev, const GLYPHBITS* bits, uint8_t* buffer, GlyphBits* size) {
    std::memset(buffer, 0, size->reserved);
    const uint32_t n = TryCompressGlyphBits(pdev, bits->aj, buffer, size->reserved, size->rows, size->rowBytes);
    if (n != 0) {
        size->length = n;
        size->reserved = (n + 3) & ~3u;
        size->encoding = kBitsCompressed;
    } else {
        std::memcpy(buffer, bits->aj, size->length);
        size->encoding = kBitsRaw;
    }
}

// A zeroed-on-use block of BYTES for glyph bits; null for none or when the
// pool cannot give it.
uint8_t* TakeBuffer(DevicePdev* pdev, uint32_t bytes) {
    return bytes ? static_cast<uint8_t*>(PoolAlloc(pdev->pool, bytes)) : nullptr;
}

}  // namespace

BOOL SelectDownloadFont(DevicePdev* pdev, STROBJ* string, FONTOBJ* font, CLIPOBJ*, const IFIMETRICS* ifi,
                        const XFORML* xform, const EmSize* em, FontSelection* out) {
    FillFontBasics(string, font, ifi, xform, em, out);
    out->mode = kModeDownload;
    size_t familyLength = 0, faceLength = 0;
    const WCHAR* family = IfiName(ifi, ifi->dpwszFamilyName, &familyLength);
    const WCHAR* face = IfiName(ifi, ifi->dpwszFaceName, &faceLength);
    CopyFontName(out->familyName, family, familyLength);
    CopyFontName(out->faceName, face, faceLength);
    if (IsResidentFace(out->familyName) || IsResidentFace(out->faceName)) out->mode = kModeByName;
    out->textKind = (string->flAccel & SO_GLYPHINDEX_TEXTOUT) ? kGlyphTextIndex : kGlyphTextUnicode;
    out->charset = ifi->jWinCharSet;
    out->pitchFamily = ifi->jWinPitchAndFamily;
    out->defaultChar = ifi->wcDefaultChar;
    out->fontId = font->iUniq;
    out->generation = pdev->glyphGeneration;
    return DeclareFont(pdev, out, font->iUniq, out->mode == kModeDownload, true);
}

BOOL OutputDownloadText(DevicePdev* pdev, FONTOBJ* font, STROBJ* string, const EmSize* em, int32_t ascent,
                        int32_t descent, const XFORML* xform, const FontSelection* selection) {
    // End-user-defined characters and mirrored glyphs are not kept by the printer.
    const bool cache = !IsEudc(selection->familyName) && !IsEudc(selection->faceName) && !IsMirroredTransform(xform);
    if (!cache) return DownloadGlyphBitmaps(pdev, font, string, em, ascent, descent, false, selection);
    if (selection->escapement != 0 || (string->flAccel & SO_VERTICAL))
        return DownloadGlyphBitmaps(pdev, font, string, em, ascent, descent, true, selection);
    return OutputGlyphRun(pdev, font, string, em, ascent, descent, selection);
}

BOOL DownloadGlyphBitmaps(DevicePdev* pdev, FONTOBJ* font, STROBJ* string, const EmSize*, int32_t ascent, int32_t,
                          bool cache, const FontSelection* selection) {
    uint8_t flags = FirstFlags(selection);
    const uint32_t fontId = selection->fontId;
    const uint16_t generation = selection->generation;
    const bool ok = ForEachGlyph(string, [&](GLYPHPOS* batch, ULONG k, ULONG i) {
        const GLYPHBITS* bits = GlyphBitsOf(font, batch[k].hg);
        if (!bits) return true;
        const uint16_t ch = uint16_t(string->pwszOrg[i]);
        const POINTL glyph = batch[k].ptl;
        const LONG ox = glyph.x + bits->ptlOrigin.x, oy = glyph.y + bits->ptlOrigin.y;
        const RECTL cell{ox, oy, ox + bits->sizlBitmap.cx, oy + bits->sizlBitmap.cy};
        const POINTL at = CellOrigin(glyph, ascent, selection->escapement);
        uint32_t bucket = 0;
        if (cache) {
            bucket = GlyphCacheHash(fontId, generation, ch);
            if (FindGlyphCacheEntry(pdev, bucket, fontId, generation, ch, selection->textKind)) {
                flags |= kGlyphFlagCached;
                return EmitGlyphRecord(&pdev->stream, true, &cell, flags, ch, at.x, at.y, ox, oy, bits->sizlBitmap,
                                       nullptr, 0, 0, kBitsRaw) != nullptr;
            }
        }
        GlyphBits size;
        if (!MeasureBits(bits, &size)) return false;
        uint8_t* buffer = TakeBuffer(pdev, size.reserved);
        if (size.reserved && !buffer) {
            // Memory is short: the cache gives its entries back, once.
            ClearGlyphCache(pdev);
            buffer = TakeBuffer(pdev, size.reserved);
            if (!buffer) return false;
        }
        if (buffer) PackBits(pdev, bits, buffer, &size);
        const uint8_t* r = EmitGlyphRecord(&pdev->stream, cache, &cell, flags, ch, at.x, at.y, ox, oy,
                                           bits->sizlBitmap, buffer, size.reserved, size.length, size.encoding);
        if (buffer) PoolFree(pdev->pool, buffer);
        // A glyph the printer did not receive is not entered in the cache.
        if (!r) return false;
        if (cache && !AddGlyphCacheEntry(pdev, bucket, fontId, generation, ch, selection->textKind))
            ClearGlyphCache(pdev);
        return true;
    });
    return ok ? TRUE : FALSE;
}

BOOL DownloadMissingGlyphs(DevicePdev* pdev, FONTOBJ* font, STROBJ* string, const FontSelection* selection) {
    const uint8_t flags = FirstFlags(selection);
    const uint32_t fontId = selection->fontId;
    const uint16_t generation = selection->generation;
    const bool ok = ForEachGlyph(string, [&](GLYPHPOS* batch, ULONG k, ULONG i) {
        const GLYPHBITS* bits = GlyphBitsOf(font, batch[k].hg);
        if (!bits) return true;
        const uint16_t ch = uint16_t(string->pwszOrg[i]);
        const uint32_t bucket = GlyphCacheHash(fontId, generation, ch);
        if (FindGlyphCacheEntry(pdev, bucket, fontId, generation, ch, selection->textKind)) return true;
        GlyphBits size;
        if (!MeasureBits(bits, &size)) return false;
        // An empty bitmap has nothing to download.
        if (size.length == 0) return true;
        uint8_t* buffer = TakeBuffer(pdev, size.reserved);
        if (!buffer) return false;
        PackBits(pdev, bits, buffer, &size);
        const uint8_t* r = EmitGlyphBitsRecord(&pdev->stream, flags, ch, bits->sizlBitmap, buffer, size.reserved,
                                               size.length, size.encoding);
        PoolFree(pdev->pool, buffer);
        if (!r) return false;
        if (!AddGlyphCacheEntry(pdev, bucket, fontId, generation, ch, selection->textKind)) return false;
        return true;
    });
    return ok ? TRUE : FALSE;
}

BOOL OutputGlyphRun(DevicePdev* pdev, FONTOBJ* font, STROBJ* string, const EmSize* em, int32_t ascent,
                    int32_t descent, const FontSelection* selection) {
    const ULONG total = string->cGlyphs;
    // A run counts its glyphs in 16 bits: a longer string goes glyph by glyph.
    if (total > 0xFFFF || !DownloadMissingGlyphs(pdev, font, string, selection)) {
        ClearGlyphCache(pdev);
        return DownloadGlyphBitmaps(pdev, font, string, em, ascent, descent, false, selection);
    }
    const uint8_t flags = FirstFlags(selection);
    PoolBlock block(pdev->pool, ((sizeof(GlyphRunEntry) * total) + 3) & ~size_t(3));
    if (total && !block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    GlyphRunEntry* entries = block.As<GlyphRunEntry>();
    const RECTL background = string->rclBkGround;
    // The run's records: the first at the first glyph (or the background's
    // corner), another one wherever a glyph lies further from the one before
    // it than an entry's signed 16-bit offsets reach; it starts at that glyph.
    // Glyphs the enumeration does not reach, and glyphs without an image, stay
    // where the previous one was.
    for (ULONG i = 0; i < total; ++i) entries[i] = GlyphRunEntry{0, 0, uint16_t(string->pwszOrg[i])};
    ULONG runFirst = 0;
    POINTL start{background.left, background.top};
    POINTL previous = start;
    bool any = false, sent = true;
    auto send = [&](ULONG end) {
        return EmitGlyphRunRecord(&pdev->stream, &background, flags, start.x, start.y, entries + runFirst,
                                  uint16_t(end - runFirst)) != nullptr;
    };
    ForEachGlyph(string, [&](GLYPHPOS* batch, ULONG k, ULONG i) {
        GlyphRunEntry& e = entries[i];
        const GLYPHBITS* bits = GlyphBitsOf(font, batch[k].hg);
        if (!bits) return true;
        const POINTL p = PlaceGlyph(string, batch, k, bits->ptlOrigin);
        const int64_t dx = int64_t(p.x) - previous.x, dy = int64_t(p.y) - previous.y;
        if (!any && i == 0) {
            start = p;
        } else if (dx < INT16_MIN || dx > INT16_MAX || dy < INT16_MIN || dy > INT16_MAX) {
            if (!send(i)) {
                sent = false;
                return false;
            }
            runFirst = i;
            start = p;
        } else {
            e.dx = int16_t(dx);
            e.dy = int16_t(dy);
        }
        previous = p;
        any = true;
        return true;
    });
    return sent && send(total) ? TRUE : FALSE;
}

}  // namespace corvel
