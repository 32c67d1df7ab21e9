// The engine's dialog procedure and sub-dialog launcher on a real window
// system: page layout, the sheet's apply, Cancel and OK of a modal
// sub-dialog, and the pages a sheet gets. The dialogs come from the tests'
// resource library (engine_dialogs.rc) over a bare context.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/context/modules.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "tests/support/engine_context.h"
#include "tests/wine-ui/message_box_answer.h"
#include "ui64/engine/dialog_proc.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/messages.h"
#include "ui64/engine/sub_dialog.h"
#include "ui64/features/limitation_lock_module.h"
#include "ui64/features/preset_module.h"
#include "ui64/features/stamp_module.h"
#include "ui64/sheet_hosting.h"

namespace {

using core::PageDescriptor;
namespace sid = core::sid;

HMODULE TestLibrary() {
    static HMODULE library = LoadLibraryW(L"EngineDialogs.dll");
    return library;
}

void PumpMessages() {
    MSG msg;
    for (int round = 0; round < 5; ++round) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

RECT ClientRectOf(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class EngineDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(TestLibrary(), nullptr) << "EngineDialogs.dll beside the test";
        table_.count = int16_t(sizeof rows_ / sizeof rows_[0]);
        table_.items = rows_;
        ctx_ = enginetest::MakeEngineContext(&table_);
        ctx_->resourceModule = TestLibrary();
    }
    void TearDown() override {
        ctx_->resourceModule = nullptr;
        enginetest::FreeEngineContext(ctx_);
    }

    // A modeless dialog of the template run by EngineDialogProc, as the page
    // of the context's active page id.
    HWND OpenDialog(uint16_t templateId) {
        ctx_->activeDialogId = templateId;
        return CreateDialogParamW(TestLibrary(), MAKEINTRESOURCEW(templateId), nullptr, ui::EngineDialogProc,
                                  reinterpret_cast<LPARAM>(ctx_));
    }

    // The device page (1700) shown in the template of page 1502, laid out.
    HWND OpenDevicePage() {
        ctx_->activeDialogId = 1700;
        HWND dialog = CreateDialogParamW(TestLibrary(), MAKEINTRESOURCEW(1502), nullptr, ui::EngineDialogProc,
                                         reinterpret_cast<LPARAM>(ctx_));
        if (dialog) PumpMessages();
        return dialog;
    }

    PageDescriptor rows_[6] = {
        {1500, 0, 0, "MODAL", 0, nullptr, 0, 0},  {1501, 0, 0, "OVERFLOW", 0, nullptr, 0, 0},
        {1502, 0, 0, "FITS", 0, nullptr, 0, 0},   {1600, 0, 0x1, "FIRST", 0, nullptr, 0, 0},
        {1601, 0, 0x3, "SECOND", 0, nullptr, 0, 0}, {1700, 0, 0x2, "DEVICE", 0, nullptr, 0, 0},
    };
    core::PageTable table_{};
    core::PrinterContext* ctx_ = nullptr;
};

TEST_F(EngineDialogTest, OverflowingChildrenAreScaledIntoTheClientArea) {
    HWND dialog = OpenDialog(1501);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(rows_[1].window, dialog);
    EXPECT_EQ(ui::EngineStateOf(ctx_)->layoutPhase, 1u);
    EXPECT_FALSE(IsWindowEnabled(dialog));
    // Before the layout message: the extent of the children.
    RECT client;
    GetClientRect(dialog, &client);
    const int w = client.right - 3, h = client.bottom - 3;
    const int ids[] = {3010, 3011, 3012};
    RECT before[3];
    int x = w, y = h;
    for (int i = 0; i < 3; ++i) {
        before[i] = ClientRectOf(dialog, ids[i]);
        x = std::max(x, int(before[i].right));
        y = std::max(y, int(before[i].bottom));
    }
    ASSERT_GT(x, w);
    ASSERT_GT(y, h);
    PumpMessages();
    for (int i = 0; i < 3; ++i) {
        const RECT after = ClientRectOf(dialog, ids[i]);
        EXPECT_EQ(after.left, MulDiv(before[i].left, w, x)) << ids[i];
        EXPECT_EQ(after.top, MulDiv(before[i].top, h, y)) << ids[i];
        EXPECT_EQ(after.right, MulDiv(before[i].right, w, x)) << ids[i];
        EXPECT_EQ(after.bottom, MulDiv(before[i].bottom, h, y)) << ids[i];
        EXPECT_LE(after.right, w);
        EXPECT_LE(after.bottom, h);
        // Children that are no control row are shown by the layout.
        EXPECT_TRUE(GetWindowLongW(GetDlgItem(dialog, ids[i]), GWL_STYLE) & WS_VISIBLE);
    }
    EXPECT_EQ(ui::EngineStateOf(ctx_)->layoutPhase, 0u);
    EXPECT_TRUE(IsWindowEnabled(dialog));
    DestroyWindow(dialog);
}

TEST_F(EngineDialogTest, FittingDialogIsNotMoved) {
    HWND dialog = OpenDialog(1502);
    ASSERT_NE(dialog, nullptr);
    const RECT one = ClientRectOf(dialog, 3020), two = ClientRectOf(dialog, 3021);
    PumpMessages();
    const RECT oneAfter = ClientRectOf(dialog, 3020), twoAfter = ClientRectOf(dialog, 3021);
    EXPECT_TRUE(EqualRect(&one, &oneAfter));
    EXPECT_TRUE(EqualRect(&two, &twoAfter));
    DestroyWindow(dialog);
}

TEST_F(EngineDialogTest, LayoutClearsTheChangeMarks) {
    HWND dialog = OpenDialog(1502);
    ASSERT_NE(dialog, nullptr);
    core::SetSettingValue(ctx_, sid::dmColor, 2);
    ASSERT_EQ(ui::AnySettingChanged(ctx_), 1);
    SendMessageW(dialog, ui::kMsgLayoutPage, 0, 0);
    EXPECT_EQ(ui::AnySettingChanged(ctx_), 0);
    DestroyWindow(dialog);
}

// What the engine made for a context goes when the context goes, once: the
// brushes of a prepared page, the help menu and the hint popup are destroyed,
// the first-start flag and every handle cleared, so that a second release
// finds nothing to release.
TEST_F(EngineDialogTest, WhatTheEngineMadeIsReleasedOnce) {
    HWND dialog = OpenDialog(1502);
    ASSERT_NE(dialog, nullptr);
    DestroyWindow(dialog);
    ui::EngineState* state = ui::EngineStateOf(ctx_);
    ASSERT_NE(state, nullptr);
    const HBRUSH locked = state->lockedBrush, preset = state->presetBrush;
    ASSERT_NE(locked, nullptr);
    ASSERT_NE(preset, nullptr);
    // The sample context uses no HTML help and shows no hints: the menu and
    // the popup are made here as the engine makes them.
    state->helpMenu = CreatePopupMenu();
    const HMENU menu = state->helpMenu;
    ASSERT_NE(menu, nullptr);
    state->hintWindow = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const HWND hint = state->hintWindow;
    ASSERT_NE(hint, nullptr);
    ASSERT_EQ(state->uiStarted, 1);

    ui::ReleaseUiContextState(ctx_);
    EXPECT_EQ(GetObjectType(locked), 0u);
    EXPECT_EQ(GetObjectType(preset), 0u);
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_FALSE(IsWindow(hint));
    EXPECT_EQ(state->lockedBrush, nullptr);
    EXPECT_EQ(state->presetBrush, nullptr);
    EXPECT_EQ(state->helpMenu, nullptr);
    EXPECT_EQ(state->hintWindow, nullptr);
    EXPECT_EQ(state->uiStarted, 0);
    // Released again by the fixture's teardown: nothing left to release.
}

TEST_F(EngineDialogTest, ApplyWithoutRefusalAcceptsTheSheet) {
    HWND dialog = OpenDialog(1502);
    ASSERT_NE(dialog, nullptr);
    PumpMessages();
    ctx_->workArea->dialogAccepted = 0;
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 12345);
    NMHDR header{dialog, 0, UINT(PSN_APPLY)};
    SendMessageW(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(GetWindowLongPtrW(dialog, DWLP_MSGRESULT), PSNRET_NOERROR);
    EXPECT_EQ(ctx_->workArea->dialogAccepted, 1u);
    EXPECT_EQ(ui::EngineStateOf(ctx_)->applyInProgress, 0u);
    // Reset of the sheet takes the acceptance back.
    NMHDR reset{dialog, 0, UINT(PSN_RESET)};
    SendMessageW(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&reset));
    EXPECT_EQ(ctx_->workArea->dialogAccepted, 0u);
    DestroyWindow(dialog);
}

