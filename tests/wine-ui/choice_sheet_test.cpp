// Choices on the real printing preferences: the sample printer's sheet opened
// through DocumentPropertiesW, its controls driven as a user drives them, the
// result read from the output device mode and from the controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tests/wine-ui/bypass_duplex_variant.h"
#include "tests/wine-ui/preferences_harness.h"

namespace {

using wineui::ControlView;
using wineui::PageView;
using wineui::PreferencesSession;
using wineui::SheetButton;
using wineui::WString;

using wineui::kBypassDriver;
using wineui::kBypassModel;
using wineui::kBypassPrinter;

constexpr int kBasicPage = 1002, kLayoutPage = 1003, kFinishingPage = 1004, kQualityPage = 1006;
constexpr int kSourceCombo = 2007;
constexpr int kLockIconSize = 20;

int PageIndex(const std::vector<PageView>& pages, int pageId) {
    for (const PageView& p : pages)
        if (p.pageId == pageId) return p.index;
    return -1;
}

// A control of the current page by its text (controls whose ids no code
// names are found by what the user reads).
HWND ControlByText(PreferencesSession& s, const WString& text) {
    for (const ControlView& c : s.Controls())
        if (c.text == text) return c.window;
    return nullptr;
}

int ComboIndex(HWND combo, const WString& text) {
    LRESULT found = CB_ERR;
    PreferencesSession::Send(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str()), &found);
    return int(found);
}

// The lock icons of a page: its static bitmap children that carry a control
// row as user data.
std::vector<HWND> LockIcons(HWND page) {
    std::vector<HWND> icons;
    for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        WCHAR cls[32] = {};
        GetClassNameW(c, cls, 32);
        if (lstrcmpiW(cls, L"static") == 0 && (GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP &&
            GetWindowLongPtrW(c, GWLP_USERDATA) != 0)
            icons.push_back(c);
    }
    return icons;
}

