// Paths, names and file locations: the data, per-user and driver directories
// a context uses, stored-path expansion, file-name helpers and file copies.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/context/context.h"
#include "common/context/environment.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "tests/support/context_support.h"
#include "tests/support/machine_fixture.h"

namespace {

using namespace core;
using Text = std::u16string;

constexpr const char16_t* kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

// Fixture shared by the context tests. Each test starts from an empty context cache and fresh
// environment caches, with the driver installed and two printers, local "P1" and remote
// "\\SRV\Remote". Every handle returned by Open is closed in TearDown.
class PathsTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // Purging the cache first makes Bare build contexts from the registry and printer data
        // this test sets up, not from a context left over by an earlier test.
        PurgeContextCache(1);
        ResetEnvironmentCaches();
        // An ASSERT in SetUp stops the test before its body when the driver or either printer
        // cannot be added.
        ASSERT_EQ(coretest::InstallVdlxDriver(), DWORD(ERROR_SUCCESS));
        for (const char16_t* name : {u"P1", u"\\\\SRV\\Remote"}) {
            ASSERT_EQ(coretest::AddVdlxPrinter(name), DWORD(ERROR_SUCCESS));
        }
    }
    void TearDown() override {
        PurgeContextCache(1);
        // The shared-paths flag is cleared here as well, so a test that fails between setting it
        // to 1 and back to 0 does not carry it into the next test.
        SetForceSharedDataPaths(0);
        // handles_ holds every handle Open returned, so tests never close printers themselves.
        for (HANDLE h : handles_) ClosePrinter(h);
        ResetEnvironmentCaches();
        MachineTest::TearDown();
    }
    // Opens with PRINTER_ALL_ACCESS because tests write and delete printer data through the same
    // handle. A failed open is recorded as a test failure, and the handle is still returned and
    // recorded.
    HANDLE Open(const char16_t* name) {
        HANDLE h = nullptr;
        PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name), &h, &def));
        handles_.push_back(h);
        return h;
    }
    // Passes the same handle twice and no devmode; only the owner differs between callers. Tests
    // pass nullptr as the handle to get a context without driver information.
    PrinterContext* Bare(HANDLE h, uint32_t owner = kOwnerUserInterface) {
        return BuildContext(h, h, nullptr, 4, owner, 0, nullptr);
    }
    // A Windows 2000 server: the terminal-server answer comes from the suite mask.
    static void TerminalServer(bool on) {
        // Version, product type and suite are set together, and the caches are reset afterwards.
        // Without the reset, answers cached from an earlier query would hide the new
        // configuration.
        VxConfigSet("version.major", "5");
        VxConfigSet("version.minor", "0");
        VxConfigSet("version.producttype", "3");
        VxConfigSet("terminalserver", on ? "1" : "0");
        ResetEnvironmentCaches();
    }
    // Writes the machine-wide data directory as REG_SZ. The byte count includes the terminator at
    // two bytes per UTF-16 unit, so "C:\Shared" (9 characters) is written as 20 bytes.
    static void SetRegistryDataDir(const Text& dir) {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KAVRO\\VdlxDrv", &k), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(k, u"_VDLXDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(dir.c_str()),
                                 DWORD((dir.size() + 1) * 2)),
                  ERROR_SUCCESS);
        RegCloseKey(k);
    }
    // Per-printer text values use the same size rule as SetRegistryDataDir: characters plus
    // terminator, times two.
    static void SetText(HANDLE h, const char16_t* name, const Text& value) {
        ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(name), REG_SZ,
                                  reinterpret_cast<BYTE*>(const_cast<char16_t*>(value.c_str())),
                                  DWORD((value.size() + 1) * 2)),
                  DWORD(ERROR_SUCCESS));
    }
    std::vector<HANDLE> handles_;
};

// The buffer starts zeroed, so a call that writes nothing yields an empty string rather than
// garbage.
Text DataDir(PrinterContext* c) {
    WCHAR b[MAX_PATH] = {};
    GetDataDir(b, MAX_PATH, c);
    return b;
}
// Same pattern as DataDir, for the per-user directory.
Text UserDataDir(PrinterContext* c) {
    WCHAR b[MAX_PATH] = {};
    GetUserDataDir(b, MAX_PATH, c);
    return b;
}

