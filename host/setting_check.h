// A value of a number setting as the command line gives it, read the same
// way by every command that takes one (setting check, each --set NAME=VALUE).
#pragma once

#include <cstdint>
#include <string>

namespace host {

// TEXT as a value of the number setting ID (NAME in the errors): a decimal
// number or a 0x-hex one, either with a leading sign, from LOW to HIGH; or the
// name of one of the setting's options as 'vdlx option show' and 'vdlx
// setting show' list them (IDS_PAPERSIZE_A3 for dmPaperSize), which stands
// for the value the option stores. "" with *stored set; else the error,
// "'TEXT' is out of range for NAME (LOW to HIGH)" for a number outside them,
// or "'TEXT' is neither a number nor an option of NAME".
std::string ParseSettingValue(uint16_t id, const std::string& name, const std::string& text, long long low,
                              long long high, uint32_t* stored);

}  // namespace host
