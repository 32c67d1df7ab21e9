// Statements of features, options and values: OpenUI / CloseUI blocks, the
// option and Default statements of the open feature, and the value statements
// (NumericValue, StringValue, PageValue, PageMMValue, SlotPaper,
// OptionCommand). A value statement writes into a feature's option data only
// when the feature has exactly the shape the statement needs; any other
// feature would be overrun, so the statement is dropped.
#include "common/model/features.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "common/context/context.h"
#include "common/settings/setting_table.h"

namespace core {

namespace {

// Maps each feature type word to its type code. ParseFeatureType uses it for the type word and for
// the attribute word after '|', and TypeName searches it in reverse. The row with a null word ends
// the table.
const WordValue kTypeWords[] = {
    {"PickOne", kTypePickOne},   {"PickMany", kTypePickMany}, {"Boolean", kTypeBoolean},
    {"Numeric", kTypeNumeric},   {"String", kTypeString},     {"PickPage", kTypePickPage},
    {"PickSlot", kTypePickSlot}, {"FontTbl", kTypeFontTbl},   {"Identity", kTypeIdentity},
    {"TypeUnknown", kTypeUnknownAttr}, {nullptr, 1},
};
// Character-kind words for a StringValue statement, each a single bit from 1 to 16. The matched
// value is stored in the block's kinds field.
const WordValue kCharKindWords[] = {
    {"MultiByte", 1}, {"ASCII", 2}, {"Numeric", 4}, {"Capital", 8}, {"Small", 16}, {nullptr, 1},
};
// Display words that may follow '|' in a StringValue statement. Their bits start at 0x100, so they
// stay apart from the character-kind bits.
const WordValue kDisplayWords[] = {
    {"Password", 0x100}, {"ShowCapital", 0x200}, {"ShowSmall", 0x400}, {nullptr, 0},
};

// A null name becomes an empty string, so problem messages can be built even when a word reader
// returned no name.
std::string CopyName(const char* s) { return s ? std::string(s) : std::string(); }

// atoi with wrapping arithmetic: leading blanks, an optional sign, digits.
std::int32_t WrappingAtoi(const char* s) {
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
    // Skips blanks and the control characters from tab to carriage return, then reads one optional
    // sign.
    bool negative = false;
    if (*s == '-' || *s == '+') negative = *s++ == '-';
    // Digits are gathered in unsigned arithmetic, so an overlong number wraps instead of
    // overflowing. For example, "4294967297" yields 1.
    std::uint32_t v = 0;
    while (*s >= '0' && *s <= '9') v = v * 10u + std::uint32_t(*s++ - '0');
    // Negation is also done unsigned before the cast. For "-5", v is 5, 0u - 5 is 4294967291, and
    // the cast gives -5.
    return static_cast<std::int32_t>(negative ? 0u - v : v);
}

// Skips blanks (not line ends) from the read position; returns the byte there.
char PeekAfterBlanks(TokenBuffer* b) {
    // Clamps the start to the buffer length, so a read position beyond the text never indexes
    // further out.
    std::uint32_t p = b->pos <= b->length ? b->pos : b->length;
    while (IsBlankChar(b->text[p])) ++p;
    // Stores the position back, so the caller's next read starts at the byte that is returned.
    b->pos = p;
    return b->text[p];
}

// Skips blanks and line ends; returns the byte there.
char PeekAfterSpace(TokenBuffer* b) {
    // Same clamp as PeekAfterBlanks. This variant also passes over newlines and carriage returns,
    // so a list may run across several lines.
    std::uint32_t p = b->pos <= b->length ? b->pos : b->length;
    while (IsBlankChar(b->text[p]) || b->text[p] == '\n' || b->text[p] == '\r') ++p;
    b->pos = p;
    return b->text[p];
}

// Lets go of a node's option-command pair: freed when no other node holds it.
void ReleasePair(ModelCompileState& state, OptionCommandPair* pair) {
    if (!pair) return;
    // pairHolders counts the feature nodes that point at a pair. A variant copies its base's pair,
    // so both nodes hold it.
    auto it = state.pairHolders.find(pair);
    // When more than one node holds the pair, only the count drops and the pair stays alive for
    // the other nodes.
    if (it != state.pairHolders.end() && it->second > 1) {
        --it->second;
        return;
    }
    // The map entry is erased before the pair is freed, so the map never keeps a key for freed
    // memory. A pair that is not in the map is freed as well.
    if (it != state.pairHolders.end()) state.pairHolders.erase(it);
    FreeMemory(pair->first);
    FreeMemory(pair->second);
    FreeMemory(pair);
}

// Frees the entry together with its command text. A null entry is ignored.
void FreeEntry(OptionEntry* e) {
    if (!e) return;
    FreeMemory(e->command);
    FreeMemory(e);
}

// Records the drop reason and returns 0, the failure result every handler returns.
int Drop(ModelCompileState& state, const char* reason) {
    DropReason(state, reason);
    return 0;
}

// New option entry for a list feature; null when memory runs out.
OptionEntry* NewEntry(const FeatureNode* node, std::uint16_t option, char* command) {
    // The size comes from the feature type because entries of PickPage and PickSlot features are
    // later used as PageOptionEntry and SlotOptionEntry, which carry more fields.
    auto* e = static_cast<OptionEntry*>(AllocZeroed(OptionEntrySize(node->type)));
    if (!e) {
        // NewEntry owns the command in both outcomes: on failure it frees the command, and on
        // success the entry holds it.
        FreeMemory(command);
        return nullptr;
    }
    e->option = option;
    e->command = command;
    return e;
}

// Failures here are noted as problems, not drops, so an IDList keeps being read after one bad
// item.
void AddOption(ModelCompileState& state, FeatureNode* node, const OptionListItem* item, char* command,
               const char* name) {
    OptionEntry* e = NewEntry(node, item->option, command);
    if (!e) {
        NoteProblem(state, "out of memory for option '" + CopyName(name) + "'");
        return;
    }
    // On a duplicate, AppendOptionEntry has already freed the new entry and its command.
    if (!AppendOptionEntry(node, e))
        NoteProblem(state, "option '" + CopyName(name) + "' defined twice, the first definition stays");
}

// IDList { Opt1 {Opt2 "cmd"} ... } of a list feature.
int ReadIdList(ModelCompileState& state, FeatureNode* node, TokenBuffer* v, char terminator) {
    // If the word reader stopped "IDList" at '{', the brace is already consumed. Otherwise the
    // brace is searched for in the rest of the value.
    if (terminator != '{' && !SkipPast(v, '{')) return Drop(state, "IDList without its opening brace");
    for (;;) {
        char c = PeekAfterSpace(v);
        // The end of the text or the list's closing brace ends the list normally.
        if (c == 0 || c == '}') break;
        char term = 0;
        // A braced item, {Name} or {Name "command"}.
        if (c == '{') {
            ++v->pos;
            char* name = NextWord(v, &term);
            if (!name) break;
            const OptionListItem* item = FindListItemByName(name);
            if (!item) {
                NoteProblem(state, "unknown option name '" + CopyName(name) + "' ends the IDList");
                break;
            }
            // The name is copied here because putting the quote back below writes into the buffer
            // the name was read from.
            std::string optionName = name;
            if (term == '}') {  // {Opt} without a command
                AddOption(state, node, item, nullptr, optionName.c_str());
                continue;
            }
            // The text ended right after the name: the option is added without a command and the
            // list stops.
            if (term == 0) {
                AddOption(state, node, item, nullptr, optionName.c_str());
                break;
            }
            char follower = 0;
            char* command = nullptr;
            if (term == '"') {
                // The word ended at the opening quote of its text, which the
                // word reader overwrote with the name's terminator: put the
                // quote back (the name is copied already) and read from it.
                --v->pos;
                v->text[v->pos] = '"';
            }
            // Reads the command text starting at the restored quote, or at whatever follows the
            // name.
            command = TakeQuotedString(v, &follower);
            if (!command && PeekAfterBlanks(v) == '"') {
                // An empty text "" decodes to none; step over it.
                SkipPast(v, '"');
                SkipPast(v, '"');
            }
            AddOption(state, node, item, command, optionName.c_str());
            // After its command, a braced item must close with '}'. Otherwise the rest of the list
            // is abandoned.
            if (PeekAfterSpace(v) != '}') {
                NoteProblem(state, "braced IDList item '" + optionName + "' without its closing brace");
                break;
            }
            // Steps over the item's closing brace, so the next round starts after it.
            ++v->pos;
        } else {
            // A bare option name with no command.
            char* name = NextWord(v, &term);
            if (!name) break;
            const OptionListItem* item = FindListItemByName(name);
            if (!item) {
                NoteProblem(state, "unknown option name '" + CopyName(name) + "' ends the IDList");
                break;
            }
            AddOption(state, node, item, nullptr, name);
            // A bare name that ends at the end of the text, or at the list's own '}', is the last
            // item.
            if (term == 0 || term == '}') break;
        }
    }
    // Returns 1 even when reading stopped early. Each early stop was reported as a problem, and
    // the options read so far are kept.
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared helpers.

FeatureNode* FindBaseFeature(ModelCompileState& state, std::int16_t symbol) {
    // featureBySymbol keeps the first node entered for each symbol, so this finds the base
    // feature, never a later variant.
    auto it = state.featureBySymbol.find(symbol);
    return it == state.featureBySymbol.end() ? nullptr : it->second;
}

// The first match, as for the base feature: when a feature is opened again
// under the same name and variant number, the statements of every one of its
// blocks go to that one node, options and Default alike.
FeatureNode* FindFeatureVariant(ModelCompileState& state, std::int16_t symbol, std::int16_t variant) {
    auto it = state.featureByVariant.find(FeatureVariantKey(symbol, variant));
    return it == state.featureByVariant.end() ? nullptr : it->second;
}

// Indexes the node by symbol, variant key and setting, then links it at the end of the feature
// list in the header. Returns false if the indexes could not take it; the caller then still owns
// the node.
bool AppendFeatureNode(ModelCompileState& state, FeatureNode* node) {
    try {
        // Entered where no earlier node holds the key (the first one stays).
        state.featureBySymbol.emplace(node->symbol, node);
        state.featureByVariant.emplace(FeatureVariantKey(node->symbol, node->variant), node);
        state.featureBySetting.emplace(node->settingId, node);
        // A node that already carries a pair, such as a variant copied from its base, adds one
        // holder to that pair.
        if (node->commandPair) ++state.pairHolders[node->commandPair];
    } catch (const std::bad_alloc&) {
        // No key may point at a node that is not in the list.
        auto drop = [node](auto& index, auto key) {
            auto it = index.find(key);
            // Only an index entry pointing at this node is removed, since emplace may have kept an
            // earlier node under the same key.
            if (it != index.end() && it->second == node) index.erase(it);
        };
        drop(state.featureBySymbol, node->symbol);
        drop(state.featureByVariant, FeatureVariantKey(node->symbol, node->variant));
        drop(state.featureBySetting, node->settingId);
        return false;
    }
    // Clears the link copied from a base before the node becomes the list's new tail through
    // featureTail.
    node->next = nullptr;
    *AppendPoint(reinterpret_cast<FeatureNode**>(&state.header->slot[kSlotFeatureList]), state.featureTail) = node;
    return true;
}

// The base feature of the open block; null when no block is open.
FeatureNode* OpenBaseFeature(ModelCompileState& state) {
    return state.openName ? FindBaseFeature(state, state.openSymbol) : nullptr;
}

// Only list types keep OptionEntry chains in optionData. Other types return null, since their
// optionData is a value block.
OptionEntry* FindOptionEntry(FeatureNode* node, std::uint16_t option) {
    if (!node || !IsListType(node->type)) return nullptr;
    // Linear search in definition order. Option numbers are unique within a list, so the first
    // match is the only one.
    for (auto* e = static_cast<OptionEntry*>(node->optionData); e; e = e->next)
        if (e->option == option) return e;
    return nullptr;
}

// Compares the exact shape, not single bits. A null node never matches.
bool HasShape(const FeatureNode* node, std::uint16_t shape) { return node && TypeShape(node->type) == shape; }

// Default value of the feature of a setting as compiled so far, as an Action
// with the value "Default" stores it: for list types the option value at the
// default index, for Boolean the default flag, for Numeric the default number,
// for String the default option value; 0 when no feature carries the setting
// (a feature declared after the Action) or it has no option data.
std::int32_t FeatureDefaultFromHeader(ModelCompileState& state, std::uint16_t settingId) {
    const FeatureNode* node = nullptr;
    // Settings with a header slot are found there; HandleOpenUI puts only base nodes in those
    // slots. Other settings go through featureBySetting.
    int slot = FeatureSlotOf(settingId);
    if (slot > 0) {
        node = static_cast<const FeatureNode*>(state.header->slot[slot]);
    } else if (auto it = state.featureBySetting.find(settingId); it != state.featureBySetting.end()) {
        node = it->second;
    }
    if (!node || !node->optionData) return 0;
    // The case is chosen by the low byte of the type, so attribute bits above it do not change
    // which value is read.
    switch (node->type & 0xFF) {
    case 1: {
        auto* e = static_cast<const OptionEntry*>(node->optionData);
        // After CloseUI, defaultValue is a position in the list. Position 2 yields the third
        // entry's option, and a position past the end yields 0.
        for (int i = 0; e && i < node->defaultValue; ++i) e = e->next;
        return e ? e->option : 0;
    }
    case kTypeBoolean: return std::int32_t(static_cast<const BooleanValueBlock*>(node->optionData)->defaultValue);
    case kTypeNumeric: return static_cast<const NumericValueBlock*>(node->optionData)->defaultValue;
    case kTypeString:
        // The String default is returned as its unsigned 16-bit pattern, so a stored -1 comes back
        // as 65535.
        return std::uint16_t(static_cast<const StringValueBlock*>(node->optionData)->defaultValue);
    default: return 0;
    }
}

std::uint16_t ParseFeatureType(const char* value, std::int16_t* identitySymbol) {
    if (identitySymbol) *identitySymbol = 0;
    const char* p = value;
    const char* start = p;
    while (*p && *p != '|' && !IsBlankChar(*p)) ++p;
    std::string word(start, p);
    std::uint16_t type = LookupWord(kTypeWords, word.c_str());
    if (!*p) return type;
    // An Identity type may name another feature as "*Name". An unknown name, or no name at all,
    // leaves the identity symbol 0.
    if (type == kTypeIdentity) {
        while (IsBlankChar(*p)) ++p;
        if (*p == '*') {
            ++p;
            const char* s = p;
            while (*p && !IsBlankChar(*p)) ++p;
            std::string name(s, p);
            const SymbolEntry* row = FindSymbolByName(name.c_str());
            if (identitySymbol) *identitySymbol = row ? static_cast<std::int16_t>(row->symbol) : 0;
        }
        return type;
    }
    // When the type word ended at a blank, the text is searched for '|'. Without one, only the
    // type word counts.
    if (*p != '|') {
        while (*p && *p != '|') ++p;
        if (!*p) return type;
    }
    // The attribute after '|' is looked up in the same table and ORed into the type. "PickOne |
    // TypeUnknown" combines both codes.
    ++p;
    while (IsBlankChar(*p)) ++p;
    const char* s = p;
    while (*p && !IsBlankChar(*p)) ++p;
    std::string attribute(s, p);
    return static_cast<std::uint16_t>(type | LookupWord(kTypeWords, attribute.c_str()));
}

// Keeps option numbers unique and in definition order, which CloseUI relies on when it turns the
// default into a position. A duplicate is freed and the first definition stays.
bool AppendOptionEntry(FeatureNode* node, OptionEntry* entry) {
    OptionEntry** tail = reinterpret_cast<OptionEntry**>(&node->optionData);
    while (*tail) {
        if ((*tail)->option == entry->option) {
            FreeEntry(entry);
            return false;
        }
        tail = &(*tail)->next;
    }
    entry->next = nullptr;
    *tail = entry;
    return true;
}

// Only the exact word "True" gives 1. Null and every other word give 0.
std::uint16_t LookupBoolWord(const char* word) { return word && std::strcmp(word, "True") == 0 ? 1 : 0; }

// ---------------------------------------------------------------------------
// OpenUI and CloseUI.

namespace {

// Reverse lookup giving the first type word with this code. It is null when no word has the code,
// and ShapeMismatch then prints the code in hex instead.
const char* TypeName(std::uint16_t shape) {
    for (const WordValue* w = kTypeWords; w->word; ++w)
        if (w->value == shape) return w->word;
    return nullptr;
}

// Why a feature of this type cannot carry the value of its setting; empty
// when it can. The value a feature gives its setting is read by the
// setting's type: a text setting takes a text (from a String feature, whose
// default names the text), a switch (one bit) takes a truth value (from a
// Boolean feature), and a number takes an option value or a number from any
// feature. An option number written into a text would be read as the text's
// address, so any other pairing is refused. A type without a shape stores no
// value and fits every setting.
std::string ShapeMismatch(std::uint16_t type, std::uint16_t settingId) {
    const std::uint16_t shape = TypeShape(type);
    // A type with no shape, or a setting with no static descriptor, skips the check and fits.
    const StaticSettingDescriptor* d = shape ? FindStaticSetting(settingId) : nullptr;
    if (!d) return {};
    const unsigned code = SettingTypeOf(d->typeWord);
    const char* wanted = nullptr;
    // Number settings are not checked, since they take a value from any feature.
    if (IsTextType(code) && shape != kTypeString) wanted = "a text setting takes a String feature";
    else if (IsBitType(code) && shape != kTypeBoolean) wanted = "a switch takes a Boolean feature";
    if (!wanted) return {};
    // Eight bytes hold "0x", four hex digits and the terminator for any 16-bit type.
    char typeText[8];
    std::snprintf(typeText, sizeof typeText, "0x%04X", unsigned(type));
    const char* name = TypeName(shape);
    return std::string("a feature of type ") + (name ? name : typeText) + " cannot carry setting " +
           std::to_string(settingId) + " (" + wanted + ")";
}

}  // namespace

int HandleOpenUI(ModelCompileState& state, StatementTokens& t) {
    // Only one feature block may be open at a time.
    if (state.openName) return Drop(state, "a feature block is already open");
    const char* word = t.word1.text;
    if (word[0] != '*') return Drop(state, "feature name must begin with '*'");
    const SymbolEntry* row = FindSymbolByName(word + 1);
    if (!row) return Drop(state, "unknown feature symbol");
    auto* node = static_cast<FeatureNode*>(AllocZeroed(sizeof(FeatureNode)));
    if (!node) return Drop(state, "out of memory");

    const auto symbol = static_cast<std::int16_t>(row->symbol);
    // A second word together with an existing base makes a variant. The variant copies the base
    // node, so it shares the base's option data and command pair. Without a base, the second word
    // is ignored and the new node becomes the base with variant 0.
    FeatureNode* base = t.word2.length > 0 ? FindBaseFeature(state, symbol) : nullptr;
    if (base) {
        *node = *base;
        node->next = nullptr;
        // The variant number comes from the second word and becomes part of the node's variant
        // key.
        node->variant = static_cast<std::int16_t>(ParseSignedInt(t.word2.text, nullptr));
    } else {
        node->symbol = symbol;
        node->settingId = static_cast<std::uint16_t>(row->settingId);
        std::int16_t identity = 0;
        node->type = ParseFeatureType(t.value.text, &identity);
        // For an Identity feature, the variant field holds the referenced symbol. When that
        // feature exists, its type bits, default and option data are taken over, and the option
        // data is shared, not copied.
        if (node->type == kTypeIdentity) {
            node->variant = identity;
            if (FeatureNode* other = identity ? FindBaseFeature(state, identity) : nullptr) {
                node->type = static_cast<std::uint16_t>(node->type | other->type);
                node->defaultValue = other->defaultValue;
                node->optionData = other->optionData;
            }
        }
        // A model description is outside input: a feature whose value its
        // setting cannot hold is not taken, nor are the statements of its block.
        const std::string mismatch = ShapeMismatch(node->type, node->settingId);
        if (!mismatch.empty()) {
            FreeMemory(node);
            DropReason(state, mismatch.c_str());
            return 0;
        }
    }
    // The name is stored without its leading '*'. A non-null openName is what marks a block as
    // open.
    std::size_t n = std::strlen(word + 1);
    state.openName = static_cast<char*>(AllocZeroed(n + 1));
    if (!state.openName) {
        FreeMemory(node);
        return Drop(state, "out of memory");
    }
    std::memcpy(state.openName, word + 1, n);
    // On failure both allocations are freed and no block stays open.
    if (!AppendFeatureNode(state, node)) {
        FreeMemory(node);
        FreeMemory(state.openName);
        state.openName = nullptr;
        return Drop(state, "out of memory");
    }
    // Only a base node takes the header slot of its setting, so FeatureDefaultFromHeader reads the
    // base.
    if (!base) {
        int slot = FeatureSlotOf(node->settingId);
        if (slot > 0) state.header->slot[slot] = node;
    }
    // The open keys include the variant number, so Default, OptionCommand and CloseUI reach the
    // variant node while option statements go to the base.
    state.openSymbol = node->symbol;
    state.openVariant = node->variant;
    return 1;
}

int HandleCloseUI(ModelCompileState& state, StatementTokens&) {
    // Targets the open variant node. When no block is open, nothing is converted, but the state is
    // still reset below.
    FeatureNode* node = state.openName ? FindFeatureVariant(state, state.openSymbol, state.openVariant) : nullptr;
    // For types with the low bit set, defaultValue still holds the option number set by Default.
    // Here it becomes that option's position in the list.
    if (node && (node->type & 1)) {
        std::int16_t index = 0;
        std::int16_t count = 0;
        bool matched = false;
        for (auto* e = static_cast<OptionEntry*>(node->optionData); e; e = e->next) {
            // Only the first entry with the default option counts.
            if (!matched && e->option == static_cast<std::uint16_t>(node->defaultValue)) {
                index = count;
                matched = true;
            }
            // The count stops at 0x7FFF, so it fits the 16-bit default.
            if (count < 0x7FFF) ++count;
        }
        // With options 5, 9 and 12 and a default of 9, the position becomes 1. Without a match, a
        // base node resets to 0. A variant keeps its value when it is already a valid position,
        // such as one copied from its base.
        if (matched)
            node->defaultValue = index;
        else if (node->variant == 0 || node->defaultValue < 0 || node->defaultValue >= count)
            node->defaultValue = 0;
    }
    // The block is closed in every case, including when no node was found.
    FreeMemory(state.openName);
    state.openName = nullptr;
    state.openSymbol = 0;
    state.openVariant = 0;
    state.keywordHint = 0;
    return 1;
}

// ---------------------------------------------------------------------------
// Option and Default statements of the open feature.

int HandleOptionStatement(ModelCompileState& state, StatementTokens& t) {
    // Options always go to the base node, never to the open variant.
    FeatureNode* node = OpenBaseFeature(state);
    if (!node) return Drop(state, "no feature for the open block");
    // A statement that names an option, as opposed to an IDList.
    if (t.word1.length > 0) {
        if (IsListType(node->type)) {
            const OptionListItem* item = FindListItemByName(t.word1.text);
            if (!item) return Drop(state, "unknown option name");
            char follower = 0;
            // The command text is optional. An entry without one keeps a null command.
            char* command = t.value.length > 0 ? TakeQuotedString(&t.value, &follower) : nullptr;
            OptionEntry* e = NewEntry(node, item->option, command);
            if (!e) return Drop(state, "out of memory");
            if (!AppendOptionEntry(node, e)) NoteProblem(state, "option defined twice, the first definition stays");
            return 1;
        }
        // A Boolean feature has no option list: its True and False options each carry a command in
        // a value block, which is created on first use.
        if (HasShape(node, kTypeBoolean)) {
            auto* block = static_cast<BooleanValueBlock*>(node->optionData);
            if (!block) {
                block = static_cast<BooleanValueBlock*>(AllocZeroed(sizeof(BooleanValueBlock)));
                if (!block) return Drop(state, "out of memory");
                node->optionData = block;
            }
            if (t.value.length > 0) {
                char follower = 0;
                char* command = TakeQuotedString(&t.value, &follower);
                // Any name other than "True" sets the off command.
                char*& target = std::strcmp(t.word1.text, "True") == 0 ? block->onCommand : block->offCommand;
                // A later statement for the same side replaces the earlier command.
                FreeMemory(target);
                target = command;
            }
            return 1;
        }
        return Drop(state, "option statement in a feature without an option list");
    }
    // Without an option name, the value must start with the word IDList on a list feature.
    if (!IsListType(node->type)) return Drop(state, "option list in a feature without an option list");
    char term = 0;
    const char* word = NextWord(&t.value, &term);
    if (!word || std::strcmp(word, "IDList") != 0) return Drop(state, "option statement without an option name or IDList");
    return ReadIdList(state, node, &t.value, term);
}

int HandleDefault(ModelCompileState& state, StatementTokens& t) {
    // The default goes to the open variant, unlike option statements, so each variant keeps its
    // own default.
    FeatureNode* node = FindFeatureVariant(state, state.openSymbol, state.openVariant);
    if (!node) return Drop(state, "no feature for the open block");
    std::string value(t.value.text);
    // The value is cut at the first blank or tab, so trailing words are ignored.
    std::size_t cut = value.find_first_of(" \t");
    if (cut != std::string::npos) value.resize(cut);
    // Stores the option number. CloseUI later turns it into a list position.
    if (node->type & 1) {
        const OptionListItem* item = FindListItemByName(value.c_str());
        if (!item) return Drop(state, "unknown option name");
        node->defaultValue = static_cast<std::int16_t>(item->option);
        return 1;
    }
    if (HasShape(node, kTypeBoolean)) {
        auto* block = static_cast<BooleanValueBlock*>(node->optionData);
        if (!block) {
            block = static_cast<BooleanValueBlock*>(AllocZeroed(sizeof(BooleanValueBlock)));
            if (!block) return Drop(state, "out of memory");
            node->optionData = block;
        }
        // Any word but "True" stores 0.
        block->defaultValue = LookupBoolWord(value.c_str());
        return 1;
    }
    if (HasShape(node, kTypeString)) {
        // A String default names an option, and that option's number is what
        // FeatureDefaultFromHeader returns.
        const OptionListItem* item = FindListItemByName(value.c_str());
        if (!item) return Drop(state, "unknown option name");
        auto* block = static_cast<StringValueBlock*>(node->optionData);
        if (!block) {
            block = static_cast<StringValueBlock*>(AllocZeroed(sizeof(StringValueBlock)));
            if (!block) return Drop(state, "out of memory");
            node->optionData = block;
        }
        block->defaultValue = static_cast<std::int16_t>(item->option);
        return 1;
    }
    return 1;  // PickMany, Numeric and other types keep no default here
}

// ---------------------------------------------------------------------------
// Value statements.

int HandleNumericValue(ModelCompileState& state, StatementTokens& t) {
    FeatureNode* node = OpenBaseFeature(state);
    if (!node) return Drop(state, "no open feature");
    if (t.value.length == 0) return Drop(state, "empty value");
    // The block layout fits only an exact Numeric shape, so any other feature is refused.
    if (!HasShape(node, kTypeNumeric)) return Drop(state, "feature is not of type Numeric");
    auto* block = static_cast<NumericValueBlock*>(node->optionData);
    if (!block) {
        block = static_cast<NumericValueBlock*>(AllocZeroed(sizeof(NumericValueBlock)));
        if (!block) return Drop(state, "out of memory");
        node->optionData = block;
    }
    // Each statement replaces the whole block, and fields that are not given stay 0.
    std::memset(block, 0, sizeof(*block));
    TokenBuffer* v = &t.value;
    // The value either opens with a quote or has a leading word before its quoted number list.
    if (PeekAfterBlanks(v) == '"') {
        ++v->pos;
    } else {
        char term = 0;
        const char* lead = NextWord(v, &term);
        // The leading word is parsed with wrapping and cut to 16 bits.
        block->lead = static_cast<std::int16_t>(lead ? WrappingAtoi(lead) : 0);
        // Without a quote after the leading word, only the leading field is set.
        if (term != '"' && !SkipPast(v, '"')) return 1;
    }
    char term = 0;
    // Another number follows only while the last one ended at a separator, not at the end of the
    // text or at the closing quote.
    auto more = [&] { return term != 0 && term != '"'; };
    // The numbers fill the fields in a fixed order: first, default, minimum, maximum, then four
    // more 16-bit fields. A list "1 50 0 100" stops after the maximum.
    block->first = static_cast<std::int16_t>(NextInteger(v, &term));
    if (!more()) return 1;
    block->defaultValue = NextInteger(v, &term);
    if (!more()) return 1;
    block->minimum = NextInteger(v, &term);
    if (!more()) return 1;
    block->maximum = NextInteger(v, &term);
    if (!more()) return 1;
    block->fifth = static_cast<std::int16_t>(NextInteger(v, &term));
    if (!more()) return 1;
    block->sixth = static_cast<std::int16_t>(NextInteger(v, &term));
    if (!more()) return 1;
    block->seventh = static_cast<std::int16_t>(NextInteger(v, &term));
    if (!more()) return 1;
    block->eighth = static_cast<std::int16_t>(NextInteger(v, &term));
    return 1;
}

int HandleStringValue(ModelCompileState& state, StatementTokens& t) {
    FeatureNode* node = OpenBaseFeature(state);
    if (!node) return Drop(state, "no open feature");
    if (t.value.length == 0) return Drop(state, "empty value");
    if (!HasShape(node, kTypeString)) return Drop(state, "feature is not of type String");
    auto* block = static_cast<StringValueBlock*>(node->optionData);
    if (!block) {
        block = static_cast<StringValueBlock*>(AllocZeroed(sizeof(StringValueBlock)));
        if (!block) return Drop(state, "out of memory");
        node->optionData = block;
    }
    // The three fields are reset, so a shorter statement leaves no values from an earlier one.
    block->length = block->kinds = block->display = 0;
    TokenBuffer* v = &t.value;
    char term = 0;
    // The length comes first. A terminator of 0 means nothing follows it.
    block->length = static_cast<std::int16_t>(NextInteger(v, &term));
    if (term == 0) return 1;
    const char* kind = NextWord(v, &term);
    if (!kind) return 1;
    block->kinds = static_cast<std::int16_t>(LookupWord(kCharKindWords, kind));
    // The display word may only follow a '|' after the kind word.
    if (term != 0 && SkipPast(v, '|')) {
        const char* display = NextWord(v, &term);
        block->display = static_cast<std::int16_t>(LookupWord(kDisplayWords, display));
    }
    return 1;
}

namespace {

// The option of the base feature named by the second option word, for a
// feature of exactly the given shape. Sets a drop reason when there is none.
OptionEntry* TargetOption(ModelCompileState& state, StatementTokens& t, std::uint16_t shape, const char* what) {
    // Value statements address the options of the base node.
    FeatureNode* node = OpenBaseFeature(state);
    if (!node) {
        DropReason(state, "no open feature");
        return nullptr;
    }
    if (!HasShape(node, shape)) {
        DropReason(state, what);
        return nullptr;
    }
    if (t.word2.length == 0) {
        DropReason(state, "no option named");
        return nullptr;
    }
    // The second word must name an option already defined for the feature, so these statements
    // must come after the option's definition.
    const OptionListItem* item = FindListItemByName(t.word2.text);
    OptionEntry* e = item ? FindOptionEntry(node, item->option) : nullptr;
    if (!e) DropReason(state, "the named option is not an option of the feature");
    return e;
}

}  // namespace

int HandlePageValue(ModelCompileState& state, StatementTokens& t) {
    // The cast relies on the exact PickPage shape check and on the size NewEntry gave entries of
    // that type.
    auto* e = reinterpret_cast<PageOptionEntry*>(TargetOption(state, t, kTypePickPage, "feature is not of type PickPage"));
    if (!e) return 0;
    if (t.value.length == 0) return Drop(state, "empty value");
    TokenBuffer* v = &t.value;
    // The record is built on the stack and stored only once the whole statement has been read.
    PageValueRecord rec{};
    char term = 0;
    const char* word = NextWord(v, &term);
    if (!word) return Drop(state, "missing resolution");
    // The resolution is either an option name or a nonzero number; "0" is refused.
    if (const OptionListItem* item = FindListItemByName(word)) {
        rec.resolution = item->option;
    } else {
        std::int32_t res = ParseSignedInt(word, nullptr);
        if (res == 0) return Drop(state, "resolution is neither an option name nor a number");
        rec.resolution = static_cast<std::uint16_t>(res);
    }
    // A terminator of 0 means the text ended, so the orientation is missing.
    word = term == 0 ? nullptr : NextWord(v, &term);
    const OptionListItem* orient = word ? FindListItemByName(word) : nullptr;
    if (!orient) return Drop(state, "missing or unknown orientation");
    rec.orientation = orient->option;
    // An orientation that ended at a quote means no condition is given and the rectangle follows.
    bool quote = term == '"';
    // If no quote comes next, a condition symbol and its value come before the quoted numbers.
    if (!quote && PeekAfterBlanks(v) != '"') {
        word = term == 0 ? nullptr : NextWord(v, &term);
        const SymbolEntry* sym = word ? FindSymbolByName(word) : nullptr;
        if (!sym) return Drop(state, "missing or unknown condition symbol");
        rec.conditionSymbol = sym->symbol;
        word = term == 0 ? nullptr : NextWord(v, &term);
        if (!word) return Drop(state, "missing condition value");
        const OptionListItem* cond = FindListItemByName(word);
        // The condition value is an option name or else a truth word. An unknown word gives 0.
        rec.conditionValue = cond ? cond->option : LookupBoolWord(word);
        quote = term == '"';
        // The quoted numbers may start after blanks or line ends. The quote is stepped over so the
        // numbers are read from after it.
        if (!quote && term != 0 && PeekAfterSpace(v) == '"') {
            ++v->pos;
            quote = true;
        }
    } else if (!quote) {
        // Steps over the quote that PeekAfterBlanks stopped at.
        ++v->pos;
        quote = true;
    }
    // Up to six numbers fill the rectangle and two more fields. A record without a quoted list
    // keeps them all 0.
    if (quote) {
        auto more = [&] { return term != 0 && term != '"'; };
        rec.left = NextInteger(v, &term);
        if (more()) rec.top = NextInteger(v, &term);
        if (more()) rec.width = NextInteger(v, &term);
        if (more()) rec.height = NextInteger(v, &term);
        if (more()) rec.fifth = NextInteger(v, &term);
        if (more()) rec.sixth = NextInteger(v, &term);
    }
    auto* record = static_cast<PageValueRecord*>(AllocZeroed(sizeof(PageValueRecord)));
    if (!record) return Drop(state, "out of memory");
    *record = rec;
    record->next = nullptr;
    try {
        // The per-entry tail pointer lives in pageValueTail, so records append in statement order.
        // Creating a map entry can throw bad_alloc.
        PageValueRecord**& tail = state.pageValueTail[e];
        *AppendPoint(&e->pageValues, tail) = record;
    } catch (const std::bad_alloc&) {
        FreeMemory(record);
        return Drop(state, "out of memory");
    }
    return 1;
}

int HandlePageMMValue(ModelCompileState& state, StatementTokens& t) {
    auto* e = reinterpret_cast<PageOptionEntry*>(TargetOption(state, t, kTypePickPage, "feature is not of type PickPage"));
    if (!e) return 0;
    TokenBuffer* v = &t.value;
    // Two numbers, width then length. A missing second number gives a length of 0.
    if (!SkipPast(v, '"')) return Drop(state, "value without a quoted list");
    char term = 0;
    e->paperWidth = NextInteger(v, &term);
    e->paperLength = (term != 0 && term != '"') ? NextInteger(v, &term) : 0;
    return 1;
}

int HandleSlotPaper(ModelCompileState& state, StatementTokens& t) {
    auto* e = reinterpret_cast<SlotOptionEntry*>(TargetOption(state, t, kTypePickSlot, "feature is not of type PickSlot"));
    if (!e) return 0;
    TokenBuffer* v = &t.value;
    if (!SkipPast(v, '{')) return Drop(state, "value without an opening brace");
    // A first pass counts the words up to '}' without moving the read position, to size the array.
    // "{ A4 Letter }" counts 2.
    std::uint32_t count = 0;
    for (std::uint32_t p = v->pos; v->text[p] && v->text[p] != '}';) {
        char c = v->text[p];
        if (IsBlankChar(c) || c == '\n' || c == '\r') {
            ++p;
            continue;
        }
        ++count;
        while (v->text[p] && v->text[p] != '}' && !IsBlankChar(v->text[p]) && v->text[p] != '\n' && v->text[p] != '\r')
            ++p;
    }
    if (count == 0) return Drop(state, "no paper names");
    // Keeps the array's byte size within the range of a 32-bit signed value.
    if (count > 0x7FFFFFFF / sizeof(std::uint16_t)) return Drop(state, "too many paper names");
    auto* papers = static_cast<std::uint16_t*>(AllocZeroed(count * sizeof(std::uint16_t)));
    if (!papers) return Drop(state, "out of memory");
    // A second pass reads the same words. One unknown name drops the whole statement and leaves
    // the earlier list in place.
    for (std::uint32_t i = 0; i < count; ++i) {
        char term = 0;
        const char* name = NextWord(v, &term);
        const OptionListItem* item = name ? FindListItemByName(name) : nullptr;
        if (!item) {
            FreeMemory(papers);
            return Drop(state, "unknown paper name");
        }
        papers[i] = item->option;
    }
    // The earlier list is replaced only after every name was found.
    FreeMemory(e->papers);
    e->papers = papers;
    e->paperCount = static_cast<std::int32_t>(count);
    return 1;
}

int HandleOptionCommand(ModelCompileState& state, StatementTokens& t) {
    // The command pair belongs to the open variant, not to the base.
    FeatureNode* node = state.openName ? FindFeatureVariant(state, state.openSymbol, state.openVariant) : nullptr;
    if (!node) return Drop(state, "no open feature");
    TokenBuffer* v = &t.value;
    if (!SkipPast(v, '{')) return Drop(state, "value without an opening brace");
    auto* pair = static_cast<OptionCommandPair*>(AllocZeroed(sizeof(OptionCommandPair)));
    if (!pair) return Drop(state, "out of memory");
    char follower = 0;
    // The second quoted text is read only when the first exists and more text follows it.
    pair->first = TakeQuotedString(v, &follower);
    if (pair->first && follower != 0) pair->second = TakeQuotedString(v, &follower);
    try {
        // The new pair starts with one holder, this node.
        state.pairHolders[pair] = 1;
    } catch (const std::bad_alloc&) {
        FreeMemory(pair->first);
        FreeMemory(pair->second);
        FreeMemory(pair);
        return Drop(state, "out of memory");
    }
    // The pair is registered before the old one is released, so a failure leaves the node
    // unchanged. The old pair is freed only when no other node still holds it.
    ReleasePair(state, node->commandPair);
    node->commandPair = pair;
    return 1;
}

}  // namespace core
