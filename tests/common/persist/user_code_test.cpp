// The user code: the printer's keys in the data directory's user-code file,
// the most recently used code kept per user, and the merge's step.
#include "common/persist/user_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/context/hooks.h"
#include "common/context/paths.h"
#include "common/devmode/merge.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/machine.h"
#include "tests/common/persist/persist_support.h"

namespace {

using namespace core;
using WString = std::u16string;

// Handed to SetUserCodeSwitch in the merge test; answering 1 is what lets MergeDevmode load the
// user code, which stays empty without it.
int SwitchOn() { return 1; }

// Each test starts with no user-code file, because SetUp deletes it after making its folders, so
// Put and the loads always begin from an empty state.
class UserCodeTest : public persisttest::PersistTest {
protected:
    void SetUp() override {
        PersistTest::SetUp();
        BuildDataDirPath(file_, MAX_PATH, u"Tolvar.ini", ctx_);
        persisttest::MakeFoldersFor(file_);
        DeleteFileW(file_);
    }
    WString Key(const WString& section, const WString& key) {
        WCHAR buffer[300] = {};
        GetPrivateProfileStringW(section.c_str(), key.c_str(), u"<none>", buffer, 300, file_);
        return buffer;
    }
    void Put(const WString& section, const WString& key, const WString& value) {
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file_));
    }
    WString Text(uint16_t id) {
        WCHAR buffer[300] = {};
        GetSettingText(ctx_, D(id), buffer);
        return buffer;
    }
    WCHAR file_[MAX_PATH] = {};
};

// The prepare value picks what the files hold before the load: 0 nothing; 1 another printer's
// section and a remembered code 4711; 2 P1 in use with an empty code; 3 P1 with a ten-character
// code; 4 another printer and a code in the shared section.
TEST_F(UserCodeTest, TheFileAndTheSettingsByCase) {
    struct Case {
        const char* name;
        int prepare;
        uint64_t use;
        const char16_t* code;
        const char16_t* writtenUse;
        const char16_t* writtenCode;
    } cases[] = {
        {"missing file is created", 0, 0, u"", u"0", u""},
        {"printer without keys takes the user's last code", 1, 0, u"4711", u"0", u"4711"},
        {"in use with an empty code", 2, 1, u"", u"1", u""},
        {"code cut to the setting's eight characters", 3, 1, u"12345678", u"1", u"1234567890"},
        // A last code left in the shared file by another user is not offered.
        {"shared memory is not read", 4, 0, u"", u"0", u""},
    };
    for (const Case& c : cases) {
        // Both the user-code file and the per-user memory are removed for every case, so no case
        // sees the previous case's files.
        DeleteFileW(file_);
        WCHAR mru[MAX_PATH] = {};
        if (GetMruUserCodePath(ctx_, mru, MAX_PATH)) DeleteFileW(mru);
        switch (c.prepare) {
            case 1:
                Put(u"Other", u"UserCode", u"1");
                ASSERT_EQ(SaveMruUserCode(ctx_, u"4711"), 1);
                break;
            case 2:
                Put(u"P1", u"UserCode", u"1");
                Put(u"P1", u"UserCodeString", u"");
                break;
            case 3:
                Put(u"P1", u"UserCode", u"1");
                Put(u"P1", u"UserCodeString", u"1234567890");
                break;
            case 4:
                Put(u"Other", u"UserCode", u"1");
                Put(u"KAVRO UserCode", u"MRUUserCode", u"9999");
                break;
        }
        // Seven is neither expected answer, so checking for 0 or 1 proves the load wrote the use
        // flag rather than keeping an old value.
        Set(sid::rdmLogCodeUse, 7);
        ASSERT_EQ(LoadUserCodeFromIni(ctx_), 1) << c.name;
        EXPECT_EQ(Get(sid::rdmLogCodeUse), c.use) << c.name;
        EXPECT_EQ(Text(sid::rdmLogCode), WString(c.code)) << c.name;
        EXPECT_EQ(Text(sid::rdmDllLogCode), WString(c.code)) << c.name;
        // In case 3 the file keeps "1234567890" while both settings read "12345678", so only the
        // settings side is cut.
        EXPECT_EQ(Key(u"P1", u"UserCode"), WString(c.writtenUse)) << c.name;
        EXPECT_EQ(Key(u"P1", u"UserCodeString"), WString(c.writtenCode)) << c.name;
    }
}

