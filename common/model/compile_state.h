// State of one compilation of a model description, the statement-handler
// shape, the keyword table and the helpers that the statement handlers share.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/model/lexer.h"
#include "common/model/model_records.h"
#include "common/settings/setting_table.h"

namespace core {

// A statement the compiler did not take: its line and why.
struct DroppedStatement {
    std::uint32_t line;
    std::string reason;
};

// Indexes of the record lists and of the rule-name lists.
enum RuleListKind : int {
    kRuleJudge = 0,
    kRuleItem = 1,
    kRuleAction = 2,
    kRuleTransact = 3,
    kRuleAlertAction = 4,
    kRuleAlert = 5,
    kRuleKindCount = 6,
};

struct ModelCompileState {
    ModelImageHeader* header;     // zero-filled block from AllocZeroed
    char* openName;               // ZKT_ name of the open OpenUI block (no '*'), or null
    std::int16_t openSymbol;
    std::int16_t openVariant;
    std::int32_t keywordHint;     // 1 + row that handled the last table statement, 0 none

    CommandStringEntry* commandStrings;
    JudgeRecord* judges;
    RuleRecord* items;
    RuleRecord* actions;
    RuleRecord* transacts;
    RuleRecord* alertActions;
    RuleRecord* alerts;
    ExclusiveRow* exclusiveRows;

    // Page table of the module's context template, for page and control
    // names of Action and AlertAction statements; null: names resolve to 0.
    const PageTable* pages;

    // Bookkeeping for diagnostics: statements taken, statements dropped with
    // their reasons. A handler that rejects a statement may call DropReason
    // before returning 0 to say why.
    std::uint32_t statementsTaken;
    std::vector<DroppedStatement> dropped;
    // Statements taken but with a part that stored nothing (an unknown name
    // in a list, a duplicate option...).
    std::vector<DroppedStatement> notes;
    std::string pendingReason;
    std::uint32_t currentLine;

    // Where the next record of each list goes (the last record's next
    // field; null: not known yet, found from the head), so that appending
    // does not walk the list on every statement.
    FeatureNode** featureTail;
    CommandStringEntry** commandStringTail;
    JudgeRecord** judgeTail;
    RuleRecord** ruleTail[kRuleKindCount];
    ExclusiveRow** exclusiveRowTail;
    std::unordered_map<const PageOptionEntry*, PageValueRecord**> pageValueTail;

