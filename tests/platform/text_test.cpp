// String helpers, number conversion, wsprintf formatting and StringCch*.
#include <climits>
#include <cstdarg>
#include <iterator>
#include <string>

#include "tests/support/machine_fixture.h"

using testsupport::MachineTest;

namespace {

// Formats through wvsprintfW into a 1100-unit buffer, which has room above the 1024-unit cap that
// OutputStopsAt1024Characters checks, and returns the text up to its first null.
std::u16string Fmt(const char16_t* format, ...) {
    WCHAR buf[1100];
    va_list args;
    va_start(args, format);
    int n = wvsprintfW(buf, format, args);
    va_end(args);
    // Every Fmt call also checks the returned count, which must equal the written length without
    // the terminator.
    EXPECT_EQ(n, static_cast<int>(std::u16string(buf).size()));
    return buf;
}

// Narrow twin of Fmt, formatting through wvsprintfA with the same count check.
std::string FmtA(const char* format, ...) {
    char buf[1100];
    va_list args;
    va_start(args, format);
    int n = wvsprintfA(buf, format, args);
    va_end(args);
    EXPECT_EQ(n, static_cast<int>(std::string(buf).size()));
    return buf;
}

}  // namespace

// ---- lstr* --------------------------------------------------------------------------

TEST(TextStrings, LengthCopyAndConcatenate) {
    // A null pointer counts as length 0 instead of being read.
    EXPECT_EQ(lstrlenW(nullptr), 0);
    EXPECT_EQ(lstrlenW(u""), 0);
    EXPECT_EQ(lstrlenW(u"abc"), 3);
    WCHAR buf[16];
    EXPECT_EQ(lstrcpyW(buf, u"ab"), buf);
    EXPECT_EQ(lstrcatW(buf, u"cd"), buf);
    EXPECT_EQ(std::u16string(buf), u"abcd");
    // A null destination for lstrcpyW, or a null source for lstrcatW, gives null back instead of
    // the buffer.
    EXPECT_EQ(lstrcpyW(nullptr, u"x"), nullptr);
    EXPECT_EQ(lstrcatW(buf, nullptr), nullptr);
    EXPECT_EQ(lstrlenA(nullptr), 0);
    char a[16];
    lstrcpyA(a, "ab");
    lstrcatA(a, "c");
    EXPECT_STREQ(a, "abc");
    EXPECT_EQ(lstrlenA(a), 3);
}

TEST(TextStrings, LstrcpynCopiesAtMostSizeMinusOneAndTerminates) {
    struct Case {
        int size;
        std::u16string expected;
    } cases[] = {{1, u""}, {2, u"h"}, {3, u"he"}, {5, u"hell"}, {6, u"hello"}, {10, u"hello"}};
    for (const auto& c : cases) {
        WCHAR buf[12];
        // The 'X' fill shows any unit written past the given size.
        std::fill(std::begin(buf), std::end(buf), u'X');
        // Size counts the terminator: size 3 copies "he" plus a null into three units, while size
        // 10 is more than "hello" needs, so all of it and its null are copied.
        EXPECT_EQ(lstrcpynW(buf, u"hello", c.size), buf);
        EXPECT_EQ(std::u16string(buf), c.expected) << c.size;
        // Nothing is written past the size.
        for (int i = c.size; i < 12; ++i) EXPECT_EQ(buf[i], u'X') << c.size << " at " << i;

        char a[12];
        std::fill(std::begin(a), std::end(a), 'X');
        lstrcpynA(a, "hello", c.size);
        // The narrow expectation is built from the wide one unit by unit, which holds because
        // every expected text is ASCII.
        EXPECT_EQ(std::string(a), std::string(c.expected.begin(), c.expected.end()));
        for (int i = c.size; i < 12; ++i) EXPECT_EQ(a[i], 'X');
    }
    WCHAR untouched[2] = {u'X', u'X'};
    // With size 0 nothing is written, not even a terminator.
    lstrcpynW(untouched, u"abc", 0);
    EXPECT_EQ(untouched[0], u'X');
}