RECT ClientRectOf(HWND window, HWND page) {
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class ChoiceSheet : public wineui::ModelVariantTest {};

// On the basic page the user chooses the bypass tray as paper source: the
// sheet learns that a page changed (PSM_CHANGED), the both-sides check box of
// the layout page, whose rule reads the source, is disabled with a lock icon
// left of it; another tray frees it again and removes the icon; OK gives the
// chosen source in the output device mode.
TEST_F(ChoiceSheet, ASourceChoiceMarksTheSheetAndLocksItsDependant) {
    std::string model;
    ASSERT_TRUE(wineui::BypassDuplexModel(&model));
    ASSERT_TRUE(InstallVariant(kBypassPrinter, kBypassDriver, kBypassModel, model));
    const WString bypass = wineui::BinName(kBypassPrinter, DMBIN_MANUAL);
    const WString tray = wineui::BinName(kBypassPrinter, DMBIN_UPPER);
    ASSERT_FALSE(bypass.empty()) << "the printer lists no bypass tray";
    ASSERT_FALSE(tray.empty()) << "the printer lists no first tray";
    const std::vector<BYTE> input = wineui::PrinterDefaults(kBypassPrinter);
    ASSERT_GE(input.size(), sizeof(DEVMODEW));
    ASSERT_NE(reinterpret_cast<const DEVMODEW*>(input.data())->dmDefaultSource, DMBIN_MANUAL);

    PreferencesSession s;
    ASSERT_TRUE(s.Open(kBypassPrinter, input));
    std::vector<PageView> pages;
    ASSERT_TRUE(s.ListPages(Templates(), &pages));
    const int basic = PageIndex(pages, kBasicPage), layout = PageIndex(pages, kLayoutPage);
    ASSERT_GE(basic, 0);
    ASSERT_GE(layout, 0);
    ASSERT_TRUE(s.SelectPage(layout));
    HWND duplex = ControlByText(s, L"Print on both sides");
    ASSERT_NE(duplex, nullptr);
    EXPECT_TRUE(PreferencesSession::View(duplex).enabled) << "both sides is disabled before the source changed";
    EXPECT_TRUE(LockIcons(s.CurrentPage()).empty());

    wineui::MessageCounter changed(s.Sheet(), PSM_CHANGED);
    ASSERT_TRUE(changed.Attached());
    // source := bypass tray, then the layout page as the user sees it next.
    auto chooseSource = [&](const WString& name) {
        EXPECT_TRUE(s.SelectPage(basic));
        HWND source = s.Control(kSourceCombo);
        EXPECT_NE(source, nullptr);
        const int item = ComboIndex(source, name);
        EXPECT_GE(item, 0) << "the source list has no \"" << testsupport::Narrow(name) << "\": "
                           << PreferencesSession::View(source).Describe();
        if (item >= 0) {
            EXPECT_TRUE(s.SelectComboItem(source, item));
        }
        EXPECT_EQ(PreferencesSession::View(source).selectedText, name);
        EXPECT_TRUE(s.SelectPage(layout));
    };
    chooseSource(bypass);
    EXPECT_GE(changed.Count(), 1) << "the sheet was not told of the change";
    {
        const ControlView v = PreferencesSession::View(duplex);
        EXPECT_TRUE(v.visible);
        EXPECT_FALSE(v.enabled) << "both sides stays enabled with the bypass tray";
        const std::vector<HWND> icons = LockIcons(s.CurrentPage());
        ASSERT_EQ(icons.size(), 1u) << "one lock icon on the layout page";
        const RECT control = ClientRectOf(duplex, s.CurrentPage());
        const RECT icon = ClientRectOf(icons[0], s.CurrentPage());
        EXPECT_EQ(icon.right - icon.left, kLockIconSize);
        EXPECT_EQ(icon.bottom - icon.top, kLockIconSize);
        EXPECT_EQ(icon.left, std::max<LONG>(0, control.left - kLockIconSize)) << "the icon is not left of the control";
        // A control lower than the icon has it aligned with its bottom.
        const LONG top = control.bottom - control.top <= kLockIconSize ? control.bottom - kLockIconSize : control.top;
        EXPECT_EQ(icon.top, std::max<LONG>(0, top));
        EXPECT_TRUE(IsWindowVisible(icons[0]));
        EXPECT_EQ(GetWindow(duplex, GW_HWNDNEXT), icons[0]) << "the icon follows its control in z-order";
    }
    // Another tray: the rule no longer holds.
    chooseSource(tray);
    EXPECT_TRUE(PreferencesSession::View(duplex).enabled) << "both sides stays disabled with the first tray";
    EXPECT_TRUE(LockIcons(s.CurrentPage()).empty()) << "the lock icon stays without the lock";
    // The bypass tray again, and OK.
    const LONG before = changed.Count();
    chooseSource(bypass);
    EXPECT_GT(changed.Count(), before);
    EXPECT_FALSE(PreferencesSession::View(duplex).enabled);
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    EXPECT_EQ(s.Result(), IDOK);
    EXPECT_EQ(s.OutputDevmode()->dmDefaultSource, DMBIN_MANUAL);
    EXPECT_NE(s.OutputDevmode()->dmDuplex, DMDUP_VERTICAL);
    EXPECT_NE(s.OutputDevmode()->dmDuplex, DMDUP_HORIZONTAL);
}

// Every choice kind the document sheet carries, driven on its page as a user
// drives it (the messages the control sends, or a real click on the display);
// the choice shows in the output device mode after OK, or, for settings the
// public fields do not carry, in the control once its page is shown again
// (the page's refresh puts every control back in line with its setting).
// Plain list boxes, check lists, tabs and trees sit on no page of the
// document sheet; the engine's windowed tests (choice_kinds_ui_test.cpp)
// drive them, and the labels and buttons whose rules the sample model does
// not give.
enum class Drive { ComboPaper, Click, RealClick, ListItem };
enum class Shows { PaperSize, Orientation, Duplex, Selection, Checked };

struct ChoiceCase {
    const char* kind;
    int page;
    int id;               // 0: the control is found by its text
    const WCHAR* text;
    Drive drive;
    int item;             // ComboPaper: the paper size; ListItem: the item
    Shows shows;
    short expected;       // the public field's value
};

const ChoiceCase kChoiceCases[] = {
    {"combo box", kBasicPage, 2017, nullptr, Drive::ComboPaper, DMPAPER_A5, Shows::PaperSize, DMPAPER_A5},
    {"radio button", kBasicPage, 2027, nullptr, Drive::Click, 0, Shows::Orientation, DMORIENT_LANDSCAPE},
    {"check box, real click", kLayoutPage, 0, TEXT("Print on both sides"), Drive::RealClick, 0, Shows::Duplex, 0},
    {"check box", kFinishingPage, 0, TEXT("Punch"), Drive::Click, 0, Shows::Checked, 0},
    // The binding pictures, enabled by the both-sides check box above.
    {"picture list", kLayoutPage, 2085, nullptr, Drive::ListItem, 1, Shows::Selection, 0},
    {"radio button, real click", kQualityPage, 2127, nullptr, Drive::RealClick, 0, Shows::Checked, 0},
};

TEST_F(ChoiceSheet, EveryChoiceKindOfTheDocumentSheet) {
    const std::vector<BYTE> input = WithPaper(DMPAPER_A4, DMORIENT_PORTRAIT);
    const DEVMODEW* in = reinterpret_cast<const DEVMODEW*>(input.data());
    ASSERT_EQ(in->dmDuplex, DMDUP_SIMPLEX);
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, input));
    std::vector<PageView> pages;
    ASSERT_TRUE(s.ListPages(Templates(), &pages));
    std::vector<HWND> windows;
    std::vector<int> chosen;
    for (const ChoiceCase& c : kChoiceCases) {
        SCOPED_TRACE(c.kind);
        const int index = PageIndex(pages, c.page);
        ASSERT_GE(index, 0) << "no page " << c.page;
        ASSERT_TRUE(s.SelectPage(index));
        HWND control = c.id ? s.Control(c.id) : ControlByText(s, c.text);
        ASSERT_NE(control, nullptr);
        const ControlView before = PreferencesSession::View(control);
        ASSERT_TRUE(before.visible && before.enabled) << before.Describe();
        int item = -1;
        switch (c.drive) {
        case Drive::ComboPaper:
            item = ComboIndex(control, PaperName(short(c.item)));
            ASSERT_GE(item, 0) << before.Describe();
            ASSERT_NE(item, before.selection);
            ASSERT_TRUE(s.SelectComboItem(control, item));
            break;
        case Drive::Click:
            ASSERT_TRUE(s.ClickButton(control));
            break;
        case Drive::RealClick:
            ASSERT_TRUE(s.RealClick(control));
            break;
        case Drive::ListItem:
            item = c.item;
            ASSERT_NE(item, before.selection) << before.Describe();
            ASSERT_LT(item, before.itemCount) << before.Describe();
            ASSERT_TRUE(s.SelectListItem(control, item));
            break;
        }
        windows.push_back(control);
        chosen.push_back(item);
    }
    // Every page again: its refresh shows the settings as they are now.
    for (size_t i = 0; i < std::size(kChoiceCases); ++i) {
        const ChoiceCase& c = kChoiceCases[i];
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(s.SelectPage(PageIndex(pages, c.page) == 0 ? 1 : 0));
        ASSERT_TRUE(s.SelectPage(PageIndex(pages, c.page)));
        const ControlView v = PreferencesSession::View(windows[i]);
        if (c.shows == Shows::Selection) {
            EXPECT_EQ(v.selection, chosen[i]) << v.Describe();
        } else if (v.IsCheckBox() || v.IsRadio()) {
            EXPECT_EQ(v.checked, BST_CHECKED) << v.Describe();
        } else if (chosen[i] >= 0) {
            EXPECT_EQ(v.selection, chosen[i]) << v.Describe();
        }
    }
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    ASSERT_EQ(s.Result(), IDOK);
    const DEVMODEW* out = s.OutputDevmode();
    for (const ChoiceCase& c : kChoiceCases) {
        SCOPED_TRACE(c.kind);
        switch (c.shows) {
        case Shows::PaperSize: EXPECT_EQ(out->dmPaperSize, c.expected); break;
        case Shows::Orientation: EXPECT_EQ(out->dmOrientation, c.expected); break;
        // Both sides along the edge the orientation and the binding give.
        case Shows::Duplex:
            EXPECT_TRUE(out->dmDuplex == DMDUP_VERTICAL || out->dmDuplex == DMDUP_HORIZONTAL) << out->dmDuplex;
            break;
        case Shows::Selection:
        case Shows::Checked: break;
        }
    }
}

}  // namespace
