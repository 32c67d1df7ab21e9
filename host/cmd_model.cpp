// vdlx model check FILE [--json]: compiles a model description and prints
// what it holds (features by setting name with their option counts and
// defaults, command groups, rules, fonts), every statement the compiler
// dropped, as FILE:LINE: reason, and what makes the file no usable model
// description (no statement at all, no FileVersion). Exit status 0 when
// nothing was dropped and nothing is missing, 1 otherwise, 2 when the file
// cannot be read. Texts of the model are 8-bit texts of the ANSI code page;
// they are printed as UTF-8.
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/model/compile_state.h"
#include "common/settings/setting_table.h"
#include "host/cli.h"
#include "host/model_file.h"
#include "host/text.h"

namespace {

using namespace core;

// Makes a unique_ptr hand the compile state back to FreeCompileState instead of deleting it, so
// every early return frees it the same way.
struct StateDeleter {
    void operator()(ModelCompileState* s) const { FreeCompileState(s); }
};

// Only the low 16 bits are shown, always as four hex digits: 0x12345 prints as 0x2345. The 8-byte
// buffer holds "0x", four digits and the terminating NUL.
std::string Hex4(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%04X", v & 0xFFFF);
    return buf;
}

// Falls back to "setting" plus the number when the id has no static descriptor or the descriptor
// has no name: id 42 gives "setting42".
std::string SettingName(std::uint16_t id) {
    const StaticSettingDescriptor* d = FindStaticSetting(id);
    if (d && d->name) return host::Narrow(d->name);
    return "setting" + std::to_string(id);
}

// The signed symbol is looked up as its unsigned 16-bit value, so -1 is searched as 65535. When
// nothing is found, the signed number is printed.
std::string SymbolName(std::int16_t symbol) {
    const SymbolEntry* s = FindSymbolById(static_cast<std::uint16_t>(symbol));
    return s ? s->name : std::to_string(symbol);
}

// Features that are not list types count as zero options. For list types, the entries of the
// linked OptionEntry chain hung on optionData are counted.
int CountOptions(const FeatureNode* f) {
    if (!IsListType(f->type)) return 0;
    int n = 0;
    for (auto* e = static_cast<const OptionEntry*>(f->optionData); e; e = e->next) ++n;
    return n;
}

// For a list type, the default is named only when bit 0 of the type is set. defaultValue is then a
// position in the option chain: 2 picks the third entry, named by its keyword for this setting or
// else by its option number. A position past the chain's end gives "-". For other shapes,
// optionData points to a value block of that shape. For a string, the block's defaultValue field
// is printed as a number.
std::string DefaultText(const FeatureNode* f) {
    const std::uint16_t shape = TypeShape(f->type);
    if (IsListType(f->type)) {
        if (!(f->type & 1)) return "-";
        int i = 0;
        for (auto* e = static_cast<const OptionEntry*>(f->optionData); e; e = e->next, ++i)
            if (i == f->defaultValue) {
                const OptionListItem* item = FindListItemById(static_cast<std::int16_t>(f->settingId), e->option);
                return item ? std::string(item->keyword) : std::to_string(e->option);
            }
        return "-";
    }
    if (!f->optionData) return "-";
    if (shape == kTypeBoolean)
        return static_cast<const BooleanValueBlock*>(f->optionData)->defaultValue ? "True" : "False";
    if (shape == kTypeNumeric) return std::to_string(static_cast<const NumericValueBlock*>(f->optionData)->defaultValue);
    if (shape == kTypeString) return std::to_string(static_cast<const StringValueBlock*>(f->optionData)->defaultValue);
    return "-";
}

// Counts any singly linked list through its next member; a null head counts 0.
template <typename T>
int CountList(const T* head) {
    int n = 0;
    for (; head; head = head->next) ++n;
    return n;
}

// What makes the text no usable model description, beyond dropped
// statements: a text in which no statement could be taken at all (not a
// model description: another encoding, another format, cut off), and one
// without a FileVersion, whose cache file the driver never keeps.
std::vector<std::string> Problems(const ModelCompileState& s) {
    std::vector<std::string> out;
    if (s.statementsTaken == 0) out.push_back(host::kNotAModelDescription);
    if (s.header->fileVersion[0] == 0) out.push_back("no FileVersion");
    return out;
}

// Names of the five command-group slots, in slot order: index i names slot kSlotJobStart + i.
const char* const kTriggerNames[] = {"JobStart", "JobEnd", "DocReset", "PageStart", "PageEnd"};

// Output order is summary, file version, features, command groups, counts, fonts, dropped
// statements, notes and problems. The cache status comes last, which is the last line the help
// text promises.
void PrintText(const std::string& file, const ModelCompileState& s, const std::string& cacheStatus) {
    const ModelImageHeader* h = s.header;
    std::printf("%s: %u statements compiled, %zu dropped\n", file.c_str(), s.statementsTaken, s.dropped.size());
    std::printf("file version %s\n", host::Narrow(h->fileVersion).c_str());
    for (const FeatureNode* f = HeaderFeatureList(h); f; f = f->next) {
        std::printf("feature %s (%s) type %s options %d default %s", SettingName(f->settingId).c_str(),
                    SymbolName(f->symbol).c_str(), Hex4(f->type).c_str(), CountOptions(f), DefaultText(f).c_str());
        // The variant is added only when it is nonzero; the JSON form always carries it.
        if (f->variant) std::printf(" variant %d", f->variant);
        std::printf("\n");
    }
    for (int i = 0; i < 5; ++i)
        if (h->slot[kSlotJobStart + i]) std::printf("command group %s\n", kTriggerNames[i]);
    std::printf("command strings %d\n", CountList(s.commandStrings));
    std::printf("rules judges %d items %d actions %d transacts %d alert actions %d alerts %d exclusive rows %d\n",
                CountList(s.judges), CountList(s.items), CountList(s.actions), CountList(s.transacts),
                CountList(s.alertActions), CountList(s.alerts), CountList(s.exclusiveRows));
    std::printf("fonts device %u cartridge %u\n", HeaderFontCount(h, 0), HeaderFontCount(h, 1));
    for (const auto& d : s.dropped)
        std::printf("%s:%u: %s\n", file.c_str(), d.line, host::AnsiToUtf8(d.reason).c_str());
    for (const auto& n : s.notes)
        std::printf("%s:%u: note: %s\n", file.c_str(), n.line, host::AnsiToUtf8(n.reason).c_str());
    for (const auto& p : Problems(s)) std::printf("%s: %s\n", file.c_str(), p.c_str());
    std::printf("%s\n", cacheStatus.c_str());
}

// The whole object is built in a stream and written with one fputs. Each array uses the first flag
// to put commas only between elements. The file name and cache status pass through ValidUtf8
// before quoting, and model texts through AnsiToUtf8.
void PrintJson(const std::string& file, const ModelCompileState& s, const std::string& cacheStatus) {
    const ModelImageHeader* h = s.header;
    std::ostringstream o;
    o << "{\"file\":" << host::JsonString(host::ValidUtf8(file)) << ",\"fileVersion\":" << host::JsonString(host::Narrow(h->fileVersion))
      << ",\"statements\":" << s.statementsTaken << ",\"features\":[";
    bool first = true;
    for (const FeatureNode* f = HeaderFeatureList(h); f; f = f->next) {
        o << (first ? "" : ",") << "{\"setting\":" << host::JsonString(SettingName(f->settingId)) << ",\"settingId\":"
          << f->settingId << ",\"symbol\":" << host::JsonString(SymbolName(f->symbol)) << ",\"type\":" << f->type
          << ",\"variant\":" << f->variant << ",\"options\":" << CountOptions(f)
          << ",\"default\":" << host::JsonString(DefaultText(f)) << "}";
        first = false;
    }
    o << "],\"commandGroups\":[";
    first = true;
    // The same five slots as in the text form, listed by name only when set.
    for (int i = 0; i < 5; ++i)
        if (h->slot[kSlotJobStart + i]) {
            o << (first ? "" : ",") << host::JsonString(kTriggerNames[i]);
            first = false;
        }
    o << "],\"commandStrings\":" << CountList(s.commandStrings) << ",\"rules\":{\"judges\":" << CountList(s.judges)
      << ",\"items\":" << CountList(s.items) << ",\"actions\":" << CountList(s.actions)
      << ",\"transacts\":" << CountList(s.transacts) << ",\"alertActions\":" << CountList(s.alertActions)
      << ",\"alerts\":" << CountList(s.alerts) << ",\"exclusiveRows\":" << CountList(s.exclusiveRows)
      << "},\"fonts\":{\"device\":" << HeaderFontCount(h, 0) << ",\"cartridge\":" << HeaderFontCount(h, 1)
      << "},\"dropped\":[";
    first = true;
    for (const auto& d : s.dropped) {
        o << (first ? "" : ",") << "{\"line\":" << d.line << ",\"reason\":" << host::JsonString(host::AnsiToUtf8(d.reason)) << "}";
        first = false;
    }
    o << "],\"notes\":[";
    first = true;
    for (const auto& n : s.notes) {
        o << (first ? "" : ",") << "{\"line\":" << n.line << ",\"reason\":" << host::JsonString(host::AnsiToUtf8(n.reason)) << "}";
        first = false;
    }
    o << "],\"problems\":[";
    first = true;
    for (const auto& p : Problems(s)) {
        o << (first ? "" : ",") << host::JsonString(p);
        first = false;
    }
    o << "],\"cacheStatus\":" << host::JsonString(host::ValidUtf8(cacheStatus)) << "}\n";
    std::fputs(o.str().c_str(), stdout);
}

// "compile FILE" goes to RunModelCompile. An --out given with an empty value is refused with exit
// status 2, as the help text states.
int RunModel(const host::Args& args) {
    std::vector<std::string> words = args.Positional({"--out"});
    if (words.size() == 2 && words[0] == "compile") {
        if (args.Has("--out") && args.Option("--out").empty()) {
            host::Fail("model compile: --out needs a file");
            return 2;
        }
        return host::RunModelCompile(words[1], args.Option("--out"));
    }
    if (words.size() != 2 || words[0] != "check") {
        // Exit status 2: what the group answers when it cannot start its work.
        if (words.empty()) host::FailUsage("model");
        else host::FailUsage("model", words[0]);
        return 2;
    }
    const std::string& file = words[1];
    std::string text;
    // ReadModelFile has already reported an unreadable or empty file and returns 2 for it.
    if (int rc = host::ReadModelFile(file, &text)) return rc;
    // The text is compiled from memory. A null state is treated as out of memory and also exits
    // with 2.
    std::unique_ptr<ModelCompileState, StateDeleter> state(CompileModelMemory(text.data(), text.size()));
    if (!state) {
        host::Fail(host::ShownPath(file) + " could not be compiled (out of memory)");
        return 2;
    }
    // Computed before either printer runs, so both forms end with the cache status.
    const std::string cacheStatus = host::CacheStatusLine(file, text);
    if (args.Has("--json"))
        PrintJson(file, *state, cacheStatus);
    else
        PrintText(file, *state, cacheStatus);
    // Exit 1 on any dropped statement or any problem; notes alone leave the status at 0.
    return state->dropped.empty() && Problems(*state).empty() ? 0 : 1;
}

}  // namespace

VDLX_COMMAND("model", "compile a model description and list what it holds",
             "usage: vdlx model check FILE [--json]\n"
             "         Compiles the model description FILE and prints its features (by setting\n"
             "         name, with option counts and defaults), command groups, rules and fonts,\n"
             "         and every dropped statement as FILE:LINE: reason; a text with no\n"
             "         statement or no FileVersion is named as such. The model's texts are\n"
             "         converted from the machine's ANSI code page to UTF-8.\n"
             "         Exit status: 0 nothing dropped or missing, 1 statements dropped or no\n"
             "         statement or no FileVersion, 2 file not readable.\n"
             "         The last line (--json: cacheStatus) says whether the driver would use\n"
             "         the cache file beside FILE.\n"
             "       vdlx model compile FILE [--out CACHE]\n"
             "         Writes the compiled image of FILE as its cache file beside it (the name\n"
             "         the driver looks for), or to CACHE, and prints its size and the time\n"
             "         taken. Exit status: 0 written, 1 not compiled (a text with no statement\n"
             "         is no model description) or not written, 2 file not readable or --out\n"
             "         without a file.\n",
             RunModel,
             {{"check", "--json"}, {"compile", "--out="}});
