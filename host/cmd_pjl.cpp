// vdlx pjl apply PRINTER --base FILE [--update LINE]... [--query NAME]...,
// vdlx pjl options PRINTER [--json]: drives the driver's option-command
// interface as an outside program does, by loading Vimbar.dll from the printer-driver
// directory and calling its entry points.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/pjl_table.h"
#include "exclude/include/vdlxapi.h"
#include "host/cli.h"
#include "host/input_file.h"
#include "host/text.h"
#include "host/vimbar_module.h"
#include "platform/win32.h"

namespace {

// Base files larger than 1 MiB are not read.
constexpr std::uint64_t kBaseFileLimit = 1 << 20;

// Holds the loaded module, the nine entry points of the option-command interface and the open
// session. Members are destroyed in reverse order and the destructor body runs first, so the
// session is freed while the module is still loaded. Open must succeed before any entry point or
// the session is used.
struct Exc {
    host::VimbarModule vimbar;
    ExcGetExclusiveProc getExclusive = nullptr;
    ExcFreeExclusiveProc freeExclusive = nullptr;
    ExcSetCommandBaseProc setBase = nullptr;
    ExcGetCommandBaseProc getBase = nullptr;
    ExcUpdateCommandProc update = nullptr;
    ExcGetCommandChangeProc getChange = nullptr;
    ExcGetPrinterOptionProc printerOption = nullptr;
    ExcGetPrinterValueProc printerValue = nullptr;
    ExcGetCommandValueProc commandValue = nullptr;
    ExcSession* session = nullptr;
    ~Exc() {
        if (session && freeExclusive) freeExclusive(session);
    }
    // If any one entry point is missing, Open fails before a session is opened. Otherwise it opens
    // the session on the printer by name and returns an empty string on success.
    std::string Open(const std::string& printer) {
        if (std::string error = vimbar.Load(); !error.empty()) return error;
        if (!vimbar.Find(&getExclusive, VDLX_PROC_EXC_GET_EXCLUSIVE) ||
            !vimbar.Find(&freeExclusive, VDLX_PROC_EXC_FREE_EXCLUSIVE) ||
            !vimbar.Find(&setBase, VDLX_PROC_EXC_SET_COMMAND_BASE) ||
            !vimbar.Find(&getBase, VDLX_PROC_EXC_GET_COMMAND_BASE) ||
            !vimbar.Find(&update, VDLX_PROC_EXC_UPDATE_COMMAND) ||
            !vimbar.Find(&getChange, VDLX_PROC_EXC_GET_COMMAND_CHANGE) ||
            !vimbar.Find(&printerOption, VDLX_PROC_EXC_GET_PRINTER_OPTION) ||
            !vimbar.Find(&printerValue, VDLX_PROC_EXC_GET_PRINTER_VALUE) ||
            !vimbar.Find(&commandValue, VDLX_PROC_EXC_GET_COMMAND_VALUE))
            return "Vimbar.dll lacks an entry point of the option-command interface";
        session = getExclusive(printer.c_str());
        if (!session) return "cannot open printer '" + printer + "' through the option-command interface";
        return std::string();
    }
};

// Makes the control characters of a line visible.
std::string Visible(const std::string& text) {
    // Bytes 0x80 and above are copied unchanged. "A\r\n" becomes the printable text A\r\n.
    std::string out;
    for (unsigned char c : text) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7F) {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            out += b;
        } else out += char(c);
    }
    return out;
}

// The lines of a block, one a row, indented.
void PrintLines(const std::string& block) {
    // Each line keeps its CR LF, shown escaped, and printing stops at the first NUL or at the end
    // of the block. For "A\r\nB\0" this prints "A\r\n" and then "B"; a last line without CR LF
    // runs to the NUL or the end.
    size_t at = 0;
    while (at < block.size() && block[at] != '\0') {
        size_t end = block.find("\r\n", at);
        const size_t nul = block.find('\0', at);
        if (end == std::string::npos || (nul != std::string::npos && nul < end)) end = nul == std::string::npos ? block.size() : nul;
        else end += 2;
        std::printf("  %s\n", Visible(block.substr(at, end - at)).c_str());
        at = end;
    }
}

// Any result outside the four known codes is shown as "unexpected".
const char* ResultText(int32_t r) {
    switch (r) {
    case VDLX_EXC_DONE: return "0 (nothing to report)";
    case VDLX_EXC_SEE_NEEDED: return "1 (change list ready)";
    case VDLX_EXC_ERROR: return "-1 (malformed line or error)";
    case VDLX_EXC_BASE_REJECTED: return "-2 (base block rejected: APLPAGESIZE, APLPAGELAYOUT, PAPER and TRAY are required, each variable at most once)";
    default: return "unexpected";
    }
}

// Two calls: a size query that must answer 1 with a positive size, then a fill that must answer 0.
// Any other answer prints nothing.
void PrintChange(Exc& exc) {
    int32_t needed = 0;
    if (exc.getChange(exc.session, 0, nullptr, &needed) != 1 || needed <= 0) return;
    std::vector<char> b(static_cast<size_t>(needed));
    if (exc.getChange(exc.session, needed, b.data(), &needed) != 0) return;
    std::printf("changes:\n");
    PrintLines(std::string(b.data(), b.size()));
}

