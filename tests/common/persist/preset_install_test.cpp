// Installation and refresh of the delivered presets: the first-use install of
// the files a default-settings file lists, the 16-entry limit, the refresh that
// drops, keeps and adds by its rules, the 8-character file-name match, the
// deletion of default files confined to the driver and data directories, and
// the keys of the data initialisation file.
#include "common/persist/preset_install.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/context/ini.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/persist/section_transfer.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "tests/common/persist/persist_support.h"

namespace {

using namespace core;
using WString = std::u16string;

constexpr const char16_t* kDefaults = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Default.rst";

class PresetInstall : public persisttest::PersistTest {
protected:
    void SetUp() override {
        PersistTest::SetUp();
        persisttest::MakeFoldersFor(Ini());
        persisttest::MakeFoldersFor(kDefaults);
        WCHAR dir[MAX_PATH + 1] = {};
        ASSERT_GT(GetDataDir(dir, MAX_PATH, ctx_), 0u);
        dataDir_ = dir;
        lang_ = GetContextLanguageSection(ctx_);
    }
    const WCHAR* Ini() { return GetDataIniPath(ctx_); }
    WString Key(const WCHAR* section, const WString& key, const WCHAR* file) {
        WCHAR buffer[600] = {};
        GetPrivateProfileStringW(section, key.c_str(), u"<none>", buffer, 600, file);
        return buffer;
    }
    void PutKey(const WString& section, const WString& key, const WString& value, const WCHAR* file) {
        persisttest::MakeFoldersFor(file);
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file));
    }
    // A delivered preset file: its language section carries a version, a
    // name, a comment and one preset setting.
    void MakePresetFile(const WString& path, const WString& name) {
        PutKey(lang_, u"RstVersion", u"332", path.c_str());
        PutKey(lang_, u"setname", name, path.c_str());
        PutKey(lang_, u"setcomment", name + u" comment", path.c_str());
    }
    // The default-settings file lists these files for the context's language.
    void ListDefaults(const std::vector<WString>& files) {
        PutKey(GetPrinterSection(ctx_), u"DefaultRst", kDefaults, Ini());
        PutKey(lang_, u"NumDeficonfiles", std::u16string(1, char16_t(u'0' + files.size())), kDefaults);
        for (size_t i = 0; i < files.size(); ++i)
            PutKey(lang_, u"Deficonfiles" + std::u16string(1, char16_t(u'1' + i)), files[i], kDefaults);
    }
    WString Companion(const WString& name) { return dataDir_ + u"\\" + name + u".rsr"; }
    std::vector<WString> ListedPaths() {
        std::vector<WString> paths;
        for (int n = 0; n < GetPresetCount(ctx_); ++n) {
            WCHAR path[260] = {};
            ReadPresetEntry(ctx_, n, 0, path, 260);
            paths.emplace_back(path);
        }
        return paths;
    }
    WString Listed(int n, int kind) {
        WCHAR text[600] = {};
        ReadPresetEntry(ctx_, n, kind, text, 600);
        return text;
    }
    void FillList(int count) {
        for (int i = 0; i < count; ++i) {
            const WString p = u"C:\\mine\\own" + std::u16string(1, char16_t(u'a' + i)) + u".rst";
            ASSERT_EQ(AddPreset(ctx_, p.c_str(), u"own", u""), 1);
        }
    }
    WString dataDir_, lang_;
};

