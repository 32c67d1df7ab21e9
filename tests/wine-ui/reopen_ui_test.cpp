// The printing preferences of both sample printers reopened with their own
// output as the application's device mode, as an application hands a job's
// device mode back to the driver: a dialog a page opens, closed with OK
// without a change, changes no byte of the device mode. Each sheet is first
// opened with the printer's defaults and every dialog of the roads below
// accepted once (the custom-size dialog's OK makes its size the paper, so
// the output already holds what each dialog's OK gives); the sheet is then
// opened with that output, every dialog opened again and closed with OK, and
// the sheet's OK must give the same bytes. The fuller sample runs so in
// millimetres and again in inches, chosen in the unit dialog.
//
// A second round alone passes a dialog whose OK writes a value of its own
// (already in the first output) or turns one over (a dialog that two roads
// open). So each road is also gone alone, in a sheet of its own, and its
// output compared with the sheet's input: on the state every road's OK
// gives, and on one where each dialog's lists took other items first. What
// a dialog does choose still reaches the output: a preset clicked in the
// maintenance dialog is the one the output holds.
//
// Then the roads a user takes with real keys and clicks: a custom size typed
// in inches (whole and fractional) or in millimetres comes back as typed and
// stays so, a cover's glossy medium comes back chosen and stays so, and the
// second quality set chosen is the one the reopened sheet chooses, and stays
// so through its Settings... dialog closed with OK.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "common/context/context.h"
#include "common/context/paths.h"
#include "common/persist/user_lists.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "tests/wine-ui/preferences_harness.h"
#include "tests/wine-ui/setting_place.h"

namespace {

namespace sid = core::sid;
using testsupport::Narrow;
using testsupport::WString;
using wineui::PreferencesSession;
using wineui::SheetButton;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

constexpr int kBasicPage = 1002, kLayoutPage = 1003, kFinishingPage = 1004, kQualityPage = 1006, kCoversPage = 1042;
constexpr int kDetails = 2042, kCustomSize = 3600, kMargins = 3601, kPerfectBinding = 3602, kColourMatching = 3603,
              kCustomSizes = 3609, kCustomSizeUnit = 3430, kMarginsUnit = core::cid::kMarginButtonUnit;
constexpr int kUnitDialog = 1013, kInchesRadio = 2183;
constexpr int kLengthEdit = 2682, kWidthEdit = 2689;
constexpr int kStampSwitch = core::cid::kEditChoiceStamp, kStampEdit = core::cid::kEditButtonStamp,
              kFolding = core::cid::kFinishButtonFolding, kCoverSwitch = 3413, kCover = 3414,
              kBackCoverSwitch = 3415, kBackCover = 3416, kChapterSwitch = core::cid::kCvrMarkChoiceChapter, kChapter = 3417,
              kMarkPaperSwitch = 3418, kMarkPaper = 3419, kQualitySetSwitch = core::cid::kPrintQualityChoiceUser,
              kQualitySet = core::cid::kPrintQualityButtonUser,
              kMaintenance = core::cid::kBasicButtonMaintenance;
constexpr int kBasicDefaults = 3404, kFinishingDefaults = 3412, kCoversDefaults = 3420, kQualityDefaults = 3421,
              kOthersDefaults = 3425, kPresetPrintType = 2033;

// A road to a dialog: the page, the check box that must be ticked before
// the page's button can be used (0 for none; ticking some opens the
// dialog at once, which is then closed with OK), the button of the page,
// then the buttons of the dialogs it opened. Every dialog on the road is
// closed with OK (the last with CLOSE), the last one first.
struct Road {
    const char* name;
    int page;
    std::vector<int> clicks;
    int switchId = 0;
    bool switchOpensDialog = false;
    int close = IDOK;
};

// Every dialog a button of the document sheet's pages opens. The fuller
// sample shows every one of them; the office sample's model leaves pages
// and buttons out or keeps them disabled (the custom size; the cover even
// with its switch ticked), and there only the roads without a switch whose
// page and button it offers are taken.
const std::vector<Road> kRoads = {
    {"print type", kBasicPage, {kDetails}},
    {"custom size", kBasicPage, {kCustomSize}},
    {"unit of the custom size", kBasicPage, {kCustomSize, kCustomSizeUnit}},
    {"custom sizes", kBasicPage, {kCustomSize, kCustomSizes}},
    {"maintenance", kBasicPage, {kMaintenance}, 0, false, IDCLOSE},
    {"margins", kLayoutPage, {kMargins}},
    {"unit of the margins", kLayoutPage, {kMargins, kMarginsUnit}},
    {"stamp", kLayoutPage, {kStampEdit}, kStampSwitch},
    {"perfect binding", kFinishingPage, {kPerfectBinding}},
    {"cover", kCoversPage, {kCover}, kCoverSwitch},
    {"back cover", kCoversPage, {kBackCover}, kBackCoverSwitch},
    {"chapters", kCoversPage, {kChapter}, kChapterSwitch},
    {"slip sheets", kCoversPage, {kMarkPaper}, kMarkPaperSwitch},
    {"colour matching", kQualityPage, {kColourMatching}},
    {"quality set", kQualityPage, {kQualitySet}, kQualitySetSwitch, true},
};

// The buttons of the document sheet's pages that no road takes, and why
// their dialog (if any) cannot be closed with an untouched OK.
struct Exception {
    int id;
    const char* why;
};
const Exception kExceptions[] = {
    // Defaults: they set the page's settings back, opening no dialog.
    {core::cid::kPresetButtonDefault, "no dialog"},
    {kBasicDefaults, "no dialog"},
    {core::cid::kEditButtonDefault, "no dialog"},
    {kFinishingDefaults, "no dialog"},
    {kCoversDefaults, "no dialog"},
    {kQualityDefaults, "no dialog"},
    {kOthersDefaults, "no dialog"},
    // The maintenance dialog of every other page is the one the Basic
    // page's button opens.
    {core::cid::kPresetButtonMaintenance, "same dialog as the Basic page's"},
    {core::cid::kEditButtonMaintenance, "same dialog as the Basic page's"},
    {core::cid::kFinishButtonMaintenance, "same dialog as the Basic page's"},
    {core::cid::kCvrMarkButtonMaintenance, "same dialog as the Basic page's"},
    {core::cid::kOthersButtonMaintenance, "same dialog as the Basic page's"},
    // Saving a preset: its OK wants a name typed; untouched it refuses.
    {core::cid::kBasicButtonPresetSave, "OK wants a typed name"},
    {core::cid::kEditButtonPresetSave, "OK wants a typed name"},
    {core::cid::kFinishButtonPresetSave, "OK wants a typed name"},
    {core::cid::kCvrMarkButtonPresetSave, "OK wants a typed name"},
    {core::cid::kOthersButtonPresetSave, "OK wants a typed name"},
    // The Presets page: Change opens the preset's pages as a nested sheet
    // of their own (the roads above), the print type the Basic page's.
    {core::cid::kPresetButtonChange, "the pages above again, as a nested sheet"},
    {kPresetPrintType, "same dialog as the Basic page's Details..."},
    {core::cid::kPresetButtonUtility, "starts a program of the printer's, no dialog of the driver"},
    // A new text or image stamp or overlay: each OK adds one more entry.
    {core::cid::kEditButtonCharStamp, "OK adds a new stamp"},
    {core::cid::kEditButtonImageStamp, "OK adds a new stamp"},
    {core::cid::kEditButtonOverlay, "OK adds a new overlay"},
    {core::cid::kEditButtonStampDel, "a question, then the stamp is deleted"},
    // Saving and restoring the settings: file dialogs.
    {core::cid::kOthersButtonSave, "file dialog"},
    // The folding button stays disabled on both samples' pages, Z-fold
    // ticked or not: no click reaches its dialog.
    {kFolding, "disabled on both samples"},
    {core::cid::kOthersButtonRestore, "file dialog"},
};

// The offsets where two device modes differ, the first few of them.
std::string Differences(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    std::string out;
    int shown = 0, count = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        ++count;
        if (shown++ < 16) out += " @" + std::to_string(i) + ":" + std::to_string(a[i]) + "->" + std::to_string(b[i]);
    }
    return std::to_string(count) + " bytes differ:" + out;
}

