// The preset list of the printing preferences on Wine: a printer of the
// sample driver whose model gives the presets page's list a rule with the
// duplex alert (OK/Cancel: duplex on with transparencies), two presets
// stored for it before the preferences open, the second of them raising the
// alert. Choosing the second preset and answering Cancel in the real message
// box brings the first preset back (its line selected, its settings in the
// output device mode); answering OK keeps the second preset's both sides
// with the answer's plain paper.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/context/hooks.h"
#include "common/context/paths.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/values.h"
#include "tests/wine-ui/preferences_harness.h"

namespace {

namespace sid = core::sid;
using testsupport::WString;
using wineui::PreferencesSession;

// A printer of the preset tests: its driver, the model file and its name.
struct PresetPrinter {
    const WCHAR* driver;
    const WCHAR* model;
    const WCHAR* printer;
};
constexpr PresetPrinter kAlertPrinter{L"VDLX Preset Printer", L"VDLXPRE.VDL", L"PP"};
constexpr PresetPrinter kSavePrinter{L"VDLX Preset Save Printer", L"VDLXPSV.VDL", L"PS"};
constexpr PresetPrinter kRefreshPrinter{L"VDLX Preset Refresh Printer", L"VDLXPRF.VDL", L"PR"};
constexpr int kMaintenanceButton = 2002;
constexpr int kMaintenanceList = 2139;
constexpr int kMaintenanceRefresh = 2141;
constexpr int kPresetList = 2001;
constexpr int kChangeButton = 2003;
constexpr int kRegisterButton = 11111;
constexpr int kSaveDialogName = 2452;
constexpr uint32_t kNormalMedia = 10;    // IDS_MEDIATYPE_NORMAL
constexpr uint32_t kTransparency = 13;   // IDS_MEDIATYPE_TRANSPARENCY

// The sample model with features for the presets page's list and its Change
// button: the list's options are the first preset slots (KEYS of them); with
// ALERT choosing one runs the duplex alert; with MAINTENANCE the Presets
// page's Edit... button opens the maintenance dialog through its rule and
// that dialog's Refresh button is offered.
std::string PresetModelText(int keys, bool alert, bool maintenance = false) {
    // The fixture folder as Wine's drive Z: sees it.
    WString path = L"Z:";
    for (char c : testsupport::FixturesDir() + "/models/VDLXOF1.VDL") path += c == '/' ? L'\\' : WCHAR(c);
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::string();
    std::string model;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(f, chunk, sizeof chunk, &got, nullptr) && got > 0) model.append(chunk, got);
    CloseHandle(f);
    std::string ids;
    for (int k = 1; k <= keys; ++k) ids += " IDS_PRESET_KEY" + std::to_string(k);
    const std::string feature =
        "*OpenUI *ZKT_IDC_PRESET_ICONLIST: PickOne\r\n"
        "*ZKT_IDC_PRESET_ICONLIST: IDList {" + ids + " }\r\n"
        "*DefaultZKT_IDC_PRESET_ICONLIST: IDS_PRESET_KEY1\r\n"
        "*CloseUI\r\n"
        // The Change button: the presets module opens the preset sheet itself.
        "*OpenUI *ZKT_IDC_PRESET_BUTTON_CHANGE: Boolean\r\n"
        "*CloseUI\r\n";
    const std::string rule =
        "*Exclusive: {\r\n"
        "  ZKT_IDC_PRESET_ICONLIST NULL NULL NULL DuplexWarning NULL NULL NULL\r\n"
        "}\r\n";
    const size_t judges = model.find("*Judge 1=");
    const size_t commands = model.find("*% ---------------------------------------------------------------- commands");
    if (judges == std::string::npos || commands == std::string::npos || commands < judges) return std::string();
    const std::string maintenanceFeatures =
        "*OpenUI *ZKT_IDC_PRESET_BUTTON_MAINTENANCE: Boolean\r\n*CloseUI\r\n"
        "*OpenUI *ZKT_IDC_MAINTENANCE_BUTTON_REFRESH: Boolean\r\n*CloseUI\r\n";
    const std::string maintenanceRule =
        "*Exclusive: {\r\n"
        "  ZKT_IDC_PRESET_BUTTON_MAINTENANCE NULL NULL NULL NULL ShowMaintenance NULL NULL\r\n"
        "}\r\n";
    const std::string lastTransact = "*Transact 7=ShowPrintType: { NULL PrintTypeDialog }\r\n";
    const size_t transacts = model.find(lastTransact);
    if (maintenance && (transacts == std::string::npos || transacts < judges || transacts > commands))
        return std::string();
    // From the end, so the places found stay valid.
    if (alert) model.insert(commands, rule);
    if (maintenance) {
        model.insert(commands, maintenanceRule);
        model.insert(transacts + lastTransact.size(),
                     "*Action 9=MaintenanceDialog: { ZKT_IDD_MAINTENANCE 0 }\r\n"
                     "*Transact 8=ShowMaintenance: { NULL MaintenanceDialog }\r\n");
    }
    model.insert(judges, maintenance ? feature + maintenanceFeatures : feature);
    return model;
}

