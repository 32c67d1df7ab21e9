// The fuzzing entry of the cache-file loader, shared by the libFuzzer target
// (fuzz/cache_fuzzer.cpp) and the replay test that runs the corpus in the
// ordinary build. The bytes go through what the loader does with a cache
// file's contents: the size limits and the stored-length and FileVersion
// checks of the read, then validation and relocation of a padded block. When
// the block is taken, the image is walked the way its consumers walk it
// (feature list and direct slots, option data of every shape, rule rows and
// their chains, conditions through the evaluator on a bare context, command
// groups, font tables, library names), so that a block the validator should
// have refused reads outside its records under AddressSanitizer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/context/context.h"
#include "common/model/image.h"
#include "common/model/loaded.h"
#include "common/model/model_records.h"
#include "common/rules/evaluator.h"

namespace vdlxfuzz {

using namespace core;

// Verdicts of one input (what the loader would do with it).
enum class CacheVerdict {
    TooShortOrLong,  // the read refuses the size
    BadHeader,       // stored length or FileVersion refused by the read
    Refused,         // the validator refuses the block: "no cache"
    Taken,           // relocated and walked
};

// Result of one input. The default verdict is TooShortOrLong, so the early size returns need not
// set it.
struct CacheRun {
    CacheVerdict verdict = CacheVerdict::TooShortOrLong;
    const char* problem = nullptr;  // a broken invariant, else null
    std::uint64_t sink = 0;         // folds every byte read, so no read is optimised away
};

// A context without settings: option 0 queries and the evaluator work on it;
// a condition that reads a setting ends with 0 at that cell.
struct BareContext {
    // Stays null when allocation fails. Callers check both ctx and its work area before using it.
    PrinterContext* ctx = nullptr;
    // Only the work area, model image and evaluation stack are set on the zeroed context. The
    // stack is allocated only when the work area was.
    explicit BareContext(ModelDescriptionImage* image) {
        ctx = static_cast<PrinterContext*>(AllocZeroed(sizeof(PrinterContext)));
        if (!ctx) return;
        ctx->workArea = static_cast<ContextWorkArea*>(AllocZeroed(sizeof(ContextWorkArea)));
        ctx->modelImage = image;
        if (ctx->workArea) AllocEvalStack(ctx);
    }
    ~BareContext() {
        if (!ctx) return;
        FreeEvalStack(ctx);
        FreeMemory(ctx->workArea);
        FreeMemory(ctx);
    }
    // Not copyable because the destructor frees ctx; a copy would free it twice.
    BareContext(const BareContext&) = delete;
    BareContext& operator=(const BareContext&) = delete;
};

// Walks a relocated image as its consumers do. Every reference is checked with Inside before it is
// read, each byte read is folded into sum_, and the first broken invariant is kept.
class ImageWalker {
public:
    // lo_ to hi_ is the block's address range, and the header sits at the block's start.
    ImageWalker(const ModelDescriptionImage* image, const BYTE* lo, std::uint64_t length, PrinterContext* ctx)
        : h_(&image->header), lo_(reinterpret_cast<std::uintptr_t>(lo)), hi_(lo_ + length), ctx_(ctx) {}

    // All five walks run even after a problem. Problem keeps only the first one, so later walks
    // cannot overwrite it.
    const char* Walk(std::uint64_t* sink) {
        Features();
        Slots();
        Rows();
        CommandGroups();
        Fonts();
        // Both library-name slots are read as wide text.
        for (int s : {kSlotUIResDLLName, kSlotExcDepDLLName}) WideText(static_cast<const WCHAR*>(h_->slot[s]));
        *sink += sum_;
        return problem_;
    }

private:
    const ModelImageHeader* h_;
    std::uintptr_t lo_, hi_;
    PrinterContext* ctx_;
    const char* problem_ = nullptr;
    std::uint64_t sum_ = 0;
    // A walk over a chain longer than the block has words is a loop.
    std::uint64_t Bound() const { return (hi_ - lo_) / 8 + 1; }

