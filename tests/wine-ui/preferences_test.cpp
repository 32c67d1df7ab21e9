// The sample printer's printing preferences as a user meets them: opened by an
// application through DocumentPropertiesW (DM_IN_PROMPT), every page shown,
// every control showing its setting's value, OK writing the device mode back,
// Cancel leaving it as it was, and a real click changing a setting. The
// expected values come from the device mode given to the sheet and the
// printer's own answers (DeviceCapabilitiesW), not from the pages' layout.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "tests/wine-ui/preferences_harness.h"

namespace {

using wineui::ControlView;
using wineui::PageView;
using wineui::PreferencesSession;
using wineui::SheetButton;
using wineui::WString;

// Opens the sample printer's preferences with INPUT and fails the test when
// the sheet is not shown or has no pages.
#define OPEN(session, input)                                          \
    do {                                                              \
        ASSERT_TRUE((session).Open(kPrinterName, (input)));           \
        ASSERT_GT((session).PageCount(), 0) << "the sheet shows no pages"; \
    } while (0)

// Every control of every page, described as the user sees it.
std::vector<std::string> Snapshot(PreferencesSession& s) {
    std::vector<std::string> out;
    for (int i = 0; i < s.PageCount(); ++i) {
        EXPECT_TRUE(s.SelectPage(i));
        for (const ControlView& c : s.Controls()) out.push_back(std::to_string(i) + ": " + c.Describe());
    }
    return out;
}

// A control of any page whose combo box holds an item with text TEXT; the
// page it is on stays selected. Null when none does.
HWND FindComboWithItem(PreferencesSession& s, const WString& text) {
    for (int i = 0; i < s.PageCount(); ++i) {
        if (!s.SelectPage(i)) return nullptr;
        for (const ControlView& c : s.Controls()) {
            if (c.className != L"combobox" || !c.visible) continue;
            LRESULT found = CB_ERR;
            if (PreferencesSession::Send(c.window, CB_FINDSTRINGEXACT, WPARAM(-1),
                                         reinterpret_cast<LPARAM>(text.c_str()), &found) &&
                found != CB_ERR)
                return c.window;
        }
    }
    return nullptr;
}

int ItemIndex(HWND combo, const WString& text) {
    LRESULT found = CB_ERR;
    PreferencesSession::Send(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str()), &found);
    return int(found);
}

class Preferences : public wineui::PreferencesTest {
protected:
    // The name of paper source BIN (DC_BINS, DC_BINNAMES); empty when the
    // printer has no such source.
    WString BinName(short bin) {
        const int count = DeviceCapabilitiesW(kPrinterName, L"LPT1:", DC_BINS, nullptr, nullptr);
        if (count <= 0) return WString();
        std::vector<WORD> bins(static_cast<size_t>(count));
        std::vector<WCHAR> names(size_t(count) * 24 + 1, 0);
        DeviceCapabilitiesW(kPrinterName, L"LPT1:", DC_BINS, reinterpret_cast<LPWSTR>(bins.data()), nullptr);
        DeviceCapabilitiesW(kPrinterName, L"LPT1:", DC_BINNAMES, names.data(), nullptr);
        for (int i = 0; i < count; ++i)
            if (short(bins[size_t(i)]) == bin) {
                const WCHAR* name = names.data() + size_t(i) * 24;
                return WString(name, wcsnlen(name, 24));
            }
        return WString();
    }
};

// The sheet opens with the printer's name in its caption; Cancel answers
// IDCANCEL and leaves the device mode as it was.
TEST_F(Preferences, OpensAndCancelLeavesTheDeviceMode) {
    const std::vector<BYTE> input = WithPaper(DMPAPER_A5, DMORIENT_LANDSCAPE);
    ASSERT_EQ(wineui::PaperSizeOf(input), DMPAPER_A5);
    std::vector<BYTE> savedBefore = Defaults();
    PreferencesSession s;
    OPEN(s, input);
    // The caption names the printer (Wine's common property-sheet library
    // shows a caption of its own).
    if (!testsupport::OnWine()) {
        EXPECT_NE(s.Caption().find(kPrinterName), WString::npos) << testsupport::Narrow(s.Caption());
    }
    // A change made on a page is dropped by Cancel.
    if (HWND paper = FindComboWithItem(s, PaperName(DMPAPER_A4))) {
        EXPECT_TRUE(s.SelectComboItem(paper, ItemIndex(paper, PaperName(DMPAPER_A4))));
    }
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
    // Wine's DocumentPropertiesW answers IDOK for a cancelled sheet whatever
    // the driver reports (TheDriverAnswersFromTheSheet shows the driver's own
    // answer); Windows answers IDCANCEL.
    if (!testsupport::OnWine()) {
        EXPECT_EQ(s.Result(), IDCANCEL);
    }
    ASSERT_EQ(s.Output().size(), input.size());
    EXPECT_EQ(wineui::PaperSizeOf(s.Output()), DMPAPER_A5);
    EXPECT_EQ(wineui::OrientationOf(s.Output()), DMORIENT_LANDSCAPE);
    EXPECT_TRUE(s.Output() == input) << "Cancel changed the output device mode";
    // Nothing was stored for the user either.
    EXPECT_TRUE(Defaults() == savedBefore);
}

