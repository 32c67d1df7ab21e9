// The Finishing page on the road an application takes: the printing
// preferences (the document sheet) opened on the application's device mode
// give back a device mode, which the application hands to the sheet again or
// to DocumentPropertiesW. Collation as the Collate box left it reaches the
// public field (which the next merge takes the sort setting from), and a
// staple or punch position chosen on a landscape document stays, on both
// sample printers, and the job looks up the listed picture of that position.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/devmode/devmode_buffer.h"
#include "common/devmode/validation.h"
#include "common/model/loaded.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "tests/support/printer_fixture.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/document_properties.h"
#include "ui64/engine/ui_start.h"
#include "ui64/engine/value_change.h"

namespace {

namespace sid = core::sid;
namespace pub = core::dmo;
using testsupport::W;

// Finishing page controls: the Collate box, the staple and punch switches
// and their position lists.
constexpr uint16_t kCollateBox = core::cid::kFinishChoiceSort, kStapleSwitch = core::cid::kFinishChoiceStaple,
                   kStapleList = core::cid::kFinishChoiceStapleType, kPunchSwitch = core::cid::kFinishChoicePunch,
                   kPunchList = core::cid::kFinishChoicePunchType;
// The portrait pictures the samples list: one staple top right (stored 49),
// punch top (stored 1).
constexpr uint16_t kStapleTopRight = 6903, kPunchTop = 6396;

class FinishingRoundTrip : public ui64test::UiDataPrinter {
protected:
    void SetUp() override {
        ui64test::UiDataPrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, W(kPrinterName), reinterpret_cast<DEVMODEW*>(base_.data()),
                                      nullptr, DM_OUT_BUFFER),
                  IDOK);
    }
    // The document sheet opened as the common library opens it, on an
    // application's device mode.
    LONG OpenSheet(std::vector<BYTE>* input) {
        header_ = DOCUMENTPROPERTYHEADER{};
        header_.cbSize = sizeof header_;
        header_.hPrinter = printer_;
        header_.pszPrinterName = const_cast<LPWSTR>(kPrinterName);
        header_.pdmIn = reinterpret_cast<DEVMODEW*>(input->data());
        header_.pdmOut = reinterpret_cast<DEVMODEW*>(output_.data());
        header_.fMode = DM_IN_PROMPT | DM_OUT_BUFFER | DM_IN_BUFFER;
        info_ = ui::PropSheetUiInfo{};
        info_.cbSize = sizeof info_;
        info_.Reason = ui::kReasonInit;
        info_.hComPropSheet = reinterpret_cast<HANDLE>(1);
        info_.pfnComPropSheet = ui64test::TakeEveryPage;
        info_.lParamInit = reinterpret_cast<LPARAM>(&header_);
        return DrvDocumentPropertySheets(&info_, 0);
    }
    core::PrinterContext* Sheet() {
        return info_.UserData ? *reinterpret_cast<core::PrinterContext**>(info_.UserData) : nullptr;
    }
    // OK of the sheet: the device mode it gives back.
    std::vector<BYTE> CloseSheet() {
        if (core::PrinterContext* ctx = Sheet()) ctx->workArea->dialogAccepted = 1;
        info_.Reason = ui::kReasonDestroy;
        EXPECT_EQ(DrvDocumentPropertySheets(&info_, 0), 1);
        return output_;
    }
    // A value set in a control of the Finishing page, as the page takes it.
    void Choose(uint16_t controlId, uint32_t value) {
        core::PrinterContext* ctx = Sheet();
        ASSERT_NE(ctx, nullptr);
        ASSERT_GT(ui::InitUiContext(ctx, nullptr), 0);
        core::PageDescriptor* page = core::FindPage(ctx->pageTable, int16_t(core::pid::kFinish));
        ASSERT_NE(page, nullptr);
        core::ControlDescriptor* control = core::FindControl(ctx->pageTable, page, int16_t(controlId));
        ASSERT_NE(control, nullptr) << controlId;
        ASSERT_NE(control->setting, nullptr) << controlId;
        ui::ChangeControlValue(ctx, page, control, value);
    }
    int32_t SheetValue(uint16_t id) { return core::GetSettingValue(Sheet(), id); }
    // The application's device mode: the printer's own with collation named
    // (DM_COLLATE) as COLLATE and the page turned as ORIENTATION.
    std::vector<BYTE> Input(uint16_t collate, uint16_t orientation = 1) const {
        std::vector<BYTE> dm = base_;
        core::WriteLe32(dm.data() + pub::Fields, core::ReadLe32(dm.data() + pub::Fields) | core::kDmCollate);
        core::WriteLe16(dm.data() + pub::Collate, collate);
        core::WriteLe16(dm.data() + pub::Orientation, orientation);
        return dm;
    }
    // dmCollate of DM, -1 when its dmFields does not name it.
    static int Collate(const std::vector<BYTE>& dm) {
        if (!(core::ReadLe32(dm.data() + pub::Fields) & core::kDmCollate)) return -1;
        return core::ReadLe16(dm.data() + pub::Collate);
    }
    // A setting of a whole device mode of this driver, read through a
    // context of the module.
    int32_t Value(const std::vector<BYTE>& dm, uint16_t id) {
        std::memcpy(ctx_->devmode, dm.data(), core::kDevmodeTotalSize);
        return core::GetSettingValue(ctx_, id);
    }
    uint32_t ListedOption(const std::vector<BYTE>& dm, uint16_t id) {
        std::memcpy(ctx_->devmode, dm.data(), core::kDevmodeTotalSize);
        core::SettingDescriptor* d = nullptr;
        const uint32_t stored = uint32_t(core::GetSettingValue(ctx_, id, &d));
        return core::ListedOptionValue(ctx_, d, core::GetFeature(id, ctx_), stored);
    }
    std::vector<BYTE> ThroughDocumentProperties(std::vector<BYTE> in) {
        std::vector<BYTE> out(core::kDevmodeTotalSize, 0);
        EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, W(kPrinterName), reinterpret_cast<DEVMODEW*>(out.data()),
                                      reinterpret_cast<DEVMODEW*>(in.data()), DM_IN_BUFFER | DM_OUT_BUFFER),
                  IDOK);
        return out;
    }

    // The Collate box's cases: the application's dmCollate, the box as the
    // user leaves it (-1: not touched) and the collation given back. The
    // office sample describes no collation (its box is outside the model and
    // cannot be set): what it gives back never names collation.
    void CollationFollowsTheBox(bool boxInModel) {
        struct Case {
            uint16_t input;
            int box;
            int expected;
        } const cases[] = {
            {1, 0, 0},   // unchecked by the user
            {0, 1, 1},   // checked by the user
            {1, -1, 1},  // the application's own, untouched
            {0, -1, 0},
        };
        for (const Case& c : cases) {
            if (!boxInModel && c.box >= 0) continue;
            const int expected = boxInModel ? c.expected : -1;
            SCOPED_TRACE(testing::Message() << "dmCollate " << c.input << ", box " << c.box);
            std::vector<BYTE> input = Input(c.input);
            ASSERT_EQ(OpenSheet(&input), 1);
            if (boxInModel) {
                EXPECT_EQ(SheetValue(sid::rdmFuncSelectSort), int32_t(c.input)) << "the box as asked";
            }
            if (c.box >= 0) Choose(kCollateBox, uint32_t(c.box));
            std::vector<BYTE> out = CloseSheet();
            EXPECT_EQ(Collate(out), expected);
            // Opened again on what it gave back, the box shows it so.
            ASSERT_EQ(OpenSheet(&out), 1);
            if (boxInModel) {
                EXPECT_EQ(SheetValue(sid::rdmFuncSelectSort), c.expected);
            }
            EXPECT_EQ(Collate(CloseSheet()), expected);
            EXPECT_EQ(Collate(ThroughDocumentProperties(out)), expected);
        }
    }

    // A staple and a punch position chosen on a landscape document: the
    // samples list the portrait pictures only, which stand for the same
    // positions on a landscape sheet.
    void LandscapePositionsStay() {
        struct Case {
            uint16_t toggle, list, option;
            uint16_t setting;
            int32_t stored;
        } const cases[] = {
            {kStapleSwitch, kStapleList, kStapleTopRight, sid::rdmStapleType, 49},
            {kPunchSwitch, kPunchList, kPunchTop, sid::rdmPunchType, 1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "list " << c.list);
            std::vector<BYTE> input = Input(0, 2);
            ASSERT_EQ(OpenSheet(&input), 1);
            Choose(c.toggle, 1);
            Choose(c.list, c.option);
            EXPECT_EQ(SheetValue(c.setting), c.stored);
            std::vector<BYTE> out = CloseSheet();
            EXPECT_EQ(Value(out, c.setting), c.stored);
            // The option the job's commands look up in the model's list for
            // that device mode: the listed portrait picture, whose line the
            // job writes on the landscape sheet too.
            EXPECT_EQ(ListedOption(out, c.setting), c.option);
            EXPECT_EQ(Value(ThroughDocumentProperties(out), c.setting), c.stored);
            ASSERT_EQ(OpenSheet(&out), 1);
            EXPECT_EQ(SheetValue(c.setting), c.stored);
            CloseSheet();
        }
    }

    std::vector<BYTE> base_ = std::vector<BYTE>(size_t(core::kDevmodeTotalSize), 0);
    DOCUMENTPROPERTYHEADER header_{};
    ui::PropSheetUiInfo info_{};
    std::vector<BYTE> output_ = std::vector<BYTE>(size_t(core::kDevmodeTotalSize), 0);
};

class FullerFinishingRoundTrip : public FinishingRoundTrip {
protected:
    FullerFinishingRoundTrip() { machine_ = kFullerSample; }
};

TEST_F(FinishingRoundTrip, WithoutCollationInTheModelNoneIsGivenBack) { CollationFollowsTheBox(false); }
TEST_F(FullerFinishingRoundTrip, CollationIsWhatTheCollateBoxShows) { CollationFollowsTheBox(true); }
TEST_F(FinishingRoundTrip, PositionsChosenOnALandscapeDocumentStay) { LandscapePositionsStay(); }
TEST_F(FullerFinishingRoundTrip, PositionsChosenOnALandscapeDocumentStay) { LandscapePositionsStay(); }

}  // namespace