// The preset sheet's Apply registers instead of applying: the page stays
// and the registration command (a new preset: the sheet has no overwrite
// button) is posted to it.
TEST_F(EngineDialogTest, ApplyOnThePresetSheetPostsTheRegistration) {
    HWND dialog = OpenDialog(1502);
    ASSERT_NE(dialog, nullptr);
    PumpMessages();
    core::RaiseChangeFlags(ctx_, 0x800000);
    ctx_->workArea->dialogAccepted = 0;
    NMHDR header{dialog, 0, UINT(PSN_APPLY)};
    SendMessageW(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(GetWindowLongPtrW(dialog, DWLP_MSGRESULT), PSNRET_INVALID_NOCHANGEPAGE);
    EXPECT_EQ(ctx_->workArea->dialogAccepted, 0u);
    EXPECT_EQ(ui::EngineStateOf(ctx_)->applyInProgress, 0u);
    MSG posted;
    ASSERT_TRUE(PeekMessageW(&posted, dialog, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(posted.wParam), 11111);
    DestroyWindow(dialog);
}

// A registration that cannot store leaves the sheet open: the overwrite
// command without a typed name shows the real message box and stores
// nothing; a new preset whose save dialog never opened stores nothing.
// Neither presses the sheet's OK button (32771). The presets module, which
// registers, is the context's only row.
TEST_F(EngineDialogTest, RefusedRegistrationsLeaveTheSheetOpen) {
    static core::FeatureModuleEntry row{0, nullptr, nullptr, ui::PresetModuleMessage, nullptr};
    static core::FeatureModuleList list{&row, 1};
    ctx_->workArea->moduleList = &list;
    HWND dialog = OpenDialog(1502);
    ASSERT_NE(dialog, nullptr);
    PumpMessages();
    core::RaiseChangeFlags(ctx_, 0x800000);
    {
        winui::MessageBoxAnswer answer(IDOK);
        SendMessageW(dialog, WM_COMMAND, 22222, 0);
        ASSERT_EQ(answer.Boxes().size(), 1u);
        EXPECT_EQ(answer.Boxes()[0].text, L"Type a name.");
        EXPECT_EQ(answer.Boxes()[0].owner, dialog);
    }
    MSG posted;
    EXPECT_FALSE(PeekMessageW(&posted, dialog, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(core::GetChangeFlags(ctx_) & 0x800000u, 0x800000u) << "still the preset sheet";

    SendMessageW(dialog, WM_COMMAND, 11111, 0);
    EXPECT_FALSE(PeekMessageW(&posted, dialog, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(core::GetChangeFlags(ctx_) & 0x10000000u, 0u) << "the request went with the dialog";
    DestroyWindow(dialog);
    ctx_->workArea->moduleList = nullptr;
}

// ---- the modal sub-dialog ---------------------------------------------------------------

// What the timer does inside the modal loop: change a setting, then close
// the dialog with the command.
struct ModalScript {
    core::PrinterContext* ctx;
    WORD command;
    bool closed;
    RECT placed;  // where the dialog lay while it was open
};
ModalScript* g_script = nullptr;

BOOL CALLBACK FindModal(HWND window, LPARAM out) {
    WCHAR title[32] = {};
    GetWindowTextW(window, title, 32);
    if (lstrcmpW(title, L"Modal") != 0) return TRUE;
    *reinterpret_cast<HWND*>(out) = window;
    return FALSE;
}

void CALLBACK ModalTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindModal, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog || !g_script || g_script->closed) return;
    KillTimer(nullptr, timer);
    GetWindowRect(dialog, &g_script->placed);
    core::SetSettingValue(g_script->ctx, sid::dmColor, 2);
    core::SetSettingValue(g_script->ctx, sid::dmDefaultSource, 7);
    g_script->closed = true;
    PostMessageW(dialog, WM_COMMAND, g_script->command, 0);
}

// The caller's sheet: records the PSM_CHANGED it receives.
int g_changedCount = 0;
HWND g_changedPage = nullptr;
LRESULT CALLBACK SheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == PSM_CHANGED) {
        ++g_changedCount;
        g_changedPage = reinterpret_cast<HWND>(wParam);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class SubDialogTest : public EngineDialogTest {
protected:
    void SetUp() override {
        EngineDialogTest::SetUp();
        WNDCLASSW cls{};
        cls.lpfnWndProc = SheetProc;
        cls.hInstance = GetModuleHandleW(nullptr);
        cls.lpszClassName = L"EngineTestSheet";
        RegisterClassW(&cls);
        sheet_ = CreateWindowExW(0, L"EngineTestSheet", L"Sheet", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(sheet_, nullptr);
        callerPage_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, sheet_, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(callerPage_, nullptr);
        rows_[3].window = callerPage_;  // page 1600 is the caller
        ctx_->activeDialogId = 1600;
        core::SetSettingValue(ctx_, sid::dmColor, 1);
        core::SetSettingValue(ctx_, sid::dmDefaultSource, 1);
        g_changedCount = 0;
        g_changedPage = nullptr;
    }
    void TearDown() override {
        DestroyWindow(sheet_);
        g_script = nullptr;
        EngineDialogTest::TearDown();
    }
    INT_PTR RunModal(WORD command) {
        script_ = ModalScript{ctx_, command, false, RECT{}};
        g_script = &script_;
        SetTimer(nullptr, 0, 50, ModalTimer);
        return ui::OpenSubDialog(ctx_, 0, 1500, callerPage_);
    }
    ModalScript script_{};
    HWND sheet_ = nullptr;
    HWND callerPage_ = nullptr;
};

TEST_F(SubDialogTest, CancelRestoresEverySetting) {
    EXPECT_EQ(RunModal(IDCANCEL), IDCANCEL);
    EXPECT_TRUE(script_.closed);
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::dmColor), 1u);
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::dmDefaultSource), 1u);
    EXPECT_EQ(ctx_->workArea->dialogAccepted, 0u);
    EXPECT_EQ(g_changedCount, 0);
    EXPECT_EQ(ctx_->activeDialogId, 1600u);
    // The closed dialog's window is forgotten, the modal mark cleared.
    EXPECT_EQ(rows_[0].window, nullptr);
    EXPECT_EQ(rows_[0].runWord, 0u);
}

TEST_F(SubDialogTest, OkKeepsTheChangesAndTellsTheCallersSheet) {
    EXPECT_EQ(RunModal(IDOK), IDOK);
    EXPECT_TRUE(script_.closed);
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::dmColor), 2u);
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::dmDefaultSource), 7u);
    EXPECT_EQ(ctx_->workArea->dialogAccepted, 1u);
    EXPECT_EQ(g_changedCount, 1);
    EXPECT_EQ(g_changedPage, callerPage_);
    EXPECT_EQ(ctx_->activeDialogId, 1600u);
}

