// Controls that only mean something while a switch or a mode of their page
// is on, with both sample printers' models and the module's own page table:
// the binding pictures while "Print on both sides" is off, the layout choice
// and its pictures while "Pages per sheet" is off, the staple and punch
// pictures while stapling or punching is off, the scale and its spinner
// unless the page is zoomed, the stamp buttons while "Stamp or overlay" is
// off and the chapters' Settings... button while chapters are off are
// disabled by the rules; the stamp list and the Covers tab's chapter list,
// which their feature modules fill, are disabled by those modules while
// their switch is off. Turning the switch on enables them, and
// the change makes their stored state stale so that the page refresh
// corrects the windows.
#include <gtest/gtest.h>

#include <string>

#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "tests/ui64/engine/engine_fixture.h"
#include "ui64/engine/control_state.h"
#include "ui64/engine/ui_start.h"

namespace {

namespace sid = core::sid;

constexpr uint16_t kBasicPage = 1002, kLayoutPage = 1003, kFinishingPage = 1004, kCoversPage = 1042;

// A switch: its setting and the values that turn the dependent control off
// and on (an option by name, or a Boolean's 0 and 1).
struct Switch {
    uint16_t setting;
    const char* offOption;  // null: 0 and 1
    const char* onOption;
};

const Switch kDuplex{sid::rdmFuncSelectDuplex, nullptr, nullptr};
const Switch kNup{sid::rdmFuncSelectNup, nullptr, nullptr};
const Switch kStaple{sid::rdmFuncSelectStaple, nullptr, nullptr};
const Switch kPunch{sid::rdmFuncSelectPunch, nullptr, nullptr};
const Switch kStamp{sid::rdmFuncSelectWaterMark, nullptr, nullptr};
const Switch kChapters{sid::rdmFuncSelectChapter, nullptr, nullptr};
const Switch kScaling{sid::rdmScaleType, "IDS_SCALE_PAPER", "IDS_SCALE_ZOOM"};

struct DependentCase {
    const char* what;
    uint16_t page;
    uint16_t control;
    Switch by;
    bool byModule = false;  // filled by a feature module, which decides; no rule node
};

const DependentCase kCases[] = {
    {"binding pictures", kLayoutPage, 2085, kDuplex},
    {"pages-per-sheet layout", kLayoutPage, 2083, kNup},
    {"pages-per-sheet pictures", kLayoutPage, 2087, kNup},
    {"staple pictures", kFinishingPage, 2100, kStaple},
    {"punch pictures", kFinishingPage, 2102, kPunch},
    {"scale", kBasicPage, 3400, kScaling},
    {"scale spinner", kBasicPage, 3401, kScaling},
    {"stamp edit button", kLayoutPage, 2090, kStamp},
    {"new text stamp button", kLayoutPage, 2091, kStamp},
    {"new image stamp button", kLayoutPage, 2092, kStamp},
    {"new overlay button", kLayoutPage, 2407, kStamp},
    {"stamp list", kLayoutPage, 2089, kStamp, true},
    {"chapters' Settings... button", kCoversPage, 3417, kChapters},
    {"chapter list", kCoversPage, 2813, kChapters, true},
};

enum Machine { kOffice, kFuller };

class DependentControls : public enginetest::EngineTest, public ::testing::WithParamInterface<Machine> {
protected:
    DependentControls() { machine_ = GetParam() == kFuller ? kFullerSample : kOfficeSample; }

    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(OpenUi(), nullptr);
        ASSERT_EQ(ui::InitUiContext(ctx_, nullptr), 1);
    }

    void Turn(const Switch& s, bool on) {
        const char* name = on ? s.onOption : s.offOption;
        uint32_t value = on ? 1 : 0;
        if (name) {
            const core::OptionListItem* item = core::FindListItemByName(name);
            ASSERT_NE(item, nullptr) << name;
            value = item->option;
        }
        ASSERT_NE(core::SetSettingOptionValue(ctx_, s.setting, core::SettingWord(value)), 0)
            << "setting " << s.setting << " := " << value;
    }

