// Initialisation files: normalised section names through the private-profile
// wrappers, the 8-bit reader with its remembered scan position, the line
// appenders and the section rewrite.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "common/context/context.h"
#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/settings/units.h"
#include "tests/support/machine_fixture.h"

namespace {

using namespace core;

// A context with nothing but a work area: enough for the functions that keep
// their state there.
struct WorkAreaContext {
    std::unique_ptr<ContextWorkArea> area = std::make_unique<ContextWorkArea>();
    PrinterContext ctx{};
    WorkAreaContext() { ctx.workArea = area.get(); }
};

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class IniTest : public testsupport::MachineTest {
protected:
    static constexpr const char16_t* kFile = u"C:\\_vdlx\\Marlit.ini";
    std::string HostFile() { return Host(kFile); }
    void Write(const std::string& bytes) { WriteHostFile(HostFile(), bytes); }
    std::string Read() { return ReadHostFile(HostFile()); }
};

TEST(SanitizeSectionName, BracketsBecomeCommas) {
    struct Case {
        std::u16string in, out;
    } const cases[] = {
        {u"Desk [2] Printer", u"Desk ,2, Printer"},
        {u"[[x]]", u",,x,,"},
        {u"Plain", u"Plain"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        std::u16string s = c.in;
        EXPECT_EQ(SanitizeSectionName(s.data()), s.data());
        EXPECT_EQ(s, c.out);
    }
    EXPECT_EQ(SanitizeSectionName(nullptr), nullptr);
}

TEST_F(IniTest, BracketedPrinterNameRoundTrip) {
    ASSERT_TRUE(CreateDirectoryW(u"C:\\_vdlx", nullptr));
    ASSERT_TRUE(IniWriteString(u"Desk [2] Printer", u"Copies", u"3", kFile));
    ASSERT_TRUE(IniWriteString(u"Desk [2] Printer", u"Name", u"Front desk", kFile));
    EXPECT_EQ(Read(), "[Desk ,2, Printer]\r\nCopies=3\r\nName=Front desk\r\n");

    WCHAR buf[64];
    EXPECT_EQ(IniReadString(u"Desk [2] Printer", u"Name", u"-", buf, 64, kFile), 10u);
    EXPECT_EQ(std::u16string(buf), u"Front desk");
    // The normalised name reaches the same section.
    EXPECT_EQ(IniReadString(u"Desk ,2, Printer", u"Name", u"-", buf, 64, kFile), 10u);
    EXPECT_EQ(IniReadInt(u"Desk [2] Printer", u"Copies", 7, kFile), 3u);
    // Missing key: the default and its length; the default cut to the buffer.
    EXPECT_EQ(IniReadString(u"Desk [2] Printer", u"Nope", u"fallback", buf, 64, kFile), 8u);
    EXPECT_EQ(std::u16string(buf), u"fallback");
    EXPECT_EQ(IniReadString(u"Desk [2] Printer", u"Nope", u"fallback", buf, 4, kFile), 3u);
    EXPECT_EQ(std::u16string(buf), u"fal");
    EXPECT_EQ(IniReadInt(u"Desk [2] Printer", u"Nope", 7, kFile), 7u);
    // An empty value stays empty rather than taking the default.
    ASSERT_TRUE(IniWriteString(u"Desk [2] Printer", u"Empty", u"", kFile));
    EXPECT_EQ(IniReadString(u"Desk [2] Printer", u"Empty", u"dflt", buf, 64, kFile), 0u);
    EXPECT_EQ(std::u16string(buf), u"");
    // A null value deletes the key, a null key the section.
    ASSERT_TRUE(IniWriteString(u"Desk [2] Printer", u"Copies", nullptr, kFile));
    EXPECT_EQ(IniReadInt(u"Desk [2] Printer", u"Copies", 7, kFile), 7u);
    ASSERT_TRUE(IniWriteString(u"Desk [2] Printer", nullptr, nullptr, kFile));
    EXPECT_EQ(Read().find("Desk"), std::string::npos);
}

TEST(IniText, FindIniSectionMatchesTheWholeNameIgnoringCase) {
    const char* text = "[Name ]\r\nx=1\r\n[Nam]e]\r\ny=2\r\n[name]\nz=3\n[Other]\r\n";
    const char* body = FindIniSection(u"NAME", text);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(std::string(body, 4), "z=3\n");
    EXPECT_EQ(FindIniSection(u"Nam", text), std::string_view(text).find("y=2") + text);
    EXPECT_EQ(FindIniSection(u"Na", text), nullptr);
    EXPECT_EQ(FindIniSection(u"Name ", text), text + 9);
    const char* last = FindIniSection(u"other", text);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(*last, '\0');
    EXPECT_EQ(FindIniSection(nullptr, text), nullptr);
    EXPECT_EQ(FindIniSection(u"Name", nullptr), nullptr);
}

TEST(IniText, NextLineStepsPastLineFeeds) {
    const char* text = "ab\r\ncd\nxyz";
    EXPECT_EQ(NextLine(text), text + 4);
    EXPECT_EQ(NextLine(text + 4), text + 7);
    EXPECT_EQ(NextLine(text + 7), text + 10);  // at the terminating zero
    EXPECT_EQ(NextLine(text + 10), text + 10);
}

// The section body below, with the byte offset of each line:
//   0 "A=1\r\n"  5 "B=2\n"  9 "C=x=y\r\n"  16 "D =4\r\n"  22 "E=\r\n"  26 "[T]..."
constexpr const char* kSections = "[S]\r\nA=1\r\nB=2\nC=x=y\r\nD =4\r\nE=\r\n[T]\r\nA=9\r\nZ=8\r\n";

TEST(IniText, ScanPositionAndWrapRules) {
    const char* body = FindIniSection(u"s", kSections);
    ASSERT_EQ(body, kSections + 5);
    struct Step {
        const char16_t* key;
        uint32_t start;
        DWORD size;
        const char16_t* value;  // expected text (the default is "dflt")
        uint32_t after;         // position afterwards
    } const steps[] = {
        {u"A", 0, 32, u"1", 5},         // in file order: one pass
        {u"b", 5, 32, u"2", 9},         // keys ignore case; LF-only line
        {u"C", 9, 32, u"x=y", 16},      // a value containing "=" is read whole
        {u"A", 16, 32, u"1", 5},        // a key before the position: found after the wrap
        {u"D", 5, 32, u"dflt", 5},      // "D =" is not "D=": missing, position kept
        {u"Z", 26, 32, u"dflt", 0},     // started at the end of the section: reset to 0
        {u"Z", 0, 32, u"dflt", 0},      // Z lives in the next section only
        {u"D ", 0, 32, u"4", 22},       // the key with its blank
        {u"C", 0, 3, u"x=", 16},        // cut to size-1; the next read starts at the next line
        {u"E", 16, 32, u"", 26},        // empty value
        {u"A", 40, 32, u"1", 5},        // a position past the text is taken as its end
    };
    for (const Step& s : steps) {
        uint32_t pos = s.start;
        WCHAR buf[32];
        std::memset(buf, 0xAA, sizeof buf);
        DWORD n = ReadIniTextValue(s.key, u"dflt", buf, s.size, body, &pos);
        EXPECT_EQ(std::u16string(buf), s.value) << "key " << std::string(s.key, s.key + 1) << " from " << s.start;
        EXPECT_EQ(n, std::char_traits<char16_t>::length(s.value));
        EXPECT_EQ(pos, s.after) << "key " << std::string(s.key, s.key + 1) << " from " << s.start;
    }
}

TEST(IniText, ReadingASectionInOrderMakesOnePass) {
    const char* body = FindIniSection(u"T", kSections);
    ASSERT_NE(body, nullptr);
    uint32_t pos = 0;
    WCHAR buf[8];
    EXPECT_EQ(ReadIniTextValue(u"A", u"", buf, 8, body, &pos), 1u);
    EXPECT_EQ(std::u16string(buf), u"9");
    EXPECT_EQ(ReadIniTextValue(u"Z", u"", buf, 8, body, &pos), 1u);
    EXPECT_EQ(std::u16string(buf), u"8");
    EXPECT_EQ(pos, 10u);  // at the end of the text
    // Without text the position is reset; without a position only the default comes back.
    pos = 7;
    EXPECT_EQ(ReadIniTextValue(u"A", u"def", buf, 8, nullptr, &pos), 3u);
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(std::u16string(buf), u"def");
    EXPECT_EQ(ReadIniTextValue(u"A", u"def", buf, 8, body, nullptr), 3u);
}

TEST(IniText, ReadIniTextIntUsesTheDefaultForMissingOrEmptyValues) {
    const char* body = FindIniSection(u"S", kSections);
    const char* longText = "N=-12345678901\r\nM=42abc\r\n";
    struct Case {
        const char* text;
        const char16_t* key;
        int expected;
    } const cases[] = {
        {body, u"B", 2}, {body, u"E", -5}, {body, u"Q", -5}, {body, u"C", 0},
        {longText, u"N", -123456789},  // at most 10 characters are converted
        {longText, u"M", 42},
    };
    for (const Case& c : cases) {
        uint32_t pos = 0;
        EXPECT_EQ(ReadIniTextInt(c.key, -5, c.text, &pos), c.expected);
    }
}

TEST(IniText, AppendersRespectTheCapacity) {
    char buf[32];
    std::memset(buf, '#', sizeof buf);
    uint32_t len = 0;
    ASSERT_EQ(AppendIniSectionHeader(&len, u"Desk ,2, P", buf, sizeof buf), 1);
    EXPECT_EQ(std::string(buf, len), "[Desk ,2, P]\r\n");
    ASSERT_EQ(AppendIniKeyLine(&len, u"rdmCopies", u"12", buf, sizeof buf), 1);
    ASSERT_EQ(len, 28u);
    EXPECT_EQ(std::string(buf, len), "[Desk ,2, P]\r\nrdmCopies=12\r\n");
    // "k=\r\n" needs 4 bytes, 4 are left: it fits exactly.
    ASSERT_EQ(AppendIniKeyLine(&len, u"k", u"", buf, sizeof buf), 1);
    EXPECT_EQ(len, 32u);
    EXPECT_EQ(std::string(buf + 28, 4), "k=\r\n");
    // Nothing more fits: refused, nothing written, length kept.
    uint32_t full = len;
    EXPECT_EQ(AppendIniKeyLine(&len, u"k", u"", buf, sizeof buf), 0);
    EXPECT_EQ(AppendIniSectionHeader(&len, u"S", buf, sizeof buf), 0);
    EXPECT_EQ(len, full);

    char small[8];
    std::memset(small, '#', sizeof small);
    len = 0;
    EXPECT_EQ(AppendIniSectionHeader(&len, u"Sixteen", small, sizeof small), 0);  // needs 11
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(small[0], '#');
    EXPECT_EQ(AppendIniKeyLine(&len, u"key", u"value", small, sizeof small), 0);
    EXPECT_EQ(small[0], '#');
    // Empty names append nothing and succeed; null arguments fail.
    EXPECT_EQ(AppendIniSectionHeader(&len, u"", small, sizeof small), 1);
    EXPECT_EQ(AppendIniKeyLine(&len, u"", u"v", small, sizeof small), 1);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(AppendIniSectionHeader(nullptr, u"S", small, sizeof small), 0);
    EXPECT_EQ(AppendIniKeyLine(&len, u"k", u"v", nullptr, sizeof small), 0);
}

TEST(IniText, AppendersWriteTheAnsiCodePage) {
    char buf[32];
    uint32_t len = 0;
    ASSERT_EQ(AppendIniKeyLine(&len, u"Name", u"Caf\u00e9", buf, sizeof buf), 1);
    EXPECT_EQ(std::string(buf, len), "Name=Caf\xe9\r\n");
}

TEST_F(IniTest, LoadTextFileLoadsNothingForAMissingFileAndCreatesNothing) {
    ASSERT_TRUE(std::filesystem::create_directories(std::filesystem::path(HostFile()).parent_path()));
    EXPECT_EQ(LoadTextFile(kFile), nullptr);
    EXPECT_FALSE(std::filesystem::exists(HostFile()));

    Write("");
    char* text = LoadTextFile(kFile);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text[0], '\0');
    FreeTextFile(text);

    Write("[S]\r\nA=1\r\n");
    text = LoadTextFile(kFile);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "[S]\r\nA=1\r\n");
    EXPECT_EQ(FreeTextFile(text), 1);
    // Only drive-letter paths.
    EXPECT_EQ(LoadTextFile(u"\\\\server\\share\\a.ini"), nullptr);
    EXPECT_EQ(LoadTextFile(u"Marlit.ini"), nullptr);
    EXPECT_EQ(LoadTextFile(nullptr), nullptr);
}

