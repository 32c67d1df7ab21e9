// vdlx printer paths NAME: the files and folders a context of the printer uses.
#pragma once

#include "host/cli.h"

namespace host {

// args.words holds "paths NAME" (the words after "printer"). Prints the data
// directory, the per-user data directory, the data ini, the driver directory,
// the driver ini and the language section of a bare context opened on the
// printer; the machine's configured version, terminal-server, profile and
// identity answers apply. Exit status 0, or 1 with a one-line error.
int RunPrinterPaths(const Args& args);

}  // namespace host
