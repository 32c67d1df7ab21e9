// The presets module's list operations: names found exactly, duplicate names
// reported, the maintenance buttons' enabled state, moves and deletes that
// keep a delivered slot 0 in place (and a first preset of the user's free on
// both samples), files loaded as presets up to the list's limit, the save
// dialog's decisions and the printer-level values kept over a refresh.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "tests/support/printer_fixture.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/engine/dialog_proc.h"
#include "ui64/engine/engine.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/messages.h"
#include "ui64/engine/page_table.h"
#include "ui64/features/preset_module.h"

namespace {

namespace sid = core::sid;

std::u16string Text(const WCHAR* w) { return w ? std::u16string(reinterpret_cast<const char16_t*>(w)) : u"<null>"; }
const WCHAR* W(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }

class UiPresetsModule : public ui64test::UiFeaturePrinter {
protected:
    void SetUp() override {
        UiFeaturePrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        section_ = core::GetPrinterSection(ctx_);
    }
    void PutKey(const WCHAR* section, const std::u16string& key, const std::u16string& value, const std::u16string& file) {
        ASSERT_TRUE(core::IniWriteString(section, W(key), W(value), W(file)));
    }
    std::u16string Key(const std::u16string& key) {
        WCHAR out[1025] = {};
        core::IniReadString(section_, W(key), TEXT("<none>"), out, 1025, W(dataIni_));
        return Text(out);
    }
    static std::u16string Num(int n) {
        std::u16string s;
        for (char c : std::to_string(n)) s.push_back(char16_t(c));
        return s;
    }
    // A list of presets named by names: slot n has path "<dir>\pN.rst" and
    // comment "cN", except slot 0, the printer's delivered first preset
    // ("<dir>\p0.rsr").
    void MakeList(const std::vector<std::u16string>& names) {
        for (size_t n = 0; n < names.size(); ++n) {
            const std::u16string key = u"PresetList" + Num(int(n));
            PutKey(section_, key, dataDir_ + u"\\p" + Num(int(n)) + (n == 0 ? u".rsr" : u".rst"), dataIni_);
            PutKey(section_, key + u"Name", names[n], dataIni_);
            PutKey(section_, key + u"Comment", u"c" + Num(int(n)), dataIni_);
        }
        PutKey(section_, u"Count", Num(int(names.size())), dataIni_);
    }
    std::vector<std::u16string> Names() {
        std::vector<std::u16string> out;
        const int count = core::GetPresetCount(ctx_);
        for (int n = 0; n < count; ++n) out.push_back(Key(u"PresetList" + Num(n) + u"Name"));
        return out;
    }
    // A settings file of the context's settings, with the preset's name and
    // comment keys when given.
    std::u16string SettingsFile(const char16_t* name, const char16_t* presetName, const char16_t* comment) {
        const std::u16string path = dataDir_ + u"\\" + name;
        EXPECT_EQ(core::SaveSettingsFile(printer_, W(path), core::kSettingsPreset, ctx_), 1);
        const WCHAR* printer = core::GetPrinterName(ctx_);
        if (presetName) PutKey(printer, u"wdmPresetName", presetName, path);
        else EXPECT_TRUE(core::IniWriteString(printer, TEXT("wdmPresetName"), nullptr, W(path)));
        if (comment) PutKey(printer, u"wdmPresetComment", comment, path);
        return path;
    }

