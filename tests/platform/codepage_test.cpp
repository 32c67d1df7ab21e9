// Code-page conversions and queries: Windows-1252, Windows-31J (932), UTF-8,
// the OEM and other single-byte code pages, and the character-set table.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/scratch_fixture.h"

using testsupport::WString;

namespace {

using Bytes = std::string;

class CodePageTest : public testsupport::ScratchTest {};

WString ToWide(UINT cp, const Bytes& in, DWORD flags = 0) {
    int n = MultiByteToWideChar(cp, flags, in.data(), static_cast<int>(in.size()), nullptr, 0);
    if (n <= 0) return TEXT("<fail>");
    WString out(static_cast<size_t>(n), TEXT('\0'));
    EXPECT_EQ(MultiByteToWideChar(cp, flags, in.data(), static_cast<int>(in.size()), out.data(), n), n);
    return out;
}

Bytes ToBytes(UINT cp, const WString& in, BOOL* usedDefault = nullptr, const char* defChar = nullptr,
              DWORD flags = 0) {
    int n = WideCharToMultiByte(cp, flags, in.data(), static_cast<int>(in.size()), nullptr, 0, defChar, usedDefault);
    if (n <= 0) return "<fail>";
    Bytes out(static_cast<size_t>(n), '\0');
    EXPECT_EQ(
        WideCharToMultiByte(cp, flags, in.data(), static_cast<int>(in.size()), out.data(), n, defChar, usedDefault),
        n);
    return out;
}

}  // namespace

// ---- Windows-1252 ---------------------------------------------------------------------

TEST_F(CodePageTest, Cp1252MapsTheHighControlBlockAsWindowsDoes) {
    struct Case {
        unsigned char byte;
        WCHAR wide;
    } cases[] = {
        {0x41, TEXT('A')},     {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x83, 0x0192}, {0x8A, 0x0160},
        {0x8D, 0x008D},   {0x8E, 0x017D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018}, {0x96, 0x2013},
        {0x99, 0x2122},   {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const auto& c : cases) {
        Bytes b(1, static_cast<char>(c.byte));
        EXPECT_EQ(ToWide(1252, b), WString(1, c.wide)) << std::hex << int(c.byte);
        EXPECT_EQ(ToBytes(1252, WString(1, c.wide)), b) << std::hex << int(c.byte);
    }
}

TEST_F(CodePageTest, Cp1252RoundTripsEveryByte) {
    Bytes all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    WString wide = ToWide(1252, all);
    ASSERT_EQ(wide.size(), 255u);
    BOOL used = TRUE;
    EXPECT_EQ(ToBytes(1252, wide, &used), all);
    EXPECT_FALSE(used);
    // The same through CP_ACP, 1252 by default.
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(ToWide(CP_ACP, all), wide);
}

TEST_F(CodePageTest, UnmappableCharactersBecomeTheDefaultCharacter) {
    // Without best-fit mapping: a character of no direct equivalent is the default character.
    BOOL used = FALSE;
    EXPECT_EQ(ToBytes(1252, TEXT("a\u0100b"), &used, nullptr, WC_NO_BEST_FIT_CHARS), "a?b");
    EXPECT_TRUE(used);
    used = FALSE;
    EXPECT_EQ(ToBytes(1252, TEXT("a\u3042"), &used, "*", WC_NO_BEST_FIT_CHARS), "a*");
    EXPECT_TRUE(used);
}

// Windows converts a surrogate pair to one default character; Wine gives one
// for each half.
TEST_F(CodePageTest, SurrogatePairIsOneUnmappableCharacter) {
    VDLX_SKIP_ON_WINE("a surrogate pair becomes two default characters");
    EXPECT_EQ(ToBytes(1252, TEXT("x\U0001F600y"), nullptr, nullptr, WC_NO_BEST_FIT_CHARS), "x?y");
}

TEST_F(CodePageTest, SizeProbesTerminatorsAndShortBuffers) {
    WCHAR w[8];
    // -1 converts the terminator too.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, w, 8), 4);
    EXPECT_EQ(WString(w), TEXT("abc"));
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 0), 3);
    // One short: nothing counted, ERROR_INSUFFICIENT_BUFFER.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, w, 3), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

    char b[8];
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, TEXT("abc"), -1, nullptr, 0, nullptr, nullptr), 4);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, TEXT("abc"), -1, b, 8, nullptr, nullptr), 4);
    EXPECT_STREQ(b, "abc");
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, TEXT("abc"), -1, b, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(CodePageTest, ConversionArgumentsAreChecked) {
    WCHAR w[4];
    char b[4];
    struct Case {
        std::function<int()> call;
        DWORD error;
    } cases[] = {
        {[&] { return MultiByteToWideChar(1252, 0, "a", 0, w, 4); }, ERROR_INVALID_PARAMETER},
        {[&] { return MultiByteToWideChar(1252, 0, nullptr, 1, w, 4); }, ERROR_INVALID_PARAMETER},
        {[&] { return MultiByteToWideChar(1252, 0, "a", 1, nullptr, 4); }, ERROR_INVALID_PARAMETER},
        {[&] { return MultiByteToWideChar(1252, 0, "a", 1, w, -1); }, ERROR_INVALID_PARAMETER},
        {[&] { return MultiByteToWideChar(12345, 0, "a", 1, w, 4); }, ERROR_INVALID_PARAMETER},
        {[&] { return MultiByteToWideChar(1252, 0x100, "a", 1, w, 4); }, ERROR_INVALID_FLAGS},
        {[&] { return WideCharToMultiByte(1252, 0, TEXT("a"), 0, b, 4, nullptr, nullptr); }, ERROR_INVALID_PARAMETER},
        {[&] { return WideCharToMultiByte(1252, 0, nullptr, 1, b, 4, nullptr, nullptr); }, ERROR_INVALID_PARAMETER},
        {[&] { return WideCharToMultiByte(1252, 0, TEXT("a"), 1, nullptr, 4, nullptr, nullptr); }, ERROR_INVALID_PARAMETER},
        {[&] { return WideCharToMultiByte(1252, 0, TEXT("a"), 1, b, -1, nullptr, nullptr); }, ERROR_INVALID_PARAMETER},
        {[&] { return WideCharToMultiByte(12345, 0, TEXT("a"), 1, b, 4, nullptr, nullptr); }, ERROR_INVALID_PARAMETER},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SetLastError(0);
        EXPECT_EQ(cases[i].call(), 0) << "case " << i;
        EXPECT_EQ(GetLastError(), cases[i].error) << "case " << i;
    }
}

