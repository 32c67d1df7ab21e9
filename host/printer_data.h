// "vdlx printer data": the printer-level settings by name.
#pragma once

#include <string>

namespace host {

// Prints every printer-level setting kept in the printer's data, with its
// value as a context loads it and the value name it is kept under; with json,
// appends them instead as a JSON array [{name, value, keptIn, packed}]
// (packed: a bit of the packed lock word keptIn). 0.
int ShowPrinterSettings(const std::string& printer, std::string* json = nullptr);

}  // namespace host
