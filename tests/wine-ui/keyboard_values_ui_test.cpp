// The printing preferences of both sample printers walked as a user without
// a mouse walks them: on every page, Tab from the page's tab through the
// sheet and back, the arrow keys around each radio list. Every control that
// takes input is reached so, and a radio list is left on the radio it
// started from. On the fuller sample Collate is then unchecked by keys: OK
// gives back dmCollate 0, and the sheet opened again on that device mode shows
// the box unchecked.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/wine-ui/preferences_harness.h"

namespace {

using testsupport::Narrow;
using wineui::ControlView;
using wineui::PageView;
using wineui::PreferencesSession;
using wineui::SheetButton;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

constexpr int kFinishingPage = 1004, kCollate = 3409;
// Tab presses in one walk around a page: far more than any page has stops.
constexpr int kMostTabs = 80;

// A control that takes input, which the keyboard must reach: buttons of every
// kind but group boxes, lists, combo boxes, edits, and scroll bars that are
// tab stops. A spinner (a scroll bar beside a numeric edit, no tab stop) is
// left out: the value it steps is typed into its edit. Labels and pictures
// only show something.
bool TakesInput(const ControlView& c) {
    if (!c.visible || !c.enabled) return false;
    if (c.className == L"button") return !c.IsGroupBox();
    if (c.className == L"scrollbar") return (c.style & WS_TABSTOP) != 0;
    return c.className == L"combobox" || c.className == L"listbox" || c.className == L"edit" ||
           c.className == L"syslistview32" || c.className == L"systreeview32" || c.className == L"msctls_trackbar32";
}

std::string Describe(HWND control) { return PreferencesSession::View(control).Describe(); }

// The page's own child that holds WINDOW (WINDOW itself, or the control
// whose part it is); null for a window outside the page.
HWND PageChildOf(HWND page, HWND window) {
    for (HWND w = window; w; w = GetAncestor(w, GA_PARENT)) {
        const HWND parent = GetAncestor(w, GA_PARENT);
        if (parent == page) return w;
        if (!parent || parent == GetDesktopWindow()) break;
    }
    return nullptr;
}

// One walk around one page of an open sheet: the controls Tab and the
// arrow keys reach.
class PageWalk {
public:
    explicit PageWalk(PreferencesSession& s) : s_(s), page_(s.CurrentPage()) {}

    // Clicks the page's tab and walks the page once around.
    AssertionResult Run() {
        AssertionResult done = s_.RealClickCurrentTab();
        if (!done) return done;
        start_ = s_.Focus();
        return Round();
    }

    // The controls that take input and were not reached.
    std::vector<std::string> Missing() const {
        std::vector<std::string> out;
        for (const ControlView& c : s_.Controls())
            if (TakesInput(c) && !reached_.count(c.window)) out.push_back(c.Describe());
        return out;
    }
    // The radio lists the arrow keys left, and for which control.
    const std::vector<std::string>& Strays() const { return strays_; }
    // The radio lists that were not left on the radio they started from.
    const std::vector<std::string>& Moved() const { return moved_; }

private:
    // Tab until the focus is back on the page's tab.
    AssertionResult Round() {
        for (int n = 0; n < kMostTabs; ++n) {
            HWND focus = nullptr;
            AssertionResult moved = Key(VK_TAB, &focus);
            if (!moved) return moved;
            if (focus == start_) return AssertionSuccess();
            const HWND control = PageChildOf(page_, focus);
            if (!control) continue;  // the sheet's own buttons
            reached_.insert(control);
            if (PreferencesSession::View(control).IsRadio() && !(moved = RadioList(control))) return moved;
        }
        return AssertionFailure() << kMostTabs << " presses of Tab did not come back to the page's tab";
    }

    // Presses KEY and waits until the focus moves; *FOCUS gets where it went.
    AssertionResult Key(WORD key, HWND* focus) {
        const HWND before = s_.Focus();
        AssertionResult pressed = PreferencesSession::PressKeys({key});
        if (!pressed) return pressed;
        if (!wineui::WaitFor([&] { return (*focus = s_.Focus()) != before && *focus; }, wineui::kStepTimeout))
            return AssertionFailure() << (key == VK_TAB ? "Tab" : "an arrow key") << " did not move the focus from "
                                      << Describe(before);
        return AssertionSuccess();
    }

    // Walks the radio list of FIRST (the radio Tab reached: the checked one)
    // with the arrow keys around to FIRST again.
    AssertionResult RadioList(HWND first) {
        for (int n = 0; n < 16; ++n) {
            HWND focus = nullptr;
            AssertionResult moved = Key(VK_DOWN, &focus);
            if (!moved) return moved;
            const HWND radio = PageChildOf(page_, focus);
            if (radio == first) break;
            if (!radio || !PreferencesSession::View(radio).IsRadio()) {
                // The walk goes on with Tab from where the arrow keys went.
                strays_.push_back(Describe(first) + " for " + Describe(radio));
                return AssertionSuccess();
            }
            reached_.insert(radio);
        }
        wineui::WaitFor([&] { return PreferencesSession::View(first).checked == BST_CHECKED; }, wineui::kStepTimeout);
        if (PreferencesSession::View(first).checked != BST_CHECKED) moved_.push_back(Describe(first));
        return AssertionSuccess();
    }

