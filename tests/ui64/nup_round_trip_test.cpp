// Pages per sheet on the road an application takes before it prints: the
// printing preferences (the document sheet) give back a device mode, and the
// application hands it to DocumentPropertiesW (DM_IN_BUFFER | DM_OUT_BUFFER),
// where the spooler's stand-in dispatches into the module's merge. The N-up
// kind chosen on the sheet and its page order come back as they went in, and
// a second trip changes nothing more.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/devmode/devmode_buffer.h"
#include "common/devmode/validation.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "tests/support/printer_fixture.h"
#include "tests/ui64/engine/engine_box_fixture.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/document_properties.h"
#include "ui64/engine/choice_shared.h"
#include "ui64/engine/messages.h"
#include "ui64/engine/ui_start.h"
#include "ui64/engine/value_change.h"

namespace {

namespace sid = core::sid;
using testsupport::W;

// Options of the N-up kind box (rdmNUPPOSTKind stored 1, 2, 3, 4, 9).
constexpr uint16_t kTwoInOne = 64, kFourInOne = 65, kNineInOne = 66, kSixteenInOne = 67, kPoster = 203;
// Layout page controls: N-up switch, kind box, page-order picture list.
constexpr uint16_t kNupSwitch = 3406, kNupKindBox = 2083, kNupTypeList = 2087;
// Its "Print on both sides" check box.
constexpr uint16_t kBothSides = 3405;
// Option of the 2-up order "right to left" (stored 2) and the 4-up order
// "across, right to left" (stored 34).
constexpr uint16_t kTwoUpRightToLeft = 6246, kFourUpAcrossRightToLeft = 6250;

// N-up on, kind and page order of a device mode.
struct Nup {
    uint32_t on, kind, type;
    bool operator==(const Nup&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Nup& n) {
    return os << "{on " << n.on << ", kind " << n.kind << ", type " << n.type << "}";
}

class NupRoundTrip : public ui64test::UiDataPrinter {
protected:
    // The document sheet opened as the common library opens it, on the
    // printer's own settings or on an application's device mode.
    LONG OpenSheet(std::vector<BYTE>* input = nullptr) {
        header_ = DOCUMENTPROPERTYHEADER{};
        header_.cbSize = sizeof header_;
        header_.hPrinter = printer_;
        header_.pszPrinterName = const_cast<LPWSTR>(kPrinterName);
        header_.pdmIn = input ? reinterpret_cast<DEVMODEW*>(input->data()) : nullptr;
        header_.pdmOut = reinterpret_cast<DEVMODEW*>(output_.data());
        header_.fMode = DM_IN_PROMPT | DM_OUT_BUFFER | (input ? DM_IN_BUFFER : 0);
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
    // OK (or Cancel) of the sheet: the device mode it gives back.
    std::vector<BYTE> CloseSheet(bool ok = true) {
        if (core::PrinterContext* ctx = Sheet()) ctx->workArea->dialogAccepted = ok ? 1 : 0;
        info_.Reason = ui::kReasonDestroy;
        EXPECT_EQ(DrvDocumentPropertySheets(&info_, 0), 1);
        return output_;
    }
    // A choice made in a control of the Layout page, as the page takes it
    // (the controls bound to their settings as the first page binds them).
    void Choose(uint16_t controlId, uint32_t option) {
        core::PrinterContext* ctx = Sheet();
        ASSERT_NE(ctx, nullptr);
        ASSERT_GT(ui::InitUiContext(ctx, nullptr), 0);
        core::PageDescriptor* page = core::FindPage(ctx->pageTable, int16_t(core::pid::kEdit));
        ASSERT_NE(page, nullptr);
        core::ControlDescriptor* control = core::FindControl(ctx->pageTable, page, int16_t(controlId));
        ASSERT_NE(control, nullptr) << controlId;
        ASSERT_NE(control->setting, nullptr) << controlId;
        ui::ChangeControlValue(ctx, page, control, option);
    }
    uint32_t SheetValue(uint16_t id) { return uint32_t(core::GetSettingValue(Sheet(), id)); }
    // An application's call before printing.
    std::vector<BYTE> ThroughDocumentProperties(std::vector<BYTE> in) {
        std::vector<BYTE> out(core::kDevmodeTotalSize, 0xCD);
        EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, W(kPrinterName), reinterpret_cast<DEVMODEW*>(out.data()),
                                      reinterpret_cast<DEVMODEW*>(in.data()), DM_IN_BUFFER | DM_OUT_BUFFER),
                  IDOK);
        return out;
    }
    // A setting of a whole device mode of this driver, read through a
    // context of the module.
    uint32_t Value(const std::vector<BYTE>& dm, uint16_t id) {
        std::memcpy(ctx_->devmode, dm.data(), core::kDevmodeTotalSize);
        return uint32_t(core::GetSettingValue(ctx_, id));
    }
    Nup NupOf(const std::vector<BYTE>& dm) {
        return {Value(dm, sid::rdmFuncSelectNup), Value(dm, sid::rdmNUPPOSTKind), Value(dm, sid::rdmNUPType)};
    }

