// The preset list's refresh after an installation on the sample printer: the
// done mark in the data ini and the printer data, the kinds that become a
// plain refresh (device answers, batch installation), a document sheet whose
// options dialog was not accepted, and the terminal server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/context/environment.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/engine/messages.h"
#include "ui64/install/install_files.h"
#include "ui64/install/preset_refresh.h"

namespace {

using WString = std::u16string;
namespace sid = core::sid;

const WCHAR* P(const WString& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }
WString W(const WCHAR* s) { return s ? WString(reinterpret_cast<const char16_t*>(s)) : WString(); }

int g_boxes = 0;
int CountBox(HWND, const WCHAR*, const WCHAR*, UINT) {
    ++g_boxes;
    return IDOK;
}

class PresetRefresh : public ui64test::UiDataPrinter {
protected:
    void SetUp() override {
        ui64test::UiDataPrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        dataIni_ = W(core::GetDataIniPath(ctx_));
        section_ = W(core::GetPrinterSection(ctx_));
        g_boxes = 0;
        previous_ = ui::SetMessageBoxProc(CountBox);
    }
    void TearDown() override {
        ui::SetMessageBoxProc(previous_);
        core::ResetEnvironmentCaches();
        ui64test::UiDataPrinter::TearDown();
    }
    void Put(const WString& key, const WString& value) { UiDataPrinter::Put(dataIni_, section_, key, value); }
    WString Key(const WString& key) { return UiDataPrinter::Key(dataIni_, section_, key); }
    // The printer data "PresetRefresh" as a number; -1 when absent.
    long long Marked() {
        BYTE v[4] = {};
        if (!core::ReadPrinterDataValue(printer_, v, sizeof v, TEXT("PresetRefresh"))) return -1;
        return v[0] | (v[1] << 8) | (v[2] << 16) | (static_cast<long long>(v[3]) << 24);
    }
    WString dataIni_, section_;
    ui::MessageBoxProc previous_ = nullptr;
};

TEST_F(PresetRefresh, KindsAndMarks) {
    struct Case {
        const char* what;
        int kind;
        int biDirect;
        const char16_t* pack;     // "PackInstallDone", null: absent
        const char16_t* refresh;  // "PresetRefresh", null: absent
        bool marked;
    };
    const Case cases[] = {
        {"device saved", ui::kPresetRefreshDeviceSaved, 0, nullptr, nullptr, true},
        {"done already", ui::kPresetRefreshDeviceSaved, 0, nullptr, u"1", false},
        {"done, high byte only", ui::kPresetRefreshDeviceSaved, 0, nullptr, u"256", true},
        {"document sheet, device answers", ui::kPresetRefreshDocumentSheet, 1, nullptr, nullptr, true},
        {"document sheet, batch installation", ui::kPresetRefreshDocumentSheet, 0, u"1", nullptr, true},
        {"document sheet, done already", ui::kPresetRefreshDocumentSheet, 1, nullptr, u"1", false},
        {"device sheet", ui::kPresetRefreshDeviceSheet, 0, nullptr, nullptr, true},
        {"device sheet, batch installation", ui::kPresetRefreshDeviceSheet, 0, u"1", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(TEXT("PresetRefresh")));
        WritePrivateProfileStringW(P(section_), u"PackInstallDone", nullptr, P(dataIni_));
        WritePrivateProfileStringW(P(section_), u"PresetRefresh", nullptr, P(dataIni_));
        if (c.pack) Put(u"PackInstallDone", c.pack);
        if (c.refresh) Put(u"PresetRefresh", c.refresh);
        core::SetSettingValue(ctx_, sid::rdmBiDirect, core::SettingWord(c.biDirect));
        g_boxes = 0;
        EXPECT_EQ(ui::RefreshPresetsAfterInstall(ctx_, c.kind), 1);
        EXPECT_EQ(Marked(), c.marked ? 1 : -1);
        EXPECT_EQ(Key(u"PresetRefresh"), c.marked ? u"1" : (c.refresh ? WString(c.refresh) : WString(u"<absent>")));
        // A refresh of its own accord shows nothing.
        if (c.kind != ui::kPresetRefreshDeviceSheet) {
            EXPECT_EQ(g_boxes, 0);
        }
    }
}

// The mark in the printer's data alone (the data ini could not take it, or
// lost it) counts as done: the sheets ask nothing and list nothing again.
TEST_F(PresetRefresh, TheMarkInThePrinterDataCountsAlone) {
    for (int kind : {ui::kPresetRefreshDeviceSheet, ui::kPresetRefreshDocumentSheet, ui::kPresetRefreshDeviceSaved}) {
        SCOPED_TRACE(kind);
        const DWORD one = 1;
        ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(TEXT("PresetRefresh")), REG_BINARY,
                                  reinterpret_cast<BYTE*>(const_cast<DWORD*>(&one)), sizeof one),
                  DWORD(ERROR_SUCCESS));
        WritePrivateProfileStringW(P(section_), u"PresetRefresh", nullptr, P(dataIni_));
        Put(u"Count", u"0");
        core::SetSettingValue(ctx_, sid::rdmBiDirect, 0);
        g_boxes = 0;
        EXPECT_EQ(ui::RefreshPresetsAfterInstall(ctx_, kind), 1);
        EXPECT_EQ(g_boxes, 0);
        EXPECT_EQ(Key(u"PresetRefresh"), u"<absent>");
        EXPECT_EQ(Key(u"Count"), u"0");
    }
}

TEST_F(PresetRefresh, ADocumentSheetWithoutAcceptedOptionsStaysUnmarked) {
    // The options dialog does not end with OK here (no window system): the
    // refresh is offered again at the next opening.
    core::SetSettingValue(ctx_, sid::rdmBiDirect, 0);
    EXPECT_EQ(ui::RefreshPresetsAfterInstall(ctx_, ui::kPresetRefreshDocumentSheet), 1);
    EXPECT_EQ(Marked(), -1);
    EXPECT_EQ(Key(u"PresetRefresh"), u"<absent>");
}

TEST_F(PresetRefresh, ATerminalServerLeavesTheSheetsAlone) {
    const std::string helper = Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Hesket.dll");
    std::filesystem::copy_file(testsupport::BinDir() + "/Hesket.dll", helper,
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(VxConfigSet("terminalserver", "1"));
    core::ResetEnvironmentCaches();
    ASSERT_EQ(core::IsTerminalServer(printer_), 1);
    for (int kind : {ui::kPresetRefreshDocumentSheet, ui::kPresetRefreshDeviceSheet}) {
        EXPECT_EQ(ui::RefreshPresetsAfterInstall(ctx_, kind), 1);
        EXPECT_EQ(Marked(), -1) << kind;
        EXPECT_EQ(g_boxes, 0) << kind;
    }
    // A refresh after the device settings were saved runs there too.
    EXPECT_EQ(ui::RefreshPresetsAfterInstall(ctx_, ui::kPresetRefreshDeviceSaved), 1);
    EXPECT_EQ(Marked(), 1);
}

}  // namespace
