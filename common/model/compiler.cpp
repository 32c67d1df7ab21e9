// Compiler driver of the model description: the statement loop, the keyword
// table and its dispatch, the header statements, the FileVersion probe, the
// process-wide rule-name lists and the freeing of everything a compilation
// built.
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common/context/context.h"
#include "common/context/environment.h"
#include "common/model/compile_state.h"
#include "common/settings/page_table.h"
#include "platform/win32.h"

namespace core {

const KeywordEntry kKeywordTable[kKeywordCount + 1] = {
    {"FileVersion", HandleFileVersion},
    {"OpenUI", HandleOpenUI},
    {"CloseUI", HandleCloseUI},
    {"NumericValue", HandleNumericValue},
    {"StringValue", HandleStringValue},
    {"PageValue", HandlePageValue},
    {"PageMMValue", HandlePageMMValue},
    {"SlotPaper", HandleSlotPaper},
    {"OptionCommand", HandleOptionCommand},
    {"CommandGroup", HandleCommandGroup},
    {"DeviceFonts", HandleDeviceFonts},
    {"FontCartridge", HandleFontCartridge},
    {"TTFS", HandleTTFS},
    {"CommandString", HandleCommandString},
    {"Judge", HandleJudge},
    {"Item", HandleItem},
    {"Action", HandleAction},
    {"Transact", HandleTransact},
    {"AlertAction", HandleAlertAction},
    {"Alert", HandleAlert},
    {"Exclusive", HandleExclusive},
    {"UIResDLLName", HandleUIResDLLName},
    {"ExcDepDLLName", HandleExcDepDLLName},
    {nullptr, nullptr},
};

void DropReason(ModelCompileState& state, const char* reason) {
    if (state.pendingReason.empty() && reason) state.pendingReason = reason;
}

void NoteProblem(ModelCompileState& state, const std::string& text) {
    state.notes.push_back({state.currentLine, text});
}

// ---------------------------------------------------------------------------
// Rule-name lists.

namespace {
RuleName* g_ruleNames[kRuleKindCount] = {};
// The last name's next field of each list, and the number of each name as
// the first registration gave it (keys point into the names of the list).
RuleName** g_ruleNameTails[kRuleKindCount] = {};
std::unordered_map<std::string_view, std::int32_t>& RuleNameIndex(int kind) {
    static std::unordered_map<std::string_view, std::int32_t> index[kRuleKindCount];
    return index[kind];
}

void FreeRuleNameList(RuleName*& head) {
    while (head) {
        RuleName* next = head->next;
        FreeMemory(head->name);
        FreeMemory(head);
        head = next;
    }
}
}  // namespace

RuleName*& RuleNameList(int kind) {
    static RuleName* none = nullptr;
    if (kind < 0 || kind >= kRuleKindCount) {
        none = nullptr;
        return none;
    }
    return g_ruleNames[kind];
}

bool RegisterRuleName(int kind, const char* name, std::int32_t number) {
    if (kind < 0 || kind >= kRuleKindCount || !name) return false;
    auto* entry = static_cast<RuleName*>(AllocZeroed(sizeof(RuleName)));
    if (!entry) return false;
    std::size_t n = std::strlen(name);
    entry->name = static_cast<char*>(AllocZeroed(n + 1));
    if (!entry->name) {
        FreeMemory(entry);
        return false;
    }
    std::memcpy(entry->name, name, n);
    entry->number = number;
    try {
        // A name registered twice resolves to its first number.
        RuleNameIndex(kind).emplace(std::string_view(entry->name, n), number);
    } catch (const std::bad_alloc&) {
        FreeMemory(entry->name);
        FreeMemory(entry);
        return false;
    }
    *AppendPoint(&g_ruleNames[kind], g_ruleNameTails[kind]) = entry;
    return true;
}

std::int32_t FindRuleName(int kind, const char* name) {
    if (kind < 0 || kind >= kRuleKindCount || !name) return 0;
    const auto& index = RuleNameIndex(kind);
    auto it = index.find(std::string_view(name));
    return it == index.end() ? 0 : it->second;
}

void FreeRuleNames() {
    for (int kind = 0; kind < kRuleKindCount; ++kind) {
        RuleNameIndex(kind).clear();
        g_ruleNameTails[kind] = nullptr;
        FreeRuleNameList(g_ruleNames[kind]);
    }
}

// ---------------------------------------------------------------------------
// Freeing.

namespace {

void FreeChain(void* first) {
    // Every rule entry and record list starts with its next pointer.
    while (first) {
        void* next = *static_cast<void**>(first);
        FreeMemory(first);
        first = next;
    }
}

void FreeCommandList(CommandNode* node, int depth) {
    while (node) {
        CommandNode* next = node->next;
        if (node->kind == kNodeCommandString) {
            // Text pointers appear only once the image is laid out; compile-time
            // nodes hold a number and a null text.
            FreeMemory(reinterpret_cast<CommandNodeString*>(node)->text);
        } else if (node->kind == kNodeConditional && depth < 100000) {
            CommandBlock* block = reinterpret_cast<CommandNodeBlock*>(node)->block;
            if (block) {
                FreeCommandList(block->thenList, depth + 1);
                FreeCommandList(block->elseList, depth + 1);
                FreeMemory(block);
            }
        }
        FreeMemory(node);
        node = next;
    }
}

void FreeOptionData(void* data, std::uint16_t type) {
    if (!data) return;
    switch (TypeShape(type)) {
    case kTypeBoolean: {
        auto* b = static_cast<BooleanValueBlock*>(data);
        FreeMemory(b->onCommand);
        FreeMemory(b->offCommand);
        FreeMemory(b);
        return;
    }
    case kTypeNumeric:
    case kTypeString: FreeMemory(data); return;
    default: break;
    }
    const std::uint16_t shape = TypeShape(type);
    auto* e = static_cast<OptionEntry*>(data);
    while (e) {
        OptionEntry* next = e->next;
        FreeMemory(e->command);
        if (shape == kTypePickPage) {
            FreeChain(reinterpret_cast<PageOptionEntry*>(e)->pageValues);
        } else if (shape == kTypePickSlot) {
            FreeMemory(reinterpret_cast<SlotOptionEntry*>(e)->papers);
        } else if (shape == kTypeFontTbl) {
            auto* f = reinterpret_cast<FontTblOptionEntry*>(e);
            for (std::int32_t i = 0; i < f->pairCount; ++i) {
                if (f->faceNames) FreeMemory(f->faceNames[i]);
                if (f->substituteNames) FreeMemory(f->substituteNames[i]);
            }
            FreeMemory(f->faceNames);
            FreeMemory(f->substituteNames);
        }
        FreeMemory(e);
        e = next;
    }
}

}  // namespace

void FreeCommandBlock(CommandBlock* block) {
    if (!block) return;
    FreeCommandList(block->thenList, 0);
    FreeCommandList(block->elseList, 0);
    FreeMemory(block);
}

void FreeDeviceFontArray(DeviceFontEntry** entries, std::uint32_t count) {
    if (!entries) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (entries[i]) FreeMemory(entries[i]->name);
        FreeMemory(entries[i]);
    }
    FreeMemory(entries);
}