    // The N-up kinds the printer offers, asked on each road of the module for
    // a portrait and a landscape document: the check of the kind, the layout
    // box's items on the sheet, DC_NUP, and an application's device mode
    // asking for the kind with an order of it through DocumentPropertiesW,
    // which keeps an offered kind, repairs any other to 2 in 1 (with the
    // order that follows) and gives back its own answer unchanged.
    void ExpectOfferedKinds(const std::vector<uint32_t>& offered) {
        struct Kind {
            uint32_t kind;
            uint16_t option;  // of the layout box
            uint32_t order, pages;
        } const kinds[] = {
            {1, kTwoInOne, 1, 2},      {2, kFourInOne, 33, 4}, {3, kNineInOne, 65, 9}, {4, kSixteenInOne, 97, 16},
            {9, kPoster, 32769, 0},
            // One past the kinds the models name.
            {5, 0, 1, 0},
        };
        auto isOffered = [&](uint32_t kind) {
            for (uint32_t k : offered)
                if (k == kind) return true;
            return false;
        };
        std::vector<uint32_t> pages(8, 0);
        const int n = DeviceCapabilitiesW(W(kPrinterName), nullptr, DC_NUP, reinterpret_cast<LPWSTR>(pages.data()),
                                          nullptr);
        pages.resize(size_t(n < 0 ? 0 : n));
        std::vector<uint32_t> expectedPages = {1};
        for (const Kind& k : kinds)
            if (k.pages && isOffered(k.kind)) expectedPages.push_back(k.pages);
        EXPECT_EQ(pages, expectedPages);

        std::vector<BYTE> base(core::kDevmodeTotalSize, 0);
        ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, W(kPrinterName), reinterpret_cast<DEVMODEW*>(base.data()),
                                      nullptr, DM_OUT_BUFFER),
                  IDOK);
        for (uint16_t orientation : {uint16_t(1), uint16_t(2)}) {
            SCOPED_TRACE(orientation == 1 ? "portrait" : "landscape");
            std::vector<BYTE> document = base;
            document[core::dmo::Orientation] = BYTE(orientation);
            document[core::dmo::Orientation + 1] = 0;
            // The layout box lists the kinds offered, in the model's order.
            ASSERT_EQ(OpenSheet(&document), 1);
            core::PrinterContext* sheet = Sheet();
            ASSERT_NE(sheet, nullptr);
            ASSERT_GT(ui::InitUiContext(sheet, nullptr), 0);
            core::PageDescriptor* page = core::FindPage(sheet->pageTable, int16_t(core::pid::kEdit));
            ASSERT_NE(page, nullptr);
            core::ControlDescriptor* box = core::FindControl(sheet->pageTable, page, int16_t(kNupKindBox));
            ASSERT_NE(box, nullptr);
            std::vector<uint16_t> listed, expectedListed;
            ui::choice::ForEachOption(sheet, box->ruleNode, [&](const ui::choice::ChoiceOption& option) {
                if (option.shown) listed.push_back(option.value);
                return true;
            });
            for (const Kind& k : kinds)
                if (k.option && isOffered(k.kind)) expectedListed.push_back(k.option);
            EXPECT_EQ(listed, expectedListed);
            for (const Kind& k : kinds) {
                SCOPED_TRACE(testing::Message() << "kind " << k.kind);
                const bool kindOffered = isOffered(k.kind);
                EXPECT_EQ(core::IsSettingValueAllowed(sid::rdmNUPPOSTKind, int32_t(k.kind), sheet) == 1, kindOffered);
            }
            CloseSheet(false);

            for (const Kind& k : kinds) {
                SCOPED_TRACE(testing::Message() << "kind " << k.kind);
                std::memcpy(ctx_->devmode, document.data(), core::kDevmodeTotalSize);
                core::SetSettingValue(ctx_, sid::rdmFuncSelectNup, 1);
                core::SetSettingValue(ctx_, sid::rdmNUPPOSTKind, k.kind);
                core::SetSettingValue(ctx_, sid::rdmNUPType, k.order);
                std::vector<BYTE> dm(ctx_->devmode, ctx_->devmode + core::kDevmodeTotalSize);
                const std::vector<BYTE> once = ThroughDocumentProperties(dm);
                const Nup expected = isOffered(k.kind) ? Nup{1, k.kind, k.order} : Nup{1, 1, 1};
                EXPECT_EQ(NupOf(once), expected);
                EXPECT_TRUE(ThroughDocumentProperties(once) == once) << "the second trip changed the device mode";
            }
        }
    }

    DOCUMENTPROPERTYHEADER header_{};
    ui::PropSheetUiInfo info_{};
    std::vector<BYTE> output_ = std::vector<BYTE>(size_t(core::kDevmodeTotalSize), 0);
};

