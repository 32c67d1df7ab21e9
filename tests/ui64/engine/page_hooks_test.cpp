// The model fix-up's marks, bindings and aliases on a small page table of
// the test's own, the summary label table, and the page hook's answers.
#include "ui64/engine/page_hooks.h"

#include <gtest/gtest.h>

#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "tests/ui64/engine/engine_fixture.h"
#include "tests/ui64/engine/test_pages.h"

namespace {

namespace sid = core::sid;

class PageHooks : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(OpenUi(enginetest::TestPages()), nullptr);
    }
};

TEST_F(PageHooks, SettingMarksByIdAfterTheFixUp) {
    // A mark left from before is cleared.
    D(1)->notifyBits = 0x10000;
    ui::FixUpUiModel(ctx_);
    struct Case {
        uint16_t id;
        uint64_t bits;
    } const cases[] = {
        {7, 0x1030000},       {13, 0x1030000},      {10047, 0x1030000},   {10049, 0x1030000},
        {10050, 0},           {10062, 0x1130000},   {10070, 0x1130000},   {10143, 0x1030000},
        {10206, 0x1030000},   {10207, 0},           {10290, 0x1030000},   {96, 0x80000000},
        {99, 0x80000000},     {100, 0},             {704, 0x80000000},    {708, 0},
        {702, 0xC0000000},    {709, 0xC0000000},    {1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(D(c.id), nullptr);
        EXPECT_EQ(D(c.id)->notifyBits, c.bits);
    }
}

TEST_F(PageHooks, ControlMarksById) {
    ui::FixUpUiModel(ctx_);
    struct Case {
        uint16_t page, control;
        uint32_t flags;
    } const cases[] = {
        {1002, 2032, 0x100000},              // set, the old bits gone
        {1002, 2100, 0x10000 | 0x8000000},   // set, then a picture list of kind 47
        {1002, 2341, 0x1 | 0x400000},        // added
        {1002, 2667, 0},                     // keeps spaces on page 1039 only
        {1039, 2667, 0x800000},
        {1002, 2164, 0x4000000},             // a list of kind 47
        {1003, 2078, 0x4000000},             // a preset selector of kind 43
        {4031, 2500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << "/" << c.control);
        ASSERT_NE(Row(c.page, c.control), nullptr);
        EXPECT_EQ(Row(c.page, c.control)->flags, c.flags);
    }
    // A lock-capable control of the limitation page with a second message
    // shows that message.
    EXPECT_EQ(Row(4031, 2500)->secondFlags & 1u, 1u);
    EXPECT_EQ(Row(4031, 2501)->secondFlags & 1u, 0u);
}

TEST_F(PageHooks, SharedSettingsAndAliases) {
    D(sid::wdmPresetName)->flags &= ~uint64_t(0xC);
    D(sid::wdmPresetComment)->flags |= 0xC;
    ui::FixUpUiModel(ctx_);
    // Every page's preset selector stands for the same setting as page 1002's.
    EXPECT_EQ(Row(1003, 2078)->symbol, Row(1002, 2036)->symbol);
    // The preset selection reads through the preset map.
    Set(sid::rdmPresetNo, -1);
    EXPECT_EQ(uint32_t(core::GetSettingOptionValue(ctx_, sid::rdmPresetNo)), 118u);
    Set(sid::rdmPresetNo, 3);
    EXPECT_EQ(uint32_t(core::GetSettingOptionValue(ctx_, sid::rdmPresetNo)), 122u);
    // Page 1002's name edit (bound to the stamp text here) shares the preset
    // name's storage.
    EXPECT_EQ(D(sid::wdmWmChar)->offset, D(sid::wdmPresetName)->offset);
    EXPECT_NE(D(sid::wdmPresetComment)->offset, D(sid::wdmPresetName)->offset);
    EXPECT_EQ(D(sid::wdmPresetName)->flags & 0xC, 0x4u);
    EXPECT_EQ(D(sid::wdmPresetComment)->flags & 0xC, 0x4u);
    // A work value names the device-mode setting's storage.
    Set(sid::wdmNUPType, 3);
    EXPECT_EQ(Get(sid::rdmNUPType), 3);
    Set(sid::rdmFoldType, 2);
    EXPECT_EQ(Get(sid::wdmFoldType), 2);
    Set(sid::wdmFreeSizeOrient, 2);
    EXPECT_EQ(Get(sid::wdmFreeSizeOrient3), 2);
}

TEST_F(PageHooks, PictureDataTranslatedToSettings) {
    ui::FixUpUiModel(ctx_);
    const uint16_t* balance = ui::ColorBalanceExtra(ctx_);
    ASSERT_NE(balance, nullptr);
    // Sliders 3001 (copies) and 3002 (scale); the zero words stand for
    // saturation and the three colour balances.
    const uint16_t expectBalance[9] = {1, 0, 0, 12, 89, 140, 141, 142, 143};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(balance[i], expectBalance[i]) << i;
    EXPECT_EQ(Row(1038, 2249)->extraData, balance);

    const uint16_t* preview = ui::WatermarkPreviewExtra(ctx_);
    ASSERT_NE(preview, nullptr);
    // Symbol 65 is wdmWmFontName, 710 rdmFuncSelectWaterMark; word 2 is
    // always the font name.
    const uint16_t expectPreview[15] = {8, 966, 966, 0, 60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(preview[i], expectPreview[i]) << i;
    EXPECT_EQ(Row(1002, 2039)->extraData, preview);
    EXPECT_EQ(Row(1001, 2001)->extraData, preview);
    EXPECT_EQ(Row(1007, 2139)->extraData, preview);
    // The module's own rows keep their data untranslated.
    EXPECT_EQ(enginetest::kWatermarkData[1], 65);

    // A second context sees the same translation.
    ui::FixUpUiModel(ctx_);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(ui::WatermarkPreviewExtra(ctx_)[i], expectPreview[i]) << i;
}

TEST_F(PageHooks, EachContextTranslatesIntoItsOwnCopies) {
    core::PrinterContext* other = Context(printer_);
    ASSERT_NE(other, nullptr);
    ui::FixUpUiModel(ctx_);
    ui::FixUpUiModel(other);
    const uint16_t* mine = ui::WatermarkPreviewExtra(ctx_);
    const uint16_t* theirs = ui::WatermarkPreviewExtra(other);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    // Two sheets on two threads never write one buffer.
    EXPECT_NE(mine, theirs);
    EXPECT_NE(ui::ColorBalanceExtra(ctx_), ui::ColorBalanceExtra(other));
    for (int i = 0; i < 15; ++i) EXPECT_EQ(mine[i], theirs[i]) << i;
    core::PageDescriptor* page = core::FindPage(other->pageTable, 1002);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(core::FindControl(other->pageTable, page, 2039)->extraData, theirs);
    EXPECT_EQ(Row(1002, 2039)->extraData, mine);
}

TEST(SummaryLabels, TableAsShipped) {
    const ui::SummaryLabelRow* t = ui::GetSummaryLabelTable();
    int rows = 0;
    uint32_t ids = 0, trays = 0;
    for (; t[rows].controlId != 0; ++rows) {
        ids += t[rows].controlId;
        trays += t[rows].trayIndex;
    }
    EXPECT_EQ(rows, 58);
    EXPECT_EQ(ids, 152224u);
    EXPECT_EQ(trays, 806u);
    EXPECT_EQ(t[0].controlId, 2410);
    EXPECT_EQ(t[3].trayIndex, 28);
    EXPECT_EQ(t[57].controlId, 2811);
    EXPECT_EQ(t[57].trayIndex, 29);
    struct Case {
        uint16_t control;
        int tray;  // -1: not a summary label
    } const cases[] = {{2410, 0}, {2411, 28}, {2566, 25}, {2809, 29}, {2763, 28}, {2719, 4}, {2414, -1}, {0, -1}};
    for (const Case& c : cases) {
        const ui::SummaryLabelRow* r = ui::FindSummaryLabel(c.control);
        if (c.tray < 0) {
            EXPECT_EQ(r, nullptr) << c.control;
        } else {
            ASSERT_NE(r, nullptr) << c.control;
            EXPECT_EQ(r->trayIndex, c.tray) << c.control;
        }
    }
}

TEST_F(PageHooks, PageHookLetsTheChainGoOn) {
    core::PageDescriptor* basic = core::FindPage(ctx_->pageTable, 1002);
    const int32_t feed = Get(sid::rdmMachineTypeFeed);
    // The start of a document, a control's event and the page's opening all
    // answer 0.
    EXPECT_EQ(ui::PageInitHook(ctx_, basic, nullptr, 101, 0, 0), 0);
    EXPECT_EQ(ui::PageInitHook(ctx_, basic, Row(1002, 2006), WM_INITDIALOG, 0, 0), 0);
    EXPECT_EQ(ui::PageInitHook(ctx_, basic, nullptr, WM_INITDIALOG, 0, 0), 0);
    EXPECT_EQ(ui::PageInitHook(nullptr, basic, nullptr, WM_INITDIALOG, 0, 0), 0);
    EXPECT_EQ(Get(sid::rdmMachineTypeFeed), feed);
}

}  // namespace