TEST_F(IniTest, ReplaceSectionMovesItToTheTopAndKeepsTheOthers) {
    struct Case {
        std::string before;
        const char16_t* section;
        std::string after;
    } const cases[] = {
        {"[A]\r\na=1\r\n[B]\r\nb=2\r\nb2=3\r\n[C]\r\nc=3\r\n", u"b",
         "[B]\r\nb=9\r\n[A]\r\na=1\r\n[C]\r\nc=3\r\n"},
        {"[A]\r\na=1\r\n[C]\r\nc=3\r\n", u"B", "[B]\r\nb=9\r\n[A]\r\na=1\r\n[C]\r\nc=3\r\n"},
        {"[B]\nold=1\n[A]\na=1\n", u"B", "[B]\r\nb=9\r\n[A]\na=1\n"},
        {"[A]\r\na=1\r\n[B]\r\nb=1", u"B", "[B]\r\nb=9\r\n[A]\r\na=1\r\n"},
        {"", u"B", "[B]\r\nb=9\r\n"},
    };
    const std::string fresh = "[B]\r\nb=9\r\n";
    for (const Case& c : cases) {
        Write(c.before);
        WorkAreaContext w;
        EXPECT_EQ(ReplaceIniFileSection(&w.ctx, kFile, c.section, fresh.data(), uint32_t(fresh.size())), 1);
        EXPECT_EQ(Read(), c.after) << c.before;
    }
    // A missing file is created with just the new section.
    std::filesystem::remove(HostFile());
    EXPECT_EQ(ReplaceIniFileSection(nullptr, kFile, u"B", fresh.data(), uint32_t(fresh.size())), 1);
    EXPECT_EQ(Read(), fresh);
    // No temporary file is left behind.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(HostFile()).parent_path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
    EXPECT_EQ(ReplaceIniFileSection(nullptr, nullptr, u"B", fresh.data(), 1), 0);
    EXPECT_EQ(ReplaceIniFileSection(nullptr, kFile, nullptr, fresh.data(), 1), 0);
    EXPECT_EQ(ReplaceIniFileSection(nullptr, kFile, u"B", nullptr, 1), 0);
}

