// vdlx preset|stamp|customsize: the user's lists of a printer kept in its data
// initialisation file. Presets are saved into settings files of their own,
// applied (showing what they change), deleted, and installed or refreshed
// from the printer's default-settings file; stamps are listed; custom paper
// sizes are listed, added and deleted.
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

namespace {

using host::Narrow;
using host::PrinterContextHolder;
using host::Widen;
namespace sid = core::sid;

// Buffer length in WCHARs for a preset's file path, the Windows MAX_PATH of 260.
constexpr DWORD kPathChars = 260;
// Settings 1-34 are the public fields of the device mode (DEVMODEW).
constexpr uint32_t kLastPublicField = 34;

// Preset names are matched without regard to case through lstrcmpiW, so "Draft" finds an entry
// named "DRAFT".
bool SameNoCase(const std::u16string& a, const std::u16string& b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }

// Why the printer's list file cannot be read whole ("" when it can, or does
// not exist yet): its lists are then unknown, not empty.
std::string ListFileError(core::PrinterContext* ctx) {
    // A missing path, or any check result other than unreadable, counts as readable, so a printer
    // without a list file yet has empty lists rather than an error.
    const WCHAR* ini = core::GetDataIniPath(ctx);
    if (!ini || core::CheckIniFile(ini) != core::kIniFileUnreadable) return std::string();
    // The error is read straight after the check, before any other call in the message building
    // could change it. For ERROR_FILE_TOO_LARGE the size limit is shown in MB by shifting out 20
    // bits: a limit of 4194304 bytes prints "4 MB".
    const DWORD err = GetLastError();
    return "cannot read the printer's list file " + Narrow(ini) +
           (err == ERROR_FILE_TOO_LARGE ? " (it is larger than " + std::to_string(core::kIniFileSizeLimit >> 20) + " MB)"
                                        : " (error " + std::to_string(err) + ")");
}

// Every verb of the preset, stamp and custom-size groups names its printer
// right after it: without one the words are wrong.
bool LacksPrinter(const std::vector<std::string>& pos, std::initializer_list<const char*> verbs) {
    // True only when the words hold the verb alone and it is one of the group's verbs: {"save"} is
    // true, {"save", "P"} false, and {"bogus"} false so it reaches the unknown-verb usage.
    if (pos.size() != 1) return false;
    for (const char* verb : verbs)
        if (pos[0] == verb) return true;
    return false;
}

int MissingPrinter(const std::string& group, const std::vector<std::string>& pos) {
    // Reached only after LacksPrinter matched, so pos[0] is the verb.
    return host::UsageFault(group + " " + pos[0] + ": missing printer name");
}

std::string Open(const std::vector<std::string>& pos, const std::string& where, PrinterContextHolder& h) {
    // pos[1] is always the printer. The list file is checked right after the context opens, so an
    // unreadable list stops every verb before it reads or writes a list; messages carry the verb
    // prefix, e.g. "preset list: cannot read ...".
    std::string err = host::OpenPrinterContext(pos[1], 0, core::kOwnerUserInterface, h);
    if (err.empty()) err = ListFileError(h.ctx);
    return err.empty() ? err : where + ": " + err;
}

// The folder of the printer's data initialisation file, created when the
// printer has none yet (as its installation does), so the lists can be written.
void EnsureListFolder(core::PrinterContext* ctx) {
    // The folder is the data file path cut at its last backslash: "C:\data\p.ini" gives "C:\data".
    // A backslash at index 2 or before means a drive root such as "C:\p.ini", and nothing is
    // created.
    const WCHAR* ini = core::GetDataIniPath(ctx);
    if (!ini || !ini[0]) return;
    std::u16string dir(ini);
    const size_t slash = dir.rfind(u'\\');
    if (slash == std::u16string::npos || slash < 3) return;
    dir.resize(slash);
    // Only a folder that does not exist is created, and only that one level.
    if (GetFileAttributesW(dir.c_str()) == INVALID_FILE_ATTRIBUTES) CreateDirectoryW(dir.c_str(), nullptr);
}

// ---- presets ---------------------------------------------------------------------------

struct Preset {
    // One list entry: the settings-file path, the name the user picks it by, and its comment.
    std::u16string path, name, comment;
};

// Fields 0, 1 and 2 of each entry are read as path, name and comment. The count is capped at 1024
// entries whatever the list claims, and the buffers start zeroed so each is a terminated string.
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

// The index returned is the entry's position in the list, the number LoadPresetByIndex takes; the
// first case-insensitive match wins and -1 means none.
int FindPreset(const std::vector<Preset>& list, const std::u16string& name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (SameNoCase(list[i].name, name)) return int(i);
    return -1;
}

void PrintPresets(const std::string& printer, const std::vector<Preset>& list) {
    std::printf("presets of %s: %zu\n", printer.c_str(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        // Number padded to 3 columns and name to 24, then the file; the comment follows in
        // parentheses only when it is not empty.
        std::printf("  %-3zu %-24s %s", i, Narrow(list[i].name).c_str(), Narrow(list[i].path).c_str());
        if (!list[i].comment.empty()) std::printf("  (%s)", Narrow(list[i].comment).c_str());
        std::printf("\n");
    }
}

// The list as one JSON object {printer, presets: [{number, name, file, comment}]}.
void PrintPresetsJson(const std::string& printer, const std::vector<Preset>& list) {
    std::string out = "{\"printer\":" + host::JsonString(printer) + ",\"presets\":[";
    for (size_t i = 0; i < list.size(); ++i)
        out += std::string(i ? "," : "") + "{\"number\":" + std::to_string(i) + ",\"name\":" +
               host::JsonString(Narrow(list[i].name)) + ",\"file\":" + host::JsonString(Narrow(list[i].path)) +
               ",\"comment\":" + host::JsonString(Narrow(list[i].comment)) + "}";
    std::printf("%s]}\n", out.c_str());
}

int PresetList(const host::Args& args, const std::vector<std::string>& pos) {
    std::string err;
    // Only the verb and printer may be given; a third word is refused before the printer is
    // opened.
    if (pos.size() > 2) return host::UsageFault("preset list: unexpected argument '" + pos[2] + "'");
    PrinterContextHolder h;
    if (err.empty()) err = Open(pos, "preset list", h);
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
    // A name the context does not know yields no descriptor and is allowed here, so
    // ApplySettingAssignments reports it later.
    const core::SettingDescriptor* d = host::AssignedSetting(ctx, assignment);
    if (!d || (d->flags & core::kFlagPresetGroup)) return true;
    if (uint32_t(d->id) > kLastPublicField) return false;
    // The trial runs on a separate context so the caller's context, which is saved afterwards, is
    // not changed by this test.
    PrinterContextHolder trial;
    // When the trial context cannot be opened the assignment is allowed and left to the real
    // apply.
    if (!host::OpenPrinterContext(printer, 0, core::kOwnerUserInterface, trial).empty()) return true;
    const std::vector<std::string> before = host::SettingValueTexts(trial.ctx);
    host::ApplySettingAssignments(trial.ctx, {assignment});
    const std::vector<std::string> after = host::SettingValueTexts(trial.ctx);
    bool changed = false;
    // The i-th value text is taken as the i-th item of the setting table. A public field that
    // changes any preset-group setting is kept at once; if it changes only other settings it is
    // refused, e.g. a field whose change touches just a non-group setting.
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (before[i] == after[i]) continue;
        if (trial.ctx->settingTable->items[i].flags & core::kFlagPresetGroup) return true;
        changed = true;
    }
    return !changed;  // a value the context holds already loses nothing
}

int PresetSave(const host::Args& args, const std::vector<std::string>& pos) {
    std::string err;
    // Positional words must be verb, printer and name: two words mean the name is missing, more
    // than three are too many.
    if (pos.size() == 2) return host::UsageFault("preset save: missing preset name");
    if (pos.size() > 3) return host::UsageFault("preset save: unexpected argument '" + pos[3] + "'");
    PrinterContextHolder h;
    if (err.empty()) err = Open(pos, "preset save", h);
    if (!err.empty()) return host::Fail(err);
    // The folder must exist before SavePresetEntry writes the list and the preset's file.
    EnsureListFolder(h.ctx);
    const std::u16string name = Widen(pos[2]);
    const std::u16string comment = Widen(args.Option("--comment"));
    // Each check returns an empty string when the text is acceptable; the first non-empty one
    // stops the save.
    for (const std::string& textErr : {host::ListNameText("a preset name", pos[2]),
                                       host::OneLineText("--comment TEXT", args.Option("--comment"))})
        if (!textErr.empty()) return host::Fail("preset save: " + textErr);
    // The list keeps the name and the comment the preset's settings hold.
    const int nameLimit = core::GetTextSettingLimit(h.ctx, sid::wdmPresetName);
    const int commentLimit = core::GetTextSettingLimit(h.ctx, sid::wdmPresetComment);
    // Limits are compared with the byte count of the ANSI form, so characters that take several
    // bytes reach the limit sooner. The name must not be empty; the comment may be.
    if (name.empty() || core::AnsiTextBytes(name.c_str()) > nameLimit)
        return host::Fail("preset save: a preset name has 1 to " + std::to_string(nameLimit) + " characters");
    if (core::AnsiTextBytes(comment.c_str()) > commentLimit)
        return host::Fail("preset save: a preset comment has at most " + std::to_string(commentLimit) + " characters");
    std::vector<std::string> assignments;
    // The ++i steps over the value, so each assignment is the word right after a "--set"; a final
    // "--set" without a value is ignored.
    for (size_t i = 0; i + 1 < args.words.size(); ++i)
        if (args.words[i] == "--set") assignments.push_back(args.words[++i]);
    // Every assignment is judged before any is applied, so one refusal leaves the context
    // unchanged and nothing is saved.
    for (const std::string& a : assignments)
        if (!PresetKeeps(pos[1], h.ctx, a))
            return host::Fail("preset save: --set " + a + ": a preset does not keep " + a.substr(0, a.find('=')) +
                              " (it keeps the settings of the preset group)");
    // The assignments change the context whose settings SavePresetEntry then writes as the preset.
    err = host::ApplySettingAssignments(h.ctx, assignments);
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
            // The system error comes from the context's work area.
            return host::Fail("preset save: cannot write " + Narrow(path) + " (error " +
                              std::to_string(h.ctx->workArea->loadSystemError) + ")");
        // Any result not handled above is reported as a failure to write the list file.
        default: return host::Fail("preset save: cannot write the preset list " + Narrow(core::GetDataIniPath(h.ctx)));
    }
    std::printf("saved        preset '%s' as %s\n", pos[2].c_str(), Narrow(path).c_str());
    return 0;
}

