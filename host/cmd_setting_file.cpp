// vdlx setting save|load|copy: a user's settings of a printer written into a
// settings file and read back (the whole-file save and restore, or one named
// section through the section transfer), with the load status in words and
// the settings a load changed; and the copy of a delivered preset file into
// the printer's copy of it.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/context/paths.h"
#include "common/persist/section_transfer.h"
#include "common/persist/setting_ini.h"
#include "common/persist/settings_files.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "gr64/render_context.h"
#include "host/cli.h"
#include "host/printer_context.h"
#include "host/setting_values.h"
#include "host/setting_verbs.h"
#include "host/text.h"
#include "ui64/features/settings_files_ui.h"

namespace {

using host::PrinterContextHolder;
using host::Widen;

const char* StatusWords(uint32_t status) {
    switch (status) {
        case core::kLoadStatusLoaded: return "loaded";
        case core::kLoadStatusHeaderMismatch: return "header mismatch";
        case core::kLoadStatusNotLoaded: return "cannot be loaded";
        case core::kLoadStatusLockedDifference: return "locked difference";
        default: return "cannot be loaded (system error)";
    }
}

std::string StatusReason(uint32_t status, const std::u16string& file) {
    switch (status) {
        case core::kLoadStatusHeaderMismatch:
            return "the section is missing or was saved for another driver version, model or language";
        case core::kLoadStatusLockedDifference:
            return "a setting the administrator locked differs from the file";
        default:
            switch (core::CheckIniFile(file.c_str())) {
                case core::kIniFileMissing: return "there is no such file";
                case core::kIniFileUnreadable:
                    if (GetLastError() == ERROR_FILE_TOO_LARGE)
                        return "the file is larger than " + std::to_string(core::kIniFileSizeLimit >> 20) + " MB";
                    return "the file cannot be read";
                default: return "the file cannot be read";
            }
    }
}

// The words of "setting save|load PRINTER FILE": the verb, printer and file.
std::vector<std::string> FileWords(const host::Args& args) {
    return args.Positional({"--section", "--set", "--module"});
}

// Common checks: printer, file and section; opens the context. The words are
// three (FileWords).
std::string Prepare(const host::Args& args, const char* verb, PrinterContextHolder& h, std::u16string* file,
                    std::u16string* section, uint32_t owner = core::kOwnerUserInterface) {
    const auto pos = FileWords(args);
    // A --section with an empty value is refused before its text is checked, and any name given
    // must pass OneLineText as a single line of text.
    if (args.Has("--section") && args.Option("--section").empty())
        return std::string("setting ") + verb + ": --section needs a name";
    if (args.Has("--section")) {
        const std::string err = host::OneLineText("--section NAME", args.Option("--section"));
        if (!err.empty()) return std::string("setting ") + verb + ": " + err;
    }
    *file = Widen(pos[2]);
    // FILE must start with a drive letter and a colon. OR-ing 0x20 folds an upper-case letter into
    // lower case, so "C:\x.rst" passes as 'c', while a relative name such as "my.rst" fails on its
    // second character.
    if (file->size() < 3 || (*file)[1] != u':' || !(((*file)[0] | 0x20) >= u'a' && ((*file)[0] | 0x20) <= u'z'))
        return std::string("setting ") + verb + ": FILE must be a path on a drive of the machine, such as "
               "C:\\Users\\user\\my.rst, not '" + host::ShownPath(pos[2]) + "'";
    // The context opens only after the arguments are checked, so a bad FILE or --section never
    // opens the printer.
    std::string err = host::OpenPrinterContext(pos[1], 0, owner, h);
    if (!err.empty()) return std::string("setting ") + verb + ": " + err;
    *section = args.Has("--section") ? Widen(args.Option("--section")) : std::u16string(core::GetDriverName(h.ctx));
    // Without --section the section is the driver name read from the opened context, which is why
    // the context must be open first. An empty driver name leaves nothing to name the section by,
    // so it is an error.
    if (section->empty()) return std::string("setting ") + verb + ": the printer has no driver name for the section";
    return std::string();
}

int Save(const host::Args& args) {
    PrinterContextHolder h;
    std::u16string file, section;
    // The word count is checked before Prepare, which reads pos[1] and pos[2] without checking.
    if (FileWords(args).size() != 3) return host::FailUsage("setting", "save");
    std::string err = Prepare(args, "save", h, &file, &section);
    if (!err.empty()) return host::Fail(err);
    std::vector<std::string> assignments;
    // Collects the value after each --set. Stopping the loop at size minus one means a trailing
    // --set with no value after it is ignored.
    for (size_t i = 0; i + 1 < args.words.size(); ++i)
        if (args.words[i] == "--set") assignments.push_back(args.words[i + 1]);
    // SharedFileAssignment checks the assignment list first, and the list is applied to the
    // context only when that check passes. A refused list therefore changes nothing.
    err = host::SharedFileAssignment(assignments);
    if (err.empty()) err = host::ApplySettingAssignments(h.ctx, assignments);
    if (!err.empty()) return host::Fail("setting save: " + err);
    int ok = 0;
    int exported = 0;
    DWORD systemError = 0;
    // The file carries what the modules keep with the printer (the chapter
    // list), read under the printer's own name as the printing preferences
    // have it when they save.
    core::LoadModulePrinterState(h.ctx);
    const bool whole = !args.Has("--section");
    if (!whole) {
        // The section transfer runs between LockSettingsFiles and UnlockSettingsFiles. The system
        // error is read while the lock is still held.
        core::LockSettingsFiles(h.ctx);
        ok = core::TransferSettingsSectionAs(h.printer, file.c_str(), core::kSettingsWrite, h.ctx, section.c_str());
        systemError = h.ctx->workArea->loadSystemError;
        core::UnlockSettingsFiles(h.ctx);
    } else {
        // The whole settings file as the settings-file dialog stores it: the
        // driver-name section with the user-list entries the settings point
        // at, then the preset settings into the printer-settings text.
        h.ctx->workArea->loadSystemError = 0;
        // The system error was zeroed just before the store, so the one read afterwards belongs to
        // this store alone. exported tells whether the settings text was written.
        ok = ui::StoreSettingsFile(h.printer, file.c_str(), h.ctx, &exported);
        systemError = h.ctx->workArea->loadSystemError;
    }
    // A failed write reports the path and the system error in words, and nothing is printed to
    // standard output.
    if (!ok)
        return host::Fail("setting save: cannot write " + host::ShownPath(host::Narrow(file)) + " " + host::WriteErrorText(systemError));
    std::printf("saved        section [%s] of %s\n", host::Narrow(section).c_str(), host::Narrow(file).c_str());
    // Only the whole-file save writes the printer-settings text, so only it reports where that
    // text went or why it could not be written.
    if (whole) {
        WCHAR text[MAX_PATH + 1] = {};
        // The text file's path is built in the context's data folder, limited to MAX_PATH
        // characters.
        core::BuildDataDirPath(text, MAX_PATH, core::kPrinterSettingsTextFile, h.ctx);
        if (exported)
            std::printf("text         section [VDLXRsdSection] of %s\n", host::Narrow(text).c_str());
        else
            std::printf("note         the settings text could not be written into %s %s\n", host::Narrow(text).c_str(),
                        host::WriteErrorText(h.ctx->workArea->loadSystemError).c_str());
    }
    return 0;
}

int Load(const host::Args& args) {
    // The rendering module restores a settings file with its own forms, as a
    // print job does: the file's settings go into a rendering context.
    const bool rendering = args.Has("--module");
    // --module is checked before any context opens. Only "rendering" is accepted, and it cannot be
    // combined with --section because that path restores whole files only.
    if (rendering && args.Option("--module") != "rendering")
        return host::Fail("setting load: --module takes 'rendering', not '" + args.Option("--module") + "'");
    if (rendering && args.Has("--section"))
        return host::Fail("setting load: --module rendering restores the whole settings file, without --section");
    if (FileWords(args).size() != 3) return host::FailUsage("setting", "load");
    // The rendering forms are installed before the context is opened under the rendering owner
    // that Prepare passes on.
    if (rendering) corvel::InstallRenderingForms();
    PrinterContextHolder h;
    std::u16string file, section;
    std::string err = Prepare(args, "load", h, &file, &section,
                              rendering ? core::kOwnerRendering : core::kOwnerUserInterface);
    if (!err.empty()) return host::Fail(err);
    // Snapshot of every setting's text before the load. Compared with the snapshot taken after it,
    // this lets PrintChangedSettings list only what the load changed.
    const std::vector<std::string> before = host::SettingValueTexts(h.ctx);
    int complete = 0;
    uint32_t status = 0;
    // A named section is read through the same locked transfer that save uses, and the status is
    // read before unlocking.
    if (args.Has("--section")) {
        core::LockSettingsFiles(h.ctx);
        complete = core::TransferSettingsSectionAs(h.printer, file.c_str(), core::kSettingsRead, h.ctx, section.c_str());
        status = core::GetLoadStatus(h.ctx);
        core::UnlockSettingsFiles(h.ctx);
    } else {
        // The whole settings file: the driver-name section when it carries a
        // version, else the printer's own section.
        section = core::GetPrinterName(h.ctx);
        // This replaces the section Prepare chose. The whole-file path defaults to the printer
        // name and switches to the driver name only when the driver section has a non-empty
        // RstVersion value.
        const std::u16string driver = core::GetDriverName(h.ctx);
        WCHAR probe[8] = {};
        // GetPrivateProfileStringW returns the number of characters copied. Any value at all, even
        // one cut short by the eight-character buffer, therefore counts as present.
        if (GetPrivateProfileStringW(driver.c_str(), u"RstVersion", u"", probe, 8, file.c_str()) > 0) section = driver;
        // The user interface's module reads the file as its settings-file
        // dialog does when the user opens one; the rendering module with its
        // own forms, as a print job does.
        complete = rendering ? core::RestoreSettingsFile(h.printer, file.c_str(), 0, h.ctx)
                             : ui::UiRestoreSettingsFile(h.printer, file.c_str(), 0, h.ctx);
        status = core::GetLoadStatus(h.ctx);
    }
    // Any status other than loaded fails the command, naming the status words, the reason and the
    // section that was tried.
    if (status != core::kLoadStatusLoaded)
        return host::Fail("setting load: " + std::string(StatusWords(status)) + ": " + StatusReason(status, file) +
                          "; nothing was loaded from section [" + host::Narrow(section) + "] of " + host::ShownPath(host::Narrow(file)));
    const std::vector<std::string> after = host::SettingValueTexts(h.ctx);
    std::printf("load status  %s\n", StatusWords(status));
    if (rendering) std::printf("module       rendering\n");
    std::printf("section      [%s] of %s\n", host::Narrow(section).c_str(), host::Narrow(file).c_str());
    // A zero from the transfer or restore together with a loaded status means the load succeeded,
    // but some settings were absent from the file.
    if (!complete) std::printf("note         some settings were not in the file and kept their values\n");
    host::PrintChangedSettings(h.ctx, before, after);
    return 0;
}

bool IsDrivePathText(const std::u16string& p) {
    // The same drive-letter test as Prepare: at least three characters, a colon second and a
    // letter of either case first.
    return p.size() >= 3 && p[1] == u':' && ((p[0] | 0x20) >= u'a' && (p[0] | 0x20) <= u'z');
}

int Copy(const host::Args& args) {
    auto pos = args.Positional({"--section", "--set", "--module"});
    // Copy needs four words: the verb, the printer, FROM and TO.
    if (pos.size() != 4) return host::FailUsage("setting", "copy");
    const std::u16string from = Widen(pos[2]), to = Widen(pos[3]);
    for (const auto* p : {&from, &to})
        if (!IsDrivePathText(*p))
            return host::Fail("setting copy: FROM and TO must be paths on a drive of the machine, not '" +
                              host::ShownPath(host::Narrow(*p)) + "'");
    if (!core::CheckFileExists(from.c_str())) return host::Fail("setting copy: " + host::ShownPath(pos[2]) + " does not exist");
    // INVALID_FILE_ATTRIBUTES means TO does not exist yet, which is allowed. An existing TO is
    // refused when it is read-only or a directory.
    const DWORD attributes = GetFileAttributesW(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return host::Fail("setting copy: " + host::ShownPath(pos[3]) + " is read-only or a folder");
    PrinterContextHolder h;
    std::string err = host::OpenPrinterContext(pos[1], 0, core::kOwnerUserInterface, h);
    if (!err.empty()) return host::Fail("setting copy: " + err);
    // FROM must hold a section named for the context's language with an RstVersion value in it.
    // This marks FROM as a preset file for that language.
    const std::u16string language = core::GetContextLanguageSection(h.ctx);
    WCHAR probe[8] = {};
    if (GetPrivateProfileStringW(language.c_str(), u"RstVersion", u"", probe, 8, from.c_str()) == 0)
        return host::Fail("setting copy: " + host::ShownPath(pos[2]) + " has no section [" + host::Narrow(language) +
                          "] with a version: it is not a preset file for this language");
    // The copy's result is not read. Success is judged instead by reading RstVersion back from TO
    // under the printer's name.
    core::CopySettingsFile(to.c_str(), from.c_str(), core::kSettingsPreset, h.ctx);
    const std::u16string printer = core::GetPrinterName(h.ctx);
    if (core::IniReadString(printer.c_str(), u"RstVersion", u"", probe, 8, to.c_str()) == 0)
        return host::Fail("setting copy: cannot write " + host::ShownPath(pos[3]) + " (error " +
                          std::to_string(h.ctx->workArea->loadSystemError) + ")");
    std::printf("copied       section [%s] of %s\n", host::Narrow(language).c_str(), pos[2].c_str());
    std::printf("into         section [%s] of %s\n", host::Narrow(printer).c_str(), pos[3].c_str());
    return 0;
}

}  // namespace

// Dispatches on the first positional word: copy and save go to their own functions. Every other
// word, or none, goes to Load, which checks only the number of words.
int host::RunSettingFile(const host::Args& args) {
    auto pos = args.Positional({"--section", "--set", "--module"});
    if (!pos.empty() && pos[0] == "copy") return Copy(args);
    if (!pos.empty() && pos[0] == "save") return Save(args);
    return Load(args);
}