// The sub-dialog opens over the sheet its caller's page belongs to, centred
// on it, wherever the sheet lies.
TEST_F(SubDialogTest, TheDialogOpensCentredOnItsSheet) {
    for (POINT at : {POINT{320, 240}, POINT{120, 90}}) {
        SetWindowPos(sheet_, nullptr, int(at.x), int(at.y), 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
        RECT sheet{};
        GetWindowRect(sheet_, &sheet);
        EXPECT_EQ(RunModal(IDCANCEL), IDCANCEL);
        ASSERT_TRUE(script_.closed);
        const RECT& d = script_.placed;
        const LONG width = d.right - d.left, height = d.bottom - d.top;
        RECT expected{};
        expected.left = (sheet.left + sheet.right - width) / 2;
        expected.top = (sheet.top + sheet.bottom - height) / 2;
        if (expected.left < 0) expected.left = 0;
        if (expected.top < 0) expected.top = 0;
        EXPECT_EQ(d.left, expected.left) << at.x;
        EXPECT_EQ(d.top, expected.top) << at.y;
    }
}

// The placement: centred over the owner, moved back inside the work area,
// the top left corner first when the dialog is larger than the area.
TEST(SubDialogPlacement, CentredOverTheOwnerWithinTheWorkArea) {
    const RECT screen{0, 0, 1024, 768};
    struct Case {
        RECT owner;
        SIZE dialog;
        POINT at;
    } cases[] = {
        {{100, 100, 500, 400}, {200, 100}, {200, 200}},   // inside
        {{-300, -200, 100, 100}, {200, 100}, {0, 0}},     // owner off the top left
        {{900, 700, 1200, 900}, {300, 200}, {724, 568}},  // owner off the bottom right
        {{0, 0, 100, 100}, {2000, 1000}, {0, 0}},         // larger than the screen
    };
    for (const Case& c : cases) {
        const POINT p = ui::CentredOver(c.owner, c.dialog, screen);
        EXPECT_EQ(p.x, c.at.x) << c.owner.left;
        EXPECT_EQ(p.y, c.at.y) << c.owner.top;
    }
}

TEST_F(SubDialogTest, UnknownPageAnswersZeroAndRestores) {
    ctx_->workArea->dialogAccepted = 1;
    core::PushSettingsHistory(ctx_);  // an outer entry, as a sheet's own
    core::SetSettingValue(ctx_, sid::dmColor, 2);
    EXPECT_EQ(ui::OpenSubDialog(ctx_, 0, 4242, callerPage_), 0);
    // The entry pushed for the unknown page came back with restore: the
    // settings as they were at the call.
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::dmColor), 2u);
    EXPECT_EQ(ctx_->activeDialogId, 1600u);
    EXPECT_EQ(g_changedCount, 0);
}

