// make screenshots: a PNG of every page of the sample printer's printing
// preferences, as the tests' virtual display shows the sheet, into the
// folder VDLX_SCREENSHOT_DIR names (a Unix path). The files are named
// preferences-<page id>-<tab text>.png; besides them, a rule conflict's
// message box over the sheet (conflict-*.png) and dialogs a page's button
// opens (subdialog-*.png: the print-type dialog, the preset maintenance
// dialog with its settings summary, the options dialog of the printer
// properties), a hint popup that real pointer moves over a control bring up
// (hint-popup-basic.png), the Basic page's numeric edits as typed into
// (numeric-edits-basic.png), and the pages of the printer properties
// (properties-<page id>-<tab text>.png), besides the dialogs that the Layout
// page's text- and image-stamp buttons, the Covers page's chapter and front
// cover buttons, the Quality page's quality sets (with the colour balance)
// and the Others page's Restore... open (subdialog-*.png, quality-sets.png),
// the Basic page's page preview after choices on the other pages
// (preview-basic.png), a locked control with its lock icon
// (lock-icon-layout.png), and the feature modules' dialogs that the pages'
// buttons open (subdialog-*.png: the custom size, also with a size typed,
// and the custom sizes, margins, perfect binding, colour matching and its
// profiles, authentication, user code and its confirmation, printer
// configuration, print-post trays and font substitution), with the confirmations that the Advanced page asks
// for a typed password (subdialog-authentication-confirmation.png, over the
// authentication dialog) and a typed network key at the sheet's OK
// (subdialog-network-key-confirmation.png). The printer is the fuller
// sample machine as its installation leaves it, installed afresh for every
// picture with the driver's data folders emptied first (ForgetDriverData).
// Each picture is taken once its windows are drawn: after what was posted to
// their thread, with the caret hidden, every window painted anew and the
// screen unchanged between two reads (Capture); a page's picture only with
// its own tab selected.
// Run through wine-run.sh on the display that wine-display.sh starts; make
// screenshots names docs/screenshots, the Windows tests a folder of the build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/context/paths.h"
#include "tests/wine-ui/bypass_duplex_variant.h"
#include "tests/wine-ui/preferences_harness.h"
#include "tests/wine-ui/presets_refreshed.h"

namespace {

using wineui::PageView;
using wineui::PreferencesSession;
using wineui::SheetButton;
using wineui::WString;
namespace fs = std::filesystem;

// "&Paper Size" -> "paper-size".
std::string ShortName(const WString& title) {
    std::string out;
    for (WCHAR c : title) {
        if (c == L'&') continue;
        if (c < 0x80 && std::isalnum(int(c))) {
            out += char(std::tolower(int(c)));
        } else if (!out.empty() && out.back() != '-') {
            out += '-';
        }
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out.empty() ? "page" : out;
}

// The sample printer's state outside the spooler: the driver's data folder
// (the data ini, the lists of presets, quality sets and stamps, the files
// printer initialisation installs) and the user's data folder of the
// driver. Removed before every picture, with the printer installed afresh
// after it, so each picture starts from the printer as its installation
// leaves it, whatever the pictures before it stored, and the same run gives
// the same pictures. Only folders named "_vdlx" are removed; a folder still
// held by a sheet that is closing is tried again for a few seconds.
::testing::AssertionResult ForgetDriverData() {
    std::vector<std::wstring> folders;
    WCHAR dir[MAX_PATH + 1] = {};
    if (core::GetDataDirOfPrinterAs(dir, MAX_PATH, nullptr, 0) && dir[0]) folders.emplace_back(dir);
    dir[0] = 0;
    if (core::GetUserDataDirOfPrinter(dir, MAX_PATH, nullptr) && dir[0]) folders.emplace_back(dir);
    if (folders.empty()) return ::testing::AssertionFailure() << "the driver has no data folder";
    for (const std::wstring& folder : folders) {
        const fs::path path(folder);
        if (lstrcmpiW(path.filename().c_str(), L"_vdlx") != 0)
            return ::testing::AssertionFailure() << "not the driver's data folder: " << path.string();
        std::error_code error;
        for (int attempt = 0; attempt < 50 && fs::exists(path, error); ++attempt) {
            fs::remove_all(path, error);
            if (fs::exists(path, error)) Sleep(100);
        }
        if (fs::exists(path, error))
            return ::testing::AssertionFailure() << path.string() << " stays: " << error.message();
    }
    return ::testing::AssertionSuccess();
}

// The message that OnWindowThread posts; its lParam is the call.
UINT RunMarker() {
    static const UINT marker = RegisterWindowMessageW(L"vdlx-screenshots-run-here");
    return marker;
}

struct ThreadCall {
    const std::function<void()>* work = nullptr;
    HANDLE done = nullptr;
};

// A hook of the windows' thread on the messages it takes from its queue: the
// marker runs its call there, and goes on to the window as WM_NULL.
LRESULT CALLBACK RunMarkedCall(int code, WPARAM removed, LPARAM lParam) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && removed == PM_REMOVE && msg->message == RunMarker()) {
        auto* call = reinterpret_cast<ThreadCall*>(msg->lParam);
        (*call->work)();
        SetEvent(call->done);
        msg->message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, removed, lParam);
}