// Each row sets the terminal-server mode, the registry and per-printer client values, whether the
// client folders exist and the shared-paths flag, then checks the data directory and the data ini.
// The client value counts only for a remote printer, and only when its folder exists; it gets
// "\_vdlx" appended, while the registry value is used as given. On a terminal server without the
// flag, only the ini moves into the profile.
TEST_F(PathsTest, DataDirectoryAndDataIniRules) {
    struct Case {
        const char* what;
        bool remote;
        const char16_t* registry;  // _VDLXDirectory, or null
        const char16_t* client;    // _VDLXDirectoryClient, or null
        bool clientExists;
        bool terminalServer;
        bool sharedPaths;  // owner bit 0x40000
        const char16_t* dataDir;
        const char16_t* dataIni;
    } const cases[] = {
        {"default", false, nullptr, nullptr, false, false, false, u"C:\\_vdlx", u"C:\\_vdlx\\Marlit.ini"},
        {"registry value used as given", false, u"C:\\Shared\\Data", nullptr, false, false, false, u"C:\\Shared\\Data",
         u"C:\\Shared\\Data\\Marlit.ini"},
        {"empty registry value", false, u"", nullptr, false, false, false, u"C:\\_vdlx", u"C:\\_vdlx\\Marlit.ini"},
        {"client folder of a remote printer", true, u"C:\\Shared", u"C:\\Client", true, false, false,
         u"C:\\Client\\_vdlx", u"C:\\Client\\_vdlx\\Marlit.ini"},
        {"missing client folder", true, u"C:\\Shared", u"C:\\Client", false, false, false, u"C:\\Shared",
         u"C:\\Shared\\Marlit.ini"},
        {"client folder ignored for a local printer", false, nullptr, u"C:\\Client", true, false, false, u"C:\\_vdlx",
         u"C:\\_vdlx\\Marlit.ini"},
        {"client folder in the user's profile", true, nullptr, u"%USERPROFILE%\\anything", false, false, false,
         u"C:\\Users\\user\\_vdlx", u"C:\\Users\\user\\_vdlx\\Marlit.ini"},
        {"client folder under the Windows directory", true, nullptr, u"%systemroot%\\Client", true, false, false,
         u"C:\\Windows\\Client\\_vdlx", u"C:\\Windows\\Client\\_vdlx\\Marlit.ini"},
        {"terminal server: per-user", false, nullptr, nullptr, false, true, false, u"C:\\_vdlx",
         u"C:\\Users\\user\\_vdlx\\Marlit.ini"},
        {"terminal server with owner bit 0x40000", false, nullptr, nullptr, false, true, true, u"C:\\_vdlx",
         u"C:\\_vdlx\\Marlit.ini"},
        {"terminal server with a registry directory", false, u"C:\\Shared", nullptr, false, true, true, u"C:\\Shared",
         u"C:\\Shared\\Marlit.ini"},
        {"no terminal server", false, nullptr, nullptr, false, false, true, u"C:\\_vdlx", u"C:\\_vdlx\\Marlit.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs first because it resets the environment caches, which the registry and folder
        // changes below rely on being read fresh.
        TerminalServer(c.terminalServer);
        HKEY k = nullptr;
        // The VdlxDrv key is deleted only when its parent opens, so a value written by an earlier
        // row is gone. The parent key itself stays.
        if (RegOpenKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KAVRO", &k) == ERROR_SUCCESS) {
            RegCloseKey(k);
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KAVRO\\VdlxDrv");
        }
        if (c.registry) SetRegistryDataDir(c.registry);
        HANDLE h = Open(c.remote ? u"\\\\SRV\\Remote" : u"P1");
        // Removes any client value left by an earlier row before this row writes its own, if it
        // has one.
        DeletePrinterDataW(h, const_cast<LPWSTR>(u"_VDLXDirectoryClient"));
        if (c.client) SetText(h, u"_VDLXDirectoryClient", c.client);
        // Both candidate client folders are removed on the host, so that clientExists alone
        // decides whether they exist for this row.
        std::filesystem::remove_all(Host(u"C:\\Client"));
        std::filesystem::remove_all(Host(u"C:\\Windows\\Client"));
        if (c.clientExists) {
            ASSERT_TRUE(CreateDirectoryW(u"C:\\Client", nullptr));
            ASSERT_TRUE(CreateDirectoryW(u"C:\\Windows\\Client", nullptr));
        }
        // The flag is cleared right after the build, yet the checks below still see its effect.
        // The context keeps the choice made while it was built.
        SetForceSharedDataPaths(c.sharedPaths);
        PrinterContext* ctx = Bare(h);
        SetForceSharedDataPaths(0);
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(IsRemotePrinter(ctx), c.remote ? 1 : 0);
        EXPECT_EQ(DataDir(ctx), c.dataDir);
        EXPECT_EQ(Text(GetDataIniPath(ctx)), c.dataIni);
        // The handle forms agree with the context forms.
        WCHAR b[MAX_PATH] = {};
        // The handle form returns the number of characters it wrote, for example 8 for "C:\_vdlx".
        EXPECT_EQ(GetDataDirOfPrinter(b, MAX_PATH, h), std::char_traits<char16_t>::length(c.dataDir));
        EXPECT_EQ(Text(b), c.dataDir);
        // Destroys the row's context before the next row changes the settings it was built from.
        ReleaseContext(ctx, kReleaseDestroy);
    }
}

// The folder of a driver installed with a package of its own: its name with
// each character a file name cannot hold, '%', and a trailing dot or space
// written as '%' and two hexadecimal digits (worked out by hand).
TEST(DriverFolderName, EscapesWhatAFileNameCannotHold) {
    const struct {
        const WCHAR* driver;
        const WCHAR* folder;
    } cases[] = {
        {u"VDLX PR1", u"VDLX PR1"},
        {u"VDLX A/B?", u"VDLX A%2FB%3F"},
        {u"50% <x>:\\|\"*", u"50%25 %3Cx%3E%3A%5C%7C%22%2A"},
        {u"Ends.", u"Ends%2E"},
        {u"Ends ", u"Ends%20"},
        {u"a.b c", u"a.b c"},
        {u"..", u".%2E"},
        {u"tab\there", u"tab%09here"},
    };
    // The return value is the length of the folder name written. Dots and spaces inside a name are
    // kept ("a.b c"); only a trailing one is escaped, so ".." becomes ".%2E".
    for (const auto& c : cases) {
        WCHAR out[MAX_PATH] = {};
        EXPECT_EQ(FormatDriverFolderName(out, MAX_PATH, c.driver), DWORD(std::char_traits<WCHAR>::length(c.folder)));
        EXPECT_EQ(Text(out), c.folder);
    }
    // A buffer too small for the whole name is left empty.
    WCHAR small[6] = {u'x'};
    // "VDLX A%2FB" needs 10 characters plus the terminator, more than the 6 the buffer holds. The
    // call returns 0 and writes a terminator at index 0.
    EXPECT_EQ(FormatDriverFolderName(small, 6, u"VDLX A/B"), 0u);
    EXPECT_EQ(small[0], 0);
}

// A driver in the shared printer-driver directory has no data folder of its
// own: its companions lie in the data directory itself.
TEST_F(PathsTest, ADriverInTheSharedDirectoryHasNoDataFolder) {
    HANDLE h = Open(u"P1");
    PrinterContext* ctx = Bare(h);
    // Starting the buffer with 'x' lets the test see that a 0 result also empties it.
    WCHAR folder[MAX_PATH] = {u'x'};
    EXPECT_EQ(GetDriverDataFolder(folder, MAX_PATH, ctx), 0u);
    EXPECT_EQ(folder[0], 0);
    EXPECT_EQ(GetDriverDataFolderOfPrinter(folder, MAX_PATH, h), 0u);
    WCHAR path[MAX_PATH] = {};
    // With no driver folder, the companion file name is joined straight onto the data directory.
    BuildDriverDataPath(path, MAX_PATH, u"PRFine.rsq", ctx);
    EXPECT_EQ(Text(path), u"C:\\_vdlx\\PRFine.rsq");
    // Answers 1 although there is no folder to create.
    EXPECT_EQ(EnsureDriverDataFolder(ctx), 1);
    ReleaseContext(ctx, kReleaseDestroy);
}

TEST_F(PathsTest, PerUserDirectoryOnATerminalServer) {
    TerminalServer(true);
    HANDLE h = Open(u"P1");
    PrinterContext* ctx = Bare(h);
    // The per-user directory is the profile path with "\_vdlx" appended.
    EXPECT_EQ(UserDataDir(ctx), u"C:\\Users\\user\\_vdlx");
    EXPECT_EQ(Text(GetDataIniPath(ctx)), u"C:\\Users\\user\\_vdlx\\Marlit.ini");
    WCHAR rsr[MAX_PATH] = {};
    // The companion takes the base name of the rst path with the extension "rsr", in the per-user
    // directory; the directory "D:\any" is dropped.
    EXPECT_EQ(BuildRsrPath(rsr, u"D:\\any\\Front.rst", MAX_PATH, ctx), 1);
    EXPECT_EQ(Text(rsr), u"C:\\Users\\user\\_vdlx\\Front.rsr");
    // Once found, the per-user path stays with the context.
    VxConfigSet("profile", "C:\\Users\\other");
    EXPECT_EQ(Text(GetDataIniPath(ctx)), u"C:\\Users\\user\\_vdlx\\Marlit.ini");
    ReleaseContext(ctx, kReleaseDestroy);

    // The shared-paths owner keeps the rsr files in the data directory.
    SetForceSharedDataPaths(1);
    PrinterContext* shared = Bare(h);
    SetForceSharedDataPaths(0);
    // A relative rst name is accepted as well. With the flag set at build time, the companion goes
    // into the data directory.
    EXPECT_EQ(BuildRsrPath(rsr, u"Front.rst", MAX_PATH, shared), 1);
    EXPECT_EQ(Text(rsr), u"C:\\_vdlx\\Front.rsr");
    ReleaseContext(shared, kReleaseDestroy);

    // Without a profile the data directory stands in.
    VxConfigSet("profile", "");
    PrinterContext* noProfile = Bare(h);
    // With an empty profile, the data directory stands in for the profile, and "\_vdlx" is still
    // appended, giving "C:\_vdlx\_vdlx".
    EXPECT_EQ(UserDataDir(noProfile), u"C:\\_vdlx\\_vdlx");
    WCHAR prof[MAX_PATH] = {};
    // With a last argument of 1, a missing profile answers 0. With 0, the call answers 1 and fills
    // in the data directory.
    EXPECT_EQ(GetUserProfileDirEx(prof, MAX_PATH, h, 1), 0);
    EXPECT_EQ(GetUserProfileDirEx(prof, MAX_PATH, h, 0), 1);
    EXPECT_EQ(Text(prof), u"C:\\_vdlx");
    ReleaseContext(noProfile, kReleaseDestroy);
}

TEST_F(PathsTest, TheDataIniPathIsBuiltOncePerContext) {
    HANDLE h = Open(u"P1");
    PrinterContext* ctx = Bare(h);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(Text(GetDataIniPath(ctx)), u"C:\\_vdlx\\Marlit.ini");
    // A data directory set in the registry afterwards is seen by the next
    // context; this one keeps the path it built.
    SetRegistryDataDir(u"C:\\Shared");
    // The same context keeps the path it built before the registry changed.
    EXPECT_EQ(Text(GetDataIniPath(ctx)), u"C:\\_vdlx\\Marlit.ini");
    // A context built after the change reads the new registry value.
    PrinterContext* next = Bare(h);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Text(GetDataIniPath(next)), u"C:\\Shared\\Marlit.ini");
    ReleaseContext(next, kReleaseDestroy);

    // A context that changes its data-ini name gets the path of the new name,
    // a drive path as given, and the old one back when the name returns.
    const WCHAR* original = ctx->driverDefaults->slots[kDefDataIniName].text;
    ctx->driverDefaults->slots[kDefDataIniName].text = u"Other.ini";
    // A bare file name is joined to the data directory, which is now the registry's "C:\Shared". A
    // changed name rebuilds the path from the current settings.
    EXPECT_EQ(Text(GetDataIniPath(ctx)), u"C:\\Shared\\Other.ini");
    ctx->driverDefaults->slots[kDefDataIniName].text = u"D:\\Fixed\\Data.ini";
    // A name that already carries a drive is used without joining it to any directory.
    EXPECT_EQ(Text(GetDataIniPath(ctx)), u"D:\\Fixed\\Data.ini");
    ctx->driverDefaults->slots[kDefDataIniName].text = original;
    EXPECT_EQ(Text(GetDataIniPath(ctx)), u"C:\\Shared\\Marlit.ini");
    ReleaseContext(ctx, kReleaseDestroy);
}

