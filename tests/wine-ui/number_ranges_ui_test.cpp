// Numbers typed past their range on both sample printers' printing
// preferences, with real keys (xdotool): the Basic page's copies (1 to 999)
// and scale (25 to 400 %), and the text stamp's size (8 to 300 points) with
// its bar. A number at, inside and past each end of the range is typed and
// Tab pressed: the edit then shows the number within the range, never what
// 16 bits leave of a larger one, and Up at the top stays there. The output
// device mode carries the numbers shown, and the sheet opened again on it
// shows them; the stamp's bar stands where its edit says.
//
// On the fuller sample, a poster order picked in the page-order list meets
// the rules the layout box has for a poster: its question is asked (Yes
// keeps the poster, No takes the order and the kind back, and the focus
// stays in the list), and with both sides printed, where the box offers no
// poster, the order is refused. What
// the sheet shows at OK is what the reopened sheet shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/wine-ui/preferences_harness.h"

namespace {

using wineui::PreferencesSession;
using wineui::WString;

constexpr int kBasicPage = 1002, kLayoutPage = 1003;
constexpr int kScaling = 2070, kScale = 3400, kCopies = 3402;
constexpr int kStampSwitch = 2088, kStampEdit = 2090, kNewTextStamp = 2091;
constexpr int kStampName = 2310, kStampText = 2312, kStampSize = 3435, kStampSizeBar = 3436;
constexpr int kDuplexSwitch = 3405, kNupSwitch = 3406, kNupLayout = 2083, kNupList = 2087;
// The first poster order of the page-order list: the list holds the model's
// 33 orders, first those of portrait documents (the fourteen of 2, 4, 9 and
// 16 pages per sheet, then the three posters).
constexpr int kFirstPosterOrder = 14, kOrderCount = 33;

// The number an edit shows (its leading digits; a unit may follow).
long NumberShown(HWND edit) {
    const WString text = PreferencesSession::View(edit).text;
    long n = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) n = n * 10 + long(text[i] - L'0');
    return i == 0 ? -1 : n;
}

struct Typed {
    const char* text;
    long shown;
};

class NumberRangesUi : public wineui::PreferencesTest {
protected:
    void Open(PreferencesSession& s, const std::vector<BYTE>& input) { ASSERT_TRUE(s.Open(kPrinterName, input)); }
    void Show(PreferencesSession& s, int pageId) { ASSERT_TRUE(wineui::SelectPageById(s, Templates(), pageId)); }
    // Types each number into EDIT and Tab: the edit shows the number kept.
    void TypeEach(PreferencesSession& s, HWND edit, const std::vector<Typed>& rows, HWND bar = nullptr) {
        for (const Typed& t : rows) {
            SCOPED_TRACE(std::string("typed ") + t.text);
            ASSERT_TRUE(s.RealType(edit, t.text));
            EXPECT_TRUE(wineui::WaitFor([&] { return NumberShown(edit) == t.shown; }, wineui::kStepTimeout))
                << "the edit shows " << testsupport::Narrow(PreferencesSession::View(edit).text);
            if (bar) {
                LRESULT position = -1;
                EXPECT_TRUE(wineui::WaitFor(
                    [&] { return PreferencesSession::Send(bar, SBM_GETPOS, 0, 0, &position) && position == t.shown; },
                    wineui::kStepTimeout))
                    << "the bar stands at " << position;
            }
        }
    }
    // Up in EDIT standing at the top of its range: it stays there.
    void UpAtTheTop(PreferencesSession& s, HWND edit, long top) {
        ASSERT_EQ(NumberShown(edit), top);
        ASSERT_TRUE(s.RealKeys(edit, "Up"));
        PreferencesSession::Send(s.Sheet(), WM_NULL, 0, 0);
        EXPECT_EQ(NumberShown(edit), top) << "Up at the top";
    }
    void Zoom(PreferencesSession& s) {
        HWND scaling = s.Control(kScaling);
        ASSERT_NE(scaling, nullptr);
        LRESULT zoom = CB_ERR;
        ASSERT_TRUE(PreferencesSession::Send(scaling, CB_FINDSTRINGEXACT, WPARAM(-1),
                                             reinterpret_cast<LPARAM>(TEXT("Zoom")), &zoom));
        ASSERT_NE(zoom, CB_ERR);
        ASSERT_TRUE(s.RealSelectComboItem(scaling, int(zoom)));
        ASSERT_TRUE(wineui::WaitUsable(s.CurrentPage(), kScale));
    }
    void Ok(PreferencesSession& s) {
        ASSERT_TRUE(s.Press(wineui::SheetButton::Ok));
        ASSERT_TRUE(s.WaitClosed());
        ASSERT_EQ(s.Result(), IDOK);
    }
    void Cancel(PreferencesSession& s) {
        ASSERT_TRUE(s.Press(wineui::SheetButton::Cancel));
        ASSERT_TRUE(s.WaitClosed());
    }

