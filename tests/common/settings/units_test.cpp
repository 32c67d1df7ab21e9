// Units, derived values and state predicates: length conversions between the
// display units and 1200-dpi dots, custom-size limits, the change word,
// language lookups, character sets, name filters and lock predicates.
#include <gtest/gtest.h>

#include <string>

#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

namespace {

using namespace core;
using Text = std::u16string;

// Bit 0 of kind selects tenths of a millimetre and bit 1 hundredths of an inch. The dot count is
// floored and then lowered to an even number. For example, 5 tenths at 1200 dpi is 0.5 × 1200 /
// 25.4 = 23.6 dots, floored to 23 and lowered to 22. Kinds with neither bit, and a zero length,
// give 0.
TEST(Units, LengthToDotsKeepsTheLargestEvenCountNotLonger) {
    struct Case {
        int kind;
        uint32_t length, resolution, dots;
    } const cases[] = {
        {1, 2100, 1200, 9920},  // 210.0 mm: 9921 lowered to the even 9920
        {1, 2100, 600, 4960},
        {2, 850, 600, 5100},    // 8.50 inch at 600 dpi
        {2, 850, 1200, 10200},
        {1, 1, 1200, 4},        // 4.72 -> 4
        {1, 3, 1200, 14},       // 14.17 -> 14
        {1, 5, 1200, 22},       // 23.6 -> 23, odd -> 22
        {2, 1, 1200, 12},
        {3, 2100, 1200, 9920},  // bit 0 is tested first
        {4, 2100, 1200, 0},     // no unit
        {0, 2100, 1200, 0},
        {1, 0, 1200, 0},
    };
    // Streaming the inputs makes a failing row name its own case.
    for (const Case& c : cases)
        EXPECT_EQ(LengthToDots(c.kind, c.length, c.resolution), c.dots)
            << c.kind << " " << c.length << " " << c.resolution;
}

TEST(Units, DotsToLengthGivesTheSmallestLengthReachingTheDots) {
    struct Case {
        int kind;
        uint32_t dots, resolution, length;
    } const cases[] = {
        {1, 9920, 1200, 2100}, {2, 5100, 600, 850}, {1, 4, 1200, 1}, {1, 5, 1200, 2},
        {2, 13, 1200, 2},      {2, 12, 1200, 1},    {1, 0, 1200, 0}, {0, 9920, 1200, 0},
        {1, 4960, 600, 2100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DotsToLength(c.kind, c.dots, c.resolution), c.length) << c.kind << " " << c.dots;
}

// These helpers keep their intermediate product out of 32 bits and answer a fixed value instead of
// dividing by zero.
TEST(Units, ArithmeticWithoutOverflowOrDivisionByZero) {
    // ScaleValue(v, from, to) gives v × to / from, truncated. For example, 7 × 3 / 2 = 10.5
    // becomes 10. A zero from gives 0.
    EXPECT_EQ(ScaleValue(0xFFFFFFFFu, 0xFFFFFFFFu, 7), 7u);
    EXPECT_EQ(ScaleValue(7, 2, 3), 10u);
    EXPECT_EQ(ScaleValue(4000000000u, 1200, 600), 2000000000u);
    EXPECT_EQ(ScaleValue(10, 0, 5), 0u);
    EXPECT_EQ(ScaleValue(10, 5, 0), 0u);
    // ScaleRatio(4960, 100, 9920) is 4960 × 100 / 9920 = 50, keeping the sign. A zero divisor
    // answers -1 rather than 0.
    EXPECT_EQ(ScaleRatio(4960, 100, 9920), 50);
    EXPECT_EQ(ScaleRatio(-4960, 100, 9920), -50);
    EXPECT_EQ(ScaleRatio(5, 100, 0), -1);
    // 1200 dots at 1200 dpi is one inch, which is 254 tenths of a millimetre. A zero resolution
    // answers 0.
    EXPECT_EQ(DotsToTenthMm(1200, 1200), 254);
    EXPECT_EQ(DotsToTenthMm(-1200, 1200), -254);
    EXPECT_EQ(DotsToTenthMm(1200, 0), 0);
    EXPECT_EQ(DotsToTenthMm(2000000000, 1200), 423333333);  // no 32-bit overflow
    EXPECT_EQ(TenthMmToDots(254, 1200), 1200);
    EXPECT_EQ(TenthMmToDots(-2540, 600), -6000);
}

class UnitsTest : public coretest::SettingsContextTest {
protected:
    // ASSERT only works in a void function, and a failure here leaves only this helper, not the
    // calling test. Setting 171 holds 0 for metric and 1 for inch.
    void Metric(bool on) { ASSERT_EQ(SetSettingValue(ctx_, 171, on ? 0 : 1), 1); }
};

// With setting id 0, the length is converted directly and the sign is carried through. The device
// resolution is 1200 dpi, so 9920 dots is 2100 tenths of a millimetre and 10200 dots is 850
// hundredths of an inch.
TEST_F(UnitsTest, DisplayUnitKeepsTheSign) {
    Metric(true);
    EXPECT_EQ(IsMetricUnit(ctx_), 1);
    EXPECT_EQ(GetLengthInUserUnit(ctx_, 0, -9920), -2100);
    EXPECT_EQ(GetLengthInUserUnit(ctx_, 0, 9920), 2100);
    EXPECT_EQ(SetLengthFromUserUnit(ctx_, 0, -2100), -9920);
    Metric(false);
    EXPECT_EQ(IsMetricUnit(ctx_), 0);
    EXPECT_EQ(GetLengthInUserUnit(ctx_, 0, 10200), 850);
    EXPECT_EQ(SetLengthFromUserUnit(ctx_, 0, -850), -10200);
    // With a setting id, the setting is read and written.
    ASSERT_EQ(SetLengthFromUserUnit(ctx_, 937, 850), 10200);
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, 937)), 10200u);
    // The value argument 0 is ignored here; the 10200 dots stored in setting 937 are read and
    // converted instead.
    EXPECT_EQ(GetLengthInUserUnit(ctx_, 937, 0), 850);
}