// The texts of a list result (NUL-ended texts, one more NUL).
std::vector<std::string> ListTexts(const std::vector<char>& b, int32_t length) {
    std::vector<std::string> out;
    // Reads texts until the length or an empty text: "A\0BC\0\0" with length 6 gives {"A", "BC"}.
    for (int32_t at = 0; at < length && b[size_t(at)] != '\0';) {
        out.emplace_back(b.data() + at);
        at += int32_t(out.back().size()) + 1;
    }
    return out;
}

// A query's list; false when the call failed.
template <class F>
bool QueryTexts(F call, std::vector<std::string>* texts) {
    // A negative answer to the size query is a failure, while a size of zero or less is an empty
    // list. The buffer is one byte longer and zeroed, so the last text has a NUL to end on.
    int32_t needed = 0;
    texts->clear();
    if (call(0, nullptr, &needed) < 0) return false;
    if (needed <= 0) return true;
    std::vector<char> b(size_t(needed) + 1, 0);
    if (call(needed, b.data(), &needed) != 0) return false;
    *texts = ListTexts(b, needed);
    return true;
}

// A query's list as "A, B, C".
template <class F>
std::string Query(F call) {
    // A failed query shows "(error)" and an empty list shows "(none)", so the two stay distinct.
    std::vector<std::string> texts;
    if (!QueryTexts(call, &texts)) return "(error)";
    if (texts.empty()) return "(none)";
    std::string out;
    for (const std::string& t : texts) out += (out.empty() ? "" : ", ") + t;
    return out;
}

// A number variable's answer (minimum, maximum and the page step of its
// numeric feature) as "1..999 (page step 0)".
template <class F>
std::string QueryRange(F call) {
    std::vector<std::string> texts;
    if (!QueryTexts(call, &texts)) return "(error)";
    if (texts.empty()) return "(none)";
    // Any answer that is not exactly three texts is shown as a plain list, which queries again.
    // {"1","999","0"} gives "1..999 (page step 0)".
    if (texts.size() != 3) return Query(call);
    return texts[0] + ".." + texts[1] + " (page step " + texts[2] + ")";
}

// Every occurrence of "--flag VALUE".
std::vector<std::string> AllValues(const host::Args& args, const std::string& flag) {
    std::vector<std::string> out;
    // The value word is skipped after each match, so a value that equals the flag is not taken as
    // a flag. A flag given as the last word is ignored.
    for (size_t i = 0; i + 1 < args.words.size(); ++i)
        if (args.words[i] == flag) out.push_back(args.words[++i]);
    return out;
}

// For each variable of the table, the query is chosen by kind. The option bit is tested first,
// then the value bit; all other variables are asked for all their command values (changeableOnly
// 0), as a range when their type is a number. JSON output is gathered and printed once at the end,
// text output one line per variable.
int ListOptions(const host::Args& args, const std::string& printer) {
    if (!host::UseMachine(args)) return 1;
    Exc exc;
    const std::string error = exc.Open(printer);
    if (!error.empty()) return host::Fail(error);
    const bool json = args.Has("--json");
    std::string out = "{\"printer\":" + host::JsonString(printer) + ",\"variables\":[";
    const core::PjlVariableTable t = core::GetPjlVariableTable();
    for (int i = 0; i < t.count; ++i) {
        const core::PjlVariable& v = t.entries[i];
        const char* kind = "command";
        std::string values;
        if (v.kinds & core::kPjlKindOption) {
            kind = "option";
            values = Query([&](int32_t n, char* b, int32_t* need) {
                return exc.printerOption(exc.session, v.name, n, b, need);
            });
        } else if (v.kinds & core::kPjlKindValue) {
            kind = "value";
            values = Query([&](int32_t n, char* b, int32_t* need) {
                return exc.printerValue(exc.session, v.name, n, b, need);
            });
        } else if (v.valueType == core::kPjlTypeNumber) {
            values = QueryRange([&](int32_t n, char* b, int32_t* need) {
                return exc.commandValue(exc.session, v.name, 0, n, b, need);
            });
        } else {
            values = Query([&](int32_t n, char* b, int32_t* need) {
                return exc.commandValue(exc.session, v.name, 0, n, b, need);
            });
        }
        if (json)
            out += std::string(i ? "," : "") + "{\"name\":" + host::JsonString(v.name) +
                   ",\"kind\":" + host::JsonString(kind) + ",\"values\":" + host::JsonString(values) + "}";
        else
            std::printf("%-18s %s: %s\n", v.name, kind, values.c_str());
    }
    if (json) std::printf("%s]}\n", out.c_str());
    return 0;
}

// A line given on the command line gets its CR LF when it has no line end.
std::string AsLine(const std::string& text) {
    // A line that already ends in CR LF is kept as it is. Anything else gets CR LF appended, even
    // a line ending in a bare LF.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) return text;
    return text + "\r\n";
}