ModelCompileState* CreateCompileState(const WCHAR*) {
    auto* state = new (std::nothrow) ModelCompileState{};
    if (!state) return nullptr;
    state->header = static_cast<ModelImageHeader*>(AllocZeroed(sizeof(ModelImageHeader)));
    if (!state->header) {
        delete state;
        return nullptr;
    }
    // Pages and controls named by the rules resolve through the static page
    // table, the same in every module, so a compiled model (and its cache
    // file) does not depend on which module compiled it.
    state->pages = &kModulePageTable;
    return state;
}

void FreeCompileState(ModelCompileState* state) {
    if (!state) return;
    ModelImageHeader* h = state->header;
    if (h) {
        // Variants and Identity features share their base's option data and
        // command pair: free each block once.
        std::unordered_set<void*> freed;
        FeatureNode* node = HeaderFeatureList(h);
        while (node) {
            FeatureNode* next = node->next;
            if (node->optionData && freed.insert(node->optionData).second)
                FreeOptionData(node->optionData, node->type);
            if (node->commandPair && freed.insert(node->commandPair).second) {
                FreeMemory(node->commandPair->first);
                FreeMemory(node->commandPair->second);
                FreeMemory(node->commandPair);
            }
            FreeMemory(node);
            node = next;
        }
        FreeMemory(h->slot[kSlotUIResDLLName]);
        FreeMemory(h->slot[kSlotExcDepDLLName]);
        for (int s = kSlotJobStart; s <= kSlotPageEnd; ++s) FreeCommandBlock(static_cast<CommandBlock*>(h->slot[s]));
        FreeDeviceFontArray(static_cast<DeviceFontEntry**>(h->slot[kSlotDeviceFonts]), HeaderFontCount(h, 0));
        FreeDeviceFontArray(static_cast<DeviceFontEntry**>(h->slot[kSlotFontCartridge]), HeaderFontCount(h, 1));
        FreeMemory(h);
    }
    for (CommandStringEntry* c = state->commandStrings; c;) {
        CommandStringEntry* next = c->next;
        FreeMemory(c->text);
        FreeMemory(c);
        c = next;
    }
    for (JudgeRecord* j = state->judges; j;) {
        JudgeRecord* next = j->next;
        FreeMemory(j->cells);
        FreeMemory(j);
        j = next;
    }
    for (RuleRecord* list : {state->items, state->actions, state->transacts, state->alertActions, state->alerts}) {
        while (list) {
            RuleRecord* next = list->next;
            FreeChain(list->first);
            FreeMemory(list);
            list = next;
        }
    }
    FreeChain(state->exclusiveRows);
    FreeMemory(state->openName);
    delete state;
}