// The user switches N-up on and picks "4 in 1" (the order the sheet starts
// with is a 2-up one): the sheet gives back 4 in 1 with a 4-up order, the
// application's trip through DocumentPropertiesW keeps it, and a second trip
// gives back the same device mode byte for byte.
TEST_F(NupRoundTrip, FourInOneFromTheSheetSurvivesDocumentProperties) {
    ASSERT_EQ(OpenSheet(), 1);
    Choose(kNupSwitch, 1);
    ASSERT_EQ(SheetValue(sid::rdmNUPType), 1u) << "the sheet starts with the first 2-up order";
    Choose(kNupKindBox, kFourInOne);
    // The first 4-up order the model lists ("across, left to right").
    EXPECT_EQ(SheetValue(sid::rdmNUPType), 33u);
    const std::vector<BYTE> sheet = CloseSheet();
    EXPECT_EQ(NupOf(sheet), (Nup{1, 2, 33}));

    const std::vector<BYTE> once = ThroughDocumentProperties(sheet);
    EXPECT_EQ(NupOf(once), (Nup{1, 2, 33}));
    const std::vector<BYTE> twice = ThroughDocumentProperties(once);
    EXPECT_EQ(NupOf(twice), (Nup{1, 2, 33}));
    EXPECT_TRUE(twice == once) << "the second trip changed the device mode";
}