// Runs WORK on the thread of WINDOW once that thread has taken every message
// posted to it before (a page's layout, a control's late change): a marker
// posted to WINDOW, which a hook of the thread answers when the thread's
// message loop, whichever modal loop it is, takes it. False when the thread
// took no message for kStepTimeout.
bool OnWindowThread(HWND window, const std::function<void()>& work) {
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (!thread) return false;
    // Left to the thread when it never answers (its hook may still run it).
    auto* call = new ThreadCall{&work, CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, RunMarkedCall, nullptr, thread);
    const bool posted = hook && call->done && PostMessageW(window, RunMarker(), 0, reinterpret_cast<LPARAM>(call));
    const bool ran = posted && WaitForSingleObject(call->done, wineui::kStepTimeout) == WAIT_OBJECT_0;
    if (hook) UnhookWindowsHookEx(hook);
    if (ran || !posted) {
        if (call->done) CloseHandle(call->done);
        delete call;
    }
    return ran;
}

// Waits until the screen's rectangle R shows the same in two reads a moment
// apart; STILL is what it shows then. False when it kept changing for
// kStepTimeout.
bool WaitScreenStill(const RECT& r, wineui::ScreenPixels* still) {
    wineui::ScreenPixels now;
    if (!wineui::ReadScreen(r, still)) return false;
    return wineui::WaitFor(
        [&] {
            Sleep(150);
            if (!wineui::ReadScreen(r, &now)) return false;
            if (now.colours == still->colours) return true;
            *still = std::move(now);
            return false;
        },
        wineui::kStepTimeout);
}

class Screenshots : public wineui::ModelVariantTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(ForgetDriverData());
        wineui::PreferencesTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The printer properties open without the first opening's question.
        ASSERT_TRUE(wineui::MarkPresetsRefreshed(printer_));
    }

    // Writes the sheet as it shows now to DIR/NAME.png.
    void Capture(PreferencesSession& s, const std::string& dir, const std::string& name) {
        Capture(s.Sheet(), {s.Sheet()}, dir, name);
    }

    // Every page of the sheet to DIR/<prefix><page id>-<tab text>.png, each
    // with its own tab selected.
    void CaptureEveryPage(PreferencesSession& s, const std::string& dir, const std::string& prefix) {
        std::vector<PageView> pages;
        ASSERT_TRUE(s.ListPages(Templates(), &pages));
        LRESULT tab = 0;
        ASSERT_TRUE(PreferencesSession::Send(s.Sheet(), PSM_GETTABCONTROL, 0, 0, &tab) && tab);
        for (const PageView& p : pages) {
            ASSERT_TRUE(s.SelectPage(p.index));
            const std::string name = ShortName(p.title);
            LRESULT selected = -1;
            ASSERT_TRUE(PreferencesSession::Send(reinterpret_cast<HWND>(tab), TCM_GETCURSEL, 0, 0, &selected));
            ASSERT_EQ(selected, p.index) << name << ": another tab is selected";
            const std::string id = p.pageId ? std::to_string(p.pageId) : "tab" + std::to_string(p.index + 1);
            Capture(s, dir, prefix + id + "-" + name);
        }
    }

    // Writes the part of the screen that holds WINDOWS (all of the thread
    // of window OWNER) to DIR/NAME.png once they are drawn: on their thread,
    // after every message posted to it, the caret is hidden and each window
    // with its controls painted anew, and the picture is the screen once it
    // no longer changes (read again after it is taken). The caret shows
    // again afterwards.
    void Capture(HWND owner, const std::vector<HWND>& windows, const std::string& dir, const std::string& name) {
        ASSERT_TRUE(OnWindowThread(owner, [&] {
            HideCaret(nullptr);
            for (HWND w : windows)
                RedrawWindow(w, nullptr, nullptr,
                             RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        })) << name << ": the windows' thread takes no message";
        WCHAR temp[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        const WString bmp = WString(temp) + L"vdlx-screenshot.bmp";
        const RECT area = wineui::UnionOfWindows(windows);
        bool taken = false;
        for (int attempt = 0; attempt < 5 && !taken; ++attempt) {
            wineui::ScreenPixels still, after;
            ASSERT_TRUE(WaitScreenStill(area, &still)) << name << ": the windows keep changing";
            ASSERT_TRUE(wineui::CaptureScreen(area, bmp));
            ASSERT_TRUE(wineui::ReadScreen(area, &after));
            taken = after.colours == still.colours;
        }
        ASSERT_TRUE(taken) << name << ": the windows changed while they were pictured";
        OnWindowThread(owner, [] { ShowCaret(nullptr); });
        const std::string unixBmp = wineui::UnixPath(bmp);
        ASSERT_FALSE(unixBmp.empty());
        const std::string png = dir + "/" + name + ".png";
        std::string error;
        // No time chunks: a picture of an unchanged page is the same file.
        ASSERT_TRUE(wineui::RunUnixCommand("mkdir -p '" + dir + "' && convert '" + unixBmp +
                                               "' -define png:exclude-chunk=date,time '" + png + "'",
                                           wineui::kStepTimeout, &error))
            << error;
        DeleteFileW(bmp.c_str());
        std::printf("wrote %s\n", png.c_str());
    }
};

// Moves WINDOW, a window of the sheet's thread, to X, Y. The move is posted
// to that thread (a plain SetWindowPos would wait for it without a time
// limit, and a thread busy in a system dialog's own waits may take long), and
// the window is waited for at its new place.
bool MoveWindowTo(HWND window, int x, int y) {
    if (!SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS))
        return false;
    return wineui::WaitFor(
        [&] {
            RECT r{};
            return GetWindowRect(window, &r) && r.left == x && r.top == y;
        },
        wineui::kStepTimeout);
}

