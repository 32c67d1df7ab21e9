// Status item 1: a settings file applied to the handle, its preset name and
// comment read without applying it, and the files it refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/persist/settings_files.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "tests/exclude/api_fixture.h"

namespace {

using namespace core::sid;
using core::PrinterContext;
namespace fs = std::filesystem;

constexpr char16_t kFile[] = u"C:\\Settings\\job.rst";

struct FileRecord {
    uint8_t b[824];
    explicit FileRecord(const char* path) {
        std::memset(b, 0, sizeof b);
        b[0] = 1;
        std::memcpy(b + 4, path, std::strlen(path));
    }
    std::string TextAt(size_t at) const { return reinterpret_cast<const char*>(b + at); }
};

class SettingsFileTest : public apitest::JobControlApiTest {
protected:
    void SetUp() override {
        JobControlApiTest::SetUp();
        InstallJobControl();
        fs::create_directories(Host(u"C:\\Settings"));
    }
    // A settings file saved from the handle's settings with copies set, and
    // the preset texts added to its printer section.
    void SaveFile(int32_t h, uint32_t copies, const char* comment) {
        PrinterContext* ctx = vimbar::ContextOfHandle(h);
        vimbar::CallPrinter printer(ctx, 0);
        const uint32_t was = uint32_t(core::GetSettingValue(ctx, dmCopies));
        core::SetSettingValue(ctx, dmCopies, copies);
        ASSERT_TRUE(core::SaveSettingsFile(ctx->printer, kFile, 0, ctx));
        core::SetSettingValue(ctx, dmCopies, was);
        std::u16string wide;
        for (const char* p = comment; *p; ++p) wide += char16_t(*p);
        WritePrivateProfileStringW(u"P1", u"wdmPresetName", u"Monthly", kFile);
        WritePrivateProfileStringW(u"P1", u"wdmPresetComment", wide.c_str(), kFile);
    }
    bool PluginWasCalled() const { return Logged("set "); }
};

TEST_F(SettingsFileTest, SetAppliesTheFile) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    SaveFile(h, 7, "x");
    ASSERT_NE(core::GetSettingValue(ctx, dmCopies), 7u);
    fs::remove(log_);
    FileRecord r("C:\\Settings\\job.rst");
    ASSERT_EQ(VDLXDrvSetStatus(h, 1, r.b, nullptr, 0), 0) << VDLXDrvGetLastError(h);
    EXPECT_EQ(core::GetSettingValue(ctx, dmCopies), 7u);
    EXPECT_TRUE(PluginWasCalled()) << "the identity values go to the plug-in";
}

TEST_F(SettingsFileTest, GetReadsNameAndCommentOnly) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    SaveFile(h, 7, "first\\nsecond");
    const uint32_t copies = uint32_t(core::GetSettingValue(ctx, dmCopies));
    FileRecord r("C:\\Settings\\job.rst");
    EXPECT_EQ(VDLXDrvGetStatus(h, 1, nullptr, 0), 824);
    ASSERT_EQ(VDLXDrvGetStatus(h, 1, r.b, 0), 824) << VDLXDrvGetLastError(h);
    EXPECT_EQ(r.TextAt(264), "Monthly");
    EXPECT_EQ(r.TextAt(301), "first\r\nsecond");
    EXPECT_EQ(core::GetSettingValue(ctx, dmCopies), copies) << "the get changes nothing";
}

TEST_F(SettingsFileTest, PathsThatAreNoFile) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    for (const char* path : {"Settings\\job.rst", "C:\\Settings\\none.rst", ""}) {
        SCOPED_TRACE(path);
        FileRecord r(path);
        EXPECT_EQ(VDLXDrvSetStatus(h, 1, r.b, nullptr, 0), -1);
        EXPECT_EQ(VDLXDrvGetLastError(h), 10);
        EXPECT_EQ(VDLXDrvGetStatus(h, 1, r.b, 0), -1);
        EXPECT_EQ(VDLXDrvGetLastError(h), 10);
    }
    // A path that fills its field without a terminator.
    FileRecord full("");
    std::memset(full.b + 4, 'a', 260);
    EXPECT_EQ(VDLXDrvSetStatus(h, 1, full.b, nullptr, 0), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 10);
}

// A file the restore refuses (its header is another driver's) is error 1001,
// and nothing of it reaches the plug-in.
TEST_F(SettingsFileTest, RefusedFileHandsNothingOn) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    WriteHostFile(Host(kFile), "[P1]\r\nRstVersion=1\r\nRstMachine=1\r\nRstLanguage=0\r\ndmCopies=9\r\n");
    fs::remove(log_);
    FileRecord r("C:\\Settings\\job.rst");
    EXPECT_EQ(VDLXDrvSetStatus(h, 1, r.b, nullptr, 0), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 1001);
    EXPECT_FALSE(PluginWasCalled());
    EXPECT_NE(core::GetSettingValue(vimbar::ContextOfHandle(h), dmCopies), 9u);
    EXPECT_EQ(VDLXDrvGetStatus(h, 1, r.b, 0), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 1001);
}

// Held, merged and overlay jobs keep their settings.
TEST_F(SettingsFileTest, RefusedWhileTheJobTypeHoldsTheSettings) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    SaveFile(h, 7, "x");
    FileRecord r("C:\\Settings\\job.rst");
    for (uint32_t method : {3u, 5u, 7u}) {
        SCOPED_TRACE(method);
        core::SetSettingValue(ctx, rdmPrnMethod, method);
        EXPECT_EQ(vimbar::StatusItemRowOf(1)->set(ctx, 1, r.b, nullptr, 0), -1);
    }
}

// While an administrator lock is set, a file whose locked setting differs
// from the printer's is refused; the same file with the same value is taken.
TEST_F(SettingsFileTest, LockedSettingMustMatchTheFile) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    core::SetSettingValue(ctx, rdmFuncSelectDuplex, 0);
    SaveFile(h, 7, "x");
    // The locked setting as the file holds it.
    WritePrivateProfileStringW(u"P1", u"rdmFuncSelectDuplex", u"0", kFile);
    vimbar::CallPrinter printer(ctx, 0);
    FileRecord r("C:\\Settings\\job.rst");
    core::SetSettingValue(ctx, rdmLock000InfoBitDuplex, 1);
    core::SetSettingValue(ctx, rdmFuncSelectDuplex, 1);
    EXPECT_EQ(vimbar::StatusItemRowOf(1)->set(ctx, 1, r.b, nullptr, 0), -1);
    EXPECT_NE(core::GetSettingValue(ctx, dmCopies), 7u);
    core::SetSettingValue(ctx, rdmFuncSelectDuplex, 0);
    core::SetSettingValue(ctx, rdmLock000InfoBitDuplex, 1);
    EXPECT_EQ(vimbar::StatusItemRowOf(1)->set(ctx, 1, r.b, nullptr, 0), 1);
    EXPECT_EQ(core::GetSettingValue(ctx, dmCopies), 7u);
}

}  // namespace
