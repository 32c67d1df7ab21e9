// The setting table of a context and the lookups of the settings store:
// settings by id and symbol, symbols, option-name items, messages, pages and
// controls, setting-control links, and where a setting's bytes lie in a
// settings buffer. Every lookup returns a pointer into the tables or null; none
// allocates or reports an error.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/settings/setting_tables.h"

namespace core {

// Per-descriptor side record of a context: the value map and the setting name.
struct SettingMapInfo {
    const ValueMapEntry* valueMap;
    const WCHAR* name;
};

// Context form of a setting descriptor: eleven 64-bit words.
struct SettingDescriptor {
    std::uint64_t id;
    std::uint64_t symbol;
    std::uint64_t typeWord;
    std::uint64_t offset;
    std::uint64_t storeKind;
    const WCHAR* section;
    const WCHAR* valueName;
    std::uint64_t textUnitKind;
    std::uint64_t flags;       // kFlag* groups; the change mark is set by writes
    SettingMapInfo* mapInfo;   // owned by the table
    std::uint64_t notifyBits;  // change-word bits raised by a write
};
static_assert(sizeof(SettingDescriptor) == 88, "eleven pointer-width words");
static_assert(sizeof(StaticSettingDescriptor) == 88, "eleven pointer-width words");

// A context's own copy of the setting table, in ascending id order.
struct SettingTable {
    std::int16_t count;
    SettingDescriptor* items;
};

// The module's static table.
struct StaticSettingTable {
    std::int16_t count;
    const StaticSettingDescriptor* items;
};
const StaticSettingTable& GetStaticSettingTable();

// Deep copy of the static table for a context: descriptors and their
// SettingMapInfo records, in one block that FreeSettingTable frees; flags keep
// bits 0-9, notify bits start at 0. Returns false (and leaves *table empty)
// when memory runs out.
bool CloneSettingTable(SettingTable* table);
void FreeSettingTable(SettingTable* table);

// Setting by id: ids 1 to the count index the table directly (so 1601-2042
// land on the printer-level settings at those positions); ids above 10000 are
// shifted past the gap first; anything else is searched.
SettingDescriptor* FindSetting(const SettingTable* table, std::uint16_t id);
const StaticSettingDescriptor* FindStaticSetting(std::uint16_t id);
// First static descriptor whose setting name is name (exact, case-sensitive).
const StaticSettingDescriptor* FindStaticSettingByName(const WCHAR* name);

// Setting whose descriptor carries the symbol number, else the setting that
// the symbol table gives for that number.
SettingDescriptor* FindSettingBySymbolId(const SettingTable* table, std::uint16_t symbol);
// The setting name (key name) of a setting; null when it has none or the id is unknown.
const WCHAR* GetSettingKeyName(const SettingTable* table, std::uint16_t id);

const SymbolEntry* FindSymbolById(std::uint16_t symbol);
const SymbolEntry* FindSymbolByName(const char* name);

// Option-name items: table 1 entirely before table 2, first match wins.
const OptionListItem* FindListItemById(std::int16_t settingId, std::uint16_t option);
const OptionListItem* FindListItemByName(const char* keyword);
// 1 or 2 for a row of the option tables, 0 for any other pointer.
int OptionTableOf(const OptionListItem* item);

const MessageEntry* FindMessage(std::uint16_t symbol);
const MessageEntry* FindMessageByName(const char* name);

// Where a setting's value lies in a settings buffer: the buffer start plus
// the area offset recorded in the buffer's own private header (16-bit words at
// bytes 361, 363 and 365 for areas 1, 2 and 3) plus the setting's offset.
// Null for a null buffer or descriptor, area 0, a buffer too short for its
// header, or a value that would not lie wholly inside bufferSize bytes.
// Inline: every setting read and write asks it.
inline constexpr std::size_t kAreaOffsetField[3] = {361, 363, 365};
template <class Desc>
inline BYTE* SettingAddressIn(BYTE* buffer, std::size_t bufferSize, const Desc* setting) {
    if (buffer == nullptr || setting == nullptr) return nullptr;
    unsigned area = SettingAreaOf(setting->typeWord);
    if (area == kAreaNone) return nullptr;
    std::size_t field = kAreaOffsetField[area - 1];
    if (bufferSize < field + 2) return nullptr;
    std::size_t base = std::size_t(buffer[field]) | (std::size_t(buffer[field + 1]) << 8);
    std::size_t at = base + std::size_t(setting->offset);
    if (at + SettingSizeOf(setting->typeWord) > bufferSize) return nullptr;
    return buffer + at;
}
inline BYTE* GetSettingAddress(BYTE* buffer, std::size_t bufferSize, const SettingDescriptor* setting) {
    return SettingAddressIn(buffer, bufferSize, setting);
}
inline BYTE* GetSettingAddress(BYTE* buffer, std::size_t bufferSize, const StaticSettingDescriptor* setting) {
    return SettingAddressIn(buffer, bufferSize, setting);
}

// Pages and controls of a context's page table. The lookups use the leading
// fields; the user-interface engine fills the rest when it binds the controls
// of a session, and the feature modules read and set the state words.
struct FeatureNode;
struct ControlDescriptor {
    std::int16_t symbol;
    std::uint16_t controlId;
    std::uint16_t kind = 0;
    std::uint16_t preparedId = 0;  // the control id, once the context is prepared
    std::uint16_t stringId = 0;    // the hint text id, also the help id
    std::uint16_t dialogId = 0;
    // The lock message id (a message string id); nonzero lets the control
    // carry a lock icon.
    std::uint16_t linkedId = 0;
    std::uint16_t companionId = 0;
    std::uint16_t secondLockMessageId = 0;  // the lock message of the second kind
    std::int16_t kindParameter = 0;         // refresh kind after a change
    // The second flag word: bit 0 makes the lock icon show the second lock
    // message.
    std::uint32_t secondFlags = 0;
    FeatureNode* ruleNode = nullptr;
    SettingDescriptor* setting = nullptr;  // the bound setting
    void* savedWindowProc = nullptr;
    void* extraData = nullptr;
    std::uint32_t flags = 0;
    // Bits 0-1: hide or lock state (0 shown, 1 hidden or locked by a rule or
    // a module); bits 2-3: disable state.
    std::uint16_t state = 0;
    std::uint16_t reserved3 = 0;
    void* window = nullptr;
    // Bit 0: show a lock icon when disabled; bit 1: skip one re-fill.
    std::uint32_t runFlags = 0;
    std::int16_t lockItem = 0;
    std::int16_t lockBitItem = 0;
};
static_assert(sizeof(ControlDescriptor) == 80);
// The state bits of a control row: bits 0-1 the hide state (0 shown, 1
// hidden by the rules or a module), bits 2-3 the disable state (0 enabled, 1
// disabled). These accessors are the only readers and writers of the bits;
// each writer keeps the other bits.
inline constexpr std::uint16_t kControlStateMask = 0x3;  // each state is two bits wide
inline constexpr unsigned kControlDisableShift = 2;
inline std::uint16_t HideState(const ControlDescriptor* c) { return c->state & kControlStateMask; }
inline void SetHideState(ControlDescriptor* c, std::uint16_t hidden) {
    c->state = std::uint16_t((c->state & ~unsigned(kControlStateMask)) | (hidden & kControlStateMask));
}
inline std::uint16_t DisableState(const ControlDescriptor* c) {
    return (c->state >> kControlDisableShift) & kControlStateMask;
}
inline void SetDisableState(ControlDescriptor* c, std::uint16_t disabled) {
    c->state = std::uint16_t((c->state & ~(unsigned(kControlStateMask) << kControlDisableShift)) |
                             ((disabled & unsigned(kControlStateMask)) << kControlDisableShift));
}
// Whether the rules or a module disable the control: the one test of the
// disable state every reader shares (no control, none).
inline bool IsControlDisabled(const ControlDescriptor* c) { return c && DisableState(c) != 0; }
struct PageDescriptor {
    std::uint16_t pageId;
    std::uint16_t symbol;
    std::uint16_t flags;
    const char* name;
    std::uint32_t dialogTemplateId;
    ControlDescriptor* controls;
    std::uint16_t reserved;  // 0 in every row
    std::uint16_t controlCount;
    // Run-time words: the page's dialog window while it is shown, and 1 while
    // the page runs as a modal dialog.
    HWND window = nullptr;
    std::uint32_t runWord = 0;
};
struct PageTable {
    std::int16_t count;
    PageDescriptor* items;
};

PageDescriptor* FindPage(const PageTable* pages, std::int16_t pageId);
PageDescriptor* FindPageByName(const PageTable* pages, const char* name);
ControlDescriptor* GetPageControl(PageDescriptor* page, int n);
// Controls of page, or with no page of every page in table order; null when
// neither page nor page table is given.
ControlDescriptor* FindControl(const PageTable* pages, PageDescriptor* page, std::int16_t controlId);
ControlDescriptor* FindControlBySymbol(const PageTable* pages, PageDescriptor* page, std::int16_t symbol);
ControlDescriptor* FindControlBySymbolName(const PageTable* pages, PageDescriptor* page, const char* name);

// Links from settings to the controls that show them (a module's table).
struct SettingControlLink {
    std::uint16_t settingId;
    std::uint16_t pageId;
    std::uint16_t controlId;
};
const SettingControlLink* FindSettingControlLink(const SettingControlLink* links, int count,
                                                 std::int16_t settingId);

}  // namespace core
