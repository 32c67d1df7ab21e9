// Initialisation files: the private-profile functions, checked against the
// documented Windows behaviour and, for writes, against the file bytes.
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_fixture.h"

using testsupport::WString;
using testsupport::WStringView;

namespace {

// The test file, Data\test.ini in the test's scratch folder (set by the fixture).
WString gIniFile;
const WCHAR* IniFile() { return gIniFile.c_str(); }

// Splits a double-NUL list of RET characters (as the list functions return it).
std::vector<WString> SplitList(const WCHAR* buf, DWORD ret) {
    std::vector<WString> out;
    WString cur;
    for (DWORD i = 0; i < ret; ++i) {
        if (buf[i] == 0) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += buf[i];
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Test messages: names here are ASCII.
std::string U8(const WCHAR* s) {
    std::string out;
    for (; s && *s; ++s) out += *s < 128 ? static_cast<char>(*s) : '?';
    return out;
}

std::string Utf16Le(WStringView s) {
    std::string out;
    for (WCHAR c : s) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

class ProfileTest : public testsupport::ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        MakeFolders(At(TEXT("Data")));
        gIniFile = At(TEXT("Data\\test.ini"));
    }
    static void WriteIni(const std::string& bytes) { WriteFileBytes(IniFile(), bytes); }
    static std::string ReadIni() { return ReadFileBytes(IniFile()); }

    // GetPrivateProfileStringW into a buffer of SIZE characters.
    WString Get(const WCHAR* app, const WCHAR* key, const WCHAR* def = TEXT("<default>"), DWORD size = 512,
                       DWORD* ret = nullptr, const WCHAR* file = IniFile()) {
        std::vector<WCHAR> buf(size + 1, TEXT('#'));
        DWORD n = GetPrivateProfileStringW(app, key, def, buf.data(), size, file);
        if (ret) *ret = n;
        EXPECT_EQ(buf[size], TEXT('#')) << "wrote past the buffer";
        return WString(buf.data());
    }
};

// ---- reading values ------------------------------------------------------------

const char kSample[] =
    "; leading comment\r\n"
    "Stray=outside any section\r\n"
    "[General]\r\n"
    "Name=Alpha\r\n"
    "  Spaced Key  =  padded value \t\r\n"
    "Empty=\r\n"
    "Blank=   \r\n"
    "DQ=\"quoted value\"\r\n"
    "SQ='single'\r\n"
    "Mixed=\"half'\r\n"
    "Lone=\"\r\n"
    "Inner=a \"b\" c\r\n"
    "Equals=x=y\r\n"
    "No equals here\r\n"
    ";Commented=1\r\n"
    "=no key\r\n"
    "Dup=first\r\n"
    "DUP=second\r\n"
    "\r\n"
    " [ Other ] trailing text\r\n"
    "Name=Beta\r\n"
    "[general]\r\n"
    "Late=in a repeated section\r\n";

TEST_F(ProfileTest, ValuesFollowTheWindowsParsingRules) {
    WriteIni(kSample);
    struct Case {
        const WCHAR* app;
        const WCHAR* key;
        WString want;
    } cases[] = {
        {TEXT("General"), TEXT("Name"), TEXT("Alpha")},
        {TEXT("GENERAL"), TEXT("nAmE"), TEXT("Alpha")},               // names compare without case
        {TEXT("General"), TEXT("Spaced Key"), TEXT("padded value")},  // blanks around key and value dropped
        {TEXT("  General "), TEXT(" Spaced Key\t"), TEXT("padded value")},
        {TEXT("General"), TEXT("Empty"), TEXT("")},  // empty value is not absent
        {TEXT("General"), TEXT("Blank"), TEXT("")},
        {TEXT("General"), TEXT("DQ"), TEXT("quoted value")},
        {TEXT("General"), TEXT("SQ"), TEXT("single")},
        {TEXT("General"), TEXT("Mixed"), TEXT("\"half'")},  // quotes must match
        {TEXT("General"), TEXT("Lone"), TEXT("\"")},
        {TEXT("General"), TEXT("Inner"), TEXT("a \"b\" c")},
        {TEXT("General"), TEXT("Equals"), TEXT("x=y")},  // the first '=' separates
        {TEXT("General"), TEXT("No equals here"), TEXT("<default>")},
        {TEXT("General"), TEXT("Commented"), TEXT("<default>")},
        {TEXT("General"), TEXT("Dup"), TEXT("first")},  // first occurrence wins
        {TEXT("General"), TEXT("Late"), TEXT("<default>")},  // so does the first section
        {TEXT("General"), TEXT("Stray"), TEXT("<default>")},
        {TEXT("Other"), TEXT("Name"), TEXT("Beta")},  // "[ Other ] trailing text"
        {TEXT("Missing"), TEXT("Name"), TEXT("<default>")},
        {TEXT("General"), TEXT("Missing"), TEXT("<default>")},
    };
    for (const auto& c : cases) {
        DWORD ret = 99;
        WString got = Get(c.app, c.key, TEXT("<default>"), 512, &ret);
        EXPECT_EQ(got, c.want) << U8(c.app) << "/" << U8(c.key);
        EXPECT_EQ(ret, c.want.size());
    }
}


// A line starting with ';' is a comment, never a key; Wine reads it as a key.
TEST_F(ProfileTest, CommentLineIsNoKey) {
    VDLX_SKIP_ON_WINE("a line starting with ';' is read as a key");
    WriteIni(kSample);
    EXPECT_EQ(Get(TEXT("General"), TEXT(";Commented")), TEXT("<default>"));
}

TEST_F(ProfileTest, DefaultIsTrimmedAndNullMeansEmpty) {
    WriteIni(kSample);
    DWORD ret = 99;
    EXPECT_EQ(Get(TEXT("General"), TEXT("Missing"), TEXT("dflt  "), 512, &ret), TEXT("dflt"));
    EXPECT_EQ(ret, 4u);
    EXPECT_EQ(Get(TEXT("General"), TEXT("Missing"), nullptr, 512, &ret), TEXT(""));
    EXPECT_EQ(ret, 0u);
    EXPECT_EQ(Get(TEXT("General"), TEXT("Missing"), TEXT("  lead"), 512, &ret), TEXT("  lead"));
    EXPECT_EQ(ret, 6u);
}

TEST_F(ProfileTest, MissingFileGivesTheDefaultAndFileNotFound) {
    const WString absent = At(TEXT("Data\\absent.ini"));
    SetLastError(0);
    DWORD ret = 99;
    EXPECT_EQ(Get(TEXT("S"), TEXT("k"), TEXT("dflt"), 512, &ret, absent.c_str()), TEXT("dflt"));
    EXPECT_EQ(ret, 4u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    WCHAR buf[8] = {TEXT('#'), TEXT('#'), TEXT('#')};
    EXPECT_EQ(GetPrivateProfileSectionNamesW(buf, 8, absent.c_str()), 0u);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(GetPrivateProfileIntW(TEXT("S"), TEXT("k"), 17, absent.c_str()), 17u);
    // A folder is not a profile file.
    EXPECT_EQ(Get(TEXT("S"), TEXT("k"), TEXT("dflt"), 512, nullptr, At(TEXT("Data")).c_str()), TEXT("dflt"));
}

TEST_F(ProfileTest, ValueTruncationReturnsSizeMinusOne) {
    WriteIni("[S]\r\nk=Alpha\r\n");
    struct Case {
        DWORD size;
        WString want;
        DWORD ret;
    } cases[] = {
        {1, TEXT(""), 0}, {2, TEXT("A"), 1}, {3, TEXT("Al"), 2}, {5, TEXT("Alph"), 4}, {6, TEXT("Alpha"), 5}, {7, TEXT("Alpha"), 5},
    };
    for (const auto& c : cases) {
        DWORD ret = 99;
        EXPECT_EQ(Get(TEXT("S"), TEXT("k"), TEXT(""), c.size, &ret), c.want) << c.size;
        EXPECT_EQ(ret, c.ret) << c.size;
    }
    // The default is truncated the same way.
    DWORD ret = 99;
    EXPECT_EQ(Get(TEXT("S"), TEXT("none"), TEXT("Default"), 4, &ret), TEXT("Def"));
    EXPECT_EQ(ret, 3u);
    // A zero size or a null buffer copies nothing.
    WCHAR one = TEXT('#');
    EXPECT_EQ(GetPrivateProfileStringW(TEXT("S"), TEXT("k"), TEXT(""), &one, 0, IniFile()), 0u);
    EXPECT_EQ(one, TEXT('#'));
    EXPECT_EQ(GetPrivateProfileStringW(TEXT("S"), TEXT("k"), TEXT(""), nullptr, 10, IniFile()), 0u);
}

// Wine lists a section name once for each header that repeats it.
TEST_F(ProfileTest, NullSectionListsSectionNamesOnce) {
    VDLX_SKIP_ON_WINE("a section name that appears twice is listed twice");
    WriteIni(kSample);
    WCHAR buf[64];
    DWORD ret = GetPrivateProfileStringW(nullptr, TEXT("ignored"), TEXT("dflt"), buf, 64, IniFile());
    // "General\0Other\0" + final NUL; the repeated [general] is not listed again.
    EXPECT_EQ(ret, 14u);
    EXPECT_EQ(WString(buf, 15), WString(TEXT("General\0Other\0\0"), 15));
    EXPECT_EQ(GetPrivateProfileSectionNamesW(buf, 64, IniFile()), 14u);
    EXPECT_EQ(WString(buf, 15), WString(TEXT("General\0Other\0\0"), 15));
}

// Wine lists repeated and empty key names and gives the default for a section without keys.
TEST_F(ProfileTest, NullKeyListsTheKeysOfTheFirstSection) {
    VDLX_SKIP_ON_WINE("repeated and empty key names are listed; a section without keys gives the default");
    WriteIni(kSample);
    WCHAR buf[256];
    DWORD ret = GetPrivateProfileStringW(TEXT("general"), nullptr, TEXT("dflt"), buf, 256, IniFile());
    std::vector<WString> want = {TEXT("Name"), TEXT("Spaced Key"), TEXT("Empty"), TEXT("Blank"), TEXT("DQ"),     TEXT("SQ"),
                                        TEXT("Mixed"), TEXT("Lone"),      TEXT("Inner"), TEXT("Equals"), TEXT("Dup")};
    EXPECT_EQ(SplitList(buf, ret), want);
    EXPECT_EQ(buf[ret], 0);
    ASSERT_GT(ret, 0u);
    EXPECT_EQ(buf[ret - 1], 0);
    // A missing section gives the default, as for a single key.
    DWORD n = 99;
    EXPECT_EQ(Get(TEXT("Missing"), nullptr, TEXT("dflt"), 64, &n), TEXT("dflt"));
    EXPECT_EQ(n, 4u);
    // A section without keys gives an empty list.
    WriteIni("[Empty]\r\n;comment\r\nno key\r\n[Next]\r\na=1\r\n");
    buf[0] = buf[1] = TEXT('#');
    EXPECT_EQ(GetPrivateProfileStringW(TEXT("Empty"), nullptr, TEXT("dflt"), buf, 256, IniFile()), 0u);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[1], 0);
}

// Wine cuts a list that does not fit at another length.
TEST_F(ProfileTest, ListTruncationKeepsTwoNulsAndReturnsSizeMinusTwo) {
    VDLX_SKIP_ON_WINE("a truncated list of section names returns another length");
    WriteIni("[A]\r\n[BB]\r\n[CCC]\r\n");
    // Full list: "A\0BB\0CCC\0\0" = 10 characters, 9 counted.
    struct Case {
        DWORD size;
        DWORD ret;
        WString want;  // the first SIZE characters of the buffer
    } cases[] = {
        {11, 9, WString(TEXT("A\0BB\0CCC\0\0"), 10)},
        {10, 9, WString(TEXT("A\0BB\0CCC\0\0"), 10)},
        {9, 7, WString(TEXT("A\0BB\0CC\0\0"), 9)},
        {6, 4, WString(TEXT("A\0BB\0\0"), 6)},
        {5, 3, WString(TEXT("A\0B\0\0"), 5)},
        {3, 1, WString(TEXT("A\0\0"), 3)},
        {2, 0, WString(TEXT("\0\0"), 2)},
        {1, 0, WString(TEXT("\0"), 1)},
    };
    for (const auto& c : cases) {
        std::vector<WCHAR> buf(c.size + 1, TEXT('#'));
        EXPECT_EQ(GetPrivateProfileSectionNamesW(buf.data(), c.size, IniFile()), c.ret) << c.size;
        EXPECT_EQ(WString(buf.data(), c.want.size()), c.want) << c.size;
        EXPECT_EQ(buf[c.size], TEXT('#')) << c.size;
    }
    // The key list truncates the same way.
    WriteIni("[S]\r\nab=1\r\ncd=2\r\n");
    WCHAR buf[6];
    EXPECT_EQ(GetPrivateProfileStringW(TEXT("S"), nullptr, TEXT(""), buf, 6, IniFile()), 4u);
    EXPECT_EQ(WString(buf, 6), WString(TEXT("ab\0c\0\0"), 6));
}

// Trailing tabs of the default are blanks too; Wine drops trailing spaces only.
TEST_F(ProfileTest, DefaultLosesTrailingTabs) {
    VDLX_SKIP_ON_WINE("only trailing spaces of the default are dropped");
    WriteIni(kSample);
    DWORD ret = 99;
    EXPECT_EQ(Get(TEXT("General"), TEXT("Missing"), TEXT("dflt \t "), 512, &ret), TEXT("dflt"));
    EXPECT_EQ(ret, 4u);
}

// ---- GetPrivateProfileIntW -------------------------------------------------------

TEST_F(ProfileTest, IntegersParseLeadingDigitsSignAndHex) {
    struct Case {
        const char* text;  // the value text in the file
        UINT want;
    } cases[] = {
        {"42", 42u},
        {"-5", static_cast<UINT>(-5)},  // unsigned result, as on Windows
        {"+7", 7u},
        {"0x1F", 31u},
        {"-0x10", static_cast<UINT>(-16)},
        {"12abc", 12u},
        {"  9  ", 9u},
        {"\"15\"", 15u},
        {"007", 7u},
        {"0x", 0u},
        {"0xZ", 0u},
        {"abc", 0u},
        {"- 4", 0u},
        {"4294967295", 4294967295u},
    };
    for (const auto& c : cases) {
        WriteIni(std::string("[S]\r\nk=") + c.text + "\r\n");
        EXPECT_EQ(GetPrivateProfileIntW(TEXT("S"), TEXT("k"), 77, IniFile()), c.want) << c.text;
    }
    WriteIni("[S]\r\nk=1\r\n");
    EXPECT_EQ(GetPrivateProfileIntW(TEXT("S"), TEXT("absent"), 77, IniFile()), 77u);
    EXPECT_EQ(GetPrivateProfileIntW(TEXT("S"), TEXT("absent"), -3, IniFile()), static_cast<UINT>(-3));
    EXPECT_EQ(GetPrivateProfileIntW(TEXT("T"), TEXT("k"), 5, IniFile()), 5u);
    EXPECT_EQ(GetPrivateProfileIntW(TEXT("s"), TEXT("K"), 5, IniFile()), 1u);
}

// The hexadecimal prefix in capitals, and an empty value (0, not the
// default); Wine reads neither so.
TEST_F(ProfileTest, IntegersOfCapitalHexAndEmptyValues) {
    VDLX_SKIP_ON_WINE("\"0X1f\" reads as 0 and an empty value gives the default");
    WriteIni("[S]\r\nk=0X1f\r\n");
    EXPECT_EQ(GetPrivateProfileIntW(TEXT("S"), TEXT("k"), 77, IniFile()), 31u);
    WriteIni("[S]\r\nk=\r\n");
    EXPECT_EQ(GetPrivateProfileIntW(TEXT("S"), TEXT("k"), 77, IniFile()), 0u);
}

// ---- GetPrivateProfileSectionW ---------------------------------------------------

// Wine returns the lines without "=" of a section too.
TEST_F(ProfileTest, SectionGivesKeyLinesTrimmedWithQuotesKept) {
    VDLX_SKIP_ON_WINE("lines without '=' are part of the section");
    WriteIni(
        "[S]\r\n"
        "  a =  1 \r\n"
        ";comment\r\n"
        "no key line\r\n"
        "\r\n"
        "q=\"x y\"\r\n"
        "e=\r\n"
        "[T]\r\n"
        "t=2\r\n");
    WCHAR buf[64];
    DWORD ret = GetPrivateProfileSectionW(TEXT("s"), buf, 64, IniFile());
    WString want(TEXT("a=1\0q=\"x y\"\0e=\0\0"), 16);
    EXPECT_EQ(ret, 15u);
    EXPECT_EQ(WString(buf, 16), want);
    // Truncation: size-2 characters and two NULs.
    std::vector<WCHAR> small(9, TEXT('#'));
    EXPECT_EQ(GetPrivateProfileSectionW(TEXT("S"), small.data(), 8, IniFile()), 6u);
    EXPECT_EQ(WString(small.data(), 8), WString(TEXT("a=1\0q=\0\0"), 8));
    EXPECT_EQ(small[8], TEXT('#'));
    // A missing section: empty list.
    buf[0] = buf[1] = TEXT('#');
    EXPECT_EQ(GetPrivateProfileSectionW(TEXT("Missing"), buf, 64, IniFile()), 0u);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[1], 0);
}

// ---- file names and text forms ---------------------------------------------------

TEST_F(ProfileTest, BareFileNameLivesInTheWindowsDirectory) {
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("k"), TEXT("v"), TEXT("Bare.ini")));
    EXPECT_EQ(ReadFileBytes(TEXT("C:\\Windows\\Bare.ini")), "[S]\r\nk=v\r\n");
    EXPECT_EQ(Get(TEXT("S"), TEXT("k"), TEXT(""), 64, nullptr, TEXT("c:\\windows\\BARE.INI")), TEXT("v"));
    EXPECT_EQ(Get(TEXT("S"), TEXT("k"), TEXT(""), 64, nullptr, TEXT("bare.ini")), TEXT("v"));
    EXPECT_TRUE(DeleteFileW(TEXT("C:\\Windows\\Bare.ini")));
    // A relative path with a folder is relative to the current directory, not the Windows directory.
    WCHAR cwd[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, cwd), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(Scratch().c_str()));
    EXPECT_EQ(Get(TEXT("S"), TEXT("k"), TEXT("none"), 64, nullptr, TEXT("Data\\bare.ini")), TEXT("none"));
    EXPECT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("k"), TEXT("rel"), TEXT("Data\\bare.ini")));
    SetCurrentDirectoryW(cwd);
    EXPECT_EQ(ReadFileBytes(At(TEXT("Data\\bare.ini"))), "[S]\r\nk=rel\r\n");
}