// ---- the sheet's pages -------------------------------------------------------------------

struct HostLog {
    int calls = 0;
    int refuseFrom = 1000;  // the host refuses this call and every later one
    std::vector<HPROPSHEETPAGE> taken;
};
HostLog* g_host = nullptr;

LONG_PTR CALLBACK FakeHost(HANDLE host, UINT function, LPARAM page, LPARAM) {
    if (host != HANDLE(0x1234) || function != 0 || !page) return 0;
    const int call = g_host->calls++;
    if (call >= g_host->refuseFrom) return 0;
    g_host->taken.push_back(reinterpret_cast<HPROPSHEETPAGE>(page));
    return 1;
}

TEST_F(EngineDialogTest, SheetPagesOfTheKindAreHandedToTheHost) {
    HostLog log;
    g_host = &log;
    ctx_->workArea->dialogAccepted = 1;
    // Document sheet: 1600 (mask 1) and 1601 (mask 3).
    EXPECT_EQ(ui::AddSheetPages(ctx_, ui::kDocumentSheet, FakeHost, HANDLE(0x1234)), 2);
    EXPECT_EQ(log.calls, 2);
    EXPECT_EQ(ctx_->workArea->dialogAccepted, 0u);
    // Device sheet: 1601 (mask 3) and 1700 (mask 2).
    EXPECT_EQ(ui::AddSheetPages(ctx_, ui::kDeviceSheet, FakeHost, HANDLE(0x1234)), 2);
    for (HPROPSHEETPAGE page : log.taken) DestroyPropertySheetPage(page);
    g_host = nullptr;
}

