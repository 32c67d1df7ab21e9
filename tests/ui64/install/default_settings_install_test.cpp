// The default settings file installation on the sample printer: the quality
// list and the companions of the default quality files, the container split,
// the free-size and stamp imports with the stamp-count rule, the settings of
// the file applied, and the driver's default file installed with its
// done-flags while the batch keys go and the driver ini keeps its time.
#include <gtest/gtest.h>

#include <string>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/persist/section_transfer.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/install/default_settings_install.h"
#include "ui64/install/install_files.h"
#include "ui64/install/printer_initialisation.h"

namespace {

using WString = std::u16string;
namespace sid = core::sid;

const WCHAR* P(const WString& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }
WString W(const WCHAR* s) { return s ? WString(reinterpret_cast<const char16_t*>(s)) : WString(); }
// The path ends with a backslash, so file names are appended to it directly, as in kDriverDir +
// u"Default.rsb".
const WString kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
// The install ini keeps a section named after the printer. The driver default install removes that
// section's DefaultRstName and BatchInstallDone keys and leaves its other keys alone.
const WString kInstallIni = u"C:\\Windows\\System32\\VDLX.ini";

uint64_t WriteTime(const WString& path) { return ui64test::LastWriteTime(path); }

// ASSERT_TRUE inside a void helper returns only from the helper. The calling test keeps running
// with the fatal failure recorded.
void SetWriteTime(const WString& path, uint64_t t) { ASSERT_TRUE(ui64test::SetLastWriteTime(path, t)); }

class DefaultSettings : public ui64test::UiModulePrinter {
protected:
    // The context paths are read once here. The tests compare what the install code writes against
    // these cached values.
    void SetUp() override {
        ui64test::UiModulePrinter::SetUp();
        // A skipped or failed base setup leaves printer_ unusable, so every later step is
        // bypassed.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(ui::CreateDataDirectoryOfPrinter(printer_));
        ctx_ = Context(printer_);
        ASSERT_NE(ctx_, nullptr);
        // The language section is the section used in the default file and in the quality files.
        // An empty name would make every Put and Key below address the wrong section.
        lang_ = W(core::GetContextLanguageSection(ctx_));
        ASSERT_FALSE(lang_.empty());
        dataIni_ = W(core::GetDataIniPath(ctx_));
        driverIni_ = W(core::GetDriverIniPath(ctx_));
        // The buffer has one spare character beyond the MAX_PATH count passed in, so a full-length
        // path still ends with a terminator.
        WCHAR dir[MAX_PATH + 1] = {};
        ASSERT_GT(core::GetDataDir(dir, MAX_PATH, ctx_), 0u);
        // The trailing backslash lets expected paths such as dataDir_ + u"Fine.rsr" match the
        // companion paths written into the data ini.
        dataDir_ = W(dir) + u"\\";
        // This is the default settings file in the driver directory. A DefaultRst value of
        // "Default.rsb" in the driver ini resolves to it in the container and install tests.
        rsb_ = kDriverDir + u"Default.rsb";
    }
    void Put(const WString& file, const WString& section, const WString& key, const WString& value) {
        ASSERT_TRUE(core::IniWriteString(P(section), P(key), P(value), P(file)));
    }
    // A missing key reads back as the sentinel "<absent>", so a removed key can be told apart from
    // one set to an empty value. Values are cut to 599 characters.
    WString Key(const WString& file, const WString& section, const WString& key) {
        WCHAR value[600] = {};
        core::IniReadString(P(section), P(key), u"<absent>", value, 600, P(file));
        return W(value);
    }
    // The printer name is the section that holds the quality list and batch keys in the data ini,
    // and the printer's keys in the install ini.
    WString Printer() { return W(core::GetPrinterName(ctx_)); }
    // A delivered quality file with its name and version in the language section.
    void QualityFile(const WString& name, const WString& display) {
        Put(kDriverDir + name, lang_, u"RstVersion", u"332");
        Put(kDriverDir + name, lang_, u"qualityname", display);
    }
    core::PrinterContext* ctx_ = nullptr;
    WString lang_, dataIni_, driverIni_, dataDir_, rsb_;
};

// A file counts as a default file only if it exists and its extension is exactly rsb in any letter
// case. "Long.rsbx" starts with .rsb but is rejected, and a null path gives false.
TEST_F(DefaultSettings, RsbFilesByExtension) {
    struct Case {
        const char16_t* name;
        bool exists;
        bool accepted;
    };
    const Case cases[] = {
        {u"Default.rsb", true, true},  {u"UPPER.RSB", true, true},   {u"Mixed.RsB", true, true},
        {u"Long.rsbx", true, false},   {u"Other.rsd", true, false},  {u"Missing.rsb", false, false},
        {u"NoExtension", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testsupport::Narrow(reinterpret_cast<const WCHAR*>(c.name)));
        const WString path = kDriverDir + c.name;
        // Missing.rsb is never written, so it checks the existence rule rather than the extension
        // rule.
        if (c.exists) WriteHostFile(Host(path), "[x]\r\n");
        EXPECT_EQ(ui::IsExistingRsbFile(P(path)), c.accepted);
    }
    EXPECT_FALSE(ui::IsExistingRsbFile(nullptr));
}

// QualityCount 2 survives a call without flag 0x1. With 0x1 it becomes 0, even though the default
// file lists no quality files. Both calls still return 1.
TEST_F(DefaultSettings, NoListedQualityFilesStillEmptiesTheList) {
    Put(dataIni_, Printer(), u"QualityCount", u"2");
    Put(rsb_, lang_, u"RstVersion", u"332");
    EXPECT_EQ(ui::InstallDefaultQualityFiles(P(rsb_), P(lang_), 0, ctx_), 1);
    EXPECT_EQ(core::GetQualityCount(ctx_), 2);  // without flag 0x1 the list stays
    EXPECT_EQ(ui::InstallDefaultQualityFiles(P(rsb_), P(lang_), 0x1, ctx_), 1);
    EXPECT_EQ(core::GetQualityCount(ctx_), 0);
    // "65535" and "0" list none either.
    for (const char16_t* none : {u"65535", u"0"}) {
        Put(rsb_, lang_, u"NumDefqualityfiles", none);
        EXPECT_EQ(ui::InstallDefaultQualityFiles(P(rsb_), P(lang_), 0x1, ctx_), 1);
    }
}

// Of the five slots, three are skipped. The remaining two fill QualityList0 and QualityList1 in
// slot order, with no gaps. The count becomes 2 rather than 1 + 2, because flag 0x1 empties the
// old list first. Each entry names the .rsr companion in the data directory, and its Name key
// comes from the quality file's qualityname.
TEST_F(DefaultSettings, QualityListAndCompanions) {
    QualityFile(u"Fine.rsq", u"Fine print");
    QualityFile(u"Draft.rsq", u"Draft print");
    Put(rsb_, lang_, u"NumDefqualityfiles", u"5");
    Put(rsb_, lang_, u"Defqualityfiles1", u"Fine.rsq");
    Put(rsb_, lang_, u"Defqualityfiles2", u"");                       // empty: skipped
    Put(rsb_, lang_, u"Defqualityfiles3", u"C:\\Elsewhere\\Bad.rsq");  // outside: skipped
    Put(rsb_, lang_, u"Defqualityfiles4", u"Draft.rsq");
    Put(rsb_, lang_, u"Defqualityfiles5", u"Long.rsqx");  // extension of four letters: skipped
    Put(dataIni_, Printer(), u"QualityCount", u"1");

    ASSERT_EQ(ui::InstallDefaultQualityFiles(P(rsb_), P(lang_), 0x1 | 0x10, ctx_), 1);
    EXPECT_EQ(Key(dataIni_, Printer(), u"QualityCount"), u"2");
    EXPECT_EQ(Key(dataIni_, Printer(), u"QualityList0"), dataDir_ + u"Fine.rsr");
    EXPECT_EQ(Key(dataIni_, Printer(), u"QualityList0Name"), u"Fine print");
    EXPECT_EQ(Key(dataIni_, Printer(), u"QualityList1"), dataDir_ + u"Draft.rsr");
    EXPECT_EQ(Key(dataIni_, Printer(), u"QualityList1Name"), u"Draft print");
    // Flag 0x10: each companion is the printer's copy of the file's settings.
    EXPECT_EQ(Key(dataDir_ + u"Fine.rsr", Printer(), u"RstVersion"), u"332");
    EXPECT_EQ(Key(rsb_, lang_, u"DrvInstQualityDone"), u"<absent>");  // only with 0x100
}

TEST_F(DefaultSettings, QualityFilesCopiedIntoPlaceAndMarkedDone) {
    QualityFile(u"Fine.rsq", u"Fine print");
    Put(rsb_, lang_, u"NumDefqualityfiles", u"1");
    // Only one slot is listed, and it uses the %sysdir% prefix. Flag 0x2 then has to place
    // Fine.rsq in the data directory.
    Put(rsb_, lang_, u"Defqualityfiles1", u"%sysdir%Fine.rsq");  // the data directory's copy
    const WString companion = dataDir_ + u"Fine.rsr";

    // 0x2 | 0x100: the file brought from the driver directory, its missing
    // companion copied from it, the work marked in the default file.
    ASSERT_EQ(ui::InstallDefaultQualityFiles(P(rsb_), P(lang_), 0x2 | 0x100, ctx_), 1);
    EXPECT_EQ(Key(dataDir_ + u"Fine.rsq", lang_, u"qualityname"), u"Fine print");
    EXPECT_TRUE(core::CheckFileExists(P(companion)));
    EXPECT_EQ(Key(rsb_, lang_, u"DrvInstQualityDone"), u"1");
    // Without flag 0x1 the data ini list is not written, so the count stays at its initial 0.
    EXPECT_EQ(core::GetQualityCount(ctx_), 0);  // the list is not touched

    // An existing companion is rebuilt from the file unless 0x1000 is given.
    Put(companion, Printer(), u"Marker", u"mine");
    // Removing the data directory copy makes the next 0x2 call bring the file again from the
    // driver directory.
    ASSERT_TRUE(core::RemoveFile(P(dataDir_ + u"Fine.rsq")));
    ui::InstallDefaultQualityFiles(P(rsb_), P(lang_), 0x2 | 0x1000, ctx_);
    EXPECT_EQ(Key(companion, Printer(), u"Marker"), u"mine");
    // 0x20: the companion goes afterwards.
    ui::InstallDefaultQualityFiles(P(rsb_), P(lang_), 0x2 | 0x20, ctx_);
    EXPECT_FALSE(core::CheckFileExists(P(companion)));
}

// When the data ini path has no drive, the install returns 0. The done key is then never written
// to the default file.
TEST_F(DefaultSettings, ADataIniWithoutDriveFailsTheQualityInstall) {
    QualityFile(u"Fine.rsq", u"Fine print");
    Put(rsb_, lang_, u"NumDefqualityfiles", u"1");
    Put(rsb_, lang_, u"Defqualityfiles1", u"Fine.rsq");
    ASSERT_NE(core::GetDataIniPath(ctx_), nullptr);
    // This overwrites the path the context reports for the data ini, so the install sees a bare
    // file name.
    lstrcpyW(ctx_->workArea->dataIniPath, u"Marlit.ini");
    EXPECT_EQ(ui::InstallDefaultQualityFiles(P(rsb_), P(lang_), 0x2 | 0x100, ctx_), 0);
    EXPECT_EQ(Key(rsb_, lang_, u"DrvInstQualityDone"), u"<absent>");
}

TEST_F(DefaultSettings, ContainersSplitIntoTheirTargets) {
    const WString presets = kDriverDir + u"Presets.box";
    const WString qualities = kDriverDir + u"Qualities.box";
    Put(driverIni_, lang_, u"DefaultRst", u"Default.rsb");  // completed to the driver directory
    Put(rsb_, lang_, u"Deficonfiles0", u"Presets.box");
    Put(rsb_, lang_, u"NumDeficonfiles", u"2");
    Put(rsb_, lang_, u"Deficonfiles1", u"One.rsd");
    Put(rsb_, lang_, u"Deficonfiles2", u"Two.rsd");
    Put(rsb_, lang_, u"Defqualityfiles0", u"Qualities.box");
    Put(rsb_, lang_, u"NumDefqualityfiles", u"1");
    Put(rsb_, lang_, u"Defqualityfiles1", u"Fine.rsq");
    Put(presets, u"conditionOne.rsd", u"rdmColor", u"1");
    Put(presets, u"disableOne.rsd", u"VDLX Sample", u"1");
    Put(presets, lang_ + u"One.rsd", u"setname", u"One");
    // Two.rsd gets only its language section. The empty condition section read below confirms that
    // nothing is copied over from One.rsd.
    Put(presets, lang_ + u"Two.rsd", u"setname", u"Two");  // no condition or disable section
    Put(presets, u"conditionFine.rsq", u"rdmColor", u"9");   // quality files take the language only
    Put(qualities, lang_ + u"Fine.rsq", u"qualityname", u"Fine print");
    Put(qualities, u"conditionFine.rsq", u"rdmColor", u"9");

    ASSERT_EQ(ui::ExpandDefaultContainers(ctx_), 1);
    EXPECT_EQ(Key(kDriverDir + u"One.rsd", u"condition", u"rdmColor"), u"1");
    EXPECT_EQ(Key(kDriverDir + u"One.rsd", u"disable", u"VDLX Sample"), u"1");
    EXPECT_EQ(Key(kDriverDir + u"One.rsd", lang_, u"setname"), u"One");
    EXPECT_EQ(Key(kDriverDir + u"Two.rsd", lang_, u"setname"), u"Two");
    WCHAR probe[16] = {};
    // GetPrivateProfileSectionW returns 0 characters for a section that does not exist, so a
    // 16-character buffer is enough.
    EXPECT_EQ(GetPrivateProfileSectionW(u"condition", probe, 16, P(kDriverDir + u"Two.rsd")), 0u);
    EXPECT_EQ(Key(kDriverDir + u"Fine.rsq", lang_, u"qualityname"), u"Fine print");
    EXPECT_EQ(GetPrivateProfileSectionW(u"condition", probe, 16, P(kDriverDir + u"Fine.rsq")), 0u);
}

// The container path points outside the driver directory, so One.rsd is never produced, yet the
// call still returns 1.
TEST_F(DefaultSettings, AContainerOutsideTheDriverDirectoryIsNotRead) {
    Put(driverIni_, lang_, u"DefaultRst", u"Default.rsb");
    Put(rsb_, lang_, u"Deficonfiles0", u"C:\\Elsewhere\\Presets.box");
    Put(rsb_, lang_, u"NumDeficonfiles", u"1");
    Put(rsb_, lang_, u"Deficonfiles1", u"One.rsd");
    CreateDirectoryW(u"C:\\Elsewhere", nullptr);
    Put(u"C:\\Elsewhere\\Presets.box", lang_ + u"One.rsd", u"setname", u"One");
    ASSERT_EQ(ui::ExpandDefaultContainers(ctx_), 1);
    EXPECT_FALSE(core::CheckFileExists(P(kDriverDir + u"One.rsd")));
    // Without a driver default file nothing happens.
    ASSERT_TRUE(core::IniWriteString(P(lang_), u"DefaultRst", nullptr, P(driverIni_)));
    EXPECT_EQ(ui::ExpandDefaultContainers(ctx_), 1);
}

// Three stamp sections are written from the live settings, with rdmWmKind 1, 2 and 3. The file
// says StampCount 3 while the data ini already says 5.
TEST_F(DefaultSettings, StampsImportedAndTheCountOnlyGrows) {
    // The file's three stamps, written from distinct settings.
    for (int i = 0; i < 3; ++i) {
        core::SetSettingValue(ctx_, sid::rdmWmKind, core::SettingWord(i + 1));
        WCHAR section[64];
        core::FormatStampSection(section, i, ctx_);
        ASSERT_TRUE(core::TransferSettingsSectionAs(printer_, P(rsb_), core::kSettingsWrite | core::kSettingsStamp,
                                                    ctx_, section));
    }
    Put(rsb_, lang_, u"StampCount", u"3");
    // Because the data ini's 5 is larger than the file's 3, the count stays 5. The current rdmWmID
    // of 7 is also left as it is by the import.
    ASSERT_EQ(core::SetStampCount(ctx_, 5), 1);
    core::SetSettingValue(ctx_, sid::rdmWmID, 7);

    ASSERT_EQ(ui::ImportStampsFromFile(P(rsb_), P(lang_), ctx_), 1);
    EXPECT_EQ(core::GetStampCount(ctx_), 5);
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmWmID), 7u);
    for (int i = 0; i < 3; ++i) {
        // The kind is cleared before each load, so a load that did nothing would fail the check.
        core::SetSettingValue(ctx_, sid::rdmWmKind, 0);
        core::LoadStamp(ctx_, i);
        EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmWmKind), core::SettingWord(i + 1)) << i;
    }
    // A larger count in the file raises the data ini's.
    Put(rsb_, lang_, u"StampCount", u"6");
    // With 6 in the file against 5 in the data ini, the count rises to the larger value.
    ui::ImportStampsFromFile(P(rsb_), P(lang_), ctx_);
    EXPECT_EQ(core::GetStampCount(ctx_), 6);
}

