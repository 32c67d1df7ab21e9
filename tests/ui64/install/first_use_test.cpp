// First-use values and default keys on the sample printer: when waiting
// values are loaded, the regional values of the configured country, the
// user-code keys (the most recently used code kept per user), the default
// keys of the data ini and the path helpers.
#include <gtest/gtest.h>

#include <string>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/machine.h"
#include "platform/win32.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/install/first_use.h"
#include "ui64/install/install_files.h"
#include "ui64/module_state.h"

namespace {

using WString = std::u16string;
namespace sid = core::sid;

// Hands a char16_t string to the platform ini calls as a WCHAR pointer. The pointer stays valid
// only while s lives, so callers use it within the same full expression as the string.
const WCHAR* P(const WString& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }
// Machine-wide ini whose section P1 holds the waiting first-use values, the VdlxInstDone mark and
// the user-code flags that Key reads.
const WString kUserCodeIni = u"C:\\_vdlx\\Tolvar.ini";
// The folder CompletePath puts in front of a bare file name. The trailing backslash lets the
// expected result be a plain concatenation such as kDriverDir + u"a.rsb".
const WString kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

class FirstUse : public ui64test::UiModulePrinter {
protected:
    // When the base fixture skipped or failed, returning here avoids creating a directory for a
    // printer that was never set up. The data directory must exist before the tests write the ini
    // files inside it.
    void SetUp() override {
        ui64test::UiModulePrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(ui::CreateDataDirectoryOfPrinter(printer_));
    }
    // Reads one key into a 300-character buffer. The default "<absent>" lets a test tell a missing
    // key from a key written as an empty string.
    WString Read(const WString& file, const WString& section, const WString& key) {
        WCHAR value[300] = {};
        core::IniReadString(P(section), P(key), u"<absent>", value, 300, P(file));
        return WString(reinterpret_cast<const char16_t*>(value));
    }
    WString Key(const WString& key) { return Read(kUserCodeIni, u"P1", key); }
};

// LoadFirstUseValues loads only when all three hold: the ini exists, VdlxInstDone is 0 and
// DispLang is present. Each case below removes exactly one of these conditions, and only the last
// case meets all three.
TEST_F(FirstUse, WaitingValuesAreLoadedOnlyWhenMarkedAndComplete) {
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    struct Case {
        const char* what;
        std::string file;
        bool loaded;
    };
    // The cases share one context. Each run of the loop deletes the ini first, so no case sees
    // keys left by an earlier one.
    const Case cases[] = {
        {"no user-code ini", "", false},
        {"VdlxInstDone absent", "[P1]\r\nDispLang=3\r\n", false},
        {"VdlxInstDone 0, DispLang absent", "[P1]\r\nVdlxInstDone=0\r\nDefPaper=1\r\n", false},
        {"VdlxInstDone 1", "[P1]\r\nVdlxInstDone=1\r\nDispLang=3\r\n", false},
        {"VdlxInstDone 0 with DispLang",
         "[P1]\r\nVdlxInstDone=0\r\nDispLang=3\r\nDefPaper=1\r\nDefUnit=1\r\nUserCode=1\r\nUserCodeFIX=1\r\n"
         "UserCodeString=12345678\r\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(P(kUserCodeIni));
        // An empty file text means nothing is written, which gives the "no user-code ini" case.
        if (!c.file.empty()) WriteHostFile(Host(kUserCodeIni), c.file);
        EXPECT_EQ(ui::LoadFirstUseValues(ctx), c.loaded);
        if (c.loaded) {
            // The loaded values land in the installation state of the context, not in the
            // settings. Each field mirrors one key of the last case's ini.
            const ui::FirstUseValues& v = ui::InstallationStateOf(ctx)->firstUse;
            EXPECT_EQ(v.language, 3);
            EXPECT_EQ(v.paper, 1);
            EXPECT_EQ(v.unit, 1);
            EXPECT_EQ(v.userCodeInUse, 1);
            EXPECT_EQ(v.userCodeFixed, 1);
            EXPECT_EQ(WString(reinterpret_cast<const char16_t*>(v.userCode)), u"12345678");
            EXPECT_EQ(Key(u"VdlxInstDone"), u"1");  // applied, never loaded twice
            EXPECT_FALSE(ui::LoadFirstUseValues(ctx));
        }
    }
}

// Each row maps a country code to paper, unit and country group. For example, "49" gives 9, 0, 0
// and "1" gives 1, 1, 1. The context is fetched again after each VxConfigSet so it sees the new
// country.
TEST_F(FirstUse, RegionalValuesFollowTheCountryCode) {
    struct Case {
        const char* country;
        uint16_t paper, unit, group;
    };
    const Case cases[] = {{"49", 9, 0, 0}, {"1", 1, 1, 1}, {"55", 1, 1, 5}, {"20", 1, 1, 2}, {"33", 9, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        ASSERT_TRUE(VxConfigSet("country", c.country));
        core::PrinterContext* ctx = Context(printer_);
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(ui::ComputeRegionalFirstUseValues(ctx), 1);
        const ui::FirstUseValues& v = ui::InstallationStateOf(ctx)->firstUse;
        EXPECT_EQ(v.paper, c.paper);
        EXPECT_EQ(v.unit, c.unit);
        EXPECT_EQ(v.countryGroup, c.group);
    }
}

// With VdlxInstDone absent, the waiting DispLang=7 is not applied. ApplyFirstUseValues writes the
// regional values of country "1" instead: DefUnit 1 in the ini, and 1 for rdmDspUnit and
// rdmLocaleID in the settings.
TEST_F(FirstUse, NothingWaitingWritesTheRegionalValues) {
    ASSERT_TRUE(VxConfigSet("country", "1"));
    WriteHostFile(Host(kUserCodeIni), "[P1]\r\nDispLang=7\r\n");  // VdlxInstDone absent
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    ui::ApplyFirstUseValues(ctx);
    EXPECT_EQ(Key(u"DefUnit"), u"1");
    // Only checks that the waiting value was replaced, not which language took its place.
    EXPECT_NE(Key(u"DispLang"), u"7");
    EXPECT_EQ(Key(u"VdlxInstDone"), u"<absent>");
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmDspUnit), 1u);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmLocaleID), 1u);
    // Both language settings are expected to hold the same value after the regional values are
    // applied.
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmLanguageID), core::GetSettingValue(ctx, sid::rdmDspLanguageID));
}

