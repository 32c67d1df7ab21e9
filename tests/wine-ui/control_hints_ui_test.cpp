// Hint popups and lock icons on a real window system: the popup prepared
// hidden with its one-second timer on the dialog, kept while the pointer
// stays on one spot, replaced for another spot, closed for a control without
// hint and for no control once shown, placed on the screen and painted
// yellow; the lock icon's message on a mouse release and on the space bar,
// the second message by the control's second flag word, and its capture of
// the mouse; the page hook's texts of the options dialog's feed radios. The page (dialog 4100) comes from the engine tests' resource
// library. On the sample printer's printing preferences, a choice made with
// real clicks in a combo box leaves no hint popup behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "common/settings/setting_table.h"
#include "tests/support/engine_context.h"
#include "tests/wine-ui/preferences_harness.h"
#include "ui64/engine/choice_kinds.h"
#include "ui64/engine/control_hints.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/messages.h"
#include "ui64/engine/page_hooks.h"
#include "ui64/engine/page_refresh.h"

namespace {

using namespace core;

HMODULE TestLibrary() {
    static HMODULE library = LoadLibraryW(L"VxEngineTest.dll");
    return library;
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

constexpr uint16_t kTwoLineHint = 30010;
constexpr uint16_t kLockMessage = 30011;
constexpr uint16_t kSecondLockMessage = 30012;
constexpr uint16_t kWideHint = 30013;

struct Box {
    std::wstring text;
    UINT style;
};
std::vector<Box> g_boxes;
int RecordBox(HWND, const WCHAR* text, const WCHAR*, UINT style) {
    g_boxes.push_back({text ? text : L"", style});
    return IDOK;
}

enum Row { kEdit, kCheck, kRowCount };
constexpr uint16_t kIds[kRowCount] = {3001, 3002};

class HintWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(TestLibrary(), nullptr) << "VxEngineTest.dll beside the test";
        for (int i = 0; i < kRowCount; ++i) rows_[i].controlId = kIds[i];
        rows_[kEdit].kind = kKindEdit;
        rows_[kCheck].kind = kKindCheck;
        page_ = {4100, 0, 0x1, "HINTS", 0, rows_, 0, kRowCount};
        table_.count = 1;
        table_.items = &page_;
        ctx_ = enginetest::MakeEngineContext(&table_);
        ctx_->resourceModule = TestLibrary();
        dialog_ = CreateDialogParamW(TestLibrary(), MAKEINTRESOURCEW(4100), nullptr, PlainDialogProc, 0);
        if (!dialog_ && GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0)
            GTEST_SKIP() << "windows need a display (run through CTest, or set DISPLAY to an X server such as Xvfb)";
        ASSERT_NE(dialog_, nullptr) << GetLastError();
        page_.window = dialog_;
        SetWindowLongPtrW(dialog_, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx_));
        for (int i = 0; i < kRowCount; ++i) rows_[i].window = GetDlgItem(dialog_, kIds[i]);
        w_ = ui::EngineStateOf(ctx_);
        g_boxes.clear();
    }
    void TearDown() override {
        ui::SetMessageBoxProc(nullptr);
        if (dialog_) DestroyWindow(dialog_);
        ctx_->resourceModule = nullptr;
        enginetest::FreeEngineContext(ctx_);
    }
    RECT WindowRect(HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        return r;
    }
    // The dialog-client point of a screen point.
    POINT ClientOf(POINT screen) {
        ScreenToClient(dialog_, &screen);
        return screen;
    }
    RECT Limits() {
        RECT bar{};
        HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
        const bool have = taskbar && GetWindowRect(taskbar, &bar);
        return ui::HintScreenLimits(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                    have ? &bar : nullptr);
    }

    ControlDescriptor rows_[kRowCount]{};
    PageDescriptor page_{};
    PageTable table_{};
    PrinterContext* ctx_ = nullptr;
    ui::EngineState* w_ = nullptr;
    HWND dialog_ = nullptr;
};