bool WriteFileText(const WString& path, const std::string& text) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(f, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
    CloseHandle(f);
    return ok;
}

// Where a setting lies in a device mode, and its stored value for an option.
struct SettingPlace {
    uint32_t offset = 0;
    uint32_t size = 0;
};

uint32_t ReadStored(const std::vector<BYTE>& dm, const SettingPlace& place) {
    uint32_t value = 0;
    if (place.size == 0 || place.size > 4 || place.offset + place.size > dm.size()) return 0xFFFFFFFFu;
    for (uint32_t i = 0; i < place.size; ++i) value |= uint32_t(dm[place.offset + i]) << (8 * i);
    return value;
}

// A printer of the sample driver with its own model (PresetModelText) and
// presets stored for it before the preferences open.
class PresetPrinterTest : public wineui::PreferencesTest {
protected:
    struct Preset {
        const WCHAR* name;
        uint32_t media;
        uint32_t duplex;
    };
    PresetPrinterTest(const PresetPrinter& p, int keys, bool alert, std::vector<Preset> presets,
                      bool maintenance = false)
        : p_(p), keys_(keys), alert_(alert), maintenance_(maintenance), presets_(std::move(presets)) {}

    void SetUp() override {
        PreferencesTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        testsupport::DriverSetup d;
        d.name = p_.driver;
        d.driverPath = L"Corvel.dll";
        d.configFile = L"Ostrel.dll";
        d.dataFile = p_.model;
        d.dependentFiles = L"Dalvexus.dll\0";
        d.builtModules = true;
        ASSERT_EQ(SetUpDriver(d), DWORD(ERROR_SUCCESS));
        // The model goes where the spooler keeps the driver's files, before
        // a printer of the driver ever reads it.
        const std::string model = PresetModelText(keys_, alert_, maintenance_);
        ASSERT_FALSE(model.empty()) << "the sample model lost the markers the rule goes between";
        WCHAR folder[MAX_PATH] = {};
        DWORD need = 0;
        ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, const_cast<LPWSTR>(L"Windows x64"), 1,
                                               reinterpret_cast<LPBYTE>(folder), sizeof folder, &need));
        int written = 0;
        for (const WString& path : {WString(folder) + L"\\3\\" + p_.model, WString(folder) + L"\\" + p_.model}) {
            if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
            ASSERT_TRUE(WriteFileText(path, model)) << testsupport::Narrow(path);
            ++written;
        }
        ASSERT_GT(written, 0) << "the driver's model file was not found in " << testsupport::Narrow(folder);
        ASSERT_EQ(SetUpPrinter(p_.printer, p_.driver), DWORD(ERROR_SUCCESS));
        StorePresets();
    }
    void TearDown() override {
        if (!dataIni_.empty()) {
            WritePrivateProfileStringW(section_.c_str(), nullptr, nullptr, dataIni_.c_str());
            for (const WString& file : presetFiles_) DeleteFileW(file.c_str());
        }
        PreferencesTest::TearDown();
    }

    // The presets saved as the product saves one (the preset part of the
    // settings into a settings file, then the list entry).
    void StorePresets() {
        HANDLE printer = Open(p_.printer, PRINTER_ACCESS_USE);
        ASSERT_NE(printer, nullptr);
        core::PrinterContext* ctx = core::BuildContext(printer, printer, nullptr, 0, core::kOwnerUserInterface, 0, nullptr);
        ASSERT_NE(ctx, nullptr);
        ASSERT_NE(ctx->devmode, nullptr);
        dataIni_ = core::GetDataIniPath(ctx);
        section_ = core::GetPrinterSection(ctx);
        // The list starts empty, whatever the printer's installation gave it.
        WritePrivateProfileStringW(section_.c_str(), nullptr, nullptr, dataIni_.c_str());
        const WString folder = dataIni_.substr(0, dataIni_.rfind(L'\\'));
        for (size_t at = folder.find(L'\\', 3); at != WString::npos; at = folder.find(L'\\', at + 1))
            CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
        CreateDirectoryW(folder.c_str(), nullptr);
        const std::vector<Preset>& presets = presets_;
        for (int n = 0; n < int(presets.size()); ++n) {
            ASSERT_EQ(core::SetSettingOptionValue(ctx, sid::rdmMediaType, presets[n].media), 1);
            ASSERT_EQ(core::SetSettingOptionValue(ctx, sid::rdmFuncSelectDuplex, presets[n].duplex), 1);
            storedMedia_[n] = uint32_t(core::GetSettingValue(ctx, sid::rdmMediaType));
            storedDuplex_[n] = uint32_t(core::GetSettingValue(ctx, sid::rdmFuncSelectDuplex));
            const WString file = folder + L"\\user900" + WCHAR(L'0' + n) + L".rst";
            presetFiles_.push_back(file);
            ASSERT_EQ(core::SaveSettingsFile(printer, file.c_str(), core::kSettingsPreset | core::kSettingsNotWhole, ctx), 1)
                << testsupport::Narrow(file);
            ASSERT_EQ(core::AddPreset(ctx, file.c_str(), presets[n].name, L""), 1);
        }
        ASSERT_EQ(core::GetPresetCount(ctx), int(presets.size()));
        for (auto [id, place] : {std::pair{sid::rdmMediaType, &media_}, std::pair{sid::rdmFuncSelectDuplex, &duplex_},
                                 std::pair{sid::rdmPresetNo, &preset_}}) {
            const core::SettingDescriptor* d = core::FindContextSetting(ctx, id);
            ASSERT_NE(d, nullptr);
            const BYTE* at = core::GetSettingAddress(ctx->devmode, core::kDevmodeWorkSize, d);
            ASSERT_NE(at, nullptr);
            place->offset = uint32_t(at - ctx->devmode);
            place->size = core::SettingSizeOf(d->typeWord);
        }
        core::ReleaseContext(ctx, core::kReleaseDestroy);
        ClosePrinter(printer);
    }

    std::vector<BYTE> PresetDefaults() {
        HANDLE printer = Open(p_.printer, PRINTER_ACCESS_USE);
        EXPECT_NE(printer, nullptr);
        const LONG size = DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(p_.printer), nullptr, nullptr, 0);
        std::vector<BYTE> out(size_t(std::max<LONG>(size, sizeof(DEVMODEW))), 0);
        EXPECT_EQ(DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(p_.printer),
                                      reinterpret_cast<DEVMODEW*>(out.data()), nullptr, DM_OUT_BUFFER),
                  IDOK);
        ClosePrinter(printer);
        return out;
    }

    // Opens the preferences and selects the page that holds the preset list.
    void OpenPresetsPage(PreferencesSession* session, HWND* list) {
        ASSERT_TRUE(session->Open(p_.printer, PresetDefaults()));
        for (int i = 0; i < session->PageCount() && !*list; ++i) {
            ASSERT_TRUE(session->SelectPage(i));
            *list = session->Control(kPresetList);
        }
        ASSERT_NE(*list, nullptr) << "no page shows the preset list";
        LRESULT count = 0;
        ASSERT_TRUE(PreferencesSession::Send(*list, LB_GETCOUNT, 0, 0, &count));
        ASSERT_EQ(count, LRESULT(presets_.size())) << "one line per stored preset";
    }

    int Selection(HWND list) {
        LRESULT line = -1;
        EXPECT_TRUE(PreferencesSession::Send(list, LB_GETCURSEL, 0, 0, &line));
        return int(line);
    }

    const PresetPrinter p_;
    const int keys_;
    const bool alert_;
    const bool maintenance_;
    const std::vector<Preset> presets_;
    WString dataIni_;
    WString section_;
    std::vector<WString> presetFiles_;
    uint32_t storedMedia_[2] = {};
    uint32_t storedDuplex_[2] = {};
    SettingPlace media_, duplex_, preset_;
};

