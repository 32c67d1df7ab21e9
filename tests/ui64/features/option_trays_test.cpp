// The options dialog's trays on the fuller sample machine as its installation
// leaves it: every tray the list shows has a paper size and a paper type that
// the tray row names and the dialog's paper and type boxes offer, so choosing
// a tray in the list shows that tray's paper in the boxes; the paper bank's
// trays join the list when the bank is switched on.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "common/context/strings.h"
#include "common/rules/evaluator.h"
#include "common/rulemods/chapter_module.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/engine/choice_shared.h"
#include "ui64/features/option_module.h"

namespace {

namespace sid = core::sid;
namespace cid = core::cid;
using core::ControlDescriptor;
using core::PageDescriptor;

// Option values of the trays (their string ids) and of the papers and types.
constexpr uint16_t kTray1 = 2, kTray2 = 3, kManual = 4, kTray3 = 5, kTray4 = 6;
constexpr uint16_t kBank = 144;
constexpr uint32_t kA3 = 40, kA4 = 41, kLetter = 48, kPlain = 10;

class OptionTraysOfTheSample : public ui64test::UiModulePrinter {
protected:
    OptionTraysOfTheSample() { machine_ = kFullerSample; }
    void SetUp() override {
        UiModulePrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ctx_ = Context(printer_);
        ASSERT_NE(ctx_, nullptr);
        ASSERT_NE(ctx_->modelImage, nullptr);
        trays_ = Feature("ZKT_IDC_OPTION_CHOICE_SOURCE");
        papers_ = Feature("ZKT_IDC_OPTION_CHOICE_PAPERSIZE");
        types_ = Feature("ZKT_IDC_OPTION_CHOICE_PAPERMEDIA");
        ASSERT_NE(trays_, nullptr);
        ASSERT_NE(papers_, nullptr);
        ASSERT_NE(types_, nullptr);
        controls_ = {
            Row(cid::kOptionChoiceOption, nullptr, 1589), Row(cid::kOptionChoiceSource, trays_, 1590),
            Row(cid::kOptionChoicePaperSize, papers_, 1591), Row(cid::kOptionChoicePaperMedia, types_, 1592),
            Row(cid::kOptionRadioPortrait, nullptr, 1593), Row(cid::kOptionRadioLandscape, nullptr, 1593),
            Row(cid::kOptionChoiceTrayLock, nullptr, 1596),
        };
        for (const ControlDescriptor& c : controls_) ASSERT_NE(c.setting, nullptr) << c.controlId;
        page_.pageId = core::pid::kDialogOption;
        page_.controls = controls_.data();
        page_.controlCount = int16_t(controls_.size());
        table_.count = 1;
        table_.items = &page_;
        savedPages_ = ctx_->pageTable;
        ctx_->pageTable = &table_;
    }
    void TearDown() override {
        if (ctx_) ctx_->pageTable = savedPages_;
        UiModulePrinter::TearDown();
    }
    core::FeatureNode* Feature(const char* name) {
        const core::SymbolEntry* s = core::FindSymbolByName(name);
        return s ? core::FindFeatureBySymbol(int16_t(s->symbol), ctx_) : nullptr;
    }
    ControlDescriptor Row(uint16_t id, core::FeatureNode* node, uint16_t setting) {
        ControlDescriptor c{};
        c.controlId = id;
        c.ruleNode = node;
        c.setting = core::FindContextSetting(ctx_, setting);
        return c;
    }
    ControlDescriptor* Control(uint16_t id) {
        for (ControlDescriptor& c : controls_)
            if (c.controlId == id) return &c;
        return nullptr;
    }
    uint32_t Option(uint16_t id) { return uint32_t(core::GetSettingOptionValue(ctx_, id)); }
    // The option values the feature shows, in model order.
    std::vector<uint32_t> Shown(const core::FeatureNode* feature) {
        std::vector<uint32_t> out;
        ui::choice::ForEachOption(ctx_, feature, [&](const ui::choice::ChoiceOption& o) {
            if (o.shown) out.push_back(o.value);
            return true;
        });
        return out;
    }
    // The list's choice of a tray, as the list view reports it.
    void Choose(uint16_t tray) {
        NMLISTVIEW change{};
        change.hdr.idFrom = cid::kOptionChoiceSource;
        change.hdr.code = LVN_ITEMCHANGED;
        change.uNewState = LVIS_SELECTED;
        change.lParam = tray;
        ASSERT_EQ(ui::OptionModuleMessage(ctx_, &page_, Control(cid::kOptionChoiceSource), WM_NOTIFY,
                                          cid::kOptionChoiceSource, LPARAM(&change), nullptr),
                  1);
    }
    std::u16string Text(uint32_t option) {
        WCHAR text[128] = {};
        core::LoadResourceString(ctx_, option, text, 128, 1);
        return std::u16string(reinterpret_cast<const char16_t*>(text));
    }
    std::u16string Column(int n, bool paperType) {
        WCHAR text[128] = {};
        ui::TrayValueText(ctx_, &page_, n, paperType, text, 128);
        return std::u16string(reinterpret_cast<const char16_t*>(text));
    }