TEST_F(EngineDialogTest, RefusedPagesAreNotCounted) {
    HostLog log;
    log.refuseFrom = 1;
    g_host = &log;
    EXPECT_EQ(ui::AddSheetPages(ctx_, ui::kDocumentSheet, FakeHost, HANDLE(0x1234)), 1);
    EXPECT_EQ(log.calls, 2);
    for (HPROPSHEETPAGE page : log.taken) DestroyPropertySheetPage(page);
    g_host = nullptr;
}

// A real sheet of the two document pages: OK applies the page that was
// shown and leaves the accepted flag set.
int CALLBACK PressOkWhenShown(HWND sheet, UINT message, LPARAM) {
    if (message == PSCB_INITIALIZED) PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    return 0;
}

TEST_F(EngineDialogTest, SheetOkLeavesTheAcceptedFlag) {
    PROPSHEETPAGEW pages[2] = {};
    for (int i = 0; i < 2; ++i) {
        pages[i].dwSize = sizeof pages[i];
        pages[i].hInstance = TestLibrary();
        pages[i].pszTemplate = MAKEINTRESOURCEW(1600 + i);
        pages[i].pfnDlgProc = ui::PageDialogProc;
        pages[i].lParam = reinterpret_cast<LPARAM>(ctx_);
    }
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_USECALLBACK;
    header.pszCaption = L"Sheet";
    header.nPages = 2;
    header.ppsp = pages;
    header.pfnCallback = PressOkWhenShown;
    ctx_->workArea->dialogAccepted = 0;
    PropertySheetW(&header);
    EXPECT_EQ(ctx_->workArea->dialogAccepted, 1u);
    // The first page shown is the root page of the context.
    EXPECT_EQ(ui::EngineStateOf(ctx_)->rootDialogId, 1600);
}

