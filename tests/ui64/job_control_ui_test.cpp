// The user-interface module's job-control layer: the calls on the open
// session, the user-information items in the printer's data, the probe, the
// server user code and the sync, against the fixture plug-in (which logs its
// calls, its attach and its detach).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/context/paths.h"
#include "common/devcomm/job_control.h"
#include "common/devmode/private_fields.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_code.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/common/devcomm/devcomm_support.h"
#include "ui64/features/settings_files_ui.h"
#include "ui64/job_control_ui.h"
#include "ui64/printer_data_values.h"

namespace {

using Log = std::vector<std::string>;
namespace sid = core::sid;

// Each test starts with the fixture plug-in installed as the job-control module, after the base
// set-up has run. The helpers check printer data and whether every load of the plug-in was undone.
class JobControlUiTest : public devcommtest::PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        InstallJobControl();
    }
    // Whether the printer's data holds a value of that name.
    bool HasData(const char16_t* name) {
        DWORD type = 0, needed = 0;
        BYTE probe[4];
        // A zero-sized buffer only asks for the size. An existing value answers ERROR_MORE_DATA,
        // or ERROR_SUCCESS when it is empty. Any other code, such as not found, counts as absent.
        const DWORD r = GetPrinterDataW(printer_, const_cast<LPWSTR>(name), &type, probe, 0, &needed);
        return r == ERROR_MORE_DATA || r == ERROR_SUCCESS;
    }
    void PutData(const char16_t* name, DWORD type, const std::vector<BYTE>& bytes) {
        // An ASSERT inside a void helper returns only from the helper, so a failed write is
        // reported but the calling test goes on.
        ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(name), type, const_cast<BYTE*>(bytes.data()),
                                  DWORD(bytes.size())),
                  DWORD(ERROR_SUCCESS));
    }
    bool Released() {
        const Log log = JcLog();
        // Both conditions must hold. A balanced attach/detach log with a module pointer still set
        // fails, and so does a cleared pointer with an unmatched attach.
        return Count(log, "attach") == Count(log, "detach") && ctx_->workArea->jobControl.module == nullptr;
    }
};

TEST_F(JobControlUiTest, SessionCallsNeedAnOpenSession) {
    // The language is set before any session, so the later set-language call has a value to send
    // ("language 1 4/2" in the log).
    SetSettingValue(ctx_, sid::rdmLanguageID, 16);
    // No session: nothing reaches the plug-in.
    EXPECT_EQ(ui::JobControlNotify(ctx_, 5), 0u);
    EXPECT_EQ(ui::JobControlSetLanguage(ctx_), 0u);
    // Without a session both calls answer 0 and the plug-in is not even loaded, so its log stays
    // empty.
    EXPECT_TRUE(JcLog().empty());

    // Connect loads the plug-in, asks for interface 517 and opens a session under the printer's
    // name P1. Disconnect closes it, disposes it and detaches, as the expected log shows.
    ASSERT_EQ(ui::JobControlConnect(ctx_), 0u);
    EXPECT_EQ(ui::JobControlNotify(ctx_, 5), 0u);
    EXPECT_EQ(ui::JobControlSetLanguage(ctx_), 0u);
    EXPECT_EQ(ui::JobControlDisconnect(ctx_), 0u);
    // Language 16 of the module's table: primary 4, sublanguage 2.
    EXPECT_EQ(JcLog(), (Log{"attach", "getinterface 517", "open P1", "notify 5", "language 1 4/2", "close", "dispose",
                            "detach"}));
    EXPECT_TRUE(Released());
}

