// Records of a compiled model description. The compiler builds them as
// separate zero-filled blocks (AllocZeroed) linked by pointers; the image
// layout copies them byte for byte into one block and into the cache file, so
// every size, offset and zero byte below is part of that file format. Pointers
// are 64-bit addresses. Reserved bytes are always zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/win32.h"

namespace core {

struct FeatureNode;
struct OptionEntry;
struct PageValueRecord;
struct OptionCommandPair;
struct CommandBlock;
struct CommandNode;
struct DeviceFontEntry;
struct ExclusiveRow;
struct ConditionCell;

// ---------------------------------------------------------------------------
// Header: the start of the compile state's header block, of the image and of
// the cache file.

inline constexpr int kHeaderSlotCount = 2040;
inline constexpr int kFileVersionChars = 16;      // 14 stored + NUL (+1 spare)
inline constexpr int kFileVersionMaxStored = 14;

// Slot numbers.
inline constexpr int kSlotFeatureList = 0;
inline constexpr int kSlotUIResDLLName = 2029;
inline constexpr int kSlotExcDepDLLName = 2030;
inline constexpr int kSlotJobStart = 2031;
inline constexpr int kSlotJobEnd = 2032;
inline constexpr int kSlotDocReset = 2033;
inline constexpr int kSlotPageStart = 2034;
inline constexpr int kSlotPageEnd = 2035;
inline constexpr int kSlotDeviceFonts = 2036;
inline constexpr int kSlotFontCartridge = 2037;
inline constexpr int kSlotFirstExclusiveRow = 2038;
inline constexpr int kSlotFontCounts = 2039;

struct ModelImageHeader {
    WCHAR fileVersion[kFileVersionChars];  // NUL-terminated, at most 14 characters
    std::uint32_t totalLength;             // set when the image is laid out
    std::uint32_t reserved;                // 0
    void* slot[kHeaderSlotCount];          // see kSlot* and FeatureSlotOf
};
static_assert(sizeof(ModelImageHeader) == 16360);
static_assert(offsetof(ModelImageHeader, totalLength) == 32);
static_assert(offsetof(ModelImageHeader, reserved) == 36);
static_assert(offsetof(ModelImageHeader, slot) == 40);
static_assert(offsetof(ModelImageHeader, slot) + 8 * kSlotUIResDLLName == 16272);
static_assert(offsetof(ModelImageHeader, slot) + 8 * kSlotFontCounts == 16352);

// Direct-index slot of a setting id: ids 1-717 at slot id, 10001-10442 at
// id - 9283, 718-1586 at id + 442. Any other id has no slot (-1).
constexpr int FeatureSlotOf(unsigned settingId) {
    if (settingId >= 1 && settingId <= 717) return int(settingId);
    if (settingId >= 10001 && settingId <= 10442) return int(settingId) - 9283;
    if (settingId >= 718 && settingId <= 1586) return int(settingId) + 442;
    return -1;
}
static_assert(FeatureSlotOf(717) == 717 && FeatureSlotOf(10001) == 718 && FeatureSlotOf(10442) == 1159);
static_assert(FeatureSlotOf(718) == 1160 && FeatureSlotOf(1586) == 2028 && FeatureSlotOf(0) == -1);

// The two 32-bit counts of slot 2039 (DeviceFonts first, then FontCartridge).
inline std::uint32_t HeaderFontCount(const ModelImageHeader* h, int which) {
    std::uint32_t v;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(&h->slot[kSlotFontCounts]) + 4 * which, 4);
    return v;
}
inline void SetHeaderFontCount(ModelImageHeader* h, int which, std::uint32_t count) {
    std::memcpy(reinterpret_cast<BYTE*>(&h->slot[kSlotFontCounts]) + 4 * which, &count, 4);
}
inline FeatureNode* HeaderFeatureList(const ModelImageHeader* h) {
    return static_cast<FeatureNode*>(h->slot[kSlotFeatureList]);
}

// ---------------------------------------------------------------------------
// Features.

// Type words.
inline constexpr std::uint16_t kTypePickOne = 0x0001;
inline constexpr std::uint16_t kTypePickMany = 0x0002;
inline constexpr std::uint16_t kTypeBoolean = 0x0004;
inline constexpr std::uint16_t kTypeNumeric = 0x0008;
inline constexpr std::uint16_t kTypeString = 0x0010;
inline constexpr std::uint16_t kTypePickPage = 0x0101;
inline constexpr std::uint16_t kTypePickSlot = 0x0201;
inline constexpr std::uint16_t kTypeFontTbl = 0x0401;
inline constexpr std::uint16_t kTypeIdentity = 0x1000;     // attribute bit
inline constexpr std::uint16_t kTypeUnknownAttr = 0x2000;  // attribute bit (TypeUnknown)
inline constexpr std::uint16_t kTypeShapeMask = 0xCFFF;    // the type without attribute bits

