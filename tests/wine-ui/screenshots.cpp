// make screenshots: a PNG of every page of the sample printer's printing
// preferences, as the tests' virtual display shows the sheet, into the
// folder VDLX_SCREENSHOT_DIR names (a Unix path). The files are named
// preferences-<page id>-<tab text>.png; besides them, a rule conflict's
// message box over the sheet (conflict-*.png), dialogs a page's button
// opens (subdialog-<page>.png, subdialog-preset-maintenance.png), and a hint popup that real pointer moves
// over a control bring up (hint-popup-basic.png). Run through wine-run.sh on the display that
// wine-display.sh starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/wine-ui/preferences_harness.h"

namespace {

using wineui::PageView;
using wineui::PreferencesSession;
using wineui::SheetButton;
using wineui::WString;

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

class Screenshots : public wineui::ModelVariantTest {
protected:
    void SetUp() override {
        wineui::ModelVariantTest::SetUp();
        // A caret that does not blink is drawn the same in every picture.
        SetCaretBlinkTime(INFINITE);
    }

    // Writes the sheet as it shows now to DIR/NAME.png.
    void Capture(PreferencesSession& s, const std::string& dir, const std::string& name) {
        Capture(s.Sheet(), {s.Sheet()}, dir, name);
    }

    // Writes the part of the screen that holds WINDOWS to DIR/NAME.png, once
    // the thread of window OWNER has painted.
    void Capture(HWND owner, const std::vector<HWND>& windows, const std::string& dir, const std::string& name) {
        // Let the windows paint: the thread answers only after the paint
        // messages it had queued (a modal loop answers too).
        Sleep(300);
        ASSERT_TRUE(PreferencesSession::Send(owner, WM_NULL, 0, 0));
        WCHAR temp[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        const WString bmp = WString(temp) + L"vdlx-screenshot.bmp";
        ASSERT_TRUE(wineui::CaptureScreen(wineui::UnionOfWindows(windows), bmp));
        const std::string unixBmp = wineui::UnixPath(bmp);
        ASSERT_FALSE(unixBmp.empty());
        const std::string png = dir + "/" + name + ".png";
        std::string error;
        // No time chunks: a picture of an unchanged page is the same file.
        ASSERT_TRUE(wineui::RunUnixCommand("convert '" + unixBmp + "' -define png:exclude-chunk=date,time '" + png +
                                               "'",
                                           wineui::kStepTimeout, &error))
            << error;
        DeleteFileW(bmp.c_str());
        std::printf("wrote %s\n", png.c_str());
    }
};

TEST_F(Screenshots, EveryPage) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_GT(s.PageCount(), 0) << "the sheet shows no pages";
    std::vector<PageView> pages;
    ASSERT_TRUE(s.ListPages(Templates(), &pages));
    for (const PageView& p : pages) {
        ASSERT_TRUE(s.SelectPage(p.index));
        const std::string id = p.pageId ? std::to_string(p.pageId) : "tab" + std::to_string(p.index + 1);
        Capture(s, dir, "preferences-" + id + "-" + ShortName(p.title));
    }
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
    // On the tests' display Wine places the box away from the sheet: the
    // picture has it over the sheet's centre.
    RECT sheet{}, r{};
    ASSERT_TRUE(GetWindowRect(s.Sheet(), &sheet) && GetWindowRect(box, &r));
    const int x = std::max(0L, (sheet.left + sheet.right - (r.right - r.left)) / 2);
    const int y = std::max(0L, (sheet.top + sheet.bottom - (r.bottom - r.top)) / 2);
    SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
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

// The preset maintenance dialog, opened by the Presets page's "Edit..."
// button and closed with its Close button. The sample model gives that
// button no rule; a variant of it does, whose action opens the dialog.
TEST_F(Screenshots, PresetMaintenance) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    std::string model = wineui::SampleModelText();
    ASSERT_FALSE(model.empty()) << "the sample model cannot be read";
    const std::string lastTransact = "*Transact 7=ShowPrintType: { NULL PrintTypeDialog }\r\n";
    ASSERT_TRUE(wineui::ReplaceOnce(&model, lastTransact,
                                    lastTransact +
                                        "*Action 9=MaintenanceDialog: { ZKT_IDD_MAINTENANCE 0 }\r\n"
                                        "*Transact 8=ShowMaintenance: { NULL MaintenanceDialog }\r\n"));
    const std::string button = "*OpenUI *ZKT_IDC_BASIC_BUTTON_PRINT_TYPE: Boolean\r\n*CloseUI\r\n";
    ASSERT_TRUE(wineui::ReplaceOnce(&model, button,
                                    button + "*OpenUI *ZKT_IDC_PRESET_BUTTON_MAINTENANCE: Boolean\r\n*CloseUI\r\n"));
    const std::string rule = "  ZKT_IDC_BASIC_BUTTON_PRINT_TYPE NULL NULL NULL NULL ShowPrintType NULL NULL\r\n";
    ASSERT_TRUE(wineui::ReplaceOnce(
        &model, rule, rule + "  ZKT_IDC_PRESET_BUTTON_MAINTENANCE NULL NULL NULL NULL ShowMaintenance NULL NULL\r\n"));
    constexpr const WCHAR* kPrinter = L"Maintenance";
    ASSERT_TRUE(InstallVariant(kPrinter, L"VDLX Maintenance Shot", L"VDLXMNT.VDL", model));
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinter, wineui::PrinterDefaults(kPrinter)));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 1001));
    constexpr int kMaintenanceButton = 2002;
    constexpr int kMaintenanceList = 2139;
    ASSERT_TRUE(wineui::PostClick(s.Control(kMaintenanceButton)));
    HWND dialog = wineui::WaitForSheetDialog(s.Sheet());
    ASSERT_NE(dialog, nullptr) << "no dialog came";
    ASSERT_NE(GetDlgItem(dialog, kMaintenanceList), nullptr) << "not the maintenance dialog";
    ASSERT_TRUE(PreferencesSession::WaitLaidOut(dialog));
    Capture(dialog, {s.Sheet(), dialog}, dir, "subdialog-preset-maintenance");
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDCLOSE));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// Numeric edits as a user types into them: the Basic page's scale and copies,
// each with its spinner, after a scale is typed and the focus moves on.
TEST_F(Screenshots, NumericEdits) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 1002));
    constexpr int kScale = 3400, kCopies = 3402;
    ASSERT_NE(s.Control(kScale), nullptr);
    ASSERT_NE(s.Control(kCopies), nullptr);
    ASSERT_TRUE(wineui::WaitFor([&] { return IsWindowEnabled(s.Control(kScale)) != FALSE; }, wineui::kStepTimeout))
        << "the scale stays disabled";
    ASSERT_TRUE(s.RealType(s.Control(kScale), "85"));
    Capture(s, dir, "numeric-edits-basic");
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// The shown hint popup of the sheet's thread: a visible top-level STATIC
// popup; null when there is none.
HWND FindHintPopup(HWND sheet) {
    struct Search {
        HWND found;
    } search{nullptr};
    EnumThreadWindows(
        GetWindowThreadProcessId(sheet, nullptr),
        [](HWND window, LPARAM param) -> BOOL {
            WCHAR name[16] = {};
            GetClassNameW(window, name, 16);
            const LONG style = GetWindowLongW(window, GWL_STYLE);
            if (lstrcmpiW(name, L"Static") == 0 && (style & WS_POPUP) && IsWindowVisible(window)) {
                reinterpret_cast<Search*>(param)->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The pointer comes to rest on a combo box of the Basic page (real moves on
// the display): after the one-second delay the hint popup shows the chosen
// item's text below the box.
TEST_F(Screenshots, HintPopup) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 1002));
    HWND combo = nullptr;
    for (const wineui::ControlView& c : s.Controls())
        if (!combo && c.className == L"combobox" && !c.selectedText.empty() && IsWindowVisible(c.window) &&
            IsWindowEnabled(c.window))
            combo = c.window;
    ASSERT_NE(combo, nullptr) << "no combo box with a choice on the page";
    RECT r{};
    ASSERT_TRUE(GetWindowRect(combo, &r));
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    std::string error;
    ASSERT_TRUE(wineui::RunUnixCommand(
        wineui::PointerMoveCommand(x, y) + " && " + wineui::PointerMoveCommand(x + 3, y), wineui::kStepTimeout, &error))
        << error;
    HWND popup = nullptr;
    ASSERT_TRUE(wineui::WaitFor([&] { return (popup = FindHintPopup(s.Sheet())) != nullptr; }, 5000))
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

}  // namespace