    int Disabled(uint16_t page, uint16_t control) {
        core::PageDescriptor* p = core::FindPage(ctx_->pageTable, int16_t(page));
        core::ControlDescriptor* c = Row(page, control);
        EXPECT_NE(c, nullptr);
        return c ? ui::GetControlDisabledState(ctx_, p, c) : -1;
    }
};

TEST_P(DependentControls, DisabledWhileTheirSwitchIsOffEnabledWhileItIsOn) {
    for (const DependentCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const core::ControlDescriptor* row = Row(c.page, c.control);
        ASSERT_NE(row, nullptr);
        if (!c.byModule) {
            ASSERT_NE(row->ruleNode, nullptr) << "the control has no rule node in the model";
        }
        Turn(c.by, false);
        EXPECT_NE(Disabled(c.page, c.control), 0) << "enabled while its switch is off";
        Turn(c.by, true);
        EXPECT_EQ(Disabled(c.page, c.control), 0) << "disabled while its switch is on";
        Turn(c.by, false);
        EXPECT_NE(Disabled(c.page, c.control), 0) << "enabled after its switch went off again";
    }
}

// The switches themselves are not governed by what they switch: each stays
// enabled whichever way it is turned.
TEST_P(DependentControls, TheSwitchesStayEnabled) {
    struct {
        const char* what;
        uint16_t page, control;
        Switch by;
    } const switches[] = {{"both sides", kLayoutPage, 3405, kDuplex},
                          {"pages per sheet", kLayoutPage, 3406, kNup},
                          {"stamp or overlay", kLayoutPage, 2088, kStamp},
                          {"chapters", kCoversPage, 2726, kChapters},
                          {"scaling", kBasicPage, 2070, kScaling}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.what);
        for (bool on : {false, true}) {
            Turn(s.by, on);
            EXPECT_EQ(Disabled(s.page, s.control), 0) << (on ? "on" : "off");
        }
    }
}

// The spinner beside the scale answers to the scale's rules: it names the
// scale edit as its companion and takes its rule node, with its range.
TEST_P(DependentControls, TheScaleSpinnerFollowsTheScale) {
    const core::ControlDescriptor* edit = Row(kBasicPage, 3400);
    const core::ControlDescriptor* spinner = Row(kBasicPage, 3401);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->companionId, 3400);
    EXPECT_EQ(spinner->ruleNode, edit->ruleNode);
    ASSERT_NE(edit->ruleNode, nullptr);
    EXPECT_EQ(edit->ruleNode->settingId, sid::rdmScaleH);
}

// A change of the switch makes the dependent's stored state stale, which is
// what sends the page refresh to enable or disable its window; with the
// state stored and the switch unchanged it is not stale.
TEST_P(DependentControls, ASwitchChangeMakesTheStoredStateStale) {
    for (const DependentCase& c : kCases) {
        SCOPED_TRACE(c.what);
        core::PageDescriptor* page = core::FindPage(ctx_->pageTable, int16_t(c.page));
        core::ControlDescriptor* row = Row(c.page, c.control);
        ASSERT_NE(row, nullptr);
        Turn(c.by, false);
        // As the refresh stores it: bits 2-3 of the state word.
        row->state = uint16_t((row->state & ~0xCu) | ((Disabled(c.page, c.control) & 3) << 2));
        for (int i = 0; i < ctx_->settingTable->count; ++i)
            ctx_->settingTable->items[i].flags &= ~core::kFlagChangeMark;
        EXPECT_EQ(ui::IsDisableStateStale(ctx_, page, row), 0);
        Turn(c.by, true);
        EXPECT_EQ(ui::IsDisableStateStale(ctx_, page, row), 1);
        Turn(c.by, false);
        row->state = uint16_t(row->state & ~0xCu);
    }
}

INSTANTIATE_TEST_SUITE_P(SamplePrinters, DependentControls, ::testing::Values(kOffice, kFuller),
                         [](const ::testing::TestParamInfo<Machine>& info) {
                             return std::string(info.param == kFuller ? "Fuller" : "Office");
                         });

}  // namespace
