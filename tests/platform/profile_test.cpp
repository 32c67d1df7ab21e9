// Initialisation files: the private-profile functions, checked against the
// documented Windows behaviour and, for writes, against the file bytes.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr const WCHAR* kFile = u"C:\\Data\\test.ini";

// Splits a double-NUL list of RET characters (as the list functions return it).
std::vector<std::u16string> SplitList(const WCHAR* buf, DWORD ret) {
    std::vector<std::u16string> out;
    std::u16string cur;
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

std::string Utf16Le(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

class ProfileTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        fs::create_directories(Root() + "/drive_c/Data");
    }
    std::string FileHost() const { return Host(kFile); }
    void WriteIni(const std::string& bytes) const { WriteHostFile(FileHost(), bytes); }
    std::string ReadIni() const { return ReadHostFile(FileHost()); }

    // GetPrivateProfileStringW into a buffer of SIZE characters.
    std::u16string Get(const WCHAR* app, const WCHAR* key, const WCHAR* def = u"<default>", DWORD size = 512,
                       DWORD* ret = nullptr, const WCHAR* file = kFile) {
        std::vector<WCHAR> buf(size + 1, u'#');
        DWORD n = GetPrivateProfileStringW(app, key, def, buf.data(), size, file);
        if (ret) *ret = n;
        EXPECT_EQ(buf[size], u'#') << "wrote past the buffer";
        return std::u16string(buf.data());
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
        std::u16string want;
    } cases[] = {
        {u"General", u"Name", u"Alpha"},
        {u"GENERAL", u"nAmE", u"Alpha"},               // names compare without case
        {u"General", u"Spaced Key", u"padded value"},  // blanks around key and value dropped
        {u"  General ", u" Spaced Key\t", u"padded value"},
        {u"General", u"Empty", u""},  // empty value is not absent
        {u"General", u"Blank", u""},
        {u"General", u"DQ", u"quoted value"},
        {u"General", u"SQ", u"single"},
        {u"General", u"Mixed", u"\"half'"},  // quotes must match
        {u"General", u"Lone", u"\""},
        {u"General", u"Inner", u"a \"b\" c"},
        {u"General", u"Equals", u"x=y"},  // the first '=' separates
        {u"General", u"No equals here", u"<default>"},
        {u"General", u";Commented", u"<default>"},
        {u"General", u"Commented", u"<default>"},
        {u"General", u"Dup", u"first"},  // first occurrence wins
        {u"General", u"Late", u"<default>"},  // so does the first section
        {u"General", u"Stray", u"<default>"},
        {u"Other", u"Name", u"Beta"},  // "[ Other ] trailing text"
        {u"Missing", u"Name", u"<default>"},
        {u"General", u"Missing", u"<default>"},
    };
    for (const auto& c : cases) {
        DWORD ret = 99;
        std::u16string got = Get(c.app, c.key, u"<default>", 512, &ret);
        EXPECT_EQ(got, c.want) << U8(c.app) << "/" << U8(c.key);
        EXPECT_EQ(ret, c.want.size());
    }
}


TEST_F(ProfileTest, DefaultIsTrimmedAndNullMeansEmpty) {
    WriteIni(kSample);
    DWORD ret = 99;
    EXPECT_EQ(Get(u"General", u"Missing", u"dflt \t ", 512, &ret), u"dflt");
    EXPECT_EQ(ret, 4u);
    EXPECT_EQ(Get(u"General", u"Missing", nullptr, 512, &ret), u"");
    EXPECT_EQ(ret, 0u);
    EXPECT_EQ(Get(u"General", u"Missing", u"  lead", 512, &ret), u"  lead");
    EXPECT_EQ(ret, 6u);
}

