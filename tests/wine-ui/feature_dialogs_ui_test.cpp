// The feature modules' dialogs reached from the pages of the fuller sample
// printer, as a user reaches them: a real click on the page's button (or on
// the button of the dialog it opened) brings the dialog its rule names, made
// from that dialog's template, and OK or Cancel closes it again. The printing
// preferences hold the custom size and the custom sizes (Basic), the margins
// (Layout), perfect binding (Finishing) and colour matching with its profiles
// (Quality); the printer properties' Advanced page the authentication, the
// user code, the printer configuration, the print-post trays and the font
// substitution. The authentication dialog's password is confirmed in a
// dialog of its own before it is kept, and it reaches neither the printer's
// data nor the driver's files.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/wine-ui/preferences_harness.h"
#include "tests/wine-ui/presets_refreshed.h"

namespace {

using wineui::PreferencesSession;
using wineui::SheetButton;

// The buttons of the pages (ids of their own in the page list) and of the
// dialogs they open.
constexpr int kCustomSize = 3600, kMargins = 3601, kPerfectBinding = 3602, kColourMatching = 3603,
              kAuthentication = 3604, kUserCode = 3605, kConfiguration = 3606, kPrintPost = 3607,
              kFontSubstitution = 3608, kCustomSizes = 3609, kAddProfile = 3464, kChangeProfile = 3465;

struct Road {
    const char* name;
    bool properties;          // on the printer properties, else the printing preferences
    int page;                 // the page whose button starts the road
    std::vector<int> clicks;  // the page's button, then the buttons of the dialogs it opened
    std::vector<int> dialogs; // the template of each dialog that comes, in order
    int close;                // how the last dialog is closed
    std::vector<int> usable;  // controls of the last dialog that the model lets a user edit
};

// The fields of each dialog that the fuller model describes.
const std::vector<int> kCustomSizeFields = {2682, 2685, 2689, 2692, 2697, 2701, 2702, 3430, 2704};
const std::vector<int> kCustomSizesFields = {2365, 2220, 2224, 2217, 2679, 2680, 3429, 2227};
const std::vector<int> kMarginFields = {2352, 2355, 2396, 2605, 2505, 2357};
// The colour-matching list, its method, intent, Add... and Defaults (Change...
// and Delete wait for an entry of the user's own).
const std::vector<int> kColourMatchingFields = {2256, 3463, 2574, kAddProfile, 3467};
const std::vector<int> kProfileFields = {2823, 2825, 2826};
const std::vector<int> kUserCodeFields = {3468};
const std::vector<int> kConfigurationFields = {2152, 2514, 2515, 2241, 2160};
const std::vector<int> kPrintPostFields = {2193, 2195, 2197, 2199, 2201, 2203, 2205, 2207, 2209, 3453};
const std::vector<int> kFontFields = {2385, 2384, 2386};

const Road kRoads[] = {
    {"custom size", false, 1002, {kCustomSize}, {1041}, IDOK, kCustomSizeFields},
    {"custom sizes", false, 1002, {kCustomSize, kCustomSizes}, {1041, 1017}, IDCANCEL, kCustomSizesFields},
    {"margins", false, 1003, {kMargins}, {1024}, IDOK, kMarginFields},
    {"unit of the custom size", false, 1002, {kCustomSize, 3430}, {1041, 1013}, IDOK, {2182, 2183}},
    {"unit of the margins", false, 1003, {kMargins, 2505}, {1024, 1013}, IDCANCEL, {2182, 2183}},
    {"perfect binding", false, 1004, {kPerfectBinding}, {4035}, IDCANCEL, {}},
    {"colour matching", false, 1006, {kColourMatching}, {4010}, IDOK, kColourMatchingFields},
    {"add colour profile", false, 1006, {kColourMatching, kAddProfile}, {4010, 4011}, IDCANCEL, kProfileFields},
    {"authentication", true, 4019, {kAuthentication}, {4022}, IDCANCEL, {}},
    {"user code", true, 4019, {kUserCode}, {1027}, IDCANCEL, kUserCodeFields},
    {"printer configuration", true, 4019, {kConfiguration}, {1010}, IDOK, kConfigurationFields},
    {"print-post trays", true, 4019, {kPrintPost}, {1015}, IDOK, kPrintPostFields},
    {"font substitution", true, 4019, {kFontSubstitution}, {1009}, IDCANCEL, kFontFields},
};

class FeatureDialogs : public wineui::PreferencesTest, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override {
        PreferencesTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(wineui::MarkPresetsRefreshed(printer_));
    }
    const wineui::DialogTemplate* TemplateOf(int id) {
        for (const wineui::DialogTemplate& t : Templates())
            if (t.id == id) return &t;
        return nullptr;
    }
    // The dialog shows the template's caption and every control of it.
    ::testing::AssertionResult MadeFrom(HWND dialog, int id) {
        const wineui::DialogTemplate* t = TemplateOf(id);
        if (!t) return ::testing::AssertionFailure() << "no template " << id;
        const testsupport::WString caption = PreferencesSession::View(dialog).text;
        if (caption != t->caption)
            return ::testing::AssertionFailure() << "the dialog is \"" << testsupport::Narrow(caption)
                                                 << "\", not template " << id;
        for (int control : t->controlIds)
            if (control > 0 && control != 0xFFFF && !GetDlgItem(dialog, control))
                return ::testing::AssertionFailure() << "dialog " << id << " lacks control " << control;
        return ::testing::AssertionSuccess();
    }
};