// The other thread reads 0 while this thread set 1, so the flag is held per thread.
TEST_F(PathsTest, ForceSharedDataPathsIsPerThread) {
    SetForceSharedDataPaths(1);
    int seen = -1;
    std::thread t([&] { seen = GetForceSharedDataPaths(); });
    t.join();
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(GetForceSharedDataPaths(), 1);
    SetForceSharedDataPaths(0);
}

TEST_F(PathsTest, DriverDirectoryNamesAndIni) {
    HANDLE h = Open(u"P1");
    PrinterContext* ctx = Bare(h);
    // The directory ends in a backslash, so file names are appended without a separator.
    EXPECT_EQ(Text(GetDriverDirectory(ctx)), kDriverDir);
    EXPECT_EQ(Text(GetDriverIniPath(ctx)), Text(kDriverDir) + u"Drovet.ini");
    EXPECT_EQ(Text(BuildDriverDirFilePath(ctx, u"Hesket.dll")), Text(kDriverDir) + u"Hesket.dll");
    EXPECT_EQ(Text(GetPrinterName(ctx)), u"P1");
    EXPECT_EQ(Text(GetDriverName(ctx)), u"VDLX Office Printer");
    // With no HelpFileName value, the work area's section is "us".
    EXPECT_EQ(Text(ctx->workArea->languageSection), u"us");  // no help file
    // The language section follows rdmLanguageID, which reads 0 (Japanese)
    // in a context without settings.
    EXPECT_EQ(Text(GetLanguageSection(ctx)), u"jp");
    WCHAR b[MAX_PATH] = {};
    EXPECT_EQ(Text(GetDriverDirectoryOfPrinter(h, b)), kDriverDir);
    // The Models key of the driver's section in the driver ini.
    EXPECT_EQ(ReadModelsKey(ctx), nullptr);
    // The section is named after the driver name. The Models value comes back exactly as written,
    // commas included.
    WriteHostFile(Host(Text(kDriverDir) + u"Drovet.ini"), "[VDLX Office Printer]\r\nModels=VX-4100,VX-4200\r\n");
    ASSERT_NE(ReadModelsKey(ctx), nullptr);
    EXPECT_EQ(Text(ReadModelsKey(ctx)), u"VX-4100,VX-4200");
    ReleaseContext(ctx, kReleaseDestroy);

    // A printer whose driver name cannot be read gets "US"; without driver
    // information the driver directory falls back to the system's.
    PrinterContext* none = Bare(nullptr);
    ASSERT_NE(none, nullptr);
    // The driver-name fallback is upper-case "US", unlike the lower-case "us" language section.
    EXPECT_EQ(Text(GetDriverName(none)), u"US");
    // With no driver information, the directory is the fixed system fallback rather than
    // kDriverDir.
    EXPECT_EQ(Text(GetDriverDirectory(none)), u"C:\\Windows\\System32\\spool\\drivers\\w32x86\\2\\");
    ReleaseContext(none, kReleaseDestroy);
}

