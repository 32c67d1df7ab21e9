// Test support of the model image tests: a canonical text of everything a
// relocated image answers (features in list order with their options and
// blocks, direct slots, rule rows with their conditions and chains, command
// groups, fonts, library names), free of addresses, so two images can be
// compared for equal answers; and helpers to compile text into a block.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/model/compile_state.h"
#include "common/model/image.h"
#include "tests/support/machine_fixture.h"

namespace imagetest {

// A file that cannot be opened gives an empty string.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string SampleText() { return ReadFile(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"); }

// An unrelocated image of the text: the block (kImageGuardBytes of zeros
// behind it) and its length; the end position of the serialiser in *end.
struct Block {
    std::vector<BYTE> bytes;
    std::uint64_t length = 0;
    std::uint64_t end = 0;
    BYTE* data() { return bytes.data(); }
};

inline Block Serialize(const std::string& text) {
    Block b;
    core::ModelCompileState* s = core::CompileModelMemory(text.data(), text.size());
    // A text that fails to compile gives an empty block of length 0. Otherwise the buffer is
    // zeroed before serialising, including the guard bytes past length.
    if (!s) return b;
    b.length = core::ComputeImageSize(*s);
    b.bytes.assign(b.length + core::kImageGuardBytes, 0);
    b.end = core::SerializeModelImage(b.bytes.data(), b.length, s);
    return b;
}

// Quoted text, or null for a null pointer, so an absent string prints differently from an empty
// one.
inline std::string Text(const char* s) { return s ? std::string("\"") + s + "\"" : "null"; }

inline std::string Cells(const void* p) {
    if (!p) return "-";
    std::string out;
    // Cells are read up to and including the pair (3,10); nothing else bounds the loop, so every
    // condition list must end in it. A one-cell list prints "(1,5)(3,10)".
    for (auto* c = static_cast<const core::ConditionCell*>(p);; ++c) {
        out.append("(").append(std::to_string(c->op)).append(",").append(std::to_string(c->operand)).append(")");
        if (c->op == 3 && c->operand == 10) break;
    }
    return out;
}

inline std::string Hex(const void* p, std::size_t n) {
    // Lowercase, two digits per byte: 0xAB gives "ab".
    static const char* d = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        const BYTE b = static_cast<const BYTE*>(p)[i];
        out += d[b >> 4];
        out += d[b & 15];
    }
    return out;
}

inline void DumpBlock(std::ostringstream& o, const core::CommandBlock* b, int depth) {
    if (!b) {
        o << "none";
        return;
    }
    const void* condition;
    // The condition pointer is read from the block's first 8 bytes through memcpy, not through a
    // named field.
    std::memcpy(&condition, b, 8);
    o << "{if " << Cells(condition);
    for (int list = 0; list < 2; ++list) {
        o << (list ? " else" : " then");
        // Both lists print in order as [k kind ...]: kind 1 as symbol/variant, kind 2 as number or
        // length with its text, and kind 3 as the nested block. Any other kind shows only its
        // number.
        for (auto* n = list ? b->elseList : b->thenList; n; n = n->next) {
            o << " [k" << n->kind;
            if (n->kind == 1) {
                auto* x = reinterpret_cast<const core::CommandNodeOption*>(n);
                o << " " << x->symbol << "/" << x->variant;
            } else if (n->kind == 2) {
                auto* x = reinterpret_cast<const core::CommandNodeString*>(n);
                o << " " << x->numberOrLength << Text(x->text);
            } else if (n->kind == 3) {
                o << " ";
                DumpBlock(o, reinterpret_cast<const core::CommandNodeBlock*>(n)->block, depth + 1);
            }
            o << "]";
        }
    }
    o << "}";
}

