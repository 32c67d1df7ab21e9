// FindFirstFileW / FindNextFileW / FindClose: wildcards, plain names, the
// record layout, errors and the find handle kind.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

// Offsets and size a guest relies on when it reads the record as raw bytes. cFileName at 44 holds
// 260 UTF-16 units (520 bytes), so cAlternateFileName starts at 44 + 520 = 564. Its 14 units (28
// bytes) end the record at 592.
static_assert(offsetof(WIN32_FIND_DATAW, dwFileAttributes) == 0);
static_assert(offsetof(WIN32_FIND_DATAW, ftCreationTime) == 4);
static_assert(offsetof(WIN32_FIND_DATAW, ftLastAccessTime) == 12);
static_assert(offsetof(WIN32_FIND_DATAW, ftLastWriteTime) == 20);
static_assert(offsetof(WIN32_FIND_DATAW, nFileSizeHigh) == 28);
static_assert(offsetof(WIN32_FIND_DATAW, nFileSizeLow) == 32);
static_assert(offsetof(WIN32_FIND_DATAW, dwReserved0) == 36);
static_assert(offsetof(WIN32_FIND_DATAW, dwReserved1) == 40);
static_assert(offsetof(WIN32_FIND_DATAW, cFileName) == 44);
static_assert(offsetof(WIN32_FIND_DATAW, cAlternateFileName) == 564);
static_assert(sizeof(WIN32_FIND_DATAW) == 592);
// Attribute data matches the find record's first 36 bytes: attributes 4, three FILETIMEs 24, and
// two size halves 8.
static_assert(sizeof(WIN32_FILE_ATTRIBUTE_DATA) == 36);

// Keeps ASCII units and turns every other unit into '?'. A null pointer gives an empty string.
std::string Narrow(const char16_t* s) {
    std::string out;
    for (; s && *s; ++s) out += *s < 128 ? static_cast<char>(*s) : '?';
    return out;
}

// Each test starts from the same C:\Find folder, built on the host under Root()/drive_c with six
// files and one folder. The expected lists in the tests below depend on exactly these names and
// contents.
class FindTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        const std::string dir = Root() + "/drive_c/Find";
        WriteHostFile(dir + "/alpha.txt", "12345");
        WriteHostFile(dir + "/Beta.TXT", "b");
        WriteHostFile(dir + "/gamma.ini", "g");
        WriteHostFile(dir + "/noext", "");
        WriteHostFile(dir + "/x.y.z", "xyz");
        // Named like a store's temporary file. No search may return it, so the delete test must
        // remove it through the host before the folder can go.
        WriteHostFile(dir + "/store.ini.tmp.1234.7", "half-written");
        fs::create_directories(dir + "/Sub");
    }
    // Every name the search finds, in order; "!<error>" when it finds nothing.
    static std::vector<std::string> Names(const char16_t* pattern) {
        WIN32_FIND_DATAW d;
        HANDLE h = FindFirstFileW(pattern, &d);
        // On failure the single entry is '!' followed by the decimal error code.
        // ERROR_FILE_NOT_FOUND reads as "!2", ERROR_PATH_NOT_FOUND as "!3" and ERROR_INVALID_NAME
        // as "!123".
        if (h == INVALID_HANDLE_VALUE) return {std::string("!").append(std::to_string(GetLastError()))};
        std::vector<std::string> names;
        // A do/while, because FindFirstFileW has already filled d with the first match.
        do {
            names.push_back(Narrow(d.cFileName));
        } while (FindNextFileW(h, &d));
        // Any FindNextFileW failure ends the loop, so this check tells a proper end of the list
        // from an error.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(h));
        return names;
    }
    using V = std::vector<std::string>;
};

