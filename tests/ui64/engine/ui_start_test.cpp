// The user-interface start of a context: the binding of every control row,
// the start states of the preset, stamp and quality selections, the history,
// and a context taken back from the cache keeping what it had.
#include "ui64/engine/ui_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/context/modules.h"
#include "common/persist/user_lists.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_tables.h"
#include "common/settings/units.h"
#include "tests/ui64/engine/engine_fixture.h"
#include "tests/ui64/engine/test_pages.h"
#include "ui64/engine/engine_state.h"

namespace {

namespace sid = core::sid;

class UiStart : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(OpenUi(enginetest::TestPages()), nullptr);
        ASSERT_NE(ctx_->modelImage, nullptr);
    }
};

TEST_F(UiStart, EveryRowIsBoundToItsSettingAndRuleNode) {
    ASSERT_EQ(ui::InitUiContext(ctx_, nullptr), 1);
    struct Case {
        uint16_t page, control;
        int16_t symbol;        // whose rule node the row takes
        uint16_t setting;      // 0: none
    } const cases[] = {
        {1002, 2006, 590, sid::dmPaperSize},
        {1002, 2010, 599, sid::dmCopies},
        {1002, 2011, 599, sid::rdmScaleH},  // the spinner takes its edit's node
        {1002, 2300, 0, 0},                 // a label stands for no setting
        {1007, 2139, 577, sid::rdmPresetNo},
        {1003, 2078, 621, sid::rdmPresetNo},  // page 1002's selector, shared by the fix-up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << "/" << c.control);
        core::ControlDescriptor* row = Row(c.page, c.control);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->preparedId, c.control);
        if (c.setting) {
            ASSERT_NE(row->setting, nullptr);
            EXPECT_EQ(row->setting->id, c.setting);
        } else {
            EXPECT_EQ(row->setting, nullptr);
        }
        EXPECT_EQ(row->ruleNode, c.symbol > 0 ? core::GetFeatureBySymbol(c.symbol, ctx_) : nullptr);
    }
    EXPECT_NE(Row(1002, 2006)->ruleNode, nullptr);
    EXPECT_NE(Row(1002, 2011)->ruleNode, core::GetFeatureBySymbol(592, ctx_));

    // Prepared once: later pages and later calls answer the page's control
    // count and restore nothing again, also on a page none of whose settings
    // the model describes.
    core::PageDescriptor* maintenance = core::FindPage(ctx_->pageTable, 1007);
    ASSERT_EQ(Row(1007, 2139)->ruleNode, nullptr);
    Set(sid::rdmFuncSelectWaterMark, 1);
    Set(sid::rdmWmID, 4);
    EXPECT_EQ(ui::InitUiContext(ctx_, maintenance), 3);
    EXPECT_EQ(Get(sid::rdmWmID), 4);
    EXPECT_EQ(ui::InitUiContext(ctx_, nullptr), 12);
    EXPECT_EQ(ui::InitUiContext(nullptr, nullptr), 0);
}

// Every value control of the document-sheet pages of the module's own page
// table stands for a setting whose options the sample model describes, so its
// list fills; the few rows another part fills are named with the reason.
class UiStartModulePages : public enginetest::EngineTest {};