TEST_P(FeatureDialogs, TheButtonOpensItsDialogAndOkOrCancelClosesIt) {
    const Road& road = GetParam();
    PreferencesSession s;
    if (road.properties) {
        ASSERT_TRUE(wineui::OpenPrinterProperties(s, printer_, kPrinterName));
    } else {
        ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    }
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), road.page));
    std::vector<HWND> open;
    HWND from = s.CurrentPage();
    for (size_t i = 0; i < road.clicks.size(); ++i) {
        ASSERT_TRUE(wineui::WaitUsable(from, road.clicks[i])) << road.name;
        ASSERT_TRUE(s.RealClick(GetDlgItem(from, road.clicks[i]))) << road.name;
        HWND dialog = wineui::WaitForNewSheetDialog(s.Sheet(), open);
        ASSERT_NE(dialog, nullptr) << road.name << ": button " << road.clicks[i] << " opened no dialog";
        ASSERT_TRUE(MadeFrom(dialog, road.dialogs[i])) << road.name;
        open.push_back(dialog);
        from = dialog;
    }
    for (int id : road.usable) EXPECT_TRUE(wineui::WaitUsable(open.back(), id)) << road.name;
    // The last dialog closes with the road's button, the ones under it with Cancel.
    ASSERT_TRUE(wineui::PressDialogButton(open.back(), road.close)) << road.name;
    open.pop_back();
    for (auto w = open.rbegin(); w != open.rend(); ++w) {
        EXPECT_TRUE(IsWindowVisible(*w)) << road.name << ": the dialog under it closed as well";
        ASSERT_TRUE(wineui::PressDialogButton(*w, IDCANCEL)) << road.name;
    }
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// A colour profile of the user's own, as a user keeps one: Add... in the
// colour-matching dialog, a name and a profile file typed, OK; the list then
// holds the entry, selected, and Change... and Delete (greyed for the fixed
// modes) act on it: Change... shows its name and stores the one typed over
// it, Delete takes it out of the list again.
TEST_F(FeatureDialogs, AColourProfileIsAddedChangedAndDeleted) {
    constexpr int kList = 2256, kName = 2823, kFile = 2825, kDelete = 3466;
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 1006));
    ASSERT_TRUE(s.RealClick(s.Control(kColourMatching)));
    HWND matching = wineui::WaitForNewSheetDialog(s.Sheet(), {});
    ASSERT_NE(matching, nullptr);
    ASSERT_TRUE(MadeFrom(matching, 4010));
    HWND list = GetDlgItem(matching, kList);
    auto greyed = [&](int id) {
        return wineui::WaitFor([&] { return !IsWindowEnabled(GetDlgItem(matching, id)); }, wineui::kStepTimeout);
    };
    auto selectedText = [&] {
        const LRESULT row = wineui::Ask(list, CB_GETCURSEL, 0, 0);
        if (row < 0) return testsupport::WString();
        WCHAR text[128] = {};
        wineui::Ask(list, CB_GETLBTEXT, WPARAM(row), reinterpret_cast<LPARAM>(text));
        return testsupport::WString(text);
    };
    const LRESULT fixedRows = wineui::Ask(list, CB_GETCOUNT, 0, 0);
    ASSERT_GT(fixedRows, 0);
    EXPECT_TRUE(greyed(kChangeProfile)) << "Change... acts on a fixed mode";
    EXPECT_TRUE(greyed(kDelete)) << "Delete acts on a fixed mode";

    // Add... and OK: the entry is listed and selected.
    ASSERT_TRUE(s.RealClick(GetDlgItem(matching, kAddProfile)));
    HWND add = wineui::WaitForNewSheetDialog(s.Sheet(), {matching});
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(MadeFrom(add, 4011));
    ASSERT_TRUE(s.RealType(GetDlgItem(add, kName), "Office proof"));
    ASSERT_TRUE(s.RealType(GetDlgItem(add, kFile), "C:\\profiles\\office.icm"));
    ASSERT_TRUE(s.RealClick(GetDlgItem(add, IDOK)));
    ASSERT_TRUE(wineui::WaitFor([&] { return !IsWindow(add) || !IsWindowVisible(add); }, wineui::kStepTimeout));
    EXPECT_TRUE(wineui::WaitFor([&] { return wineui::Ask(list, CB_GETCOUNT, 0, 0) == fixedRows + 1; },
                                wineui::kStepTimeout))
        << "the added entry is not listed";
    EXPECT_TRUE(wineui::WaitFor([&] { return selectedText() == L"Office proof"; }, wineui::kStepTimeout))
        << "the added entry is not selected: " << testsupport::Narrow(selectedText());
    ASSERT_TRUE(wineui::WaitUsable(matching, kChangeProfile));
    ASSERT_TRUE(wineui::WaitUsable(matching, kDelete));

    // Change...: the entry's name in the field, another name stored over it.
    ASSERT_TRUE(s.RealClick(GetDlgItem(matching, kChangeProfile)));
    HWND change = wineui::WaitForNewSheetDialog(s.Sheet(), {matching});
    ASSERT_NE(change, nullptr);
    ASSERT_TRUE(MadeFrom(change, 4012));
    EXPECT_EQ(wineui::TextOf(GetDlgItem(change, kName)), L"Office proof");
    ASSERT_TRUE(s.RealType(GetDlgItem(change, kName), "Office"));
    ASSERT_TRUE(s.RealClick(GetDlgItem(change, IDOK)));
    ASSERT_TRUE(wineui::WaitFor([&] { return !IsWindow(change) || !IsWindowVisible(change); }, wineui::kStepTimeout));
    EXPECT_TRUE(wineui::WaitFor([&] { return selectedText() == L"Office"; }, wineui::kStepTimeout))
        << "the changed name is not listed: " << testsupport::Narrow(selectedText());

    // Delete: the list is back to the fixed modes.
    ASSERT_TRUE(s.RealClick(GetDlgItem(matching, kDelete)));
    EXPECT_TRUE(wineui::WaitFor([&] { return wineui::Ask(list, CB_GETCOUNT, 0, 0) == fixedRows; },
                                wineui::kStepTimeout))
        << "the deleted entry is still listed";
    EXPECT_TRUE(greyed(kDelete));
    ASSERT_TRUE(wineui::PressDialogButton(matching, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// The user code's OK asks for a confirmation (1028): No keeps the user code
// open, Yes closes both.
TEST_F(FeatureDialogs, TheUserCodeIsConfirmedBeforeItCloses) {
    PreferencesSession s;
    ASSERT_TRUE(wineui::OpenPrinterProperties(s, printer_, kPrinterName));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), 4019));
    HWND button = s.Control(kUserCode);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(s.RealClick(button));
    HWND input = wineui::WaitForNewSheetDialog(s.Sheet(), {});
    ASSERT_NE(input, nullptr) << "no user code came";
    ASSERT_TRUE(MadeFrom(input, 1027));
    for (int answer : {IDNO, IDYES}) {
        ASSERT_TRUE(wineui::PostClick(GetDlgItem(input, IDOK)));
        HWND confirm = wineui::WaitForNewSheetDialog(s.Sheet(), {input});
        ASSERT_NE(confirm, nullptr) << "no confirmation came";
        ASSERT_TRUE(MadeFrom(confirm, 1028));
        ASSERT_TRUE(wineui::PressDialogButton(confirm, answer));
        if (answer == IDNO) {
            EXPECT_TRUE(wineui::WaitFor([&] { return IsWindow(input) && IsWindowVisible(input); },
                                        wineui::kStepTimeout))
                << "No closed the user code";
        }
    }
    EXPECT_TRUE(wineui::WaitFor([&] { return !IsWindow(input) || !IsWindowVisible(input); }, wineui::kStepTimeout))
        << "Yes left the user code open";
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// ---- authentication (Advanced page) -----------------------------------------------