// Only entry 1 is written to the file. FreeSizeCount 2 makes the import visit entries 0 and 1, and
// entry 0, which is absent from the file, stays unused.
TEST_F(DefaultSettings, FreeSizesImportedIntoTheUserEntries) {
    ASSERT_TRUE(core::SetSettingText(ctx_, core::FindContextSetting(ctx_, sid::wdmFreeSizeName), u"Card"));
    core::SetSettingValue(ctx_, sid::wdmFreeSizeWidth, 1234);
    core::SetSettingValue(ctx_, sid::wdmFreeSizeLength, 2345);
    WCHAR section[64];
    core::FormatFreeSizeSection(section, 1, ctx_);
    ASSERT_TRUE(core::TransferSettingsSectionAs(printer_, P(rsb_), core::kSettingsWrite | core::kSettingsFreeSize,
                                                ctx_, section));
    Put(rsb_, lang_, u"FreeSizeCount", u"2");  // entry 0 is missing in the file
    // Changing the live width after the write means the 1234 found in the data ini can only have
    // come from the file.
    core::SetSettingValue(ctx_, sid::wdmFreeSizeWidth, 1);
    ASSERT_EQ(ui::ImportFreeSizesFromFile(P(rsb_), P(lang_), ctx_), 1);
    EXPECT_FALSE(core::IsFreeSizeEntryUsed(ctx_, 0));
    EXPECT_TRUE(core::IsFreeSizeEntryUsed(ctx_, 1));
    // The key name is looked up from the setting table, so the check follows whatever name that
    // table gives the width setting.
    EXPECT_EQ(Key(dataIni_, W(section), W(core::GetSettingKeyName(ctx_->settingTable, sid::wdmFreeSizeWidth))),
              u"1234");
}

