// The printer properties on the sample printer: the device sheet driven as the
// common property-sheet library drives it (INIT, GET_INFO_HEADER, DESTROY),
// its apply, and the permission probe of PrinterProperties.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/device_properties.h"
#include "ui64/document_properties.h"
#include "ui64/engine/messages.h"
#include "ui64/job_control_ui.h"
#include "ui64/install/install_files.h"
#include "ui64/sheet_hosting.h"

namespace {

namespace sid = core::sid;
using testsupport::W;

// The host side of a sheet: pages taken and results set.
struct HostLog {
    int pages = 0;
    std::vector<LONG_PTR> results;
};
LONG_PTR CALLBACK HostCall(HANDLE handle, UINT function, LPARAM lParam1, LPARAM lParam2) {
    auto* host = reinterpret_cast<HostLog*>(handle);
    if (function == ui::kCpsAddPropSheetPage) {
        ++host->pages;
        DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(lParam1));
    } else if (function == ui::kCpsSetResult) {
        host->results.push_back(lParam2);
    }
    return 1;
}

class DeviceProperties : public ui64test::UiModulePrinter {
protected:
    // Opens the device sheet on a printer handle; the header and info stay
    // with the fixture.
    LONG Init(HANDLE printer, WORD flags) {
        header_ = DEVICEPROPERTYHEADER{};
        header_.cbSize = sizeof header_;
        header_.Flags = flags;
        header_.hPrinter = printer;
        header_.pszPrinterName = W(kPrinterName);
        info_ = ui::PropSheetUiInfo{};
        info_.cbSize = sizeof info_;
        info_.hComPropSheet = reinterpret_cast<HANDLE>(&host_);
        info_.pfnComPropSheet = HostCall;
        info_.lParamInit = reinterpret_cast<LPARAM>(&header_);
        info_.Reason = ui::kReasonInit;
        return DrvDevicePropertySheets(&info_, 0);
    }
    core::PrinterContext* SheetContext() {
        return info_.UserData ? reinterpret_cast<ui::DeviceSheet*>(info_.UserData)->ctx : nullptr;
    }
    LONG Destroy(bool accepted) {
        if (core::PrinterContext* ctx = SheetContext()) ctx->workArea->dialogAccepted = accepted ? 1 : 0;
        info_.Reason = ui::kReasonDestroy;
        return DrvDevicePropertySheets(&info_, 0);
    }
    // The last directory action the spooler was asked for (SetPrinterW level 7).
    std::string LastDirectoryAction() {
        for (const auto& e : std::filesystem::directory_iterator(Root() + "/spooler/printers")) {
            std::ifstream in(e.path());
            std::string line;
            while (std::getline(in, line))
                if (line.rfind("dsaction ", 0) == 0) return line.substr(line.rfind(' ') + 1);
        }
        return "";
    }
    void Publish() {
        PRINTER_INFO_7W publish{nullptr, DSPRINT_PUBLISH};
        ASSERT_TRUE(SetPrinterW(printer_, 7, reinterpret_cast<BYTE*>(&publish), 0));
        ASSERT_EQ(LastDirectoryAction(), "0x00000001");
    }
    // The value of a printer-level setting as a new context loads it from
    // the printer's data.
    core::SettingWord StoredValue(uint16_t id) {
        core::PurgeContextCache(1);
        core::PrinterContext* ctx = Context(printer_);
        return ctx ? core::GetSettingValue(ctx, id) : ~core::SettingWord(0);
    }
    // The printer data "PresetRefresh" (low byte), -1 when absent.
    int PresetRefreshMark() {
        BYTE v[4] = {};
        return core::ReadPrinterDataValue(printer_, v, sizeof v, TEXT("PresetRefresh")) ? int(v[0]) : -1;
    }
    DEVICEPROPERTYHEADER header_{};
    ui::PropSheetUiInfo info_{};
    HostLog host_;
};