    // Only the first problem is kept.
    void Problem(const char* what) {
        if (!problem_) problem_ = what;
    }
    // Every reference a consumer follows lands inside the block, behind the header.
    bool Inside(const void* p, std::size_t size) {
        // A reference must fall in [lo+header size, hi-size], so one into the header also counts
        // as leaving the block.
        const auto a = reinterpret_cast<std::uintptr_t>(p);
        if (a < lo_ + kImageHeaderSize || a + size > hi_) {
            Problem("a reference leaves the block");
            return false;
        }
        return true;
    }
    void Touch(const void* p, std::size_t size) {
        const BYTE* b = static_cast<const BYTE*>(p);
        // Polynomial fold with factor 31, so every byte touched changes the sum.
        for (std::size_t i = 0; i < size; ++i) sum_ = sum_ * 31 + b[i];
    }
    // Returns the bytes the text takes including its terminator, or 0 when the pointer is null or
    // outside. For example, "AB" gives 3.
    std::size_t Text(const char* t) {
        if (!t || !Inside(t, 1)) return 0;
        const std::size_t n = std::strlen(t);
        if (!Inside(t, n + 1)) return 0;
        Touch(t, n);
        return n + 1;
    }
    // Same as Text in 2-byte units, touching the characters without the terminator.
    void WideText(const WCHAR* t) {
        if (!t || !Inside(t, 2)) return;
        std::size_t n = 0;
        while (t[n]) ++n;
        if (Inside(t, 2 * (n + 1))) Touch(t, 2 * n);
    }
    // Tracks the evaluator's stack depth over the cells up to the end operator. Pushes add one,
    // and operators 1-4 and 6-9 take one. For example, push, push, operator 1, end peaks at 2.
    // Cells that run out of the block end the walk without an evaluation.
    void Cells(const void* p) {
        if (!p || !Inside(p, 4)) return;
        auto* c = static_cast<const ConditionCell*>(p);
        int depth = 0;
        for (std::uint64_t i = 0;; ++i) {
            if (!Inside(c + i, 4)) return;
            Touch(c + i, 4);
            if (c[i].op == kCellPushSetting || c[i].op == kCellPushConstant) ++depth;
            else if (c[i].op == kCellOperator && c[i].operand == kOpEnd) break;
            else if (c[i].op == kCellOperator && c[i].operand >= 1 && c[i].operand <= 4) --depth;
            else if (c[i].op == kCellOperator && c[i].operand >= 6 && c[i].operand <= 9) --depth;
            // Flags the overflow but keeps walking to the end cell.
            if (depth > kEvalStackEntries) Problem("a condition deeper than the evaluator's stack");
        }
        // The evaluator must leave the stack top where it found it.
        const int top = EvalStackTop(ctx_);
        sum_ += std::uint32_t(EvaluateCondition(c, ctx_));
        if (EvalStackTop(ctx_) != top) Problem("the evaluator left the stack moved");
    }
    template <typename Entry, typename Per>
    void Chain(const void* first, Per per) {
        std::uint64_t n = 0;
        for (auto* e = static_cast<const Entry*>(first); e; e = e->next) {
            if (!Inside(e, sizeof(Entry)) || ++n > Bound()) return Problem("a chain without end");
            Touch(e, sizeof(Entry));
            per(e);
        }
    }
    // Each transact entry has a judge condition and a chain of actions; the actions are only
    // touched.
    void Transacts(const void* first) {
        Chain<TransactEntry>(first, [&](const TransactEntry* t) {
            Cells(t->judge.target);
            Chain<ActionEntry>(t->action.target, [](const ActionEntry*) {});
        });
    }

