// Installation scenarios on the sample printer: the base-36 counter, the work
// directory, the exported files with their keys, the clean-up after a failed
// export, and the removal of a scenario that only ever reaches a work
// directory of the data directory's "vdlx" folder.
#include <gtest/gtest.h>

#include <string>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/install/install_files.h"
#include "ui64/install/scenario_export.h"

namespace {

using WString = std::u16string;

const WCHAR* P(const WString& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }
WString W(const WCHAR* s) { return s ? WString(reinterpret_cast<const char16_t*>(s)) : WString(); }
std::string N(const WString& s) { return std::string(s.begin(), s.end()); }
const WString kAbsent = u"<absent>";

// Only the date and time fields are set; the others, such as wDayOfWeek and wMilliseconds, stay 0,
// so the expected counters below can depend on the six given fields alone.
SYSTEMTIME LocalTime(int y, int mo, int d, int h, int mi, int s) {
    SYSTEMTIME t{};
    t.wYear = WORD(y);
    t.wMonth = WORD(mo);
    t.wDay = WORD(d);
    t.wHour = WORD(h);
    t.wMinute = WORD(mi);
    t.wSecond = WORD(s);
    return t;
}

// The buffer is zeroed and has room for the six counter digits the cases expect plus a terminator;
// W turns what FormatScenarioCounter wrote into a string for comparison.
WString Counter(const SYSTEMTIME& t) {
    WCHAR out[8] = {};
    ui::FormatScenarioCounter(t, out);
    return W(out);
}

// Neighbouring seconds check single steps: 35 s is the last one-digit value "Z", and 36 s = 1*36 +
// 0 carries to "10". The 2106 case shows the second count wraps at 2^32 instead of growing a
// seventh digit.
TEST(ScenarioCounter, SecondsOfTheThirtyOneDayCalendarInBase36) {
    struct Case {
        SYSTEMTIME time;
        const char16_t* counter;
    };
    // 1970-01-02: 86,400 s = 1*36^3 + 30*36^2 + 24*36 + 0.
    // 2026-12-15 01:02:03: ((56*372 + 11*31 + 14)*24 + 1)*3600 + 123
    //   = 1,800,111,723 = "U9V9JF".
    // 2106-01-01: 136*372*86,400 = 4,371,148,800, less 2^32 = 76,181,504.
    const Case cases[] = {
        {LocalTime(1970, 1, 1, 0, 0, 0), u"000000"},   {LocalTime(1970, 1, 1, 0, 0, 35), u"00000Z"},
        {LocalTime(1970, 1, 1, 0, 0, 36), u"000010"},  {LocalTime(1970, 1, 2, 0, 0, 0), u"001UO0"},
        {LocalTime(2026, 12, 15, 1, 2, 3), u"U9V9JF"}, {LocalTime(2026, 12, 15, 1, 2, 4), u"U9V9JG"},
        {LocalTime(2026, 12, 15, 1, 2, 35), u"U9V9KB"}, {LocalTime(2106, 1, 1, 0, 0, 0), u"19CU0W"},
    };
    for (const Case& c : cases) EXPECT_EQ(Counter(c.time), c.counter) << N(c.counter);
}

// Each name is incremented and then decremented in place, so every case checks both directions.
// "A9ZZZZ" carries through four Z digits and turns the 9 into A, giving "AA0000". "ZZZZZZ" wraps
// to "000000" at the same width, and decrementing that must give "ZZZZZZ" back.
TEST(ScenarioCounter, IncrementCarriesAndDecrementRestores) {
    struct Case {
        const char16_t* before;
        const char16_t* after;
    };
    const Case cases[] = {
        {u"000000", u"000001"}, {u"000009", u"00000A"}, {u"00000Z", u"000010"},
        {u"A9ZZZZ", u"AA0000"}, {u"ZZZZZZ", u"000000"}, {u"U9V9JF", u"U9V9JG"},
    };
    for (const Case& c : cases) {
        WString name = c.before;
        // Since C++17 data() gives writable characters; the increment works in place and keeps the
        // six-character length.
        ui::IncrementBase36Name(reinterpret_cast<WCHAR*>(name.data()));
        EXPECT_EQ(name, c.after) << N(c.before);
        ui::DecrementBase36Name(reinterpret_cast<WCHAR*>(name.data()));
        EXPECT_EQ(name, c.before) << N(c.before);
    }
}

// Only the extension of the last path component is swapped for ".lst": dots in folder names are
// ignored, a one-letter extension is replaced too, and a file name with no extension yields false
// and no list path.
TEST(ScenarioCounter, ListFileBesideTheChosenFile) {
    struct Case {
        const char16_t* chosen;
        const char16_t* list;  // null: none
    };
    const Case cases[] = {
        {u"C:\\Users\\x.rst", u"C:\\Users\\x.lst"},
        {u"C:\\a.b\\My.Settings.rst", u"C:\\a.b\\My.Settings.lst"},
        {u"C:\\Users\\x.r", u"C:\\Users\\x.lst"},
        {u"C:\\a.b\\noext", nullptr},
    };
    for (const Case& c : cases) {
        WCHAR out[MAX_PATH + 1];
        EXPECT_EQ(ui::ScenarioListFilePath(P(c.chosen), out, MAX_PATH + 1), c.list != nullptr) << N(c.chosen);
        if (c.list) {
            EXPECT_EQ(W(out), c.list);
        }
    }
}

// The sample printer with ten custom sizes and two stamps in its data ini,
// eleven presets and two quality entries, each with its settings file.
class Scenario : public ui64test::UiDataPrinter {
protected:
    void SetUp() override {
        ui64test::UiDataPrinter::SetUp();
        // Stops early when the base fixture skipped or failed, so none of the steps below runs on
        // a missing context.
        if (IsSkipped() || HasFatalFailure()) return;
        lang_ = W(core::GetContextLanguageSection(ctx_));
        dataIni_ = W(core::GetDataIniPath(ctx_));
        WCHAR dir[MAX_PATH + 1] = {};
        ASSERT_GT(core::GetDataDirOfContext(dir, MAX_PATH, ctx_), 0u);
        dataDir_ = W(dir);
        printerSection_ = W(core::GetPrinterSection(ctx_));
        WCHAR s[64];
        // Ten custom size sections, each with a width; the export test later reads index 9 back
        // from the main file.
        for (int i = 0; i < 10; ++i) {
            core::FormatFreeSizeSection(s, i, ctx_);
            Put(dataIni_, W(s), u"wdmFreeSizeWidth", u"2100");
        }
        // The stamp count is set before the stamp sections are written, and the export later
        // reports this count as "StampCount".
        ASSERT_EQ(core::SetStampCount(ctx_, 2), 1);
        for (int i = 0; i < 2; ++i) {
            core::FormatStampSection(s, i, ctx_);
            Put(dataIni_, W(s), u"wdmWmChar", i ? u"COPY" : u"DRAFT");
        }
        // Eleven presets, files "a" to "k", so the eleventh exported file needs the base-36 digit
        // "A" after 0 to 9.
        for (int i = 0; i < 11; ++i) {
            const WString file = dataDir_ + u"\\preset" + WString(1, char16_t(u'a' + i)) + u".rst";
            Put(file, printerSection_, u"rdmCopies", u"1");
            // Only preset K gets condition and disable sections, so the export test can check they
            // reach its exported file alone.
            if (i == 10) {
                Put(file, u"condition", u"c1", u"x");
                Put(file, u"disable", u"d1", u"y");
            }
            const WString name = u"Preset " + WString(1, char16_t(u'A' + i));
            ASSERT_EQ(core::AddPreset(ctx_, P(file), P(name), u"note"), 1) << i;
        }
        for (int i = 0; i < 2; ++i) {
            const WString file = dataDir_ + u"\\quality" + WString(1, char16_t(u'0' + i)) + u".rsq";
            Put(file, printerSection_, u"wdmQualityLevel", u"3");
            ASSERT_EQ(core::AppendQualityListEntry(ctx_, P(file), i ? u"Fine" : u"Draft"), 1);
        }
        // The file the user chose to save; its stem "Saved" names both the work directory and the
        // list file beside it.
        chosen_ = dataDir_ + u"\\Saved.rst";
    }
    // Any attributes count as existing, so this holds for directories as well as files.
    bool Exists(const WString& path) { return GetFileAttributesW(P(path)) != INVALID_FILE_ATTRIBUTES; }
    // A work directory made at 2026-12-15 01:02:03.
    WString MakeWork() {
        WCHAR main[MAX_PATH + 1] = {};
        // EXPECT rather than ASSERT: on failure the test goes on with whatever the buffer holds,
        // an empty string if nothing was written.
        EXPECT_TRUE(ui::CreateScenarioWorkDirectoryAt(P(chosen_), main, LocalTime(2026, 12, 15, 1, 2, 3), ctx_));
        return W(main);
    }
    WString lang_, dataIni_, dataDir_, printerSection_, chosen_;
};

TEST_F(Scenario, WorkDirectoryNamedByTimeAndChosenName) {
    const WString main = MakeWork();
    const WString work = dataDir_ + u"\\vdlx\\20261215010203Saved";
    // The main file's name is "Z", the six-digit counter of the creation time and the digit 1,
    // with the extension ".rsb"; the directory is the timestamp followed by the chosen file's
    // stem.
    EXPECT_EQ(main, work + u"\\ZU9V9JF1.rsb");
    EXPECT_TRUE(Exists(work));
    // A second later: the counter's last character one higher.
    WCHAR next[MAX_PATH + 1] = {};
    ASSERT_TRUE(ui::CreateScenarioWorkDirectoryAt(P(chosen_), next, LocalTime(2026, 12, 15, 1, 2, 4), ctx_));
    EXPECT_EQ(W(next), dataDir_ + u"\\vdlx\\20261215010204Saved\\ZU9V9JG1.rsb");
    // A long name is cut so that the main file's path fits.
    const WString longName = dataDir_ + u"\\" + WString(300, u'n') + u".rst";
    // A 300-character stem could not fit, so it is shortened until the main file's path is
    // MAX_PATH - 1 = 259 characters.
    ASSERT_TRUE(ui::CreateScenarioWorkDirectoryAt(P(longName), next, LocalTime(2026, 12, 15, 1, 2, 5), ctx_));
    EXPECT_EQ(W(next).size(), size_t(MAX_PATH - 1));
}

TEST_F(Scenario, ExportWritesEveryFileWithItsKeys) {
    const WString main = MakeWork();
    // The main file is saved before the export, so it already has the language section when the
    // lists are added to it.
    ASSERT_EQ(core::SaveSettingsFile(printer_, P(main), core::kSettingsSaveLanguage, ctx_), 1);
    ASSERT_EQ(ui::ExportScenario(P(chosen_), P(main), ctx_), 1);
    const WString work = dataDir_ + u"\\vdlx\\20261215010203Saved\\";
    // The scenario keys in the chosen file.
    EXPECT_EQ(Key(chosen_, u"ScenarioInstallData", u"DriverType"), u"VDLX");
    EXPECT_EQ(Key(chosen_, u"ScenarioInstallData", u"RstFileOSVersion"), u"1");
    EXPECT_NE(Key(chosen_, u"ScenarioInstallData", u"DrvInst"), kAbsent);
    // The main file's lists: the eleventh preset under digit "A", the
    // quality files under the next counter.
    EXPECT_EQ(Key(main, lang_, u"NumDeficonfiles"), u"11");
    // Preset files share the counter U9V9JF and take the digits 0 to A in order; the main file
    // refers to them through the "%sysdir%" prefix.
    EXPECT_EQ(Key(main, lang_, u"Deficonfiles1"), u"%sysdir%ZU9V9JF0.rsd");
    EXPECT_EQ(Key(main, lang_, u"Deficonfiles11"), u"%sysdir%ZU9V9JFA.rsd");
    EXPECT_EQ(Key(main, lang_, u"NumDefqualityfiles"), u"2");
    EXPECT_EQ(Key(main, lang_, u"Defqualityfiles2"), u"%sysdir%ZU9V9JG1.rsq");
    EXPECT_EQ(Key(main, lang_, u"FreeSizeCount"), u"10");
    EXPECT_EQ(Key(main, lang_, u"StampCount"), u"2");
    EXPECT_NE(Key(main, lang_, u"RstVersion"), kAbsent);
    WCHAR s[64];
    core::FormatStampSection(s, 1, ctx_);
    EXPECT_EQ(Key(main, W(s), u"wdmWmChar"), u"COPY");
    core::FormatFreeSizeSection(s, 9, ctx_);
    EXPECT_EQ(Key(main, W(s), u"wdmFreeSizeWidth"), u"2100");
    EXPECT_EQ(Key(main, u"ScenarioInstallData", u"DefaultRstName"), chosen_);
    // Preset and quality files.
    const WString last = work + u"ZU9V9JFA.rsd";
    EXPECT_EQ(Key(last, lang_, u"rdmCopies"), u"1");
    EXPECT_EQ(Key(last, lang_, u"setname"), u"Preset K");
    EXPECT_EQ(Key(last, lang_, u"setcomment"), u"note");
    EXPECT_EQ(Key(last, u"condition", u"c1"), u"x");
    EXPECT_EQ(Key(last, u"disable", u"d1"), u"y");
    // The first preset had no condition section, so the export copies these sections only where a
    // source file has them.
    EXPECT_EQ(Key(work + u"ZU9V9JF0.rsd", u"condition", u"c1"), kAbsent);
    EXPECT_EQ(Key(last, u"ScenarioInstallData", u"DriverType"), u"VDLX");
    EXPECT_EQ(Key(work + u"ZU9V9JG0.rsq", lang_, u"qualityname"), u"Draft");
    EXPECT_EQ(Key(work + u"ZU9V9JG1.rsq", lang_, u"wdmQualityLevel"), u"3");
    // The list file beside the chosen file.
    const WString list = dataDir_ + u"\\Saved.lst";
    EXPECT_EQ(Key(list, u"ScenarioInstallData", u"KAVROVDLXDriverFileList"), u"1");
    EXPECT_EQ(Key(list, u"ScenarioInstallData", u"DefaultRst"), main);
    // The list file names the eleven preset files first, as OtherFiles1 to OtherFiles11, then the
    // two quality files as 12 and 13. With 13 files in all, OtherFiles14 must be absent.
    EXPECT_EQ(Key(list, u"ScenarioInstallData", u"OtherFiles1"), work + u"ZU9V9JF0.rsd");
    EXPECT_EQ(Key(list, u"ScenarioInstallData", u"OtherFiles11"), last);
    EXPECT_EQ(Key(list, u"ScenarioInstallData", u"OtherFiles13"), work + u"ZU9V9JG1.rsq");
    EXPECT_EQ(Key(list, u"ScenarioInstallData", u"OtherFiles14"), kAbsent);

    // Deleting the chosen file from the settings-file dialog removes its
    // scenario: the work directory and the list file.
    ASSERT_TRUE(Exists(chosen_));
    // One call removes the chosen file, the work directory and the list file together.
    ASSERT_EQ(ui::DeleteSettingsFileAndScenario(P(chosen_), ctx_), 1);
    EXPECT_FALSE(Exists(chosen_));
    EXPECT_FALSE(Exists(work));
    EXPECT_FALSE(Exists(list));
    // A file that is gone already deletes nothing.
    EXPECT_EQ(ui::DeleteSettingsFileAndScenario(P(chosen_), ctx_), 0);
}

// A delete that fails (the file is gone) leaves the scenario alone.
TEST_F(Scenario, AFailedDeleteLeavesTheScenario) {
    const WString main = MakeWork();
    ASSERT_EQ(ui::ExportScenario(P(chosen_), P(main), ctx_), 1);
    const WString list = dataDir_ + u"\\Saved.lst";
    ASSERT_TRUE(Exists(list));
    // The chosen file is removed first, so the delete below fails and must leave the work
    // directory and the list file in place.
    DeleteFileW(P(chosen_));
    EXPECT_EQ(ui::DeleteSettingsFileAndScenario(P(chosen_), ctx_), 0);
    EXPECT_TRUE(Exists(main));
    EXPECT_TRUE(Exists(list));
}

// The lock marks the listed files carry stay out of the exported ones while
// their groups are locked; the module's events take them out after the copy.
TEST_F(Scenario, ExportedFilesLoseTheLockMarksOfTheLockedGroups) {
    // A twelfth preset: its file takes index "B".
    const WString twelfth = dataDir_ + u"\\presetl.rst";
    Put(twelfth, printerSection_, u"rdmCopies", u"1");
    ASSERT_EQ(core::AddPreset(ctx_, P(twelfth), u"Preset L", u"note"), 1);
    // All twelve presets carry both a tray and a media lock mark, and both quality files carry a
    // resolution lock mark.
    for (int i = 0; i < 12; ++i) {
        const WString file = i == 11 ? twelfth : dataDir_ + u"\\preset" + WString(1, char16_t(u'a' + i)) + u".rst";
        Put(file, printerSection_, u"dmDefaultSourceLock", u"7");
        Put(file, printerSection_, u"rdmMediaTypeLock", u"3");
    }
    for (int i = 0; i < 2; ++i)
        Put(dataDir_ + u"\\quality" + WString(1, char16_t(u'0' + i)) + u".rsq", printerSection_,
            u"rdmDstResolutionBothLock", u"1");
    core::SetSettingValue(ctx_, 10419, 1);  // the tray and the resolution locked, the media not
    core::SetSettingValue(ctx_, 10425, 1);
    const WString main = MakeWork();
    ASSERT_EQ(core::SaveSettingsFile(printer_, P(main), core::kSettingsSaveLanguage, ctx_), 1);
    ASSERT_EQ(ui::ExportScenario(P(chosen_), P(main), ctx_), 1);
    const WString work = dataDir_ + u"\\vdlx\\20261215010203Saved\\";
    // Digits 0 to B cover the twelve preset files. The tray lock mark is dropped because its group
    // is locked, while the media lock mark stays.
    for (const char16_t index : std::u16string(u"0123456789AB")) {
        const WString file = work + u"ZU9V9JF" + WString(1, index) + u".rsd";
        EXPECT_EQ(Key(file, lang_, u"rdmCopies"), u"1") << N(file);
        EXPECT_EQ(Key(file, lang_, u"dmDefaultSourceLock"), kAbsent) << N(file);
        EXPECT_EQ(Key(file, lang_, u"rdmMediaTypeLock"), u"3") << N(file);
    }
    for (const char16_t index : std::u16string(u"01")) {
        const WString file = work + u"ZU9V9JG" + WString(1, index) + u".rsq";
        EXPECT_EQ(Key(file, lang_, u"wdmQualityLevel"), u"3") << N(file);
        EXPECT_EQ(Key(file, lang_, u"rdmDstResolutionBothLock"), kAbsent) << N(file);
    }
    // The listed files keep theirs.
    EXPECT_EQ(Key(twelfth, printerSection_, u"dmDefaultSourceLock"), u"7");
}

TEST_F(Scenario, AMissingCustomSizeFailsAndTheCleanUpLeavesNothing) {
    WCHAR s[64];
    core::FormatFreeSizeSection(s, 6, ctx_);
    // With a null key and value, WritePrivateProfileStringW removes the whole section, so custom
    // size 6 is missing when the export runs.
    WritePrivateProfileStringW(P(W(s)), nullptr, nullptr, P(dataIni_));
    const WString main = MakeWork();
    EXPECT_EQ(ui::ExportScenario(P(chosen_), P(main), ctx_), 0);
    // The clean-up after the failed export removes the half-filled work directory and the list
    // file.
    EXPECT_EQ(ui::DeleteScenarioFiles(P(main), ctx_), 1);
    EXPECT_FALSE(Exists(dataDir_ + u"\\vdlx\\20261215010203Saved"));
    EXPECT_FALSE(Exists(dataDir_ + u"\\Saved.lst"));
}

TEST_F(Scenario, AListFileNamingAnotherDirectoryDeletesNothing) {
    const WString victim = u"C:\\Keep";
    const WString data = dataDir_ + u"\\vdlx\\20261215010203Saved";
    ASSERT_TRUE(ui::EnsureDirectory(P(victim)));
    ASSERT_TRUE(ui::EnsureDirectory(P(dataDir_ + u"\\vdlx")));
    ASSERT_TRUE(ui::EnsureDirectory(P(data)));
    const WString list = dataDir_ + u"\\Saved.lst";
    const WString targets[] = {
        victim + u"\\ZU9V9JF1.rsb",                             // outside the data directory
        dataDir_ + u"\\ZU9V9JF1.rsb",                          // the data directory itself
        dataDir_ + u"\\vdlx\\ZU9V9JF1.rsb",                    // the scenario folder itself
        dataDir_ + u"\\vdlx\\Other\\ZU9V9JF1.rsb",             // not a time-named directory
        data + u"\\..\\..\\..\\Keep\\ZU9V9JF1.rsb",            // climbing out
        data + u"\\notes.txt",                                 // not a main file
    };
    // All the files and the list entry are written again in each round, so each target is tried
    // against the same starting state.
    for (const WString& target : targets) {
        Put(victim + u"\\ZU9V9JF1.rsb", u"s", u"k", u"v");
        Put(victim + u"\\mine.txt", u"s", u"k", u"v");
        Put(data + u"\\ZU9V9JF1.rsb", u"s", u"k", u"v");
        Put(dataDir_ + u"\\ZU9V9JF1.rsb", u"s", u"k", u"v");
        Put(list, u"ScenarioInstallData", u"DefaultRst", target);
        // DeleteScenario still reports 1 when the list file names a path it refuses, yet it
        // deletes nothing, not even the list file.
        EXPECT_EQ(ui::DeleteScenario(P(chosen_), ctx_), 1);
        EXPECT_TRUE(Exists(victim + u"\\mine.txt")) << N(target);
        EXPECT_TRUE(Exists(victim + u"\\ZU9V9JF1.rsb")) << N(target);
        EXPECT_TRUE(Exists(dataDir_ + u"\\ZU9V9JF1.rsb")) << N(target);
        EXPECT_TRUE(Exists(data + u"\\ZU9V9JF1.rsb")) << N(target);
        EXPECT_TRUE(Exists(list)) << N(target);
        // Given the rejected path directly, DeleteScenarioFiles returns 0.
        EXPECT_EQ(ui::DeleteScenarioFiles(P(target), ctx_), 0) << N(target);
    }
    // Without a list file nothing happens.
    DeleteFileW(P(list));
    // With no list file DeleteScenario also returns 1 and removes nothing; only a null chosen name
    // gives 0.
    EXPECT_EQ(ui::DeleteScenario(P(chosen_), ctx_), 1);
    EXPECT_TRUE(Exists(data + u"\\ZU9V9JF1.rsb"));
    EXPECT_EQ(ui::DeleteScenario(nullptr, ctx_), 0);
}

}  // namespace

