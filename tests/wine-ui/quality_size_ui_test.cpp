// The custom paper size and quality modules on the real printing preferences
// under Wine: printers of model variants whose rules open the module's
// dialogs from a button of a page, and the fuller sample whose own buttons
// open them, the dialogs driven as a user drives them (real keys on the
// display where the user types), and the result read from the output device
// mode, the data file and the paper lists; and the steps of the arrow keys
// and spin buttons in the lengths of the margins dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/context/hooks.h"
#include "common/context/paths.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/values.h"
#include "tests/wine-ui/preferences_harness.h"
#include "tests/wine-ui/setting_place.h"

namespace {

namespace sid = core::sid;
using wineui::PreferencesSession;
using wineui::SheetButton;
using wineui::WString;

constexpr int kBasicPage = 1002;
constexpr int kDetailsButton = 2042;  // the Basic page's Details... button

// The Details... button's rule opens the print-type dialog in the sample
// model; a variant's rule opens another dialog instead.
constexpr const char* kDetailsAction = "*Action 8=PrintTypeDialog: { ZKT_IDD_DIALOG_PRINTTYPE 0 }\r\n";
constexpr const char* kFirstJudge = "*Judge 1=IsExport: (ZKT_DriverType == RDMDRIVERTYPE_EXP)\r\n";

// The sample model whose Details... button opens dialog DIALOG, with
// FEATURES added before the rules; empty when the sample lost the places.
std::string DetailsOpens(const std::string& dialog, const std::string& features) {
    std::string model = wineui::SampleModelText();
    if (model.empty()) return model;
    if (!wineui::ReplaceOnce(&model, kDetailsAction, "*Action 8=PrintTypeDialog: { " + dialog + " 0 }\r\n") ||
        !wineui::ReplaceOnce(&model, kFirstJudge, features + kFirstJudge))
        return std::string();
    return model;
}

using wineui::PlaceOf;
using wineui::ReadAt;
using wineui::SettingPlace;

// The printer's data initialisation file as a test found it: its folder is
// made for the test's keys, and a file the test made is removed again when
// the test ends, as a fresh machine has none (the test removes its own keys
// from a file that was there).
class DataFile {
public:
    // The file of PRINTER (an open handle), found without a context of the
    // driver's, whose first use may write the file.
    bool UseOf(HANDLE printer) {
        WCHAR path[MAX_PATH + 1] = {};
        if (!core::GetDataIniPathOfPrinter(path, 0, printer) || !path[0]) return false;
        Use(path);
        return true;
    }
    void Use(const WString& path) {
        path_ = path;
        const WString folder = Folder();
        for (size_t at = folder.find(L'\\', 3); at != WString::npos; at = folder.find(L'\\', at + 1))
            CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
        CreateDirectoryW(folder.c_str(), nullptr);
        made_ = GetFileAttributesW(path_.c_str()) == INVALID_FILE_ATTRIBUTES;
    }
    ~DataFile() {
        if (made_) DeleteFileW(path_.c_str());
    }
    const WString& Path() const { return path_; }
    WString Folder() const { return path_.substr(0, path_.rfind(L'\\')); }
    bool Made() const { return made_; }

private:
    WString path_;
    bool made_ = false;
};

class QualitySizeUi : public wineui::ModelVariantTest {
protected:
    // Opens PRINTER's preferences and its dialog behind the Details... button.
    HWND OpenDetailsDialog(PreferencesSession& s, LPCWSTR printer) {
        EXPECT_TRUE(s.Open(printer, wineui::PrinterDefaults(printer)));
        if (!s.Sheet()) return nullptr;
        EXPECT_TRUE(wineui::SelectPageById(s, Templates(), kBasicPage));
        HWND button = s.Control(kDetailsButton);
        EXPECT_NE(button, nullptr) << "the Basic page has no Details... button";
        if (!button) return nullptr;
        EXPECT_TRUE(wineui::WaitFor([&] { return IsWindowEnabled(button) != FALSE; }, wineui::kStepTimeout));
        EXPECT_TRUE(wineui::PostClick(button));
        return wineui::WaitForSheetDialog(s.Sheet());
    }
};

// ---- the custom paper size

constexpr const WCHAR* kSizeDriver = TEXT("VDLX Office Printer (custom size dialog)");
constexpr const WCHAR* kSizePrinter = TEXT("P1 custom size");
constexpr const WCHAR* kSizeModel = TEXT("VDLXOF1F.VDL");
constexpr int kLengthEdit = 2682, kWidthEdit = 2689;

// The custom size's length and width in dots of 1200 dpi: up to five
// characters typed, 25.4 mm to 500 mm, A4 by default.
constexpr const char* kSizeFeatures =
    "*OpenUI *ZKT_IDC_FREE_EDIT_LENGTH1: Numeric\r\n"
    "*NumericValue: \"5 14032 1200 23622 1 1\"\r\n"
    "*CloseUI\r\n"
    "*OpenUI *ZKT_IDC_FREE_EDIT_WIDTH1: Numeric\r\n"
    "*NumericValue: \"5 9920 1200 23622 1 1\"\r\n"
    "*CloseUI\r\n";

// A length and width typed in millimetres in the custom-size dialog reach
// the custom size of the output device mode: 254 mm and 177.8 mm are 12000
// and 8400 dots at 1200 dpi.
TEST_F(QualitySizeUi, ACustomSizeTypedWithRealKeysReachesTheOutput) {
    const std::string model = DetailsOpens("ZKT_IDD_DIALOG_FREESIZE_INPUT", kSizeFeatures);
    ASSERT_FALSE(model.empty()) << "the sample model lost the places the variant changes";
    ASSERT_TRUE(InstallVariant(kSizePrinter, kSizeDriver, kSizeModel, model));
    SettingPlace length, width;
    ASSERT_TRUE(PlaceOf(kSizePrinter, sid::rdmPaperFreeSizeLength, &length));
    ASSERT_TRUE(PlaceOf(kSizePrinter, sid::rdmPaperFreeSizeWidth, &width));

    PreferencesSession s;
    HWND dialog = OpenDetailsDialog(s, kSizePrinter);
    ASSERT_NE(dialog, nullptr) << "no custom-size dialog came";
    HWND lengthEdit = GetDlgItem(dialog, kLengthEdit), widthEdit = GetDlgItem(dialog, kWidthEdit);
    ASSERT_NE(lengthEdit, nullptr);
    ASSERT_NE(widthEdit, nullptr);
    ASSERT_TRUE(wineui::WaitFor([&] { return IsWindowEnabled(lengthEdit) != FALSE; }, wineui::kStepTimeout))
        << "the length stays disabled";
    // 14032 dots are 297.01 mm, shown rounded up to the tenth.
    EXPECT_EQ(PreferencesSession::View(lengthEdit).text, L"297.1") << "the A4 default in millimetres";
    ASSERT_TRUE(s.RealType(lengthEdit, "254"));
    ASSERT_TRUE(s.RealType(widthEdit, "177.8"));
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDOK));
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    ASSERT_EQ(s.Result(), IDOK);
    EXPECT_EQ(ReadAt(s.Output(), length), 12000u);
    EXPECT_EQ(ReadAt(s.Output(), width), 8400u);
}