    // Entry size comes from the feature type, and the type's shape decides which extra data each
    // entry carries.
    void OptionList(const FeatureNode* f) {
        const std::uint16_t shape = TypeShape(f->type);
        const std::size_t size = OptionEntrySize(f->type);
        std::uint64_t n = 0;
        for (auto* e = static_cast<const OptionEntry*>(f->optionData); e; e = e->next) {
            if (!Inside(e, size) || ++n > Bound()) return Problem("an option list without end");
            Touch(e, size);
            Text(e->command);
            if (shape == kTypePickPage) {
                Chain<PageValueRecord>(reinterpret_cast<const PageOptionEntry*>(e)->pageValues,
                                       [](const PageValueRecord*) {});
            } else if (shape == kTypePickSlot) {
                auto* s = reinterpret_cast<const SlotOptionEntry*>(e);
                // A negative count is flagged, since it would turn into a huge size below.
                if (s->paperCount < 0) return Problem("a negative paper count");
                if (s->paperCount > 0 && Inside(s->papers, 2 * std::size_t(s->paperCount)))
                    Touch(s->papers, 2 * std::size_t(s->paperCount));
            } else if (shape == kTypeFontTbl) {
                auto* t = reinterpret_cast<const FontTblOptionEntry*>(e);
                if (t->pairCount < 0) return Problem("a negative pair count");
                if (t->pairCount > 0) {
                    // Face and substitute names are arrays of 8-byte pointers, one per pair.
                    if (!Inside(t->faceNames, 8 * std::size_t(t->pairCount)) ||
                        !Inside(t->substituteNames, 8 * std::size_t(t->pairCount)))
                        return;
                    for (int i = 0; i < t->pairCount; ++i) {
                        Text(t->faceNames[i]);
                        Text(t->substituteNames[i]);
                    }
                }
            }
            // Hidden and disabled are queried for every option on the bare context.
            sum_ += std::uint32_t(IsOptionHidden(f, e->option, ctx_));
            sum_ += std::uint32_t(IsOptionDisabled(f, e->option, ctx_));
        }
    }

    // Walks the header's feature list. The rule row is only range-checked here; its contents are
    // walked in Rows.
    void Features() {
        std::uint64_t n = 0;
        for (const FeatureNode* f = HeaderFeatureList(h_); f; f = f->next) {
            if (!Inside(f, sizeof(FeatureNode)) || ++n > Bound()) return Problem("a feature list without end");
            Touch(f, sizeof(FeatureNode));
            if (f->commandPair && Inside(f->commandPair, sizeof(OptionCommandPair))) {
                Text(f->commandPair->first);
                Text(f->commandPair->second);
            }
            if (f->ruleRow && !Inside(f->ruleRow, sizeof(ExclusiveRow))) return;
            const std::uint16_t shape = TypeShape(f->type);
            if (f->optionData) {
                if (shape == kTypeBoolean) {
                    auto* b = static_cast<const BooleanValueBlock*>(f->optionData);
                    if (!Inside(b, sizeof *b)) return;
                    Touch(b, sizeof *b);
                    Text(b->onCommand);
                    Text(b->offCommand);
                } else if (shape == kTypeNumeric || shape == kTypeString) {
                    // A numeric feature's data is 24 bytes, and a string feature's is 8.
                    const std::size_t size = shape == kTypeNumeric ? 24 : 8;
                    if (Inside(f->optionData, size)) Touch(f->optionData, size);
                } else if (IsListType(f->type)) {
                    OptionList(f);
                } else {
                    // A feature whose shape is none of these may carry no option data.
                    Problem("option data on a type that has none");
                }
            }
            // The accessors of the core, as the settings code calls them.
            sum_ += std::uint32_t(FeatureNodeDefault(f));
            // Pointer results are folded by their low byte only.
            sum_ += std::uint32_t(GetFeatureOptionCount(f->settingId, ctx_));
            std::int16_t index = 0;
            sum_ += reinterpret_cast<std::uintptr_t>(GetFeatureData(f->settingId, ctx_, &index)) & 0xFF;
            sum_ += reinterpret_cast<std::uintptr_t>(FindFeatureBySymbol(f->symbol, ctx_)) & 0xFF;
            sum_ += std::uint32_t(IsOptionHidden(f, 0, ctx_)) + std::uint32_t(IsOptionDisabled(f, 0, ctx_));
            sum_ += GetActiveAlert(f, ctx_);
            // The feature walk stops after the first problem.
            if (problem_) return;
        }
    }