TEST_F(JobControlUiTest, RequestWrappersReachTheDispatcher) {
    // The user code is set before the write, so the item-1 request carries "777". The script makes
    // the plug-in answer item 2 with "Owner" on the read.
    SetText(sid::rdmUserCode, "777");
    Script("item 2 text Owner\n");
    ASSERT_EQ(ui::JobControlConnect(ctx_), 0u);
    EXPECT_EQ(ui::JobControlWriteItems(ctx_, 0x1), 0u);
    EXPECT_EQ(ui::JobControlReadItems(ctx_, 0x2), 0u);
    EXPECT_EQ(ui::JobControlDisconnect(ctx_), 0u);
    EXPECT_EQ(Text(sid::rdmOwnerName), "Owner");
    EXPECT_EQ(Text(sid::rdmUserCode), "777");
    // The write reaches the plug-in as a text request of kind 1 and size 18. The read puts the
    // answered owner into the setting while leaving the user code untouched.
    EXPECT_TRUE(Contains(JcLog(), "set 1 kind 1 size 18 text 777"));
    EXPECT_TRUE(Released());

    // ResetUserCodeSource brings a user-code-get flag of 1 back to 0 and answers 0.
    core::SetCtxUserCodeGet(ctx_, 1);
    EXPECT_EQ(ui::ResetUserCodeSource(ctx_), 0u);
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmUserCodeGet), 0u);
}

TEST_F(JobControlUiTest, StoreAndLoadMoveOnlyThePlainItems) {
    // Each row names a setting, the printer-data value named after it, and whether a store keeps
    // it. The passwords, the network key and the billing code are never stored.
    struct Row {
        uint16_t setting;
        const char16_t* name;
        bool stored;
    } const rows[] = {
        {sid::rdmUserCode, u"rdmUserCode", true},
        {sid::rdmOwnerName, u"rdmOwnerName", true},
        {sid::rdmJOBPassword, u"rdmJOBPassword", false},
        {sid::rdmUserID, u"rdmUserID", true},
        {sid::rdmDocumentName, u"rdmDocumentName", true},
        {sid::rdmTelNo, u"rdmTelNo", true},
        {sid::rdmStoredPassword, u"rdmStoredPassword", false},
        {sid::wdmAuthenticationUserName, u"wdmAuthenticationUserName", true},
        {sid::wdmAuthenticationPassword, u"wdmAuthenticationPassword", false},
        {sid::wdmAuthenticationNetworkKey, u"wdmAuthenticationNetworkKey", false},
        {sid::wdmBillingCode, u"wdmBillingCode", false},
    };
    // Each value is built from its id: an id ending in 23 gives "v23". This makes every row
    // distinct, so a value read back under the wrong name would show.
    for (const Row& r : rows) SetText(r.setting, "v" + std::to_string(r.setting % 100));
    SetSettingValue(ctx_, sid::rdmTelLine, 12);
    // Storing all items answers 1. The numeric tel-line value is stored as well, but the driver
    // version and the language are not, even under the all-items mask.
    EXPECT_EQ(ui::StoreUserInfoItems(ctx_, core::kJobAllItems), 1);
    for (const Row& r : rows) EXPECT_EQ(HasData(r.name), r.stored) << r.setting;
    EXPECT_TRUE(HasData(u"rdmTelLine"));
    EXPECT_FALSE(HasData(u"wdmDriverVersion"));
    EXPECT_FALSE(HasData(u"rdmLanguageID"));

    // All texts are cleared and the tel line is set to 0 before the load, so only values that
    // really come back from the printer's data can pass.
    for (const Row& r : rows) SetText(r.setting, "");
    SetSettingValue(ctx_, sid::rdmTelLine, 0);
    EXPECT_EQ(ui::LoadUserInfoItems(ctx_, core::kJobAllItems), 1);
    for (const Row& r : rows)
        EXPECT_EQ(Text(r.setting), r.stored ? "v" + std::to_string(r.setting % 100) : "") << r.setting;
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmTelLine), 12u);
    // Store and load touch only the printer's data and never load the plug-in.
    EXPECT_TRUE(JcLog().empty());
}