// When the default file sets rdmUIModeChange, rdmPresentUIMode takes the same value. Here it goes
// 0 to 1, then back to 0 when the file says 0.
TEST_F(DefaultSettings, TheFileSettingsApplyAndThePresentModeFollows) {
    const WString modeKey = W(core::GetSettingKeyName(ctx_->settingTable, sid::rdmUIModeChange));
    ASSERT_FALSE(modeKey.empty());
    Put(rsb_, lang_, modeKey, u"1");
    core::SetSettingValue(ctx_, sid::rdmPresentUIMode, 0);
    EXPECT_EQ(ui::ApplyDefaultSettingsFile(P(rsb_), P(lang_), ctx_), 1);
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmUIModeChange), 1u);
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmPresentUIMode), 1u);
    Put(rsb_, lang_, modeKey, u"0");
    ui::ApplyDefaultSettingsFile(P(rsb_), P(lang_), ctx_);
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmPresentUIMode), 0u);
}

// A machine install resolves DefaultRst to the full path rsb_ and stores it in the data ini. It
// then sets BatchInstallDone and rdmBatchInst, and builds the quality list from the file. Finally
// it drops BatchInstRst and the two batch keys of the install ini.
TEST_F(DefaultSettings, TheDriverDefaultFileIsInstalledAndMarked) {
    QualityFile(u"Fine.rsq", u"Fine print");
    Put(rsb_, lang_, u"NumDefqualityfiles", u"1");
    Put(rsb_, lang_, u"Defqualityfiles1", u"Fine.rsq");
    Put(driverIni_, lang_, u"DefaultRst", u"Default.rsb");
    Put(dataIni_, Printer(), u"BatchInstRst", u"C:\\x.rsb");
    WriteHostFile(Host(kInstallIni), "[" + testsupport::Narrow(P(Printer())) +
                                         "]\r\nDefaultRstName=a.rsb\r\nBatchInstallDone=1\r\nOther=1\r\n");
    // The install ini is read-only, yet its two keys must still be gone afterwards, while Other
    // remains.
    ASSERT_TRUE(SetFileAttributesW(P(kInstallIni), FILE_ATTRIBUTE_READONLY));
    // A fixed time is set first, so the final comparison shows whether the install left the driver
    // ini's write time changed.
    SetWriteTime(driverIni_, 0x01D0000000000000ull);
    const uint64_t driverIniTime = WriteTime(driverIni_);

    ASSERT_EQ(ui::InstallDriverDefaultSettings(0, ui::kInitMachine, ctx_), 1);
    EXPECT_EQ(Key(dataIni_, Printer(), u"DefaultRst"), rsb_);
    EXPECT_EQ(Key(dataIni_, Printer(), u"BatchInstallDone"), u"1");
    EXPECT_TRUE(ui::IsBatchInstallDoneInPrinterData(printer_));
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmBatchInst), 1u);
    EXPECT_EQ(Key(dataIni_, Printer(), u"QualityList0Name"), u"Fine print");
    EXPECT_EQ(Key(dataIni_, Printer(), u"BatchInstRst"), u"<absent>");
    EXPECT_EQ(Key(kInstallIni, Printer(), u"DefaultRstName"), u"<absent>");
    EXPECT_EQ(Key(kInstallIni, Printer(), u"BatchInstallDone"), u"<absent>");
    EXPECT_EQ(Key(kInstallIni, Printer(), u"Other"), u"1");
    EXPECT_EQ(WriteTime(driverIni_), driverIniTime);
}

