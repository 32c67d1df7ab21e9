// Chapter points typed into the real chapter dialog on Wine: the Covers
// page's chapter button opens the dialog through its rule, the page list is
// typed with real keys on the display, Add puts it into the chapter list,
// and the dialog's and the sheet's OK keep the list in the printer's data
// initialisation file, where the rendering module's job commands read it
// (tests/host/chapter_cli_test.cpp prints such a list and reads the job's
// chapter lines back). The list's header, the texts its rows draw and where
// they draw them are read from the dialog as it shows them.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/wine-ui/chapter_limits.h"
#include "tests/wine-ui/preferences_harness.h"

namespace {

using wineui::PreferencesSession;
using wineui::SheetButton;
using testsupport::WString;

constexpr int kCoversPage = 1042;
constexpr int kChaptersCheck = 2726;
constexpr int kPageList = 2776;
constexpr int kAddButton = 2792;
constexpr int kChapterList = 2800;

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
    // The chapter list is empty until Add takes the pages; a refused Add
    // shows its message box over the dialog instead. Either ends the wait.
    HWND list = GetDlgItem(dialog, kChapterList);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(wineui::PostClick(GetDlgItem(dialog, kAddButton)));
    ASSERT_TRUE(wineui::WaitFor(
        [&] {
            LRESULT rows = 0;
            return (PreferencesSession::Send(list, LB_GETCOUNT, 0, 0, &rows) && rows > 0) ||
                   wineui::SheetDialogs(s.Sheet()).size() > 1;
        },
        wineui::kStepTimeout))
        << "Add neither filled the chapter list nor showed a message";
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

// ---- the list's header and rows ---------------------------------------------------------

constexpr int kChapterHeader = 2801;  // the header the list's set-up puts over it

WString HeaderCaption(HWND header, int index) {
    WCHAR text[64] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    LRESULT ok = 0;
    if (!PreferencesSession::Send(header, HDM_GETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&item), &ok) || !ok)
        return L"<no item>";
    return text;
}

// What a row drew: its texts and where each starts (list client x), in the
// order the row draws them.
struct Drawn {
    std::vector<WString> texts;
    std::vector<int> starts;
};

int CALLBACK CollectTexts(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM out) {
    if (record->iType == EMR_EXTTEXTOUTW) {
        const auto* r = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
        const auto* text = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(r) + r->emrtext.offString);
        auto* drawn = reinterpret_cast<Drawn*>(out);
        if (r->emrtext.nChars) {
            drawn->texts.emplace_back(text, r->emrtext.nChars);
            drawn->starts.push_back(int(r->emrtext.ptlReference.x));
        }
    }
    return 1;
}

// What row ROW of the dialog's chapter list shows: the row is drawn as the
// list asks its owner to draw it (WM_DRAWITEM to the dialog), into a
// metafile that records each text.
Drawn DrawnRowTexts(HWND dialog, int row) {
    Drawn drawn;
    HWND list = GetDlgItem(dialog, kChapterList);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.CtlID = kChapterList;
    item.itemID = UINT(row);
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = list;
    LRESULT got = LB_ERR;
    if (!PreferencesSession::Send(list, LB_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&item.rcItem), &got) ||
        got == LB_ERR)
        return {{L"<no row>"}, {}};
    item.hDC = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    if (!item.hDC) return {{L"<no metafile>"}, {}};
    const bool sent = PreferencesSession::Send(dialog, WM_DRAWITEM, kChapterList, reinterpret_cast<LPARAM>(&item));
    HENHMETAFILE metafile = CloseEnhMetaFile(item.hDC);
    if (!sent) drawn.texts.emplace_back(L"<not drawn>");
    if (metafile) {
        EnumEnhMetaFile(nullptr, metafile, CollectTexts, &drawn, nullptr);
        DeleteEnhMetaFile(metafile);
    }
    return drawn;
}

std::vector<WString> DrawnRow(HWND dialog, int row) { return DrawnRowTexts(dialog, row).texts; }

std::string Joined(const std::vector<WString>& texts) {
    std::string out;
    for (const WString& t : texts) out += (out.empty() ? "" : " | ") + testsupport::Narrow(t);
    return out;
}

// The dialog's combo box that offers TEXT among its items, and the item's index.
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

