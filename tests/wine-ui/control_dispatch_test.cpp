// The control-kind dispatchers and the control subclass procedure on a real
// window system: subclassing once, a combo box item chosen by its data, and
// the subclass procedure's typing limits, character filter, hit-testing and
// background filling on hidden controls of an in-memory dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/model/model_records.h"
#include "ui64/engine/control_kinds.h"
#include "ui64/engine/control_window.h"
#include "ui64/engine/engine_state.h"
#include "tests/wine-ui/hidden_dialog.h"

namespace {

using core::ControlDescriptor;
using core::PageDescriptor;
using core::PrinterContext;

using wineui::CreateHiddenDialog;

// Callbacks handed to the engine are plain functions with no pointer of their own, so they record
// what they saw here; SetUp resets it before each test.
struct Seen {
    int commands = 0;
    WPARAM wParam = 0;
    int subclassCalls = 0;
};
Seen g_seen;

// Command entry of a test kind row. It counts the call and keeps its wParam, and returns 5 so a
// test can check that the dispatcher hands the handler's result back.
LRESULT CountCommand(PrinterContext*, PageDescriptor*, ControlDescriptor*, WPARAM wParam, LPARAM) {
    ++g_seen.commands;
    g_seen.wParam = wParam;
    return 5;
}

// Finds its control row through GWLP_USERDATA and forwards to the procedure the row saved. This
// only works if InitControl sets the user data and savedWindowProc before the window gets its next
// message.
LRESULT CALLBACK CountingSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ++g_seen.subclassCalls;
    auto* control = reinterpret_cast<ControlDescriptor*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return CallWindowProcW(reinterpret_cast<WNDPROC>(control->savedWindowProc), window, message, wParam, lParam);
}

// Builds the least context the engine reads: a work area whose module state is engine_, and a
// one-page table whose page is the hidden dialog. The dialog's DWLP_USER points at ctx_ so the
// engine can get from a window to its context.
class WindowedControls : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen = {};
        dialog_ = CreateHiddenDialog();
        // Wine makes no window without a display.
        if (!dialog_) GTEST_SKIP() << "no window system here (error " << GetLastError() << ")";
        workArea_ = std::make_unique<core::ContextWorkArea>();
        // engine_ is a member initializer, so it exists before SetUp runs.
        workArea_->moduleState = engine_.get();
        ctx_.workArea = workArea_.get();
        page_.pageId = 1001;
        page_.window = dialog_;
        pages_.count = 1;
        pages_.items = &page_;
        ctx_.pageTable = &pages_;
        // Set only after ctx_ is complete, since the engine may read the context through the
        // dialog as soon as it can find it.
        SetWindowLongPtrW(dialog_, DWLP_USER, reinterpret_cast<LONG_PTR>(&ctx_));
    }
    void TearDown() override {
        if (dialog_) DestroyWindow(dialog_);
    }
    // A hidden child control of the dialog, bound to the next control row.
    ControlDescriptor* AddControl(const wchar_t* windowClass, DWORD style, uint16_t id, uint16_t kind) {
        HWND w = CreateWindowExW(0, windowClass, L"", WS_CHILD | style, 10, 10, 120, 60, dialog_,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleW(nullptr),
                                 nullptr);
        EXPECT_NE(w, nullptr);
        // The eight rows are allocated once and the vector never grows, so page_.controls and the
        // returned pointers stay valid; a ninth control makes at() throw.
        ControlDescriptor& c = controls_.at(page_.controlCount);
        c.controlId = id;
        c.kind = kind;
        c.window = w;
        page_.controls = controls_.data();
        ++page_.controlCount;
        return &c;
    }
    std::wstring Text(const ControlDescriptor* c) {
        wchar_t buf[64] = {};
        GetWindowTextW(static_cast<HWND>(c->window), buf, 64);
        return buf;
    }
    void Type(const ControlDescriptor* c, const std::wstring& text) {
        // SendMessageW delivers each character synchronously, so the control's filter has decided
        // on it before the next one is sent; lParam 1 is a repeat count of one.
        for (wchar_t ch : text) SendMessageW(static_cast<HWND>(c->window), WM_CHAR, ch, 1);
    }

    HWND dialog_ = nullptr;
    std::unique_ptr<core::ContextWorkArea> workArea_;
    std::unique_ptr<ui::EngineState> engine_ = std::make_unique<ui::EngineState>();
    PrinterContext ctx_{};
    std::vector<ControlDescriptor> controls_ = std::vector<ControlDescriptor>(8);
    PageDescriptor page_{};
    core::PageTable pages_{};
};

TEST_F(WindowedControls, SubclassedOnceKeepingTheFirstProcedure) {
    // Only kind 10 has a row, and its last entry is the subclass procedure; the previous table is
    // put back at the end.
    const ui::ControlKind rows[] = {{10, nullptr, nullptr, nullptr, nullptr, nullptr, CountingSubclass}};
    const ui::ControlKindRows previous = ui::UseControlKindTable({rows, 1});
    ControlDescriptor* c = AddControl(L"EDIT", ES_AUTOHSCROLL, 300, 10);
    HWND w = static_cast<HWND>(c->window);
    const LONG_PTR original = GetWindowLongPtrW(w, GWLP_WNDPROC);
    ui::InitControl(&ctx_, &page_, c);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(CountingSubclass));
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(c));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(c->savedWindowProc), original);
    // A second InitControl must not save CountingSubclass as the saved procedure, or the forward
    // would call itself without end.
    ui::InitControl(&ctx_, &page_, c);
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(c->savedWindowProc), original);
    // Messages pass the new procedure on to the control's own.
    SetWindowTextW(w, L"abc");
    EXPECT_GT(g_seen.subclassCalls, 0);
    EXPECT_EQ(Text(c), L"abc");
    ui::UseControlKindTable(previous);
}