TEST_F(DeviceProperties, WithoutHeaderOrInfoTheSheetRefuses) {
    EXPECT_EQ(DrvDevicePropertySheets(nullptr, 0), -1);
    ui::PropSheetUiInfo info{};
    info.Reason = ui::kReasonInit;
    EXPECT_EQ(DrvDevicePropertySheets(&info, 0), -1);
}

TEST_F(DeviceProperties, UserWithoutWriteRightsGetsAReadOnlySheet) {
    HANDLE user = Open(kPrinterName, PRINTER_ACCESS_USE);
    ASSERT_NE(user, nullptr);
    handles_.push_back(user);
    // The probe PrinterProperties makes: printer data cannot be written.
    EXPECT_EQ(ui::ProbePrinterPermission(user), 0);
    EXPECT_EQ(ui::ProbePrinterPermission(printer_), 1);
    ASSERT_EQ(Init(user, DPS_NOPERMISSION), 1);
    core::PrinterContext* ctx = SheetContext();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmNoPermission), 1u);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmPropertyType), 1u);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmCallSrc), 1u);
    ASSERT_NE(ui::SheetHostOf(ctx), nullptr);
    EXPECT_EQ(ui::SheetHostOf(ctx)->permission, 0);
    EXPECT_EQ(ui::SheetHostOf(ctx)->sheetKind, ui::kDeviceSheet);
    EXPECT_EQ(Destroy(false), 1);
}

TEST_F(DeviceProperties, AdministratorGetsAWritableSheet) {
    ASSERT_EQ(Init(printer_, 0), 1);
    EXPECT_EQ(core::GetSettingValue(SheetContext(), sid::rdmNoPermission), 0u);
    EXPECT_EQ(ui::SheetHostOf(SheetContext())->permission, 1);
    EXPECT_EQ(Destroy(false), 1);
}

TEST_F(DeviceProperties, EveryReasonThatFindsItsContextAsksForADirectoryUpdate) {
    Publish();
    ASSERT_EQ(Init(printer_, 0), 1);
    EXPECT_EQ(LastDirectoryAction(), "0x00000002");  // DSPRINT_UPDATE
    Publish();
    ui::PropSheetUiInfoHeader title{};
    title.cbSize = sizeof title;
    info_.Reason = ui::kReasonGetInfoHeader;
    EXPECT_EQ(DrvDevicePropertySheets(&info_, reinterpret_cast<LPARAM>(&title)), 1);
    EXPECT_EQ(LastDirectoryAction(), "0x00000002");
    EXPECT_EQ(std::u16string(title.pTitle), std::u16string(kPrinterName));
    Publish();
    EXPECT_EQ(Destroy(false), 1);
    // DESTROY asks for nothing.
    EXPECT_EQ(LastDirectoryAction(), "0x00000001");
}

TEST_F(DeviceProperties, DestroyWithoutAcceptStoresNothing) {
    ASSERT_EQ(Init(printer_, 0), 1);
    const core::SettingWord before = core::GetSettingValue(SheetContext(), sid::rdmPrinterMemory);
    core::SetSettingValue(SheetContext(), sid::rdmPrinterMemory, before + 7);
    EXPECT_EQ(Destroy(false), 1);
    EXPECT_TRUE(host_.results.empty());
    EXPECT_EQ(StoredValue(sid::rdmPrinterMemory), before);
}

TEST_F(DeviceProperties, ApplyThenOkStoresTwice) {
    ASSERT_EQ(Init(printer_, 0), 1);
    core::PrinterContext* ctx = SheetContext();
    const core::SettingWord before = core::GetSettingValue(ctx, sid::rdmPrinterMemory);
    core::SetSettingValue(ctx, sid::rdmPrinterMemory, before + 1);
    EXPECT_EQ(ui::ApplyDeviceSettings(ctx), 1);
    EXPECT_EQ(ui::SheetHostOf(ctx)->applied, 1);
    // Apply told the host its result.
    EXPECT_EQ(host_.results, std::vector<LONG_PTR>{1});
    // The apply reached the printer's data.
    EXPECT_EQ(StoredValue(sid::rdmPrinterMemory), before + 1);
    core::SetSettingValue(ctx, sid::rdmPrinterMemory, before + 2);
    EXPECT_EQ(Destroy(true), 1);
    EXPECT_EQ(host_.results, (std::vector<LONG_PTR>{1, 1}));
    EXPECT_EQ(StoredValue(sid::rdmPrinterMemory), before + 2);
}