TEST_F(PresetInstall, FirstUseInstallsTheListedFilesAsCompanions) {
    MakePresetFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Fine.rsd", u"Fine");
    MakePresetFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Draft.rsd", u"");
    ListDefaults({u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Fine.rsd", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Draft.rsd"});
    WCHAR defaults[kPresetPathChars] = {};
    ASSERT_EQ(GetDefaultRst(defaults, ctx_), 1);
    EXPECT_EQ(WString(defaults), kDefaults);

    ASSERT_EQ(InstallDefaultPresets(kDefaults, lang_.c_str(), kInstallFirstUseFlags, ctx_, 0, nullptr), 1);
    ASSERT_EQ(ListedPaths(), (std::vector<WString>{Companion(u"Fine"), Companion(u"Draft")}));
    EXPECT_EQ(Listed(0, 1), u"Fine");
    EXPECT_EQ(Listed(0, 2), u"Fine comment");
    EXPECT_EQ(Listed(1, 1), u"NoName");  // a file without a name
    // The companions are the printer's copies: the printer section with a version.
    EXPECT_EQ(Key(GetPrinterName(ctx_), u"RstVersion", Companion(u"Fine").c_str()), u"332");
    EXPECT_EQ(Key(lang_.c_str(), u"DrvInstPresetDone", kDefaults), u"1");
}