TEST_F(HintWindows, PopupPreparedHiddenWithItsTimer) {
    rows_[kEdit].stringId = kTwoLineHint;
    ui::UpdateItemHint(ctx_, &rows_[kEdit], dialog_, 20, 30);
    HWND popup = w_->hintWindow;
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(IsWindowVisible(popup));
    WCHAR className[32] = {};
    GetClassNameW(popup, className, 32);
    EXPECT_EQ(lstrcmpiW(className, L"Static"), 0);
    const DWORD style = DWORD(GetWindowLongW(popup, GWL_STYLE));
    EXPECT_EQ(style & (WS_POPUP | WS_BORDER | WS_CHILD), DWORD(WS_POPUP | WS_BORDER));
    EXPECT_EQ(GetWindow(popup, GW_OWNER), dialog_);
    WCHAR text[128] = {};
    GetWindowTextW(popup, text, 128);
    EXPECT_STREQ(text, L"First line of the hint\nSecond");
    EXPECT_EQ(w_->hintTimer, ui::kHintTimerId);
    EXPECT_EQ(w_->hintControlId, kIds[kEdit]);
    EXPECT_EQ(w_->hintKey, 20);
    EXPECT_EQ(w_->hintOwner, rows_[kEdit].window);
    // Two lines: taller than one line of the popup's font, wider than tall.
    const RECT r = WindowRect(popup);
    HDC dc = GetDC(popup);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog_, WM_GETFONT, 0, 0)));
    SIZE first{}, x{};
    GetTextExtentPoint32W(dc, L"First line of the hint", 22, &first);
    GetTextExtentPoint32W(dc, L"X", 1, &x);
    SelectObject(dc, old);
    ReleaseDC(popup, dc);
    EXPECT_EQ(r.right - r.left, first.cx + 8);
    EXPECT_EQ(r.bottom - r.top, 2 * x.cy + 6);
    // At the anchor (in screen coordinates) when there is room.
    POINT anchor{20, 30};
    ClientToScreen(dialog_, &anchor);
    EXPECT_EQ(r.left, anchor.x);
    EXPECT_EQ(r.top, anchor.y);
}

TEST_F(HintWindows, SameSpotKeepsThePopupAnotherReplacesIt) {
    rows_[kEdit].stringId = kTwoLineHint;
    ui::UpdateItemHint(ctx_, &rows_[kEdit], dialog_, 20, 30);
    HWND first = w_->hintWindow;
    ASSERT_NE(first, nullptr);
    // Same control, same key (only y moved): nothing happens.
    ui::UpdateItemHint(ctx_, &rows_[kEdit], dialog_, 20, 44);
    EXPECT_EQ(w_->hintWindow, first);
    EXPECT_TRUE(IsWindow(first));
    // Another key: the old popup goes and a new one waits for its timer.
    ui::UpdateItemHint(ctx_, &rows_[kEdit], dialog_, 21, 30);
    EXPECT_FALSE(IsWindow(first));
    ASSERT_NE(w_->hintWindow, nullptr);
    EXPECT_EQ(w_->hintKey, 21);
    EXPECT_EQ(w_->hintTimer, ui::kHintTimerId);
    // A control without a hint text closes it and prepares none.
    HWND second = w_->hintWindow;
    ui::UpdateItemHint(ctx_, &rows_[kCheck], dialog_, 20, 60);
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(w_->hintWindow, nullptr);
    EXPECT_EQ(w_->hintTimer, 0u);
    EXPECT_EQ(w_->hintControlId, 0);
}

TEST_F(HintWindows, NoControlClosesOnlyAShownPopup) {
    rows_[kEdit].stringId = kTwoLineHint;
    ui::UpdateItemHint(ctx_, &rows_[kEdit], dialog_, 20, 30);
    HWND popup = w_->hintWindow;
    ASSERT_NE(popup, nullptr);
    // Still waiting for its timer: kept.
    ui::UpdateItemHint(ctx_, nullptr, dialog_, 0, 0);
    EXPECT_EQ(w_->hintWindow, popup);
    // The timer fired and the popup is shown: closed.
    KillTimer(dialog_, w_->hintTimer);
    w_->hintTimer = 0;
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    ui::PaintHintPopup(ctx_);
    ui::UpdateItemHint(ctx_, nullptr, dialog_, 0, 0);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(w_->hintWindow, nullptr);
}

