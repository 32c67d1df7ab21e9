// The per-user copy of a printer's data: install stamps on a terminal
// server, the comparison of the user's and the machine's stamps, a local
// printer that needs nothing, and a connection's client folder brought to
// the driver's settings version.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "common/context/environment.h"
#include "platform/machine.h"
#include "tests/support/install_snapshot.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/install/model_database.h"
#include "ui64/install/user_data_check.h"
#include "ui64/printer_events.h"

namespace {

using WString = std::u16string;
WCHAR* W(const char16_t* s) { return const_cast<WCHAR*>(reinterpret_cast<const WCHAR*>(s)); }

const WString kMachineIni = u"C:\\_vdlx\\Marlit.ini";
const WString kUserIni = u"C:\\Users\\user\\_vdlx\\Marlit.ini";
const WString kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";

class UserDataCheck : public ui64test::UiDataPrinter {
protected:
    void TearDown() override {
        TerminalServer(false);
        UiDataPrinter::TearDown();
    }
    static void TerminalServer(bool on) { ui64test::SetTerminalServer(on); }
    std::string Snapshot() {
        testsupport::SnapshotScope scope;
        scope.folders.push_back({u"C:\\_vdlx", {}, true});
        scope.folders.push_back({u"C:\\Users", {}, true});
        scope.printer = printer_;
        return testsupport::TakeSnapshot(scope);
    }
    void ListInstaller() {
        const std::string host = Host(kDriverDir + u"\\setup.exe");
        CopyHostFile(testsupport::BinDir() + "/VxInstaller", host);
        ::chmod(host.c_str(), 0755);
        Put(kDriverDir + u"\\Drovet.ini", u"Expand File", u"DriverDirfiles", u"1");
        Put(kDriverDir + u"\\Drovet.ini", u"Expand File", u"DriverDir1", u"setup.exe");
    }
    // The printer initialised (with an installer program that counts the
    // initialisations) and one preset in its list, whose file holds content.
    void InitialisedWithOnePreset(const std::string& content) {
        ListInstaller();
        ASSERT_TRUE(DrvPrinterEvent(W(u"P1"), PRINTER_EVENT_INITIALIZE, 0, 0));
        WriteHostFile(Host(u"C:\\_vdlx\\Mine.rsd"), content);
        Put(kMachineIni, u"P1", u"Count", u"1");
        Put(kMachineIni, u"P1", u"PresetList0", u"C:\\_vdlx\\Mine.rsd");
        Put(kMachineIni, u"P1", u"PresetList0Name", u"Mine");
    }
    size_t InstallerRuns() {
        const std::string log = ReadHostFile(Root() + "/installer-runs.log");
        size_t n = 0;
        for (char c : log) n += c == '\n';
        return n;
    }
};

// Outside a terminal server nothing is stamped; on one the time (14 digits),
// the type and the driver's version are, the first time only in mode 2.
TEST_F(UserDataCheck, InstallStampsOnlyOnATerminalServer) {
    TerminalServer(false);
    EXPECT_EQ(ui::StampInstall(printer_, ui::kStampPrinterEvent, ui::kStampMachineFirst), 1);
    EXPECT_EQ(Key(kMachineIni, u"P1", u"DrvInstTime"), kIniAbsent);

    TerminalServer(true);
    EXPECT_EQ(ui::StampInstall(printer_, ui::kStampBatchSettings, ui::kStampMachine), 1);
    const WString stamp = Key(kMachineIni, u"P1", u"DrvInstTime");
    ASSERT_EQ(stamp.size(), 14u);
    for (char16_t c : stamp) EXPECT_TRUE(c >= u'0' && c <= u'9');
    EXPECT_EQ(Key(kMachineIni, u"P1", u"DrvInstType"), u"3");
    EXPECT_EQ(Key(kMachineIni, u"P1", u"DrvInstVersion"), u"7.94");
    EXPECT_EQ(Key(kMachineIni, u"P1", u"DrvFirstInstTime"), kIniAbsent);
    EXPECT_EQ(ui::StampInstall(printer_, ui::kStampPrinterEvent, ui::kStampMachineFirst), 1);
    EXPECT_EQ(Key(kMachineIni, u"P1", u"DrvFirstInstTime").size(), 14u);
    std::filesystem::create_directories(Host(u"C:\\Users\\user\\_vdlx"));
    EXPECT_EQ(ui::StampInstall(printer_, ui::kStampPrinterEvent, ui::kStampUser), 1);
    EXPECT_EQ(Key(kUserIni, u"P1", u"DrvInstType"), u"1");
}

// What the user's copy needs, by the two inis' stamps.
TEST_F(UserDataCheck, StampComparisonTable) {
    TerminalServer(true);
    struct Case {
        const char* what;
        const char16_t* user;          // user "DrvInstTime"; null: no user ini
        const char16_t* machineFirst;  // machine "DrvFirstInstTime"
        const char16_t* machine;       // machine "DrvInstTime"
        DWORD adminChange;
        int kind;
    } const cases[] = {
        {"no user ini", nullptr, u"20240101000000", u"20240101000000", 0, 1},
        {"user older than the first installation", u"20240101120000", u"20240301000000", u"20240301000000", 0, 1},
        {"user stamp empty", u"", u"20240101000000", u"20240101000000", 0, 1},
        {"machine installed again", u"20240401000000", u"20240101000000", u"20240501000000", 0, 2},
        {"installed again by an administrator's change", u"20240401000000", u"20240101000000", u"20240501000000", 1,
         3},
        {"user current", u"20240601000000", u"20240101000000", u"20240501000000", 0, 0},
        {"same time", u"20240501000000", u"20240101000000", u"20240501000000", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Host(u"C:\\Users\\user\\_vdlx"));
        if (c.user) {
            std::filesystem::create_directories(Host(u"C:\\Users\\user\\_vdlx"));
            Put(kUserIni, u"P1", u"DrvInstTime", c.user);
        }
        Put(kMachineIni, u"P1", u"DrvFirstInstTime", c.machineFirst);
        Put(kMachineIni, u"P1", u"DrvInstTime", c.machine);
        ASSERT_EQ(SetPrinterDataW(printer_, W(u"AdminChange"), REG_DWORD,
                                  reinterpret_cast<BYTE*>(const_cast<DWORD*>(&c.adminChange)), 4),
                  DWORD(ERROR_SUCCESS));
        int kind = -1;
        EXPECT_EQ(ui::CompareInstallStamps(printer_, &kind, nullptr), 1);
        EXPECT_EQ(kind, c.kind);
    }
}

// A local printer outside a terminal server passes, and no file is touched.
TEST_F(UserDataCheck, LocalPrinterWithoutTerminalServerNeedsNothing) {
    TerminalServer(false);
    ASSERT_TRUE(DrvPrinterEvent(W(u"P1"), PRINTER_EVENT_INITIALIZE, 0, 0));
    const std::string before = Snapshot();
    EXPECT_EQ(ui::CheckUserDataForPrinter(printer_), 1);
    EXPECT_EQ(Snapshot(), before);
}

// A connection's client folder: "RstVersion" 331 is updated without a new
// initialisation; without "RstVersion" the connection is initialised again
// (kind 2); both end at the driver's versions, and a current folder is left
// alone.
TEST_F(UserDataCheck, ClientFolderVersionTable) {
    ASSERT_EQ(SetUpPrinter(W(u"\\\\SRV\\Remote"), W(u"VDLX Office Printer")), DWORD(ERROR_SUCCESS));
    HANDLE remote = Open(u"\\\\SRV\\Remote", PRINTER_ALL_ACCESS);
    ASSERT_NE(remote, nullptr);
    handles_.push_back(remote);
    std::filesystem::create_directories(Host(u"C:\\Client\\_vdlx"));
    const WString client = u"C:\\Client";
    ASSERT_EQ(SetPrinterDataW(remote, W(u"_VDLXDirectoryClient"), REG_SZ,
                              reinterpret_cast<BYTE*>(const_cast<char16_t*>(client.c_str())),
                              DWORD((client.size() + 1) * 2)),
              DWORD(ERROR_SUCCESS));
    ListInstaller();
    const WString ini = u"C:\\Client\\_vdlx\\Marlit.ini";
    const WString section = u"\\\\SRV\\Remote";
    struct Case {
        const char* what;
        const char16_t* rst;      // null: absent
        const char16_t* version;  // "DrvInstVersion"
        size_t runs;              // initialisations (installer runs) added
    } const cases[] = {
        {"older minor version: update", u"331", u"7.93", 0},
        {"absent: initialised again", nullptr, u"7.93", 1},
        {"current: nothing", u"332", u"7.94", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.rst) {
            Put(ini, section, u"RstVersion", c.rst);
        } else {
            ASSERT_TRUE(core::IniWriteString(Wp(section), Wp(u"RstVersion"), nullptr, Wp(ini)));
        }
        Put(ini, section, u"DrvInstVersion", c.version);
        const size_t before = InstallerRuns();
        EXPECT_EQ(ui::CheckUserData(remote, 0, nullptr), 1);
        EXPECT_EQ(InstallerRuns() - before, c.runs);
        EXPECT_EQ(Key(ini, section, u"RstVersion"), u"332");
        EXPECT_EQ(Key(ini, section, u"DrvInstVersion"), u"7.94");
    }
}

}  // namespace