// The merge replaces the keys the new text carries (compared without regard
// to case), keeps the section's other lines after them and every other
// section as it was; a missing section or file gets just the new lines.
TEST_F(IniTest, MergeSectionReplacesItsKeysAndKeepsTheRest) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    } const cases[] = {
        {"keys replaced, others kept", "[A]\r\na=1\r\n[B]\r\nKEEP=x\r\nb=2\r\n;note\r\n[C]\r\nc=3\r\n",
         "[B]\r\nb=9\r\nnew=1\r\nKEEP=x\r\n;note\r\n[A]\r\na=1\r\n[C]\r\nc=3\r\n"},
        {"key in another case", "[b]\r\nB=2\r\nNew =0\r\n", "[B]\r\nb=9\r\nnew=1\r\n"},
        {"no such section", "[A]\r\na=1\r\n", "[B]\r\nb=9\r\nnew=1\r\n[A]\r\na=1\r\n"},
        {"empty file", "", "[B]\r\nb=9\r\nnew=1\r\n"},
    };
    const std::string fresh = "[B]\r\nb=9\r\nnew=1\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.before);
        WorkAreaContext w;
        EXPECT_EQ(MergeIniFileSection(&w.ctx, kFile, u"B", fresh.data(), uint32_t(fresh.size())), 1);
        EXPECT_EQ(Read(), c.after);
    }
    std::filesystem::remove(HostFile());
    EXPECT_EQ(MergeIniFileSection(nullptr, kFile, u"B", fresh.data(), uint32_t(fresh.size())), 1);
    EXPECT_EQ(Read(), fresh);
    // A text that is not that one section is refused and changes nothing.
    const std::string two = "[B]\r\nb=1\r\n[C]\r\nc=1\r\n";
    WorkAreaContext w;
    EXPECT_EQ(MergeIniFileSection(&w.ctx, kFile, u"B", two.data(), uint32_t(two.size())), 0);
    EXPECT_EQ(w.area->loadSystemError, DWORD(ERROR_INVALID_DATA));
    EXPECT_EQ(MergeIniFileSection(&w.ctx, kFile, u"X]", fresh.data(), uint32_t(fresh.size())), 0);
    EXPECT_EQ(Read(), fresh);
}

