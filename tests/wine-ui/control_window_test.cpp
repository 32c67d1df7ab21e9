// The control subclass procedure and the number and scroll kinds on a real
// window system: a page dialog inside a stand-in sheet on a thread of its own
// (as a property sheet runs on the application's thread), controls
// subclassed with the engine's procedure, a bare context whose page table
// holds the page, and a test feature module that counts events and answers
// the mirrored-bar question. The auto-repeat of a repeat button is driven by
// real presses and releases of the display's pointer (xdotool).
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/context/modules.h"
#include "common/model/model_records.h"
#include "common/rules/evaluator.h"
#include "common/rulemods/free_size_module.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "tests/support/engine_context.h"
#include "tests/wine-ui/preferences_harness.h"
#include "tests/wine-ui/sample_library.h"
#include "tests/wine-ui/test_feature.h"
#include "ui64/engine/choice_kinds.h"
#include "ui64/engine/control_hints.h"
#include "ui64/engine/control_window.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/ui_start.h"
#include "ui64/engine/engine.h"
#include "ui64/engine/text_kinds.h"

namespace {

using core::ControlDescriptor;
using core::PageDescriptor;
namespace sid = core::sid;

constexpr uint16_t kPageId = 4343;
constexpr UINT kRunTask = WM_APP + 50;
constexpr uint16_t kValueSetting = sid::dmLogPixels;

// Events the test module saw, and whether it answers event 58 (mirrored).
struct ModuleLog {
    std::vector<uint32_t> events;
    bool mirrored = false;
};
ModuleLog g_log;

int LogEvent(core::PrinterContext*, uint32_t event, void* param, void*) {
    g_log.events.push_back(event);
    if (event == 58 && g_log.mirrored) static_cast<ui::ControlEventRecord*>(param)->first = 1;
    return 0;
}

int CountEvents(uint32_t event) {
    int n = 0;
    for (uint32_t e : g_log.events) n += e == event;
    return n;
}

LRESULT CALLBACK TaskHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunTask) {
        (*reinterpret_cast<std::function<void()>*>(lParam))();
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::wstring Text(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

class ControlWindowUi : public ::testing::Test {
protected:
    void SetUp() override {
        if (!wineui::HasDisplay(nullptr)) GTEST_SKIP() << "windows need a display (DISPLAY of an X server such as Xvfb)";
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
        InitCommonControlsEx(&classes);
        g_log = ModuleLog{};
        page_.pageId = kPageId;
        page_.controls = rows_;
        pages_.count = 1;
        pages_.items = &page_;
        ctx_ = enginetest::MakeEngineContext(&pages_);
        ASSERT_EQ(core::AllocEvalStack(ctx_), 0);
        module_ = core::FeatureModuleEntry{0, nullptr, nullptr, nullptr, LogEvent};
        modules_ = core::FeatureModuleList{&module_, 1};
        ctx_->workArea->moduleList = &modules_;
        ctx_->activeDialogId = kPageId;
        setting_ = core::FindSetting(ctx_->settingTable, kValueSetting);
        ASSERT_NE(setting_, nullptr);
        block_.minimum = 0;
        block_.maximum = 100;
        block_.first = 6;  // digits typed
        numeric_.type = core::kTypeNumeric;
        numeric_.optionData = &block_;

        ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        quitSeen_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        mayEnd_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, &ControlWindowUi::UiMain, this, 0, &threadId_);
        ASSERT_NE(thread_, nullptr);
        ASSERT_EQ(WaitForSingleObject(ready_, wineui::kStepTimeout), WAIT_OBJECT_0);
        ASSERT_NE(sheet_, nullptr);
        ASSERT_NE(page_.window, nullptr);
    }

    void TearDown() override {
        if (mayEnd_) SetEvent(mayEnd_);
        if (thread_) {
            if (WaitForSingleObject(thread_, 0) != WAIT_OBJECT_0) {
                PostMessageW(host_, WM_CLOSE, 0, 0);
                PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
                WaitForSingleObject(thread_, wineui::kCloseTimeout);
            }
            CloseHandle(thread_);
        }
        for (HANDLE event : {ready_, quitSeen_, mayEnd_})
            if (event) CloseHandle(event);
        if (ctx_) {
            ctx_->workArea->moduleList = nullptr;
            core::FreeEvalStack(ctx_);
            enginetest::FreeEngineContext(ctx_);
        }
    }

    static DWORD WINAPI UiMain(void* p) {
        auto* self = static_cast<ControlWindowUi*>(p);
        WNDCLASSW cls{};
        cls.lpfnWndProc = TaskHostProc;
        cls.hInstance = GetModuleHandleW(nullptr);
        cls.lpszClassName = L"VdlxControlWindowTaskHost";
        RegisterClassW(&cls);
        self->host_ = CreateWindowExW(0, cls.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        struct alignas(4) {
            DLGTEMPLATE dialog;
            WORD menu, windowClass, title;
        } dialogTemplate{};
        dialogTemplate.dialog.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
        dialogTemplate.dialog.cx = 320;
        dialogTemplate.dialog.cy = 200;
        self->sheet_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &dialogTemplate.dialog, nullptr,
                                                  &ControlWindowUi::SheetProc, 0);
        if (self->sheet_) {
            SetWindowPos(self->sheet_, HWND_TOP, 60, 60, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
            dialogTemplate.dialog.style = WS_CHILD | DS_CONTROL | WS_VISIBLE;
            self->page_.window = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &dialogTemplate.dialog,
                                                            self->sheet_, &ControlWindowUi::PageProc,
                                                            reinterpret_cast<LPARAM>(self->ctx_));
        }
        SetEvent(self->ready_);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            const bool start = msg.message == ui::kMsgAutoRepeat && msg.wParam != 0;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            if (start) InterlockedIncrement(&self->loopsLeft_);
        }
        // The thread's loop has seen WM_QUIT. Its windows go once the test
        // has let go of the pointer, so that no window dies captured.
        SetEvent(self->quitSeen_);
        WaitForSingleObject(self->mayEnd_, wineui::kCloseTimeout);
        if (self->sheet_ && IsWindow(self->sheet_)) DestroyWindow(self->sheet_);
        if (self->host_ && IsWindow(self->host_)) DestroyWindow(self->host_);
        return 0;
    }

    static inline std::atomic<int> sheetChanged_{0};
    static INT_PTR CALLBACK SheetProc(HWND sheet, UINT message, WPARAM, LPARAM) {
        if (message == PSM_CHANGED) {
            ++sheetChanged_;
            return TRUE;
        }
        if (message == WM_CLOSE) {
            DestroyWindow(sheet);
            return TRUE;
        }
        return message == WM_INITDIALOG;
    }
    static INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(page, DWLP_USER, lParam);
            return TRUE;
        }
        return FALSE;
    }

    // Runs fn on the page's thread and waits for it.
    void OnUi(std::function<void()> fn) {
        DWORD_PTR answer = 0;
        ASSERT_NE(SendMessageTimeoutW(host_, kRunTask, 0, reinterpret_cast<LPARAM>(&fn), SMTO_NORMAL,
                                      wineui::kStepTimeout, &answer),
                  0)
            << "the page's thread did not answer";
    }

    // A control row of the page with its window, subclassed with the
    // engine's procedure (rows are added before the page is used).
    ControlDescriptor* Add(const wchar_t* windowClass, DWORD style, uint16_t id, uint16_t kind, RECT place) {
        ControlDescriptor* control = &rows_[page_.controlCount++];
        *control = ControlDescriptor{};
        control->controlId = id;
        control->kind = kind;
        control->setting = setting_;
        OnUi([&] {
            HWND window = CreateWindowExW(0, windowClass, L"", WS_CHILD | WS_VISIBLE | style, int(place.left),
                                          int(place.top), int(place.right - place.left), int(place.bottom - place.top),
                                          page_.window, reinterpret_cast<HMENU>(UINT_PTR(id)),
                                          GetModuleHandleW(nullptr), nullptr);
            control->window = window;
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
            control->savedWindowProc = reinterpret_cast<void*>(
                SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ui::CtlWindowProc)));
        });
        return control;
    }
    HWND Window(const ControlDescriptor* control) const { return static_cast<HWND>(control->window); }

    void SetValue(int32_t value) {
        OnUi([&] { core::WriteSettingOptionValue(ctx_, setting_, core::SettingWord(uint32_t(value))); });
    }
    int32_t Value() {
        int32_t value = 0;
        OnUi([&] { value = int32_t(uint32_t(core::ReadSettingOptionValue(ctx_, setting_))); });
        return value;
    }
    LRESULT Send(const ControlDescriptor* control, UINT message, WPARAM wParam, LPARAM lParam) {
        DWORD_PTR answer = 0;
        EXPECT_NE(SendMessageTimeoutW(Window(control), message, wParam, lParam, SMTO_NORMAL, wineui::kStepTimeout,
                                      &answer),
                  0);
        return LRESULT(answer);
    }
    int LoopsLeft() const { return int(InterlockedCompareExchange(const_cast<LONG*>(&loopsLeft_), 0, 0)); }

    // The page thread's processor time so far (user and kernel), in ms.
    int64_t ThreadCpuMs() const {
        FILETIME created, exited, kernel, user;
        if (!GetThreadTimes(thread_, &created, &exited, &kernel, &user)) return 0;
        auto ms = [](FILETIME t) { return ((int64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000; };
        return ms(kernel) + ms(user);
    }

    core::PrinterContext* ctx_ = nullptr;
    core::PageTable pages_{};
    PageDescriptor page_{};
    ControlDescriptor rows_[8]{};
    core::FeatureModuleEntry module_{};
    core::FeatureModuleList modules_{};
    core::SettingDescriptor* setting_ = nullptr;
    core::NumericValueBlock block_{};
    core::FeatureNode numeric_{};
    HANDLE ready_ = nullptr;
    HANDLE quitSeen_ = nullptr;  // the thread's own loop has seen WM_QUIT
    HANDLE mayEnd_ = nullptr;    // the thread may destroy its windows and end
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HWND host_ = nullptr;
    HWND sheet_ = nullptr;
    LONG loopsLeft_ = 0;  // auto-repeat loops that have returned
};

// ---- numeric edit: characters, arrow keys ------------------------------------------------

TEST_F(ControlWindowUi, NumericEditFiltersCharactersByLanguageAndSign) {
    ControlDescriptor* edit = Add(L"EDIT", ES_AUTOHSCROLL, 3001, ui::kKindNumber, RECT{10, 10, 110, 30});
    struct Case {
        uint16_t setting;
        int language;  // rdmLanguageID: 2 uses a decimal comma, 1 a full stop
        wchar_t typed;
        bool taken;
    };
    const Case cases[] = {
        {kValueSetting, 1, L'7', true},  {kValueSetting, 1, L'.', true},  {kValueSetting, 1, L',', false},
        {kValueSetting, 2, L',', true},  {kValueSetting, 2, L'.', false}, {kValueSetting, 1, L'-', false},
        {sid::rdmAjstPosVer, 1, L'-', true}, {sid::rdmAjstPosHor, 1, L'-', true},
        {sid::rdmCutPosAdjst, 1, L'-', true}, {kValueSetting, 1, L'a', false}, {kValueSetting, 1, L' ', false},
        // Only the low byte counts: U+0137 is '7' there.
        {kValueSetting, 1, wchar_t(0x0137), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << c.setting << " language " << c.language << " char "
                                        << int(c.typed));
        edit->setting = core::FindSetting(ctx_->settingTable, c.setting);
        ASSERT_NE(edit->setting, nullptr);
        OnUi([&] { core::SetSettingValue(ctx_, sid::rdmLanguageID, core::SettingWord(uint32_t(c.language))); });
        OnUi([&] { SetWindowTextW(Window(edit), L""); });
        Send(edit, WM_CHAR, c.typed, 1);
        EXPECT_EQ(!Text(Window(edit)).empty(), c.taken);
    }
}

TEST_F(ControlWindowUi, ArrowKeysStepANumericEditWithinItsRange) {
    ControlDescriptor* edit = Add(L"EDIT", ES_AUTOHSCROLL, 3002, ui::kKindNumber, RECT{10, 10, 110, 30});
    edit->ruleNode = &numeric_;
    SetValue(100);
    EXPECT_EQ(Send(edit, WM_KEYDOWN, VK_UP, 1), 0);
    EXPECT_EQ(Value(), 100);  // at the maximum nothing moves
    EXPECT_EQ(CountEvents(core::kEventNumberArrowDots), 0);
    SetValue(99);
    Send(edit, WM_KEYDOWN, VK_UP, 1);
    EXPECT_EQ(Value(), 100);
    EXPECT_EQ(CountEvents(core::kEventNumberArrowDots), 1);
    Send(edit, WM_KEYDOWN, VK_DOWN, 1);
    Send(edit, WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(Value(), 98);
    SetValue(0);
    Send(edit, WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(Value(), 0);
    EXPECT_EQ(CountEvents(core::kEventNumberArrowDots), 3);
    // A control that asks for no arrow steps leaves the key to the edit.
    edit->flags |= ui::kCtlFlagNoArrowSteps;
    SetValue(50);
    Send(edit, WM_KEYDOWN, VK_UP, 1);
    EXPECT_EQ(Value(), 50);
}

// A length edit steps the length it shows by one unit of its last digit
// and holds the dots that length typed would give: ten steps from 0 are 0.1
// to 1.0 mm (the largest even count of 1200-dpi dots within each length) or
// 0.01 to 0.10 in (12 dots each). The last step is the last shown length
// whose dots lie within the maximum (1.0 mm within 47 dots, 0.10 in within
// 130); a length between two shown ones steps from the one it shows.
TEST_F(ControlWindowUi, LengthEditStepsTheShownLengthAndHoldsItsDots) {
    ControlDescriptor* edit = Add(L"EDIT", ES_AUTOHSCROLL, 3003, ui::kKindNumber, RECT{10, 10, 110, 30});
    edit->ruleNode = &numeric_;
    edit->flags |= ui::kCtlFlagLength;
    struct Case {
        const char* unit;
        uint32_t displayUnit;
        int32_t maximum;
        std::vector<int32_t> steps;  // the dots after each of ten Up presses from 0
        int32_t between, afterUp;    // a value between two shown lengths and its step up
    } const cases[] = {
        {"mm", 0, 47, {4, 8, 14, 18, 22, 28, 32, 36, 42, 46}, 40, 46},
        {"in", 1, 130, {12, 24, 36, 48, 60, 72, 84, 96, 108, 120}, 100, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        OnUi([&] { core::SetSettingValue(ctx_, sid::rdmDspUnit, core::SettingWord(c.displayUnit)); });
        block_.maximum = c.maximum;
        SetValue(0);
        std::vector<int32_t> steps;
        for (int i = 0; i < 10; ++i) {
            Send(edit, WM_KEYDOWN, VK_UP, 1);
            steps.push_back(Value());
        }
        EXPECT_EQ(steps, c.steps);
        const int events = CountEvents(core::kEventNumberArrowDots);
        Send(edit, WM_KEYDOWN, VK_UP, 1);
        EXPECT_EQ(Value(), c.steps.back()) << "the last shown length within the maximum";
        EXPECT_EQ(CountEvents(core::kEventNumberArrowDots), events);
        Send(edit, WM_KEYDOWN, VK_DOWN, 1);
        EXPECT_EQ(Value(), c.steps[8]);
        SetValue(c.between);
        Send(edit, WM_KEYDOWN, VK_UP, 1);
        EXPECT_EQ(Value(), c.afterUp);
    }
}

// ---- numeric edit: refresh, typed changes, losing the focus ------------------------------

TEST_F(ControlWindowUi, NumericRefreshShowsTheValueWithTheScaleAndTheLanguagesSeparator) {
    ControlDescriptor* edit = Add(L"EDIT", ES_AUTOHSCROLL, 3010, ui::kKindNumber, RECT{10, 10, 110, 30});
    edit->ruleNode = &numeric_;
    block_.fifth = 10;  // one decimal
    block_.maximum = 1000;
    SetValue(125);
    OnUi([&] { ui::CtlNumberRefresh(ctx_, &page_, edit); });
    EXPECT_EQ(Text(Window(edit)), L"12.5");
    EXPECT_EQ(CountEvents(core::kEventNumberToShow), 1);
    // Text that already says the value is kept once the value's change has
    // been shown (no change mark).
    OnUi([&] {
        setting_->flags &= ~core::kFlagChangeMark;
        SetWindowTextW(Window(edit), L"12.50");
        ui::CtlNumberRefresh(ctx_, &page_, edit);
    });
    EXPECT_EQ(Text(Window(edit)), L"12.50");
    // A new value is shown; a decimal-comma language shows a comma.
    OnUi([&] { core::SetSettingValue(ctx_, sid::rdmLanguageID, 3); });
    SetValue(7);
    OnUi([&] { ui::CtlNumberRefresh(ctx_, &page_, edit); });
    EXPECT_EQ(Text(Window(edit)), L"0,7");
}

TEST_F(ControlWindowUi, TypedNumbersAreWrittenWithoutRulesAndAnOutOfRangeLengthIsBackedOut) {
    ControlDescriptor* edit = Add(L"EDIT", ES_AUTOHSCROLL, 3011, ui::kKindNumber, RECT{10, 10, 110, 30});
    edit->ruleNode = &numeric_;
    block_.fifth = 10;
    block_.maximum = 1000;
    SetValue(10);
    const WPARAM changed = MAKEWPARAM(3011, EN_CHANGE);
    const LPARAM from = reinterpret_cast<LPARAM>(Window(edit));
    LRESULT taken = 0;
    OnUi([&] {
        SetWindowTextW(Window(edit), L"7.5");
        taken = ui::CtlNumericCommand(ctx_, &page_, edit, changed, from);
    });
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(Value(), 75);
    EXPECT_EQ(CountEvents(core::kEventNumberTyped), 1);
    // The same value again changes nothing.
    OnUi([&] { taken = ui::CtlNumericCommand(ctx_, &page_, edit, changed, from); });
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(CountEvents(core::kEventNumberTyped), 1);
    // A hidden control takes nothing.
    edit->state = 1;
    OnUi([&] {
        SetWindowTextW(Window(edit), L"9");
        taken = ui::CtlNumericCommand(ctx_, &page_, edit, changed, from);
    });
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(Value(), 75);
    edit->state = 0;

    // A length that may not be negative: the minus typed last is removed by
    // a backspace and the setting keeps its value.
    edit->flags |= ui::kCtlFlagLength;
    OnUi([&] {
        SetWindowTextW(Window(edit), L"-5");
        SendMessageW(Window(edit), EM_SETSEL, 2, 2);
        taken = ui::CtlNumericCommand(ctx_, &page_, edit, changed, from);
    });
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(Text(Window(edit)), L"-");
    EXPECT_EQ(Value(), 75);
}

TEST_F(ControlWindowUi, LosingTheFocusWritesTheTypedNumberOnce) {
    ControlDescriptor* edit = Add(L"EDIT", ES_AUTOHSCROLL, 3012, ui::kKindNumber, RECT{10, 10, 110, 30});
    edit->ruleNode = &numeric_;
    block_.fifth = 10;
    block_.maximum = 1000;
    SetValue(10);
    OnUi([&] {
        SetWindowTextW(Window(edit), L"3.2");
        ui::CtlNumberMessage(ctx_, &page_, edit, WM_KILLFOCUS, 0, 0);
    });
    EXPECT_EQ(Value(), 32);
    EXPECT_EQ(CountEvents(core::kEventNumberToShowAgain), 1);
    // Without a module's answer the typed value is not announced.
    EXPECT_EQ(CountEvents(core::kEventNumberDots), 0);
    // Other messages are left alone.
    OnUi([&] {
        SetWindowTextW(Window(edit), L"4");
        ui::CtlNumberMessage(ctx_, &page_, edit, WM_SETFOCUS, 0, 0);
    });
    EXPECT_EQ(Value(), 32);
}

// A number typed beyond the feature's range (Scale (%) typed as 10075) is
// brought to the nearer bound when the edit loses the focus, and the edit
// then shows the value the settings keep.
TEST_F(ControlWindowUi, ANumberBeyondItsRangeShowsTheBoundAfterTheFocusGoes) {
    ControlDescriptor* edit = Add(L"EDIT", ES_AUTOHSCROLL, 3014, ui::kKindNumber, RECT{10, 10, 110, 30});
    edit->ruleNode = &numeric_;
    block_.fifth = 0;
    block_.minimum = 25;
    block_.maximum = 400;
    SetValue(100);
    struct Case {
        const wchar_t* typed;
        int32_t kept;
        const wchar_t* shown;
    } cases[] = {{L"10075", 400, L"400"}, {L"5", 25, L"25"}, {L"250", 250, L"250"}};
    for (const Case& c : cases) {
        OnUi([&] {
            SetWindowTextW(Window(edit), c.typed);
            ui::CtlNumberMessage(ctx_, &page_, edit, WM_KILLFOCUS, 0, 0);
            ui::CtlNumberRefresh(ctx_, &page_, edit);
        });
        EXPECT_EQ(Value(), c.kept) << std::wstring(c.typed);
        EXPECT_EQ(Text(Window(edit)), c.shown);
    }
}

// ---- text edit: typed bytes and pasting ------------------------------------------------------

TEST_F(ControlWindowUi, TextEditStopsAtTheSettingsSizeAndTakesLettersAndDigitsOnly) {
    ControlDescriptor* edit = Add(L"EDIT", ES_AUTOHSCROLL, 3004, ui::kKindEdit, RECT{10, 40, 210, 60});
    core::StringValueBlock text{};
    text.kinds = 2;  // letters and digits only
    core::FeatureNode node{};
    node.type = core::kTypeString;
    node.optionData = &text;
    edit->ruleNode = &node;
    // A text setting of ten bytes: nine characters and the terminator.
    core::SettingDescriptor tenBytes = *setting_;
    tenBytes.typeWord = (tenBytes.typeWord & ~0xFFFFu) | 10u;
    edit->setting = &tenBytes;
    OnUi([&] { SetWindowTextW(Window(edit), L"12345678"); SendMessageW(Window(edit), EM_SETSEL, 8, 8); });
    Send(edit, WM_CHAR, L'-', 1);
    EXPECT_EQ(Text(Window(edit)), L"12345678");  // not a letter or digit
    Send(edit, WM_CHAR, L'9', 1);
    EXPECT_EQ(Text(Window(edit)), L"123456789");
    Send(edit, WM_CHAR, L'x', 1);
    EXPECT_EQ(Text(Window(edit)), L"123456789");  // full
    Send(edit, WM_CHAR, 8, 1);
    EXPECT_EQ(Text(Window(edit)), L"12345678");  // backspace always passes
    // A selected range is replaced, so its bytes do not count.
    OnUi([&] { SetWindowTextW(Window(edit), L"123456789"); SendMessageW(Window(edit), EM_SETSEL, 0, 1); });
    Send(edit, WM_CHAR, L'z', 1);
    EXPECT_EQ(Text(Window(edit)), L"z23456789");
    // Without the letters-only flag other characters pass.
    text.kinds = 0;
    OnUi([&] { SetWindowTextW(Window(edit), L"ab"); SendMessageW(Window(edit), EM_SETSEL, 2, 2); });
    Send(edit, WM_CHAR, L'-', 1);
    EXPECT_EQ(Text(Window(edit)), L"ab-");
    edit->setting = setting_;
}

// The job password typed key by key to its full length and beyond, with the
// engine taking every change (EN_CHANGE) and refreshing the edit as the page
// does: the edit keeps what was typed in order, its caret stays at the end,
// and the setting holds all eight characters.
TEST_F(ControlWindowUi, ATextEditTypedToItsFullLengthKeepsItsTextAndCaret) {
    ControlDescriptor* edit = Add(L"EDIT", ES_AUTOHSCROLL | ES_PASSWORD, 3013, ui::kKindPassword,
                                  RECT{10, 40, 210, 60});
    core::StringValueBlock text{};
    text.length = 8;
    text.kinds = 2;  // letters and digits
    text.display = 0x100;
    core::FeatureNode node{};
    node.type = core::kTypeString;
    node.optionData = &text;
    edit->ruleNode = &node;
    core::SettingDescriptor* password = core::FindSetting(ctx_->settingTable, sid::rdmJOBPassword);
    ASSERT_NE(password, nullptr);
    ASSERT_EQ(core::SettingSizeOf(password->typeWord), 9u);
    edit->setting = password;
    OnUi([&] {
        core::SetSettingText(ctx_, password, L"");
        ui::CtlEditInit(ctx_, &page_, edit);
        SetWindowTextW(Window(edit), L"");
        SetFocus(Window(edit));
    });
    const WPARAM changed = MAKEWPARAM(3013, EN_CHANGE);
    for (const wchar_t* key = L"ab123456789"; *key; ++key) {
        Send(edit, WM_CHAR, *key, 1);
        OnUi([&] {
            ui::CtlEditCommand(ctx_, &page_, edit, changed, reinterpret_cast<LPARAM>(Window(edit)));
            ui::CtlEditRefresh(ctx_, &page_, edit);
        });
    }
    EXPECT_EQ(Text(Window(edit)), L"ab123456");
    DWORD start = 0, end = 0;
    OnUi([&] { SendMessageW(Window(edit), EM_GETSEL, WPARAM(&start), LPARAM(&end)); });
    EXPECT_EQ(start, 8u);
    EXPECT_EQ(end, 8u);
    WCHAR stored[16] = {};
    OnUi([&] { core::GetSettingText(ctx_, password, stored); });
    EXPECT_EQ(std::wstring(stored), L"ab123456");
    edit->setting = setting_;
}

TEST_F(ControlWindowUi, PasteIntoAFullTextFieldIsRefusedUnlessItReplacesASelection) {
    ControlDescriptor* edit = Add(L"EDIT", ES_AUTOHSCROLL, 3005, ui::kKindEdit, RECT{10, 40, 210, 60});
    core::StringValueBlock text{};
    core::FeatureNode node{};
    node.type = core::kTypeString;
    node.optionData = &text;
    edit->ruleNode = &node;
    core::SettingDescriptor tenBytes = *setting_;
    tenBytes.typeWord = (tenBytes.typeWord & ~0xFFFFu) | 10u;
    edit->setting = &tenBytes;
    bool clipboard = false;
    OnUi([&] {
        if (!OpenClipboard(page_.window)) return;
        EmptyClipboard();
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 3 * sizeof(wchar_t));
        if (memory) {
            std::memcpy(GlobalLock(memory), L"AB", 3 * sizeof(wchar_t));
            GlobalUnlock(memory);
            clipboard = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        }
        CloseClipboard();
    });
    if (!clipboard) GTEST_SKIP() << "the display's clipboard cannot be set";
    OnUi([&] { SetWindowTextW(Window(edit), L"123456789"); SendMessageW(Window(edit), EM_SETSEL, 9, 9); });
    Send(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(Window(edit)), L"123456789");
    OnUi([&] { SendMessageW(Window(edit), EM_SETSEL, 0, 2); });
    Send(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(Window(edit)), L"AB3456789");
    // Room left: the paste goes to the edit.
    OnUi([&] { SetWindowTextW(Window(edit), L"1"); SendMessageW(Window(edit), EM_SETSEL, 1, 1); });
    Send(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(Window(edit)), L"1AB");
    edit->setting = setting_;
}

// ---- spinners and scroll bars ------------------------------------------------------------------

TEST_F(ControlWindowUi, SpinnerStepsWritesAndTellsTheSheet) {
    ControlDescriptor* spin = Add(L"SCROLLBAR", SBS_VERT, 3006, 23, RECT{120, 10, 136, 40});
    spin->ruleNode = &numeric_;
    block_.minimum = 10;
    block_.maximum = 20;
    SetValue(19);
    OnUi([&] { ui::CtlSpinInit(ctx_, &page_, spin); });
    EXPECT_EQ(SendMessageW(Window(spin), SBM_GETPOS, 0, 0), 19);
    const int changed = sheetChanged_;
    const LPARAM from = reinterpret_cast<LPARAM>(Window(spin));
    LRESULT handled = 0;
    OnUi([&] { handled = ui::CtlSpinMessage(ctx_, &page_, spin, WM_VSCROLL, SB_LINEUP, from); });
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(Value(), 20);
    OnUi([&] { ui::CtlSpinMessage(ctx_, &page_, spin, WM_VSCROLL, SB_LINEUP, from); });
    EXPECT_EQ(Value(), 20);  // clamped
    OnUi([&] { ui::CtlSpinMessage(ctx_, &page_, spin, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 12), from); });
    EXPECT_EQ(Value(), 12);
    EXPECT_EQ(sheetChanged_ - changed, 3);
    // A rule-disabled spinner takes nothing.
    spin->state = 4;
    OnUi([&] { handled = ui::CtlSpinMessage(ctx_, &page_, spin, WM_VSCROLL, SB_LINEUP, from); });
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(Value(), 12);
}

TEST_F(ControlWindowUi, LengthSpinnerMovesInDisplayUnitsWhileTheSettingHoldsDots) {
    ControlDescriptor* spin = Add(L"SCROLLBAR", SBS_VERT, 3007, 23, RECT{120, 10, 136, 40});
    spin->flags |= ui::kCtlFlagLength;
    const int32_t unit = core::SetLengthFromUserUnit(ctx_, 0, 1);
    const int32_t dots = core::SetLengthFromUserUnit(ctx_, 0, 50);
    SetValue(dots);
    OnUi([&] {
        SendMessageW(Window(spin), SBM_SETRANGE, 0, 1000);
        ui::CtlSpinRefresh(ctx_, &page_, spin);
    });
    EXPECT_EQ(SendMessageW(Window(spin), SBM_GETPOS, 0, 0), 50);
    OnUi([&] {
        ui::CtlSpinMessage(ctx_, &page_, spin, WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(Window(spin)));
    });
    EXPECT_EQ(Value(), core::SetLengthFromUserUnit(ctx_, 0, 51));
    EXPECT_GT(Value() - dots, unit / 2);
    EXPECT_EQ(CountEvents(core::kEventSpinMoved), 1);
}

TEST_F(ControlWindowUi, ScrollBarStepsAndAMirroredBarShowsAndWritesMaximumLessTheValue) {
    ControlDescriptor* bar = Add(L"SCROLLBAR", SBS_HORZ, 3008, ui::kKindOwnerScroll, RECT{10, 70, 210, 86});
    bar->ruleNode = &numeric_;
    block_.minimum = 0;
    block_.maximum = 100;
    const LPARAM from = reinterpret_cast<LPARAM>(Window(bar));
    SetValue(30);
    OnUi([&] {
        ui::CtlScrollInit(ctx_, &page_, bar);
        ui::CtlScrollRefreshReversible(ctx_, &page_, bar);
    });
    EXPECT_EQ(SendMessageW(Window(bar), SBM_GETPOS, 0, 0), 30);
    // SB_LEFT and SB_RIGHT move by one, not to the ends.
    OnUi([&] { ui::CtlScrollMessage(ctx_, &page_, bar, WM_HSCROLL, SB_RIGHT, from); });
    EXPECT_EQ(Value(), 31);
    OnUi([&] { ui::CtlScrollMessage(ctx_, &page_, bar, WM_HSCROLL, SB_LEFT, from); });
    OnUi([&] { ui::CtlScrollMessage(ctx_, &page_, bar, WM_HSCROLL, SB_LEFT, from); });
    EXPECT_EQ(Value(), 29);

    g_log.mirrored = true;
    SetValue(30);
    OnUi([&] { ui::CtlScrollRefreshReversible(ctx_, &page_, bar); });
    EXPECT_EQ(SendMessageW(Window(bar), SBM_GETPOS, 0, 0), 70);
    OnUi([&] { ui::CtlScrollMessage(ctx_, &page_, bar, WM_HSCROLL, SB_LINERIGHT, from); });
    EXPECT_EQ(Value(), 100 - 71);
    OnUi([&] { ui::CtlScrollMessage(ctx_, &page_, bar, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 90), from); });
    EXPECT_EQ(Value(), 10);
}

// The ends of an owner-painted bar: an arrow that cannot move the value
// further answers HTERROR (no press reaches it); a press on a live arrow lays
// a pressed face over that arrow for the press, a press on the track none.
TEST_F(ControlWindowUi, OwnerScrollBarDeadArrowsAndPressFace) {
    ControlDescriptor* bar = Add(L"SCROLLBAR", SBS_HORZ, 3013, ui::kKindOwnerScroll, RECT{10, 70, 210, 90});
    bar->ruleNode = &numeric_;
    block_.minimum = 0;
    block_.maximum = 100;
    RECT screen{};
    OnUi([&] {
        ui::CtlScrollInit(ctx_, &page_, bar);
        GetWindowRect(Window(bar), &screen);
    });
    const int arrow = ui::GetScrollArrowSize();
    const LPARAM onLeft = MAKELPARAM(screen.left + 2, screen.top + 5);
    const LPARAM onRight = MAKELPARAM(screen.right - 2, screen.top + 5);
    const LPARAM onTrack = MAKELPARAM((screen.left + screen.right) / 2, screen.top + 5);
    SetValue(0);
    EXPECT_EQ(Send(bar, WM_NCHITTEST, 0, onLeft), HTERROR);
    EXPECT_NE(Send(bar, WM_NCHITTEST, 0, onRight), HTERROR);
    EXPECT_NE(Send(bar, WM_NCHITTEST, 0, onTrack), HTERROR);
    SetValue(100);
    EXPECT_NE(Send(bar, WM_NCHITTEST, 0, onLeft), HTERROR);
    EXPECT_EQ(Send(bar, WM_NCHITTEST, 0, onRight), HTERROR);
    // Mirrored, the value 100 shows at the left end.
    g_log.mirrored = true;
    EXPECT_EQ(Send(bar, WM_NCHITTEST, 0, onLeft), HTERROR);
    EXPECT_NE(Send(bar, WM_NCHITTEST, 0, onRight), HTERROR);
    g_log.mirrored = false;

    // The press face, in a holder record whose window starts empty.
    PageDescriptor holder = page_;
    holder.window = nullptr;
    RECT face{};
    OnUi([&] {
        ui::CtlScrollMessage(ctx_, &holder, bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200 - 3, 5));
        if (holder.window) GetWindowRect(holder.window, &face);
    });
    ASSERT_NE(holder.window, nullptr);
    EXPECT_EQ(face.left, screen.right - arrow);
    EXPECT_EQ(face.right, screen.right);
    EXPECT_EQ(face.top, screen.top);
    EXPECT_EQ(face.bottom, screen.bottom);
    OnUi([&] { DestroyWindow(holder.window); });
    holder.window = nullptr;
    OnUi([&] { ui::CtlScrollMessage(ctx_, &holder, bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 5)); });
    EXPECT_EQ(holder.window, nullptr);
    // The page itself (its window set) is never taken for a holder.
    HWND pageWindow = page_.window;
    OnUi([&] { ui::CtlScrollMessage(ctx_, &page_, bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 5)); });
    EXPECT_EQ(page_.window, pageWindow);
}

