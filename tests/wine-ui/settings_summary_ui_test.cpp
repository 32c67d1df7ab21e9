// The settings summary in real edit controls: the version dialog's lines
// (captions from the sample resource library beside the program) built into
// a multi-line edit and a control without ES_MULTILINE, set only when the text changed, and
// the status module building the status dialog's summary on WM_PAINT only.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/summary_lines.h"
#include "common/settings/values.h"
#include "tests/support/engine_context.h"
#include "tests/wine-ui/sample_library.h"
#include "ui64/features/limitation_lock_module.h"
#include "ui64/features/settings_summary.h"
#include "ui64/features/status_module.h"

namespace {

using namespace core;
namespace sid = core::sid;

// Counts the WM_SETTEXT messages an edit gets.
int g_setTexts = 0;
// Holds the edit's earlier window procedure as SetWindowLongPtrW returns it; CountingEditProc
// forwards to it, so it must be set before the subclassed edit gets any message.
WNDPROC g_editProc = nullptr;
// Counts only WM_SETTEXT and passes every message on, so the edit still stores the text that later
// checks read back.
LRESULT CALLBACK CountingEditProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SETTEXT) ++g_setTexts;
    return CallWindowProcW(g_editProc, window, msg, wParam, lParam);
}

// Forty dashes: the rule line that the expected version summary puts between its sections.
const std::wstring kRule(40, L'-');

// Each test gets an engine context over pages_ that draws captions from the sample library, two
// popup controls and four version texts, two of them empty.
class SettingsSummaryWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ctx_ = enginetest::MakeEngineContext(&pages_);
        library_ = wineui::LoadSampleResourceLibrary();
        ASSERT_NE(library_, nullptr) << "the sample resource library is missing";
        ctx_->resourceModule = library_;
        multi_ = CreateWindowExW(0, L"EDIT", L"", WS_POPUP | ES_MULTILINE | ES_READONLY | WS_VSCROLL, 0, 0, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
        // Skips only when the edit could not be made and DISPLAY is unset; with DISPLAY set, a
        // failure stops at the assertion below with the error code.
        if (!multi_ && GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0)
            GTEST_SKIP() << "windows need a display (run through CTest, or set DISPLAY to an X server such as Xvfb)";
        ASSERT_NE(multi_, nullptr) << GetLastError();
        // A control without ES_MULTILINE that keeps its text as it is given.
        single_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 20, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(single_, nullptr) << GetLastError();
        SetText(sid::wdmDriverVersion, L"7.94");
        SetText(sid::rdmSystemVersion, L"1.20");
        SetText(sid::rdmEmulationVersion, L"");
        SetText(sid::rdmUserCode, L"");
    }
    void TearDown() override {
        if (multi_) DestroyWindow(multi_);
        if (single_) DestroyWindow(single_);
        if (ctx_) {
            // The library is loaded and freed by the fixture, so the context lets go of it before
            // it is freed, and the library is freed last.
            ctx_->resourceModule = nullptr;
            enginetest::FreeEngineContext(ctx_);
        }
        if (library_) FreeLibrary(library_);
    }
    void SetText(uint16_t id, const WCHAR* text) { SetSettingText(ctx_, FindContextSetting(ctx_, id), text); }
    // The buffer is resized to the count GetWindowTextW returns (0 for an empty control), so no
    // trailing nulls reach the comparisons.
    static std::wstring WindowText(HWND window) {
        std::wstring text(ui::kSummaryChars, L'\0');
        text.resize(size_t(GetWindowTextW(window, text.data(), ui::kSummaryChars)));
        return text;
    }
    // The line list reaches the summary builder through extraData, whose type is not const, hence
    // the cast.
    ControlDescriptor Summary(uint16_t id, HWND window, const SummaryLineList* list) {
        ControlDescriptor c{};
        c.controlId = id;
        c.window = window;
        c.extraData = const_cast<SummaryLineList*>(list);
        return c;
    }

    PrinterContext* ctx_ = nullptr;
    PageTable pages_{};
    HMODULE library_ = nullptr;
    HWND multi_ = nullptr;
    HWND single_ = nullptr;
};