// ---------------------------------------------------------------------------
// Dispatch and the statement loop.

namespace {

bool IsDefaultOfOpen(const char* keyword, const char* open) {
    return std::strncmp(keyword, "Default", 7) == 0 && std::strcmp(keyword + 7, open) == 0;
}

void RecordDrop(ModelCompileState& state, std::uint32_t line, std::string reason) {
    state.dropped.push_back({line, std::move(reason)});
}

int RunCompile(ModelCompileState* state, StatementTokens* tokens, ModelTextReader* reader) {
    FreeRuleNames();
    int rc;
    do {
        rc = ReadStatement(tokens, reader);
        if (rc == kLexStatement) {
            DispatchStatement(*state, *tokens);
        } else if (rc == kLexSyntaxError) {
            RecordDrop(*state, tokens->line, std::string("syntax error in statement '") +
                                                 tokens->keyword.text + "'");
        } else if (rc == kLexEndOfText && tokens->keyword.length > 0) {
            RecordDrop(*state, tokens->line, std::string("statement '") + tokens->keyword.text +
                                                 "' not ended before the end of the text");
        }
    } while (rc == kLexStatement || rc == kLexSyntaxError);
    FreeRuleNames();
    return rc;
}

// Tokens and state first, then the reader: a failure at any step leaves
// nothing allocated or open.
ModelCompileState* CompileFrom(const WCHAR* path, const void* bytes, std::size_t size) {
    StatementTokens* tokens = CreateStatementTokens();
    if (!tokens) return nullptr;
    ModelCompileState* state = CreateCompileState(path);
    if (!state) {
        FreeStatementTokens(tokens);
        return nullptr;
    }
    ModelTextReader* reader = path ? OpenModelTextReader(path) : OpenModelTextReaderOnMemory(bytes, size);
    if (!reader) {
        FreeCompileState(state);
        FreeStatementTokens(tokens);
        return nullptr;
    }
    int rc = RunCompile(state, tokens, reader);
    CloseModelTextReader(reader);
    if (rc != kLexEndOfText) {
        FreeCompileState(state);
        state = nullptr;
    }
    FreeStatementTokens(tokens);
    return state;
}

}  // namespace