namespace {

TEST_F(Scenario, SavingFromTheDialogExportsOrCleansUp) {
    // This call takes the current time, not a fixed one, so the main file's path is read back from
    // the list file and not predicted.
    ASSERT_EQ(ui::SaveScenarioForChosenFile(P(chosen_), ctx_), 1);
    const WString list = dataDir_ + u"\\Saved.lst";
    const WString main = Key(list, u"ScenarioInstallData", u"DefaultRst");
    // rfind with position 0 is a starts-with test: the main file must lie under the data
    // directory's "vdlx" folder.
    ASSERT_EQ(main.rfind(dataDir_ + u"\\vdlx\\", 0), 0u) << N(main);
    EXPECT_TRUE(Exists(main));
    EXPECT_NE(Key(main, lang_, u"RstVersion"), kAbsent);
    ASSERT_EQ(ui::DeleteScenario(P(chosen_), ctx_), 1);
    EXPECT_FALSE(Exists(main));
    EXPECT_FALSE(Exists(list));

    // A stamp section gone: the export fails and its work directory goes.
    WCHAR s[64];
    core::FormatStampSection(s, 1, ctx_);
    WritePrivateProfileStringW(P(W(s)), nullptr, nullptr, P(dataIni_));
    EXPECT_EQ(ui::SaveScenarioForChosenFile(P(chosen_), ctx_), 0);
    WIN32_FIND_DATAW found{};
    // The first scenario was already deleted, so any directory whose name starts with "2" here
    // would be the failed export's work directory left behind.
    HANDLE h = FindFirstFileW(P(dataDir_ + u"\\vdlx\\2*"), &found);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    // The handle is closed only when the search found something.
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
}

}  // namespace
