// Settings files read by the user interface: a file of another driver version
// is refused with its message and changes nothing, silently with 0x8000 or
// for a quality part; a file of the driver's version is read. The files the
// user interface writes of its own: the preset settings of a stored whole
// file in the printer-settings text, and the printer-level settings in the
// printer's default settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "tests/support/printer_fixture.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/engine/messages.h"
#include "ui64/features/settings_files_ui.h"
#include "ui64/install/install_files.h"

namespace {

namespace sid = core::sid;
constexpr const char16_t* kFile = u"C:\\rst\\user.rst";

class UiSettingsFiles : public ui64test::UiModulePrinter {
protected:
    void SetUp() override {
        UiModulePrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        WriteHostFile(Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Dalvexus.dll"),
                      ReadHostFile(testsupport::BinDir() + "/Dalvexus.dll"));
        ctx_ = Context(printer_);
        ASSERT_NE(ctx_, nullptr);
        boxes_.clear();
        previous_ = ui::SetMessageBoxProc(Record);
    }
    void TearDown() override {
        ui::SetMessageBoxProc(previous_);
        UiModulePrinter::TearDown();
    }
    static int Record(HWND, const WCHAR* text, const WCHAR*, UINT) {
        boxes_.push_back(std::u16string(text));
        return IDOK;
    }
    uint32_t Value(uint16_t id) { return uint32_t(core::GetSettingValue(ctx_, id)); }
    // A whole settings file of the context's settings, then its "RstVersion"
    // set to version.
    void SaveWithVersion(const WCHAR* version) {
        std::filesystem::create_directories(Host(u"C:\\rst"));
        ASSERT_EQ(core::SaveSettingsFile(printer_, kFile, 0, ctx_), 1);
        std::string text = ReadHostFile(Host(kFile));
        ASSERT_NE(text.find("RstVersion="), std::string::npos) << text.substr(0, 200);
        // Every section of the file gets the version.
        for (size_t at = text.find("RstVersion="); at != std::string::npos; at = text.find("RstVersion=", at + 1)) {
            const size_t end = text.find_first_of("\r\n", at);
            std::string v;
            for (const WCHAR* p = version; *p; ++p) v.push_back(char(*p));
            text.replace(at, end - at, "RstVersion=" + v);
        }
        WriteHostFile(Host(kFile), text);
    }
    core::PrinterContext* ctx_ = nullptr;
    ui::MessageBoxProc previous_ = nullptr;
    static std::vector<std::u16string> boxes_;
};
std::vector<std::u16string> UiSettingsFiles::boxes_;

TEST_F(UiSettingsFiles, AFileOfAnotherMajorVersionIsRefusedAndChangesNothing) {
    core::SetSettingValue(ctx_, sid::dmCopies, 9);
    SaveWithVersion(TEXT("100"));
    core::SetSettingValue(ctx_, sid::dmCopies, 2);
    core::SetSettingValue(ctx_, sid::rdmPresetNo, 4);
    EXPECT_EQ(ui::UiRestoreSettingsFile(printer_, kFile, 0, ctx_), 1);
    EXPECT_EQ(core::GetLoadStatus(ctx_), core::kLoadStatusHeaderMismatch);
    EXPECT_EQ(Value(sid::dmCopies), 2u);           // nothing read
    EXPECT_EQ(uint8_t(Value(sid::rdmPresetNo)), 4u);  // no follow-up of a whole file ran
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], u"The settings file C:\\rst\\user.rst was made for another driver and cannot be read.");
}