// The limits in user units are chosen so that converting back stays inside the dot limits. In
// inches at 12 dots each, 4250 / 12 = 354.2 goes up to 355 and 14408 / 12 = 1200.7 goes down to
// 1200. The metric maximum of 3050 converts back to 14409.4 dots, which floors and evens to 14408
// and so stays inside.
TEST_F(UnitsTest, CustomSizeLimitsAreRoundedInward) {
    struct Case {
        bool metric;
        uint16_t id;
        int32_t minimum, maximum;
        int32_t minDots, maxDots;
    } const cases[] = {
        {true, 937, 900, 3050, 4250, 14408},  {false, 937, 355, 1200, 4250, 14408},
        {true, 938, 1480, 6000, 6992, 28346}, {false, 938, 583, 2362, 6992, 28346},
    };
    for (const Case& c : cases) {
        Metric(c.metric);
        // Starting at -1 means an output left unwritten fails the checks.
        int32_t lo = -1, hi = -1;
        ASSERT_EQ(GetCustomSizeLimits(ctx_, c.id, &lo, &hi), 1);
        EXPECT_EQ(lo, c.minimum) << c.id << (c.metric ? " mm" : " inch");
        EXPECT_EQ(hi, c.maximum) << c.id << (c.metric ? " mm" : " inch");
        // Each limit converts back to dots inside the limits.
        EXPECT_GE(SetLengthFromUserUnit(ctx_, 0, lo), c.minDots);
        EXPECT_LE(SetLengthFromUserUnit(ctx_, 0, hi), c.maxDots);
    }
    // The sentinels 7 and 8 show that a refused id (939) returns 0 and leaves both outputs
    // untouched.
    int32_t lo = 7, hi = 8;
    EXPECT_EQ(GetCustomSizeLimits(ctx_, 939, &lo, &hi), 0);
    EXPECT_EQ(lo, 7);
    EXPECT_EQ(hi, 8);
    EXPECT_EQ(GetCustomSizeLimits(ctx_, 937, nullptr, &hi), 1);  // outputs are optional
}