// Windows documents the lstrcmp family as linguistic: equal strings give 0,
// different ones non-zero, with an order the locale decides. So only that is
// checked, and a sign only where every order agrees (a differing letter of the
// same case, a proper prefix); null arguments as the stand-in documents them.
TEST(TextStrings, Comparisons) {
    // kDiffers is none of -1, 0 and 1, so check reads it as "any non-zero result".
    constexpr int kDiffers = 2;  // non-zero, sign left to the locale
    struct Case {
        const char16_t *a, *b;
        int cmp, cmpi;
    } cases[] = {
        {u"abc", u"abc", 0, 0},       {u"abc", u"ABC", kDiffers, 0},   {u"a", u"B", kDiffers, -1},
        {u"abc", u"abcd", -1, -1},    {u"abd", u"abc", 1, 1},          {u"ABD", u"abc", kDiffers, 1},
        {u"\u00E9t\u00E9", u"\u00C9T\u00C9", kDiffers, 0},         {u"\u00E9", u"z", kDiffers, kDiffers},
        {u"\u0434", u"\u0414", kDiffers, 0}, {u"", u"", 0, 0},         {u"", u"a", -1, -1},
        {nullptr, u"", -1, -1},       {u"", nullptr, 1, 1},            {nullptr, nullptr, 0, 0},
    };
    auto check = [](int got, int want) {
        if (want == kDiffers) return got != 0;
        // The result is reduced to its sign first, since the functions may return any magnitude.
        return (got < 0 ? -1 : (got > 0 ? 1 : 0)) == want;
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The row index in the message names the failing case; a null argument sorts before the
        // empty string and equals another null.
        EXPECT_TRUE(check(lstrcmpW(c.a, c.b), c.cmp)) << "case " << i;
        EXPECT_TRUE(check(lstrcmpiW(c.a, c.b), c.cmpi)) << "case " << i;
    }
    EXPECT_LT(lstrcmpA("a", "b"), 0);
    // A byte above 0x7F against 'z' only has to differ, since its order depends on the locale.
    EXPECT_NE(lstrcmpA("\xE9", "z"), 0);
    EXPECT_NE(lstrcmpA("a", "A"), 0);
    EXPECT_EQ(lstrcmpA("x", "x"), 0);
    EXPECT_EQ(lstrcmpiA("Hello", "hELLO"), 0);
    EXPECT_EQ(lstrcmpiA("\xC0" "BC", "\xE0" "bc"), 0);  // 1252: A grave
    EXPECT_LT(lstrcmpiA("abc", "ABD"), 0);
}

TEST(TextStrings, CaseMapping) {
    // Under both mappings ß keeps one form, ÿ maps to U+0178 outside Latin-1, and the Cyrillic
    // letter changes case like the Latin ones.
    WCHAR s[] = u"Stra\u00DFe \u00E9t\u00E9 \u0434a\u00FF";
    EXPECT_EQ(CharUpperW(s), s);
    EXPECT_EQ(std::u16string(s), u"STRA\u00DFE \u00C9T\u00C9 \u0414A\u0178");
    EXPECT_EQ(CharLowerW(s), s);
    EXPECT_EQ(std::u16string(s), u"stra\u00DFe \u00E9t\u00E9 \u0434a\u00FF");
    // The single-character form: a character in the low word of the pointer.
    auto asChar = [](LPWSTR p) { return static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(p)); };
    auto asPtr = [](char16_t c) { return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(c)); };
    // A pointer holding only a character value is treated as that character, and the mapped
    // character comes back in the low word.
    EXPECT_EQ(asChar(CharUpperW(asPtr(u'q'))), u'Q');
    EXPECT_EQ(asChar(CharLowerW(asPtr(u'Q'))), u'q');
    // A non-letter passed this way comes back unchanged.
    EXPECT_EQ(asChar(CharUpperW(asPtr(u'1'))), u'1');
    WCHAR buf[] = u"abcd";
    // Only the first 2 of the 4 units are converted, and the count of units processed is returned.
    EXPECT_EQ(CharUpperBuffW(buf, 2), 2u);
    EXPECT_EQ(std::u16string(buf), u"ABcd");
    EXPECT_EQ(CharLowerBuffW(buf, 4), 4u);
    EXPECT_EQ(std::u16string(buf), u"abcd");
}

