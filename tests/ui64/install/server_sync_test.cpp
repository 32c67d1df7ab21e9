// The print-server configuration sync on a terminal server, against the
// fixture print-server library DARADORU.dll and a server tree in the test's
// machine directory: which calls are made for each server type, the source
// formats by the server's version, the download folder's name, the once-only
// sync and take-over, and what the driver refuses from the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/context/environment.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/devcomm/bidi_files.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/public_fields.h"
#include "common/persist/user_lists.h"
#include "platform/win32.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/bidi_options.h"
#include "ui64/document_properties.h"
#include "ui64/install/printer_initialisation.h"
#include "ui64/install/server_sync.h"
#include "ui64/module_services.h"
#include "ui64/ui_context.h"

namespace {

using WString = std::u16string;
namespace fs = std::filesystem;

// Converts a possibly null WCHAR pointer into a string, giving an empty string for null. The cast
// relies on WCHAR units having the width of char16_t.
WString W(const WCHAR* s) { return s ? WString(reinterpret_cast<const char16_t*>(s)) : WString(); }
// The pointer points into s's own buffer, so it is valid only while s lives unchanged. A temporary
// argument lasts to the end of the full expression, which is enough for a call.
const WCHAR* Wp(const WString& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }
// Narrows each 16-bit unit to a char, so the result is faithful only for ASCII text. That covers
// the file names and failure messages it is used for.
std::string N(const WString& s) { return std::string(s.begin(), s.end()); }

// Adds to the module-printer fixture a terminal-server machine, the print-server library in the
// system directory, and a server description file. It also adds a call log that the library
// writes, located through two environment variables.
class ServerSync : public ui64test::UiModulePrinter {
protected:
    void SetUp() override {
        ui64test::UiModulePrinter::SetUp();
        // Everything below needs a working base fixture. On a skip or fatal failure gtest does not
        // run the test body either.
        if (IsSkipped() || HasFatalFailure()) return;
        // A terminal server whose driver key enables the library.
        fs::copy_file(testsupport::BinDir() + "/Hesket.dll",
                      Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Hesket.dll"),
                      fs::copy_options::overwrite_existing);
        ASSERT_TRUE(VxConfigSet("terminalserver", "1"));
        // Cached environment values would otherwise keep the earlier terminal-server setting. The
        // same reset follows every configuration change in these tests.
        core::ResetEnvironmentCaches();
        // Turns on the machine-wide switch. WithoutTheWholeLibraryOrItsSwitchNothingIsCalled shows
        // that with the value 0 a sync does nothing.
        SetFlag(1);
        InstallLibrary("DARADORU.dll");
        server_ = Root() + "/server";
        fs::create_directories(server_ + "/tree");
        log_ = Root() + "/daradoru.log";
        // The fixture library finds its server description and its call log through these
        // variables, so they must be set before any sync runs.
        setenv("VDLX_DARADORU_SERVER", (server_ + "/server.txt").c_str(), 1);
        setenv("VDLX_DARADORU_LOG", log_.c_str(), 1);
        // The default server: printer ServerP with no type, version or failure lines. Tests
        // replace it with Describe as needed.
        Describe("printer ServerP\n");
        ASSERT_TRUE(ui::CreateDataDirectoryOfPrinter(printer_));
        ctx_ = Context(printer_);
        ASSERT_NE(ctx_, nullptr);
        // Server files are named from the context's own language section and data-ini file name.
        // The driver therefore looks for exactly the files these tests serve.
        language_ = W(core::GetLanguageSection(ctx_));
        dataIniName_ = W(core::FileNamePart(core::GetDataIniPath(ctx_)));
    }
    void TearDown() override {
        unsetenv("VDLX_DARADORU_SERVER");
        // The variables are removed before the base teardown. The caches are reset afterwards, so
        // the next test reads its configuration afresh.
        unsetenv("VDLX_DARADORU_LOG");
        ui64test::UiModulePrinter::TearDown();
        core::ResetEnvironmentCaches();
    }
    void SetFlag(DWORD value) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        // ASSERT_EQ inside a void helper only returns from the helper. A caller keeps running
        // unless it checks for a fatal failure itself.
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\KAVRO\\Pelmora Printer Driver"), 0, nullptr, 0,
                                  KEY_WRITE, nullptr, &key, &disposition),
                  ERROR_SUCCESS);
        // Writes a 4-byte REG_DWORD, the size of value.
        RegSetValueExW(key, TEXT("PENDRA_FLG"), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
        RegCloseKey(key);
    }
    // A built library installed as the system directory's DARADORU.dll.
    void InstallLibrary(const std::string& built) {
        // overwrite_existing lets a test swap the library and put it back within one test.
        fs::copy_file(testsupport::BinDir() + "/" + built, Host(u"C:\\Windows\\System32\\DARADORU.dll"),
                      fs::copy_options::overwrite_existing);
    }
    // Every description starts with the same first line, so tests write only their own lines.
    // Calling it again changes what the server reports for the next case.
    void Describe(const std::string& text) { WriteHostFile(server_ + "/server.txt", "tree tree\n" + text); }
    // A file of the server ("%Name%\a\b" is tree/Name/a/b, "C:\a" is tree/C/a).
    void Serve(const std::string& path, const std::string& bytes) { WriteHostFile(server_ + "/tree/" + path, bytes); }
    // The server's data ini for printer ServerP with presets and qualities.
    void ServeDataIni(const std::string& presets, const std::string& more = "") {
        // With language "us" and presets "Count=0\r\n", the file holds [ServerP] Count=0, then
        // [us] FreeSizeCount=1 StampCount=0, then [FreeSize0us] RstVersion=7.
        // TheDocumentSheetTakesTheListsOverOnce expects the last two sections in the user's data
        // ini.
        Serve("SystemDrive/_vdlx/" + N(dataIniName_), "[ServerP]\r\n" + presets + "[" + N(language_) +
                                                          "]\r\nFreeSizeCount=1\r\nStampCount=0\r\n[FreeSize0" +
                                                          N(language_) + "]\r\nRstVersion=7\r\n" + more);
    }
    // One entry per logged call, in call order. After ClearLog with no call made, tests expect
    // this to be empty.
    std::vector<std::string> Calls() {
        std::vector<std::string> calls;
        std::istringstream in(ReadHostFile(log_));
        std::string line;
        while (std::getline(in, line)) calls.push_back(line);
        return calls;
    }
    std::vector<std::string> CallNames() {
        std::vector<std::string> names;
        // Keeps the text before the first space: "ZMGetServerType P1 520 512" gives
        // "ZMGetServerType". A line without a space is kept whole, because find returns npos.
        for (const std::string& c : Calls()) names.push_back(c.substr(0, c.find(' ')));
        return names;
    }
    // Deleting the log makes later Calls see only calls made after this point. Removing a log that
    // does not exist is not an error.
    void ClearLog() { fs::remove(log_); }
    int Dword(const WCHAR* name) {
        BYTE b[4] = {};
        // A value that cannot be read gives -1, which the tests treat as never set.
        if (!core::ReadPrinterDataValue(printer_, b, 4, name)) return -1;
        // The bytes are read little-endian, so {9, 0, 0, 0} gives 9.
        return b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24;
    }
    WString Folder() {
        // The buffer starts zeroed, so if the folder query fails and writes nothing, the result is
        // an empty string.
        WCHAR folder[MAX_PATH] = {};
        EXPECT_TRUE(ui::GetPrinterDownloadFolder(folder, MAX_PATH, ctx_));
        return W(folder);
    }
    bool Exists(const WString& windowsPath) { return fs::exists(Host(windowsPath)); }
    WString Read(const WString& file, const WString& section, const WString& key) {
        WCHAR value[600] = {};
        // A missing key reads as "<absent>", which tests compare against directly.
        core::IniReadString(Wp(section), Wp(key), TEXT("<absent>"), value, 600, Wp(file));
        return W(value);
    }

    std::string server_, log_;
    WString language_, dataIniName_;
    core::PrinterContext* ctx_ = nullptr;
};