int DispatchStatement(ModelCompileState& state, StatementTokens& tokens) {
    state.pendingReason.clear();
    state.currentLine = tokens.line;
    const char* keyword = tokens.keyword.text;
    StatementHandler handler = nullptr;
    if (state.openName && std::strcmp(keyword, state.openName) == 0) {
        handler = HandleOptionStatement;
    } else if (state.openName && IsDefaultOfOpen(keyword, state.openName)) {
        handler = HandleDefault;
    } else {
        int row = -1;
        int hint = state.keywordHint - 1;
        if (hint >= 0 && hint < kKeywordCount && std::strcmp(kKeywordTable[hint].keyword, keyword) == 0) {
            row = hint;
        } else {
            for (int i = 0; kKeywordTable[i].keyword; ++i)
                if (std::strcmp(kKeywordTable[i].keyword, keyword) == 0) {
                    row = i;
                    break;
                }
        }
        if (row < 0) {
            state.keywordHint = 0;
            RecordDrop(state, tokens.line, std::string("unknown keyword '") + keyword + "'");
            return 3;
        }
        state.keywordHint = row + 1;
        handler = kKeywordTable[row].handler;
    }
    // Handlers read their tokens from the start.
    tokens.word1.pos = tokens.word2.pos = tokens.value.pos = 0;
    std::string name = keyword;  // handlers may cut tokens in place
    int taken = 0;
    try {
        taken = handler(state, tokens);
    } catch (const std::bad_alloc&) {
        DropReason(state, "out of memory");
    }
    if (taken == 1) {
        ++state.statementsTaken;
        return 0;
    }
    std::string reason = state.pendingReason.empty() ? "statement refused" : state.pendingReason;
    RecordDrop(state, tokens.line, name + ": " + reason);
    return 3;
}

ModelCompileState* CompileModelText(const WCHAR* path) {
    if (!path) return nullptr;
    return CompileFrom(path, nullptr, 0);
}

ModelCompileState* CompileModelMemory(const void* bytes, std::size_t size) {
    return CompileFrom(nullptr, bytes, size);
}

// ---------------------------------------------------------------------------
// Header statements.

namespace {

// The raw value converted with the ANSI code page; the first 14 characters
// are kept, the rest of the 16-character field is zero.
void StoreFileVersion(const char* raw, WCHAR* out) {
    WCHAR wide[kFileVersionChars] = {};
    std::size_t length = std::strlen(raw);
    if (length > 0 && length < 0x7FFFFFFF) {
        int needed = MultiByteToWideChar(CP_ACP, 0, raw, int(length), nullptr, 0);
        if (needed > 0) {
            std::basic_string<WCHAR> all(std::size_t(needed), TEXT('\0'));
            MultiByteToWideChar(CP_ACP, 0, raw, int(length), all.data(), needed);
            int n = needed < kFileVersionMaxStored ? needed : kFileVersionMaxStored;
            std::memcpy(wide, all.data(), std::size_t(n) * sizeof(WCHAR));
        }
    }
    std::memcpy(out, wide, sizeof(wide));
}

int HandleDllName(ModelCompileState& state, StatementTokens& tokens, int slot) {
    char follower = 0;
    WCHAR* name = TakeQuotedWideString(&tokens.value, &follower);
    FreeMemory(state.header->slot[slot]);
    state.header->slot[slot] = name;
    return 1;
}

}  // namespace

int HandleFileVersion(ModelCompileState& state, StatementTokens& tokens) {
    StoreFileVersion(tokens.value.text, state.header->fileVersion);
    return 1;
}

int HandleUIResDLLName(ModelCompileState& state, StatementTokens& tokens) {
    return HandleDllName(state, tokens, kSlotUIResDLLName);
}

int HandleExcDepDLLName(ModelCompileState& state, StatementTokens& tokens) {
    return HandleDllName(state, tokens, kSlotExcDepDLLName);
}

