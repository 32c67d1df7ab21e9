// The printing-preferences harness on a property sheet of its own (two pages
// from dialog templates built in memory): it lists the pages, drives the
// controls with messages and with real input on the display, presses OK,
// Cancel and Apply, and closes a sheet that a message box holds open instead
// of waiting for it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "tests/wine-ui/preferences_harness.h"

namespace {

using wineui::ControlView;
using wineui::DialogTemplate;
using wineui::PageView;
using wineui::PreferencesSession;
using wineui::SheetButton;
using wineui::WString;

// The sheet's caption, given to the harness to find the sheet; the sheet's window title is
// expected to begin with it.
constexpr WCHAR kCaption[] = L"Harness Sheet";
// Paper page controls; their ids are the values the harness looks controls up by.
constexpr int kPaperCombo = 1001, kCollateCheck = 1002, kNameEdit = 1003, kAskButton = 1004;
// kStapleNone and kStapleCorner are consecutive, as CheckRadioButton's id range needs, and are
// also the values stored in PageState::staple.
constexpr int kStapleNone = 2001, kStapleCorner = 2002, kPunchCheck = 2003;

// What the pages saw (the page procedures write it on the sheet's thread;
// the test reads it after a message round trip to that thread).
struct PageState {
    // Index of the selected paper row: 0 A4, 1 A5, 2 Letter.
    int paper = 0;
    int collate = 0;
    WString name;
    // Starts at kStapleNone to match the radio button checked in WM_INITDIALOG.
    int staple = kStapleNone;
    int punch = 0;
};
// One struct serves both pages: pending changes with each control notification, and applied takes
// a copy of it on PSN_APPLY; SetUp resets both, since globals outlive each test.
PageState pending, applied;
// Atomic because the test thread polls it while the sheet's page procedure increments it.
std::atomic<int> applies{0};

// A DLGTEMPLATE with its items, in memory (DWORD aligned as a resource is).
class TemplateBuilder {
public:
    // Writes the DLGTEMPLATE header: style, extended style, item count, position and size, then
    // menu, class, caption; DS_SETFONT requires the point size and typeface to follow the caption.
    TemplateBuilder(const WCHAR* caption, short cx, short cy) {
        Put32(WS_CHILD | WS_CAPTION | DS_SETFONT | DS_3DLOOK);
        Put32(0);
        // Remembers the word index of the item count so each Add can raise it; an index, not a
        // pointer, because the vector may reallocate.
        countAt_ = words_.size();
        Put16(0);
        Put16(0), Put16(0), Put16(cx), Put16(cy);
        Put16(0), Put16(0);  // no menu, the default class
        PutText(caption);
        Put16(8);
        PutText(L"MS Shell Dlg");
    }
    // CLASS is the predefined class's ordinal: 0x80 button, 0x81 edit, 0x85 combo box.
    void Add(WORD cls, int id, DWORD style, const WCHAR* text, short x, short y, short cx, short cy) {
        // Each item must start on a DWORD boundary: with an odd number of words written, one
        // padding word is inserted.
        if (words_.size() % 2) Put16(0);
        // WS_CHILD and WS_VISIBLE are forced on, so every item starts visible; the Finishing page
        // hides its items itself.
        Put32(style | WS_CHILD | WS_VISIBLE);
        Put32(0);
        Put16(x), Put16(y), Put16(cx), Put16(cy);
        Put16(WORD(id));
        // 0xFFFF followed by an ordinal names a predefined class instead of a class name string.
        Put16(0xFFFF), Put16(cls);
        PutText(text);
        // Zero bytes of creation data.
        Put16(0);
        ++words_[countAt_];
    }
    // The pointer stays valid only until the next Add may reallocate; RunSheet takes it after all
    // items are added and keeps the builders alive while the modal sheet runs.
    const DLGTEMPLATE* Get() { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Put16(WORD w) { words_.push_back(w); }
    // Low word first, matching the little-endian layout of a template.
    void Put32(DWORD d) {
        Put16(LOWORD(d));
        Put16(HIWORD(d));
    }
    void PutText(const WCHAR* s) {
        for (; *s; ++s) Put16(WORD(*s));
        Put16(0);
    }
    std::vector<WORD> words_;
    size_t countAt_ = 0;
};

// Tells the sheet the page changed, which enables Apply so that Apply or OK sends PSN_APPLY.
void Changed(HWND page) { SendMessageW(GetParent(page), PSM_CHANGED, WPARAM(page), 0); }

INT_PTR CALLBACK PaperPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Rows are added in order, so the selected index maps to paper as in PageState; selecting row
    // 0 matches the default of pending.paper.
    case WM_INITDIALOG:
        for (const WCHAR* item : {L"A4", L"A5", L"Letter"})
            SendDlgItemMessageW(page, kPaperCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendDlgItemMessageW(page, kPaperCombo, CB_SETCURSEL, 0, 0);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kPaperCombo:
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                pending.paper = int(SendDlgItemMessageW(page, kPaperCombo, CB_GETCURSEL, 0, 0));
                Changed(page);
            }
            return TRUE;
        case kCollateCheck:
            if (HIWORD(wParam) == BN_CLICKED) {
                pending.collate = IsDlgButtonChecked(page, kCollateCheck) == BST_CHECKED;
                Changed(page);
            }
            return TRUE;
        case kNameEdit:
            // The name reaches pending only when the field loses focus, not on each keystroke.
            if (HIWORD(wParam) == EN_KILLFOCUS) {
                // Text longer than 63 characters is cut to fit the buffer.
                WCHAR text[64] = {};
                GetDlgItemTextW(page, kNameEdit, text, 64);
                pending.name = text;
                Changed(page);
            }
            return TRUE;
        case kAskButton:
            // The modal message box runs its own loop and holds the page procedure until closed;
            // its answer is ignored.
            if (HIWORD(wParam) == BN_CLICKED) MessageBoxW(page, L"Keep the change?", L"Question", MB_OKCANCEL);
            return TRUE;
        }
        break;
    case WM_NOTIFY:
        // Only this page handles PSN_APPLY, and it copies the whole pending state, Finishing page
        // fields included.
        if (reinterpret_cast<NMHDR*>(lParam)->code == PSN_APPLY) {
            applied = pending;
            ++applies;
            // PSNRET_NOERROR lets the sheet accept the changes; returning TRUE makes the sheet
            // read that result.
            SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// The Finishing page lays itself out late, as the driver's pages do on a
// busy machine: made on its first selection, it stays disabled with its
// controls hidden until a timer of its own shows them, so a harness that
// reads it too early sees hidden controls.
constexpr UINT_PTR kLayoutTimer = 1;
// Long enough that reading the page right after its first selection would find hidden controls.
constexpr UINT kLayoutDelayMs = 400;

void ShowChildren(HWND page, int how) {
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ShowWindow(child, how);
}

INT_PTR CALLBACK FinishingPage(HWND page, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        CheckRadioButton(page, kStapleNone, kStapleCorner, kStapleNone);
        ShowChildren(page, SW_HIDE);
        // The page stays disabled until the timer fires, so both visibility and enabled state must
        // be waited for.
        EnableWindow(page, FALSE);
        SetTimer(page, kLayoutTimer, kLayoutDelayMs, nullptr);
        return TRUE;
    case WM_TIMER:
        if (wParam != kLayoutTimer) break;
        // One-shot: the layout happens only once, on the first WM_TIMER.
        KillTimer(page, kLayoutTimer);
        ShowChildren(page, SW_SHOW);
        EnableWindow(page, TRUE);
        return TRUE;
    case WM_COMMAND:
        // Every click, even on an already checked radio button, marks the page changed.
        if (HIWORD(wParam) != BN_CLICKED) break;
        // The staple field stores the clicked control's id itself, not an index.
        if (LOWORD(wParam) == kStapleNone || LOWORD(wParam) == kStapleCorner) pending.staple = LOWORD(wParam);
        if (LOWORD(wParam) == kPunchCheck) pending.punch = IsDlgButtonChecked(page, kPunchCheck) == BST_CHECKED;
        Changed(page);
        return TRUE;
    }
    return FALSE;
}

// The sheet: shown modally, answering PropertySheetW's result.
LONG RunSheet() {
    TemplateBuilder paper(L"Paper", 212, 120);
    // Id -1 becomes 0xFFFF, the usual id of a static label that is never looked up.
    paper.Add(0x82, -1, SS_LEFT, L"Paper size:", 8, 10, 60, 10);
    paper.Add(0x85, kPaperCombo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, L"", 70, 8, 100, 80);
    paper.Add(0x80, kCollateCheck, BS_AUTOCHECKBOX | WS_TABSTOP, L"Collate", 8, 30, 100, 12);
    paper.Add(0x81, kNameEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, L"", 8, 50, 100, 14);
    paper.Add(0x80, kAskButton, BS_PUSHBUTTON | WS_TABSTOP, L"Ask...", 8, 72, 60, 14);
    TemplateBuilder finishing(L"Finishing", 212, 120);
    // WS_GROUP here starts the radio group and WS_GROUP on the Punch box ends it, so the auto
    // radio buttons exclude only each other.
    finishing.Add(0x80, kStapleNone, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, L"No staple", 8, 10, 100, 12);
    finishing.Add(0x80, kStapleCorner, BS_AUTORADIOBUTTON, L"Corner staple", 8, 26, 100, 12);
    finishing.Add(0x80, kPunchCheck, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, L"Punch", 8, 46, 100, 12);
    PROPSHEETPAGEW pages[2] = {};
    const DLGTEMPLATE* templates[2] = {paper.Get(), finishing.Get()};
    DLGPROC procs[2] = {PaperPage, FinishingPage};
    for (int i = 0; i < 2; ++i) {
        pages[i].dwSize = sizeof pages[i];
        // PSP_DLGINDIRECT makes pResource the in-memory template rather than a resource name.
        pages[i].dwFlags = PSP_DLGINDIRECT;
        pages[i].pResource = templates[i];
        pages[i].pfnDlgProc = procs[i];
    }
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    // PSH_PROPSHEETPAGE makes ppsp an array of page structures instead of page handles;
    // PSH_NOCONTEXTHELP drops the help button from the caption.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOCONTEXTHELP;
    header.pszCaption = kCaption;
    header.nPages = 2;
    header.ppsp = pages;
    // Modal: returns only when the sheet closes; the tests expect 0 after Cancel and a positive
    // value after OK.
    return LONG(PropertySheetW(&header));
}

class Harness : public ::testing::Test {
protected:
    void SetUp() override {
        pending = applied = PageState();
        applies = 0;
        // The sheet needs the tab control and standard control classes registered before it is
        // created.
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
        InitCommonControlsEx(&icc);
        // A sheet that fails to open stops the test here, before its body runs.
        ASSERT_TRUE(s.OpenWith(RunSheet, kCaption));
    }
    PreferencesSession s;
};

TEST_F(Harness, ListsThePages) {
    EXPECT_EQ(s.Caption().find(kCaption), 0u);
    ASSERT_EQ(s.PageCount(), 2);
    // The Other template's controls are on neither page, so listing is expected to yield only the
    // two real pages.
    const std::vector<DialogTemplate> templates = {
        {100, L"Paper", {kPaperCombo, kCollateCheck, kNameEdit, kAskButton}},
        {200, L"Finishing", {kStapleNone, kStapleCorner, kPunchCheck}},
        {300, L"Other", {kPaperCombo, 9999}},
    };
    std::vector<PageView> pages;
    ASSERT_TRUE(s.ListPages(templates, &pages));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].title, L"Paper");
    EXPECT_EQ(pages[0].pageId, 100);
    EXPECT_EQ(pages[1].title, L"Finishing");
    EXPECT_EQ(pages[1].pageId, 200);
    // After listing, the last page is expected to be the current one.
    EXPECT_EQ(s.CurrentPage(), pages[1].window);
    ASSERT_TRUE(s.SelectPage(0));
    EXPECT_EQ(s.CurrentPage(), pages[0].window);
    // Only indices 0 and 1 exist, so selecting 2 fails.
    EXPECT_FALSE(s.SelectPage(2));
    const ControlView combo = PreferencesSession::View(s.Control(kPaperCombo));
    // The class name is reported in lower case.
    EXPECT_EQ(combo.className, L"combobox");
    EXPECT_EQ(combo.itemCount, 3);
    EXPECT_EQ(combo.selectedText, L"A4");
    EXPECT_TRUE(combo.visible && combo.enabled);
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
    EXPECT_EQ(s.Result(), 0);
}