TEST_F(ProfileTest, MissingFileGivesTheDefaultAndFileNotFound) {
    SetLastError(0);
    DWORD ret = 99;
    EXPECT_EQ(Get(u"S", u"k", u"dflt", 512, &ret, u"C:\\Data\\absent.ini"), u"dflt");
    EXPECT_EQ(ret, 4u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    WCHAR buf[8] = {u'#', u'#', u'#'};
    EXPECT_EQ(GetPrivateProfileSectionNamesW(buf, 8, u"C:\\Data\\absent.ini"), 0u);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"k", 17, u"C:\\Data\\absent.ini"), 17u);
    // A folder is not a profile file.
    EXPECT_EQ(Get(u"S", u"k", u"dflt", 512, nullptr, u"C:\\Data"), u"dflt");
}

TEST_F(ProfileTest, ValueTruncationReturnsSizeMinusOne) {
    WriteIni("[S]\r\nk=Alpha\r\n");
    struct Case {
        DWORD size;
        std::u16string want;
        DWORD ret;
    } cases[] = {
        {1, u"", 0}, {2, u"A", 1}, {3, u"Al", 2}, {5, u"Alph", 4}, {6, u"Alpha", 5}, {7, u"Alpha", 5},
    };
    for (const auto& c : cases) {
        DWORD ret = 99;
        EXPECT_EQ(Get(u"S", u"k", u"", c.size, &ret), c.want) << c.size;
        EXPECT_EQ(ret, c.ret) << c.size;
    }
    // The default is truncated the same way.
    DWORD ret = 99;
    EXPECT_EQ(Get(u"S", u"none", u"Default", 4, &ret), u"Def");
    EXPECT_EQ(ret, 3u);
    // A zero size or a null buffer copies nothing.
    WCHAR one = u'#';
    EXPECT_EQ(GetPrivateProfileStringW(u"S", u"k", u"", &one, 0, kFile), 0u);
    EXPECT_EQ(one, u'#');
    EXPECT_EQ(GetPrivateProfileStringW(u"S", u"k", u"", nullptr, 10, kFile), 0u);
}

TEST_F(ProfileTest, NullSectionListsSectionNamesOnce) {
    WriteIni(kSample);
    WCHAR buf[64];
    DWORD ret = GetPrivateProfileStringW(nullptr, u"ignored", u"dflt", buf, 64, kFile);
    // "General\0Other\0" + final NUL; the repeated [general] is not listed again.
    EXPECT_EQ(ret, 14u);
    EXPECT_EQ(std::u16string(buf, 15), std::u16string(u"General\0Other\0\0", 15));
    EXPECT_EQ(GetPrivateProfileSectionNamesW(buf, 64, kFile), 14u);
    EXPECT_EQ(std::u16string(buf, 15), std::u16string(u"General\0Other\0\0", 15));
}

TEST_F(ProfileTest, NullKeyListsTheKeysOfTheFirstSection) {
    WriteIni(kSample);
    WCHAR buf[256];
    DWORD ret = GetPrivateProfileStringW(u"general", nullptr, u"dflt", buf, 256, kFile);
    std::vector<std::u16string> want = {u"Name", u"Spaced Key", u"Empty", u"Blank", u"DQ",     u"SQ",
                                        u"Mixed", u"Lone",      u"Inner", u"Equals", u"Dup"};
    EXPECT_EQ(SplitList(buf, ret), want);
    EXPECT_EQ(buf[ret], 0);
    ASSERT_GT(ret, 0u);
    EXPECT_EQ(buf[ret - 1], 0);
    // A missing section gives the default, as for a single key.
    DWORD n = 99;
    EXPECT_EQ(Get(u"Missing", nullptr, u"dflt", 64, &n), u"dflt");
    EXPECT_EQ(n, 4u);
    // A section without keys gives an empty list.
    WriteIni("[Empty]\r\n;comment\r\nno key\r\n[Next]\r\na=1\r\n");
    buf[0] = buf[1] = u'#';
    EXPECT_EQ(GetPrivateProfileStringW(u"Empty", nullptr, u"dflt", buf, 256, kFile), 0u);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[1], 0);
}

