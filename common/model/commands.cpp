// CommandGroup and CommandString statements. A CommandGroup names a trigger
// and holds a brace block of elements; each element is either a Type element
// (the command of a feature's current option, a numbered command string, or
// the device-font line) or a Command element whose nested block is chosen by
// a Judge, with optional ElseIf / Else branches. The blocks are stored per
// trigger in the header; CommandString texts go to the compile state's list.
#include "common/model/commands.h"

#include <cstring>

#include "common/context/context.h"

namespace core {

const WordValue kCommandTriggerWords[] = {
    {"JobStart", kTriggerJobStart}, {"JobEnd", kTriggerJobEnd},   {"PageStart", kTriggerPageStart},
    {"PageEnd", kTriggerPageEnd},   {"DocReset", kTriggerDocReset}, {nullptr, 0},
};

const WordValue kCommandElementWords[] = {
    {"Command", kElementCommand},
    {"Type", kElementType},
    {nullptr, 0},
};

const WordValue kCommandTypeWords[] = {
    {"GroupType", kTypeElementGroup},
    {"StringType", kTypeElementString},
    {"FontType", kTypeElementFont},
    {nullptr, 0},
};

int CommandTriggerSlot(std::uint16_t trigger) {
    switch (trigger) {
    case kTriggerJobStart: return kSlotJobStart;
    case kTriggerJobEnd: return kSlotJobEnd;
    case kTriggerPageStart: return kSlotPageStart;
    case kTriggerPageEnd: return kSlotPageEnd;
    case kTriggerDocReset: return kSlotDocReset;
    default: return -1;
    }
}

namespace {

// One CommandGroup being read.
struct GroupReader {
    ModelCompileState& state;
    TokenBuffer& value;
    bool tooDeep;  // a block nested beyond kMaxCommandNesting: the group is refused
};

char Current(const TokenBuffer& b) { return b.text[TokenReadPos(&b)]; }

void SkipBlanksAndLineEnds(TokenBuffer& b) {
    std::uint32_t p = TokenReadPos(&b);
    while (b.text[p] && (IsBlankChar(b.text[p]) || IsLineEndChar(b.text[p]))) ++p;
    b.pos = p;
}

// Moves past the end of the current line (the next line end); at the end of
// the text the position rests there.
void SkipRestOfLine(TokenBuffer& b) {
    std::uint32_t p = TokenReadPos(&b);
    while (b.text[p] && !IsLineEndChar(b.text[p])) ++p;
    if (b.text[p]) ++p;
    b.pos = p;
}

bool StartsWith(const TokenBuffer& b, const char* word) {
    return std::strncmp(b.text + TokenReadPos(&b), word, std::strlen(word)) == 0;
}

void AppendNode(CommandNode**& tail, CommandNode* node) {
    *tail = node;
    tail = &node->next;
}

CommandBlock* ParseCommandBlock(GroupReader& r, bool allowElse, int depth);

// Command element: a Judge reference, then a brace block (with ElseIf / Else
// when the reference is not 0). Null when there is no reference or the block
// holds nothing.
CommandNode* ParseConditionalCommand(GroupReader& r, int depth) {
    char term = 0;
    char* word = NextWord(&r.value, &term);
    if (!word) return nullptr;
    std::uint16_t judge = 0;
    RuleReference ref = ParseRuleReference(word);
    if (ref.kind == kRefJudge)
        judge = ref.number;
    else if (ref.kind == kRefName)
        judge = std::uint16_t(FindRuleName(kRuleJudge, word));
    auto* node = static_cast<CommandNodeBlock*>(AllocZeroed(sizeof(CommandNodeBlock)));
    if (!node) return nullptr;
    SkipPast(&r.value, '{');
    CommandBlock* block = ParseCommandBlock(r, judge != 0, depth + 1);
    if (!block) {
        FreeMemory(node);
        return nullptr;
    }
    block->judge = std::int16_t(judge);
    node->head.kind = kNodeConditional;
    node->block = block;
    return &node->head;
}

// Type element: GroupType ZKT_name [variant], StringType number, FontType.
CommandNode* ParseTypeCommand(GroupReader& r) {
    char term = 0;
    char* word = NextWord(&r.value, &term);
    if (!word) return nullptr;
    switch (LookupWord(kCommandTypeWords, word)) {
    case kTypeElementGroup: {
        char nameTerm = 0;
        char* name = NextWord(&r.value, &nameTerm);
        const SymbolEntry* symbol = name ? FindSymbolByName(name) : nullptr;
        if (!symbol) {
            // The rest of the line is skipped, unless the name already ended it.
            if (name && !IsLineEndChar(nameTerm)) SkipRestOfLine(r.value);
            return nullptr;
        }
        auto* node = static_cast<CommandNodeOption*>(AllocZeroed(sizeof(CommandNodeOption)));
        if (!node) return nullptr;
        node->head.kind = kNodeOptionCommand;
        node->symbol = std::int16_t(symbol->symbol);
        // A variant number may follow on the same line.
        if (nameTerm && !IsLineEndChar(nameTerm)) {
            std::uint32_t p = TokenReadPos(&r.value);
            while (r.value.text[p] && IsBlankChar(r.value.text[p])) ++p;
            r.value.pos = p;
            if (r.value.text[p] && !IsLineEndChar(r.value.text[p])) {
                std::uint32_t used = 0;
                node->variant = std::int16_t(ParseSignedInt(r.value.text + p, &used));
                r.value.pos = p + used;
            }
        }
        return &node->head;
    }
    case kTypeElementString: {
        char numberTerm = 0;
        char* number = NextWord(&r.value, &numberTerm);
        std::int32_t n = number ? ParseLooseDecimal(number) : 0;
        if (n == 0) return nullptr;
        auto* node = static_cast<CommandNodeString*>(AllocZeroed(sizeof(CommandNodeString)));
        if (!node) return nullptr;
        node->head.kind = kNodeCommandString;
        node->numberOrLength = std::uint64_t(std::int64_t(n));
        return &node->head;
    }
    case kTypeElementFont: {
        auto* node = static_cast<CommandNode*>(AllocZeroed(sizeof(CommandNode)));
        if (!node) return nullptr;
        node->kind = kNodeDeviceFont;
        return node;
    }
    default: return nullptr;
    }
}

// Reads elements into a list up to the closing brace (consumed), an element
// word in no row, or the end of the value.
void ParseElementList(GroupReader& r, CommandNode** head, int depth) {
    CommandNode** tail = head;
    while (!r.tooDeep) {
        char term = 0;
        char* word = NextWord(&r.value, &term);
        if (!word) return;
        std::uint16_t kind = LookupWord(kCommandElementWords, word);
        if (!SkipPast(&r.value, ':')) return;
        if (kind == 0) return;
        CommandNode* node =
            kind == kElementCommand ? ParseConditionalCommand(r, depth) : ParseTypeCommand(r);
        if (node) AppendNode(tail, node);
        SkipBlanksAndLineEnds(r.value);
        if (Current(r.value) == '}') {
            ++r.value.pos;
            return;
        }
        if (!Current(r.value)) return;
    }
}

CommandBlock* ParseCommandBlock(GroupReader& r, bool allowElse, int depth) {
    if (depth > kMaxCommandNesting) {
        r.tooDeep = true;
        return nullptr;
    }
    auto* block = static_cast<CommandBlock*>(AllocZeroed(sizeof(CommandBlock)));
    if (!block) return nullptr;
    ParseElementList(r, &block->thenList, depth);
    if (allowElse && !r.tooDeep) {
        SkipBlanksAndLineEnds(r.value);
        if (StartsWith(r.value, "ElseIf")) {
            SkipPast(&r.value, ':');
            // An ElseIf link is one level deeper than the block it follows.
            block->elseList = ParseConditionalCommand(r, depth);
        } else if (StartsWith(r.value, "Else")) {
            if (SkipPast(&r.value, '{')) ParseElementList(r, &block->elseList, depth);
        }
    }
    if (!block->thenList && !block->elseList) {
        FreeMemory(block);
        return nullptr;
    }
    return block;
}

}  // namespace

int HandleCommandGroup(ModelCompileState& state, StatementTokens& tokens) {
    TokenBuffer& value = tokens.value;
    value.pos = 0;
    if (value.length == 0 || !value.text[0]) return 1;
    char term = 0;
    char* word = NextWord(&value, &term);
    if (!word) return 1;
    int slot = CommandTriggerSlot(LookupWord(kCommandTriggerWords, word));
    if (slot < 0) return 1;
    if (!SkipPast(&value, '{')) return 1;
    GroupReader reader{state, value, false};
    CommandBlock* block = ParseCommandBlock(reader, false, 0);
    if (reader.tooDeep) {
        FreeCommandBlock(block);
        DropReason(state, "command blocks nested too deeply");
        return 0;
    }
    FreeCommandBlock(static_cast<CommandBlock*>(state.header->slot[slot]));
    state.header->slot[slot] = block;
    return 1;
}

int HandleCommandString(ModelCompileState& state, StatementTokens& tokens) {
    std::int32_t number = tokens.word1.length ? ParseLooseDecimal(tokens.word1.text) : 0;
    tokens.value.pos = 0;
    char follower = 0;
    char* text = TakeQuotedString(&tokens.value, &follower);
    if (!text) {
        DropReason(state, "command string without quoted text");
        return 0;
    }
    auto* entry = static_cast<CommandStringEntry*>(AllocZeroed(sizeof(CommandStringEntry)));
    if (!entry) {
        FreeMemory(text);
        DropReason(state, "out of memory");
        return 0;
    }
    entry->number = number;
    entry->length = std::int32_t(std::strlen(text) + 1);
    entry->text = text;
    *AppendPoint(&state.commandStrings, state.commandStringTail) = entry;
    return 1;
}

}  // namespace core
