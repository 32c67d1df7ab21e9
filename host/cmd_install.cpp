// "vdlx install apply": a batch installation of one printer as an installer
// prepares it: the installation ini is placed in the system directory as
// VDLX.ini, and the printer's device mode is asked of the driver's
// DrvConvertDevMode as the spooler asks it (the first default device mode
// runs the printer's first use or its batch installation; a stored device
// mode's conversion applies the printer's set-up keys) and stored with the
// printer as the spooler stores it. The tool then says what became of each
// key of the printer's section and which printer data values changed.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/public_fields.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "host/cli.h"
#include "host/input_file.h"
#include "host/install_server_sync.h"
#include "host/printer_context.h"
#include "host/text.h"
#include "platform/win32.h"
#include "ui64/convert_devmode.h"
#include "ui64/install/batch_install.h"
#include "ui64/install/install_files.h"
#include "ui64/install/scenario_export.h"
#include "ui64/ui_context.h"

namespace {

using WString = std::u16string;
using Values = std::map<std::string, std::vector<BYTE>>;

// The largest installation ini taken (a few kilobytes in practice).
constexpr std::uint64_t kInstallIniLimit = 1024 * 1024;

const WCHAR* P(const WString& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }

Values PrinterDataValues(HANDLE printer) {
    Values values;
    DWORD maxName = 0, maxData = 0;
    if (EnumPrinterDataW(printer, 0, nullptr, 0, &maxName, nullptr, nullptr, 0, &maxData) != ERROR_SUCCESS)
        return values;
    std::vector<WCHAR> name(maxName / 2 + 1);
    std::vector<BYTE> data(maxData + 1);
    for (DWORD i = 0;; ++i) {
        DWORD cbName = 0, cbData = 0, type = 0;
        const DWORD err = EnumPrinterDataW(printer, i, name.data(), DWORD(name.size() * 2), &cbName, &type,
                                           data.data(), DWORD(data.size()), &cbData);
        if (err == ERROR_MORE_DATA) {
            name.resize(cbName / 2 + 1);
            data.resize(cbData + 1);
            --i;
            continue;
        }
        if (err != ERROR_SUCCESS) break;
        values[host::Narrow(name.data())] = std::vector<BYTE>(data.begin(), data.begin() + cbData);
    }
    return values;
}

// The key names of the section (text before "=" of each entry), in the
// file's order, however long the section is.
std::vector<std::string> SectionKeys(const WString& file, const WString& section) {
    std::vector<WCHAR> buffer(4096, 0);
    DWORD n = 0;
    for (;;) {
        n = core::IniReadSection(P(section), buffer.data(), DWORD(buffer.size()), P(file));
        if (n + 2 < buffer.size() || buffer.size() >= (DWORD(1) << 26)) break;
        buffer.assign(buffer.size() * 4, 0);
    }
    std::vector<std::string> keys;
    for (DWORD i = 0; i < n;) {
        const WCHAR* entry = buffer.data() + i;
        DWORD len = 0;
        while (i + len < n && entry[len]) ++len;
        WString text(reinterpret_cast<const char16_t*>(entry), len);
        keys.push_back(host::Narrow(text.substr(0, text.find(u'='))));
        i += len + 1;
    }
    return keys;
}

// The printer's stored device mode of this driver's size, or nothing.
std::vector<BYTE> StoredDevmode(HANDLE printer) {
    DWORD need = 0;
    GetPrinterW(printer, 2, nullptr, 0, &need);
    std::vector<BYTE> block(need ? need : 1);
    if (!need || !GetPrinterW(printer, 2, block.data(), need, &need)) return {};
    const auto* dm = reinterpret_cast<const BYTE*>(reinterpret_cast<PRINTER_INFO_2W*>(block.data())->pDevMode);
    if (!dm) return {};
    const size_t size = size_t(core::ReadLe16(dm + core::dmo::Size)) + core::ReadLe16(dm + core::dmo::DriverExtra);
    if (size != core::kDevmodeTotalSize) return {};
    return std::vector<BYTE>(dm, dm + size);
}

bool Contains(const std::vector<std::string>& list, const std::string& s) {
    for (const std::string& x : list)
        if (x == s) return true;
    return false;
}

// Entry numbers as a person reads them: "0-9", "1, 4, 6-9".
std::string EntryList(const std::vector<int>& entries) {
    std::string out;
    for (size_t i = 0; i < entries.size();) {
        size_t j = i;
        while (j + 1 < entries.size() && entries[j + 1] == entries[j] + 1) ++j;
        out += (out.empty() ? "" : ", ") + std::to_string(entries[i]) +
               (j > i ? "-" + std::to_string(entries[j]) : std::string());
        i = j + 1;
    }
    return out;
}

// What the printer lacks for its scenario, in words; "" when nothing.
std::string ScenarioGapText(const std::string& printer, const ui::ScenarioGap& gap) {
    const std::string where = host::Narrow(gap.where);
    const std::string many = gap.entries.size() > 1 ? "entries " : "entry ";
    switch (gap.kind) {
        case ui::ScenarioGap::kNone: return std::string();
        case ui::ScenarioGap::kFreeSizeSections:
            return "printer '" + printer + "' lacks custom-size " + many + EntryList(gap.entries) + " of its " +
                   std::to_string(core::kUserFreeSizeCount) + " in " + where +
                   " (an installation with the driver package gives all of them; 'vdlx customsize add' fills the "
                   "first one lacking)";
        case ui::ScenarioGap::kStampSections:
            return "printer '" + printer + "' lacks the section of stamp " + many + EntryList(gap.entries) + " in " +
                   where;
        case ui::ScenarioGap::kPresetFile:
            return "the settings file of preset " + std::to_string(gap.entries.front()) + " of printer '" + printer +
                   "' (" + where + ") is missing or has no section for the printer";
        case ui::ScenarioGap::kQualityFile:
            return "the settings file of quality entry " + std::to_string(gap.entries.front()) + " of printer '" +
                   printer + "' (" + where + ") is missing or has no section for the printer";
    }
    return std::string();
}

// "vdlx install scenario PRINTER DIR": the printer's current settings saved
// as DIR\Settings.rst as the settings-file dialog saves them, with the
// installation scenario beside it; the scenario's files are listed.
int RunScenario(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() != 3) return host::UsageFault("install scenario: usage: vdlx install scenario PRINTER DIR");
    const WString dir = host::Widen(pos[2]);
    if (dir.size() < 3 || dir[1] != u':' || (dir[2] != u'\\' && dir[2] != u'/'))
        return host::Fail("install scenario: DIR must be a folder of the machine such as C:\\Scenarios");
    if (!host::UseMachine(args)) return 1;
    host::PrinterContextHolder h;
    const std::string err = host::OpenPrinterContext(pos[1], 0, core::kOwnerUserInterface, h);
    if (!err.empty()) return host::Fail("install scenario: " + err);
    if (std::string gap = ScenarioGapText(pos[1], ui::FindScenarioGap(h.ctx)); !gap.empty())
        return host::Fail("install scenario: " + gap);
    if (!ui::EnsureDirectory(P(dir))) return host::Fail("install scenario: cannot create folder " + host::ShownPath(pos[2]));
    WString chosen = dir;
    if (chosen.back() != u'\\' && chosen.back() != u'/') chosen += u"\\";
    chosen += u"Settings.rst";
    if (!ui::SaveScenarioForChosenFile(P(chosen), h.ctx))
        return host::Fail("install scenario: the scenario of printer '" + pos[1] + "' could not be written into the vdlx folder of its data directory");
    if (!core::SaveSettingsFile(h.printer, P(chosen), 0, h.ctx))
        return host::Fail("install scenario: cannot save the settings into " + host::ShownPath(host::Narrow(chosen)));
    WCHAR list[MAX_PATH + 1] = {};
    ui::ScenarioListFilePath(P(chosen), list, MAX_PATH + 1);
    std::printf("settings file   %s\n", host::Narrow(chosen).c_str());
    std::printf("list file       %s\n", host::Narrow(reinterpret_cast<const char16_t*>(list)).c_str());
    WCHAR value[MAX_PATH + 1] = {};
    core::IniReadString(TEXT("ScenarioInstallData"), TEXT("DefaultRst"), TEXT(""), value, MAX_PATH, list);
    std::printf("main file       %s\n", host::Narrow(reinterpret_cast<const char16_t*>(value)).c_str());
    for (int n = 1;; ++n) {
        WCHAR key[32];
        wsprintfW(key, TEXT("OtherFiles%d"), n);
        if (!core::IniReadString(TEXT("ScenarioInstallData"), key, TEXT(""), value, MAX_PATH, list)) break;
        std::printf("%s %s\n", n == 1 ? "other files    " : "               ",
                    host::Narrow(reinterpret_cast<const char16_t*>(value)).c_str());
    }
    return 0;
}