// The device sheet's apply sends the lock events (resolution 60, files 59,
// then 62 without the default lock) only after the limitation dialog's OK
// marked the locks accepted, and while the printer's lock information is 0;
// the mark is cleared then. Other applies leave the locked files alone.
std::vector<uint32_t>& SentEvents() {
    static std::vector<uint32_t> events;
    return events;
}
int RecordEvent(core::PrinterContext*, uint32_t event, void*, void*) {
    SentEvents().push_back(event);
    return 0;
}

TEST_F(EngineDialogTest, DeviceApplySendsTheLockEventsOnlyForAcceptedLocks) {
    static core::FeatureModuleEntry row{0, nullptr, core::EmptyModuleAction, nullptr, RecordEvent};
    static core::FeatureModuleList list{&row, 1};
    ctx_->workArea->moduleList = &list;
    HWND dialog = OpenDevicePage();
    ASSERT_NE(dialog, nullptr);
    ui::EngineState* state = ui::EngineStateOf(ctx_);
    auto lockEvents = [] {
        std::vector<uint32_t> out;
        for (uint32_t e : SentEvents())
            if (e >= 59 && e <= 62) out.push_back(e);
        return out;
    };
    struct Case {
        const char* name;
        uint32_t pending, lockInfo;
        std::vector<uint32_t> events;
        uint32_t pendingAfter;
    } const cases[] = {
        {"no locks accepted", 0, 0, {}, 0},
        {"accepted", 1, 0, {60, 59, 62}, 0},
        {"the printer's lock information set", 1, 1, {}, 1},
    };
    for (const Case& c : cases) {
        SentEvents().clear();
        state->lockDataPending = c.pending;
        core::SetSettingValue(ctx_, sid::rdmLockInfoLockInfo, c.lockInfo);
        NMHDR header{dialog, 0, UINT(PSN_APPLY)};
        SendMessageW(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
        EXPECT_EQ(lockEvents(), c.events) << c.name;
        EXPECT_EQ(state->lockDataPending, c.pendingAfter) << c.name;
    }
    DestroyWindow(dialog);
    ctx_->workArea->moduleList = nullptr;
}

// The device sheet's apply decides the small-paper tray lock with the other
// lock steps: only while locks were accepted and the printer has no
// administrator lock information. With the trays free it goes off.
TEST_F(EngineDialogTest, DeviceApplyClearsTheSmallPaperTrayLockOfFreeTrays) {
    HWND dialog = OpenDevicePage();
    ASSERT_NE(dialog, nullptr);
    ui::EngineState* state = ui::EngineStateOf(ctx_);
    struct Case {
        const char* name;
        uint32_t pending, lockInfo, after;
    } const cases[] = {
        {"no locks accepted", 0, 0, 1},
        {"the printer's lock information set", 1, 1, 1},
        {"accepted", 1, 0, 0},
    };
    for (const Case& c : cases) {
        state->lockDataPending = c.pending;
        core::SetSettingValue(ctx_, sid::rdmLockInfoLockInfo, c.lockInfo);
        core::SetSettingValue(ctx_, sid::rdmLock000InfoBitTray, 0);
        core::SetSettingValue(ctx_, sid::rdmLockInfoLockSmallPaperTray, 1);
        NMHDR header{dialog, 0, UINT(PSN_APPLY)};
        SendMessageW(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
        EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmLockInfoLockSmallPaperTray), c.after) << c.name;
    }
    DestroyWindow(dialog);
}

