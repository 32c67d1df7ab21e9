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
// Then the roads a user takes with real keys and clicks: a custom size typed
// in inches (whole and fractional) or in millimetres comes back as typed and
// stays so, and the second quality set chosen is the one the reopened sheet
// chooses.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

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

constexpr int kBasicPage = 1002, kLayoutPage = 1003, kFinishingPage = 1004, kQualityPage = 1006;
constexpr int kDetails = 2042, kCustomSize = 3600, kMargins = 3601, kPerfectBinding = 3602, kColourMatching = 3603,
              kCustomSizes = 3609, kCustomSizeUnit = 3430, kMarginsUnit = 2505;
constexpr int kUnitDialog = 1013, kInchesRadio = 2183;
constexpr int kLengthEdit = 2682, kWidthEdit = 2689;

// A road to a dialog: the page, the button of the page, then the buttons of
// the dialogs it opened. Every dialog on the road is closed with OK, the
// last one first.
struct Road {
    const char* name;
    int page;
    std::vector<int> clicks;
};

// The dialogs the office sample's pages open: the print type (Basic,
// Details...). The fuller sample's pages open those of the feature modules
// too, and the unit dialog of the custom size and of the margins.
const std::vector<Road> kOfficeRoads = {
    {"print type", kBasicPage, {kDetails}},
};
const std::vector<Road> kFullerRoads = {
    {"print type", kBasicPage, {kDetails}},
    {"custom size", kBasicPage, {kCustomSize}},
    {"unit of the custom size", kBasicPage, {kCustomSize, kCustomSizeUnit}},
    {"custom sizes", kBasicPage, {kCustomSize, kCustomSizes}},
    {"margins", kLayoutPage, {kMargins}},
    {"unit of the margins", kLayoutPage, {kMargins, kMarginsUnit}},
    {"perfect binding", kFinishingPage, {kPerfectBinding}},
    {"colour matching", kQualityPage, {kColourMatching}},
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
    // Goes every road of ROADS on the open sheet: each dialog opened with a
    // real click, then closed with OK, the last first. With INCHES, the unit
    // dialogs choose inches with a real click before their OK.
    void GoRoads(PreferencesSession& s, const std::vector<Road>& roads, bool inches) {
        for (const Road& road : roads) {
            SCOPED_TRACE(road.name);
            ASSERT_TRUE(wineui::SelectPageById(s, Templates(), road.page));
            std::vector<HWND> open;
            HWND from = s.CurrentPage();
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
            for (auto w = open.rbegin(); w != open.rend(); ++w) ASSERT_TRUE(wineui::PressDialogButton(*w, IDOK));
        }
    }
    // Opens the sheet with INPUT, goes the roads, presses OK: the output.
    void Session(const std::vector<BYTE>& input, const std::vector<Road>& roads, bool inches,
                 std::vector<BYTE>* output) {
        PreferencesSession s;
        ASSERT_TRUE(s.Open(kPrinterName, input));
        GoRoads(s, roads, inches);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(s.Press(SheetButton::Ok));
        ASSERT_TRUE(s.WaitClosed());
        ASSERT_EQ(s.Result(), IDOK);
        *output = s.Output();
    }
    // The roads accepted once from INPUT, then again, untouched, from that
    // output: the second output is the first, byte for byte. *LAST gets it.
    void AcceptedTwice(const std::vector<BYTE>& input, const std::vector<Road>& roads, bool inches,
                       std::vector<BYTE>* last) {
        std::vector<BYTE> first, again;
        ASSERT_NO_FATAL_FAILURE(Session(input, roads, inches, &first));
        ASSERT_NO_FATAL_FAILURE(Session(first, roads, false, &again));
        EXPECT_EQ(again, first) << Differences(first, again);
        *last = again;
    }

    // Opens the custom-size dialog of the Basic page with a real click.
    HWND OpenCustomSize(PreferencesSession& s) {
        if (!wineui::SelectPageById(s, Templates(), kBasicPage)) return nullptr;
        if (!wineui::WaitUsable(s.CurrentPage(), kCustomSize)) return nullptr;
        if (!s.RealClick(s.Control(kCustomSize))) return nullptr;
        return wineui::WaitForNewSheetDialog(s.Sheet(), {});
    }
};

class OfficeReopening : public Reopening {
protected:
    OfficeReopening() { machine_ = kOfficeSample; }
};

TEST_F(OfficeReopening, EveryDialogClosedWithOkChangesNoByte) {
    std::vector<BYTE> last;
    AcceptedTwice(Defaults(), kOfficeRoads, false, &last);
}

// Millimetres, then inches chosen in the unit dialog: the inches are kept
// in the output, and the dialogs in inches change no byte either.
TEST_F(Reopening, EveryDialogClosedWithOkChangesNoByteInMillimetresAndInInches) {
    std::vector<BYTE> millimetres, inches;
    ASSERT_NO_FATAL_FAILURE(AcceptedTwice(Defaults(), kFullerRoads, false, &millimetres));
    ASSERT_NO_FATAL_FAILURE(AcceptedTwice(millimetres, kFullerRoads, true, &inches));
    wineui::SettingPlace unit;
    ASSERT_TRUE(wineui::PlaceOf(kPrinterName, sid::rdmDspUnit, &unit));
    EXPECT_NE(wineui::ReadAt(inches, unit), wineui::ReadAt(millimetres, unit)) << "the unit stayed";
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

// The quality sets the fuller sample delivers, chosen on the Quality page
// with real clicks: "Use a quality set of my own" ticked (the set's dialog
// that comes closed with OK), then the set's row of the list. The output
// names the set (32 the first, 33 the second); the reopened sheet chooses
// the same row, and its OK, untouched, gives the same bytes.
class QualitySetReopening : public Reopening, public ::testing::WithParamInterface<int> {};

TEST_P(QualitySetReopening, TheSetChosenIsTheSetReopened) {
    constexpr int kUseSet = 2133, kSetList = 2134;
    const int row = GetParam();
    wineui::SettingPlace set;
    ASSERT_TRUE(wineui::PlaceOf(kPrinterName, sid::rdmUserPrintMacro, &set));
    std::vector<BYTE> first;
    {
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
        first = s.Output();
    }
    EXPECT_EQ(wineui::ReadAt(first, set), uint32_t(32 + row));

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

INSTANTIATE_TEST_SUITE_P(Sets, QualitySetReopening, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "set" + std::to_string(info.param + 1);
                         });

}  // namespace