TEST_F(UiSettingsFiles, NoMessageWithTheSilentBitOrForAQualityPart) {
    SaveWithVersion(TEXT("100"));
    for (uint32_t flags : {core::kSettingsNotWhole, core::kSettingsQuality | core::kSettingsNotWhole}) {
        core::SetLoadStatus(ctx_, 0);
        ui::UiRestoreSettingsFile(printer_, kFile, flags, ctx_);
        EXPECT_EQ(core::GetLoadStatus(ctx_), core::kLoadStatusHeaderMismatch) << flags;
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(UiSettingsFiles, AFileOfTheDriversVersionIsRead) {
    core::SetSettingValue(ctx_, sid::dmCopies, 9);
    std::filesystem::create_directories(Host(u"C:\\rst"));
    ASSERT_EQ(core::SaveSettingsFile(printer_, kFile, 0, ctx_), 1);
    core::SetSettingValue(ctx_, sid::dmCopies, 2);
    ui::UiRestoreSettingsFile(printer_, kFile, 0, ctx_);
    EXPECT_EQ(core::GetLoadStatus(ctx_), core::kLoadStatusLoaded);
    EXPECT_EQ(Value(sid::dmCopies), 9u);
    EXPECT_EQ(uint8_t(Value(sid::rdmPresetNo)), 255u);  // a whole file is no preset
    EXPECT_TRUE(boxes_.empty());
}

// ---- what the user interface writes -------------------------------------------------------

constexpr const char16_t* kText = u"C:\\_vdlx\\Quistal.txt";

// The lines of a section of a host file's text (its header left out); empty
// when the section is missing.
std::vector<std::string> SectionLines(const std::string& text, const std::string& section) {
    std::vector<std::string> lines;
    const std::string header = "[" + section + "]\r\n";
    size_t at = text.find(header);
    if (at == std::string::npos) return lines;
    at += header.size();
    while (at < text.size() && text[at] != '[') {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}
bool HasKey(const std::vector<std::string>& lines, const std::string& key) {
    for (const std::string& l : lines)
        if (l.compare(0, key.size() + 1, key + "=") == 0) return true;
    return false;
}
std::string Narrow8(const WCHAR* w) {
    std::string out;
    for (; w && *w; ++w) out.push_back(char(*w));
    return out;
}

// The header of a settings file of the sample driver, worked out from its
// values: settings-file version 332, model class 117, language 1 (English),
// system kind 2 (Windows 2000 or later).
constexpr char kHeaderLines[] = "RstVersion=332\r\nRstMachine=117\r\nRstLanguage=1\r\nRstOSKind=2\r\n";

class UiSettingsWrites : public UiSettingsFiles {
protected:
    void SetUp() override {
        UiSettingsFiles::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(ui::CreateDataDirectoryOfPrinter(printer_));
        std::filesystem::create_directories(Host(u"C:\\rst"));
    }
    // The descriptor of a key of a settings file: its setting's name, or
    // for the first settings without one the decimal id.
    core::SettingDescriptor* SettingOfKey(const std::string& key) {
        std::u16string wide(key.begin(), key.end());
        if (const core::StaticSettingDescriptor* s = core::FindStaticSettingByName(reinterpret_cast<const WCHAR*>(wide.c_str())))
            return core::FindContextSetting(ctx_, uint16_t(s->id));
        if (!key.empty() && key.find_first_not_of("0123456789") == std::string::npos)
            return core::FindContextSetting(ctx_, uint16_t(std::stoi(key)));
        return nullptr;
    }
};

// A whole settings file stored by the user: the file, then its text in the
// data directory: under "VDLXRsdSection" the header and only the settings
// marked for presets (never a password), beside the printer-level section the
// save wrote; the change marks are cleared.
TEST_F(UiSettingsWrites, TheTextOfAStoredWholeFileHoldsThePresetSettingsOnly) {
    core::SetSettingText(ctx_, core::FindContextSetting(ctx_, sid::rdmHFString), TEXT("Draft"));
    core::SetSettingText(ctx_, core::FindContextSetting(ctx_, sid::rdmJOBPassword), TEXT("1234"));
    int exported = 0;
    ASSERT_EQ(ui::StoreSettingsFile(printer_, kFile, ctx_, &exported), 1);
    EXPECT_EQ(exported, 1);
    EXPECT_NE(ReadHostFile(Host(kFile)).find("RstVersion=332"), std::string::npos);

    const std::string text = ReadHostFile(Host(kText));
    const size_t at = text.find("[VDLXRsdSection]\r\n");
    ASSERT_NE(at, std::string::npos) << text.substr(0, 300);
    EXPECT_EQ(text.compare(at, 18 + sizeof kHeaderLines - 1, std::string("[VDLXRsdSection]\r\n") + kHeaderLines), 0)
        << text.substr(at, 200);
    const std::vector<std::string> lines = SectionLines(text, "VDLXRsdSection");
    size_t settings = 0;
    for (const std::string& line : lines) {
        const std::string key = line.substr(0, line.find('='));
        if (key.rfind("Rst", 0) == 0) continue;
        core::SettingDescriptor* d = SettingOfKey(key);
        ASSERT_NE(d, nullptr) << key;
        EXPECT_NE(d->flags & core::kFlagPresetGroup, 0u) << key << " is not a preset setting";
        ++settings;
    }
    EXPECT_GT(settings, 10u);
    // The header text is a preset setting; the job password never leaves.
    ASSERT_NE(core::FindContextSetting(ctx_, sid::rdmHFString)->flags & core::kFlagPresetGroup, 0u);
    EXPECT_TRUE(HasLine(lines, "rdmHFString=Draft"));
    EXPECT_EQ(text.find("1234"), std::string::npos);
    // A setting the whole file holds that is no preset setting is not in the text.
    const std::vector<std::string> file = SectionLines(ReadHostFile(Host(kFile)), Narrow8(core::GetDriverName(ctx_)));
    std::string other;
    for (const std::string& line : file) {
        const std::string key = line.substr(0, line.find('='));
        core::SettingDescriptor* d = key.rfind("Rst", 0) == 0 ? nullptr : SettingOfKey(key);
        if (d && !(d->flags & core::kFlagPresetGroup)) {
            other = key;
            break;
        }
    }
    ASSERT_FALSE(other.empty());
    EXPECT_FALSE(HasKey(lines, other)) << other;
    // The printer-level section the save wrote stays beside it.
    EXPECT_FALSE(SectionLines(text, "VDLXPrnSection").empty());
    for (int i = 0; i < ctx_->settingTable->count; ++i)
        ASSERT_EQ(ctx_->settingTable->items[i].flags & core::kFlagChangeMark, 0u) << ctx_->settingTable->items[i].id;
}

// A save that fails writes no text; a second store replaces the text's
// section, it is not appended to.
TEST_F(UiSettingsWrites, TheTextFollowsOnlyASuccessfulSave) {
    int exported = 1;
    EXPECT_EQ(ui::StoreSettingsFile(printer_, TEXT("rst\\relative.rst"), ctx_, &exported), 0);
    EXPECT_EQ(exported, 0);
    EXPECT_FALSE(std::filesystem::exists(Host(kText)));

    core::SetSettingText(ctx_, core::FindContextSetting(ctx_, sid::rdmHFString), TEXT("First"));
    ASSERT_EQ(ui::StoreSettingsFile(printer_, kFile, ctx_), 1);
    core::SetSettingText(ctx_, core::FindContextSetting(ctx_, sid::rdmHFString), TEXT("Second"));
    ASSERT_EQ(ui::StoreSettingsFile(printer_, kFile, ctx_, &exported), 1);
    EXPECT_EQ(exported, 1);
    const std::string text = ReadHostFile(Host(kText));
    EXPECT_EQ(text.find("[VDLXRsdSection]"), text.rfind("[VDLXRsdSection]"));
    EXPECT_TRUE(HasLine(SectionLines(text, "VDLXRsdSection"), "rdmHFString=Second"));
    EXPECT_EQ(text.find("rdmHFString=First"), std::string::npos);
}

// The printer-level settings into the printer's default settings file: its
// language section gets the header and settings 10004-10442 and 1496-1586
// (the user code 10001-10003 never); every other key of the section and every
// other section stay. A name without a drive letter lies in the driver
// directory; a file outside the driver and data directories is never written.
TEST_F(UiSettingsWrites, PrinterLevelSettingsGoIntoTheDefaultSettingsFile) {
    const std::u16string language(reinterpret_cast<const char16_t*>(core::GetContextLanguageSection(ctx_)));
    const std::string lang(language.begin(), language.end());
    const std::u16string dataIni(reinterpret_cast<const char16_t*>(core::GetDataIniPath(ctx_)));
    core::SetSettingValue(ctx_, sid::rdmPrinterMemory, 96);
    core::SetSettingValue(ctx_, sid::rdmLogCodeUse, 1);
    core::SetSettingText(ctx_, core::FindContextSetting(ctx_, sid::wdmPrintPostTray1Name), TEXT("Post tray"));
    struct Case {
        const char* what;
        const char16_t* named;  // "DefaultRst"; null: none
        const char16_t* file;   // where it lies; null: nothing to look at
        bool written;
    } const cases[] = {
        {"no default settings file", nullptr, nullptr, false},
        {"a bare name: the driver directory", u"Office.rsb", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Office.rsb", true},
        {"in the data directory", u"C:\\_vdlx\\Mine.rsb", u"C:\\_vdlx\\Mine.rsb", true},
        {"outside the driver and data directories", u"C:\\rst\\Outside.rsb", u"C:\\rst\\Outside.rsb", false},
        {"a bare name climbing out", u"..\\..\\..\\Climb.rsb", u"C:\\Windows\\System32\\spool\\Climb.rsb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(core::IniWriteString(core::GetPrinterName(ctx_), TEXT("DefaultRst"),
                                         c.named ? reinterpret_cast<const WCHAR*>(c.named) : nullptr,
                                         reinterpret_cast<const WCHAR*>(dataIni.c_str())));
        std::string before;
        if (c.file) {
            before = "[" + lang + "]\r\nNumDeficonfiles=2\r\nrdmPrinterMemory=16\r\n[FreeSize0" + lang +
                     "]\r\nwdmFreeSizeName=Card\r\n";
            WriteHostFile(Host(c.file), before);
        }
        EXPECT_EQ(ui::CopyDefaultItemRanges(ctx_), 1);
        if (!c.file) continue;
        const std::string after = ReadHostFile(Host(c.file));
        if (!c.written) {
            EXPECT_EQ(after, before);
            continue;
        }
        const std::vector<std::string> lines = SectionLines(after, lang);
        EXPECT_EQ(after.rfind("[" + lang + "]\r\n" + kHeaderLines, 0), 0u) << after.substr(0, 200);
        EXPECT_TRUE(HasLine(lines, "rdmPrinterMemory=96"));
        EXPECT_TRUE(HasLine(lines, "wdmPrintPostTray1Name=Post tray"));
        EXPECT_TRUE(HasLine(lines, "NumDeficonfiles=2"));  // the section's own keys stay
        EXPECT_FALSE(HasKey(lines, "rdmLogCodeUse"));
        EXPECT_FALSE(HasKey(lines, "rdmLogCode"));
        EXPECT_FALSE(HasKey(lines, "rdmServerLogCode"));
        EXPECT_TRUE(HasLine(SectionLines(after, "FreeSize0" + lang), "wdmFreeSizeName=Card"));
        size_t count = 0;
        for (const std::string& l : lines) count += l.rfind("rdmPrinterMemory=", 0) == 0;
        EXPECT_EQ(count, 1u);  // replaced, not added twice
    }
    EXPECT_EQ(ui::CopyDefaultItemRanges(nullptr), 0);
}

}  // namespace
