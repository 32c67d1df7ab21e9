// What the commands of the user's lists of a printer (preset, stamp,
// customsize) share: opening the printer with its list file checked, and the
// checks of their words.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "common/context/context.h"
#include "host/printer_context.h"

namespace host {

// Why the printer's list file cannot be read whole ("" when it can, or does
// not exist yet): its lists are then unknown, not empty.
std::string ListFileError(core::PrinterContext* ctx);

// Every verb of the preset, stamp and custom-size groups names its printer
// right after it: without one the words are wrong.
bool LacksPrinter(const std::vector<std::string>& pos, std::initializer_list<const char*> verbs);
int MissingPrinter(const std::string& group, const std::vector<std::string>& pos);

// Opens a context of the printer pos[1] for the user interface with its list
// file readable: "" when it is open, else the reason after "where: ".
std::string OpenUserLists(const std::vector<std::string>& pos, const std::string& where, PrinterContextHolder& h);

// The folder of the printer's data initialisation file, created when the
// printer has none yet (as its installation does), so the lists can be written.
void EnsureListFolder(core::PrinterContext* ctx);

}  // namespace host
