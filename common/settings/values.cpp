// Setting values: typed reads and writes through the setting table.
#include "common/settings/values.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/context/strings.h"
#include "common/model/compile_state.h"
#include "common/model/loaded.h"
#include "common/rules/named_conditions.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"

namespace core {

namespace {

constexpr uint32_t kNotifyMask = 0x011F0000u;

uint32_t Load32(const BYTE* p, unsigned size) {
    uint32_t v = 0;
    std::memcpy(&v, p, size);
    return v;
}

// Every setting read and write goes through these three: they are inlined.
[[gnu::always_inline]] inline SettingWord ReadAt(const SettingDescriptor* d, BYTE* p) {
    if (!d || !p) return 0;
    unsigned type = SettingTypeOf(d->typeWord);
    unsigned size = SettingSizeOf(d->typeWord);
    switch (type) {
        case kTypeS8: return uint32_t(int32_t(int8_t(p[0])));
        case kTypeS16: return uint32_t(int32_t(int16_t(Load32(p, 2))));
        case kTypeU32Counter:
        case kTypeU32: return Load32(p, 4);
        case kTypeU8: return p[0];
        case kTypeU16: return Load32(p, 2);
        default: break;
    }
    if (IsBitType(type)) {
        unsigned bit = type - kTypeFirstBit;
        if (bit / 8 >= (size ? size : 4)) return 0;
        return (p[bit / 8] >> (bit % 8)) & 1u;
    }
    return reinterpret_cast<SettingWord>(p);
}

[[gnu::always_inline]] inline void StoreAt(const SettingDescriptor* d, BYTE* p, SettingWord value) {
    unsigned type = SettingTypeOf(d->typeWord);
    unsigned size = SettingSizeOf(d->typeWord);
    uint32_t v32 = uint32_t(value);
    switch (type) {
        case kTypeS8:
        case kTypeU8: p[0] = BYTE(v32); return;
        case kTypeS16:
        case kTypeU16: std::memcpy(p, &v32, 2); return;
        case kTypeU32Counter:
        case kTypeU32: std::memcpy(p, &v32, 4); return;
        default: break;
    }
    if (IsBitType(type)) {
        unsigned bit = type - kTypeFirstBit;
        if (bit / 8 >= (size ? size : 4)) return;
        if (value) p[bit / 8] = BYTE(p[bit / 8] | (1u << (bit % 8)));
        else p[bit / 8] = BYTE(p[bit / 8] & ~(1u << (bit % 8)));
        return;
    }
    const BYTE* src = reinterpret_cast<const BYTE*>(value);
    if (src) std::memmove(p, src, size);
    else std::memset(p, 0, size);
}

const ValueMapEntry* ValueMapOf(const SettingDescriptor* d) {
    return (d && d->mapInfo) ? d->mapInfo->valueMap : nullptr;
}

bool HasSecondBlock(const SettingDescriptor* d) {
    uint16_t id = uint16_t(d->id);
    return id == sid::rdmNUPType || id == sid::rdmDuplexType || id == sid::rdmPunchType || id == sid::rdmStapleType;
}

// The entry after the end entry of the first block.
const ValueMapEntry* SecondBlockOf(const ValueMapEntry* map) {
    while (map->option != 0) ++map;
    return map + 1;
}

bool IsSecondBlockActive(PrinterContext* ctx, const SettingDescriptor* d) {
    uint16_t id = uint16_t(d->id);
    if (id == sid::rdmNUPType || id == sid::rdmDuplexType)
        return uint32_t(GetSettingValue(ctx, sid::dmOrientation)) == 2;
    if (id == sid::rdmPunchType || id == sid::rdmStapleType) return JudgePrintPaperOrient(ctx) == 1;
    return false;
}

// The active block of a setting's value map.
const ValueMapEntry* ActiveBlock(PrinterContext* ctx, const SettingDescriptor* d) {
    const ValueMapEntry* map = ValueMapOf(d);
    if (!map) return nullptr;
    return IsSecondBlockActive(ctx, d) ? SecondBlockOf(map) : map;
}

// The block of a two-block map that is not active, or null.
const ValueMapEntry* InactiveBlock(PrinterContext* ctx, const SettingDescriptor* d) {
    const ValueMapEntry* map = ValueMapOf(d);
    if (!map || !HasSecondBlock(d)) return nullptr;
    return IsSecondBlockActive(ctx, d) ? map : SecondBlockOf(map);
}

[[gnu::always_inline]] inline BYTE* AddressIn(BYTE* buffer, const SettingDescriptor* d) {
    if (!buffer || !d) return nullptr;
    return GetSettingAddress(buffer, kDevmodeWorkSize, d);
}

// The media that go under two names: the second name, which the value maps
// lack, and the first, which they translate the shared stored value to.
struct SecondName {
    uint16_t second;
    uint16_t first;
};
constexpr SecondName kSecondNames[] = {
    {802, 13899},  // IDS_MEDIATYPE_GLOSSY, IDS_MEDIATYPE_COATED_GLOSSPRINT
};

// The model's list for the setting holds the option.
bool ModelListsOption(PrinterContext* ctx, const SettingDescriptor* d, uint16_t option) {
    return FindOptionEntry(GetFeature(uint16_t(d->id), ctx), option) != nullptr;
}

// The second name of N stands for the first in the setting: the active block
// of the map has no entry for the second name, the value it gives the first
// name (*stored) translates back to the first name, the option-name table
// gives the second name that same value, and the model lists the second name
// for the setting but not the first.
bool SecondNameHolds(PrinterContext* ctx, const SettingDescriptor* d, const SecondName& n, uint32_t* stored) {
    if (!ctx || !d) return false;
    const ValueMapEntry* block = ActiveBlock(ctx, d);
    if (!block) return false;
    const ValueMapEntry* first = nullptr;
    for (const ValueMapEntry* e = block; e->option != 0; ++e) {
        if (e->option == n.second) return false;
        if (!first && e->option == n.first) first = e;
    }
    if (!first) return false;
    for (const ValueMapEntry* e = block; e != first; ++e)
        if (e->stored == first->stored && e->option != kNoOption) return false;
    const OptionListItem* item = FindListItemById(int16_t(d->id), n.second);
    if (!item || item->stored != first->stored) return false;
    if (!ModelListsOption(ctx, d, n.second) || ModelListsOption(ctx, d, n.first)) return false;
    *stored = first->stored;
    return true;
}

// The option a stored value stands for, given the option the map translates
// it to: the second name when the model lists the medium under that name.
uint32_t ListedName(PrinterContext* ctx, const SettingDescriptor* d, uint32_t option) {
    for (const SecondName& n : kSecondNames) {
        uint32_t stored;
        if (n.first == option && SecondNameHolds(ctx, d, n, &stored)) return n.second;
    }
    return option;
}

}  // namespace

int IsTraySetting(uint16_t id) {
    // In ascending order: every write through a value map asks.
    static constexpr uint16_t kTrays[] = {
        sid::dmDefaultSource, sid::rdmMPInputTray, sid::rdmCoverInputTray, sid::rdmBackCoverInputTray,
        sid::rdmPaperFreeSizeTray, sid::rdmPrintFreeSizeTray, sid::rdmReverseCoverInputTray, sid::wdmFreeSizeTray,
        sid::wdmSrcFreeSizeTray, sid::wdmChapterUseTray1, sid::wdmChapterUseTray2, sid::wdmChapterUseTray3,
        sid::wdmChapterTray, sid::wdmChapterUseTray4, sid::wdmChapterUseTray5, sid::wdmChapterUseTray6,
        sid::wdmChapterUseTray7, sid::wdmChapterUseTray8, sid::wdmFreeSize1Tray, sid::wdmFreeSize2Tray,
        sid::wdmFreeSize3Tray, sid::wdmFreeSize4Tray, sid::wdmFreeSize5Tray, sid::wdmFreeSize6Tray,
        sid::wdmFreeSize7Tray, sid::wdmFreeSize8Tray, sid::wdmFreeSize9Tray, sid::wdmFreeSize10Tray,
        sid::rdmCoverDefTray, sid::rdmMPDefTray, sid::rdmChapterDefTray1, sid::rdmChapterDefTray2,
        sid::rdmChapterDefTray3, sid::rdmReverseCoverDefTray};
    static_assert(std::is_sorted(std::begin(kTrays), std::end(kTrays)));
    return std::binary_search(std::begin(kTrays), std::end(kTrays), id) ? 1 : 0;
}

SettingDescriptor* FindContextSetting(const PrinterContext* ctx, uint16_t id) {
    if (!ctx || !ctx->settingTable) return nullptr;
    return FindSetting(ctx->settingTable, id);
}

BYTE* GetContextSettingAddress(const PrinterContext* ctx, const SettingDescriptor* d) {
    return ctx ? AddressIn(ctx->devmode, d) : nullptr;
}
BYTE* GetSnapshotSettingAddress(const PrinterContext* ctx, const SettingDescriptor* d) {
    return (ctx && ctx->workArea) ? AddressIn(ctx->workArea->snapshotBuffer, d) : nullptr;
}
BYTE* GetDefaultSettingAddress(const PrinterContext* ctx, const SettingDescriptor* d) {
    if (!ctx || !ctx->workArea || !IsFunctionAvailable(ctx, kFunctionAdminLocks)) return nullptr;
    return AddressIn(ctx->workArea->lockDefaultImage, d);
}

SettingWord ReadSettingValue(PrinterContext* ctx, const SettingDescriptor* d) {
    return ReadAt(d, GetContextSettingAddress(ctx, d));
}
SettingWord ReadSnapshotSettingValue(PrinterContext* ctx, const SettingDescriptor* d) {
    return ReadAt(d, GetSnapshotSettingAddress(ctx, d));
}
SettingWord ReadDefaultSettingValue(PrinterContext* ctx, const SettingDescriptor* d) {
    return ReadAt(d, GetDefaultSettingAddress(ctx, d));
}
SettingWord ReadSettingOptionValue(PrinterContext* ctx, const SettingDescriptor* d) {
    BYTE* p = GetContextSettingAddress(ctx, d);
    if (!p) return 0;
    return StoredToOptionValue(ctx, d, uint32_t(ReadAt(d, p)));
}

#define VDLX_BY_ID(reader)                                    \
    SettingDescriptor* d = FindContextSetting(ctx, id);      \
    if (out) *out = d;                                       \
    return d ? reader(ctx, d) : 0

SettingWord GetSettingValue(PrinterContext* ctx, uint16_t id, SettingDescriptor** out) { VDLX_BY_ID(ReadSettingValue); }
SettingWord GetSettingOptionValue(PrinterContext* ctx, uint16_t id, SettingDescriptor** out) {
    VDLX_BY_ID(ReadSettingOptionValue);
}
SettingWord GetSnapshotSettingValue(PrinterContext* ctx, uint16_t id, SettingDescriptor** out) {
    VDLX_BY_ID(ReadSnapshotSettingValue);
}
SettingWord GetDefaultSettingValue(PrinterContext* ctx, uint16_t id, SettingDescriptor** out) {
    VDLX_BY_ID(ReadDefaultSettingValue);
}
#undef VDLX_BY_ID

int WriteSettingValue(PrinterContext* ctx, SettingDescriptor* d, SettingWord value) {
    BYTE* p = GetContextSettingAddress(ctx, d);
    if (!p) return 0;
    StoreAt(d, p, value);
    d->flags = (d->flags & ~kFlagChangeMark) | 1u;
    ctx->workArea->dirty = 1;
    if (d->id == sid::rdmScaleH && uint32_t(GetSettingValue(ctx, sid::rdmScaleType)) == 1)
        SetSettingValue(ctx, sid::rdmScaleV, value);
    uint32_t notify = uint32_t(d->notifyBits) & kNotifyMask;
    if (notify) RaiseChangeFlags(ctx, notify);
    return 1;
}

int SetSettingValue(PrinterContext* ctx, uint16_t id, SettingWord value) {
    return WriteSettingValue(ctx, FindContextSetting(ctx, id), value);
}

int WriteSettingOptionValue(PrinterContext* ctx, SettingDescriptor* d, SettingWord option) {
    // A text's value is the address of its characters: an option number is
    // never one (a model description can bind a list feature to a text).
    if (!d || IsTextType(SettingTypeOf(d->typeWord))) return 0;
    return WriteSettingValue(ctx, d, OptionToStoredValue(ctx, d, uint32_t(option)));
}

int SetSettingOptionValue(PrinterContext* ctx, uint16_t id, SettingWord option) {
    return WriteSettingOptionValue(ctx, FindContextSetting(ctx, id), option);
}

int WriteSnapshotSettingValue(PrinterContext* ctx, const SettingDescriptor* d, SettingWord value) {
    BYTE* p = GetSnapshotSettingAddress(ctx, d);
    if (!p) return 0;
    StoreAt(d, p, value);
    return 1;
}

int SetSnapshotSettingValue(PrinterContext* ctx, uint16_t id, SettingWord value) {
    return WriteSnapshotSettingValue(ctx, FindContextSetting(ctx, id), value);
}

int SetSettingFromModel(PrinterContext* ctx, uint16_t id, SettingWord value) {
    return WriteSettingFromModel(ctx, FindContextSetting(ctx, id), value);
}

int WriteSettingFromModel(PrinterContext* ctx, SettingDescriptor* d, SettingWord value) {
    return ModelDefaultWriter(ctx).Write(d, value);
}

static_assert(sizeof(ContextWorkArea::textScratch) == sizeof(WCHAR) * ModelDefaultWriter::kTextChars,
              "the writer's kept text is as long as the scratch");

ModelDefaultWriter::ModelDefaultWriter(PrinterContext* ctx) : ctx_(ctx) {
    const TraySubstitute* map = GetTraySubstituteMap();
    trays_ = map && map->tray != 0 ? map : nullptr;
}

void ModelDefaultWriter::LoadText(uint32_t id, WCHAR* scratch) {
    if (textKept_ && textId_ == id) {
        std::memcpy(scratch, text_, (size_t(textLength_) + 1) * sizeof(WCHAR));
        return;
    }
    LoadResourceString(ctx_, id, scratch, kTextChars, 0);
    // Kept only while a resource library is loaded: a context whose library
    // is missing asks again (and gets the empty text at once).
    textKept_ = ctx_->resourceModule != nullptr;
    if (!textKept_) return;
    textId_ = id;
    textLength_ = 0;
    while (textLength_ < kTextChars - 1 && scratch[textLength_]) ++textLength_;
    std::memcpy(text_, scratch, size_t(textLength_) * sizeof(WCHAR));
    text_[textLength_] = 0;
}

int ModelDefaultWriter::Write(SettingDescriptor* d, SettingWord value) {
    if (!d) return 0;
    const unsigned type = SettingTypeOf(d->typeWord);
    if (type == kTypeText8Secret || type == kTypeText8 || type == kTypeTextWide) {
        WCHAR* scratch = ctx_->workArea->textScratch;
        LoadText(uint32_t(value), scratch);
        return SetSettingText(ctx_, d, scratch) != nullptr;
    }
    if (IsTextType(type)) return 0;  // as WriteSettingOptionValue answers
    // Option 0 outside the tray substitutes is stored as it is (see
    // OptionToStoredValue): most model defaults are 0.
    const bool plainZero = uint32_t(value) == 0 && (!trays_ || !IsTraySetting(uint16_t(d->id)));
    return WriteSettingValue(ctx_, d, plainZero ? 0 : OptionToStoredValue(ctx_, d, uint32_t(value)));
}

uint32_t StoredToOptionValue(PrinterContext* ctx, const SettingDescriptor* d, uint32_t stored) {
    const ValueMapEntry* e = ActiveBlock(ctx, d);
    if (!e) return stored;
    for (; e->option != 0; ++e) {
        if (e->stored != stored || e->option == kNoOption) continue;
        uint32_t option = e->option;
        const TraySubstitute* map = GetTraySubstituteMap();
        uint16_t id = uint16_t(d->id);
        if (map && map->tray != 0 && IsTraySetting(id)) {
            for (const TraySubstitute* r = map; r->tray != 0; ++r) {
                if (r->tray != option || r->lockSetting == 0) continue;
                if (IsFunctionAvailable(ctx, kFunctionAdminLocks) &&
                    (id == 13 || id == 939 || id == 342 || id == 346) && IsTrayLocked(ctx))
                    return GetSettingValue(ctx, 10417) ? r->substitute : option;
                if (GetSettingValue(ctx, r->lockSetting)) return r->substitute;
            }
        }
        return ListedName(ctx, d, option);
    }
    return stored;
}

uint32_t OptionToStoredValue(PrinterContext* ctx, const SettingDescriptor* d, uint32_t option) {
    const TraySubstitute* map = GetTraySubstituteMap();
    const bool substitutes = d && map && map->tray != 0 && IsTraySetting(uint16_t(d->id));
    // Option 0 ends every block of a map, so no entry translates it: outside
    // the tray substitutes it is stored as it is (most model defaults are 0).
    if (option == 0 && !substitutes) return 0;
    const ValueMapEntry* e = ActiveBlock(ctx, d);
    if (!e) return option;
    if (substitutes) {
        for (const TraySubstitute* r = map; r->tray != 0; ++r)
            if (r->substitute == option) {
                option = r->tray;
                break;
            }
    }
    for (; e->option != 0; ++e)
        if (e->option == uint16_t(option)) return e->stored;
    // The options of a two-block map come in pairs for the two orientations
    // (a binding edge drawn for portrait and for landscape) that share one
    // stored value. An option of the other orientation, such as the model's
    // portrait default written while the page is landscape, stores that
    // shared value: the option number itself is no stored value of the map.
    if (const ValueMapEntry* other = InactiveBlock(ctx, d)) {
        for (; other->option != 0; ++other)
            if (other->option == uint16_t(option) && other->option != kNoOption) return other->stored;
    }
    return SecondNameStoredValue(ctx, d, option);
}

int IsMappedStoredValue(PrinterContext* ctx, const SettingDescriptor* d, uint32_t stored) {
    const ValueMapEntry* e = ActiveBlock(ctx, d);
    if (!e) return 0;
    for (; e->option != 0; ++e)
        if (e->stored == stored && e->option != kNoOption) return 1;
    return 0;
}

uint32_t PairedOptionValue(PrinterContext* ctx, const SettingDescriptor* d, uint32_t stored) {
    const ValueMapEntry* e = InactiveBlock(ctx, d);
    if (!e) return 0;
    for (; e->option != 0; ++e)
        if (e->stored == stored && e->option != kNoOption) return e->option;
    return 0;
}

uint32_t SecondNameStoredValue(PrinterContext* ctx, const SettingDescriptor* d, uint32_t option) {
    for (const SecondName& n : kSecondNames) {
        uint32_t stored;
        if (n.second == option && SecondNameHolds(ctx, d, n, &stored)) return stored;
    }
    return option;
}

BYTE* GetSettingText(PrinterContext* ctx, const SettingDescriptor* d, WCHAR* buffer) {
    if (!ctx || !d || !buffer) return nullptr;
    BYTE* p = GetContextSettingAddress(ctx, d);
    if (!p) return nullptr;
    unsigned type = SettingTypeOf(d->typeWord);
    unsigned size = SettingSizeOf(d->typeWord);
    if (type == kTypeText8Secret || type == kTypeText8) {
        // The setting may lack its terminator: convert a bounded copy.
        char tmp[1026];
        unsigned n = size < sizeof tmp - 1 ? size : unsigned(sizeof tmp - 1);
        std::memcpy(tmp, p, n);
        tmp[n] = 0;
        AnsiToWide(buffer, tmp, int(size ? size : 1));
    } else if (type == 8 || type == kTypeTextWide) {
        unsigned chars = size / 2;
        if (chars == 0) {
            buffer[0] = 0;
            return p;
        }
        std::memcpy(buffer, p, size_t(chars) * 2);
        buffer[chars - 1] = 0;
    } else {
        static const WCHAR kWrong[] = TEXT("wrong");
        std::memcpy(buffer, kWrong, sizeof kWrong);
    }
    return p;
}

BYTE* SetSettingText(PrinterContext* ctx, SettingDescriptor* d, const WCHAR* text) {
    if (!ctx || !d) return nullptr;
    BYTE* p = GetContextSettingAddress(ctx, d);
    if (!p) return nullptr;
    WriteSettingValue(ctx, d, 0);
    if (!text) return p;
    unsigned type = SettingTypeOf(d->typeWord);
    unsigned size = SettingSizeOf(d->typeWord);
    if (type == kTypeText8Secret || type == kTypeText8) {
        if (size) WideToAnsi(reinterpret_cast<char*>(p), text, int(size));
    } else if (type == 8 || type == kTypeTextWide) {
        size_t chars = size / 2;
        if (chars == 0) return p;
        size_t n = 0;
        while (n + 1 < chars && text[n]) ++n;
        std::memcpy(p, text, n * 2);
        std::memset(p + n * 2, 0, 2);
    }
    return p;
}

}  // namespace core