constexpr int kAdvancedPage = 4019, kUserName = 3003, kPassword = 3006, kPasswordAgain = 2996;

// The bytes of TEXT as 8-bit and as UTF-16 text.
std::vector<std::string> Spellings(const std::string& text) {
    std::string wide;
    for (char c : text) {
        wide += c;
        wide += '\0';
    }
    return {text, wide};
}

bool Holds(const BYTE* data, size_t size, const std::string& text) {
    for (const std::string& spelled : Spellings(text))
        if (spelled.size() <= size &&
            std::search(data, data + size, spelled.begin(), spelled.end(),
                        [](BYTE a, char b) { return a == BYTE(b); }) != data + size)
            return true;
    return false;
}

// Every file under FOLDER (and its folders) that holds SECRET.
void FilesHolding(const std::wstring& folder, const std::string& secret, std::vector<std::string>* found) {
    WIN32_FIND_DATAW f{};
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &f);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = f.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            FilesHolding(path, secret, found);
            continue;
        }
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        std::vector<BYTE> bytes(f.nFileSizeLow);
        DWORD read = 0;
        if (!bytes.empty() && ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr) &&
            Holds(bytes.data(), read, secret))
            found->push_back(testsupport::Narrow(path));
        CloseHandle(file);
    } while (FindNextFileW(h, &f));
    FindClose(h);
}

