// vdlx printer add|list|data|show: installs the VDLX driver with a model
// description into the machine and creates printers, and shows what the
// spooler keeps for them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/context/library_procs.h"
#include "common/context/little_endian.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "host/cli.h"
#include "host/driver_install.h"
#include "host/printer_context.h"
#include "host/model_file.h"
#include "host/printer_data.h"
#include "host/printer_paths.h"
#include "host/text.h"
#include "platform/machine.h"
#include "platform/win32.h"
#include "common/context/environment.h"
#include "ui64/features/print_type_module.h"
#include "ui64/install/batch_install.h"
#include "ui64/install/printer_initialisation.h"

namespace fs = std::filesystem;

namespace {

const char kDefaultDriver[] = "VDLX Office Printer";

using host::AddRequest;
using host::DriverFiles;
using host::Fetch;
using host::Narrow;
using host::Printer;
using host::Shown;
using host::ShownPath;

// Shorthand for host::Widen, because every spooler and driver call here takes UTF-16 names.
std::u16string Wide(const std::string& s) { return host::Widen(s); }

const char* TypeName(DWORD t) {
    switch (t) {
        case REG_NONE: return "REG_NONE";
        case REG_SZ: return "REG_SZ";
        case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
        case REG_BINARY: return "REG_BINARY";
        case REG_DWORD: return "REG_DWORD";
        case REG_MULTI_SZ: return "REG_MULTI_SZ";
        case REG_QWORD: return "REG_QWORD";
        default: return "type";
    }
}

// Copies the bytes as UTF-16 code units. An odd trailing byte is dropped because the unit count is
// size / 2, so 5 bytes give 2 units from the first 4 bytes. The memcpy is skipped when there is
// nothing to copy, so an empty buffer's data() is never used.
std::u16string WideOf(const std::vector<BYTE>& b) {
    std::u16string s(b.size() / 2, u'\0');
    if (!s.empty()) std::memcpy(s.data(), b.data(), s.size() * 2);
    return s;
}

// Lists at most 32 bytes as space-separated lowercase hex pairs. At index 32 it appends " ..." and
// stops, so a 40-byte value shows 32 pairs then " ...". buf holds " xx" plus its terminator.
std::string HexBytes(const std::vector<BYTE>& b) {
    std::string out;
    char buf[4];
    for (size_t i = 0; i < b.size(); ++i) {
        if (i == 32) {
            out += " ...";
            break;
        }
        std::snprintf(buf, sizeof buf, i ? " %02x" : "%02x", b[i]);
        out += buf;
    }
    return out;
}

// The value decoded for a person: numbers, texts, hex bytes.
std::string Decode(DWORD type, const std::vector<BYTE>& b) {
    // 64 characters hold the longest DWORD form, "4294967295 (0xFFFFFFFF)", and the longest QWORD
    // form.
    char buf[64];
    // Numbers are decoded only when the size matches the type exactly. A REG_DWORD of any other
    // length falls through to the hex dump at the end.
    if (type == REG_DWORD && b.size() == 4) {
        // Read little-endian, so the bytes 01 00 00 00 print as "1 (0x00000001)".
        const DWORD v = core::ReadLe32(b.data());
        std::snprintf(buf, sizeof buf, "%u (0x%08X)", v, v);
        return buf;
    }
    if (type == REG_QWORD && b.size() == 8) {
        const unsigned long long v = core::ReadLe64(b.data());
        std::snprintf(buf, sizeof buf, "%llu", v);
        return buf;
    }
    // Strings are decoded only at an even byte length. The text is cut at the first NUL, so a
    // stored terminator and anything after it are not shown.
    if ((type == REG_SZ || type == REG_EXPAND_SZ) && b.size() % 2 == 0) {
        std::u16string s = WideOf(b);
        size_t nul = s.find(u'\0');
        if (nul != std::u16string::npos) s.resize(nul);
        return std::string("\"").append(Narrow(s)).append("\"");
    }
    // Walks NUL-separated strings until an empty one (the double NUL) or the buffer's end.
    // "a\0b\0\0" gives "a", "b" quoted and comma-separated. A buffer starting with NUL gives
    // "(empty list)".
    if (type == REG_MULTI_SZ && b.size() % 2 == 0) {
        std::u16string s = WideOf(b);
        std::string out;
        size_t pos = 0;
        while (pos < s.size() && s[pos]) {
            size_t end = s.find(u'\0', pos);
            // A last string without a terminator runs to the end of the buffer, and pos then
            // passes size, which ends the loop.
            if (end == std::u16string::npos) end = s.size();
            out += (out.empty() ? "\"" : ", \"") + Narrow(s.substr(pos, end - pos)) + "\"";
            pos = end + 1;
        }
        return out.empty() ? "(empty list)" : out;
    }
    // Every other case, including strings of odd length and unknown types, is shown as hex with
    // its byte count, e.g. "01 02 03 (3 bytes)".
    if (b.empty()) return "(empty)";
    std::snprintf(buf, sizeof buf, " (%zu bytes)", b.size());
    return HexBytes(b) + buf;
}

// MB_ERR_INVALID_CHARS makes the conversion return 0 on any invalid sequence. An empty string
// would also convert to 0 units, so it is accepted before the call is made.
bool ValidUtf8(const std::string& s) {
    return s.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()),
                                            nullptr, 0) > 0;
}

// Why NAME cannot be a printer's name, or "" when it can: what the spooler
// refuses (an empty name, one of more than 220 characters, ',', '!', control
// characters, a misplaced backslash) is refused before anything is installed;
// text that is not UTF-8 is refused rather than turned into replacement
// characters.
std::string PrinterNameProblem(const std::string& name) {
    if (name.empty()) return "the printer name is empty";
    if (!ValidUtf8(name)) return "the printer name '" + Shown(name) + "' is not valid UTF-8";
    // The limit counts UTF-16 units, not bytes: "é" is two UTF-8 bytes but one unit.
    if (Wide(name).size() > 220) return "the printer name '" + Shown(name) + "' is longer than 220 characters";
    // The spooler's remaining rules, such as commas and backslashes, are left to
    // VxSpoolerCheckPrinterName. Any answer other than ERROR_SUCCESS is refused.
    if (VxSpoolerCheckPrinterName(Wide(name).c_str()) != ERROR_SUCCESS)
        return "'" + Shown(name) + "' is not a valid printer name";
    return std::string();
}

