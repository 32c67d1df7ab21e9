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

constexpr const WCHAR* kPresetDriver = L"VDLX Preset Printer";
constexpr const WCHAR* kPresetModel = L"VDLXPRE.VDL";
constexpr const WCHAR* kPresetPrinter = L"PP";
constexpr int kPresetList = 2001;
constexpr uint32_t kNormalMedia = 10;    // IDS_MEDIATYPE_NORMAL
constexpr uint32_t kTransparency = 13;   // IDS_MEDIATYPE_TRANSPARENCY

// The sample model with a rule for the presets page's list: its options are
// the first two preset slots, and choosing one runs the duplex alert.
std::string PresetModelText() {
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
    const std::string feature =
        "*OpenUI *ZKT_IDC_PRESET_ICONLIST: PickOne\r\n"
        "*ZKT_IDC_PRESET_ICONLIST: IDList { IDS_PRESET_KEY1 IDS_PRESET_KEY2 }\r\n"
        "*DefaultZKT_IDC_PRESET_ICONLIST: IDS_PRESET_KEY1\r\n"
        "*CloseUI\r\n";
    const std::string rule =
        "*Exclusive: {\r\n"
        "  ZKT_IDC_PRESET_ICONLIST NULL NULL NULL DuplexWarning NULL NULL NULL\r\n"
        "}\r\n";
    const size_t judges = model.find("*Judge 1=");
    const size_t commands = model.find("*% ---------------------------------------------------------------- commands");
    if (judges == std::string::npos || commands == std::string::npos || commands < judges) return std::string();
    model.insert(commands, rule);
    model.insert(judges, feature);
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

class PresetList : public wineui::PreferencesTest {
protected:
    void SetUp() override {
        PreferencesTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        testsupport::DriverSetup d;
        d.name = kPresetDriver;
        d.driverPath = L"Corvel.dll";
        d.configFile = L"Ostrel.dll";
        d.dataFile = kPresetModel;
        d.dependentFiles = L"Dalvexus.dll\0";
        d.builtModules = true;
        ASSERT_EQ(SetUpDriver(d), DWORD(ERROR_SUCCESS));
        // The model goes where the spooler keeps the driver's files, before
        // a printer of the driver ever reads it.
        const std::string model = PresetModelText();
        ASSERT_FALSE(model.empty()) << "the sample model lost the markers the rule goes between";
        WCHAR folder[MAX_PATH] = {};
        DWORD need = 0;
        ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, const_cast<LPWSTR>(L"Windows x64"), 1,
                                               reinterpret_cast<LPBYTE>(folder), sizeof folder, &need));
        int written = 0;
        for (const WString& path : {WString(folder) + L"\\3\\" + kPresetModel, WString(folder) + L"\\" + kPresetModel}) {
            if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
            ASSERT_TRUE(WriteFileText(path, model)) << testsupport::Narrow(path);
            ++written;
        }
        ASSERT_GT(written, 0) << "the driver's model file was not found in " << testsupport::Narrow(folder);
        ASSERT_EQ(SetUpPrinter(kPresetPrinter, kPresetDriver), DWORD(ERROR_SUCCESS));
        StorePresets();
    }
    void TearDown() override {
        if (!dataIni_.empty()) {
            WritePrivateProfileStringW(section_.c_str(), nullptr, nullptr, dataIni_.c_str());
            for (const WString& file : presetFiles_) DeleteFileW(file.c_str());
        }
        PreferencesTest::TearDown();
    }

    // Two presets saved as the product saves one (the preset part of the
    // settings into a settings file, then the list entry): plain paper on
    // one side, then transparencies on both sides, which the duplex alert
    // refuses.
    void StorePresets() {
        HANDLE printer = Open(kPresetPrinter, PRINTER_ACCESS_USE);
        ASSERT_NE(printer, nullptr);
        core::PrinterContext* ctx = core::BuildContext(printer, printer, nullptr, 0, core::kOwnerUserInterface, 0, nullptr);
        ASSERT_NE(ctx, nullptr);
        ASSERT_NE(ctx->devmode, nullptr);
        dataIni_ = core::GetDataIniPath(ctx);
        section_ = core::GetPrinterSection(ctx);
        const WString folder = dataIni_.substr(0, dataIni_.rfind(L'\\'));
        for (size_t at = folder.find(L'\\', 3); at != WString::npos; at = folder.find(L'\\', at + 1))
            CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
        CreateDirectoryW(folder.c_str(), nullptr);
        struct Preset {
            const WCHAR* name;
            uint32_t media;
            uint32_t duplex;
        } const presets[] = {{L"Standard", kNormalMedia, 0}, {L"Slides", kTransparency, 1}};
        for (int n = 0; n < 2; ++n) {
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
        ASSERT_EQ(core::GetPresetCount(ctx), 2);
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
        HANDLE printer = Open(kPresetPrinter, PRINTER_ACCESS_USE);
        EXPECT_NE(printer, nullptr);
        const LONG size = DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(kPresetPrinter), nullptr, nullptr, 0);
        std::vector<BYTE> out(size_t(std::max<LONG>(size, sizeof(DEVMODEW))), 0);
        EXPECT_EQ(DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(kPresetPrinter),
                                      reinterpret_cast<DEVMODEW*>(out.data()), nullptr, DM_OUT_BUFFER),
                  IDOK);
        ClosePrinter(printer);
        return out;
    }

    // Opens the preferences and selects the page that holds the preset list.
    void OpenPresetsPage(PreferencesSession* session, HWND* list) {
        ASSERT_TRUE(session->Open(kPresetPrinter, PresetDefaults()));
        for (int i = 0; i < session->PageCount() && !*list; ++i) {
            ASSERT_TRUE(session->SelectPage(i));
            *list = session->Control(kPresetList);
        }
        ASSERT_NE(*list, nullptr) << "no page shows the preset list";
        LRESULT count = 0;
        ASSERT_TRUE(PreferencesSession::Send(*list, LB_GETCOUNT, 0, 0, &count));
        ASSERT_EQ(count, 2) << "one line per stored preset";
    }

    int Selection(HWND list) {
        LRESULT line = -1;
        EXPECT_TRUE(PreferencesSession::Send(list, LB_GETCURSEL, 0, 0, &line));
        return int(line);
    }

    WString dataIni_;
    WString section_;
    std::vector<WString> presetFiles_;
    uint32_t storedMedia_[2] = {};
    uint32_t storedDuplex_[2] = {};
    SettingPlace media_, duplex_, preset_;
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
    EXPECT_EQ(boxes[0], WString(kPresetPrinter) +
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

}  // namespace