    // Indexes of the feature list and of the Judges, each holding the first
    // record of its key as a walk from the head would find it.
    std::unordered_map<std::int16_t, FeatureNode*> featureBySymbol;
    std::unordered_map<std::uint32_t, FeatureNode*> featureByVariant;  // FeatureVariantKey
    std::unordered_map<std::uint16_t, FeatureNode*> featureBySetting;
    std::unordered_map<std::int32_t, const JudgeRecord*> judgeByNumber;
    // How many feature nodes hold each option-command pair (variants share
    // their base's pair until they get their own).
    std::unordered_map<const OptionCommandPair*, std::uint32_t> pairHolders;
};

inline std::uint32_t FeatureVariantKey(std::int16_t symbol, std::int16_t variant) {
    return std::uint32_t(std::uint16_t(symbol)) << 16 | std::uint16_t(variant);
}

// The place where the next record of a list goes: after the cached tail when
// there is one, else after the last record from the head. Records appended
// behind the cache's back are stepped over, so the answer is always the end.
template <typename Record>
Record** AppendPoint(Record** head, Record**& tail) {
    Record** at = tail ? tail : head;
    while (*at) at = &(*at)->next;
    tail = at;
    return at;
}

// Every handler of the keyword table, and the option and Default handlers,
// have this shape: 1 when the statement is taken, anything else drops it. A
// handler may move the read positions of the tokens and cut words in place.
using StatementHandler = int (*)(ModelCompileState& state, StatementTokens& tokens);

struct KeywordEntry {
    const char* keyword;          // null ends the table
    StatementHandler handler;
};
inline constexpr int kKeywordCount = 23;
extern const KeywordEntry kKeywordTable[kKeywordCount + 1];

// Records why the statement being handled is refused (first reason wins).
void DropReason(ModelCompileState& state, const char* reason);
// Records a problem with a part of a statement that is still taken.
void NoteProblem(ModelCompileState& state, const std::string& text);

// ---- the compiler driver (compiler.cpp)
ModelCompileState* CreateCompileState(const WCHAR* path);
void FreeCompileState(ModelCompileState* state);
// Null when the file cannot be opened or mapped, or memory runs out.
ModelCompileState* CompileModelText(const WCHAR* path);
// Same over a text held in memory (tests, fuzzing).
ModelCompileState* CompileModelMemory(const void* bytes, std::size_t size);
// 0 taken, 3 dropped (recorded in state.dropped).
int DispatchStatement(ModelCompileState& state, StatementTokens& tokens);
// The first FileVersion value of the file into out (16 wide characters); out
// is left as it was when there is none. Always 1.
int ProbeFileVersion(const WCHAR* path, WCHAR* out);
// The same with the data file already open at its start (its first bytes are
// read from that handle; path serves a version further down).
int ProbeOpenFileVersion(HANDLE file, const WCHAR* path, WCHAR* out);
// Same over a text held in memory.
int ProbeFileVersionInMemory(const void* bytes, std::size_t size, WCHAR* out);
// The data file of the printer's driver (DRIVER_INFO_2W pDataFile) in a new
// block (FreeMemory), or null.
WCHAR* GetDataFileName(HANDLE printer);

// Process-wide rule-name lists (Judge, Item, Action, Transact, AlertAction,
// Alert), emptied when a compilation starts and freed when it ends. Callers
// serialise compilations.
RuleName*& RuleNameList(int kind);
// Registers name for number (kind: RuleListKind); false when memory runs out.
bool RegisterRuleName(int kind, const char* name, std::int32_t number);
// Number registered for name, or 0.
std::int32_t FindRuleName(int kind, const char* name);
void FreeRuleNames();

// Frees helpers, usable by every handler for records they replace.
void FreeCommandBlock(CommandBlock* block);
void FreeDeviceFontArray(DeviceFontEntry** entries, std::uint32_t count);

// ---- shared feature helpers (features.cpp)
// First node of the feature list with that symbol (the base feature).
FeatureNode* FindBaseFeature(ModelCompileState& state, std::int16_t symbol);
// First node of the feature list with that symbol and variant.
FeatureNode* FindFeatureVariant(ModelCompileState& state, std::int16_t symbol, std::int16_t variant);
// Appends a new node at the end of the feature list and enters it in the
// indexes; false (nothing changed) when memory runs out.
bool AppendFeatureNode(ModelCompileState& state, FeatureNode* node);
// Base node of the open block, or null when no block is open.
FeatureNode* OpenBaseFeature(ModelCompileState& state);
// Entry of a list feature with that option value, or null (also for a
// feature that is not of a list type).
OptionEntry* FindOptionEntry(FeatureNode* node, std::uint16_t option);
// True when the feature's type without attribute bits is exactly shape.
bool HasShape(const FeatureNode* node, std::uint16_t shape);
// The feature's default as seen so far (option value inside its block, index
// after CloseUI), read through the header's direct index or the feature list;
// 0 when no feature carries the setting.
std::int32_t FeatureDefaultFromHeader(ModelCompileState& state, std::uint16_t settingId);

// ---- statement handlers
// Header statements (compiler.cpp).
int HandleFileVersion(ModelCompileState& state, StatementTokens& tokens);
int HandleUIResDLLName(ModelCompileState& state, StatementTokens& tokens);
int HandleExcDepDLLName(ModelCompileState& state, StatementTokens& tokens);
// Features, options and values (features.cpp).
int HandleOpenUI(ModelCompileState& state, StatementTokens& tokens);
int HandleCloseUI(ModelCompileState& state, StatementTokens& tokens);
int HandleOptionStatement(ModelCompileState& state, StatementTokens& tokens);
int HandleDefault(ModelCompileState& state, StatementTokens& tokens);
int HandleNumericValue(ModelCompileState& state, StatementTokens& tokens);
int HandleStringValue(ModelCompileState& state, StatementTokens& tokens);
int HandlePageValue(ModelCompileState& state, StatementTokens& tokens);
int HandlePageMMValue(ModelCompileState& state, StatementTokens& tokens);
int HandleSlotPaper(ModelCompileState& state, StatementTokens& tokens);
int HandleOptionCommand(ModelCompileState& state, StatementTokens& tokens);
// Command groups and command strings.
int HandleCommandGroup(ModelCompileState& state, StatementTokens& tokens);
int HandleCommandString(ModelCompileState& state, StatementTokens& tokens);
// Device fonts, font cartridges, TrueType substitution.
int HandleDeviceFonts(ModelCompileState& state, StatementTokens& tokens);
int HandleFontCartridge(ModelCompileState& state, StatementTokens& tokens);
int HandleTTFS(ModelCompileState& state, StatementTokens& tokens);
// Judge and rule statements.
int HandleJudge(ModelCompileState& state, StatementTokens& tokens);
int HandleItem(ModelCompileState& state, StatementTokens& tokens);
int HandleAction(ModelCompileState& state, StatementTokens& tokens);
int HandleTransact(ModelCompileState& state, StatementTokens& tokens);
int HandleAlertAction(ModelCompileState& state, StatementTokens& tokens);
int HandleAlert(ModelCompileState& state, StatementTokens& tokens);
int HandleExclusive(ModelCompileState& state, StatementTokens& tokens);

}  // namespace core