// The printer's data values and the driver's files keep no trace of SECRET.
::testing::AssertionResult NowhereStored(HANDLE printer, const std::string& secret) {
    std::vector<std::string> found;
    for (DWORD i = 0;; ++i) {
        WCHAR name[512] = {};
        BYTE data[16384] = {};
        DWORD nameSize = 0, type = 0, dataSize = 0;
        if (EnumPrinterDataW(printer, i, name, sizeof name / sizeof name[0], &nameSize, &type, data, sizeof data,
                             &dataSize) != ERROR_SUCCESS)
            break;
        if (Holds(data, dataSize, secret)) found.push_back("printer data \"" + testsupport::Narrow(name) + "\"");
    }
    WCHAR folder[MAX_PATH] = {};
    DWORD need = 0;
    if (!GetPrinterDriverDirectoryW(nullptr, const_cast<LPWSTR>(L"Windows x64"), 1, reinterpret_cast<LPBYTE>(folder),
                                    sizeof folder, &need))
        return ::testing::AssertionFailure() << "no printer-driver directory";
    FilesHolding(folder, secret, &found);
    if (found.empty()) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the secret was stored in:";
    for (const std::string& where : found) failure << " " << where;
    return failure;
}

::testing::AssertionResult EmptiedAndOpen(HWND dialog, int edit) {
    if (!wineui::WaitFor([&] { return GetWindowTextLengthW(GetDlgItem(dialog, edit)) == 0; }, wineui::kStepTimeout))
        return ::testing::AssertionFailure() << "edit " << edit << " still holds "
                                             << GetWindowTextLengthW(GetDlgItem(dialog, edit)) << " characters";
    if (!IsWindow(dialog) || !IsWindowVisible(dialog)) return ::testing::AssertionFailure() << "the dialog closed";
    return ::testing::AssertionSuccess();
}

