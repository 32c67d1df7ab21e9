// The user's custom sizes and stamps on the sample printer: the copy from the
// driver ini when the data ini is missing or of another version family, the
// default settings file's sizes merged while the driver ini keeps its time,
// and the repair of entries with a missing value.
#include <gtest/gtest.h>

#include <string>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/persist/section_transfer.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/install/install_files.h"
#include "ui64/install/user_list_migration.h"

namespace {

using WString = std::u16string;
namespace sid = core::sid;

const WCHAR* P(const WString& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }
WString W(const WCHAR* s) { return s ? WString(reinterpret_cast<const char16_t*>(s)) : WString(); }
const WString kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
const WString kAbsent = u"<absent>";
// ASCII text of a key or value for a failure message.
std::string N(const WString& s) { return std::string(s.begin(), s.end()); }

const char16_t* const kFreeSizeKeys[] = {u"wdmFreeSizeName", u"wdmFreeSizeWidth", u"wdmFreeSizeLength",
                                         u"wdmFreeSizeTray", u"wdmFreeSizeOrient"};

class UserLists : public ui64test::UiDataPrinter {
protected:
    void SetUp() override {
        ui64test::UiDataPrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        lang_ = W(core::GetLanguageListSection(ctx_));
        ASSERT_FALSE(lang_.empty());
        dataIni_ = W(core::GetDataIniPath(ctx_));
        driverIni_ = W(core::GetDriverIniPath(ctx_));
    }
    void Remove(const WString& file, const WString& section, const WString& key) {
        core::IniWriteString(P(section), P(key), nullptr, P(file));
    }
    WString FreeSize(int n) {
        WCHAR s[64];
        core::FormatFreeSizeSection(s, n, ctx_);
        return W(s);
    }
    WString Stamp(int n) {
        WCHAR s[64];
        core::FormatStampSection(s, n, ctx_);
        return W(s);
    }
    void PutFreeSize(const WString& file, int n, const WString& name, const WString& width) {
        Put(file, FreeSize(n), u"RstVersion", u"332");
        Put(file, FreeSize(n), u"wdmFreeSizeName", name);
        Put(file, FreeSize(n), u"wdmFreeSizeWidth", width);
        Put(file, FreeSize(n), u"wdmFreeSizeLength", u"2970");
        Put(file, FreeSize(n), u"wdmFreeSizeTray", u"1");
        Put(file, FreeSize(n), u"wdmFreeSizeOrient", u"1");
    }
    // A stamp written from the settings: kind, its text and picture names.
    void PutStamp(const WString& file, int n, int kind, const WString& text) {
        core::SetSettingValue(ctx_, sid::rdmWmKind, core::SettingWord(kind));
        ASSERT_TRUE(core::SetSettingText(ctx_, core::FindContextSetting(ctx_, sid::wdmWmChar), P(text)));
        ASSERT_TRUE(core::SetSettingText(ctx_, core::FindContextSetting(ctx_, sid::wdmWmCharName), P(text)));
        ASSERT_TRUE(core::SetSettingText(ctx_, core::FindContextSetting(ctx_, sid::wdmWmFontName), u"Arial"));
        ASSERT_TRUE(core::TransferSettingsSectionAs(printer_, P(file), core::kSettingsWrite | core::kSettingsStamp, ctx_,
                                                    P(Stamp(n))));
        // The sample model has no two-plane stamp setting; the list keeps
        // its key all the same.
        Put(file, Stamp(n), u"wdmWMPrinterStamp2PlanePrint", u"0");
    }
    WString lang_, dataIni_, driverIni_;
};

// The driver ini's two sizes, one stamp and the final keys.
class Migration : public UserLists {
protected:
    void SetUp() override {
        UserLists::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Put(driverIni_, lang_, u"FreeSizeCount", u"2");
        PutFreeSize(driverIni_, 0, u"", u"2100");
        PutFreeSize(driverIni_, 1, u"Card", u"850");
        Remove(driverIni_, FreeSize(1), u"RstVersion");
        Put(driverIni_, lang_, u"StampCount", u"1");
        PutStamp(driverIni_, 0, 1, u"DRAFT");
        Put(driverIni_, lang_, u"RstVersion", u"332");
        Put(driverIni_, lang_, u"bIsBIDISupportForVDLX", u"1");
        Remove(driverIni_, lang_, u"bIsBIDISupportForVDLXFont");
        Put(driverIni_, lang_, u"CmmDefault", u"4");
    }
};

TEST_F(Migration, AMissingDataIniTakesTheDriversLists) {
    DeleteFileW(P(dataIni_));
    ASSERT_EQ(ui::MigrateUserLists(P(dataIni_), P(driverIni_), ctx_), 1);
    EXPECT_EQ(Key(dataIni_, lang_, u"FreeSizeCount"), u"2");
    EXPECT_EQ(Key(dataIni_, FreeSize(0), u"RstVersion"), u"332");
    EXPECT_EQ(Key(dataIni_, FreeSize(0), u"wdmFreeSizeName"), u"");  // written though empty
    EXPECT_EQ(Key(dataIni_, FreeSize(0), u"wdmFreeSizeWidth"), u"2100");
    EXPECT_EQ(Key(dataIni_, FreeSize(1), u"RstVersion"), kAbsent);  // an empty version is not copied
    EXPECT_EQ(Key(dataIni_, FreeSize(1), u"wdmFreeSizeName"), u"Card");
    for (const char16_t* key : kFreeSizeKeys) EXPECT_NE(Key(dataIni_, FreeSize(1), key), kAbsent) << N(key);
    EXPECT_EQ(Key(dataIni_, lang_, u"StampCount"), u"1");
    EXPECT_EQ(Key(dataIni_, Stamp(0), u"wdmWmChar"), u"DRAFT");
    EXPECT_EQ(Key(dataIni_, Stamp(0), u"rdmWmKind"), u"1");
    EXPECT_NE(Key(dataIni_, Stamp(0), u"wdmWMFuncSelectOrder"), kAbsent);
    EXPECT_NE(Key(dataIni_, Stamp(0), u"wdmWmImageName"), kAbsent);
    EXPECT_EQ(Key(dataIni_, lang_, u"RstVersion"), u"332");
    EXPECT_EQ(Key(dataIni_, lang_, u"bIsBIDISupportForVDLX"), u"1");
    // A switch the driver ini does not set stays unset (it reads as on).
    EXPECT_EQ(Key(dataIni_, lang_, u"bIsBIDISupportForVDLXFont"), kAbsent);
    EXPECT_EQ(Key(dataIni_, lang_, u"bIsBIDISupportForVDLXModel"), kAbsent);
    // The colour module took the driver's list on the event's full copy.
    EXPECT_EQ(Key(dataIni_, lang_, u"CmmCount"), u"4");
}

TEST_F(Migration, TheVersionFamilyDecidesTheCopy) {
    struct Case {
        const char16_t* version;  // "RstVersion" of the data ini, null: absent
        bool copied;
    };
    const Case cases[] = {
        {u"332", false}, {u"300", false}, {u"399", false}, {u"250", true}, {u"400", true}, {nullptr, true},
    };
    for (const Case& c : cases) {
        DeleteFileW(P(dataIni_));
        Put(dataIni_, lang_, u"CmmCount", u"2");
        if (c.version) Put(dataIni_, lang_, u"RstVersion", c.version);
        int absent = -1;
        EXPECT_EQ(ui::DataIniNeedsDefaults(P(dataIni_), P(driverIni_), &absent, ctx_), c.copied);
        EXPECT_EQ(absent, c.version ? 0 : 1);
        ASSERT_EQ(ui::MigrateUserLists(P(dataIni_), P(driverIni_), ctx_), 1);
        const WString where = c.version ? WString(c.version) : u"absent";
        EXPECT_EQ(Key(dataIni_, lang_, u"FreeSizeCount"), c.copied ? u"2" : kAbsent) << N(where);
        // Event 15 says whether the data ini was current: its list stays then.
        EXPECT_EQ(Key(dataIni_, lang_, u"CmmCount"), c.copied ? u"4" : u"2") << N(where);
        EXPECT_EQ(Key(dataIni_, lang_, u"RstVersion"), c.copied ? WString(u"332") : WString(c.version));
    }
}

TEST_F(Migration, VersionOnlyAndPrinterInformation) {
    DeleteFileW(P(dataIni_));
    Put(driverIni_, u"PrinterInformation", u"KAVROINFO", u"model=7");
    EXPECT_TRUE(ui::CopyRstVersion(P(dataIni_), P(driverIni_), ctx_));
    EXPECT_EQ(Key(dataIni_, lang_, u"RstVersion"), u"332");
    EXPECT_EQ(Key(dataIni_, lang_, u"FreeSizeCount"), kAbsent);
    EXPECT_EQ(ui::CopyPrinterInformation(P(dataIni_), P(driverIni_)), 1);
    EXPECT_EQ(Key(dataIni_, u"PrinterInformation", u"KAVROINFO"), u"model=7");
    EXPECT_EQ(ui::CopyPrinterInformation(nullptr, P(driverIni_)), 0);
}

TEST_F(Migration, DefaultFileSizesMergedAndTheDriverIniKeepsItsTime) {
    const WString rsb = kDriverDir + u"Default.rsb";
    EXPECT_EQ(ui::MergeDefaultFreeSizes(P(dataIni_), P(driverIni_), ctx_), 0);  // no default file named
    EXPECT_EQ(Key(driverIni_, u"BatchInstallDone", u"BatchInstallDone"), kAbsent);

    Put(driverIni_, lang_, u"DefaultRst", u"Default.rsb");
    Put(rsb, FreeSize(0), u"wdmFreeSizeName", u"");
    Put(rsb, FreeSize(0), u"wdmFreeSizeWidth", u"777");
    Put(rsb, FreeSize(1), u"wdmFreeSizeLength", u"888");
    Put(rsb, FreeSize(2), u"wdmFreeSizeLength", u"999");  // beyond the driver's count of 2
    PutFreeSize(dataIni_, 0, u"Mine", u"1");
    const uint64_t old = 116444736000000000ull;  // 1970-01-01
    ASSERT_TRUE(ui64test::SetLastWriteTime(driverIni_, old));
    EXPECT_EQ(ui::MergeDefaultFreeSizes(P(dataIni_), P(driverIni_), ctx_), 1);
    EXPECT_EQ(Key(dataIni_, FreeSize(0), u"wdmFreeSizeName"), u"Mine");  // empty values are not written
    EXPECT_EQ(Key(dataIni_, FreeSize(0), u"wdmFreeSizeWidth"), u"777");
    EXPECT_EQ(Key(dataIni_, FreeSize(1), u"wdmFreeSizeLength"), u"888");
    EXPECT_EQ(Key(dataIni_, FreeSize(2), u"wdmFreeSizeLength"), kAbsent);
    EXPECT_EQ(Key(driverIni_, u"BatchInstallDone", u"BatchInstallDone"), u"1");
    EXPECT_EQ(ui64test::LastWriteTime(driverIni_), old);
}

// Ten complete user sizes and one complete stamp of kind 1 in the data ini;
// the driver has ten sizes and three stamps.
class Repair : public UserLists {
protected:
    void SetUp() override {
        UserLists::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Put(driverIni_, lang_, u"FreeSizeCount", u"10");
        for (int i = 0; i < 10; ++i) {
            PutFreeSize(driverIni_, i, u"Driver", u"5000");
            PutFreeSize(dataIni_, i, i == 4 ? u"" : u"User", u"1500");
        }
        Put(dataIni_, lang_, u"FreeSizeCount", u"10");
        Put(driverIni_, lang_, u"StampCount", u"3");
        PutStamp(driverIni_, 0, 1, u"DRIVER0");
        PutStamp(driverIni_, 1, 1, u"DRIVER1");
        PutStamp(driverIni_, 2, 2, u"DRIVER2");
        PutStamp(dataIni_, 0, 1, u"MINE");
        Put(dataIni_, lang_, u"StampCount", u"1");
        // A kind-1 stamp needs no picture.
        Put(dataIni_, Stamp(0), u"wdmWmImage", u"");
        Put(dataIni_, Stamp(0), u"wdmWmImageName", u"");
        core::SetSettingValue(ctx_, sid::wdmFreeSizeWidth, 4321);
        core::SetSettingValue(ctx_, sid::rdmWmKind, 3);
    }
    void ExpectSettingsKept() {
        EXPECT_EQ(core::GetSettingValue(ctx_, sid::wdmFreeSizeWidth), 4321u);
        EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmWmKind), 3u);
    }
};