constexpr std::uint16_t TypeShape(std::uint16_t type) { return std::uint16_t(type & kTypeShapeMask); }
// List types: bit 0 or bit 1 set.
constexpr bool IsListType(std::uint16_t type) { return (type & 0x0003) != 0; }

struct FeatureNode {
    FeatureNode* next;
    OptionCommandPair* commandPair;
    ExclusiveRow* ruleRow;        // null while compiling
    void* optionData;             // first OptionEntry or the value block
    std::int16_t symbol;
    std::int16_t variant;         // 0 base; variant number; Identity: the other's symbol
    std::uint16_t settingId;
    std::uint16_t type;
    std::int16_t defaultValue;    // option value inside the block, option index after CloseUI
    std::uint8_t reserved[6];
};
static_assert(sizeof(FeatureNode) == 48);
static_assert(offsetof(FeatureNode, optionData) == 24);
static_assert(offsetof(FeatureNode, symbol) == 32);
static_assert(offsetof(FeatureNode, variant) == 34);
static_assert(offsetof(FeatureNode, settingId) == 36);
static_assert(offsetof(FeatureNode, type) == 38);
static_assert(offsetof(FeatureNode, defaultValue) == 40);

// One option of a list feature (24 bytes; the larger shapes below begin with it).
struct OptionEntry {
    OptionEntry* next;
    std::uint16_t option;
    std::uint8_t reserved[6];
    char* command;                // 8-bit command text or null
};
static_assert(sizeof(OptionEntry) == 24);
static_assert(offsetof(OptionEntry, option) == 8);
static_assert(offsetof(OptionEntry, command) == 16);

// Option of a PickPage feature.
struct PageOptionEntry {
    OptionEntry base;
    std::int32_t paperWidth;      // PageMMValue
    std::int32_t paperLength;
    PageValueRecord* pageValues;
};
static_assert(sizeof(PageOptionEntry) == 40);
static_assert(offsetof(PageOptionEntry, paperWidth) == 24);
static_assert(offsetof(PageOptionEntry, paperLength) == 28);
static_assert(offsetof(PageOptionEntry, pageValues) == 32);

// Option of a PickSlot feature.
struct SlotOptionEntry {
    OptionEntry base;
    std::int32_t paperCount;
    std::uint8_t reserved[4];
    std::uint16_t* papers;        // paperCount option values (SlotPaper)
};
static_assert(sizeof(SlotOptionEntry) == 40);
static_assert(offsetof(SlotOptionEntry, paperCount) == 24);
static_assert(offsetof(SlotOptionEntry, papers) == 32);

// Option of a FontTbl feature.
struct FontTblOptionEntry {
    OptionEntry base;
    std::int32_t pairCount;
    std::uint8_t reserved[4];
    char** faceNames;             // pairCount TrueType face names (8-bit)
    char** substituteNames;       // pairCount device font names (8-bit)
};
static_assert(sizeof(FontTblOptionEntry) == 48);
static_assert(offsetof(FontTblOptionEntry, pairCount) == 24);
static_assert(offsetof(FontTblOptionEntry, faceNames) == 32);
static_assert(offsetof(FontTblOptionEntry, substituteNames) == 40);

// Printable area of one paper option for one resolution and orientation.
struct PageValueRecord {
    PageValueRecord* next;
    std::uint16_t resolution;
    std::uint16_t orientation;
    std::uint16_t conditionSymbol;  // 0: no condition
    std::uint16_t conditionValue;
    std::int32_t left;
    std::int32_t top;
    std::int32_t width;
    std::int32_t height;
    std::int32_t fifth;
    std::int32_t sixth;
};
static_assert(sizeof(PageValueRecord) == 40);
static_assert(offsetof(PageValueRecord, resolution) == 8);
static_assert(offsetof(PageValueRecord, conditionValue) == 14);
static_assert(offsetof(PageValueRecord, left) == 16);
static_assert(offsetof(PageValueRecord, sixth) == 36);

