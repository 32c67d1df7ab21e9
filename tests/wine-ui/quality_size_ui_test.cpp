// The custom paper size and quality modules on the real printing preferences
// under Wine: printers of model variants whose rules open the module's
// dialogs from a button of a page, the dialogs driven as a user drives them
// (real keys on the display where the user types), and the result read from
// the output device mode.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/context/hooks.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/values.h"
#include "tests/wine-ui/preferences_harness.h"

namespace {

namespace sid = core::sid;
using wineui::PreferencesSession;
using wineui::SheetButton;
using wineui::WString;

constexpr int kBasicPage = 1002;
constexpr int kDetailsButton = 2042;  // the Basic page's Details... button

// The Details... button's rule opens the print-type dialog in the sample
// model; a variant's rule opens another dialog instead.
constexpr const char* kDetailsAction = "*Action 8=PrintTypeDialog: { ZKT_IDD_DIALOG_PRINTTYPE 0 }\r\n";
constexpr const char* kFirstJudge = "*Judge 1=IsExport: (ZKT_DriverType == RDMDRIVERTYPE_EXP)\r\n";

// The sample model whose Details... button opens dialog DIALOG, with
// FEATURES added before the rules; empty when the sample lost the places.
std::string DetailsOpens(const std::string& dialog, const std::string& features) {
    std::string model = wineui::SampleModelText();
    if (model.empty()) return model;
    if (!wineui::ReplaceOnce(&model, kDetailsAction, "*Action 8=PrintTypeDialog: { " + dialog + " 0 }\r\n") ||
        !wineui::ReplaceOnce(&model, kFirstJudge, features + kFirstJudge))
        return std::string();
    return model;
}

// Where a setting lies in the printer's device modes (the private part is
// laid out by the model, the same for every device mode of the printer).
struct SettingPlace {
    size_t offset = 0;
    size_t size = 0;
};

::testing::AssertionResult PlaceOf(LPCWSTR printer, uint16_t id, SettingPlace* place) {
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printer), &h, nullptr)) return ::testing::AssertionFailure() << "no printer";
    core::PrinterContext* ctx = core::BuildContext(h, h, nullptr, 0, core::kOwnerUserInterface, 0, nullptr);
    ::testing::AssertionResult r = ::testing::AssertionFailure() << "no context";
    if (ctx && ctx->devmode) {
        const core::SettingDescriptor* d = core::FindContextSetting(ctx, id);
        const BYTE* at = d ? core::GetSettingAddress(ctx->devmode, core::kDevmodeWorkSize, d) : nullptr;
        if (at) {
            place->offset = size_t(at - ctx->devmode);
            place->size = core::SettingSizeOf(d->typeWord);
            r = ::testing::AssertionSuccess();
        } else {
            r = ::testing::AssertionFailure() << "setting " << id << " has no place";
        }
    }
    if (ctx) core::ReleaseContext(ctx, core::kReleaseDestroy);
    ClosePrinter(h);
    return r;
}

uint32_t ReadAt(const std::vector<BYTE>& dm, const SettingPlace& place) {
    if (place.size == 0 || place.size > 4 || place.offset + place.size > dm.size()) return 0xFFFFFFFFu;
    uint32_t value = 0;
    for (size_t i = 0; i < place.size; ++i) value |= uint32_t(dm[place.offset + i]) << (8 * i);
    return value;
}

class QualitySizeUi : public wineui::ModelVariantTest {
protected:
    // Opens PRINTER's preferences and its dialog behind the Details... button.
    HWND OpenDetailsDialog(PreferencesSession& s, LPCWSTR printer) {
        EXPECT_TRUE(s.Open(printer, wineui::PrinterDefaults(printer)));
        if (!s.Sheet()) return nullptr;
        EXPECT_TRUE(wineui::SelectPageById(s, Templates(), kBasicPage));
        HWND button = s.Control(kDetailsButton);
        EXPECT_NE(button, nullptr) << "the Basic page has no Details... button";
        if (!button) return nullptr;
        EXPECT_TRUE(wineui::WaitFor([&] { return IsWindowEnabled(button) != FALSE; }, wineui::kStepTimeout));
        EXPECT_TRUE(wineui::PostClick(button));
        return wineui::WaitForSheetDialog(s.Sheet());
    }
};

// ---- the custom paper size

constexpr const WCHAR* kSizeDriver = TEXT("VDLX Office Printer (custom size dialog)");
constexpr const WCHAR* kSizePrinter = TEXT("P1 custom size");
constexpr const WCHAR* kSizeModel = TEXT("VDLXOF1F.VDL");
constexpr int kLengthEdit = 2682, kWidthEdit = 2689;

// The custom size's length and width in dots of 1200 dpi: up to five
// characters typed, 25.4 mm to 500 mm, A4 by default.
constexpr const char* kSizeFeatures =
    "*OpenUI *ZKT_IDC_FREE_EDIT_LENGTH1: Numeric\r\n"
    "*NumericValue: \"5 14032 1200 23622 1 1\"\r\n"
    "*CloseUI\r\n"
    "*OpenUI *ZKT_IDC_FREE_EDIT_WIDTH1: Numeric\r\n"
    "*NumericValue: \"5 9920 1200 23622 1 1\"\r\n"
    "*CloseUI\r\n";

// A length and width typed in millimetres in the custom-size dialog reach
// the custom size of the output device mode: 254 mm and 177.8 mm are 12000
// and 8400 dots at 1200 dpi.
TEST_F(QualitySizeUi, ACustomSizeTypedWithRealKeysReachesTheOutput) {
    const std::string model = DetailsOpens("ZKT_IDD_DIALOG_FREESIZE_INPUT", kSizeFeatures);
    ASSERT_FALSE(model.empty()) << "the sample model lost the places the variant changes";
    ASSERT_TRUE(InstallVariant(kSizePrinter, kSizeDriver, kSizeModel, model));
    SettingPlace length, width;
    ASSERT_TRUE(PlaceOf(kSizePrinter, sid::rdmPaperFreeSizeLength, &length));
    ASSERT_TRUE(PlaceOf(kSizePrinter, sid::rdmPaperFreeSizeWidth, &width));

    PreferencesSession s;
    HWND dialog = OpenDetailsDialog(s, kSizePrinter);
    ASSERT_NE(dialog, nullptr) << "no custom-size dialog came";
    HWND lengthEdit = GetDlgItem(dialog, kLengthEdit), widthEdit = GetDlgItem(dialog, kWidthEdit);
    ASSERT_NE(lengthEdit, nullptr);
    ASSERT_NE(widthEdit, nullptr);
    ASSERT_TRUE(wineui::WaitFor([&] { return IsWindowEnabled(lengthEdit) != FALSE; }, wineui::kStepTimeout))
        << "the length stays disabled";
    // 14032 dots are 297.01 mm, shown rounded up to the tenth.
    EXPECT_EQ(PreferencesSession::View(lengthEdit).text, L"297.1") << "the A4 default in millimetres";
    ASSERT_TRUE(s.RealType(lengthEdit, "254"));
    ASSERT_TRUE(s.RealType(widthEdit, "177.8"));
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDOK));
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    ASSERT_EQ(s.Result(), IDOK);
    EXPECT_EQ(ReadAt(s.Output(), length), 12000u);
    EXPECT_EQ(ReadAt(s.Output(), width), 8400u);
}

}  // namespace