// On the tests' display Wine places a box or dialog away from the sheet:
// the picture has it over the sheet's centre.
bool CentreOver(HWND sheet, HWND window) {
    RECT outer{}, r{};
    if (!GetWindowRect(sheet, &outer) || !GetWindowRect(window, &r)) return false;
    const int x = std::max(0L, (outer.left + outer.right - (r.right - r.left)) / 2);
    const int y = std::max(0L, (outer.top + outer.bottom - (r.bottom - r.top)) / 2);
    return MoveWindowTo(window, x, y);
}

TEST_F(Screenshots, EveryPage) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_GT(s.PageCount(), 0) << "the sheet shows no pages";
    CaptureEveryPage(s, dir, "preferences-");
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// The message box of a rule conflict over the sheet: on envelope paper, the
// Layout page's "Print on both sides" turned on.
TEST_F(Screenshots, ConflictMessage) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, WithPaper(DMPAPER_ENV_10, DMORIENT_PORTRAIT)));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 1003));
    HWND duplex = nullptr;
    for (const wineui::ControlView& c : s.Controls())
        if (c.IsCheckBox() && c.text == L"Print on both sides") duplex = c.window;
    ASSERT_NE(duplex, nullptr);
    ASSERT_TRUE(wineui::PostClick(duplex));
    HWND box = wineui::WaitForSheetDialog(s.Sheet());
    ASSERT_NE(box, nullptr) << "no message box came";
    ASSERT_TRUE(CentreOver(s.Sheet(), box));
    Capture(box, {s.Sheet(), box}, dir, "conflict-duplex-envelope");
    ASSERT_TRUE(wineui::PressDialogButton(box, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// A dialog that a page's button opens through its rule: the Basic page's
// "Details..." opens the print-type dialog.
TEST_F(Screenshots, SubDialog) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 1002));
    constexpr int kDetailsButton = 2042;
    ASSERT_TRUE(wineui::PostClick(s.Control(kDetailsButton)));
    HWND dialog = wineui::WaitForSheetDialog(s.Sheet());
    ASSERT_NE(dialog, nullptr) << "no dialog came";
    Capture(dialog, {s.Sheet(), dialog}, dir, "subdialog-basic");
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// The preset maintenance dialog that the Presets page's "Edit..." opens
// through its rule, with the settings summary at its foot.
TEST_F(Screenshots, PresetMaintenanceSummary) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 1001));
    constexpr int kMaintenanceButton = 2002, kSummary = 2148;
    ASSERT_TRUE(wineui::PostClick(s.Control(kMaintenanceButton)));
    HWND dialog = wineui::WaitForSheetDialog(s.Sheet());
    ASSERT_NE(dialog, nullptr) << "no dialog came";
    HWND summary = GetDlgItem(dialog, kSummary);
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(wineui::WaitFor([&] { return GetWindowTextLengthW(summary) > 0; }, wineui::kStepTimeout))
        << "the summary stays empty";
    ASSERT_TRUE(CentreOver(s.Sheet(), dialog));
    // The summary from its first line, without the selection the focus gave it.
    PreferencesSession::Send(summary, EM_SETSEL, 0, 0);
    PreferencesSession::Send(summary, WM_VSCROLL, SB_TOP, 0);
    Capture(dialog, {s.Sheet(), dialog}, dir, "subdialog-maintenance-summary");
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDCLOSE));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// The installable-options dialog that the printer properties' Advanced page
// opens (Options...): the option list, the trays with the paper they hold
// and the current tray's controls.
TEST_F(Screenshots, OptionsDialog) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    PreferencesSession s;
    ASSERT_TRUE(wineui::OpenPrinterProperties(s, printer_, kPrinterName));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 4019));
    constexpr int kOptionsButton = 2112;
    ASSERT_TRUE(wineui::PostClick(s.Control(kOptionsButton)));
    HWND dialog = wineui::WaitForSheetDialog(s.Sheet());
    ASSERT_NE(dialog, nullptr) << "no dialog came";
    ASSERT_TRUE(PreferencesSession::WaitLaidOut(dialog));
    Capture(dialog, {dialog}, dir, "subdialog-options");
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// The printer properties as the printer folder opens them (Ostrel's
// PrinterProperties with the device sheet's pages): one picture per page,
// properties-<page id>-<tab text>.png.
TEST_F(Screenshots, PrinterPropertiesPages) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    PreferencesSession s;
    ASSERT_TRUE(wineui::OpenPrinterProperties(s, printer_, kPrinterName));
    ASSERT_GT(s.PageCount(), 0) << "the device sheet shows no pages";
    CaptureEveryPage(s, dir, "properties-");
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// Numeric edits as a user types into them: the Basic page's scale and copies,
// each with its spinner, after zooming is chosen, a scale is typed and the
// focus moves on.
TEST_F(Screenshots, NumericEdits) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 1002));
    constexpr int kScaling = 2070, kScale = 3400, kCopies = 3402;
    ASSERT_NE(s.Control(kScale), nullptr);
    ASSERT_NE(s.Control(kCopies), nullptr);
    // The scale takes a percentage only when the page is zoomed.
    ASSERT_NE(s.Control(kScaling), nullptr);
    ASSERT_TRUE(s.SelectComboText(s.Control(kScaling), TEXT("Zoom")));
    ASSERT_TRUE(wineui::WaitFor([&] { return IsWindowEnabled(s.Control(kScale)) != FALSE; }, wineui::kStepTimeout))
        << "the scale stays disabled";
    ASSERT_TRUE(s.RealType(s.Control(kScale), "85"));
    Capture(s, dir, "numeric-edits-basic");
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// The pointer comes to rest on the paper size box of the Basic page (real
// moves on the display): after the one-second delay the hint popup shows the
// chosen item's text below the box.
TEST_F(Screenshots, HintPopup) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 1002));
    // The paper size box.
    constexpr int kPaperSize = 2017;
    HWND combo = s.Control(kPaperSize);
    ASSERT_NE(combo, nullptr) << "no paper size box on the page";
    ASSERT_FALSE(PreferencesSession::View(combo).selectedText.empty());
    RECT r{};
    ASSERT_TRUE(GetWindowRect(combo, &r));
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    std::string error;
    ASSERT_TRUE(wineui::RunUnixCommand(
        wineui::PointerMoveCommand(x, y) + " && " + wineui::PointerMoveCommand(x + 3, y), wineui::kStepTimeout, &error))
        << error;
    HWND popup = nullptr;
    ASSERT_TRUE(wineui::WaitFor([&] { return (popup = wineui::FindHintPopup(s.Sheet())) != nullptr; }, 5000))
        << "no hint popup came";
    RECT p{};
    ASSERT_TRUE(GetWindowRect(popup, &p));
    // Below the box, from its left edge.
    EXPECT_EQ(p.left, r.left);
    EXPECT_EQ(p.top, r.bottom + 4);
    Capture(popup, {s.Sheet(), popup}, dir, "hint-popup-basic");
    ASSERT_TRUE(wineui::RunUnixCommand(wineui::PointerMoveCommand(0, 0), wineui::kStepTimeout, &error)) << error;
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// The Layout page's text-stamp button (with stamps on) opens the text stamp
// dialog.
TEST_F(Screenshots, StampDialog) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 1003));
    constexpr int kStampOnOff = 2088, kNewTextStamp = 2091;
    ASSERT_NE(s.Control(kStampOnOff), nullptr);
    ASSERT_TRUE(s.ClickButton(s.Control(kStampOnOff)));
    HWND button = s.Control(kNewTextStamp);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(wineui::WaitFor([&] { return IsWindowEnabled(button) != FALSE; }, wineui::kStepTimeout));
    ASSERT_TRUE(wineui::PostClick(button));
    HWND dialog = wineui::WaitForSheetDialog(s.Sheet());
    ASSERT_NE(dialog, nullptr) << "no stamp dialog came";
    ASSERT_TRUE(CentreOver(s.Sheet(), dialog));
    Capture(dialog, {s.Sheet(), dialog}, dir, "subdialog-stamp-text");
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// The Basic page's page preview after choices made with real clicks on the
// pages: landscape documents two to a sheet, printed on both sides and
// stapled, under a red text stamp.
TEST_F(Screenshots, PagePreview) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    auto click = [&](int pageId, const WString& text) {
        ASSERT_TRUE(wineui::SelectPageById(s, Templates(), pageId));
        HWND control = nullptr;
        for (const wineui::ControlView& c : s.Controls())
            if (c.text == text) control = c.window;
        ASSERT_NE(control, nullptr) << testsupport::Narrow(text);
        ASSERT_TRUE(s.RealClick(control));
    };
    click(1002, L"Landscape");
    click(1003, L"Pages per sheet");
    click(1003, L"Print on both sides");
    click(1004, L"Staple");
    ASSERT_TRUE(wineui::MakeTextStamp(s, Templates(), "Draft", "DRAFT", L"Red"));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 1002));
    Capture(s, dir, "preview-basic");
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// The dialog's combo box that offers TEXT among its items (null when none
// does), and the item's index.
HWND ComboOffering(HWND dialog, const WString& text, int* index) {
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        WCHAR cls[32] = {};
        GetClassNameW(c, cls, 32);
        if (lstrcmpiW(cls, L"ComboBox") != 0) continue;
        LRESULT at = CB_ERR;
        if (PreferencesSession::Send(c, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str()), &at) &&
            at != CB_ERR) {
            *index = int(at);
            return c;
        }
    }
    return nullptr;
}

