// The custom paper size module: its actions (binding, length/width order,
// the edited entry into its slot, the tray made the paper source by the
// input dialog's OK only when it changes something), the unit dialog's
// conversion between the
// dots and the inch pair, the input dialog's OK taking the inch pair of a
// size typed in inches, and the default test of the input dialog's
// controls, against a small model whose custom-size length and width are
// Numeric features; and the list's refresh into the data file of the sample
// printer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/context/ini.h"
#include "common/context/modules.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/paper_geometry.h"
#include "common/persist/user_lists.h"
#include "common/rulemods/free_size_module.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/ui64/engine/engine_model_fixture.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/features/free_size_module.h"

using namespace core;
using enginetest::Control;
using enginetest::Page;

namespace {

// Defaults 14032 x 9920 dots (about 297 x 210 mm).
constexpr const char* kModel =
    "*FileVersion: 7.94\n"
    "*UIResDLLName: \"Dalvex64.dll\"\n"
    "*OpenUI *ZKT_IDC_FREE_EDIT_LENGTH1: Numeric\n"
    "*NumericValue: \"1 14032 1200 60000 1 1\"\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_IDC_FREE_EDIT_WIDTH1: Numeric\n"
    "*NumericValue: \"1 9920 1200 60000 1 1\"\n"
    "*CloseUI\n";

constexpr int16_t kSymLength1 = 1377;  // ZKT_IDC_FREE_EDIT_LENGTH1, rdmPaperFreeSizeLength
constexpr int16_t kSymWidth1 = 1384;   // ZKT_IDC_FREE_EDIT_WIDTH1, rdmPaperFreeSizeWidth
constexpr uint16_t kCustomPaper = 256;

class FreeSizeUiTest : public enginetest::EngineModelTest {
protected:
    void SetUp() override {
        EngineModelTest::SetUp();
        if (HasFatalFailure()) return;
        UseModel(kModel);
        if (HasFatalFailure()) return;
        ControlDescriptor length = Control(2682);
        length.symbol = kSymLength1;
        ControlDescriptor width = Control(2689);
        width.symbol = kSymWidth1;
        input_ = {length, width, Control(2697), Control(2701), Control(2702)};
        list_ = {Control(2364), Control(2365), Control(2220), Control(2224)};
        pages_ = {Page(pid::kDialogFreeSize, list_), Page(pid::kDialogFreeSizeInput, input_),
                  Page(pid::kDialogUnit, unit_)};
        UsePages(pages_);
    }
    uint32_t Get(uint16_t id) { return uint32_t(GetSettingValue(ctx_, id)); }
    // The unit dialog's OK, as the engine hands it to the module.
    int UnitOk() {
        return ui::FreeSizeModuleMessage(ctx_, &pages_[2], nullptr, WM_COMMAND, IDOK, 0, nullptr);
    }
    void CustomPaperInInches() {
        Set(sid::dmPaperSize, kCustomPaper);
        Set(sid::wdmInputFreeSizeType, 1);
        Set(sid::wdmDspUnit, 0);
        Set(sid::rdmDspUnit, 1);  // 0.01 inch
    }