// Ostrel's own DrvDocumentProperties, loaded from beside the program: the
// tests that check what the driver answers call it directly, since Wine's
// DocumentPropertiesW answers IDOK for a cancelled sheet whatever the driver
// reports.
class DriverEntry {
public:
    DriverEntry() : module_(wineui::LoadOstrelBesideProgram()) {
        if (module_)
            entry_ = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module_, "DrvDocumentProperties")));
    }
    ~DriverEntry() {
        if (module_) FreeLibrary(module_);
    }
    bool Loaded() const { return entry_ != nullptr; }
    // Opens the sheet of printer NAME through the entry with INPUT, its
    // output going to OUTPUT.
    ::testing::AssertionResult Open(PreferencesSession& s, HANDLE printer, LPCWSTR name, std::vector<BYTE>& input,
                                    std::vector<BYTE>& output) const {
        return s.OpenWith(
            [&] {
                return entry_(nullptr, printer, const_cast<LPWSTR>(name), reinterpret_cast<DEVMODEW*>(output.data()),
                              reinterpret_cast<DEVMODEW*>(input.data()), DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER);
            },
            name);
    }

private:
    using Entry = LONG(WINAPI*)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*, DWORD);
    HMODULE module_;
    Entry entry_ = nullptr;
};

// The driver's own entry (DrvDocumentProperties, as the spooler calls it)
// answers from the sheet: IDCANCEL for Cancel, IDOK for OK. Wine's
// DocumentPropertiesW answers IDOK for a cancelled sheet whatever the driver
// reports, so the entry is called here directly.
TEST_F(Preferences, TheDriverAnswersFromTheSheet) {
    const DriverEntry driver;
    ASSERT_TRUE(driver.Loaded());
    for (const SheetButton button : {SheetButton::Cancel, SheetButton::Ok}) {
        std::vector<BYTE> input = WithPaper(DMPAPER_A5, DMORIENT_LANDSCAPE);
        std::vector<BYTE> output(input.size(), 0);
        PreferencesSession s;
        ASSERT_TRUE(driver.Open(s, printer_, kPrinterName, input, output));
        ASSERT_TRUE(s.Press(button));
        ASSERT_TRUE(s.WaitClosed());
        EXPECT_EQ(s.Result(), button == SheetButton::Ok ? IDOK : IDCANCEL);
        if (button == SheetButton::Ok) {
            EXPECT_EQ(wineui::PaperSizeOf(output), DMPAPER_A5);
        }
    }
}

// An apply hands the application the applied settings at once (a host may
// show Apply; pressed here through the sheet): a Cancel that follows keeps
// them in the output device mode, and the driver answers IDOK for the
// sheet; a Cancel without an apply answers IDCANCEL with the input.
TEST_F(Preferences, CancelAfterApplyKeepsWhatWasApplied) {
    const DriverEntry driver;
    ASSERT_TRUE(driver.Loaded());
    for (const bool apply : {true, false}) {
        SCOPED_TRACE(apply ? "apply, then Cancel" : "Cancel alone");
        std::vector<BYTE> input = WithPaper(DMPAPER_A5, DMORIENT_LANDSCAPE);
        std::vector<BYTE> output(input.size(), 0);
        PreferencesSession s;
        ASSERT_TRUE(driver.Open(s, printer_, kPrinterName, input, output));
        HWND paper = FindComboWithItem(s, PaperName(DMPAPER_A4));
        ASSERT_NE(paper, nullptr);
        ASSERT_TRUE(s.RealSelectComboItem(paper, ItemIndex(paper, PaperName(DMPAPER_A4))));
        if (apply) {
            ASSERT_TRUE(s.Press(SheetButton::Apply));
            EXPECT_TRUE(wineui::WaitFor([&] { return wineui::PaperSizeOf(output) == DMPAPER_A4; },
                                        wineui::kStepTimeout))
                << "the output after the apply holds paper " << wineui::PaperSizeOf(output);
            EXPECT_FALSE(s.Closed());
        }
        ASSERT_TRUE(s.Press(SheetButton::Cancel));
        ASSERT_TRUE(s.WaitClosed());
        EXPECT_EQ(s.Result(), apply ? IDOK : IDCANCEL);
        EXPECT_EQ(wineui::PaperSizeOf(output), apply ? DMPAPER_A4 : DMPAPER_A5);
    }
}