    // The copies and the scale typed at, inside and past each end of their
    // ranges; the last ones typed (past the top) are kept at OK.
    void CopiesAndScale() {
        std::vector<BYTE> output;
        {
            PreferencesSession s;
            Open(s, Defaults());
            Show(s, kBasicPage);
            HWND copies = s.Control(kCopies);
            ASSERT_NE(copies, nullptr);
            TypeEach(s, copies,
                     {{"0", 1}, {"1", 1}, {"2", 2}, {"998", 998}, {"999", 999}, {"65537", 999}, {"99999", 999}});
            UpAtTheTop(s, copies, 999);
            TypeEach(s, copies, {{"1000", 999}});
            Zoom(s);
            HWND scale = s.Control(kScale);
            ASSERT_NE(scale, nullptr);
            TypeEach(s, scale, {{"24", 25}, {"25", 25}, {"26", 26}, {"400", 400}, {"99999", 400}});
            UpAtTheTop(s, scale, 400);
            TypeEach(s, scale, {{"401", 400}});
            Ok(s);
            if (HasFatalFailure()) return;
            output = s.Output();
            // The copies are the public dmCopies; the zoom is a private
            // setting, which the sheet opened again on the output shows.
            EXPECT_EQ(s.OutputDevmode()->dmCopies, 999);
        }
        PreferencesSession again;
        Open(again, output);
        Show(again, kBasicPage);
        EXPECT_EQ(NumberShown(again.Control(kCopies)), 999);
        EXPECT_EQ(NumberShown(again.Control(kScale)), 400);
        Cancel(again);
    }

    // The text stamp's size typed at, inside and past each end of its range
    // in the dialog the Text... button opens: the bar beside it stands where
    // the edit says; the dialog that Edit... opens for the stamp shows the
    // size kept.
    void TextStampSize() {
        PreferencesSession s;
        Open(s, Defaults());
        Show(s, kLayoutPage);
        HWND onOff = s.Control(kStampSwitch), newText = s.Control(kNewTextStamp);
        ASSERT_NE(onOff, nullptr);
        ASSERT_NE(newText, nullptr);
        ASSERT_TRUE(s.RealCheck(onOff));
        ASSERT_TRUE(wineui::WaitUsable(s.CurrentPage(), kNewTextStamp));
        ASSERT_TRUE(s.RealClick(newText));
        HWND dialog = wineui::WaitForSheetDialog(s.Sheet());
        ASSERT_NE(dialog, nullptr) << "no text-stamp dialog came";
        ASSERT_TRUE(wineui::WaitUsable(dialog, kStampSize));
        ASSERT_TRUE(s.RealType(GetDlgItem(dialog, kStampName), "Range"));
        ASSERT_TRUE(s.RealType(GetDlgItem(dialog, kStampText), "Range"));
        HWND size = GetDlgItem(dialog, kStampSize), bar = GetDlgItem(dialog, kStampSizeBar);
        ASSERT_NE(size, nullptr);
        ASSERT_NE(bar, nullptr);
        TypeEach(s, size, {{"7", 8}, {"8", 8}, {"9", 9}, {"299", 299}, {"300", 300}, {"99999", 300}}, bar);
        UpAtTheTop(s, size, 300);
        TypeEach(s, size, {{"999", 300}}, bar);
        ASSERT_TRUE(wineui::PressDialogButton(dialog, IDOK));

        HWND edit = s.Control(kStampEdit);
        ASSERT_TRUE(wineui::WaitUsable(s.CurrentPage(), kStampEdit));
        ASSERT_TRUE(wineui::PostClick(edit));
        HWND again = wineui::WaitForSheetDialog(s.Sheet());
        ASSERT_NE(again, nullptr) << "Edit... opened no dialog";
        ASSERT_TRUE(wineui::WaitUsable(again, kStampSize));
        EXPECT_EQ(NumberShown(GetDlgItem(again, kStampSize)), 300);
        LRESULT position = -1;
        EXPECT_TRUE(PreferencesSession::Send(GetDlgItem(again, kStampSizeBar), SBM_GETPOS, 0, 0, &position));
        EXPECT_EQ(position, 300);
        ASSERT_TRUE(wineui::PressDialogButton(again, IDCANCEL));
        Cancel(s);
    }

};

