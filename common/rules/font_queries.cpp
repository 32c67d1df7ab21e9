// Font lists of the model description (see font_queries.h).
//
// The tables are read from the image as it lies in memory. A loaded image has
// been checked before use, yet these walks still take nothing for granted: a
// count, an array, an entry or a text counts only as far as it lies inside
// the image's own length.
#include "common/rules/font_queries.h"

#include <cstring>

#include "common/context/strings.h"
#include "common/model/image.h"

namespace core {

namespace {

struct ImageBounds {
    const BYTE* base = nullptr;
    uint64_t length = 0;

    explicit ImageBounds(const ModelDescriptionImage* image) {
        if (!image) return;
        base = reinterpret_cast<const BYTE*>(image);
        length = image->header.totalLength;
        if (length < kImageHeaderSize) length = kImageHeaderSize;
    }
    // Bytes from p to the end of the image; 0 when p lies outside it.
    uint64_t Room(const void* p) const {
        const BYTE* b = static_cast<const BYTE*>(p);
        if (!base || !b || b < base || uint64_t(b - base) >= length) return 0;
        return length - uint64_t(b - base);
    }
    bool Holds(const void* p, uint64_t bytes) const { return bytes != 0 && Room(p) >= bytes; }
    // Entries of `size` bytes from p that lie inside the image, at most n.
    uint64_t Fit(const void* p, uint64_t n, uint64_t size) const {
        const uint64_t room = Room(p) / size;
        return n < room ? n : room;
    }
};

// The 8-bit text at p converted into a field of kFontNameChars characters;
// a text that runs to the end of the image ends there.
void ConvertName(const ImageBounds& image, const char* text, WCHAR* field) {
    std::memset(field, 0, sizeof(WCHAR) * kFontNameChars);
    const uint64_t room = image.Room(text);
    if (room == 0) return;
    // Two bytes per character at most: 63 bytes always hold the 31 characters
    // that fit, whole.
    char bounded[2 * kFontNameChars] = {};
    uint64_t n = 0;
    while (n < room && n + 1 < sizeof bounded && text[n] != 0) {
        bounded[n] = text[n];
        ++n;
    }
    AnsiToWide(field, bounded, kFontNameChars);
}

FontListRecord* FontList(PrinterContext* ctx, int which, uint32_t* count) {
    if (!ctx || !ctx->modelImage) return nullptr;
    const ImageBounds image(ctx->modelImage);
    const ModelImageHeader* h = &ctx->modelImage->header;
    auto* table = static_cast<DeviceFontEntry* const*>(h->slot[which == 0 ? kSlotDeviceFonts : kSlotFontCartridge]);
    const uint64_t declared = table ? HeaderFontCount(h, which) : 0;
    uint64_t n = image.Fit(table, declared, sizeof(DeviceFontEntry*));
    for (uint64_t i = 0; i < n; ++i) {
        if (!image.Holds(table[i], sizeof(DeviceFontEntry))) {
            n = i;
            break;
        }
    }
    FontListRecord* list = n ? static_cast<FontListRecord*>(AllocZeroed(sizeof(FontListRecord) * n)) : nullptr;
    if (!list) {
        if (count) *count = 0;
        return nullptr;
    }
    for (uint64_t i = 0; i < n; ++i) {
        list[i].id = table[i]->id;
        ConvertName(image, table[i]->name, list[i].name);
    }
    if (count) *count = uint32_t(n);
    return list;
}

}  // namespace

FontListRecord* GetDeviceFontList(PrinterContext* ctx, uint32_t* count) { return FontList(ctx, 0, count); }

FontListRecord* GetFontCartridgeList(PrinterContext* ctx, uint32_t* count) { return FontList(ctx, 1, count); }

FontSubstitutionRecord* GetFontSubstitutionList(PrinterContext* ctx, uint32_t* count) {
    if (!ctx || !ctx->modelImage) return nullptr;
    const ImageBounds image(ctx->modelImage);
    // The feature list is finite in any image: no more nodes than it can hold.
    uint64_t steps = image.length / sizeof(FeatureNode);
    const FeatureNode* f = HeaderFeatureList(&ctx->modelImage->header);
    while (f && steps-- > 0 && image.Holds(f, sizeof(FeatureNode)) && f->type != kTypeFontTbl) f = f->next;
    if (!f || !image.Holds(f, sizeof(FeatureNode)) || f->type != kTypeFontTbl) return nullptr;

    const FontTblOptionEntry* option = nullptr;
    steps = image.length / sizeof(FontTblOptionEntry);
    for (auto* e = static_cast<const FontTblOptionEntry*>(f->optionData);
         e && steps-- > 0 && image.Holds(e, sizeof(FontTblOptionEntry));
         e = reinterpret_cast<const FontTblOptionEntry*>(e->base.next)) {
        if (e->pairCount != 0) {
            option = e;
            break;
        }
    }
    if (!option || option->pairCount < 0) return nullptr;
    uint64_t n = uint64_t(option->pairCount);
    n = image.Fit(option->faceNames, n, sizeof(char*));
    n = image.Fit(option->substituteNames, n, sizeof(char*));
    if (n == 0) return nullptr;
    auto* list = static_cast<FontSubstitutionRecord*>(AllocZeroed(sizeof(FontSubstitutionRecord) * n));
    if (!list) return nullptr;
    for (uint64_t i = 0; i < n; ++i) {
        ConvertName(image, option->faceNames[i], list[i].face);
        ConvertName(image, option->substituteNames[i], list[i].device);
    }
    if (count) *count = uint32_t(n);
    return list;
}

}  // namespace core