// Why NAME cannot be the file name of a model description in the driver
// directory, or "" when it can: a plain Windows file name (no folder
// separators, no drive, none of the characters Windows forbids in names, no
// trailing dot or space Windows would drop), so it names a file of that
// directory and nothing outside it.
std::string ModelNameProblem(const std::string& name) {
    if (!ValidUtf8(name)) return "the model description's file name '" + Shown(name) + "' is not valid UTF-8";
    std::u16string w = Wide(name);
    // The empty test comes first, so w.back() is never read on an empty name. "." and ".." are
    // refused because they would name the directory itself or its parent.
    bool bad = w.empty() || w == u"." || w == u".." || w.size() > 200 || w.back() == u'.' || w.back() == u' ';
    for (char16_t c : w)
        if (c < 0x20 || std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos) bad = true;
    if (bad) return "the model description's file name '" + Shown(name) + "' is not a plain Windows file name";
    return std::string();
}

// Gives the hex value followed by the names of the set bits, in table order. A value with only the
// queued and local bits gives "0x........ (queued, local)". Bits missing from the table show only
// in the hex, and no names means no parentheses.
std::string Attributes(DWORD a) {
    struct Bit {
        DWORD bit;
        const char* name;
    } bits[] = {{PRINTER_ATTRIBUTE_QUEUED, "queued"},      {PRINTER_ATTRIBUTE_DIRECT, "direct"},
                {PRINTER_ATTRIBUTE_DEFAULT, "default"},    {PRINTER_ATTRIBUTE_SHARED, "shared"},
                {PRINTER_ATTRIBUTE_NETWORK, "network"},    {PRINTER_ATTRIBUTE_HIDDEN, "hidden"},
                {PRINTER_ATTRIBUTE_LOCAL, "local"},        {PRINTER_ATTRIBUTE_ENABLE_DEVQ, "devq"},
                {PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS, "keep-printed-jobs"},
                {PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST, "complete-first"},
                {PRINTER_ATTRIBUTE_WORK_OFFLINE, "offline"}, {PRINTER_ATTRIBUTE_ENABLE_BIDI, "bidi"},
                {PRINTER_ATTRIBUTE_RAW_ONLY, "raw-only"},  {PRINTER_ATTRIBUTE_PUBLISHED, "published"}};
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", a);
    std::string out = buf;
    std::string names;
    for (const auto& b : bits)
        if (a & b.bit) names += (names.empty() ? "" : ", ") + std::string(b.name);
    return names.empty() ? out : out + " (" + names + ")";
}

// Why FOLDER cannot be a driver package, or "" when it can: a folder whose
// files (sub-folders are left alone) all have plain Windows file names, each
// filled into *FILES as (source file, name in the driver directory), in name
// order.
std::string PackageProblem(const std::string& folder, std::vector<std::pair<std::string, std::string>>* files) {
    std::error_code ec;
    if (folder.empty()) return "printer add: --package needs a folder";
    if (!fs::is_directory(folder, ec)) return "driver package '" + ShownPath(folder) + "' is not a folder";
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        // Sub-folders and other non-regular entries are skipped. An entry whose type cannot be
        // read counts as not regular.
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = entry.path().filename().string();
        // Package files must meet the same plain-name rule as the model description, since each is
        // copied into the driver directory under that name.
        if (!ModelNameProblem(name).empty())
            return "driver package '" + ShownPath(folder) + "': the file name '" + Shown(name) +
                   "' is not a plain Windows file name";
        files->emplace_back(entry.path().string(), name);
    }
    if (ec) return "cannot read the driver package '" + ShownPath(folder) + "'";
    if (files->empty()) return "driver package '" + ShownPath(folder) + "' holds no file";
    // Sorted by destination name as byte strings, so the order does not depend on how the file
    // system lists the folder.
    std::sort(files->begin(), files->end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return std::string();
}

// The most characters of the name of a driver installed with a package: the
// driver keeps its name in a buffer of 32 characters, and the name becomes
// the folder of the driver's files.
constexpr size_t kPackageDriverNameMax = 31;

// Sends a printer event to the driver's user-interface module, as the
// spooler does. "" when the driver answered TRUE; else why not, with
// *ANSWERED set when the driver answered FALSE.
std::string SendPrinterEvent(const std::string& printer, INT event, bool* answered) {
    *answered = false;
    // Loaded by bare file name. The module is freed on every path before the function returns, so
    // no reference outlives one event.
    HMODULE module = LoadLibraryW(TEXT("Ostrel.dll"));
    if (!module) return "cannot load Ostrel.dll from the printer-driver directory (install a printer first)";
    using EventProc = BOOL(WINAPI*)(LPWSTR, INT, DWORD, LPARAM);
    // Typed lookup of the exported entry point; a null result means the export is missing.
    auto proc = core::LibraryProc<EventProc>(module, "DrvPrinterEvent");
    if (!proc) {
        FreeLibrary(module);
        return "Ostrel.dll has no DrvPrinterEvent";
    }
    std::u16string name = Wide(printer);
    // Cleared first, so a FALSE answer from a driver that sets no error reports 0 instead of a
    // leftover code.
    SetLastError(0);
    const BOOL ok = proc(name.data(), event, 0, 0);
    // Read before FreeLibrary, which may change the thread's last error.
    const DWORD error = GetLastError();
    FreeLibrary(module);
    *answered = true;
    return ok ? std::string() : "the driver answered FALSE (error " + std::to_string(error) + ")";
}