struct BooleanValueBlock {
    std::uint64_t defaultValue;   // 0 or 1
    char* onCommand;
    char* offCommand;
};
static_assert(sizeof(BooleanValueBlock) == 24);

struct NumericValueBlock {
    std::int16_t lead;
    std::int16_t first;
    std::int16_t fifth;
    std::int16_t sixth;
    std::int16_t seventh;
    std::int16_t eighth;
    std::int32_t defaultValue;
    std::int32_t minimum;
    std::int32_t maximum;
};
static_assert(sizeof(NumericValueBlock) == 24);
static_assert(offsetof(NumericValueBlock, defaultValue) == 12);
static_assert(offsetof(NumericValueBlock, maximum) == 20);

struct StringValueBlock {
    std::int16_t defaultValue;
    std::int16_t length;
    std::int16_t kinds;
    std::int16_t display;
};
static_assert(sizeof(StringValueBlock) == 8);

struct OptionCommandPair {
    char* first;
    char* second;
};
static_assert(sizeof(OptionCommandPair) == 16);

// Option-entry size of a feature type (by its shape).
constexpr std::size_t OptionEntrySize(std::uint16_t type) {
    switch (TypeShape(type)) {
    case kTypeString: return 8;
    case kTypePickPage:
    case kTypePickSlot: return 40;
    case kTypeFontTbl: return 48;
    default: return 24;
    }
}

// ---------------------------------------------------------------------------
// Command groups and command strings.

struct CommandBlock {
    std::int16_t judge;           // 0: no condition
    std::uint8_t reserved[6];
    CommandNode* thenList;
    CommandNode* elseList;
};
static_assert(sizeof(CommandBlock) == 24);
static_assert(offsetof(CommandBlock, thenList) == 8);

// Kinds of CommandNode.
inline constexpr std::uint64_t kNodeOptionCommand = 1;
inline constexpr std::uint64_t kNodeCommandString = 2;
inline constexpr std::uint64_t kNodeConditional = 3;
inline constexpr std::uint64_t kNodeDeviceFont = 4;

// Common start of every node; kind 4 (device-font line) is just this (16 bytes).
struct CommandNode {
    CommandNode* next;
    std::uint64_t kind;
};
static_assert(sizeof(CommandNode) == 16);

// Kind 1: the command of a feature's current option.
struct CommandNodeOption {
    CommandNode head;
    std::int16_t symbol;
    std::int16_t variant;
    std::uint8_t reserved[4];
};
static_assert(sizeof(CommandNodeOption) == 24);
static_assert(offsetof(CommandNodeOption, symbol) == 16);

// Kind 2: while compiling, numberOrLength is the CommandStringEntry number and
// text is null; laid out, numberOrLength is the text length with its NUL.
struct CommandNodeString {
    CommandNode head;
    std::uint64_t numberOrLength;
    char* text;
};
static_assert(sizeof(CommandNodeString) == 32);
static_assert(offsetof(CommandNodeString, text) == 24);

// Kind 3: a nested conditional block.
struct CommandNodeBlock {
    CommandNode head;
    CommandBlock* block;
};
static_assert(sizeof(CommandNodeBlock) == 24);

// Size of a node by its kind (0 for an unknown kind).
constexpr std::size_t CommandNodeSize(std::uint64_t kind) {
    switch (kind) {
    case kNodeOptionCommand: return 24;
    case kNodeCommandString: return 32;
    case kNodeConditional: return 24;
    case kNodeDeviceFont: return 16;
    default: return 0;
    }
}

struct CommandStringEntry {
    CommandStringEntry* next;
    std::int32_t number;
    std::int32_t length;          // text length up to its first NUL, plus 1
    char* text;
};
static_assert(sizeof(CommandStringEntry) == 24);

struct DeviceFontEntry {
    std::int32_t id;
    std::uint8_t reserved[4];
    char* name;
};
static_assert(sizeof(DeviceFontEntry) == 16);
static_assert(offsetof(DeviceFontEntry, name) == 8);

// ---------------------------------------------------------------------------
// Rules.

// A reference field of a rule record: while compiling, a reference number of
// which the low 16 bits count (0 = none); once laid out, the address of the
// target (a ConditionCell array or the first entry of a record), or null.
union RuleRef {
    std::uint64_t number;
    const void* target;
};
static_assert(sizeof(RuleRef) == 8);