// Turns a load status into the reason printed; every status besides the two named ones reads as an
// unreadable file.
const char* LoadStatusWords(uint32_t status) {
    switch (status) {
        case core::kLoadStatusHeaderMismatch: return "it was saved for another driver version, model or language";
        case core::kLoadStatusLockedDifference: return "a setting the administrator locked differs from it";
        default: return "the file cannot be read";
    }
}

// The steps run in order: find the entry by name, refuse entries beyond the cache slots or outside
// the permitted directories, record the values, load, check the status, then print the
// differences.
int PresetApply(const std::vector<std::string>& pos) {
    std::string err;
    if (pos.size() == 2) return host::UsageFault("preset apply: missing preset name");
    if (pos.size() > 3) return host::UsageFault("preset apply: unexpected argument '" + pos[3] + "'");
    PrinterContextHolder h;
    if (err.empty()) err = Open(pos, "preset apply", h);
    if (!err.empty()) return host::Fail(err);
    const std::vector<Preset> list = ReadPresets(h.ctx);
    const int n = FindPreset(list, Widen(pos[2]));
    if (n < 0) return host::Fail("preset apply: printer '" + pos[1] + "' has no preset named '" + pos[2] + "'");
    // Entries are loaded by index, and only indices below kPresetCacheSlots are accepted: with 16
    // slots, entry 16 or beyond is refused by number.
    if (n >= core::kPresetCacheSlots)
        return host::Fail("preset apply: preset '" + pos[2] + "' is entry " + std::to_string(n) + "; only the first " +
                          std::to_string(core::kPresetCacheSlots) + " can be applied");
    // The path is checked before anything is loaded, so an entry naming a file elsewhere is never
    // read.
    if (!core::IsInDriverOrDataDirectory(list[size_t(n)].path.c_str(), h.ctx))
        return host::Fail("preset apply: preset '" + pos[2] + "' names " + Narrow(list[size_t(n)].path) +
                          ", outside the driver and data directories; it is not applied");
    // The values are recorded before the load so PrintChangedSettings can list each change as
    // before -> after.
    const std::vector<std::string> before = host::SettingValueTexts(h.ctx);
    core::LoadPresetByIndex(h.ctx, n);
    // The load gives no result here; its outcome is read from the context's load status, and
    // anything but loaded stops with the reason.
    const uint32_t status = core::GetLoadStatus(h.ctx);
    if (status != core::kLoadStatusLoaded)
        return host::Fail("preset apply: preset '" + pos[2] + "' was not applied: " + LoadStatusWords(status) + " (" +
                          Narrow(list[size_t(n)].path) + ")");
    std::printf("applied      preset '%s' from %s\n", pos[2].c_str(), Narrow(list[size_t(n)].path).c_str());
    host::PrintChangedSettings(h.ctx, before, host::SettingValueTexts(h.ctx));
    return 0;
}