TEST_F(IniTest, ReplaceSectionLosesNothingWhenTheOldFileCannotBeRead) {
    // A file of more than 4 GiB cannot be read whole: the rewrite must refuse
    // rather than truncate the file to the new section.
    const std::string content = "[A]\r\na=1\r\n[B]\r\nb=2\r\n";
    Write(content);
    ASSERT_EQ(::truncate(HostFile().c_str(), (off_t(1) << 32) + 16), 0);
    WorkAreaContext w;
    SetLoadStatus(&w.ctx, 2);
    const std::string fresh = "[B]\r\nb=9\r\n";
    EXPECT_EQ(ReplaceIniFileSection(&w.ctx, kFile, u"B", fresh.data(), uint32_t(fresh.size())), 0);
    EXPECT_EQ(std::filesystem::file_size(HostFile()), (uintmax_t(1) << 32) + 16);
    std::string head(content.size(), '\0');
    {
        FILE* f = std::fopen(HostFile().c_str(), "rb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fread(head.data(), 1, head.size(), f), head.size());
        std::fclose(f);
    }
    EXPECT_EQ(head, content);
    // The settings-load status keeps its meaning; the system error is kept apart.
    EXPECT_EQ(GetLoadStatus(&w.ctx), 2u);
    EXPECT_NE(w.area->loadSystemError, 0u);
    EXPECT_NE(w.area->loadSystemError, DWORD(ERROR_ALREADY_EXISTS));
    std::filesystem::remove(HostFile());

    // A path that names a folder cannot be opened as a file: refused, folder untouched.
    std::filesystem::create_directories(HostFile());
    WorkAreaContext w2;
    EXPECT_EQ(ReplaceIniFileSection(&w2.ctx, kFile, u"B", fresh.data(), uint32_t(fresh.size())), 0);
    EXPECT_TRUE(std::filesystem::is_directory(HostFile()));
    EXPECT_EQ(w2.area->loadSystemError, DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(GetLoadStatus(&w2.ctx), 0u);
}

// One limit for every reader and writer: a file above it is read by none
// and written by none, and no write makes a file grow beyond it.
TEST_F(IniTest, OneSizeLimitForReadingAndWriting) {
    const std::string head = "[A]\r\na=1\r\n[Big]\r\n";
    auto makeFile = [&](uint64_t size) {
        Write(head);
        ASSERT_EQ(::truncate(HostFile().c_str(), off_t(size)), 0);
    };
    const std::string fresh = "[B]\r\nb=9\r\n";
    // A file of exactly the limit is read and may be rewritten when it does
    // not grow.
    makeFile(kIniFileSizeLimit);
    EXPECT_EQ(CheckIniFile(kFile), kIniFileReadable);
    char* text = LoadTextFile(kFile);
    ASSERT_NE(text, nullptr);
    FreeTextFile(text);
    WorkAreaContext w;
    EXPECT_EQ(ReplaceIniFileSection(&w.ctx, kFile, u"A", "[A]\r\na=2\r\n", 10), 1);
    // ... but a new section or key that would take it past the limit is refused.
    EXPECT_EQ(ReplaceIniFileSection(&w.ctx, kFile, u"B", fresh.data(), uint32_t(fresh.size())), 0);
    EXPECT_EQ(w.area->loadSystemError, DWORD(ERROR_FILE_TOO_LARGE));
    EXPECT_FALSE(IniWriteString(u"B", u"b", u"9", kFile));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_TOO_LARGE));
    EXPECT_EQ(std::filesystem::file_size(HostFile()), uintmax_t(kIniFileSizeLimit));

    // One byte more: nobody reads it, nobody writes it, and it is no missing file.
    makeFile(uint64_t(kIniFileSizeLimit) + 1);
    EXPECT_EQ(CheckIniFile(kFile), kIniFileUnreadable);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_TOO_LARGE));
    EXPECT_EQ(LoadTextFile(kFile), nullptr);
    WorkAreaContext w2;
    EXPECT_EQ(ReplaceIniFileSection(&w2.ctx, kFile, u"A", "[A]\r\na=2\r\n", 10), 0);
    EXPECT_EQ(w2.area->loadSystemError, DWORD(ERROR_FILE_TOO_LARGE));
    EXPECT_FALSE(IniWriteString(u"A", u"a", nullptr, kFile));
    EXPECT_FALSE(IniWriteSection(u"A", u"a=3\0", kFile));
    EXPECT_EQ(std::filesystem::file_size(HostFile()), uintmax_t(kIniFileSizeLimit) + 1);
    // The platform's profile reader takes every file the limit lets through.
    makeFile(kIniFileSizeLimit);
    WCHAR value[8] = {};
    EXPECT_EQ(GetPrivateProfileStringW(u"A", u"a", u"", value, 8, kFile), 1u);
    EXPECT_EQ(std::u16string(value), u"1");

    std::filesystem::remove(HostFile());
    EXPECT_EQ(CheckIniFile(kFile), kIniFileMissing);
    std::filesystem::create_directories(HostFile());
    EXPECT_EQ(CheckIniFile(kFile), kIniFileUnreadable);
}