TEST(TextStrings, WideStepping) {
    const WCHAR* s = u"ab";
    EXPECT_EQ(CharNextW(s), s + 1);
    EXPECT_EQ(CharNextW(s + 2), s + 2);  // stays on the terminator
    EXPECT_EQ(CharPrevW(s, s + 2), s + 1);
    // Stepping back from the start of the string stays at the start.
    EXPECT_EQ(CharPrevW(s, s), s);
}

TEST_F(MachineTest, EightBitSteppingHonoursDoubleByteCharacters) {
    // The literal is split after "\xFA" so that "b" is not read as more hex digits of that escape.
    const char* s = "a\x93\xFA" "b";
    // Windows-1252: every byte is a character.
    EXPECT_EQ(CharNextA(s + 1), s + 2);
    EXPECT_EQ(CharPrevA(s, s + 3), s + 2);
    // From here the ANSI code page is 932, so in this string 0x93 acts as a lead byte and 0x93
    // 0xFA counts as one character.
    ASSERT_TRUE(VxConfigSet("acp", "932"));
    EXPECT_EQ(CharNextA(s), s + 1);
    // Worked step: from s+1 the pair of bytes is skipped, landing on "b" at s+3.
    EXPECT_EQ(CharNextA(s + 1), s + 3);
    // s+4 is the terminator, where stepping stays.
    EXPECT_EQ(CharNextA(s + 4), s + 4);
    // Stepping back from s+3 lands on the lead byte at s+1, not on the trail byte at s+2.
    EXPECT_EQ(CharPrevA(s, s + 3), s + 1);
    EXPECT_EQ(CharPrevA(s, s + 4), s + 3);
    EXPECT_EQ(CharPrevA(s, s), s);
    // A lead byte just before the terminator steps one byte.
    const char* cut = "\x93";
    EXPECT_EQ(CharNextA(cut), cut + 1);
    // CharNextExA takes the code page as an argument, so 1252 still steps one byte while the ANSI
    // code page is 932.
    EXPECT_EQ(CharNextExA(1252, s + 1, 0), s + 2);
    EXPECT_EQ(CharNextExA(932, s + 1, 0), s + 3);
}

// ---- numbers ----------------------------------------------------------------------------

TEST(TextNumbers, Wtoi) {
    struct Case {
        const char16_t* text;
        int value;
    } cases[] = {
        {u"123", 123},        {u"  -42x", -42},          {u"+7", 7},
        {u"\t\r\n 12", 12},   {u"abc", 0},               {u"", 0},
        {u"0x10", 0},         {u"2147483647", INT_MAX},  {u"-2147483648", INT_MIN},
        {u"2147483648", INT_MAX}, {u"-99999999999999999999", INT_MIN}, {u"- 5", 0},
    };
    for (const auto& c : cases) {
        // Leading spaces, tabs and line breaks are skipped and parsing stops at the first
        // non-digit; "0x10" reads the 0 and stops at x, a space after the sign gives 0, and values
        // out of range clamp to INT_MAX or INT_MIN.
        EXPECT_EQ(_wtoi(c.text), c.value);
        EXPECT_EQ(_wtol(c.text), c.value);
    }
    // A null string converts to 0.
    EXPECT_EQ(_wtoi(nullptr), 0);
}