TEST_F(FindTest, WildcardsMatchLikeWindows) {
    // Order: "." and ".." come first, then names sorted without regard to case (alpha, Beta,
    // gamma, noext, Sub, x.y.z). The temporary file never appears.
    const V all = {".", "..", "alpha.txt", "Beta.TXT", "gamma.ini", "noext", "Sub", "x.y.z"};
    const struct {
        const char16_t* pattern;
        V expected;
    } cases[] = {
        {u"C:\\Find\\*", all},
        {u"C:\\Find\\*.*", all},  // names without a dot too
        {u"C:\\find\\*.txt", {"alpha.txt", "Beta.TXT"}},
        {u"C:\\Find\\*.TXT", {"alpha.txt", "Beta.TXT"}},
        {u"C:\\Find\\????.txt", {"Beta.TXT"}},
        {u"C:\\Find\\?????.txt", {"alpha.txt", "Beta.TXT"}},  // '?' also matches nothing before a dot
        {u"C:\\Find\\G*", {"gamma.ini"}},
        {u"C:\\Find\\noext.*", {"noext"}},  // ".*" also matches no extension
        {u"C:\\Find\\*.z", {"x.y.z"}},
        {u"C:\\Find\\*.y", {"!2"}},
        {u"C:\\Find\\s?b", {"Sub"}},
        {u"C:\\Find\\*a*a*", {"alpha.txt", "gamma.ini"}},
        {u"C:\\Find\\*.tmp*", {"!2"}},  // the stores' temporary files are never listed
        {u"C:\\Find\\q*", {"!2"}},
        {u"C:\\Find\\.*", {".", ".."}},
    };
    for (const auto& c : cases) {
        // All cases share one test, so the trace names the pattern that failed.
        SCOPED_TRACE(Narrow(c.pattern));
        EXPECT_EQ(Names(c.pattern), c.expected);
    }
}

// A name without wildcards returns the one entry it names, looked up without regard to case. "!2"
// means only the last part is absent. "!3" means a folder on the way is absent or is a file.
// "!123" means a wildcard stands in a folder part.
TEST_F(FindTest, PlainNamesFindTheEntryItself) {
    const struct {
        const char16_t* path;
        V expected;
    } cases[] = {
        {u"C:\\Find\\sub", {"Sub"}},  // a folder path finds the folder
        {u"C:\\FIND", {"Find"}},
        {u"C:\\find\\beta.txt", {"Beta.TXT"}},  // the stored spelling comes back
        {u"C:\\Find\\nothing.txt", {"!2"}},
        {u"C:\\Nowhere\\nothing.txt", {"!3"}},
        {u"C:\\Nowhere\\*", {"!3"}},
        {u"C:\\Find\\alpha.txt\\*", {"!3"}},
        {u"C:\\Find\\", {"!2"}},  // a trailing separator always fails
        {u"C:\\Find\\*\\x", {"!123"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.path));
        EXPECT_EQ(Names(c.path), c.expected);
    }
}