// The paper of a device mode: its id, length and width (0.1 mm).
std::string PaperOf(const std::vector<BYTE>& dm) {
    const auto* p = reinterpret_cast<const DEVMODEW*>(dm.data());
    return std::to_string(p->dmPaperSize) + " " + std::to_string(p->dmPaperLength) + " x " +
           std::to_string(p->dmPaperWidth);
}

// A length an edit shows, in hundredths ("8.51" 851, "11" 1100); -1 when
// it shows no number.
int Hundredths(const WString& text) {
    wchar_t* end = nullptr;
    const double v = std::wcstod(text.c_str(), &end);
    if (end == text.c_str()) return -1;
    return int(v * 100 + (v < 0 ? -0.5 : 0.5));
}

class Reopening : public wineui::PreferencesTest {
protected:
    // Goes every road on the open sheet: its switch ticked when it is not
    // (the dialog that ticking opens closed with OK), each dialog opened
    // with a real click, then closed with OK, the last first. With INCHES,
    // the unit dialogs choose inches with a real click before their OK.
    // With EVERY, every road must be there; else a road whose page or
    // button the sheet does not offer (hidden or disabled), or that needs a
    // switch, is left. With CHANGE, the last dialog of each road first
    // takes another item in each of its lists (ChangeLists).
    void GoRoads(PreferencesSession& s, bool every, bool inches, bool change = false) {
        std::vector<wineui::PageView> pages;
        ASSERT_TRUE(s.ListPages(Templates(), &pages));
        for (const Road& road : kRoads) {
            SCOPED_TRACE(road.name);
            ASSERT_NO_FATAL_FAILURE(GoRoad(s, pages, road, every, inches, change));
        }
    }
    // One road of GoRoads; *TAKEN (when given) tells whether it was gone.
    void GoRoad(PreferencesSession& s, const std::vector<wineui::PageView>& pages, const Road& road, bool every,
                bool inches, bool change, bool* taken = nullptr) {
        if (taken) *taken = false;
        bool shown = false;
        for (const wineui::PageView& p : pages) shown = shown || p.pageId == road.page;
        if (!every && !shown) return;
        ASSERT_TRUE(wineui::SelectPageById(s, Templates(), road.page));
        HWND from = s.CurrentPage();
        if (!every) {
            const auto button = PreferencesSession::View(GetDlgItem(from, road.clicks.front()));
            if (!button.visible || road.switchId || !button.enabled) return;
        }
        if (road.switchId && PreferencesSession::View(GetDlgItem(from, road.switchId)).checked != BST_CHECKED) {
            ASSERT_TRUE(s.RealClick(GetDlgItem(from, road.switchId)));
            if (road.switchOpensDialog) {
                HWND dialog = wineui::WaitForNewSheetDialog(s.Sheet(), {});
                ASSERT_NE(dialog, nullptr) << "ticking " << road.switchId << " opened no dialog";
                ASSERT_TRUE(wineui::PressDialogButton(dialog, IDOK));
            }
        }
        std::vector<HWND> open;
        for (int click : road.clicks) {
            ASSERT_TRUE(wineui::WaitUsable(from, click));
            ASSERT_TRUE(s.RealClick(GetDlgItem(from, click)));
            HWND dialog = wineui::WaitForNewSheetDialog(s.Sheet(), open);
            ASSERT_NE(dialog, nullptr) << "button " << click << " opened no dialog";
            open.push_back(dialog);
            from = dialog;
        }
        if (inches && GetDlgItem(open.back(), kInchesRadio)) {
            ASSERT_TRUE(s.RealCheck(GetDlgItem(open.back(), kInchesRadio)));
        }
        if (change) {
            ASSERT_NO_FATAL_FAILURE(ChangeLists(s, open.back()));
        }
        ASSERT_TRUE(wineui::PressDialogButton(open.back(), road.close));
        for (auto w = open.rbegin() + 1; w != open.rend(); ++w) ASSERT_TRUE(wineui::PressDialogButton(*w, IDOK));
        if (taken) *taken = true;
    }
    // Every drop-down list of DIALOG that can be used takes an item other
    // than its own: the last, or the first when the last is chosen.
    void ChangeLists(PreferencesSession& s, HWND dialog) {
        std::vector<HWND> lists;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            const auto v = PreferencesSession::View(c);
            if (v.className == L"combobox" && v.visible && v.enabled && (v.style & 0x3) == CBS_DROPDOWNLIST &&
                v.itemCount > 1)
                lists.push_back(c);
        }
        for (HWND list : lists) {
            const auto v = PreferencesSession::View(list);
            if (!v.visible || !v.enabled || v.itemCount < 2) continue;
            const int item = v.selection == v.itemCount - 1 ? 0 : v.itemCount - 1;
            ASSERT_TRUE(s.SelectComboItem(list, item)) << v.Describe();
        }
    }
    // Opens the sheet with INPUT, goes the roads, presses OK: the output.
    void Session(const std::vector<BYTE>& input, bool every, bool inches, std::vector<BYTE>* output,
                 bool change = false) {
        PreferencesSession s;
        ASSERT_TRUE(s.Open(kPrinterName, input));
        GoRoads(s, every, inches, change);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(s.Press(SheetButton::Ok));
        ASSERT_TRUE(s.WaitClosed());
        ASSERT_EQ(s.Result(), IDOK);
        *output = s.Output();
    }
    // The roads accepted once from INPUT, then again, untouched, from that
    // output: the second output is the first, byte for byte. *LAST gets it.
    void AcceptedTwice(const std::vector<BYTE>& input, bool every, bool inches, std::vector<BYTE>* last) {
        std::vector<BYTE> first, again;
        ASSERT_NO_FATAL_FAILURE(Session(input, every, inches, &first));
        ASSERT_NO_FATAL_FAILURE(Session(first, every, false, &again));
        EXPECT_EQ(again, first) << Differences(first, again);
        *last = again;
    }

    // Each road alone, its dialogs closed with OK untouched, against the
    // state just before them: the sheet opened with START (the output of a
    // session that went every road, so every switch is on) and closed with
    // OK at once gives START again; opened with START, one road gone and
    // closed with OK, it gives START too. A dialog whose OK writes a value
    // of its own, or turns one over, so shows in its road's output, however
    // often another road opens the same dialog.
    // PAGES, when not empty, names the pages whose roads are gone (the
    // fuller sample's roads are gone in shares, so that no test runs long).
    void EachRoadAlone(const std::vector<BYTE>& start, bool every, const std::vector<int>& pages = {}) {
        {
            PreferencesSession s;
            ASSERT_TRUE(s.Open(kPrinterName, start));
            ASSERT_TRUE(s.Press(SheetButton::Ok));
            ASSERT_TRUE(s.WaitClosed());
            ASSERT_EQ(s.Result(), IDOK);
            EXPECT_EQ(s.Output(), start) << "the sheet alone: " << Differences(start, s.Output());
        }
        int gone = 0;
        for (const Road& road : kRoads) {
            if (!pages.empty() && std::find(pages.begin(), pages.end(), road.page) == pages.end()) continue;
            SCOPED_TRACE(road.name);
            PreferencesSession s;
            ASSERT_TRUE(s.Open(kPrinterName, start));
            std::vector<wineui::PageView> pages;
            ASSERT_TRUE(s.ListPages(Templates(), &pages));
            bool taken = false;
            ASSERT_NO_FATAL_FAILURE(GoRoad(s, pages, road, every, false, false, &taken));
            ASSERT_TRUE(s.Press(SheetButton::Ok));
            ASSERT_TRUE(s.WaitClosed());
            ASSERT_EQ(s.Result(), IDOK);
            if (!taken) continue;
            ++gone;
            EXPECT_EQ(s.Output(), start) << road.name << ": " << Differences(start, s.Output()) << "; settings:"
                                         << wineui::DifferingSettings(kPrinterName, start, s.Output());
        }
        EXPECT_GT(gone, 0) << "no road was gone";
    }

    // Opens the custom-size dialog of the Basic page with a real click.
    HWND OpenCustomSize(PreferencesSession& s) {
        if (!wineui::SelectPageById(s, Templates(), kBasicPage)) return nullptr;
        if (!wineui::WaitUsable(s.CurrentPage(), kCustomSize)) return nullptr;
        if (!s.RealClick(s.Control(kCustomSize))) return nullptr;
        return wineui::WaitForNewSheetDialog(s.Sheet(), {});
    }
};

