// The sample printer's printer properties as the printer folder opens them:
// Ostrel's PrinterProperties runs the device sheet (DrvDevicePropertySheets)
// through the common property-sheet library, with the device sheet's pages.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/wine-ui/preferences_harness.h"
#include "tests/wine-ui/presets_refreshed.h"

namespace {

using wineui::PreferencesSession;
using wineui::SheetButton;

class DeviceSheet : public wineui::PreferencesTest {
protected:
    void SetUp() override {
        PreferencesTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(wineui::MarkPresetsRefreshed(printer_));
    }
    ::testing::AssertionResult Open(PreferencesSession& s) {
        return wineui::OpenPrinterProperties(s, printer_, kPrinterName);
    }
};

// The sheet opens with the device sheet's pages; OK closes it and the entry
// answers TRUE.
TEST_F(DeviceSheet, OpensWithItsPagesAndOkAnswersTrue) {
    PreferencesSession s;
    ASSERT_TRUE(Open(s));
    ASSERT_GT(s.PageCount(), 0) << "the device sheet shows no pages";
    for (int i = 0; i < s.PageCount(); ++i) {
        ASSERT_TRUE(s.SelectPage(i));
        EXPECT_FALSE(s.Controls().empty()) << "page " << i << " has no controls";
    }
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    EXPECT_EQ(s.Result(), TRUE);
}

// Apply keeps the sheet open; Cancel then closes it.
TEST_F(DeviceSheet, ApplyKeepsTheSheetOpen) {
    PreferencesSession s;
    ASSERT_TRUE(Open(s));
    ASSERT_GT(s.PageCount(), 0);
    ASSERT_TRUE(s.Press(SheetButton::Apply));
    EXPECT_FALSE(s.Closed());
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

constexpr int kAdvancedPage = 4019;
constexpr int kNetworkKey = 2988;

// A network key the sheet does not keep (no authentication with a secure
// mode) is emptied at Apply, and its box on the Advanced page with it: the
// secret does not stay on the screen after the settings dropped it.
TEST_F(DeviceSheet, ApplyEmptiesTheBoxOfANetworkKeyItDrops) {
    PreferencesSession s;
    ASSERT_TRUE(Open(s));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), kAdvancedPage));
    HWND key = s.Control(kNetworkKey);
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(PreferencesSession::Send(key, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(TEXT("k3y-s3cret"))));
    ASSERT_GT(GetWindowTextLengthW(key), 0);
    ASSERT_TRUE(s.Press(SheetButton::Apply));
    EXPECT_TRUE(wineui::WaitFor(
        [&] {
            PreferencesSession::Send(s.Sheet(), WM_NULL, 0, 0);
            return GetWindowTextLengthW(key) == 0;
        },
        wineui::kStepTimeout))
        << "the network-key box still shows " << GetWindowTextLengthW(key) << " characters after Apply";
    EXPECT_FALSE(s.Closed());
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// ---- the installable-options dialog (Advanced page, Options...)

constexpr int kOptionsButton = 2112;
constexpr int kOptionList = 2164;
constexpr int kTrayList = 2166;
constexpr LPARAM kPaperBank = 144;

LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    LRESULT answer = -1;
    return PreferencesSession::Send(window, message, wParam, lParam, &answer) ? answer : -1;
}

// Opens the options dialog from the Advanced page; null when it did not come.
HWND OpenOptionsDialog(PreferencesSession& s, const std::vector<wineui::DialogTemplate>& templates) {
    if (!wineui::SelectPageById(s, templates, kAdvancedPage)) return nullptr;
    if (!wineui::PostClick(s.Control(kOptionsButton))) return nullptr;
    HWND dialog = wineui::WaitForSheetDialog(s.Sheet());
    return dialog && PreferencesSession::WaitLaidOut(dialog) ? dialog : nullptr;
}

