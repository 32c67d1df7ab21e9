// The option-command variable table: the "@PJL SET" variables that an outside
// program may name, the settings they drive and the texts of their values;
// the condition lists of those values; and the queries by setting id that the
// core, the capability items and the user interface use to learn which values
// of a setting the installed printer allows.
//
// The table is constant data shared by every module. Dependent pairs are
// {setting, value} written together with a value; condition cells are
// {flags, setting, value} tested against the stored settings.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

// Variable kinds (bit mask).
inline constexpr uint64_t kPjlKindJob = 1;      // job command: blocks, updates, value queries
inline constexpr uint64_t kPjlKindOption = 2;   // printer option: blocks, option lists
inline constexpr uint64_t kPjlKindValue = 4;    // printer value: value query of a printer-level setting

// Variable value types.
inline constexpr uint64_t kPjlTypeList = 1;
inline constexpr uint64_t kPjlTypeBoolean = 4;
inline constexpr uint64_t kPjlTypeNumber = 8;
inline constexpr uint64_t kPjlTypeString = 16;

// Variable flags.
inline constexpr uint64_t kPjlVarModelDefined = 0x2;
inline constexpr uint64_t kPjlVarChangeableWithoutSetting = 0x10000;
inline constexpr uint64_t kPjlVarForceFeed = 0x10100;

// Value-entry flags.
inline constexpr uint64_t kPjlEntryOff = 0x1;
inline constexpr uint64_t kPjlEntryAlternative = 0x10;
inline constexpr uint64_t kPjlEntryNeverOffered = 0x100;

// Condition-cell flags: 2 joins the cell with the next of its group; 0 ends a
// group (the next group is an alternative); 1 ends a block. The list holds
// when every block has a group all of whose cells hold.
inline constexpr uint32_t kCondAlternative = 0;
inline constexpr uint32_t kCondBlockEnd = 1;
inline constexpr uint32_t kCondAnd = 2;

struct PjlPair {
    uint16_t setting;
    int32_t value;
};

struct PjlConditionCell {
    uint32_t flags;
    uint16_t setting;
    int32_t value;
};

struct PjlPairList {
    const PjlPair* items;
    int count;
};

struct PjlConditionList {
    const PjlConditionCell* cells;
    int count;
};

struct PjlValueEntry {
    uint64_t flags;
    int32_t value;
    const char* text;
    PjlPairList pairs;
    PjlConditionList condition;
};

struct PjlValueList {
    int count;
    const PjlValueEntry* entries;
};

// The numeric block of a number variable: its condition must hold for the
// changeable-only value query.
struct PjlNumericBlock {
    PjlConditionList condition;
};

struct PjlVariable {
    uint16_t settingId;  // 0 for FORCEFEED
    uint32_t variant;    // feature variant of the model feature (0 in every entry)
    uint64_t flags;
    uint64_t kinds;
    uint64_t valueType;
    const char* name;
    PjlPairList pairs;               // applied first; a printer value's condition
    const PjlValueList* values;      // list and Boolean variables
    const PjlNumericBlock* numeric;  // number variables (optional)
    PjlConditionList ownCondition;   // empty in every entry
};

struct PjlVariableTable {
    int count;
    const PjlVariable* entries;
};

// ---- the table --------------------------------------------------------------------------
// The 41 variables.
PjlVariableTable GetPjlVariableTable();
// The first variable of that name (case-sensitive) whose kinds share a bit
// with the mask; null otherwise (also for a null name).
const PjlVariable* FindPjlVariable(const char* name, uint64_t kindMask);
// The first variable of the setting id whose kinds share a bit with the mask.
const PjlVariable* FindPjlVariableBySetting(uint16_t settingId, uint64_t kindMask);
// The same, never matching the FORCEFEED variable (setting 0).
const PjlVariable* FindPjlVariableById(PrinterContext* ctx, uint16_t settingId, uint64_t kindMask);
// (The settings every base block must set: GetRequiredBaseCommands,
// common/context/hooks.h.)

// ---- conditions -------------------------------------------------------------------------
// 1 when the condition list holds on the stored settings (an empty list holds).
int IsConditionListTrue(PrinterContext* ctx, PjlConditionList list);
// The same with the installed-option settings replaced by the matching
// model-support settings; cells of other settings are passed over.
int IsSupportConditionTrue(PrinterContext* ctx, PjlConditionList list);
// The model-support setting of an installed-option setting, 0 when none.
uint16_t MapToSupportSetting(uint16_t settingId);
// 1 when every dependent pair agrees with the stored settings.
int ArePairsTrue(PrinterContext* ctx, PjlPairList pairs);

// Runs the rules after a change: the resolution fall-back, the paper
// settings and every setting's Transact list.
int RevalidateSettings(PrinterContext* ctx);

// The first entry with the text whose condition holds, else the first with
// the text; null when none has it.
const PjlValueEntry* FindPjlValueEntry(PrinterContext* ctx, const PjlVariable* variable, const char* text);

// 1 when the entry's condition holds and the administrator's N-up kind lock
// lets it pass.
int IsPjlValueAllowed(PrinterContext* ctx, const PjlVariable* variable, const PjlValueEntry* entry);

// The allowed values of a setting's job-command variable. count (optional)
// is 0 on entry, then the number of values; 0 copied (or no values), 1 the
// buffer is null or smaller than the count, -1 no memory.
int GetPjlVariableValues(PrinterContext* ctx, uint16_t settingId, int capacity, int32_t* buffer, int* count);
int GetPjlVariableValuesEx(PrinterContext* ctx, uint16_t settingId, int capacity, int32_t* buffer, int* count,
                           int skipOff);
// The texts of the allowed values of the setting's variable (job command or
// printer option), each NUL-ended, then one more NUL; the same protocol with
// the needed size in bytes.
int GetPjlVariableOptionNames(PrinterContext* ctx, uint16_t settingId, int bufferSize, char* buffer, int* needed);

// The administrator lock rows: a setting, the lock bit that locks it and the
// setting holding the locked value.
struct LockedValueRow {
    uint16_t setting;
    uint16_t lockBit;
    uint16_t lockedValue;
};
const LockedValueRow* GetLockedValueTable(int* count);

}  // namespace core