// ---- the list of named custom sizes

constexpr const WCHAR* kListDriver = TEXT("VDLX Office Printer (custom size list)");
constexpr const WCHAR* kListPrinter = TEXT("P1 custom size list");
constexpr const WCHAR* kListModel = TEXT("VDLXOF1L.VDL");
constexpr int kSizeNameEdit = 2365;

// The list's name, length and width as the model describes them.
constexpr const char* kListFeatures =
    "*OpenUI *ZKT_IDC_FREESIZE_EDIT_NAME: String\r\n"
    "*StringValue: 31 MultiByte\r\n"
    "*CloseUI\r\n"
    "*OpenUI *ZKT_IDC_FREESIZE_EDIT_LENGTH_MM: Numeric\r\n"
    "*NumericValue: \"5 14032 1200 23622 1 1\"\r\n"
    "*CloseUI\r\n"
    "*OpenUI *ZKT_IDC_FREESIZE_EDIT_WIDTH_MM: Numeric\r\n"
    "*NumericValue: \"5 9920 1200 23622 1 1\"\r\n"
    "*CloseUI\r\n";

// The sections of the named sizes in the printer's data file: their names
// as the file holds them, and the sections removed again when the test ends
// (the whole file when the test made it).
class SizeSections {
public:
    ::testing::AssertionResult Find(LPCWSTR printer) {
        HANDLE h = nullptr;
        if (!OpenPrinterW(const_cast<LPWSTR>(printer), &h, nullptr)) return ::testing::AssertionFailure() << "no printer";
        const bool found = ini_.UseOf(h);
        if (found) {
            if (core::PrinterContext* ctx = core::BuildContext(h, h, nullptr, 0, core::kOwnerUserInterface, 0, nullptr)) {
                // The sizes start empty, whatever the printer's installation
                // gave it.
                for (int n = 0; n < core::kUserFreeSizeCount; ++n) {
                    WCHAR section[64] = {};
                    core::FormatFreeSizeSection(section, n, ctx);
                    sections_.push_back(section);
                    WritePrivateProfileStringW(section, nullptr, nullptr, ini_.Path().c_str());
                }
                core::ReleaseContext(ctx, core::kReleaseDestroy);
            }
        }
        ClosePrinter(h);
        return sections_.empty() ? ::testing::AssertionFailure() << "no data file or sections"
                                 : ::testing::AssertionSuccess();
    }
    WString Name(int n) const {
        WCHAR text[80] = {};
        GetPrivateProfileStringW(sections_[size_t(n)].c_str(), L"wdmFreeSizeName", L"<none>", text, 80,
                                 ini_.Path().c_str());
        return text;
    }
    ~SizeSections() {
        if (ini_.Path().empty() || ini_.Made()) return;
        for (const WString& section : sections_)
            WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, ini_.Path().c_str());
    }

private:
    DataFile ini_;
    std::vector<WString> sections_;
};

// A name typed for the first custom size with real keys reaches the
// printer's data file when the list's dialog is closed with OK; a later
// session finds it there.
TEST_F(QualitySizeUi, ANamedSizeTypedInTheListReachesTheDataFile) {
    const std::string model = DetailsOpens("ZKT_IDD_DIALOG_FREESIZE", kListFeatures);
    ASSERT_FALSE(model.empty()) << "the sample model lost the places the variant changes";
    ASSERT_TRUE(InstallVariant(kListPrinter, kListDriver, kListModel, model));
    SizeSections sizes;
    ASSERT_TRUE(sizes.Find(kListPrinter));
    ASSERT_EQ(sizes.Name(0), L"<none>");

    PreferencesSession s;
    HWND dialog = OpenDetailsDialog(s, kListPrinter);
    ASSERT_NE(dialog, nullptr) << "no custom-size list came";
    HWND name = GetDlgItem(dialog, kSizeNameEdit);
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(wineui::WaitFor([&] { return IsWindowEnabled(name) != FALSE; }, wineui::kStepTimeout))
        << "the name stays disabled";
    ASSERT_TRUE(s.RealType(name, "Flyer"));
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDOK));
    EXPECT_EQ(sizes.Name(0), L"Flyer") << "the dialog's OK wrote nothing";
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    ASSERT_EQ(s.Result(), IDOK);
    EXPECT_EQ(sizes.Name(0), L"Flyer");
}

// ---- the colour-balance bars

constexpr const WCHAR* kBalanceDriver = TEXT("VDLX Office Printer (colour balance)");
constexpr const WCHAR* kBalancePrinter = TEXT("P1 colour balance");
constexpr const WCHAR* kBalanceModel = TEXT("VDLXOF1B.VDL");

// The six bars of the colour-balance dialog: 0 to 100, neutral 50.
std::string BalanceFeatures() {
    std::string features;
    for (const char* bar : {"BRIGHTNESS", "CONTRAST", "SATURATION", "COLORBALANCER", "COLORBALANCEG", "COLORBALANCEB"})
        features += std::string("*OpenUI *ZKT_IDC_USER_QUALITY_SCROLLBAR_") + bar +
                    ": Numeric\r\n*NumericValue: \"3 50 0 100 1 10\"\r\n*CloseUI\r\n";
    return features;
}