// The driver record is read once per context: the directory then comes from
// the context, and the work-area buffer holds it again after every call even
// when a file path was built in it meanwhile. Without a readable record the
// fallback is not kept: the record is asked again.
// Within a context build the machine's data folder is worked out once: a
// registry change made meanwhile is seen by the next build, not this one.
// Another handle is answered from the registry each time.
TEST_F(PathsTest, TheDataFolderIsWorkedOutOncePerBuild) {
    // Two handles to the same printer. Only h is given to OpenScopeAnswers, so only h gets the
    // remembered answer.
    HANDLE h = Open(u"P1"), other = Open(u"P1");
    auto dataDir = [](HANDLE printer) {
        WCHAR b[MAX_PATH + 1] = {};
        GetDataDirOfPrinter(b, MAX_PATH, printer);
        return Text(b);
    };
    SetRegistryDataDir(u"D:\\First");
    {
        // While this object lives, the first answer for h is remembered. The later registry write
        // reaches other but not h.
        OpenScopeAnswers answers(h, nullptr, 0);
        EXPECT_EQ(dataDir(h), u"D:\\First");
        SetRegistryDataDir(u"D:\\Second");
        EXPECT_EQ(dataDir(h), u"D:\\First");
        EXPECT_EQ(dataDir(other), u"D:\\Second");
    }
    // Once the scope ends, h is answered from the registry again and sees "D:\Second".
    EXPECT_EQ(dataDir(h), u"D:\\Second");
}

TEST_F(PathsTest, TheDriverDirectoryIsReadOncePerContext) {
    HANDLE h = Open(u"P1");
    PrinterContext* ctx = Bare(h);
    ASSERT_NE(ctx, nullptr);
    // DriverInfoReadCount counts driver-record reads. Nine calls over three rounds, plus one more,
    // add a single read.
    const unsigned before = DriverInfoReadCount();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Text(GetDriverDirectory(ctx)), kDriverDir);
        EXPECT_EQ(Text(BuildDriverDirFilePath(ctx, u"Hesket.dll")), Text(kDriverDir) + u"Hesket.dll");
        EXPECT_EQ(Text(GetDriverIniPath(ctx)), Text(kDriverDir) + u"Drovet.ini");
    }
    EXPECT_EQ(Text(GetDriverDirectory(ctx)), kDriverDir);
    // The one read comes from the first GetDriverDirectory call. Later calls and the file-path
    // builders reuse it, and building a file path does not spoil the directory returned
    // afterwards.
    EXPECT_EQ(DriverInfoReadCount(), before + 1);
    ReleaseContext(ctx, kReleaseDestroy);

    PrinterContext* none = Bare(nullptr);
    ASSERT_NE(none, nullptr);
    const unsigned unread = DriverInfoReadCount();
    EXPECT_EQ(Text(GetDriverDirectory(none)), u"C:\\Windows\\System32\\spool\\drivers\\w32x86\\2\\");
    EXPECT_EQ(Text(GetDriverDirectory(none)), u"C:\\Windows\\System32\\spool\\drivers\\w32x86\\2\\");
    // Two calls on the context without a handle add two reads, because the fallback is not kept.
    EXPECT_EQ(DriverInfoReadCount(), unread + 2);
    ReleaseContext(none, kReleaseDestroy);
}

TEST_F(PathsTest, LanguageSectionFromTheHelpFileName) {
    HANDLE h = Open(u"P1");
    struct Case {
        const char16_t* help;
        const char16_t* section;
    } const cases[] = {
        {u"VXHELPFR.CHM", u"fr"}, {u"vxhelpgm.chm", u"gm"}, {u"VXHELPCS.HLP", u"cs"}, {u"vxhelpde.chm", u"us"}, {u"vxhelpqq.chm", u"us"}, {u"", u"us"},
    };
    for (const Case& c : cases) {
        SetText(h, u"HelpFileName", c.help);
        // A new context for each row, because the section is fixed in the work area when the
        // context is built.
        PrinterContext* ctx = Bare(h);
        EXPECT_EQ(Text(ctx->workArea->languageSection), c.section) << std::string(c.help, c.help + 3);
        ReleaseContext(ctx, kReleaseDestroy);
    }
}