// An item hint belongs to the open list of its combo box: when the list
// closes (CBN_CLOSEUP) the hint goes with it, shown or waiting, and is not
// left over the controls the list covered. A list closing elsewhere leaves
// the popup of another control alone. Until the pointer moves from where the
// list closed, no control prepares a hint: the control the list covered
// under the pointer shows none.
TEST_F(HintWindows, AClosingComboListTakesItsHintAlong) {
    const RECT edit = WindowRect(static_cast<HWND>(rows_[kEdit].window));
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        // The pointer moves onto the edit.
        ASSERT_TRUE(SetCursorPos(edit.left + 2 + int(shown), edit.top + 2));
        rows_[kEdit].stringId = kTwoLineHint;
        ui::UpdateItemHint(ctx_, &rows_[kEdit], dialog_, 20, 30);
        HWND popup = w_->hintWindow;
        ASSERT_NE(popup, nullptr);
        if (shown) {
            KillTimer(dialog_, w_->hintTimer);
            w_->hintTimer = 0;
            ShowWindow(popup, SW_SHOWNOACTIVATE);
            ui::PaintHintPopup(ctx_);
        }
        ctx_->activeDialogId = page_.pageId;
        ui::CtlComboCommand(ctx_, &page_, &rows_[kCheck], MAKEWPARAM(rows_[kCheck].controlId, CBN_CLOSEUP), 0);
        EXPECT_TRUE(IsWindow(popup)) << "another control's list";
        ui::CtlComboCommand(ctx_, &page_, &rows_[kEdit], MAKEWPARAM(rows_[kEdit].controlId, CBN_CLOSEUP), 0);
        EXPECT_FALSE(IsWindow(popup));
        EXPECT_EQ(w_->hintWindow, nullptr);
        EXPECT_EQ(w_->hintTimer, 0u);
        EXPECT_EQ(w_->hintControlId, 0);
        // The pointer still where the list closed: no hint is prepared.
        ui::UpdateItemHint(ctx_, &rows_[kEdit], dialog_, 21, 30);
        EXPECT_EQ(w_->hintWindow, nullptr);
        EXPECT_EQ(w_->hintTimer, 0u);
    }
    // Once it moved, the control's hint waits for its timer again.
    ASSERT_TRUE(SetCursorPos(edit.left + 5, edit.top + 3));
    ui::UpdateItemHint(ctx_, &rows_[kEdit], dialog_, 21, 30);
    EXPECT_NE(w_->hintWindow, nullptr);
    EXPECT_EQ(w_->hintTimer, ui::kHintTimerId);
}

// A command ends a hint, shown or still waiting for its timer; a repaint
// closes only a shown one.
TEST_F(HintWindows, ACommandEndsAWaitingHint) {
    rows_[kEdit].stringId = kTwoLineHint;
    ui::UpdateItemHint(ctx_, &rows_[kEdit], dialog_, 20, 30);
    ASSERT_NE(w_->hintWindow, nullptr);
    ui::HideHint(ctx_, dialog_);
    EXPECT_NE(w_->hintWindow, nullptr) << "a repaint keeps a waiting hint";
    HWND popup = w_->hintWindow;
    ui::EndHint(ctx_, dialog_);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(w_->hintWindow, nullptr);
    EXPECT_EQ(w_->hintTimer, 0u);
}