// The printer and driver names, the model description (whose every
// statement must compile: it is shared by every printer of the driver) and
// the package of the command line; "" when sound, else the one-line error
// (*wrongWords set for a usage fault).
std::string ReadAddArguments(const host::Args& args, const std::vector<std::string>& pos, AddRequest* req,
                             bool* wrongWords) {
    *wrongWords = true;
    // pos[0] is the subcommand "add" and pos[1] the printer name, so exactly two positionals are
    // accepted.
    if (pos.size() < 2) return "printer add: missing printer name (see 'vdlx printer --help')";
    if (pos.size() > 2) return "printer add: unexpected argument '" + pos[2] + "'";
    req->model = args.Option("--model");
    if (req->model.empty()) return "printer add: --model FILE is required";
    *wrongWords = false;
    // Absence of --driver picks the default. A --driver given without a value yields an empty name
    // and is refused.
    req->driver = args.Has("--driver") ? args.Option("--driver") : kDefaultDriver;
    if (req->driver.empty()) return "printer add: --driver needs a name";
    std::error_code ec;
    if (!fs::exists(req->model, ec)) return "printer add: model description '" + ShownPath(req->model) + "' not found";
    req->name = pos[1];
    if (std::string why = PrinterNameProblem(req->name); !why.empty()) return why;
    // The model keeps its own file name in the driver directory, so that name must pass the
    // plain-name rule.
    req->modelName = fs::path(req->model).filename().string();
    if (std::string why = ModelNameProblem(req->modelName); !why.empty()) return why;
    // Also fills req->modelText with the description's content for the installation.
    if (std::string why = host::ModelInstallProblem(req->model, &req->modelText); !why.empty())
        return "printer add: the model description '" + ShownPath(req->model) + "' cannot be used: " + why;
    if (!ValidUtf8(req->driver)) return "the driver name '" + Shown(req->driver) + "' is not valid UTF-8";
    // Without --package the request is complete. The 31-character driver-name limit applies only
    // to drivers installed with a package.
    if (!args.Has("--package")) return std::string();
    req->packageFolder = args.Option("--package");
    if (std::string why = PackageProblem(req->packageFolder, &req->package); !why.empty()) return why;
    // Counted in UTF-16 units, like the printer-name limit.
    if (Wide(req->driver).size() > kPackageDriverNameMax)
        return "printer add: the driver name '" + Shown(req->driver) + "' is longer than " +
               std::to_string(kPackageDriverNameMax) + " characters, the most a driver with a package has";
    return std::string();
}

// The driver's initialisation of the printer is over: its done mark is in
// the printer's data, or the printer waits for the batch installation its
// first default device mode runs.
bool InitialisationFinished(HANDLE printer) {
    // Either mark counts. A printer whose batch settings are only waiting for its first default
    // device mode is treated as initialised.
    return ui::IsBatchInstallDoneInPrinterData(printer) || ui::HasBatchSettingsForPrinterHandle(printer);
}

// The command that completes a printer's initialisation.
std::string CompletingCommand(const std::string& name) {
    // The printer name is quoted, so a name with spaces stays one argument of the suggested
    // command.
    return "'vdlx printer event \"" + Shown(name) + "\" initialize'";
}

// The printer added through the spooler, which sends the driver's
// user-interface module the initialise event, as Windows does; the number
// of printer data values the initialisation left in *VALUES. "" when the
// driver finished initialising it, else the one-line error.
std::string AddAndInitialise(const AddRequest& req, DWORD* values) {
    // The strings must outlive AddPrinterW, because info points into them. Every printer is
    // created on the fixed port "LPT1:".
    std::u16string wname = Wide(req.name), wdriver = Wide(req.driver), port = u"LPT1:";
    PRINTER_INFO_2W info{};
    info.pPrinterName = wname.data();
    info.pDriverName = wdriver.data();
    info.pPortName = port.data();
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    // Level 2 creation through the spooler. The spooler sends the driver's user-interface module
    // the initialise event before this returns the handle.
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    if (!added) {
        const DWORD err = GetLastError();
        // The two expected spooler refusals get their own messages; any other code is reported by
        // number.
        if (err == ERROR_PRINTER_ALREADY_EXISTS) return "printer '" + Shown(req.name) + "' already exists";
        if (err == ERROR_INVALID_PRINTER_NAME) return "'" + Shown(req.name) + "' is not a valid printer name";
        return "cannot add printer '" + Shown(req.name) + "' (error " + std::to_string(err) + ")";
    }
    for (DWORD cbName = 0, cbData = 0;
         EnumPrinterDataW(added, *values, nullptr, 2, &cbName, nullptr, nullptr, 0, &cbData) == ERROR_MORE_DATA;)
        ++*values;
    // Checked while the handle from AddPrinterW is still open.
    const bool finished = InitialisationFinished(added);
    ClosePrinter(added);
    // The printer stays added on this path, so a repeated add reaches MeetExistingPrinter, which
    // can finish the initialisation.
    if (!finished)
        return "printer add: printer '" + Shown(req.name) + "' was added, but the driver did not finish initialising it; " +
               CompletingCommand(req.name) + " completes it";
    return std::string();
}

// A printer of that name exists already: one of the same driver whose
// initialisation never finished (an add stopped half-way) is initialised
// now; any other is refused. The exit status.
int MeetExistingPrinter(const AddRequest& req, HANDLE printer) {
    // Connections and fully initialised local printers are refused outright; only a
    // half-initialised local printer can be resumed.
    const bool local = !core::IsPrinterConnection(printer);
    if (!local || InitialisationFinished(printer))
        return host::Fail("printer '" + Shown(req.name) + "' already exists");
    // Fetch returns an empty block when GetPrinterW fails, which is treated like a missing driver
    // name.
    auto b = Fetch([&](LPBYTE out, DWORD n, LPDWORD size) { return GetPrinterW(printer, 2, out, n, size); });
    const auto* i2 = b.empty() ? nullptr : reinterpret_cast<const PRINTER_INFO_2W*>(b.data());
    // Driver names are compared without case. A printer of another driver is not re-initialised,
    // even if unfinished; the message points to the event command instead.
    if (!i2 || !i2->pDriverName || lstrcmpiW(i2->pDriverName, Wide(req.driver).c_str()) != 0)
        return host::Fail("printer '" + Shown(req.name) + "' already exists, and the driver did not finish initialising it; " +
                          CompletingCommand(req.name) + " completes it");
    bool answered = false;
    // The same initialise event the spooler sends at creation, repeated now for the existing
    // printer.
    const std::string why = SendPrinterEvent(req.name, PRINTER_EVENT_INITIALIZE, &answered);
    // The done marks are read again on the same handle, so a TRUE answer that left no mark still
    // counts as unfinished.
    if (!why.empty() || !InitialisationFinished(printer))
        return host::Fail("printer add: printer '" + Shown(req.name) + "' exists; its initialisation by the driver " +
                          "had not finished and did not finish now either" + (why.empty() ? "" : " (" + why + ")"));
    std::printf("printer \"%s\" exists; its initialisation by the driver had not finished and is complete now\n",
                req.name.c_str());
    return 0;
}