// The kinds whose orders the sample lists, from each 2-up order: the order
// moves into the chosen kind keeping its place in the kind's list, and what
// the sheet gives back is what DocumentPropertiesW gives back. The sample
// lists no 9-up or 16-up order: the sheet still gives the kind an order of
// its own (the same place), which the merge, repairing an order its model
// does not list, replaces with the model's default.
TEST_F(NupRoundTrip, EveryKindComesBackWithAnOrderOfItsOwn) {
    struct Case {
        const char* what;
        uint16_t order, kind;
        Nup expected;
        bool listed;
    } const cases[] = {
        {"2 in 1 kept", kTwoUpRightToLeft, kTwoInOne, {1, 1, 2}, true},
        {"4 in 1 from left to right", 6245, kFourInOne, {1, 2, 33}, true},
        {"4 in 1 from right to left", kTwoUpRightToLeft, kFourInOne, {1, 2, 34}, true},
        {"9 in 1", kTwoUpRightToLeft, kNineInOne, {1, 3, 66}, false},
        {"16 in 1", 6245, kSixteenInOne, {1, 4, 97}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(OpenSheet(), 1);
        Choose(kNupSwitch, 1);
        Choose(kNupTypeList, c.order);
        Choose(kNupKindBox, c.kind);
        const std::vector<BYTE> sheet = CloseSheet();
        EXPECT_EQ(NupOf(sheet), c.expected);
        if (!c.listed) continue;
        const std::vector<BYTE> once = ThroughDocumentProperties(sheet);
        EXPECT_EQ(NupOf(once), c.expected);
        EXPECT_TRUE(ThroughDocumentProperties(once) == once);
    }
}

// An order picked in the picture list takes its kind along: a 4-up order
// chosen while the box says 2 in 1 makes it 4 in 1 on the sheet already, and
// a 2-up order chosen under 4 in 1 brings 2 in 1 back.
TEST_F(NupRoundTrip, AnOrderPickedInTheListTakesItsKindAlong) {
    ASSERT_EQ(OpenSheet(), 1);
    Choose(kNupSwitch, 1);
    Choose(kNupTypeList, kFourUpAcrossRightToLeft);
    EXPECT_EQ(SheetValue(sid::rdmNUPPOSTKind), 2u);
    EXPECT_EQ(SheetValue(sid::rdmNUPType), 34u);
    Choose(kNupTypeList, kTwoUpRightToLeft);
    EXPECT_EQ(SheetValue(sid::rdmNUPPOSTKind), 1u);
    EXPECT_EQ(SheetValue(sid::rdmNUPType), 2u);
    Choose(kNupTypeList, kFourUpAcrossRightToLeft);
    const std::vector<BYTE> sheet = CloseSheet();
    EXPECT_EQ(NupOf(sheet), (Nup{1, 2, 34}));
    EXPECT_EQ(NupOf(ThroughDocumentProperties(sheet)), (Nup{1, 2, 34}));
}

// The sheet opened on the device mode it gave back shows 4 in 1 again, and
// OK without a change gives back the same N-up settings.
TEST_F(NupRoundTrip, TheSheetReopensOnItsOwnFourInOne) {
    ASSERT_EQ(OpenSheet(), 1);
    Choose(kNupSwitch, 1);
    Choose(kNupKindBox, kFourInOne);
    std::vector<BYTE> first = CloseSheet();
    ASSERT_EQ(OpenSheet(&first), 1);
    EXPECT_EQ(SheetValue(sid::rdmNUPPOSTKind), 2u);
    EXPECT_EQ(SheetValue(sid::rdmNUPType), 33u);
    const std::vector<BYTE> second = CloseSheet();
    EXPECT_EQ(NupOf(second), (Nup{1, 2, 33}));
}

// An application's own pair, set in the private settings, is judged by the
// merge's rule: the order decides and the kind follows it (a 2-up order
// makes 2 in 1 with the orientation's first 2-up order). Whatever the first
// trip gives back, the second gives back unchanged.
TEST_F(NupRoundTrip, AnApplicationsPairIsJudgedByItsOrder) {
    struct Case {
        uint32_t kind, order;
        Nup expected;
    } const cases[] = {{2, 38, {1, 2, 38}}, {2, 2, {1, 1, 1}}, {1, 34, {1, 2, 34}}};
    std::vector<BYTE> base(core::kDevmodeTotalSize, 0);
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, W(kPrinterName), reinterpret_cast<DEVMODEW*>(base.data()), nullptr,
                                  DM_OUT_BUFFER),
              IDOK);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.order);
        std::memcpy(ctx_->devmode, base.data(), core::kDevmodeTotalSize);
        core::SetSettingValue(ctx_, sid::rdmFuncSelectNup, 1);
        core::SetSettingValue(ctx_, sid::rdmNUPPOSTKind, c.kind);
        core::SetSettingValue(ctx_, sid::rdmNUPType, c.order);
        std::vector<BYTE> dm(ctx_->devmode, ctx_->devmode + core::kDevmodeTotalSize);
        const std::vector<BYTE> once = ThroughDocumentProperties(dm);
        EXPECT_EQ(NupOf(once), c.expected);
        EXPECT_TRUE(ThroughDocumentProperties(once) == once);
    }
}

// The office sample lists page orders for 2 and 4 pages per sheet only: those
// two kinds are offered, 9 and 16 pages per sheet and the poster are not.
TEST_F(NupRoundTrip, OnlyTheKindsWithAnOrderAreOffered) { ExpectOfferedKinds({1, 2}); }

