// Lookups of the settings store.
#include "common/settings/setting_table.h"

#include <atomic>
#include <string_view>
#include <unordered_map>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

#include "common/context/strings.h"

namespace core {

namespace {

// Index of the first printer-level descriptor (1600 with the shipped table):
// found once per process on the first lookup of an id above 10000 and kept.
std::atomic<int> g_gapPosition{0};

template <class Desc>
int GapPosition(const Desc* items, int count) {
    int gap = g_gapPosition.load(std::memory_order_relaxed);
    if (gap != 0) return gap;
    for (int i = 1; i < count; ++i) {
        if (std::uint16_t(items[i].id) != std::uint16_t(items[i - 1].id + 1)) {
            g_gapPosition.store(i, std::memory_order_relaxed);
            return i;
        }
    }
    return 0;  // no gap: looked for again next time
}

template <class Desc>
Desc* FindIn(Desc* items, int count, std::uint16_t wanted) {
    if (items == nullptr || count <= 0) return nullptr;
    std::uint16_t id = wanted;
    if (id > 10000) id = std::uint16_t(id + GapPosition(items, count) - 10000);
    if (id == 0) return nullptr;
    const std::int16_t signedId = std::int16_t(id);
    if (signedId > 0 && signedId <= count) return &items[signedId - 1];

    // Not at its position: halve, then walk the whole table from the end.
    auto idOf = [&](int i) { return std::uint16_t(items[i].id); };
    int lo = 0, hi = count - 1;
    if (idOf(lo) == id) return &items[lo];
    if (idOf(hi) == id) return &items[hi];
    while (lo + 1 < hi) {
        int mid = (lo + hi) / 2;
        if (idOf(mid) == id) return &items[mid];
        if (idOf(mid) < id) lo = mid;
        else hi = mid;
    }
    for (int i = count - 1; i >= 0; --i)
        if (idOf(i) == id) return &items[i];
    return nullptr;
}

}  // namespace

const StaticSettingTable& GetStaticSettingTable() {
    static constexpr StaticSettingTable table{kSettingCount, kStaticSettings};
    return table;
}

namespace {

// The context form of the static table, built once per process. A clone is
// one block holding the descriptors followed by their map infos, filled by two
// copies of this image; only each descriptor's mapInfo pointer is then set to
// its own record in the block.
struct PreparedTable {
    std::vector<SettingDescriptor> items;
    std::vector<SettingMapInfo> infos;
};
static_assert(std::is_trivially_copyable_v<SettingDescriptor> && std::is_trivially_copyable_v<SettingMapInfo>);
static_assert(alignof(SettingMapInfo) <= alignof(SettingDescriptor) &&
              sizeof(SettingDescriptor) % alignof(SettingMapInfo) == 0);

const PreparedTable& Prepared() {
    static const PreparedTable prepared = [] {
        const StaticSettingTable& src = GetStaticSettingTable();
        PreparedTable t;
        t.items.resize(std::size_t(src.count));
        t.infos.resize(std::size_t(src.count));
        for (int i = 0; i < src.count; ++i) {
            const StaticSettingDescriptor& s = src.items[i];
            SettingDescriptor& d = t.items[i];
            d.id = s.id;
            d.symbol = s.symbol;
            d.typeWord = s.typeWord;
            d.offset = s.offset;
            d.storeKind = s.storeKind;
            d.section = s.section;
            d.valueName = s.valueName;
            d.textUnitKind = s.textUnitKind;
            d.flags = s.flags & kFlagMask;
            d.mapInfo = nullptr;
            d.notifyBits = 0;
            t.infos[i].valueMap = s.valueMap;
            t.infos[i].name = s.name;
        }
        return t;
    }();
    return prepared;
}

std::size_t TableBlockSize() {
    return Prepared().items.size() * (sizeof(SettingDescriptor) + sizeof(SettingMapInfo));
}

// The block of the table freed last is kept for the next clone: every context
// open clones the table, a context is often destroyed just before the next
// one is opened, and a block of this size (about 200 KiB) would otherwise come
// fresh from the system each time, every page of it faulted in again. While
// kept it is poisoned for AddressSanitizer, so a use of a freed table is still
// reported. Clones made at the same time each have their own block. The kept
// block is given back when the module is unloaded or the process ends, so a
// module loaded and freed again leaves nothing behind.
struct SpareBlock {
    std::atomic<void*> block{nullptr};
    // The size of a table block, kept here because the prepared table may be
    // gone when this is destroyed.
    std::atomic<std::size_t> bytes{0};
    void* exchange(void* next) { return block.exchange(next); }
    ~SpareBlock() {
        if (void* kept = block.exchange(nullptr)) {
            ASAN_UNPOISON_MEMORY_REGION(kept, bytes.load());
            ::operator delete(kept);
        }
    }
};
SpareBlock g_spareBlock;

void* TakeTableBlock() {
    const std::size_t bytes = TableBlockSize();
    if (void* spare = g_spareBlock.exchange(nullptr)) {
        ASAN_UNPOISON_MEMORY_REGION(spare, bytes);
        return spare;
    }
    return ::operator new(bytes, std::nothrow);
}

void KeepTableBlock(void* block) {
    const std::size_t bytes = TableBlockSize();
    g_spareBlock.bytes.store(bytes);
    ASAN_POISON_MEMORY_REGION(block, bytes);
    if (void* older = g_spareBlock.exchange(block)) {
        ASAN_UNPOISON_MEMORY_REGION(older, bytes);
        ::operator delete(older);
    }
}

}  // namespace

bool CloneSettingTable(SettingTable* table) {
    if (table == nullptr) return false;
    table->count = 0;
    table->items = nullptr;
    const PreparedTable& src = Prepared();
    const std::size_t n = src.items.size();
    void* block = TakeTableBlock();
    if (block == nullptr) return false;
    auto* items = static_cast<SettingDescriptor*>(block);
    auto* infos = reinterpret_cast<SettingMapInfo*>(items + n);
    std::memcpy(items, src.items.data(), n * sizeof(SettingDescriptor));
    std::memcpy(infos, src.infos.data(), n * sizeof(SettingMapInfo));
    for (std::size_t i = 0; i < n; ++i) items[i].mapInfo = &infos[i];
    table->count = std::int16_t(n);
    table->items = items;
    return true;
}

void FreeSettingTable(SettingTable* table) {
    if (table == nullptr || table->items == nullptr) return;
    // Descriptors and map infos are one block that starts with the descriptors.
    KeepTableBlock(table->items);
    table->items = nullptr;
    table->count = 0;
}

SettingDescriptor* FindSetting(const SettingTable* table, std::uint16_t id) {
    if (table == nullptr) return nullptr;
    return FindIn(table->items, table->count, id);
}

const StaticSettingDescriptor* FindStaticSetting(std::uint16_t id) {
    const StaticSettingTable& t = GetStaticSettingTable();
    return FindIn(t.items, t.count, id);
}

const StaticSettingDescriptor* FindStaticSettingByName(const WCHAR* name) {
    const StaticSettingTable& t = GetStaticSettingTable();
    for (int i = 0; i < t.count; ++i)
        if (SameText(t.items[i].name, name)) return &t.items[i];
    return nullptr;
}

SettingDescriptor* FindSettingBySymbolId(const SettingTable* table, std::uint16_t symbol) {
    if (table == nullptr || table->items == nullptr) return nullptr;
    for (int i = 0; i < table->count; ++i)
        if (std::uint16_t(table->items[i].symbol) == symbol) return &table->items[i];
    const SymbolEntry* entry = FindSymbolById(symbol);
    if (entry == nullptr) return nullptr;
    return FindSetting(table, std::uint16_t(entry->settingId));
}

const WCHAR* GetSettingKeyName(const SettingTable* table, std::uint16_t id) {
    const SettingDescriptor* d = FindSetting(table, id);
    if (d == nullptr || d->mapInfo == nullptr) return nullptr;
    return d->mapInfo->name;
}

const SymbolEntry* FindSymbolById(std::uint16_t symbol) {
    for (const SymbolEntry& e : kSymbolTable)
        if (e.symbol == symbol) return &e;
    return nullptr;
}

// Name indexes over the constant tables, built once on first use. Entries are
// inserted in table order and the first one of a name is kept, so a look-up
// answers exactly what a first-match walk of the table would, without the walk
// (the model-description compiler looks names up for every statement).
namespace {

using NameIndex = std::unordered_map<std::string_view, const void*>;

void IndexName(NameIndex& index, const char* name, const void* entry) {
    if (name != nullptr) index.emplace(name, entry);
}

const void* Lookup(const NameIndex& index, const char* name) {
    auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

const NameIndex& SymbolNameIndex() {
    static const NameIndex index = [] {
        NameIndex m;
        for (const SymbolEntry& e : kSymbolTable) IndexName(m, e.name, &e);
        return m;
    }();
    return index;
}

const NameIndex& OptionKeywordIndex() {
    static const NameIndex index = [] {
        NameIndex m;
        for (const OptionListItem& e : kOptionTable1) IndexName(m, e.keyword, &e);
        for (const OptionListItem& e : kOptionTable2) IndexName(m, e.keyword, &e);
        return m;
    }();
    return index;
}

// The rows of both option tables by setting id and option, the first row of
// each pair in table order (table 1 before table 2): the capability lists
// look an option up for every value they report.
const std::unordered_map<std::uint32_t, const OptionListItem*>& OptionIdIndex() {
    static const std::unordered_map<std::uint32_t, const OptionListItem*> index = [] {
        std::unordered_map<std::uint32_t, const OptionListItem*> m;
        auto add = [&](const OptionListItem& e) {
            m.emplace(std::uint32_t(std::uint16_t(e.settingId)) << 16 | e.option, &e);
        };
        for (const OptionListItem& e : kOptionTable1) add(e);
        for (const OptionListItem& e : kOptionTable2) add(e);
        return m;
    }();
    return index;
}

}  // namespace

const SymbolEntry* FindSymbolByName(const char* name) {
    if (name == nullptr) return nullptr;
    return static_cast<const SymbolEntry*>(Lookup(SymbolNameIndex(), name));
}

const OptionListItem* FindListItemById(std::int16_t settingId, std::uint16_t option) {
    const auto& index = OptionIdIndex();
    const auto it = index.find(std::uint32_t(std::uint16_t(settingId)) << 16 | option);
    return it == index.end() ? nullptr : it->second;
}

const OptionListItem* FindListItemByName(const char* keyword) {
    if (keyword == nullptr) return nullptr;
    return static_cast<const OptionListItem*>(Lookup(OptionKeywordIndex(), keyword));
}

int OptionTableOf(const OptionListItem* item) {
    if (item >= kOptionTable1 && item < kOptionTable1 + kOptionTable1Count) return 1;
    if (item >= kOptionTable2 && item < kOptionTable2 + kOptionTable2Count) return 2;
    return 0;
}

const MessageEntry* FindMessage(std::uint16_t symbol) {
    for (const MessageEntry& e : kMessageTable)
        if (e.symbol == symbol) return &e;
    return nullptr;
}

const MessageEntry* FindMessageByName(const char* name) {
    if (name == nullptr) return nullptr;
    for (const MessageEntry& e : kMessageTable)
        if (SameText(e.name, name)) return &e;
    return nullptr;
}

PageDescriptor* FindPage(const PageTable* pages, std::int16_t pageId) {
    if (pages == nullptr || pages->items == nullptr) return nullptr;
    for (int i = 0; i < pages->count; ++i)
        if (pages->items[i].pageId == std::uint16_t(pageId)) return &pages->items[i];
    return nullptr;
}

PageDescriptor* FindPageByName(const PageTable* pages, const char* name) {
    if (pages == nullptr || pages->items == nullptr || name == nullptr) return nullptr;
    for (int i = 0; i < pages->count; ++i)
        if (SameText(pages->items[i].name, name)) return &pages->items[i];
    return nullptr;
}

ControlDescriptor* GetPageControl(PageDescriptor* page, int n) {
    if (page == nullptr || page->controls == nullptr || n < 0 || n >= page->controlCount) return nullptr;
    return &page->controls[n];
}

namespace {

template <class Match>
ControlDescriptor* WalkControls(const PageTable* pages, PageDescriptor* page, Match match) {
    auto inPage = [&](PageDescriptor* p) -> ControlDescriptor* {
        for (int n = 0; n < p->controlCount; ++n) {
            ControlDescriptor* c = GetPageControl(p, n);
            if (c != nullptr && match(*c)) return c;
        }
        return nullptr;
    };
    if (page != nullptr) return inPage(page);
    if (pages == nullptr || pages->items == nullptr) return nullptr;
    for (int i = 0; i < pages->count; ++i)
        if (ControlDescriptor* c = inPage(&pages->items[i])) return c;
    return nullptr;
}

}  // namespace

ControlDescriptor* FindControl(const PageTable* pages, PageDescriptor* page, std::int16_t controlId) {
    return WalkControls(pages, page, [&](const ControlDescriptor& c) { return c.controlId == std::uint16_t(controlId); });
}

ControlDescriptor* FindControlBySymbol(const PageTable* pages, PageDescriptor* page, std::int16_t symbol) {
    return WalkControls(pages, page, [&](const ControlDescriptor& c) { return c.symbol == symbol; });
}

ControlDescriptor* FindControlBySymbolName(const PageTable* pages, PageDescriptor* page, const char* name) {
    const SymbolEntry* s = FindSymbolByName(name);
    if (s == nullptr) return nullptr;
    return FindControlBySymbol(pages, page, std::int16_t(s->symbol));
}

const SettingControlLink* FindSettingControlLink(const SettingControlLink* links, int count, std::int16_t settingId) {
    if (links == nullptr) return nullptr;
    for (int i = 0; i < count; ++i)
        if (links[i].settingId == std::uint16_t(settingId)) return &links[i];
    return nullptr;
}

}  // namespace core