// A page is read once it is laid out: selected for the first time, the late
// page shows every control as soon as the selection returns.
TEST_F(Harness, SelectingWaitsForThePagesLayout) {
    // The first selection creates the Finishing page, which hides its controls for 400 ms; the
    // checks below expect SelectPage to return only after that layout.
    ASSERT_TRUE(s.SelectPage(1));
    const std::vector<ControlView> controls = s.Controls();
    ASSERT_EQ(controls.size(), 3u);
    for (const ControlView& c : controls) {
        EXPECT_TRUE(c.visible) << c.Describe();
        EXPECT_TRUE(c.enabled) << c.Describe();
    }
    EXPECT_TRUE(IsWindowEnabled(s.CurrentPage()));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

TEST_F(Harness, MessagesDriveTheControlsAndOkApplies) {
    ASSERT_TRUE(s.SelectComboText(s.Control(kPaperCombo), L"A5"));
    ASSERT_TRUE(s.ClickButton(s.Control(kCollateCheck)));
    ASSERT_TRUE(s.SetEditText(s.Control(kNameEdit), L"Report"));
    EXPECT_EQ(PreferencesSession::View(s.Control(kCollateCheck)).checked, BST_CHECKED);
    ASSERT_TRUE(s.SelectPage(1));
    ASSERT_TRUE(s.ClickButton(s.Control(kStapleCorner)));
    // Clicking the corner radio button unchecks No staple because both are auto radio buttons in
    // one group.
    EXPECT_EQ(PreferencesSession::View(s.Control(kStapleNone)).checked, BST_UNCHECKED);
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    EXPECT_GT(s.Result(), 0);
    EXPECT_EQ(applied.paper, 1);
    EXPECT_EQ(applied.collate, 1);
    // The name only reached applied because the edit lost focus before OK, as EN_KILLFOCUS
    // requires.
    EXPECT_EQ(applied.name, L"Report");
    EXPECT_EQ(applied.staple, kStapleCorner);
}

TEST_F(Harness, RealInputDrivesTheControlsAndCancelDropsIt) {
    ASSERT_TRUE(s.RealSelectComboItem(s.Control(kPaperCombo), 2));
    EXPECT_EQ(PreferencesSession::View(s.Control(kPaperCombo)).selectedText, L"Letter");
    ASSERT_TRUE(s.RealClick(s.Control(kCollateCheck)));
    // Real input arrives asynchronously through the display, so the check is polled instead of
    // read once.
    EXPECT_TRUE(wineui::WaitFor(
        [&] { return PreferencesSession::View(s.Control(kCollateCheck)).checked == BST_CHECKED; },
        wineui::kStepTimeout));
    ASSERT_TRUE(s.RealType(s.Control(kNameEdit), "12,5"));
    ASSERT_TRUE(s.SelectPage(1));
    ASSERT_TRUE(s.RealClick(s.Control(kPunchCheck)));
    EXPECT_TRUE(wineui::WaitFor(
        [&] { return PreferencesSession::View(s.Control(kPunchCheck)).checked == BST_CHECKED; },
        wineui::kStepTimeout));
    // A sent WM_NULL returns only after the sheet's thread has handled the messages queued before
    // it, so pending is up to date when read below.
    PreferencesSession::Send(s.Sheet(), WM_NULL, 0, 0);
    EXPECT_EQ(pending.paper, 2);
    EXPECT_EQ(pending.collate, 1);
    EXPECT_EQ(pending.name, L"12,5");
    EXPECT_EQ(pending.punch, 1);
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
    EXPECT_EQ(s.Result(), 0);
    // Cancel never sends PSN_APPLY, so applied keeps the values SetUp gave it.
    EXPECT_EQ(applies, 0);
    EXPECT_EQ(applied.paper, 0);
}

TEST_F(Harness, ApplyKeepsTheSheetOpen) {
    ASSERT_TRUE(s.SelectComboText(s.Control(kPaperCombo), L"Letter"));
    ASSERT_TRUE(s.Press(SheetButton::Apply));
    // Press returns before the sheet handles the button, so the apply count is awaited.
    EXPECT_TRUE(wineui::WaitFor([&] { return applies == 1; }, wineui::kStepTimeout));
    EXPECT_FALSE(s.Closed());
    // Letter is row 2.
    EXPECT_EQ(applied.paper, 2);
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// A message box in the way: the session closes it and the sheet instead of
// waiting.
TEST_F(Harness, AbandonClosesASheetThatAMessageBoxHolds) {
    HWND ask = s.Control(kAskButton);
    ASSERT_NE(ask, nullptr);
    // Posted rather than sent: the page procedure's message box blocks until closed, and a sent
    // message would hold the test until then.
    PostMessageW(GetParent(ask), WM_COMMAND, MAKEWPARAM(kAskButton, BN_CLICKED), reinterpret_cast<LPARAM>(ask));
    // Message boxes have the dialog class #32770; the caption tells this one apart.
    EXPECT_TRUE(wineui::WaitFor([] { return FindWindowW(L"#32770", L"Question") != nullptr; }, wineui::kStepTimeout));
    EXPECT_TRUE(s.Abandon());
    EXPECT_TRUE(s.Closed());
    // Closing through Abandon must not apply the pending changes.
    EXPECT_EQ(applies, 0);
}

}  // namespace