int PresetDelete(const std::vector<std::string>& pos) {
    std::string err;
    if (pos.size() == 2) return host::UsageFault("preset delete: missing preset name");
    if (pos.size() > 3) return host::UsageFault("preset delete: unexpected argument '" + pos[3] + "'");
    PrinterContextHolder h;
    if (err.empty()) err = Open(pos, "preset delete", h);
    if (!err.empty()) return host::Fail(err);
    WCHAR path[kPathChars] = {};
    // The core finds the entry by name and removes it from the list; path receives the removed
    // entry's settings file, which stays on disk.
    switch (core::DeletePresetEntry(h.ctx, Widen(pos[2]).c_str(), path, kPathChars)) {
        case core::kListChangeDone: break;
        case core::kListChangeNotFound:
            return host::Fail("preset delete: printer '" + pos[1] + "' has no preset named '" + pos[2] + "'");
        case core::kListChangeFixed:
            return host::Fail("preset delete: preset '" + pos[2] + "' is the printer's first preset, which is kept");
        case core::kListChangeUnreadable: return host::Fail("preset delete: " + ListFileError(h.ctx));
        default: return host::Fail("preset delete: cannot write the preset list " + Narrow(core::GetDataIniPath(h.ctx)));
    }
    std::printf("deleted      preset '%s' (its file %s is kept)\n", pos[2].c_str(), Narrow(path).c_str());
    return 0;
}

