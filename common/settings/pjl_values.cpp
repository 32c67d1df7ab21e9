// Look-ups in the option-command variable table, the condition lists of its
// values, and the allowed values of a setting.
#include <cstring>
#include <string>
#include <vector>

#include "common/context/modules.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/paper_geometry.h"
#include "common/devmode/validation.h"
#include "common/devmode/public_fields.h"
#include "common/rules/named_conditions.h"
#include "common/settings/pjl_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"

namespace core {

// Walks the table in order and returns the first entry whose name matches exactly, case included,
// and whose kinds share a bit with kindMask. A null name or a mask of 0 finds nothing.
const PjlVariable* FindPjlVariable(const char* name, uint64_t kindMask) {
    if (!name) return nullptr;
    const PjlVariableTable t = GetPjlVariableTable();
    for (int i = 0; i < t.count; ++i)
        if ((t.entries[i].kinds & kindMask) && std::strcmp(t.entries[i].name, name) == 0) return &t.entries[i];
    return nullptr;
}

// This is the same first-match walk as FindPjlVariable, keyed on the setting id instead of the
// name.
const PjlVariable* FindPjlVariableBySetting(uint16_t settingId, uint64_t kindMask) {
    const PjlVariableTable t = GetPjlVariableTable();
    for (int i = 0; i < t.count; ++i)
        if (t.entries[i].settingId == settingId && (t.entries[i].kinds & kindMask)) return &t.entries[i];
    return nullptr;
}

// The context is not read. Id 0 is turned away before the walk, so an entry carrying setting id 0
// is never found this way.
const PjlVariable* FindPjlVariableById(PrinterContext*, uint16_t settingId, uint64_t kindMask) {
    if (settingId == 0) return nullptr;
    return FindPjlVariableBySetting(settingId, kindMask);
}

// ---- conditions ------------------------------------------------------------------------------

namespace {

// Both sides are compared as unsigned 32-bit words, so a cell value of -1 matches a stored
// 0xFFFFFFFF.
bool CellHolds(PrinterContext* ctx, uint16_t setting, int32_t value) {
    return uint32_t(GetSettingValue(ctx, setting)) == uint32_t(value);
}

// Every block must have a group all of whose cells hold. cells[i].setting
// is read through map; a cell whose setting maps to 0 is passed over.
template <typename Map>
int EvaluateCells(PrinterContext* ctx, PjlConditionList list, Map map) {
    bool blockHolds = false;  // some group of the current block held
    bool blockOpen = false;   // the current block has a cell
    bool groupHolds = true;   // every cell of the current group held so far
    bool groupOpen = false;   // the current group has a cell
    // Cells A (kCondAnd), B, C (kCondBlockEnd) make one block of two groups, {A,B} and {C}. The
    // block holds if A and B both hold or if C holds; otherwise the list fails at C. Blocks are
    // ANDed, groups within a block ORed, cells within a group ANDed.
    for (int i = 0; i < list.count; ++i) {
        const PjlConditionCell& c = list.cells[i];
        const uint16_t setting = map(c.setting);
        if (setting != 0) {
            blockOpen = groupOpen = true;
            if (!CellHolds(ctx, setting, c.value)) groupHolds = false;
        }
        if (c.flags & kCondAnd) continue;  // the group goes on
        // A group whose cells all mapped to 0 is not open, so it cannot make its block hold.
        if (groupOpen && groupHolds) blockHolds = true;
        groupHolds = true;
        groupOpen = false;
        if (c.flags & kCondBlockEnd) {
            // A block none of whose cells mapped to a setting is not open and passes, so an empty
            // list yields 1.
            if (blockOpen && !blockHolds) return 0;
            blockHolds = blockOpen = false;
        }
    }
    // A group left open at the end of the list ends there.
    if (groupOpen && groupHolds) blockHolds = true;
    if (blockOpen && !blockHolds) return 0;
    return 1;
}

struct SupportRow {
    uint16_t first;
    uint16_t target;
};
// Each row maps the ids first..first+31 onto target..target+31 in order. For example, 10051 lies
// in the row starting at 10046 and maps to 276 + 5 = 281.
constexpr SupportRow kSupportRows[] = {
    {10014, 244}, {10046, 276}, {10078, 308}, {10290, 412}, {10322, 479},
};

}  // namespace

// Without a context, only an empty list counts as true; otherwise cell ids are used as they stand.
int IsConditionListTrue(PrinterContext* ctx, PjlConditionList list) {
    if (!ctx) return list.count == 0 ? 1 : 0;
    return EvaluateCells(ctx, list, [](uint16_t id) { return id; });
}

// The range includes first + 31. An id outside every row gives 0, which EvaluateCells passes over.
uint16_t MapToSupportSetting(uint16_t settingId) {
    for (const SupportRow& r : kSupportRows)
        if (settingId >= r.first && settingId <= r.first + 31) return uint16_t(r.target + (settingId - r.first));
    return 0;
}

// Each cell's id is translated by MapToSupportSetting, so cells outside the mapped ranges take no
// part.
int IsSupportConditionTrue(PrinterContext* ctx, PjlConditionList list) {
    if (!ctx) return list.count == 0 ? 1 : 0;
    return EvaluateCells(ctx, list, MapToSupportSetting);
}

// Every pair must hold its value; an empty list yields 1.
int ArePairsTrue(PrinterContext* ctx, PjlPairList pairs) {
    for (int i = 0; i < pairs.count; ++i)
        if (!CellHolds(ctx, pairs.items[i].setting, pairs.items[i].value)) return 0;
    return 1;
}

// Re-derives dependent settings in order. Print quality takes any nonzero value from
// CheckResolutionOver and is flagged in the devmode's Fields word (copied with memcpy at any
// alignment). It is then spread, both paper sizes are re-applied, and the transacts run last.
// Returns 0 either way.
int RevalidateSettings(PrinterContext* ctx) {
    if (!ctx || !ctx->devmode) return 0;
    const uint16_t over = CheckResolutionOver(ctx, 0);
    if (over != 0) SetSettingValue(ctx, sid::dmPrintQuality, over);
    uint32_t fields;
    std::memcpy(&fields, ctx->devmode + dmo::Fields, 4);
    fields |= kDmPrintQuality;
    std::memcpy(ctx->devmode + dmo::Fields, &fields, 4);
    SpreadPrintQuality(ctx);
    ApplyPaperSize(uint32_t(GetSettingValue(ctx, sid::dmPaperSize)), sid::dmPaperSize, ctx, ctx->devmode);
    ApplyOutputPaperSize(uint32_t(GetSettingValue(ctx, sid::rdmOutPaperSize)), sid::rdmOutPaperSize, ctx,
                         ctx->devmode);
    ApplyAllSettingTransacts(ctx);
    return 0;
}

// Among entries whose text matches exactly, returns the first whose condition list holds. If none
// holds, it falls back to the first matching entry; it returns null only when no text matches or
// an argument is null.
const PjlValueEntry* FindPjlValueEntry(PrinterContext* ctx, const PjlVariable* variable, const char* text) {
    if (!ctx || !variable || !variable->values || !text) return nullptr;
    const PjlValueList& list = *variable->values;
    const PjlValueEntry* first = nullptr;
    for (int i = 0; i < list.count; ++i) {
        const PjlValueEntry& e = list.entries[i];
        if (std::strcmp(e.text, text) != 0) continue;
        if (IsConditionListTrue(ctx, e.condition)) return &e;
        if (!first) first = &e;
    }
    return first;
}

namespace {

// The administrator's N-up kind lock: with the kind locked, N-up off is
// refused and only the locked kind passes unless every kind is locked.
int IsNupValueAllowedByLock(PrinterContext* ctx, const PjlVariable* variable, const PjlValueEntry* entry) {
    if (!IsAnyLockSet(ctx) || variable->settingId != sid::rdmNUPType || !IsNupKindLocked(ctx)) return 1;
    if (entry->value == 0) return 0;
    if (IsNupKindAllLocked(ctx)) return 1;
    // Only the first pair's value is compared with the locked kind, so an entry without pairs
    // cannot pass.
    if (entry->pairs.count == 0) return 0;
    return uint32_t(entry->pairs.items[0].value) == uint32_t(GetSettingValue(ctx, sid::wdmLock003Info)) ? 1 : 0;
}

}  // namespace

// The entry's condition list is tested before the N-up lock, and both must pass.
int IsPjlValueAllowed(PrinterContext* ctx, const PjlVariable* variable, const PjlValueEntry* entry) {
    if (!ctx || !variable || !entry) return 0;
    if (!IsConditionListTrue(ctx, entry->condition)) return 0;
    return IsNupValueAllowedByLock(ctx, variable, entry);
}

int GetPjlVariableValues(PrinterContext* ctx, uint16_t settingId, int capacity, int32_t* buffer, int* count) {
    return GetPjlVariableValuesEx(ctx, settingId, capacity, buffer, count, 0);
}

// Returns 0 with *count 0 when nothing is found or allowed, and -1 if reserving fails. It returns
// 1 with *count set when buffer is null or capacity is short: three values with capacity 2 give 1
// and *count 3. After copying it returns 0.
int GetPjlVariableValuesEx(PrinterContext* ctx, uint16_t settingId, int capacity, int32_t* buffer, int* count,
                           int skipOff) {
    if (count) *count = 0;
    if (!ctx) return 0;
    const PjlVariable* v = FindPjlVariableById(ctx, settingId, kPjlKindJob);
    if (!v || !v->values || v->values->count == 0) return 0;
    const PjlValueList& list = *v->values;

    std::vector<int32_t> values;
    try {
        values.reserve(size_t(list.count));
    } catch (...) {
        return -1;
    }
    int rows = 0;
    const LockedValueRow* locks = GetLockedValueTable(&rows);
    // An active lock on this setting whose locked value is among the variable's values makes that
    // value the only answer, bypassing conditions and skipOff. The loop stops at the first lock
    // that yields one.
    for (int r = 0; r < rows && values.empty(); ++r) {
        if (locks[r].setting != settingId || GetSettingValue(ctx, locks[r].lockBit) == 0) continue;
        int32_t c = int32_t(GetSettingValue(ctx, locks[r].lockedValue));
        // Never in this build: kSwitchPrivateColor is off.
        if (IsFeatureEnabled(kSwitchPrivateColor) && settingId == sid::dmColor && c != 1) c = 2;
        for (int i = 0; i < list.count; ++i)
            if (list.entries[i].value == c) {
                values.push_back(c);
                break;
            }
    }
    if (values.empty()) {
        for (int i = 0; i < list.count; ++i) {
            const PjlValueEntry& e = list.entries[i];
            if (skipOff && (e.flags & kPjlEntryOff)) continue;
            if (IsPjlValueAllowed(ctx, v, &e)) values.push_back(e.value);
        }
    }
    if (values.empty()) return 0;
    const int n = int(values.size());
    if (count) *count = n;
    if (!buffer || capacity < n) return 1;
    std::memcpy(buffer, values.data(), size_t(n) * sizeof(int32_t));
    return 0;
}

// Builds a double-null-terminated list of allowed texts for job or option variables; texts A and
// BC give A\0BC\0\0, 6 bytes in *needed. Returns follow GetPjlVariableValuesEx: 0 if none or after
// copying, -1 on allocation failure, 1 if the buffer is null or short.
int GetPjlVariableOptionNames(PrinterContext* ctx, uint16_t settingId, int bufferSize, char* buffer, int* needed) {
    if (needed) *needed = 0;
    if (!ctx) return 0;
    const PjlVariable* v = FindPjlVariableById(ctx, settingId, kPjlKindJob | kPjlKindOption);
    if (!v || !v->values || v->values->count == 0) return 0;
    std::string text;
    try {
        for (int i = 0; i < v->values->count; ++i) {
            const PjlValueEntry& e = v->values->entries[i];
            if (!IsPjlValueAllowed(ctx, v, &e)) continue;
            text.append(e.text);
            text.push_back('\0');
        }
        if (text.empty()) return 0;
        text.push_back('\0');
    } catch (...) {
        return -1;
    }
    const int n = int(text.size());
    if (needed) *needed = n;
    if (!buffer || bufferSize < n) return 1;
    std::memcpy(buffer, text.data(), size_t(n));
    return 0;
}

}  // namespace core