TEST_F(ProfileTest, ReadsLfOnlyLinesAndAMissingFinalNewline) {
    WriteIni("[S]\na=1\r\nb=2\r\r\nc=3");
    EXPECT_EQ(Get(TEXT("S"), TEXT("a")), TEXT("1"));
    EXPECT_EQ(Get(TEXT("S"), TEXT("b")), TEXT("2"));
    EXPECT_EQ(Get(TEXT("S"), TEXT("c")), TEXT("3"));
}

// Wine reads past a NUL byte in a line.
TEST_F(ProfileTest, BinaryJunkAndLongLinesNeverBreakReading) {
    VDLX_SKIP_ON_WINE("text after a NUL byte in a line is read");
    std::string junk("[S]\r\na=1\r\n", 10);
    junk += std::string("x\0y=2\r\n", 7);          // text after a NUL is ignored
    junk += std::string("k\0=hidden\r\n", 11);
    junk += "\xFF\xFE\x80\x81=\x90\r\n";
    junk += "long=" + std::string(1 << 17, 'L') + "\r\n";
    junk += std::string("[\0T]\r\n", 6);
    junk += "z=9\r\n";
    WriteIni(junk);
    EXPECT_EQ(Get(TEXT("S"), TEXT("a")), TEXT("1"));
    EXPECT_EQ(Get(TEXT("S"), TEXT("y")), TEXT("<default>"));
    EXPECT_EQ(Get(TEXT("S"), TEXT("k")), TEXT("<default>"));
    DWORD ret = 0;
    WString big = Get(TEXT("S"), TEXT("long"), TEXT(""), 300, &ret);
    EXPECT_EQ(ret, 299u);
    EXPECT_EQ(big, WString(299, TEXT('L')));
    // "[\0T]" opens a section without a name, which owns the key after it.
    EXPECT_EQ(Get(TEXT("S"), TEXT("z")), TEXT("<default>"));
    WCHAR buf[64];
    DWORD n = GetPrivateProfileSectionNamesW(buf, 64, IniFile());
    EXPECT_EQ(SplitList(buf, n), std::vector<WString>{TEXT("S")});  // "[\0T]" names nothing
    // Writing keeps every junk line as it was.
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("a"), TEXT("2"), IniFile()));
    std::string expect = junk;
    expect.replace(expect.find("a=1"), 3, "a=2");
    EXPECT_EQ(ReadIni(), expect);
}