TEST(TextNumbers, IntegerToText) {
    WCHAR buf[40];
    struct Case {
        int value, radix;
        std::u16string text;
    } cases[] = {
        {0, 10, u"0"},         {255, 16, u"ff"},        {-255, 10, u"-255"},   {-1, 16, u"ffffffff"},
        {5, 2, u"101"},        {INT_MIN, 10, u"-2147483648"}, {35, 36, u"z"},  {-8, 8, u"37777777770"},
    };
    for (const auto& c : cases) {
        // Only radix 10 prints a minus sign; in other radices a negative value is printed as its
        // 32-bit unsigned pattern: -1 in 16 is ffffffff, and -8 in 8 is 4294967288, written
        // 37777777770.
        EXPECT_EQ(_itow(c.value, buf, c.radix), buf);
        EXPECT_EQ(std::u16string(buf), c.text);
        EXPECT_EQ(std::u16string(_ltow(c.value, buf, c.radix)), c.text);
    }
    // _ultow covers the full unsigned range, up to 4294967295.
    EXPECT_EQ(std::u16string(_ultow(4294967295u, buf, 10)), u"4294967295");
    EXPECT_EQ(std::u16string(_ultow(4294967295u, buf, 16)), u"ffffffff");
}

// ---- wsprintf ------------------------------------------------------------------------------

TEST(TextFormat, IntegerConversions) {
    EXPECT_EQ(Fmt(u"%d", 42), u"42");
    EXPECT_EQ(Fmt(u"%d", -42), u"-42");
    EXPECT_EQ(Fmt(u"%i|%i", 7, INT_MIN), u"7|-2147483648");
    // %u prints the bits of -1 as unsigned: 4294967295.
    EXPECT_EQ(Fmt(u"%u", -1), u"4294967295");
    EXPECT_EQ(Fmt(u"%x %X", 0xBEEF, 0xBEEF), u"beef BEEF");
    EXPECT_EQ(Fmt(u"%lu", DWORD(3000000000u)), u"3000000000");
    EXPECT_EQ(Fmt(u"%ld", LONG(-5)), u"-5");
    EXPECT_EQ(Fmt(u"%lx", DWORD(0xABCDEF01u)), u"abcdef01");
    // %hd keeps the low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(Fmt(u"%hd", 70000), u"4464");
    EXPECT_EQ(Fmt(u"%hu", -1), u"65535");
    // The I64 and ll prefixes take 64-bit arguments, so values beyond 32 bits print whole.
    EXPECT_EQ(Fmt(u"%I64d", -1234567890123LL), u"-1234567890123");
    EXPECT_EQ(Fmt(u"%I64u", 18446744073709551615ULL), u"18446744073709551615");
    EXPECT_EQ(Fmt(u"%lld", 9000000000LL), u"9000000000");
    // '#' adds a 0x or 0X prefix, except for a value of zero.
    EXPECT_EQ(Fmt(u"%#x %#X %#x", 255, 255, 0), u"0xff 0XFF 0");
}

TEST(TextFormat, WidthFlagsAndPrecision) {
    EXPECT_EQ(Fmt(u"[%5d]", 42), u"[   42]");
    EXPECT_EQ(Fmt(u"[%-5d]", 42), u"[42   ]");
    EXPECT_EQ(Fmt(u"[%05d]", 42), u"[00042]");
    // Zero padding goes after the sign: width 5 is "-" followed by "0042".
    EXPECT_EQ(Fmt(u"[%05d]", -42), u"[-0042]");
    EXPECT_EQ(Fmt(u"[%-05d]", 42), u"[42   ]");  // '-' wins over '0'
    EXPECT_EQ(Fmt(u"[%08X]", 0xBEEF), u"[0000BEEF]");
    EXPECT_EQ(Fmt(u"[%2d]", 12345), u"[12345]");  // never cut
    // For integers the precision is a minimum count of digits, so 7 with precision 3 prints as
    // 007.
    EXPECT_EQ(Fmt(u"[%.3d]", 7), u"[007]");
    EXPECT_EQ(Fmt(u"%ld.%02u", LONG(12), 5u), u"12.05");
    // %04u pads 70 to "0070", which makes a fixed four-digit fraction after "-3.".
    EXPECT_EQ(Fmt(u"%ld.%04u", LONG(-3), 70u), u"-3.0070");
}

