// vdlx preset: the printer's presets, kept in its data initialisation file:
// listed, saved into settings files of their own, applied (showing what they
// change), deleted, and installed or refreshed from the printer's
// default-settings file.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/context/context.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/devmode/public_fields.h"
#include "common/persist/preset_install.h"
#include "common/persist/section_transfer.h"
#include "common/persist/setting_ini.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "host/cli.h"
#include "host/printer_context.h"
#include "host/setting_values.h"
#include "host/text.h"
#include "host/user_lists_cli.h"

namespace {

using host::EnsureListFolder;
using host::LacksPrinter;
using host::ListFileError;
using host::MissingPrinter;
using host::Narrow;
using host::PrinterContextHolder;
using host::Widen;
namespace sid = core::sid;

// The size in wide characters of every preset file path buffer in this file, the same as MAX_PATH.
constexpr DWORD kPathChars = 260;
// Settings 1-34 are the public fields of the device mode (DEVMODEW).
constexpr uint32_t kLastPublicField = 34;

// Compares wide strings with lstrcmpiW, ignoring case, so "Draft" finds a preset saved as "draft".
bool SameNoCase(const std::u16string& a, const std::u16string& b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }

// One entry of the printer's preset list: its settings file, its name and its comment, read as
// fields 0, 1 and 2 of the entry.
struct Preset {
    std::u16string path, name, comment;
};

// Takes the entry count from the core, capped at 1024 entries; a zero or negative count gives an
// empty list. The buffers are zeroed first, so a field that cannot be read comes back as an empty
// string.
std::vector<Preset> ReadPresets(core::PrinterContext* ctx) {
    std::vector<Preset> list;
    const int count = core::GetPresetCount(ctx);
    for (int n = 0; n < count && n < 1024; ++n) {
        WCHAR path[kPathChars] = {}, name[core::kPresetTextChars] = {}, comment[core::kPresetTextChars] = {};
        core::ReadPresetEntry(ctx, n, 0, path, kPathChars);
        core::ReadPresetEntry(ctx, n, 1, name, core::kPresetTextChars);
        core::ReadPresetEntry(ctx, n, 2, comment, core::kPresetTextChars);
        list.push_back({path, name, comment});
    }
    return list;
}

// Returns the index of the first entry whose name matches; this index is also the entry number
// LoadPresetByIndex takes, and -1 means no match.
int FindPreset(const std::vector<Preset>& list, const std::u16string& name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (SameNoCase(list[i].name, name)) return int(i);
    return -1;
}

// Each line carries the entry number, the name padded to 24 columns, the file and, only when it is
// not empty, the comment in parentheses.
void PrintPresets(const std::string& printer, const std::vector<Preset>& list) {
    std::printf("presets of %s: %zu\n", printer.c_str(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        std::printf("  %-3zu %-24s %s", i, Narrow(list[i].name).c_str(), Narrow(list[i].path).c_str());
        if (!list[i].comment.empty()) std::printf("  (%s)", Narrow(list[i].comment).c_str());
        std::printf("\n");
    }
}

// The list as one JSON object {printer, presets: [{number, name, file, comment}]}.
void PrintPresetsJson(const std::string& printer, const std::vector<Preset>& list) {
    // "number" is the entry's index in the list, the same number the text listing shows.
    std::string out = "{\"printer\":" + host::JsonString(printer) + ",\"presets\":[";
    for (size_t i = 0; i < list.size(); ++i)
        out += std::string(i ? "," : "") + "{\"number\":" + std::to_string(i) + ",\"name\":" +
               host::JsonString(Narrow(list[i].name)) + ",\"file\":" + host::JsonString(Narrow(list[i].path)) +
               ",\"comment\":" + host::JsonString(Narrow(list[i].comment)) + "}";
    std::printf("%s]}\n", out.c_str());
}

// pos holds the verb and the printer; a third positional word is refused before the printer is
// opened.
int PresetList(const host::Args& args, const std::vector<std::string>& pos) {
    std::string err;
    if (pos.size() > 2) return host::UsageFault("preset list: unexpected argument '" + pos[2] + "'");
    PrinterContextHolder h;
    if (err.empty()) err = host::OpenUserLists(pos, "preset list", h);
    if (!err.empty()) return host::Fail(err);
    if (args.Has("--json")) PrintPresetsJson(pos[1], ReadPresets(h.ctx));
    else PrintPresets(pos[1], ReadPresets(h.ctx));
    return 0;
}

// Whether a preset keeps the change of the assignment "NAME=VALUE": a preset
// keeps the settings of the preset group alone, so a change of any other
// would be saved and never applied. A public device-mode field (settings
// 1-34) stands for private settings: its change is kept when it changes a
// setting of the group, tried on a context of its own. An unknown name is
// left to the assignment to refuse.
bool PresetKeeps(const std::string& printer, core::PrinterContext* ctx, const std::string& assignment) {
    // A setting in the preset group is always kept, and so is an unknown name, which the later
    // assignment reports.
    const core::SettingDescriptor* d = host::AssignedSetting(ctx, assignment);
    if (!d || (d->flags & core::kFlagPresetGroup)) return true;
    // A setting outside the group that is not a public device-mode field (id above 34) is never
    // kept, so for example an id of 40 is refused here, while 12 goes on to the trial below.
    if (uint32_t(d->id) > kLastPublicField) return false;
    PrinterContextHolder trial;
    // The trial runs on a fresh context, so h.ctx, the context the preset is saved from, is not
    // touched by the test; if no such context can be opened, the assignment is let through and
    // later steps report any fault.
    if (!host::OpenPrinterContext(printer, 0, core::kOwnerUserInterface, trial).empty()) return true;
    const std::vector<std::string> before = host::SettingValueTexts(trial.ctx);
    host::ApplySettingAssignments(trial.ctx, {assignment});
    const std::vector<std::string> after = host::SettingValueTexts(trial.ctx);
    bool changed = false;
    // Index i of the value texts is item i of the setting table. The first changed setting that
    // belongs to the preset group decides at once that the change is kept; a change only to other
    // settings leaves changed true.
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (before[i] == after[i]) continue;
        if (trial.ctx->settingTable->items[i].flags & core::kFlagPresetGroup) return true;
        changed = true;
    }
    return !changed;  // a value the context holds already loses nothing
}

// pos is the verb, the printer and the preset name; two words mean the name is missing, and more
// than three are refused.
int PresetSave(const host::Args& args, const std::vector<std::string>& pos) {
    std::string err;
    if (pos.size() == 2) return host::UsageFault("preset save: missing preset name");
    if (pos.size() > 3) return host::UsageFault("preset save: unexpected argument '" + pos[3] + "'");
    PrinterContextHolder h;
    if (err.empty()) err = host::OpenUserLists(pos, "preset save", h);
    if (!err.empty()) return host::Fail(err);
    EnsureListFolder(h.ctx);
    const std::u16string name = Widen(pos[2]);
    const std::u16string comment = Widen(args.Option("--comment"));
    // The name and the comment are checked as texts first; the first error found ends the command.
    for (const std::string& textErr : {host::ListNameText("a preset name", pos[2]),
                                       host::OneLineText("--comment TEXT", args.Option("--comment"))})
        if (!textErr.empty()) return host::Fail("preset save: " + textErr);
    // The list keeps the name and the comment the preset's settings hold.
    const int nameLimit = core::GetTextSettingLimit(h.ctx, sid::wdmPresetName);
    const int commentLimit = core::GetTextSettingLimit(h.ctx, sid::wdmPresetComment);
    // Both lengths are measured with AnsiTextBytes against the limits of the preset's own name and
    // comment settings; an empty name is refused, while an empty comment is allowed.
    if (name.empty() || core::AnsiTextBytes(name.c_str()) > nameLimit)
        return host::Fail("preset save: a preset name has 1 to " + std::to_string(nameLimit) + " characters");
    if (core::AnsiTextBytes(comment.c_str()) > commentLimit)
        return host::Fail("preset save: a preset comment has at most " + std::to_string(commentLimit) + " characters");
    std::vector<std::string> assignments;
    // Takes the word after each "--set" from the raw words; a "--set" that is the last word is
    // ignored because the loop stops one word before the end.
    for (size_t i = 0; i + 1 < args.words.size(); ++i)
        if (args.words[i] == "--set") assignments.push_back(args.words[++i]);
    // Every assignment is checked before any is applied, so one refused assignment leaves the
    // context unchanged.
    for (const std::string& a : assignments)
        if (!PresetKeeps(pos[1], h.ctx, a))
            return host::Fail("preset save: --set " + a + ": a preset does not keep " + a.substr(0, a.find('=')) +
                              " (it keeps the settings of the preset group)");
    // The shared-file check runs before the assignments are applied to h.ctx, the context whose
    // settings are then saved.
    err = host::SharedFileAssignment(assignments);
    if (err.empty()) err = host::ApplySettingAssignments(h.ctx, assignments);
    if (!err.empty()) return host::Fail("preset save: " + err);
    WCHAR path[kPathChars] = {};
    // The lookup, the limit, the file name, the save and the entry are one
    // change of the list, made whole by the core under the settings-file lock.
    switch (core::SavePresetEntry(h.ctx, name.c_str(), comment.c_str(), path, kPathChars, nullptr)) {
        case core::kListChangeDone: break;
        case core::kListChangeReadOnly: return host::Fail("preset save: preset '" + pos[2] + "' is read-only");
        case core::kListChangeFixed:
            return host::Fail("preset save: preset '" + pos[2] + "' is the printer's first preset, which is kept as it is");
        case core::kListChangeUnreadable: return host::Fail("preset save: " + ListFileError(h.ctx));
        case core::kListChangeFull:
            return host::Fail("preset save: the preset list is full (" + std::to_string(core::kPresetListLimit) +
                              " presets); delete one first");
        case core::kListChangeNoFileName:
            return host::Fail("preset save: no free preset file name in the printer's data directory");
        case core::kListChangeFileFailed:
            // path holds the file the core tried to write, reported together with the system error
            // kept in the context's work area.
            return host::Fail("preset save: cannot write " + host::ShownPath(Narrow(path)) + " (error " +
                              std::to_string(h.ctx->workArea->loadSystemError) + ")");
        // Any other result, including codes not listed above, is reported as the list file failing
        // to be written.
        default: return host::Fail("preset save: cannot write the preset list " + host::ShownPath(Narrow(core::GetDataIniPath(h.ctx))));
    }
    // path is the file the core chose or kept for the preset: an existing preset keeps its own, a
    // new one gets a new file.
    std::printf("saved        preset '%s' as %s\n", pos[2].c_str(), Narrow(path).c_str());
    return 0;
}

// Only two load statuses have wording of their own; every other status that is not "loaded" reads
// as an unreadable file.
const char* LoadStatusWords(uint32_t status) {
    switch (status) {
        case core::kLoadStatusHeaderMismatch: return "it was saved for another driver version, model or language";
        case core::kLoadStatusLockedDifference: return "a setting the administrator locked differs from it";
        default: return "the file cannot be read";
    }
}

int PresetApply(const std::vector<std::string>& pos) {
    std::string err;
    if (pos.size() == 2) return host::UsageFault("preset apply: missing preset name");
    if (pos.size() > 3) return host::UsageFault("preset apply: unexpected argument '" + pos[3] + "'");
    PrinterContextHolder h;
    if (err.empty()) err = host::OpenUserLists(pos, "preset apply", h);
    if (!err.empty()) return host::Fail(err);
    const std::vector<Preset> list = ReadPresets(h.ctx);
    const int n = FindPreset(list, Widen(pos[2]));
    if (n < 0) return host::Fail("preset apply: printer '" + pos[1] + "' has no preset named '" + pos[2] + "'");
    // Presets are loaded by entry number, and an entry at or beyond kPresetCacheSlots is refused
    // before anything is read.
    if (n >= core::kPresetCacheSlots)
        return host::Fail("preset apply: preset '" + pos[2] + "' is entry " + std::to_string(n) + "; only the first " +
                          std::to_string(core::kPresetCacheSlots) + " can be applied");
    // The entry's file is checked before loading, so a path outside the driver and data
    // directories is never read.
    if (!core::IsInDriverOrDataDirectory(list[size_t(n)].path.c_str(), h.ctx))
        return host::Fail("preset apply: preset '" + pos[2] + "' names " + host::ShownPath(Narrow(list[size_t(n)].path)) +
                          ", outside the driver and data directories; it is not applied");
    // The snapshot is taken before the load, so the changes listed include both the preset's and
    // those the printer's rules make afterwards.
    const std::vector<std::string> before = host::SettingValueTexts(h.ctx);
    core::LoadPresetByIndex(h.ctx, n);
    // The outcome of the load is read from GetLoadStatus; on any status other than loaded, the
    // reason is shown with the file's path.
    const uint32_t status = core::GetLoadStatus(h.ctx);
    if (status != core::kLoadStatusLoaded)
        return host::Fail("preset apply: preset '" + pos[2] + "' was not applied: " + LoadStatusWords(status) + " (" +
                          host::ShownPath(Narrow(list[size_t(n)].path)) + ")");
    // What the preset leaves once the printer's rules have run (a machine
    // without its duplex unit keeps a two-sided preset one-sided), as a job
    // or the sheet takes it: the settings a job carries.
    core::SyncDevmodeFromSettings(h.ctx->devmode, h.ctx, 0);
    host::ApplyPrinterRules(h.ctx);
    std::printf("applied      preset '%s' from %s\n", pos[2].c_str(), Narrow(list[size_t(n)].path).c_str());
    host::PrintChangedSettings(h.ctx, before, host::SettingValueTexts(h.ctx), true);
    return 0;
}

// The core finds the entry by name itself; path receives its settings file, which stays on disk
// after the entry is removed.
int PresetDelete(const std::vector<std::string>& pos) {
    std::string err;
    if (pos.size() == 2) return host::UsageFault("preset delete: missing preset name");
    if (pos.size() > 3) return host::UsageFault("preset delete: unexpected argument '" + pos[3] + "'");
    PrinterContextHolder h;
    if (err.empty()) err = host::OpenUserLists(pos, "preset delete", h);
    if (!err.empty()) return host::Fail(err);
    WCHAR path[kPathChars] = {};
    switch (core::DeletePresetEntry(h.ctx, Widen(pos[2]).c_str(), path, kPathChars)) {
        case core::kListChangeDone: break;
        case core::kListChangeNotFound:
            return host::Fail("preset delete: printer '" + pos[1] + "' has no preset named '" + pos[2] + "'");
        case core::kListChangeFixed:
            return host::Fail("preset delete: preset '" + pos[2] + "' is the printer's first preset, which is kept");
        case core::kListChangeUnreadable: return host::Fail("preset delete: " + ListFileError(h.ctx));
        default: return host::Fail("preset delete: cannot write the preset list " + host::ShownPath(Narrow(core::GetDataIniPath(h.ctx))));
    }
    std::printf("deleted      preset '%s' (its file %s is kept)\n", pos[2].c_str(), Narrow(path).c_str());
    return 0;
}

// Serves both "install" and "refresh"; refresh selects the core call and the wording of each
// message.
int PresetInstall(const std::vector<std::string>& pos, bool refresh) {
    const std::string where = refresh ? "preset refresh" : "preset install";
    std::string err;
    if (pos.size() > 2) return host::UsageFault(where + ": unexpected argument '" + pos[2] + "'");
    PrinterContextHolder h;
    if (err.empty()) err = host::OpenUserLists(pos, where, h);
    if (!err.empty()) return host::Fail(err);
    EnsureListFolder(h.ctx);
    WCHAR defaults[core::kPresetPathChars] = {};
    // An outside file is tested first because its result is non-zero, and zero means the printer
    // names no default-settings file.
    const int named = core::GetDefaultRst(defaults, h.ctx);
    if (named == core::kDefaultRstOutside)
        return host::Fail(where + ": the default-settings file of printer '" + pos[1] + "' (\"DefaultRst\" in " +
                          host::ShownPath(Narrow(core::GetDataIniPath(h.ctx))) +
                          ") lies outside the driver and data directories and is not used");
    if (!named)
        return host::Fail(where + ": printer '" + pos[1] + "' names no default-settings file (\"DefaultRst\" in " +
                          host::ShownPath(Narrow(core::GetDataIniPath(h.ctx))) + ")");
    const WCHAR* language = core::GetContextLanguageSection(h.ctx);
    // 0xFFFF is the value returned when the key is missing from the file's language section, and
    // both verbs refuse it; a count of 0 stops install but lets refresh go on.
    const int listed = int(core::IniReadInt(language, u"NumDeficonfiles", 0xFFFF, defaults));
    if (listed == 0xFFFF || (listed == 0 && !refresh))
        return host::Fail(where + ": " + host::ShownPath(Narrow(defaults)) + " lists no preset files for language [" + Narrow(language) +
                          "] (\"NumDeficonfiles\")");
    // The list's size before the change, shown as "before -> after" in the summary.
    const size_t before = ReadPresets(h.ctx).size();
    int ok;
    if (refresh) ok = core::RefreshPresetList(h.ctx);
    else ok = core::InstallDefaultPresets(defaults, language, core::kInstallFirstUseFlags, h.ctx, 0, nullptr);
    // The core calls report success with a non-zero result; on refresh failure the message says
    // the list is unchanged.
    if (!ok) {
        if (refresh)
            return host::Fail(where + ": a preset file that " + host::ShownPath(Narrow(defaults)) +
                              " lists cannot be used (\"Deficonfiles\"); the list is unchanged");
        return host::Fail(where + ": the preset files of " + host::ShownPath(Narrow(defaults)) + " could not be brought up to date");
    }
    const std::vector<Preset> after = ReadPresets(h.ctx);
    std::printf("%s    %zu -> %zu presets from %s\n", refresh ? "refreshed" : "installed", before, after.size(),
                Narrow(defaults).c_str());
    // Shows the whole list after the change, in the same form as "preset list".
    PrintPresets(pos[1], after);
    return 0;
}

// "--comment" and "--set" are named so that the words following them are not taken as positional
// words.
int RunPreset(const host::Args& args) {
    const std::vector<std::string> pos = args.Positional({"--comment", "--set"});
    if (pos.empty()) return host::FailUsage("preset");
    // Each verb needs a printer name as its second positional word; without one, the command fails
    // naming the verb.
    if (LacksPrinter(pos, {"list", "save", "apply", "delete", "install", "refresh"})) return MissingPrinter("preset", pos);
    if (pos[0] == "list") return PresetList(args, pos);
    if (pos[0] == "save") return PresetSave(args, pos);
    if (pos[0] == "apply") return PresetApply(pos);
    if (pos[0] == "delete") return PresetDelete(pos);
    if (pos[0] == "install") return PresetInstall(pos, false);
    if (pos[0] == "refresh") return PresetInstall(pos, true);
    return host::FailUsage("preset", pos[0]);
}

}  // namespace

