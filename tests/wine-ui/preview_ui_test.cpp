// The page preview of the sample printer's Basic page (control 2039) on the
// real printing preferences: choices made with real clicks on their pages
// show in the preview's pixels when the user comes back to the Basic page.
// The page pictures are white sheets with a black outline, a grey shadow,
// one red title bar per page on the sheet and blue text lines; the layers
// (binding edge, staples) are black marks over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/wine-ui/preferences_harness.h"

namespace {

using wineui::ControlView;
using wineui::PageView;
using wineui::PreferencesSession;
using wineui::ScreenPixels;
using wineui::WString;

constexpr int kBasicPage = 1002, kLayoutPage = 1003, kFinishingPage = 1004;
constexpr int kPreview = 2039;
constexpr int kLandscapeRadio = 2027;
// The Layout page's binding list and the Finishing page's staple list, and
// the options clicked there: binding on the top edge and two staples on the
// left edge of a portrait page.
constexpr int kBindingList = 2085, kStapleList = 2100;
constexpr LRESULT kBindTopPortrait = 6329, kTwoStaplesLeftPortrait = 6361;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kTitleRed = RGB(208, 48, 48);
// A green text stamp of density 50: every channel starts at half of 255
// (rounded), green then goes to full.
constexpr COLORREF kWatermarkGreen = RGB(128, 255, 128);

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom outside
    bool Empty() const { return right <= left || bottom <= top; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    void Add(int x, int y) {
        if (Empty()) {
            *this = Box{x, y, x + 1, y + 1};
            return;
        }
        left = std::min(left, x), top = std::min(top, y);
        right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
    }
};

// The sheet with its shadow: every pixel that is not the white background.
Box SheetBox(const ScreenPixels& p) {
    Box b;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y) != kWhite) b.Add(x, y);
    return b;
}

// The pages on the sheet: the connected runs of title-bar red.
int TitleBars(const ScreenPixels& p) {
    std::vector<char> seen(p.colours.size(), 0);
    int bars = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (seen[size_t(y) * p.width + x] || p.At(x, y) != kTitleRed) continue;
            ++bars;
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[size_t(y) * p.width + x] = 1;
            while (!todo.empty()) {
                auto [cx, cy] = todo.back();
                todo.pop_back();
                const int next[4][2] = {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= p.width || n[1] >= p.height) continue;
                    char& mark = seen[size_t(n[1]) * p.width + n[0]];
                    if (mark || p.At(n[0], n[1]) != kTitleRed) continue;
                    mark = 1;
                    todo.push_back({n[0], n[1]});
                }
            }
        }
    return bars;
}

// Where two pictures of the preview differ.
Box Changes(const ScreenPixels& before, const ScreenPixels& after) {
    Box b;
    if (before.width != after.width || before.height != after.height) return Box{0, 0, after.width, after.height};
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
            if (before.At(x, y) != after.At(x, y)) b.Add(x, y);
    return b;
}

int Count(const ScreenPixels& p, const Box& inside, COLORREF colour) {
    int n = 0;
    for (int y = inside.top; y < inside.bottom; ++y)
        for (int x = inside.left; x < inside.right; ++x) n += p.At(x, y) == colour;
    return n;
}

std::string Describe(const Box& b) {
    return "(" + std::to_string(b.left) + ", " + std::to_string(b.top) + ") " + std::to_string(b.Width()) + " x " +
           std::to_string(b.Height());
}

class PagePreview : public wineui::PreferencesTest {
protected:
    void Open(PreferencesSession& s) {
        ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
        ASSERT_TRUE(s.ListPages(Templates(), &pages_));
        Show(s, kBasicPage);
    }
    void Show(PreferencesSession& s, int pageId) {
        for (const PageView& p : pages_)
            if (p.pageId == pageId) {
                ASSERT_TRUE(s.SelectPage(p.index));
                return;
            }
        FAIL() << "no page " << pageId;
    }
    // The preview's client area as the screen shows it, once it shows a sheet
    // and READY holds for it (the page paints the preview when its thread is
    // idle).
    ::testing::AssertionResult Preview(PreferencesSession& s, const std::function<bool(const ScreenPixels&)>& ready,
                                       ScreenPixels* out) {
        HWND preview = s.Control(kPreview);
        if (!preview) return ::testing::AssertionFailure() << "the page has no preview";
        const bool came = wineui::WaitFor(
            [&] {
                PreferencesSession::Send(s.Sheet(), WM_NULL, 0, 0);
                RECT r{};
                if (!GetClientRect(preview, &r)) return false;
                MapWindowPoints(preview, nullptr, reinterpret_cast<POINT*>(&r), 2);
                // A picture in the middle of its paint shows no sheet yet.
                return wineui::ReadScreen(r, out) && !SheetBox(*out).Empty() && TitleBars(*out) > 0 && ready(*out);
            },
            wineui::kStepTimeout);
        if (!came) return ::testing::AssertionFailure() << "the preview did not show it; its sheet is at "
                                                        << Describe(SheetBox(*out));
        return ::testing::AssertionSuccess();
    }
    // The preview once it shows a sheet.
    ::testing::AssertionResult Preview(PreferencesSession& s, ScreenPixels* out) {
        return Preview(s, [](const ScreenPixels&) { return true; }, out);
    }
    // Clicks the item of picture list LIST whose option is OPTION.
    void PickOption(PreferencesSession& s, int list, LRESULT option) {
        HWND window = s.Control(list);
        ASSERT_NE(window, nullptr) << list;
        LRESULT count = 0;
        ASSERT_TRUE(PreferencesSession::Send(window, LB_GETCOUNT, 0, 0, &count));
        for (int i = 0; i < int(count); ++i) {
            LRESULT data = 0;
            ASSERT_TRUE(PreferencesSession::Send(window, LB_GETITEMDATA, WPARAM(i), 0, &data));
            if (data == option) {
                ASSERT_TRUE(s.RealSelectListItem(window, i));
                return;
            }
        }
        FAIL() << "list " << list << " has no option " << option;
    }
    // Shows page PAGE_ID and clicks its control whose text is TEXT, as the
    // user does.
    void ClickOn(PreferencesSession& s, int pageId, const WString& text) {
        Show(s, pageId);
        for (const ControlView& c : s.Controls())
            if (c.text == text) {
                ASSERT_TRUE(s.RealClick(c.window)) << testsupport::Narrow(text);
                return;
            }
        FAIL() << "no control \"" << testsupport::Narrow(text) << "\" on page " << pageId;
    }