// A value of another type where a path or a file name is expected (a number,
// bytes) is not read as text: the default stands in, as for a missing value.
TEST_F(PathsTest, TextValuesOfAnotherTypeAreNotTakenAsText) {
    HANDLE local = Open(u"P1");
    HANDLE remote = Open(u"\\\\SRV\\Remote");
    // The client folder has to exist, or the remote row would fall back even for a text type.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Client", nullptr));
    const Text client = u"C:\\Client", help = u"VXHELPFR.CHM", shared = u"C:\\Shared";
    auto bytes = [](const Text& t) { return reinterpret_cast<BYTE*>(const_cast<char16_t*>(t.c_str())); };
    auto size = [](const Text& t) { return DWORD((t.size() + 1) * 2); };
    struct Case {
        const char* what;
        DWORD type;
        bool takenAsText;
    } const cases[] = {
        {"REG_SZ", REG_SZ, true},          {"REG_EXPAND_SZ", REG_EXPAND_SZ, true},
        {"REG_BINARY", REG_BINARY, false}, {"REG_MULTI_SZ", REG_MULTI_SZ, false},
        {"REG_DWORD", REG_DWORD, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two UTF-16 characters make the four-byte payload written for REG_DWORD rows. Other types
        // carry the full text with its terminator.
        const Text dword(2, u'A');  // four bytes for a REG_DWORD
        const Text& dir = c.type == REG_DWORD ? dword : client;
        // All three values get the same type in a row: the remote client folder, the local help
        // file and the machine data directory.
        ASSERT_EQ(SetPrinterDataW(remote, const_cast<LPWSTR>(u"_VDLXDirectoryClient"), c.type, bytes(dir),
                                  c.type == REG_DWORD ? 4 : size(dir)),
                  DWORD(ERROR_SUCCESS));
        ASSERT_EQ(SetPrinterDataW(local, const_cast<LPWSTR>(u"HelpFileName"), c.type,
                                  bytes(c.type == REG_DWORD ? dword : help), c.type == REG_DWORD ? 4 : size(help)),
                  DWORD(ERROR_SUCCESS));
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KAVRO\\VdlxDrv", &k), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(k, u"_VDLXDirectory", 0, c.type,
                                 reinterpret_cast<const BYTE*>(c.type == REG_DWORD ? dword.c_str() : shared.c_str()),
                                 c.type == REG_DWORD ? 4 : size(shared)),
                  ERROR_SUCCESS);
        RegCloseKey(k);
        PrinterContext* r = Bare(remote);
        ASSERT_NE(r, nullptr);
        // When the value is not taken as text, the remote printer gets the default "C:\_vdlx". The
        // registry value is no help here, since it has the same type.
        EXPECT_EQ(DataDir(r), c.takenAsText ? Text(u"C:\\Client\\_vdlx") : Text(u"C:\\_vdlx"));
        ReleaseContext(r, kReleaseDestroy);
        PrinterContext* l = Bare(local);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(DataDir(l), c.takenAsText ? shared : Text(u"C:\\_vdlx"));
        // The help file of the wrong type leaves the section at "us", as for a missing help file.
        EXPECT_EQ(Text(l->workArea->languageSection), c.takenAsText ? u"fr" : u"us");
        ReleaseContext(l, kReleaseDestroy);
        // Purging and resetting after each row makes the next row's types be read anew, not served
        // from the previous build.
        PurgeContextCache(1);
        ResetEnvironmentCaches();
    }
}

// In mode 1, a plain name resolves against the driver directory; in mode 0, against the system
// directory. Steps of "..\" count from C:\Windows\System32 in either mode: one step gives
// C:\Windows, two give C:\, and three fail. %windir% keeps its following backslash
// ("C:\Windows\\a.ini"). In mode 1, %WinDir% goes to the driver directory and %SYSDIR% to the data
// directory. Macro names match in any case.
TEST_F(PathsTest, ExpandStoredPath) {
    HANDLE h = Open(u"P1");
    PrinterContext* ctx = Bare(h);
    struct Case {
        const char16_t* stored;
        int mode;
        int result;
        Text expanded;
    } const cases[] = {
        {u".\\x.dll", 1, 1, Text(kDriverDir) + u"x.dll"},
        {u".\\x.dll", 0, 1, u"C:\\Windows\\System32\\x.dll"},
        {u"x.dll", 1, 1, Text(kDriverDir) + u"x.dll"},
        {u"x.dll", 0, 1, u"C:\\Windows\\System32\\x.dll"},
        {u"..\\x.dll", 0, 1, u"C:\\Windows\\x.dll"},
        {u"..\\..\\x", 1, 1, u"C:\\x"},
        {u"..\\..\\..\\x", 0, 0, u""},
        {u"%windir%\\a.ini", 0, 1, u"C:\\Windows\\\\a.ini"},
        {u"%WINDIR%\\a.ini", 0, 1, u"C:\\Windows\\\\a.ini"},
        {u"%WinDir%a.ini", 1, 1, Text(kDriverDir) + u"a.ini"},
        {u"%sysdir%a.ini", 0, 1, u"C:\\Windows\\System32\\a.ini"},
        {u"%SYSDIR%a.ini", 1, 1, u"C:\\_vdlx\\a.ini"},
        {u"D:\\kept\\as.is", 1, 1, u"D:\\kept\\as.is"},
    };
    for (const Case& c : cases) {
        WCHAR b[MAX_PATH] = {};
        // Copies the stored text and its terminator into a writable buffer, since the call expands
        // in place.
        std::memcpy(b, c.stored, (std::char_traits<char16_t>::length(c.stored) + 1) * 2);
        EXPECT_EQ(ExpandStoredPath(b, MAX_PATH, c.mode, ctx), c.result) << std::string(c.stored, c.stored + 4);
        EXPECT_EQ(Text(b), c.expanded) << std::string(c.stored, c.stored + 4) << " mode " << c.mode;
    }
    // A stored path of 260 characters or more is refused.
    std::vector<WCHAR> longPath(300, u'a');
    // Terminating at index 260 makes a 260-character path inside a 300-character buffer. Only its
    // length causes the refusal.
    longPath[260] = 0;
    EXPECT_EQ(ExpandStoredPath(longPath.data(), 300, 0, ctx), 0);
    // A result that does not fit leaves the buffer empty.
    WCHAR small[12] = u"x.dll";
    // "x.dll" expands to "C:\Windows\System32\x.dll", 25 characters, which does not fit in 12. The
    // call returns 0 and empties the buffer.
    EXPECT_EQ(ExpandStoredPath(small, 12, 0, ctx), 0);
    EXPECT_EQ(small[0], 0);

    // ExpandFileNameChecked also wants an 8.3-style extension.
    WCHAR f[MAX_PATH] = u"abc.rsqq";
    // "rsqq" has four characters, so it fails the extension check even though expansion alone
    // would succeed.
    EXPECT_EQ(ExpandFileNameChecked(f, MAX_PATH, ctx), 0);
    // 16 bytes is "abc.rsq" (7 characters) plus its terminator.
    std::memcpy(f, u"abc.rsq", 16);
    EXPECT_EQ(ExpandFileNameChecked(f, MAX_PATH, ctx), 1);
    ReleaseContext(ctx, kReleaseDestroy);
}