TEST_F(JobControlUiTest, LoadSkipsTheBillingCodeAndTheDriverItems) {
    // Values under those settings' names, written by an older version or by hand.
    SetText(sid::wdmBillingCode, "B1");
    SetText(sid::wdmDriverVersion, "9.9");
    SetText(sid::rdmJOBPassword, "secret");
    // The values are written straight under the settings' own names, bypassing the store's filter.
    // This is how data left by other writers would look.
    for (uint16_t id : {sid::wdmBillingCode, sid::wdmDriverVersion, sid::rdmJOBPassword})
        ASSERT_TRUE(ui::WriteSettingUnderOwnName(printer_, ctx_, id));
    SetText(sid::wdmBillingCode, "");
    SetText(sid::wdmDriverVersion, "1.0");
    SetText(sid::rdmJOBPassword, "");
    // Even though the data under these names exists, loading with bits 0x4000, 0x700 and 0x4 must
    // leave the billing code empty, the driver version at "1.0" and the password empty.
    EXPECT_EQ(ui::LoadUserInfoItems(ctx_, 0x4000 | 0x700 | 0x4), 1);
    EXPECT_EQ(Text(sid::wdmBillingCode), "");
    EXPECT_EQ(Text(sid::wdmDriverVersion), "1.0");
    // A password kept in the printer's data never reaches the settings.
    EXPECT_EQ(Text(sid::rdmJOBPassword), "");
}

TEST_F(JobControlUiTest, ProbeOpensAndClosesAndAlwaysUnloads) {
    struct Case {
        const char* script;
        int answer;
        Log log;
    } const cases[] = {
        {"", 1, {"attach", "getinterface 517", "open P1", "close", "dispose", "detach"}},
        {"open 0x20000000\n", 0, {"attach", "getinterface 517", "open P1", "dispose", "detach"}},
        {"interface 5\n", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Script(c.script);
        // Logs are cleared after scripting, so each case compares only its own calls.
        ClearLogs();
        EXPECT_EQ(ui::ProbeJobControl(ctx_), c.answer);
        // A refused interface: loaded once, never opened.
        if (c.log.empty()) {
            EXPECT_EQ(Count(JcLog(), "attach"), 1);
            EXPECT_EQ(Count(JcLog(), "open P1"), 0);
        } else {
            EXPECT_EQ(JcLog(), c.log);
        }
        // Every case, including the refused ones, must leave the plug-in unloaded.
        EXPECT_TRUE(Released());
    }
    // Without the plug-in the probe answers 0.
    std::filesystem::remove(Host(std::u16string(coretest::kDriverDirectory) + u"Talvren.DLL"));
    EXPECT_EQ(ui::ProbeJobControl(ctx_), 0);
}

TEST_F(JobControlUiTest, ProbeOnAnOpenSessionAnswersOneAndReleasesIt) {
    ASSERT_EQ(ui::JobControlConnect(ctx_), 0u);
    // A probe on an already open session answers 1 without opening a second one (one "open P1" in
    // all), and leaves the module released afterwards.
    EXPECT_EQ(ui::ProbeJobControl(ctx_), 1);
    EXPECT_EQ(Count(JcLog(), "open P1"), 1);
    EXPECT_TRUE(Released());
}

TEST_F(JobControlUiTest, ServerUserCodeFromPrinterDataOrIni) {
    WCHAR ini[MAX_PATH] = {};
    // The fallback code lives in Tolvar.ini in the data directory, section P1. UserCode=1 turns it
    // on and UserCodeString holds "4711".
    core::BuildDataDirPath(ini, MAX_PATH, u"Tolvar.ini", ctx_);
    std::filesystem::create_directories(std::filesystem::path(Host(ini)).parent_path());
    ASSERT_TRUE(WritePrivateProfileStringW(u"P1", u"UserCode", u"1", ini));
    ASSERT_TRUE(WritePrivateProfileStringW(u"P1", u"UserCodeString", u"4711", ini));
    struct Case {
        const char* name;
        std::vector<BYTE> serverUse;
        DWORD serverUseType;
        int result;
        std::string code;
    } const cases[] = {
        {"the server's code", {1}, REG_BINARY, 1, "12345678"},
        {"no server use: the ini", {}, REG_BINARY, 1, "4711"},
        {"server use 0: the ini", {0}, REG_BINARY, 1, "4711"},
        // A four-byte value does not fit the one byte read: absent.
        {"server use of the wrong width", {1, 0, 0, 0}, REG_DWORD, 1, "4711"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ServerUse is deleted first so the "no server use" case does not see the value left by
        // the case before it.
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"ServerUse"));
        if (!c.serverUse.empty()) PutData(u"ServerUse", c.serverUseType, c.serverUse);
        PutData(u"UserCodeUse", REG_BINARY, {1});
        // The server's code is nine bytes, eight characters and a terminator. It wins only when
        // ServerUse reads as a single byte of 1.
        PutData(u"UserCode", REG_BINARY, {'1', '2', '3', '4', '5', '6', '7', '8', 0});
        SetText(sid::rdmLogCode, "");
        SetSettingValue(ctx_, sid::rdmLogCodeUse, 0);
        EXPECT_EQ(ui::LoadServerUserCode(ctx_), c.result);
        EXPECT_EQ(Text(sid::rdmLogCode), c.code);
        // Whichever source supplies the code, the log-code-use flag ends at 1.
        EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmLogCodeUse), 1u);
    }
    // A code of nine characters without terminator keeps eight.
    PutData(u"ServerUse", REG_BINARY, {1});
    // With nine characters and no terminator, only the first eight reach the setting: "987654321"
    // becomes "98765432".
    PutData(u"UserCode", REG_BINARY, {'9', '8', '7', '6', '5', '4', '3', '2', '1'});
    EXPECT_EQ(ui::LoadServerUserCode(ctx_), 1);
    EXPECT_EQ(Text(sid::rdmLogCode), "98765432");
    // Reading the server code never calls the plug-in.
    EXPECT_TRUE(JcLog().empty());
}

