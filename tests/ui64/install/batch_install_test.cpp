// The installation ini's batch settings and user keys on the sample printer:
// which sections count as batch settings, each key state of the user and
// authentication keys (absent, empty, valid, refused) with the settings it
// sets and the keys it consumes, and the done-flags of a section without a
// default settings file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/context/registry.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/install/batch_install.h"
#include "ui64/install/first_use.h"
#include "ui64/install/install_files.h"
#include "ui64/install/printer_initialisation.h"
#include "ui64/module_state.h"

namespace {

using WString = std::u16string;
namespace sid = core::sid;

// Gives a u16string's buffer as the WCHAR pointer the Win32-style calls take; the pointer lives
// only as long as the string, so P(WString(...)) and P(KeyName(...)) are valid only until the end
// of the full expression that uses them.
const WCHAR* P(const WString& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }
// The installation ini every test writes; IntegerFlagsAndPaths expects BuildInstallIniPath to
// build exactly this path, and the module's installation block is expected to hold it too.
const WString kInstallIni = u"C:\\Windows\\System32\\VDLX.ini";

// The batch installation steps run against the sample printer, whose section in the installation
// ini the tests call "P1"; the helpers write the ini and read back which keys a step consumed.
class BatchInstall : public ui64test::UiModulePrinter {
protected:
    void SetUp() override {
        ui64test::UiModulePrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The printer's data directory is made before any test runs; a failure to make it ends the
        // test, and SetUp returns early when the base fixture skipped or failed.
        ASSERT_TRUE(ui::CreateDataDirectoryOfPrinter(printer_));
    }
    void Ini(const std::string& text, bool readOnly = true) {
        // The attribute is reset first so a file left read-only by the previous call can be
        // rewritten.
        SetFileAttributesW(P(kInstallIni), FILE_ATTRIBUTE_NORMAL);
        WriteHostFile(Host(kInstallIni), text);
        // By default the file stays read-only, so each test also shows that the installation steps
        // remove and write keys through that attribute.
        if (readOnly) {
            ASSERT_TRUE(SetFileAttributesW(P(kInstallIni), FILE_ATTRIBUTE_READONLY));
        }
    }
    // Returns "<absent>" for a missing key, so a key that was consumed can be told from one left
    // with an empty value.
    WString Key(const WString& key, const WString& section = u"P1") {
        WCHAR value[300] = {};
        core::IniReadString(P(section), P(key), u"<absent>", value, 300, P(kInstallIni));
        return WString(reinterpret_cast<const char16_t*>(value));
    }
    // The descriptor FindContextSetting returns is passed on unchecked, so the setting must exist
    // in the context.
    WString SettingText(core::PrinterContext* ctx, uint16_t id) {
        WCHAR text[300] = {};
        core::GetSettingText(ctx, core::FindContextSetting(ctx, id), text);
        return WString(reinterpret_cast<const char16_t*>(text));
    }
};

// Each body is checked both ways: IsBatchSectionEmpty and HasBatchSettingsForName must always
// disagree. An empty DefaultRst or empty user and owner ids count as nothing, while an empty
// SetUserCode or authentication key already counts, and BatchInstallDone alone does not.
TEST_F(BatchInstall, WhichSectionsHoldBatchSettings) {
    struct Case {
        const char* body;
        bool empty;
    };
    // The table's "empty" column is what IsBatchSectionEmpty is expected to return for a section
    // holding only that body.
    const Case cases[] = {
        {"", true},
        {"DefaultRst=\r\n", true},
        {"DefaultRst=a.rsb\r\n", false},
        {"SetUserCode=\r\n", false},  // present, even empty
        {"SetUserID=\r\nSetOwnerID=\r\n", true},
        {"SetUserID=abc\r\n", false},
        {"SetAuthenticationMode=\r\n", false},
        {"SetAuthenticationUserName=\r\n", false},
        {"VDLXDirectory=C:\\x\r\n", false},
        {"VDLXDirectoryClient=\r\n", false},
        {"BatchInstallDone=1\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Ini(std::string("[P1]\r\n") + c.body);
        EXPECT_EQ(ui::IsBatchSectionEmpty(P(kInstallIni), u"P1"), c.empty);
        EXPECT_EQ(ui::HasBatchSettingsForName(u"P1"), !c.empty);
    }
    // A null section name is never reported as empty.
    EXPECT_FALSE(ui::IsBatchSectionEmpty(P(kInstallIni), nullptr));
    Ini("[P1]\r\nSetUserID=abc\r\n");
    // The lookup by printer handle finds the P1 section, so the handle's printer is taken to be
    // P1.
    EXPECT_TRUE(ui::HasBatchSettingsForPrinterHandle(printer_));
    // The read-only attribute is cleared first because DeleteFileW fails on a read-only file; once
    // the file is gone, no name has batch settings.
    SetFileAttributesW(P(kInstallIni), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(DeleteFileW(P(kInstallIni)));
    EXPECT_FALSE(ui::HasBatchSettingsForName(u"P1"));
}

TEST_F(BatchInstall, IntegerFlagsAndPaths) {
    // Only the value 1 counts as set: 0, 32767 and the missing key E are all checked as not set.
    Ini("[P1]\r\nA=1\r\nB=0\r\nC=32767\r\nD=x\r\n");
    EXPECT_TRUE(ui::IsIniIntSet(P(kInstallIni), u"P1", u"A"));
    EXPECT_FALSE(ui::IsIniIntSet(P(kInstallIni), u"P1", u"B"));
    EXPECT_FALSE(ui::IsIniIntSet(P(kInstallIni), u"P1", u"C"));
    EXPECT_FALSE(ui::IsIniIntSet(P(kInstallIni), u"P1", u"E"));
    // SetDrvInstSet writes while the file is still read-only from Ini, and GetDrvInstSet reads the
    // flag back.
    ui::SetDrvInstSet(P(kInstallIni), u"P1", 1);  // through the read-only attribute
    EXPECT_TRUE(ui::GetDrvInstSet(P(kInstallIni), u"P1"));
    WCHAR buffer[MAX_PATH] = {};
    EXPECT_EQ(WString(reinterpret_cast<const char16_t*>(ui::BuildInstallIniPath(buffer, MAX_PATH))), kInstallIni);
    // The buffer starts as "x", so the empty result shows a 100-character buffer is overwritten to
    // empty rather than left as it was.
    WCHAR small[100] = u"x";
    EXPECT_EQ(WString(reinterpret_cast<const char16_t*>(ui::BuildInstallIniPath(small, 100))), u"");
}

// One row of SetUserCode's states: the ini line, the found flag the call reports, and the log code
// use, code, print log and installation flag expected afterwards.
struct UserCodeCase {
    const char* what;
    const char* line;  // "" for no key
    int found;
    uint32_t logCodeUse;
    const char16_t* code;
    uint32_t printLog;
    int installFlag;
};

// Absent leaves the preset code; empty clears it and turns log code use off; 8 digits are taken
// and turn the print log on; letters and 9 digits are refused whole, so "0815" stays rather than a
// cut code.
TEST_F(BatchInstall, SetUserCodeKeyStates) {
    const UserCodeCase cases[] = {
        {"absent", "", 0, 1, u"0815", 0, 0},
        {"empty clears the code", "SetUserCode=\r\n", 1, 0, u"", 0, 1},
        {"8 digits set", "SetUserCode=12345678\r\n", 1, 1, u"12345678", 1, 1},
        {"letters refused", "SetUserCode=12ab\r\n", 1, 1, u"0815", 0, 0},
        {"9 digits refused, never cut", "SetUserCode=123456789\r\n", 1, 1, u"0815", 0, 0},
    };
    for (const UserCodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // "Other=1" follows the key so the test can check that only SetUserCode is removed.
        Ini(std::string("[P1]\r\n") + c.line + "Other=1\r\n");
        core::PrinterContext* ctx = Context(printer_);
        ASSERT_NE(ctx, nullptr);
        // Log code use 1 and code "0815" are preset so each case shows exactly what the call
        // changed.
        core::SetSettingValue(ctx, sid::rdmLogCodeUse, 1);
        core::SetSettingText(ctx, core::FindContextSetting(ctx, sid::rdmLogCode), u"0815");
        int found = -1;
        ui::InstallLog log;
        // The call returns 1 in every case, absent and refused included; whether the key was
        // present comes back only through found.
        EXPECT_EQ(ui::ApplySetUserCode(P(kInstallIni), u"P1", &found, ctx, &log), 1);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmLogCodeUse), c.logCodeUse);
        EXPECT_EQ(SettingText(ctx, sid::rdmLogCode), c.code);
        EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmPrintLog), c.printLog);
        EXPECT_EQ(ui::InstallationStateOf(ctx)->installUserCodeFlag, c.installFlag);
        // The key is removed whether it was taken or refused, so a refused value is not tried
        // again.
        EXPECT_EQ(Key(u"SetUserCode"), u"<absent>");
        EXPECT_EQ(Key(u"Other"), u"1");
        // One log line for each key found: none when absent, one otherwise.
        EXPECT_EQ(log.lines.size(), size_t(c.found));
    }
}