// A zero argument clears the whole change word. Otherwise the high half is ORed in, and the low
// half replaces the stored low half only when it is nonzero: after 0x00010005, raising 0x00020000
// keeps the low 0005.
TEST_F(UnitsTest, ChangeWordRules) {
    ContextWorkArea* w = ctx_->workArea;
    EXPECT_EQ(RaiseChangeFlags(ctx_, 0x00010005), 0x00010005u);
    EXPECT_EQ(RaiseChangeFlags(ctx_, 0x00020000), 0x00030005u);  // high bits only add
    EXPECT_EQ(RaiseChangeFlags(ctx_, 0x00000002), 0x00030002u);  // low bits replace the low half
    EXPECT_EQ(GetChangeFlags(ctx_), 0x00030002u);
    EXPECT_EQ(RaiseChangeFlags(ctx_, 0), 0u);

    // Each history entry is seeded so the checks can see whether clearing reaches the history.
    w->changeWord = 0xF0000003;
    for (uint32_t& h : w->historyChangeWords) h = 0xF0000001;
    // A mask with only low bits clears those bits from the change word alone, leaving every
    // history entry as it was.
    ClearChangeFlags(ctx_, 0x00000001);
    EXPECT_EQ(w->changeWord, 0xF0000002u);
    for (uint32_t h : w->historyChangeWords) EXPECT_EQ(h, 0xF0000001u);
    // A mask with a high bit also clears from the history, and it clears the whole mask:
    // 0xF0000001 becomes 0xE0000000.
    ClearChangeFlags(ctx_, 0x10000001);
    EXPECT_EQ(w->changeWord, 0xE0000002u);
    for (uint32_t h : w->historyChangeWords) EXPECT_EQ(h, 0xE0000000u);

    SetLoadStatus(ctx_, 3);
    EXPECT_EQ(GetLoadStatus(ctx_), 3u);
}

// Kind 1 rejects the double quote but kind 2 accepts it. Both kinds accept 8 and reject 31. Kind 1
// stops at 255, so 256 and 0x3042 are refused. Kinds 0 and 3 accept nothing.
TEST(Units, NameCharacterFilter) {
    ASSERT_EQ(IsFeatureEnabled(kSwitchWideNameCharacters), 1);  // every module of this build has it
    struct Case {
        uint16_t c;
        int kind, accepted;
    } const cases[] = {
        {':', 1, 1}, {'"', 1, 0}, {'"', 2, 1}, {200, 1, 1}, {200, 2, 1}, {255, 1, 1}, {256, 1, 0},
        {8, 1, 1},   {8, 2, 1},   {31, 1, 0},  {31, 2, 0},  {'a', 3, 0}, {'a', 0, 0}, {0x3042, 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidNameChar(c.c, c.kind), c.accepted) << c.c << " kind " << c.kind;
}

// The two characters just before the last dot are matched without regard to case, even after a
// directory that itself holds a dot. Unknown codes, short names, a missing dot and a null name all
// fall back to id 1, "us", while JP maps to 0.
TEST(Units, LanguageLookups) {
    EXPECT_EQ(LanguageIdOfFileName(u"xxxxFR.dll"), 6);
    EXPECT_EQ(Text(LanguageCodeOfFileName(u"xxxxFR.dll")), u"fr");
    EXPECT_EQ(LanguageIdOfFileName(u"C:\\d.ir\\helpqq.chm"), 1);
    EXPECT_EQ(Text(LanguageCodeOfFileName(u"helpqq.chm")), u"us");
    EXPECT_EQ(LanguageIdOfFileName(u"r.dll"), 1);  // fewer than two characters before the dot
    EXPECT_EQ(LanguageIdOfFileName(u"noextension"), 1);
    EXPECT_EQ(LanguageIdOfFileName(nullptr), 1);
    EXPECT_EQ(Text(LanguageCodeOfFileName(nullptr)), u"us");
    EXPECT_EQ(LanguageIdOfFileName(u"helpJP.hlp"), 0);

    EXPECT_EQ(LanguageIdOfCode(u"RU"), 15);  // the row of id 15 stands after id 18
    EXPECT_EQ(LanguageIdOfCode(u"xx"), 1);
    EXPECT_EQ(LanguageIdOfCode(u""), 1);
    EXPECT_EQ(Text(CanonicalLanguageCode(u"Fr")), u"fr");
    EXPECT_EQ(Text(CanonicalLanguageCode(u"zz")), u"us");
    EXPECT_EQ(Text(LanguageCodeOfId(18)), u"kr");
    EXPECT_EQ(Text(LanguageCodeOfId(19)), u"us");  // there is no id 19
    EXPECT_EQ(IsKnownLanguageId(15), 1);
    EXPECT_EQ(IsKnownLanguageId(19), 0);

    // The lookup returns one number and writes a sub number through the pointer. For example, id 6
    // (fr) gives 0x0C with sub 0, and id 16 gives 4 with sub 2. An unknown id answers 0, and a
    // null pointer is accepted.
    int sub = -1;
    EXPECT_EQ(GetLanguageLangIds(16, &sub), 4);
    EXPECT_EQ(sub, 2);
    EXPECT_EQ(GetLanguageLangIds(6, &sub), 0x0C);
    EXPECT_EQ(sub, 0);
    EXPECT_EQ(GetLanguageLangIds(0x110, &sub), 4);  // only the low byte is compared
    EXPECT_EQ(GetLanguageLangIds(19, &sub), 0);
    EXPECT_EQ(GetLanguageLangIds(17, nullptr), 4);
}

// Setting 169 holds the language id. Ids 2, 6, 15 and 21 use a decimal comma. Both the code and
// the section name fall back to "us" for the unknown id 19.
TEST_F(UnitsTest, DecimalCommaLanguagesAndLanguageCode) {
    struct Case {
        uint32_t language;
        int comma;
        const char16_t* code;
    } const cases[] = {{0, 0, u"jp"}, {1, 0, u"us"}, {2, 1, u"cz"}, {6, 1, u"fr"}, {15, 1, u"ru"},
                       {16, 0, u"cs"}, {20, 0, u"tr"}, {21, 1, u"ca"}, {19, 0, u"us"}};
    for (const Case& c : cases) {
        ASSERT_EQ(SetSettingValue(ctx_, 169, c.language), 1);
        EXPECT_EQ(IsDecimalCommaLanguage(ctx_), c.comma) << c.language;
        EXPECT_EQ(Text(GetLanguageCode(ctx_)), c.code);
        EXPECT_EQ(Text(GetLanguageSection(ctx_)), c.code);
    }
}

// With no help file name stored, the answer is id 1, "us". The stored size counts the terminator
// at two bytes per character, and "IT" before the dot gives id 7.
TEST_F(UnitsTest, HelpFileLanguage) {
    EXPECT_EQ(GetHelpFileLanguageId(ctx_), 1);
    EXPECT_EQ(Text(GetHelpFileLanguageCode(ctx_)), u"us");
    const Text help = u"VXHELPIT.CHM";
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"HelpFileName"), REG_SZ,
                              reinterpret_cast<BYTE*>(const_cast<char16_t*>(help.c_str())), DWORD((help.size() + 1) * 2)),
              DWORD(ERROR_SUCCESS));
    EXPECT_EQ(GetHelpFileLanguageId(ctx_), 7);
    EXPECT_EQ(Text(GetHelpFileLanguageCode(ctx_)), u"it");
}