TEST_F(WindowedControls, UnknownKindIsNotSubclassed) {
    // Kind 7 has no row, so InitControl returns 0 and leaves the window procedure as it was.
    ControlDescriptor* c = AddControl(L"EDIT", 0, 301, 7);
    HWND w = static_cast<HWND>(c->window);
    const LONG_PTR original = GetWindowLongPtrW(w, GWLP_WNDPROC);
    EXPECT_EQ(ui::InitControl(&ctx_, &page_, c), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_WNDPROC), original);
    EXPECT_EQ(c->savedWindowProc, nullptr);
}

TEST_F(WindowedControls, ComboItemChosenByItsData) {
    const ui::ControlKind rows[] = {{43, nullptr, nullptr, nullptr, CountCommand, nullptr, nullptr}};
    const ui::ControlKindRows previous = ui::UseControlKindTable({rows, 1});
    ControlDescriptor* c = AddControl(L"COMBOBOX", CBS_DROPDOWNLIST, 2007, 43);
    HWND combo = static_cast<HWND>(c->window);
    for (LPARAM data : {10, 20, 30}) {
        const LRESULT i = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"item"));
        SendMessageW(combo, CB_SETITEMDATA, i, data);
    }
    // The data 10, 20 and 30 sit at items 0, 1 and 2, so data 20 selects item 1. The single
    // command call returns 5, and that 5 is the result.
    EXPECT_EQ(ui::SelectComboItemByData(&ctx_, &page_, 2007, 20), 5);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(g_seen.commands, 1);
    EXPECT_EQ(g_seen.wParam, WPARAM(0x10000));
    // No item has the data: the item count, nothing selected anew, no command.
    EXPECT_EQ(ui::SelectComboItemByData(&ctx_, &page_, 2007, 99), 3);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(g_seen.commands, 1);
    // A control the page does not have.
    EXPECT_EQ(ui::SelectComboItemByData(&ctx_, &page_, 2066, 20), 0);
    ui::UseControlKindTable(previous);
}

// A text setting of size 10 (nine bytes of text) behind an edit of kind 61.
struct TextSetting {
    core::SettingDescriptor setting{};
    core::StringValueBlock block{};
    core::FeatureNode node{};
    TextSetting(int16_t kinds) {
        setting.typeWord = 10;
        block.kinds = kinds;
        node.type = core::kTypeString;
        node.optionData = &block;
    }
};

TEST_F(WindowedControls, TypingStopsAtTheSettingsCapacity) {
    TextSetting text(0);
    ControlDescriptor* c = AddControl(L"EDIT", ES_AUTOHSCROLL, 302, 61);
    c->setting = &text.setting;
    c->ruleNode = &text.node;
    ui::InitControl(&ctx_, &page_, c);
    // Of the twelve letters only "abcdefghi" fit.
    Type(c, L"abcdefghijkl");
    EXPECT_EQ(Text(c), L"abcdefghi");
    // Backspace always passes; then one more character fits.
    Type(c, L"\bxy");
    EXPECT_EQ(Text(c), L"abcdefghx");
    // Typing over a selection replaces it within the capacity.
    SendMessageW(static_cast<HWND>(c->window), EM_SETSEL, 0, 3);
    Type(c, L"Q");
    // Selecting "abc" and typing "Q" gives 9 - 3 + 1 = 7 characters, within the capacity.
    EXPECT_EQ(Text(c), L"Qdefghx");
}

TEST_F(WindowedControls, LettersAndDigitsOnlyWhenTheSettingAsks) {
    TextSetting text(2);
    ControlDescriptor* c = AddControl(L"EDIT", ES_AUTOHSCROLL, 303, 61);
    c->setting = &text.setting;
    c->ruleNode = &text.node;
    ui::InitControl(&ctx_, &page_, c);
    Type(c, L"a-B 9_z.");
    // From "a-B 9_z." only a, B, 9 and z pass; the dash, space, underscore and dot are dropped.
    EXPECT_EQ(Text(c), L"aB9z");
}

TEST_F(WindowedControls, NumericEditFiltersCharacters) {
    ControlDescriptor* c = AddControl(L"EDIT", ES_AUTOHSCROLL, 304, 63);
    ui::InitControl(&ctx_, &page_, c);
    // Kind 63 keeps digits and the dot and drops "x", "-" and ",", so "1x2.-3," becomes "12.3".
    Type(c, L"1x2.-3,");
    EXPECT_EQ(Text(c), L"12.3");
}

TEST_F(WindowedControls, LabelsReceiveTheMouse) {
    ControlDescriptor* label = AddControl(L"STATIC", SS_LEFT, 305, 1);
    ui::InitControl(&ctx_, &page_, label);
    RECT rc;
    GetWindowRect(static_cast<HWND>(label->window), &rc);
    // WM_NCHITTEST takes screen coordinates, which GetWindowRect gives; the point is two pixels
    // inside the label.
    const LPARAM at = MAKELPARAM(rc.left + 2, rc.top + 2);
    // The subclassed label answers HTCLIENT, so mouse messages go to the label itself.
    EXPECT_EQ(SendMessageW(static_cast<HWND>(label->window), WM_NCHITTEST, 0, at), HTCLIENT);
}

TEST_F(WindowedControls, OwnerDrawnListFillsItsBackground) {
    ControlDescriptor* list = AddControl(L"LISTBOX", LBS_OWNERDRAWFIXED, 306, 47);
    ui::InitControl(&ctx_, &page_, list);
    HWND w = static_cast<HWND>(list->window);
    HDC dc = GetDC(w);
    // A nonzero result means the subclass erased the background itself.
    EXPECT_EQ(SendMessageW(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    ReleaseDC(w, dc);
}

}  // namespace