int PresetInstall(const std::vector<std::string>& pos, bool refresh) {
    // Shared by install and refresh; where prefixes every message with the verb used.
    const std::string where = refresh ? "preset refresh" : "preset install";
    std::string err;
    if (pos.size() > 2) return host::UsageFault(where + ": unexpected argument '" + pos[2] + "'");
    PrinterContextHolder h;
    if (err.empty()) err = Open(pos, where, h);
    if (!err.empty()) return host::Fail(err);
    EnsureListFolder(h.ctx);
    WCHAR defaults[core::kPresetPathChars] = {};
    // GetDefaultRst fills defaults with the default-settings file; its result is
    // kDefaultRstOutside for a file outside the permitted directories, 0 when none is named, and
    // any other value when one is usable.
    const int named = core::GetDefaultRst(defaults, h.ctx);
    if (named == core::kDefaultRstOutside)
        return host::Fail(where + ": the default-settings file of printer '" + pos[1] + "' (\"DefaultRst\" in " +
                          Narrow(core::GetDataIniPath(h.ctx)) +
                          ") lies outside the driver and data directories and is not used");
    if (!named)
        return host::Fail(where + ": printer '" + pos[1] + "' names no default-settings file (\"DefaultRst\" in " +
                          Narrow(core::GetDataIniPath(h.ctx)) + ")");
    // The context's language section selects which section of the defaults file lists the preset
    // files.
    const WCHAR* language = core::GetContextLanguageSection(h.ctx);
    // 0xFFFF is the value given when the key is missing, so it means no preset files are listed at
    // all. A count of 0 is refused for install but allowed for refresh, which may still drop
    // entries that no longer apply.
    const int listed = int(core::IniReadInt(language, u"NumDeficonfiles", 0xFFFF, defaults));
    if (listed == 0xFFFF || (listed == 0 && !refresh))
        return host::Fail(where + ": " + Narrow(defaults) + " lists no preset files for language [" + Narrow(language) +
                          "] (\"NumDeficonfiles\")");
    // The size before the change is kept to report it as "before -> after", e.g. "installed    2
    // -> 5 presets".
    const size_t before = ReadPresets(h.ctx).size();
    int ok;
    if (refresh) ok = core::RefreshPresetList(h.ctx);
    else ok = core::InstallDefaultPresets(defaults, language, core::kInstallFirstUseFlags, h.ctx, 0, nullptr);
    if (!ok) {
        if (refresh)
            return host::Fail(where + ": a preset file that " + Narrow(defaults) +
                              " lists cannot be used (\"Deficonfiles\"); the list is unchanged");
        return host::Fail(where + ": the preset files of " + Narrow(defaults) + " could not be brought up to date");
    }
    const std::vector<Preset> after = ReadPresets(h.ctx);
    std::printf("%s    %zu -> %zu presets from %s\n", refresh ? "refreshed" : "installed", before, after.size(),
                Narrow(defaults).c_str());
    PrintPresets(pos[1], after);
    return 0;
}

