// The fuzzing entry of the model-description lexer and compiler, shared by
// the libFuzzer target (fuzz/model_fuzzer.cpp) and the replay test that runs
// the corpus in the ordinary build. It lexes the bytes statement by statement
// and exercises the value readers on every token, compiles them once, checks
// the invariants that every compiled model must keep, and lays the result out
// as an image that must pass the validator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>

#include "common/context/context.h"
#include "common/model/commands.h"
#include "common/model/compile_state.h"
#include "common/model/image.h"
#include "common/model/judge.h"

namespace vdlxfuzz {

using namespace core;

inline void ExerciseValueReaders(TokenBuffer* b) {
    char term = 0;
    b->pos = 0;
    while (NextWord(b, &term)) {
    }
    b->pos = 0;
    for (int i = 0; i < 64 && b->pos < b->length; ++i) NextInteger(b, &term);
    b->pos = 0;
    for (;;) {
        std::uint32_t decoded = 0;
        char* text = TakeQuotedString(b, &term, &decoded);
        if (!text) break;
        FreeMemory(text);
    }
    b->pos = 0;
    if (WCHAR* wide = TakeQuotedWideString(b, &term)) FreeMemory(wide);
    b->pos = 0;
    for (RuleToken t = ScanRuleToken(b); !t.end; t = ScanRuleToken(b)) {
    }
}

inline void LexOnly(const std::uint8_t* data, std::size_t size) {
    ModelTextReader* reader = OpenModelTextReaderOnMemory(data, size);
    if (!reader) return;
    if (StatementTokens* tokens = CreateStatementTokens()) {
        for (;;) {
            int rc = ReadStatement(tokens, reader);
            if (rc == kLexEndOfText || rc == kLexOutOfMemory) break;
            if (rc != kLexStatement) continue;
            ParseLooseDecimal(tokens->word1.text);
            ParseRuleReference(tokens->word1.text);
            ExerciseValueReaders(&tokens->value);
            ExerciseValueReaders(&tokens->word2);
        }
        FreeStatementTokens(tokens);
    }
    CloseModelTextReader(reader);
}

inline int BlockDepth(const CommandBlock* block, int depth);

inline int ListDepth(const CommandNode* node, int depth) {
    int deepest = depth;
    for (; node; node = node->next) {
        if (node->kind < kNodeOptionCommand || node->kind > kNodeDeviceFont) return 1 << 20;
        if (node->kind == kNodeConditional) {
            int d = BlockDepth(reinterpret_cast<const CommandNodeBlock*>(node)->block, depth + 1);
            if (d > deepest) deepest = d;
        }
    }
    return deepest;
}

inline int BlockDepth(const CommandBlock* block, int depth) {
    if (!block || depth > kMaxCommandNesting + 1) return depth;
    int a = ListDepth(block->thenList, depth);
    int b = ListDepth(block->elseList, depth);
    return a > b ? a : b;
}

// Null when the compiled state keeps every invariant, else what it broke.
inline const char* CheckInvariants(const ModelCompileState* s) {
    const ModelImageHeader* h = s->header;
    for (int kind = 0; kind < kRuleKindCount; ++kind)
        if (RuleNameList(kind)) return "rule names left after the compile";
    for (const JudgeRecord* j = s->judges; j; j = j->next) {
        std::size_t cells = std::size_t(j->byteSize) / sizeof(ConditionCell);
        if (j->number == 0) return "Judge numbered 0";
        if (cells == 0 || cells > kMaxJudgeCells) return "Judge size out of bounds";
        if (!ValidateCondition(j->cells, cells)) return "stored Judge fails the check";
    }
    for (int which = 0; which < 2; ++which) {
        auto** fonts = static_cast<DeviceFontEntry**>(h->slot[which == 0 ? kSlotDeviceFonts : kSlotFontCartridge]);
        std::uint32_t count = HeaderFontCount(h, which);
        if (count && !fonts) return "font count without a table";
        for (std::uint32_t i = 0; i < count; ++i)
            if (!fonts[i] || !fonts[i]->name) return "font count beyond the readable entries";
    }
    for (int slot = 1; slot <= 2028; ++slot) {
        auto* node = static_cast<const FeatureNode*>(h->slot[slot]);
        if (node && FeatureSlotOf(node->settingId) != slot) return "feature in a foreign slot";
    }
    for (const FeatureNode* f = HeaderFeatureList(h); f; f = f->next) {
        if (!IsListType(f->type) || !f->optionData) continue;
        std::set<std::uint16_t> seen;
        int count = 0;
        for (auto* e = static_cast<const OptionEntry*>(f->optionData); e; e = e->next, ++count)
            if (!seen.insert(e->option).second) return "option value twice in one list";
        if (!s->openName && (f->type & 1) && f->variant == 0 && f->defaultValue != 0 &&
            (f->defaultValue < 0 || f->defaultValue >= count))
            return "default index outside the option list";
        if (TypeShape(f->type) == kTypeFontTbl)
            for (auto* e = static_cast<const OptionEntry*>(f->optionData); e; e = e->next) {
                auto* t = reinterpret_cast<const FontTblOptionEntry*>(e);
                for (int i = 0; i < t->pairCount; ++i)
                    if (!t->faceNames[i] || !t->substituteNames[i]) return "font table pair missing";
            }
    }
    for (int slot = kSlotJobStart; slot <= kSlotPageEnd; ++slot)
        if (BlockDepth(static_cast<const CommandBlock*>(h->slot[slot]), 0) > kMaxCommandNesting + 1)
            return "command blocks nested beyond the bound";
    return nullptr;
}

// Lays the compiled state out as an image (the writer takes and frees the
// state), then checks the property every compile relies on: an image our
// writer produces stays within its computed size, passes the validator and
// relocates. Null when it holds, else what broke.
inline const char* LayOutAndValidate(ModelCompileState* state) {
    const std::uint64_t size = ComputeImageSize(*state);
    BYTE* block = size ? AllocImageBlock(size) : nullptr;
    if (!block) {  // beyond the image size limit: the loader refuses it the same way
        FreeCompileState(state);
        return nullptr;
    }
    const std::uint64_t end = SerializeModelImage(block, size, state);
    const char* problem = nullptr;
    if (end == 0 || end > size)
        problem = "the image does not fit the size computed for it";
    else if (!ValidateModelImage(block, size))
        problem = "an image of the writer fails the validator";
    else if (!RelocateModelImage(block, size))
        problem = "an image of the writer does not relocate";
    FreeMemory(block);
    return problem;
}

// Runs one input: lexes it, compiles it once, checks the compiled state and
// its image. Null when all is well, else the broken invariant.
inline const char* FuzzModelText(const std::uint8_t* data, std::size_t size) {
    LexOnly(data, size);
    ModelCompileState* state = CompileModelMemory(data, size);
    if (!state) return nullptr;
    if (const char* problem = CheckInvariants(state)) {
        FreeCompileState(state);
        return problem;
    }
    return LayOutAndValidate(state);
}

}  // namespace vdlxfuzz