class OfficeNumberRangesUi : public NumberRangesUi {
protected:
    OfficeNumberRangesUi() { machine_ = kOfficeSample; }
};

TEST_F(NumberRangesUi, CopiesAndScaleStayWithinTheirRanges) { CopiesAndScale(); }
TEST_F(OfficeNumberRangesUi, CopiesAndScaleStayWithinTheirRanges) { CopiesAndScale(); }
TEST_F(NumberRangesUi, TheTextStampSizeAndItsBarStayWithinTheRange) { TextStampSize(); }
TEST_F(OfficeNumberRangesUi, TheTextStampSizeAndItsBarStayWithinTheRange) { TextStampSize(); }

// The Layout page's margin is a length of 0 to 20.0 mm on the fuller sample.
// When the focus leaves it, the edit shows the length kept, whether the
// number was typed, the text emptied or pasted with Ctrl+V (a paste meets the
// same bounds as typing). The output carries the length shown, and the sheet
// opened again on it shows it.
TEST_F(NumberRangesUi, TheMarginShowsTheLengthKeptWhenTheFocusLeaves) {
    constexpr int kMargin = 3407;
    std::vector<BYTE> output;
    {
        PreferencesSession s;
        Open(s, Defaults());
        Show(s, kLayoutPage);
        ASSERT_TRUE(wineui::WaitUsable(s.CurrentPage(), kMargin));
        HWND margin = s.Control(kMargin);
        ASSERT_NE(margin, nullptr);
        const auto shows = [&](const WString& text) {
            return wineui::WaitFor([&] { return wineui::TextOf(margin) == text; }, wineui::kStepTimeout);
        };
        const struct {
            const char* typed;
            const wchar_t* shown;
        } typed[] = {{"21", L"20.0"}, {"99999", L"20.0"}, {"12.3", L"12.3"}, {"5", L"5.0"}};
        for (const auto& t : typed) {
            ASSERT_TRUE(s.RealType(margin, t.typed));
            EXPECT_TRUE(shows(t.shown)) << "typed " << t.typed << ": the edit shows "
                                        << testsupport::Narrow(wineui::TextOf(margin));
        }
        ASSERT_TRUE(s.RealKeys(margin, "End shift+Home BackSpace Tab"));
        EXPECT_TRUE(shows(L"0.0")) << "emptied: the edit shows " << testsupport::Narrow(wineui::TextOf(margin));
        ASSERT_TRUE(wineui::PutOnClipboard(L"21"));
        ASSERT_TRUE(s.RealKeys(margin, "End shift+Home ctrl+v Tab"));
        EXPECT_TRUE(shows(L"20.0")) << "21 pasted: the edit shows " << testsupport::Narrow(wineui::TextOf(margin));
        Ok(s);
        if (HasFatalFailure()) return;
        output = s.Output();
    }
    PreferencesSession again;
    Open(again, output);
    Show(again, kLayoutPage);
    EXPECT_EQ(wineui::TextOf(again.Control(kMargin)), L"20.0");
    Cancel(again);
}