// What was installed and added, and the printers of the driver whose
// delivered presets the package reached.
void PrintAddSummary(const AddRequest& req, const DriverFiles& files, DWORD values,
                     const std::vector<std::string>& presetsRebuilt) {
    std::printf("installed driver \"%s\" with model description %s", req.driver.c_str(), req.modelName.c_str());
    // Starts at index 1, so the first entry of files.own is not listed here; the model description
    // was already named above.
    for (size_t i = 1; i < files.own.size(); ++i) std::printf(", %s", files.own[i].second.c_str());
    for (const auto& f : files.package) std::printf(", %s", f.second.c_str());
    // ownFolder marks a driver whose files sit in their own folder, whose name is printed.
    if (files.ownFolder) std::printf("\n  in the driver's folder %s", Narrow(files.folder).c_str());
    if (!files.kept.empty()) std::printf("\n  keeping the package it was installed with (%zu files)", files.kept.size());
    // Joins names with ", " for the changed, dropped and rebuilt lists.
    auto listed = [](const std::vector<std::string>& names) {
        std::string out;
        for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
        return out;
    };
    if (!files.changed.empty())
        std::printf("\n  replaced in the driver's former package: %s", listed(files.changed).c_str());
    if (!files.dropped.empty())
        std::printf("\n  removed from the driver's former package: %s", listed(files.dropped).c_str());
    std::printf("\nadded printer \"%s\"", req.name.c_str());
    // A count of 0 prints no note, so "initialised by the driver" appears only when data values
    // exist.
    if (values) std::printf(" (initialised by the driver: %u printer data values)", values);
    std::printf("\n");
    if (!presetsRebuilt.empty())
        std::printf("delivered presets rebuilt from the package for: %s\n", listed(presetsRebuilt).c_str());
}

// Installs the driver's files and the driver and adds the printer, all under
// the printer-initialisation lock (the files under the settings-file mutex
// too): two adds of one driver at once follow
// each other, so the driver's folder holds one whole package, and no
// initialisation reads the driver's files half replaced.
int Add(const host::Args& args, const std::vector<std::string>& pos) {
    AddRequest req;
    bool wrongWords = false;
    std::string err = ReadAddArguments(args, pos, &req, &wrongWords);
    // Usage faults are reported before plain failures, and both come before anything on the
    // machine is touched.
    if (wrongWords) return host::UsageFault(err);
    if (!err.empty()) return host::Fail(err);
    // UseMachine reports its own failure, so only the exit status 1 is returned here.
    if (!host::UseMachine(args)) return 1;
    // Held until Add returns, through the existence check, the installation and the printer's
    // creation.
    ui::PrinterInitialisationLock lock;
    {
        // The inner block ends the Printer object's life before the driver files are installed.
        Printer existing(Wide(req.name));
        // An existing name never reaches the installation: the driver files stay as they are.
        if (existing.h) return MeetExistingPrinter(req, existing.h);
    }
    DriverFiles files;
    // The printer is added only after the driver installed without error. An installation error
    // skips the add and is reported the same way as an add error.
    err = host::InstallDriver(req, &files);
    DWORD values = 0;
    if (err.empty()) err = AddAndInitialise(req, &values);
    if (!err.empty()) return host::Fail(err);
    // Presets are rebuilt only after a successful add, from the files the installation reported.
    PrintAddSummary(req, files, values, host::RebuildPresetCompanions(files));
    return 0;
}

// Removes a printer through the spooler, which sends the driver the delete
// event first.
int Delete(const host::Args& args, const std::vector<std::string>& pos) {
    // pos[1] is the printer name, and nothing may follow it.
    if (pos.size() < 2) return host::UsageFault("printer delete: usage: vdlx printer delete NAME");
    if (pos.size() > 2) return host::UsageFault("printer delete: unexpected argument '" + pos[2] + "'");
    if (!host::UseMachine(args)) return 1;
    std::u16string name = Wide(pos[1]);
    HANDLE printer = nullptr;
    // Full access is requested because DeletePrinter needs administer rights on the handle.
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(name.data(), &printer, &all)) {
        // Only a refusal for rights is told apart; every other opening failure is reported as an
        // unknown printer.
        if (GetLastError() == ERROR_ACCESS_DENIED)
            return host::Fail("printer delete: deleting printer '" + Shown(pos[1]) + "' needs administrator rights");
        return host::Fail(host::PrinterNotFound(pos[1]));
    }
    const BOOL ok = DeletePrinter(printer);
    // Read before ClosePrinter, which may overwrite the last error.
    const DWORD err = GetLastError();
    ClosePrinter(printer);
    if (!ok) return host::Fail("cannot delete printer '" + Shown(pos[1]) + "' (error " + std::to_string(err) + ")");
    std::printf("deleted printer \"%s\"\n", pos[1].c_str());
    return 0;
}

// Gives a printer a new name through the spooler (level 2 of SetPrinterW);
// the driver repairs the printer's data for it at the next opening of its
// properties.
int Rename(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() < 3) return host::UsageFault("printer rename: usage: vdlx printer rename OLD NEW");
    if (pos.size() > 3) return host::UsageFault("printer rename: unexpected argument '" + pos[3] + "'");
    // The new name is checked before the machine is used. The old name is not checked, because it
    // only has to be found.
    if (std::string why = PrinterNameProblem(pos[2]); !why.empty()) return host::Fail("printer rename: " + why);
    if (!host::UseMachine(args)) return 1;
    std::u16string from = Wide(pos[1]), to = Wide(pos[2]);
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(from.data(), &printer, &all)) {
        if (GetLastError() == ERROR_ACCESS_DENIED)
            return host::Fail("printer rename: renaming printer '" + Shown(pos[1]) + "' needs administrator rights");
        return host::Fail(host::PrinterNotFound(pos[1]));
    }
    // The whole level-2 record is read and written back with only the name changed, so port,
    // driver and the other fields stay as the spooler holds them.
    auto block = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterW(printer, 2, b, n, need); });
    BOOL ok = FALSE;
    // Reported when the record could not be read and SetPrinterW was never called.
    DWORD err = ERROR_INVALID_PRINTER_NAME;
    if (!block.empty()) {
        auto* info = reinterpret_cast<PRINTER_INFO_2W*>(block.data());
        // Points into 'to', which lives until the end of the function, past SetPrinterW.
        info->pPrinterName = to.data();
        ok = SetPrinterW(printer, 2, block.data(), 0);
        err = GetLastError();
    }
    ClosePrinter(printer);
    // The spooler's refusal of a taken name gets its own message; other codes are reported by
    // number.
    if (!ok && err == ERROR_PRINTER_ALREADY_EXISTS)
        return host::Fail("printer rename: a printer named '" + Shown(pos[2]) + "' exists already");
    if (!ok) return host::Fail("cannot rename printer '" + Shown(pos[1]) + "' (error " + std::to_string(err) + ")");
    std::printf("renamed printer \"%s\" to \"%s\"\n", pos[1].c_str(), pos[2].c_str());
    return 0;
}