    std::vector<ControlDescriptor> input_, list_, unit_;
    std::vector<PageDescriptor> pages_;
};

// ---- actions

TEST_F(FreeSizeUiTest, OnlyItsOwnActionCodes) {
    for (uint16_t code : {199, 206, 0, 327, 100})
        EXPECT_EQ(ui::FreeSizeModuleAction(ctx_, code, nullptr), 0) << "code " << code;
    EXPECT_EQ(ui::FreeSizeModuleAction(nullptr, 205, nullptr), 0);
}

TEST_F(FreeSizeUiTest, BindingFollowsTheTarget) {
    EXPECT_EQ(ui::FreeSizeModuleAction(ctx_, 201, nullptr), 1);
    struct Row {
        size_t control;
        uint16_t paper, print;
    } const rows[] = {
        {0, sid::rdmPaperFreeSizeLength, sid::rdmPrintFreeSizeLength},
        {1, sid::rdmPaperFreeSizeWidth, sid::rdmPrintFreeSizeWidth},
        {2, sid::rdmPaperFreeSizeTray, sid::rdmPrintFreeSizeTray},
        {3, sid::rdmPaperFreeSizeOrient, sid::rdmPrintFreeSizeOrient},
        {4, sid::rdmPaperFreeSizeOrient, sid::rdmPrintFreeSizeOrient},
    };
    for (const Row& r : rows) EXPECT_EQ(input_[r.control].setting, D(r.print)) << "row " << r.control;
    EXPECT_EQ(ui::FreeSizeModuleAction(ctx_, 200, nullptr), 1);
    for (const Row& r : rows) EXPECT_EQ(input_[r.control].setting, D(r.paper)) << "row " << r.control;
    // Controls of the list page are not in the tables.
    EXPECT_EQ(list_[2].setting, nullptr);
}

TEST_F(FreeSizeUiTest, TheLongerSideBecomesTheLengthEverywhere) {
    ui::SetSelectedFreeSizeSlot(ctx_, 3);
    struct Pair {
        uint16_t length, width;
    } const pairs[] = {
        {sid::wdmFreeSizeLength, sid::wdmFreeSizeWidth},
        {sid::rdmPaperFreeSizeLength, sid::rdmPaperFreeSizeWidth},
        {sid::rdmPrintFreeSizeLength, sid::rdmPrintFreeSizeWidth},
    };
    for (const Pair& p : pairs) {
        Set(p.length, 4000);
        Set(p.width, 7000);
    }
    EXPECT_EQ(ui::FreeSizeModuleAction(ctx_, 202, nullptr), 1);
    for (const Pair& p : pairs) {
        EXPECT_EQ(Get(p.length), 7000u) << p.length;
        EXPECT_EQ(Get(p.width), 4000u) << p.width;
    }
    // The exchanged entry went into the selected slot.
    EXPECT_EQ(ctx_->workArea->freeSizeSlots[3].length, 7000);
    EXPECT_EQ(ctx_->workArea->freeSizeSlots[3].width, 4000);

    // An ordered or square size stays; the slot is not written again.
    ctx_->workArea->freeSizeSlots[3].length = 1;
    Set(sid::wdmFreeSizeWidth, 7000);
    EXPECT_EQ(ui::FreeSizeModuleAction(ctx_, 202, nullptr), 1);
    EXPECT_EQ(Get(sid::wdmFreeSizeLength), 7000u);
    EXPECT_EQ(Get(sid::wdmFreeSizeWidth), 7000u);
    EXPECT_EQ(ctx_->workArea->freeSizeSlots[3].length, 1);
}

TEST_F(FreeSizeUiTest, TheInchPairIsOrderedOnlyForAnInchPaperSize) {
    struct Case {
        uint16_t paper;
        int target;
        int unit;
        bool swapped;
    } const cases[] = {
        {kCustomPaper, 1, 1, true},
        {kCustomPaper, 2, 1, false},  // the print size is edited
        {kCustomPaper, 1, 0, false},  // millimetres
        {9, 1, 1, false},             // not the custom paper
    };
    for (const Case& c : cases) {
        Set(sid::dmPaperSize, c.paper);
        Set(sid::wdmInputFreeSizeType, c.target);
        Set(sid::rdmDspUnit, c.unit);
        Set(sid::rdmPaperINCHLength, 800);
        Set(sid::rdmPaperINCHWidth, 1100);
        ui::FreeSizeModuleAction(ctx_, 202, nullptr);
        EXPECT_EQ(Get(sid::rdmPaperINCHLength), c.swapped ? 1100u : 800u) << c.paper << "/" << c.target;
        EXPECT_EQ(Get(sid::rdmPaperINCHWidth), c.swapped ? 800u : 1100u);
    }
}

TEST_F(FreeSizeUiTest, TheEditedEntryGoesIntoTheSelectedSlot) {
    ui::SetSelectedFreeSizeSlot(ctx_, 7);
    Set(sid::wdmFreeSizeLength, 12000);
    Set(sid::wdmFreeSizeWidth, 9600);
    Set(sid::wdmFreeSizeTray, 2);
    EXPECT_EQ(ui::FreeSizeModuleAction(ctx_, 205, nullptr), 1);
    const FreeSizeSlot& slot = ctx_->workArea->freeSizeSlots[7];
    EXPECT_EQ(slot.length, 12000);
    EXPECT_EQ(slot.width, 9600);
    EXPECT_EQ(slot.tray, 2);
    EXPECT_EQ(ctx_->workArea->freeSizeSlots[0].length, 0) << "no other slot";
}

TEST_F(FreeSizeUiTest, TheSelectedSlotStaysWithinTheList) {
    ui::SetSelectedFreeSizeSlot(ctx_, 9);
    EXPECT_EQ(ui::GetSelectedFreeSizeSlot(ctx_), 9);
    ui::SetSelectedFreeSizeSlot(ctx_, 10);
    ui::SetSelectedFreeSizeSlot(ctx_, -1);
    EXPECT_EQ(ui::GetSelectedFreeSizeSlot(ctx_), 9);
    EXPECT_EQ(ui::GetSelectedFreeSizeSlot(nullptr), 0);
}

// Action 203 feeds the custom paper from its tray (the source). Run by the
// OK of the input dialog, it does so only when the OK changes something
// since the dialog opened: an untouched OK hands back the source it was
// given (7, chosen after the size); a tray, size or orientation chosen in
// the dialog, or a paper that becomes the custom size, brings the tray (4).
// Away from the input dialog (a custom paper chosen on a page) the tray is
// always the source.
TEST_F(FreeSizeUiTest, TheInputDialogsOkFeedsFromTheTrayOnlyWhenItChangesSomething) {
    struct Case {
        const char* name;
        uint16_t dialog;
        uint16_t paperBefore;
        uint16_t changed;  // the setting changed in the dialog, 0 none
        uint32_t source;   // dmDefaultSource after the action
    } const cases[] = {
        {"untouched", pid::kDialogFreeSizeInput, kCustomPaper, 0, 7},
        {"tray chosen", pid::kDialogFreeSizeInput, kCustomPaper, sid::rdmPaperFreeSizeTray, 5},
        {"length typed", pid::kDialogFreeSizeInput, kCustomPaper, sid::rdmPaperFreeSizeLength, 4},
        {"orientation chosen", pid::kDialogFreeSizeInput, kCustomPaper, sid::rdmPaperFreeSizeOrient, 4},
        {"inches typed", pid::kDialogFreeSizeInput, kCustomPaper, sid::rdmPaperINCHWidth, 4},
        {"the paper becomes the custom size", pid::kDialogFreeSizeInput, 9, 0, 4},
        {"a dialog above it", pid::kDialogUnit, kCustomPaper, 0, 4},
        {"no dialog", 0, kCustomPaper, 0, 4},
    };
    ASSERT_EQ(ui::FreeSizeModuleAction(ctx_, 200, nullptr), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(sid::wdmInputFreeSizeType, 1);
        Set(sid::dmPaperSize, c.paperBefore);
        Set(sid::rdmPaperFreeSizeTray, 4);
        Set(sid::rdmPaperFreeSizeOrient, 1);
        Set(sid::rdmPaperFreeSizeLength, 14032);
        Set(sid::rdmPaperINCHWidth, 827);
        Set(sid::dmDefaultSource, 7);
        PushSettingsHistory(ctx_);  // the dialog opens
        ctx_->activeDialogId = c.dialog;
        if (c.changed == sid::rdmPaperFreeSizeTray) Set(c.changed, 5);
        else if (c.changed) Set(c.changed, Get(c.changed) + 1);
        Set(sid::dmPaperSize, kCustomPaper);  // the OK's rule makes the size the paper
        EXPECT_EQ(ui::FreeSizeModuleAction(ctx_, 203, nullptr), 1);
        EXPECT_EQ(Get(sid::dmDefaultSource), c.source);
        ctx_->activeDialogId = 0;
        PopSettingsHistory(ctx_, 0);
    }
}

// ---- the unit dialog

TEST_F(FreeSizeUiTest, OkWithoutAChangeOfUnitChangesNothing) {
    CustomPaperInInches();
    Set(sid::wdmDspUnit, 1);
    Set(sid::rdmPaperFreeSizeLength, 12000);
    Set(sid::rdmPaperINCHLength, 123);
    EXPECT_EQ(UnitOk(), 0) << "the engine goes on with the OK";
    EXPECT_EQ(Get(sid::rdmPaperINCHLength), 123u);
    EXPECT_EQ(Get(sid::rdmPaperFreeSizeLength), 12000u);
    // Only the low byte is compared.
    Set(sid::wdmDspUnit, 0x101);
    UnitOk();
    EXPECT_EQ(Get(sid::rdmPaperINCHLength), 123u);
}

TEST_F(FreeSizeUiTest, InchesAreDerivedFromTheDotsAndBack) {
    CustomPaperInInches();
    // 10 x 8 inches: 12000 x 9600 dots, 254.0 x 203.2 mm.
    Set(sid::rdmPaperFreeSizeLength, 12000);
    Set(sid::rdmPaperFreeSizeWidth, 9600);
    Set(sid::rdmPaperINCHLength, 1);
    Set(sid::rdmPaperINCHWidth, 1);
    UnitOk();
    EXPECT_EQ(Get(sid::wdmDspUnit), 1u);
    EXPECT_EQ(Get(sid::rdmPaperINCHLength), 1000u);
    EXPECT_EQ(Get(sid::rdmPaperINCHWidth), 800u);

    // Back to millimetres: the dots follow the inch values (8.5 x 5.5 in).
    Set(sid::rdmPaperINCHLength, 850);
    Set(sid::rdmPaperINCHWidth, 550);
    Set(sid::rdmDspUnit, 0);
    UnitOk();
    EXPECT_EQ(Get(sid::wdmDspUnit), 0u);
    // 8.50 in = 215.9 mm = 10200 dots; 5.50 in = 139.7 mm = 6600 dots.
    EXPECT_EQ(Get(sid::rdmPaperFreeSizeLength), 10200u);
    EXPECT_EQ(Get(sid::rdmPaperFreeSizeWidth), 6600u);
}

TEST_F(FreeSizeUiTest, APrintSizeTargetChangesNoSize) {
    CustomPaperInInches();
    Set(sid::wdmInputFreeSizeType, 2);
    Set(sid::rdmPaperFreeSizeLength, 12000);
    Set(sid::rdmPaperINCHLength, 5);
    UnitOk();
    EXPECT_EQ(Get(sid::wdmDspUnit), 1u) << "the unit is taken all the same";
    EXPECT_EQ(Get(sid::rdmPaperINCHLength), 5u);
    Set(sid::rdmDspUnit, 0);
    UnitOk();
    EXPECT_EQ(Get(sid::rdmPaperFreeSizeLength), 12000u);
}

TEST_F(FreeSizeUiTest, TheModelDefaultConvertsDirectly) {
    EXPECT_EQ(ui::IsFreeSizeDefault(ctx_, 14032, 1), 1);
    EXPECT_EQ(ui::IsFreeSizeDefault(ctx_, 9920, 0), 1);
    EXPECT_EQ(ui::IsFreeSizeDefault(ctx_, 14032, 0), 0);
    EXPECT_EQ(ui::IsFreeSizeDefault(ctx_, 12000, 1), 0);
    CustomPaperInInches();
    // 14032 dots = 11.693 in, the length's default: directly 1170 (rounded
    // up to the hundredth whose dots reach the value). 10214 dots, no
    // default, are 8.5117 in: directly they would be 852, through 0.1 mm
    // (2162, the nearest hundredth of 216.2 mm) they are 851.
    Set(sid::rdmPaperFreeSizeLength, 14032);
    Set(sid::rdmPaperFreeSizeWidth, 10214);
    UnitOk();
    EXPECT_EQ(Get(sid::rdmPaperINCHLength), 1170u);
    EXPECT_EQ(Get(sid::rdmPaperINCHWidth), 851u);
    // To millimetres a default value stays as it is.
    Set(sid::rdmPaperINCHLength, 850);
    Set(sid::rdmPaperINCHWidth, 550);
    Set(sid::rdmDspUnit, 0);
    UnitOk();
    EXPECT_EQ(Get(sid::rdmPaperFreeSizeLength), 14032u);
    EXPECT_EQ(Get(sid::rdmPaperFreeSizeWidth), 6600u);
}

// ---- the input dialog's OK

// A size typed in inches while the paper is still a standard one reaches
// only the dots (the inch pair follows the edits only while the custom size
// is the paper). The dialog's OK, before the engine runs the OK's rule that
// makes the size the paper, takes the inch pair from the dots, so the
// public length and width come out as typed: 11 x 8.5 in, 13200 x 10200
// dots, 279.4 x 215.9 mm.
class FreeSizeInputOk : public FreeSizeUiTest {
protected:
    void Typed(uint16_t paper, int target, int unit) {
        Set(sid::dmPaperSize, paper);
        Set(sid::wdmInputFreeSizeType, uint32_t(target));
        Set(sid::rdmDspUnit, uint32_t(unit));
        Set(sid::wdmDspUnit, uint32_t(unit));
        Set(sid::rdmPaperFreeSizeLength, 13200);
        Set(sid::rdmPaperFreeSizeWidth, 10200);
        Set(sid::rdmPaperINCHLength, 7);
        Set(sid::rdmPaperINCHWidth, 7);
    }
    // The dialog's button as the engine hands it to the module first.
    int Press(UINT command) {
        return ui::FreeSizeModuleMessage(ctx_, &pages_[1], nullptr, WM_COMMAND, command, 0, nullptr);
    }
};

TEST_F(FreeSizeInputOk, TheInchesTypedOnAStandardPaperReachThePublicSize) {
    Typed(9, 1, 1);
    EXPECT_EQ(Press(IDOK), 0) << "the engine goes on with the OK";
    EXPECT_EQ(Get(sid::rdmPaperINCHLength), 1100u);
    EXPECT_EQ(Get(sid::rdmPaperINCHWidth), 850u);
    EXPECT_EQ(Get(sid::rdmPaperFreeSizeLength), 13200u) << "the dots stay";
    // The OK's rule makes the size the paper; the public fields come from
    // the inch pair.
    Set(sid::dmPaperSize, kCustomPaper);
    BYTE devmode[kDevmodeWorkSize] = {};
    PaperSizeEvent out{devmode, 0};
    EXPECT_EQ(FreeSizeRulesEvent(ctx_, kEventFreeSizeToDevmode, &out, nullptr), 1);
    EXPECT_EQ(out.handled, 1);
    EXPECT_EQ(ReadLe16(devmode + dmo::PaperLength), 2794);
    EXPECT_EQ(ReadLe16(devmode + dmo::PaperWidth), 2159);
}

// The inch pair stays where the edits already kept it (the custom size in
// inches), where it is not used (millimetres, the print size) and when the
// dialog is cancelled.
TEST_F(FreeSizeInputOk, OtherwiseTheInchPairStays) {
    struct Case {
        const char* name;
        uint16_t paper;
        int target, unit;
        UINT command;
    } const cases[] = {
        {"cancelled", 9, 1, 1, IDCANCEL},
        {"already the custom size in inches", kCustomPaper, 1, 1, IDOK},
        {"millimetres", 9, 1, 0, IDOK},
        {"the print size", 9, 2, 1, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Typed(c.paper, c.target, c.unit);
        EXPECT_EQ(Press(c.command), 0);
        EXPECT_EQ(Get(sid::rdmPaperINCHLength), 7u);
        EXPECT_EQ(Get(sid::rdmPaperINCHWidth), 7u);
    }
}

TEST_F(FreeSizeUiTest, NoUsableControlMeansNoDefault) {
    input_[0].state = 1;  // hidden by a rule
    EXPECT_EQ(ui::IsFreeSizeDefault(ctx_, 14032, 1), 0);
}

TEST_F(FreeSizeUiTest, OtherPagesAreNotItsOwn) {
    std::vector<ControlDescriptor> none;
    PageDescriptor other = Page(pid::kEdit, none);
    EXPECT_EQ(ui::FreeSizeModuleMessage(ctx_, &other, nullptr, WM_COMMAND, IDOK, 0, nullptr), 0);
    EXPECT_EQ(ui::FreeSizeModuleMessage(ctx_, &pages_[0], nullptr, WM_COMMAND, IDOK, 0, nullptr), 0);
    // The input dialog's edits take only edit notices.
    EXPECT_EQ(ui::FreeSizeModuleMessage(ctx_, &pages_[1], &input_[0], WM_COMMAND, 2682 | (EN_SETFOCUS << 16), 0,
                                        nullptr),
              0);
    // A command of another id does not count for a control.
    EXPECT_EQ(ui::FreeSizeModuleMessage(ctx_, &pages_[1], &input_[0], WM_COMMAND, 2689 | (EN_CHANGE << 16), 0,
                                        nullptr),
              0);
}

}  // namespace

namespace {

// 9.99 in is 253.746 mm: the nearest 0.1 mm is 253.7 mm, 11985.8 dots,
// kept even and within it: 11984.
TEST_F(FreeSizeUiTest, MillimetresAreTheNearestToTheInchValue) {
    CustomPaperInInches();
    Set(sid::wdmDspUnit, 1);
    Set(sid::rdmDspUnit, 0);
    Set(sid::rdmPaperINCHLength, 999);
    Set(sid::rdmPaperINCHWidth, 550);
    UnitOk();
    EXPECT_EQ(Get(sid::rdmPaperFreeSizeLength), 11984u);
}

// The range of the input dialog's controls holds the converted value:
// 60 in is beyond the 50 in the range table allows.
TEST_F(FreeSizeUiTest, TheConversionIsHeldWithinTheRange) {
    CustomPaperInInches();
    Set(sid::rdmPaperFreeSizeLength, 72000);  // 60 in
    Set(sid::rdmPaperFreeSizeWidth, 600);     // 0.5 in
    UnitOk();
    EXPECT_EQ(Get(sid::rdmPaperINCHLength), 5000u);
    EXPECT_EQ(Get(sid::rdmPaperINCHWidth), 100u);
}

}  // namespace

// ---- the list's refresh into the data file (the free-size dialog's OK)

namespace {

// The sample printer with its data directory: the ten slots as the dialog
// left them go into the sections "FreeSize<n>us" of the data file.
class FreeSizeListFile : public ui64test::UiFeaturePrinter {
protected:
    std::u16string Key(int slot, const char16_t* key) {
        WCHAR section[64] = {};
        FormatFreeSizeSection(section, slot, ctx_);
        WCHAR out[128] = {};
        IniReadString(section, reinterpret_cast<const WCHAR*>(key), TEXT("<none>"), out, 128,
                      reinterpret_cast<const WCHAR*>(dataIni_.c_str()));
        return std::u16string(reinterpret_cast<const char16_t*>(out));
    }
    // Slot n edited as the dialog edits it: the working custom size, then
    // the slot.
    void Edit(int slot, const char16_t* name, uint32_t width, uint32_t length) {
        ASSERT_TRUE(SetSettingText(ctx_, FindContextSetting(ctx_, sid::wdmFreeSizeName),
                                   reinterpret_cast<const WCHAR*>(name)));
        SetSettingOptionValue(ctx_, sid::wdmFreeSizeWidth, width);
        SetSettingOptionValue(ctx_, sid::wdmFreeSizeLength, length);
        StoreFreeSizeSlot(ctx_, slot);
    }
};

TEST_F(FreeSizeListFile, EverySlotReachesTheDataFileAndTheSettingsStay) {
    Edit(0, u"Postcard", 4724, 6992);
    Edit(7, u"Banner", 9921, 28000);
    // What the sheet holds when the dialog closes: another size in the
    // working settings, which the refresh must give back.
    Edit(2, u"Working", 5000, 6000);
    const std::vector<BYTE> before(ctx_->devmode, ctx_->devmode + kDevmodeWorkSize);
    EXPECT_EQ(Key(0, u"wdmFreeSizeName"), u"<none>");

    EXPECT_EQ(ui::RefreshFreeSizeList(ctx_), 1);
    EXPECT_EQ(Key(0, u"wdmFreeSizeName"), u"Postcard");
    EXPECT_EQ(Key(0, u"wdmFreeSizeWidth"), u"4724");
    EXPECT_EQ(Key(0, u"wdmFreeSizeLength"), u"6992");
    EXPECT_EQ(Key(7, u"wdmFreeSizeName"), u"Banner");
    EXPECT_EQ(Key(7, u"wdmFreeSizeLength"), u"28000");
    EXPECT_EQ(Key(2, u"wdmFreeSizeName"), u"Working");
    // Every one of the ten slots has its section.
    for (int n = 0; n < kUserFreeSizeCount; ++n) EXPECT_EQ(IsFreeSizeEntryUsed(ctx_, n), 1) << n;
    EXPECT_EQ(std::vector<BYTE>(ctx_->devmode, ctx_->devmode + kDevmodeWorkSize), before);

    // The list as the file holds it now (read afresh) has the sizes.
    EXPECT_EQ(FindFreeSizeEntry(ctx_, TEXT("Banner")), 7);
    EXPECT_EQ(FindFreeSizeEntry(ctx_, TEXT("postcard")), 0);
}

TEST_F(FreeSizeListFile, NoContextWritesNothing) { EXPECT_EQ(ui::RefreshFreeSizeList(nullptr), 0); }

}  // namespace
