// Command framework of the vdlx host tool: each command group lives in its
// own source file and registers itself with VDLX_COMMAND.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace host {

struct Args {
    std::vector<std::string> words;  // the words after the command group
    std::string machine;             // --machine DIR, or empty

    bool Has(const std::string& flag) const;
    // Value of "--flag VALUE"; empty when absent. Removes nothing.
    std::string Option(const std::string& flag) const;
    // The words that are neither flags nor flag values (flags with a value
    // are named in valued).
    std::vector<std::string> Positional(const std::vector<std::string>& valued = {}) const;
};

// The options one verb of a group takes: their names separated by spaces,
// each that takes a value followed by '=' ("--json --out="); "" for none.
struct VerbOptions {
    const char* verb;
    const char* options;
};

struct Command {
    const char* group;    // "printer", "machine", ...
    const char* summary;  // one line for vdlx --help
    const char* usage;    // full text for vdlx GROUP --help
    int (*run)(const Args& args);
    // Every verb of the group with its options. The words of a run are
    // checked against its verb's options before run is called: an unknown
    // option, or one without its value, is refused there.
    std::vector<VerbOptions> verbs;
};

void RegisterCommand(const Command& c);
const std::vector<Command>& Commands();

// Reports a one-line error on stderr ("vdlx: ...", its control characters
// written as \xNN by EscapeControls) and returns exit status 1. Every error
// of the tool is reported here. While a command runs, each message starts
// with the command ("GROUP VERB: ...", or "GROUP: ..." before a verb of the
// group is known): a message that names only the group of a running verb
// gets the verb put after the group, any other that does not start with the
// command gets "GROUP VERB: " put before it.
int Fail(const std::string& message);
// Exit status of a command given the wrong words: no command or verb, one
// the tool does not have, an unknown option, an option without its value, a
// missing or unexpected argument.
constexpr int kUsageStatus = 2;
// Reports the wrong words of a command as a one-line error ("vdlx: GROUP
// VERB: ...") and returns kUsageStatus.
int UsageFault(const std::string& message);

// Reports the group's synopsis as a one-line error ("vdlx: GROUP: usage: vdlx
// GROUP VERB ... | vdlx GROUP VERB ...") and returns kUsageStatus: what a
// group given no verb answers.
int FailUsage(const std::string& group);
// Reports the forms of one verb as a one-line error ("vdlx: GROUP VERB:
// usage: vdlx GROUP VERB ... | ..."), what a verb given the wrong words
// answers; a verb the group does not have is named as such ("vdlx: GROUP:
// unknown subcommand 'VERB'"). Exit status kUsageStatus.
int FailUsage(const std::string& group, const std::string& verb);
// The option words of a run of group c checked against the options of its
// verb (the first word that is neither an option nor the value of one): ""
// when each is an option of the verb and has its value, else the one-line
// error ("GROUP VERB: unknown option '--X'", "GROUP VERB: --X needs a
// value"). A verb the group does not have is left to the group to refuse.
std::string CheckOptions(const Command& c, const Args& args);
// The command a run of group c is: "GROUP VERB", or "GROUP" when its first
// word is no verb of the group.
std::string CommandOf(const Command& c, const Args& args);
// Points the platform at the machine directory the arguments name (or the
// environment's) and makes sure its system tree exists.
bool UseMachine(const Args& args);

struct Registrar {
    explicit Registrar(const Command& c) { RegisterCommand(c); }
};

}  // namespace host

#define VDLX_COMMAND_CAT2(a, b) a##b
#define VDLX_COMMAND_CAT(a, b) VDLX_COMMAND_CAT2(a, b)
#define VDLX_COMMAND(...) static ::host::Registrar VDLX_COMMAND_CAT(vdlx_command_, __LINE__)(::host::Command{__VA_ARGS__})