    // Each filled direct slot from 1 to 2028 must hold a feature whose setting maps to that slot,
    // and it must be what FindFeature returns.
    void Slots() {
        for (int slot = 1; slot <= 2028; ++slot) {
            auto* f = static_cast<const FeatureNode*>(h_->slot[slot]);
            if (!f) continue;
            if (!Inside(f, sizeof(FeatureNode))) return;
            if (FeatureSlotOf(f->settingId) != slot) return Problem("a feature in a foreign slot");
            if (FindFeature(f->settingId, ctx_) != f) return Problem("the direct slot is not what FindFeature answers");
        }
    }

    void Rows() {
        std::uint64_t n = 0;
        for (auto* r = static_cast<const ExclusiveRow*>(h_->slot[kSlotFirstExclusiveRow]); r; r = r->next) {
            if (!Inside(r, sizeof(ExclusiveRow)) || ++n > Bound()) return Problem("a row list without end");
            Touch(r, sizeof(ExclusiveRow));
            Cells(r->hideJudge.target);
            Cells(r->disableJudge.target);
            Cells(r->thirdJudge.target);
            Chain<ExclusiveItem>(r->item.target, [&](const ExclusiveItem* it) {
                Cells(it->hideJudge.target);
                Cells(it->disableJudge.target);
                Cells(it->thirdJudge.target);
                // Each item of a row must be found again through its row by its option.
                if (FindExclusiveItem(r, std::int16_t(it->option)) == nullptr) Problem("an Item its row does not find");
            });
            Chain<AlertEntry>(r->alert.target, [&](const AlertEntry* a) {
                Cells(a->judge.target);
                Chain<AlertActionEntry>(a->alertAction.target,
                                        [&](const AlertActionEntry* aa) { Transacts(aa->transact.target); });
            });
            if (const AlertEntry* active = FindActiveAlert(static_cast<const AlertEntry*>(r->alert.target), ctx_))
                sum_ += active->messageId;
            Transacts(r->firstTransact.target);
            Transacts(r->secondTransact.target);
            // The row must be reachable by its symbol.
            if (FindExclusiveRow(r->symbol, ctx_) == nullptr) Problem("a row FindExclusiveRow does not find");
            if (problem_) return;
        }
    }

    void CommandGroups() {
        // An explicit stack, as nested blocks may be deep.
        std::vector<const CommandBlock*> pending;
        // Command blocks start from each filled slot from job start to page end.
        for (int slot = kSlotJobStart; slot <= kSlotPageEnd; ++slot)
            if (h_->slot[slot]) pending.push_back(static_cast<const CommandBlock*>(h_->slot[slot]));
        // One count over all blocks, so a cycle through conditional nodes also ends at Bound().
        std::uint64_t visited = 0;
        while (!pending.empty() && !problem_) {
            const CommandBlock* b = pending.back();
            pending.pop_back();
            if (!Inside(b, sizeof(CommandBlock)) || ++visited > Bound()) return Problem("command blocks without end");
            Touch(b, sizeof(CommandBlock));
            const void* condition;
            // The block's condition is the pointer in its first 8 bytes, copied out with memcpy.
            std::memcpy(&condition, b, 8);
            Cells(condition);
            for (const CommandNode* list : {b->thenList, b->elseList}) {
                std::uint64_t n = 0;
                for (const CommandNode* node = list; node; node = node->next) {
                    if (!Inside(node, sizeof(CommandNode)) || ++n > Bound()) return Problem("a command list without end");
                    // Each node kind has its own size; 0 marks an unknown kind.
                    const std::size_t size = CommandNodeSize(node->kind);
                    if (size == 0) return Problem("a command node of unknown kind");
                    if (!Inside(node, size)) return;
                    Touch(node, size);
                    if (node->kind == kNodeOptionCommand) {
                        auto* o = reinterpret_cast<const CommandNodeOption*>(node);
                        sum_ += reinterpret_cast<std::uintptr_t>(FindFeatureBySymbol(o->symbol, ctx_)) & 0xFF;
                    } else if (node->kind == kNodeCommandString) {
                        auto* s = reinterpret_cast<const CommandNodeString*>(node);
                        // The stored length must equal what Text counts, terminator included. For
                        // example, "AB" must store 3.
                        if (s->text && Text(s->text) != s->numberOrLength)
                            return Problem("a command text whose length is not stored");
                    } else if (node->kind == kNodeConditional) {
                        auto* c = reinterpret_cast<const CommandNodeBlock*>(node);
                        // A nested block is pushed and walked later with the same bound.
                        if (c->block) pending.push_back(c->block);
                    }
                }
            }
        }
    }

