// The installable-options module without windows: the option-rule table and
// its look-up, switching an option and the options it requires, how an
// option row is drawn, and the tray list's settings side against a small
// model (trays 1, 2 and 3 and the bypass tray; tray 3 shown only with the
// paper bank installed, tray 1 hidden while the test's switch is on).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/rulemods/chapter_module.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "tests/ui64/engine/engine_model_fixture.h"
#include "ui64/features/option_module.h"

namespace {

using core::ControlDescriptor;
using core::PageDescriptor;
using enginetest::Control;
using enginetest::Page;
namespace sid = core::sid;
namespace cid = core::cid;

// Each Judge names a condition on a boolean feature; each TrayItems line pairs a tray with the
// judge under which the tests find it hidden, and the Exclusive entry attaches TrayItems to the
// tray feature, so a fill of the tray list leaves out tray 1 while SwitchOn holds and tray 3 while
// NoBank holds.
constexpr const char* kModel =
    "*FileVersion: 7.94\n"
    "*UIResDLLName: \"Dalvex64.dll\"\n"
    "*OpenUI *ZKT_OptionBankTray: Boolean\n"
    "*DefaultZKT_OptionBankTray: False\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_IDC_EDIT_CHOICE_DUPLEX: Boolean\n"
    "*DefaultZKT_IDC_EDIT_CHOICE_DUPLEX: False\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_IDC_OPTION_CHOICE_SOURCE: PickOne\n"
    "*ZKT_IDC_OPTION_CHOICE_SOURCE: IDList { IDS_SOURCE_TRAY1 IDS_SOURCE_TRAY2 IDS_SOURCE_TRAY3 IDS_SOURCE_MANUAL }\n"
    "*DefaultZKT_IDC_OPTION_CHOICE_SOURCE: IDS_SOURCE_TRAY1\n"
    "*CloseUI\n"
    "*Judge 1=NoBank: (ZKT_OptionBankTray == 0)\n"
    "*Judge 2=SwitchOn: (ZKT_IDC_EDIT_CHOICE_DUPLEX == 1)\n"
    "*Item 1=TrayItems: {\n"
    "  IDS_SOURCE_TRAY1 SwitchOn NULL NULL\n"
    "  IDS_SOURCE_TRAY3 NoBank NULL NULL\n"
    "}\n"
    "*Exclusive: {\n"
    "  ZKT_IDC_OPTION_CHOICE_SOURCE NULL NULL TrayItems NULL NULL NULL NULL\n"
    "}\n";

// Option values of the trays and their tray indexes.
constexpr uint16_t kTray1 = 2, kTray2 = 3, kTray3 = 5, kManual = 4;
// The per-tray settings are found by adding an index to a base id (rdmTrayField0, rdmTray1Paper,
// rdmTray1Media, rdmTrayOrient0, rdmTrayLock0); the bypass tray's settings sit at index 27, not at
// 3.
constexpr int kIndex1 = 0, kIndex2 = 1, kIndex3 = 2, kIndexManual = 27;
// The option value of the paper-bank row, the one key the built-in rule table answers to.
constexpr uint16_t kBank = 144;
// Setting this to 1 makes the model's SwitchOn judge true, hiding tray 1, and it is also the lock
// condition of row D in the test table below.
constexpr uint16_t kSwitch = sid::rdmFuncSelectDuplex;

// Loads the model, binds seven controls to their settings (both orientation radios share setting
// 1593), and registers two pages that list the same controls under different page ids; page_
// points at the option page and is what Message uses unless told otherwise.
class OptionModuleTest : public enginetest::EngineModelTest {
protected:
    void SetUp() override {
        EngineModelTest::SetUp();
        // An ASSERT in the base SetUp only leaves that function, so the failure has to be checked
        // here before going on.
        if (HasFatalFailure()) return;
        UseModel(kModel);
        if (HasFatalFailure()) return;
        trayFeature_ = Feature("ZKT_IDC_OPTION_CHOICE_SOURCE");
        ASSERT_NE(trayFeature_, nullptr);
        controls_ = {
            Control(cid::kOptionChoiceOption, nullptr, D(1589)),
            Control(cid::kOptionChoiceSource, trayFeature_, D(1590)),
            Control(cid::kOptionChoicePaperSize, nullptr, D(1591)),
            Control(cid::kOptionChoicePaperMedia, nullptr, D(1592)),
            Control(cid::kOptionRadioPortrait, nullptr, D(1593)),
            Control(cid::kOptionRadioLandscape, nullptr, D(1593)),
            Control(cid::kOptionChoiceTrayLock, nullptr, D(1596)),
        };
        // Every control must find its setting; a null setting here would make the module's reads
        // and writes meaningless.
        for (const ControlDescriptor& c : controls_) ASSERT_NE(c.setting, nullptr) << c.controlId;
        pages_ = {Page(core::pid::kDialogOption, controls_), Page(core::pid::kEdit, controls_)};
        UsePages(pages_);
        // Taken after pages_ is filled and never resized, so the pointer stays valid for the whole
        // test.
        page_ = &pages_[0];
    }
    void TearDown() override {
        // Drops any table a test installed with UseOptionRuleTable so it cannot reach the tests
        // that run after it.
        ui::UseOptionRuleTable(nullptr);
        EngineModelTest::TearDown();
    }
    // The stored word goes through uint32_t to int32_t so values read back as signed; SetOption
    // does the reverse.
    int32_t Option(uint16_t id) { return int32_t(uint32_t(core::GetSettingOptionValue(ctx_, id))); }
    void SetOption(uint16_t id, int32_t v) { core::SetSettingOptionValue(ctx_, id, core::SettingWord(uint32_t(v))); }
    // Linear search by control id; an id not in controls_ gives nullptr, which the module sees as
    // a message with no control.
    ControlDescriptor* Row(uint16_t id) {
        for (ControlDescriptor& c : controls_)
            if (c.controlId == id) return &c;
        return nullptr;
    }
    int Message(uint16_t id, uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0, PageDescriptor* page = nullptr) {
        return ui::OptionModuleMessage(ctx_, page ? page : page_, Row(id), msg, wParam, lParam, nullptr);
    }
    // Setting 1590 is the tray list's own setting and holds the current tray's option value
    // (kTray1, kTray2, kTray3 or kManual).
    uint32_t CurrentTray() { return uint32_t(Option(1590)); }