TEST_F(ProfileTest, AnsiTextUsesTheCodePage) {
    WriteIni("[S]\r\nname=caf\xE9\r\n");
    EXPECT_EQ(Get(TEXT("S"), TEXT("name")), TEXT("caf\u00E9"));
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("other"), TEXT("\u00C5se"), IniFile()));
    EXPECT_EQ(ReadIni(), "[S]\r\nname=caf\xE9\r\nother=\xC5se\r\n");
}

// Wine rewrites the whole file on a write, dropping blank lines and changing line ends.
TEST_F(ProfileTest, Utf16FileIsReadAndWrittenAsUtf16) {
    VDLX_SKIP_ON_WINE("a write rewrites the whole UTF-16 file");
    std::string bytes = "\xFF\xFE" + Utf16Le(TEXT("[S]\r\nname=\u65E5\u672C\r\n\r\n[T]\nb=2"));
    WriteIni(bytes);
    EXPECT_EQ(Get(TEXT("s"), TEXT("NAME")), TEXT("\u65E5\u672C"));
    EXPECT_EQ(Get(TEXT("T"), TEXT("b")), TEXT("2"));
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("new"), TEXT("\u00E9\u20AC"), IniFile()));
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("U"), TEXT("k"), TEXT("v"), IniFile()));
    EXPECT_EQ(ReadIni(), "\xFF\xFE" + Utf16Le(TEXT("[S]\r\nname=\u65E5\u672C\r\nnew=\u00E9\u20AC\r\n\r\n[T]\nb=2\r\n")
                                               TEXT("[U]\r\nk=v\r\n")));
    EXPECT_EQ(Get(TEXT("S"), TEXT("new")), TEXT("\u00E9\u20AC"));
}