// The row's result is the call's return value: 0 only with no keys. Refused user ids leave "old"
// but still return 1, while a refused 33-letter network key still forces both modes to 1 and
// overrides SetAuthenticationMode=0.
TEST_F(BatchInstall, UserAndAuthenticationKeyStates) {
    struct Case {
        const char* what;
        const char* body;
        int result;
        const char16_t* userId;
        const char16_t* owner;
        const char16_t* networkKey;
        uint32_t authMode, secureMode;
        int keyFlags;
        bool drvInstSet;
    };
    const Case cases[] = {
        {"no keys", "", 0, u"old", u"old", u"oldkey", 0, 0, 0, false},
        {"user id and owner", "SetUserID=abc123\r\nSetOwnerID=Owner Name\r\n", 1, u"abc123", u"Owner Name",
         u"oldkey", 0, 0, 0, true},
        {"user id with a blank refused", "SetUserID=ab c\r\n", 1, u"old", u"old", u"oldkey", 0, 0, 0, false},
        {"user id of 9 bytes refused", "SetUserID=abcdefghi\r\n", 1, u"old", u"old", u"oldkey", 0, 0, 0, false},
        {"network key of 33 letters forces both modes",
         "SetAuthenticationNetworkKey=abcdefghijklmnopqrstuvwxyzabcdefg\r\nSetAuthenticationMode=0\r\n", 1, u"old",
         u"old", u"oldkey", 1, 1, 0, false},
        {"network key set", "SetAuthenticationNetworkKey=Key42\r\n", 1, u"old", u"old", u"Key42", 1, 1, 0x07, true},
        {"network key emptied", "SetAuthenticationNetworkKey=\r\n", 1, u"old", u"old", u"", 1, 1, 0x0F, true},
        {"secure mode 2 forces the mode", "SetAuthenticationSecureMode=2\r\n", 1, u"old", u"old", u"oldkey", 1, 0,
         0, false},
        {"secure mode 1", "SetAuthenticationSecureMode=1\r\n", 1, u"old", u"old", u"oldkey", 1, 1, 0x03, true},
        {"mode empty", "SetAuthenticationMode=\r\n", 1, u"old", u"old", u"oldkey", 0, 0, 0x01, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ini(std::string("[P1]\r\n") + c.body);
        core::PrinterContext* ctx = Context(printer_);
        ASSERT_NE(ctx, nullptr);
        // Old values are preset so each row shows which keys were taken and which refused.
        core::SetSettingText(ctx, core::FindContextSetting(ctx, sid::rdmUserID), u"old");
        core::SetSettingText(ctx, core::FindContextSetting(ctx, sid::rdmOwnerName), u"old");
        core::SetSettingText(ctx, core::FindContextSetting(ctx, sid::wdmAuthenticationNetworkKey), u"oldkey");
        core::SetSettingOptionValue(ctx, sid::rdmPrnFuncAuthenticationMode, 0);
        core::SetSettingOptionValue(ctx, sid::rdmPrnFuncAuthenticationSecureMode, 0);
        EXPECT_EQ(ui::ApplySetUserKeys(P(kInstallIni), u"P1", ctx), c.result);
        EXPECT_EQ(SettingText(ctx, sid::rdmUserID), c.userId);
        EXPECT_EQ(SettingText(ctx, sid::rdmOwnerName), c.owner);
        EXPECT_EQ(SettingText(ctx, sid::wdmAuthenticationNetworkKey), c.networkKey);
        EXPECT_EQ(core::GetSettingOptionValue(ctx, sid::rdmPrnFuncAuthenticationMode), c.authMode);
        EXPECT_EQ(core::GetSettingOptionValue(ctx, sid::rdmPrnFuncAuthenticationSecureMode), c.secureMode);
        // Each accepted authentication key adds bits: a set network key gives 0x07, an emptied one
        // 0x0F, secure mode 1 gives 0x03, an empty mode 0x01.
        EXPECT_EQ(ui::InstallationStateOf(ctx)->installKeyFlags, c.keyFlags);
        // DrvInstSet becomes "1" only where user information or an authentication key was taken;
        // the last test shows what a later context does with that flag.
        EXPECT_EQ(Key(u"DrvInstSet") == u"1", c.drvInstSet);
        // All five keys are consumed in every row, taken or refused.
        for (const char16_t* key : {u"SetUserID", u"SetOwnerID", u"SetAuthenticationNetworkKey",
                                    u"SetAuthenticationSecureMode", u"SetAuthenticationMode"})
            EXPECT_EQ(Key(key), u"<absent>") << testsupport::Narrow(reinterpret_cast<const WCHAR*>(key));
    }
}

// The owner limit counts ANSI bytes: 16 characters of two bytes each make 32 bytes, over 16, so
// the name is dropped although it has only 16 characters.
TEST_F(BatchInstall, AnOwnerOverSixteenAnsiBytesIsDropped) {
    // The ANSI code page is switched to a double-byte one before the owner is written, so the byte
    // count above applies.
    ASSERT_TRUE(VxConfigSet("acp", "932"));
    // 16 characters that are two bytes each in the double-byte code page.
    Ini("[P1]\r\n", false);
    const WString owner(16, u'\u3042');
    ASSERT_TRUE(core::IniWriteString(u"P1", u"SetOwnerID", P(owner), P(kInstallIni)));
    // The 16 wide characters survive the ini round trip, so the drop can only come from
    // ApplySetUserKeys.
    ASSERT_EQ(Key(u"SetOwnerID"), owner);
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    core::SetSettingText(ctx, core::FindContextSetting(ctx, sid::rdmOwnerName), u"old");
    EXPECT_EQ(ui::ApplySetUserKeys(P(kInstallIni), u"P1", ctx), 1);
    EXPECT_EQ(SettingText(ctx, sid::rdmOwnerName), u"old");
    // The key is consumed even though the value was dropped.
    EXPECT_EQ(Key(u"SetOwnerID"), u"<absent>");
}

// PrepareBatchInstall returns 0 here yet records BatchInstallDone=1 in three places: the
// installation ini, the printer's data and the data ini.
TEST_F(BatchInstall, ASectionWithoutDefaultFileIsMarkedDone) {
    Ini("[P1]\r\nVDLXDirectory=C:\\Data\r\n");
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ui::PrepareBatchInstall(ctx), 0);
    EXPECT_EQ(Key(u"BatchInstallDone"), u"1");
    EXPECT_TRUE(ui::IsBatchInstallDoneInPrinterData(printer_));
    WCHAR value[10] = {};
    // The data ini is found through the context's data ini path.
    core::IniReadString(u"P1", u"BatchInstallDone", u"", value, 10, core::GetDataIniPath(ctx));
    EXPECT_EQ(WString(reinterpret_cast<const char16_t*>(value)), u"1");
    EXPECT_EQ(Key(u"VDLXDirectory"), u"C:\\Data");  // applied later by printer initialisation
    // Without the installation ini nothing happens.
    SetFileAttributesW(P(kInstallIni), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(P(kInstallIni));
    // With no installation ini the call still returns 0.
    EXPECT_EQ(ui::PrepareBatchInstall(ctx), 0);
}

}  // namespace