// Each case gives the expected return value in kept. The expected stripped text is checked only
// when the name is kept.
TEST(ServerSyncNames, FolderNamesArePlainNamesOrRefused) {
    struct Case {
        const char16_t* name;
        int kept;
        const char16_t* result;
    } const cases[] = {
        {u"a/b*c", 1, u"abc"},
        {u"\\\\srv\\p<1>|\"?", 1, u"srvp1"},
        {u"C:stream", 1, u"Cstream"},
        {u"tray. ", 1, u"tray"},
        {u".", 0, u""},
        {u"..", 0, u""},
        {u". .", 0, u""},
        {u":", 0, u""},
        {u"a\tb", 1, u"ab"},
    };
    for (const Case& c : cases) {
        WCHAR name[300] = {};
        // No terminator is copied; the zeroed 300-unit buffer supplies it.
        std::copy(c.name, c.name + std::char_traits<char16_t>::length(c.name), reinterpret_cast<char16_t*>(name));
        EXPECT_EQ(ui::StripPathCharacters(name), c.kept) << N(c.name);
        if (c.kept) {
            EXPECT_EQ(W(name), WString(c.result)) << N(c.name);
        }
    }
    // A name of 260 characters or more is refused and left as it was.
    WString longName(260, u'x');
    // The slash gives the function something to strip. The unchanged buffer then shows that
    // nothing was stripped before the refusal.
    longName[5] = u'/';
    WCHAR name[300] = {};
    std::copy(longName.begin(), longName.end(), reinterpret_cast<char16_t*>(name));
    EXPECT_EQ(ui::StripPathCharacters(name), 0);
    EXPECT_EQ(W(name), longName);
}