// Every button of the document sheet's pages in the page table is a road's
// or an exception's, and none is both.
TEST(ReopeningRoads, EveryButtonOfThePagesIsTakenOrExcepted) {
    for (int i = 0; i < core::kModulePageTable.count; ++i) {
        const core::PageDescriptor& page = core::kModulePageTable.items[i];
        if (!(page.flags & core::kPageDocumentSheet)) continue;
        for (int c = 0; c < page.controlCount; ++c) {
            const core::ControlDescriptor& control = page.controls[c];
            if (control.kind != core::kKindButton) continue;
            int roads = 0, exceptions = 0;
            for (const Road& road : kRoads) roads += road.page == page.pageId && road.clicks.front() == control.controlId;
            for (const Exception& e : kExceptions) exceptions += e.id == control.controlId;
            EXPECT_EQ(roads + exceptions, roads ? roads : 1)
                << "page " << page.pageId << " button " << control.controlId << ": " << roads << " roads, "
                << exceptions << " exceptions";
        }
    }
}

class OfficeReopening : public Reopening {
protected:
    OfficeReopening() { machine_ = kOfficeSample; }
};

TEST_F(OfficeReopening, EveryDialogClosedWithOkChangesNoByte) {
    std::vector<BYTE> last;
    AcceptedTwice(Defaults(), false, false, &last);
}