// Cancel with DM_OUT_BUFFER writes the input as the sheet merged it when it
// opened into the output, so an application whose window system answers IDOK
// for a cancelled sheet (Wine's does) still gets a valid device mode: here the
// output starts as garbage, and a change made on a page is not in it.
TEST_F(Preferences, CancelWritesTheMergedInputToTheOutput) {
    std::vector<BYTE> input = WithPaper(DMPAPER_A5, DMORIENT_LANDSCAPE);
    std::vector<BYTE> output(input.size(), 0xCD);
    PreferencesSession s;
    ASSERT_TRUE(s.OpenWith(
        [&] {
            return DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(kPrinterName),
                                       reinterpret_cast<DEVMODEW*>(output.data()),
                                       reinterpret_cast<DEVMODEW*>(input.data()),
                                       DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER);
        },
        kPrinterName));
    ASSERT_GT(s.PageCount(), 0) << "the sheet shows no pages";
    if (HWND paper = FindComboWithItem(s, PaperName(DMPAPER_A4))) {
        EXPECT_TRUE(s.SelectComboItem(paper, ItemIndex(paper, PaperName(DMPAPER_A4))));
    }
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
    const auto* out = reinterpret_cast<const DEVMODEW*>(output.data());
    EXPECT_EQ(out->dmSize, 220);
    EXPECT_EQ(out->dmDriverExtra, 1016);
    EXPECT_EQ(out->dmSpecVersion, 0x401);
    EXPECT_EQ(std::memcmp(output.data() + 220, "VDLX", 4), 0);
    EXPECT_EQ(WString(out->dmDeviceName, wcsnlen(out->dmDeviceName, 32)), WString(kPrinterName));
    EXPECT_EQ(wineui::PaperSizeOf(output), DMPAPER_A5);
    EXPECT_EQ(wineui::OrientationOf(output), DMORIENT_LANDSCAPE);
}

// OK answers IDOK with the output device mode: the input's choices, this
// driver's whole device mode.
TEST_F(Preferences, OkReturnsTheOutputDeviceMode) {
    const std::vector<BYTE> input = WithPaper(DMPAPER_A5, DMORIENT_LANDSCAPE);
    PreferencesSession s;
    OPEN(s, input);
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    EXPECT_EQ(s.Result(), IDOK);
    const DEVMODEW* out = s.OutputDevmode();
    EXPECT_EQ(out->dmSize, reinterpret_cast<const DEVMODEW*>(input.data())->dmSize);
    EXPECT_EQ(out->dmDriverExtra, reinterpret_cast<const DEVMODEW*>(input.data())->dmDriverExtra);
    EXPECT_EQ(std::memcmp(s.Output().data() + out->dmSize, "VDLX", 4), 0);
    EXPECT_EQ(wineui::PaperSizeOf(s.Output()), DMPAPER_A5);
    EXPECT_EQ(wineui::OrientationOf(s.Output()), DMORIENT_LANDSCAPE);
}

// Every page opens: it becomes the current page, has a tab text and controls,
// and is made from a dialog template of the resource library whose controls
// are all on it.
TEST_F(Preferences, EveryPageOpens) {
    PreferencesSession s;
    OPEN(s, Defaults());
    ASSERT_FALSE(Templates().empty()) << "no dialog templates in Dalvexus.dll";
    std::vector<PageView> pages;
    ASSERT_TRUE(s.ListPages(Templates(), &pages));
    std::map<int, int> seen;
    for (const PageView& p : pages) {
        SCOPED_TRACE("page " + std::to_string(p.index) + " \"" + testsupport::Narrow(p.title) + "\"");
        EXPECT_NE(p.window, nullptr);
        EXPECT_FALSE(p.title.empty());
        EXPECT_NE(p.pageId, 0) << "no dialog template matches the page's controls";
        EXPECT_EQ(seen[p.pageId]++, 0) << "page id " << p.pageId << " shown twice";
        ASSERT_TRUE(s.SelectPage(p.index));
        const std::vector<ControlView> controls = s.Controls();
        EXPECT_FALSE(controls.empty());
        for (const ControlView& c : controls) {
            // A control is inside its page.
            RECT page{};
            GetWindowRect(p.window, &page);
            if (!c.visible) continue;
            EXPECT_TRUE(c.screen.left >= page.left && c.screen.right <= page.right && c.screen.top >= page.top &&
                        c.screen.bottom <= page.bottom)
                << c.Describe() << " lies outside its page";
        }
    }
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// The pixels of a rectangle of the screen, row by row from the top, as
// COLORREF values (0x00BBGGRR); empty when they cannot be read.
std::vector<COLORREF> ScreenPixels(const RECT& r) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    std::vector<COLORREF> out;
    if (width <= 0 || height <= 0) return out;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY)) {
            GdiFlush();
            const auto* px = static_cast<const DWORD*>(bits);
            for (int i = 0; i < width * height; ++i)
                out.push_back(RGB((px[i] >> 16) & 0xFF, (px[i] >> 8) & 0xFF, px[i] & 0xFF));
        }
        SelectObject(memory, old);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return out;
}

