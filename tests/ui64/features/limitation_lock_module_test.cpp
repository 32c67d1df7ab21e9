// The limitation-locks module on the sample printer: actions gated by the
// default lock, the remembered print method, the locked stamp sections
// stored, read back in place of the user's and removed, the lock marks taken
// out of exported files by their index characters, and the dialog's N-up
// text, all-kinds box and OK confirmation.
#include "ui64/features/limitation_lock_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/context/ini.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/rulemods/limitation_lock_module.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "tests/ui64/engine/engine_box_fixture.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/engine/control_state.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/messages.h"
#include "ui64/features/feature_modules.h"
#include "ui64/install/scenario_export.h"

namespace {

namespace sid = core::sid;
using WString = std::u16string;

// Each code unit of the string is passed as a WCHAR. The pointer stays valid only while the string
// lives.
const WCHAR* P(const WString& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }
// A null pointer gives an empty string, so a missing text compares equal to u"".
WString W(const WCHAR* s) { return s ? WString(reinterpret_cast<const char16_t*>(s)) : WString(); }
// Each char16_t is cast to char, so only ASCII text reads back unchanged. It is used only to label
// failure messages.
std::string N(const WString& s) { return std::string(s.begin(), s.end()); }

// Fixture on the sample printer with a data directory, an open context, the data file's path and
// the language section. Message boxes go to a scripted procedure that records each box and answers
// from a queue.
class LimitationModule : public ui64test::UiDataPrinter {
protected:
    void SetUp() override {
        // The data printer's set-up, with the resource library that holds the
        // pages' strings in place before the first context loads it.
        ui64test::UiModulePrinter::SetUp();
        // A skipped or failed base set-up leaves no printer, so nothing below may run.
        if (IsSkipped() || HasFatalFailure()) return;
        WriteHostFile(Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Dalvexus.dll"),
                      ReadHostFile(testsupport::BinDir() + "/Dalvexus.dll"));
        // The data directory is made before the context is opened, which is what the data file's
        // path read below points into.
        ASSERT_TRUE(ui::CreateDataDirectoryOfPrinter(printer_));
        ctx_ = Context(printer_);
        ASSERT_NE(ctx_, nullptr);
        // The path and section are copied into owned strings, so they stay readable for the whole
        // test.
        dataIni_ = W(core::GetDataIniPath(ctx_));
        lang_ = W(core::GetContextLanguageSection(ctx_));
        // Every setting from 10418 to 10433 is set to 0, so each test starts with that range
        // cleared.
        for (uint16_t bit = 10418; bit <= 10433; ++bit) core::SetSettingValue(ctx_, bit, 0);
        // Boxes and answers left from an earlier test are cleared before the scripted procedure is
        // installed.
        enginetest::ShownBoxes().clear();
        enginetest::ScriptedAnswers().clear();
        // The procedure in place before is kept, so TearDown can put it back.
        previous_ = ui::SetMessageBoxProc(enginetest::ScriptedMessageBox);
    }
    void TearDown() override {
        // The procedure is restored before the base tear-down, so the base never runs with the
        // scripted one.
        ui::SetMessageBoxProc(previous_);
        ui64test::UiDataPrinter::TearDown();
    }
    uint32_t Value(uint16_t id) { return uint32_t(core::GetSettingValue(ctx_, id)); }
    void SetValue(uint16_t id, uint32_t v) { core::SetSettingValue(ctx_, id, v); }
    WString StampText() {
        // The stamp text is read into a 300-character buffer.
        WCHAR text[300] = {};
        core::GetSettingText(ctx_, core::FindContextSetting(ctx_, sid::wdmWmChar), text);
        return W(text);
    }
    void SetStampText(const WString& text) {
        core::SetSettingText(ctx_, core::FindContextSetting(ctx_, sid::wdmWmChar), P(text));
    }
    // Three stamps of the user, "S0" to "S2".
    void MakeStamps() {
        // Each pass sets the text and saves it to slot n, so slots 0, 1 and 2 hold "S0", "S1" and
        // "S2".
        for (int n = 0; n < 3; ++n) {
            SetStampText(u"S" + WString(1, char16_t(u'0' + n)));
            ASSERT_EQ(core::SaveStamp(ctx_, n), 1);
        }
        // The count of 3 holds only if no stamps existed before this call.
        ASSERT_EQ(core::GetStampCount(ctx_), 3);
    }
    ui::MessageBoxProc previous_ = nullptr;
    WString dataIni_, lang_;
};

// ---- actions --------------------------------------------------------------------------------

TEST_F(LimitationModule, StampAndDefaultActionsAnswerOnlyUnderTheDefaultLock) {
    // Without the default lock every code answers 0, even 10000, which answers 1 under the lock.
    for (uint16_t action : {318, 319, 320, 321, 322, 10000})
        EXPECT_EQ(ui::LimitationModuleAction(ctx_, action, nullptr), 0) << action;
    SetValue(sid::rdmLock000InfoBitDefault, 1);
    // Under the lock each action from 318 to 322 selects stamp action - 318 in rdmWmID. For
    // example, 320 gives 2.
    for (uint16_t action : {318, 319, 320, 321, 322}) {
        EXPECT_EQ(ui::LimitationModuleAction(ctx_, action, nullptr), 1) << action;
        EXPECT_EQ(core::GetSettingOptionValue(ctx_, sid::rdmWmID), core::SettingWord(action - 318)) << action;
    }
    EXPECT_EQ(ui::LimitationModuleAction(ctx_, 10000, nullptr), 1);
    // Codes just outside the range, 317 and 1323, stay unanswered under the lock too.
    EXPECT_EQ(ui::LimitationModuleAction(ctx_, 317, nullptr), 0);
    EXPECT_EQ(ui::LimitationModuleAction(ctx_, 323 + 1000, nullptr), 0);
    // The lock copies are the core's: wdmLock002Info takes the media type.
    SetValue(sid::rdmMediaType, 5);
    EXPECT_EQ(ui::LimitationModuleAction(ctx_, 312, nullptr), 1);
    EXPECT_EQ(Value(sid::wdmLock002Info), 5u);
}

TEST_F(LimitationModule, PrintMethodsTwoFiveAndSevenAreNeverRemembered) {
    struct Case {
        uint32_t method, remembered;
    } const cases[] = {{1, 1}, {2, 1}, {3, 3}, {5, 3}, {7, 3}, {0, 0}, {4, 4}, {7, 4}};
    SetValue(sid::rdmLockPrnMethod, 1);
    for (const Case& c : cases) {
        SetValue(sid::rdmPrnMethod, c.method);
        EXPECT_EQ(ui::LimitationModuleAction(ctx_, ui::kActionRememberPrintMethod, nullptr), 1);
        EXPECT_EQ(Value(sid::rdmLockPrnMethod), c.remembered) << "method " << c.method;
    }
}

TEST_F(LimitationModule, ResetTakesThePrintersStoredSettingsButKeepsTheBidirectionalState) {
    // The printer's device mode holds 3 copies.
    SetValue(sid::dmCopies, 3);
    // Level 8 stores the context's current device mode, holding 3 copies, as the printer's own.
    PRINTER_INFO_8W stored{reinterpret_cast<DEVMODEW*>(ctx_->devmode)};
    ASSERT_TRUE(SetPrinterW(printer_, 8, reinterpret_cast<BYTE*>(&stored), 0));
    SetValue(sid::rdmBiDirect, 1);
    SetValue(sid::rdmBidiFunc, 1);
    // The copies change after the store, so a reset that reads 3 took the stored device mode.
    SetValue(sid::dmCopies, 9);
    EXPECT_EQ(ui::LimitationModuleAction(ctx_, ui::kActionResetToStoredSettings, nullptr), 1);
    EXPECT_EQ(Value(sid::dmCopies), 3u) << "the stored device mode's copies";
    // Both bidirectional values are set only after the store. Keeping 1 shows the reset leaves
    // them out.
    EXPECT_EQ(Value(sid::rdmBiDirect), 1u);
    EXPECT_EQ(Value(sid::rdmBidiFunc), 1u);
}

// ---- locked stamps --------------------------------------------------------------------------

TEST_F(LimitationModule, LockedStampsAreStoredReadInsteadOfTheUsersAndRemoved) {
    MakeStamps();
    SetStampText(u"current");
    // The store event copies the user's stamp sections into the "Stamp<n>usLock" sections of the
    // data file.
    ASSERT_EQ(core::DispatchModuleEvent(ctx_, ui::kEventStoreLockedStamps, nullptr), 1);
    EXPECT_EQ(StampText(), u"current") << "the settings are put back";
    const WString sections[] = {u"Stamp0usLock", u"Stamp1usLock", u"Stamp2usLock"};
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(Key(dataIni_, sections[n], u"wdmWmChar"), u"S" + WString(1, char16_t(u'0' + n))) << n;

    // The user changes stamp 1 afterwards.
    SetStampText(u"mine");
    // Only the user's section of stamp 1 changes. The locked copy still holds "S1".
    ASSERT_EQ(core::SaveStamp(ctx_, 1), 1);
    // Without the default lock the user's stamp loads; with it the locked one,
    // whatever asks for the stamp, and action 319 brings it back too.
    ASSERT_EQ(core::LoadStamp(ctx_, 1), 1);
    EXPECT_EQ(StampText(), u"mine");
    SetValue(sid::rdmLock000InfoBitDefault, 1);
    ASSERT_EQ(core::LoadStamp(ctx_, 1), 1);
    EXPECT_EQ(StampText(), u"S1");
    SetStampText(u"other");
    // Action 319 is 318 + 1, so it reloads stamp 1 from its locked section.
    EXPECT_EQ(ui::LimitationModuleAction(ctx_, 319, nullptr), 1);
    EXPECT_EQ(StampText(), u"S1");

    // Stored again: still the user's own sections that go in.
    ASSERT_EQ(ui::LimitationModuleEvent(ctx_, ui::kEventStoreLockedStamps, nullptr, nullptr), 1);
    EXPECT_EQ(Key(dataIni_, u"Stamp1usLock", u"wdmWmChar"), u"mine");

    // Removal deletes every locked section but leaves the user's sections.
    ASSERT_EQ(ui::LimitationModuleEvent(ctx_, ui::kEventRemoveLockedStamps, nullptr, nullptr), 1);
    for (const WString& s : sections) EXPECT_EQ(Key(dataIni_, s, u"wdmWmChar"), kIniAbsent) << N(s);
    EXPECT_EQ(Key(dataIni_, u"Stamp1us", u"wdmWmChar"), u"mine") << "the user's stamps stay";
    ASSERT_EQ(core::LoadStamp(ctx_, 1), 1);
    EXPECT_EQ(StampText(), u"mine") << "no locked section left: the user's";
}

TEST_F(LimitationModule, AMissingLockedStampReadsNothing) {
    MakeStamps();
    SetValue(sid::rdmLock000InfoBitDefault, 1);
    SetStampText(u"kept");
    // Action 320 selects stamp 2. No locked sections were ever stored, so the text is left as it
    // was, while rdmWmID is still set.
    EXPECT_EQ(ui::LimitationModuleAction(ctx_, 320, nullptr), 1);
    EXPECT_EQ(StampText(), u"kept");
    EXPECT_EQ(core::GetSettingOptionValue(ctx_, sid::rdmWmID), 2u);
}

// ---- presets under the locks ---------------------------------------------------------------

TEST_F(LimitationModule, APresetLoadedOrTakenFromTheCacheKeepsTheLockedTray) {
    WCHAR dirText[MAX_PATH + 1] = {};
    ASSERT_GT(core::GetDataDirOfContext(dirText, MAX_PATH, ctx_), 0u);
    const WString file = W(dirText) + u"\\tray3.rst";
    SetValue(sid::dmDefaultSource, 3);
    // The preset file is saved with tray 3 and listed as the first preset, under index 0.
    ASSERT_EQ(core::SaveSettingsFile(printer_, P(file), core::kSettingsPreset, ctx_), 1);
    ASSERT_EQ(core::AddPreset(ctx_, P(file), u"Tray 3", u""), 1);
    SetValue(sid::dmDefaultSource, 7);
    // A tray of 7 before the load shows whether the preset's 3 is taken.
    core::LoadPresetByIndex(ctx_, 0);
    EXPECT_EQ(Value(sid::dmDefaultSource), 3u) << "unlocked: the preset's tray";

    SetValue(sid::dmDefaultSource, 7);
    SetValue(sid::rdmLock000InfoBitTray, 1);
    // The cache is applied from the first list section while the tray lock is on.
    EXPECT_EQ(core::CachePresetValues(ctx_, TEXT("PresetList0"), core::PresetCacheMode::kApply), 1);
    EXPECT_EQ(Value(sid::dmDefaultSource), 7u) << "the cached value was taken before the lock";
    // With the tray lock on, loading the preset keeps the tray that was set.
    core::LoadPresetByIndex(ctx_, 0);
    EXPECT_EQ(Value(sid::dmDefaultSource), 7u);
    SetValue(sid::rdmLock000InfoBitTray, 0);
    core::LoadPresetByIndex(ctx_, 0);
    EXPECT_EQ(Value(sid::dmDefaultSource), 3u) << "the lock lifted: the preset's tray again";
}

// ---- exported files -------------------------------------------------------------------------

TEST_F(LimitationModule, ExportedFilesAreFoundByTheirIndexCharacters) {
    // Indexes 0 to 9 map to digits and 10 to 35 map to 'A' to 'Z'.
    EXPECT_EQ(ui::ExportIndexChar(0), u'0');
    EXPECT_EQ(ui::ExportIndexChar(9), u'9');
    EXPECT_EQ(ui::ExportIndexChar(10), u'A');
    EXPECT_EQ(ui::ExportIndexChar(11), u'B');
    EXPECT_EQ(ui::ExportIndexChar(35), u'Z');

    WCHAR dirText[MAX_PATH + 1] = {};
    ASSERT_GT(core::GetDataDirOfContext(dirText, MAX_PATH, ctx_), 0u);
    const WString dir = W(dirText) + u"\\vdlx\\20261215010203Saved\\";
    // Twelve presets and two quality entries listed; one more file of each
    // kind lies beside them.
    std::filesystem::create_directories(Host(dir));
    const WString section = W(core::GetPrinterSection(ctx_));
    // The counts are 12 presets and 2 quality entries, while 13 and 3 files are written. The last
    // file of each kind lies beyond the count.
    Put(dataIni_, section, u"Count", u"12");
    Put(dataIni_, section, u"QualityCount", u"2");
    const char16_t presetIndex[] = u"0123456789ABC";
    for (int i = 0; i < 13; ++i) {
        // Preset files are named by the pattern's stem, "ZU9V9JF", followed by the index character
        // and ".rsd".
        const WString file = dir + u"ZU9V9JF" + WString(1, presetIndex[i]) + u".rsd";
        Put(file, lang_, u"dmDefaultSource", u"1");
        Put(file, lang_, u"dmDefaultSourceLock", u"7");
        Put(file, lang_, u"rdmMediaTypeLock", u"2");
    }
    for (int i = 0; i < 3; ++i) {
        const WString file = dir + u"ZU9V9JG" + WString(1, presetIndex[i]) + u".rsq";
        Put(file, lang_, u"rdmDstResolutionBoth", u"3");
        Put(file, lang_, u"rdmDstResolutionBothLock", u"1");
        Put(file, lang_, u"rdmDstResolutionWLock", u"300");
    }
    SetValue(sid::rdmLock000InfoBitTray, 1);   // media and resolution unlocked at first
    // The event carries a file pattern in the same directory. The module takes the stem and
    // counter from it, not the file itself.
    const WString main = dir + u"ZU9V9JF1.rsb";
    ui::ScenarioLockEvent event{P(main)};
    ASSERT_EQ(core::DispatchModuleEvent(ctx_, ui::kEventScenarioPresetLocks, &event), 1);
    for (int i = 0; i < 13; ++i) {
        const WString file = dir + u"ZU9V9JF" + WString(1, presetIndex[i]) + u".rsd";
        // Only the first 12 files, indexes '0' to 'B', lose the tray mark. File 'C' is beyond the
        // count and keeps it. The plain value always stays.
        EXPECT_EQ(Key(file, lang_, u"dmDefaultSourceLock"), i < 12 ? kIniAbsent : u"7") << N(file);
        EXPECT_EQ(Key(file, lang_, u"dmDefaultSource"), u"1") << N(file);
        EXPECT_EQ(Key(file, lang_, u"rdmMediaTypeLock"), u"2") << "media unlocked: " << N(file);
    }
    EXPECT_EQ(W(event.mainFile), main) << "the pattern is left as it was";

    // Quality files: the counter after the presets', the resolution marks.
    ASSERT_EQ(core::DispatchModuleEvent(ctx_, ui::kEventScenarioQualityLocks, &event), 1);
    EXPECT_EQ(Key(dir + u"ZU9V9JG0.rsq", lang_, u"rdmDstResolutionBothLock"), u"1") << "resolution unlocked";
    SetValue(sid::rdmLock000InfoBitResolution, 1);
    ASSERT_EQ(core::DispatchModuleEvent(ctx_, ui::kEventScenarioQualityLocks, &event), 1);
    for (int i = 0; i < 3; ++i) {
        const WString file = dir + u"ZU9V9JG" + WString(1, presetIndex[i]) + u".rsq";
        // Only the two listed quality files, '0' and '1', lose both resolution marks. The value
        // key itself stays.
        EXPECT_EQ(Key(file, lang_, u"rdmDstResolutionBothLock"), i < 2 ? kIniAbsent : u"1") << N(file);
        EXPECT_EQ(Key(file, lang_, u"rdmDstResolutionWLock"), i < 2 ? kIniAbsent : u"300") << N(file);
        EXPECT_EQ(Key(file, lang_, u"rdmDstResolutionBoth"), u"3") << N(file);
    }
    // The quality pass edits existing files only; it creates no file under the presets' counter.
    EXPECT_FALSE(core::CheckFileExists(P(dir + u"ZU9V9JF0.rsq"))) << "no file is made";
    // A pattern too short to carry a counter and an index changes nothing.
    ui::ScenarioLockEvent shortName{TEXT("C:\\a.rsd")};
    // A short pattern or a null event is still answered with 1, while an unknown event, 65, gets
    // 0.
    EXPECT_EQ(ui::LimitationModuleEvent(ctx_, ui::kEventScenarioPresetLocks, &shortName, nullptr), 1);
    EXPECT_EQ(ui::LimitationModuleEvent(ctx_, ui::kEventScenarioPresetLocks, nullptr, nullptr), 1);
    EXPECT_EQ(ui::LimitationModuleEvent(ctx_, 65, nullptr, nullptr), 0);
}

// ---- the dialog -----------------------------------------------------------------------------

TEST_F(LimitationModule, TheNupTextNamesTheLockedKindOrEveryShownKind) {
    SetValue(sid::rdmNUPPOSTKind, 2);  // "4 in 1"
    // The lock information is copied from the current settings, so the text names only the chosen
    // kind.
    core::CopyLockInfo(ctx_);
    WCHAR text[1024] = {};
    ui::BuildNupLockText(ctx_, text, 1024);
    EXPECT_EQ(W(text), u"4 in 1");
    // With the all-kinds lock, every kind is listed, separated by "\r\n".
    SetValue(sid::rdmLock000InfoBitNupKindAll, 1);
    SetValue(sid::rdmFuncSelectDuplex, 0);
    ui::BuildNupLockText(ctx_, text, 1024);
    EXPECT_EQ(W(text), u"2 in 1\r\n4 in 1\r\n9 in 1\r\n16 in 1\r\nPoster");
    // The model only disables the poster while both sides are printed: it
    // is still listed.
    SetValue(sid::rdmFuncSelectDuplex, 1);
    ui::BuildNupLockText(ctx_, text, 1024);
    EXPECT_EQ(W(text), u"2 in 1\r\n4 in 1\r\n9 in 1\r\n16 in 1\r\nPoster");
    // Too small a buffer takes the names that fit whole.
    ui::BuildNupLockText(ctx_, text, 15);
    EXPECT_EQ(W(text), u"2 in 1\r\n4 in 1");
}

TEST_F(LimitationModule, TogglingTheAllKindsBoxTwiceRestoresTheBitAndTheText) {
    SetValue(sid::rdmNUPPOSTKind, 3);  // "9 in 1"
    core::CopyLockInfo(ctx_);
    WCHAR before[1024] = {}, text[1024] = {};
    ui::BuildNupLockText(ctx_, before, 1024);
    EXPECT_EQ(W(before), u"9 in 1");
    // The fourth argument is the box's state. An answer of 0 means it already matches the bit, and
    // 1 means the bit was set to the box's state.
    EXPECT_EQ(ui::ToggleNupAllLock(ctx_, nullptr, nullptr, 0, 0, 0), 0) << "box and bit agree";
    EXPECT_EQ(ui::ToggleNupAllLock(ctx_, nullptr, nullptr, 1, 0, 0), 1);
    EXPECT_EQ(Value(sid::rdmLock000InfoBitNupKindAll), 1u);
    ui::BuildNupLockText(ctx_, text, 1024);
    EXPECT_NE(W(text), W(before));
    EXPECT_EQ(ui::ToggleNupAllLock(ctx_, nullptr, nullptr, 1, 0, 0), 0) << "box and bit agree";
    EXPECT_EQ(ui::ToggleNupAllLock(ctx_, nullptr, nullptr, 0, 0, 0), 1);
    EXPECT_EQ(Value(sid::rdmLock000InfoBitNupKindAll), 0u);
    ui::BuildNupLockText(ctx_, text, 1024);
    EXPECT_EQ(W(text), W(before));
}

TEST_F(LimitationModule, CancelOfTheConfirmationKeepsTheDialogAndTheSettings) {
    ui::EngineState* state = ui::EngineStateOf(ctx_);
    ASSERT_NE(state, nullptr);
    // The pending flag is cleared, so only an accepted confirmation can set it.
    state->lockDataPending = 0;
    SetValue(sid::rdmLockDstResolutionBoth, 4);
    // wdmLock007Info differs from rdmLockDstResolutionBoth, so a copy made on OK shows as 4.
    SetValue(sid::wdmLock007Info, 1);
    enginetest::ScriptedAnswers() = {IDCANCEL};
    EXPECT_EQ(ui::ConfirmLimitations(ctx_, nullptr), 1) << "the dialog stays open";
    ASSERT_EQ(enginetest::ShownBoxes().size(), 1u);
    // Only the low byte of the style is compared, which holds the icon and button flags.
    EXPECT_EQ(enginetest::ShownBoxes()[0].style & 0xFFu, UINT(MB_ICONWARNING | MB_OKCANCEL));
    EXPECT_EQ(enginetest::ShownBoxes()[0].caption, W(core::GetPrinterName(ctx_)));
    const std::string text = N(enginetest::ShownBoxes()[0].text);
    // rfind with position 0 matches only at the start, so this checks the text's opening words.
    EXPECT_EQ(text.rfind("The locked settings will apply", 0), 0u) << text;
    EXPECT_EQ(Value(sid::wdmLock007Info), 1u);
    EXPECT_EQ(state->lockDataPending, 0u);

    enginetest::ScriptedAnswers() = {IDOK};
    // After OK the lock copy is taken and the pending flag is set.
    EXPECT_EQ(ui::ConfirmLimitations(ctx_, nullptr), 0) << "the engine closes the dialog";
    EXPECT_EQ(Value(sid::wdmLock007Info), 4u);
    EXPECT_EQ(state->lockDataPending, 1u);
}

TEST_F(LimitationModule, OnlyTheLimitationDialogIsAnswered) {
    core::PageDescriptor other{};
    other.pageId = 1001;
    // Page 1001 and page 4032 get 0 and show no box. Only page 4031 answers OK, with the
    // confirmation.
    EXPECT_EQ(ui::LimitationModuleMessage(ctx_, &other, nullptr, WM_COMMAND, IDOK, 0, nullptr), 0);
    core::PageDescriptor status{};
    status.pageId = 4032;
    EXPECT_EQ(ui::LimitationModuleMessage(ctx_, &status, nullptr, WM_PAINT, 0, 0, nullptr), 0);
    EXPECT_TRUE(enginetest::ShownBoxes().empty());
    core::PageDescriptor limitation{};
    limitation.pageId = 4031;
    enginetest::ScriptedAnswers() = {IDCANCEL};
    // A cancelled confirmation answers 1, so the engine keeps the dialog open.
    EXPECT_EQ(ui::LimitationModuleMessage(ctx_, &limitation, nullptr, WM_COMMAND, IDOK, 0, nullptr), 1);
    EXPECT_EQ(enginetest::ShownBoxes().size(), 1u);
}

// The duplex lock's box of the limitation dialog as the engine's refresh asks
// for its state: on a printer whose data says the duplex unit is absent every
// job prints one-sided, so an unticked box is greyed and no duplex lock can
// be accepted there; a box ticked by a lock set before the unit went stays
// usable, so the lock can be cleared; with the unit the box is usable ticked
// or not. The dialog's other boxes and the same control elsewhere are not
// answered.
TEST_F(LimitationModule, TheDuplexLockBoxIsGreyedWithoutTheDuplexUnit) {
    core::PageDescriptor limitation{};
    limitation.pageId = core::pid::kDialogLimitation;
    core::ControlDescriptor box{}, nupAll{};
    box.controlId = core::cid::kLimitationChoiceDuplex;
    nupAll.controlId = core::cid::kLimitationChoiceNupAllEffectively;
    for (bool unit : {true, false}) {
        for (bool ticked : {false, true}) {
            SCOPED_TRACE(std::string(unit ? "with the unit" : "without the unit") + (ticked ? ", ticked" : ", unticked"));
            SetValue(sid::rdmSourceOptionTypeDuplex, unit ? 1 : 0);
            SetValue(sid::rdmLock000InfoBitDuplex, ticked ? 1 : 0);
            // The box is greyed only when the unit is absent and no duplex lock is set.
            const int greyed = !unit && !ticked;
            // Without the unit the answer does not hang on the state the
            // last refresh left: it starts as the opposite.
            core::SetDisableState(&box, unit ? 0 : !greyed);
            // The direct query gives the same answer, whether or not the unit is present.
            EXPECT_EQ(ui::GetControlDisabledState(ctx_, &limitation, &box), greyed);
            core::StateQuery query{&box, &limitation, 0};
            // The event is decided by the module only without the unit. With the unit the engine's
            // own state stands, and query.decided stays 0.
            EXPECT_EQ(ui::LimitationModuleEvent(ctx_, core::kEventControlEnableState, &query, nullptr), unit ? 0 : 1);
            EXPECT_EQ(query.decided, unit ? 0u : 1u);
            if (!unit) {
                // Without the unit, the answer is also written into the box's disable state.
                EXPECT_EQ(core::DisableState(&box), greyed);
            }
            core::StateQuery other{&nupAll, &limitation, 0};
            // The all-kinds box on the same page is not answered.
            EXPECT_EQ(ui::LimitationModuleEvent(ctx_, core::kEventControlEnableState, &other, nullptr), 0);
            core::PageDescriptor elsewhere{};
            elsewhere.pageId = 1001;
            core::StateQuery away{&box, &elsewhere, 0};
            // The duplex control on another page is not answered either.
            EXPECT_EQ(ui::LimitationModuleEvent(ctx_, core::kEventControlEnableState, &away, nullptr), 0);
        }
    }
}

}  // namespace
