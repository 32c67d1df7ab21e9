// Layout of the compile state as one block (sizing and serialisation share
// one writer, run once to measure and once to write, so the two cannot
// disagree), and the checked relocation of a block.
#include "common/model/image.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/context/context.h"
#include "common/model/compile_state.h"

namespace core {

namespace {

// Rounds a size up to the next multiple of 8, the granule of the image; for example 13 becomes 16
// and 16 stays 16. Every record and text therefore starts 8-aligned, which the checker's Fits test
// requires.
constexpr std::uint64_t Pad8(std::uint64_t n) { return (n + 7) & ~std::uint64_t(7); }
// Encodes an offset as a tagged reference: times 16, plus 1 in the low nibble. Offset 0x40 becomes
// 0x401, and offset 0 stays 0 ("none"). The checker's Tag accepts only values whose low nibble is
// 1 and whose upper 32 bits are clear.
constexpr std::uint64_t Tagged(std::uint64_t offset) { return offset ? offset * 16 + 1 : 0; }

// Offsets of header fields.
constexpr std::uint64_t SlotOffset(int slot) { return 40 + 8 * std::uint64_t(slot); }
// The two font counts share this slot's 8 bytes as two 32-bit values: the count of the first table
// at +0 and of the second at +4. FontTables reads them there.
constexpr std::uint64_t kFontCountOffset = SlotOffset(kSlotFontCounts);

// Stores an integer offset into a field declared as a pointer or reference. memcpy avoids a cast
// between types, and the static_assert ensures the field is exactly 8 bytes wide, as the image
// layout needs.
template <typename Field>
void SetRef(Field& field, std::uint64_t value) {
    static_assert(sizeof(Field) == 8);
    std::memcpy(&field, &value, 8);
}

// Stores a header slot's reference; the sizing pass has no header (null).
void SetSlot(ModelImageHeader* out, int slot, std::uint64_t value) {
    // The sizing passes pass a null header, so slot values are computed but dropped.
    if (out) SetRef(out->slot[slot], value);
}

// What a feature's option data is, by the type word without attribute bits.
enum class DataKind { None, List, Page, Slot, Font, Boolean, Numeric, String };

// TypeShape drops the attribute bits, so PickOne with attributes still maps to List. Any shape not
// listed becomes None, which stores no data.
DataKind DataKindOf(std::uint16_t type) {
    switch (TypeShape(type)) {
    case kTypePickOne:
    case kTypePickMany: return DataKind::List;
    case kTypePickPage: return DataKind::Page;
    case kTypePickSlot: return DataKind::Slot;
    case kTypeFontTbl: return DataKind::Font;
    case kTypeBoolean: return DataKind::Boolean;
    case kTypeNumeric: return DataKind::Numeric;
    case kTypeString: return DataKind::String;
    default: return DataKind::None;
    }
}

// The sizes of the option entries in bytes, by data kind. Page and Slot entries are 40, FontTbl
// entries are 48, and all others are 24. The checker claims these same sizes, so the two must stay
// in step.
std::size_t EntrySizeOf(DataKind kind) {
    switch (kind) {
    case DataKind::Page:
    case DataKind::Slot: return 40;
    case DataKind::Font: return 48;
    default: return 24;
    }
}

// ---------------------------------------------------------------------------
// The writer: with a null base it only advances the position (measuring).

struct Writer {
    // Start of the output block; null during a sizing pass.
    BYTE* base;
    // Next free offset. It always stays a multiple of 8, because Reserve advances it by padded
    // sizes.
    std::uint64_t pos;
    // Block length. It is only checked when base is set, so a sizing pass can never overflow.
    std::uint64_t cap;
    // Set once a reservation would pass cap. Later Puts then skip the copy, and
    // SerializeModelImage rejects the image.
    bool overflow;

    // Position of n bytes (padded to 8) reserved at the write position.
    std::uint64_t Reserve(std::uint64_t n) {
        const std::uint64_t at = pos;
        const std::uint64_t padded = Pad8(n);
        // Comparing at with cap - padded, instead of at + padded with cap, cannot wrap around. On
        // overflow the position is not advanced, and the returned offset is not used for data.
        if (base && (padded > cap || at > cap - padded)) {
            overflow = true;
            return at;
        }
        pos += padded;
        return at;
    }
    // Returns the offset where the n bytes were placed. Padding bytes after them are not written
    // here.
    std::uint64_t Put(const void* src, std::uint64_t n) {
        const std::uint64_t at = Reserve(n);
        if (base && !overflow && n) std::memcpy(base + at, src, n);
        return at;
    }
    // A null text stores nothing and yields offset 0, which readers take as "no text". The stored
    // length includes the terminator.
    std::uint64_t PutText(const char* text) {
        if (!text) return 0;
        return Put(text, std::strlen(text) + 1);
    }
    // Counts 16-bit units up to the terminator, then stores 2 bytes per unit plus the terminator.
    // "ab" takes 6 bytes, padded to 8.
    std::uint64_t PutWide(const WCHAR* text) {
        if (!text) return 0;
        std::uint64_t n = 0;
        while (text[n]) ++n;
        return Put(text, 2 * (n + 1));
    }
};

// Only the low 16 bits of a reference's number select the group; the maps are keyed by 16 bits.
std::uint16_t RefNumber(const RuleRef& r) { return std::uint16_t(r.number & 0xFFFF); }

// Tagged offsets of the rule groups by kind and number, and the rows.
struct RuleMaps {
    // For each rule kind, maps a group number to the tagged offset of its first entry. Groups are
    // written before any reference to them is converted.
    std::unordered_map<std::uint16_t, std::uint64_t> tag[kRuleKindCount];
    std::unordered_map<std::int16_t, std::uint64_t> rows;  // symbol: offset of its first row
    // True once any judge or group entry has been written; when it stays false, WriteRules writes
    // no rows.
    bool stored = false;