// A press on an owner-painted bar ends what a shown hint of the bar described:
// the hint goes before the bar tracks the press (the pointer's move onto the
// bar keeps it, as it is the bar's own hint at the bar's own spot).
TEST_F(ControlWindowUi, APressOnAnOwnerScrollBarHidesItsShownHint) {
    ControlDescriptor* bar = Add(L"SCROLLBAR", SBS_HORZ, 3014, ui::kKindOwnerScroll, RECT{10, 70, 210, 90});
    bar->ruleNode = &numeric_;
    SetValue(50);
    RECT screen{};
    HWND popup = nullptr;
    OnUi([&] {
        ui::CtlScrollInit(ctx_, &page_, bar);
        GetWindowRect(Window(bar), &screen);
        // The hint as the dialog's timer shows it: anchored 4 pixels below
        // the bar's left edge (key: that x in the page's coordinates).
        POINT anchor{screen.left, screen.bottom + 4};
        ScreenToClient(page_.window, &anchor);
        ui::EngineState* w = ui::EngineStateOf(ctx_);
        popup = CreateWindowExW(0, L"STATIC", L"hint", WS_POPUP | WS_BORDER, screen.left, screen.bottom + 40, 40, 16,
                                page_.window, nullptr, GetModuleHandleW(nullptr), nullptr);
        w->hintWindow = popup;
        w->hintControlId = 3014;
        w->hintKey = ui::HintCoordinateKey(3014, anchor.x, anchor.y);
        w->hintTimer = 0;
        w->hintOwner = Window(bar);
        ShowWindow(popup, SW_SHOWNOACTIVATE);
    });
    ASSERT_NE(popup, nullptr);
    // Onto the track, left of the thumb; the move alone keeps the hint.
    const POINT at{screen.left + ui::GetScrollArrowSize() + 10, (screen.top + screen.bottom) / 2};
    std::string error;
    ASSERT_TRUE(wineui::RunUnixCommand(wineui::PointerMoveCommand(at.x, at.y), wineui::kStepTimeout, &error)) << error;
    bool shown = false;
    OnUi([&] { shown = IsWindow(popup) && IsWindowVisible(popup); });
    ASSERT_TRUE(shown) << "the move onto the bar closed its own hint";
    ASSERT_TRUE(wineui::RunUnixCommand("xdotool click 1", wineui::kStepTimeout, &error)) << error;
    EXPECT_TRUE(wineui::WaitFor(
        [&] {
            bool gone = false;
            OnUi([&] { gone = !IsWindow(popup) || !IsWindowVisible(popup); });
            return gone;
        },
        wineui::kStepTimeout))
        << "the hint stayed through the press";
    OnUi([&] { EXPECT_EQ(ui::EngineStateOf(ctx_)->hintWindow, nullptr); });
    ASSERT_TRUE(wineui::RunUnixCommand("xdotool mousemove 1 1", wineui::kStepTimeout, &error)) << error;
}