int RunPreset(const host::Args& args) {
    // Positional words leave out the values of --comment and --set, so "save P Fast --set A=1"
    // gives verb, printer and name.
    const std::vector<std::string> pos = args.Positional({"--comment", "--set"});
    if (pos.empty()) return host::FailUsage("preset");
    // Runs before dispatch because every handler reads pos[1] as the printer; a verb given alone
    // is reported as a missing printer.
    if (LacksPrinter(pos, {"list", "save", "apply", "delete", "install", "refresh"})) return MissingPrinter("preset", pos);
    if (pos[0] == "list") return PresetList(args, pos);
    if (pos[0] == "save") return PresetSave(args, pos);
    if (pos[0] == "apply") return PresetApply(pos);
    if (pos[0] == "delete") return PresetDelete(pos);
    if (pos[0] == "install") return PresetInstall(pos, false);
    if (pos[0] == "refresh") return PresetInstall(pos, true);
    return host::FailUsage("preset", pos[0]);
}

// ---- stamps ----------------------------------------------------------------------------

int RunStamp(const host::Args& args) {
    const std::vector<std::string> pos = args.Positional();
    if (pos.empty()) return host::FailUsage("stamp");
    // Only the verb "list" exists; the printer check comes after, so "stamp list" alone reports
    // the missing printer.
    if (pos[0] != "list") return host::FailUsage("stamp", pos[0]);
    if (LacksPrinter(pos, {"list"})) return MissingPrinter("stamp", pos);
    std::string err;
    if (pos.size() > 2) return host::UsageFault("stamp list: unexpected argument '" + pos[2] + "'");
    PrinterContextHolder h;
    if (err.empty()) err = Open(pos, "stamp list", h);
    if (!err.empty()) return host::Fail(err);
    const bool json = args.Has("--json");
    // Each stamp is loaded into the context's settings in turn, and its texts are then read back
    // from the stamp-group settings of the context.
    const int count = core::GetStampCount(h.ctx);
    std::string out = "{\"printer\":" + host::JsonString(pos[1]) + ",\"stamps\":[";
    if (!json) std::printf("stamps of %s: %d\n", pos[1].c_str(), count);
    core::SettingTable* table = h.ctx->settingTable;
    for (int n = 0; n < count; ++n) {
        // A stamp that is not read completely is marked, yet its texts that were read are still
        // listed.
        const int read = core::LoadStamp(h.ctx, n);
        std::string line = "  " + std::to_string(n);
        if (!read) line += "  (not read completely)";
        std::string texts;
        // The stamp's texts that are not empty.
        for (int i = 0; i < table->count; ++i) {
            const core::SettingDescriptor* d = &table->items[i];
            if (!(d->flags & core::kFlagStampGroup)) continue;
            const unsigned type = core::SettingTypeOf(d->typeWord);
            if (type < 7 || type > 15) continue;
            const WCHAR* key = core::GetSettingKeyName(table, uint16_t(d->id));
            // The buffer holds the setting's size plus 32 WCHARs and starts zeroed; a setting with
            // no key name, a failed format or an empty value is skipped.
            std::vector<WCHAR> value(size_t(core::SettingSizeOf(d->typeWord)) + 32, 0);
            if (!key || !core::FormatSettingIniValue(h.ctx, d, value.data(), value.size()) || !value[0]) continue;
            line += "  " + Narrow(key) + "=" + Narrow(value.data());
            texts += std::string(texts.empty() ? "" : ",") + host::JsonString(Narrow(key)) + ":" +
                     host::JsonString(Narrow(value.data()));
        }
        // Text output prints each stamp's line as it goes, after the header printed before the
        // loop; JSON output gathers everything and prints the object once at the end.
        if (json)
            out += std::string(n ? "," : "") + "{\"number\":" + std::to_string(n) +
                   ",\"complete\":" + (read ? "true" : "false") + ",\"texts\":{" + texts + "}}";
        else
            std::printf("%s\n", line.c_str());
    }
    if (json) std::printf("%s]}\n", out.c_str());
    return 0;
}

// ---- custom paper sizes ---------------------------------------------------------------

std::string Decimals(int64_t value, int places) {
    // places 1 divides by 10, otherwise by 100, and the fraction is zero-padded to the places:
    // Decimals(2105, 1) gives "210.5", Decimals(805, 2) gives "8.05".
    const int64_t scale = places == 1 ? 10 : 100;
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%0*lld", static_cast<long long>(value / scale), places,
                  static_cast<long long>(value % scale));
    return text;
}

