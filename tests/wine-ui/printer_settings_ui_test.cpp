// What the printer's settings dialogs keep, driven as a user drives them with
// real clicks and keys: the printer configuration (print area, the view the
// printing preferences open in, the user ID) reached from the printer
// properties, its user ID shown in the printing preferences' Details..., the
// colour-matching list of the printing preferences, and the user code, which
// takes digits only.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "tests/wine-ui/preferences_harness.h"
#include "tests/wine-ui/presets_refreshed.h"

namespace {

using testsupport::Narrow;
using testsupport::WString;
using wineui::PreferencesSession;
using wineui::SheetButton;

// The Advanced page of the printer properties and its buttons.
constexpr int kAdvancedPage = 4019, kUserCodeButton = 3605, kConfigurationButton = 3606;
// The printer configuration: print area, the Presets and Tabs radio buttons,
// the user ID.
constexpr int kConfigurationDialog = 1010, kPrintArea = 2152, kPresetsView = 2514, kTabsView = 2515, kUserId = 2241;
// The Quality page, its Colour matching... button, the colour-matching
// dialog with its list and Add..., and the add dialog's name and file.
constexpr int kQualityPage = 1006, kColourMatchingButton = 3603, kColourMatchingDialog = 4010, kCmmList = 2256,
              kAddProfile = 3464, kAddDialog = 4011, kProfileName = 2823, kProfileFile = 2825;
// The user code dialog.
constexpr int kUserCodeDialog = 1027;

WString WindowText(HWND w) { return wineui::TextOf(w); }

WString ComboText(HWND combo) {
    const LRESULT row = wineui::Ask(combo, CB_GETCURSEL, 0, 0);
    if (row < 0) return WString();
    WCHAR text[256] = {};
    wineui::Ask(combo, CB_GETLBTEXT, WPARAM(row), reinterpret_cast<LPARAM>(text));
    return text;
}

bool Checked(HWND dialog, int id) {
    return wineui::Ask(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Gone(HWND dialog) {
    return wineui::WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, wineui::kStepTimeout);
}

class PrinterSettings : public wineui::PreferencesTest {
protected:
    void SetUp() override {
        PreferencesTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(wineui::MarkPresetsRefreshed(printer_));
    }

    // The dialog shows the template's caption.
    ::testing::AssertionResult MadeFrom(HWND dialog, int id) {
        for (const wineui::DialogTemplate& t : Templates())
            if (t.id == id) {
                if (WindowText(dialog) == t.caption) return ::testing::AssertionSuccess();
                return ::testing::AssertionFailure() << "the dialog is \"" << Narrow(WindowText(dialog))
                                                     << "\", not template " << id;
            }
        return ::testing::AssertionFailure() << "no template " << id;
    }

    // Opens the printer properties and, with a real click on the Advanced
    // page's button BUTTON, the dialog made from template ID.
    HWND OpenFromAdvancedPage(PreferencesSession& s, int button, int id) {
        if (!wineui::OpenPrinterProperties(s, printer_, kPrinterName)) return nullptr;
        if (!wineui::SelectPageById(s, Templates(), kAdvancedPage) || !s.Control(button)) return nullptr;
        if (!s.RealClick(s.Control(button))) return nullptr;
        HWND dialog = wineui::WaitForNewSheetDialog(s.Sheet(), {});
        return dialog && MadeFrom(dialog, id) ? dialog : nullptr;
    }

    // Opens the printing preferences' colour-matching dialog.
    HWND OpenColourMatching(PreferencesSession& s) {
        if (!s.Open(kPrinterName, Defaults())) return nullptr;
        if (!wineui::SelectPageById(s, Templates(), kQualityPage) || !s.Control(kColourMatchingButton)) return nullptr;
        if (!s.RealClick(s.Control(kColourMatchingButton))) return nullptr;
        HWND dialog = wineui::WaitForNewSheetDialog(s.Sheet(), {});
        return dialog && MadeFrom(dialog, kColourMatchingDialog) ? dialog : nullptr;
    }
};

// ---- the printer configuration ----------------------------------------------------

struct ConfigurationRoad {
    const char* name;
    int dialogClose;     // IDOK or IDCANCEL of the configuration
    SheetButton sheet;   // then the printer properties' OK or Cancel
    bool kept;
};

const ConfigurationRoad kConfigurationRoads[] = {
    {"OkThenOk", IDOK, SheetButton::Ok, true},
    {"CancelThenOk", IDCANCEL, SheetButton::Ok, false},
    {"OkThenCancel", IDOK, SheetButton::Cancel, false},
};

class PrinterConfiguration : public PrinterSettings, public ::testing::WithParamInterface<ConfigurationRoad> {};

// The print area Maximum (after its warning), the Presets view and a user ID,
// set in the configuration: its OK and the printer properties' OK keep them,
// and the configuration shows them when it is opened again; a Cancel of
// either keeps Standard, Tabs and no user ID.
TEST_P(PrinterConfiguration, KeepsWhatItsOkAndTheSheetsOkAccept) {
    const ConfigurationRoad& road = GetParam();
    {
        PreferencesSession s;
        HWND config = OpenFromAdvancedPage(s, kConfigurationButton, kConfigurationDialog);
        ASSERT_NE(config, nullptr) << "the configuration did not open";
        HWND area = GetDlgItem(config, kPrintArea);
        ASSERT_TRUE(wineui::WaitUsable(config, kPrintArea));
        EXPECT_EQ(ComboText(area), L"Standard");
        EXPECT_TRUE(Checked(config, kTabsView));
        const LRESULT maximum = wineui::Ask(area, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(L"Maximum"));
        ASSERT_GE(maximum, 0) << "the print area offers no Maximum";
        ASSERT_TRUE(s.RealSelectComboItem(area, int(maximum)));
        // Another print area moves everything on the page: a message says so.
        HWND warning = wineui::WaitForNewSheetDialog(s.Sheet(), {config});
        ASSERT_NE(warning, nullptr) << "no message about the print area";
        EXPECT_FALSE(wineui::MessageBoxText(warning).empty());
        ASSERT_TRUE(wineui::PressDialogButton(warning, IDOK));
        ASSERT_TRUE(wineui::WaitUsable(config, kPresetsView));
        ASSERT_TRUE(s.RealClick(GetDlgItem(config, kPresetsView)));
        ASSERT_TRUE(wineui::WaitFor([&] { return Checked(config, kPresetsView); }, wineui::kStepTimeout));
        ASSERT_TRUE(s.RealType(GetDlgItem(config, kUserId), "alice7"));
        ASSERT_TRUE(s.RealClick(GetDlgItem(config, road.dialogClose)));
        ASSERT_TRUE(Gone(config)) << "the configuration stayed open";
        ASSERT_TRUE(s.Press(road.sheet));
        ASSERT_TRUE(s.WaitClosed());
    }
    PreferencesSession s;
    HWND config = OpenFromAdvancedPage(s, kConfigurationButton, kConfigurationDialog);
    ASSERT_NE(config, nullptr) << "the configuration did not open again";
    ASSERT_TRUE(wineui::WaitUsable(config, kPrintArea));
    EXPECT_EQ(Narrow(ComboText(GetDlgItem(config, kPrintArea))), road.kept ? "Maximum" : "Standard");
    EXPECT_EQ(Checked(config, kPresetsView), road.kept);
    EXPECT_EQ(Checked(config, kTabsView), !road.kept);
    EXPECT_EQ(Narrow(WindowText(GetDlgItem(config, kUserId))), road.kept ? "alice7" : "");
    ASSERT_TRUE(wineui::PressDialogButton(config, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
    // The printer keeps them: its default device mode, which the printing
    // preferences start from (a handle and a context of their own), has them.
    const std::vector<BYTE> dm = wineui::PrinterDefaults(kPrinterName);
    auto at = [&](uint16_t id) {
        const core::StaticSettingDescriptor* d = core::FindStaticSetting(id);
        return d ? core::GetSettingAddress(const_cast<BYTE*>(dm.data()), dm.size(), d) : nullptr;
    };
    const BYTE *area = at(core::sid::rdmExtPrintArea), *view = at(core::sid::rdmUIModeChange),
               *user = at(core::sid::rdmUserID);
    ASSERT_TRUE(area && view && user) << "the printer's default device mode is " << dm.size() << " bytes";
    EXPECT_EQ(*area == 2, road.kept);
    EXPECT_EQ(*view == 1, road.kept);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(user), strnlen(reinterpret_cast<const char*>(user), 9)) ==
                  "alice7",
              road.kept);
}

INSTANTIATE_TEST_SUITE_P(Roads, PrinterConfiguration, ::testing::ValuesIn(kConfigurationRoads),
                         [](const ::testing::TestParamInfo<ConfigurationRoad>& info) {
                             return std::string(info.param.name);
                         });

// ---- the document's user ID under the printer's --------------------------------------

// The Basic page of the printing preferences, its Details... button and the
// print-type dialog it opens, whose user ID has the control id of the
// configuration's.
constexpr int kBasicPage = 1002, kDetailsButton = 2042, kPrintTypeDialog = 1019;

// The user ID a device mode carries.
std::string UserIdOf(std::vector<BYTE> dm) {
    const core::StaticSettingDescriptor* d = core::FindStaticSetting(core::sid::rdmUserID);
    const BYTE* at = d ? core::GetSettingAddress(dm.data(), dm.size(), d) : nullptr;
    if (!at) return "<none>";
    return std::string(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), 9));
}