// Windows refuses a length below -1, flags that do not belong to the code page
// (mutually exclusive composition flags, any flag but the invalid-character
// check for UTF-8) and a default character for UTF-8; Wine accepts them.
TEST_F(CodePageTest, ArgumentsOutsideWhatTheCodePageTakesAreRefused) {
    VDLX_SKIP_ON_WINE("lengths below -1, flags of other code pages and UTF-8 default characters are accepted");
    WCHAR w[4];
    char b[4];
    BOOL used;
    struct Case {
        std::function<int()> call;
        DWORD error;
    } cases[] = {
        {[&] { return MultiByteToWideChar(1252, 0, "a", -2, w, 4); }, ERROR_INVALID_PARAMETER},
        {[&] { return MultiByteToWideChar(1252, MB_PRECOMPOSED | MB_COMPOSITE, "a", 1, w, 4); }, ERROR_INVALID_FLAGS},
        {[&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, w, 4); }, ERROR_INVALID_FLAGS},
        {[&] { return WideCharToMultiByte(1252, WC_ERR_INVALID_CHARS, TEXT("a"), 1, b, 4, nullptr, nullptr); },
         ERROR_INVALID_FLAGS},
        {[&] { return WideCharToMultiByte(CP_UTF8, WC_NO_BEST_FIT_CHARS, TEXT("a"), 1, b, 4, nullptr, nullptr); },
         ERROR_INVALID_FLAGS},
        {[&] { return WideCharToMultiByte(CP_UTF8, 0, TEXT("a"), 1, b, 4, nullptr, &used); }, ERROR_INVALID_PARAMETER},
        {[&] { return WideCharToMultiByte(CP_UTF8, 0, TEXT("a"), 1, b, 4, "?", nullptr); }, ERROR_INVALID_PARAMETER},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SetLastError(0);
        EXPECT_EQ(cases[i].call(), 0) << "case " << i;
        EXPECT_EQ(GetLastError(), cases[i].error) << "case " << i;
    }
}

// ---- Windows-31J (932) ------------------------------------------------------------------