TEST_F(HintWindows, WidePopupMovedLeftAndUpOntoTheScreen) {
    rows_[kEdit].stringId = kWideHint;
    const RECT limits = Limits();
    const POINT anchor = ClientOf(POINT{limits.right - 10, limits.bottom - 5});
    ui::UpdateItemHint(ctx_, &rows_[kEdit], dialog_, anchor.x, anchor.y);
    ASSERT_NE(w_->hintWindow, nullptr);
    const RECT r = WindowRect(w_->hintWindow);
    const int textWidth = r.right - r.left - 8;
    const int textHeight = r.bottom - r.top - 6;
    // Ends 16 pixels before the right limit (the popup's own padding aside),
    // and 12 above the bottom one.
    EXPECT_EQ(r.left, limits.right - textWidth - 16);
    EXPECT_EQ(r.top, limits.bottom - textHeight - 12);
}

TEST_F(HintWindows, PaintedPaleYellow) {
    rows_[kEdit].stringId = kTwoLineHint;
    ui::UpdateItemHint(ctx_, &rows_[kEdit], dialog_, 20, 30);
    HWND popup = w_->hintWindow;
    ASSERT_NE(popup, nullptr);
    KillTimer(dialog_, w_->hintTimer);
    w_->hintTimer = 0;
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    ui::PaintHintPopup(ctx_);
    HDC dc = GetDC(popup);
    // The corner inside the inset holds no text.
    const COLORREF corner = GetPixel(dc, 0, 0);
    ReleaseDC(popup, dc);
    EXPECT_EQ(corner, ui::kHintBackColor);
}