    std::uint64_t Find(int kind, std::uint16_t number) const {
        // Number 0 means no reference and resolves to 0. An unknown number also resolves to 0.
        if (number == 0) return 0;
        auto it = tag[kind].find(number);
        return it == tag[kind].end() ? 0 : it->second;
    }
    std::uint64_t Row(std::int16_t symbol) const {
        auto it = rows.find(symbol);
        return it == rows.end() ? 0 : it->second;
    }
};

// Collects a linked chain into a vector, so the writer knows each entry's index and can compute
// where the next one will land.
template <typename Entry>
std::vector<const Entry*> ChainOf(const void* first) {
    std::vector<const Entry*> v;
    for (auto* e = static_cast<const Entry*>(first); e; e = e->next) v.push_back(e);
    return v;
}

// One group kind: every record's entries consecutively; convert converts the
// references of one entry copy.
template <typename Entry, typename Convert>
void WriteGroups(Writer& w, const RuleRecord* list, int kind, RuleMaps& maps, Convert convert) {
    // Each record's entries are written back to back. Entry i's next is therefore computed as
    // first + (i+1) * sizeof(Entry) without writing it first. That only matches where Put really
    // places it when sizeof(Entry) is a multiple of 8. The checker's Chain needs next to point
    // further on, and ascending offsets satisfy that.
    for (const RuleRecord* rec = list; rec; rec = rec->next) {
        std::vector<const Entry*> entries = ChainOf<Entry>(rec->first);
        const std::uint64_t first = w.pos;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Entry copy = *entries[i];
            const std::uint64_t at = first + i * sizeof(Entry);
            SetRef(copy.next, i + 1 < entries.size() ? Tagged(at + sizeof(Entry)) : 0);
            convert(copy);
            w.Put(&copy, sizeof(Entry));
            maps.stored = true;
        }
        // An empty record still gets a map entry, with value 0, so references to it resolve to
        // "none".
        maps.tag[kind].emplace(std::uint16_t(rec->number & 0xFFFF), entries.empty() ? 0 : Tagged(first));
    }
}

// Kinds are written in dependency order: judges, items, actions, transacts (which refer to judges
// and actions), alert actions (transacts), then alerts (alert actions). Each Find therefore sees
// every group it can be asked for. Rows come last because they refer to all kinds.
void WriteRules(Writer& w, const ModelCompileState& s, RuleMaps& maps, ModelImageHeader* out) {
    for (const JudgeRecord* j = s.judges; j; j = j->next) {
        // A condition needs at least one 4-byte cell, so judges without cells or shorter than 4
        // bytes are not stored. References to them resolve to 0.
        if (!j->cells || j->byteSize < 4) continue;
        const std::uint64_t at = w.Put(j->cells, std::uint64_t(j->byteSize));
        maps.tag[kRuleJudge].emplace(std::uint16_t(j->number & 0xFFFF), Tagged(at));
        maps.stored = true;
    }
    // The converter replaces a judge number in place with the judge's tagged offset, or with 0.
    auto judge = [&](RuleRef& r) { r.number = maps.Find(kRuleJudge, RefNumber(r)); };
    WriteGroups<ExclusiveItem>(w, s.items, kRuleItem, maps, [&](ExclusiveItem& e) {
        judge(e.hideJudge);
        judge(e.disableJudge);
        judge(e.thirdJudge);
    });
    WriteGroups<ActionEntry>(w, s.actions, kRuleAction, maps, [](ActionEntry&) {});
    WriteGroups<TransactEntry>(w, s.transacts, kRuleTransact, maps, [&](TransactEntry& e) {
        judge(e.judge);
        e.action.number = maps.Find(kRuleAction, RefNumber(e.action));
    });
    WriteGroups<AlertActionEntry>(w, s.alertActions, kRuleAlertAction, maps, [&](AlertActionEntry& e) {
        e.transact.number = maps.Find(kRuleTransact, RefNumber(e.transact));
    });
    WriteGroups<AlertEntry>(w, s.alerts, kRuleAlert, maps, [&](AlertEntry& e) {
        judge(e.judge);
        e.alertAction.number = maps.Find(kRuleAlertAction, RefNumber(e.alertAction));
    });
    // With no rule data stored, the rows are left out of the image entirely, and so is the
    // first-row slot.
    if (!maps.stored) return;
    std::vector<const ExclusiveRow*> rows = ChainOf<ExclusiveRow>(s.exclusiveRows);
    const std::uint64_t first = w.pos;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ExclusiveRow copy = *rows[i];
        const std::uint64_t at = first + i * sizeof(ExclusiveRow);
        // Row links are plain offsets, not tagged ones, and rows lie back to back. The checker
        // requires each next to be exactly the current row plus 72.
        SetRef(copy.next, i + 1 < rows.size() ? at + sizeof(ExclusiveRow) : 0);
        judge(copy.hideJudge);
        judge(copy.disableJudge);
        judge(copy.thirdJudge);
        copy.item.number = maps.Find(kRuleItem, RefNumber(copy.item));
        copy.alert.number = maps.Find(kRuleAlert, RefNumber(copy.alert));
        copy.firstTransact.number = maps.Find(kRuleTransact, RefNumber(copy.firstTransact));
        copy.secondTransact.number = maps.Find(kRuleTransact, RefNumber(copy.secondTransact));
        w.Put(&copy, sizeof(copy));
        maps.rows.emplace(copy.symbol, at);  // the first row of a symbol stays
    }
    // The slot holds a plain offset; the checker's Rows reads it with Plain.
    if (!rows.empty()) SetSlot(out, kSlotFirstExclusiveRow, first);
}

// Used only by the sizing pass, to count room for rows that WriteRules skipped.
std::size_t CountRows(const ModelCompileState& s) {
    std::size_t n = 0;
    for (const ExclusiveRow* r = s.exclusiveRows; r; r = r->next) ++n;
    return n;
}

// ---- features

// The list order of the image: variant and Identity nodes moved to the front.
// Walking the list, each such node is moved to the head (a node that heads
// the list already stays there), so they end up in reverse order, followed
// by the base nodes in their order.
std::vector<const FeatureNode*> StoredFeatureOrder(const ModelCompileState& s) {
    // Nodes with a nonzero variant go to moved, all others to bases. For A(base), B(variant),
    // C(base), D(variant) the result is D, B, A, C.
    std::vector<const FeatureNode*> moved, bases;
    for (const FeatureNode* n = HeaderFeatureList(s.header); n; n = n->next)
        (n->variant != 0 ? moved : bases).push_back(n);
    std::vector<const FeatureNode*> order(moved.rbegin(), moved.rend());
    order.insert(order.end(), bases.begin(), bases.end());
    return order;
}

// Identity nodes share the data of the base whose symbol equals their variant; other variant nodes
// share by their own symbol. Base nodes are always stored under their symbol.
std::int16_t ShareKey(const FeatureNode* n) { return (n->type & kTypeIdentity) ? n->variant : n->symbol; }