    const WCHAR* section_ = nullptr;
};

TEST_F(UiPresetsModule, NamesAreFoundExactlyWithTheGivenSlotPreferred) {
    MakeList({u"Standard", u"Draft", u"draft", u"Draft"});
    struct Row {
        const char16_t* name;
        int slot;
        int found;
    } const rows[] = {
        {u"Draft", -1, 1},  {u"Draft", 3, 3},    {u"Draft", 0, 1},  {u"draft", -1, 2},
        {u"DRAFT", -1, -1}, {u"Standard", 2, 0}, {u"", -1, -1},     {u"Draft ", -1, -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ui::FindPresetByName(ctx_, W(r.name), r.slot), r.found)
            << std::string(r.name, r.name + std::char_traits<char16_t>::length(r.name)) << " slot " << r.slot;
}

TEST_F(UiPresetsModule, TheFirstRepeatedNameGivesTheLaterSlot) {
    MakeList({u"A", u"B", u"C"});
    EXPECT_EQ(ui::NotifyPresetNameMatch(ctx_, nullptr, -1), -1);
    MakeList({u"A", u"B", u"C", u"B", u"A"});
    EXPECT_EQ(ui::NotifyPresetNameMatch(ctx_, nullptr, -1), 3);
    MakeList({u"A", u"b", u"B"});  // case counts
    EXPECT_EQ(ui::NotifyPresetNameMatch(ctx_, nullptr, -1), -1);
    MakeList({u"Same", u"Same"});
    EXPECT_EQ(ui::NotifyPresetNameMatch(ctx_, nullptr, -1), 1);
}

TEST_F(UiPresetsModule, MaintenanceButtonsFollowTheSelectionAndTheCount) {
    using namespace core::cid;
    constexpr uint16_t kLoad = 2142, kSave = 2705;
    struct Row {
        uint16_t control;
        int v, count, lines;
        int disabled;
    } const rows[] = {
        // Line 0 cannot move, nor can line 1 move back onto it.
        {kMaintenanceButtonMoveBack, 0, 5, 5, 1},
        {kMaintenanceButtonMoveBack, 1, 5, 5, 1},
        {kMaintenanceButtonMoveBack, 2, 5, 5, 0},
        {kMaintenanceButtonMoveBack, 4, 5, 5, 0},
        {kMaintenanceButtonMoveBack, 5, 5, 5, 1},
        {kMaintenanceButtonMoveNext, 0, 5, 5, 1},
        {kMaintenanceButtonMoveNext, 1, 5, 5, 0},
        {kMaintenanceButtonMoveNext, 3, 5, 5, 0},
        {kMaintenanceButtonMoveNext, 4, 5, 5, 1},
        {kMaintenanceButtonPresetDelete, 0, 5, 5, 1},
        {kMaintenanceButtonPresetDelete, 1, 5, 5, 0},
        {kMaintenanceButtonPresetDelete, 4, 5, 5, 0},
        {kMaintenanceButtonPresetDelete, -1, 5, 5, 1},
        {kLoad, 0, 15, 15, 0},
        {kLoad, 0, 16, 16, 1},
        {kSave, 0, 1, 1, 0},
        {kSave, -1, 1, 1, 1},
        {kMaintenanceEditPresetName, 1, 5, 5, -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ui::PresetButtonDisabled(r.control, r.v, r.count, r.lines, true), r.disabled)
            << r.control << " v " << r.v << " count " << r.count;
    // A first preset of the user's moves and goes as any other.
    const Row own[] = {
        {kMaintenanceButtonMoveBack, 0, 5, 5, 1},
        {kMaintenanceButtonMoveBack, 1, 5, 5, 0},
        {kMaintenanceButtonMoveNext, 0, 5, 5, 0},
        {kMaintenanceButtonMoveNext, 4, 5, 5, 1},
        {kMaintenanceButtonPresetDelete, 0, 5, 5, 0},
        {kMaintenanceButtonPresetDelete, 0, 1, 1, 0},
        {kMaintenanceButtonPresetDelete, 5, 5, 5, 1},
        {kMaintenanceButtonPresetDelete, -1, 5, 5, 1},
        {kSave, 0, 1, 1, 0},
    };
    for (const Row& r : own)
        EXPECT_EQ(ui::PresetButtonDisabled(r.control, r.v, r.count, r.lines, false), r.disabled)
            << "own first: " << r.control << " v " << r.v << " count " << r.count;
}

TEST_F(UiPresetsModule, MovesStayInsideTheListAndNeverTouchLineZero) {
    struct Row {
        int selected, step, count, target;
    } const rows[] = {
        {2, -1, 4, 1}, {1, -1, 4, -1}, {0, 1, 4, -1}, {1, 1, 4, 2},
        {3, 1, 4, -1}, {3, -1, 4, 2},  {-1, 1, 4, -1}, {5, -1, 4, 3},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ui::PresetMoveTarget(r.selected, r.step, r.count, true), r.target)
            << r.selected << " by " << r.step << " of " << r.count;
    // Line 0 of the user's moves and is moved onto.
    const Row own[] = {
        {1, -1, 4, 0}, {0, 1, 4, 1}, {0, -1, 4, -1}, {3, 1, 4, -1}, {-1, 1, 4, -1},
    };
    for (const Row& r : own)
        EXPECT_EQ(ui::PresetMoveTarget(r.selected, r.step, r.count, false), r.target)
            << "own first: " << r.selected << " by " << r.step << " of " << r.count;
}

TEST_F(UiPresetsModule, MovingNextSwapsPathNameAndCommentInTheDataIni) {
    MakeList({u"Standard", u"One", u"Two", u"Three"});
    EXPECT_EQ(ui::MovePresetSlot(ctx_, 1, 1), 2);
    EXPECT_EQ(Key(u"PresetList1"), dataDir_ + u"\\p2.rst");
    EXPECT_EQ(Key(u"PresetList1Name"), u"Two");
    EXPECT_EQ(Key(u"PresetList1Comment"), u"c2");
    EXPECT_EQ(Key(u"PresetList2"), dataDir_ + u"\\p1.rst");
    EXPECT_EQ(Key(u"PresetList2Name"), u"One");
    EXPECT_EQ(Key(u"PresetList2Comment"), u"c1");
    EXPECT_EQ(Key(u"Count"), u"4");
    // Line 0 is fixed: no move from or onto it.
    EXPECT_EQ(ui::MovePresetSlot(ctx_, 1, -1), -1);
    EXPECT_EQ(ui::MovePresetSlot(ctx_, 0, 1), -1);
    EXPECT_EQ(ui::MovePresetSlot(ctx_, 3, 1), -1);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Standard", u"Two", u"One", u"Three"}));
    // Moving back undoes it.
    EXPECT_EQ(ui::MovePresetSlot(ctx_, 2, -1), 1);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Standard", u"One", u"Two", u"Three"}));
}

TEST_F(UiPresetsModule, DeletingMovesTheLaterPresetsUpAndSelectsTheNewLastAfterTheLast) {
    MakeList({u"Standard", u"One", u"Two", u"Three"});
    EXPECT_EQ(ui::RemovePresetSlot(ctx_, 0), -1);  // the first preset stays
    EXPECT_EQ(ui::RemovePresetSlot(ctx_, 4), -1);
    EXPECT_EQ(ui::RemovePresetSlot(ctx_, 1), 1);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Standard", u"Two", u"Three"}));
    EXPECT_EQ(Key(u"PresetList1"), dataDir_ + u"\\p2.rst");
    EXPECT_EQ(Key(u"PresetList2Comment"), u"c3");
    EXPECT_EQ(Key(u"Count"), u"3");
    // Deleting the last one selects the new last one.
    EXPECT_EQ(ui::RemovePresetSlot(ctx_, 2), 1);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Standard", u"Two"}));
    // Nothing is left under the old last keys.
    WCHAR out[64] = {};
    core::IniReadString(section_, TEXT("PresetList2Name"), TEXT(""), out, 64, W(dataIni_));
    EXPECT_EQ(Text(out), u"");
}

TEST_F(UiPresetsModule, AFileOffersItsPresetNameOrItsOwnName) {
    const std::u16string named = SettingsFile(u"weekly.rst", u"Weekly report", u"two-sided");
    const std::u16string plain = SettingsFile(u"my.draft.rst", nullptr, nullptr);
    WCHAR name[1025], comment[1025];
    ui::ReadPresetFileTexts(ctx_, W(named), name, comment);
    EXPECT_EQ(Text(name), u"Weekly report");
    EXPECT_EQ(Text(comment), u"two-sided");
    ui::ReadPresetFileTexts(ctx_, W(plain), name, comment);
    EXPECT_EQ(Text(name), u"my.draft");  // only the last extension goes
    EXPECT_EQ(Text(comment), u"");

    MakeList({u"Standard"});
    EXPECT_EQ(ui::AddPresetFromFile(ctx_, W(named)), 1);
    EXPECT_EQ(Key(u"Count"), u"2");
    EXPECT_EQ(Key(u"PresetList1"), named);
    EXPECT_EQ(Key(u"PresetList1Name"), u"Weekly report");
    EXPECT_EQ(Key(u"PresetList1Comment"), u"two-sided");
}

TEST_F(UiPresetsModule, ASeveralFileLoadStopsAtSixteenPresets) {
    std::vector<std::u16string> names;
    for (int n = 0; n < 15; ++n) names.push_back(u"P" + Num(n));
    MakeList(names);
    SettingsFile(u"a.rst", u"A", nullptr);
    SettingsFile(u"b.rst", u"B", nullptr);
    SettingsFile(u"c.rst", u"C", nullptr);
    // The chosen-file list: the folder, then each name, each ended by a zero.
    std::u16string list = dataDir_ + u'\0' + u"a.rst" + u'\0' + u"b.rst" + u'\0' + u"c.rst" + u'\0' + u'\0';
    list.resize(1025, u'\0');
    EXPECT_EQ(ui::AddChosenPresetFiles(ctx_, W(list), 1025), 1);
    EXPECT_EQ(Key(u"Count"), u"16");
    EXPECT_EQ(Key(u"PresetList15Name"), u"A");
    EXPECT_EQ(Key(u"PresetList16"), u"<none>");
    // A full list takes none.
    EXPECT_EQ(ui::AddChosenPresetFiles(ctx_, W(list), 1025), 0);
    EXPECT_EQ(Key(u"Count"), u"16");

    // One chosen file: the whole path.
    MakeList({u"Standard"});
    std::u16string one = dataDir_ + u"\\b.rst";
    one.resize(1025, u'\0');
    EXPECT_EQ(ui::AddChosenPresetFiles(ctx_, W(one), 1025), 1);
    EXPECT_EQ(Key(u"PresetList1Name"), u"B");
}

// One check serves the save-preset dialog (no preset selected: 118) and the
// overwrite command of the preset sheet (a preset selected).
TEST_F(UiPresetsModule, TheSaveDialogDecidesByNameSlotAndList) {
    const std::u16string readOnly = SettingsFile(u"ro.rst", u"Locked", nullptr);
    PutKey(core::GetPrinterName(ctx_), u"Readonly", u"1", readOnly);
    MakeList({u"Standard", u"Mine", u"Locked", u"Other"});
    PutKey(section_, u"PresetList2", readOnly, dataIni_);
    constexpr uint32_t kNone = 118;
    struct Row {
        const char16_t* name;
        uint32_t presetNo;
        int outcome;
        int slot;
    } const rows[] = {
        {u"New", kNone, ui::kPresetSaveClose, -1},  // a new preset
        {u"mine", kNone, ui::kPresetSaveClose, -1}, // names compare case-sensitively
        {u"Mine", kNone, ui::kPresetSaveAsk, 1},    // overwrite another? asked
        {u"Standard", kNone, 10024, -1},             // the first preset is fixed
        {u"Locked", kNone, 10024, -1},               // read-only
        {u"", kNone, 10031, -1},                     // no name
        {u"Renamed", 120, ui::kPresetSaveClose, 1},  // a new name keeps the selected slot
        {u"Mine", 120, ui::kPresetSaveClose, 1},
        {u"Other", 120, ui::kPresetSaveAsk, 3},      // another writable preset's name: asked
        {u"Standard", 120, 10024, -1},               // the first preset's name
        {u"Renamed", 119, 10024, -1},                // the first preset selected
        {u"Locked", 121, 10024, -1},
        {u"Renamed", 121, 10024, -1},                // a read-only preset selected
        {u"", 120, 10031, -1},
    };
    for (const Row& r : rows) {
        int slot = -1;
        EXPECT_EQ(ui::CheckPresetSaveName(ctx_, W(r.name), r.presetNo, &slot), r.outcome)
            << std::string(r.name, r.name + std::char_traits<char16_t>::length(r.name)) << " " << r.presetNo;
        if (r.outcome == ui::kPresetSaveClose || r.outcome == ui::kPresetSaveAsk) {
            EXPECT_EQ(slot, r.slot);
        }
    }
    // Sixteen presets: a new name is refused, an existing writable one works.
    std::vector<std::u16string> names;
    for (int n = 0; n < 16; ++n) names.push_back(u"P" + Num(n));
    MakeList(names);
    int slot = -1;
    EXPECT_EQ(ui::CheckPresetSaveName(ctx_, TEXT("Another"), kNone, &slot), 10049);
    EXPECT_EQ(ui::CheckPresetSaveName(ctx_, TEXT("P7"), kNone, &slot), ui::kPresetSaveAsk);
    EXPECT_EQ(slot, 7);
    EXPECT_EQ(ui::CheckPresetSaveName(ctx_, TEXT("P7"), 126, &slot), ui::kPresetSaveClose);
    EXPECT_EQ(slot, 7);
}

TEST_F(UiPresetsModule, TheRefreshKeepsThePrinterLevelValuesForTheButtonThatOpenedIt) {
    core::SettingDescriptor* d = core::FindContextSetting(ctx_, sid::rdmSourceOptionTypeBank);
    ASSERT_NE(d, nullptr);
    core::WriteSettingOptionValue(ctx_, d, 1);
    EXPECT_EQ(ui::RestorePrinterLevelValues(ctx_), 0);  // none saved
    EXPECT_GT(ui::SavePrinterLevelValues(ctx_), 0);
    core::WriteSettingOptionValue(ctx_, d, 0);
    EXPECT_EQ(ui::RestorePrinterLevelValues(ctx_), 1);
    EXPECT_EQ(uint32_t(core::ReadSettingOptionValue(ctx_, d)), 1u);
    // The list went with its restore.
    EXPECT_EQ(ui::RestorePrinterLevelValues(ctx_), 0);
    // A list still saved when the context goes is freed with it.
    EXPECT_GT(ui::SavePrinterLevelValues(ctx_), 0);
}

TEST_F(UiPresetsModule, TheMaintenanceButtonsAskTheModule) {
    core::PageDescriptor* page = core::FindPage(ctx_->pageTable, int16_t(core::pid::kMaintenance));
    ASSERT_NE(page, nullptr);
    core::ControlDescriptor* list = core::FindControl(ctx_->pageTable, page, int16_t(core::cid::kMaintenanceIconList));
    core::ControlDescriptor* back = core::FindControl(ctx_->pageTable, page, int16_t(core::cid::kMaintenanceButtonMoveBack));
    core::ControlDescriptor* del = core::FindControl(ctx_->pageTable, page, int16_t(core::cid::kMaintenanceButtonPresetDelete));
    ASSERT_TRUE(list && back && del);
    // The list is bound to its setting as a shown dialog binds it.
    if (!list->setting) list->setting = core::FindSettingBySymbolId(ctx_->settingTable, uint16_t(list->symbol));
    ASSERT_NE(list->setting, nullptr);
    MakeList({u"Standard", u"One", u"Two"});
    struct Row {
        core::ControlDescriptor* control;
        uint32_t value;
        uint16_t disabled;
    } const rows[] = {{back, 119, 1}, {back, 121, 0}, {del, 119, 1}, {del, 120, 0}, {del, 122, 1}};
    for (const Row& r : rows) {
        core::WriteSettingOptionValue(ctx_, list->setting, r.value);
        core::StateQuery query{r.control, page, 0};
        EXPECT_EQ(ui::PresetModuleEvent(ctx_, core::kEventControlEnableState, &query, nullptr), 1);
        EXPECT_EQ(query.decided, 1u);
        EXPECT_EQ((r.control->state >> 2) & 3, r.disabled) << r.control->controlId << " " << r.value;
    }
    // Other controls and events are not the module's.
    core::StateQuery other{list, page, 0};
    EXPECT_EQ(ui::PresetModuleEvent(ctx_, core::kEventControlEnableState, &other, nullptr), 0);
    core::StateQuery query{del, page, 0};
    EXPECT_EQ(ui::PresetModuleEvent(ctx_, 4, &query, nullptr), 0);
}

TEST_F(UiPresetsModule, SlotsGetUserFilesOfTheirOwn) {
    MakeList({u"Standard", u"Delivered", u"Empty", u"Own"});
    PutKey(section_, u"PresetList1", dataDir_ + u"\\std01r", dataIni_);
    PutKey(section_, u"PresetList2", u"", dataIni_);
    WCHAR made[1025];
    ASSERT_EQ(core::MakeUserPresetFileName(ctx_, made, 1025), 1);
    EXPECT_EQ(Text(made), dataDir_ + u"\\user0000.rst");
    EXPECT_EQ(core::AssignPresetFileName(ctx_, 1), 1);
    EXPECT_EQ(Key(u"PresetList1"), dataDir_ + u"\\user0000.rst");
    EXPECT_EQ(core::AssignPresetFileName(ctx_, 2), 1);
    EXPECT_EQ(Key(u"PresetList2"), dataDir_ + u"\\user0001.rst");  // the listed name is taken
    EXPECT_EQ(core::AssignPresetFileName(ctx_, 3), 1);
    EXPECT_EQ(Key(u"PresetList3"), dataDir_ + u"\\p3.rst");  // a file of its own stays
    EXPECT_EQ(core::AssignPresetFileName(ctx_, 4), 0);
    // A slot saved under a new name keeps its place.
    EXPECT_EQ(core::SavePresetSlot(ctx_, 3, TEXT("Renamed"), TEXT("note")), core::kListChangeDone);
    EXPECT_EQ(Key(u"PresetList3Name"), u"Renamed");
    EXPECT_EQ(Key(u"PresetList3Comment"), u"note");
    EXPECT_EQ(Key(u"PresetList3"), dataDir_ + u"\\p3.rst");
    EXPECT_EQ(Key(u"Count"), u"4");
    EXPECT_EQ(core::SavePresetSlot(ctx_, 4, TEXT("Nowhere"), nullptr), core::kListChangeNotFound);
}

// Both samples through the module: the office printer delivers no preset, so
// a first preset the user saved is the user's, and the sheet stores over it,
// moves it and deletes it as the host tool does; the fuller printer's
// package delivers its first preset, which the sheet keeps as it is.
class UiPresetsOnBothSamples : public UiPresetsModule, public ::testing::WithParamInterface<bool> {
protected:
    UiPresetsOnBothSamples() { machine_ = GetParam() ? kFullerSample : kOfficeSample; }
    bool Delivered() const { return GetParam(); }
    std::u16string SlotPath(int n) {
        WCHAR path[1025] = {};
        core::ReadPresetEntry(ctx_, n, 0, path, 1025);
        return Text(path);
    }
    // The preset sheet's overwrite command for the selected slot under its
    // own name, as the sheet's button sends it; the answer of the row.
    void Overwrite(int slot, const WCHAR* name) {
        core::SetSettingValue(ctx_, sid::rdmPresetNo, uint32_t(core::kFirstPresetOption + slot));
        core::SettingDescriptor* d = core::FindContextSetting(ctx_, sid::wdmPresetName);
        ASSERT_NE(d, nullptr);
        core::SetSettingText(ctx_, d, name);
        core::PageDescriptor* page = core::FindPage(ctx_->pageTable, int16_t(core::pid::kMaintenance));
        ASSERT_NE(page, nullptr);
        // The name edit is bound to its setting as a shown dialog binds it.
        for (uint16_t id : {core::cid::kMaintenanceEditPresetName, core::cid::kMaintenanceEditHelp}) {
            core::ControlDescriptor* edit = core::FindControl(ctx_->pageTable, page, int16_t(id));
            ASSERT_NE(edit, nullptr);
            if (!edit->setting) edit->setting = core::FindSettingBySymbolId(ctx_->settingTable, uint16_t(edit->symbol));
        }
        ui::RegisterPresetRequest request{ui::kCmdOverwritePreset, nullptr, -1};
        EXPECT_EQ(ui::PresetModuleMessage(ctx_, page, nullptr, ui::kMsgRegisterPreset, 0, LPARAM(&request), nullptr), 1);
    }
    int DeleteDisabled(int slot) {
        core::PageDescriptor* page = core::FindPage(ctx_->pageTable, int16_t(core::pid::kMaintenance));
        core::ControlDescriptor* list = core::FindControl(ctx_->pageTable, page, int16_t(core::cid::kMaintenanceIconList));
        core::ControlDescriptor* del =
            core::FindControl(ctx_->pageTable, page, int16_t(core::cid::kMaintenanceButtonPresetDelete));
        if (!list || !del) return -1;
        if (!list->setting) list->setting = core::FindSettingBySymbolId(ctx_->settingTable, uint16_t(list->symbol));
        if (!list->setting) return -1;
        core::WriteSettingOptionValue(ctx_, list->setting, uint32_t(core::kFirstPresetOption + slot));
        core::StateQuery query{del, page, 0};
        if (ui::PresetModuleEvent(ctx_, core::kEventControlEnableState, &query, nullptr) != 1) return -1;
        return (del->state >> 2) & 3;
    }
};

TEST_P(UiPresetsOnBothSamples, TheFirstPresetIsFixedOnlyWhenItWasDelivered) {
    if (!Delivered()) {
        // The office printer starts without presets: the user's first save
        // is entry 0.
        ASSERT_EQ(core::GetPresetCount(ctx_), 0);
        core::SetSettingValue(ctx_, sid::dmColor, 2);
        ASSERT_EQ(core::SavePresetEntry(ctx_, TEXT("Mine"), nullptr, nullptr, 0, nullptr), core::kListChangeDone);
    }
    ASSERT_EQ(core::SavePresetEntry(ctx_, TEXT("Other"), nullptr, nullptr, 0, nullptr), core::kListChangeDone);
    const int count = core::GetPresetCount(ctx_);
    ASSERT_GE(count, 2);
    EXPECT_EQ(core::IsFixedPresetSlot(ctx_, 0), Delivered() ? 1 : 0);
    EXPECT_EQ(core::IsFixedPresetSlot(ctx_, count - 1), 0);
    WCHAR first[1025] = {};
    ASSERT_TRUE(core::ReadPresetEntry(ctx_, 0, 1, first, 1025));
    const std::u16string firstPath = SlotPath(0);
    const std::string firstBytes = ReadHostFile(Host(firstPath));
    ASSERT_FALSE(firstBytes.empty());

    // The save dialog's check: the first preset's own name, selected or not.
    int slot = -1;
    EXPECT_EQ(ui::CheckPresetSaveName(ctx_, first, core::kFirstPresetOption, &slot),
              Delivered() ? 10024 : ui::kPresetSaveClose);
    if (!Delivered()) {
        EXPECT_EQ(slot, 0);
    }
    slot = -1;
    EXPECT_EQ(ui::CheckPresetSaveName(ctx_, first, core::kPresetNoneOption, &slot),
              Delivered() ? 10024 : ui::kPresetSaveAsk);
    if (!Delivered()) {
        EXPECT_EQ(slot, 0);
    }

    // The overwrite command stores the changed settings into the user's
    // first preset and refuses the delivered one, whose file keeps every byte.
    core::SetSettingValue(ctx_, sid::dmColor, 1);
    Boxes().clear();
    Overwrite(0, first);
    if (Delivered()) {
        EXPECT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(ReadHostFile(Host(SlotPath(0))), firstBytes);
        EXPECT_EQ(SlotPath(0), firstPath);
    } else {
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(SlotPath(0), firstPath);  // the user's file keeps its place
        core::SetSettingValue(ctx_, sid::dmColor, 2);
        core::LoadPresetByIndex(ctx_, 0);
        EXPECT_EQ(core::GetSettingValue(ctx_, sid::dmColor), 1u);
    }
    EXPECT_EQ(core::GetPresetCount(ctx_), count);

    // The delete button's state, then a move and a delete of line 0.
    EXPECT_EQ(DeleteDisabled(0), Delivered() ? 1 : 0);
    EXPECT_EQ(DeleteDisabled(1), 0);
    EXPECT_EQ(ui::MovePresetSlot(ctx_, 0, 1), Delivered() ? -1 : 1);
    EXPECT_EQ(ui::MovePresetSlot(ctx_, 1, -1), Delivered() ? -1 : 0);
    EXPECT_EQ(SlotPath(0), firstPath);  // moved there and back, or never moved
    EXPECT_EQ(ui::RemovePresetSlot(ctx_, 0), Delivered() ? -1 : 0);
    EXPECT_EQ(core::GetPresetCount(ctx_), Delivered() ? count : count - 1);
    WCHAR now[1025] = {};
    core::ReadPresetEntry(ctx_, 0, 1, now, 1025);
    EXPECT_EQ(Text(now), Delivered() ? Text(first) : u"Other");
}

INSTANTIATE_TEST_SUITE_P(Samples, UiPresetsOnBothSamples, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Fuller" : "Office");
                         });

}  // namespace