// None of these cases yields an accepted default file. Even so, a connection install removes the
// batch keys, writes no DefaultRst and leaves batch install not done.
TEST_F(DefaultSettings, BatchKeysGoEvenWithoutADefaultFile) {
    struct Case {
        const char* what;
        const char16_t* defaultRst;  // null: no key
    };
    // "no key" comes first, so no earlier case has yet written DefaultRst. Each later case
    // overwrites the key.
    const Case cases[] = {
        {"no key", nullptr},
        {"missing file", u"Missing.rsb"},
        {"other extension", u"Default.rsd"},
        {"outside the driver and data directories", u"C:\\Elsewhere\\Default.rsb"},
    };
    // These decoy files exist, so the "other extension" and "outside" cases fail on their
    // extension and location, not on existence.
    WriteHostFile(Host(kDriverDir + u"Default.rsd"), "[x]\r\n");
    CreateDirectoryW(u"C:\\Elsewhere", nullptr);
    WriteHostFile(Host(u"C:\\Elsewhere\\Default.rsb"), "[x]\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.defaultRst) Put(driverIni_, lang_, u"DefaultRst", c.defaultRst);
        Put(dataIni_, Printer(), u"BatchInstRst", u"C:\\x.rsb");
        // The attribute is reset so the ini can be rewritten. The result is ignored because the
        // file may not exist yet on the first pass.
        SetFileAttributesW(P(kInstallIni), FILE_ATTRIBUTE_NORMAL);
        WriteHostFile(Host(kInstallIni),
                      "[" + testsupport::Narrow(P(Printer())) + "]\r\nDefaultRstName=a.rsb\r\nBatchInstallDone=1\r\n");
        ASSERT_EQ(ui::InstallDriverDefaultSettings(0, ui::kInitConnection, ctx_), 1);
        EXPECT_EQ(Key(dataIni_, Printer(), u"BatchInstRst"), u"<absent>");
        EXPECT_EQ(Key(kInstallIni, Printer(), u"DefaultRstName"), u"<absent>");
        EXPECT_EQ(Key(kInstallIni, Printer(), u"BatchInstallDone"), u"<absent>");
        EXPECT_EQ(Key(dataIni_, Printer(), u"DefaultRst"), u"<absent>");
        EXPECT_FALSE(ui::IsBatchInstallDoneInPrinterData(printer_));
    }
}

}  // namespace