TEST_F(PresetInstall, InstallationStopsAtSixteenEntries) {
    FillList(15);
    for (const char16_t* n : {u"One", u"Two", u"Three"}) MakePresetFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\" + WString(n) + u".rsd", n);
    ListDefaults({u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\One.rsd", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Two.rsd", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Three.rsd"});
    ASSERT_EQ(InstallDefaultPresets(kDefaults, lang_.c_str(), 0x141, ctx_, 0, nullptr), 1);
    ASSERT_EQ(GetPresetCount(ctx_), 16);
    EXPECT_EQ(ListedPaths()[15], Companion(u"One"));
    EXPECT_EQ(ListedPaths()[0], u"C:\\mine\\owna.rst");  // the list was not emptied
}

TEST_F(PresetInstall, AddingWithoutTheTestsEmptiesTheListFirst) {
    FillList(2);
    MakePresetFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\One.rsd", u"One");
    PutKey(u"disable", GetDriverName(ctx_), u"1", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Two.rsd");
    MakePresetFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Two.rsd", u"Two");
    ListDefaults({u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\One.rsd", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Two.rsd"});
    // Without the applicability tests only the driver's "disable" key counts.
    ASSERT_EQ(InstallDefaultPresets(kDefaults, lang_.c_str(), kInstallAddToList, ctx_, 0, nullptr), 1);
    EXPECT_EQ(ListedPaths(), (std::vector<WString>{Companion(u"One")}));
    // The list is emptied before the listed files are read, also when none is
    // listed; with the installation's tests on it is kept.
    PutKey(lang_, u"NumDeficonfiles", u"0", kDefaults);
    FillList(1);
    EXPECT_EQ(InstallDefaultPresets(kDefaults, lang_.c_str(), kInstallAddToList, ctx_, 0, nullptr), 1);
    EXPECT_EQ(GetPresetCount(ctx_), 0);
    FillList(1);
    EXPECT_EQ(InstallDefaultPresets(kDefaults, lang_.c_str(), kInstallFirstUseFlags, ctx_, 0, nullptr), 1);
    EXPECT_EQ(GetPresetCount(ctx_), 1);
}

TEST_F(PresetInstall, AnUnusableListedFileIsSkippedByTheInstallation) {
    MakePresetFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Good.rsd", u"Good");
    ListDefaults({u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\LongExtension.rsdx", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Good.rsd"});
    PutKey(lang_, u"NumDeficonfiles", u"3", kDefaults);  // the third is missing
    ASSERT_EQ(InstallDefaultPresets(kDefaults, lang_.c_str(), 0x141, ctx_, 0, nullptr), 1);
    EXPECT_EQ(ListedPaths(), (std::vector<WString>{Companion(u"Good")}));
}

TEST_F(PresetInstall, RefreshDropsKeepsAndAddsByItsRules) {
    // a.rsr was installed from a.rsd, which now turns the watermark on (a
    // refresh builds the listed companions from their delivered files first),
    // and the tint-block function refuses it. b.rsr has no delivered file, the
    // entry without extension is never tested, and own.rst applies.
    for (const char16_t* n : {u"a", u"c", u"d"}) MakePresetFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\" + WString(n) + u".rsd", n);
    ListDefaults({u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\c.rsd", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\a.rsd", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\d.rsd"});
    PutKey(lang_, u"rdmFuncSelectWaterMark", u"1", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\a.rsd");
    PutKey(GetPrinterName(ctx_), u"rdmFuncSelectWaterMark", u"1", Companion(u"a").c_str());
    PutKey(GetPrinterName(ctx_), u"rdmFuncSelectWaterMark", u"1", Companion(u"b").c_str());
    const WString own = dataDir_ + u"\\own.rst";
    ASSERT_EQ(TransferSettingsSection(printer_, own.c_str(), kSettingsWrite | kSettingsPreset, ctx_), 1);
    ASSERT_EQ(AddPreset(ctx_, Companion(u"a").c_str(), u"A", u"first"), 1);
    ASSERT_EQ(AddPreset(ctx_, Companion(u"b").c_str(), u"B", u"second"), 1);
    ASSERT_EQ(AddPreset(ctx_, u"C:\\any\\noext", u"N", u""), 1);
    ASSERT_EQ(AddPreset(ctx_, own.c_str(), u"Own", u"mine"), 1);
    Set(sid::rdmFunc2SelectTintBlockUI, 1);

    ASSERT_EQ(RefreshPresetList(ctx_), 1);
    // c.rsd, the first delivered file, is never added by a refresh; d.rsd is.
    EXPECT_EQ(ListedPaths(), (std::vector<WString>{Companion(u"b"), u"C:\\any\\noext", own, Companion(u"d")}));
    EXPECT_EQ(Listed(0, 1), u"B");
    EXPECT_EQ(Listed(0, 2), u"second");
    EXPECT_EQ(Listed(3, 1), u"d");
    // The added companion was built from its delivered file.
    EXPECT_EQ(Key(GetPrinterName(ctx_), u"RstVersion", Companion(u"d").c_str()), u"332");
    // A second refresh finds d listed and adds nothing.
    ASSERT_EQ(RefreshPresetList(ctx_), 1);
    EXPECT_EQ(GetPresetCount(ctx_), 4);
}

int g_confirmAsked = 0;
bool g_confirmAnswer = false;
bool Confirm(PrinterContext*) {
    ++g_confirmAsked;
    return g_confirmAnswer;
}

TEST_F(PresetInstall, RefreshAsksBeforeDroppingAndARefusalKeepsTheList) {
    // a.rsr is delivered and turns the watermark on, which the tint-block
    // function refuses: it would leave the list.
    for (const char16_t* n : {u"a", u"d"}) MakePresetFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\" + WString(n) + u".rsd", n);
    ListDefaults({u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\a.rsd", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\d.rsd"});
    // The delivered file carries it: a refresh builds the listed companions
    // from their delivered files first.
    PutKey(lang_, u"rdmFuncSelectWaterMark", u"1", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\a.rsd");
    PutKey(GetPrinterName(ctx_), u"rdmFuncSelectWaterMark", u"1", Companion(u"a").c_str());
    ASSERT_EQ(AddPreset(ctx_, Companion(u"a").c_str(), u"A", u"first"), 1);
    ASSERT_EQ(AddPreset(ctx_, u"C:\\any\\noext", u"N", u""), 1);
    Set(sid::rdmFunc2SelectTintBlockUI, 1);
    const std::vector<WString> before{Companion(u"a"), u"C:\\any\\noext"};

    g_confirmAsked = 0;
    g_confirmAnswer = false;
    EXPECT_EQ(RefreshPresetList(ctx_, Confirm), 0);
    EXPECT_EQ(g_confirmAsked, 1);
    EXPECT_EQ(ListedPaths(), before);  // d.rsd not added either

    g_confirmAnswer = true;
    EXPECT_EQ(RefreshPresetList(ctx_, Confirm), 1);
    EXPECT_EQ(g_confirmAsked, 2);
    EXPECT_EQ(ListedPaths(), (std::vector<WString>{u"C:\\any\\noext", Companion(u"d")}));
    // Nothing leaves the list now: no question.
    EXPECT_EQ(RefreshPresetList(ctx_, Confirm), 1);
    EXPECT_EQ(g_confirmAsked, 2);
}

TEST_F(PresetInstall, RefreshGivesUpBeforeChangingAnything) {
    ASSERT_EQ(AddPreset(ctx_, Companion(u"x").c_str(), u"X", u""), 1);
    // No "DefaultRst".
    EXPECT_EQ(RefreshPresetList(ctx_), 0);
    // No "NumDeficonfiles" in the language section.
    PutKey(GetPrinterSection(ctx_), u"DefaultRst", kDefaults, Ini());
    PutKey(u"other", u"NumDeficonfiles", u"1", kDefaults);
    EXPECT_EQ(RefreshPresetList(ctx_), 0);
    // One listed name that cannot be used.
    ListDefaults({u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\a.rsd", u""});
    EXPECT_EQ(RefreshPresetList(ctx_), 0);
    EXPECT_EQ(ListedPaths(), (std::vector<WString>{Companion(u"x")}));
    // None listed: the list stays as the refresh rewrote it.
    PutKey(lang_, u"NumDeficonfiles", u"0", kDefaults);
    EXPECT_EQ(RefreshPresetList(ctx_), 1);
    EXPECT_EQ(ListedPaths(), (std::vector<WString>{Companion(u"x")}));
    EXPECT_EQ(Listed(0, 1), u"X");
}

TEST_F(PresetInstall, ListedMatchesTheFirstEightCharactersOfTheFileName) {
    std::vector<PresetEntry> entries(2);
    lstrcpynW(entries[0].storedPath, u"C:\\d\\Quality1A.rsr", kPresetPathChars);
    lstrcpynW(entries[0].name, u"Quality one for the glossy paper of the office", kPresetTextChars);
    lstrcpynW(entries[1].storedPath, u"C:\\d\\short.rsr", kPresetPathChars);
    lstrcpynW(entries[1].name, u"Short", kPresetTextChars);
    struct Case {
        const char16_t* companion;
        const char16_t* name;
        int listed, index;
    } cases[] = {
        {u"C:\\x\\QUALITY1B.rsr", u"other", 1, 0},  // the same first 8 characters
        {u"C:\\x\\Qualit.rsr", u"other", 0, -1},
        {u"C:\\x\\short.rsr", u"other", 1, 1},
        {u"C:\\x\\short.rsd", u"other", 1, 1},  // "short.rs"
        {u"C:\\x\\Quality2.rsr", u"other", 0, -1},
        {u"C:\\x\\other.rsr", u"other", 0, -1},
        // The module matches names too: the part after the last backslash,
        // over its first 36 characters.
        {u"C:\\x\\other.rsr", u"dir\\SHORT", 1, 1},
        {u"C:\\x\\other.rsr", u"Quality one for the glossy paper of the kitchen", 1, 0},
        {u"C:\\x\\other.rsr", u"Quality one for the glossy", 0, -1},
        {u"C:\\x\\other.rsr", nullptr, 0, -1},
    };
    ASSERT_EQ(IsFeatureEnabled(kSwitchMatchPresetNames), 1);
    for (const Case& c : cases) {
        int index = -1;
        EXPECT_EQ(IsPresetListed(c.companion, c.name, 2, entries.data(), &index), c.listed) << (&c - cases);
        EXPECT_EQ(index, c.index) << (&c - cases);
    }
    EXPECT_EQ(IsPresetListed(u"C:\\x\\QUALITY2.rsr", nullptr, 0, entries.data(), nullptr), 0);
}

TEST_F(PresetInstall, DeletesOnlyDefaultFilesOfTheDriverOrDataDirectory) {
    const WString driverFile = WString(GetDriverDirectory(ctx_)) + u"Drv.rsd";
    const WString dataFile = dataDir_ + u"\\Data.rsd";
    const WString elsewhere = u"C:\\install\\Keep.rsd";
    for (const WString& f : {driverFile, dataFile, elsewhere}) MakePresetFile(f, u"n");
    ListDefaults({u"Drv.rsd", dataFile, elsewhere});  // a bare name lies in the driver directory
    ASSERT_EQ(InstallDefaultPresets(kDefaults, lang_.c_str(), kInstallDeleteFiles, ctx_, 0, nullptr), 1);
    EXPECT_EQ(CheckFileExists(driverFile.c_str()), 0);
    EXPECT_EQ(CheckFileExists(dataFile.c_str()), 0);
    EXPECT_EQ(CheckFileExists(elsewhere.c_str()), 1);
    // A path that climbs out of the driver directory is not deleted either.
    MakePresetFile(elsewhere, u"n");
    ListDefaults({WString(GetDriverDirectory(ctx_)) + u"..\\..\\..\\..\\..\\..\\..\\install\\Keep.rsd"});
    ASSERT_EQ(InstallDefaultPresets(kDefaults, lang_.c_str(), kInstallDeleteFiles, ctx_, 0, nullptr), 1);
    EXPECT_EQ(CheckFileExists(elsewhere.c_str()), 1);
}

TEST_F(PresetInstall, SyncBuildsTheCompanionOnceUnlessToldToRebuild) {
    const WString driverFile = WString(GetDriverDirectory(ctx_)) + u"Drv.rsd";
    MakePresetFile(driverFile, u"Drv");
    ListDefaults({u"Drv.rsd"});
    // The default file is the driver directory's own: up to date.
    ASSERT_EQ(InstallDefaultPresets(kDefaults, lang_.c_str(), kInstallSyncFromDriver | kInstallFirstUse, ctx_, 0, nullptr),
              1);
    const WString companion = Companion(u"Drv");
    EXPECT_EQ(Key(GetPrinterName(ctx_), u"RstVersion", companion.c_str()), u"332");
    EXPECT_EQ(Key(lang_.c_str(), u"DrvInstPresetDone", kDefaults), u"1");
    // An existing companion is rebuilt, unless kept.
    PutKey(GetPrinterName(ctx_), u"Mine", u"1", companion.c_str());
    ASSERT_EQ(InstallDefaultPresets(kDefaults, lang_.c_str(), kInstallSyncFromDriver | kInstallKeepCompanion, ctx_, 0,
                                    nullptr),
              1);
    EXPECT_EQ(Key(GetPrinterName(ctx_), u"Mine", companion.c_str()), u"1");
    ASSERT_EQ(InstallDefaultPresets(kDefaults, lang_.c_str(), kInstallSyncFromDriver, ctx_, 0, nullptr), 1);
    EXPECT_EQ(Key(GetPrinterName(ctx_), u"Mine", companion.c_str()), u"<none>");
}

TEST_F(PresetInstall, BatchInstallFileAndIniNumbers) {
    EXPECT_EQ(HasBatchInstRst(ctx_), 0);
    const WString direct = dataDir_ + u"\\" + FileNamePart(Ini());
    PutKey(GetPrinterName(ctx_), u"BatchInstRst", u"C:\\batch\\b.rsb", direct.c_str());
    EXPECT_EQ(HasBatchInstRst(ctx_), 1);
    PutKey(GetPrinterName(ctx_), u"BatchInstRst", u"", direct.c_str());
    EXPECT_EQ(HasBatchInstRst(ctx_), 0);

    ASSERT_TRUE(IniWriteInt(kDefaults, u"s", -42, u"k"));
    EXPECT_EQ(Key(u"s", u"k", kDefaults), u"-42");
    WCHAR name[kPresetPathChars], comment[kPresetPathChars];
    EXPECT_EQ(ReadPresetNames(kDefaults, u"s", name, comment), 1);
    EXPECT_EQ(WString(name), u"");
    EXPECT_EQ(ReadPresetNames(nullptr, u"s", name, comment), 0);
}

TEST_F(PresetInstall, ApplicabilityTestLeavesTheSettingsAsTheyWere) {
    const WString file = dataDir_ + u"\\p.rst";
    Set(sid::dmCopies, 7);
    ASSERT_EQ(TransferSettingsSection(printer_, file.c_str(), kSettingsWrite | kSettingsPreset, ctx_), 1);
    Set(sid::dmCopies, 2);
    SetLoadStatus(ctx_, 2);
    EXPECT_EQ(IsPresetFileApplicable(file.c_str(), ctx_), 1);
    EXPECT_EQ(Get(sid::dmCopies), 2u);
    EXPECT_EQ(GetLoadStatus(ctx_), 2u);
    EXPECT_EQ(IsPresetFileApplicable(nullptr, ctx_), 0);
}

}  // namespace

namespace {

// The files a list names are opened only inside the driver and data
// directories: a "DefaultRst" elsewhere is not used, a listed preset file
// elsewhere (or one that climbs out with "/" or "\") is skipped, and no
// companion is ever written outside the data directory.
TEST_F(PresetInstall, ListedFilesOutsideTheDriverAndDataDirectoriesAreNotUsed) {
    PutKey(GetPrinterSection(ctx_), u"DefaultRst", u"C:\\install\\Default.rst", Ini());
    WCHAR defaults[kPresetPathChars] = {u'#'};
    EXPECT_EQ(GetDefaultRst(defaults, ctx_), kDefaultRstOutside);
    EXPECT_EQ(defaults[0], 0);
    EXPECT_EQ(RefreshPresetList(ctx_), 0);

    const WString climb = WString(GetDriverDirectory(ctx_)) + u"x/../../../../../../../Users/Public/Evil.rsd";
    MakePresetFile(u"C:\\Users\\Public\\Evil.rsd", u"Evil");
    MakePresetFile(u"C:\\install\\Other.rsd", u"Other");
    MakePresetFile(WString(GetDriverDirectory(ctx_)) + u"Good.rsd", u"Good");
    ListDefaults({climb, u"C:\\install\\Other.rsd", u"Good.rsd"});
    ASSERT_EQ(GetDefaultRst(defaults, ctx_), 1);
    ASSERT_EQ(InstallDefaultPresets(kDefaults, lang_.c_str(), kInstallFirstUseFlags | kInstallDeleteFiles, ctx_, 0,
                                    nullptr),
              1);
    EXPECT_EQ(ListedPaths(), (std::vector<WString>{Companion(u"Good")}));
    EXPECT_EQ(CheckFileExists(u"C:\\Users\\Public\\Evil.rsd"), 1);
    EXPECT_EQ(CheckFileExists(u"C:\\Users\\Public\\Evil.rsr"), 0);
    EXPECT_EQ(CheckFileExists(u"C:\\install\\Other.rsd"), 1);
    EXPECT_EQ(CheckFileExists(Companion(u"Other").c_str()), 0);
}

// A preset entry that names a file elsewhere (the list is outside input) is
// never read as a preset; a refresh drops it rather than open it.
TEST_F(PresetInstall, APresetEntryOutsideIsNotLoaded) {
    PutKey(u"windows", u"rdmHFString", u"from win.ini", u"C:\\Windows\\win.ini");
    ASSERT_EQ(AddPreset(ctx_, u"C:\\Windows\\win.ini", u"Evil", u""), 1);
    EXPECT_EQ(LoadPresetByIndex(ctx_, 0), 0);
    EXPECT_EQ(GetLoadStatus(ctx_), uint32_t(kLoadStatusNotLoaded));
    MakePresetFile(WString(GetDriverDirectory(ctx_)) + u"Good.rsd", u"Good");
    ListDefaults({u"Good.rsd"});
    ASSERT_EQ(RefreshPresetList(ctx_), 1);
    EXPECT_EQ(ListedPaths(), std::vector<WString>{});
}

}  // namespace