// Each code page set in the configuration maps to its own charset code.
TEST_F(UnitsTest, AnsiCharsetCodes) {
    struct Case {
        const char* acp;
        int code;
    } const cases[] = {{"1252", 2}, {"932", 1}, {"1250", 3}, {"1251", 5}, {"949", 13}, {"936", 8}};
    for (const Case& c : cases) {
        VxConfigSet("acp", c.acp);
        EXPECT_EQ(GetAnsiCharsetCode(), c.code) << c.acp;
    }
    VxConfigSet("acp", "932");
    // With code page 932, argument 2 leaves setting 613 at 0 and sets setting 614 to 1, while
    // argument 1 sets setting 613 to 1.
    SetAuthCharsetSettings(ctx_, 2);
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, 613)), 0u);
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, 614)), 1u);
    SetAuthCharsetSettings(ctx_, 1);
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, 613)), 1u);
}

TEST_F(UnitsTest, DriverIdFromTheDriverIni) {
    // Presetting 99 shows that a missing file writes 0 rather than leaving the old value.
    SetSettingValue(ctx_, 684, 99);
    ReadDriverId(ctx_);
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, 684)), 0u);  // no file: 0
    WriteHostFile(Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Drovet.ini"),
                  "[Other]\r\nDriverID=5\r\n[VDLX Office Printer]\r\nDriverID=200\r\n");
    // The DriverID read is the one under the second section (200), not the 5 of [Other].
    ReadDriverId(ctx_);
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, 684)), 200u);
}