namespace {

TEST_F(BatchInstall, InstallationValuesAreKeptInTheModulesBlock) {
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    // The module's block of the context: the engine's state first, then the
    // installation values, which the installation ini's path is built into.
    EXPECT_EQ(core::GetContextForms().moduleStateSize, sizeof(ui::ModuleState));
    ASSERT_NE(ctx->workArea->moduleState, nullptr);
    EXPECT_EQ(static_cast<void*>(ui::EngineStateOf(ctx)), ctx->workArea->moduleState);
    ui::InstallationState* installation = ui::InstallationStateOf(ctx);
    ASSERT_NE(installation, nullptr);
    EXPECT_EQ(&static_cast<ui::ModuleState*>(ctx->workArea->moduleState)->installation, installation);
    // Pointer equality shows GetInstallIniPath hands out the block's own buffer, not a copy.
    EXPECT_EQ(ui::GetInstallIniPath(ctx), static_cast<const WCHAR*>(installation->installIniPath));
    EXPECT_EQ(WString(reinterpret_cast<const char16_t*>(installation->installIniPath)), kInstallIni);

    // A context built without the module's forms has no block: the
    // installation steps find nowhere to keep their values and do nothing.
    core::SetContextForms(nullptr);
    core::SetModuleHooks(nullptr);
    core::PrinterContext* plain = core::OpenContext(printer_, nullptr, nullptr, core::kOwnerUserInterface);
    ui::InstallUiForms();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->workArea->moduleState, nullptr);
    EXPECT_EQ(ui::InstallationStateOf(plain), nullptr);
    EXPECT_EQ(ui::GetInstallIniPath(plain), nullptr);
    // Without the block, loading first-use values fails and ApplySetUserKeys returns 0 whatever
    // the ini holds.
    EXPECT_FALSE(ui::LoadFirstUseValues(plain));
    EXPECT_EQ(ui::ApplySetUserKeys(P(kInstallIni), u"P1", plain), 0);
    core::ReleaseContext(plain, core::kReleaseDestroy);
}