TEST_F(FirstUse, UserCodeEntriesAndTheUsersOwnRecentCode) {
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    core::SetSettingValue(ctx, sid::rdmLogCodeUse, 1);
    core::SetSettingText(ctx, core::FindContextSetting(ctx, sid::rdmLogCode), u"4711");
    EXPECT_TRUE(ui::WriteUserCodeEntries(ctx, 1));
    EXPECT_EQ(Key(u"UserCode"), u"1");
    EXPECT_EQ(Key(u"UserCodeFIX"), u"1");
    EXPECT_EQ(Key(u"UserCodeString"), u"4711");
    // The recent code is the user's: not in the machine-wide file.
    EXPECT_EQ(Read(kUserCodeIni, u"KAVRO UserCode", u"MRUUserCode"), u"<absent>");
    EXPECT_EQ(Read(u"C:\\Users\\user\\_vdlx\\Tolvar.ini", u"KAVRO UserCode", u"MRUUserCode"), u"4711");

    EXPECT_TRUE(ui::WriteUserCodeEntries(ctx, 2));
    EXPECT_EQ(Key(u"UserCode"), u"0");
    EXPECT_EQ(Key(u"UserCodeString"), u"4711");  // mode 2 resets the flags only

    // With the code switched off, mode 0 returns false and leaves UserCodeString empty rather than
    // removed: it reads "", not "<absent>".
    core::SetSettingValue(ctx, sid::rdmLogCodeUse, 0);
    EXPECT_FALSE(ui::WriteUserCodeEntries(ctx, 0));
    EXPECT_EQ(Key(u"UserCodeString"), u"");
}