// A click on item INDEX of LIST (scrolled into view), without waiting for
// the list to show it: the page may refuse the choice or ask about it.
::testing::AssertionResult ClickItem(PreferencesSession& s, HWND list, int index) {
    PreferencesSession::Send(list, LB_SETTOPINDEX, WPARAM(index), 0);
    RECT item{};
    LRESULT ok = LB_ERR;
    if (!PreferencesSession::Send(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item), &ok) ||
        ok == LB_ERR)
        return ::testing::AssertionFailure() << "the list has no item " << index;
    RECT client{};
    GetClientRect(list, &client);
    IntersectRect(&item, &item, &client);
    POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    MapWindowPoints(list, nullptr, &p, 1);
    return s.RealClickAt(p);
}

TEST_F(NumberRangesUi, APosterOrderFromTheListMeetsTheLayoutBoxRules) {
    const struct {
        const char* what;
        bool bothSides;
        int answer;  // 0: no question
    } cases[] = {{"one side, Yes", false, IDYES}, {"one side, No", false, IDNO}, {"both sides", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> output;
        WString layoutText;
        {
            PreferencesSession s;
            Open(s, Defaults());
            Show(s, kLayoutPage);
            ASSERT_TRUE(s.RealCheck(s.Control(kNupSwitch)));
            if (c.bothSides) {
                ASSERT_TRUE(s.RealCheck(s.Control(kDuplexSwitch)));
            }
            HWND list = s.Control(kNupList), layout = s.Control(kNupLayout);
            ASSERT_TRUE(wineui::WaitUsable(s.CurrentPage(), kNupList));
            LRESULT count = 0;
            ASSERT_TRUE(PreferencesSession::Send(list, LB_GETCOUNT, 0, 0, &count));
            ASSERT_EQ(count, kOrderCount);
            const WString twoUp = PreferencesSession::View(layout).selectedText;
            ASSERT_EQ(PreferencesSession::View(list).selection, 0);

            ASSERT_TRUE(ClickItem(s, list, kFirstPosterOrder));
            if (c.answer) {
                HWND box = wineui::WaitForSheetDialog(s.Sheet());
                ASSERT_NE(box, nullptr) << "no question about the poster";
                EXPECT_NE(wineui::MessageBoxText(box).find(TEXT("Print a poster?")), WString::npos);
                ASSERT_TRUE(wineui::PressDialogButton(box, c.answer));
            } else {
                // No question comes: the page answers the click at once.
                PreferencesSession::Send(s.Sheet(), WM_NULL, 0, 0);
                EXPECT_TRUE(wineui::SheetDialogs(s.Sheet()).empty()) << "a question came with both sides";
            }
            const bool kept = c.answer == IDYES;
            const int shown = kept ? kFirstPosterOrder : 0;
            EXPECT_TRUE(wineui::WaitFor([&] { return PreferencesSession::View(list).selection == shown; },
                                        wineui::kStepTimeout))
                << "the list shows " << PreferencesSession::View(list).Describe();
            if (kept) {
                EXPECT_NE(PreferencesSession::View(layout).selectedText, twoUp) << "the poster kind was taken back";
            } else {
                EXPECT_EQ(PreferencesSession::View(layout).selectedText, twoUp);
            }
            if (c.answer) {
                EXPECT_TRUE(wineui::WaitFor([&] { return s.Focus() == list; }, wineui::kStepTimeout))
                    << "the focus left the page-order list after the question";
            }
            layoutText = PreferencesSession::View(layout).selectedText;
            Ok(s);
            if (HasFatalFailure()) return;
            output = s.Output();
        }
        PreferencesSession again;
        Open(again, output);
        Show(again, kLayoutPage);
        EXPECT_EQ(PreferencesSession::View(again.Control(kNupSwitch)).checked, BST_CHECKED);
        EXPECT_EQ(PreferencesSession::View(again.Control(kNupLayout)).selectedText, layoutText);
        if (c.answer != IDYES) {
            EXPECT_EQ(testsupport::Narrow(layoutText), "2 in 1");
        }
        EXPECT_EQ(PreferencesSession::View(again.Control(kNupList)).selection,
                  c.answer == IDYES ? kFirstPosterOrder : 0);
        EXPECT_EQ(PreferencesSession::View(again.Control(kDuplexSwitch)).checked,
                  c.bothSides ? BST_CHECKED : BST_UNCHECKED);
        Cancel(again);
    }
}

}  // namespace
