// The per-process table of block references (see block_refs.h).
#include "common/context/block_refs.h"

#include <mutex>
#include <new>
#include <unordered_map>

#include "common/settings/setting_ids.h"
#include "common/settings/values.h"

namespace core {

namespace {

struct BlockTable {
    std::mutex lock;
    std::unordered_map<uint32_t, void*> blocks;
    uint32_t next = 1;
};

// Made on first use and kept until the module detaches (FreeSettingBlockTable
// from DetachCore), so it outlives every static destructor that may still
// release a block.
std::mutex g_tableGuard;
BlockTable* g_table = nullptr;

BlockTable& Table() {
    std::lock_guard<std::mutex> guard(g_tableGuard);
    if (!g_table) g_table = new BlockTable;
    return *g_table;
}

}  // namespace

void FreeSettingBlockTable() {
    std::lock_guard<std::mutex> guard(g_tableGuard);
    delete g_table;
    g_table = nullptr;
}

uint32_t RegisterSettingBlock(void* block) {
    if (!block) return 0;
    BlockTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    if (t.blocks.size() >= 0xFFFFFFF0u) return 0;
    // Numbers are handed out in turn, skipping 0 and numbers still in use, so
    // a stale reference is unlikely to meet a new block of the same number.
    uint32_t ref = t.next;
    while (ref == 0 || t.blocks.count(ref)) ++ref;
    try {
        t.blocks.emplace(ref, block);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    t.next = ref + 1;
    return ref;
}

void* SettingBlockOf(uint32_t ref) {
    if (!ref) return nullptr;
    BlockTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.blocks.find(ref);
    return it == t.blocks.end() ? nullptr : it->second;
}

void* ForgetSettingBlock(uint32_t ref) {
    if (!ref) return nullptr;
    BlockTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.blocks.find(ref);
    if (it == t.blocks.end()) return nullptr;
    void* block = it->second;
    t.blocks.erase(it);
    return block;
}

void FreeSettingBlock(uint32_t ref) { FreeMemory(ForgetSettingBlock(ref)); }

size_t SettingBlockCount() {
    BlockTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.blocks.size();
}

void* GetSettingBlock(PrinterContext* ctx, uint16_t id) {
    return SettingBlockOf(uint32_t(GetSettingValue(ctx, id)));
}

void* GetSnapshotSettingBlock(PrinterContext* ctx, uint16_t id) {
    return SettingBlockOf(uint32_t(GetSnapshotSettingValue(ctx, id)));
}

uint32_t SetSettingBlock(PrinterContext* ctx, uint16_t id, void* block) {
    uint32_t ref = RegisterSettingBlock(block);
    if (!SetSettingValue(ctx, id, ref)) {
        ForgetSettingBlock(ref);
        return 0;
    }
    return ref;
}

void FreeFontLists(PrinterContext* ctx) {
    if (!ctx || !ctx->devmode) return;
    struct FontList {
        uint16_t count, list;
    };
    static constexpr FontList kLists[] = {{sid::rdmFontTableNum, sid::rdmFontTable},
                                          {sid::rdmDeviceFontNum, sid::rdmDeviceFont},
                                          {sid::rdmOptionFontNum, sid::rdmOptionFont}};
    for (const FontList& f : kLists) {
        if (uint32_t ref = uint32_t(GetSettingValue(ctx, f.list))) {
            FreeSettingBlock(ref);
            SetSettingValue(ctx, f.list, 0);
        }
        if (GetSettingValue(ctx, f.count)) SetSettingValue(ctx, f.count, 0);
    }
}

}  // namespace core
