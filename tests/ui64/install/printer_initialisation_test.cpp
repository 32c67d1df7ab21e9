// A printer's initialisation on this machine as a whole: what the files, the
// printer's data and the registry hold afterwards (against a snapshot
// reviewed by hand), both orders of the spooler's first calls, installer
// programs started without the settings mutex, two processes at a fresh
// printer at once, and the repair after a printer was renamed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "tests/support/install_snapshot.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/convert_devmode.h"
#include "ui64/install/model_database.h"
#include "ui64/install/printer_initialisation.h"
#include "ui64/printer_data_values.h"
#include "ui64/printer_events.h"

namespace {

using WString = std::u16string;
const WCHAR* P(const WString& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }
WCHAR* W(const char16_t* s) { return const_cast<WCHAR*>(reinterpret_cast<const WCHAR*>(s)); }

const WString kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";

class PrinterInitialisation : public ui64test::UiModulePrinter {
protected:
    void TearDown() override {
        ui::SetInstallerProgramTimeLimit(2 * 60 * 1000);
        UiModulePrinter::TearDown();
    }
    std::string Snapshot() {
        testsupport::SnapshotScope scope;
        scope.folders.push_back({u"C:\\_vdlx", {}, true});
        scope.folders.push_back({u"C:\\Windows\\System32", {u"VDLX.ini", u"drusk.ini"}, false});
        scope.folders.push_back({kDriverDir, {u"*.ini", u"*.rs?"}, false});
        scope.printer = printer_;
        scope.hklmKeys.push_back(u"SOFTWARE\\KAVRO");
        return testsupport::TakeSnapshot(scope);
    }
    static std::string Golden(const std::string& name, const std::string& actual) {
        return testsupport::GoldenSnapshot(testsupport::FixturesDir() + "/snapshots/" + name, actual);
    }
    std::vector<BYTE> DefaultDevmode() {
        std::vector<BYTE> out(1236, 0);
        LONG size = 1236;
        EXPECT_TRUE(DrvConvertDevMode(W(u"P1"), nullptr, reinterpret_cast<DEVMODEW*>(out.data()), &size,
                                      4));
        return out;
    }
    // An installer program in the driver directory, listed in "Expand File".
    void ListInstaller(const char16_t* name) {
        const std::string host = Host(kDriverDir + u"\\" + name);
        CopyHostFile(testsupport::BinDir() + "/VxInstaller", host);
        ::chmod(host.c_str(), 0755);
        const WString ini = kDriverDir + u"\\Drovet.ini";
        ASSERT_TRUE(core::IniWriteString(P(u"Expand File"), P(u"DriverDirfiles"), P(u"1"), P(ini)));
        ASSERT_TRUE(core::IniWriteString(P(u"Expand File"), P(u"DriverDir1"), reinterpret_cast<const WCHAR*>(name),
                                         P(ini)));
    }
    std::vector<std::string> InstallerRuns() {
        std::vector<std::string> lines;
        std::string text = ReadHostFile(Root() + "/installer-runs.log");
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    }
};

// The spooler's initialise event on a fresh printer: the data directory with
// the printer's data ini, the model database, the printer's data values and
// the driver's registry key as reviewed.
TEST_F(PrinterInitialisation, FreshPrinterMatchesTheReviewedSnapshot) {
    ASSERT_TRUE(DrvPrinterEvent(W(u"P1"), PRINTER_EVENT_INITIALIZE, 0, 0));
    const std::string actual = Snapshot();
    EXPECT_EQ(actual, Golden("initialise_event.txt", actual));
}

// Either order of the spooler's first calls (the initialise event, the
// driver's default device mode) ends in the same state and the same device
// mode, and the initialisation runs once.
TEST_F(PrinterInitialisation, BothOrdersReachTheSameState) {
    ListInstaller(u"setup.exe");
    ASSERT_TRUE(DrvPrinterEvent(W(u"P1"), PRINTER_EVENT_INITIALIZE, 0, 0));
    const std::vector<BYTE> devmode = DefaultDevmode();
    const std::string eventFirst = Snapshot();
    EXPECT_EQ(InstallerRuns().size(), 1u);
    EXPECT_EQ(eventFirst, Golden("first_use.txt", eventFirst));
    const std::string expected = ReadHostFile(testsupport::FixturesDir() + "/snapshots/first_use.devmode");
    EXPECT_EQ(std::string(devmode.begin(), devmode.end()), expected);
}

TEST_F(PrinterInitialisation, DefaultFirstReachesTheSameState) {
    ListInstaller(u"setup.exe");
    const std::vector<BYTE> devmode = DefaultDevmode();
    ASSERT_TRUE(DrvPrinterEvent(W(u"P1"), PRINTER_EVENT_INITIALIZE, 0, 0));
    const std::string defaultFirst = Snapshot();
    EXPECT_EQ(InstallerRuns().size(), 1u);
    EXPECT_EQ(defaultFirst, Golden("first_use.txt", defaultFirst));
    // The device mode the other order answers is compared with this one.
    if (std::getenv("VDLX_UPDATE_GOLDEN"))
        WriteHostFile(testsupport::FixturesDir() + "/snapshots/first_use.devmode",
                      std::string(devmode.begin(), devmode.end()));
}

// The callers of the initialisation hold the settings mutex; an installer
// program (another process) finds it free, and one that hangs is stopped at
// its time limit.
TEST_F(PrinterInitialisation, InstallerProgramsRunWithTheSettingsMutexFree) {
    ListInstaller(u"hang.exe");
    ui::SetInstallerProgramTimeLimit(500);
    DefaultDevmode();
    const std::vector<std::string> runs = InstallerRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NE(runs[0].find("mutex=free"), std::string::npos) << runs[0];
}

// Two processes ask a fresh printer for its first device mode at once: one
// initialisation, and the state afterwards is whole.
TEST_F(PrinterInitialisation, TwoProcessesAtAFreshPrinterInitialiseItOnce) {
    ListInstaller(u"setup.exe");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const BOOL ok = DrvPrinterEvent(W(u"P1"), PRINTER_EVENT_INITIALIZE, 0, 0);
        ::_exit(ok ? 0 : 1);
    }
    EXPECT_TRUE(DrvPrinterEvent(W(u"P1"), PRINTER_EVENT_INITIALIZE, 0, 0));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(InstallerRuns().size(), 1u);
    const std::string actual = Snapshot();
    EXPECT_EQ(actual, Golden("two_processes.txt", actual));
}

