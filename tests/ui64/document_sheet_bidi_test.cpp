// The document sheet's bidirectional steps, driven through
// DrvDocumentPropertySheets with a host that takes every page: the device's
// tray defaults enter the sheet the first time it opens with device data
// present, are kept once even when that sheet is cancelled, and never again.
#include <gtest/gtest.h>

#include <vector>

#include "common/context/hooks.h"
#include "common/devcomm/bidi_files.h"
#include "common/persist/printer_data_store.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/document_properties.h"
#include "ui64/sheet_hosting.h"

namespace {

namespace sid = core::sid;

class DocumentSheetBidi : public ui64test::UiDataPrinter {
protected:
    void SetUp() override {
        ui64test::UiDataPrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(core::WriteBidiFlag(printer_, 1, ctx_));
        ASSERT_TRUE(core::WriteBidiExFlag(printer_, 0, ctx_));
        DeviceCoverTray(3);
    }
    // The device's cover-tray default as a query leaves it in the printer data.
    void DeviceCoverTray(int tray) {
        core::SetSettingValue(ctx_, sid::rdmCoverDefTray, core::SettingWord(tray));
        ASSERT_TRUE(core::SaveSettingsToStore(printer_, ctx_, core::kAreaPrinter, core::kSaveForce));
    }
    // Opens the sheet; the cover tray it shows.
    int Open() {
        header_ = DOCUMENTPROPERTYHEADER{};
        header_.cbSize = sizeof header_;
        header_.hPrinter = printer_;
        header_.pszPrinterName = const_cast<LPWSTR>(kPrinterName);
        header_.pdmOut = reinterpret_cast<DEVMODEW*>(output_.data());
        header_.fMode = DM_IN_PROMPT | DM_OUT_BUFFER;
        info_ = ui::PropSheetUiInfo{};
        info_.cbSize = sizeof info_;
        info_.Reason = ui::kReasonInit;
        info_.hComPropSheet = reinterpret_cast<HANDLE>(1);
        info_.pfnComPropSheet = ui64test::TakeEveryPage;
        info_.lParamInit = reinterpret_cast<LPARAM>(&header_);
        EXPECT_EQ(DrvDocumentPropertySheets(&info_, 0), 1);
        return int(core::GetSettingValue(SheetContext(), sid::rdmCoverInputTray));
    }
    // The sheet's context: the first field of the sheet state.
    core::PrinterContext* SheetContext() { return *reinterpret_cast<core::PrinterContext**>(info_.UserData); }
    void Close(bool ok) {
        SheetContext()->workArea->dialogAccepted = ok ? 1 : 0;
        info_.Reason = ui::kReasonDestroy;
        EXPECT_EQ(DrvDocumentPropertySheets(&info_, 0), 1);
    }
    std::vector<BYTE> output_ = std::vector<BYTE>(size_t(core::kDevmodeTotalSize), 0);
    DOCUMENTPROPERTYHEADER header_{};
    ui::PropSheetUiInfo info_{};
};

TEST_F(DocumentSheetBidi, TheDeviceTraysEnterTheFirstSheetOnly) {
    EXPECT_EQ(Open(), 3);
    Close(true);
    EXPECT_TRUE(core::IsBidiExFlagOn(printer_, ctx_));
    // The device reports another default later: the sheet keeps the user's.
    DeviceCoverTray(5);
    EXPECT_EQ(Open(), 3);
    core::SetSettingValue(SheetContext(), sid::rdmCoverInputTray, 4);
    Close(true);
    EXPECT_EQ(Open(), 4);
    Close(false);
}

TEST_F(DocumentSheetBidi, ACancelledFirstSheetStillKeepsTheDeviceTraysOnce) {
    EXPECT_EQ(Open(), 3);
    Close(false);
    EXPECT_TRUE(core::IsBidiExFlagOn(printer_, ctx_));
    DeviceCoverTray(5);
    EXPECT_EQ(Open(), 3);
    Close(false);
}

TEST_F(DocumentSheetBidi, WithoutDeviceDataTheTraysAreLeftAlone) {
    ASSERT_TRUE(core::WriteBidiFlag(printer_, 0, ctx_));
    const int before = Open();
    Close(false);
    EXPECT_NE(before, 3);
    EXPECT_FALSE(core::IsBidiExFlagOn(printer_, ctx_));
}

}  // namespace
