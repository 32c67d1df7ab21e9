// The driver's own knowledge of settings, beside the model description:
// allowed values of settings the model may not describe, short id lists that
// some passes skip or treat alike, the translation of the device's tray,
// paper and media codes (as the device query reports them) into settings,
// the finisher fix-up and the default rdmOther text. The tables are constant
// data (allowed_tables_data.cpp); lookups are first-match in stored order.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/settings/setting_table.h"

namespace core {

// A list of allowed values: key is a setting id (or -1 in the indexed lists,
// 0 ends a table); values holds count signed 32-bit values, ascending.
struct AllowedValueList {
    int16_t key;
    int32_t count;
    const int32_t* values;
};

// One row of a device-code map: a setting id, dmDefaultSource value, paper or
// media value, and the device's code for it. A row {0, 0} ends a map.
struct DeviceCodeMapRow {
    int16_t value;
    uint32_t code;
};

inline constexpr int kAllowedValueRowCount = 273;     // + end row
inline constexpr int kIndexedValueRowCount = 13;      // + end row
inline constexpr int kFinisherOptionCodeCount = 8;
inline constexpr int kSettingControlLinkCount = 11;
inline constexpr uint32_t kStandardSizeListMarker = 1027;

extern const AllowedValueList kAllowedValueTable[kAllowedValueRowCount + 1];
extern const AllowedValueList kIndexedValueLists[kIndexedValueRowCount + 1];
extern const uint32_t kFinisherOptionCodes[kFinisherOptionCodeCount];
extern const DeviceCodeMapRow kDefaultTrayFieldMap[17], kDefaultTraySourceMap[17];
extern const DeviceCodeMapRow kModelTrayFieldMap[16], kModelTraySourceMap[17];
extern const DeviceCodeMapRow kPaperCodeMapOrient0[67], kPaperCodeMapOrient1[38], kMediaCodeMap[69];
extern const int32_t kStandardSizePaperList[1];
extern const SettingControlLink kSettingControlLinks[kSettingControlLinkCount];

// Positions of the indexed lists.
enum IndexedListPosition : int {
    kIndexedDuplexEdgeA = 0,           // rdmDuplexType values of one binding edge
    kIndexedDuplexEdgeB = 1,           // ... of the other edge
    kIndexedSkippedPrinterSettings = 2,  // 10004-10009: not taken from the model, not saved
    kIndexedHeaderFields = 3,          // dmDeviceName ... dmDriverExtra
    kIndexedHeaderFieldsWhole = 4,
    kIndexedNotInSettingsFiles = 5,
    kIndexedInputOptions = 6,          // reset before a device query
    kIndexedOutputOptions = 7,
    kIndexedTrayFields = 8,
    kIndexedDuplexGroup1 = 9,
    kIndexedDuplexGroup2 = 10,
    kIndexedDuplexGroup3 = 11,
    kIndexedDuplexGroup4 = 12,
};

// ---- allowed values ----------------------------------------------------------
// The module's allowed-value table (ends with key 0).
const AllowedValueList* GetAllowedValueTable();
// First row of the table for the setting, or null.
const AllowedValueList* FindAllowedValueList(int16_t settingId);
// 1 when the table has a row for the setting and value is in it.
int IsValueAllowed(int16_t settingId, int32_t value);
// 1 when value is one of list's values; 0 for a null list.
int IsInValueList(const AllowedValueList* list, int32_t value);

// ---- indexed lists ------------------------------------------------------------
// The list at a position 0-12, else null.
const AllowedValueList* GetAllowedValuesByIndex(int position);
int IsValueAllowedByIndex(int position, int32_t value);

// ---- finisher -------------------------------------------------------------------
int IsFinisherOptionCode(uint32_t code);
// With rdmDriverType 1 and rdmOutputOption2TypeFin1Dom nonzero, makes exactly
// one finisher-type setting 1 for the codes 0, 12, 132, 134 and 142.
void ApplyFinisherOptionCode(uint32_t code, PrinterContext* ctx);
// Hook for every installed option the device query maps to a setting; this
// module does nothing with it.
void OnInstalledOption(uint16_t settingId, uint32_t code, uint32_t* state, PrinterContext* ctx);

// ---- the default rdmOther text ------------------------------------------------------
// rdmOther takes the default text of the current rdmDriverType
// (GetOtherParameterString); the callers run it while rdmOther is empty.
void SetDefaultOtherText(PrinterContext* ctx);

// ---- tray, paper and media maps ------------------------------------------------------
const DeviceCodeMapRow* GetDefaultTrayFieldMap();
const DeviceCodeMapRow* GetDefaultTraySourceMap();
const DeviceCodeMapRow* GetModelTrayFieldMap();
const DeviceCodeMapRow* GetModelTraySourceMap();
// The paper map of a tray orientation (0 or 1); null for any other.
const DeviceCodeMapRow* GetPaperCodeMap(int orientation);
const DeviceCodeMapRow* GetMediaCodeMap();
// Rows of a map before its end row.
int CountDeviceCodeRows(const DeviceCodeMapRow* map);
// First column of the first row with the device code, 0 when none (or no map).
int16_t LookupDeviceCode(const DeviceCodeMapRow* map, uint32_t code);
// The model map unless its first row is all zero, then the default map.
const DeviceCodeMapRow* ChooseTrayMap(const DeviceCodeMapRow* modelMap, const DeviceCodeMapRow* defaultMap);
// Paper value of a device paper code: the orientation-0 map, then (when that
// gives 0) the orientation-1 map; orientation (may be null) receives the map
// the answer came from, 0 or 1 (1 also when neither map knows the code).
int16_t LookupPaperCode(uint32_t code, int* orientation = nullptr);

// ---- standard sizes and links ------------------------------------------------------------
const int32_t* GetStandardSizePaperList();
int IsPaperInStandardSizeList(PrinterContext* ctx, uint32_t paper);
const SettingControlLink* GetSettingControlLinks();
int GetSettingControlLinkCount();

}  // namespace core