    void Close(PreferencesSession& s) {
        ASSERT_TRUE(s.Press(wineui::SheetButton::Cancel));
        ASSERT_TRUE(s.WaitClosed());
    }

    std::vector<PageView> pages_;
};


// The preview fits its frame: the whole sheet with its shadow shows inside.
void ExpectWhole(const ScreenPixels& p, const Box& sheet) {
    EXPECT_GT(sheet.left, 0) << Describe(sheet);
    EXPECT_GT(sheet.top, 0) << Describe(sheet);
    EXPECT_LT(sheet.right, p.width) << Describe(sheet);
    EXPECT_LT(sheet.bottom, p.height) << Describe(sheet);
}

TEST_F(PagePreview, TurnsWithTheOrientation) {
    PreferencesSession s;
    Open(s);
    ScreenPixels portrait;
    ASSERT_TRUE(Preview(s, &portrait));
    const Box upright = SheetBox(portrait);
    EXPECT_GT(upright.Height(), upright.Width()) << Describe(upright);
    EXPECT_EQ(TitleBars(portrait), 1);
    ExpectWhole(portrait, upright);
    HWND landscape = s.Control(kLandscapeRadio);
    ASSERT_NE(landscape, nullptr);
    ASSERT_TRUE(s.RealClick(landscape));
    ScreenPixels turned;
    ASSERT_TRUE(Preview(s, [](const ScreenPixels& p) { return SheetBox(p).Width() > SheetBox(p).Height(); }, &turned));
    EXPECT_EQ(TitleBars(turned), 1);
    ExpectWhole(turned, SheetBox(turned));
    Close(s);
}

TEST_F(PagePreview, ShowsTwoPagesPerSheet) {
    PreferencesSession s;
    Open(s);
    ScreenPixels one;
    ASSERT_TRUE(Preview(s, &one));
    ASSERT_EQ(TitleBars(one), 1);
    ClickOn(s, kLayoutPage, TEXT("Pages per sheet"));  // the layout the sheet starts with is 2 in 1
    Show(s, kBasicPage);
    ScreenPixels two;
    ASSERT_TRUE(Preview(s, [](const ScreenPixels& p) { return TitleBars(p) == 2; }, &two));
    ExpectWhole(two, SheetBox(two));
    Close(s);
}

// The Layout and Finishing pages show the preview too: the Layout page's
// follows a choice made on the page itself, and the Finishing page's shows
// it when that page comes.
TEST_F(PagePreview, LayoutAndFinishingPagesShowItToo) {
    PreferencesSession s;
    Open(s);
    Show(s, kLayoutPage);
    ScreenPixels one;
    ASSERT_TRUE(Preview(s, &one));
    EXPECT_EQ(TitleBars(one), 1);
    ExpectWhole(one, SheetBox(one));
    ClickOn(s, kLayoutPage, TEXT("Pages per sheet"));  // the page already shown
    ScreenPixels two;
    ASSERT_TRUE(Preview(s, [](const ScreenPixels& p) { return TitleBars(p) == 2; }, &two));
    Show(s, kFinishingPage);
    ScreenPixels finishing;
    ASSERT_TRUE(Preview(s, [](const ScreenPixels& p) { return TitleBars(p) == 2; }, &finishing));
    ExpectWhole(finishing, SheetBox(finishing));
    Close(s);
}