// Each lock id from 10418 to 10427 drives exactly one predicate. Id 10433 is counted by
// IsAnyLockSet but by none of these predicates.
TEST_F(UnitsTest, LockPredicates) {
    using Pred = int (*)(PrinterContext*);
    struct Case {
        uint16_t id;
        Pred pred;
    } const cases[] = {
        {10418, IsDefaultLocked},     {10419, IsTrayLocked},        {10420, IsMediaLocked},
        {10421, IsNupKindLocked},     {10422, IsNupKindAllLocked},  {10423, IsDuplexLocked},
        {10424, IsPrintTypeLocked},   {10425, IsResolutionLocked},  {10426, IsColorLocked},
        {10427, IsHeaderFooterLocked},
    };
    EXPECT_EQ(IsAnyLockSet(ctx_), 0);
    // The duplex unit installed: the duplex lock holds only with it.
    ASSERT_EQ(SetSettingValue(ctx_, sid::rdmSourceOptionTypeDuplex, 1), 1);
    for (const Case& c : cases) {
        ASSERT_EQ(SetSettingValue(ctx_, c.id, 1), 1);
        // Every predicate is checked against every row, so a predicate that also reacts to another
        // lock's id fails.
        for (const Case& other : cases) EXPECT_EQ(other.pred(ctx_), other.id == c.id ? 1 : 0) << c.id;
        EXPECT_EQ(IsAnyLockSet(ctx_), 1);
        // Clearing the lock makes each row start with no locks set.
        SetSettingValue(ctx_, c.id, 0);
    }
    ASSERT_EQ(SetSettingValue(ctx_, 10433, 1), 1);
    EXPECT_EQ(IsAnyLockSet(ctx_), 1);
    SetSettingValue(ctx_, 10433, 0);
    EXPECT_EQ(IsAnyLockSet(ctx_), 0);
    // Without the unit the duplex bit, still set, holds nothing.
    ASSERT_EQ(SetSettingValue(ctx_, sid::rdmSourceOptionTypeDuplex, 0), 1);
    // Without the duplex unit, the duplex lock bit stays set but has no effect: the predicate,
    // IsLockHolding and the lock check on setting 94 all answer 0, while IsAnyLockSet still counts
    // the raw bit.
    ASSERT_EQ(SetSettingValue(ctx_, 10423, 1), 1);
    EXPECT_EQ(IsDuplexLocked(ctx_), 0);
    EXPECT_EQ(IsLockHolding(ctx_, 10423), 0);
    EXPECT_EQ(IsSettingLocked(ctx_, 94), 0);
    EXPECT_EQ(IsAnyLockSet(ctx_), 1);
    SetSettingValue(ctx_, 10423, 0);
}

TEST_F(UnitsTest, RegionalPaper) {
    // The print-type row of the core's table answers event 54: the smaller
    // standard paper of the region (A4, or Letter in a Letter region).
    EXPECT_EQ(GetRegionalStandardPaper(ctx_), 9);
    // Setting both 242 and 172 to 1 makes this a Letter region, so the regional paper becomes 1
    // instead of 9.
    SetSettingValue(ctx_, 242, 1);
    SetSettingValue(ctx_, 172, 1);
    EXPECT_EQ(IsLetterRegion(ctx_), 1);
    EXPECT_EQ(GetRegionalStandardPaper(ctx_), 1);
    SetSettingValue(ctx_, 365, 1);  // the hidden function inverts the region
    EXPECT_EQ(IsLetterRegion(ctx_), 0);
    SetSettingValue(ctx_, 365, 0);

    // With setting 8 at 9 in this Letter region, output 1024 answers 9, outputs 1025 and 1028
    // answer the regional paper 1, and any other value is returned as it is.
    SetSettingValue(ctx_, 8, 9);
    struct Case {
        uint32_t out;
        int effective;
    } const cases[] = {{1024, 9}, {1025, 1}, {1028, 1}, {1029, 1029}, {5, 5}};
    for (const Case& c : cases) {
        SetSettingValue(ctx_, 46, c.out);
        EXPECT_EQ(GetEffectivePaperSize(ctx_), c.effective) << c.out;
    }
}

TEST_F(UnitsTest, ZoomRecomputationNeverStoresMinusOne) {
    SetSettingValue(ctx_, 46, 1026);  // output on the regional paper
    SetSettingValue(ctx_, 89, 77);
    SetSettingValue(ctx_, 90, 77);
    // Source paper dimensions (40, 41) never filled: no ratio, zoom kept.
    RecomputePaperAndScale(ctx_, 1);
    // ScaleRatio answers -1 on a zero divisor. These checks show that neither zoom setting, 89 nor
    // 90, takes such a value.
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, 89)), 77u);
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, 90)), 77u);
}

}  // namespace