// A key written with the profile functions and a section replaced in the
// same file at the same time, by two threads as by two processes: the
// section rewrite under the settings-file mutex as its callers hold it, the
// key writes as the core's writer makes them. Each reads the whole file and
// writes it back; neither may drop the other's change.
TEST_F(IniTest, KeyWritesAndSectionRewritesAtOnceLoseNothing) {
    ASSERT_TRUE(std::filesystem::create_directories(std::filesystem::path(HostFile()).parent_path()));
    constexpr int kRounds = 120;
    std::thread keys([&] {
        for (int i = 0; i < kRounds; ++i) {
            const std::u16string n = Wide(std::to_string(i));
            EXPECT_TRUE(IniWriteString(u"Keys", (u"K" + n).c_str(), (u"v" + n).c_str(), kFile)) << i;
        }
    });
    std::thread sections([&] {
        WorkAreaContext w;
        for (int i = 0; i < kRounds; ++i) {
            const std::string text = "[Section]\r\nN=" + std::to_string(i) + "\r\n";
            SettingsFilesLockScope lock(&w.ctx);
            EXPECT_EQ(ReplaceIniFileSection(&w.ctx, kFile, u"Section", text.data(), uint32_t(text.size())), 1) << i;
        }
    });
    keys.join();
    sections.join();
    int lost = 0;
    for (int i = 0; i < kRounds; ++i) {
        const std::u16string n = Wide(std::to_string(i));
        WCHAR value[16] = {};
        IniReadString(u"Keys", (u"K" + n).c_str(), u"", value, 16, kFile);
        if (std::u16string(value) != u"v" + n) ++lost;
    }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(IniReadInt(u"Section", u"N", -1, kFile), UINT(kRounds - 1));
}

