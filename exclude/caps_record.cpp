// The all-capabilities record: every capability of a handle gathered into one
// block of 1,232 bytes, with its lists in blocks of their own.
//
// The record's address reaches the caller as a 32-bit value, so the record is
// placed where its address fits: each record has a page of its own below
// 2 GB, reserved and committed by VirtualAlloc at the first free address
// there. The lists inside carry full 8-byte addresses. Only addresses this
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

extern "C" int32_t WINAPI VDLXDrvGetCaps(int32_t handle, int32_t id, void* buffer);

namespace vimbar {

namespace {

constexpr size_t kRecordPage = 4096;
constexpr uintptr_t kLowLimit = 0x80000000u;  // the address stays a positive 32-bit value

// ---- low-memory pages -------------------------------------------------------------------

void* AllocateLowPage() {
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
}

void FreeLowPage(void* p) { VirtualFree(p, 0, MEM_RELEASE); }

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
    V(kCapsSettingsFile, 8, VDLX_ITEM_SETTINGS_FILE),
    L(kCapsBinNumbers, 12, VDLX_ITEM_INPUT_TRAY),
    L(kCapsBinNames, 24, VDLX_ITEM_INPUT_TRAY, 24),
    L(kCapsMediaTypes, 40, VDLX_ITEM_MEDIA_TYPE),
    L(kCapsMediaTypeNames, 56, VDLX_ITEM_MEDIA_TYPE, 64),
    L(kCapsMediaTypeLongNames, 1132, VDLX_ITEM_MEDIA_TYPE, 260, 16),
    L(kCapsOutputTrays, 72, VDLX_ITEM_OUTPUT_TRAY),
    L(kCapsOutputTrayNames, 88, VDLX_ITEM_OUTPUT_TRAY, 64),
    V(kCapsColourPossible, 104, VDLX_ITEM_COLOR),
    L(kCapsColourValues, 1024, VDLX_ITEM_COLOR, 4, 14),
    V(kCapsLandscapePossible, 108, VDLX_ITEM_ORIENTATION),
    L(kCapsPaperNumbers, 112, VDLX_ITEM_PAPER_SIZE),
    L(kCapsPaperNames, 128, VDLX_ITEM_PAPER_SIZE, 64),
    L(kCapsPaperSizes, 144, VDLX_ITEM_PAPER_SIZE, 8),
    SP(kCapsMaxPaperExtent, 160, VDLX_ITEM_PAPER_SIZE),
    SP(kCapsMinPaperExtent, 164, VDLX_ITEM_PAPER_SIZE),
    LP(kCapsMaxPaperExtentLong, 1112, VDLX_ITEM_PAPER_SIZE, 16),
    LP(kCapsMinPaperExtentLong, 1120, VDLX_ITEM_PAPER_SIZE, 16),
    L(kCapsOutPaperSizes, 168, VDLX_ITEM_OUT_PAPER_SIZE),
    L(kCapsOutPaperSizeNames, 184, VDLX_ITEM_OUT_PAPER_SIZE, 64),
    V(kCapsMaxCopies, 200, VDLX_ITEM_COPIES),
    L(kCapsPrintMethods, 204, VDLX_ITEM_JOB_TYPE),
    V(kCapsScalePossible, 216, VDLX_ITEM_SCALE),
    SP(kCapsMaxScale, 220, VDLX_ITEM_SCALE),
    SP(kCapsMinScale, 224, VDLX_ITEM_SCALE),
    V(kCapsCoverPossible, 228, VDLX_ITEM_COVER),
    V(kCapsMarkPaperPossible, 232, VDLX_ITEM_MARK_SHEET),
    V(kCapsNupPossible, 236, VDLX_ITEM_NUP),
    L(kCapsNupTypes, 992, VDLX_ITEM_NUP, 4, 14),
    L(kCapsNupTypesOfEveryKind, 1008, VDLX_ITEM_NUP, 4, 14),
    V(kCapsDuplexPossible, 240, VDLX_ITEM_DUPLEX),
    V(kCapsMaxBindingOdd, 244, VDLX_ITEM_DUPLEX),
    V(kCapsMinBindingOdd, 248, VDLX_ITEM_DUPLEX),
    V(kCapsMaxBindingEven, 252, VDLX_ITEM_DUPLEX),
    V(kCapsMinBindingEven, 256, VDLX_ITEM_DUPLEX),
    L(kCapsDuplexTypesAllowed, 964, VDLX_ITEM_DUPLEX, 4, 14),
    L(kCapsDuplexTypesShown, 976, VDLX_ITEM_DUPLEX, 4, 14),
    L(kCapsStampKinds, 260, VDLX_ITEM_WATERMARK_DEFINITION),
    V(kCapsWatermarkOffered, 272, VDLX_ITEM_WATERMARK_SELECT),
    L(kCapsStampNumbers, 276, VDLX_ITEM_WATERMARK_SELECT, 4, 0, kCapsWatermarkOffered, kNonEmpty),
    L(kCapsStampNames, 288, VDLX_ITEM_WATERMARK_SELECT, 64, 0, kCapsWatermarkOffered, kNonEmpty),
    V(kCapsHasShiftMargin, 304, VDLX_ITEM_MARGIN_SHIFT),
    V(kCapsMaxShiftX, 308, VDLX_ITEM_MARGIN_SHIFT, 0, kCapsHasShiftMargin),
    V(kCapsMinShiftX, 312, VDLX_ITEM_MARGIN_SHIFT, 0, kCapsHasShiftMargin),
    V(kCapsMaxShiftY, 316, VDLX_ITEM_MARGIN_SHIFT, 0, kCapsHasShiftMargin),
    V(kCapsMinShiftY, 320, VDLX_ITEM_MARGIN_SHIFT, 0, kCapsHasShiftMargin),
    L(kCapsSortTypes, 324, VDLX_ITEM_SORT),
    L(kCapsStapleTypes, 336, VDLX_ITEM_STAPLE),
    L(kCapsPunchTypes, 352, VDLX_ITEM_PUNCH),
    V(kCapsOutputDirection, 368, kItemOutputDirection),
    V(kCapsOutputOrderly, 372, kItemOutputOrderly),
    V(kCapsWhitePaper, 376, kItemWhitePaper),
    L(kCapsEmulations, 380, kItemEmulation),
    V(kCapsUserId, 392, kItemUserId),
    L(kCapsPrintAreas, 396, kItemPrintArea),
    V(kCapsPaperRotation, 408, kItemPaperRotation),
    V(kCapsNupLayout, 956, kItemPaperRotation, 14),
    V(kCapsBookLayout, 960, kItemPaperRotation, 14),
    V(kCapsJobBindingApp, 412, kItemActionMerge),
    V(kCapsProofHardDisk, 416, kItemActionProof),
    V(kCapsSecurityHardDisk, 420, kItemActionSecurity),
    V(kCapsStoredAction, 424, kItemActionStored),
    V(kCapsOverlayAction, 428, kItemActionOverlay),
    L(kCapsResolutions, 432, kItemResolution),
    V(kCapsColourPlanes, 448, kItemColourPlanes),
    L(kCapsMarkPaperTypes, 452, VDLX_ITEM_MARK_SHEET),
    V(kCapsInterfaceSwitch, 464, kItemInterfaceSwitch),
    kStop,
    L(kCapsStapleTypesShown, 468, VDLX_ITEM_STAPLE, 4, 6),
    L(kCapsPunchTypesShown, 480, VDLX_ITEM_PUNCH, 4, 6),
    V(kCapsAdjustMode, 496, kItemAdjustMode, 6),
    V(kCapsAdjustObject, 500, kItemAdjustObject),
    L(kCapsColourModes, 504, kItemColourMode),
    V(kCapsBrightness, 520, kItemBrightness),
    V(kCapsMaxBrightness, 524, kItemBrightness),
    V(kCapsMinBrightness, 528, kItemBrightness),
    V(kCapsContrast, 532, kItemContrast),
    V(kCapsMaxContrast, 536, kItemContrast),
    V(kCapsMinContrast, 540, kItemContrast),
    V(kCapsSaturation, 544, kItemSaturation),
    V(kCapsMaxSaturation, 548, kItemSaturation),
    V(kCapsMinSaturation, 552, kItemSaturation),
    V(kCapsColourBalance, 556, kItemColourBalance),
    V(kCapsMaxColourBalance, 560, kItemColourBalance),
    V(kCapsMinColourBalance, 564, kItemColourBalance),
    V(kCapsUserMacro, 632, kItemUseUserMacro),
    L(kCapsPrintMacros, 568, kItemPrintMacro),
    L(kCapsPrintMacroNames, 584, kItemPrintMacro, 64),
    L(kCapsBalanceMacros, 600, kItemBalanceMacro),
    L(kCapsBalanceMacroNames, 616, kItemBalanceMacro, 64),
    L(kCapsUserQualityMacros, 636, kItemUserPrintMacro),
    L(kCapsUserQualityMacroNames, 648, kItemUserPrintMacro, 64),
    V(kCapsA4Fit, 664, kItemA4Fit),
    V(kCapsEcoColour, 668, kItemEcoColour),
    V(kCapsTonerSavePage, 672, kItemTonerSave),
    L(kCapsTonerSaveValues, 676, kItemTonerSave),
    V(kCapsColourRevision, 688, kItemColourRevision),
    V(kCapsHeaderFooter, 692, kItemHeaderFooter),
    V(kCapsEmfSpool, 696, kItemEmfSpool),
    V(kCapsImagePrint, 700, kItemImagePrint),
    V(kCapsDriverInfo, 704, VDLX_ITEM_DRIVER_INFO),
    L(kCapsFoldKinds, 708, kItemFold),
    V(kCapsMaxSeparationCycle, 720, VDLX_ITEM_SORT),
    L(kCapsTwoPlaneStampKinds, 724, VDLX_ITEM_WATERMARK_DEFINITION),
    V(kCapsStampOrder, 736, VDLX_ITEM_WATERMARK_DEFINITION),
    V(kCapsHeaderFooterOrder, 740, kItemHeaderFooter),
    V(kCapsJobCompleteNotice, 744, kItemJobCompleteNotice),
    V(kCapsJobErrorNotice, 748, kItemJobErrorNotice),
    V(kCapsAuthentication, 752, kItemAuthenticationState),
    V(kCapsCopyGuard, 872, kItemCopyGuard),
    L(kCapsPresetNumbers, 840, kItemPreset),
    L(kCapsPresetNames, 856, kItemPreset, 64),
    V(kCapsPreview, 876, kItemPreview),
    V(kCapsManualTrayOrientation, 880, kItemManualTrayOrientation),
    V(kCapsAuthenticationMode, 884, kItemUserAuthentication),
    V(kCapsUserNameLimit, 888, kItemUserAuthentication),
    V(kCapsPasswordLimit, 892, kItemUserAuthentication),
    L(kCapsAuthenticationModes, 896, kItemAuthenticationMode),
    L(kCapsLoadShares, 912, kItemLoadShare),
    V(kCapsIndexRotation, 928, kItemIndexShift),
    V(kCapsTrayPaperRange, 932, kItemTrayPaperRange),
    V(kCapsBackCover, 936, kItemBackCover),
    V(kCapsReverseCover, 940, kItemReverseCover),
    V(kCapsCoverMedia, 944, kItemCoverMedia),
    V(kCapsChapter, 948, VDLX_ITEM_CHAPTER),
    V(kCapsMaxChapters, 952, VDLX_ITEM_CHAPTER),
    V(kCapsEdgeCorner, 1040, kItemEdgeCorner),
    L(kCapsCornerPositions, 1044, kItemEdgeCorner),
    V(kCapsMarginOverlap, 1056, kItemMarginOverlap),
    V(kCapsCrops, 1060, kItemCrops),
    V(kCapsCreepMargin, 1064, kItemCreepMargin),
    V(kCapsMaxCreepInside, 1068, kItemCreepMargin, 0, kCapsCreepMargin),
    V(kCapsMinCreepInside, 1072, kItemCreepMargin, 0, kCapsCreepMargin),
    V(kCapsMaxCreepOutside, 1076, kItemCreepMargin, 0, kCapsCreepMargin),
    V(kCapsMinCreepOutside, 1080, kItemCreepMargin, 0, kCapsCreepMargin),
    V(kCapsPaperFace, 1084, kItemPaperFace),
    V(kCapsPageSeparation, 1088, kItemPageSeparation),
    V(kCapsNearStandard, 1092, kItemNearStandard),
    V(kCapsReduceFont, 1096, kItemReduceFont),
    V(kCapsPauseAction, 1100, kItemActionPause),
    V(kCapsSaveAction, 1104, kItemActionSave),
    V(kCapsPrintAndSaveAction, 1108, kItemActionPrintAndSave),
    V(kCapsJobPasswordLimit, 756, VDLX_ITEM_JOB_TYPE),
    V(kCapsImageMatching, 760, kItemColourMatching),
    L(kCapsIcmTypes, 764, kItemIcmType),
    L(kCapsIcmIntents, 776, kItemIcmIntent),
    L(kCapsIcmIntentNames, 792, kItemIcmIntent, 64),
    V(kCapsPrinterSide, 808, kItemPrinterSide),
    L(kCapsColourMatchingModes, 812, kItemColourMatchingMode),
    L(kCapsColourMatchingModeNames, 824, kItemColourMatchingMode, 64),
    V(kCapsFoldingPossible, 1128, kItemFolding),
    V(kCapsPerfectBind, 1144, kItemPerfectBind, 19),
    V(kCapsMaxAdjustVertical, 1176, kItemPerfectBind, 19, kCapsPerfectBind),
    V(kCapsMinAdjustVertical, 1180, kItemPerfectBind, 19, kCapsPerfectBind),
    V(kCapsMaxAdjustHorizontal, 1184, kItemPerfectBind, 19, kCapsPerfectBind),
    V(kCapsMinAdjustHorizontal, 1188, kItemPerfectBind, 19, kCapsPerfectBind),
    V(kCapsMaxCutHead, 1192, kItemPerfectBind, 19, kCapsPerfectBind),
    V(kCapsMinCutHead, 1196, kItemPerfectBind, 19, kCapsPerfectBind),
    V(kCapsMaxCutTail, 1200, kItemPerfectBind, 19, kCapsPerfectBind),
    V(kCapsMinCutTail, 1204, kItemPerfectBind, 19, kCapsPerfectBind),
    V(kCapsMaxCutFore, 1208, kItemPerfectBind, 19, kCapsPerfectBind),
    V(kCapsMinCutFore, 1212, kItemPerfectBind, 19, kCapsPerfectBind),
    V(kCapsMaxCutWidth, 1216, kItemPerfectBind, 19, kCapsPerfectBind),
    V(kCapsMinCutWidth, 1220, kItemPerfectBind, 19, kCapsPerfectBind),
    V(kCapsMaxCutAdjust, 1224, kItemPerfectBind, 19, kCapsPerfectBind),
    V(kCapsMinCutAdjust, 1228, kItemPerfectBind, 19, kCapsPerfectBind),
    L(kCapsBodyPrints, 1148, kItemPerfectBind, 4, 19, kCapsPerfectBind),
    L(kCapsPerfectBindTrays, 1160, kItemPerfectBind, 4, 19, kCapsPerfectBind),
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
    const int32_t size = VDLXDrvGetCaps(handle, VDLX_CAPS_BITMAP, nullptr);
    if (size >= 1) {
        auto* bitmap = static_cast<uint8_t*>(std::calloc(size_t(size), 1));
        if (bitmap) {
            blocks.blocks.push_back(bitmap);
            PutAddress(record, 0, bitmap);
            ok = VDLXDrvGetCaps(handle, VDLX_CAPS_BITMAP, bitmap) >= 1 && GatherFields(handle, record, bitmap, size, &blocks);
        }
    }
    if (!ok) {
        FreeLowPage(record);
        SetApiError(ctx, VDLX_ERR_GENERAL);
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
