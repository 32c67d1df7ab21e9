// The sample printer's printing preferences, driven with real clicks: the
// controls that only mean something while a switch of their page is on are
// disabled while it is off and enabled once it is turned on, and disabled
// again when it goes off. The binding pictures follow "Print on both sides",
// the layout choice and its pictures "Pages per sheet" (and the pictures show
// the page order the chosen layout takes), the stamp buttons
// "Stamp or overlay", and the scale with its spinner the scaling mode (only
// zooming takes a percentage). A disabled picture list draws its selected
// item without the selection colour. On the Covers tab the chapters'
// Settings... button follows "Chapters", and the chapter list is disabled
// while chapters are off. On both samples, the paper sources and the layout
// box offer what DeviceCapabilitiesW tells an application.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/wine-ui/preferences_harness.h"

namespace {

using wineui::PageView;
using wineui::PreferencesSession;
using wineui::ScreenPixels;
using wineui::WString;

constexpr int kBasicPage = 1002, kLayoutPage = 1003, kCoversPage = 1042;
constexpr int kDuplexSwitch = 3405, kBindingList = 2085;
constexpr int kNupSwitch = 3406, kNupLayout = 2083, kNupList = 2087;
constexpr int kStampSwitch = 2088, kStampList = 2089, kStampEdit = 2090, kStampDelete = 2406, kNewTextStamp = 2091,
              kNewImageStamp = 2092, kNewOverlay = 2407;
constexpr int kScaling = 2070, kScale = 3400, kScaleSpinner = 3401;
constexpr int kChapterSwitch = 2726, kChapterSettings = 3417, kChapterList = 2813;

// The texts of a combo box's items.
std::vector<WString> ComboTexts(HWND combo) {
    std::vector<WString> texts;
    const LRESULT count = wineui::Ask(combo, CB_GETCOUNT);
    for (LRESULT i = 0; i < count; ++i) {
        WCHAR text[256] = {};
        if (wineui::Ask(combo, CB_GETLBTEXTLEN, WPARAM(i)) < 256)
            wineui::Ask(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        texts.emplace_back(text);
    }
    return texts;
}

// What DeviceCapabilitiesW answers for the printer: the bins' names and the
// pages per sheet of the N-up kinds.
std::vector<WString> ReportedBinNames(LPCWSTR printer) {
    const int count = DeviceCapabilitiesW(printer, L"LPT1:", DC_BINNAMES, nullptr, nullptr);
    std::vector<WString> names;
    if (count <= 0) return names;
    std::vector<WCHAR> buffer(size_t(count) * 24, 0);
    DeviceCapabilitiesW(printer, L"LPT1:", DC_BINNAMES, buffer.data(), nullptr);
    for (int i = 0; i < count; ++i) names.emplace_back(&buffer[size_t(i) * 24], wcsnlen(&buffer[size_t(i) * 24], 24));
    return names;
}
std::vector<DWORD> ReportedPagesPerSheet(LPCWSTR printer) {
    const int count = DeviceCapabilitiesW(printer, L"LPT1:", DC_NUP, nullptr, nullptr);
    std::vector<DWORD> pages(size_t(std::max(count, 0)));
    if (count > 0) DeviceCapabilitiesW(printer, L"LPT1:", DC_NUP, reinterpret_cast<LPWSTR>(pages.data()), nullptr);
    return pages;
}

class DependentControlsUi : public wineui::PreferencesTest {
protected:
    void Open(PreferencesSession& s) {
        ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
        ASSERT_TRUE(s.ListPages(Templates(), &pages_));
    }
    void Show(PreferencesSession& s, int pageId) {
        for (const PageView& p : pages_)
            if (p.pageId == pageId) {
                ASSERT_TRUE(s.SelectPage(p.index));
                return;
            }
        FAIL() << "no page " << pageId;
    }
    void Close(PreferencesSession& s) {
        ASSERT_TRUE(s.Press(wineui::SheetButton::Cancel));
        ASSERT_TRUE(s.WaitClosed());
    }

    // Waits until every control of IDS on the current page is enabled (or
    // every one disabled); the failure names those that are not.
    static ::testing::AssertionResult AllEnabled(PreferencesSession& s, const std::vector<int>& ids, bool enabled) {
        auto settled = [&] {
            PreferencesSession::Send(s.Sheet(), WM_NULL, 0, 0);
            for (int id : ids) {
                HWND w = s.Control(id);
                if (!w || (IsWindowEnabled(w) != FALSE) != enabled) return false;
            }
            return true;
        };
        if (wineui::WaitFor(settled, wineui::kStepTimeout)) return ::testing::AssertionSuccess();
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        for (int id : ids) {
            HWND w = s.Control(id);
            if (!w) failure << " control " << id << " is not on the page;";
            else if ((IsWindowEnabled(w) != FALSE) != enabled)
                failure << " control " << id << (enabled ? " stays disabled;" : " stays enabled;");
        }
        return failure;
    }

    // Pixels of the selection colour in the picture list's client area, with
    // the list painted anew and scrolled to its selected item.
    static int SelectionPixels(PreferencesSession& s, int id) {
        HWND list = s.Control(id);
        EXPECT_NE(list, nullptr) << id;
        if (!list) return -1;
        LRESULT selected = LB_ERR;
        EXPECT_TRUE(PreferencesSession::Send(list, LB_GETCURSEL, 0, 0, &selected));
        EXPECT_NE(selected, LB_ERR) << "list " << id << " has no selected item";
        if (selected == LB_ERR) return -1;
        PreferencesSession::Send(list, LB_SETTOPINDEX, WPARAM(selected), 0);
        RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        PreferencesSession::Send(s.Sheet(), WM_NULL, 0, 0);
        RECT r{};
        GetClientRect(list, &r);
        MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&r), 2);
        ScreenPixels pixels;
        EXPECT_TRUE(wineui::ReadScreen(r, &pixels));
        const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        int n = 0;
        for (COLORREF c : pixels.colours) n += c == highlight;
        return n;
    }