TEST_F(IniTest, ReplaceSectionLeavesTheFileWhenTheRewriteCannotBeCreated) {
    const std::string content = "[A]\r\na=1\r\n[B]\r\nb=2\r\n";
    Write(content);
    // Block the temporary file the rewrite goes through with a folder.
    std::filesystem::create_directories(HostFile() + ".vdlxtmp");
    WorkAreaContext w;
    const std::string fresh = "[B]\r\nb=9\r\n";
    EXPECT_EQ(ReplaceIniFileSection(&w.ctx, kFile, u"B", fresh.data(), uint32_t(fresh.size())), 0);
    EXPECT_EQ(Read(), content);
    EXPECT_NE(w.area->loadSystemError, 0u);
    EXPECT_EQ(GetLoadStatus(&w.ctx), 0u);
    std::filesystem::remove(HostFile() + ".vdlxtmp");
    EXPECT_EQ(ReplaceIniFileSection(&w.ctx, kFile, u"B", fresh.data(), uint32_t(fresh.size())), 1);
    EXPECT_EQ(Read(), "[B]\r\nb=9\r\n[A]\r\na=1\r\n");
}

}  // namespace

// ---- text that would add lines to a file ------------------------------------------------------

TEST(IniText, OneLineRules) {
    struct Case {
        const char16_t* text;
        int value, key, section;
    } const cases[] = {
        {u"Front desk", 1, 1, 1},
        {u"", 1, 1, 1},
        {u"a\r\nDefaultRst=C:\\x.rst", 0, 0, 0},
        {u"cut\nChapterMax=77", 0, 0, 0},
        {u"lone\rreturn", 0, 0, 0},
        {u"a=b", 1, 0, 1},
        {u"[Other", 1, 0, 1},
        {u";note", 1, 0, 1},
        {u"Desk ]x", 1, 1, 0},
        {u"x [2]", 1, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsIniValueText(c.text), c.value);
        EXPECT_EQ(IsIniKeyText(c.text), c.key);
        EXPECT_EQ(IsIniSectionText(c.text), c.section);
    }
    EXPECT_EQ(IsIniValueText(nullptr), 1);
    EXPECT_EQ(IsIniKeyText(nullptr), 1);
    EXPECT_EQ(IsIniSectionText(nullptr), 1);
}