TEST_F(UiStartModulePages, EveryValueControlOfTheDocumentSheetHasItsSettingAndOptions) {
    ASSERT_NE(OpenUi(), nullptr);
    ASSERT_NE(ctx_->modelImage, nullptr);
    ASSERT_EQ(ui::InitUiContext(ctx_, nullptr), 1);
    struct Exempt {
        uint16_t page, control;
        const char* reason;
    } const filledElsewhere[] = {
        // The preset selectors list the stored presets, not model options.
        {1002, 2036, "preset list"},
        {1003, 2078, "preset list"},
        {1004, 2095, "preset list"},
        {1005, 2109, "preset list"},
        {1042, 2713, "preset list"},
        // The stamp selector lists the stored stamps.
        {1003, 2089, "stamp list"},
        // Settings the sample model does not describe: the list stays empty.
        {1001, 2023, "no print size in the sample model"},
        {1002, 2053, "no print size in the sample model"},
        {1005, 2117, "no emulation in the sample model"},
        {1006, 2134, "no user-quality type in the sample model"},
    };
    int checked = 0;
    for (int p = 0; p < ctx_->pageTable->count; ++p) {
        const core::PageDescriptor& page = ctx_->pageTable->items[p];
        if ((page.flags & 0x1) == 0 || !page.controls) continue;
        for (int i = 0; i < page.controlCount; ++i) {
            const core::ControlDescriptor& c = page.controls[i];
            if (c.kind != 42 && c.kind != 43 && c.kind != 47 && c.kind != 48) continue;
            SCOPED_TRACE(testing::Message() << page.pageId << "/" << c.controlId << " symbol " << c.symbol);
            // The Covers tab's chapter list draws the chapter records: no setting.
            if (page.pageId == 1042 && c.controlId == 2813) continue;
            EXPECT_NE(c.setting, nullptr);
            bool exempt = false;
            for (const Exempt& e : filledElsewhere) exempt |= e.page == page.pageId && e.control == c.controlId;
            if (!exempt) {
                EXPECT_NE(c.ruleNode, nullptr) << "the list would stay empty";
            }
            ++checked;
        }
    }
    EXPECT_GE(checked, 20);
    // The basic page's paper and source lists show the presets page's options.
    EXPECT_EQ(Row(1002, 2017)->ruleNode, Row(1001, 2017)->ruleNode);
    EXPECT_EQ(Row(1002, 2007)->ruleNode, Row(1001, 2007)->ruleNode);
}

TEST_F(UiStart, StartStatesAndHistory) {
    MakeDataIniFolders();
    // Preset 2 (option 120) with its name and comment in the preset list.
    Set(sid::rdmPresetNo, 1);
    PutPrinterKey(u"PresetList1Name", u"Office");
    PutPrinterKey(u"PresetList1Comment", u"Two-sided, stapled");
    // A stamp selection naming no stored stamp.
    Set(sid::rdmFuncSelectWaterMark, 1);
    Set(sid::rdmWmID, 5);
    Set(sid::rdmWmKind, 1);
    // User quality set 1 (rdmUserPrintMacro 33) with a work value of its own.
    PutPrinterKey(u"QualityList1", u"C:\\_vdlx\\q1.rsq");
    Set(sid::wdmICMIntentText, 2);
    ASSERT_EQ(core::SaveQualityByIndex(ctx_, 1), 1);
    Set(sid::wdmICMIntentText, 0);
    Set(sid::rdmUseUserMacro, 1);
    Set(sid::rdmUserPrintMacro, 33);
    Set(sid::wdmUIStart, 0);
    ui::EngineStateOf(ctx_)->refreshRequest = 1;
    core::ContextWorkArea* w = ctx_->workArea;
    ASSERT_NE(w->historyBuffers[0], nullptr);
    ASSERT_NE(w->historyBuffers[1], nullptr);
    std::vector<BYTE> newest(w->historyBuffers[0], w->historyBuffers[0] + core::kDevmodeWorkSize);

    ASSERT_EQ(ui::InitUiContext(ctx_, nullptr), 1);
    EXPECT_EQ(Text(sid::wdmPresetName), u"Office");
    EXPECT_EQ(Text(sid::wdmPresetComment), u"Two-sided, stapled");
    EXPECT_EQ(Get(sid::rdmFuncSelectWaterMark), 0);
    EXPECT_EQ(Get(sid::rdmWmID), 0);
    EXPECT_EQ(Get(sid::wdmICMIntentText), 2);
    EXPECT_EQ(Get(sid::wdmUIStart), 1);
    EXPECT_EQ(ui::EngineStateOf(ctx_)->refreshRequest, 0u);
    EXPECT_EQ(ui::EngineStateOf(ctx_)->uiStarted, 1);
    // The start state is the history's newest copy, the copy before it one
    // place down; no setting is marked as changed.
    EXPECT_EQ(std::memcmp(w->historyBuffers[0], ctx_->devmode, core::kDevmodeWorkSize), 0);
    EXPECT_EQ(std::memcmp(w->historyBuffers[1], newest.data(), core::kDevmodeWorkSize), 0);
    const core::SettingTable* t = ctx_->settingTable;
    int marked = 0;
    for (int i = 0; i < t->count; ++i) marked += (t->items[i].flags & core::kFlagChangeMark) ? 1 : 0;
    EXPECT_EQ(marked, 0);
}