TEST_F(PathsTest, ExpandSystemPathMacros) {
    struct Case {
        const char16_t* stored;
        DWORD size;
        int result;
        const char16_t* expanded;
    } const cases[] = {
        {u"%SYSTEMDRIVE%Data", MAX_PATH, 1, u"C:\\Data"},
        {u"%systemroot%\\Temp", MAX_PATH, 1, u"C:\\Windows\\\\Temp"},
        {u"C:\\as\\is", MAX_PATH, 1, u"C:\\as\\is"},
        {u"%OTHER%\\x", MAX_PATH, 0, u"%OTHER%\\x"},
        {u"%SYSTEMDRIVE%Data", 7, 0, u""},  // the rest plus four characters must fit
        {u"%SYSTEMDRIVE%Data", 20, 1, u"C:\\Data"},
    };
    for (const Case& c : cases) {
        WCHAR b[MAX_PATH] = {};
        std::memcpy(b, c.stored, (std::char_traits<char16_t>::length(c.stored) + 1) * 2);
        EXPECT_EQ(ExpandSystemPathMacros(b, c.size, nullptr), c.result);
        EXPECT_EQ(Text(b), c.expanded);
    }
}

TEST(FileNames, ExtensionBaseNameAndAbsolutePaths) {
    struct Ext {
        const char16_t* path;
        const char16_t* ext;
        int count;
    } const exts[] = {
        {u"C:\\dir.x\\name.rst", u"rst", 3},
        {u"a.b.c", u"c", 1},
        {u"C:\\dir.x\\noext", u"noext", 0},
        {u"trailing.", u"", 0},
    };
    for (const Ext& e : exts) {
        int n = -1;
        EXPECT_EQ(Text(FindExtension(e.path, &n)), e.ext);
        EXPECT_EQ(n, e.count);
    }
    int n = -1;
    // Returns the part after the last backslash. For a path ending in a backslash, it returns the
    // whole string with count 0.
    EXPECT_EQ(Text(FindBaseName(u"C:\\d\\ab.cd.ef", &n)), u"ab.cd.ef");
    EXPECT_EQ(n, 2);
    EXPECT_EQ(Text(FindBaseName(u"C:\\d\\", &n)), u"C:\\d\\");
    EXPECT_EQ(n, 0);
    EXPECT_EQ(Text(FileNamePart(u"C:\\a\\b\\c.ini")), u"c.ini");
    EXPECT_EQ(Text(FileNamePart(u"c.ini")), u"c.ini");
    EXPECT_EQ(FileNamePart(nullptr), nullptr);

    struct Short {
        const char16_t* path;
        int result;
    } const shorts[] = {{u"a.rst", 1}, {u"C:\\x\\abcdefgh.r", 1}, {u".rst", 0}, {u"a.rsqq", 0}, {u"abc", 0}, {u"a.", 0}};
    for (const Short& s : shorts) EXPECT_EQ(HasShortExtension(s.path), s.result) << std::string(s.path, s.path + 2);

    struct Abs {
        const char16_t* path;
        int result;
    } const abs[] = {{u"C:\\x", 1}, {u"C:x", 0}, {u"\\\\srv\\share", 1}, {u"\\x", 0}, {u"x", 0}, {u"", 0}};
    for (const Abs& a : abs) EXPECT_EQ(IsAbsolutePath(a.path), a.result);
    EXPECT_EQ(IsAbsolutePath(nullptr), 0);
}

TEST(FileNames, ReplaceExtension) {
    struct Case {
        const char16_t* path;
        const char16_t* ext;
        DWORD size;
        int result;
        const char16_t* out;
    } const cases[] = {
        {u"abc", u"rsq", MAX_PATH, 1, u"rsq"},
        {u"a.b.c", u"rsq", MAX_PATH, 1, u"a.b.rsq"},
        {u"C:\\x.y\\name.rst", u"rsr", MAX_PATH, 1, u"C:\\x.y\\name.rsr"},
        {u"C:\\x.y\\name", u"rsr", MAX_PATH, 1, u"C:\\x.y\\rsr"},
        {u"name.rst", u"rsr", 8, 0, u""},  // needs 9 with the terminator
        {u"name.rst", u"rsr", 9, 1, u"name.rsr"},
    };
    for (const Case& c : cases) {
        // Starting with "junk" shows that a failed call empties the buffer.
        WCHAR b[MAX_PATH] = u"junk";
        EXPECT_EQ(ReplaceExtension(b, c.path, c.ext, c.size), c.result);
        EXPECT_EQ(Text(b), c.out);
    }
    WCHAR b[MAX_PATH] = {};
    EXPECT_EQ(ReplaceExtension(b, u"Front.rst", u"rsq", MAX_PATH), 1);
    EXPECT_EQ(Text(b), u"Front.rsq");
    // An empty or null path answers 0.
    EXPECT_EQ(ReplaceExtension(b, u"", u"rsq", MAX_PATH), 0);
    EXPECT_EQ(ReplaceExtension(b, nullptr, u"rsq", MAX_PATH), 0);
}

