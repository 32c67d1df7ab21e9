// The option-command variable table, its condition lists and the allowed
// values of a setting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/context/paths.h"
#include "common/persist/user_lists.h"
#include "common/rulemods/chapter_module.h"
#include "common/settings/pjl_table.h"
#include "common/settings/setting_helpers.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

using namespace core;
using namespace core::sid;

namespace {

// One row of the expected variable table. In the expected rows, FORCEFEED has setting 0 and a
// value list with no entries, unlike the -1 rows, which have no list at all.
struct ExpectedVariable {
    const char* name;
    uint16_t setting;
    uint64_t kinds;
    uint64_t type;
    uint64_t flags;
    int values;  // -1: no value list
};

// The variables in table order, written out from the variable listing.
const ExpectedVariable kExpected[] = {
    {"OUTBIN", 53, 3, 1, 1, 1},
    {"TRAY", 13, 3, 1, 1, 5},
    {"STAPLE", 121, 3, 1, 1, 6},
    {"PUNCH", 120, 3, 1, 0x10201, 13},
    {"MEMORYSIZE", 10012, 4, 1, 2, -1},
    {"USERCODE", 10003, 4, 16, 2, -1},
    {"TRAYPAPER1", 10175, 4, 1, 1, 16},
    {"TRAYPAPER2", 10176, 4, 1, 1, 16},
    {"TRAYPAPER3", 10177, 4, 1, 1, 16},
    {"MANUALPAPER", 10202, 4, 1, 1, 25},
    {"TRAYPAPERORIENT1", 10143, 4, 1, 1, 2},
    {"TRAYPAPERORIENT2", 10144, 4, 1, 1, 2},
    {"TRAYPAPERORIENT3", 10145, 4, 1, 1, 2},
    {"LCTPAPERORIENT1", 10168, 4, 1, 1, 2},
    {"LCTPAPERORIENT2", 10169, 4, 1, 1, 2},
    {"MANUALPAPERORIENT", 10170, 4, 1, 1, 2},
    {"TRAYPAPERMEDIA1", 10207, 4, 1, 1, 22},
    {"TRAYPAPERMEDIA2", 10208, 4, 1, 1, 13},
    {"TRAYPAPERMEDIA3", 10209, 4, 1, 1, 13},
    {"LCTPAPERMEDIA1", 10232, 4, 1, 1, 25},
    {"LCTPAPERMEDIA2", 10233, 4, 1, 1, 25},
    {"MANUALPAPERMEDIA", 10234, 4, 1, 1, 25},
    {"APLPAGESIZE", 8, 1, 1, 1, 24},
    {"APLPAGELAYOUT", 7, 1, 1, 1, 2},
    {"PAPER", 46, 3, 1, 1, 35},
    {"COPIES", 12, 1, 8, 2, -1},
    {"SCALETYPE", 87, 1, 1, 1, 3},
    {"PAPERSCALEH", 90, 1, 8, 2, -1},
    {"PAPERSCALEW", 89, 1, 8, 2, -1},
    {"MARGINODD", 98, 1, 8, 2, -1},
    {"MARGINEVEN", 99, 1, 8, 2, -1},
    {"NUP", 92, 1, 1, 1, 16},
    {"NUPENCLOSURE", 93, 1, 1, 1, 2},
    {"MEDIATYPE", 54, 1, 1, 1, 25},
    {"DSTRESOLUTIONH", 39, 1, 1, 1, 2},
    {"DSTRESOLUTIONW", 38, 1, 1, 1, 2},
    {"SRCRESOLUTIONH", 17, 1, 1, 1, 2},
    {"SRCRESOLUTIONW", 14, 1, 1, 1, 2},
    {"COLORSELECT", 15, 1, 1, 1, 2},
    {"SIMPLEXBINDING", 95, 1, 1, 1, 4},
    {"FORCEFEED", 0, 1, 1, 0x10100, 0},
};

TEST(PjlTable, VariablesInOrder) {
    // The table must match kExpected row for row. Every variable also has variant 0 and an empty
    // own condition.
    const PjlVariableTable t = GetPjlVariableTable();
    ASSERT_EQ(t.count, 41);
    for (int i = 0; i < t.count; ++i) {
        const PjlVariable& v = t.entries[i];
        const ExpectedVariable& e = kExpected[i];
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(v.name, e.name);
        EXPECT_EQ(v.settingId, e.setting);
        EXPECT_EQ(v.kinds, e.kinds);
        EXPECT_EQ(v.valueType, e.type);
        EXPECT_EQ(v.flags, e.flags);
        EXPECT_EQ(v.variant, 0u);
        EXPECT_EQ(v.ownCondition.count, 0);
        if (e.values < 0) EXPECT_EQ(v.values, nullptr);
        else {
            ASSERT_NE(v.values, nullptr);
            EXPECT_EQ(v.values->count, e.values);
        }
    }
}

// Renders each value as text=value. A /flags suffix is added only when flags are nonzero, as in
// OFF=0/1, and every entry ends with a space. The variable must have a value list.
std::string Texts(const PjlVariable* v) {
    std::string s;
    for (int i = 0; i < v->values->count; ++i) {
        const PjlValueEntry& e = v->values->entries[i];
        s += std::string(e.text) + "=" + std::to_string(e.value) + (e.flags ? std::string("/").append(std::to_string(e.flags)) : "") + " ";
    }
    return s;
}

// The second argument is tested against each variable's kinds bits. TRAY (kinds 3) is found with
// 1, and OUTBIN (kinds 3) with 2.
TEST(PjlTable, ValueListsAsListed) {
    EXPECT_EQ(Texts(FindPjlVariable("TRAY", 1)), "ALL=7 TRAY1=1 TRAY2=3 TRAY3=2 MANUAL=4 ");
    EXPECT_EQ(Texts(FindPjlVariable("MANUALPAPER", 4)),
              "NONE=0 A3=8 A4=9 A5=11 A6=70 JISB4=12 JISB5=13 JISB6=88 LETTER=1 LEGAL=5 HALFLETTER=6 LEDGER=3 "
              "A3WIDE=512 EXECUTIVE=7 FGL=514 FOLIO=513 FOOLSCAP=14 COM10=20 MONARCH=37 DL=27 C6=31 C5=28 K8=517 "
              "K16=93 CUSTOM=256 ");
    EXPECT_EQ(Texts(FindPjlVariable("TRAYPAPER2", 4)),
              "NONE=0 A3=8 A4=9 A5=11 JISB4=12 JISB5=13 LETTER=1 LEGAL=5 LEDGER=3 EXECUTIVE=7 FGL=514 FOLIO=513 "
              "FOOLSCAP=14 K8=517 K16=93 CUSTOM=256 ");
    EXPECT_EQ(Texts(FindPjlVariable("PAPER", 1)),
              "SAME=1024 A3=8 A4=9 A5=11 A6=70 JISB4=12 JISB5=13 JISB6=88 LETTER=1 LEGAL=5 HALFLETTER=6 LEDGER=3 "
              "A3WIDE=512 EXECUTIVE=7 FGL=514 FOLIO=513 FOOLSCAP=14 COM10=20 MONARCH=37 DL=27 C6=31 C5=28 K8=517 "
              "K16=93 CUSTOM=448 CUSTOM=384/16 CUSTOM=385/16 CUSTOM=386/16 CUSTOM=387/16 CUSTOM=388/16 "
              "CUSTOM=389/16 CUSTOM=390/16 CUSTOM=391/16 CUSTOM=392/16 CUSTOM=393/16 ");
    EXPECT_EQ(Texts(FindPjlVariable("MEDIATYPE", 1)),
              "PLAINORRECYCLED=300 AUTO=301 PLAIN=1 RECYCLED=260 SPECIAL=258 SPECIAL2=291 SPECIAL3=298 SPECIAL4=304 "
              "SPECIAL5=305 SPECIAL6=306 COLOR=264 LETTERHEAD=265 TRANSPARENCY=2 LABELS=262 THIN=271 MIDDLETHICK=299 "
              "THICK=257 THICK2=293 THICK3=297 GLOSSY=3 ENVELOPE=276 COATED=302 PREPRINTED=266 BOND=268 "
              "CARDSTOCK=269 ");
    EXPECT_EQ(Texts(FindPjlVariable("TRAYPAPERMEDIA1", 4)),
              "PLAINORRECYCLED=300 PLAIN=1 RECYCLED=260 SPECIAL=258 SPECIAL2=291 SPECIAL3=298 SPECIAL4=304 "
              "SPECIAL5=305 SPECIAL6=306 COLOR=264 LETTERHEAD=265 LABELS=262 MIDDLETHICK=299 THICK=257 THICK2=293 "
              "THICK3=297 GLOSSY=3 ENVELOPE=276 COATED=302 PREPRINTED=266 BOND=268 CARDSTOCK=269 ");
    EXPECT_EQ(Texts(FindPjlVariable("TRAYPAPERMEDIA3", 4)),
              "PLAINORRECYCLED=300 AUTO=301 PLAIN=1 RECYCLED=260 SPECIAL=258 SPECIAL2=291 SPECIAL3=298 COLOR=264 "
              "LETTERHEAD=265 MIDDLETHICK=299 PREPRINTED=266 BOND=268 CARDSTOCK=269 ");
    EXPECT_EQ(Texts(FindPjlVariable("STAPLE", 1)), "TOP2=65 LEFT2=67 RIGHT2=66 LEFTTOP=50 RIGHTTOP=49 OFF=0/1 ");
    // The 272-flagged TOP, RIGHT and LEFT groups come into play only with certain finishers
    // installed; StapleAndPunchValues shows which.
    EXPECT_EQ(Texts(FindPjlVariable("PUNCH", 1)),
              "TOP=1 RIGHT=2 LEFT=3 TOP=17/272 RIGHT=18/272 LEFT=19/272 TOP=33/272 RIGHT=34/272 LEFT=35/272 "
              "TOP=49/272 RIGHT=50/272 LEFT=51/272 OFF=0/1 ");
    EXPECT_EQ(Texts(FindPjlVariable("NUP", 1)),
              "2IN1P1=1 2IN1P2=2 2IN1P1=3/16 4IN1P1=33 4IN1P2=37 4IN1P3=34 4IN1P4=38 9IN1P1=65 9IN1P2=69 9IN1P3=66 "
              "9IN1P4=70 16IN1P1=97 16IN1P2=101 16IN1P3=98 16IN1P4=102 OFF=0/1 ");
    EXPECT_EQ(Texts(FindPjlVariable("SCALETYPE", 1)), "PAPERDEFSCALE=2 PAPERSCALE=1 OFF=0/1 ");
    EXPECT_EQ(Texts(FindPjlVariable("NUPENCLOSURE", 1)), "CHAINSTITCH=1 OFF=0 ");
    EXPECT_EQ(Texts(FindPjlVariable("SIMPLEXBINDING", 1)), "LEFT=3 RIGHT=2 TOP=1 BOTTOM=4 ");
    EXPECT_EQ(Texts(FindPjlVariable("DSTRESOLUTIONW", 1)), "600=600 1200=1200 ");
    EXPECT_EQ(Texts(FindPjlVariable("APLPAGELAYOUT", 1)), "PORTRAIT=1 LANDSCAPE=2 ");
    EXPECT_EQ(Texts(FindPjlVariable("LCTPAPERORIENT2", 4)), "PORTRAIT=0 LANDSCAPE=1 ");
    EXPECT_EQ(Texts(FindPjlVariable("COLORSELECT", 1)), "MONO=1 COLOR=2 ");
    EXPECT_EQ(Texts(FindPjlVariable("OUTBIN", 2)), "UPPER=2 ");
}

TEST(PjlTable, LookUps) {
    // TRAY's kinds of 3 share no bit with 4, so it is not found. The same holds for MEMORYSIZE
    // (kinds 4) asked with 3.
    EXPECT_EQ(FindPjlVariable("TRAY", 4), nullptr);
    // Variable names are matched case-sensitively.
    EXPECT_EQ(FindPjlVariable("tray", 1), nullptr);
    EXPECT_EQ(FindPjlVariable(nullptr, 7), nullptr);
    EXPECT_EQ(FindPjlVariable("", 7), nullptr);
    EXPECT_STREQ(FindPjlVariable("MEMORYSIZE", 4)->name, "MEMORYSIZE");
    EXPECT_EQ(FindPjlVariable("MEMORYSIZE", 3), nullptr);
    EXPECT_STREQ(FindPjlVariableBySetting(46, 1)->name, "PAPER");
    // Lookup by setting does find FORCEFEED for setting 0. The value calls below still refuse
    // setting 0.
    EXPECT_STREQ(FindPjlVariableBySetting(0, 1)->name, "FORCEFEED");
    EXPECT_EQ(FindPjlVariableById(nullptr, 0, 1), nullptr);
    EXPECT_EQ(FindPjlVariableById(nullptr, rdmSortType, 7), nullptr);
    EXPECT_EQ(FindPjlVariableById(nullptr, 10175, 1), nullptr);
    // TRAYPAPER1 has kinds 4, so the kind argument decides whether it is found.
    EXPECT_STREQ(FindPjlVariableById(nullptr, 10175, 4)->name, "TRAYPAPER1");
    int rows = 0;
    const LockedValueRow* locks = GetLockedValueTable(&rows);
    ASSERT_EQ(rows, 8);
    // Row 0 ties setting 13 to lock bit 10419 and locked value 1234. Row 3 has setting 0.
    EXPECT_EQ(locks[0].setting, 13);
    EXPECT_EQ(locks[0].lockBit, 10419);
    EXPECT_EQ(locks[0].lockedValue, 1234);
    EXPECT_EQ(locks[3].setting, 0);
    EXPECT_EQ(locks[6].setting, 10442);
    EXPECT_EQ(locks[7].lockBit, 10426);
    EXPECT_EQ(locks[7].lockedValue, 1241);
    // Ids 10014 to 10045 map down by 9770, for example 10020 - 9770 = 250. 10353 maps to 510,
    // while 10013 and 10354 lie outside every mapped range.
    EXPECT_EQ(MapToSupportSetting(10020), 250);
    EXPECT_EQ(MapToSupportSetting(10014), 244);
    EXPECT_EQ(MapToSupportSetting(10045), 275);
    EXPECT_EQ(MapToSupportSetting(10353), 510);
    EXPECT_EQ(MapToSupportSetting(10354), 0);
    EXPECT_EQ(MapToSupportSetting(10013), 0);
}

class PjlContext : public coretest::SettingsContextTest {
protected:
    // Uses the two-call protocol. The first call passes capacity 0 and no buffer: it returns 1
    // with the count, or 0 with count 0 when nothing is allowed. The second call, with exactly
    // that capacity, returns 0 and reports the same count. The -5 and -1 fills expose anything
    // left unwritten.
    std::vector<int32_t> Values(uint16_t setting, int skipOff = 0) {
        int count = -5;
        int r = GetPjlVariableValuesEx(ctx_, setting, 0, nullptr, &count, skipOff);
        if (r == 0) {
            EXPECT_EQ(count, 0);
            return {};
        }
        EXPECT_EQ(r, 1);
        std::vector<int32_t> v(size_t(count), -1);
        int again = 0;
        EXPECT_EQ(GetPjlVariableValuesEx(ctx_, setting, count, v.data(), &again, skipOff), 0);
        EXPECT_EQ(again, count);
        return v;
    }
};

TEST_F(PjlContext, ConditionTruthTable) {
    // A = rdmNUPType 1, B = rdmNUPLine 1.
    struct Case {
        // A cell is flag, setting, value. A cell's flag joins it to the next cell. Alternative
        // means either may hold. And, or a block end, requires both: a block end closes the
        // current group of alternatives, and each group must hold.
        uint32_t flagA;
        bool a, b, holds;
    } cases[] = {
        {kCondAlternative, false, false, false}, {kCondAlternative, true, false, true},
        {kCondAlternative, false, true, true},   {kCondAlternative, true, true, true},
        {kCondAnd, false, false, false},         {kCondAnd, true, false, false},
        {kCondAnd, false, true, false},          {kCondAnd, true, true, true},
        {kCondBlockEnd, false, false, false},    {kCondBlockEnd, true, false, false},
        {kCondBlockEnd, false, true, false},     {kCondBlockEnd, true, true, true},
    };
    for (const Case& c : cases) {
        SetSettingValue(ctx_, rdmNUPType, c.a ? 1 : 0);
        SetSettingValue(ctx_, rdmNUPLine, c.b ? 1 : 0);
        const PjlConditionCell cells[] = {{c.flagA, rdmNUPType, 1}, {kCondAlternative, rdmNUPLine, 1}};
        EXPECT_EQ(IsConditionListTrue(ctx_, {cells, 2}), c.holds ? 1 : 0) << c.flagA << c.a << c.b;
    }
    // An empty list holds.
    EXPECT_EQ(IsConditionListTrue(ctx_, {nullptr, 0}), 1);
    // Two blocks of alternatives: (A or B) and (C).
    SetSettingValue(ctx_, rdmNUPType, 0);
    // A is false and B is true, so the first block holds. The result then rests on C, rdmScaleType
    // == 2, alone.
    SetSettingValue(ctx_, rdmNUPLine, 1);
    SetSettingValue(ctx_, rdmScaleType, 2);
    const PjlConditionCell two[] = {
        {kCondAlternative, rdmNUPType, 1}, {kCondBlockEnd, rdmNUPLine, 1}, {kCondAlternative, rdmScaleType, 2}};
    EXPECT_EQ(IsConditionListTrue(ctx_, {two, 3}), 1);
    SetSettingValue(ctx_, rdmScaleType, 1);
    EXPECT_EQ(IsConditionListTrue(ctx_, {two, 3}), 0);
}

// The bank cell names rdmSourceOptionTypeBank, but the support check reads rdmInOptionSupportBank.
// That is why the two calls disagree.
TEST_F(PjlContext, SupportConditionReadsTheModelSupport) {
    const PjlConditionCell bank[] = {{kCondAlternative, rdmSourceOptionTypeBank, 1}};
    SetSettingValue(ctx_, rdmSourceOptionTypeBank, 0);
    SetSettingValue(ctx_, rdmInOptionSupportBank, 1);
    EXPECT_EQ(IsConditionListTrue(ctx_, {bank, 1}), 0);
    EXPECT_EQ(IsSupportConditionTrue(ctx_, {bank, 1}), 1);
    SetSettingValue(ctx_, rdmInOptionSupportBank, 0);
    EXPECT_EQ(IsSupportConditionTrue(ctx_, {bank, 1}), 0);
    // A cell outside the installed-option ranges is passed over.
    const PjlConditionCell other[] = {{kCondAlternative, rdmNUPType, 77}};
    // 77 is not a value rdmNUPType must take here; the cell simply lies outside the option ranges,
    // so it is not tested.
    EXPECT_EQ(IsSupportConditionTrue(ctx_, {other, 1}), 1);
}

TEST_F(PjlContext, TrayLockedValue) {
    SetSettingValue(ctx_, rdmSourceOptionTypeBank, 0);
    // With no bank, the tray values are ALL, TRAY1 and MANUAL. Bank 1 adds 3 and 2, TRAY2 and
    // TRAY3.
    EXPECT_EQ(Values(dmDefaultSource), (std::vector<int32_t>{7, 1, 4}));
    SetSettingValue(ctx_, rdmSourceOptionTypeBank, 1);
    EXPECT_EQ(Values(dmDefaultSource), (std::vector<int32_t>{7, 1, 3, 2, 4}));
    SetSettingValue(ctx_, rdmSourceOptionTypeBank, 0);
    SetSettingValue(ctx_, rdmLock000InfoBitTray, 1);
    SetSettingValue(ctx_, wdmLock001Info, 3);
    // With the tray lock bit set, wdmLock001Info = 3 narrows the list to that single value.
    EXPECT_EQ(Values(dmDefaultSource), (std::vector<int32_t>{3})) << "whatever the bank condition says";
    SetSettingValue(ctx_, wdmLock001Info, 9);
    // With 9, which is not one of TRAY's values, the full unlocked list comes back.
    EXPECT_EQ(Values(dmDefaultSource), (std::vector<int32_t>{7, 1, 4}));
}

TEST_F(PjlContext, NupKindLock) {
    // The default list follows the table order, OFF (0) included.
    EXPECT_EQ(Values(rdmNUPType), (std::vector<int32_t>{1, 2, 3, 33, 37, 34, 38, 65, 69, 66, 70, 97, 101, 98, 102, 0}));
    SetSettingValue(ctx_, rdmLock000InfoBitNupKind, 1);
    SetSettingValue(ctx_, wdmLock003Info, 2);
    // Lock value 2 leaves only the 4IN1 group.
    EXPECT_EQ(Values(rdmNUPType), (std::vector<int32_t>{33, 37, 34, 38}));
    SetSettingValue(ctx_, rdmLock000InfoBitNupKindAll, 1);
    // The all-kinds lock bit brings back every layout but leaves OFF out.
    EXPECT_EQ(Values(rdmNUPType), (std::vector<int32_t>{1, 2, 3, 33, 37, 34, 38, 65, 69, 66, 70, 97, 101, 98, 102}));
}

TEST_F(PjlContext, StapleAndPunchValues) {
    EXPECT_EQ(Values(rdmStapleType), (std::vector<int32_t>{0})) << "no finisher: only off";
    // With skipOff, the OFF value is dropped. When it was the only value, the call reports none.
    EXPECT_EQ(Values(rdmStapleType, 1), (std::vector<int32_t>{}));
    SetSettingValue(ctx_, rdmOutputOption2TypeFIN4EU, 1);
    EXPECT_EQ(Values(rdmStapleType), (std::vector<int32_t>{65, 67, 66, 50, 49, 0}));
    EXPECT_EQ(Values(rdmStapleType, 1), (std::vector<int32_t>{65, 67, 66, 50, 49}));
    EXPECT_EQ(Values(rdmPunchType), (std::vector<int32_t>{1, 2, 3, 0}));
    SetSettingValue(ctx_, rdmOutputOption2TypeFIN4EU, 0);
    SetSettingValue(ctx_, rdmOutputOption2TypeFIN4NA2, 1);
    // This finisher adds the 17 to 19 group to the base punch values.
    EXPECT_EQ(Values(rdmPunchType), (std::vector<int32_t>{1, 2, 3, 17, 18, 19, 0}));
    SetSettingValue(ctx_, rdmOutputOption2TypeFIN4NA2, 0);
    SetSettingValue(ctx_, rdmOutputOption2TypeFIN4NE, 1);
    // Here the 33 to 35 group replaces the base values.
    EXPECT_EQ(Values(rdmPunchType), (std::vector<int32_t>{33, 34, 35, 0}));
}

TEST_F(PjlContext, CountProtocol) {
    int count = -1;
    EXPECT_EQ(GetPjlVariableValues(ctx_, dmOrientation, 0, nullptr, &count), 1);
    EXPECT_EQ(count, 2);
    int32_t two[2] = {-1, -1};
    count = -1;
    // A capacity below the count still returns 1 and sets the count, but copies nothing.
    EXPECT_EQ(GetPjlVariableValues(ctx_, dmOrientation, 1, two, &count), 1) << "capacity below the count";
    EXPECT_EQ(count, 2);
    EXPECT_EQ(two[0], -1) << "nothing copied";
    // With enough room the call returns 0, and the count pointer may be null.
    EXPECT_EQ(GetPjlVariableValues(ctx_, dmOrientation, 2, two, nullptr), 0);
    EXPECT_EQ(two[0], 1);
    EXPECT_EQ(two[1], 2);
    count = 9;
    EXPECT_EQ(GetPjlVariableValues(ctx_, rdmSortType, 5, two, &count), 0) << "no variable for the sort type";
    EXPECT_EQ(count, 0);
    count = 9;
    EXPECT_EQ(GetPjlVariableValues(ctx_, 0, 5, two, &count), 0) << "setting 0 is never the forced feed";
    EXPECT_EQ(count, 0);
    // A null context gives 0.
    EXPECT_EQ(GetPjlVariableValues(nullptr, dmOrientation, 0, nullptr, &count), 0);
}

TEST_F(PjlContext, OptionNames) {
    int needed = -1;
    EXPECT_EQ(GetPjlVariableOptionNames(ctx_, dmDefaultSource, 0, nullptr, &needed), 1);
    // Each name is NUL-terminated, and the list ends with one more NUL, so 3+1 + 5+1 + 6+1 + 1 =
    // 18 bytes are needed.
    const char expected[] = "ALL\0TRAY1\0MANUAL\0";
    ASSERT_EQ(needed, int(sizeof expected));
    std::vector<char> buffer(size_t(needed), 'x');
    // One byte short: the call returns 1 and leaves the buffer untouched.
    EXPECT_EQ(GetPjlVariableOptionNames(ctx_, dmDefaultSource, needed - 1, buffer.data(), &needed), 1);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(GetPjlVariableOptionNames(ctx_, dmDefaultSource, needed, buffer.data(), &needed), 0);
    EXPECT_EQ(std::memcmp(buffer.data(), expected, sizeof expected), 0);
    // Printer values have no option names; a printer-option variable has.
    EXPECT_EQ(GetPjlVariableOptionNames(ctx_, 10175, 100, buffer.data(), &needed), 0);
    // No names are written, and the reported size is 0.
    EXPECT_EQ(needed, 0);
}

TEST_F(PjlContext, ValueEntryByText) {
    // Several TOP entries exist, and which one is returned depends on the installed finisher. With
    // none installed, or EU or NA2, the first TOP (1) is returned.
    const PjlVariable* punch = FindPjlVariable("PUNCH", 1);
    struct {
        uint16_t installed;
        int32_t expected;
    } cases[] = {{rdmOutputOption2TypeFIN4EU, 1}, {rdmOutputOption2TypeFIN4NA2, 1}, {rdmOutputOption2TypeFIN4NE, 33},
                 {rdmOutputOption2TypeFIN4NoPunch, 49}, {0, 1}};
    for (auto& c : cases) {
        for (uint16_t id : {rdmOutputOption2TypeFIN4EU, rdmOutputOption2TypeFIN4NA2, rdmOutputOption2TypeFIN4NE,
                            rdmOutputOption2TypeFIN4NoPunch})
            SetSettingValue(ctx_, id, id == c.installed ? 1 : 0);
        const PjlValueEntry* e = FindPjlValueEntry(ctx_, punch, "TOP");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->value, c.expected) << c.installed;
    }
    EXPECT_EQ(FindPjlValueEntry(ctx_, punch, "top"), nullptr);
    EXPECT_EQ(FindPjlValueEntry(ctx_, punch, nullptr), nullptr);
    // COPIES has no value list, so there is nothing to match against.
    EXPECT_EQ(FindPjlValueEntry(ctx_, FindPjlVariable("COPIES", 1), "1"), nullptr);
}

