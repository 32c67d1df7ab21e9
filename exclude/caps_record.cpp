// The all-capabilities record: every capability of a handle gathered into one
// block of 1,232 bytes, with its lists in blocks of their own.
//
// The record's address reaches the caller as a 32-bit value, so the record is
// placed where its address fits: each record has a page of its own below
// 2 GB (mmap with MAP_32BIT on Linux, VirtualAlloc at a free low address on
// Windows). The lists inside carry full 8-byte addresses. Only addresses this
// module handed out are freed; any other is refused. With a record go the
// blocks the module allocated for it, as it noted them, never an address read
// from the record, which the caller may have overwritten.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <map>
#include <vector>

#include "exclude/caps.h"
#include "platform/win32.h"

#ifndef _WIN32
#include <sys/mman.h>
#endif

extern "C" int32_t WINAPI VDLXDrvGetCaps(int32_t handle, int32_t id, void* buffer);

namespace vimbar {

namespace {

constexpr size_t kRecordPage = 4096;
constexpr uintptr_t kLowLimit = 0x80000000u;  // the address stays a positive 32-bit value

// ---- low-memory pages -------------------------------------------------------------------

void* AllocateLowPage() {
#ifdef _WIN32
    // The first free 64 KB-aligned address from 256 MB up that VirtualAlloc
    // accepts.
    for (uintptr_t at = 0x10000000u; at + kRecordPage <= kLowLimit; at += 0x10000u) {
        MEMORY_BASIC_INFORMATION info{};
        if (VirtualQuery(reinterpret_cast<void*>(at), &info, sizeof info) == 0) continue;
        if (info.State != MEM_FREE) {
            const uintptr_t next = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
            if (next > at) at = ((next + 0xFFFFu) & ~uintptr_t(0xFFFFu)) - 0x10000u;
            continue;
        }
        void* p = VirtualAlloc(reinterpret_cast<void*>(at), kRecordPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (p) return p;
    }
    return nullptr;
#else
#ifdef MAP_32BIT
    void* p = mmap(nullptr, kRecordPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    if (p != MAP_FAILED && reinterpret_cast<uintptr_t>(p) + kRecordPage <= kLowLimit) return p;
    if (p != MAP_FAILED) munmap(p, kRecordPage);
#endif
    // Without MAP_32BIT: low addresses asked for one by one, as hints; a
    // mapping placed elsewhere is given back.
    for (uintptr_t at = 0x10000000u; at + kRecordPage <= kLowLimit; at += 0x100000u) {
        void* q = mmap(reinterpret_cast<void*>(at), kRecordPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                       -1, 0);
        if (q == MAP_FAILED) continue;
        if (reinterpret_cast<uintptr_t>(q) + kRecordPage <= kLowLimit) return q;
        munmap(q, kRecordPage);
    }
    return nullptr;
#endif
}

void FreeLowPage(void* p) {
#ifdef _WIN32
    VirtualFree(p, 0, MEM_RELEASE);
#else
    munmap(p, kRecordPage);
#endif
}

// ---- the record's fields -------------------------------------------------------------

enum FieldKind : uint8_t { kValue, kList, kShortPair, kLongPair, kStopBelowLevel6 };
enum FieldFlag : uint8_t { kNone = 0, kNonEmpty = 1 };

struct Field {
    uint32_t cap;
    uint16_t offset;   // the value, the pair, or the count of a list
    uint16_t status;   // status item whose bit must be set
    FieldKind kind;
    uint8_t level;     // lowest interface level
    uint16_t entry;    // bytes per list entry
    uint16_t after;    // capability whose value must be nonzero (0: none)
    uint8_t flags;
};

constexpr Field V(uint32_t cap, uint16_t offset, uint16_t status, uint8_t level = 0, uint16_t after = 0) {
    return Field{cap, offset, status, kValue, level, 0, after, kNone};
}
constexpr Field L(uint32_t cap, uint16_t offset, uint16_t status, uint16_t entry = 4, uint8_t level = 0,
                  uint16_t after = 0, uint8_t flags = kNone) {
    return Field{cap, offset, status, kList, level, entry, after, flags};
}
constexpr Field SP(uint32_t cap, uint16_t offset, uint16_t status) {
    return Field{cap, offset, status, kShortPair, 0, 0, 0, kNone};
}
constexpr Field LP(uint32_t cap, uint16_t offset, uint16_t status, uint8_t level) {
    return Field{cap, offset, status, kLongPair, level, 0, 0, kNone};
}
constexpr Field kStop{0, 0, 0, kStopBelowLevel6, 0, 0, 0, kNone};

// In the order they are gathered.
constexpr Field kFields[] = {
    V(1, 8, 1),
    L(2, 12, 2), L(3, 24, 2, 24),
    L(4, 40, 3), L(5, 56, 3, 64), L(127, 1132, 3, 260, 16),
    L(6, 72, 4), L(7, 88, 4, 64),
    V(8, 104, 5), L(107, 1024, 5, 4, 14),
    V(9, 108, 6),
    L(10, 112, 7), L(11, 128, 7, 64), L(12, 144, 7, 8), SP(13, 160, 7), SP(14, 164, 7), LP(124, 1112, 7, 16),
    LP(125, 1120, 7, 16),
    L(15, 168, 8), L(16, 184, 8, 64),
    V(17, 200, 9),
    L(18, 204, 10),
    V(19, 216, 11), SP(20, 220, 11), SP(21, 224, 11),
    V(22, 228, 12),
    V(23, 232, 13),
    V(24, 236, 14), L(105, 992, 14, 4, 14), L(106, 1008, 14, 4, 14),
    V(25, 240, 15), V(26, 244, 15), V(27, 248, 15), V(28, 252, 15), V(29, 256, 15), L(103, 964, 15, 4, 14),
    L(104, 976, 15, 4, 14),
    L(30, 260, 16),
    V(31, 272, 17), L(32, 276, 17, 4, 0, 31, kNonEmpty), L(33, 288, 17, 64, 0, 31, kNonEmpty),
    V(34, 304, 18), V(35, 308, 18, 0, 34), V(36, 312, 18, 0, 34), V(37, 316, 18, 0, 34), V(38, 320, 18, 0, 34),
    L(39, 324, 19),
    L(40, 336, 20),
    L(41, 352, 21),
    V(42, 368, 22), V(43, 372, 23), V(44, 376, 24),
    L(45, 380, 25),
    V(46, 392, 26),
    L(47, 396, 27),
    V(48, 408, 28), V(101, 956, 28, 14), V(102, 960, 28, 14),
    V(49, 412, 29), V(50, 416, 30), V(51, 420, 31), V(52, 424, 32), V(53, 428, 33),
    L(54, 432, 34),
    V(55, 448, 35),
    L(56, 452, 13),
    V(57, 464, 36),
    kStop,
    L(66, 468, 20, 4, 6), L(67, 480, 21, 4, 6), V(60, 496, 38, 6),
    V(257, 500, 257),
    L(61, 504, 39),
    V(62, 520, 40), V(258, 524, 40), V(259, 528, 40),
    V(63, 532, 41), V(260, 536, 41), V(261, 540, 41),
    V(64, 544, 42), V(262, 548, 42), V(263, 552, 42),
    V(65, 556, 43), V(264, 560, 43), V(265, 564, 43),
    V(270, 632, 258),
    L(266, 568, 259), L(267, 584, 259, 64),
    L(268, 600, 260), L(269, 616, 260, 64),
    L(271, 636, 261), L(272, 648, 261, 64),
    V(69, 664, 45),
    V(273, 668, 263),
    V(274, 672, 264), L(275, 676, 264),
    V(70, 688, 46), V(71, 692, 47), V(72, 696, 48), V(73, 700, 49), V(74, 704, 50),
    L(75, 708, 51),
    V(76, 720, 19),
    L(77, 724, 16), V(78, 736, 16),
    V(79, 740, 47),
    V(80, 744, 52), V(81, 748, 53), V(82, 752, 54),
    V(84, 872, 55),
    L(85, 840, 56), L(86, 856, 56, 64),
    V(87, 876, 57), V(88, 880, 58),
    V(89, 884, 59), V(90, 888, 59), V(91, 892, 59),
    L(92, 896, 60), L(93, 912, 61),
    V(94, 928, 62), V(95, 932, 63), V(96, 936, 64), V(97, 940, 65), V(98, 944, 66),
    V(99, 948, 67), V(100, 952, 67),
    V(108, 1040, 68), L(109, 1044, 68),
    V(110, 1056, 69), V(111, 1060, 70),
    V(112, 1064, 71), V(113, 1068, 71, 0, 112), V(114, 1072, 71, 0, 112), V(115, 1076, 71, 0, 112),
    V(116, 1080, 71, 0, 112),
    V(117, 1084, 72), V(118, 1088, 73), V(119, 1092, 74), V(120, 1096, 75), V(121, 1100, 76), V(122, 1104, 77),
    V(123, 1108, 78),
    V(83, 756, 10),
    V(276, 760, 265),
    L(277, 764, 266),
    L(278, 776, 267), L(279, 792, 267, 64),
    V(280, 808, 268),
    L(281, 812, 269), L(282, 824, 269, 64),
    V(126, 1128, 79),
    V(128, 1144, 80, 19),
    V(131, 1176, 80, 19, 128), V(132, 1180, 80, 19, 128), V(133, 1184, 80, 19, 128), V(134, 1188, 80, 19, 128),
    V(135, 1192, 80, 19, 128), V(136, 1196, 80, 19, 128), V(137, 1200, 80, 19, 128), V(138, 1204, 80, 19, 128),
    V(139, 1208, 80, 19, 128), V(140, 1212, 80, 19, 128), V(141, 1216, 80, 19, 128), V(142, 1220, 80, 19, 128),
    V(143, 1224, 80, 19, 128), V(144, 1228, 80, 19, 128),
    L(129, 1148, 80, 4, 19, 128), L(130, 1160, 80, 4, 19, 128),
};

// The address of a list follows its count at the next 8-byte boundary.
constexpr size_t ListAddressOffset(size_t countOffset) { return (countOffset + 4 + 7) & ~size_t(7); }

// Offsets of the values that other fields depend on.
size_t ValueOffsetOf(uint32_t cap) {
    for (const Field& f : kFields)
        if (f.kind == kValue && f.cap == cap) return f.offset;
    return 0;
}

void PutWord(uint8_t* record, size_t offset, uint32_t v) { std::memcpy(record + offset, &v, 4); }
uint32_t Word(const uint8_t* record, size_t offset) {
    uint32_t v = 0;
    std::memcpy(&v, record + offset, 4);
    return v;
}
void PutAddress(uint8_t* record, size_t offset, const void* p) {
    const uint64_t a = reinterpret_cast<uintptr_t>(p);
    std::memcpy(record + offset, &a, 8);
}

// The records this module handed out, each with the blocks it allocated for
// it (the bitmap and the lists). The addresses inside a record belong to the
// caller, who may overwrite them: a record's blocks are known from this list.
struct RecordBlocks {
    std::vector<void*> blocks;
    RecordBlocks() = default;
    RecordBlocks(const RecordBlocks&) = delete;
    RecordBlocks& operator=(const RecordBlocks&) = delete;
    ~RecordBlocks() {
        for (void* b : blocks) std::free(b);
    }
};

class RecordRegistry {
public:
    void Add(void* record, RecordBlocks* blocks) {
        std::lock_guard<std::mutex> lock(mutex_);
        live_[record].blocks.swap(blocks->blocks);
    }
    // The blocks of a record handed out and not yet handed back; false for
    // any other address.
    bool Take(void* record, RecordBlocks* blocks) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto at = live_.find(record);
        if (at == live_.end()) return false;
        blocks->blocks.swap(at->second.blocks);
        live_.erase(at);
        return true;
    }
    int Count() {
        std::lock_guard<std::mutex> lock(mutex_);
        return int(live_.size());
    }
    // Records the caller never handed back go with the module.
    ~RecordRegistry() {
        for (auto& entry : live_) FreeLowPage(entry.first);
    }

private:
    std::mutex mutex_;
    std::map<void*, RecordBlocks> live_;
};

RecordRegistry& Registry() {
    static RecordRegistry registry;
    return registry;
}

// One list: count call, then the fill into a block of its own. false on
// failure. An item that answers its count with -1 has no list to give (the
// emulations are never applicable in this module, a model may lack the
// print-area feature): its count and address stay 0 rather than failing the
// whole record, which would then fail on every printer.
bool GatherList(int32_t handle, const Field& f, uint8_t* record, RecordBlocks* blocks) {
    const int32_t n = VDLXDrvGetCaps(handle, int32_t(f.cap), nullptr);
    if (n <= 0) return !(f.flags & kNonEmpty);
    void* list = std::calloc(size_t(n), f.entry);
    if (!list) return false;
    blocks->blocks.push_back(list);
    const int32_t got = VDLXDrvGetCaps(handle, int32_t(f.cap), list);
    if (got < 1) return false;
    PutWord(record, f.offset, uint32_t(got));
    PutAddress(record, ListAddressOffset(f.offset), list);
    return true;
}

bool GatherFields(int32_t handle, uint8_t* record, const uint8_t* bitmap, int bitmapBytes, RecordBlocks* blocks) {
    const int32_t level = GetApiLevel();
    for (const Field& f : kFields) {
        if (f.kind == kStopBelowLevel6) {
            if (level < 6) return true;
            continue;
        }
        if (!MaskHas(bitmap, bitmapBytes, f.status) || level < f.level) continue;
        if (f.after && Word(record, ValueOffsetOf(f.after)) == 0) continue;
        switch (f.kind) {
        case kValue: PutWord(record, f.offset, uint32_t(VDLXDrvGetCaps(handle, int32_t(f.cap), nullptr))); break;
        case kShortPair:
        case kLongPair: {
            uint8_t pair[8] = {};
            VDLXDrvGetCaps(handle, int32_t(f.cap), pair);
            std::memcpy(record + f.offset, pair, f.kind == kShortPair ? 4 : 8);
            break;
        }
        case kList:
            if (!GatherList(handle, f, record, blocks)) return false;
            break;
        default: break;
        }
    }
    return true;
}

}  // namespace

int32_t GatherAllCapabilities(int32_t handle) {
    PrinterContext* ctx = ContextOfHandle(handle);
    void* page = AllocateLowPage();
    if (!page) return 0;
    auto* record = static_cast<uint8_t*>(page);
    std::memset(record, 0, kRecordPage);
    RecordBlocks blocks;  // freed with it unless the registry takes them
    // Every value is asked through VDLXDrvGetCaps, which opens the printer
    // for its call: one handle serves the whole gathering.
    HeldPrinter printer(ctx);
    bool ok = false;
    const int32_t size = VDLXDrvGetCaps(handle, 0, nullptr);
    if (size >= 1) {
        auto* bitmap = static_cast<uint8_t*>(std::calloc(size_t(size), 1));
        if (bitmap) {
            blocks.blocks.push_back(bitmap);
            PutAddress(record, 0, bitmap);
            ok = VDLXDrvGetCaps(handle, 0, bitmap) >= 1 && GatherFields(handle, record, bitmap, size, &blocks);
        }
    }
    if (!ok) {
        FreeLowPage(record);
        SetApiError(ctx, 100);
        return 0;
    }
    Registry().Add(record, &blocks);
    return int32_t(uint32_t(reinterpret_cast<uintptr_t>(record)));
}

int32_t FreeAllCapabilities(void* record) {
    if (!record) return 1;
    RecordBlocks blocks;
    if (!Registry().Take(record, &blocks)) return 0;
    FreeLowPage(record);
    return 1;
}

int LiveCapabilityRecords() { return Registry().Count(); }

}  // namespace vimbar