TEST_F(HintWindows, LockIconShowsTheLockMessage) {
    rows_[kEdit].linkedId = kLockMessage;
    rows_[kEdit].secondLockMessageId = kSecondLockMessage;
    HWND icon = ui::CreateLockIcon(ctx_, &page_, &rows_[kEdit]);
    ASSERT_NE(icon, nullptr);
    ui::SetMessageBoxProc(RecordBox);
    // A mouse release over the icon, then space released while it has the
    // focus; other keys say nothing.
    SendMessageW(icon, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SendMessageW(icon, WM_KEYUP, VK_SPACE, 0);
    SendMessageW(icon, WM_KEYUP, 'A', 0);
    ASSERT_EQ(g_boxes.size(), 2u);
    for (const Box& box : g_boxes) {
        EXPECT_EQ(box.text, L"The administrator locked this setting.");
        EXPECT_EQ(box.style, UINT(MB_ICONINFORMATION));
    }
    // The second flag word chooses the second message.
    rows_[kEdit].secondFlags = kSecondFlagUseSecondLockMessage;
    SendMessageW(icon, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(g_boxes.size(), 3u);
    EXPECT_EQ(g_boxes[2].text, L"A limitation locks this setting.");
}

TEST_F(HintWindows, LockIconCapturesThePointerWithTheHand) {
    w_->handCursor = LoadCursorW(nullptr, IDC_HAND);
    w_->pressedHandCursor = LoadCursorW(nullptr, IDC_CROSS);
    rows_[kEdit].linkedId = kLockMessage;
    HWND icon = ui::CreateLockIcon(ctx_, &page_, &rows_[kEdit]);
    ASSERT_NE(icon, nullptr);
    const RECT r = WindowRect(icon);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(SendMessageW(icon, WM_NCHITTEST, 0, MAKELPARAM(r.left + 1, r.top + 1)), HTCLIENT);
    EXPECT_EQ(GetCursor(), w_->handCursor);
    EXPECT_EQ(GetCapture(), icon);
    // A press shows the pressed hand.
    SendMessageW(icon, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(GetCursor(), w_->pressedHandCursor);
    ui::SetMessageBoxProc(RecordBox);
    SendMessageW(icon, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(GetCursor(), w_->handCursor);
    EXPECT_EQ(g_boxes.size(), 1u);
    // Inside the client area a move is the icon's own; outside it lets go.
    EXPECT_EQ(SendMessageW(icon, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3)), 1);
    SendMessageW(icon, WM_MOUSEMOVE, 0, MAKELPARAM(-1, 3));
    EXPECT_NE(GetCapture(), icon);
}

// The page hook on the options dialog (1011): its two feed radios take the
// texts of the machine's feed direction when the page opens, and nothing
// else changes them.
class PageHookWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(TestLibrary(), nullptr) << "VxEngineTest.dll beside the test";
        page_ = {1011, 0, 0, "OPTION", 0, nullptr, 0, 0};
        table_.count = 1;
        table_.items = &page_;
        ctx_ = enginetest::MakeEngineContext(&table_);
        ctx_->resourceModule = TestLibrary();
        dialog_ = CreateDialogParamW(TestLibrary(), MAKEINTRESOURCEW(4100), nullptr, PlainDialogProc, 0);
        if (!dialog_ && GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0)
            GTEST_SKIP() << "windows need a display (run through CTest, or set DISPLAY to an X server such as Xvfb)";
        ASSERT_NE(dialog_, nullptr) << GetLastError();
        page_.window = dialog_;
        for (int id : {2173, 2175})
            ASSERT_NE(CreateWindowExW(0, L"BUTTON", L"-", WS_CHILD | BS_AUTORADIOBUTTON, 0, 0, 80, 12, dialog_,
                                      reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr),
                      nullptr);
    }
    void TearDown() override {
        if (dialog_) DestroyWindow(dialog_);
        ctx_->resourceModule = nullptr;
        enginetest::FreeEngineContext(ctx_);
    }
    std::wstring Text(int id) {
        WCHAR text[64] = {};
        GetWindowTextW(GetDlgItem(dialog_, id), text, 64);
        return text;
    }

    PageDescriptor page_{};
    PageTable table_{};
    PrinterContext* ctx_ = nullptr;
    HWND dialog_ = nullptr;
};

TEST_F(PageHookWindows, FeedRadiosFollowTheMachinesFeed) {
    struct Case {
        uint32_t feed;
        const wchar_t* first;
        const wchar_t* second;
    } const cases[] = {{0, L"Short edge first", L"Long edge first"}, {1, L"Long edge first", L"Short edge first"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feed);
        core::SetSettingValue(ctx_, core::sid::rdmMachineTypeFeed, core::SettingWord(c.feed));
        EXPECT_EQ(ui::PageInitHook(ctx_, &page_, nullptr, WM_INITDIALOG, 0, 0), 0);
        EXPECT_EQ(Text(2173), c.first);
        EXPECT_EQ(Text(2175), c.second);
    }
    // The start of a document leaves the texts.
    SetWindowTextW(GetDlgItem(dialog_, 2173), L"-");
    core::SetSettingValue(ctx_, core::sid::rdmMachineTypeFeed, core::SettingWord(0));
    EXPECT_EQ(ui::PageInitHook(ctx_, &page_, nullptr, 101, 0, 0), 0);
    EXPECT_EQ(Text(2173), L"-");
}

// The page hook's texts on the preset and basic pages (the billing code in
// their status fields) and on the layout page (the stamp box's label while the
// overlay button is shown); other pages leave those windows alone.
TEST_F(PageHookWindows, BillingCodeAndStampLabelWhenTheirPageOpens) {
    ControlDescriptor overlay{};
    overlay.controlId = cid::kEditButtonOverlay;  // no rule: shown
    page_.controls = &overlay;
    page_.controlCount = 1;
    for (int id : {int(cid::kPresetStatusBillingCode), int(cid::kBasicStatusBillingCode), int(cid::kEditChoiceStamp)})
        ASSERT_NE(CreateWindowExW(0, L"STATIC", L"-", WS_CHILD, 0, 0, 80, 12, dialog_,
                                  reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr),
                  nullptr);
    SettingDescriptor* billing = FindContextSetting(ctx_, sid::wdmBillingCode);
    ASSERT_NE(billing, nullptr);
    ASSERT_NE(SetSettingText(ctx_, billing, L"CC-4711"), nullptr);
    struct Case {
        uint16_t page;
        const wchar_t* preset;  // texts of 3240, 3238 and 2088 afterwards
        const wchar_t* basic;
        const wchar_t* stamp;
    } const cases[] = {
        {pid::kPreset, L"CC-4711", L"-", L"-"},
        {pid::kBasic, L"-", L"CC-4711", L"-"},
        {pid::kEdit, L"-", L"-", L"Stamp or overlay"},
        {pid::kFinish, L"-", L"-", L"-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        for (int id : {int(cid::kPresetStatusBillingCode), int(cid::kBasicStatusBillingCode), int(cid::kEditChoiceStamp)})
            SetWindowTextW(GetDlgItem(dialog_, id), L"-");
        page_.pageId = c.page;
        EXPECT_EQ(ui::PageInitHook(ctx_, &page_, nullptr, WM_INITDIALOG, 0, 0), 0);
        EXPECT_EQ(Text(cid::kPresetStatusBillingCode), c.preset);
        EXPECT_EQ(Text(cid::kBasicStatusBillingCode), c.basic);
        EXPECT_EQ(Text(cid::kEditChoiceStamp), c.stamp);
    }
    // A hook call for one of the page's controls changes nothing.
    page_.pageId = pid::kPreset;
    SetWindowTextW(GetDlgItem(dialog_, cid::kPresetStatusBillingCode), L"-");
    EXPECT_EQ(ui::PageInitHook(ctx_, &page_, &overlay, WM_INITDIALOG, 0, 0), 0);
    EXPECT_EQ(Text(cid::kPresetStatusBillingCode), L"-");
}

// An import re-initialises the boxes of its group on every page that is
// open: group A the paper source of the preset and basic pages, group C their
// output boxes. Other boxes, and pages without a window, keep their items.
TEST_F(PageHookWindows, ImportGroupsReinitialiseTheirBoxesOnOpenPages) {
    struct Box {
        uint16_t page;
        uint16_t id;
    } const boxes[] = {{pid::kPreset, cid::kPresetChoiceSourceTray},
                       {pid::kBasic, cid::kPresetChoiceSourceTray},
                       {pid::kPreset, cid::kPresetChoiceOutput},
                       {pid::kBasic, cid::kBasicChoiceOutput},
                       {pid::kPreset, cid::kPresetChoicePaperSize}};
    constexpr int kBoxes = int(sizeof boxes / sizeof boxes[0]);
    ControlDescriptor rows[2][kBoxes]{};
    PageDescriptor pages[2]{};
    pages[0].pageId = pid::kPreset;
    pages[1].pageId = pid::kBasic;
    SettingDescriptor* setting = FindContextSetting(ctx_, sid::dmDefaultSource);
    ASSERT_NE(setting, nullptr);
    HWND windows[kBoxes] = {};
    for (int i = 0; i < kBoxes; ++i) {
        const int p = boxes[i].page == pid::kPreset ? 0 : 1;
        ControlDescriptor& row = rows[p][pages[p].controlCount++];
        row.controlId = boxes[i].id;
        row.kind = kKindCombo;
        row.setting = setting;
        windows[i] = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 80, 60, dialog_,
                                     nullptr, nullptr, nullptr);
        ASSERT_NE(windows[i], nullptr);
        row.window = windows[i];
    }
    for (PageDescriptor& page : pages) {
        page.controls = page.controlCount ? (&page == &pages[0] ? rows[0] : rows[1]) : nullptr;
        page.window = dialog_;
    }
    PageTable table{2, pages};
    ctx_->pageTable = &table;
    auto stale = [&] {
        for (HWND w : windows) {
            SendMessageW(w, CB_RESETCONTENT, 0, 0);
            SendMessageW(w, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"stale"));
        }
    };
    auto kept = [&](int i) { return SendMessageW(windows[i], CB_GETCOUNT, 0, 0) == 1; };
    struct Case {
        void (*refresh)(PrinterContext*);
        bool basicOpen;
        bool keeps[kBoxes];
    } const cases[] = {
        {ui::RefreshImportGroupA, true, {false, false, true, true, true}},
        {ui::RefreshImportGroupC, true, {true, true, false, false, true}},
        {ui::RefreshImportGroupA, false, {false, true, true, true, true}},
    };
    for (const Case& c : cases) {
        stale();
        pages[1].window = c.basicOpen ? dialog_ : nullptr;
        c.refresh(ctx_);
        for (int i = 0; i < kBoxes; ++i)
            EXPECT_EQ(kept(i), c.keeps[i]) << "box " << boxes[i].id << " of page " << boxes[i].page
                                           << (c.basicOpen ? "" : ", basic page closed");
    }
    // The boxes go before their rows do (their procedure reads the row).
    for (HWND w : windows) DestroyWindow(w);
    ctx_->pageTable = &table_;
}