// A real click on the option list's row that carries the paper bank.
::testing::AssertionResult ClickPaperBank(HWND list) {
    const LRESULT rows = Ask(list, LB_GETCOUNT);
    for (LRESULT i = 0; i < rows; ++i) {
        if (Ask(list, LB_GETITEMDATA, WPARAM(i)) != kPaperBank) continue;
        RECT r{};
        if (Ask(list, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r)) == LB_ERR)
            return ::testing::AssertionFailure() << "no rectangle for row " << i;
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(list, &p);
        std::string error;
        if (!wineui::ClickAt(p, &error)) return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no row of the paper bank among " << rows;
}

// A real click on row INDEX of the tray list.
::testing::AssertionResult ClickTray(HWND trays, int index) {
    RECT r{};
    r.left = LVIR_BOUNDS;
    if (!Ask(trays, LVM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r)))
        return ::testing::AssertionFailure() << "no rectangle for tray row " << index;
    POINT p{r.left + 10, (r.top + r.bottom) / 2};
    ClientToScreen(trays, &p);
    std::string error;
    if (!wineui::ClickAt(p, &error)) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

// Clicking the paper bank switches it on and then off again: each click runs
// the rules, and the tray list is filled again with trays 3 and 4 shown or hidden,
// its first tray current after every fill even when another tray was chosen;
// the space key does what the click does.
TEST_F(DeviceSheet, OptionsDialogSwitchesThePaperBankWithRealClicks) {
    PreferencesSession s;
    ASSERT_TRUE(Open(s));
    HWND dialog = OpenOptionsDialog(s, Templates());
    ASSERT_NE(dialog, nullptr) << "the options dialog did not open";
    HWND list = GetDlgItem(dialog, kOptionList);
    HWND trays = GetDlgItem(dialog, kTrayList);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(trays, nullptr);
    EXPECT_EQ(Ask(list, LB_GETCOUNT), 3);
    // Trays 1, 2 and the bypass tray; trays 3 and 4 need the bank.
    EXPECT_EQ(Ask(trays, LVM_GETITEMCOUNT), 3);
    EXPECT_EQ(Ask(trays, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 0);
    constexpr int kPaperSizeBox = 2168;
    HWND paper = GetDlgItem(dialog, kPaperSizeBox);
    ASSERT_NE(paper, nullptr);
    for (int expected : {5, 3}) {
        // Tray 2 chosen: its paper (A3 in the sample printer's defaults) shows.
        ASSERT_TRUE(ClickTray(trays, 1));
        EXPECT_TRUE(wineui::WaitFor([&] { return Ask(trays, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED) == 1; },
                                    wineui::kStepTimeout));
        EXPECT_TRUE(wineui::WaitFor([&] { return PreferencesSession::View(paper).selectedText == L"A3"; },
                                    wineui::kStepTimeout))
            << "tray 2's paper box shows " << PreferencesSession::View(paper).Describe();
        ASSERT_TRUE(ClickPaperBank(list));
        EXPECT_TRUE(wineui::WaitFor([&] { return Ask(trays, LVM_GETITEMCOUNT) == expected; }, wineui::kStepTimeout))
            << "the tray list holds " << Ask(trays, LVM_GETITEMCOUNT) << " trays, not " << expected;
        EXPECT_TRUE(wineui::WaitFor([&] { return Ask(trays, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED) == 0; },
                                    wineui::kStepTimeout))
            << "the first tray is current after the fill";
        EXPECT_TRUE(wineui::WaitFor([&] { return PreferencesSession::View(paper).selectedText == L"A4"; },
                                    wineui::kStepTimeout))
            << "tray 1's paper box shows " << PreferencesSession::View(paper).Describe();
    }
    // The space key on the list (which the last click left with the focus)
    // switches the selected row like a click.
    for (int expected : {5, 3}) {
        std::string error;
        ASSERT_TRUE(wineui::RunUnixCommand("xdotool key space", wineui::kStepTimeout, &error)) << error;
        EXPECT_TRUE(wineui::WaitFor([&] { return Ask(trays, LVM_GETITEMCOUNT) == expected; }, wineui::kStepTimeout))
            << "after the space key the tray list holds " << Ask(trays, LVM_GETITEMCOUNT) << " trays, not "
            << expected;
    }
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// Choosing a tray in the list, with real clicks, shows that tray's paper in
// the paper box and its paper type in the type box: every tray of the sample
// printer as installed has both, the bypass tray and the paper bank's trays
// too. With the bank switched on and the sheet closed with OK, the printer's
// paper sources (DC_BINS) offer trays 3 and 4, which they did not before.
TEST_F(DeviceSheet, ChoosingATrayShowsItsPaperAndType) {
    ASSERT_TRUE(wineui::BinName(kPrinterName, 2).empty()) << "tray 3 offered without the paper bank";
    ASSERT_TRUE(wineui::BinName(kPrinterName, 256).empty()) << "tray 4 offered without the paper bank";
    EXPECT_EQ(wineui::BinName(kPrinterName, 4), L"Bypass Tray");
    PreferencesSession s;
    ASSERT_TRUE(Open(s));
    HWND dialog = OpenOptionsDialog(s, Templates());
    ASSERT_NE(dialog, nullptr) << "the options dialog did not open";
    HWND list = GetDlgItem(dialog, kOptionList);
    HWND trays = GetDlgItem(dialog, kTrayList);
    HWND paper = GetDlgItem(dialog, 2168);
    HWND type = GetDlgItem(dialog, 2170);
    ASSERT_TRUE(list && trays && paper && type);
    struct Row {
        int index;
        const wchar_t* paper;
    };
    // Rows: tray 1 (A4), tray 2 (A3), the bypass tray (Letter); chosen so
    // that each choice changes the paper shown.
    const Row withoutBank[] = {{1, L"A3"}, {2, L"Letter"}, {0, L"A4"}, {1, L"A3"}};
    // Rows: tray 1 (A4), tray 2 (A3), tray 3 (A4), tray 4 (Letter), bypass (Letter).
    const Row withBank[] = {{3, L"Letter"}, {2, L"A4"}, {1, L"A3"}, {4, L"Letter"}, {0, L"A4"}};
    for (int bank = 0; bank < 2; ++bank) {
        SCOPED_TRACE(bank ? "bank installed" : "as installed");
        const int count = bank ? 5 : 3;
        ASSERT_TRUE(wineui::WaitFor([&] { return Ask(trays, LVM_GETITEMCOUNT) == count; }, wineui::kStepTimeout))
            << "the tray list holds " << Ask(trays, LVM_GETITEMCOUNT) << " trays";
        const Row* rows = bank ? withBank : withoutBank;
        const size_t n = bank ? std::size(withBank) : std::size(withoutBank);
        for (size_t k = 0; k < n; ++k) {
            const Row& r = rows[k];
            SCOPED_TRACE(r.index);
            ASSERT_TRUE(ClickTray(trays, r.index));
            EXPECT_TRUE(wineui::WaitFor(
                [&] { return Ask(trays, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED) == r.index; }, wineui::kStepTimeout));
            EXPECT_TRUE(wineui::WaitFor([&] { return PreferencesSession::View(paper).selectedText == r.paper; },
                                        wineui::kStepTimeout))
                << "the paper box shows " << PreferencesSession::View(paper).Describe();
            EXPECT_TRUE(wineui::WaitFor(
                [&] { return PreferencesSession::View(type).selectedText == L"Plain Paper"; }, wineui::kStepTimeout))
                << "the type box shows " << PreferencesSession::View(type).Describe();
        }
        if (!bank) {
            ASSERT_TRUE(ClickPaperBank(list));
        }
    }
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDOK));
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    EXPECT_EQ(wineui::BinName(kPrinterName, 2), L"Tray 3");
    EXPECT_EQ(wineui::BinName(kPrinterName, 256), L"Tray 4");
    EXPECT_EQ(wineui::BinName(kPrinterName, 4), L"Bypass Tray");
}

}  // namespace
