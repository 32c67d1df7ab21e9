// The colour-matching rules: the user list of colour profiles in the data
// file (add, overwrite, delete with the shift, select), the entry a setting
// names, the judge hooks, the events 15, 16, 36, 56 and 58 and the actions.
#include "common/rulemods/cmm_module.h"

#include <gtest/gtest.h>

#include <string>

#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/devmode/validation.h"
#include "common/settings/setting_tables.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "tests/common/rulemods/rulemods_support.h"

namespace {

using namespace core;
using rulemodstest::Control;
using WString = std::u16string;

class CmmModuleTest : public rulemodstest::RulesModuleTest {
protected:
    void SetUp() override {
        RulesModuleTest::SetUp();
        const int16_t nameSymbol = int16_t(FindContextSetting(ctx_, kSettingCmmName)->symbol);
        const int16_t profileSymbol = int16_t(FindContextSetting(ctx_, kSettingCmmProfile)->symbol);
        UsePages({{uint16_t(kPageCmmAddProfile), 0, {Control(nameSymbol, 2823), Control(profileSymbol, 2825)}},
                  {uint16_t(kPageUserIcmMode), 0x20, {Control(0, 2256)}}});
    }
    WString Section(int n) { return u"ColorMatching" + Number(n) + Code(); }
    static WString Number(int n) {
        WString s;
        for (char ch : std::to_string(n)) s += char16_t(ch);
        return s;
    }
    WString Code() { return GetLanguageCode(ctx_); }
    WString Lang() { return GetContextLanguageCode(ctx_); }
    // n entries "N<i>" with profiles "C:\p<i>.icm".
    void Entries(int n) {
        PutKey(Lang(), u"CmmCount", Number(n));
        for (int i = 0; i < n; ++i) {
            PutKey(Section(i), u"rdmColorMatchingMode", WString(u"N").append(Number(i)));
            PutKey(Section(i), u"wdmColorProfilePath", WString(u"C:\\p").append(Number(i)).append(u".icm"));
        }
    }
    WString Name(int n) { return Key(Section(n), u"rdmColorMatchingMode"); }
    WString Profile(int n) { return Key(Section(n), u"wdmColorProfilePath"); }
    void Controls(const WString& name, const WString& profile) {
        SetText(kSettingCmmName, name);
        SetText(kSettingCmmProfile, profile);
    }
};

TEST_F(CmmModuleTest, CountsAndTheirDefaults) {
    EXPECT_EQ(GetCmmCount(ctx_), 0);
    EXPECT_EQ(GetCmmDefault(ctx_), 4);
    EXPECT_EQ(GetCmmMax(ctx_), 16);
    PutKey(Lang(), u"CmmDefault", u"2");
    PutKey(Lang(), u"CmmMax", u"5");
    ASSERT_EQ(SetCmmCount(ctx_, 3), 1);
    EXPECT_EQ(Key(Lang(), u"CmmCount"), u"3");
    EXPECT_EQ(GetCmmCount(ctx_), 3);
    EXPECT_EQ(GetCmmDefault(ctx_), 2);
    EXPECT_EQ(GetCmmMax(ctx_), 5);
    // The counts of the file are held to what the list can hold: an entry is
    // chosen by a one-byte value from 200 on, so 56 at most.
    for (const char16_t* key : {u"CmmCount", u"CmmMax", u"CmmDefault"}) PutKey(Lang(), key, u"100000");
    EXPECT_EQ(GetCmmCount(ctx_), 56);
    EXPECT_EQ(GetCmmMax(ctx_), 56);
    EXPECT_EQ(GetCmmDefault(ctx_), 56);
    PutKey(Lang(), u"CmmCount", u"-7");
    EXPECT_EQ(GetCmmCount(ctx_), 0);
}

TEST_F(CmmModuleTest, AddStoresTheControlsAsTheNewLastEntryUnlessTheListIsFull) {
    Entries(2);
    Controls(u"Vivid", u"C:\\vivid.icm");
    EXPECT_EQ(CmmRulesAction(ctx_, 111, nullptr), 1);
    EXPECT_EQ(GetCmmCount(ctx_), 3);
    EXPECT_EQ(Name(2), u"Vivid");
    EXPECT_EQ(Profile(2), u"C:\\vivid.icm");
    // Action 123 adds through the dispatch.
    Controls(u"Soft", u"C:\\soft.icm");
    EXPECT_EQ(CmmRulesAction(ctx_, 123, nullptr), 1);
    EXPECT_EQ(GetCmmCount(ctx_), 4);
    EXPECT_EQ(Name(3), u"Soft");

    // A full list (count 16 of the default capacity) changes nothing.
    Entries(16);
    Controls(u"Extra", u"C:\\extra.icm");
    EXPECT_EQ(CmmRulesAction(ctx_, 111, nullptr), 1);
    EXPECT_EQ(GetCmmCount(ctx_), 16);
    EXPECT_EQ(Name(16), u"<none>");
}

TEST_F(CmmModuleTest, DeletingEntryTwoOfFiveShiftsTheLaterEntriesDown) {
    Entries(5);
    Set(sid::rdmColorMatchingMode, 202);
    EXPECT_EQ(GetSelectedCmmEntry(ctx_), 2);
    EXPECT_EQ(CmmRulesAction(ctx_, 112, nullptr), 1);
    EXPECT_EQ(Key(Lang(), u"CmmCount"), u"4");
    EXPECT_EQ(Name(0), u"N0");
    EXPECT_EQ(Name(1), u"N1");
    EXPECT_EQ(Name(2), u"N3");
    EXPECT_EQ(Profile(2), u"C:\\p3.icm");
    EXPECT_EQ(Name(3), u"N4");
    EXPECT_EQ(Profile(3), u"C:\\p4.icm");
    // The former last entry's section stays in the file.
    EXPECT_EQ(Name(4), u"N4");
    // The selection was remembered (adjust mode 0: the all-objects setting).
    EXPECT_EQ(ctx_->workArea->cmmRememberedValid, 1);
    EXPECT_EQ(ctx_->workArea->cmmRemembered[0], BYTE(202));
    // Outside the list nothing is deleted.
    EXPECT_EQ(DeleteCmmEntry(ctx_, 4), 0);
    EXPECT_EQ(DeleteCmmEntry(ctx_, -1), 0);
    EXPECT_EQ(GetCmmCount(ctx_), 4);
}

TEST_F(CmmModuleTest, TheEntryASettingNames) {
    struct Case {
        int count;
        int64_t value;
        int entry;
    } const cases[] = {{5, 199, -1}, {0, 200, -1}, {5, 200, 0}, {5, 204, 4}, {5, 205, -1}, {5, 0, -1}};
    for (const Case& c : cases) {
        PutKey(Lang(), u"CmmCount", Number(c.count));
        Set(sid::wdmColorMatchingLine, c.value);
        EXPECT_EQ(GetCmmEntryOfSetting(ctx_, sid::wdmColorMatchingLine), c.entry) << c.count << " " << c.value;
    }
}

TEST_F(CmmModuleTest, SelectAndLoadPutTheEntryIntoTheSettings) {
    Entries(3);
    SelectCmmEntry(ctx_, 2);
    EXPECT_EQ(Text(kSettingCmmName), u"N2");
    EXPECT_EQ(Text(kSettingCmmProfile), u"C:\\p2.icm");
    // An index at or beyond the count selects entry 0; -1 empties both.
    SelectCmmEntry(ctx_, 3);
    EXPECT_EQ(Text(kSettingCmmName), u"N0");
    SelectCmmEntry(ctx_, -1);
    EXPECT_EQ(Text(kSettingCmmName), u"");
    EXPECT_EQ(Text(kSettingCmmProfile), u"");
    LoadCmmEntryToControls(ctx_, 1);
    EXPECT_EQ(Text(kSettingCmmName), u"N1");
    EXPECT_EQ(Text(kSettingCmmProfile), u"C:\\p1.icm");

    // Actions 114-117 select the entry of rdmColorMatchingMode and the three
    // per-object settings; 118-121 overwrite it.
    Set(sid::wdmColorMatchingImage, 202);
    EXPECT_EQ(CmmRulesAction(ctx_, 117, nullptr), 1);
    EXPECT_EQ(Text(kSettingCmmName), u"N2");
    Controls(u"Changed", u"C:\\changed.icm");
    EXPECT_EQ(CmmRulesAction(ctx_, 121, nullptr), 1);
    EXPECT_EQ(Name(2), u"Changed");
    EXPECT_EQ(Profile(2), u"C:\\changed.icm");
    // Overwrite of the selected entry (113, and 122 through the dispatch).
    Set(sid::rdmColorMatchingMode, 201);
    Controls(u"One", u"C:\\one.icm");
    EXPECT_EQ(CmmRulesAction(ctx_, 122, nullptr), 1);
    EXPECT_EQ(Name(1), u"One");
}

TEST_F(CmmModuleTest, Action124SelectsTheEntryOfTheAdjustedSetting) {
    Entries(3);
    Set(sid::rdmAdjustMode, 1);
    Set(sid::rdmAdjustObject, 1);
    Set(sid::wdmColorMatchingLine, 201);
    Set(sid::rdmColorMatchingMode, 202);
    EXPECT_EQ(CmmRulesAction(ctx_, 124, nullptr), 1);
    EXPECT_EQ(Text(kSettingCmmName), u"N1");
    Set(sid::rdmAdjustMode, 0);
    EXPECT_EQ(CmmRulesAction(ctx_, 124, nullptr), 1);
    EXPECT_EQ(Text(kSettingCmmName), u"N2");
    EXPECT_EQ(CmmRulesAction(ctx_, 110, nullptr), 0);
    EXPECT_EQ(CmmRulesAction(ctx_, 125, nullptr), 0);
}

TEST_F(CmmModuleTest, JudgeHooks) {
    Entries(5);
    // 1335: nothing selected, a fixed entry (below CmmDefault 4), a user entry.
    Set(sid::rdmColorMatchingMode, 0);
    EXPECT_EQ(JudgeCmmListHook(ctx_, sid::wdmJudgeHookUcf20), 1);
    Set(sid::rdmColorMatchingMode, 203);
    EXPECT_EQ(JudgeCmmListHook(ctx_, sid::wdmJudgeHookUcf20), 1);
    Set(sid::rdmColorMatchingMode, 204);
    EXPECT_EQ(JudgeCmmListHook(ctx_, sid::wdmJudgeHookUcf20), 0);
    // 1336: the list is full.
    EXPECT_EQ(JudgeCmmListHook(ctx_, sid::wdmJudgeHookUcf21), 0);
    PutKey(Lang(), u"CmmMax", u"5");
    EXPECT_EQ(JudgeCmmListHook(ctx_, sid::wdmJudgeHookUcf21), 1);
    // 1337: every path is taken while the profile control exists.
    EXPECT_EQ(JudgeCmmListHook(ctx_, sid::wdmJudgeHookUcf22), 1);
    EXPECT_EQ(JudgeCmmListHook(ctx_, uint16_t(sid::wdmJudgeHookUcf22 + 1)), 0);
    // Through the framework's hook evaluation.
    EXPECT_EQ(EvaluateJudgeHook(ctx_, sid::wdmJudgeHookUcf21), 1);
    // Without the pages: no selection (1335 is 1), no profile control.
    ctx_->pageTable->items[0].pageId = 1;
    ctx_->pageTable->items[1].pageId = 2;
    EXPECT_EQ(GetSelectedCmmEntry(ctx_), -1);
    EXPECT_EQ(JudgeCmmListHook(ctx_, sid::wdmJudgeHookUcf20), 1);
    EXPECT_EQ(JudgeCmmListHook(ctx_, sid::wdmJudgeHookUcf22), 0);
}

TEST_F(CmmModuleTest, Event15CopiesTheCountsIntoTheCopiedDataFile) {
    const WCHAR* source = u"C:\\copy\\source.ini";
    const WCHAR* destination = u"C:\\copy\\destination.ini";
    persisttest::MakeFoldersFor(source);
    const WString lang = GetLanguageListSection(ctx_);
    PutKey(lang, u"CmmMax", u"10", source);
    PutKey(lang, u"CmmDefault", u"3", source);
    PutKey(lang, u"CmmCount", u"7", source);
    DataIniCopyEvent e{source, destination, 0};
    EXPECT_EQ(CmmRulesEvent(ctx_, kEventDataIniCopied, &e, nullptr), 1);
    EXPECT_EQ(Key(lang, u"CmmMax", destination), u"10");
    EXPECT_EQ(Key(lang, u"CmmDefault", destination), u"3");
    EXPECT_EQ(Key(lang, u"CmmCount", destination), u"3");
    // The keep flag keeps a count the destination has.
    PutKey(lang, u"CmmCount", u"6", destination);
    e.keepList = 1;
    EXPECT_EQ(CmmRulesEvent(ctx_, kEventDataIniCopied, &e, nullptr), 1);
    EXPECT_EQ(Key(lang, u"CmmCount", destination), u"6");
    // Without a count in the destination the flag does not matter; a source
    // without the keys leaves the limit and the fixed entries unset (they
    // read as their defaults: an initialised printer keeps its list) and
    // gives a count of 0.
    const WCHAR* bare = u"C:\\copy\\bare.ini";
    const WCHAR* fresh = u"C:\\copy\\fresh.ini";
    DataIniCopyEvent f{bare, fresh, 1};
    EXPECT_EQ(CmmRulesEvent(ctx_, kEventDataIniCopied, &f, nullptr), 1);
    EXPECT_EQ(Key(lang, u"CmmMax", fresh), u"<none>");
    EXPECT_EQ(Key(lang, u"CmmDefault", fresh), u"<none>");
    EXPECT_EQ(Key(lang, u"CmmCount", fresh), u"0");
}

TEST_F(CmmModuleTest, Event16LoadsTheEntryAndCopiesItsNameWithinTheBuffer) {
    Entries(3);
    WCHAR buffer[64] = u"untouched";
    DecorateStringEvent e{566, buffer, 64};
    EXPECT_EQ(CmmRulesEvent(ctx_, kEventDecorateString, &e, nullptr), 1);
    EXPECT_EQ(WString(buffer), u"N1");
    // The side effect: entry 1 is in the name and path settings.
    EXPECT_EQ(Text(kSettingCmmName), u"N1");
    EXPECT_EQ(Text(kSettingCmmProfile), u"C:\\p1.icm");
    // A long name is cut to the buffer that came with the event.
    PutKey(Section(2), u"rdmColorMatchingMode", u"A rather long name");
    WCHAR small[8];
    for (WCHAR& ch : small) ch = u'#';
    DecorateStringEvent cut{567, small, 5};
    EXPECT_EQ(CmmRulesEvent(ctx_, kEventDecorateString, &cut, nullptr), 1);
    EXPECT_EQ(WString(small), u"A ra");
    EXPECT_EQ(small[5], u'#');
    // Other string ids are not this module's.
    DecorateStringEvent other{581, buffer, 64};
    EXPECT_EQ(CmmRulesEvent(ctx_, kEventDecorateString, &other, nullptr), 0);
    DecorateStringEvent low{564, buffer, 64};
    EXPECT_EQ(CmmRulesEvent(ctx_, kEventDecorateString, &low, nullptr), 0);
}

TEST_F(CmmModuleTest, PictureShadesAndReversedScrollBars) {
    ControlDescriptor sample = Control(0, 3039), other = Control(0, 3040);
    struct Case {
        ControlDescriptor* control;
        uint16_t picture, setting;
        int64_t value;
        int32_t answer;
    } const cases[] = {
        {&sample, 6990, sid::rdmTonerSaveDensityImage, 0, 25}, {&sample, 6982, sid::rdmTonerSaveDensityText, 1, 13},
        {&sample, 7668, sid::rdmTonerSaveDensityLine, 2, 0},   {&sample, 7668, sid::rdmTonerSaveDensityLine, 3, -7},
        {&sample, 7000, sid::rdmTonerSaveDensityLine, 0, -7},  {&other, 6990, sid::rdmTonerSaveDensityImage, 0, -7},
    };
    for (const Case& c : cases) {
        Set(c.setting, c.value);
        PictureShadeEvent e{c.control, c.picture, {}, -7};
        EXPECT_EQ(CmmRulesEvent(ctx_, kEventPictureShade, &e, nullptr), 1);
        EXPECT_EQ(e.answer, c.answer) << c.picture << " " << c.value;
    }
    for (uint16_t id : {3032, 3035, 3038, 3033}) {
        ControlDescriptor bar = Control(0, id);
        ScrollReversedEvent e{&bar, 0};
        EXPECT_EQ(CmmRulesEvent(ctx_, kEventScrollReversed, &e, nullptr), 1);
        EXPECT_EQ(e.answer, id == 3033 ? 0 : 1) << id;
    }
    // Event 36 with no user quality entry in use changes nothing and answers.
    Set(sid::rdmColorMatchingMode, 230);
    EXPECT_EQ(CmmRulesEvent(ctx_, kEventColorMatchingChanged, nullptr, nullptr), 1);
    EXPECT_EQ(Get(sid::rdmColorMatchingMode), 230);
    EXPECT_EQ(CmmRulesEvent(ctx_, 57, nullptr, nullptr), 0);
}

TEST_F(CmmModuleTest, Event36TakesTheUserQualityValueForASelectionBeyondTheList) {
    // A user quality entry in use (entry 0): its companion of the same name
    // with the extension "rsq" in the data directory selects built-in mode 5
    // in its language section; the entry's own file, mode 7, is not read.
    const WCHAR* quality = u"C:\\_vdlx\\quality\\q0.rst";
    persisttest::MakeFoldersFor(quality);
    PutKey(GetPrinterSection(ctx_), u"QualityList0", quality);
    SettingDescriptor* mode = FindContextSetting(ctx_, sid::rdmColorMatchingMode);
    ASSERT_NE(mode->flags & kFlagQualityGroup, 0u) << "rdmColorMatchingMode is kept in quality files";
    Set(sid::rdmColorMatchingMode, 7);
    ASSERT_EQ(SaveQualityByIndex(ctx_, 0), 1);
    WCHAR rsr[MAX_PATH + 1] = {}, companion[MAX_PATH + 1] = {};
    ASSERT_TRUE(BuildRsrPath(rsr, quality, MAX_PATH, ctx_));
    ASSERT_TRUE(ReplaceExtension(companion, rsr, u"rsq", MAX_PATH));
    persisttest::MakeFoldersFor(companion);
    PutKey(Lang(), GetSettingKeyName(ctx_->settingTable, sid::rdmColorMatchingMode), u"5", companion);
    Set(sid::rdmUseUserMacro, 1);
    Set(sid::rdmUserPrintMacro, 135);
    ASSERT_EQ(GetUserMacroIndex(ctx_), 0);
    Entries(2);
    struct Case {
        int64_t value, after;
    } const cases[] = {{230, 5}, {202, 5}, {201, 201}, {199, 199}};
    for (const Case& c : cases) {
        Set(sid::rdmColorMatchingMode, c.value);
        Set(sid::dmCopies, 3);  // a setting the quality entry does not touch
        EXPECT_EQ(CmmRulesEvent(ctx_, kEventColorMatchingChanged, nullptr, nullptr), 1);
        EXPECT_EQ(Get(sid::rdmColorMatchingMode), c.after) << c.value;
        EXPECT_EQ(Get(sid::dmCopies), 3);
    }
}

TEST_F(CmmModuleTest, TheRowIsInTheCoreTable) {
    int32_t count = 0;
    const FeatureModuleEntry* rows = CoreFeatureModuleTable(&count);
    EXPECT_EQ(rows[2].actionProc, &CmmRulesAction);
    EXPECT_EQ(rows[2].eventProc, &CmmRulesEvent);
    Entries(2);
    Controls(u"ViaDispatch", u"C:\\d.icm");
    EXPECT_EQ(DispatchModuleAction(ctx_, 111), 1);
    EXPECT_EQ(Name(2), u"ViaDispatch");
}

}  // namespace