// What a key of the printer's section became, from the installation's log
// ("KEY: what"): the last line about it.
std::map<std::string, std::string> KeyOutcomes(const ui::InstallLog& log) {
    std::map<std::string, std::string> outcome;
    for (const std::string& line : log.lines) {
        const size_t colon = line.find(": ");
        if (colon != std::string::npos && colon > 0) outcome[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return outcome;
}

// Writes the bytes as the file, replacing it whole (a file beside it renamed
// over it): a reader never sees it half written.
bool ReplaceFile(const WString& path, const std::string& bytes) {
    const WString temporary = path + u".new";
    SetFileAttributesW(P(temporary), FILE_ATTRIBUTE_NORMAL);
    HANDLE f = CreateFileW(P(temporary), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(f);
    SetFileAttributesW(P(path), FILE_ATTRIBUTE_NORMAL);
    if (!ok || written != bytes.size() || !MoveFileExW(P(temporary), P(path), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(P(temporary));
        return false;
    }
    return true;
}

int Run(const host::Args& args) {
    auto pos = args.Positional({"--ini"});
    if (pos.empty()) return host::FailUsage("install");
    if (pos[0] == "scenario") return RunScenario(args, pos);
    if (pos[0] == "server-sync") return host::RunServerSyncInstall(args);
    if (pos[0] != "apply") return host::FailUsage("install", pos[0]);
    pos.erase(pos.begin());
    if (pos.size() != 1 || !args.Has("--ini")) return host::FailUsage("install", "apply");
    const std::string iniFile = args.Option("--ini");
    std::string text, why;
    if (!host::ReadInputFile(iniFile, kInstallIniLimit, &text, &why))
        return host::Fail("cannot read installation ini '" + host::ShownPath(iniFile) + "': " + why);
    if (!host::UseMachine(args)) return 1;

    const WString printerName = host::Widen(pos[0]);
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(const_cast<LPWSTR>(P(printerName)), &printer, &all))
        return host::Fail(host::PrinterNotFound(pos[0]));
    struct Closer {
        HANDLE h;
        ~Closer() { ClosePrinter(h); }
    } closer{printer};
    const Values before = PrinterDataValues(printer);

    // The installation ini in the system directory.
    WCHAR path[MAX_PATH + 1] = {};
    core::BuildSystemDirPath(path, MAX_PATH, TEXT("VDLX.ini"));
    if (!path[0]) return host::Fail("the machine has no system directory");
    const WString installIni = reinterpret_cast<const char16_t*>(path);
    if (!ReplaceFile(installIni, text)) return host::Fail("cannot write " + host::ShownPath(host::Narrow(installIni)));
    const std::vector<std::string> keysBefore = SectionKeys(installIni, printerName);
    if (keysBefore.empty())
        std::printf("the installation ini has no section [%s]: the driver's default settings apply\n", pos[0].c_str());

    // The driver's device-mode conversion as the spooler asks for it, run by
    // the module's own code in this process so that its installation log
    // comes back: a printer without a stored device mode is asked for its
    // first default device mode (its first use, or its batch installation
    // when it was initialised already), one with a stored device mode has it
    // converted (the set-up keys for the printer are applied then).
    ui::InstallUiForms();
    ui::InstallLog log;
    std::vector<BYTE> stored = StoredDevmode(printer);
    std::vector<BYTE> devmode(core::kDevmodeTotalSize + 64, 0);
    LONG size = LONG(devmode.size());
    WString nameBuffer = printerName;
    BOOL converted = FALSE;
    DWORD convertError = 0;
    {
        ui::InstallLogScope scope(&log);
        if (stored.empty()) {
            converted = DrvConvertDevMode(const_cast<LPWSTR>(P(nameBuffer)), nullptr,
                                          reinterpret_cast<PDEVMODEW>(devmode.data()), &size, ui::kCdmDriverDefault);
        } else {
            std::copy(stored.begin(), stored.end(), devmode.begin());
            std::vector<BYTE> input = stored;
            size = LONG(stored.size());
            converted = DrvConvertDevMode(const_cast<LPWSTR>(P(nameBuffer)), reinterpret_cast<PDEVMODEW>(input.data()),
                                          reinterpret_cast<PDEVMODEW>(devmode.data()), &size, ui::kCdmConvert);
        }
        convertError = GetLastError();
    }
    if (!converted)
        return host::Fail("the driver's device-mode conversion failed (error " + std::to_string(convertError) +
                          ")");
    // Stored with the printer as its default device mode: the last step, so
    // an installation stopped before it is simply given again.
    DWORD need = 0;
    GetPrinterW(printer, 2, nullptr, 0, &need);
    std::vector<BYTE> info(need ? need : 1);
    if (!need || !GetPrinterW(printer, 2, info.data(), need, &need))
        return host::Fail("cannot read printer '" + pos[0] + "'");
    reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode = reinterpret_cast<PDEVMODEW>(devmode.data());
    if (!SetPrinterW(printer, 2, info.data(), 0))
        return host::Fail("cannot store the device mode of printer '" + pos[0] + "' (error " +
                          std::to_string(GetLastError()) + ")");

    std::printf("installed %s from %s\n", pos[0].c_str(), iniFile.c_str());
    const std::vector<std::string> keysAfter = SectionKeys(installIni, printerName);
    const std::map<std::string, std::string> outcome = KeyOutcomes(log);
    for (const std::string& k : keysBefore) {
        auto it = outcome.find(k);
        std::string what = it != outcome.end() ? it->second
                           : Contains(keysAfter, k) ? "kept (not a set-up key)"
                                                    : "consumed";
        std::printf("  %-28s %s\n", k.c_str(), what.c_str());
    }
    for (const std::string& k : keysAfter)
        if (!Contains(keysBefore, k)) std::printf("  written   %s\n", k.c_str());
    const Values after = PrinterDataValues(printer);
    for (const auto& [name, value] : after) {
        auto it = before.find(name);
        if (it == before.end()) std::printf("  printer data added    %s\n", name.c_str());
        else if (it->second != value) std::printf("  printer data changed  %s\n", name.c_str());
    }
    for (const auto& [name, value] : before)
        if (!after.count(name)) std::printf("  printer data removed  %s\n", name.c_str());
    std::printf("  the printer's default device mode stored (see 'vdlx devmode show %s')\n", pos[0].c_str());
    return 0;
}

}  // namespace

VDLX_COMMAND("install", "apply an installation ini to a printer's first use as a batch installation does",
             "usage: vdlx install apply PRINTER --ini FILE\n"
             "       vdlx install scenario PRINTER DIR\n"
             "       vdlx install server-sync PRINTER --server FILE\n"
             "           place FILE as the installation ini VDLX.ini of the system directory and ask\n"
             "           the driver for the printer's device mode as the spooler does (its default\n"
             "           device mode, or the conversion of the one stored with the printer): the\n"
             "           printer's section of FILE is applied (default settings file, user code, user\n"
             "           and authentication keys, data and spool directories) and the device mode\n"
             "           stored with the printer; lists each key of the section with what became of\n"
             "           it and the printer data values changed. Given again (after an installation\n"
             "           that stopped half-way too) it applies FILE again.\n"
             "           'scenario' saves the printer's settings as DIR\\Settings.rst (a folder of the\n"
             "           machine) as the settings-file dialog does, with the installation scenario\n"
             "           (default settings file, preset and quality files) written into a work folder\n"
             "           of the data directory and the list file DIR\\Settings.lst naming them.\n"
             "           'server-sync' makes the machine a terminal server whose print server the\n"
             "           fixture library DARADORU.dll plays from the description FILE (type, printer,\n"
             "           version, tree, data, devmode lines, 'fail CALL'), sends the printer's\n"
             "           initialise event (which takes the printer's configuration from that server;\n"
             "           a sync that failed is tried again by the next one) and lists the library\n"
             "           calls and the printer's sync marks. A printer synced already is refused.\n",
             Run,
             {{"apply", "--ini="}, {"scenario", ""}, {"server-sync", "--server="}});