// The Covers page's chapter button (the push button in the row of the
// chapters check box) opens the chapter dialog through its rule; pages typed
// with real keys and added, each to start on other paper, show in its
// chapter list with their tray and print value under the list's column
// captions (the printer takes as many chapter points as its installation
// gave it).
TEST_F(Screenshots, ChapterDialog) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    constexpr int kChaptersCheck = 2726, kPageList = 2776, kAddButton = 2792;
    HWND dialog = wineui::OpenDialogFromRow(s, Templates(), 1042, kChaptersCheck);
    ASSERT_NE(dialog, nullptr) << "no chapter dialog came";
    ASSERT_TRUE(CentreOver(s.Sheet(), dialog));
    HWND pages = GetDlgItem(dialog, kPageList);
    ASSERT_TRUE(wineui::WaitFor([&] { return IsWindowEnabled(pages) != FALSE; }, wineui::kStepTimeout));
    int copy = -1;
    HWND kind = ComboOffering(dialog, L"Start on other paper", &copy);
    ASSERT_NE(kind, nullptr) << "no kind list offers the tray kind";
    ASSERT_TRUE(s.RealSelectComboItem(kind, copy));
    ASSERT_TRUE(s.RealType(pages, "3,5-6"));
    ASSERT_TRUE(wineui::PostClick(GetDlgItem(dialog, kAddButton)));
    Capture(dialog, {s.Sheet(), dialog}, dir, "subdialog-chapters");
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// The control of the current page with caption TEXT (null when none has it).
HWND ControlByText(PreferencesSession& s, const WString& text) {
    for (const wineui::ControlView& c : s.Controls())
        if (c.text == text) return c.window;
    return nullptr;
}

