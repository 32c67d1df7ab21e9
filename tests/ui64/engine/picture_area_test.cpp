// The picture area's walk over its items against a small model: the page
// preview's items are the portrait and landscape pages 6001 and 6002 and the
// two-up page 6003 (6002 hidden while duplex is on). A test module records
// the colour requests (event 56) and page previews (event 7) it is sent.
#include <gtest/gtest.h>

#include <vector>

#include "common/settings/setting_ids.h"
#include "tests/ui64/engine/engine_model_fixture.h"
#include "ui64/engine/choice_shared.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/picture_area.h"

using namespace core;
using enginetest::Control;

namespace {

// Splices the preview feature's type word into one model, so the same items serve the pick-many
// and pick-one tests. The item list ties IDB_I_1_C_L to the DuplexOn judge, which is why the
// hidden-item test expects 6002 to be hidden while duplex is 1.
std::string Model(const char* type) {
    return std::string("*FileVersion: 7.94\n"
                       "*UIResDLLName: \"Dalvex64.dll\"\n"
                       "*OpenUI *ZKT_IDC_EDIT_CHOICE_DUPLEX: Boolean\n"
                       "*DefaultZKT_IDC_EDIT_CHOICE_DUPLEX: False\n"
                       "*CloseUI\n"
                       "*OpenUI *ZKT_IDC_BASIC_STATIC_PREVIEW: ") +
           type +
           "\n"
           "*ZKT_IDC_BASIC_STATIC_PREVIEW IDB_I_1_C_P: \"\"\n"
           "*ZKT_IDC_BASIC_STATIC_PREVIEW IDB_I_1_C_L: \"\"\n"
           "*ZKT_IDC_BASIC_STATIC_PREVIEW IDB_I_2_C_P: \"\"\n"
           "*CloseUI\n"
           "*Judge 1=DuplexOn: (ZKT_IDC_EDIT_CHOICE_DUPLEX == 1)\n"
           "*Judge 2=DuplexOff: (ZKT_IDC_EDIT_CHOICE_DUPLEX == 0)\n"
           "*Item 1=PreviewItems: {\n"
           "  IDB_I_1_C_L DuplexOn NULL NULL\n"
           "}\n"
           "*Exclusive: {\n"
           "  ZKT_IDC_BASIC_STATIC_PREVIEW NULL NULL PreviewItems NULL NULL NULL NULL\n"
           "}\n";
}

// One recorded event. Colour requests fill only item; page previews fill the size, dc, rect and
// placement. adjustRequest is read from the engine state as the event arrives, so a test can see
// whether an earlier answer was still pending.
struct Seen {
    uint32_t event;
    uint64_t item;       // event 56
    int64_t width;       // event 7
    int64_t height;
    HDC dc;
    RECT rect;
    int64_t placement;
    uint32_t adjustRequest;  // the engine's request flag when the event came
};
// These are globals because Recorder is a plain callback with no test object. g_answer is written
// into the result only when the request is for item g_answerFor; every other request's result is
// left as it came.
std::vector<Seen>* g_seen = nullptr;
int64_t g_answer = ui::kNoColourRequest;
uint64_t g_answerFor = 0;

// Returns 0 for every event. Events arriving while g_seen is null are dropped. For page previews
// it copies *e->rect, so it relies on the event carrying a rect.
int Recorder(PrinterContext* ctx, uint32_t event, void* param, void*) {
    if (!g_seen) return 0;
    const ui::EngineState* wa = ui::EngineStateOf(ctx);
    if (event == ui::kEventColourRequest) {
        auto* e = static_cast<ui::ColourRequestEvent*>(param);
        g_seen->push_back({event, e->item, 0, 0, nullptr, {}, 0, wa->colourAdjustRequest});
        if (e->item == g_answerFor) e->result = g_answer;
    } else if (event == ui::kEventPagePreview) {
        auto* e = static_cast<ui::PagePreviewEvent*>(param);
        g_seen->push_back({event, 0, e->width, e->height, e->dc, *e->rect, e->placement, wa->colourAdjustRequest});
    }
    return 0;
}

class PictureAreaTest : public enginetest::EngineModelTest {
protected:
    // The model must be in use before the preview feature can be looked up. Resetting the answer
    // globals makes each test start with no colour request answered.
    void Load(const char* type) {
        UseModel(Model(type));
        if (HasFatalFailure()) return;
        preview_ = Feature("ZKT_IDC_BASIC_STATIC_PREVIEW");
        ASSERT_NE(preview_, nullptr);
        // A single module row with only the Recorder callback set.
        rows_ = {{0, nullptr, nullptr, nullptr, Recorder}};
        UseModules(rows_);
        g_seen = &seen_;
        g_answer = ui::kNoColourRequest;
        g_answerFor = 0;
    }
    // Clears g_seen before the base teardown, so any event sent afterwards is not pushed into this
    // test's vector.
    void TearDown() override {
        g_seen = nullptr;
        EngineModelTest::TearDown();
    }
    void Duplex(int on) {
        Set(sid::rdmFuncSelectDuplex, on);
        ClearMarks();
    }
    // Paints the preview into a drawing target (the stand-in draws nothing).
    void Paint() {
        // The target is 108 x 91 (118 - 10, 111 - 20). The first test expects the preview rect at
        // 0,0,108,91, so the preview receives the target's size placed at the origin.
        ControlDescriptor control = Control(2039, preview_);
        control.kind = 2;
        const RECT target{10, 20, 118, 111};
        ui::DrawPictureArea(ctx_, nullptr, &control, kTargetDc, &target);
    }
    std::vector<uint64_t> Items() const {
        std::vector<uint64_t> items;
        for (const Seen& s : seen_)
            if (s.event == ui::kEventColourRequest) items.push_back(s.item);
        return items;
    }
    int Previews() const {
        int n = 0;
        for (const Seen& s : seen_) n += s.event == ui::kEventPagePreview;
        return n;
    }
    // An arbitrary handle value. The tests only compare it with the dc the preview event carries.
    HDC const kTargetDc = reinterpret_cast<HDC>(uintptr_t(0x4A11));
    FeatureNode* preview_ = nullptr;
    std::vector<FeatureModuleEntry> rows_;
    std::vector<Seen> seen_;
};

// seen_[1] is the preview, so it is sent right after 6001's colour request and before 6002 is
// asked. Its 50 x 69 is 6001's page-preview size.
TEST_F(PictureAreaTest, LayersAskEveryItemAndPreviewTheFirstPageOnce) {
    Load("PickMany");
    if (HasFatalFailure()) return;
    Duplex(0);
    Paint();
    EXPECT_EQ(Items(), (std::vector<uint64_t>{6001, 6002, 6003}));
    ASSERT_EQ(Previews(), 1);
    // The preview follows the first page picture's colour request.
    ASSERT_GE(seen_.size(), 2u);
    const Seen& preview = seen_[1];
    EXPECT_EQ(preview.event, ui::kEventPagePreview);
    EXPECT_EQ(preview.width, 50);
    EXPECT_EQ(preview.height, 69);
    EXPECT_EQ(preview.dc, kTargetDc);
    EXPECT_EQ(preview.rect.left, 0);
    EXPECT_EQ(preview.rect.top, 0);
    EXPECT_EQ(preview.rect.right, 108);
    EXPECT_EQ(preview.rect.bottom, 91);
    EXPECT_EQ(preview.placement, 0);
    // The drawing target and adjustment are put back after the paint.
    const ui::EngineState* wa = ui::EngineStateOf(ctx_);
    EXPECT_EQ(wa->paintDc, nullptr);
    EXPECT_EQ(wa->compositionOpen, 0u);
    for (int32_t d : wa->adjustDelta) EXPECT_EQ(d, 0);
}

// Answering 0 for 6002 would leave a request pending. Because 6002 is hidden, the request is
// dropped before 6003 is asked, and nothing is left pending after the paint.
TEST_F(PictureAreaTest, HiddenItemIsAskedButItsRequestDoesNotPassOn) {
    Load("PickMany");
    if (HasFatalFailure()) return;
    Duplex(1);
    ASSERT_FALSE(ui::choice::IsOptionShown(ctx_, preview_, 6002, true));
    ASSERT_TRUE(ui::choice::IsOptionShown(ctx_, preview_, 6003, true));
    g_answerFor = 6002;
    g_answer = 0;
    Paint();
    EXPECT_EQ(Items(), (std::vector<uint64_t>{6001, 6002, 6003}));
    EXPECT_EQ(Previews(), 1);
    // 6002 answered but is hidden: 6003 is asked with no request pending.
    ASSERT_EQ(seen_.back().item, 6003u);
    EXPECT_EQ(seen_.back().adjustRequest, 0u);
    EXPECT_EQ(ui::EngineStateOf(ctx_)->colourAdjustRequest, 0u);
}

// With PickOne the walk stops after the first shown item, so only 6001 is asked.
TEST_F(PictureAreaTest, PickOneDrawsOnlyTheFirstShownItem) {
    Load("PickOne");
    if (HasFatalFailure()) return;
    Duplex(0);
    Paint();
    EXPECT_EQ(Items(), (std::vector<uint64_t>{6001}));
    EXPECT_EQ(Previews(), 1);
}

// The first call has no feature node; the second has neither a dc nor a target rect. Neither call
// may send any event.
TEST_F(PictureAreaTest, NoRuleNodeOrNoTargetDrawsNothing) {
    Load("PickMany");
    if (HasFatalFailure()) return;
    ControlDescriptor bare = Control(2039, nullptr);
    const RECT target{0, 0, 10, 10};
    ui::DrawPictureArea(ctx_, nullptr, &bare, kTargetDc, &target);
    // A control without a window and without a target has nowhere to draw.
    ControlDescriptor windowless = Control(2039, preview_);
    ui::DrawPictureArea(ctx_, nullptr, &windowless, nullptr, nullptr);
    EXPECT_TRUE(seen_.empty());
}

}  // namespace