// Two presets: plain paper on one side, then transparencies on both sides,
// which the duplex alert of the list's rule refuses.
class PresetList : public PresetPrinterTest {
protected:
    PresetList()
        : PresetPrinterTest(kAlertPrinter, 2, true, {{L"Standard", kNormalMedia, 0}, {L"Slides", kTransparency, 1}}) {}
};

TEST_F(PresetList, CancelInTheAlertBringsTheFirstPresetBack) {
    PreferencesSession session;
    HWND list = nullptr;
    OpenPresetsPage(&session, &list);
    if (HasFatalFailure()) return;
    std::vector<WString> boxes;
    ASSERT_TRUE(wineui::SelectListItemAnsweringBoxes(list, 1, IDCANCEL, &boxes));
    ASSERT_EQ(boxes.size(), 1u) << "the second preset raises the duplex alert once";
    // The box names the printer (its caption) and says why.
    EXPECT_EQ(boxes[0], WString(kAlertPrinter.printer) +
                            L"\nEnvelopes and transparencies cannot be printed on both sides. Click OK to print on "
                            L"both sides on plain paper (envelopes change to A4), or Cancel to print on one side.");
    EXPECT_EQ(Selection(list), 0) << "the first preset's line is selected again";
    ASSERT_TRUE(session.Press(wineui::SheetButton::Ok));
    ASSERT_TRUE(session.WaitClosed());
    const std::vector<BYTE>& out = session.Output();
    EXPECT_EQ(ReadStored(out, media_), storedMedia_[0]);
    EXPECT_EQ(ReadStored(out, duplex_), storedDuplex_[0]);
    EXPECT_EQ(ReadStored(out, preset_), 0u) << "preset slot 0 stays selected";
}