// The sample's rules answer the poster chosen with N-up on with a question
// whose answer takes the choice back: the kind and the order it took both
// come back as they were (here 2 in 1 from right to left), and the sheet
// gives that back.
TEST_F(NupRoundTrip, APosterTakenBackPutsTheOrderBackToo) {
    ASSERT_EQ(OpenSheet(), 1);
    Choose(kNupSwitch, 1);
    Choose(kNupTypeList, kTwoUpRightToLeft);
    Choose(kNupKindBox, kPoster);
    EXPECT_EQ(SheetValue(sid::rdmNUPPOSTKind), 1u);
    EXPECT_EQ(SheetValue(sid::rdmNUPType), 2u);
    const std::vector<BYTE> sheet = CloseSheet();
    EXPECT_EQ(NupOf(sheet), (Nup{1, 1, 2}));
    EXPECT_EQ(NupOf(ThroughDocumentProperties(sheet)), (Nup{1, 1, 2}));
}

// The fuller sample (VDLXPR1.VDL) lists an order for every kind of its box in
// both orientations. Each page layout, chosen on the sheet opened on a
// portrait or a landscape document, comes back from the application's two
// trips through DocumentPropertiesW with the kind chosen and its first listed
// order (2 in 1 keeps the 2-up order the sheet starts with), and the second
// trip changes no byte.
class FullerNupRoundTrip : public NupRoundTrip {
protected:
    FullerNupRoundTrip() { machine_ = kFullerSample; }
};

TEST_F(FullerNupRoundTrip, EveryLayoutOfTheSheetSurvivesTwoTrips) {
    std::vector<BYTE> base(core::kDevmodeTotalSize, 0);
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, W(kPrinterName), reinterpret_cast<DEVMODEW*>(base.data()), nullptr,
                                  DM_OUT_BUFFER),
              IDOK);
    struct Case {
        const char* what;
        uint16_t orientation;  // DMORIENT_PORTRAIT 1, DMORIENT_LANDSCAPE 2
        uint16_t kind;
        Nup expected;
    } const cases[] = {
        {"portrait 2 in 1", 1, kTwoInOne, {1, 1, 1}},      {"portrait 4 in 1", 1, kFourInOne, {1, 2, 33}},
        {"portrait 9 in 1", 1, kNineInOne, {1, 3, 65}},    {"portrait 16 in 1", 1, kSixteenInOne, {1, 4, 97}},
        {"landscape 2 in 1", 2, kTwoInOne, {1, 1, 1}},     {"landscape 4 in 1", 2, kFourInOne, {1, 2, 33}},
        {"landscape 9 in 1", 2, kNineInOne, {1, 3, 65}},   {"landscape 16 in 1", 2, kSixteenInOne, {1, 4, 97}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> document = base;
        document[core::dmo::Orientation] = BYTE(c.orientation);
        document[core::dmo::Orientation + 1] = 0;
        ASSERT_EQ(OpenSheet(&document), 1);
        ASSERT_EQ(SheetValue(sid::dmOrientation), c.orientation);
        Choose(kNupSwitch, 1);
        Choose(kNupKindBox, c.kind);
        const std::vector<BYTE> sheet = CloseSheet();
        EXPECT_EQ(NupOf(sheet), c.expected);
        const std::vector<BYTE> once = ThroughDocumentProperties(sheet);
        EXPECT_EQ(NupOf(once), c.expected);
        const std::vector<BYTE> twice = ThroughDocumentProperties(once);
        EXPECT_EQ(NupOf(twice), c.expected);
        EXPECT_TRUE(twice == once) << "the second trip changed the device mode";
    }
}

// The fuller sample lists orders of every kind of its layout box.
TEST_F(FullerNupRoundTrip, EveryKindWithAnOrderIsOffered) { ExpectOfferedKinds({1, 2, 3, 4, 9}); }