TEST_F(ProfileTest, ListTruncationKeepsTwoNulsAndReturnsSizeMinusTwo) {
    WriteIni("[A]\r\n[BB]\r\n[CCC]\r\n");
    // Full list: "A\0BB\0CCC\0\0" = 10 characters, 9 counted.
    struct Case {
        DWORD size;
        DWORD ret;
        std::u16string want;  // the first SIZE characters of the buffer
    } cases[] = {
        {11, 9, std::u16string(u"A\0BB\0CCC\0\0", 10)},
        {10, 9, std::u16string(u"A\0BB\0CCC\0\0", 10)},
        {9, 7, std::u16string(u"A\0BB\0CC\0\0", 9)},
        {6, 4, std::u16string(u"A\0BB\0\0", 6)},
        {5, 3, std::u16string(u"A\0B\0\0", 5)},
        {3, 1, std::u16string(u"A\0\0", 3)},
        {2, 0, std::u16string(u"\0\0", 2)},
        {1, 0, std::u16string(u"\0", 1)},
    };
    for (const auto& c : cases) {
        std::vector<WCHAR> buf(c.size + 1, u'#');
        EXPECT_EQ(GetPrivateProfileSectionNamesW(buf.data(), c.size, kFile), c.ret) << c.size;
        EXPECT_EQ(std::u16string(buf.data(), c.want.size()), c.want) << c.size;
        EXPECT_EQ(buf[c.size], u'#') << c.size;
    }
    // The key list truncates the same way.
    WriteIni("[S]\r\nab=1\r\ncd=2\r\n");
    WCHAR buf[6];
    EXPECT_EQ(GetPrivateProfileStringW(u"S", nullptr, u"", buf, 6, kFile), 4u);
    EXPECT_EQ(std::u16string(buf, 6), std::u16string(u"ab\0c\0\0", 6));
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
        {"0X1f", 31u},
        {"-0x10", static_cast<UINT>(-16)},
        {"12abc", 12u},
        {"  9  ", 9u},
        {"\"15\"", 15u},
        {"007", 7u},
        {"0x", 0u},
        {"0xZ", 0u},
        {"abc", 0u},
        {"- 4", 0u},
        {"", 0u},
        {"4294967295", 4294967295u},
    };
    for (const auto& c : cases) {
        WriteIni(std::string("[S]\r\nk=") + c.text + "\r\n");
        EXPECT_EQ(GetPrivateProfileIntW(u"S", u"k", 77, kFile), c.want) << c.text;
    }
    WriteIni("[S]\r\nk=1\r\n");
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"absent", 77, kFile), 77u);
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"absent", -3, kFile), static_cast<UINT>(-3));
    EXPECT_EQ(GetPrivateProfileIntW(u"T", u"k", 5, kFile), 5u);
    EXPECT_EQ(GetPrivateProfileIntW(u"s", u"K", 5, kFile), 1u);
}

// ---- GetPrivateProfileSectionW ---------------------------------------------------

TEST_F(ProfileTest, SectionGivesKeyLinesTrimmedWithQuotesKept) {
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
    DWORD ret = GetPrivateProfileSectionW(u"s", buf, 64, kFile);
    std::u16string want(u"a=1\0q=\"x y\"\0e=\0\0", 16);
    EXPECT_EQ(ret, 15u);
    EXPECT_EQ(std::u16string(buf, 16), want);
    // Truncation: size-2 characters and two NULs.
    std::vector<WCHAR> small(9, u'#');
    EXPECT_EQ(GetPrivateProfileSectionW(u"S", small.data(), 8, kFile), 6u);
    EXPECT_EQ(std::u16string(small.data(), 8), std::u16string(u"a=1\0q=\0\0", 8));
    EXPECT_EQ(small[8], u'#');
    // A missing section: empty list.
    buf[0] = buf[1] = u'#';
    EXPECT_EQ(GetPrivateProfileSectionW(u"Missing", buf, 64, kFile), 0u);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[1], 0);
}

// ---- file names and text forms ---------------------------------------------------