TEST_F(JobControlUiTest, ServerUserCodeOfARemotePrinterChangesNothing) {
    ASSERT_EQ(coretest::AddVdlxPrinter(u"\\\\SRV\\Remote"), DWORD(ERROR_SUCCESS));
    HANDLE remote = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"\\\\SRV\\Remote"), &remote, &def));
    BYTE one = 1;
    SetPrinterDataW(remote, const_cast<LPWSTR>(u"ServerUse"), REG_BINARY, &one, 1);
    // The context is built on the remote printer's handle for the user-interface owner. It gets a
    // settings buffer before any setting text is written.
    core::PrinterContext* ctx = core::BuildContext(remote, remote, nullptr, 4, core::kOwnerUserInterface, 0, nullptr);
    ASSERT_NE(ctx, nullptr);
    coretest::GiveSettingsBuffer(ctx);
    core::SettingDescriptor* d = core::FindContextSetting(ctx, sid::rdmLogCode);
    ASSERT_NE(d, nullptr);
    core::SetSettingText(ctx, d, u"before");
    // For a printer named with a server prefix, the load answers 0 and leaves the log code as it
    // was, even though ServerUse is 1.
    EXPECT_EQ(ui::LoadServerUserCode(ctx), 0);
    WCHAR text[40] = {};
    core::GetSettingText(ctx, d, text);
    EXPECT_EQ(std::u16string(text), u"before");
    // The context is released before its printer handle is closed, the reverse of the order they
    // were made in.
    core::ReleaseContext(ctx, core::kReleaseDestroy);
    ClosePrinter(remote);
}