// The push button in the row of WINDOW (a check box with its Settings...).
HWND ButtonInRow(PreferencesSession& s, HWND window) {
    RECT row{};
    if (!window || !GetWindowRect(window, &row)) return nullptr;
    for (const wineui::ControlView& c : s.Controls())
        if (c.IsPushButton() && c.window != window && c.screen.top < row.bottom && c.screen.bottom > row.top)
            return c.window;
    return nullptr;
}

// A front cover turned on with a real click on the Covers page: its
// Settings... button comes alive and opens the front-cover dialog (the tray,
// the media type and what is printed on the cover).
TEST_F(Screenshots, CoverDialog) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 1042));
    HWND cover = ControlByText(s, L"Front cover");
    ASSERT_NE(cover, nullptr);
    ASSERT_TRUE(s.RealClick(cover));
    HWND settings = ButtonInRow(s, cover);
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(wineui::WaitFor([&] { return IsWindowEnabled(settings) != FALSE; }, wineui::kStepTimeout))
        << "the front cover's Settings... stays greyed";
    ASSERT_TRUE(wineui::PostClick(settings));
    HWND dialog = wineui::WaitForSheetDialog(s.Sheet());
    ASSERT_NE(dialog, nullptr) << "no front-cover dialog came";
    ASSERT_TRUE(PreferencesSession::WaitLaidOut(dialog));
    ASSERT_TRUE(CentreOver(s.Sheet(), dialog));
    Capture(dialog, {s.Sheet(), dialog}, dir, "subdialog-front-cover");
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// The Quality page with a quality set of the user's own: ticking the check
// box opens the quality settings of the set chosen in the list (a set the
// installation delivered); ticking its colour revision opens the colour
// balance with the six owner-painted bars. Afterwards the page lists the
// sets.
TEST_F(Screenshots, QualitySetAndColourBalance) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    constexpr int kUseSet = 2133, kSetList = 2134, kColourRevision = 2820;
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 1006));
    ASSERT_TRUE(wineui::PostClick(s.Control(kUseSet)));
    HWND quality = wineui::WaitForSheetDialog(s.Sheet());
    ASSERT_NE(quality, nullptr) << "no quality settings came for the set";
    ASSERT_TRUE(PreferencesSession::WaitLaidOut(quality));
    ASSERT_TRUE(CentreOver(s.Sheet(), quality));
    Capture(quality, {s.Sheet(), quality}, dir, "subdialog-quality-set");
    HWND revision = GetDlgItem(quality, kColourRevision);
    ASSERT_NE(revision, nullptr);
    ASSERT_TRUE(wineui::PostClick(revision));
    HWND balance = nullptr;
    ASSERT_TRUE(wineui::WaitFor(
        [&] {
            for (HWND d : wineui::SheetDialogs(s.Sheet()))
                if (d != quality) balance = d;
            return balance != nullptr;
        },
        wineui::kStepTimeout))
        << "no colour balance came";
    ASSERT_TRUE(PreferencesSession::WaitLaidOut(balance));
    ASSERT_TRUE(CentreOver(s.Sheet(), balance));
    Capture(balance, {s.Sheet(), balance}, dir, "subdialog-colour-balance");
    ASSERT_TRUE(wineui::PressDialogButton(balance, IDCANCEL));
    ASSERT_TRUE(wineui::PressDialogButton(quality, IDOK));
    HWND list = s.Control(kSetList);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(wineui::WaitFor([&] { return IsWindowEnabled(list) != FALSE; }, wineui::kStepTimeout))
        << "the quality-set list stays greyed";
    Capture(s, dir, "quality-sets");
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// The Layout page's Image... button opens the image-stamp dialog, every
// field of it usable.
TEST_F(Screenshots, ImageStampDialog) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    constexpr int kStampOnOff = 2088, kNewImageStamp = 2092, kImageName = 2339, kImageFile = 2341;
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 1003));
    ASSERT_TRUE(s.ClickButton(s.Control(kStampOnOff)));
    HWND button = s.Control(kNewImageStamp);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(wineui::WaitFor([&] { return IsWindowEnabled(button) != FALSE; }, wineui::kStepTimeout));
    ASSERT_TRUE(wineui::PostClick(button));
    HWND dialog = wineui::WaitForSheetDialog(s.Sheet());
    ASSERT_NE(dialog, nullptr) << "no image-stamp dialog came";
    ASSERT_TRUE(PreferencesSession::WaitLaidOut(dialog));
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kImageName)));
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kImageFile)));
    ASSERT_TRUE(s.RealType(GetDlgItem(dialog, kImageName), "Logo"));
    ASSERT_TRUE(CentreOver(s.Sheet(), dialog));
    Capture(dialog, {s.Sheet(), dialog}, dir, "subdialog-stamp-image");
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// The Others page's Restore... opens the system's open dialog for settings
// files.
TEST_F(Screenshots, SettingsFileDialog) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    constexpr int kRestore = 3242;
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 1005));
    HWND restore = s.Control(kRestore);
    ASSERT_NE(restore, nullptr);
    ASSERT_TRUE(IsWindowEnabled(restore)) << "Restore... is greyed";
    ASSERT_TRUE(wineui::PostClick(restore));
    HWND dialog = wineui::WaitForSheetDialog(s.Sheet());
    ASSERT_NE(dialog, nullptr) << "no open dialog came";
    // The open dialog fills its folder view and shows its buttons after it
    // appeared (the first one in a fresh prefix takes seconds): the picture
    // waits for its Open button.
    ASSERT_TRUE(wineui::WaitFor([&] { return IsWindowVisible(GetDlgItem(dialog, IDOK)) != FALSE; },
                                wineui::kStepTimeout))
        << "the open dialog shows no Open button";
    ASSERT_TRUE(CentreOver(s.Sheet(), dialog));
    Capture(dialog, {s.Sheet(), dialog}, dir, "subdialog-settings-restore");
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// A locked control: on the printer that cannot print both sides from the
// bypass tray, the bypass tray chosen on the Basic page locks the Layout
// page's both-sides check box, which shows the lock icon left of it.
TEST_F(Screenshots, LockIcon) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    std::string model;
    ASSERT_TRUE(wineui::BypassDuplexModel(&model));
    ASSERT_TRUE(InstallVariant(wineui::kBypassPrinter, wineui::kBypassDriver, wineui::kBypassModel, model));
    const WString bypass = wineui::BinName(wineui::kBypassPrinter, DMBIN_MANUAL);
    ASSERT_FALSE(bypass.empty()) << "the printer lists no bypass tray";
    PreferencesSession s;
    ASSERT_TRUE(s.Open(wineui::kBypassPrinter, wineui::PrinterDefaults(wineui::kBypassPrinter)));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 1002));
    constexpr int kSourceCombo = 2007;
    HWND source = s.Control(kSourceCombo);
    ASSERT_NE(source, nullptr);
    LRESULT item = CB_ERR;
    ASSERT_TRUE(PreferencesSession::Send(source, CB_FINDSTRINGEXACT, WPARAM(-1),
                                         reinterpret_cast<LPARAM>(bypass.c_str()), &item));
    ASSERT_GE(item, 0) << "the source list has no bypass tray";
    ASSERT_TRUE(s.SelectComboItem(source, int(item)));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 1003));
    HWND duplex = nullptr;
    for (const wineui::ControlView& c : s.Controls())
        if (c.IsCheckBox() && c.text == L"Print on both sides") duplex = c.window;
    ASSERT_NE(duplex, nullptr);
    ASSERT_FALSE(IsWindowEnabled(duplex)) << "both sides is not locked with the bypass tray";
    // The lock icon follows its control in z-order: a visible bitmap static.
    HWND icon = GetWindow(duplex, GW_HWNDNEXT);
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(GetWindowLongW(icon, GWL_STYLE) & SS_TYPEMASK, SS_BITMAP) << "no lock icon beside both sides";
    ASSERT_TRUE(IsWindowVisible(icon));
    Capture(s, dir, "lock-icon-layout");
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// The feature modules' dialogs, each opened as a user opens it: real clicks
// on the page's button and on the buttons of the dialogs it opened
// (subdialog-<name>.png, the last dialog over the sheet).
TEST_F(Screenshots, FeatureDialogs) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    constexpr int kCustomSize = 3600, kMargins = 3601, kPerfectBinding = 3602, kColourMatching = 3603,
                  kAuthentication = 3604, kUserCode = 3605, kConfiguration = 3606, kPrintPost = 3607,
                  kFontSubstitution = 3608, kCustomSizes = 3609, kAddProfile = 3464;
    struct Shot {
        const char* name;
        bool properties;
        int page;
        std::vector<int> clicks;  // the page's button, then the buttons of the dialogs it opened
    } const shots[] = {
        {"custom-size", false, 1002, {kCustomSize}},
        {"custom-sizes", false, 1002, {kCustomSize, kCustomSizes}},
        {"margins", false, 1003, {kMargins}},
        {"perfect-binding", false, 1004, {kPerfectBinding}},
        {"colour-matching", false, 1006, {kColourMatching}},
        {"add-colour-profile", false, 1006, {kColourMatching, kAddProfile}},
        {"authentication", true, 4019, {kAuthentication}},
        {"user-code", true, 4019, {kUserCode}},
        {"user-code-confirmation", true, 4019, {kUserCode, IDOK}},
        {"printer-configuration", true, 4019, {kConfiguration}},
        {"print-post-trays", true, 4019, {kPrintPost}},
        {"font-substitution", true, 4019, {kFontSubstitution}},
    };
    for (const Shot& shot : shots) {
        PreferencesSession s;
        if (shot.properties) {
            ASSERT_TRUE(wineui::OpenPrinterProperties(s, printer_, kPrinterName));
        } else {
            ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
        }
        ASSERT_TRUE(wineui::SelectPageById(s, Templates(), shot.page));
        std::vector<HWND> open;
        HWND from = s.CurrentPage();
        for (int id : shot.clicks) {
            HWND button = GetDlgItem(from, id);
            ASSERT_NE(button, nullptr) << shot.name << ": no button " << id;
            ASSERT_TRUE(s.RealClick(button)) << shot.name;
            HWND dialog = wineui::WaitForNewSheetDialog(s.Sheet(), open);
            ASSERT_NE(dialog, nullptr) << shot.name << ": button " << id << " opened no dialog";
            open.push_back(dialog);
            from = dialog;
        }
        ASSERT_TRUE(CentreOver(s.Sheet(), open.back()));
        Capture(open.back(), {s.Sheet(), open.back()}, dir, std::string("subdialog-") + shot.name);
        for (auto w = open.rbegin(); w != open.rend(); ++w)
            ASSERT_TRUE(wineui::PressDialogButton(*w, GetDlgItem(*w, IDCANCEL) ? IDCANCEL : IDNO)) << shot.name;
        ASSERT_TRUE(s.Press(SheetButton::Cancel));
        ASSERT_TRUE(s.WaitClosed());
    }
}