TEST_F(Repair, CompleteEntriesStayAsTheyAre) {
    // An empty size name and an empty picture of a text stamp are allowed.
    ASSERT_EQ(ui::RepairUserListEntries(ctx_), 1);
    EXPECT_EQ(Key(dataIni_, FreeSize(3), u"wdmFreeSizeWidth"), u"1500");
    EXPECT_EQ(Key(dataIni_, lang_, u"StampCount"), u"1");
    EXPECT_EQ(Key(dataIni_, Stamp(0), u"wdmWmChar"), u"MINE");
    ExpectSettingsKept();
}

TEST_F(Repair, AMissingSizeValueRebuildsTheSizes) {
    Put(dataIni_, FreeSize(3), u"wdmFreeSizeTray", u"");
    ASSERT_EQ(ui::RepairUserListEntries(ctx_), 1);
    EXPECT_EQ(Key(dataIni_, lang_, u"FreeSizeCount"), u"10");
    for (int i : {0, 3, 9}) EXPECT_EQ(Key(dataIni_, FreeSize(i), u"wdmFreeSizeWidth"), u"5000") << i;
    EXPECT_EQ(Key(dataIni_, FreeSize(3), u"wdmFreeSizeTray"), u"1");
    EXPECT_EQ(Key(dataIni_, lang_, u"StampCount"), u"1");  // the stamps were complete
    ExpectSettingsKept();
}