// Each bar of the dialog shows its picture in its track: at the picture's
// point (4, 9), left of the thumb, the colour of the picture's first band
// (the pictures 6162-6167 of the resource library, made by
// tools/pictures/make_pictures.py: black; a grey checker; grey; teal;
// purple; yellow).
TEST_F(QualitySizeUi, TheColourBalanceBarsShowTheirPicturesInTheirTracks) {
    const std::string model = DetailsOpens("ZKT_IDD_DIALOG_USER_BALANCE", BalanceFeatures());
    ASSERT_FALSE(model.empty()) << "the sample model lost the places the variant changes";
    ASSERT_TRUE(InstallVariant(kBalancePrinter, kBalanceDriver, kBalanceModel, model));

    PreferencesSession s;
    HWND dialog = OpenDetailsDialog(s, kBalancePrinter);
    ASSERT_NE(dialog, nullptr) << "no colour-balance dialog came";
    ASSERT_TRUE(PreferencesSession::WaitLaidOut(dialog));
    struct Bar {
        int id;
        COLORREF colour;
    } const bars[] = {
        {2263, RGB(0x00, 0x00, 0x00)}, {2266, RGB(0x80, 0x80, 0x80)}, {2269, RGB(0x80, 0x80, 0x80)},
        {2272, RGB(0x00, 0x80, 0x80)}, {2274, RGB(0x80, 0x00, 0x80)}, {2276, RGB(0xF0, 0xC0, 0x20)},
    };
    for (const Bar& bar : bars) {
        SCOPED_TRACE(bar.id);
        HWND window = GetDlgItem(dialog, bar.id);
        ASSERT_NE(window, nullptr);
        RECT client{};
        ASSERT_TRUE(GetClientRect(window, &client));
        ASSERT_GT(client.bottom, 9);
        const int half = int(client.right) / 2;
        const int arrow = std::min(GetSystemMetrics(SM_CXHSCROLL), half);
        POINT at{arrow + 4, 9};
        ASSERT_TRUE(ClientToScreen(window, &at));
        COLORREF seen = CLR_INVALID;
        const bool shown = wineui::WaitFor(
            [&] {
                wineui::ScreenPixels pixels;
                if (!wineui::ReadScreen(RECT{at.x, at.y, at.x + 1, at.y + 1}, &pixels)) return false;
                seen = pixels.At(0, 0);
                return seen == bar.colour;
            },
            wineui::kStepTimeout);
        EXPECT_TRUE(shown) << std::hex << "the track shows 0x" << seen << ", the picture 0x" << bar.colour;
    }
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// ---- user quality sets

constexpr const WCHAR* kSetsDriver = TEXT("VDLX Office Printer (user quality sets)");
constexpr const WCHAR* kSetsPrinter = TEXT("P1 quality sets");
constexpr const WCHAR* kSetsModel = TEXT("VDLXOF1Q.VDL");
constexpr int kQualityPage = 1006;
constexpr int kUserSetList = 2134, kUserSetButton = 2136;
constexpr int kSaveName = 2455, kSaveSlots = 2457;
constexpr uint32_t kGrayK = 99, kGrayCmyk = 100;  // the colour mode's options
constexpr uint32_t kStoredCmyk = 2;

// Three user sets on the quality page, the page's Settings... button opening
// the dialog that saves the settings in force as one of them.
constexpr const char* kSetsFeatures =
    "*OpenUI *ZKT_IDC_PRINTQUALITY_CHOICE_USER_TYPE: PickOne\r\n"
    "*ZKT_IDC_PRINTQUALITY_CHOICE_USER_TYPE: IDList { IDS_QUALITY_KEY1 IDS_QUALITY_KEY2 IDS_QUALITY_KEY3 }\r\n"
    "*DefaultZKT_IDC_PRINTQUALITY_CHOICE_USER_TYPE: IDS_QUALITY_KEY1\r\n"
    "*CloseUI\r\n"
    "*OpenUI *ZKT_IDC_PRINTQUALITY_BUTTON_USER: Boolean\r\n"
    "*CloseUI\r\n"
    "*OpenUI *ZKT_IDC_SAVE_USER_EDIT_NAME: String\r\n"
    "*StringValue: 63 MultiByte\r\n"
    "*CloseUI\r\n"
    "*OpenUI *ZKT_IDC_SAVE_USER_CHOICE_USER_TYPE: PickOne\r\n"
    "*ZKT_IDC_SAVE_USER_CHOICE_USER_TYPE: IDList { IDB_Q_E_CUS_1 IDB_Q_E_CUS_2 IDB_Q_E_CUS_3 }\r\n"
    "*DefaultZKT_IDC_SAVE_USER_CHOICE_USER_TYPE: IDB_Q_E_CUS_1\r\n"
    "*CloseUI\r\n";

std::string SetsModel() {
    std::string model = wineui::SampleModelText();
    const std::string chapterAction = "*Action 10=ChapterDialog: { ZKT_IDD_DIALOG_CHAPTER 0 }\r\n";
    const std::string chapterTransact = "*Transact 10=ShowChapters: { NULL ChapterDialog }\r\n";
    const std::string chapterRow =
        "  ZKT_IDC_CVRMARK_BUTTON_CHAPTER NULL NoChapters NULL NULL ShowChapters NULL NULL\r\n";
    if (model.empty() || !wineui::ReplaceOnce(&model, kFirstJudge, std::string(kSetsFeatures) + kFirstJudge) ||
        !wineui::ReplaceOnce(&model, chapterAction,
                             chapterAction + "*Action 30=SaveUserDialog: { ZKT_IDD_DIALOG_SAVE_USER 0 }\r\n") ||
        !wineui::ReplaceOnce(&model, chapterTransact,
                             chapterTransact + "*Transact 30=ShowSaveUser: { NULL SaveUserDialog }\r\n") ||
        !wineui::ReplaceOnce(&model, chapterRow,
                             chapterRow + "  ZKT_IDC_PRINTQUALITY_BUTTON_USER NULL NULL NULL NULL ShowSaveUser NULL NULL\r\n"))
        return std::string();
    return model;
}

// The printer's quality list: three sets saved as the product saves one (the
// quality part of the settings into a file of the data directory, then the
// list entry), the first in CMYK grey, the others in black. The files are
// removed and the data file is left as the test found it.
class QualitySets {
public:
    ::testing::AssertionResult Store(LPCWSTR printer) {
        HANDLE h = nullptr;
        if (!OpenPrinterW(const_cast<LPWSTR>(printer), &h, nullptr)) return ::testing::AssertionFailure() << "no printer";
        printer_ = printer;
        ::testing::AssertionResult r = ::testing::AssertionSuccess();
        if (!ini_.UseOf(h)) r = ::testing::AssertionFailure() << "no data file";
        core::PrinterContext* ctx = core::BuildContext(h, h, nullptr, 0, core::kOwnerUserInterface, 0, nullptr);
        if (!ctx) r = ::testing::AssertionFailure() << "no context";
        if (ctx && r) {
            section_ = core::GetPrinterSection(ctx);
            // The sets start from an empty list, whatever the printer's
            // installation gave it.
            WritePrivateProfileStringW(section_.c_str(), L"QualityCount", L"0", ini_.Path().c_str());
            const WString folder = ini_.Folder();
            for (int n = 0; n < 3 && r; ++n) {
                const WString file = folder + L"\\vdlxq" + WCHAR(L'0' + n) + L".rsq";
                files_.push_back(file);
                core::SetSettingOptionValue(ctx, sid::rdmColorMode, n == 0 ? kGrayCmyk : kGrayK);
                if (core::SaveSettingsFile(h, file.c_str(), core::kSettingsQuality | core::kSettingsNotWhole, ctx) != 1)
                    r = ::testing::AssertionFailure() << "set " << n << " was not saved";
                else if (core::AppendQualityListEntry(ctx, file.c_str(), (L"Set " + std::to_wstring(n + 1)).c_str()) != 1)
                    r = ::testing::AssertionFailure() << "set " << n << " was not listed";
            }
            core::ReleaseContext(ctx, core::kReleaseDestroy);
        }
        ClosePrinter(h);
        return r;
    }
    // The colour mode (stored value) that set N gives.
    uint32_t ColourModeOf(int n) {
        HANDLE h = nullptr;
        if (!OpenPrinterW(const_cast<LPWSTR>(printer_.c_str()), &h, nullptr)) return 0xFFFFFFFFu;
        uint32_t mode = 0xFFFFFFFFu;
        if (core::PrinterContext* ctx = core::BuildContext(h, h, nullptr, 0, core::kOwnerUserInterface, 0, nullptr)) {
            if (core::LoadQualityByIndex(ctx, n) == 1) mode = uint32_t(core::GetSettingValue(ctx, sid::rdmColorMode));
            core::ReleaseContext(ctx, core::kReleaseDestroy);
        }
        ClosePrinter(h);
        return mode;
    }
    ~QualitySets() {
        for (const WString& file : files_) DeleteFileW(file.c_str());
        if (ini_.Path().empty() || ini_.Made()) return;
        const WCHAR* ini = ini_.Path().c_str();
        WritePrivateProfileStringW(section_.c_str(), L"QualityCount", nullptr, ini);
        for (int n = 0; n < 3; ++n) {
            const WString key = L"QualityList" + std::to_wstring(n);
            WritePrivateProfileStringW(section_.c_str(), key.c_str(), nullptr, ini);
            WritePrivateProfileStringW(section_.c_str(), (key + L"Name").c_str(), nullptr, ini);
        }
    }

private:
    DataFile ini_;
    WString printer_, section_;
    std::vector<WString> files_;
};

// The user chooses the first set (CMYK grey) on the quality page, then saves
// the settings in force through the Settings... dialog as the third set, its
// name typed with real keys. The third set then gives CMYK grey, and a later
// session that chooses it has CMYK grey and the third set in its output.
TEST_F(QualitySizeUi, AUserSetSavedThroughTheDialogIsChosenAgain) {
    const std::string model = SetsModel();
    ASSERT_FALSE(model.empty()) << "the sample model lost the places the variant changes";
    ASSERT_TRUE(InstallVariant(kSetsPrinter, kSetsDriver, kSetsModel, model));
    QualitySets sets;
    ASSERT_TRUE(sets.Store(kSetsPrinter));
    ASSERT_EQ(sets.ColourModeOf(2), 0u) << "the third set starts in black";
    SettingPlace colourMode, userSet;
    ASSERT_TRUE(PlaceOf(kSetsPrinter, sid::rdmColorMode, &colourMode));
    ASSERT_TRUE(PlaceOf(kSetsPrinter, sid::rdmUserPrintMacro, &userSet));
    {
        PreferencesSession s;
        ASSERT_TRUE(s.Open(kSetsPrinter, wineui::PrinterDefaults(kSetsPrinter)));
        ASSERT_TRUE(wineui::SelectPageById(s, Templates(), kQualityPage));
        HWND list = s.Control(kUserSetList);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(PreferencesSession::View(list).itemCount, 3);
        ASSERT_TRUE(s.SelectListItem(list, 0));
        ASSERT_TRUE(wineui::PostClick(s.Control(kUserSetButton)));
        HWND dialog = wineui::WaitForSheetDialog(s.Sheet());
        ASSERT_NE(dialog, nullptr) << "no save dialog came";
        ASSERT_TRUE(s.RealType(GetDlgItem(dialog, kSaveName), "Proof copy"));
        ASSERT_TRUE(s.SelectListItem(GetDlgItem(dialog, kSaveSlots), 2));
        ASSERT_TRUE(wineui::PressDialogButton(dialog, IDOK));
        ASSERT_TRUE(s.Press(SheetButton::Ok));
        ASSERT_TRUE(s.WaitClosed());
        ASSERT_EQ(s.Result(), IDOK);
        EXPECT_EQ(ReadAt(s.Output(), colourMode), kStoredCmyk);
    }
    EXPECT_EQ(sets.ColourModeOf(2), kStoredCmyk) << "the third set was not saved";
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kSetsPrinter, wineui::PrinterDefaults(kSetsPrinter)));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), kQualityPage));
    HWND list = s.Control(kUserSetList);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(s.SelectListItem(list, 2));
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    ASSERT_EQ(s.Result(), IDOK);
    EXPECT_EQ(ReadAt(s.Output(), colourMode), kStoredCmyk);
    EXPECT_EQ(ReadAt(s.Output(), userSet), 34u) << "the third set is the one in force";
}