TEST_F(FindTest, RecordsCarryAttributesSizesAndTimes) {
    // Making gamma.ini read-only on the host first shows that a mode without write bits becomes
    // FILE_ATTRIBUTE_READONLY. Each record is then checked against GetFileAttributesExW for the
    // same name.
    ASSERT_EQ(::chmod((Root() + "/drive_c/Find/gamma.ini").c_str(), 0444), 0);
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW(u"C:\\Find\\*", &d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    int seen = 0;
    do {
        std::string name = Narrow(d.cFileName);
        SCOPED_TRACE(name);
        // No short names are produced; the alternate name is always empty.
        EXPECT_EQ(d.cAlternateFileName[0], 0);
        std::u16string full = u"C:\\Find\\" + std::u16string(d.cFileName);
        // Folders report exactly FILE_ATTRIBUTE_DIRECTORY with size 0. A continue in a do/while
        // jumps to the FindNextFileW condition, so the loop still advances.
        if (name == "." || name == ".." || name == "Sub") {
            EXPECT_EQ(d.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
            EXPECT_EQ(d.nFileSizeLow, 0u);
            continue;
        }
        WIN32_FILE_ATTRIBUTE_DATA a;
        ASSERT_TRUE(GetFileAttributesExW(full.c_str(), GetFileExInfoStandard, &a));
        EXPECT_EQ(d.dwFileAttributes, a.dwFileAttributes);
        // The files here are a few bytes long, so the high size half is 0.
        EXPECT_EQ(d.nFileSizeHigh, 0u);
        EXPECT_EQ(d.nFileSizeLow, a.nFileSizeLow);
        EXPECT_EQ(d.ftLastWriteTime.dwLowDateTime, a.ftLastWriteTime.dwLowDateTime);
        EXPECT_EQ(d.ftLastWriteTime.dwHighDateTime, a.ftLastWriteTime.dwHighDateTime);
        if (name == "alpha.txt") {
            EXPECT_EQ(d.nFileSizeLow, 5u);
            EXPECT_EQ(d.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
            ++seen;
        }
        if (name == "gamma.ini") {
            EXPECT_EQ(d.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
            ++seen;
        }
    } while (FindNextFileW(h, &d));
    // Counting both named files makes the test fail if either was never listed, not only if its
    // fields were wrong.
    EXPECT_EQ(seen, 2);
    FindClose(h);
}

// The drive root lists no "." or ".." entries, so the first name must already be a real one. Both
// Find and the machine's Windows folder appear.
TEST_F(FindTest, DriveRootHasNoDotEntries) {
    V names = Names(u"C:\\*");
    ASSERT_FALSE(names.empty());
    EXPECT_NE(names[0], ".");
    EXPECT_NE(std::find(names.begin(), names.end(), "Find"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Windows"), names.end());
}

// A find handle belongs to the find functions only. CloseHandle refuses it and leaves it open.
// FindClose and FindNextFileW refuse a file handle. Once FindClose succeeds, every later use gives
// ERROR_INVALID_HANDLE.
TEST_F(FindTest, FindHandlesAreTheirOwnKind) {
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW(u"C:\\Find\\*.txt", &d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // FindFirstFileW returned alpha.txt, so one .txt name (Beta.TXT) is still to come.
    EXPECT_TRUE(FindNextFileW(h, &d));  // still open
    EXPECT_FALSE(FindNextFileW(h, &d));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_FALSE(FindNextFileW(h, &d));  // stays at the end
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    EXPECT_FALSE(FindClose(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(FindNextFileW(h, &d));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    HANDLE file = CreateFileW(u"C:\\Find\\alpha.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(FindClose(file));
    EXPECT_FALSE(FindNextFileW(file, &d));
    EXPECT_TRUE(CloseHandle(file));

    // A null pattern and a null record both fail with the invalid handle value.
    EXPECT_EQ(FindFirstFileW(nullptr, &d), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFileW(u"C:\\Find\\*", nullptr), INVALID_HANDLE_VALUE);
}

// Deleting while the search is open must work. Sub is removed first because DeleteFileW refuses
// folders. noext is made read-only so that SetFileAttributesW must clear it before the delete.
// Five names get deleted: alpha.txt, Beta.TXT, gamma.ini, noext and x.y.z.
TEST_F(FindTest, DeleteEverythingByPatternThenRemoveTheFolder) {
    ASSERT_EQ(::chmod((Root() + "/drive_c/Find/noext").c_str(), 0444), 0);
    ASSERT_TRUE(RemoveDirectoryW(u"C:\\Find\\Sub"));
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW(u"C:\\Find\\*.*", &d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    int deleted = 0;
    do {
        std::u16string name = d.cFileName;
        // This continue still runs FindNextFileW, since a do/while continue jumps to the
        // condition.
        if (name == u"." || name == u"..") continue;
        std::u16string full = u"C:\\Find\\" + name;
        if (SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL) && DeleteFileW(full.c_str())) ++deleted;
    } while (FindNextFileW(h, &d));
    FindClose(h);
    EXPECT_EQ(deleted, 5);
    // Only the stores' temporary file is left, which the search did not see.
    fs::remove(Root() + "/drive_c/Find/store.ini.tmp.1234.7");
    // RemoveDirectoryW refuses a folder that still holds entries, so the hidden file had to go
    // through the host first.
    EXPECT_TRUE(RemoveDirectoryW(u"C:\\Find"));
}

// The list is fixed when FindFirstFileW runs. later.txt, written on the host afterwards, is not
// returned by the open search, while a new search lists it.
TEST_F(FindTest, SearchIsASnapshot) {
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW(u"C:\\Find\\*.txt", &d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    WriteHostFile(Root() + "/drive_c/Find/later.txt", "x");
    ASSERT_TRUE(FindNextFileW(h, &d));
    EXPECT_EQ(std::u16string(d.cFileName), u"Beta.TXT");
    EXPECT_FALSE(FindNextFileW(h, &d));
    FindClose(h);
    EXPECT_EQ(Names(u"C:\\Find\\*.txt"), (V{"alpha.txt", "Beta.TXT", "later.txt"}));
}

}  // namespace