// The owner-painted bar drawn into a bitmap: the thumb where the position
// puts it, a minus in the left arrow and a plus in the right, swapped when
// mirrored.
TEST_F(ControlWindowUi, OwnerScrollBarDrawsItsThumbAndSigns) {
    ControlDescriptor* bar = Add(L"SCROLLBAR", SBS_HORZ, 3009, ui::kKindOwnerScroll, RECT{10, 70, 210, 90});
    OnUi([&] {
        SendMessageW(Window(bar), SBM_SETRANGE, 0, 100);
        SendMessageW(Window(bar), SBM_SETPOS, 50, FALSE);
    });
    const int arrow = ui::GetScrollArrowSize();
    ASSERT_GT(arrow, 8);
    struct Pixels {
        COLORREF thumbCentre, trackLeft, leftBarCentre, leftAboveCentre, rightAboveCentre;
    };
    auto draw = [&](bool mirrored) {
        Pixels px{};
        OnUi([&] {
            HDC screen = GetDC(nullptr);
            HDC dc = CreateCompatibleDC(screen);
            HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 20);
            HGDIOBJ old = SelectObject(dc, bitmap);
            if (mirrored) ui::DrawOwnerScrollBarMirrored(ctx_, bar, dc);
            else ui::DrawOwnerScrollBar(ctx_, bar, dc);
            ui::OwnerScrollGeometry g{};
            ui::OwnerScrollLayout(RECT{0, 0, 200, 20}, arrow, 50, 0, 100, &g);
            px.thumbCentre = GetPixel(dc, (g.thumb.left + g.thumb.right) / 2 - 5, 2);
            px.trackLeft = GetPixel(dc, g.track.left + 2, 10);
            const int leftMid = int(g.left.left + 3 + (g.left.right - 4 - g.left.left - 3) / 2);
            const int rightMid = int(g.right.left + 3 + (g.right.right - 4 - g.right.left - 3) / 2);
            px.leftBarCentre = GetPixel(dc, leftMid, 10);
            px.leftAboveCentre = GetPixel(dc, leftMid, 6);
            px.rightAboveCentre = GetPixel(dc, rightMid, 6);
            SelectObject(dc, old);
            DeleteObject(bitmap);
            DeleteDC(dc);
            ReleaseDC(nullptr, screen);
        });
        return px;
    };
    const COLORREF ink = GetSysColor(COLOR_MENUTEXT), face = GetSysColor(COLOR_BTNFACE),
                   track = GetSysColor(COLOR_SCROLLBAR);
    ASSERT_NE(ink, face);
    const Pixels plain = draw(false);
    EXPECT_EQ(plain.thumbCentre, face);
    EXPECT_EQ(plain.trackLeft, track);
    EXPECT_EQ(plain.leftBarCentre, ink);
    EXPECT_EQ(plain.leftAboveCentre, face);  // minus on the left
    EXPECT_EQ(plain.rightAboveCentre, ink);  // plus on the right
    const Pixels mirrored = draw(true);
    EXPECT_EQ(mirrored.leftAboveCentre, ink);
    EXPECT_EQ(mirrored.rightAboveCentre, face);
}