    core::PrinterContext* ctx_ = nullptr;
    core::FeatureNode *trays_ = nullptr, *papers_ = nullptr, *types_ = nullptr;
    std::vector<ControlDescriptor> controls_;
    PageDescriptor page_{};
    core::PageTable table_{};
    core::PageTable* savedPages_ = nullptr;
};

// Each shown tray, chosen in the list, puts its own paper and type in the
// boxes (values the boxes offer) and names them in its row.
TEST_F(OptionTraysOfTheSample, EveryTrayShowsItsPaperAndType) {
    struct Case {
        uint16_t tray;
        uint32_t paper, type;
        const char16_t* paperText;
    };
    const Case withoutBank[] = {
        {kTray1, kA4, kPlain, u"A4"},
        {kTray2, kA3, kPlain, u"A3"},
        {kManual, kLetter, kPlain, u"Letter"},
    };
    const Case withBank[] = {
        {kTray1, kA4, kPlain, u"A4"},       {kTray2, kA3, kPlain, u"A3"},
        {kTray3, kA4, kPlain, u"A4"},       {kTray4, kLetter, kPlain, u"Letter"},
        {kManual, kLetter, kPlain, u"Letter"},
    };
    const std::vector<uint32_t> paperBox = Shown(papers_), typeBox = Shown(types_);
    ASSERT_FALSE(paperBox.empty());
    ASSERT_FALSE(typeBox.empty());
    ASSERT_EQ(Text(kPlain), u"Plain Paper");
    for (int bank : {0, 1}) {
        SCOPED_TRACE(bank ? "bank installed" : "as installed");
        if (bank) {
            ASSERT_EQ(ui::ToggleOptionRule(ctx_, kBank, 0), ui::kOptionRebuildTrays | ui::kOptionRepaintOptions);
        }
        ASSERT_EQ(Option(sid::rdmSourceOptionTypeBank), uint32_t(bank));
        ui::FillTrayList(ctx_, &page_, Control(cid::kOptionChoiceSource));
        const std::vector<Case> cases = bank ? std::vector<Case>(std::begin(withBank), std::end(withBank))
                                             : std::vector<Case>(std::begin(withoutBank), std::end(withoutBank));
        std::vector<uint32_t> listed;
        for (const Case& c : cases) listed.push_back(c.tray);
        EXPECT_EQ(Shown(trays_), listed) << "the trays of the list";
        EXPECT_EQ(Option(1590), kTray1) << "the list starts on its first tray";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.tray);
            if (c.tray != Option(1590)) Choose(c.tray);
            const int n = core::LookupChapterTray(c.tray);
            EXPECT_EQ(Option(1590), c.tray);
            EXPECT_EQ(Option(1591), c.paper) << "the paper box shows the tray's paper";
            EXPECT_EQ(Option(1592), c.type) << "the type box shows the tray's paper type";
            EXPECT_NE(std::find(paperBox.begin(), paperBox.end(), c.paper), paperBox.end())
                << "a paper the box offers, so it can select it";
            EXPECT_NE(std::find(typeBox.begin(), typeBox.end(), c.type), typeBox.end())
                << "a paper type the box offers";
            EXPECT_EQ(Column(n, false), c.paperText);
            EXPECT_EQ(Column(n, true), u"Plain Paper");
            EXPECT_EQ(Option(uint16_t(sid::rdmTrayField0 + n)), 1u) << "a listed tray is available";
        }
        // Back to the first tray: its paper again, not the last tray's.
        Choose(kTray1);
        EXPECT_EQ(Option(1591), kA4);
    }
    // Without the bank again, its trays leave the list and are not available.
    ui::ToggleOptionRule(ctx_, kBank, 0);
    ui::FillTrayList(ctx_, &page_, Control(cid::kOptionChoiceSource));
    EXPECT_EQ(Shown(trays_), (std::vector<uint32_t>{kTray1, kTray2, kManual}));
    EXPECT_EQ(Option(uint16_t(sid::rdmTrayField0 + core::LookupChapterTray(kTray3))), 0u);
    EXPECT_EQ(Option(uint16_t(sid::rdmTrayField0 + core::LookupChapterTray(kTray4))), 0u);
}

// The cover, back-cover and slip-sheet dialogs offer the paper bank's trays
// only while the bank is installed, as the paper source lists do.
TEST_F(OptionTraysOfTheSample, CoverTrayListsOfferTheBanksTraysOnlyWithTheBank) {
    for (const char* list : {"ZKT_IDC_COVER_CHOICE_TRAY", "ZKT_IDC_BACKCOVER_CHOICE_TRAY", "ZKT_IDC_MARK_CHOICE_TRAY"}) {
        SCOPED_TRACE(list);
        const core::FeatureNode* trays = Feature(list);
        ASSERT_NE(trays, nullptr);
        ASSERT_EQ(Option(sid::rdmSourceOptionTypeBank), 0u);
        EXPECT_EQ(Shown(trays), (std::vector<uint32_t>{kTray1, kTray2, kManual}));
        ASSERT_EQ(ui::ToggleOptionRule(ctx_, kBank, 0), ui::kOptionRebuildTrays | ui::kOptionRepaintOptions);
        EXPECT_EQ(Shown(trays), (std::vector<uint32_t>{kTray1, kTray2, kTray3, kTray4, kManual}));
        ui::ToggleOptionRule(ctx_, kBank, 0);
    }
}

}  // namespace