// A default settings file is itself an ini: settings stored under the context's language section,
// keyed by each setting's key name.
class BatchDefaultFile : public BatchInstall {
protected:
    // Where a bare "DefaultRst=Batch.rsb" is expected to resolve: the installation ini later names
    // this full path in DefaultRstName.
    const WString kRsb = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Batch.rsb";
    void SetUp() override {
        BatchInstall::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ctx_ = Context(printer_);
        ASSERT_NE(ctx_, nullptr);
        // Language section and data ini path are copied once into strings, since the helpers need
        // them in every test.
        lang_ = reinterpret_cast<const char16_t*>(core::GetContextLanguageSection(ctx_));
        dataIni_ = reinterpret_cast<const char16_t*>(core::GetDataIniPath(ctx_));
    }
    WString KeyName(uint16_t id) {
        return reinterpret_cast<const char16_t*>(core::GetSettingKeyName(ctx_->settingTable, id));
    }
    void PutRsb(const WString& key, const WString& value) {
        ASSERT_TRUE(core::IniWriteString(P(lang_), P(key), P(value), P(kRsb)));
    }
    WString Data(const WString& key) {
        WCHAR value[300] = {};
        core::IniReadString(u"P1", P(key), u"<absent>", value, 300, P(dataIni_));
        return WString(reinterpret_cast<const char16_t*>(value));
    }
    // A size query with no buffer: any answer other than ERROR_FILE_NOT_FOUND, such as a
    // buffer-too-small error, counts as the value being present.
    bool PrinterDataHas(const WString& name) {
        DWORD type = 0, need = 0;
        return GetPrinterDataW(printer_, const_cast<WCHAR*>(P(name)), &type, nullptr, 0, &need) != ERROR_FILE_NOT_FOUND;
    }
    core::PrinterContext* ctx_ = nullptr;
    WString lang_, dataIni_;
};

