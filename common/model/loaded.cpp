// The loaded-description list and the feature accessors.
#include "common/model/loaded.h"

#include <algorithm>
#include <cstring>

#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/win32.h"

namespace core {

namespace {

// Singly linked with both ends kept, so an append never walks the chain; count is kept beside it
// rather than counted on demand.
struct LoadedDescriptionList {
    std::uint32_t count;
    LoadedDescriptionEntry* first;
    LoadedDescriptionEntry* last;
};

// The one process-wide list; every reader and writer below goes through ModelListGuard.
LoadedDescriptionList g_list{};

// The list's lock: a critical section (recursive, as the loader re-enters it
// through the compile). It is initialised on first use, which the language
// makes safe when two threads come first at once, and deleted when the module
// goes; a call after that (from another module-exit step) runs unlocked, as
// nothing else runs then.
struct ModelListSection {
    CRITICAL_SECTION section;
    // Cleared by the destructor before the section is deleted, so Lock, Unlock and TryLock see a
    // dead section and skip it instead of touching deleted state.
    bool live;
    ModelListSection() : section{}, live(true) { InitializeCriticalSection(&section); }
    ~ModelListSection() {
        live = false;
        DeleteCriticalSection(&section);
    }
};

ModelListSection& ModelListLock() {
    // A function-local static, so the section exists from the first lock call on, whatever the
    // order of static initialisation.
    static ModelListSection s;
    return s;
}

// Holds the list's lock for a scope.
struct ModelListGuard {
    ModelListGuard() { LockModelList(); }
    ~ModelListGuard() { UnlockModelList(); }
    ModelListGuard(const ModelListGuard&) = delete;
    ModelListGuard& operator=(const ModelListGuard&) = delete;
};

// Fills key and length from the path; false for a missing or empty path.
bool MakeKey(const WCHAR* path, WCHAR* key, std::uint32_t* length, std::uint32_t* isShort) {
    // A null or empty path has no key, so it can be neither added nor found.
    if (!path || !path[0]) return false;
    std::size_t n = 0;
    while (path[n]) ++n;
    // The whole 12-character array is zeroed first because lookups memcmp all of it; a short key's
    // unused tail must be zero in both keys to compare equal.
    std::memset(key, 0, sizeof(WCHAR) * kLoadedKeyOffsetFromEnd);
    // For a path ending "ABCDEFGH.DAT", n-12 lands on 'A' and 8 characters give "ABCDEFGH". A path
    // of exactly 12 characters keys on its first 8; one of 11 or fewer is copied whole.
    if (n >= std::size_t(kLoadedKeyOffsetFromEnd)) {
        std::memcpy(key, path + n - kLoadedKeyOffsetFromEnd, sizeof(WCHAR) * kLoadedKeyChars);
        *length = kLoadedKeyChars;
        *isShort = 0;
    } else {
        std::memcpy(key, path, sizeof(WCHAR) * n);
        *length = std::uint32_t(n);
        *isShort = 1;
    }
    return true;
}

const ModelImageHeader* HeaderOf(const PrinterContext* ctx) {
    // Null when either the context or its image is missing, which every accessor treats as no
    // features.
    return ctx && ctx->modelImage ? &ctx->modelImage->header : nullptr;
}

}  // namespace

void LockModelList() {
    ModelListSection& s = ModelListLock();
    if (s.live) EnterCriticalSection(&s.section);
}

void UnlockModelList() {
    ModelListSection& s = ModelListLock();
    if (s.live) LeaveCriticalSection(&s.section);
}

bool TryLockModelList() {
    ModelListSection& s = ModelListLock();
    // True when the section is gone, since UnlockModelList then also does nothing.
    return !s.live || TryEnterCriticalSection(&s.section) != FALSE;
}

LoadedDescriptionEntry* MakeLoadedEntry(ModelDescriptionImage* image, const WCHAR* path) {
    if (!image) return nullptr;
    WCHAR key[kLoadedKeyOffsetFromEnd];
    std::uint32_t length = 0, isShort = 0;
    if (!MakeKey(path, key, &length, &isShort)) return nullptr;
    // Zeroed, so next starts null, which the tail append and the list walks rely on.
    auto* e = static_cast<LoadedDescriptionEntry*>(AllocZeroed(sizeof(LoadedDescriptionEntry)));
    if (!e) return nullptr;
    e->image = image;
    // The full array is copied, zero tail included, for the whole-array memcmp in
    // FindLoadedDescription.
    std::memcpy(e->key, key, sizeof key);
    e->keyLength = length;
    e->shortPath = isShort;
    return e;
}

ModelDescriptionImage* FindLoadedDescription(const WCHAR* path) {
    WCHAR key[kLoadedKeyOffsetFromEnd];
    std::uint32_t length = 0, isShort = 0;
    // The key is built before the lock is taken; only the walk needs it.
    if (!MakeKey(path, key, &length, &isShort)) return nullptr;
    ModelListGuard lock;
    for (LoadedDescriptionEntry* e = g_list.first; e; e = e->next)
        if (e->keyLength == length && e->shortPath == isShort && std::memcmp(e->key, key, sizeof key) == 0)
            return e->image;
    return nullptr;
}

int AddLoadedDescription(ModelDescriptionImage* image, const WCHAR* path) {
    // The entry is built outside the lock; on failure nothing is entered and the list takes no
    // ownership of image.
    LoadedDescriptionEntry* e = MakeLoadedEntry(image, path);
    if (!e) return 0;
    ModelListGuard lock;
    if (g_list.last) g_list.last->next = e;
    else g_list.first = e;
    g_list.last = e;
    ++g_list.count;
    return 1;
}

int LoadedDescriptionCount() {
    ModelListGuard lock;
    return int(g_list.count);
}

void FreeLoadedDescriptions() {
    ModelListGuard lock;
    // next is read before the entry is freed, as the entry's memory holds the link.
    for (LoadedDescriptionEntry* e = g_list.first; e;) {
        LoadedDescriptionEntry* next = e->next;
        FreeMemory(e->image);
        FreeMemory(e);
        e = next;
    }
    // Resets first, last and count, so the list can be filled again afterwards.
    g_list = {};
}

// ---------------------------------------------------------------------------
// Feature accessors.

FeatureNode* FindFeature(std::uint16_t settingId, const PrinterContext* ctx) {
    const ModelImageHeader* h = HeaderOf(ctx);
    // Id 0 never names a feature.
    if (!h || settingId == 0) return nullptr;
    const int slot = FeatureSlotOf(settingId);
    // A setting with a header slot is answered from the slot alone, even when it is null; only
    // settings without one walk the list, where the first node with the id wins.
    if (slot > 0) return static_cast<FeatureNode*>(h->slot[slot]);
    for (FeatureNode* n = HeaderFeatureList(h); n; n = n->next)
        if (n->settingId == settingId) return n;
    return nullptr;
}

ExclusiveRow* FindFeatureExclusiveRow(std::uint16_t settingId, const PrinterContext* ctx) {
    FeatureNode* n = FindFeature(settingId, ctx);
    return n ? n->ruleRow : nullptr;
}

FeatureNode* FindOfferedFeature(std::uint16_t settingId, PrinterContext* ctx, int flags) {
    FeatureNode* node = FindFeature(settingId, ctx);
    if (!node) return nullptr;
    // Only the two test bits count; with neither, this is FindFeature.
    flags &= kOfferTestHidden | kOfferTestDisabled;
    if (!flags) return node;
    auto fails = [&](const FeatureNode* n) {
        if ((flags & kOfferTestHidden) && IsRowOptionHidden(n->ruleRow, 0, ctx)) return true;
        if ((flags & kOfferTestDisabled) && IsRowOptionDisabled(n->ruleRow, 0, ctx)) return true;
        return false;
    };
    if (!fails(node)) return node;
    // The found node failed, so another node of the same id with variant 0 that passes is looked
    // for; the first node fails again and is passed over.
    for (FeatureNode* n = HeaderFeatureList(HeaderOf(ctx)); n; n = n->next)
        if (n->settingId == settingId && n->variant == 0 && !fails(n)) return n;
    return nullptr;
}

FeatureNode* GetFeature(std::uint16_t settingId, PrinterContext* ctx) {
    if (settingId != sid::rdmPaperFreeSizeWidth && settingId != sid::rdmPaperFreeSizeLength) return FindFeature(settingId, ctx);
    if (!HeaderOf(ctx)) return nullptr;
    const SettingWord saved = GetSettingValue(ctx, sid::wdmInputFreeSizeType);
    // wdmInputFreeSizeType is forced to 1 only for the hide test and restored afterwards, so the
    // context's setting is left as it was.
    SetSettingValue(ctx, sid::wdmInputFreeSizeType, 1);
    FeatureNode* node = FindOfferedFeature(settingId, ctx, kOfferTestHidden);
    SetSettingValue(ctx, sid::wdmInputFreeSizeType, saved);
    return node;
}

std::uint16_t GetFeatureType(std::uint16_t settingId, const PrinterContext* ctx) {
    return TypeShape(GetFeatureTypeRaw(settingId, ctx));
}

std::uint16_t GetFeatureTypeRaw(std::uint16_t settingId, const PrinterContext* ctx) {
    const FeatureNode* n = FindFeature(settingId, ctx);
    return n ? n->type : 0;
}

std::int32_t FeatureNodeDefault(const FeatureNode* node) {
    if (!node || !node->optionData) return 0;
    // For type 1, a defaultValue of 2 walks two links and returns the third entry's option; a
    // chain shorter than that gives 0.
    switch (node->type & 0xFF) {
    case 1: {
        const auto* e = static_cast<const OptionEntry*>(node->optionData);
        for (int i = 0; e && i < node->defaultValue; ++i) e = e->next;
        return e ? e->option : 0;
    }
    case 4: {
        std::int32_t v;
        // The 4 bytes are copied out rather than read through a cast pointer, so the data needs no
        // alignment.
        std::memcpy(&v, node->optionData, 4);
        return v;
    }
    case 8: return static_cast<const NumericValueBlock*>(node->optionData)->defaultValue;
    // A string default is cut to 16 bits without sign.
    case 16: return std::uint16_t(static_cast<const StringValueBlock*>(node->optionData)->defaultValue);
    default: return 0;
    }
}

std::int32_t GetFeatureDefault(std::uint16_t settingId, const PrinterContext* ctx) {
    return FeatureNodeDefault(FindFeature(settingId, ctx));
}

FeatureDefaults::FeatureDefaults(const PrinterContext* ctx) : ctx_(ctx), header_(HeaderOf(ctx)) {
    if (!header_) return;
    for (const FeatureNode* n = HeaderFeatureList(header_); n; n = n->next) {
        // Slotted ids are answered from the slot in Of, so only ids without one are kept.
        if (n->settingId == 0 || FeatureSlotOf(n->settingId) > 0) continue;
        // Only the first node of an id is kept, matching FindFeature's answer.
        bool seen = false;  // FindFeature answers the first node of an id
        for (int i = 0; i < count_ && !seen; ++i) seen = kept_[i].settingId == n->settingId;
        if (seen) continue;
        // A 65th distinct id gives up the table; Of then falls back to GetFeatureDefault for every
        // id without a slot.
        if (count_ == kKept) {
            complete_ = false;
            return;
        }
        kept_[count_++] = {n->settingId, n};
    }
    // Sorted by id for the search (ids are unique here, so the order is total).
    std::sort(kept_, kept_ + count_, [](const Kept& a, const Kept& b) { return a.settingId < b.settingId; });
}

std::int32_t FeatureDefaults::Of(std::uint16_t settingId) const {
    if (!header_ || settingId == 0) return 0;
    const int slot = FeatureSlotOf(settingId);
    if (slot > 0) return FeatureNodeDefault(static_cast<const FeatureNode*>(header_->slot[slot]));
    // An incomplete table cannot prove an id absent, so the full search answers.
    if (!complete_) return GetFeatureDefault(settingId, ctx_);
    const Kept* end = kept_ + count_;
    const Kept* k = std::lower_bound(kept_, end, settingId,
                                     [](const Kept& e, std::uint16_t id) { return e.settingId < id; });
    // An id not in the table has no feature, and its default is 0, as FeatureNodeDefault gives for
    // a null node.
    return k != end && k->settingId == settingId ? FeatureNodeDefault(k->node) : 0;
}

void* GetFeatureData(std::uint16_t settingId, const PrinterContext* ctx, std::int16_t* defaultIndex) {
    const FeatureNode* n = FindFeature(settingId, ctx);
    if (!n) return nullptr;
    // The index is written only for a type with bit 0 set and a caller that asked for it;
    // otherwise *defaultIndex is left untouched.
    if ((n->type & 1) && defaultIndex) *defaultIndex = n->defaultValue;
    return n->optionData;
}

int GetFeatureOptionCount(std::uint16_t settingId, const PrinterContext* ctx) {
    const FeatureNode* n = FindFeature(settingId, ctx);
    if (!n) return -1;
    const std::uint16_t shape = TypeShape(n->type);
    if (shape == kTypeBoolean || shape == kTypeNumeric || shape == kTypeString) return 0;
    // Any other shape counts the links of its option chain.
    return CountChain(n->optionData);
}

int IsOptionNotOffered(std::uint16_t settingId, std::uint16_t option, PrinterContext* ctx) {
    const ExclusiveRow* row = FindFeatureExclusiveRow(settingId, ctx);
    // Without a rule row the answer is -1, kept apart from the row test's own result.
    return row ? IsRowOptionNotOffered(row, option, ctx) : -1;
}

}  // namespace core
