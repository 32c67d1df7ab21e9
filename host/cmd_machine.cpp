// vdlx machine init [DIR], vdlx machine show
#include <cstdio>

#include "host/cli.h"
#include "platform/machine.h"

namespace {

// Only the first positional word selects the action; any further words are checked by that action,
// and a missing word gets the group's usage.
int RunMachine(const host::Args& args) {
    auto pos = args.Positional();
    if (pos.empty()) return host::FailUsage("machine");
    if (pos[0] == "init") {
        if (pos.size() > 2) return host::UsageFault("machine init: too many arguments");
        // A copy of the arguments takes the optional DIR as its machine field, so UseMachine gets
        // the given directory while the caller's arguments stay as they were.
        host::Args a = args;
        if (pos.size() == 2) a.machine = pos[1];
        if (!host::UseMachine(a)) return 1;
        std::printf("machine directory %s ready\n", VxMachineRoot());
        return 0;
    }
    if (pos[0] == "show") {
        if (pos.size() > 1) return host::UsageFault("machine show: unexpected argument '" + pos[1] + "'");
        if (!host::UseMachine(args)) return 1;
        std::printf("machine directory: %s\n", VxMachineRoot());
        // The configuration keys listed, in this order; each value is read into the 512-byte
        // buffer and printed after its key, padded to 20 columns.
        const char* keys[] = {"version.major", "version.minor", "version.build", "version.producttype", "terminalserver",
                              "acp", "lcid", "country", "user", "computer", "admin", "profile"};
        char buf[512];
        for (const char* k : keys) {
            VxConfigGet(k, buf, sizeof buf);
            std::printf("  %-20s %s\n", k, buf);
        }
        return 0;
    }
    return host::FailUsage("machine", pos[0]);
}

}  // namespace

VDLX_COMMAND("machine", "create or show a machine directory",
             "usage: vdlx machine init [DIR]   create a machine directory with its system tree\n"
             "       vdlx machine show         the machine directory and its configured answers\n",
             RunMachine,
             {{"init", ""}, {"show", ""}});