// The chapter dialog's list carries a header whose five captions are shown
// whole and start where the rows draw their columns, and a page added with the kind "Start on
// other paper" shows its tray and print value in its row; a chapter break
// shows neither.
TEST_F(ChapterEntryUi, ListHasColumnCaptionsAndRowsShowTrayAndPrint) {
    wineui::ChapterLimits limits;
    ASSERT_TRUE(limits.Set(printer_, kPrinterName, 10, 3));
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    HWND dialog = wineui::OpenDialogFromRow(s, Templates(), kCoversPage, kChaptersCheck);
    ASSERT_NE(dialog, nullptr) << "no chapter dialog came";
    HWND pages = GetDlgItem(dialog, kPageList);
    ASSERT_TRUE(wineui::WaitFor([&] { return IsWindowEnabled(pages) != FALSE; }, wineui::kStepTimeout));

    HWND list = GetDlgItem(dialog, kChapterList);
    HWND header = GetDlgItem(dialog, kChapterHeader);
    ASSERT_NE(header, nullptr) << "the list has no header";
    WCHAR cls[32] = {};
    GetClassNameW(header, cls, 32);
    EXPECT_EQ(WString(cls), WString(L"SysHeader32"));
    EXPECT_TRUE(IsWindowVisible(header));
    LRESULT count = 0;
    ASSERT_TRUE(PreferencesSession::Send(header, HDM_GETITEMCOUNT, 0, 0, &count));
    ASSERT_EQ(count, 5);
    const WCHAR* captions[5] = {L"No.", L"Page", L"Kind", L"Tray", L"Print"};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(HeaderCaption(header, k), WString(captions[k])) << k;
    // The header sits on the list, as wide as it.
    RECT h{}, l{};
    GetWindowRect(header, &h);
    GetWindowRect(list, &l);
    EXPECT_EQ(h.bottom, l.top);
    EXPECT_EQ(h.left, l.left);
    EXPECT_EQ(h.right, l.right);
    // No caption is cut short: each item is as wide as its caption in the
    // list's font with the header's text margin on both sides.
    LRESULT margin = 0;
    ASSERT_TRUE(PreferencesSession::Send(header, HDM_GETBITMAPMARGIN, 0, 0, &margin));
    LRESULT font = 0;
    ASSERT_TRUE(PreferencesSession::Send(list, WM_GETFONT, 0, 0, &font));
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(font));
    RECT items[5]{};
    for (int k = 0; k < 5; ++k) {
        ASSERT_TRUE(PreferencesSession::Send(header, HDM_GETITEMRECT, WPARAM(k), reinterpret_cast<LPARAM>(&items[k])));
        SIZE text{};
        GetTextExtentPoint32W(dc, captions[k], lstrlenW(captions[k]), &text);
        EXPECT_GE(items[k].right - items[k].left, text.cx + 2 * int(margin))
            << testsupport::Narrow(captions[k]) << " is " << text.cx << " pixels wide";
        if (k > 0) {
            EXPECT_EQ(items[k].left, items[k - 1].right) << k;
        }
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    EXPECT_EQ(h.left + items[4].right, h.right);
    // The rows draw each column where its caption is: a row's texts start at
    // the header items' left edges (in the list's client coordinates).
    POINT origin{0, 0};
    ClientToScreen(list, &origin);
    int columns[5];
    for (int k = 0; k < 5; ++k) columns[k] = k == 0 ? 0 : h.left + items[k].left - origin.x;

    int copy = -1;
    HWND kind = ComboOffering(dialog, L"Start on other paper", &copy);
    ASSERT_NE(kind, nullptr) << "no kind list offers the tray kind";
    ASSERT_TRUE(s.RealSelectComboItem(kind, copy));
    ASSERT_TRUE(s.RealType(pages, "3,5"));
    ASSERT_TRUE(wineui::PostClick(GetDlgItem(dialog, kAddButton)));
    ASSERT_TRUE(wineui::WaitFor([&] { return DrawnRow(dialog, 1).size() > 1; }, wineui::kStepTimeout))
        << "the second row stays empty: " << Joined(DrawnRow(dialog, 1));
    for (HWND w : wineui::SheetDialogs(s.Sheet()))
        ASSERT_TRUE(w == dialog) << "a message came: " << testsupport::Narrow(wineui::MessageBoxText(w));
    // The tray and print value the dialog shows by default: tray 1, blank.
    EXPECT_EQ(Joined(DrawnRow(dialog, 0)), "1 | 3 | Tray | Tray 1 | Blank");
    EXPECT_EQ(Joined(DrawnRow(dialog, 1)), "2 | 5 | Tray | Tray 1 | Blank");
    EXPECT_EQ(Joined(DrawnRow(dialog, 2)), "3");
    const Drawn first = DrawnRowTexts(dialog, 0);
    ASSERT_EQ(first.starts.size(), 5u);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(first.starts[k], columns[k]) << testsupport::Narrow(first.texts[k]);

    // A chapter break on page 8: no tray, no print value.
    int breakIndex = -1;
    ASSERT_EQ(ComboOffering(dialog, L"Start a new sheet", &breakIndex), kind);
    ASSERT_TRUE(s.RealSelectComboItem(kind, breakIndex));
    ASSERT_TRUE(s.RealType(pages, "8"));
    ASSERT_TRUE(wineui::PostClick(GetDlgItem(dialog, kAddButton)));
    ASSERT_TRUE(wineui::WaitFor([&] { return DrawnRow(dialog, 2).size() > 1; }, wineui::kStepTimeout))
        << Joined(DrawnRow(dialog, 2));
    EXPECT_EQ(Joined(DrawnRow(dialog, 2)), "3 | 8 | Chapter");
    EXPECT_EQ(Joined(DrawnRow(dialog, 0)), "1 | 3 | Tray | Tray 1 | Blank");

    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

}  // namespace
