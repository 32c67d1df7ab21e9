// The model database and the installer programs on the sample printer: the
// numbered model lists and the single entry, a case-only difference that
// needs no rewrite, and the programs of "Expand File" started hidden in their
// folders, a program that does not end stopped at the time limit, and values
// that leave the driver directory refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "platform/win32.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/install/model_database.h"
#include "ui64/paths_language.h"

namespace {

using WString = std::u16string;

// Gives the platform ini calls a WCHAR pointer to s; valid only while s lives.
const WCHAR* P(const WString& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }
// A null pointer becomes an empty string, so a missing result can be compared without a crash.
WString T(const WCHAR* s) { return s ? WString(reinterpret_cast<const char16_t*>(s)) : WString(); }
// Model database file that Db reads back.
const WString kDatabase = u"C:\\Windows\\System32\\drusk.ini";
const WString kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

class ModelDatabase : public ui64test::UiModulePrinter {
protected:
    // Caches the context and its driver ini, installer ini, driver name and default resource name.
    // This is skipped when the base fixture did not set up the printer.
    void SetUp() override {
        ui64test::UiModulePrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ctx_ = Context(printer_);
        ASSERT_NE(ctx_, nullptr);
        driverIni_ = T(core::GetDriverIniPath(ctx_));
        installerIni_ = T(ui::GetInstallerIniPath(ctx_));
        driver_ = T(core::GetDriverName(ctx_));
        resource_ = T(core::DefaultText(ctx_, core::kDefResourceLibraryName));
    }
    void DriverIni(const WString& section, const WString& key, const WString& value) {
        ASSERT_TRUE(core::IniWriteString(P(section), P(key), P(value), P(driverIni_)));
    }
    void InstallerIni(const WString& section, const WString& key, const WString& value) {
        ASSERT_TRUE(core::IniWriteString(P(section), P(key), P(value), P(installerIni_)));
    }
    WString Db(const WString& section, const WString& key) {
        WCHAR value[300] = {};
        core::IniReadString(P(section), P(key), u"<absent>", value, 300, P(kDatabase));
        return T(value);
    }
    core::PrinterContext* ctx_ = nullptr;
    WString driverIni_, installerIni_, driver_, resource_;
};

// The model names come from the driver-name keys of Models1 and Models2. Leading blanks are
// dropped, so "  Alpha 100" is stored as "Alpha 100". LoadDll32 and Version32 from the installer
// ini become LoadDll and Version, and ResDll comes from the model's driver ini section. The driver
// section's "Single" entry is not registered here.
TEST_F(ModelDatabase, NumberedListsRegisterEveryModel) {
    ASSERT_FALSE(resource_.empty());
    DriverIni(u"Models1", driver_, u"  Alpha 100");
    DriverIni(u"Models2", driver_, u"Beta 200");
    DriverIni(driver_, u"Models", u"Single");
    DriverIni(u"Alpha 100", u"ResDll", u"AlphaRes.dll");
    InstallerIni(u"Alpha 100", u"LoadDll32", u"AlphaLoad.dll");
    InstallerIni(u"Alpha 100", u"Version32", u"1.2");
    InstallerIni(u"Beta 200", u"LoadDll32", u"BetaLoad.dll");
    EXPECT_EQ(ui::RegisterModels(ctx_), 1);
    EXPECT_EQ(Db(u"Alpha 100", u"LoadDll"), u"AlphaLoad.dll");
    EXPECT_EQ(Db(u"Alpha 100", u"ResDll"), u"AlphaRes.dll");
    EXPECT_EQ(Db(u"Alpha 100", u"Version"), u"1.2");
    EXPECT_EQ(Db(u"Beta 200", u"LoadDll"), u"BetaLoad.dll");
    EXPECT_EQ(Db(u"Beta 200", u"Version"), u"<absent>");  // empty values are not written
    EXPECT_EQ(Db(u"Single", u"LoadDll"), u"<absent>");
    EXPECT_EQ(ui::RegisterNumberedModels(ctx_), 1);
    EXPECT_EQ(ui::CheckNumberedModels(ctx_), 1);
}

TEST_F(ModelDatabase, SingleEntryAndCaseOnlyDifferences) {
    // With no model entry anywhere, both functions return 0 and write nothing.
    EXPECT_EQ(ui::RegisterModels(ctx_), 0);  // no model entry at all
    EXPECT_EQ(ui::CheckModelDatabase(ctx_), 0);
    DriverIni(driver_, u"Models", u"Solo");  // the single entry: the driver's section
    InstallerIni(u"Solo", u"LoadDll32", u"SoloLoad.dll");
    InstallerIni(u"Solo", u"Version32", u"3.0");
    EXPECT_EQ(ui::CheckModelDatabase(ctx_), 1);
    EXPECT_EQ(Db(u"Solo", u"LoadDll"), u"SoloLoad.dll");
    EXPECT_EQ(Db(u"Solo", u"ResDll"), resource_);
    EXPECT_EQ(Db(u"Solo", u"Version"), u"3.0");

    // Values differing only in case are current: the database is not rewritten.
    WString upper = resource_;
    // ASCII-only upper-casing: a to z move down by 32, and every other character is kept.
    for (char16_t& c : upper) c = (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    ASSERT_TRUE(core::IniWriteString(u"Solo", u"ResDll", P(upper), P(kDatabase)));
    ASSERT_TRUE(core::IniWriteString(u"Solo", u"LoadDll", u"SOLOLOAD.DLL", P(kDatabase)));
    const std::string before = ReadHostFile(Host(kDatabase));
    // Comparing the inode before and after shows the file was neither rewritten nor replaced by a
    // new one.
    struct stat st1 {};
    ::stat(Host(kDatabase).c_str(), &st1);
    EXPECT_EQ(ui::CheckModelDatabase(ctx_), 1);
    struct stat st2 {};
    ::stat(Host(kDatabase).c_str(), &st2);
    EXPECT_EQ(ReadHostFile(Host(kDatabase)), before);
    EXPECT_EQ(st1.st_ino, st2.st_ino);  // not replaced

    // A real difference is written back.
    InstallerIni(u"Solo", u"Version32", u"3.1");
    // A different value, not just a different case, is written back.
    EXPECT_EQ(ui::CheckModelDatabase(ctx_), 1);
    EXPECT_EQ(Db(u"Solo", u"Version"), u"3.1");

    WCHAR load[40] = {}, version[40] = {};
    // Reads the Solo entry's LoadDll32 into a 40-character buffer.
    EXPECT_EQ(ui::ReadInstallerModelEntry(load, 40, version, 40, ctx_), 1);
    EXPECT_EQ(T(load), u"SoloLoad.dll");
    // The pointer moves past leading blanks only; inner blanks stay, and null gives null.
    EXPECT_EQ(T(ui::SkipLeadingBlanks(u"  a b")), u"a b");
    EXPECT_EQ(ui::SkipLeadingBlanks(nullptr), nullptr);
}

// Collects each value RunInstallerPrograms reports, with its outcome, in call order. user points
// to the RunSeen being filled.
struct RunSeen {
    std::vector<std::pair<WString, ui::InstallerRun>> runs;
    static void Report(void* user, const WCHAR* value, ui::InstallerRun run) {
        static_cast<RunSeen*>(user)->runs.emplace_back(T(value), run);
    }
};

// The same program is copied under three names into the driver directory. The SystemDir entries
// run the driver directory's file with System32 as the working folder. An empty SystemDir1 is not
// reported. A value with ".." is refused, and so is an absolute path, even one inside the driver
// directory.
TEST_F(ModelDatabase, InstallerProgramsRunHiddenInTheirFoldersWithinATimeLimit) {
    const std::string program = ReadHostFile(testsupport::BinDir() + "/VxInstaller");
    ASSERT_FALSE(program.empty());
    for (const char16_t* name : {u"setup1.exe", u"hang.exe", u"setup2.exe"}) {
        const std::string host = Host(kDriverDir + name);
        WriteHostFile(host, program);
        ::chmod(host.c_str(), 0755);
    }
    DriverIni(u"Expand File", u"SystemDirfiles", u"2");
    DriverIni(u"Expand File", u"SystemDir1", u"");
    DriverIni(u"Expand File", u"SystemDir2", u"setup1.exe");
    DriverIni(u"Expand File", u"DriverDirfiles", u"5");
    DriverIni(u"Expand File", u"DriverDir1", u"..\\setup1.exe");
    DriverIni(u"Expand File", u"DriverDir2", u"hang.exe");
    DriverIni(u"Expand File", u"DriverDir3", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\setup2.exe");
    DriverIni(u"Expand File", u"DriverDir4", u"missing.exe");
    DriverIni(u"Expand File", u"DriverDir5", u"setup2.exe");

    // 3000 ms lets hang.exe be stopped quickly. The limit is set back to 120000 ms afterwards.
    ui::SetInstallerProgramTimeLimit(3000);
    RunSeen seen;
    // The result, 3, matches the three starts in the log: two finished, one stopped.
    EXPECT_EQ(ui::RunInstallerPrograms(ctx_, &RunSeen::Report, &seen), 3);
    ui::SetInstallerProgramTimeLimit(2 * 60 * 1000);

    using R = ui::InstallerRun;
    const std::vector<std::pair<WString, R>> expected = {
        {u"setup1.exe", R::Finished},
        {u"..\\setup1.exe", R::Refused},
        {u"hang.exe", R::Stopped},
        {u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\setup2.exe", R::Refused},
        {u"missing.exe", R::NotStarted},
        {u"setup2.exe", R::Finished},
    };
    EXPECT_EQ(seen.runs, expected);
    // The program appends one line per start, with its path, working folder, show flag 0 (hidden),
    // arguments and mutex state.
    const std::string log = ReadHostFile(Root() + "/installer-runs.log");
    const std::string dir = "C:\\Windows\\System32\\spool\\drivers\\x64\\3";
    EXPECT_EQ(log,
              "app=" + dir + "\\setup1.exe dir=C:\\Windows\\System32 show=0 args= mutex=free\n"
              "app=" + dir + "\\hang.exe dir=" + dir + " show=0 args= mutex=free\n"
              "app=" + dir + "\\setup2.exe dir=" + dir + " show=0 args= mutex=free\n");
}

// Without an Expand File section nothing starts, the result is 0 and the callback is never called.
TEST_F(ModelDatabase, NoProgramsListedStartsNothing) {
    RunSeen seen;
    EXPECT_EQ(ui::RunInstallerPrograms(ctx_, &RunSeen::Report, &seen), 0);
    EXPECT_TRUE(seen.runs.empty());
}

}  // namespace
