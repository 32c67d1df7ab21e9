// Settings files read by the user interface: a file of another driver version
// is refused with its message and changes nothing, silently with 0x8000 or
// for a quality part; a file of the driver's version is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/context/paths.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "tests/support/printer_fixture.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/engine/messages.h"
#include "ui64/features/settings_files_ui.h"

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

}  // namespace