// The fuller sample delivers two quality sets; the other six rows of its
// list hold none. A row without a set is not chosen, by a click or by the
// Down key: the list shows the set in force again, and the output is the
// one the set in force gives alone, naming that set.
struct EmptyRowRoad {
    const char* name;
    int from;      // the row chosen first, with a real click
    int clicked;   // the empty row then clicked, or -1 for the Down key
};
const EmptyRowRoad kEmptyRowRoads[] = {
    {"click_after_set1", 0, 4},
    {"click_after_set2", 1, 7},
    {"down_after_set2", 1, -1},
};

class EmptyQualityRow : public QualitySizeUi, public ::testing::WithParamInterface<EmptyRowRoad> {
protected:
    static constexpr int kUseSet = 2133;
    // Opens the fuller sample's sheet on its defaults, ticks "use a quality
    // set" (the set's dialog that comes closed with OK) and chooses ROW.
    void ChooseSet(PreferencesSession& s, int row) {
        ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
        ASSERT_TRUE(wineui::SelectPageById(s, Templates(), kQualityPage));
        ASSERT_TRUE(s.RealClick(s.Control(kUseSet)));
        HWND dialog = wineui::WaitForSheetDialog(s.Sheet());
        ASSERT_NE(dialog, nullptr) << "ticking the box opened no quality dialog";
        ASSERT_TRUE(wineui::PressDialogButton(dialog, IDOK));
        ASSERT_TRUE(wineui::WaitUsable(s.CurrentPage(), kUserSetList));
        ASSERT_TRUE(s.RealSelectListItem(s.Control(kUserSetList), row));
    }
    std::vector<BYTE> Close(PreferencesSession& s) {
        EXPECT_TRUE(s.Press(SheetButton::Ok));
        EXPECT_TRUE(s.WaitClosed());
        EXPECT_EQ(s.Result(), IDOK);
        return s.Output();
    }
};