    void Click(PreferencesSession& s, int id) {
        HWND w = s.Control(id);
        ASSERT_NE(w, nullptr) << id;
        ASSERT_TRUE(s.RealClick(w)) << id;
    }

    // The Basic page's paper sources are the bins DeviceCapabilitiesW names,
    // and the Layout page's layout box offers "N in 1" for each N of DC_NUP
    // above one page a sheet, and no other: on the office sample, whose model
    // lists page orders of 2 and 4 pages a sheet only, 2 and 4.
    void ListsOfferWhatTheCapabilitiesReport() {
        PreferencesSession s;
        constexpr int kSourceList = 2007;
        const std::vector<WString> bins = ReportedBinNames(kPrinterName);
        ASSERT_FALSE(bins.empty()) << "DeviceCapabilitiesW names no bins";
        const std::vector<DWORD> pages = ReportedPagesPerSheet(kPrinterName);
        ASSERT_FALSE(pages.empty()) << "DeviceCapabilitiesW reports no pages per sheet";
        Open(s);
        Show(s, kBasicPage);
        HWND source = s.Control(kSourceList);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(ComboTexts(source), bins);

        Show(s, kLayoutPage);
        Click(s, kNupSwitch);
        ASSERT_TRUE(AllEnabled(s, {kNupLayout}, true));
        std::vector<DWORD> shown;
        for (const WString& text : ComboTexts(s.Control(kNupLayout))) {
            const size_t in = text.find(L" in 1");
            if (in != WString::npos && in > 0) shown.push_back(DWORD(std::stoul(text.substr(0, in))));
        }
        std::vector<DWORD> reported;
        for (DWORD n : pages)
            if (n > 1) reported.push_back(n);
        EXPECT_EQ(shown, reported);
        Close(s);
    }

    std::vector<PageView> pages_;
};

// A switch of a page and what it governs, turned on and off with real
// clicks on the check box.
struct SwitchCase {
    const char* what;
    int page;
    int switchId;
    std::vector<int> dependents;
    std::vector<int> pictureLists;  // among the dependents
    // Disabled while the switch is off; with it on they hold nothing yet
    // (no chapter is set), and an empty list stays disabled.
    std::vector<int> offOnly = {};
};

TEST_F(DependentControlsUi, SwitchesEnableWhatTheyGovern) {
    const SwitchCase cases[] = {
        {"print on both sides", kLayoutPage, kDuplexSwitch, {kBindingList}, {kBindingList}},
        {"pages per sheet", kLayoutPage, kNupSwitch, {kNupLayout, kNupList}, {kNupList}},
        {"stamp or overlay",
         kLayoutPage,
         kStampSwitch,
         {kStampList, kStampEdit, kNewTextStamp, kNewImageStamp, kNewOverlay},
         {}},
        {"chapters", kCoversPage, kChapterSwitch, {kChapterSettings}, {}, {kChapterList}},
    };
    PreferencesSession s;
    Open(s);
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.what);
        Show(s, c.page);
        HWND box = s.Control(c.switchId);
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(PreferencesSession::View(box).checked, BST_UNCHECKED) << "the sheet starts with the switch on";
        ASSERT_TRUE(IsWindowEnabled(box));
        EXPECT_TRUE(AllEnabled(s, c.dependents, false)) << "with the switch off";
        EXPECT_TRUE(AllEnabled(s, c.offOnly, false)) << "with the switch off";
        for (int list : c.pictureLists) EXPECT_EQ(SelectionPixels(s, list), 0) << "list " << list;

        Click(s, c.switchId);
        EXPECT_TRUE(AllEnabled(s, c.dependents, true)) << "with the switch on";
        for (int list : c.pictureLists) EXPECT_GT(SelectionPixels(s, list), 0) << "list " << list;

        Click(s, c.switchId);
        EXPECT_TRUE(AllEnabled(s, c.dependents, false)) << "with the switch off again";
        EXPECT_TRUE(AllEnabled(s, c.offOnly, false)) << "with the switch off again";
        for (int list : c.pictureLists) EXPECT_EQ(SelectionPixels(s, list), 0) << "list " << list;
        EXPECT_TRUE(IsWindowEnabled(box)) << "the switch itself";
    }
    // Of the sample's five fixed stamps none can be deleted, stamps on or
    // off; with them off the delete button is disabled as well.
    Show(s, kLayoutPage);
    EXPECT_TRUE(AllEnabled(s, {kStampDelete}, false));
    Close(s);
}