TEST_F(PresetList, OkInTheAlertKeepsBothSidesOnPlainPaper) {
    PreferencesSession session;
    HWND list = nullptr;
    OpenPresetsPage(&session, &list);
    if (HasFatalFailure()) return;
    std::vector<WString> boxes;
    ASSERT_TRUE(wineui::SelectListItemAnsweringBoxes(list, 1, IDOK, &boxes));
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_TRUE(session.Press(wineui::SheetButton::Ok));
    ASSERT_TRUE(session.WaitClosed());
    const std::vector<BYTE>& out = session.Output();
    // The alert's OK answer prints the second preset's both sides on plain
    // paper; the settings so differ from every stored preset, and the list
    // says no preset is in force.
    ASSERT_GE(out.size(), sizeof(DEVMODEW));
    EXPECT_NE(reinterpret_cast<const DEVMODEW*>(out.data())->dmDuplex, DMDUP_SIMPLEX);
    EXPECT_EQ(ReadStored(out, media_), storedMedia_[0]) << "the answer put plain paper in";
    EXPECT_EQ(ReadStored(out, preset_), 0xFFu) << "no preset is in force";
}

// One preset of plain paper on one side; the list offers three slots, so a
// preset stored from the sheet has a line of its own.
class PresetSave : public PresetPrinterTest {
protected:
    PresetSave() : PresetPrinterTest(kSavePrinter, 3, false, {{L"Standard", kNormalMedia, 0}}) {}
};

struct ChildSearch {
    const WCHAR* text;
    HWND found;
};

BOOL CALLBACK MatchChildText(HWND window, LPARAM p) {
    auto* search = reinterpret_cast<ChildSearch*>(p);
    if (wineui::TextOf(window) != search->text) return TRUE;
    search->found = window;
    return FALSE;
}