// A user ID the printer configuration keeps is the one every device mode
// handed out carries, whatever user ID the application's device mode has:
// the printing preferences' Details... shows it in the user ID, greyed, so
// no user ID is typed there that would never reach a job. The output device
// mode carries it, and the preferences opened again with that output show
// it the same way.
TEST_F(PrinterSettings, TheConfigurationsUserIdShowsGreyedInTheDocument) {
    {
        PreferencesSession s;
        HWND config = OpenFromAdvancedPage(s, kConfigurationButton, kConfigurationDialog);
        ASSERT_NE(config, nullptr) << "the configuration did not open";
        ASSERT_TRUE(wineui::WaitUsable(config, kUserId));
        ASSERT_TRUE(s.RealType(GetDlgItem(config, kUserId), "rvw01"));
        ASSERT_TRUE(s.RealClick(GetDlgItem(config, IDOK)));
        ASSERT_TRUE(Gone(config)) << "the configuration stayed open";
        ASSERT_TRUE(s.Press(SheetButton::Ok));
        ASSERT_TRUE(s.WaitClosed());
    }
    // An application's device mode with a user ID of its own.
    std::vector<BYTE> input = Defaults();
    const core::StaticSettingDescriptor* d = core::FindStaticSetting(core::sid::rdmUserID);
    BYTE* user = d ? core::GetSettingAddress(input.data(), input.size(), d) : nullptr;
    ASSERT_NE(user, nullptr);
    std::memcpy(user, "Docuser", 8);
    for (const char* opening : {"the application's device mode", "the output opened again"}) {
        PreferencesSession s;
        ASSERT_TRUE(s.Open(kPrinterName, input)) << opening;
        ASSERT_TRUE(wineui::SelectPageById(s, Templates(), kBasicPage)) << opening;
        ASSERT_TRUE(s.RealClick(s.Control(kDetailsButton))) << opening;
        HWND details = wineui::WaitForNewSheetDialog(s.Sheet(), {});
        ASSERT_NE(details, nullptr) << opening << ": Details... opened nothing";
        ASSERT_TRUE(MadeFrom(details, kPrintTypeDialog)) << opening;
        HWND userId = GetDlgItem(details, kUserId);
        EXPECT_TRUE(wineui::WaitFor([&] { return Narrow(WindowText(userId)) == "rvw01"; }, wineui::kStepTimeout))
            << opening << ": the user ID shows " << Narrow(WindowText(userId));
        EXPECT_FALSE(IsWindowEnabled(userId)) << opening << ": the user ID can be typed into";
        ASSERT_TRUE(s.RealClick(GetDlgItem(details, IDOK))) << opening;
        ASSERT_TRUE(Gone(details)) << opening << ": the print-type dialog stayed open";
        ASSERT_TRUE(s.Press(SheetButton::Ok));
        ASSERT_TRUE(s.WaitClosed());
        ASSERT_EQ(s.Result(), IDOK);
        EXPECT_EQ(UserIdOf(s.Output()), "rvw01") << opening;
        input = s.Output();
    }
}