namespace {

// A terminal-server user without a copy of the printer's data: the list
// files are copied into the user's folder, the user's copy is built (one
// initialisation of the user's data) and stamped; a second check finds the
// copy current and does nothing. Outside a terminal server the same check
// touches nothing.
TEST_F(UserDataCheck, TerminalServerUserIsSetUpOnceAndTheSwitchOffLeavesFilesAlone) {
    InitialisedWithOnePreset("[P1]\r\nrdmCopies=2\r\n");

    TerminalServer(false);
    const std::string before = Snapshot();
    EXPECT_EQ(ui::CheckUserData(printer_, 0, nullptr), 1);
    EXPECT_EQ(Snapshot(), before);

    TerminalServer(true);
    const size_t runs = InstallerRuns();
    EXPECT_EQ(ui::CheckUserData(printer_, 0, nullptr), 1);
    EXPECT_EQ(InstallerRuns(), runs + 1);
    EXPECT_EQ(ReadHostFile(Host(u"C:\\Users\\user\\_vdlx\\Mine.rsd")), "[P1]\r\nrdmCopies=2\r\n");
    EXPECT_EQ(Key(kUserIni, u"P1", u"DrvInstTime").size(), 14u);

    const std::string afterFirst = Snapshot();
    EXPECT_EQ(ui::CheckUserData(printer_, 0, nullptr), 1);
    EXPECT_EQ(InstallerRuns(), runs + 1);
    EXPECT_EQ(Snapshot(), afterFirst);
}

}  // namespace