TEST_F(CodePageTest, Cp932LeadBytes) {
    struct Case {
        BYTE b;
        BOOL lead;
    } cases[] = {{0x41, FALSE}, {0x80, FALSE}, {0x81, TRUE},  {0x9F, TRUE},  {0xA0, FALSE}, {0xA1, FALSE},
                 {0xDF, FALSE}, {0xE0, TRUE},  {0xEF, TRUE},  {0xFC, TRUE},  {0xFD, FALSE}, {0xFF, FALSE}};
    for (const auto& c : cases) EXPECT_EQ(IsDBCSLeadByteEx(932, c.b), c.lead) << std::hex << int(c.b);
    EXPECT_FALSE(IsDBCSLeadByteEx(1252, 0x82));
    EXPECT_FALSE(IsDBCSLeadByteEx(CP_UTF8, 0xE3));
    // IsDBCSLeadByte follows the ANSI code page.
    EXPECT_FALSE(IsDBCSLeadByte(0x82));
#ifndef _WIN32  // the stand-in's machine configuration
    ASSERT_TRUE(VxConfigSet("acp", "932"));
    EXPECT_EQ(GetACP(), 932u);
    EXPECT_TRUE(IsDBCSLeadByte(0x82));
    EXPECT_TRUE(IsDBCSLeadByteEx(CP_ACP, 0xE0));
#endif
}

TEST_F(CodePageTest, Cp932DoubleByteRoundTrip) {
    struct Case {
        Bytes bytes;
        WString wide;
    } cases[] = {
        {"\x82\xA0", TEXT("\u3042")},                 // HIRAGANA A
        {"\x93\xFA\x96\x7B", TEXT("\u65E5\u672C")},   // two kanji
        {"\xB1", TEXT("\uFF71")},                     // half-width katakana A
        {"\xA1", TEXT("\uFF61")},                     // first half-width katakana
        {"a\x82\xA0z", TEXT("a\u3042z")},
        {"\\~", TEXT("\\~")},                         // ASCII stays ASCII
        {"\x81\xE0", TEXT("\u2252")},                 // first of two codes for U+2252
        {"\x87\x54", TEXT("\u2160")},                 // ROMAN NUMERAL ONE, NEC row 13
        {"\xFA\x40", TEXT("\u2170")},                 // SMALL ROMAN NUMERAL ONE, IBM extension
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToWide(932, c.bytes), c.wide);
        EXPECT_EQ(ToBytes(932, c.wide), c.bytes);
    }
}

TEST_F(CodePageTest, Cp932DuplicateCodesEncodeToThePreferredOne) {
    // The NEC-selected IBM extension codes decode like their IBM-extension
    // twins, and encoding prefers the IBM extension.
    EXPECT_EQ(ToWide(932, "\xEE\xEF"), TEXT("\u2170"));
    EXPECT_EQ(ToWide(932, "\x87\x90"), TEXT("\u2252"));
    WString nec = ToWide(932, "\xED\x40");
    ASSERT_EQ(nec.size(), 1u);
    EXPECT_EQ(nec, ToWide(932, "\xFA\x5C"));
    EXPECT_EQ(ToBytes(932, nec), "\xFA\x5C");
}

TEST_F(CodePageTest, Cp932InvalidSequences) {
    // A lone lead byte at the end is the default character.
    EXPECT_EQ(ToWide(932, "a\x82"), TEXT("a\u30FB"));
    // An undefined pair is one default character.
    EXPECT_EQ(ToWide(932, "\x85\x40z"), TEXT("\u30FBz"));
    // The terminator is never taken as a trail byte.
    WCHAR w[8];
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x82", -1, w, 8), 2);
    EXPECT_EQ(w[1], 0);
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "\x82 a", 3, w, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "\x82\xA0", 2, w, 8), 1);
}

// A lead byte whose next byte cannot trail it is the default character, and
// that byte is read on its own. Wine takes the byte as the trail of the pair.
TEST_F(CodePageTest, Cp932LeadByteBeforeANonTrailByte) {
    VDLX_SKIP_ON_WINE("a byte that cannot trail a lead byte is taken into the pair");
    EXPECT_EQ(ToWide(932, "\x82 a"), TEXT("\u30FB a"));
}

