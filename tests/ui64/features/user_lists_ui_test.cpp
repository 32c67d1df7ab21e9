// The user lists as the user interface keeps them: a preset whose file
// cannot be used falls back to the first one with one message, the
// read-only mark, the factory counts of the driver initialisation file and
// the removal of a user stamp, the seeding of the custom-size slots, the
// lists' refresh and the save of a quality set through its dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/page_table.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "tests/support/printer_fixture.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/features/cmm_module.h"
#include "ui64/engine/messages.h"
#include "ui64/features/preset_slots.h"
#include "ui64/features/file_dialogs.h"
#include "ui64/features/user_lists_ui.h"

namespace {

namespace sid = core::sid;

// A null pointer maps to "<null>", so a failed lookup shows up in an assertion message and not as
// a crash.
std::u16string Text(const WCHAR* w) { return w ? std::u16string(reinterpret_cast<const char16_t*>(w)) : u"<null>"; }
// The pointer is valid only while the string it comes from lives; every call here passes a string
// that outlives the call.
const WCHAR* W(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }

class UiUserLists : public ui64test::UiFeaturePrinter {
protected:
    uint32_t Value(uint16_t id) { return uint32_t(core::GetSettingValue(ctx_, id)); }
    void PutKey(const WCHAR* section, const std::u16string& key, const std::u16string& value, const std::u16string& file) {
        ASSERT_TRUE(core::IniWriteString(section, W(key), W(value), W(file)));
    }
    std::u16string Key(const WCHAR* section, const std::u16string& key, const std::u16string& file) {
        WCHAR out[1025] = {};
        core::IniReadString(section, W(key), TEXT("<none>"), out, 1025, W(file));
        return Text(out);
    }
    // A preset file in the data directory with the context's settings.
    std::u16string PresetFile(const char16_t* name) {
        // The file gets the context's settings as they stand at the call, so the order of
        // SetSettingValue calls before PresetFile decides what each preset holds.
        const std::u16string path = dataDir_ + u"\\" + name;
        EXPECT_EQ(core::SaveSettingsFile(printer_, W(path), core::kSettingsPreset, ctx_), 1);
        return path;
    }
};

// The second preset's file belongs to another driver. Loading it reads the first preset's file
// instead (result 1, load status 0), empties the PresetList1 key and shows one message naming
// user0001.rst.
TEST_F(UiUserLists, APresetOfAnotherDriverFallsBackToTheFirstWithOneMessage) {
    const std::u16string first = PresetFile(u"user0000.rst");
    const std::u16string foreign = PresetFile(u"user0001.rst");
    MakeForeign(foreign);
    const WCHAR* section = core::GetPrinterSection(ctx_);
    PutKey(section, u"Count", u"2", dataIni_);
    PutKey(section, u"PresetList0", first, dataIni_);
    PutKey(section, u"PresetList1", foreign, dataIni_);
    PutKey(section, u"PresetList1Name", u"Foreign", dataIni_);

    // The first preset's file was read in its place.
    EXPECT_EQ(ui::UiLoadPresetByKey(ctx_, TEXT("PresetList1")), 1);
    EXPECT_EQ(core::GetLoadStatus(ctx_), 0u);
    EXPECT_EQ(Key(section, u"PresetList1", dataIni_), u"");  // cut loose from its file
    EXPECT_EQ(Key(section, u"PresetList0", dataIni_), first);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find(u"user0001.rst"), std::u16string::npos);

    // Selected again, the preset reads the first file without a message.
    core::CachePresetValues(ctx_, nullptr, core::PresetCacheMode::kFree);
    // Now that its key is empty, slot 1 reads the first file directly, and the message count stays
    // at 1.
    ui::LoadPresetSlot(ctx_, 1);
    EXPECT_EQ(core::GetLoadStatus(ctx_), 0u);
    EXPECT_EQ(Boxes().size(), 1u);
    // The first preset's own file of another driver: cut loose, nothing to
    // fall back on, one message.
    MakeForeign(first);
    core::CachePresetValues(ctx_, nullptr, core::PresetCacheMode::kFree);
    // With the first preset's own file foreign there is nothing to fall back on: the load returns
    // 0, the key is emptied and a second message appears.
    EXPECT_EQ(ui::UiLoadPresetByKey(ctx_, TEXT("PresetList0")), 0);
    EXPECT_EQ(Key(section, u"PresetList0", dataIni_), u"");
    EXPECT_EQ(Boxes().size(), 2u);
}