// A length of the unit (mm with one decimal, inch with two) in tenths of a
// millimetre or hundredths of an inch; -1 when it is not such a number.
int64_t ParseLength(const std::string& text, int places) {
    // Traces: "210.5" with one place gives 210 * 10 + 5 = 2105; "8.5" with two places pads 5 to 50
    // and gives 850; "8." gives 800; ".5" in mm gives 5.
    int64_t whole = 0, fraction = 0;
    int digits = 0, fractionDigits = 0;
    bool point = false;
    for (char c : text) {
        // Only the first point is accepted; a second one fails the digit test and the text is
        // refused.
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return -1;
        if (point) {
            // More decimals than the unit allows are refused: "1.234" inch gives -1. At most six
            // whole digits keep the result well within range.
            if (++fractionDigits > places) return -1;
            fraction = fraction * 10 + (c - '0');
        } else {
            if (++digits > 6) return -1;
            whole = whole * 10 + (c - '0');
        }
    }
    // A text with no digits, such as "" or ".", is refused.
    if (digits == 0 && fractionDigits == 0) return -1;
    for (int i = fractionDigits; i < places; ++i) fraction *= 10;
    return whole * (places == 1 ? 10 : 100) + fraction;
}

int CustomSizeList(const host::Args& args, const std::vector<std::string>& pos) {
    std::string err;
    if (pos.size() > 2) return host::UsageFault("customsize list: unexpected argument '" + pos[2] + "'");
    PrinterContextHolder h;
    if (err.empty()) err = Open(pos, "customsize list", h);
    if (!err.empty()) return host::Fail(err);
    // The slots are loaded into the work area first; the loop and the printing below read them
    // from there.
    core::LoadFreeSizeSlots(h.ctx);
    std::vector<int> used;
    // The user's sizes: an empty entry (no name) is free for the next one.
    for (int n = 0; n < core::kUserFreeSizeCount; ++n)
        if (core::IsFreeSizeEntryNamed(h.ctx, n)) used.push_back(n);
    const bool json = args.Has("--json");
    std::string out = "{\"printer\":" + host::JsonString(pos[1]) + ",\"entries\":" +
                      std::to_string(core::kUserFreeSizeCount) + ",\"sizes\":[";
    if (!json) std::printf("custom sizes of %s: %zu of %d\n", pos[1].c_str(), used.size(), core::kUserFreeSizeCount);
    for (int n : used) {
        const core::FreeSizeSlot& s = h.ctx->workArea->freeSizeSlots[n];
        // The name field is copied into a zeroed 65-byte buffer, so a name that fills all 64 bytes
        // still ends.
        char name[65] = {};
        std::memcpy(name, s.userName, 64);
        // The shortest lengths of each unit that give the stored dot counts.
        auto in = [](int kind, int32_t dots) { return int64_t(core::DotsToLength(kind, uint32_t(dots < 0 ? 0 : dots), 1200)); };
        // The paper id comes from the entry number and the slot table's count.
        const unsigned paper = unsigned(core::PaperIdOfFreeSizeSlot(n, core::GetFreeSizeSlotTableCount(h.ctx), h.ctx));
        if (json) {
            // Lengths as JSON numbers: the same decimals as the text.
            out += std::string(out.back() == '[' ? "" : ",") + "{\"entry\":" + std::to_string(n) +
                   ",\"name\":" + host::JsonString(host::AnsiToUtf8(name)) + ",\"widthMm\":" +
                   Decimals(in(1, s.width), 1) + ",\"lengthMm\":" + Decimals(in(1, s.length), 1) +
                   ",\"widthInch\":" + Decimals(in(2, s.width), 2) + ",\"lengthInch\":" +
                   Decimals(in(2, s.length), 2) + ",\"paper\":" + std::to_string(paper) + "}";
            continue;
        }
        std::printf("  %-3d %-24s %s x %s mm (%s x %s in)  paper %u\n", n, host::AnsiToUtf8(name).c_str(),
                    Decimals(in(1, s.width), 1).c_str(), Decimals(in(1, s.length), 1).c_str(),
                    Decimals(in(2, s.width), 2).c_str(), Decimals(in(2, s.length), 2).c_str(), paper);
    }
    if (json) std::printf("%s]}\n", out.c_str());
    return 0;
}