int List(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() > 1) return host::UsageFault("printer list: unexpected argument '" + pos[1] + "'");
    if (!host::UseMachine(args)) return 1;
    const bool json = args.Has("--json");
    DWORD need = 0, count = 0;
    // The first call only learns the needed size; its result is ignored.
    EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &need, &count);
    // At least one byte, so data() is valid when the spooler reports no size.
    std::vector<BYTE> buf(need ? need : 1);
    // A failing second call is shown as no printers.
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, buf.data(), need, &need, &count))
        count = 0;
    // In JSON mode an empty machine still prints {"printers":[]}.
    if (count == 0 && !json) {
        std::printf("no printers\n");
        return 0;
    }
    // The spooler puts an array of count level-2 records at the start of the buffer, with their
    // strings after it.
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    std::string out = "{\"printers\":[";
    for (DWORD i = 0; i < count; ++i) {
        // A comma goes before every entry but the first.
        if (json)
            out += std::string(i ? "," : "") + "{\"name\":" + host::JsonString(Narrow(info[i].pPrinterName)) +
                   ",\"driver\":" + host::JsonString(Narrow(info[i].pDriverName)) +
                   ",\"port\":" + host::JsonString(Narrow(info[i].pPortName)) + "}";
        else
            std::printf("%-24s driver \"%s\", port %s\n", Narrow(info[i].pPrinterName).c_str(),
                        Narrow(info[i].pDriverName).c_str(), Narrow(info[i].pPortName).c_str());
    }
    if (json) std::printf("%s]}\n", out.c_str());
    return 0;
}

int Data(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() < 2) return host::UsageFault("printer data: missing printer name");
    if (pos.size() > 2) return host::UsageFault("printer data: unexpected argument '" + pos[2] + "'");
    if (!host::UseMachine(args)) return 1;
    Printer p(Wide(pos[1]));
    if (!p.h) return host::Fail(host::PrinterNotFound(pos[1]));
    const bool json = args.Has("--json");
    // The JSON object is built in one string and printed at the end, so the values and the
    // settings form a single object.
    std::string out = "{\"printer\":" + host::JsonString(pos[1]) + ",\"values\":[";
    DWORD maxName = 0, maxData = 0;
    // With zero-sized buffers at index 0, the spooler reports the largest value name and data
    // sizes in bytes. Any answer other than success is taken as no values.
    if (EnumPrinterDataW(p.h, 0, nullptr, 0, &maxName, nullptr, nullptr, 0, &maxData) != ERROR_SUCCESS) {
        if (!json) {
            std::printf("printer \"%s\" has no data values\n", pos[1].c_str());
            return host::ShowPrinterSettings(pos[1]);
        }
        out += "],\"settings\":";
        host::ShowPrinterSettings(pos[1], &out);
        std::printf("%s}\n", out.c_str());
        return 0;
    }
    if (!json) std::printf("data values of printer \"%s\":\n", pos[1].c_str());
    // maxName is in bytes: halved for UTF-16 units, plus one for the terminator.
    std::vector<WCHAR> name(maxName / 2 + 1);
    // One extra byte keeps the buffer non-empty even when every value is empty.
    std::vector<BYTE> data(maxData + 1);
    // Ends on the first answer that is neither success nor ERROR_MORE_DATA, normally when the
    // index passes the last value.
    for (DWORD i = 0;; ++i) {
        DWORD cbName = 0, cbData = 0, type = 0;
        DWORD err = EnumPrinterDataW(p.h, i, name.data(), static_cast<DWORD>(name.size() * 2), &cbName, &type,
                                     data.data(), static_cast<DWORD>(data.size()), &cbData);
        if (err == ERROR_MORE_DATA) {  // changed meanwhile: grow and ask again
            name.resize(cbName / 2 + 1);
            data.resize(cbData + 1);
            // --i cancels the loop's ++i, so the same index is asked again with the larger
            // buffers.
            --i;
            continue;
        }
        if (err != ERROR_SUCCESS) break;
        // Only the cbData bytes the spooler filled are decoded, not the whole buffer.
        std::vector<BYTE> value(data.begin(), data.begin() + cbData);
        std::string typeText = TypeName(type);
        // Unknown types show their number, e.g. "type 11".
        if (typeText == "type") typeText = "type " + std::to_string(type);
        // An out ending in '[' means no value has been added yet, so no comma is needed.
        if (json)
            out += std::string(out.back() == '[' ? "" : ",") + "{\"name\":" + host::JsonString(Narrow(name.data())) +
                   ",\"type\":" + host::JsonString(typeText) + ",\"value\":" + host::JsonString(Decode(type, value)) +
                   "}";
        else
            std::printf("  %-28s %-13s %s\n", Narrow(name.data()).c_str(), typeText.c_str(), Decode(type, value).c_str());
    }
    // Text mode returns ShowPrinterSettings' status. JSON mode appends the settings into the same
    // object and always returns 0.
    if (!json) return host::ShowPrinterSettings(pos[1]);
    out += "],\"settings\":";
    host::ShowPrinterSettings(pos[1], &out);
    std::printf("%s}\n", out.c_str());
    return 0;
}