// In millimetres, then (a test of its own, so that neither runs long) in
// inches chosen in the unit dialog: the inches are kept in the output, and
// the dialogs in inches change no byte either.
TEST_F(Reopening, EveryDialogClosedWithOkChangesNoByteInMillimetres) {
    std::vector<BYTE> millimetres;
    ASSERT_NO_FATAL_FAILURE(AcceptedTwice(Defaults(), true, false, &millimetres));
}

TEST_F(Reopening, EveryDialogClosedWithOkChangesNoByteInInches) {
    std::vector<BYTE> inches;
    ASSERT_NO_FATAL_FAILURE(AcceptedTwice(Defaults(), true, true, &inches));
    wineui::SettingPlace unit;
    ASSERT_TRUE(wineui::PlaceOf(kPrinterName, sid::rdmDspUnit, &unit));
    EXPECT_NE(wineui::ReadAt(inches, unit), wineui::ReadAt(Defaults(), unit)) << "the unit stayed millimetres";
}

// Each dialog's untouched OK against the state just before it, one road
// per opening of the sheet: first from the state every road's OK gives on
// the printer's defaults, then from one where every list of each dialog
// took another item first (the media types of the covers among them). The
// roads are gone in three shares of the pages, a test each, so that none
// runs long.
const std::vector<int> kPageShares[] = {
    {kBasicPage},
    {kLayoutPage, kFinishingPage},
    {kCoversPage, kQualityPage},
};

class EachRoadReopening : public Reopening, public ::testing::WithParamInterface<int> {};

TEST_P(EachRoadReopening, EachDialogClosedWithOkAloneChangesNoByte) {
    std::vector<BYTE> start;
    ASSERT_NO_FATAL_FAILURE(Session(Defaults(), true, false, &start));
    EachRoadAlone(start, true, kPageShares[GetParam()]);
}

TEST_P(EachRoadReopening, EachDialogClosedWithOkAloneChangesNoByteAfterOtherValues) {
    std::vector<BYTE> start;
    ASSERT_NO_FATAL_FAILURE(Session(Defaults(), true, false, &start, true));
    EachRoadAlone(start, true, kPageShares[GetParam()]);
}