TEST_P(EmptyQualityRow, IsNotChosenAndChangesNothing) {
    const EmptyRowRoad& road = GetParam();
    SettingPlace userSet;
    ASSERT_TRUE(PlaceOf(kPrinterName, sid::rdmUserPrintMacro, &userSet));
    std::vector<BYTE> alone;
    {
        PreferencesSession s;
        ASSERT_NO_FATAL_FAILURE(ChooseSet(s, road.from));
        alone = Close(s);
    }
    ASSERT_EQ(ReadAt(alone, userSet), uint32_t(32 + road.from));

    PreferencesSession s;
    ASSERT_NO_FATAL_FAILURE(ChooseSet(s, road.from));
    HWND list = s.Control(kUserSetList);
    ASSERT_EQ(PreferencesSession::View(list).itemCount, 8);
    // The page hears of the new row (LBN_SELCHANGE); the list then shows
    // the row in force again.
    wineui::MessageCounter commands(s.CurrentPage(), WM_COMMAND);
    ASSERT_TRUE(commands.Attached());
    if (road.clicked >= 0) {
        LRESULT ok = 0;
        RECT item{}, client{};
        ASSERT_TRUE(PreferencesSession::Send(list, LB_SETTOPINDEX, WPARAM(road.clicked), 0));
        ASSERT_TRUE(PreferencesSession::Send(list, LB_GETITEMRECT, WPARAM(road.clicked),
                                             reinterpret_cast<LPARAM>(&item), &ok));
        ASSERT_NE(ok, LB_ERR);
        GetClientRect(list, &client);
        IntersectRect(&item, &item, &client);
        POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        MapWindowPoints(list, nullptr, &p, 1);
        ASSERT_TRUE(s.RealClickAt(p));
    } else {
        ASSERT_EQ(s.Focus(), list) << "the list lost the focus of its click";
        ASSERT_TRUE(PreferencesSession::PressKeys({VK_DOWN}));
    }
    ASSERT_TRUE(wineui::WaitFor([&] { return commands.Count() > 0; }, wineui::kStepTimeout))
        << "the list sent the page no notification";
    EXPECT_TRUE(wineui::WaitFor([&] { return PreferencesSession::View(list).selection == road.from; },
                                wineui::kStepTimeout))
        << "the list shows row " << PreferencesSession::View(list).selection;
    const std::vector<BYTE> out = Close(s);
    EXPECT_EQ(ReadAt(out, userSet), uint32_t(32 + road.from));
    EXPECT_TRUE(out == alone) << "the empty row changed the output";
}

INSTANTIATE_TEST_SUITE_P(Roads, EmptyQualityRow, ::testing::ValuesIn(kEmptyRowRoads),
                         [](const ::testing::TestParamInfo<EmptyRowRoad>& info) { return std::string(info.param.name); });

// ---- the colour-matching list

constexpr const WCHAR* kCmmDriver = TEXT("VDLX Office Printer (colour-matching list)");
constexpr const WCHAR* kCmmPrinter = TEXT("P1 colour matching");
constexpr const WCHAR* kCmmModel = TEXT("VDLXOF1C.VDL");
constexpr int kCmmList = 2256;

// The list offers no matching and four user entries of the data file.
constexpr const char* kCmmFeatures =
    "*OpenUI *ZKT_IDC_USER_QUALITY_CHOICE_ICMMODE2: PickOne\r\n"
    "*ZKT_IDC_USER_QUALITY_CHOICE_ICMMODE2: IDList { IDS_MATCHING_NONE IDS_CMM_KEY1 IDS_CMM_KEY2 IDS_CMM_KEY3 "
    "IDS_CMM_KEY4 }\r\n"
    "*DefaultZKT_IDC_USER_QUALITY_CHOICE_ICMMODE2: IDS_MATCHING_NONE\r\n"
    "*CloseUI\r\n";

// The user entries of the printer's data initialisation file: their count in
// the language's section, each entry's name in a section of its own. The
// data file is left as the test found it.
class CmmEntries {
public:
    ::testing::AssertionResult Write(LPCWSTR printer, const std::vector<WString>& names) {
        HANDLE h = nullptr;
        if (!OpenPrinterW(const_cast<LPWSTR>(printer), &h, nullptr)) return ::testing::AssertionFailure() << "no printer";
        const bool found = ini_.UseOf(h);
        core::PrinterContext* ctx = found ? core::BuildContext(h, h, nullptr, 0, core::kOwnerUserInterface, 0, nullptr)
                                          : nullptr;
        if (ctx) {
            const WCHAR* countSection = core::GetContextLanguageCode(ctx);
            const WCHAR* code = core::GetLanguageCode(ctx);
            if (countSection) {
                countSection_ = countSection;
                code_ = code ? code : L"";
            }
            core::ReleaseContext(ctx, core::kReleaseDestroy);
        }
        ClosePrinter(h);
        if (countSection_.empty()) return ::testing::AssertionFailure() << "no data file or language section";
        const WCHAR* ini = ini_.Path().c_str();
        count_ = int(names.size());
        bool ok = WritePrivateProfileStringW(countSection_.c_str(), L"CmmCount", std::to_wstring(count_).c_str(),
                                             ini) != FALSE;
        for (int n = 0; n < count_; ++n)
            ok = ok && WritePrivateProfileStringW(Section(n).c_str(), L"rdmColorMatchingMode", names[size_t(n)].c_str(),
                                                  ini);
        return ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "the data file cannot be written";
    }
    ~CmmEntries() {
        if (countSection_.empty() || ini_.Made()) return;
        const WCHAR* ini = ini_.Path().c_str();
        WritePrivateProfileStringW(countSection_.c_str(), L"CmmCount", nullptr, ini);
        for (int n = 0; n < count_; ++n) WritePrivateProfileStringW(Section(n).c_str(), nullptr, nullptr, ini);
    }

private:
    WString Section(int n) const { return L"ColorMatching" + std::to_wstring(n) + code_; }
    DataFile ini_;
    WString countSection_, code_;
    int count_ = 0;
};