TEST_F(IniTest, WritersRefuseTextThatAddsLines) {
    ASSERT_TRUE(CreateDirectoryW(u"C:\\_vdlx", nullptr));
    const std::string before = "[P1]\r\nCount=1\r\n";
    Write(before);
    struct Case {
        const char16_t *section, *key, *value;
    } const cases[] = {
        {u"P1", u"PresetList0Name", u"x\r\nDefaultRst=C:\\Windows\\win.ini"},
        {u"P1", u"PresetList0Name", u"x\nDefaultRst=1"},
        {u"P1", u"Name\r\nDefaultRst", u"1"},
        {u"P1", u"DefaultRst=C:\\x.rst\r\nName", u"1"},
        {u"P1", u"Name=", u"1"},
        {u"P1\r\n[Evil]", u"Name", u"1"},
        {u"P1\nEvil", u"Name", u"1"},
        {u"P1\nEvil", nullptr, nullptr},  // not even a section delete
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(IniWriteString(c.section, c.key, c.value, kFile));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
        EXPECT_EQ(Read(), before);
    }
    // A section name's brackets still become commas; a name the copy would
    // cut is refused rather than written under another name.
    EXPECT_TRUE(IniWriteString(u"P]1", u"Name", u"ok", kFile));
    EXPECT_FALSE(IniWriteString(std::u16string(300, u'S').c_str(), u"Name", u"ok", kFile));
    EXPECT_EQ(Read(), before + "[P,1]\r\nName=ok\r\n");

    char buf[64];
    uint32_t len = 0;
    EXPECT_EQ(AppendIniSectionHeader(&len, u"P1\r\n[Evil]", buf, sizeof buf), 0);
    EXPECT_EQ(AppendIniSectionHeader(&len, u"P]1", buf, sizeof buf), 0);
    EXPECT_EQ(AppendIniKeyLine(&len, u"k", u"v\r\nChapterMax=77", buf, sizeof buf), 0);
    EXPECT_EQ(AppendIniKeyLine(&len, u"k\nChapterMax", u"77", buf, sizeof buf), 0);
    EXPECT_EQ(AppendIniKeyLine(&len, u"ChapterMax=77\r\nk", u"v", buf, sizeof buf), 0);
    EXPECT_EQ(len, 0u);
}

TEST_F(IniTest, ReplaceSectionTakesOneSectionOnly) {
    const std::string before = "[A]\r\na=1\r\n[B]\r\nb=2\r\n";
    struct Case {
        const char16_t* section;
        std::string text;
    } const cases[] = {
        {u"B\r\n[A]", "[B\r\n[A]]\r\nb=9\r\n"},  // a name of two lines
        {u"B]x", "[B]x]\r\nb=9\r\n"},
        {u"B", "b=9\r\n"},                  // no header
        {u"B", "[A]\r\na=9\r\n"},           // another section's header
        {u"B", "[B]\r\nb=9\r\n[A]\r\na=2\r\n"},  // a second section
        {u"B", "[B]\nb=9\n[A]\n"},
        {u"B", std::string("[B]\r\nb=9\0x\r\n", 12)},  // a NUL inside
    };
    for (const Case& c : cases) {
        Write(before);
        WorkAreaContext w;
        EXPECT_EQ(ReplaceIniFileSection(&w.ctx, kFile, c.section, c.text.data(), uint32_t(c.text.size())), 0)
            << c.text;
        EXPECT_EQ(w.area->loadSystemError, DWORD(ERROR_INVALID_DATA));
        EXPECT_EQ(Read(), before);
    }
}

// The ANSI form of a section name, worked out by hand for Windows-1252: a
// name the code page holds stays as it is; in any other name every character
// outside it and every "\" is "\u" with four upper-case hexadecimal digits.
TEST(AnsiSectionName, EscapesOnlyNamesOutsideTheCodePage) {
    struct Case {
        std::u16string name, stored;
    } const cases[] = {
        {u"PR \u00DC", u"PR \u00DC"},
        {u"Desk ,2, Printer", u"Desk ,2, Printer"},
        {u"\\\\srv\\PR \u00DC", u"\\\\srv\\PR \u00DC"},
        {u"", u""},
        {u"PR \u2713", u"PR \\u2713"},
        {u"PR \u2717", u"PR \\u2717"},
        {u"\u00DC\u2713", u"\u00DC\\u2713"},
        {u"\u041F\u0440\u0438\u043D\u0442\u0435\u0440", u"\\u041F\\u0440\\u0438\\u043D\\u0442\\u0435\\u0440"},
        {u"\u6253\u5370\u673A 2", u"\\u6253\\u5370\\u673A 2"},
        {u"\\\\srv\\PR \u2713", u"\\u005C\\u005Csrv\\u005CPR \\u2713"},
        {u"PR \U0001F5A8", u"PR \\uD83D\\uDDA8"},  // a surrogate pair as its two units
        {u"PR \u0100", u"PR \\u0100"},             // no best-fit "A" stands for it
    };
    for (const Case& c : cases) EXPECT_EQ(AnsiSectionName(c.name), c.stored);
    EXPECT_EQ(AnsiSectionBytes(u"PR \u00DC"), "PR \xDC");
    EXPECT_EQ(AnsiSectionBytes(u"PR \u2713"), "PR \\u2713");
}