std::string ShareName(const ::testing::TestParamInfo<int>& info) {
    const char* const names[] = {"Basic", "LayoutAndFinishing", "CoversAndQuality"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Pages, EachRoadReopening, ::testing::Values(0, 1, 2), ShareName);

// Every road lies on a page of exactly one share.
TEST(ReopeningRoads, EveryRoadIsOnAPageOfOneShare) {
    for (const Road& road : kRoads) {
        int shares = 0;
        for (const std::vector<int>& pages : kPageShares)
            shares += int(std::count(pages.begin(), pages.end(), road.page));
        EXPECT_EQ(shares, 1) << road.name;
    }
}

// What the maintenance dialog does choose still reaches the output: a line
// other than the preset in force, clicked in its list, and the dialog
// closed, makes that preset the one in force, its settings loaded (more
// than the preset's number changes).
TEST_F(Reopening, APresetChosenInTheMaintenanceDialogIsLoaded) {
    wineui::SettingPlace preset;
    ASSERT_TRUE(wineui::PlaceOf(kPrinterName, sid::rdmPresetNo, &preset));
    const std::vector<BYTE> input = Defaults();
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, input));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), kBasicPage));
    ASSERT_TRUE(wineui::WaitUsable(s.CurrentPage(), kMaintenance));
    ASSERT_TRUE(s.RealClick(s.Control(kMaintenance)));
    HWND dialog = wineui::WaitForNewSheetDialog(s.Sheet(), {});
    ASSERT_NE(dialog, nullptr) << "no maintenance dialog came";
    HWND list = GetDlgItem(dialog, core::cid::kMaintenanceIconList);
    ASSERT_TRUE(wineui::WaitFor([&] { return PreferencesSession::View(list).itemCount >= 2; }, wineui::kStepTimeout))
        << "the sample lists fewer than two presets";
    // The device mode keeps the preset's line (all ones for none).
    const int row = wineui::ReadAt(input, preset) == 1 ? 2 : 1;
    ASSERT_TRUE(s.RealSelectListItem(list, row));
    ASSERT_TRUE(wineui::WaitFor([&] { return PreferencesSession::View(list).selection == row; }, wineui::kStepTimeout));
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDCLOSE));
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    ASSERT_EQ(s.Result(), IDOK);
    const std::vector<BYTE> output = s.Output();
    EXPECT_EQ(wineui::ReadAt(output, preset), uint32_t(row));
    // A byte outside the preset's number, name and comment.
    std::vector<wineui::SettingPlace> own(3);
    ASSERT_TRUE(wineui::PlaceOf(kPrinterName, sid::rdmPresetNo, &own[0]));
    ASSERT_TRUE(wineui::PlaceOf(kPrinterName, sid::wdmPresetName, &own[1]));
    ASSERT_TRUE(wineui::PlaceOf(kPrinterName, sid::wdmPresetComment, &own[2]));
    ASSERT_EQ(output.size(), input.size());
    bool loaded = false;
    for (size_t i = 0; i < output.size() && !loaded; ++i) {
        bool inOwn = false;
        for (const wineui::SettingPlace& p : own) inOwn = inOwn || (i >= p.offset && i < p.offset + p.size);
        loaded = !inOwn && output[i] != input[i];
    }
    EXPECT_TRUE(loaded) << "the preset's settings were not loaded:"
                        << wineui::DifferingSettings(kPrinterName, input, output);
}

TEST_F(OfficeReopening, EachDialogClosedWithOkAloneChangesNoByte) {
    std::vector<BYTE> start;
    ASSERT_NO_FATAL_FAILURE(Session(Defaults(), false, false, &start));
    EachRoadAlone(start, false);
}

TEST_F(OfficeReopening, EachDialogClosedWithOkAloneChangesNoByteAfterOtherValues) {
    std::vector<BYTE> start;
    ASSERT_NO_FATAL_FAILURE(Session(Defaults(), false, false, &start, true));
    EachRoadAlone(start, false);
}

// A custom size typed with real keys, in millimetres or in inches (chosen
// in the unit dialog): the output holds it in 0.1 mm, the nearest to what
// was typed. Reopened with that output, the dialog shows the size as typed,
// and its OK and the sheet's, untouched, give the same bytes again.
struct TypedSize {
    bool inches;
    const char* length;
    const char* width;
    int shownLength, shownWidth;  // hundredths of the unit shown
    short paperLength, paperWidth;  // 0.1 mm
};

// 11 in is 279.4 mm; 8.51 in 216.154 mm; 12 in 304.8 mm and 9 in 228.6 mm.
// Typed while the paper is still A4, a size reaches the public fields from
// its dots, rounded up: 11.69 in, 14028 dots, 296.926 mm, gives 297.0 mm;
// 8.27 in is A4's own width as the dialog shows it (9920 dots, 210.0 mm),
// which typing it again keeps. Both show as typed.
const TypedSize kTypedSizes[] = {
    {true, "11", "8.51", 1100, 851, 2794, 2162},
    {true, "11.69", "8.27", 1169, 827, 2970, 2100},
    {true, "12", "9", 1200, 900, 3048, 2286},
    {false, "250.3", "176.9", 25030, 17690, 2503, 1769},
};

class TypedSizeReopening : public Reopening, public ::testing::WithParamInterface<TypedSize> {};