// Walks the option chain from its tail so that each entry's next offset is already known when it
// is written. The head ends up at the highest address and is returned; an empty list returns 0.
std::uint64_t WriteOptionList(Writer& w, const FeatureNode* node, DataKind kind) {
    std::vector<const OptionEntry*> entries = ChainOf<OptionEntry>(node->optionData);
    std::uint64_t nextOffset = 0;
    for (std::size_t i = entries.size(); i-- > 0;) {
        const OptionEntry* e = entries[i];
        // 48 bytes is the largest entry size (FontTbl). Only the first EntrySizeOf(kind) bytes are
        // copied and written.
        BYTE copy[48] = {};
        const std::size_t size = EntrySizeOf(kind);
        std::memcpy(copy, e, size);
        if (kind == DataKind::Page) {
            auto* page = reinterpret_cast<const PageOptionEntry*>(e);
            // The page values are also written tail first, each linked by a plain offset to the
            // one written before it. The head's offset replaces the pageValues pointer in the
            // copy.
            std::vector<const PageValueRecord*> values = ChainOf<PageValueRecord>(page->pageValues);
            std::uint64_t nextValue = 0;
            for (std::size_t k = values.size(); k-- > 0;) {
                PageValueRecord v = *values[k];
                SetRef(v.next, nextValue);
                nextValue = w.Put(&v, sizeof v);
            }
            std::memcpy(copy + offsetof(PageOptionEntry, pageValues), &nextValue, 8);
        } else if (kind == DataKind::Slot) {
            auto* slot = reinterpret_cast<const SlotOptionEntry*>(e);
            // A negative count, or a missing array, is stored as count 0 with no array. The
            // checker requires that count 0 and array 0 go together.
            std::int32_t count = slot->paperCount > 0 && slot->papers ? slot->paperCount : 0;
            // Papers are 2-byte items, so 3 papers take 6 bytes, padded to 8.
            const std::uint64_t array = count ? w.Put(slot->papers, 2 * std::uint64_t(count)) : 0;
            std::memcpy(copy + offsetof(SlotOptionEntry, paperCount), &count, 4);
            std::memcpy(copy + offsetof(SlotOptionEntry, papers), &array, 8);
        } else if (kind == DataKind::Font) {
            auto* font = reinterpret_cast<const FontTblOptionEntry*>(e);
            const std::int32_t count = font->pairCount > 0 ? font->pairCount : 0;
            // Each name text is written first, and its offset kept. The two offset arrays of count
            // × 8 bytes follow. A missing name array leaves 0 offsets.
            std::vector<std::uint64_t> faces(std::size_t(count), 0), subs(std::size_t(count), 0);
            for (std::int32_t k = 0; k < count; ++k) {
                if (font->faceNames) faces[std::size_t(k)] = w.PutText(font->faceNames[k]);
                if (font->substituteNames) subs[std::size_t(k)] = w.PutText(font->substituteNames[k]);
            }
            const std::uint64_t a1 = count ? w.Put(faces.data(), 8 * std::uint64_t(count)) : 0;
            const std::uint64_t a2 = count ? w.Put(subs.data(), 8 * std::uint64_t(count)) : 0;
            std::memcpy(copy + offsetof(FontTblOptionEntry, pairCount), &count, 4);
            std::memcpy(copy + offsetof(FontTblOptionEntry, faceNames), &a1, 8);
            std::memcpy(copy + offsetof(FontTblOptionEntry, substituteNames), &a2, 8);
        }
        // The command text goes at entry offset 16 and the next link at offset 0, both plain. The
        // checker reads them there.
        const std::uint64_t command = w.PutText(e->command);
        std::memcpy(copy + offsetof(OptionEntry, command), &command, 8);
        std::memcpy(copy + offsetof(OptionEntry, next), &nextOffset, 8);
        nextOffset = w.Put(copy, size);
    }
    return nextOffset;
}

std::uint64_t WriteOptionData(Writer& w, const FeatureNode* node) {
    // No option data means no data offset, and nothing is written.
    if (!node->optionData) return 0;
    const DataKind kind = DataKindOf(node->type);
    switch (kind) {
    case DataKind::None:
        // A list type of none of the known shapes stores nothing, but the
        // image keeps the room its options would take (24 bytes and the
        // padded command text each), so its length is that of the layout rule.
        if (IsListType(node->type))
            for (auto* e = static_cast<const OptionEntry*>(node->optionData); e; e = e->next) {
                // Room is reserved but nothing is written into it, and 0 is returned. The reserved
                // bytes are claimed by no record.
                w.Reserve(24);
                if (e->command) w.Reserve(std::strlen(e->command) + 1);
            }
        return 0;
    case DataKind::Boolean: {
        // The 24-byte block is copied, and its two command pointers are replaced by the offsets of
        // their texts. The checker finds them at +8 and +16.
        BooleanValueBlock b = *static_cast<const BooleanValueBlock*>(node->optionData);
        SetRef(b.onCommand, w.PutText(b.onCommand));
        SetRef(b.offCommand, w.PutText(b.offCommand));
        return w.Put(&b, sizeof b);
    }
    // Numeric and String blocks hold no references and are copied as they are: 24 and 8 bytes, by
    // the checker's claim sizes.
    case DataKind::Numeric: return w.Put(node->optionData, sizeof(NumericValueBlock));
    case DataKind::String: return w.Put(node->optionData, sizeof(StringValueBlock));
    default: return WriteOptionList(w, node, kind);
    }
}