int Show(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() < 2) return host::UsageFault("printer show: missing printer name");
    if (pos.size() > 2) return host::UsageFault("printer show: unexpected argument '" + pos[2] + "'");
    if (!host::UseMachine(args)) return 1;
    Printer p(Wide(pos[1]));
    if (!p.h) return host::Fail(host::PrinterNotFound(pos[1]));
    // An empty block means GetPrinterW failed, and nothing is printed.
    auto b2 = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterW(p.h, 2, b, n, need); });
    if (b2.empty()) return host::Fail("cannot read printer '" + pos[1] + "'");
    const auto* i2 = reinterpret_cast<const PRINTER_INFO_2W*>(b2.data());
    std::printf("printer     %s\n", Narrow(i2->pPrinterName).c_str());
    // A null server name means a local printer.
    std::printf("server      %s\n", i2->pServerName ? Narrow(i2->pServerName).c_str() : "(local)");
    std::printf("port        %s\n", Narrow(i2->pPortName).c_str());
    std::printf("attributes  %s\n", Attributes(i2->Attributes).c_str());
    std::printf("status      0x%08X\n", i2->Status);
    std::printf("jobs        %u\n", i2->cJobs);
    std::printf("device mode %s\n", i2->pDevMode ? "stored" : "none");
    std::printf("driver      %s\n", Narrow(i2->pDriverName).c_str());
    // Level 3 adds the dependent-file list to the driver's paths. An empty block is shown as a
    // driver that is not installed, and still exits with 0.
    auto b3 = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterDriverW(p.h, nullptr, 3, b, n, need); });
    if (b3.empty()) {
        std::printf("  (driver not installed)\n");
        return 0;
    }
    const auto* d3 = reinterpret_cast<const DRIVER_INFO_3W*>(b3.data());
    std::printf("  environment  %s, version %u\n", Narrow(d3->pEnvironment).c_str(), d3->cVersion);
    std::printf("  driver path  %s\n", Narrow(d3->pDriverPath).c_str());
    std::printf("  config file  %s\n", Narrow(d3->pConfigFile).c_str());
    std::printf("  data file    %s\n", Narrow(d3->pDataFile).c_str());
    std::printf("  help file    %s\n", Narrow(d3->pHelpFile).c_str());
    // The dependent files are a NUL-separated list ending in an empty string. Each step skips one
    // name and its NUL, and a null list prints nothing.
    for (const WCHAR* f = d3->pDependentFiles; f && *f; f += std::u16string_view(f).size() + 1)
        std::printf("  dependent    %s\n", Narrow(f).c_str());
    return 0;
}

// The printer events of the spooler, by name or number.
struct EventName {
    const char* name;
    INT event;
};
// Kinds accepted by 'printer event'; the words are matched exactly and listed in this order in the
// error.
constexpr EventName kEvents[] = {
    {"add-connection", PRINTER_EVENT_ADD_CONNECTION},
    {"delete-connection", PRINTER_EVENT_DELETE_CONNECTION},
    {"initialize", PRINTER_EVENT_INITIALIZE},
    {"delete", PRINTER_EVENT_DELETE},
    {"cache-refresh", PRINTER_EVENT_CACHE_REFRESH},
    {"cache-delete", PRINTER_EVENT_CACHE_DELETE},
    {"attributes-changed", PRINTER_EVENT_ATTRIBUTES_CHANGED},
};

// Sends a printer event to the user-interface module, as the spooler does.
int Event(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() < 3) return host::UsageFault("printer event: usage: vdlx printer event PRINTER KIND");
    if (pos.size() > 3) return host::UsageFault("printer event: unexpected argument '" + pos[3] + "'");
    // -1 marks "no kind matched"; every event in the table is non-negative.
    INT event = -1;
    for (const EventName& e : kEvents)
        if (pos[2] == e.name) event = e.event;
    if (event < 0) {
        std::string kinds;
        for (const EventName& e : kEvents) kinds += std::string(kinds.empty() ? "" : ", ") + e.name;
        return host::Fail("printer event: unknown kind '" + pos[2] + "' (one of " + kinds + ")");
    }
    if (!host::UseMachine(args)) return 1;
    {
        // Only checks that the printer exists. The handle is gone before the event is sent, and
        // the event names the printer by its name.
        Printer p(Wide(pos[1]));
        if (!p.h) return host::Fail(host::PrinterNotFound(pos[1]));
    }
    bool answered = false;
    if (std::string why = SendPrinterEvent(pos[1], event, &answered); !why.empty())
        return host::Fail(answered ? "printer event " + pos[2] + ": " + why : why);
    std::printf("printer event %s on %s: TRUE\n", pos[2].c_str(), pos[1].c_str());
    return 0;
}

// The common property-sheet library's side of a device sheet run without a
// window: the pages the sheet hands over are counted and destroyed again, the
// result it sets is kept.
struct SheetRun {
    // pages counts the pages the module adds; result stays -1 until the module sets one.
    int pages = 0;
    LONG_PTR result = -1;
};
// The module's record of a sheet call (x64 layout of PROPSHEETUI_INFO).
struct SheetInfo {
    // Field order and types must match the structure the module expects, since the module reads
    // and writes it through the pointer it is given.
    WORD cbSize, Version, Flags, Reason;
    HANDLE hComPropSheet;
    LONG_PTR(CALLBACK* pfnComPropSheet)(HANDLE, UINT, LPARAM, LPARAM);
    LPARAM lParamInit;
    ULONG_PTR UserData;
    ULONG_PTR Result;
};
// Filled by the module at the get-info-header call; only pTitle is read here.
struct SheetInfoHeader {
    WORD cbSize, Flags;
    LPWSTR pTitle;
    HWND hWndParent;
    HINSTANCE hInst;
    ULONG_PTR IconID;
};
constexpr UINT kAddPage = 0, kSetResult = 9;  // CPSFUNC_ADD_HPROPSHEETPAGE, CPSFUNC_SET_RESULT

LONG_PTR CALLBACK SheetHostCall(HANDLE host, UINT function, LPARAM lParam1, LPARAM lParam2) {
    auto* run = reinterpret_cast<SheetRun*>(host);
    if (function == kAddPage) {
        ++run->pages;
        DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(lParam1));
        return 1;
    }
    // The result value arrives in the second parameter.
    if (function == kSetResult) run->result = lParam2;
    return 1;
}