// The authentication dialog's check box switches authentication on; its OK
// then asks for the password again (4020). Cancel there, or another
// password, empties the password and keeps the dialog open (a message box
// says the two differ); the same password closes both. The password reaches
// neither the printer's data nor the driver's files.
TEST_F(FeatureDialogs, TheAuthenticationPasswordIsConfirmedBeforeItIsKept) {
    const std::string secret = "Pa55word7";
    PreferencesSession s;
    ASSERT_TRUE(wineui::OpenPrinterProperties(s, printer_, kPrinterName));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), kAdvancedPage));
    ASSERT_TRUE(s.RealClick(s.Control(kAuthentication)));
    HWND input = wineui::WaitForNewSheetDialog(s.Sheet(), {});
    ASSERT_NE(input, nullptr) << "no authentication dialog came";
    ASSERT_TRUE(MadeFrom(input, 4022));
    HWND box = nullptr;
    for (HWND w = GetWindow(input, GW_CHILD); w && !box; w = GetWindow(w, GW_HWNDNEXT))
        if (PreferencesSession::View(w).IsCheckBox()) box = w;
    ASSERT_NE(box, nullptr) << "the authentication dialog has no switch";
    ASSERT_TRUE(wineui::WaitUsable(input, kUserName));
    ASSERT_TRUE(wineui::WaitUsable(input, kPassword));
    ASSERT_TRUE(s.RealCheck(box));
    ASSERT_TRUE(s.RealType(GetDlgItem(input, kUserName), "alice01"));
    HWND password = GetDlgItem(input, kPassword);
    EXPECT_NE(wineui::Ask(password, EM_GETPASSWORDCHAR, 0, 0), 0) << "the password is shown as typed";
    // Cancel, then another password, then the same one.
    struct Answer {
        const char* again;  // typed into the confirmation, or null for Cancel
        bool kept;
    } const answers[] = {{nullptr, false}, {"Pa55word8", false}, {secret.c_str(), true}};
    for (const Answer& a : answers) {
        ASSERT_TRUE(s.RealType(password, secret));
        ASSERT_TRUE(s.RealClick(GetDlgItem(input, IDOK)));
        HWND confirm = wineui::WaitForNewSheetDialog(s.Sheet(), {input});
        ASSERT_NE(confirm, nullptr) << "no confirmation came";
        ASSERT_TRUE(MadeFrom(confirm, 4020));
        ASSERT_TRUE(wineui::WaitUsable(confirm, kPasswordAgain));
        EXPECT_EQ(GetWindowTextLengthW(GetDlgItem(confirm, kPasswordAgain)), 0) << "the confirmation is not empty";
        if (!a.again) {
            ASSERT_TRUE(s.RealClick(GetDlgItem(confirm, IDCANCEL)));
        } else {
            ASSERT_TRUE(s.RealType(GetDlgItem(confirm, kPasswordAgain), a.again));
            ASSERT_TRUE(s.RealClick(GetDlgItem(confirm, IDOK)));
        }
        if (a.kept) break;
        if (a.again) {
            HWND warning = wineui::WaitForNewSheetDialog(s.Sheet(), {input, confirm});
            ASSERT_NE(warning, nullptr) << "no message says the passwords differ";
            EXPECT_FALSE(wineui::MessageBoxText(warning).empty());
            ASSERT_TRUE(wineui::PressDialogButton(warning, IDOK));
        }
        EXPECT_TRUE(EmptiedAndOpen(input, kPassword)) << (a.again ? "another password" : "Cancel");
    }
    EXPECT_TRUE(wineui::WaitFor([&] { return !IsWindow(input) || !IsWindowVisible(input); }, wineui::kStepTimeout))
        << "the confirmed password left the authentication dialog open";
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    EXPECT_TRUE(NowhereStored(printer_, secret));
}