TEST_F(CodePageTest, Cp932NeverSplitsADoubleByteCharacter) {
    char b[8] = {};
    EXPECT_EQ(WideCharToMultiByte(932, 0, TEXT("\u65E5\u672Ca"), 3, nullptr, 0, nullptr, nullptr), 5);
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(932, 0, TEXT("\u65E5\u672Ca"), 3, b, 4, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    BOOL used = FALSE;
    EXPECT_EQ(ToBytes(932, TEXT("\u00E9"), &used, nullptr, WC_NO_BEST_FIT_CHARS), "?");
    EXPECT_TRUE(used);
}

TEST_F(CodePageTest, CpInfoDescribesTheCodePage) {
    CPINFO info;
    ASSERT_TRUE(GetCPInfo(932, &info));
    EXPECT_EQ(info.MaxCharSize, 2u);
    EXPECT_EQ(info.DefaultChar[0], '?');
    const BYTE lead[MAX_LEADBYTES] = {0x81, 0x9F, 0xE0, 0xFC};
    EXPECT_EQ(std::memcmp(info.LeadByte, lead, MAX_LEADBYTES), 0);
    ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
    EXPECT_EQ(info.MaxCharSize, 1u);
    EXPECT_EQ(info.LeadByte[0], 0);
    ASSERT_TRUE(GetCPInfo(CP_UTF8, &info));
    EXPECT_EQ(info.MaxCharSize, 4u);
    SetLastError(0);
    EXPECT_FALSE(GetCPInfo(12345, &info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(IsValidCodePage(932));
    EXPECT_TRUE(IsValidCodePage(CP_UTF8));
    EXPECT_FALSE(IsValidCodePage(12345));
}

#ifndef _WIN32  // the stand-in's machine configuration
TEST_F(CodePageTest, AnsiConversionFollowsTheConfiguredCodePage) {
    ASSERT_TRUE(VxConfigSet("acp", "932"));
    EXPECT_EQ(ToWide(CP_ACP, "\x93\xFA"), TEXT("\u65E5"));
    EXPECT_EQ(ToBytes(CP_ACP, TEXT("\u672C")), "\x96\x7B");
    WCHAR w[4] = {};
    ULONG got = 0;
    RtlMultiByteToUnicodeN(w, sizeof w, &got, "\x93\xFA" "a", 3);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(w[0], 0x65E5);
    EXPECT_EQ(w[1], TEXT('a'));
    char b[4] = {};
    RtlUnicodeToMultiByteN(b, 3, &got, TEXT("a\u65E5\u672C"), 6);
    EXPECT_EQ(got, 3u);  // the second kanji would not fit whole
    EXPECT_EQ(Bytes(b, 3), "a\x93\xFA");
}
#endif

// ---- UTF-8 -----------------------------------------------------------------------------

namespace {

struct Utf8Case {
    Bytes bytes;
    WString wide;
    bool invalid;
};

void CheckUtf8Decoding(const std::vector<Utf8Case>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(ToWide(CP_UTF8, c.bytes), c.wide);
        WCHAR w[16];
        SetLastError(0);
        int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes.data(), static_cast<int>(c.bytes.size()),
                                    w, 16);
        if (c.invalid) {
            EXPECT_EQ(n, 0);
            EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
        } else {
            EXPECT_EQ(n, static_cast<int>(c.wide.size()));
        }
    }
}

}  // namespace

// Each maximal ill-formed part of UTF-8 becomes one U+FFFD, as Windows and the
// Unicode standard's practice have it.
TEST_F(CodePageTest, Utf8DecodingReplacesEachIllFormedPart) {
    CheckUtf8Decoding({
        {"A", TEXT("A"), false},
        {"\xC3\xA9", TEXT("\u00E9"), false},
        {"\xE2\x82\xAC", TEXT("\u20AC"), false},
        {"\xF0\x9F\x98\x80", TEXT("\U0001F600"), false},
        {"\xEF\xBB\xBFx", TEXT("\uFEFFx"), false},
        {"\xC0\x80", TEXT("\uFFFD\uFFFD"), true},  // overlong NUL
        {"\xE2\x82", TEXT("\uFFFD"), true},          // cut at the end
        {"\xE2\x82" "A", TEXT("\uFFFDA"), true},     // cut inside
        {"\xFF" "a", TEXT("\uFFFDa"), true},
        {"\x80", TEXT("\uFFFD"), true},
    });
}

// A three- or four-byte form that no character has is ill-formed from its
// second byte on, so every byte is replaced; Wine replaces the first two as one.
TEST_F(CodePageTest, Utf8DecodingReplacesEveryByteOfAnImpossibleLongForm) {
    VDLX_SKIP_ON_WINE("overlong forms, encoded surrogates and code points above U+10FFFF give fewer U+FFFD");
    CheckUtf8Decoding({
        {"\xE0\x80\xAF", TEXT("\uFFFD\uFFFD\uFFFD"), true},              // overlong
        {"\xED\xA0\x80", TEXT("\uFFFD\uFFFD\uFFFD"), true},              // encoded surrogate
        {"\xF4\x90\x80\x80", TEXT("\uFFFD\uFFFD\uFFFD\uFFFD"), true},  // above U+10FFFF
    });
}

TEST_F(CodePageTest, Utf8Encoding) {
    EXPECT_EQ(ToBytes(CP_UTF8, TEXT("a\u00E9\u20AC\U0001F600")), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // A lone surrogate becomes U+FFFD, or fails with WC_ERR_INVALID_CHARS.
    EXPECT_EQ(ToBytes(CP_UTF8, WString(TEXT("x")) + WCHAR(0xD800) + TEXT("y")), "x\xEF\xBF\xBDy");
    char b[16];
    const WCHAR lone[] = {0xDC00, 0};
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, -1, b, 16, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, TEXT("ok"), -1, b, 16, nullptr, nullptr), 3);
}