// Nodes are written from the end of the stored order. Base nodes therefore come first, and their
// data offsets are in shared before any variant node looks them up. Each node's next is the node
// written just before it. The last node written is the list head, which goes into the feature-list
// slot.
void WriteFeatures(Writer& w, const ModelCompileState& s, const RuleMaps& maps, ModelImageHeader* out) {
    std::vector<const FeatureNode*> order = StoredFeatureOrder(s);
    if (order.empty()) return;
    std::unordered_set<std::int16_t> keys;
    for (const FeatureNode* n : order)
        if (n->variant != 0) keys.insert(ShareKey(n));
    std::unordered_map<std::int16_t, std::pair<std::uint64_t, DataKind>> shared;
    std::uint64_t nextOffset = 0;
    for (std::size_t i = order.size(); i-- > 0;) {
        const FeatureNode* node = order[i];
        FeatureNode copy = *node;
        const bool base = node->variant == 0;
        std::uint64_t data = 0;
        if (base) {
            data = WriteOptionData(w, node);
            if (keys.count(node->symbol)) shared[node->symbol] = {data, DataKindOf(node->type)};
        } else if (node->optionData) {
            auto it = shared.find(ShareKey(node));
            // A variant takes the base's data only when both map to the same data kind; otherwise
            // it gets none. Its own option data is never written.
            if (it != shared.end() && it->second.second == DataKindOf(node->type)) data = it->second.first;
        }
        std::uint64_t pair = 0;
        if (node->commandPair) {
            OptionCommandPair p = *node->commandPair;
            SetRef(p.first, w.PutText(p.first));
            SetRef(p.second, w.PutText(p.second));
            pair = w.Put(&p, sizeof p);
        }
        SetRef(copy.next, nextOffset);
        SetRef(copy.commandPair, pair);
        // The node points at the first rule row of its symbol. The offset exists only when
        // WriteRules ran before on the same maps. In the sizing pass the map is empty, but that
        // changes no size.
        SetRef(copy.ruleRow, maps.Row(node->symbol));
        SetRef(copy.optionData, data);
        const std::uint64_t at = w.Put(&copy, sizeof copy);
        const int slot = FeatureSlotOf(node->settingId);
        // A base node always takes its direct slot. A variant node takes it only while the slot is
        // empty, and since bases are written first, the base keeps it. The checker requires the
        // node's setting id to map back to the slot.
        if (out && slot > 0 && (base || out->slot[slot] == nullptr)) SetSlot(out, slot, at);
        nextOffset = at;
    }
    SetSlot(out, kSlotFeatureList, nextOffset);
}

// ---- texts

struct TextRef {
    // Offset of a command text in the image.
    std::uint64_t offset;
    // Text length including the terminator; 0 when absent.
    std::uint64_t length;
};

std::uint64_t WriteCommandBlock(Writer& w, const CommandBlock* block, const RuleMaps& maps,
                                const std::unordered_map<std::int32_t, TextRef>& texts);

// Written tail first like the option lists, so the returned offset is the list head (0 for an
// empty list). Nodes of unknown kind are dropped, and their predecessor links past them.
std::uint64_t WriteCommandList(Writer& w, const CommandNode* head, const RuleMaps& maps,
                               const std::unordered_map<std::int32_t, TextRef>& texts) {
    std::vector<const CommandNode*> nodes = ChainOf<CommandNode>(head);
    std::uint64_t nextOffset = 0;
    for (std::size_t i = nodes.size(); i-- > 0;) {
        const CommandNode* n = nodes[i];
        const std::size_t size = CommandNodeSize(n->kind);
        if (size == 0) continue;  // no such node kind: left out of the list
        BYTE copy[32] = {};
        std::memcpy(copy, n, size);
        if (n->kind == kNodeCommandString) {
            auto* s = reinterpret_cast<const CommandNodeString*>(n);
            // The node carries a command string number here. The copy gets that text's stored
            // length in the same field and the text's offset at the text field. A number with no
            // text yields 0 and 0.
            auto it = texts.find(std::int32_t(s->numberOrLength));
            const TextRef ref = it == texts.end() ? TextRef{0, 0} : it->second;
            std::memcpy(copy + offsetof(CommandNodeString, numberOrLength), &ref.length, 8);
            std::memcpy(copy + offsetof(CommandNodeString, text), &ref.offset, 8);
        } else if (n->kind == kNodeConditional) {
            const CommandBlock* nested = reinterpret_cast<const CommandNodeBlock*>(n)->block;
            // A nested block is written entirely, depth first, before the node that refers to it.
            // Its offset goes in plain at the block field.
            const std::uint64_t at = nested ? WriteCommandBlock(w, nested, maps, texts) : 0;
            std::memcpy(copy + offsetof(CommandNodeBlock, block), &at, 8);
        }
        // The first 8 bytes of every command node hold the plain next offset; the checker reads
        // the kind at +8.
        std::memcpy(copy, &nextOffset, 8);
        nextOffset = w.Put(copy, size);
    }
    return nextOffset;
}

std::uint64_t WriteCommandBlock(Writer& w, const CommandBlock* block, const RuleMaps& maps,
                                const std::unordered_map<std::int32_t, TextRef>& texts) {
    // Both lists come first so that the 24-byte block can hold their offsets. The layout is the
    // condition (tagged, from the judge map), then the then-list and the else-list (plain).
    const std::uint64_t thenList = WriteCommandList(w, block->thenList, maps, texts);
    const std::uint64_t elseList = WriteCommandList(w, block->elseList, maps, texts);
    const std::uint64_t condition = maps.Find(kRuleJudge, std::uint16_t(block->judge));
    BYTE copy[24];
    std::memcpy(copy, &condition, 8);
    std::memcpy(copy + 8, &thenList, 8);
    std::memcpy(copy + 16, &elseList, 8);
    return w.Put(copy, sizeof copy);
}

void WriteTexts(Writer& w, const ModelCompileState& s, const RuleMaps& maps, ModelImageHeader* out) {
    const ModelImageHeader* h = s.header;
    std::unordered_map<std::int32_t, TextRef> texts;
    // Each command string is written once, keyed by its number. All string nodes with that number
    // share the text, which the checker allows through IsStart.
    for (const CommandStringEntry* c = s.commandStrings; c; c = c->next) {
        const std::uint64_t at = w.PutText(c->text);
        texts.emplace(c->number, TextRef{at, c->text ? std::strlen(c->text) + 1 : 0});
    }
    for (int slot : {kSlotUIResDLLName, kSlotExcDepDLLName})
        SetSlot(out, slot, w.PutWide(static_cast<const WCHAR*>(h->slot[slot])));
    // Every slot from job start to page end holds a command block or 0. A block gets its own copy
    // of each nested block.
    for (int slot = kSlotJobStart; slot <= kSlotPageEnd; ++slot) {
        auto* block = static_cast<const CommandBlock*>(h->slot[slot]);
        SetSlot(out, slot, block ? WriteCommandBlock(w, block, maps, texts) : 0);
    }
    for (int which = 0; which < 2; ++which) {
        const int slot = which == 0 ? kSlotDeviceFonts : kSlotFontCartridge;
        auto* table = static_cast<DeviceFontEntry* const*>(h->slot[slot]);
        // The count comes from the compile state's header, and a missing table counts as 0. The
        // output's count and slot are set in every case, so the checker's rule that count 0 goes
        // with table 0 holds.
        const std::uint32_t count = table ? HeaderFontCount(h, which) : 0;
        if (out) SetHeaderFontCount(out, which, count);
        SetSlot(out, slot, 0);
        if (count == 0) continue;
        std::vector<std::uint64_t> refs(count, 0);
        // Each font entry is copied with its name replaced by a text offset, and the table of
        // entry offsets is written after them. The walk stops at the first null entry, leaving the
        // rest of the table 0.
        for (std::uint32_t i = 0; i < count && table[i]; ++i) {
            DeviceFontEntry e = *table[i];
            SetRef(e.name, w.PutText(e.name));
            refs[i] = w.Put(&e, sizeof e);
        }
        SetSlot(out, slot, w.Put(refs.data(), 8 * std::uint64_t(count)));
    }
}