TEST_F(ProfileTest, BareFileNameLivesInTheWindowsDirectory) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", u"Bare.ini"));
    EXPECT_EQ(ReadHostFile(Root() + "/drive_c/Windows/Bare.ini"), "[S]\r\nk=v\r\n");
    EXPECT_EQ(Get(u"S", u"k", u"", 64, nullptr, u"c:\\windows\\BARE.INI"), u"v");
    EXPECT_EQ(Get(u"S", u"k", u"", 64, nullptr, u"bare.ini"), u"v");
    // A relative path with a folder is relative to the current directory (C:\), not the Windows directory.
    EXPECT_EQ(Get(u"S", u"k", u"none", 64, nullptr, u"Data\\bare.ini"), u"none");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"rel", u"Data\\bare.ini"));
    EXPECT_EQ(ReadHostFile(Root() + "/drive_c/Data/bare.ini"), "[S]\r\nk=rel\r\n");
}

TEST_F(ProfileTest, ReadsLfOnlyLinesAndAMissingFinalNewline) {
    WriteIni("[S]\na=1\r\nb=2\r\r\nc=3");
    EXPECT_EQ(Get(u"S", u"a"), u"1");
    EXPECT_EQ(Get(u"S", u"b"), u"2");
    EXPECT_EQ(Get(u"S", u"c"), u"3");
}

TEST_F(ProfileTest, BinaryJunkAndLongLinesNeverBreakReading) {
    std::string junk("[S]\r\na=1\r\n", 10);
    junk += std::string("x\0y=2\r\n", 7);          // text after a NUL is ignored
    junk += std::string("k\0=hidden\r\n", 11);
    junk += "\xFF\xFE\x80\x81=\x90\r\n";
    junk += "long=" + std::string(1 << 17, 'L') + "\r\n";
    junk += std::string("[\0T]\r\n", 6);
    junk += "z=9\r\n";
    WriteIni(junk);
    EXPECT_EQ(Get(u"S", u"a"), u"1");
    EXPECT_EQ(Get(u"S", u"y"), u"<default>");
    EXPECT_EQ(Get(u"S", u"k"), u"<default>");
    DWORD ret = 0;
    std::u16string big = Get(u"S", u"long", u"", 300, &ret);
    EXPECT_EQ(ret, 299u);
    EXPECT_EQ(big, std::u16string(299, u'L'));
    // "[\0T]" opens a section without a name, which owns the key after it.
    EXPECT_EQ(Get(u"S", u"z"), u"<default>");
    WCHAR buf[64];
    DWORD n = GetPrivateProfileSectionNamesW(buf, 64, kFile);
    EXPECT_EQ(SplitList(buf, n), std::vector<std::u16string>{u"S"});  // "[\0T]" names nothing
    // Writing keeps every junk line as it was.
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"a", u"2", kFile));
    std::string expect = junk;
    expect.replace(expect.find("a=1"), 3, "a=2");
    EXPECT_EQ(ReadIni(), expect);
}

TEST_F(ProfileTest, AnsiTextUsesTheCodePage) {
    WriteIni("[S]\r\nname=caf\xE9\r\n");
    EXPECT_EQ(Get(u"S", u"name"), u"caf\u00E9");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"other", u"\u00C5se", kFile));
    EXPECT_EQ(ReadIni(), "[S]\r\nname=caf\xE9\r\nother=\xC5se\r\n");
}

TEST_F(ProfileTest, Utf16FileIsReadAndWrittenAsUtf16) {
    std::string bytes = "\xFF\xFE" + Utf16Le(u"[S]\r\nname=\u65E5\u672C\r\n\r\n[T]\nb=2");
    WriteIni(bytes);
    EXPECT_EQ(Get(u"s", u"NAME"), u"\u65E5\u672C");
    EXPECT_EQ(Get(u"T", u"b"), u"2");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"new", u"\u00E9\u20AC", kFile));
    ASSERT_TRUE(WritePrivateProfileStringW(u"U", u"k", u"v", kFile));
    EXPECT_EQ(ReadIni(), "\xFF\xFE" + Utf16Le(u"[S]\r\nname=\u65E5\u672C\r\nnew=\u00E9\u20AC\r\n\r\n[T]\nb=2\r\n"
                                               u"[U]\r\nk=v\r\n"));
    EXPECT_EQ(Get(u"S", u"new"), u"\u00E9\u20AC");
}

