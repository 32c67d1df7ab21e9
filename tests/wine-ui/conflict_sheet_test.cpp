// A rule conflict met on the real printing preferences of the sample printer:
// on envelope paper, turning on printing on both sides raises the model's
// OK/Cancel warning as a real message box over the sheet. Cancel puts the
// old value back (the check box shows it); OK keeps the choice and runs the
// answer's actions (plain A4 paper). (Where the focus goes after the answer
// is not checked here: without a window manager, Wine gives the focus back
// to the page's first control after the box has gone.) A page's button whose
// rule names a dialog opens it. OK with Secure Print and no job password is
// refused with the model's message. What the sheet
// hands back is read from DocumentPropertiesW's output device mode after OK
// on the sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/wine-ui/preferences_harness.h"

namespace {

using wineui::ControlView;
using wineui::PreferencesSession;
using wineui::SheetButton;
using wineui::WString;

constexpr int kBasicPage = 1002;
constexpr int kLayoutPage = 1003;
constexpr int kPaperCombo = 2017;  // the Basic page's paper size

class ConflictSheet : public wineui::PreferencesTest {
protected:
    ::testing::AssertionResult ShowPage(PreferencesSession& s, int pageId) {
        return wineui::SelectPageById(s, Templates(), pageId);
    }

    // The check box of the current page whose label is LABEL.
    static HWND CheckBox(PreferencesSession& s, const WString& label) {
        for (const ControlView& c : s.Controls())
            if (c.IsCheckBox() && c.text == label) return c.window;
        return nullptr;
    }

    static bool IsChecked(HWND box) {
        LRESULT state = -1;
        return PreferencesSession::Send(box, BM_GETCHECK, 0, 0, &state) && state == BST_CHECKED;
    }
};

struct Answer {
    int button;
    bool duplexStays;
    short paperAfter;
};

TEST_F(ConflictSheet, TheAnswerDecidesWhetherBothSidesStay) {
    const Answer answers[] = {
        {IDCANCEL, false, DMPAPER_ENV_10},
        {IDOK, true, DMPAPER_A4},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.button == IDOK ? "OK" : "Cancel");
        PreferencesSession s;
        ASSERT_TRUE(s.Open(kPrinterName, WithPaper(DMPAPER_ENV_10, DMORIENT_PORTRAIT)));
        ASSERT_TRUE(ShowPage(s, kLayoutPage));
        HWND duplex = CheckBox(s, L"Print on both sides");
        ASSERT_NE(duplex, nullptr) << "the Layout page has no check box \"Print on both sides\"";
        ASSERT_FALSE(IsChecked(duplex));

        // The click opens a modal box on the sheet's thread: posted, then
        // the box is looked for.
        ASSERT_TRUE(wineui::PostClick(duplex));
        HWND box = wineui::WaitForSheetDialog(s.Sheet());
        ASSERT_NE(box, nullptr) << "no message box came";
        const WString text = wineui::MessageBoxText(box);
        EXPECT_NE(text.find(L"both sides"), WString::npos) << testsupport::Narrow(text);
        EXPECT_NE(GetDlgItem(box, IDOK), nullptr);
        EXPECT_NE(GetDlgItem(box, IDCANCEL), nullptr);
        ASSERT_TRUE(wineui::PressDialogButton(box, a.button));
        ASSERT_TRUE(wineui::WaitFor([&] { return IsChecked(duplex) == a.duplexStays; }, wineui::kStepTimeout))
            << "the check box does not show the value the answer left";
        // The paper the Basic page shows.
        ASSERT_TRUE(ShowPage(s, kBasicPage));
        const ControlView paper = PreferencesSession::View(s.Control(kPaperCombo));
        EXPECT_EQ(paper.selectedText, PaperName(a.paperAfter)) << paper.Describe();

        ASSERT_TRUE(s.Press(SheetButton::Ok));
        ASSERT_TRUE(s.WaitClosed());
        ASSERT_GE(s.Output().size(), sizeof(DEVMODEW));
        const DEVMODEW* out = s.OutputDevmode();
        EXPECT_EQ(out->dmDuplex != DMDUP_SIMPLEX, a.duplexStays) << "dmDuplex " << out->dmDuplex;
        EXPECT_EQ(out->dmPaperSize, a.paperAfter);
    }
}

// A button whose rule names a dialog opens it as a modal dialog over the
// sheet: the Basic page's Details... opens the print-type dialog, whose
// Cancel closes it and leaves the sheet open.
TEST_F(ConflictSheet, DetailsOpensThePrintTypeDialog) {
    constexpr int kDetailsButton = 2042;
    constexpr int kUserIdEdit = 2241;
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_TRUE(ShowPage(s, kBasicPage));
    ASSERT_TRUE(wineui::PostClick(s.Control(kDetailsButton)));
    HWND dialog = wineui::WaitForSheetDialog(s.Sheet());
    ASSERT_NE(dialog, nullptr) << "no dialog came";
    EXPECT_EQ(wineui::TextOf(dialog), L"Print type");
    EXPECT_NE(GetDlgItem(dialog, kUserIdEdit), nullptr);
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDCANCEL));
    EXPECT_TRUE(wineui::SheetDialogs(s.Sheet()).empty());
    EXPECT_FALSE(s.Closed());
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// Secure Print holds the job until its password is typed at the device:
// OK with Secure Print and no job password shows the model's message for
// it and the sheet stays open; back on Normal Print, OK closes the sheet.
TEST_F(ConflictSheet, OkRefusesSecurePrintWithoutAPassword) {
    constexpr int kPrintType = 2041;  // the Basic page's print type
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_TRUE(ShowPage(s, kBasicPage));
    HWND type = s.Control(kPrintType);
    ASSERT_NE(type, nullptr);
    auto itemOf = [&](const WString& text) {
        LRESULT index = CB_ERR;
        EXPECT_TRUE(PreferencesSession::Send(type, CB_FINDSTRINGEXACT, WPARAM(-1),
                                             reinterpret_cast<LPARAM>(text.c_str()), &index));
        return int(index);
    };
    const int normal = itemOf(L"Normal Print"), secure = itemOf(L"Secure Print");
    ASSERT_GE(normal, 0);
    ASSERT_GE(secure, 0);
    ASSERT_EQ(PreferencesSession::View(type).selection, normal);
    ASSERT_TRUE(s.RealSelectComboItem(type, secure));
    ASSERT_TRUE(wineui::SheetDialogs(s.Sheet()).empty()) << "a dialog came on choosing Secure Print";

    // OK opens a modal box on the sheet's thread: posted, then looked for.
    ASSERT_TRUE(wineui::PostClick(GetDlgItem(s.Sheet(), IDOK)));
    HWND box = wineui::WaitForSheetDialog(s.Sheet());
    ASSERT_NE(box, nullptr) << "OK took Secure Print without a password";
    EXPECT_EQ(wineui::MessageBoxText(box), L"Type a password for the secure print job.");
    ASSERT_TRUE(wineui::PressDialogButton(box, IDOK));
    EXPECT_FALSE(s.Closed());

    ASSERT_TRUE(s.RealSelectComboItem(type, normal));
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
}

}  // namespace