// No PresetList0 key was written, so the load fails with 0, dmCopies keeps the 4 set beforehand
// and no message is shown.
TEST_F(UiUserLists, APresetWithoutAnyFileKeepsTheSettings) {
    core::SetSettingValue(ctx_, sid::dmCopies, 4);
    EXPECT_EQ(ui::UiLoadPresetByKey(ctx_, TEXT("PresetList0")), 0);
    EXPECT_EQ(Value(sid::dmCopies), 4u);
    EXPECT_TRUE(Boxes().empty());
}

// Only a Readonly value of "1" makes a slot unwritable; "2" does not. A slot whose file is missing
// (2) or that has no key (3) counts as writable. Slots -1 and 16 give 0.
TEST_F(UiUserLists, OnlyAFileMarkedReadOnlyMakesAPresetUnwritable) {
    const std::u16string marked = PresetFile(u"user0000.rst");
    const std::u16string plain = PresetFile(u"user0001.rst");
    const WCHAR* printer = core::GetPrinterName(ctx_);
    PutKey(printer, u"Readonly", u"1", marked);
    PutKey(printer, u"Readonly", u"2", plain);
    const WCHAR* section = core::GetPrinterSection(ctx_);
    PutKey(section, u"PresetList0", marked, dataIni_);
    PutKey(section, u"PresetList1", plain, dataIni_);
    PutKey(section, u"PresetList2", dataDir_ + u"\\missing.rst", dataIni_);
    struct Row {
        int slot;
        int writable;
    } const rows[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {-1, 0}, {16, 0}};
    for (const Row& r : rows) EXPECT_EQ(ui::IsPresetWritable(ctx_, r.slot), r.writable) << "slot " << r.slot;
}

TEST_F(UiUserLists, FactoryFreeSizesCountOnlyWhenThereAreTen) {
    const std::u16string driverIni = Text(core::GetDriverIniPath(ctx_));
    const WCHAR* language = core::GetLanguageListSection(ctx_);
    struct Row {
        const char16_t* stored;
        int count;
    } const rows[] = {{u"10", 10}, {u"9", 0}, {u"11", 0}, {u"0", 0}, {u"-10", 0}};
    // Only the stored text "10" yields 10; 9, 11, 0 and -10 all yield 0.
    for (const Row& r : rows) {
        PutKey(language, u"FreeSizeCount", r.stored, driverIni);
        EXPECT_EQ(ui::GetFreeSizeCount(ctx_), r.count) << std::string(r.stored, r.stored + 3).c_str();
    }
    // The user's count goes into the data initialisation file.
    EXPECT_EQ(ui::SetFreeSizeCount(ctx_, 10), 1);
    EXPECT_EQ(Key(language, u"FreeSizeCount", dataIni_), u"10");
    // Factory stamps.
    EXPECT_EQ(ui::UiGetStampCount(ctx_), 0);
    PutKey(language, u"StampCount", u"4", driverIni);
    EXPECT_EQ(ui::UiGetStampCount(ctx_), 4);
    EXPECT_EQ(ui::ReadStampCount(W(driverIni), language, ctx_), 4);
    EXPECT_EQ(ui::ReadStampCount(W(driverIni), TEXT("nowhere"), ctx_), 0);
}