WString ComboText(HWND combo, int row) {
    LRESULT length = 0;
    if (!PreferencesSession::Send(combo, CB_GETLBTEXTLEN, WPARAM(row), 0, &length) || length < 0) return WString();
    WString text(size_t(length) + 1, L'\0');
    PreferencesSession::Send(combo, CB_GETLBTEXT, WPARAM(row), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(size_t(length));
    return text;
}

// The colour-matching dialog lists the model's fixed entry and as many user
// entries as the data file counts, each by the name the file gives it; the
// model's fourth user entry, beyond the count, is left out.
TEST_F(QualitySizeUi, TheColourMatchingListShowsTheDataFileEntries) {
    const std::string model = DetailsOpens("ZKT_IDD_DIALOG_USER_ICMMODE", kCmmFeatures);
    ASSERT_FALSE(model.empty()) << "the sample model lost the places the variant changes";
    ASSERT_TRUE(InstallVariant(kCmmPrinter, kCmmDriver, kCmmModel, model));
    CmmEntries entries;
    ASSERT_TRUE(entries.Write(kCmmPrinter, {L"Office proof", L"Press coated", L"Newsprint"}));

    PreferencesSession s;
    HWND dialog = OpenDetailsDialog(s, kCmmPrinter);
    ASSERT_NE(dialog, nullptr) << "no colour-matching dialog came";
    HWND list = GetDlgItem(dialog, kCmmList);
    ASSERT_NE(list, nullptr);
    LRESULT count = 0;
    ASSERT_TRUE(PreferencesSession::Send(list, CB_GETCOUNT, 0, 0, &count));
    std::vector<WString> rows;
    for (int row = 0; row < int(count); ++row) rows.push_back(ComboText(list, row));
    ASSERT_EQ(rows.size(), 4u) << PreferencesSession::View(list).Describe();
    EXPECT_FALSE(rows[0].empty()) << "the fixed entry has its string";
    EXPECT_EQ(rows[1], L"Office proof");
    EXPECT_EQ(rows[2], L"Press coated");
    EXPECT_EQ(rows[3], L"Newsprint");
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// ---- the delivered quality sets of the fuller sample

// The fuller sample delivers "Fine photographs", a set in the photo print
// mode (rdmPrintMacro=1 in its file) that keeps the balance in force (Fine).
// The installation keeps only the quality group in the set's entry; its
// companion keeps the mode. Ticked with a real click, the box opens the set's
// dialog, which shows the set's mode chosen in the mode list.
TEST_F(QualitySizeUi, ADeliveredSetsDialogShowsTheSetsMode) {
    constexpr int kUseSet = 2133, kModeList = 2632;
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), kQualityPage));
    auto expectPhotoQuality = [&](HWND dialog) {
        ASSERT_TRUE(PreferencesSession::WaitLaidOut(dialog));
        ASSERT_NE(GetDlgItem(dialog, kModeList), nullptr) << "no mode list on the dialog that came";
        const wineui::ControlView mode = PreferencesSession::View(GetDlgItem(dialog, kModeList));
        EXPECT_EQ(mode.itemCount, 8) << mode.Describe();
        EXPECT_EQ(mode.selectedText, L"Photo, Quality") << mode.Describe();
    };
    ASSERT_TRUE(s.RealClick(s.Control(kUseSet)));
    HWND dialog = wineui::WaitForSheetDialog(s.Sheet());
    ASSERT_NE(dialog, nullptr) << "ticking the box opened no quality dialog";
    expectPhotoQuality(dialog);
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// ---- typing the custom size on the fuller sample

constexpr int kCustomSizeButton = 3600, kCustomSizesButton = 3609;  // buttons of the Basic page and of 1041
constexpr int kPaperList = 2017, kBasicPrintSizeList = 2053;

// One size typed with real keys into an edit of a custom-size dialog, then
// Tab, and the text the edit shows afterwards: the size kept, as the edit
// shows a length (a size inside the range with its decimals, one below or
// above it the nearer end of the range).
struct TypedSize {
    int edit;
    const char* typed;
    const wchar_t* shown;
};

// Types each row into DIALOG and expects its text after Tab.
void TypeSizes(PreferencesSession& s, HWND dialog, const std::vector<TypedSize>& rows) {
    for (const TypedSize& row : rows) {
        SCOPED_TRACE(std::string("edit ") + std::to_string(row.edit) + " typed " + row.typed);
        HWND edit = GetDlgItem(dialog, row.edit);
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(wineui::WaitUsable(dialog, row.edit));
        ASSERT_TRUE(s.RealType(edit, row.typed));
        WString shown;
        EXPECT_TRUE(wineui::WaitFor(
            [&] {
                shown = PreferencesSession::View(edit).text;
                return shown == row.shown;
            },
            wineui::kStepTimeout))
            << "the edit shows \"" << testsupport::Narrow(shown) << "\", not \"" << testsupport::Narrow(row.shown)
            << "\"";
    }
}

// The length and width of the custom size, inside, below and above the
// custom-size range of the tray and orientation each dialog shows: 148.0 to
// 305.0 mm either side in the custom-size dialog (bypass tray, portrait),
// 148.0 to 600.0 mm long and 90.0 to 305.0 mm wide for the list's first
// entry (bypass tray, landscape). A size inside stays as typed. The last row
// of each side is the size kept.
const std::vector<TypedSize> kInputSizes = {
    {2682, "100", L"148.0"}, {2682, "999", L"305.0"}, {2682, "200", L"200.0"},
    {2689, "50", L"148.0"},  {2689, "400", L"305.0"}, {2689, "150", L"150.0"},
};
const std::vector<TypedSize> kListSizes = {
    {2220, "100", L"148.0"}, {2220, "999", L"600.0"}, {2220, "210", L"210.0"},
    {2224, "50", L"90.0"},   {2224, "400", L"305.0"}, {2224, "105", L"105.0"},
};

// The custom-size dialog of the Basic page's Custom Size... button, opened
// with a real click.
HWND OpenCustomSizeDialog(PreferencesSession& s, const std::vector<wineui::DialogTemplate>& templates) {
    if (!wineui::SelectPageById(s, templates, kBasicPage)) return nullptr;
    if (!wineui::WaitUsable(s.CurrentPage(), kCustomSizeButton)) return nullptr;
    if (!s.RealClick(s.Control(kCustomSizeButton))) return nullptr;
    return wineui::WaitForNewSheetDialog(s.Sheet(), {});
}

// A size typed into the custom-size dialog with real keys: each key is
// taken, the range applies when the edit loses the focus, and OK makes the
// size the paper: the Basic page shows the custom size and the output
// carries 200 x 150 mm as the custom paper.
TEST_F(QualitySizeUi, ACustomSizeTypedOnTheFullerSampleBecomesThePaper) {
    SettingPlace length, width;
    ASSERT_TRUE(PlaceOf(kPrinterName, sid::rdmPaperFreeSizeLength, &length));
    ASSERT_TRUE(PlaceOf(kPrinterName, sid::rdmPaperFreeSizeWidth, &width));
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    HWND dialog = OpenCustomSizeDialog(s, Templates());
    ASSERT_NE(dialog, nullptr) << "no custom-size dialog came";
    TypeSizes(s, dialog, kInputSizes);
    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDOK));
    HWND paper = s.Control(kPaperList);
    ASSERT_NE(paper, nullptr);
    WString shown;
    EXPECT_TRUE(wineui::WaitFor(
        [&] {
            shown = PreferencesSession::View(paper).selectedText;
            return shown == L"Custom Size";
        },
        wineui::kStepTimeout))
        << "the Basic page shows \"" << testsupport::Narrow(shown) << "\" as the paper";
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    ASSERT_EQ(s.Result(), IDOK);
    EXPECT_EQ(core::DotsToLength(1, ReadAt(s.Output(), length), 1200), 2000u);
    EXPECT_EQ(core::DotsToLength(1, ReadAt(s.Output(), width), 1200), 1500u);
    EXPECT_EQ(s.OutputDevmode()->dmPaperSize, DMPAPER_USER);
    EXPECT_EQ(s.OutputDevmode()->dmPaperLength, 2000);
    EXPECT_EQ(s.OutputDevmode()->dmPaperWidth, 1500);
}