// Both sides bound on the left (the binding the sheet starts with) put a
// bar along the sheet's left edge; one staple at the top left (the staple the
// sheet starts with) a mark in its top left corner.
TEST_F(PagePreview, ShowsTheBindingEdgeAndTheStaple) {
    PreferencesSession s;
    Open(s);
    ScreenPixels plain;
    ASSERT_TRUE(Preview(s, &plain));
    const Box sheet = SheetBox(plain);

    ClickOn(s, kLayoutPage, TEXT("Print on both sides"));
    Show(s, kBasicPage);
    ScreenPixels bound;
    ASSERT_TRUE(Preview(s, [&](const ScreenPixels& p) { return !Changes(plain, p).Empty(); }, &bound));
    const Box bar = Changes(plain, bound);
    EXPECT_LT(bar.right, sheet.left + sheet.Width() / 4) << "bar " << Describe(bar) << ", sheet " << Describe(sheet);
    EXPECT_GT(bar.Height(), sheet.Height() / 2) << "bar " << Describe(bar) << ", sheet " << Describe(sheet);

    ClickOn(s, kFinishingPage, TEXT("Staple"));
    Show(s, kBasicPage);
    ScreenPixels stapled;
    ASSERT_TRUE(Preview(s, [&](const ScreenPixels& p) { return !Changes(bound, p).Empty(); }, &stapled));
    const Box mark = Changes(bound, stapled);
    EXPECT_LT(mark.right, sheet.left + sheet.Width() / 2) << "staple " << Describe(mark) << ", sheet " << Describe(sheet);
    EXPECT_LT(mark.bottom, sheet.top + sheet.Height() / 3) << "staple " << Describe(mark) << ", sheet "
                                                           << Describe(sheet);
    Close(s);
}

// Other choices of the picture lists, clicked: binding on the top edge puts
// the bar along the sheet's top; two staples on the left edge put marks down
// the sheet's left side, not only in its corner.
TEST_F(PagePreview, FollowsTheBindingAndStaplesClickedInTheirLists) {
    PreferencesSession s;
    Open(s);
    ScreenPixels plain;
    ASSERT_TRUE(Preview(s, &plain));
    const Box sheet = SheetBox(plain);

    ClickOn(s, kLayoutPage, TEXT("Print on both sides"));
    PickOption(s, kBindingList, kBindTopPortrait);
    Show(s, kBasicPage);
    ScreenPixels bound;
    // The left binding may show for a moment before the top one.
    auto topBar = [&](const ScreenPixels& p) {
        const Box b = Changes(plain, p);
        return !b.Empty() && b.bottom < sheet.top + sheet.Height() / 4;
    };
    ASSERT_TRUE(Preview(s, topBar, &bound));
    const Box bar = Changes(plain, bound);
    EXPECT_GT(bar.Width(), sheet.Width() / 2) << "bar " << Describe(bar) << ", sheet " << Describe(sheet);

    ClickOn(s, kFinishingPage, TEXT("Staple"));
    PickOption(s, kStapleList, kTwoStaplesLeftPortrait);
    Show(s, kBasicPage);
    ScreenPixels stapled;
    auto leftSide = [&](const ScreenPixels& p) {
        const Box m = Changes(bound, p);
        return !m.Empty() && m.Height() > sheet.Height() / 4;
    };
    ASSERT_TRUE(Preview(s, leftSide, &stapled));
    const Box marks = Changes(bound, stapled);
    EXPECT_LT(marks.right, sheet.left + sheet.Width() / 3) << "staples " << Describe(marks) << ", sheet "
                                                           << Describe(sheet);
    Close(s);
}

// A new green text stamp, made in the text-stamp dialog that the Layout
// page's Text... button opens, shows as green writing on the previewed page.
TEST_F(PagePreview, ShowsTheChosenWatermark) {
    PreferencesSession s;
    Open(s);
    ScreenPixels plain;
    ASSERT_TRUE(Preview(s, &plain));
    ASSERT_EQ(Count(plain, Box{0, 0, plain.width, plain.height}, kWatermarkGreen), 0);

    ASSERT_TRUE(wineui::MakeTextStamp(s, Templates(), "Preview", "WWW", TEXT("Green")));

    Show(s, kBasicPage);
    ScreenPixels marked;
    ASSERT_TRUE(Preview(s, [](const ScreenPixels& p) { return Count(p, SheetBox(p), kWatermarkGreen) > 0; }, &marked));
    // The writing is on the page, away from its edges.
    const Box sheet = SheetBox(marked);
    Box writing;
    for (int y = 0; y < marked.height; ++y)
        for (int x = 0; x < marked.width; ++x)
            if (marked.At(x, y) == kWatermarkGreen) writing.Add(x, y);
    EXPECT_GT(writing.left, sheet.left) << "writing " << Describe(writing) << ", sheet " << Describe(sheet);
    EXPECT_LT(writing.right, sheet.right) << "writing " << Describe(writing) << ", sheet " << Describe(sheet);
    EXPECT_GT(writing.top, sheet.top) << "writing " << Describe(writing) << ", sheet " << Describe(sheet);
    EXPECT_LT(writing.bottom, sheet.bottom) << "writing " << Describe(writing) << ", sheet " << Describe(sheet);
    Close(s);
}

}  // namespace