TEST_F(UiUserLists, DeletingAStampShiftsTheLaterOnesDown) {
    // Four stamps are saved in slots 0 to 3 with kinds 1, 2, 3, 1. Deleting slot 1 must move 3 and
    // 1 down into slots 1 and 2.
    const uint32_t kinds[] = {1, 2, 3, 1};
    for (int n = 0; n < 4; ++n) {
        core::SetSettingValue(ctx_, sid::rdmWmKind, kinds[n]);
        ASSERT_EQ(core::SaveStamp(ctx_, n), 1);
    }
    ASSERT_EQ(core::GetStampCount(ctx_), 4);
    // The kind is set to 2 before the delete, so the check after it can tell that the delete put
    // the current settings back as they were.
    core::SetSettingValue(ctx_, sid::rdmWmKind, 2);
    EXPECT_EQ(ui::DeleteStampEntry(ctx_, 1), 1);
    EXPECT_EQ(core::GetStampCount(ctx_), 3);
    EXPECT_EQ(Value(sid::rdmWmKind), 2u);  // the current settings as they were
    const uint32_t after[] = {1, 3, 1};
    for (int n = 0; n < 3; ++n) {
        core::LoadStamp(ctx_, n);
        EXPECT_EQ(Value(sid::rdmWmKind), after[n]) << "stamp " << n;
    }
    // The old last stamp's section stays beyond the count.
    WCHAR section[64];
    core::FormatStampSection(section, 3, ctx_);
    std::u16string text;
    // Each byte of the file is widened to one UTF-16 unit, enough to find a plain ASCII section
    // header.
    for (char c : ReadHostFile(Host(dataIni_))) text.push_back(char16_t(static_cast<unsigned char>(c)));
    EXPECT_NE(text.find(u"[" + Text(section) + u"]"), std::u16string::npos);
    // Deleting the last stamp only lowers the count; no stamp beyond it.
    EXPECT_EQ(ui::DeleteStampEntry(ctx_, 2), 1);
    EXPECT_EQ(core::GetStampCount(ctx_), 2);
    EXPECT_EQ(ui::DeleteStampEntry(ctx_, 2), 0);
    EXPECT_EQ(ui::DeleteStampEntry(ctx_, -1), 0);
}

// Slot 0 has all four factory keys. Slot 3 has only its length, so its width, tray and orientation
// take the values shown for slot 9, which has no entries: 9921 and 14031, tray 4, orientation 1.
TEST_F(UiUserLists, FreeSizeSlotsAreSeededFromTheFactoryEntries) {
    const std::u16string driverIni = Text(core::GetDriverIniPath(ctx_));
    WCHAR section[64];
    core::FormatFreeSizeSection(section, 0, ctx_);
    PutKey(section, u"wdmFreeSizeWidth", u"5000", driverIni);
    PutKey(section, u"wdmFreeSizeLength", u"7000", driverIni);
    PutKey(section, u"wdmFreeSizeTray", u"2", driverIni);
    PutKey(section, u"wdmFreeSizeOrient", u"2", driverIni);
    core::FormatFreeSizeSection(section, 3, ctx_);
    PutKey(section, u"wdmFreeSizeLength", u"8000", driverIni);  // the other keys missing
    ui::SeedFreeSizeSlots(ctx_);

    struct Row {
        int slot;
        int32_t width, length;
        int16_t tray, orientation;
    } const rows[] = {{0, 5000, 7000, 2, 2}, {3, 9921, 8000, 4, 1}, {9, 9921, 14031, 4, 1}};
    for (const Row& r : rows) {
        const core::FreeSizeSlot& slot = ctx_->workArea->freeSizeSlots[r.slot];
        EXPECT_EQ(slot.width, r.width) << "slot " << r.slot;
        EXPECT_EQ(slot.length, r.length) << "slot " << r.slot;
        EXPECT_EQ(slot.tray, r.tray) << "slot " << r.slot;
        EXPECT_EQ(slot.orientation, r.orientation) << "slot " << r.slot;
        // The labels and the name are the slot's resource string; the second
        // label in its decorated form.
        WCHAR plain[128] = {}, decorated[128] = {};
        core::LoadResourceString(ctx_, uint32_t(core::kFreeSizeLabelBase + r.slot), plain, 128, 0);
        core::LoadResourceString(ctx_, uint32_t(core::kFreeSizeLabelBase + r.slot), decorated, 128, 1);
        char narrow[64] = {}, narrowDecorated[64] = {};
        core::WideToAnsi(narrow, plain, 64);
        core::WideToAnsi(narrowDecorated, decorated, 64);
        ASSERT_NE(narrow[0], 0) << "slot " << r.slot;
        EXPECT_STREQ(slot.label, narrow);
        EXPECT_STREQ(slot.userName, narrow);
        EXPECT_STREQ(slot.label2, narrowDecorated);
    }
}