TEST_P(TypedSizeReopening, ComesBackAsTypedAndStays) {
    const TypedSize& size = GetParam();
    std::vector<BYTE> first;
    {
        PreferencesSession s;
        ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
        HWND dialog = OpenCustomSize(s);
        ASSERT_NE(dialog, nullptr) << "no custom-size dialog came";
        if (size.inches) {
            ASSERT_TRUE(wineui::WaitUsable(dialog, kCustomSizeUnit));
            ASSERT_TRUE(s.RealClick(GetDlgItem(dialog, kCustomSizeUnit)));
            HWND unit = wineui::WaitForNewSheetDialog(s.Sheet(), {dialog});
            ASSERT_NE(unit, nullptr) << "no unit dialog came";
            ASSERT_TRUE(s.RealCheck(GetDlgItem(unit, kInchesRadio)));
            ASSERT_TRUE(wineui::PressDialogButton(unit, IDOK));
        }
        for (const auto& [edit, typed] : {std::pair{kLengthEdit, size.length}, std::pair{kWidthEdit, size.width}}) {
            ASSERT_TRUE(wineui::WaitUsable(dialog, edit));
            ASSERT_TRUE(s.RealType(GetDlgItem(dialog, edit), typed));
        }
        ASSERT_TRUE(wineui::PressDialogButton(dialog, IDOK));
        ASSERT_TRUE(s.Press(SheetButton::Ok));
        ASSERT_TRUE(s.WaitClosed());
        ASSERT_EQ(s.Result(), IDOK);
        first = s.Output();
    }
    EXPECT_EQ(PaperOf(first), "256 " + std::to_string(size.paperLength) + " x " + std::to_string(size.paperWidth));

    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, first));
    HWND dialog = OpenCustomSize(s);
    ASSERT_NE(dialog, nullptr) << "no custom-size dialog came on the reopened sheet";
    ASSERT_TRUE(wineui::WaitUsable(dialog, kLengthEdit));
    const WString length = PreferencesSession::View(GetDlgItem(dialog, kLengthEdit)).text;
    const WString width = PreferencesSession::View(GetDlgItem(dialog, kWidthEdit)).text;
    EXPECT_EQ(Hundredths(length), size.shownLength) << Narrow(length);
    EXPECT_EQ(Hundredths(width), size.shownWidth) << Narrow(width);
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDOK));
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    ASSERT_EQ(s.Result(), IDOK);
    EXPECT_EQ(s.Output(), first) << Differences(first, s.Output());
}

INSTANTIATE_TEST_SUITE_P(Sizes, TypedSizeReopening, ::testing::ValuesIn(kTypedSizes),
                         [](const ::testing::TestParamInfo<TypedSize>& info) {
                             std::string name = std::string(info.param.inches ? "in_" : "mm_") + info.param.length +
                                                "x" + info.param.width;
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

// A cover's medium chosen in its dialog with a real click: the fuller sample
// lists the glossy medium (option 802, stored as 3) for the front and the
// back cover. The output holds 3; reopened with it, the dialog shows the
// glossy medium again, and its OK and the sheet's, untouched, give the same
// bytes.
struct CoverSide {
    const char* name;
    int switchId, button, mediaList;
    uint16_t setting;
};
const CoverSide kCoverSides[] = {
    {"front", kCoverSwitch, kCover, 3483, sid::rdmCoverMediaType},
    {"back", kBackCoverSwitch, kBackCover, 3485, sid::rdmBackCoverMediaType},
};
constexpr LRESULT kGlossy = 802;

class CoverMediumReopening : public Reopening, public ::testing::WithParamInterface<CoverSide> {
protected:
    // The side's dialog, opened with a real click on its button of the
    // Covers page (the side's switch ticked first when it is not).
    HWND OpenCoverDialog(PreferencesSession& s, const CoverSide& side) {
        if (!wineui::SelectPageById(s, Templates(), kCoversPage)) return nullptr;
        HWND page = s.CurrentPage();
        if (!wineui::WaitUsable(page, side.switchId)) return nullptr;
        if (PreferencesSession::View(GetDlgItem(page, side.switchId)).checked != BST_CHECKED &&
            !s.RealCheck(GetDlgItem(page, side.switchId)))
            return nullptr;
        if (!wineui::WaitUsable(page, side.button) || !s.RealClick(GetDlgItem(page, side.button))) return nullptr;
        return wineui::WaitForNewSheetDialog(s.Sheet(), {});
    }
    // The item of LIST that holds the glossy medium, or -1.
    static int GlossyItem(HWND list) {
        const int count = int(wineui::Ask(list, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            if (wineui::Ask(list, CB_GETITEMDATA, WPARAM(i), 0) == kGlossy) return i;
        return -1;
    }
};

TEST_P(CoverMediumReopening, TheGlossyMediumComesBackAndStays) {
    const CoverSide& side = GetParam();
    wineui::SettingPlace medium;
    ASSERT_TRUE(wineui::PlaceOf(kPrinterName, side.setting, &medium));
    std::vector<BYTE> first;
    {
        PreferencesSession s;
        ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
        HWND dialog = OpenCoverDialog(s, side);
        ASSERT_NE(dialog, nullptr) << "no cover dialog came";
        ASSERT_TRUE(wineui::WaitUsable(dialog, side.mediaList));
        HWND list = GetDlgItem(dialog, side.mediaList);
        const int glossy = GlossyItem(list);
        ASSERT_GE(glossy, 0) << "the list offers no glossy medium: " << PreferencesSession::View(list).Describe();
        ASSERT_NE(PreferencesSession::View(list).selection, glossy) << "the glossy medium is chosen already";
        ASSERT_TRUE(s.RealSelectComboItem(list, glossy));
        ASSERT_TRUE(wineui::PressDialogButton(dialog, IDOK));
        ASSERT_TRUE(s.Press(SheetButton::Ok));
        ASSERT_TRUE(s.WaitClosed());
        ASSERT_EQ(s.Result(), IDOK);
        first = s.Output();
    }
    EXPECT_EQ(wineui::ReadAt(first, medium), 3u);

    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, first));
    HWND dialog = OpenCoverDialog(s, side);
    ASSERT_NE(dialog, nullptr) << "no cover dialog came on the reopened sheet";
    ASSERT_TRUE(wineui::WaitUsable(dialog, side.mediaList));
    HWND list = GetDlgItem(dialog, side.mediaList);
    EXPECT_EQ(PreferencesSession::View(list).selection, GlossyItem(list)) << PreferencesSession::View(list).Describe();
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDOK));
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    ASSERT_EQ(s.Result(), IDOK);
    EXPECT_EQ(s.Output(), first) << Differences(first, s.Output());
}