TEST_F(ProfileTest, Utf16FileWithAnOddByteCountIsStillRead) {
    std::string bytes = "\xFF\xFE" + Utf16Le(u"[S]\r\na=1\r\nb=2") + "\x33";
    WriteIni(bytes);
    EXPECT_EQ(Get(u"S", u"a"), u"1");
    EXPECT_EQ(Get(u"S", u"b"), u"2");
    // The stray byte cannot be a character; a rewrite drops it.
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"c", u"3", kFile));
    EXPECT_EQ(ReadIni(), "\xFF\xFE" + Utf16Le(u"[S]\r\na=1\r\nb=2\r\nc=3\r\n"));
    // A lone mark and a single byte are empty files.
    WriteIni("\xFF\xFE");
    EXPECT_EQ(Get(u"S", u"a"), u"<default>");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"a", u"1", kFile));
    EXPECT_EQ(ReadIni(), "\xFF\xFE" + Utf16Le(u"[S]\r\na=1\r\n"));
    WriteIni("\xFF");
    EXPECT_EQ(Get(u"S", u"a"), u"<default>");
}

TEST_F(ProfileTest, EveryCallReadsTheFileAfresh) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"one", kFile));
    EXPECT_EQ(Get(u"S", u"k"), u"one");
    WriteIni("[S]\r\nk=two\r\n");
    EXPECT_EQ(Get(u"S", u"k"), u"two");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"j", u"x", kFile));
    EXPECT_EQ(ReadIni(), "[S]\r\nk=two\r\nj=x\r\n");
}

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
    {"new file", nullptr, Op::String, u"S", u"k", u"v", "[S]\r\nk=v\r\n"},
    {"new key after the last key, before the blank line", "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n", Op::String, u"S",
     u"c", u"3", "[S]\r\na=1\r\nc=3\r\n\r\n[T]\r\nb=2\r\n"},
    {"new key in the last section", "[S]\r\na=1\r\n", Op::String, u"S", u"b", u"2", "[S]\r\na=1\r\nb=2\r\n"},
    {"existing key keeps its spelling and place", "[S]\r\nKey=1\r\nz=0\r\n", Op::String, u"s", u"KEY", u"22",
     "[S]\r\nKey=22\r\nz=0\r\n"},
    {"existing padded key is rewritten plainly", "[S]\r\n  k  =  1  \r\nz=0\r\n", Op::String, u"S", u"k", u"2",
     "[S]\r\nk=2\r\nz=0\r\n"},
    {"same value leaves the line alone", "[S]\r\n  k  =  1  \r\n", Op::String, u"S", u"k", u"1",
     "[S]\r\n  k  =  1  \r\n"},
    {"empty value", "[S]\r\nk=1\r\n", Op::String, u"S", u"k", u"", "[S]\r\nk=\r\n"},
    {"value written as given", "[S]\r\n", Op::String, u"S", u"k", u" \"q\" ", "[S]\r\nk= \"q\" \r\n"},
    {"new section at the end, final newline added", "[S]\r\na=1", Op::String, u"N", u"x", u"y",
     "[S]\r\na=1\r\n[N]\r\nx=y\r\n"},
    {"new section in an empty file", "", Op::String, u"N", u"x", u"y", "[N]\r\nx=y\r\n"},
    {"new key after the last key line of a last line without newline", "[S]\r\na=1", Op::String, u"S", u"b",
     u"2", "[S]\r\na=1\r\nb=2\r\n"},
    {"replaced last line keeps having no newline", "[S]\r\na=1", Op::String, u"S", u"a", u"2", "[S]\r\na=2"},
    {"other lines untouched byte for byte", "; top\n[S]\n  a = 1 \n junk line\n;c\n\n[T]\nb=2\n", Op::String,
     u"S", u"new", u"x", "; top\n[S]\n  a = 1 \nnew=x\r\n junk line\n;c\n\n[T]\nb=2\n"},
    {"replaced line keeps its LF", "[S]\n  a = 1 \n junk\n", Op::String, u"S", u"a", u"2", "[S]\na=2\n junk\n"},
    {"section without keys: after the header", "[S]\r\n;only comment\r\n[T]\r\n", Op::String, u"S", u"k", u"v",
     "[S]\r\nk=v\r\n;only comment\r\n[T]\r\n"},
    {"repeated section: the first one is written", "[S]\r\na=1\r\n[s]\r\nb=2\r\n", Op::String, u"S", u"b", u"3",
     "[S]\r\na=1\r\nb=3\r\n[s]\r\nb=2\r\n"},
    {"delete key", "[S]\r\n; note\r\na=1\r\nb=2\r\n", Op::String, u"S", u"A", nullptr,
     "[S]\r\n; note\r\nb=2\r\n"},
    {"delete key removes its repeats too", "[S]\r\na=1\r\nb=2\r\nA=3\r\n", Op::String, u"S", u"a", nullptr,
     "[S]\r\nb=2\r\n"},
    {"delete missing key changes nothing", "[S]\r\na = 1\n", Op::String, u"S", u"x", nullptr, "[S]\r\na = 1\n"},
    {"delete key of a missing section", "[S]\r\na=1\r\n", Op::String, u"T", u"a", nullptr, "[S]\r\na=1\r\n"},
    {"delete key in a missing file creates nothing", nullptr, Op::String, u"S", u"k", nullptr, nullptr},
    {"delete section", "; top\r\n[S]\r\na=1\r\n;c\r\n\r\n[T]\r\nb=2\r\n", Op::String, u"s", nullptr, nullptr,
     "; top\r\n[T]\r\nb=2\r\n"},
    {"delete last section", "[T]\r\nb=2\r\n[S]\r\na=1", Op::String, u"S", nullptr, nullptr, "[T]\r\nb=2\r\n"},
    {"delete section removes its repeats", "[S]\r\na=1\r\n[T]\r\n[s]\r\nb=2\r\n", Op::String, u"S", nullptr,
     nullptr, "[T]\r\n"},
    {"delete section in a missing file creates nothing", nullptr, Op::String, u"S", nullptr, nullptr, nullptr},
    {"section replaced, trailing blank line kept", "[S]\r\na=1\r\n;c\r\n\r\n[T]\r\nb=2\r\n", Op::Section, u"s",
     nullptr, u"x=1\0y = 2\0", "[S]\r\nx=1\r\ny = 2\r\n\r\n[T]\r\nb=2\r\n"},
    {"section emptied", "[S]\r\na=1\r\n\r\n[T]\r\n", Op::Section, u"S", nullptr, u"\0", "[S]\r\n\r\n[T]\r\n"},
    {"section appended", "[T]\r\nb=2", Op::Section, u"S", nullptr, u"k=v\0", "[T]\r\nb=2\r\n[S]\r\nk=v\r\n"},
    {"section in a new file", nullptr, Op::Section, u"S", nullptr, u"a=1\0b=2\0", "[S]\r\na=1\r\nb=2\r\n"},
    {"section deleted by a null list", "[S]\r\na=1\r\n[T]\r\nb=2\r\n", Op::Section, u"S", nullptr, nullptr,
     "[T]\r\nb=2\r\n"},
};