// Wine reads an odd last byte of a UTF-16 file as part of a character.
TEST_F(ProfileTest, Utf16FileWithAnOddByteCountIsStillRead) {
    VDLX_SKIP_ON_WINE("an odd last byte of a UTF-16 file is read into the last character");
    std::string bytes = "\xFF\xFE" + Utf16Le(TEXT("[S]\r\na=1\r\nb=2")) + "\x33";
    WriteIni(bytes);
    EXPECT_EQ(Get(TEXT("S"), TEXT("a")), TEXT("1"));
    EXPECT_EQ(Get(TEXT("S"), TEXT("b")), TEXT("2"));
    // The stray byte cannot be a character; a rewrite drops it.
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("c"), TEXT("3"), IniFile()));
    EXPECT_EQ(ReadIni(), "\xFF\xFE" + Utf16Le(TEXT("[S]\r\na=1\r\nb=2\r\nc=3\r\n")));
    // A lone mark and a single byte are empty files.
    WriteIni("\xFF\xFE");
    EXPECT_EQ(Get(TEXT("S"), TEXT("a")), TEXT("<default>"));
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("a"), TEXT("1"), IniFile()));
    EXPECT_EQ(ReadIni(), "\xFF\xFE" + Utf16Le(TEXT("[S]\r\na=1\r\n")));
    WriteIni("\xFF");
    EXPECT_EQ(Get(TEXT("S"), TEXT("a")), TEXT("<default>"));
}

TEST_F(ProfileTest, EveryCallReadsTheFileAfresh) {
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("k"), TEXT("one"), IniFile()));
    EXPECT_EQ(Get(TEXT("S"), TEXT("k")), TEXT("one"));
    WriteIni("[S]\r\nk=two\r\n");
    EXPECT_EQ(Get(TEXT("S"), TEXT("k")), TEXT("two"));
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("j"), TEXT("x"), IniFile()));
    EXPECT_EQ(ReadIni(), "[S]\r\nk=two\r\nj=x\r\n");
}

// Whatever the time between a read and a change behind it (at once, within
// one tick of the clock that stamps file times, or once the file's times are
// old), the next read answers the change, even one that keeps the file's size.
TEST_F(ProfileTest, SameSizeChangesBehindTheReaderAreSeenWhateverTheirTiming) {
    const int pauseMs[] = {0, 0, 1, 3, 12, 0, 25, 0};
    for (int round = 0; round < 8; ++round) {
        const char digit = static_cast<char>('0' + round);
        WriteIni(std::string("[S]\r\nk=v") + digit + "\r\n");
        const WString want = WString(TEXT("v")) + static_cast<WCHAR>(digit);
        EXPECT_EQ(Get(TEXT("S"), TEXT("k")), want) << "round " << round;
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs[round]));
        EXPECT_EQ(Get(TEXT("S"), TEXT("k")), want) << "round " << round;
    }
}