// The ini's SetUserID wins over the file's value. The file's UI mode change arrives as
// rdmPresentUIMode 1, DefaultRst is replaced by DefaultRstName with the full path, and the done
// flags land in the installation ini, the data ini and the printer's data.
TEST_F(BatchDefaultFile, TheBatchPathAppliesTheFileAndKeepsTheIniValues) {
    PutRsb(KeyName(sid::rdmUserID), u"fromfile");
    PutRsb(KeyName(sid::rdmUIModeChange), u"1");
    PutRsb(KeyName(sid::rdmJOBPassword), u"secret");
    // Written under a literal key name; more than 8 digits, so it must not be taken.
    PutRsb(u"rdmUserCode", u"123456789");  // more than 8 digits: not taken
    Ini("[P1]\r\nDefaultRst=Batch.rsb\r\nSetUserID=given1\r\nSetAuthenticationUserName=Alice\r\n");
    ui::InstallLog log;
    EXPECT_EQ(ui::RunBatchInstallation(ctx_, ui::kInitMachine, 0, &log), 1);
    EXPECT_EQ(SettingText(ctx_, sid::rdmUserID), u"given1");
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmPresentUIMode), 1u);
    EXPECT_EQ(Key(u"DefaultRst"), u"<absent>");
    EXPECT_EQ(Key(u"DefaultRstName"), kRsb);
    EXPECT_EQ(Key(u"BatchInstallDone"), u"1");
    EXPECT_EQ(Key(u"DrvInstSet"), u"1");
    EXPECT_EQ(Key(u"SetUserID"), u"<absent>");
    EXPECT_EQ(Data(u"BatchInstallDone"), u"1");
    EXPECT_EQ(Data(u"PackInstallDone"), u"1");
    EXPECT_EQ(Data(u"DefaultRst"), kRsb);
    EXPECT_EQ(Data(u"BatchInstRst"), kRsb);
    EXPECT_TRUE(ui::IsBatchInstallDoneInPrinterData(printer_));
    // The user-information items reach the printer's data, never a secret.
    EXPECT_TRUE(PrinterDataHas(KeyName(sid::rdmUserID)));
    for (uint16_t id : {sid::rdmJOBPassword, sid::rdmStoredPassword, sid::wdmAuthenticationPassword,
                        sid::wdmAuthenticationNetworkKey})
        EXPECT_FALSE(PrinterDataHas(KeyName(id))) << testsupport::Narrow(P(KeyName(id)));
    // The print log stays 0 because the ini has no SetUserCode key, unlike the 8-digit case in
    // SetUserCodeKeyStates.
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmPrintLog), 0u);  // from the user code key's absence
}