// Fills a zero-filled output header with the version of the compile state's
// header and the image tag; every slot stays empty.
void StartHeader(const ModelCompileState& s, ModelImageHeader& out) {
    // FileVersion is copied in whole; the checker later requires a terminator within its first
    // stored characters.
    std::memcpy(out.fileVersion, s.header->fileVersion, sizeof out.fileVersion);
    out.reserved = kImageFormatTag;
}

}  // namespace

// The sizing passes run the writer without a block or a header: only the
// write position moves.
std::uint64_t SizeRuleSection(const ModelCompileState& state) {
    // Null base, position 0: only the sizes of the section's records add up. Offsets start at 0
    // rather than after the header, which does not change any size.
    Writer w{nullptr, 0, 0, false};
    RuleMaps maps;
    WriteRules(w, state, maps, nullptr);
    // Rows are counted even when no rule record makes them worth storing.
    return w.pos + (maps.stored ? 0 : 72 * CountRows(state));
}

// Empty rule maps suffice, because the map values change only references, never sizes.
std::uint64_t SizeFeatureSection(const ModelCompileState& state) {
    Writer w{nullptr, 0, 0, false};
    RuleMaps maps;
    WriteFeatures(w, state, maps, nullptr);
    return w.pos;
}

std::uint64_t SizeTextSection(const ModelCompileState& state) {
    Writer w{nullptr, 0, 0, false};
    RuleMaps maps;
    WriteTexts(w, state, maps, nullptr);
    return w.pos;
}

// The header plus the three measured sections. A total at or above kImageMaxLength is reported as
// 0, as is a missing header.
std::uint64_t ComputeImageSize(const ModelCompileState& state) {
    if (!state.header) return 0;
    const std::uint64_t total =
        kImageHeaderSize + SizeFeatureSection(state) + SizeRuleSection(state) + SizeTextSection(state);
    return total < kImageMaxLength ? total : 0;
}

// Takes ownership of state and frees it on every path, including failure. Returns the end offset
// of the written data, or 0. The header is built in a separate allocation and copied into the
// block only when nothing overflowed. A failed image therefore never gets a valid header, and
// CheckImage rejects it.
std::uint64_t SerializeModelImage(BYTE* block, std::uint64_t size, ModelCompileState* state) {
    if (!state) return 0;
    std::uint64_t end = 0;
    if (block && state->header && size >= kImageHeaderSize && size < kImageMaxLength) {
        auto* out = static_cast<ModelImageHeader*>(AllocZeroed(sizeof(ModelImageHeader)));
        if (out) {
            StartHeader(*state, *out);
            // The checker compares this field with the length it is given, so the image must be
            // checked with the same size that was passed here.
            out->totalLength = std::uint32_t(size);
            // Sections start right after the header: rules first, because features refer to rows
            // and command blocks refer to judges through maps.
            Writer w{block, kImageHeaderSize, size, false};
            RuleMaps maps;
            WriteRules(w, *state, maps, out);
            WriteFeatures(w, *state, maps, out);
            WriteTexts(w, *state, maps, out);
            if (!w.overflow) {
                std::memcpy(block, out, sizeof(ModelImageHeader));
                end = w.pos;
            }
            FreeMemory(out);
        }
    }
    FreeCompileState(state);
    return end;
}

// The block gets kImageGuardBytes of zeroed space past length. Lengths at or above the maximum
// give null.
BYTE* AllocImageBlock(std::uint64_t length) {
    if (length >= kImageMaxLength) return nullptr;
    return static_cast<BYTE*>(AllocZeroed(std::size_t(length) + kImageGuardBytes));
}

BYTE* AllocImageBlockToRead(std::uint64_t length) {
    if (length >= kImageMaxLength) return nullptr;
    // The block's contents will be overwritten by what is read, so only the guard bytes past
    // length are cleared.
    auto* block = static_cast<BYTE*>(AllocUncleared(std::size_t(length) + kImageGuardBytes));
    if (block) std::memset(block + length, 0, kImageGuardBytes);
    return block;
}

// ---------------------------------------------------------------------------
// Validation and relocation.

namespace {

// What each 8-byte granule of the block holds; kStart marks a record's first.
enum Role : std::uint8_t {
    kFree = 0,
    kRoleCondition,
    kRoleItem,
    kRoleAction,
    kRoleTransact,
    kRoleAlertAction,
    kRoleAlert,
    kRoleRow,
    kRoleNode,
    kRolePair,
    kRoleText,
    kRoleCommandText,
    kRoleWideText,
    kRoleList,
    kRolePageOption,
    kRolePageValue,
    kRoleSlotOption,
    kRolePaperArray,
    kRoleFontOption,
    kRoleNameArray,
    kRoleBoolean,
    kRoleNumeric,
    kRoleString,
    kRoleBlock,
    kRoleCommandNode,
    kRoleDeviceFont,
    kRoleFontTable,
};
constexpr std::uint8_t kStart = 0x80;
// Set on a recorded field offset when the field holds a tagged reference. Relocation then decodes
// the field before adding the base.
constexpr std::uint32_t kTaggedPatch = 0x80000000u;
// An entry of the role map: a role, with kStart on a record's first granule.
// Its own type rather than a character type, so that a write to the map
// cannot alias the checker's other fields and they stay in registers.
enum class Granule : std::uint8_t { kFree = 0 };
// Converts a role, optionally ORed with kStart, into a map entry.
constexpr Granule GranuleOf(std::uint8_t r) { return Granule(r); }
// The deepest push count a condition may reach.
constexpr int kMaxStack = 256;

// The role that the first granule of a node's data must carry. A variant node's borrowed data is
// checked against it.
Role DataRoleOf(DataKind kind) {
    switch (kind) {
    case DataKind::List: return kRoleList;
    case DataKind::Page: return kRolePageOption;
    case DataKind::Slot: return kRoleSlotOption;
    case DataKind::Font: return kRoleFontOption;
    case DataKind::Boolean: return kRoleBoolean;
    case DataKind::Numeric: return kRoleNumeric;
    case DataKind::String: return kRoleString;
    default: return kFree;
    }
}

struct Checker {
    // Checks only the block handed over; all reads stay within len, never in the guard bytes.
    Checker(const BYTE* block, std::uint64_t length) : b(block), len(length) {}