// Both files are saved with dmCopies 3, and then dmCopies is removed from the plain file. The
// refresh must put the key back, keep the "1" mark on the marked file, add none to the plain one,
// keep the list name and leave the current 7 in place.
TEST_F(UiUserLists, TheRefreshRewritesPresetFilesAndKeepsTheirMarks) {
    core::SetSettingValue(ctx_, sid::dmCopies, 3);
    const std::u16string marked = PresetFile(u"user0000.rst");
    const std::u16string plain = PresetFile(u"user0001.rst");
    const WCHAR* printer = core::GetPrinterName(ctx_);
    PutKey(printer, u"Readonly", u"1", marked);
    const WCHAR* section = core::GetPrinterSection(ctx_);
    PutKey(section, u"Count", u"2", dataIni_);
    PutKey(section, u"PresetList0", marked, dataIni_);
    PutKey(section, u"PresetList1", plain, dataIni_);
    PutKey(section, u"PresetList1Name", u"Plain", dataIni_);
    // A preset file that lost a key of its settings gets it back.
    std::string text = ReadHostFile(Host(plain));
    const size_t at = text.find("dmCopies=");
    ASSERT_NE(at, std::string::npos);
    // The erase runs from "dmCopies=" through the end of its line: find('\n', at) + 1 - at is the
    // line's length including the newline.
    text.erase(at, text.find('\n', at) + 1 - at);
    WriteHostFile(Host(plain), text);
    ASSERT_EQ(Key(printer, u"dmCopies", plain), u"<none>");

    core::SetSettingValue(ctx_, sid::dmCopies, 7);
    EXPECT_EQ(ui::RefreshUserListFiles(ctx_), 1);
    EXPECT_EQ(Value(sid::dmCopies), 7u);  // the current settings as they were
    EXPECT_NE(Key(printer, u"dmCopies", plain), u"<none>");
    EXPECT_EQ(Key(printer, u"Readonly", marked), u"1");
    EXPECT_EQ(Key(printer, u"Readonly", plain), u"<none>");
    EXPECT_EQ(Key(section, u"PresetList1Name", dataIni_), u"Plain");
}

// With no presets or quality sets listed, the refresh succeeds but writes neither first key. A
// null context returns 0.
TEST_F(UiUserLists, ARefreshOfEmptyListsWritesNoPresetOrQuality) {
    EXPECT_EQ(ui::RefreshUserListFiles(ctx_), 1);
    const WCHAR* section = core::GetPrinterSection(ctx_);
    EXPECT_EQ(Key(section, u"PresetList0", dataIni_), u"<none>");
    EXPECT_EQ(Key(section, u"QualityList0", dataIni_), u"<none>");
    EXPECT_EQ(ui::RefreshUserListFiles(nullptr), 0);
}

// Saving slot 2 creates its listed file and replaces the list name with the text of
// wdmUserSetName. Slot 1 has no file key, so its save returns 0 and its name stays "Set 2".
TEST_F(UiUserLists, AStoredQualitySetKeepsTheNameTheUserGaveIt) {
    const WCHAR* section = core::GetPrinterSection(ctx_);
    const std::u16string file = dataDir_ + u"\\quality2.rsq";
    PutKey(section, u"QualityCount", u"3", dataIni_);
    PutKey(section, u"QualityList2", file, dataIni_);
    PutKey(section, u"QualityList2Name", u"Set 3", dataIni_);
    core::SettingDescriptor* name = core::FindContextSetting(ctx_, sid::wdmUserSetName);
    ASSERT_NE(name, nullptr);
    core::SetSettingText(ctx_, name, W(u"Proof copy"));
    EXPECT_EQ(core::SaveQualityEntry(ctx_, 2), 1);
    EXPECT_EQ(Key(section, u"QualityList2Name", dataIni_), u"Proof copy");
    EXPECT_TRUE(std::filesystem::exists(Host(file)));
    // An entry without a file of its own keeps its name.
    PutKey(section, u"QualityList1Name", u"Set 2", dataIni_);
    EXPECT_EQ(core::SaveQualityEntry(ctx_, 1), 0);
    EXPECT_EQ(Key(section, u"QualityList1Name", dataIni_), u"Set 2");
}

// The save of the Quality page's Settings... button, without windows: the
// printer lists three quality sets, the first two with a file each (their
// brightness 3 and 5), the third row without one. The dialog is a stand-in
// that notes the slot it opens on and answers as the user does.
struct SaveAnswer {
    bool ok;
    int slot;  // the slot the user picks, -1 for the one offered
};
// Records how often the dialog was opened and which slot the settings offered when it opened, for
// the test to check afterwards.
struct SaveDialog {
    core::PrinterContext* ctx;
    SaveAnswer answer;
    int opens = 0;
    int offered = -1;
};
// The offered slot is the wdmUserSetType option minus kUserSetSlotBase; for example, base + 1
// means slot 1. A chosen slot is written back the same way, and dialogAccepted carries the OK or
// cancel answer.
void AnswerSaveDialog(void* data) {
    auto* d = static_cast<SaveDialog*>(data);
    ++d->opens;
    core::SettingDescriptor* slots = core::FindContextSetting(d->ctx, sid::wdmUserSetType);
    d->offered = int(uint32_t(core::ReadSettingOptionValue(d->ctx, slots))) - int(ui::kUserSetSlotBase);
    if (d->answer.slot >= 0)
        core::WriteSettingOptionValue(d->ctx, slots, core::SettingWord(ui::kUserSetSlotBase + uint32_t(d->answer.slot)));
    d->ctx->workArea->dialogAccepted = d->answer.ok ? 1 : 0;
}

