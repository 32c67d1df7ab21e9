// vdlx: plays the print subsystem for a person at a terminal.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "host/cli.h"
#include "host/text.h"
#include "platform/machine.h"

namespace host {

std::vector<Command>& CommandList() {
    static std::vector<Command> list;
    return list;
}

void RegisterCommand(const Command& c) { CommandList().push_back(c); }

const std::vector<Command>& Commands() { return CommandList(); }

bool Args::Has(const std::string& flag) const { return std::find(words.begin(), words.end(), flag) != words.end(); }

std::string Args::Option(const std::string& flag) const {
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == flag) return words[i + 1];
    return std::string();
}

std::vector<std::string> Args::Positional(const std::vector<std::string>& valued) const {
    std::vector<std::string> out;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w.size() > 2 && w[0] == '-' && w[1] == '-') {
            if (std::find(valued.begin(), valued.end(), w) != valued.end()) ++i;
            continue;
        }
        out.push_back(w);
    }
    return out;
}

namespace {

// The command being run ("GROUP VERB", or "GROUP" before its verb is known):
// the first words of each of its messages.
std::string& RunningCommand() {
    static std::string command;
    return command;
}

// Whether the message starts with START and a colon.
bool StartsWithName(const std::string& message, const std::string& start) {
    return message.size() > start.size() && message.compare(0, start.size(), start) == 0 && message[start.size()] == ':';
}

// The message as the running command reports it: one that names the
// command ("GROUP VERB: ...") as it is; one that names only its group
// ("GROUP: ...") while a verb runs with the verb put after the group, so it
// reads as the verb's own; any other with the command before it.
std::string NamingCommand(const std::string& message, const std::string& command) {
    if (command.empty() || StartsWithName(message, command)) return message;
    const std::string group = command.substr(0, command.find(' '));
    if (StartsWithName(message, group)) return command + message.substr(group.size());
    return command + ": " + message;
}

}  // namespace

int Fail(const std::string& message) {
    const std::string line = NamingCommand(message, RunningCommand());
    std::fprintf(stderr, "vdlx: %s\n", EscapeControls(line).c_str());
    return 1;
}

int UsageFault(const std::string& message) {
    Fail(message);
    return kUsageStatus;
}

namespace {

// The synopsis of a group from its usage text: each line that starts a form
// ("usage: vdlx GROUP ..." or "       vdlx GROUP ..."), without the note that
// follows two spaces, joined with " | "; with a verb, only the forms of that
// verb ("vdlx GROUP VERB ...").
std::string Synopsis(const Command& c, const std::string& verb = std::string()) {
    const std::string start = std::string("vdlx ") + c.group + (verb.empty() ? "" : " " + verb);
    std::string out;
    std::string text = c.usage;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // A form stands in the column after "usage: "; a line indented
        // otherwise (an example of the notes) is none.
        if (line.compare(0, 7, "usage: ") == 0 || line.compare(0, 7, "       ") == 0) line.erase(0, 7);
        if (line.compare(0, start.size(), start) != 0 || (line.size() > start.size() && line[start.size()] != ' ')) continue;
        const size_t note = line.find("  ");
        if (note != std::string::npos) line.erase(note);
        out += (out.empty() ? "" : " | ") + line;
    }
    return out;
}

}  // namespace

int FailUsage(const std::string& group) {
    for (const auto& c : Commands())
        if (group == c.group) return UsageFault(group + ": usage: " + Synopsis(c));
    return UsageFault("unknown command '" + group + "' (see 'vdlx --help')");
}

int FailUsage(const std::string& group, const std::string& verb) {
    for (const auto& c : Commands()) {
        if (group != c.group) continue;
        const std::string forms = Synopsis(c, verb);
        if (forms.empty()) return UsageFault(group + ": unknown subcommand '" + verb + "'");
        return UsageFault(group + " " + verb + ": usage: " + forms);
    }
    return UsageFault("unknown command '" + group + "' (see 'vdlx --help')");
}

namespace {

bool IsOptionWord(const std::string& w) { return w.size() > 2 && w[0] == '-' && w[1] == '-'; }

// Whether the option list names option (with a value when it ends in '=').
bool Lists(const char* options, const std::string& option, bool* valued) {
    const std::string list = options;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find(' ', at);
        if (end == std::string::npos) end = list.size();
        const std::string name = list.substr(at, end - at);
        at = end + 1;
        const bool takesValue = !name.empty() && name.back() == '=';
        if ((takesValue ? name.substr(0, name.size() - 1) : name) == option) {
            *valued = takesValue;
            return true;
        }
    }
    return false;
}

}  // namespace