// What the printer properties would show: the permission the sheet opens
// with, its pages and title, and the printer-level settings it stores at
// Apply and OK. The sheet is opened and closed without Apply: nothing is stored.
int Properties(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() < 2) return host::UsageFault("printer properties: usage: vdlx printer properties PRINTER");
    if (pos.size() > 2) return host::UsageFault("printer properties: unexpected argument '" + pos[2] + "'");
    if (!host::UseMachine(args)) return 1;
    std::u16string name = Wide(pos[1]);
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    // Administer access is tried first. If that is refused, use access is tried, and only a second
    // failure is reported, as an unknown printer.
    bool administer = true;
    if (!OpenPrinterW(name.data(), &printer, &def)) {
        administer = false;
        def.DesiredAccess = PRINTER_ACCESS_USE;
        if (!OpenPrinterW(name.data(), &printer, &def)) return host::Fail(host::PrinterNotFound(pos[1]));
    }
    // The module is loaded by bare name, as in SendPrinterEvent. Every later exit path frees it
    // and closes the printer.
    HMODULE module = LoadLibraryW(TEXT("Ostrel.dll"));
    if (!module) {
        ClosePrinter(printer);
        return host::Fail("cannot load Ostrel.dll from the printer-driver directory (install a printer first)");
    }
    using SheetProc = LONG(WINAPI*)(SheetInfo*, LPARAM);
    auto proc = core::LibraryProc<SheetProc>(module, "DrvDevicePropertySheets");
    if (!proc) {
        FreeLibrary(module);
        ClosePrinter(printer);
        return host::Fail("Ostrel.dll has no DrvDevicePropertySheets");
    }
    // The permission probe PrinterProperties makes: can printer data be written?
    DWORD one = 1;
    // A successful probe leaves a REG_DWORD value "Permission" = 1 in the printer's data. Its
    // result picks the header flag and the permission line.
    const bool writable = SetPrinterDataW(printer, const_cast<LPWSTR>(TEXT("Permission")), REG_DWORD,
                                          reinterpret_cast<BYTE*>(&one), sizeof one) == ERROR_SUCCESS;
    DEVICEPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    // With no write permission the module is told the sheet opens read-only.
    header.Flags = writable ? 0 : DPS_NOPERMISSION;
    header.hPrinter = printer;
    header.pszPrinterName = name.data();
    SheetRun run;
    SheetInfo info{};
    info.cbSize = sizeof info;
    // The host handle carries the SheetRun, which is how SheetHostCall finds its counters.
    info.hComPropSheet = reinterpret_cast<HANDLE>(&run);
    info.pfnComPropSheet = SheetHostCall;
    info.lParamInit = reinterpret_cast<LPARAM>(&header);
    info.Reason = 0;  // PROPSHEETUI_REASON_INIT
    // An answer of 0 or less means the sheet did not open. The module is then not asked for its
    // header or told to destroy it.
    const LONG init = proc(&info, 0);
    int rc = 0;
    if (init <= 0) {
        rc = host::Fail("printer properties: the device sheet did not open (answer " + std::to_string(init) + ")");
    } else {
        SheetInfoHeader title{};
        title.cbSize = sizeof title;
        info.Reason = 1;  // PROPSHEETUI_REASON_GET_INFO_HEADER
        // The module fills in the title structure; its answer is not checked.
        proc(&info, reinterpret_cast<LPARAM>(&title));
        std::printf("printer      %s\n", pos[1].c_str());
        // The title is printed before FreeLibrary at the end, while the module that supplied the
        // pointer is still loaded.
        std::printf("title        %s\n", title.pTitle ? Narrow(title.pTitle).c_str() : "(none)");
        std::printf("permission   %s\n", writable ? "may change the printer"
                                                   : "read-only (DPS_NOPERMISSION: printer data not writable)");
        std::printf("access       %s\n", administer ? "administer" : "use");
        std::printf("pages        %d (none without the resource library)\n", run.pages);
        // Sent whether or not pages were added, so the module can release what it set up at the
        // init call.
        info.Reason = 2;  // PROPSHEETUI_REASON_DESTROY, not applied
        proc(&info, 0);
        std::printf("closed without Apply: nothing stored; Apply and OK store these printer-level settings:\n");
    }
    FreeLibrary(module);
    ClosePrinter(printer);
    // After a failed open the settings are not shown.
    if (rc) return rc;
    return host::ShowPrinterSettings(pos[1]);
}

// The printer configuration the Advanced page's Configuration... sets: the
// print area, the view the printing preferences open in and the user ID,
// kept as the printer sheet's OK keeps them.
struct ConfigChoice {
    const char* word;
    core::SettingWord value;
};
// The words the options accept and the setting values they store; the first and second entries are
// the ones named in the option's error message.
constexpr ConfigChoice kPrintAreas[] = {{"standard", 1}, {"maximum", 2}};
constexpr ConfigChoice kViews[] = {{"tabs", 0}, {"presets", 1}};

// Gives the word for a stored value. A value matching no choice is shown as its number, so
// unexpected device-mode content still prints.
std::string ChoiceWord(const ConfigChoice* choices, size_t count, core::SettingWord value) {
    for (size_t i = 0; i < count; ++i)
        if (choices[i].value == value) return choices[i].word;
    return std::to_string(value);
}