// Chooses inches in the unit dialog that button UNITBUTTON of DIALOG opens,
// with real clicks, and closes it with OK.
::testing::AssertionResult ChooseInches(PreferencesSession& s, HWND dialog, int unitButton) {
    constexpr int kInchesRadio = 2183;
    if (::testing::AssertionResult usable = wineui::WaitUsable(dialog, unitButton); !usable) return usable;
    if (::testing::AssertionResult clicked = s.RealClick(GetDlgItem(dialog, unitButton)); !clicked) return clicked;
    HWND unit = wineui::WaitForNewSheetDialog(s.Sheet(), {dialog});
    if (!unit) return ::testing::AssertionFailure() << "no unit dialog came";
    if (::testing::AssertionResult checked = s.RealCheck(GetDlgItem(unit, kInchesRadio)); !checked) return checked;
    return wineui::PressDialogButton(unit, IDOK);
}

// The paper a device mode carries: its paper id, length and width (0.1 mm).
std::string PaperOf(const DEVMODEW* dm) {
    return std::to_string(dm->dmPaperSize) + " " + std::to_string(dm->dmPaperLength) + " x " +
           std::to_string(dm->dmPaperWidth);
}

// The first custom size typed in inches, while the paper is still A4:
// Unit... > Inches, 11 and 8.5 typed with real keys, OK. The output carries
// it as the custom paper in 0.1 mm (279.4 x 215.9 mm), and it stays so
// through a round trip and through the preferences opened again with that
// output as the application's device mode.
TEST_F(QualitySizeUi, ACustomSizeTypedInInchesReachesTheOutputAndStays) {
    constexpr int kUnitButton = 3430;
    const std::string expected = "256 2794 x 2159";
    std::vector<BYTE> output;
    {
        PreferencesSession s;
        ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
        HWND dialog = OpenCustomSizeDialog(s, Templates());
        ASSERT_NE(dialog, nullptr) << "no custom-size dialog came";
        ASSERT_TRUE(ChooseInches(s, dialog, kUnitButton));
        TypeSizes(s, dialog, {{2682, "11", L"11.00"}, {2689, "8.5", L"8.50"}});
        ASSERT_TRUE(wineui::PressDialogButton(dialog, IDOK));
        ASSERT_TRUE(s.Press(SheetButton::Ok));
        ASSERT_TRUE(s.WaitClosed());
        ASSERT_EQ(s.Result(), IDOK);
        EXPECT_EQ(PaperOf(s.OutputDevmode()), expected);
        output = s.Output();
    }
    std::vector<BYTE> back(output.size(), 0);
    ASSERT_EQ(Silent(&output, &back), IDOK);
    EXPECT_EQ(PaperOf(reinterpret_cast<const DEVMODEW*>(back.data())), expected) << "after a round trip";

    PreferencesSession again;
    ASSERT_TRUE(again.Open(kPrinterName, output));
    ASSERT_TRUE(wineui::SelectPageById(again, Templates(), kBasicPage));
    EXPECT_EQ(PreferencesSession::View(again.Control(kPaperList)).selectedText, L"Custom Size");
    ASSERT_TRUE(again.Press(SheetButton::Ok));
    ASSERT_TRUE(again.WaitClosed());
    ASSERT_EQ(again.Result(), IDOK);
    EXPECT_EQ(PaperOf(again.OutputDevmode()), expected) << "after opening the preferences again";
}

// ---- the arrow keys and spin buttons of the lengths

// Up pressed ten times with real keys in a margin edit moves the length it
// shows from 0.0 to 1.0 mm, then, in inches, in the next edit from 0.00 to
// 0.10 in; three clicks on a spin button's upper arrow move the third edit
// to 0.03 in. Each setting holds the dots of the length shown, as typing it
// would give: 1.0 mm is 46 dots (the largest even count within 47.24),
// 0.10 in 120 dots, 0.03 in 36.
TEST_F(QualitySizeUi, ArrowKeysAndSpinButtonsStepAMarginByTheShownUnit) {
    constexpr int kLayoutPage = 1003, kMarginsButton = 3601, kUnitButton = 2505;
    constexpr int kShiftEdit = 2352, kShiftTopEdit = 2355, kFrontEdit = 2396, kFrontSpin = 3461;
    SettingPlace shift, shiftTop, front;
    ASSERT_TRUE(PlaceOf(kPrinterName, sid::rdmShiftMarginX, &shift));
    ASSERT_TRUE(PlaceOf(kPrinterName, sid::rdmShiftMarginY, &shiftTop));
    ASSERT_TRUE(PlaceOf(kPrinterName, sid::rdmMarginOdd, &front));
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), kLayoutPage));
    ASSERT_TRUE(wineui::WaitUsable(s.CurrentPage(), kMarginsButton));
    ASSERT_TRUE(s.RealClick(s.Control(kMarginsButton)));
    HWND dialog = wineui::WaitForNewSheetDialog(s.Sheet(), {});
    ASSERT_NE(dialog, nullptr) << "no margins dialog came";
    auto shows = [&](int id, const wchar_t* text) -> ::testing::AssertionResult {
        WString shown;
        if (wineui::WaitFor(
                [&] {
                    shown = PreferencesSession::View(GetDlgItem(dialog, id)).text;
                    return shown == text;
                },
                wineui::kStepTimeout))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "edit " << id << " shows \"" << testsupport::Narrow(shown)
                                             << "\", not \"" << testsupport::Narrow(text) << "\"";
    };
    const std::string tenUps = "Up Up Up Up Up Up Up Up Up Up";

    ASSERT_TRUE(wineui::WaitUsable(dialog, kShiftEdit));
    ASSERT_TRUE(shows(kShiftEdit, L"0.0"));
    ASSERT_TRUE(s.RealKeys(GetDlgItem(dialog, kShiftEdit), tenUps));
    EXPECT_TRUE(shows(kShiftEdit, L"1.0"));

    ASSERT_TRUE(ChooseInches(s, dialog, kUnitButton));
    ASSERT_TRUE(wineui::WaitUsable(dialog, kShiftTopEdit));
    ASSERT_TRUE(shows(kShiftTopEdit, L"0.00"));
    ASSERT_TRUE(s.RealKeys(GetDlgItem(dialog, kShiftTopEdit), tenUps));
    EXPECT_TRUE(shows(kShiftTopEdit, L"0.10"));

    HWND spin = GetDlgItem(dialog, kFrontSpin);
    ASSERT_NE(spin, nullptr);
    const RECT r = PreferencesSession::View(spin).screen;
    const POINT upper{(r.left + r.right) / 2, r.top + (r.bottom - r.top) / 4};
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.RealClickAt(upper));
    EXPECT_TRUE(shows(kFrontEdit, L"0.03"));

    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDOK));
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    ASSERT_EQ(s.Result(), IDOK);
    EXPECT_EQ(ReadAt(s.Output(), shift), 46u);
    EXPECT_EQ(ReadAt(s.Output(), shiftTop), 120u);
    EXPECT_EQ(ReadAt(s.Output(), front), 36u);
}