namespace {

// How much of a model description the version probe reads before it maps the
// whole text: the FileVersion statement sits among the first lines.
constexpr DWORD kVersionProbePrefix = 4096;

// The first FileVersion statement of the reader's text into out. Answers
// whether the answer is final for a reader over a prefix of the text: a
// statement found before the reader reached the end of what it was given.
// The lexer then never saw where the prefix ends, so the whole text reads the
// same up to there.
bool ProbeReader(ModelTextReader* reader, WCHAR* out) {
    if (!reader) return false;
    bool final = false;
    StatementTokens* tokens = CreateStatementTokens();
    if (tokens) {
        int rc;
        do {
            rc = ReadStatement(tokens, reader);
            if (rc == kLexStatement && std::strcmp(tokens->keyword.text, "FileVersion") == 0) {
                if (out) StoreFileVersion(tokens->value.text, out);
                final = reader->remaining > 0;
                break;
            }
        } while (rc == kLexStatement || rc == kLexSyntaxError);
        FreeStatementTokens(tokens);
    }
    CloseModelTextReader(reader);
    return final;
}

// Up to kVersionProbePrefix bytes from an open file's current position;
// *whole says the file ended within them.
bool ReadProbePrefixFrom(HANDLE file, BYTE* buffer, DWORD* got, bool* whole) {
    *got = 0;
    bool ok = true;
    while (*got < kVersionProbePrefix) {
        DWORD n = 0;
        if (!ReadFile(file, buffer + *got, kVersionProbePrefix - *got, &n, nullptr)) {
            ok = false;
            break;
        }
        if (n == 0) break;
        *got += n;
    }
    *whole = *got < kVersionProbePrefix;
    return ok;
}

// The version of the file at path, its first bytes read from file (open at
// its start) or, with no file, from path. The first bytes usually settle it;
// only a version further down (or none) needs the whole text.
int ProbeVersion(HANDLE file, const WCHAR* path, WCHAR* out) {
    if (!path) return 1;
    BYTE prefix[kVersionProbePrefix];
    DWORD got = 0;
    bool whole = false;
    bool read = false;
    if (file) {
        read = ReadProbePrefixFrom(file, prefix, &got, &whole);
    } else {
        HANDLE own = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
        if (own != INVALID_HANDLE_VALUE) {
            read = ReadProbePrefixFrom(own, prefix, &got, &whole);
            CloseHandle(own);
        }
    }
    if (read) {
        WCHAR found[kFileVersionChars] = {};
        if (out) std::memcpy(found, out, sizeof found);
        const bool final = ProbeReader(OpenModelTextReaderOnMemory(prefix, got), found);
        if (final || whole) {
            if (out) std::memcpy(out, found, sizeof found);
            return 1;
        }
    }
    ProbeReader(OpenModelTextReader(path), out);
    return 1;
}

}  // namespace

int ProbeFileVersion(const WCHAR* path, WCHAR* out) { return ProbeVersion(nullptr, path, out); }

int ProbeOpenFileVersion(HANDLE file, const WCHAR* path, WCHAR* out) {
    return ProbeVersion(file && file != INVALID_HANDLE_VALUE ? file : nullptr, path, out);
}

int ProbeFileVersionInMemory(const void* bytes, std::size_t size, WCHAR* out) {
    ProbeReader(OpenModelTextReaderOnMemory(bytes, size), out);
    return 1;
}

WCHAR* GetDataFileName(HANDLE printer) {
    // The driver's record at the level the other questions of a context
    // build ask, so one read of it answers them all (environment.h).
    BYTE* info = GetPrinterDriverInfo(printer, 3);
    if (!info) return nullptr;
    WCHAR* result = nullptr;
    if (const WCHAR* data = reinterpret_cast<const DRIVER_INFO_3W*>(info)->pDataFile) {
        std::size_t n = 0;
        while (data[n]) ++n;
        result = static_cast<WCHAR*>(AllocZeroed((n + 1) * sizeof(WCHAR)));
        if (result) std::memcpy(result, data, n * sizeof(WCHAR));
    }
    FreeMemory(info);
    return result;
}

}  // namespace core