int Configure(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() < 2) return host::FailUsage("printer", "configure");
    if (pos.size() > 2) return host::UsageFault("printer configure: unexpected argument '" + pos[2] + "'");
    if (!host::UseMachine(args)) return 1;
    struct Pick {
        const char* option;
        const ConfigChoice* choices;
        size_t count;
        uint16_t setting;
    } const picks[] = {{"--print-area", kPrintAreas, std::size(kPrintAreas), core::sid::rdmExtPrintArea},
                       {"--view", kViews, std::size(kViews), core::sid::rdmUIModeChange}};
    const bool userIdGiven = args.Has("--user-id");
    const std::string userId = args.Option("--user-id");
    // The dialog's user ID: at most 8 characters its edit takes, letters and
    // digits (empty: none).
    if (userIdGiven && (userId.size() > 8 || !std::all_of(userId.begin(), userId.end(), [](char c) {
                            return ui::IsUserIdChar(uint8_t(c));
                        })))
        return host::Fail("printer configure: --user-id is at most 8 letters and digits, not '" + userId + "'");
    host::PrinterContextHolder h;
    // A context with full access is tried first, then one with the default access, so a user
    // without administer rights can still see the configuration.
    std::string err = host::OpenPrinterContext(pos[1], 0, core::kOwnerUserInterface, h, PRINTER_ALL_ACCESS);
    if (!err.empty()) err = host::OpenPrinterContext(pos[1], 0, core::kOwnerUserInterface, h);
    if (!err.empty()) return host::Fail("printer configure: " + err);
    bool change = userIdGiven;
    // Options are checked in table order. An invalid word fails before anything is stored, even if
    // an earlier option already changed the context.
    for (const Pick& p : picks) {
        if (!args.Has(p.option)) continue;
        const std::string word = args.Option(p.option);
        const ConfigChoice* c = std::find_if(p.choices, p.choices + p.count,
                                             [&](const ConfigChoice& x) { return word == x.word; });
        // The message names only the first two choices; each table holds exactly two.
        if (c == p.choices + p.count)
            return host::Fail(std::string("printer configure: ") + p.option + " is " + p.choices[0].word + " or " +
                              p.choices[1].word + ", not '" + word + "'");
        core::SetSettingValue(h.ctx, p.setting, c->value);
        change = true;
    }
    // If the context has no user-ID setting, --user-id is accepted but has no effect, and the user
    // ID reads back as none.
    core::SettingDescriptor* user = core::FindContextSetting(h.ctx, core::sid::rdmUserID);
    if (userIdGiven && user) core::SetSettingText(h.ctx, user, Wide(userId).c_str());
    // Stored only when an option was given, so a bare 'configure' just shows the current
    // configuration.
    if (change && !ui::StorePrinterConfiguration(h.ctx))
        return host::Fail("printer configure: the printer's device mode cannot be changed (it needs the right to "
                          "change the printer)");
    WCHAR shownId[16] = {};
    // The shown values are read back from the same context after the store, not taken from the
    // command line.
    if (user) core::GetSettingText(h.ctx, user, shownId);
    std::printf("printer      %s\n", pos[1].c_str());
    std::printf("print area   %s\n",
                ChoiceWord(kPrintAreas, std::size(kPrintAreas), core::GetSettingValue(h.ctx, core::sid::rdmExtPrintArea))
                    .c_str());
    std::printf("view         %s\n",
                ChoiceWord(kViews, std::size(kViews), core::GetSettingValue(h.ctx, core::sid::rdmUIModeChange)).c_str());
    std::printf("user ID      %s\n", shownId[0] ? Narrow(shownId).c_str() : "(none)");
    return 0;
}

int RunPrinter(const host::Args& args) {
    // These options take a value, so their values are not counted as positional words.
    auto pos = args.Positional({"--model", "--driver", "--package", "--print-area", "--view", "--user-id"});
    if (pos.empty()) return host::FailUsage("printer");
    if (pos[0] == "add") return Add(args, pos);
    if (pos[0] == "delete") return Delete(args, pos);
    if (pos[0] == "rename") return Rename(args, pos);
    if (pos[0] == "list") return List(args, pos);
    if (pos[0] == "data") return Data(args, pos);
    if (pos[0] == "show") return Show(args, pos);
    // 'paths' is handled entirely by host::RunPrinterPaths, which receives only the arguments.
    if (pos[0] == "paths") return host::RunPrinterPaths(args);
    if (pos[0] == "event") return Event(args, pos);
    if (pos[0] == "properties") return Properties(args, pos);
    if (pos[0] == "configure") return Configure(args, pos);
    return host::FailUsage("printer", pos[0]);
}

}  // namespace

VDLX_COMMAND("printer", "install printers with the VDLX driver and show what the spooler keeps",
             "usage: vdlx printer add NAME --model FILE [--driver NAME] [--package DIR]\n"
             "           copy the model description FILE, the driver modules found beside vdlx\n"
             "           and the resource library the model names (found beside FILE)\n"
             "           into the driver directory, install the driver (default name\n"
             "           \"VDLX Office Printer\") and create the printer NAME\n"
             "           through the spooler, which has the driver initialise it; --package\n"
             "           copies every file of the driver package DIR too (its driver ini\n"
             "           Drovet.ini and the files that names), as dependent files of the driver;\n"
             "           a driver has one model for all its printers: a model other than the one\n"
             "           it has for its printers is refused (give it its own --driver NAME);\n"
             "           without --package a driver installed already keeps its folder and package,\n"
             "           a package given replaces its former one whole (the add names the files it\n"
             "           changed or removed); a package file named like the model, a module or a\n"
             "           resource library the add installs, with other bytes, is refused; a printer\n"
             "           the driver did not finish initialising is no success, and an add of it\n"
             "           again completes it\n"
             "       vdlx printer delete NAME  remove the printer (the driver is told first)\n"
             "       vdlx printer rename OLD NEW  give the printer a new name; the driver\n"
             "           repairs its data for the new name when its properties open next\n"
             "       vdlx printer list [--json]  the printers of the machine; --json: one object\n"
             "           {printers: [{name, driver, port}]}\n"
             "       vdlx printer data NAME [--json]  the printer's data values with their types,\n"
             "           then the printer-level settings by name as the driver loads them; --json:\n"
             "           one object {printer, values: [{name, type, value}], settings: [{name,\n"
             "           value, keptIn, packed}]}\n"
             "       vdlx printer show NAME    the printer, its driver and the driver's files\n"
             "       vdlx printer paths NAME   what a context on the printer works with: its data\n"
             "           and user data directories, data ini, driver directory, driver ini and\n"
             "           language section\n"
             "       vdlx printer event NAME KIND  send the printer event KIND (initialize,\n"
             "           add-connection, delete-connection, delete, cache-refresh, cache-delete,\n"
             "           attributes-changed) to the driver's user-interface module\n"
             "       vdlx printer properties NAME  open the printer properties (the device sheet)\n"
             "           without a window: its permission, title and pages, and the\n"
             "           printer-level settings it stores at Apply and OK\n"
             "       vdlx printer configure NAME [--print-area standard|maximum] [--view presets|tabs] [--user-id ID]\n"
             "           the printer configuration: each option given is kept as the\n"
             "           printer sheet's OK keeps it (the printer's device mode; the user ID, at most\n"
             "           8 letters and digits, also in its data); then the three as kept\n",
             RunPrinter,
             {{"add", "--model= --driver= --package="}, {"delete", ""}, {"rename", ""}, {"list", "--json"},
              {"data", "--json"}, {"show", ""}, {"paths", ""}, {"event", ""}, {"properties", ""},
              {"configure", "--print-area= --view= --user-id="}});