// The printer-level settings saved by OK or Apply run the preset list's
// refresh after installation (marked done in the printer's data); Cancel
// does not. A user without the right to change the printer is not asked
// at INIT, so only the saves mark it.
TEST_F(DeviceProperties, SavedSettingsRefreshThePresetListOnce) {
    ASSERT_EQ(Init(printer_, DPS_NOPERMISSION), 1);
    EXPECT_EQ(Destroy(false), 1);
    EXPECT_EQ(PresetRefreshMark(), -1);
    ASSERT_EQ(Init(printer_, DPS_NOPERMISSION), 1);
    ASSERT_EQ(ui::ApplyDeviceSettings(SheetContext()), 1);
    EXPECT_EQ(PresetRefreshMark(), 1);
    EXPECT_EQ(Destroy(true), 1);
    EXPECT_EQ(PresetRefreshMark(), 1);
}

int g_optionMessages = 0;
int CountOptionMessage(HWND, const WCHAR*, const WCHAR*, UINT) {
    ++g_optionMessages;
    return IDOK;
}

// The first opening with permission asks for the installable options
// (message 7004) and refreshes the list; later openings do not ask again.
TEST_F(DeviceProperties, TheFirstOpeningAsksForTheOptionsOnce) {
    ASSERT_TRUE(ui::CreateDataDirectoryOfPrinter(printer_));
    g_optionMessages = 0;
    const ui::MessageBoxProc previous = ui::SetMessageBoxProc(CountOptionMessage);
    ASSERT_EQ(Init(printer_, DPS_NOPERMISSION), 1);
    EXPECT_EQ(Destroy(false), 1);
    EXPECT_EQ(g_optionMessages, 0) << "no permission: not asked";
    for (int opening = 0; opening < 2; ++opening) {
        ASSERT_EQ(Init(printer_, 0), 1);
        EXPECT_EQ(Destroy(false), 1);
    }
    EXPECT_EQ(g_optionMessages, 1);
    EXPECT_EQ(PresetRefreshMark(), 1);
    ui::SetMessageBoxProc(previous);
}

// The printer's own printing preferences (DM_USER_DEFAULT) with permission
// refresh the preset list at INIT; an application's (without the flag) do
// not. With "PackInstallDone" the options are known and nothing is asked.
TEST_F(DeviceProperties, ThePrintersOwnPreferencesRefreshThePresetListOnce) {
    ASSERT_TRUE(ui::CreateDataDirectoryOfPrinter(printer_));
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    ASSERT_TRUE(core::IniWriteString(core::GetPrinterSection(ctx), TEXT("PackInstallDone"), TEXT("1"),
                                     core::GetDataIniPath(ctx)));
    for (const DWORD fMode : {DWORD(DM_IN_PROMPT | DM_OUT_BUFFER), DWORD(DM_IN_PROMPT | DM_OUT_BUFFER | 0x40)}) {
        std::vector<BYTE> out(4096, 0);
        DOCUMENTPROPERTYHEADER header{};
        header.cbSize = sizeof header;
        header.hPrinter = printer_;
        header.pszPrinterName = W(kPrinterName);
        header.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
        header.fMode = fMode;
        ui::PropSheetUiInfo info{};
        info.cbSize = sizeof info;
        info.hComPropSheet = reinterpret_cast<HANDLE>(&host_);
        info.pfnComPropSheet = HostCall;
        info.lParamInit = reinterpret_cast<LPARAM>(&header);
        info.Reason = ui::kReasonInit;
        ASSERT_EQ(DrvDocumentPropertySheets(&info, 0), 1);
        EXPECT_EQ(PresetRefreshMark(), (fMode & 0x40) ? 1 : -1) << fMode;
        info.Reason = ui::kReasonDestroy;
        EXPECT_EQ(DrvDocumentPropertySheets(&info, 0), 1);
    }
}

