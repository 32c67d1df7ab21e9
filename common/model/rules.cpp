// Item, Action, Transact, AlertAction, Alert and Exclusive statements. The
// value is read token by token: braces only change a depth counter, the brace
// that returns the depth to 0 completes the statement, and every other token
// is the next field of the current entry in a fixed cycle. A value that ends
// before that brace is refused.
#include "common/model/rules.h"

#include <string>

#include "common/context/context.h"
#include "common/context/strings.h"
#include "common/model/judge.h"

namespace core {

// The row with a null word ends the table; its 0xFFFF, stored into the int16_t Alert fields,
// becomes -1, the value the header gives for a word in no row.
const WordValue kAlertIconWords[] = {
    {"MB_ICONEXCLAMATION", 48}, {"MB_ICONINFORMATION", 64}, {"MB_ICONQUESTION", 32},
    {"MB_ICONSTOP", 16},        {nullptr, 0xFFFF},
};

const WordValue kAlertButtonWords[] = {
    {"MB_ABORTRETRYIGNORE", 2}, {"MB_OK", 0},     {"MB_OKCANCEL", 1},       {"MB_RETRYCANCEL", 5},
    {"MB_YESNO", 4},            {"MB_YESNOCANCEL", 3}, {nullptr, 0xFFFF},
};

const WordValue kAlertKindWords[] = {
    {"AlertAtOnce", 0}, {"AlertProperty", 1}, {"AlertOkApply", 2}, {"AlertDialog", 3}, {nullptr, 0xFFFF},
};

namespace {

// Name list (RuleListKind) of a reference kind.
int NameListOf(int refKind) {
    // Reference kinds with no name list give -1, and ResolveRuleReference then returns 0 for a
    // bare name of that kind.
    switch (refKind) {
    case kRefJudge: return kRuleJudge;
    case kRefItem: return kRuleItem;
    case kRefAction: return kRuleAction;
    case kRefTransact: return kRuleTransact;
    case kRefAlertAction: return kRuleAlertAction;
    case kRefAlert: return kRuleAlert;
    default: return -1;
    }
}

}  // namespace

// A token that parses as a bare name is looked up in the expected kind's name list; a prefixed
// token must carry exactly the expected kind.
std::uint64_t ResolveRuleReference(const char* token, int expectedKind) {
    RuleReference ref = ParseRuleReference(token);
    if (ref.kind == kRefName) {
        int list = NameListOf(expectedKind);
        // The name-list result is cut to 16 bits before it is widened, so no kind bits sit above
        // it, unlike the prefixed form.
        return list < 0 ? 0 : std::uint64_t(std::uint16_t(FindRuleName(list, token)));
    }
    // A prefixed reference of another kind (an Action where a Judge is expected) resolves to 0
    // rather than being stored under the wrong kind.
    if (ref.kind != expectedKind) return 0;
    // The kind goes above bit 16 and the number stays in the low 16 bits: with kind 2 and number 7
    // the value is 0x20007.
    return (std::uint64_t(ref.kind) << 16) | ref.number;
}

namespace {

// Stores field `field` of an entry from a token.
using FieldStore = void (*)(ModelCompileState& state, void* entry, int field, const std::string& token);

// Item entries cycle through four fields: field 0 is the option of a list item, 1 the hide judge,
// 2 the disable judge, and 3 (the default case) the third judge.
void StoreItemField(ModelCompileState&, void* e, int field, const std::string& token) {
    auto* item = static_cast<ExclusiveItem*>(e);
    switch (field) {
    case 0: {
        const OptionListItem* option = FindListItemByName(token.c_str());
        // An unknown list-item name stores option 0.
        item->option = option ? option->option : 0;
        break;
    }
    case 1: item->hideJudge.number = ResolveRuleReference(token.c_str(), kRefJudge); break;
    case 2: item->disableJudge.number = ResolveRuleReference(token.c_str(), kRefJudge); break;
    default: item->thirdJudge.number = ResolveRuleReference(token.c_str(), kRefJudge); break;
    }
}

// Field 0 names the target and field 1 its value; the cycle always stores field 0 first, which the
// "Default" case below depends on.
void StoreActionField(ModelCompileState& state, void* e, int field, const std::string& token) {
    auto* action = static_cast<ActionEntry*>(e);
    if (field == 0) {
        // Page names win over symbol names: a token naming both a page and a symbol becomes a page
        // target. Without a page table only symbols are tried.
        const PageDescriptor* page = state.pages ? FindPageByName(state.pages, token.c_str()) : nullptr;
        if (page) {
            action->targetId = page->pageId;
            action->targetKind = kActionTargetPage;
        } else if (const SymbolEntry* symbol = FindSymbolByName(token.c_str())) {
            action->targetId = std::uint16_t(symbol->settingId);
            action->targetKind = kActionTargetSetting;
        } else {
            // An unknown name leaves a setting target with id 0, so a later "Default" value
            // resolves to 0.
            action->targetId = 0;
            action->targetKind = kActionTargetSetting;
        }
        return;
    }
    // A value is tried in order as decimal digits, as the word "Default", then as a list-item
    // name; an unknown name gives 0.
    if (IsDigits(token)) {
        action->value = ParseLooseDecimal(token.c_str());
    } else if (token == "Default") {
        // "Default" takes the feature's default from the header only for a setting target with a
        // nonzero id; a page target gets 0.
        action->value = action->targetKind == kActionTargetSetting && action->targetId
                            ? FeatureDefaultFromHeader(state, action->targetId)
                            : 0;
    } else {
        const OptionListItem* option = FindListItemByName(token.c_str());
        action->value = option ? option->option : 0;
    }
}

// Transact entries alternate a Judge reference (field 0) with an Action reference (field 1).
void StoreTransactField(ModelCompileState&, void* e, int field, const std::string& token) {
    auto* transact = static_cast<TransactEntry*>(e);
    if (field == 0)
        transact->judge.number = ResolveRuleReference(token.c_str(), kRefJudge);
    else
        transact->action.number = ResolveRuleReference(token.c_str(), kRefAction);
}

// AlertAction entries hold a symbol, a Transact reference, a page and a control, in that order;
// each name that is not found stores 0.
void StoreAlertActionField(ModelCompileState& state, void* e, int field, const std::string& token) {
    auto* entry = static_cast<AlertActionEntry*>(e);
    switch (field) {
    case 0: {
        const SymbolEntry* symbol = FindSymbolByName(token.c_str());
        entry->symbol = symbol ? symbol->symbol : 0;
        break;
    }
    case 1: entry->transact.number = ResolveRuleReference(token.c_str(), kRefTransact); break;
    case 2: {
        const PageDescriptor* page = state.pages ? FindPageByName(state.pages, token.c_str()) : nullptr;
        entry->pageId = page ? page->pageId : 0;
        break;
    }
    default: {
        const ControlDescriptor* control =
            state.pages ? FindControlBySymbolName(state.pages, nullptr, token.c_str()) : nullptr;
        entry->controlId = control ? control->controlId : 0;
        break;
    }
    }
}

// Alert entries take six fields: judge, message, icon, buttons, kind and AlertAction reference.
void StoreAlertField(ModelCompileState&, void* e, int field, const std::string& token) {
    auto* alert = static_cast<AlertEntry*>(e);
    switch (field) {
    case 0: alert->judge.number = ResolveRuleReference(token.c_str(), kRefJudge); break;
    case 1: {
        const MessageEntry* message = FindMessageByName(token.c_str());
        alert->messageId = message ? message->symbol : 0;
        break;
    }
    // Icon, button and kind words go through the tables at the top of this file.
    case 2: alert->icon = std::int16_t(LookupWord(kAlertIconWords, token.c_str())); break;
    case 3: alert->buttons = std::int16_t(LookupWord(kAlertButtonWords, token.c_str())); break;
    case 4: alert->kind = std::int16_t(LookupWord(kAlertKindWords, token.c_str())); break;
    default: alert->alertAction.number = ResolveRuleReference(token.c_str(), kRefAlertAction); break;
    }
}

// Exclusive rows cycle through eight fields; the last, the default case, is the third judge.
void StoreExclusiveField(ModelCompileState&, void* e, int field, const std::string& token) {
    auto* row = static_cast<ExclusiveRow*>(e);
    switch (field) {
    case 0: {
        const SymbolEntry* symbol = FindSymbolByName(token.c_str());
        row->symbol = symbol ? std::int16_t(symbol->symbol) : 0;
        break;
    }
    case 1: row->hideJudge.number = ResolveRuleReference(token.c_str(), kRefJudge); break;
    case 2: row->disableJudge.number = ResolveRuleReference(token.c_str(), kRefJudge); break;
    case 3: row->item.number = ResolveRuleReference(token.c_str(), kRefItem); break;
    case 4: row->alert.number = ResolveRuleReference(token.c_str(), kRefAlert); break;
    case 5: row->firstTransact.number = ResolveRuleReference(token.c_str(), kRefTransact); break;
    case 6: row->secondTransact.number = ResolveRuleReference(token.c_str(), kRefTransact); break;
    default: row->thirdJudge.number = ResolveRuleReference(token.c_str(), kRefJudge); break;
    }
}

// A singly linked chain built in order: tail always points at the slot that receives the next
// entry, first on an empty chain, then the next pointer at the start of the last entry.
struct EntryChain {
    void* first = nullptr;
    void** tail = &first;
};

// Every entry record begins with its next pointer.
void FreeEntryChain(void* first) {
    // The next pointer is read before the entry is freed, since it lives inside the freed memory.
    while (first) {
        void* next = *static_cast<void**>(first);
        FreeMemory(first);
        first = next;
    }
}

// Reads the value's fields into a chain of entries. 1 when the brace that
// completes the statement was read; 0 when the value ended before it; -1 when
// memory ran out. On failure the chain is freed.
int ReadEntries(ModelCompileState& state, TokenBuffer* value, int fieldCount, std::size_t entrySize,
                FieldStore store, EntryChain& chain) {
    // Reading restarts at the start of the value, so a value already scanned elsewhere is read
    // again in full.
    value->pos = 0;
    int depth = 0;
    int field = 0;
    void* entry = nullptr;
    for (;;) {
        RuleToken t = ScanRuleToken(value);
        // A value that ends before its closing brace discards every entry built so far and leaves
        // the chain empty.
        if (t.end) {
            FreeEntryChain(chain.first);
            chain = EntryChain{};
            return 0;
        }
        if (t.code == kRuleTokenBracket && t.text == "{") {
            ++depth;
            continue;
        }
        if (t.code == kRuleTokenBracket && t.text == "}") {
            // A closing brace at depth 0 is ignored. Only the brace that brings the depth from 1
            // to 0 ends reading, and tokens after it are never read.
            if (depth > 0 && --depth == 0) return 1;
            continue;
        }
        // Tokens are stored whatever the depth, even before the first brace. A new zeroed entry
        // starts each cycle: with two fields, "{ J1 A1 J2 }" gives a full first entry and a second
        // entry holding only J2.
        if (field == 0) {
            entry = AllocZeroed(entrySize);
            if (!entry) {
                FreeEntryChain(chain.first);
                chain = EntryChain{};
                return -1;
            }
            *chain.tail = entry;
            // The zeroed entry's first word is its next pointer and is already null, so the chain
            // is always terminated.
            chain.tail = static_cast<void**>(entry);
        }
        store(state, entry, field, t.text);
        // The field index wraps at fieldCount, so the cycle decides which store case each token
        // reaches.
        field = (field + 1) % fieldCount;
    }
}

// Any kind other than the four listed selects the Alert list.
RuleRecord*& RecordList(ModelCompileState& state, int kind) {
    switch (kind) {
    case kRuleItem: return state.items;
    case kRuleAction: return state.actions;
    case kRuleTransact: return state.transacts;
    case kRuleAlertAction: return state.alertActions;
    default: return state.alerts;
    }
}

int HandleNumberedRule(ModelCompileState& state, StatementTokens& tokens, int kind, int fieldCount,
                       std::size_t entrySize, FieldStore store) {
    std::int32_t number = 0;
    // A failure to take the statement number is reported as running out of memory.
    if (!TakeRuleStatementNumber(state, kind, tokens.word1, &number)) {
        DropReason(state, "out of memory");
        return 0;
    }
    // A number of 0 is refused before any entry is allocated.
    if (number == 0) {
        DropReason(state, "rule statement without a number");
        return 0;
    }
    EntryChain chain;
    int r = ReadEntries(state, &tokens.value, fieldCount, entrySize, store, chain);
    // On either failure ReadEntries has already freed the chain, so nothing is left to release
    // here.
    if (r <= 0) {
        DropReason(state, r == 0 ? "rule value without its closing brace" : "out of memory");
        return 0;
    }
    auto* record = static_cast<RuleRecord*>(AllocZeroed(sizeof(RuleRecord)));
    if (!record) {
        // The entries would be lost without their record, so they are freed before the refusal.
        FreeEntryChain(chain.first);
        DropReason(state, "out of memory");
        return 0;
    }
    record->number = number;
    record->first = chain.first;
    *AppendPoint(&RecordList(state, kind), state.ruleTail[kind]) = record;
    return 1;
}

}  // namespace

int HandleItem(ModelCompileState& state, StatementTokens& tokens) {
    return HandleNumberedRule(state, tokens, kRuleItem, kItemFields, sizeof(ExclusiveItem), StoreItemField);
}

int HandleAction(ModelCompileState& state, StatementTokens& tokens) {
    return HandleNumberedRule(state, tokens, kRuleAction, kActionFields, sizeof(ActionEntry), StoreActionField);
}

int HandleTransact(ModelCompileState& state, StatementTokens& tokens) {
    return HandleNumberedRule(state, tokens, kRuleTransact, kTransactFields, sizeof(TransactEntry),
                              StoreTransactField);
}

int HandleAlertAction(ModelCompileState& state, StatementTokens& tokens) {
    return HandleNumberedRule(state, tokens, kRuleAlertAction, kAlertActionFields, sizeof(AlertActionEntry),
                              StoreAlertActionField);
}

int HandleAlert(ModelCompileState& state, StatementTokens& tokens) {
    return HandleNumberedRule(state, tokens, kRuleAlert, kAlertFields, sizeof(AlertEntry), StoreAlertField);
}

// Exclusive statements carry no number: their rows join one shared list directly, with no record
// around them.
int HandleExclusive(ModelCompileState& state, StatementTokens& tokens) {
    EntryChain chain;
    int r = ReadEntries(state, &tokens.value, kExclusiveFields, sizeof(ExclusiveRow), StoreExclusiveField, chain);
    if (r <= 0) {
        DropReason(state, r == 0 ? "Exclusive value without its closing brace" : "out of memory");
        return 0;
    }
    *AppendPoint(&state.exclusiveRows, state.exclusiveRowTail) = static_cast<ExclusiveRow*>(chain.first);
    return 1;
}

}  // namespace core