TEST_F(Repair, ADriverCountOtherThanTenRebuildsNothingButTheCount) {
    // The driver's nine sizes count as none: the rebuild writes a count of 0
    // and loads no entry; the user's entries themselves stay.
    Put(driverIni_, lang_, u"FreeSizeCount", u"9");
    Put(dataIni_, FreeSize(3), u"wdmFreeSizeLength", u"");
    ASSERT_EQ(ui::RepairUserListEntries(ctx_), 1);
    EXPECT_EQ(Key(dataIni_, lang_, u"FreeSizeCount"), u"0");
    EXPECT_EQ(Key(dataIni_, FreeSize(0), u"wdmFreeSizeWidth"), u"1500");
    EXPECT_EQ(Key(dataIni_, FreeSize(3), u"wdmFreeSizeLength"), u"");
    ExpectSettingsKept();
}

TEST_F(Repair, AStampMissingItsTextIsRebuiltFromTheDriver) {
    Remove(dataIni_, Stamp(0), u"wdmWmChar");
    ASSERT_EQ(ui::RepairUserListEntries(ctx_), 1);
    // The count grows to the driver's; the user's own values stay.
    EXPECT_EQ(Key(dataIni_, lang_, u"StampCount"), u"3");
    EXPECT_EQ(Key(dataIni_, Stamp(0), u"wdmWmCharName"), u"MINE");
    EXPECT_EQ(Key(dataIni_, Stamp(0), u"wdmWmChar"), u"DRIVER0");
    EXPECT_EQ(Key(dataIni_, Stamp(1), u"wdmWmChar"), u"DRIVER1");
    EXPECT_EQ(Key(dataIni_, Stamp(2), u"rdmWmKind"), u"2");
    ExpectSettingsKept();
}

