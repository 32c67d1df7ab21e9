// Chapter points typed into the real chapter dialog on Wine: the Covers
// page's chapter button opens the dialog through its rule, the page list is
// typed with real keys on the display, Add puts it into the chapter list,
// and the dialog's and the sheet's OK keep the list in the printer's data
// initialisation file, where the rendering module's job commands read it
// (tests/host/chapter_cli_test.cpp prints such a list and reads the job's
// chapter lines back).
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/wine-ui/chapter_limits.h"
#include "tests/wine-ui/preferences_harness.h"

namespace {

using wineui::PreferencesSession;
using wineui::SheetButton;

constexpr int kCoversPage = 1042;
constexpr int kChaptersCheck = 2726;
constexpr int kPageList = 2776;
constexpr int kAddButton = 2792;

class ChapterEntryUi : public wineui::PreferencesTest {};

TEST_F(ChapterEntryUi, PagesTypedWithRealKeysReachTheChapterList) {
    wineui::ChapterLimits limits;
    ASSERT_TRUE(limits.Set(printer_, kPrinterName, 10, 3));
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    HWND dialog = wineui::OpenDialogFromRow(s, Templates(), kCoversPage, kChaptersCheck);
    ASSERT_NE(dialog, nullptr) << "no chapter dialog came";
    HWND pages = GetDlgItem(dialog, kPageList);
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(wineui::WaitFor([&] { return IsWindowEnabled(pages) != FALSE; }, wineui::kStepTimeout))
        << "the page list stays disabled";
    ASSERT_TRUE(s.RealType(pages, "3,5-6"));
    ASSERT_TRUE(wineui::PostClick(GetDlgItem(dialog, kAddButton)));
    // A refused Add would show its message box over the dialog.
    Sleep(500);
    for (HWND w : wineui::SheetDialogs(s.Sheet()))
        ASSERT_TRUE(w == dialog) << "a message came: " << testsupport::Narrow(wineui::MessageBoxText(w));
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDOK));
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    ASSERT_EQ(s.Result(), IDOK);
    // Pages 3, 5 and 6, a chapter break on each, and nothing after them.
    EXPECT_EQ(limits.Number(L"wdmChapterPage1"), 3);
    EXPECT_EQ(limits.Number(L"wdmChapterPage2"), 5);
    EXPECT_EQ(limits.Number(L"wdmChapterPage3"), 6);
    EXPECT_LE(limits.Number(L"wdmChapterPage4"), 0);
    for (const wchar_t* kind : {L"wdmChapterKind1", L"wdmChapterKind2", L"wdmChapterKind3"})
        EXPECT_EQ(limits.Number(kind), 1) << testsupport::Narrow(kind);
}

}  // namespace