TEST_F(PathsTest, BuildersEmptyTheBufferWhenTheResultDoesNotFit) {
    WCHAR b[32];
    std::memcpy(b, u"junk", 10);
    BuildSystemDirPath(b, 32, u"a.ini");
    // These 25 characters need 26 with the terminator. That is why size 25 below empties the
    // buffer.
    EXPECT_EQ(Text(b), u"C:\\Windows\\System32\\a.ini");  // 25 characters
    BuildSystemDirPath(b, 25, u"a.ini");
    EXPECT_EQ(b[0], 0);
    BuildWindowsDirPath(b, 32, u"win.ini");
    EXPECT_EQ(Text(b), u"C:\\Windows\\win.ini");
    std::memcpy(b, u"junk", 10);
    // A size of 0 or a null name leaves the buffer as it was, unlike a result that is too long,
    // which empties it.
    BuildWindowsDirPath(b, 0, u"win.ini");  // size 0: untouched
    EXPECT_EQ(Text(b), u"junk");
    BuildSystemDirPath(b, 32, nullptr);
    EXPECT_EQ(Text(b), u"junk");
    WCHAR r[MAX_PATH] = {};
    // Counted from C:\Windows\System32, two steps up reach C:\; a third step fails and empties the
    // buffer.
    ResolveParentRelativePath(r, MAX_PATH, u"..\\..\\x");
    EXPECT_EQ(Text(r), u"C:\\x");
    ResolveParentRelativePath(r, MAX_PATH, u"..\\..\\..\\x");
    EXPECT_EQ(r[0], 0);
}

class FileOpsTest : public PathsTest {
protected:
    // Sets both the access and modification times through utime on the host copy of the path.
    void SetMtime(const Text& path, time_t t) {
        struct utimbuf u{t, t};
        ASSERT_EQ(::utime(Host(path).c_str(), &u), 0);
    }
};

TEST_F(FileOpsTest, IsFileUpToDateComparesLastWriteTimes) {
    WriteHostFile(Host(u"C:\\t\\a.bin"), "a");
    WriteHostFile(Host(u"C:\\t\\b.bin"), "b");
    struct Case {
        time_t a, b;
        int mode;
        int result;
    } const cases[] = {
        {1000, 1000, 0, 1}, {1000, 2000, 0, 0}, {1000, 2000, 1, 1}, {2000, 1000, 1, 0},
        {1000, 1000, 1, 1}, {1000, 1000, 2, 0},
    };
    for (const Case& c : cases) {
        SetMtime(u"C:\\t\\a.bin", c.a);
        SetMtime(u"C:\\t\\b.bin", c.b);
        EXPECT_EQ(IsFileUpToDate(u"C:\\t\\a.bin", u"C:\\t\\b.bin", c.mode), c.result)
            << c.a << " " << c.b << " mode " << c.mode;
    }
    // A missing second file answers 0 in mode 1.
    EXPECT_EQ(IsFileUpToDate(u"C:\\t\\a.bin", u"C:\\t\\missing.bin", 1), 0);
}

TEST_F(FileOpsTest, RemoveFileReportsAFailedDelete) {
    WriteHostFile(Host(u"C:\\t\\x.rsd"), "x");
    ASSERT_TRUE(SetFileAttributesW(u"C:\\t\\x.rsd", FILE_ATTRIBUTE_READONLY));
    // The read-only attribute is removed first, so the delete succeeds and answers 1.
    EXPECT_EQ(RemoveFile(u"C:\\t\\x.rsd"), 1);  // read-only files go too
    EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\t\\x.rsd")));
    EXPECT_EQ(RemoveFile(u"C:\\t\\x.rsd"), 0);  // nothing to delete
    // A folder takes the attribute change but cannot be deleted as a file.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\t\\dir.rsd", nullptr));
    EXPECT_EQ(RemoveFile(u"C:\\t\\dir.rsd"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(Host(u"C:\\t\\dir.rsd")));
    // After the delete, the file is reported missing.
    EXPECT_EQ(CheckFileExists(u"C:\\t\\x.rsd"), 0);
}

TEST_F(FileOpsTest, SyncDriverFileCopiesWhenTheTargetIsOlderOrMissing) {
    HANDLE h = Open(u"P1");
    PrinterContext* ctx = Bare(h);
    // The source is the file of the same name in the driver directory. Its time, 5000, is what the
    // target's time is checked against.
    const Text src = Text(kDriverDir) + u"Brenic.ini";
    WriteHostFile(Host(src), "new");
    SetMtime(src, 5000);
    const Text target = u"C:\\_vdlx\\Brenic.ini";
    ASSERT_TRUE(CreateDirectoryW(u"C:\\_vdlx", nullptr));
    // Missing target: copied (mode 1 of the time test: the target is missing).
    EXPECT_EQ(SyncDriverFileEx(target.c_str(), nullptr, 0, ctx, 1), 1);
    EXPECT_EQ(ReadHostFile(Host(target)), "new");
    // A newer target is current: 0, left alone.
    WriteHostFile(Host(target), "mine");
    SetMtime(target, 6000);
    // The target's time of 6000 is newer than the source's 5000, so mode 1 keeps it.
    EXPECT_EQ(SyncDriverFileEx(target.c_str(), nullptr, 0, ctx, 1), 0);
    EXPECT_EQ(ReadHostFile(Host(target)), "mine");
    // Time mode 0: any difference copies.
    EXPECT_EQ(SyncDriverFile(target.c_str(), nullptr, 0, ctx), 1);
    EXPECT_EQ(ReadHostFile(Host(target)), "new");
    // Copy mode 1: a present target is kept and answers 1; a missing source answers 0.
    WriteHostFile(Host(target), "kept");
    EXPECT_EQ(SyncDriverFileEx(target.c_str(), nullptr, 1, ctx, 0), 1);
    EXPECT_EQ(ReadHostFile(Host(target)), "kept");
    // A source named explicitly but absent from the driver directory answers 0.
    EXPECT_EQ(SyncDriverFileEx(target.c_str(), u"Missing.ini", 1, ctx, 0), 0);
    // The source itself as target: 1 without copying.
    EXPECT_EQ(SyncDriverFileEx(src.c_str(), nullptr, 0, ctx, 0), 1);
    // A bare name goes into the system directory.
    EXPECT_EQ(InstallDriverFile(u"Brenic.ini", nullptr, 0, ctx), 1);
    EXPECT_EQ(ReadHostFile(Host(u"C:\\Windows\\System32\\Brenic.ini")), "new");
    // The first install made the system copy current, so a second install answers 0.
    EXPECT_EQ(InstallDriverFile(u"Brenic.ini", nullptr, 0, ctx), 0);  // now current
    ReleaseContext(ctx, kReleaseDestroy);
}

TEST_F(PathsTest, WorkFolderThatDoesNotFitIsNotUsed) {
    HANDLE h = Open(u"\\\\SRV\\Remote");
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Client", nullptr));
    SetText(h, u"_VDLXDirectoryClient", u"C:\\Client");
    WCHAR b[16];
    std::memcpy(b, u"untouched", 20);
    // Unlike the path builders, a result that does not fit leaves the buffer untouched:
    // "untouched" survives. The 15 characters need 16 with the terminator.
    EXPECT_EQ(GetWorkFolderPath(h, u"_VDLXDirectoryClient", b, 15), 0);  // "C:\Client\_vdlx" is 15
    EXPECT_EQ(Text(b), u"untouched");
    EXPECT_EQ(GetWorkFolderPath(h, u"_VDLXDirectoryClient", b, 16), 1);
    EXPECT_EQ(Text(b), u"C:\\Client\\_vdlx");
    // A printer value that does not exist answers 0.
    EXPECT_EQ(GetWorkFolderPath(h, u"NoSuchValue", b, 16), 0);
}

}  // namespace

