// vdlx setting check PRINTER NAME VALUE: what the validation does with a
// value of a setting on a printer.
#pragma once

#include "host/cli.h"

namespace host {

// args.words holds "check PRINTER NAME VALUE" (the words after "setting").
// NAME is a setting name or id; VALUE a stored value (decimal or 0x hex) or
// an option keyword of the setting. Opens a context (open mode 0) on the
// printer and prints the check of the value against the model and what the
// repair makes of it. Exit status 0, or 1 with a one-line error.
int RunSettingCheck(const Args& args);

}  // namespace host