// The option list for each verb ends in "=" where the usage shows the option with a value, as for
// --comment and --set.
VDLX_COMMAND("preset", "list, save, apply and delete a printer's presets; install the delivered ones",
             "usage: vdlx preset list PRINTER [--json]\n"
             "           the printer's preset list: number, name, settings file, comment\n"
             "       vdlx preset save PRINTER NAME [--comment TEXT] [--set NAME=VALUE]...\n"
             "           saves the preset settings of a context of the printer (changed first by\n"
             "           --set, a setting by its key name) as preset NAME: a preset of that name\n"
             "           keeps its place and file (unless the file is read-only or delivered),\n"
             "           a new one gets a file userNNNN.rst beside the printer's list file;\n"
             "           at most 16 presets; a name of at most 36 characters, a comment of at most\n"
             "           512; a delivered first preset is kept as it is\n"
             "       vdlx preset apply PRINTER NAME\n"
             "           applies preset NAME to a context of the printer and lists the settings\n"
             "           it changes that a job carries (before -> after)\n"
             "       vdlx preset delete PRINTER NAME\n"
             "           removes preset NAME from the list (its settings file is kept); a delivered\n"
             "           first preset stays\n"
             "       vdlx preset install PRINTER\n"
             "           installs the presets that the printer's default-settings file (\"DefaultRst\")\n"
             "           lists for its language, as at the printer's first use: copies each into the\n"
             "           data directory and adds those that apply to this printer\n"
             "       vdlx preset refresh PRINTER\n"
             "           checks the listed presets against the default-settings file and the model:\n"
             "           drops those that no longer apply and adds delivered ones that now do\n",
             RunPreset,
             {{"list", "--json"}, {"save", "--comment= --set="}, {"apply", ""}, {"delete", ""},
              {"install", ""}, {"refresh", ""}});