    const BYTE* b;
    std::uint64_t len;
    // One entry per 8-byte granule of the block, built by Claim. It is what keeps records from
    // overlapping, and what marks where records of each kind begin.
    std::vector<Granule> role;
    // The reference fields read, each once, for relocation: an offset, with
    // kTaggedPatch on a tagged one. A field is a granule of the header or of
    // a record claimed once, so there are never more than the granules.
    std::unique_ptr<std::uint32_t[]> patches;
    std::size_t patchCount = 0;
    bool ok = true;

    // Returns false so that callers can return it directly. Once ok is false, it stays false.
    bool Fail() { return ok = false; }
    void Patch(std::uint32_t p) {
        // The count cannot exceed the granule count unless a field is read twice; in that case the
        // image is rejected rather than overrunning the array.
        if (patchCount < role.size()) patches[patchCount++] = p;
        else Fail();
    }
    std::uint64_t U64(std::uint64_t at) const {
        std::uint64_t v;
        std::memcpy(&v, b + at, 8);
        return v;
    }
    std::uint32_t U32(std::uint64_t at) const {
        std::uint32_t v;
        std::memcpy(&v, b + at, 4);
        return v;
    }
    std::uint16_t U16(std::uint64_t at) const {
        std::uint16_t v;
        std::memcpy(&v, b + at, 2);
        return v;
    }
    // A record of size bytes fits at offset, behind the header, 8-aligned.
    bool Fits(std::uint64_t offset, std::uint64_t size) const {
        // size <= len is tested first, so len - size cannot wrap around. Records inside the header
        // are refused.
        return offset >= kImageHeaderSize && offset % 8 == 0 && size <= len && offset <= len - size;
    }
    bool IsStart(std::uint64_t offset, std::uint8_t r) const {
        // Lets several references share one record, such as a chain tail, a condition or a command
        // text. The shared target must begin a record of the expected role.
        return Fits(offset, 8) && role[offset / 8] == GranuleOf(r | kStart);
    }
    // Takes size bytes (padded) at offset for one record; false when any of
    // them is out of bounds or taken already.
    bool Claim(std::uint64_t offset, std::uint64_t size, std::uint8_t r) {
        // A zero size still takes one granule. All granules are checked before any is marked, so a
        // failed claim changes nothing in the map.
        const std::uint64_t padded = Pad8(size ? size : 1);
        if (!Fits(offset, padded)) return Fail();
        for (std::uint64_t g = offset / 8; g < (offset + padded) / 8; ++g)
            if (role[g] != Granule::kFree) return Fail();
        for (std::uint64_t g = offset / 8; g < (offset + padded) / 8; ++g) role[g] = GranuleOf(r);
        role[offset / 8] = GranuleOf(r | kStart);
        return true;
    }
    // Plain reference in the field at `at` (inside a record already claimed).
    std::uint64_t Plain(std::uint64_t at) {
        // 0 means none. Any nonzero value below len is accepted and recorded for patching.
        // Alignment and role are checked by the Claim or IsStart that follows.
        const std::uint64_t v = U64(at);
        if (v == 0) return 0;
        if (v >= len) {
            Fail();
            return 0;
        }
        Patch(std::uint32_t(at));
        return v;
    }
    std::uint64_t Tag(std::uint64_t at) {
        const std::uint64_t v = U64(at);
        if (v == 0) return 0;
        // Example: 0x401 passes (low nibble 1, upper half clear) and decodes to 0x40. 0x400 or
        // 0x1_00000401 fail.
        if ((v >> 32) != 0 || (v & 15) != 1) {
            Fail();
            return 0;
        }
        // Offset 0 would read as "none" here but relocate to the header.
        const std::uint64_t target = (v & 0xFFFFFFFFu) >> 4;
        if (target == 0 || target >= len) {
            Fail();
            return 0;
        }
        Patch(std::uint32_t(at) | kTaggedPatch);
        return target;
    }
    // Length of the 8-bit text at offset (NUL excluded), or -1.
    std::int64_t TextLength(std::uint64_t offset) const {
        if (!Fits(offset, 1)) return -1;
        // The search is bounded by the block's end, so a text without a terminator inside the
        // block is rejected.
        const void* nul = std::memchr(b + offset, 0, std::size_t(len - offset));
        return nul ? static_cast<const BYTE*>(nul) - (b + offset) : -1;
    }
    void Text(std::uint64_t at, std::uint8_t r = kRoleText) {
        const std::uint64_t offset = Plain(at);
        if (!offset || !ok) return;
        const std::int64_t n = TextLength(offset);
        if (n < 0) {
            Fail();
            return;
        }
        // The claim covers the terminator. Two fields pointing at the same text fail here, since
        // only command texts may be shared.
        Claim(offset, std::uint64_t(n) + 1, r);
    }
    void WideText(std::uint64_t at) {
        const std::uint64_t offset = Plain(at);
        if (!offset || !ok) return;
        std::uint64_t n = 0;
        for (;; ++n) {
            // Each step checks that the unit being read lies within the block before reading it.
            if (!Fits(offset, 2 * (n + 1))) {
                Fail();
                return;
            }
            if (U16(offset + 2 * n) == 0) break;
        }
        Claim(offset, 2 * (n + 1), kRoleWideText);
    }
    // A condition: ended by (3,10) inside the block, never popping below its
    // start, never deeper than the evaluator's stack.
    void Condition(std::uint64_t at) {
        const std::uint64_t offset = Tag(at);
        // A condition already claimed is shared and not walked again.
        if (!offset || !ok || IsStart(offset, kRoleCondition)) return;
        int depth = 0;
        for (std::uint64_t cell = offset;; cell += 4) {
            // A condition running past the block's end fails. The check passes the length walked
            // so far, including the current cell, to Fits.
            if (!Fits(offset, cell + 4 - offset)) {
                Fail();
                return;
            }
            // Each cell is a 16-bit op and a 16-bit operand. Pushes raise the depth. The end
            // operator needs at least one value. Not needs one and keeps the depth. Operators 1 to
            // 9 need two and leave one. Example: push, push, operator 3, end goes 1, 2, 1, then
            // ends and claims 16 bytes.
            const auto op = std::int16_t(U16(cell));
            const std::uint16_t operand = U16(cell + 2);
            if (op == kCellPushSetting || op == kCellPushConstant) {
                if (++depth > kMaxStack) {
                    Fail();
                    return;
                }
            } else if (op == kCellOperator) {
                if (operand == kOpEnd) {
                    if (depth < 1) Fail();
                    else Claim(offset, cell + 4 - offset, kRoleCondition);
                    return;
                }
                if (operand == kOpNot) {
                    if (depth < 1) Fail();
                } else if (operand >= 1 && operand <= 9) {
                    if (depth < 2) Fail();
                    --depth;
                }
                if (!ok) return;
            }
        }
    }
    // A tagged chain of records of one kind. A record met again ends the walk
    // there (chains share their tails); next always points further on, so no
    // chain can loop.
    template <typename PerRecord>
    void Chain(std::uint64_t at, std::uint8_t r, std::uint64_t size, PerRecord per) {
        std::uint64_t cur = Tag(at);
        while (cur && ok) {
            // Reaching the start of an already claimed record of this kind ends the walk, because
            // the rest of that chain was already checked.
            if (IsStart(cur, r)) return;
            if (!Claim(cur, size, r)) return;
            per(cur);
            const std::uint64_t next = Tag(cur);
            // Requiring next to be past the current record rules out loops without keeping a set
            // of visited records.
            if (next && next <= cur) {
                Fail();
                return;
            }
            cur = next;
        }
    }
    // Record sizes and field offsets here (24, 32 and 40 bytes; conditions and sub-chains at +8 to
    // +24) must match the entries that WriteGroups writes.
    void ActionChain(std::uint64_t at) { Chain(at, kRoleAction, 24, [](std::uint64_t) {}); }
    void TransactChain(std::uint64_t at) {
        Chain(at, kRoleTransact, 24, [&](std::uint64_t r) {
            Condition(r + 8);
            ActionChain(r + 16);
        });
    }
    void AlertActionChain(std::uint64_t at) {
        Chain(at, kRoleAlertAction, 32, [&](std::uint64_t r) { TransactChain(r + 16); });
    }
    void AlertChain(std::uint64_t at) {
        Chain(at, kRoleAlert, 32, [&](std::uint64_t r) {
            Condition(r + 8);
            AlertActionChain(r + 24);
        });
    }
    void ItemChain(std::uint64_t at) {
        Chain(at, kRoleItem, 40, [&](std::uint64_t r) {
            Condition(r + 8);
            Condition(r + 16);
            Condition(r + 24);
        });
    }