TEST_F(JobControlUiTest, SyncWithoutSessionStoresTheServerCodeFirst) {
    PutData(u"ServerUse", REG_BINARY, {1});
    PutData(u"UserCodeUse", REG_BINARY, {1});
    PutData(u"UserCode", REG_BINARY, {'5', '5', '5', 0, 0, 0, 0, 0, 0});
    SetText(sid::wdmDriverVersion, "2.0");
    core::SetCtxUserCodeGet(ctx_, 1);
    // The session is refused: probe, then the user-code write, then the driver items.
    Script("open 0x20000000\n");
    // The sync answers the plug-in's refusal code. Before that it copies the server code "555"
    // into the user code and clears the user-code-get flag. Three refused opens are logged: probe,
    // user-code write, driver items.
    EXPECT_EQ(ui::JobControlSync(ctx_), 0x20000000u);
    EXPECT_EQ(Text(sid::rdmUserCode), "555");
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmUserCodeGet), 0u);
    EXPECT_EQ(Count(JcLog(), "open P1"), 3);
    EXPECT_TRUE(Released());

    // Accepted: the user code is sent before items 256-258, each in its own session.
    Script("");
    ClearLogs();
    EXPECT_EQ(ui::JobControlSync(ctx_), 0u);
    const Log log = JcLog();
    // On the accepted run, item 1 with "555" is not in the log. Item 256 carries "VDLX" and item
    // 257 the driver version "2.0".
    EXPECT_FALSE(Contains(log, "set 1 kind 1 size 18 text 555"));
    EXPECT_TRUE(Contains(log, "set 256 kind 1 size 32 text VDLX"));
    EXPECT_TRUE(Contains(log, "set 257 kind 1 size 32 text 2.0"));
    EXPECT_TRUE(Released());
}

TEST_F(JobControlUiTest, ServerCodeIsSentWhenInUse) {
    PutData(u"ServerUse", REG_BINARY, {1});
    PutData(u"UserCodeUse", REG_BINARY, {1});
    PutData(u"UserCode", REG_BINARY, {'4', '2', 0, 0, 0, 0, 0, 0, 0});
    // With server use and user-code use both 1, the code "42" becomes the user code and is sent in
    // one session of its own.
    EXPECT_EQ(ui::StoreServerUserCode(ctx_), 1);
    EXPECT_EQ(Text(sid::rdmUserCode), "42");
    EXPECT_EQ(JcLog(), (Log{"attach", "getinterface 517", "open P1", "set 1 kind 1 size 18 text 42", "close",
                            "dispose", "detach"}));
    // Not in use, or empty: nothing is sent.
    for (const std::vector<BYTE>& use : {std::vector<BYTE>{0}, std::vector<BYTE>{1}}) {
        PutData(u"UserCodeUse", REG_BINARY, use);
        if (use[0]) PutData(u"UserCode", REG_BINARY, {0, 0, 0, 0, 0, 0, 0, 0, 0});
        ClearLogs();
        EXPECT_EQ(ui::StoreServerUserCode(ctx_), 1);
        EXPECT_TRUE(JcLog().empty());
    }
}

}  // namespace

// A whole settings file read by the user interface ends with the job-control
// requests on a session of their own, under the printer's own name.
TEST_F(JobControlUiTest, AWholeSettingsFileReadAsksTheJobControlPlugIn) {
    const std::u16string dir = u"C:\\_vdlx\\rst";
    std::filesystem::create_directories(Host(dir));
    const std::u16string file = dir + u"\\whole.rst";
    // The file is saved first, so the restore has a whole settings file to read. Logs are cleared
    // so the save's own calls do not count.
    ASSERT_EQ(core::SaveSettingsFile(printer_, file.c_str(), 0, ctx_), 1);
    ClearLogs();
    ui::UiRestoreSettingsFile(printer_, file.c_str(), 0, ctx_);
    const Log log = JcLog();
    EXPECT_TRUE(Contains(log, "open P1"));
    EXPECT_EQ(Count(log, "attach"), 1);
    EXPECT_EQ(Count(log, "close"), 1);
    EXPECT_TRUE(Released());
    // A part of a file is no whole file: the plug-in is not asked.
    ClearLogs();
    // With kSettingsPreset instead of 0 the restore reads only part of the file, and the plug-in
    // is not loaded at all.
    ui::UiRestoreSettingsFile(printer_, file.c_str(), core::kSettingsPreset, ctx_);
    EXPECT_TRUE(JcLog().empty());
}