INSTANTIATE_TEST_SUITE_P(Sides, CoverMediumReopening, ::testing::ValuesIn(kCoverSides),
                         [](const ::testing::TestParamInfo<CoverSide>& info) { return std::string(info.param.name); });

// The copies of the delivered quality sets in the data directory, each made
// to hold the first set's number (32), as an installation leaves them when
// the first set was in force while it copied them: the sets' files then
// never tell the sets apart. Put back as they were when it ends.
class DeliveredSetCopies {
public:
    AssertionResult HoldFirstSet(LPCWSTR printer) {
        HANDLE h = nullptr;
        if (!OpenPrinterW(const_cast<LPWSTR>(printer), &h, nullptr)) return AssertionFailure() << "no printer";
        AssertionResult r = AssertionSuccess();
        core::PrinterContext* ctx = core::BuildContext(h, h, nullptr, 0, core::kOwnerUserInterface, 0, nullptr);
        if (!ctx) r = AssertionFailure() << "no context";
        if (ctx) {
            section_ = core::GetPrinterSection(ctx);
            const WString ini = core::GetDataIniPath(ctx);
            const int count = core::GetQualityCount(ctx);
            if (count < 2) r = AssertionFailure() << "the printer delivers " << count << " quality sets, not two";
            for (int n = 0; n < count && r; ++n) {
                WCHAR path[MAX_PATH + 1] = {}, old[64] = {};
                const WString key = L"QualityList" + std::to_wstring(n);
                GetPrivateProfileStringW(section_.c_str(), key.c_str(), L"", path, MAX_PATH, ini.c_str());
                if (!path[0] || GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
                    r = AssertionFailure() << "set " << n << " has no copy";
                    break;
                }
                const bool had = GetPrivateProfileStringW(section_.c_str(), L"rdmUserPrintMacro", L"\x1", old, 64,
                                                          path) > 0 && old[0] != L'\x1';
                copies_.push_back({path, had ? WString(old) : WString(), had});
                WritePrivateProfileStringW(section_.c_str(), L"rdmUserPrintMacro", L"32", path);
                if (GetPrivateProfileIntW(section_.c_str(), L"rdmUserPrintMacro", -1, path) != 32)
                    r = AssertionFailure() << "the copy of set " << n << " does not hold 32";
            }
            core::ReleaseContext(ctx, core::kReleaseDestroy);
        }
        ClosePrinter(h);
        return r;
    }
    ~DeliveredSetCopies() {
        for (const Copy& c : copies_)
            WritePrivateProfileStringW(section_.c_str(), L"rdmUserPrintMacro", c.had ? c.value.c_str() : nullptr,
                                       c.path.c_str());
    }

private:
    struct Copy {
        WString path, value;
        bool had;
    };
    WString section_;
    std::vector<Copy> copies_;
};

// The bytes of the file that holds stored quality set N of PRINTER (the
// entry of the printer's list); empty when there is none.
std::string QualitySetFile(LPCWSTR printer, int n) {
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printer), &h, nullptr)) return {};
    WCHAR path[MAX_PATH + 1] = {};
    if (core::PrinterContext* ctx = core::BuildContext(h, h, nullptr, 0, core::kOwnerUserInterface, 0, nullptr)) {
        const WString key = L"QualityList" + std::to_wstring(n);
        GetPrivateProfileStringW(core::GetPrinterSection(ctx), key.c_str(), L"", path, MAX_PATH,
                                 core::GetDataIniPath(ctx));
        core::ReleaseContext(ctx, core::kReleaseDestroy);
    }
    ClosePrinter(h);
    std::string bytes;
    HANDLE f = path[0] ? CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)
                       : INVALID_HANDLE_VALUE;
    if (f == INVALID_HANDLE_VALUE) return {};
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(f);
    return bytes;
}

// The quality sets the fuller sample delivers, chosen on the Quality page
// with real clicks: "Use a quality set of my own" ticked (the set's dialog
// that comes closed with OK), then the set's row of the list. The output
// names the set (32 the first, 33 the second).
class QualitySets : public Reopening {
protected:
    static constexpr int kUseSet = 2133, kSetList = 2134;