// A poster order picked in the page-order list takes the kind to Poster, and
// so meets the rules the layout box has for a poster: the box's question is
// asked (Yes keeps the poster and its order, No takes both back), and with
// both sides printed, where the box offers no poster, the order is refused
// without a question.
// An order of another N-up kind moves the kind without one.
TEST_F(FullerNupRoundTrip, APosterOrderFromTheListMeetsTheLayoutBoxRules) {
    const core::OptionListItem* posterOrder = core::FindListItemByName("IDB_E_POS_2_P");
    ASSERT_NE(posterOrder, nullptr);
    const ui::MessageBoxProc previous = ui::SetMessageBoxProc(enginetest::ScriptedMessageBox);
    struct Case {
        const char* what;
        bool bothSides;
        int answer;
        size_t questions;
        bool kept;  // the poster and its order stay
    } const cases[] = {
        {"one side, Yes", false, IDYES, 1, true},
        {"one side, No", false, IDNO, 1, false},
        {"both sides", true, IDYES, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enginetest::ShownBoxes().clear();
        enginetest::ScriptedAnswers() = {c.answer};
        ASSERT_EQ(OpenSheet(), 1);
        Choose(kNupSwitch, 1);
        if (c.bothSides) {
            Choose(kBothSides, 1);
            ASSERT_EQ(SheetValue(sid::rdmFuncSelectDuplex), 1u);
        }
        Choose(kNupTypeList, kTwoUpRightToLeft);
        ASSERT_EQ(enginetest::ShownBoxes().size(), 0u);
        Choose(kNupTypeList, posterOrder->option);
        ASSERT_EQ(enginetest::ShownBoxes().size(), c.questions);
        // The poster's question of the layout box: Yes or No.
        if (c.questions) {
            EXPECT_EQ(enginetest::ShownBoxes()[0].style, UINT(MB_YESNO | MB_ICONQUESTION));
        }
        EXPECT_EQ(SheetValue(sid::rdmNUPPOSTKind), c.kept ? 9u : 1u);
        EXPECT_EQ(SheetValue(sid::rdmNUPType), c.kept ? uint32_t(posterOrder->stored) : 2u);
        // The order of another kind beside it: no question, the kind follows.
        Choose(kNupTypeList, kFourUpAcrossRightToLeft);
        EXPECT_EQ(enginetest::ShownBoxes().size(), c.questions);
        EXPECT_EQ(SheetValue(sid::rdmNUPPOSTKind), 2u);
        Choose(kNupTypeList, kTwoUpRightToLeft);
        const std::vector<BYTE> sheet = CloseSheet();
        EXPECT_EQ(NupOf(sheet), (Nup{1, 1, 2}));
        EXPECT_EQ(NupOf(ThroughDocumentProperties(sheet)), (Nup{1, 1, 2}));
    }
    ui::SetMessageBoxProc(previous);
}

// The poster chosen in the layout box of the fuller sample: "Print a
// poster?" answered Yes keeps the poster with a poster order, which the
// sheet gives back and DocumentPropertiesW keeps; No puts the kind and the
// order back. With both sides printed the box offers the poster disabled:
// reaching it refuses it without a question, as the order list does.
TEST_F(FullerNupRoundTrip, APosterChosenInTheLayoutBoxIsKeptOnYes) {
    const ui::MessageBoxProc previous = ui::SetMessageBoxProc(enginetest::ScriptedMessageBox);
    struct Case {
        const char* what;
        bool bothSides;
        int answer;
        size_t questions;
        Nup expected;
    } const cases[] = {
        {"Yes", false, IDYES, 1, {1, 9, 32769}},
        {"No", false, IDNO, 1, {1, 1, 2}},
        {"both sides", true, IDYES, 0, {1, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enginetest::ShownBoxes().clear();
        enginetest::ScriptedAnswers() = {c.answer};
        ASSERT_EQ(OpenSheet(), 1);
        Choose(kNupSwitch, 1);
        if (c.bothSides) Choose(kBothSides, 1);
        Choose(kNupTypeList, kTwoUpRightToLeft);
        Choose(kNupKindBox, kPoster);
        EXPECT_EQ(enginetest::ShownBoxes().size(), c.questions);
        EXPECT_EQ(SheetValue(sid::rdmNUPPOSTKind), c.expected.kind);
        EXPECT_EQ(SheetValue(sid::rdmNUPType), c.expected.type);
        const std::vector<BYTE> sheet = CloseSheet();
        EXPECT_EQ(NupOf(sheet), c.expected);
        const std::vector<BYTE> once = ThroughDocumentProperties(sheet);
        EXPECT_EQ(NupOf(once), c.expected);
        EXPECT_TRUE(ThroughDocumentProperties(once) == once);
    }
    ui::SetMessageBoxProc(previous);
}

}  // namespace