// The overlay dialog of the sample resource library: its OK takes the file
// named in the file box only when the file exists and its name ends in the
// overlay pattern's extension (".rpo", in either case); otherwise the
// warning 10043 comes and the dialog stays. The stamp module, which checks
// the file, is the context's only row.
TEST_F(EngineDialogTest, OverlayOkTakesOnlyAnExistingOverlayFile) {
    HMODULE library = LoadLibraryW(L"Dalvexus.dll");
    ASSERT_NE(library, nullptr) << "Dalvexus.dll beside the test";
    static core::ControlDescriptor controls[] = {core::ControlDescriptor{0, 2586, core::kKindEdit}};
    static PageDescriptor page[] = {{1037, 0, 0, "OVERLAY", 1037, controls, 0, 1}};
    static core::PageTable pages{};
    pages.count = 1;
    pages.items = page;
    static core::FeatureModuleEntry row{0, nullptr, nullptr, ui::StampModuleMessage, nullptr};
    static core::FeatureModuleList list{&row, 1};
    core::PageTable* own = ctx_->pageTable;
    ctx_->pageTable = &pages;
    ctx_->workArea->moduleList = &list;
    ctx_->resourceModule = library;

    WCHAR folder[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    const std::wstring base = std::wstring(folder) + L"vdlx-overlay-test";
    const std::wstring files[] = {base + L".rpo", base + L".RPO", base + L".txt", base + L"rpo"};
    for (const std::wstring& f : files) {
        HANDLE h = CreateFileW(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
    static int boxes = 0;
    ui::MessageBoxProc previous = ui::SetMessageBoxProc([](HWND, const WCHAR*, const WCHAR*, UINT) {
        ++boxes;
        return IDOK;
    });
    struct Case {
        std::wstring name;
        bool taken;
    } const cases[] = {
        {base + L".rpo", true},  {base + L".RPO", true},   {base + L".txt", false},
        {base + L"rpo", false},  {base + L"-missing.rpo", false}, {L"", false},
    };
    for (const Case& c : cases) {
        ctx_->activeDialogId = 1037;
        HWND dialog = CreateDialogParamW(library, MAKEINTRESOURCEW(1037), nullptr, ui::EngineDialogProc,
                                         reinterpret_cast<LPARAM>(ctx_));
        ASSERT_NE(dialog, nullptr);
        PumpMessages();
        SetDlgItemTextW(dialog, 2586, c.name.c_str());
        boxes = 0;
        ctx_->workArea->dialogAccepted = 0;
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(ctx_->workArea->dialogAccepted, c.taken ? 1u : 0u) << std::string(c.name.begin(), c.name.end());
        EXPECT_EQ(boxes, c.taken ? 0 : 1) << std::string(c.name.begin(), c.name.end());
        if (IsWindow(dialog)) DestroyWindow(dialog);
    }
    ui::SetMessageBoxProc(previous);
    for (const std::wstring& f : files) DeleteFileW(f.c_str());
    ctx_->pageTable = own;
    ctx_->workArea->moduleList = nullptr;
    ctx_->resourceModule = TestLibrary();
}

// The limitation dialog of the sample resource library on the real window
// system, with the limitation-locks module as the context's only row: the
// all-kinds box ticked and cleared by clicks turns the lock bit over and
// back, with the N-up text following; Cancel in the confirmation of OK keeps
// the dialog open, OK in it lets the dialog close with the locks accepted.
TEST_F(EngineDialogTest, LimitationDialogTogglesTheAllKindsLockAndConfirmsItsOk) {
    HMODULE library = LoadLibraryW(L"Dalvexus.dll");
    ASSERT_NE(library, nullptr) << "Dalvexus.dll beside the test";
    static core::ControlDescriptor controls[] = {core::ControlDescriptor{0, 3150, core::kKindLabel},
                                                 core::ControlDescriptor{0, 3151, core::kKindCheck}};
    static PageDescriptor page[] = {{4031, 0, 0, "LIMITATION", 4031, controls, 0, 2}};
    static core::PageTable pages{};
    pages.count = 1;
    pages.items = page;
    static core::FeatureModuleEntry row{0, nullptr, ui::LimitationModuleAction, ui::LimitationModuleMessage,
                                        ui::LimitationModuleEvent};
    static core::FeatureModuleList list{&row, 1};
    // The box is bound to the lock bit, as the page table binds it by symbol.
    controls[1].symbol = 1898;
    controls[1].setting = core::FindContextSetting(ctx_, sid::rdmLock000InfoBitNupKindAll);
    ASSERT_NE(controls[1].setting, nullptr);
    core::PageTable* own = ctx_->pageTable;
    ctx_->pageTable = &pages;
    ctx_->workArea->moduleList = &list;
    ctx_->resourceModule = library;
    // The locked kind is stored value 2, which the bare context names by the
    // resource string of that number.
    core::SetSettingValue(ctx_, sid::wdmLock003Info, 2);
    core::SetSettingValue(ctx_, sid::rdmLock000InfoBitNupKindAll, 0);
    ctx_->activeDialogId = 4031;
    HWND dialog = CreateDialogParamW(library, MAKEINTRESOURCEW(4031), nullptr, ui::EngineDialogProc,
                                     reinterpret_cast<LPARAM>(ctx_));
    ASSERT_NE(dialog, nullptr);
    PumpMessages();
    auto nupText = [&] {
        WCHAR text[256] = {};
        GetDlgItemTextW(dialog, 3150, text, 256);
        return std::wstring(text);
    };
    const std::wstring single = nupText();
    EXPECT_FALSE(single.empty());
    SendDlgItemMessageW(dialog, 3151, BM_CLICK, 0, 0);
    PumpMessages();
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmLock000InfoBitNupKindAll), 1u);
    EXPECT_NE(nupText(), single);
    SendDlgItemMessageW(dialog, 3151, BM_CLICK, 0, 0);
    PumpMessages();
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmLock000InfoBitNupKindAll), 0u);
    EXPECT_EQ(nupText(), single);

    static std::vector<int> answers;
    static int asked = 0;
    answers = {IDCANCEL, IDOK};
    asked = 0;
    ui::MessageBoxProc previous = ui::SetMessageBoxProc([](HWND, const WCHAR*, const WCHAR*, UINT) {
        const int answer = answers[size_t(asked) % answers.size()];
        ++asked;
        return answer;
    });
    ui::EngineState* state = ui::EngineStateOf(ctx_);
    state->lockDataPending = 0;
    ctx_->workArea->dialogAccepted = 0;
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(state->lockDataPending, 0u);
    EXPECT_EQ(ctx_->workArea->dialogAccepted, 0u) << "Cancel: the dialog stays";
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(state->lockDataPending, 1u);
    EXPECT_EQ(ctx_->workArea->dialogAccepted, 1u) << "OK: the engine closes the dialog";
    ui::SetMessageBoxProc(previous);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    ctx_->workArea->moduleList = nullptr;
    ctx_->pageTable = own;
    ctx_->resourceModule = TestLibrary();
}

}  // namespace