int RunPjl(const host::Args& args) {
    // The base file is read and checked before the machine or the module is touched, so a bad file
    // fails without loading anything.
    const auto pos = args.Positional({"--base", "--update", "--query"});
    if (pos.empty()) return host::FailUsage("pjl");
    const std::string& verb = pos[0];
    if (verb != "apply" && verb != "options") return host::FailUsage("pjl", verb);
    if (pos.size() != 2) return host::FailUsage("pjl", verb);
    const bool options = verb == "options";
    const std::string& printer = pos[1];
    if (options) return ListOptions(args, printer);
    const std::vector<std::string> bases = AllValues(args, "--base");
    if (bases.size() != 1) return host::UsageFault("give one --base FILE (a block of \"@PJL SET NAME = VALUE\" lines ending in CR LF)");
    std::string block, reason;
    if (!host::ReadInputFile(bases[0], kBaseFileLimit, &block, &reason))
        return host::Fail("cannot read base file '" + host::ShownPath(bases[0]) + "': " + reason);
    // The block is passed on as a NUL-terminated string, so a zero byte would silently cut it
    // short.
    if (block.find('\0') != std::string::npos) return host::Fail("base file '" + host::ShownPath(bases[0]) + "' holds a zero byte");
    const std::vector<std::string> updates = AllValues(args, "--update");
    const std::vector<std::string> queries = AllValues(args, "--query");
    if (!host::UseMachine(args)) return 1;
    Exc exc;
    const std::string error = exc.Open(printer);
    if (!error.empty()) return host::Fail(error);

    int32_t needed = 0;
    const int32_t r = exc.setBase(exc.session, block.c_str(), &needed);
    // A base the interface refuses leaves no session to update or query: the
    // command fails with its one error and prints nothing else.
    if (r == -2) return host::Fail("the base block was rejected (it must set APLPAGESIZE, APLPAGELAYOUT, PAPER and TRAY, and no variable twice)");
    // Any other negative result is taken as a malformed line.
    if (r < 0) return host::Fail("the base block holds a malformed line (each is \"@PJL SET NAME = VALUE\" ending in CR LF)");
    std::printf("base: result %s\n", ResultText(r));
    // Result 1 means a change list is waiting, and it is printed right away.
    if (r == 1) PrintChange(exc);
    // Updates run in the given order. A failed update is printed with its result and does not stop
    // the ones after it.
    for (const std::string& u : updates) {
        const std::string line = AsLine(u);
        const int32_t ur = exc.update(exc.session, line.c_str(), &needed);
        std::printf("update %s: result %s\n", Visible(line).c_str(), ResultText(ur));
        if (ur == 1) PrintChange(exc);
    }
    for (const std::string& q : queries) {
        // Only a job variable whose type is a number is shown as a range; unknown names get the
        // plain list. Each name is queried twice: all values (0) and the values changeable now
        // (1).
        const core::PjlVariable* qv = core::FindPjlVariable(q.c_str(), core::kPjlKindJob);
        const bool number = qv && qv->valueType == core::kPjlTypeNumber;
        auto values = [&](int32_t changeableOnly) {
            auto call = [&](int32_t n, char* b, int32_t* need) {
                return exc.commandValue(exc.session, q.c_str(), changeableOnly, n, b, need);
            };
            return number ? QueryRange(call) : Query(call);
        };
        const std::string all = values(0);
        const std::string now = values(1);
        std::printf("query %s: values %s; changeable now %s\n", q.c_str(), all.c_str(), now.c_str());
    }
    // The final base is printed only when the size query answers 1 with a positive size and the
    // fill answers 0. When the size query answers otherwise, "none" is printed.
    if (exc.getBase(exc.session, 0, nullptr, &needed) == 1 && needed > 0) {
        std::vector<char> b(static_cast<size_t>(needed));
        if (exc.getBase(exc.session, needed, b.data(), &needed) == 0) {
            std::printf("base now:\n");
            PrintLines(std::string(b.data(), b.size()));
        }
    } else {
        std::printf("base now: none\n");
    }
    // Once the base is accepted the exit status is 0, whatever the updates and queries returned.
    return 0;
}

}  // namespace

VDLX_COMMAND("pjl", "drive the driver's option-command interface (\"@PJL SET\" lines) as a program does",
             "usage: vdlx pjl apply PRINTER --base FILE [--update LINE]... [--query NAME]...\n"
             "           applies the base block of FILE (\"@PJL SET NAME = VALUE\" lines, each\n"
             "           ending in CR LF), then each update line in order (CR LF added when\n"
             "           missing); prints the result of each step and the lines the rules\n"
             "           changed, the values of each queried variable, and the base at the end\n"
             "       vdlx pjl options PRINTER [--json]\n"
             "           every variable with the values the installed printer allows; --json:\n"
             "           one object {printer, variables: [{name, kind, values}]}\n",
             RunPjl,
             {{"apply", "--base= --update= --query="}, {"options", "--json"}});