// SetUp saves set 0 with brightness 3 and set 1 with 5, and lists a third row with an empty file.
// It then points the context at a two-page table holding the Quality page's set list and the save
// dialog's slot list.
class UiQualitySetSave : public UiUserLists {
protected:
    static constexpr uint32_t kBrightness[2] = {3, 5};
    void SetUp() override {
        UiUserLists::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        section_ = core::GetPrinterSection(ctx_);
        for (int n = 0; n < 2; ++n) {
            files_[n] = dataDir_ + u"\\set" + char16_t(u'1' + n) + u".rsq";
            core::SetSettingValue(ctx_, sid::rdmBrightness, kBrightness[n]);
            ASSERT_EQ(core::SaveSettingsFile(printer_, W(files_[n]), core::kSettingsQuality | core::kSettingsNotWhole,
                                             ctx_), 1);
        }
        PutKey(section_, u"QualityCount", u"3", dataIni_);
        PutKey(section_, u"QualityList0", files_[0], dataIni_);
        PutKey(section_, u"QualityList1", files_[1], dataIni_);
        PutKey(section_, u"QualityList2", u"", dataIni_);
        // The set list of the Quality page and the save dialog's slot list.
        controls_[0].controlId = core::cid::kPrintQualityChoiceUserType;
        controls_[0].setting = core::FindContextSetting(ctx_, sid::rdmUserPrintMacro);
        controls_[1].controlId = core::cid::kSaveUserChoiceUserType;
        controls_[1].setting = core::FindContextSetting(ctx_, sid::wdmUserSetType);
        for (int p = 0; p < 2; ++p) {
            pages_[p].pageId = p == 0 ? core::pid::kPrintQuality : core::pid::kDialogSaveUser;
            pages_[p].controls = &controls_[p];
            pages_[p].controlCount = 1;
        }
        table_.count = 2;
        table_.items = pages_;
        // The context's own table is kept so TearDown can put it back; table_ and its pages belong
        // to the fixture and end with it.
        saved_ = ctx_->pageTable;
        ctx_->pageTable = &table_;
    }
    void TearDown() override {
        if (ctx_) ctx_->pageTable = saved_;
        UiUserLists::TearDown();
    }
    // The brightness set N's file gives.
    uint32_t BrightnessOfSet(int n) {
        // Brightness is set to 99 first, so a load that did not set it would show 99 and not a
        // value left from before.
        core::SetSettingValue(ctx_, sid::rdmBrightness, 99);
        EXPECT_EQ(core::LoadQualityByIndex(ctx_, n), 1);
        return Value(sid::rdmBrightness);
    }

    const WCHAR* section_ = nullptr;
    std::u16string files_[2];
    core::ControlDescriptor controls_[2] = {};
    core::PageDescriptor pages_[2] = {};
    core::PageTable table_{};
    core::PageTable* saved_ = nullptr;
};

// Rows 0 and 1 stand for their stored sets. Row 2 has an empty file and row 3 lies beyond the
// count of 3, so both give -1, as does LB_ERR.
TEST_F(UiQualitySetSave, ARowStandsForItsSetOnlyWhenTheListStoresIt) {
    EXPECT_EQ(ui::StoredUserSetOfItem(ctx_, LRESULT(ui::kUserSetOptionBase)), 0);
    EXPECT_EQ(ui::StoredUserSetOfItem(ctx_, LRESULT(ui::kUserSetOptionBase + 1)), 1);
    EXPECT_EQ(ui::StoredUserSetOfItem(ctx_, LRESULT(ui::kUserSetOptionBase + 2)), -1) << "a row without a file";
    EXPECT_EQ(ui::StoredUserSetOfItem(ctx_, LRESULT(ui::kUserSetOptionBase + 3)), -1) << "a row beyond the count";
    EXPECT_EQ(ui::StoredUserSetOfItem(ctx_, LB_ERR), -1);
}