// A file asked for before it or its folder existed is found once it is made,
// under any spelling of its name; made again in another spelling, it is read
// again.
TEST_F(ProfileTest, FilesMadeAfterALookupAreFoundUnderAnySpelling) {
    const WString asked = At(TEXT("Data\\Sub\\late.ini"));
    auto ask = [&] { return Get(TEXT("S"), TEXT("k"), TEXT("<default>"), 512, nullptr, asked.c_str()); };
    auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(12)); };
    EXPECT_EQ(ask(), TEXT("<default>"));  // no folder
    pause();
    EXPECT_EQ(ask(), TEXT("<default>"));
    MakeFolders(At(TEXT("Data\\SUB")));
    EXPECT_EQ(ask(), TEXT("<default>"));  // a folder, no file
    pause();
    EXPECT_EQ(ask(), TEXT("<default>"));
    WriteFileBytes(At(TEXT("Data\\SUB\\LATE.INI")), "[S]\r\nk=first\r\n");
    EXPECT_EQ(ask(), TEXT("first"));
    pause();
    EXPECT_EQ(ask(), TEXT("first"));
    ASSERT_TRUE(DeleteFileW(At(TEXT("Data\\SUB\\LATE.INI")).c_str()));
    ASSERT_TRUE(RemoveDirectoryW(At(TEXT("Data\\SUB")).c_str()));
    EXPECT_EQ(ask(), TEXT("<default>"));
    WriteFileBytes(At(TEXT("Data\\sub\\Late.Ini")), "[S]\r\nk=second\r\n");
    EXPECT_EQ(ask(), TEXT("second"));
}

#ifndef _WIN32  // a second process of the same test program
// Another process's write is seen by a reader that has read the file before,
// also once the file's times are old.
TEST_F(ProfileTest, WritesOfAnotherProcessAreSeen) {
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("k"), TEXT("parent"), IniFile()));
    for (const WCHAR* value : {TEXT("child1"), TEXT("child2")}) {
        EXPECT_NE(Get(TEXT("S"), TEXT("k")), value);
        std::this_thread::sleep_for(std::chrono::milliseconds(12));
        EXPECT_NE(Get(TEXT("S"), TEXT("k")), value);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) ::_exit(WritePrivateProfileStringW(TEXT("S"), TEXT("k"), value, IniFile()) ? 0 : 1);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(Get(TEXT("S"), TEXT("k")), value);
    }
}
#endif

// ---- writing ---------------------------------------------------------------------

enum class Op { String, Section };

struct WriteCase {
    const char* name;
    const char* before;  // null: the file does not exist
    Op op;
    const WCHAR* app;
    const WCHAR* key;     // Op::String: the key
    const WCHAR* value;   // Op::String: the value; Op::Section: the double-NUL list
    const char* after;    // null: the file still does not exist
};

// Each value list of Op::Section ends with an explicit extra NUL.
const WriteCase kWriteCases[] = {
    {"new file", nullptr, Op::String, TEXT("S"), TEXT("k"), TEXT("v"), "[S]\r\nk=v\r\n"},
    {"new key after the last key, before the blank line", "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n", Op::String, TEXT("S"),
     TEXT("c"), TEXT("3"), "[S]\r\na=1\r\nc=3\r\n\r\n[T]\r\nb=2\r\n"},
    {"new key in the last section", "[S]\r\na=1\r\n", Op::String, TEXT("S"), TEXT("b"), TEXT("2"), "[S]\r\na=1\r\nb=2\r\n"},
    {"existing key keeps its spelling and place", "[S]\r\nKey=1\r\nz=0\r\n", Op::String, TEXT("s"), TEXT("KEY"), TEXT("22"),
     "[S]\r\nKey=22\r\nz=0\r\n"},
    {"existing padded key is rewritten plainly", "[S]\r\n  k  =  1  \r\nz=0\r\n", Op::String, TEXT("S"), TEXT("k"), TEXT("2"),
     "[S]\r\nk=2\r\nz=0\r\n"},
    {"same value leaves the line alone", "[S]\r\n  k  =  1  \r\n", Op::String, TEXT("S"), TEXT("k"), TEXT("1"),
     "[S]\r\n  k  =  1  \r\n"},
    {"empty value", "[S]\r\nk=1\r\n", Op::String, TEXT("S"), TEXT("k"), TEXT(""), "[S]\r\nk=\r\n"},
    {"value written as given", "[S]\r\n", Op::String, TEXT("S"), TEXT("k"), TEXT(" \"q\" "), "[S]\r\nk= \"q\" \r\n"},
    {"new section at the end, final newline added", "[S]\r\na=1", Op::String, TEXT("N"), TEXT("x"), TEXT("y"),
     "[S]\r\na=1\r\n[N]\r\nx=y\r\n"},
    {"new section in an empty file", "", Op::String, TEXT("N"), TEXT("x"), TEXT("y"), "[N]\r\nx=y\r\n"},
    {"new key after the last key line of a last line without newline", "[S]\r\na=1", Op::String, TEXT("S"), TEXT("b"),
     TEXT("2"), "[S]\r\na=1\r\nb=2\r\n"},
    {"replaced last line keeps having no newline", "[S]\r\na=1", Op::String, TEXT("S"), TEXT("a"), TEXT("2"), "[S]\r\na=2"},
    {"other lines untouched byte for byte", "; top\n[S]\n  a = 1 \n junk line\n;c\n\n[T]\nb=2\n", Op::String,
     TEXT("S"), TEXT("new"), TEXT("x"), "; top\n[S]\n  a = 1 \nnew=x\r\n junk line\n;c\n\n[T]\nb=2\n"},
    {"replaced line keeps its LF", "[S]\n  a = 1 \n junk\n", Op::String, TEXT("S"), TEXT("a"), TEXT("2"), "[S]\na=2\n junk\n"},
    {"section without keys: after the header", "[S]\r\n;only comment\r\n[T]\r\n", Op::String, TEXT("S"), TEXT("k"), TEXT("v"),
     "[S]\r\nk=v\r\n;only comment\r\n[T]\r\n"},
    {"repeated section: the first one is written", "[S]\r\na=1\r\n[s]\r\nb=2\r\n", Op::String, TEXT("S"), TEXT("b"), TEXT("3"),
     "[S]\r\na=1\r\nb=3\r\n[s]\r\nb=2\r\n"},
    {"delete key", "[S]\r\n; note\r\na=1\r\nb=2\r\n", Op::String, TEXT("S"), TEXT("A"), nullptr,
     "[S]\r\n; note\r\nb=2\r\n"},
    {"delete key removes its repeats too", "[S]\r\na=1\r\nb=2\r\nA=3\r\n", Op::String, TEXT("S"), TEXT("a"), nullptr,
     "[S]\r\nb=2\r\n"},
    {"delete missing key changes nothing", "[S]\r\na = 1\n", Op::String, TEXT("S"), TEXT("x"), nullptr, "[S]\r\na = 1\n"},
    {"delete key of a missing section", "[S]\r\na=1\r\n", Op::String, TEXT("T"), TEXT("a"), nullptr, "[S]\r\na=1\r\n"},
    {"delete key in a missing file creates nothing", nullptr, Op::String, TEXT("S"), TEXT("k"), nullptr, nullptr},
    {"delete section", "; top\r\n[S]\r\na=1\r\n;c\r\n\r\n[T]\r\nb=2\r\n", Op::String, TEXT("s"), nullptr, nullptr,
     "; top\r\n[T]\r\nb=2\r\n"},
    {"delete last section", "[T]\r\nb=2\r\n[S]\r\na=1", Op::String, TEXT("S"), nullptr, nullptr, "[T]\r\nb=2\r\n"},
    {"delete section removes its repeats", "[S]\r\na=1\r\n[T]\r\n[s]\r\nb=2\r\n", Op::String, TEXT("S"), nullptr,
     nullptr, "[T]\r\n"},
    {"delete section in a missing file creates nothing", nullptr, Op::String, TEXT("S"), nullptr, nullptr, nullptr},
    {"section replaced, trailing blank line kept", "[S]\r\na=1\r\n;c\r\n\r\n[T]\r\nb=2\r\n", Op::Section, TEXT("s"),
     nullptr, TEXT("x=1\0y = 2\0"), "[S]\r\nx=1\r\ny = 2\r\n\r\n[T]\r\nb=2\r\n"},
    {"section emptied", "[S]\r\na=1\r\n\r\n[T]\r\n", Op::Section, TEXT("S"), nullptr, TEXT("\0"), "[S]\r\n\r\n[T]\r\n"},
    {"section appended", "[T]\r\nb=2", Op::Section, TEXT("S"), nullptr, TEXT("k=v\0"), "[T]\r\nb=2\r\n[S]\r\nk=v\r\n"},
    {"section in a new file", nullptr, Op::Section, TEXT("S"), nullptr, TEXT("a=1\0b=2\0"), "[S]\r\na=1\r\nb=2\r\n"},
    {"section deleted by a null list", "[S]\r\na=1\r\n[T]\r\nb=2\r\n", Op::Section, TEXT("S"), nullptr, nullptr,
     "[T]\r\nb=2\r\n"},
};