// Every way of writing a section finds the same one again under the name: the
// profile wrappers, the section rewrite and the 8-bit reader; each name gets
// one section, and two names that differ only outside the code page two.
TEST_F(IniTest, NamesOutsideTheCodePageKeepOneSectionEach) {
    ASSERT_TRUE(CreateDirectoryW(u"C:\\_vdlx", nullptr));
    ASSERT_TRUE(IniWriteString(u"PR \u2713", u"Count", u"4", kFile));
    ASSERT_TRUE(IniWriteString(u"PR \u2717", u"Count", u"2", kFile));
    ASSERT_TRUE(IniWriteString(u"PR \u2713", u"ChapterMax", u"30", kFile));
    ASSERT_TRUE(IniWriteString(u"PR [\u2713]", u"Count", u"7", kFile));
    EXPECT_EQ(Read(), "[PR \\u2713]\r\nCount=4\r\nChapterMax=30\r\n[PR \\u2717]\r\nCount=2\r\n"
                      "[PR ,\\u2713,]\r\nCount=7\r\n");
    EXPECT_EQ(IniReadInt(u"PR \u2713", u"Count", -1, kFile), 4u);
    EXPECT_EQ(IniReadInt(u"PR \u2717", u"Count", -1, kFile), 2u);
    EXPECT_EQ(IniReadInt(u"PR [\u2713]", u"Count", -1, kFile), 7u);
    EXPECT_EQ(IniReadInt(u"PR ?", u"Count", -1, kFile), UINT(-1));
    WCHAR section[64] = {};
    EXPECT_GT(IniReadSection(u"PR \u2713", section, 64, kFile), 0u);
    EXPECT_EQ(std::u16string(section, 23), std::u16string(u"Count=4\0ChapterMax=30\0\0", 23));

    // The rewrite replaces that section and finds the others' keys where they are.
    char text[64];
    uint32_t length = 0;
    ASSERT_EQ(AppendIniSectionHeader(&length, u"PR \u2713", text, sizeof text), 1);
    ASSERT_EQ(AppendIniKeyLine(&length, u"Count", u"5", text, sizeof text), 1);
    WorkAreaContext w;
    ASSERT_EQ(MergeIniFileSection(&w.ctx, kFile, u"PR \u2713", text, length), 1);
    EXPECT_EQ(Read(), "[PR \\u2713]\r\nCount=5\r\nChapterMax=30\r\n[PR \\u2717]\r\nCount=2\r\n"
                      "[PR ,\\u2713,]\r\nCount=7\r\n");
    char* loaded = LoadTextFile(kFile);
    ASSERT_NE(loaded, nullptr);
    uint32_t position = 0;
    EXPECT_EQ(ReadIniTextInt(u"Count", -1, FindIniSection(u"PR \u2717", loaded), &position), 2);
    FreeTextFile(loaded);
    ASSERT_TRUE(IniWriteString(u"PR \u2713", nullptr, nullptr, kFile));
    EXPECT_EQ(Read(), "[PR \\u2717]\r\nCount=2\r\n[PR ,\\u2713,]\r\nCount=7\r\n");
}

// A Unicode file holds any name: there the wrappers keep the name as it is.
TEST_F(IniTest, AUnicodeFileKeepsTheNameAsItIs) {
    ASSERT_TRUE(CreateDirectoryW(u"C:\\_vdlx", nullptr));
    Write(std::string("\xFF\xFE", 2));
    ASSERT_TRUE(IniWriteString(u"PR \u2713", u"Count", u"4", kFile));
    EXPECT_EQ(Read(), std::string("\xFF\xFE[\0P\0R\0 \0\x13\x27]\0\r\0\n\0C\0o\0u\0n\0t\0=\0004\0\r\0\n\0", 36));
    EXPECT_EQ(IniReadInt(u"PR \u2713", u"Count", -1, kFile), 4u);
    EXPECT_EQ(ProfileSectionName(u"PR [\u2713]", kFile), u"PR ,\u2713,");
}