// The page-order pictures follow the layout: a layout chosen in its box
// takes a page order of its own along, and the list shows that order at
// once. 4 in 1 moves the list off the first order (2 in 1, left to right),
// 2 in 1 again brings it back there.
TEST_F(DependentControlsUi, TheOrderListShowsTheOrderTheLayoutTakes) {
    PreferencesSession s;
    Open(s);
    Show(s, kLayoutPage);
    Click(s, kNupSwitch);
    ASSERT_TRUE(AllEnabled(s, {kNupLayout, kNupList}, true));
    HWND layout = s.Control(kNupLayout), list = s.Control(kNupList);
    auto itemOf = [&](const WString& text) {
        LRESULT index = CB_ERR;
        EXPECT_TRUE(PreferencesSession::Send(layout, CB_FINDSTRINGEXACT, WPARAM(-1),
                                             reinterpret_cast<LPARAM>(text.c_str()), &index));
        return int(index);
    };
    const int twoUp = itemOf(TEXT("2 in 1")), fourUp = itemOf(TEXT("4 in 1"));
    ASSERT_GE(twoUp, 0);
    ASSERT_GE(fourUp, 0);
    ASSERT_EQ(PreferencesSession::View(layout).selection, twoUp);
    ASSERT_EQ(PreferencesSession::View(list).selection, 0);

    ASSERT_TRUE(s.RealSelectComboItem(layout, fourUp));
    EXPECT_TRUE(wineui::WaitFor([&] { return PreferencesSession::View(list).selection > 0; }, wineui::kStepTimeout))
        << "4 in 1 left the list on " << PreferencesSession::View(list).Describe();
    EXPECT_EQ(PreferencesSession::View(layout).selection, fourUp);

    ASSERT_TRUE(s.RealSelectComboItem(layout, twoUp));
    EXPECT_TRUE(wineui::WaitFor([&] { return PreferencesSession::View(list).selection == 0; }, wineui::kStepTimeout))
        << "2 in 1 left the list on " << PreferencesSession::View(list).Describe();
    Close(s);
}

// The scale takes a percentage only when the page is zoomed: under "Fit to
// Paper Size" (the sheet's start) it and its spinner are disabled.
TEST_F(DependentControlsUi, TheScaleIsEnabledOnlyWhenZooming) {
    PreferencesSession s;
    Open(s);
    Show(s, kBasicPage);
    HWND scaling = s.Control(kScaling);
    ASSERT_NE(scaling, nullptr);
    auto itemOf = [&](const WString& text) {
        LRESULT index = CB_ERR;
        EXPECT_TRUE(PreferencesSession::Send(scaling, CB_FINDSTRINGEXACT, WPARAM(-1),
                                             reinterpret_cast<LPARAM>(text.c_str()), &index));
        EXPECT_NE(index, CB_ERR) << testsupport::Narrow(text);
        return int(index);
    };
    const int fit = itemOf(TEXT("Fit to Paper Size")), zoom = itemOf(TEXT("Zoom"));
    ASSERT_GE(fit, 0);
    ASSERT_GE(zoom, 0);
    ASSERT_EQ(PreferencesSession::View(scaling).selection, fit);
    EXPECT_TRUE(AllEnabled(s, {kScale, kScaleSpinner}, false)) << "under Fit to Paper Size";

    ASSERT_TRUE(s.RealSelectComboItem(scaling, zoom));
    EXPECT_TRUE(AllEnabled(s, {kScale, kScaleSpinner}, true)) << "when zooming";

    ASSERT_TRUE(s.RealSelectComboItem(scaling, fit));
    EXPECT_TRUE(AllEnabled(s, {kScale, kScaleSpinner}, false)) << "back under Fit to Paper Size";
    EXPECT_TRUE(IsWindowEnabled(scaling));
    Close(s);
}

class OfficeDependentControlsUi : public DependentControlsUi {
protected:
    OfficeDependentControlsUi() { machine_ = kOfficeSample; }
};

TEST_F(DependentControlsUi, TheListsOfferWhatTheDeviceCapabilitiesReport) { ListsOfferWhatTheCapabilitiesReport(); }
TEST_F(OfficeDependentControlsUi, TheListsOfferWhatTheDeviceCapabilitiesReport) {
    ListsOfferWhatTheCapabilitiesReport();
}

}  // namespace