// ---- setting helpers ---------------------------------------------------------------------------

TEST_F(PjlContext, SortTypeHasNoVariable) {
    // The sort type has no option-command variable, so no value is allowed
    // and collation is not offered.
    EXPECT_EQ(HasSortTypeValues(ctx_), 0);
    // A null context gives 0.
    EXPECT_EQ(HasSortTypeValues(nullptr), 0);
}

TEST_F(PjlContext, PrintNotificationWithoutLibrary) {
    for (uint16_t id : {rdmSupportFunc2SelectJobComplete, rdmSupportFunc2SelectJobErr, rdmFunc2SelectJobComplete,
                        rdmFunc2SelectJobErr})
        SetSettingValue(ctx_, id, 1);
    // No notification library is installed here. Both support settings are cleared, and both
    // selections keep their 1.
    QueryPrintNotification(ctx_, 0);
    EXPECT_EQ(GetSettingValue(ctx_, rdmSupportFunc2SelectJobComplete), 0u);
    EXPECT_EQ(GetSettingValue(ctx_, rdmSupportFunc2SelectJobErr), 0u);
    EXPECT_EQ(GetSettingValue(ctx_, rdmFunc2SelectJobComplete), 1u);
    EXPECT_EQ(GetSettingValue(ctx_, rdmFunc2SelectJobErr), 1u);
}