// Wine rewrites the whole file on a write: line ends, blanks around keys and values, blank lines and
// lines without "=" change.
TEST_F(ProfileTest, WritesChangeOnlyTheLinesConcerned) {
    VDLX_SKIP_ON_WINE("a write rewrites the whole file");
    for (const auto& c : kWriteCases) {
        DeleteFileW(IniFile());
        if (c.before) WriteIni(c.before);
        BOOL ok = c.op == Op::String ? WritePrivateProfileStringW(c.app, c.key, c.value, IniFile())
                                     : WritePrivateProfileSectionW(c.app, c.value, IniFile());
        EXPECT_TRUE(ok) << c.name;
        if (c.after) {
            EXPECT_EQ(ReadIni(), c.after) << c.name;
        } else {
            EXPECT_FALSE(FileExists(IniFile())) << c.name;
        }
    }
}

// Writing the value a key already holds leaves the file as it is (Windows
// writes an ini only when a value changes): the padded line and the comment
// stay byte for byte, while a new value rewrites the key.
TEST_F(ProfileTest, WritingTheValueHeldLeavesTheFileAlone) {
    const std::string before = "; note\r\n[S]\r\n  K  =  v  \r\nOther=1\r\n";
    WriteIni(before);
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("s"), TEXT("k"), TEXT("v"), IniFile()));
    EXPECT_EQ(ReadIni(), before);
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("K"), TEXT("w"), IniFile()));
    EXPECT_NE(ReadIni(), before);
    EXPECT_EQ(Get(TEXT("S"), TEXT("K")), TEXT("w"));
    EXPECT_EQ(Get(TEXT("S"), TEXT("Other")), TEXT("1"));
}

TEST_F(ProfileTest, WrittenValuesReadBack) {
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("Empty"), TEXT(""), IniFile()));
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("Quoted"), TEXT("\"a b\""), IniFile()));
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("Number"), TEXT("-12"), IniFile()));
    EXPECT_EQ(Get(TEXT("S"), TEXT("Empty"), TEXT("dflt")), TEXT(""));
    EXPECT_EQ(Get(TEXT("S"), TEXT("Quoted")), TEXT("a b"));
    EXPECT_EQ(GetPrivateProfileIntW(TEXT("S"), TEXT("Number"), 0, IniFile()), static_cast<UINT>(-12));
}

// Wine takes a section name up to the last closing bracket of the header.
TEST_F(ProfileTest, BracketsInASectionNameEndItAtTheFirstClosingBracket) {
    VDLX_SKIP_ON_WINE("a section name ends at the last closing bracket");
    // Why callers replace brackets in section names: "[Printer [1]]" names
    // "Printer [1", so a second write to "Printer [1]" cannot find it and
    // appends another header.
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("Printer [1]"), TEXT("a"), TEXT("1"), IniFile()));
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("Printer [1]"), TEXT("b"), TEXT("2"), IniFile()));
    EXPECT_EQ(ReadIni(), "[Printer [1]]\r\na=1\r\n[Printer [1]]\r\nb=2\r\n");
    EXPECT_EQ(Get(TEXT("Printer [1"), TEXT("a")), TEXT("1"));
    EXPECT_EQ(Get(TEXT("Printer [1"), TEXT("b")), TEXT("<default>"));
    EXPECT_EQ(Get(TEXT("Printer [1]"), TEXT("a")), TEXT("<default>"));
}