TEST_F(ProfileTest, WritesChangeOnlyTheLinesConcerned) {
    for (const auto& c : kWriteCases) {
        std::error_code ec;
        fs::remove(FileHost(), ec);
        if (c.before) WriteIni(c.before);
        BOOL ok = c.op == Op::String ? WritePrivateProfileStringW(c.app, c.key, c.value, kFile)
                                     : WritePrivateProfileSectionW(c.app, c.value, kFile);
        EXPECT_TRUE(ok) << c.name;
        if (c.after) {
            EXPECT_EQ(ReadIni(), c.after) << c.name;
        } else {
            EXPECT_FALSE(fs::exists(FileHost())) << c.name;
        }
    }
}

TEST_F(ProfileTest, WrittenValuesReadBack) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"Empty", u"", kFile));
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"Quoted", u"\"a b\"", kFile));
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"Number", u"-12", kFile));
    EXPECT_EQ(Get(u"S", u"Empty", u"dflt"), u"");
    EXPECT_EQ(Get(u"S", u"Quoted"), u"a b");
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"Number", 0, kFile), static_cast<UINT>(-12));
}

TEST_F(ProfileTest, BracketsInASectionNameEndItAtTheFirstClosingBracket) {
    // Why callers replace brackets in section names: "[Printer [1]]" names
    // "Printer [1", so a second write to "Printer [1]" cannot find it and
    // appends another header.
    ASSERT_TRUE(WritePrivateProfileStringW(u"Printer [1]", u"a", u"1", kFile));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Printer [1]", u"b", u"2", kFile));
    EXPECT_EQ(ReadIni(), "[Printer [1]]\r\na=1\r\n[Printer [1]]\r\nb=2\r\n");
    EXPECT_EQ(Get(u"Printer [1", u"a"), u"1");
    EXPECT_EQ(Get(u"Printer [1", u"b"), u"<default>");
    EXPECT_EQ(Get(u"Printer [1]", u"a"), u"<default>");
}