int CustomSizeAdd(const host::Args& args, const std::vector<std::string>& pos) {
    std::string err;
    // Positional words must be verb, printer, name, width and length; the --unit value is not
    // among them.
    if (pos.size() < 3) return host::UsageFault("customsize add: missing size name");
    if (pos.size() < 5) return host::UsageFault("customsize add: needs NAME WIDTH LENGTH");
    if (pos.size() > 5) return host::UsageFault("customsize add: unexpected argument '" + pos[5] + "'");
    const std::string unit = args.Has("--unit") ? args.Option("--unit") : "mm";
    // A unit error is held in err, so the printer is never opened and the error is reported by the
    // Fail below.
    if (err.empty() && unit != "mm" && unit != "inch") err = "customsize add: --unit is mm or inch, not '" + unit + "'";
    PrinterContextHolder h;
    if (err.empty()) err = Open(pos, "customsize add", h);
    if (!err.empty()) return host::Fail(err);
    EnsureListFolder(h.ctx);
    const std::u16string name = Widen(pos[2]);
    err = host::ListNameText("a size name", pos[2]);
    if (!err.empty()) return host::Fail("customsize add: " + err);
    // The name as the name setting keeps it: no longer than that, so it is
    // never cut and always found again by the name it was added with.
    const int limit = core::GetFreeSizeNameLimit(h.ctx);
    // A limit of zero or less is taken as a model without custom sizes.
    if (limit <= 0) return host::Fail("customsize add: the model has no custom sizes");
    // Four bytes per UTF-16 unit plus two leave room for any ANSI conversion; the limit is
    // compared with the converted byte length.
    std::vector<char> narrow(name.size() * 4 + 2, '\0');
    core::WideToAnsi(narrow.data(), name.c_str(), int(narrow.size()));
    if (name.empty() || std::strlen(narrow.data()) > size_t(limit))
        return host::Fail("customsize add: a size name has 1 to " + std::to_string(limit) + " characters");
    // Kind and places follow the unit together: mm is kind 1 with one decimal, inch kind 2 with
    // two.
    const int kind = unit == "mm" ? 1 : 2, places = unit == "mm" ? 1 : 2;
    int64_t lengths[2];
    const char* what[2] = {"width", "length"};
    const uint16_t ids[2] = {sid::wdmFreeSizeWidth, sid::wdmFreeSizeLength};
    for (int i = 0; i < 2; ++i) {
        lengths[i] = ParseLength(pos[size_t(3 + i)], places);
        if (lengths[i] < 0)
            return host::Fail("customsize add: " + std::string(what[i]) + " '" + pos[size_t(3 + i)] + "' is not a length in " +
                              unit + " (at most " + std::to_string(places) + " decimal" + (places > 1 ? "s" : "") + ")");
        // The range is checked only when the limits are obtained with a positive upper limit; lo
        // and hi are in the same scaled unit as the parsed length, so "99.5" mm is compared as
        // 995.
        int32_t lo = 0, hi = 0;
        if (core::GetCustomSizeLimitsInUnit(h.ctx, ids[i], kind, &lo, &hi) && hi > 0 &&
            (lengths[i] < lo || lengths[i] > hi))
            return host::Fail("customsize add: " + std::string(what[i]) + " " + pos[size_t(3 + i)] + " " + unit +
                              " is outside " + Decimals(lo, places) + "-" + Decimals(hi, places) + " " + unit);
    }
    // The name check, the free entry and the write are one change of the
    // list, made whole by the core under the settings-file lock.
    int slot = -1;
    // The lengths are stored as dots at 1200; slot receives the entry the size was placed in.
    switch (core::AddFreeSizeEntry(h.ctx, name.c_str(), core::LengthToDots(kind, uint32_t(lengths[0]), 1200),
                                   core::LengthToDots(kind, uint32_t(lengths[1]), 1200), &slot)) {
        case core::kListChangeDone: break;
        case core::kListChangeExists:
            return host::Fail("customsize add: printer '" + pos[1] + "' already has a custom size named '" + pos[2] + "'");
        case core::kListChangeFull:
            return host::Fail("customsize add: the custom size list is full (" + std::to_string(core::kUserFreeSizeCount) +
                              " sizes); delete one first");
        case core::kListChangeBadText:
            return host::Fail("customsize add: a size name must not begin or end with a space");
        default:
            // Any other result is a model without the name setting, or else a write failure of the
            // list file.
            if (!core::FindContextSetting(h.ctx, sid::wdmFreeSizeName))
                return host::Fail("customsize add: the model has no custom sizes");
            return host::Fail("customsize add: cannot write " + Narrow(core::GetDataIniPath(h.ctx)));
    }
    std::printf("added        custom size '%s' %s x %s %s as entry %d (paper %u)\n", pos[2].c_str(), pos[3].c_str(),
                pos[4].c_str(), unit.c_str(), slot,
                unsigned(core::PaperIdOfFreeSizeSlot(slot, core::GetFreeSizeSlotTableCount(h.ctx), h.ctx)));
    return 0;
}