TEST_F(ProfileTest, SectionCopiesRoundTripThroughGetAndWrite) {
    WriteIni("[condition]\r\nc00=a b\r\nc01 = \"q\"\r\n[disable]\r\nx=1\r\n");
    WCHAR buf[256];
    ASSERT_GT(GetPrivateProfileSectionW(TEXT("condition"), buf, 256, IniFile()), 0u);
    const WString copy = At(TEXT("Data\\copy.ini"));
    const WCHAR* other = copy.c_str();
    ASSERT_TRUE(WritePrivateProfileSectionW(TEXT("condition"), buf, other));
    EXPECT_EQ(ReadFileBytes(other), "[condition]\r\nc00=a b\r\nc01=\"q\"\r\n");
    EXPECT_EQ(Get(TEXT("condition"), TEXT("c01"), TEXT(""), 64, nullptr, other), TEXT("q"));
}

// Wine reports a flush (all three strings null) as a failure.
TEST_F(ProfileTest, FlushWithAllNullSucceedsWithoutTouchingAnything) {
    VDLX_SKIP_ON_WINE("WritePrivateProfileStringW with all strings null fails");
    EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, IniFile()));
    EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, TEXT("C:\\NoSuchFolder\\x.ini")));
    EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(FileExists(IniFile()));
}

TEST_F(ProfileTest, WriteErrors) {
    const WString folder = At(TEXT("Data")), badName = At(TEXT("Data\\a|b.ini"));
    struct Case {
        const char* name;
        const WCHAR* file;
        const WCHAR* app;
        const WCHAR* key;
        const WCHAR* value;
        DWORD error;
    } cases[] = {
        {"missing folder", TEXT("C:\\NoSuchFolder\\x.ini"), TEXT("S"), TEXT("k"), TEXT("v"), ERROR_PATH_NOT_FOUND},
        {"missing folder, delete", TEXT("C:\\NoSuchFolder\\x.ini"), TEXT("S"), nullptr, nullptr, ERROR_PATH_NOT_FOUND},
        {"folder as file", folder.c_str(), TEXT("S"), TEXT("k"), TEXT("v"), ERROR_ACCESS_DENIED},
        {"bad name", badName.c_str(), TEXT("S"), TEXT("k"), TEXT("v"), ERROR_INVALID_NAME},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(WritePrivateProfileStringW(c.app, c.key, c.value, c.file)) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileSectionW(TEXT("S"), TEXT("a=1\0"), TEXT("C:\\NoSuchFolder\\x.ini")));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(FileExists(TEXT("C:\\NoSuchFolder")));
}