// rdmUserPrintMacro ends at 32 after set 0 is saved and at 33 after set 1. When nothing is saved
// it keeps the chosen set's value. Saving set 1 into slot 0 gives set 0's file brightness 5, hence
// {5, 5}.
TEST_F(UiQualitySetSave, TheDialogOpensOnTheChosenSetAndKeepsTheSlotValue) {
    struct Case {
        const char* name;
        int set;             // the stored set of the chosen row, in force
        SaveAnswer answer;
        int saved;           // the answer: the set saved, or -1
        uint32_t macro;      // rdmUserPrintMacro afterwards
        uint32_t brightness[2];  // what the two sets' files give afterwards
    } const cases[] = {
        {"the second set, untouched OK", 1, {true, -1}, 1, 33, {3, 5}},
        {"the first set, untouched OK", 0, {true, -1}, 0, 32, {3, 5}},
        {"the second set saved as the first", 1, {true, 0}, 0, 32, {5, 5}},
        {"the first set saved as the second", 0, {true, 1}, 1, 33, {3, 3}},
        {"cancelled", 1, {false, 0}, -1, 33, {3, 5}},
        {"a slot without a file", 1, {true, 2}, -1, 33, {3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::SetSettingValue(ctx_, sid::rdmUserPrintMacro, ui::kUserSetStoredBase + uint32_t(c.set));
        // The slot value the settings hold is not the chosen set's.
        core::SetSettingValue(ctx_, sid::wdmUserSetType, 7);
        const std::string firstFile = ReadHostFile(Host(files_[0]));
        SaveDialog dialog{ctx_, c.answer};
        EXPECT_EQ(ui::SaveUserSetThroughDialog(ctx_, c.set, AnswerSaveDialog, &dialog), c.saved);
        EXPECT_EQ(dialog.opens, 1);
        EXPECT_EQ(dialog.offered, c.set);
        EXPECT_EQ(Value(sid::rdmUserPrintMacro), c.macro);
        EXPECT_EQ(Value(sid::wdmUserSetType), 7u);
        EXPECT_EQ(Value(sid::rdmBrightness), kBrightness[c.set]) << "the chosen set is loaded";
        // For cases that saved set 1 or saved nothing, set 0's file must be byte for byte what it
        // was before the call.
        if (c.saved != 0) {
            EXPECT_EQ(ReadHostFile(Host(files_[0])), firstFile) << "the first set's file was written";
        }
        for (int n = 0; n < 2; ++n) EXPECT_EQ(BrightnessOfSet(n), c.brightness[n]) << "set " << n;
        // The sets as they were for the next case.
        for (int n = 0; n < 2; ++n) {
            core::SetSettingValue(ctx_, sid::rdmBrightness, kBrightness[n]);
            ASSERT_EQ(core::SaveSettingsFile(printer_, W(files_[n]), core::kSettingsQuality | core::kSettingsNotWhole,
                                             ctx_), 1);
        }
    }
    // Following the fixture's file naming, a third set file never appears, even though the last
    // case answered with slot 2.
    EXPECT_FALSE(std::filesystem::exists(Host(dataDir_ + u"\\set3.rsq")));
}

TEST_F(UiQualitySetSave, ARowWithoutASetOpensNoDialog) {
    core::SetSettingValue(ctx_, sid::rdmUserPrintMacro, ui::kUserSetStoredBase);
    SaveDialog dialog{ctx_, {true, -1}};
    // Set 2 has no file and set 5 lies beyond the count, so both return -1 before any dialog opens
    // and rdmUserPrintMacro is left as it was. A null callback on set 0 also gives -1.
    EXPECT_EQ(ui::SaveUserSetThroughDialog(ctx_, 2, AnswerSaveDialog, &dialog), -1);
    EXPECT_EQ(ui::SaveUserSetThroughDialog(ctx_, 5, AnswerSaveDialog, &dialog), -1);
    EXPECT_EQ(dialog.opens, 0);
    EXPECT_EQ(Value(sid::rdmUserPrintMacro), ui::kUserSetStoredBase);
    EXPECT_EQ(ui::SaveUserSetThroughDialog(ctx_, 0, nullptr, nullptr), -1);
}

}  // namespace