namespace {

// The verb of a run of group c: the first word that is no option nor the
// value of an option some verb of the group takes, when the group has it;
// null otherwise.
const VerbOptions* FindVerb(const Command& c, const Args& args) {
    for (size_t i = 0; i < args.words.size(); ++i) {
        const std::string& w = args.words[i];
        if (IsOptionWord(w)) {
            bool valued = false;
            for (const VerbOptions& v : c.verbs)
                if (Lists(v.options, w, &valued) && valued) break;
            if (valued) ++i;
            continue;
        }
        for (const VerbOptions& v : c.verbs)
            if (w == v.verb) return &v;
        return nullptr;
    }
    return nullptr;
}

}  // namespace

std::string CommandOf(const Command& c, const Args& args) {
    const VerbOptions* verb = FindVerb(c, args);
    return verb ? std::string(c.group) + " " + verb->verb : std::string(c.group);
}

std::string CheckOptions(const Command& c, const Args& args) {
    const VerbOptions* verb = FindVerb(c, args);
    if (!verb) return std::string();
    const std::string where = std::string(c.group) + " " + verb->verb;
    for (size_t i = 0; i < args.words.size(); ++i) {
        const std::string& w = args.words[i];
        if (!IsOptionWord(w)) continue;
        bool valued = false;
        if (!Lists(verb->options, w, &valued)) return where + ": unknown option '" + w + "'";
        if (!valued) continue;
        if (i + 1 >= args.words.size() || IsOptionWord(args.words[i + 1])) return where + ": " + w + " needs a value";
        ++i;
    }
    return std::string();
}

bool UseMachine(const Args& args) {
    if (!args.machine.empty()) VxMachineSetRoot(args.machine.c_str());
    if (!VxMachineInit()) {
        Fail("cannot create the machine directory " + ShownPath(VxMachineRoot()));
        return false;
    }
    return true;
}

}  // namespace host

namespace {

void PrintHelp() {
    std::printf(
        "usage: vdlx [--machine DIR] COMMAND [ARGS...]\n\n"
        "Plays the print subsystem for the VDLX printer driver: a machine directory\n"
        "stands for the Windows machine (VDLX_MACHINE, --machine DIR, or ./machine).\n\n"
        "commands:\n");
    auto cmds = host::Commands();
    std::sort(cmds.begin(), cmds.end(), [](const host::Command& a, const host::Command& b) { return std::strcmp(a.group, b.group) < 0; });
    for (const auto& c : cmds) std::printf("  %-10s %s\n", c.group, c.summary);
    std::printf("\n'vdlx COMMAND --help' shows a command's usage.\n");
}

}  // namespace

int main(int argc, char** argv) {
    host::Args args;
    std::string group;
    // --machine given without its directory (last, before another option,
    // or as an empty word): the wrong words of the command it was given to.
    // An empty directory is no machine: taken as none, it would make
    // ./machine in the current folder.
    bool machineMissing = false;
    auto machineFollows = [&](int i) {
        return i + 1 < argc && argv[i + 1][0] != '\0' && !host::IsOptionWord(argv[i + 1]);
    };
    for (int i = 1; i < argc; ++i) {
        std::string w = argv[i];
        if (group.empty() && w == "--machine") {
            if (!machineFollows(i)) return host::UsageFault("--machine needs a directory");
            args.machine = argv[++i];
        } else if (group.empty() && (w == "--help" || w == "-h" || w == "help")) {
            PrintHelp();
            return 0;
        } else if (group.empty()) {
            if (w.size() > 1 && w[0] == '-') return host::UsageFault("unknown option '" + w + "' (see 'vdlx --help')");
            group = w;
        } else if (w == "--machine") {
            if (machineFollows(i)) args.machine = argv[++i];
            else machineMissing = true;
        } else {
            args.words.push_back(w);
        }
    }
    if (group.empty()) {
        PrintHelp();
        return host::kUsageStatus;
    }
    // --machine DIR stands for VDLX_MACHINE=DIR in every command, also in those
    // that only read the machine's configuration (the ANSI code page of a
    // model check) and never create its system tree.
    if (!args.machine.empty()) VxMachineSetRoot(args.machine.c_str());
    for (const auto& c : host::Commands()) {
        if (group == c.group) {
            if (args.Has("--help") || args.Has("-h")) {
                // The usage of a verb the group does not have would read as
                // if the command existed.
                for (const std::string& w : args.words) {
                    if (w.empty() || w[0] == '-') continue;
                    bool known = c.verbs.empty();
                    for (const host::VerbOptions& v : c.verbs) known = known || w == v.verb;
                    if (!known) return host::UsageFault(group + ": unknown verb '" + w + "' (see 'vdlx " + group + " --help')");
                    break;
                }
                std::printf("%s", c.usage);
                return 0;
            }
            host::RunningCommand() = host::CommandOf(c, args);
            if (machineMissing) return host::UsageFault("--machine needs a directory");
            const std::string refused = host::CheckOptions(c, args);
            if (!refused.empty()) return host::UsageFault(refused);
            try {
                return c.run(args);
            } catch (const std::exception& e) {
                return host::Fail(e.what());
            }
        }
    }
    return host::UsageFault("unknown command '" + group + "' (see 'vdlx --help')");
}