    PreferencesSession& s_;
    HWND page_;
    HWND start_ = nullptr;
    std::set<HWND> reached_;
    std::vector<std::string> strays_, moved_;
};

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : "\n  ") + l;
    return out;
}

std::string Name(const PageView& p) { return "page " + std::to_string(p.pageId) + " \"" + Narrow(p.title) + "\""; }

class KeyboardWalk : public wineui::PreferencesTest {
protected:
    // Every page of the sample printer in one opening of its sheet; *PAGES
    // gets the pages.
    void EveryPage(PreferencesSession& s, std::vector<PageView>* pagesOut = nullptr) {
        std::vector<PageView> pages;
        ASSERT_TRUE(s.ListPages(Templates(), &pages));
        if (pagesOut) *pagesOut = pages;
        ASSERT_FALSE(pages.empty());
        for (const PageView& p : pages) {
            SCOPED_TRACE(Name(p));
            ASSERT_TRUE(s.SelectPage(p.index));
            PageWalk walk(s);
            ASSERT_TRUE(walk.Run());
            EXPECT_TRUE(walk.Missing().empty()) << "not reached by Tab and the arrow keys:\n  " << Join(walk.Missing());
            EXPECT_TRUE(walk.Strays().empty()) << "the arrow keys left the radio list of:\n  " << Join(walk.Strays());
            EXPECT_TRUE(walk.Moved().empty()) << "the arrow keys did not come round to:\n  " << Join(walk.Moved());
        }
    }

    // Index of page PAGE_ID among PAGES, -1 when it is not one of them.
    static int PageIndex(const std::vector<PageView>& pages, int pageId) {
        for (const PageView& p : pages)
            if (p.pageId == pageId) return p.index;
        return -1;
    }

    // Tab from the current page's tab to the control CONTROL.
    AssertionResult TabTo(PreferencesSession& s, HWND control) {
        AssertionResult done = s.RealClickCurrentTab();
        if (!done) return done;
        for (int n = 0; n < kMostTabs; ++n) {
            if (s.Focus() == control) return AssertionSuccess();
            const HWND before = s.Focus();
            if (!(done = PreferencesSession::PressKeys({VK_TAB}))) return done;
            wineui::WaitFor([&] { return s.Focus() != before; }, wineui::kStepTimeout);
        }
        return AssertionFailure() << "Tab did not reach " << Describe(control);
    }
};

class OfficeKeyboardWalk : public KeyboardWalk {
protected:
    OfficeKeyboardWalk() { machine_ = kOfficeSample; }
};

TEST_F(OfficeKeyboardWalk, EveryControlIsReachedByKeys) {
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    EveryPage(s);
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

TEST_F(KeyboardWalk, EveryControlIsReachedByKeysAndCollateUncheckedStays) {
    std::vector<BYTE> output;
    {
        PreferencesSession s;
        ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
        std::vector<PageView> pages;
        EveryPage(s, &pages);
        if (HasFatalFailure()) return;
        const int finishing = PageIndex(pages, kFinishingPage);
        ASSERT_GE(finishing, 0);
        ASSERT_TRUE(s.SelectPage(finishing));
        const HWND collate = s.Control(kCollate);
        ASSERT_EQ(PreferencesSession::View(collate).checked, BST_CHECKED) << "the sample collates by default";
        ASSERT_TRUE(TabTo(s, collate));
        ASSERT_TRUE(PreferencesSession::PressKeys({VK_SPACE}));
        ASSERT_TRUE(wineui::WaitFor([&] { return PreferencesSession::View(collate).checked == BST_UNCHECKED; },
                                    wineui::kStepTimeout));
        ASSERT_TRUE(s.Press(SheetButton::Ok));
        ASSERT_TRUE(s.WaitClosed());
        ASSERT_EQ(s.Result(), IDOK);
        const DEVMODEW* dm = s.OutputDevmode();
        EXPECT_NE(dm->dmFields & DM_COLLATE, 0u);
        EXPECT_EQ(dm->dmCollate, DMCOLLATE_FALSE);
        output = s.Output();
    }
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, output));
    std::vector<PageView> pages;
    ASSERT_TRUE(s.ListPages(Templates(), &pages));
    const int finishing = PageIndex(pages, kFinishingPage);
    ASSERT_GE(finishing, 0);
    ASSERT_TRUE(s.SelectPage(finishing));
    EXPECT_EQ(PreferencesSession::View(s.Control(kCollate)).checked, BST_UNCHECKED);
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

}  // namespace