TEST_F(UserCodeTest, TheLastCodeStaysWithItsUser) {
    WCHAR mru[MAX_PATH] = {};
    ASSERT_EQ(GetMruUserCodePath(ctx_, mru, MAX_PATH), 1);
    // The remembered code lives under the profile folder, not in the data directory's file.
    EXPECT_EQ(WString(mru), u"C:\\Users\\user\\_vdlx\\Tolvar.ini");
    EXPECT_NE(WString(mru), WString(file_));
    ASSERT_EQ(SaveMruUserCode(ctx_, u"1111"), 1);
    // The machine-wide file never holds it.
    ASSERT_EQ(LoadUserCodeFromIni(ctx_), 1);
    EXPECT_EQ(Key(u"KAVRO UserCode", u"MRUUserCode"), u"<none>");
    // Another user does not see it.
    ASSERT_TRUE(VxConfigSet("profile", "C:\\Users\\anna"));
    DeleteFileW(file_);
    ASSERT_EQ(LoadUserCodeFromIni(ctx_), 1);
    EXPECT_EQ(Text(sid::rdmLogCode), u"");
    // Without a profile there is no memory at all.
    ASSERT_TRUE(VxConfigSet("profile", ""));
    EXPECT_EQ(GetMruUserCodePath(ctx_, mru, MAX_PATH), 0);
    EXPECT_EQ(SaveMruUserCode(ctx_, u"2222"), 0);
    ASSERT_TRUE(VxConfigSet("profile", "C:\\Users\\user"));
}

TEST_F(UserCodeTest, FixedFlagIsRead) {
    Put(u"P1", u"UserCode", u"1");
    Put(u"P1", u"UserCodeFIX", u"1");
    ASSERT_EQ(LoadUserCodeFromIni(ctx_), 1);
    EXPECT_EQ(Get(sid::rdmUserCodeFIX), 1u);
}

TEST_F(UserCodeTest, ServerPrinterWithAServerCodeIsLeftAlone) {
    Put(u"P1", u"UserCode", u"1");
    Put(u"P1", u"UserCodeString", u"abc");
    // A remote printer with a server code set makes the load answer 1 yet leave rdmLogCodeUse at
    // 0; with the server code cleared, the same call reads the file and sets it to 1.
    ctx_->workArea->remoteState = 1;
    Set(sid::rdmServerLogCode, 1);
    Set(sid::rdmLogCodeUse, 0);
    EXPECT_EQ(LoadUserCodeUnlessServerLog(ctx_), 1);
    EXPECT_EQ(Get(sid::rdmLogCodeUse), 0u);
    Set(sid::rdmServerLogCode, 0);
    EXPECT_EQ(LoadUserCodeUnlessServerLog(ctx_), 1);
    EXPECT_EQ(Get(sid::rdmLogCodeUse), 1u);
}

TEST_F(UserCodeTest, TheMergeLoadsTheCodeOnlyWhenTheModuleAsks) {
    Put(u"P1", u"UserCode", u"1");
    Put(u"P1", u"UserCodeString", u"merge1");
    InitDefaultSettings(ctx_);
    // The incoming device mode is a copy of the first 1236 bytes of the defaults, so the merge
    // changes nothing except what the switch adds.
    std::vector<BYTE> incoming(ctx_->devmode, ctx_->devmode + 1236);

    ASSERT_EQ(MergeDevmode(ctx_, incoming.data(), incoming.size(), kMergeApplicationDevmode), 1);
    EXPECT_EQ(Text(sid::rdmLogCode), u"");

    SetUserCodeSwitch(SwitchOn);
    const int merged = MergeDevmode(ctx_, incoming.data(), incoming.size(), kMergeApplicationDevmode);
    // The switch is reset before the assert, so a failure cannot leave it installed for the tests
    // that follow.
    SetUserCodeSwitch(nullptr);
    ASSERT_EQ(merged, 1);
    EXPECT_EQ(Text(sid::rdmLogCode), u"merge1");
    EXPECT_EQ(Get(sid::rdmLogCodeUse), 1u);
}

}  // namespace