    void Rows() {
        // Rows are read from the first-row slot as 72-byte records with plain links. They are
        // checked before features, whose rule-row field must point at a row start.
        std::uint64_t cur = Plain(SlotOffset(kSlotFirstExclusiveRow));
        while (cur && ok) {
            if (!Claim(cur, 72, kRoleRow)) return;
            Condition(cur + 8);
            Condition(cur + 16);
            ItemChain(cur + 24);
            AlertChain(cur + 32);
            TransactChain(cur + 40);
            TransactChain(cur + 48);
            Condition(cur + 56);
            const std::uint64_t next = Plain(cur);
            // Rows must lie back to back, as WriteRules writes them.
            if (next && next != cur + 72) Fail();
            cur = next;
        }
    }

    void OptionList(std::uint64_t offset, DataKind kind) {
        const std::uint8_t r = DataRoleOf(kind);
        // Links are plain, with no ordering rule. A cycle still fails, because revisiting an entry
        // makes its Claim fail.
        for (std::uint64_t cur = offset; cur && ok;) {
            if (!Claim(cur, EntrySizeOf(kind), r)) return;
            Text(cur + 16);
            if (kind == DataKind::Page) {
                // Each 40-byte page value is claimed once, so a cycle or a shared value fails.
                for (std::uint64_t v = Plain(cur + 32); v && ok; v = Plain(v))
                    if (!Claim(v, 40, kRolePageValue)) return;
            } else if (kind == DataKind::Slot) {
                const auto count = std::int32_t(U32(cur + 24));
                const std::uint64_t array = Plain(cur + 32);
                // Count 0 must go with no array, and a positive count with an array of 2-byte
                // papers.
                if (count < 0 || (count == 0) != (array == 0)) Fail();
                else if (count > 0) Claim(array, 2 * std::uint64_t(count), kRolePaperArray);
            } else if (kind == DataKind::Font) {
                const auto count = std::int32_t(U32(cur + 24));
                const std::uint64_t faces = Plain(cur + 32);
                const std::uint64_t subs = Plain(cur + 40);
                if (count < 0 || (count == 0) != (faces == 0) || (count == 0) != (subs == 0)) {
                    Fail();
                } else if (count > 0) {
                    for (std::uint64_t array : {faces, subs}) {
                        // Each name array holds count plain offsets, each to a text of its own.
                        if (!Claim(array, 8 * std::uint64_t(count), kRoleNameArray)) return;
                        for (std::int32_t k = 0; k < count && ok; ++k) Text(array + 8 * std::uint64_t(k));
                    }
                }
            }
            cur = Plain(cur);
        }
    }

    void OptionData(std::uint64_t offset, DataKind kind) {
        switch (kind) {
        // A base node whose type has no data kind but carries a data offset fails.
        case DataKind::None: Fail(); return;  // a type without data stores none
        case DataKind::Boolean:
            if (Claim(offset, 24, kRoleBoolean)) {
                Text(offset + 8);
                Text(offset + 16);
            }
            return;
        case DataKind::Numeric: Claim(offset, 24, kRoleNumeric); return;
        case DataKind::String: Claim(offset, 8, kRoleString); return;
        default: OptionList(offset, kind); return;
        }
    }