    // Chooses ROW on a sheet opened with the defaults; *OUTPUT gets the
    // sheet's output.
    void ChooseSet(int row, std::vector<BYTE>* output) {
        PreferencesSession s;
        ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
        ASSERT_TRUE(wineui::SelectPageById(s, Templates(), kQualityPage));
        ASSERT_TRUE(s.RealClick(s.Control(kUseSet)));
        HWND dialog = wineui::WaitForSheetDialog(s.Sheet());
        ASSERT_NE(dialog, nullptr) << "ticking the box opened no quality dialog";
        ASSERT_TRUE(wineui::PressDialogButton(dialog, IDOK));
        ASSERT_TRUE(wineui::WaitUsable(s.CurrentPage(), kSetList));
        ASSERT_TRUE(s.RealSelectListItem(s.Control(kSetList), row));
        ASSERT_TRUE(wineui::WaitFor([&] { return PreferencesSession::View(s.Control(kSetList)).selection == row; },
                                    wineui::kStepTimeout));
        ASSERT_TRUE(s.Press(SheetButton::Ok));
        ASSERT_TRUE(s.WaitClosed());
        ASSERT_EQ(s.Result(), IDOK);
        *output = s.Output();
        closed_ = GetTickCount();
    }
    // A sheet opened again at once, on a printer handle of the same value,
    // takes back the context the last one left (kept for a moment for the
    // calls that follow one another), already started: the set in force is
    // not read again. A reopened sheet must start as an application's later
    // one does, reading the set's file, so the reopening waits until that
    // context is no longer kept.
    void WaitUntilTheLastSheetIsLetGo() {
        ASSERT_TRUE(wineui::WaitFor([&] { return GetTickCount() - closed_ > 2 * core::kContextCacheLifetimeMs; },
                                    wineui::kStepTimeout));
    }

    DWORD closed_ = 0;
};

// The reopened sheet chooses the same row, and its OK, untouched, gives the
// same bytes. Every copy of the delivered sets holds the first set's number:
// the set is known by its row, never by what its file holds.
class QualitySetReopening : public QualitySets, public ::testing::WithParamInterface<int> {};

TEST_P(QualitySetReopening, TheSetChosenIsTheSetReopened) {
    const int row = GetParam();
    DeliveredSetCopies copies;
    ASSERT_TRUE(copies.HoldFirstSet(kPrinterName));
    wineui::SettingPlace set;
    ASSERT_TRUE(wineui::PlaceOf(kPrinterName, sid::rdmUserPrintMacro, &set));
    std::vector<BYTE> first;
    ASSERT_NO_FATAL_FAILURE(ChooseSet(row, &first));
    EXPECT_EQ(wineui::ReadAt(first, set), uint32_t(32 + row));

    ASSERT_NO_FATAL_FAILURE(WaitUntilTheLastSheetIsLetGo());
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, first));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), kQualityPage));
    EXPECT_EQ(PreferencesSession::View(s.Control(kSetList)).selection, row);
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    ASSERT_EQ(s.Result(), IDOK);
    EXPECT_EQ(wineui::ReadAt(s.Output(), set), uint32_t(32 + row));
    EXPECT_EQ(s.Output(), first) << Differences(first, s.Output());
}

// The second set chosen, the sheet reopened with that output, the set's
// Settings... dialog opened and closed with an untouched OK, then the
// sheet's OK: the output is the input, naming the second set, and the first
// set's file is as it was. The dialog's OK saves the set where it came from.
TEST_F(QualitySets, TheSecondSetsDialogClosedWithOkChangesNoByte) {
    wineui::SettingPlace set;
    ASSERT_TRUE(wineui::PlaceOf(kPrinterName, sid::rdmUserPrintMacro, &set));
    std::vector<BYTE> first;
    ASSERT_NO_FATAL_FAILURE(ChooseSet(1, &first));
    ASSERT_EQ(wineui::ReadAt(first, set), 33u);
    const std::string firstSetFile = QualitySetFile(kPrinterName, 0);
    ASSERT_FALSE(firstSetFile.empty()) << "the first set has no file";

    ASSERT_NO_FATAL_FAILURE(WaitUntilTheLastSheetIsLetGo());
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, first));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), kQualityPage));
    ASSERT_EQ(PreferencesSession::View(s.Control(kSetList)).selection, 1);
    ASSERT_TRUE(wineui::WaitUsable(s.CurrentPage(), kQualitySet));
    ASSERT_TRUE(s.RealClick(s.Control(kQualitySet)));
    HWND dialog = wineui::WaitForSheetDialog(s.Sheet());
    ASSERT_NE(dialog, nullptr) << "the Settings... button opened no dialog";
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDOK));
    EXPECT_EQ(PreferencesSession::View(s.Control(kSetList)).selection, 1);
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    ASSERT_EQ(s.Result(), IDOK);
    EXPECT_EQ(wineui::ReadAt(s.Output(), set), 33u);
    EXPECT_EQ(s.Output(), first) << Differences(first, s.Output());
    EXPECT_EQ(QualitySetFile(kPrinterName, 0), firstSetFile) << "the first set was saved over";
}

INSTANTIATE_TEST_SUITE_P(Sets, QualitySetReopening, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "set" + std::to_string(info.param + 1);
                         });

}  // namespace