TEST_F(Repair, StampKindsDecideWhichValuesMustBeThere) {
    struct Case {
        int kind;
        const char16_t* emptyKey;
        bool rebuilt;
    };
    const Case cases[] = {
        {1, u"wdmWmImage", false},   {1, u"wdmWmChar", true},      {1, u"wdmWmCharName", true},
        {2, u"wdmWmChar", false},    {2, u"wdmWmImageName", true}, {2, u"wdmWmImage", true},
        {3, u"wdmWmChar", false},    {3, u"wdmWmImage", false},    {1, u"wdmWmAngle", true},
        {2, u"wdmWMFuncSelectOrder", true},
    };
    for (const Case& c : cases) {
        PutStamp(dataIni_, 0, c.kind, u"MINE");
        Put(dataIni_, Stamp(0), u"wdmWmImage", u"pic.bmp");
        Put(dataIni_, Stamp(0), u"wdmWmImageName", u"Pic");
        Put(dataIni_, lang_, u"StampCount", u"1");
        Put(dataIni_, Stamp(0), c.emptyKey, u"");
        ASSERT_EQ(ui::RepairUserListEntries(ctx_), 1);
        EXPECT_EQ(Key(dataIni_, lang_, u"StampCount"), c.rebuilt ? u"3" : u"1") << c.kind << " " << N(c.emptyKey);
    }
}

TEST_F(Repair, NoStampsTakeTheDriversAndMissingPathsAnswerZero) {
    Put(dataIni_, lang_, u"StampCount", u"0");
    ASSERT_EQ(ui::RepairUserListEntries(ctx_), 1);
    EXPECT_EQ(Key(dataIni_, lang_, u"StampCount"), u"3");
    EXPECT_EQ(Key(dataIni_, Stamp(2), u"wdmWmChar"), u"DRIVER2");
    EXPECT_EQ(ui::RepairUserListEntries(nullptr), 0);
}

}  // namespace