// A default settings file's user code, when the installation ini sets none,
// is the printer's as one the ini sets: in the context, the printer's
// user-information value "rdmUserCode", the rendering module's copy
// "DllUserCode" and the user-code ini. A code of more than 8 digits reaches
// none of them.
TEST_F(BatchDefaultFile, TheFilesUserCodeTravelsEveryRoad) {
    // Reads at most 9 bytes into a zeroed 16-byte buffer, so the text stays terminated and an
    // absent value reads as "".
    auto data = [&](const char16_t* name) {
        char value[16] = {};
        DWORD type = 0, need = 0;
        GetPrinterDataW(printer_, const_cast<WCHAR*>(P(name)), &type, reinterpret_cast<BYTE*>(value), 9, &need);
        return std::string(value);
    };
    // The user-code ini's copy of the code, read from its fixed path.
    auto tolvar = [&] {
        WCHAR stored[16] = {};
        core::IniReadString(u"P1", u"UserCodeString", u"", stored, 16, P(WString(u"C:\\_vdlx\\Tolvar.ini")));
        return testsupport::Narrow(reinterpret_cast<const char16_t*>(stored));
    };
    struct Case {
        const char16_t* fileCode;
        const char* kept;
    } const cases[] = {{u"123456789", ""}, {u"4711", "4711"}};
    for (const Case& c : cases) {
        PutRsb(u"rdmUserCode", c.fileCode);
        // The ini is rewritten on each pass because the run before consumed DefaultRst.
        Ini("[P1]\r\nDefaultRst=Batch.rsb\r\nSetOwnerID=Owner\r\n");
        EXPECT_EQ(ui::RunBatchInstallation(ctx_, ui::kInitMachine, 0, nullptr), 1);
        EXPECT_EQ(testsupport::Narrow(SettingText(ctx_, sid::rdmUserCode)), c.kept);
        EXPECT_EQ(data(u"rdmUserCode"), c.kept);
        EXPECT_EQ(data(u"DllUserCode"), c.kept);
        EXPECT_EQ(tolvar(), c.kept);
    }
}

// ApplyBatchDefaultSettings returns 0 for a file that does not exist. DefaultRst is still consumed
// and resolved to a full name, the installation is still marked done, and the context keeps its
// user id.
TEST_F(BatchDefaultFile, AFileThatCannotBeAppliedIsStillMarkedDone) {
    Ini("[P1]\r\nDefaultRst=Missing.rsb\r\nSetOwnerID=Owner\r\n");
    core::SetSettingText(ctx_, core::FindContextSetting(ctx_, sid::rdmUserID), u"before");
    EXPECT_EQ(ui::ApplyBatchDefaultSettings(0, ctx_, 0), 0);
    EXPECT_EQ(Key(u"BatchInstallDone"), u"1");
    EXPECT_EQ(Key(u"DefaultRst"), u"<absent>");
    // Dropping the 9 characters of "Batch.rsb" from kRsb leaves the driver directory, so a bare
    // name resolves beside the expected Batch.rsb.
    EXPECT_EQ(Key(u"DefaultRstName"), kRsb.substr(0, kRsb.size() - 9) + u"Missing.rsb");
    EXPECT_TRUE(ui::IsBatchInstallDoneInPrinterData(printer_));
    EXPECT_EQ(SettingText(ctx_, sid::rdmUserID), u"before");
    // Nothing due: no batch settings, no repeat.
    Ini("[P1]\r\nOther=1\r\n");
    EXPECT_EQ(ui::ApplyBatchDefaultSettings(0, ctx_, 0), 0);
    EXPECT_EQ(Key(u"DefaultRstName"), u"<absent>");
}

TEST_F(BatchDefaultFile, AFileOutsideTheDriverAndDataDirectoriesIsRefused) {
    CreateDirectoryW(u"C:\\Elsewhere", nullptr);
    // The file is really written with a user id, so the refusal comes from where it lies, not from
    // its absence.
    ASSERT_TRUE(core::IniWriteString(P(lang_), P(KeyName(sid::rdmUserID)), u"outside", u"C:\\Elsewhere\\x.rsb"));
    Ini("[P1]\r\nDefaultRst=C:\\Elsewhere\\x.rsb\r\n");
    core::SetSettingText(ctx_, core::FindContextSetting(ctx_, sid::rdmUserID), u"before");
    ui::InstallLog log;
    // Refused: returns 0 and the context keeps "before", yet the section is still marked done.
    EXPECT_EQ(ui::ApplyBatchDefaultSettings(0, ctx_, 0, &log), 0);
    EXPECT_EQ(SettingText(ctx_, sid::rdmUserID), u"before");
    EXPECT_EQ(Key(u"BatchInstallDone"), u"1");
}

}  // namespace