    // Table 0 holds device fonts and table 1 cartridge fonts. Each is an array of 8-byte entry
    // pointers sized by the header's count.
    void Fonts() {
        for (int which = 0; which < 2; ++which) {
            auto* table = static_cast<DeviceFontEntry* const*>(h_->slot[which ? kSlotFontCartridge : kSlotDeviceFonts]);
            const std::uint32_t count = HeaderFontCount(h_, which);
            if (count == 0) continue;
            if (!table) return Problem("a font count without a table");
            if (!Inside(table, 8 * std::size_t(count))) return;
            for (std::uint32_t i = 0; i < count; ++i) {
                const DeviceFontEntry* e = table[i];
                if (!e) return Problem("an empty entry within the font count");
                if (!Inside(e, sizeof *e)) return;
                Touch(e, sizeof *e);
                Text(e->name);
            }
        }
    }
};

// The FileVersion of a header read from outside ends inside its field.
inline bool FileVersionEnds(const BYTE* block) {
    // Scans up to kFileVersionMaxStored+1 16-bit units from the block's start. Each unit is read
    // with memcpy, so alignment does not matter.
    for (int i = 0; i <= kFileVersionMaxStored; ++i) {
        std::uint16_t c;
        std::memcpy(&c, block + 2 * i, 2);
        if (c == 0) return true;
    }
    return false;
}

// Runs one input as the contents of a cache file.
inline CacheRun FuzzCacheBytes(const std::uint8_t* data, std::size_t size) {
    CacheRun run;
    const std::uint64_t length = size;
    // The length must be strictly above the header size and below the maximum image length.
    if (length <= kImageHeaderSize || length >= kImageMaxLength) return run;
    BYTE* block = AllocImageBlock(length);
    if (!block) return run;
    std::memcpy(block, data, size);
    std::uint32_t stored;
    // The 32-bit stored length at offset 32 must equal the input length.
    std::memcpy(&stored, block + 32, 4);
    if (stored != length || !FileVersionEnds(block)) {
        run.verdict = CacheVerdict::BadHeader;
        FreeMemory(block);
        return run;
    }
    // Both the validator and relocation run, and they must agree on whether the block is taken.
    const bool valid = ValidateModelImage(block, length);
    ModelDescriptionImage* image = RelocateModelImage(block, length);
    if (valid != (image != nullptr)) run.problem = "validation and relocation disagree";
    if (!image) {
        run.verdict = CacheVerdict::Refused;
        // Relocation must not change a block it refuses.
        if (!run.problem && std::memcmp(block, data, size) != 0) run.problem = "a refused block was changed";
        FreeMemory(block);
        return run;
    }
    run.verdict = CacheVerdict::Taken;
    {
        // Scoped so the context is destroyed before the block it points into is freed.
        BareContext bare(image);
        // An allocation failure leaves the verdict Taken with no problem.
        if (!bare.ctx || !bare.ctx->workArea) {
            FreeMemory(block);
            return run;
        }
        ImageWalker walker(image, block, length, bare.ctx);
        if (const char* p = walker.Walk(&run.sink); p && !run.problem) run.problem = p;
    }
    FreeMemory(block);
    return run;
}

}  // namespace vdlxfuzz