// The picture lists show a picture in every item: each item has the height
// of its list's pictures (duplex type 78, pages per sheet 51, staple and
// punch 42 pixels), and scrolled to the top of its list it shows the
// picture's marks over the item's background, with no pixel left in the
// pictures' transparent key colour.
TEST_F(Preferences, ThePictureListsShowAPictureInEveryItem) {
    struct List {
        int id;
        const char* name;
        int itemHeight;
    } const lists[] = {
        {2085, "duplex type", 78}, {2087, "pages per sheet", 51}, {2100, "staple", 42}, {2102, "punch", 42}};
    constexpr COLORREF kKeyColour = RGB(0xCC, 0x00, 0x33);
    PreferencesSession s;
    OPEN(s, WithPaper(DMPAPER_A4, DMORIENT_PORTRAIT));
    int listsSeen = 0;
    for (int page = 0; page < s.PageCount(); ++page) {
        ASSERT_TRUE(s.SelectPage(page));
        for (const List& l : lists) {
            HWND list = s.Control(l.id);
            if (!list) continue;
            SCOPED_TRACE(std::string("the ") + l.name + " list");
            ++listsSeen;
            LRESULT count = 0;
            ASSERT_TRUE(PreferencesSession::Send(list, LB_GETCOUNT, 0, 0, &count));
            ASSERT_GT(count, 0);
            RECT client{};
            ASSERT_TRUE(GetClientRect(list, &client));
            for (int i = 0; i < int(count); ++i) {
                SCOPED_TRACE("item " + std::to_string(i));
                ASSERT_TRUE(PreferencesSession::Send(list, LB_SETTOPINDEX, WPARAM(i), 0));
                // Painted at once (WM_PAINT sent to the sheet's thread).
                ASSERT_TRUE(RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW));
                RECT item{};
                LRESULT ok = LB_ERR;
                ASSERT_TRUE(PreferencesSession::Send(list, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&item),
                                                     &ok));
                ASSERT_NE(ok, LB_ERR);
                EXPECT_EQ(item.bottom - item.top, l.itemHeight);
                RECT shown{};
                ASSERT_TRUE(IntersectRect(&shown, &item, &client)) << "the item is not in view";
                ASSERT_GE(shown.bottom - shown.top, 20);
                MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&shown), 2);
                const int width = shown.right - shown.left;
                const int height = shown.bottom - shown.top;
                // Wine hands a window's painting to the display in its own
                // time, later on a busy machine: the screen is read again
                // until the picture is there, for at most five seconds.
                int marks = 0, key = 0;
                COLORREF background = 0;
                for (int attempt = 0; attempt < 100 && marks <= 100; ++attempt) {
                    if (attempt > 0) Sleep(50);
                    const std::vector<COLORREF> px = ScreenPixels(shown);
                    ASSERT_FALSE(px.empty());
                    // Inside the item's edge, where a focus rectangle is drawn.
                    background = px[size_t(width) + 1];
                    marks = key = 0;
                    for (int y = 1; y < height - 1; ++y)
                        for (int x = 1; x < width - 1; ++x) {
                            const COLORREF c = px[size_t(y) * size_t(width) + size_t(x)];
                            marks += c != background;
                            key += c == kKeyColour;
                        }
                }
                EXPECT_GT(marks, 100) << "no picture on the background " << std::hex << background;
                EXPECT_EQ(key, 0) << "pixels in the key colour";
            }
        }
    }
    EXPECT_EQ(listsSeen, 4) << "not every picture list was found";
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// Every control shows its setting's value: every list and combo box a user
// can use holds items and has the one of its setting selected, by name
// unless its items are pictures; the paper and the source of the device mode
// given to the sheet, and its number of copies, are what the controls that
// offer them show; every push button has a caption; at most one radio button
// of a group is on. A list the model gives no options is greyed, never an
// empty box a user could take for a value.
TEST_F(Preferences, EveryControlShowsItsValue) {
    constexpr int kPresetPrintSize = 2023, kBasicPrintSize = 2053;
    std::vector<BYTE> input = WithPaper(DMPAPER_A5, DMORIENT_LANDSCAPE);
    auto* dm = reinterpret_cast<DEVMODEW*>(input.data());
    dm->dmFields |= DM_COPIES;
    dm->dmCopies = 3;
    const WString a5 = PaperName(DMPAPER_A5);
    const WString source = BinName(dm->dmDefaultSource);
    const std::wstring copies = std::to_wstring(dm->dmCopies);
    ASSERT_FALSE(a5.empty());
    ASSERT_FALSE(source.empty()) << "no name for the device mode's source " << dm->dmDefaultSource;
    PreferencesSession s;
    OPEN(s, input);
    bool paperShown = false, sourceShown = false, copiesShown = false;
    for (int i = 0; i < s.PageCount(); ++i) {
        ASSERT_TRUE(s.SelectPage(i));
        SCOPED_TRACE("page " + std::to_string(i) + " \"" + testsupport::Narrow(s.PageTitle(i)) + "\"");
        int radiosOn = 0;
        for (const ControlView& c : s.Controls()) {
            if (!c.visible) continue;
            if (c.IsPushButton()) {
                EXPECT_FALSE(c.text.empty()) << c.Describe() << " has no caption";
            }
            if (c.className == L"edit" && c.enabled && c.text == copies) copiesShown = true;
            if (c.className == L"combobox" || c.className == L"listbox") {
                if (!c.enabled) continue;
                EXPECT_GT(c.itemCount, 0) << c.Describe() << " is an empty box";
                EXPECT_GE(c.selection, 0) << c.Describe() << " shows no value";
                // Owner-drawn lists of pictures have items without text.
                const bool pictures = c.className == L"listbox" && (c.style & LBS_OWNERDRAWFIXED) &&
                                      c.itemCount > 0 && c.selection >= 0 && c.selectedText.empty();
                if (c.selection >= 0 && !pictures) {
                    EXPECT_FALSE(c.selectedText.empty()) << c.Describe() << " shows a value without a name";
                }
                LRESULT found = CB_ERR;
                if (c.className != L"combobox") continue;
                // The print size boxes offer the papers too, as the size a
                // page is scaled to: they show their own choice.
                if (c.id == kPresetPrintSize || c.id == kBasicPrintSize) continue;
                if (PreferencesSession::Send(c.window, CB_FINDSTRINGEXACT, WPARAM(-1),
                                             reinterpret_cast<LPARAM>(a5.c_str()), &found) &&
                    found != CB_ERR) {
                    EXPECT_EQ(c.selectedText, a5) << c.Describe() << " does not show the device mode's paper";
                    paperShown = true;
                }
                found = CB_ERR;
                if (PreferencesSession::Send(c.window, CB_FINDSTRINGEXACT, WPARAM(-1),
                                             reinterpret_cast<LPARAM>(source.c_str()), &found) &&
                    found != CB_ERR) {
                    EXPECT_EQ(c.selectedText, source) << c.Describe() << " does not show the device mode's source";
                    sourceShown = true;
                }
            }
            if (c.IsRadio()) {
                if (c.style & WS_GROUP) radiosOn = 0;
                if (c.checked == BST_CHECKED) {
                    EXPECT_LE(++radiosOn, 1) << c.Describe();
                }
            }
        }
    }
    EXPECT_TRUE(paperShown) << "no control offers the paper \"" << testsupport::Narrow(a5) << "\"";
    EXPECT_TRUE(sourceShown) << "no control offers the source \"" << testsupport::Narrow(source) << "\"";
    EXPECT_TRUE(copiesShown) << "no edit shows the " << dm->dmCopies << " copies of the device mode";
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// What a user can use is what the printer takes: on the fuller sample
// machine every feature the driver offers can be used (presets, print size,
// collate, covers and slip sheets, chapters, quality sets, the other
// settings, emulation and the settings file's buttons), while a control whose
// setting the model does not describe, or a button that opens nothing (no
// dialog is built for it), is greyed or hidden; a button whose dialog serves
// a feature that is off stays greyed until the feature is on. Controls are
// found as a user finds them, by their captions or by the labels before them.
TEST_F(Preferences, OnlyWhatTheModelDescribesCanBeUsed) {
    struct Case {
        const wchar_t* page;     // the tab
        const wchar_t* caption;  // the control's caption, or the text before it
        int after;               // 0: the control with the caption; 1: the next control after it
        bool usable;
    } const cases[] = {
        {L"Presets", L"Change...", 0, true},
        {L"Presets", L"Edit...", 0, true},
        {L"Presets", L"Utility...", 0, false},
        {L"Basic", L"Preset:", 1, true},
        {L"Basic", L"Print size:", 1, true},
        {L"Basic", L"Details...", 0, true},
        {L"Basic", L"Portrait", 0, true},
        {L"Basic", L"Copies:", 1, true},
        {L"Layout", L"Print on both sides", 0, true},
        {L"Layout", L"Image...", 0, false},  // until stamps are on
        {L"Layout", L"Copy protection", 0, false},
        {L"Layout", L"Margin:", 1, true},
        {L"Finishing", L"Collate", 0, true},
        {L"Finishing", L"Staple", 0, true},
        {L"Finishing", L"Punch", 0, true},
        {L"Finishing", L"Z-fold", 0, false},
        {L"Covers", L"Front cover", 0, true},
        {L"Covers", L"Front cover", 1, false},  // its Settings... button, until a front cover is on
        {L"Covers", L"Back cover", 0, true},
        {L"Covers", L"Chapters", 0, true},
        {L"Covers", L"Chapters", 1, false},  // its Settings... button, until chapters are on
        {L"Covers", L"Slip sheets", 0, true},
        {L"Quality", L"Standard", 0, true},
        {L"Quality", L"Fine", 0, true},
        {L"Quality", L"Fast", 0, true},
        {L"Quality", L"Use a quality set of my own", 0, true},
        {L"Others", L"Print in reverse order", 0, true},
        {L"Others", L"Spool in EMF", 0, false},  // hidden: every merge spools in EMF
        {L"Others", L"Let the application collate", 0, true},
        {L"Others", L"Emulation:", 1, true},
        {L"Others", L"Settings file", 1, true},  // its Save... button
        {L"Others", L"Restore...", 0, true},
    };
    PreferencesSession s;
    OPEN(s, WithPaper(DMPAPER_A4, DMORIENT_PORTRAIT));
    for (const Case& c : cases) {
        SCOPED_TRACE(testsupport::Narrow(WString(c.page)) + ": " + testsupport::Narrow(WString(c.caption)) +
                     (c.after ? " (the control after it)" : ""));
        int index = -1;
        for (int i = 0; i < s.PageCount() && index < 0; ++i)
            if (s.PageTitle(i) == c.page) index = i;
        ASSERT_GE(index, 0) << "no such page";
        ASSERT_TRUE(s.SelectPage(index));
        const std::vector<ControlView> controls = s.Controls();
        size_t at = controls.size();
        for (size_t k = 0; k < controls.size() && at == controls.size(); ++k)
            if (controls[k].text == c.caption) at = k;
        ASSERT_LT(at + size_t(c.after), controls.size()) << "no such control";
        const ControlView& v = controls[at + size_t(c.after)];
        EXPECT_EQ(v.visible && v.enabled, c.usable) << v.Describe();
    }
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// Writes BYTES to a new file NAME in the temporary folder; its Windows path,
// empty when it could not be written.
WString TempFile(const WString& name, const std::vector<BYTE>& bytes) {
    WCHAR folder[MAX_PATH] = {};
    if (!GetTempPathW(MAX_PATH, folder)) return WString();
    const WString path = WString(folder) + name;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return WString();
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    return ok ? path : WString();
}

// A one-pixel, 24-bit bitmap file: the 14-byte file header, the 40-byte
// information header, one white pixel padded to four bytes.
std::vector<BYTE> OnePixelBitmap() {
    const BYTE bytes[58] = {
        'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,           // type, size 58, reserved, pixels at 54
        40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,         // header size 40, 1 x 1, 1 plane, 24 bits
        0, 0, 0, 0, 4, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0,  // no compression, 4 bytes, 72 dpi
        0, 0, 0, 0, 0, 0, 0, 0,                                   // no palette
        0xFF, 0xFF, 0xFF, 0,                                      // the pixel and its padding
    };
    return std::vector<BYTE>(bytes, bytes + sizeof bytes);
}

std::string Ansi(const WString& s) { return testsupport::Narrow(s); }

// The image stamp as a user makes one: with stamps on, the Layout page's
// Image... opens a dialog whose name and file fields can be used. OK with a
// file that is no bitmap says "The file cannot be used." and keeps the
// dialog; OK with a bitmap closes it and the page's stamp list shows the new
// stamp, chosen.
TEST_F(Preferences, AnImageStampIsMadeFromABitmapFile) {
    constexpr int kLayoutPage = 1003, kStampOnOff = 2088, kStampList = 2089, kNewImageStamp = 2092;
    constexpr int kImageName = 2339, kImageFile = 2341;
    const WString bitmap = TempFile(L"vdlx-logo.bmp", OnePixelBitmap());
    const WString text = TempFile(L"vdlx-logo.txt", std::vector<BYTE>(64, BYTE('x')));
    ASSERT_FALSE(bitmap.empty());
    ASSERT_FALSE(text.empty());

    PreferencesSession s;
    OPEN(s, Defaults());
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), kLayoutPage));
    HWND onOff = s.Control(kStampOnOff), button = s.Control(kNewImageStamp);
    ASSERT_NE(onOff, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(s.RealClick(onOff));
    ASSERT_TRUE(wineui::WaitFor([&] { return IsWindowEnabled(button) != FALSE; }, wineui::kStepTimeout))
        << "Image... stays greyed with stamps on";
    ASSERT_TRUE(s.RealClick(button));
    HWND dialog = wineui::WaitForSheetDialog(s.Sheet());
    ASSERT_NE(dialog, nullptr) << "no image-stamp dialog came";
    HWND name = GetDlgItem(dialog, kImageName), file = GetDlgItem(dialog, kImageFile);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(IsWindowEnabled(name));
    EXPECT_TRUE(IsWindowEnabled(file));
    ASSERT_TRUE(s.RealType(name, "Logo"));

    ASSERT_TRUE(s.RealType(file, Ansi(text)));
    ASSERT_TRUE(wineui::PostClick(GetDlgItem(dialog, IDOK)));
    HWND box = nullptr;
    ASSERT_TRUE(wineui::WaitFor(
        [&] {
            for (HWND d : wineui::SheetDialogs(s.Sheet()))
                if (d != dialog) box = d;
            return box != nullptr;
        },
        wineui::kStepTimeout))
        << "OK took a file that is no bitmap without a word";
    EXPECT_EQ(Ansi(wineui::MessageBoxText(box)), "The file cannot be used.");
    ASSERT_TRUE(wineui::PressDialogButton(box, IDOK));
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog closed on a file it refused";

    ASSERT_TRUE(s.RealType(file, Ansi(bitmap)));
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDOK)) << "the dialog stayed open with a bitmap";
    HWND list = s.Control(kStampList);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(wineui::WaitFor([&] { return PreferencesSession::View(list).selectedText == L"Logo"; },
                                wineui::kStepTimeout))
        << PreferencesSession::View(list).Describe();
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
    DeleteFileW(bitmap.c_str());
    DeleteFileW(text.c_str());
}