// Ops of a ConditionCell and the operands of op 3.
inline constexpr std::int16_t kCellPushSetting = 1;
inline constexpr std::int16_t kCellPushConstant = 2;
inline constexpr std::int16_t kCellOperator = 3;
inline constexpr std::uint16_t kOpEqual = 1;
inline constexpr std::uint16_t kOpNotEqual = 2;
inline constexpr std::uint16_t kOpAnd = 3;
inline constexpr std::uint16_t kOpOr = 4;
inline constexpr std::uint16_t kOpNot = 5;
inline constexpr std::uint16_t kOpGreater = 6;
inline constexpr std::uint16_t kOpLess = 7;
inline constexpr std::uint16_t kOpGreaterEqual = 8;
inline constexpr std::uint16_t kOpLessEqual = 9;
inline constexpr std::uint16_t kOpEnd = 10;

struct ConditionCell {
    std::int16_t op;
    std::uint16_t operand;
};
static_assert(sizeof(ConditionCell) == 4);

// One Judge statement (not kept in the image; its cell array is).
struct JudgeRecord {
    JudgeRecord* next;
    std::int32_t number;
    std::int32_t byteSize;        // of the cell array, end cell included
    ConditionCell* cells;
};
static_assert(sizeof(JudgeRecord) == 24);

// One Item, Action, Transact, AlertAction or Alert statement (not kept in the
// image; its entries are).
struct RuleRecord {
    RuleRecord* next;
    std::int32_t number;
    std::uint8_t reserved[4];
    void* first;                  // first entry of the statement's kind
};
static_assert(sizeof(RuleRecord) == 24);

struct ExclusiveItem {
    ExclusiveItem* next;
    RuleRef hideJudge;
    RuleRef disableJudge;
    RuleRef thirdJudge;
    std::uint16_t option;
    std::uint8_t reserved[6];
};
static_assert(sizeof(ExclusiveItem) == 40);
static_assert(offsetof(ExclusiveItem, option) == 32);

// Target kinds of an ActionEntry.
inline constexpr std::uint16_t kActionTargetSetting = 0;
inline constexpr std::uint16_t kActionTargetPage = 1;

struct ActionEntry {
    ActionEntry* next;
    std::uint16_t targetId;
    std::uint16_t targetKind;
    std::int32_t value;
    std::uint8_t reserved[8];     // always zero
};
static_assert(sizeof(ActionEntry) == 24);
static_assert(offsetof(ActionEntry, targetId) == 8);
static_assert(offsetof(ActionEntry, targetKind) == 10);
static_assert(offsetof(ActionEntry, value) == 12);
static_assert(offsetof(ActionEntry, reserved) == 16);

struct TransactEntry {
    TransactEntry* next;
    RuleRef judge;
    RuleRef action;
};
static_assert(sizeof(TransactEntry) == 24);

struct AlertActionEntry {
    AlertActionEntry* next;
    std::uint16_t symbol;
    std::uint8_t reserved1[6];
    RuleRef transact;
    std::uint16_t pageId;
    std::uint16_t controlId;
    std::uint8_t reserved2[4];
};
static_assert(sizeof(AlertActionEntry) == 32);
static_assert(offsetof(AlertActionEntry, transact) == 16);
static_assert(offsetof(AlertActionEntry, pageId) == 24);
static_assert(offsetof(AlertActionEntry, controlId) == 26);

struct AlertEntry {
    AlertEntry* next;
    RuleRef judge;
    std::uint16_t messageId;
    std::int16_t icon;
    std::int16_t buttons;
    std::int16_t kind;
    RuleRef alertAction;
};
static_assert(sizeof(AlertEntry) == 32);
static_assert(offsetof(AlertEntry, messageId) == 16);
static_assert(offsetof(AlertEntry, kind) == 22);
static_assert(offsetof(AlertEntry, alertAction) == 24);

struct ExclusiveRow {
    ExclusiveRow* next;
    RuleRef hideJudge;
    RuleRef disableJudge;
    RuleRef item;
    RuleRef alert;
    RuleRef firstTransact;
    RuleRef secondTransact;
    RuleRef thirdJudge;
    std::int16_t symbol;
    std::uint8_t reserved[6];
};
static_assert(sizeof(ExclusiveRow) == 72);
static_assert(offsetof(ExclusiveRow, thirdJudge) == 56);
static_assert(offsetof(ExclusiveRow, symbol) == 64);

// A rule name registered by "N=Name" (compile time only).
struct RuleName {
    RuleName* next;
    char* name;
    std::int32_t number;
};
static_assert(sizeof(RuleName) == 24);

}  // namespace core