TEST_F(ServerSync, TypeNineteenClearsTheServersInformationOnly) {
    Describe("type 19\nprinter ServerP\n");
    EXPECT_EQ(ui::SyncServerConfiguration(ctx_), 0);
    // For type 19 only two calls are made, the type query and the information clear.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"ZMGetServerType", "ZMSaveInformationClear"}));
    EXPECT_EQ(Calls()[0], "ZMGetServerType P1 520 512");
    EXPECT_EQ(Calls()[1], "ZMSaveInformationClear P1 17");
    // The printer is not marked connected, and no download folder is created.
    EXPECT_EQ(Dword(TEXT("HalvoConnection")), -1);
    EXPECT_FALSE(Exists(Folder()));
}

TEST_F(ServerSync, OtherServerTypesMakeNoFurtherCall) {
    Describe("type 20\nprinter ServerP\n");
    EXPECT_EQ(ui::SyncServerConfiguration(ctx_), 0);
    // A server of type 20 gets the type query and nothing more, and the sync returns 0.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"ZMGetServerType"}));
}

TEST_F(ServerSync, TheServersVersionChoosesTheSourceOfItsFiles) {
    struct Case {
        const char* version;
        const char* source;
    } const cases[] = {
        {"5 2", "%SystemDrive%\\_vdlx\\"},
        {"6 2", "%SystemDrive%\\_vdlx\\"},
        {"4 2", "%SystemRoot%\\"},
        {"4 1", "%SystemRoot%\\"},
    };
    // Both source locations hold a bidi file, so the download succeeds whichever one a version
    // picks. Only the size queries tell the sources apart.
    Serve("SystemDrive/_vdlx/Brenic.ini", "[ServerP]\r\nBidiFlag=1\r\n");
    Serve("SystemRoot/Brenic.ini", "[ServerP]\r\nBidiFlag=1\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ClearLog();
        Describe(std::string("printer ServerP\nversion ") + c.version + "\n");
        // Versions 5 and 6 read from %SystemDrive%\_vdlx\, while versions 4.1 and 4.2 read from
        // %SystemRoot%\.
        EXPECT_EQ(ui::DownloadServerConfiguration(ctx_), 1);
        std::vector<std::string> sizes;
        for (const std::string& call : Calls())
            if (call.rfind("ZMRegFileGetSize ", 0) == 0) sizes.push_back(call);
        // Exactly two size queries are made: the bidi file first, then the data ini.
        ASSERT_EQ(sizes.size(), 2u);
        EXPECT_EQ(sizes[0], std::string("ZMRegFileGetSize ") + c.source + "Brenic.ini 1 -");
        EXPECT_EQ(sizes[1], std::string("ZMRegFileGetSize ") + c.source + N(dataIniName_) + " 1 -");
    }
}