TEST_F(MachineTest, FormatStringsAndCharacters) {
    EXPECT_EQ(Fmt(u"%s|%ls", u"abc", u"def"), u"abc|def");
    // In the wide function both %hs and %S take narrow text; %S converts it through the ANSI code
    // page.
    EXPECT_EQ(Fmt(u"%hs", "narrow"), u"narrow");
    EXPECT_EQ(Fmt(u"%S", "\xE9t\xE9"), u"\u00E9t\u00E9");  // 8-bit, ANSI code page
    EXPECT_EQ(Fmt(u"[%.2s]", u"abcdef"), u"[ab]");
    EXPECT_EQ(Fmt(u"[%.2hs]", "abcdef"), u"[ab]");
    EXPECT_EQ(Fmt(u"[%-4s]", u"ab"), u"[ab  ]");
    EXPECT_EQ(Fmt(u"[%4s]", u"ab"), u"[  ab]");
    // The precision first cuts the text to "ab", then the width pads it to six units.
    EXPECT_EQ(Fmt(u"[%6.2s]", u"abcdef"), u"[    ab]");
    // In the wide function %c takes its int argument as a UTF-16 unit, and %hc and %C take a
    // narrow character.
    EXPECT_EQ(Fmt(u"%c%c", u'Z', 0x3042), u"Z\u3042");
    EXPECT_EQ(Fmt(u"%hc%C", 'a', 'b'), u"ab");
    EXPECT_EQ(Fmt(u"100%%"), u"100%");
    // A null string argument prints as "(null)".
    EXPECT_EQ(Fmt(u"%s", static_cast<const WCHAR*>(nullptr)), u"(null)");
    EXPECT_EQ(Fmt(u"ColorMatching%d%s", 3, u"us"), u"ColorMatching3us");
    // A precision reads no further than it needs: the text need not end.
    const WCHAR unterminated[3] = {u'x', u'y', u'z'};
    EXPECT_EQ(Fmt(u"%.3s", unterminated), u"xyz");
    ASSERT_TRUE(VxConfigSet("acp", "932"));
    // With code page 932 set, %hs converts the narrow bytes through it, so each two-byte pair in
    // the argument becomes one UTF-16 unit in the result.
    EXPECT_EQ(Fmt(u"%hs", "\x93\xFA\x96\x7B"), u"\u65E5\u672C");
}

TEST(TextFormat, OutputStopsAt1024Characters) {
    std::u16string big(2000, u'x');
    WCHAR buf[2100];
    std::fill(std::begin(buf), std::end(buf), u'#');
    // 2000 units of argument leave 1023 units and a terminator, and the returned count is 1023,
    // not the full length.
    EXPECT_EQ(wsprintfW(buf, u"%s", big.c_str()), 1023);
    EXPECT_EQ(buf[1022], u'x');
    EXPECT_EQ(buf[1023], 0);
    // The '#' fill shows that nothing was written past the terminator.
    EXPECT_EQ(buf[1024], u'#');
    // The cap covers the whole output, literal "ab" included; the output still begins with it.
    EXPECT_EQ(wsprintfW(buf, u"ab%sc", big.c_str()), 1023);
    EXPECT_EQ(buf[0], u'a');
    char a[2100];
    std::string bigA(2000, 'y');
    // The narrow form has the same cap of 1023 bytes plus a terminator.
    EXPECT_EQ(wsprintfA(a, "%s", bigA.c_str()), 1023);
    EXPECT_EQ(a[1023], 0);
}