namespace {

// Data a user kept in the older LocalLow folder moves into the user's data
// directory once: the printer's section with its list entries re-pointed
// and their files' sections, the language section with its stamp sections,
// and the default settings file's "%sysdir%" entries copied by plain file
// name only (a name that climbs out of the folder is not copied).
TEST_F(UserDataCheck, LocalLowDataMovesOnceByPlainNames) {
    TerminalServer(true);
    VxConfigSet("version.major", "6");
    core::ResetEnvironmentCaches();
    const WString low = u"C:\\Users\\user\\AppData\\LocalLow\\_vdlx";
    const WString oldIni = low + u"\\Marlit.ini";
    const WString rsb = kDriverDir + u"\\Def.rsb";
    std::filesystem::create_directories(Host(low));
    Put(oldIni, u"P1", u"Count", u"1");
    Put(oldIni, u"P1", u"PresetList0", low + u"\\Old.rsd");
    Put(oldIni, u"P1", u"PresetList0Name", u"Old");
    Put(oldIni, u"P1", u"DefaultRst", rsb);
    Put(oldIni, u"us", u"StampCount", u"1");
    Put(oldIni, u"Stamp0us", u"StampString", u"DRAFT");
    Put(low + u"\\Old.rsd", u"P1", u"rdmCopies", u"3");
    Put(low + u"\\Old.rsd", u"condition", u"c1", u"x");
    WriteHostFile(Host(low + u"\\Good.rsd"), "good");
    WriteHostFile(Host(u"C:\\Users\\user\\AppData\\LocalLow\\evil.txt"), "evil");
    Put(rsb, u"us", u"NumDeficonfiles", u"2");
    Put(rsb, u"us", u"Deficonfiles1", u"%sysdir%Good.rsd");
    Put(rsb, u"us", u"Deficonfiles2", u"%sysdir%..\\evil.txt");

    EXPECT_EQ(ui::MoveLocalLowUserData(printer_, nullptr), 1);
    const WString userDir = u"C:\\Users\\user\\_vdlx";
    EXPECT_EQ(Key(kUserIni, u"P1", u"PresetList0"), userDir + u"\\Old.rsd");
    EXPECT_EQ(Key(userDir + u"\\Old.rsd", u"P1", u"rdmCopies"), u"3");
    EXPECT_EQ(Key(userDir + u"\\Old.rsd", u"condition", u"c1"), u"x");
    EXPECT_EQ(Key(kUserIni, u"Stamp0us", u"StampString"), u"DRAFT");
    EXPECT_EQ(Key(kUserIni, u"P1", u"LocalLowCorrectDone"), u"1");
    EXPECT_EQ(Key(kUserIni, u"us", u"LocalLowCorrectDone"), u"1");
    EXPECT_EQ(ReadHostFile(Host(userDir + u"\\Good.rsd")), "good");
    EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\Users\\user\\evil.txt")));

    // Done: a second call moves nothing again.
    Put(oldIni, u"Stamp0us", u"StampString", u"CHANGED");
    EXPECT_EQ(ui::MoveLocalLowUserData(printer_, nullptr), 1);
    EXPECT_EQ(Key(kUserIni, u"Stamp0us", u"StampString"), u"DRAFT");
}

}  // namespace

