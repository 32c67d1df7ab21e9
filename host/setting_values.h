// Settings of a host-tool context by their key names: a "NAME=VALUE"
// assignment from the command line, and the value texts of every named
// setting (to report what a load changed).
#pragma once

#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/settings/setting_table.h"

namespace host {

// The setting of the context that "NAME=VALUE" (or NAME) names by its key
// name; null when the context has none of that name.
core::SettingDescriptor* AssignedSetting(core::PrinterContext* ctx, const std::string& assignment);

// "" when no assignment names a setting kept out of shared files (a
// password or key, which are secrets, or the user code, which belongs to the
// user who typed it): else "'NAME' is kept out of settings files shared
// between users". The roads that keep the assignments in a file (a settings
// file, a preset) refuse them; a job or a device mode carries them as the
// user gives them.
std::string SharedFileAssignment(const std::vector<std::string>& assignments);

// "NAME=VALUE": the setting by its key name, a number or the name of one of
// its options (ParseSettingValue, setting_check.h, within the range its
// stored width holds) or, for a
// text setting, the text, written as given. "" when set, else the error text.
std::string ApplySettingAssignment(core::PrinterContext* ctx, const std::string& assignment);
// The printer's rules over the context's settings, as the driver takes a
// device mode an application hands it: the public fields turned into the
// private settings they stand for, every check, repair and rule run, and the
// public fields brought in line with the settings again.
void ApplyPrinterRules(core::PrinterContext* ctx);

// The assignments of --set, each as ApplySettingAssignment writes it, and
// then the printer's rules over the whole change, as the driver takes a
// device mode an application changed: the private settings first, the public
// fields (settings 1-34) on top, the device mode merged and its public fields
// brought in line with the settings. "" when every setting keeps the value it
// was given; else the error of the first assignment that cannot be made
// (failed, when given, receives that assignment), or "--set A: the printer's
// rules do not keep NAME at V (it would be W)" for the first value the rules
// change (the context then holds the rules' result; failed stays empty).
std::string ApplySettingAssignments(core::PrinterContext* ctx, const std::vector<std::string>& assignments,
                                    std::string* failed = nullptr);

// "" when a name or text from the command line can be kept in an
// initialisation file (one line: no CR or LF), else the error
// "WHAT must be one line, without a line break".
std::string OneLineText(const std::string& what, const std::string& text);

// "" when a name from the command line can name an entry of a user list
// (core::IsListNameText): one line without a control character; else
// OneLineText's error for a line break, or "WHAT must not hold a control
// character (such as a tab)".
std::string ListNameText(const std::string& what, const std::string& text);

// Why a settings file could not be written, from the system error the core
// kept: "(error N)", or the words for a text the file cannot hold as one line.
std::string WriteErrorText(DWORD systemError);

// The value text of every named setting of the context, by table position.
std::vector<std::string> SettingValueTexts(core::PrinterContext* ctx);

// The lines "  NAME   BEFORE -> AFTER" of the settings whose texts differ,
// after a line "changed settings: N". With jobSettings, only the settings a
// job carries (those of the device mode), not the work settings the rules
// keep beside them nor the printer's own.
void PrintChangedSettings(core::PrinterContext* ctx, const std::vector<std::string>& before,
                          const std::vector<std::string>& after, bool jobSettings = false);

}  // namespace host
