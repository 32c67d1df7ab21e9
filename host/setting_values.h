// Settings of a host-tool context by their key names: a "NAME=VALUE"
// assignment from the command line, and the value texts of every named
// setting (to report what a load changed).
#pragma once

#include <string>
#include <vector>

#include "common/context/context.h"

namespace host {

// "NAME=VALUE": the setting by its key name, a decimal number or, for a
// text setting, the text. "" when set, else the error text.
std::string ApplySettingAssignment(core::PrinterContext* ctx, const std::string& assignment);

// "" when a name or text from the command line can be kept in an
// initialisation file (one line: no CR or LF), else the error
// "WHAT must be one line, without a line break".
std::string OneLineText(const std::string& what, const std::string& text);

// Why a settings file could not be written, from the system error the core
// kept: "(error N)", or the words for a text the file cannot hold as one line.
std::string WriteErrorText(DWORD systemError);

// The value text of every named setting of the context, by table position.
std::vector<std::string> SettingValueTexts(core::PrinterContext* ctx);

// The lines "  NAME   BEFORE -> AFTER" of the settings whose texts differ,
// after a line "changed settings: N".
void PrintChangedSettings(core::PrinterContext* ctx, const std::vector<std::string>& before,
                          const std::vector<std::string>& after);

}  // namespace host