namespace {

// Two users of a terminal server each get a copy of their own; a user
// without a profile folder passes without one.
TEST_F(UserDataCheck, EachIdentityGetsItsOwnCopy) {
    InitialisedWithOnePreset("mine");
    TerminalServer(true);
    const size_t runs = InstallerRuns();
    EXPECT_EQ(ui::CheckUserData(printer_, 0, nullptr), 1);
    EXPECT_EQ(ReadHostFile(Host(u"C:\\Users\\user\\_vdlx\\Mine.rsd")), "mine");
    const std::string firstUser = ReadHostFile(Host(kUserIni));

    ASSERT_TRUE(VxConfigSet("user", "anna"));
    ASSERT_TRUE(VxConfigSet("profile", "C:\\Users\\anna"));
    std::filesystem::create_directories(Host(u"C:\\Users\\anna"));
    core::ResetEnvironmentCaches();
    core::PurgeContextCache(1);
    EXPECT_EQ(ui::CheckUserData(printer_, 0, nullptr), 1);
    EXPECT_EQ(ReadHostFile(Host(u"C:\\Users\\anna\\_vdlx\\Mine.rsd")), "mine");
    EXPECT_EQ(Key(u"C:\\Users\\anna\\_vdlx\\Marlit.ini", u"P1", u"TSIniCorrectDone"), u"1");
    EXPECT_EQ(InstallerRuns(), runs + 2);
    EXPECT_EQ(ReadHostFile(Host(kUserIni)), firstUser);

    ASSERT_TRUE(VxConfigSet("profile", ""));
    core::ResetEnvironmentCaches();
    core::PurgeContextCache(1);
    EXPECT_EQ(ui::CheckUserData(printer_, 0, nullptr), 1);
    EXPECT_EQ(InstallerRuns(), runs + 2);
    VxConfigSet("user", "user");
    VxConfigSet("profile", "C:\\Users\\user");
}

}  // namespace
