// The procedures of the capability items of the first range: paper sources, media, trays,
// papers and custom sizes, copies, scaling, covers, duplex, margins, stamps,
// finishing, stored jobs, resolutions, colour, folding, job notices,
// authentication, presets, page layouts, creep margins and perfect binding.
#include <cstring>
#include <vector>

#include "common/context/build_switches.h"
#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/registry.h"
#include "common/devmode/private_fields.h"
#include "common/devmode/validation.h"
#include "common/model/loaded.h"
#include "common/model/model_records.h"
#include "common/persist/user_lists.h"
#include "common/rules/capability_queries.h"
#include "common/rules/evaluator.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_helpers.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "exclude/caps.h"
#include "platform/win32.h"

namespace vimbar {

using namespace core::sid;

namespace {

// The driver type of this module's DriverDefaults: the value rdmDriverType of
// its device modes carries.
constexpr int kModuleDriverType = 1;
// The administrator locks (duplex, colour, N-up kind) are a build function.
constexpr uint16_t kLockFunction = core::kFunctionAdminLocks;

// Symbols of the two-plane choices of the stamp dialogs.
constexpr int16_t kSymbolStampCharTwoPlane = 1193;   // ZKT_IDC_STAMP_CHAR_CHOICE_2PLANEPRINT
// The two-plane symbols are checked by CapsTwoPlaneStampKinds, each on its own stamp dialog page:
// the character symbol on the character page, the image symbol on the image page.
constexpr int16_t kSymbolStampImageTwoPlane = 1226;  // ZKT_IDC_STAMP_IMAGE_CHOICE_2PLANEPRINT

// Every shared procedure below reads the setting it queries from the source field of the row this
// returns for its item id.
const CapabilityItemRow& RowOf(uint32_t id) { return *CapabilityRowOf(id); }

// A null buffer stays null, so callers can make a counting call first and a filling call after.
uint32_t* Entries(void* buffer) { return static_cast<uint32_t*>(buffer); }

// Offered asks only that option 0 of the setting is not hidden; Usable asks that it is shown and
// enabled.
int Offered(PrinterContext* ctx, int16_t setting) { return IsOptionUsable(ctx, setting, 0, kUsableNotHidden); }
int Usable(PrinterContext* ctx, int16_t setting) {
    return IsOptionUsable(ctx, setting, 0, kUsableShownEnabled);
}
// Duplex, colour and N-up kind locks are consulted only when this function is available; without
// it, no lock applies.
bool LocksAvailable(PrinterContext* ctx) { return core::IsFunctionAvailable(ctx, kLockFunction) != 0; }

// 1200-dpi dots as 0.1 mm, sign kept.
int32_t TenthMm(int32_t dots) {
    // Negative dots are converted by their magnitude and the result negated; widening to 64 bits
    // lets the smallest int32 be negated without overflow. Example: -2400 dots converts 2400, then
    // the sign is put back.
    if (dots >= 0) return int32_t(core::DotsToLength(1, uint32_t(dots), 1200));
    return -int32_t(core::DotsToLength(1, uint32_t(-int64_t(dots)), 1200));
}

// A list builder's answer read into a vector: the count (values filled), or
// the builder's answer when it is not positive.
template <class Fill>
int32_t ReadList(std::vector<uint32_t>* values, Fill fill) {
    // The first call, with no buffer, sizes the vector. A result of 0 or below is passed on and
    // the vector is left untouched.
    const int32_t n = fill(nullptr);
    if (n <= 0) return n;
    values->assign(size_t(n), 0);
    const int32_t again = fill(values->data());
    // A list that changes size between the counting and the filling call gives -1, never a partly
    // filled vector.
    if (again != n) return -1;
    return n;
}

// Entries appended to a list being built: written when there is a buffer.
struct ListOut {
    uint32_t* buffer;
    int32_t count = 0;
    // The count grows with or without a buffer, so a counting pass and a filling pass agree. A
    // filling caller must supply at least that many entries.
    void Add(uint32_t v) {
        if (buffer) buffer[count] = v;
        ++count;
    }
    void Add(const std::vector<uint32_t>& values) {
        for (uint32_t v : values) Add(v);
    }
};

std::vector<uint32_t> Shown(PrinterContext* ctx, int16_t setting, int32_t* count) {
    std::vector<uint32_t> values;
    *count = ReadList(&values, [&](uint32_t* b) {
        // Option values come back as int32_t and are read into the uint32_t vector unchanged.
        return core::GetOptionValues(ctx, reinterpret_cast<int32_t*>(b), uint16_t(setting));
    });
    return values;
}
std::vector<uint32_t> Allowed(PrinterContext* ctx, int16_t setting, int32_t* count) {
    std::vector<uint32_t> values;
    *count = ReadList(&values, [&](uint32_t* b) { return CapsValueList(ctx, 0, b, setting); });
    return values;
}

// The secure authentication mode can be offered: the advanced page exists,
// its row is not hidden, and the secure-mode setting is offered.
bool SecureModeOffered(PrinterContext* ctx) {
    // Without a page table, or without the advanced page, the secure mode is not offered.
    core::PageDescriptor* page = ctx->pageTable ? core::FindPage(ctx->pageTable, core::pid::kAdvanced) : nullptr;
    if (!page) return false;
    if (core::IsExclusiveOptionHidden(int16_t(page->symbol), 0, ctx) == 1) return false;
    return Offered(ctx, rdmPrnFuncAuthenticationSecureMode) != 0;
}

// The maximum text length of a String feature: the second 16-bit word of its
// value block.
int32_t TextLimit(PrinterContext* ctx, int16_t setting) {
    const core::FeatureNode* node = FindControlFeatureNode(ctx, setting);
    // Returns 0 when the feature, its value block or a String type is missing.
    if (!node || !node->optionData) return 0;
    if (core::TypeShape(node->type) != core::kTypeString) return 0;
    return static_cast<const core::StringValueBlock*>(node->optionData)->length;
}

// Stamps and quality entries are loaded into the settings; the settings are
// put back whatever happens.
class SettingsTrial {
public:
    // Each trial pushes one history level and pops exactly one when it ends. It is not copyable,
    // so that pop happens once, even on an early return.
    explicit SettingsTrial(PrinterContext* ctx) : ctx_(ctx) { core::PushSettingsHistory(ctx_); }
    ~SettingsTrial() { core::PopSettingsHistory(ctx_, 1); }
    SettingsTrial(const SettingsTrial&) = delete;
    SettingsTrial& operator=(const SettingsTrial&) = delete;

private:
    PrinterContext* ctx_;
};

// A text setting into a name slot of 64 bytes: whole when the setting holds
// at most 64 bytes, else zero-filled and cut to 63 bytes.
void PutTextSetting(PrinterContext* ctx, int16_t setting, char* slot) {
    core::SettingDescriptor* d = core::FindContextSetting(ctx, uint16_t(setting));
    const unsigned size = d ? core::SettingSizeOf(d->typeWord) : 0;
    // Two extra zeroed characters keep the text terminated, even when GetSettingText fills all
    // size bytes.
    std::vector<WCHAR> text(size_t(size) + 2, 0);
    if (!d || !core::GetSettingText(ctx, d, text.data())) text[0] = 0;
    // The ANSI buffer holds two bytes for each of at most 261 characters plus room for the end;
    // the conversion may use all but its last byte.
    char ansi[2 * 261 + 2] = {};
    int length = 0;
    while (text[size_t(length)] && length < 261) ++length;
    int n = length ? WideCharToMultiByte(CP_ACP, 0, text.data(), length, ansi, int(sizeof ansi) - 1, nullptr, nullptr)
                   : 0;
    if (n < 0) n = 0;
    // A setting larger than 64 bytes first clears the whole slot. In either case at most 63 bytes
    // are copied and a terminator follows. Example: text converting to 100 bytes yields its first
    // 63 and slot[63] = 0.
    if (size > 64) {
        std::memset(slot, 0, 64);
        if (n > 63) n = 63;
    } else if (n > 63) {
        n = 63;
    }
    std::memcpy(slot, ansi, size_t(n));
    slot[n] = 0;
}

int32_t StampKinds(PrinterContext* ctx, uint32_t* buffer) {
    // Kinds 1 and 2 come whenever the watermark function is offered. 3 needs the edit page's
    // overlay button not hidden; 128 needs API level 3 or more and the pattern stamp enabled.
    if (!Offered(ctx, rdmFuncSelectWaterMark)) return 0;
    ListOut out{buffer};
    out.Add(1);
    out.Add(2);
    if (IsControlUsable(ctx, int16_t(core::pid::kEdit), int16_t(core::cid::kEditButtonOverlay), kUsableNotHidden))
        out.Add(3);
    if (GetApiLevel() >= 3 && IsPatternStampEnabled(ctx)) out.Add(128);
    return out.count;
}

int32_t StampNames(PrinterContext* ctx, char* buffer) {
    if (!Offered(ctx, rdmFuncSelectWaterMark)) return 0;
    // Entry 0 has an empty name. Stamp i fills slot i + 1, so the count is n + 1, like
    // CapsStampNumbers, which puts its 256 entry first.
    const int n = core::GetStampCount(ctx);
    if (!buffer) return n + 1;
    SettingsTrial trial(ctx);
    buffer[0] = 0;
    for (int i = 0; i < n; ++i) {
        char* slot = buffer + size_t(i + 1) * 64;
        // Loading a stamp replaces the current settings; the trial above puts them back after the
        // loop.
        core::LoadStamp(ctx, i);
        const uint32_t kind = uint32_t(core::GetSettingValue(ctx, rdmWmKind));
        // The stamp's kind picks the name: the character name for kinds 1 and 128, the image name
        // for 2 and 3, and an empty name otherwise.
        if (kind == 1 || kind == 128) PutTextSetting(ctx, wdmWmCharName, slot);
        else if (kind == 2 || kind == 3) PutTextSetting(ctx, wdmWmImageName, slot);
        else slot[0] = 0;
    }
    return n + 1;
}

int32_t MarkPaperPossible(PrinterContext* ctx) {
    if (!Offered(ctx, rdmFuncSelectMark)) return 0;
    std::vector<uint32_t> sources;
    // A failed or empty bin list means no mark paper.
    if (ReadList(&sources, [&](uint32_t* b) { return CapsBinNumbers(ctx, kCapsBinNumbers, b); }) <= 0) return 0;
    int others = 0;
    // Sources other than 7 are counted, and mark paper needs at least two of them. Example: {7, 1,
    // 2} gives 2, so 1; {7, 1} gives 1, so 0.
    for (uint32_t s : sources) others += s != 7 ? 1 : 0;
    return others > 1 ? 1 : 0;
}

int32_t MarkPaperTypes(PrinterContext* ctx, uint32_t* buffer) {
    if (!MarkPaperPossible(ctx)) return 0;
    const core::FeatureNode* node = core::GetFeature(rdmMarkPaperType, ctx);
    // A present, unhidden mark paper type lists its shown values plus a trailing 0. Otherwise the
    // list is just {1, 0}.
    if (node && core::IsOptionHidden(node, 0, ctx) == 0) {
        int32_t n = 0;
        const std::vector<uint32_t> shown = Shown(ctx, rdmMarkPaperType, &n);
        // Values that cannot be read fail the count as they fail the fill.
        if (n < 0) return -1;
        // The counting call answers n + 1, the size of the filled list with its trailing 0.
        if (!buffer) return n + 1;
        ListOut out{buffer};
        out.Add(shown);
        out.Add(0);
        return out.count;
    }
    ListOut out{buffer};
    out.Add(1);
    out.Add(0);
    return out.count;
}

// Two-sided printing is possible where the printer's data says the duplex unit is installed, and
// only there: without the unit the rules print every job one-sided, a duplex lock or not (the
// lock holds only with the unit), as DC_DUPLEX and the job say.
int32_t DuplexPossible(PrinterContext* ctx) { return core::HasDuplexOption(ctx); }

// The allowed and the shown duplex types: none without the duplex unit; else a leading 0 (no
// duplex) unless duplex is locked, then the duplex types.
int32_t DuplexTypes(PrinterContext* ctx, uint32_t* buffer, bool allowed) {
    if (!DuplexPossible(ctx)) return 0;
    ListOut out{buffer};
    // The leading 0 is left out only when locks are available and duplex is locked. Example:
    // unlocked with duplex types {1, 2} gives {0, 1, 2}, count 3.
    if (!(LocksAvailable(ctx) && core::IsDuplexLocked(ctx))) out.Add(0);
    int32_t n = 0;
    std::vector<uint32_t> values;
    if (allowed) {
        SettingsTrial trial(ctx);
        // The allowed types are read with duplex switched on; the trial restores the previous
        // value when the block ends.
        core::SetSettingValue(ctx, rdmFuncSelectDuplex, 1);
        values = Allowed(ctx, rdmDuplexType, &n);
    } else {
        values = Shown(ctx, rdmDuplexType, &n);
    }
    if (n > 0) out.Add(values);
    return out.count;
}

// rdmNUPPOSTKind of poster printing.
constexpr int32_t kNupKindPoster = 9;

// The N-up types allowed now, then those shown for poster printing when
// that kind is allowed.
int32_t NupTypesWithPoster(PrinterContext* ctx, uint32_t* buffer) {
    SettingsTrial trial(ctx);
    int32_t n = 0;
    // A failed read of the allowed types fails the whole list with -1. The poster part below only
    // adds values when its read gives more than 0.
    const std::vector<uint32_t> values = Allowed(ctx, rdmNUPType, &n);
    if (n < 0) return -1;
    ListOut out{buffer};
    out.Add(values);
    if (core::IsSettingValueAllowed(rdmNUPPOSTKind, kNupKindPoster, ctx) == 1) {
        // The kind is set to poster only inside the trial, so the shown types read next are those
        // of poster printing, and the kind is restored afterwards.
        core::SetSettingValue(ctx, rdmNUPPOSTKind, kNupKindPoster);
        int32_t m = 0;
        const std::vector<uint32_t> more = Shown(ctx, rdmNUPType, &m);
        if (m > 0) out.Add(more);
    }
    return out.count;
}

int32_t NupTypesOfEveryKind(PrinterContext* ctx, uint32_t* buffer) {
    SettingsTrial trial(ctx);
    ListOut out{buffer};
    // As with duplex, the leading 0 is left out only when an N-up kind lock is in force.
    if (!(LocksAvailable(ctx) && core::IsNupKindLocked(ctx))) out.Add(0);
    int32_t kinds = 0;
    // A failed kind read leaves the vector empty, so the list is then just the leading 0, or empty
    // when locked.
    const std::vector<uint32_t> kindValues = Shown(ctx, rdmNUPPOSTKind, &kinds);
    for (uint32_t kind : kindValues) {
        // Setting each kind in turn changes which N-up types are shown. Each kind's types are
        // appended in order, with no merging of repeats, and the trial restores the kind at the
        // end.
        core::SetSettingValue(ctx, rdmNUPPOSTKind, kind);
        int32_t m = 0;
        const std::vector<uint32_t> types = Shown(ctx, rdmNUPType, &m);
        if (m > 0) out.Add(types);
    }
    return out.count;
}

int32_t PresetNames(PrinterContext* ctx, char* buffer) {
    // The counting call from CapsPresetNumbers gives the number of slots. Preset i is read from
    // the key built from i and written to slot i.
    const int32_t n = CapsPresetNumbers(ctx, kCapsPresetNumbers, nullptr);
    if (!buffer || n <= 0) return n;
    const WCHAR* ini = core::GetDataIniPath(ctx);
    const WCHAR* section = core::GetPrinterSection(ctx);
    for (int32_t i = 0; i < n; ++i) {
        WCHAR key[64] = {};
        core::FormatPresetKey(key, int(i), 1);
        WCHAR name[261] = {};
        // Without an ini path or a section the name stays empty, and the slot then holds an empty
        // string.
        if (ini && *ini && section) core::IniReadString(section, key, TEXT(""), name, 261, ini);
        char* slot = buffer + size_t(i) * 64;
        if (!PutAnsiSlot(slot, 64, name)) {
            // Too long for the slot: the first 63 bytes of it.
            std::memset(slot, 0, 64);
            char ansi[2 * 261 + 2] = {};
            const int m = WideCharToMultiByte(CP_ACP, 0, name, -1, ansi, int(sizeof ansi), nullptr, nullptr);
            // The ANSI buffer is zero-filled, so copying 63 bytes from a shorter conversion copies
            // zeros past its end. Slot byte 63 stays 0 from the memset.
            if (m > 0) std::memcpy(slot, ansi, 63);
        }
    }
    return n;
}

// One limit of a pair of Numeric settings (shift, binding or creep margins),
// in 0.1 mm; -1 without the Numeric feature.
enum PairLimit { kFirstMinimum, kFirstMaximum, kSecondMinimum, kSecondMaximum };
using PairRange = int (*)(PrinterContext*, int32_t*, int32_t*, int32_t*, int32_t*);
int32_t MarginLimit(PrinterContext* ctx, PairRange range, PairLimit which) {
    int32_t v = 0;
    // Only the requested limit gets a pointer. Example: kSecondMaximum passes null, null, null,
    // &v. A failed range call gives -1 rather than a converted 0.
    int32_t* out[4] = {nullptr, nullptr, nullptr, nullptr};
    out[which] = &v;
    return range(ctx, out[0], out[1], out[2], out[3]) ? TenthMm(v) : -1;
}

// The largest or the smallest scale: {horizontal; vertical}, the result
// vertical << 16 | horizontal; -1 without both Numeric features.
int32_t ScalePair(PrinterContext* ctx, bool largest, void* buffer) {
    int16_t pair[2] = {0, 0};
    // GetScaleRange fills the first pointer with the smallest pair and the second with the
    // largest; the other is null.
    const int ok = largest ? core::GetScaleRange(ctx, nullptr, pair) : core::GetScaleRange(ctx, pair, nullptr);
    if (!ok) return -1;
    if (buffer) std::memcpy(buffer, pair, sizeof pair);
    // Example: horizontal 400 and vertical 200 give 200 << 16 | 400 = 13107600. Each half is read
    // as an unsigned 16-bit value.
    return int32_t((uint32_t(uint16_t(pair[1])) << 16) | uint16_t(pair[0]));
}

// The metric limit of a setting's row in the adjust-range table; 0 without one.
int32_t AdjustTableLimit(int16_t setting, bool maximum) {
    // The table ends at the first entry whose setting is 0. A setting with no entry yields limit
    // 0.
    for (const core::AdjustRangeEntry* r = core::GetAdjustRangeTable(); r && r->setting; ++r)
        if (r->setting == uint16_t(setting)) return maximum ? r->metricMax : r->metricMin;
    return 0;
}

// A range answer: the limit in the user's unit as its magnitude, with the
// flag word 1 when it is positive.
int32_t RangeLimit(PrinterContext* ctx, int32_t limit, void* buffer) {
    // Examples: -50 in the user's unit gives flag 0 and 50; 30 gives flag 1 and 30; 0 gives flag 0
    // and 0.
    const int32_t v = core::GetLengthInUserUnit(ctx, 0, limit);
    if (buffer) *Entries(buffer) = v > 0 ? 1 : 0;
    return v > 0 ? v : -v;
}

}  // namespace

// ---- shared procedures -----------------------------------------------------------------

int32_t CapsAlwaysOne(PrinterContext*, uint32_t, void*) { return 1; }
int32_t CapsOffered(PrinterContext* ctx, uint32_t id, void*) { return Offered(ctx, RowOf(id).source); }
// Presence of the feature, unlike Offered, ignores whether its option is hidden.
int32_t CapsPresent(PrinterContext* ctx, uint32_t id, void*) {
    return core::IsFeaturePresent(ctx, 0, uint16_t(RowOf(id).source));
}
int32_t CapsUsable(PrinterContext* ctx, uint32_t id, void*) { return Usable(ctx, RowOf(id).source); }
int32_t CapsAllowedValues(PrinterContext* ctx, uint32_t id, void* buffer) {
    return CapsValueList(ctx, id, Entries(buffer), RowOf(id).source);
}
int32_t CapsShownList(PrinterContext* ctx, uint32_t id, void* buffer) {
    // Option values are returned as read, a negative answer included.
    return core::GetOptionValues(ctx, static_cast<int32_t*>(buffer), uint16_t(RowOf(id).source));
}
int32_t CapsTextLimit(PrinterContext* ctx, uint32_t id, void*) { return TextLimit(ctx, RowOf(id).source); }

// ---- items called directly by other procedures --------------------------------------------

int32_t CapsBinNumbers(PrinterContext* ctx, uint32_t id, void* buffer) {
    // The bin numbers are the allowed values of dmDefaultSource. MarkPaperPossible reads them
    // through this procedure.
    return CapsValueList(ctx, id, Entries(buffer), dmDefaultSource);
}
int32_t CapsMaxPaperExtent(PrinterContext* ctx, uint32_t, void* buffer) {
    uint16_t pair[2] = {0, 0};
    // The last argument picks the extent: 0 here for the largest, 4 for the smallest. The pair is
    // copied out only when there is a buffer.
    const uint32_t v = core::GetPaperExtent(ctx, pair, 0);
    if (buffer) std::memcpy(buffer, pair, sizeof pair);
    return int32_t(v);
}
int32_t CapsMinPaperExtent(PrinterContext* ctx, uint32_t, void* buffer) {
    uint16_t pair[2] = {0, 0};
    const uint32_t v = core::GetPaperExtent(ctx, pair, 4);
    if (buffer) std::memcpy(buffer, pair, sizeof pair);
    return int32_t(v);
}
int32_t CapsStampNumbers(PrinterContext* ctx, uint32_t, void* buffer) {
    if (!Offered(ctx, rdmFuncSelectWaterMark)) return 0;
    const int n = core::GetStampCount(ctx);
    ListOut out{Entries(buffer)};
    // Entry 256 comes first and matches the empty-named entry 0 of StampNames. The counting call
    // stops here with n + 1, without loading any stamp.
    out.Add(256);
    if (!buffer) return n + 1;
    SettingsTrial trial(ctx);
    for (int i = 0; i < n; ++i) {
        core::LoadStamp(ctx, i);
        // Each stamp is reported as its rdmWmID plus 1. Example: stamps with ids 0 and 5 give
        // {256, 1, 6}.
        out.Add(uint32_t(core::GetSettingValue(ctx, rdmWmID)) + 1);
    }
    return out.count;
}
int32_t CapsHasShiftMargin(PrinterContext* ctx, uint32_t, void*) {
    // The shift margin exists exactly when the shift range call succeeds. The second minimum is
    // the limit it asks for.
    return MarginLimit(ctx, core::GetShiftMarginRange, kSecondMinimum) != -1 ? 1 : 0;
}
int32_t CapsColorModeValues(PrinterContext* ctx, uint32_t id, void* buffer) {
    const bool adjust = core::GetSettingValue(ctx, rdmAdjustMode) == 1;
    // The adjust mode is off only for the query and put back right after, as AdjustModeOff does in
    // the colour items.
    if (adjust) core::SetSettingValue(ctx, rdmAdjustMode, 0);
    int32_t n = CapsShownValues(ctx, id, Entries(buffer), rdmColorMode);
    if (adjust) core::SetSettingValue(ctx, rdmAdjustMode, 1);
    if (n <= 0) return 0;
    // 255 is appended only after a non-empty colour mode list, and only when pixel black mode is
    // listed.
    if (IsPixelBlackModeListed(ctx)) {
        if (buffer) Entries(buffer)[n] = 255;
        ++n;
    }
    return n;
}
int32_t CapsDuplexTypeValues(PrinterContext* ctx, uint32_t, void* buffer) {
    return DuplexTypes(ctx, Entries(buffer), false);
}
int32_t CapsMaxPaperExtent32(PrinterContext* ctx, uint32_t, void* buffer) {
    int32_t pair[2] = {0, 0};
    // Here 1 selects the largest extent and 0 the smallest. The call's own result is returned,
    // with the pair copied to any buffer.
    const int r = core::GetPaperExtent32(ctx, pair, 1);
    if (buffer) std::memcpy(buffer, pair, sizeof pair);
    return r;
}
int32_t CapsMinPaperExtent32(PrinterContext* ctx, uint32_t, void* buffer) {
    int32_t pair[2] = {0, 0};
    const int r = core::GetPaperExtent32(ctx, pair, 0);
    if (buffer) std::memcpy(buffer, pair, sizeof pair);
    return r;
}

// ---- items with their own logic ---------------------------------------------------------------

int32_t CapsOptionNames(PrinterContext* ctx, uint32_t id, void* buffer) {
    const CapabilityItemRow& row = RowOf(id);
    // The entry size of each name comes from the row's form. Bin names below use fixed 24-byte
    // entries.
    return CapsNameList(ctx, id, static_cast<char*>(buffer), row.source, CapsEntrySize(row.form), kOptionsOfList);
}
int32_t CapsBinNames(PrinterContext* ctx, uint32_t id, void* buffer) {
    return CapsNameList(ctx, id, static_cast<char*>(buffer), dmDefaultSource, 24, kOptionsOfBins);
}
int32_t CapsColourPossible(PrinterContext* ctx, uint32_t, void*) {
    // A machine without colour, by rdmMachineTypeColor, is never colour-capable. Without an
    // available colour lock, it always is.
    if (core::GetSettingValue(ctx, rdmMachineTypeColor) != 1) return 0;
    if (!LocksAvailable(ctx) || !core::IsColorLocked(ctx)) return 1;
    // With a colour lock, r is 0 when the private colour switch is on, else 1. The answer is r
    // when wdmLock008Info equals r + 1, else 1 - r. Example: switch on, info 1 gives 0; info 2
    // gives 1.
    const int32_t r = core::IsFeatureEnabled(core::kSwitchPrivateColor) ? 0 : 1;
    return int32_t(core::GetSettingValue(ctx, wdmLock008Info)) == r + 1 ? r : 1 - r;
}
int32_t CapsLandscapePossible(PrinterContext* ctx, uint32_t, void*) {
    return core::GetLandscapeAngle(ctx) != 0 ? 1 : 0;
}
int32_t CapsPaperNumbers(PrinterContext* ctx, uint32_t, void* buffer) {
    return WidenOptionValues(ctx, Entries(buffer), dmPaperSize, kOptionsOfPapers);
}
int32_t CapsPaperNames(PrinterContext* ctx, uint32_t, void* buffer) {
    return ConvertOptionNames(ctx, static_cast<char*>(buffer), 64, dmPaperSize, kOptionsOfPapers);
}
int32_t CapsPaperSizes(PrinterContext* ctx, uint32_t, void* buffer) {
    return core::GetPaperSizes(ctx, static_cast<core::PaperSize*>(buffer), dmPaperSize);
}
int32_t CapsOutPaperSizeNames(PrinterContext* ctx, uint32_t id, void* buffer) {
    return CapsNameList(ctx, id, static_cast<char*>(buffer), rdmOutPaperSize, 64, kOptionsOfPapers);
}
int32_t CapsMaxCopies(PrinterContext* ctx, uint32_t, void*) { return core::GetMaxCopies(ctx); }
int32_t CapsPrintMethods(PrinterContext* ctx, uint32_t, void* buffer) {
    // The installed flags of the job-binding and preview applications are
    // refreshed first; they keep their new values.
    core::SetCtxBNInstalled(ctx, core::IsCompanionAppInstalled(2, ctx) ? 1 : 0);
    core::SetCtxKVInstalled(ctx, core::IsCompanionAppInstalled(8, ctx) ? 1 : 0);
    // The method values are read after both installed flags are set.
    return core::GetOptionValues(ctx, static_cast<int32_t*>(buffer), rdmPrnMethod);
}
int32_t CapsScalePossible(PrinterContext* ctx, uint32_t, void*) {
    int32_t n = 0;
    const std::vector<uint32_t> types = Shown(ctx, rdmScaleType, &n);
    // A failed read gives -1. Otherwise scaling is possible when any shown type lies in 1 to 3.
    // Example: {0, 4} gives 0.
    if (n < 0) return -1;
    for (uint32_t t : types)
        if (t >= 1 && t <= 3) return 1;
    return 0;
}
int32_t CapsMaxScale(PrinterContext* ctx, uint32_t, void* buffer) { return ScalePair(ctx, true, buffer); }
int32_t CapsMinScale(PrinterContext* ctx, uint32_t, void* buffer) { return ScalePair(ctx, false, buffer); }
int32_t CapsCoverPossible(PrinterContext* ctx, uint32_t, void*) {
    // A cover needs the cover function offered and sort type values present.
    return Offered(ctx, rdmFuncSelectCover) && core::HasSortTypeValues(ctx) ? 1 : 0;
}
int32_t CapsMarkPaperPossible(PrinterContext* ctx, uint32_t, void*) { return MarkPaperPossible(ctx); }
int32_t CapsDuplexPossible(PrinterContext* ctx, uint32_t, void*) { return DuplexPossible(ctx); }

// The limits of the binding, shift and creep margins.
int32_t CapsMaxBindingOdd(PrinterContext* ctx, uint32_t, void*) {
    // Odd and inside are the first limits of each pair, even and outside the second; shift X and Y
    // likewise. All come in 0.1 mm, or -1 without the Numeric feature.
    return MarginLimit(ctx, core::GetBindingMarginRange, kFirstMaximum);
}
int32_t CapsMinBindingOdd(PrinterContext* ctx, uint32_t, void*) {
    return MarginLimit(ctx, core::GetBindingMarginRange, kFirstMinimum);
}
int32_t CapsMaxBindingEven(PrinterContext* ctx, uint32_t, void*) {
    return MarginLimit(ctx, core::GetBindingMarginRange, kSecondMaximum);
}
int32_t CapsMinBindingEven(PrinterContext* ctx, uint32_t, void*) {
    return MarginLimit(ctx, core::GetBindingMarginRange, kSecondMinimum);
}
int32_t CapsMaxShiftX(PrinterContext* ctx, uint32_t, void*) {
    return MarginLimit(ctx, core::GetShiftMarginRange, kFirstMaximum);
}
int32_t CapsMinShiftX(PrinterContext* ctx, uint32_t, void*) {
    return MarginLimit(ctx, core::GetShiftMarginRange, kFirstMinimum);
}
int32_t CapsMaxShiftY(PrinterContext* ctx, uint32_t, void*) {
    return MarginLimit(ctx, core::GetShiftMarginRange, kSecondMaximum);
}
int32_t CapsMinShiftY(PrinterContext* ctx, uint32_t, void*) {
    return MarginLimit(ctx, core::GetShiftMarginRange, kSecondMinimum);
}
int32_t CapsMaxCreepInside(PrinterContext* ctx, uint32_t, void*) {
    return MarginLimit(ctx, core::GetCreepMarginRange, kFirstMaximum);
}
int32_t CapsMinCreepInside(PrinterContext* ctx, uint32_t, void*) {
    return MarginLimit(ctx, core::GetCreepMarginRange, kFirstMinimum);
}
int32_t CapsMaxCreepOutside(PrinterContext* ctx, uint32_t, void*) {
    return MarginLimit(ctx, core::GetCreepMarginRange, kSecondMaximum);
}
int32_t CapsMinCreepOutside(PrinterContext* ctx, uint32_t, void*) {
    return MarginLimit(ctx, core::GetCreepMarginRange, kSecondMinimum);
}

int32_t CapsStampKinds(PrinterContext* ctx, uint32_t, void* buffer) { return StampKinds(ctx, Entries(buffer)); }
int32_t CapsStampNames(PrinterContext* ctx, uint32_t, void* buffer) {
    return StampNames(ctx, static_cast<char*>(buffer));
}
int32_t CapsEmulations(PrinterContext* ctx, uint32_t, void* buffer) {
    // With kModuleDriverType at 1, the not-applicable error is set and -1 returned before the
    // option values are read.
    if (kModuleDriverType == 1) {
        SetApiError(ctx, VDLX_ERR_NOT_APPLICABLE);
        return -1;
    }
    return core::GetOptionValues(ctx, static_cast<int32_t*>(buffer), rdmEmulation);
}
int32_t CapsJobBindingApp(PrinterContext* ctx, uint32_t, void*) {
    // Companion code 2 is also the one CapsPrintMethods records for the job-binding flag.
    return core::IsCompanionAppInstalled(2, ctx) ? 1 : 0;
}
int32_t CapsHardDisk(PrinterContext* ctx, uint32_t, void*) {
    return core::GetSettingValue(ctx, rdmOutputOptionTypeHDD) != 0 ? 1 : 0;
}
int32_t CapsResolutions(PrinterContext* ctx, uint32_t, void* buffer) {
    return core::GetResolutionValues(ctx, static_cast<int32_t*>(buffer));
}
int32_t CapsMarkPaperTypes(PrinterContext* ctx, uint32_t, void* buffer) { return MarkPaperTypes(ctx, Entries(buffer)); }
int32_t CapsInterfaceSwitch(PrinterContext* ctx, uint32_t, void*) { return IsReportedSwitchOn(ctx); }
int32_t CapsShownWhenAllowed(PrinterContext* ctx, uint32_t id, void* buffer) {
    const int16_t setting = RowOf(id).source;
    // Shown values are reported only when the allowed list is not empty. A negative read of the
    // shown values becomes 0.
    if (CapsValueList(ctx, id, nullptr, setting) == 0) return 0;
    const int32_t n = core::GetOptionValues(ctx, static_cast<int32_t*>(buffer), uint16_t(setting));
    return n < 0 ? 0 : n;
}
int32_t CapsDriverInfo(PrinterContext*, uint32_t, void*) { return GetApiLevel() > 9 ? 1 : 0; }
int32_t CapsFoldKinds(PrinterContext* ctx, uint32_t, void* buffer) {
    ListOut out{Entries(buffer)};
    out.Add(0);
    // Kind 0 is always listed; 1 to 3 follow only with a folding unit. The count is 1 or 4.
    if (core::GetSettingValue(ctx, rdmOutputOption3TypeFoldingUnit) != 0) {
        out.Add(1);
        out.Add(2);
        out.Add(3);
    }
    return out.count;
}
int32_t CapsMaxSeparationCycle(PrinterContext* ctx, uint32_t, void*) {
    if (!Offered(ctx, rdmExtOutput2SeparationSheet)) return 0;
    int32_t maximum = 0;
    // The maximum is returned as the feature holds it, with no unit conversion. 0 means the
    // separation sheet is not offered; -1 means there is no Numeric range.
    return core::GetNumericRange(ctx, rdmSeparationSheetCycle, nullptr, &maximum) ? maximum : -1;
}
int32_t CapsTwoPlaneStampKinds(PrinterContext* ctx, uint32_t, void* buffer) {
    ListOut out{Entries(buffer)};
    const int16_t charPage = int16_t(core::pid::kDialogStampChar), imagePage = int16_t(core::pid::kDialogStampImage);
    // Each kind is listed only when its symbol is shown and enabled. Zero, one or both may be
    // listed.
    if (IsSymbolControlUsable(ctx, charPage, kSymbolStampCharTwoPlane, kUsableShownEnabled)) out.Add(1);
    if (IsSymbolControlUsable(ctx, imagePage, kSymbolStampImageTwoPlane, kUsableShownEnabled)) out.Add(2);
    return out.count;
}
int32_t CapsAuthentication(PrinterContext* ctx, uint32_t, void*) {
    if (!Offered(ctx, rdmPrnFuncAuthenticationMode)) return 0;
    // 0 when authentication is not offered, 1 when it is, and 2 when the secure mode is offered
    // too.
    return SecureModeOffered(ctx) ? 2 : 1;
}
int32_t CapsPresetNumbers(PrinterContext* ctx, uint32_t, void* buffer) {
    const int n = core::GetPresetCount(ctx);
    if (n <= 0) return 0;
    ListOut out{Entries(buffer)};
    // Presets are numbered 1 to n by position. PresetNames fills slot i for number i + 1.
    for (int i = 1; i <= n; ++i) out.Add(uint32_t(i));
    return out.count;
}
int32_t CapsPresetNames(PrinterContext* ctx, uint32_t, void* buffer) {
    return PresetNames(ctx, static_cast<char*>(buffer));
}
int32_t CapsAuthenticationMode(PrinterContext* ctx, uint32_t, void*) {
    if (!Offered(ctx, rdmPrnFuncAuthenticationMode)) return 0;
    // The current mode is reported only while the mode setting is offered; otherwise 0.
    return int32_t(core::GetSettingValue(ctx, rdmPrnFuncAuthenticationMode));
}
int32_t CapsAuthenticationModes(PrinterContext* ctx, uint32_t, void* buffer) {
    if (!Offered(ctx, rdmPrnFuncAuthenticationMode)) return 0;
    ListOut out{Entries(buffer)};
    out.Add(0);
    out.Add(1);
    // The listed modes match CapsAuthentication: 0 and 1, then 2 only with the secure mode.
    if (SecureModeOffered(ctx)) out.Add(2);
    return out.count;
}
int32_t CapsLoadShares(PrinterContext* ctx, uint32_t, void* buffer) {
    int rows = 0;
    LoadShareRow* table = GetLoadShareTable(&rows);
    // The offered flags of the shared table are set by this call. It must run before the loop
    // reads them.
    MarkOfferedLoadShares(ctx);
    ListOut out{Entries(buffer)};
    for (int i = 0; i < rows; ++i)
        if (table[i].offered) out.Add(table[i].reported);
    return out.count;
}
int32_t CapsTrayPaperRange(PrinterContext*, uint32_t, void*) { return GetApiLevel() > 12 ? 1 : 0; }
int32_t CapsCoverMedia(PrinterContext* ctx, uint32_t, void*) {
    // Any one offered media type, of the five checked, is enough.
    return Offered(ctx, rdmCoverMediaType) || Offered(ctx, rdmBackCoverMediaType) ||
                   Offered(ctx, rdmMPInputMediaType) || Offered(ctx, rdmChapterMediaType) ||
                   Offered(ctx, rdmReverseCoverMediaType)
               ? 1
               : 0;
}
int32_t CapsMaxChapters(PrinterContext* ctx, uint32_t, void*) {
    // The maximum chapter count is a setting value, not a Numeric range limit.
    return Offered(ctx, rdmFuncSelectChapter) ? int32_t(core::GetSettingValue(ctx, wdmChapterMax)) : 0;
}
int32_t CapsDuplexTypesAllowed(PrinterContext* ctx, uint32_t, void* buffer) {
    return DuplexTypes(ctx, Entries(buffer), true);
}
int32_t CapsNupTypes(PrinterContext* ctx, uint32_t, void* buffer) { return NupTypesWithPoster(ctx, Entries(buffer)); }
int32_t CapsNupTypesOfEveryKind(PrinterContext* ctx, uint32_t, void* buffer) {
    return NupTypesOfEveryKind(ctx, Entries(buffer));
}
int32_t CapsColourValues(PrinterContext* ctx, uint32_t id, void* buffer) {
    // Colour values are listed only when CapsColourPossible answers non-zero.
    return CapsColourPossible(ctx, kCapsColourPossible, nullptr) ? CapsValueList(ctx, id, Entries(buffer), dmColor)
                                                                 : 0;
}
int32_t CapsCornerPositions(PrinterContext* ctx, uint32_t, void* buffer) {
    if (!Offered(ctx, rdmFunc2SelectEdgeCorner)) return 0;
    // A negative read of the corner positions becomes 0, as if none were shown.
    const int32_t n = core::GetOptionValues(ctx, static_cast<int32_t*>(buffer), rdmCornerPosi);
    return n < 0 ? 0 : n;
}
int32_t CapsMarginOverlap(PrinterContext* ctx, uint32_t, void*) {
    // Margin overlap counts only while the edge and corner function is offered.
    return Offered(ctx, rdmFunc2SelectEdgeCorner) ? Offered(ctx, rdmFuncSelectMarginOverlap) : 0;
}
int32_t CapsPageSeparation(PrinterContext* ctx, uint32_t, void*) {
    // Below API level 15 the answer is 0 without asking the switch.
    return GetApiLevel() < 15 ? 0 : IsApiFunctionEnabled(ctx, kApiSwitchPageSeparation);
}
int32_t CapsFoldingPossible(PrinterContext* ctx, uint32_t, void*) {
    // Folding needs the function offered and at least one folding punch, fan or folder option
    // installed.
    return Offered(ctx, rdmFunc2SelectFolding) &&
                   (core::GetSettingValue(ctx, rdmOutputOption3TypeFoldingPunch) != 0 ||
                    core::GetSettingValue(ctx, rdmOutputOption3TypeFoldingFan) != 0 ||
                    core::GetSettingValue(ctx, rdmOutputOption3TypeFoldingFolder) != 0)
               ? 1
               : 0;
}
int32_t CapsPerfectBind(PrinterContext* ctx, uint32_t, void*) {
    // Perfect binding uses the not-disabled test, unlike the hidden and shown-enabled tests used
    // elsewhere.
    return IsOptionUsable(ctx, rdmFunc2SelectPerfectBind, 0, kUsableNotDisabled);
}

// The adjust positions and the cut adjustment take their limits from the
// adjust-range table; the other cut positions from their Numeric features.
int32_t CapsAdjustRangeMax(PrinterContext* ctx, uint32_t id, void* buffer) {
    // A setting missing from the table passes limit 0 to RangeLimit.
    return RangeLimit(ctx, AdjustTableLimit(RowOf(id).source, true), buffer);
}
int32_t CapsAdjustRangeMin(PrinterContext* ctx, uint32_t id, void* buffer) {
    return RangeLimit(ctx, AdjustTableLimit(RowOf(id).source, false), buffer);
}
int32_t CapsNumericRangeMax(PrinterContext* ctx, uint32_t id, void* buffer) {
    int32_t maximum = 0;
    // A missing Numeric feature gives -1 and leaves the buffer untouched. Otherwise the limit goes
    // through the user's unit like the table limits.
    if (!core::GetNumericRange(ctx, uint16_t(RowOf(id).source), nullptr, &maximum)) return -1;
    return RangeLimit(ctx, maximum, buffer);
}
int32_t CapsNumericRangeMin(PrinterContext* ctx, uint32_t id, void* buffer) {
    int32_t minimum = 0;
    if (!core::GetNumericRange(ctx, uint16_t(RowOf(id).source), &minimum, nullptr)) return -1;
    return RangeLimit(ctx, minimum, buffer);
}

}  // namespace vimbar