int CustomSizeDelete(const std::vector<std::string>& pos) {
    std::string err;
    if (pos.size() == 2) return host::UsageFault("customsize delete: missing size name");
    if (pos.size() > 3) return host::UsageFault("customsize delete: unexpected argument '" + pos[3] + "'");
    PrinterContextHolder h;
    if (err.empty()) err = Open(pos, "customsize delete", h);
    if (!err.empty()) return host::Fail(err);
    int n = -1;
    // The core finds the entry by name and empties it; n receives the entry number for the
    // message.
    switch (core::DeleteFreeSizeEntry(h.ctx, Widen(pos[2]).c_str(), &n)) {
        case core::kListChangeDone: break;
        case core::kListChangeNotFound:
            return host::Fail("customsize delete: printer '" + pos[1] + "' has no custom size named '" + pos[2] + "'");
        default: return host::Fail("customsize delete: cannot write " + Narrow(core::GetDataIniPath(h.ctx)));
    }
    std::printf("deleted      custom size '%s' (entry %d)\n", pos[2].c_str(), n);
    return 0;
}

int RunCustomSize(const host::Args& args) {
    // The --unit value is left out of the positional words, so "add P Letter 8.5 11 --unit inch"
    // still has five.
    const std::vector<std::string> pos = args.Positional({"--unit"});
    if (pos.empty()) return host::FailUsage("customsize");
    if (LacksPrinter(pos, {"list", "add", "delete"})) return MissingPrinter("customsize", pos);
    if (pos[0] == "list") return CustomSizeList(args, pos);
    if (pos[0] == "add") return CustomSizeAdd(args, pos);
    if (pos[0] == "delete") return CustomSizeDelete(pos);
    return host::FailUsage("customsize", pos[0]);
}

}  // namespace

// Per verb, options ending in "=" take the value the handler reads (--comment, --set); --json is
// read only as present or absent.
VDLX_COMMAND("preset", "list, save, apply and delete a printer's presets; install the delivered ones",
             "usage: vdlx preset list PRINTER [--json]\n"
             "           the printer's preset list: number, name, settings file, comment\n"
             "       vdlx preset save PRINTER NAME [--comment TEXT] [--set NAME=VALUE]...\n"
             "           saves the preset settings of a context of the printer (changed first by\n"
             "           --set, a setting by its key name) as preset NAME: a preset of that name\n"
             "           keeps its place and file (unless the file is read-only or delivered),\n"
             "           a new one gets a file userNNNN.rst beside the printer's list file;\n"
             "           at most 16 presets; a name of at most 36 characters, a comment of at most\n"
             "           512; the first preset is kept as it is\n"
             "       vdlx preset apply PRINTER NAME\n"
             "           applies preset NAME to a context of the printer and lists the settings\n"
             "           it changes (before -> after)\n"
             "       vdlx preset delete PRINTER NAME\n"
             "           removes preset NAME from the list (its settings file is kept); the first\n"
             "           preset stays\n"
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

// Only the list verb exists, with --json as its one option.
VDLX_COMMAND("stamp", "list a printer's stamps (watermarks)",
             "usage: vdlx stamp list PRINTER [--json]\n"
             "           the stamps kept for the printer's language: number and the stamp's texts\n",
             RunStamp,
             {{"list", "--json"}});

// The --unit option of add takes a value; list accepts --json.
VDLX_COMMAND("customsize", "list, add and delete a printer's custom paper sizes",
             "usage: vdlx customsize list PRINTER [--json]\n"
             "           the user's custom paper sizes: entry, name, size in mm and inch, paper id\n"
             "       vdlx customsize add PRINTER NAME WIDTH LENGTH [--unit mm|inch]\n"
             "           adds a custom size in the first free of the 10 entries (one without a\n"
             "           name); WIDTH and LENGTH in mm (one decimal, the default) or inch (two\n"
             "           decimals), within the model's custom-size limits\n"
             "       vdlx customsize delete PRINTER NAME\n"
             "           removes the custom size of that name: its entry stays, empty (no name,\n"
             "           210 x 297 mm), free for the next size\n",
             RunCustomSize,
             {{"list", "--json"}, {"add", "--unit="}, {"delete", ""}});