// With authentication and its secure mode switched on, a network key typed
// into the Advanced page is asked for again (4021) when the sheet's OK is
// pressed; the same key closes the sheet and is stored nowhere.
TEST_F(FeatureDialogs, TheNetworkKeyIsConfirmedBeforeItIsKept) {
    constexpr int kAuthenticationSwitch = 2985, kSecureSwitch = 2986, kNetworkKey = 2988, kKeyAgain = 2999;
    const std::string key = "NetKey42";
    PreferencesSession s;
    ASSERT_TRUE(wineui::OpenPrinterProperties(s, printer_, kPrinterName));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), kAdvancedPage));
    for (const int id : {kAuthenticationSwitch, kSecureSwitch}) ASSERT_TRUE(s.RealCheck(s.Control(id))) << id;
    ASSERT_TRUE(wineui::WaitUsable(s.CurrentPage(), kNetworkKey));
    ASSERT_TRUE(s.RealType(s.Control(kNetworkKey), key));
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    HWND confirm = wineui::WaitForNewSheetDialog(s.Sheet(), {});
    ASSERT_NE(confirm, nullptr) << "OK kept the network key without asking for it again";
    ASSERT_TRUE(MadeFrom(confirm, 4021));
    ASSERT_TRUE(s.RealType(GetDlgItem(confirm, kKeyAgain), key));
    ASSERT_TRUE(s.RealClick(GetDlgItem(confirm, IDOK)));
    ASSERT_TRUE(s.WaitClosed());
    EXPECT_TRUE(NowhereStored(printer_, key));
}

// The print-post trays' Defaults empties the names typed into the edits (the
// printer then shows its own names).
TEST_F(FeatureDialogs, ThePrintPostDefaultsEmptyTheTypedNames) {
    constexpr int kFirstName = 2193, kLastName = 2209, kDefaults = 3453;
    PreferencesSession s;
    ASSERT_TRUE(wineui::OpenPrinterProperties(s, printer_, kPrinterName));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), kAdvancedPage));
    ASSERT_TRUE(s.RealClick(s.Control(kPrintPost)));
    HWND trays = wineui::WaitForNewSheetDialog(s.Sheet(), {});
    ASSERT_NE(trays, nullptr);
    ASSERT_TRUE(MadeFrom(trays, 1015));
    for (int id : {kFirstName, kLastName}) {
        ASSERT_TRUE(wineui::WaitUsable(trays, id));
        ASSERT_TRUE(s.RealType(GetDlgItem(trays, id), "Sorter"));
        ASSERT_GT(GetWindowTextLengthW(GetDlgItem(trays, id)), 0);
    }
    ASSERT_TRUE(s.RealClick(GetDlgItem(trays, kDefaults)));
    for (int id : {kFirstName, kLastName})
        EXPECT_TRUE(wineui::WaitFor([&] { return GetWindowTextLengthW(GetDlgItem(trays, id)) == 0; },
                                    wineui::kStepTimeout))
            << "edit " << id << " keeps its name";
    ASSERT_TRUE(wineui::PressDialogButton(trays, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// The printer configuration shows the paper of each tray the machine has
// beside the tray's caption (the label itself holds no text), and nothing
// for a tray the model does not describe.
TEST_F(FeatureDialogs, TheConfigurationShowsTheTraysPaper) {
    constexpr int kTray1 = 2410, kTray5 = 2566;
    PreferencesSession s;
    ASSERT_TRUE(wineui::OpenPrinterProperties(s, printer_, kPrinterName));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), kAdvancedPage));
    ASSERT_TRUE(s.RealClick(s.Control(kConfiguration)));
    HWND config = wineui::WaitForNewSheetDialog(s.Sheet(), {});
    ASSERT_NE(config, nullptr);
    ASSERT_TRUE(MadeFrom(config, 1010));
    // The dark pixels of a label as the screen shows it.
    auto inked = [&](int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(config, id), &r);
        wineui::ScreenPixels p;
        if (!wineui::ReadScreen(r, &p)) return -1;
        int dark = 0;
        for (COLORREF c : p.colours)
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 96) ++dark;
        return dark;
    };
    EXPECT_TRUE(wineui::WaitFor([&] { return inked(kTray1) > 20; }, wineui::kStepTimeout))
        << "tray 1's label shows no paper";
    EXPECT_EQ(inked(kTray5), 0) << "the label of a tray the machine lacks shows something";
    ASSERT_TRUE(wineui::PressDialogButton(config, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

std::string RoadName(const ::testing::TestParamInfo<Road>& info) {
    std::string out;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) out += *c;
    return out;
}

INSTANTIATE_TEST_SUITE_P(Pages, FeatureDialogs, ::testing::ValuesIn(kRoads), RoadName);

}  // namespace