// The driver ini's language section holds DrvDefJobMergePath2k, yet the data ini key checked later
// is DrvDefJobMergePath. WriteDefaultKeys pairs the two names, as the value C:\merge shows after
// mode 0.
TEST_F(FirstUse, DefaultKeysOfTheDataIni) {
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    const WString dataIni = reinterpret_cast<const char16_t*>(core::GetDataIniPath(ctx));
    const WString driverIni = reinterpret_cast<const char16_t*>(core::GetDriverIniPath(ctx));
    const WCHAR* language = core::GetLanguageListSection(ctx);
    ASSERT_NE(language, nullptr);
    const WString section = reinterpret_cast<const char16_t*>(language);
    core::IniWriteString(P(section), u"DrvDefJobMergePath2k", u"C:\\merge", P(driverIni));
    core::IniWriteString(P(section), u"MergeKey", u"3", P(driverIni));
    core::IniWriteString(u"P1", u"DrvDefJobMergePath", u"C:\\mine", P(dataIni));
    core::IniWriteString(u"P1", u"MergeKey", u"9", P(dataIni));
    core::IniWriteString(u"P1", u"DrvDefPreviewPath", u"C:\\preview", P(dataIni));

    // Mode 2: keys with a driver default keep their value, the others are emptied.
    ASSERT_EQ(ui::WriteDefaultKeys(ctx, 2, nullptr), 1);
    EXPECT_EQ(Read(dataIni, u"P1", u"DrvDefJobMergePath"), u"C:\\mine");
    EXPECT_EQ(Read(dataIni, u"P1", u"MergeKey"), u"9");
    EXPECT_EQ(Read(dataIni, u"P1", u"DrvDefPreviewPath"), u"");
    // Mode 2 also writes PresetRefresh=1, while mode 0 below leaves it at 0.
    EXPECT_EQ(Read(dataIni, u"P1", u"PresetRefresh"), u"1");
    // Mode 0: every driver default written.
    ASSERT_EQ(ui::WriteDefaultKeys(ctx, 0, nullptr), 1);
    EXPECT_EQ(Read(dataIni, u"P1", u"DrvDefJobMergePath"), u"C:\\merge");
    EXPECT_EQ(Read(dataIni, u"P1", u"MergeKey"), u"3");
    EXPECT_EQ(Read(dataIni, u"P1", u"PresetRefresh"), u"0");  // no printer data "PresetRefresh"
    // Mode 3 sets both files, mode 4 removes the batch one, mode 1 needs a value.
    ASSERT_EQ(ui::WriteDefaultKeys(ctx, 3, u"C:\\x.rsb"), 1);
    EXPECT_EQ(Read(dataIni, u"P1", u"DefaultRst"), u"C:\\x.rsb");
    EXPECT_EQ(Read(dataIni, u"P1", u"BatchInstRst"), u"C:\\x.rsb");
    ASSERT_EQ(ui::WriteDefaultKeys(ctx, 4, nullptr), 1);
    EXPECT_EQ(Read(dataIni, u"P1", u"BatchInstRst"), u"<absent>");
    EXPECT_EQ(Read(dataIni, u"P1", u"DefaultRst"), u"C:\\x.rsb");
    // Mode 1 with a null value returns 0. The unknown mode 9 still returns 1.
    EXPECT_EQ(ui::WriteDefaultKeys(ctx, 1, nullptr), 0);
    EXPECT_EQ(ui::WriteDefaultKeys(ctx, 9, nullptr), 1);
}

// CompletePath leaves an absolute path as it is. It puts kDriverDir in front of a bare name when
// the buffer is large enough, and leaves the name unchanged when it is not: "a.rsb" with room for
// only 10 characters stays "a.rsb".
TEST_F(FirstUse, PathHelpers) {
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    WCHAR path[MAX_PATH] = u"C:\\x";
    EXPECT_EQ(WString(reinterpret_cast<const char16_t*>(ui::CompletePath(path, MAX_PATH, ctx))), u"C:\\x");
    WCHAR bare[MAX_PATH] = u"a.rsb";
    EXPECT_EQ(WString(reinterpret_cast<const char16_t*>(ui::CompletePath(bare, MAX_PATH, ctx))),
              kDriverDir + u"a.rsb");
    WCHAR small[10] = u"a.rsb";
    EXPECT_EQ(WString(reinterpret_cast<const char16_t*>(ui::CompletePath(small, 10, ctx))), u"a.rsb");

    WCHAR buffer[MAX_PATH] = {};
    // The result is the user's _vdlx folder joined with the given name. Into 8 characters the
    // 25-character path cannot fit, so the buffer comes back empty and its earlier "kept" is lost.
    ui::BuildUserDataPathOfPrinter(buffer, MAX_PATH, u"ZMP", printer_);
    EXPECT_EQ(WString(reinterpret_cast<const char16_t*>(buffer)), u"C:\\Users\\user\\_vdlx\\ZMP");
    WCHAR tiny[8] = u"kept";
    ui::BuildUserDataPathOfPrinter(tiny, 8, u"ZMP", printer_);
    EXPECT_EQ(WString(reinterpret_cast<const char16_t*>(tiny)), u"");
    // The user folder must exist before WriteDefaultWorkFolders writes Marlit.ini into it. The
    // preview path written there is the PREVIEW folder under it.
    ASSERT_TRUE(ui::EnsureDirectory(u"C:\\Users\\user\\_vdlx"));
    EXPECT_EQ(ui::WriteDefaultWorkFolders(printer_), 1);
    WCHAR value[MAX_PATH] = {};
    core::IniReadString(u"P1", u"DrvDefPreviewPath", u"", value, MAX_PATH, u"C:\\Users\\user\\_vdlx\\Marlit.ini");
    EXPECT_EQ(WString(reinterpret_cast<const char16_t*>(value)), u"C:\\Users\\user\\_vdlx\\PREVIEW");
}

}  // namespace