// The first custom size's section of the printer's data file: its length and
// width as the file holds them (1200-dpi dots), put back when the test ends.
class FirstSizeSection {
public:
    ::testing::AssertionResult Find(LPCWSTR printer) {
        HANDLE h = nullptr;
        if (!OpenPrinterW(const_cast<LPWSTR>(printer), &h, nullptr)) return ::testing::AssertionFailure() << "no printer";
        if (ini_.UseOf(h)) {
            if (core::PrinterContext* ctx = core::BuildContext(h, h, nullptr, 0, core::kOwnerUserInterface, 0, nullptr)) {
                WCHAR section[64] = {};
                core::FormatFreeSizeSection(section, 0, ctx);
                section_ = section;
                core::ReleaseContext(ctx, core::kReleaseDestroy);
            }
        }
        ClosePrinter(h);
        if (section_.empty()) return ::testing::AssertionFailure() << "no data file or section";
        for (const WCHAR* key : kKeys) kept_.push_back(Text(key));
        return ::testing::AssertionSuccess();
    }
    uint32_t Dots(const WCHAR* key) const { return uint32_t(std::wcstoul(Text(key).c_str(), nullptr, 10)); }
    ~FirstSizeSection() {
        if (section_.empty() || ini_.Made()) return;
        for (size_t i = 0; i < kept_.size(); ++i)
            WritePrivateProfileStringW(section_.c_str(), kKeys[i], kept_[i] == L"<none>" ? nullptr : kept_[i].c_str(),
                                       ini_.Path().c_str());
    }

private:
    static constexpr const WCHAR* kKeys[] = {L"wdmFreeSizeLength", L"wdmFreeSizeWidth"};
    WString Text(const WCHAR* key) const {
        WCHAR text[64] = {};
        GetPrivateProfileStringW(section_.c_str(), key, L"<none>", text, 64, ini_.Path().c_str());
        return text;
    }
    DataFile ini_;
    WString section_;
    std::vector<WString> kept_;
};

// The same sizes typed into the list of custom sizes (the custom-size
// dialog's Custom Sizes... button) for its first entry: each key is taken,
// the range applies when the edit loses the focus, and the list's OK writes
// 210 x 105 mm into the entry's section of the data file.
TEST_F(QualitySizeUi, ACustomSizeTypedIntoTheListOnTheFullerSampleIsKept) {
    FirstSizeSection first;
    ASSERT_TRUE(first.Find(kPrinterName));
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    HWND input = OpenCustomSizeDialog(s, Templates());
    ASSERT_NE(input, nullptr) << "no custom-size dialog came";
    ASSERT_TRUE(wineui::WaitUsable(input, kCustomSizesButton));
    ASSERT_TRUE(s.RealClick(GetDlgItem(input, kCustomSizesButton)));
    HWND list = wineui::WaitForNewSheetDialog(s.Sheet(), {input});
    ASSERT_NE(list, nullptr) << "no list of custom sizes came";
    TypeSizes(s, list, kListSizes);
    ASSERT_TRUE(wineui::PressDialogButton(list, IDOK));
    EXPECT_EQ(core::DotsToLength(1, first.Dots(L"wdmFreeSizeLength"), 1200), 2100u);
    EXPECT_EQ(core::DotsToLength(1, first.Dots(L"wdmFreeSizeWidth"), 1200), 1050u);
    ASSERT_TRUE(wineui::PressDialogButton(input, IDCANCEL));
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

// ---- the paper lists of the fuller sample

// The papers DeviceCapabilitiesW reports for PRINTER: their ids and names.
struct ReportedPapers {
    std::vector<WORD> ids;
    std::vector<WString> names;
};
ReportedPapers PapersOf(LPCWSTR printer) {
    ReportedPapers p;
    const int count = DeviceCapabilitiesW(printer, L"LPT1:", DC_PAPERS, nullptr, nullptr);
    if (count <= 0 || DeviceCapabilitiesW(printer, L"LPT1:", DC_PAPERNAMES, nullptr, nullptr) != count) return p;
    p.ids.resize(size_t(count));
    std::vector<WCHAR> names(size_t(count) * 64);
    DeviceCapabilitiesW(printer, L"LPT1:", DC_PAPERS, reinterpret_cast<LPWSTR>(p.ids.data()), nullptr);
    DeviceCapabilitiesW(printer, L"LPT1:", DC_PAPERNAMES, names.data(), nullptr);
    for (int i = 0; i < count; ++i) p.names.emplace_back(&names[size_t(i) * 64], wcsnlen(&names[size_t(i) * 64], 64));
    return p;
}

// The Basic page's paper and print-size lists on the fresh fuller sample
// offer the papers the device capabilities report: the paper list exactly
// those (an entry's text starts with the reported name; a custom size adds
// its dimensions), the print-size list the same custom sizes; no list offers
// a custom size without a name (an empty entry of the installation).
TEST_F(QualitySizeUi, ThePaperListsOfferThePapersTheDeviceCapabilitiesReport) {
    const ReportedPapers reported = PapersOf(kPrinterName);
    ASSERT_FALSE(reported.ids.empty()) << "DeviceCapabilitiesW reports no papers";
    std::vector<LRESULT> reportedSlots;  // the custom sizes as options of the lists (109-118)
    for (WORD id : reported.ids)
        if (id >= 384 && id <= 393) reportedSlots.push_back(LRESULT(core::kFreeSizeLabelBase + id - 384));
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_TRUE(wineui::SelectPageById(s, Templates(), kBasicPage));
    struct PaperList {
        int id;
        bool paper;  // the paper list, else the print-size list
    } const lists[] = {{kPaperList, true}, {kBasicPrintSizeList, false}};
    for (const PaperList& l : lists) {
        SCOPED_TRACE(l.id);
        HWND combo = s.Control(l.id);
        ASSERT_NE(combo, nullptr);
        const int count = PreferencesSession::View(combo).itemCount;
        std::vector<LRESULT> slots;
        for (int row = 0; row < count; ++row) {
            const WString text = ComboText(combo, row);
            EXPECT_FALSE(!text.empty() && text[0] == L'(') << "a custom size without a name: " << testsupport::Narrow(text);
            LRESULT option = 0;
            ASSERT_TRUE(PreferencesSession::Send(combo, CB_GETITEMDATA, WPARAM(row), 0, &option));
            if (option >= core::kFreeSizeLabelBase && option < core::kFreeSizeLabelBase + 10) slots.push_back(option);
            if (l.paper && size_t(row) < reported.names.size()) {
                EXPECT_EQ(text.rfind(reported.names[size_t(row)], 0), 0u)
                    << "row " << row << " \"" << testsupport::Narrow(text) << "\" is not \""
                    << testsupport::Narrow(reported.names[size_t(row)]) << "\"";
            }
        }
        if (l.paper) {
            EXPECT_EQ(size_t(count), reported.ids.size());
        }
        EXPECT_EQ(slots, reportedSlots);
    }
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

}  // namespace