// Canonical answers of a relocated image.
inline std::string Dump(const core::ModelDescriptionImage* image) {
    using namespace core;
    std::ostringstream o;
    const ModelImageHeader& h = image->header;
    std::u16string version(h.fileVersion);
    // The length comes first, then the characters, each narrowed to one byte: u"1.00" prints as
    // "version 4:1.00".
    o << "version " << version.size() << ":" << std::string(version.begin(), version.end()) << "\n";
    // Rows and feature nodes are named by their position in their lists, not by address, so images
    // at different addresses dump alike. map::at throws for a pointer outside its list, which
    // fails the test instead of printing a wrong index.
    std::map<const void*, int> rowIndex, nodeIndex;
    int i = 0;
    for (auto* r = static_cast<const ExclusiveRow*>(h.slot[kSlotFirstExclusiveRow]); r; r = r->next) rowIndex[r] = i++;
    i = 0;
    for (const FeatureNode* n = HeaderFeatureList(&h); n; n = n->next) nodeIndex[n] = i++;
    for (const FeatureNode* n = HeaderFeatureList(&h); n; n = n->next) {
        o << "node " << n->symbol << "/" << n->variant << " id " << n->settingId << " type " << n->type << " def "
          << n->defaultValue << " row " << (n->ruleRow ? rowIndex.at(n->ruleRow) : -1);
        if (n->commandPair) o << " pair " << Text(n->commandPair->first) << Text(n->commandPair->second);
        // The type's shape decides how optionData is read: boolean as a value block, numeric as 24
        // raw bytes, string as 8 raw bytes, and any other shape as a linked list of option
        // entries.
        const std::uint16_t shape = TypeShape(n->type);
        if (!n->optionData) {
            o << " nodata";
        } else if (shape == kTypeBoolean) {
            auto* b = static_cast<const BooleanValueBlock*>(n->optionData);
            o << " bool " << b->defaultValue << Text(b->onCommand) << Text(b->offCommand);
        } else if (shape == kTypeNumeric) {
            o << " num " << Hex(n->optionData, 24);
        } else if (shape == kTypeString) {
            o << " str " << Hex(n->optionData, 8);
        } else {
            for (auto* e = static_cast<const OptionEntry*>(n->optionData); e; e = e->next) {
                o << "\n  opt " << e->option << Text(e->command);
                // Page, slot and font-table options are read by casting the same entry to the
                // larger type that carries their extra fields.
                if (shape == kTypePickPage) {
                    auto* p = reinterpret_cast<const PageOptionEntry*>(e);
                    o << " mm " << p->paperWidth << "x" << p->paperLength;
                    // Each page value dumps 32 bytes, starting at resolution.
                    for (auto* v = p->pageValues; v; v = v->next) o << " pv " << Hex(&v->resolution, 32);
                } else if (shape == kTypePickSlot) {
                    auto* s = reinterpret_cast<const SlotOptionEntry*>(e);
                    o << " papers";
                    for (int k = 0; k < s->paperCount; ++k) o << " " << s->papers[k];
                } else if (shape == kTypeFontTbl) {
                    auto* f = reinterpret_cast<const FontTblOptionEntry*>(e);
                    for (int k = 0; k < f->pairCount; ++k)
                        o << " " << Text(f->faceNames[k]) << "=" << Text(f->substituteNames[k]);
                }
            }
        }
        o << "\n";
    }
    // Each non-null slot from 1 to 2028 prints as the index of the feature it points to; at()
    // throws if a set slot holds anything outside the feature list.
    for (int s = 1; s <= 2028; ++s)
        if (h.slot[s]) o << "slot " << s << " -> " << nodeIndex.at(h.slot[s]) << "\n";
    for (auto* r = static_cast<const ExclusiveRow*>(h.slot[kSlotFirstExclusiveRow]); r; r = r->next) {
        o << "row " << r->symbol << " hide " << Cells(r->hideJudge.target) << " dis " << Cells(r->disableJudge.target)
          << " third " << Cells(r->thirdJudge.target) << "\n";
        for (auto* it = static_cast<const ExclusiveItem*>(r->item.target); it; it = it->next)
            o << "  item " << it->option << " " << Cells(it->hideJudge.target) << " " << Cells(it->disableJudge.target)
              << " " << Cells(it->thirdJudge.target) << "\n";
        // Shared by each alert action and by the row's two transact lists, which print in that
        // order.
        auto transacts = [&](const void* first) {
            for (auto* t = static_cast<const TransactEntry*>(first); t; t = t->next) {
                o << "  transact " << Cells(t->judge.target);
                for (auto* a = static_cast<const ActionEntry*>(t->action.target); a; a = a->next)
                    o << " act " << a->targetId << "/" << a->targetKind << "=" << a->value;
                o << "\n";
            }
        };
        for (auto* a = static_cast<const AlertEntry*>(r->alert.target); a; a = a->next) {
            o << "  alert " << Cells(a->judge.target) << " msg " << a->messageId << " " << a->icon << " " << a->buttons
              << " " << a->kind << "\n";
            for (auto* aa = static_cast<const AlertActionEntry*>(a->alertAction.target); aa; aa = aa->next) {
                o << "  alertaction " << aa->symbol << " " << aa->pageId << " " << aa->controlId << "\n";
                transacts(aa->transact.target);
            }
        }
        transacts(r->firstTransact.target);
        transacts(r->secondTransact.target);
    }
    // Each command group slot prints as a block tree; an empty slot prints "none".
    for (int s = kSlotJobStart; s <= kSlotPageEnd; ++s) {
        o << "group " << s << " ";
        DumpBlock(o, static_cast<const CommandBlock*>(h.slot[s]), 0);
        o << "\n";
    }
    for (int which = 0; which < 2; ++which) {
        // A which of 0 reads the device fonts and 1 the cartridge fonts. Each slot holds an array
        // of entry pointers, counted by HeaderFontCount.
        auto* table = static_cast<DeviceFontEntry* const*>(h.slot[which ? kSlotFontCartridge : kSlotDeviceFonts]);
        o << "fonts " << HeaderFontCount(&h, which);
        for (std::uint32_t k = 0; k < HeaderFontCount(&h, which); ++k) o << " " << table[k]->id << Text(table[k]->name);
        o << "\n";
    }
    for (int s : {kSlotUIResDLLName, kSlotExcDepDLLName}) {
        auto* w = static_cast<const WCHAR*>(h.slot[s]);
        // A null name prints as "dll " with nothing after it, the same as an empty one.
        std::u16string name(w ? w : u"");
        o << "dll " << std::string(name.begin(), name.end()) << "\n";
    }
    return o.str();
}

}  // namespace imagetest