// ---- the colour-matching list ------------------------------------------------------

// The rows of the colour-matching list named NAME.
int RowsNamed(HWND list, const WString& name) {
    int rows = 0;
    const LRESULT count = wineui::Ask(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        WCHAR text[256] = {};
        wineui::Ask(list, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        if (name == text) ++rows;
    }
    return rows;
}

// Add... in the colour-matching dialog with a name and a profile file typed,
// then the add dialog's OK: the add dialog that came (closed or not).
HWND AddProfile(PreferencesSession& s, HWND matching, const std::string& name) {
    if (!s.RealClick(GetDlgItem(matching, kAddProfile))) return nullptr;
    HWND add = wineui::WaitForNewSheetDialog(s.Sheet(), {matching});
    if (!add) return nullptr;
    if (!s.RealType(GetDlgItem(add, kProfileName), name)) return nullptr;
    if (!s.RealType(GetDlgItem(add, kProfileFile), "C:\\profiles\\office.icm")) return nullptr;
    if (!s.RealClick(GetDlgItem(add, IDOK))) return nullptr;
    return add;
}

// The colour-matching list is the printer's and keeps an entry from the add
// dialog's OK on: a Cancel of the colour-matching dialog afterwards takes
// back the selection made in it, not the entry, which the next opening of
// the printing preferences lists. A second entry of a name the list holds
// is refused with a message, the add dialog staying open.
TEST_F(PrinterSettings, AColourProfileIsKeptAtAddAndItsNameOnlyOnce) {
    // The list lives in the data files of the Wine prefix, which a test run
    // before may have left an entry in: the name is one of this run's own.
    const WString name = L"Proof " + std::to_wstring(GetTickCount() % 1000000);
    {
        PreferencesSession s;
        HWND matching = OpenColourMatching(s);
        ASSERT_NE(matching, nullptr) << "the colour-matching dialog did not open";
        HWND list = GetDlgItem(matching, kCmmList);
        HWND add = AddProfile(s, matching, Narrow(name));
        ASSERT_NE(add, nullptr);
        ASSERT_TRUE(Gone(add)) << "the add dialog stayed open";
        EXPECT_TRUE(wineui::WaitFor([&] { return RowsNamed(list, name) == 1; }, wineui::kStepTimeout));
        ASSERT_TRUE(s.RealClick(GetDlgItem(matching, IDCANCEL)));
        ASSERT_TRUE(Gone(matching));
        ASSERT_TRUE(s.Press(SheetButton::Ok));
        ASSERT_TRUE(s.WaitClosed());
    }
    PreferencesSession s;
    HWND matching = OpenColourMatching(s);
    ASSERT_NE(matching, nullptr) << "the colour-matching dialog did not open again";
    HWND list = GetDlgItem(matching, kCmmList);
    EXPECT_EQ(RowsNamed(list, name), 1) << "the entry added before the Cancel is not listed once";
    const LRESULT rows = wineui::Ask(list, CB_GETCOUNT, 0, 0);

    HWND add = AddProfile(s, matching, Narrow(name));
    ASSERT_NE(add, nullptr);
    HWND refusal = wineui::WaitForNewSheetDialog(s.Sheet(), {matching, add});
    ASSERT_NE(refusal, nullptr) << "a second entry of the name came without a word";
    EXPECT_FALSE(wineui::MessageBoxText(refusal).empty());
    ASSERT_TRUE(wineui::PressDialogButton(refusal, IDOK));
    EXPECT_TRUE(IsWindow(add) && IsWindowVisible(add)) << "the refused add dialog closed";
    ASSERT_TRUE(wineui::PressDialogButton(add, IDCANCEL));
    EXPECT_EQ(wineui::Ask(list, CB_GETCOUNT, 0, 0), rows);
    EXPECT_EQ(RowsNamed(list, name), 1);
    ASSERT_TRUE(wineui::PressDialogButton(matching, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// ---- the user code ---------------------------------------------------------------------

// The user code takes the digits typed and leaves out the letters; a paste
// of anything but digits is refused, one of digits taken.
TEST_F(PrinterSettings, TheUserCodeTakesDigitsOnly) {
    PreferencesSession s;
    HWND input = OpenFromAdvancedPage(s, kUserCodeButton, kUserCodeDialog);
    ASSERT_NE(input, nullptr) << "the user code did not open";
    HWND edit = nullptr;
    for (HWND w = GetWindow(input, GW_CHILD); w && !edit; w = GetWindow(w, GW_HWNDNEXT))
        if (PreferencesSession::View(w).className == L"edit") edit = w;
    ASSERT_NE(edit, nullptr) << "the user code has no edit";
    ASSERT_TRUE(wineui::WaitUsable(input, GetDlgCtrlID(edit)));
    ASSERT_TRUE(s.RealType(edit, "12ab3C4"));
    EXPECT_EQ(Narrow(WindowText(edit)), "1234");
    struct Paste {
        const wchar_t* clipboard;
        const char* after;
    } const pastes[] = {{L"5x", "1234"}, {L"56", "123456"}};
    for (const Paste& p : pastes) {
        ASSERT_TRUE(wineui::PutOnClipboard(p.clipboard));
        // A click that the busy display loses gets one more before the keys.
        ASSERT_TRUE(s.RealKeys(edit, "End ctrl+v"));
        EXPECT_TRUE(wineui::WaitFor([&] { return Narrow(WindowText(edit)) == p.after; }, wineui::kStepTimeout))
            << Narrow(p.clipboard) << " pasted: the user code holds " << Narrow(WindowText(edit));
    }
    ASSERT_TRUE(wineui::PressDialogButton(input, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

}  // namespace