// A write refused for a missing folder goes through once the folder exists,
// and is refused again once it is gone or a file stands in its place: every
// write looks at the folder as it is then.
TEST_F(ProfileTest, AWriteSeesItsFolderComeAndGo) {
    const WString folder = At(TEXT("Later")), file = At(TEXT("Later\\x.ini"));
    auto write = [&](const WCHAR* value) {
        SetLastError(0);
        return WritePrivateProfileStringW(TEXT("S"), TEXT("k"), value, file.c_str()) ? DWORD(0) : GetLastError();
    };
    EXPECT_EQ(write(TEXT("1")), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    MakeFolders(folder);
    EXPECT_EQ(write(TEXT("2")), 0u);
    EXPECT_EQ(ReadFileBytes(file), "[S]\r\nk=2\r\n");
    EXPECT_EQ(write(TEXT("3")), 0u);
    EXPECT_EQ(ReadFileBytes(file), "[S]\r\nk=3\r\n");
    ASSERT_TRUE(DeleteFileW(file.c_str()));
    ASSERT_TRUE(RemoveDirectoryW(folder.c_str()));
    EXPECT_EQ(write(TEXT("4")), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    WriteFileBytes(folder, "not a folder");
    EXPECT_EQ(write(TEXT("5")), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(ReadFileBytes(folder), "not a folder");
}

// A write without a section, or with a key of blanks only, is refused. Wine
// writes them, and crashes on a section write without a section name.
TEST_F(ProfileTest, WritesWithoutSectionOrKeyNameAreRefused) {
    VDLX_SKIP_ON_WINE("writes without a section or with a blank key succeed; a section write without one crashes");
    struct Case {
        const char* name;
        const WCHAR* app;
        const WCHAR* key;
        const WCHAR* value;
    } cases[] = {
        {"null section with a key", nullptr, TEXT("k"), TEXT("v")},
        {"null section with a value", nullptr, nullptr, TEXT("v")},
        {"empty key", TEXT("S"), TEXT(" "), TEXT("v")},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(WritePrivateProfileStringW(c.app, c.key, c.value, IniFile())) << c.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.name;
    }
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileSectionW(nullptr, TEXT("a=1\0"), IniFile()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Wine keeps the read-only attribute as the file's mode, which a process of
// the superuser writes through (the CI machine runs the tests as root).
TEST_F(ProfileTest, ReadOnlyFileRefusesChanges) {
    VDLX_SKIP_ON_WINE("a read-only file is written when the tests run as root");
    WriteIni("[S]\r\na=1\r\n");
    ASSERT_TRUE(SetFileAttributesW(IniFile(), FILE_ATTRIBUTE_READONLY));
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(TEXT("S"), TEXT("a"), TEXT("2"), IniFile()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(TEXT("S"), nullptr, nullptr, IniFile()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileSectionW(TEXT("S"), TEXT("b=1\0"), IniFile()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadIni(), "[S]\r\na=1\r\n");
    // Reading still works, and a write that changes nothing is no error.
    EXPECT_EQ(Get(TEXT("S"), TEXT("a")), TEXT("1"));
    EXPECT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("a"), TEXT("1"), IniFile()));
    SetFileAttributesW(IniFile(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(ProfileTest, WriteLeavesNoTemporaryFiles) {
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("k"), WString(1, TEXT('0') + i).c_str(), IniFile()));
    EXPECT_EQ(FolderNames(At(TEXT("Data"))), std::vector<std::string>{"test.ini"});
}

// ---- concurrent writers ----------------------------------------------------------

// Writes COUNT keys "<prefix><n>" into one section; true when every write succeeded.
bool WriteKeys(const WString& prefix, int count) {
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        WString key = prefix;
        for (char ch : std::to_string(i)) key += static_cast<WCHAR>(ch);
        ok = WritePrivateProfileStringW(TEXT("Shared"), key.c_str(), key.c_str(), IniFile()) && ok;
    }
    return ok;
}

void ExpectAllKeys(const std::vector<WString>& prefixes, int count) {
    std::vector<WCHAR> buf(65536);
    DWORD n = GetPrivateProfileStringW(TEXT("Shared"), nullptr, TEXT(""), buf.data(), static_cast<DWORD>(buf.size()), IniFile());
    std::vector<WString> keys = SplitList(buf.data(), n);
    EXPECT_EQ(keys.size(), prefixes.size() * static_cast<size_t>(count));
    for (const auto& p : prefixes) {
        for (int i = 0; i < count; ++i) {
            WString key = p;
            for (char ch : std::to_string(i)) key += static_cast<WCHAR>(ch);
            WCHAR v[64];
            GetPrivateProfileStringW(TEXT("Shared"), key.c_str(), TEXT(""), v, 64, IniFile());
            EXPECT_EQ(WString(v), key);
        }
    }
}

TEST_F(ProfileTest, TwoThreadsWritingDifferentKeysLoseNone) {
    bool okA = false, okB = false;
    std::thread a([&] { okA = WriteKeys(TEXT("a"), 100); });
    std::thread b([&] { okB = WriteKeys(TEXT("b"), 100); });
    a.join();
    b.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
    ExpectAllKeys({TEXT("a"), TEXT("b")}, 100);
}

#ifndef _WIN32  // a second process of the same test program
TEST_F(ProfileTest, TwoProcessesWritingDifferentKeysLoseNone) {
    // Each child writes 200 keys of its own into the same file of the shared
    // machine directory; every write is a locked read-modify-write.
    std::vector<pid_t> children;
    for (const WCHAR* prefix : {TEXT("p"), TEXT("q")}) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = WriteKeys(prefix, 200);
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ExpectAllKeys({TEXT("p"), TEXT("q")}, 200);
}

TEST_F(ProfileTest, TwoProcessesWritingUnderTheNamedMutexLoseNoKey) {
    // As the driver does it: each write, the section read back before it and
    // the flush after it, taken under one named mutex shared by the two
    // processes.
    std::vector<pid_t> children;
    for (const WCHAR* prefix : {TEXT("m"), TEXT("n")}) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            HANDLE mutex = CreateMutexW(nullptr, FALSE, TEXT("Global\\VxProfileTestMutex"));
            bool ok = mutex != nullptr;
            for (int i = 0; ok && i < 200; ++i) {
                WString key = prefix;
                for (char ch : std::to_string(i)) key += static_cast<WCHAR>(ch);
                ok = WaitForSingleObject(mutex, INFINITE) == WAIT_OBJECT_0;
                std::vector<WCHAR> list(65536);
                GetPrivateProfileStringW(TEXT("Shared"), nullptr, TEXT(""), list.data(), static_cast<DWORD>(list.size()), IniFile());
                ok = ok && WritePrivateProfileStringW(TEXT("Shared"), key.c_str(), key.c_str(), IniFile());
                ok = ok && WritePrivateProfileStringW(nullptr, nullptr, nullptr, IniFile());
                ok = ReleaseMutex(mutex) && ok;
            }
            if (mutex) CloseHandle(mutex);
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ExpectAllKeys({TEXT("m"), TEXT("n")}, 200);
}
#endif

}  // namespace

namespace {

// ---- 8-bit calls ------------------------------------------------------------------

std::string AnsiPath(const WCHAR* path) {
    char buf[MAX_PATH * 2] = {};
    WideCharToMultiByte(CP_ACP, 0, path, -1, buf, sizeof buf, nullptr, nullptr);
    return buf;
}

TEST_F(ProfileTest, AnsiCallsReadValuesIntegersAndLists) {
    WriteIni("[Plug]\r\nName=Caf\xE9\r\nCount=3\r\nHex=0x1F\r\n");
    const std::string file = AnsiPath(IniFile());
    char buf[32];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(GetPrivateProfileStringA("plug", "NAME", "", buf, 16, file.c_str()), 4u);
    EXPECT_EQ(std::string(buf), "Caf\xE9");
    // Truncated to size - 1 bytes and terminated.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(GetPrivateProfileStringA("Plug", "Name", "", buf, 4, file.c_str()), 3u);
    EXPECT_EQ(std::string(buf), "Caf");
    EXPECT_EQ(buf[4], '#');
    EXPECT_EQ(GetPrivateProfileStringA("Plug", "None", "dflt", buf, 16, file.c_str()), 4u);
    EXPECT_EQ(std::string(buf), "dflt");
    EXPECT_EQ(GetPrivateProfileStringA("Absent", "Name", nullptr, buf, 16, file.c_str()), 0u);
    EXPECT_EQ(std::string(buf), "");
    // A null key lists the keys of the section.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(GetPrivateProfileStringA("Plug", nullptr, "", buf, sizeof buf, file.c_str()), 15u);
    EXPECT_EQ(std::string(buf, 16), std::string("Name\0Count\0Hex\0\0", 16));

    EXPECT_EQ(GetPrivateProfileIntA("PLUG", "count", 7, file.c_str()), 3u);
    EXPECT_EQ(GetPrivateProfileIntA("Plug", "Hex", 7, file.c_str()), 31u);
    EXPECT_EQ(GetPrivateProfileIntA("Plug", "None", 7, file.c_str()), 7u);
    EXPECT_EQ(GetPrivateProfileIntA("Plug", "Name", 7, file.c_str()), 0u);
}

TEST_F(ProfileTest, AnsiValueThatFillsTheBufferIsCutByOne) {
    // A buffer of n bytes takes n - 1 characters: a value of exactly n - 1
    // characters and a longer one give the same length.
    WriteIni("[S]\r\nfits=" + std::string(251, 'f') + "\r\nlong=" + std::string(252, 'l') + "\r\n");
    const std::string file = AnsiPath(IniFile());
    std::vector<char> buf(253, '#');
    EXPECT_EQ(GetPrivateProfileStringA("S", "fits", "", buf.data(), 252, file.c_str()), 251u);
    EXPECT_EQ(std::string(buf.data()), std::string(251, 'f'));
    EXPECT_EQ(GetPrivateProfileStringA("S", "long", "", buf.data(), 252, file.c_str()), 251u);
    EXPECT_EQ(std::string(buf.data()), std::string(251, 'l'));
    EXPECT_EQ(buf[252], '#');
}

}  // namespace