TEST_F(ServerSync, ASyncDownloadsIntoThePrintersFolderAndMarksThePrinter) {
    Serve("SystemDrive/_vdlx/Brenic.ini", "[ServerP]\r\nBidiFlag=1\r\n");
    ServeDataIni("Count=1\r\nPresetList0=C:\\_vdlx\\ServerP\\p0.rsd\r\nQualityCount=1\r\n"
                 "QualityList0=C:\\_vdlx\\ServerP\\q0.rsq\r\n");
    Serve("C/_vdlx/ServerP/p0.rsd", "[x]\r\n");
    Serve("C/_vdlx/ServerP/q0.rsq", "[y]\r\n");
    // A data line of four bytes matches the RAM setting's size and so is fetched.
    // WhatTheServerSendsIsCheckedBeforeUse shows a two-byte value being refused.
    Describe("printer ServerP\ndata RAM 9 0 0 0\n");
    EXPECT_EQ(ui::RunServerConfigSync(ui::kServerSyncFeature, 0, ctx_), 1);
    const WString folder = Folder();
    // The folder is named after the local printer P1, not the server's printer ServerP.
    EXPECT_EQ(folder, u"C:\\_vdlx\\P1");
    for (const char16_t* name : {u"\\Brenic.ini", u"\\p0.rsd", u"\\q0.rsq"}) EXPECT_TRUE(Exists(folder + name));
    // The downloaded data ini is marked with HalvoFlg 1. The document sheet's takeover later
    // raises this to 2.
    EXPECT_EQ(Read(folder + u"\\" + dataIniName_, u"halvo", u"HalvoFlg"), u"1");
    EXPECT_EQ(Dword(TEXT("HalvoConnection")), 1);
    EXPECT_EQ(Dword(TEXT("HalvoIni")), 1);
    EXPECT_EQ(Dword(TEXT("RAM")), 9);
    EXPECT_EQ(Dword(TEXT("PresetRefresh")), 1);
    const std::vector<std::string> calls = Calls();
    ASSERT_GE(calls.size(), 3u);
    // The disconnect comes after the downloads and before the device-mode call, which is the last
    // call of a sync.
    EXPECT_EQ(calls[calls.size() - 2], "ZMPrintConfigDisConnect 17");
    EXPECT_EQ(calls.back(), "ZMSetDevmode 17 P1 C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Ostrel.dll "
                            "DrvConvertDevMode");
    // Never called, only bound.
    for (const std::string& name : CallNames())
        EXPECT_TRUE(name != "ZMRegFileGetData" && name != "ZMSaveDevmodeClear" && name != "ZMPrintConfigConnect");
    // Synced once: the next initialisation makes no library call.
    ClearLog();
    // The printer is already marked as synced, so this returns 1 without a single library call.
    EXPECT_EQ(ui::SyncServerConfiguration(ctx_), 1);
    core::SetContextForms(nullptr);
    ui::InstallUiForms();
    // A machine initialisation of a synced printer makes no call either, which the empty log
    // checks for both steps.
    EXPECT_EQ(ui::InitializePrinter(printer_, nullptr, ui::kInitMachine), 1);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ServerSync, APrinterNameBecomesAPlainFolderName) {
    // This name is stripped to "abc", as the names test shows, and that becomes the download
    // folder.
    HANDLE odd = AddHelpPrinter(TEXT("a/b*c"), nullptr);
    ASSERT_NE(odd, nullptr);
    core::PrinterContext* ctx = Context(odd);
    ASSERT_NE(ctx, nullptr);
    ServeDataIni("Count=0\r\n");
    EXPECT_EQ(ui::DownloadServerConfiguration(ctx), 1);
    EXPECT_TRUE(Exists(u"C:\\_vdlx\\abc\\" + dataIniName_));
    // The server has no bidi file: an empty one stands for it.
    EXPECT_TRUE(Exists(u"C:\\_vdlx\\abc\\Brenic.ini"));
    // With no bidi file on the server, an empty file takes its place so later steps find one.
    EXPECT_EQ(ReadHostFile(Host(u"C:\\_vdlx\\abc\\Brenic.ini")), "");
}

