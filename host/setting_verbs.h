// The verbs of "vdlx setting" that live in files of their own beside the
// group's cmd_setting.cpp: the check of one value on a printer
// (cmd_setting_check.cpp), and the settings file's save, load and copy
// (cmd_setting_file.cpp); and what the views of the static tables
// (setting, symbol and option show) share.
#pragma once

#include <string>

#include "host/cli.h"

namespace host {

// args.words holds "check PRINTER NAME VALUE" (the words after "setting").
// NAME is a setting name or id; VALUE a stored value (decimal or 0x hex) or
// an option keyword of the setting. Opens a context (open mode 0) on the
// printer and prints the check of the value against the model and what the
// repair makes of it. Exit status 0, or 1 with a one-line error.
int RunSettingCheck(const Args& args);

// args.words holds "save|load|copy PRINTER ..." (the words after "setting"):
// a printer's settings written into a settings file, read back from one, or
// a delivered preset file copied into the printer's copy of it (see the
// group's usage). Exit status 0, or 1 with a one-line error.
int RunSettingFile(const Args& args);

// What "setting show" shares with "symbol show" and "option show": a whole
// decimal number in 0..65535 (else -1), and a symbol as its number and name
// ("0 (none)" for none).
long ParseTableNumber(const std::string& s);
std::string SymbolText(unsigned symbol);

}  // namespace host