namespace {

class DirectoryKeys : public BatchInstall {
protected:
    // "<absent>" when the driver's registry value cannot be read; an empty string means the value
    // exists but is empty.
    WString Registry(const WString& name) {
        WCHAR value[300] = {};
        if (!core::ReadDriverRegistryText(P(name), reinterpret_cast<BYTE*>(value), sizeof value)) return u"<absent>";
        return WString(reinterpret_cast<const char16_t*>(value));
    }
    WString PrinterText(const WString& name) {
        WCHAR value[300] = {};
        DWORD type = 0, need = 0;
        if (GetPrinterDataW(printer_, const_cast<WCHAR*>(P(name)), &type, reinterpret_cast<BYTE*>(value), sizeof value,
                            &need) != ERROR_SUCCESS)
            return u"<absent>";
        return WString(reinterpret_cast<const char16_t*>(value));
    }
    // Removes both registry values so every case starts from "<absent>"; a key that cannot be
    // opened is ignored.
    void ClearRegistry() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KAVRO\\VdlxDrv", 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, u"_VDLXDirectory");
            RegDeleteValueW(key, u"SpoolDirectory");
            RegCloseKey(key);
        }
    }
    uint64_t WriteTime() { return ui64test::LastWriteTime(kInstallIni); }
    // A fixed old write time is set so any write by the step would show as a changed time; the
    // attribute is dropped around it and restored so the step still meets a read-only file.
    void OldTime() {
        SetFileAttributesW(P(kInstallIni), FILE_ATTRIBUTE_NORMAL);
        ASSERT_TRUE(ui64test::SetLastWriteTime(kInstallIni, 0x01D0000010000000ull));
        ASSERT_TRUE(SetFileAttributesW(P(kInstallIni), FILE_ATTRIBUTE_READONLY));
    }
};