TEST_F(DeviceProperties, OkWithoutAuthenticationModeClearsSecureMode) {
    ASSERT_EQ(Init(printer_, 0), 1);
    core::PrinterContext* ctx = SheetContext();
    core::SetSettingValue(ctx, sid::rdmPrnFuncAuthenticationMode, 0);
    core::SetSettingValue(ctx, sid::rdmPrnFuncAuthenticationSecureMode, 1);
    ASSERT_EQ(ui::ApplyDeviceSettings(ctx), 1);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmPrnFuncAuthenticationSecureMode), 0u);
    // With a mode the secure mode stays.
    core::SetSettingValue(ctx, sid::rdmPrnFuncAuthenticationMode, 1);
    core::SetSettingValue(ctx, sid::rdmPrnFuncAuthenticationSecureMode, 1);
    ASSERT_EQ(ui::ApplyDeviceSettings(ctx), 1);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmPrnFuncAuthenticationSecureMode), 1u);
    EXPECT_EQ(Destroy(false), 1);
}

// What the printer configuration sets (the print area, the view the printing
// preferences open in, the user ID) is the printer's: OK keeps it in the
// printer's stored device mode, which every new context starts from, and the
// user ID also in the printer's data, which every device mode handed out
// takes. A Cancel keeps nothing; a user without the right to change the
// printer changes nothing either.
TEST_F(DeviceProperties, TheConfigurationIsKeptByTheOkOfWhoMayChangeThePrinter) {
    HANDLE user = Open(kPrinterName, PRINTER_ACCESS_USE);
    ASSERT_NE(user, nullptr);
    handles_.push_back(user);
    struct Road {
        const char* name;
        bool administrator;
        bool accepted;
        bool kept;
    } const roads[] = {{"Cancel", true, false, false}, {"OK without the right", false, true, false},
                       {"OK", true, true, true}};
    for (const Road& road : roads) {
        ASSERT_EQ(Init(road.administrator ? printer_ : user, road.administrator ? 0 : DPS_NOPERMISSION), 1);
        core::PrinterContext* ctx = SheetContext();
        core::SetSettingValue(ctx, sid::rdmExtPrintArea, 2);
        core::SetSettingValue(ctx, sid::rdmUIModeChange, 1);
        core::SetSettingText(ctx, core::FindContextSetting(ctx, sid::rdmUserID), TEXT("alice7"));
        EXPECT_EQ(Destroy(road.accepted), 1) << road.name;
        // The sheet opened again on the same handle shows what is kept.
        ASSERT_EQ(Init(road.administrator ? printer_ : user, road.administrator ? 0 : DPS_NOPERMISSION), 1);
        core::PrinterContext* next = SheetContext();
        WCHAR userId[16] = {};
        core::GetSettingText(next, core::FindContextSetting(next, sid::rdmUserID), userId);
        EXPECT_EQ(core::GetSettingValue(next, sid::rdmExtPrintArea) == 2, road.kept) << road.name;
        EXPECT_EQ(core::GetSettingValue(next, sid::rdmUIModeChange) == 1, road.kept) << road.name;
        EXPECT_EQ(std::u16string(userId) == u"alice7", road.kept) << road.name;
        EXPECT_EQ(Destroy(false), 1);
        // The printer's data holds the user ID the device modes handed out take.
        core::PurgeContextCache(1);
        next = Context(printer_);
        ASSERT_NE(next, nullptr);
        core::SetSettingText(next, core::FindContextSetting(next, sid::rdmUserID), TEXT(""));
        ui::LoadUserInfoItems(next, 0x8);
        core::GetSettingText(next, core::FindContextSetting(next, sid::rdmUserID), userId);
        EXPECT_EQ(std::u16string(userId) == u"alice7", road.kept) << road.name;
    }
}

}  // namespace