// The custom-size dialog after a user typed a size with real keys: 200 into
// the length and 150 into the width, each followed by Tab
// (subdialog-custom-size-typed.png).
TEST_F(Screenshots, CustomSizeTyped) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    constexpr int kCustomSize = 3600, kLength = 2682, kWidth = 2689;
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 1002));
    ASSERT_TRUE(s.RealClick(s.Control(kCustomSize)));
    HWND dialog = wineui::WaitForNewSheetDialog(s.Sheet(), {});
    ASSERT_NE(dialog, nullptr) << "no custom-size dialog came";
    ASSERT_TRUE(s.RealType(GetDlgItem(dialog, kLength), "200"));
    ASSERT_TRUE(s.RealType(GetDlgItem(dialog, kWidth), "150"));
    ASSERT_TRUE(CentreOver(s.Sheet(), dialog));
    Capture(dialog, {s.Sheet(), dialog}, dir, "subdialog-custom-size-typed");
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// The change dialog of a colour profile (4012): Change... acts on an entry of
// the user's own, so one is added first (Add..., a name and a profile file,
// OK); the change dialog shows its name and file. Cancel there, then Delete
// takes the entry out of the list again.
TEST_F(Screenshots, ColourProfileChange) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    constexpr int kColourMatching = 3603, kAddProfile = 3464, kChangeProfile = 3465, kDelete = 3466,
                  kName = 2823, kFile = 2825;
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 1006));
    ASSERT_TRUE(s.RealClick(s.Control(kColourMatching)));
    HWND matching = wineui::WaitForNewSheetDialog(s.Sheet(), {});
    ASSERT_NE(matching, nullptr) << "no colour-matching dialog came";
    ASSERT_TRUE(wineui::WaitUsable(matching, kAddProfile));
    ASSERT_TRUE(s.RealClick(GetDlgItem(matching, kAddProfile)));
    HWND add = wineui::WaitForNewSheetDialog(s.Sheet(), {matching});
    ASSERT_NE(add, nullptr) << "no add dialog came";
    ASSERT_TRUE(s.RealType(GetDlgItem(add, kName), "Office proof"));
    ASSERT_TRUE(s.RealType(GetDlgItem(add, kFile), "C:\\profiles\\office.icm"));
    ASSERT_TRUE(s.RealClick(GetDlgItem(add, IDOK)));
    ASSERT_TRUE(wineui::WaitFor([&] { return !IsWindow(add) || !IsWindowVisible(add); }, wineui::kStepTimeout));
    ASSERT_TRUE(wineui::WaitUsable(matching, kChangeProfile));
    ASSERT_TRUE(s.RealClick(GetDlgItem(matching, kChangeProfile)));
    HWND change = wineui::WaitForNewSheetDialog(s.Sheet(), {matching});
    ASSERT_NE(change, nullptr) << "no change dialog came";
    ASSERT_TRUE(CentreOver(s.Sheet(), change));
    Capture(change, {s.Sheet(), change}, dir, "subdialog-change-colour-profile");
    ASSERT_TRUE(wineui::PressDialogButton(change, IDCANCEL));
    ASSERT_TRUE(wineui::WaitUsable(matching, kDelete));
    ASSERT_TRUE(s.RealClick(GetDlgItem(matching, kDelete)));
    ASSERT_TRUE(wineui::WaitFor([&] { return !IsWindowEnabled(GetDlgItem(matching, kDelete)); }, wineui::kStepTimeout));
    ASSERT_TRUE(wineui::PressDialogButton(matching, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// The confirmation of the authentication password (4020): on the printer
// properties' Advanced page, Authentication... opens the authentication
// dialog; with authentication ticked, a user name and a password typed, its
// OK asks for the password again. The picture has the confirmation below
// the password, over the authentication dialog over the sheet. Cancel there
// and in the dialogs under it keeps no password.
TEST_F(Screenshots, AuthenticationConfirmation) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    constexpr int kAuthentication = 3604, kAuthenticate = 3469, kUserName = 3003, kPassword = 3006,
                  kPasswordAgain = 2996;
    PreferencesSession s;
    ASSERT_TRUE(wineui::OpenPrinterProperties(s, printer_, kPrinterName));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 4019));
    ASSERT_TRUE(wineui::WaitUsable(s.CurrentPage(), kAuthentication));
    ASSERT_TRUE(s.RealClick(s.Control(kAuthentication)));
    HWND input = wineui::WaitForNewSheetDialog(s.Sheet(), {});
    ASSERT_NE(input, nullptr) << "no authentication dialog came";
    ASSERT_TRUE(CentreOver(s.Sheet(), input));
    ASSERT_TRUE(wineui::WaitUsable(input, kUserName));
    ASSERT_TRUE(wineui::WaitUsable(input, kPassword));
    ASSERT_TRUE(s.RealCheck(GetDlgItem(input, kAuthenticate)));
    ASSERT_TRUE(s.RealType(GetDlgItem(input, kUserName), "alice01"));
    ASSERT_TRUE(s.RealType(GetDlgItem(input, kPassword), "Pa55word7"));
    ASSERT_TRUE(s.RealClick(GetDlgItem(input, IDOK)));
    HWND confirm = wineui::WaitForNewSheetDialog(s.Sheet(), {input});
    ASSERT_NE(confirm, nullptr) << "no confirmation came";
    ASSERT_TRUE(wineui::WaitUsable(confirm, kPasswordAgain));
    // Centred over the authentication dialog, just below its password.
    RECT dialog{}, password{}, r{};
    ASSERT_TRUE(GetWindowRect(input, &dialog) && GetWindowRect(GetDlgItem(input, kPassword), &password) &&
                GetWindowRect(confirm, &r));
    ASSERT_TRUE(MoveWindowTo(confirm, (dialog.left + dialog.right - (r.right - r.left)) / 2, password.bottom + 6));
    Capture(confirm, {s.Sheet(), input, confirm}, dir, "subdialog-authentication-confirmation");
    ASSERT_TRUE(wineui::PressDialogButton(confirm, IDCANCEL));
    ASSERT_TRUE(wineui::PressDialogButton(input, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// The confirmation of the network key (4021): on the printer properties'
// Advanced page, with authentication and the network key ticked and a key
// typed, the sheet's OK asks for the key again. Cancel there keeps the sheet
// open, and the sheet's Cancel keeps no key.
TEST_F(Screenshots, NetworkKeyConfirmation) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    constexpr int kAuthenticationSwitch = 2985, kSecureSwitch = 2986, kNetworkKey = 2988, kKeyAgain = 2999;
    PreferencesSession s;
    ASSERT_TRUE(wineui::OpenPrinterProperties(s, printer_, kPrinterName));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 4019));
    for (const int id : {kAuthenticationSwitch, kSecureSwitch}) ASSERT_TRUE(s.RealCheck(s.Control(id))) << id;
    ASSERT_TRUE(wineui::WaitUsable(s.CurrentPage(), kNetworkKey));
    ASSERT_TRUE(s.RealType(s.Control(kNetworkKey), "NetKey42"));
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    HWND confirm = wineui::WaitForNewSheetDialog(s.Sheet(), {});
    ASSERT_NE(confirm, nullptr) << "no confirmation came";
    ASSERT_TRUE(wineui::WaitUsable(confirm, kKeyAgain));
    ASSERT_TRUE(CentreOver(s.Sheet(), confirm));
    Capture(confirm, {s.Sheet(), confirm}, dir, "subdialog-network-key-confirmation");
    ASSERT_TRUE(wineui::PressDialogButton(confirm, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

}  // namespace