// Environment variables are expanded and "_vdlx" appended without doubling a trailing backslash.
// Missing directories, ".." paths and share paths are refused, and an empty value is stored as an
// empty string.
TEST_F(DirectoryKeys, DataDirectoryKeysByValue) {
    // Made first, since directories that do not exist are refused.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\data", nullptr));
    struct Case {
        const char* body;
        const char16_t* registry;  // after the call, from "<absent>"
        const char16_t* client;
    };
    const Case cases[] = {
        {"VDLXDirectory=%SYSTEMDRIVE%\\data\r\n", u"C:\\data\\_vdlx", u"<absent>"},
        {"VDLXDirectory=%systemroot%\\\r\n", u"C:\\Windows\\_vdlx", u"<absent>"},
        {"VDLXDirectory=C:\\missing\r\n", u"<absent>", u"<absent>"},
        {"VDLXDirectory=C:\\data\\..\\Windows\r\n", u"<absent>", u"<absent>"},
        {"VDLXDirectory=\\\\server\\share\r\n", u"<absent>", u"<absent>"},
        {"VDLXDirectory=\r\n", u"", u"<absent>"},
        {"Other=1\r\n", u"<absent>", u"<absent>"},
        {"VDLXDirectoryClient=D:\\client\r\n", u"<absent>", u"D:\\client"},
        {"VDLXDirectoryClient=..\\client\r\n", u"<absent>", u"<absent>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ClearRegistry();
        // The client value is deleted so each case starts without it.
        DeletePrinterDataW(printer_, const_cast<WCHAR*>(u"_VDLXDirectoryClient"));
        Ini(std::string("[P1]\r\n") + c.body + "Keep=1\r\n");
        OldTime();
        const uint64_t time = WriteTime();
        // Returns 1 in every case, refused values included.
        EXPECT_EQ(ui::ApplyDataDirectoryKeys(printer_, u"P1", P(kInstallIni)), 1);
        EXPECT_EQ(Registry(u"_VDLXDirectory"), c.registry);
        EXPECT_EQ(PrinterText(u"_VDLXDirectoryClient"), c.client);
        EXPECT_EQ(Key(u"VDLXDirectory"), u"<absent>");
        EXPECT_EQ(Key(u"VDLXDirectoryClient"), u"<absent>");
        EXPECT_EQ(Key(u"Keep"), u"1");
        // Both keys are consumed, yet the installation ini's write time is unchanged.
        EXPECT_EQ(WriteTime(), time);
    }
}

// SpoolDirectory goes to the printer's data unless SpoolDirectoryAll is "on" in any case, which
// sends it to the registry. A missing directory goes nowhere, and an empty value is stored only
// for all printers.
TEST_F(DirectoryKeys, SpoolDirectoryForThePrinterOrForAll) {
    ASSERT_TRUE(CreateDirectoryW(u"C:\\spool", nullptr));
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    struct Case {
        const char* body;
        const char16_t* registry;
        const char16_t* printerData;
    };
    const Case cases[] = {
        {"SpoolDirectory=%SystemDrive%\\spool\r\n", u"<absent>", u"C:\\spool"},
        {"SpoolDirectory=C:\\spool\r\nSpoolDirectoryAll=on\r\n", u"C:\\spool", u"<absent>"},
        {"SpoolDirectory=C:\\spool\r\nSpoolDirectoryAll=OFF\r\n", u"<absent>", u"C:\\spool"},
        {"SpoolDirectory=C:\\nothere\r\n", u"<absent>", u"<absent>"},
        {"SpoolDirectory=\r\nSpoolDirectoryAll=ON\r\n", u"", u"<absent>"},
        {"SpoolDirectory=\r\n", u"<absent>", u"<absent>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ClearRegistry();
        DeletePrinterDataW(printer_, const_cast<WCHAR*>(u"SpoolDirectory"));
        Ini(std::string("[P1]\r\n") + c.body + "Keep=1\r\n");
        OldTime();
        const uint64_t time = WriteTime();
        EXPECT_EQ(ui::ApplySpoolDirectory(u"P1", P(kInstallIni), ctx), 1);
        EXPECT_EQ(Registry(u"SpoolDirectory"), c.registry);
        EXPECT_EQ(PrinterText(u"SpoolDirectory"), c.printerData);
        EXPECT_EQ(Key(u"SpoolDirectory"), u"<absent>");
        EXPECT_EQ(Key(u"SpoolDirectoryAll"), u"<absent>");
        EXPECT_EQ(Key(u"Keep"), u"1");
        EXPECT_EQ(WriteTime(), time);
    }
}

}  // namespace

// An installation that set user information leaves "DrvInstSet" = 1; the
// next context opened in mode 0 (here the document properties a program
// asks for) stores the items in the printer's data and sets the flag back to
// 0, once: without the flag nothing is stored. The user code is none of
// them: the printer's data holds the code an installation set from the
// installation on, and the code of the context, which no installation set
// here, never becomes the printer's.
TEST_F(BatchInstall, TheNextContextPassesTheInstalledUserInformationOnOnce) {
    // Output buffer for the DocumentPropertiesW calls; only the call's result is checked.
    std::vector<BYTE> out(core::kDevmodeTotalSize, 0);
    const WCHAR* ownName = nullptr;
    {
        // A context is opened only to learn the printer-data name the user id is stored under.
        core::PrinterContext* ctx = Context(printer_);
        ASSERT_NE(ctx, nullptr);
        core::SettingDescriptor* d = core::FindContextSetting(ctx, sid::rdmUserID);
        ASSERT_TRUE(d && d->mapInfo && d->mapInfo->name);
        ownName = d->mapInfo->name;
    }
    // True when ReadPrinterDataValue finds the named value; a 64-byte buffer is enough to test
    // presence.
    auto storedAs = [&](const WCHAR* name) {
        BYTE value[64] = {};
        return core::ReadPrinterDataValue(printer_, value, sizeof value, name) != 0;
    };
    auto stored = [&] { return storedAs(ownName); };
    const WCHAR* codeName = nullptr;
    {
        core::PrinterContext* ctx = Context(printer_);
        core::SettingDescriptor* d = core::FindContextSetting(ctx, sid::rdmUserCode);
        ASSERT_TRUE(d && d->mapInfo && d->mapInfo->name);
        codeName = d->mapInfo->name;
    }
    auto askDevmode = [&] {
        // The context cache is purged first so each call opens a new context, the moment at which
        // the items are passed on.
        core::PurgeContextCache(1);
        return DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(P(u"P1")),
                                   reinterpret_cast<DEVMODEW*>(out.data()), nullptr, DM_OUT_BUFFER);
    };
    struct Step {
        const char* what;
        const char* ini;
        bool storedAfter;
        const char16_t* flagAfter;
    } const steps[] = {
        {"flag not set", "[P1]\r\nBatchInstallDone=1\r\n", false, u"<absent>"},
        {"flag set", "[P1]\r\nBatchInstallDone=1\r\nDrvInstSet=1\r\n", true, u"0"},
    };
    // Both printer-data values are deleted first, so what is found afterwards comes from this
    // step's context alone.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        core::DeletePrinterDataValue(printer_, ownName);
        core::DeletePrinterDataValue(printer_, codeName);
        Ini(s.ini);
        ASSERT_EQ(askDevmode(), IDOK);
        EXPECT_EQ(stored(), s.storedAfter);
        // The user code is never stored by this pass, with or without the flag.
        EXPECT_FALSE(storedAs(codeName));
        // Without the flag nothing is written back; with it the flag becomes "0" rather than being
        // removed.
        EXPECT_EQ(Key(u"DrvInstSet"), s.flagAfter);
    }
    // Passed on once: the flag is 0 now, and the next context stores nothing.
    core::DeletePrinterDataValue(printer_, ownName);
    // The flag is now "0", so this context stores nothing.
    ASSERT_EQ(askDevmode(), IDOK);
    EXPECT_FALSE(stored());
}