// A device mode of an older version of this driver (settings version 331)
// converted after the printer was initialised: the data files brought up
// to date and the device mode upgraded to 332, as reviewed.
TEST_F(PrinterInitialisation, UpgradeFromAnOlderDriverVersion) {
    ASSERT_TRUE(DrvPrinterEvent(W(u"P1"), PRINTER_EVENT_INITIALIZE, 0, 0));
    std::vector<BYTE> older = DefaultDevmode();
    const size_t versionAt = size_t(older[68] | older[69] << 8) + 137;
    ASSERT_EQ(older[versionAt] | older[versionAt + 1] << 8, 332);
    std::vector<BYTE> out = older;
    older[versionAt] = BYTE(331 & 0xFF);
    LONG size = 1236;
    ASSERT_TRUE(DrvConvertDevMode(W(u"P1"), reinterpret_cast<DEVMODEW*>(older.data()),
                                  reinterpret_cast<DEVMODEW*>(out.data()), &size, 1));
    EXPECT_EQ(out[versionAt] | out[versionAt + 1] << 8, 332);
    const std::string actual = Snapshot();
    EXPECT_EQ(actual, Golden("upgrade.txt", actual));
}

// A user's repeated initialisation (kind 6) leaves out the one-time steps:
// no version mark, no log file name, no lock bytes. Without a printer there
// is no context: 0 and nothing written.
TEST_F(PrinterInitialisation, RepeatKindLeavesOutTheOneTimeSteps) {
    ASSERT_TRUE(DrvPrinterEvent(W(u"P1"), PRINTER_EVENT_INITIALIZE, 0, 0));
    ASSERT_EQ(DeletePrinterDataW(printer_, W(u"LogFileName")), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(DeletePrinterDataW(printer_, W(u"rdmLock000InfoBit")), DWORD(ERROR_SUCCESS));
    {
        ui::PrinterInitialisationScope scope;
        EXPECT_EQ(ui::InitializePrinter(printer_, nullptr, ui::kInitUserRepeat), 1);
    }
    DWORD type = 0, needed = 0;
    BYTE probe[8];
    EXPECT_EQ(GetPrinterDataW(printer_, W(u"LogFileName"), &type, probe, sizeof probe, &needed),
              DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetPrinterDataW(printer_, W(u"rdmLock000InfoBit"), &type, probe, sizeof probe, &needed),
              DWORD(ERROR_FILE_NOT_FOUND));
    WCHAR value[16] = {};
    core::IniReadString(P(u"P1"), P(u"DrvInstVersion"), P(u"absent"), value, 16, P(u"C:\\_vdlx\\Marlit.ini"));
    EXPECT_EQ(WString(reinterpret_cast<const char16_t*>(value)), u"absent");

    const std::string before = Snapshot();
    EXPECT_EQ(ui::InitializePrinter(nullptr, nullptr, ui::kInitMachine), 0);
    EXPECT_EQ(Snapshot(), before);
}

// When the printer's data moves to a folder of its own, only its sections
// leave the default folder at the system drive's root: another printer's
// data there stays, and so does the folder.
TEST_F(PrinterInitialisation, LeavingTheDefaultFolderKeepsOtherPrintersData) {
    const WString folder = u"C:\\_vdlx";
    std::filesystem::create_directories(Host(folder));
    for (const char16_t* file : {u"\\Marlit.ini", u"\\Brenic.ini", u"\\Tolvar.ini"}) {
        ASSERT_TRUE(core::IniWriteString(P(u"P1"), P(u"Key"), P(u"mine"), P(folder + file)));
        ASSERT_TRUE(core::IniWriteString(P(u"Other"), P(u"Key"), P(u"theirs"), P(folder + file)));
    }
    WriteHostFile(Host(folder + u"\\Other.rsd"), "theirs");
    std::filesystem::create_directories(Host(u"C:\\Shared"));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, P(u"SOFTWARE\\KAVRO\\VdlxDrv"), &key), ERROR_SUCCESS);
    const WString shared = u"C:\\Shared";
    ASSERT_EQ(RegSetValueExW(key, P(u"_VDLXDirectory"), 0, REG_SZ, reinterpret_cast<const BYTE*>(shared.c_str()),
                             DWORD((shared.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ui::RemovePrinterFromSystemDriveWorkFolder(ctx), 1);
    for (const char16_t* file : {u"\\Marlit.ini", u"\\Brenic.ini", u"\\Tolvar.ini"}) {
        WCHAR value[16] = {};
        core::IniReadString(P(u"P1"), P(u"Key"), P(u"gone"), value, 16, P(folder + file));
        EXPECT_EQ(WString(reinterpret_cast<const char16_t*>(value)), u"gone");
        core::IniReadString(P(u"Other"), P(u"Key"), P(u"gone"), value, 16, P(folder + file));
        EXPECT_EQ(WString(reinterpret_cast<const char16_t*>(value)), u"theirs");
    }
    EXPECT_EQ(ReadHostFile(Host(folder + u"\\Other.rsd")), "theirs");
}

// A printer renamed from "Old name" to P1: the first sheet opening copies the
// bidirectional settings of the old name and stores the new name; the next
// opening repairs nothing.
TEST_F(PrinterInitialisation, RenamedPrinterIsRepairedOnce) {
    ASSERT_TRUE(DrvPrinterEvent(W(u"P1"), PRINTER_EVENT_INITIALIZE, 0, 0));
    const WString old = u"Old name";
    ASSERT_EQ(SetPrinterDataW(printer_, W(u"VDLXPrinterName"), REG_SZ,
                              reinterpret_cast<BYTE*>(const_cast<char16_t*>(old.c_str())),
                              DWORD((old.size() + 1) * 2)),
              DWORD(ERROR_SUCCESS));
    const WString bidi = u"C:\\_vdlx\\Brenic.ini";
    ASSERT_TRUE(core::IniWriteString(P(old), P(u"BidiFlag"), P(u"1"), P(bidi)));
    ASSERT_TRUE(core::IniWriteString(P(old), P(u"TrayCount"), P(u"4"), P(bidi)));
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ui::RepairRenamedPrinter(ctx), 1);
    WCHAR value[64] = {};
    core::IniReadString(P(u"P1"), P(u"TrayCount"), P(u""), value, 64, P(bidi));
    EXPECT_EQ(WString(reinterpret_cast<const char16_t*>(value)), u"4");
    WCHAR stored[261] = {};
    ASSERT_TRUE(ui::ReadPrinterNameData(printer_, stored));
    EXPECT_EQ(WString(reinterpret_cast<const char16_t*>(stored)), u"P1");
    const std::string before = Snapshot();
    EXPECT_EQ(ui::RepairRenamedPrinter(ctx), 0);
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