TEST_F(SettingsSummaryWindows, MultiAndSingleLineControls) {
    PageDescriptor page{};
    page.pageId = 4027;
    ControlDescriptor multi = Summary(3086, multi_, &kVersionSummaryLines);
    ControlDescriptor single = Summary(3086, single_, &kVersionSummaryLines);
    ui::BuildSettingsSummary(ctx_, &page, &multi);
    ui::BuildSettingsSummary(ctx_, &page, &single);
    const std::wstring head = L"VDLX Printer Driver\r\nDriver Version: 7.94\r\n" + kRule + L"\r\n";
    const std::wstring tail = L"\r\nPrinter driver for VDLX office printers\r\n" + kRule + L"\r\n" + kRule +
                              L"\r\nSystem Version: 1.20\r\n\r\n\r\n";
    EXPECT_EQ(WindowText(multi_), head + L"Copyright (C) 2026 VDLX Printing\r\nAll rights reserved." + tail);
    EXPECT_EQ(WindowText(single_), head + L"Copyright (C) 2026 VDLX Printing\\nAll rights reserved." + tail);
}

TEST_F(SettingsSummaryWindows, TextIsSetOnlyWhenItChanges) {
    // Subclassed before the first build, so its WM_SETTEXT is counted.
    g_editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(multi_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingEditProc)));
    ASSERT_NE(g_editProc, nullptr);
    g_setTexts = 0;
    PageDescriptor page{};
    page.pageId = 4027;
    ControlDescriptor multi = Summary(3086, multi_, &kVersionSummaryLines);
    ui::BuildSettingsSummary(ctx_, &page, &multi);
    // The second build with unchanged settings yields the same text and must send no WM_SETTEXT,
    // leaving the count at 1.
    ui::BuildSettingsSummary(ctx_, &page, &multi);
    EXPECT_EQ(g_setTexts, 1) << "unchanged settings: set once";
    // A new user code changes the text, so the next build sets it once more (count 2) and adds its
    // line.
    SetText(sid::rdmUserCode, L"4711");
    ui::BuildSettingsSummary(ctx_, &page, &multi);
    EXPECT_EQ(g_setTexts, 2);
    EXPECT_NE(WindowText(multi_).find(L"\r\nUser Code: 4711"), std::wstring::npos);
    // The old procedure is put back before TearDown destroys the edit.
    SetWindowLongPtrW(multi_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_editProc));
}

TEST_F(SettingsSummaryWindows, StatusModuleBuildsOnPaintOfItsControl) {
    PageDescriptor status{};
    status.pageId = 1020;
    PageDescriptor other{};
    other.pageId = 1006;
    ControlDescriptor list = Summary(2248, multi_, &kStatusSummaryLines);
    // WM_PAINT on page 1006 and WM_COMMAND on page 1020 both return 0 and build nothing; only the
    // empty text after both calls proves it.
    EXPECT_EQ(ui::StatusModuleMessage(ctx_, &other, &list, WM_PAINT, 0, 0, nullptr), 0);
    EXPECT_EQ(ui::StatusModuleMessage(ctx_, &status, &list, WM_COMMAND, 0, 0, nullptr), 0);
    EXPECT_EQ(WindowText(multi_), L"") << "built only on WM_PAINT of 2248 on 1020";
    EXPECT_EQ(ui::StatusModuleMessage(ctx_, &status, &list, WM_PAINT, 0, 0, nullptr), 0);
    // rfind from position 0 returning 0 checks that the text starts with this line.
    EXPECT_EQ(WindowText(multi_).rfind(L"Printer Side: Off\r\n", 0), 0u) << "the status dialog's first line";
}

TEST_F(SettingsSummaryWindows, LimitationStatusDialogBuildsOnPaintOfItsList) {
    PageDescriptor status{};
    status.pageId = 4032;
    ControlDescriptor list = Summary(3164, multi_, &kLimitationSummaryLines);
    // As with the status module, WM_COMMAND leaves the list empty and WM_PAINT fills it; only that
    // some text appears is checked.
    EXPECT_EQ(ui::LimitationModuleMessage(ctx_, &status, &list, WM_COMMAND, 0, 0, nullptr), 0);
    EXPECT_EQ(WindowText(multi_), L"") << "built only on WM_PAINT";
    EXPECT_EQ(ui::LimitationModuleMessage(ctx_, &status, &list, WM_PAINT, 0, 0, nullptr), 0);
    EXPECT_NE(WindowText(multi_), L"");
}

}  // namespace