// ---- the printer picture: trays chosen by a click ------------------------------------------

// A printer picture (2067) beside the paper-source box (2007, trays 2-5) and
// the output box (2066). The tray areas are the picture's hot-spot tables:
// the paper source 4 at (135, 55)-(155, 70), the outside output tray 13922 at
// (134, 19)-(153, 37) while its option is installed.
class PrinterPictureUi : public ControlWindowUi {
protected:
    void SetUp() override {
        ControlWindowUi::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        source_ = core::FindSetting(ctx_->settingTable, sid::dmDefaultSource);
        ASSERT_NE(source_, nullptr);
        picture_ = Add(L"STATIC", SS_LEFT, core::cid::kPrinterPicture, core::kKindPicture, RECT{0, 0, 180, 120});
        picture_->setting = nullptr;
        input_ = AddBox(core::cid::kPresetChoiceSourceTray, RECT{190, 0, 290, 100}, {2, 3, 4, 5}, source_);
        output_ = AddBox(core::cid::kBasicChoiceOutput, RECT{190, 40, 290, 140}, {1, 13922},
                         core::FindSetting(ctx_->settingTable, sid::rdmOutputTrayID));
        OnUi([&] { core::SetSettingOptionValue(ctx_, sid::rdmOutputOptionTypeOutside, core::SettingWord(1u)); });
        sheetChanged_ = 0;
    }
    ControlDescriptor* AddBox(uint16_t id, RECT place, std::initializer_list<int> values,
                              core::SettingDescriptor* setting) {
        ControlDescriptor* box = Add(L"COMBOBOX", CBS_DROPDOWNLIST, id, core::kKindCombo, place);
        box->setting = setting;
        OnUi([&] {
            for (int v : values) {
                const LRESULT i = SendMessageW(Window(box), CB_ADDSTRING, 0,
                                               reinterpret_cast<LPARAM>(std::to_wstring(v).c_str()));
                SendMessageW(Window(box), CB_SETITEMDATA, WPARAM(i), LPARAM(v));
            }
            SendMessageW(Window(box), CB_SETCURSEL, 0, 0);
        });
        return box;
    }
    LRESULT Release(int x, int y) { return Send(picture_, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    int Chosen(const ControlDescriptor* box) {
        LRESULT data = -1;
        OnUi([&] {
            const LRESULT i = SendMessageW(Window(box), CB_GETCURSEL, 0, 0);
            data = i < 0 ? -1 : SendMessageW(Window(box), CB_GETITEMDATA, WPARAM(i), 0);
        });
        return int(data);
    }
    void Option(uint16_t id, uint32_t value) {
        OnUi([&] { core::SetSettingOptionValue(ctx_, id, core::SettingWord(value)); });
    }

    core::SettingDescriptor* source_ = nullptr;
    ControlDescriptor* picture_ = nullptr;
    ControlDescriptor* input_ = nullptr;
    ControlDescriptor* output_ = nullptr;
};

TEST_F(PrinterPictureUi, ReleaseOnATrayChoosesItAndTellsTheSheet) {
    struct Case {
        int x, y;
        int source, output;  // the boxes' choices after the release
        int changed;         // PSM_CHANGED sent to the sheet
    } const cases[] = {
        {140, 60, 4, 1, 1},      // the paper source's tray 4
        {135, 55, 4, 1, 1},      // its top-left corner is inside
        {155, 60, 2, 1, 0},      // its right edge is not
        {140, 20, 2, 13922, 1},  // the outside output tray
        {10, 110, 2, 1, 0},      // no tray
    };
    for (const Case& c : cases) {
        OnUi([&] {
            SendMessageW(Window(input_), CB_SETCURSEL, 0, 0);
            SendMessageW(Window(output_), CB_SETCURSEL, 0, 0);
        });
        sheetChanged_ = 0;
        EXPECT_EQ(Release(c.x, c.y), 0) << c.x << "," << c.y;
        EXPECT_EQ(Chosen(input_), c.source) << c.x << "," << c.y;
        EXPECT_EQ(Chosen(output_), c.output) << c.x << "," << c.y;
        EXPECT_EQ(sheetChanged_.load(), c.changed) << c.x << "," << c.y;
    }
}

// The trays of a box that is locked are not chosen, nor output trays that
// are not installed.
TEST_F(PrinterPictureUi, LockedBoxOrMissingOptionChoosesNothing) {
    input_->state = uint16_t(1 << 2);
    Release(140, 60);
    EXPECT_EQ(Chosen(input_), 2);
    input_->state = 0;
    Option(sid::rdmOutputOptionTypeOutside, 0);
    Release(140, 20);
    EXPECT_EQ(Chosen(output_), 1);
    EXPECT_EQ(sheetChanged_.load(), 0);
}

// While the administrator locks the paper source, only the locked tray can
// be chosen on the picture.
TEST_F(PrinterPictureUi, TrayLockKeepsTheLockedTray) {
    Option(sid::rdmLock000InfoBitTray, 1);
    OnUi([&] {
        core::SetSettingValue(ctx_, sid::wdmLock001Info,
                              core::SettingWord(core::OptionToStoredValue(ctx_, source_, 3)));
    });
    Release(140, 60);
    EXPECT_EQ(Chosen(input_), 2) << "a tray other than the locked one was chosen";
    EXPECT_EQ(sheetChanged_.load(), 0);
    OnUi([&] {
        core::SetSettingValue(ctx_, sid::wdmLock001Info,
                              core::SettingWord(core::OptionToStoredValue(ctx_, source_, 4)));
    });
    Release(140, 60);
    EXPECT_EQ(Chosen(input_), 4) << "the locked tray itself is chosen";
}

// The pointer over a tray makes the picture hot: it keeps the tray's value
// in its dialog id, and leaving the tray clears it.
TEST_F(PrinterPictureUi, HitTestKeepsTheTrayUnderThePointer) {
    RECT r{};
    OnUi([&] { GetWindowRect(Window(picture_), &r); });
    EXPECT_EQ(Send(picture_, WM_NCHITTEST, 0, MAKELPARAM(r.left + 140, r.top + 60)), HTCLIENT);
    EXPECT_EQ(picture_->dialogId, 4);
    Send(picture_, WM_NCHITTEST, 0, MAKELPARAM(r.left + 10, r.top + 110));
    EXPECT_EQ(picture_->dialogId, 0);
}

// A real click of the display's pointer on tray 4 chooses it.
TEST_F(PrinterPictureUi, RealClickOnATrayChoosesIt) {
    RECT r{};
    OnUi([&] { GetWindowRect(Window(picture_), &r); });
    const POINT at{r.left + 140, r.top + 60};
    std::string error;
    ASSERT_TRUE(wineui::RunUnixCommand("xdotool mousemove 1 1 mousemove --sync " + std::to_string(at.x) + " " +
                                           std::to_string(at.y) + " click 1",
                                       wineui::kStepTimeout, &error))
        << error;
    EXPECT_TRUE(wineui::WaitFor([&] { return Chosen(input_) == 4; }, wineui::kStepTimeout))
        << "the click did not choose tray 4";
    ASSERT_TRUE(wineui::RunUnixCommand("xdotool mousemove 1 1", wineui::kStepTimeout, &error)) << error;
}

// ---- a picture that hands its click to a radio group ------------------------------------

// A picture (kind 2) whose rule node lists one page picture, 6001 (placed at
// the picture's top left corner, 108 x 91), and whose companion id names the
// group symbol of three radio buttons; the second radio is disabled. The
// hand cursor shows while the pointer is over an option's picture that a
// click can act on, and a click selects the group's next enabled radio.
class CompanionPictureUi : public ControlWindowUi {
protected:
    static constexpr uint16_t kPortraitPage = 6001;
    static constexpr uint16_t kGroup = 3430;  // no control has this id
    static constexpr uint16_t kFirst = 3421, kSecond = 3422, kThird = 3423;

    void SetUp() override {
        ControlWindowUi::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        library_ = wineui::LoadSampleResourceLibrary();
        ASSERT_NE(library_, nullptr) << "the sample resource library is missing";
        ctx_->resourceModule = library_;
        state_ = ui::EngineStateOf(ctx_);
        // The resource library's own hand cursors, as the engine loads them.
        state_->handCursor = LoadCursorW(library_, MAKEINTRESOURCEW(ui::kHandCursorId));
        state_->pressedHandCursor = LoadCursorW(library_, MAKEINTRESOURCEW(ui::kPressedHandCursorId));
        ASSERT_NE(state_->handCursor, nullptr) << "no hand cursor in the resource library";
        ASSERT_NE(state_->pressedHandCursor, nullptr) << "no pressing hand cursor in the resource library";
        arrow_ = LoadCursorW(nullptr, IDC_ARROW);
        picture_ = Add(L"STATIC", SS_LEFT, 3420, core::kKindPicture, RECT{10, 10, 190, 130});
        picture_->setting = nullptr;
        picture_->ruleNode = &feature_.node;
        picture_->companionId = kGroup;
        for (uint16_t id : {kFirst, kSecond, kThird}) {
            ControlDescriptor* radio = Add(L"BUTTON", BS_RADIOBUTTON, id, core::kKindRadio,
                                           RECT{200, 10 + 25 * (id - kFirst), 300, 30 + 25 * (id - kFirst)});
            radio->symbol = int16_t(kGroup);
            radios_.push_back(radio);
        }
        radios_[1]->state = uint16_t(1 << 2);  // disabled by the rules
        SetValue(kFirst);
        OnUi([&] { GetWindowRect(Window(picture_), &rect_); });
        ASSERT_TRUE(MoveTo(POINT{1, 1}));
    }
    void TearDown() override {
        Xdo("mousemove 1 1");
        if (ctx_) ctx_->resourceModule = nullptr;
        ControlWindowUi::TearDown();
        if (library_) FreeLibrary(library_);
    }

    ::testing::AssertionResult Xdo(const std::string& arguments) {
        std::string error;
        if (!wineui::RunUnixCommand("xdotool " + arguments, wineui::kStepTimeout, &error))
            return ::testing::AssertionFailure() << "xdotool " << arguments << ": " << error;
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult MoveTo(POINT p) {
        std::string error;
        if (!wineui::RunUnixCommand(wineui::PointerMoveCommand(p.x, p.y), wineui::kStepTimeout, &error))
            return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess();
    }
    // The cursor the window system shows for the page's thread.
    HCURSOR UiCursor() {
        HCURSOR cursor = nullptr;
        OnUi([&] {
            CURSORINFO info{};
            info.cbSize = sizeof info;
            if (GetCursorInfo(&info)) cursor = info.hCursor;
        });
        return cursor;
    }
    bool CursorBecomes(HCURSOR cursor) {
        return wineui::WaitFor([&] { return UiCursor() == cursor; }, wineui::kStepTimeout);
    }
    // WM_NCHITTEST at a point of the picture (client coordinates), as the
    // window system sends it, and whether the hand shows afterwards.
    bool HotAt(int x, int y) {
        OnUi([&] { SetCursor(arrow_); });
        Send(picture_, WM_NCHITTEST, 0, MAKELPARAM(rect_.left + x, rect_.top + y));
        HCURSOR now = nullptr;
        OnUi([&] { now = GetCursor(); });
        Send(picture_, WM_NCHITTEST, 0, MAKELPARAM(rect_.right + 5, rect_.bottom + 5));
        return now == state_->handCursor;
    }
    POINT Screen(int x, int y) const { return POINT{rect_.left + x, rect_.top + y}; }

    HMODULE library_ = nullptr;
    ui::EngineState* state_ = nullptr;
    HCURSOR arrow_ = nullptr;
    wineui::TestFeature feature_{{kPortraitPage}};
    ControlDescriptor* picture_ = nullptr;
    std::vector<ControlDescriptor*> radios_;
    RECT rect_{};
};

// Real pointer movement: the hand over the option's picture, the arrow
// beside it within the control and off the control.
TEST_F(CompanionPictureUi, HandCursorOverTheOptionsPictureArrowOffIt) {
    ASSERT_TRUE(MoveTo(Screen(40, 40)));
    EXPECT_TRUE(CursorBecomes(state_->handCursor)) << "no hand over the picture of an option";
    ASSERT_TRUE(MoveTo(Screen(150, 105)));  // in the control, beside the 108 x 91 picture
    EXPECT_TRUE(CursorBecomes(arrow_)) << "the hand stayed beside the picture";
    ASSERT_TRUE(MoveTo(Screen(100, 80)));
    EXPECT_TRUE(CursorBecomes(state_->handCursor));
    ASSERT_TRUE(MoveTo(Screen(60, 150)));  // below the control, on the page
    EXPECT_TRUE(CursorBecomes(arrow_)) << "the hand stayed off the control";
}

// A real click on the picture selects the group's next enabled radio (the
// disabled second one is passed over), and from the last one the first.
TEST_F(CompanionPictureUi, RealClickSelectsTheNextEnabledRadioAndWraps) {
    ASSERT_TRUE(MoveTo(Screen(40, 40)));
    ASSERT_TRUE(CursorBecomes(state_->handCursor));
    ASSERT_TRUE(Xdo("click 1"));
    EXPECT_TRUE(wineui::WaitFor([&] { return Value() == kThird; }, wineui::kStepTimeout))
        << "the click chose " << Value();
    ASSERT_TRUE(Xdo("click 1"));
    EXPECT_TRUE(wineui::WaitFor([&] { return Value() == kFirst; }, wineui::kStepTimeout))
        << "the click chose " << Value();
    EXPECT_TRUE(CursorBecomes(state_->handCursor)) << "the hand did not come back after the release";
}

// The picture is hot only over an option the rules show and enable, and
// only while its click has an enabled radio to select.
TEST_F(CompanionPictureUi, HotOnlyOverAUsableOptionWithSomewhereToGo) {
    EXPECT_TRUE(HotAt(40, 40));
    EXPECT_TRUE(HotAt(107, 90));  // the picture's last pixel
    EXPECT_FALSE(HotAt(108, 40));
    EXPECT_FALSE(HotAt(40, 91));
    wineui::TestFeature hidden({kPortraitPage}, kPortraitPage);
    picture_->ruleNode = &hidden.node;
    EXPECT_FALSE(HotAt(40, 40)) << "a hidden option";
    wineui::TestFeature disabled({kPortraitPage}, 0, kPortraitPage);
    picture_->ruleNode = &disabled.node;
    EXPECT_FALSE(HotAt(40, 40)) << "a disabled option";
    picture_->ruleNode = &feature_.node;
    for (ControlDescriptor* radio : radios_) radio->state = uint16_t(1 << 2);
    EXPECT_FALSE(HotAt(40, 40)) << "every radio of the group disabled";
    radios_[2]->state = 0;
    EXPECT_TRUE(HotAt(40, 40));
    picture_->companionId = 0;
    EXPECT_FALSE(HotAt(40, 40)) << "no companion";
}

// ---- auto-repeat of a repeat button, by real presses ----------------------------------------

class RepeatButtonUi : public ControlWindowUi {
protected:
    void SetUp() override {
        ControlWindowUi::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        target_ = Add(L"STATIC", SS_LEFT, 3100, 1, RECT{10, 10, 60, 30});
        target_->ruleNode = &numeric_;
        block_.maximum = 100000;
        entry_.targetId = 3100;
        entry_.step = 1;
        repeat_ = ui::RepeatStepExtra{ui::RepeatStepExtra::kTag, 1, 0, &entry_};
        button_ = Add(L"BUTTON", BS_PUSHBUTTON, 3101, ui::kKindButton, RECT{20, 50, 120, 90});
        button_->extraData = &repeat_;
        button_->setting = nullptr;
        SetValue(0);
        OnUi([&] { GetWindowRect(Window(button_), &buttonRect_); });
        std::string error;
        // The button's centre under the pointer. A synchronised move waits
        // for the pointer to move, so it starts from elsewhere (the pointer
        // may rest on the centre from the test before).
        const POINT centre{(buttonRect_.left + buttonRect_.right) / 2, (buttonRect_.top + buttonRect_.bottom) / 2};
        ASSERT_TRUE(wineui::RunUnixCommand("xdotool mousemove 1 1 mousemove --sync " + std::to_string(centre.x) + " " +
                                               std::to_string(centre.y),
                                           wineui::kStepTimeout, &error))
            << error;
    }
    void TearDown() override {
        if (pressed_) Xdo("mouseup 1");
        ControlWindowUi::TearDown();
    }

    ::testing::AssertionResult Xdo(const std::string& arguments) {
        std::string error;
        if (!wineui::RunUnixCommand("xdotool " + arguments, wineui::kStepTimeout, &error))
            return ::testing::AssertionFailure() << "xdotool " << arguments << ": " << error;
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult Press() {
        pressed_ = true;
        return Xdo("mousedown 1");
    }
    ::testing::AssertionResult Release() {
        pressed_ = false;
        return Xdo("mouseup 1");
    }
    bool ValueReaches(int32_t least) {
        return wineui::WaitFor([&] { return Value() >= least; }, wineui::kStepTimeout);
    }
    bool LoopLeft(int count) {
        return wineui::WaitFor([&] { return LoopsLeft() >= count; }, wineui::kStepTimeout);
    }
    // While the loop waits for its timer, the page's thread takes almost no
    // processor time: a polling loop would take all of it.
    void ExpectIdleWhileHeld() {
        const int64_t before = ThreadCpuMs();
        Sleep(600);
        EXPECT_LT(ThreadCpuMs() - before, 300) << "the repeat loop keeps the processor busy";
    }

    ControlDescriptor* target_ = nullptr;
    ControlDescriptor* button_ = nullptr;
    ui::RepeatStepEntry entry_{};
    ui::RepeatStepExtra repeat_{};
    RECT buttonRect_{};
    bool pressed_ = false;
};

TEST_F(RepeatButtonUi, HeldButtonStepsAtOnceThenRepeatsAndEndsOnRelease) {
    ASSERT_TRUE(Press());
    ASSERT_TRUE(ValueReaches(1)) << "no step at the press";
    ASSERT_TRUE(ValueReaches(3)) << "no repeats while held";
    EXPECT_EQ(LoopsLeft(), 0);
    ExpectIdleWhileHeld();
    ASSERT_TRUE(Release());
    ASSERT_TRUE(LoopLeft(1)) << "the release did not end the repeat loop";
    const int32_t after = Value();
    Sleep(400);
    EXPECT_EQ(Value(), after) << "steps after the release";
}

TEST_F(RepeatButtonUi, PointerMovedOffPausesAndAReleaseOutsideEndsTheLoop) {
    ASSERT_TRUE(Press());
    ASSERT_TRUE(ValueReaches(2));
    // Off the button (the press keeps the mouse captured by it).
    std::string error;
    ASSERT_TRUE(wineui::RunUnixCommand(wineui::PointerMoveCommand(buttonRect_.right + 60, buttonRect_.bottom + 40),
                                       wineui::kStepTimeout, &error))
        << error;
    Value();  // the move has been handled once the page's thread answers
    Sleep(200);
    const int32_t paused = Value();
    Sleep(500);
    EXPECT_EQ(Value(), paused) << "repeats while the pointer is off the button";
    EXPECT_EQ(LoopsLeft(), 0) << "moving off ended the loop";
    ASSERT_TRUE(Release());
    ASSERT_TRUE(LoopLeft(1)) << "a release outside the button did not end the loop";
}

TEST_F(RepeatButtonUi, SheetClosedWhilePressedEndsTheLoop) {
    ASSERT_TRUE(Press());
    ASSERT_TRUE(ValueReaches(2));
    PostMessageW(sheet_, WM_CLOSE, 0, 0);
    ASSERT_TRUE(LoopLeft(1)) << "the loop outlived its button";
    EXPECT_FALSE(IsWindow(Window(button_)));
    ASSERT_TRUE(Release());
    // The page's thread goes on taking its messages.
    int answered = 0;
    OnUi([&] { answered = 1; });
    EXPECT_EQ(answered, 1);
    const int64_t before = ThreadCpuMs();
    Sleep(300);
    EXPECT_LT(ThreadCpuMs() - before, 150);
}

TEST_F(RepeatButtonUi, QuitWhilePressedEndsTheLoopAndReachesTheThreadsLoop) {
    ASSERT_TRUE(Press());
    ASSERT_TRUE(ValueReaches(2));
    ASSERT_TRUE(PostThreadMessageW(threadId_, WM_QUIT, 7, 0));
    ASSERT_EQ(WaitForSingleObject(quitSeen_, wineui::kStepTimeout), WAIT_OBJECT_0)
        << "the quit message did not reach the thread's own loop";
    EXPECT_EQ(LoopsLeft(), 1);
    ASSERT_TRUE(Release());
    SetEvent(mayEnd_);
    ASSERT_EQ(WaitForSingleObject(thread_, wineui::kStepTimeout), WAIT_OBJECT_0);
}

// A held key sends WM_KEYDOWN again and again: the running loop goes on, and
// the key's release ends it once.
TEST_F(RepeatButtonUi, KeyRepeatsWhileHeldKeepTheLoopRunning) {
    PostMessageW(Window(button_), WM_KEYDOWN, VK_SPACE, 0x00390001);
    ASSERT_TRUE(ValueReaches(1));
    for (int i = 0; i < 3; ++i) PostMessageW(Window(button_), WM_KEYDOWN, VK_SPACE, 0x40390001);
    const int32_t before = Value();
    ASSERT_TRUE(ValueReaches(before + 2)) << "the loop stopped repeating";
    EXPECT_EQ(LoopsLeft(), 0) << "a repeated key press ended the loop";
    PostMessageW(Window(button_), WM_KEYUP, VK_SPACE, 0xC0390001);
    ASSERT_TRUE(LoopLeft(1)) << "releasing the key did not end the loop";
    const int32_t after = Value();
    Sleep(400);
    EXPECT_EQ(Value(), after) << "steps after the key's release";
    EXPECT_EQ(LoopsLeft(), 1);
}

TEST_F(RepeatButtonUi, SpaceKeyRunsTheLoopUntilItsRelease) {
    PostMessageW(Window(button_), WM_KEYDOWN, VK_SPACE, 0x00390001);
    ASSERT_TRUE(ValueReaches(3));
    EXPECT_EQ(LoopsLeft(), 0);
    PostMessageW(Window(button_), WM_KEYUP, VK_SPACE, 0xC0390001);
    ASSERT_TRUE(LoopLeft(1)) << "releasing the key did not end the loop";
    const int32_t after = Value();
    Sleep(400);
    EXPECT_EQ(Value(), after) << "steps after the key's release";
}

}  // namespace