namespace {

// "/" separates as "\" does wherever a path is split or checked.
TEST(FileNames, SlashSeparatesAsBackslashDoes) {
    struct Name {
        const char16_t *path, *name;
    } const names[] = {
        {u"C:\\install\\x/../../Users/Public/Evil.rsd", u"Evil.rsd"},
        {u"C:/a/b.rst", u"b.rst"},
        {u"dir/", u""},
        {u"C:\\a\\b\\c.ini", u"c.ini"},
    };
    // A name is taken after the last separator of either kind; "dir/" gives an empty name. Steps
    // of ".." are not resolved, so the first path yields "Evil.rsd".
    for (const Name& n : names) EXPECT_EQ(Text(FileNamePart(n.path)), n.name);
    int count = 0;
    EXPECT_EQ(Text(FindExtension(u"C:\\dir.x/noext", &count)), u"noext");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(IsAbsolutePath(u"C:/x"), 1);
    EXPECT_EQ(IsAbsolutePath(u"//srv/share"), 1);
    EXPECT_EQ(IsPathSeparator(u'/'), 1);
    EXPECT_EQ(IsPathSeparator(u'\\'), 1);
    // A colon is not a separator, although it ends a drive.
    EXPECT_EQ(IsPathSeparator(u':'), 0);
}

TEST(FileNames, PathInsideAFolder) {
    struct Case {
        const char16_t *path, *dir;
        int inside;
    } const cases[] = {
        {u"C:\\_vdlx\\user0000.rst", u"C:\\_vdlx", 1},
        {u"c:/_VDLX/sub/a.rst", u"C:\\_vdlx\\", 1},
        {u"C:\\_vdlx\\x/../../Windows/win.ini", u"C:\\_vdlx", 0},
        {u"C:\\_vdlx\\..\\Windows\\win.ini", u"C:\\_vdlx", 0},
        {u"C:\\_vdlx\\.\\a.rst", u"C:\\_vdlx", 0},
        {u"C:\\_vdlx\\a.rst\\..", u"C:\\_vdlx", 0},
        {u"C:\\_vdlx\\\\a.rst", u"C:\\_vdlx", 0},
        {u"C:\\_vdlx\\a.rst:stream", u"C:\\_vdlx", 0},
        {u"C:\\_vdlxother\\a.rst", u"C:\\_vdlx", 0},
        {u"C:\\_vdlx", u"C:\\_vdlx", 0},
        {u"C:\\_vdlx\\", u"C:\\_vdlx", 0},
        {u"C:\\Windows\\win.ini", u"C:\\_vdlx", 0},
        {u"C:\\_vdlx\\..rst", u"C:\\_vdlx", 1},  // a name, not a step upward
        {u"C:\\_vdlx\\a.rst", u"", 0},
    };
    // The path must be strictly below the folder, compared in any case and with either separator;
    // the folder may be given with or without a trailing backslash. Rejected: any "." or ".."
    // part, an empty part (double backslash), a ':' after the drive, a sibling that merely shares
    // the prefix (_vdlxother), the folder itself and an empty folder. "..rst" counts as a name.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(IsPathInside(cases[i].path, cases[i].dir), cases[i].inside) << "case " << i;
    EXPECT_EQ(IsPathInside(nullptr, u"C:\\_vdlx"), 0);
    EXPECT_EQ(IsPathInside(u"C:\\_vdlx\\a", nullptr), 0);
}

}  // namespace

TEST_F(PathsTest, ListedFilesStayInTheDriverAndDataDirectories) {
    HANDLE h = Open(u"P1");
    PrinterContext* ctx = Bare(h);
    // The driver directory ends in a backslash, while the data directories below do not, which is
    // why the joins differ.
    const Text driver = GetDriverDirectory(ctx);
    struct Case {
        Text path;
        int inside;
    } const cases[] = {
        {DataDir(ctx) + u"\\user0000.rst", 1},
        {driver + u"Default.rst", 1},
        {UserDataDir(ctx) + u"\\Photo.rsr", 1},
        {u"C:\\Windows\\win.ini", 0},
        {u"C:\\install\\Default.rst", 0},
        {DataDir(ctx) + u"\\x/../../Users/Public/Evil.rsd", 0},
    };
    // Accepted paths lie under the data directory, the driver directory or the per-user directory.
    // "C:\install" and the path that climbs out of the data directory with ".." steps answer 0.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(IsInDriverOrDataDirectory(cases[i].path.c_str(), ctx), cases[i].inside) << "case " << i;
    // The companion of a listed file is named after the last part of either
    // kind, so it lands in the data directory.
    WCHAR rsr[MAX_PATH] = {};
    // The companion takes the name after the last separator of either kind, "Evil.rst". That name
    // is joined to the data directory, so the ".." steps before it have no effect on where it
    // lands.
    ASSERT_EQ(BuildRsrPath(rsr, u"C:\\install\\x/../../Users/Public/Evil.rsd", MAX_PATH, ctx), 1);
    EXPECT_EQ(Text(rsr), DataDir(ctx) + u"\\Evil.rsr");
    ReleaseContext(ctx, kReleaseDestroy);
}
