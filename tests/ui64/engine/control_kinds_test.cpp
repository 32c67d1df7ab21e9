// The control-kind table and its dispatchers, without windows: the lookup,
// which handler each dispatcher reaches, the control-event chain's place
// before the handlers, the hidden-control and preset-list rules, and
// subclassing once.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "common/context/context.h"
#include "ui64/engine/control_kinds.h"
#include "ui64/engine/control_window.h"
#include "ui64/engine/engine_state.h"

namespace {

using core::ControlDescriptor;
using core::PageDescriptor;
using core::PrinterContext;

// What the fake handlers saw.
struct Calls {
    // Counts of how often each fake handler ran, plus the last wParam and message they were given,
    // so tests can tell which dispatcher reached which handler.
    int activate = 0, init = 0, refresh = 0, command = 0, message = 0;
    WPARAM lastWParam = 0;
    UINT lastMessage = 0;
};
// Global because the fakes are plain function pointers with no user argument to carry a log; SetUp
// resets it before each test.
Calls g_calls;
// What the activate, command and message fakes return; tests set it to 0 to check that a zero
// answer is passed through.
LRESULT g_answer = 1;

LRESULT FakeActivate(PrinterContext*, PageDescriptor*, ControlDescriptor*, UINT, WPARAM, LPARAM) {
    ++g_calls.activate;
    return g_answer;
}
// Returns a fixed 77 so a test can see that the dispatcher hands back the init handler's result.
LRESULT FakeInit(PrinterContext*, PageDescriptor*, ControlDescriptor*) {
    ++g_calls.init;
    return 77;
}
void FakeRefresh(PrinterContext*, PageDescriptor*, ControlDescriptor*) { ++g_calls.refresh; }
LRESULT FakeCommand(PrinterContext*, PageDescriptor*, ControlDescriptor*, WPARAM wParam, LPARAM) {
    ++g_calls.command;
    g_calls.lastWParam = wParam;
    return g_answer;
}
LRESULT FakeMessage(PrinterContext*, PageDescriptor*, ControlDescriptor*, UINT message, WPARAM, LPARAM) {
    ++g_calls.message;
    g_calls.lastMessage = message;
    return g_answer;
}
LRESULT CALLBACK FakeSubclass(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Kind 10 has every handler; 84 has only a message procedure and a subclass; 11 has none. The
// second kind-10 row shows that lookup stops at the first match. Kind 7 has no row at all and
// stands for an unknown kind.
const ui::ControlKind kFakeRows[] = {
    {10, FakeActivate, FakeInit, FakeRefresh, FakeCommand, FakeMessage, FakeSubclass},
    {84, nullptr, nullptr, nullptr, nullptr, FakeMessage, FakeSubclass},
    {11, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {10, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},  // a later duplicate is never found
};

class ControlKinds : public ::testing::Test {
protected:
    // Links context to work area to engine state, then gives the context a one-page table of four
    // controls: 100 of kind 10, 101 of the unknown kind 7, 102 of kind 84 and the preset icon list
    // of kind 10.
    void SetUp() override {
        g_calls = {};
        g_answer = 1;
        workArea_ = std::make_unique<core::ContextWorkArea>();
        workArea_->moduleState = &engine_;
        ctx_.workArea = workArea_.get();
        controls_[0].controlId = 100;
        controls_[0].kind = 10;
        controls_[1].controlId = 101;
        controls_[1].kind = 7;
        controls_[2].controlId = 102;
        controls_[2].kind = 84;
        controls_[3].controlId = ui::cid::kPresetIconList;
        controls_[3].kind = 10;
        page_.pageId = 1001;
        page_.controls = controls_;
        page_.controlCount = 4;
        pages_.count = 1;
        pages_.items = &page_;
        ctx_.pageTable = &pages_;
        // Swapping the table returns the one in use, which is kept so TearDown can put it back and
        // the real table is seen again outside this fixture.
        previous_ = ui::UseControlKindTable({kFakeRows, sizeof kFakeRows / sizeof kFakeRows[0]});
    }
    void TearDown() override { ui::UseControlKindTable(previous_); }

    std::unique_ptr<core::ContextWorkArea> workArea_;
    ui::EngineState engine_{};
    PrinterContext ctx_{};
    ControlDescriptor controls_[4]{};
    PageDescriptor page_{};
    core::PageTable pages_{};
    ui::ControlKindRows previous_{};
};

// Checks the real table: 34 kinds in this exact order, each found by FindControlKind at its own
// row's address.
TEST(ControlKindTable, ThirtyFourKindsOnceEach) {
    const uint16_t expected[] = {1,  2,  3,  4,  5,  6,  21, 24, 22, 41, 42, 43, 44, 45, 46, 47, 48,
                                 49, 50, 61, 62, 63, 23, 64, 65, 81, 82, 83, 84, 85, 101, 102, 104, 105};
    // ASSERT stops the test before the loop could index past either array if the counts differ.
    ASSERT_EQ(sizeof expected / sizeof expected[0], ui::kControlKindCount);
    std::set<uint16_t> seen;
    for (size_t i = 0; i < ui::kControlKindCount; ++i) {
        EXPECT_EQ(ui::kControlKinds[i].kind, expected[i]) << "row " << i;
        seen.insert(ui::kControlKinds[i].kind);
        const ui::ControlKind* row = ui::FindControlKind(expected[i]);
        ASSERT_NE(row, nullptr) << expected[i];
        EXPECT_EQ(row, &ui::kControlKinds[i]);
        // The buttons bring their own procedure; every other kind is subclassed
        // with the engine's.
        if (expected[i] != 21 && expected[i] != 24) {
            EXPECT_EQ(row->subclass, ui::CtlWindowProc) << expected[i];
        }
    }
    // A set as large as the table proves that no kind appears twice.
    EXPECT_EQ(seen.size(), ui::kControlKindCount);
    // Gaps next to real kinds (25, 103, 106) and the extremes 0 and 0xFFFF all give null.
    for (uint16_t unknown : {0, 7, 25, 103, 106, 0xFFFF}) EXPECT_EQ(ui::FindControlKind(unknown), nullptr) << unknown;
}

TEST_F(ControlKinds, LookupTakesTheFirstRow) {
    EXPECT_EQ(ui::FindControlKind(10), &kFakeRows[0]);
    EXPECT_EQ(ui::FindControlKind(7), nullptr);
}

// Kind 7 has no row. InitControl answers 0 and saves no window procedure, and every dispatcher
// answers 0 without reaching a fake.
TEST_F(ControlKinds, UnknownKindIsNeitherInitialisedNorCommanded) {
    ControlDescriptor* c = &controls_[1];
    // A non-null window rules out a missing window as the reason nothing is subclassed.
    c->window = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(ui::InitControl(&ctx_, &page_, c), 0);
    EXPECT_EQ(c->savedWindowProc, nullptr);
    ui::RefreshControl(&ctx_, &page_, c);
    EXPECT_EQ(ui::CommandControl(&ctx_, &page_, c, 101, 0), 0);
    EXPECT_EQ(ui::CommandPageControl(&ctx_, &page_, c, 101, 0), 0);
    EXPECT_EQ(ui::MessageControl(&ctx_, &page_, c, WM_DRAWITEM, 0, 0), 0);
    EXPECT_EQ(ui::MessagePageControl(&ctx_, &page_, c, WM_DRAWITEM, 0, 0), 0);
    EXPECT_EQ(g_calls.init + g_calls.refresh + g_calls.command + g_calls.message, 0);
}

// Each dispatcher reaches its matching handler exactly once; the activate handler is reached by
// none of them.
TEST_F(ControlKinds, DispatchersReachTheirHandlers) {
    ControlDescriptor* c = &controls_[0];
    EXPECT_EQ(ui::InitControl(&ctx_, &page_, c), 77);
    ui::RefreshControl(&ctx_, &page_, c);
    // MAKELONG puts the control id in the low word and the notification code in the high word.
    EXPECT_EQ(ui::CommandControl(&ctx_, &page_, c, MAKELONG(100, BN_CLICKED), 0), 1);
    EXPECT_EQ(ui::MessageControl(&ctx_, &page_, c, WM_DRAWITEM, 0, 0), 1);
    EXPECT_EQ(g_calls.init, 1);
    EXPECT_EQ(g_calls.refresh, 1);
    EXPECT_EQ(g_calls.command, 1);
    EXPECT_EQ(g_calls.message, 1);
    EXPECT_EQ(g_calls.activate, 0);
    // A handler's answer of 0 is passed on.
    g_answer = 0;
    EXPECT_EQ(ui::CommandControl(&ctx_, &page_, c, 100, 0), 0);
}

// CommandPageControl compares wParam's low word with the control's own id. On a mismatch only the
// control-event chain runs, and it answers 0 here; on a match the command handler gets the whole
// wParam.
TEST_F(ControlKinds, PageCommandRunsOnlyForItsOwnControl) {
    ControlDescriptor* c = &controls_[0];
    // The low word names control 101: only the chain is asked.
    EXPECT_EQ(ui::CommandPageControl(&ctx_, &page_, c, MAKELONG(101, BN_CLICKED), 0), 0);
    EXPECT_EQ(g_calls.command, 0);
    EXPECT_EQ(ui::CommandPageControl(&ctx_, &page_, c, MAKELONG(100, BN_CLICKED), 0), 1);
    EXPECT_EQ(g_calls.command, 1);
    EXPECT_EQ(g_calls.lastWParam, WPARAM(MAKELONG(100, BN_CLICKED)));
}

// Only the low two bits of the state decide: 1 means hidden and drops the message with answer 0,
// while 0, 2 and 3 deliver it. Bit 0x4 has no effect, so 5 is dropped and 6 is delivered.
TEST_F(ControlKinds, HiddenStateOneDropsMessages) {
    ControlDescriptor* c = &controls_[0];
    struct {
        uint16_t state;
        int delivered;
    } const cases[] = {{0, 1}, {1, 0}, {2, 1}, {3, 1}, {1 | 0x4, 0}, {2 | 0x4, 1}};
    for (const auto& t : cases) {
        g_calls = {};
        c->state = t.state;
        EXPECT_EQ(ui::MessagePageControl(&ctx_, &page_, c, WM_DRAWITEM, 0, 0), LRESULT(t.delivered))
            << "state " << t.state;
        EXPECT_EQ(g_calls.message, t.delivered) << "state " << t.state;
    }
}

// For the preset icon list, WM_RBUTTONDOWN is swallowed with answer 0 while WM_RBUTTONUP is
// delivered. Control 100, of the same kind but another id, gets its button-down.
TEST_F(ControlKinds, RightClickOnThePresetListNeverReachesItsHandler) {
    ControlDescriptor* preset = &controls_[3];
    EXPECT_EQ(ui::MessagePageControl(&ctx_, &page_, preset, WM_RBUTTONDOWN, 0, 0), 0);
    EXPECT_EQ(g_calls.message, 0);
    EXPECT_EQ(ui::MessagePageControl(&ctx_, &page_, preset, WM_RBUTTONUP, 0, 0), 1);
    EXPECT_EQ(g_calls.message, 1);
    // Another control's right click is delivered.
    EXPECT_EQ(ui::MessagePageControl(&ctx_, &page_, &controls_[0], WM_RBUTTONDOWN, 0, 0), 1);
    EXPECT_EQ(g_calls.lastMessage, UINT(WM_RBUTTONDOWN));
}

// For kind 84, MessageControl drops WM_LBUTTONDOWN with answer 0 but delivers WM_LBUTTONUP.
TEST_F(ControlKinds, OwnerPaintedScrollBarPressIsNotDispatched) {
    ControlDescriptor* bar = &controls_[2];
    EXPECT_EQ(ui::MessageControl(&ctx_, &page_, bar, WM_LBUTTONDOWN, 0, 0), 0);
    EXPECT_EQ(g_calls.message, 0);
    EXPECT_EQ(ui::MessageControl(&ctx_, &page_, bar, WM_LBUTTONUP, 0, 0), 1);
    EXPECT_EQ(g_calls.message, 1);
}

// A procedure already saved is not overwritten by a later init, yet the init handler still runs on
// every call.
TEST_F(ControlKinds, ASecondInitKeepsTheFirstSavedProcedure) {
    ControlDescriptor* c = &controls_[0];
    c->window = reinterpret_cast<void*>(0x1234);
    void* first = reinterpret_cast<void*>(0x5678);
    c->savedWindowProc = first;
    EXPECT_EQ(ui::InitControl(&ctx_, &page_, c), 77);
    EXPECT_EQ(ui::InitControl(&ctx_, &page_, c), 77);
    EXPECT_EQ(c->savedWindowProc, first);
    EXPECT_EQ(g_calls.init, 2);
}

// Control 555 is not on the page, so the answer is 0 and no command handler runs.
TEST_F(ControlKinds, ComboSelectionWithoutTheControlAnswersZero) {
    EXPECT_EQ(ui::SelectComboItemByData(&ctx_, &page_, 555, 3), 0);
    EXPECT_EQ(g_calls.command, 0);
}

// With a null window the control is not subclassed, though the init handler still runs and its 77
// comes back.
TEST_F(ControlKinds, ControlWithoutWindowStaysUnsubclassed) {
    ControlDescriptor* c = &controls_[0];
    EXPECT_EQ(ui::InitControl(&ctx_, &page_, c), 77);
    EXPECT_EQ(c->savedWindowProc, nullptr);
}

}  // namespace
