// vdlx: plays the print subsystem for a person at a terminal.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "host/cli.h"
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

int Fail(const std::string& message) {
    std::fprintf(stderr, "vdlx: %s\n", message.c_str());
    return 1;
}

bool UseMachine(const Args& args) {
    if (!args.machine.empty()) VxMachineSetRoot(args.machine.c_str());
    if (!VxMachineInit()) {
        Fail(std::string("cannot create the machine directory ") + VxMachineRoot());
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
    for (int i = 1; i < argc; ++i) {
        std::string w = argv[i];
        if (group.empty() && w == "--machine") {
            if (i + 1 >= argc) return host::Fail("--machine needs a directory");
            args.machine = argv[++i];
        } else if (group.empty() && (w == "--help" || w == "-h" || w == "help")) {
            PrintHelp();
            return 0;
        } else if (group.empty()) {
            if (w.size() > 1 && w[0] == '-') return host::Fail("unknown option '" + w + "' (see 'vdlx --help')");
            group = w;
        } else if (w == "--machine" && i + 1 < argc) {
            args.machine = argv[++i];
        } else {
            args.words.push_back(w);
        }
    }
    if (group.empty()) {
        PrintHelp();
        return 1;
    }
    for (const auto& c : host::Commands()) {
        if (group == c.group) {
            if (args.Has("--help") || args.Has("-h")) {
                std::printf("%s", c.usage);
                return 0;
            }
            // No exception ends the tool unreported: it is one line and a failure.
            try {
                return c.run(args);
            } catch (const std::exception& e) {
                return host::Fail(std::string(c.group) + ": " + e.what());
            }
        }
    }
    return host::Fail("unknown command '" + group + "' (see 'vdlx --help')");
}
