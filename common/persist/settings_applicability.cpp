// Applicability tests of delivered preset files.
#include "common/persist/settings_applicability.h"

#include <cstring>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/model/lexer.h"
#include "common/persist/user_lists.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/values.h"

namespace core {

namespace {

constexpr DWORD kLineChars = 260;  // 259 characters and the terminator
// Names longer than 259 bytes are cut to that length by ParseConditionToken.
constexpr size_t kNameBytes = 260;

// Passed through the void pointer of ConditionNameTest, from CheckFileConditions to
// NameHoldsInModel.
struct ModelConditionTest {
    const FeatureNode* feature;
    PrinterContext* ctx;
};

// A name holds when the model hides the option that its keyword stands for
// on the condition feature.
int NameHoldsInModel(const char* name, void* data) {
    auto* m = static_cast<ModelConditionTest*>(data);
    const OptionListItem* item = FindListItemByName(name);
    // An unknown keyword answers -1, which EvaluateConditionLine turns into 0 even when the name
    // is negated.
    if (!item) return -1;
    return IsOptionHidden(m->feature, item->option, m->ctx) ? 1 : 0;
}

}  // namespace

// A missing path or context answers 0. Without a driver name, every file counts as enabled and the
// file is not read.
int IsFileEnabledForDriver(const WCHAR* path, PrinterContext* ctx) {
    if (!path || !ctx) return 0;
    const WCHAR* driver = GetDriverName(ctx);
    if (!driver || !driver[0]) return 1;
    return IniReadInt(TEXT("disable"), driver, 0, path) == 0 ? 1 : 0;
}

int ParseConditionToken(const char* text, char* name, size_t nameSize, int* negation, int* andOperator) {
    if (name && nameSize) name[0] = 0;
    if (negation) *negation = 0;
    if (andOperator) *andOperator = 0;
    if (!text || !name || !nameSize || !negation || !andOperator) return 0;
    size_t at = 0;
    while (IsBlankChar(text[at])) ++at;
    if (text[at] == '!') {
        *negation = 1;
        ++at;
    }
    size_t n = 0;
    while (text[at] && !IsBlankChar(text[at]) && text[at] != '|' && text[at] != '&') {
        // Characters past nameSize - 1 are still consumed, so the returned count moves past the
        // whole name.
        if (n + 1 < nameSize) name[n++] = text[at];
        ++at;
    }
    name[n] = 0;
    while (IsBlankChar(text[at])) ++at;
    if (text[at] == '|' || text[at] == '&') {
        if (text[at] == '&') *andOperator = 1;
        ++at;
    }
    // For example, " !abc & def" gives name "abc", negation 1 and andOperator 1, and answers 7,
    // the offset of the blank before "def". Text made only of blanks answers their count with an
    // empty name.
    return int(at);
}

void EvaluateConditionLine(const char* line, ConditionNameTest test, void* data, int* result) {
    if (!line || !test || !result) return;
    char name[kNameBytes];
    int andBefore = 1;  // the first name is always evaluated
    size_t at = 0;
    for (;;) {
        int negation = 0, andAfter = 0;
        const int used = ParseConditionToken(line + at, name, sizeof name, &negation, &andAfter);
        // An empty name ends the line. This happens at the end of the text, after a trailing
        // operator or at a doubled one, as in "a | | b".
        if (used == 0 || !name[0]) return;
        at += size_t(used);
        // Names are combined strictly from left to right. A name after "|" is skipped once the
        // result is 1; any other name is tested and replaces the result. For "a | b & c" with a
        // holding, b is skipped and c alone decides.
        if (!(*result == 1 && !andBefore)) {
            const int holds = test(name, data);
            if (holds < 0)
                *result = 0;  // an unknown name never holds, negated or not
            else
                *result = negation ? !holds : (holds ? 1 : 0);
        }
        andBefore = andAfter;  // names with no operator between are alternatives
        // A 0 before "&" ends the line with 0, so no name after it is tested, even one after a
        // later "|".
        if (*result == 0 && andAfter) return;
    }
}

int CheckFileConditions(const WCHAR* path, PrinterContext* ctx) {
    if (!ctx) return 0;
    const SymbolEntry* symbol = FindSymbolByName("ZKT_ConditionOption");
    if (!symbol) return 1;
    const FeatureNode* feature = GetFeatureBySymbol(int16_t(symbol->symbol), ctx);
    if (!feature) return 1;
    ModelConditionTest model{feature, ctx};
    return EvaluateConditionSection(path, NameHoldsInModel, &model);
}

int EvaluateConditionSection(const WCHAR* path, ConditionNameTest test, void* data) {
    if (!path || !test) return 0;
    int result = 1;
    // The keys read "ConditionOption<g>_<l>": the group digit sits at stemLength and the line
    // digit two places on. The zeroed array ends the 18 characters.
    WCHAR key[24] = {};
    const char* stem = "ConditionOption";
    size_t stemLength = std::strlen(stem);
    for (size_t i = 0; i < stemLength; ++i) key[i] = WCHAR(stem[i]);
    key[stemLength + 1] = TEXT('_');
    WCHAR wide[kLineChars] = {};
    char line[2 * kLineChars + 1] = {};
    for (int g = 0; g < 10 && result == 1; ++g) {
        key[stemLength] = WCHAR('0' + g);
        for (int l = 0; l < 10; ++l) {
            key[stemLength + 2] = WCHAR('0' + l);
            wide[0] = 0;
            if (IniReadString(TEXT("condition"), key, TEXT(""), wide, kLineChars, path) == 0 || !wide[0]) break;
            const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, -1, line, int(sizeof line) - 1, nullptr, nullptr);
            line[bytes > 0 ? size_t(bytes) < sizeof line ? size_t(bytes) : sizeof line - 1 : 0] = 0;
            EvaluateConditionLine(line, test, data, &result);
            // A line that holds settles its group, and the next group begins with the result 1.
            if (result == 1) break;
        }
    }
    return result;
}