TEST_F(MachineTest, NarrowFormatting) {
    EXPECT_EQ(FmtA("%s-%d", "ab", 3), "ab-3");
    // In the narrow function %ls and %S take wide text and convert it to the ANSI code page.
    EXPECT_EQ(FmtA("%ls|%S", u"\u00E9", u"x"), "\xE9|x");
    EXPECT_EQ(FmtA("%hs|%c|%lc", "n", 'c', u'w'), "n|c|w");
    EXPECT_EQ(FmtA("%05u", 12u), "00012");
    char buf[32];
    // The count of 3 leaves out the terminator.
    EXPECT_EQ(wsprintfA(buf, "%s=%d", "k", 1), 3);
    EXPECT_STREQ(buf, "k=1");
}

// ---- StringCch* ---------------------------------------------------------------------------

TEST(TextSafeStrings, CopyAndConcatenate) {
    WCHAR buf[6];
    EXPECT_EQ(StringCchCopyW(buf, 6, u"hello"), S_OK);
    EXPECT_EQ(std::u16string(buf), u"hello");
    // On too small a buffer the part that fits is copied and terminated: 4 units hold "hel" and a
    // null, and the error is returned.
    EXPECT_EQ(StringCchCopyW(buf, 4, u"hello"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(buf), u"hel");
    // Size 0 is refused before anything is written.
    EXPECT_EQ(StringCchCopyW(buf, 0, u"x"), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(StringCchCopyW(nullptr, 6, u"x"), STRSAFE_E_INVALID_PARAMETER);
    // At most 2 units of the source are copied, giving "he".
    EXPECT_EQ(StringCchCopyNW(buf, 6, u"hello", 2), S_OK);
    EXPECT_EQ(std::u16string(buf), u"he");
    EXPECT_EQ(StringCchCatW(buf, 6, u"ll"), S_OK);
    EXPECT_EQ(std::u16string(buf), u"hell");
    // Concatenation fills what room is left: "hell" in 6 units leaves space for one more character
    // and the null, giving "hello" with the error.
    EXPECT_EQ(StringCchCatW(buf, 6, u"o world"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(buf), u"hello");
    // A destination without a terminator inside its size is refused.
    WCHAR full[3] = {u'a', u'b', u'c'};
    EXPECT_EQ(StringCchCatW(full, 3, u"d"), STRSAFE_E_INVALID_PARAMETER);
    size_t len = 99;
    EXPECT_EQ(StringCchLengthW(u"abc", 4, &len), S_OK);
    EXPECT_EQ(len, 3u);
    // "abc" needs 4 units with its terminator, so a limit of 3 is refused and the length is set to
    // 0.
    EXPECT_EQ(StringCchLengthW(u"abc", 3, &len), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(len, 0u);
}

TEST(TextSafeStrings, Printf) {
    WCHAR buf[8];
    EXPECT_EQ(StringCchPrintfW(buf, 8, u"%d-%d", 12, 34), S_OK);
    EXPECT_EQ(std::u16string(buf), u"12-34");
    // 6 units hold 5 characters and a null, so "123-456" is cut to "123-4".
    EXPECT_EQ(StringCchPrintfW(buf, 6, u"%d-%d", 123, 456), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(buf), u"123-4");
    EXPECT_EQ(StringCchPrintfW(buf, 0, u"x"), STRSAFE_E_INVALID_PARAMETER);
    // Not bound by the 1024-character limit of wsprintf.
    std::u16string big(1500, u'z');
    std::u16string out(1600, u'\0');
    // 1600 units give room for the 1501 characters and the terminator.
    EXPECT_EQ(StringCchPrintfW(out.data(), out.size(), u"%s!", big.c_str()), S_OK);
    // Building the string from c_str stops at the first null, so the trailing zero fill of out is
    // dropped.
    EXPECT_EQ(std::u16string(out.c_str()), big + u"!");
}
