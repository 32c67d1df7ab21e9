// Lookups over the static value tables (allowed_tables_data.cpp).
#include "common/devmode/allowed_tables.h"

#include <cstring>

#include "common/context/hooks.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"

namespace core {

// The table ends at the first row whose key is 0.
const AllowedValueList* GetAllowedValueTable() { return kAllowedValueTable; }

const AllowedValueList* FindAllowedValueList(int16_t settingId) {
    // Linear scan returning the first matching row; key 0 can never be found because it ends the
    // table.
    for (const AllowedValueList* row = GetAllowedValueTable(); row->key != 0; ++row) {
        if (row->key == settingId) return row;
    }
    return nullptr;
}

int IsInValueList(const AllowedValueList* list, int32_t value) {
    // A null list or values array answers 0, as does a count of zero or less.
    if (!list || !list->values) return 0;
    for (int32_t i = 0; i < list->count; ++i) {
        if (list->values[i] == value) return 1;
    }
    return 0;
}

int IsValueAllowed(int16_t settingId, int32_t value) { return IsInValueList(FindAllowedValueList(settingId), value); }

const AllowedValueList* GetAllowedValuesByIndex(int position) {
    // Valid positions run from 0 to kIndexedValueRowCount - 1; any other position gives null and
    // so is never allowed.
    if (position < 0 || position >= kIndexedValueRowCount) return nullptr;
    return &kIndexedValueLists[position];
}

int IsValueAllowedByIndex(int position, int32_t value) { return IsInValueList(GetAllowedValuesByIndex(position), value); }

int IsFinisherOptionCode(uint32_t code) {
    for (uint32_t c : kFinisherOptionCodes) {
        if (c == code) return 1;
    }
    return 0;
}

void ApplyFinisherOptionCode(uint32_t code, PrinterContext* ctx) {
    if (!ctx) return;
    // Only driver type 1 with a nonzero rdmOutputOption2TypeFin1Dom takes an option code.
    if (uint32_t(GetSettingValue(ctx, sid::rdmDriverType)) != 1) return;
    if (uint32_t(GetSettingValue(ctx, sid::rdmOutputOption2TypeFin1Dom)) == 0) return;
    uint16_t chosen = 0;
    // Five codes are mapped; any other code returns without touching a setting.
    switch (code) {
        case 0: chosen = sid::rdmOutputOption2TypeFIN3NoPunch; break;
        case 12: chosen = sid::rdmOutputOption2TypeFIN4EU; break;
        case 132: chosen = sid::rdmOutputOption2TypeFIN4NA2; break;
        case 134: chosen = sid::rdmOutputOption2TypeFIN4NoPunch; break;
        case 142: chosen = sid::rdmOutputOption2TypeFIN4NE; break;
        default: return;
    }
    static constexpr uint16_t kFinisherTypes[] = {
        sid::rdmOutputOption2TypeFIN3NoPunch, sid::rdmOutputOption2TypeFIN4NA2, sid::rdmOutputOption2TypeFIN4EU,
        sid::rdmOutputOption2TypeFIN4NE, sid::rdmOutputOption2TypeFIN4NoPunch};
    // Exactly one of the five types becomes 1: code 12 sets FIN4EU to 1 and the other four to 0.
    for (uint16_t id : kFinisherTypes) SetSettingValue(ctx, id, id == chosen ? 1 : 0);
}

void OnInstalledOption(uint16_t, uint32_t, uint32_t*, PrinterContext*) {}

void SetDefaultOtherText(PrinterContext* ctx) {
    SettingDescriptor* d = ctx ? FindContextSetting(ctx, sid::rdmOther) : nullptr;
    if (!d) return;
    const char* text = GetOtherParameterString(uint32_t(GetSettingValue(ctx, sid::rdmDriverType)));
    WCHAR wide[40] = {};
    // Each byte is widened as it stands; at most 39 are copied so wide[39] stays the terminator.
    for (size_t i = 0; text[i] && i + 1 < sizeof wide / sizeof wide[0]; ++i) wide[i] = WCHAR(text[i]);
    SetSettingText(ctx, d, wide);
}

const DeviceCodeMapRow* GetDefaultTrayFieldMap() { return kDefaultTrayFieldMap; }
const DeviceCodeMapRow* GetDefaultTraySourceMap() { return kDefaultTraySourceMap; }
const DeviceCodeMapRow* GetModelTrayFieldMap() { return kModelTrayFieldMap; }
const DeviceCodeMapRow* GetModelTraySourceMap() { return kModelTraySourceMap; }
// An orientation other than 0 or 1 gives null, and lookups on null answer 0.
const DeviceCodeMapRow* GetPaperCodeMap(int orientation) {
    return orientation == 0 ? kPaperCodeMapOrient0 : orientation == 1 ? kPaperCodeMapOrient1 : nullptr;
}
const DeviceCodeMapRow* GetMediaCodeMap() { return kMediaCodeMap; }

static bool IsEndRow(const DeviceCodeMapRow* row) { return row->value == 0 && row->code == 0; }

// Rows before the first all-zero row; a null map counts 0.
int CountDeviceCodeRows(const DeviceCodeMapRow* map) {
    int n = 0;
    if (map) {
        while (!IsEndRow(&map[n])) ++n;
    }
    return n;
}

int16_t LookupDeviceCode(const DeviceCodeMapRow* map, uint32_t code) {
    if (!map) return 0;
    // Paper and media code 0 has a real first row (no paper / no media) that
    // is not the end row: the end row is the first all-zero row after it.
    for (const DeviceCodeMapRow* row = map;; ++row) {
        // The code is tested before the end test, so a first row with code 0 and a nonzero value
        // is found; an unknown code 0 meets the end row and answers its value 0.
        if (row->code == code) return row->value;
        if (IsEndRow(row)) return 0;
    }
}

const DeviceCodeMapRow* ChooseTrayMap(const DeviceCodeMapRow* modelMap, const DeviceCodeMapRow* defaultMap) {
    // A null model map or one whose first row is the end row falls back to the default map.
    if (!modelMap || IsEndRow(modelMap)) return defaultMap;
    return modelMap;
}

int16_t LookupPaperCode(uint32_t code, int* orientation) {
    // A 0 from the first map sends the lookup to the second, and *orientation becomes 1 even when
    // the second also answers 0.
    int16_t v = LookupDeviceCode(GetPaperCodeMap(0), code);
    int found = 0;
    if (v == 0) {
        v = LookupDeviceCode(GetPaperCodeMap(1), code);
        found = 1;
    }
    if (orientation) *orientation = found;
    return v;
}

const int32_t* GetStandardSizePaperList() { return kStandardSizePaperList; }

int IsPaperInStandardSizeList(PrinterContext* ctx, uint32_t paper) {
    const int32_t* p = GetStandardSizePaperList();
    int regional = GetRegionalStandardPaper(ctx);
    // The list is split by kStandardSizeListMarker: regional values 9 and 1 use the part before
    // the marker, every other value the part after it; a list without marker then matches nothing.
    if (regional != 9 && regional != 1) {
        while (*p != 0 && uint32_t(*p) != kStandardSizeListMarker) ++p;
        if (*p == 0) return 0;
        ++p;
    }
    for (; *p != 0; ++p) {
        if (uint32_t(*p) == kStandardSizeListMarker) {
            if (regional == 9 || regional == 1) break;
            continue;
        }
        if (uint32_t(*p) == paper) return 1;
    }
    return 0;
}

const SettingControlLink* GetSettingControlLinks() { return kSettingControlLinks; }
int GetSettingControlLinkCount() { return kSettingControlLinkCount; }

}  // namespace core