// ---- other code pages ------------------------------------------------------------------

TEST_F(CodePageTest, OemAndOtherSingleByteCodePages) {
    EXPECT_EQ(GetOEMCP(), 437u);
    EXPECT_EQ(ToWide(CP_OEMCP, "\x80\x82\xB0"), TEXT("\u00C7\u00E9\u2591"));
    EXPECT_EQ(ToBytes(437, TEXT("\u00E9")), "\x82");
    EXPECT_EQ(ToWide(1250, "\xA5\x8A"), TEXT("\u0104\u0160"));
    EXPECT_EQ(ToWide(1250, "\x81"), TEXT("\u0081"));  // undefined: same-valued control
    EXPECT_EQ(ToWide(1251, "\xC0"), TEXT("\u0410"));
}

TEST_F(CodePageTest, TranslateCharsetInfoBothWays) {
    struct Case {
        UINT codePage, charset;
    } cases[] = {{1252, ANSI_CHARSET},      {932, SHIFTJIS_CHARSET},       {936, GB2312_CHARSET},
                 {949, HANGEUL_CHARSET},    {950, CHINESEBIG5_CHARSET},    {1250, EASTEUROPE_CHARSET},
                 {1251, RUSSIAN_CHARSET},   {1253, GREEK_CHARSET},         {874, THAI_CHARSET}};
    for (const auto& c : cases) {
        CHARSETINFO ci{};
        ASSERT_TRUE(TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<ULONG_PTR>(c.codePage)), &ci,
                                         TCI_SRCCODEPAGE));
        EXPECT_EQ(ci.ciCharset, c.charset);
        EXPECT_EQ(ci.ciACP, c.codePage);
        CHARSETINFO back{};
        ASSERT_TRUE(TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<ULONG_PTR>(c.charset)), &back,
                                         TCI_SRCCHARSET));
        EXPECT_EQ(back.ciACP, c.codePage);
        // The font signature's code-page bit leads back to the same entry.
        CHARSETINFO bySig{};
        ASSERT_TRUE(TranslateCharsetInfo(ci.fs.fsCsb, &bySig, TCI_SRCFONTSIG));
        EXPECT_EQ(bySig.ciCharset, c.charset);
    }
    CHARSETINFO ci{};
    EXPECT_EQ(TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<ULONG_PTR>(12345)), &ci, TCI_SRCCODEPAGE),
              FALSE);
    EXPECT_EQ(TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<ULONG_PTR>(99)), &ci, TCI_SRCCHARSET), FALSE);
    DWORD sjisBit[2] = {1u << 17, 0};
    ASSERT_TRUE(TranslateCharsetInfo(sjisBit, &ci, TCI_SRCFONTSIG));
    EXPECT_EQ(ci.ciCharset, UINT(SHIFTJIS_CHARSET));
#ifndef _WIN32  // the stand-in's machine configuration
    // The charset of the configured ANSI code page.
    ASSERT_TRUE(VxConfigSet("acp", "932"));
    ASSERT_TRUE(TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<ULONG_PTR>(GetACP())), &ci, TCI_SRCCODEPAGE));
    EXPECT_EQ(ci.ciCharset, UINT(SHIFTJIS_CHARSET));
#endif
}

// A locale's character set; Wine does not implement TCI_SRCLOCALE.
TEST_F(CodePageTest, TranslateCharsetInfoOfALocale) {
    VDLX_SKIP_ON_WINE("TranslateCharsetInfo does not take TCI_SRCLOCALE");
    CHARSETINFO ci{};
    ASSERT_TRUE(TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<ULONG_PTR>(0x0411)), &ci, TCI_SRCLOCALE));
    EXPECT_EQ(ci.ciACP, 932u);
    EXPECT_EQ(ci.ciCharset, UINT(SHIFTJIS_CHARSET));
}