TEST_F(ProfileTest, SectionCopiesRoundTripThroughGetAndWrite) {
    WriteIni("[condition]\r\nc00=a b\r\nc01 = \"q\"\r\n[disable]\r\nx=1\r\n");
    WCHAR buf[256];
    ASSERT_GT(GetPrivateProfileSectionW(u"condition", buf, 256, kFile), 0u);
    const WCHAR* other = u"C:\\Data\\copy.ini";
    ASSERT_TRUE(WritePrivateProfileSectionW(u"condition", buf, other));
    EXPECT_EQ(ReadHostFile(Host(other)), "[condition]\r\nc00=a b\r\nc01=\"q\"\r\n");
    EXPECT_EQ(Get(u"condition", u"c01", u"", 64, nullptr, other), u"q");
}

TEST_F(ProfileTest, FlushWithAllNullSucceedsWithoutTouchingAnything) {
    EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, kFile));
    EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, u"C:\\NoSuchFolder\\x.ini"));
    EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(fs::exists(FileHost()));
}

TEST_F(ProfileTest, WriteErrors) {
    struct Case {
        const char* name;
        const WCHAR* file;
        const WCHAR* app;
        const WCHAR* key;
        const WCHAR* value;
        DWORD error;
    } cases[] = {
        {"missing folder", u"C:\\NoSuchFolder\\x.ini", u"S", u"k", u"v", ERROR_PATH_NOT_FOUND},
        {"missing folder, delete", u"C:\\NoSuchFolder\\x.ini", u"S", nullptr, nullptr, ERROR_PATH_NOT_FOUND},
        {"folder as file", u"C:\\Data", u"S", u"k", u"v", ERROR_ACCESS_DENIED},
        {"bad name", u"C:\\Data\\a|b.ini", u"S", u"k", u"v", ERROR_INVALID_NAME},
        {"null section with a key", kFile, nullptr, u"k", u"v", ERROR_INVALID_PARAMETER},
        {"null section with a value", kFile, nullptr, nullptr, u"v", ERROR_INVALID_PARAMETER},
        {"empty key", kFile, u"S", u" ", u"v", ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(WritePrivateProfileStringW(c.app, c.key, c.value, c.file)) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileSectionW(nullptr, u"a=1\0", kFile));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileSectionW(u"S", u"a=1\0", u"C:\\NoSuchFolder\\x.ini"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(fs::exists(Root() + "/drive_c/NoSuchFolder"));
}

TEST_F(ProfileTest, ReadOnlyFileRefusesChanges) {
    WriteIni("[S]\r\na=1\r\n");
    ASSERT_EQ(::chmod(FileHost().c_str(), 0444), 0);
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"a", u"2", kFile));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", nullptr, nullptr, kFile));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileSectionW(u"S", u"b=1\0", kFile));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadIni(), "[S]\r\na=1\r\n");
    // Reading still works, and a write that changes nothing is no error.
    EXPECT_EQ(Get(u"S", u"a"), u"1");
    EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"a", u"1", kFile));
    ::chmod(FileHost().c_str(), 0644);
}