// A child window of PARENT (at any depth) showing TEXT.
HWND ChildWithText(HWND parent, const WCHAR* text) {
    ChildSearch search{text, nullptr};
    EnumChildWindows(parent, MatchChildText, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The dialog of the sheet's thread that has control ID, once it is shown.
HWND WaitForDialogWith(HWND sheet, int id) {
    HWND found = nullptr;
    wineui::WaitFor(
        [&] {
            for (HWND d : wineui::SheetDialogs(sheet))
                if (GetDlgItem(d, id)) found = d;
            return found != nullptr;
        },
        wineui::kStepTimeout);
    return found;
}

TEST_F(PresetSave, APresetStoredFromTheSheetComesBackWhenChosenAgain) {
    const std::vector<BYTE> defaults = PresetDefaults();
    PreferencesSession session;
    HWND list = nullptr;
    OpenPresetsPage(&session, &list);
    if (HasFatalFailure()) return;
    HWND change = session.Control(kChangeButton);
    ASSERT_NE(change, nullptr);
    ASSERT_TRUE(wineui::PostClick(change));
    // The preset sheet opens with its Register button beside OK.
    HWND presetSheet = WaitForDialogWith(session.Sheet(), kRegisterButton);
    ASSERT_NE(presetSheet, nullptr) << "no preset sheet with a register button";
    LRESULT current = 0;
    ASSERT_TRUE(PreferencesSession::Send(presetSheet, PSM_GETCURRENTPAGEHWND, 0, 0, &current));
    HWND page = reinterpret_cast<HWND>(current);
    ASSERT_TRUE(PreferencesSession::WaitLaidOut(page));
    HWND bothSides = ChildWithText(page, L"Print on both sides");
    ASSERT_NE(bothSides, nullptr);
    ASSERT_TRUE(session.ClickButton(bothSides));
    LRESULT checked = 0;
    ASSERT_TRUE(PreferencesSession::Send(bothSides, BM_GETCHECK, 0, 0, &checked));
    ASSERT_EQ(checked, BST_CHECKED);

    // Register: the save dialog asks for the name.
    ASSERT_TRUE(wineui::PostClick(GetDlgItem(presetSheet, kRegisterButton)));
    HWND save = WaitForDialogWith(session.Sheet(), kSaveDialogName);
    ASSERT_NE(save, nullptr) << "no save-preset dialog";
    ASSERT_TRUE(PreferencesSession::WaitLaidOut(save));
    ASSERT_TRUE(session.SetEditText(GetDlgItem(save, kSaveDialogName), L"Both sides"));
    ASSERT_TRUE(wineui::PressDialogButton(save, IDOK));
    // The preset sheet closes as if its OK had been pressed.
    ASSERT_TRUE(wineui::WaitFor([&] { return !IsWindow(presetSheet) || !IsWindowVisible(presetSheet); },
                                wineui::kStepTimeout))
        << "the preset sheet stayed open";

    // The list holds the new preset, selected, and the data ini names it.
    LRESULT count = 0;
    ASSERT_TRUE(PreferencesSession::Send(list, LB_GETCOUNT, 0, 0, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Selection(list), 1);
    WCHAR name[64] = {};
    GetPrivateProfileStringW(section_.c_str(), L"PresetList1Name", L"", name, 64, dataIni_.c_str());
    EXPECT_EQ(WString(name), L"Both sides");
    WCHAR file[MAX_PATH] = {};
    GetPrivateProfileStringW(section_.c_str(), L"PresetList1", L"", file, MAX_PATH, dataIni_.c_str());
    ASSERT_NE(file[0], 0);
    presetFiles_.push_back(file);
    EXPECT_NE(GetFileAttributesW(file), INVALID_FILE_ATTRIBUTES) << "the new preset's settings file";

    // The first preset, then the new one chosen again: its settings (the
    // defaults' paper, both sides) come back.
    ASSERT_TRUE(session.SelectListItem(list, 0));
    ASSERT_TRUE(session.SelectListItem(list, 1));
    ASSERT_TRUE(session.Press(wineui::SheetButton::Ok));
    ASSERT_TRUE(session.WaitClosed());
    const std::vector<BYTE>& out = session.Output();
    ASSERT_GE(out.size(), sizeof(DEVMODEW));
    EXPECT_NE(reinterpret_cast<const DEVMODEW*>(out.data())->dmDuplex, DMDUP_SIMPLEX);
    EXPECT_NE(ReadStored(out, duplex_), storedDuplex_[0]);
    ASSERT_NE(ReadStored(defaults, media_), storedMedia_[0]) << "the first preset must differ in its paper";
    EXPECT_EQ(ReadStored(out, media_), ReadStored(defaults, media_));
    EXPECT_EQ(ReadStored(out, preset_), 1u) << "the new preset is in force";
}

// The presets of PresetList with the maintenance dialog reachable and a
// list of delivered presets that names none: its Refresh re-imports the
// list, in which the second preset (its settings raise the duplex alert)
// no longer applies.
class PresetRefreshAsks : public PresetPrinterTest {
protected:
    PresetRefreshAsks()
        : PresetPrinterTest(kRefreshPrinter, 2, true, {{L"Standard", kNormalMedia, 0}, {L"Slides", kTransparency, 1}},
                            true) {}
    void SetUp() override {
        PresetPrinterTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        HANDLE printer = Open(p_.printer, PRINTER_ACCESS_USE);
        ASSERT_NE(printer, nullptr);
        core::PrinterContext* ctx =
            core::BuildContext(printer, printer, nullptr, 0, core::kOwnerUserInterface, 0, nullptr);
        ASSERT_NE(ctx, nullptr);
        const WString language = core::GetLanguageListSection(ctx);
        core::ReleaseContext(ctx, core::kReleaseDestroy);
        ClosePrinter(printer);
        defaults_ = dataIni_.substr(0, dataIni_.rfind(L'\\')) + L"\\refresh-defaults.rsb";
        ASSERT_TRUE(WritePrivateProfileStringW(language.c_str(), L"NumDeficonfiles", L"0", defaults_.c_str()));
        ASSERT_TRUE(WritePrivateProfileStringW(section_.c_str(), L"DefaultRst", defaults_.c_str(), dataIni_.c_str()));
    }
    void TearDown() override {
        if (!defaults_.empty()) DeleteFileW(defaults_.c_str());
        PresetPrinterTest::TearDown();
    }
    int ListedCount() { return int(GetPrivateProfileIntW(section_.c_str(), L"Count", -1, dataIni_.c_str())); }
    // Presses Refresh in the maintenance dialog and answers the message box
    // it shows with BUTTON; the box's text.
    WString RefreshAnswering(HWND sheet, HWND dialog, int button) {
        EXPECT_TRUE(wineui::PostClick(GetDlgItem(dialog, kMaintenanceRefresh)));
        HWND box = nullptr;
        wineui::WaitFor(
            [&] {
                for (HWND d : wineui::SheetDialogs(sheet))
                    if (d != dialog && GetDlgItem(d, 0xFFFF)) box = d;
                return box != nullptr;
            },
            wineui::kStepTimeout);
        if (!box) {
            ADD_FAILURE() << "no message box came";
            return WString();
        }
        const WString text = wineui::MessageBoxText(box);
        EXPECT_TRUE(wineui::PressDialogButton(box, button));
        // The dialog takes the refresh's end before the next step.
        EXPECT_TRUE(PreferencesSession::Send(dialog, WM_NULL, 0, 0));
        return text;
    }
    WString defaults_;
};

TEST_F(PresetRefreshAsks, CancelKeepsTheListOkDropsThePresetThatNoLongerApplies) {
    PreferencesSession session;
    HWND list = nullptr;
    OpenPresetsPage(&session, &list);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(wineui::PostClick(session.Control(kMaintenanceButton)));
    HWND dialog = WaitForDialogWith(session.Sheet(), kMaintenanceList);
    ASSERT_NE(dialog, nullptr) << "no maintenance dialog";
    ASSERT_TRUE(PreferencesSession::WaitLaidOut(dialog));
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kMaintenanceRefresh)));

    EXPECT_EQ(RefreshAnswering(session.Sheet(), dialog, IDCANCEL),
              L"Presets that no longer suit the printer's options would be removed. Continue?");
    EXPECT_EQ(ListedCount(), 2) << "Cancel keeps the list";
    WCHAR name[64] = {};
    GetPrivateProfileStringW(section_.c_str(), L"PresetList1Name", L"", name, 64, dataIni_.c_str());
    EXPECT_EQ(WString(name), L"Slides");

    RefreshAnswering(session.Sheet(), dialog, IDOK);
    EXPECT_EQ(ListedCount(), 1) << "OK drops the preset that raises the alert";
    GetPrivateProfileStringW(section_.c_str(), L"PresetList0Name", L"", name, 64, dataIni_.c_str());
    EXPECT_EQ(WString(name), L"Standard");

    ASSERT_TRUE(wineui::PressDialogButton(dialog, IDCLOSE));
    ASSERT_TRUE(session.Press(wineui::SheetButton::Cancel));
    ASSERT_TRUE(session.WaitClosed());
}

}  // namespace