// The colour balance of a quality set as a user sees it: ticking "Use a
// quality set of my own" opens the set's quality settings, their colour
// revision opens the colour balance, whose sample shows the colour patches
// as they are; a brightness typed in lightens them.
TEST_F(Preferences, TheColourBalanceSampleShowsTheBrightness) {
    constexpr int kQualityPage = 1006, kUseSet = 2133, kColourRevision = 2820, kSample = 2249, kBrightness = 2264;
    PreferencesSession s;
    OPEN(s, Defaults());
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), kQualityPage));
    ASSERT_TRUE(wineui::PostClick(s.Control(kUseSet)));
    HWND quality = wineui::WaitForSheetDialog(s.Sheet());
    ASSERT_NE(quality, nullptr) << "no quality settings came for the set";
    ASSERT_TRUE(PreferencesSession::WaitLaidOut(quality));
    ASSERT_TRUE(wineui::PostClick(GetDlgItem(quality, kColourRevision)));
    HWND balance = nullptr;
    ASSERT_TRUE(wineui::WaitFor(
        [&] {
            for (HWND d : wineui::SheetDialogs(s.Sheet()))
                if (d != quality) balance = d;
            return balance != nullptr;
        },
        wineui::kStepTimeout))
        << "no colour balance came";
    ASSERT_TRUE(PreferencesSession::WaitLaidOut(balance));
    HWND sample = GetDlgItem(balance, kSample);
    ASSERT_NE(sample, nullptr);
    // The middle of the first patch (red), in the sample's client area.
    POINT at{18, 38};
    ASSERT_TRUE(ClientToScreen(sample, &at));
    const RECT spot{at.x, at.y, at.x + 1, at.y + 1};
    auto colour = [&](COLORREF* out) {
        wineui::ScreenPixels p;
        if (!wineui::ReadScreen(spot, &p) || p.colours.empty()) return false;
        *out = p.At(0, 0);
        return true;
    };
    auto lightness = [](COLORREF c) { return int(GetRValue(c)) + int(GetGValue(c)) + int(GetBValue(c)); };
    COLORREF before = 0;
    ASSERT_TRUE(wineui::WaitFor([&] { return colour(&before) && GetRValue(before) > 0xA0 && GetGValue(before) < 0x60; },
                                wineui::kStepTimeout))
        << "the sample shows no red patch: " << std::hex << before;
    ASSERT_TRUE(s.RealType(GetDlgItem(balance, kBrightness), "40"));
    COLORREF after = before;
    EXPECT_TRUE(wineui::WaitFor([&] { return colour(&after) && lightness(after) > lightness(before); },
                                wineui::kStepTimeout))
        << "the red patch stayed " << std::hex << after << " (was " << before << ")";
    ASSERT_TRUE(wineui::PressDialogButton(balance, IDCANCEL));
    ASSERT_TRUE(wineui::PressDialogButton(quality, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// What the pages show after OK is what they show when the sheet is opened
// again with the device mode OK gave.
TEST_F(Preferences, ReopeningShowsTheSameValues) {
    std::vector<std::string> first, second;
    std::vector<BYTE> output;
    {
        PreferencesSession s;
        OPEN(s, WithPaper(DMPAPER_A5, DMORIENT_LANDSCAPE));
        first = Snapshot(s);
        ASSERT_TRUE(s.Press(SheetButton::Ok));
        ASSERT_TRUE(s.WaitClosed());
        ASSERT_EQ(s.Result(), IDOK);
        output = s.Output();
    }
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, output));
    second = Snapshot(s);
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
    EXPECT_EQ(first, second);
}

