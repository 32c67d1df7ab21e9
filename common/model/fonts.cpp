// DeviceFonts, FontCartridge and TTFS statements. All three read an ID list:
// the word IDList, then a brace list of brace pairs. The pairs are counted
// first (to size the arrays) and then read; a pair that cannot be read ends
// the list, keeping the pairs before it.
#include "common/model/fonts.h"

#include <string_view>

#include "common/context/context.h"

namespace core {

namespace {

// Positions the reader just inside the list's opening brace. False when the
// value does not begin with IDList or has no brace after it.
bool EnterIdList(TokenBuffer* value) {
    value->pos = 0;
    if (value->length == 0 || !value->text[0]) return false;
    char term = 0;
    char* word = NextWord(value, &term);
    if (!word || std::string_view(word) != "IDList" || term == 0) return false;
    return term == '{' || SkipPast(value, '{');
}

// Counts the brace pairs from the read position; the position is restored.
std::uint32_t CountPairs(TokenBuffer* value) {
    const std::uint32_t start = value->pos;
    std::uint32_t count = 0;
    while (SkipPast(value, '{') && SkipPast(value, '}')) {
        ++count;
        std::uint32_t p = TokenReadPos(value);
        const char* s = value->text;
        while (s[p] && (IsBlankChar(s[p]) || IsLineEndChar(s[p]))) ++p;
        value->pos = p;
        if (s[p] == '}') break;
    }
    value->pos = start;
    return count;
}

// True when a quoted text opens before the end of the current pair (its
// closing brace) or the end of the value: a name that is not quoted ends the
// list instead of borrowing the next pair's text.
bool QuoteBeforePairEnd(const TokenBuffer* value) {
    const char* s = value->text;
    for (std::uint32_t p = TokenReadPos(value); s[p]; ++p) {
        if (s[p] == '"') return true;
        if (s[p] == '}') return false;
    }
    return false;
}

}  // namespace

DeviceFontEntry** ParseFontIdList(TokenBuffer* value, std::uint32_t* count) {
    *count = 0;
    if (!EnterIdList(value)) return nullptr;
    const std::uint32_t counted = CountPairs(value);
    if (counted == 0) return nullptr;
    auto** entries = static_cast<DeviceFontEntry**>(AllocZeroed(sizeof(DeviceFontEntry*) * std::size_t(counted)));
    if (!entries) return nullptr;
    std::uint32_t read = 0;
    while (read < counted && SkipPast(value, '{')) {
        if (!QuoteBeforePairEnd(value)) break;
        char follower = 0;
        char* name = TakeQuotedString(value, &follower);
        if (!name) break;
        auto* entry = static_cast<DeviceFontEntry*>(AllocZeroed(sizeof(DeviceFontEntry)));
        if (!entry) {
            FreeMemory(name);
            break;
        }
        entry->name = name;
        if (follower) {
            char term = 0;
            entry->id = NextInteger(value, &term);
        }
        entries[read++] = entry;
        if (!SkipPast(value, '}')) break;
    }
    if (read == 0) {
        FreeMemory(entries);
        return nullptr;
    }
    *count = read;
    return entries;
}

namespace {

int HandleFontList(ModelCompileState& state, StatementTokens& tokens, int slot, int which) {
    std::uint32_t count = 0;
    DeviceFontEntry** entries = ParseFontIdList(&tokens.value, &count);
    ModelImageHeader* h = state.header;
    FreeDeviceFontArray(static_cast<DeviceFontEntry**>(h->slot[slot]), HeaderFontCount(h, which));
    h->slot[slot] = entries;
    SetHeaderFontCount(h, which, count);
    return 1;
}

void FreeNameArray(char** names, std::int32_t count) {
    if (!names) return;
    for (std::int32_t i = 0; i < count; ++i) FreeMemory(names[i]);
    FreeMemory(names);
}

}  // namespace

int HandleDeviceFonts(ModelCompileState& state, StatementTokens& tokens) {
    return HandleFontList(state, tokens, kSlotDeviceFonts, 0);
}

int HandleFontCartridge(ModelCompileState& state, StatementTokens& tokens) {
    return HandleFontList(state, tokens, kSlotFontCartridge, 1);
}

int HandleTTFS(ModelCompileState& state, StatementTokens& tokens) {
    FeatureNode* base = OpenBaseFeature(state);
    if (!base || tokens.word2.length == 0 || tokens.value.length == 0) return 1;
    // Only the 48-byte entries of a font-table feature have room for the table.
    if (!HasShape(base, kTypeFontTbl)) {
        DropReason(state, "TTFS outside a FontTbl feature");
        return 0;
    }
    const OptionListItem* item = FindListItemByName(tokens.word2.text);
    OptionEntry* option = item ? FindOptionEntry(base, item->option) : nullptr;
    if (!option) return 1;
    auto* entry = reinterpret_cast<FontTblOptionEntry*>(option);

    TokenBuffer* value = &tokens.value;
    if (!EnterIdList(value)) return 1;
    const std::uint32_t counted = CountPairs(value);
    if (counted == 0) return 1;
    auto** faces = static_cast<char**>(AllocZeroed(sizeof(char*) * std::size_t(counted)));
    auto** substitutes = static_cast<char**>(AllocZeroed(sizeof(char*) * std::size_t(counted)));
    if (!faces || !substitutes) {
        FreeMemory(faces);
        FreeMemory(substitutes);
        return 1;
    }
    FreeNameArray(entry->faceNames, entry->pairCount);
    FreeNameArray(entry->substituteNames, entry->pairCount);
    entry->faceNames = faces;
    entry->substituteNames = substitutes;
    entry->pairCount = 0;

    std::uint32_t read = 0;
    while (read < counted && SkipPast(value, '{')) {
        if (!QuoteBeforePairEnd(value)) break;
        char follower = 0;
        char* face = TakeQuotedString(value, &follower);
        if (!face) break;
        char* substitute = nullptr;
        if (follower && QuoteBeforePairEnd(value)) substitute = TakeQuotedString(value, &follower);
        if (!substitute) {
            FreeMemory(face);
            break;
        }
        faces[read] = face;
        substitutes[read] = substitute;
        ++read;
        if (!SkipPast(value, '}')) break;
    }
    entry->pairCount = std::int32_t(read);
    return 1;
}

}  // namespace core