TEST_F(ServerSync, APresetEntryWithoutABackslashEndsTheDownloads) {
    // PresetList1 has no backslash. It and every entry after it, including the quality list, are
    // not downloaded.
    ServeDataIni("Count=3\r\nPresetList0=C:\\_vdlx\\ServerP\\p0.rsd\r\nPresetList1=p1.rsd\r\n"
                 "PresetList2=C:\\_vdlx\\ServerP\\p2.rsd\r\nQualityCount=1\r\nQualityList0=C:\\_vdlx\\ServerP\\q0.rsq\r\n");
    for (const char* f : {"p0.rsd", "p1.rsd", "p2.rsd", "q0.rsq"}) Serve(std::string("C/_vdlx/ServerP/") + f, "[x]\r\n");
    // The sync still succeeds and marks the printer, keeping only p0.rsd.
    EXPECT_EQ(ui::SyncServerConfiguration(ctx_), 1);
    EXPECT_TRUE(Exists(Folder() + u"\\p0.rsd"));
    for (const char16_t* name : {u"\\p1.rsd", u"\\p2.rsd", u"\\q0.rsq"}) EXPECT_FALSE(Exists(Folder() + name));
    EXPECT_EQ(Dword(TEXT("HalvoConnection")), 1);
}

TEST_F(ServerSync, WhatTheServerSendsIsCheckedBeforeUse) {
    struct Case {
        const char* name;
        std::string description;
        std::string presets;
    } const cases[] = {
        // A file that is not as large as announced is not kept.
        {"size", "announce 3\n", "Count=0\r\n"},
        // A server printer name that is no section name.
        {"section", "", "Count=0\r\n"},
        // A preset file name that leaves the download folder.
        {"dotdot", "", "Count=1\r\nPresetList0=C:\\_vdlx\\ServerP\\..\r\n"},
        {"stream", "", "Count=1\r\nPresetList0=C:\\_vdlx\\ServerP\\p0.rsd:x\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLog();
        ServeDataIni(c.presets);
        // The conditional operator binds more loosely than +, so the description is appended only
        // in the second branch. The "section" case has an empty description anyway.
        Describe(std::string(c.name) == "section" ? "printer Server]P\n" : "printer ServerP\n" + c.description);
        EXPECT_EQ(ui::SyncServerConfiguration(ctx_), 0);
        EXPECT_EQ(Dword(TEXT("HalvoConnection")), -1);
        // Nothing may land beside the download folder under the data ini's name with ".x"
        // appended.
        EXPECT_FALSE(Exists(Folder() + u"\\..\\" + dataIniName_ + u".x"));
        if (std::string(c.name) == "size") {
            // For a size mismatch the data ini itself is not kept in the folder.
            EXPECT_FALSE(Exists(Folder() + u"\\" + dataIniName_));
        }
    }
    // A printer-data value of another size than its setting's is not fetched.
    ClearLog();
    ServeDataIni("Count=0\r\n");
    // A two-byte RAM value is refused without failing the sync. No ZMGetPrinterData call for RAM
    // is made at all.
    Describe("printer ServerP\ndata RAM 9 0\n");
    EXPECT_EQ(ui::SyncServerConfiguration(ctx_), 1);
    EXPECT_EQ(Dword(TEXT("RAM")), -1);
    for (const std::string& call : Calls()) EXPECT_NE(call.rfind("ZMGetPrinterData RAM", 0), 0u) << call;
}

TEST_F(ServerSync, AFailedStepStillDisconnectsAndLeavesThePrinterUnsynced) {
    struct Case {
        const char* fail;
        bool connected;
    } const cases[] = {{"connect", false}, {"ostype", true}, {"getfile", true}, {"disconnect", true},
                       {"setdevmode", true}};
    Serve("SystemDrive/_vdlx/Brenic.ini", "[ServerP]\r\nBidiFlag=1\r\n");
    ServeDataIni("Count=0\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fail);
        ClearLog();
        Describe(std::string("printer ServerP\nfail ") + c.fail + "\n");
        // Each failure returns 0 and leaves HalvoConnection unset, so a later sync tries again.
        EXPECT_EQ(ui::SyncServerConfiguration(ctx_), 0);
        EXPECT_EQ(Dword(TEXT("HalvoConnection")), -1);
        const std::vector<std::string> names = CallNames();
        const bool disconnected = std::find(names.begin(), names.end(), "ZMPrintConfigDisConnect") != names.end();
        EXPECT_EQ(disconnected, c.connected);
    }
}

TEST_F(ServerSync, WithoutTheWholeLibraryOrItsSwitchNothingIsCalled) {
    // A library without the entry points.
    InstallLibrary("Hesket.dll");
    EXPECT_EQ(ui::SyncServerConfiguration(ctx_), 0);
    BYTE type = 0;
    EXPECT_EQ(ui::GetServerTypeOfPrinter(printer_, TEXT("P1"), &type), 0);
    InstallLibrary("DARADORU.dll");
    // The switch off, then no terminal server.
    SetFlag(0);
    EXPECT_EQ(ui::SyncServerConfiguration(ctx_), 0);
    SetFlag(1);
    ASSERT_TRUE(VxConfigSet("terminalserver", "0"));
    core::ResetEnvironmentCaches();
    EXPECT_EQ(ui::SyncServerConfiguration(ctx_), 0);
    // The log is never cleared in this test, so an empty log shows that none of the three attempts
    // reached the library.
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ServerSync, TheServerTypeOfAPrinterIsAsked) {
    Describe("type 17\nprinter ServerP\n");
    BYTE type = 0;
    EXPECT_EQ(ui::GetServerTypeOfPrinter(printer_, TEXT("P1"), &type), 1);
    EXPECT_EQ(type, 17);
    // Only the low byte is kept: 274 is 256 + 18, so the type comes out as 18.
    Describe("type 274\nprinter ServerP\n");  // the low byte counts
    EXPECT_EQ(ui::GetServerTypeOfPrinter(printer_, TEXT("P1"), &type), 1);
    EXPECT_EQ(type, 18);
}

TEST_F(ServerSync, AServerOfTypeSeventeenMakesThePrinterNoClient) {
    PRINTER_INFO_2W info{};
    // The printer name is the only field of the info that is set.
    info.pPrinterName = const_cast<LPWSTR>(TEXT("P1"));
    struct Case {
        int type;
        int client;
    } const cases[] = {{17, 0}, {18, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Describe("type " + std::to_string(c.type) + "\nprinter ServerP\n");
        EXPECT_EQ(ui::IsClientPrinter(printer_, &info), c.client);
    }
}

TEST_F(ServerSync, AClientRegistersWithTheServer) {
    struct Case {
        int type;
        int result;
        bool cleared;
    } const cases[] = {{17, 1, true}, {18, 1, true}, {19, 0, true}, {16, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ClearLog();
        Describe("type " + std::to_string(c.type) + "\nprinter ServerP\n");
        EXPECT_EQ(ui::RegisterServerClient(ctx_), c.result);
        const std::vector<std::string> names = CallNames();
        EXPECT_EQ(std::find(names.begin(), names.end(), "ZMSaveInformationClear") != names.end(), c.cleared);
    }
}

// A connection whose port monitor reports it connected registers with its
// print server when the connection is initialised, and only then: a user's
// repeated initialisation and a user's first use leave the registration
// alone.
TEST_F(ServerSync, OnlyTheConnectionsOwnInitialisationRegistersIt) {
    Describe("type 18\nprinter ServerP\n");
    DWORD connected = 1;
    // HalvoConnection is set directly, so the port monitor reports the connection as connected,
    // which the next assertion checks.
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(TEXT("HalvoConnection")), REG_DWORD,
                              reinterpret_cast<BYTE*>(&connected), sizeof connected),
              DWORD(ERROR_SUCCESS));
    ASSERT_EQ(core::GetPortMonitorBidiState(ctx_), 1);
    struct Case {
        const char* what;
        int kind;
        bool registers;
    } const cases[] = {{"the connection's initialisation", ui::kInitConnection, true},
                       {"a user's repeated initialisation", ui::kInitUserRepeat, false},
                       {"a user's first use", ui::kInitFirstUser, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLog();
        {
            // The scope ends at the closing brace, before the log is read.
            ui::PrinterInitialisationScope scope;
            EXPECT_EQ(ui::InitializePrinter(printer_, nullptr, c.kind), 1);
        }
        const std::vector<std::string> names = CallNames();
        EXPECT_EQ(std::find(names.begin(), names.end(), "ZMSaveInformationClear") != names.end(), c.registers);
    }
}

TEST_F(ServerSync, OnlyTypeEighteenServesADeviceModeOfThisModulesSize) {
    std::string devmode(size_t(core::kDevmodeTotalSize), '\0');
    // The served device mode is a byte copy of the context's own, kDevmodeTotalSize bytes long.
    std::memcpy(devmode.data(), ctx_->devmode, devmode.size());
    WriteHostFile(server_ + "/devmode.bin", devmode);
    struct Case {
        const char* description;
        int result;
    } const cases[] = {
        {"type 18\ndevmode devmode.bin\n", 1},
        {"type 17\ndevmode devmode.bin\n", 0},
        {"type 18\ndevmode devmode.bin\ndevmodesize 1000\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        Describe(std::string("printer ServerP\n") + c.description);
        std::vector<BYTE> out(size_t(core::kDevmodeTotalSize), 0);
        BYTE type = 0;
        EXPECT_EQ(ui::FetchServerDevmode(ctx_, out.data(), &type), c.result);
        // The type is written even when the device mode is refused.
        EXPECT_NE(type, 0);
        if (c.result) {
            EXPECT_EQ(std::memcmp(out.data(), devmode.data(), devmode.size()), 0);
        }
    }
    // A device mode that claims other sizes is not taken.
    core::WriteLe16(reinterpret_cast<BYTE*>(devmode.data()) + core::dmo::DriverExtra, 12);
    WriteHostFile(server_ + "/devmode.bin", devmode);
    Describe("printer ServerP\ntype 18\ndevmode devmode.bin\n");
    std::vector<BYTE> out(size_t(core::kDevmodeTotalSize), 0);
    EXPECT_EQ(ui::FetchServerDevmode(ctx_, out.data(), nullptr), 0);
}

TEST_F(ServerSync, TheDocumentSheetTakesTheListsOverOnce) {
    Serve("SystemDrive/_vdlx/Brenic.ini", "[ServerP]\r\nBidiFlag=1\r\nBidiFunc=5\r\n");
    ServeDataIni("Count=1\r\nPresetList0=C:\\_vdlx\\ServerP\\p0.rsd\r\nPresetList0Name=First\r\n"
                 "PresetList0Comment=c0\r\nQualityCount=1\r\nQualityList0=C:\\_vdlx\\ServerP\\q0.rsq\r\n"
                 "QualityList0Name=Q\r\n");
    Serve("C/_vdlx/ServerP/p0.rsd", "[ServerP]\r\n");
    Serve("C/_vdlx/ServerP/q0.rsq", "[ServerP]\r\n");
    ASSERT_EQ(ui::SyncServerConfiguration(ctx_), 1);
    const WString downloaded = Folder() + u"\\" + dataIniName_;
    const WString local = W(core::GetDataIniPath(ctx_));
    // A find result other than 0 means the user's data ini is not under C:\_vdlx\, so it is the
    // user's own file and not the download.
    ASSERT_NE(local.find(u"C:\\_vdlx\\"), 0u) << N(local);  // the user's own data ini

    // The document properties of an application (no sheet) take them over.
    std::vector<BYTE> out(size_t(core::kDevmodeTotalSize), 0);
    // With no window, the document properties call takes the lists over before filling the output
    // buffer.
    EXPECT_EQ(ui::DocumentPropertiesCore(nullptr, printer_, const_cast<LPWSTR>(TEXT("P1")),
                                         reinterpret_cast<DEVMODEW*>(out.data()), nullptr, DM_OUT_BUFFER),
              1);
    // After the takeover HalvoIni is 2, where the sync had set it to 1. The downloaded ini's flag
    // follows.
    EXPECT_EQ(Dword(TEXT("HalvoIni")), 2);
    EXPECT_EQ(Read(downloaded, u"halvo", u"HalvoFlg"), u"2");
    const WString section = W(core::GetPrinterSection(ctx_));
    const WString userDir = local.substr(0, local.rfind(u'\\'));
    EXPECT_EQ(Read(local, section, u"Count"), u"1");
    // List entries are re-pointed from the server's folder into the user's folder, keeping their
    // names and comments.
    EXPECT_EQ(Read(local, section, u"PresetList0"), userDir + u"\\p0.rsd");
    EXPECT_EQ(Read(local, section, u"PresetList0Name"), u"First");
    EXPECT_EQ(Read(local, section, u"PresetList0Comment"), u"c0");
    EXPECT_EQ(Read(local, section, u"QualityList0"), userDir + u"\\q0.rsq");
    EXPECT_EQ(Read(local, section, u"QualityList0Name"), u"Q");
    // Each entry's settings were saved into the user's own file.
    EXPECT_TRUE(Exists(userDir + u"\\p0.rsd"));
    EXPECT_TRUE(Exists(userDir + u"\\q0.rsq"));
    EXPECT_EQ(Read(local, language_, u"FreeSizeCount"), u"1");
    EXPECT_EQ(Read(local, u"FreeSize0" + language_, u"RstVersion"), u"7");
    // The server's bidi state is the printer's now.
    WCHAR bidi[MAX_PATH] = {};
    ASSERT_TRUE(core::GetBidiFilePath(bidi, MAX_PATH, ctx_));
    // The bidi keys move from the server's section ServerP into the local section P1.
    EXPECT_EQ(Read(W(bidi), u"P1", u"BidiFlag"), u"1");
    EXPECT_EQ(Read(W(bidi), u"P1", u"BidiFunc"), u"5");

    // Once only.
    ClearLog();
    // The raised marks make a second takeover return 0 without any library call.
    EXPECT_EQ(ui::TakeOverServerUserLists(ctx_), 0);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ServerSync, ADownloadedBidiFileWithoutTheServersFlagClearsTheLocalSection) {
    WCHAR bidi[MAX_PATH] = {};
    ASSERT_TRUE(core::GetBidiFilePath(bidi, MAX_PATH, ctx_));
    // A local BidiFlag that the downloaded file lacks must be removed when the file is applied.
    ASSERT_TRUE(core::IniWriteString(TEXT("P1"), TEXT("BidiFlag"), TEXT("1"), bidi));
    const WString downloaded = Folder() + u"\\Brenic.ini";
    ASSERT_TRUE(ui::EnsureBidiSettingsFile(ctx_));
    fs::create_directories(Host(Folder()));
    // The downloaded file carries BidiFunc but no BidiFlag.
    WriteHostFile(Host(downloaded), "[ServerP]\r\nBidiFunc=3\r\n");
    EXPECT_EQ(core::ApplyDownloadedBidiFile(Wp(downloaded), TEXT("ServerP"), ctx_), 1);
    EXPECT_EQ(Read(W(bidi), u"P1", u"BidiFlag"), u"<absent>");
}

TEST_F(ServerSync, TheBidiFileIsMadeReadyForEveryUser) {
    WCHAR bidi[MAX_PATH] = {};
    ASSERT_TRUE(core::GetBidiFilePath(bidi, MAX_PATH, ctx_));
    fs::remove(Host(W(bidi)));
    EXPECT_EQ(ui::EnsureBidiSettingsFile(ctx_), 1);
    // A file made from nothing holds only a line break.
    EXPECT_EQ(ReadHostFile(Host(W(bidi))), "\r\n");
    // An existing file keeps what it holds.
    WriteHostFile(Host(W(bidi)), "[P1]\r\nBidiFlag=1\r\n");
    // An existing file is left byte for byte as it was.
    EXPECT_EQ(ui::EnsureBidiSettingsFile(ctx_), 1);
    EXPECT_EQ(ReadHostFile(Host(W(bidi))), "[P1]\r\nBidiFlag=1\r\n");
}

}  // namespace