    core::FeatureNode* trayFeature_ = nullptr;
    std::vector<ControlDescriptor> controls_;
    std::vector<PageDescriptor> pages_;
    PageDescriptor* page_ = nullptr;
};

// ---- the option-rule table

TEST(OptionRuleTable, OneRowForThePaperBankWhateverTheModelClass) {
    // The same single row comes back for every model class, so the built-in table does not depend
    // on it.
    for (int modelClass : {0, 1, 7, 255}) {
        const ui::OptionRuleRow* row = ui::FindOptionRule(kBank, modelClass);
        ASSERT_NE(row, nullptr) << modelClass;
        EXPECT_EQ(row, ui::GetOptionRuleTable(modelClass));
        // Switching the bank writes rdmSourceOptionTypeBank to 1; setting2 0 means the row has no
        // second setting.
        EXPECT_EQ(row->setting1, sid::rdmSourceOptionTypeBank);
        EXPECT_EQ(row->value1, 1);
        EXPECT_EQ(row->setting2, 0);
        EXPECT_EQ(row->lockCondition, nullptr);
        EXPECT_EQ(row->requiresOneOf, nullptr);
        EXPECT_EQ(row->switchOnList, nullptr);
        EXPECT_EQ(row->switchOffList, nullptr);
        EXPECT_NE(row->rebuildTrays, 0);
        EXPECT_NE(row->repaintOptions, 0);
        // A row with key 0 ends the table, so FindOptionRule stops after this single row.
        EXPECT_EQ(row[1].key, 0) << "the table ends after it";
    }
    // Neighbouring keys 143 and 145, the edges 0 and 0xFFFF, and 285 (a remote-output row drawn
    // without rule below) all give nullptr.
    for (uint16_t key : {0, 143, 145, 285, 0xFFFF}) EXPECT_EQ(ui::FindOptionRule(key, 0), nullptr) << key;
}

TEST_F(OptionModuleTest, ClickingThePaperBankTwiceSwitchesItOnThenOff) {
    ASSERT_EQ(Option(sid::rdmSourceOptionTypeBank), 0);
    // The row has both flags set, so each toggle returns both bits; the setting goes 0 to 1 here
    // and back to 0 on the second call.
    EXPECT_EQ(ui::ToggleOptionRule(ctx_, kBank, 0), ui::kOptionRebuildTrays | ui::kOptionRepaintOptions);
    EXPECT_EQ(Option(sid::rdmSourceOptionTypeBank), 1);
    EXPECT_EQ(ui::IsOptionRuleOn(ctx_, ui::FindOptionRule(kBank, 0)), 1);
    EXPECT_EQ(ui::ToggleOptionRule(ctx_, kBank, 0), ui::kOptionRebuildTrays | ui::kOptionRepaintOptions);
    EXPECT_EQ(Option(sid::rdmSourceOptionTypeBank), 0);
    EXPECT_EQ(ui::IsOptionRuleOn(ctx_, ui::FindOptionRule(kBank, 0)), 0);
}

TEST_F(OptionModuleTest, ADisabledListOrARowWithoutRuleSwitchesNothing) {
    // A third argument of 1 or 2 returns 0 and writes nothing; only 0 lets the toggle through.
    EXPECT_EQ(ui::ToggleOptionRule(ctx_, kBank, 1), 0u);
    EXPECT_EQ(ui::ToggleOptionRule(ctx_, kBank, 2), 0u);
    EXPECT_EQ(Option(sid::rdmSourceOptionTypeBank), 0);
    // Key 273 has no row, so there is nothing to toggle and the result is 0.
    EXPECT_EQ(ui::ToggleOptionRule(ctx_, 273, 0), 0u) << "no rule for the option";
}

// A table of the test's: A requires one of B and C; B has a second setting and
// lists; D is locked while the switch is on; E requires a key without row,
// then D.
const ui::OptionSettingValue kOnList[] = {{sid::rdmTrayLock0, 1}, {0, 0}};
// Lists and requirement arrays end at an all-zero entry; the second number of a requirement is the
// key of the required row, and key 99 has no row.
const ui::OptionSettingValue kOffList[] = {{sid::rdmTrayLock0, 0}, {sid::rdmTrayLock1, 1}, {0, 0}};
const ui::OptionSettingValue kLockedWhileSwitch = {kSwitch, 1};
const ui::OptionRequirement kAWants[] = {{1, 20}, {1, 30}, {0, 0}};
const ui::OptionRequirement kEWants[] = {{1, 99}, {1, 40}, {0, 0}};
// Fields in order: key, setting1, value1, setting2, value2, lock condition, requires-one-of,
// switch-on list, switch-off list, rebuild-trays flag, repaint-options flag.
const ui::OptionRuleRow kTestRules[] = {
    {10, sid::rdmTrayField5, 1, 0, 0, nullptr, kAWants, nullptr, nullptr, 0, 1},
    {20, sid::rdmTrayField6, 1, sid::rdmTrayOrient6, 1, nullptr, nullptr, kOnList, kOffList, 1, 0},
    {30, sid::rdmTrayField7, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, 0, 1},
    {40, sid::rdmTrayField8, 0, 0, 0, &kLockedWhileSwitch, nullptr, nullptr, nullptr, 1, 1},
    {50, sid::rdmTrayField9, 1, 0, 0, nullptr, kEWants, nullptr, nullptr, 0, 0},
    {0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0, 0},
};

TEST_F(OptionModuleTest, SwitchListsAndTheSecondSettingFollowTheOption) {
    ui::UseOptionRuleTable(kTestRules);
    // Row B sets only the rebuild flag, so only kOptionRebuildTrays comes back.
    EXPECT_EQ(ui::ToggleOptionRule(ctx_, 20, 0), ui::kOptionRebuildTrays);
    EXPECT_EQ(Option(sid::rdmTrayField6), 1);
    EXPECT_EQ(Option(sid::rdmTrayOrient6), 1);
    EXPECT_EQ(Option(sid::rdmTrayLock0), 1) << "switch-on list";
    ui::ToggleOptionRule(ctx_, 20, 0);
    EXPECT_EQ(Option(sid::rdmTrayField6), 0) << "1 - value 1";
    EXPECT_EQ(Option(sid::rdmTrayOrient6), 1) << "the second setting is left as it is";
    EXPECT_EQ(Option(sid::rdmTrayLock0), 0);
    EXPECT_EQ(Option(sid::rdmTrayLock1), 1) << "switch-off list";
    // On needs both settings.
    SetOption(sid::rdmTrayField6, 1);
    SetOption(sid::rdmTrayOrient6, 0);
    // setting1 equals value1 but setting2 no longer equals value2, so the rule reads as off.
    EXPECT_EQ(ui::IsOptionRuleOn(ctx_, ui::FindOptionRule(20, 0)), 0);
}

TEST_F(OptionModuleTest, RequiredOptionsAreSwitchedOnFirstOrSecond) {
    ui::UseOptionRuleTable(kTestRules);
    const ui::OptionRuleRow* a = ui::FindOptionRule(10, 0);
    const ui::OptionRuleRow* b = ui::FindOptionRule(20, 0);
    // A is off: it requires nothing.
    EXPECT_EQ(ui::ApplyRequiredOptions(ctx_, nullptr), 0u);
    EXPECT_EQ(Option(sid::rdmTrayField6), 0);
    // A on, neither B nor C: the first entry, B, with its second setting.
    SetOption(sid::rdmTrayField5, 1);
    // A is on and neither B nor C is on, so the first entry, B, is switched on with both its
    // settings, and B's flags give kOptionRebuildTrays.
    EXPECT_EQ(ui::ApplyRequiredOptions(ctx_, a), ui::kOptionRebuildTrays);
    EXPECT_EQ(Option(sid::rdmTrayField6), 1);
    EXPECT_EQ(Option(sid::rdmTrayOrient6), 1);
    EXPECT_EQ(Option(sid::rdmTrayField7), 0);
    // B just switched off: the second entry, C, takes its place.
    EXPECT_EQ(ui::ToggleOptionRule(ctx_, 20, 0), ui::kOptionRebuildTrays | ui::kOptionRepaintOptions);
    EXPECT_EQ(Option(sid::rdmTrayField6), 0);
    EXPECT_EQ(Option(sid::rdmTrayField7), 1);
    // C on already: nothing more.
    EXPECT_EQ(ui::ApplyRequiredOptions(ctx_, b), 0u);
    // E names a key without row first: the second entry, D (on at value 0).
    SetOption(sid::rdmTrayField8, 1);
    SetOption(sid::rdmTrayField9, 1);
    // E wants key 99 first, which has no row, so the second entry, D, is switched on; D is on at
    // value 0, so field8 goes from 1 to 0 and D's two flags come back.
    EXPECT_EQ(ui::ApplyRequiredOptions(ctx_, nullptr), ui::kOptionRebuildTrays | ui::kOptionRepaintOptions);
    EXPECT_EQ(Option(sid::rdmTrayField8), 0);
}

TEST_F(OptionModuleTest, ALockedRuleIgnoresClicksAndDrawsDisabled) {
    ui::UseOptionRuleTable(kTestRules);
    // Makes D's lock condition true; field8 at 1 differs from D's value1 of 0, so D reads as off.
    core::SetSettingValue(ctx_, kSwitch, 1);
    SetOption(sid::rdmTrayField8, 1);
    EXPECT_EQ(ui::ToggleOptionRule(ctx_, 40, 0), 0u);
    EXPECT_EQ(Option(sid::rdmTrayField8), 1);
    const ui::OptionRowLook look = ui::GetOptionRowLook(ctx_, Row(cid::kOptionChoiceOption), 40);
    EXPECT_TRUE(look.disabled);
    // Locked and off together give the unchecked grey picture.
    EXPECT_EQ(look.picture, ui::kPictureUncheckedGrey);
    core::SetSettingValue(ctx_, kSwitch, 0);
    EXPECT_EQ(ui::ToggleOptionRule(ctx_, 40, 0), ui::kOptionRebuildTrays | ui::kOptionRepaintOptions);
    EXPECT_EQ(Option(sid::rdmTrayField8), 0);
    // Unlocked, the toggle writes value1 0 to field8, so D is on and draws checked.
    EXPECT_EQ(ui::GetOptionRowLook(ctx_, Row(cid::kOptionChoiceOption), 40).picture, ui::kPictureChecked);
}

TEST_F(OptionModuleTest, OptionRowPictures) {
    struct Case {
        uint16_t value;
        int bank, remote, listState;
        bool disabled;
        uint16_t picture;
    } const cases[] = {
        {kBank, 0, 1, 0, false, ui::kPictureUnchecked},
        {kBank, 1, 1, 0, false, ui::kPictureChecked},
        {kBank, 1, 1, 1, true, ui::kPictureCheckedGrey},
        {kBank, 0, 1, 2, true, ui::kPictureUncheckedGrey},
        // Remote outputs without rule: disabled while the remote option is 0.
        {285, 0, 0, 0, true, ui::kPictureUncheckedGrey},
        {288, 0, 0, 0, true, ui::kPictureUncheckedGrey},
        {286, 0, 1, 0, false, ui::kPictureUnchecked},
        {289, 0, 0, 0, false, ui::kPictureUnchecked},
        {284, 0, 0, 0, false, ui::kPictureUnchecked},
        // A row without rule is never drawn on.
        {273, 1, 1, 0, false, ui::kPictureUnchecked},
    };
    for (const Case& c : cases) {
        SetOption(sid::rdmSourceOptionTypeBank, c.bank);
        SetOption(sid::rdmOutputOptionTypeRemote, c.remote);
        ControlDescriptor* list = Row(cid::kOptionChoiceOption);
        // The list state sits from bit 2 of the state word, so state 1 is stored as 4 and state 2
        // as 8; both draw the bank row disabled whether it is on or off.
        list->state = uint16_t(c.listState << 2);
        const ui::OptionRowLook look = ui::GetOptionRowLook(ctx_, list, c.value);
        EXPECT_EQ(look.disabled, c.disabled) << c.value << " bank " << c.bank << " state " << c.listState;
        EXPECT_EQ(look.picture, c.picture) << c.value << " bank " << c.bank << " state " << c.listState;
    }
}

// ---- the trays

TEST_F(OptionModuleTest, EveryFillMakesTheFirstShownTrayCurrent) {
    SetOption(sid::rdmTrayField0 + kIndex3, 1);
    SetOption(sid::rdmTrayField0 + kIndex2, 0);
    SetOption(1590, kManual);
    // WM_INITDIALOG on the tray list fills it and returns 1; the fill rewrites each tray's
    // availability from whether the list shows it.
    EXPECT_EQ(Message(cid::kOptionChoiceSource, WM_INITDIALOG), 1);
    EXPECT_EQ(CurrentTray(), kTray1);
    EXPECT_EQ(Option(sid::rdmTrayField0 + kIndex3), 0) << "tray 3 is hidden without the bank";
    EXPECT_EQ(Option(sid::rdmTrayField0 + kIndex2), 1) << "a shown tray is available";
    EXPECT_EQ(Option(sid::rdmTrayField0 + kIndexManual), 1);

    // Tray 1 hidden: tray 2 is the first shown tray, on every fill.
    core::SetSettingValue(ctx_, kSwitch, 1);
    SetOption(sid::rdmSourceOptionTypeBank, 1);
    // Tray 3 is shown now yet is still replaced: each fill takes the first shown tray, not the
    // current one.
    SetOption(1590, kTray3);
    ui::FillTrayList(ctx_, page_, Row(cid::kOptionChoiceSource));
    EXPECT_EQ(CurrentTray(), kTray2);
    EXPECT_EQ(Option(sid::rdmTrayField0 + kIndex1), 0);
    EXPECT_EQ(Option(sid::rdmTrayField0 + kIndex3), 1) << "the bank shows tray 3";
    SetOption(1590, kManual);
    ui::FillTrayList(ctx_, page_, Row(cid::kOptionChoiceSource));
    EXPECT_EQ(CurrentTray(), kTray2);
}

TEST_F(OptionModuleTest, NoFillWhileARefreshRuns) {
    SetOption(1590, kManual);
    // While refreshGuard is nonzero FillTrayList returns at once; it is reset here because the
    // context outlives the test body.
    ui::EngineStateOf(ctx_)->refreshGuard = 1;
    ui::FillTrayList(ctx_, page_, Row(cid::kOptionChoiceSource));
    EXPECT_EQ(CurrentTray(), kManual);
    ui::EngineStateOf(ctx_)->refreshGuard = 0;
}

TEST_F(OptionModuleTest, TheTrayControlsShowTheCurrentTray) {
    SetOption(sid::rdmTray1Paper + kIndex2, 41);   // A4
    SetOption(sid::rdmTray1Media + kIndex2, 11);   // recycled
    SetOption(sid::rdmTrayOrient0 + kIndex2, 1);
    SetOption(sid::rdmTrayLock0 + kIndex2, 1);
    core::SetSettingValue(ctx_, kSwitch, 1);  // tray 2 first
    ui::FillTrayList(ctx_, page_, Row(cid::kOptionChoiceSource));
    // Tray 2 is first on the fill, so its paper, media and lock go to the boxes' settings, and
    // orientation 1 picks the landscape radio's control id for setting 1593.
    EXPECT_EQ(Option(1591), 41);
    EXPECT_EQ(Option(1592), 11);
    EXPECT_EQ(Option(1593), cid::kOptionRadioLandscape);
    EXPECT_EQ(Option(1596), 1);

    // Choosing the bypass tray in the list shows its settings.
    SetOption(sid::rdmTray1Paper + kIndexManual, 40);  // A3
    NMLISTVIEW change{};
    change.hdr.idFrom = cid::kOptionChoiceSource;
    change.hdr.code = LVN_ITEMCHANGED;
    change.uNewState = LVIS_SELECTED;
    // lParam carries the tray's option value; the bypass tray's settings at index 27 give paper
    // 40, orientation 0 (portrait) and lock 0.
    change.lParam = kManual;
    EXPECT_EQ(Message(cid::kOptionChoiceSource, WM_NOTIFY, cid::kOptionChoiceSource, LPARAM(&change)), 1);
    EXPECT_EQ(CurrentTray(), kManual);
    EXPECT_EQ(Option(1591), 40);
    EXPECT_EQ(Option(1593), cid::kOptionRadioPortrait);
    EXPECT_EQ(Option(1596), 0);
    // A change without the selected state chooses nothing.
    change.uNewState = 0;
    change.lParam = kTray1;
    // The notification is still taken and returns 1, but without LVIS_SELECTED the current tray
    // stays as it was.
    EXPECT_EQ(Message(cid::kOptionChoiceSource, WM_NOTIFY, cid::kOptionChoiceSource, LPARAM(&change)), 1);
    EXPECT_EQ(CurrentTray(), kManual);
}

TEST_F(OptionModuleTest, PaintingTheOrientationRadiosWritesTheTraysOrientation) {
    SetOption(1590, kTray2);
    SetOption(sid::rdmTrayOrient0 + kIndex2, 0);
    SetOption(1593, cid::kOptionRadioLandscape);
    // Painting a radio returns 0 yet writes back the orientation setting 1593 names, landscape as
    // 1 and portrait as 0, into the current tray's orientation only.
    EXPECT_EQ(Message(cid::kOptionRadioLandscape, WM_PAINT), 0);
    EXPECT_EQ(Option(sid::rdmTrayOrient0 + kIndex2), 1);
    SetOption(1593, cid::kOptionRadioPortrait);
    EXPECT_EQ(Message(cid::kOptionRadioPortrait, WM_PAINT), 0);
    EXPECT_EQ(Option(sid::rdmTrayOrient0 + kIndex2), 0);
    EXPECT_EQ(Option(sid::rdmTrayOrient0 + kIndex1), 0) << "only the current tray";
}

TEST_F(OptionModuleTest, OrientationPictureByFeedAndOrientation) {
    struct Case {
        int feed, orient;
        uint16_t picture;
    } const cases[] = {
        {1, 0, ui::kPictureTrayLongEdge},
        {1, 1, ui::kPictureTrayShortEdge},
        {0, 0, ui::kPictureTrayShortEdge},
        {0, 1, ui::kPictureTrayLongEdge},
    };
    // The picture follows feed and orientation together: feed 1 with orientation 0 is long edge,
    // and flipping either one gives short edge.
    for (const Case& c : cases) {
        SetOption(sid::rdmMachineTypeFeed, c.feed);
        SetOption(sid::rdmTrayOrient0 + kIndex3, c.orient);
        EXPECT_EQ(ui::TrayOrientationPicture(ctx_, kIndex3), c.picture) << c.feed << " " << c.orient;
    }
}

TEST_F(OptionModuleTest, TrayTextsComeThroughTheBoxesValueMaps) {
    SetOption(sid::rdmTray1Paper + kIndex1, 41);
    SetOption(sid::rdmTray1Media + kIndex1, 11);
    WCHAR text[64];
    // The paper column gives the paper box's text for value 41; the type column, with true, gives
    // the resource string of media value 11.
    ui::TrayValueText(ctx_, page_, kIndex1, false, text, 64);
    EXPECT_EQ(std::u16string(text), u"A4");
    WCHAR expected[64];
    core::LoadResourceString(ctx_, 11, expected, 64, 1);
    ui::TrayValueText(ctx_, page_, kIndex1, true, text, 64);
    EXPECT_EQ(std::u16string(text), std::u16string(expected));
    // Guards against both strings being empty, which would pass the equality above without testing
    // anything.
    EXPECT_FALSE(std::u16string(text).empty());
}

TEST_F(OptionModuleTest, OnlyPage1011AndItsOwnControls) {
    SetOption(1590, kManual);
    // The edit page is not the option page, so the message is refused with 0 and no fill happens.
    EXPECT_EQ(Message(cid::kOptionChoiceSource, WM_INITDIALOG, 0, 0, &pages_[1]), 0) << "another page";
    EXPECT_EQ(CurrentTray(), kManual);
    EXPECT_EQ(ui::OptionModuleMessage(ctx_, page_, nullptr, WM_INITDIALOG, 0, 0, nullptr), 0) << "no control";
    EXPECT_EQ(Message(cid::kOptionChoiceSource, WM_COMMAND, cid::kOptionChoiceSource), 1) << "taken, nothing done";
    EXPECT_EQ(Message(cid::kOptionChoiceSource, WM_COMMAND, cid::kOptionChoicePaperSize), 0) << "another id";
    EXPECT_EQ(Message(cid::kOptionChoiceSource, WM_NOTIFY, cid::kOptionChoiceOption), 0) << "another id";
    // The high word 3 is a notification code other than a selection change, so the paper box
    // leaves it to others.
    EXPECT_EQ(Message(cid::kOptionChoicePaperSize, WM_COMMAND, MAKELONG(cid::kOptionChoicePaperSize, 3)), 0)
        << "a notification other than a selection change";
    // WM_DRAWITEM with an lParam of 0 has no item record to draw from and returns 0.
    EXPECT_EQ(Message(cid::kOptionChoiceOption, WM_DRAWITEM), 0) << "no item record";
}

}  // namespace