    void Features() {
        std::vector<std::pair<std::uint64_t, DataKind>> borrowed;  // data of variant nodes
        for (std::uint64_t cur = Plain(SlotOffset(kSlotFeatureList)); cur && ok;) {
            // Each node is 48 bytes. The checker reads variant at +34, setting id at +36 and type
            // at +38, and links at +0, +8, +16 and +24.
            if (!Claim(cur, 48, kRoleNode)) return;
            const auto variant = std::int16_t(U16(cur + 34));
            const DataKind kind = DataKindOf(U16(cur + 38));
            if (const std::uint64_t pair = Plain(cur + 8); pair && Claim(pair, 16, kRolePair)) {
                Text(pair);
                Text(pair + 8);
            }
            // A rule-row reference must land on the start of a row that Rows claimed; it is not
            // claimed again.
            if (const std::uint64_t row = Plain(cur + 16); row && !IsStart(row, kRoleRow)) Fail();
            if (const std::uint64_t data = Plain(cur + 24); data && ok) {
                if (variant == 0) OptionData(data, kind);
                else borrowed.emplace_back(data, kind);
            }
            cur = Plain(cur);
        }
        // A variant or Identity node reads another node's data as its own type.
        for (const auto& [data, kind] : borrowed)
            if (ok && (kind == DataKind::None || !IsStart(data, DataRoleOf(kind)))) Fail();
        // Most of the 2,028 direct slots are empty: a slot is read as a
        // reference only when it holds one.
        if (!ok) return;
        for (int slot = 1; slot <= 2028; ++slot) {
            if (U64(SlotOffset(slot)) == 0) continue;
            const std::uint64_t node = Plain(SlotOffset(slot));
            // Each filled slot must point at a node whose own setting id maps back to that slot.
            if (!ok || !IsStart(node, kRoleNode) || FeatureSlotOf(U16(node + 36)) != slot) return (void)Fail();
        }
    }

    void CommandGroups() {
        // An explicit worklist stands in for recursion, so deeply nested blocks cannot exhaust the
        // call stack. Every block is claimed once, so a loop of blocks fails.
        std::vector<std::uint64_t> blocks;
        for (int slot = kSlotJobStart; slot <= kSlotPageEnd; ++slot)
            if (const std::uint64_t block = Plain(SlotOffset(slot))) blocks.push_back(block);
        while (!blocks.empty() && ok) {
            const std::uint64_t block = blocks.back();
            blocks.pop_back();
            if (!Claim(block, 24, kRoleBlock)) return;
            Condition(block);
            for (std::uint64_t list : {block + 8, block + 16}) {
                for (std::uint64_t node = Plain(list); node && ok; node = Plain(node)) {
                    if (!Fits(node, 16)) {
                        Fail();
                        return;
                    }
                    // The node's first 16 bytes are checked before its kind is read at +8. That
                    // kind then gives the node's full size.
                    const std::uint64_t kind = U64(node + 8);
                    const std::size_t size = CommandNodeSize(kind);
                    if (size == 0 || !Claim(node, size, kRoleCommandNode)) {
                        Fail();
                        return;
                    }
                    if (kind == kNodeCommandString) {
                        const std::uint64_t length = U64(node + 16);
                        const std::uint64_t text = Plain(node + 24);
                        if (!text) {
                            if (length != 0) Fail();
                            continue;
                        }
                        const std::int64_t n = TextLength(text);
                        // The stored length must equal the text length plus its terminator. A text
                        // already claimed as a command text is shared, and not claimed again.
                        if (n < 0 || length != std::uint64_t(n) + 1) Fail();
                        else if (!IsStart(text, kRoleCommandText)) Claim(text, length, kRoleCommandText);
                    } else if (kind == kNodeConditional) {
                        if (const std::uint64_t nested = Plain(node + 16)) blocks.push_back(nested);
                    }
                }
            }
        }
    }

    void FontTables() {
        for (int which = 0; which < 2 && ok; ++which) {
            const int slot = which == 0 ? kSlotDeviceFonts : kSlotFontCartridge;
            // The 32-bit count is widened to 64 bits before 8 * count is computed.
            const std::uint64_t count = U32(kFontCountOffset + 4 * std::uint64_t(which));
            const std::uint64_t table = Plain(SlotOffset(slot));
            if ((count == 0) != (table == 0)) {
                Fail();
                return;
            }
            if (count == 0) continue;
            // Testing count against len / 8 first keeps 8 * count from overflowing and rejects
            // tables larger than the block.
            if (count > len / 8 || !Claim(table, 8 * count, kRoleFontTable)) {
                Fail();
                return;
            }
            for (std::uint64_t i = 0; i < count && ok; ++i) {
                const std::uint64_t entry = Plain(table + 8 * i);
                if (!entry) Fail();
                else if (Claim(entry, 16, kRoleDeviceFont)) Text(entry + 8);
            }
        }
    }
};

bool CheckImage(Checker& c) {
    // The length must be a multiple of 8 so that the granules cover the block exactly.
    if (!c.b || c.len < kImageHeaderSize || c.len >= kImageMaxLength || c.len % 8 != 0) return false;
    // The stored total length and the format tag are the header fields at +32 and +36.
    if (c.U32(32) != c.len || c.U32(36) != kImageFormatTag) return false;
    // FileVersion: at most 14 characters and their terminator.
    bool ended = false;
    for (int i = 0; i <= kFileVersionMaxStored && !ended; ++i) ended = c.U16(2 * std::uint64_t(i)) == 0;
    if (!ended) return false;
    // The role map and the patch list are sized by the granule count. The check order is rows,
    // features (which need rows), wide names, command blocks and font tables.
    c.role.assign(std::size_t(c.len / 8), Granule::kFree);
    c.patches.reset(new std::uint32_t[std::size_t(c.len / 8)]);
    c.Rows();
    if (c.ok) c.Features();
    if (c.ok) {
        c.WideText(SlotOffset(kSlotUIResDLLName));
        c.WideText(SlotOffset(kSlotExcDepDLLName));
    }
    if (c.ok) c.CommandGroups();
    if (c.ok) c.FontTables();
    return c.ok;
}

}  // namespace

// Only checks; the block is not modified.
bool ValidateModelImage(const BYTE* block, std::uint64_t length) {
    Checker c{block, length};
    return CheckImage(c);
}

ModelDescriptionImage* RelocateModelImage(BYTE* block, std::uint64_t length) {
    Checker c{block, length};
    // Nothing is patched unless the whole image passes, so a rejected block stays as it was.
    if (!CheckImage(c)) return nullptr;
    const auto base = reinterpret_cast<std::uint64_t>(block);
    for (std::size_t i = 0; i < c.patchCount; ++i) {
        const std::uint32_t p = c.patches[i];
        const std::uint64_t at = p & ~kTaggedPatch;
        std::uint64_t v;
        std::memcpy(&v, block + at, 8);
        // A plain offset becomes base + offset, and a tagged one is decoded first. For example,
        // tagged 0x401 in a block at 0x1000 becomes 0x1040.
        v = base + (p & kTaggedPatch ? (v & 0xFFFFFFFFu) >> 4 : v);
        std::memcpy(block + at, &v, 8);
    }
    return reinterpret_cast<ModelDescriptionImage*>(block);
}

}  // namespace core