// OK writes a changed setting back: a paper chosen on a page (with the
// messages a combo box sends) is the output's paper.
TEST_F(Preferences, OkWritesAChoiceBack) {
    PreferencesSession s;
    OPEN(s, WithPaper(DMPAPER_A5, DMORIENT_PORTRAIT));
    const WString a4 = PaperName(DMPAPER_A4);
    HWND paper = FindComboWithItem(s, a4);
    ASSERT_NE(paper, nullptr) << "no control offers the paper \"" << testsupport::Narrow(a4) << "\"";
    ASSERT_TRUE(s.SelectComboItem(paper, ItemIndex(paper, a4)));
    EXPECT_EQ(PreferencesSession::View(paper).selectedText, a4);
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    EXPECT_EQ(s.Result(), IDOK);
    EXPECT_EQ(wineui::PaperSizeOf(s.Output()), DMPAPER_A4);
}

// A real click: the paper list dropped down and an item clicked with the
// mouse on the display; OK gives that paper.
TEST_F(Preferences, RealClickChangesASetting) {
    PreferencesSession s;
    OPEN(s, WithPaper(DMPAPER_A5, DMORIENT_PORTRAIT));
    const WString a4 = PaperName(DMPAPER_A4);
    HWND paper = FindComboWithItem(s, a4);
    ASSERT_NE(paper, nullptr) << "no control offers the paper \"" << testsupport::Narrow(a4) << "\"";
    ASSERT_TRUE(s.RealSelectComboItem(paper, ItemIndex(paper, a4)));
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    EXPECT_EQ(s.Result(), IDOK);
    EXPECT_EQ(wineui::PaperSizeOf(s.Output()), DMPAPER_A4);
}

// The document sheet asks for no Apply button (its header flags): the sheet
// shows none, and what the pages show is taken only by OK.
TEST_F(Preferences, TheDocumentSheetHasNoApplyButton) {
    PreferencesSession s;
    OPEN(s, WithPaper(DMPAPER_A5, DMORIENT_PORTRAIT));
    constexpr int kApplyButtonId = 0x3021;
    const HWND apply = GetDlgItem(s.Sheet(), kApplyButtonId);
    // Wine's common property-sheet library shows Apply whatever the header
    // flags ask.
    if (!testsupport::OnWine()) {
        EXPECT_TRUE(!apply || !IsWindowVisible(apply)) << "the document sheet shows an Apply button";
    }
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

}  // namespace