// ---- the printing preferences ---------------------------------------------------------

class HintsOnTheSheet : public wineui::PreferencesTest {};

// A choice in the Basic page's paper size box made with real clicks: the
// pointer passes over the list's items, whose hints wait for their timer,
// and the list closes on the click. Longer than the hint's delay later no
// hint popup shows, neither where the click left the pointer nor once the
// pointer has left the sheet; a pointer that then rests on the box shows
// its hint again, which goes when the pointer leaves the sheet.
TEST_F(HintsOnTheSheet, NoPopupAfterAChoiceInACombo) {
    wineui::PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 1002));
    constexpr int kPaperSize = 2017;
    HWND combo = s.Control(kPaperSize);
    ASSERT_NE(combo, nullptr) << "no paper size box on the page";
    LRESULT count = 0, selected = 0;
    ASSERT_TRUE(wineui::PreferencesSession::Send(combo, CB_GETCOUNT, 0, 0, &count));
    ASSERT_TRUE(wineui::PreferencesSession::Send(combo, CB_GETCURSEL, 0, 0, &selected));
    ASSERT_GE(count, 3);
    const auto noPopupAfterTheDelay = [&](const char* where) -> ::testing::AssertionResult {
        // Twice the hint's delay: any popup the timer shows is up by then.
        if (wineui::WaitFor([&] { return wineui::FindHintPopup(s.Sheet()) != nullptr; }, 2 * ui::kHintDelayMs + 500)) {
            return ::testing::AssertionFailure() << "a hint popup shows " << where << ": "
                                                 << testsupport::Narrow(wineui::TextOf(wineui::FindHintPopup(s.Sheet())));
        }
        return ::testing::AssertionSuccess();
    };
    for (int item : {int(selected) == 1 ? 2 : 1, int(count) - 1}) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(s.RealSelectComboItem(combo, item));
        EXPECT_TRUE(noPopupAfterTheDelay("where the click left the pointer"));
    }
    std::string error;
    ASSERT_TRUE(wineui::RunUnixCommand(wineui::PointerMoveCommand(0, 0), wineui::kStepTimeout, &error)) << error;
    EXPECT_TRUE(noPopupAfterTheDelay("with the pointer off the sheet"));
    // Hints still come where one is asked for.
    RECT r{};
    ASSERT_TRUE(GetWindowRect(combo, &r));
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    ASSERT_TRUE(wineui::RunUnixCommand(
        wineui::PointerMoveCommand(x, y) + " && " + wineui::PointerMoveCommand(x + 3, y), wineui::kStepTimeout, &error))
        << error;
    EXPECT_TRUE(wineui::WaitFor([&] { return wineui::FindHintPopup(s.Sheet()) != nullptr; }, 5000))
        << "no hint popup came over the box";
    // The pointer leaves the sheet (the page sees no move): the popup goes.
    ASSERT_TRUE(wineui::RunUnixCommand(wineui::PointerMoveCommand(0, 0), wineui::kStepTimeout, &error)) << error;
    EXPECT_TRUE(wineui::WaitFor([&] { return wineui::FindHintPopup(s.Sheet()) == nullptr; }, 5000))
        << "the hint popup stays with the pointer off the sheet";
    ASSERT_TRUE(s.Press(wineui::SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

}  // namespace