TEST_F(PjlContext, ChapterLimitsFromTheDataIni) {
    SetSettingValue(ctx_, wdmChapterMax, 99);
    SetSettingValue(ctx_, wdmChapterTrayMax, 99);
    // Preset to 99 so that the reset to 0 is visible when the file has no keys.
    LoadChapterLimits(ctx_);
    EXPECT_EQ(GetSettingValue(ctx_, wdmChapterMax), 0u) << "no keys: 0";
    EXPECT_EQ(GetSettingValue(ctx_, wdmChapterTrayMax), 0u);
    const std::u16string file = GetDataIniPath(ctx_);
    const std::u16string section = GetPrinterSection(ctx_);
    ASSERT_FALSE(file.empty());
    // Writes the printer's section with CRLF lines. The keys are read on the next load.
    WriteHostFile(Host(file), std::string("[").append(section.begin(), section.end()) +
                                  "]\r\nChapterMax=7\r\nChapterTrayMax=3\r\n");
    LoadChapterLimits(ctx_);
    EXPECT_EQ(GetSettingValue(ctx_, wdmChapterMax), 7u);
    EXPECT_EQ(GetSettingValue(ctx_, wdmChapterTrayMax), 3u);
}

// Puts a test library at the host path of System32. Its answers come from the VX_SORREL_*
// variables, and it records the printer it was asked about in VX_SORREL_PRINTER.
class PrintNotification : public PjlContext {
protected:
    // Unsets every variable so that no answer or recorded printer leaks into later tests.
    void TearDown() override {
        for (const char* n : {"VX_SORREL_CAPS", "VX_SORREL_VALUE", "VX_SORREL_CAPS_RESULT", "VX_SORREL_VALUE_RESULT",
                              "VX_SORREL_PRINTER"})
            unsetenv(n);
        PjlContext::TearDown();
    }
    void Install(const char* fixture) {
        // Overwrites any library left by an earlier test.
        std::filesystem::copy_file(testsupport::BinDir() + "/" + fixture, Host(u"C:\\Windows\\System32\\Sorrel.dll"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void Preset(uint32_t v) {
        for (uint16_t id : {rdmSupportFunc2SelectJobComplete, rdmSupportFunc2SelectJobErr, rdmFunc2SelectJobComplete,
                            rdmFunc2SelectJobErr})
            SetSettingValue(ctx_, id, v);
    }
    // 562, 563, 530 and 531 as four digits.
    std::string Read() {
        // The digits come in order: the two support settings (job complete, job error), then the
        // two selections.
        std::string s;
        for (uint16_t id : {rdmSupportFunc2SelectJobComplete, rdmSupportFunc2SelectJobErr, rdmFunc2SelectJobComplete,
                            rdmFunc2SelectJobErr})
            s += char('0' + int(GetSettingValue(ctx_, id)));
        return s;
    }
};

TEST_F(PrintNotification, LibraryAnswers) {
    Install("Sorrel.dll");
    struct {
        const char* caps;
        const char* capsResult;
        const char* value;
        const char* valueResult;
        uint32_t flags;
        uint32_t preset;
        const char* expected;
    } cases[] = {
        {"1", "0", "2", "0", 0, 0, "1001"},
        {"2", "0", "1", "0", 0, 1, "0110"},
        {"3", "0", "0", "0", 1, 0, "1100"},   // flag bit 0: the selections stay
        {"3", "7", "0", "0", 0, 1, "0011"},   // failing capability call: both cleared
        {"3", "0", "0", "5", 0, 0, "1100"},   // failing value call: the selections stay
        {"0xFC", "0", "0xFC", "0", 0, 1, "0000"},  // only bits 0 and 1 count
    };
    // Bit 0 of the capability answer sets job-complete support and bit 1 sets job-error support;
    // the value answer fills the selections the same way. For example, caps 1 and value 2 give
    // "10" and "01", so "1001". A failing call or flag bit 0 changes how these are kept.
    for (auto& c : cases) {
        setenv("VX_SORREL_CAPS", c.caps, 1);
        setenv("VX_SORREL_CAPS_RESULT", c.capsResult, 1);
        setenv("VX_SORREL_VALUE", c.value, 1);
        setenv("VX_SORREL_VALUE_RESULT", c.valueResult, 1);
        Preset(c.preset);
        QueryPrintNotification(ctx_, c.flags);
        EXPECT_EQ(Read(), c.expected) << c.caps << " " << c.capsResult << " " << c.value << " " << c.valueResult;
    }
    // The library was asked about printer P1.
    ASSERT_NE(std::getenv("VX_SORREL_PRINTER"), nullptr);
    EXPECT_STREQ(std::getenv("VX_SORREL_PRINTER"), "P1");
}

TEST_F(PrintNotification, MissingValueExportClearsTheCapabilities) {
    Install("SorrelNoValue.dll");
    Preset(1);
    QueryPrintNotification(ctx_, 0);
    // Without the value export, both support settings are cleared, and the preset selections of 1
    // stay.
    EXPECT_EQ(Read(), "0011");
    EXPECT_EQ(std::getenv("VX_SORREL_PRINTER"), nullptr) << "never asked";
}

TEST_F(PjlContext, QueriedValueAndSymbols) {
    FeatureNode numeric{};
    numeric.type = kTypeNumeric;
    OptionEntry second{};
    OptionEntry first{};
    first.next = &second;
    // A numeric feature has no option list to step through.
    EXPECT_EQ(NextOptionNode(&numeric, &first), nullptr);
    FeatureNode list{};
    list.type = kTypePickSlot;  // low byte 1: a list kind
    // List kinds step to the next option entry.
    EXPECT_EQ(NextOptionNode(&list, &first), &second);
    list.type = kTypePickMany;
    EXPECT_EQ(NextOptionNode(&list, &first), &second);
    // A null current entry gives null.
    EXPECT_EQ(NextOptionNode(&list, nullptr), nullptr);
}

}  // namespace
