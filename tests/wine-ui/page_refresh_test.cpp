// The page refresh on a real window system: controls disabled and hidden by
// the rules, the controls of the unselected tab hidden, the lock icon made
// once beside a locked control and removed when it is enabled again, the
// no-icon mode, control 2164 never disabled, a disabled spinner left alone,
// and the focus moved off a control that becomes disabled. Also the please-wait dialog. The page
// (dialog 4100) comes from the engine tests' resource library.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>

#include "common/model/model_records.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/values.h"
#include "tests/support/engine_context.h"
#include "ui64/engine/choice_kinds.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/messages.h"
#include "ui64/engine/page_refresh.h"

namespace {

using namespace core;
namespace sid = core::sid;

HMODULE TestLibrary() {
    static HMODULE library = LoadLibraryW(L"VxEngineTest.dll");
    return library;
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

void PumpMessages() {
    MSG msg;
    for (int round = 0; round < 3; ++round) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
}

const ConditionCell kYes[] = {{2, 1}, {3, 10}};

// The tab set of the tab control 3010: tab 0 holds 3011, tab 1 holds 3012.
const uint16_t kTab0[] = {3011};
const uint16_t kTab1[] = {3012};
const ui::TabEntry kTabs[] = {{0, 1, 0, kTab0}, {0, 1, 0, kTab1}};
const ui::TabSetExtra kTabSet = {ui::TabSetExtra::kTag, 2, 0, kTabs};

enum Row { kEdit, kFirst, kSecond, kThird, kTab, kOnTab0, kOnTab1, kKeep, kRowCount };
const uint16_t kIds[kRowCount] = {3001, 3002, 3003, 3004, 3010, 3011, 3012, 2164};

class PageRefreshWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(TestLibrary(), nullptr) << "VxEngineTest.dll beside the test";
        for (int i = 0; i < kRowCount; ++i) rows_[i].controlId = kIds[i];
        rows_[kTab].kind = 104;
        rows_[kTab].extraData = const_cast<ui::TabSetExtra*>(&kTabSet);
        disable_.disableJudge.target = kYes;
        hide_.hideJudge.target = kYes;
        disabledNode_.ruleRow = &disable_;
        hiddenNode_.ruleRow = &hide_;
        page_ = {4100, 0, 0x1, "REFRESH", 0, rows_, 0, kRowCount};
        table_.count = 1;
        table_.items = &page_;
        ctx_ = enginetest::MakeEngineContext(&table_);
        ctx_->resourceModule = TestLibrary();
        ASSERT_EQ(AllocEvalStack(ctx_), 0);
        // The page holds a tab control: comctl32's classes first.
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
        ASSERT_TRUE(InitCommonControlsEx(&classes));
        dialog_ = CreateDialogParamW(TestLibrary(), MAKEINTRESOURCEW(4100), nullptr, PlainDialogProc, 0);
        // Wine makes no window without an X display (error 1400): CTest's
        // fixture starts Xvfb; a program started by hand needs DISPLAY.
        if (!dialog_ && GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0)
            GTEST_SKIP() << "windows need a display (run through CTest, or set DISPLAY to an X server such as Xvfb)";
        ASSERT_NE(dialog_, nullptr) << GetLastError();
        page_.window = dialog_;
        HWND tab = Item(kTab);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPWSTR>(L"One");
        SendMessageW(tab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        item.pszText = const_cast<LPWSTR>(L"Two");
        SendMessageW(tab, TCM_INSERTITEMW, 1, reinterpret_cast<LPARAM>(&item));
        SendMessageW(tab, TCM_SETCURSEL, 0, 0);
        PumpMessages();
    }
    void TearDown() override {
        if (dialog_) DestroyWindow(dialog_);
        FreeEvalStack(ctx_);
        ctx_->resourceModule = nullptr;
        enginetest::FreeEngineContext(ctx_);
    }

    HWND Item(Row row) { return GetDlgItem(dialog_, kIds[row]); }
    bool Visible(Row row) { return (GetWindowLongW(Item(row), GWL_STYLE) & WS_VISIBLE) != 0; }
    bool Enabled(Row row) { return IsWindowEnabled(Item(row)) != 0; }
    // The windows of the page that carry the row as user data but are not
    // the control's own: its lock icons.
    int LockIcons(Row row) {
        int n = 0;
        for (HWND child = GetWindow(dialog_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (GetWindowLongPtrW(child, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(&rows_[row]) &&
                GetDlgCtrlID(child) != kIds[row])
                ++n;
        return n;
    }
    RECT ClientRect(HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    ExclusiveRow disable_{}, hide_{};
    FeatureNode disabledNode_{}, hiddenNode_{};
    ControlDescriptor rows_[kRowCount]{};
    PageDescriptor page_{};
    PageTable table_{};
    PrinterContext* ctx_ = nullptr;
    HWND dialog_ = nullptr;
};

TEST_F(PageRefreshWindows, RulesDisableAndHide) {
    rows_[kFirst].ruleNode = &disabledNode_;
    rows_[kThird].ruleNode = &hiddenNode_;
    ui::RefreshPage(ctx_, &page_, 1);
    EXPECT_FALSE(Enabled(kFirst));
    EXPECT_TRUE(Visible(kFirst));
    EXPECT_EQ(rows_[kFirst].state, 1 << 2);
    EXPECT_FALSE(Visible(kThird));
    EXPECT_FALSE(Enabled(kThird));  // a hidden control is disabled too
    EXPECT_EQ(rows_[kThird].state, 1 | (1 << 2));
    EXPECT_TRUE(Enabled(kSecond));
    EXPECT_TRUE(Visible(kSecond));

    // The rules let go: shown and enabled again.
    disable_.disableJudge.target = nullptr;
    hide_.hideJudge.target = nullptr;
    ui::RefreshPage(ctx_, &page_, 1);
    EXPECT_TRUE(Enabled(kFirst));
    EXPECT_TRUE(Visible(kThird));
    EXPECT_TRUE(Enabled(kThird));
    EXPECT_EQ(rows_[kThird].state, 0);
    EXPECT_EQ(ui::EngineStateOf(ctx_)->refreshGuard, 0u);
}

// A combo or list box that the model gives no options (no rule node) and
// that holds no items is greyed; once something fills it, it is enabled
// again. One with a rule node keeps the rules' verdict however empty.
TEST_F(PageRefreshWindows, AnEmptyListWithoutOptionsIsGreyed) {
    struct Case {
        const wchar_t* windowClass;
        DWORD style;
        uint16_t kind;
        UINT add;
    } const cases[] = {
        {L"COMBOBOX", CBS_DROPDOWNLIST, 43, CB_ADDSTRING},
        {L"LISTBOX", LBS_NOTIFY, 42, LB_ADDSTRING},
        {L"LISTBOX", LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 47, LB_ADDSTRING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        DestroyWindow(Item(kSecond));
        HWND list = CreateWindowExW(0, c.windowClass, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | c.style, 40, 44, 100,
                                    60, dialog_, reinterpret_cast<HMENU>(UINT_PTR(kIds[kSecond])),
                                    GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(list, nullptr);
        rows_[kSecond].kind = c.kind;
        rows_[kSecond].ruleNode = nullptr;
        rows_[kSecond].state = 0;
        ui::RefreshPage(ctx_, &page_, 1);
        EXPECT_FALSE(Enabled(kSecond));
        EXPECT_TRUE(Visible(kSecond));
        EXPECT_EQ(rows_[kSecond].state, 1 << 2);
        SendMessageW(list, c.add, 0, reinterpret_cast<LPARAM>(L"Filled"));
        ui::RefreshPage(ctx_, &page_, 1);
        EXPECT_TRUE(Enabled(kSecond));
        EXPECT_EQ(rows_[kSecond].state, 0);
        // Emptied again, but the model describes it: the rules decide (none here).
        SendMessageW(list, c.kind == 43 ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
        rows_[kSecond].ruleNode = &hiddenNode_;
        hide_.hideJudge.target = nullptr;
        ui::RefreshPage(ctx_, &page_, 1);
        EXPECT_TRUE(Enabled(kSecond));
        hide_.hideJudge.target = kYes;
    }
}

// A control the model says nothing about is greyed, whatever its kind: a
// value control whose row names a setting the model does not describe (this
// context has no model), and a push button without a rule (it opens
// nothing). A rule node brings the rules back; a row that names no setting,
// a dialog's own button, a label and a read-only edit (it only shows a text)
// stay as the rules leave them.
TEST_F(PageRefreshWindows, ControlsOutsideTheModelAreGreyed) {
    ExclusiveRow open{};
    FeatureNode openNode{};
    openNode.ruleRow = &open;
    HWND ok = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 150, 120, 50, 14, dialog_,
                              reinterpret_cast<HMENU>(UINT_PTR(IDOK)), GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(ok, nullptr);
    constexpr uint16_t kPressButton = 3020;  // the push button of dialog 4100
    struct Case {
        const char* what;
        Row row;
        uint16_t controlId;  // 0: the row's own
        uint16_t kind;
        const char* symbol;  // null: the row names no setting
        bool rule;
        bool enabled;
        bool readOnly = false;
    } const cases[] = {
        {"numeric edit outside the model", kEdit, 0, 63, "ZKT_IDC_EDIT_EDIT_MARGIN", false, false},
        {"text edit outside the model", kEdit, 0, 61, "ZKT_IDC_FREESIZE_EDIT_NAME", false, false},
        {"read-only edit outside the model", kEdit, 0, 61, "ZKT_IDC_FREESIZE_EDIT_NAME", false, true, true},
        {"check box outside the model", kFirst, 0, 22, "ZKT_IDC_FINISH_CHOICE_SORT", false, false},
        {"radio button outside the model", kFirst, 0, 41, "ZKT_RADIOLIST_6", false, false},
        {"spinner outside the model", kEdit, 0, 23, "ZKT_IDC_BASIC_SPIN_SCALE", false, false},
        {"check box with a rule", kFirst, 0, 22, "ZKT_IDC_FINISH_CHOICE_SORT", true, true},
        {"check box naming no setting", kFirst, 0, 22, nullptr, false, true},
        {"push button without a rule", kSecond, kPressButton, 21, "ZKT_IDC_CVRMARK_BUTTON_COVER", false, false},
        {"push button with a rule", kSecond, kPressButton, 21, "ZKT_IDC_CVRMARK_BUTTON_COVER", true, true},
        {"the dialog's OK button", kSecond, IDOK, 21, "IDOKBUTTON", false, true},
        {"label", kThird, 0, 1, "ZKT_IDC_PRESET_STATUS_BILLINGCODE", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlDescriptor& row = rows_[c.row];
        const ControlDescriptor saved = row;
        if (c.controlId) row.controlId = c.controlId;
        row.kind = c.kind;
        row.symbol = 0;
        if (c.symbol) {
            const SymbolEntry* entry = FindSymbolByName(c.symbol);
            ASSERT_NE(entry, nullptr) << c.symbol;
            row.symbol = int16_t(entry->symbol);
            row.setting = FindSettingBySymbolId(ctx_->settingTable, entry->symbol);
        }
        row.ruleNode = c.rule ? &openNode : nullptr;
        HWND window = GetDlgItem(dialog_, row.controlId);
        ASSERT_NE(window, nullptr);
        if (c.readOnly) SendMessageW(window, EM_SETREADONLY, TRUE, 0);
        ui::RefreshPage(ctx_, &page_, 1);
        EXPECT_EQ(IsWindowEnabled(window) != 0, c.enabled);
        EXPECT_NE(GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE, 0);  // greyed, not hidden
        EXPECT_EQ(row.state & 0xC, c.enabled ? 0 : 1 << 2);
        // The grey is the refresh's own: the model's rule, once there, decides.
        if (!c.enabled) {
            row.ruleNode = &openNode;
            ui::RefreshPage(ctx_, &page_, 1);
            EXPECT_TRUE(IsWindowEnabled(window));
            EXPECT_EQ(row.state & 0xC, 0);
        }
        row = saved;
        EnableWindow(window, TRUE);
        if (c.readOnly) SendMessageW(window, EM_SETREADONLY, FALSE, 0);
    }
    DestroyWindow(ok);
}

// A spinner (kind 23) is a scroll bar beside a numeric edit: while the rules
// disable it the refresh turns it off and leaves its position alone. A plain
// scroll bar (kind 82) shows the setting's value even while disabled.
TEST_F(PageRefreshWindows, ADisabledSpinnerKeepsItsPosition) {
    constexpr uint16_t kBarId = 3030;
    HWND bar = CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | WS_VISIBLE | SBS_VERT, 160, 10, 12, 24, dialog_,
                               reinterpret_cast<HMENU>(UINT_PTR(kBarId)), GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(bar, nullptr);
    ControlDescriptor& row = rows_[kThird];
    row.controlId = kBarId;
    row.window = bar;  // the kinds' handlers reach the control through its row
    row.setting = FindSetting(ctx_->settingTable, sid::dmScale);
    ASSERT_NE(row.setting, nullptr);
    ASSERT_EQ(SetSettingOptionValue(ctx_, sid::dmScale, 7), 1);
    struct Case {
        const char* what;
        uint16_t kind;
        bool disabled;
        int position;  // after the refresh, from 3
    } const cases[] = {
        {"enabled spinner", 23, false, 7},
        {"disabled spinner", 23, true, 3},
        {"enabled scroll bar", 82, false, 7},
        {"disabled scroll bar", 82, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnableWindow(bar, TRUE);
        SendMessageW(bar, SBM_SETRANGE, 0, 100);
        SendMessageW(bar, SBM_SETPOS, 3, FALSE);
        row.kind = c.kind;
        row.state = 0;
        row.ruleNode = c.disabled ? &disabledNode_ : nullptr;
        row.symbol = 0;
        ui::RefreshPage(ctx_, &page_, 1);
        EXPECT_EQ(IsWindowEnabled(bar) != 0, !c.disabled);
        EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), c.position);
    }
    row.window = nullptr;
    DestroyWindow(bar);
}

TEST_F(PageRefreshWindows, ControlsOfTheOtherTabAreHidden) {
    ui::RefreshPage(ctx_, &page_, 1);
    EXPECT_TRUE(Visible(kOnTab0));
    EXPECT_FALSE(Visible(kOnTab1));
    SendMessageW(Item(kTab), TCM_SETCURSEL, 1, 0);
    ui::RefreshPage(ctx_, &page_, 1);
    EXPECT_FALSE(Visible(kOnTab0));
    EXPECT_TRUE(Visible(kOnTab1));
    EXPECT_TRUE(Visible(kEdit));  // on no tab: shown whatever is selected
}

TEST_F(PageRefreshWindows, LockIconMadeOnceAndRemovedWhenEnabled) {
    rows_[kSecond].linkedId = 500;
    rows_[kSecond].ruleNode = &disabledNode_;
    ui::RefreshPage(ctx_, &page_, 1);
    EXPECT_FALSE(Enabled(kSecond));
    ASSERT_EQ(LockIcons(kSecond), 1);
    HWND icon = ui::FindLockIcon(&page_, &rows_[kSecond]);
    ASSERT_NE(icon, nullptr);
    // 20 by 20, 20 pixels left of the control; the control is less than 20
    // pixels high, so the icon's bottom is the control's bottom.
    const RECT c = ClientRect(Item(kSecond));
    const RECT i = ClientRect(icon);
    EXPECT_EQ(i.right - i.left, 20);
    EXPECT_EQ(i.bottom - i.top, 20);
    EXPECT_EQ(i.left, c.left - 20);
    if (c.bottom - c.top <= 20) EXPECT_EQ(i.top, c.bottom - 20);
    else EXPECT_EQ(i.top, c.top);
    EXPECT_EQ(DWORD(GetWindowLongW(icon, GWL_STYLE)), ui::kLockIconStyle);
    EXPECT_EQ(GetWindowLongPtrW(icon, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&ui::LockIconWndProc));
    EXPECT_NE(ui::LockIconSavedProc(), nullptr);
    // It sits directly after the control in z-order.
    EXPECT_EQ(GetWindow(Item(kSecond), GW_HWNDNEXT), icon);
    // The icon's messages reach the static control's own procedure.
    EXPECT_EQ(SendMessageW(icon, WM_GETDLGCODE, 0, 0), LRESULT(DLGC_STATIC));

    // Refreshed again: still one icon.
    ui::RefreshPage(ctx_, &page_, 1);
    ui::RefreshPage(ctx_, &page_, 0);
    EXPECT_EQ(LockIcons(kSecond), 1);

    disable_.disableJudge.target = nullptr;
    ui::RefreshPage(ctx_, &page_, 1);
    EXPECT_TRUE(Enabled(kSecond));
    EXPECT_EQ(LockIcons(kSecond), 0);
    EXPECT_FALSE(IsWindow(icon));
}

TEST_F(PageRefreshWindows, NoIconModeClearsTheLockFields) {
    ASSERT_EQ(SetSettingOptionValue(ctx_, sid::rdmOSKind, 1), 1);
    ASSERT_EQ(SetSettingOptionValue(ctx_, sid::rdmNoPermission, 1), 1);
    ASSERT_EQ(SetSettingOptionValue(ctx_, sid::rdmCallSrc, 1), 1);
    rows_[kSecond].linkedId = 500;
    rows_[kSecond].lockItem = 7;
    rows_[kSecond].lockBitItem = 9;
    rows_[kSecond].ruleNode = &disabledNode_;
    ui::RefreshPage(ctx_, &page_, 1);
    EXPECT_FALSE(Enabled(kSecond));
    EXPECT_EQ(LockIcons(kSecond), 0);
    EXPECT_EQ(rows_[kSecond].linkedId, 0);
    EXPECT_EQ(rows_[kSecond].lockItem, 0);
    EXPECT_EQ(rows_[kSecond].lockBitItem, 0);
}

TEST_F(PageRefreshWindows, Control2164IsNeverDisabled) {
    rows_[kKeep].ruleNode = &disabledNode_;
    ui::RefreshPage(ctx_, &page_, 1);
    EXPECT_TRUE(Enabled(kKeep));
    EXPECT_EQ(rows_[kKeep].state, 1 << 2);
    // Disabled by someone else, the refresh enables it once the rule lets go.
    EnableWindow(Item(kKeep), FALSE);
    disable_.disableJudge.target = nullptr;
    ui::RefreshPage(ctx_, &page_, 1);
    EXPECT_TRUE(Enabled(kKeep));
}

TEST_F(PageRefreshWindows, FocusLeavesAControlThatBecomesDisabled) {
    ShowWindow(dialog_, SW_SHOW);
    SetForegroundWindow(dialog_);
    SetFocus(Item(kFirst));
    PumpMessages();
    ASSERT_EQ(GetFocus(), Item(kFirst));
    rows_[kFirst].ruleNode = &disabledNode_;
    ui::RefreshPage(ctx_, &page_, 1);
    EXPECT_FALSE(Enabled(kFirst));
    EXPECT_EQ(GetFocus(), Item(kSecond));
}

TEST_F(PageRefreshWindows, LockIconFunctionsWithoutAWindow) {
    PageDescriptor bare{4100, 0, 0, "BARE", 0, rows_, 0, kRowCount};
    EXPECT_EQ(ui::CreateLockIcon(ctx_, &bare, &rows_[kSecond]), nullptr);
    EXPECT_EQ(ui::FindLockIcon(&bare, &rows_[kSecond]), nullptr);
    EXPECT_EQ(ui::RemoveLockIcon(&bare, &rows_[kSecond]), 0);
    // Made directly, then removed directly.
    HWND icon = ui::CreateLockIcon(ctx_, &page_, &rows_[kEdit]);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(ui::CreateLockIcon(ctx_, &page_, &rows_[kEdit]), icon);
    EXPECT_EQ(ui::RemoveLockIcon(&page_, &rows_[kEdit]), 1);
    EXPECT_EQ(ui::RemoveLockIcon(&page_, &rows_[kEdit]), 0);
}

TEST_F(PageRefreshWindows, WaitDialogShowsTheTextUnderThePrinterName) {
    const wchar_t name[] = L"Office Printer";
    std::copy(name, name + sizeof name / sizeof name[0], ctx_->workArea->printerName);
    HWND wait = ui::ShowWaitDialog(ctx_, nullptr, 30005);
    ASSERT_NE(wait, nullptr);
    wchar_t text[128] = {};
    GetWindowTextW(wait, text, 128);
    EXPECT_STREQ(text, L"Office Printer");
    GetDlgItemTextW(wait, ui::kWaitDialogTextItem, text, 128);
    EXPECT_STREQ(text, L"Please wait while the printer is queried.");
    ui::CloseWaitDialog(nullptr, wait);
    EXPECT_FALSE(IsWindow(wait));
}

struct SystemBox {
    int calls = 0;
    std::wstring text, caption;
    UINT style = 0;
};
SystemBox g_systemBox;
int RecordSystemBox(HWND, const wchar_t* text, const wchar_t* caption, UINT style) {
    ++g_systemBox.calls;
    g_systemBox.text = text;
    g_systemBox.caption = caption;
    g_systemBox.style = style;
    return IDOK;
}

TEST_F(PageRefreshWindows, SystemErrorShowsTheSystemsText) {
    const wchar_t name[] = L"Office Printer";
    std::copy(name, name + sizeof name / sizeof name[0], ctx_->workArea->printerName);
    wchar_t* expected = nullptr;
    ASSERT_NE(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                             nullptr, ERROR_ACCESS_DENIED, 0x400, reinterpret_cast<LPWSTR>(&expected), 0, nullptr),
              0u);
    g_systemBox = SystemBox{};
    ui::MessageBoxProc previous = ui::SetMessageBoxProc(RecordSystemBox);
    EXPECT_EQ(ui::ShowSystemError(ctx_, ERROR_ACCESS_DENIED, nullptr), 1);
    EXPECT_EQ(ui::ShowSystemError(ctx_, 0x2BADC0DE, nullptr), 1);
    ui::SetMessageBoxProc(previous);
    EXPECT_EQ(g_systemBox.calls, 1);
    EXPECT_EQ(g_systemBox.text, expected);
    EXPECT_EQ(g_systemBox.caption, L"Office Printer");
    EXPECT_EQ(g_systemBox.style, UINT(MB_ICONWARNING));
    LocalFree(expected);
}

}  // namespace