TEST_F(ProfileTest, WriteLeavesNoTemporaryFiles) {
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", std::u16string(1, u'0' + i).c_str(), kFile));
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(Root() + "/drive_c/Data")) {
        ++files;
        EXPECT_EQ(e.path().filename(), "test.ini");
    }
    EXPECT_EQ(files, 1u);
}

// ---- concurrent writers ----------------------------------------------------------

// Writes COUNT keys "<prefix><n>" into one section; true when every write succeeded.
bool WriteKeys(const std::u16string& prefix, int count) {
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        std::u16string key = prefix;
        for (char ch : std::to_string(i)) key += static_cast<char16_t>(ch);
        ok = WritePrivateProfileStringW(u"Shared", key.c_str(), key.c_str(), kFile) && ok;
    }
    return ok;
}

void ExpectAllKeys(const std::vector<std::u16string>& prefixes, int count) {
    std::vector<WCHAR> buf(65536);
    DWORD n = GetPrivateProfileStringW(u"Shared", nullptr, u"", buf.data(), static_cast<DWORD>(buf.size()), kFile);
    std::vector<std::u16string> keys = SplitList(buf.data(), n);
    EXPECT_EQ(keys.size(), prefixes.size() * static_cast<size_t>(count));
    for (const auto& p : prefixes) {
        for (int i = 0; i < count; ++i) {
            std::u16string key = p;
            for (char ch : std::to_string(i)) key += static_cast<char16_t>(ch);
            WCHAR v[64];
            GetPrivateProfileStringW(u"Shared", key.c_str(), u"", v, 64, kFile);
            EXPECT_EQ(std::u16string(v), key);
        }
    }
}

TEST_F(ProfileTest, TwoThreadsWritingDifferentKeysLoseNone) {
    bool okA = false, okB = false;
    std::thread a([&] { okA = WriteKeys(u"a", 100); });
    std::thread b([&] { okB = WriteKeys(u"b", 100); });
    a.join();
    b.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
    ExpectAllKeys({u"a", u"b"}, 100);
}

TEST_F(ProfileTest, TwoProcessesWritingDifferentKeysLoseNone) {
    // Each child writes 200 keys of its own into the same file of the shared
    // machine directory; every write is a locked read-modify-write.
    std::vector<pid_t> children;
    for (const char16_t* prefix : {u"p", u"q"}) {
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
    ExpectAllKeys({u"p", u"q"}, 200);
}

TEST_F(ProfileTest, TwoProcessesWritingUnderTheNamedMutexLoseNoKey) {
    // As the driver does it: each write, the section read back before it and
    // the flush after it, taken under one named mutex shared by the two
    // processes.
    std::vector<pid_t> children;
    for (const char16_t* prefix : {u"m", u"n"}) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            HANDLE mutex = CreateMutexW(nullptr, FALSE, u"Global\\VxProfileTestMutex");
            bool ok = mutex != nullptr;
            for (int i = 0; ok && i < 200; ++i) {
                std::u16string key = prefix;
                for (char ch : std::to_string(i)) key += static_cast<char16_t>(ch);
                ok = WaitForSingleObject(mutex, INFINITE) == WAIT_OBJECT_0;
                std::vector<WCHAR> list(65536);
                GetPrivateProfileStringW(u"Shared", nullptr, u"", list.data(), static_cast<DWORD>(list.size()), kFile);
                ok = ok && WritePrivateProfileStringW(u"Shared", key.c_str(), key.c_str(), kFile);
                ok = ok && WritePrivateProfileStringW(nullptr, nullptr, nullptr, kFile);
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
    ExpectAllKeys({u"m", u"n"}, 200);
}

}  // namespace