int IsWatermarkOffInFile(const WCHAR* path, PrinterContext* ctx) {
    if (!ctx) return 0;
    if (uint32_t(GetSettingValue(ctx, sid::rdmFunc2SelectTintBlockUI)) == 0) return 1;
    if (!path) return 0;
    int count = 0;
    const WCHAR* ext = FindExtension(path, &count);
    // Only a three-character extension matched exactly in lower case names a section; any other
    // file answers 0.
    if (!ext || count != 3) return 0;
    const WCHAR* section = nullptr;
    if (ext[0] == TEXT('r') && ext[1] == TEXT('s') && ext[2] == TEXT('r'))
        section = GetPrinterName(ctx);
    else if (ext[0] == TEXT('r') && ext[1] == TEXT('s') && ext[2] == TEXT('d'))
        section = GetContextLanguageSection(ctx);
    if (!section) return 0;
    const WCHAR* key = ctx->settingTable ? GetSettingKeyName(ctx->settingTable, sid::rdmFuncSelectWaterMark) : nullptr;
    if (!key || !key[0]) return 0;
    return IniReadInt(section, key, 0, path) == 0 ? 1 : 0;
}

int AddPresetIfApplicable(const WCHAR*, const WCHAR* path, const WCHAR* name, const WCHAR* comment, uint32_t flags,
                          PrinterContext* ctx) {
    if (!ctx) return 0;
    // The three tests short-circuit in this order. A file that fails one of them is skipped with
    // the answer 1, not treated as an error.
    if ((flags & kAddPresetTestApplicable) &&
        (!IsFileEnabledForDriver(path, ctx) || !CheckFileConditions(path, ctx) || !IsWatermarkOffInFile(path, ctx)))
        return 1;
    const WCHAR* shown = (name && name[0]) ? name : TEXT("NoName");
    return AddPreset(ctx, path, shown, comment ? comment : TEXT(""));
}

}  // namespace core
