// Record types of the settings store and the shared static tables every
// module carries in its context template: the setting catalogue (2042
// descriptors), the value maps, the symbol and message tables and the two
// option-name tables. The tables are constant data, the same in every module,
// never written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

namespace core {

// One entry of a value map: a stored value and the option value it stands
// for. kNoOption: the stored value is known but has no option. An entry with
// option 0 ends a block.
struct ValueMapEntry {
    std::uint32_t stored;
    std::uint16_t option;
};
inline constexpr std::uint16_t kNoOption = 0xFFFF;

// A row of the symbol table: the model description's symbolic name of a
// setting, page, control, list or message (settingId 0: no setting).
struct SymbolEntry {
    std::int16_t settingId;
    std::uint16_t symbol;
    const char* name;
};

// A row of an option-name table: a keyword of the model description and the
// setting, symbol, option value, flag and stored value it stands for.
struct OptionListItem {
    std::int16_t settingId;
    std::int16_t symbol;
    std::uint16_t option;
    std::uint32_t flag;
    const char* keyword;
    std::uint32_t stored;
};

// A row of the message table: a message symbol and the string id of its text.
struct MessageEntry {
    std::uint16_t symbol;
    std::uint16_t stringId;
    const char* name;
};

// Static form of a setting descriptor, as the module's table holds it: eleven
// 64-bit words. The context clone (SettingDescriptor) moves the value map and
// the name into a SettingMapInfo.
struct StaticSettingDescriptor {
    std::uint64_t id;
    std::uint64_t symbol;      // symbol number in the model description, 0: none
    std::uint64_t typeWord;    // bits 0-15 size, 24-29 type code, 30-31 area
    std::uint64_t offset;      // byte offset inside its area
    std::uint64_t storeKind;   // 0, 1 or 2 (see the printer-data store)
    const WCHAR* section;      // section name or null
    const WCHAR* valueName;    // printer-data value name / ini key, or null
    const ValueMapEntry* valueMap;  // null: option value == stored value
    std::uint64_t textUnitKind;
    std::uint64_t flags;       // 2-bit groups, see kFlag*
    const WCHAR* name;         // key in settings and ini files, or null
};

// Type codes (bits 24-29 of the type word).
enum SettingTypeCode : unsigned {
    kTypeS8 = 1,
    kTypeS16 = 2,
    kTypeU32Counter = 3,
    kTypeU8 = 4,
    kTypeU16 = 5,
    kTypeU32 = 6,
    kTypeText8Secret = 7,
    kTypeText8 = 10,
    kTypeTextWide = 11,
    kTypeFirstBit = 16,
    kTypeLastBit = 47,
};

// Areas (bits 30-31 of the type word) and their sizes in the settings buffer.
enum SettingArea : unsigned { kAreaNone = 0, kAreaDevmode = 1, kAreaPrinter = 2, kAreaWork = 3 };
inline constexpr std::uint32_t kDevmodeAreaSize = 1236;
inline constexpr std::uint32_t kPrinterAreaSize = 5264;
inline constexpr std::uint32_t kWorkAreaSize = 4676;

// Flag groups of a descriptor: a setting belongs to a group when the group's
// two bits are nonzero.
inline constexpr std::uint64_t kFlagChangeMark = 0x003;
inline constexpr std::uint64_t kFlagPresetGroup = 0x00C;
inline constexpr std::uint64_t kFlagQualityGroup = 0x030;
inline constexpr std::uint64_t kFlagStampGroup = 0x0C0;
inline constexpr std::uint64_t kFlagFifthGroup = 0x300;
inline constexpr std::uint64_t kFlagMask = 0x3FF;

constexpr unsigned SettingSizeOf(std::uint64_t typeWord) { return unsigned(typeWord & 0xFFFF); }
constexpr unsigned SettingTypeOf(std::uint64_t typeWord) { return unsigned((typeWord >> 24) & 0x3F); }
constexpr unsigned SettingAreaOf(std::uint64_t typeWord) { return unsigned((typeWord >> 30) & 0x3); }
constexpr bool IsBitType(unsigned code) { return code >= kTypeFirstBit && code <= kTypeLastBit; }
constexpr bool IsTextType(unsigned code) {
    return code == kTypeText8Secret || code == kTypeText8 || code == 8 || code == kTypeTextWide;
}

// Sizes of the static tables.
inline constexpr std::int16_t kSettingCount = 2042;
inline constexpr std::int16_t kSymbolCount = 1976;
inline constexpr std::int16_t kMessageCount = 69;
inline constexpr std::int16_t kOptionTable1Count = 2992;
inline constexpr std::int16_t kOptionTable2Count = 2835;
inline constexpr std::size_t kValueMapPoolSize = 4983;

// The generated tables. Descriptors of ids 1-1600 stand at index id - 1, the
// printer-level settings 10001-10442 follow at 1600-2041. Symbol, message and
// option tables keep their listed order, which first-match lookups depend on.
extern const StaticSettingDescriptor kStaticSettings[kSettingCount];
extern const ValueMapEntry kValueMapPool[kValueMapPoolSize];
extern const SymbolEntry kSymbolTable[kSymbolCount];
extern const MessageEntry kMessageTable[kMessageCount];
extern const OptionListItem kOptionTable1[kOptionTable1Count];
extern const OptionListItem kOptionTable2[kOptionTable2Count];

}  // namespace core