TEST_F(UiStart, PresetOutsideTheListAndAStampOfOtherKindKeepTheirSettings) {
    Set(sid::rdmPresetNo, -1);  // no preset
    ASSERT_NE(core::SetSettingText(ctx_, D(sid::wdmPresetName), u"Kept"), nullptr);
    Set(sid::rdmFuncSelectWaterMark, 0);
    Set(sid::rdmWmID, 3);
    ASSERT_EQ(ui::InitUiContext(ctx_, nullptr), 1);
    EXPECT_EQ(Text(sid::wdmPresetName), u"Kept");
    // No stamp selected: the stamp number is cleared with it.
    EXPECT_EQ(Get(sid::rdmWmID), 0);
}

TEST_F(UiStart, ContextFromTheCacheKeepsItsPreparation) {
    ASSERT_EQ(ui::InitUiContext(ctx_, nullptr), 1);
    HBRUSH locked = ui::EngineStateOf(ctx_)->lockedBrush;
    core::PrinterContext* parked = ctx_;
    contexts_.clear();
    ui::DestroyContextCore(parked, core::kReleaseParkShared);
    ASSERT_EQ(core::CachedContextCount(2), 1);
    core::PrinterContext* again = Context(printer_);
    ASSERT_EQ(again, parked);
    ctx_ = again;
    EXPECT_EQ(ui::EngineStateOf(ctx_)->uiStarted, 1);
    EXPECT_EQ(ui::EngineStateOf(ctx_)->lockedBrush, locked);
    EXPECT_EQ(ui::InitUiContext(ctx_, nullptr), 12);
}

// The destroy step of the module's forms as the core runs it, watched: what
// the engine's block held when the step began and after it ended.
struct DestroySeen {
    int calls = 0;
    bool blockThere = false;
    bool startedBefore = false;
    bool startedAfter = false;
};
DestroySeen g_destroySeen;
void WatchedDestroyStep(core::PrinterContext* ctx) {
    ui::EngineState* state = ui::EngineStateOf(ctx);
    ++g_destroySeen.calls;
    g_destroySeen.blockThere = state != nullptr;
    g_destroySeen.startedBefore = state && state->uiStarted;
    ui::ReleaseUiContextState(ctx);
    // A second release finds nothing left to release.
    ui::ReleaseUiContextState(ctx);
    g_destroySeen.startedAfter = state && state->uiStarted;
}

TEST_F(UiStart, EngineStateFromCreationToRelease) {
    // The block is there, zero-filled, before any dialog prepared the context.
    ui::EngineState* state = ui::EngineStateOf(ctx_);
    ASSERT_NE(state, nullptr);
    const auto* bytes = reinterpret_cast<const BYTE*>(state);
    EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(ui::EngineState), [](BYTE b) { return b == 0; }));
    ASSERT_EQ(ui::InitUiContext(ctx_, nullptr), 1);
    EXPECT_EQ(ui::EngineStateOf(ctx_), state);
    ASSERT_EQ(state->uiStarted, 1);

    g_destroySeen = {};
    forms_.destroyContext = WatchedDestroyStep;
    core::PrinterContext* ctx = ctx_;
    contexts_.clear();
    ctx_ = nullptr;
    ui::DestroyContextCore(ctx, core::kReleaseDestroy);
    EXPECT_EQ(g_destroySeen.calls, 1);
    EXPECT_TRUE(g_destroySeen.blockThere);
    EXPECT_TRUE(g_destroySeen.startedBefore);
    EXPECT_FALSE(g_destroySeen.startedAfter);
}

}  // namespace
