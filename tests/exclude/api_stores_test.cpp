// The application interface over the printer's stores and the job-control
// plug-in: the items a device-mode request reads from the plug-in, and the
// print method a status set writes to the data initialisation file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/context/paths.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "tests/exclude/api_fixture.h"

namespace {

using namespace core::sid;
using core::PrinterContext;
namespace fs = std::filesystem;

class ApiStoresTest : public apitest::JobControlApiTest {
protected:
    static std::string Text(PrinterContext* ctx, uint16_t id) {
        core::SettingDescriptor* d = core::FindContextSetting(ctx, id);
        if (!d) return "<no setting>";
        std::vector<WCHAR> buf(1100);
        core::GetSettingText(ctx, d, buf.data());
        std::string out;
        for (const WCHAR* p = buf.data(); *p; ++p) out += char(*p);
        return out;
    }
};

// The device-mode requests that rebuild the settings take the identity
// items of the job from the plug-in; the telephone line is not among them.
TEST_F(ApiStoresTest, DevmodeRequestsReadTheJobItemsFromThePlugin) {
    InstallJobControl();
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    ASSERT_NE(ctx, nullptr);
    struct Case {
        bool ex;
        int32_t flags;
    } const cases[] = {{false, 0x1}, {false, 0x2}, {true, 0x8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        uint8_t dm[VDLX_DEVMODE_SIZE];
        ASSERT_EQ(VDLXDrvGetDevmode(h, 4, dm), VDLX_DEVMODE_SIZE);
        WriteHostFile(script_, "item 3 text pw\nitem 4 text u-1\nitem 7 text 12\n");
        fs::remove(log_);
        uint8_t out[VDLX_DEVMODE_SIZE];
        const int32_t r = c.ex ? VDLXDrvGetDevmodeEx(h, c.flags, out, dm) : VDLXDrvGetDevmode(h, c.flags, out);
        ASSERT_EQ(r, VDLX_DEVMODE_SIZE);
        EXPECT_EQ(Text(ctx, rdmJOBPassword), "pw");
        EXPECT_TRUE(Logged("get 3 "));
        EXPECT_FALSE(Logged("get 7 "));
        const std::vector<std::string> log = Log();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "detach");
    }
}

// The current settings are not read from the plug-in again.
TEST_F(ApiStoresTest, CurrentSettingsLeaveThePluginAlone) {
    InstallJobControl();
    WriteHostFile(script_, "item 3 text pw\n");
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    fs::remove(log_);
    uint8_t out[VDLX_DEVMODE_SIZE];
    ASSERT_EQ(VDLXDrvGetDevmode(h, 4, out), VDLX_DEVMODE_SIZE);
    EXPECT_TRUE(Log().empty());
    EXPECT_NE(Text(vimbar::ContextOfHandle(h), rdmJOBPassword), "pw");
}

// Without the plug-in every request that reads the items still succeeds.
TEST_F(ApiStoresTest, NoPluginIsNoFailure) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    uint8_t dm[VDLX_DEVMODE_SIZE];
    ASSERT_EQ(VDLXDrvGetDevmode(h, 4, dm), VDLX_DEVMODE_SIZE);
    uint8_t out[VDLX_DEVMODE_SIZE];
    EXPECT_EQ(VDLXDrvGetDevmode(h, 1, out), VDLX_DEVMODE_SIZE);
    EXPECT_EQ(VDLXDrvGetDevmode(h, 2, out), VDLX_DEVMODE_SIZE);
    EXPECT_EQ(VDLXDrvGetDevmodeEx(h, 8, out, dm), VDLX_DEVMODE_SIZE);
    EXPECT_FALSE(fs::exists(log_));
}

// Every accepted status set writes the print method at once to the printer's
// data initialisation file, where the next open finds it.
TEST_F(ApiStoresTest, StatusSetWritesThePrintMethodToItsStore) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    const WCHAR* ini = core::GetDataIniPath(ctx);
    ASSERT_TRUE(ini && *ini);
    // The file's folder, as the driver's installation makes it.
    const std::string file = Host(std::u16string(reinterpret_cast<const char16_t*>(ini)));
    fs::create_directories(fs::path(file).parent_path());
    EXPECT_EQ(int(GetPrivateProfileIntW(TEXT("P1"), TEXT("PrnMethod"), -1, ini)), -1);
    core::SetSettingValue(ctx, rdmPrnMethod, 3);
    VdlxValueRecord copies = Value(4);
    ASSERT_EQ(VDLXDrvSetStatus(h, 9, &copies, nullptr, 0), 0);
    EXPECT_EQ(int(GetPrivateProfileIntW(TEXT("P1"), TEXT("PrnMethod"), -1, ini)), 3)
        << ReadHostFile(file);

    // A refused set writes nothing.
    WritePrivateProfileStringW(TEXT("P1"), TEXT("PrnMethod"), nullptr, ini);
    VdlxValueRecord bad = Value(0x7FFF);
    EXPECT_EQ(VDLXDrvSetStatus(h, 9, &bad, nullptr, 0), -1);
    EXPECT_EQ(int(GetPrivateProfileIntW(TEXT("P1"), TEXT("PrnMethod"), -1, ini)), -1);
}

}  // namespace
